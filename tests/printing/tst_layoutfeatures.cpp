// The layout features, each as a small layout file rendered over rows in memory, written as PDF
// and read back: texts in order, page count, positions where they matter, decoded barcodes.
// Links the report engine alone: it builds and runs without windows or a client connection.
#include "pdftext.h"
#include "testwaits.h"
#include "printing/engine/layoutformat.h"
#include "printing/engine/pageoutput.h"
#include "printing/engine/renderer.h"
#include "printing/engine/rowsource.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_report_layoutfeatures {

namespace {

// A text that must be on a page of the rendered report, at a place (mm, top left of its box;
// a negative coordinate is not checked).
struct Where
{
    // Matched against the complete text of a text primitive, not a part of it: "Car 5" would not
    // find a memo that printed "Car 5 FORD".
    QString text;
    // Counts from 1, as [PAGE] does in a report; features() subtracts 1 before it indexes the
    // rendered pages.
    int page = 1;
    // Measured from the edge of the paper, so it takes in the 10 mm margin and the 0.5 mm the
    // renderer keeps free beside the text: a memo at x 70 is expected at 10 + 70 + 0.5 = 80.5.
    double x = -1;
    // Also measured from the paper's edge, but without padding: a memo at y 100 in a band that
    // starts at the top margin is expected at 110.
    double y = -1;
};
using WhereList = QList<Where>;

// Runs pdftotext with "-" as its output file, which sends the text to standard output. A tool that
// does not start or finish in time gives a null string, so the page count in features() fails
// first, with 0 form feeds.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(kHangMs))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Sorted because the order in which codes are found on a page is no part of the test. The expected
// lists in features_data() must therefore be in sorted order too.
QStringList decodeBarcodes(const QString &pdf, const QString &folder)
{
    QStringList decoded = PdfBarcodes(pdf, folder, 300);
    decoded.sort();
    return decoded;
}

// Gives the first primitive whose text equals the wanted one, or null when the page has none. The
// pointer leads into page.items, so it is good only as long as that page lives and is not changed.
const TextPrimitive *findText(const RenderedPage &page, const QString &text)
{
    for (const PagePrimitive &item : page.items) {
        const auto *t = std::get_if<TextPrimitive>(&item);
        if (t && t->text == text)
            return t;
    }
    return nullptr;
}

// Counts the images that were really placed on the pages. A picture object whose file is refused
// or not found adds nothing, which is how the picture test tells the two cases apart.
int imageCount(const QList<RenderedPage> &pages)
{
    int count = 0;
    for (const RenderedPage &page : pages) {
        for (const PagePrimitive &item : page.items)
            count += std::holds_alternative<ImagePrimitive>(item) ? 1 : 0;
    }
    return count;
}

// A layout on Letter paper with 10 mm margins around the given bands and variables.
QByteArray layoutJson(const QByteArray &bands, const QByteArray &variables = "[]")
{
    // The parts are pasted in as they come: bands is a list of band objects joined by commas
    // without the outer brackets, whereas variables must bring its own brackets.
    return "{\"format\": \"zelto-layout\", \"version\": 1, \"title\": \"Features\",\n"
           "\"page\": {\"size\": \"Letter\", \"margins\": {\"left\": 10, \"top\": 10, \"right\": 10, \"bottom\": 10}},\n"
           "\"variables\": " + variables + ",\n\"bands\": [" + bands + "]}";
}

// Builds one memo object as JSON. The text is not escaped, so it must already be valid inside a
// JSON string: a line break is passed as a backslash and an n. Further keys go into extra, which
// has to begin with a comma because it follows the text value directly.
QByteArray memo(const char *name, const char *text, double x = 0, double y = 0, double width = 60, double height = 5,
                const QByteArray &extra = {})
{
    // The text is filled in by the last arg() call, so a percent sign followed by a digit in it
    // cannot be taken for a placeholder. The numbers are written with a decimal point whatever the
    // locale, as JSON requires.
    return QStringLiteral("{\"kind\": \"memo\", \"name\": \"%1\", \"x\": %2, \"y\": %3, \"width\": %4, \"height\": %5, "
                          "\"text\": \"%6\"")
               .arg(QLatin1String(name))
               .arg(x)
               .arg(y)
               .arg(width)
               .arg(height)
               .arg(QLatin1String(text))
               .toUtf8()
        + extra + "}";
}

// Works like memo(): extra starts with a comma, and objects holds finished objects joined by
// commas. An empty objects argument still gives a valid, empty list.
QByteArray band(const char *type, const char *name, double height, const QByteArray &objects, const QByteArray &extra = {})
{
    return QStringLiteral("{\"type\": \"%1\", \"name\": \"%2\", \"height\": %3")
               .arg(QLatin1String(type), QLatin1String(name))
               .arg(height)
               .toUtf8()
        + extra + ", \"objects\": [" + objects + "]}";
}

// Numbers are padded to three digits, so lines have the same length and, up to 999, none is the
// beginning of another: "line018" cannot be found inside "line180". The last line has no line
// break after it, so splitting and joining the note gives the same text again.
QString longNote(int lines)
{
    QStringList words;
    for (int i = 1; i <= lines; ++i)
        words << QStringLiteral("line%1").arg(i, 3, 10, QLatin1Char('0'));
    return words.join(u'\n');
}

} // namespace

} // namespace tst_report_layoutfeatures

