// The console's bid-server connection against a running bid server and application server: it
// logs in with a ticket of the clerk's session, follows the active auction and receives what the
// clerk's bidding calls cause; a refused bid reaches the history; after the bid server died and
// came back, the heartbeat reconnects and follows again; a second console taking the sale line
// over shuts the first one out.
#include "auctions/biddingcalls.h"
#include "auctions/bidserverconnection.h"
#include "biddingservers.h"
#include "loginsession.h"
#include "manualbidclock.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace tst_bidserverconnection_e2e {

class TestBidServerConnectionE2e : public QObject
{
    Q_OBJECT

    BiddingServers m_servers;
    std::unique_ptr<ConnectionDm> m_clerk;
    int m_clerkId = 0;

    struct Console
    {
        ManualClock clock;
        TBidServerConnection connection;
        QList<ParamList> events;
        QStringList errors;
        int ups = 0;
        int downs = 0;

        Console(TdmMain *dm, quint16 port)
            : connection(nullptr, new ManualClock::Timer(clock), new ManualClock::Timer(clock))
        {
            connection.ConfigureFor(dm);
            connection.Address = {QStringLiteral("127.0.0.1"), port};
            QObject::connect(&connection, &TBidServerConnection::bidEvent, [this](const ParamList &e) { events << e; });
            QObject::connect(&connection, &TBidServerConnection::connectError, [this](const QString &t) { errors << t; });
            QObject::connect(&connection, &TBidServerConnection::connectionChanged, [this](bool up) { up ? ++ups : ++downs; });
        }
        // Waits for an event of that kind after the first `from` events; its index or -1.
        int await(const QString &msgName, int from = 0)
        {
            int found = -1;
            const bool seen = QTest::qWaitFor(
                [&] {
                    for (int i = from; i < events.size(); ++i) {
                        if (events.at(i).asString("MsgName") == msgName) {
                            found = i;
                            return true;
                        }
                    }
                    return false;
                },
                kHangMs);
            return seen ? found : -1;
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        m_servers.startDatabase();
        REQUIRE_TESTDB(*m_servers.db);
        m_servers.startServers();
        QVERIFY(m_servers.bid);
        QString error;
        m_clerkId = AppServerProcess::createUser(*m_servers.db, QStringLiteral("P91"), QStringLiteral("clerk"), kPassword,
                                                 QStringLiteral("Clerk"), true, &error);
        QVERIFY2(m_clerkId > 0, qPrintable(error));
        m_clerk = LoginSession(*m_servers.app, QStringLiteral("P91"), QStringLiteral("clerk"), kPassword, m_clerkId, 91, false);
        QVERIFY(m_clerk);
        TSession session = m_clerk->Session;
        session.ActiveAuctionId = 961;
        m_clerk->SetSession(session);
    }

    void cleanupTestCase()
    {
        m_clerk.reset();
        m_servers.stop();
    }

