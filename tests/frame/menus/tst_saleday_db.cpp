// The main window's Sale Day menu against the real schema: today's auctions and the choice of the
// active auction with the deselect caption, the enabling rules of the menus, the
// virtual-bidding menu built from the auction's sale lines, and the undo of a sale's checks,
// whole or not at all, also for a session of another pool.
#include "auctionsrecorder.h"
#include "frame/tabs/seam.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "printing/dialogs/selectdialogs.h"
#include "inventoryrecorder.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <memory>

namespace tst_saleday_db {

namespace {

// The sale-day menu's windows (the auctions subsystem's consoles and bidder history) and prints
// as the test sees them: what the menu asked of them.
class SaleDayRecorder final
{
public:
    std::function<int(const TConsoleRun &run)> console = [](const TConsoleRun &) { return 0; };
    QList<int> biddersShown;
    int printed = 0;

    SaleDayRecorder()
    {
        m_auctions.console = [this](const TConsoleRun &run) { return console(run); };
        m_auctions.whileAsked = [this](const QString &request) {
            if (request.startsWith(QLatin1String("bidders ")))
                biddersShown << request.section(u' ', 1).toInt();
        };
        // The clerk's list is counted, not printed; the select dialog is the real one.
        m_printing.whileAsked = [this](const QString &request) {
            if (request == QLatin1String("clerks list online bids"))
                ++printed;
        };
        m_printing.selectId = [](const TWindowPlace &place, const QString &caption, const QString &sql) {
            QString name;
            return qint64(SelectIDFromQuery(&place.DataModule, caption, sql, name, place.Parent));
        };
    }

private:
    AuctionsRecorder m_auctions;
    PrintingRecorder m_printing;
};

// The database connection with the stored procedures the client calls by name: the inputs go
// in by position, the function's OUT columns come back as the outputs.
class ProcConnection : public SqlConnection
{
public:
    using SqlConnection::SqlConnection;

