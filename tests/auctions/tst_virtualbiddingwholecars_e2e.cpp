// The whole-car console against running bid and application servers: the clerk puts a car on the
// block with an initial bid, lights it, bids a fixed increment against an internet bidder, takes
// the last bid and sells; the lights reach the auctioneer screen and a viewer's console, the sale
// proposes the internet winner's registered number, and the next car goes on the block.
#include "auctions/auctionerscreenwholecars.h"
#include "auctions/virtualbiddingwholecars.h"
#include "consolesessions.h"
#include "frame/datamodule/astaclientdataset.h"
#include "windowshot.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kPassword = QStringLiteral("Pw-for-whole-car-console 1");
const QColor kYellow(255, 255, 0);

} // namespace

class TestVirtualBiddingWholeCarsE2e : public QObject
{
    Q_OBJECT

    BiddingServers m_servers;
    std::unique_ptr<ConnectionDm> m_clerk;
    std::unique_ptr<ConnectionDm> m_monitor;

    std::unique_ptr<TfrmVirtualBiddingWholeCars> console(ConnectionDm *session, bool viewer)
    {
        return OpenClerkConsole<TfrmVirtualBiddingWholeCars>(m_servers, session, viewer);
    }
    QString db(const QString &sql) { return m_servers.db->value(sql).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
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
        std::unique_ptr<TfrmVirtualBiddingWholeCars> clerk = console(m_clerk.get(), false);
        QStringList proposals;
        clerk->AskBadge = [&proposals](const QString &, const QString &, const QString &proposal) -> std::optional<QString> {
            proposals << proposal;
            return proposal;
        };
        clerk->show();
        clerk->OpenConsole(961, 951);
        QVERIFY(QTest::qWaitFor([&] { return clerk->Connection()->Connected(); }, kHangMs));
        std::unique_ptr<TfrmVirtualBiddingWholeCars> viewer = console(m_monitor.get(), true);
        viewer->show();
        viewer->OpenConsole(961, 951);
        QVERIFY(QTest::qWaitFor([&] { return viewer->Connection()->Connected(); }, kHangMs));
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
        QVERIFY(QTest::qWaitFor([&] { return clerk->lblCurrentBid->text() == QLatin1String("$100"); }, kHangMs));

        // The yellow light reaches the clerk's panels, the auctioneer screen and the viewer.
        QTest::mouseClick(clerk->btnLights[1], Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return clerk->pnlLights[1]->palette().color(QPalette::Window) == kYellow; }, kHangMs));
        QCOMPARE(clerk->btnLights[1]->font().pointSize(), 18);
        QCOMPARE(screen->pnlYellow->palette().color(QPalette::Window), kYellow);
        QVERIFY(QTest::qWaitFor([&] { return viewer->pnlLights[1]->palette().color(QPalette::Window) == kYellow; }, kHangMs));
        QCOMPARE(db(QStringLiteral("select lights from quendrix.pl_auction_sale_line where auction_id=961 and sale_line_id=951")),
                 QStringLiteral("01000"));

        // A fixed increment from the floor, then Ann outbids it on the internet.
        QVERIFY(QTest::qWaitFor([&] { return clerk->btn025Bid->isEnabled(); }, kHangMs));
        QTest::mouseClick(clerk->btn025Bid, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return clerk->lblCurrentBid->text() == QLatin1String("$125"); }, kHangMs));
        QVERIFY(m_servers.db->exec(QStringLiteral("SELECT * FROM pkg_pl_bidding.bidder_place_bid(9111, 961, 971, 150, 150)")));
        QVERIFY(QTest::qWaitFor([&] { return clerk->lblCurrentBid->text() == QLatin1String("$150"); }, kHangMs));
        SaveWindowShot(*clerk, "virtualbiddingwholecars_e2e");

        // The going time runs out: Last Bid, then Sold proposes Ann's registered number.
        QVERIFY(QTest::qWaitFor([&] { return clerk->btnLastBid->isEnabled(); }, kHangMs));
        QTest::mouseClick(clerk->btnLastBid, Qt::LeftButton);
        QVERIFY(clerk->LastBidPending);
        QCOMPARE(db(QStringLiteral("select virbid_status from quendrix.pl_auction_sale_line where auction_id=961 and sale_line_id=951")),
                 QStringLiteral("8"));
        QTest::mouseClick(clerk->btnSale, Qt::LeftButton);
        const QString paddle = db(QStringLiteral("select paddle_num from quendrix.pl_auction_buyers where auction_id=961 and buyer_id=9111"));
        QVERIFY(!paddle.isEmpty());
        QCOMPARE(proposals, QStringList{paddle});
        QCOMPARE(db(QStringLiteral("select is_sold||','||buyer_id||','||bid_amount::int||','||willcall||','||buyer_auction_id from "
                                   "quendrix.pl_auction_inventory where auction_id=961 and inventory_id=971")),
                 QStringLiteral("1,9111,150,No,") + paddle);
        QVERIFY(!clerk->LastBidPending);

        // The next car is on the block with its lights cleared; the viewer heard the buyer.
        QCOMPARE(clerk->CurrentCarId, 972);
        QVERIFY(QTest::qWaitFor([&] { return clerk->pnlLights[1]->palette().color(QPalette::Window) != kYellow; }, kHangMs));
        QVERIFY(QTest::qWaitFor([&] { return viewer->memoHistory->toPlainText().contains(QLatin1String("Buyer: NV. WillCall: No.")); },
                                kHangMs));
        QVERIFY(QTest::qWaitFor([&] { return viewer->CurrentCarId == 972; }, kHangMs));

        viewer->CloseConsole();
        clerk->CloseConsole();
        QCOMPARE(db(QStringLiteral("select virbid_status from quendrix.pl_auction_sale_line where auction_id=961 and sale_line_id=951")),
                 QStringLiteral("0"));
    }
};

QTEST_MAIN(TestVirtualBiddingWholeCarsE2e)
#include "tst_virtualbiddingwholecars_e2e.moc"
