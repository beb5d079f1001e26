// The console's bid-server connection without a network: where it looks for the server, its
// heartbeat and reconnect on a clock moved by hand, registration, the events it passes on
// (cleaned, once per number, none lost while one is applied) and the floor's bidding calls.
#include "auctions/biddingcalls.h"
#include "auctions/bidserverconnection.h"
#include "common/decimal.h"
#include "common/messages.h"
#include "manualbidclock.h"
#include "scriptedconnection.h"

#include <QTest>

#include <stdexcept>

namespace tst_bidserverconnection {

namespace {

// A bid server that answers only when the test says so; everything sent is kept with its time.
class FakeTransport : public TBidTransport
{
public:
    // One message as it was handed to Send, stamped with the manual clock in milliseconds so that
    // tests can check when it went out as well as what it held.
    struct Sent
    {
        qint64 at;
        int number;
        ParamList params;
    };

    // Only a reference to the clock is kept, so the clock must outlive the transport; the order in
    // cleanup() sees to that.
    explicit FakeTransport(const ManualClock &clock)
        : m_clock(clock)
    {
    }
    // Opening only records the attempt as "host:port user password" with its time, where the
    // password is the ticket. It reports neither success nor failure, so the attempt stays pending
    // until the test calls accept() or refuse(), or lets the time run out.
    void Open(const QString &host, int port, const QString &userName, const QString &password) override
    {
        opens.append(QStringLiteral("%1:%2 %3 %4").arg(host).arg(port).arg(userName, password));
        openTimes.append(m_clock.now());
        m_active = false;
    }
    // Closing emits no signal. A test that calls it directly therefore plays a connection that is
    // lost silently, which the console finds out at its next heartbeat tick or when the register
    // button is used.
    void Close() override
    {
        ++closes;
        m_active = false;
    }
    bool Active() const override { return m_active; }
    void Send(int number, const ParamList &params) override { sent.append({m_clock.now(), number, params}); }
    // The offer can be read only while a login stands; between Open and accept() it is empty.
    QString DirectOffer() const override { return m_active ? offer : QString(); }

    // The flag must be set before the signal. The handler asks for the state and the offer, and
    // when it follows an offer it calls Open inside this emit, which has to leave the transport
    // inactive. Setting the flag afterwards would mark the second, still pending attempt as
    // accepted.
    void accept()
    {
        m_active = true;
        Q_EMIT connected();
    }
    // The same order matters here: after a refused offer the connection opens the configured
    // address from within this emit.
    void refuse(const QString &message)
    {
        m_active = false;
        Q_EMIT failed(message);
    }
    // Send times of one message number in sending order, with duplicates kept. A registration
    // shows up as two equal times because it is two messages.
    QList<qint64> timesOf(int number) const
    {
        QList<qint64> times;
        for (const Sent &s : sent) {
            if (s.number == number)
                times.append(s.at);
        }
        return times;
    }

    QStringList opens;
    QList<qint64> openTimes;
    QString offer; // what the next accepted login offers
    int closes = 0;
    QList<Sent> sent;

private:
    const ManualClock &m_clock;
    bool m_active = false;
};

// Builds a parameter list in the order written, which matters to checks that read a parameter by
// its position.
ParamList list(std::initializer_list<std::pair<const char *, QVariant>> items)
{
    ParamList params;
    for (const auto &[name, value] : items)
        params.add(QLatin1String(name), value);
    return params;
}

} // namespace

// Each test gets its own clock, transport and connection from init(). Tests act as the server
// through m_transport, move time with m_clock, and read the outcome from what was sent and from
// the signals collected in the lists below. No event loop runs and no real time passes, so
// everything has happened by the time a call returns.
class TestBidServerConnection : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManualClock> m_clock;
    // A plain pointer for the test's own access. It is given to the connection in init() and is
    // not deleted here, so do not use it once the connection is gone.
    FakeTransport *m_transport = nullptr;
    std::unique_ptr<TBidServerConnection> m_connection;
    int m_auctionId = 961;
    // Numbers the tickets, so the text of an open shows whether a new ticket was issued or the
    // earlier one reused.
    int m_tickets = 0;
    QStringList m_errors;
    QStringList m_notices;
    QList<ParamList> m_events;

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The connection is configured
    // entirely through its fields and callbacks, which must be set before Connect() is called.
    void init()
    {
        m_clock = std::make_unique<ManualClock>();
        m_transport = new FakeTransport(*m_clock);
        // Both timers run on the manual clock, so heartbeats and timeouts happen only inside
        // advance().
        m_connection = std::make_unique<TBidServerConnection>(m_transport, new ManualClock::Timer(*m_clock),
                                                              new ManualClock::Timer(*m_clock));
        m_connection->Address = {QStringLiteral("vb.test"), 9202};
        m_connection->UserName = QStringLiteral("P91\\clerk");
        m_connection->IssueTicket = [this] { return QStringLiteral("ticket-%1").arg(++m_tickets); };
        // Read through the member at the time of the call, so a test changes the active auction
        // just by assigning m_auctionId; 0 stands for none.
        m_connection->ActiveAuctionId = [this] { return m_auctionId; };
        m_auctionId = 961;
        m_tickets = 0;
        m_errors.clear();
        m_notices.clear();
        m_events.clear();
        connect(m_connection.get(), &TBidServerConnection::connectError, this, [this](const QString &t) { m_errors << t; });
        connect(m_connection.get(), &TBidServerConnection::notConnected, this, [this](const QString &t) { m_notices << t; });
        connect(m_connection.get(), &TBidServerConnection::bidEvent, this, [this](const ParamList &e) { m_events << e; });
    }
    void cleanup()
    {
        // The connection goes first, because the transport and both timers were built on the
        // clock.
        m_connection.reset();
        m_clock.reset();
    }