    void followsBidsAndComesBack()
    {
        QVERIFY(m_clerk);
        Console console(m_clerk.get(), m_servers.bid->port());
        QCOMPARE(console.connection.UserName, QStringLiteral("P91\\clerk"));
        console.connection.Connect();
        QVERIFY(QTest::qWaitFor([&] { return console.ups > 0 || !console.errors.isEmpty(); }, kHangMs));
        QCOMPARE(console.errors, QStringList());
        QVERIFY(console.connection.Connected());
        // Following the auction brings its snapshot.
        QVERIFY(console.await(QStringLiteral("SNAPSHOT")) >= 0);

        TBiddingCalls calls(m_clerk->DataConnection());
        calls.AuctionId = 961;
        calls.SaleLineId = 951;
        QStringList history;
        connect(&calls, &TBiddingCalls::historyLine, this, [&](const QString &t) { history << t; });
        QCOMPARE(calls.SetSaleLineStatus(0, 9), QString());
        const int open = console.await(QStringLiteral("SALE_LINE_OPEN"));
        QVERIFY(open >= 0);
        QCOMPARE(console.events.at(open).asInteger("auction_id"), 961);
        QCOMPARE(console.events.at(open).asInteger("sale_line_id"), 951);

        // Not on the block yet: the database's refusal goes to the history.
        QVERIFY(!calls.PlaceBid(971, 100, TBiddingCalls::Opening));
        QCOMPARE(history.size(), 1);
        QVERIFY2(history.at(0).startsWith(QLatin1String("Error Bid Attempt: ")) && history.at(0).size() > 20, qPrintable(history.at(0)));
        QCOMPARE(calls.SetSaleLineStatus(971, 1), QString());
        QCOMPARE(calls.SetSaleLineStatus(971, 2), QString());
        QVERIFY(calls.PlaceBid(971, 100, TBiddingCalls::Opening));
        QVERIFY(calls.PlaceBid(971, 150, TBiddingCalls::Increment));
        int bid = console.await(QStringLiteral("BID"), open);
        QVERIFY(bid >= 0);
        bid = console.await(QStringLiteral("BID"), bid + 1);
        QVERIFY(bid >= 0);
        QCOMPARE(console.events.at(bid).asInteger("amt"), 150);
        QCOMPARE(console.events.at(bid).asInteger("bidderid"), 1);
        QVERIFY(console.events.at(bid).asInteger("bid1") > 150);
        // Below the next amount: refused, with the server's reason.
        QVERIFY(!calls.PlaceBid(971, 160, TBiddingCalls::Increment));
        QCOMPARE(history.size(), 2);

        // The bid server dies: the connection sees it, and the next heartbeat tick reconnects,
        // with a new ticket, once the server is back.
        m_servers.bid->kill();
        QVERIFY(QTest::qWaitFor([&] { return console.downs > 0; }, kHangMs));
        QVERIFY(!console.connection.Connected());
        QVERIFY(m_servers.bid->start());
        const int before = int(console.events.size());
        console.clock.advance(TBidServerConnection::kHeartbeatMs);
        QVERIFY(console.connection.Connecting());
        QVERIFY(QTest::qWaitFor([&] { return console.connection.Connected(); }, kHangMs));
        QVERIFY(console.await(QStringLiteral("SNAPSHOT"), before) >= 0);
        QCOMPARE(calls.SetSaleLineStatus(971, 8), QString());
        const int paused = console.await(QStringLiteral("SALE_LINE_PAUSED"), before);
        QVERIFY(paused >= 0);
        QCOMPARE(console.events.at(paused).asInteger("inventory_id"), 971);

        // The same event over the main connection is not applied again; a new one is.
        const int applied = int(console.events.size());
        m_clerk->ForwardBidUpdate(console.events.at(paused));
        ParamList later;
        later.add(QStringLiteral("MsgName"), QStringLiteral("MSG"));
        later.add(QStringLiteral("EventSeq"), console.events.at(paused).asInteger("EventSeq") + 1000);
        later.add(QStringLiteral("text"), QStringLiteral("over the main connection"));
        m_clerk->ForwardBidUpdate(later);
        QVERIFY(console.await(QStringLiteral("MSG"), applied) >= 0);
        QCOMPARE(console.events.size(), applied + 1);

        // The server answers the heartbeat, a sign of life like any message.
        console.clock.advance(TBidServerConnection::kHeartbeatMs);
        QCOMPARE(console.connection.HeartbeatMisses(), 1);
        QVERIFY(QTest::qWaitFor([&] { return console.connection.HeartbeatMisses() == 0; }, kHangMs));

        // A second console of the clerk takes the sale line over; the first may no longer drive it.
        std::unique_ptr<ConnectionDm> second =
            LoginSession(*m_servers.app, QStringLiteral("P91"), QStringLiteral("clerk"), kPassword, m_clerkId, 91, false);
        QVERIFY(second);
        TBiddingCalls takeover(second->DataConnection());
        takeover.AuctionId = 961;
        takeover.SaleLineId = 951;
        QVERIFY(takeover.SetSaleLineStatus(0, 9).contains(QLatin1String("ALREADY ACTIVATED")));
        QCOMPARE(takeover.OpenSaleLine(true), QString());
        QVERIFY(!calls.SetSaleLineStatus(971, 4).isEmpty());
        QCOMPARE(takeover.SetSaleLineStatus(0, 0), QString());

        console.connection.Disconnect();
        QVERIFY(!console.connection.Connected());
    }

    // A ticket of another pool's session is refused by the bid server; a made-up one too.
    void foreignOrFalseTicketsAreRefused()
    {
        QVERIFY(m_clerk);
        QString error;
        const int otherId = AppServerProcess::createUser(*m_servers.db, QStringLiteral("P92"), QStringLiteral("other"), kPassword,
                                                         QStringLiteral("Clerk"), true, &error);
        QVERIFY2(otherId > 0, qPrintable(error));
        std::unique_ptr<ConnectionDm> other =
            LoginSession(*m_servers.app, QStringLiteral("P92"), QStringLiteral("other"), kPassword, otherId, 92, false);
        QVERIFY(other);
        const QString foreign = TBidServerConnection::IssueTicketOver(*other->DataConnection());
        QCOMPARE(foreign.size(), 48);
        for (const QString &ticket : {foreign, QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef")}) {
            Console console(m_clerk.get(), m_servers.bid->port());
            console.connection.IssueTicket = [ticket] { return ticket; };
            console.connection.Connect();
            QVERIFY(QTest::qWaitFor([&] { return !console.errors.isEmpty(); }, kHangMs));
            QCOMPARE(console.errors.constFirst(), QStringLiteral("Error connecting to VB Server 127.0.0.1!!!"));
            QVERIFY(!console.connection.Connected());
            QCOMPARE(console.ups, 0);
        }
    }
};

} // namespace tst_bidserverconnection_e2e

QTEST_MAIN(tst_bidserverconnection_e2e::TestBidServerConnectionE2e)
#include "tst_bidserverconnection_e2e.moc"
