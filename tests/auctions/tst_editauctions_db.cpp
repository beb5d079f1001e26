// The auctions editor as a clerk of pool 3 against the schema: the list's order, "Add" with the
// current auction's presets (and Cancel taking the new auction away again), the fields a held
// vehicle locks and "Change DateTime" frees, the network-sale yard rule, the bidding switch,
// and the closing actions reaching their server routines.
#include "auctions/conditionalsaledesk.h"
#include "auctions/editauctions.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "dbrows.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "poolclerk.h"
#include "windowshot.h"

#include <QAction>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_editauctions_db {

class TestEditAuctionsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<OfflineDataModule<SqlConnection>> m_dm;

    bool exec(const QString &sql) { return ExecLogged(*m_db, sql); }
    QString row(const QString &sql) { return FirstRowText(*m_db, sql); }
    // The boxes the user saw, apart from the questions under "Confirm" that every change asks.
    static QStringList seen(const ScriptedInteraction &user)
    {
        QStringList boxes;
        for (qsizetype i = 0; i < user.asked.size(); ++i)
            if (user.titles.at(i) != QLatin1String("Confirm"))
                boxes << user.texts.at(i);
        return boxes;
    }
    // Runs the list with the steps acting once it shows, Yes to every question; other dialogs
    // go to onDialog.
    void runList(ModalWatcher &watcher, ScriptedInteraction &user, const std::function<void(TfrmEditAuctions &)> &steps,
                 const std::function<void(QWidget *)> &onDialog = {})
    {
        user.answer(QString(), true);
        TfrmEditAuctions window(m_dm.get());
        RunWhenShown(
            watcher, window,
            [&window, steps] {
                steps(window);
                window.done(ModalResult::Cancel);
            },
            onDialog);
        window.Execute(3);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three')")));
        // Each pool's auction types are kept under its code; another pool's are not offered.
        QVERIFY(exec(QStringLiteral("INSERT INTO qx_string (stringtype, skey, sdesc) VALUES (12, 'P3', 'SALVAGE'), "
                                    "(12, 'P3', 'NETWORK SALE'), (12, 'P3', 'DIRECT SALE'), (12, 'P9', 'SALVAGE'), "
                                    "(12, 'P9', 'DIRECT SALE')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_location (id, pool_id, name, network_pool) VALUES (61, 3, 'Main Yard', 0), "
                                    "(62, 3, 'Partner Yard', 5)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id) VALUES (801, 3, 1801, 61), "
                                    "(802, 3, 1802, 62)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (811, 3, 'Lane A', 'A'), "
                                    "(812, 3, 'Lane B', 'B')")));
        m_dm = PoolClerk(*m_db, QStringLiteral("auctions_clerk"), 3, true);
    }
    // Three auctions on one day, the ordinary one holding vehicle 801.
    void init()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET auction_id = NULL")));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_inventory")));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_sale_line")));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO pl_auction (id, pool_id, code, the_date, type, web_text, calendar_text, auction_is_ready, allow_vb, location_id) "
            "VALUES (901, 3, 'DS1', TIMESTAMP '2030-05-06 10:00', 'DIRECT SALE', NULL, NULL, NULL, NULL, 0), "
            "(902, 3, 'NS1', TIMESTAMP '2030-05-06 10:00', 'NETWORK SALE', NULL, NULL, NULL, NULL, -22), "
            "(903, 3, 'A1', TIMESTAMP '2030-05-06 10:00', 'SALVAGE', 'Come early', 'Tuesday', 1, 0, 61)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (903, 811)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES (903, 801, 811, 1)")));
    }

    void listOrderAndSaleLines()
    {
        ModalWatcher watcher;
        ScriptedInteraction user;
        runList(watcher, user, [](TfrmEditAuctions &window) {
            QStringList codes;
            for (int r = 0; r < window.adsMaster->RecordCount(); ++r)
                codes << TField::ValueText(window.adsMaster->CellValue(r, window.adsMaster->FieldByName(QStringLiteral("CODE"))->Index()));
            QCOMPARE(codes, (QStringList{"A1", "NS1", "DS1"}));
            // The ordinary auction has Lane A; Lane B is available. Adding and removing it.
            QCOMPARE(window.SelectedSaleLines->DataSet->RecordCount(), 1);
            QCOMPARE(window.AllSaleLines->DataSet->RecordCount(), 1);
            QVERIFY(window.SelectSaleLine());
            QCOMPARE(window.SelectedSaleLines->DataSet->RecordCount(), 2);
            QCOMPARE(window.AllSaleLines->DataSet->RecordCount(), 0);
            // Lane A holds the vehicle: it stays.
            QVERIFY(window.SelectedSaleLines->DataSet->Locate(QStringLiteral("SALE_LINE_ID"), 811));
            QVERIFY(!window.UnselectSaleLine());
            QVERIFY(window.SelectedSaleLines->DataSet->Locate(QStringLiteral("SALE_LINE_ID"), 812));
            QVERIFY(window.UnselectSaleLine());
            QCOMPARE(window.SelectedSaleLines->DataSet->RecordCount(), 1);
            // The on-line bids switch: on turns off; off (empty) turns on.
            QCOMPARE(window.actSetReadyToBid->text(), QStringLiteral("Stop On-Line Bids"));
            window.actSetReadyToBid->trigger();
            QVERIFY(window.adsMaster->Locate(QStringLiteral("ID"), 902));
            window.actSetReadyToBid->trigger();
            window.actSetAllowVB->trigger();
        });
        // Each switch says what the auction now does, as the row reads back.
        QCOMPARE(seen(user),
                 (QStringList{QStringLiteral("You cannot Delete this Auction Sale Line. It contains 1 Vehicles."),
                              QStringLiteral("On-Line Bids are stopped for Auction \"A1\"."),
                              QStringLiteral("On-Line Bids are allowed for Auction \"NS1\"."),
                              QStringLiteral("Virtual Bidding is allowed for Auction \"NS1\".")}));
        QCOMPARE(row(QStringLiteral("SELECT string_agg(id || '=' || coalesce(auction_is_ready::text, '-'), ' ' ORDER BY id) FROM pl_auction")),
                 QStringLiteral("901=- 902=1 903=0"));
    }

    // "Add" hands the current auction's type, texts and switches to a new auction dated today
    // 09:00; Cancel removes it again.
    void addWithPresetsThenCancel()
    {
        ModalWatcher watcher;
        ScriptedInteraction user;
        QString shown;
        runList(
            watcher, user,
            [](TfrmEditAuctions &window) {
                QVERIFY(window.adsMaster->Locate(QStringLiteral("ID"), 903));
                window.AddAuction();
            },
            [&shown, this](QWidget *dialog) {
                auto *editor = qobject_cast<TfrmEditAuction *>(dialog);
                QVERIFY(editor);
                shown = row(QStringLiteral("SELECT type, web_text, calendar_text, auction_is_ready, coalesce(allow_vb::text, '-'), "
                                           "the_date = trunc(sysdate()) + interval '9 hours' FROM pl_auction WHERE id NOT IN (901, 902, 903)"));
                editor->btnCancelClick();
            });
        QCOMPARE(shown, QStringLiteral("SALVAGE,Come early,Tuesday,1,-,true"));
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM pl_auction")), QStringLiteral("3"));
    }

    // Code, date, type and yard are locked while the auction holds a vehicle; "Change DateTime"
    // frees all but the yard. A network sale needs a network yard.
    void lockedFieldsAndNetworkYard()
    {
        TfrmEditAuction editor(m_dm.get());
        ModalWatcher watcher;
        // Runs the editor on the auction; whatever the steps found, it closes.
        const auto run = [&watcher, &editor](int key, const std::function<void()> &steps) {
            RunWhenShown(watcher, editor, [&editor, steps] {
                steps();
                if (editor.isVisible())
                    editor.btnCancelClick();
            });
            return editor.Execute(key, false);
        };
        run(903, [&editor] {
            QStringList types;
            for (int i = 0; i < editor.cmbType->count(); ++i)
                types << editor.cmbType->itemText(i);
            types.removeAll(QString());
            QCOMPARE(types, (QStringList{QStringLiteral("DIRECT SALE"), QStringLiteral("NETWORK SALE"), QStringLiteral("SALVAGE")}));
            QCOMPARE(editor.VehicleCount(), 1);
            // The id the bidder simulator is started with is shown beside the code.
            QVERIFY(editor.lblAuctionId->isVisible());
            QCOMPARE(editor.lblAuctionId->text(), QStringLiteral("903"));
            SaveWindowShotsAtScreenSizes(editor, "editauction");
            QVERIFY(!editor.edtCode->isEnabled());
            QVERIFY(!editor.edtDate->isEnabled());
            QVERIFY(!editor.cmbType->isEnabled());
            QVERIFY(!editor.cmbYard->isEnabled());
        });
        editor.DateChange = true;
        run(903, [&editor] {
            QVERIFY(editor.edtCode->isEnabled());
            QVERIFY(editor.edtDate->isEnabled());
            QVERIFY(editor.cmbType->isEnabled());
            QVERIFY(!editor.cmbYard->isEnabled());
        });
        QVERIFY(!editor.DateChange);

        // The empty direct sale turned into a network sale: "@All" is refused, a network yard
        // (all of them, or one marked as a network pool's) is taken.
        const int saved = run(901, [&editor] {
            QVERIFY(editor.cmbYard->isEnabled());
            const auto set = [&editor](const char *field, const QVariant &value) {
                editor.adsMaster->Edit();
                editor.adsMaster->FieldByName(QLatin1String(field))->SetValue(value);
            };
            set("TYPE", QStringLiteral("NETWORK SALE"));
            set("LOCATION_ID", 0);
            QVERIFY(!editor.ValidateData());
            set("LOCATION_ID", 61);
            QVERIFY(!editor.ValidateData());
            set("LOCATION_ID", 62);
            QVERIFY(editor.ValidateData());
            set("LOCATION_ID", -22);
            QVERIFY(editor.ValidateData());
            editor.btnOkClick();
        });
        QCOMPARE(saved, ModalResult::Ok);
        QCOMPARE(row(QStringLiteral("SELECT type, location_id FROM pl_auction WHERE id = 901")), QStringLiteral("NETWORK SALE,-22"));
        QVERIFY(watcher.texts.isEmpty());
    }

    // A sale line leaves its auction only while it holds no vehicle: the database refuses a
    // session's delete of a line with a vehicle (the window counts first; a statement sent
    // directly, or a vehicle placed meanwhile, meets the same rule).
    void saleLineWithVehiclesStays()
    {
        const QString refused = m_db->execAsSession(3, 12, QStringLiteral("JSMITH"), false,
                                                    QStringLiteral("DELETE FROM pl_auction_sale_line WHERE auction_id = 903"));
        QVERIFY2(refused.contains(QStringLiteral("You cannot Delete this Auction Sale Line. It contains 1 Vehicles.")), qPrintable(refused));
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM pl_auction_sale_line WHERE auction_id = 903")), QStringLiteral("1"));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (903, 812)")));
        QCOMPARE(m_db->execAsSession(3, 12, QStringLiteral("JSMITH"), false,
                                     QStringLiteral("DELETE FROM pl_auction_sale_line WHERE auction_id = 903 AND sale_line_id = 812")),
                 QString());
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM pl_auction_sale_line WHERE auction_id = 903")), QStringLiteral("1"));
    }

    // Deleting is refused while the auction holds vehicles; closing its sale line reaches the
    // server routine with the line shown, 0 with every line.
    void deleteAndClose()
    {
        ModalWatcher watcher;
        ScriptedInteraction user;
        runList(watcher, user, [](TfrmEditAuctions &window) {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("ID"), 903));
            QVERIFY(!window.DeleteAuction());
            QVERIFY(window.adsMaster->Locate(QStringLiteral("ID"), 902));
            QVERIFY(window.DeleteAuction());
            QVERIFY(window.adsMaster->Locate(QStringLiteral("ID"), 903));
            QVERIFY(window.RunSaleLineRoutine(QStringLiteral("pl_close_sale_line"), true, 0));
            QVERIFY(window.RunSaleLineRoutine(QStringLiteral("pl_open_sale_line"), false, -1));
            QVERIFY(window.RunSaleLineRoutine(QStringLiteral("pl_close_sale_line"), false, 1));
            QVERIFY(window.CloseAuction(true));
            // The new interim auction is current.
            QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("CODE"))->AsString(), QStringLiteral("A1-I"));
        });
        // The empty auction is deleted after its own question; each close says what it did.
        const QString unplanned = QStringLiteral(": 1 vehicle(s), 0 of them sold.\r\nVendor charges made at closing: 0.\r\n"
                                                 "1 vehicle(s) have no vendor fee plan: closing charges them nothing.");
        QCOMPARE(seen(user),
                 (QStringList{QStringLiteral("You cannot Delete this Auction. The Auction contains 1 Vehicles."),
                              QStringLiteral(" Do you really want to delete this auction?"),
                              QStringLiteral("The sale line is closed") + unplanned,
                              QStringLiteral("The auction's sale lines are closed") + unplanned}));
        QCOMPARE(user.titles.value(user.texts.indexOf(QStringLiteral(" Do you really want to delete this auction?"))),
                 QStringLiteral("Delete Record ..."));
        QCOMPARE(row(QStringLiteral("SELECT string_agg(code, ' ' ORDER BY code) FROM pl_auction")), QStringLiteral("A1 A1-I DS1"));
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM pl_auction_sale_line WHERE auction_id = 903 AND closed_date IS NOT NULL")),
                 QStringLiteral("1"));
    }

    // Closing a line says what it did: the vehicles it took, the vendor charges it made, and the
    // vehicles no fee plan could charge (a close that charged nobody otherwise looks failed).
    void closingSaysWhatItDid()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (73, 'Vendors three'); "
                                    "INSERT INTO pl_company (id, domain_id, code, name, is_vendor) VALUES (74, 73, 'V3', 'Vendor three', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, active, plan_code) VALUES (71, 74, 1, 'P3SALE')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt, event_trigger) "
                                    "VALUES (71, 'FIXED', 'Sale Fee', 25, 'CLOSE SALE LINE')")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET vfp_id = 71 WHERE id = 801")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, sale_amount = 900 WHERE inventory_id = 801")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES (903, 802, 811, 2)")));
        ModalWatcher watcher;
        ScriptedInteraction user;
        runList(watcher, user, [](TfrmEditAuctions &window) {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("ID"), 903));
            QVERIFY(window.SelectedSaleLines->DataSet->Locate(QStringLiteral("SALE_LINE_ID"), 811));
            QVERIFY(window.actCloseSaleLine->isEnabled());
            window.actCloseSaleLine->trigger();
        });
        const QString charged = row(QStringLiteral("SELECT string_agg(inventory_id || ' ' || charge_name || ' ' || amount, ', ') "
                                                   "FROM pl_inventory_charges WHERE closed_id = 903"));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_inventory_charges WHERE closed_id = 903")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET vfp_id = NULL")));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_vfp_charge WHERE vfp_id = 71; DELETE FROM pl_vfp WHERE id = 71; "
                                    "DELETE FROM pl_company WHERE id = 74; DELETE FROM pl_domain WHERE id = 73")));
        QCOMPARE(charged, QStringLiteral("801 Sale Fee 25.00"));
        QCOMPARE(seen(user),
                 QStringList{QStringLiteral("The sale line is closed: 2 vehicle(s), 1 of them sold.\r\n"
                                            "Vendor charges made at closing: 1.\r\n"
                                            "1 vehicle(s) have no vendor fee plan: closing charges them nothing.")});
    }

    // The demo's vendors have fee plans whose sale fee reaches the car at closing: closing a lane
    // of today's demo sale charges each sold car its vendor's sale fee, and no car of the sale
    // is without a plan.
    void demoClosingChargesTheSaleFee()
    {
        TestDb demo(TestDb::demoTemplate());
        REQUIRE_TESTDB(demo);
        const auto value = [&demo](const char *sql) { return FirstRowText(demo, QLatin1String(sql)); };
        const int pool = value("SELECT id FROM pl_pool WHERE code = 'DEMO'").toInt();
        const qint64 auction = value("SELECT id FROM pl_auction a WHERE pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO') "
                                     "AND trunc(the_date) = trunc(sysdate()) AND upper(type) = 'REGULAR'")
                                   .toLongLong();
        const qint64 lane = value("SELECT sale_line_id FROM pl_auction_inventory e JOIN pl_auction a ON a.id = e.auction_id "
                                  "WHERE trunc(a.the_date) = trunc(sysdate()) AND upper(a.type) = 'REGULAR' AND e.is_sold = 1 "
                                  "ORDER BY sale_line_id LIMIT 1")
                                .toLongLong();
        QVERIFY(pool > 0 && auction > 0 && lane > 0);
        QCOMPARE(value("SELECT count(*) FROM pl_auction_inventory e JOIN pl_inventory i ON i.id = e.inventory_id "
                       "JOIN pl_auction a ON a.id = e.auction_id WHERE trunc(a.the_date) = trunc(sysdate()) "
                       "AND upper(a.type) = 'REGULAR' AND i.vfp_id IS NULL"),
                 QStringLiteral("0"));
        auto dm = PoolClerk(demo, QStringLiteral("demo_closing_clerk"), pool, true);
        TfrmEditAuctions window(dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        ModalWatcher watcher;
        RunWhenShown(watcher, window, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("ID"), auction));
            QVERIFY(window.SelectedSaleLines->DataSet->Locate(QStringLiteral("SALE_LINE_ID"), lane));
            window.actCloseSaleLine->trigger();
            window.done(ModalResult::Cancel);
        });
        window.Execute(pool);
        const QString sold = FirstRowText(demo, QStringLiteral("SELECT string_agg(i.ctrl_num::text, ' ' ORDER BY i.ctrl_num) "
                                                               "FROM pl_auction_inventory e JOIN pl_inventory i ON i.id = e.inventory_id "
                                                               "WHERE e.auction_id = %1 AND e.sale_line_id = %2 AND e.is_sold = 1")
                                                    .arg(auction)
                                                    .arg(lane));
        const QString charged = FirstRowText(demo, QStringLiteral("SELECT string_agg(i.ctrl_num::text, ' ' ORDER BY i.ctrl_num) "
                                                                  "FROM pl_inventory_charges c JOIN pl_inventory i ON i.id = c.inventory_id "
                                                                  "WHERE c.closed_id = %1 AND c.charge_name = 'Sale Fee' AND c.amount > 0")
                                                       .arg(auction));
        QVERIFY(!sold.isEmpty());
        QCOMPARE(charged, sold);
        const QStringList told = seen(user);
        QCOMPARE(told.size(), 1);
        QVERIFY2(!told.constFirst().contains(QStringLiteral("no vendor fee plan")), qPrintable(told.constFirst()));
        QVERIFY2(!told.constFirst().contains(QStringLiteral("closing: 0.")), qPrintable(told.constFirst()));
    }
};

} // namespace tst_editauctions_db

QTEST_MAIN(tst_editauctions_db::TestEditAuctionsDb)
#include "tst_editauctions_db.moc"
