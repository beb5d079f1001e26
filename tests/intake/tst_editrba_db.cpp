// The assignment plans window against the real schema: opened for every vendor it lists the
// domain's vendor plans and its plans for all vendors, not another domain's; a plan with a rule
// cannot be deleted while one with only yards can (its yards go with it); a new rule made in
// its editor belongs to the plan and goes again when the editor is cancelled; plan yards are
// stored as they are posted.
#include "frame/datamodule/astaclientdataset.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/gridlookup.h"
#include "intake/editrba.h"
#include "frame/controls/dblookupdialog.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "userclicks.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QComboBox>
#include <QTest>

#include <memory>

namespace tst_editrba_db {

// Builds one plan of each kind in a scratch schema, then lets the test methods drive the real
// modal windows and checks the outcome with plain SQL. Execute() blocks until a window closes, so
// the steps are handed to RunWhenShown beforehand, store what they see in locals, and end by
// clicking OK or Cancel. The methods share the database, the data module and the plan ids, and Qt
// Test runs them in the order they are declared. That order matters: the first test deletes the
// YARDS plan, and the lookup test changes the vendor of the RULES plan that an earlier test reads.
class TestEditRbaDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Built on the connection that m_db hands out, so it must go before m_db does. The declaration
    // order gives the same result on destruction, since members are destroyed in reverse.
    std::unique_ptr<OfflineDataModule<SqlConnection>> m_dm;
    // Ids of the plans RULES, YARDS and ALL and of the yard "North Yard", filled in by
    // initTestCase.
    qint64 m_withRules = 0, m_withYards = 0, m_allVendors = 0, m_yard = 0;

    // Runs the statement and returns its single value as a number. It serves INSERT ... RETURNING
    // id as well as SELECT count(*), so a call may change the database. A value that does not
    // convert to a number comes back as 0.
    qint64 count(const QString &sql) { return m_db->value(sql).toLongLong(); }

