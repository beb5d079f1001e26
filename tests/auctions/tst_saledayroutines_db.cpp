// The sale day's other roads to a result, judged as the consoles' are: while a vehicle is being
// bid on at a console, bid entry, clearing its bid, the will-call desk's confirm, a quick sale,
// No Sale and the bid-entry editors are all refused and change nothing; a confirm made from a
// reading older than a decline does not overturn it; two clients that both find a sale line
// closed cannot both become its auctioneer; and a console's own No Sale is judged as they are.
#include "judgesession.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace tst_saledayroutines_db {

namespace {

// The vehicle's result as the sale-day windows read it.
const QString kResult = QStringLiteral(
    "SELECT concat_ws('/', nvl(AI.is_sold, 0), coalesce(AI.willcall, ''), coalesce(AI.willcall_choice, ''), "
    "coalesce(AI.buyer_id::text, ''), coalesce(trunc(AI.sale_amount)::text, ''), AI.no_sale_date IS NOT NULL, I.sale_date IS NOT NULL) "
    "FROM quendrix.pl_auction_inventory AI JOIN quendrix.pl_inventory I ON I.id = AI.inventory_id "
    "WHERE AI.auction_id = 961 AND AI.inventory_id = 971");

const QString kWillCallFor400 = QStringLiteral(
    "SELECT iissold FROM pl_bid_entry_sale(961, 971, 9111, 101, 400, NULL, 'Yes', NULL, NULL, NULL, NULL)");

} // namespace

class TestSaleDayRoutinesDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_prepared;
    std::unique_ptr<TestDb> m_db;
    SaleDaySessions m_sessions{m_db};
    Session &console() { return m_sessions.console(); }
    Session &clerk() { return m_sessions.clerk(); }
    Session &bidServer() { return m_sessions.bidServer(); }

    QString db(const QString &sql) { return m_db->value(sql).toString(); }

    bool waitsForLock(const Session &session)
    {
        return QTest::qWaitFor(
            [&] {
                return db(QStringLiteral("SELECT wait_event_type FROM pg_catalog.pg_stat_activity WHERE pid = %1").arg(session.pid()))
                    == QLatin1String("Lock");
            },
            60'000);
    }

    // Lane 951 open on the console with 971 in bidding: the floor opened at 100, Ann (9111)
    // bid 200 on the internet.
    void biddingOn971()
    {
        for (const QString &step : {QStringLiteral("SELECT pkg_pl_bidding.open_sale_line(961, 951, 0)"),
                                    QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 1)"),
                                    QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 2)"),
                                    QStringLiteral("SELECT rretval FROM pkg_pl_bidding.pl_placebid(1, 1, 961, 971, 100, 0, 3, '', 3)")})
            QVERIFY2(!console().run(step).startsWith(QLatin1String("error")), qPrintable(step));
        QCOMPARE(bidServer().run(QStringLiteral("SELECT rretval FROM pkg_pl_bidding.bidder_place_bid(9111, 961, 971, 200, 200)")),
                 QStringLiteral("1"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_prepared = std::make_unique<TestDb>();
        if (!m_prepared->isValid())
            return;
        QFile fixture(QStringLiteral(BID_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QVERIFY2(m_prepared->exec(QString::fromUtf8(fixture.readAll())), qPrintable(m_prepared->error()));
        QVERIFY(m_prepared->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) "
                                                "VALUES (961, 9111, 101, 1), (961, 9112, 102, 0)")));
        // 971 is in auction 961 and offered for a quick sale at 500; Bob is an active buyer.
        QVERIFY(m_prepared->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET auction_id = 961, qsale_flag = 1, qsale_amount = 500 "
                                                "WHERE id = 971")));
        QVERIFY(m_prepared->exec(QStringLiteral("UPDATE quendrix.pl_company SET active = 1; UPDATE quendrix.pl_orgbox SET active = 1")));
        m_prepared->release();
    }
    void cleanupTestCase() { m_prepared.reset(); }
    void init()
    {
        m_db = TestDb::cloneOf(*m_prepared);
    }
    void cleanup()
    {
        m_sessions.close();
        m_db.reset();
    }

    // Every road to a result other than the console's is closed while the console has the
    // vehicle in bidding; the vehicle's result stays as it was.
    void biddingOpenAtAConsole_data()
    {
        QTest::addColumn<bool>("onWillCall");
        QTest::addColumn<QString>("sql");
        QTest::newRow("bid entry") << false
                                   << "SELECT iissold FROM pl_bid_entry_sale(961, 971, 9112, 102, 300, NULL, 'No', NULL, NULL, NULL, NULL)";
        QTest::newRow("clear bid") << true << "SELECT usp_pl_clear_bid(961, 971)";
        QTest::newRow("desk confirm") << true << "SELECT pl_confirm_conditional_sale(961, 971, 'Confirm', 400, NULL, 'Yes', NULL)";
        QTest::newRow("QSale") << false << "SELECT sresult FROM pkg_pl_qsale.qsale_car(971, 9112, 9112)";
        QTest::newRow("No Sale") << false << "SELECT pl_bid_entry_no_sale(961, 971, 0, NULL, NULL)";
        QTest::newRow("buyer fee editor") << true << "UPDATE pl_auction_inventory SET buyer_fee = 1 WHERE inventory_id = 971";
        QTest::newRow("will-call editor") << true
                                          << "UPDATE pl_auction_inventory SET willcall = 'Called', willcall_choice = 'Confirm' "
                                             "WHERE inventory_id = 971";
        QTest::newRow("a desk's decline and no sale")
            << true
            << "UPDATE pl_auction_inventory SET willcall = 'Called', willcall_choice = 'Declined', "
               "no_sale_date = (SELECT the_date FROM pl_auction WHERE id = 961) WHERE inventory_id = 971";
    }
    void biddingOpenAtAConsole()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(bool, onWillCall);
        QFETCH(QString, sql);
        if (onWillCall)
            QCOMPARE(clerk().run(kWillCallFor400), QStringLiteral("0"));
        biddingOn971();
        const QString before = db(kResult);
        const QString outcome = clerk().run(sql);
        QVERIFY2(outcome.contains(QLatin1String("Bidding is open on this vehicle at a console")), qPrintable(outcome));
        QCOMPARE(db(kResult), before);
        // Once the console has let the vehicle go unsold, No Sale at bid entry is the clerk's again.
        QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 8)")), QStringLiteral("ok"));
        QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 4)")), QStringLiteral("ok"));
        const QString read = onWillCall ? QStringLiteral("0, 9111, 400") : QStringLiteral("0, NULL, NULL");
        QCOMPARE(clerk().run(QStringLiteral("SELECT pl_bid_entry_no_sale(961, 971, %1)").arg(read)), QStringLiteral("ok"));
        QVERIFY2(db(kResult).endsWith(QLatin1String("/t/f")), qPrintable(db(kResult)));
    }

    // Two clerks on one will call: one declines it while the other's desk still shows it
    // waiting. The other's confirm waits for the decline and is then refused with who declined
    // and when; it is not sold. A clerk who read the decline may still sell it, and the sale
    // drops the no-sale mark the decline left.
    void staleConfirmAfterADecline()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(clerk().run(kWillCallFor400), QStringLiteral("0"));
        Session second(*m_db, 3);
        QCOMPARE(clerk().run(QStringLiteral("BEGIN")), QStringLiteral("ok"));
        QCOMPARE(clerk().run(QStringLiteral("UPDATE pl_auction_inventory SET willcall = 'Called', willcall_choice = 'Declined', "
                                             "no_sale_date = (SELECT the_date FROM pl_auction WHERE id = 961) WHERE inventory_id = 971")),
                 QStringLiteral("ok"));
        second.send(QStringLiteral("SELECT pl_confirm_conditional_sale(961, 971, 'Confirm', 400, NULL, 'Yes', NULL)"));
        QVERIFY(waitsForLock(second));
        QCOMPARE(clerk().run(QStringLiteral("COMMIT")), QStringLiteral("ok"));
        const QString declinedOn = db(QStringLiteral("SELECT to_char(declined_date, 'MM/DD/YYYY HH24:MI:SS') FROM quendrix.pl_auction_inventory "
                                                     "WHERE inventory_id = 971"));
        QCOMPARE(second.finish(),
                 QStringLiteral("error: This vehicle was declined by user2 on %1 since you read it: read it again.").arg(declinedOn));
        QCOMPARE(db(kResult), QStringLiteral("0/Called/Declined/9111//t/f"));
        QCOMPARE(second.run(QStringLiteral("SELECT pl_confirm_conditional_sale(961, 971, 'Confirm', 380, NULL, 'Called', 'Declined')")),
                 QStringLiteral("ok"));
        QCOMPARE(db(kResult), QStringLiteral("1/Called/Confirm/9111/380/f/t"));
    }

    // Two auto-auctioneers start on one sale line at once, both having read it closed: the first
    // takes it, the second waits for it and is refused with who holds it. Only the clerk's
    // answer to the questions takes the line over; then the first console can do nothing more,
    // and a line whose console has gone is free again.
    void twoAutoAuctioneersOnOneSaleLine()
    {
        REQUIRE_TESTDB(*m_db);
        Session second(*m_db, 3);
        const QString open = QStringLiteral("SELECT pkg_pl_bidding.open_sale_line(961, 951, %1)");
        QCOMPARE(console().run(QStringLiteral("BEGIN")), QStringLiteral("ok"));
        QCOMPARE(console().run(open.arg(0)), QStringLiteral("ok"));
        second.send(open.arg(0));
        QVERIFY(waitsForLock(second));
        QCOMPARE(console().run(QStringLiteral("COMMIT")), QStringLiteral("ok"));
        const QString refused = second.finish();
        QVERIFY2(refused.contains(QLatin1String("ALREADY ACTIVATED")) && refused.contains(QLatin1String("by user1 since")), qPrintable(refused));
        QVERIFY(second.run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 1)")).contains(QLatin1String("Another console")));
        QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 1)")), QStringLiteral("ok"));

        QCOMPARE(second.run(open.arg(1)), QStringLiteral("ok"));
        QVERIFY(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 972, 1)")).contains(QLatin1String("Another console")));
        QCOMPARE(db(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'VB_REACTIVATE'")), QStringLiteral("1"));
        // The first console asks again: refused, as the second holds the line now.
        QVERIFY(console().run(open.arg(0)).contains(QLatin1String("ALREADY ACTIVATED")));

        // A console that went away holds nothing.
        int gone = 0;
        {
            Session third(*m_db, 4);
            QCOMPARE(third.run(open.arg(1)), QStringLiteral("ok"));
            gone = third.pid();
            QVERIFY(second.run(open.arg(0)).contains(QLatin1String("by user4 since")));
        }
        QVERIFY(QTest::qWaitFor(
            [&] { return db(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE pid = %1").arg(gone)) == QLatin1String("0"); },
            60'000));
        QCOMPARE(second.run(open.arg(0)), QStringLiteral("ok"));
    }

    // The same race through the status change itself, as a client that calls it directly would:
    // the second client is refused with who holds the line, until it says the clerk was asked.
    void twoAutoAuctioneersByTheStatusChange()
    {
        REQUIRE_TESTDB(*m_db);
        Session second(*m_db, 3);
        const QString take = QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 0, 9%1)");
        QCOMPARE(console().run(QStringLiteral("BEGIN")), QStringLiteral("ok"));
        QCOMPARE(console().run(take.arg(QString())), QStringLiteral("ok"));
        second.send(take.arg(QString()));
        QVERIFY(waitsForLock(second));
        QCOMPARE(console().run(QStringLiteral("COMMIT")), QStringLiteral("ok"));
        const QString refused = second.finish();
        QVERIFY2(refused.contains(QLatin1String("ALREADY ACTIVATED")) && refused.contains(QLatin1String("by user1 since")), qPrintable(refused));
        QVERIFY(second.run(take.arg(QStringLiteral(", 0"))).contains(QLatin1String("ALREADY ACTIVATED")));
        QCOMPARE(db(QStringLiteral("SELECT lease_pid FROM quendrix.pl_auction_sale_line WHERE auction_id = 961 AND sale_line_id = 951")),
                 QString::number(console().pid()));
        // The holder opens its line again at will; the other takes it after the questions only.
        QCOMPARE(console().run(take.arg(QString())), QStringLiteral("ok"));
        QCOMPARE(second.run(take.arg(QStringLiteral(", 1"))), QStringLiteral("ok"));
        QVERIFY(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 1)")).contains(QLatin1String("Another console")));
        QVERIFY(console().run(take.arg(QString())).contains(QLatin1String("by user3 since")));
        // Another pool's session takes nothing, asked or not.
        Session stranger(*m_db, 5, 92);
        QVERIFY(stranger.run(take.arg(QStringLiteral(", 1"))).contains(QLatin1String("not one of your pool's")));
        QCOMPARE(db(QStringLiteral("SELECT lease_pid FROM quendrix.pl_auction_sale_line WHERE auction_id = 961 AND sale_line_id = 951")),
                 QString::number(second.pid()));
    }

    // A console's No Sale is one step of the server: the block goes to "not sold" and the vehicle
    // gets the auction's no-sale date together, only from the console that holds the line and only
    // for the vehicle on its block. Another console of the pool, a stale screen, another pool and
    // a vehicle sold meanwhile change nothing.
    void consoleNoSale()
    {
        REQUIRE_TESTDB(*m_db);
        const QString noSale = QStringLiteral("SELECT pkg_pl_bidding.console_no_sale(961, 951, %1)");
        const QString block = QStringLiteral("SELECT virbid_inventory_id || ':' || virbid_status FROM quendrix.pl_auction_sale_line "
                                             "WHERE auction_id = 961 AND sale_line_id = 951");
        biddingOn971();
        const QString before = db(kResult);
        Session second(*m_db, 3);
        Session stranger(*m_db, 5, 92);
        const QList<std::pair<QString, QString>> refusals = {
            {second.run(noSale.arg(971)), QStringLiteral("Another console")},
            {console().run(noSale.arg(972)), QStringLiteral("not on the block")},
            {stranger.run(noSale.arg(971)), QStringLiteral("not one of your pool's")},
        };
        for (const auto &[outcome, expected] : refusals)
            QVERIFY2(outcome.contains(expected), qPrintable(outcome));
        QCOMPARE(db(kResult), before);
        QCOMPARE(db(block), QStringLiteral("971:2"));

        QCOMPARE(console().run(noSale.arg(971)), QStringLiteral("ok"));
        QCOMPARE(db(block), QStringLiteral("971:4"));
        QCOMPARE(db(QStringLiteral("SELECT no_sale_date = (SELECT the_date FROM quendrix.pl_auction WHERE id = 961) "
                                   "FROM quendrix.pl_auction_inventory WHERE auction_id = 961 AND inventory_id = 971")),
                 QStringLiteral("true"));
        // The vehicle has left the block: a second press from a screen that did not see it is refused.
        QVERIFY(console().run(noSale.arg(971)).contains(QLatin1String("not on the block")));

        // The next vehicle, sold elsewhere while it stood on the block, keeps its sale.
        QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 972, 1)")), QStringLiteral("ok"));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET sale_date = trunc(sysdate()) WHERE id = 972")));
        QVERIFY(console().run(noSale.arg(972)).contains(QLatin1String("Has Already Been SOLD")));
        // The status routine the consoles share refuses the same no-sale when called directly.
        QVERIFY(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 972, 4)"))
                    .contains(QLatin1String("Has Already Been SOLD")));
        QCOMPARE(db(block), QStringLiteral("972:1"));
        QCOMPARE(db(QStringLiteral("SELECT no_sale_date IS NULL FROM quendrix.pl_auction_inventory WHERE auction_id = 961 AND inventory_id = 972")),
                 QStringLiteral("true"));
    }

    // Bid entry's No Sale from the row as the clerk read it: a result entered meanwhile is not
    // overwritten, a sold vehicle is refused with who sold it, and the no-sale date is the
    // auction's.
    void noSaleAtBidEntry()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(clerk().run(kWillCallFor400), QStringLiteral("0"));
        Session other(*m_db, 3);
        QVERIFY(other.run(QStringLiteral("SELECT pl_bid_entry_no_sale(961, 971, 0, NULL, NULL)")).contains(QLatin1String("was changed by user2")));
        QCOMPARE(other.run(QStringLiteral("SELECT pl_bid_entry_no_sale(961, 971, 0, 9111, 400)")), QStringLiteral("ok"));
        QCOMPARE(db(QStringLiteral("SELECT no_sale_date = (SELECT the_date FROM quendrix.pl_auction WHERE id = 961) "
                                   "FROM quendrix.pl_auction_inventory WHERE inventory_id = 971")),
                 QStringLiteral("true"));
        QCOMPARE(clerk().run(QStringLiteral("SELECT iissold FROM pl_bid_entry_sale(961, 972, 9112, 102, 250, NULL, 'No', NULL, "
                                             "NULL, NULL, NULL)")),
                 QStringLiteral("1"));
        QVERIFY(other.run(QStringLiteral("SELECT pl_bid_entry_no_sale(961, 972, 1, 9112, 250)")).contains(QLatin1String("This vehicle was sold")));
        // Another pool's session finds neither.
        Session stranger(*m_db, 5, 92);
        QVERIFY(stranger.run(QStringLiteral("SELECT pl_bid_entry_no_sale(961, 971, 0, 9111, 400)"))
                    .contains(QLatin1String("not in one of your pool's auctions")));
    }

    // A quick sale of a vehicle on the block (not bidding, or gone) is refused too; off the
    // block it sells, and the auction then refuses a second sale of it.
    void quickSaleOnTheBlock()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.open_sale_line(961, 951, 0)")), QStringLiteral("ok"));
        QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 1)")), QStringLiteral("ok"));
        const QString qsale = QStringLiteral("SELECT sresult FROM pkg_pl_qsale.qsale_car(971, 9112, 9112)");
        QVERIFY(clerk().run(qsale).contains(QLatin1String("on the block")));
        QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 0, 9)")), QStringLiteral("ok"));
        QCOMPARE(clerk().run(qsale), QString());
        QCOMPARE(db(kResult), QStringLiteral("0/No////f/t"));
        QVERIFY(clerk().run(QStringLiteral("SELECT iissold FROM pl_bid_entry_sale(961, 971, 9111, 101, 300, NULL, 'No', NULL, NULL, NULL, NULL)"))
                    .contains(QLatin1String("Already Been SOLD")));
    }
};

} // namespace tst_saledayroutines_db

QTEST_MAIN(tst_saledayroutines_db::TestSaleDayRoutinesDb)
#include "tst_saledayroutines_db.moc"
