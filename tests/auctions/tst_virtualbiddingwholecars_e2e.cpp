// The whole-car console against running bid and application servers: the clerk puts a car on the
// block with an initial bid, lights it, bids a fixed increment against an internet bidder, takes
// the last bid and sells; the lights reach the auctioneer screen and a viewer's console, the sale
// proposes the internet winner's registered number, and the next car goes on the block. On a
// second lane, internet bidders speak the bid server's own protocol: they see the lights and the
// sale in their events, their bids show on the console, and Sold proposes the number the winner
// was registered under.
#include "testwaits.h"
#include "auctions/auctionerscreenwholecars.h"
#include "auctions/virtualbiddingwholecars.h"
#include "bidfollower.h"
#include "consolesessions.h"
#include "frame/datamodule/astaclientdataset.h"
#include "windowshot.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSslCertificate>
#include <QTest>

#include <algorithm>
#include <functional>

namespace tst_virtualbiddingwholecars_e2e {

namespace {

const QString kBidderPassword = QStringLiteral("Bidder-pw-whole-car 1");
const QColor kYellow(255, 255, 0);

// An internet bidder on the bid server's protocol, and everything it was told.
struct SimulatedBidder : BidFollower
{
    using BidFollower::BidFollower;

    // Whether an event from the from-th on matches.
    bool heard(const std::function<bool(const ParamList &)> &match, qsizetype from = 0) const
    {
        return std::any_of(events.cbegin() + std::min(from, events.size()), events.cend(), match);
    }
    bool heardLights(const QString &lights, qsizetype from = 0) const
    {
        return heard([&](const ParamList &e) { return e.contains(u"Lights") && e.asString("Lights") == lights; }, from);
    }
    bool heardText(const QString &part) const
    {
        return heard([&](const ParamList &e) { return e.asString("text").contains(part); });
    }
    // The bid's Result (1 taken, 0 refused), -1 without an answer.
    qint64 bid(qint64 inventoryId, qint64 amount)
    {
        const quint32 id = client.placeBid(inventoryId, amount);
        if (!WaitUntil([&] { return answers.contains(id) || disconnected; }, kHangMs))
            return -1;
        return answers.value(id).asInteger("Result", -1);
    }
};

} // namespace

class TestVirtualBiddingWholeCarsE2e : public QObject
{
    Q_OBJECT

    BiddingServers m_servers;
    std::unique_ptr<ConnectionDm> m_clerk;
    std::unique_ptr<ConnectionDm> m_monitor;
    ScriptedInteraction m_user;

    std::unique_ptr<TfrmVirtualBiddingWholeCars> console(ConnectionDm *session, bool viewer)
    {
        return OpenClerkConsole<TfrmVirtualBiddingWholeCars>(m_servers, session, viewer);
    }
    QString db(const QString &sql) { return m_servers.db->value(sql).toString(); }
    // The clerk's console on a lane of auction 961, shown and connected; each buyer number it
    // proposes is taken as proposed (m_user.offered). Null when it did not connect.
    std::unique_ptr<TfrmVirtualBiddingWholeCars> clerkConsole(int saleLine)
    {
        m_user.clear();
        std::unique_ptr<TfrmVirtualBiddingWholeCars> clerk = console(m_clerk.get(), false);
        clerk->show();
        clerk->OpenConsole(961, saleLine);
        if (!WaitUntil([&] { return clerk->Connection()->Connected(); }, kHangMs))
            return nullptr;
        // The clerk names who runs the cars; the cars the list passes from now on take the names.
        clerk->RememberedAuctioneer = QStringLiteral("Bob Harlan");
        clerk->RememberedBlockClerk = QStringLiteral("Gina Patel");
        clerk->adsCars->Last();
        clerk->adsCars->First();
        return clerk;
    }

