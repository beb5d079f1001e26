#pragma once

// The data modules the client tests run: ending the program is only counted, never done.
// Header-only, for the client tests.
#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/session.h"
#include "frame/tabs/seam.h"

#include <QList>

// The real data module, with the program's end counted.
class SessionDm : public TdmMain
{
public:
    using TdmMain::TdmMain;
    int terminations = 0;
    void TerminateApplication() override { ++terminations; }
};

// For tests of the connection: the session behind the login is left out.
class ConnectionDm : public SessionDm
{
public:
    using SessionDm::SessionDm;
    bool LoadFirstSession() override { return true; }
    bool OpenSessionWindow() override { return true; }
};

// The data module without a server: its connection attempt is called off as it starts, its
// datasets use the test's connection (made from the arguments), and the session is user 12
// (jsmith, role 20) of pool 3, whose buyers are domain 8.
template <class Connection>
class OfflineDataModule : public TdmMain
{
public:
    template <class... Args>
    explicit OfflineDataModule(Args &&...args)
        : connection(std::forward<Args>(args)...)
    {
        SetDataConnection(&connection);
        TSession session;
        session.UserId = 12;
        session.LoginName = QStringLiteral("jsmith");
        session.FullName = QStringLiteral("John Smith");
        session.LoginDomain = QStringLiteral("Demo");
        session.PoolId = 3;
        session.BuyerDomainId = 8;
        session.RoleId = 20;
        SetSession(session);
    }
    void AstaClientCustomConnect() override { GetClientSocket()->Close(); }
    void TerminateApplication() override {}

    Connection connection;
};

class SqlConnection;
class ScriptedConnection;

// The data module over a test database's connection (sqlconnection.h) and over a scripted one
// (scriptedconnection.h), as the tests name them; a test with a connection of its own names its
// alias in its own namespace.
using Dm = OfflineDataModule<SqlConnection>;
using OfflineDm = OfflineDataModule<ScriptedConnection>;