// The macro specialises a Qt template and has to stand in the global namespace, which is why the
// test's namespace is closed before it and opened again after it. With Where known to the
// meta-type system, a WhereList can be a column of test data.
Q_DECLARE_METATYPE(tst_report_layoutfeatures::Where)

namespace tst_report_layoutfeatures {

// Most cases are rows of features_data(), which share one set of rows in memory and one chain of
// checks in features(). A new layout feature usually needs just another row; a case that must look
// at primitives one by one gets its own method.
class TestLayoutFeatures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the other tests. QSKIP here skips the whole class, including the test that reads
    // no PDF, so a machine without the tools reports a skip and not a failure.
    void initTestCase()
    {
        for (const char *tool : {"pdftotext", "pdftoppm", "zbarimg"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("poppler-utils and zbar-tools are needed to read the PDFs back");
        }
        QVERIFY(m_dir.isValid());
        // A photo inside the picture folder and one beside it that data must not reach.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("photos"))));
        // The same image is saved under both names, so a picture taken from the wrong place would
        // load without trouble and raise the image count. A missing file there would make the test
        // pass for the wrong reason.
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::darkRed);
        QVERIFY(photo.save(m_dir.filePath(QStringLiteral("photos/car1.png"))));
        QVERIFY(photo.save(m_dir.filePath(QStringLiteral("secret.png"))));
    }

    // The values of a row are streamed in the order of the columns and must have exactly the
    // column's type; Qt Test stops on a mismatch. That is why empty lists are written out as
    // QStringList{} or WhereList{}.
    void features_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("inOrder");   // texts of the PDF, in this order
        QTest::addColumn<QStringList>("absent");    // texts that must not print
        QTest::addColumn<WhereList>("where");       // places on the rendered pages
        QTest::addColumn<int>("images");
        QTest::addColumn<QStringList>("barcodes");  // decoded from the PDF, sorted

        // Shared by several cases below. With the rows of features() it prints "Car 1 FORD" to
        // "Car 5 FORD", each 6 mm high.
        const QByteArray row = band("masterData", "Cars", 6, memo("Car", "Car [Master.ID] [Master.MAKE]"),
                                    ", \"dataset\": \"Master\"");
        // The sum runs over the five rows of Master: 1000 + 1500 + 1000 + 2000 + 2000 = 7500,
        // printed with two decimals by the mask.
        const QByteArray total = band("summary", "Total", 6, memo("Sum", "Total [SUM(Master.AMOUNT)|0.00]"));

