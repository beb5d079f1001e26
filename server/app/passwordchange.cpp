#include "passwordchange.h"

#include "authconnections.h"
#include "passwordhash.h"
#include "pgconnection.h"
#include "pgtypes.h"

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
        spendPasswordCheckTime(currentPassword);
        *note = QStringLiteral("the user row is gone");
        return PasswordChange::Failed;
    }
    const QString storedHash = QString::fromUtf8(PQgetvalue(row.get(), 0, 0));
    if (!verifyPassword(currentPassword, storedHash)) {
        *note = QStringLiteral("the current password does not match");
        return PasswordChange::Invalid;
    }
    const QString refusal = newPasswordRefusal(userName, newPassword);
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
        return db.exec(QStringLiteral("UPDATE quendrix.app_users SET password_hash = $2 WHERE id = $1 AND password_hash = $3"),
                       update);
    });
    if (QByteArray(PQcmdTuples(done.get())).toInt() != 1) {
        *note = QStringLiteral("the password was changed elsewhere meanwhile");
        return PasswordChange::Invalid;
    }
    *note = QStringLiteral("changed");
    return PasswordChange::Changed;
}
