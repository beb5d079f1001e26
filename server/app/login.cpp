/*
 * Decides whether a login is accepted and whether sessions already logged in may carry on.
 * checkLogin() splits the name, reads the user's row, then goes through lock, password, enabled
 * flag and filters in that order, and fills in the identity once all have passed. Wrong passwords
 * are kept in app_login_failures, which countFailure() writes, the user query reads and
 * unlockUser() clears. checkAccess() puts the access and filter questions again for a whole list
 * of sessions in one query, using the same filter condition as the login.
 */
#include "app/login.h"

#include "app/authconnections.h"
#include "core/loginthrottle.h"

#include "core/passwordhash.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Columns 9 to 11: whether the user is locked, the seconds until the lock ends by itself (null:
// until an administrator resets the password), and whether wrong passwords are counted.
const QString kUserSql = QStringLiteral(
    "SELECT u.id, u.username, u.password_hash, u.enabled, r.id, r.role, p.id, r.is_admin, u.must_change_password, "
    "l.locked_at IS NOT NULL AND (l.locked_until IS NULL OR l.locked_until > now()), "
    "ceil(extract(epoch FROM l.locked_until - now()))::bigint, l.failures, "
    "l.user_id IS NOT NULL "
    "FROM quendrix.app_users u "
    "JOIN quendrix.app_access a ON a.userid = u.id AND a.appid = $3 "
    "JOIN quendrix.app_roles r ON r.id = a.roleid AND r.appid = $3 "
    "JOIN quendrix.pl_pool p ON p.code = upper($2) "
    "LEFT JOIN quendrix.app_login_failures l ON l.user_id = u.id "
    "WHERE upper(u.username) = upper($1) AND upper(u.logindomain) = upper($2) "
    "ORDER BY r.id");

// Counts a wrong password of user $1: the count starts again when its first failure lies more
// than $2 seconds back or a lock has run out.
const QString kFailedSql = QStringLiteral(
    "INSERT INTO quendrix.app_login_failures AS f (user_id, failures, first_failure) VALUES ($1, 1, now()) "
    "ON CONFLICT (user_id) DO UPDATE SET "
    "failures = CASE WHEN f.first_failure <= now() - make_interval(secs => $2) OR f.locked_until <= now() "
    "THEN 1 ELSE f.failures + 1 END, "
    "first_failure = CASE WHEN f.first_failure <= now() - make_interval(secs => $2) OR f.locked_until <= now() "
    "THEN now() ELSE f.first_failure END, "
    "locked_at = CASE WHEN f.locked_until <= now() THEN NULL ELSE f.locked_at END, "
    "locked_until = CASE WHEN f.locked_until <= now() THEN NULL ELSE f.locked_until END "
    "RETURNING failures");

// Locks user $1 for $2 seconds (0: until an administrator resets the password) unless it is
// locked already: of several servers counting the same failures, one locks it and says so.
const QString kLockSql = QStringLiteral(
    "UPDATE quendrix.app_login_failures SET locked_at = now(), "
    "locked_until = CASE WHEN $2 > 0 THEN now() + make_interval(secs => $2) END "
    "WHERE user_id = $1 AND locked_at IS NULL "
    "RETURNING coalesce(ceil(extract(epoch FROM locked_until - now()))::bigint, -1)");

// The filters that deny user (%1) of the application (%3) in domain (%2), without an address
// row that lets the peer (%4) in. MAC rows never count: only the client vouches for them. The
// login and the later checks of logged-in sessions ask the same.
QString filterCondition(const QString &user, const QString &domain, const QString &app, const QString &address)
{
    // The arguments are pieces of SQL, placeholders or column names, and go in unquoted, so a
    // value must never be passed here directly. A filter with two IP rows denies every peer it
    // matches except those two addresses; one without IP rows denies all it matches.
    return QStringLiteral("SELECT 1 FROM quendrix.app_filters f "
                          "JOIN quendrix.apps a ON a.id = %3 "
                          "WHERE (f.appname = '*' OR upper(f.appname) = upper(a.appname)) "
                          "AND (f.domainname = '*' OR upper(f.domainname) = upper(%2)) "
                          "AND (f.username = '*' OR upper(f.username) = upper(%1)) "
                          "AND NOT EXISTS (SELECT 1 FROM quendrix.app_filters_ip i WHERE i.app_filters_id = f.id "
                          "AND upper(trim(i.type)) = 'IP' AND trim(i.value) = %4)")
        .arg(user, domain, app, address);
}

