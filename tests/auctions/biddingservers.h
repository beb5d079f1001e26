#pragma once

// The servers of a console test: the test database with the bidding fixture, the application
// server and the bid server on its certificate. Start it from initTestCase and check started().
#include "appserverprocess.h"
#include "bidserverprocess.h"
#include "clientsetup.h"
#include "testdb.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <memory>

struct BiddingServers
{
    std::unique_ptr<TestDb> db;
    std::unique_ptr<AppServerProcess> app;
    std::unique_ptr<BidServerProcess> bid;

    // The database first, so that the caller can skip without one; then the fixture and servers.
    void startDatabase()
    {
        QStandardPaths::setTestModeEnabled(true);
        db = std::make_unique<TestDb>();
    }
    void startServers()
    {
        QFile fixture(QStringLiteral(BID_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QVERIFY2(db->exec(QString::fromUtf8(fixture.readAll())), qPrintable(db->error()));
        app = std::make_unique<AppServerProcess>(*db);
        QVERIFY2(app->start(), qPrintable(app->error()));
        TrustTestServer(*app);
        bid = std::make_unique<BidServerProcess>(*db, app->certificatePath(), app->varPath() + QStringLiteral("/tls/server.key"));
        QVERIFY(bid->start());
    }
    void stop()
    {
        ForgetTestServer();
        bid.reset();
        app.reset();
        db.reset();
    }
};