    // A bidder logged in and following auction 961; null when refused.
    std::unique_ptr<SimulatedBidder> follow(const QString &login)
    {
        auto bidder = std::make_unique<SimulatedBidder>(QSslCertificate::fromPath(m_servers.app->certificatePath()));
        bidder->client.connectToServer(QStringLiteral("127.0.0.1"), m_servers.bid->port());
        if (!WaitUntil([&] { return bidder->connected || bidder->disconnected; }, kHangMs) || !bidder->connected)
            return nullptr;
        bidder->client.login(login, kBidderPassword);
        if (!WaitUntil([&] { return bidder->verdicts > 0 || bidder->disconnected; }, kHangMs) || !bidder->accepted)
            return nullptr;
        bidder->client.registerFor(961);
        if (!WaitUntil([&] { return !bidder->registrations.isEmpty() && !bidder->events.isEmpty(); }, kHangMs))
            return nullptr;
        return bidder;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AnswerAsTheClerk(m_user);
        m_servers.startDatabase();
        REQUIRE_TESTDB(*m_servers.db);
        m_servers.startServers();
        QVERIFY(m_servers.bid);
        // A short going time; no pause after a bid.
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET virbid_soldtimer = 1000, virbid_floortimer = 0, "
                                                  "virbid_applettimer = 0 WHERE id = 91")));
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET year = 2018, make = 'Honda', model = 'Accord', "
                                                  "auctioneer_name = 'Bob Harlan', block_clerk_name = 'Gina Patel', title_in_hands = 'YES' "
                                                  "WHERE id IN (971, 972)")));
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET city = 'Reno', state = 'NV' WHERE id = 9111")));
        // The internet bidders' web password.
        const QString hash = AppServerProcess::hashPassword(kBidderPassword);
        QVERIFY(!hash.isEmpty());
        QVERIFY(m_servers.db->exec(
            QStringLiteral("UPDATE quendrix.pl_login_secret SET password_hash = '%1' WHERE login_info_id IN (9111, 9112)").arg(hash)));
        m_clerk = LoginConsoleClerk(m_servers, QStringLiteral("wcauctioneer"), kPassword);
        QVERIFY(m_clerk);
        m_monitor = LoginConsoleClerk(m_servers, QStringLiteral("wcmonitor"), kPassword);
        QVERIFY(m_monitor);
    }

    void cleanupTestCase()
    {
        m_clerk.reset();
        m_monitor.reset();
        m_servers.stop();
    }

    void wholeCarLineWithAnInternetBidder()
    {
        QVERIFY(m_clerk && m_monitor);
        std::unique_ptr<TfrmVirtualBiddingWholeCars> clerk = clerkConsole(951);
        QVERIFY(clerk);
        std::unique_ptr<TfrmVirtualBiddingWholeCars> viewer = console(m_monitor.get(), true);
        viewer->show();
        viewer->OpenConsole(961, 951);
        QVERIFY(WaitUntil([&] { return viewer->Connection()->Connected(); }, kHangMs));
        clerk->OpenAuctioneerScreen();
        auto *screen = qobject_cast<TfrmAuctionerScreenWholeCars *>(clerk->AuctioneerScreens.constFirst());
        QVERIFY(screen);

        // The first car goes on the block and opens at the clerk's initial bid.
        clerk->adsCars->First();
        QTest::mouseClick(clerk->btnSetAsCurrentCar, Qt::LeftButton);
        QCOMPARE(clerk->CurrentCarId, 971);
        QVERIFY(!clerk->pnlStart->isHidden());
        clerk->txtStart->setText(QStringLiteral("100"));
        QTest::mouseClick(clerk->btnStart, Qt::LeftButton);
        QVERIFY(WaitUntil([&] { return clerk->lblCurrentBid->text() == QLatin1String("$100"); }, kHangMs));

        // The yellow light reaches the clerk's panels, the auctioneer screen and the viewer.
        QTest::mouseClick(clerk->btnLights[1], Qt::LeftButton);
        QVERIFY(WaitUntil([&] { return clerk->pnlLights[1]->palette().color(QPalette::Window) == kYellow; }, kHangMs));
        QCOMPARE(clerk->btnLights[1]->font().pointSize(), 18);
        QCOMPARE(screen->pnlYellow->palette().color(QPalette::Window), kYellow);
        QVERIFY(WaitUntil([&] { return viewer->pnlLights[1]->palette().color(QPalette::Window) == kYellow; }, kHangMs));
        QCOMPARE(db(QStringLiteral("select lights from quendrix.pl_auction_sale_line where auction_id=961 and sale_line_id=951")),
                 QStringLiteral("01000"));

        // A fixed increment from the floor, then Ann outbids it on the internet.
        QVERIFY(WaitUntil([&] { return clerk->btn025Bid->isEnabled(); }, kHangMs));
        QTest::mouseClick(clerk->btn025Bid, Qt::LeftButton);
        QVERIFY(WaitUntil([&] { return clerk->lblCurrentBid->text() == QLatin1String("$125"); }, kHangMs));
        QVERIFY(m_servers.db->exec(QStringLiteral("SELECT * FROM pkg_pl_bidding.bidder_place_bid(9111, 961, 971, 150, 150)")));
        QVERIFY(WaitUntil([&] { return clerk->lblCurrentBid->text() == QLatin1String("$150"); }, kHangMs));
        SaveWindowShot(*clerk, "virtualbiddingwholecars_e2e");

        // The going time runs out: Last Bid, then Sold proposes Ann's registered number. The
        // last bid's clock starts again with 0.3 s instead of the pool's second, which kept the
        // steps above inside it.
        clerk->tmrBidding->setInterval(300);
        QVERIFY(WaitUntil([&] { return clerk->btnLastBid->isEnabled(); }, kHangMs));
        QTest::mouseClick(clerk->btnLastBid, Qt::LeftButton);
        QVERIFY(clerk->LastBidPending);
        QCOMPARE(db(QStringLiteral("select virbid_status from quendrix.pl_auction_sale_line where auction_id=961 and sale_line_id=951")),
                 QStringLiteral("8"));
        QTest::mouseClick(clerk->btnSale, Qt::LeftButton);
        const QString paddle = db(QStringLiteral("select paddle_num from quendrix.pl_auction_buyers where auction_id=961 and buyer_id=9111"));
        QVERIFY(!paddle.isEmpty());
        QCOMPARE(m_user.offered, QStringList{paddle});
        QCOMPARE(db(QStringLiteral("select is_sold||','||buyer_id||','||bid_amount::int||','||willcall||','||buyer_auction_id from "
                                   "quendrix.pl_auction_inventory where auction_id=961 and inventory_id=971")),
                 QStringLiteral("1,9111,150,No,") + paddle);
        QVERIFY(!clerk->LastBidPending);

        // The next car is on the block with its lights cleared; the viewer heard the buyer.
        QCOMPARE(clerk->CurrentCarId, 972);
        QVERIFY(WaitUntil([&] { return clerk->pnlLights[1]->palette().color(QPalette::Window) != kYellow; }, kHangMs));
        QVERIFY(WaitUntil([&] { return viewer->memoHistory->toPlainText().contains(QLatin1String("Buyer: NV. WillCall: No.")); },
                                kHangMs));
        QVERIFY(WaitUntil([&] { return viewer->CurrentCarId == 972; }, kHangMs));

        viewer->CloseConsole();
        clerk->CloseConsole();
        QCOMPARE(db(QStringLiteral("select virbid_status from quendrix.pl_auction_sale_line where auction_id=961 and sale_line_id=951")),
                 QStringLiteral("0"));
    }

    void wholeCarLineWithSimulatedBidders()
    {
        QVERIFY(m_clerk);
        // Lane B gets two cars; Bob was registered for the auction under 345 before it began.
        QVERIFY(m_servers.db->exec(QStringLiteral(
            "INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num, year, make, model, auctioneer_name, block_clerk_name, "
            "title_in_hands) VALUES (973, 91, 3, 2020, 'Ford', 'Focus', 'Bob Harlan', 'Gina Patel', 'YES'), "
            "(974, 91, 4, 2019, 'Kia', 'Rio', 'Bob Harlan', 'Gina Patel', 'YES'); "
            "INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
            "VALUES (961, 973, 952, 1), (961, 974, 952, 2); "
            "INSERT INTO quendrix.pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) VALUES (961, 9112, 345, 1); "
            "UPDATE quendrix.pl_orgbox SET city = 'Sparks', state = 'NV' WHERE id = 9112")));
        const std::unique_ptr<SimulatedBidder> ann = follow(QStringLiteral("ann"));
        QVERIFY(ann);
        const std::unique_ptr<SimulatedBidder> bob = follow(QStringLiteral("bob"));
        QVERIFY(bob);

        std::unique_ptr<TfrmVirtualBiddingWholeCars> clerk = clerkConsole(952);
        QVERIFY(clerk);
        clerk->OpenAuctioneerScreen();
        auto *screen = qobject_cast<TfrmAuctionerScreenWholeCars *>(clerk->AuctioneerScreens.constFirst());
        QVERIFY(screen);

        clerk->adsCars->First();
        QTest::mouseClick(clerk->btnSetAsCurrentCar, Qt::LeftButton);
        QCOMPARE(clerk->CurrentCarId, 973);
        clerk->txtStart->setText(QStringLiteral("200"));
        QTest::mouseClick(clerk->btnStart, Qt::LeftButton);
        QVERIFY(WaitUntil([&] { return clerk->lblCurrentBid->text() == QLatin1String("$200"); }, kHangMs));

        // Green and red: the console, its auctioneer screen and both bidders see 10100.
        QTest::mouseClick(clerk->btnLights[0], Qt::LeftButton);
        QTest::mouseClick(clerk->btnLights[2], Qt::LeftButton);
        const auto lit = [](const QFrame *panel, int light) {
            return panel->palette().color(QPalette::Window) == TfrmAuctionerScreenWholeCars::LightColors[size_t(light)];
        };
        QVERIFY(WaitUntil([&] { return lit(clerk->pnlLights[0], 0) && lit(clerk->pnlLights[2], 2); }, kHangMs));
        QVERIFY(lit(screen->pnlGreen, 0) && lit(screen->pnlRed, 2) && !lit(screen->pnlYellow, 1));
        QVERIFY(WaitUntil([&] { return ann->heardLights(QStringLiteral("10100")) && bob->heardLights(QStringLiteral("10100")); },
                                kHangMs));

        // Internet bids through the bid server: taken ones show on the console, one not above the
        // current bid is refused and changes nothing.
        QCOMPARE(ann->bid(973, 225), 1);
        QVERIFY(WaitUntil([&] { return clerk->lblCurrentBid->text() == QLatin1String("$225"); }, kHangMs));
        QCOMPARE(bob->bid(973, 250), 1);
        QVERIFY(WaitUntil([&] { return clerk->lblCurrentBid->text() == QLatin1String("$250"); }, kHangMs));
        QCOMPARE(ann->bid(973, 250), 0);
        QCOMPARE(db(QStringLiteral("select biduserid||','||bidcurbid::int from quendrix.pl_auction_inventory where auction_id=961 and "
                                   "inventory_id=973")),
                 QStringLiteral("9112,250"));
        QVERIFY(WaitUntil([&] { return ann->heard([](const ParamList &e) { return e.asInteger("amt") == 250; }); }, kHangMs));
        QCOMPARE(clerk->lblCurrentBid->text(), QStringLiteral("$250"));

        // Last Bid, then Sold proposes the number Bob is registered under, and sells to him (the
        // last bid's clock again cut to 0.3 s).
        clerk->tmrBidding->setInterval(300);
        QVERIFY(WaitUntil([&] { return clerk->btnLastBid->isEnabled(); }, kHangMs));
        QTest::mouseClick(clerk->btnLastBid, Qt::LeftButton);
        const qsizetype annBefore = ann->events.size();
        const qsizetype bobBefore = bob->events.size();
        QTest::mouseClick(clerk->btnSale, Qt::LeftButton);
        QCOMPARE(m_user.offered, QStringList{QStringLiteral("345")});
        QCOMPARE(db(QStringLiteral("select is_sold||','||buyer_id||','||bid_amount::int||','||buyer_auction_id from "
                                   "quendrix.pl_auction_inventory where auction_id=961 and inventory_id=973")),
                 QStringLiteral("1,9112,250,345"));

        // The bidders hear the sale, and the next car goes on the block with the lights cleared.
        QVERIFY(WaitUntil([&] { return ann->heardText(QStringLiteral("WillCall: No.")) && bob->heardText(QStringLiteral("WillCall: No.")); },
                                kHangMs));
        QCOMPARE(clerk->CurrentCarId, 974);
        QVERIFY(WaitUntil(
            [&] { return ann->heardLights(QStringLiteral("00000"), annBefore) && bob->heardLights(QStringLiteral("00000"), bobBefore); },
            kHangMs));
        QVERIFY(WaitUntil([&] { return !lit(screen->pnlGreen, 0) && !lit(clerk->pnlLights[2], 2); }, kHangMs));

        clerk->CloseConsole();
    }
};

} // namespace tst_virtualbiddingwholecars_e2e

QTEST_MAIN(tst_virtualbiddingwholecars_e2e::TestVirtualBiddingWholeCarsE2e)
#include "tst_virtualbiddingwholecars_e2e.moc"
