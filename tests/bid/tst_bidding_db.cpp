// The bidding procedures against the real schema, called as the sessions of consoles (the
// identity the application server registers) and as the bid server for internet bidders: the
// rules of a bid, the status transitions, the auctioneer's lease, and one event per call.
#include "testdb.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace tst_bidding_db {

namespace {

// A database connection of its own (its own backend, so its own lease), optionally registered
// as an ordinary session of a pool.
class Conn
{
public:
    // Opens a connection of its own under a Qt connection name that must not be in use. With a
    // pool it becomes a console's session: user 1 of pool 91 registers as 'user1' in 'P91'.
    // Without one it keeps the login role and no identity, which is how server() uses it.
    Conn(const TestDb &db, const QString &name, int poolId = 0, int userId = 1)
        : m_name(name)
    {
        m_db = db.newConnection(name);
        m_db.open();
        if (poolId > 0) {
            // arg() replaces the lowest numbered marker wherever it stands, so each value fills
            // two places: the user's number and name, then the pool's number and domain. The
            // registration is tied to this connection's backend pid, so it holds for this
            // connection alone.
            run(QStringLiteral("SELECT register_session(pg_backend_pid(), %1, 'user%1', %2, 'P%2', 0, false)")
                    .arg(userId)
                    .arg(poolId));
            // The registration comes first, while the connection still has its login role. From
            // here on the statements run with the rights of an ordinary session, and the tests of
            // refused calls and tables depend on that.
            run(QStringLiteral("SET ROLE zelto_session_user"));
        }
    }
    ~Conn()
    {
        // Qt wants no QSqlDatabase handle left when a connection is removed, so the member is
        // closed and replaced by an empty one before removeDatabase(). After that the name is free
        // for the next Conn.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    // Runs the statement; the error text (empty when it succeeded) and the first row.
    QString run(const QString &sql, QSqlRecord *row = nullptr)
    {
        // The query lives only in this call, so no open result set stays behind on the connection.
        QSqlQuery query(m_db);
        // The server's own message is preferred, since the tests compare against it. An error
        // without one, such as a connection that is not open, falls back to Qt's text, so that a
        // failure does not read as the empty string that stands for success.
        if (!query.exec(sql))
            return query.lastError().databaseText().isEmpty() ? query.lastError().text() : query.lastError().databaseText();
        // The caller's record is left as it was when the statement returns no row.
        if (row && query.next())
            *row = query.record();
        return {};
    }
    // The first column of the first row. A failed statement gives its error text instead, so that
    // a comparison of strings shows the reason; converted to a number, such a text reads as 0. No
    // row and no error gives an empty string.
    QVariant value(const QString &sql)
    {
        QSqlRecord row;
        const QString error = run(sql, &row);
        return error.isEmpty() && !row.isEmpty() ? row.value(0) : QVariant(error);
    }
    // A console's bid: "retval/amount/winner" or "0:message".
    QString placeBid(int bidder, int inventory, double amount, int type, const QString &log = {})
    {
        // The markers are filled in the order of their numbers, so the log text comes before the
        // type in the chain. A refusal arrives as a row and becomes "0:message"; an SQL error is
        // returned as it is, without the "0:".
        QSqlRecord row;
        const QString error = run(QStringLiteral("SELECT * FROM pkg_pl_bidding.pl_placebid(%1, 1, 961, %2, %3, 0, 3, '%4', %5)")
                                      .arg(bidder)
                                      .arg(inventory)
                                      .arg(amount)
                                      .arg(log)
                                      .arg(type),
                                  &row);
        return error.isEmpty() ? outcome(row) : error;
    }
    // Opens lane 951, puts the vehicle on the block and opens the bidding: the first error.
    QString openBidding(int inventory)
    {
        // Status 9 belongs to the sale line and goes with vehicle 0; 1 and 2 then belong to the
        // vehicle. Each step that succeeds writes one event, so a test that starts here already
        // has three.
        QString error = status(0, 9);
        // Once there is an error the remaining steps are not called, so the text returned is that
        // of the step that failed first.
        for (const int next : {1, 2})
            error += error.isEmpty() ? status(inventory, next) : QString();
        return error;
    }
    // Asks for one status in auction 961 and returns the error text, empty when the change was
    // allowed. A refused change is an SQL error here, unlike a refused bid, which is a row.
    QString status(int inventory, int status, int saleLine = 951)
    {
        return run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, %1, %2, %3)").arg(saleLine).arg(inventory).arg(status));
    }

    // Makes one comparable string of a bid's result row, for console, internet and direct bids
    // alike. The amount passes through a double, so 100.00 reads "100" and an accepted bid looks
    // like "100/9111".
    static QString outcome(const QSqlRecord &row)
    {
        // A missing row or column converts to 0 and therefore counts as a refusal with an empty
        // message, not as a bid taken.
        if (row.value(QStringLiteral("rretval")).toInt() <= 0)
            return QStringLiteral("0:") + row.value(QStringLiteral("rmsg")).toString();
        return QStringLiteral("%1/%2").arg(row.value(QStringLiteral("ramt")).toDouble()).arg(row.value(QStringLiteral("rwinnerid")).toInt());
    }

private:
    // Kept apart from the handle because the destructor needs the name after the handle has been
    // dropped.
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace

class TestBiddingDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_prepared; // the schema with the fixture, never used but as a template
    // The functions that only read share one clone of it, checked after each (see init).
    std::unique_ptr<SharedReadOnlyDb> m_shared;
    std::unique_ptr<TestDb> m_own; // the fresh clone of a function that writes
    TestDb *m_db = nullptr;        // the function's database: its own or the shared one
    // Set by init() and read again by cleanup(), which must take the same branch: it decides
    // whether the database is thrown away or checked for changes.
    bool m_sharing = false;
    // The bid server's side (its bids as its login role), opened when a function first uses it;
    // on the shared clone it stays for the later rows (its statements leave nothing in it).
    std::unique_ptr<Conn> m_server;
    // Null while a function shares the read-only clone, and when there is no valid database. A
    // function that init() lists as sharing must therefore not use it.
    std::unique_ptr<Conn> m_console;

    Conn &server()
    {
        // The connection is bound to the database m_db points to at this moment. Whoever points
        // m_db at another database must reset m_server first, or the next call would still talk to
        // the old one.
        if (!m_server)
            m_server = std::make_unique<Conn>(*m_db, QStringLiteral("server"));
        return *m_server;
    }

