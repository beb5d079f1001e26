// The auto-auctioneer against running bid and application servers: it runs lane A and then
// lane B to their ends on its own. An internet bid keeps a vehicle going; at the end of its
// countdown the vehicle is sold (or a will call below its minimum bid) to the internet bidder
// through the server's settlement, and the viewer hears the winner; a vehicle nobody bid on
// ends as a no sale; a bidder's pre-bid opens its vehicle and wins it; an IF its seller declined
// stays off the block while an earlier no sale runs again. Each console closes
// itself after its last vehicle, and every vehicle it ran has a result in the sale's report.
#include "consolesessions.h"
#include "frame/datamodule/astaclientdataset.h"
#include "windowshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

namespace tst_autoauctioneer_e2e {

namespace {

const QString kAutoPassword = QStringLiteral("Pw-for-auto-auctioneer 1");
// The wait of a vehicle whose countdown the test does not read, once the internet bid it waits
// for is in: the run's steps are the point, not how long each counts down.
constexpr int kShortWait = 500;

} // namespace

class TestAutoAuctioneerE2e : public QObject
{
    Q_OBJECT

    BiddingServers m_servers;
    std::unique_ptr<ConnectionDm> m_clerk;
    ScriptedInteraction m_user;
    std::unique_ptr<ConnectionDm> m_monitor;

    std::unique_ptr<ConnectionDm> login(const QString &user) { return LoginConsoleClerk(m_servers, user, kAutoPassword); }
    std::unique_ptr<TfrmVirtualBidding> console(ConnectionDm *session, bool viewer) { return OpenClerkConsole(m_servers, session, viewer); }

