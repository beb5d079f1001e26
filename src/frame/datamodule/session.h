#pragma once

#include <QString>
#include <QStringList>

// Who is logged in: the values the login loads once and every shared service reads.
struct TSession
{
    int UserId = 0; // App_Users.Id
    QString LoginName;
    QString FullName;
    QString LoginDomain;
    int PoolId = 0;
    int BuyerDomainId = 0;
    int RoleId = 0;
};

// The role that opens the Admin menu and the admin-only functions everywhere.
inline constexpr int kPrivilegedRoleId = 346;

// The full name up to its first blank; empty for a single word.
QString UserFirstName(const QString &fullName);
// The rest of the full name from its first blank on (the blank included); the whole name for a
// single word.
QString UserLastName(const QString &fullName);

// Names of a comma-separated list, trimmed and upper-cased, blanks dropped.
QStringList ParsePrivilegedUsers(const QString &commaList);
// True for the privileged role, or when the trimmed, upper-cased login name equals one entry of
// the list (whole names only: "ANN" is not privileged because "JOANNE" is).
bool IsPrivilegedLogin(int roleId, const QString &loginName, const QStringList &privilegedNames);