    // Counts the events of the whole table. The console's statements commit one by one, so this
    // second connection sees them as soon as they return.
    qint64 events() { return server().value(QStringLiteral("SELECT count(*) FROM pl_vb_event")).toLongLong(); }
    // An internet bid as the bid server places it: amount is what is bid now, maximum is how far
    // the proxy may go. The result has the same form as that of Conn::placeBid(), so the steps of
    // a test can mix both.
    QString bidderBid(int bidder, int inventory, double amount, double maximum)
    {
        QSqlRecord row;
        // The procedure is called under the role zelto_auth, not under the login role the checks
        // use.
        server().run(QStringLiteral("SET ROLE zelto_auth"));
        const QString error = server().run(
            QStringLiteral("SELECT * FROM pkg_pl_bidding.bidder_place_bid(%1, 961, %2, %3, %4)").arg(bidder).arg(inventory).arg(amount).arg(maximum),
            &row);
        // Reset before the result is looked at, and after a failed call too: the connection is
        // shared with the checks, which read tables as the login role. Each statement is its own
        // transaction, so a failed bid does not block this one.
        server().run(QStringLiteral("RESET ROLE"));
        return error.isEmpty() ? Conn::outcome(row) : error;
    }

private Q_SLOTS:
    // Every function gets a fresh database with the fixture: a clone of one that has it.
    void initTestCase()
    {
        m_prepared = std::make_unique<TestDb>();
        // Without a database there is nothing to prepare and m_shared stays null; init() asks
        // m_prepared the same question before it touches m_shared.
        if (!m_prepared->isValid())
            return;
        QFile fixture(QStringLiteral(BID_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // The whole fixture is sent as one script, and a failure in it fails initTestCase(), so no
        // test runs on half a fixture.
        QVERIFY2(m_prepared->exec(QString::fromUtf8(fixture.readAll())), qPrintable(m_prepared->error()));
        // Called after the last statement on the template and before the first clone: PostgreSQL
        // copies a database only while no other session is connected to it.
        m_prepared->release();
        m_shared = std::make_unique<SharedReadOnlyDb>(m_prepared->name());
    }
    void cleanupTestCase()
    {
        // The server's connection may still be open on the shared clone, so it goes before the
        // clone, and the clone before the template it was made from.
        m_server.reset();
        m_shared.reset();
        m_prepared.reset();
    }
    // The functions that only read (the increments, the bidder counts' notifications) share one
    // clone, without the console's session (registering it is a write); after each, the clone
    // must hold what it held, or the function fails and the next one gets a fresh clone.
    void init()
    {
        // The functions are told apart by their literal names. One that is renamed without a
        // change here simply gets a clone of its own again; one that writes must not be added.
        const QLatin1String function(QTest::currentTestFunction());
        m_sharing = function == QLatin1String("increments") || function == QLatin1String("bidderCountsGoOutOnlyAsCounts");
        if (m_sharing && m_prepared->isValid()) {
            m_db = &m_shared->get();
        } else {
            // A new clone for each row, so event numbers start at 1 and the counts of bids and
            // events in the tests can be exact.
            m_own = TestDb::cloneOf(*m_prepared);
            m_db = m_own.get();
        }
        // Without this, server() would return the connection left open on the shared clone, and a
        // test would write there and check there instead of in its own database.
        if (!m_sharing)
            m_server.reset(); // of the shared clone, when the function before shared it
        // m_console stays null then, which is why each test function starts with its check of the
        // database before it uses the console.
        if (!m_db->isValid())
            return;
        // User 1 of pool 91, the pool whose auction the tests run. Registering writes to the
        // database, so it is left out on the shared clone.
        if (!m_sharing)
            m_console = std::make_unique<Conn>(*m_db, QStringLiteral("console"), 91, 1);
    }
    void cleanup()
    {
        // The connections are closed before the clone they are on is given up.
        m_console.reset();
        if (!m_sharing)
            m_server.reset();
        m_own.reset();
        if (m_sharing && m_db && m_db->isValid()) {
            // Cleared before the check, because QVERIFY2 returns from the function on failure and
            // the clone may be replaced by then; no pointer to it is to be left behind.
            m_db = nullptr;
            const QStringList changes = m_shared->check();
            if (!changes.isEmpty())
                m_server.reset(); // its clone is gone
            QVERIFY2(changes.isEmpty(), qPrintable(QStringLiteral("%1 was to change nothing, but it changed: %2")
                                                       .arg(QLatin1String(QTest::currentTestFunction()), changes.join(QStringLiteral(", ")))));
        }
        m_db = nullptr;
    }

    // Each row: what the floor and the bidders do in order on vehicle 971 with bidding open,
    // and what the last step gives.
    void placeBid_data()
    {
        // In the fixture's pool the next bid is 25 higher below 1000 and 50 higher from 1000 on.
        // The amounts expected in these rows follow from that and from the maximum of each
        // internet bidder.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        // Steps: "f<type>:<amount>" a console's floor bid, "b<bidder>:<amount>:<max>" an internet
        // bid through the bid server, "c:<amount>" the auctioneer's correction.
        QTest::newRow("opening bid") << QStringList{QStringLiteral("f3:100")} << QStringLiteral("100/1");
        // 100 and one increment of 25 make 125, so 110 is refused and the next row's 125 is just
        // enough.
        QTest::newRow("below bid1") << QStringList{QStringLiteral("f3:100"), QStringLiteral("f2:110")}
                                    << QStringLiteral("0:The bid must be at least 125");
        QTest::newRow("bid1 reached") << QStringList{QStringLiteral("f3:100"), QStringLiteral("f2:125")} << QStringLiteral("125/1");
        // A type 4 floor bid may equal the current bid and then takes it over from the internet
        // bidder: the amount stays 100 and the winner changes from 9111 to 1. Below the current
        // bid, as in the next row, it is refused.
        QTest::newRow("floor equal type 4") << QStringList{QStringLiteral("b9111:100:100"), QStringLiteral("f4:100")}
                                            << QStringLiteral("100/1");
        QTest::newRow("floor below type 4") << QStringList{QStringLiteral("b9111:100:100"), QStringLiteral("f4:75")}
                                            << QStringLiteral("0:A floor bid must reach the current bid");
        QTest::newRow("internet below bid1") << QStringList{QStringLiteral("f3:500"), QStringLiteral("b9112:510:510")}
                                             << QStringLiteral("0:The bid must be at least 525");
        // With no bid yet, the lowest one allowed is the first increment above 0, which is 25.
        QTest::newRow("internet opening below bid1") << QStringList{QStringLiteral("b9112:10:10")}
                                                     << QStringLiteral("0:The bid must be at least 25");
        // Bidder 9111 stands at 100 with a maximum of 2000. The 1500 of 9112 is answered one
        // increment above it, 1500 + 50 = 1550, and 9111 stays the winner. The next row gets to
        // the same result with the bidders in the other order.
        QTest::newRow("proxy 2000 against 1500") << QStringList{QStringLiteral("b9111:100:2000"), QStringLiteral("b9112:1500:1500")}
                                                 << QStringLiteral("1550/9111");
        QTest::newRow("1500 against proxy 2000 later") << QStringList{QStringLiteral("b9112:1500:1500"), QStringLiteral("b9111:1550:2000")}
                                                       << QStringLiteral("1550/9111");
        // The new maximum of 3000 beats the old one of 1000, and the price is one increment above
        // the beaten maximum: 1000 + 50 = 1050, not the 200 that was bid and not 3000.
        QTest::newRow("proxy outbid") << QStringList{QStringLiteral("b9111:100:1000"), QStringLiteral("b9112:200:3000")}
                                      << QStringLiteral("1050/9112");
        // The floor's 500 is below the maximum of 1000, so the proxy answers with 500 + 25 = 525.
        // In the next row the floor's 1100 is above the maximum, and the floor holds the bid at
        // its own amount.
        QTest::newRow("proxy answers the floor") << QStringList{QStringLiteral("b9111:100:1000"), QStringLiteral("f2:500")}
                                                 << QStringLiteral("525/9111");
        QTest::newRow("floor beats the maximum") << QStringList{QStringLiteral("b9111:100:1000"), QStringLiteral("f2:1100")}
                                                 << QStringLiteral("1100/1");
        QTest::newRow("another pool's bidder") << QStringList{QStringLiteral("b9211:500:500")}
                                               << QStringLiteral("0:You may not bid in this auction");
        // A correction may go below the current bid, here from 500 down to 300, which an ordinary
        // bid may not.
        QTest::newRow("correction by the holder") << QStringList{QStringLiteral("f3:500"), QStringLiteral("c:300")}
                                                  << QStringLiteral("300/1");
    }
    // Plays the steps one after another and checks after each that exactly the bids taken wrote an
    // event. Only the last result is compared with the row's; the history and the vehicle are then
    // checked against the sum of the steps.
    void placeBid()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        QCOMPARE(m_console->openBidding(971), QString());
        QString last;
        int taken = 0;
        for (const QString &step : std::as_const(steps)) {
            // The letter is cut off and the rest split: "b9111:100:2000" gives bidder, amount and
            // maximum, "f3:100" type and amount, and "c:300" an empty first part. The amount is
            // therefore at index 1 in all three forms.
            const QStringList p = step.mid(1).split(QLatin1Char(':'));
            const qint64 before = events();
            if (step.startsWith(QLatin1Char('f')))
                last = m_console->placeBid(1, 971, p.value(1).toDouble(), p.value(0).toInt());
            else if (step.startsWith(QLatin1Char('c')))
                last = m_console->placeBid(1, 971, p.value(1).toDouble(), 3, QStringLiteral("CORRECTION!"));
            else
                last = bidderBid(p.value(0).toInt(), 971, p.value(1).toDouble(), p.value(2).toDouble());
            // One event for every bid taken, none for a refused one.
            const bool ok = !last.startsWith(QLatin1String("0:"));
            // An SQL error does not begin with "0:" and so counts as taken. It wrote no event, so
            // the comparison on the next line fails and the error does not pass for a refusal.
            taken += ok;
            QCOMPARE(events() - before, ok ? 1 : 0);
        }
        QCOMPARE(last, expected);
        QCOMPARE(server().value(QStringLiteral("SELECT count(*) FROM pl_bid_history")).toInt(), taken);
        // When the last step was refused, the expected text is a message and holds no amount or
        // winner to compare with the vehicle.
        if (!expected.startsWith(QLatin1String("0:"))) {
            // The query gives winner/amount while expected is amount/winner, so the two sections
            // are swapped: "1550/9111" must be found as "9111/1550".
            QCOMPARE(server().value(QStringLiteral("SELECT biduserid || '/' || trunc(bidcurbid) FROM pl_auction_inventory "
                                                    "WHERE auction_id = 961 AND inventory_id = 971"))
                         .toString(),
                     QStringLiteral("%1/%2").arg(expected.section(QLatin1Char('/'), 1), expected.section(QLatin1Char('/'), 0, 0)));
        }
    }

    void bidOnlyWhileBiddingIsOpen()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(m_console->status(0, 9), QString());
        QCOMPARE(m_console->status(971, 1), QString());
        // Status 1 only puts the vehicle on the block. The same bid is refused here and taken
        // after status 2, so the status alone makes the difference.
        QCOMPARE(m_console->placeBid(1, 971, 100, 3), QStringLiteral("0:Bidding is not open for this vehicle"));
        QCOMPARE(m_console->status(971, 2), QString());
        QCOMPARE(m_console->placeBid(1, 971, 100, 3), QStringLiteral("100/1"));
        // Only the vehicle on the block.
        QCOMPARE(m_console->placeBid(1, 972, 100, 3), QStringLiteral("0:Bidding is not open for this vehicle"));
        // Gone: a late bid, from the floor or the internet, is refused.
        QCOMPARE(m_console->status(971, 8), QString());
        // Both late bids are well above the standing 100, so it is the closed bidding that refuses
        // them and not their amount.
        QCOMPARE(m_console->placeBid(1, 971, 200, 2), QStringLiteral("0:Bidding is not open for this vehicle"));
        QCOMPARE(bidderBid(9111, 971, 300, 300), QStringLiteral("0:Bidding is not open for this vehicle"));
        // Of the five bids tried, one was taken; the refused ones leave nothing in the history.
        QCOMPARE(server().value(QStringLiteral("SELECT count(*) FROM pl_bid_history")).toInt(), 1);
    }

