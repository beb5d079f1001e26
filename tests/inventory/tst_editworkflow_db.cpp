// "Edit Workflow" against the schema: the pool's saved searches, a new one stored as a search of
// the pool, a user's allowed searches shown selected (a setting with other text than ids selects
// only the ids), saved in the order they were picked and removed when none is picked; an
// ordinary session can neither grant itself searches nor write them.
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/startup/startupsettings.h"
#include "inventory/editworkflow.h"
#include "inventory/workflowtab.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_editworkflow_db {

// The cases share one database and one data module set up by initTestCase, and Qt Test runs the
// slots in the order they are declared, so rows and session changes left by one case are there for
// the next. A case that opens the editor queues its clicks in a lambda that runs while Execute
// holds the window open, keeps what it saw in locals, and compares most of it once the window has
// closed.
class TestEditWorkflowDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Built on m_db's connection, so it has to go first. Members are destroyed in reverse order of
    // declaration, which keeps this right even when cleanupTestCase does not run.
    std::unique_ptr<Dm> m_dm;
    // Ids of the three seeded searches. m_heading is the one stored with a NULL condition; m_fords
    // and m_other carry one.
    qint64 m_heading = 0, m_fords = 0, m_other = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    // max() without GROUP BY gives one row even when nothing matches, and coalesce turns its NULL
    // into '-'. A removed setting therefore reads '-', while a row left behind with an empty text
    // would read as empty and fail the comparison.
    QString allowed()
    {
        return value(QStringLiteral("SELECT coalesce(max(value), '-') FROM quendrix.app_user_settings "
                                    "WHERE value_name = 'ALLOWED_USER_SEARCHES' AND user_name = 'ANN'")).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetAppName(QStringLiteral("Zelto"));
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('WFLOW', 'Workflow pool')")));
        // RETURNING id makes the INSERT answer like a query, so value() can both write the row and
        // hand back its id.
        const qint64 role = value(QStringLiteral("INSERT INTO quendrix.app_roles (appid, role) VALUES (4, 'Titles Clerk') "
                                                 "RETURNING id")).toLongLong();
        const qint64 ann = value(QStringLiteral("INSERT INTO quendrix.app_users (username, logindomain, fullname) VALUES "
                                                "('ann', 'WFLOW', 'Ann Able') RETURNING id")).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_access (appid, userid, roleid) VALUES (4, %1, %2)").arg(ann).arg(role)));
        // The first three arguments are quoted by the statement, but condition goes in as raw SQL:
        // "NULL" stores a real null, and a text must bring its own quotes with inner ones doubled,
        // so '(make=''FORD'')' is stored as (make='FORD'). Passing all four to one arg() call
        // substitutes them in a single pass, so a percent sign in one value is not taken for a
        // placeholder.
        const auto search = [this](const char *group, const char *order, const char *caption, const char *condition) {
            return value(QStringLiteral("INSERT INTO quendrix.qx_string (id, stringtype, skey, svalue1, svalue2, sdesc, svalue) "
                                        "VALUES (nextval('quendrix.seq_qx_string'), 34, 'WFLOW', '%1', '%2', '%3', %4) "
                                        "RETURNING id")
                             .arg(QLatin1String(group), QLatin1String(order), QLatin1String(caption), QLatin1String(condition)))
                .toLongLong();
        };
        m_heading = search("A", "1", "Titles", "NULL");
        m_fords = search("A", "2", "Fords", "'(make=''FORD'')'");
        m_other = search("B", "1", "Sold", "'(sale_date is not null)'");
        // toLongLong() gives 0 for a result that is no number, so a failed insert stops the run
        // here and not in a later case.
        QVERIFY(m_heading > 0 && m_fords > 0 && m_other > 0);
        // The setting holds one real id and "7x", which is no id; with m_other = 12 the text is
        // "12, 7x", and only row 12 may come up selected. The user name is upper case here, while
        // the account was created as 'ann'.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_user_settings (app_name, user_name, domain_name, value_name, "
                                          "value) VALUES ('ZELTO', 'ANN', 'WFLOW', 'ALLOWED_USER_SEARCHES', '%1, 7x')")
                               .arg(m_other)));

        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // This is a copy: the changes below take effect only when SetSession hands it back.
        TSession session = m_dm->Session;
        session.PoolCode = QStringLiteral("WFLOW");
        session.LoginDomain = QStringLiteral("WFLOW");
        session.IsAdmin = true;
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        // m_dm works on m_db's connection, so it is released before the database.
        m_dm.reset();
        m_db.reset();
    }

    // A failed QCOMPARE or QVERIFY inside the lambda returns from the lambda only, not from this
    // method, so the comparisons after Execute still run.
    void editsSearchesAndAUsersChoice()
    {
        TfrmEditWorkflow editor(nullptr, m_dm.get());
        // Given in lower case although the rows are stored under 'WFLOW'. The three searches must
        // still be found, and the new one must be written with the upper-case key.
        editor.PoolCode = QStringLiteral("wflow");
        ModalWatcher watcher(QMessageBox::Ok);
        int rows = 0;
        QList<int> shownSelected;
        QList<bool> ticked;
        QString afterPick, afterNone;
        qint64 added = 0;
        RunWhenShown(watcher, editor, [&] {
            rows = editor.adsMaster->RecordCount();
            QCOMPARE(editor.txtUser->count(), 2);
            editor.txtUser->setCurrentIndex(1);
            shownSelected = editor.gridUserSearches->SelectedRows();
            // The "Selected" column ticks exactly the rows selected.
            const int checks = editor.gridUserSearches->ColumnOfField(QStringLiteral("selected"));
            QCOMPARE(editor.gridUserSearches->model()->headerData(checks, Qt::Horizontal).toString(), QStringLiteral("Selected"));
            // Filled in row order, so an entry's position in ticked is its row number and can be
            // compared with shownSelected.
            for (int row = 0; row < editor.adsUserSearches->RecordCount(); ++row)
                ticked << (editor.gridUserSearches->model()->index(row, checks).data(Qt::CheckStateRole).toInt() == Qt::Checked);
            // Picked after the one the user had: stored after it.
            const int headingRow = [&] {
                // The row is looked up by id, so the case does not depend on how the grid orders
                // the searches.
                for (int row = 0; row < editor.adsUserSearches->RecordCount(); ++row)
                    if (editor.adsUserSearches->CellValue(row, editor.adsUserSearches->FieldByName(QStringLiteral("id"))->Index())
                            .toLongLong() == m_heading)
                        return row;
                return -1;
            }();
            // Select without Clear adds the row to the selection; with ClearAndSelect the search
            // the user already had would be dropped and afterPick would hold one id.
            editor.gridUserSearches->selectionModel()->select(editor.gridUserSearches->model()->index(headingRow, 0),
                                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            editor.btnSaveUserSearches->click();
            afterPick = allowed();
            editor.btnUnselectAll->click();
            editor.btnSaveUserSearches->click();
            afterNone = allowed();

            // The new row has its id before it is saved, so added can be read now and used for the
            // lookup after the window has closed.
            QVERIFY(editor.InsertRow());
            added = editor.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
            // Only these three fields are set here. stringtype and skey are left to the editor,
            // and the query after Execute checks that they became 34 and WFLOW.
            editor.adsMaster->FieldByName(QStringLiteral("sdesc"))->SetValue(QStringLiteral("Hondas"));
            editor.adsMaster->FieldByName(QStringLiteral("svalue"))->SetValue(QStringLiteral("(make='HONDA')"));
            editor.adsMaster->FieldByName(QStringLiteral("svalue1"))->SetValue(QStringLiteral("B"));
            editor.btnOk->click();
        });
        QCOMPARE(editor.Execute(0), 1);
        // Counted before InsertRow, so the new search is not among the three.
        QCOMPARE(rows, 3);
        // Must come before the checks below, as constFirst() needs a list that is not empty.
        QCOMPARE(shownSelected.size(), 1);
        QCOMPARE(ticked.count(true), 1);
        // One tick in all, and that one on the selected row: together these prove that ticks and
        // selection agree. value() gives false for a row out of range.
        QVERIFY(ticked.value(shownSelected.constFirst()));
        QCOMPARE(editor.adsUserSearches->CellValue(shownSelected.constFirst(),
                                                   editor.adsUserSearches->FieldByName(QStringLiteral("id"))->Index())
                     .toLongLong(),
                 m_other);
        // m_heading was inserted first and has the lower group and order, so finding it second
        // shows that the text follows the picking order and not the row order.
        QCOMPARE(afterPick, QStringLiteral("%1,%2").arg(m_other).arg(m_heading));
        QCOMPARE(afterNone, QStringLiteral("-"));
        QVERIFY(added > 0);
        QCOMPARE(value(QStringLiteral("SELECT stringtype || '/' || skey || '/' || svalue FROM quendrix.qx_string WHERE id = %1").arg(added))
                     .toString(),
                 QStringLiteral("34/WFLOW/(make='HONDA')"));
        QVERIFY(watcher.texts.isEmpty());
    }

    // The searches are edited in the grid as the user types: a caption, a group and an order
    // typed into a new row's cells are written with it.
    void searchTypedIntoTheGrid()
    {
        TfrmEditWorkflow editor(nullptr, m_dm.get());
        editor.PoolCode = QStringLiteral("wflow");
        ModalWatcher watcher(QMessageBox::Ok);
        qint64 added = 0;
        RunWhenShown(watcher, editor, [&] {
            // QApplication::focusWidget() is null while no window of the application is active, so
            // the keys below would have no target without this wait.
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            editor.nbInsert->trigger();
            added = editor.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
            // RecNo() counts from 1 and model rows from 0, hence the minus one. The focus widget
            // is asked for again at each key, because the first key can open a cell editor that
            // takes the focus; Return then ends the edit, and processEvents lets queued work
            // finish before the next cell.
            const auto typeInto = [&editor](const char *field, const QString &text) {
                editor.Grid->setFocus();
                editor.Grid->setCurrentIndex(editor.Grid->model()->index(editor.adsMaster->RecNo() - 1,
                                                                         editor.Grid->ColumnOfField(QLatin1String(field))));
                for (const QChar key : text)
                    QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCoreApplication::processEvents();
            };
            typeInto("svalue1", QStringLiteral("C"));
            typeInto("sdesc", QStringLiteral("Trucks"));
            typeInto("svalue2", QStringLiteral("3"));
            editor.txtSValue->setFocus();
            QTest::keyClicks(editor.txtSValue, QStringLiteral("(type='TRUCK')"));
            // click() does not move the focus, so it is moved by hand to make txtSValue see a
            // focus-out before OK, as it would under a user's mouse.
            editor.Grid->setFocus();
            editor.btnOk->click();
        });
        QCOMPARE(editor.Execute(0), 1);
        QVERIFY(added > 0);
        // concat_ws leaves out nulls, so a field that was not written shortens the text: without
        // the order it would read C/Trucks/(type='TRUCK').
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', svalue1, sdesc, svalue2, svalue) FROM quendrix.qx_string "
                                      "WHERE id = %1").arg(added))
                     .toString(),
                 QStringLiteral("C/Trucks/3/(type='TRUCK')"));
        QVERIFY(watcher.texts.isEmpty());
    }

    // A title sort of the lower grid moves the rows under the selection: what is stored is
    // still what the grid shows selected, in the order it was picked.
    void titleSortKeepsTheStoredChoice()
    {
        // Starts from a known setting, whatever the earlier cases stored or removed.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.app_user_settings WHERE user_name = 'ANN'")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_user_settings (app_name, user_name, domain_name, value_name, "
                                          "value) VALUES ('ZELTO', 'ANN', 'WFLOW', 'ALLOWED_USER_SEARCHES', '%1')")
                               .arg(m_other)));
        TfrmEditWorkflow editor(nullptr, m_dm.get());
        editor.PoolCode = QStringLiteral("WFLOW");
        ModalWatcher watcher(QMessageBox::Ok);
        QString afterSort;
        RunWhenShown(watcher, editor, [&] {
            editor.txtUser->setCurrentIndex(1);
            TDBGrid *grid = editor.gridUserSearches;
            // Scans again on each call, since the sort moves the rows and a remembered row number
            // would then point at another search.
            const auto rowOf = [&](qint64 id) {
                const int idColumn = editor.adsUserSearches->FieldByName(QStringLiteral("id"))->Index();
                for (int row = 0; row < editor.adsUserSearches->RecordCount(); ++row)
                    if (editor.adsUserSearches->CellValue(row, idColumn).toLongLong() == id)
                        return row;
                return -1;
            };
            const auto pick = [&](qint64 id) {
                grid->selectionModel()->select(grid->model()->index(rowOf(id), 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
            };
            // Adds a second row to the one loaded from the setting, so the sort has to clear both
            // a stored and a fresh choice.
            pick(m_heading);
            // Sorting by caption clears the selection; the user then picks the sold search.
            grid->TitleButtonClick(grid->ColumnOfField(QStringLiteral("sdesc")), Qt::NoModifier);
            QVERIFY(!grid->selectionModel()->hasSelection());
            pick(m_other);
            pick(m_heading);
            editor.btnSaveUserSearches->click();
            afterSort = allowed();
            // Leaves without OK. The setting was already read back after the Save click, so the
            // result of Execute is not compared.
            editor.reject();
        });
        editor.Execute(0);
        QCOMPARE(afterSort, QStringLiteral("%1,%2").arg(m_other).arg(m_heading));
        QVERIFY(watcher.texts.isEmpty());
    }

    // The tab offers the editor to privileged users only.
    void tabOffersTheEditorToAdministrators()
    {
        // false comes first so that the shared session ends as administrator again for the cases
        // that follow.
        for (const bool admin : {false, true}) {
            TSession session = m_dm->Session;
            session.IsAdmin = admin;
            m_dm->SetSession(session);
            TfrmWorkflow tab;
            tab.SetDataModule(m_dm.get());
            tab.UpdateActions();
            QCOMPARE(tab.actUserItemsConfig->isEnabled(), admin);
        }
    }

    // The User Items grid has the title type and the charge figures among its columns; the view
    // gives them per vehicle.
    void userItemsShowTitleTypeAndCharges()
    {
        TfrmWorkflow tab;
        tab.SetDataModule(m_dm.get());
        tab.FormActivate();
        QVERIFY(tab.adsMaster->Active());
        QStringList titles;
        // Hidden columns are skipped, so a title counts only if the user can see it.
        for (int column = 0; column < tab.gridMain->model()->columnCount(); ++column)
            if (!tab.gridMain->isColumnHidden(column))
                titles << tab.gridMain->model()->headerData(column, Qt::Horizontal).toString();
        for (const char *title : {"Title Type", "Adv.Charges", "Prepaids", "Auct.Charges"})
            QVERIFY2(titles.contains(QLatin1String(title)), title);

        const qint64 code = value(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (15, 'WFLOW', "
                                                 "'Clear Title') RETURNING id")).toLongLong();
        const qint64 car = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, title_code_id) VALUES "
                                                "((SELECT id FROM quendrix.pl_pool WHERE code = 'WFLOW'), 7001, %1) RETURNING id").arg(code))
                               .toLongLong();
        // The two charges of type 5 add up, 100 + 25.50 = 125.50, and the one of type 6 stays
        // apart as 40.00. The payment of 60 inserted next has to appear as adv_charges_paid
        // without lowering the 125.50.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 5, 'Tow', 100), (%1, 5, 'Storage', 25.50), (%1, 6, 'Gate', 40)").arg(car)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, type) VALUES "
                                          "(%1, (SELECT pool_id FROM quendrix.pl_inventory WHERE id = %1), 1, 60, 2)").arg(car)));
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', title_type, adv_charges_amount, adv_charges_paid, pool_charges_amount) "
                                      "FROM quendrix.v_pl_workflow WHERE id = %1").arg(car)).toString(),
                 QStringLiteral("Clear Title/125.50/60.00/40.00"));
    }

    // Tries both writes on a second connection opened as zelto_session_user, then reads the
    // outcome through m_db, so the result does not depend on what the clerk's session is able to
    // see.
    void ordinarySessionsCannotGrantOrWriteSearches()
    {
        QSqlDatabase clerk = m_db->openSession(QStringLiteral("workflow-clerk"), QStringLiteral("zelto_session_user"),
                                               value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'WFLOW'")).toInt(),
                                               false);
        QSqlQuery q(clerk);
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO app_user_settings (app_name, user_name, domain_name, value_name, value) "
                                       "VALUES ('ZELTO', 'U', 'P1', 'ALLOWED_USER_SEARCHES', '%1')").arg(m_fords)));
        // The message is checked too, so that a failure for another reason, such as a misspelt
        // column, does not pass as the refusal.
        QVERIFY2(q.lastError().text().contains(QLatin1String("Only an administrator")), qPrintable(q.lastError().text()));
        // An error and an update that reaches no row both count as refused; the stored condition
        // is compared afterwards in either case.
        QVERIFY(!q.exec(QStringLiteral("UPDATE qx_string SET svalue = '(1=1)' WHERE id = %1").arg(m_fords))
                || q.numRowsAffected() == 0);
        QCOMPARE(value(QStringLiteral("SELECT svalue FROM quendrix.qx_string WHERE id = %1").arg(m_fords)).toString(),
                 QStringLiteral("(make='FORD')"));
    }
};

} // namespace tst_editworkflow_db

// The class with Q_OBJECT lives in this .cpp, so the .moc has to be included after it; without
// that its meta-object code would be missing at link time.
QTEST_MAIN(tst_editworkflow_db::TestEditWorkflowDb)
#include "tst_editworkflow_db.moc"
