// Grid printing: the field chooser's layouts as they are stored per user, and the grid print
// itself (chosen columns, title, orientation) as a PDF read back with pdftotext.
#include "../folderprinters.h"
#include "../pdftext.h"
#include "common/decimal.h"
#include "frame/bases/gridprinthook.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "printing/dialogs/fieldchooser.h"
#include "printing/dialogs/gridprint.h"
#include "printing/engine/pageoutput.h"
#include "printing/engine/textmeasure.h"
#include "printing/preview/frpreview.h"
#include "printing/preview/printchoice.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "windowshot.h"
#include "frame/ucl/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace tst_gridprint {

namespace {

// Names the registry branch the layouts are stored under, so that clearLayouts() can remove what
// an earlier test saved. The first chooser test also expects it back as the title, because an
// empty title falls back to the report name.
const QString Report = QStringLiteral("tst Yard Charges");

// Deletes the whole branch of the report. init() calls it before each test, because a layout saved
// by one test would otherwise be opened by the chooser of the next one and change its columns.
void clearLayouts()
{
    Registry::deleteTree(TGridPrintLayout::ReportKey(Report));
}

// Reads the rows from top to bottom, so the order in the list is part of what the callers compare.
// With checkedOnly only the check mark decides; whether an entry is enabled is not looked at.
QStringList itemTexts(const QListWidget *list, bool checkedOnly = false)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (!checkedOnly || list->item(i)->checkState() == Qt::Checked)
            texts << TfrmCheckList::FieldName(list->item(i));
    return texts;
}

