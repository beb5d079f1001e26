#pragma once

// The real data module as a clerk of one pool, straight on a session of the test's database
// (TestDb::openSession): data access on and the session's pool set. With poolSettings the login
// domain is the session's pool code, so the user settings the module reads and writes are that
// pool's.
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <memory>

inline std::unique_ptr<OfflineDataModule<SqlConnection>> PoolClerk(TestDb &db, const QString &connection, int poolId,
                                                                  bool poolSettings = false)
{
    auto dm = std::make_unique<OfflineDataModule<SqlConnection>>(
        db.openSession(connection, QStringLiteral("zelto_session_user"), poolId, false));
    dm->DataAccessEnabled = true;
    TSession session = dm->Session;
    session.PoolId = poolId;
    if (poolSettings)
        session.PoolCode = session.LoginDomain = dm->GetSQLValue(QStringLiteral("select quendrix.session_pool_code()"));
    dm->SetSession(session);
    return dm;
}