        // A variable's value is itself an expression, so the text 1 needs its own single quotes
        // inside the JSON string. The condition is false for each row and no car prints, yet the
        // rows must still be read for the summary to reach 7500.00.
        QTest::newRow("band hidden by a variable, sums still counted")
            << layoutJson(band("masterData", "Cars", 6, memo("Car", "Car [Master.ID] [Master.MAKE]"),
                               ", \"dataset\": \"Master\", \"visibleIf\": \"TOTALS_ONLY <> '1'\"")
                              + "," + total,
                          "[{\"name\": \"TOTALS_ONLY\", \"value\": \"'1'\"}]")
            << 1 << QStringList{QStringLiteral("Total 7500.00")} << QStringList{QStringLiteral("Car 1")} << WhereList{} << 0
            << QStringList{};
        // The same layout with the other value. Together the two rows show that the variable
        // decides, and that the total does not depend on it.
        QTest::newRow("band shown when the condition holds")
            << layoutJson(band("masterData", "Cars", 6, memo("Car", "Car [Master.ID] [Master.MAKE]"),
                               ", \"dataset\": \"Master\", \"visibleIf\": \"TOTALS_ONLY <> '1'\"")
                              + "," + total,
                          "[{\"name\": \"TOTALS_ONLY\", \"value\": \"'0'\"}]")
            << 1 << QStringList{QStringLiteral("Car 1 FORD"), QStringLiteral("Car 5 FORD"), QStringLiteral("Total 7500.00")}
            << QStringList{} << WhereList{} << 0 << QStringList{};
        // The condition is worked out anew for each row and hides one memo, not the band. The
        // comparison is strict: 2000.00 for cars 4 and 5 is above 1500, while car 1 and car 3 with
        // 1000.00 print no "expensive".
        QTest::newRow("object hidden by a field")
            << layoutJson(band("masterData", "Cars", 6,
                               memo("Car", "Car [Master.ID]") + ","
                                   + memo("Dear", "expensive [Master.ID]", 70, 0, 60, 5,
                                          ", \"visibleIf\": \"Master.AMOUNT > 1500\""),
                               ", \"dataset\": \"Master\""))
            << 1 << QStringList{QStringLiteral("expensive 4"), QStringLiteral("expensive 5")}
            << QStringList{QStringLiteral("expensive 1"), QStringLiteral("expensive 3")} << WhereList{} << 0 << QStringList{};

        // A 5 mm memo that needs three lines grows and pushes the memo under it down; the one
        // beside it stays.
        QTest::newRow("stretching memo pushes what follows")
            << layoutJson(band("reportTitle", "Title", 12,
                               memo("Note", "alpha\\nbeta\\ngamma", 0, 0, 60, 5, ", \"stretch\": true") + ","
                                   + memo("Under", "under the note", 0, 6, 60, 5) + ","
                                   + memo("Beside", "beside the note", 70, 0, 60, 5))
                          + "," + band("summary", "End", 5, memo("EndText", "the end")))
            << 1 << QStringList{QStringLiteral("alpha"), QStringLiteral("gamma"), QStringLiteral("under the note")}
            << QStringList{}
            << WhereList{{QStringLiteral("beside the note"), 1, 80.5, 10}, {QStringLiteral("the end"), 1, -1, -1}} << 0
            << QStringList{};
        // A raw line break is not allowed inside a JSON string, so those of the note become a
        // backslash and an n. The temporary byte array behind constData() lives until the end of
        // the full statement, long enough for memo() to copy it. The header must be repeated at
        // the top margin of the third page, and [PAGES] must already know the total on the first.
        QTest::newRow("stretching memo breaks across pages")
            << layoutJson(band("pageHeader", "Head", 10, memo("HeadText", "Page [PAGE] of [PAGES]")) + ","
                          + band("reportTitle", "Title", 5,
                                 memo("Note", longNote(180).replace(u'\n', QStringLiteral("\\n")).toUtf8().constData(), 0,
                                      0, 60, 5, ", \"stretch\": true")))
            << 3
            << QStringList{QStringLiteral("Page 1 of 3"), QStringLiteral("line001"), QStringLiteral("Page 2 of 3"),
                           QStringLiteral("line180")}
            << QStringList{} << WhereList{{QStringLiteral("Page 3 of 3"), 3, -1, 10}} << 0 << QStringList{};

