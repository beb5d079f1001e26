#pragma once

#include <QString>
#include <QStringList>

// The application object: the application id of the session, the product name and the start-up
// log that the sessions monitor shows.
class TqxApplication
{
public:
    // 0 until the first accepted login verdict.
    int AppId = 0;
    QString ProductName;
    QString Title;
    QStringList StartLog;

    // Appends "HH:NN:SS - text".
    void AddLog(const QString &text);
};

TqxApplication &qxApplication();

// The logged-in user with the pool of the login, filled once by the first accepted verdict.
class TqxUser
{
public:
    bool LoggedIn = false;
    bool IsAdmin = false;
    int Id = 0;
    int RoleId = 0;
    int QX_UserId = 0;
    int DomainId = 0;
    QString LoginDomain;
    QString UserName;
    QString FullName;
    QString WindowsUser;
    QString Role;
    QString Tabs;
    int PoolId = 0;
    QString PoolCode;
    bool RoleExternal = false;
    bool RestrictDomain = false;
    bool RestrictUser = false;
    QString FaxSuffix;
    int FileCloseLabel = 0;
    int FileBeginLabel = 0;
    int BuyerDomainId = 0;
    int VendorDomainId = 0;
    QString PrinterKey;
    QStringList PrinterUsages;
    QString DebitAccount;
    QString CreditAccount;
    QString BillAccount;
    QString PoolName;
};

TqxUser &qxUser();
