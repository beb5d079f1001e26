#pragma once

// A client data module logged in through the test's application server, with the session its
// windows read. Header-only, for the client e2e tests.
#include "clientsetup.h"
#include "testdatamodules.h"

#include <memory>

// Logs the user in and gives the data module the session (user, the pool of the domain, the
// administrator flag), reading rows; null when the login was refused.
inline std::unique_ptr<ConnectionDm> LoginSession(const AppServerProcess &server, const QString &domain, const QString &user,
                                                  const QString &password, int userId, int poolId, bool admin)
{
    LoginTo(server, domain, user, password);
    auto dm = std::make_unique<ConnectionDm>();
    if (!AwaitAcceptedLogin(*dm))
        return {};
    TSession session;
    session.UserId = userId;
    session.LoginName = user;
    session.LoginDomain = domain;
    session.PoolId = poolId;
    session.PoolCode = domain;
    session.IsAdmin = admin;
    dm->SetSession(session);
    dm->DataAccessEnabled = true;
    return dm;
}