    void consoleBidsOnlyAsTheFloor()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(m_console->openBidding(971), QString());
        // The bid stands at 100 with a maximum of 800. The console's tries below use these two
        // numbers: 800 for the wrong bidder, 500 for the right bidder with the wrong amount, and
        // 800 for the right one.
        QCOMPARE(bidderBid(9111, 971, 100, 800), QStringLiteral("100/9111"));
        // Another bidder's bid, or the high bidder at another amount: refused.
        QCOMPARE(m_console->placeBid(9112, 971, 800, 2), QStringLiteral("0:A console bids for the floor only"));
        QCOMPARE(m_console->placeBid(9111, 971, 500, 2), QStringLiteral("0:A console bids for the floor only"));
        // Repeating the high bidder's own maximum is allowed, and logged.
        QCOMPARE(m_console->placeBid(9111, 971, 800, 2), QStringLiteral("100/9111"));
        QCOMPARE(server().value(QStringLiteral("SELECT count(*) FROM pl_exception_event WHERE event_type = 'VB_REPEAT_BID'")).toInt(), 1);
    }

    void anotherPoolsSessionReachesNothing()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(m_console->openBidding(971), QString());
        // A registered session like the console's, but user 2 of pool 92. What it is refused below
        // is refused because of its pool, not for want of a session.
        Conn other(*m_db, QStringLiteral("other"), 92, 2);
        // A bid is refused with a row and a message. The calls after it raise an error instead, so
        // for them the test only asks that there is one.
        QCOMPARE(other.placeBid(1, 971, 100, 3), QStringLiteral("0:The vehicle is not in one of your pool's auctions"));
        QVERIFY(!other.status(0, 9).isEmpty());
        QVERIFY(!other.run(QStringLiteral("SELECT pkg_pl_bidding.sendmessage(961, 951, 0, 'MSG', 'Text=hi')")).isEmpty());
        QVERIFY(!other.run(QStringLiteral("SELECT pkg_pl_bidding.setlight(961, 951, 0, 1)")).isEmpty());
        // The bid server's own routines are not a session's to call; the tables are not its to write.
        QVERIFY(!other.run(QStringLiteral("SELECT * FROM pkg_pl_bidding.bidder_place_bid(9211, 961, 971, 100, 100)")).isEmpty());
        // Bidder 9111 may bid in this auction and the bidding is open, so the call could only fail
        // for the role that makes it.
        QVERIFY(!m_console->run(QStringLiteral("SELECT * FROM pkg_pl_bidding.bidder_place_bid(9111, 961, 971, 100, 100)")).isEmpty());
        QVERIFY(!m_console->run(QStringLiteral("SELECT * FROM pkg_pl_bidding.write_event(961, 951, 'BID', '{}')")).isEmpty());
        QVERIFY(!m_console->run(QStringLiteral("INSERT INTO pl_vb_event (auction_id, event_seq, msg_name, params) "
                                               "VALUES (961, 99, 'BID', '{}')"))
                     .isEmpty());
        QVERIFY(!m_console->run(QStringLiteral("UPDATE pl_auction_sale_line SET virbid_status = 2")).isEmpty());
        QVERIFY(!m_console->run(QStringLiteral("SELECT * FROM pl_login_secret")).isEmpty());
        // The session can run the query but sees no row of the other pool's auction. The login
        // role sees the three events of openBidding() on the next line, and their number also
        // shows that none of the refused calls wrote one.
        QCOMPARE(other.value(QStringLiteral("SELECT count(*) FROM pl_vb_event")).toInt(), 0);
        QCOMPARE(events(), 3);
    }

    // A direct bid from the vehicle lists for a bidder: "amount/winner" or "0:message".
    static QString directBid(Conn &conn, int bidder, int inventory, double amount, bool proxy, int auction = 961)
    {
        // Goes through the connection it is given, so that sessions of different pools can be
        // tried. The bidder fills both places of %1, and the auction is passed last although it
        // stands third in the call. Auction 0 stands for a list that names no auction.
        QSqlRecord row;
        const QString error = conn.run(QStringLiteral("SELECT * FROM pl_placebid_direct(%1, %1, %5, %2, %3, %4, 0, '')")
                                           .arg(bidder)
                                           .arg(inventory)
                                           .arg(amount)
                                           .arg(proxy ? 1 : 0)
                                           .arg(auction),
                                       &row);
        return error.isEmpty() ? Conn::outcome(row) : error;
    }
    // Direct bids stop at the auction's time; the fixture's auction runs today, so these tests
    // move it to a time of their own.
    void setAuctionTime(const QString &when)
    {
        // The text goes into the statement as an SQL expression, so callers pass something like
        // sysdate() + interval '1 day' and not a quoted date. A failed QCOMPARE here returns from
        // this helper only; the test is marked failed but goes on.
        QCOMPARE(server().run(QStringLiteral("UPDATE pl_auction SET the_date = %1 WHERE id = 961").arg(when)), QString());
    }

    // Each row: direct bids on vehicle 972 before the sale in order ("b<bidder>:<amount>" a plain
    // bid, "p<bidder>:<amount>" one with Bid Watch, a proxy maximum), what the last gives, and
    // the vehicle's high bidder, bid and maximum after them.
    void directBid_data()
    {
        // The vehicle column reads bidder/bid/maximum. A plain bid sets bid and maximum to the
        // same amount; one with a proxy keeps its maximum and bids only what is needed. A refused
        // step leaves the column as the step before made it.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("vehicle");
        QTest::newRow("opening plain bid") << QStringList{QStringLiteral("b9111:300")} << QStringLiteral("300/9111")
                                           << QStringLiteral("9111/300/300");
        QTest::newRow("below the next increment") << QStringList{QStringLiteral("b9111:300"), QStringLiteral("b9112:310")}
                                                  << QStringLiteral("0:The bid must be at least 325.00") << QStringLiteral("9111/300/300");
        QTest::newRow("plain outbids plain") << QStringList{QStringLiteral("b9111:300"), QStringLiteral("b9112:450")}
                                             << QStringLiteral("450/9112") << QStringLiteral("9112/450/450");
        // Nobody else has bid, so a maximum of 800 costs only the first increment, 25, and the 800
        // is kept for later bids.
        QTest::newRow("proxy opens at the first increment") << QStringList{QStringLiteral("p9111:800")} << QStringLiteral("25/9111")
                                                            << QStringLiteral("9111/25/800");
        QTest::newRow("proxy answers a plain bid") << QStringList{QStringLiteral("p9111:800"), QStringLiteral("b9112:500")}
                                                   << QStringLiteral("525/9111") << QStringLiteral("9111/525/800");
        QTest::newRow("plain bid above the maximum") << QStringList{QStringLiteral("p9111:800"), QStringLiteral("b9112:900")}
                                                     << QStringLiteral("900/9112") << QStringLiteral("9112/900/900");
        // One increment above the beaten maximum, 800 + 25 = 825, and the new maximum of 2000 is
        // kept.
        QTest::newRow("higher proxy wins one step above") << QStringList{QStringLiteral("p9111:800"), QStringLiteral("p9112:2000")}
                                                          << QStringLiteral("825/9112") << QStringLiteral("9112/825/2000");
        // Equal maxima drive the price up to the full 800, and the bidder who named that amount
        // first keeps the bid.
        QTest::newRow("tie keeps the earlier") << QStringList{QStringLiteral("p9111:800"), QStringLiteral("p9112:800")}
                                               << QStringLiteral("800/9111") << QStringLiteral("9111/800/800");
        // The second step comes from the high bidder himself: it raises his maximum from 800 to
        // 1500 and does not make him outbid himself. The 1000 of 9112 is then answered with 1000 +
        // 50 = 1050.
        QTest::newRow("high bidder raises his maximum")
            << QStringList{QStringLiteral("p9111:800"), QStringLiteral("b9111:1500"), QStringLiteral("b9112:1000")}
            << QStringLiteral("1050/9111") << QStringLiteral("9111/1050/1500");
        // No bidder at all is written as an empty first part, so "/0/0" is a vehicle without a
        // bid.
        QTest::newRow("zero") << QStringList{QStringLiteral("b9111:0")} << QStringLiteral("0:Invalid bid amount") << QStringLiteral("/0/0");
        // Olga bids in another pool's buyer domain.
        QTest::newRow("another pool's bidder") << QStringList{QStringLiteral("b9211:900")}
                                               << QStringLiteral("0:The bidder is not a bidder of your pool") << QStringLiteral("/0/0");
    }
    void directBid()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        QFETCH(QString, vehicle);
        // A day ahead, so that no row can run into the time at which direct bids stop.
        setAuctionTime(QStringLiteral("sysdate() + interval '1 day'"));
        QString last;
        int taken = 0;
        for (const QString &step : std::as_const(steps)) {
            const QStringList p = step.mid(1).split(QLatin1Char(':'));
            last = directBid(*m_console, p.value(0).toInt(), 972, p.value(1).toDouble(), step.startsWith(QLatin1Char('p')));
            // Counts the steps that were not refused, for comparison with the vehicle's history
            // below.
            taken += !last.startsWith(QLatin1String("0:"));
        }
        QCOMPARE(last, expected);
        // In SQL a NULL makes the whole concatenation NULL, so each column gets a default. Without
        // them a vehicle nobody bid on could not be compared.
        QCOMPARE(server().value(QStringLiteral("SELECT coalesce(biduserid::text, '') || '/' || trunc(coalesce(bidcurbid, 0)) || '/' || "
                                                "trunc(coalesce(bidmaxbid, 0)) FROM pl_auction_inventory WHERE inventory_id = 972"))
                     .toString(),
                 vehicle);
        // Every bid taken is in the history, none refused; a pre-sale bid writes no bidding event.
        QCOMPARE(server().value(QStringLiteral("SELECT count(*) FROM pl_bid_history WHERE inventory_id = 972")).toInt(), taken);
        QCOMPARE(events(), 0);
    }

    void directBidRefusals()
    {
        REQUIRE_TESTDB(*m_db);
        setAuctionTime(QStringLiteral("sysdate() + interval '1 day'"));
        QCOMPARE(directBid(*m_console, 9111, 971, 300, false), QStringLiteral("300/9111"));
        // The history's text ends with the name of the session that placed the bid, user1 of the
        // console, not with that of the bidder 9111 it was placed for.
        QVERIFY(server().value(QStringLiteral("SELECT log_msg FROM pl_bid_history ORDER BY id LIMIT 1")).toString().endsWith(
            QLatin1String("user1")));
        // On the block in live bidding, and sold: no direct bid.
        QCOMPARE(m_console->openBidding(971), QString());
        // 900 is far above the standing 300, so the amount cannot be the reason. Only the
        // beginning of the message is compared.
        QVERIFY(directBid(*m_console, 9112, 971, 900, false).startsWith(QLatin1String("0:The vehicle is in live bidding")));
        QCOMPARE(server().run(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1 WHERE inventory_id = 972")), QString());
        QVERIFY(directBid(*m_console, 9111, 972, 5000, false).startsWith(QLatin1String("0:The vehicle is sold")));
        // The sale is undone in both tables, so that the refusal expected next comes from the
        // auction's time and not from the vehicle being sold.
        QCOMPARE(server().run(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 0 WHERE inventory_id = 972")), QString());
        QCOMPARE(server().run(QStringLiteral("UPDATE pl_inventory SET sale_date = NULL WHERE id = 972")), QString());
        // The auction's time is when proxy bids stop.
        setAuctionTime(QStringLiteral("sysdate() - interval '1 minute'"));
        // The message goes on with the closing time, which differs from run to run, so only its
        // beginning can be compared.
        QVERIFY(directBid(*m_console, 9111, 972, 5000, true).startsWith(QLatin1String("0:Bids for this auction closed at ")));
        // A list without an auction column bids in the vehicle's own auction.
        setAuctionTime(QStringLiteral("sysdate() + interval '1 day'"));
        QCOMPARE(server().run(QStringLiteral("UPDATE pl_inventory SET auction_id = 961 WHERE id = 972")), QString());
        // Auction 0 names none; the vehicle was just given auction 961 of its own, and the bid is
        // taken there.
        QCOMPARE(directBid(*m_console, 9111, 972, 400, false, 0), QStringLiteral("400/9111"));

        // A session of another pool reaches neither the vehicle nor the history, even with its
        // own bidder and the auction open again.
        setAuctionTime(QStringLiteral("sysdate() + interval '1 day'"));
        Conn other(*m_db, QStringLiteral("other"), 92, 2);
        // Tried with the auction named and without one, so that the way through the vehicle's own
        // auction is closed to another pool as well.
        for (const int auction : {961, 0})
            QCOMPARE(directBid(other, 9211, 972, 9000, false, auction), QStringLiteral("0:The vehicle is not in one of your pool's auctions"));
        QVERIFY(!other.run(QStringLiteral("INSERT INTO pl_bid_history (auction_id, inventory_id, bid_amt) VALUES (961, 972, 1)")).isEmpty());
        // Of the bids tried on 972 only the one of 400 was taken. The vehicle still shows it on
        // the next lines, with the column's own two decimals since nothing truncates it here.
        QCOMPARE(server().value(QStringLiteral("SELECT count(*) FROM pl_bid_history WHERE inventory_id = 972")).toInt(), 1);
        QCOMPARE(server().value(QStringLiteral("SELECT biduserid || '/' || bidcurbid FROM pl_auction_inventory WHERE inventory_id = 972")),
                 QVariant(QStringLiteral("9111/400.00")));
    }

    // After the hammer a direct bid would change the winner the settlement reads: once the
    // vehicle went on the block in live bidding, or has a result here or in another auction, a
    // direct bid is refused and the high bid stays as the bidding left it.
    void directBidAfterTheHammer_data()
    {
        // A setup step of one digit is a status for vehicle 971, "next" puts 972 on the block in
        // its place, and anything else is SQL run as the login role. The test has already opened
        // the bidding on 971 and taken two bids when these steps start.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<int>("vehicle");
        QTest::addColumn<QString>("refusal");
        const QString hammer = QStringLiteral("0:The vehicle went under the hammer: a direct bid is taken only before its sale");
        QTest::newRow("gone") << QStringList{QStringLiteral("8")} << 971 << hammer;
        QTest::newRow("being settled") << QStringList{QStringLiteral("8"), QStringLiteral("3")} << 971 << hammer;
        QTest::newRow("not sold, off the block")
            << QStringList{QStringLiteral("8"), QStringLiteral("4"), QStringLiteral("next")} << 971 << hammer;
        // The vehicle is put back on the block after a no sale, with bidwasvirtual cleared in
        // between. The message is then the one for live bidding and not the one for a vehicle that
        // went under the hammer.
        QTest::newRow("on the block, bidding not open")
            << QStringList{QStringLiteral("8"), QStringLiteral("4"), QStringLiteral("UPDATE pl_auction_inventory SET bidwasvirtual = NULL "
                                                                                  "WHERE inventory_id = 971"),
                           QStringLiteral("1")}
            << 971 << QStringLiteral("0:The vehicle is in live bidding: bid at the console");
        // Vehicle 972 was never on the block in this test; the result entered for it is enough to
        // refuse a direct bid.
        QTest::newRow("a will call entered")
            << QStringList{QStringLiteral("UPDATE pl_auction_inventory SET willcall = 'Yes', buyer_id = 9111, bid_amount = 500 "
                                          "WHERE inventory_id = 972")}
            << 972 << hammer;
        // The sale is recorded in a second row, for auction 962, while the row in 961 has no
        // result. The direct bid for 961 must be refused all the same.
        QTest::newRow("sold in another auction")
            << QStringList{QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, is_sold, buyer_id, "
                                          "sale_amount) VALUES (962, 972, 952, 1, 9111, 500)")}
            << 972 << QStringLiteral("0:The vehicle is sold");
    }
    void directBidAfterTheHammer()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QStringList, setup);
        QFETCH(int, vehicle);
        QFETCH(QString, refusal);
        // Later today: internet bidders bid only in today's auctions, direct bids stop at its time.
        setAuctionTime(QStringLiteral("trunc(sysdate()) + interval '23 hours 59 minutes'"));
        QCOMPARE(m_console->openBidding(971), QString());
        // The floor opens at 100 and 9111 goes to 200, so 971 has a real high bidder whose bid a
        // direct bid could have changed.
        QCOMPARE(m_console->placeBid(1, 971, 100, 3), QStringLiteral("100/1"));
        QCOMPARE(bidderBid(9111, 971, 200, 200), QStringLiteral("200/9111"));
        for (const QString &step : std::as_const(setup)) {
            // The order matters: "next" is told by its text first, then a status by its length of
            // one, and what is left is SQL.
            if (step == QLatin1String("next"))
                QCOMPARE(m_console->status(972, 1), QString());
            else if (step.size() == 1)
                QCOMPARE(m_console->status(971, step.toInt()), QString());
            else
                QCOMPARE(server().run(step), QString());
        }
        // concat_ws leaves out NULL parts, so this also works for 972, which has no bidder. It is
        // read after the setup, so only a change made by the direct bids can make a difference.
        const QString before = server().value(QStringLiteral("SELECT concat_ws('/', biduserid, bidcurbid, bidmaxbid) FROM pl_auction_inventory "
                                                              "WHERE auction_id = 961 AND inventory_id = %1")
                                                   .arg(vehicle))
                                   .toString();
        // Both kinds are tried at 5000, far above the standing bid, so that neither can be refused
        // for its amount.
        QCOMPARE(directBid(*m_console, 9112, vehicle, 5000, false), refusal);
        QCOMPARE(directBid(*m_console, 9112, vehicle, 5000, true), refusal);
        QCOMPARE(server().value(QStringLiteral("SELECT concat_ws('/', biduserid, bidcurbid, bidmaxbid) FROM pl_auction_inventory "
                                                "WHERE auction_id = 961 AND inventory_id = %1")
                                     .arg(vehicle))
                     .toString(),
                 before);
    }

    void transitions_data()
    {
        // A path is the list of statuses asked for in order: 9 opens the sale line and 0 closes
        // it, 1 puts the car on the block, 2 opens the bidding, 8 is gone, 3 sold and 4 no sale.
        // Every step but the last must succeed; lastAllowed tells what becomes of the last.
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<bool>("lastAllowed");
        QTest::newRow("open, car, bidding, gone, sold") << QList<int>{9, 1, 2, 8, 3} << true;
        QTest::newRow("gone, continue") << QList<int>{9, 1, 2, 8, 2} << true;
        QTest::newRow("settling, continue bidding") << QList<int>{9, 1, 2, 8, 3, 2} << true;
        QTest::newRow("no sale after sold") << QList<int>{9, 1, 2, 8, 3, 4} << true;
        QTest::newRow("next car after no sale") << QList<int>{9, 1, 2, 8, 4, 1} << true;
        QTest::newRow("bidding without a car") << QList<int>{9, 2} << false;
        QTest::newRow("next car while bidding") << QList<int>{9, 1, 2, 1} << false;
        QTest::newRow("sold without bidding") << QList<int>{9, 1, 3} << false;
        QTest::newRow("close any time") << QList<int>{9, 1, 2, 0} << true;
        QTest::newRow("nothing before opening") << QList<int>{1} << false;
    }
    void transitions()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QList<int>, path);
        QFETCH(bool, lastAllowed);
        for (int i = 0; i < path.size(); ++i) {
            const int status = path.at(i);
            // Opening and closing concern the sale line, so they go with vehicle 0; the other
            // statuses are for 971.
            const QString error = m_console->status(status == 9 || status == 0 ? 0 : 971, status);
            if (i + 1 < path.size())
                QVERIFY2(error.isEmpty(), qPrintable(error));
            else
                QCOMPARE(error.isEmpty(), lastAllowed);
        }
        // A refused last step writes nothing: {9, 1, 2, 1} has four steps and leaves three events.
        const QString expectedEvents = QString::number(path.size() - (lastAllowed ? 0 : 1));
        QCOMPARE(QString::number(events()), expectedEvents);
        // The highest number equals the count, so the events are numbered from 1 without a gap and
        // a refused step uses up no number.
        QCOMPARE(server().value(QStringLiteral("SELECT coalesce(max(event_seq), 0) FROM pl_vb_event")).toString(), expectedEvents);
    }

    void eventNamesAndTexts()
    {
        REQUIRE_TESTDB(*m_db);
        // Seven changes give the events 1 to 7, in this order. Opening the line again below writes
        // the eighth, which is why the later query looks at event_seq > 8.
        for (const int status : {9, 1, 2, 8, 4, 1, 0})
            QCOMPARE(m_console->status(status == 9 || status == 0 ? 0 : 971, status), QString());
        QCOMPARE(server().value(QStringLiteral("SELECT string_agg(msg_name, ',' ORDER BY event_seq) FROM pl_vb_event")).toString(),
                 QStringLiteral("SALE_LINE_OPEN,PENDING_CAR,BIDDING_OPEN,SALE_LINE_PAUSED,NO_SALE,PENDING_CAR,SALE_LINE_CLOSED"));
        QCOMPARE(m_console->status(0, 9), QString());
        // The line break in the text comes out as a blank in the event: "Lot 7 next".
        QCOMPARE(m_console->run(QStringLiteral("SELECT pkg_pl_bidding.sendmessage(961, 951, 0, 'MSG', 'Text=Lot 7' || chr(10) || 'next')")),
                 QString());
        QCOMPARE(m_console->run(QStringLiteral("SELECT pkg_pl_bidding.sendmessage(961, 951, 0, 'PRN', 'Defer=1')")), QString());
        // No key before the text, a value other than 1, something after the value, and an unknown
        // message name. That none of them left an event shows in the next query, which would list
        // it.
        for (const QString &bad : {QStringLiteral("'MSG', 'Lot 7'"), QStringLiteral("'PRN', 'Defer=2'"),
                                   QStringLiteral("'PRN', 'Defer=1;x'"), QStringLiteral("'XYZ', 'Text=a'")})
            QVERIFY(!m_console->run(QStringLiteral("SELECT pkg_pl_bidding.sendmessage(961, 951, 0, %1)").arg(bad)).isEmpty());
        QCOMPARE(m_console->run(QStringLiteral("SELECT pkg_pl_bidding.setlight(961, 951, 0, 3)")), QString());
        // Each kind of event keeps its content under another key, and coalesce picks the one that
        // is there. Light 3 is stored as five digits with the third one set, "00100".
        QCOMPARE(server().value(QStringLiteral("SELECT string_agg(coalesce(params->>'text', params->>'Defer', params->>'Lights'), '|' "
                                                "ORDER BY event_seq) FROM pl_vb_event WHERE event_seq > 8"))
                     .toString(),
                 QStringLiteral("Lot 7 next|1|00100"));
        // The buyer number with the bidder's paddle of the auction (the bidder's number when not
        // registered), so that bidders of one company are told apart; "Internet" when the pool
        // hides buyer numbers.
        QCOMPARE(m_console->status(971, 1), QString());
        QCOMPARE(m_console->status(971, 2), QString());
        QCOMPARE(bidderBid(9111, 971, 100, 100), QStringLiteral("100/9111"));
        // Only 9112 gets a paddle, so the bids before and after show both forms of the text:
        // "bidder 9111" without a registration and "paddle 12" with one.
        QCOMPARE(server().run(QStringLiteral("INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num) VALUES (961, 9112, 12)")),
                 QString());
        QCOMPARE(bidderBid(9112, 971, 200, 200), QStringLiteral("200/9112"));
        QCOMPARE(server().run(QStringLiteral("UPDATE pl_pool SET bc_do_not_show_buyer_num = 1 WHERE id = 91")), QString());
        QCOMPARE(bidderBid(9111, 971, 300, 300), QStringLiteral("300/9111"));
        // Each text was made when its bid was taken: hiding the buyer numbers before the third bid
        // leaves the first two events as they were.
        QCOMPARE(server().value(QStringLiteral("SELECT string_agg(params->>'text', '|' ORDER BY event_seq) FROM pl_vb_event WHERE msg_name = 'BID'"))
                     .toString(),
                 QStringLiteral("Bid 7001, bidder 9111|Bid 7002, paddle 12|Bid Internet"));
    }

    // The bid server hands events on from their notification: "auction:seq:params", the row as
    // stored; one too large for a notification names the auction alone.
    void notificationsCarryTheEvent()
    {
        REQUIRE_TESTDB(*m_db);
        // The listener has a connection of its own, since the subscription belongs to the
        // connection and its driver object.
        QSqlDatabase listener = m_db->newConnection(QStringLiteral("listener"));
        QVERIFY(listener.open());
        QStringList payloads;
        // Subscribed before the first event is written, because PostgreSQL delivers only what is
        // sent after the LISTEN.
        QVERIFY(listener.driver()->subscribeToNotification(QStringLiteral("zelto_vb")));
        connect(listener.driver(), &QSqlDriver::notification, this,
                [&](const QString &, QSqlDriver::NotificationSource, const QVariant &payload) { payloads.append(payload.toString()); });
        QCOMPARE(m_console->status(0, 9), QString());
        // PostgreSQL takes a notification's payload only below 8000 bytes. The text alone has 8000
        // characters, so this event cannot travel whole and its notification is just "961".
        QCOMPARE(server().run(QStringLiteral("SELECT pkg_pl_bidding.write_event(961, 951, 'MSG', "
                                              "jsonb_build_object('text', repeat('x', 8000)))")),
                 QString());
        // qWaitFor() keeps the event loop running, which Qt needs to hand out the notifications; a
        // plain sleep would not deliver any.
        QVERIFY(QTest::qWaitFor([&] { return payloads.size() == 2; }, 30'000));
        const QString stored = server().value(QStringLiteral("SELECT params::text FROM pl_vb_event WHERE event_seq = 1")).toString();
        QCOMPARE(payloads.at(0), QStringLiteral("961:1:") + stored);
        QCOMPARE(payloads.at(1), QStringLiteral("961"));
        listener.driver()->unsubscribeFromNotification(QStringLiteral("zelto_vb"));
        listener.close();
        // The local handle is emptied first, since Qt wants no handle in use when the connection
        // is removed.
        listener = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("listener"));
    }

    // The bid servers' count of bidders goes out as a notification of its own channel, and only
    // a payload of that form does: the login role cannot send anything else through it.
    void bidderCountsGoOutOnlyAsCounts_data()
    {
        // The accepted forms are a server's id, an auction and a list of lanes=count that may be
        // empty, or the id with "direct" and host:port. Each refused row breaks one of these forms
        // in one place, so it shows which part is checked.
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("sent");
        QTest::newRow("every lane and two lanes") << QStringLiteral("5a01 961 *=3,951+952=1") << true;
        QTest::newRow("none left") << QStringLiteral("5a01 961 ") << true;
        QTest::newRow("not a server") << QStringLiteral("server 961 *=3") << false;
        QTest::newRow("no auction") << QStringLiteral("5a01  *=3") << false;
        QTest::newRow("a lane that is no number") << QStringLiteral("5a01 961 x=3") << false;
        QTest::newRow("a count that is no number") << QStringLiteral("5a01 961 951=-1") << false;
        QTest::newRow("more after it") << QStringLiteral("5a01 961 *=3; anything") << false;
        // 1300 entries of 5 characters with 1299 commas and the 9 characters before them make
        // 7808. Each entry is well formed, so it is the length that is refused.
        QTest::newRow("too long") << QStringLiteral("5a01 961 ") + QStringList(1300, QStringLiteral("951=1")).join(QLatin1Char(',')) << false;
        QTest::newRow("a server's direct address") << QStringLiteral("5a01 direct vb-2.example:9310") << true;
        QTest::newRow("a direct address without port") << QStringLiteral("5a01 direct vb-2.example") << false;
        QTest::newRow("a direct address with a space") << QStringLiteral("5a01 direct vb 2:9310") << false;
        QTest::newRow("a direct address and more") << QStringLiteral("5a01 direct vb-2.example:9310 961 *=3") << false;
    }
    // Runs on the shared clone, so it uses server() and no console, and must leave nothing in the
    // tables: cleanup() fails a row that does.
    void bidderCountsGoOutOnlyAsCounts()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, payload);
        QFETCH(bool, sent);
        QSqlDatabase listener = m_db->newConnection(QStringLiteral("counts"));
        QVERIFY(listener.open());
        QStringList payloads;
        QVERIFY(listener.driver()->subscribeToNotification(QStringLiteral("zelto_vb_users")));
        connect(listener.driver(), &QSqlDriver::notification, this,
                [&](const QString &, QSqlDriver::NotificationSource, const QVariant &text) { payloads.append(text.toString()); });
        server().run(QStringLiteral("SET ROLE zelto_auth"));
        const QString error = server().run(QStringLiteral("SELECT pkg_pl_bidding.tell_bidders('%1')").arg(payload));
        server().run(QStringLiteral("RESET ROLE"));
        // A payload of the wrong form must be an error for the caller, not silently dropped.
        QCOMPARE(error.isEmpty(), sent);
        // A notification that came would be here once the listener's next round trip is done.
        QSqlQuery(listener).exec(QStringLiteral("SELECT 1"));
        // Exactly one notification with the payload unchanged is expected. For a refused payload
        // there is nothing to wait for, so the round trip above has to be enough.
        if (sent)
            QVERIFY(QTest::qWaitFor([&] { return payloads == QStringList{payload}; }, 30'000));
        else
            QVERIFY(payloads.isEmpty());
        listener.driver()->unsubscribeFromNotification(QStringLiteral("zelto_vb_users"));
        listener.close();
        listener = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("counts"));
    }

    // The bid server writes the bidders' logins and logouts a batch at a time (one note per bidder
    // in a batch); notes that do not match are refused whole.
    void loginNotesInBatches()
    {
        REQUIRE_TESTDB(*m_db);
        server().run(QStringLiteral("SET ROLE zelto_auth"));
        // Two auctions, names and flags but a single bidder: the arrays are read side by side, so
        // they must be equally long.
        const QString mismatched = server().run(QStringLiteral(
            "SELECT pkg_pl_bidding.note_bidder_logins('{961,961}', '{9111}', '{ann,ann}', '{t,f}')"));
        // After C++ has read the escapes, the second name is a quoted array element with quotes
        // inside, and it must be stored as b "quoted" one.
        const QString first = server().run(QStringLiteral(
            "SELECT pkg_pl_bidding.note_bidder_logins('{961,961}', '{9111,9112}', '{ann,\"b \\\"quoted\\\" one\"}', '{t,t}')"));
        // A logout for 9112 in a later batch, under another name. The row read below keeps the
        // name and the single attempt of the login and only gains the time of the logout.
        const QString second = server().run(QStringLiteral(
            "SELECT pkg_pl_bidding.note_bidder_logins('{961}', '{9112}', '{bob}', '{f}')"));
        server().run(QStringLiteral("RESET ROLE"));
        QVERIFY(!mismatched.isEmpty());
        QCOMPARE(first, QString());
        QCOMPARE(second, QString());
        // The comparison "IS NOT NULL" stands for the time itself, which no test could know: false
        // for ann, who is still logged in, and true for the bidder who left.
        QCOMPARE(server().value(QStringLiteral("SELECT string_agg(username || '/' || connect_attempts || '/' || "
                                                "(disconnectdate IS NOT NULL), ',' ORDER BY user_id) FROM v_bc_auction_login "
                                                "WHERE auction_id = 961"))
                     .toString(),
                 QStringLiteral("ann/1/false,b \"quoted\" one/1/true"));
    }

    // The bid keys go 48 hours after they were made, whatever their outcome, and only those: a
    // key a bidder may still send again or ask about stays. Only the bid server may prune.
    void oldBidKeysArePruned()
    {
        REQUIRE_TESTDB(*m_db);
        // Old and young keys are mixed with different outcomes, so that only the age can explain
        // what goes. The two rows next to the bound are a minute off it, which leaves room for the
        // time the test itself takes.
        const struct
        {
            const char *key;
            const char *age;
            int outcome;
            bool kept;
        } keys[] = {
            {"taken-3-days", "72 hours", 1, false},
            {"refused-49h", "49 hours", 0, false},
            {"never-placed-just-past", "48 hours 1 minute", -1, false},
            {"taken-just-inside", "47 hours 59 minutes", 1, true},
            {"asked-an-hour-ago", "1 hour", -1, true},
            {"taken-now", "0 seconds", 1, true},
        };
        for (const auto &row : keys) {
            QCOMPARE(server().run(QStringLiteral("INSERT INTO vb_bid_key (bidder_id, bid_key, outcome, made_at) "
                                                  "VALUES (9111, '%1', %2, now() - interval '%3')")
                                       .arg(QLatin1String(row.key))
                                       .arg(row.outcome)
                                       .arg(QLatin1String(row.age))),
                     QString());
        }
        // Another bidder's old key goes as well: the bound is the same for everyone.
        QCOMPARE(server().run(QStringLiteral("INSERT INTO vb_bid_key (bidder_id, bid_key, outcome, made_at) "
                                              "VALUES (9112, 'bob-old', 1, now() - interval '50 hours')")),
                 QString());

        // A session, even of the pool, cannot prune (nor choose the bound: there is none to pass).
        QVERIFY(m_console->run(QStringLiteral("SELECT pkg_pl_bidding.prune_bid_keys()")).contains(QLatin1String("permission denied")));
        // The six keys above and the one of 9112 are all still there after the refused call.
        QCOMPARE(server().value(QStringLiteral("SELECT count(*) FROM vb_bid_key")).toInt(), 7);

        server().run(QStringLiteral("SET ROLE zelto_auth"));
        // Three of the six keys are past the bound and so is that of 9112, which makes 4. The
        // second call finds nothing more and returns 0.
        const QVariant pruned = server().value(QStringLiteral("SELECT pkg_pl_bidding.prune_bid_keys()"));
        const QVariant again = server().value(QStringLiteral("SELECT pkg_pl_bidding.prune_bid_keys()"));
        server().run(QStringLiteral("RESET ROLE"));
        QCOMPARE(pruned.toString(), QStringLiteral("4"));
        QCOMPARE(again.toString(), QStringLiteral("0"));
        QStringList kept;
        for (const auto &row : keys) {
            if (row.kept)
                kept << QLatin1String(row.key);
        }
        // Sorted like the query's result. The keys that stay already differ in a letter, so Qt's
        // order and the database's agree.
        kept.sort();
        QCOMPARE(server().value(QStringLiteral("SELECT string_agg(bid_key, ',' ORDER BY bid_key) FROM vb_bid_key")).toString(),
                 kept.join(QLatin1Char(',')));
    }

    void secondAuctioneerTakesTheLease()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(m_console->openBidding(971), QString());
        QCOMPARE(m_console->placeBid(1, 971, 500, 3), QStringLiteral("500/1"));
        // The same user on a second console: a viewer until it reactivates.
        Conn second(*m_db, QStringLiteral("second"), 91, 1);
        QVERIFY(!second.status(971, 8).isEmpty());
        // A viewer neither bids for the floor nor corrects a bid.
        const QString notHolder = QStringLiteral("0:Another console runs virtual bidding on this sale line");
        QCOMPARE(second.placeBid(1, 971, 600, 4), notHolder);
        // A correction may go below the current bid, so 100 is not refused for its amount but
        // because this console does not hold the line.
        QCOMPARE(second.placeBid(1, 971, 100, 3, QStringLiteral("CORRECTION!")), notHolder);
        // It takes the line over only when the clerk was asked.
        QVERIFY(second.status(0, 9).contains(QLatin1String("ALREADY ACTIVATED")));
        // The fifth argument is what says that the clerk was asked; the same call without it
        // failed on the line before.
        QCOMPARE(second.run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 0, 9, 1)")), QString());
        // From now on the old holder is refused, the new one drives the sale line.
        QVERIFY(!m_console->status(971, 1).isEmpty());
        // The new holder starts again by putting the vehicle on the block, although the old one
        // had the bidding open.
        QCOMPARE(second.status(971, 1), QString());
        QCOMPARE(second.status(971, 2), QString());
        QCOMPARE(m_console->placeBid(1, 971, 700, 4), notHolder);
        QCOMPARE(m_console->placeBid(1, 971, 100, 3, QStringLiteral("CORRECTION!")), notHolder);
        // The same correction that was just refused to the old holder is taken from the new one,
        // so only the lease decides.
        QCOMPARE(second.placeBid(1, 971, 100, 3, QStringLiteral("CORRECTION!")), QStringLiteral("100/1"));
        QVERIFY(!m_console->run(QStringLiteral("SELECT pkg_pl_bidding.setbidinc(961, 951, 971, 25)")).isEmpty());
        // Of the two tries to take over, only the one that succeeded is logged.
        QCOMPARE(server().value(QStringLiteral("SELECT count(*) FROM pl_exception_event WHERE event_type = 'VB_REACTIVATE'")).toInt(), 1);
    }

    void splitIncrements()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(m_console->openBidding(971), QString());
        // At 1000 the pool's own steps would give 1050, 1100 and 1250. With a split of 10 the next
        // bids are 1010, 1020 and 1030.
        QCOMPARE(m_console->placeBid(1, 971, 1000, 3), QStringLiteral("1000/1"));
        QCOMPARE(m_console->run(QStringLiteral("SELECT pkg_pl_bidding.setbidinc(961, 951, 971, 10)")), QString());
        QCOMPARE(server().value(QStringLiteral("SELECT params->>'bid1' || '/' || (params->>'bid2') || '/' || (params->>'bid3') "
                                                "FROM pl_vb_event WHERE msg_name = 'BIDINC'"))
                     .toString(),
                 QStringLiteral("1010/1020/1030"));
        // Without the split 1010 would be below the lowest bid allowed, 1050. That it is taken
        // shows that the split counts for the check of the bid and not only for the event.
        QCOMPARE(m_console->placeBid(1, 971, 1010, 2), QStringLiteral("1010/1"));
        QVERIFY(!m_console->run(QStringLiteral("SELECT pkg_pl_bidding.setbidinc(961, 951, 971, 30)")).isEmpty());
    }

    // The increments by amount, with the pool's steps and without any.
    void increments_data()
    {
        // Pool 91 adds 25, 50 and 100 below 1000, and 50, 100 and 250 from 1000 on; the rows at
        // 999 and 1000 stand on either side of that bound. A split replaces the steps by one, two
        // and three times itself, and a pool without steps counts up by 1.
        QTest::addColumn<int>("pool");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("split");
        QTest::addColumn<QString>("bids");
        QTest::newRow("first step") << 91 << 0.0 << 0 << QStringLiteral("25/50/100");
        QTest::newRow("top of the first step") << 91 << 999.0 << 0 << QStringLiteral("1024/1049/1099");
        QTest::newRow("second step") << 91 << 1000.0 << 0 << QStringLiteral("1050/1100/1250");
        QTest::newRow("split 25") << 91 << 1000.0 << 25 << QStringLiteral("1025/1050/1075");
        QTest::newRow("pool without steps") << 92 << 300.0 << 0 << QStringLiteral("301/302/303");
    }
    void increments()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(int, pool);
        QFETCH(double, amount);
        QFETCH(int, split);
        QFETCH(QString, bids);
        // Asked through the shared clone's own connection, as there is no console here; the
        // function only computes, so the clone stays as it was.
        QCOMPARE(m_db->value(QStringLiteral("SELECT trunc(bid1) || '/' || trunc(bid2) || '/' || trunc(bid3) "
                                            "FROM pkg_pl_bidding.next_bids(%1, %2, %3)")
                                 .arg(pool)
                                 .arg(amount)
                                 .arg(split))
                     .toString(),
                 bids);
    }

    void ticketsAndRunNumbers()
    {
        REQUIRE_TESTDB(*m_db);
        // The account behind the console's session: id 1 and the name user1 in P91 are what init()
        // registered, so the ticket issued to that session belongs to a user who has access to the
        // application.
        for (const QString &sql :
             {QStringLiteral("INSERT INTO app_users (id, username, logindomain, enabled, pool_id) VALUES (1, 'user1', 'P91', 1, 91)"),
              QStringLiteral("INSERT INTO app_roles (id, appid, role, tabs) VALUES (901, 4, 'Console clerk', 'Locate')"),
              QStringLiteral("INSERT INTO app_access (appid, userid, roleid) VALUES (4, 1, 901)")})
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        const QString ticket = m_console->value(QStringLiteral("SELECT sticket FROM pkg_pl_bidding.issue_ticket()")).toString();
        QCOMPARE(ticket.size(), 48);
        // The console a ticket opens, by what its user may do by then, from where (empty: none).
        const auto opens = [&](const char *domain, const char *user, const char *address) {
            return server()
                .value(QStringLiteral("SELECT user_id || '/' || pool_id FROM pkg_pl_bidding.check_ticket('%1', '%2', '%3', '%4')")
                            .arg(QLatin1String(domain), QLatin1String(user), ticket, QLatin1String(address)))
                .toString();
        };
        // The cases run in order on the same database and a change stays for those after it: the
        // login filter made in the fourth case still holds in the last one. A new case must fit
        // the state it finds.
        const struct
        {
            const char *what;
            const char *change; // nullptr: as it is
            const char *domain;
            const char *user;
            const char *address;
            const char *opens;
        } cases[] = {
            {"its user, names in any case", nullptr, "p91", "USER1", "10.0.0.7", "1/91"},
            {"another pool", nullptr, "P92", "user1", "10.0.0.7", ""},
            {"another user", nullptr, "P91", "user2", "10.0.0.7", ""},
            {"a login filter made since, letting in only another address",
             "INSERT INTO app_filters (id, appname, domainname, username) VALUES (901, '*', 'p91', 'USER1'); "
             "INSERT INTO app_filters_ip (app_filters_id, type, value) VALUES (901, 'IP', '10.0.0.8'), (901, 'MAC', '10.0.0.7')",
             "P91", "user1", "10.0.0.7", ""},
            {"the address the filter lets in", nullptr, "P91", "user1", "10.0.0.8", "1/91"},
            {"the access to the application taken away", "DELETE FROM app_access WHERE userid = 1", "P91", "user1", "10.0.0.8", ""},
            {"the access given back", "INSERT INTO app_access (appid, userid, roleid) VALUES (4, 1, 901)", "P91", "user1", "10.0.0.8", "1/91"},
            {"the user disabled", "UPDATE app_users SET enabled = 0 WHERE id = 1", "P91", "user1", "10.0.0.8", ""},
        };
        for (const auto &c : cases) {
            if (c.change)
                QVERIFY2(m_db->exec(QLatin1String(c.change)), qPrintable(m_db->error()));
            // Compared as a condition and not with QCOMPARE, so that a failure names the case.
            QVERIFY2(opens(c.domain, c.user, c.address) == QLatin1String(c.opens), c.what);
        }
        // Only the hash is kept, and sessions cannot read it.
        QVERIFY(!m_console->run(QStringLiteral("SELECT * FROM bc_ticket")).isEmpty());
        // The ticket is compared with the stored bytes written as hex, so it would be found here
        // if it had been stored itself.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM bc_ticket WHERE encode(ticket_hash, 'hex') = '%1'").arg(ticket)).toInt(), 0);

        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(run_number, ',' ORDER BY inventory_id) FROM pl_auction_inventory")).toString(),
                 QStringLiteral("A007,A008"));
        // The run number follows the position without any further call. 999 gives A999, while
        // 10008 keeps three digits and gives A008.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_auction_inventory SET seq_order = 999 WHERE inventory_id = 971")));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_auction_inventory SET seq_order = 10008 WHERE inventory_id = 972")));
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(run_number, ',' ORDER BY inventory_id) FROM pl_auction_inventory")).toString(),
                 QStringLiteral("A999,A008"));
    }

    void vehiclesOfALineInBiddingAskForARefresh()
    {
        REQUIRE_TESTDB(*m_db);
        // The sale line is not open yet, so moving the vehicle writes no event. The same kind of
        // change after the opening does.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_auction_inventory SET seq_order = 9 WHERE inventory_id = 972")));
        QCOMPARE(events(), 0);
        QCOMPARE(m_console->status(0, 9), QString());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_auction_inventory SET seq_order = 10 WHERE inventory_id = 972")));
        // A bid changes no position: no refresh.
        QCOMPARE(m_console->status(972, 1), QString());
        QCOMPARE(m_console->status(972, 2), QString());
        // The bid updates the same row of pl_auction_inventory as the changes of position did, so
        // it is the column changed that matters and not the update.
        QCOMPARE(m_console->placeBid(1, 972, 100, 3), QStringLiteral("100/1"));
        // The refresh shows up as the message name with its value, SALE_LINE1; the events without
        // that key give the name alone. It comes once, between the opening of the line and the
        // car.
        QCOMPARE(server().value(QStringLiteral("SELECT string_agg(msg_name || coalesce(params->>'Refresh', ''), ',' ORDER BY event_seq) "
                                                "FROM pl_vb_event"))
                     .toString(),
                 QStringLiteral("SALE_LINE_OPEN,SALE_LINE1,PENDING_CAR,BIDDING_OPEN,BID"));
    }
};

} // namespace tst_bidding_db

// Supplies main() and runs the private slots as tests. The class with its Q_OBJECT is declared in
// this .cpp, so the moc output has to be included here, after the class.
QTEST_MAIN(tst_bidding_db::TestBiddingDb)
#include "tst_bidding_db.moc"
