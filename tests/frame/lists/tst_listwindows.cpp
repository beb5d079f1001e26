// The list window bases driven through their own objects over a scripted connection: opening
// and refresh, the refresh timer, title sort and layouts, delete, and every filter kind.
#include "testwaits.h"
#include "common/zexception.h"
#include "frame/bases/editdata.h"
#include "frame/bases/gridprinthook.h"
#include "printingrecorder.h"
#include "frame/bases/notcardata.h"
#include "frame/capture/documentdownload.h"
#include "frame/datamodule/filestore.h"
#include "common/messages.h"
#include "frame/connection/modalresult.h"
#include "frame/connection/qxapplication.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/mruprompt.h"
#include "modalwatcher.h"
#include "frame/bases/listeditor.h"
#include "scriptedconnection.h"
#include "frame/security/security.h"
#include "frame/security/securityload.h"
#include "testdatamodules.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "scriptedinteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace tst_listwindows {

namespace {

using ListDm = OfflineDataModule<ScriptedConnection>;

// The smallest list that can open: a table, filter fields and a query with both macros. The
// constructor stands in for the setup a real list does, and the two overrides record or do what
// the base calls them for.
class TfrmTestList : public TfrmNotCarData
{
public:
    explicit TfrmTestList(TdmMainBASE *dm)
    {
        setObjectName(QStringLiteral("frmTestList"));
        SetCaption(QStringLiteral("Test List"));
        TableName = QStringLiteral("pl_company");
        FilterFields = {QStringLiteral("code"), QStringLiteral("name")};
        // The base replaces both macros when it opens the list. With the scripted login the text
        // ends in "(pool_id = 3) and (1=1)", where (1=1) stands for "no sub-filter". The line
        // break is kept, so the expected texts contain it too.
        adsMaster->SetSQL(QStringLiteral("select * from pl_company\nwhere :Security and :SubFilter"));
        actDelete->setVisible(true);
        actAdd->setVisible(true);
        SetDataModule(dm);
    }

    void ApplyMenuFilter(int code, const QString &value, const QString &value2) override
    {
        // The call is kept as "code:value:value2". An empty second value leaves the closing colon,
        // as in "201:O'Brien:".
        menuCalls << QStringLiteral("%1:%2:%3").arg(code).arg(value, value2);
    }

    // A list that keeps a trail of its deletions, as the vehicle lists do.
    void AfterDeleteRecord(const QString &key) override
    {
        // The trail is off by default, so the other delete tests see just the delete between BEGIN
        // and COMMIT.
        if (!trail)
            return;
        ParamList params;
        params.add(QStringLiteral("key"), key.toLongLong());
        // ExecSQL reports failure by returning false, and only the exception carries it to the
        // base. The base then rolls the transaction back, so the delete that already ran is undone
        // with it.
        if (!DataModule()->ExecSQL(QStringLiteral("insert into trail (deleted) values (:key)"), params))
            throw ZException(DataModule()->LastSQLError());
    }

    QStringList menuCalls;
    bool trail = false;
};

// Stands in for an edit window: it shows nothing, notes how it was called and answers with a
// preset result.
class RecordingEditor : public TListEditor
{
public:
    int Execute(const QVariant &key, bool insert) override
    {
        // The insert flag prints as 0 or 1, and a new record has no key, so editing id 4 gives
        // "4/0" and adding gives "/1".
        calls << QStringLiteral("%1/%2").arg(key.toString()).arg(insert);
        return result;
    }
    QStringList calls;
    int result = ModalResult::Ok;
};

// The two codes alternate and the names follow neither code nor id. Sorting by id, by name or by
// code and name therefore gives three different orders, and a test can see which one was used.
QList<QVariantList> companyRows()
{
    return {{qint64(1), QStringLiteral("B"), QStringLiteral("O'Brien Motors")},
            {qint64(2), QStringLiteral("A"), QStringLiteral("Zeta Cars")},
            {qint64(3), QStringLiteral("B"), QStringLiteral("Acme Smith")},
            {qint64(4), QStringLiteral("A"), QStringLiteral("Best Autos")}};
}

void script(ScriptedConnection &c)
{
    // The columns and the values of each row must stay in step. A test that adds a column also
    // appends a value to all rows before it opens a list.
    c.columns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                 {QStringLiteral("code"), ColumnType::String, 10},
                 {QStringLiteral("name"), ColumnType::String, 40}};
    c.rows = companyRows();
}

QStringList column(TAstaClientDataSet *ds, const QString &field)
{
    QStringList values;
    // The cells are read by row and column index, which leaves the dataset's current record where
    // it is. Several tests check that record right before or after calling this.
    const int index = ds->FieldByName(field)->Index();
    for (int row = 0; row < ds->RecordCount(); ++row)
        values << ds->CellValue(row, index).toString();
    return values;
}

// A local filter hides rows of the grid and leaves the dataset whole. The ids therefore come from
// the dataset, but only for the rows the grid still shows; column 0 is the id.
QStringList visibleIds(TfrmNotCarData &list)
{
    QStringList ids;
    for (int row = 0; row < list.adsMaster->RecordCount(); ++row)
        if (!list.gridMain->isRowHidden(row))
            ids << list.adsMaster->CellValue(row, 0).toString();
    return ids;
}

} // namespace

class TestListWindows : public QObject
{
    Q_OBJECT

private:
    // The lists keep a plain pointer to this module. Each test creates its lists as locals, so
    // they are gone before cleanup() releases the module.
    std::unique_ptr<ListDm> dm;

private Q_SLOTS:
    // Test mode moves Qt's standard locations to separate test folders, so what is stored there
    // does not mix with the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs before each test function and also before each data row, so every run starts with a
    // fresh connection and an empty log. The exact log counts below rely on that.
    void init()
    {
        dm = std::make_unique<ListDm>();
        dm->DataAccessEnabled = true;
        script(dm->connection);
    }

    void cleanup() { dm.reset(); }

    void opensOnFirstActivationOnly()
    {
        TfrmTestList list(dm.get());
        dm->DataAccessEnabled = false;
        list.FormActivate();
        // Activating while data access is off reads nothing and does not use up the first opening:
        // the next activation, with access on, still opens the list.
        QVERIFY(!list.adsMaster->Active());
        QCOMPARE(dm->connection.log.size(), 0);
        dm->DataAccessEnabled = true;
        dm->WhyString = QStringLiteral("Main Menu");
        list.FormActivate();
        QVERIFY(list.adsMaster->Active());
        QCOMPARE(dm->connection.log, QStringList{"select * from pl_company\nwhere (pool_id = 3) and (1=1)"});
        // The activated list puts its caption into WhyString and remembers the text that was
        // there. Deactivating puts "Main Menu" back, so the next window does not work under this
        // list's name.
        QCOMPARE(dm->WhyString, QStringLiteral("Test List"));
        list.FormDeactivate();
        QCOMPARE(dm->WhyString, QStringLiteral("Main Menu"));
        list.FormActivate();
        // Coming back to an open list does not read it again. A new read on activation needs
        // RefreshPending, as the next test shows.
        QCOMPARE(dm->connection.log.size(), 1);
    }