        // "data" names the band that a header or footer belongs to, not its data set. [COUNT]
        // without an argument counts the rows of that band, 5 here, and COUNT(Master2) those of
        // the named set. Everything fits one page: 34 bands of 6 mm take 204 of the 259.4 mm
        // between the margins.
        QTest::newRow("two master bands, each with header and footer")
            << layoutJson(band("dataHeader", "CarsHead", 6, memo("CH", "Vehicles"), ", \"data\": \"Cars\"") + "," + row + ","
                          + band("dataFooter", "CarsFoot", 6, memo("CF", "[COUNT] vehicles, [SUM(Master.AMOUNT)|0.00]"),
                                 ", \"data\": \"Cars\"")
                          + "," + band("dataHeader", "BuyersHead", 6, memo("BH", "Buyers"), ", \"data\": \"Buyers\"") + ","
                          + band("masterData", "Buyers", 6, memo("Buyer", "Buyer [Master2.NAME]"), ", \"dataset\": \"Master2\"")
                          + ","
                          + band("dataFooter", "BuyersFoot", 6, memo("BF", "[COUNT(Master2)] buyers"), ", \"data\": \"Buyers\""))
            << 1
            << QStringList{QStringLiteral("Vehicles"), QStringLiteral("Car 1 FORD"), QStringLiteral("Car 5 FORD"),
                           QStringLiteral("5 vehicles, 7500.00"), QStringLiteral("Buyers"), QStringLiteral("Buyer Name 1"),
                           QStringLiteral("Buyer Name 25"), QStringLiteral("25 buyers")}
            << QStringList{} << WhereList{} << 0 << QStringList{};
        // Charges are matched by CAR_ID against the master row's ID. The rows for car 1 are not
        // next to each other in Master1, so the match must look through the whole set: 100 + 20 =
        // 120. The footer's sum starts again for car 3 with 60. Car 2 has no charges and must not
        // print even the header.
        QTest::newRow("sub-report per master row with its own header and footer")
            << layoutJson(row + ","
                          + band("dataHeader", "ChargesHead", 5, memo("ChH", "charges of [Master.ID]"),
                                 ", \"data\": \"Charges\"")
                          + ","
                          + band("detailData", "Charges", 5, memo("Charge", "[Master1.NAME] [Master1.AMOUNT|0.00]", 10),
                                 ", \"dataset\": \"Master1\", \"masterField\": \"ID\", \"detailField\": \"CAR_ID\"")
                          + ","
                          + band("dataFooter", "ChargesFoot", 5, memo("ChF", "charges total [SUM(Master1.AMOUNT)|0.00]"),
                                 ", \"data\": \"Charges\""))
            << 1
            << QStringList{QStringLiteral("Car 1 FORD"), QStringLiteral("charges of 1"), QStringLiteral("tow 100.00"),
                           QStringLiteral("storage 20.00"), QStringLiteral("charges total 120.00"), QStringLiteral("Car 2"),
                           QStringLiteral("Car 3"), QStringLiteral("charges of 3"), QStringLiteral("tow 60.00"),
                           QStringLiteral("charges total 60.00"), QStringLiteral("Car 4")}
            << QStringList{QStringLiteral("charges of 2")} << WhereList{} << 0 << QStringList{};

        // Address labels: 25 buyers on 2 x 10 labels take two pages, on 3 x 10 one page.
        const QByteArray label = memo("Label", "[Master2.NAME]", 2, 2, 60, 5);
        // Without "columnWidth" the columns share the printable width: (195.9 - 5) / 2 = 95.45 mm,
        // so the second starts 95.45 + 5 = 100.45 mm after the first. Labels run across before
        // they run down, and 259.4 / 25.4 leaves room for 10 rows, so label 21 opens page 2.
        QTest::newRow("two-column labels")
            << layoutJson(band("masterData", "Labels", 25.4, label,
                               ", \"dataset\": \"Master2\", \"columns\": 2, \"columnGap\": 5"))
            << 2 << QStringList{QStringLiteral("Name 1"), QStringLiteral("Name 2"), QStringLiteral("Name 25")} << QStringList{}
            << WhereList{{QStringLiteral("Name 1"), 1, 12.5, 12},
                         {QStringLiteral("Name 2"), 1, 12.5 + 100.45, 12},
                         {QStringLiteral("Name 3"), 1, 12.5, 12 + 25.4},
                         {QStringLiteral("Name 21"), 2, 12.5, 12}}
            << 0 << QStringList{};
        // Here the width is given, so a column starts every 63.5 + 3 = 66.5 mm. Label 3 stands two
        // steps to the right and label 4 begins the second row, 25.4 mm lower.
        QTest::newRow("three-column labels")
            << layoutJson(band("masterData", "Labels", 25.4, label,
                               ", \"dataset\": \"Master2\", \"columns\": 3, \"columnWidth\": 63.5, \"columnGap\": 3"))
            << 1 << QStringList{QStringLiteral("Name 1"), QStringLiteral("Name 25")} << QStringList{}
            << WhereList{{QStringLiteral("Name 3"), 1, 12.5 + 2 * 66.5, 12}, {QStringLiteral("Name 4"), 1, 12.5, 12 + 25.4}}
            << 0 << QStringList{};