    // Collects the plan codes of the rows loaded in the window and sorts them, so that a
    // comparison does not depend on the order in which the window lists its plans.
    static QStringList planCodes(TfrmEditRBA &window)
    {
        QStringList codes;
        TAstaClientDataSet *plans = window.adsMaster;
        for (int row = 0; row < plans->RecordCount(); ++row)
            codes << plans->CellValue(row, plans->FieldByName(QStringLiteral("plan_code"))->Index()).toString();
        codes.sort();
        return codes;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        const qint64 domain = count(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('RBA vendors') RETURNING id"));
        // The second domain exists for the STRANGER plan, which must stay out of the list when the
        // session belongs to the first domain.
        const qint64 other = count(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Other vendors') RETURNING id"));
        const qint64 pool = count(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) VALUES ('RBA', "
                                                 "'Plans', %1) RETURNING id").arg(domain));
        m_yard = count(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, 'North Yard') RETURNING id").arg(pool));
        const qint64 vendor = count(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) VALUES (%1, "
                                                   "'Insurer', 'INS', 1) RETURNING id").arg(domain));
        const qint64 stranger = count(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor) VALUES (%1, "
                                                     "'Stranger', 1) RETURNING id").arg(other));
        // Adds an active plan and returns its id. The vendor id fills %1 and the code %2, so the
        // calls to arg() must stay in this order.
        const auto plan = [this](qint64 vendorId, const char *code) {
            return count(QStringLiteral("INSERT INTO quendrix.pl_rba (vendor_id, matching_order, active, plan_code) VALUES (%1, 0, 1, "
                                        "'%2') RETURNING id").arg(vendorId).arg(QLatin1String(code)));
        };
        m_withRules = plan(vendor, "RULES");
        m_withYards = plan(vendor, "YARDS");
        // A plan for all vendors carries the negated domain id in vendor_id: with domain 5 the row
        // holds -5. Real vendors have their own positive company id there.
        m_allVendors = plan(-domain, "ALL");
        plan(stranger, "STRANGER");
        // This rule is what makes the RULES plan undeletable in the window; YARDS below gets a
        // yard but no rule.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_rba_location (pl_rba_id, instate_list) VALUES (%1, 'FL')")
                               .arg(m_withRules)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_rba_yard (pl_rba_id, seq_order, yard_id) VALUES (%1, 1, %2)")
                               .arg(m_withYards).arg(m_yard)));
        m_dm = std::make_unique<OfflineDataModule<SqlConnection>>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // The session is copied, changed and handed back through SetSession as a whole.
        // VendorDomainId decides whose vendors and plans the windows show.
        TSession session = m_dm->Session;
        session.PoolId = int(pool);
        session.PoolCode = QStringLiteral("RBA");
        session.VendorDomainId = int(domain);
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        // The data module goes first because it works on the connection of m_db.
        m_dm.reset();
        m_db.reset();
    }

    void plansRulesAndYards()
    {
        TfrmEditRBA window(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        QStringList listed;
        // Each flag starts at the opposite of what is expected, so the test fails if the steps
        // below never run.
        bool deleteWithRules = true, deleteWithYards = false, yardStored = false;
        QString yardShown;
        RunWhenShown(watcher, window, [&] {
            listed = planCodes(window);
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), m_withRules));
            // Whether the delete action is enabled depends on the current plan, so it is read
            // after each Locate.
            deleteWithRules = window.actDeleteRBA->isEnabled();
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), m_withYards));
            deleteWithYards = window.actDeleteRBA->isEnabled();
            // The column shows a name instead of an id through its lookup delegate. Without that
            // delegate the fallback text below is compared and says in the failure output what the
            // user would see.
            auto *yardColumn = qobject_cast<TDBGridLookupDelegate *>(
                window.grdPlanYards->itemDelegateForColumn(window.grdPlanYards->ColumnOfField(QStringLiteral("yard_id"))));
            yardShown = yardColumn ? yardColumn->DisplayOf(window.adsPlanYards->FieldByName(QStringLiteral("yard_id"))->Value())
                                   : QStringLiteral("(the yard id itself)");
            // A second yard of the plan, stored as it is posted.
            QVERIFY(window.navPlanYards->InsertRow());
            // Which yard it is does not matter here; the count below only needs one more row under
            // the plan.
            window.adsPlanYards->FieldByName(QStringLiteral("yard_id"))->SetValue(0);
            window.adsPlanYards->FieldByName(QStringLiteral("seq_order"))->SetValue(2);
            QVERIFY(window.navPlanYards->PostRow());
            // Asked of the database while the window is still open: one row from initTestCase plus
            // the posted one makes 2. This shows that posting a yard does not wait for OK.
            yardStored = count(QStringLiteral("SELECT count(*) FROM quendrix.pl_rba_yard WHERE pl_rba_id = %1").arg(m_withYards)) == 2;
            // The current plan is still YARDS, now with two yards, and both must disappear
            // together with it.
            window.actDeleteRBA->trigger();
            window.btnOk->click();
        });
        window.Execute(0);
        QCOMPARE(listed, QStringList({"ALL", "RULES", "YARDS"}));
        QCOMPARE(yardShown, QStringLiteral("North Yard"));
        QVERIFY(!deleteWithRules);
        QVERIFY(deleteWithYards);
        QVERIFY(yardStored);
        // The deletion is final for the rest of the run, so the later tests work with m_withRules
        // and m_allVendors.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_rba WHERE id = %1").arg(m_withYards)), qint64(0));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_rba_yard WHERE pl_rba_id = %1").arg(m_withYards)), qint64(0));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_rba WHERE id = %1").arg(m_withRules)), qint64(1));
    }

    // A delete the database refuses is told with its words; the plan stays in the list.
    void refusedDeleteIsTold()
    {
        // The vendor is copied from the RULES plan so that the new plan is among those the window
        // lists. It has no rule, so its delete action can be triggered.
        const qint64 plan = count(QStringLiteral("INSERT INTO quendrix.pl_rba (vendor_id, matching_order, active, plan_code) "
                                                 "SELECT vendor_id, 0, 1, 'KEPT' FROM quendrix.pl_rba WHERE id = %1 RETURNING id").arg(m_withRules));
        // While this trigger exists, every delete of a plan row fails with the text "plan in use",
        // which the test later looks for in the message shown.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE FUNCTION quendrix.t_keep_plan() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'plan in use'; END $$; "
            "CREATE TRIGGER t_keep_plan BEFORE DELETE ON quendrix.pl_rba FOR EACH ROW EXECUTE FUNCTION quendrix.t_keep_plan()")));
        // The guard also runs when a check below returns early. Its order is fixed: the trigger
        // must be gone before its function can be dropped, and before the plan can be deleted,
        // because the trigger would refuse that delete too.
        const auto dropped = qScopeGuard([this, plan] {
            m_db->exec(QStringLiteral("DROP TRIGGER t_keep_plan ON quendrix.pl_rba; DROP FUNCTION quendrix.t_keep_plan(); "
                                      "DELETE FROM quendrix.pl_rba WHERE id = %1").arg(plan));
        });
        TfrmEditRBA window(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        RunWhenShown(watcher, window, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), plan));
            window.actDeleteRBA->trigger();
            window.btnOk->click();
        });
        window.Execute(0);
        // Exactly one message may carry the database's words. If not, the failure lists all
        // messages seen, joined by a bar.
        QVERIFY2(watcher.texts.filter(QStringLiteral("plan in use")).size() == 1, qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_rba WHERE id = %1").arg(plan)), qint64(1));
    }

    void newRuleBelongsToThePlanAndCancelRemovesIt()
    {
        // OK comes first and leaves one rule behind; the Cancel round then runs on top of it.
        for (const bool keep : {true, false}) {
            TfrmEditRBAVehicleData editor(m_dm.get());
            // Set before Execute so that the new rule is stored under this plan.
            editor.RbaId = m_allVendors;
            ModalWatcher watcher;
            RunWhenShown(watcher, editor, [&] {
                editor.adsMaster->Edit();
                editor.adsMaster->FieldByName(QStringLiteral("make_list"))->SetValue(QStringLiteral("FORD,HONDA"));
                (keep ? editor.btnOk : editor.btnCancel)->click();
            });
            // An empty key together with true asks for a new record; an existing one is opened
            // with its id and false, as in vendorFromTheLookupDialog.
            editor.Execute(QVariant(), true);
            // The expected count is 1 in both rounds. After OK the new rule is there; after Cancel
            // the count would be 2 if the second rule had stayed.
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_rba_vehicle WHERE pl_rba_id = %1 AND make_list = "
                                          "'FORD,HONDA'").arg(m_allVendors)),
                     qint64(1));
        }
    }

    // "Add..." above the plans stores the new plan at once, for the vendor the window shows (all
    // vendors of the domain when it shows every vendor's plans); OK keeps it, Cancel takes it back.
    void addedPlanIsStoredForTheShownVendor_data()
    {
        QTest::addColumn<bool>("forVendor");
        QTest::addColumn<bool>("keep");
        QTest::newRow("all vendors, OK") << false << true;
        QTest::newRow("one vendor, OK") << true << true;
        QTest::newRow("all vendors, Cancel") << false << false;
    }

    void addedPlanIsStoredForTheShownVendor()
    {
        QFETCH(bool, forVendor);
        QFETCH(bool, keep);
        // Both vendor ids are read back from the plans. This has to happen before
        // vendorFromTheLookupDialog runs, since that test gives the RULES plan the vendor of the
        // ALL plan and the two ids would then be equal.
        const qint64 vendor = count(QStringLiteral("SELECT vendor_id FROM quendrix.pl_rba WHERE id = %1").arg(m_withRules));
        const qint64 everyone = count(QStringLiteral("SELECT vendor_id FROM quendrix.pl_rba WHERE id = %1").arg(m_allVendors));
        TfrmEditRBA window(m_dm.get());
        ModalWatcher watcher;
        // -1 is neither "not stored" nor "stored", so an editor that never opened cannot pass for
        // a result.
        qint64 plan = 0, storedWhileOpen = -1;
        QStringList editorErrors;
        // The first callback works the plans window, the second the plan editor that its Add
        // button brings up.
        RunWhenShown(
            watcher, window,
            [&] {
                // The click goes to the button the toolbar made for the action, not to the action
                // itself, so a button that is hidden or covered would be noticed.
                auto *bar = window.findChild<QToolBar *>(QStringLiteral("tbPlans"));
                clickAtPlace(bar->widgetForAction(window.actAddRBA));
                window.btnOk->click();
            },
            [&](QWidget *dialog) {
                auto *editor = qobject_cast<TfrmEditRBAData *>(dialog);
                QVERIFY(editor);
                // The new plan already has its id when the editor opens, which lets the database
                // be asked for the row before OK or Cancel is clicked.
                plan = editor->adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
                storedWhileOpen = count(QStringLiteral("SELECT count(*) FROM quendrix.pl_rba WHERE id = %1").arg(plan));
                // Copied before the editor closes, so it holds just the messages raised up to this
                // point; none are expected.
                editorErrors = watcher.texts;
                (keep ? editor->btnOk : editor->btnCancel)->click();
            });
        // 0 shows the plans of every vendor, any other value those of the vendor with that id.
        window.Execute(forVendor ? int(vendor) : 0);
        QCOMPARE(editorErrors, QStringList());
        QCOMPARE(storedWhileOpen, qint64(1));
        // The vendor is part of the condition, so a kept plan stored for the wrong vendor counts 0
        // and fails. The plans kept by the two OK rows stay in the database; the later tests find
        // their own plans by id.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quendrix.pl_rba WHERE id = %1 AND vendor_id = %2")
                           .arg(plan).arg(forVendor ? vendor : everyone)),
                 qint64(keep ? 1 : 0));
    }

    // Each grid's menu holds Add, Edit, Delete and Refresh; Refresh reads the rules again.
    void gridMenusRefresh()
    {
        TfrmEditRBA window(m_dm.get());
        ModalWatcher watcher;
        QStringList menus, bars;
        int before = -1, after = -1;
        RunWhenShown(watcher, window, [&] {
            // The casts give the list one element type; the grids are pointers to classes of their
            // own.
            for (QWidget *grid : {static_cast<QWidget *>(window.Grid), static_cast<QWidget *>(window.grdLocations),
                                  static_cast<QWidget *>(window.grdVehicles)}) {
                QStringList texts;
                for (const QAction *action : grid->actions())
                    texts << action->text();
                menus << texts.join(u'|');
            }
            // The buttons above each grid show the same whole captions.
            for (const char *name : {"tbPlans", "tbLocations", "tbVehicles"}) {
                auto *bar = window.findChild<QToolBar *>(QLatin1String(name));
                QVERIFY2(bar, name);
                QStringList texts;
                // Actions that the toolbar does not show as a QToolButton, such as separators, are
                // left out of the captions.
                for (QAction *action : bar->actions())
                    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
                        texts << button->text();
                bars << texts.join(u'|');
            }
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), m_withRules));
            before = window.adsLocations->RecordCount();
            // Inserted past the window, so its dataset does not know the row until it is read
            // again.
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_rba_location (pl_rba_id, instate_list) VALUES (%1, 'GA')").arg(m_withRules));
            // The menu order is Add, Edit, Delete, Refresh, so index 3 is Refresh. A new entry
            // before it would shift this index.
            window.grdLocations->actions().at(3)->trigger();
            after = window.adsLocations->RecordCount();
            window.btnOk->click();
        });
        window.Execute(0);
        // Takes the extra rule away again; the 'FL' rule from initTestCase stays.
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_rba_location WHERE pl_rba_id = %1 AND instate_list = 'GA'").arg(m_withRules));
        QCOMPARE(menus, QStringList(3, QStringLiteral("Add...|Edit...|Delete...|Refresh")));
        QCOMPARE(bars, QStringList(3, QStringLiteral("Add...|Edit...|Delete...|Refresh")));
        QCOMPARE(after, before + 1);
    }

    // A plan's vendor is chosen in the lookup dialog over the domain's vendors (with " @ALL").
    void vendorFromTheLookupDialog()
    {
        TfrmEditRBAData editor(m_dm.get());
        ModalWatcher watcher;
        bool beside = false;
        QString title;
        QStringList offered;
        RunWhenShown(
            watcher, editor,
            [&] {
                // The lookup button is found by its object name, which must therefore stay the
                // same in the editor.
                auto *lookup = editor.findChild<QToolButton *>(QStringLiteral("btnVendorLookup"));
                // The "..." sits beside the Vendor box.
                beside = lookup->parentWidget() == editor.findChild<QWidget *>(QStringLiteral("cmbVendor"))->parentWidget();
                clickAtPlace(lookup);
                editor.btnOk->click();
            },
            [&](QWidget *dialog) {
                auto *lookup = qobject_cast<TDBLookupDialog *>(dialog);
                QVERIFY(lookup);
                title = lookup->windowTitle();
                TAstaClientDataSet *rows = lookup->grdLookup->DataSet();
                for (int row = 0; row < rows->RecordCount(); ++row)
                    offered << rows->CellValue(row, rows->FieldByName(QStringLiteral("name"))->Index()).toString();
                // The leading space belongs to the name and must be given for the row to be found.
                QVERIFY(rows->Locate(QStringLiteral("name"), QStringLiteral(" @ALL")));
                lookup->accept();
            });
        // Opens the existing RULES plan. OK stores the chosen vendor for good, so tests that need
        // its original vendor must be declared before this one.
        editor.Execute(m_withRules, false);
        QCOMPARE(title, QStringLiteral("Vendor"));
        QVERIFY(beside);
        // "Stranger" is a vendor too but belongs to the other domain, so it must be missing here.
        QCOMPARE(offered, (QStringList{QStringLiteral(" @ALL"), QStringLiteral("Insurer")}));
        // Choosing " @ALL" must store the same negated domain id that the ALL plan has carried
        // since initTestCase.
        QCOMPARE(count(QStringLiteral("SELECT vendor_id FROM quendrix.pl_rba WHERE id = %1").arg(m_withRules)),
                 count(QStringLiteral("SELECT vendor_id FROM quendrix.pl_rba WHERE id = %1").arg(m_allVendors)));
    }

    // A plan's yard is chosen in the yards grid too, from a drop-down of its code and network.
    void planYardChosenInTheGrid()
    {
        // The plan starts with a yard row whose yard is not chosen yet (0), so the grid has a cell
        // to choose in.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_rba_yard (pl_rba_id, seq_order, yard_id) VALUES (%1, 1, 0)")
                               .arg(m_withRules)));
        TfrmEditRBA window(m_dm.get());
        ModalWatcher listWatcher;
        QString gridDropDown;
        RunWhenShown(listWatcher, window, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), m_withRules));
            // The text of the drop-down row is taken before the choice is made and compared after
            // the window has closed.
            gridDropDown = gridCellDropDownRow(window.grdPlanYards, QStringLiteral("yard_id"), QStringLiteral("North Yard"));
            QVERIFY(chooseInGridCell(window.grdPlanYards, QStringLiteral("yard_id"), QStringLiteral("North Yard")));
            QVERIFY(window.navPlanYards->PostRow());
            window.btnOk->click();
        });
        window.Execute(0);
        QCOMPARE(dropDownTitles(window.findChild<QComboBox *>(QStringLiteral("cmbPlanYard"))),
                 QStringLiteral("Yard Name|Short Name|Network"));
        // The first four parts are the three titles and the yard name; whatever follows in the row
        // is not compared.
        QCOMPARE(gridDropDown.section(u'|', 0, 3), QStringLiteral("Yard Name|Short Name|Network|North Yard"));
        QCOMPARE(count(QStringLiteral("SELECT yard_id FROM quendrix.pl_rba_yard WHERE pl_rba_id = %1").arg(m_withRules)), m_yard);
    }
};

} // namespace tst_editrba_db

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(tst_editrba_db::TestEditRbaDb)
#include "tst_editrba_db.moc"
