// The database as the one judge of a sale, with several sessions on one vehicle: a settlement, a
// bid, bid entry and a correction each take the sale line's lock in turn, and the races are
// stepped in a fixed order: one session holds its transaction open, the other is seen waiting
// on its lock, the first commits, the second ends. Whatever the order, the vehicle has one sale,
// never below a bid the database took, and the loser is told who sold it, when and for how much.
#include "common/money.h"
#include "judgesession.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace tst_salejudge_db {

namespace {

const QString kSold = QStringLiteral("SELECT concat_ws('/', is_sold, buyer_id, trunc(sale_amount), trunc(buyer_fee)) "
                                     "FROM quendrix.pl_auction_inventory WHERE auction_id = 961 AND inventory_id = 971");

} // namespace

class TestSaleJudgeDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_prepared; // the schema with the fixture, never used but as a template
    std::unique_ptr<TestDb> m_db;
    SaleDaySessions m_sessions{m_db};
    Session &console() { return m_sessions.console(); }
    Session &clerk() { return m_sessions.clerk(); }
    Session &bidServer() { return m_sessions.bidServer(); }

    QString db(const QString &sql) { return m_db->value(sql).toString(); }

    // Waits until the session's statement waits for a lock another transaction holds: from then
    // on the order of the two is fixed.
    bool waitsForLock(const Session &session)
    {
        return QTest::qWaitFor(
            [&] {
                return db(QStringLiteral("SELECT wait_event_type FROM pg_catalog.pg_stat_activity WHERE pid = %1").arg(session.pid()))
                    == QLatin1String("Lock");
            },
            60'000);
    }

    // Lane 951 open on the console, 971 on the block, opened by the floor at 100 and raised by
    // Ann (9111) to 200 on the internet.
    void biddingOn971()
    {
        for (const QString &step : {QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 0, 9)"),
                                    QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 1)"),
                                    QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 2)"),
                                    QStringLiteral("SELECT rretval FROM pkg_pl_bidding.pl_placebid(1, 1, 961, 971, 100, 0, 3, '', 3)")})
            QVERIFY2(!console().run(step).startsWith(QLatin1String("error")), qPrintable(step));
        QCOMPARE(internetBid(9111, 200), QStringLiteral("1"));
    }
    QString internetBid(int bidder, int amount)
    {
        return bidServer().run(QStringLiteral("SELECT rretval FROM pkg_pl_bidding.bidder_place_bid(%1, 961, 971, %2, %2)").arg(bidder).arg(amount));
    }
    static QString settle(int buyer, int badge, int amount)
    {
        return QStringLiteral("SELECT iissold FROM pl_vb_settle_sale(961, 951, 971, %1, %2, %3, NULL, 'No', NULL)").arg(buyer).arg(badge).arg(amount);
    }
    static QString enterSale(int buyer, int badge, int amount)
    {
        return QStringLiteral("SELECT iissold FROM pl_bid_entry_sale(961, 971, %1, %2, %3, 99, 'No', NULL, NULL, NULL, NULL)")
            .arg(buyer)
            .arg(badge)
            .arg(amount);
    }

