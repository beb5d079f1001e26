#pragma once

// The data module without a server: its connection attempt is called off as it starts, its
// datasets use the test's scripted connection, and the session is user 12 (jsmith) of pool 3.
// Header-only, for the client tests.
#include "connection/astaclientsocket.h"
#include "datamodule/dmmain.h"
#include "datamodule/session.h"

template <class Connection>
class OfflineDataModule : public TdmMain
{
public:
    OfflineDataModule()
    {
        SetDataConnection(&connection);
        TSession session;
        session.UserId = 12;
        session.LoginName = QStringLiteral("jsmith");
        session.FullName = QStringLiteral("John Smith");
        session.LoginDomain = QStringLiteral("Demo");
        session.PoolId = 3;
        SetSession(session);
    }
    void AstaClientCustomConnect() override { GetClientSocket()->Close(); }
    void TerminateApplication() override {}

    Connection connection;
};
