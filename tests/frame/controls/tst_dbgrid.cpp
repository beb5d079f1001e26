// The data grid over a scripted dataset: title sorting with one and several columns, the
// current row across sorts and clicks, incremental search, colour rules and saved layouts.
#include "testwaits.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "common/decimal.h"

#include "scriptedconnection.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace tst_dbgrid {

namespace {


// Valid for 1 to 31, since December has 31 days; beyond that QDate is invalid. The time of day is
// fixed, so two of these values differ by their day alone.
QDateTime day(int d)
{
    return QDateTime(QDate(2026, 12, d), QTime(9, 0));
}

// Names in mixed case with NULLs, amounts with ties, dates with a NULL.
ScriptedConnection buyersConnection()
{
    ScriptedConnection c;
    // The third value is the column's size, and a text column takes its first width from it: NAME
    // with 20 opens 20 characters wide. The row lists below give their values in this same order.
    c.columns = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                 {QStringLiteral("NAME"), ColumnType::String, 20},
                 {QStringLiteral("AMOUNT"), ColumnType::Float, 0},
                 {QStringLiteral("SOLD"), ColumnType::DateTime, 0},
                 {QStringLiteral("STATUS"), ColumnType::String, 10}};
    // IDs run 1 to 6 in arrival order, so until a sort the row with ID n is record n and grid row
    // n - 1. Two ties are built in: "Alpha" and "alpha" (2 and 6) are equal when case is ignored,
    // and 2 and 4 share the amount 10. The expected ID lists in the tests are worked out from
    // these rows, so a change here means working them out again.
    c.rows = {{qint64(1), QStringLiteral("delta"), 20.0, day(4), QStringLiteral("OPEN")},
              {qint64(2), QStringLiteral("Alpha"), 10.0, QVariant(), QStringLiteral("CLOSED")},
              {qint64(3), QVariant(), 30.0, day(2), QStringLiteral("open")},
              {qint64(4), QStringLiteral("charlie"), 10.0, day(3), QStringLiteral("HOLD")},
              {qint64(5), QStringLiteral("BRAVO"), QVariant(), day(1), QVariant()},
              {qint64(6), QStringLiteral("alpha"), -5.0, day(5), QStringLiteral("OPEN")}};
    return c;
}

// Reads the dataset rather than the grid's model, so it shows that a title sort reorders the
// records themselves. Column 0 has to be the ID, as it is in each scripted connection here that is
// read this way.
QList<qint64> idsInOrder(const TAstaClientDataSet &ds)
{
    QList<qint64> ids;
    for (int row = 0; row < ds.RecordCount(); ++row)
        ids << ds.CellValue(row, 0).toLongLong();
    return ids;
}

// A list window with its grid, as the list bases build them.
struct ListWindow
{
    // The dataset keeps working through the connection handed in by address, so the connection
    // must outlive the window; the tests declare it first for that reason.
    explicit ListWindow(ScriptedConnection &connection)
        : ds(nullptr, &connection)
    {
        // The object names matter to the results. The saved layout's key ends in
        // "frmBuyersgridMain", made of this name and the grid's, and the sort fields carry the
        // grid's name in capitals, as in "GRIDMAIN:NAME".
        form.setObjectName(QStringLiteral("frmBuyers"));
        form.setWindowTitle(QStringLiteral("Buyers"));
        auto *layout = new QVBoxLayout(&form);
        grid = new TDBGrid(&form);
        grid->setObjectName(QStringLiteral("gridMain"));
        layout->addWidget(grid);
        form.resize(800, 400);
        ds.setObjectName(QStringLiteral("adsMaster"));
        ds.SetSQL(QStringLiteral("select * from buyers"));
        // The grid is attached while the dataset is still closed. Tests open it themselves, so
        // they can set rules, formats or titles before the first rows arrive.
        grid->SetDataSet(&ds);
    }

    // Members are destroyed in reverse order: the dataset goes first, then the form, which takes
    // the grid with it as its child. The grid therefore outlives its dataset for a moment here;
    // sortWithSelectedRowsKeepsTheGridSound covers the opposite order.
    QWidget form;
    TAstaClientDataSet ds;
    // Owned by the form through the Qt parent. A test may delete it early, because a deleted child
    // takes itself off its parent's list.
    TDBGrid *grid;
};

// Clicks a column title the way a user does, with the given keys held.
void clickTitle(TDBGrid *grid, int column, Qt::KeyboardModifiers modifiers = {})
{
    // The column is the logical index. sectionViewportPosition turns it into the place on the
    // screen, so the click still hits the right title after columns were moved or scrolled. The
    // middle of the section is used because a press near its edge would start a resize instead of
    // a click.
    QHeaderView *header = grid->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, QPoint(x, header->height() / 2));
}

// The list on the screen, open, rows selectable several at a time.
bool showWithSeveralSelectable(ListWindow &w)
{
    // A bool is returned instead of checking with QVERIFY here, because QVERIFY in a helper leaves
    // just the helper and the test would carry on. Callers wrap the call in QVERIFY. The window
    // has to be exposed before clicks are aimed at cells by their position.
    w.form.show();
    if (!QTest::qWaitForWindowExposed(&w.form, kHangMs))
        return false;
    w.ds.Open();
    w.grid->SetMultiSelect(true);
    return true;
}

