// zelto-bidserver through its protocol, with the application server issuing the consoles'
// tickets and driving the sale line: events reach every follower of the auction in EventSeq
// order and nobody else, bidders are counted, bids are taken or refused as the database rules,
// and a hostile or broken client loses only its own connection; login names are read as the
// database reads them, and a few addresses cannot keep the others out.
#include "testwaits.h"
#include "appserverprocess.h"
#include "bidclerk.h"
#include "bidfollower.h"
#include "bidserverprocess.h"
#include "common/frame.h"
#include "common/messages.h"
#include "testclient.h"
#include "testdb.h"

#include <QFile>
#include <QHostAddress>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSslCertificate>
#include <QTcpSocket>
#include <QThread>
#include <QTest>
#include <QUuid>
#include <QDateTime>

#include <algorithm>
#include <functional>

#include <memory>
#include <vector>

namespace tst_bidserver {

namespace {

const QString kBidderPassword = QStringLiteral("Bidder-pw-1");

using Follower = BidFollower;

} // namespace

class TestBidServer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_app;
    std::unique_ptr<BidServerProcess> m_bid;
    std::unique_ptr<TestClient> m_clerk; // the auctioneer's application-server session
    QList<QSslCertificate> m_certificate;

    std::unique_ptr<Follower> connectClient()
    {
        auto follower = std::make_unique<Follower>(m_certificate);
        follower->client.connectToServer(QStringLiteral("127.0.0.1"), m_bid->port());
        if (!WaitUntil([&] { return follower->connected || follower->disconnected; }, kHangMs) || !follower->connected)
            return nullptr;
        return follower;
    }
    std::unique_ptr<Follower> logIn(const QString &name, const QString &password, const QString &ticket = {})
    {
        std::unique_ptr<Follower> follower = connectClient();
        if (!follower)
            return nullptr;
        follower->client.login(name, password, ticket);
        if (!WaitUntil([&] { return follower->verdicts > 0 || follower->disconnected; }, kHangMs))
            qWarning("no login verdict");
        return follower;
    }
    // Logs in and follows the auction; null when either is refused.
    std::unique_ptr<Follower> follow(const QString &name, const QString &password, int auctionId)
    {
        std::unique_ptr<Follower> follower = logIn(name, password);
        if (!follower || !follower->accepted)
            return nullptr;
        follower->client.registerFor(auctionId);
        if (!WaitUntil([&] { return !follower->registrations.isEmpty() && !follower->events.isEmpty(); }, kHangMs))
            return nullptr;
        return follower;
    }
    QString ticket(TestClient &session) { return bidclerk::ticket(session); }
    // The sale line opened and the vehicle made pending, then put in bidding: the first refusal,
    // empty when every step was taken.
    QString putOnTheBlock(int inventoryId)
    {
        for (const auto &[vehicle, status] : {std::pair{0, 9}, std::pair{inventoryId, 1}, std::pair{inventoryId, 2}}) {
            if (const QString refusal = setStatus(vehicle, status); !refusal.isEmpty())
                return refusal;
        }
        return QString();
    }

    // The vehicle sold and the sale line closed when the test ends, however it ends.
    [[nodiscard]] auto offTheBlockAtTheEnd(int inventoryId)
    {
        return qScopeGuard([this, inventoryId] {
            setStatus(inventoryId, 8);
            setStatus(0, 0);
        });
    }

    QString setStatus(int inventoryId, int status, int saleLine = 951)
    {
        return bidclerk::setStatus(*m_clerk, 961, saleLine, inventoryId, status);
    }
    // A floor bid of the auctioneer's console through the application server: RRETVAL.
    qint64 floorBid(double amount, int type) { return bidclerk::floorBid(*m_clerk, 961, 971, amount, type); }
    // An internet bid through the bid server: the answer's Result, or -1 without an answer.
    qint64 internetBid(Follower &bidder, qint64 amount, qint64 maximum = 0)
    {
        const quint32 id = bidder.client.placeBid(971, amount, maximum);
        if (!WaitUntil([&] { return bidder.answers.contains(id); }, kHangMs))
            return -1;
        return bidder.answers.value(id).asInteger("Result", -1);
    }
    qint64 dbLastSeq() { return m_db->value(QStringLiteral("SELECT pkg_pl_bidding.last_event(961)")).toLongLong(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        QFile fixture(QStringLiteral(BID_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QVERIFY2(m_db->exec(QString::fromUtf8(fixture.readAll())), qPrintable(m_db->error()));
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("P91"), QStringLiteral("clerk"), kPassword, QStringLiteral("Clerk"),
                                              true, &error) > 0,
                 qPrintable(error));
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("P92"), QStringLiteral("other"), kPassword, QStringLiteral("Clerk"),
                                              true, &error) > 0,
                 qPrintable(error));
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("P91"), QStringLiteral("filtered"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("P91"), QStringLiteral("leaving"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        const QString hash = AppServerProcess::hashPassword(kBidderPassword);
        QVERIFY(!hash.isEmpty());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_login_secret SET password_hash = '%1'").arg(hash)));
        m_app = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_app->start(), qPrintable(m_app->error()));
        m_certificate = QSslCertificate::fromPath(m_app->certificatePath());
        m_bid = std::make_unique<BidServerProcess>(*m_db, m_app->certificatePath(),
                                                   m_app->varPath() + QStringLiteral("/tls/server.key"));
        // Every follower of these tests comes from this machine, hundreds at once.
        m_bid->setSetting(QStringLiteral("BidServer/MaxPendingLogins"), 1000);
        m_bid->setSetting(QStringLiteral("BidServer/MaxPendingPerAddress"), 1000);
        // A crowd of them connects first and logs in after the last is connected.
        m_bid->setSetting(QStringLiteral("BidServer/LoginFrameTimeout"), 120);
        m_bid->setSetting(QStringLiteral("Limits/AccessCheckInterval"), 1);
        QVERIFY(m_bid->start());
        m_clerk = loggedInClient(*m_app, QStringLiteral("P91\\clerk"), kPassword);
        QVERIFY(m_clerk->isConnected());
    }
    void cleanupTestCase()
    {
        m_clerk.reset();
        m_bid.reset();
        m_app.reset();
    }

