// The Tow Inventory tab and "Edit Car Stored" against the schema with the demo data: the tab
// lists tow-call vehicles with their charges and its sub-filters run ("Ready To Start Lien"
// waits 30 days after the pickup); a repossession makes a new stock number; a balanced vehicle
// moves off the yard without a question, an unbalanced one is refused to an ordinary user (by
// the editor and by the server) and asked of a privileged one; a missing police release stops
// the invoice and the move; a VIN decode asks about a pending twin and keeps a year it does not
// know; the decoded, mileage and return-request fields are stored by Ok; the payee clears
// leave a vehicle without a detail alone; the storage invoice prices the vehicle's vendor fees
// again first.
#include "common/money.h"
#include "common/paramlist.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/dbcontrols.h"
#include "intake/editcarstored.h"
#include "intake/towinventory.h"
#include "intakerecorder.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "userclicks.h"
#include "windowshot.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QTabWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>

namespace tst_towinventory_db {

// The slots share one database made from the demo template, and nothing is cleaned up between
// them. Each test therefore makes its own vehicles with stored() and checks them by id, and what
// it asks of a whole list must hold whatever vehicles the other tests have left there.
class TestTowInventoryDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Ids of the demo pool and of its tow call "Stored vehicles", read once in initTestCase.
    // dataModule() and stored() depend on them.
    int m_demo = 0, m_towCall = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }

    // Asks the server directly, past the editor, as user 1 in the given pool and with or without
    // the admin right. The text that comes back is searched for the server's refusal.
    QString asSession(int poolId, bool admin, const QString &sql)
    {
        return m_db->execAsSession(poolId, 1, QStringLiteral("clerk"), admin, sql);
    }

    // Sets the pool and the right on both sides, in the data module's session and in the server's
    // own register. A test that changes one of them afterwards has to change the other too, as
    // repossessionWantsARow does.
    std::unique_ptr<Dm> dataModule(bool admin)
    {
        auto dm = std::make_unique<Dm>(m_db->connection());
        dm->DataAccessEnabled = true;
        // Starts from a copy of the module's session, so fields not named here keep their values.
        TSession session = dm->Session;
        session.PoolId = m_demo;
        session.LoginDomain = QStringLiteral("DEMO");
        session.IsAdmin = admin;
        session.VendorDomainId = value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_demo)).toInt();
        dm->SetSession(session);
        // The server knows the session as the data module does.
        m_db->exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'clerk', %1, 'X', 1, %2)").arg(m_demo).arg(admin ? "true" : "false"));
        return dm;
    }

    // A stored vehicle of the demo tow call with the storage its vendor owes (its balance is minus
    // that); picked up days ago; a detail that may require a police release.
    qint64 stored(const QString &owed, int pickedUpDaysAgo = 1, bool police = false, bool detail = true)
    {
        // The stock number is drawn from the pool's own counter within the insert, so each vehicle
        // gets the next one. The pickup is midnight of the day counted back: with 1, yesterday at
        // 0:00. action_pending is set, which the twin search of the VIN decode relies on.
        const qint64 id = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending, pickup_date, "
                                               "year, make, model) VALUES (%1, (SELECT n.result FROM "
                                               "quendrix.pl_get_next_ctrl_num(%1) n), 1, trunc(sysdate()) - %2, 2015, 'DODGE', "
                                               "'RAM') RETURNING id")
                                    .arg(m_demo)
                                    .arg(pickedUpDaysAgo))
                              .toLongLong();
        // A zero in any spelling, "0" or "0.00", adds no charge row, and neither does a text that
        // is no number. Otherwise one charge of the whole sum is written, so "12.50" gives a
        // balance of -12.50.
        if (!Money::fromDecimalText(owed).value_or(Money()).isZero())
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                      "VALUES (%1, 6, 'Storage', %2)")
                           .arg(id)
                           .arg(owed));
        // Without a detail the vehicle belongs to no tow call; the list and the payee clears are
        // tested with such a vehicle as well.
        if (detail)
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, inventory_id, police_require_release) "
                                      "VALUES (%1, %2, %3)").arg(m_towCall).arg(id).arg(police ? 1 : 0));
        return id;
    }

    // Null as long as the vehicle stands on the yard, which is how the tests tell a refused move
    // from one that went through.
    QVariant offLot(qint64 id) { return value(QStringLiteral("SELECT offlot_date FROM quendrix.pl_inventory WHERE id = %1").arg(id)); }

    // An office of the demo pool's vendors: the first or the last by id.
    qint64 vendorOffice(bool last)
    {
        // Gives 0 when the vendors have no office, so callers check for an id above 0 before they
        // use it.
        return value(QStringLiteral("SELECT o.id FROM quendrix.pl_orgbox o JOIN quendrix.pl_company c ON c.id = o.company_id "
                                    "WHERE o.type = 1 AND c.domain_id = (SELECT vendor_domain_id FROM quendrix.pl_pool "
                                    "WHERE id = %1) ORDER BY o.id %2 LIMIT 1")
                         .arg(m_demo)
                         .arg(last ? QStringLiteral("DESC") : QString()))
            .toLongLong();
    }

    // Runs the editor on the vehicle and does work while it is up; the message texts shown.
    QStringList inEditor(qint64 id, bool admin, QMessageBox::StandardButton answer, const std::function<void(TfrmEditCarStored &)> &work)
    {
        auto dm = dataModule(admin);
        TfrmEditCarStored editor(dm.get());
        ModalWatcher watcher(answer);
        // Arranged before Execute, because Execute returns only after the editor is closed. A
        // check that fails inside work returns from work alone, so Cancel is still clicked and the
        // editor does not stay up.
        RunWhenShown(watcher, editor, [&] {
            work(editor);
            editor.btnCancel->click();
        });
        editor.Execute(id, false);
        return watcher.texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A database made from the demo template, because the tests need the DEMO pool, its
        // vendors and its tow calls.
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_demo = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_towCall = value(QStringLiteral("SELECT id FROM quendrix.pl_tow_call WHERE pool_id = %1 AND call_desc = 'Stored vehicles'")
                               .arg(m_demo))
                         .toInt();
        // Without the tow call, stored() could not attach its details, so the whole test stops
        // here.
        QVERIFY(m_towCall > 0);
    }

    void listsStoredVehiclesAndItsSubFiltersRun()
    {
        // Four vehicles, each on one side of a rule: 45 days is past the 30-day wait, 10 days is
        // not, the third is old enough but its lien has started, and the fourth has no tow-call
        // detail.
        const qint64 old = stored(QStringLiteral("0"), 45);
        const qint64 fresh = stored(QStringLiteral("0"), 10);
        const qint64 started = stored(QStringLiteral("12.50"), 60);
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET lien_start_date = sysdate() WHERE id = %1").arg(started));
        const qint64 untowed = stored(QStringLiteral("0"), 45, false, false);
        auto dm = dataModule(false);
        TfrmTowInventory list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("All"));
        QVERIFY(list.LocateCar(old));
        QVERIFY(!list.LocateCar(untowed));
        // Checks only that the query behind each filter opens on this schema; what the filters
        // pick is checked further down for two of them.
        for (const char *caption : {"Have $ Balance", "Off Lot", "On Lot", "Ready To Start Lien", "Lien Started", "Lien Cleared"}) {
            list.SelectSubFilter(QLatin1String(caption));
            QVERIFY2(list.adsMaster->Active(), caption);
        }
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'\n')));
        list.SelectSubFilter(QStringLiteral("Ready To Start Lien"));
        QVERIFY(list.LocateCar(old));
        QVERIFY(!list.LocateCar(fresh));
        // Picked up 60 days ago, so only the lien already started can keep it out.
        QVERIFY(!list.LocateCar(started));
        list.SelectSubFilter(QStringLiteral("Have $ Balance"));
        QVERIFY(list.LocateCar(started));
        // LocateCar has just put the list on this vehicle. What the vendor owes shows as a
        // negative balance: a charge of 12.50 gives -12.5.
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("final_result"))->Value().toDouble(), -12.5);
        // The age shows whole days.
        const QModelIndex age = list.gridMain->model()->index(list.adsMaster->RecNo() - 1, list.gridMain->ColumnOfField(QStringLiteral("AGE")));
        QCOMPARE(age.data().toString(), QString::number(list.adsMaster->FieldByName(QStringLiteral("AGE"))->Value().toInt()));
        // The "Tow/Storage" page shows the vehicle the list stands on.
        QCOMPARE(list.PageControl1->currentWidget(), list.tshTowStorage);
        QCOMPARE(list.findChild<QLabel *>(QStringLiteral("lblTowPROCEED_RESULT"))->text(), QStringLiteral("-12.50"));
        QCOMPARE(list.findChild<QLabel *>(QStringLiteral("lblTowMAKE"))->text(), QStringLiteral("DODGE"));
        // The status line carries the list's Payments and Charges; each show opens on the page.
        QStringList statusButtons;
        for (const char *name : {"btnTowChecks", "btnTowCharges"}) {
            // The buttons are looked for inside the page, not in the whole window, so each has to
            // sit on "Tow/Storage" itself. The name of its default action shows that it runs the
            // list's own command.
            auto *button = list.tshTowStorage->findChild<QToolButton *>(QLatin1String(name));
            QVERIFY2(button, name);
            statusButtons << button->defaultAction()->objectName();
        }
        QCOMPARE(statusButtons, (QStringList{QStringLiteral("actChecks"), QStringLiteral("actCharges")}));
        list.show();
        // Another page is chosen before hiding, so the last check can hold only if showing the
        // list again turns it back to "Tow/Storage".
        list.PageControl1->setCurrentIndex(0);
        list.hide();
        list.show();
        QCOMPARE(list.PageControl1->currentWidget(), list.tshTowStorage);
    }

    // The demo's stored vehicles carry their scans: the tow receipts find three of them, the
    // one with a balance has none.
    void demoScansFindStoredVehicles()
    {
        auto dm = dataModule(false);
        TfrmTowInventory list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        // Answers the question for the document type without a dialog and has to be set before
        // either filter is chosen, since both ask through it.
        list.PromptSubFilter = [](int, const QString &, const QString &, const QString &) {
            return std::optional<QString>(QStringLiteral("TowReceipt"));
        };
        // Reads the rows by number without moving the list. Only claims that begin with TC-51 are
        // kept, so vehicles made by other tests do not count, and sorting makes the result
        // independent of the list's order.
        const auto claims = [&list](const QString &caption) {
            list.SelectSubFilter(caption);
            QStringList found;
            const int column = list.adsMaster->FieldByName(QStringLiteral("claim_num"))->Index();
            for (int row = 0; row < list.adsMaster->RecordCount(); ++row) {
                const QString claim = list.adsMaster->CellValue(row, column).toString();
                if (claim.startsWith(QLatin1String("TC-51")))
                    found << claim;
            }
            found.sort();
            return found;
        };
        QCOMPARE(claims(QStringLiteral("Items have Scanned Document...")),
                 (QStringList{QStringLiteral("TC-5101"), QStringLiteral("TC-5103"), QStringLiteral("TC-5104")}));
        QVERIFY(claims(QStringLiteral("Items have NO Scanned Document...")).contains(QStringLiteral("TC-5102")));
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'\n')));
    }

    void repossessionMakesANewStockNumber()
    {
        const qint64 id = stored(QStringLiteral("0"));
        auto dm = dataModule(false);
        TfrmTowInventory list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("All"));
        QVERIFY(list.LocateCar(id));
        // Read before the repossession, which takes the number: with the pool at 1041 the new
        // vehicle must get 1042.
        const qint64 next = value(QStringLiteral("SELECT ctrl_num + 1 FROM quendrix.pl_pool WHERE id = %1").arg(m_demo)).toLongLong();
        list.Repossession();
        // Only the last message is compared, so a question answered with Yes on the way does not
        // disturb the check.
        QCOMPARE(watcher.texts.last(), QStringLiteral("New Stock #%1 is created").arg(next));
        QCOMPARE(value(QStringLiteral("SELECT repo_car FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = %2").arg(m_demo).arg(next))
                     .toInt(),
                 1);
    }

    // "Execute Repossession..." in the Action menu is enabled only while the list has rows.
    void repossessionWantsARow_data()
    {
        QTest::addColumn<bool>("rows");
        QTest::newRow("stored vehicles listed") << true;
        QTest::newRow("empty list") << false;
    }

    void repossessionWantsARow()
    {
        QFETCH(bool, rows);
        // Made for both rows. In the second row the list is empty because the session stands in
        // another pool, not because there are no vehicles.
        stored(QStringLiteral("0"));
        auto dm = dataModule(false);
        if (!rows) {
            // The update on conflict changes nothing of note, but it makes RETURNING give the id
            // even when the pool is already there; DO NOTHING would return no row.
            const int empty = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) SELECT 'NOTOW', "
                                                   "'No tows', vendor_domain_id FROM quendrix.pl_pool WHERE id = %1 "
                                                   "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name RETURNING id").arg(m_demo)).toInt();
            TSession session = dm->Session;
            session.PoolId = empty;
            dm->SetSession(session);
            // The server is told of the new pool as well. dataModule() registered the session for
            // the demo pool, and both sides have to name the same one.
            m_db->exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'clerk', %1, 'X', 1, false)").arg(empty));
        }
        TfrmTowInventory list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("All"));
        // Makes sure that the list really is as the row's name says before the menu is judged by
        // it.
        QCOMPARE(list.adsMaster->IsEmpty(), !rows);
        // The action's state is read while the menu is up, so that whatever is done on opening it
        // has taken place. popup() returns at once, where exec() would wait for a choice.
        list.MainMenu1->popup(QPoint(0, 0));
        const bool enabled = list.actRepossession->isEnabled();
        list.MainMenu1->hide();
        QCOMPARE(enabled, rows);
    }

    void movingOffTheYardWantsABalanceOrTheRight()
    {
        // Balanced: moved without a question.
        const qint64 balanced = stored(QStringLiteral("0.00"));
        // The watcher would answer No, so a question asked here would show in the returned texts
        // and would also keep the vehicle on the yard.
        QCOMPARE(inEditor(balanced, false, QMessageBox::No, [](TfrmEditCarStored &e) { e.actMoveOffLot->trigger(); }), QStringList());
        QVERIFY(!offLot(balanced).isNull());

        // A cent owed: an ordinary user is refused, and so is the server asked directly.
        const qint64 owed = stored(QStringLiteral("0.01"));
        // Yes does not help an ordinary user: there is one message, it is a refusal, and the date
        // stays empty.
        const QStringList refused = inEditor(owed, false, QMessageBox::Yes, [](TfrmEditCarStored &e) { e.actMoveOffLot->trigger(); });
        QCOMPARE(refused.size(), 1);
        QVERIFY(refused.first().startsWith(QLatin1String("YOU CANNOT MOVE THIS UNBALANCED VEHICLE")));
        QVERIFY(offLot(owed).isNull());
        // The two direct calls show that neither half is enough: an ordinary user passing 1 is
        // refused, and so is a privileged one passing 0. The server decides this for itself and
        // does not rely on the editor's question.
        QVERIFY(asSession(m_demo, false, QStringLiteral("SELECT pl_move_stored_off_lot(%1, 1)").arg(owed)).contains(QLatin1String("UNBALANCED")));
        QVERIFY(asSession(m_demo, true, QStringLiteral("SELECT pl_move_stored_off_lot(%1, 0)").arg(owed)).contains(QLatin1String("UNBALANCED")));
        QVERIFY(offLot(owed).isNull());

        // A privileged user is asked: No keeps it, Yes moves it.
        const QStringList declined = inEditor(owed, true, QMessageBox::No, [](TfrmEditCarStored &e) { e.actMoveOffLot->trigger(); });
        // No leads to a second message after the question, while Yes below ends with the question
        // alone.
        QCOMPARE(declined.size(), 2);
        QVERIFY(declined.first().contains(QLatin1String("is Unbalanced!")));
        QVERIFY(offLot(owed).isNull());
        QCOMPARE(inEditor(owed, true, QMessageBox::Yes, [](TfrmEditCarStored &e) { e.actMoveOffLot->trigger(); }).size(), 1);
        QVERIFY(!offLot(owed).isNull());
    }

    void policeReleaseComesFirst()
    {
        // Nothing is owed and the user is privileged, so the missing police release is the only
        // thing that can stop either action.
        const qint64 held = stored(QStringLiteral("0"), 1, true);
        PrintingRecorder previews;
        // Both actions are tried in one run, and each must be stopped with a message of its own,
        // hence two texts. The watcher answers Yes, so these are not questions a user could agree
        // to.
        const QStringList shown = inEditor(held, true, QMessageBox::Yes, [](TfrmEditCarStored &e) {
            e.actStorageInvoice->trigger();
            e.actMoveOffLot->trigger();
        });
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.at(0).contains(QLatin1String("Requires Police Release!")));
        QCOMPARE(previews.asked, QStringList());
        QVERIFY(offLot(held).isNull());
        // The date is all that changes on the vehicle. The same action now runs without a message
        // and its preview is recorded.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET police_release_date = sysdate() WHERE id = %1").arg(held));
        QCOMPARE(inEditor(held, true, QMessageBox::Yes, [](TfrmEditCarStored &e) { e.actStorageInvoice->trigger(); }), QStringList());
        QCOMPARE(previews.asked, QStringList{QStringLiteral("storage invoice %1").arg(held)});
    }

    // "Storage Invoice..." prices the vehicle's fees again before the preview: storage by the
    // days begun since the pickup after the free ones, a charge without a trigger, an estimated
    // one whose event is still to come; not a charge waiting for its event, a blocked one or a
    // performance charge. A second run replaces what the first wrote and keeps the hand-made
    // charge; a billed vehicle keeps its charges; another pool's session is refused.
    void storageInvoicePricesTheVendorFeesAgain()
    {
        const qint64 vendor = value(QStringLiteral("SELECT c.id FROM quendrix.pl_company c WHERE c.domain_id = (SELECT vendor_domain_id "
                                                   "FROM quendrix.pl_pool WHERE id = %1) ORDER BY c.id LIMIT 1").arg(m_demo)).toLongLong();
        const qint64 plan = value(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, active, plan_code) VALUES (%1, 1, 'RECALC') "
                                                 "RETURNING id").arg(vendor)).toLongLong();
        QVERIFY(vendor > 0 && plan > 0);
        struct Charge {
            const char *formula, *trigger, *name;
            int amount, estimated, blocked;
        };
        // Six charges, one for each rule. Storage is priced by its days, so its own amount is 0.
        // The Sale Fee waits for its event, the estimated one does not wait, the Admin Fee has no
        // trigger, and the last two must never appear: one is blocked, the other a performance
        // charge.
        for (const Charge &c : {Charge{"Storage", "Picked Up", "Storage", 0, 0, 0}, Charge{"FIXED", "Sold", "Sale Fee", 50, 0, 0},
                                Charge{"FIXED", "Sold", "Estimated Sale Fee", 30, 1, 0}, Charge{"FIXED", "", "Admin Fee", 15, 0, 0},
                                Charge{"FIXED", "Picked Up", "Blocked Fee", 9, 0, 1},
                                Charge{"FIXED", "Close Sale Line", "Performance", 20, 1, 0}}) {
            // nullif turns the Admin Fee's empty trigger into NULL, so the charge is stored as
            // having no trigger at all.
            const qint64 id = value(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, formula_type, event_trigger, chargename, "
                                                   "chargeamt, estimated_charge, blocked_flag, simple_date1name, simple_date2name, "
                                                   "simple_storage_step) VALUES (%1, '%2', nullif('%3', ''), '%4', %5, %6, %7, 'Picked "
                                                   "Up', 'Off Lot', 'day') RETURNING id")
                                        .arg(plan).arg(QLatin1String(c.formula), QLatin1String(c.trigger), QLatin1String(c.name))
                                        .arg(c.amount).arg(c.estimated).arg(c.blocked))
                                  .toLongLong();
            // Storage alone needs the calculation row: the first 2 days are free and each further
            // day costs 10.
            if (QLatin1String(c.formula) == QLatin1String("Storage"))
                m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge_calc (vfp_charge_id, free_days, additional_feeperday) "
                                          "VALUES (%1, '2', 10)").arg(id));
        }
        const qint64 id = stored(QStringLiteral("0"), 5);
        // stored() sets the pickup to a midnight, which would make the days begun depend on the
        // hour of the test. 5 days and 2 hours before now are always 6 days begun; less the 2 free
        // ones that leaves 4, and at 10 a day 40.00.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vfp_id = %1, pickup_date = sysdate() - interval '5 days 2 hours' "
                                  "WHERE id = %2").arg(plan).arg(id));
        // A charge that does not come from the plan. Each new pricing has to leave it in place.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                  "VALUES (%1, 6, 'Hand Made', 7)").arg(id));
        // Lists all charges of the vehicle by name, so a charge written twice by the second run
        // would show up, as would one that should not be there.
        const auto charges = [&] {
            return value(QStringLiteral("SELECT string_agg(charge_name || ' ' || amount, ', ' ORDER BY charge_name) FROM "
                                        "quendrix.pl_inventory_charges WHERE inventory_id = %1").arg(id)).toString();
        };
        const QString priced = QStringLiteral("Admin Fee 15.00, Estimated Sale Fee 30.00, Hand Made 7.00, Storage 40.00");
        PrintingRecorder previews;
        const auto invoice = [](TfrmEditCarStored &e) { e.actStorageInvoice->trigger(); };
        QCOMPARE(inEditor(id, false, QMessageBox::Yes, invoice), QStringList());
        QCOMPARE(charges(), priced);
        QCOMPARE(inEditor(id, false, QMessageBox::Yes, invoice), QStringList());
        QCOMPARE(charges(), priced);
        QCOMPARE(previews.asked, QStringList(2, QStringLiteral("storage invoice %1").arg(id)));

        // Billed: the invoice's charges stay as they were billed.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_vfp_charge SET chargeamt = 99 WHERE vfp_id = %1").arg(plan));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vendor_billed_date = sysdate() WHERE id = %1").arg(id));
        inEditor(id, false, QMessageBox::Yes, invoice);
        QCOMPARE(charges(), priced);
        QCOMPARE(previews.asked, QStringList(3, QStringLiteral("storage invoice %1").arg(id)));
        // The billing is taken back, so that the refusal below can only come from the pool and not
        // from the billed date.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vendor_billed_date = NULL WHERE id = %1").arg(id));

        // Another pool's session finds no such vehicle and writes nothing.
        const int other = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE id <> %1 ORDER BY id LIMIT 1").arg(m_demo)).toInt();
        QVERIFY(asSession(other, true, QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_vendor_fees(%1)").arg(id))
                    .contains(QLatin1String("not one of this pool")));
        QCOMPARE(charges(), priced);
    }

    void vinDecodeAsksAboutAPendingTwinAndKeepsAnUnknownYear()
    {
        const qint64 id = stored(QStringLiteral("0"));
        const qint64 twin = stored(QStringLiteral("0"));
        // Both vehicles get the same VIN, and both are pending, since stored() makes them so. That
        // is what the decode has to notice.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vin = '1FTEW1EP5JKA99999' WHERE id IN (%1, %2)").arg(id).arg(twin));
        const auto decode = [](TfrmEditCarStored &e) {
            // Gives a set answer in place of the real decoder, so the test does not depend on an
            // outside service. The year comes as "N/A", which must not overwrite the stored 2015.
            e.DecodeVin = [](const QString &) {
                ParamList decoded;
                decoded.add(QStringLiteral("code"), 0);
                decoded.add(QStringLiteral("Model Year"), QStringLiteral("N/A"));
                decoded.add(QStringLiteral("Make"), QStringLiteral("FORD"));
                decoded.add(QStringLiteral("Model"), QStringLiteral("F-150"));
                return decoded;
            };
            e.btnDecodeVin->click();
            // inEditor clicks Cancel next, which would drop the decoded values, so they are posted
            // here. After a No the vehicle may not be in editing at all, hence the question first.
            if (e.adsMaster->isEditing())
                e.adsMaster->Post();
        };
        const QStringList declined = inEditor(id, false, QMessageBox::No, decode);
        QCOMPARE(declined.size(), 1);
        QVERIFY(declined.first().startsWith(QLatin1String("Duplicate Found:")));
        QCOMPARE(value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(), QStringLiteral("DODGE"));
        // The same vehicle again, now with Yes: make and model are taken from the decoder, while
        // the year stays as stored.
        inEditor(id, false, QMessageBox::Yes, decode);
        QCOMPARE(value(QStringLiteral("SELECT make || ' ' || model || ' ' || year FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("FORD F-150 2015"));
    }

    void editorKeepsTheDecodedAndMileageFields()
    {
        // What a VIN decode fills in, the mileage flags and the return request are the user's
        // to correct on the editor and are stored by Ok.
        const qint64 id = stored(QStringLiteral("0"));
        auto dm = dataModule(false);
        TfrmEditCarStored editor(dm.get());
        ModalWatcher watcher;
        RunWhenShown(watcher, editor, [&] {
            for (const auto &[name, text] : {std::pair{"edtTransmission", "AUTOMATIC"}, std::pair{"edtTrimLevel", "SLT"},
                                             std::pair{"edtClass", "TRUCK"}}) {
                auto *edit = editor.findChild<QLineEdit *>(QLatin1String(name));
                QVERIFY2(edit, name);
                edit->setText(QLatin1String(text));
                // setText does not send editingFinished, the signal a line edit gives when the
                // user leaves it, so it is sent by hand.
                Q_EMIT edit->editingFinished();
            }
            auto *exceeds = editor.findChild<QCheckBox *>(QStringLiteral("chkMileageExceeds"));
            QVERIFY(exceeds);
            exceeds->click();
            auto *request = editor.findChild<QDateEdit *>(QStringLiteral("dtpReturnRequest"));
            QVERIFY(request);
            request->setDate(QDate(2026, 11, 30));
            editor.btnOk->click();
        });
        // Closed with Ok, Execute returns 1.
        QCOMPARE(editor.Execute(id, false), 1);
        // concat_ws leaves out NULLs, so a field that was not stored would shorten the text and
        // fail the comparison.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', transmission, trim_level, class, mileage_exceeds, "
                                      "to_char(return_request_date, 'YYYY-MM-DD')) FROM quendrix.pl_inventory WHERE id = %1")
                           .arg(id))
                     .toString(),
                 QStringLiteral("AUTOMATIC/SLT/TRUCK/1/2026-11-30"));
    }

    // Leaving Invoice #, ticking a police box or clearing the payee stores the tow-call detail
    // alone: a change typed into the vehicle before waits, and Cancel still drops it.
    void detailPostsAloneWhereItIsLeft_data()
    {
        QTest::addColumn<QString>("how");
        // The three stored values, invoice number, payee and police flag, with colons between
        // them. Each row changes one of them, and the other two must stay as set up.
        QTest::addColumn<QString>("detail");
        QTest::newRow("Invoice # left") << "invoice" << "INV-77:Kept Payee:0";
        QTest::newRow("police box ticked") << "police" << ":Kept Payee:1";
        QTest::newRow("payee cleared") << "clear" << "::0";
    }

    void detailPostsAloneWhereItIsLeft()
    {
        QFETCH(QString, how);
        QFETCH(QString, detail);
        const qint64 id = stored(QStringLiteral("0"));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_details SET payee_name = 'Kept Payee' WHERE inventory_id = %1").arg(id));
        auto dm = dataModule(false);
        TfrmEditCarStored editor(dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        ScriptedInteraction user;
        user.answer(QStringLiteral("Are you sure you want to Clear All Payee Info For This Car/Item?"), true);
        RunWhenShown(watcher, editor, [&] {
            // The window has to be active, because the fields act when the keyboard focus leaves
            // them, and focus moves only in an active window.
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            // The vehicle is changed first and left unsaved: JEEP replaces DODGE in the field, and
            // Tab hands it to the dataset without posting it.
            auto *make = editor.findChild<QLineEdit *>(QStringLiteral("edtMake"));
            make->setFocus();
            make->selectAll();
            QTest::keyClicks(make, QStringLiteral("JEEP"));
            QTest::keyClick(make, Qt::Key_Tab);
            if (how == QLatin1String("invoice")) {
                auto *invoice = editor.findChild<QLineEdit *>(QStringLiteral("edtInvoiceNum"));
                invoice->setFocus();
                QTest::keyClicks(invoice, QStringLiteral("INV-77"));
                QTest::keyClick(invoice, Qt::Key_Tab);
            } else if (how == QLatin1String("police")) {
                clickAtPlace(editor.findChild<TDBCheckBox *>(QStringLiteral("chkPoliceRequireRelease")));
            } else {
                clickAtPlace(editor.findChild<QPushButton *>(QStringLiteral("btnClearPayee")));
            }
            // Still editing means that storing the detail did not store the vehicle along with it.
            QVERIFY(editor.adsMaster->isEditing());
            editor.btnCancel->click();
        });
        editor.Execute(id, false);
        // Cancel has dropped JEEP, although the detail's change from the same sitting was stored.
        QCOMPARE(value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(), QStringLiteral("DODGE"));
        // An empty value has to be turned into an empty text here, because concat_ws would skip a
        // NULL together with its colon and "::0" could not come out.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(':', coalesce(invoice_num, ''), coalesce(payee_name, ''), "
                                      "coalesce(police_require_release, 0)) FROM quendrix.pl_tow_call_details WHERE inventory_id = %1")
                           .arg(id)).toString(),
                 detail);
    }

    // "Car Type" takes a type typed that is not among its suggestions, and shows one stored; the
    // payee's state is typed in capitals; "Apply Changes" in the bottom bar stores the vehicle
    // and keeps the editor open.
    void typedTypeStateAndApplyChanges()
    {
        const qint64 id = stored(QStringLiteral("0"));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET type = 'Limousine' WHERE id = %1").arg(id));
        auto dm = dataModule(false);
        TfrmEditCarStored editor(dm.get());
        ModalWatcher watcher;
        // Collected while the editor is up and compared after it is closed, so a failed comparison
        // does not leave the editor open.
        QString shownType, typedState;
        bool openAfterApply = false, applyInBottomBar = false;
        RunWhenShown(watcher, editor, [&] {
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            auto *type = editor.findChild<QComboBox *>(QStringLiteral("cmbType"));
            shownType = type->currentText();
            type->setFocus();
            // The stored type is marked first, so that the typed one replaces it and is not added
            // to it.
            type->lineEdit()->selectAll();
            QTest::keyClicks(type, QStringLiteral("Wrecker"));
            QTest::keyClick(type, Qt::Key_Tab);
            auto *state = editor.findChild<QLineEdit *>(QStringLiteral("edtPayeeState"));
            state->setFocus();
            // Sent key by key and read back before Tab, so the capitals have to appear during
            // typing and not only once the field is left.
            QTest::keyClicks(state, QStringLiteral("fl"));
            typedState = state->text();
            QTest::keyClick(state, Qt::Key_Tab);
            applyInBottomBar = editor.btnApplyChanges->parentWidget() == editor.pnlBottom;
            // Cancel follows this click, so the type and the state found in the database
            // afterwards can only have been stored by Apply.
            clickAtPlace(editor.btnApplyChanges);
            openAfterApply = editor.isVisible();
            editor.btnCancel->click();
        });
        editor.Execute(id, false);
        QCOMPARE(shownType, QStringLiteral("Limousine"));
        QCOMPARE(typedState, QStringLiteral("FL"));
        QVERIFY(applyInBottomBar);
        QVERIFY(openAfterApply);
        QCOMPARE(value(QStringLiteral("SELECT type FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(), QStringLiteral("Wrecker"));
        QCOMPARE(value(QStringLiteral("SELECT payee_state FROM quendrix.pl_tow_call_details WHERE inventory_id = %1").arg(id)).toString(),
                 QStringLiteral("FL"));
    }

    // The payee office is chosen in its lookup dialog and brings its address; the detail's id
    // shows, and the police flag is ticked from the vehicle group as from the police group.
    void payeeLookupDetailIdAndPoliceFlag()
    {
        const qint64 id = stored(QStringLiteral("0"));
        const qint64 office = vendorOffice(true);
        QVERIFY(office > 0);
        auto dm = dataModule(false);
        TfrmEditCarStored editor(dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        QString title, detailId;
        // Two functions are handed over: the first works in the editor, the second on the dialog
        // that the click on btnPayeeLookup opens.
        RunWhenShown(
            watcher, editor,
            [&] {
                detailId = editor.findChild<TDBText *>(QStringLiteral("txtDetailId"))->text();
                editor.findChild<QToolButton *>(QStringLiteral("btnPayeeLookup"))->click();
                // One click on the box in the vehicle group must also tick the one in the police
                // group, because both show the same flag of the detail.
                editor.findChild<TDBCheckBox *>(QStringLiteral("chkVehicleRequireRelease"))->click();
                QVERIFY(editor.findChild<TDBCheckBox *>(QStringLiteral("chkPoliceRequireRelease"))->isChecked());
                editor.btnCancel->click();
            },
            [&](QWidget *dialog) {
                auto *lookup = qobject_cast<TDBLookupDialog *>(dialog);
                QVERIFY(lookup);
                title = lookup->windowTitle();
                // The office is chosen by moving the payee dataset to it, and accepting the dialog
                // takes over the row it stands on. The last office by id is used.
                QVERIFY(editor.adsPayees->Locate(QStringLiteral("id"), office));
                lookup->accept();
            });
        editor.Execute(id, false);
        QCOMPARE(title, QStringLiteral("Payee (Vendor Office) Lookup"));
        QCOMPARE(detailId, value(QStringLiteral("SELECT id FROM quendrix.pl_tow_call_details WHERE inventory_id = %1").arg(id)).toString());
        // The detail is compared with the office's own row: the id and the name must match, and
        // the 1 stands for the ticked police flag. It is stored although the editor was left
        // through Cancel.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(':', invoice_orgbox_id, payee_name, police_require_release) FROM "
                                      "quendrix.pl_tow_call_details WHERE inventory_id = %1").arg(id)).toString(),
                 value(QStringLiteral("SELECT concat_ws(':', id, name, 1) FROM quendrix.pl_orgbox WHERE id = %1").arg(office)).toString());
    }

    // The Tow Call group holds the tow call and both payee clears; the Actions group the
    // balance and the vehicle's own windows, in that order. Each button is reached by a click at
    // its place: the clear of all payee data empties the stored payee.
    void groupsHoldTheirButtons()
    {
        const qint64 id = stored(QStringLiteral("12.5"));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call_details SET payee_name = 'Kept Payee' WHERE inventory_id = %1").arg(id));
        const auto captions = [](QGroupBox *group) {
            QStringList texts;
            QList<QPushButton *> buttons = group->findChildren<QPushButton *>();
            // findChildren gives the buttons in the order of the object tree, so they are sorted
            // by what the user sees: from top to bottom, and within a row from left to right.
            // Positions are mapped to the group, since a button may lie in a widget of its own
            // inside it.
            std::sort(buttons.begin(), buttons.end(), [group](QPushButton *a, QPushButton *b) {
                const QPoint pa = a->mapTo(group, QPoint()), pb = b->mapTo(group, QPoint());
                return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
            });
            for (QPushButton *b : buttons)
                texts << b->text();
            return texts.join(u'|');
        };
        QString towCall, actions, balance, balanceGroup;
        bool besideVin = false;
        const QStringList shown = inEditor(id, false, QMessageBox::Yes, [&](TfrmEditCarStored &e) {
            auto *tow = e.findChild<QGroupBox *>(QStringLiteral("grpTowCall"));
            auto *act = e.findChild<QGroupBox *>(QStringLiteral("grpActions"));
            QVERIFY(tow && act);
            towCall = captions(tow);
            actions = captions(act);
            // The group may lie outside the visible part of the scroll area, so it is brought into
            // view before the window is saved as pictures.
            if (auto *area = e.findChild<QScrollArea *>())
                area->ensureWidgetVisible(act);
            SaveWindowShotsAtScreenSizes(e, "editcarstored");
            QLabel *shownBalance = e.findChild<TDBText *>(QStringLiteral("txtBalance"));
            balance = shownBalance->text();
            balanceGroup = shownBalance->parentWidget()->objectName();
            // Having the same parent widget is the measure for standing together: the decode
            // button with the VIN field, and the lookup button with the payee box.
            besideVin = e.btnDecodeVin->parentWidget() == e.findChild<QWidget *>(QStringLiteral("edtVIN"))->parentWidget()
                        && e.findChild<QWidget *>(QStringLiteral("btnPayeeLookup"))->parentWidget() == e.cmbPayee->parentWidget();
            const QList<QPushButton *> clears = tow->findChildren<QPushButton *>(QStringLiteral("btnClearPayee"));
            QCOMPARE(clears.size(), 1);
            // Done last, after the texts were read, because it changes the payee. The click goes
            // to the button's place on the screen, so a button covered by another widget would not
            // react.
            clickAtPlace(clears.first());
        });
        QCOMPARE(towCall, QStringLiteral("Tow Call...|Clear...|Clear..."));
        QCOMPARE(actions, QStringLiteral("Charges...|Storage Invoice...|Payments...|Move Off Lot...|Open Inventory..."));
        QCOMPARE(balance, QStringLiteral("-12.50"));
        QCOMPARE(balanceGroup, QStringLiteral("grpActions"));
        QVERIFY(besideVin);
        QVERIFY(shown.contains(QStringLiteral("Are you sure you want to Clear All Payee Info For This Car/Item?")));
        QVERIFY(value(QStringLiteral("SELECT payee_name FROM quendrix.pl_tow_call_details WHERE inventory_id = %1").arg(id)).isNull());
    }

    void payeeClearsAndChoice()
    {
        const qint64 id = stored(QStringLiteral("0"));
        const qint64 office = vendorOffice(false);
        QVERIFY(office > 0);
        // Does by hand what the lookup leaves behind: the office's id goes into the detail, then
        // PayeeChosen brings the name. The name must be in the database although inEditor clicks
        // Cancel.
        inEditor(id, false, QMessageBox::Yes, [&](TfrmEditCarStored &e) {
            e.adsDetail->Edit();
            e.adsDetail->FieldByName(QStringLiteral("invoice_orgbox_id"))->SetValue(office);
            e.PayeeChosen();
        });
        const QString name = value(QStringLiteral("SELECT name FROM quendrix.pl_orgbox WHERE id = %1").arg(office)).toString();
        QCOMPARE(value(QStringLiteral("SELECT payee_name FROM quendrix.pl_tow_call_details WHERE inventory_id = %1").arg(id)).toString(), name);
        // The first clear takes away only the link to the office and the name stays. The second,
        // below, empties the name too.
        inEditor(id, false, QMessageBox::Yes, [](TfrmEditCarStored &e) { e.actClearPayeeId->trigger(); });
        // One query checks both halves: it counts 1 only if the link is empty and the name is
        // still the office's.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_details WHERE inventory_id = %1 AND invoice_orgbox_id IS "
                                      "NULL AND payee_name = '%2'").arg(id).arg(name)).toInt(), 1);
        inEditor(id, false, QMessageBox::Yes, [](TfrmEditCarStored &e) { e.actClearPayee->trigger(); });
        QVERIFY(value(QStringLiteral("SELECT payee_name FROM quendrix.pl_tow_call_details WHERE inventory_id = %1").arg(id)).isNull());
        // Without a detail the clears write nothing and make no row.
        const qint64 bare = stored(QStringLiteral("0"), 1, false, false);
        inEditor(bare, false, QMessageBox::Yes, [](TfrmEditCarStored &e) {
            // With no tow-call detail there is nothing to invoice, and the action is disabled from
            // the start.
            QVERIFY(!e.actStorageInvoice->isEnabled());
            e.actClearPayee->trigger();
        });
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_details WHERE inventory_id = %1").arg(bare)).toInt(), 0);
    }
};

} // namespace tst_towinventory_db

// QTEST_MAIN makes the application object with widget support, which the editor, the list and
// their dialogs need.
QTEST_MAIN(tst_towinventory_db::TestTowInventoryDb)
#include "tst_towinventory_db.moc"
