// The tow-call editor against the real schema: a new call cancelled leaves no call, truck,
// item, charge or payment behind; a truck chosen takes its preferred driver and the caller's
// plan of its type; charges picked from a plan line or a global fee are priced and stored with
// the measured time written back; "Recalculate All" leaves a typed global fee alone; the last
// truck and item cannot be deleted; a payment on a moved item shows the last failing check;
// In-Tow records the truck then in view and clearing it forgets the truck; the call's papers
// are previewed from the editor's menus and buttons once the pending edits are stored; charges
// count the tariff's whole units; an item without notes is described with the blanks of its
// missing parts, as its invoice describes it.
#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/datamodule/astaclientdataset.h"
#include "gridcells.h"
#include "intake/edittowcall.h"
#include "intake/towcalls.h"
#include "intakerecorder.h"
#include "modalwatcher.h"
#include "partiesrecorder.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "userclicks.h"
#include "windowshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QComboBox>
#include <QTableView>
#include <QMap>
#include <QTest>

#include <memory>
#include <utility>

namespace tst_edittowcall_db {

namespace {

// The tow-call editor's previews as their papers would read them: the call, the item and the
// item's make as stored when the preview is asked for.
// The intake's seams and the print engine stand in together; each tow paper is written into the
// intake recorder's `asked` as "tow|club|details <call> <item> <make>".
class StoredItemPrints final : public IntakeRecorder
{
public:
    // The constructor hooks into the print recorder, so papers asked of the print engine land in
    // the same `asked` list as the intake's own requests. `make` is called while a paper is being
    // requested, not afterwards, so what it returns reflects the database at that moment.
    explicit StoredItemPrints(std::function<QString(int itemId)> make)
        : m_make(std::move(make))
    {
        // The hook captures `this`, so the object has to stay where it was built for as long as
        // the recorder may call it.
        m_printing.whileAsked = [this](const QString &request) {
            // Each prefix ends in a blank, so what follows it is nothing but the ids. No prefix is
            // the beginning of another, so a request matches at most one of them and the loop
            // needs no break.
            static const QList<std::pair<QString, QString>> kPapers{{QStringLiteral("tow invoice "), QStringLiteral("tow")},
                                                                   {QStringLiteral("auto club invoice "), QStringLiteral("club")},
                                                                   {QStringLiteral("tow call details "), QStringLiteral("details")}};
            for (const auto &[prefix, what] : kPapers)
                if (request.startsWith(prefix)) {
                    // "tow invoice 12 34" leaves "12" and "34". A request naming the call alone
                    // leaves one part; `value(1)` is then an empty string and `toInt()` makes it
                    // item 0, which stands for the whole call in the notes.
                    const QStringList ids = request.mid(prefix.size()).split(u' ');
                    paper(what, ids.value(0).toInt(), ids.value(1).toInt());
                }
        };
    }

private:
    void paper(const QString &what, int callId, int itemId)
    {
        // Item 0 is no row, so no make is looked up for it.
        const QString make = itemId > 0 ? m_make(itemId) : QString();
        // Trimming drops the blank left by an empty make: call 12 without an item is noted as "tow
        // 12 0", with nothing after the 0 to upset the comparison.
        note(QStringLiteral("%1 %2 %3 %4").arg(what).arg(callId).arg(itemId).arg(make).trimmed());
    }

    // Declared before the recorder and so destroyed after it: the recorder's hook calls this
    // function and must not outlive it.
    std::function<QString(int itemId)> m_make;
    PrintingRecorder m_printing;
};

} // namespace

// Drives the real editor on a database seeded once in initTestCase and shared by the tests. Qt
// Test runs the slots in the order they are declared, and that order matters here: the first two
// tests count whole tables of charges or payments and expect none, so they must stay ahead of the
// tests that leave such rows behind. Later tests add calls of their own and filter by call or
// item. A test gathers its observations inside the editor's loop and mostly compares them once the
// editor has closed.
class TestEditTowCallDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Built on the connection of `m_db`, hence declared after it, so that it is destroyed first.
    std::unique_ptr<OfflineDataModule<SqlConnection>> m_dm;
    // Ids of the rows seeded in initTestCase: the pool, the calling company, its flatbed plan,
    // that plan's time and flat-rate lines, and the fee that belongs to no truck.
    qint64 m_pool = 0, m_caller = 0, m_plan = 0, m_timeLine = 0, m_flatLine = 0, m_globalFee = 0;

    // Also used for inserts: "INSERT ... RETURNING id" hands back the new row's id like the result
    // of a query.
    QVariant value(const QString &sql) { return m_db->value(sql); }
    // Reads one whole number, be it a count or an id. A null or empty result becomes 0, which is
    // why tests check that an id is above 0 before they rely on finding no rows for it.
    qint64 count(const QString &sql) { return value(sql).toLongLong(); }

    // Reads from the row the dataset stands on at the time of the call, so the value has to be
    // taken before another row is added or chosen.
    static QVariant field(TAstaClientDataSet *data, const char *name)
    {
        return data->FieldByName(QLatin1String(name))->Value();
    }