        // Five rows give five pages, not six: the break after the last row must not leave an empty
        // page at the end.
        QTest::newRow("page break after each row")
            << layoutJson(band("masterData", "Cars", 6, memo("Car", "Car [Master.ID] [Master.MAKE]"),
                               ", \"dataset\": \"Master\", \"pageBreakAfter\": true"))
            << 5 << QStringList{QStringLiteral("Car 1"), QStringLiteral("Car 5")} << QStringList{}
            << WhereList{{QStringLiteral("Car 5 FORD"), 5, -1, 10}} << 0 << QStringList{};
        // A group ends whenever the value changes from one row to the next, and equal values
        // further down are not gathered. FORD, HONDA and FORD again make three groups, each on a
        // new page after the title's page, four in all.
        QTest::newRow("new page per group")
            << layoutJson(band("reportTitle", "Title", 6, memo("T", "Makes")) + ","
                          + band("groupHeader", "MakeHead", 6, memo("MH", "== [Master.MAKE] =="),
                                 ", \"expression\": \"Master.MAKE\", \"pageBreakBefore\": true")
                          + "," + row)
            << 4 << QStringList{QStringLiteral("Makes"), QStringLiteral("== FORD =="), QStringLiteral("== HONDA =="),
                                QStringLiteral("== FORD ==")}
            << QStringList{} << WhereList{{QStringLiteral("== HONDA =="), 3, -1, 10}} << 0 << QStringList{};
        // The memo lies at y 100 although the band is only 50 mm high, and it prints at 110 all
        // the same. The background takes no room from the other bands: car 5 still starts at the
        // top margin. In the extracted text it follows the car because it stands lower on the
        // page.
        QTest::newRow("background on every page")
            << layoutJson(band("background", "Back", 50, memo("Draft", "DRAFT COPY", 60, 100, 60, 10)) + ","
                          + band("masterData", "Cars", 6, memo("Car", "Car [Master.ID]"),
                                 ", \"dataset\": \"Master\", \"pageBreakAfter\": true"))
            << 5 << QStringList{QStringLiteral("Car 1"), QStringLiteral("DRAFT COPY"), QStringLiteral("Car 2"),
                                QStringLiteral("DRAFT COPY"), QStringLiteral("Car 5"), QStringLiteral("DRAFT COPY")}
            << QStringList{} << WhereList{{QStringLiteral("DRAFT COPY"), 5, 70.5, 110}, {QStringLiteral("Car 5"), 5, -1, 10}}
            << 0 << QStringList{};
        // Only car 1's photo name stays inside the picture folder; "../secret.png" and an
        // absolute name from data print nothing.
        QTest::newRow("pictures named by data stay in the picture folder")
            << layoutJson(band("masterData", "Cars", 12,
                               "{\"kind\": \"picture\", \"name\": \"Photo\", \"x\": 0, \"y\": 0, \"width\": 15, \"height\": 10, "
                               "\"file\": \"[Master.PHOTO]\"}",
                               ", \"dataset\": \"Master\""))
            << 1 << QStringList{} << QStringList{} << WhereList{} << 1 << QStringList{};
        // The mask fills the ID up to eight digits behind the fixed "40", so ID 1 becomes
        // 4000000001. The value is looked for twice: as readable text in the PDF and as the
        // content of the decoded bars.
        QTest::newRow("barcodes decode")
            << layoutJson(band("masterData", "Cars", 20,
                               "{\"kind\": \"barcode\", \"name\": \"Code\", \"x\": 0, \"y\": 0, \"width\": 80, \"height\": 15, "
                               "\"value\": \"40[Master.ID|00000000]\", \"symbology\": \"code128\", \"moduleWidth\": 0.4}",
                               ", \"dataset\": \"Master\""))
            << 1 << QStringList{QStringLiteral("4000000001")} << QStringList{} << WhereList{} << 0
            << QStringList{QStringLiteral("4000000001"), QStringLiteral("4000000002"), QStringLiteral("4000000003"),
                           QStringLiteral("4000000004"), QStringLiteral("4000000005")};
    }

    // Takes one layout through the whole chain: read, write and read again, render, check the
    // primitives, write the PDF and check its text. Places are checked before the PDF exists, so a
    // failure there points at the renderer and not at the PDF output.
    void features()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, pages);
        QFETCH(QStringList, inOrder);
        QFETCH(QStringList, absent);
        QFETCH(WhereList, where);
        QFETCH(int, images);
        QFETCH(QStringList, barcodes);

        LayoutReader reader;
        const std::optional<Layout> layout = reader.readData(json);
        QVERIFY2(layout, qPrintable(reader.errorString()));
        // What the reader takes the writer gives back unchanged.
        LayoutWriter writer;
        // The reader is used a second time, on the writer's output. Each row of features_data()
        // thereby also tests that the writer keeps the keys the row uses, such as "columns" or
        // "pageBreakAfter".
        const std::optional<Layout> again = reader.readData(writer.toJson(*layout));
        QVERIFY2(again, qPrintable(reader.errorString()));
        QVERIFY(*again == *layout);

        ReportRenderer renderer(*layout);
        // The columns have lower-case names while the layouts write Master.ID or Master.AMOUNT, so
        // the rows are found only if names are matched without regard to case. The photo column
        // holds a good name, a path upwards, an absolute path, an empty text and a file that does
        // not exist.
        renderer.setDataSet(QStringLiteral("Master"),
                            std::make_shared<TableRowSource>(
                                QStringList{QStringLiteral("id"), QStringLiteral("make"), QStringLiteral("amount"),
                                            QStringLiteral("photo")},
                                QList<QVariantList>{{1, QStringLiteral("FORD"), 1000.0, QStringLiteral("car1.png")},
                                                    {2, QStringLiteral("FORD"), 1500.0, QStringLiteral("../secret.png")},
                                                    {3, QStringLiteral("HONDA"), 1000.0, m_dir.filePath(QStringLiteral("secret.png"))},
                                                    {4, QStringLiteral("HONDA"), 2000.0, QString()},
                                                    {5, QStringLiteral("FORD"), 2000.0, QStringLiteral("nothere.png")}}));
        // A row of car 3 stands between the two of car 1, so the detail band cannot rely on rows
        // sorted by car.
        renderer.setDataSet(QStringLiteral("Master1"),
                            std::make_shared<TableRowSource>(
                                QStringList{QStringLiteral("car_id"), QStringLiteral("name"), QStringLiteral("amount")},
                                QList<QVariantList>{{1, QStringLiteral("tow"), 100.0},
                                                    {3, QStringLiteral("tow"), 60.0},
                                                    {1, QStringLiteral("storage"), 20.0}}));
        QList<QVariantList> buyers;
        // 25 is chosen against the label counts: more than the 20 of two columns, fewer than the
        // 30 of three.
        for (int i = 1; i <= 25; ++i)
            buyers << QVariantList{QStringLiteral("Name %1").arg(i)};
        renderer.setDataSet(QStringLiteral("Master2"), std::make_shared<TableRowSource>(QStringList{QStringLiteral("name")}, buyers));
        renderer.setPictureFolder(m_dir.filePath(QStringLiteral("photos")));
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QCOMPARE(renderer.pages().size(), pages);
        QCOMPARE(imageCount(renderer.pages()), images);
        for (const Where &w : std::as_const(where)) {
            // Must come before the lookup, because at() with an index past the end aborts the
            // program instead of failing this row.
            QVERIFY2(w.page <= renderer.pages().size(), qPrintable(w.text));
            const TextPrimitive *t = findText(renderer.pages().at(w.page - 1), w.text);
            QVERIFY2(t, qPrintable(QStringLiteral("\"%1\" is not on page %2: %3")
                                       .arg(w.text)
                                       .arg(w.page)
                                       .arg(renderer.pages().at(w.page - 1).texts().join(u'|'))));
            // The tolerance of 0.05 mm takes up rounding in computed places such as 12.5 + 100.45.
            // It is far smaller than the 0.5 mm text padding, so a lost padding still fails.
            if (w.x >= 0)
                QVERIFY2(qAbs(t->rect.left() - w.x) < 0.05, qPrintable(QStringLiteral("%1: x %2").arg(w.text).arg(t->rect.left())));
            if (w.y >= 0)
                QVERIFY2(qAbs(t->rect.top() - w.y) < 0.05, qPrintable(QStringLiteral("%1: y %2").arg(w.text).arg(t->rect.top())));
        }

        // Each row writes to the same name, so after a run the folder holds the PDF of the last
        // row that got this far.
        const QString pdf = m_dir.filePath(QStringLiteral("features.pdf"));
        QString error;
        QVERIFY2(writePdf(renderer.pages(), pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf);
        // pdftotext ends each page with a form feed, so their number is the page count of the
        // file, independent of what the renderer said.
        QCOMPARE(text.count(u'\f'), pages);
        // The search goes on behind the last match, so a text listed twice must be there twice:
        // "== FORD ==" has to come once before and once after "== HONDA ==".
        qsizetype at = 0;
        for (const QString &expected : std::as_const(inOrder)) {
            const qsizetype found = text.indexOf(expected, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("\"%1\" not found in order in:\n%2").arg(expected, text)));
            at = found + expected.size();
        }
        for (const QString &unwanted : std::as_const(absent))
            QVERIFY2(!text.contains(unwanted), qPrintable(QStringLiteral("\"%1\" printed:\n%2").arg(unwanted, text)));
        // An empty list means that the codes are not looked at; it does not assert that the report
        // has none.
        if (!barcodes.isEmpty())
            QCOMPARE(decodeBarcodes(pdf, m_dir.path()), barcodes);
    }

    // A stretching memo never cuts a line in two: every line of a long note prints exactly
    // once, in order, over the pages.
    void stretchingMemoKeepsEveryLine()
    {
        // Built in memory without the reader, on the default page, so only the renderer is under
        // test here.
        Layout layout;
        Band title;
        title.type = Band::Type::ReportTitle;
        title.name = QStringLiteral("Title");
        title.height = 5;
        ReportObject note;
        note.name = QStringLiteral("Note");
        note.width = 80;
        note.height = 5;
        // Lets the memo grow past its 5 mm; the band has the same height and must grow along with
        // it over several pages.
        note.stretch = true;
        note.text = longNote(300);
        title.objects << note;
        layout.bands << title;
        ReportRenderer renderer(layout);
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QVERIFY(renderer.pages().size() >= 3);
        QStringList printed;
        for (const RenderedPage &page : renderer.pages()) {
            // One primitive can carry several lines of the note, so each text is split before it
            // is added to the list.
            for (const QString &chunk : page.texts()) {
                printed << chunk.split(u'\n');
            }
            for (const PagePrimitive &item : page.items) {
                const auto *t = std::get_if<TextPrimitive>(&item);
                // The part of the note on each page must end above the bottom margin; 0.01 mm is
                // left for rounding. Without this check a note that ran off the paper could still
                // pass the comparison of lines.
                QVERIFY(t->rect.bottom() <= page.size.height() - layout.page.marginBottom + 0.01);
            }
        }
        // One comparison catches a lost line, a doubled one, a wrong order and a line cut in two
        // at a page break.
        QCOMPARE(printed.join(u'\n'), longNote(300));
    }

private:
    // Shared by all tests of the class and removed together with its files when the test object is
    // destroyed. It holds the pictures, the PDF and whatever the barcode decoding puts there.
    QTemporaryDir m_dir;
};

} // namespace tst_report_layoutfeatures

// Laying out text needs fonts, and Qt's font classes need a GUI application object, which
// QTEST_MAIN creates.
QTEST_MAIN(tst_report_layoutfeatures::TestLayoutFeatures)
#include "tst_layoutfeatures.moc"