private Q_SLOTS:
    // Every function gets a fresh database with the fixture: a clone of one that has it.
    void initTestCase()
    {
        m_prepared = std::make_unique<TestDb>();
        if (!m_prepared->isValid())
            return;
        QFile fixture(QStringLiteral(BID_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QVERIFY2(m_prepared->exec(QString::fromUtf8(fixture.readAll())), qPrintable(m_prepared->error()));
        // Lane A's buyer fee: 75 below 1,000.
        QVERIFY(m_prepared->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_fee_schedule (id, pool_id, name) VALUES (931, 91, 'Lane A')")));
        QVERIFY(m_prepared->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_fee_schedule_details (schedule_id, min_amount, max_amount, fee) "
                                                "VALUES (931, 0, 999.99, 75), (931, 1000, NULL, 150)")));
        QVERIFY(m_prepared->exec(QStringLiteral("UPDATE quendrix.pl_sale_line SET buyer_fee_schedule_id = 931 WHERE id = 951")));
        // Ann and Bob are registered for the auction under 101 and 102.
        QVERIFY(m_prepared->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) "
                                                "VALUES (961, 9111, 101, 1), (961, 9112, 102, 0)")));
        // Pool 93 shares pool 91's buyer domain; pool 92 is of another.
        QVERIFY(m_prepared->exec(QStringLiteral("INSERT INTO quendrix.pl_pool (id, code, name, buyer_domain_id) VALUES (93, 'P93', 'Pool 93', 901)")));
        m_prepared->release();
    }
    void cleanupTestCase() { m_prepared.reset(); }
    void init()
    {
        m_db = TestDb::cloneOf(*m_prepared);
        if (!m_db->isValid())
            return;
    }
    void cleanup()
    {
        m_sessions.close();
        m_db.reset();
    }

    // A bid and the console's Gone reach the sale line at once. Either the bid lands first and
    // the settlement takes it, or Gone does and the bid is refused; the sale is at the highest
    // bid the database took, and no bid is taken after it.
    void settleWhileABidLands_data()
    {
        QTest::addColumn<bool>("bidFirst");
        QTest::addColumn<QString>("bidOutcome");
        QTest::addColumn<QString>("sale");
        QTest::newRow("the bid first") << true << QStringLiteral("1") << QStringLiteral("1/9112/300/75");
        QTest::newRow("Gone first") << false << QStringLiteral("0") << QStringLiteral("1/9111/200/75");
    }
    void settleWhileABidLands()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(bool, bidFirst);
        QFETCH(QString, bidOutcome);
        QFETCH(QString, sale);
        biddingOn971();
        const QString bid = QStringLiteral("SELECT rretval FROM pkg_pl_bidding.bidder_place_bid(9112, 961, 971, 300, 300)");
        const QString gone = QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 8)");
        if (bidFirst) {
            QCOMPARE(bidServer().run(QStringLiteral("BEGIN")), QStringLiteral("ok"));
            QCOMPARE(bidServer().run(bid), bidOutcome);
            console().send(gone);
            QVERIFY(waitsForLock(console()));
            QCOMPARE(bidServer().run(QStringLiteral("COMMIT")), QStringLiteral("ok"));
            QCOMPARE(console().finish(), QStringLiteral("ok"));
        } else {
            QCOMPARE(console().run(QStringLiteral("BEGIN")), QStringLiteral("ok"));
            QCOMPARE(console().run(gone), QStringLiteral("ok"));
            bidServer().send(bid);
            QVERIFY(waitsForLock(bidServer()));
            QCOMPARE(console().run(QStringLiteral("COMMIT")), QStringLiteral("ok"));
            QCOMPARE(bidServer().finish(), bidOutcome);
        }
        // The console settles at the high bid the database took, as its settlement shows it.
        const int winner = bidFirst ? 9112 : 9111;
        const int amount = bidFirst ? 300 : 200;
        QCOMPARE(console().run(settle(winner, winner == 9111 ? 101 : 102, amount)), QStringLiteral("1"));
        QCOMPARE(db(kSold), sale);
        QCOMPARE(db(QStringLiteral("SELECT trunc(max(bid_amt)) FROM quendrix.pl_bid_history WHERE inventory_id = 971")), QString::number(amount));
        // After the sale: no bid, and no way back into bidding.
        QCOMPARE(internetBid(9112, 900), QStringLiteral("0"));
        QVERIFY(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 2)")).contains(QLatin1String("was sold")));
        QCOMPARE(db(QStringLiteral("SELECT trunc(max(bid_amt)) FROM quendrix.pl_bid_history WHERE inventory_id = 971")), QString::number(amount));
        // A bid that the settlement could not see never existed: bidding open means no settlement.
        QCOMPARE(db(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE inventory_id = 971 AND bidcurbid <> sale_amount")),
                 QStringLiteral("0"));
    }

    void settleOnlyAfterGone()
    {
        REQUIRE_TESTDB(*m_db);
        biddingOn971();
        QVERIFY(console().run(settle(9111, 101, 200)).contains(QLatin1String("not stopped")));
        QVERIFY(console().run(QStringLiteral("SELECT iresult FROM pl_vb_auto_settle(961, 951, 971)")).contains(QLatin1String("not stopped")));
        QCOMPARE(db(kSold), QString());
    }

    // Another console reactivates the sale line while the first one settles: the first is
    // refused and sells nothing.
    void settleAfterAnotherConsoleTookTheLease()
    {
        REQUIRE_TESTDB(*m_db);
        biddingOn971();
        QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 8)")), QStringLiteral("ok"));
        Session second(*m_db, 3);
        QCOMPARE(second.run(QStringLiteral("BEGIN")), QStringLiteral("ok"));
        QCOMPARE(second.run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 0, 9, 1)")), QStringLiteral("ok"));
        console().send(settle(9111, 101, 200));
        QVERIFY(waitsForLock(console()));
        QCOMPARE(second.run(QStringLiteral("COMMIT")), QStringLiteral("ok"));
        QVERIFY(console().finish().contains(QLatin1String("Another console runs virtual bidding on this sale line")));
        for (const QString &other : {QStringLiteral("SELECT iresult FROM pl_vb_auto_settle(961, 951, 971)"),
                                     QStringLiteral("SELECT nfee FROM pl_vb_whole_car_settle(961, 951, 971, 9111, 101, 200, 0)")})
            QVERIFY(console().run(other).contains(QLatin1String("Another console")));
        QCOMPARE(db(kSold), QString());
    }

    // Bid entry and the console's settlement of one vehicle at once: one wins, the other is told
    // who sold it, when and for how much, and the vehicle keeps the winner's buyer, amount and fee.
    void bidEntryAndConsoleOnOneVehicle_data()
    {
        QTest::addColumn<bool>("consoleFirst");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the console first") << true << QStringLiteral("1/9111/200/75")
                                           << QStringLiteral("This vehicle was sold on %1 by user1 to buyer #101 for $200.00.");
        QTest::newRow("bid entry first") << false << QStringLiteral("1/9112/250/99")
                                         << QStringLiteral("This vehicle was sold on %1 by user2 to buyer #102 for $250.00.");
    }
    void bidEntryAndConsoleOnOneVehicle()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(bool, consoleFirst);
        QFETCH(QString, sale);
        QFETCH(QString, refusal);
        biddingOn971();
        QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 8)")), QStringLiteral("ok"));
        Session &first = consoleFirst ? console() : clerk();
        Session &second = consoleFirst ? clerk() : console();
        QCOMPARE(first.run(QStringLiteral("BEGIN")), QStringLiteral("ok"));
        QCOMPARE(first.run(consoleFirst ? settle(9111, 101, 200) : enterSale(9112, 102, 250)), QStringLiteral("1"));
        second.send(consoleFirst ? enterSale(9112, 102, 250) : settle(9111, 101, 200));
        QVERIFY(waitsForLock(second));
        QCOMPARE(first.run(QStringLiteral("COMMIT")), QStringLiteral("ok"));
        const QString soldOn = db(QStringLiteral("SELECT to_char(entered_date, 'MM/DD/YYYY HH24:MI:SS') FROM quendrix.pl_auction_inventory "
                                                 "WHERE inventory_id = 971"));
        QCOMPARE(second.finish(), QStringLiteral("error: ") + refusal.arg(soldOn));
        QCOMPARE(db(kSold), sale);
        QCOMPARE(db(QStringLiteral("SELECT concat_ws('/', buyer_id, trunc(bid_paid), trunc(buyer_fee)) FROM quendrix.pl_inventory WHERE id = 971")),
                 sale.section(QLatin1Char('/'), 1));
    }

    // Bid entry writes from the row as the clerk read it: a result entered meanwhile is not
    // overwritten, even when the vehicle is not sold (a will call).
    void bidEntryRefusesAStaleRow()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(clerk().run(QStringLiteral("SELECT iissold FROM pl_bid_entry_sale(961, 971, 9111, 101, 400, NULL, 'Yes', NULL, "
                                             "NULL, NULL, NULL)")),
                 QStringLiteral("0"));
        QVERIFY(console().run(enterSale(9112, 102, 450)).contains(QLatin1String("was changed by user2 on ")));
        QCOMPARE(console().run(QStringLiteral("SELECT iissold FROM pl_bid_entry_sale(961, 971, 9112, 102, 450, NULL, 'No', NULL, "
                                               "NULL, 9111, 400)")),
                 QStringLiteral("1"));
        QCOMPARE(db(kSold), QStringLiteral("1/9112/450/75"));
    }

    // A correction of a sold vehicle from what the corrector read: a second corrector who read
    // the same sale is refused once the first one's correction is in; each change is logged.
    void staleCorrection()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(clerk().run(enterSale(9111, 101, 500)), QStringLiteral("1"));
        QCOMPARE(db(kSold), QStringLiteral("1/9111/500/99"));
        const QString correct = QStringLiteral("SELECT pl_correct_sale(961, 971, 9111, 500, 500, 99, 9111, %1, %1, %2)");
        Session other(*m_db, 4);
        QCOMPARE(clerk().run(QStringLiteral("BEGIN")), QStringLiteral("ok"));
        QCOMPARE(clerk().run(correct.arg(450).arg(80)), QStringLiteral("ok"));
        other.send(correct.arg(550).arg(99));
        QVERIFY(waitsForLock(other));
        QCOMPARE(clerk().run(QStringLiteral("COMMIT")), QStringLiteral("ok"));
        QVERIFY(other.finish().startsWith(QLatin1String("error: The sale changed since you read it")));
        QCOMPARE(db(kSold), QStringLiteral("1/9111/450/80"));
        QCOMPARE(db(QStringLiteral("SELECT string_agg(fee_name || ':' || trunc(old_value) || '>' || trunc(new_value), ',' ORDER BY id) "
                                   "FROM quendrix.pl_exception_event WHERE event_type = 'SALE_CORRECTION'")),
                 QStringLiteral("BID AMOUNT:500>450,SALE AMOUNT:500>450,BUYER FEE:99>80"));
        // Without the right to edit sale data, no correction.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_security (appid, userid, form, control, value) "
                                          "SELECT min(id), 7, 'frmBuyerPayments', 'actEditSaleData', 3 FROM quendrix.apps")));
        QVERIFY(clerk().run(QStringLiteral("SELECT pl_correct_sale(961, 971, 9111, 450, 450, 80, 9111, 400, 400, 80)"))
                    .contains(QLatin1String("no right")));
        QCOMPARE(db(kSold), QStringLiteral("1/9111/450/80"));
    }

    // What a session writes straight into a sold row, or to make one, is refused.
    void directWritesAreJudged_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("another buyer") << "UPDATE pl_auction_inventory SET buyer_id = 9112 WHERE inventory_id = 971"
                                       << "Its sale changes only through a sale correction.";
        QTest::newRow("a lower sale amount") << "UPDATE pl_auction_inventory SET sale_amount = 1 WHERE inventory_id = 971"
                                             << "Its sale changes only through a sale correction.";
        QTest::newRow("no longer sold") << "UPDATE pl_auction_inventory SET is_sold = NULL WHERE inventory_id = 971"
                                        << "Its sale changes only through a sale correction.";
        QTest::newRow("a no sale") << "UPDATE pl_auction_inventory SET no_sale_date = sysdate() WHERE inventory_id = 971"
                                   << "Its sale changes only through a sale correction.";
        QTest::newRow("taken out of its auction") << "DELETE FROM pl_auction_inventory WHERE inventory_id = 971"
                                                  << "A sold vehicle stays in its auction.";
        QTest::newRow("a second sale") << "UPDATE pl_auction_inventory SET is_sold = 1, sale_amount = 5, buyer_id = 9112 "
                                          "WHERE inventory_id = 972"
                                       << "A sale is recorded only through";
        QTest::newRow("a vehicle placed sold") << "INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, is_sold, "
                                                  "sale_amount) VALUES (962, 971, 952, 1, 5)"
                                               << "A sale is recorded only through";
    }
    void directWritesAreJudged()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        QCOMPARE(clerk().run(enterSale(9111, 101, 500)), QStringLiteral("1"));
        const QString outcome = clerk().run(sql);
        QVERIFY2(outcome.startsWith(QLatin1String("error: ")) && outcome.contains(refusal), qPrintable(outcome));
        QCOMPARE(db(kSold), QStringLiteral("1/9111/500/99"));
        QCOMPARE(db(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE nvl(is_sold, 0) = 1")), QStringLiteral("1"));
    }

    // The high bid of the vehicle on the block is the bids' alone.
    void theHighBidOnTheBlockIsTheBids()
    {
        REQUIRE_TESTDB(*m_db);
        biddingOn971();
        QVERIFY(clerk().run(QStringLiteral("UPDATE pl_auction_inventory SET bidcurbid = 50 WHERE inventory_id = 971"))
                    .contains(QLatin1String("only through bids")));
        QVERIFY(clerk().run(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = 1 WHERE inventory_id = 971"))
                    .contains(QLatin1String("only through bids")));
        // Off the block it is the clerk's to correct, as before.
        QCOMPARE(clerk().run(QStringLiteral("UPDATE pl_auction_inventory SET bidcurbid = 50 WHERE inventory_id = 972")), QStringLiteral("ok"));
        QCOMPARE(db(QStringLiteral("SELECT biduserid || '/' || trunc(bidcurbid) FROM quendrix.pl_auction_inventory WHERE inventory_id = 971")),
                 QStringLiteral("9111/200"));
    }

    // A will call or IF is sold at the amount the desk gives; without one it is refused, also
    // when a session writes the sold mark itself.
    void willCallConfirmedWithoutAnAmount()
    {
        REQUIRE_TESTDB(*m_db);
        QCOMPARE(clerk().run(QStringLiteral("SELECT iissold FROM pl_bid_entry_sale(961, 971, 9111, 101, 400, NULL, 'Yes', NULL, "
                                             "NULL, NULL, NULL)")),
                 QStringLiteral("0"));
        QVERIFY(clerk().run(QStringLiteral("SELECT pl_confirm_conditional_sale(961, 971, 'Confirm', NULL, NULL, 'Yes', NULL)"))
                    .contains(QLatin1String("Enter the sale amount")));
        QVERIFY(clerk().run(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, willcall = 'Called', willcall_choice = 'Confirm' "
                                            "WHERE inventory_id = 971"))
                    .startsWith(QLatin1String("error: ")));
        QCOMPARE(db(kSold), QStringLiteral("9111/75"));
        QVERIFY(clerk().run(QStringLiteral("SELECT pl_confirm_conditional_sale(961, 971, 'Counter', 380, NULL, 'Yes', NULL)")).contains(QLatin1String("not on \"Counter\"")));
        QCOMPARE(clerk().run(QStringLiteral("SELECT pl_confirm_conditional_sale(961, 971, 'Confirm', 380, NULL, 'Yes', NULL)")), QStringLiteral("ok"));
        QCOMPARE(db(kSold), QStringLiteral("1/9111/380/75"));
        QCOMPARE(db(QStringLiteral("SELECT willcall || '/' || willcall_choice FROM quendrix.pl_auction_inventory WHERE inventory_id = 971")),
                 QStringLiteral("Called/Confirm"));
        // Sold once: a second yes is refused.
        QVERIFY(clerk().run(QStringLiteral("SELECT pl_confirm_conditional_sale(961, 971, 'Accepted', 500, NULL, 'Called', 'Confirm')")).contains(QLatin1String("was sold")));
    }

    // A will call waiting for its answer, or answered, is emptied by no session's own write: it
    // ends with a sale, a decline or a cleared bid. Another pool's session does not reach it.
    void aWillCallIsNotEmptied_data()
    {
        QTest::addColumn<int>("pool");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("after");
        const QString waiting = QStringLiteral("Yes/9111/400");
        QTest::newRow("no will call") << 91 << "UPDATE pl_auction_inventory SET willcall = 'No' WHERE inventory_id = 971"
                                      << "is on will call" << waiting;
        QTest::newRow("an empty one") << 91 << "UPDATE pl_auction_inventory SET willcall = NULL, willcall_choice = NULL "
                                               "WHERE inventory_id = 971"
                                      << "is on will call" << waiting;
        QTest::newRow("declined") << 91 << "UPDATE pl_auction_inventory SET willcall = 'Called', willcall_choice = 'Declined' "
                                           "WHERE inventory_id = 971"
                                  << "ok" << "Called/Declined/9111/400";
        QTest::newRow("its bid cleared") << 91 << "SELECT usp_pl_clear_bid(961, 971)" << "ok" << "No";
        QTest::newRow("by another pool") << 92 << "UPDATE pl_auction_inventory SET willcall = 'No' WHERE inventory_id = 971"
                                         << "ok" << waiting;
    }
    void aWillCallIsNotEmptied()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(int, pool);
        QFETCH(QString, sql);
        QFETCH(QString, outcome);
        QFETCH(QString, after);
        QCOMPARE(clerk().run(QStringLiteral("SELECT iissold FROM pl_bid_entry_sale(961, 971, 9111, 101, 400, NULL, 'Yes', NULL, "
                                             "NULL, NULL, NULL)")),
                 QStringLiteral("0"));
        Session session(*m_db, 2, pool);
        const QString ran = session.run(sql);
        QVERIFY2(ran == outcome || (ran.startsWith(QLatin1String("error: ")) && ran.contains(outcome)), qPrintable(ran));
        QCOMPARE(db(QStringLiteral("SELECT concat_ws('/', willcall, willcall_choice, buyer_id, trunc(bid_amount)) "
                                   "FROM quendrix.pl_auction_inventory WHERE auction_id = 961 AND inventory_id = 971")),
                 after);
    }

    // Each sale routine given what is no amount of its kind, by the pool's own clerk or console:
    // refused, naming the amount, with the auction's rows, the vehicles and the exception log as
    // they were. A clerk of another pool, of the same buyer domain or of another, reaches
    // nothing even with a fine amount; the routine then takes that amount from its own session.
    void saleAmountsChecked_data()
    {
        QTest::addColumn<QString>("prepare"); // what brings the vehicle where the routine acts
        QTest::addColumn<bool>("byConsole");  // the auctioneer of lane 951, else the clerk
        QTest::addColumn<QString>("sql");     // the routine, %1 the amount
        QTest::addColumn<QString>("named");   // what the refusal calls the amount
        QTest::addColumn<bool>("aboveZero");  // 0.00 refused as well
        QTest::addColumn<QString>("fine");
        QTest::addColumn<QString>("written"); // where the fine amount lands
        const QString settle = QStringLiteral("SELECT iissold FROM pl_vb_settle_sale(961, 951, 971, 9111, 101, %1, %2, 'No', NULL)");
        const QString entry = QStringLiteral("SELECT iissold FROM pl_bid_entry_sale(961, 972, 9111, 101, %1, %2, 'No', NULL, NULL, NULL, NULL)");
        const QString confirm = QStringLiteral("SELECT pl_confirm_conditional_sale(961, 972, 'Confirm', %1, %2, 'Yes', NULL)");
        const QString correct = QStringLiteral("SELECT pl_correct_sale(961, 971, 9111, 500, 500, 99, 9111, %1, %2, %3)");
        const QString row = QStringLiteral("SELECT %1::text FROM quendrix.pl_auction_inventory WHERE auction_id = 961 AND inventory_id = %2");
        QTest::newRow("console's sale, bid") << "gone" << true << settle.arg(QStringLiteral("%1"), QStringLiteral("NULL")) << "bid amount"
                                             << true << "200" << row.arg(QStringLiteral("sale_amount")).arg(971);
        QTest::newRow("console's sale, buyer fee") << "gone" << true << settle.arg(QStringLiteral("200"), QStringLiteral("%1")) << "buyer fee"
                                                   << false << "80.25" << row.arg(QStringLiteral("buyer_fee")).arg(971);
        QTest::newRow("whole-car sale") << "gone" << true << QStringLiteral("SELECT nfee FROM pl_vb_whole_car_settle(961, 951, 971, 9111, 101, %1, 0)")
                                        << "sale amount" << true << "200" << row.arg(QStringLiteral("sale_amount")).arg(971);
        QTest::newRow("bid entry, bid") << QString() << false << entry.arg(QStringLiteral("%1"), QStringLiteral("NULL")) << "bid amount" << true
                                        << "300.10" << row.arg(QStringLiteral("sale_amount")).arg(972);
        QTest::newRow("bid entry, buyer fee") << QString() << false << entry.arg(QStringLiteral("300"), QStringLiteral("%1")) << "buyer fee"
                                              << false << "0" << row.arg(QStringLiteral("buyer_fee")).arg(972);
        QTest::newRow("will call sold, sale amount") << "will call" << false << confirm.arg(QStringLiteral("%1"), QStringLiteral("NULL"))
                                                     << "sale amount" << false << "380.55" << row.arg(QStringLiteral("sale_amount")).arg(972);
        QTest::newRow("will call sold, buyer fee") << "will call" << false << confirm.arg(QStringLiteral("380"), QStringLiteral("%1"))
                                                   << "buyer fee" << false << "70" << row.arg(QStringLiteral("buyer_fee")).arg(972);
        QTest::newRow("correction, bid") << "sold" << false << correct.arg(QStringLiteral("%1"), QStringLiteral("500"), QStringLiteral("99"))
                                         << "bid amount" << false << "450" << row.arg(QStringLiteral("bid_amount")).arg(971);
        QTest::newRow("correction, sale amount") << "sold" << false << correct.arg(QStringLiteral("500"), QStringLiteral("%1"), QStringLiteral("99"))
                                                 << "sale amount" << false << "0" << row.arg(QStringLiteral("sale_amount")).arg(971);
        QTest::newRow("correction, buyer fee") << "sold" << false << correct.arg(QStringLiteral("500"), QStringLiteral("500"), QStringLiteral("%1"))
                                               << "buyer fee" << false << "12.34" << row.arg(QStringLiteral("buyer_fee")).arg(971);
    }
    void saleAmountsChecked()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, prepare);
        QFETCH(bool, byConsole);
        QFETCH(QString, sql);
        QFETCH(QString, named);
        QFETCH(bool, aboveZero);
        QFETCH(QString, fine);
        QFETCH(QString, written);
        if (prepare == QLatin1String("gone")) {
            biddingOn971();
            QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 8)")), QStringLiteral("ok"));
        } else if (prepare == QLatin1String("will call")) {
            QCOMPARE(clerk().run(QStringLiteral("SELECT iissold FROM pl_bid_entry_sale(961, 972, 9111, 101, 400, NULL, 'Yes', NULL, "
                                                 "NULL, NULL, NULL)")),
                     QStringLiteral("0"));
        } else if (prepare == QLatin1String("sold")) {
            QCOMPARE(clerk().run(enterSale(9111, 101, 500)), QStringLiteral("1"));
        }
        // Everything a sale routine writes: the auction's rows, the vehicles' sale, the logs.
        const auto books = [&] {
            return db(QStringLiteral("SELECT md5(concat_ws('|', "
                                     "(SELECT string_agg(to_jsonb(ai)::text, ';' ORDER BY ai.id) FROM quendrix.pl_auction_inventory ai), "
                                     "(SELECT string_agg(concat_ws(',', id, sale_date, buyer_id, bid_amt, bid_paid, buyer_fee), ';' ORDER BY id) "
                                     " FROM quendrix.pl_inventory), "
                                     "(SELECT count(*) FROM quendrix.pl_exception_event), (SELECT count(*) FROM quendrix.pl_translog)))"));
        };
        Session &own = byConsole ? console() : clerk();
        QStringList amounts = {QStringLiteral("'NaN'"), QStringLiteral("'Infinity'"), QStringLiteral("'-Infinity'"), QStringLiteral("-1.00"),
                               QStringLiteral("0.005"), QStringLiteral("200.001"), QStringLiteral("10000000000.00"),
                               QStringLiteral("922337203685477.5807")};
        if (aboveZero)
            amounts << QStringLiteral("0");
        const QString before = books();
        for (const QString &amount : amounts) {
            const QString outcome = own.run(sql.arg(amount));
            const QString what = QStringLiteral("%1 with %2: %3").arg(sql, amount, outcome);
            QVERIFY2(outcome.startsWith(QLatin1String("error: ")) && outcome.contains(named, Qt::CaseInsensitive), qPrintable(what));
            QVERIFY2(books() == before, qPrintable(what + QStringLiteral(" changed the books")));
        }
        for (const int pool : {93, 92}) {
            Session other(*m_db, 5, pool);
            const QString outcome = other.run(sql.arg(fine));
            QVERIFY2(outcome.contains(QLatin1String("not in one of your pool's auctions")), qPrintable(QStringLiteral("pool %1: %2").arg(pool).arg(outcome)));
            QVERIFY2(books() == before, qPrintable(QStringLiteral("pool %1 changed the books").arg(pool)));
        }
        const QString outcome = own.run(sql.arg(fine));
        QVERIFY2(!outcome.startsWith(QLatin1String("error")), qPrintable(outcome));
        QCOMPARE(m_db->value(written).toString(), Money::fromDecimalText(fine).value_or(Money()).toDecimalText());
    }

    // Another pool's session reaches none of the routines.
    void anotherPoolReachesNothing()
    {
        REQUIRE_TESTDB(*m_db);
        biddingOn971();
        QCOMPARE(console().run(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 8)")), QStringLiteral("ok"));
        Session other(*m_db, 5, 92);
        for (const QString &sql : {settle(9111, 101, 200), enterSale(9111, 101, 200),
                                   QStringLiteral("SELECT iresult FROM pl_vb_auto_settle(961, 951, 971)"),
                                   QStringLiteral("SELECT pl_confirm_conditional_sale(961, 971, 'Confirm', 10, NULL, 'Yes', NULL)"),
                                   QStringLiteral("SELECT pl_correct_sale(961, 971, NULL, NULL, NULL, NULL, 9111, 1, 1, 1)"),
                                   QStringLiteral("SELECT usp_pl_clear_bid(961, 971)")})
            QVERIFY2(other.run(sql).contains(QLatin1String("not in one of your pool's auctions")), qPrintable(sql));
        QCOMPARE(db(kSold), QString());
    }
};

} // namespace tst_salejudge_db

QTEST_MAIN(tst_salejudge_db::TestSaleJudgeDb)
#include "tst_salejudge_db.moc"
