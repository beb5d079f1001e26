// zelto-bidserver killed (kill -9) while bids are on their way to the database: one bid inside
// the database (held there by the sale line's lock, which the test holds), two waiting behind it
// in the server. Each bid is then either in the database once, with its history row and its
// event, or not at all; and each bidder, back with its ticket on the restarted server, is told
// which by asking about its own key. The answer is final: a key settled as never placed stays
// so when its bid is sent again, a taken one is not taken twice; a bidder asks about its own keys
// only.
#include "appserverprocess.h"
#include "bidclerk.h"
#include "bidfollower.h"
#include "bidserverprocess.h"
#include "testclient.h"
#include "testdb.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_bidserver_killed_e2e {

namespace {

const QString kBidderPassword = QStringLiteral("Bidder-pw-1");
constexpr int kAuction = 961;
constexpr int kVehicle = 971; // on lane 951

} // namespace

class TestBidServerKilled : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_app;
    std::unique_ptr<BidServerProcess> m_bid;
    std::unique_ptr<TestClient> m_clerk;
    QList<QSslCertificate> m_certificate;

    // Logged in (with the password, or the ticket) and following the auction; null when refused.
    std::unique_ptr<BidFollower> follow(const QString &name, const QString &ticket = {})
    {
        auto follower = std::make_unique<BidFollower>(m_certificate);
        follower->client.connectToServer(QStringLiteral("127.0.0.1"), m_bid->port());
        if (!QTest::qWaitFor([&] { return follower->connected || follower->disconnected; }, kHangMs) || !follower->connected)
            return nullptr;
        follower->client.login(name, ticket.isEmpty() ? kBidderPassword : QString(), ticket);
        if (!QTest::qWaitFor([&] { return follower->verdicts > 0 || follower->disconnected; }, kHangMs) || !follower->accepted)
            return nullptr;
        follower->client.registerFor(kAuction);
        if (!QTest::qWaitFor([&] { return !follower->registrations.isEmpty() || follower->disconnected; }, kHangMs))
            return nullptr;
        return follower;
    }

    static ParamList answerOf(BidFollower &bidder, quint32 id)
    {
        if (!QTest::qWaitFor([&] { return bidder.answers.contains(id) || bidder.disconnected; }, kHangMs))
            return {};
        return bidder.answers.value(id);
    }
    static ParamList bid(BidFollower &bidder, qint64 amount, const QString &key)
    {
        return answerOf(bidder, bidder.client.placeBid(kVehicle, amount, amount, key));
    }
    static ParamList status(BidFollower &bidder, const QString &key) { return answerOf(bidder, bidder.client.askBidStatus(key)); }

    QString scalar(const QString &sql) { return m_db->value(sql).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        if (!m_db->isValid())
            QSKIP("no test database");
        QFile fixture(QStringLiteral(BID_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QVERIFY2(m_db->exec(QString::fromUtf8(fixture.readAll())), qPrintable(m_db->error()));
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("P91"), QStringLiteral("clerk"), kPassword, QStringLiteral("Clerk"),
                                              true, &error) > 0,
                 qPrintable(error));
        const QString hash = AppServerProcess::hashPassword(kBidderPassword);
        QVERIFY(!hash.isEmpty());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_login_secret SET password_hash = '%1'").arg(hash)));
        m_app = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_app->start(), qPrintable(m_app->error()));
        m_certificate = QSslCertificate::fromPath(m_app->certificatePath());
        m_bid = std::make_unique<BidServerProcess>(*m_db, m_app->certificatePath(), m_app->varPath() + QStringLiteral("/tls/server.key"));
        // Questions about bids take from the bidder's rate of bids: room for this test's few.
        m_bid->setSetting(QStringLiteral("BidServer/BidsPerSecond"), 100);
        m_bid->setSetting(QStringLiteral("BidServer/BidBurst"), 100);
        QVERIFY(m_bid->start());
        m_clerk = loggedInClient(*m_app, QStringLiteral("P91\\clerk"), kPassword);
        QVERIFY(m_clerk->isConnected());
        for (const auto &[vehicle, next] : {std::pair{0, 9}, std::pair{kVehicle, 1}, std::pair{kVehicle, 2}})
            QCOMPARE(bidclerk::setStatus(*m_clerk, kAuction, 951, vehicle, next), QString());
    }

    void cleanupTestCase()
    {
        m_clerk.reset();
        m_bid.reset();
        m_app.reset();
    }

    void eachBidIsWholeOrAbsentAndTheBidderIsTold()
    {
        std::unique_ptr<BidFollower> ann = follow(QStringLiteral("ann"));
        std::unique_ptr<BidFollower> bob = follow(QStringLiteral("bob"));
        QVERIFY(ann && bob);
        const QString annTicket = ann->details.asString("Ticket");
        const QString bobTicket = bob->details.asString("Ticket");
        QVERIFY(!annTicket.isEmpty() && !bobTicket.isEmpty());

        // A bid before the kill: taken, its event named in the answer.
        const ParamList first = bid(*ann, 2000, QStringLiteral("ann-1"));
        QCOMPARE(first.asInteger("Result", -1), 1);
        const qint64 firstEvent = first.asInteger("EventSeq", 0);
        QVERIFY(firstEvent > 0);

        // The sale line held: bob's bid goes into the database and waits there for the line;
        // ann's and bob's next ones wait behind it in the server (one vehicle's bids go one at a
        // time).
        QSqlDatabase holder = QSqlDatabase::cloneDatabase(m_db->connection(), QStringLiteral("holder"));
        QVERIFY2(holder.open(), qPrintable(holder.lastError().text()));
        QVERIFY(holder.transaction());
        QSqlQuery lock(holder);
        QVERIFY2(lock.exec(QStringLiteral("SELECT 1 FROM quendrix.pl_auction_sale_line WHERE auction_id = %1 AND sale_line_id = 951 FOR UPDATE")
                               .arg(kAuction)),
                 qPrintable(lock.lastError().text()));
        const quint32 inDatabase = bob->client.placeBid(kVehicle, 2100, 2100, QStringLiteral("bob-1"));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return bob->answers.contains(inDatabase)
                                || scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE wait_event_type = 'Lock' "
                                                         "AND query LIKE '%bidder_place_keyed_bid%'"))
                                       == QStringLiteral("1");
                     },
                     kHangMs),
                 qPrintable(scalar(QStringLiteral("SELECT string_agg(coalesce(wait_event_type, '-') || ' ' || left(query, 80), ' | ') "
                                                  "FROM pg_catalog.pg_stat_activity WHERE backend_type = 'client backend'"))));
        QVERIFY2(!bob->answers.contains(inDatabase), qPrintable(bob->answers.value(inDatabase).asString("Message")));
        const quint32 queuedAnn = ann->client.placeBid(kVehicle, 2200, 2200, QStringLiteral("ann-2"));
        const quint32 queuedBob = bob->client.placeBid(kVehicle, 2300, 2300, QStringLiteral("bob-2"));
        // Both have reached the server once the bid server reads the next request of each bidder:
        // a heartbeat sent after them is answered only after them (one connection, in order).
        const int annBeats = ann->heartbeats, bobBeats = bob->heartbeats;
        ann->client.heartbeat();
        bob->client.heartbeat();
        QVERIFY(QTest::qWaitFor([&] { return ann->heartbeats > annBeats && bob->heartbeats > bobBeats; }, kHangMs));

        m_bid->kill();
        QVERIFY(QTest::qWaitFor([&] { return ann->disconnected && bob->disconnected; }, kHangMs));
        // None of the three was answered: the bidders do not know.
        QVERIFY(!bob->answers.contains(inDatabase) && !ann->answers.contains(queuedAnn) && !bob->answers.contains(queuedBob));
        // The line let go: the bid inside the database goes on to its end there, server or not.
        QVERIFY(holder.commit());
        lock = QSqlQuery();
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));

        QVERIFY(m_bid->start());
        ann = follow(QStringLiteral("ann"), annTicket);
        bob = follow(QStringLiteral("bob"), bobTicket);
        QVERIFY(ann && bob);

        // Each bidder asks about its own keys.
        const ParamList bob1 = status(*bob, QStringLiteral("bob-1"));
        QCOMPARE(bob1.asInteger("Status", -9), 1);
        QCOMPARE(bob1.asInteger("amt", 0), 2100);
        const qint64 bobEvent = bob1.asInteger("EventSeq", 0);
        QVERIFY(bobEvent > firstEvent);
        const struct
        {
            BidFollower *bidder;
            const char *key;
            qint64 status;
        } told[] = {{ann.get(), "ann-1", 1}, {ann.get(), "ann-2", -1}, {bob.get(), "bob-2", -1},
                    // Another bidder's key is not his to ask about: his own space of keys.
                    {bob.get(), "ann-1", -1},
                    // A key never sent.
                    {ann.get(), "ann-never", -1}};
        for (const auto &row : told)
            QCOMPARE(status(*row.bidder, QString::fromLatin1(row.key)).asInteger("Status", -9), row.status);
        QCOMPARE(status(*ann, QStringLiteral("not a key!")).asString("Message"), QStringLiteral("Invalid bid key"));

        // In the database: each taken bid once, with its history row and its event; the bids that
        // never reached it left nothing.
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(bidder_id || ':' || trunc(bid_amt), ',' ORDER BY id) FROM pl_bid_history "
                                       "WHERE auction_id = %1")
                            .arg(kAuction)),
                 QStringLiteral("9111:2000,9112:2100"));
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(k.bid_key || '=' || h.bidder_id || ':' || trunc(h.bid_amt), ',' ORDER BY k.bid_key) "
                                       "FROM vb_bid_key k JOIN pl_bid_history h ON h.id = k.bid_history_id WHERE k.outcome = 1")),
                 QStringLiteral("ann-1=9111:2000,bob-1=9112:2100"));
        for (const qint64 event : {firstEvent, bobEvent}) {
            QCOMPARE(scalar(QStringLiteral("SELECT msg_name FROM pl_vb_event WHERE auction_id = %1 AND event_seq = %2").arg(kAuction).arg(event)),
                     QStringLiteral("BID"));
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pl_vb_event WHERE auction_id = %1 AND msg_name = 'BID'").arg(kAuction)),
                 QStringLiteral("2"));

        // Told "not placed", ann bids again under a new key; her old key stays not placed even when
        // its bid arrives after all (a resend), and a taken key sent again (above the next amount,
        // so that it reaches the database) answers the bid it was, not a second one.
        QCOMPARE(bid(*ann, 2200, QStringLiteral("ann-2")).asString("Message"), QStringLiteral("This bid was not placed: bid again"));
        QCOMPARE(bid(*ann, 2200, QStringLiteral("ann-3")).asInteger("Result", -1), 1);
        const ParamList again = bid(*bob, 5000, QStringLiteral("bob-1"));
        QCOMPARE(again.asInteger("Result", -1), 1);
        QCOMPARE(again.asInteger("amt", 0), 2100);
        QCOMPARE(again.asInteger("EventSeq", 0), bobEvent);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pl_bid_history WHERE auction_id = %1").arg(kAuction)), QStringLiteral("3"));
    }

    // The simulator's bidders send every bid with a key, and a bid whose answer went with the
    // connection is sent again under the same key once they follow again: taken once. The sale
    // line held by the test keeps bob's first bid inside the database (ann, the high bidder, does
    // not bid) until both bidders have dropped their connections and come back.
    void theSimulatorSendsItsBidAgainAfterALostAnswer()
    {
        const QString historyBefore = scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM pl_bid_history"));
        const QString keysBefore = scalar(QStringLiteral("SELECT string_agg(bid_key, ',') FROM vb_bid_key"));
        QTemporaryDir var;
        QVERIFY(var.isValid());
        QFile logins(var.filePath(QStringLiteral("sim-bidders.txt")));
        QVERIFY(logins.open(QIODevice::WriteOnly));
        logins.write(QStringLiteral("ann %1\nbob %1\n").arg(kBidderPassword).toUtf8());
        logins.close();

        QSqlDatabase holder = QSqlDatabase::cloneDatabase(m_db->connection(), QStringLiteral("simholder"));
        QVERIFY2(holder.open(), qPrintable(holder.lastError().text()));
        QVERIFY(holder.transaction());
        QSqlQuery lock(holder);
        QVERIFY(lock.exec(QStringLiteral("SELECT 1 FROM quendrix.pl_auction_sale_line WHERE auction_id = %1 AND sale_line_id = 951 FOR UPDATE")
                              .arg(kAuction)));
        QProcess simulator;
        simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Both bidders drop 1 s into the bidding (bob's bid is in the database by then, held);
        // the run ends once both are back.
        simulator.start(qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/zelto-bidserver"),
                        QStringList{QStringLiteral("simulate"), QStringLiteral("--port"), QString::number(m_bid->port()),
                                    QStringLiteral("--certificate"), m_app->certificatePath(), QStringLiteral("--var"), var.path(),
                                    QStringLiteral("--bidders"), QStringLiteral("2"), QStringLiteral("--auction"), QString::number(kAuction),
                                    QStringLiteral("--seconds"), QStringLiteral("1"), QStringLiteral("--drop-after"), QStringLiteral("1"),
                                    QStringLiteral("--strategies"), QStringLiteral("increment"), QStringLiteral("--cap"),
                                    QStringLiteral("6000")});
        QVERIFY(simulator.waitForFinished(kHangMs));
        QCOMPARE(simulator.exitCode(), 0);
        const QString said = QString::fromUtf8(simulator.readAllStandardOutput());
        const QRegularExpressionMatch resent = QRegularExpression(QStringLiteral("bids sent again after a lost answer: (\\d+)")).match(said);
        QVERIFY2(resent.hasMatch() && resent.captured(1).toInt() >= 1, qPrintable(said));

        // The line let go: the held bid ends in the database, and its resend behind it answers it.
        QVERIFY(holder.commit());
        lock = QSqlQuery();
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("simholder"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE state = 'active' "
                                             "AND query LIKE '%bidder_place_keyed_bid%' AND pid <> pg_backend_pid()"))
                       == QStringLiteral("0");
            },
            kHangMs));

        // Every bid of the run came with a key; each taken one is in the history once, with its own
        // row, and the history holds no bid of the run without its key.
        const QString runKeys = QStringLiteral("bid_key NOT IN (SELECT unnest(string_to_array('%1', ',')))").arg(keysBefore);
        QVERIFY(scalar(QStringLiteral("SELECT count(*) FROM vb_bid_key WHERE ") + runKeys).toInt() >= 1);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM vb_bid_key WHERE outcome = 1 AND ") + runKeys),
                 scalar(QStringLiteral("SELECT count(*) FROM pl_bid_history WHERE id > %1").arg(historyBefore)));
        QCOMPARE(scalar(QStringLiteral("SELECT count(DISTINCT bid_history_id) FROM vb_bid_key WHERE outcome = 1 AND ") + runKeys),
                 scalar(QStringLiteral("SELECT count(*) FROM vb_bid_key k JOIN pl_bid_history h ON h.id = k.bid_history_id "
                                       "WHERE k.outcome = 1 AND h.id > %1 AND k.")
                            .arg(historyBefore)
                        + runKeys));
        // Bob's held bid was taken (the first of the run's history), once.
        QCOMPARE(scalar(QStringLiteral("SELECT bidder_id FROM pl_bid_history WHERE id > %1 ORDER BY id LIMIT 1").arg(historyBefore)),
                 QStringLiteral("9112"));
    }

    // A bidder of another domain (who may not follow this auction) learns nothing of its bids.
    void anotherDomainsBidderLearnsNothing()
    {
        auto olga = std::make_unique<BidFollower>(m_certificate);
        olga->client.connectToServer(QStringLiteral("127.0.0.1"), m_bid->port());
        QVERIFY(QTest::qWaitFor([&] { return olga->connected; }, kHangMs));
        olga->client.login(QStringLiteral("olga"), kBidderPassword);
        QVERIFY(QTest::qWaitFor([&] { return olga->verdicts > 0; }, kHangMs));
        QVERIFY(olga->accepted);
        QCOMPARE(status(*olga, QStringLiteral("bob-1")).asInteger("Status", -9), -1);
        // Her question settled only her own key.
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(bidder_id || ':' || outcome, ',' ORDER BY bidder_id) FROM vb_bid_key "
                                       "WHERE bid_key = 'bob-1'")),
                 QStringLiteral("9112:1,9211:-1"));
    }

    // The bid server prunes the keys old enough that nobody may still send or ask about them, at
    // its start and every hour, and says how many it pruned; the day's keys stay.
    void theServerPrunesOldKeys()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO vb_bid_key (bidder_id, bid_key, outcome, made_at) VALUES "
                                          "(9111, 'ann-old', 1, now() - interval '3 days'), "
                                          "(9112, 'bob-old', -1, now() - interval '49 hours')")));
        const QString dayKeys = scalar(QStringLiteral("SELECT count(*) FROM vb_bid_key WHERE made_at > now() - interval '1 day'"));
        m_bid->kill();
        QVERIFY(m_bid->start());
        QVERIFY2(QTest::qWaitFor([&] { return m_bid->log().contains(QLatin1String("pruned 2 bid keys made more than 48 hours ago")); },
                                 kHangMs),
                 qPrintable(m_bid->log()));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM vb_bid_key WHERE bid_key IN ('ann-old', 'bob-old')")), QStringLiteral("0"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM vb_bid_key")), dayKeys);
    }
};

} // namespace tst_bidserver_killed_e2e

QTEST_MAIN(tst_bidserver_killed_e2e::TestBidServerKilled)
#include "tst_bidserver_killed_e2e.moc"