    ParamList CallProc(const QString &name, const ParamList &params) override
    {
        QStringList marks;
        ParamList inputs;
        for (const ParamItem &item : params) {
            if (item.direction() == ParamDirection::Output)
                continue;
            marks << u':' + item.name();
            inputs.add(item.name(), item.toVariant());
        }
        ParamList result;
        QList<ColumnDesc> columns;
        OpenQuery(QStringLiteral("select * from %1(%2)").arg(name.toLower(), marks.join(u',')), inputs,
                  [&columns](const QList<ColumnDesc> &header) { columns = header; },
                  [&](const QList<QVariantList> &rows) {
                      for (const QVariantList &row : rows) {
                          for (int i = 0; i < columns.size(); ++i)
                              result.add(columns.at(i).name.toUpper(), row.value(i));
                      }
                  });
        return result;
    }
};

using Dm = OfflineDataModule<ProcConnection>;

QStringList captions(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

class TestSaleDayDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    QString value(const QString &sql) { return m_db->value(sql).toString(); }

    bool exec(const QString &sql)
    {
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }

    // An auction of today that has begun and one of tomorrow, each with a vehicle that an
    // internet bidder of the pool's buyer domain leads; the pool runs virtual bidding.
    void clerksListFixture()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (30, 'B3')")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET buyer_domain_id = 30, allow_virtual_bidding = 1 WHERE id = 3")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, is_buyer) VALUES (3001, 30, '3001', 'Web Buyer', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (3011, 3001, 6, 'Wendy')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date, type, allow_vb) VALUES "
                                    "(38, 3, 'BEGUN', trunc(sysdate()), 'REGULAR', 1), "
                                    "(39, 3, 'TOMORROW', trunc(sysdate()) + 1, 'REGULAR', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id, sale_line_label) VALUES "
                                    "(38, 3, NULL), (39, 3, NULL)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num) VALUES (681, 3, 681), (682, 3, 682)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, biduserid, bidcurbid) "
                                    "VALUES (38, 681, 3, 1, 3011, 450), (39, 682, 3, 1, 3011, 300)")));
    }
    void dropClerksListFixture()
    {
        exec(QStringLiteral("DELETE FROM pl_auction_buyers WHERE auction_id IN (38, 39); "
                            "DELETE FROM pl_auction_inventory WHERE auction_id IN (38, 39); DELETE FROM pl_inventory WHERE id IN (681, 682); "
                            "DELETE FROM pl_auction_sale_line WHERE auction_id IN (38, 39); DELETE FROM pl_auction WHERE id IN (38, 39); "
                            "DELETE FROM pl_orgbox WHERE id = 3011; DELETE FROM pl_company WHERE id = 3001; "
                            "UPDATE pl_pool SET buyer_domain_id = NULL, allow_virtual_bidding = NULL WHERE id = 3; DELETE FROM pl_domain WHERE id = 30"));
    }

    // The window bound to a data module whose session is pool 3.
    struct Client
    {
        std::unique_ptr<Dm> dm;
        std::unique_ptr<TfrmMain> window;
        explicit Client(const TestDb &db, bool privileged = false)
        {
            dm = std::make_unique<Dm>(db.connection());
            dm->Session.IsAdmin = privileged;
            // No user rules are loaded here, so none are applied to the rebuilt menus either.
            dm->Session.UserId = 0;
            dm->DataAccessEnabled = true;
            window = std::make_unique<TfrmMain>();
            window->BindDataModule(dm.get());
        }
        QAction *action(const char *name) const
        {
            return window->findChild<QAction *>(QString::fromLatin1(name));
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three'), (4, 'P4', 'Pool four')")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO pl_auction (id, pool_id, code, the_date, type) VALUES "
            "(31, 3, 'LANE B', trunc(sysdate()) + interval '10 hours', 'REGULAR'), "
            "(32, 3, 'LANE A', trunc(sysdate()) + interval '9 hours', 'REGULAR'), "
            "(33, 3, 'DIRECT', trunc(sysdate()), 'DIRECT SALE'), "
            "(34, 3, 'NET', trunc(sysdate()), 'Network Sale'), "
            "(35, 3, 'OLD', trunc(sysdate()) - 7, 'REGULAR'), "
            "(41, 4, 'OTHER POOL', trunc(sysdate()), 'REGULAR')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, order_pos) VALUES "
                                    "(1, 3, 'Cars', 1), (2, 3, 'Trucks', 2), (3, 3, 'Bikes', 3)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id, sale_line_label) VALUES "
                                    "(32, 1, 'A'), (32, 2, 'A'), (32, 3, NULL)")));
    }

    void todaysAuctionsAndTheDeselectCaption()
    {
        REQUIRE_TESTDB(*m_db);
        ModalWatcher watcher(QMessageBox::Yes);
        Client client(*m_db);
        TfrmMain &window = *client.window;
        window.Auctions1Click();
        // Ordinary auctions of today only, by type and code; network and direct sales never.
        const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        QCOMPARE(captions(window.itmTodaysAuctions),
                 (QStringList{today + "  -  REGULAR  -  LANE A", today + "  -  REGULAR  -  LANE B"}));
        QVERIFY(window.itmTodaysAuctions->isEnabled());
        window.UpdateActions();
        QVERIFY(window.actStartAuction->isEnabled());
        QVERIFY(!window.actEndAuction->isEnabled());

        window.itmTodaysAuctions->actions().at(1)->trigger();
        QCOMPARE(window.ActiveAuctionId(), 31);
        QCOMPARE(client.dm->Session.ActiveAuctionCaption, QStringLiteral("LANE B"));
        const QString date = QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy"));
        QCOMPARE(window.actEndAuction->text(), "Deselect Active Auction: LANE B-" + date + "...");
        window.UpdateActions();
        QVERIFY(!window.actStartAuction->isEnabled());
        QVERIFY(window.actEndAuction->isEnabled());
        // With an auction active, today's auctions are listed but cannot be chosen.
        window.Auctions1Click();
        QCOMPARE(window.itmTodaysAuctions->actions().size(), 2);
        QVERIFY(!window.itmTodaysAuctions->isEnabled());

        window.actEndAuction->trigger();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Do you really want to exit auction mode?")});
        QCOMPARE(window.ActiveAuctionId(), 0);
        QCOMPARE(client.dm->Session.ActiveAuctionCaption, QString());
        QCOMPARE(window.actEndAuction->text(), QStringLiteral("Deselect Active Auction..."));

        // A No keeps the auction.
        window.itmTodaysAuctions->actions().at(0)->trigger();
        watcher.setAnswer(QMessageBox::No);
        window.actEndAuction->trigger();
        QCOMPARE(window.ActiveAuctionId(), 32);
    }

    // A vehicle's bid-entry code scanned after the auction was deselected tells the user and
    // opens the choice of the active auction, though no menu has opened since the deselect.
    void bidEntryScanWithoutAuctionOpensTheChoice()
    {
        REQUIRE_TESTDB(*m_db);
        SaleDayRecorder seams;
        ScriptedInteraction user;
        user.answer(QStringLiteral("Do you really want to exit auction mode?"), true);
        user.answer(QStringLiteral("Reading barcode"), QStringLiteral("4400000681"));
        ModalWatcher watcher;
        QStringList opened;
        watcher.onDialog = [&opened](QWidget *dialog) {
            opened << dialog->windowTitle();
            qobject_cast<QDialog *>(dialog)->reject();
        };
        Client client(*m_db);
        TfrmMain &window = *client.window;
        window.show();
        window.activateWindow();
        Q_EMIT window.mnuSaleDay->aboutToShow();
        window.itmTodaysAuctions->actions().at(0)->trigger();
        QCOMPARE(window.ActiveAuctionId(), 32);
        // The Sale Day menu opens once more with the auction active, and the user deselects it.
        Q_EMIT window.mnuSaleDay->aboutToShow();
        QVERIFY(!window.actStartAuction->isEnabled());
        window.actEndAuction->trigger();
        QCOMPARE(window.ActiveAuctionId(), 0);

        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(user.told(), QStringList{QStringLiteral("There is no auction started. Cannot open Bid Entry Screen!!!")});
        QCOMPARE(opened, QStringList{QStringLiteral("Start Auction: Select Auction")});
    }

    // A direct or network sale is one whatever the spaces around its type, in today's list as at
    // login; an auction without a type (which the auctions editor never saves) is in neither.
    void specialTypesTrimmedUntypedNowhere()
    {
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date, type) VALUES "
                                    "(36, 3, 'PADDED', trunc(sysdate()), ' Direct Sale '), "
                                    "(37, 3, 'NO TYPE', trunc(sysdate()), NULL)")));
        const auto removed = qScopeGuard([this] { exec(QStringLiteral("DELETE FROM pl_auction WHERE id IN (36, 37)")); });
        Client client(*m_db);
        client.window->Auctions1Click();
        const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        QCOMPARE(captions(client.window->itmTodaysAuctions),
                 (QStringList{today + "  -  REGULAR  -  LANE A", today + "  -  REGULAR  -  LANE B"}));
        // The login's candidates for the active auction: the same two.
        TAstaClientDataSet *current = client.dm->adsCurrentAuction;
        current->Close();
        current->ParamByName(QStringLiteral("pool_id"))->SetValue(3);
        current->Open();
        QList<int> ids;
        for (current->First(); !current->Eof(); current->Next())
            ids << int(current->FieldByName(QStringLiteral("id"))->AsInteger());
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<int>{31, 32}));
    }

    void selectAuctionLists_newestDayFirst()
    {
        REQUIRE_TESTDB(*m_db);
        ModalWatcher watcher;
        QStringList offered;
        watcher.onDialog = [&offered](QWidget *dialog) {
            auto *select = qobject_cast<TfrmIDSelect *>(dialog);
            QVERIFY(select);
            QCOMPARE(select->windowTitle(), QStringLiteral("Start Auction: Select Auction"));
            for (int i = 0; i < select->cmbID->count(); ++i)
                offered << select->cmbID->itemText(i);
            select->cmbID->setCurrentIndex(1);
            select->accept();
        };
        // The select-one dialog of the printing library, as the program provides it.
        SaleDayRecorder seams;
        Client client(*m_db);
        QVERIFY(client.window->ExecuteAction(client.window->actStartAuction));
        QCOMPARE(offered.size(), 5);
        // Today's ordinary auctions first, then network and direct sales, then older days; no
        // auction of another pool.
        QVERIFY2(offered.at(0).endsWith(QLatin1String("LANE A")) && offered.at(1).endsWith(QLatin1String("LANE B")),
                 qPrintable(offered.join(u'|')));
        QVERIFY(offered.at(2).endsWith(QLatin1String("NET")));
        QVERIFY(offered.at(3).endsWith(QLatin1String("DIRECT")));
        QVERIFY(offered.at(4).endsWith(QLatin1String("OLD")));
        QCOMPARE(client.window->ActiveAuctionId(), 31);
    }

    void enablingRules_data()
    {
        QTest::addColumn<bool>("privileged");
        QTest::addColumn<bool>("hiddenByRole");
        QTest::addColumn<int>("auctionId");
        QTest::addColumn<bool>("biddersAdded");
        // Expected: start, end, checks from sale, vendor fee plans (visible), e-mail templates
        // (privileged), bid entry (bidders added).
        QTest::addColumn<QList<bool>>("expected");
        QTest::newRow("clerk, no auction") << false << false << 0 << false << QList<bool>{true, false, false, true, false, false};
        QTest::newRow("admin, no auction") << true << false << 0 << false << QList<bool>{true, false, false, true, true, false};
        QTest::newRow("admin, hidden by role") << true << true << 0 << false << QList<bool>{true, false, false, false, false, false};
        QTest::newRow("clerk, auction") << false << false << 32 << false << QList<bool>{false, true, false, true, false, false};
        QTest::newRow("clerk, bidders added") << false << false << 32 << true << QList<bool>{false, true, true, true, false, true};
        QTest::newRow("clerk, bidders added, hidden") << false << true << 32 << true << QList<bool>{false, true, false, false, false, false};
    }

    void enablingRules()
    {
        QFETCH(bool, privileged);
        QFETCH(bool, hiddenByRole);
        QFETCH(int, auctionId);
        QFETCH(bool, biddersAdded);
        QFETCH(QList<bool>, expected);
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction SET date_online_bidders_added = %1 WHERE id = 32")
                         .arg(biddersAdded ? QStringLiteral("sysdate()") : QStringLiteral("NULL"))));
        Client client(*m_db, privileged);
        TfrmMain &window = *client.window;
        // The windows of these entries come with their subsystems; bound here as they will be.
        int opened = 0;
        window.AddMenuEntries({
            {QString(), QStringLiteral("actVFP"), QString(), {}, {}, {}, [&opened] { ++opened; }},
            {QString(), QStringLiteral("actEmailTemplates"), QString(), {}, {}, {}, [&opened] { ++opened; }},
            {QString(), QStringLiteral("actBidEnter"), QString(), {}, {}, {}, [&opened] { ++opened; }},
        });
        const QList<QAction *> actions{window.actStartAuction, window.actEndAuction, window.actCheckFromSale,
                                       client.action("actVFP"), client.action("actEmailTemplates"), client.action("actBidEnter")};
        if (auctionId)
            window.SelectActiveAuction(auctionId);
        if (hiddenByRole) {
            // What the security model does to an entry the role may not see.
            for (QAction *action : actions.mid(2))
                action->setVisible(false);
        }
        window.UpdateActions();
        QList<bool> enabled;
        for (const QAction *action : actions)
            enabled << action->isEnabled();
        QCOMPARE(enabled, expected);
        // What is disabled does not run from code (or its shortcut) either.
        QVERIFY(!window.ExecuteAction(client.action("actVFP")) || expected.at(3));
        QCOMPARE(opened, expected.at(3) ? 1 : 0);
    }

    void placeholdersStayDisabled()
    {
        REQUIRE_TESTDB(*m_db);
        Client client(*m_db, true);
        client.window->SelectActiveAuction(32);
        client.window->UpdateActions();
        for (const char *name : {"itmRolodex", "actVFP", "itmOptions", "actBuyerSignInOut",
                                 "itmCarPhotosDaemon", "actCheckVoided"}) {
            QAction *action = client.action(name);
            QVERIFY2(action, name);
            QVERIFY2(!action->isEnabled(), name);
            QCOMPARE(action->statusTip(), TfrmMainBase::PlaceholderHint());
        }
        QCOMPARE(client.action("actVFP")->text(), QStringLiteral("Vendor Fee Plans (VFP)..."));
    }

    void virtualBiddingMenuFromSaleLines()
    {
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction SET date_online_bidders_added = sysdate(), allow_vb = 1 WHERE id = 32")));
        Client client(*m_db);
        TfrmMain &window = *client.window;
        QVERIFY(!window.VirtualBiddingItem->isEnabled());
        window.SelectActiveAuction(32);
        QVERIFY(window.VirtualBiddingItem->isEnabled());
        // Labelled sale lines form a group; an unlabelled one is an item of its own.
        QCOMPARE(captions(window.VirtualBiddingItem), (QStringList{"A", "Bikes", "-", "Auto-Auctioneer", "-", "VB Bidders"}));
        QMenu *group = window.VirtualBiddingItem->actions().at(0)->menu();
        QVERIFY(group);
        QCOMPARE(captions(group), (QStringList{"Cars", "Trucks"}));
        QCOMPARE(group->actions().at(1)->data().toInt(), 2);
        QCOMPARE(group->actions().at(1)->statusTip(), QStringLiteral("To Open Sale Line \"Trucks\" for Virtual Bidding ..."));
        QVERIFY(window.findChild<QAction *>(QStringLiteral("itmAutoAuctioneer")));
        // A sale-line item opens the console for its line, the auto-auctioneer works, and the
        // bidder history opens for the active auction.
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET allow_virtual_bidding = 1 WHERE id = 3")));
        QList<std::pair<int, QString>> opened;
        SaleDayRecorder seams;
        seams.console = [&opened](const TConsoleRun &run) {
            opened.append({run.SaleLineId, run.Caption});
            return 0;
        };
        const auto unbind = qScopeGuard([this] { exec(QStringLiteral("UPDATE pl_pool SET allow_virtual_bidding = NULL WHERE id = 3")); });
        QVERIFY(window.ExecuteAction(window.actVBMenuCreate));
        group = window.VirtualBiddingItem->actions().at(0)->menu();
        QVERIFY(group->actions().at(1)->isEnabled());
        {
            ModalWatcher warnings(QMessageBox::Ok);
            group->actions().at(1)->trigger();
        }
        QCOMPARE(opened, (QList<std::pair<int, QString>>{{2, QStringLiteral("Trucks")}}));
        QVERIFY(window.findChild<QAction *>(QStringLiteral("itmAutoAuctioneer"))->isEnabled());
        window.findChild<QAction *>(QStringLiteral("itmVBBidders"))->trigger();
        QCOMPARE(seams.biddersShown, QList<int>{32});

        // An auction without virtual bidding leaves the menu as it is; deselecting clears it.
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction SET allow_vb = 0 WHERE id = 32")));
        ModalWatcher watcher(QMessageBox::Yes);
        window.actEndAuction->trigger();
        QVERIFY(window.VirtualBiddingItem->isEmpty());
        QVERIFY(!window.VirtualBiddingItem->isEnabled());
    }

    void yardMapMenuFindsTheDefaultYard()
    {
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_location (id, pool_id, name, short_name, network_pool, default_location) VALUES "
                                    "(301, 3, 'South Yard', 'S', 0, 0), (302, 3, 'north yard', 'N', 0, 1), "
                                    "(303, 3, 'Partner', 'P', 1, 0)")));
        Client client(*m_db);
        QVERIFY(client.window->ExecuteAction(client.window->actCreateMapMenu));
        QCOMPARE(captions(client.window->itmMapDrawingTool), (QStringList{"north yard", "South Yard"}));
        QCOMPARE(client.dm->Session.DefaultYardId, 302);
        QCOMPARE(client.window->itmMapDrawingTool->actions().at(1)->statusTip(),
                 QStringLiteral("To Draw a map for \"South Yard\" yard (301)..."));
        // Each item opens its yard's map, saying whether it is the default yard.
        InventoryRecorder maps;
        for (QAction *item : client.window->itmMapDrawingTool->actions())
            item->trigger();
        QCOMPARE(maps.asked, (QStringList{QStringLiteral("yard map 302 default"), QStringLiteral("yard map 301")}));
    }

    // ---- Undo of the checks from a sale ----

    void undoChecksFromSale_data()
    {
        QTest::addColumn<QString>("refusal"); // what the user is told when nothing is undone
        QTest::newRow("undone") << QString();
        QTest::newRow("failure rolls back") << "auction locked";
        // The first run's check went out yesterday: that day's books keep it.
        QTest::newRow("a check of an earlier day") << "Check #7301 of payment process 501 went out on %1: the process cannot be undone.";
    }

    void undoChecksFromSale()
    {
        QFETCH(QString, refusal);
        const bool failing = !refusal.isEmpty();
        REQUIRE_TESTDB(*m_db);
        // Two vehicles of the sale paid in two advance runs, one billed by hand, one vehicle of
        // another sale in the second run.
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction SET date_online_bidders_added = sysdate(), "
                                    "date_vendors_billed = sysdate() WHERE id = 31")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_adv_vendor_payment (id, pool_id) VALUES (501, 3), (502, 3)")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO pl_inventory (id, pool_id, auction_id, adv_vendor_payment_id, vendor_billed_date, manually_billed) VALUES "
            "(601, 3, 31, 501, sysdate(), NULL), (602, 3, 31, 502, sysdate(), NULL), "
            "(603, 3, 31, NULL, sysdate(), 1), (604, 3, 35, 502, sysdate(), NULL)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_vendor_payment (inventory_id, pool_id, type, amount, manually_entered) VALUES "
                                    "(601, 3, 1, 100, NULL), (602, 3, 3, 50, NULL), (602, 3, 2, 20, NULL), "
                                    "(603, 3, 1, 70, sysdate())")));
        if (refusal.startsWith(QLatin1String("Check #")))
            QVERIFY(exec(QStringLiteral("INSERT INTO pl_buyer_payment (pool_id, migration_id, outgoing, amount, payment_type_id, doc_number, "
                                        "vendor_or_buyer, the_date) VALUES (3, 501, 1, 100, 2, '7301', 'VENDOR', trunc(sysdate()) - 1)")));
        else if (failing)
            QVERIFY(exec(QStringLiteral(
                "CREATE FUNCTION t_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'auction locked'; END $$; "
                "CREATE TRIGGER t_refuse BEFORE UPDATE ON pl_auction FOR EACH ROW EXECUTE FUNCTION t_refuse()")));
        const auto cleanup = qScopeGuard([this] {
            exec(QStringLiteral("DROP TRIGGER IF EXISTS t_refuse ON pl_auction; DROP FUNCTION IF EXISTS t_refuse(); "
                                "DELETE FROM pl_buyer_payment; DELETE FROM pl_vendor_payment; UPDATE pl_inventory SET adv_vendor_payment_id = NULL; "
                                "DELETE FROM pl_inventory; DELETE FROM pl_adv_vendor_payment"));
        });

        ModalWatcher watcher(QMessageBox::Yes);
        Client client(*m_db);
        // The server undoes the pool's own runs only, for a session of the pool.
        QVERIFY(exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', 3, 'P3', 0, false)")));
        const auto unregister = qScopeGuard([this] { exec(QStringLiteral("DELETE FROM app_session_identity WHERE pid = pg_backend_pid()")); });
        client.window->SelectActiveAuction(31);
        QVERIFY(client.window->ExecuteAction(client.window->actUndoCheckFromSale));
        QCOMPARE(watcher.texts.size(), failing ? 2 : 1);
        QVERIFY(watcher.texts.first().startsWith(QLatin1String("This Process Was Executed On ")));

        const QString left = value(QStringLiteral(
            "SELECT (SELECT count(*) FROM pl_vendor_payment WHERE type IN (1, 3) AND manually_entered IS NULL) || '/' || "
            "(SELECT count(*) FROM pl_inventory WHERE adv_vendor_payment_id IS NOT NULL) || '/' || "
            "(SELECT count(*) FROM pl_adv_vendor_payment WHERE undo_date IS NULL) || '/' || "
            "(SELECT count(*) FROM pl_inventory WHERE vendor_billed_date IS NOT NULL) || '/' || "
            "(SELECT count(*) FROM pl_auction WHERE id = 31 AND date_vendors_billed IS NOT NULL) || '/' || "
            "(SELECT count(*) FROM pl_vendor_payment)"));
        if (failing) {
            const QString told = refusal.arg(value(QStringLiteral("SELECT to_char(sysdate() - 1, 'DD-MON-YYYY')")));
            QVERIFY2(watcher.texts.last().contains(told), qPrintable(watcher.texts.last()));
            QCOMPARE(left, QStringLiteral("2/3/2/4/1/4"));
        } else {
            // Every run of the sale undone whole: unlinked and unbilled, the other sale's vehicle
            // too; hand-made rows and advance charges stay.
            QCOMPARE(left, QStringLiteral("0/0/0/1/0/2"));
        }
    }

    void undoFromAnotherPoolTouchesNothing()
    {
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction SET date_vendors_billed = sysdate() WHERE id = 31")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_adv_vendor_payment (id, pool_id) VALUES (511, 3)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, auction_id, adv_vendor_payment_id) VALUES (611, 3, 31, 511)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_vendor_payment (inventory_id, pool_id, type) VALUES (611, 3, 1)")));
        // An ordinary session of pool 4, as the application server registers it.
        QSqlDatabase connection = m_db->connection();
        QSqlQuery query(connection);
        QVERIFY(query.exec(QStringLiteral("BEGIN")));
        QVERIFY(query.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', 4, 'P4', 0, false)")));
        QVERIFY(query.exec(QStringLiteral("SET LOCAL ROLE zelto_session_user")));
        QVERIFY(!query.exec(QStringLiteral("SELECT * FROM quendrix.pl_undo_checks_from_sale(31)")));
        QVERIFY(query.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM pl_inventory WHERE adv_vendor_payment_id = 511) "
                                      "|| '/' || (SELECT count(*) FROM pl_auction WHERE id = 31 AND date_vendors_billed IS NOT NULL) "
                                      "FROM pl_vendor_payment")),
                 QStringLiteral("1/1/1"));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_vendor_payment; DELETE FROM pl_inventory; DELETE FROM pl_adv_vendor_payment")));
    }
    // ---- Print Clerk's List With Online Bids, the consoles' runs ----

    // The entry registers the proxy winners, stamps the auction (which opens bid entry and the
    // virtual-bidding menu) and prints; before the auction's start it is refused, and without
    // on-line bids it says so and prints nothing. The menu is built again in every case.
    void clerksListRegistersTheWinners()
    {
        REQUIRE_TESTDB(*m_db);
        clerksListFixture();
        const auto dropped = qScopeGuard([this] { dropClerksListFixture(); });
        SaleDayRecorder seams;
        const int &printed = seams.printed;
        Client client(*m_db);
        TfrmMain &window = *client.window;
        QAction *entry = client.action("actPrintCarListWithOnlineBids");
        QVERIFY(entry);

        window.SelectActiveAuction(39);
        ModalWatcher watcher(QMessageBox::Ok);
        QVERIFY(window.ExecuteAction(entry));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("You cannot execute this action for Auction \"TOMORROW\": Online Bidding still continue!")});
        QCOMPARE(value(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM pl_auction WHERE id = 39 AND date_online_bidders_added IS NOT NULL) "
                                      "FROM pl_auction_buyers WHERE auction_id = 39")),
                 QStringLiteral("0/0"));
        QCOMPARE(printed, 0);

        window.SelectActiveAuction(38);
        window.UpdateActions();
        QVERIFY(!client.action("actCheckFromSale")->isEnabled());
        QVERIFY(!window.VirtualBiddingItem->isEnabled());
        watcher.texts.clear();
        QVERIFY(window.ExecuteAction(entry));
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(printed, 1);
        QCOMPARE(value(QStringLiteral("SELECT buyer_id || '/' || online_bidder || '/' || (paddle_num > 0) FROM pl_auction_buyers WHERE auction_id = 38")),
                 QStringLiteral("3011/1/true"));
        QCOMPARE(value(QStringLiteral("SELECT date_online_bidders_added IS NOT NULL FROM pl_auction WHERE id = 38")), QStringLiteral("true"));
        window.UpdateActions();
        QVERIFY(client.action("actCheckFromSale")->isEnabled());
        QCOMPARE(captions(window.VirtualBiddingItem), (QStringList{"Bikes", "-", "Auto-Auctioneer", "-", "VB Bidders"}));

        // Run again after the bid went away: nobody to add, and it says so.
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = NULL, bidcurbid = NULL WHERE auction_id = 38")));
        QVERIFY(window.ExecuteAction(entry));
        QCOMPARE(watcher.texts,
                 QStringList{QStringLiteral("Auction \"BEGUN\" has no Online Bids: Noone was added into Auction Buyers List!")});
        // Nothing more to print: the list printed before stays the only one, and the menu is
        // built again all the same.
        QCOMPARE(printed, 1);
        QCOMPARE(captions(window.VirtualBiddingItem), (QStringList{"Bikes", "-", "Auto-Auctioneer", "-", "VB Bidders"}));
    }

    // The auto-auctioneer visits the lines of their own in the menu only (a label group's lines
    // are not), asks before taking a line another client runs (a No skips it), and tells when it
    // starts and stops; a whole-car clerk is told it does not run.
    void autoAuctioneerRunsTopLevelLines_data()
    {
        QTest::addColumn<int>("screenKind");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("runs");
        QTest::newRow("taken over") << 1 << QMessageBox::Yes << QStringLiteral("3:Bikes:takeover:auto");
        QTest::newRow("declined") << 1 << QMessageBox::No << QString();
        QTest::newRow("whole-car console") << 2 << QMessageBox::Yes << QString();
    }
    void autoAuctioneerRunsTopLevelLines()
    {
        QFETCH(int, screenKind);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, runs);
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction SET date_online_bidders_added = sysdate(), allow_vb = 1 WHERE id = 32")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET allow_virtual_bidding = 1 WHERE id = 3")));
        // Another client runs "Bikes".
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_sale_line SET virbid_status = 9 WHERE auction_id = 32 AND sale_line_id = 3")));
        QStringList ran;
        SaleDayRecorder seams;
        seams.console = [&ran](const TConsoleRun &run) {
            ran << QStringLiteral("%1:%2%3%4%5").arg(run.SaleLineId).arg(run.Caption, run.Viewer ? QStringLiteral(":viewer") : QString(),
                                                        run.TakeOver ? QStringLiteral(":takeover") : QString(),
                                                        run.Auto ? QStringLiteral(":auto") : QString());
            return 0;
        };
        const auto unbind = qScopeGuard([this] {
            exec(QStringLiteral("UPDATE pl_pool SET allow_virtual_bidding = NULL WHERE id = 3; "
                                "UPDATE pl_auction_sale_line SET virbid_status = NULL WHERE auction_id = 32"));
        });
        Client client(*m_db);
        client.dm->Session.VBScreenKind = screenKind;
        client.window->SelectActiveAuction(32);
        ModalWatcher watcher(answer);
        client.window->findChild<QAction *>(QStringLiteral("itmAutoAuctioneer"))->trigger();
        QCOMPARE(ran.join(u','), runs);
        QStringList expected{QStringLiteral("The VB Bid Increments are not set!!!"), QStringLiteral("Auto VB will start in NN minutes.")};
        expected << QStringLiteral("The Current Auction Is ALREADY ACTIVATED For Virtual Bidding By Another Zelto Client!!!\r\n\r\n"
                                   "Do You Really Want To Be the AUCTIONEER of This Auction?");
        if (answer == QMessageBox::Yes)
            expected << QStringLiteral("Are You Really Sure You Want To ReActivate Virtual Bidding For Auction \"LANE A\"?");
        if (screenKind == 2)
            expected << QStringLiteral("Auto-Auctioneer Mode IS NOT Working For Whole Car Mode of VB Screen");
        QCOMPARE(watcher.texts.mid(0, expected.size()), expected);
        QCOMPARE(watcher.texts.size(), expected.size() + 1);
        QVERIFY(watcher.texts.last().startsWith(QLatin1String("Auto VB stopped at ")));
    }

    // Shift held down opens a viewer, also after the clerk said Yes to taking a running line over.
    void shiftOpensAViewerAfterTheQuestions()
    {
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction SET date_online_bidders_added = sysdate(), allow_vb = 1 WHERE id = 32")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET allow_virtual_bidding = 1 WHERE id = 3")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_sale_line SET virbid_status = 9 WHERE auction_id = 32 AND sale_line_id = 3")));
        QList<bool> viewers;
        bool takenOver = false;
        SaleDayRecorder seams;
        seams.console = [&viewers, &takenOver](const TConsoleRun &run) {
            viewers << run.Viewer;
            takenOver = takenOver || run.TakeOver;
            return 0;
        };
        const auto unbind = qScopeGuard([this] {
            exec(QStringLiteral("UPDATE pl_pool SET allow_virtual_bidding = NULL WHERE id = 3; "
                                "UPDATE pl_auction_sale_line SET virbid_status = NULL WHERE auction_id = 32"));
        });
        Client client(*m_db);
        client.window->SelectActiveAuction(32);
        ModalWatcher watcher(QMessageBox::Yes);
        client.window->show();
        QTest::keyPress(client.window.get(), Qt::Key_Shift, Qt::ShiftModifier);
        const auto release = qScopeGuard([&client] { QTest::keyRelease(client.window.get(), Qt::Key_Shift); });
        QVERIFY(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
        client.window->VBSaleLineClick(3, QStringLiteral("Bikes"));
        QCOMPARE(viewers, QList<bool>{true});
        QVERIFY(!takenOver);
        QVERIFY(watcher.texts.contains(QStringLiteral("Are You Really Sure You Want To ReActivate Virtual Bidding For Auction \"LANE A\"?")));
    }

    // After an auctioneer's console the clerk's chosen line opens next when it is a line of its
    // own in the menu; a line of a label group ends the chain. A viewer's choice opens nothing.
    void consoleChainFollowsTopLevelLinesOnly()
    {
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction SET date_online_bidders_added = sysdate(), allow_vb = 1 WHERE id = 32")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET allow_virtual_bidding = 1 WHERE id = 3")));
        QList<int> opened;
        QList<int> answers{3, 2};
        SaleDayRecorder seams;
        seams.console = [&](const TConsoleRun &run) {
            opened << run.SaleLineId;
            return answers.isEmpty() ? 0 : answers.takeFirst();
        };
        const auto unbind = qScopeGuard([this] {
            exec(QStringLiteral("UPDATE pl_pool SET allow_virtual_bidding = NULL WHERE id = 3"));
        });
        Client client(*m_db);
        client.window->SelectActiveAuction(32);
        ModalWatcher watcher(QMessageBox::Ok);
        client.window->VBSaleLineClick(1, QStringLiteral("Cars"));
        // "Bikes" (a line of its own) opens after its pause; "Trucks" (in group A) does not.
        QTRY_COMPARE_WITH_TIMEOUT(opened, (QList<int>{1, 3}), 10'000);
        QTest::qWait(1500);
        QCOMPARE(opened, (QList<int>{1, 3}));
    }
};

} // namespace tst_saleday_db

QTEST_MAIN(tst_saleday_db::TestSaleDayDb)
#include "tst_saleday_db.moc"
