#pragma once

#include <QString>

class TDataConnection;
class TSecurity;

// The queries that read the rules, the users, the roles and the sub-roles of one application.
// The rules query also reads each row's ID and Version, so that a save can tell what changed.
extern const QString kSecurityRulesSQL;
extern const QString kSecurityUsersSQL;
extern const QString kSecurityRolesSQL;
extern const QString kSecuritySubRolesSQL;

// The outcome of a load. A failed load leaves the security object empty, so nothing of the
// user interface is open by mistake; the session must not go on without the rules.
struct TSecurityLoadResult
{
    bool ok = false;
    QString error;
};

// The rules of the logged-in user: the role's restrictions and the user's exemptions.
TSecurityLoadResult LoadUserSecurity(TSecurity &security, TDataConnection &connection, int appId, qint64 userId,
                                     qint64 roleId);
// Every rule, user, role and sub-role of the application, for the editors and for saving.
TSecurityLoadResult LoadAllSecurity(TSecurity &security, TDataConnection &connection, int appId);
