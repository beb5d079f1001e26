// The grid editor base over a scripted server: new rows take their sequence id, a row is
// deleted only when its in-use count reads 0, the master id and KeepData decide when the grid
// is read again, and the filters reach the grid locally or through the query.
#include "testwaits.h"
#include "frame/bases/editgrid.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printingrecorder.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace tst_editgrid {

namespace {

// The charges of one vehicle, counted in the invoices before one is deleted.
class ChargesGrid : public TfrmEditGrid
{
public:
    // The null parent leaves ownership with the test: each grid here is a local, destroyed before
    // the data module it was given.
    explicit ChargesGrid(TdmMain *dm)
        : TfrmEditGrid(nullptr, dm)
    {
        setWindowTitle(QStringLiteral("Charges"));
        // The two placeholders work differently: `:id` travels as a bound value, while `:filter`
        // is replaced in the SQL text itself. With no filter chosen the text ends in "and 1=1", so
        // the where clause stays valid.
        adsMaster->SetSQL(QStringLiteral("select * from charges where car_id = :id and :filter"));
        adsMaster->UpdateTableName = QStringLiteral("charges");
        adsMaster->PrimeFields = {QStringLiteral("id")};
        SequenceName = QStringLiteral("seq_charges");
        // With no question asked before a delete, a refusal is the one dialog text the delete test
        // has to count.
        ConfirmDelete = false;
    }
    QString InUseCountSQL() const override
    {
        return QStringLiteral("select count(1) from invoice_lines where charge_id = :id");
    }
};

// Matches by text, so the in-use count, which reads "from invoice_lines", does not add to the
// number for "charges". The match is case-sensitive and also takes any table whose name merely
// begins with the given one.
int opens(const ScriptedConnection &server, const QString &table)
{
    int count = 0;
    for (const auto &call : server.opened)
        count += call.sql.contains(QStringLiteral("from ") + table) ? 1 : 0;
    return count;
}

// Looks at the executed statements, not the opened queries, so it tells whether a delete reached
// the server and not just the data set.
int deletes(const ScriptedConnection &server)
{
    int count = 0;
    for (const auto &call : server.executed)
        count += call.sql.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive) ? 1 : 0;
    return count;
}

// Clicks a column title the way a user does.
void clickTitle(TDBGrid *grid, const QString &field)
{
    QHeaderView *header = grid->horizontalHeader();
    const int column = grid->ColumnOfField(field);
    // Aims at the middle of the section, away from the edges where a press would start a resize. A
    // section that begins at 40 and is 100 wide is clicked at x = 90.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    // The header is a scroll area, so mouse events have to go to its viewport to count as clicks
    // on a section.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// Reads the names in the data set's own row order, which makes a sort visible as a changed list.
QStringList names(const TAstaClientDataSet &rows)
{
    QStringList shown;
    const int column = rows.FieldByName(QStringLiteral("name"))->Index();
    for (int row = 0; row < rows.RecordCount(); ++row)
        shown << rows.CellValue(row, column).toString();
    return shown;
}

} // namespace

// Qt Test runs the private slots as tests, calling a slot once per row where a matching `_data`
// slot exists. Each run builds its own grid over the data module that `init` has just made.
class TestEditGrid : public QObject
{
    Q_OBJECT

private:
    // Replaced before every test, so scripted answers, failures and the recorded lists of opened
    // and executed SQL never carry over.
    std::unique_ptr<OfflineDm> dm;

    void fillCharges()
    {
        // The rows are deliberately not in name order, so sorting by name must swap them. The
        // apostrophe in the first status exercises quoting in the local filter, and id 1 is the
        // row the delete test finds current.
        dm->connection.tables[QStringLiteral("charges")] = {
            {{QStringLiteral("id"), ColumnType::Integer, 0},
             {QStringLiteral("name"), ColumnType::String, 40},
             {QStringLiteral("status"), ColumnType::String, 10}},
            {{qint64(1), QStringLiteral("Tow"), QStringLiteral("O'Neil")},
             {qint64(2), QStringLiteral("Storage"), QStringLiteral("Open")}}};
    }

private Q_SLOTS:
    void init()
    {
        // The module must exist before `fillCharges`, which writes into its connection.
        dm = std::make_unique<OfflineDm>();
        dm->DataAccessEnabled = true;
        fillCharges();
    }

