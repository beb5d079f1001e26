#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The login context, the one object every window reads: who is logged in, the pool of the
// login and the active auction. The data module owns it; the first accepted login verdict
// fills it (PrinterKey and PrinterUsages are the printer routing's), and nothing else writes it
// except the choice of the active auction.
struct TSession
{
    // Set once the first accepted verdict has loaded everything below; a session that is not
    // loaded is never enabled, whatever later verdicts say.
    bool Loaded = false;
    bool LoggedIn = false;

    // The user (App_Users, App_Roles).
    int UserId = 0; // App_Users.Id
    int RoleId = 0;
    int QX_UserId = 0;
    int DomainId = 0; // never filled
    QString LoginName;
    QString FullName;
    QString LoginDomain; // the login domain, upper-cased (the pool's code)
    QString WindowsUser;
    QString Role;
    QString Tabs; // comma text of the role's main tabs
    bool IsAdmin = false; // the role's administrator flag (app_roles.is_admin): the privileged user
    bool RoleExternal = false;
    bool RestrictDomain = false;
    bool RestrictUser = false;

    // The pool of the login (pl_pool).
    int PoolId = 0;
    QString PoolCode;
    QString PoolName;
    int BuyerDomainId = 0;
    int VendorDomainId = 0;
    QString FaxSuffix;
    int FileCloseLabel = 0;
    int FileBeginLabel = 0;
    QString DebitAccount;
    QString CreditAccount;
    QString BillAccount;
    bool WholeCarAuction = false;

    // The workstation's printer routing.
    QString PrinterKey;
    QStringList PrinterUsages;

    // The active auction: id 0 = none.
    int ActiveAuctionId = 0;
    QString ActiveAuctionCaption;
    QDateTime ActiveAuctionDate;
    // The pool's default yard, found while the yard-map menu is built; 0 until then.
    int DefaultYardId = 0;
    // Which virtual-bidding console layout the user prefers: 1 or 2.
    int VBScreenKind = 1;
};

// The full name up to its first blank; empty for a single word.
QString UserFirstName(const QString &fullName);
// The rest of the full name from its first blank on (the blank included); the whole name for a
// single word.
QString UserLastName(const QString &fullName);
