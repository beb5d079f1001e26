/*
 * Reads one application's access rules, users, roles and sub-roles with four queries and hands the
 * open datasets to a TSecurity, which holds them in memory. Both loads run inside guarded, which
 * turns a thrown exception into a failed result. The datasets live only as long as the load's
 * lambda.
 */
#include "frame/security/securityload.h"

#include "frame/security/security.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

// UserID 0 switches the user filter off and reads the whole application. Otherwise user 7 with
// role 3 in App_Access gets the rows stored under 7 and under 3. FindRestriction relies on the
// sort order.
const QString kSecurityRulesSQL = QStringLiteral(
    "Select distinct AppID, UserID, Form, Control, Value, FormMode, ID, Version\n"
    "From App_Security\n"
    "Where AppID = :AppID and\n"
    "  ( (:UserID = 0) or (UserID = :UserID) or\n"
    "    (UserID in (select RoleID from App_Access where UserID = :UserID)) )\n"
    "Order by Form, Control, Value");
// The join yields one row per App_Access entry, so a user with two roles in the application
// appears twice.
const QString kSecurityUsersSQL = QStringLiteral(
    "Select U.ID, U.UserName As Name, AA.RoleID As RoleID From  App_Users U, App_Access AA "
    "Where APPID=:AppID And AA.UserID=U.ID And AA.AppID=:AppID");
const QString kSecurityRolesSQL =
    QStringLiteral("Select R.ID, R.Role As Name, R.Tabs From App_Roles R Where R.AppID=:AppID");
// Sub-roles are tied to the application only through their parent role, hence the join.
const QString kSecuritySubRolesSQL = QStringLiteral(
    "Select S.ID, S.Role As Name, S.Parent_Role From App_Roles R, App_SubRoles S "
    "Where R.AppID=:AppID and S.Parent_Role = R.ID");

namespace {

// withUser must be true only for SQL that contains :UserID; otherwise userId is ignored.
void openQuery(TAstaClientDataSet &data, const QString &sql, int appId, qint64 userId, bool withUser)
{
    data.SetSQL(sql);
    data.ParamByName(QStringLiteral("AppID"))->SetValue(appId);
    if (withUser)
        data.ParamByName(QStringLiteral("UserID"))->SetValue(userId);
    data.Open();
}

// Runs the load; any failure empties the object and becomes the result's error.
template<typename Load>
TSecurityLoadResult guarded(TSecurity &security, Load load)
{
    DebugLog(QStringLiteral("Loading Security ..."));
    try {
        load();
        DebugLog(QStringLiteral("Security Loaded."));
        return {true, {}};
    } catch (const ZException &e) {
        // The load may have thrown halfway, so rules already taken in are dropped too.
        security.Clear();
        DebugLog(QStringLiteral("Security Skipped."), e.message());
        return {false, e.message()};
    } catch (const std::exception &e) {
        security.Clear();
        DebugLog(QStringLiteral("Security Skipped."), QString::fromUtf8(e.what()));
        return {false, QString::fromUtf8(e.what())};
    }
}

} // namespace

TSecurityLoadResult LoadUserSecurity(TSecurity &security, TDataConnection &connection, int appId, qint64 userId,
                                     qint64 roleId)
{
    DebugLog(QStringLiteral("Load Security for User: ") + QString::number(userId));
    // The id check sits inside the lambda so that its exception also clears rules left from an
    // earlier load.
    return guarded(security, [&] {
        // Without a user the query would read every rule as the user's exemptions.
        if (userId <= 0 || roleId <= 0)
            throw ZException(QStringLiteral("No user is logged in"));
        TAstaClientDataSet rules(nullptr, &connection);
        openQuery(rules, kSecurityRulesSQL, appId, userId, true);
        // roleId serves only as a key here; the query finds the roles through App_Access.
        security.LoadUserSecurity(rules, QString::number(userId), QString::number(roleId));
    });
}

TSecurityLoadResult LoadAllSecurity(TSecurity &security, TDataConnection &connection, int appId)
{
    DebugLog(QStringLiteral("Load All Security"));
    return guarded(security, [&] {
        TAstaClientDataSet rules(nullptr, &connection);
        TAstaClientDataSet users(nullptr, &connection);
        TAstaClientDataSet roles(nullptr, &connection);
        TAstaClientDataSet subRoles(nullptr, &connection);
        // The 0 is bound as :UserID and selects every rule; in the three calls below it is unused.
        openQuery(rules, kSecurityRulesSQL, appId, 0, true);
        openQuery(users, kSecurityUsersSQL, appId, 0, false);
        openQuery(roles, kSecurityRolesSQL, appId, 0, false);
        openQuery(subRoles, kSecuritySubRolesSQL, appId, 0, false);
        security.LoadAllSecurity(rules, users, roles, subRoles);
    });
}