    QString db(const QString &sql) { return m_servers.db->value(sql).toString(); }
    // An internet bidder's bid through the bid server's own routine.
    void internetBid(int bidder, int vehicle, int amount)
    {
        QVERIFY(m_servers.db->exec(QStringLiteral("SELECT * FROM pkg_pl_bidding.bidder_place_bid(%1, 961, %2, %3, %3)")
                                       .arg(bidder)
                                       .arg(vehicle)
                                       .arg(amount)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        AnswerAsTheClerk(m_user);
        m_servers.startDatabase();
        REQUIRE_TESTDB(*m_servers.db);
        m_servers.startServers();
        QVERIFY(m_servers.bid);
        // A long first wait leaves room for the test's internet bid on a busy machine; the wait
        // after a bid is long enough for the countdown to be announced (see kShortWait).
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET auto_vb_timer = 20000, auto_vb_bid_timer = 2000, "
                                                  "virbid_floortimer = 0, virbid_applettimer = 0 WHERE id = 91")));
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET city = 'Reno', state = 'NV' WHERE id = 9111")));
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET minimum_bid = 150 WHERE id = 971")));
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, minimum_bid) VALUES (973, 91, 3, 1000)")));
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                                  "VALUES (961, 973, 952, 1)")));
        // 974 comes after 973 with a pre-bid of 25 by the internet bidder, above its minimum of 20.
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, minimum_bid) VALUES (974, 91, 4, 20)")));
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, "
                                                  "biduserid, bidaliasid, bidcurbid, bidmaxbid) VALUES (961, 974, 952, 2, 9111, 9111, 25, 25)")));
        // After 974: 975 an IF its seller declined today (Bob's 300 below its minimum), which the
        // run leaves alone, and 976 a no sale of earlier today, which runs again.
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, minimum_bid) VALUES (975, 91, 5, 900), "
                                                  "(976, 91, 6, 0)")));
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, "
                                                  "buyer_id, bid_amount, willcall, willcall_choice) VALUES (961, 975, 952, 3, 9112, 300, 'Yes', 'Declined')")));
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, no_sale_date) "
                                                  "SELECT 961, 976, 952, 4, the_date FROM quendrix.pl_auction WHERE id = 961")));
        m_clerk = login(QStringLiteral("autoclerk"));
        QVERIFY(m_clerk);
        m_monitor = login(QStringLiteral("automonitor"));
        QVERIFY(m_monitor);
    }

    void cleanupTestCase()
    {
        m_clerk.reset();
        m_monitor.reset();
        m_servers.stop();
    }

    void runsTwoSaleLinesToTheirEnd()
    {
        QVERIFY(m_clerk && m_monitor);
        // Lane A: 971 gets an internet bid of 200 over its minimum of 150; 972 gets none.
        std::unique_ptr<TfrmVirtualBidding> viewer = console(m_monitor.get(), true);
        viewer->show();
        viewer->OpenConsole(961, 951);
        QVERIFY(QTest::qWaitFor([&] { return viewer->Connection()->Connected(); }, kHangMs));

        std::unique_ptr<TfrmVirtualBidding> auctioneer = console(m_clerk.get(), false);
        auctioneer->AutoRequested = true;
        auctioneer->show();
        auctioneer->OpenConsole(961, 951);
        QCOMPARE(auctioneer->AutoFirstWait, 20000);
        QVERIFY(QTest::qWaitFor([&] { return auctioneer->cbAuto->isChecked(); }, kHangMs));
        QVERIFY(QTest::qWaitFor([&] { return auctioneer->lblCurrentBid->text() == QLatin1String("$100"); }, kHangMs));
        QCOMPARE(auctioneer->CurrentCarId, 971);
        SaveWindowShotsAtScreenSizes(*auctioneer, "autoauctioneer_bidding");
        internetBid(9111, 971, 200);
        const auto sold971 = [&] { return db(QStringLiteral("select is_sold from quendrix.pl_auction_inventory where inventory_id = 971")) == QLatin1String("1"); };
        // Once the console has the bid, the long first wait has done its part: the next vehicle,
        // which gets no bid, ends after a short one instead of idling the run for twenty seconds
        // (should the console be done with 971 first, 972 only keeps the long wait).
        QVERIFY(QTest::qWaitFor([&] { return auctioneer->lblCurrentBid->text() == QLatin1String("$200") || sold971(); }, kHangMs));
        auctioneer->AutoFirstWait = kShortWait;
        QVERIFY(QTest::qWaitFor(sold971, kHangMs));
        QVERIFY(QTest::qWaitFor([&] { return viewer->memoHistory->toPlainText().contains(QLatin1String("Winner: Reno, NV. WillCall: No")); },
                                kHangMs));
        // The countdown was announced to the audience.
        QVERIFY(viewer->memoHistory->toPlainText().contains(QLatin1String("Going... 2 sec. left")));
        // The internet bid names its bidder (no paddle yet: it is given at the sale), not only
        // the company's buyer number that all its bidders share.
        QVERIFY2(viewer->memoHistory->toPlainText().contains(QLatin1String("Bid 7001, bidder 9111")),
                 qPrintable(viewer->memoHistory->toPlainText()));
        // 972 ends unsold and the console closes itself after it.
        QVERIFY(QTest::qWaitFor([&] { return !auctioneer->isVisible(); }, kHangMs));
        QCOMPARE(db(QStringLiteral("select concat_ws(':', willcall, is_sold, sale_amount::int, bid_amount::int) from quendrix.pl_auction_inventory "
                                   "where inventory_id = 971")),
                 QStringLiteral("No:1:200:200"));
        // 972 opened at 100 on the floor and ended as a no sale on the auction's day.
        QCOMPARE(db(QStringLiteral("select concat_ws(':', bidcurbid::int, biduserid, is_sold, buyer_id, no_sale_date = a.the_date) "
                                   "from quendrix.pl_auction_inventory ai join quendrix.pl_auction a on a.id = ai.auction_id "
                                   "where inventory_id = 972")),
                 QStringLiteral("100:1:t"));
        auctioneer->CloseConsole();
        viewer->CloseConsole();

        // Lane B: 973's internet bid of 500 stays below its minimum of 1,000: a will call. Its
        // bidder's office has no city or state now: the winner line names the bidder instead.
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET city = NULL, state = '' WHERE id = 9111")));
        std::unique_ptr<TfrmVirtualBidding> laneB = console(m_clerk.get(), false);
        laneB->AutoRequested = true;
        m_user.clear();
        laneB->show();
        laneB->OpenConsole(961, 952);
        // 973's countdown after its bid is not read here: the pool's wait is for 971's announcement.
        laneB->AutoNextWait = kShortWait;
        QVERIFY(QTest::qWaitFor([&] { return laneB->lblCurrentBid->text() == QLatin1String("$100"); }, kHangMs));
        internetBid(9111, 973, 500);
        const auto settled973 = [&] { return db(QStringLiteral("select willcall from quendrix.pl_auction_inventory where inventory_id = 973")) == QLatin1String("Yes"); };
        QVERIFY(QTest::qWaitFor([&] { return laneB->lblCurrentBid->text() == QLatin1String("$500") || settled973(); }, kHangMs));
        laneB->AutoFirstWait = kShortWait;
        QVERIFY(QTest::qWaitFor([&] { return !laneB->isVisible(); }, kHangMs));
        QVERIFY2(ErrorsShown(m_user).isEmpty(), qPrintable(ErrorsShown(m_user).join(u'|')));
        const QString laneBHistory = laneB->memoHistory->toPlainText();
        QVERIFY2(laneBHistory.contains(QRegularExpression(QStringLiteral("Winner: Ann, Paddle \\d+\\. WillCall: Yes"))), qPrintable(laneBHistory));
        QVERIFY2(!laneBHistory.contains(QLatin1String("Winner: ,")), qPrintable(laneBHistory));
        QCOMPARE(db(QStringLiteral("select concat_ws(':', willcall, is_sold, bid_amount::int) from quendrix.pl_auction_inventory "
                                   "where inventory_id = 973")),
                 QStringLiteral("Yes:500"));
        // The pre-bid opened 974 for its bidder, who bought it at 25.
        QCOMPARE(db(QStringLiteral("select concat_ws(':', willcall, is_sold, buyer_id, bid_amount::int) from quendrix.pl_auction_inventory "
                                   "where inventory_id = 974")),
                 QStringLiteral("No:1:9111:25"));
        // The declined IF never went on the block; the earlier no sale ran again and is one again.
        QCOMPARE(db(QStringLiteral("select concat_ws(':', willcall, willcall_choice, buyer_id, bid_amount::int, bidcurbid, biduserid) "
                                   "from quendrix.pl_auction_inventory where inventory_id = 975")),
                 QStringLiteral("Yes:Declined:9112:300"));
        QCOMPARE(db(QStringLiteral("select concat_ws(':', bidcurbid::int, biduserid, is_sold, no_sale_date = a.the_date) "
                                   "from quendrix.pl_auction_inventory ai join quendrix.pl_auction a on a.id = ai.auction_id "
                                   "where inventory_id = 976")),
                 QStringLiteral("100:1:t"));
        laneB->CloseConsole();
        // Every vehicle the run opened has its result in the sale's report; none is "Not Run".
        QCOMPARE(db(QStringLiteral("select string_agg(inventory_id || '=' || sale_status, ',' order by inventory_id) "
                                   "from quendrix.vw_pl_report_sale where auction_id = 961")),
                 QStringLiteral("971=Sold,972=No Sale,973=Will Call,974=Sold,975=Declined,976=No Sale"));
        QCOMPARE(db(QStringLiteral("select string_agg(virbid_status::text, ',' order by sale_line_id) from quendrix.pl_auction_sale_line "
                                   "where auction_id = 961")),
                 QStringLiteral("0,0"));
    }
};

} // namespace tst_autoauctioneer_e2e

QTEST_MAIN(tst_autoauctioneer_e2e::TestAutoAuctioneerE2e)
#include "tst_autoauctioneer_e2e.moc"
