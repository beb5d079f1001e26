// The fee plan lists against the schema, as an administrator of pool P1 sees them: the global
// assignments of the pool's levels ("Add Company Types" twice adds nothing), the VFP list's
// plan actions, the buyer and vendor plan windows, a new auto-fee set, and a schedule's brackets
// keyed to their schedule.
#include "common/zexception.h"
#include "frame/config/vfplist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "modalwatcher.h"
#include "partiesrecorder.h"
#include "scriptedinteraction.h"
#include "parties/buyerfeeplans.h"
#include "parties/feeplanchoices.h"
#include "parties/feeplancharges.h"
#include "parties/feeplanlists.h"
#include "parties/vendorfeeplans.h"
#include "printing/dialogs/selectdialogs.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_feeplanwindows_db {

namespace {

// Pool 651 stands in domain 65, which serves as both vendor and buyer domain throughout. A global
// plan is stored with minus the domain as its vendor, so the seeds write "-%1" and get -65, an id
// that matches no company row.
constexpr int kPool = 651;
constexpr int kDomain = 65;
// The second pool has a domain of its own, so a session opened on it shares neither pool nor
// domain with the rows under test. asStranger depends on that difference.
constexpr int kStrangerPool = 661;
constexpr int kStrangerDomain = 66;

// What a grid column's drop-down offers for the grid's current row.
QStringList offered(TDBGrid *grid, const char *field)
{
    // The editor is made straight from the column's delegate instead of being opened in the view,
    // so the grid never enters editing and the list can be read at a point where a test is not
    // ready to change the cell. The unique_ptr deletes it on return.
    const int column = grid->ColumnOfField(QLatin1String(field));
    auto *delegate = qobject_cast<TDBGridLookupDelegate *>(grid->itemDelegateForColumn(column));
    // A column without a lookup delegate yields a readable marker instead of an empty list, so a
    // failed comparison tells a missing drop-down from one that offers nothing.
    if (!delegate)
        return {QStringLiteral("no drop-down")};
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), grid->model()->index(0, column)));
    auto *box = qobject_cast<QComboBox *>(editor.get());
    QStringList items;
    // Item 0 is left out of the result, so the expected lists hold the entries from item 1 on.
    // chooseInCell keeps the same convention and refuses item 0 as a choice.
    for (int i = 1; box && i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The cell editor of the grid that is open (closed ones wait hidden for their deletion).
template<class Editor>
Editor *openEditor(TDBGrid *grid)
{
    // Returns the first visible editor of the asked type, or null. The null matters as much as the
    // editor: the typing helpers wait for it to learn that the cell has closed, and the
    // administrator test reads it as "this cell cannot be edited".
    for (Editor *editor : grid->viewport()->findChildren<Editor *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// F2 on the grid's cell of the field on the current row: the cell's editor opens.
void pressF2On(TDBGrid *grid, const char *field)
{
    // With no current cell the row is -1, which is raised to 0 so that the first row is edited. An
    // existing current row is kept and only the column changes.
    const int row = std::max(grid->currentIndex().row(), 0);
    grid->setCurrentIndex(grid->model()->index(row, grid->ColumnOfField(QLatin1String(field))));
    QTest::keyClick(grid, Qt::Key_F2);
}

// Types the text into the grid's cell of the field on the current row as a user does: F2 opens
// the cell's editor, the text is typed, Return stores it.
void typeIntoCell(TDBGrid *grid, const char *field, const QString &text)
{
    pressF2On(grid, field);
    auto *editor = openEditor<QLineEdit>(grid);
    // A failed check in a helper or a step leaves just that function: the failure is recorded, but
    // the calling test goes on. Code after a call must therefore not assume that the cell was
    // changed.
    QVERIFY2(editor, field);
    // The editor opens with the cell's present value, so it is selected first and the typed text
    // replaces it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view stores the editor's text after the key.
    QTRY_VERIFY(!openEditor<QLineEdit>(grid));
}

// Chooses the text from the drop-down of the grid's cell of the field on the current row.
void chooseInCell(TDBGrid *grid, const char *field, const QString &text)
{
    pressF2On(grid, field);
    auto *box = openEditor<QComboBox>(grid);
    QVERIFY2(box, field);
    // findText gives -1 for a text that is not offered, and 0 is the leading item that offered()
    // skips. Requiring more than 0 rejects both, and the message then names the text that was
    // wanted.
    const int item = box->findText(text);
    QVERIFY2(item > 0, qPrintable(text));
    box->setCurrentIndex(item);
    // Setting the index only changes the open editor. Return is what makes the view commit the
    // choice to the row, and the wait after it keeps the caller from reading the field before the
    // editor has closed.
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!openEditor<QComboBox>(grid));
}

// What the drop-down of the grid's column of the field shows for a stored value.
QString shownFor(TDBGrid *grid, const char *field, const QVariant &value)
{
    // Asks the delegate to translate a stored value, without opening an editor or needing that
    // value in the current row. Tests use it to compare the number in the field with the name the
    // user reads.
    auto *delegate = qobject_cast<TDBGridLookupDelegate *>(grid->itemDelegateForColumn(grid->ColumnOfField(QLatin1String(field))));
    return delegate ? delegate->DisplayOf(value) : QStringLiteral("no drop-down");
}

} // namespace

// The slots share one database and Qt Test runs them in the order they are declared, so later
// tests meet the rows of earlier ones. globalPlansChosenByName, for instance, expects "Saved" from
// buyerPlanAndFeeSaveAndCancel, two unnamed plans from buyerPlans and "Global parts" from
// vendorDefaultPlanChoices. Moving, removing or singling out a slot can change another's result.
class TestFeePlanWindowsDb : public QObject
{
    Q_OBJECT

private:
    // The tests seed rows and check results through m_db, while the windows work through the
    // administrator's session in m_admin. A value read back through m_db has therefore really been
    // written to the database and is not just held in a window's data set.
    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_admin;

    // Builds a fresh data module for each test on the shared administrator connection, so a
    // session altered by one test, such as IsAdmin set to false, does not reach the next. The
    // caller owns it and must keep it alive longer than the windows that get its raw pointer.
    std::unique_ptr<Dm> dataModule()
    {
        auto dm = std::make_unique<Dm>(m_admin);
        dm->DataAccessEnabled = true;
        // The session is copied, filled in and handed back as a whole through SetSession. Changing
        // the local copy alone would have no effect on the module;
        // planActionsOnlyForAdministrators follows the same steps.
        TSession session = dm->Session;
        session.PoolId = kPool;
        session.VendorDomainId = kDomain;
        session.BuyerDomainId = kDomain;
        session.IsAdmin = true;
        dm->SetSession(session);
        return dm;
    }

    // Shows the window modally, runs step while it is up, then presses OK.
    // Other dialogs the step opens go to other.
    template<class Window>
    void run(Window &window, const std::function<void()> &show, const std::function<void()> &step,
             QMessageBox::StandardButton answer = QMessageBox::Yes, const std::function<void(QWidget *)> &other = {})
    {
        // The watcher has to exist before show() is called, because show() does not return until
        // the window closes and the step can only be started from the watcher's callback. The
        // answer given here is passed on to it for the whole run.
        ModalWatcher watcher(answer);
        bool done = false;
        watcher.onDialog = [&](QWidget *dialog) {
            // A dialog that is not the window under test goes to the handler, if the caller gave
            // one. chargeEditing uses this to work the charge selection that opens in the middle
            // of its step.
            if (dialog != &window && other)
                return other(dialog);
            // Without a handler a foreign dialog is left alone here. The window itself is taken up
            // once, so a second notice for it cannot run the step again.
            if (dialog != &window || done)
                return;
            done = true;
            // The step is queued and not called in place, so the callback returns first and the
            // step runs from the window's own event loop. Dialogs opened by the step can then be
            // reported in their turn. Capturing by reference works because show() keeps this frame
            // alive until the window has closed.
            QTimer::singleShot(0, &window, [&] {
                step();
                // OK ends the modal loop; without this click show() would never return. It is
                // pressed even when a check inside the step failed, since such a failure only
                // leaves the step. Several tests leave an edit unposted on purpose and rely on OK
                // to store it.
                window.btnOk->click();
            });
        };
        show();
        // Fails the test when the window never came up. Otherwise the step would have been skipped
        // without notice and the caller would go on to compare its untouched starting values.
        QVERIFY(done);
    }

    // Runs each statement as an administrator's session of a pool of another domain (plans are
    // the administrators' to write): the rows each touched, -1 for one refused.
    QList<int> asStranger(const QStringList &statements)
    {
        // The result keeps the order of the statements. A value of 0 means that the statement ran
        // but found no row it could change, which differs from -1, where the database refused to
        // run it at all.
        QList<int> rows;
        {
            // The connection handle lives in an inner block because Qt wants no handle or query
            // left on a connection when removeDatabase is called. Moving that call into the block
            // would leave the connection in use while it is removed.
            QSqlDatabase stranger = m_db->openSession(QStringLiteral("stranger"), QStringLiteral("zelto_session_admin"), kStrangerPool, true);
            for (const QString &sql : statements) {
                QSqlQuery query(stranger);
                rows << (query.exec(sql) ? query.numRowsAffected() : -1);
                if (rows.last() < 0)
                    qWarning("%s", qPrintable(query.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("stranger"));
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // Ids are given explicitly so that the tests can name rows: company 100 is the vendor
        // worked on, plan 10 its own, plan 11 the domain's global plan and 40 the buyer fee
        // schedule. The order matters where one row names another: the pool is created first and
        // pointed at plan 11 by an update once that plan exists.
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (%1, 'D')").arg(kDomain),
                 QStringLiteral("INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id) VALUES (%1, 'P1', 'Pool', %2, %2)")
                     .arg(kPool)
                     .arg(kDomain),
                 QStringLiteral("INSERT INTO pl_company_type (id, name) VALUES (1, 'Insurance'), (2, 'Rental')"),
                 QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, company_type_id, is_vendor) VALUES "
                                "(100, %1, 'A1', 'Alpha', 1, 1)")
                     .arg(kDomain),
                 QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active) VALUES "
                                "(10, 100, 'STD', 'Alpha Standard', 1), (11, -%1, 'GLB', 'Global Standard', 1)")
                     .arg(kDomain),
                 QStringLiteral("UPDATE pl_pool SET vfp_id = 11 WHERE id = %1").arg(kPool),
                 QStringLiteral("INSERT INTO pl_buyer_fee_schedule (id, pool_id, name) VALUES (40, %1, 'Buyer fees')").arg(kPool),
                 QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (%1, 'Stranger')").arg(kStrangerDomain),
                 QStringLiteral("INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id) VALUES (%1, 'SX', 'Stranger', %2, %2)")
                     .arg(kStrangerPool)
                     .arg(kStrangerDomain),
             })
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error() + QLatin1Char(' ') + sql));
        // The administrator session is opened after the seeding and stays open for the whole run.
        // Each data module borrows it, so a test must not close it.
        m_admin = m_db->openSession(QStringLiteral("admin"), QStringLiteral("zelto_session_admin"), kPool, true);
        QVERIFY(m_admin.isOpen());
    }

    void cleanupTestCase()
    {
        // The member is closed and then replaced by an empty handle, because a QSqlDatabase still
        // held here would keep the connection in use when removeDatabase runs. The test database
        // is let go last, after the session that worked on it.
        m_admin.close();
        m_admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        m_db.reset();
    }

    void globalAssignments()
    {
        auto dm = dataModule();
        TfrmEditGlobalFP window(nullptr, dm.get());
        // Both counts start at -1, a number RecordCount cannot give, so a step that stopped early
        // fails the comparison instead of passing by chance.
        int typeRows = -1;
        int typeRowsAgain = -1;
        QString poolPlan;
        run(window, [&] { window.Execute(kPool, false); }, [&] {
            poolPlan = window.adsMaster->FieldByName(QStringLiteral("vfp_name"))->AsString();
            QVERIFY(window.actAddTypes->isEnabled());
            // The action is triggered twice and the rows are counted after each time. Equal counts
            // show that the second run skips the types that already have a row for this pool.
            window.actAddTypes->trigger();
            typeRows = window.adsTypes->RecordCount();
            window.actAddTypes->trigger();
            typeRowsAgain = window.adsTypes->RecordCount();
            // A plan assigned on the company type level is stored with OK.
            window.adsTypes->First();
            window.adsTypes->Edit();
            window.adsTypes->FieldByName(QStringLiteral("vfp_id"))->SetValue(11);
        });
        QCOMPARE(poolPlan, QStringLiteral("Global Standard"));
        // The expected number is read from the table instead of being written as 2, so company
        // types from elsewhere in the schema do not break the test. The check for at least two
        // makes sure that the two seeded types are among what is counted.
        const int types = m_db->value(QStringLiteral("SELECT count(*) FROM pl_company_type")).toInt();
        QVERIFY(types >= 2);
        QCOMPARE(typeRows, types);
        QCOMPARE(typeRowsAgain, types);
        // Only the first type row was given plan 11, so exactly one stored row may carry it. Zero
        // would mean that OK dropped the open edit, and more than one that the plan spread to
        // other types.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_company_type_fp WHERE pool_id = %1 AND vfp_id = 11").arg(kPool)).toInt(),
                 1);
    }

    // "Global VFPs..." opens the plans of minus the session's vendor domain, "Assign Global
    // VFPs..." the assignments of the session's pool.
    void vfpListActions()
    {
        auto dm = dataModule();
        TfrmEditVFP list(nullptr, dm.get());
        // The recorder must be alive while the two actions run, as it notes which window each one
        // asks for and with which key. For domain 65 and pool 651 the expected entries are "plans
        // -65" and "assignments 651".
        PartiesRecorder doors;
        run(list, [&] { list.Execute(kDomain); }, [&] {
            list.actEditGlobalVFP->trigger();
            list.actAssignGlobalVFP->trigger();
        });
        QCOMPARE(doors.asked, (QStringList{QStringLiteral("plans -%1").arg(kDomain), QStringLiteral("assignments %1").arg(kPool)}));
    }

    // The domain's first buyer plan is "DFLT" and the default, the next "NEW", each with the
    // five fees unused; the default is refused while another plan exists. A charge shows the
    // page of its formula type only; a misspelt type shows none.
    void buyerPlans()
    {
        auto dm = dataModule();
        TfrmBFP window(nullptr, dm.get());
        QStringList plans;
        QStringList fees;
        QString refusal;
        QStringList pages;
        QVariant buyback;
        QStringList panel;
        bool rateFee = false;
        run(window, [&] { window.Execute(kDomain, false); }, [&] {
            // The plan's fields open once the domain has a plan, and show the current one.
            panel << QString::number(window.pnlPlan->isEnabled());
            window.actAddBFP->trigger();
            panel << QString::number(window.pnlPlan->isEnabled()) + window.edtPlanCode->text()
                         + QString::number(window.findChild<QCheckBox *>(QStringLiteral("chkIsDefault"))->isChecked());
            window.actAddBFP->trigger();
            // A rate of the current fee, added with its navigator.
            window.navFeeRates->nbInsert->trigger();
            window.adsFeeRates->FieldByName(QStringLiteral("free_periods"))->SetValue(2);
            window.navFeeRates->nbPost->trigger();
            // Two things must hold: the new rate carries the id of the fee that is current, which
            // the step never sets, and the row is in the table. The count goes through m_db, so it
            // becomes 1 only after the navigator's Post has written the row.
            rateFee = window.adsFeeRates->FieldByName(QStringLiteral("bfp_fee_id"))->AsInteger()
                              == window.adsFees->FieldByName(QStringLiteral("id"))->AsInteger()
                          && m_db->value(QStringLiteral("SELECT count(*) FROM pl_bfp_fee_calc WHERE free_periods = 2")).toInt() == 1;
            // CellValue takes the row number, so the list is read without moving the current plan.
            // Each entry joins the code and the default flag: "DFLT1" is the default plan and
            // "NEW0" the one added after it.
            for (int row = 0; row < window.adsMaster->RecordCount(); ++row)
                plans << window.adsMaster->CellValue(row, window.adsMaster->FieldByName(QStringLiteral("plan_code"))->Index()).toString() +
                             window.adsMaster->CellValue(row, window.adsMaster->FieldByName(QStringLiteral("isdefault"))->Index()).toString();
            // Two plans with five fees each exist by now, yet five entries are expected, because
            // the fee data set holds the fees of one plan. The digit after each name is its
            // not_calculated flag, 1 for a fee not in use.
            for (int row = 0; row < window.adsFees->RecordCount(); ++row)
                fees << window.adsFees->CellValue(row, window.adsFees->FieldByName(QStringLiteral("fee_name"))->Index()).toString() +
                            window.adsFees->CellValue(row, window.adsFees->FieldByName(QStringLiteral("not_calculated"))->Index()).toString();
            // Delete works on the current plan, so the default one has to be located first. NEW
            // still exists at this point, which is the condition under which the default plan must
            // be refused.
            QVERIFY(window.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("DFLT")));
            window.actDeleteBFP->trigger();
            refusal = window.LastMessage;
            const QVariant plan = window.adsMaster->FieldByName(QStringLiteral("id"))->Value();
            // The charges are written behind the window's back, so the window has to read them
            // again before they can be located. The three types differ on purpose: "Sliding" tests
            // that upper and lower case do not matter, "SLIDNG" matches no page, and "FIXED" is
            // the plain case.
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_bfp_charge (bfp_id, formula_type, chargename) VALUES "
                                              "(%1, 'Sliding', 'Slide'), (%1, 'SLIDNG', 'Typo'), (%1, 'FIXED', 'Flat')")
                                   .arg(plan.toInt())));
            window.actRefreshBFPExecute();
            for (const QString &charge : {QStringLiteral("Slide"), QStringLiteral("Typo"), QStringLiteral("Flat")}) {
                QVERIFY(window.lstCharges->Charges->Locate(QStringLiteral("chargename"), charge));
                pages << charge + QLatin1Char(':') + window.lstCharges->ShownFormulaPage();
            }
            // A buyer charge switched from "Buyback Purchased" keeps its program.
            TAstaClientDataSet *charges = window.lstCharges->Charges;
            // The program is set while the trigger is "Buyback Purchased", then the trigger moves
            // to "Sold" and the program is read before Post. The buyer list must still hold 5;
            // vendorPlans makes the same change on a vendor charge and expects the field to be
            // emptied.
            charges->Edit();
            charges->FieldByName(QStringLiteral("event_trigger"))->SetValue(QStringLiteral("Buyback Purchased"));
            charges->FieldByName(QStringLiteral("buyback_program"))->SetValue(5);
            charges->FieldByName(QStringLiteral("event_trigger"))->SetValue(QStringLiteral("Sold"));
            buyback = charges->FieldByName(QStringLiteral("buyback_program"))->Value();
            charges->Post();
        });
        QCOMPARE(panel, QStringList({QStringLiteral("0"), QStringLiteral("1DFLT1")}));
        QVERIFY(rateFee);
        QCOMPARE(plans, QStringList({QStringLiteral("DFLT1"), QStringLiteral("NEW0")}));
        QCOMPARE(fees, QStringList({QStringLiteral("Storage Fee1"), QStringLiteral("Late Fee1"), QStringLiteral("Misc Fee1"),
                                    QStringLiteral("Gate Fee1"), QStringLiteral("Load Fee1")}));
        QCOMPARE(refusal, QStringLiteral("You cannot DELETE DEFAULT Buyer Fee Plan!!!"));
        QCOMPARE(pages, QStringList({QStringLiteral("Slide:SLIDING"), QStringLiteral("Typo:"), QStringLiteral("Flat:FIXED")}));
        QCOMPARE(buyback.toInt(), 5);
    }

    // A vendor's plans: each charge in its own list; a trigger switched from "Buyback Purchased"
    // empties the vendor charge's buyback program; a plan a vehicle uses stays; a company type
    // that is no whole number of 0 or more runs nothing, 0 copies the plan to the other vendor.
    void vendorPlans()
    {
        // Plan 12 gets one charge for each list: "Close Sale Line" belongs to the performance list
        // and "Buyback Purchased" to the vehicle list. The inventory row uses plan 10, which is
        // what makes the later delete of that plan fail.
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, company_type_id, is_vendor) VALUES "
                                "(101, %1, 'B1', 'Beta', 2, 1)").arg(kDomain),
                 QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active) VALUES (12, 100, 'FREE', 'Unused', 1)"),
                 QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, formula_type, event_trigger, chargename, buyback_program) VALUES "
                                "(12, 'FIXED', 'Buyback Purchased', 'Buyback', 5), (12, 'NO SHOW', 'Close Sale Line', 'No Show', NULL)"),
                 QStringLiteral("INSERT INTO pl_inventory (id, pool_id, vfp_id) VALUES (9001, %1, 10)").arg(kPool),
             })
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        auto dm = dataModule();
        TfrmVFP window(nullptr, dm.get());
        QStringList typed;
        ScriptedInteraction user;
        user.answer(QString(), true);
        // Both prompts draw from the same list. The first one asked takes the typed company type
        // and a later one gets an empty text. The check for an empty list is needed because
        // takeFirst must not be called on one.
        for (const QString &prompt : {QStringLiteral("If there is VFP code"), QStringLiteral("Company Type (0-To All)")})
            user.answerWith(prompt, [&typed] { return QVariant(typed.isEmpty() ? QString() : typed.takeFirst()); });
        QStringList lists;
        QVariant program;
        QString refusal;
        QStringList copies;
        run(window, [&] { window.Execute(100, false); }, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("FREE")));
            // Each entry is the current charge's name and the number of rows in that list, so
            // "Buyback 1" and "No Show 1" also prove that neither charge shows up in the other's
            // list.
            for (TFeePlanChargeList *list : {window.lstVehicleCharges, window.lstPerformanceCharges})
                lists << list->Charges->FieldByName(QStringLiteral("chargename"))->AsString() +
                             QStringLiteral(" %1").arg(list->Charges->RecordCount());
            TAstaClientDataSet *charges = window.lstVehicleCharges->Charges;
            charges->Edit();
            charges->FieldByName(QStringLiteral("event_trigger"))->SetValue(QStringLiteral("Sold"));
            program = charges->FieldByName(QStringLiteral("buyback_program"))->Value();
            charges->Post();

            // STD is plan 10, the one named by the seeded vehicle. The window's last message is
            // kept at once, because the copy actions that follow may replace it.
            QVERIFY(window.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("STD")));
            window.actDeleteVFP->trigger();
            refusal = window.LastMessage;

            // The order counts, since the number of vendor 101's plans is read after each try and
            // adds up. The two refused inputs come first and must leave it at 0; then "0", meaning
            // all types, brings it to 1. With "0" first the refusals could not be told from
            // copies.
            for (const QString &type : {QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("0")}) {
                typed = {type};
                window.actCopyToAllVendors->trigger();
                copies << type + QLatin1Char('=') + m_db->value(QStringLiteral("SELECT count(*) FROM pl_vfp WHERE vendor_id = 101")).toString();
            }
        });
        QCOMPARE(lists, QStringList({QStringLiteral("Buyback 1"), QStringLiteral("No Show 1")}));
        QVERIFY(program.isNull());
        QCOMPARE(refusal, QStringLiteral("You cannot DELETE this Vendor Fee Plan. It assigned to several Vehicles!!!"));
        QCOMPARE(copies, QStringList({QStringLiteral("abc=0"), QStringLiteral("-1=0"), QStringLiteral("0=1")}));
        QCOMPARE(m_db->value(QStringLiteral("SELECT buyback_program IS NULL FROM pl_vfp_charge WHERE chargename = 'Buyback'")).toBool(), true);
    }

    // The plan window's pickers: the state list is what the check list hands back, a tow row
    // chooses among the counties of its state (and those of no state), the tow plan column
    // names "<Use Table Below>"; the print actions hand the report the current plan, the
    // vendor's plans and every company plan of the domain (no global plan).
    void vendorPlanPickersAndPrints()
    {
        // The three places cover the cases of the county list: one in the tow row's state, one in
        // another state and one under no real state. For the FL row Dade and Unassigned are
        // offered and Fulton is not. Tow plan 71 is inactive and must be missing from its list.
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO zip_codes (zip, city, county, state) VALUES ('33101', 'Miami', 'Dade', 'FL'), "
                                "('30301', 'Atlanta', 'Fulton', 'GA'), ('00001', 'Nowhere', 'Unassigned', 'XX')"),
                 QStringLiteral("INSERT INTO pl_tow_plan (id, vendor_domain_id, towname, active) VALUES (70, %1, 'Metro Tow', 1), "
                                "(71, %1, 'Retired Tow', 0)").arg(kDomain),
                 QStringLiteral("INSERT INTO pl_vfp_tow_detail (vfp_id, statecode, county, fee) VALUES (10, 'FL', 'Dade', 40)"),
                 QStringLiteral("UPDATE pl_vfp SET tow_plan_id = 0 WHERE id = 10"),
             })
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error() + QLatin1Char(' ') + sql));
        auto dm = dataModule();
        TfrmVFP window(nullptr, dm.get());
        QString offeredStates;
        // Stands in for the check list dialog: it keeps the states it was offered, of which 52 are
        // expected, and returns the user's choice as a comma list. That returned text is what must
        // end up in the plan's instate_list.
        window.EditList = [&offeredStates](const QString &, const QString &items) {
            offeredStates = items;
            return QStringLiteral("FL,GA");
        };
        QStringList printed;
        window.PrintPlans = [&printed](const QString &ids) { printed << ids; };
        QStringList counties;
        QStringList towPlans;
        QString towPlanShown;
        QStringList newTowRow;
        run(window, [&] { window.Execute(100, false); }, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("STD")));
            window.btnEditInStates->click();
            // The counties are read while the current tow row is the seeded one for FL. The rows
            // added further down have states of their own and would change what the list offers.
            counties = offered(window.grdTow, "county");
            towPlans = offered(window.grdPlans, "tow_plan_id");
            auto *towColumn = window.grdPlans->itemDelegateForColumn(window.grdPlans->ColumnOfField(QStringLiteral("tow_plan_id")));
            towPlanShown = qobject_cast<TDBGridLookupDelegate *>(towColumn)->DisplayOf(0);
            // Each print action makes one call with its plan ids joined by commas, so three
            // entries are expected in this order: the current plan, the vendor's plans and the
            // domain's company plans.
            window.actPrintVFP->trigger();
            window.actPrintVendorVFP->trigger();
            window.actPrintAllVFP->trigger();
            // A tow row added with the navigator starts in the area of the row current when it
            // is added: the row it was added from, or the row just filled in.
            const auto addTowRow = [&] {
                // The fields are read right after the insert, before anything is typed, so they
                // show what the new row starts with. State and county are carried over while the
                // fee stays empty.
                window.navTow->nbInsert->trigger();
                for (const char *field : {"statecode", "county", "fee"})
                    newTowRow << window.adsTow->FieldByName(QLatin1String(field))->AsString();
            };
            addTowRow();
            // The state is chosen before the county because the county list follows the row's
            // state: Fulton is offered only after the row has moved from FL to GA. The second
            // added row then starts from GA and Fulton, not from the seeded row.
            chooseInCell(window.grdTow, "statecode", QStringLiteral("GA"));
            chooseInCell(window.grdTow, "county", QStringLiteral("Fulton"));
            addTowRow();
            // The second added row was wanted only for its starting values. Cancelling it keeps an
            // unfinished tow row from being there when OK is pressed.
            window.navTow->nbCancel->trigger();
        });
        QCOMPARE(newTowRow, (QStringList{QStringLiteral("FL"), QStringLiteral("Dade"), QString(), QStringLiteral("GA"),
                                         QStringLiteral("Fulton"), QString()}));
        QCOMPARE(offeredStates.split(QLatin1Char(',')).size(), 52);
        QCOMPARE(m_db->value(QStringLiteral("SELECT instate_list FROM pl_vfp WHERE id = 10")).toString(), QStringLiteral("FL,GA"));
        QCOMPARE(counties, QStringList({QStringLiteral("Dade"), QStringLiteral("Unassigned")}));
        QCOMPARE(towPlans, QStringList({QStringLiteral("<Use Table Below>"), QStringLiteral("Metro Tow")}));
        QCOMPARE(towPlanShown, QStringLiteral("<Use Table Below>"));
        // The expected ids come from the table, in id order, because earlier tests add plans as
        // well, such as the copy made for vendor 101. A fixed list here would depend on what ran
        // before.
        const auto ids = [this](const QString &where) {
            return m_db->value(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM pl_vfp WHERE %1").arg(where)).toString();
        };
        QCOMPARE(printed, QStringList({QStringLiteral("10"), ids(QStringLiteral("vendor_id = 100")),
                                       ids(QStringLiteral("vendor_id IN (SELECT id FROM pl_company WHERE domain_id = %1)").arg(kDomain))}));
        // Plan 11 belongs to vendor -65, which is no company, so printing all company plans must
        // leave it out. Splitting at the commas compares whole ids, where a plain text search
        // would also find 11 inside 110.
        QVERIFY(!printed.last().split(QLatin1Char(',')).contains(QStringLiteral("11")));
    }

    // The charge lists offer their own formula types and triggers; a chosen event or buyback
    // program names the charge, and the event name is open only for "Event Finished"; "Clear
    // Tow Plan" empties and stores the charge's tow plan.
    void chargePickers()
    {
        // Two event strings differ in their last column, VENDOR and BUYER, and a vendor's list may
        // offer just the first. The programs are seeded as "5, 7" with a blank after the comma, so
        // the offered items "5" and "7" show that the blank is trimmed.
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO qx_string (stringtype, skey, svalue, sdesc, svalue1) VALUES "
                                "(42, '*', 'WASH', 'Car Wash', 'VENDOR'), (42, '*', 'BWASH', 'Buyer Wash', 'BUYER')"),
                 QStringLiteral("UPDATE pl_pool SET buyback_programs = '5, 7' WHERE id = %1").arg(kPool),
                 QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active) VALUES (14, 100, 'PICK', 'Pickers', 1)"),
                 QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, formula_type, event_trigger, chargename, towout_plan_id) VALUES "
                                "(14, 'TOW', 'Picked Up', 'Tow', NULL)"),
             })
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error() + QLatin1Char(' ') + sql));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_tow_plan (id, vendor_domain_id, towname, active) VALUES (72, %1, 'Harbor Tow', 1) "
                                          "ON CONFLICT DO NOTHING").arg(kDomain)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_vfp_charge SET towout_plan_id = 72 WHERE vfp_id = 14")));
        auto dm = dataModule();
        // The pool query is opened here because this test depends on a column of the pool row, the
        // buyback programs. modelPlansCopiedAndNothingMore does the same for the pool's model
        // vendor; the other tests leave the query closed.
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("P1"));
        dm->qryPool->Open();
        TfrmVFP window(nullptr, dm.get());
        QStringList types;
        QStringList triggers;
        QStringList events;
        QStringList programs;
        QStringList names;
        bool eventOpenForSold = true;
        run(window, [&] { window.Execute(100, false); }, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("PICK")));
            TFeePlanChargeList *vehicle = window.lstVehicleCharges;
            // For the vehicle list only the number of formula types is kept, 13, and for the
            // performance list the types themselves. The result is "13" followed by "NO SHOW", the
            // one type performance charges have.
            types << QString::number(offered(vehicle->grdCharges, "formula_type").size())
                  << offered(window.lstPerformanceCharges->grdCharges, "formula_type");
            triggers = offered(window.lstPerformanceCharges->grdCharges, "event_trigger");
            // Each pair ties a result list to the name of the box that fills it, so both
            // drop-downs go through the same loop. Blank items are skipped, as they stand for
            // "nothing chosen" and are not events or programs.
            for (const auto &[list, name] : {std::pair{&events, "dbcEventName"}, std::pair{&programs, "dbcBuybackProgram"}}) {
                auto *box = vehicle->findChild<QComboBox *>(QLatin1String(name));
                QVERIFY2(box, name);
                for (int i = 0; i < box->count(); ++i)
                    if (!box->itemText(i).isEmpty())
                        *list << box->itemText(i);
            }
            TAstaClientDataSet *charges = vehicle->Charges;
            charges->Edit();
            // The trigger has to be set before the event code, because the event field is open
            // only under "Event Finished". The chosen code WASH then puts its description "Car
            // Wash" into the charge's name.
            charges->FieldByName(QStringLiteral("event_trigger"))->SetValue(QStringLiteral("Event Finished"));
            charges->FieldByName(QStringLiteral("event_code"))->SetValue(QStringLiteral("WASH"));
            names << charges->FieldByName(QStringLiteral("chargename"))->AsString();
            charges->FieldByName(QStringLiteral("event_trigger"))->SetValue(QStringLiteral("Buyback Purchased"));
            // Choosing program 7 replaces the name the event had given, so it becomes "Buyback
            // Program 7%". Each name is read straight after its choice, since the next one
            // overwrites it.
            charges->FieldByName(QStringLiteral("buyback_program"))->SetValue(7);
            names << charges->FieldByName(QStringLiteral("chargename"))->AsString();
            charges->FieldByName(QStringLiteral("event_trigger"))->SetValue(QStringLiteral("Sold"));
            // The flag starts as true and must come out false, so a step that broke off before
            // this line is noticed. After the change to "Sold" the event code has to be read-only
            // again.
            eventOpenForSold = !charges->FieldByName(QStringLiteral("event_code"))->ReadOnly;
            charges->Post();
            // The edit is posted first, so the button starts from a charge that is not being
            // edited. It has a tow plan to clear because plan 72 was put on the charge above.
            vehicle->findChild<QPushButton *>(QStringLiteral("btnClearTowPlan"))->click();
        });
        QCOMPARE(types, QStringList({QStringLiteral("13"), QStringLiteral("NO SHOW")}));
        QCOMPARE(triggers, QStringList({QStringLiteral("Close Sale Line"), QStringLiteral("Close Auction")}));
        QCOMPARE(events, QStringList({QStringLiteral("Car Wash")}));
        QCOMPARE(programs, QStringList({QStringLiteral("5"), QStringLiteral("7")}));
        QCOMPARE(names, QStringList({QStringLiteral("Car Wash"), QStringLiteral("Buyback Program 7%")}));
        QVERIFY(!eventOpenForSold);
        QVERIFY(m_db->value(QStringLiteral("SELECT towout_plan_id IS NULL FROM pl_vfp_charge WHERE vfp_id = 14")).toBool());
    }

    // Each charge list shows its own columns, in order; the event name and the buyback program
    // are the charge's fields above the calculation, not columns of the list.
    void chargeListColumns_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("titles");
        // The three lists look alike but are not the same: the vendor lists have "Perf." and the
        // buyer list does not, and the captions differ in "Report." against "Report" and "Charge
        // Type" against "Type of Charge". A caption changed for one list should not be carried
        // over to the others.
        QTest::newRow("vendor vehicle charges")
            << "vehicle"
            << QStringList{"N/A", "Block", "Perf.", "Formula Type", "Event Trigger", "Charge Name", "Grouping", "Amount", "Report.",
                           "Income Account", "Cost Account", "Cost Amount", "Estim.", "Charge Type"};
        QTest::newRow("vendor performance charges")
            << "performance"
            << QStringList{"N/A", "Block", "Perf.", "Formula Type", "Event Trigger", "Charge Name", "Grouping", "Amount", "Report",
                           "Income Account", "Cost Account", "Cost Amount", "Type of Charge"};
        QTest::newRow("buyer charges") << "buyer"
                                       << QStringList{"N/A", "Block", "Formula Type", "Event Trigger", "Charge Name", "Grouping", "Amount",
                                                      "Report", "Income Account", "Cost Account", "Cost Amount", "Estimated"};
    }
    void chargeListColumns()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, titles);
        auto dm = dataModule();
        const auto shownTitles = [](const TDBGrid *grid) {
            QStringList shown;
            const QHeaderView *header = grid->horizontalHeader();
            // Walks the header by position on screen and maps each place to its column, because
            // the order the user sees can differ from the order in the model. Hidden columns are
            // passed over, so the result is exactly what can be read from left to right.
            for (int visual = 0; visual < header->count(); ++visual)
                if (!header->isSectionHidden(header->logicalIndex(visual)))
                    shown << grid->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
            return shown;
        };
        QStringList shown;
        // The buyer window is opened for the domain and the vendor window for company 100, whose
        // ids mean different things. Both windows are built inside their branch, and only the
        // titles outlive them.
        if (list == QLatin1String("buyer")) {
            TfrmBFP window(nullptr, dm.get());
            run(window, [&] { window.Execute(kDomain, false); }, [&] { shown = shownTitles(window.lstCharges->grdCharges); });
        } else {
            TfrmVFP window(nullptr, dm.get());
            run(window, [&] { window.Execute(100, false); }, [&] {
                shown = shownTitles(list == QLatin1String("vehicle") ? window.lstVehicleCharges->grdCharges
                                                                     : window.lstPerformanceCharges->grdCharges);
            });
        }
        QCOMPARE(shown, titles);
    }

    // A tow charge shows the fields of its calculation option only (the fixed fee, the tow plan,
    // or the formula's base amount and per-mile rate); vendor storage counts free steps.
    void towAndStoragePagesFollowTheCharge()
    {
        // The tow charge starts with option 2, the tow plan. The storage charge has no option and
        // is there for the captions of its calculation table. The prefixes A and B keep the two
        // names distinct from charges seeded elsewhere.
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active) VALUES (17, 100, 'TOWS', 'Tows', 1)"),
                 QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, formula_type, event_trigger, chargename, simple_use_tow_amount) VALUES "
                                "(17, 'TOW', 'Picked Up', 'A Tow', 2), (17, 'STORAGE', 'Sold', 'B Storage', NULL)"),
             })
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error() + QLatin1Char(' ') + sql));
        auto dm = dataModule();
        TfrmVFP window(nullptr, dm.get());
        QStringList shown;
        QStringList storage;
        QString runHint;
        run(window, [&] { window.Execute(100, false); }, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("TOWS")));
            TFeePlanChargeList *list = window.lstVehicleCharges;
            QWidget *page = list->pgcFormula->findChild<QWidget *>(QStringLiteral("tshTOW"));
            QVERIFY(page);
            const auto fields = [&] {
                QStringList visible;
                for (const char *name : {"dbe_chargeamt", "dbe_towout_plan_id", "dbe_base_chargeamt", "dbe_simple_amt"})
                    if (auto *field = page->findChild<QWidget *>(QLatin1String(name)); field && field->isVisibleTo(page))
                        visible << QLatin1String(name);
                return visible.join(QLatin1Char(','));
            };
            QVERIFY(list->Charges->Locate(QStringLiteral("chargename"), QStringLiteral("A Tow")));
            shown << fields();
            list->Charges->Edit();
            // The fields must follow the value while it is still being edited, without a Post.
            // With the stored 2 noted first, the expected order is: 2 the tow plan, 3 the base
            // amount and the rate, 1 nothing, 0 the fixed fee.
            for (const int option : {3, 1, 0}) {
                list->Charges->FieldByName(QStringLiteral("simple_use_tow_amount"))->SetValue(option);
                shown << fields();
            }
            // Drops the trial options, so moving on to the storage charge does not leave a changed
            // tow charge behind. The stored option stays 2.
            list->actCancel->trigger();
            QVERIFY(list->Charges->Locate(QStringLiteral("chargename"), QStringLiteral("B Storage")));
            for (const char *field : {"free_days", "additional_feeperday"})
                storage << list->grdCalc->model()->headerData(list->grdCalc->ColumnOfField(QLatin1String(field)), Qt::Horizontal).toString();
            // A storage step added with the calculation table's navigator belongs to the charge.
            list->navCalc->nbInsert->trigger();
            // Only the step's own value is set here, not the charge it belongs to. The join at the
            // end of the test finds the "3" through vfp_charge_id, so it fails if the navigator's
            // insert did not fill in that key.
            list->Calc->FieldByName(QStringLiteral("free_days"))->SetValue(QStringLiteral("3"));
            list->navCalc->nbPost->trigger();
            // The search goes page first and field second because the tow page has a field of the
            // same name, dbe_chargeamt. Looking for the name from the top could return the field
            // of another page.
            runHint = list->pgcFormula->findChild<QWidget *>(QStringLiteral("tshPRIMERUN"))
                          ->findChild<QWidget *>(QStringLiteral("dbe_chargeamt"))
                          ->toolTip();
        });
        QCOMPARE(shown, (QStringList{QStringLiteral("dbe_towout_plan_id"), QStringLiteral("dbe_base_chargeamt,dbe_simple_amt"),
                                     QString(), QStringLiteral("dbe_chargeamt")}));
        QCOMPARE(storage, (QStringList{QStringLiteral("Free Steps"), QStringLiteral("Additional Fee Per Step")}));
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(C.free_days, ',') FROM pl_vfp_charge_calc C JOIN pl_vfp_charge V ON V.id = "
                                            "C.vfp_charge_id WHERE V.chargename = 'B Storage'"))
                     .toString(),
                 QStringLiteral("3"));
        QCOMPARE(runHint, QStringLiteral("Clear to use default value"));
    }

    // Editing charges: "Add Charge" on the performance list creates the chosen parent's charge
    // with trigger "Close Sale Line", charge type A/R and the performance flag, located in that
    // list and absent from the vehicle list; the parent's name hints the three ids. An edit
    // enables Save and Cancel; Cancel restores the row; a trigger changed to a performance one
    // and saved moves the charge to the other list.
    void chargeEditing()
    {
        // The vendor plan 16 refers to parent plan 60, which has two charges. Only "Seller Fee" is
        // present in plan 16, so "Volume Fee" is left to be added through the selection dialog.
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO pl_fp (id, vendor_domain_id, plan_code, plan_name) VALUES (60, %1, 'EDIT', 'Edit plan')")
                     .arg(kDomain),
                 QStringLiteral("INSERT INTO pl_fp_charge (id, fp_id, chargename, chargeamt) VALUES (600, 60, 'Volume Fee', 100), "
                                "(601, 60, 'Seller Fee', 75)"),
                 QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active) VALUES (16, 60, 100, 'EDIT', 'Edits', 1)"),
                 QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename) VALUES "
                                "(16, 601, 'FIXED', 'Sold', 'Seller Fee')"),
             })
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error() + QLatin1Char(' ') + sql));
        auto dm = dataModule();
        TfrmVFP window(nullptr, dm.get());
        QStringList selects;
        // Handles the dialog that "Add Charge" opens from within the step; run passes it on
        // because it is not the main window. It must press OK itself, since the action waits for
        // this dialog to close.
        const auto choose = [&selects](QWidget *dialog) {
            auto *select = qobject_cast<TfrmIDSelect *>(dialog);
            QVERIFY(select);
            selects << select->windowTitle();
            select->cmbID->setCurrentIndex(select->cmbID->findText(QStringLiteral("Volume Fee")));
            select->btnOk->click();
        };
        QString added;
        QString hint;
        QString addedId;
        QStringList lists;
        QStringList enabled;
        QString cancelled;
        QStringList moved;
        // Gives three digits for Save, Cancel and Modified, so "000" is a list at rest and "111"
        // one with an open edit. The three are expected to change together.
        const auto state = [](TFeePlanChargeList *list) {
            return QStringLiteral("%1%2%3").arg(int(list->actSave->isEnabled())).arg(int(list->actCancel->isEnabled())).arg(int(list->Modified));
        };
        run(
            window, [&] { window.Execute(100, false); },
            [&] {
                QVERIFY(window.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("EDIT")));
                TFeePlanChargeList *perf = window.lstPerformanceCharges;
                TFeePlanChargeList *vehicle = window.lstVehicleCharges;
                // trigger() returns after the selection dialog has been answered, and by then the
                // new charge is the current row of the list. The lines that follow read its fields
                // without locating it.
                perf->actAdd->trigger();
                TAstaClientDataSet *charges = perf->Charges;
                added = QStringLiteral("%1 %2 %3 %4")
                            .arg(charges->FieldByName(QStringLiteral("chargename"))->AsString(),
                                 charges->FieldByName(QStringLiteral("event_trigger"))->AsString(),
                                 charges->FieldByName(QStringLiteral("type_of_charge"))->AsString(),
                                 charges->FieldByName(QStringLiteral("performance_flag"))->AsString());
                hint = perf->dbeParentName->toolTip();
                // The id is given when the charge is created, so it has to be read here to build
                // the expected hint. The other two ids in the hint, 16 and 600, come from the
                // seeds.
                addedId = charges->FieldByName(QStringLiteral("id"))->AsString();
                // One charge in each list means that the added one went to the performance list
                // alone and the seeded "Seller Fee" stayed with the vehicle charges.
                lists << QString::number(perf->Charges->RecordCount()) << QString::number(vehicle->Charges->RecordCount());

                enabled << state(vehicle);
                TAstaClientDataSet *own = vehicle->Charges;
                own->Edit();
                own->FieldByName(QStringLiteral("chargename"))->SetValue(QStringLiteral("Renamed"));
                enabled << state(vehicle);
                vehicle->actCancel->trigger();
                cancelled = own->FieldByName(QStringLiteral("chargename"))->AsString();
                enabled << state(vehicle);

                own->Edit();
                // "Close Auction" is a performance trigger, so the charge no longer belongs in
                // this list. RefreshNeeded is noted before the save, when it must be 1, and again
                // after it, when it must be back to 0.
                own->FieldByName(QStringLiteral("event_trigger"))->SetValue(QStringLiteral("Close Auction"));
                moved << QString::number(vehicle->RefreshNeeded);
                vehicle->actSave->trigger();
                // The other list does not learn of the move by itself in this step, so it is
                // refreshed before counting. The vehicle list then has 0 charges and the
                // performance list 2, the added one and the moved one.
                perf->actRefresh->trigger();
                moved << QString::number(vehicle->Charges->RecordCount()) << QString::number(perf->Charges->RecordCount())
                      << QString::number(vehicle->RefreshNeeded);
            },
            QMessageBox::Yes, choose);
        QCOMPARE(selects, QStringList({QStringLiteral("Add New Charge: Select Plan Charge")}));
        QCOMPARE(added, QStringLiteral("Volume Fee Close Sale Line A/R 1"));
        QCOMPARE(hint, QStringLiteral("VFP ID: 16\nVFP Charge ID: %1\nFP Charge ID: 600").arg(addedId));
        QCOMPARE(lists, QStringList({QStringLiteral("1"), QStringLiteral("1")}));
        QCOMPARE(enabled, QStringList({QStringLiteral("000"), QStringLiteral("111"), QStringLiteral("000")}));
        QCOMPARE(cancelled, QStringLiteral("Seller Fee"));
        QCOMPARE(moved, QStringList({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0")}));
        QCOMPARE(m_db->value(QStringLiteral("SELECT event_trigger FROM pl_vfp_charge WHERE chargename = 'Seller Fee' AND vfp_id = 16")).toString(),
                 QStringLiteral("Close Auction"));
    }

    // A vendor's default plans are chosen among its own and the domain's global plans of the
    // kind (never another vendor's, never the other kind); a stored plan the picker does not
    // offer is reported; "Clear VFP" empties the stored one.
    void vendorDefaultPlanChoices()
    {
        // The plans cover the ways a choice can be wrong: 20 belongs to another vendor, and 21 is
        // global but not for vehicles. Company 100 starts with 11 and 21, each of the right kind
        // for its field, so nothing may be reported at first.
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, company_type_id, is_vendor) VALUES "
                                           "(102, %1, 'C1', 'Gamma', 2, 1) ON CONFLICT DO NOTHING; "
                                           "INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active, not_vehicle_flag) VALUES "
                                           "(20, 102, 'OTH', 'Other vendor', 1, 0), (21, -%1, 'NV', 'Global parts', 1, 1); "
                                           "UPDATE pl_company SET vfp_id = 11, non_vehicle_vfp_id = 21 WHERE id = 100")
                                        .arg(kDomain)),
                 qPrintable(m_db->error()));
        auto dm = dataModule();
        TAstaClientDataSet company(nullptr, dm->DataConnection());
        company.SetSQL(QStringLiteral("select * from pl_company where id = 100"));
        // The table and key names are needed because this record is edited and stored later in the
        // test. The office record further down is only read and sets neither.
        company.UpdateTableName = QStringLiteral("pl_company");
        company.PrimeFields = {QStringLiteral("id")};
        QWidget form;
        // The choices take the name of the field that holds the vendor's id: "id" for a company
        // record and "company_id" for an office record below. The data module is handed over as a
        // function, so it is asked for when it is needed.
        TVendorPlanChoices choices(&company, QStringLiteral("id"), [&dm] { return dm.get(); }, nullptr);
        auto *rows = new TFormRows(&form);
        choices.AddPicker(rows, QStringLiteral("Default Vehicle Items VFP:"), "cmbDefaultVFP", QStringLiteral("vfp_id"),
                          TVendorPlanChoices::Kind::Vehicle);
        // The last argument is the name used at the start of the picker's message, while the
        // caption serves for the rest. The report therefore reads "FORCED VFP is not set
        // correctly! Clear Forced VFP", with the caption's colon dropped.
        choices.AddPicker(rows, QStringLiteral("Forced VFP:"), "cmbVFP", QStringLiteral("non_vehicle_vfp_id"),
                          TVendorPlanChoices::Kind::NonVehicle, QString(),
                          QStringLiteral("FORCED VFP"));
        form.setLayout(rows);
        // The record is opened after the pickers have been added, so they are in place when the
        // first row arrives. Everything checked below follows from that row's vendor and its
        // stored plans.
        company.Open();
        // Collects the ids of the offered plans and sorts them as text, so comparisons do not
        // depend on the order of the query. Most checks look for single ids, because plans added
        // by earlier tests may be in the list too.
        const auto plans = [](TAstaClientDataSet *data) {
            QStringList ids;
            for (int row = 0; row < data->RecordCount(); ++row)
                ids << data->CellValue(row, data->FieldByName(QStringLiteral("id"))->Index()).toString();
            ids.sort();
            return ids;
        };
        QVERIFY(plans(choices.VehiclePlans).contains(QStringLiteral("11")));
        QVERIFY(plans(choices.VehiclePlans).contains(QStringLiteral("10")));
        QVERIFY(!plans(choices.VehiclePlans).contains(QStringLiteral("20")));
        QVERIFY(!plans(choices.VehiclePlans).contains(QStringLiteral("21")));
        QCOMPARE(plans(choices.NonVehiclePlans), QStringList({QStringLiteral("21")}));
        QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("cmbDefaultVFP"))->currentText(), QStringLiteral("Global Standard"));
        QCOMPARE(choices.MisplacedPlans(), QStringList());
        // A stored plan that is not among the picker's (another vendor's) refuses the record.
        company.Edit();
        // Each field gets a different kind of wrong plan: 20 is for vehicles but another vendor's,
        // and 11 is global but not of the non-vehicle kind. Both must be reported, in the order in
        // which the pickers were added.
        company.FieldByName(QStringLiteral("vfp_id"))->SetValue(20);
        company.FieldByName(QStringLiteral("non_vehicle_vfp_id"))->SetValue(11);
        QCOMPARE(choices.MisplacedPlans(),
                 QStringList({QStringLiteral(" - Default Vehicle Items VFP is not set correctly! Clear Default Vehicle Items VFP or pick "
                                             "the good one."),
                              QStringLiteral(" - FORCED VFP is not set correctly! Clear Forced VFP or pick the good one.")}));
        company.FieldByName(QStringLiteral("non_vehicle_vfp_id"))->SetValue(21);
        // With the forced plan put right, clearing the other one leaves nothing to report, as an
        // empty plan is no misplaced plan. The test posts nothing itself, so the "0:21" read below
        // shows that the button stored the record.
        form.findChild<QPushButton *>(QStringLiteral("btnClearDefaultVFP"))->click();
        QCOMPARE(choices.MisplacedPlans(), QStringList());
        QCOMPARE(m_db->value(QStringLiteral("SELECT coalesce(vfp_id, 0) || ':' || non_vehicle_vfp_id FROM pl_company WHERE id = 100")).toString(),
                 QStringLiteral("0:21"));

        // An office chooses among the vendor's plans assigned to it and the global ones; its
        // forced plan among both kinds.
        const qint64 office = m_db->value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (100, 1, 'Plan Office') "
                                                         "RETURNING id"))
                                  .toLongLong();
        const qint64 otherOffice = m_db->value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (100, 1, "
                                                              "'Other Office') RETURNING id"))
                                       .toLongLong();
        // Plan 22 is tied to the office under test, 23 to the other office and 24 to none. The
        // offices' ids are generated by the database, which is why they are filled into the
        // statement and not written out.
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active, not_vehicle_flag) VALUES "
                                           "(22, 100, 'OFF', 'Office plan', 1, 0), (23, 100, 'NOF', 'Other office plan', 1, 0), "
                                           "(24, 100, 'ALL', 'Every office plan', 1, 0); "
                                           "INSERT INTO pl_vfp_office (vfp_id, office_id) VALUES (22, %1), (23, %2)")
                                .arg(office)
                                .arg(otherOffice)),
                 qPrintable(m_db->error()));
        TAstaClientDataSet officeRecord(nullptr, dm->DataConnection());
        officeRecord.SetSQL(QStringLiteral("select * from pl_orgbox where id = %1").arg(office));
        TVendorPlanChoices officeChoices(&officeRecord, QStringLiteral("company_id"), [&dm] { return dm.get(); }, nullptr);
        // The limit is set before the office record is opened. The field name tells where the
        // office's id stands in the record, next to the vendor's id given to the constructor.
        officeChoices.LimitToOffice(QStringLiteral("id"));
        officeRecord.Open();
        // A plan limited to no office is every office's; one limited to another office is not.
        const QStringList vehiclePlans = plans(officeChoices.VehiclePlans);
        const QStringList allPlans = plans(officeChoices.AllPlans);
        for (const QString &plan : {QStringLiteral("11"), QStringLiteral("22"), QStringLiteral("24")}) {
            QVERIFY2(vehiclePlans.contains(plan), qPrintable(plan));
            QVERIFY2(allPlans.contains(plan), qPrintable(plan));
        }
        // Plan 21 separates the two lists: it is global but not for vehicles, so the forced plan
        // may use it and the vehicle plan may not. Plan 23, tied to the other office, has to be
        // missing from both.
        QVERIFY(allPlans.contains(QStringLiteral("21")));
        QVERIFY(!vehiclePlans.contains(QStringLiteral("21")));
        QVERIFY(!vehiclePlans.contains(QStringLiteral("23")));
        QVERIFY(!allPlans.contains(QStringLiteral("23")));
        QVERIFY(!vehiclePlans.contains(QStringLiteral("20")));
    }

    // A new auto-fee set belongs to the session's pool and keeps its fees and schedules.
    void newBuyerAutoFee()
    {
        auto dm = dataModule();
        TfrmEditBuyerAutoFee window(nullptr, dm.get());
        int schedules = -1;
        // An empty key with the second argument true asks for a new set. The pool is not given
        // anywhere in the step, so the 651 found in the stored row must come from the session.
        run(window, [&] { window.Execute(QVariant(), true); }, [&] {
            schedules = window.adsSchedules->RecordCount();
            // Leaves the step when no new row was made, so that an empty data set is not edited.
            // The comparison with the stored row then reports the failure.
            if (window.adsMaster->IsEmpty())
                return;
            // The row is edited but not posted; OK has to store it. The later query has no
            // condition, so the test counts on this being the only auto-fee row in the table.
            window.adsMaster->Edit();
            window.adsMaster->FieldByName(QStringLiteral("auto_gate_fee"))->SetValue(25);
            window.adsMaster->FieldByName(QStringLiteral("buyer_non_fee_schedule_id"))->SetValue(40);
        });
        QCOMPARE(schedules, 1);
        QCOMPARE(m_db->value(QStringLiteral("SELECT pool_id || ':' || auto_gate_fee || ':' || buyer_non_fee_schedule_id "
                                            "FROM pl_buyer_auto_fee")).toString(),
                 QStringLiteral("%1:25.00:40").arg(kPool));
    }

    // A new bracket belongs to the schedule the window was opened for.
    void scheduleBracketsBelongToTheirSchedule()
    {
        auto dm = dataModule();
        TfrmEditBuyerFeeSchedule window(nullptr, dm.get());
        run(window, [&] { window.Execute(40); }, [&] {
            // Only the amounts and the fee are set on the new row. The schedule's id is left out
            // on purpose, since the test is about the window filling in the 40 it was opened with.
            QVERIFY(window.InsertRow());
            window.adsMaster->FieldByName(QStringLiteral("min_amount"))->SetValue(0);
            window.adsMaster->FieldByName(QStringLiteral("max_amount"))->SetValue(999.99);
            window.adsMaster->FieldByName(QStringLiteral("fee"))->SetValue(35);
            QVERIFY(window.PostRow());
        });
        // This reads the whole table, so no bracket may have been added before it.
        // feeGridsTakeTypedValues adds more brackets and has to stay behind this test. The fee
        // comes back with three decimals, 35.000.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(schedule_id || ':' || fee, ',') FROM pl_buyer_fee_schedule_details")).toString(),
                 QStringLiteral("40:35.000"));
    }
    // The buyer plan window keeps a plan's and a fee's edits until Save or Cancel, which are
    // offered only while there is an edit: Cancel brings back what is stored, Save stores it, a
    // save the database refuses keeps the edit and says why. "Refresh Fees" reads the fees
    // again on the same fee; "Assign Global BFPs..." opens the assignments. A session of
    // another domain changes neither plan nor fee.
    void buyerPlanAndFeeSaveAndCancel()
    {
        // The plan and its two fees are written directly with known ids, so the test can locate
        // them. Two fees are needed because the refresh must return to the second one, 9702, where
        // a jump to the first would show.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_bfp (id, buyer_domain_id, plan_code, plan_name) VALUES (970, %1, 'AAA', 'Stored')")
                               .arg(kDomain)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_bfp_fee (id, bfp_id, fee_name, not_calculated) VALUES "
                                          "(9701, 970, 'Storage Fee', 1), (9702, 970, 'Late Fee', 1)")));
        auto dm = dataModule();
        TfrmBFP window(nullptr, dm.get());
        int assignments = 0;
        // Replaces the opening of the assignments window with a counter, so the action can be
        // checked without another modal window appearing in the step.
        window.OpenGlobalAssignments = [&assignments] { ++assignments; };
        QStringList steps; // what Save and Cancel of the plan and of the fee offer after each step
        QString refusal;
        QString cancelled;
        QString refreshed;
        // Notes four digits in a fixed order: Save and Cancel of the plan, then Save and Cancel of
        // the fee. "edited:1100" is an open plan edit and "fee edited:0011" an open fee edit,
        // which shows that the two pairs work apart from each other.
        const auto offers = [&](const QString &step) {
            steps << step + QLatin1Char(':') + QString::number(window.actSaveBFP->isEnabled()) + QString::number(window.actCancelBFP->isEnabled())
                         + QString::number(window.actSaveFee->isEnabled()) + QString::number(window.actCancelFee->isEnabled());
        };
        run(window, [&] { window.Execute(kDomain, false); }, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), 970));
            TField *name = window.adsMaster->FieldByName(QStringLiteral("plan_name"));
            offers(QStringLiteral("shown"));
            window.adsMaster->Edit();
            name->SetValue(QStringLiteral("Cancelled"));
            offers(QStringLiteral("edited"));
            window.actCancelBFP->trigger();
            cancelled = name->AsString();
            offers(QStringLiteral("cancelled"));
            window.adsMaster->Edit();
            name->SetValue(QStringLiteral("Saved"));
            // An emptied default flag is what the database refuses. The message must name the
            // column, and "refused:1100" proves that the edit is still open. Setting the flag to 0
            // then lets the same edit be saved, with the name typed before the refusal.
            window.adsMaster->FieldByName(QStringLiteral("isdefault"))->Clear();
            window.actSaveBFP->trigger();
            refusal = window.LastMessage;
            offers(QStringLiteral("refused"));
            window.adsMaster->FieldByName(QStringLiteral("isdefault"))->SetValue(0);
            window.actSaveBFP->trigger();
            offers(QStringLiteral("saved"));

            QVERIFY(window.adsFees->Locate(QStringLiteral("id"), 9702));
            TField *description = window.adsFees->FieldByName(QStringLiteral("description"));
            window.adsFees->Edit();
            description->SetValue(QStringLiteral("Kept"));
            offers(QStringLiteral("fee edited"));
            // The first description is saved and the second cancelled, so the table must end with
            // "Kept". Finding "Dropped" there would mean that Cancel had stored the edit.
            window.actSaveFee->trigger();
            window.adsFees->Edit();
            description->SetValue(QStringLiteral("Dropped"));
            window.actCancelFee->trigger();
            offers(QStringLiteral("fee cancelled"));
            // The amount changes in the database behind the window, so only a real reading of the
            // fees can show 25. The id is noted with it to prove that the refresh came back to the
            // same fee.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_bfp_fee SET fixed_amount = 25 WHERE id = 9702")));
            window.actRefreshFee->trigger();
            refreshed = window.adsFees->FieldByName(QStringLiteral("id"))->AsString() + QLatin1Char(':')
                      + window.adsFees->FieldByName(QStringLiteral("fixed_amount"))->AsString();
            window.actAssignGLOBALBFP->trigger();
        });
        QCOMPARE(steps, (QStringList{QStringLiteral("shown:0000"), QStringLiteral("edited:1100"), QStringLiteral("cancelled:0000"),
                                     QStringLiteral("refused:1100"), QStringLiteral("saved:0000"), QStringLiteral("fee edited:0011"),
                                     QStringLiteral("fee cancelled:0000")}));
        QCOMPARE(cancelled, QStringLiteral("Stored"));
        QVERIFY2(refusal.contains(QStringLiteral("isdefault")), qPrintable(refusal));
        // Seven characters cover the id, the colon and the 25. Cutting there keeps the test free
        // of how many decimals the amount is shown with.
        QCOMPARE(refreshed.left(7), QStringLiteral("9702:25"));
        QCOMPARE(assignments, 1);
        QCOMPARE(m_db->value(QStringLiteral("SELECT p.plan_name || '/' || f.description FROM pl_bfp p JOIN pl_bfp_fee f ON f.bfp_id = p.id "
                                            "WHERE f.id = 9702"))
                     .toString(),
                 QStringLiteral("Saved/Kept"));
        // The result expected for each statement is 0, not -1: the updates run, but the other
        // domain's session reaches none of these rows, even though it is an administrator's. A
        // vendor plan is tried along with the buyer plan and its fee.
        QCOMPARE(asStranger({QStringLiteral("UPDATE quendrix.pl_bfp SET plan_name = 'Taken' WHERE id = 970"),
                             QStringLiteral("UPDATE quendrix.pl_bfp_fee SET description = 'Taken' WHERE id = 9702"),
                             QStringLiteral("UPDATE quendrix.pl_vfp SET plan_name = 'Taken' WHERE id = 10")}),
                 (QList<int>{0, 0, 0}));
    }

    // A plan's DPV contract terms and comments are edited on their page and stored with the
    // plan by "Save Fee Plan", the comments typed last too (their box still has the focus when
    // the toolbar is clicked).
    void vendorPlanDPVTermsAndComments()
    {
        auto dm = dataModule();
        TfrmVFP window(nullptr, dm.get());
        QStringList events;
        QStringList styles;
        bool saveOffered = false;
        run(window, [&] { window.Execute(100, false); }, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), 10));
            for (int i = 0; i < window.cmbDPVEvent->count(); ++i)
                events << window.cmbDPVEvent->itemText(i);
            for (int i = 0; i < window.cmbDPVStyle->count(); ++i)
                styles << window.cmbDPVStyle->itemText(i);
            // The click alone must count as an edit, so the offer to save is noted before any of
            // the other terms are touched.
            window.chkDPVSuggest->click();
            saveOffered = window.actSaveVFP->isEnabled();
            // Setting a combo box's index from code does not emit activated, which Qt keeps for a
            // choice made by the user. The signal is sent by hand so that the window reacts as it
            // would to a real choice.
            const auto choose = [](QComboBox *box, const QString &text) {
                box->setCurrentIndex(box->findText(text));
                Q_EMIT box->activated(box->currentIndex());
            };
            choose(window.cmbDPVEvent, QStringLiteral("Original Title In"));
            choose(window.cmbDPVStyle, QStringLiteral("%ACV"));
            window.edtDPVAmount->setText(QStringLiteral("12.5"));
            // setText changes the text without ending the editing, so the signal that Return or
            // leaving the field would send is emitted here. The typed 12.5 is stored as 12.50.
            Q_EMIT window.edtDPVAmount->editingFinished();
            window.activateWindow();
            // The box gets the focus and keeps it, so no change of focus hands its text over
            // before the save. The action is triggered directly, which leaves it to the save
            // itself to pick up the comments still in the box.
            window.memVFPComments->setFocus();
            window.memVFPComments->setPlainText(QStringLiteral("Call the adjuster before the pickup"));
            window.actSaveVFP->trigger();
        });
        QCOMPARE(events, (QStringList{QStringLiteral("Picked Up"), QStringLiteral("Original Title In"), QStringLiteral("Final Title In")}));
        QCOMPARE(styles, (QStringList{QStringLiteral("$ FlatRate"), QStringLiteral("%ACV"), QStringLiteral("%BOOK"), QStringLiteral("%SALVAGE")}));
        QVERIFY(saveOffered);
        QCOMPARE(m_db->value(QStringLiteral("SELECT concat_ws('|', dpv_suggest_flag, dpv_suggest_event, dpv_style, dpv_amt, vfp_comments) "
                                            "FROM pl_vfp WHERE id = 10"))
                     .toString(),
                 QStringLiteral("1|Original Title In|%ACV|12.50|Call the adjuster before the pickup"));
    }

    // The vendor plan window: Save and Cancel are offered while the plan or one of its office
    // rows is edited; Cancel brings back the stored plan, Save stores the plan and the office.
    void vendorPlanSaveAndCancel()
    {
        const qint64 office = m_db->value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (100, 1, 'Alpha Office') "
                                                         "RETURNING id"))
                                  .toLongLong();
        auto dm = dataModule();
        TfrmVFP window(nullptr, dm.get());
        QStringList steps;
        QString cancelled;
        int officeRows = 0;
        QStringList officeColumns;
        bool vfpIdReadOnly = false;
        const auto offers = [&](const QString &step) {
            steps << step + QLatin1Char(':') + QString::number(window.actSaveVFP->isEnabled()) + QString::number(window.actCancelVFP->isEnabled());
        };
        run(window, [&] { window.Execute(100, false); }, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), 10));
            TField *name = window.adsMaster->FieldByName(QStringLiteral("plan_name"));
            // The stored name is read and not assumed, so the comparison after Cancel holds
            // whatever the plan is called when this test begins.
            const QString stored = name->AsString();
            offers(QStringLiteral("shown"));
            window.adsMaster->Edit();
            name->SetValue(QStringLiteral("Alpha Cancelled"));
            offers(QStringLiteral("edited"));
            window.actCancelVFP->trigger();
            cancelled = name->AsString() == stored ? QStringLiteral("stored") : name->AsString();
            offers(QStringLiteral("cancelled"));
            // The navigator adds an office row; a second one waits until the first names its office.
            window.navOffices->nbInsert->trigger();
            // The second insert must do nothing, because the first row does not name an office
            // yet. The count of 1 also relies on plan 10 having no office rows from earlier tests.
            window.navOffices->nbInsert->trigger();
            officeRows = window.adsOffices->RecordCount();
            // Columns are visited in the order seen on screen and hidden ones skipped, as in
            // chargeListColumns. The user should see the office first and the plan's id after it.
            for (int place = 0; place < window.grdOffices->model()->columnCount(); ++place) {
                const int column = window.grdOffices->horizontalHeader()->logicalIndex(place);
                if (!window.grdOffices->isColumnHidden(column))
                    officeColumns << window.grdOffices->model()->headerData(column, Qt::Horizontal).toString();
            }
            vfpIdReadOnly = window.adsOffices->FieldByName(QStringLiteral("vfp_id"))->ReadOnly;
            // The plan itself is not being edited here, since its change was cancelled. "office
            // added:11" thus shows that an open office row is enough to offer Save and Cancel.
            window.adsOffices->FieldByName(QStringLiteral("office_id"))->SetValue(office);
            offers(QStringLiteral("office added"));
            // The plan is put into edit next to the pending office row, and a single Save has to
            // store both. The join on vfp_id below finds them together only if the office row was
            // also keyed to plan 10.
            window.adsMaster->Edit();
            name->SetValue(QStringLiteral("Alpha Saved"));
            window.actSaveVFP->trigger();
            offers(QStringLiteral("saved"));
        });
        QCOMPARE(steps, (QStringList{QStringLiteral("shown:00"), QStringLiteral("edited:11"), QStringLiteral("cancelled:00"),
                                     QStringLiteral("office added:11"), QStringLiteral("saved:00")}));
        QCOMPARE(cancelled, QStringLiteral("stored"));
        QCOMPARE(officeRows, 1);
        QCOMPARE(officeColumns, (QStringList{QStringLiteral("VFP Only For Office(s)"), QStringLiteral("VFP Id")}));
        QVERIFY(vfpIdReadOnly);
        QCOMPARE(m_db->value(QStringLiteral("SELECT v.plan_name || '/' || o.office_id FROM pl_vfp v JOIN pl_vfp_office o ON o.vfp_id = v.id "
                                            "WHERE v.id = 10"))
                     .toString(),
                 QStringLiteral("Alpha Saved/%1").arg(office));
    }

    // Every fee grid takes what a user types into its cells, and stores it with the row.
    void feeGridsTakeTypedValues_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The last two columns differ where the database gives the number a fixed scale: 1000
        // comes back as 1000.00, a fee keeps three decimals and the coefficient has four. A text
        // such as "Tow Fee" must return unchanged.
        QTest::newRow("buyer bracket minimum") << "buyer" << "min_amount" << "1000" << "1000.00";
        QTest::newRow("buyer bracket fee") << "buyer" << "fee" << "35.125" << "35.125";
        QTest::newRow("seller bracket maximum") << "seller" << "max_amount" << "2499.99" << "2499.99";
        QTest::newRow("sale line parent charge") << "sale line" << "parent_name" << "Tow Fee" << "Tow Fee";
        QTest::newRow("sale line threshold") << "sale line" << "threshold" << "12" << "12.00";
        QTest::newRow("sale line coefficient") << "sale line" << "if_greater_flag" << "1.5" << "1.5000";
    }

    void feeGridsTakeTypedValues()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The slot runs once for each data row, so the seeds must stand being repeated; the
        // conflict clause leaves the existing rows as they are.
        for (const QString &sql : {QStringLiteral("INSERT INTO pl_vendor_fee_schedule (id, pool_id, name) VALUES (41, %1, 'Seller fees') "
                                                  "ON CONFLICT DO NOTHING").arg(kPool),
                                   QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (60, %1, 'Main', 'M') "
                                                  "ON CONFLICT DO NOTHING").arg(kPool)})
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        auto dm = dataModule();
        // The three windows share a base class, so one pointer is enough and the steps below are
        // the same for each. What differs is the key each is opened with and the table its rows go
        // to.
        std::unique_ptr<TfrmEditGrid> grid;
        int key = 0;
        QString table;
        if (window == QLatin1String("buyer")) {
            grid = std::make_unique<TfrmEditBuyerFeeSchedule>(nullptr, dm.get());
            key = 40;
            table = QStringLiteral("pl_buyer_fee_schedule_details");
        } else if (window == QLatin1String("seller")) {
            grid = std::make_unique<TfrmEditVendorFeeSchedule>(nullptr, dm.get());
            key = 41;
            table = QStringLiteral("pl_vendor_fee_schedule_details");
        } else {
            grid = std::make_unique<TfrmSaleLineVFP>(nullptr, dm.get());
            key = 60;
            table = QStringLiteral("pl_vfp_sale_line");
        }
        run(*grid, [&] { grid->Execute(key); }, [&] {
            // The row is inserted with the grid's own action, the value typed as keys and then
            // posted, so the path from cell to table is the one a user takes. The other fields
            // keep what the new row started with.
            grid->nbInsert->trigger();
            typeIntoCell(grid->Grid, qPrintable(field), typed);
            grid->nbPost->trigger();
        });
        // Rows from earlier runs of this slot stay in the tables, so the newest one is picked by
        // its id. The cast to text keeps the decimals as the database writes them.
        QCOMPARE(m_db->value(QStringLiteral("SELECT %1::text FROM %2 ORDER BY id DESC LIMIT 1").arg(field, table)).toString(), stored);
    }

    // The performance row's items type and grouping are chosen by their names and stored as
    // their numbers.
    void saleLineItemsChosenByName()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (60, %1, 'Main', 'M') "
                                          "ON CONFLICT DO NOTHING").arg(kPool)));
        auto dm = dataModule();
        TfrmSaleLineVFP window(nullptr, dm.get());
        QStringList shown;
        run(window, [&] { window.Execute(60); }, [&] {
            window.nbInsert->trigger();
            // The two columns number their choices separately, and both names chosen here happen
            // to stand for 2, which gives "2:2" in the table. Storing the name or the wrong
            // column's number would show in that check or in the names read back.
            chooseInCell(window.Grid, "threshold_type_1", QStringLiteral("No-Sale Sale Line Items"));
            chooseInCell(window.Grid, "threshold_type_2", QStringLiteral("Seller Rep."));
            window.nbPost->trigger();
            // The stored values are turned back into names through the columns' own lists. This
            // covers the way from number to name, while the query below covers the way from name
            // to number.
            shown << shownFor(window.Grid, "threshold_type_1", window.adsMaster->FieldByName(QStringLiteral("threshold_type_1"))->Value())
                  << shownFor(window.Grid, "threshold_type_2", window.adsMaster->FieldByName(QStringLiteral("threshold_type_2"))->Value());
        });
        QCOMPARE(shown, (QStringList{QStringLiteral("No-Sale Sale Line Items"), QStringLiteral("Seller Rep.")}));
        QCOMPARE(m_db->value(QStringLiteral("SELECT threshold_type_1 || ':' || threshold_type_2 FROM pl_vfp_sale_line ORDER BY id DESC LIMIT 1"))
                     .toString(),
                 QStringLiteral("2:2"));
    }

    // A level's plans are chosen by name from the domain's global plans of the column's kind
    // (a company's own plan is never offered); the choice shows at once, is stored, and the
    // page's navigator reads the level again on the same row.
    void globalPlansChosenByName()
    {
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active, not_vehicle_flag) VALUES "
                                "(13, -%1, 'PRT', 'Global Parts', 1, 1) ON CONFLICT DO NOTHING").arg(kDomain),
                 QStringLiteral("INSERT INTO pl_bfp (id, buyer_domain_id, plan_code, plan_name) VALUES (980, %1, 'BG', 'Buyer Global') "
                                "ON CONFLICT DO NOTHING").arg(kDomain),
             })
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        auto dm = dataModule();
        TfrmEditGlobalFP window(nullptr, dm.get());
        QStringList offers;
        QVariant chosen;
        QString shown;
        QVariant typeAfterRefresh;
        QVariant typeBefore;
        run(window, [&] { window.Execute(kPool, false); }, [&] {
            // The three columns are asked in turn for vehicle plans, non-vehicle plans and buyer
            // plans. Each offer is joined with bars, so an unnamed plan appears as an empty part
            // at the end.
            for (const char *field : {"vfp_name", "non_vehicle_vfp_name", "bfp_name"})
                offers << offered(window.grdPool, field).join(QLatin1Char('|'));
            // The choice is made in the name column, but the value goes to the matching id field,
            // where 13 is expected. The name must be shown before anything is posted.
            chooseInCell(window.grdPool, "non_vehicle_vfp_name", QStringLiteral("Global Parts"));
            chosen = window.adsMaster->FieldByName(QStringLiteral("non_vehicle_vfp_id"))->Value();
            shown = shownFor(window.grdPool, "non_vehicle_vfp_name", chosen);
            QVERIFY(window.adsMaster->FieldByName(QStringLiteral("vfp_id"))->ReadOnly);
            window.findChild<TDBNavigator *>(QStringLiteral("navPool"))->nbPost->trigger();
            window.findChild<TDBNavigator *>(QStringLiteral("navPool"))->nbRefresh->trigger();
            // Read after Post and Refresh, this name comes from the database and not from the open
            // edit. Both halves of "Global Parts/Global Parts" must agree.
            shown += QLatin1Char('/') + window.adsMaster->FieldByName(QStringLiteral("non_vehicle_vfp_name"))->AsString();
            window.actAddTypes->trigger();
            // The last row is made current before the refresh. At least two types exist, so a
            // refresh that fell back to the first row would give a different id and fail the
            // comparison.
            window.adsTypes->Last();
            typeBefore = window.adsTypes->FieldByName(QStringLiteral("id"))->Value();
            auto *navTypes = window.findChild<TDBNavigator *>(QStringLiteral("navTypes"));
            QVERIFY(navTypes && !navTypes->nbInsert->isVisible() && !navTypes->nbDelete->isVisible());
            navTypes->nbRefresh->trigger();
            typeAfterRefresh = window.adsTypes->FieldByName(QStringLiteral("id"))->Value();
        });
        // The company's "Alpha Standard" is no choice; each kind offers only its own, by name (the
        // domain's two unnamed buyer plans last).
        QCOMPARE(offers, (QStringList{QStringLiteral("Global Standard"), QStringLiteral("Global Parts|Global parts"),
                                      QStringLiteral("Buyer Global|Saved||")}));
        QCOMPARE(chosen.toInt(), 13);
        QCOMPARE(shown, QStringLiteral("Global Parts/Global Parts"));
        QCOMPARE(typeAfterRefresh, typeBefore);
        QCOMPARE(m_db->value(QStringLiteral("SELECT non_vehicle_vfp_id FROM pl_pool WHERE id = %1").arg(kPool)).toInt(), 13);
    }

    // Plans, charges, schedules and assignments are written, and copied, only by administrators
    // (the server's rule): no one else is offered to.
    void planActionsOnlyForAdministrators_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << true;
        QTest::newRow("ordinary user") << false;
    }

    void planActionsOnlyForAdministrators()
    {
        QFETCH(bool, admin);
        auto dm = dataModule();
        // Only the administrator flag changes; pool and domains stay as they were. The windows
        // below are built after the new session is set, so they see it from the start.
        TSession session = dm->Session;
        session.IsAdmin = admin;
        dm->SetSession(session);
        QList<bool> offered;
        // The schedule's brackets and the levels' assignments: F2 opens a cell's editor, and the
        // navigator adds rows, for an administrator only.
        TfrmEditBuyerFeeSchedule schedule(nullptr, dm.get());
        run(schedule, [&] { schedule.Execute(40); }, [&] {
            pressF2On(schedule.Grid, "fee");
            offered << (openEditor<QLineEdit>(schedule.Grid) != nullptr) << schedule.nbInsert->isVisible();
            // An editor that did open is closed with Escape, so nothing is stored and no open cell
            // is left when run presses OK. For an ordinary user there is no editor and nothing to
            // close.
            if (QLineEdit *editor = openEditor<QLineEdit>(schedule.Grid))
                QTest::keyClick(editor, Qt::Key_Escape);
        });
        TfrmEditGlobalFP levels(nullptr, dm.get());
        run(levels, [&] { levels.Execute(kPool, false); }, [&] {
            pressF2On(levels.grdPool, "vfp_name");
            offered << (openEditor<QComboBox>(levels.grdPool) != nullptr);
            if (QComboBox *box = openEditor<QComboBox>(levels.grdPool))
                QTest::keyClick(box, Qt::Key_Escape);
        });
        TfrmBFP buyer(nullptr, dm.get());
        run(buyer, [&] { buyer.Execute(kDomain, false); }, [&] {
            // The plan name's read-only flag is negated, so that true means "may be changed" like
            // the other entries. This lets one expected value serve for the whole list.
            offered << buyer.actAddBFP->isEnabled() << buyer.actDeleteBFP->isEnabled() << buyer.lstCharges->actAdd->isEnabled()
                    << !buyer.adsMaster->FieldByName(QStringLiteral("plan_name"))->ReadOnly;
        });
        TfrmVFP seller(nullptr, dm.get());
        run(seller, [&] { seller.Execute(100, false); }, [&] {
            offered << seller.actDeleteVFP->isEnabled() << seller.actCopyFrom->isEnabled() << seller.actAddVFP->isEnabled()
                    << seller.navOffices->nbInsert->isVisible() << seller.lstVehicleCharges->actAdd->isEnabled();
        });
        // Twelve answers are collected: two from the schedule, one from the levels, four from the
        // buyer window and five from the vendor window. Each must equal the admin flag, so a new
        // entry above needs the number here raised with it.
        QCOMPARE(offered, QList<bool>(12, admin));
    }

    // "Copy VFPs From VFP Vendor Model..." adds the model vendor's plans to this vendor and does
    // nothing more: the list shows them once "Refresh Fee Plans" reads it again.
    void modelPlansCopiedAndNothingMore()
    {
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, is_vendor) VALUES (103, %1, 'M1', 'Model Co', 1)")
                     .arg(kDomain),
                 QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active) VALUES (30, 103, 'MOD', 'Model Plan', 1)"),
                 QStringLiteral("UPDATE pl_pool SET vfp_model_vendor_id = 103 WHERE id = %1").arg(kPool),
             })
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error() + QLatin1Char(' ') + sql));
        // Takes the model vendor off again however the test ends, including a failed check that
        // returns early. Later windows then work with a pool that has no model.
        const auto noModel = qScopeGuard([this] { m_db->exec(QStringLiteral("UPDATE pl_pool SET vfp_model_vendor_id = NULL")); });
        auto dm = dataModule();
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("P1"));
        dm->qryPool->Open();
        TfrmVFP window(nullptr, dm.get());
        QList<int> shown;
        bool offered = false;
        run(window, [&] { window.Execute(100, false); }, [&] {
            // Three counts are taken: at the start, after the copy and after the refresh. If the
            // vendor has n plans at first, n, n and n + 1 are expected, so the test does not
            // depend on how many plans earlier tests left.
            shown << window.adsMaster->RecordCount();
            offered = window.actCopyFromModel->isEnabled();
            window.actCopyFromModel->trigger();
            shown << window.adsMaster->RecordCount();
            window.actRefreshVFP->trigger();
            shown << window.adsMaster->RecordCount();
        });
        QVERIFY(offered);
        QCOMPARE(shown, (QList<int>{shown.first(), shown.first(), shown.first() + 1}));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_vfp WHERE vendor_id = 100 AND plan_code = 'MOD'")).toInt(), 1);
    }

    // The vendor plan window keeps "Show Only Active Plans" as last set for the rest of the run.
    void showOnlyActivePlansKept()
    {
        auto dm = dataModule();
        bool keptChecked = false;
        QVariant keptParameter;
        {
            // The first window is destroyed at the end of this block, before the second is
            // created. What the second one shows must then come from a setting kept outside the
            // windows.
            TfrmVFP first(nullptr, dm.get());
            run(first, [&] { first.Execute(100, false); }, [&] {
                // The box is clicked only when it is not ticked, because a click on a ticked one
                // would turn it off. The first window therefore ends ticked whatever state it
                // started in.
                if (!first.chkShowActive->isChecked())
                    first.chkShowActive->click();
            });
        }
        TfrmVFP again(nullptr, dm.get());
        run(again, [&] { again.Execute(100, false); }, [&] {
            keptChecked = again.chkShowActive->isChecked();
            // The ticked box alone would not prove that the list is filtered, so the query's own
            // parameter is read too and must be 1.
            keptParameter = again.adsMaster->ParamByName(QStringLiteral("active"))->Value();
            // Turns the setting off again, since it outlives the window and would hide inactive
            // plans from vendor windows opened after this one.
            again.chkShowActive->click();
        });
        QVERIFY(keptChecked);
        QCOMPARE(keptParameter.toInt(), 1);
    }
};

} // namespace tst_feeplanwindows_db

// The windows and key clicks need a full widget application, which QTEST_MAIN sets up when the
// widgets module is in use. The moc output is included after it because the class with Q_OBJECT is
// declared in this source and not in a header.
QTEST_MAIN(tst_feeplanwindows_db::TestFeePlanWindowsDb)
#include "tst_feeplanwindows_db.moc"