// The count always yields one row, so the caller can read row 0 without a check. $1 to $3 mean the
// same as in the user query, which lets checkLogin() extend its parameters instead of building
// them again.
const QString kFilterSql = QStringLiteral("SELECT count(*) FROM (%1) filters")
                               .arg(filterCondition(QStringLiteral("$1"), QStringLiteral("$2"), QStringLiteral("$3"),
                                                    QStringLiteral("$4")));

// The sessions ($1, a JSON array, counted from 0) whose user may no longer work where they are, with the
// reason: 1 disabled, 2 no access to the application ($2) in that pool, 3 a login filter.
const QString kAccessSql =
    QStringLiteral("SELECT s.ord, CASE "
                   "WHEN NOT EXISTS (SELECT 1 FROM quendrix.app_users u WHERE u.id = s.user_id AND u.enabled = 1) THEN 1 "
                   "WHEN NOT EXISTS (SELECT 1 FROM quendrix.app_users u "
                   "JOIN quendrix.app_access a ON a.userid = u.id AND a.appid = $2 "
                   "JOIN quendrix.app_roles r ON r.id = a.roleid AND r.appid = $2 "
                   "JOIN quendrix.pl_pool p ON p.code = upper(s.domain) "
                   "WHERE u.id = s.user_id AND upper(u.logindomain) = upper(s.domain)) THEN 2 "
                   "WHEN EXISTS (%1) THEN 3 END AS refusal "
                   "FROM (SELECT e.ord - 1 AS ord, (e.item->>'user_id')::bigint AS user_id, e.item->>'user_name' AS user_name, "
                   "e.item->>'domain' AS domain, e.item->>'address' AS address "
                   "FROM json_array_elements($1::json) WITH ORDINALITY AS e(item, ord)) s")
        .arg(filterCondition(QStringLiteral("s.user_name"), QStringLiteral("s.domain"), QStringLiteral("$2"),
                             QStringLiteral("s.address")));

// For refusals made before verifyPassword() has run: spendPasswordCheckTime() is called in its
// place. Refusals after the password check return directly, so a new early exit belongs here and a
// late one does not.
LoginCheck refuse(const QString &password, const QString &reason)
{
    spendPasswordCheckTime(password);
    return {false, reason, {}};
}

// Counts a wrong password of the user and locks it when the rules say so (*check says whether
// this failure locked it).
void countFailure(AuthConnections &auth, qint64 userId, const LockRules &lock, LoginCheck *check)
{
    BoundParams failed;
    failed.add(PgType::Int4, QByteArray::number(userId));
    failed.add(PgType::Int4, QByteArray::number(lock.windowSeconds));
    auth.use([&](PgConnection &db) {
        // The upsert returns a row whether it inserted or updated, so the count is in row 0. With
        // lock.failures at 5, the first four failures return below with just the count set, and
        // the fifth goes on to lock.
        const PgResultPtr count = db.exec(kFailedSql, failed);
        check->failures = QByteArray(PQgetvalue(count.get(), 0, 0)).toInt();
        if (check->failures < lock.failures)
            return;
        BoundParams locking;
        locking.add(PgType::Int4, QByteArray::number(userId));
        locking.add(PgType::Int4, QByteArray::number(lock.lockSeconds));
        // No row comes back when another server has locked the user in the meantime. The user then
        // still counts as locked, but lockedNow stays false, and the remaining time is taken from
        // the rules instead of the database.
        const PgResultPtr locked = db.exec(kLockSql, locking);
        check->locked = true;
        check->lockedNow = PQntuples(locked.get()) == 1;
        check->lockSecondsLeft = check->lockedNow ? QByteArray(PQgetvalue(locked.get(), 0, 0)).toLongLong() : lock.lockSeconds;
        // A lock without an end is told as -1, which the query already returns for it. This turns
        // the rules' 0 into the same value when the time came from the rules.
        if (check->lockSecondsLeft == 0)
            check->lockSecondsLeft = -1;
    });
}

} // namespace