// Sets the mark of each row, not only of the named ones, so marks left from before do not survive.
// The names are compared with case, and a name that has no row is passed over in silence.
void check(QListWidget *list, const QStringList &names)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(names.contains(TfrmCheckList::FieldName(list->item(i))) ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// Tests grid printing by two routes. The shorter one makes a TGridPrintSpec from the grid, renders
// it to pages, writes them as a PDF and looks for the expected words in its text. The longer one
// calls PrintGrid(), which opens its dialogs itself. Those are modal and hold up the call, so a
// test sets ModalWatcher::onDialog first, and the callback has to close the dialog or the call
// does not return. Values seen inside a dialog are kept in locals and compared after the call.
class TestGridPrint : public QObject
{
    Q_OBJECT

private:
    // The order of these members matters at the end: they are destroyed from the last to the
    // first, so the grid goes before the data set it shows, and the data set before the connection
    // whose address it was given.
    ScriptedConnection server;
    std::unique_ptr<TAstaClientDataSet> charges;
    std::unique_ptr<TDBGrid> grid;
    // The field names in the order of server.columns. The chooser tests hand them over as the
    // columns on offer, so they must be kept in step with init().
    const QStringList fields = {"stock", "name", "amount", "yard"};

private Q_SLOTS:
    // Runs once, before the first init(), so that locations asked of QStandardPaths from then on
    // are test folders and not those of the person running the tests.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    // Qt Test calls this before each test function, and again for each row of a data-driven one,
    // so the portrait and the landscape run both start on a new data set at its first record.
    void init()
    {
        clearLayouts();
        server.columns = {{QStringLiteral("stock"), ColumnType::Integer, 0},
                          {QStringLiteral("name"), ColumnType::String, 40},
                          {QStringLiteral("amount"), ColumnType::Float, 0},
                          {QStringLiteral("yard"), ColumnType::String, 20}};
        // The values are picked to be found in the printed text: each yard is a word that no other
        // column contains, so a yard column printed by mistake can be noticed, and the amounts
        // 125.5 and 40.0 look different once a display format is applied.
        server.rows = {{qint64(1001), QStringLiteral("O'Brien Tow"), 125.5, QStringLiteral("NORTHYARD")},
                       {qint64(1002), QStringLiteral("Gate Fee"), 40.0, QStringLiteral("SOUTHYARD")}};
        charges = std::make_unique<TAstaClientDataSet>(nullptr, &server);
        charges->SetSQL(QStringLiteral("select * from charges"));
        grid = std::make_unique<TDBGrid>();
        // The grid is attached while the data set is still closed, so it is already in place when
        // Open() brings the columns and rows.
        grid->SetDataSet(charges.get());
        charges->Open();
    }

    void firstChooserShowsEveryColumnUncheckedWithDefaults()
    {
        ModalWatcher watcher;
        QStringList listed;
        // Runs while Execute() is waiting on the dialog. The names are copied out here because the
        // chooser belongs to Execute() and cannot be asked afterwards; the click on OK is what
        // lets Execute() return true.
        watcher.onDialog = [&listed](QWidget *dialog) {
            auto *chooser = qobject_cast<TfrmCheckList *>(dialog);
            listed = itemTexts(chooser->lstFields);
            QCOMPARE(itemTexts(chooser->lstFields, true), QStringList());
            chooser->btnOk->click();
        };
        // The arguments go in with values other than the expected ones, so a pass shows that
        // Execute() has written them: "stale" must give way to an empty list, landscape must go
        // from true to false, and the magnification from 0 to 1.0.
        QStringList chosen = {QStringLiteral("stale")};
        TCustomFields custom;
        QString title, footer;
        bool shading = false, landscape = true;
        double magnification = 0;
        QVERIFY(TfrmCheckList::Execute(Report, fields, chosen, custom, {}, title, footer, shading, landscape, magnification,
                                       QStringLiteral("jsmith")));
        QCOMPARE(listed, fields);
        QCOMPARE(chosen, QStringList());
        QCOMPARE(title, Report);
        // The footer went in empty and comes back as the user name given in the last argument.
        QCOMPARE(footer, QStringLiteral("jsmith"));
        // A grid printed for the first time: shading and landscape off.
        QVERIFY(!shading);
        QVERIFY(!landscape);
        QCOMPARE(magnification, 1.0);
    }

    // Goes through a layout's life in three steps: a chooser builds and saves it as "Short",
    // Execute() opens it without being told its name, and a third chooser shows what was stored.
    // The steps share nothing but the registry, so their order must stay as it is.
    void layoutKeepsOrderCustomColumnsAndLastUse()
    {
        ModalWatcher watcher;
        {
            TfrmCheckList chooser;
            chooser.Prepare(Report, fields, {}, QString(), QStringLiteral("jsmith"));
            // Custom columns are appended after the four fields, so the list now has six rows,
            // with "Signed" in row 4 and "Unused" in row 5. The two refused names below add no
            // row.
            QVERIFY(chooser.AddCustomField(QStringLiteral("Signed")));
            QVERIFY(chooser.AddCustomField(QStringLiteral("Unused")));
            QVERIFY(!chooser.AddCustomField(QStringLiteral("NAME"))); // exists, without case
            QVERIFY(!chooser.AddCustomField(QStringLiteral(" ")));
            // Six rows less two is row 4, "Signed". The width and value set below go to the
            // current row, so it must be selected before they are entered.
            chooser.lstFields->setCurrentRow(chooser.lstFields->count() - 2);
            QVERIFY(chooser.grpFieldProperties->isVisibleTo(&chooser));
            chooser.edtFieldWidth->setValue(1.5);
            chooser.cmbFieldValue->setEditText(QStringLiteral("____"));
            // Marks the rows without moving the current one. "Unused" stays unchecked on purpose:
            // it must be stored with the layout and yet not be handed back for printing.
            check(chooser.lstFields, {"amount", "stock", "Signed"});
            chooser.lstFields->setCurrentRow(2); // amount before stock
            // The current row is now "amount", a field of the grid, and the box with the width and
            // value is shown for custom columns only.
            QVERIFY(!chooser.grpFieldProperties->isVisibleTo(&chooser));
            // Moves the current row up by two, from row 2 to row 0, which gives amount, stock,
            // name, yard, Signed, Unused.
            chooser.MoveField(-2);
            QVERIFY(chooser.SaveReportAs(QStringLiteral("Short")));
            // "Default" is the name of the built-in layout and is refused here although it is
            // written in lower case. The next call is refused because "Short" has just been saved:
            // saving under a name does not overwrite a layout that exists.
            QVERIFY(!chooser.SaveReportAs(QStringLiteral("default")));
            QVERIFY(!chooser.SaveReportAs(QStringLiteral("Short")));
            // One message for each of the four refused calls, in the order they were made: the
            // field "NAME", the blank field name, the report "default" and the second "Short". The
            // calls that succeeded must not have shown one.
            QCOMPARE(watcher.texts, (QStringList{"Field already exists", "Invalid Field name", "Invalid Report name",
                                                 "Report already exists"}));
        }
        // OK hands back the checked columns in order and only the checked custom columns.
        watcher.onDialog = [](QWidget *dialog) { qobject_cast<TfrmCheckList *>(dialog)->btnOk->click(); };
        QStringList chosen;
        TCustomFields custom;
        QString title, footer;
        bool shading = true, landscape = false;
        double magnification = 1;
        // No layout name is passed in, so the columns expected below can only come from the layout
        // that was saved last.
        QVERIFY(TfrmCheckList::Execute(Report, fields, chosen, custom, {}, title, footer, shading, landscape, magnification,
                                       QStringLiteral("jsmith")));
        QCOMPARE(chosen, (QStringList{"amount", "stock", "Signed"}));
        QCOMPARE(custom, (TCustomFields{{QStringLiteral("Signed"), 1.5, QStringLiteral("____")}}));

        // The next time opens the layout used last, with the unchecked custom column kept.
        QCOMPARE(TGridPrintLayout::LastLayout(Report), QStringLiteral("Short"));
        QCOMPARE(TGridPrintLayout::LayoutNames(Report), (QStringList{"Default", "Short"}));
        TfrmCheckList again;
        again.Prepare(Report, fields, {}, QString(), QStringLiteral("jsmith"));
        QCOMPARE(again.cmbReportName->currentText(), QStringLiteral("Short"));
        // The checked columns come first in their saved order and the unchecked ones follow. That
        // is why "Signed", saved in row 4 behind name and yard, is in row 2 now, and "Unused" is
        // still last.
        QCOMPARE(itemTexts(again.lstFields), (QStringList{"amount", "stock", "Signed", "name", "yard", "Unused"}));
        QCOMPARE(itemTexts(again.lstFields, true), (QStringList{"amount", "stock", "Signed"}));
        // Row 5 is "Unused". It is no field of the grid, so it must be known as a custom column
        // from the stored layout alone.
        QVERIFY(again.IsCustomItem(again.lstFields->item(5)));
    }

    // Covers stored text that cannot be read as a number. Loading must go on with a usable value
    // in its place: 1.0 for the magnification and 0.5 for the width of a custom column.
    void magnificationThatIsNotANumberLoadsAsOne()
    {
        // The values are written straight under the report's key, where Load() looks for the
        // layout "Default". Going through the registry is needed because the text "big" is to
        // arrive as it would from a damaged entry.
        Registry::writeValue(TGridPrintLayout::ReportKey(Report), QStringLiteral("Magnification"), QStringLiteral("big"));
        Registry::writeValue(TGridPrintLayout::ReportKey(Report), QStringLiteral("CustomNames"), QStringLiteral("A"));
        Registry::writeValue(TGridPrintLayout::ReportKey(Report), QStringLiteral("CustomWidths"), QStringLiteral("wide"));
        const TGridPrintLayout layout = TGridPrintLayout::Load(Report, QStringLiteral("Default"), Report, QString());
        QCOMPARE(layout.MagnificationValue(), 1.0);
        QCOMPARE(layout.Custom.value(0).Width, 0.5);
    }

    void gridPrintHasTheChosenColumns_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }

    // Takes one print from spec to PDF text in both orientations, and checks which columns are
    // printed, in which order, and that the data set is left where it was.
    void gridPrintHasTheChosenColumns()
    {
        QFETCH(bool, landscape);
        charges->Next(); // the user's row is kept
        // The order asked for differs from the grid's, where stock comes first. Only so can the
        // check of the header line tell the chosen order from the grid's own.
        TGridPrintSpec spec = GridPrintSpec(grid.get(), {"name", "amount", "stock"}, {});
        spec.Title = QStringLiteral("Charges of the Week");
        spec.Footer = QStringLiteral("jsmith");
        spec.Landscape = landscape;
        QString error;
        // An empty list means that rendering failed, with the reason in error. It has to be
        // checked before pages.first() is used below.
        const QList<RenderedPage> pages = RenderGridPrint(spec, charges.get(), &error);
        QVERIFY2(!pages.isEmpty(), qPrintable(error));
        // Both rows were printed, yet the current record is still 2, where Next() put it. A print
        // that reads through the data set has to go back to that record.
        QCOMPARE(charges->RecNo(), 2);
        // One comparison serves both runs: the page must be wider than high exactly when landscape
        // was asked for.
        QCOMPARE(pages.first().size.width() > pages.first().size.height(), landscape);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
        QVERIFY2(writePdf(pages, pdf, &error), qPrintable(error));
        const QString text = PdfText(pdf);
        // The columns under the grid's titles (words for the columns nobody titled).
        for (const char *expected : {"Charges of the Week", "Name", "Amount", "Stock", "O'Brien Tow", "Gate Fee", "1001",
                                        "125.5", "jsmith", "Page: 1 of 1"})
            QVERIFY2(text.contains(expected), qPrintable(QString::fromUtf8(expected) + QStringLiteral(" missing in:\n") + text));
        QVERIFY(!text.contains(QStringLiteral("NORTHYARD"))); // not chosen
        // The columns in the chosen order on one line.
        const QString header = text.section(u'\n', 1, -1);
        QVERIFY(header.indexOf(QStringLiteral("Name")) < header.indexOf(QStringLiteral("Amount")));
        QVERIFY(header.indexOf(QStringLiteral("Amount")) < header.indexOf(QStringLiteral("Stock")));
    }

    // A number column prints through its display format, as the grid shows it.
    void displayFormatPrintsAsShown()
    {
        // The format is set on the data set, not on the grid or the spec, and must be there before
        // GridPrintSpec() is called, which takes it over as the column's Mask. With it 125.5
        // prints as $125.50, 40.0 as $40.00 and 1001 as 1,001.
        charges->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("$#,##0.00"));
        charges->SetDisplayFormat({QStringLiteral("stock")}, QStringLiteral("#,##0"));
        const TGridPrintSpec spec = GridPrintSpec(grid.get(), {"stock", "amount", "name"}, {});
        // Column 1 is amount, since the spec follows the chosen order and not that of the grid.
        QCOMPARE(spec.Columns.at(1).Mask, QStringLiteral("$#,##0.00"));
        QString error;
        const QList<RenderedPage> pages = RenderGridPrint(spec, charges.get(), &error);
        QVERIFY2(!pages.isEmpty(), qPrintable(error));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
        QVERIFY2(writePdf(pages, pdf, &error), qPrintable(error));
        const QString text = PdfText(pdf);
        for (const char *expected : {"$125.50", "$40.00", "1,001", "1,002"})
            QVERIFY2(text.contains(expected), qPrintable(QString::fromUtf8(expected) + QStringLiteral(" missing in:\n") + text));
    }

    // A column the grid shows as a check box prints the check mark where it is ticked and
    // nothing where it is not, never the value behind it.
    void checkBoxColumnsPrintTheMark()
    {
        ScriptedConnection keys;
        keys.columns = {{QStringLiteral("stock"), ColumnType::Integer, 0}, {QStringLiteral("keys"), ColumnType::Integer, 0}};
        // One row for each case: 1 is ticked, 0 is not, and the last value is null, which must
        // print like the one not ticked.
        keys.rows = {{qint64(7001), 1}, {qint64(7002), 0}, {qint64(7003), QVariant()}};
        TAstaClientDataSet cars(nullptr, &keys);
        cars.SetSQL(QStringLiteral("select * from cars"));
        TDBGrid carGrid;
        carGrid.SetDataSet(&cars);
        // The name is given in capitals while the field is "keys", so the match has to ignore
        // case. It is also set before Open(), when the grid has no columns yet.
        carGrid.SetCheckBoxFields({QStringLiteral("KEYS")});
        cars.Open();
        const TGridPrintSpec spec = GridPrintSpec(&carGrid, {"stock", "keys"}, {});
        QVERIFY(spec.Columns.at(1).CheckBox);
        QVERIFY(!spec.Columns.at(0).CheckBox);
        QString error;
        const QList<RenderedPage> pages = RenderGridPrint(spec, &cars, &error);
        QVERIFY2(!pages.isEmpty(), qPrintable(error));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("keys.pdf"));
        QVERIFY2(writePdf(pages, pdf, &error), qPrintable(error));
        const QString text = PdfText(pdf);
        // The character U+221A is the mark. Three rows are printed and one is ticked, so it must
        // occur exactly once.
        QCOMPARE(text.count(QChar(0x221A)), 1);
        QStringList rows;
        for (const QString &line : text.split(u'\n')) {
            // "700" is common to the stock numbers 7001 to 7003, so this picks the three data
            // lines and leaves out the titles and the page number. simplified() turns the gaps
            // between the columns into single spaces, which lets a whole line be compared.
            if (line.contains(QLatin1String("700")))
                rows << line.simplified();
        }
        // The ticked row has its mark; the others the stock number alone, no 0 or 1 beside it.
        QCOMPARE(rows, (QStringList{QStringLiteral("7001 \u221A"), QStringLiteral("7002"), QStringLiteral("7003")}));
    }

    void customColumnsPrintTheirValue()
    {
        // "Checked By" is in the chosen names and also in the list of custom columns, which
        // supplies its width and text. The width is in inches there and in millimetres in the
        // spec, so 1 becomes 25.4.
        const TGridPrintSpec spec =
            GridPrintSpec(grid.get(), {"stock", "Checked By"}, {{QStringLiteral("Checked By"), 1, QStringLiteral("[x]")}});
        QCOMPARE(spec.Columns.size(), 2);
        QCOMPARE(spec.Columns.at(1).WidthMm, 25.4);
        const QList<RenderedPage> pages = RenderGridPrint(spec, charges.get());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("custom.pdf"));
        QVERIFY(writePdf(pages, pdf, nullptr));
        QCOMPARE(PdfText(pdf).count(QStringLiteral("[x]")), 2); // one per row, brackets as text
    }

    // A custom column whose value is one of the grid's extra sources prints that source's value
    // for each row; other custom columns keep their text.
    void extraSourcesPrintPerRow()
    {
        // Records each question put to the extras as "row source", so that the test can tell which
        // rows and which sources were asked for.
        QStringList asked;
        TGridPrintExtras extras;
        extras.Sources = [] { return QStringList{QStringLiteral("Info->buyer_name")}; };
        // The row counts from 0, so row 0 is stock 1001 and row 1 is stock 1002. The two names
        // differ so that one value repeated on both rows would be noticed.
        extras.Value = [&asked](int row, const QString &source) -> QVariant {
            asked << QStringLiteral("%1 %2").arg(row).arg(source);
            return row == 0 ? QStringLiteral("Best Autos") : QStringLiteral("Acme Salvage");
        };
        // The extras have to be attached before GridPrintSpec() runs, since that is where a custom
        // column's value is looked up among the sources.
        SetGridPrintExtras(grid.get(), extras);
        const TGridPrintSpec spec = GridPrintSpec(grid.get(), {"stock", "Buyer", "Note"},
                                                  {{QStringLiteral("Buyer"), 1, QStringLiteral("Info->buyer_name")},
                                                   {QStringLiteral("Note"), 1, QStringLiteral("Info->other")}});
        // "Info->buyer_name" is listed by Sources, so the column gets it as its Source.
        // "Info->other" looks the same but is not listed, so that column has no Source and prints
        // the text itself, once on each of the two rows.
        QCOMPARE(spec.Columns.at(1).Source, QStringLiteral("Info->buyer_name"));
        QVERIFY(spec.Columns.at(2).Source.isEmpty());
        const QList<RenderedPage> pages = RenderGridPrint(spec, charges.get());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("extra.pdf"));
        QVERIFY(writePdf(pages, pdf, nullptr));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QLatin1String("Best Autos")) && text.contains(QLatin1String("Acme Salvage")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Info->other")), 2);
        // A value may be asked for more than once while printing, so repeats are dropped. What is
        // left must be one question per row, in row order, and none about "Info->other".
        asked.removeDuplicates();
        QCOMPARE(asked, (QStringList{QStringLiteral("0 Info->buyer_name"), QStringLiteral("1 Info->buyer_name")}));
    }

    // A register's print (the checks taken to the bank): the selection mark "X" is no column of
    // the print, amount and date columns narrowed on the screen still print their titles,
    // figures and dates whole, also among more columns than the paper holds (the type gets
    // smaller), and the amounts are added up under their column.
    void registerPrintLeavesOutTheMarkAndAddsTheAmounts_data()
    {
        QTest::addColumn<int>("notes");
        QTest::newRow("a few columns") << 0;
        // With 14 notes the spec has 18 columns: the date, the number, the amount, the company and
        // the notes.
        QTest::newRow("more columns than the paper holds") << 14;
    }

    void registerPrintLeavesOutTheMarkAndAddsTheAmounts()
    {
        QFETCH(int, notes);
        ScriptedConnection bank;
        bank.columns = {{QStringLiteral("selected"), ColumnType::Integer, 0},
                        {QStringLiteral("the_date"), ColumnType::DateTime, 0},
                        {QStringLiteral("num"), ColumnType::Integer, 0},
                        {QStringLiteral("amount"), ColumnType::Decimal, 12 * 65536 + 2},
                        {QStringLiteral("company_name"), ColumnType::String, 40}};
        QStringList chosen{"selected", "the_date", "num", "amount", "company_name"};
        // Adds each note to the columns and to the chosen names together, so both lists keep the
        // same order. The rows below must add as many values in the same places.
        for (int i = 1; i <= notes; ++i) {
            bank.columns.append({QStringLiteral("note%1").arg(i), ColumnType::String, 40});
            chosen << QStringLiteral("note%1").arg(i);
        }
        // Makes the amount from text, so that 1234567.89 does not go through a floating-point
        // value first. The result is dereferenced without a check, so the text must be a valid
        // number.
        const auto amount = [](const char *text) { return QVariant::fromValue(*Decimal::fromText(QByteArrayView(text))); };
        const QDateTime day(QDate(2026, 12, 15), QTime(15, 0));
        for (const auto &[number, figure] : {std::pair{1201, "1234567.89"}, std::pair{1202, "40.01"}}) {
            QVariantList row{qint64(0), day, qint64(number), amount(figure), QStringLiteral("Bayside Auto Sales")};
            for (int i = 1; i <= notes; ++i)
                row << QStringLiteral("a note that takes room");
            bank.rows.append(row);
        }
        TAstaClientDataSet checks(nullptr, &bank);
        checks.SetSQL(QStringLiteral("select * from checks"));
        checks.SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
        TDBGrid register_;
        register_.SetDataSet(&checks);
        checks.Open();
        // Makes "selected" the mark column of the grid, with each row marked. GridPrintSpec()
        // leaves the column out because of this, so it has to be called first.
        register_.Model()->SetRowChecks(QStringLiteral("selected"), [](int) { return true; });
        // Narrowed by the user on the screen.
        register_.setColumnWidth(register_.ColumnOfField(QStringLiteral("amount")), 12);
        register_.setColumnWidth(register_.ColumnOfField(QStringLiteral("the_date")), 12);

        // The chosen names still include "selected". Leaving it out is the work of
        // GridPrintSpec(), and the comparison below expects the other names unchanged and in
        // order.
        TGridPrintSpec spec = GridPrintSpec(&register_, chosen, {});
        QStringList printed;
        for (const TGridPrintSpec::Column &column : std::as_const(spec.Columns))
            printed << column.Field;
        QCOMPARE(printed, chosen.mid(1));

        QString error;
        const QList<RenderedPage> pages = RenderGridPrint(spec, &checks, &error);
        QVERIFY2(!pages.isEmpty(), qPrintable(error));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("deposit.pdf"));
        QVERIFY2(writePdf(pages, pdf, &error), qPrintable(error));
        // With the white space reduced to single spaces, a date and time that the PDF text breaks
        // over lines is still found. The later check uses the sum of both amounts, 1,234,567.89 +
        // 40.01 = 1,234,607.90, which must not occur in the text.
        const QString text = PdfText(pdf).simplified();
        for (const char *expected : {"Amount", "12/15/2026 3:00:00 PM", "1,234,567.89", "40.01"})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(QString::fromUtf8(expected) + QStringLiteral(" missing in:\n") + text));
        // The rows as the grid shows them, nothing added under them.
        QVERIFY2(!text.contains(QLatin1String("1,234,607.90")) && !text.contains(QLatin1String("rows")), qPrintable(text));
        // The titles, dates and amounts fit their boxes (a cut one prints as "Amoun"); a
        // note may be cut.
        TextMeasure measure;
        // Cells are numbered by printed column from 0. With the mark left out, the date is column
        // 0, the number 1 and the amount 2, so these are the cells of the date and the amount. The
        // titles are picked by the prefix "Header".
        const QStringList whole{QStringLiteral("Cell0"), QStringLiteral("Cell2")};
        for (const PagePrimitive &item : pages.first().items) {
            // Gives null for an item that is not text, such a one being skipped. The text is
            // measured in the font it is printed in, so type made smaller for many columns is
            // judged by its real width; 0.01 allows for rounding.
            const auto *t = std::get_if<TextPrimitive>(&item);
            if (t && (t->object.startsWith(QLatin1String("Header")) || whole.contains(t->object)))
                QVERIFY2(measure.width(t->text, t->font) <= t->rect.width() + 0.01, qPrintable(t->object + QStringLiteral(": ") + t->text));
        }
    }

    // Printed from its preview, the grid goes out once, to the printer chosen in the print
    // dialog (the grid usage's printer is proposed).
    void printedFromThePreviewLeavesOneJob()
    {
        QTemporaryDir spool;
        // Sets up two printers in a temporary folder, where the jobs are collected later. Two are
        // needed so that the proposed printer and the chosen one can differ.
        QVERIFY(WriteFolderPrinters(spool.path(), R"({"printers": [{"name": "Office", "trays": []}, {"name": "Back Office", "trays": []}]})"));
        const QString location = QStringLiteral("tst grid print");
        Registry::deleteTree(LocationRegistryKey(location));
        // Assigns "Office" to the usage "DefaultReport" at this location. It has to be stored
        // before LoadPrinterSettings() is called, and it is what the print proposes further down.
        Registry::writeValue(LocationRegistryKey(location) + QStringLiteral("DefaultReport"), QStringLiteral("PrinterName"),
                             QStringLiteral("Office"));
        auto routing = std::make_unique<PrinterRouting>(std::make_unique<FolderPrinterBackend>(spool.path()));
        // The function stands in for the database: a query on app_printers gets the one usage row,
        // and other queries get no rows.
        routing->LoadPrinterSettings(
            [](const QString &sql) {
                CatalogRows rows;
                if (sql.contains(QStringLiteral("app_printers")))
                    rows.append({{QStringLiteral("PRINTERUSAGE"), QStringLiteral("DefaultReport")},
                                 {QStringLiteral("REQUIRED"), 1},
                                 {QStringLiteral("TRAYSELECT"), 0}});
                return rows;
            },
            4, QStringLiteral("pool1"), location);
        // Replaces the printer setup by a function that does nothing, so no setup window can hold
        // up the test.
        routing->ShowSetup = [](const QString &) {};
        // Hands the routing over for the whole program; the local pointer is empty from here on.
        SetPrinterRouting(std::move(routing));

        ModalWatcher watcher;
        // Filled in two places, by the print choice dialog and by ChoosePrint. The single "Office"
        // expected at the end therefore means that a printer was asked for once, whichever of the
        // two did it.
        QStringList proposed;
        int previews = 0;
        // Answers the dialogs in whatever order PrintGrid() opens them, told apart by their type.
        // One of an unknown type is rejected, so the test does not hang on it.
        watcher.onDialog = [&](QWidget *dialog) {
            if (auto *chooser = qobject_cast<TfrmCheckList *>(dialog)) {
                check(chooser->lstFields, {"name", "amount"});
                chooser->btnOk->click();
            } else if (auto *choice = qobject_cast<TfrmPrintChoice *>(dialog)) {
                proposed << choice->cmbPrinter->currentText();
                choice->cmbPrinter->setCurrentIndex(choice->cmbPrinter->findText(QStringLiteral("Back Office")));
                choice->accept();
            } else if (auto *preview = qobject_cast<TfrmFRPreview *>(dialog)) {
                // The user prints once, choosing another printer than the one proposed, and
                // closes the preview.
                if (previews++ == 0) {
                    // Answers the question for a printer in place of a dialog. The job arrives
                    // with the proposed printer in it, is changed to the other one, and true lets
                    // the printing go on.
                    preview->ChoosePrint = [&proposed](PrintJob &job) {
                        proposed << job.printer;
                        job.printer = QStringLiteral("Back Office");
                        return true;
                    };
                    QVERIFY(preview->PrintPages());
                }
                preview->reject();
            } else {
                qobject_cast<QDialog *>(dialog)->reject();
            }
        };
        QVERIFY(PrintGrid(nullptr, grid.get(), Report, QString(), QStringLiteral("jsmith")));
        // Takes the routing back out before the test ends, because it points to the spool folder,
        // which is deleted with the local variable.
        SetPrinterRouting(nullptr);
        Registry::deleteTree(LocationRegistryKey(location));

        QVERIFY(previews > 0);
        QCOMPARE(proposed, QStringList{QStringLiteral("Office")});
        const QList<FolderJob> jobs = TakeFolderJobs(spool.path());
        // The preview was printed and then closed. One job shows that closing it did not send the
        // pages a second time, and its printer shows that the choice won over the proposal.
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().printer, QStringLiteral("Back Office"));
        QVERIFY2(jobs.first().text.contains(QStringLiteral("O'Brien Tow")), qPrintable(jobs.first().text));
        QVERIFY(watcher.texts.isEmpty());
    }

    // The chooser of a grid print lists the grid's columns by their field names; a double click
    // disables an entry (its check mark stays as it is) and enables it again.
    void chooserListsFieldNamesAndDoubleClickDisables()
    {
        // The label differs from the field name, so finding "stock" in the list, and not "Stock
        // #", shows that the names are used.
        charges->FieldByName(QStringLiteral("stock"))->DisplayLabel = QStringLiteral("Stock #");
        ModalWatcher watcher;
        QStringList shown;
        QList<bool> enabled;
        QList<Qt::CheckState> checks;
        watcher.onDialog = [&](QWidget *dialog) {
            if (auto *chooser = qobject_cast<TfrmCheckList *>(dialog)) {
                QListWidget *list = chooser->lstFields;
                for (int i = 0; i < list->count(); ++i)
                    shown << list->item(i)->text();
                QListWidgetItem *name = list->item(1);
                const QPoint at = list->visualItemRect(name).center();
                // A double click as the window system sends it: a click, then the second press.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                enabled << TfrmCheckList::IsItemEnabled(name);
                // A click on the check box of a disabled entry changes nothing.
                const QRect box = list->visualItemRect(name);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(box.left() + box.height() / 2, box.center().y()));
                checks << name->checkState();
                // The second double click enables the entry again. The state was noted after each
                // of the two, hence false and then true.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                enabled << TfrmCheckList::IsItemEnabled(name);
                SaveWindowShot(*chooser, "field-chooser");
            }
            qobject_cast<QDialog *>(dialog)->reject();
        };
        QVERIFY(!PrintGrid(nullptr, grid.get(), Report, QString(), QStringLiteral("jsmith")));
        QCOMPARE(shown, QStringList({"stock", "name", "amount", "yard"}));
        QCOMPARE(enabled, (QList<bool>{false, true}));
        QCOMPARE(checks, QList<Qt::CheckState>{Qt::Unchecked});
    }

    // Rejecting the chooser must make PrintGrid() return false, which is how a caller learns that
    // nothing was printed.
    void cancelledChooserPrintsNothing()
    {
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); };
        QVERIFY(!PrintGrid(nullptr, grid.get(), Report, QString(), QStringLiteral("jsmith")));
    }
};

} // namespace tst_gridprint

// Supplies main() with the application object that widgets need. The include after it is required
// because a class with Q_OBJECT is declared in this source file, so its generated code has to be
// compiled here.
QTEST_MAIN(tst_gridprint::TestGridPrint)
#include "tst_gridprint.moc"