    // The rows fix the order of precedence: VBHOST first, then HOST if its value contains "test"
    // in any case, then the configured host. The port is decided separately, so a bad VBPORT falls
    // back to 9202 without losing the host given beside it.
    void addressFromSwitches_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        const QString prog = QStringLiteral("zelto");
        QTest::newRow("nothing: the configured host") << QStringList{prog} << "bids.local" << 9202;
        QTest::newRow("VBHOST, trimmed") << QStringList{prog, "/VBHOST: vb.example "} << "vb.example" << 9202;
        QTest::newRow("a test HOST") << QStringList{prog, "/HOST:qa-test"} << "qa-test" << 9202;
        QTest::newRow("TEST in any case") << QStringList{prog, "-host=MyTestBox"} << "MyTestBox" << 9202;
        QTest::newRow("another HOST") << QStringList{prog, "/HOST:prod-01"} << "bids.local" << 9202;
        QTest::newRow("VBHOST wins") << QStringList{prog, "/HOST:qa-test", "/VBHOST:vb2"} << "vb2" << 9202;
        QTest::newRow("VBPORT") << QStringList{prog, "/VBPORT:9300"} << "bids.local" << 9300;
        QTest::newRow("VBPORT not a number") << QStringList{prog, "/HOST:qa-test", "/VBPORT:abc"} << "qa-test" << 9202;
        // Ports end at 65535, so 70000 is treated like no port at all.
        QTest::newRow("VBPORT out of range") << QStringList{prog, "/VBPORT:70000"} << "bids.local" << 9202;
    }
    void addressFromSwitches()
    {
        QFETCH(QStringList, args);
        const TBidServerAddress address = TBidServerAddress::FromSwitches(args, QStringLiteral("bids.local"));
        QTEST(address.Host, "host");
        QTEST(address.Port, "port");
    }

    // Both parts are trimmed, the first is upper-cased and the second lower-cased. The doubled
    // backslash is a single one in the resulting name.
    void loginName()
    {
        QCOMPARE(TBidServerConnection::LoginUserName(QStringLiteral(" demo "), QStringLiteral(" JSmith ")), QStringLiteral("DEMO\\jsmith"));
    }

    // Connected, it follows the active auction; silent, it beats at 15, 30 and 45 s and
    // reconnects at 60 s with a fresh ticket, then follows again.
    void heartbeatThenReconnect()
    {
        m_connection->Connect();
        QCOMPARE(m_transport->opens, QStringList{"vb.test:9202 P91\\clerk ticket-1"});
        // Open has been called but nothing has answered yet, so the attempt counts as running.
        QVERIFY(m_connection->Connecting());
        m_transport->accept();
        // Following an auction takes two messages of the same number: one without parameters, the
        // same as Disconnect sends to unregister, then one with the AuctionID.
        QCOMPARE(m_transport->sent.size(), 2);
        QCOMPARE(m_transport->sent.at(0).number, Msg::BidRegister);
        QVERIFY(m_transport->sent.at(0).params.isEmpty());
        QCOMPARE(m_transport->sent.at(1).params.asInteger("AuctionID"), 961);

        // One second short of the fourth tick. Three beats have gone unanswered, and the tick at
        // 60 s opens a new connection instead of sending a fourth.
        m_clock->advance(59'000);
        QCOMPARE(m_transport->timesOf(Msg::BidHeartbeat), (QList<qint64>{15'000, 30'000, 45'000}));
        QCOMPARE(m_transport->sent.constLast().params.asInteger("dummy"), 1);
        QCOMPARE(m_transport->opens.size(), 1);
        m_clock->advance(1'000);
        QCOMPARE(m_transport->openTimes, (QList<qint64>{0, 60'000}));
        QVERIFY(m_transport->opens.constLast().endsWith(QLatin1String("ticket-2")));
        // No heartbeat while the attempt runs.
        m_clock->advance(20'000);
        QCOMPARE(m_transport->timesOf(Msg::BidHeartbeat).size(), 3);
        m_transport->accept();
        QCOMPARE(m_transport->timesOf(Msg::BidRegister), (QList<qint64>{0, 0, 80'000, 80'000}));
        m_clock->advance(15'000);
        // The interval starts again at the accepted login: 80 s + 15 s is 95 s. Had the ticks run
        // on from 60 s, the beat would have come at 90 s.
        QCOMPARE(m_transport->timesOf(Msg::BidHeartbeat).constLast(), 95'000);
    }

    // Any message in between, an event or the server's own heartbeat, starts the count again.
    void anyArrivalResetsTheCount()
    {
        m_connection->Connect();
        m_transport->accept();
        // Beats went out at 15 and 30 s without any arrival, which makes two misses.
        m_clock->advance(40'000);
        QCOMPARE(m_connection->HeartbeatMisses(), 2);
        Q_EMIT m_transport->received(Msg::BidHeartbeat, list({{"dummy", 1}}));
        QCOMPARE(m_connection->HeartbeatMisses(), 0);
        // The arrival at 40 s restarts the interval too, so the beats follow at 55, 70 and 85 s.
        // The event at 90 s does the same and moves them to 105, 120 and 135 s.
        m_clock->advance(50'000);
        Q_EMIT m_transport->received(Msg::BidUpdate, list({{"UserCount", 3}}));
        m_clock->advance(59'000);
        QCOMPARE(m_transport->timesOf(Msg::BidHeartbeat),
                 (QList<qint64>{15'000, 30'000, 55'000, 70'000, 85'000, 105'000, 120'000, 135'000}));
        QCOMPARE(m_transport->opens.size(), 1);
        // Reaches 150 s, 60 s after the last arrival, and the reconnect comes.
        m_clock->advance(1'000);
        QCOMPARE(m_transport->opens.size(), 2);
        // Only the update is passed on as an event; the server's heartbeat just resets the count.
        QCOMPARE(m_events.size(), 1);
    }

    // A refused connection says so once per attempt; the heartbeat tries again 15 s later. An
    // attempt without any answer ends after 30 s and the next tick tries again.
    void failedAndSilentAttempts()
    {
        m_connection->Connect();
        m_transport->refuse(QStringLiteral("Connection refused"));
        QCOMPARE(m_errors, QStringList{"Error connecting to VB Server vb.test!!!"});
        QVERIFY(!m_connection->Connecting());
        // The tick that would send a heartbeat opens a connection instead, because the transport
        // is not active.
        m_clock->advance(15'000);
        QCOMPARE(m_transport->openTimes, (QList<qint64>{0, 15'000}));
        // The second attempt began at 15 s and is given up at 45 s without a new one at that
        // moment. The third follows a full interval later, at 60 s.
        m_clock->advance(30'000);
        QVERIFY(!m_connection->Connecting());
        QCOMPARE(m_transport->openTimes.size(), 2);
        m_clock->advance(15'000);
        QCOMPARE(m_transport->openTimes, (QList<qint64>{0, 15'000, 60'000}));
        // The one error is from the refusal; the attempt that merely ran out of time adds none.
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(m_transport->timesOf(Msg::BidHeartbeat).isEmpty());
    }

    // A server behind a balancer offers to take the console directly: it moves there with the
    // same ticket and follows the auction there. A lost connection starts again at the
    // configured address (never stays on the server that may be gone), which offers again.
    void theServersOfferIsFollowed()
    {
        m_transport->offer = QStringLiteral("vb-2.test:9300");
        m_connection->Connect();
        m_transport->accept();
        QCOMPARE(m_transport->opens, (QStringList{"vb.test:9202 P91\\clerk ticket-1", "vb-2.test:9300 P91\\clerk ticket-1"}));
        // The first login must not register, since the console is about to leave that server.
        QVERIFY(m_transport->sent.isEmpty());
        QVERIFY(m_connection->Connecting());
        // The fake still makes the same offer on this second login. The number of opens stays at
        // two, which shows that an offer is not followed again from the server it led to.
        m_transport->accept();
        QCOMPARE(m_transport->opens.size(), 2);
        QVERIFY(!m_connection->Connecting());
        QCOMPARE(m_transport->timesOf(Msg::BidRegister).size(), 2);
        QCOMPARE(m_transport->sent.constLast().params.asInteger("AuctionID"), 961);
        // Drops the connection without a signal, so the reconnect waits for the tick 15 s later.
        m_transport->Close();
        m_clock->advance(15'000);
        QCOMPARE(m_transport->opens.size(), 3);
        QCOMPARE(m_transport->opens.constLast(), QStringLiteral("vb.test:9202 P91\\clerk ticket-2"));
        // A different offer shows that the new login's own answer is used and not a remembered
        // address. The ticket is the second one, issued for this reconnect and shared by both of
        // its opens.
        m_transport->offer = QStringLiteral("vb-3.test:9300");
        m_transport->accept();
        QCOMPARE(m_transport->opens.constLast(), QStringLiteral("vb-3.test:9300 P91\\clerk ticket-2"));
    }

    // The server it was offered refuses it or cannot be reached: back to the configured address
    // at once, where that offer is passed over and the console follows the auction; the next
    // reconnect tries the offer again. The failure is no connect error the console shows.
    void aFailedOfferFallsBack()
    {
        m_transport->offer = QStringLiteral("vb-2.test:9300");
        m_connection->Connect();
        m_transport->accept();
        m_transport->refuse(QStringLiteral("Connection refused"));
        // The fallback happens inside refuse(), with no clock movement, and still uses the first
        // ticket because it belongs to the same attempt.
        QCOMPARE(m_transport->opens, (QStringList{"vb.test:9202 P91\\clerk ticket-1", "vb-2.test:9300 P91\\clerk ticket-1",
                                                  "vb.test:9202 P91\\clerk ticket-1"}));
        QVERIFY(m_errors.isEmpty());
        // The offer is still set in the fake, yet no fourth open follows: the connection registers
        // here instead of going back to the server that just refused it.
        m_transport->accept();
        QCOMPARE(m_transport->opens.size(), 3);
        QCOMPARE(m_transport->timesOf(Msg::BidRegister).size(), 2);
        m_transport->Close();
        m_clock->advance(15'000);
        m_transport->accept();
        // This reconnect has made two opens, first the configured address and then the offer, so
        // the refusal is forgotten once a new attempt starts.
        QCOMPARE(m_transport->opens.constLast(), QStringLiteral("vb-2.test:9300 P91\\clerk ticket-2"));
    }

    // Offers that name no port are not followed: the console stays where it logged in.
    void aMalformedOfferIsNotFollowed_data()
    {
        QTest::addColumn<QString>("offer");
        QTest::newRow("no port") << "vb-2.test";
        QTest::newRow("port 0") << "vb-2.test:0";
        QTest::newRow("port out of range") << "vb-2.test:70000";
        QTest::newRow("no host") << ":9300";
        QTest::newRow("port not a number") << "vb-2.test:http";
    }
    // A single open and a complete registration of two messages show that the login is kept and
    // used as if nothing had been offered.
    void aMalformedOfferIsNotFollowed()
    {
        QFETCH(QString, offer);
        m_transport->offer = offer;
        m_connection->Connect();
        m_transport->accept();
        QCOMPARE(m_transport->opens.size(), 1);
        QCOMPARE(m_transport->timesOf(Msg::BidRegister).size(), 2);
    }

    // An exception from issuing the ticket must not leave Connect(). It ends the attempt before
    // the transport is opened, is reported once as a connect error, and leaves the connection free
    // to try again.
    void noTicketNoAttempt()
    {
        m_connection->IssueTicket = [] () -> QString { throw EDatabaseError(QStringLiteral("server gone")); };
        m_connection->Connect();
        QVERIFY(m_transport->opens.isEmpty());
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(!m_connection->Connecting());
    }

    void registration()
    {
        // Not connected: the notice, nothing sent.
        QVERIFY(!m_connection->RegisterForAuction());
        QCOMPARE(m_notices, QStringList{TBidServerConnection::NotConnectedText()});
        QVERIFY(m_transport->sent.isEmpty());
        // No active auction: nothing sent, no notice.
        m_auctionId = 0;
        // With no auction active, even the message without parameters is left out after the login.
        m_connection->Connect();
        m_transport->accept();
        QVERIFY(m_transport->sent.isEmpty());
        QCOMPARE(m_notices.size(), 1);
        // The button registers when connected and reconnects when not.
        m_auctionId = 962;
        // The connection is still up from the login above, so the two messages go out on it and no
        // second open is made.
        m_connection->RegisterButton();
        QCOMPARE(m_transport->timesOf(Msg::BidRegister).size(), 2);
        QCOMPARE(m_transport->sent.constLast().params.asInteger("AuctionID"), 962);
        // FollowedSaleLine has not been set up to this point, so the parameter is absent rather
        // than empty.
        QVERIFY(!m_transport->sent.constLast().params.contains(QStringLiteral("SaleLines")));
        // A console that follows a sale line asks for that lane alone.
        int saleLine = 951;
        m_connection->FollowedSaleLine = [&saleLine] { return saleLine; };
        QVERIFY(m_connection->RegisterForAuction());
        QCOMPARE(m_transport->sent.constLast().params.asInteger("AuctionID"), 962);
        QCOMPARE(m_transport->sent.constLast().params.asString("SaleLines"), QStringLiteral("951"));
        // A followed line of 0 means none and brings back the registration for the whole auction.
        saleLine = 0;
        QVERIFY(m_connection->RegisterForAuction());
        QVERIFY(!m_transport->sent.constLast().params.contains(QStringLiteral("SaleLines")));
        m_transport->Close();
        // The button does not wait for the heartbeat tick: the second open comes at once.
        m_connection->RegisterButton();
        QCOMPARE(m_transport->opens.size(), 2);
        // Closing unregisters (when connected) and stops every timer.
        m_transport->accept();
        const int sentBefore = m_transport->sent.size();
        m_connection->Disconnect();
        QCOMPARE(m_transport->sent.size(), sentBefore + 1);
        QVERIFY(m_transport->sent.constLast().params.isEmpty());
        // Two minutes would be enough for heartbeats and for a reconnect if a timer were still
        // running.
        m_clock->advance(120'000);
        QCOMPARE(m_transport->sent.size(), sentBefore + 1);
        QCOMPARE(m_transport->opens.size(), 2);
    }

    // An empty cleanName marks a row whose parameter must be dropped. Names are matched without
    // regard to case or outer blanks and come out in one fixed spelling, so later code can look
    // them up directly.
    void eventsAreCleaned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("cleanName");
        QTest::addColumn<QVariant>("cleanValue");
        QTest::newRow("name in any case and blanks") << " AMT " << QVariant(1250) << "amt" << QVariant(qint64(1250));
        // Whole numbers are accepted as integers or as digits in text, and both come out as a
        // qint64.
        QTest::newRow("number as text") << "bid1" << QVariant("1300") << "bid1" << QVariant(qint64(1300));
        QTest::newRow("not a number") << "amt" << QVariant("abc") << "" << QVariant();
        QTest::newRow("amount too large") << "amt" << QVariant(qint64(5'000'000'000)) << "" << QVariant();
        QTest::newRow("negative id") << "inventory_id" << QVariant(-4) << "" << QVariant();
        QTest::newRow("unknown status") << "status" << QVariant(12) << "" << QVariant();
        QTest::newRow("fraction") << "amt" << QVariant(12.5) << "" << QVariant();
        // The type decides, not the value: 1300.0 is whole, but a floating-point amount is dropped
        // like 12.5 above.
        QTest::newRow("amount as a float") << "bid2" << QVariant(1300.0) << "" << QVariant();
        QTest::newRow("amount text with cents") << "bid3" << QVariant("1300.50") << "" << QVariant();
        // A billion is the last amount let through, the same limit that PlaceBid keeps.
        QTest::newRow("largest amount") << "amt" << QVariant(qint64(1'000'000'000)) << "amt" << QVariant(qint64(1'000'000'000));
        QTest::newRow("kind upper-cased") << "msgname" << QVariant(" bid ") << "MsgName" << QVariant("BID");
        QTest::newRow("kind with odd characters") << "MsgName" << QVariant("BID;DROP") << "" << QVariant();
        // Each control character becomes one blank instead of being removed, so \r, \n and \t
        // leave three blanks and \x01 the last one.
        QTest::newRow("text made plain") << "text" << QVariant("Bid\r\n\tB-204\x01") << "text" << QVariant("Bid   B-204 ");
        QTest::newRow("text cut") << "text" << QVariant(QString(300, u'x')) << "text" << QVariant(QString(200, u'x'));
        QTest::newRow("one light") << "Lights" << QVariant("1") << "Lights" << QVariant("1");
        // A mark other than 0 or 1 becomes 0, and five lights are kept: "1x1001" turns into
        // "101001" and is cut to "10100".
        QTest::newRow("lights cut, odd marks off") << "Lights" << QVariant("1x1001") << "Lights" << QVariant("10100");
        QTest::newRow("unknown parameter") << "sql" << QVariant("drop") << "" << QVariant();
    }
    void eventsAreCleaned()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QString, cleanName);
        QFETCH(QVariant, cleanValue);
        ParamList raw;
        raw.add(name, value);
        // A valid companion in each list, to show that a bad parameter is dropped alone and does
        // not take the rest of the event with it.
        raw.add(QStringLiteral("UserCount"), 2);
        const ParamList clean = TBidEventQueue::Clean(raw);
        QCOMPARE(clean.count(), cleanName.isEmpty() ? 1 : 2);
        QCOMPARE(clean.asInteger("UserCount"), 2);
        if (!cleanName.isEmpty()) {
            QCOMPARE(clean.at(0).name(), cleanName);
            QCOMPARE(clean.at(0).toVariant(), cleanValue);
        }
    }

    // The same change over both connections is applied once; a snapshot or a user count that
    // repeats the last number is applied; a new auction starts the numbers afresh.
    void eachChangeOnce()
    {
        m_connection->Connect();
        m_transport->accept();
        // Number 7 is delivered first by the bid server and then again by the main connection; the
        // second copy is dropped.
        const ParamList bid = list({{"MsgName", "BID"}, {"EventSeq", 7}, {"amt", 150}});
        Q_EMIT m_transport->received(Msg::BidUpdate, bid);
        m_connection->DeliverFromMainConnection(bid);
        Q_EMIT m_transport->received(Msg::BidUpdate, list({{"MsgName", "SNAPSHOT"}, {"EventSeq", 7}}));
        Q_EMIT m_transport->received(Msg::BidUpdate, list({{"EventSeq", 7}, {"UserCount", 4}}));
        m_connection->DeliverFromMainConnection(list({{"MsgName", "BID"}, {"EventSeq", 8}, {"amt", 175}}));
        Q_EMIT m_transport->received(Msg::BidUpdate, list({{"MsgName", "BID"}, {"EventSeq", 8}, {"amt", 175}}));
        // Four of the six deliveries count: the bid, the snapshot and the user count, all with
        // number 7, and the first copy of number 8. It makes no difference which connection brings
        // a number first.
        QCOMPARE(m_events.size(), 4);
        QCOMPARE(m_events.at(3).asInteger("amt"), 175);
        m_auctionId = 962;
        // Registering for another auction forgets the last number. Otherwise the bid with number 7
        // would be dropped as older than 8.
        m_connection->RegisterForAuction();
        Q_EMIT m_transport->received(Msg::BidUpdate, bid);
        QCOMPARE(m_events.size(), 5);
    }

    // An event that arrives while one is applied waits its turn; a failing one stops nothing.
    void eventsWaitTheirTurn()
    {
        QList<qint64> applied;
        // The handler has to reach the queue it is passed to, which does not exist yet at that
        // point. The pointer is filled in before the first Deliver.
        TBidEventQueue *queue = nullptr;
        TBidEventQueue events([&](const ParamList &event) {
            const qint64 amt = event.asInteger("amt");
            applied.append(amt);
            if (amt == 100) {
                // Delivering from inside the handler only queues the event and returns. The size
                // check below would fail if 150 were applied here, in the middle of 100.
                queue->Deliver(list({{"amt", 150}}));
                queue->Deliver(list({{"amt", 175}}));
                QCOMPARE(applied.size(), 1);
            }
            // The exception stays inside the queue: 175 is still applied after it, and the outer
            // Deliver returns normally.
            if (amt == 150)
                throw std::runtime_error("a value the console needs is missing");
        });
        queue = &events;
        events.Deliver(list({{"amt", 100}}));
        QCOMPARE(applied, (QList<qint64>{100, 150, 175}));
        // The busy mark must be cleared even after a failure, or the next event would wait without
        // anything to start it.
        QVERIFY(!events.Applying());
        events.Deliver(list({{"amt", 200}}));
        QCOMPARE(applied.constLast(), 200);
    }

    // Message numbers other than the heartbeat and the bid update do not reach the console as
    // events.
    void otherMessagesAreIgnored()
    {
        m_connection->Connect();
        m_transport->accept();
        Q_EMIT m_transport->received(4001, list({{"COMPRESSION", 0}}));
        Q_EMIT m_transport->received(1234, list({{"x", 1}}));
        QVERIFY(m_events.isEmpty());
        QCOMPARE(m_connection->HeartbeatMisses(), 0);
    }

    // The columns retval, message and error script the database; taken, history and shown are what
    // PlaceBid must make of them. A refusal goes to the history, while a failed call is shown as
    // an error and leaves the history empty.
    void placeBidOutcomes_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("retval");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("shown");
        QTest::newRow("taken") << qint64(500) << 1 << "" << "" << true << "" << "";
        QTest::newRow("refused with a reason") << qint64(500) << 0 << "Bidding is not open" << "" << false
                                               << "Error Bid Attempt: Bidding is not open" << "";
        // A zero RRETVAL counts as a refusal only together with a message. Blanks are no message,
        // so the bid is reported as taken.
        QTest::newRow("refused without a reason") << qint64(500) << 0 << "  " << "" << true << "" << "";
        QTest::newRow("the call fails") << qint64(500) << 0 << "" << "lost connection" << false << ""
                                        << "ERROR Placeing BID: lost connection";
        // Text that is no number arrives as -1. It is stopped before the call, so the scripted
        // RRETVAL of 1 has no effect.
        QTest::newRow("a typed text that is no number") << qint64(-1) << 1 << "" << "" << false << "Error Bid Attempt: -1" << "";
        QTest::newRow("above a billion") << qint64(1'000'000'001) << 1 << "" << "" << false
                                         << "Error Bid Attempt: 1000000001" << "";
    }
    void placeBidOutcomes()
    {
        QFETCH(qint64, amount);
        QFETCH(int, retval);
        QFETCH(QString, message);
        QFETCH(QString, error);
        ScriptedConnection connection;
        connection.procResult = list({{"RRETVAL", retval}, {"RMSG", message}});
        // The failure is scripted by the procedure's full name, so a change of that name in
        // PlaceBid has to be made here as well.
        if (!error.isEmpty())
            connection.procErrors.insert(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.PL_PLACEBID_KEYED"), error);
        TBiddingCalls calls(&connection);
        calls.AuctionId = 961;
        QStringList history, shown, status;
        connect(&calls, &TBiddingCalls::historyLine, this, [&](const QString &t) { history << t; });
        connect(&calls, &TBiddingCalls::errorShown, this, [&](const QString &t) { shown << t; });
        connect(&calls, &TBiddingCalls::statusText, this, [&](const QString &t) { status << t; });
        QTEST(calls.PlaceBid(971, amount, TBiddingCalls::Increment), "taken");
        QTEST(history.join(u'|'), "history");
        QTEST(shown.join(u'|'), "shown");
        // The status text is set and cleared in every row, including those where the bid is
        // stopped before the call, so nothing stays on the status line.
        QCOMPARE(status, (QStringList{"Place Bid in process...", QString()}));
        const bool inRange = amount >= 0 && amount <= TBiddingCalls::kMaxBid;
        // From 0 up to and including kMaxBid there is exactly one call; outside that range there
        // is none.
        QCOMPARE(connection.called.size(), inRange ? 1 : 0);
        if (inRange) {
            const ParamList &sent = connection.called.at(0).params;
            QCOMPARE(sent.asInteger("NBIDDERID"), 1);
            QCOMPARE(sent.asInteger("NAUCTIONID"), 961);
            QCOMPARE(sent.asInteger("NINVENTORYID"), 971);
            QCOMPARE(sent.asInteger("NISINTERNAL"), 3);
            QCOMPARE(sent.asInteger("NVBID_TYPE"), 2);
            // Whole dollars go as decimal text, exact at any size.
            QCOMPARE(sent.find(QStringLiteral("NBIDAMT"))->type(), ParamType::Decimal);
            QCOMPARE(sent.asString("NBIDAMT"), QString::number(amount) + QStringLiteral(".00"));
        }
    }

    // The repeat takes the high bidder, its alias and maximum; a proxy (current below maximum)
    // bids as an agent. No winning bid: the history says so and nothing is called.
    // A bid whose answer went with the connection is sent again, when the clerk bids the same
    // again, under the first one's key (the database answers it with the first one's outcome);
    // a bid answered, or another bid, goes under a key of its own.
    void aBidSentAgainAfterALostAnswerKeepsItsKey()
    {
        // Plays an answer that is lost on the way: the call is recorded as sent and then fails
        // with an exception. The scripted connection underneath records and answers the calls that
        // are let through, so the list holds lost and answered calls in order.
        struct LosingConnection : ScriptedConnection
        {
            // How many of the next calls lose their answer; it counts down to 0 on its own.
            int lose = 0;
            ParamList CallProc(const QString &name, const ParamList &params) override
            {
                if (lose > 0) {
                    --lose;
                    called.append({name, params});
                    throw ZException(QStringLiteral("The connection to the application server was lost."));
                }
                return ScriptedConnection::CallProc(name, params);
            }
        } connection;
        connection.procResult = list({{"RRETVAL", 1}, {"RMSG", ""}});
        TBiddingCalls calls(&connection);
        calls.AuctionId = 961;
        // Reads the bid key by the position of the call. The positions used below run from 0 to 7
        // across the whole test, so an added bid shifts the ones after it.
        const auto keyOf = [&](int call) { return connection.called.at(call).params.asString("SBIDKEY"); };
        connection.lose = 1;
        QVERIFY(!calls.PlaceBid(971, 500, TBiddingCalls::Floor));
        QVERIFY(calls.PlaceBid(971, 500, TBiddingCalls::Floor));
        QCOMPARE(connection.called.size(), 2);
        QVERIFY(!keyOf(0).isEmpty());
        // The same key on the retry is what lets the database recognise the bid. With a fresh key,
        // a bid that had gone through would be placed a second time.
        QCOMPARE(keyOf(1), keyOf(0));
        // Answered: the same amount again is a new bid.
        QVERIFY(calls.PlaceBid(971, 500, TBiddingCalls::Floor));
        QVERIFY(keyOf(2) != keyOf(1));
        // Lost, then another bid: that one is new, and the lost one is not sent under its key again.
        connection.lose = 1;
        QVERIFY(!calls.PlaceBid(971, 525, TBiddingCalls::Floor));
        QVERIFY(calls.PlaceBid(971, 550, TBiddingCalls::Floor));
        QVERIFY(calls.PlaceBid(971, 525, TBiddingCalls::Floor));
        // Calls 3, 4 and 5 are 525 lost, 550 and 525 again. The 550 in between ends the claim on
        // the lost key, so the later 525 is a new bid.
        QVERIFY(keyOf(4) != keyOf(3));
        QVERIFY(keyOf(5) != keyOf(3));
        // A refusal from the database is an answer too.
        connection.procErrors.insert(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.PL_PLACEBID_KEYED"), QStringLiteral("refused"));
        // Unlike a lost connection, this outcome is known, so the next 575 may not reuse the key.
        QVERIFY(!calls.PlaceBid(971, 575, TBiddingCalls::Floor));
        connection.procErrors.clear();
        QVERIFY(calls.PlaceBid(971, 575, TBiddingCalls::Floor));
        QVERIFY(keyOf(7) != keyOf(6));
    }

    void repeatLastBid()
    {
        ScriptedConnection connection;
        connection.procResult = list({{"RRETVAL", 1}});
        TBiddingCalls calls(&connection);
        calls.AuctionId = 961;
        QStringList history;
        connect(&calls, &TBiddingCalls::historyLine, this, [&](const QString &t) { history << t; });
        // No answer is scripted for the query, so no winning bid is found.
        QVERIFY(!calls.RepeatLastBid(971));
        QCOMPARE(history, QStringList{"Error Bid Attempt: Cannot find winning online bid"});
        QVERIFY(connection.called.isEmpty());

        // The amounts are read exactly: a maximum in cents is bid as it is, and an agent only
        // when the current bid is really below it.
        const auto decimal = [](const char *text) { return QVariant::fromValue(*Decimal::fromText(QLatin1String(text))); };
        struct Case
        {
            const char *current, *maximum, *sent;
            qint64 agent;
        };
        // The agent flag follows from comparing the two amounts: 325 below 400 gives 1, equal
        // amounts give 0, and a difference of one cent just under a billion still gives 1.
        for (const Case &c : {Case{"325", "400", "400.00", 1}, Case{"1234.57", "1234.57", "1234.57", 0},
                              Case{"999999999.99", "1000000000.00", "1000000000.00", 1}}) {
            // A fresh connection for each case, so the calls and queries checked below belong to
            // this case alone.
            ScriptedConnection connection;
            connection.procResult = list({{"RRETVAL", 1}});
            TBiddingCalls calls(&connection);
            calls.AuctionId = 961;
            connection.answer(QStringLiteral("AI.bidmaxbid"),
                              {{QStringLiteral("biduserid"), ColumnType::Integer, 0}, {QStringLiteral("bidaliasid"), ColumnType::Integer, 0},
                               {QStringLiteral("bidcurbid"), ColumnType::Decimal, 0}, {QStringLiteral("bidmaxbid"), ColumnType::Decimal, 0}},
                              {{9111, 3, decimal(c.current), decimal(c.maximum)}});
            QVERIFY(calls.RepeatLastBid(971));
            QCOMPARE(connection.opened.constLast().params.asInteger("inventory_id"), 971);
            const ParamList &sent = connection.called.constLast().params;
            QCOMPARE(sent.asInteger("NBIDDERID"), 9111);
            QCOMPARE(sent.asInteger("NALIASID"), 3);
            // The maximum is sent, not the current bid, always with two decimals: 400 goes out as
            // 400.00.
            QCOMPARE(sent.asString("NBIDAMT"), QLatin1String(c.sent));
            QCOMPARE(sent.asInteger("NISBIDAGENT"), c.agent);
            QCOMPARE(sent.asString("SLOGINTERNAL"), QStringLiteral("Repeating the last bid"));
        }
    }

    // Each of these calls returns an empty string on success and the database's text on failure,
    // so the caller can show the result as it is.
    void statusAndMessages()
    {
        ScriptedConnection connection;
        connection.procErrors.insert(QStringLiteral("PKG_PL_BIDDING.SETLIGHT"), QStringLiteral("Light 7 does not exist"));
        TBiddingCalls calls(&connection);
        calls.AuctionId = 961;
        calls.SaleLineId = 951;
        QCOMPARE(calls.SetSaleLineStatus(0, 9), QString());
        QCOMPARE(calls.SendAudienceMessage(971, QStringLiteral("Going...")), QString());
        QCOMPARE(calls.SendDeferPrinting(971, true), QString());
        QCOMPARE(calls.SetLight(971, 7), QStringLiteral("Light 7 does not exist"));
        // The failed light is counted too: the call was made and the refusal came back as its
        // result.
        QCOMPARE(connection.called.size(), 4);
        const ParamList &status = connection.called.at(0).params;
        QCOMPARE(connection.called.at(0).sql, QStringLiteral("QUENDRIX.PKG_PL_BIDDING.SETSALELINESTATUS"));
        QCOMPARE(status.asInteger("NSLID"), 951);
        QCOMPARE(status.asInteger("NSTATUS"), 9);
        // Message texts carry a name in front, "Text=" for the audience and "Defer=" for printing.
        QCOMPARE(connection.called.at(1).params.asString("STEXT"), QStringLiteral("Text=Going..."));
        QCOMPARE(connection.called.at(2).params.asString("SMSG"), QStringLiteral("PRN"));
        QCOMPARE(connection.called.at(2).params.asString("STEXT"), QStringLiteral("Defer=1"));
    }
};

} // namespace tst_bidserverconnection

// The connection and its timers need only a core application, so this runs without a display.
QTEST_GUILESS_MAIN(tst_bidserverconnection::TestBidServerConnection)
#include "tst_bidserverconnection.moc"