LoginCheck checkLogin(AuthConnections &auth, const QString &loginName, const QString &password,
                      const QString &peerAddress, const LockRules &lock)
{
    if (LoginThrottle::hasControlCharacters(loginName))
        return refuse(password, QStringLiteral("the login name holds a control character"));
    // "POOL\clerk" gives the domain POOL and the user clerk. The first backslash splits, so a
    // later one stays in the user name. "clerk" (-1) and "\clerk" (0) leave both parts empty and
    // are refused, as is a part of blanks only.
    const qsizetype slash = loginName.indexOf(QLatin1Char('\\'));
    const QString domain = slash > 0 ? loginName.left(slash).trimmed() : QString();
    const QString user = slash > 0 ? loginName.mid(slash + 1).trimmed() : QString();
    if (domain.isEmpty() || user.isEmpty())
        return refuse(password, QStringLiteral("the login name is not DOMAIN\\user"));

    BoundParams params;
    params.add(PgType::Text, user.toUtf8());
    params.add(PgType::Text, domain.toUtf8());
    params.add(PgType::Int4, QByteArray::number(kZeltoAppId));
    const PgResultPtr result = auth.use([&](PgConnection &db) { return db.exec(kUserSql, params); });
    const PGresult *rows = result.get();
    // The joins drop the user when the access, the role or the pool is lacking, so all these cases
    // end here with one reason. They also give a row per role held, and with two rows the role and
    // the administrator flag would be undecided.
    if (PQntuples(rows) == 0)
        return refuse(password, QStringLiteral("no such user with access to the application in that pool"));
    if (PQntuples(rows) > 1)
        return refuse(password, QStringLiteral("the user holds more than one role in the application"));

    const qint64 userId = QByteArray(PQgetvalue(rows, 0, 0)).toLongLong();
    // Comes before the password check: while the lock runs even the right password is refused, and
    // further attempts are not counted. A lock whose time has run out reads as not locked here,
    // because the query compares it with the database's clock.
    if (QByteArrayView(PQgetvalue(rows, 0, 9)) == "t") {
        LoginCheck locked = refuse(password, QStringLiteral("the user is locked"));
        locked.locked = true;
        // Null means the lock has no end, told as -1. The query rounds up, so 0.4 seconds left
        // reads as 1, and the lower bound keeps a running lock from being reported as 0.
        locked.lockSecondsLeft = PQgetisnull(rows, 0, 10) ? -1 : qMax<qint64>(1, QByteArray(PQgetvalue(rows, 0, 10)).toLongLong());
        locked.failures = QByteArray(PQgetvalue(rows, 0, 11)).toInt();
        return locked;
    }
    const QString hash = QString::fromUtf8(PQgetvalue(rows, 0, 2));
    // The password is checked, and a wrong one counted, before the enabled flag is looked at, so
    // failures of disabled users count too. A lock.failures of 0 turns counting and locking off.
    const bool passwordMatches = verifyPassword(password, hash);
    LoginCheck wrong{false, QStringLiteral("wrong password"), {}};
    if (!passwordMatches && lock.failures > 0)
        countFailure(auth, userId, lock, &wrong);
    if (QByteArrayView(PQgetvalue(rows, 0, 3)) != "1")
        return {false, QStringLiteral("the user is disabled"), {}};
    if (!passwordMatches)
        return wrong;

    // The address becomes $4 after the three parameters of the user query. It is compared as text
    // with the stored IP rows, so both must be spelled alike. A denial returns before the failure
    // count is cleared, which leaves the count standing.
    BoundParams filterParams = params;
    filterParams.add(PgType::Text, peerAddress.toUtf8());
    const PgResultPtr filters = auth.use([&](PgConnection &db) { return db.exec(kFilterSql, filterParams); });
    if (QByteArray(PQgetvalue(filters.get(), 0, 0)).toInt() > 0)
        return {false, QStringLiteral("denied by a login filter from %1").arg(peerAddress), {}};

    // A right password clears the count of wrong ones (and a lock that ran out).
    if (QByteArrayView(PQgetvalue(rows, 0, 12)) == "t")
        unlockUser(auth, userId);

    LoginCheck check;
    check.accepted = true;
    check.identity.userId = userId;
    check.identity.userName = QString::fromUtf8(PQgetvalue(rows, 0, 1));
    // The user name above keeps the database's spelling, while the domain is what the client
    // typed, upper-cased here to agree with the pool code the query matched.
    check.identity.domain = domain.toUpper();
    check.identity.roleId = QByteArray(PQgetvalue(rows, 0, 4)).toLongLong();
    check.identity.role = QString::fromUtf8(PQgetvalue(rows, 0, 5));
    check.identity.poolId = QByteArray(PQgetvalue(rows, 0, 6)).toLongLong();
    // Results are compared as text, and libpq gives an empty string for null, so a null flag reads
    // as false.
    check.identity.isAdmin = QByteArrayView(PQgetvalue(rows, 0, 7)) == "1";
    check.identity.mustChangePassword = QByteArrayView(PQgetvalue(rows, 0, 8)) == "1";
    return check;
}

