#pragma once

class AuthConnections;

#include <QString>

// What a password change request comes to; the numbers are those the client shows messages for.
enum class PasswordChange : int {
    Changed = 0,
    Invalid = 1, // the current password does not match
    Refused = 2, // the new password is not acceptable
    Failed = -1, // the server could not do it
};

inline constexpr int kMinPasswordLength = 8;

// Why a new password is not acceptable for the user (empty, the user name itself, shorter than
// kMinPasswordLength characters); an empty text when it is. The text never quotes the password.
QString newPasswordRefusal(const QString &userName, const QString &newPassword);

// Checks the current password of the user against the stored hash and, when it matches and the
// new one is acceptable, stores the new one's hash, all as the database's login role, which
// alone may read and write the hashes. *note says why for the log (never a password). Raises
// PgError when the database cannot be asked.
PasswordChange changeUserPassword(AuthConnections &auth, qint64 userId, const QString &userName,
                                  const QString &currentPassword, const QString &newPassword, QString *note);

// A random password of kOneTimePasswordLength letters and digits (no look-alikes such as O
// and 0), from the system's random source.
inline constexpr int kOneTimePasswordLength = 12;
QString oneTimePassword();

// Gives the user a new random password that must be changed at the next login and returns it
// (shown once to the administrator, stored only as its hash), and unlocks a user locked by
// wrong passwords; empty when the user row is gone
// or the password cannot be hashed. Raises PgError when the database cannot be asked.
QString resetUserPassword(AuthConnections &auth, qint64 userId);
