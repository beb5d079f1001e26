// zelto-bidserver across an immediate stop of PostgreSQL (as a crash or a power cut would stop
// it) in the middle of a sale, on a cluster of this test's own: a bid met by the stopped
// database is refused, never answered as taken; every bid answered as taken is in the history;
// the server finds the database again by itself, and its followers get what happened meanwhile
// in order.
#include "appserverprocess.h"
#include "bidserverprocess.h"
#include "testclient.h"
#include "bidsim/bidclient.h"
#include "kernelports.h"
#include "testdb.h"
#include "testprocesses.h"
#include "testwaits.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QTest>

#include <memory>

namespace tst_bidserver_pgstop {

namespace {

const QString kBidderPassword = QStringLiteral("Bidder-pw-1");

} // namespace

class TestBidServerPgStop : public QObject
{
    Q_OBJECT

private:
    OwnTestCluster m_cluster;
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_app; // makes the certificate the bid server uses
    std::unique_ptr<BidServerProcess> m_bid;

    // The auctioneer's status change on lane 951 of auction 961, over a session connection of
    // pool 91 made for the call (the one before may have died with the database): the error.
    QString setStatus(int inventoryId, int status)
    {
        static int calls = 0;
        const QString name = QStringLiteral("auctioneer%1").arg(++calls);
        QString error;
        {
            QSqlDatabase session = m_db->openSession(name, QStringLiteral("zelto_session_user"), 91, false);
            QSqlQuery query(session);
            // Status 9 takes the lease for this connection; the rest follow in the same one.
            const QList<std::pair<int, int>> steps =
                status == 2 ? QList<std::pair<int, int>>{{0, 9}, {inventoryId, 1}, {inventoryId, 2}} : QList<std::pair<int, int>>{{inventoryId, status}};
            for (const auto &[vehicle, next] : steps) {
                if (error.isEmpty() && !query.exec(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, %1, %2)").arg(vehicle).arg(next)))
                    error = query.lastError().text();
            }
            session.close();
        }
        QSqlDatabase::removeDatabase(name);
        return error;
    }
    qint64 internetBid(BidClient &client, QHash<quint32, ParamList> &answers, qint64 amount)
    {
        return bidAnswer(client, answers, 971, amount).asInteger("Result", -1);
    }
    ParamList bidAnswer(BidClient &client, QHash<quint32, ParamList> &answers, qint64 inventoryId, qint64 amount)
    {
        const quint32 id = client.placeBid(inventoryId, amount, amount);
        if (!QTest::qWaitFor([&] { return answers.contains(id); }, kHangMs))
            return {};
        return answers.value(id);
    }

    // A bidder of the fixture following auction 961 over the bid server.
    struct Bidder
    {
        BidClient client;
        bool loggedIn = false;
        bool registered = false;
        bool disconnected = false;
        QList<ParamList> events;
        QHash<quint32, ParamList> answers;
    };
    // Logs the bidder in and registers him for the auction; whether both went through.
    bool follow(Bidder &bidder, const QString &name)
    {
        bidder.client.setServerCertificate(QSslCertificate::fromPath(m_app->certificatePath()));
        connect(&bidder.client, &BidClient::connected, this, [&bidder, name] { bidder.client.login(name, kBidderPassword); });
        connect(&bidder.client, &BidClient::loggedIn, this, [&bidder](bool ok, const QString &, const ParamList &) {
            bidder.loggedIn = ok;
            if (ok)
                bidder.client.registerFor(961);
        });
        connect(&bidder.client, &BidClient::registered, this,
                [&bidder](const ParamList &answer) { bidder.registered = answer.asInteger("Registered") == 1; });
        connect(&bidder.client, &BidClient::disconnected, this, [&bidder] { bidder.disconnected = true; });
        connect(&bidder.client, &BidClient::bidEvent, this, [&bidder](const ParamList &event) { bidder.events.append(event); });
        connect(&bidder.client, &BidClient::bidAnswered, this,
                [&bidder](quint32 id, const ParamList &answer) { bidder.answers.insert(id, answer); });
        bidder.client.connectToServer(QStringLiteral("127.0.0.1"), m_bid->port());
        return QTest::qWaitFor([&] { return (bidder.registered && !bidder.events.isEmpty()) || bidder.disconnected; }, kHangMs)
               && bidder.loggedIn && bidder.registered;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A cluster of its own to stop: a copy of the fixture's, migrated already.
        START_OWN_TEST_CLUSTER(m_cluster, m_db);
        const QString &shared = m_cluster.fixture();
        // The test clusters listen outside the kernel's range for the own ends of connections:
        // inside it, the busy machine's connections often held the port chosen (the start failed
        // on a taken port three times running), and this copy starts again on its port below.
        QFile sharedPort(shared + QStringLiteral("/port"));
        QVERIFY(sharedPort.open(QIODevice::ReadOnly));
        const auto [low, high] = KernelPortRange();
        for (const int port : {int(sharedPort.readAll().trimmed().toInt()), m_db->port()})
            QVERIFY2(port > 0 && (port < low || port > high), qPrintable(QStringLiteral("port %1 is in %2-%3").arg(port).arg(low).arg(high)));
        QFile fixture(QStringLiteral(BID_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QVERIFY2(m_db->exec(QString::fromUtf8(fixture.readAll())), qPrintable(m_db->error()));
        const QString hash = AppServerProcess::hashPassword(kBidderPassword);
        QVERIFY(!hash.isEmpty());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_login_secret SET password_hash = '%1'").arg(hash)));
        m_app = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_app->start(), qPrintable(m_app->error()));
        m_bid = std::make_unique<BidServerProcess>(*m_db, m_app->certificatePath(), m_app->varPath() + QStringLiteral("/tls/server.key"));
        QVERIFY(m_bid->start());
    }
    void cleanupTestCase()
    {
        m_bid.reset();
        m_app.reset();
        m_db.reset();
    }

    void immediateStopLosesNoTakenBid()
    {
        QVERIFY(m_bid);
        QCOMPARE(setStatus(971, 2), QString());
        BidClient ann;
        bool loggedIn = false;
        bool disconnected = false;
        QList<ParamList> events;
        QHash<quint32, ParamList> answers;
        ann.setServerCertificate(QSslCertificate::fromPath(m_app->certificatePath()));
        connect(&ann, &BidClient::connected, this, [&] { ann.login(QStringLiteral("ann"), kBidderPassword); });
        connect(&ann, &BidClient::loggedIn, this, [&](bool ok, const QString &, const ParamList &) {
            loggedIn = ok;
            if (ok)
                ann.registerFor(961);
        });
        connect(&ann, &BidClient::disconnected, this, [&] { disconnected = true; });
        connect(&ann, &BidClient::bidEvent, this, [&](const ParamList &event) { events.append(event); });
        connect(&ann, &BidClient::bidAnswered, this, [&](quint32 id, const ParamList &answer) { answers.insert(id, answer); });
        ann.connectToServer(QStringLiteral("127.0.0.1"), m_bid->port());
        QVERIFY(QTest::qWaitFor([&] { return !events.isEmpty() || disconnected; }, kHangMs));
        QVERIFY(loggedIn);
        QList<qint64> taken;
        for (const qint64 amount : {2000, 2100}) {
            QCOMPARE(internetBid(ann, answers, amount), 1);
            taken.append(amount);
        }

        QVERIFY2(m_cluster.pgtest(QStringLiteral("crash")), "the cluster did not stop");
        // The database is gone: the bid is refused, the bidder stays connected.
        QCOMPARE(internetBid(ann, answers, 2200), 0);
        QVERIFY(!disconnected);

        QVERIFY2(m_cluster.pgtest(QStringLiteral("restart")), "the cluster did not start again");
        // The sale goes on: the auctioneer takes the line again (his old session died).
        QCOMPARE(setStatus(971, 2), QString());
        const qint64 last = m_db->value(QStringLiteral("SELECT pkg_pl_bidding.last_event(961)")).toLongLong();
        // The server finds the database again by itself and hands on what happened meanwhile.
        QVERIFY(QTest::qWaitFor([&] { return !events.isEmpty() && events.constLast().asInteger("EventSeq") >= last; }, kHangMs));
        QCOMPARE(events.constLast().asString("MsgName"), QStringLiteral("BIDDING_OPEN"));
        for (qsizetype i = 1; i < events.size(); ++i) {
            if (!events.at(i).asString("MsgName").isEmpty())
                QVERIFY(events.at(i).asInteger("EventSeq") > events.at(i - 1).asInteger("EventSeq"));
        }
        // Bidding goes through again, and what was answered as taken is what the history holds.
        QCOMPARE(internetBid(ann, answers, 2300), 1);
        taken.append(2300);
        QStringList expected;
        for (const qint64 amount : std::as_const(taken))
            expected.append(QString::number(amount));
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(trunc(bid_amt)::text, ',' ORDER BY id) FROM pl_bid_history")).toString(),
                 expected.join(QLatin1Char(',')));
        QVERIFY(!disconnected);
    }

    // The database restarted under a live sale (stopped at once, as a crash would, and started
    // again): the servers' connections opened before it are dead. No bid, login or registration
    // after it is refused for that: each is put to the database on a live connection. Each
    // server's log tells the outage once, with a line when it starts and one when it ends, and
    // the dead connections found after it are no second outage.
    void aRestartRefusesNothingAfterItAndIsOneOutage()
    {
        QVERIFY(m_bid);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DOM"), QStringLiteral("alice"), kPassword, QStringLiteral("Clerk"),
                                              true, &error) > 0,
                 qPrintable(error));
        QCOMPARE(setStatus(971, 2), QString());
        Bidder ann;
        QVERIFY(follow(ann, QStringLiteral("ann")));
        // Every bid line in use holds its connection: vehicle 971's and 972's bids take two lines.
        QCOMPARE(bidAnswer(ann.client, ann.answers, 971, 10'000).asInteger("Result"), 1);
        const ParamList beforeOther = bidAnswer(ann.client, ann.answers, 972, 10'000);
        QVERIFY2(!beforeOther.asString("Message").contains(QLatin1String("database")), qPrintable(beforeOther.asString("Message")));
        // A session of the application server lives through the restart.
        std::unique_ptr<TestClient> clerk = loggedInClient(*m_app, QStringLiteral("DOM\\alice"), kPassword);
        QVERIFY(clerk->isConnected());
        QVERIFY(clerk->query(QStringLiteral("SELECT 1")).error.isEmpty());
        const qsizetype bidLogBefore = m_bid->log().size();
        const qsizetype appLogBefore = m_app->log().size();
        const auto outageLines = [](const QString &log) {
            return std::pair{log.count(QStringLiteral("until it answers again")), log.count(QStringLiteral("the database answers again"))};
        };

        QVERIFY2(m_cluster.pgtest(QStringLiteral("crash")), "the cluster did not stop");
        // The bid server's listening connection ended with the database: its outage starts.
        QVERIFY2(QTest::qWaitFor([&] { return outageLines(m_bid->log().mid(bidLogBefore)).first == 1; }, kHangMs),
                 qPrintable(m_bid->log().mid(bidLogBefore)));
        // A login meanwhile is told the database is away (the application server's outage starts).
        {
            TestClient client(*m_app);
            QVERIFY(client.connectToServer());
            const LoginVerdict verdict = client.login(QStringLiteral("DOM\\alice"), kPassword);
            QVERIFY(!verdict.accepted);
            QCOMPARE(verdict.details.asString("Refusal"), QStringLiteral("Unavailable"));
        }
        QCOMPARE(outageLines(m_app->log().mid(appLogBefore)).first, 1);

        QVERIFY2(m_cluster.pgtest(QStringLiteral("restart")), "the cluster did not start again");
        QCOMPARE(setStatus(971, 2), QString());
        // The listening connection is back: the outage ends.
        QVERIFY2(QTest::qWaitFor([&] { return outageLines(m_bid->log().mid(bidLogBefore)).second == 1; }, kHangMs),
                 qPrintable(m_bid->log().mid(bidLogBefore)));
        // The first bid on each line is ruled, not refused for the line that died.
        const ParamList taken = bidAnswer(ann.client, ann.answers, 971, 11'000);
        QVERIFY2(taken.asInteger("Result") == 1, qPrintable(taken.asString("Message")));
        const ParamList other = bidAnswer(ann.client, ann.answers, 972, 11'000);
        QVERIFY2(!other.asString("Message").contains(QLatin1String("database")), qPrintable(other.asString("Message")));
        // A new bidder's login and registration go through the work lines, dead since the restart.
        Bidder bob;
        QVERIFY(follow(bob, QStringLiteral("bob")));
        // The first login after the restart goes in (the server's own connections died with it).
        std::unique_ptr<TestClient> again = loggedInClient(*m_app, QStringLiteral("DOM\\alice"), kPassword);
        QVERIFY(again->isConnected());
        QVERIFY(again->query(QStringLiteral("SELECT 1")).error.isEmpty());
        // The session that lived through it lost its connection: it ends (its client comes back),
        // which is no news of the database.
        QVERIFY(!clerk->query(QStringLiteral("SELECT 1")).error.isEmpty());

        const QString bidLog = m_bid->log().mid(bidLogBefore);
        const QString appLog = m_app->log().mid(appLogBefore);
        QCOMPARE(outageLines(bidLog), (std::pair<qsizetype, qsizetype>{1, 1}));
        QCOMPARE(outageLines(appLog), (std::pair<qsizetype, qsizetype>{1, 1}));
        QVERIFY2(bidLog.indexOf(QStringLiteral("until it answers again")) < bidLog.indexOf(QStringLiteral("the database answers again")),
                 qPrintable(bidLog));
        QVERIFY2(appLog.indexOf(QStringLiteral("until it answers again")) < appLog.indexOf(QStringLiteral("the database answers again")),
                 qPrintable(appLog));
        // The bid server's other work said nothing of its own about the outage.
        QVERIFY2(!bidLog.contains(QStringLiteral("cannot ")), qPrintable(bidLog));
    }
};

} // namespace tst_bidserver_pgstop

QTEST_MAIN(tst_bidserver_pgstop::TestBidServerPgStop)
#include "tst_bidserver_pgstop.moc"
