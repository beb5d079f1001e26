// The car editor's towing and sale pages against the real schema: the Location, Tow Out and
// Title pages store through the editor; the zone follows the distance between the pool's ZIP
// and the pickup ZIP (with the messages for a missing or unknown ZIP); the address stores
// refuse a place that differs only in letter case; a route named like the county brings its fee
// and driver; "Assign To Sale" lists the future sale lines, refuses sold and held vehicles,
// ticks the vehicle's line and offers the last sale only after a success; "Remove From Sale"
// takes it off again. "Find Pickup Time Simple..." offers the yard's open slots; "RBA Yard" the
// yards of the vehicle's assignment plan. The Titles
// and User Items tabs open empty and their sub-filters run as PostgreSQL; User Items offers
// only the saved searches the user is allowed; "Recalc.VFP Estimated Charges..." prices the
// vehicle's fee plan after its question.
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/startup/startupsettings.h"
#include "inventory/editcarqa.h"
#include "inventory/titlestab.h"
#include "inventory/workflowtab.h"
#include "clicktab.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <memory>

namespace tst_careditortowing_db {

namespace {

// Setting the text from code does not raise editingFinished in Qt, which comes when a user leaves
// the box or presses Return. It is raised by hand here so that whatever the editor ties to leaving
// the box runs for the test as well; setText on the widget alone would skip it.
void setText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    Q_EMIT edit->editingFinished();
}

// Collects the menu's sale line entries. They are told apart from the fixed entries by having no
// object name, so an entry that is given a name drops out of this list and has to be found by that
// name, as lastSaleEnabled does.
QList<TAuctionMenuItem *> saleItems(QMenu *menu)
{
    QList<TAuctionMenuItem *> items;
    for (QAction *action : menu->actions())
        if (auto *item = qobject_cast<TAuctionMenuItem *>(action); item && item->objectName().isEmpty())
            items << item;
    return items;
}

// A menu without the entry counts the same as a menu with the entry disabled: both give false. The
// test that expects true therefore also proves that the entry exists.
bool lastSaleEnabled(QMenu *menu)
{
    const QAction *last = menu->findChild<QAction *>(QStringLiteral("itmAssignToLastSale"));
    return last && last->isEnabled();
}

} // namespace

