// A sale day on an auction of the clerk's own, not the demo's, through the program's main window
// and its menus after a real login: the clerk (the demo administrator) chooses the fresh auction, and "Print Clerk's List
// With Online Bids" registers the internet bidder who leads a vehicle as the auction's on-line
// buyer, stamps the auction, opens bid entry and builds the virtual-bidding menu from its sale
// line. The same entry on an auction that has not begun yet is refused and changes nothing.
#include "testwaits.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/menus/saledayhooks.h"
#include "modalwatcher.h"
#include "programmenus.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString kPassword = QStringLiteral("saleday-pass-1");

} // namespace

class TestClerksListE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    QString m_pool;
    QString m_bidder;

    QString value(const QString &sql) { return m_db->value(sql).toString(); }

    // An auction of the demo pool starting at the given time, with a sale line of the pool and
    // two vehicles, the first led by the internet bidder's proxy bid; its id.
    QString newAuction(const QString &code, const QString &start, int firstVehicle)
    {
        const QString auction = value(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date, type, allow_vb) "
                                                     "VALUES (%1, '%2', %3, 'Regular', 1) RETURNING id")
                                          .arg(m_pool, code, start));
        const QString line = value(QStringLiteral("SELECT min(id) FROM quendrix.pl_sale_line WHERE pool_id = %1").arg(m_pool));
        if (auction.isEmpty() || line.isEmpty()
            || !m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES (%1, %2)").arg(auction, line))
            || !m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num) VALUES (%1, %2, %1), (%3, %2, %3)")
                               .arg(firstVehicle)
                               .arg(m_pool)
                               .arg(firstVehicle + 1))
            || !m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, "
                                          "biduserid, bidcurbid, bidmaxbid) VALUES (%1, %2, %3, 1, %4, 350, 600), (%1, %5, %3, 2, NULL, NULL, NULL)")
                               .arg(auction)
                               .arg(firstVehicle)
                               .arg(line, m_bidder)
                               .arg(firstVehicle + 1)))
            return QString();
        return auction;
    }

    // Deselects the login's auction and chooses the one of that code through "Select Active
    // Auction...".
    static void choose(TfrmMain &window, ModalWatcher &watcher, const QString &code)
    {
        if (window.ActiveAuctionId() > 0)
            window.ExecuteAction(window.actEndAuction);
        watcher.onDialog = [code](QWidget *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            if (!input)
                return;
            const QStringList offered = input->comboBoxItems();
            for (const QString &item : offered) {
                if (item.endsWith(QStringLiteral("  -  ") + code))
                    input->setTextValue(item);
            }
            input->accept();
        };
        window.UpdateActions();
        window.ExecuteAction(window.actStartAuction);
        watcher.onDialog = nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        const QString hash = AppServerProcess::hashPassword(kPassword);
        QVERIFY(!hash.isEmpty());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.app_users SET password_hash = '%1' WHERE logindomain = 'DEMO' AND username = 'admin'")
                               .arg(hash)));
        m_pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'"));
        m_bidder = value(QStringLiteral("SELECT min(o.id) FROM quendrix.pl_orgbox o JOIN quendrix.pl_login_info l ON l.id = o.login_info_id "
                                       "WHERE l.login_name = 'bidder01'"));
        QVERIFY(!m_pool.isEmpty() && !m_bidder.isEmpty());
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
    }

    void cleanupTestCase() { ForgetTestServer(); }

    void clerksListOpensTheSaleDay()
    {
        const QString begun = newAuction(QStringLiteral("E2E BEGUN"), QStringLiteral("trunc(sysdate())"), 880001);
        const QString tomorrow = newAuction(QStringLiteral("E2E TOMORROW"), QStringLiteral("trunc(sysdate()) + 1"), 880011);
        QVERIFY(!begun.isEmpty() && !tomorrow.isEmpty());
        qxApplication().AppId = 0;
        LoginTo(*m_server, QStringLiteral("DEMO"), QStringLiteral("admin"), kPassword);
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        SessionDm dm;
        TfrmMain window;
        BindProgramMenus(window, registry, &dm);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return dm.DataAccessEnabled || dm.terminations > 0; }, kHangMs));
        int printed = 0;
        ClerksListPrinter() = [&printed] { ++printed; };
        const auto unbind = qScopeGuard([] { ClerksListPrinter() = nullptr; });
        QAction *clerksList = window.findChild<QAction *>(QStringLiteral("actPrintCarListWithOnlineBids"));
        QAction *bidEnter = window.findChild<QAction *>(QStringLiteral("actBidEnter"));
        QVERIFY(clerksList && bidEnter);
        ModalWatcher watcher(QMessageBox::Yes);

        // Before the auction's start: refused, nobody registered, nothing stamped.
        choose(window, watcher, QStringLiteral("E2E TOMORROW"));
        QCOMPARE(window.ActiveAuctionId(), tomorrow.toInt());
        watcher.texts.clear();
        QVERIFY(window.ExecuteAction(clerksList));
        QCOMPARE(watcher.texts,
                 QStringList{QStringLiteral("You cannot execute this action for Auction \"E2E TOMORROW\": Online Bidding still continue!")});
        QCOMPARE(value(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM quendrix.pl_auction WHERE id = %1 "
                                      "AND date_online_bidders_added IS NOT NULL) FROM quendrix.pl_auction_buyers WHERE auction_id = %1")
                           .arg(tomorrow)),
                 QStringLiteral("0/0"));
        window.UpdateActions();
        QVERIFY(!bidEnter->isEnabled());

        // The auction that has begun: the winner is registered, the date stamped, bid entry opens
        // and the virtual-bidding menu shows the sale line.
        choose(window, watcher, QStringLiteral("E2E BEGUN"));
        QCOMPARE(window.ActiveAuctionId(), begun.toInt());
        window.UpdateActions();
        QVERIFY(!bidEnter->isEnabled());
        watcher.texts.clear();
        QVERIFY(window.ExecuteAction(clerksList));
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(printed, 1);
        QCOMPARE(value(QStringLiteral("SELECT string_agg(buyer_id || ':' || online_bidder, ',') FROM quendrix.pl_auction_buyers "
                                      "WHERE auction_id = %1").arg(begun)),
                 m_bidder + QStringLiteral(":1"));
        QCOMPARE(value(QStringLiteral("SELECT date_online_bidders_added IS NOT NULL FROM quendrix.pl_auction WHERE id = %1").arg(begun)),
                 QStringLiteral("true"));
        window.UpdateActions();
        QVERIFY(bidEnter->isEnabled());
        const QString line = value(QStringLiteral("SELECT SL.name FROM quendrix.pl_sale_line SL JOIN quendrix.pl_auction_sale_line ASL "
                                                  "ON ASL.sale_line_id = SL.id WHERE ASL.auction_id = %1").arg(begun));
        QVERIFY(window.VirtualBiddingItem->isEnabled());
        QCOMPARE(window.VirtualBiddingItem->actions().value(0) ? window.VirtualBiddingItem->actions().at(0)->text() : QString(), line);
    }
};

QTEST_MAIN(TestClerksListE2e)
#include "tst_clerkslist_e2e.moc"