// Clicks a row's second cell the way a user does, with the given keys held.
void clickCell(TDBGrid *grid, int row, Qt::KeyboardModifiers modifiers = {})
{
    // visualRect answers in viewport coordinates, and item views take their mouse events through
    // the viewport, so the click is sent there and not to the grid itself. The row is zero-based,
    // one less than the dataset's RecNo.
    const QRect cell = grid->visualRect(grid->Model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

// Shows the options the grid's cells are drawn with.
class OptionProbe : public TDBGridDelegate
{
public:
    // initStyleOption is protected in Qt's styled delegates, so a subclass is needed to call it.
    // The option starts with nothing but the state set; the brush and palette read by the tests
    // are what the delegate fills in from the index.
    QStyleOptionViewItem optionFor(const QModelIndex &index, bool selected) const
    {
        QStyleOptionViewItem option;
        option.state = selected ? QStyle::State_Selected | QStyle::State_Enabled : QStyle::State_Enabled;
        initStyleOption(&option, index);
        return option;
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before them,
// and calls a slot once per row of its "_data" partner. Tests that need a grid build their own
// connection and window, so rows and sorts do not leak from one to the next. What they do share is
// the registry tree of saved layouts and the clipboard.
class TestDBGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Switched on before anything else, so that standard locations asked for later are the
        // test ones and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Layouts left by an earlier run would otherwise be there from the start. The subkey is
        // appended directly, so the application key has to end with its own separator.
        Registry::deleteTree(AppRegistryKey() + QStringLiteral("GridSettings"));
    }

    void titleSort_data()
    {
        // Clicks on titles in order; "^" marks a click with Ctrl held.
        QTest::addColumn<QStringList>("clicks");
        // The IDs expected from top to bottom once the clicks are done.
        QTest::addColumn<QList<qint64>>("ids");
        // The expected sort, first column first. A leading "-" is this test's own mark for
        // descending; titleSort builds the same text from the grid's sort fields before comparing.
        QTest::addColumn<QStringList>("sortFields");
        QTest::newRow("text: NULL first, case ignored, ties kept in order")
            << QStringList{"NAME"} << QList<qint64>{3, 2, 6, 5, 4, 1} << QStringList{"GRIDMAIN:NAME"};
        // Descending is not the ascending list turned round: NULL moves to the end, but the tied
        // rows 2 and 6 stay in that order. A plain reversal would give 6 before 2.
        QTest::newRow("text descending: NULL last")
            << QStringList{"NAME", "NAME"} << QList<qint64>{1, 4, 5, 2, 6, 3} << QStringList{"-GRIDMAIN:NAME"};
        // NULL comes before -5, so it is neither taken as zero nor placed by its value. The two
        // amounts of 10 keep their arrival order, 2 then 4.
        QTest::newRow("float with NULL and negative")
            << QStringList{"AMOUNT"} << QList<qint64>{5, 6, 2, 4, 1, 3} << QStringList{"GRIDMAIN:AMOUNT"};
        QTest::newRow("date with NULL") << QStringList{"SOLD"} << QList<qint64>{2, 5, 3, 4, 1, 6}
                                        << QStringList{"GRIDMAIN:SOLD"};
        // Among the tied amounts "Alpha" (2) precedes "charlie" (4), so the ID order equals that
        // of AMOUNT alone; what differs is the second sort field.
        QTest::newRow("two columns with Ctrl")
            << QStringList{"AMOUNT", "^NAME"} << QList<qint64>{5, 6, 2, 4, 1, 3}
            << QStringList{"GRIDMAIN:AMOUNT", "GRIDMAIN:NAME"};
        // The third click is plain, yet NAME is already part of the sort, so it flips in place and
        // AMOUNT stays first. Only the tie on 10 changes: "charlie" (4) now comes before "Alpha"
        // (2).
        QTest::newRow("ties of the first column decided by the second, descending")
            << QStringList{"AMOUNT", "^NAME", "NAME"} << QList<qint64>{5, 6, 4, 2, 1, 3}
            << QStringList{"GRIDMAIN:AMOUNT", "-GRIDMAIN:NAME"};
        // AMOUNT now runs 30, 20, 10, 10, -5, NULL, and the tie on 10 is still settled by NAME
        // ascending, giving 2 before 4.
        QTest::newRow("a click on a sorted column flips it and keeps the others")
            << QStringList{"AMOUNT", "^NAME", "AMOUNT"} << QList<qint64>{3, 1, 2, 4, 6, 5}
            << QStringList{"-GRIDMAIN:AMOUNT", "GRIDMAIN:NAME"};
        QTest::newRow("a plain click on another column sorts by it alone")
            << QStringList{"AMOUNT", "^NAME", "ID"} << QList<qint64>{1, 2, 3, 4, 5, 6} << QStringList{"GRIDMAIN:ID"};
        // The plain click on SOLD drops ID from the sort, so the third click finds ID unsorted and
        // begins anew with ascending.
        QTest::newRow("a column clicked again after another starts ascending")
            << QStringList{"ID", "SOLD", "ID"} << QList<qint64>{1, 2, 3, 4, 5, 6} << QStringList{"GRIDMAIN:ID"};
        // "*" first: a grid that remembers each column's direction while it lives, so a column
        // comes back the other way.
        QTest::newRow("remembered: a column clicked again after another sorts the other way")
            << QStringList{"*", "ID", "SOLD", "ID"} << QList<qint64>{6, 5, 4, 3, 2, 1} << QStringList{"-GRIDMAIN:ID"};
        // ID goes ascending, then descending. After SOLD the remembered direction is descending,
        // so the next click turns it back to ascending.
        QTest::newRow("remembered: twice flipped, back again ascending")
            << QStringList{"*", "ID", "ID", "SOLD", "ID"} << QList<qint64>{1, 2, 3, 4, 5, 6} << QStringList{"GRIDMAIN:ID"};
        // SOLD was ascending on its first click, so on its return it is descending, though Ctrl
        // puts it second. The IDs have no ties, which leaves the row order to ID alone.
        QTest::newRow("remembered: Ctrl appends a known column flipped")
            << QStringList{"*", "SOLD", "ID", "^SOLD"} << QList<qint64>{1, 2, 3, 4, 5, 6}
            << QStringList{"GRIDMAIN:ID", "-GRIDMAIN:SOLD"};
        // NULL (5), CLOSED (2), HOLD (4), then the three open rows by ID downwards: 6, 3, 1. Row 3
        // holds "open" in small letters and lands between the two "OPEN" rows, which a sort that
        // minded case would not do.
        QTest::newRow("text with two columns, case ignored")
            << QStringList{"STATUS", "^ID", "ID"} << QList<qint64>{5, 2, 4, 6, 3, 1}
            << QStringList{"GRIDMAIN:STATUS", "-GRIDMAIN:ID"};
    }

    // Rows selected in a grid of several selections, a title click, another row selected: the
    // grid goes away cleanly with its dataset still there (as a dialog's grid does when the
    // dialog closes).
    void sortWithSelectedRowsKeepsTheGridSound()
    {
        ScriptedConnection c = buyersConnection();
        // Held on the heap and reached through a pointer; the lambda below captures that pointer
        // by reference.
        auto w = std::make_unique<ListWindow>(c);
        w->grid->SetMultiSelect(true);
        w->form.show();
        w->ds.Open();
        // Goes through the selection model without a Clear flag, so a call adds its row to those
        // selected before. Unlike a mouse click it does not ask for a new current row.
        const auto select = [&w](int row) {
            w->grid->selectionModel()->select(w->grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        // Picked from the bottom up, so the order of picking differs from the order in the list
        // when the sort comes.
        select(2);
        select(0);
        // The click sorts by name and clears the selection of several rows.
        w->grid->TitleButtonClick(1, Qt::NoModifier);
        // The rows behind the selected indexes have changed places, so a selection that survived
        // would point at other buyers.
        QVERIFY(!w->grid->selectionModel()->hasSelection());
        select(3);
        // In name order the IDs are 3, 2, 6, 5, 4, 1, so row 3 is ID 5. If nothing were selected,
        // value(0) would give 0, the cell would be ID 3 and the comparison would fail.
        QCOMPARE(w->ds.CellValue(w->grid->SelectedRows().value(0), 0).toLongLong(), qint64(5));
        // The grid goes before the dataset, the reverse of what ListWindow's members do by
        // themselves. The form does not delete it a second time.
        delete w->grid;
        QVERIFY(w->ds.Active());
    }

    void titleSort()
    {
        // Fetched into a local copy, which the "*" handling below may shorten.
        QFETCH(QStringList, clicks);
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, sortFields);
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.form.show();
        w.ds.Open();
        // The mark is taken off the list before the loop, so what remains are real clicks and the
        // count compared further down is right. The setting is made before the first click so that
        // direction is remembered too.
        if (!clicks.isEmpty() && clicks.constFirst() == u'*') {
            clicks.removeFirst();
            w.grid->SetTitleSortRemembersDirections(true);
        }
        // Created before the clicks, since a spy records just the signals sent during its life.
        QSignalSpy clicked(w.grid, &TDBGrid::TitleButtonClicked);
        // Each entry is taken by value because the "^" is cut from it, while as_const keeps the
        // loop from detaching the list.
        for (QString click : std::as_const(clicks)) {
            const bool ctrl = click.startsWith(u'^');
            if (ctrl)
                click.remove(0, 1);
            clickTitle(w.grid, w.grid->ColumnOfField(click), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        }
        // Checked before the order, so a click that missed its title shows up as a missing signal
        // and not as a puzzling sort.
        QCOMPARE(clicked.count(), clicks.size());
        QCOMPARE(idsInOrder(w.ds), ids);
        QStringList fields;
        // The name already includes the grid prefix, so a descending field reads "-GRIDMAIN:NAME",
        // the form used in the data rows.
        for (const TmyCustomSortField &f : w.grid->SortFields())
            fields << (f.Descending ? QStringLiteral("-") : QString()) + f.Name;
        QCOMPARE(fields, sortFields);
        // The titles show each column's place in the sort and its direction.
        for (int i = 0; i < sortFields.size(); ++i) {
            // Takes what follows the colon: "-GRIDMAIN:NAME" gives "NAME", so the minus sign needs
            // no handling of its own.
            const int column = w.grid->ColumnOfField(sortFields.at(i).section(u':', 1));
            // Positions count from 1: the first sort column reports 1, the one added with Ctrl
            // reports 2.
            QCOMPARE(w.grid->Model()->headerData(column, Qt::Horizontal, TDataSetModel::SortPositionRole).toInt(), i + 1);
            const bool descending = sortFields.at(i).startsWith(u'-');
            QCOMPARE(w.grid->Model()->headerData(column, Qt::Horizontal, TDataSetModel::SortDescendingRole).toBool(),
                     descending);
            // The direction can be told from the title's colour too: yellow for descending, grey
            // for ascending.
            QCOMPARE(w.grid->Model()->headerData(column, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
                     descending ? QColor(0xFF, 0xFF, 0x00) : QColor(0x80, 0x80, 0x80));
        }
    }

    // Amounts that travel as decimals sort by their value, not their text ("9.50" before
    // "10.00"), with NULL first.
    void decimalColumnSortsNumerically()
    {
        ScriptedConnection c;
        c.columns = {{QStringLiteral("ID"), ColumnType::Integer, 0}, {QStringLiteral("AMOUNT"), ColumnType::Decimal, 12 * 65536 + 2}};
        // The parsed result is dereferenced straight away, so the texts passed in must be valid
        // numbers. fromValue is needed because QVariant has no constructor for this type.
        const auto amount = [](const char *text) { return QVariant::fromValue(*Decimal::fromText(QByteArrayView(text))); };
        // Sorted as text, these would run -100.00, 10.00, 1234.56, 9.50, that is IDs 4, 1, 5, 2
        // after the NULL. By value, 9.50 comes before 10.00 and 1234.56 goes last.
        c.rows = {{qint64(1), amount("10.00")}, {qint64(2), amount("9.50")}, {qint64(3), QVariant()},
                  {qint64(4), amount("-100.00")}, {qint64(5), amount("1234.56")}};
        ListWindow w(c);
        w.form.show();
        w.ds.Open();
        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("AMOUNT")));
        QCOMPARE(idsInOrder(w.ds), (QList<qint64>{3, 4, 2, 1, 5}));
    }

    // A display format changes only what a cell shows: the value, its order, the in-place
    // editor's value and the incremental search (as shown or as typed plainly) keep working.
    void displayFormatShowsValueOnly()
    {
        ScriptedConnection c;
        c.columns = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                     {QStringLiteral("AMOUNT"), ColumnType::Decimal, 12 * 65536 + 2},
                     {QStringLiteral("CARS"), ColumnType::Integer, 0},
                     {QStringLiteral("SOLD"), ColumnType::DateTime, 0}};
        const auto amount = [](const char *text) { return QVariant::fromValue(*Decimal::fromText(QByteArrayView(text))); };
        // The rows cover the cases a format can get wrong: a third decimal to round, a zero,
        // NULLs, a negative amount and numbers long enough for grouping.
        c.rows = {{qint64(1), amount("10.00"), qint64(1200), day(4)},
                  {qint64(2), amount("9.505"), qint64(0), QVariant()},
                  {qint64(3), QVariant(), QVariant(), day(2)},
                  {qint64(4), amount("-100.00"), qint64(7), day(3)},
                  {qint64(5), amount("1234567.89"), qint64(1234567), day(1)}};
        ListWindow w(c);
        // Set before the first open: the formats hold for the fields of every open.
        w.ds.SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("$#,##0.00"));
        // The names are given as "amount" and "Cars" while the columns are in capitals, so fields
        // are matched without regard to case. The blank at the start of this format is part of
        // what is shown, as in " 0".
        w.ds.SetDisplayFormat({QStringLiteral("Cars")}, QStringLiteral(" #,##0"));
        w.ds.SetDisplayFormat({QStringLiteral("SOLD")}, QStringLiteral("dd-mmm-yyyy"));
        w.form.show();
        w.ds.Open();
        // Kept across the Close and Open further down and used again there, which relies on the
        // grid holding on to the same model.
        const TDataSetModel *m = w.grid->Model();
        const int amountColumn = w.grid->ColumnOfField(QStringLiteral("AMOUNT"));
        // Without a role, data() answers for DisplayRole, the text a cell shows. Rows are counted
        // from 0 in the current order, so after a sort the same number means another buyer.
        const auto shown = [&](int row, const char *field) {
            return m->data(m->index(row, w.grid->ColumnOfField(QLatin1String(field)))).toString();
        };
        QCOMPARE(shown(0, "AMOUNT"), QStringLiteral("$10.00"));
        // The value is 9.505 and the format has two decimals, so the picture is rounded to 9.51.
        // The checks on EditRole and ValueRole below prove that the rounding stays out of the
        // value.
        QCOMPARE(shown(1, "AMOUNT"), QStringLiteral("$9.51"));
        // NULL shows as an empty cell, not as "$0.00", while a real zero in CARS is shown as " 0".
        QCOMPARE(shown(2, "AMOUNT"), QString());
        // The minus sign goes before the currency sign. The search for "-$1" below depends on this
        // order.
        QCOMPARE(shown(3, "AMOUNT"), QStringLiteral("-$100.00"));
        QCOMPARE(shown(4, "AMOUNT"), QStringLiteral("$1,234,567.89"));
        QCOMPARE(shown(4, "CARS"), QStringLiteral(" 1,234,567"));
        QCOMPARE(shown(1, "CARS"), QStringLiteral(" 0"));
        QCOMPARE(shown(0, "SOLD"), QStringLiteral("04-Dec-2026"));
        QCOMPARE(shown(1, "SOLD"), QString());
        QCOMPARE(m->data(m->index(4, amountColumn), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // The value stays what the database sent, for editing, copying and sorting.
        QCOMPARE(m->data(m->index(1, amountColumn), Qt::EditRole).value<Decimal>().toString(), QStringLiteral("9.505"));
        QCOMPARE(m->data(m->index(1, amountColumn), TDataSetModel::ValueRole).value<Decimal>().toString(), QStringLiteral("9.505"));
        // Records count from 1, so 5 is the row with ID 5, whose amount shows grouping.
        w.ds.SetRecNo(5);
        QCOMPARE(w.ds.FieldByName(QStringLiteral("AMOUNT"))->AsDecimalText(), QStringLiteral("1234567.89"));
        QCOMPARE(w.ds.FieldByName(QStringLiteral("AMOUNT"))->DisplayText(), QStringLiteral("$1,234,567.89"));
        // The format has no say in the order: NULL, -100.00, 9.505, 10.00, 1234567.89 are IDs 3,
        // 4, 2, 1, 5.
        clickTitle(w.grid, amountColumn);
        QCOMPARE(idsInOrder(w.ds), (QList<qint64>{3, 4, 2, 1, 5}));

        // Found as shown and as typed without grouping or signs.
        QTest::keyClicks(w.grid, QStringLiteral("1234"));
        // The first key also fits 10.00 (ID 1); from the second digit on, just 1234567.89 is left.
        // It is shown as "$1,234,567.89", so the plain digits match without the dollar sign and
        // commas.
        QCOMPARE(w.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 5);
        // Ends this search, so that the next keys start a new word and are not added to "1234".
        QTest::keyClick(w.grid, Qt::Key_Escape);
        QTest::keyClicks(w.grid, QStringLiteral("$9.5"));
        // "$9.5" fits the shown "$9.51", the one amount here beginning with 9.
        QCOMPARE(w.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
        QTest::keyClick(w.grid, Qt::Key_Escape);
        QTest::keyClicks(w.grid, QStringLiteral("-$1"));
        QCOMPARE(w.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);

        // A copy takes the value, not the picture of it.
        w.grid->setCurrentIndex(w.grid->model()->index(w.ds.RecNo() - 1, amountColumn));
        // The current cell is in the AMOUNT column of ID 4, the row the last search stopped on, so
        // the copy reads "-100.00" and not "-$100.00".
        QTest::keyClick(w.grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("-100.00"));

        // Read again: the new fields carry the formats.
        w.ds.Close();
        w.ds.Open();
        // The open brings new field objects, so the format must have been kept by the dataset and
        // handed to them again.
        QCOMPARE(w.ds.FieldByName(QStringLiteral("AMOUNT"))->DisplayFormat, QStringLiteral("$#,##0.00"));
        // Row 0 is ID 1 again: a new read brings the rows in the connection's order. In the order
        // sorted by amount, row 0 would be the NULL and show nothing.
        QCOMPARE(shown(0, "AMOUNT"), QStringLiteral("$10.00"));
    }

    void sortKeepsCurrentRowAndColumns()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.form.show();
        w.ds.Open();
        // Puts the current record on "charlie", which is record 4 now and moves to another place
        // in the sort below.
        QVERIFY(w.ds.Locate(QStringLiteral("ID"), 4));
        w.grid->setColumnWidth(1, 173);
        // Both numbers are places on the screen. NAME, logical column 1, goes from place 1 to
        // place 3; its logical index stays 1, which is why the width is still read with 1.
        w.grid->horizontalHeader()->moveSection(1, 3);

        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("NAME")));

        QCOMPARE(w.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
        // By name the order is 3, 2, 6, 5, 4, 1, so ID 4 has moved from record 4 to record 5. The
        // grid counts from 0 and must show row 4 as both current and selected.
        QCOMPARE(w.ds.RecNo(), 5);
        QCOMPARE(w.grid->currentIndex().row(), w.ds.RecNo() - 1);
        QCOMPARE(w.grid->SelectedRows(), QList<int>{4});
        QCOMPARE(w.grid->columnWidth(1), 173);
        QCOMPARE(w.grid->horizontalHeader()->visualIndex(1), 3);
    }

    void noSortWhileEditing()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.form.show();
        w.ds.Open();
        // Sorting moves records about, which must not happen under a row with an edit open, so the
        // click below has to be ignored.
        w.ds.Edit();
        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("NAME")));
        QCOMPARE(idsInOrder(w.ds), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        // The refused click must not be remembered either. If it were, the click after Cancel
        // would count as the second on NAME and sort descending: 1, 4, 5, 2, 6, 3.
        QVERIFY(w.grid->SortFields().isEmpty());
        w.ds.Cancel();
        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("NAME")));
        QCOMPARE(idsInOrder(w.ds), (QList<qint64>{3, 2, 6, 5, 4, 1}));
    }

    void currentRowFollowsBothWays()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form, kHangMs));
        w.ds.Open();
        // Opening makes the first record current in the grid too, without a click.
        QCOMPARE(w.grid->currentIndex().row(), 0);

        // A click on a row moves the dataset.
        const QRect cell = w.grid->visualRect(w.grid->Model()->index(3, 1));
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w.ds.RecNo(), 4);

        // Moving the dataset selects the row in the grid.
        w.ds.Last();
        // The last of six records is grid row 5, one less than its RecNo of 6.
        QCOMPARE(w.grid->currentIndex().row(), 5);
        QCOMPARE(w.grid->SelectedRows(), QList<int>{5});
        w.ds.SetRecNo(2);
        QCOMPARE(w.grid->currentIndex().row(), 1);

        // A refresh keeps the columns as they were left.
        w.grid->setColumnHidden(2, true);
        w.grid->setColumnWidth(1, 150);
        w.ds.Close();
        w.ds.Open();
        QVERIFY(w.grid->isColumnHidden(2));
        QCOMPARE(w.grid->columnWidth(1), 150);
        QCOMPARE(w.grid->currentIndex().row(), 0);
    }

    // Cancelling a new row that the grid shows as current writes nothing: the grid's cursor
    // leaves the row as it goes, and that must not post it.
    void cancelledNewRowIsNotPosted()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        // With the table name and key field given, the dataset has what it needs to write a row.
        // An empty log at the end then means that nothing was posted, not that posting was
        // impossible.
        w.ds.UpdateTableName = QStringLiteral("buyers");
        w.ds.PrimeFields = {QStringLiteral("ID")};
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form, kHangMs));
        w.ds.Open();
        w.ds.Append();
        w.ds.FieldByName(QStringLiteral("ID"))->SetValue(7);
        w.ds.FieldByName(QStringLiteral("NAME"))->SetValue(QStringLiteral("echo"));
        // The six existing rows are 0 to 5, so the new one is row 6. The grid has to be on it,
        // since the test is about the grid leaving that row when it disappears.
        QCOMPARE(w.grid->currentIndex().row(), 6);
        // Drops what the open wrote to the log, so that anything found there afterwards comes from
        // Cancel.
        c.log.clear();
        w.ds.Cancel();
        QCOMPARE(c.log, QStringList{});
        QCOMPARE(w.ds.RecordCount(), 6);
        QCOMPARE(w.ds.state(), TDataSet::dsBrowse);
        // The grid and the dataset must agree on a row that still exists; row 6 is gone by now.
        QCOMPARE(w.grid->currentIndex().row(), w.ds.RecNo() - 1);
    }

    void multiSelection()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        QVERIFY(showWithSeveralSelectable(w));
        // A plain click starts a new selection, and the Ctrl click adds to it. SelectedRows gives
        // the rows in list order, 1 before 4, whatever the order of the clicks, and the row
        // clicked last becomes the current record.
        clickCell(w.grid, 4, {});
        clickCell(w.grid, 1, Qt::ControlModifier);
        QCOMPARE(w.grid->SelectedRows(), (QList<int>{1, 4}));
        QCOMPARE(w.ds.RecNo(), 2);
        // A title sort clears the multi-selection; the current row stays with its data.
        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("NAME")));
        // The current record was row 1, ID 2. In name order "Alpha" is second again, behind the
        // NULL, so the ID is what shows that the record was kept.
        QCOMPARE(w.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
        QCOMPARE(w.grid->SelectedRows(), QList<int>{w.ds.RecNo() - 1});
    }

    // The rows in the order the user picked them: a row taken out and picked again goes last,
    // a Shift range adds its new rows in list order, a title sort starts the order afresh.
    void selectionOrder()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        QVERIFY(showWithSeveralSelectable(w));
        clickCell(w.grid, 3, {});
        clickCell(w.grid, 0, Qt::ControlModifier);
        clickCell(w.grid, 5, Qt::ControlModifier);
        // The two lists hold the same rows; the first is sorted by place, the second by the time
        // of the click.
        QCOMPARE(w.grid->SelectedRows(), (QList<int>{0, 3, 5}));
        QCOMPARE(w.grid->SelectedRowsInSelectionOrder(), (QList<int>{3, 0, 5}));
        // The first of these two clicks takes row 0 out, the second puts it back. It loses its
        // place between 3 and 5 and goes to the end.
        clickCell(w.grid, 0, Qt::ControlModifier);
        clickCell(w.grid, 0, Qt::ControlModifier);
        QCOMPARE(w.grid->SelectedRowsInSelectionOrder(), (QList<int>{3, 5, 0}));
        clickCell(w.grid, 4, {});
        // The range runs from row 4 up to row 1. Row 4 was picked first and stays in front; the
        // others follow from the top down as 1, 2, 3, not in the direction of the drag.
        clickCell(w.grid, 1, Qt::ShiftModifier);
        QCOMPARE(w.grid->SelectedRowsInSelectionOrder(), (QList<int>{4, 1, 2, 3}));
        clickCell(w.grid, 5, {});
        clickCell(w.grid, 2, Qt::ControlModifier);
        // The selection before the sort was 5 and 2. Row 2 is ID 3, which has no name and moves to
        // row 0, so neither the old row numbers nor the current row may show up in the order
        // picked afterwards.
        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("NAME")));
        clickCell(w.grid, 4, Qt::ControlModifier);
        clickCell(w.grid, 1, Qt::ControlModifier);
        QCOMPARE(w.grid->SelectedRowsInSelectionOrder(), (QList<int>{4, 1}));
    }

    void typingIntoCells_data()
    {
        QTest::addColumn<bool>("typingEdits");
        // Stops the edit for this one column, whatever the grid allows.
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("name");
        // The ID tells the outcomes apart. An edit stays on record 1 and changes its name; a
        // search moves to record 4 and leaves the names as they were.
        QTest::addColumn<qint64>("currentId");
        QTest::newRow("typing edits the cell") << true << false << QStringLiteral("zeta") << qint64(1);
        QTest::newRow("a read-only cell searches") << true << true << QStringLiteral("charlie") << qint64(4);
        QTest::newRow("without typing edits the grid searches") << false << false << QStringLiteral("charlie") << qint64(4);
    }

    // An editable grid that takes typing: the first key opens the cell's editor, the rest land
    // in it and Enter keeps the text; elsewhere typing searches as before.
    void typingIntoCells()
    {
        QFETCH(bool, typingEdits);
        QFETCH(bool, readOnly);
        QFETCH(QString, name);
        QFETCH(qint64, currentId);
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.form.show();
        w.form.activateWindow();
        // Qt has a focus widget only while one of the application's windows is active, and the
        // keys below are sent to that widget.
        QVERIFY(QTest::qWaitForWindowActive(&w.form, kHangMs));
        w.ds.Open();
        w.grid->SetEditable(true);
        w.grid->SetTypingEdits(typingEdits);
        // Set after the open, because opening brings new fields.
        w.ds.FieldByName(QStringLiteral("NAME"))->ReadOnly = readOnly;
        w.grid->setFocus();
        // Typing goes to the current cell, so the cursor is put on "delta" in the NAME column
        // first.
        w.grid->setCurrentIndex(w.grid->model()->index(0, w.grid->ColumnOfField(QStringLiteral("NAME"))));
        // The text suits the expected outcome: "zeta" has to replace "delta", not be added to it,
        // and "ch" is enough to find "charlie".
        const QString typed = typingEdits && !readOnly ? QStringLiteral("zeta") : QStringLiteral("ch");
        // The keyboard goes where the focus is, as it does for the user.
        for (const QChar key : typed)
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor hands its text over once the key has been handled.
        QCoreApplication::processEvents();
        // After an edit the record is still open and has to be posted. In the search cases nothing
        // was edited, so there is nothing to post.
        if (w.ds.isEditing())
            w.ds.Post();
        QCOMPARE(w.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), currentId);
        QCOMPARE(w.ds.FieldByName(QStringLiteral("NAME"))->AsString(), name);
    }

    // The check column of a selection grid: each tick adds its row, a second tick on a row takes
    // it out, and a click elsewhere still selects one row alone.
    void checkColumnTicksAddUp()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form, kHangMs));
        w.grid->SetMultiSelect(true);
        w.ds.Open();
        // Ticks are meant to start from nothing. Were row 0 still selected from the open, the
        // first click on it would take it out instead of adding it.
        w.grid->clearSelection();
        // The grid's selection is the one place where ticks are kept; the model asks this function
        // whether a row is ticked. isRowSelected is true only if the whole row is selected.
        w.grid->Model()->SetRowChecks(QStringLiteral("STATUS"), [&w](int row) {
            return w.grid->selectionModel()->isRowSelected(row, {});
        });
        const int checks = w.grid->ColumnOfField(QStringLiteral("STATUS"));
        // Sends no modifier keys. Clicks in the check column have to add up by themselves, where a
        // plain click in another column replaces the selection.
        const auto click = [&w](int row, int column) {
            const QRect cell = w.grid->visualRect(w.grid->Model()->index(row, column));
            QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        const auto ticked = [&w, checks] {
            QList<int> rows;
            for (int row = 0; row < w.ds.RecordCount(); ++row) {
                // A cell without a check state gives an invalid value, which reads as 0, the same
                // as unchecked.
                if (w.grid->Model()->index(row, checks).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                    rows << row;
            }
            return rows;
        };
        click(0, checks);
        click(2, checks);
        click(5, checks);
        QCOMPARE(ticked(), (QList<int>{0, 2, 5}));
        QCOMPARE(w.grid->SelectedRows(), (QList<int>{0, 2, 5}));
        // Ticking also moves the cursor: the last tick was on row 5, so record 6 is current.
        QCOMPARE(w.ds.RecNo(), 6);
        click(2, checks);
        QCOMPARE(ticked(), (QList<int>{0, 5}));
        click(3, w.grid->ColumnOfField(QStringLiteral("NAME")));
        QCOMPARE(ticked(), QList<int>{3});
    }

    void columnWidthsFromDisplayWidth()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.ds.Open();
        // NAME is declared with a size of 20, and that is the width in characters it opens with.
        QCOMPARE(w.grid->columnWidth(1), w.grid->CharsToPixels(20));
        // The two conversions must undo one another, or widths saved in characters would drift
        // with repeated saving and loading.
        QCOMPARE(w.grid->PixelsToChars(w.grid->CharsToPixels(20)), 20);
        // A date and time column fits "MM/dd/yyyy hh:mm:ss" whole.
        const int sold = w.grid->ColumnOfField(QStringLiteral("SOLD"));
        QVERIFY(w.grid->columnWidth(sold) >= w.grid->fontMetrics().horizontalAdvance(QStringLiteral("12/14/2026 10:20:00")));
        QCOMPARE(w.grid->accessibleName(), QStringLiteral("gridMain"));
        QVERIFY(!w.grid->horizontalHeader()->accessibleName().isEmpty());
    }

    // The widths the lists give in characters show the yard's values whole: claim numbers, VINs,
    // phone numbers, dates with their time and amounts are digits and capitals, wider than the
    // font's average character.
    void listWidthsShowTypicalValuesWhole_data()
    {
        QTest::addColumn<ColumnType>("type");
        QTest::addColumn<int>("chars");
        QTest::addColumn<QVariant>("value");
        const auto amount = [](const char *text) { return QVariant::fromValue(*Decimal::fromText(QByteArrayView(text))); };
        // The number is the width the column is given in characters, and it is larger than the
        // length of the text in the text rows: 14 for the 12 characters here.
        QTest::newRow("claim #") << ColumnType::String << 14 << QVariant(QStringLiteral("SM-24-110342"));
        QTest::newRow("VIN") << ColumnType::String << 19 << QVariant(QStringLiteral("1HGCR2F35HA012345"));
        QTest::newRow("make") << ColumnType::String << 11 << QVariant(QStringLiteral("CHEVROLET"));
        QTest::newRow("phone") << ColumnType::String << 14 << QVariant(QStringLiteral("(813) 555-0131"));
        QTest::newRow("date and time") << ColumnType::DateTime << 17 << QVariant(QDateTime(QDate(2026, 12, 28), QTime(10, 20, 40)));
        QTest::newRow("amount") << ColumnType::Decimal << 9 << amount("21500.00");
    }

    void listWidthsShowTypicalValuesWhole()
    {
        QFETCH(ColumnType, type);
        QFETCH(int, chars);
        QFETCH(QVariant, value);
        ScriptedConnection c;
        // Text columns are declared longer than any of the values, so the width under test comes
        // from SetColumnWidthsInChars and not from the field's own size.
        c.columns = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                     {QStringLiteral("VALUE"), type, type == ColumnType::Decimal ? 12 * 65536 + 2 : 40}};
        c.rows = {{qint64(1), value}};
        ListWindow w(c);
        w.ds.Open();
        w.grid->SetColumnWidthsInChars({{QStringLiteral("VALUE"), chars}});
        const int column = w.grid->ColumnOfField(QStringLiteral("VALUE"));
        const QString shown = w.grid->model()->index(0, column).data().toString();
        // QTableView makes sizeHintForColumn protected, but it is public in QAbstractItemView. The
        // cast makes the call possible, and being virtual it still runs the table's own version,
        // measuring the cell as it is drawn.
        const int needed = static_cast<QAbstractItemView *>(w.grid)->sizeHintForColumn(column);
        QVERIFY2(needed <= w.grid->columnWidth(column),
                 qPrintable(QStringLiteral("\"%1\" needs %2 pixels of %3").arg(shown).arg(needed).arg(w.grid->columnWidth(column))));
    }

    void incrementalSearch_data()
    {
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("searchText");
        // Both "Alpha" (2) and "alpha" (6) fit. The tie leaves 2 first in the sorted list, so it
        // is the one found.
        QTest::newRow("first match in sort order") << "NAME" << "al" << qint64(2) << "al";
        QTest::newRow("case ignored") << "NAME" << "CH" << qint64(4) << "CH";
        QTest::newRow("narrowed by more letters") << "NAME" << "alpha" << qint64(2) << "alpha";
        // The current record was ID 1 before the sort and stays so, then the failed search leaves
        // it there. The text typed is kept even though nothing fits.
        QTest::newRow("no match keeps the row") << "NAME" << "zz" << qint64(1) << "zz";
        QTest::newRow("numbers as shown") << "AMOUNT" << "10" << qint64(2) << "10";
        // "b" finds BRAVO, "bx" finds nothing, and Backspace leaves "b", which fits BRAVO again.
        QTest::newRow("backspace searches again") << "NAME" << "bx\b" << qint64(5) << "b";
        // Escape empties the search text but does not take the cursor back to where the search
        // began.
        QTest::newRow("escape clears") << "NAME" << "br\x1b" << qint64(5) << "";
    }

    void incrementalSearch()
    {
        QFETCH(QString, sortField);
        QFETCH(QString, typed);
        QFETCH(qint64, id);
        QFETCH(QString, searchText);
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.form.show();
        w.ds.Open();
        // The title click is the one step that names the column to search, so it has to come
        // before the typing.
        clickTitle(w.grid, w.grid->ColumnOfField(sortField));
        // Backspace and Escape are written into the test data as control characters and sent here
        // as real key presses; other characters are typed as they are.
        for (const QChar ch : std::as_const(typed)) {
            if (ch == u'\b')
                QTest::keyClick(w.grid, Qt::Key_Backspace);
            else if (ch == u'\x1b')
                QTest::keyClick(w.grid, Qt::Key_Escape);
            else
                QTest::keyClicks(w.grid, QString(ch));
        }
        QCOMPARE(w.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), id);
        QCOMPARE(w.grid->currentIndex().row(), w.ds.RecNo() - 1);
        QCOMPARE(w.grid->SearchText(), searchText);
    }

    void searchForgottenAfterPause()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.form.show();
        w.ds.Open();
        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("NAME")));
        QTest::keyClicks(w.grid, QStringLiteral("c"));
        QCOMPARE(w.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
        // Waits for the grid to drop the text by itself, however long its pause is, up to the
        // limit.
        QTRY_COMPARE_WITH_TIMEOUT(w.grid->SearchText(), QString(), kHangMs);
        // A new word starts from the top.
        QTest::keyClicks(w.grid, QStringLiteral("d"));
        // Had the "c" been kept, the text would be "cd", which fits no name, and the cursor would
        // have stayed on ID 4.
        QCOMPARE(w.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
    }

    void ruleMatches_data()
    {
        // As the rows below show, 0 compares for equality, 1 looks for a part, 2 and 3 are less
        // and greater than, and 4 goes by the name of the column.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("ruleValue");
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("matches");
        QTest::newRow("equals: trimmed, case ignored") << 0 << QVariant("open") << QVariant(" OPEN ") << "STATUS" << true;
        QTest::newRow("equals: other text") << 0 << QVariant("OPEN") << QVariant("OPENED") << "STATUS" << false;
        QTest::newRow("equals: number as text") << 0 << QVariant(5) << QVariant(qint64(5)) << "ID" << true;
        QTest::newRow("equals: empty matches NULL") << 0 << QVariant("") << QVariant() << "STATUS" << true;
        QTest::newRow("contains, case ignored") << 1 << QVariant("pen") << QVariant("Reopened") << "STATUS" << true;
        QTest::newRow("contains: not there") << 1 << QVariant("hold") << QVariant("OPEN") << "STATUS" << false;
        QTest::newRow("less than 0: negative") << 2 << QVariant(0) << QVariant(-5.0) << "AMOUNT" << true;
        QTest::newRow("less than 0: zero") << 2 << QVariant(0) << QVariant(0.0) << "AMOUNT" << false;
        // NULL counts as no number at all in a rule. This differs from sorting, where NULL is
        // placed before the negative amounts.
        QTest::newRow("less than 0: NULL") << 2 << QVariant(0) << QVariant() << "AMOUNT" << false;
        QTest::newRow("greater than 0: positive") << 3 << QVariant(0) << QVariant(qint64(3)) << "ID" << true;
        QTest::newRow("greater than 0: negative") << 3 << QVariant(0) << QVariant(-1.0) << "AMOUNT" << false;
        QTest::newRow("greater than: dates") << 3 << QVariant(day(2)) << QVariant(day(3)) << "SOLD" << true;
        QTest::newRow("greater than: text") << 3 << QVariant("M") << QVariant("N") << "NAME" << true;
        // The cell's value plays no part here, so it may be NULL. The name is looked for between
        // dashes and without regard to case.
        QTest::newRow("column list names the column") << 4 << QVariant("-name-Amount-") << QVariant() << "AMOUNT" << true;
        QTest::newRow("column list without the column") << 4 << QVariant("-NAME-") << QVariant() << "AMOUNT" << false;
        // The text does contain AMOUNT, but not as "-AMOUNT-". The dashes keep a name from
        // matching inside a longer one.
        QTest::newRow("column list needs the dashes") << 4 << QVariant("NAMEAMOUNT") << QVariant() << "AMOUNT" << false;
        // The values are equal, so a kind that fell back to comparing them would wrongly match.
        QTest::newRow("unknown kind") << 7 << QVariant("OPEN") << QVariant("OPEN") << "STATUS" << false;
    }

    void ruleMatches()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, ruleValue);
        QFETCH(QVariant, cell);
        QFETCH(QString, column);
        QFETCH(bool, matches);
        const TksGridHighLight rule(column, ruleValue, quint8(kind), Qt::yellow, Qt::darkBlue, Qt::black, Qt::white);
        // The matching needs neither a grid nor a dataset: the cell's value and column name are
        // passed in, which lets the cases above be tried one by one.
        QCOMPARE(TDataSetModel::RuleMatches(rule, cell, column), matches);
    }

    void rowColours()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        TArrayOfGridHighlights rules;
        // The four colours are background, background when selected, text, and text when selected.
        // The order of the rules matters, since the first one that fits a cell decides. The last
        // rule names the field ID but colours SOLD, because its kind goes by the column list.
        rules << TksGridHighLight(QStringLiteral("STATUS"), QStringLiteral("OPEN"), 0, Qt::green, Qt::darkGreen, Qt::black, Qt::white)
              << TksGridHighLight(QStringLiteral("NO_SUCH_FIELD"), 1, 0, Qt::red, Qt::red, Qt::red, Qt::red)
              << TksGridHighLight(QStringLiteral("AMOUNT"), 0, 2, Qt::magenta, Qt::darkMagenta, Qt::blue, Qt::yellow)
              << TksGridHighLight(QStringLiteral("ID"), QStringLiteral("-SOLD-"), 4, Qt::cyan, Qt::darkCyan, Qt::gray, Qt::white);
        w.form.show();
        w.grid->SetHighlightRules(rules);
        // With the dataset closed there are no fields to check against, so the rule with the
        // unknown field is still there. It is dropped on the open.
        QCOMPARE(w.grid->HighlightRules().size(), 4);
        w.ds.Open();

        // The rule on a field the query lacks is dropped, with a log line.
        QVERIFY(w.grid->RulesDropped());
        QCOMPARE(w.grid->HighlightRules().size(), 3);
        QCOMPARE(LastLogText(), QStringLiteral("Removing Field Buyers NO_SUCH_FIELD"));

        const TDataSetModel *m = w.grid->Model();
        const int name = w.grid->ColumnOfField(QStringLiteral("NAME"));
        const int sold = w.grid->ColumnOfField(QStringLiteral("SOLD"));
        // A cell without a rule gives an invalid value, which this turns into an invalid colour.
        // Where no colour is expected, the tests look at the value's isValid instead.
        auto colour = [m](int row, int column, int role) { return m->index(row, column).data(role).value<QColor>(); };
        // Row 0 (OPEN) takes the first rule in every column, the column list included.
        QCOMPARE(colour(0, name, Qt::BackgroundRole), QColor(Qt::green));
        // The last rule would make this SOLD cell cyan, but the OPEN rule comes earlier in the
        // list.
        QCOMPARE(colour(0, sold, Qt::BackgroundRole), QColor(Qt::green));
        QCOMPARE(colour(0, name, Qt::ForegroundRole), QColor(Qt::black));
        QCOMPARE(colour(0, name, TDataSetModel::HighlightBackgroundRole), QColor(Qt::darkGreen));
        QCOMPARE(colour(0, name, TDataSetModel::HighlightForegroundRole), QColor(Qt::white));
        // Row 5 ("OPEN", amount -5): the earlier rule wins.
        QCOMPARE(colour(5, name, Qt::BackgroundRole), QColor(Qt::green));
        // Row 1 (CLOSED, 10): only the column list colours its SOLD cell.
        QVERIFY(!m->index(1, name).data(Qt::BackgroundRole).isValid());
        // Status CLOSED and amount 10 fit neither of the rules on values, so the column list gets
        // its turn in this cell.
        QCOMPARE(colour(1, sold, Qt::BackgroundRole), QColor(Qt::cyan));
        QCOMPARE(colour(1, sold, TDataSetModel::HighlightForegroundRole), QColor(Qt::white));
        // Cells are drawn with the rule's pair, the highlight pair on a selected row.
        OptionProbe probe;
        const QStyleOptionViewItem normal = probe.optionFor(m->index(0, name), false);
        QCOMPARE(normal.backgroundBrush.color(), QColor(Qt::green));
        QCOMPARE(normal.palette.color(QPalette::Text), QColor(Qt::black));
        const QStyleOptionViewItem selected = probe.optionFor(m->index(0, name), true);
        QCOMPARE(selected.palette.color(QPalette::Highlight), QColor(Qt::darkGreen));
        QCOMPARE(selected.palette.color(QPalette::HighlightedText), QColor(Qt::white));
        // Row 1 has no rule for its name, so when selected it keeps the grid's usual highlight
        // colour.
        const QStyleOptionViewItem plain = probe.optionFor(m->index(1, name), true);
        QCOMPARE(plain.palette.color(QPalette::Highlight), w.grid->palette().color(QPalette::Highlight));

        // The colours travel with their rows when the grid sorts.
        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("ID")));
        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("ID")));
        // The second click makes ID descending: 6, 5, 4, 3, 2, 1. Row 0 is now the OPEN row with
        // ID 6, and row 4 is the CLOSED one with ID 2, which has no colour in NAME.
        QCOMPARE(w.ds.CellValue(0, 0).toLongLong(), 6);
        QCOMPARE(colour(0, name, Qt::BackgroundRole), QColor(Qt::green));
        QVERIFY(!m->index(4, name).data(Qt::BackgroundRole).isValid());
    }

    void modelPassesTheTester()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.form.show();
        // Attached while the dataset is closed, so it follows the model through the open, both
        // sorts, the close and the second open. A broken promise of the model is reported as a
        // test failure. Being declared after the window, the tester is destroyed before the model
        // it watches.
        QAbstractItemModelTester tester(w.grid->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.grid->SetHighlightRules({TksGridHighLight(QStringLiteral("NAME"), QStringLiteral("a"), 1, Qt::yellow,
                                                    Qt::blue, Qt::black, Qt::white)});
        w.ds.Open();
        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("NAME")));
        clickTitle(w.grid, w.grid->ColumnOfField(QStringLiteral("AMOUNT")), Qt::ControlModifier);
        w.ds.Close();
        w.ds.Open();
    }

    void layoutSavedAndLoaded()
    {
        ScriptedConnection c = buyersConnection();
        {
            // Kept in a block of its own so that this window is gone before the next one is built.
            // What the second window knows can then come from storage alone.
            ListWindow w(c);
            w.ds.Open();
            QVERIFY(!w.grid->SaveGridLayout()); // storage is off until the window enables it
            w.grid->SetLayoutStorageEnabled(true);
            // The names of the form and the grid are joined with nothing between them, so renaming
            // either one loses the layouts saved before.
            QCOMPARE(w.grid->LayoutKey(), AppRegistryKey() + QStringLiteral("GridSettings\\frmBuyersgridMain"));
            w.grid->horizontalHeader()->moveSection(w.grid->horizontalHeader()->visualIndex(2), 0); // AMOUNT first
            w.grid->setColumnWidth(1, w.grid->CharsToPixels(31));
            w.grid->setColumnHidden(3, true);
            QVERIFY(w.grid->SaveGridLayout());
            QVERIFY(Registry::keyExists(w.grid->LayoutKey()));
        }
        // The next run: a query that also brings a new field.
        c.columns << ColumnDesc{QStringLiteral("NEW_FIELD"), ColumnType::String, 5};
        // A row needs one value for each column, so the new column is filled in the rows as well.
        for (QVariantList &row : c.rows)
            row << QStringLiteral("x");
        ListWindow w(c);
        w.ds.Open();
        // Loading works although this window has not enabled storage; saving was refused in the
        // same state above.
        QVERIFY(w.grid->LoadGridLayout());
        QHeaderView *header = w.grid->horizontalHeader();
        QList<int> order;
        for (int v = 0; v < header->count(); ++v)
            order << header->logicalIndex(v);
        // AMOUNT comes first as saved, then ID, NAME, SOLD and STATUS. NEW_FIELD is not in the
        // saved layout, so it goes last and stays visible.
        QCOMPARE(order, (QList<int>{2, 0, 1, 3, 4, 5}));
        QCOMPARE(w.grid->columnWidth(1), w.grid->CharsToPixels(31));
        // The loaded width is written back to the field too, replacing the 20 that came from the
        // column's size.
        QCOMPARE(w.ds.FieldByName(QStringLiteral("NAME"))->DisplayWidth, 31);
        QVERIFY(w.grid->isColumnHidden(3));
        QVERIFY(!w.grid->isColumnHidden(5));

        // Moving a column saves at once (after the drag) while storage is on.
        w.grid->SetLayoutStorageEnabled(true);
        QSignalSpy moved(w.grid, &TDBGrid::ColumnMoved);
        // Takes NEW_FIELD from the last place to the first, so the saved text must begin with its
        // name.
        header->moveSection(header->visualIndex(5), 0);
        QCOMPARE(moved.count(), 1);
        // The write comes some time after the signal, so the registry is polled until the first
        // entry, up to the tab, is the moved column.
        QTRY_VERIFY_WITH_TIMEOUT(Registry::readValue(w.grid->LayoutKey(), QStringLiteral("Columns")).toString().startsWith(u"NEW_FIELD\t"), kHangMs);

        // Clearing deletes the layout and keeps the screen's layout from being written back.
        QVERIFY(w.grid->ClearGridLayout());
        QVERIFY(!Registry::keyExists(w.grid->LayoutKey()));
        // A move would save by itself while storage is on. After clearing it must not, or the
        // deleted layout would come straight back.
        header->moveSection(0, 3);
        QVERIFY(!w.grid->SaveGridLayout());
        QVERIFY(!Registry::keyExists(w.grid->LayoutKey()));
        QVERIFY(!w.grid->LoadGridLayout());
    }

    // A titled grid shows its titles whole and hides the fields it does not name; the user's
    // widths stay when the rows are read again; an editable grid edits on a double click, and a
    // 1/0 flag shown as a check box flips with a click.
    void titledColumnsEditingAndCheckBoxes()
    {
        ScriptedConnection c;
        // NAME is declared with 4 characters, far narrower than its title, so the width checked
        // below can come only from the title.
        c.columns = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                     {QStringLiteral("NAME"), ColumnType::String, 4},
                     {QStringLiteral("ENABLED"), ColumnType::Integer, 0}};
        c.rows = {{qint64(1), QStringLiteral("ab"), qint64(1)}, {qint64(2), QStringLiteral("cd"), qint64(0)}};
        ListWindow w(c);
        // Titles, editing and check boxes are set before the open and have to be applied when the
        // fields arrive.
        w.grid->ShowColumns({{"NAME", "Name of the buyer"}, {"ENABLED", "Enabled?"}});
        w.grid->SetEditable(true);
        SetGridCheckBoxes(w.grid, {QStringLiteral("ENABLED")});
        w.ds.Open();
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        QAbstractItemModel *model = w.grid->model();
        const int name = w.grid->ColumnOfField(QStringLiteral("NAME"));
        const int flag = w.grid->ColumnOfField(QStringLiteral("ENABLED"));
        QVERIFY(w.grid->isColumnHidden(w.grid->ColumnOfField(QStringLiteral("ID"))));
        QCOMPARE(model->headerData(name, Qt::Horizontal).toString(), QStringLiteral("Name of the buyer"));
        QVERIFY(w.grid->columnWidth(name) >= w.grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Name of the buyer")));
        // The header's length is the width of the visible columns together, so a dialog sized by
        // this hint shows them without scrolling.
        QVERIFY(w.grid->sizeHint().width() >= w.grid->horizontalHeader()->length());

        w.grid->setColumnWidth(name, 300);
        w.ds.Close();
        w.ds.Open();
        // On the first open the title set the width; on later ones the user's 300 pixels take
        // precedence.
        QCOMPARE(w.grid->columnWidth(name), 300);
        QCOMPARE(model->headerData(name, Qt::Horizontal).toString(), QStringLiteral("Name of the buyer"));

        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.grid->visualRect(model->index(1, flag)).center());
        // One click does two things: it moves from record 1 to record 2 and flips that record's
        // flag from 0 to 1.
        QCOMPARE(w.ds.RecNo(), 2);
        QCOMPARE(w.ds.FieldByName(QStringLiteral("ENABLED"))->AsInteger(), 1);
        // The flip leaves the record in edit, so it is posted before the stored value is read
        // through the model.
        w.ds.Post();
        QCOMPARE(model->index(1, flag).data(Qt::EditRole).toLongLong(), 1);

        const QPoint cell = w.grid->visualRect(model->index(0, name)).center();
        // The single click brings the cursor back to row 0 from the row of the check box, so that
        // the double click falls on the current cell.
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, cell);
        // The editor is created as a descendant of the grid, so finding a visible line edit there
        // shows that editing has begun.
        QTRY_VERIFY(w.grid->findChild<QLineEdit *>() && w.grid->findChild<QLineEdit *>()->isVisible());
    }

    void columnWidthsInCharsRoundTrip()
    {
        ScriptedConnection c = buyersConnection();
        ListWindow w(c);
        w.ds.Open();
        w.grid->setColumnWidth(0, w.grid->CharsToPixels(7));
        // These functions take the names as text and not the grid, so both calls must pass the
        // same pair.
        QVERIFY(SaveGridColumnWidths(QStringLiteral("frmBuyers"), QStringLiteral("gridMain"), w.grid->ColumnWidthsInChars()));

        // A second window on the same connection, with the first still open, so the two sets of
        // widths can be compared directly.
        ListWindow again(c);
        again.ds.Open();
        again.grid->SetColumnWidthsInChars(LoadGridColumnWidths(QStringLiteral("frmBuyers"), QStringLiteral("gridMain")));
        QCOMPARE(again.grid->columnWidth(0), again.grid->CharsToPixels(7));
        // Compares the other columns as well, so that storing one changed width is shown not to
        // disturb the rest.
        QCOMPARE(again.grid->ColumnWidthsInChars(), w.grid->ColumnWidthsInChars());
    }
};

} // namespace tst_dbgrid

// Creates the application object and the main function that runs the class. The moc file included
// after it is needed because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(tst_dbgrid::TestDBGrid)
#include "tst_dbgrid.moc"
