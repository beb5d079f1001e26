// Every entry of the Assignments tab worked as a user works it, on the demo pool through the
// application server, as the demo administrator: each entry of the Action and Find menus, the
// buttons, the grid and panel pop-ups and the hot keys, on the list's first row and again on a list
// a find emptied, and every window they open worked the same way. An entry that errors, says it has
// no window, filters on something other than what it asked for or does nothing fails here, unless
// the tables below name it.
#include "entrytabstest.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>

namespace tst_entries_assignments_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // The car editor is looked at and closed: the User Items walk works its entries
    // (tst_entries_useritems_e2e), so that the programs of the vehicle lists stay short.
    t.closeOnly = {"TfrmEditCarAssignment"};
    // Faults found and not mended yet, each with its cause; a line leaves the table as its mend lands.
    t.known = {
        {"Assignments > TfrmCreateEmptyAssignments: [Print]: the server logged a database error SQLSTATE P0001 the user was not told of", "its document's routine refuses the print and the window says nothing"},
    };
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"Assignments: [Send Email] > Other", "changes nothing the walk can see: to be looked at"},
        {"Assignments: [A/R Charges]", "opens the A/R charges of the vendor or the buyer company the row's detail names, and the first row's detail names neither"},
        {"Assignments: Action > Mark Car Released... (empty list)", "no rule of its own turns it off; it acts on the current row, and the empty list has none"},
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

} // namespace tst_entries_assignments_e2e

int main(int argc, char *argv[])
{
    return RunEntryTabs(argc, argv, tst_entries_assignments_e2e::tables(), {{"admin", "Assignments"}});
}