    void insertTakesTheSequenceIdAndPostsTheRow()
    {
        // Answers are picked by a fragment of the SQL. This one includes the sequence name, so the
        // draw is answered only if the grid passes on its own `SequenceName`.
        dm->connection.answer(QStringLiteral("draw_key('seq_charges')"), {{QStringLiteral("nextid"), ColumnType::Integer, 0}},
                              {{qint64(77)}});
        ChargesGrid grid(dm.get());
        grid.Id = 5;
        grid.show();
        QVERIFY(grid.InsertRow());
        // The id is already in the row before anything is posted, so the key does not come back
        // from the insert.
        QCOMPARE(grid.adsMaster->FieldByName(QStringLiteral("id"))->Value().toLongLong(), 77);
        grid.adsMaster->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Gate fee"));
        QVERIFY(grid.PostRow());
        QVERIFY(!dm->connection.executed.isEmpty());
        const auto &insert = dm->connection.executed.last();
        QVERIFY2(insert.sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive), qPrintable(insert.sql));
        // The untouched status field is left out of the column list. Values are numbered from v0
        // in column order, so v0 is the id, 77.
        QVERIFY2(insert.sql.startsWith(QLatin1String("INSERT INTO charges (id, name)")), qPrintable(insert.sql));
        QCOMPARE(insert.params.value("v0").toLongLong(), 77);
    }

    void insertWithoutASequenceValueStartsNoRow()
    {
        dm->connection.fail(QStringLiteral("draw_key("), QStringLiteral("ERROR: The sequence \"seq_charges\" gives no key a session draws"));
        // Has to exist before the failing call: the error opens a modal dialog that would
        // otherwise hold the test.
        ModalWatcher watcher;
        ChargesGrid grid(dm.get());
        grid.show();
        QVERIFY(!grid.InsertRow());
        // The failed draw must leave no half-started row behind, so the data set is still browsing
        // and not inserting.
        QCOMPARE(grid.adsMaster->state(), TDataSet::dsBrowse);
        QVERIFY(grid.LastMessage().contains(QStringLiteral("gives no key")));
    }

    void deleteOnlyWhenTheCountReadsZero_data()
    {
        // The column is text so that one field can carry both the two special cases and a real
        // count.
        QTest::addColumn<QString>("count"); // "fail", "null" or a number
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        QTest::newRow("in use") << "3" << false << "used by 3 record";
        QTest::newRow("count failed") << "fail" << false << "relation \"invoice_lines\" does not exist";
        // A null count must not be taken for 0, or the delete would go ahead on an unknown number
        // of uses.
        QTest::newRow("count empty") << "null" << false << "could not be counted";
        QTest::newRow("not in use") << "0" << true << "";
    }

    void deleteOnlyWhenTheCountReadsZero()
    {
        QFETCH(QString, count);
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        const QList<ColumnDesc> column = {{QStringLiteral("count"), ColumnType::Integer, 0}};
        // Only the in-use query mentions invoice_lines, so this script leaves the reading of the
        // charges alone.
        if (count == u"fail")
            dm->connection.fail(QStringLiteral("invoice_lines"), QStringLiteral("ERROR: relation \"invoice_lines\" does not exist"));
        else if (count == u"null")
            dm->connection.answer(QStringLiteral("invoice_lines"), column, {{QVariant()}});
        else
            dm->connection.answer(QStringLiteral("invoice_lines"), column, {{qint64(count.toInt())}});
        ModalWatcher watcher;
        ChargesGrid grid(dm.get());
        grid.show();
        QCOMPARE(grid.adsMaster->RecordCount(), 2);
        QCOMPARE(grid.DeleteRow(), deleted);
        // Checks both sides: a refused delete sends no statement and keeps both rows, an allowed
        // one sends exactly one and leaves one row in the data set.
        QCOMPARE(deletes(dm->connection), deleted ? 1 : 0);
        QCOMPARE(grid.adsMaster->RecordCount(), deleted ? 1 : 2);
        if (!deleted) {
            QVERIFY2(grid.LastMessage().contains(message), qPrintable(grid.LastMessage()));
            QCOMPARE(watcher.texts.size(), 1); // the user was told
        }
        // The count asked for the row's own id, as a bound value.
        QCOMPARE(dm->connection.opened.last().params.value("id").toLongLong(), 1);
    }

    // `Execute` runs the dialog modally and returns once the watcher has closed it. The count of
    // opens goes 1 after the two runs with id 5, then 2 after id 6.
    void keepDataReadsAgainOnlyForAnotherId()
    {
        ModalWatcher watcher; // closes each run
        ChargesGrid grid(dm.get());
        grid.KeepData = true;
        grid.Execute(5);
        grid.Execute(5);
        QCOMPARE(opens(dm->connection, QStringLiteral("charges")), 1);
        grid.Execute(6);
        QCOMPARE(opens(dm->connection, QStringLiteral("charges")), 2);
        QCOMPARE(dm->connection.lastQueryParams.value("id").toInt(), 6);

        // The same connection keeps counting, so the 2 opens from before plus one for each of
        // these two runs give 4, although the id does not change.
        ChargesGrid always(dm.get());
        always.Execute(5);
        always.Execute(5);
        QCOMPARE(opens(dm->connection, QStringLiteral("charges")), 4); // re-read at every show
    }

    // The rows sorted by a title click come back in that order whenever they are read again.
    void sortIsKeptWhenTheRowsAreReadAgain_data()
    {
        // The number picks the branch in the test: 0 presses F5, 1 clicks the refresh button, 2
        // hides and shows the grid.
        QTest::addColumn<int>("reRead");
        QTest::newRow("F5") << 0;
        QTest::newRow("navigator refresh") << 1;
        QTest::newRow("shown again") << 2;
    }

    void sortIsKeptWhenTheRowsAreReadAgain()
    {
        QFETCH(int, reRead);
        ChargesGrid grid(dm.get());
        grid.show();
        // The title click is computed from section positions, so the window has to be laid out and
        // on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&grid, kHangMs));
        QCOMPARE(names(*grid.adsMaster), (QStringList{"Tow", "Storage"}));
        clickTitle(grid.Grid, QStringLiteral("name"));
        QCOMPARE(names(*grid.adsMaster), (QStringList{"Storage", "Tow"}));
        // Taken after the sort, so the later comparison measures just the one re-read, whatever
        // was opened before it.
        const int before = opens(dm->connection, QStringLiteral("charges"));
        if (reRead == 0) {
            grid.Grid->setFocus();
            QTest::keyClick(grid.Grid, Qt::Key_F5);
        } else if (reRead == 1) {
            // The button is found through its action, since a tool bar creates the widget for an
            // action itself.
            auto *navigator = qobject_cast<QToolBar *>(grid.dbNavigator);
            QVERIFY(navigator);
            QTest::mouseClick(navigator->widgetForAction(grid.nbRefresh), Qt::LeftButton);
        } else {
            // `KeepData` is off here, so showing the grid again is enough to read the rows again.
            grid.hide();
            grid.show();
        }
        QCOMPARE(opens(dm->connection, QStringLiteral("charges")), before + 1);
        QCOMPARE(names(*grid.adsMaster), (QStringList{"Storage", "Tow"}));
    }

    // The grid editor opens centred on the screen each time, whatever place and size the user
    // gave it before.
    void opensCentredOnTheScreen()
    {
        ChargesGrid grid(dm.get());
        grid.setObjectName(QStringLiteral("frmCentredCharges"));
        const QRect screen = grid.screen()->availableGeometry();
        // The frame is measured afresh at each call because `QTRY_VERIFY` polls until the window
        // system has placed the window. The tolerance adds both directions: 2 pixels across and 2
        // down pass, 3 and 2 do not.
        const auto centred = [&] { return (grid.frameGeometry().center() - screen.center()).manhattanLength() <= 4; };
        grid.show();
        QTRY_VERIFY(centred());
        // Moves the window well away from the centre, so the second check cannot pass on the
        // position left by the first show.
        grid.move(screen.topLeft() + QPoint(10, 10));
        grid.hide();
        grid.show();
        QTRY_VERIFY(centred());
    }

    void localFilterHidesRowsAndAllShowsThem()
    {
        ChargesGrid grid(dm.get());
        // The apostrophe is doubled as in SQL, so the condition compares with O'Neil, the status
        // of row 0.
        grid.AddFilter(QStringLiteral("O'Neil"), QStringLiteral("status = 'O''Neil'"));
        grid.show();
        // Index 0 is the entry that shows all rows, so the first added filter sits at index 1. The
        // handler is then called directly, which keeps the test independent of the signal that
        // drives it.
        grid.cmbFilter->setCurrentIndex(1);
        grid.cmbFilterChange();
        QVERIFY(!grid.Grid->isRowHidden(0));
        QVERIFY(grid.Grid->isRowHidden(1));
        grid.cmbFilter->setCurrentIndex(0);
        grid.cmbFilterChange();
        QVERIFY(!grid.Grid->isRowHidden(1));
        QCOMPARE(opens(dm->connection, QStringLiteral("charges")), 1); // local filters read nothing
    }

    // Local filter texts: conditions joined by "and" and "or", in parentheses, and null tests.
    void localFilterTexts_data()
    {
        QTest::addColumn<QString>("filter");
        // Holds row positions, not ids: 0 is Tow, 1 is Storage, and 2 is the row with a null
        // status that the test appends.
        QTest::addColumn<QList<int>>("passing");
        QTest::newRow("equal") << "status = 'Open'" << QList<int>{1};
        QTest::newRow("either, in parentheses") << "((status='Open')or(status is null))" << QList<int>{1, 2};
        QTest::newRow("null") << "(status is null)" << QList<int>{2};
        // The null test drops row 2, the comparison drops row 0 (Tow), and row 1 is left.
        QTest::newRow("not null and not") << "status is not null and name<>'Tow'" << QList<int>{1};
        QTest::newRow("or without parentheses") << "name='Tow' or name = 'Storage'" << QList<int>{0, 1};
        // The word "or" inside the quotes belongs to the value and must not split the condition in
        // two.
        QTest::newRow("a value with the word") << "name = 'Cash or Check'" << QList<int>{2};
        // An unknown field makes the whole text fail: row 2 meets the second condition, yet no row
        // passes.
        QTest::newRow("unknown field") << "(nothing=1)or(status is null)" << QList<int>{};
    }
    void localFilterTexts()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, passing);
        // Added before the grid is shown, so it is read together with the other two rows. The
        // empty `QVariant` stands for a null status.
        dm->connection.tables[QStringLiteral("charges")].rows.append({qint64(3), QStringLiteral("Cash or Check"), QVariant()});
        ChargesGrid grid(dm.get());
        grid.show();
        QList<int> passed;
        // Asks the filter about each row directly, without choosing it in the combo box or hiding
        // anything.
        for (int row = 0; row < grid.adsMaster->RecordCount(); ++row)
            if (grid.RowPassesLocalFilter(row, filter))
                passed << row;
        QCOMPARE(passed, passing);
    }

    void queryFilterGoesThroughTheFilterMacro()
    {
        ChargesGrid grid(dm.get());
        // With local filtering off, choosing a filter reads the rows again, and the condition
        // appears in the SQL in place of the neutral 1=1.
        grid.LocalFilters = false;
        grid.AddFilter(QStringLiteral("Open"), QStringLiteral("status = 'Open'"));
        grid.show();
        QVERIFY(dm->connection.opened.last().sql.endsWith(QStringLiteral("and 1=1")));
        grid.cmbFilter->setCurrentIndex(1);
        grid.cmbFilterChange();
        QVERIFY(dm->connection.opened.last().sql.endsWith(QStringLiteral("and status = 'Open'")));
    }

    void refreshKeepsTheCurrentRow()
    {
        ChargesGrid grid(dm.get());
        grid.show();
        // Moves off the first row, where a plain re-read would land, so the final check shows that
        // the position was restored.
        grid.adsMaster->Locate(QStringLiteral("id"), 2);
        grid.actRefreshGrid->trigger();
        QCOMPARE(opens(dm->connection, QStringLiteral("charges")), 2);
        QCOMPARE(grid.adsMaster->FieldByName(QStringLiteral("id"))->Value().toInt(), 2);
    }

    void captionIsTheAuditTextWhileActive()
    {
        dm->WhyString = QStringLiteral("Inventory");
        ChargesGrid grid(dm.get());
        QString during;
        ModalWatcher watcher;
        // Runs while `Execute` is still blocked in the dialog, the only time the changed audit
        // text can be seen. The value is copied out because it is put back once the dialog closes.
        watcher.onDialog = [this, &during](QWidget *dialog) {
            // The audit text follows window activation, so the test activates the dialog itself
            // and then waits for the change.
            QApplication::setActiveWindow(dialog);
            QTRY_COMPARE_WITH_TIMEOUT(dm->WhyString, QStringLiteral("Charges"), kHangMs);
            during = dm->WhyString;
            // Ends the modal loop, which lets `Execute` return to the checks below.
            qobject_cast<QDialog *>(dialog)->reject();
        };
        grid.Execute(5);
        QCOMPARE(during, QStringLiteral("Charges"));
        QCOMPARE(dm->WhyString, QStringLiteral("Inventory"));
    }

    void bothButtonsOnTheGridShowTheAuditText()
    {
        dm->WhyString = QStringLiteral("Charges");
        ChargesGrid grid(dm.get());
        grid.Grid->setToolTip(QStringLiteral("The charges"));
        const QPointF at(5, 5);
        // Describes the right button going down while the left is already held: the first button
        // argument is the one that changed, the second is the state of both.
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid.Grid->viewport(), &press);
        QCOMPARE(grid.Grid->toolTip(), QStringLiteral("WhyString of Log Changes Procedure: Charges..."));
        // The original tooltip is parked here while the audit text replaces it, and the release
        // puts it back.
        QCOMPARE(grid.SavedHint, QStringLiteral("The charges"));
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid.Grid->viewport(), &release);
        QCOMPARE(grid.Grid->toolTip(), QStringLiteral("The charges"));
    }

    // "Print" hands the editor's own grid to the grid print, titled with the caption, the
    // login's name in the footer.
    void printGoesToTheGridPrint()
    {
        PrintingRecorder prints;
        TDBGrid *printedGrid = nullptr;
        // Keeps the address of the grid passed to the print, so the test can compare identity and
        // not merely content.
        prints.readGrid = [&printedGrid](TDBGrid &grid) { printedGrid = &grid; };
        dm->Session.LoginName = QStringLiteral("jsmith");
        ChargesGrid grid(dm.get());
        grid.btnPrintGrid->click();
        QCOMPARE(printedGrid, grid.Grid);
        // Comparing the whole list also proves that one click asked for exactly one print.
        QCOMPARE(prints.asked, QStringList{QStringLiteral("grid Charges|Charges|jsmith")});
    }
};

} // namespace tst_editgrid

// Stands outside the namespace because it defines `main`, and creates the `QApplication` that the
// widgets need.
QTEST_MAIN(tst_editgrid::TestEditGrid)
#include "tst_editgrid.moc"
