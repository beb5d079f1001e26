// Every entry of the intake's tabs (Assignments, Tow Calls, Tow Inventory) worked as a user works
// it, on the demo pool through the application server, as the demo administrator: each entry of
// the Action and Find menus, the buttons, the grid and panel pop-ups and the hot keys, on the
// list's first row and again on a list a find emptied, and every window they open worked the same
// way. An entry that errors, says it has no window, filters on something other than what it asked
// for or does nothing fails here, unless the tables below name it.
#include "entrytests.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/startup/zeltoapplication.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <QTest>

namespace tst_entries_intake_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    t.fill = {
    };
    t.firstOnly = {
        {"[Scan] > ", "each kind of document is scanned alike; the first shows the path"},
    };
    t.notRun = {
        {">Repeat Group", "repeats every entry of the group, each worked on its own"},
    };
    // Faults found and not mended yet, each with its cause; a line leaves the table as its mend lands.
    t.known = {
        {"Assignments > TfrmCreateEmptyAssignments: [Print]: the server logged a database error SQLSTATE P0001 the user was not told of", "its document's routine refuses the print and the window says nothing"},
    };
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"Assignments > TfrmEditCarAssignment: [...]", "changes nothing the walk can see: to be looked at"},
        {"Assignments > TfrmFRPreview: [Find]", "changes nothing the walk can see: to be looked at"},
        {"Assignments > TfrmNetworkCarsPayment: popup Grid > Vehicle Edit...", "changes nothing the walk can see: to be looked at"},
        {"Assignments > TfrmNetworkCarsPayment: popup Grid > Vehicle Charges...", "changes nothing the walk can see: to be looked at"},
        {"Assignments > TfrmNetworkCarsPayment: popup Grid > Vehicle Checks...", "changes nothing the walk can see: to be looked at"},
        {"Assignments: Action > Mark Car Released... (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Assignments: Action > Reports > Special > Copart Outgoing Updates... (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Assignments: [Send Email] > Representative (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Assignments: [Send Email] > Other (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Assignments: [Do...] > Cancel/Reactivate Donation > Cancel Donation... (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Assignments: [A/R Charges] (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Assignments > TfrmEditCarAssig", "changes nothing the walk can see: to be looked at"},
        {"Tow Calls > TfrmEditTowCall: [...]", "changes nothing the walk can see: to be looked at"},
        {"Tow Calls > TfrmEditTowCall: [Refresh Balance]", "changes nothing the walk can see: to be looked at"},
        {"Tow Calls: Action > Reports > Special > Change History...", "changes nothing the walk can see: to be looked at"},
        {"Tow Inventory: Action > Reports > Special > Copart Outgoing Updates... (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Tow Inventory: Action > Execute Repossession... (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Tow Inventory: [Send Email] > Other (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
    };
    // The empty assignments list: a click on the "Selected" title selects every row when none
    // is selected, the next one clears the selection.
    t.steps.insert(QStringLiteral("TfrmCreateEmptyAssignments"), [](QWidget *window, EntryWalker &walker) {
        auto *grid = window->findChild<TDBGrid *>();
        const int column = grid ? grid->ColumnOfField(QStringLiteral("selected")) : -1;
        if (column < 0) {
            walker.faults << walker.Where() + QStringLiteral(" > TfrmCreateEmptyAssignments: no \"Selected\" title");
            return;
        }
        // Without rows there is nothing to select (the demo pool may hold no empty assignments).
        if (!grid->DataSet() || grid->DataSet()->IsEmpty())
            return;
        QHeaderView *header = grid->horizontalHeader();
        const QPoint title(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        const int rows = grid->DataSet()->RecordCount();
        QStringList seen;
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
            seen << QString::number(grid->selectionModel()->selectedRows().size());
        }
        if (seen != QStringList{QString::number(rows), QStringLiteral("0")})
            walker.faults << walker.Where()
                                 + QStringLiteral(" > TfrmCreateEmptyAssignments: two clicks on the \"Selected\" title selected %1 of %2 rows, "
                                                  "then %3, not all and then none")
                                       .arg(seen.value(0))
                                       .arg(rows)
                                       .arg(seen.value(1));
    });
    return t;
}

} // namespace

class TestEntriesIntakeE2e : public QObject
{
    Q_OBJECT

private:
    EntryWalks m_walks{tables()};

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_walks.fixture.start();
        REQUIRE_TESTDB(*m_walks.fixture.db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cleanupTestCase() { m_walks.end(); }

    void everyEntryAnswers_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("tab");
        for (const char *tab : {"Assignments", "Tow Calls", "Tow Inventory"})
            QTest::newRow(qPrintable(QStringLiteral("admin ") + QLatin1String(tab))) << QStringLiteral("admin") << QString::fromLatin1(tab);
    }

    void everyEntryAnswers()
    {
        QFETCH(QString, user);
        QFETCH(QString, tab);
        const QString differ = m_walks.walkTab(user, tab);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }
};

} // namespace tst_entries_intake_e2e

int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    tst_entries_intake_e2e::TestEntriesIntakeE2e test;
    QTEST_SET_MAIN_SOURCE_PATH
    return RunEntryTests(&test, argc, argv);
}

#include "tst_entries_intake_e2e.moc"
