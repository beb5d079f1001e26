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

const QString kUserSql = QStringLiteral(
    "SELECT u.id, u.username, u.password_hash, u.enabled, r.id, r.role, p.id, r.is_admin, u.must_change_password "
    "FROM quendrix.app_users u "
    "JOIN quendrix.app_access a ON a.userid = u.id AND a.appid = $3 "
    "JOIN quendrix.app_roles r ON r.id = a.roleid AND r.appid = $3 "
    "JOIN quendrix.pl_pool p ON p.code = upper($2) "
    "WHERE upper(u.username) = upper($1) AND upper(u.logindomain) = upper($2) "
    "ORDER BY r.id");

// The filters that deny user (%1) of the application (%3) in domain (%2), without an address
// row that lets the peer (%4) in. MAC rows never count: only the client vouches for them. The
// login and the later checks of logged-in sessions ask the same.
QString filterCondition(const QString &user, const QString &domain, const QString &app, const QString &address)
{
    return QStringLiteral("SELECT 1 FROM quendrix.app_filters f "
                          "JOIN quendrix.apps a ON a.id = %3 "
                          "WHERE (f.appname = '*' OR upper(f.appname) = upper(a.appname)) "
                          "AND (f.domainname = '*' OR upper(f.domainname) = upper(%2)) "
                          "AND (f.username = '*' OR upper(f.username) = upper(%1)) "
                          "AND NOT EXISTS (SELECT 1 FROM quendrix.app_filters_ip i WHERE i.app_filters_id = f.id "
                          "AND upper(trim(i.type)) = 'IP' AND trim(i.value) = %4)")
        .arg(user, domain, app, address);
}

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

LoginCheck refuse(const QString &password, const QString &reason)
{
    spendPasswordCheckTime(password);
    return {false, reason, {}};
}

} // namespace

LoginCheck checkLogin(AuthConnections &auth, const QString &loginName, const QString &password,
                      const QString &peerAddress)
{
    if (LoginThrottle::hasControlCharacters(loginName))
        return refuse(password, QStringLiteral("the login name holds a control character"));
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
    if (PQntuples(rows) == 0)
        return refuse(password, QStringLiteral("no such user with access to the application in that pool"));
    if (PQntuples(rows) > 1)
        return refuse(password, QStringLiteral("the user holds more than one role in the application"));

    const QString hash = QString::fromUtf8(PQgetvalue(rows, 0, 2));
    const bool passwordMatches = verifyPassword(password, hash);
    if (QByteArrayView(PQgetvalue(rows, 0, 3)) != "1")
        return {false, QStringLiteral("the user is disabled"), {}};
    if (!passwordMatches)
        return {false, QStringLiteral("wrong password"), {}};

    BoundParams filterParams = params;
    filterParams.add(PgType::Text, peerAddress.toUtf8());
    const PgResultPtr filters = auth.use([&](PgConnection &db) { return db.exec(kFilterSql, filterParams); });
    if (QByteArray(PQgetvalue(filters.get(), 0, 0)).toInt() > 0)
        return {false, QStringLiteral("denied by a login filter from %1").arg(peerAddress), {}};

    LoginCheck check;
    check.accepted = true;
    check.identity.userId = QByteArray(PQgetvalue(rows, 0, 0)).toLongLong();
    check.identity.userName = QString::fromUtf8(PQgetvalue(rows, 0, 1));
    check.identity.domain = domain.toUpper();
    check.identity.roleId = QByteArray(PQgetvalue(rows, 0, 4)).toLongLong();
    check.identity.role = QString::fromUtf8(PQgetvalue(rows, 0, 5));
    check.identity.poolId = QByteArray(PQgetvalue(rows, 0, 6)).toLongLong();
    check.identity.isAdmin = QByteArrayView(PQgetvalue(rows, 0, 7)) == "1";
    check.identity.mustChangePassword = QByteArrayView(PQgetvalue(rows, 0, 8)) == "1";
    return check;
}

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
    params.add(PgType::Text, QJsonDocument(rows).toJson(QJsonDocument::Compact));
    params.add(PgType::Int4, QByteArray::number(kZeltoAppId));
    const PgResultPtr result = auth.use([&](PgConnection &db) { return db.exec(kAccessSql, params); });
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        const qsizetype index = QByteArray(PQgetvalue(result.get(), row, 0)).toLongLong();
        if (index < 0 || index >= refusals.size() || PQgetisnull(result.get(), row, 1))
            continue;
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