// All cases share one database and one Dm, and nothing is rolled back between them: routes, plans,
// auctions and vehicles made by one case are still there for the next. Qt Test runs the slots in
// the order they are declared, so each case makes its own vehicles, and a new fixture row must not
// change what a later case finds.
class TestCarEditorTowingDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Declared after m_db, because members are destroyed in reverse order: the Dm works on m_db's
    // connection and has to go before it.
    std::unique_ptr<Dm> m_dm;
    // Ids of the shared rows. They stay 0 until initTestCase has inserted the rows, and the SQL
    // texts below are built from them, so no case can run without it.
    qint64 m_pool = 0, m_company = 0, m_office = 0, m_rep = 0, m_auction = 0, m_line = 0, m_yard = 0, m_pastAuction = 0;

    // Runs a statement and gives back its single value. The cases use it for SELECT and also for
    // INSERT ... RETURNING id, which makes a row and fetches its key in one step.
    QVariant value(const QString &sql) { return m_db->value(sql); }

    // Inserts a vehicle of the shared pool, rep and office and returns its id. Extra columns and
    // values are pasted behind the last fixed one, so both texts must begin with a comma and match
    // in number and order: ", tow_fee" with ", 33" ends the lists as "action_pending, tow_fee" and
    // "1, 33".
    qint64 newVehicle(const QString &columns = QString(), const QString &values = QString())
    {
        // The control number is one above the highest in the table, or 801 when there is no
        // vehicle yet, so vehicles of different cases do not share a number. Each arg call fills
        // the lowest placeholder still open, so the calls must keep this order; the values come
        // last, so nothing is substituted into them afterwards.
        return value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, adjuster_id, filing_id, "
                                    "action_pending%1) VALUES (%2, (SELECT nvl(max(ctrl_num), 800) + 1 FROM "
                                    "quendrix.pl_inventory), 'Ford', %3, %4, 1%5) RETURNING id")
                         .arg(columns)
                         .arg(m_pool)
                         .arg(m_rep)
                         .arg(m_office)
                         .arg(values))
            .toLongLong();
    }

    // Runs the editor on a vehicle; work runs once it shows, other dialogs go to other. An
    // editor that the work left open (an OK that failed) is closed with result 0.
    int run(TfrmEditCarAssignment &editor, qint64 id, const std::function<void()> &work, ModalWatcher &watcher,
            const std::function<void(QWidget *)> &other = {})
    {
        // The watcher has to be armed before Execute is called, because Execute comes back only
        // after the editor has closed; the work runs in between, inside the editor's own event
        // loop. The work is captured by value, the editor by reference, as it outlives the run.
        RunWhenShown(watcher, editor, [&editor, work] {
            work();
            // The qualified call goes straight to QDialog and passes by any done of the editor's
            // own class, so closing a left-over editor neither stores nor asks anything. The
            // caller sees 0 and can tell it from the 1 that a successful OK gives.
            if (editor.isVisible())
                editor.QDialog::done(0);
        }, other);
        return editor.Execute(id, false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard locations to Qt's test folders, so settings written by the forms do
        // not land among the user's own. It has to come before anything looks up such a location.
        QStandardPaths::setTestModeEnabled(true);
        SetAppName(QStringLiteral("Zelto"));
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // One vendor domain ties the fixture together: the pool points to it, the company belongs
        // to it and the session below carries it. Were one of the three different, the vendor's
        // offices and places would not belong to the pool's domain.
        const qint64 domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Towing vendors') RETURNING id")).toLongLong();
        // The pool's ZIP is the starting point from which the zone test measures the distance to
        // the vehicle's pickup ZIP.
        m_pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num, zip) VALUES "
                                      "('TOWED', 'Towing pool', %1, 100, '99901') RETURNING id").arg(domain)).toLongLong();
        m_company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) VALUES "
                                         "(%1, 'Bay Mutual', 'BAY', 1) RETURNING id").arg(domain)).toLongLong();
        // The rep and the office are rows of the same table and differ by type, 3 for the rep and
        // 1 for the office. newVehicle puts the rep in adjuster_id and the office in filing_id.
        m_rep = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Rae Rep') "
                                     "RETURNING id").arg(m_company)).toLongLong();
        m_office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Bay "
                                        "Office') RETURNING id").arg(m_company)).toLongLong();
        // The insert names no columns, so the order of the values counts: the office first, then
        // the rep.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(m_office).arg(m_rep)));
        // The office's one fee plan, which OK fills in.
        const qint64 vfp = value(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, matching_order) VALUES (%1, "
                                                "'Standard', 1) RETURNING id").arg(m_company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)").arg(vfp).arg(m_office)));
        // Three ZIP centres about 0, 14 and 140 miles from the pool's, and one without a centre.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.zip_codes (zip, city, county, state, latitude, longitude) VALUES "
            "('99901', 'Yardton', 'Polk', 'FL', 28.0, -82.0), ('99902', 'Nearby', 'Polk', 'FL', 28.2, -82.0), "
            "('99903', 'Faraway', 'Dade', 'FL', 30.0, -82.0), ('99904', 'Nowhere', 'Dade', 'FL', NULL, NULL)")));
        // The ZIP centres share one longitude, so their distance comes from the latitude alone, at
        // about 69 miles a degree. 28.0 to 28.2 is about 14 miles and falls in Local (0 to 25);
        // 28.0 to 30.0 is about 138 miles and lies beyond County, which ends at 60.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_zone (pool_id, name, min_distance, max_distance, fee) "
                                          "VALUES (%1, 'Local', 0, 25, 45), (%1, 'County', 25, 60, 85)").arg(m_pool)));
        // The first two names are the same county once case and outer spaces are ignored, but they
        // differ in fee, 65 against 90, so the test of the county route can tell which one was
        // taken. The third has a fee of 0, for the cases where the vehicle's own fee has to stay.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_route (pool_id, name, tow_fee, preferred_driver) VALUES "
                                          "(%1, 'Polk', 65, 'Ray Castillo'), (%1, ' polk ', 90, 'Tom Becker'), "
                                          "(%1, 'Free Run', 0, 'Ann Free')").arg(m_pool)));
        m_yard = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, 'Main Yard') RETURNING id")
                           .arg(m_pool)).toLongLong();
        // Three days ahead makes this a future auction whatever day the test runs. Location 0
        // stands for all yards, so no yard warning belongs to it, and vehicles of any yard can be
        // put on it.
        m_auction = value(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date, type, location_id) VALUES "
                                         "(%1, 'WED', trunc(now()) + interval '3 days', 'SALVAGE', 0) RETURNING id")
                              .arg(m_pool)).toLongLong();
        // The line is given no prefix, which is why the run number checked later is the bare
        // position, 001.
        m_line = value(QStringLiteral("INSERT INTO quendrix.pl_sale_line (pool_id, name, order_pos) VALUES (%1, 'Lane A', 1) "
                                      "RETURNING id").arg(m_pool)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES (%1, %2)")
                               .arg(m_auction).arg(m_line)));
        // A past auction is never offered.
        m_pastAuction = value(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date, type) VALUES "
                                             "(%1, 'OLD', trunc(now()) - interval '3 days', 'SALVAGE') RETURNING id")
                                  .arg(m_pool)).toLongLong();
        // The past auction uses the same sale line as the future one, so its date is what keeps it
        // out of the menu and not a missing line. The removal test also needs it as the earlier
        // auction a vehicle can stay placed in.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES (%1, %2)")
                               .arg(m_pastAuction).arg(m_line)));

        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // The session is taken as a copy, changed and handed back through SetSession; changing the
        // copy alone would have no effect on the Dm. Its ids and codes must match the rows
        // inserted above, and the saved searches of the last case are also keyed by this pool
        // code.
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("TOWED");
        session.LoginDomain = QStringLiteral("TOWED");
        session.VendorDomainId = int(domain);
        m_dm->SetSession(session);
        // The pool query is opened by hand with the login domain as its parameter, because no
        // login runs in this test that would do it.
        m_dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("TOWED"));
        m_dm->qryPool->Open();
    }

    // The Dm goes first, while the connection it was built on is still there; the database
    // follows.
    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
    }

    // Fills boxes on several pages in one editor session and reads the row back after OK, so a box
    // that is not tied to its column shows up as a missing or different part of the joined text.
    void towingPagesStoreThroughTheEditor()
    {
        // The vehicle starts with business_location 1 so that the test sees a change in the stored
        // value and not just a default.
        const qint64 id = newVehicle(QStringLiteral(", business_location"), QStringLiteral(", 1"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        int shownIndex = -1;
        const int result = run(editor, id, [&] {
            // The position of a button is not the stored value: the column's 1 shows as index 0,
            // and the second button, at index 1, stores 0. That is why the row read back begins
            // with 0 after the second button is clicked.
            shownIndex = editor.rgBusinessLocation->ItemIndex();
            editor.rgBusinessLocation->findChildren<QRadioButton *>().at(1)->click();
            setText(editor.txtLocationName, QStringLiteral("Harbor Body Shop"));
            setText(editor.findChild<TDBEdit *>(QStringLiteral("txtPoliceReportNum")), QStringLiteral("PR-77"));
            setText(editor.findChild<TDBEdit *>(QStringLiteral("txtReleaseToPhone")), QStringLiteral("555-0101"));
            setText(editor.txtDeliveryCountry, QStringLiteral("USA"));
            // Typed with one decimal and read back as 125.50: the column, not the box, sets the
            // number of decimals in the text compared below.
            setText(editor.findChild<TDBEdit *>(QStringLiteral("txtTowCheckAmt")), QStringLiteral("125.5"));
            setText(editor.findChild<TDBEdit *>(QStringLiteral("txtNameForTitle")), QStringLiteral("JOHN Q OWNER"));
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(result, 1);
        QCOMPARE(shownIndex, 0);
        // No dialog may have appeared on the way: neither a question nor an error that the watcher
        // would have answered unseen.
        QCOMPARE(watcher.texts, QStringList());
        // concat_ws leaves out NULL values together with their separator, so a box that stored
        // nothing shortens the text and the comparison fails.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', business_location, location_name, police_report_num, "
                                      "release_to_phone, delivery_country, tow_check_amt, name_for_title) FROM "
                                      "quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("0|Harbor Body Shop|PR-77|555-0101|USA|125.50|JOHN Q OWNER"));
    }

    // The tow call page's payee is picked in the "Payee (Vendor Office) Lookup" dialog of the
    // vendor domain's offices, in seven columns; the chosen office's name and address become the
    // invoice's payee. A vehicle without a tow call offers no lookup.
    void payeeIsPickedInTheOfficeLookup()
    {
        // An office of the shared company, and so of the pool's vendor domain, with every address
        // part filled in so that each payee column can be checked for its own value.
        const qint64 harbor = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, address1, city, state, zip, "
                                                   "phone) VALUES (%1, 1, 'Harbor Office', '5 Dock St', 'Tampa', 'FL', '33601', "
                                                   "'555-0199') RETURNING id").arg(m_company)).toLongLong();
        const qint64 id = newVehicle();
        const qint64 call = value(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id) VALUES (%1) RETURNING id").arg(m_pool))
                                .toLongLong();
        // The detail row is what links the vehicle to the tow call, and it also holds the payee
        // columns read at the end. The second half of this test leaves it out to get a vehicle
        // without a tow call.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, inventory_id) VALUES (%1, %2)")
                               .arg(call).arg(id)));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        QString title;
        QStringList columns;
        QString shown;
        run(editor, id, [&] {
            editor.pcTowOut->setCurrentWidget(editor.tshTowOutTowCall);
            // Dropping down this box opens the lookup dialog instead of a list. The call returns
            // when the dialog has closed, so the next line already reads the chosen office.
            editor.cmbPayee->showPopup();
            shown = editor.cmbPayee->currentText();
            editor.btnOk->click();
        }, watcher, [&](QWidget *dialog) {
            // Any other dialog is rejected at once, so an unexpected message ends the case with a
            // failed comparison and does not leave it waiting for an answer.
            auto *lookup = qobject_cast<TDBLookupDialog *>(dialog);
            if (!lookup)
                return qobject_cast<QDialog *>(dialog)->reject();
            // The rest waits for the next turn of the event loop, so it runs inside the dialog's
            // own loop once the dialog has finished opening. With the dialog as the timer's
            // context, the call is dropped if the dialog is gone by then.
            QTimer::singleShot(0, lookup, [&, lookup] {
                title = lookup->windowTitle();
                // Reads the headings of the visible columns alone, since the grid's model also
                // holds columns that are hidden from the user. The order is the model's order.
                for (int column = 0; column < lookup->grdLookup->model()->columnCount(); ++column)
                    if (!lookup->grdLookup->isColumnHidden(column))
                        columns << lookup->grdLookup->model()->headerData(column, Qt::Horizontal).toString();
                // The dialog takes the current row of the editor's own dataset, so moving that
                // dataset to the office is the same as clicking its row. It has to happen before
                // OK is clicked.
                QVERIFY(editor.adsPayee->Locate(QStringLiteral("id"), harbor));
                lookup->btnOk->click();
            });
        });
        QCOMPARE(title, QStringLiteral("Payee (Vendor Office) Lookup"));
        QCOMPARE(columns, (QStringList{QStringLiteral("Office Name"), QStringLiteral("ADDRESS1"), QStringLiteral("CITY"),
                                       QStringLiteral("STATE"), QStringLiteral("ZIP"), QStringLiteral("PHONE"), QStringLiteral("NUM")}));
        QCOMPARE(shown, QStringLiteral("Harbor Office"));
        // Checks both the reference to the office and the copied name and address, since the
        // details row keeps the payee as text of its own next to the id.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', invoice_orgbox_id, payee_name, payee_address, payee_city, payee_state, "
                                      "payee_zip) FROM quendrix.pl_tow_call_details WHERE inventory_id = %1").arg(id)).toString(),
                 QStringLiteral("%1|Harbor Office|5 Dock St|Tampa|FL|33601").arg(harbor));

        // Without a tow call the page stays disabled and the lookup opens nothing.
        const qint64 bare = newVehicle();
        TfrmEditCarAssignment other(m_dm.get());
        bool opened = false;
        // The same steps on a vehicle without a tow call. The handler rejects whatever opens, so
        // the case ends either way, and the flag tells whether something did.
        run(other, bare, [&] {
            other.pcTowOut->setCurrentWidget(other.tshTowOutTowCall);
            other.cmbPayee->showPopup();
            other.btnCancel->click();
        }, watcher, [&opened](QWidget *dialog) {
            opened = true;
            qobject_cast<QDialog *>(dialog)->reject();
        });
        QVERIFY(!opened);
    }

    // The payee's state is typed in capitals and stored when the box is left.
    void payeeStateIsTypedInCapitals()
    {
        const qint64 id = newVehicle();
        const qint64 call = value(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id) VALUES (%1) RETURNING id").arg(m_pool))
                                .toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, inventory_id) VALUES (%1, %2)")
                               .arg(call).arg(id)));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        QString shown;
        run(editor, id, [&] {
            editor.pcTowOut->setCurrentWidget(editor.tshTowOutTowCall);
            // The page is made current first and the box gets the focus, because key events are
            // sent here as from a keyboard. Setting the text from code would bypass the typing
            // that turns "fl" into "FL".
            auto *state = editor.findChild<QLineEdit *>(QStringLiteral("txtPayeeState"));
            state->setFocus();
            QTest::keyClicks(state, QStringLiteral("fl"));
            // Tab moves the focus away, which is the moment the box hands over its value. The text
            // is read before OK, so the screen and the stored column are checked apart from each
            // other.
            QTest::keyClick(state, Qt::Key_Tab);
            shown = state->text();
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(shown, QStringLiteral("FL"));
        QCOMPARE(value(QStringLiteral("SELECT payee_state FROM quendrix.pl_tow_call_details WHERE inventory_id = %1").arg(id)).toString(),
                 QStringLiteral("FL"));
    }

    // "Recalc.VFP Estimated Charges..." asks first; Yes prices the vehicle's plan into its
    // charges, No leaves them alone.
    void recalcVfpAsksThenPricesTheFees()
    {
        // A plan with one fixed charge of 25, so the outcome can be counted exactly: one "Admin
        // Fee" row of 25, or none.
        const qint64 plan = value(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, active) VALUES (%1, 'Fees', 1) "
                                                 "RETURNING id").arg(m_company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt) VALUES "
                                          "(%1, 'FIXED', 'Admin Fee', 25)").arg(plan)));
        // A plan limited to no office is offered for every office of the vendor: this one is
        // another office's, so the office's one plan stays the one OK fills in for later cases.
        const qint64 otherOffice = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, "
                                                        "'Bay North') RETURNING id").arg(m_company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)").arg(plan).arg(otherOffice)));
        // The plan is set on the vehicle directly, since the office of the vehicle is not among
        // the plan's offices and matching would not choose it.
        const qint64 id = newVehicle(QStringLiteral(", vfp_id"), QStringLiteral(", %1").arg(plan));
        const QString fees = QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_charges WHERE inventory_id = %1 AND "
                                            "charge_name = 'Admin Fee' AND amount = 25").arg(id);
        // The order matters, as both runs use the same vehicle: No must come first and find no
        // charge. After a Yes the charge would already be there and the check for No could no
        // longer show anything.
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            TfrmEditCarAssignment editor(m_dm.get());
            ModalWatcher watcher(answer);
            // OK is not clicked, so run closes the editor with 0. The charge is found in the table
            // all the same: the button stores it by itself and does not wait for the vehicle to be
            // saved.
            run(editor, id, [&] { editor.btnRecalcVFP->click(); }, watcher);
            QCOMPARE(watcher.texts, QStringList{QStringLiteral("Are You Sure You Want To Recalculate Estimated VFP Charges of the Car?")});
            QCOMPARE(value(fees).toInt(), answer == QMessageBox::Yes ? 1 : 0);
        }
    }

    // The tow call page offers the recalculation only until the vendor is billed, and has the
    // vehicle's charges and payments at hand.
    void towCallPageRecalcAndAccounts_data()
    {
        QTest::addColumn<bool>("billed");
        QTest::newRow("not billed") << false;
        QTest::newRow("billed") << true;
    }
    void towCallPageRecalcAndAccounts()
    {
        QFETCH(bool, billed);
        // The billed date is written in both rows of the data, as a date or as NULL, so the
        // vehicles differ in nothing else.
        const qint64 id = newVehicle(QStringLiteral(", vendor_billed_date"), billed ? QStringLiteral(", sysdate()") : QStringLiteral(", NULL"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        bool recalc = false;
        QList<QAction *> accounts;
        run(editor, id, [&] {
            editor.pcTowOut->setCurrentWidget(editor.tshTowOutTowCall);
            recalc = editor.btnRecalcVFP->isEnabled();
            // The buttons are searched below the tow call page, so buttons elsewhere in the editor
            // do not count. A missing button leaves the list short and the comparison fails.
            // Comparing the actions themselves proves that the page reuses the editor's own
            // charges and payments actions.
            for (const char *name : {"btnTowCallCharges", "btnTowCallPayments"})
                if (auto *button = editor.tshTowOutTowCall->findChild<QToolButton *>(QLatin1String(name)))
                    accounts << button->defaultAction();
            editor.btnCancel->click();
        }, watcher);
        QCOMPARE(recalc, !billed);
        QCOMPARE(accounts, (QList<QAction *>{editor.actVendorCharges, editor.actVendorPayments}));
    }

    void zoneFollowsTheDistance_data()
    {
        // "expected" is the zone and the rounded fee. A text that begins with "|" means that no
        // zone was stored, and 7 is the fee the vehicle had before, so "|7" says nothing was
        // changed. "0|0" means that zone id 0 and fee 0 were stored: too far for every zone is a
        // result, while an unknown distance is an error.
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("inside the first zone") << "99902" << "Local|45" << "";
        QTest::newRow("outside every zone") << "99903" << "0|0" << "";
        QTest::newRow("no pickup ZIP") << "" << "|7" << " ERROR: Location of the Vehicle does not have ZIP.";
        QTest::newRow("ZIP without a centre") << "99904" << "|7"
                                              << "The distance between ZIP 99901 and ZIP 99904 is unknown.";
    }

    void zoneFollowsTheDistance()
    {
        QFETCH(QString, zip);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        // An empty ZIP in the data becomes an SQL NULL and not a quoted text. The fee of 7 is
        // neither zone's fee (45 and 85), so an untouched fee can be recognised.
        const qint64 id = newVehicle(QStringLiteral(", location_zip, tow_fee"),
                                     QStringLiteral(", %1, 7").arg(zip.isEmpty() ? QStringLiteral("NULL") : "'" + zip + "'"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        run(editor, id, [&] {
            // The zone button comes first and OK after it, so the row read back holds what the
            // button put into the open vehicle and OK then stored.
            editor.btnCalcZone->click();
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(watcher.texts, message.isEmpty() ? QStringList() : QStringList{message});
        // The zone is shown by name, or by its bare id when no zone row has that id, as with 0.
        // With a NULL zone concat_ws drops both the part and the separator, so "|7" comes back as
        // "7"; the leading bar is cut from the expected text for that reason.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', coalesce((SELECT z.name::text FROM quendrix.pl_zone z WHERE z.id = "
                                      "i.zone_id), i.zone_id::text), round(i.tow_fee)) FROM quendrix.pl_inventory i WHERE i.id = %1")
                           .arg(id)).toString(),
                 expected.startsWith(QLatin1Char('|')) ? expected.mid(1) : expected);
    }

    // Stores the same three places twice and checks the answer, the message and the rows. The
    // first round has to succeed, or the second would prove nothing about duplicates.
    void addressStoresRefuseCaseOnlyDuplicates()
    {
        const qint64 id = newVehicle(QStringLiteral(", location_name, location_address, location_city, location_state, "
                                                    "location_zip, location_county, delivery_address, delivery_city"),
                                     QStringLiteral(", 'Dock Seven', '7 Pier Rd', 'Tampa', 'FL', '33602', 'Polk', "
                                                    "'1 Quay St', 'Tampa'"));
        TfrmEditCarAssignment editor(m_dm.get());
        // Yes is the answer to every message box here, so a question on the way to storing does
        // not stop the stores.
        ModalWatcher watcher(QMessageBox::Yes);
        // The starting values are the opposite of what is expected. If the work never ran, both
        // checks would fail and not pass by accident.
        bool first[3] = {}, again[3] = {true, true, true};
        run(editor, id, [&] {
            first[0] = editor.AddToAddressBook();
            first[1] = editor.AddVendorPickupLocation();
            first[2] = editor.AddCompanyDeliveryLocation();
            // The same places typed in another case.
            setText(editor.txtLocationName, QStringLiteral("DOCK SEVEN"));
            setText(editor.txtLocationAddress, QStringLiteral("7 pier rd"));
            // Name and street are changed in case for the pickup place, the city for the delivery
            // place, so each store is offered something that differs from its row in capitals
            // alone.
            setText(editor.txtDeliveryCity, QStringLiteral("TAMPA"));
            again[0] = editor.AddToAddressBook();
            again[1] = editor.AddVendorPickupLocation();
            again[2] = editor.AddCompanyDeliveryLocation();
            // Cancel drops the retyped texts of the vehicle, but the stored places are rows of
            // their own and remain, which is what the counts below rely on.
            editor.btnCancel->click();
        }, watcher);
        QVERIFY(first[0] && first[1] && first[2]);
        QVERIFY2(!again[0] && !again[1] && !again[2], qPrintable(QStringLiteral("%1%2%3 ").arg(again[0]).arg(again[1]).arg(again[2]) + watcher.texts.join(QLatin1Char('\n'))));
        QVERIFY(watcher.texts.contains(
            QStringLiteral("Address Book has the same Address you tried to add. This Location was not added.")));
        QVERIFY(watcher.texts.contains(
            QStringLiteral("Vendor Locations have the same Address you tried to add. This Location was not added.")));
        QVERIFY(watcher.texts.contains(
            QStringLiteral("Company Locations have the same Address you tried to add. This Location was not added.")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_address_book WHERE pool_id = %1 AND name = 'Dock Seven'")
                           .arg(m_pool)).toInt(), 1);
        // One text covers both kinds of company place: sorted by type, it must hold exactly one
        // delivery and one pickup street. A duplicate taken in would add another entry, for
        // example a second PICKUP.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(type || ':' || delivery_address, ',' ORDER BY type) FROM "
                                      "quendrix.pl_company_shipto WHERE company_id = %1").arg(m_company)).toString(),
                 QStringLiteral("DELIVERY:1 Quay St,PICKUP:7 Pier Rd"));
    }

    // Follows a place picked from the book through to the route: the place brings its county, the
    // county finds the route, and the route brings fee and driver.
    void pickedLocationBringsTheCheapestCountyRoute()
    {
        // The county is written "polk ", in small letters with a space behind, so it matches the
        // two Polk routes only if case and outer spaces are ignored. The type is NULL, so a place
        // that is marked neither pickup nor delivery must be offered too.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_shipto (company_id, type, delivery_address, "
                                          "delivery_city, delivery_state, delivery_zip, delivery_county) VALUES (%1, NULL, "
                                          "'9 Grove Ln', 'Bartow', 'FL', '99902', 'polk ')").arg(m_company)));
        const qint64 id = newVehicle(QStringLiteral(", tow_fee"), QStringLiteral(", 12"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        run(editor, id, [&] {
            editor.btnLocationBook->click();
            editor.btnOk->click();
        }, watcher, [&editor](QWidget *dialog) {
            auto *lookup = qobject_cast<TDBLookupDialog *>(dialog);
            QVERIFY(lookup);
            QCOMPARE(lookup->objectName(), QStringLiteral("dlgLocateVendorLocation"));
            // An unsold vehicle: the places are the vendor's.
            QCOMPARE(lookup->windowTitle(), QStringLiteral("Lookup Vendor Location"));
            // The chosen place is the dataset's current row, so it has to be located before the
            // dialog is accepted.
            QVERIFY(editor.adsVendorLocations->Locate(QStringLiteral("delivery_address"), QStringLiteral("9 Grove Ln")));
            lookup->accept();
        });
        QCOMPARE(watcher.texts, QStringList());
        // Both Polk routes fit the county; the one at 65 is expected over the one at 90, with its
        // own driver. The vehicle's fee of 12 has to give way, and the location name is the
        // company's name, because the place has none.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', i.business_location, i.location_name, i.location_address, "
                                      "i.location_zip, r.name, round(i.tow_fee), i.dispatch_driver) FROM quendrix.pl_inventory i "
                                      "LEFT JOIN quendrix.pl_route r ON r.id = i.route_id WHERE i.id = %1").arg(id)).toString(),
                 QStringLiteral("1|Bay Mutual|9 Grove Ln|99902|Polk|65|Ray Castillo"));
    }

    // A route with fee 0 brings its driver but must not overwrite the fee: the vehicle starts with
    // 33 and still has 33 afterwards.
    void routeWithoutFeeKeepsTheTypedFee()
    {
        const qint64 id = newVehicle(QStringLiteral(", tow_fee"), QStringLiteral(", 33"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        run(editor, id, [&] {
            const int index = editor.cmbRoute->findText(QStringLiteral("Free Run"));
            editor.cmbRoute->setCurrentIndex(index);
            // setCurrentIndex does not raise activated, which Qt keeps for a choice made by the
            // user. It is raised by hand so that the editor takes the route as chosen.
            Q_EMIT editor.cmbRoute->activated(index);
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', round(tow_fee), dispatch_driver) FROM quendrix.pl_inventory WHERE "
                                      "id = %1").arg(id)).toString(),
                 QStringLiteral("33|Ann Free"));
    }

    // A route may be typed into either route box: a name of the list (any case) takes that route
    // with its fee and driver; any other name is refused with the message and the route shown
    // before stays.
    void typedRouteIsTakenOnlyFromTheList_data()
    {
        // "stored" is route, fee and driver, with "-" where the column is NULL. The first row
        // types the name in small letters and expects the spelling of the list; its fee stays 33
        // because that route's fee is 0. In the refused rows all three columns keep what the
        // vehicle had.
        QTest::addColumn<bool>("towIn");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("told");
        const QString refused = QStringLiteral("This value \"Nowhere Road\" is not in the list. We will add the route in the route "
                                               "table later.");
        QTest::newRow("Location, a route of the list") << false << QStringLiteral("free run") << QStringLiteral("Free Run|33|Ann Free")
                                                       << QStringList{};
        QTest::newRow("Location, not in the list") << false << QStringLiteral("Nowhere Road") << QStringLiteral("-|33|-")
                                                   << QStringList{refused};
        QTest::newRow("Tow In, not in the list") << true << QStringLiteral("Nowhere Road") << QStringLiteral("-|33|-")
                                                 << QStringList{refused};
    }
    void typedRouteIsTakenOnlyFromTheList()
    {
        QFETCH(bool, towIn);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QStringList, told);
        const qint64 id = newVehicle(QStringLiteral(", tow_fee"), QStringLiteral(", 33"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        QString shownAfter;
        run(editor, id, [&] {
            TDBLookupCombo *route = towIn ? editor.cmbTowInRoute : editor.cmbRoute;
            // The tab that holds the box has to be shown first: a widget on a hidden page does not
            // get the focus.
            editor.pcCarInfo->setCurrentWidget(towIn ? editor.tsTowIn : editor.tsLocation);
            route->setFocus();
            // The text is selected so that typing replaces it and does not add to it. Return then
            // ends the entry, which is when the name is looked up in the list.
            route->lineEdit()->selectAll();
            QTest::keyClicks(route->lineEdit(), typed);
            QTest::keyClick(route->lineEdit(), Qt::Key_Return);
            shownAfter = route->currentText();
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(watcher.texts, told);
        // Read before OK, the box shows the route's name as the list spells it. After a refusal it
        // is blank, because the vehicle had no route before.
        QCOMPARE(shownAfter, told.isEmpty() ? QStringLiteral("Free Run") : QString());
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', coalesce(r.name, '-'), round(i.tow_fee), coalesce(i.dispatch_driver, '-')) "
                                      "FROM quendrix.pl_inventory i LEFT JOIN quendrix.pl_route r ON r.id = i.route_id WHERE i.id = %1")
                           .arg(id))
                     .toString(),
                 stored);
    }

    // A route's driver longer than the vehicle's driver column is stored cut to the column's
    // width; OK stores the vehicle.
    void longRouteDriverIsCutToTheColumn()
    {
        const QString driver = QStringLiteral("Bartholomew Alexander Montgomery-Fitzgerald of the Night Shift Crew");
        // Guards the test itself: the name has 67 characters, and one of 50 or fewer would pass
        // without being cut. The stored text is expected to end after "of the", the 50th
        // character.
        QVERIFY(driver.size() > 50);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_route (pool_id, name, tow_fee, preferred_driver) VALUES "
                                          "(%1, 'Long Haul', 70, '%2')").arg(m_pool).arg(driver)));
        const qint64 id = newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        const int result = run(editor, id, [&] {
            const int index = editor.cmbRoute->findText(QStringLiteral("Long Haul"));
            // findText gives -1 when the name is not listed; without this check that would clear
            // the box and the case would fail later with a less clear reason.
            QVERIFY(index >= 0);
            editor.cmbRoute->setCurrentIndex(index);
            Q_EMIT editor.cmbRoute->activated(index);
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(result, 1);
        QCOMPARE(value(QStringLiteral("SELECT dispatch_driver FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 driver.left(50));
    }

    // "Find Pickup Time Simple...": a yard with slots of its own is offered those (a slot that
    // takes nobody, or is closed on a day, is left out) on the next five days; a yard without
    // any takes the pool's slots for every yard, on the scheduled day alone. The chosen slot's
    // day and hours are stored.
    void pickupTimeSimpleOffersTheOpenSlots()
    {
        const qint64 north = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, 'North Yard') "
                                                  "RETURNING id").arg(m_pool)).toLongLong();
        // Location 0 marks a slot of the pool for every yard, the others belong to the main yard.
        // Evening takes 0 vehicles and so must not be offered, and All Day must not show for the
        // main yard, since that yard has slots of its own.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_schedule_slot (pool_id, location_id, slot_name, start_time, "
                                          "end_time, max_positions) VALUES (%1, 0, 'All Day', 8, 16, 2), (%1, %2, 'Morning', 8, "
                                          "11, 3), (%1, %2, 'Noon', 12, 13, 1), (%1, %2, 'Evening', 17, 19, 0)")
                               .arg(m_pool).arg(m_yard)));
        // Closes the yard's Morning slot for tomorrow alone, so it must be missing for day 1 and
        // present on the other days.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_schedule_date (pool_id, location_id, slot_id, schedule_date, "
                                          "disabled) SELECT %1, %2, id, trunc(sysdate()) + 1, 1 FROM quendrix.pl_schedule_slot "
                                          "WHERE pool_id = %1 AND slot_name = 'Morning'").arg(m_pool).arg(m_yard)));
        // Today is asked from the database, whose date also sets the closed day and the
        // comparisons below. The date of the machine running the test could differ from it.
        const QDate today = QDate::fromString(value(QStringLiteral("SELECT to_char(trunc(sysdate()), 'YYYY-MM-DD')")).toString(),
                                              Qt::ISODate);
        QVERIFY(today.isValid());

        // Opens the finder on the vehicle, lists what it offers ("day slot", the day counted from
        // today) and takes the slot named.
        QStringList offered;
        // Fills "offered" anew for each call and leaves the checks of the stored row to the
        // caller. It opens a fresh editor each time, so no slot list is carried over from the
        // vehicle before.
        const auto pick = [&](qint64 id, int dayOffset, const QString &slot) {
            offered.clear();
            TfrmEditCarAssignment editor(m_dm.get());
            ModalWatcher watcher(QMessageBox::Ok);
            run(editor, id, [&] {
                editor.btnSetPickupTimeSimple->click();
                editor.btnOk->click();
            }, watcher, [&](QWidget *dialog) {
                auto *lookup = qobject_cast<TDBLookupDialog *>(dialog);
                QVERIFY(lookup);
                QCOMPARE(lookup->windowTitle(), QStringLiteral("Lookup Schedule Pickup Date and Time"));
                TAstaClientDataSet *slots = editor.adsSchedPickupSlot;
                // Describes the current row as day and slot, such as "2 Noon" for the day after
                // tomorrow, so the expected lists do not depend on the date of the run.
                const auto here = [slots, today] {
                    return QStringLiteral("%1 %2").arg(today.daysTo(slots->FieldByName(QStringLiteral("slot_date"))->Value().toDate()))
                        .arg(slots->FieldByName(QStringLiteral("slot_name"))->AsString());
                };
                for (slots->First(); !slots->Eof(); slots->Next())
                    offered << here();
                // A second pass over the rows that stops on the wanted slot, since the dialog
                // takes the row the dataset stands on. Reaching the end means the slot was not
                // offered.
                for (slots->First(); !slots->Eof() && here() != QStringLiteral("%1 %2").arg(dayOffset).arg(slot);)
                    slots->Next();
                QVERIFY(!slots->Eof());
                lookup->accept();
            });
            QCOMPARE(watcher.texts, QStringList());
        };

        const qint64 own = newVehicle(QStringLiteral(", location_id"), QStringLiteral(", %1").arg(m_yard));
        // Five days of Morning and Noon make ten entries, less the Morning closed on day 1: nine
        // are expected. Noon of day 2 is taken, which stores the hours 12 and 13.
        pick(own, 2, QStringLiteral("Noon"));
        QCOMPARE(offered,
                 (QStringList{"0 Morning", "0 Noon", "1 Noon", "2 Morning", "2 Noon", "3 Morning", "3 Noon", "4 Morning", "4 Noon"}));
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', trunc(sysdate()) + 2 = sched_pickup_date, sched_pickup_start_time, "
                                      "sched_pickup_end_time) FROM quendrix.pl_inventory WHERE id = %1").arg(own)).toString(),
                 QStringLiteral("t|12|13"));

        // North Yard has no slots, so it falls back on the pool's. The scheduled day lies ten days
        // ahead, outside the five days offered to a yard with its own slots, so the one entry
        // expected shows that the scheduled day decides.
        const qint64 shared = newVehicle(QStringLiteral(", location_id, sched_pickup_date"),
                                         QStringLiteral(", %1, trunc(sysdate()) + 10").arg(north));
        pick(shared, 10, QStringLiteral("All Day"));
        QCOMPARE(offered, QStringList{QStringLiteral("10 All Day")});
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', trunc(sysdate()) + 10 = sched_pickup_date, sched_pickup_start_time, "
                                      "sched_pickup_end_time) FROM quendrix.pl_inventory WHERE id = %1").arg(shared)).toString(),
                 QStringLiteral("t|8|16"));
    }

    // "RBA Yard" offers, when it drops down, the yards of the plan the vehicle falls under in the
    // plan's order; the yard chosen there is the vehicle's yard. A vehicle no plan takes is
    // offered none.
    void rbaYardOffersThePlansYards()
    {
        // The plan takes vehicles by state: its location row lists GA, so the vehicle located in
        // GA falls under it and the one in FL does not.
        const qint64 plan = value(QStringLiteral("INSERT INTO quendrix.pl_rba (vendor_id, matching_order, active, plan_name) VALUES "
                                                 "(%1, 1, 1, 'Georgia') RETURNING id").arg(m_company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_rba_location (pl_rba_id, instate_list) VALUES (%1, 'GA')").arg(plan)));
        const auto yard = [this](const char *name) {
            return value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, '%2') RETURNING id")
                             .arg(m_pool).arg(QLatin1String(name))).toLongLong();
        };
        const qint64 east = yard("RBA East"), west = yard("RBA West");
        // East is inserted first but has order 2, and West has order 1, so the expected list, West
        // before East, can come neither from the insert order nor from the names. The third row
        // has yard 0 and must not bring a named yard.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_rba_yard (pl_rba_id, seq_order, yard_id) VALUES (%1, 2, %2), "
                                          "(%1, 1, %3), (%1, 3, 0)").arg(plan).arg(east).arg(west)));

        const auto offered = [&](qint64 id, const QString &choice) {
            QStringList texts;
            TfrmEditCarAssignment editor(m_dm.get());
            ModalWatcher watcher(QMessageBox::Ok);
            run(editor, id, [&] {
                // The list is filled when it drops down, so it is opened once and closed again
                // before its entries are read. Blank entries are skipped in the collected texts.
                editor.txtTowRBAYard->showPopup();
                editor.txtTowRBAYard->hidePopup();
                for (int i = 0; i < editor.txtTowRBAYard->count(); ++i)
                    if (!editor.txtTowRBAYard->itemText(i).isEmpty())
                        texts << editor.txtTowRBAYard->itemText(i);
                // The choice is made only if the list has it. For the vehicle no plan takes,
                // nothing is chosen and OK must leave its yard as it was.
                const int index = editor.txtTowRBAYard->findText(choice);
                if (index >= 0) {
                    editor.txtTowRBAYard->setCurrentIndex(index);
                    Q_EMIT editor.txtTowRBAYard->activated(index);
                }
                editor.btnOk->click();
            }, watcher);
            // QCOMPARE leaves its function with a plain return, which does not compile in a lambda
            // that returns a list. The inner lambda without a result gives it a place to return
            // from.
            [&] { QCOMPARE(watcher.texts, QStringList()); }();
            return texts;
        };
        const qint64 georgia = newVehicle(QStringLiteral(", location_state, location_id"), QStringLiteral(", 'GA', %1").arg(m_yard));
        QCOMPARE(offered(georgia, QStringLiteral("RBA East")), (QStringList{QStringLiteral("RBA West"), QStringLiteral("RBA East")}));
        QCOMPARE(value(QStringLiteral("SELECT location_id FROM quendrix.pl_inventory WHERE id = %1").arg(georgia)).toLongLong(), east);
        const qint64 florida = newVehicle(QStringLiteral(", location_state, location_id"), QStringLiteral(", 'FL', %1").arg(m_yard));
        QCOMPARE(offered(florida, QStringLiteral("RBA East")), QStringList());
        QCOMPARE(value(QStringLiteral("SELECT location_id FROM quendrix.pl_inventory WHERE id = %1").arg(florida)).toLongLong(), m_yard);
    }

    // Goes through the life of one assignment with a single editor object: assign from the menu,
    // offer the last sale, refuse two other vehicles, remove again. The object has to be the same
    // throughout, because the last sale is kept in the editor and not in the database.
    void saleMenuAssignsRefusesAndRemoves()
    {
        const qint64 id = newVehicle(QStringLiteral(", location_id"), QStringLiteral(", %1").arg(m_yard));
        const qint64 sold = newVehicle(QStringLiteral(", sale_date"), QStringLiteral(", now()"));
        const qint64 held = newVehicle(QStringLiteral(", legal_hold"), QStringLiteral(", 1"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);

        QStringList offered;
        // The starting values are the opposite of those expected, so work that did not run makes
        // the checks fail.
        bool lastEnabledBefore = true, ticked = false, lastEnabledAfter = false;
        QString current;
        run(editor, id, [&] {
            editor.BuildFutureAuctionsMenu();
            const QList<TAuctionMenuItem *> items = saleItems(editor.popFutureAuctions);
            // Only the text after the first ")" is compared, so the part of the caption before it
            // is left open. A caption without ")" would give an empty text and fail.
            for (TAuctionMenuItem *item : items)
                offered << item->text().section(QLatin1Char(')'), 1).trimmed();
            lastEnabledBefore = lastSaleEnabled(editor.popFutureAuctions);
            if (!items.isEmpty())
                items.first()->trigger();
            current = editor.txtCurrentAuction->text();
            // The menu is built again after the assignment, since the tick and the state of the
            // last sale entry are set when it is built. The items are fetched anew and the earlier
            // list is not used again.
            editor.BuildFutureAuctionsMenu();
            const QList<TAuctionMenuItem *> again = saleItems(editor.popFutureAuctions);
            ticked = !again.isEmpty() && again.first()->isChecked();
            lastEnabledAfter = lastSaleEnabled(editor.popFutureAuctions);
            editor.btnOk->click();
        }, watcher);
        QVERIFY2(offered == QStringList{QStringLiteral("WED - Lane A")},
                 qPrintable(offered.join(QLatin1Char(',')) + QLatin1Char('/') + watcher.texts.join(QLatin1Char('\n'))));
        QVERIFY(!lastEnabledBefore);
        QVERIFY(ticked);
        QVERIFY(lastEnabledAfter);
        // The line has no prefix: the run number is the position alone.
        QVERIFY2(current.endsWith(QStringLiteral("WED - Lane A - 001")), qPrintable(current));
        QCOMPARE(value(QStringLiteral("SELECT auction_id FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toLongLong(), m_auction);
        QCOMPARE(editor.LastAuctionId, int(m_auction));

        // The last sale is offered for the next vehicles; sold and held ones are refused.
        for (const auto &[vehicle, refusal] :
             {std::pair{sold, QStringLiteral("You Cannot Add This Sold Vehicle Into This Sale Line Of This Auction!!!")},
              std::pair{held, QStringLiteral("You Cannot Add This Vehicle with Legal Hold Set Into This Sale Line Of This "
                                             "Auction!!!")}}) {
            // The watcher gathers texts over all runs, so they are cleared here; otherwise a
            // refusal from the vehicle before could satisfy the check.
            watcher.texts.clear();
            run(editor, vehicle, [&] {
                editor.btnAssignToOldAuction->click();
                editor.btnOk->click();
            }, watcher);
            QVERIFY2(watcher.texts.contains(refusal), qPrintable(watcher.texts.join(QLatin1Char('\n'))));
            // The message alone is not enough: there must be no placement row either, so the
            // refusal came before anything was stored.
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE inventory_id = %1")
                               .arg(vehicle)).toInt(), 0);
        }

        // Removed from its sale, the vehicle names no auction when it is placed in none, and the
        // earlier auction it did not sell in when it stays placed there, also when the clerk had
        // changed the vehicle before (saved with it by OK).
        const QString placed = QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(id);
        const QString currentAuction = QStringLiteral("SELECT auction_id FROM quendrix.pl_inventory WHERE id = %1").arg(id);
        // The first pass removes the assignment made from the menu above and expects auction 0, as
        // nothing is left. The second places the vehicle in the past and the future auction and
        // expects the past one to become its auction again. The first pass has to come first,
        // since it uses up that earlier assignment.
        for (const qint64 left : {qint64(0), m_pastAuction}) {
            if (left)
                QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, "
                                                  "seq_order) VALUES (%1, %3, %4, 1), (%2, %3, %4, 1); "
                                                  "UPDATE quendrix.pl_inventory SET auction_id = %2 WHERE id = %3")
                                       .arg(left).arg(m_auction).arg(id).arg(m_line)));
            watcher.texts.clear();
            QString shown;
            run(editor, id, [&] {
                // Changes another field before the removal, with a text that differs in each pass,
                // so the check at the end shows that the removal did not lose an edit still open.
                setText(editor.txtLocationName, QStringLiteral("Lot %1").arg(left));
                editor.btnDelFromAuction->click();
                shown = editor.txtCurrentAuction->text();
                editor.btnOk->click();
            }, watcher);
            QVERIFY2(watcher.texts.size() == 1, qPrintable(watcher.texts.join(QLatin1Char('\n')))); // the question only
            // The question has to name the auction the vehicle is being taken from, WED, in both
            // passes, also when it stays placed in the past one.
            QVERIFY2(watcher.texts.constFirst().contains(QLatin1String("WED")), qPrintable(watcher.texts.constFirst()));
            QCOMPARE(value(placed).toInt(), left ? 1 : 0);
            QCOMPARE(value(currentAuction).toLongLong(), left);
            QCOMPARE(shown.contains(QLatin1String("OLD")), left != 0);
            QCOMPARE(value(QStringLiteral("SELECT location_name FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                     QStringLiteral("Lot %1").arg(left));
        }
    }

    // "Assign to the last Sale" of the menu puts the next vehicle on the last sale, and that
    // assignment (with its own run number) becomes the last sale; the button "Assign To Last
    // Sale" assigns as well but leaves the last sale as it was.
    void lastSaleFromTheMenuBecomesTheLastSale()
    {
        const QString yard = QStringLiteral(", %1").arg(m_yard);
        const qint64 first = newVehicle(QStringLiteral(", location_id"), yard);
        const qint64 second = newVehicle(QStringLiteral(", location_id"), yard);
        const qint64 third = newVehicle(QStringLiteral(", location_id"), yard);
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        // Raises aboutToShow, as opening the menu would, so the entries are those for the vehicle
        // now open. An empty name asks for the first sale line, any other for the entry with that
        // object name; the result is null when there is none.
        const auto menuEntry = [&editor](const QString &name) -> QAction * {
            Q_EMIT editor.popFutureAuctions->aboutToShow();
            if (name.isEmpty())
                return saleItems(editor.popFutureAuctions).value(0);
            return editor.popFutureAuctions->findChild<QAction *>(name);
        };
        run(editor, first, [&] {
            if (QAction *line = menuEntry(QString()))
                line->trigger();
            editor.btnOk->click();
        }, watcher);
        // The editor still holds this text after the run has closed; the second vehicle's entry
        // must show it as its tooltip.
        const QString firstSale = editor.LastAuctionText;
        QVERIFY2(!firstSale.isEmpty(), qPrintable(watcher.texts.join(u'\n')));

        QString secondShown;
        run(editor, second, [&] {
            QAction *last = menuEntry(QStringLiteral("itmAssignToLastSale"));
            QVERIFY(last && last->isEnabled());
            QCOMPARE(last->toolTip(), firstSale);
            last->trigger();
            secondShown = editor.txtCurrentAuction->text();
            editor.btnOk->click();
        }, watcher);
        // Same auction and line, yet the texts have to differ, because each vehicle gets its own
        // run number. That difference is what lets the next checks tell which assignment counts as
        // the last sale.
        QVERIFY(!secondShown.isEmpty() && secondShown != firstSale);
        QCOMPARE(editor.LastAuctionText, secondShown);
        QCOMPARE(editor.btnAssignToOldAuction->toolTip(), secondShown);

        QString thirdShown;
        run(editor, third, [&] {
            editor.btnAssignToOldAuction->click();
            thirdShown = editor.txtCurrentAuction->text();
            editor.btnOk->click();
        }, watcher);
        QVERIFY(!thirdShown.isEmpty() && thirdShown != secondShown);
        // The button gave the third vehicle a run number of its own, but the last sale is still
        // the second vehicle's. Taking over the third text here would make the button behave like
        // the menu entry.
        QCOMPARE(editor.LastAuctionText, secondShown);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id IN (%1, %2, %3) AND auction_id = %4")
                           .arg(first).arg(second).arg(third).arg(m_auction)).toInt(), 3);
    }

    // A yard list about to drop down warns when the vehicle is on a sale whose auction is for
    // one kind of yard or one yard; the list still drops down and the yard can be changed. The
    // list of the yards of the assignment plan does not warn.
    void yardListsWarnOfAYardFilteredSale_data()
    {
        // The yard number of the auction decides: the rows use -11 for non-network yards, -22 for
        // network yards and 0 for all. The last row keeps -11 and changes the box alone, so the
        // missing warning there comes from the box and not from the auction.
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("auctionYards");
        QTest::addColumn<bool>("warned");
        QTest::newRow("Location tab, non-network yards") << "cmbLocation" << -11 << true;
        QTest::newRow("Location tab, all yards") << "cmbLocation" << 0 << false;
        QTest::newRow("Tow In tab, network yards") << "cmbLocationTowIn" << -22 << true;
        QTest::newRow("RBA yards") << "txtTowRBAYard" << -11 << false;
    }

    void yardListsWarnOfAYardFilteredSale()
    {
        QFETCH(QString, list);
        QFETCH(int, auctionYards);
        QFETCH(bool, warned);
        const qint64 auction = value(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date, type, location_id) "
                                                    "VALUES (%1, 'YRD', trunc(now()) + interval '5 days', 'SALVAGE', %2) RETURNING id")
                                         .arg(m_pool)
                                         .arg(auctionYards))
                                   .toLongLong();
        // Setting the auction on the vehicle is enough for this test; it is not placed on a sale
        // line.
        const qint64 id = newVehicle(QStringLiteral(", auction_id"), QStringLiteral(", %1").arg(auction));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        bool dropped = false;
        run(editor, id, [&] {
            auto *combo = editor.findChild<QComboBox *>(list);
            QVERIFY(combo);
            // The click below is sent to the box on the screen, so the tab it sits on has to be
            // brought up first.
            ClickTab(editor.pcCarInfo, combo->parentWidget());
            QTest::mouseClick(combo, Qt::LeftButton);
            // An empty list (no assignment plan here) has nothing to drop down.
            dropped = combo->view()->isVisible() || combo->count() == 0;
            // The list is closed before Cancel, because an open popup takes the input of the
            // application.
            combo->hidePopup();
            editor.btnCancel->click();
        }, watcher);
        QVERIFY(dropped);
        const QString warning = QStringLiteral("This Item is assigned to a SALE. Changing auction Yard may affect it,\r\nas Zelto "
                                               "supports Yard Filtering for Auctions!!!");
        // Both outcomes are checked with one comparison: the warning must be there when expected
        // and missing when not. Other messages do not matter here.
        QCOMPARE(watcher.texts.contains(warning), warned);
    }

    // Opens the Titles tab on vehicles that differ in one point each and checks which of them a
    // sub-filter lists. No filter is set at first, so the tab starts without rows.
    void titlesTabOpensEmptyAndFindsTitlesAwaitingCapture()
    {
        // Turns on the final title approval for the shared company; the flag stays on for the case
        // that follows.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET require_final_title_approval = 1 WHERE id = %1")
                               .arg(m_company)));
        const QString finalIn = QStringLiteral(", title_state_received_date");
        // All three have their title in; legal hold and a sale are what keep the second and third
        // out of the capture list. The fourth has no title date and has left the lot, which the
        // on-lot filter must leave out.
        const qint64 waiting = newVehicle(finalIn, QStringLiteral(", now()"));
        const qint64 held = newVehicle(finalIn + QStringLiteral(", legal_hold"), QStringLiteral(", now(), 1"));
        const qint64 onSale = newVehicle(finalIn + QStringLiteral(", auction_id"), QStringLiteral(", now(), %1").arg(m_auction));
        const qint64 offLot = newVehicle(QStringLiteral(", offlot_date"), QStringLiteral(", now()"));
        TfrmTitles list;
        // The tab gets its Dm before it is activated, since its datasets need a connection by
        // then.
        list.SetDataModule(m_dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        QCOMPARE(list.adsMaster->RecordCount(), 0);
        // Reads the ids by row and column without moving the dataset's current record.
        const auto listed = [&list] {
            QSet<qint64> ids;
            const int column = list.adsMaster->FieldByName(QStringLiteral("id"))->Index();
            for (int row = 0; row < list.adsMaster->RecordCount(); ++row)
                ids << list.adsMaster->CellValue(row, column).toLongLong();
            return ids;
        };
        list.SelectSubFilter(QStringLiteral("Final Title Awaiting Capture"));
        // The full set can be compared because no earlier case gives a vehicle a title date. The
        // on-lot list below also holds vehicles of other cases, so there the test asks for single
        // ids.
        QCOMPARE(listed(), QSet<qint64>{waiting});
        list.SelectSubFilter(QStringLiteral("All, On Lot"));
        QVERIFY(listed().contains(held) && listed().contains(onSale) && !listed().contains(offLot));
        for (const QString &caption : {QStringLiteral("Vehicles in Future Sale"), QStringLiteral("Final Title Approval Issues"),
                                       QStringLiteral("Original Title In, DPV-Ready To Pay"), QStringLiteral("Sold, FT In, FT Not OUT")}) {
            list.SelectSubFilter(caption);
            // These filters are checked for running at all: a condition PostgreSQL rejects would
            // leave the dataset closed. Their rows are not compared in this loop.
            QVERIFY2(list.adsMaster->Active(), qPrintable(caption));
        }
        list.SelectSubFilter(QStringLiteral("Vehicles in Future Sale"));
        QVERIFY(listed().contains(onSale));
        QCOMPARE(watcher.texts, QStringList());
    }

    // Takes the menu through three states: no search allowed, a heading and one search allowed,
    // and the heading moved behind its search.
    void userItemsOfferTheAllowedSearches()
    {
        const qint64 polk = newVehicle(QStringLiteral(", location_county"), QStringLiteral(", 'POLK'"));
        // Inserts a saved search under the pool's code, with the condition, the group and the
        // order in the three value columns. An empty condition is stored as NULL and makes the row
        // a heading. The condition stands inside an SQL literal, so its own quotes must be passed
        // doubled: ''POLK'' is stored as 'POLK'.
        const auto search = [this](const QString &group, const QString &caption, const QString &condition, int order) {
            return value(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue, svalue1, svalue2) "
                                        "VALUES (34, 'TOWED', '%1', %2, '%3', '%4') RETURNING id")
                             .arg(caption, condition.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(condition),
                                  group)
                             .arg(order)).toLongLong();
        };
        const qint64 heading = search(QStringLiteral("A"), QStringLiteral("Pickups"), QString(), 0);
        const qint64 county = search(QStringLiteral("A"), QStringLiteral("Polk pickups"), QStringLiteral("(location_county = ''POLK'')"), 1);
        // Its id is not kept and not allowed below. Its condition would list every vehicle, so it
        // must not show up in the menu.
        search(QStringLiteral("A"), QStringLiteral("Not allowed"), QStringLiteral("(1=1)"), 2);
        TfrmWorkflow list;
        list.SetDataModule(m_dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        QCOMPARE(list.adsMaster->RecordCount(), 0);
        // Lists the top level of the menu without separators. A search under a heading does not
        // appear here, which is why "Pickups" is expected and "Polk pickups" is not.
        const auto captions = [&list] {
            QStringList texts;
            for (QAction *action : list.popSubFilter->actions())
                if (!action->isSeparator())
                    texts << action->text();
            return texts;
        };
        QCOMPARE(captions(), QStringList{QStringLiteral("No Items Selected")});

        // The allowed list ends in "x)", which is no id. The menu has to come out right in spite
        // of it, and no message may appear, so such a piece must not break the query that reads
        // the searches.
        QVERIFY2(m_dm->SetUserSetting(QStringLiteral("ALLOWED_USER_SEARCHES"), QStringLiteral("%1,%2,x)").arg(county).arg(heading)) == 1,
                 qPrintable(m_dm->LastSQLError()));
        // The menu is rebuilt on this action; storing the setting alone does not change a tab that
        // is already open.
        list.ApplyNewUserConfigSettings1->trigger();
        QVERIFY2(captions() == (QStringList{QStringLiteral("No Items Selected"), QStringLiteral("Pickups")}),
                 qPrintable(captions().join(QLatin1Char(',')) + QLatin1Char('/') + watcher.texts.join(QLatin1Char('\n')) + QLatin1Char('/')
                            + m_dm->GetUserSetting(QStringLiteral("ALLOWED_USER_SEARCHES"))));
        list.SelectSubFilter(QStringLiteral("Polk pickups"));
        // One row is expected although earlier cases left vehicles in "Polk": the comparison in
        // the condition minds the case, and only this vehicle has POLK in capitals.
        QCOMPARE(list.adsMaster->RecordCount(), 1);
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("id"))->Value().toLongLong(), polk);
        QCOMPARE(watcher.texts, QStringList());

        // A heading whose condition was cleared to an empty text, ordered after its searches,
        // still heads its group.
        value(QStringLiteral("UPDATE quendrix.qx_string SET svalue = '', svalue2 = '5' WHERE id = %1").arg(heading));
        list.ApplyNewUserConfigSettings1->trigger();
        QCOMPARE(captions(), (QStringList{QStringLiteral("No Items Selected"), QStringLiteral("Pickups")}));
        m_dm->SetUserSetting(QStringLiteral("ALLOWED_USER_SEARCHES"), QString());
    }
};

} // namespace tst_careditortowing_db

// Builds the main function with an application object, which the widgets need, and runs
// initTestCase, the cases in their declared order and cleanupTestCase. The moc include after it is
// needed because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_careditortowing_db::TestCarEditorTowingDb)
#include "tst_careditortowing_db.moc"