    void timerOnlyMarksForRefresh()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        list.FormDeactivate();
        QVERIFY(list.tmrRefresh->isActive());
        // The timer starts when the list goes to the background and runs 180000 ms, that is three
        // minutes. The test checks that value first and then shortens it to 10 ms to avoid the
        // wait.
        QCOMPARE(list.tmrRefresh->interval(), 180000);
        list.tmrRefresh->setInterval(10);
        list.tmrRefresh->start();
        QTRY_VERIFY_WITH_TIMEOUT(list.RefreshPending, kHangMs);
        // The timer stops once it has set the flag. A list left in the background thus costs no
        // further reads, however long it stays there.
        QVERIFY(!list.tmrRefresh->isActive());
        QCOMPARE(dm->connection.log.size(), 1); // nothing read while in the background
        list.FormActivate();
        QCOMPARE(dm->connection.log.size(), 2);
        // The flag is cleared by the read it caused; otherwise each later activation would read
        // the list again.
        QVERIFY(!list.RefreshPending);
    }

    void refreshKeepsCurrentRowAndSortRules()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), 3));
        list.gridMain->TitleButtonClick(list.gridMain->ColumnOfField(QStringLiteral("name")), Qt::NoModifier);
        // The server now returns the rows in another order, and one more.
        dm->connection.rows = {companyRows().at(3), companyRows().at(2), companyRows().at(0), companyRows().at(1),
                               {qint64(5), QStringLiteral("C"), QStringLiteral("Car Co")}};
        // The server now sends the ids as 4, 3, 1, 2, 5. The row is found again by its key, since
        // its position changed, and the sort by name is applied to the new rows, which also puts
        // "Car Co" in its place.
        list.RefreshList(true);
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
        QCOMPARE(column(list.adsMaster, QStringLiteral("name")),
                 (QStringList{"Acme Smith", "Best Autos", "Car Co", "O'Brien Motors", "Zeta Cars"}));
        // F5 drops the sort but keeps the row.
        list.actRefreshData->trigger();
        // After F5 the rows stand in the order the server sent them, and the current record is
        // still id 3, now in second place.
        QVERIFY(list.gridMain->SortFields().isEmpty());
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
        QCOMPARE(column(list.adsMaster, QStringLiteral("id")), (QStringList{"4", "3", "1", "2", "5"}));
    }

    void sortsByTwoColumnsAndKeepsLayout()
    {
        {
            TfrmTestList list(dm.get());
            list.FormActivate();
            list.gridMain->TitleButtonClick(list.gridMain->ColumnOfField(QStringLiteral("code")), Qt::NoModifier);
            // Ctrl adds a column to the sort instead of replacing it. Code A comes first with Best
            // Autos (4) and Zeta Cars (2), then code B with Acme Smith (3) and O'Brien Motors (1).
            list.gridMain->TitleButtonClick(list.gridMain->ColumnOfField(QStringLiteral("name")), Qt::ControlModifier);
            QCOMPARE(column(list.adsMaster, QStringLiteral("id")), (QStringList{"4", "2", "3", "1"}));
            // A second click on the first column turns it around and keeps the second.
            list.gridMain->TitleButtonClick(list.gridMain->ColumnOfField(QStringLiteral("code")), Qt::NoModifier);
            // Only the code is turned around: B now comes before A, while the names inside each
            // code still run upwards, giving 3, 1 and then 4, 2.
            QCOMPARE(column(list.adsMaster, QStringLiteral("id")), (QStringList{"3", "1", "4", "2"}));
            QCOMPARE(list.gridMain->SortFields().size(), 2);
            QHeaderView *header = list.gridMain->horizontalHeader();
            // The header moves sections by visual position while the grid knows columns by logical
            // index, hence the conversion. Moving name to the front pushes id and code one place
            // to the right.
            header->moveSection(header->visualIndex(list.gridMain->ColumnOfField(QStringLiteral("name"))), 0);
            // Closing is what stores the layout. The inner block also ends the first window's
            // life, so the second one can only know the new order from storage.
            list.FormCloseQuery();
            dm->DataAccessEnabled = true;
        }
        TfrmTestList again(dm.get());
        again.FormActivate();
        QCOMPARE(again.GetGridFieldList(), (QStringList{"name", "id", "code"}));
    }

    void clearGridLayoutStopsSaving()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        ModalWatcher yes(QMessageBox::Yes);
        list.actClearGridLayout->trigger();
        // Two boxes appear: the question and, after Yes, the notice. The watcher answers both and
        // keeps their texts in order.
        QCOMPARE(yes.texts, (QStringList{"Do you want to remove previous Saved Grid Information?",
                                         "The Default Grid Layout Will Be Applied When You Start This Application Again!"}));
        // Storing is switched off for this window too. Otherwise closing it could write the layout
        // on the screen back and undo the clearing.
        QVERIFY(!list.gridMain->LayoutStorageEnabled());
    }

    void repeatHistory()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        // Only an action with a repeat tag goes into the history. The test sets the tag by hand;
        // actions from the table get theirs through Repeat().
        list.actRefreshData->setProperty("Tag", 1);
        list.actRefreshData->trigger();
        list.actRefreshData->trigger();
        QCOMPARE(list.RepeatList.size(), 2);
        QCOMPARE(list.actRepeatAllActions->text(), QStringLiteral("[2]"));
        QCOMPARE(list.actRepeatLastAction->text(), QStringLiteral("&Refresh"));
        QCOMPARE(list.actRepeatLastAction->toolTip(), QStringLiteral("Repeat last action:\nRefresh"));
        const int reads = dm->connection.log.size();
        list.actRepeatLastAction->trigger();
        list.actRepeatAllActions->trigger();
        // Repeating the last action reads once and repeating all reads twice, since the history
        // holds Refresh two times: three reads more.
        QCOMPARE(dm->connection.log.size(), reads + 3);
        QCOMPARE(list.RepeatList.size(), 2); // repeating adds nothing

        list.adsMaster->Close();
        ModalWatcher ok;
        list.actRepeatAllActions->trigger();
        // Closing the dataset disables Refresh. The group then reports the action with its raw
        // text, "&" included, and runs nothing, so the number of reads stays as it was.
        QCOMPARE(ok.texts, QStringList{"Action &Refresh is disabled!"});
        QCOMPARE(dm->connection.log.size(), reads + 3);
        list.actRepeatClear->trigger();
        QCOMPARE(list.actRepeatLastAction->text(), QStringLiteral("Not Available"));
        QCOMPARE(list.actRepeatAllActions->text(), QStringLiteral("[0]"));
        QVERIFY(!list.actRepeatLastAction->isEnabled());
    }

    void deleteBindsItsKey()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), 2));
        // The test sets both the current record and the grid selection. Id 2 is the second row,
        // which has index 1.
        list.gridMain->selectRow(1);
        ModalWatcher yes(QMessageBox::Yes);
        list.actDelete->trigger();
        // The delete runs in its own transaction, so it is the statement before COMMIT.
        QCOMPARE(dm->connection.log.last(), QStringLiteral("COMMIT"));
        QCOMPARE(dm->connection.log.at(dm->connection.log.size() - 2), QStringLiteral("Delete From pl_company Where ID=:key"));
        QCOMPARE(dm->connection.execParams.last().asInteger("key"), 2);
        // The row leaves the list without a new read: COMMIT was still the last entry in the log,
        // and the other three rows remain.
        QCOMPARE(column(list.adsMaster, QStringLiteral("id")), (QStringList{"1", "3", "4"}));
    }

    void failedDeleteKeepsTheRow()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), 3));
        list.gridMain->selectRow(2);
        // The scripted connection fails the statements that contain this text, while reading and
        // the transaction commands still work.
        dm->connection.failOn = QStringLiteral("Delete");
        ModalWatcher yes(QMessageBox::Yes);
        list.actDelete->trigger();
        // The first box is the question and the second the error. The row stays in the list
        // because it is taken out only after the server has accepted the delete.
        QCOMPARE(yes.texts.size(), 2);
        QCOMPARE(yes.texts.last(), QStringLiteral("ERROR: value too long for type character varying(10)"));
        QCOMPARE(list.adsMaster->RecordCount(), 4);
    }

    // Each row gives the complete list of statements, so a step that is left out, doubled or out
    // of order shows up, and not just a wrong result.
    void deleteAndItsTrailLandTogether_data()
    {
        QTest::addColumn<QString>("failOn");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("rowsLeft");
        const QString remove = QStringLiteral("Delete From pl_company Where ID=:key");
        const QString trail = QStringLiteral("insert into trail (deleted) values (:key)");
        QTest::newRow("deleted") << QString() << QStringList{"BEGIN", remove, trail, "COMMIT"} << 3;
        // A refused delete writes no trail; a trail that fails undoes the delete.
        QTest::newRow("delete refused") << QStringLiteral("Delete") << QStringList{"BEGIN", remove, "ROLLBACK"} << 4;
        QTest::newRow("trail refused") << QStringLiteral("trail") << QStringList{"BEGIN", remove, trail, "ROLLBACK"} << 4;
    }

    void deleteAndItsTrailLandTogether()
    {
        QFETCH(QString, failOn);
        QFETCH(QStringList, statements);
        QFETCH(int, rowsLeft);
        TfrmTestList list(dm.get());
        list.trail = true;
        list.FormActivate();
        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), 2));
        list.gridMain->selectRow(1);
        dm->connection.failOn = failOn;
        // The log already holds the read that opened the list. The mark lets the comparison cover
        // just what the delete sent.
        const qsizetype before = dm->connection.log.size();
        ModalWatcher yes(QMessageBox::Yes);
        list.actDelete->trigger();
        QCOMPARE(dm->connection.log.mid(before), statements);
        QCOMPARE(list.adsMaster->RecordCount(), rowsLeft);
        // One box when all goes well, which is the question; a failure adds the error box,
        // whichever of the two statements was refused.
        QCOMPARE(yes.texts.size(), failOn.isEmpty() ? 1 : 2);
    }

    void actionRules_data()
    {
        // The rules travel through the table as int and are turned back into TActionRule in
        // actionRules().
        QTest::addColumn<int>("rule");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("customHolds");
        QTest::addColumn<bool>("enabled");
        const int always = int(TActionRule::Always);
        const int open = int(TActionRule::DataSetOpen);
        const int one = int(TActionRule::OnlyOne);
        const int many = int(TActionRule::AtLeastOne);
        const int pending = int(TActionRule::Pending);
        const int custom = int(TActionRule::Custom);
        const int history = int(TActionRule::RepeatHistory);
        QTest::newRow("always, closed") << always << false << 0 << true << false << true;
        // Visibility comes before the rule: a hidden action is disabled even under Always. A
        // hidden action that stayed enabled could still be started by its short-cut.
        QTest::newRow("always, hidden") << always << true << 1 << false << false << false;
        QTest::newRow("open, closed") << open << false << 0 << true << false << false;
        QTest::newRow("open, open") << open << true << 0 << true << false << true;
        QTest::newRow("only one, none") << one << true << 0 << true << false << false;
        QTest::newRow("only one, one") << one << true << 1 << true << false << true;
        QTest::newRow("only one, two") << one << true << 2 << true << false << false;
        QTest::newRow("only one, hidden") << one << true << 1 << false << false << false;
        QTest::newRow("at least one, none") << many << true << 0 << true << false << false;
        QTest::newRow("at least one, three") << many << true << 3 << true << false << true;
        // A pending action stays disabled with the list open, one row selected and its test
        // holding, so nothing in the data can switch it on.
        QTest::newRow("pending, everything there") << pending << true << 1 << true << true << false;
        // Custom leaves the decision to the test alone: the action is enabled here although the
        // list is not even open.
        QTest::newRow("custom holds") << custom << false << 0 << true << true << true;
        QTest::newRow("custom fails") << custom << true << 1 << true << false << false;
        // The history rule looks at the repeat history only. It is empty in a new list, so the
        // action is off even though a row is selected and the test holds.
        QTest::newRow("repeat, empty history") << history << true << 1 << true << true << false;
    }

    void actionRules()
    {
        QFETCH(int, rule);
        QFETCH(bool, open);
        QFETCH(int, selected);
        QFETCH(bool, visible);
        QFETCH(bool, customHolds);
        QFETCH(bool, enabled);
        // The grid counts its current row as selected, so "none" is an empty list.
        if (selected == 0)
            dm->connection.rows.clear();
        TfrmTestList list(dm.get());
        // Each probe gets a test, whatever its rule. The rows with other rules show that it is
        // ignored there: "open, open" is enabled although its test fails.
        QAction *probe = list.AddListActions({TListAction("actProbe", QStringLiteral("Probe"), TActionRule(rule))
                                                  .Test([customHolds] { return customHolds; })})
                             .first();
        probe->setVisible(visible);
        if (open)
            list.FormActivate();
        // Opening can leave the current row selected, so the selection is emptied first and then
        // built up row by row to get the exact count the table asks for.
        list.gridMain->clearSelection();
        for (int row = 0; row < selected; ++row)
            list.gridMain->selectionModel()->select(list.gridMain->model()->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The states are worked out on request here, so the result does not depend on when the
        // event loop would have done it.
        list.UpdateActions();
        QCOMPARE(probe->isEnabled(), enabled);
    }

    void actionTableBuildsMenuButtonsAndKeys()
    {
        TfrmTestList list(dm.get());
        int runs = 0;
        // The separator names no menu and goes to the end of the main menu. The probe names
        // "Reports|Special", where each "|" leads one submenu deeper.
        list.AddListActions({TListAction::Separator(),
                             TListAction("actProbe", QStringLiteral("&Probe"), TActionRule::Always, [&runs] { ++runs; })
                                 .Hint(QStringLiteral("Probe the row"))
                                 .Key(Qt::CTRL | Qt::Key_P)
                                 .Button("btnProbe")
                                 .Menu(QStringLiteral("Reports|Special"))});
        QStringList items;
        const QList<QAction *> top = list.MainMenu1->actions();
        for (const QAction *item : top)
            items << (item->isSeparator() ? QStringLiteral("-") : QString(item->text()).remove(QLatin1Char('&')));
        // The base's own entries come first in their fixed order, and the declared ones follow.
        // The probe does not appear here because it sits in a submenu.
        QCOMPARE(items, (QStringList{"Edit...", "Add...", "Delete...", "-", "Refresh", "Clear Grid Layout...",
                                     "Select All", "Unselect All", "-", "Download Documents", "-", "Reports", "-"}));
        // Index 11 is "Reports" in the list just checked, counted from 0 with the separators. A
        // new entry in the base menu moves this number.
        QMenu *reports = top.at(11)->menu();
        QVERIFY(reports);
        QMenu *special = reports->actions().first()->menu();
        QVERIFY(special);
        // The submenu already exists in the base menu and is used again. A second "Special" would
        // hold the probe alone, and the count would be 1.
        QCOMPARE(special->actions().size(), 2); // "Change History..." of the base, then the probe
        QAction *probe = special->actions().last();
        QCOMPARE(probe->objectName(), QStringLiteral("actProbe"));
        QCOMPARE(probe->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(probe->statusTip(), QStringLiteral("Probe the row"));
        auto *button = list.findChild<QToolButton *>(QStringLiteral("btnProbe"));
        QVERIFY(button);
        button->click();
        // The button runs the same action as the menu entry, so one click calls the handler once.
        QCOMPARE(runs, 1);
    }

    void declaredColumnsAndColourRulesReachTheGrid()
    {
        TfrmTestList list(dm.get());
        list.setObjectName(QStringLiteral("frmDeclaredColumns"));
        // The declared order becomes the visible order, and a field that is not declared, here id,
        // is hidden. The dataset's own column order stays the same, which is why the checks below
        // translate between logical and visual positions.
        list.SetColumns({{QStringLiteral("name"), QStringLiteral("Company"), 30}, {QStringLiteral("code"), QStringLiteral("Code"), 0}});
        list.HighlightRules.append(TksGridHighLight(QStringLiteral("code"), QStringLiteral("A"), 0, Qt::red, Qt::red,
                                                    Qt::white, Qt::white));
        list.FormActivate();
        QHeaderView *header = list.gridMain->horizontalHeader();
        QCOMPARE(header->logicalIndex(0), list.gridMain->ColumnOfField(QStringLiteral("name")));
        QCOMPARE(header->logicalIndex(1), list.gridMain->ColumnOfField(QStringLiteral("code")));
        QVERIFY(list.gridMain->isColumnHidden(list.gridMain->ColumnOfField(QStringLiteral("id"))));
        QCOMPARE(list.gridMain->model()->headerData(list.gridMain->ColumnOfField(QStringLiteral("name")), Qt::Horizontal),
                 QVariant(QStringLiteral("Company")));
        // The list's rule first, then the base's rule for unread comments (dropped here: no such field).
        const TArrayOfGridHighlights rules = list.gridMain->HighlightRules();
        QCOMPARE(rules.size(), 1);
        QCOMPARE(rules.first().FieldName, QStringLiteral("code"));
        // The list still holds the rule for new_notes as its last one. Only the grid's copy is
        // reduced to rules whose field the dataset has.
        QCOMPARE(list.GridHighlightRules().last().FieldName, QStringLiteral("new_notes"));
    }

    void newNotesRowsStandOut()
    {
        dm->connection.columns << ColumnDesc{QStringLiteral("new_notes"), ColumnType::Integer, 0};
        // Only the row with id 2 gets a 1 in the new column; the others get 0 and serve as the
        // comparison.
        for (QVariantList &row : dm->connection.rows)
            row << qint64(row.first().toLongLong() == 2 ? 1 : 0);
        TfrmTestList list(dm.get());
        list.FormActivate();
        // Column 2 is the name, not new_notes, which is column 3. The rule must colour the cells
        // of the whole row, not just the one that holds the number.
        const QModelIndex unread = list.gridMain->model()->index(1, 2);
        const QModelIndex read = list.gridMain->model()->index(0, 2);
        QCOMPARE(unread.data(Qt::BackgroundRole).value<QColor>(), QColor(0x00, 0xFF, 0xFF));
        QVERIFY(read.data(Qt::BackgroundRole).value<QColor>() != QColor(0x00, 0xFF, 0xFF));
    }

    void enterAndKeypadPlusRepeat()
    {
        TfrmTestList list(dm.get());
        // The edit sits in the window's top panel, so it has the focus when Return is pressed. The
        // window must take the key first, which is why returnPressed may not fire.
        auto *edit = new QLineEdit(list.pnlTopInside);
        int returns = 0;
        connect(edit, &QLineEdit::returnPressed, this, [&returns] { ++returns; });
        int a = 0;
        int b = 0;
        int c = 0;
        bool bAllowed = true;
        // A and B carry a repeat tag and C does not. B also has a test the body can switch, so it
        // can be disabled later while it stays in the history.
        const QList<QAction *> actions = list.AddListActions({
            TListAction("actA", QStringLiteral("&A"), TActionRule::Always, [&a] { ++a; }).Repeat(1),
            TListAction("actB", QStringLiteral("B"), TActionRule::Custom, [&b] { ++b; }).Repeat(1).Test([&bAllowed] {
                return bAllowed;
            }),
            TListAction("actC", QStringLiteral("C"), TActionRule::Always, [&c] { ++c; }),
        });
        list.show();
        // With an empty history Enter does nothing, and the edit never sees it.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(returns, 0);
        QVERIFY(!list.actRepeatLastAction->isEnabled());

        for (QAction *action : actions)
            action->trigger();
        QCOMPARE(list.actRepeatLastAction->text(), QStringLiteral("B")); // C has no repeat tag
        QCOMPARE(list.actRepeatAllActions->text(), QStringLiteral("[2]"));
        QCOMPARE(list.actRepeatLastAction->toolTip(), QStringLiteral("Repeat last action:\nB"));
        // The latest action stands first in the hint, so B, which ran after A, is on top.
        QCOMPARE(list.actRepeatAllActions->toolTip(), QStringLiteral("Repeat last actions:\nB\nA"));
        QTest::keyClick(list.gridMain, Qt::Key_Enter, Qt::KeypadModifier);
        // B ran once through its trigger and once through the key. Enter on the keypad and Return
        // both repeat the last action, from the grid as well as from the edit.
        QCOMPARE(b, 2);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(b, 3);
        QCOMPARE(returns, 0);
        QTest::keyClick(list.gridMain, Qt::Key_Plus, Qt::KeypadModifier);
        // Plus on the keypad repeats the whole group: A goes from 1 to 2 and B from 3 to 4. C is
        // not in the history and stays at 1.
        QCOMPARE(a, 2);
        QCOMPARE(b, 4);
        QCOMPARE(c, 1);
        // Repeats are not recorded again.
        QCOMPARE(list.actRepeatAllActions->text(), QStringLiteral("[2]"));
        // A disabled action stops the group before anything runs.
        bAllowed = false;
        {
            ModalWatcher watcher;
            QTest::keyClick(list.gridMain, Qt::Key_Plus, Qt::KeypadModifier);
            QCOMPARE(watcher.texts, QStringList{"Action B is disabled!"});
        }
        // A itself is still enabled, but it did not run either. The whole group is checked before
        // the first action starts, so a group is not left half done.
        QCOMPARE(a, 2);
        QCOMPARE(list.btnRepeatAllActions->menu(), list.popRepeat);
        list.actRepeatClear->trigger();
        QCOMPARE(list.actRepeatLastAction->text(), QStringLiteral("Not Available"));
        QCOMPARE(list.actRepeatAllActions->text(), QStringLiteral("[0]"));
        QTest::keyClick(list.gridMain, Qt::Key_Return);
        // The counts are still 2, 4 and 1: with the history cleared, Return starts nothing.
        QCOMPARE(a + b + c, 7);
    }

    void announcedChangesReachTheOpenLists()
    {
        TfrmTestList front(dm.get());
        TfrmTestList back(dm.get());
        TfrmTestList closed(dm.get());
        TfrmTestList otherTable(dm.get());
        otherTable.TableName = QStringLiteral("pl_tow_call");
        back.FormActivate();
        // The list behind must have been open once, or it would have nothing to refresh. "closed"
        // is created but not activated, and "otherTable" is open on another table.
        back.FormDeactivate();
        otherTable.FormActivate();
        front.FormActivate();
        QVERIFY(front.adsMaster->Locate(QStringLiteral("id"), 4));
        const int reads = int(dm->connection.log.size());
        // The table name is announced in capitals and still reaches the lists of pl_company, so
        // names are compared without case.
        RecordChanges().Announce(QStringLiteral("PL_COMPANY"), qint64(2));
        // The list in front read that one row by its key and stayed on its own row.
        QCOMPARE(dm->connection.log.size(), reads + 1);
        // The single row is read with the list's own select, but the whole condition is replaced
        // by the bound key. The current record stays id 4 although row 2 was renewed.
        QCOMPARE(dm->connection.log.last(), QStringLiteral("select * from pl_company\nwhere ID=:key"));
        QCOMPARE(dm->connection.lastQueryParams.value(QStringLiteral("key")).toLongLong(), 2);
        QCOMPARE(front.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
        // The list behind waits for its next activation; the others are left alone.
        QVERIFY(back.RefreshPending);
        QVERIFY(!otherTable.RefreshPending);
        QVERIFY(!closed.adsMaster->Active());
        // A record the list does not show yet (a new one): the whole list is read.
        RecordChanges().Announce(QStringLiteral("pl_company"), qint64(99));
        // Id 99 is not among the loaded rows, and whether it belongs in the list depends on the
        // security and sub-filter conditions. Only the full query can tell, so the list is read
        // whole.
        QCOMPARE(dm->connection.log.last(), QStringLiteral("select * from pl_company\nwhere (pool_id = 3) and (1=1)"));
    }

    // The list's own grid goes to the grid print under the caption, no title, the login's name
    // in the footer.
    void printGridGoesToTheGridPrint()
    {
        PrintingRecorder prints;
        int rows = -1;
        // The recorder hands over the grid it was given, and the row count proves that it is the
        // list's own grid with its data.
        prints.readGrid = [&rows](TDBGrid &grid) { rows = grid.DataSet()->RecordCount(); };
        TfrmTestList list(dm.get());
        list.FormActivate();
        list.UpdateActions();
        QVERIFY(list.actPrintGrid->isEnabled());
        list.actPrintGrid->trigger();
        // The parts are separated by "|": the caption, an empty title and the login's name for the
        // footer.
        QCOMPARE(prints.asked, QStringList{QStringLiteral("grid Test List||jsmith")});
        QCOMPARE(rows, dm->connection.rows.size());
    }

    // The two downloads of an administrator: every company (or organisation entity) of the
    // pool's vendor and buyer domains is read, and the stored files of its object type land in
    // the owner's folder with a text file holding its code; an owner without files gets no
    // folder. A user who is not an administrator cannot start them.
    void ownerDocumentsDownload_data()
    {
        QTest::addColumn<bool>("orgboxes");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("objectType");
        QTest::addColumn<QString>("kind");
        // In the expected query 5 is the vendor domain the test sets below, and 8 comes from the
        // session the module already has.
        QTest::newRow("companies") << false << "select id,code from pl_company where domain_id in (5,8) order by id"
                                   << "Zelto.Companies" << "companies";
        QTest::newRow("orgboxes") << true
                                  << "select O.id,C.code from pl_orgbox O,pl_company C where O.company_id=C.id "
                                     "and C.domain_id in (5,8) order by C.id,O.id "
                                  << "Zelto.People" << "people";
    }

    void ownerDocumentsDownload()
    {
        QFETCH(bool, orgboxes);
        QFETCH(QString, query);
        QFETCH(QString, objectType);
        QFETCH(QString, kind);
        QTemporaryDir folder;
        // The target folder is read from the application's settings, so this entry sends the files
        // to the temporary folder, which is removed at the end.
        OpenAppIniFile()->setValue(QStringLiteral("General/FileDownloadDir"), folder.path());
        TSession session = dm->Session;
        session.VendorDomainId = 5;
        // The session is copied, changed and handed back through SetSession, which puts it in
        // force as a whole.
        dm->SetSession(session);
        TfrmTestList list(dm.get());
        list.FormActivate();
        QAction *download = list.findChild<QAction *>(orgboxes ? "actDownloadOrgboxDocs" : "actDownloadCompanyDocs");
        QVERIFY(download);
        QVERIFY(!download->isEnabled());
        session.IsAdmin = true;
        dm->SetSession(session);
        // A change of rights does not reach the actions by itself; they are worked out again here
        // before the check.
        list.UpdateActions();
        QVERIFY(download->isEnabled());

        QStringList asked;
        // The function plays the server. A request for the file list is answered with name and
        // number, and only for owner 1030; any other request gets the bytes. Owner 1031 therefore
        // has no files and must get no folder.
        TFileStore store(
            [&asked](int number, const ParamList &params) {
                asked << params.asString("ObjectType");
                ParamList answer;
                answer.add(QStringLiteral("Result"), true);
                if (number == Msg::ListStoredFiles) {
                    if (params.asInteger("CARID") == 1030)
                        answer.add(QStringLiteral("Title.pdf"), qint64(5));
                    return answer;
                }
                answer.add(QStringLiteral("FileStream"), QByteArray("%PDF-"));
                return answer;
            },
            {});
        list.OwnerDocumentStore = &store;
        // The answer is picked by the table name in the statement. The query for entities also
        // names pl_company, so one answer serves both data rows.
        dm->connection.answer(QStringLiteral("pl_company"), {{QStringLiteral("id"), ColumnType::Integer, 0},
                                                              {QStringLiteral("code"), ColumnType::String, 10}},
                              {{1030, QStringLiteral("ACME")}, {1031, QStringLiteral("BOLT")}});
        // The list reads the status text before it writes its own progress there. Without this
        // reader there would be no earlier text to put back.
        list.StatusPanelReader = [](int panel) { return panel == 0 ? QStringLiteral("Ready") : QString(); };
        QStringList status;
        connect(&list, &TfrmMDIChildBase::statusPanelText, &list, [&status](int panel, const QString &text) {
            if (panel == 0)
                status << text;
        });
        ModalWatcher yes(QMessageBox::Yes);
        download->trigger();
        QVERIFY(dm->connection.log.contains(query));
        QVERIFY(asked.contains(objectType));
        // The other object type must not be asked for, or the files of companies and entities with
        // equal ids would be mixed.
        QVERIFY(!asked.contains(orgboxes ? QStringLiteral("Zelto.Companies") : QStringLiteral("Zelto.People")));
        const QDir owner(OwnerDownloadFolder(folder.path(), kind, 1030));
        QFile pdf(owner.filePath(QStringLiteral("Title.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.readAll(), QByteArray("%PDF-"));
        QVERIFY(QFile::exists(owner.filePath(QStringLiteral("ACME.txt"))));
        QVERIFY(!QDir(OwnerDownloadFolder(folder.path(), kind, 1031)).exists());
        QCOMPARE(yes.texts.size(), 2); // the question, then the summary
        QVERIFY(yes.texts.last().startsWith(QStringLiteral("1 file(s) downloaded")));
        // The status line showed the files and then its earlier text again.
        QVERIFY(status.size() > 1);
        QCOMPARE(status.last(), QStringLiteral("Ready"));
    }

    void mailAndFaxGoToTheMailProgram()
    {
        dm->connection.columns << ColumnDesc{QStringLiteral("email"), ColumnType::String, 60}
                               << ColumnDesc{QStringLiteral("fax"), ColumnType::String, 20};
        // One address for each of the four rows. The empty one must be left out without leaving a
        // bare separator, and the third tries to add a parameter to the mail link.
        const QStringList emails{"a@x.com", "", "c@x.com?attach=/etc/passwd", "d@x.com"};
        for (int i = 0; i < dm->connection.rows.size(); ++i)
            dm->connection.rows[i] << emails.at(i) << QStringLiteral("(555) 123-45.67");
        dm->Session.FaxSuffix = QStringLiteral("@fax.example.com");
        TfrmTestList list(dm.get());
        ScriptedInteraction user;
        const QList<QUrl> &opened = user.opened;
        list.FormActivate();
        list.actSelectAll->trigger();
        list.UpdateActions();
        QVERIFY(list.actSendEmail->isEnabled());
        list.actSendEmail->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().scheme(), QStringLiteral("mailto"));
        // The address with a query stays one encoded address: it cannot add an attachment.
        QVERIFY(opened.first().query().isEmpty());
        // Each address ends with ";". In the third one "?", "=" and "/" are encoded as %3F, %3D
        // and %2F, so the link still has an empty query.
        QCOMPARE(opened.first().toString(), QStringLiteral("mailto:a@x.com;c@x.com%3Fattach%3D%2Fetc%2Fpasswd;d@x.com;"));
        // The rows stay selected, the current one among them.
        QCOMPARE(list.gridMain->SelectedRows().size(), dm->connection.rows.size());
        // The fax number keeps its digits and the decimal separator.
        list.actFAX->trigger();
        // (555) 123-45.67 loses brackets, blank and dash, and the suffix makes it an address. The
        // expected separator comes from the QLocale in use, so the test also holds where it is not
        // a point. The number stands there once although four selected rows carry it.
        QCOMPARE(opened.last().toString(), QStringLiteral("mailto:55512345") + QLocale().decimalPoint()
                                               + QStringLiteral("67@fax.example.com;"));
        dm->Session.FaxSuffix.clear();

        // Lists without the fields say so and send nothing.
        list.EMailFieldName = QStringLiteral("nomail");
        list.FaxFieldName = QStringLiteral("nofax");
        const qsizetype before = user.texts.size();
        list.actSendEmail->trigger();
        list.actFAX->trigger();
        QCOMPARE(user.texts.mid(before), (QStringList{"E-Mail address field is unknown for this Grid. You can not send email!!!",
                                                      "Fax # field is unknown. You can not send fax!!!"}));
        // Still the two links from before: both actions stopped at their message without opening
        // the mail program.
        QCOMPARE(opened.size(), 2);
    }

    void actionsOfWindowsStillToComeAreDisabledWithAHint()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        // One row is selected, so a missing selection cannot be the reason the action is disabled.
        list.gridMain->selectRow(0);
        list.UpdateActions();
        QVERIFY(!list.actEditComments->isEnabled());
        QVERIFY(list.actEditComments->statusTip().startsWith(QStringLiteral("Not available yet")));
    }

    // "Change History..." takes exactly one selected row; it opens the company's history only
    // for rows that carry their company.
    void changeHistoryWantsOneRow()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        list.gridMain->selectRow(0);
        list.UpdateActions();
        QVERIFY(list.actLogHistory->isEnabled());
        QCOMPARE(list.actLogHistory->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
        QVERIFY(!list.adsMaster->FindField(QStringLiteral("company_id")));
        ModalWatcher watcher;
        int shown = 0;
        // The handler would count and close any dialog that opens, so the test cannot hang if the
        // history window does appear.
        watcher.onDialog = [&shown](QWidget *dialog) {
            ++shown;
            dialog->close();
        };
        list.actLogHistory->trigger();
        // The action is enabled by the selection alone. That the rows carry no company_id is found
        // out only when it runs, and then no window opens.
        QCOMPARE(shown, 0);
        list.actSelectAll->trigger();
        list.UpdateActions();
        QVERIFY(!list.actLogHistory->isEnabled());
    }

    void aListWithACommentsEditorGivesNoHint()
    {
        // The base asks these two functions about the comments editor. Saying yes to the first
        // takes the "Not available" hint away; the second still needs an open list with at least
        // one row.
        struct TfrmCommentedList : TfrmTestList {
            using TfrmTestList::TfrmTestList;
            bool HasCommentsEditor() const override { return true; }
            bool CommentsEditable() const override { return adsMaster->Active() && !adsMaster->IsEmpty(); }
        } list(dm.get());
        list.FormActivate();
        list.gridMain->selectRow(0);
        list.UpdateActions();
        QVERIFY(list.actEditComments->isEnabled());
        QVERIFY(!list.actEditComments->statusTip().contains(QStringLiteral("Not available")));
        QVERIFY(!list.actEditComments->toolTip().contains(QStringLiteral("Not available")));
        // The comments of one row at a time.
        list.actSelectAll->trigger();
        list.UpdateActions();
        QVERIFY(!list.actEditComments->isEnabled());
    }

    // Opening leaves its trace in the debug log, in order, so that an error report shows the
    // last step the list got to.
    void openingIsTraced()
    {
        // A Qt message handler is a plain function, so the lambda cannot capture anything. The
        // list is static to be reachable from it, and is cleared because it outlives one run.
        static QStringList lines;
        lines.clear();
        SetDebugLogging(true);
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (QLatin1String(context.category) == QLatin1String("zelto.debug"))
                lines << text;
        });
        TfrmTestList list(dm.get());
        list.FormActivate();
        // The earlier handler comes back before the first check, so that the messages of a failing
        // check go to Qt Test and not into this list.
        qInstallMessageHandler(previous);
        SetDebugLogging(false);
        QStringList steps;
        // Each step is noted at its first appearance only, so the positions in "steps" give the
        // order in which they were first reached, even if a step is logged several times.
        for (const QString &line : std::as_const(lines)) {
            for (const char *step : {"Before Open : ", "adsMasterAfterOpen", "After Open : ", "After populate : "})
                if (line.contains(QLatin1String(step)) && !steps.contains(QLatin1String(step)))
                    steps << QLatin1String(step);
        }
        QVERIFY2(steps.size() == 4, qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(steps.indexOf(QStringLiteral("Before Open : ")) < steps.indexOf(QStringLiteral("adsMasterAfterOpen")));
        QVERIFY(steps.indexOf(QStringLiteral("adsMasterAfterOpen")) < steps.indexOf(QStringLiteral("After Open : ")));
    }

    void editHandsOverTheKey()
    {
        TfrmTestList list(dm.get());
        RecordingEditor editor;
        list.EditForm = &editor;
        list.FormActivate();
        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), 4));
        list.gridMain->clearSelection();
        // Id 4 is the fourth row, index 3. The earlier selection is cleared first, so that exactly
        // one row is selected for the edit.
        list.gridMain->selectRow(3);
        list.actEdit->trigger();
        list.actAdd->trigger();
        QCOMPARE(editor.calls, (QStringList{"4/0", "/1"}));
        // After the edit the row was read again by its bound key; after the add the whole list.
        QVERIFY(dm->connection.log.contains(QStringLiteral("select * from pl_company\nwhere ID=:key")));
        // A new record's place in the list is not known, so the add reads the full query, while
        // the edit before it read just its own row.
        QCOMPARE(dm->connection.log.last(), QStringLiteral("select * from pl_company\nwhere (pool_id = 3) and (1=1)"));
    }

    void localFilters_data()
    {
        // For the wild filter this column holds the searched text, and the two values hold the
        // field names, as in ListFilter.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("caption");
        QTest::newRow("contains") << "name" << "smith" << "" << 3 << QStringList{"3"} << "smith in name";
        // A leading "~" turns "contains" around: the rows without smith stay, that is 1, 2 and 4.
        QTest::newRow("~ negates") << "name" << "~smith" << "" << 3 << QStringList{"1", "2", "4"} << "smith in name";
        QTest::newRow("quote") << "name" << "o'brien motors" << "" << 2 << QStringList{"1"} << "name ~ o'brien motors";
        QTest::newRow("saved rows") << "id" << "2,4" << "" << 14 << QStringList{"2", "4"} << "Saved Stock #'s";
        QTest::newRow("non selected") << "id" << "2,4" << "" << 15 << QStringList{"1", "3"} << "Non Selected Rows";
        QTest::newRow("wild") << "aut" << "code" << "name" << 9 << QStringList{"4"} << "aut =Wild Filter= code and name";
        // A field the list does not know leaves no filter at all: all rows stay visible and the
        // label says "All". The malformed id list in the next row ends the same way.
        QTest::newRow("unknown field refused") << "secret" << "x" << "" << 1 << QStringList{"1", "2", "3", "4"} << "All";
        QTest::newRow("id list refused") << "id" << "1) or (1=1" << "" << 14 << QStringList{"1", "2", "3", "4"} << "All";
    }

    void localFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        QFETCH(int, kind);
        QFETCH(QStringList, ids);
        QFETCH(QString, caption);
        TfrmTestList list(dm.get());
        list.FormActivate();
        list.SetFieldFilter(field, value, value2, kind);
        QCOMPARE(visibleIds(list), ids);
        QCOMPARE(list.lblFilter->text(), caption);
        QCOMPARE(dm->connection.log.size(), 1); // local filters send nothing
        list.actRefreshData->trigger();
        // The refresh brought new rows without any filter in the query, so the hidden rows had to
        // be worked out again on the client.
        QCOMPARE(visibleIds(list), ids);
        // Empty names with kind 0 are the way to take a filter off.
        list.SetFieldFilter(QString(), QString(), QString(), 0);
        QCOMPARE(visibleIds(list), (QStringList{"1", "2", "3", "4"}));
    }

    // The label names the filtered field as the find gave it, whatever title its column shows.
    void filterLabelNamesTheField()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        list.adsMaster->FieldByName(QStringLiteral("name"))->DisplayLabel = QStringLiteral("Company Name");
        list.SetFieldFilter(QStringLiteral("NAME"), QStringLiteral("smith"), QString(), 3);
        // The field is found without regard to case, but the label keeps the spelling it was
        // given, and the column title "Company Name" plays no part.
        QCOMPARE(list.lblFilter->text(), QStringLiteral("smith in NAME"));
        QCOMPARE(list.lblFilter->toolTip(), QStringLiteral("smith in NAME"));
        list.SetFieldFilter(QStringLiteral("code"), QString(), QString(), 20);
        QCOMPARE(list.lblFilter->text(), QStringLiteral("code is empty"));
        list.SetFieldFilter(QStringLiteral("code"), QStringLiteral("AUT"), QString(), 1);
        QCOMPARE(list.lblFilter->text(), QStringLiteral("code = AUT"));
        // A caption given with the filter stands in for the built one.
        list.SetFieldFilter(QStringLiteral("code"), QStringLiteral("AUT"), QString(), 1, 0, QStringLiteral("Autos"));
        QCOMPARE(list.lblFilter->text(), QStringLiteral("Autos"));
    }

    // A click on the filter's label clears the filter.
    void filterLabelClickClears()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        list.SetFieldFilter(QStringLiteral("code"), QStringLiteral("A"), QString(), 1);
        // Checked before the click, so that the four rows at the end are the work of the click and
        // not of a filter that did not take hold.
        QCOMPARE(visibleIds(list), (QStringList{"2", "4"}));
        QTest::mouseClick(list.lblFilter, Qt::LeftButton);
        QCOMPARE(list.FilterKind, 0);
        QCOMPARE(list.lblFilter->text(), QStringLiteral("All"));
        QCOMPARE(visibleIds(list).size(), 4);
    }

    // Hints as the bar and the tool tip show them.
    void hintsOfTheTopButtons()
    {
        TfrmTestList list(dm.get());
        QCOMPARE(list.actPrintGrid->statusTip(), QStringLiteral("Print the Grid"));
        QCOMPARE(list.btnSubFilter->toolTip(), QStringLiteral("Category Filter"));
        QCOMPARE(list.btnSubFilter->statusTip(),
                 QStringLiteral("This combo lets you filter the items on this page according to preset categories"));
    }

    // Both mouse buttons down on the comments grid show the audit text in its hint; letting go
    // gives the hint back, and an ordinary click leaves it alone.
    void bothButtonsShowTheAuditText()
    {
        TfrmTestList list(dm.get());
        dm->WhyString = QStringLiteral("Buyers");
        list.gridDetail->setToolTip(QStringLiteral("Comments"));
        QWidget *viewport = list.gridDetail->viewport();
        const QPointF at(5, 5);
        // The event names the button that changed and the buttons now held. Here both are the left
        // one, so this is an ordinary click and the hint must stay.
        QMouseEvent plain(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &plain);
        QCOMPARE(list.gridDetail->toolTip(), QStringLiteral("Comments"));
        // Now the right button goes down while the left is still held. The events are built by
        // hand because the handler looks at both buttons at once.
        QMouseEvent both(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton,
                         Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &both);
        QCOMPARE(list.gridDetail->toolTip(), QStringLiteral("WhyString of Log Changes Procedure: Buyers..."));
        QCOMPARE(list.SavedHint, QStringLiteral("Comments"));
        // One button let go is enough to end it: the left one is still down, yet the saved hint
        // comes back.
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
        QCOMPARE(list.gridDetail->toolTip(), QStringLiteral("Comments"));
    }

    // A grid print may add the comments' fields as columns "Info->" + field, each printed row
    // with its own comments.
    void printOffersTheCommentsFields()
    {
        dm->connection.answer(QStringLiteral("pl_company_comment"),
                              {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("cmts"), ColumnType::String, 40}},
                              {{qint64(7), QStringLiteral("Pays late")}});
        TfrmTestList list(dm.get());
        // The comments query takes :ID from the list's row, so it has to be read again for each
        // printed row.
        list.adsTracking->SetSQL(QStringLiteral("select id,cmts from pl_company_comment where company_id=:ID"));
        list.FormActivate();
        QVERIFY(list.adsTracking->Active());
        // The print gets two functions instead of data: Sources names the extra columns, and Value
        // fetches one of them for a given row number.
        const TGridPrintExtras extras = GridPrintExtras(list.gridMain);
        QVERIFY(extras.Sources && extras.Value);
        QCOMPARE(extras.Sources(), (QStringList{"Info->id", "Info->cmts"}));
        QCOMPARE(extras.Value(2, QStringLiteral("Info->cmts")).toString(), QStringLiteral("Pays late"));
        QVERIFY(dm->connection.log.last().contains(QStringLiteral("pl_company_comment")));
        // A name without the "Info->" prefix is not a comments column, even if the list has such a
        // field. The invalid value leaves it to the grid itself.
        QVERIFY(!extras.Value(2, QStringLiteral("name")).isValid());
        // The next print reads the detail afresh, also for the row the last one ended on.
        dm->connection.forgetAnswers();
        dm->connection.answer(QStringLiteral("pl_company_comment"),
                              {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("cmts"), ColumnType::String, 40}},
                              {{qint64(7), QStringLiteral("Paid up")}});
        // Asking for the columns marks the start of a print and drops the remembered comments.
        // Without that call row 2 would still give "Pays late", as it was the last row read.
        extras.Sources();
        QCOMPARE(extras.Value(2, QStringLiteral("Info->cmts")).toString(), QStringLiteral("Paid up"));
    }

    void tooShortValueClears()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        list.SetFieldFilter(QStringLiteral("name"), QStringLiteral("smith"), QString(), 3);
        ModalWatcher ok;
        // "ab" has two characters and the minimum is three. The call returns false, and the
        // earlier filter for smith is taken off too instead of staying behind a refused entry.
        QVERIFY(!list.SetFieldFilter(QStringLiteral("name"), QStringLiteral("ab"), QString(), 3, 3));
        QCOMPARE(ok.texts, QStringList{"Filter String Too Short!  Minimum Size is 3"});
        QCOMPARE(list.FilterKind, 0);
        QCOMPARE(visibleIds(list).size(), 4);
    }

    void serverFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("condition");
        // Filled for the kinds that bind a value. The id list and "is empty" have no FilterValue,
        // and the empty text stands for that.
        QTest::addColumn<QString>("bound");
        QTest::newRow("no case, quote") << "name" << "O'Brien" << 2 << " Where Upper(name)=Upper(:FilterValue)" << "O'BRIEN";
        QTest::newRow("equals, attack") << "code" << "1 or 1=1" << 1 << " Where code=:FilterValue" << "1 or 1=1";
        QTest::newRow("contains") << "name" << "it's" << 3 << " Where Upper(name) Like :FilterValue" << "%IT'S%";
        QTest::newRow("saved rows") << "id" << "2, 4" << 14 << " Where id IN (2,4)" << "";
        QTest::newRow("is empty") << "code" << "" << 20 << " Where code is null" << "";
    }

    void serverFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QString, condition);
        QFETCH(QString, bound);
        TfrmTestList list(dm.get());
        // A list with a ServerSQL sends its filters to the server instead of hiding rows. This
        // text has no "where" of its own, because the filter's condition brings it.
        list.ServerSQL = QStringLiteral("select * from pl_company");
        list.FormActivate();
        const QString unfiltered = list.adsMaster->SQL();
        list.SetFieldFilter(field, value, QString(), kind);
        // The security condition is added after the filter's, so a filter can narrow what the
        // login may see but not replace it.
        QCOMPARE(dm->connection.log.last(), QStringLiteral("select * from pl_company") + condition + " and (pool_id = 3)");
        QCOMPARE(dm->connection.lastQueryParams.asString("FilterValue"), bound);
        // Clearing goes back to the list's own query and reads it again.
        list.SetFieldFilter(QString(), QString(), QString(), 0);
        // The filtered query took the place of the list's own, so the original text, macros
        // included, has to be restored when the filter goes.
        QCOMPARE(list.adsMaster->SQL(), unfiltered);
        QCOMPARE(dm->connection.log.last(), QStringLiteral("select * from pl_company\nwhere (pool_id = 3) and (1=1)"));
        QCOMPARE(list.lblFilter->text(), QStringLiteral("All"));
    }

    void menuFilters_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("choices");
        // The code decides how the value is found: 201 asks for a line, 204 offers a list, 304 and
        // 310 pass a fixed 1 and 0 without asking, and an unknown code does nothing.
        QTest::newRow("prompted") << 201 << QStringList{"201:O'Brien:"} << QStringList{};
        QTest::newRow("picked") << 204 << QStringList{"204:Mail:"} << QStringList{"EMail", "Mail", "FAX", "None"};
        QTest::newRow("one") << 304 << QStringList{"304:1:"} << QStringList{};
        QTest::newRow("zero") << 310 << QStringList{"310:0:"} << QStringList{};
        QTest::newRow("other code") << 999 << QStringList{} << QStringList{};
    }

    void menuFilters()
    {
        QFETCH(int, code);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, choices);
        TfrmTestList list(dm.get());
        ScriptedInteraction user;
        // A name is typed; from a pick list the second entry is taken.
        if (choices.isEmpty())
            user.answer(QStringLiteral("Enter Name"), QStringLiteral("  O'Brien "));
        else
            user.answer(QStringLiteral("Enter Name"), 1);
        // The menu caption loses its "&" before it is shown in the prompt, and the typed answer is
        // trimmed: "  O'Brien " arrives as "O'Brien".
        list.itmCarIDClick(code, QStringLiteral("&Name"));
        QCOMPARE(list.menuCalls, calls);
        QCOMPARE(user.choices.value(0), choices);
        if (!choices.isEmpty())
            QCOMPARE(user.asked, QStringList{QStringLiteral("choice [Enter Name] Name")});
        if (code == 201) {
            QCOMPARE(user.asked, QStringList{QStringLiteral("line [Enter Name] Name")});
            // The code also names the section under which earlier answers are kept, so each menu
            // filter offers its own.
            QCOMPARE(user.sections, QStringList{QString::number(code)});
        }
    }

    void subFilters()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        QCOMPARE(list.btnSubFilter->text(), QStringLiteral("All"));
        TSubFilterMenuItem *bigOnes = list.AddSubFilter(QStringLiteral("Big"), QStringLiteral("(size > 10)"));
        TSubFilterMenuItem *since =
            list.AddSubFilter(QStringLiteral("Since"), QStringLiteral("(added_date >= ?PROMPT_4_From Date?)"));
        bigOnes->trigger();
        // The sub-filter takes the place of (1=1), and the security condition in front of it
        // stays.
        QCOMPARE(dm->connection.log.last(), QStringLiteral("select * from pl_company\nwhere (pool_id = 3) and (size > 10)"));
        QCOMPARE(list.btnSubFilter->text(), QStringLiteral("Big"));

        QString askedCaption;
        int askedKind = 0;
        std::optional<QString> answer = QStringLiteral("x') or (1=1");
        // The function replaces the dialog and returns an optional text: a value is an answer,
        // even an empty one, and no value means the user cancelled.
        list.PromptSubFilter = [&](int kind, const QString &caption, const QString &, const QString &) {
            askedKind = kind;
            askedCaption = caption;
            return answer;
        };
        since->trigger();
        QCOMPARE(askedKind, 4);
        QCOMPARE(askedCaption, QStringLiteral("From Date"));
        // The answer goes into the text as one quoted literal with its inner quote doubled: x') or
        // (1=1 becomes 'x'') or (1=1'. The bracket it contains therefore does not end the
        // condition.
        QCOMPARE(dm->connection.log.last(),
                 QStringLiteral("select * from pl_company\nwhere (pool_id = 3) and (added_date >= 'x'') or (1=1')"));
        const int reads = dm->connection.log.size();
        answer.reset();
        since->trigger();
        QCOMPARE(dm->connection.log.size(), reads); // a cancelled prompt leaves the list alone
    }

    // A sub-filter in a group shows its whole path on the button: each group's caption and ": ".
    void groupedSubFilterShowsItsPath()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        QMenu *licenses = list.popSubFilter->addMenu(QStringLiteral("&Licenses"));
        QMenu *dealer = licenses->addMenu(QStringLiteral("Dealer"));
        TSubFilterMenuItem *expired =
            list.AddSubFilter(QStringLiteral("Dealer &Expired"), QStringLiteral("(dealer_exp < sysdate())"), dealer);
        expired->trigger();
        // Each caption on the path loses its "&" and the parts are joined by ": ", from the outer
        // group down to the entry itself.
        QCOMPARE(list.btnSubFilter->text(), QStringLiteral("Licenses: Dealer: Dealer Expired"));
    }

    void defaultPromptsAskTheUser()
    {
        TfrmTestList list(dm.get());
        list.FormActivate();
        // The answers given to this prompt are remembered between runs. Clearing them makes sure
        // that "Smith" is offered because of the first prompt and not an earlier run.
        Registry::deleteTree(AppRegistryKey() + QStringLiteral("MRUPrompt\\201"));
        QStringList offered;
        ModalWatcher watcher;
        // Both kinds of dialog come through here: the prompt with earlier answers is filled and
        // confirmed by its button, and the date dialog is recognised by its edit field. The offers
        // are noted before the new text is set.
        watcher.onDialog = [&offered](QWidget *dialog) {
            if (auto *prompt = qobject_cast<TdlgMRUPrompt *>(dialog)) {
                offered.clear();
                for (int i = 0; i < prompt->cboLookup->count(); ++i)
                    offered << prompt->cboLookup->itemText(i);
                prompt->cboLookup->setEditText(QStringLiteral("Smith"));
                prompt->btnOk->click();
            } else if (auto *date = dialog->findChild<QDateEdit *>(QStringLiteral("edtDate"))) {
                date->setDate(QDate(2026, 3, 5));
                qobject_cast<QDialog *>(dialog)->accept();
            }
        };
        list.itmCarIDClick(201, QStringLiteral("&Name"));
        list.itmCarIDClick(201, QStringLiteral("&Name"));
        QCOMPARE(list.menuCalls, (QStringList{"201:Smith:", "201:Smith:"}));
        // The list is emptied at each prompt, so what is left was offered by the second one.
        QCOMPARE(offered, QStringList{"Smith"}); // the second prompt offers the first answer
        TSubFilterMenuItem *since =
            list.AddSubFilter(QStringLiteral("Since"), QStringLiteral("(added_date >= ?PROMPT_4_From Date?)"));
        since->trigger();
        // The chosen day reaches the condition as quoted text in the form DD-MON-YYYY, so 5 March
        // 2026 is sent as '05-MAR-2026'.
        QCOMPARE(dm->connection.log.last(),
                 QStringLiteral("select * from pl_company\nwhere (pool_id = 3) and (added_date >= '05-MAR-2026')"));
    }

    // What a security rule hides stays out of reach: a hidden list action stays disabled and its
    // short-cut does nothing; an editor's hidden button is gone.
    void listAndEditorObeySecurityRules()
    {
        // The rules come over a connection of their own, so reading them leaves the list's log and
        // answers alone. One rule names an action of the list, the other a button of the editor.
        ScriptedConnection rules;
        const auto column = [](const char *name, ColumnType type) { return ColumnDesc{QLatin1String(name), type, 0}; };
        rules.answer(QStringLiteral("From App_Security"),
                     {column("appid", ColumnType::Integer), column("userid", ColumnType::Integer),
                      column("form", ColumnType::String), column("control", ColumnType::String),
                      column("value", ColumnType::Integer), column("formmode", ColumnType::Integer),
                      column("id", ColumnType::Integer), column("version", ColumnType::Integer)},
                     {{qint64(4), qint64(11), QStringLiteral("frmTestList"), QStringLiteral("actDelete"), qint64(2), qint64(0),
                       qint64(1), qint64(0)},
                      {qint64(4), qint64(11), QStringLiteral("frmEditData"), QStringLiteral("btnOk"), qint64(2), qint64(0),
                       qint64(2), qint64(0)}});
        TSecurity security;
        const TSecurityLoadResult loaded = LoadUserSecurity(security, rules, 4, 20, 11);
        QVERIFY2(loaded.ok, qPrintable(loaded.error));

        TfrmTestList list(dm.get());
        int deletes = 0;
        connect(list.actDelete, &QAction::triggered, this, [&deletes] { ++deletes; });
        // The rules are applied before the list opens. Opening works the action states out again,
        // and the checks below show that this does not bring the hidden action back.
        ApplyWindowSecurity(security, &list);
        list.FormActivate();
        QVERIFY(!list.actDelete->isVisible());
        QVERIFY(!list.actDelete->isEnabled());
        list.show();
        // The window is shown and the key goes to the grid, where the short-cut would normally
        // reach the action. A hidden menu entry alone would not prove that the keyboard is closed
        // off too.
        QTest::keyClick(list.gridMain, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(deletes, 0);

        TfrmEditData editor;
        ApplyWindowSecurity(security, &editor);
        // The editor is not shown in this test, so isVisible would be false for both buttons.
        // isHidden tells the button that was hidden on purpose from the one that merely waits for
        // its window.
        QVERIFY(editor.btnOk->isHidden());
        QVERIFY(!editor.btnCancel->isHidden());
    }
};

} // namespace tst_listwindows

// These tests create real windows and need a QApplication, so the full main is used here, unlike
// in the two filter tests. The .moc include below belongs to the Q_OBJECT class in this .cpp file.
QTEST_MAIN(tst_listwindows::TestListWindows)
#include "tst_listwindows.moc"
