/*
 * Changes a password on the user's own request, or replaces it with a random one-time password on
 * an administrator's. A change reads the stored hash, verifies the current password against it,
 * tests the new one and writes its hash only if the stored one is still the same. A reset skips
 * these checks, marks the password as one to be changed and lifts a lock. Database errors are not
 * caught here and reach the caller.
 */
#include "app/passwordchange.h"

#include "app/authconnections.h"
#include "app/login.h"
#include "core/passwordhash.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"

#include <QRandomGenerator>

// Returns the reason for the log or the user, empty when the password will do. The comparison with
// the current password is left to changeUserPassword(), which has both.
QString newPasswordRefusal(const QString &userName, const QString &newPassword)
{
    if (newPassword.isEmpty())
        return QStringLiteral("the new password is empty");
    // As the change dialog sees it: the same name in another case is a different password.
    if (newPassword == userName)
        return QStringLiteral("the new password is the user name");
    if (newPassword.size() < kMinPasswordLength)
        return QStringLiteral("the new password is shorter than %1 characters").arg(kMinPasswordLength);
    return {};
}

PasswordChange changeUserPassword(AuthConnections &auth, qint64 userId, const QString &userName,
                                  const QString &currentPassword, const QString &newPassword, QString *note)
{
    // The server's connection is taken for each statement only, never across the slow hashing.
    BoundParams idParam;
    idParam.add(PgType::Int4, QByteArray::number(userId));
    const PgResultPtr row = auth.use([&](PgConnection &db) {
        return db.exec(QStringLiteral("SELECT password_hash FROM quendrix.app_users WHERE id = $1"), idParam);
    });
    if (PQntuples(row.get()) != 1) {
        // A missing user costs a password check too, so the answer time does not give it away.
        spendPasswordCheckTime(currentPassword);
        *note = QStringLiteral("the user row is gone");
        return PasswordChange::Failed;
    }
    const QString storedHash = QString::fromUtf8(PQgetvalue(row.get(), 0, 0));
    if (!verifyPassword(currentPassword, storedHash)) {
        *note = QStringLiteral("the current password does not match");
        return PasswordChange::Invalid;
    }
    // Tested only after the current password proved right, so a wrong one is answered with Invalid
    // whatever the new one is.
    QString refusal = newPasswordRefusal(userName, newPassword);
    // A one-time password must really be replaced.
    if (refusal.isEmpty() && newPassword == currentPassword)
        refusal = QStringLiteral("the new password is the current one");
    if (!refusal.isEmpty()) {
        *note = refusal;
        return PasswordChange::Refused;
    }
    const QString newHash = hashPassword(newPassword);
    if (newHash.isEmpty()) {
        *note = QStringLiteral("the new password could not be hashed");
        return PasswordChange::Failed;
    }
    // Only over the hash just checked: a change that got in between wins, and this one asks
    // again with the password now current.
    BoundParams update;
    update.add(PgType::Int4, QByteArray::number(userId));
    update.add(PgType::Text, newHash.toUtf8());
    update.add(PgType::Text, storedHash.toUtf8());
    const PgResultPtr done = auth.use([&](PgConnection &db) {
        return db.exec(QStringLiteral("UPDATE quendrix.app_users SET password_hash = $2, must_change_password = 0 "
                                      "WHERE id = $1 AND password_hash = $3"),
                       update);
    });
    // Two changes may both verify the same old hash. The first to write replaces it, the second
    // then matches no row and ends here, with the same result as a wrong current password.
    if (QByteArray(PQcmdTuples(done.get())).toInt() != 1) {
        *note = QStringLiteral("the password was changed elsewhere meanwhile");
        return PasswordChange::Invalid;
    }
    *note = QStringLiteral("changed");
    return PasswordChange::Changed;
}

QString oneTimePassword()
{
    // Letters and digits easily mistaken for each other (I, l, 1, O, o, 0) are left out, which
    // leaves 56 characters.
    static const QLatin1StringView kAlphabet("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    QString password;
    // Each character is drawn from the system's secure generator; bounded() excludes its limit, so
    // the index runs from 0 to 55.
    for (int i = 0; i < kOneTimePasswordLength; ++i)
        password += QChar(kAlphabet.at(QRandomGenerator::system()->bounded(int(kAlphabet.size()))));
    return password;
}

// Returns the plain password, which is not stored and so can't be read again later. Empty means
// that hashing failed or no such user row exists, and then no lock is lifted.
QString resetUserPassword(AuthConnections &auth, qint64 userId)
{
    const QString password = oneTimePassword();
    const QString hash = hashPassword(password);
    if (hash.isEmpty())
        return {};
    BoundParams update;
    update.add(PgType::Int4, QByteArray::number(userId));
    update.add(PgType::Text, hash.toUtf8());
    const PgResultPtr done = auth.use([&](PgConnection &db) {
        return db.exec(QStringLiteral("UPDATE quendrix.app_users SET password_hash = $2, must_change_password = 1 "
                                      "WHERE id = $1"),
                       update);
    });
    if (QByteArray(PQcmdTuples(done.get())).toInt() != 1)
        return {};
    // The administrator's reset is what unlocks a user locked by wrong passwords.
    unlockUser(auth, userId);
    return password;
}
