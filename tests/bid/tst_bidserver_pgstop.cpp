// zelto-bidserver across an immediate stop of PostgreSQL (as a crash or a power cut would stop
// it) in the middle of a sale, on a cluster of this test's own: a bid met by the stopped
// database is refused, never answered as taken; every bid answered as taken is in the history;
// the server finds the database again by itself, and its followers get what happened meanwhile
// in order.
#include "appserverprocess.h"
#include "bidserverprocess.h"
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
        const quint32 id = client.placeBid(971, amount, amount);
        if (!QTest::qWaitFor([&] { return answers.contains(id); }, kHangMs))
            return -1;
        return answers.value(id).asInteger("Result", -1);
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
};

} // namespace tst_bidserver_pgstop

QTEST_MAIN(tst_bidserver_pgstop::TestBidServerPgStop)
#include "tst_bidserver_pgstop.moc"