// Deletes the whole row, so the count, its start and the lock go together and the next wrong
// password starts again at 1. Without a row it does nothing; checkLogin() looks at column 12 first
// to spare the statement.
void unlockUser(AuthConnections &auth, qint64 userId)
{
    BoundParams user;
    user.add(PgType::Int4, QByteArray::number(userId));
    auth.use([&](PgConnection &db) { db.exec(QStringLiteral("DELETE FROM quendrix.app_login_failures WHERE user_id = $1"), user); });
}

// The answer has one entry per session in the order given, None unless the query reports a reason.
// An empty list is answered without asking the database.
QList<AccessRefusal> checkAccess(AuthConnections &auth, const QList<SessionAccess> &sessions)
{
    QList<AccessRefusal> refusals(sessions.size(), AccessRefusal::None);
    if (sessions.isEmpty())
        return refusals;
    QJsonArray rows;
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        const SessionAccess &session = sessions.at(i);
        rows.append(QJsonObject{{QStringLiteral("user_id"), session.userId},
                                {QStringLiteral("user_name"), session.userName},
                                {QStringLiteral("domain"), session.domain},
                                {QStringLiteral("address"), session.address}});
    }
    BoundParams params;
    // The position in this array is what ties an answer to its session: the query numbers elements
    // from 1 and subtracts 1, so the second session comes back as 1. Skipping a session while
    // building the array would shift all later answers.
    params.add(PgType::Text, QJsonDocument(rows).toJson(QJsonDocument::Compact));
    params.add(PgType::Int4, QByteArray::number(kZeltoAppId));
    const PgResultPtr result = auth.use([&](PgConnection &db) { return db.exec(kAccessSql, params); });
    // The query sets no order, so each row is placed by its own index, not by its row number. A
    // null reason means that no case applied and the session keeps None.
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        const qsizetype index = QByteArray(PQgetvalue(result.get(), row, 0)).toLongLong();
        if (index < 0 || index >= refusals.size() || PQgetisnull(result.get(), row, 1))
            continue;
        // The numbers must stay in step with the CASE in kAccessSql. The first case that holds
        // wins there, so a disabled user who also meets a filter is reported as Disabled.
        switch (QByteArray(PQgetvalue(result.get(), row, 1)).toInt()) {
        case 1:
            refusals[index] = AccessRefusal::Disabled;
            break;
        case 2:
            refusals[index] = AccessRefusal::NoAccess;
            break;
        case 3:
            refusals[index] = AccessRefusal::Filtered;
            break;
        default:
            break;
        }
    }
    return refusals;
}
