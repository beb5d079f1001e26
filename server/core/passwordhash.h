#pragma once

#include <QString>

// Salted slow password hashes: "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>",
// PBKDF2-HMAC-SHA256 with a random 16-byte salt and a 32-byte result.
inline constexpr int kPasswordHashIterations = 600'000;

QString hashPassword(const QString &password, int iterations = kPasswordHashIterations);

// Whether password matches the stored hash; anything that is not a hash of this form (empty,
// a number, a different scheme) matches nothing, after as long as a real check would take.
// The comparison takes constant time.
bool verifyPassword(const QString &password, const QString &stored);

// Takes as long as checking a real hash, for logins without one, so that the answer time
// does not tell which user names exist.
void spendPasswordCheckTime(const QString &password);
