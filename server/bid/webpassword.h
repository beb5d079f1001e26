#pragma once

#include <QString>

// Checks the password of a web login against its stored hash: the bcrypt hashes ("$2a$",
// "$2b$", "$2y$") the database makes for web logins, or the application server's own scheme
// (logins moved over from the bid server's former table, and the simulator's bidders).
bool verifyWebPassword(const QString &password, const QString &stored);