    void eventsReachTheAuctionsFollowersInOrder()
    {
        QVERIFY(m_clerk);
        const QString consoleTicket = ticket(*m_clerk);
        QCOMPARE(consoleTicket.size(), 48);
        std::unique_ptr<Follower> console = follow(QStringLiteral("P91\\clerk"), consoleTicket, 961);
        std::unique_ptr<Follower> ann = follow(QStringLiteral("ann"), kBidderPassword, 961);
        std::unique_ptr<Follower> bob = follow(QStringLiteral("BOB"), kBidderPassword, 961);
        std::unique_ptr<Follower> elsewhere = follow(QStringLiteral("P91\\clerk"), consoleTicket, 962);
        QVERIFY(console && ann && bob && elsewhere);

        QCOMPARE(setStatus(0, 9), QString());
        QCOMPARE(setStatus(971, 1), QString());
        // Not open yet: the bid server passes on the database's refusal.
        QCOMPARE(internetBid(*ann, 100), 0);
        QCOMPARE(setStatus(971, 2), QString());
        QCOMPARE(internetBid(*ann, 100, 400), 1);
        QCOMPARE(floorBid(300, 2), 1);  // the proxy answers: Ann at 325
        QCOMPARE(internetBid(*bob, 350, 350), 1);
        QCOMPARE(internetBid(*bob, 360), 0); // below bid1
        QCOMPARE(floorBid(600, 2), 1);
        QCOMPARE(setStatus(971, 8), QString());
        // Gone: a late bid is refused.
        QCOMPARE(internetBid(*ann, 1000, 1000), 0);

        const qint64 last = dbLastSeq();
        for (Follower *follower : {console.get(), ann.get(), bob.get()})
            QVERIFY(WaitUntil([&] { return follower->lastSeq() >= last; }, kHangMs));
        QList<qint64> expected;
        for (qint64 seq = 1; seq <= last; ++seq)
            expected.append(seq);
        QCOMPARE(console->changeSeqs(), expected);
        QCOMPARE(ann->changeSeqs(), expected);
        QCOMPARE(bob->changeSeqs(), expected);
        const QList<ParamList> named = console->namedEvents();
        QVERIFY(named.size() >= 2);
        const ParamList &bid = named.at(named.size() - 2);
        QCOMPARE(bid.asString("MsgName"), QStringLiteral("BID"));
        QCOMPARE(bid.asInteger("amt"), 600);
        QCOMPARE(bid.asInteger("bidderid"), 1);
        QCOMPARE(bid.asString("text"), QStringLiteral("Bid Floor"));
        QCOMPARE(named.constLast().asString("MsgName"), QStringLiteral("SALE_LINE_PAUSED"));
        QCOMPARE(named.constLast().asInteger("UserCount"), 2);

        // The other auction's follower got its snapshot and nothing of auction 961.
        for (const ParamList &event : std::as_const(elsewhere->events))
            QCOMPARE(event.asInteger("auction_id"), 962);
        QVERIFY(elsewhere->changeSeqs().isEmpty());

        // Every bid the clients saw taken is in the history.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(bidder_id || ':' || trunc(bid_amt), ',' ORDER BY id) FROM pl_bid_history"))
                     .toString(),
                 QStringLiteral("9111:100,1:300,9112:350,1:600"));
        // The bidders' logins are kept for the logging history. The server writes them a moment
        // after they come, several in one statement: the test may be here before.
        WAIT_COMPARE(m_db->value(QStringLiteral("SELECT string_agg(username || '/' || connect_attempts, ',' ORDER BY username) "
                                                "FROM v_bc_auction_login WHERE auction_id = 961"))
                         .toString(),
                     QStringLiteral("BOB/1,ann/1"));
        QCOMPARE(setStatus(0, 0), QString());
    }

    // An event too large for a notification is read from the database, in its place.
    void largeEventsComeInTheirPlace()
    {
        QVERIFY(m_clerk);
        std::unique_ptr<Follower> ann = follow(QStringLiteral("ann"), kBidderPassword, 961);
        QVERIFY(ann);
        QCOMPARE(setStatus(0, 9), QString());
        QVERIFY(m_db->exec(QStringLiteral("SELECT pkg_pl_bidding.write_event(961, 951, 'MSG', jsonb_build_object('text', repeat('x', 8000)))")));
        QCOMPARE(setStatus(0, 0), QString());
        const qint64 last = dbLastSeq();
        QVERIFY(WaitUntil([&] { return ann->lastSeq() >= last; }, kHangMs));
        const QList<qint64> seqs = ann->changeSeqs();
        QCOMPARE(seqs, (QList<qint64>{last - 2, last - 1, last}));
        const QList<ParamList> named = ann->namedEvents();
        QVERIFY(named.size() >= 2);
        const ParamList &large = named.at(named.size() - 2);
        QCOMPARE(large.asString("text").size(), 8000);
    }

    // The application server passes an auction's events over the main connection to the sessions
    // of its pool that ask for them, in EventSeq order and with the large ones in their place;
    // another pool's session is refused and gets none of them.
    void appServerPassesEventsToItsPoolsSessions()
    {
        QVERIFY(m_clerk);
        std::unique_ptr<TestClient> watcher = loggedInClient(*m_app, QStringLiteral("P91\\clerk"), kPassword);
        std::unique_ptr<TestClient> hostile = loggedInClient(*m_app, QStringLiteral("P92\\other"), kPassword);
        QVERIFY(watcher->isConnected() && hostile->isConnected());
        const auto bidFrames = [](TestClient &client, const std::function<bool(const CodedParams &)> &enough) {
            QList<CodedParams> lists;
            while (const std::optional<Frame> frame = client.waitForOneWay()) {
                if (frame->kind != FrameKind::CodedParamList)
                    continue;
                lists.append(CodedParams::decode(frame->body));
                if (enough(lists.constLast()))
                    break;
            }
            return lists;
        };
        const auto registerFor = [&](TestClient &client, qint64 auctionId) {
            ParamList params;
            params.add(QStringLiteral("AuctionID"), auctionId);
            client.send(FrameKind::CodedParamList, CodedParams{Msg::BidRegister, params}.encode(), 0);
            const QList<CodedParams> lists = bidFrames(client, [](const CodedParams &list) { return list.number == Msg::BidRegistered; });
            return lists.isEmpty() ? qint64(-1) : lists.constLast().params.asInteger("Registered", -1);
        };
        const struct
        {
            TestClient *client;
            qint64 auctionId;
            qint64 registered;
        } registrations[] = {{watcher.get(), 99999, 0}, {watcher.get(), 961, 1}, {hostile.get(), 961, 0}, {hostile.get(), -961, 0}};
        for (const auto &[client, auctionId, registered] : registrations)
            QCOMPARE(registerFor(*client, auctionId), registered);

        const qint64 first = dbLastSeq() + 1;
        QCOMPARE(setStatus(0, 9), QString());
        QCOMPARE(setStatus(971, 1), QString());
        QCOMPARE(setStatus(971, 2), QString());
        QCOMPARE(floorBid(700, 2), 1);
        QVERIFY(m_db->exec(QStringLiteral("SELECT pkg_pl_bidding.write_event(961, 951, 'MSG', jsonb_build_object('text', repeat('y', 8000)))")));
        QCOMPARE(setStatus(0, 0), QString());
        const qint64 last = dbLastSeq();

        const QList<CodedParams> lists =
            bidFrames(*watcher, [&](const CodedParams &list) { return list.number == Msg::BidUpdate && list.params.asInteger("EventSeq") >= last; });
        QList<qint64> seqs;
        QList<qint64> expected;
        QString large;
        for (const CodedParams &list : lists) {
            if (list.number != Msg::BidUpdate)
                continue;
            QCOMPARE(list.params.asInteger("auction_id"), 961);
            seqs.append(list.params.asInteger("EventSeq"));
            if (list.params.asString("MsgName") == QLatin1String("MSG"))
                large = list.params.asString("text");
        }
        for (qint64 seq = first; seq <= last; ++seq)
            expected.append(seq);
        QCOMPARE(seqs, expected);
        QCOMPARE(large, QString(8000, QLatin1Char('y')));

        // Every event went to the sessions before the watcher had the last one: what the hostile
        // session has by the answer to a request after that is all it would ever get.
        QVERIFY(hostile->request(Msg::ServerTime).error.isEmpty());
        const auto noEvents = [](TestClient &client) {
            while (const std::optional<Frame> frame = client.waitForOneWay(0)) {
                if (frame->kind == FrameKind::CodedParamList && CodedParams::decode(frame->body).number == Msg::BidUpdate)
                    return false;
            }
            return true;
        };
        QVERIFY(noEvents(*hostile));

        // A 2221 without items follows nothing: the next event reaches another follower only.
        std::unique_ptr<TestClient> witness = loggedInClient(*m_app, QStringLiteral("P91\\clerk"), kPassword);
        QCOMPARE(registerFor(*witness, 961), 1);
        watcher->send(FrameKind::CodedParamList, CodedParams{Msg::BidRegister, {}}.encode(), 0);
        QVERIFY(watcher->request(Msg::ServerTime).error.isEmpty());
        QCOMPARE(setStatus(0, 9), QString());
        const qint64 after = dbLastSeq();
        const QList<CodedParams> seen =
            bidFrames(*witness, [&](const CodedParams &list) { return list.number == Msg::BidUpdate && list.params.asInteger("EventSeq") >= after; });
        QVERIFY(!seen.isEmpty() && seen.constLast().params.asInteger("EventSeq") == after);
        QVERIFY(watcher->request(Msg::ServerTime).error.isEmpty());
        QVERIFY(noEvents(*watcher));
        QCOMPARE(setStatus(0, 0), QString());
    }

    // A client that stops reading is dropped once what it left unsent passes the limit; the
    // other follower gets every event all the same, in order.
    void aClientThatStopsReadingIsDroppedAlone()
    {
        QVERIFY(m_clerk);
        std::unique_ptr<Follower> stuck = follow(QStringLiteral("ann"), kBidderPassword, 961);
        std::unique_ptr<Follower> reader = follow(QStringLiteral("bob"), kBidderPassword, 961);
        QVERIFY(stuck && reader);
        // The stuck client's thread waits, so nothing reads its socket.
        QThread stall;
        QObject anchor;
        anchor.moveToThread(&stall);
        stuck->client.moveToThread(&stall);
        stall.start();
        QSemaphore resume;
        QMetaObject::invokeMethod(&anchor, [&resume] { resume.acquire(); });
        const auto cleanup = qScopeGuard([&] {
            resume.release();
            QMetaObject::invokeMethod(&anchor, [&stuck] { stuck.reset(); }, Qt::BlockingQueuedConnection);
            stall.quit();
            stall.wait();
        });
        QCOMPARE(setStatus(0, 9), QString());
        const qint64 first = dbLastSeq() + 1;
        const auto dropped = [&] { return m_bid->log().contains(QStringLiteral("too slow to take its events")); };
        // Each round writes 1.6 MB of events and waits until the reader has them all; the system's
        // buffers of the stuck connection take tens of megabytes before the server's queue grows.
        for (int round = 0; round < 100 && !dropped(); ++round) {
            QVERIFY(m_db->exec(QStringLiteral("SELECT pkg_pl_bidding.write_event(961, 951, 'MSG', jsonb_build_object('text', repeat('z', 8000))) "
                                              "FROM generate_series(1, 200)")));
            const qint64 last = dbLastSeq();
            QVERIFY(WaitUntil([&] { return reader->lastSeq() >= last; }, kHangMs));
        }
        QVERIFY(dropped());
        QList<qint64> expected;
        for (qint64 seq = first; seq <= dbLastSeq(); ++seq)
            expected.append(seq);
        const QList<qint64> seqs = reader->changeSeqs();
        QCOMPARE(seqs.mid(seqs.indexOf(first)), expected);
        QCOMPARE(setStatus(0, 0), QString());
    }

    // More followers than an I/O thread writes at a time, and events arriving in bursts while it
    // is still writing the ones before: each follower gets every event once, in order.
    void manyFollowersGetEveryEventOnceInOrder()
    {
        QVERIFY(m_clerk);
        const QString consoleTicket = ticket(*m_clerk);
        // They come all at once, as the crowd of a sale does.
        std::vector<std::unique_ptr<Follower>> followers;
        for (int i = 0; i < 300; ++i) {
            followers.push_back(std::make_unique<Follower>(m_certificate));
            followers.back()->client.connectToServer(QStringLiteral("127.0.0.1"), m_bid->port());
        }
        const auto all = [&](const std::function<bool(const Follower &)> &done) {
            return WaitUntil([&] { return std::all_of(followers.cbegin(), followers.cend(), [&](const auto &f) { return done(*f); }); },
                                   kHangMs);
        };
        QVERIFY(all([](const Follower &f) { return f.connected; }));
        for (const std::unique_ptr<Follower> &follower : followers)
            follower->client.login(QStringLiteral("P91\\clerk"), consoleTicket);
        QVERIFY(all([](const Follower &f) { return f.accepted; }));
        for (const std::unique_ptr<Follower> &follower : followers)
            follower->client.registerFor(961);
        QVERIFY(all([](const Follower &f) { return !f.registrations.isEmpty() && !f.events.isEmpty(); }));
        QCOMPARE(setStatus(0, 9), QString());
        const qint64 first = dbLastSeq();
        for (int burst = 0; burst < 20; ++burst)
            QVERIFY(m_db->exec(QStringLiteral("SELECT pkg_pl_bidding.write_event(961, 951, 'MSG', jsonb_build_object('text', 'burst %1 ' || n)) "
                                              "FROM generate_series(1, 25) n")
                                   .arg(burst)));
        const qint64 last = dbLastSeq();
        QCOMPARE(last - first, 20 * 25);
        QList<qint64> expected;
        for (qint64 seq = first; seq <= last; ++seq)
            expected.append(seq);
        for (const std::unique_ptr<Follower> &follower : followers) {
            QVERIFY(WaitUntil([&] { return follower->lastSeq() >= last; }, kHangMs));
            const QList<qint64> seqs = follower->changeSeqs();
            QCOMPARE(seqs.mid(seqs.indexOf(first)), expected);
        }
        QCOMPARE(setStatus(0, 0), QString());
    }

    void userCountOnJoinAndLeave()
    {
        QVERIFY(m_clerk);
        std::unique_ptr<Follower> console = follow(QStringLiteral("P91\\clerk"), ticket(*m_clerk), 961);
        QVERIFY(console);
        QCOMPARE(console->events.constLast().asInteger("UserCount"), 0);
        std::unique_ptr<Follower> ann = follow(QStringLiteral("ann"), kBidderPassword, 961);
        QVERIFY(ann);
        QVERIFY(WaitUntil([&] { return console->events.constLast().asInteger("UserCount") == 1; }, kHangMs));
        std::unique_ptr<Follower> bob = follow(QStringLiteral("bob"), kBidderPassword, 961);
        QVERIFY(bob);
        QVERIFY(WaitUntil([&] { return console->events.constLast().asInteger("UserCount") == 2; }, kHangMs));
        bob->client.close();
        QVERIFY(WaitUntil([&] { return console->events.constLast().asInteger("UserCount") == 1; }, kHangMs));
        ann->client.unregister();
        QVERIFY(WaitUntil([&] { return console->events.constLast().asInteger("UserCount") == 0; }, kHangMs));
    }

    // Bidders that follow the whole auction are there first; a console then follows its own
    // lane, as the clerk's console does: it is told their number with its first event, not 0.
    void userCountOfAConsoleThatComesAfterTheBidders()
    {
        QVERIFY(m_clerk);
        std::unique_ptr<Follower> ann = follow(QStringLiteral("ann"), kBidderPassword, 961);
        std::unique_ptr<Follower> bob = follow(QStringLiteral("bob"), kBidderPassword, 961);
        QVERIFY(ann && bob);
        std::unique_ptr<Follower> console = logIn(QStringLiteral("P91\\clerk"), ticket(*m_clerk));
        QVERIFY(console && console->accepted);
        console->client.registerFor(961, {951});
        QVERIFY(WaitUntil([&] { return !console->events.isEmpty(); }, kHangMs));
        QCOMPARE(console->events.constFirst().asInteger("UserCount"), 2);
    }

    // Each row: what a client sends; the server closes that connection and only that one.
    void hostileFramesCloseOnlyTheirConnection_data()
    {
        QTest::addColumn<bool>("logInFirst");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << false << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QTest::newRow("list before the login")
            << false << Frame{FrameKind::CodedParamList, 0, CodedParams{Msg::BidRegister, {}}.encode()}.encode();
        QTest::newRow("bid before the login")
            << false << Frame{FrameKind::Request, 1, CodedParams{Msg::PlaceBid, {}}.encode()}.encode();
        QByteArray oversized = Frame{FrameKind::CodedParamList, 0, QByteArray(64 * 1024, 'x')}.encode();
        QTest::newRow("oversized frame") << true << oversized;
        QTest::newRow("malformed list") << true << Frame{FrameKind::CodedParamList, 0, QByteArray("\xff\xff\xff\xff", 4)}.encode();
        QTest::newRow("unknown frame kind") << true << QByteArray("\x05\x00\x00\x00\x63\x00\x00\x00\x00", 9);
        QTest::newRow("a second login") << true << Frame{FrameKind::Login, 9, LoginRequest{}.encode()}.encode();
    }
    void hostileFramesCloseOnlyTheirConnection()
    {
        QVERIFY(m_clerk);
        QFETCH(bool, logInFirst);
        QFETCH(QByteArray, bytes);
        std::unique_ptr<Follower> bystander = follow(QStringLiteral("ann"), kBidderPassword, 961);
        QVERIFY(bystander);
        std::unique_ptr<Follower> hostile = logInFirst ? logIn(QStringLiteral("bob"), kBidderPassword) : connectClient();
        QVERIFY(hostile);
        QCOMPARE(hostile->accepted, logInFirst);
        hostile->client.sendRaw(bytes);
        QVERIFY(WaitUntil([&] { return hostile->disconnected; }, kHangMs));
        bystander->client.heartbeat();
        QVERIFY(WaitUntil([&] { return bystander->heartbeats == 1; }, kHangMs));
        QVERIFY(!bystander->disconnected);
    }

    // A bidder who floods the server with bids is held to its rate; its connection stays.
    void bidRateIsCapped()
    {
        QVERIFY(m_clerk);
        std::unique_ptr<Follower> ann = follow(QStringLiteral("ann"), kBidderPassword, 961);
        QVERIFY(ann);
        QList<quint32> ids;
        for (int i = 0; i < 30; ++i)
            ids.append(ann->client.placeBid(971, 1, 1));
        QVERIFY(WaitUntil([&] { return ann->answers.size() == ids.size(); }, kHangMs));
        int capped = 0;
        for (const quint32 id : std::as_const(ids))
            capped += ann->answers.value(id).asString("Message") == QLatin1String("Too many bids");
        QVERIFY2(capped >= 10, qPrintable(QString::number(capped)));
        QVERIFY(!ann->disconnected);
    }

    // In a race for one amount, the bids below the vehicle's next amount are answered by the
    // server as the database would answer them, without reaching it; the high bidder raising
    // his own maximum, and a bid right after leaving the auction, are still ruled in full.
    void bidsBelowTheNextAmountAreRefusedAtOnce()
    {
        QVERIFY(m_clerk);
        // A vehicle nobody has bid on yet: the next amounts are the opening ones.
        QCOMPARE(putOnTheBlock(972), QString());
        std::unique_ptr<Follower> ann = follow(QStringLiteral("ann"), kBidderPassword, 961);
        std::unique_ptr<Follower> bob = follow(QStringLiteral("BOB"), kBidderPassword, 961);
        QVERIFY(ann && bob);
        const auto bid1 = [&] {
            return m_db->value(QStringLiteral("SELECT (pkg_pl_bidding.bid_state(961, 972)->>'bid1')::bigint")).toLongLong();
        };
        const auto bid = [](Follower &bidder, qint64 amount, qint64 maximum = 0) {
            const quint32 id = bidder.client.placeBid(972, amount, maximum);
            if (!WaitUntil([&] { return bidder.answers.contains(id); }, kHangMs))
                return ParamList();
            return bidder.answers.value(id);
        };
        const qint64 history = m_db->value(QStringLiteral("SELECT count(*) FROM pl_bid_history")).toLongLong();
        const qint64 raced = bid1();
        QCOMPARE(bid(*ann, raced).asInteger("Result", -1), 1);
        const qint64 next = bid1();
        QVERIFY(next > raced);
        QVERIFY(WaitUntil(
            [&] { return !bob->namedEvents().isEmpty() && bob->namedEvents().constLast().asInteger("bid1") == next; }, kHangMs));

        const ParamList late = bid(*bob, raced);
        QCOMPARE(late.asInteger("Result", -1), 0);
        QCOMPARE(late.asString("Message"), QStringLiteral("The bid must be at least %1").arg(next));
        // The high bidder may raise his maximum with an amount below the next one.
        QCOMPARE(bid(*ann, raced, next + 5000).asInteger("Result", -1), 1);
        bob->client.unregister();
        QCOMPARE(bid(*bob, next + 10000).asString("Message"), QStringLiteral("Register for an auction first"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(bidder_id || ':' || trunc(bid_amt), ',' ORDER BY id) FROM pl_bid_history "
                                            "WHERE inventory_id = 972"))
                     .toString(),
                 QStringLiteral("9111:%1,9111:%1").arg(raced));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_bid_history")).toLongLong(), history + 2);
        QCOMPARE(setStatus(972, 8), QString());
        QCOMPARE(setStatus(0, 0), QString());
    }

    // A bidder whose answer was lost sends the keyed bid again after others have bid higher:
    // the key is looked up before the amount is judged, so the bid is answered as taken (with
    // its event), once, however often it comes. A new key below the next amount is refused, and
    // answered so again when it comes again. A console's floor bid sent again under its key after
    // a lost answer is taken once as well.
    void aBidSentAgainUnderItsKeyIsAnsweredAsTakenOnce()
    {
        QVERIFY(m_clerk);
        QCOMPARE(putOnTheBlock(972), QString());
        const auto close = offTheBlockAtTheEnd(972);
        std::unique_ptr<Follower> ann = follow(QStringLiteral("ann"), kBidderPassword, 961);
        std::unique_ptr<Follower> bob = follow(QStringLiteral("BOB"), kBidderPassword, 961);
        QVERIFY(ann && bob);
        const auto bid1 = [&] {
            return m_db->value(QStringLiteral("SELECT (pkg_pl_bidding.bid_state(961, 972)->>'bid1')::bigint")).toLongLong();
        };
        const auto bid = [](Follower &bidder, qint64 amount, const QString &key) {
            const quint32 id = bidder.client.placeBid(972, amount, 0, key);
            if (!WaitUntil([&] { return bidder.answers.contains(id); }, kHangMs))
                return ParamList();
            return bidder.answers.value(id);
        };
        const auto historyOf = [&](int bidder) {
            return m_db->value(QStringLiteral("SELECT count(*) FROM pl_bid_history WHERE inventory_id = 972 AND bidder_id = %1").arg(bidder))
                .toLongLong();
        };
        const auto holder = [&] {
            return m_db->value(QStringLiteral("SELECT (pkg_pl_bidding.bid_state(961, 972)->>'bidderid')::int")).toInt();
        };
        const qint64 bobBids = historyOf(9112);
        const QString key = QStringLiteral("resent-%1").arg(QDateTime::currentMSecsSinceEpoch());
        const qint64 first = bid1();
        const ParamList taken = bid(*bob, first, key);
        QCOMPARE(taken.asInteger("Result", -1), 1);
        QVERIFY(taken.asInteger("EventSeq", 0) > 0);
        // Ann bids higher (her own maximum may have done so already).
        for (int tries = 0; tries < 3 && holder() != 9111; ++tries)
            QCOMPARE(bid(*ann, bid1(), QString()).asInteger("Result", -1), 1);
        QCOMPARE(holder(), 9111);
        const qint64 higher = bid1();
        QVERIFY(higher > first);
        // Every server thread knows the higher amount: a plain bid of the first amount is refused.
        QVERIFY(WaitUntil(
            [&] { return !bob->namedEvents().isEmpty() && bob->namedEvents().constLast().asInteger("bid1") == higher; }, kHangMs));
        QCOMPARE(bid(*bob, first, QString()).asString("Message"), QStringLiteral("The bid must be at least %1").arg(higher));
        // Sent again under its key, it was taken, and is answered so, once.
        for (int again = 0; again < 2; ++again) {
            const ParamList resent = bid(*bob, first, key);
            QCOMPARE(resent.asInteger("Result", -1), 1);
            QCOMPARE(resent.asInteger("amt", -1), first);
            QCOMPARE(resent.asInteger("EventSeq", -1), taken.asInteger("EventSeq", 0));
        }
        QCOMPARE(historyOf(9112), bobBids + 1);

        const QString low = key + QStringLiteral("-low");
        for (int again = 0; again < 2; ++again) {
            const ParamList refused = bid(*bob, first, low);
            QCOMPARE(refused.asInteger("Result", -1), 0);
            QCOMPARE(refused.asString("Message"), QStringLiteral("The bid must be at least %1").arg(higher));
        }

        // The console's floor bid: the first answer is lost, the same bid comes again.
        const qint64 floorBids = historyOf(1);
        const QString floorKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QCOMPARE(bidclerk::floorBid(*m_clerk, 961, 972, double(higher), 4, floorKey), 1);
        QCOMPARE(bidclerk::floorBid(*m_clerk, 961, 972, double(higher), 4, floorKey), 1);
        QCOMPARE(historyOf(1), floorBids + 1);
    }

    // A clerk's session holds the sale line's row in an open transaction: a bid on it waits for
    // the server's lock time-out, not for the clerk, and is answered as not taken while the row
    // is still held; once it is free, bids are taken again.
    void aSaleLineASessionHoldsStopsNoBidLine()
    {
        QVERIFY(m_clerk);
        QCOMPARE(putOnTheBlock(972), QString());
        const auto close = offTheBlockAtTheEnd(972);
        std::unique_ptr<Follower> ann = follow(QStringLiteral("ann"), kBidderPassword, 961);
        QVERIFY(ann);
        const std::unique_ptr<TestClient> holder = loggedInClient(*m_app, QStringLiteral("P91\\clerk"), kPassword);
        QVERIFY(holder->transaction(FrameKind::TxBegin).error.isEmpty());
        const TestClient::Query held = holder->query(
            QStringLiteral("SELECT sale_line_id FROM pl_auction_sale_line WHERE auction_id = 961 AND sale_line_id = 951 FOR UPDATE"));
        QVERIFY2(held.error.isEmpty() && held.rows.size() == 1, qPrintable(held.error));
        const qint64 next = m_db->value(QStringLiteral("SELECT (pkg_pl_bidding.bid_state(961, 972)->>'bid1')::bigint")).toLongLong();
        const quint32 id = ann->client.placeBid(972, next);
        QVERIFY(WaitUntil([&] { return ann->answers.contains(id); }, kHangMs));
        QCOMPARE(ann->answers.value(id).asInteger("Result", -1), 0);
        QVERIFY2(ann->answers.value(id).asString("Message").contains(QLatin1String("busy")),
                 qPrintable(ann->answers.value(id).asString("Message")));
        QVERIFY(holder->isConnected());
        QVERIFY(holder->transaction(FrameKind::TxRollback).error.isEmpty());
        const quint32 again = ann->client.placeBid(972, next);
        QVERIFY(WaitUntil([&] { return ann->answers.contains(again); }, kHangMs));
        QCOMPARE(ann->answers.value(again).asInteger("Result", -1), 1);
    }

    // Bids go to the database off the server's thread, on several connections: one client's
    // bids sent back to back are still ruled in the order sent (a later, higher one ruled first
    // would have the earlier ones refused), while another bidder's go alongside.
    void aClientsBidsAreRuledInTheOrderSent()
    {
        QVERIFY(m_clerk);
        QCOMPARE(putOnTheBlock(972), QString());
        std::unique_ptr<Follower> ann = follow(QStringLiteral("ann"), kBidderPassword, 961);
        std::unique_ptr<Follower> bob = follow(QStringLiteral("BOB"), kBidderPassword, 961);
        QVERIFY(ann && bob);
        const qint64 start = m_db->value(QStringLiteral("SELECT (pkg_pl_bidding.bid_state(961, 972)->>'bid1')::bigint")).toLongLong();
        const qint64 lastId = m_db->value(QStringLiteral("SELECT coalesce(max(id), 0) FROM pl_bid_history")).toLongLong();
        QList<quint32> annIds;
        // Bob's bids never reach Ann's: at most his first is taken, below all of hers.
        for (int i = 0; i < 5; ++i) {
            annIds.append(ann->client.placeBid(972, start + 10'000 * (i + 1)));
            bob->client.placeBid(972, start);
        }
        QVERIFY(WaitUntil([&] { return ann->answers.size() >= annIds.size() && bob->answers.size() >= 5; }, kHangMs));
        QStringList expected;
        for (int i = 0; i < annIds.size(); ++i) {
            QCOMPARE(ann->answers.value(annIds.at(i)).asInteger("Result", -1), 1);
            expected.append(QString::number(start + 10'000 * (i + 1)));
        }
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(trunc(bid_amt)::text, ',' ORDER BY id) FROM pl_bid_history "
                                            "WHERE inventory_id = 972 AND bidder_id = 9111 AND id > %1")
                                 .arg(lastId))
                     .toString(),
                 expected.join(QLatin1Char(',')));
        QCOMPARE(setStatus(972, 8), QString());
        QCOMPARE(setStatus(0, 0), QString());
    }

    // The bid server killed in the middle of a sale, and its database connections cut: no bid
    // taken is lost, events made meanwhile reach the clients, and clients that come back get the
    // current state and number.
    void survivesACrashAndALostDatabase()
    {
        QVERIFY(m_clerk);
        QCOMPARE(setStatus(0, 9), QString());
        QCOMPARE(setStatus(971, 1), QString());
        QCOMPARE(setStatus(971, 2), QString());
        std::unique_ptr<Follower> ann = follow(QStringLiteral("ann"), kBidderPassword, 961);
        QVERIFY(ann);
        const qint64 before = m_db->value(QStringLiteral("SELECT count(*) FROM pl_bid_history")).toLongLong();
        qint64 taken = 0;
        for (const qint64 amount : {2000, 2100, 2200})
            taken += internetBid(*ann, amount) == 1;
        QCOMPARE(taken, 3);

        m_bid->kill();
        QVERIFY(WaitUntil([&] { return ann->disconnected; }, kHangMs));
        // The sale goes on through the application server while the bid server is away.
        QCOMPARE(floorBid(2300, 2), 1);
        QVERIFY(m_bid->start());
        const qint64 last = dbLastSeq();
        std::unique_ptr<Follower> back = follow(QStringLiteral("ann"), kBidderPassword, 961);
        QVERIFY(back);
        const ParamList &snapshot = back->events.constFirst();
        QCOMPARE(snapshot.asString("MsgName"), QStringLiteral("SNAPSHOT"));
        QCOMPARE(snapshot.asInteger("EventSeq"), last);
        QCOMPARE(snapshot.asInteger("amt"), 2300);
        QCOMPARE(snapshot.asInteger("bidderid"), 1);

        // Every connection of the bid server to the database ends, as at a restart of the database:
        // the listener's and those of its database work (how many of these are open by now
        // depends on what they were asked to do).
        QVERIFY(m_db->value(QStringLiteral("SELECT count(*) FILTER (WHERE pg_terminate_backend(pid)) FROM pg_catalog.pg_stat_activity "
                                           "WHERE datname = current_database() AND application_name LIKE 'zelto-bidserver%'"))
                    .toInt()
                >= 2);
        QCOMPARE(floorBid(2400, 2), 1);
        QVERIFY(WaitUntil([&] { return back->lastSeq() == last + 1; }, kHangMs));
        QCOMPARE(back->namedEvents().constLast().asInteger("amt"), 2400);
        // A bid answered as taken is in the history; one that met the broken connection was
        // refused, and the next goes through again.
        qint64 answeredTaken = 0;
        for (const qint64 amount : {2500, 2600, 2700}) {
            const qint64 result = internetBid(*back, amount);
            QVERIFY(result == 0 || result == 1);
            answeredTaken += result;
        }
        QVERIFY(answeredTaken >= 2);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_bid_history WHERE bidder_id = 9111 AND inventory_id = 971 AND bid_amt >= 2500"))
                     .toLongLong(),
                 answeredTaken);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_bid_history")).toLongLong(), before + 5 + answeredTaken);
        QCOMPARE(setStatus(971, 8), QString());
        QCOMPARE(setStatus(0, 0), QString());
    }

    void refusedLoginsAndRegistrations()
    {
        QVERIFY(m_clerk);
        const QString consoleTicket = ticket(*m_clerk);
        // Wrong or foreign tickets, wrong passwords, unknown bidders: refused and closed.
        for (const auto &[name, password] : {std::pair{QStringLiteral("P91\\clerk"), QStringLiteral("0123456789abcdef")},
                                            std::pair{QStringLiteral("P91\\somebody"), consoleTicket},
                                            std::pair{QStringLiteral("P92\\clerk"), consoleTicket},
                                            std::pair{QStringLiteral("ann"), QStringLiteral("wrong")},
                                            std::pair{QStringLiteral("nobody"), kBidderPassword}}) {
            std::unique_ptr<Follower> client = logIn(name, password);
            QVERIFY(client);
            QCOMPARE(client->verdicts, 1);
            QVERIFY2(!client->accepted, qPrintable(name));
            QVERIFY(WaitUntil([&] { return client->disconnected; }, kHangMs));
        }
        // A ticket given out before a login filter refused its user from this address opens no
        // console here; once the filter lets the address in, it does.
        {
            const std::unique_ptr<TestClient> session = loggedInClient(*m_app, QStringLiteral("P91\\filtered"), kPassword);
            const QString filteredTicket = ticket(*session);
            QCOMPARE(filteredTicket.size(), 48);
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_filters (id, appname, domainname, username) VALUES (911, '*', 'P91', 'filtered'); "
                                              "INSERT INTO app_filters_ip (app_filters_id, type, value) VALUES (911, 'IP', '10.9.9.9')")));
            const auto lift = qScopeGuard([this] {
                m_db->exec(QStringLiteral("DELETE FROM app_filters_ip WHERE app_filters_id = 911; DELETE FROM app_filters WHERE id = 911"));
            });
            for (const bool letIn : {false, true}) {
                if (letIn)
                    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_filters_ip (app_filters_id, type, value) VALUES (911, 'IP', '127.0.0.1')")));
                std::unique_ptr<Follower> console = logIn(QStringLiteral("P91\\filtered"), filteredTicket);
                QVERIFY(console);
                QCOMPARE(console->verdicts, 1);
                QCOMPARE(console->accepted, letIn);
            }
        }
        // A bidder of another pool's domain and a console of another pool log in, but may not
        // follow this pool's auction.
        const std::unique_ptr<TestClient> otherSession = loggedInClient(*m_app, QStringLiteral("P92\\other"), kPassword);
        QVERIFY(otherSession->isConnected());
        for (const auto &[name, password] : {std::pair{QStringLiteral("olga"), kBidderPassword},
                                            std::pair{QStringLiteral("P92\\other"), ticket(*otherSession)}}) {
            std::unique_ptr<Follower> client = logIn(name, password);
            QVERIFY(client && client->accepted);
            client->client.registerFor(961);
            QVERIFY(WaitUntil([&] { return !client->registrations.isEmpty(); }, kHangMs));
            QCOMPARE(client->registrations.constFirst().asInteger("Registered"), 0);
            QVERIFY(client->events.isEmpty());
            // Not following anything, it cannot bid either.
            const quint32 id = client->client.placeBid(971, 5000, 5000);
            QVERIFY(WaitUntil([&] { return client->answers.contains(id); }, kHangMs));
            QCOMPARE(client->answers.value(id).asInteger("Result"), 0);
        }
    }

    // A console's user is disabled while it follows the sale: its connection ends within
    // seconds and its ticket opens nothing more; the other consoles go on.
    void aDisabledUsersConsoleEnds()
    {
        QVERIFY(m_clerk);
        const std::unique_ptr<TestClient> session = loggedInClient(*m_app, QStringLiteral("P91\\leaving"), kPassword);
        QVERIFY(session->isConnected());
        const QString leavingTicket = ticket(*session);
        std::unique_ptr<Follower> console = follow(QStringLiteral("P91\\leaving"), leavingTicket, 961);
        std::unique_ptr<Follower> colleague = follow(QStringLiteral("P91\\clerk"), ticket(*m_clerk), 961);
        QVERIFY(console && colleague);
        const auto enable = qScopeGuard([this] { m_db->exec(QStringLiteral("UPDATE app_users SET enabled = 1 WHERE username = 'leaving'")); });
        QVERIFY(m_db->exec(QStringLiteral("UPDATE app_users SET enabled = 0 WHERE username = 'leaving'")));
        QVERIFY2(WaitUntil([&] { return console->disconnected; }, kHangMs), qPrintable(m_bid->log().right(2000)));
        QVERIFY(m_bid->log().contains(QLatin1String("its user may no longer work here")));
        QVERIFY(!colleague->disconnected);
        const std::unique_ptr<Follower> again = logIn(QStringLiteral("P91\\leaving"), leavingTicket);
        QVERIFY(again && !again->accepted);
    }

    // A bidder's password login brings a ticket, with which he comes back without the password
    // check (on any bid server): only his own login, only while he is an approved bidder, and
    // only for twelve hours.
    void bidderTicketsReplaceThePasswordOnReturn()
    {
        QVERIFY(m_clerk);
        const std::unique_ptr<Follower> first = logIn(QStringLiteral("ann"), kBidderPassword);
        QVERIFY(first && first->accepted);
        const QString ticket = first->details.asString("Ticket");
        QCOMPARE(ticket.size(), 48);
        const auto back = [&](const QString &name, const QString &withTicket) {
            const std::unique_ptr<Follower> client = logIn(name, QStringLiteral("not the password"), withTicket);
            return client && client->accepted ? client->details.asInteger("BidderId") : qint64(0);
        };
        QCOMPARE(back(QStringLiteral("ANN"), ticket), 9111);
        QCOMPARE(back(QStringLiteral("bob"), ticket), 0);
        QCOMPARE(back(QStringLiteral("ann"), QString(48, QLatin1Char('0'))), 0);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE vb_billing_item SET approval_status = 3 WHERE pl_orgbox_id = 9111")));
        QCOMPARE(back(QStringLiteral("ann"), ticket), 0);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE vb_billing_item SET approval_status = 2 WHERE pl_orgbox_id = 9111")));
        QCOMPARE(back(QStringLiteral("ann"), ticket), 9111);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE bc_bidder_ticket SET expires = now() - interval '1 second'")));
        QCOMPARE(back(QStringLiteral("ann"), ticket), 0);
        // The tickets are kept as their hashes alone.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM bc_bidder_ticket WHERE encode(ticket_hash, 'hex') = '%1' "
                                            "OR ticket_hash = convert_to('%1', 'UTF8')")
                                 .arg(ticket))
                     .toInt(),
                 0);
    }

    // A login name the database would read only up to a NUL, or with blanks around it, is
    // counted by the throttle as the name itself, and one with a control character is refused
    // whatever its password.
    void loginNamesAreReadAsTheDatabaseReadsThem()
    {
        QVERIFY(m_clerk);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_login_secret SET password_hash = '%1'")
                               .arg(AppServerProcess::hashPassword(kBidderPassword))));
        const QStringList names = {QString(QStringLiteral("ann") + QChar(0)), QString(QStringLiteral("ann") + QChar(0) + QStringLiteral("x")),
                                   QStringLiteral("an\tn")};
        for (const QString &name : names) {
            std::unique_ptr<Follower> client = logIn(name, kBidderPassword);
            QVERIFY(client);
            QVERIFY2(!client->accepted, qPrintable(name.toUtf8().toHex()));
        }
        std::unique_ptr<Follower> plain = logIn(QStringLiteral(" ann "), kBidderPassword);
        QVERIFY(plain && plain->accepted);
    }

    // Idle connections of two addresses: each address holds at most its share of those waiting
    // to log in, and when all of them together are too many, a bidder of another address still
    // logs in while the oldest of a heaviest address gives way.
    void fewAddressesCannotKeepBiddersOut()
    {
        BidServerProcess bid(*m_db, m_app->certificatePath(), m_app->varPath() + QStringLiteral("/tls/server.key"));
        bid.setSetting(QStringLiteral("BidServer/MaxPendingLogins"), 4);
        bid.setSetting(QStringLiteral("BidServer/MaxPendingPerAddress"), 2);
        // The idle connections stay until the test is done with them.
        bid.setSetting(QStringLiteral("BidServer/LoginFrameTimeout"), 3600);
        bid.setSetting(QStringLiteral("BidServer/LoginTimeout"), 3600);
        QVERIFY(bid.start());
        const auto idleFrom = [&](const char *address) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(QHostAddress(QLatin1String(address)));
            socket->connectToHost(QStringLiteral("127.0.0.1"), bid.port());
            socket->waitForConnected(kHangMs);
            return socket;
        };
        const auto closed = [](QTcpSocket &socket, int ms) {
            return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(ms);
        };
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (const char *from : {"127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3"})
            idle.push_back(idleFrom(from));
        for (const auto &socket : idle)
            QVERIFY(!closed(*socket, 200));
        const auto third = idleFrom("127.0.0.2");
        QVERIFY(closed(*third, kHangMs));

        auto follower = std::make_unique<Follower>(m_certificate);
        follower->client.connectToServer(QStringLiteral("127.0.0.1"), bid.port());
        QVERIFY(WaitUntil([&] { return follower->connected || follower->disconnected; }, kHangMs));
        QVERIFY(follower->connected);
        follower->client.login(QStringLiteral("ann"), kBidderPassword);
        QVERIFY(WaitUntil([&] { return follower->verdicts > 0 || follower->disconnected; }, kHangMs));
        QVERIFY(follower->accepted);
        QVERIFY(WaitUntil([&] {
            return std::count_if(idle.cbegin(), idle.cend(),
                                 [](const auto &socket) { return socket->state() == QAbstractSocket::UnconnectedState; })
                   == 1;
        }, kHangMs));
    }

    // Bidders log in with their web login: with the bcrypt hash the database makes for web
    // logins too. A registration not approved, or a login two approved bidders share, is refused.
    void webLogins()
    {
        QVERIFY(m_clerk);
        const auto accepted = [&](const QString &name, const QString &password) {
            const std::unique_ptr<Follower> client = logIn(name, password);
            return client && client->accepted;
        };
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_login_secret SET password_hash = public.crypt('%1', public.gen_salt('bf', 4)) "
                                          "WHERE login_info_id = 9112")
                               .arg(kBidderPassword)));
        QVERIFY(accepted(QStringLiteral("bob"), kBidderPassword));
        QVERIFY(!accepted(QStringLiteral("bob"), kBidderPassword + QLatin1Char('x')));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE vb_billing_item SET approval_status = 3 WHERE pl_orgbox_id = 9112")));
        QVERIFY(!accepted(QStringLiteral("bob"), kBidderPassword));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE vb_billing_item SET approval_status = 2 WHERE pl_orgbox_id = 9112")));

        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name, login_info_id) VALUES (9113, 9101, 6, 'Ann two', 9111); "
                                          "INSERT INTO vb_billing_item (pl_orgbox_id, enabled, approval_status) VALUES (9113, 1, 2)")));
        QVERIFY(!accepted(QStringLiteral("ann"), kBidderPassword));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE vb_billing_item SET approval_status = 1 WHERE pl_orgbox_id = 9113")));
        QVERIFY(accepted(QStringLiteral("ann"), kBidderPassword));
    }

    // A clerk of another domain makes an approved web login of the same name: each domain's
    // bidder still logs in with his own password or ticket, and a password both logins have
    // opens neither.
    void aNameOfAnotherDomainKeepsNoBidderOut()
    {
        QVERIFY(m_clerk);
        const QString otherPassword = QStringLiteral("Other-domain-pw");
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_login_secret SET password_hash = '%1' WHERE login_info_id = 9112")
                               .arg(AppServerProcess::hashPassword(kBidderPassword))));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (9212, 9201, 6, 'Other Bob'); "
                                          "INSERT INTO pl_login_info (id, domain_id, login_name, must_change_password) VALUES (9212, 902, 'BOB', 0); "
                                          "INSERT INTO pl_login_secret (login_info_id, password_hash) VALUES (9212, '%1'); "
                                          "UPDATE pl_orgbox SET login_info_id = 9212 WHERE id = 9212; "
                                          "INSERT INTO vb_billing_item (pl_orgbox_id, enabled, approval_status) VALUES (9212, 1, 2)")
                               .arg(AppServerProcess::hashPassword(otherPassword))));
        const auto remove = qScopeGuard([this] {
            m_db->exec(QStringLiteral("DELETE FROM vb_billing_item WHERE pl_orgbox_id = 9212; DELETE FROM bc_bidder_ticket WHERE bidder_id = 9212; "
                                      "DELETE FROM pl_orgbox WHERE id = 9212; DELETE FROM pl_login_info WHERE id = 9212"));
        });
        const auto bidderOf = [&](const QString &password, const QString &withTicket = {}) {
            const std::unique_ptr<Follower> client = logIn(QStringLiteral("bob"), password, withTicket);
            return std::pair{client && client->accepted ? client->details.asInteger("BidderId") : qint64(0),
                             client ? client->details.asString("Ticket") : QString()};
        };
        const auto [ours, ourTicket] = bidderOf(kBidderPassword);
        QCOMPARE(ours, 9112);
        QCOMPARE(bidderOf(otherPassword).first, 9212);
        QCOMPARE(bidderOf(QStringLiteral("neither")).first, 0);
        QCOMPARE(bidderOf(QStringLiteral("not the password"), ourTicket).first, 9112);
        // The demo pool's bidder follows its auction as before.
        std::unique_ptr<Follower> following = follow(QStringLiteral("bob"), kBidderPassword, 961);
        QVERIFY(following);
        QCOMPARE(following->registrations.constFirst().asInteger("Registered"), 1);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_login_secret SET password_hash = '%1' WHERE login_info_id = 9212")
                               .arg(AppServerProcess::hashPassword(kBidderPassword))));
        QCOMPARE(bidderOf(kBidderPassword).first, 0);
    }
};

} // namespace tst_bidserver

QTEST_MAIN(tst_bidserver::TestBidServer)
#include "tst_bidserver.moc"