    // Runs the editor on the call (or a new one) with the work done inside its own loop.
    int run(TfrmEditTowCall &editor, ModalWatcher &watcher, const QVariant &call, const std::function<void()> &work)
    {
        // Has to be set up before Execute, which does not return until the editor is closed.
        // `work` is copied into the callback, while the editor is held by reference and must live
        // until Execute is done.
        RunWhenShown(watcher, editor, [&editor, work] {
            try {
                // An exception must not travel through Qt's event loop. It becomes a warning here,
                // the rest of the work is skipped, and the comparisons after the run show what is
                // missing.
                work();
            } catch (const ZException &e) {
                qWarning("%s", qPrintable(e.message()));
            }
            // Closes the editor when the work has not done so: because it means to cancel, because
            // it threw, or because a QVERIFY inside it failed, which returns from the lambda and
            // not from the test. Without this click Execute would go on waiting.
            if (editor.isVisible())
                editor.btnCancel->click();
        });
        // An invalid QVariant asks for a new call, so the second argument is true exactly when
        // there is no call id.
        return editor.Execute(call, !call.isValid());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // One vendor domain ties the rows together: the pool points to it, the caller belongs to
        // it, the fee plan is entered under it and the session names it.
        const qint64 domain = count(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Tow callers') RETURNING id"));
        m_pool = count(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) VALUES ('TWC', 'Tow desk', %1) "
                                      "RETURNING id").arg(domain));
        m_caller = count(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor) VALUES (%1, 'Motor Club', 1) "
                                        "RETURNING id").arg(domain));
        // `skey` repeats the pool code that the session gets below. 'Flatbed 2' carries the type
        // 'Flatbed' and the driver 'Ray', which the tests expect to be filled in when that truck
        // is chosen; 'Wheel Lift 1' has a type but no driver.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue1, svalue2) VALUES "
                                          "(46, 'TWC', 'Flatbed 2', 'Flatbed', 'Ray'), (46, 'TWC', 'Wheel Lift 1', 'Wheel Lift', NULL), "
                                          "(13, 'TWC', 'Ray', NULL, NULL), (47, 'TWC', 'Accident', NULL, NULL)")));
        // An expired flatbed plan is passed over for the valid one.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, tow_truck_type, "
                                          "enddate, active) VALUES (%1, 'OLD', 'Old Flatbed', 'Flatbed', sysdate() - 30, 1)")
                               .arg(m_caller)));
        // The plan a 'Flatbed' truck of this caller is expected to get: same vendor, same truck
        // type, and no end date.
        m_plan = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, tow_truck_type, active) "
                                      "VALUES (%1, 'FB', 'Flatbed', 'Flatbed', 1) RETURNING id").arg(m_caller));
        // Measures from the truck's dispatch to the item's clearing, in steps of one hour with at
        // least one, at 75 an hour. 96 minutes therefore count as two hours and cost 150.
        m_timeLine = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp_detail (tow_call_tfp_id, charge_name, charge_type, "
                                          "fixed_amount, from_name, to_name, step_unit, step_size, step_min, rate, rate_unit, koeff) "
                                          "VALUES (%1, 'Labor', 'Time', 0, 'Dispatch Date', 'Cleared Date', 'Hours', 1, 1, 75, "
                                          "'Hours', 1) RETURNING id").arg(m_plan));
        // A flat line needs no measuring columns: its price is the fixed amount of 85 times the
        // factor 1.
        m_flatLine = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp_detail (tow_call_tfp_id, charge_name, charge_type, "
                                          "fixed_amount, koeff) VALUES (%1, 'Hook Up', 'Flat Rate', 85, 1) RETURNING id").arg(m_plan));
        const qint64 fees = count(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code, plan_name) VALUES (%1, "
                                                 "'tow', 'Tow fees') RETURNING id").arg(domain));
        // A fee of the domain, tied to no truck. The tests hand it to the charge picker as its
        // negated id, which keeps it apart from the positive keys of plan lines.
        m_globalFee = count(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename, chargeamt) VALUES (%1, "
                                           "'Fuel Surcharge', 12.50) RETURNING id").arg(fees));
        m_dm = std::make_unique<OfflineDataModule<SqlConnection>>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // The session is changed in a local variable and handed back whole with SetSession, so the
        // module sees pool, code and domain change together.
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("TWC");
        session.VendorDomainId = int(domain);
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        // The module goes before the database whose connection it works on.
        m_dm.reset();
        m_db.reset();
    }

    // Builds a complete new call with truck, item, charge and payment, proves that its rows had
    // reached the database, and then leaves the editor by Cancel. The work never presses OK, so
    // the closing click comes from `run`.
    void cancelledNewCallLeavesNothing()
    {
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        qint64 call = 0;
        QString driver;
        QVariant plan;
        bool stored = false;
        // The expected result 2 is that of the Cancel button; the tests that press OK expect 1.
        QCOMPARE(run(editor, watcher, QVariant(), [&] {
                     // The new call already has its id when the editor appears, which lets the
                     // queries below look for its rows while it is still being edited.
                     call = field(editor.adsMaster, "id").toLongLong();
                     editor.adsMaster->Edit();
                     editor.adsMaster->FieldByName(QStringLiteral("vendor_id"))->SetValue(m_caller);
                     // The caller is posted before the truck is added because a truck's plan is
                     // looked for among the plans of the call's caller.
                     editor.adsMaster->Post();
                     editor.AddTruck();
                     // The choice goes through the grid's own cell editor, since it is this
                     // choice, not a value put into the dataset, that has to bring the driver and
                     // the plan.
                     QVERIFY(chooseInGridCell(editor.gridTowCallTrucks, QStringLiteral("dispatch_truck"), QStringLiteral("Flatbed 2")));
                     driver = field(editor.adsTowCallTrucks, "dispatch_driver").toString();
                     plan = field(editor.adsTowCallTrucks, "vtp_id");
                     editor.AddItem();
                     // The item is posted before the charge is added: the charge refers to its
                     // item, and the count below joins the two tables.
                     editor.adsTowCallCars->Post();
                     editor.AddCharge();
                     editor.PickChargeDescription(10000000000LL * field(editor.adsTowCallTrucks, "id").toLongLong() + m_flatLine);
                     editor.AddPayment();
                     // The new payment is typed from its date on.
                     editor.activateWindow();
                     // `focusWidget()` gives nothing while the application has no active window,
                     // so the test waits for activation before it asks where the cursor is.
                     QVERIFY(QTest::qWaitForWindowActive(&editor));
                     QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                              QStringLiteral("dtpPaymentDate"));
                     // A document number and an amount are both needed for PostPayment to accept
                     // the row; other tests here show the messages for each of them missing.
                     editor.adsPayments->FieldByName(QStringLiteral("num"))->SetValue(QStringLiteral("881"));
                     editor.adsPayments->FieldByName(QStringLiteral("amount"))->SetValue(40);
                     QVERIFY(editor.PostPayment());
                     // Looks for the charge while the editor is still open. Without this proof the
                     // zero counts after Cancel would also hold if nothing had ever been stored.
                     // 85 is the flat line's price.
                     stored = count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_charges G JOIN "
                                                   "quendrix.pl_tow_call_details I ON I.id = G.tow_call_detail_id "
                                                   "WHERE I.tow_call_id = %1 AND G.amount = 85").arg(call)) == 1;
                 }),
                 2);
        // Guards the counts below: with an id of 0 they would find no rows whatever Cancel did.
        QVERIFY(call > 0);
        QCOMPARE(driver, QStringLiteral("Ray"));
        QCOMPARE(plan.toLongLong(), m_plan);
        QVERIFY(stored);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call WHERE id = %1").arg(call)), qint64(0));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_trucks WHERE tow_call_id = %1").arg(call)), qint64(0));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call)), qint64(0));
        // Counts the whole table and not the call's rows: charges are reached through their item,
        // so once the items are gone, an orphaned charge could no longer be found by the call.
        // This works because no earlier test leaves a charge behind. The payments below are
        // counted the same way.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_charges")), qint64(0));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_payments")), qint64(0));
    }

    // Runs the editor on a call with exactly one truck and one item, the state in which neither
    // may be deleted. It then adds a time charge and a global fee, recalculates, sets and clears
    // the In-Tow mark, and finally tries to pay on an item that has moved into the inventory.
    void chargesMarksAndGuardsOfAnExistingCall()
    {
        const qint64 call = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type) VALUES (%1, %2, "
                                                 "'Accident') RETURNING id").arg(m_pool).arg(m_caller));
        // Dispatched at 08:00:00 and, by the item below, cleared at 09:35:20, so the time line has
        // 95 minutes and 20 seconds to measure. The odd seconds make the rounding visible.
        const qint64 truck = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, vtp_id, "
                                                  "dispatch_date) VALUES (%1, 'Flatbed 2', %2, timestamp '2026-03-02 08:00:00') "
                                                  "RETURNING id").arg(call).arg(m_plan));
        const qint64 item = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, make, cleared_date) VALUES "
                                                 "(%1, 'FORD', timestamp '2026-03-02 09:35:20') RETURNING id").arg(call));
        // The vehicle the second item will point to. It stays in the pool, and callWithRows picks
        // it up again for the later tests.
        const qint64 moved = count(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, vin) VALUES (%1, 4242, "
                                                  "'MOVED') RETURNING id").arg(m_pool));
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        QString lastTruck, lastItem, movedPayment;
        QVariant towingAfterSet, towingAfterClear, globalTruck, itemLabel;
        // The footer shows "#,##0.00" whatever the workstation's notation.
        QString chargesFooter;
        const QLocale workstation;
        // German notation would write the total as "170,00", so a footer that followed the default
        // locale would fail the comparison.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const int result = run(editor, watcher, call, [&] {
            // Read before anything is added, while the call's single item is the current row.
            itemLabel = field(editor.adsTowCallCars, "item_description");
            QVERIFY(!editor.DeleteTruck());
            // `value` with an index of -1 gives an empty string, so a message that never came
            // shows up as a failed comparison and not as an access outside the list.
            lastTruck = watcher.texts.value(watcher.texts.size() - 1);
            QVERIFY(!editor.DeleteItem());
            lastItem = watcher.texts.value(watcher.texts.size() - 1);

            editor.AddCharge();
            // With 95 minutes and 20 seconds between the marks this charge comes to 150.
            editor.PickChargeDescription(10000000000LL * truck + m_timeLine);
            editor.AddCharge();
            // The negated id names the fee and says nothing of a truck. The row still gets a truck
            // id, read in the next step and compared below with the call's one truck.
            editor.PickChargeDescription(-m_globalFee);
            globalTruck = field(editor.adsCharges, "tow_call_truck_id");
            // A typed amount of a global fee stands through "Recalculate All".
            editor.adsCharges->Edit();
            // 20 differs from the fee's own 12.50, so a recalculation that priced the fee again
            // would be noticed.
            editor.adsCharges->FieldByName(QStringLiteral("amount"))->SetValue(20);
            QVERIFY(editor.PostCharge());
            editor.actRecalculateAll->trigger();
            // Read after the recalculation: 150 for the labor and the typed 20 give 170.00. Had
            // the fee been priced again, the footer would show 162.50.
            chargesFooter = editor.findChild<QLabel *>(QStringLiteral("lblChargesTotal"))->text();

            // The same action works both ways: the first trigger stores the truck in view as the
            // one that towed the item, the second takes the mark and the truck away again.
            editor.actMarkInTow->trigger();
            towingAfterSet = field(editor.adsTowCallCars, "pickup_tow_call_truck_id");
            editor.actMarkInTow->trigger();
            towingAfterClear = field(editor.adsTowCallCars, "pickup_tow_call_truck_id");

            // A second item, already moved into the inventory, takes no payment; the message
            // is that of the last failing check.
            editor.AddItem();
            editor.adsTowCallCars->FieldByName(QStringLiteral("inventory_id"))->SetValue(moved);
            editor.adsTowCallCars->Post();
            editor.AddPayment();
            // The document number is left empty on purpose. Two checks now fail, the moved item
            // and the missing number, and the message expected below is the one about the number.
            editor.adsPayments->FieldByName(QStringLiteral("amount"))->SetValue(10);
            QVERIFY(!editor.PostPayment());
            movedPayment = watcher.texts.value(watcher.texts.size() - 1);
            // Drops the refused payment, so that no row is left in edit when OK is pressed.
            editor.adsPayments->Cancel();
            editor.btnOk->click();
        });
        // Restored before the first comparison: a failing QCOMPARE returns from the test at once
        // and would leave the German locale to all later tests. A failed check inside the work
        // only ends the work, so this line is still reached.
        QLocale::setDefault(workstation);
        QCOMPARE(result, 1);
        QCOMPARE(chargesFooter, QStringLiteral("170.00"));
        // The item has a make alone: the blanks of the missing year, model and colour stay.
        QCOMPARE(itemLabel.toString(), QStringLiteral(" FORD  "));
        QCOMPARE(lastTruck, QStringLiteral("You Cannot Delete The Last Truck!"));
        QCOMPARE(lastItem, QStringLiteral("You Cannot Delete The Last Vehicle/Item!"));
        QCOMPARE(movedPayment, QStringLiteral("Document Number cannot be empty."));
        QCOMPARE(towingAfterSet.toLongLong(), truck);
        QVERIFY(towingAfterClear.isNull());
        QCOMPARE(globalTruck.toLongLong(), truck);
        // 95 min 20 s in started minutes is 96, raised to two hours at 75 an hour; 1 h 36 min
        // are written back.
        QCOMPARE(value(QStringLiteral("SELECT amount || ' ' || delta_hours || ':' || delta_mins FROM quendrix.pl_tow_call_charges "
                                      "WHERE tow_call_detail_id = %1 AND charge_name = 'Labor'").arg(item)).toString(),
                 QStringLiteral("150.00 1:36"));
        // The stored charge keeps the negated fee id, the same value it was picked by. An amount
        // of 20.00 shows that the typed price outlived both the recalculation and the final save.
        QCOMPARE(value(QStringLiteral("SELECT amount || ' ' || charge_type FROM quendrix.pl_tow_call_charges WHERE "
                                      "tow_call_detail_id = %1 AND charge_id = %2").arg(item).arg(-m_globalFee)).toString(),
                 QStringLiteral("20.00 Global Fee"));
        // The first item and the one added in the editor: the refused payment did not stop the
        // second item from being stored.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1").arg(call)), qint64(2));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_tow_call_payments")), qint64(0));
    }

    // The editor copies the item's tow time and miles into a charge as whole numbers (empty as
    // 0) and prices by whole rates and readings: 12.50 an hour for the item's hour is 12.00,
    // odometers 1000.4 and 1012.6 are 13 miles at 2 a mile.
    void chargesCountWholeUnits()
    {
        // A plan of its own, with rates and readings that have fractions, so the seeded plan and
        // the amounts other tests expect from it stay untouched.
        const qint64 plan = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, tow_truck_type, "
                                                 "active) VALUES (%1, 'WL', 'Wheel Lift', 'Wheel Lift', 1) RETURNING id").arg(m_caller));
        // The rate of 12.50 is counted as 12, so one hour costs 12.00. The step here is a minute
        // while the rate is per hour, unlike the seeded time line.
        const qint64 timeLine = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp_detail (tow_call_tfp_id, charge_name, "
                                                     "charge_type, fixed_amount, from_name, to_name, step_unit, step_size, step_min, "
                                                     "rate, rate_unit, koeff) VALUES (%1, 'Wait', 'Time', 0, 'Dispatch Date', "
                                                     "'Cleared Date', 'Minutes', 1, 1, 12.50, 'Hours', 1) RETURNING id").arg(plan));
        // The rate of 2.50 is counted as 2. Priced with fractions, 12.2 miles at 2.50 would come
        // to 30.50; in whole units it is 13 times 2, or 26.00.
        const qint64 milesLine = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp_detail (tow_call_tfp_id, charge_name, "
                                                      "charge_type, fixed_amount, from_name, to_name, step_unit, step_size, step_min, "
                                                      "rate, rate_unit, koeff) VALUES (%1, 'Mileage', 'Distance', 0, 'Pickup Mileage', "
                                                      "'Delivery Mileage', 'Miles', 1, 1, 2.50, 'MILES', 1) RETURNING id").arg(plan));
        const qint64 call = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type) VALUES (%1, %2, "
                                                 "'Accident') RETURNING id").arg(m_pool).arg(m_caller));
        // No dispatch date is given here and no cleared date on the item, so the time charge has
        // no dates to measure between and takes the item's tow time.
        const qint64 truck = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, vtp_id) "
                                                  "VALUES (%1, 'Wheel Lift 1', %2) RETURNING id").arg(call).arg(plan));
        // The readings count as 1000 and 1013, which makes 13 miles. The tow time has an hour but
        // no minutes, and the empty minutes are copied as 0.
        const qint64 item = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, make, pickup_mileage, "
                                                 "delivery_mileage, tow_time_hours) VALUES (%1, 'KIA', 1000.4, 1012.6, 1) "
                                                 "RETURNING id").arg(call));
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        run(editor, watcher, call, [&] {
            editor.AddCharge();
            editor.PickChargeDescription(10000000000LL * truck + timeLine);
            editor.AddCharge();
            editor.PickChargeDescription(10000000000LL * truck + milesLine);
            editor.btnOk->click();
        });
        // Reads a stored charge as "amount hours:minutes miles", for instance "12.00 1:0 -". The
        // coalesce calls are needed because joining text with NULL gives NULL in SQL; a dash
        // therefore marks a column that was left empty, as distinct from a stored 0.
        const auto charge = [&](const char *name) {
            return value(QStringLiteral("SELECT amount || ' ' || coalesce(delta_hours::text, '-') || ':' || coalesce(delta_mins::text, '-') "
                                        "|| ' ' || coalesce(delta_miles::text, '-') FROM quendrix.pl_tow_call_charges "
                                        "WHERE tow_call_detail_id = %1 AND charge_name = '%2'").arg(item).arg(QLatin1String(name)))
                .toString();
        };
        // The time charge gets hours and minutes but no miles, and the mileage charge below the
        // reverse.
        QCOMPARE(charge("Wait"), QStringLiteral("12.00 1:0 -"));
        QCOMPARE(charge("Mileage"), QStringLiteral("26.00 -:- 13"));
    }

    // Choosing again the charge the row holds keeps what the user typed; another choice prices
    // the row afresh.
    void repickingTheChargeKeepsTheTypedAmount()
    {
        const qint64 call = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type) VALUES (%1, %2, "
                                                 "'Accident') RETURNING id").arg(m_pool).arg(m_caller));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, vtp_id) VALUES "
                                          "(%1, 'Flatbed 2', %2)").arg(call).arg(m_plan)));
        // The item has no dates or readings, which is no hindrance: the charges picked below are a
        // flat rate and a global fee and measure nothing.
        const qint64 item = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, make) VALUES (%1, 'AUDI') "
                                                 "RETURNING id").arg(call));
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        QStringList amounts;
        run(editor, watcher, call, [&] {
            // Chosen from the open list with Enter, as a user picks: the row of the charge and
            // the truck (the list's second column).
            const auto choose = [&editor](const QString &name, const QString &truck) {
                // Searches by name and truck together, since the same charge name can appear once
                // for each truck of the call. The first row that fits both is taken.
                QComboBox *box = editor.cmbChargeDesc;
                int found = -1;
                for (int i = 0; i < box->count() && found < 0; ++i)
                    if (box->itemText(i) == name && box->model()->index(i, 1).data().toString() == truck)
                        found = i;
                // A failed check here leaves `choose` and not the surrounding work, so the steps
                // that follow still run and the list of amounts no longer fits.
                QVERIFY2(found >= 0, qPrintable(name));
                // The list is opened and confirmed with Enter because a combo box reports a user's
                // choice even when the same entry is picked again. Setting the index from code
                // would not report the repeated choice this test is about.
                box->showPopup();
                box->view()->setCurrentIndex(box->model()->index(found, 0));
                QTest::keyClick(box->view(), Qt::Key_Return);
            };
            // Gives the number without trailing zeros, hence the expected "99.5" here and "12.50"
            // where the database formats it.
            const auto amount = [&editor] { return editor.adsCharges->FieldByName(QStringLiteral("amount"))->AsString(); };
            editor.AddCharge();
            choose(QStringLiteral("Hook Up"), QStringLiteral("Flatbed 2"));
            amounts << amount();
            auto *typed = editor.findChild<QLineEdit *>(QStringLiteral("txtAmount"));
            QVERIFY(typed);
            typed->setFocus();
            typed->selectAll();
            QTest::keyClicks(typed, QStringLiteral("99.50"));
            // Leaving the box with Tab ends the typing, so that the amount is in the dataset when
            // it is read in the next step.
            QTest::keyClick(typed, Qt::Key_Tab);
            amounts << amount();
            // The row already holds this charge on this truck, so the typed 99.50 has to remain;
            // pricing it again would bring back 85.
            choose(QStringLiteral("Hook Up"), QStringLiteral("Flatbed 2"));
            amounts << amount();
            // A different charge replaces the one in the row, and its own 12.50 takes the place of
            // the typed amount.
            choose(QStringLiteral("Fuel Surcharge"), QStringLiteral("<Any Truck>"));
            amounts << amount();
            editor.btnOk->click();
        });
        QCOMPARE(amounts, (QStringList{QStringLiteral("85"), QStringLiteral("99.5"), QStringLiteral("99.5"), QStringLiteral("12.5")}));
        // The query would show "Hook Up" if the second choice had added or lost a row: the single
        // row was renamed and repriced.
        QCOMPARE(value(QStringLiteral("SELECT charge_name || ' ' || amount FROM quendrix.pl_tow_call_charges WHERE tow_call_detail_id = %1")
                           .arg(item)).toString(),
                 QStringLiteral("Fuel Surcharge 12.50"));
    }

    // The payee is picked in its lookup over every office of the vendor domain and brings the
    // office's address; the "Route" tab holds each side's address and other data on pages of
    // their own, with the pickup and delivery params, the owner and the release in groups.
    void payeeLookupAndRoutePages()
    {
        const qint64 call = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type) VALUES (%1, %2, "
                                                 "'Accident') RETURNING id").arg(m_pool).arg(m_caller));
        const qint64 item = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, make) VALUES (%1, 'BMW') "
                                                 "RETURNING id").arg(call));
        // The marker %1 stands twice and one `arg` call fills both places. Two offices are needed
        // so that the choice of 'Club South' shows that the picked row, and not simply the first,
        // is used.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, address1, city, state, zip) VALUES "
                                          "(%1, 1, 'Club North', '1 North Rd', 'Ocala', 'FL', '34470'), "
                                          "(%1, 1, 'Club South', '9 South St', 'Naples', 'FL', '34102')").arg(m_caller)));
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        QString lookupTitle;
        QStringList lookupColumns, pickupPages, deliveryPages, groups;
        QMap<int, QString> inventoryActions;
        QStringList vehicleButtons;
        QList<bool> besideDates, besideBoxes;
        // Calls RunWhenShown directly and not through `run`, because a second callback is needed
        // for the lookup dialog that opens on top of the editor. The work therefore closes the
        // editor itself with OK.
        RunWhenShown(
            watcher, editor,
            [&] {
                // The lookup is modal: the click comes back after the second callback has accepted
                // the dialog, so the payee is already chosen when the next step runs.
                editor.findChild<QToolButton *>(QStringLiteral("btnPayeeLookup"))->click();
                for (const auto &[tabs, pages] : {std::pair<const char *, QStringList *>{"pgcPickup", &pickupPages},
                                                  std::pair<const char *, QStringList *>{"pgcDelivery", &deliveryPages}}) {
                    auto *control = editor.findChild<QTabWidget *>(QLatin1String(tabs));
                    QVERIFY2(control, tabs);
                    for (int i = 0; i < control->count(); ++i)
                        *pages << control->tabText(i);
                }
                // The order of the names is the order of the titles expected below, so the two
                // lists have to be changed together.
                for (const char *name : {"gbPayeeInfo", "gbVehicleDescription", "gbPickupParams", "gbOwner", "gbDeliveryParams",
                                         "gbReleaseData", "gbInventoryActions"}) {
                    auto *box = editor.findChild<QGroupBox *>(QLatin1String(name));
                    QVERIFY2(box, name);
                    groups << box->title();
                }
                // The inventory actions read left to right as the tab lists them, the balance last.
                QWidget *inventory = editor.findChild<QWidget *>(QStringLiteral("tshInventory"));
                // The tab is brought to the front and pending events are handled first, because
                // widgets on a page not yet shown have no final positions to compare.
                editor.findChild<QTabWidget *>(QStringLiteral("pgcTowCallCar"))->setCurrentWidget(inventory);
                QCoreApplication::processEvents();
                // The map is keyed by the horizontal position within the editor, so its values
                // come out from left to right whatever order the children are found in. Two
                // buttons at the same position would overwrite each other, and the list would come
                // out too short.
                for (QToolButton *button : editor.findChild<QGroupBox *>(QStringLiteral("gbInventoryActions"))->findChildren<QToolButton *>())
                    inventoryActions.insert(button->mapTo(&editor, QPoint()).x(), button->text());
                // The balance is a changing figure, so a fixed word is entered in its place; its
                // position is what counts.
                inventoryActions.insert(editor.findChild<QLabel *>(QStringLiteral("txtInventoryBalance"))->mapTo(&editor, QPoint()).x(),
                                        QStringLiteral("balance"));
                // Each of the call's closing dates has its button beside it; a click there sets it.
                for (const auto &[date, button] : {std::pair{"dtpClearedDate", "btnSetCleared"}, std::pair{"dtpCancelDate", "btnSetCancel"}}) {
                    QWidget *box = editor.findChild<QWidget *>(QLatin1String(date));
                    QWidget *set = editor.findChild<QToolButton *>(QLatin1String(button));
                    QVERIFY2(box && set, button);
                    // "Beside" means the same parent and a button whose middle lies within the
                    // height of the date box. The shared parent is also what makes the two
                    // geometries comparable.
                    besideDates << (set->parentWidget() == box->parentWidget() && set->geometry().center().y() > box->geometry().top()
                                    && set->geometry().center().y() < box->geometry().bottom());
                }
                // A real click at the button's place, whose effect is checked at the end by the
                // call's stored cleared date.
                clickAtPlace(editor.findChild<QToolButton *>(QStringLiteral("btnSetCleared")));
                SaveWindowShotsAtScreenSizes(editor, "edittowcall");
                // The VIN boxes of the Vehicle and Inventory tabs and the Payee box have their "..." beside them.
                for (const auto &[box, button] : {std::pair{"txtVIN", "btnDecodeVIN"}, std::pair{"txtInvVIN", "btnDecodeInventoryVIN"},
                                                  std::pair{"cmbPayee", "btnPayeeLookup"}})
                    besideBoxes << (editor.findChild<QWidget *>(QLatin1String(button))->parentWidget()
                                   == editor.findChild<QWidget *>(QLatin1String(box))->parentWidget());
                // The Vehicle tab's buttons show their whole captions.
                for (const char *name : {"btnClearPayeeId", "btnClearPayee", "btnDecodeVIN"})
                    vehicleButtons << editor.findChild<QToolButton *>(QLatin1String(name))->text();
                // The box is searched for inside its group, so finding it also proves that it sits
                // there and not elsewhere in the editor.
                auto *release = editor.findChild<QGroupBox *>(QStringLiteral("gbReleaseData"))->findChild<QLineEdit *>(QStringLiteral("txtReleaseName"));
                QVERIFY(release);
                release->setText(QStringLiteral("Pat Lee"));
                // `setText` does not announce the end of an edit as typing and leaving the box
                // would, so the signal is sent by hand for the name to be taken over.
                Q_EMIT release->editingFinished();
                editor.btnOk->click();
            },
            [&](QWidget *dialog) {
                // The cast gives null for a dialog of another kind, which the check then reports.
                auto *lookup = qobject_cast<TDBLookupDialog *>(dialog);
                QVERIFY(lookup);
                lookupTitle = lookup->windowTitle();
                // Hidden columns are skipped, so the list holds the titles a user would see, in
                // the model's order.
                for (int c = 0; c < lookup->grdLookup->model()->columnCount(); ++c)
                    if (!lookup->grdLookup->isColumnHidden(c))
                        lookupColumns << lookup->grdLookup->model()->headerData(c, Qt::Horizontal).toString();
                // Moving the dataset to 'Club South' stands for selecting its row: accepting the
                // lookup takes the office that is current.
                QVERIFY(editor.adsOffice->Locate(QStringLiteral("name"), QStringLiteral("Club South")));
                lookup->accept();
            });
        QCOMPARE(editor.Execute(call, false), 1);
        QCOMPARE(lookupTitle, QStringLiteral("Payee (Vendor Office) Lookup"));
        QCOMPARE(lookupColumns, (QStringList{QStringLiteral("Office Name"), QStringLiteral("Address"), QStringLiteral("City"),
                                             QStringLiteral("State"), QStringLiteral("ZIP"), QStringLiteral("Phone #"),
                                             QStringLiteral("Vendor #"), QStringLiteral("Vendor")}));
        QCOMPARE(pickupPages, (QStringList{QStringLiteral("Pickup Address"), QStringLiteral("Other Data")}));
        QCOMPARE(deliveryPages, (QStringList{QStringLiteral("Delivery Address"), QStringLiteral("Other Data")}));
        QCOMPARE(groups, (QStringList{QStringLiteral("Payee Info"), QStringLiteral("Vehicle/Item Description"),
                                      QStringLiteral("Pickup Params"), QStringLiteral("Owner"), QStringLiteral("Delivery Params"),
                                      QStringLiteral("Release Data"), QStringLiteral("Actions")}));
        QCOMPARE(inventoryActions.values(),
                 (QStringList{QStringLiteral("Add To Inventory..."), QStringLiteral("Charges..."), QStringLiteral("Storage Invoice..."),
                              QStringLiteral("Payments..."), QStringLiteral("Clear Inventory..."), QStringLiteral("Open Inventory"),
                              QStringLiteral("balance")}));
        QCOMPARE(vehicleButtons, (QStringList{QStringLiteral("Clear..."), QStringLiteral("Clear..."), QStringLiteral("...")}));
        QCOMPARE(besideDates, (QList<bool>{true, true}));
        QCOMPARE(besideBoxes, (QList<bool>{true, true, true}));
        // The date was set by the click beside its box and stored by OK, so a null here means that
        // one of the two did not work.
        QVERIFY(!value(QStringLiteral("SELECT cleared_date FROM quendrix.pl_tow_call WHERE id = %1").arg(call)).isNull());
        // `concat_ws` skips null columns, so an address part that was not brought over would
        // shorten the text and fail the comparison.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', payee_name, payee_address, payee_city, release_to_name) FROM "
                                      "quendrix.pl_tow_call_details WHERE id = %1").arg(item)).toString(),
                 QStringLiteral("Club South|9 South St|Naples|Pat Lee"));
    }

    // A call of the caller with one truck on its plan and one item (moved into the inventory when
    // asked), with two flat charges and two payments: the call's id.
    qint64 callWithRows(bool moved, qint64 *item = nullptr)
    {
        const qint64 call = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type) VALUES (%1, %2, "
                                                 "'Accident') RETURNING id").arg(m_pool).arg(m_caller));
        const qint64 truck = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, vtp_id) "
                                                  "VALUES (%1, 'Flatbed 2', %2) RETURNING id").arg(call).arg(m_plan));
        // Mere text at this point: the sub-select runs as part of the item's insert further down,
        // after the next step has made sure that the pool has a vehicle. It takes the pool's
        // oldest vehicle, so calls made this way share one.
        const QString vehicle = moved ? QStringLiteral("(SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 ORDER BY id LIMIT 1)")
                                            .arg(m_pool)
                                      : QStringLiteral("NULL");
        // Adds a vehicle if the pool has none yet, which lets a test run by itself as well as
        // after the others.
        if (moved)
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, vin, color) SELECT %1, 4343, 'MOVED2', "
                                      "'RED' WHERE NOT EXISTS (SELECT 1 FROM quendrix.pl_inventory WHERE pool_id = %1)").arg(m_pool));
        const qint64 detail = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, make, inventory_id) VALUES "
                                                   "(%1, 'FORD', %2) RETURNING id").arg(call).arg(vehicle));
        // Two charges with the same date and different names and amounts, so the tests can tell
        // from the amounts which row was changed: the row of 10 is the first in the editor, the
        // row of 20 the second.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_charges (tow_call_detail_id, tow_call_truck_id, the_date, "
                                  "charge_name, charge_type, amount, fixed_amount, from_name, to_name, step_unit, step_size, "
                                  "step_min, rate, rate_unit, koeff) VALUES "
                                  "(%1, %2, timestamp '2026-03-02 08:00:00', 'A Labor', 'Time', 10, 0, 'Dispatch Date', "
                                  "'Cleared Date', 'Hours', 1, 1, 75, 'Hours', 1), "
                                  "(%1, %2, timestamp '2026-03-02 08:00:00', 'B Labor', 'Time', 20, 0, 'Dispatch Date', "
                                  "'Cleared Date', 'Hours', 1, 1, 75, 'Hours', 1)").arg(detail).arg(truck));
        // The amounts 5 and 6 tell the two payments apart in the same way, and both carry a
        // document number, so that check passes.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_payments (tow_call_detail_id, pool_id, the_date, num, amount, "
                                  "payment_type_id) VALUES (%1, %2, DATE '2026-03-02', 'P1', 5, 2), (%1, %2, DATE '2026-03-02', 'P2', 6, 2)")
                       .arg(detail).arg(m_pool));
        // The caller may leave out `item` when the call's id is enough.
        if (item)
            *item = detail;
        return call;
    }

    // A click on another charge or payment row posts the edited row through its checks: one that
    // fails shows its message, keeps the row in edit and current, and nothing is stored; one that
    // passes is stored by the click.
    void rowChecksHoldOnAClickOnAnotherRow_data()
    {
        // `payments` chooses between the payment and the charge grid, `moved` puts the item into
        // the inventory, and `typed` is the new amount of the first row. An empty `message` means
        // that the row has to pass its checks.
        QTest::addColumn<bool>("payments");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("charge of a moved item") << false << true << "70"
                                                << "Tow Vehicle/Item is moved to Zelto Inventory.\r\nYou cannot add/edit any charges!";
        QTest::newRow("charge passing") << false << false << "70" << "";
        // An amount of 0 counts as no amount. The item is not moved, so this check alone refuses
        // the row.
        QTest::newRow("payment of amount 0") << true << false << "0" << "Amount cannot be empty.";
        QTest::newRow("payment of a moved item") << true << true << "70"
                                                 << "Tow Vehicle/Item is moved to Zelto Inventory.\r\nYou cannot add/edit any payments!";
        QTest::newRow("payment passing") << true << false << "70" << "";
    }

    // Types an amount into the first row, clicks the second, and looks at three things together:
    // the messages, the row the dataset stands on, and the amounts stored.
    void rowChecksHoldOnAClickOnAnotherRow()
    {
        QFETCH(bool, payments);
        QFETCH(bool, moved);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        qint64 item = 0;
        const qint64 call = callWithRows(moved, &item);
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        QStringList told;
        bool editing = false;
        int current = 0;
        // Both grids are tested by the same steps; from here on `rows` is the dataset behind the
        // one under test.
        TAstaClientDataSet *rows = payments ? editor.adsPayments : editor.adsCharges;
        run(editor, watcher, call, [&] {
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            // The tab has to be in front for its amount box to take the focus and the keys: 3 is
            // the page of the payments, 2 that of the charges.
            editor.pgcTowCallCar->setCurrentIndex(payments ? 3 : 2);
            auto *amount = editor.findChild<QLineEdit *>(payments ? QStringLiteral("txtPaymentAmount") : QStringLiteral("txtAmount"));
            amount->setFocus();
            amount->selectAll();
            QTest::keyClicks(amount, typed);
            QTest::keyClick(amount, Qt::Key_Tab);
            // The helper counts rows from 0, so this clicks the second row, while RecNo counts
            // from 1 and is expected to be 2 after a successful move.
            clickGridRow(payments ? editor.gridPayments : editor.gridCharges, 1);
            // Copied here because `run` cancels the editor straight afterwards; the state and
            // messages wanted are those left by the click.
            told = watcher.texts;
            editing = rows->isEditing();
            current = rows->RecNo();
        });
        const QString table = payments ? QStringLiteral("pl_tow_call_payments") : QStringLiteral("pl_tow_call_charges");
        // Sorted by amount, so the text does not depend on the order in which the rows come back.
        // Typing 70 over the first charge turns "10.00 20.00" into "20.00 70.00".
        const QString stored = value(QStringLiteral("SELECT string_agg(amount::text, ' ' ORDER BY amount) FROM quendrix.%1 WHERE "
                                                    "tow_call_detail_id = %2").arg(table).arg(item)).toString();
        if (message.isEmpty()) {
            QCOMPARE(told, QStringList());
            QVERIFY(!editing);
            QCOMPARE(current, 2);
            QCOMPARE(stored, payments ? QStringLiteral("6.00 70.00") : QStringLiteral("20.00 70.00"));
        } else {
            // The whole list is compared, so the message has to appear exactly once and with no
            // other beside it.
            QCOMPARE(told, QStringList{message});
            QVERIFY(editing);
            QCOMPARE(current, 1);
            QCOMPARE(stored, payments ? QStringLiteral("5.00 6.00") : QStringLiteral("10.00 20.00"));
        }
    }

    // "Recalculate All" on an item moved into the inventory: the first charge's post is refused
    // with the editor's message, the run ends there, and no amount is stored.
    void recalculateAllStoresNothingRefused()
    {
        qint64 item = 0;
        const qint64 call = callWithRows(true, &item);
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        QStringList told;
        run(editor, watcher, call, [&] {
            editor.pgcTowCallCar->setCurrentIndex(2);
            editor.actRecalculateAll->trigger();
            told = watcher.texts;
        });
        // The call has two charges and both would be refused. A single message shows that the run
        // stopped at the first one.
        QCOMPARE(told, QStringList{QStringLiteral("Tow Vehicle/Item is moved to Zelto Inventory.\r\nYou cannot add/edit any charges!")});
        QCOMPARE(value(QStringLiteral("SELECT string_agg(amount::text, ' ' ORDER BY amount) FROM quendrix.pl_tow_call_charges WHERE "
                                      "tow_call_detail_id = %1").arg(item)).toString(),
                 QStringLiteral("10.00 20.00"));
    }

    // An edit of the inventory vehicle alone enables "Save Tow Call", which stores it.
    void saveTowCallTakesTheInventoryVehicle()
    {
        qint64 item = 0;
        const qint64 call = callWithRows(true, &item);
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        // Both start with the value that would fail the checks, so work that breaks off early
        // cannot pass for a success.
        bool before = true, after = false;
        run(editor, watcher, call, [&] {
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            editor.pgcTowCallCar->setCurrentIndex(4);
            before = editor.actSaveTowCall->isEnabled();
            auto *colour = editor.findChild<QLineEdit *>(QStringLiteral("txtInvColor"));
            colour->setFocus();
            colour->selectAll();
            QTest::keyClicks(colour, QStringLiteral("TEAL"));
            // Leaving the box hands the colour to the inventory's dataset; the action is asked
            // right afterwards whether it has become available.
            QTest::keyClick(colour, Qt::Key_Tab);
            after = editor.actSaveTowCall->isEnabled();
            // The save has to come from this click: `run` then closes the editor with Cancel, so a
            // colour found in the database was stored by the button.
            clickAtPlace(editor.findChild<QWidget *>(QStringLiteral("btnSaveTowCall")));
        });
        QVERIFY(!before);
        QVERIFY(after);
        // The vehicle is reached through the item's inventory id. It is shared with the other
        // moved items of the pool, so its colour stays TEAL for the tests that follow.
        QCOMPARE(value(QStringLiteral("SELECT I.color FROM quendrix.pl_inventory I JOIN quendrix.pl_tow_call_details D ON "
                                      "D.inventory_id = I.id WHERE D.id = %1").arg(item)).toString(),
                 QStringLiteral("TEAL"));
    }

    // A truck that still carries the plan of the call's former caller gets the new caller's plan
    // of its type when its truck is chosen: the former plan is none of this caller's.
    void truckOfAnotherCallersPlanTakesTheCallersPlan()
    {
        // The domain's id was local to initTestCase, so it is read back from the pool. The new
        // caller must belong to the same domain as the seeded one.
        const qint64 domain = count(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_pool));
        const qint64 caller = count(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor) VALUES (%1, "
                                                   "'Road Club', 1) RETURNING id").arg(domain));
        const qint64 plan = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, tow_truck_type, "
                                                 "active) VALUES (%1, 'RC', 'Road Flatbed', 'Flatbed', 1) RETURNING id").arg(caller));
        const qint64 call = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type) VALUES (%1, %2, "
                                                 "'Accident') RETURNING id").arg(m_pool).arg(caller));
        // Starts on 'Wheel Lift 1' with the seeded plan, which belongs to the other caller.
        // Choosing 'Flatbed 2' below is then a real change of truck, and the old plan would even
        // fit its type, leaving the caller as the one reason to replace it.
        const qint64 truck = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, vtp_id) "
                                                  "VALUES (%1, 'Wheel Lift 1', %2) RETURNING id").arg(call).arg(m_plan));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, make) VALUES (%1, 'KIA')").arg(call)));
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        run(editor, watcher, call, [&] {
            QVERIFY(chooseInGridCell(editor.gridTowCallTrucks, QStringLiteral("dispatch_truck"), QStringLiteral("Flatbed 2")));
            editor.btnOk->click();
        });
        // `count` serves here to read an id: the truck must now point to the new caller's plan.
        QCOMPARE(count(QStringLiteral("SELECT vtp_id FROM quendrix.pl_tow_call_trucks WHERE id = %1").arg(truck)), plan);
    }

    // "Show Map" puts the user in its side's ZIP box, beside which the ZIP decode sits.
    void showMapLandsInTheZip_data()
    {
        QTest::addColumn<bool>("pickup");
        QTest::newRow("pickup") << true;
        QTest::newRow("delivery") << false;
    }

    // The same steps for either side of the route: open the side's address page, press its map
    // button, and see which box has the focus.
    void showMapLandsInTheZip()
    {
        QFETCH(bool, pickup);
        const qint64 call = callWithRows(false);
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        ScriptedInteraction user;
        QString focused;
        bool besideZip = false;
        run(editor, watcher, call, [&] {
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            editor.pgcTowCallCar->setCurrentIndex(1);
            auto *sides = editor.findChild<QTabWidget *>(pickup ? QStringLiteral("pgcPickup") : QStringLiteral("pgcDelivery"));
            // The address page is the first of the side's two pages and holds the ZIP box; on a
            // hidden page the box could not take the focus.
            sides->setCurrentIndex(0);
            auto *zip = editor.findChild<QWidget *>(pickup ? QStringLiteral("txtPickupZip") : QStringLiteral("txtDeliveryZip"));
            auto *decode = editor.findChild<QWidget *>(pickup ? QStringLiteral("btnPickupZip") : QStringLiteral("btnDeliveryZip"));
            besideZip = decode->parentWidget() == zip->parentWidget();
            clickAtPlace(editor.findChild<QWidget *>(pickup ? QStringLiteral("btnPickupMap") : QStringLiteral("btnDeliveryMap")));
            // Read while the editor is still open, since closing it takes the focus away from its
            // boxes.
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        QVERIFY(besideZip);
        QCOMPARE(focused, pickup ? QStringLiteral("txtPickupZip") : QStringLiteral("txtDeliveryZip"));
    }

    // An item without notes is described by year, make, model and colour joined by single
    // blanks, each missing part keeping its blank, as the item's invoice describes it; notes,
    // when there are any, are the description.
    void itemDescriptionsAsTheInvoiceShowsThem()
    {
        const qint64 call = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type) VALUES (%1, %2, "
                                                 "'Accident') RETURNING id").arg(m_pool).arg(m_caller));
        // The six items go from complete to wholly empty, followed by one with real notes and one
        // whose notes are an empty text. The empty text counts as no notes, so that item is
        // described by its parts.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, year, make, model, color, "
                                          "vehicle_desc) VALUES (%1, 2019, 'HONDA', 'CIVIC', 'RED', NULL), "
                                          "(%1, 2019, NULL, 'CIVIC', NULL, NULL), (%1, NULL, NULL, NULL, 'RED', NULL), "
                                          "(%1, NULL, NULL, NULL, NULL, NULL), (%1, 2019, 'HONDA', NULL, NULL, 'Trailer, 20 ft'), "
                                          "(%1, 2019, 'HONDA', NULL, NULL, '')").arg(call)));
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        QStringList shown;
        run(editor, watcher, call, [&] {
            // Walks the items in the editor's own order, which has to be the order they were
            // inserted in for the list to match.
            for (editor.adsTowCallCars->First(); !editor.adsTowCallCars->Eof(); editor.adsTowCallCars->Next())
                shown << field(editor.adsTowCallCars, "item_description").toString();
        });
        // Four parts always make three blanks: 2019 and CIVIC without make and colour give "2019",
        // two blanks, "CIVIC" and one blank at the end. An item with no parts at all is just the
        // three blanks.
        const QStringList expected{QStringLiteral("2019 HONDA CIVIC RED"), QStringLiteral("2019  CIVIC "), QStringLiteral("   RED"),
                                   QStringLiteral("   "), QStringLiteral("Trailer, 20 ft"), QStringLiteral("2019 HONDA  ")};
        QCOMPARE(shown, expected);
        QStringList invoiced;
        // The view numbers a call's items from 1, so the loop does too. Comparing its texts with
        // the same list ties the editor's descriptions to those of the view.
        for (int i = 1; i <= expected.size(); ++i)
            invoiced << value(QStringLiteral("SELECT vehicle FROM quendrix.vw_pl_tow_call_item WHERE tow_call_id = %1 AND item_num = %2")
                                  .arg(call).arg(i)).toString();
        QCOMPARE(invoiced, expected);
    }

    // Marks not set at the time are typed in the truck panel and on the "Route" tab, and a time
    // charge measures between the typed dates. The charge picker names each line's truck; the
    // pickers show their rows' columns.
    void typedMarksPriceTheCharge()
    {
        const qint64 call = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type) VALUES (%1, %2, "
                                                 "'Accident') RETURNING id").arg(m_pool).arg(m_caller));
        // Stored without a dispatch date, just as the item below has no marks: the times that
        // price the charge are to come from typing alone.
        const qint64 truck = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, vtp_id) "
                                                  "VALUES (%1, 'Flatbed 2', %2) RETURNING id").arg(call).arg(m_plan));
        const qint64 item = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, make) VALUES (%1, 'JEEP') "
                                                 "RETURNING id").arg(call));
        // A second truck on the same plan: its lines are told apart by their truck.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, vtp_id) VALUES "
                                          "(%1, 'Wheel Lift 1', %2)").arg(call).arg(m_plan)));
        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        const QDate day(2026, 3, 4);
        QStringList descriptions, pickerColumns;
        QString truckDropDown, planDropDown;
        run(editor, watcher, call, [&] {
            // Each description as its drop-down row shows it.
            for (int i = 0; i < editor.cmbChargeDesc->count(); ++i) {
                // Goes through the model and not the box's own text, because the box shows the
                // charge name while the truck, type and amount are in the model's other columns.
                QStringList cells;
                for (int c = 0; c < editor.cmbChargeDesc->model()->columnCount(); ++c)
                    cells << editor.cmbChargeDesc->model()->index(i, c).data().toString();
                descriptions << cells.join(u'|');
            }
            // The pickers drop down as tables of their rows' columns.
            for (const char *name : {"cmbVendor", "cmbTowingTruck", "cmbChargeDesc"}) {
                auto *box = editor.findChild<QComboBox *>(QLatin1String(name));
                // The cast fails for the plain list a combo box normally drops down, so it proves
                // that the view is a table.
                QVERIFY2(box && qobject_cast<QTableView *>(box->view()), name);
                QStringList titles;
                for (int c = 0; c < box->model()->columnCount(); ++c)
                    titles << box->model()->headerData(c, Qt::Horizontal).toString();
                pickerColumns << titles.join(u'|');
            }
            // The truck grid's truck and plan cells drop down as tables too.
            truckDropDown = gridCellDropDownRow(editor.gridTowCallTrucks, QStringLiteral("dispatch_truck"), QStringLiteral("Flatbed 2"));
            planDropDown = gridCellDropDownRow(editor.gridTowCallTrucks, QStringLiteral("vtp_name"), QStringLiteral("Flatbed"));
            // Sets a date box by its object name. A wrong name ends this helper with a failed
            // check, not the whole work.
            const auto type = [&editor](const char *name, const QDateTime &when) {
                auto *box = editor.findChild<TDBDateTimeEdit *>(QLatin1String(name));
                QVERIFY2(box, name);
                box->setDateTime(when);
            };
            // The truck's dispatch and the item's cleared mark typed into their grids' cells.
            QVERIFY(typeInGridCell(editor.gridTowCallTrucks, QStringLiteral("dispatch_date"), QStringLiteral("03/04/2026 07:00")));
            // The In-Tow and arrival times lie between dispatch and clearing. The time line does
            // not measure by them; they are typed to see that they are stored.
            type("dtpInTowDate", QDateTime(day, QTime(8, 15)));
            type("dtpArrivedDate", QDateTime(day, QTime(9, 40)));
            QVERIFY(typeInGridCell(editor.gridTowCallCars, QStringLiteral("cleared_date"), QStringLiteral("03/04/2026 10:01")));
            // The item's other columns only show.
            QVERIFY(!openGridCell(editor.gridTowCallCars, QStringLiteral("item_description")));
            editor.AddCharge();
            // Picked after all the marks are in, since the price is worked out from the dates the
            // rows hold: 07:00 to 10:01 is 181 minutes.
            editor.PickChargeDescription(10000000000LL * truck + m_timeLine);
            editor.btnOk->click();
        });
        QCOMPARE(value(QStringLiteral("SELECT to_char(dispatch_date, 'HH24:MI') FROM quendrix.pl_tow_call_trucks WHERE id = %1")
                           .arg(truck)).toString(),
                 QStringLiteral("07:00"));
        QCOMPARE(value(QStringLiteral("SELECT to_char(intow_date, 'HH24:MI') || ' ' || to_char(arrived_date, 'HH24:MI') || ' ' || "
                                      "to_char(cleared_date, 'HH24:MI') FROM quendrix.pl_tow_call_details WHERE id = %1").arg(item))
                     .toString(),
                 QStringLiteral("08:15 09:40 10:01"));
        // Exactly 181 minutes count 182 (the half minute added goes to the even minute), 3 h 2 min
        // written back, raised to four hours at 75 an hour.
        QCOMPARE(value(QStringLiteral("SELECT amount || ' ' || delta_hours || ':' || delta_mins FROM quendrix.pl_tow_call_charges "
                                      "WHERE tow_call_detail_id = %1").arg(item)).toString(),
                 QStringLiteral("300.00 3:2"));
        QCOMPARE(pickerColumns, (QStringList{QStringLiteral("Caller/Vendor Name|Code #|Address|City|State|ZIP|Phone #"),
                                             QStringLiteral("Truck|Driver|TFP Name|Call Truck Id"),
                                             QStringLiteral("Charge Name|Truck|Charge Type|Global|Amount")}));
        // The text has the four column titles first and then the cells of the row. The comparison
        // stops after the driver, leaving out the number of open calls.
        QCOMPARE(truckDropDown.section(u'|', 0, 6), QStringLiteral("Tow Truck|Tow Truck Type|Prefered Driver|Open Calls|Flatbed 2|Flatbed|Ray"));
        // Six titles, then the plan's name and code; the remaining cells of the row are not
        // compared.
        QCOMPARE(planDropDown.section(u'|', 0, 7), QStringLiteral("TFP Name|TFP Code|Tow Truck Type|Start Date|End Date|Active|Flatbed|FB"));
        // The lines come truck by truck, by name within each truck, and the global fee last. Both
        // trucks are on one plan, so the second column alone tells their lines apart. The time
        // lines show their fixed amount of 0.00, as nothing has been measured yet.
        QCOMPARE(descriptions, (QStringList{QStringLiteral("Hook Up|Flatbed 2|Flat Rate|0|85.00"), QStringLiteral("Labor|Flatbed 2|Time|0|0.00"),
                                            QStringLiteral("Hook Up|Wheel Lift 1|Flat Rate|0|85.00"),
                                            QStringLiteral("Labor|Wheel Lift 1|Time|0|0.00"),
                                            QStringLiteral("Fuel Surcharge|<Any Truck>|Global Fee|1|12.50")}));
    }

    // The papers of the call from its editor: every item's tow invoices also before the call
    // has an item, the rest once it has one, each after the pending edits are stored; and the
    // caller's caption opens the caller company.
    void previewsOfTheCallAndItsItems()
    {
        // The call starts with neither truck nor item, the state in which a single paper may be
        // asked for.
        const qint64 call = count(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, vendor_id, call_type) VALUES (%1, %2, "
                                                 "'Accident') RETURNING id").arg(m_pool).arg(m_caller));
        // What the paper would show: the item as stored when it is asked for.
        StoredItemPrints papers([this](int itemId) {
            return value(QStringLiteral("SELECT make FROM quendrix.pl_tow_call_details WHERE id = %1").arg(itemId)).toString();
        });
        PartiesRecorder callers;

        TfrmEditTowCall editor(m_dm.get());
        ModalWatcher watcher;
        QList<bool> withoutItem, withItem;
        QStringList carsMenu, trucksMenu, paymentsMenu;
        qint64 item = 0;
        // Lists the six paper actions in a fixed order; the two expected lists below follow it
        // position by position.
        const auto states = [&editor] {
            return QList<bool>{editor.actAllTowInvoices->isEnabled(), editor.actTowInvoice->isEnabled(),
                               editor.actAutoClubInvoice->isEnabled(), editor.actAllAutoClubInvoices->isEnabled(),
                               editor.actTowCallDetail->isEnabled(), editor.actAllTowCallDetails->isEnabled()};
        };
        // Separators have no text of their own and are written as "-", so that the grouping of a
        // menu is compared along with its entries.
        const auto captions = [](QMenu *menu) {
            QStringList texts;
            for (QAction *act : menu->actions())
                texts << (act->isSeparator() ? QStringLiteral("-") : act->text());
            return texts;
        };
        run(editor, watcher, call, [&] {
            withoutItem = states();
            // Asked before there is an item, so it is noted with item 0 and no make.
            editor.actAllTowInvoices->trigger();
            editor.AddItem();
            // The new row has its id before it is posted, and the expected requests below are
            // built with it.
            item = field(editor.adsTowCallCars, "id").toLongLong();
            // Set but deliberately not posted. If a preview did not store pending edits first, the
            // make looked up for it would be empty and "DODGE" would be missing from the note.
            editor.adsTowCallCars->FieldByName(QStringLiteral("make"))->SetValue(QStringLiteral("DODGE"));
            withItem = states();
            // The item typed but not yet stored is stored before its invoice shows it.
            editor.actTowInvoice->trigger();
            editor.actAutoClubInvoice->trigger();
            // Covers the whole call, so it is noted with item 0 although an item exists by now.
            editor.actAllTowCallDetails->trigger();
            carsMenu = captions(editor.popCars);
            trucksMenu = captions(editor.popTrucks);
            paymentsMenu = captions(editor.popPayments);
            QLabel *customer = nullptr;
            // The caption is found as the label whose buddy is the caller's box, which also checks
            // that the two belong together.
            for (QLabel *label : editor.findChildren<QLabel *>())
                if (label->buddy() == editor.cmbVendor)
                    customer = label;
            QVERIFY(customer);
            QTest::mouseDClick(customer, Qt::LeftButton);
        });
        // The first entry is "All Tow Invoices", the one paper that is available for a call
        // without items.
        QCOMPARE(withoutItem, (QList<bool>{true, false, false, false, false, false}));
        QCOMPARE(withItem, (QList<bool>{true, true, true, true, true, true}));
        // The order of the entries is the order of the triggers above; comparing the full list
        // also shows that no paper was requested twice.
        QCOMPARE(papers.asked, (QStringList{QStringLiteral("tow %1 0").arg(call), QStringLiteral("tow %1 %2 DODGE").arg(call).arg(item),
                                            QStringLiteral("club %1 %2 DODGE").arg(call).arg(item),
                                            QStringLiteral("details %1 0").arg(call)}));
        // The caller's caption opens the caller company's editor.
        QCOMPARE(callers.asked, QStringList{QStringLiteral("vendor %1").arg(m_caller)});
        // Texts, order and separators are all compared, so a new or moved menu entry has to be
        // entered here as well.
        QCOMPARE(carsMenu, (QStringList{QStringLiteral("Set In-Tow"), QStringLiteral("Set Arrived"), QStringLiteral("Set Cleared"),
                                        QStringLiteral("-"), QStringLiteral("AutoClub Invoice..."),
                                        QStringLiteral("Tow Call Detail..."), QStringLiteral("Tow Invoice..."),
                                        QStringLiteral("All Tow Invoices..."), QStringLiteral("Storage Invoice..."),
                                        QStringLiteral("-"), QStringLiteral("Open Inventory"), QStringLiteral("-"),
                                        QStringLiteral("Refresh Cars")}));
        QCOMPARE(trucksMenu, (QStringList{QStringLiteral("Set Dispatched"), QStringLiteral("Set En-Route"),
                                          QStringLiteral("Set On-Scene"), QStringLiteral("Set Cleared"), QStringLiteral("-"),
                                          QStringLiteral("All Tow Invoices..."), QStringLiteral("-"),
                                          QStringLiteral("Refresh Trucks")}));
        QCOMPARE(paymentsMenu, (QStringList{QStringLiteral("Add Payment"), QStringLiteral("-"), QStringLiteral("Tow Invoice..."),
                                            QStringLiteral("-"), QStringLiteral("Refresh Payments"),
                                            QStringLiteral("Refresh Call Data")}));
    }
};

} // namespace tst_edittowcall_db

// Supplies `main` with a QApplication, which the widgets need. The moc output is included after it
// because the test class, with its Q_OBJECT, is declared in this source and not in a header.
QTEST_MAIN(tst_edittowcall_db::TestEditTowCallDb)
#include "tst_edittowcall_db.moc"
