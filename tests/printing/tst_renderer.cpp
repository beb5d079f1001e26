// The renderer: page breaks, page headers and footers, groups with running sums, detail rows,
// faults that name their object, and a whole layout written as PDF and read back as text.
#include "common/decimal.h"
#include "printing/engine/layoutformat.h"
#include "testwaits.h"
#include "printing/engine/pageoutput.h"
#include "printing/engine/renderer.h"
#include "reportdata.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_report_renderer {

namespace {

// Builds a text object in millimetres; text inside square brackets is evaluated by the renderer.
// The defaults, a 100 by 5 box at x 0, suit tests that look only at the text. A second memo in the
// same band is given x 100 so that it starts where a default one ends. The vertical position stays
// at the struct's own default.
ReportObject memo(const QString &name, const QString &text, double x = 0, double width = 100, double height = 5)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Memo;
    o.name = name;
    o.text = text;
    o.x = x;
    o.width = width;
    o.height = height;
    return o;
}

// Fills in what the bands here have in common. Fields that tie bands together (expression and
// group for groups, masterField and detailField for details) are left to the test, which sets them
// on the returned value before adding it to a layout. An empty dataset means the band is not
// driven by rows.
Band band(Band::Type type, const QString &name, double height, const QList<ReportObject> &objects, const QString &dataset = {})
{
    Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.dataset = dataset;
    b.objects = objects;
    return b;
}

// Letter paper, 10 mm margins, a 20 mm page header and a 10 mm page footer: 219.4 mm of body.
Layout listLayout(const QList<Band> &body)
{
    // With this frame the body runs from 30 mm (10 margin + 20 header) to 259.4 mm (279.4 - 10
    // margin - 10 footer). Several tests count rows against these two edges, so changing a height
    // here changes their expected page breaks.
    Layout layout;
    layout.page.size = PageSetup::Size::Letter;
    layout.bands << band(Band::Type::PageHeader, QStringLiteral("PageHeader1"), 20,
                         {memo(QStringLiteral("Head"), QStringLiteral("Vehicle list"))});
    layout.bands << body;
    // The footer has to stay the last band: pageFootersSumTheirPage adds its memo through
    // bands.last().
    layout.bands << band(Band::Type::PageFooter, QStringLiteral("PageFooter1"), 10,
                         {memo(QStringLiteral("PageNumber"), QStringLiteral("Page [PAGE] of [PAGES]"))});
    return layout;
}

// Cells in a row follow this column order. The names are lower case while the layouts write
// Master.ID and Master.AMOUNT, so the tests also depend on field lookup ignoring case.
const QList<ColumnDesc> kCarColumns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                                       {QStringLiteral("make"), ColumnType::String, 20},
                                       {QStringLiteral("amount"), ColumnType::Float, 0}};

// Ids run from 1 to count and the amount equals the id, so the sum over a run of rows can be
// worked out by hand: ids 1 to 22 give 22 * 23 / 2 = 253. The make is the same throughout, so a
// test that wants groups overwrites cell 1.
QList<QVariantList> numberedRows(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantList{qint64(i), QStringLiteral("FORD"), double(i)};
    return rows;
}

// Picks the texts one layout object produced on a page, in the order they were placed. The
// pointers point into page.items, so the page must outlive the list; use allTexts when the page is
// a temporary.
QList<const TextPrimitive *> textsOf(const RenderedPage &page, const QString &object)
{
    QList<const TextPrimitive *> list;
    for (const PagePrimitive &item : page.items) {
        const auto *t = std::get_if<TextPrimitive>(&item);
        if (t && t->object == object)
            list << t;
    }
    return list;
}

// Copies the strings out, page by page, so the result stays valid after a temporary page list such
// as {pages().first()} is gone. An object that printed nothing gives an empty list.
QStringList allTexts(const QList<RenderedPage> &pages, const QString &object)
{
    QStringList list;
    for (const RenderedPage &page : pages) {
        for (const TextPrimitive *t : textsOf(page, object))
            list << t->text;
    }
    return list;
}

} // namespace

// Qt Test runs the private slots as test functions; a slot ending in _data supplies the table for
// the slot of the same name and is not run as a test itself. QVERIFY and QCOMPARE return from the
// slot when they fail, so a pointer or optional checked by one can be dereferenced on the lines
// after it.
class TestRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void masterRowsBreakOntoPages()
    {
        MemoryDataSet cars(kCarColumns, numberedRows(200));
        ReportRenderer renderer(listLayout({band(Band::Type::MasterData, QStringLiteral("MasterData1"), 10,
                                                 {memo(QStringLiteral("Row"), QStringLiteral("Row [Master.ID]"))},
                                                 QStringLiteral("Master"))}));
        renderer.setDataSet(QStringLiteral("Master"), cars.rows());
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        const QList<RenderedPage> &pages = renderer.pages();

        // 22 rows of 10 mm fit between the header (ends at 30 mm) and the footer (starts at
        // 259.4 mm): nine full pages and 2 rows on the tenth.
        QCOMPARE(pages.size(), 10);
        // Comparing the whole list, not just its size, shows that no row is lost, repeated or
        // reordered where a page ends.
        QStringList expected;
        for (int i = 1; i <= 200; ++i)
            expected << QStringLiteral("Row %1").arg(i);
        QCOMPARE(allTexts(pages, QStringLiteral("Row")), expected);
        for (int p = 0; p < pages.size(); ++p) {
            // 22 rows use 220 mm of the 229.4 mm between header and footer; a 23rd would need 230.
            // Nine pages hold 198 rows, which leaves 2 for page index 9.
            QCOMPARE(textsOf(pages[p], QStringLiteral("Row")).size(), p < 9 ? 22 : 2);
            QCOMPARE(textsOf(pages[p], QStringLiteral("Head")).size(), 1);
            const QList<const TextPrimitive *> footer = textsOf(pages[p], QStringLiteral("PageNumber"));
            QCOMPARE(footer.size(), 1);
            // Page 1 must already say "of 10", although the page count depends on rows laid out
            // after it.
            QCOMPARE(footer.first()->text, QStringLiteral("Page %1 of 10").arg(p + 1));
            QCOMPARE(footer.first()->rect.top(), 279.4 - 10 - 10);
            for (const TextPrimitive *row : textsOf(pages[p], QStringLiteral("Row"))) {
                // The limits are sums of doubles, so a row that sits exactly on an edge could miss
                // it by a rounding error; 1e-9 mm absorbs that. The QCOMPARE above needs no such
                // margin because it compares doubles fuzzily.
                QVERIFY(row->rect.top() >= 30 - 1e-9);
                QVERIFY(row->rect.top() + 10 <= 279.4 - 10 - 10 + 1e-9);
            }
        }
    }

    // The same SUM has a different reach in each band. In a data row it runs on from the first row
    // across groups (HONDA's row shows 350.5), in a group footer it covers that group (HONDA shows
    // 50.00), and in the summary it covers the whole dataset. LINE does not restart with a group
    // either.
    void groupsPrintRunningSums()
    {
        // The rows come already ordered by make, so each make forms one group. Row 4 has a null
        // amount to show how the aggregates treat it.
        const QList<QVariantList> rows = {{qint64(1), QStringLiteral("FORD"), 100.0},  {qint64(2), QStringLiteral("FORD"), 200.5},
                                          {qint64(3), QStringLiteral("HONDA"), 50.0},  {qint64(4), QStringLiteral("TOYOTA"), QVariant()},
                                          {qint64(5), QStringLiteral("TOYOTA"), 10.0}, {qint64(6), QStringLiteral("TOYOTA"), 20.0}};
        MemoryDataSet cars(kCarColumns, rows);
        Band header = band(Band::Type::GroupHeader, QStringLiteral("MakeHeader"), 6,
                           {memo(QStringLiteral("MakeName"), QStringLiteral("== [Master.MAKE] ==")) });
        // The group is keyed on this expression: a new value of Master.MAKE closes the open group
        // and starts the next.
        header.expression = QStringLiteral("Master.MAKE");
        Band footer = band(Band::Type::GroupFooter, QStringLiteral("MakeFooter"), 6,
                           {memo(QStringLiteral("MakeTotal"),
                                 QStringLiteral("[Master.MAKE]: [COUNT] cars, [SUM(Master.AMOUNT)|0.00], max [MAX(Master.AMOUNT)]"))});
        // A footer finds its group by the header band's name, not by its place in the layout; a
        // name with no header is a fault, as groupFooterNeedsItsHeader shows.
        footer.group = QStringLiteral("MakeHeader");
        Layout layout = listLayout(
            {header,
             band(Band::Type::MasterData, QStringLiteral("MasterData1"), 6,
                  {memo(QStringLiteral("Row"), QStringLiteral("[LINE]. [Master.ID] [Master.AMOUNT|0.00] running [SUM(Master.AMOUNT)]"))},
                  QStringLiteral("Master")),
             footer,
             band(Band::Type::Summary, QStringLiteral("Summary1"), 6,
                  {memo(QStringLiteral("Total"), QStringLiteral("Total [COUNT(Master)] cars [SUM(Master.AMOUNT)|#,##0.00], "
                                                                 "average [AVG(Master.AMOUNT)|0.00]"))})});
        ReportRenderer renderer(layout);
        // Registered in lower case while the layout says Master, so this also checks that dataset
        // names match whatever their case.
        renderer.setDataSet(QStringLiteral("master"), cars.rows());
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QCOMPARE(renderer.pages().size(), 1);
        // The null amount prints as nothing even under a mask, hence the two spaces in "4. 4
        // running". It leaves the sum at 350.5, yet its row still counts: TOYOTA has 3 cars. The
        // average divides by the 5 amounts present, 380.5 / 5 = 76.10; dividing by all 6 rows
        // would give 63.42.
        QCOMPARE(renderer.pages().first().texts(),
                 QStringList({QStringLiteral("Vehicle list"), QStringLiteral("== FORD =="), QStringLiteral("1. 1 100.00 running 100"),
                              QStringLiteral("2. 2 200.50 running 300.5"), QStringLiteral("FORD: 2 cars, 300.50, max 200.5"),
                              QStringLiteral("== HONDA =="), QStringLiteral("3. 3 50.00 running 350.5"),
                              QStringLiteral("HONDA: 1 cars, 50.00, max 50"), QStringLiteral("== TOYOTA =="),
                              QStringLiteral("4. 4  running 350.5"), QStringLiteral("5. 5 10.00 running 360.5"),
                              QStringLiteral("6. 6 20.00 running 380.5"), QStringLiteral("TOYOTA: 3 cars, 30.00, max 20"),
                              QStringLiteral("Total 6 cars 380.50, average 76.10"), QStringLiteral("Page 1 of 1")}));
    }

    // Amounts (decimal cells) add up exactly in group, summary and arithmetic, whatever the
    // count and however many digits; the mask shows them as the layout says.
    void decimalSumsAreExact_data()
    {
        // Each row holds the amounts, their sum under the mask #,##0.00, and the same sum without
        // a mask, where trailing zeros disappear (0.30 becomes 0.3). Binary doubles would show up
        // in the unmasked column: 0.1 added three times gives 0.30000000000000004.
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("general");
        QTest::newRow("0.10 three times") << QStringList(3, QStringLiteral("0.10")) << "0.30" << "0.3";
        QTest::newRow("0.01 a thousand times") << QStringList(1000, QStringLiteral("0.01")) << "10.00" << "10";
        // The amount has 17 significant digits, more than a double is sure to keep, so a sum that
        // passed through double could lose cents.
        QTest::newRow("seventeen digits") << QStringList(2, QStringLiteral("123456789012345.67")) << "246,913,578,024,691.34"
                                          << "246913578024691.34";
        QTest::newRow("credits net out") << QStringList{QStringLiteral("1250.55"), QStringLiteral("-1250.55"), QStringLiteral("0.01")}
                                         << "0.01" << "0.01";
    }

    void decimalSumsAreExact()
    {
        QFETCH(QStringList, amounts);
        QList<QVariantList> rows;
        // The result of fromText is dereferenced unchecked, so every amount in the table must be a
        // valid decimal. The cell carries a Decimal inside the QVariant, not a double, which is
        // what lets the sum stay exact.
        for (const QString &amount : amounts)
            rows << QVariantList{qint64(rows.size() + 1), QStringLiteral("FORD"), QVariant::fromValue(*Decimal::fromText(QStringView(amount)))};
        MemoryDataSet cars({{QStringLiteral("id"), ColumnType::Integer, 0},
                            {QStringLiteral("make"), ColumnType::String, 20},
                            {QStringLiteral("amount"), ColumnType::Decimal, 0}},
                           rows);
        // The header has no height and no objects: it is there only to define the group its footer
        // sums. The data band below is empty in the same way, so even the thousand-row case takes
        // no room for its rows while they still feed the sums.
        Band header = band(Band::Type::GroupHeader, QStringLiteral("MakeHeader"), 0, {});
        header.expression = QStringLiteral("Master.MAKE");
        Band footer = band(Band::Type::GroupFooter, QStringLiteral("MakeFooter"), 6,
                           {memo(QStringLiteral("GroupTotal"), QStringLiteral("[SUM(Master.AMOUNT)|#,##0.00]"))});
        footer.group = QStringLiteral("MakeHeader");
        Layout layout = listLayout(
            {header, band(Band::Type::MasterData, QStringLiteral("MasterData1"), 0, {}, QStringLiteral("Master")), footer,
             band(Band::Type::Summary, QStringLiteral("Summary1"), 6,
                  {memo(QStringLiteral("Total"), QStringLiteral("[SUM(Master.AMOUNT)|#,##0.00]")),
                   memo(QStringLiteral("General"), QStringLiteral("[SUM(Master.AMOUNT)]"), 100),
                   memo(QStringLiteral("Difference"), QStringLiteral("[SUM(Master.AMOUNT) - SUM(Master.AMOUNT)|0.00]"), 0, 100, 5)})});
        ReportRenderer renderer(layout);
        renderer.setDataSet(QStringLiteral("master"), cars.rows());
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QFETCH(QString, total);
        // All rows share one make, so there is a single group and its total has to equal the grand
        // total.
        QCOMPARE(allTexts(renderer.pages(), QStringLiteral("GroupTotal")), QStringList{total});
        QCOMPARE(allTexts(renderer.pages(), QStringLiteral("Total")), QStringList{total});
        // value(0) gives an empty string when nothing was printed, so a missing text shows up as a
        // failed comparison instead of an out-of-range access.
        QTEST(allTexts(renderer.pages(), QStringLiteral("General")).value(0), "general");
        QCOMPARE(allTexts(renderer.pages(), QStringLiteral("Difference")), QStringList{QStringLiteral("0.00")});
    }

    void groupHeaderMovesWithItsFirstRow()
    {
        // Group A ends at 246 mm; B's 6 mm header would fit above the footer (259.4 mm), its first
        // row would not, so both start page 2.
        QList<QVariantList> rows = numberedRows(22);
        for (int i = 0; i < rows.size(); ++i)
            rows[i][1] = QString::fromLatin1(i < 21 ? "A" : "B");
        MemoryDataSet cars(kCarColumns, rows);
        Band header = band(Band::Type::GroupHeader, QStringLiteral("MakeHeader"), 6,
                           {memo(QStringLiteral("MakeName"), QStringLiteral("== [Master.MAKE] =="))});
        header.expression = QStringLiteral("Master.MAKE");
        ReportRenderer renderer(listLayout({header, band(Band::Type::MasterData, QStringLiteral("MasterData1"), 10,
                                                         {memo(QStringLiteral("Row"), QStringLiteral("[Master.ID]"))},
                                                         QStringLiteral("Master"))}));
        renderer.setDataSet(QStringLiteral("Master"), cars.rows());
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QCOMPARE(renderer.pages().size(), 2);
        // Only A's header may be on page 1; a header placed without looking ahead to its first row
        // would leave "== B ==" alone at the foot of the page.
        QCOMPARE(allTexts({renderer.pages().first()}, QStringLiteral("MakeName")), QStringList{QStringLiteral("== A ==")});
        QCOMPARE(renderer.pages().at(1).texts(),
                 QStringList({QStringLiteral("Vehicle list"), QStringLiteral("== B =="), QStringLiteral("22"),
                              QStringLiteral("Page 2 of 2")}));
    }

    void bandTallerThanAPageTakesAPageEach()
    {
        // A 400 mm band cannot fit the 229.4 mm body even on a fresh page. It must still be placed
        // there, one row to a page: starting new pages until the band fits would never end.
        MemoryDataSet cars(kCarColumns, numberedRows(3));
        ReportRenderer renderer(listLayout({band(Band::Type::MasterData, QStringLiteral("MasterData1"), 400,
                                                 {memo(QStringLiteral("Row"), QStringLiteral("[Master.ID]"))},
                                                 QStringLiteral("Master"))}));
        renderer.setDataSet(QStringLiteral("Master"), cars.rows());
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QCOMPARE(renderer.pages().size(), 3);
        QCOMPARE(allTexts(renderer.pages(), QStringLiteral("Row")),
                 QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    }

    void marginsMustLeaveRoom()
    {
        Layout layout;
        // The two margins add up to 300 mm, more than the 279.4 mm height of the default page. The
        // render has to fail with a message before it looks for bands, as this layout has none.
        layout.page.marginTop = 150;
        layout.page.marginBottom = 150;
        ReportRenderer renderer(layout);
        QVERIFY(!renderer.render());
        QCOMPARE(renderer.errorString(), QStringLiteral("the margins leave no room on the page"));
    }

    void pageFootersSumTheirPage()
    {
        MemoryDataSet cars(kCarColumns, numberedRows(30));
        Layout layout = listLayout({band(Band::Type::MasterData, QStringLiteral("MasterData1"), 10,
                                         {memo(QStringLiteral("Row"), QStringLiteral("[Master.ID]"))}, QStringLiteral("Master"))});
        layout.bands.last().objects << memo(QStringLiteral("PageSum"), QStringLiteral("Page total [SUM(Master.AMOUNT)]"), 100);
        ReportRenderer renderer(layout);
        renderer.setDataSet(QStringLiteral("Master"), cars.rows());
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        // A sum in the page footer covers just the rows on that page: ids 1 to 22 give 253, and
        // ids 23 to 30 give 465 - 253 = 212. A running total would print 465 on the second page.
        QCOMPARE(allTexts(renderer.pages(), QStringLiteral("PageSum")),
                 QStringList({QStringLiteral("Page total 253"), QStringLiteral("Page total 212")}));
    }

    // The detail band prints, under each master row, the detail rows whose detailField equals that
    // row's masterField. The charges are deliberately not ordered by car: both charges of car 1
    // must come together although car 3's lies between them, and car 2 prints with none.
    void detailRowsFollterTheirMaster()
    {
        MemoryDataSet cars(kCarColumns, numberedRows(3));
        MemoryDataSet charges({{QStringLiteral("inventory_id"), ColumnType::Integer, 0},
                               {QStringLiteral("charge_name"), ColumnType::String, 30},
                               {QStringLiteral("amount"), ColumnType::Float, 0}},
                              {{qint64(1), QStringLiteral("Tow"), 75.0},
                               {qint64(3), QStringLiteral("Storage"), 20.0},
                               {qint64(1), QStringLiteral("Storage"), 12.5}});
        Band detail = band(Band::Type::DetailData, QStringLiteral("Charges"), 5,
                           {memo(QStringLiteral("Charge"), QStringLiteral("  [Master1.CHARGE_NAME] [Master1.AMOUNT|0.00]"))},
                           QStringLiteral("Master1"));
        // Joins charges.inventory_id to the id of the current Master row. Both columns hold
        // integers, and the field names are given without a dataset prefix.
        detail.masterField = QStringLiteral("id");
        detail.detailField = QStringLiteral("inventory_id");
        Layout layout;
        layout.bands << band(Band::Type::MasterData, QStringLiteral("Cars"), 5,
                             {memo(QStringLiteral("Car"), QStringLiteral("Car [Master.ID]"))}, QStringLiteral("Master"))
                     << detail
                     << band(Band::Type::Summary, QStringLiteral("Summary1"), 5,
                             {memo(QStringLiteral("Total"), QStringLiteral("[COUNT(Master1)] charges [SUM(Master1.AMOUNT)|0.00]"))});
        // The summary covers the detail dataset as a whole, not the last master's share: 75 + 20 +
        // 12.5 = 107.50 over 3 charges. This layout has no page header or footer, so texts() holds
        // just the body.
        ReportRenderer renderer(layout);
        renderer.setDataSet(QStringLiteral("Master"), cars.rows());
        renderer.setDataSet(QStringLiteral("Master1"), charges.rows());
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QCOMPARE(renderer.pages().first().texts(),
                 QStringList({QStringLiteral("Car 1"), QStringLiteral("  Tow 75.00"), QStringLiteral("  Storage 12.50"),
                              QStringLiteral("Car 2"), QStringLiteral("Car 3"), QStringLiteral("  Storage 20.00"),
                              QStringLiteral("3 charges 107.50")}));
    }

    // A picture can come from a file name in its text, from a column named by its tag, or from an
    // image set on the object. File names are looked up in the picture folder. A source that
    // yields no picture leaves the box empty and does not fail the render.
    void picturesComeFromFileTagOrCaller()
    {
        QTemporaryDir dir;
        QImage red(20, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath(QStringLiteral("red.png"))));
        QImage blue(10, 10, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(dir.filePath(QStringLiteral("blue.jpg"))));
        // Row 1 has both files; row 2 names a file that was not saved and has an empty cell, so
        // both ways of having no picture are covered.
        MemoryDataSet cars({{QStringLiteral("photo"), ColumnType::String, 40}, {QStringLiteral("picture1"), ColumnType::String, 40}},
                           {{QStringLiteral("red.png"), QStringLiteral("blue.jpg")}, {QStringLiteral("none.png"), QString()}});
        auto picture = [](const QString &name, const QString &file, const QString &tag, double x) {
            ReportObject o;
            o.kind = ReportObject::Kind::Picture;
            o.name = name;
            o.text = file;
            o.tag = tag;
            o.x = x;
            o.width = 20;
            o.height = 20;
            return o;
        };
        Layout layout;
        layout.bands << band(Band::Type::MasterData, QStringLiteral("Rows"), 25,
                             {picture(QStringLiteral("ByField"), QStringLiteral("[Master.PHOTO]"), QString(), 0),
                              picture(QStringLiteral("ByTag"), QString(), QStringLiteral("picture1"), 30),
                              picture(QStringLiteral("TagWithoutColumn"), QString(), QStringLiteral("nothing"), 60),
                              picture(QStringLiteral("pic1"), QString(), QString(), 90)},
                             QStringLiteral("Master"));
        // pic1 has neither text nor tag, so its image comes from here alone and repeats on both
        // rows.
        layout.findObject(QStringLiteral("pic1"))->image = red;
        ReportRenderer renderer(layout);
        renderer.setDataSet(QStringLiteral("Master"), cars.rows());
        renderer.setPictureFolder(dir.path());
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QStringList drawn;
        for (const PagePrimitive &item : renderer.pages().first().items) {
            if (const auto *i = std::get_if<ImagePrimitive>(&item))
                drawn << QStringLiteral("%1 %2x%3").arg(i->object).arg(i->rect.width()).arg(i->rect.height());
        }
        // Row 1: the field's PNG (kept in proportion), the tag's JPEG and the caller's image;
        // row 2: a missing file and an empty column leave their boxes empty.
        QCOMPARE(drawn, QStringList({QStringLiteral("ByField 20x10"), QStringLiteral("ByTag 20x20"), QStringLiteral("pic1 20x10"),
                                     QStringLiteral("pic1 20x10")}));
    }

    void variablesComeFromLayoutAndCaller()
    {
        Layout layout;
        // Variable values are expressions, not plain text, so a string needs its own quotes:
        // 'nobody'. The caller's value replaces the layout's, and names match whatever their case,
        // as "username" shows.
        layout.variables = {{QStringLiteral("USERNAME"), QStringLiteral("'nobody'")}, {QStringLiteral("CODE"), QString()}};
        layout.bands << band(Band::Type::ReportTitle, QStringLiteral("Title"), 5,
                             {memo(QStringLiteral("Who"), QStringLiteral("[USERNAME]/[CODE]/[TITLE]/[DATE|yyyy-MM-dd]"))});
        ReportRenderer renderer(layout);
        // quotedExpression turns arbitrary text into an expression that evaluates back to it.
        // Simply wrapping O'Brien in quotes would end the string at the apostrophe, which is the
        // refused case below.
        QVERIFY(renderer.setVariable(QStringLiteral("username"), quotedExpression(QStringLiteral("O'Brien"))));
        // The value is evaluated, so the sum prints as 450000001234. That is beyond 32 bits and
        // must come out in full, without an exponent.
        QVERIFY(renderer.setVariable(QStringLiteral("CODE"), QStringLiteral("450000000000 + 1234")));
        QVERIFY(renderer.setVariable(QStringLiteral("TITLE"), QStringLiteral("'Gate Pass'")));
        // A value that is no expression (a quote inside a quoted text) is refused and skipped.
        QVERIFY(!renderer.setVariable(QStringLiteral("TITLE"), QStringLiteral("'O'Brien'")));
        // Fixes the clock that DATE reads, so the expected text does not depend on the day the
        // test runs.
        renderer.setNow(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QCOMPARE(renderer.pages().first().texts(), QStringList{QStringLiteral("O'Brien/450000001234/Gate Pass/2026-12-01")});
    }

    // The place named depends on the fault. A fault while evaluating a text names the object and
    // its band, a parse fault names the object and quotes the expression, and a missing band
    // dataset or a bad field inside a sum names the band.
    void faultsNameTheirPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing field") << "[Master.NOPE]" << "Master"
                                       << "Cell (band Rows): field \"Master.NOPE\" does not exist";
        QTest::newRow("dataset not given") << "[Master2.ID]" << "Master"
                                           << "Cell (band Rows): dataset \"Master2\" is not given";
        // The text uses no field at all, so the fault can come only from the band's own dataset.
        QTest::newRow("band dataset not given") << "[LINE]" << "Clone" << "Rows: dataset \"Clone\" is not given";
        QTest::newRow("unknown variable") << "[USER_NAME]" << "Master" << "Cell (band Rows): unknown variable \"USER_NAME\"";
        QTest::newRow("parse fault") << "[IIF(1, 2, 3]" << "Master"
                                     << "Cell: in [IIF(1, 2, 3]: expected \")\" at column 12 of \"IIF(1, 2, 3\"";
        QTest::newRow("sum of missing field") << "[SUM(Master.NOPE)]" << "Master" << "Rows: field \"Master.NOPE\" does not exist";
    }

    void faultsNameTheirPlace()
    {
        QFETCH(QString, text);
        QFETCH(QString, dataset);
        QFETCH(QString, error);
        MemoryDataSet cars(kCarColumns, numberedRows(2));
        Layout layout;
        layout.bands << band(Band::Type::MasterData, QStringLiteral("Rows"), 5, {memo(QStringLiteral("Cell"), text)}, dataset);
        ReportRenderer renderer(layout);
        renderer.setDataSet(QStringLiteral("Master"), cars.rows());
        QVERIFY(!renderer.render());
        QCOMPARE(renderer.errorString(), error);
        // A failed render must leave no pages behind, so a caller cannot show or print half a
        // report.
        QVERIFY(renderer.pages().isEmpty());
    }

    void groupFooterNeedsItsHeader()
    {
        Layout layout;
        Band footer = band(Band::Type::GroupFooter, QStringLiteral("Foot"), 5, {});
        footer.group = QStringLiteral("Nowhere");
        layout.bands << footer;
        ReportRenderer renderer(layout);
        QVERIFY(!renderer.render());
        QCOMPARE(renderer.errorString(), QStringLiteral("Foot: no group header named \"Nowhere\""));
    }

    void barcodeValuesAreChecked()
    {
        Layout layout;
        ReportObject postnet;
        postnet.kind = ReportObject::Kind::Barcode;
        postnet.name = QStringLiteral("Zip");
        postnet.symbology = ReportObject::Symbology::Postnet;
        postnet.text = QStringLiteral("[ZIP]");
        postnet.width = 60;
        postnet.height = 5;
        layout.bands << band(Band::Type::ReportTitle, QStringLiteral("Title"), 10, {postnet});
        ReportRenderer good(layout);
        // ZIP is not declared in the layout; setting it from the caller is enough. The inner
        // quotes make it a string, so the barcode gets the digits as text.
        good.setVariable(QStringLiteral("ZIP"), QStringLiteral("'32801'"));
        QVERIFY2(good.render(), qPrintable(good.errorString()));
        // The postal code is the only object in the layout and there is no page header, so the
        // page's first item has to be the barcode.
        const auto *bars = std::get_if<BarcodePrimitive>(&good.pages().first().items.first());
        QVERIFY(bars);
        // POSTNET: a frame bar at each end, five bars per digit, five for the check digit.
        QCOMPARE(bars->bars.size(), 2 + 5 * 5 + 5);
        // The fourth character but one is the letter O instead of a zero, which POSTNET cannot
        // encode. Only the start of the message is compared, as the rest is the encoder's own
        // reason.
        ReportRenderer bad(layout);
        bad.setVariable(QStringLiteral("ZIP"), QStringLiteral("'328O1'"));
        QVERIFY(!bad.render());
        QVERIFY2(bad.errorString().startsWith(QStringLiteral("Zip (band Title): cannot encode \"328O1\": ")),
                 qPrintable(bad.errorString()));
    }

    // The sample layout with every kind of object, written as PDF and read back with pdftotext.
    void sampleLayoutToPdf()
    {
        // Looked up first, so that without the tool the test is skipped before it does any work.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        QImage photo(40, 40, QImage::Format_RGB32);
        photo.fill(Qt::red);
        QVERIFY(photo.save(dir.filePath(QStringLiteral("car1.png"))));

        QList<QVariantList> rows;
        // Nine Fords and five Hondas, in order of make. Only row 0 has a photo and the odd amount,
        // so the expected totals are 1234.50 + 8 * 100 = 2,034.50 for the Fords, 500.00 for the
        // Hondas and 2,534.50 in all.
        for (int i = 0; i < 14; ++i) {
            rows << QVariantList{qint64(100 + i), QStringLiteral("A%1").arg(100 + i), qint64(2010 + i),
                                 QString::fromLatin1(i < 9 ? "FORD" : "HONDA"), QStringLiteral("MODEL %1").arg(i),
                                 i == 0 ? 1234.5 : 100.0, i == 0 ? QStringLiteral("car1.png") : QString()};
        }
        MemoryDataSet cars({{QStringLiteral("lot"), ColumnType::Integer, 0}, {QStringLiteral("ctrl_num"), ColumnType::String, 10},
                            {QStringLiteral("year"), ColumnType::Integer, 0}, {QStringLiteral("make"), ColumnType::String, 20},
                            {QStringLiteral("model"), ColumnType::String, 20}, {QStringLiteral("sale_amount"), ColumnType::Float, 0},
                            {QStringLiteral("photo"), ColumnType::String, 40}},
                           rows);

        LayoutReader reader;
        // ZELTO_SOURCE_DIR must hold the root of the source tree. When it is unset the path simply
        // begins at /reports, and the check below reports the reader's error.
        std::optional<Layout> layout
            = reader.read(qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/reports/samples/VehicleList.frf"));
        QVERIFY2(layout, qPrintable(reader.errorString()));
        layout->findObject(QStringLiteral("Header_Center"))->text = QStringLiteral("North Pool");
        ReportRenderer renderer(*layout);
        renderer.setDataSet(QStringLiteral("Master"), cars.rows());
        renderer.setVariable(QStringLiteral("USERNAME"), QStringLiteral("'jsmith'"));
        renderer.setNow(QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
        renderer.setPictureFolder(dir.path());
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QCOMPARE(renderer.pages().size(), 2);

        int barcodes = 0;
        int images = 0;
        for (const PagePrimitive &item : renderer.pages().first().items) {
            if (const auto *b = std::get_if<BarcodePrimitive>(&item)) {
                ++barcodes;
                QCOMPARE(b->symbology, ReportObject::Symbology::Code128);
                QCOMPARE(b->object, QStringLiteral("barcodeCtrlNum"));
                QVERIFY(!b->bars.isEmpty());
            }
            images += std::holds_alternative<ImagePrimitive>(item) ? 1 : 0;
        }
        // Each printed control number must have its barcode on the same page, whatever the number
        // of rows that fit there.
        QCOMPARE(barcodes, textsOf(renderer.pages().first(), QStringLiteral("CtrlNum")).size());
        QVERIFY(barcodes > 9); // the Fords and some Hondas
        QCOMPARE(images, 1);

        // The page as a preview draws it: the photo's red and the bars' black where they belong.
        QImage preview(int(215.9 * 4), int(279.4 * 4), QImage::Format_RGB32);
        preview.setDotsPerMeterX(4000);
        preview.setDotsPerMeterY(4000);
        preview.fill(Qt::white);
        {
            QPainter painter(&preview);
            paintPage(painter, renderer.pages().first());
        }
        // The result of find_if is dereferenced unchecked, which the count of exactly one image
        // above allows. Both iterators must belong to the same stored list, so this relies on
        // pages() not building a new list on each call.
        const QRectF photoBox = std::get<ImagePrimitive>(*std::find_if(
            renderer.pages().first().items.cbegin(), renderer.pages().first().items.cend(),
            [](const PagePrimitive &p) { return std::holds_alternative<ImagePrimitive>(p); })).rect;
        // The photo was saved as PNG, which is lossless, so the centre of its box can be compared
        // with pure red.
        QCOMPARE(preview.pixelColor((photoBox.center() * 4).toPoint()), QColor(Qt::red));

        const QString pdf = dir.filePath(QStringLiteral("VehicleList.pdf"));
        QString error;
        QVERIFY2(writePdf(renderer.pages(), pdf, &error, QStringLiteral("Vehicle List")), qPrintable(error));
        QProcess process;
        // The final "-" sends the text to standard output, and -layout keeps texts that stand side
        // by side on one line, which expected strings such as "2010 FORD MODEL 0" need.
        process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // False when the tool has not finished within kHangMs, so a stuck tool fails the test
        // instead of blocking it.
        QVERIFY(process.waitForFinished(kHangMs));
        QCOMPARE(process.exitCode(), 0);
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        const QStringList expected = {QStringLiteral("North Pool"), QStringLiteral("Printed 12/01/2026 by jsmith"),
                                      QStringLiteral("Make: FORD"), QStringLiteral("A100"), QStringLiteral("2010 FORD MODEL 0"),
                                      QStringLiteral("$1,234.50"), QStringLiteral("9 FORD cars, total $2,034.50"),
                                      QStringLiteral("5 HONDA cars, total $500.00"),
                                      QStringLiteral("Grand total $2,534.50 for 14 cars"), QStringLiteral("Page 1 of 2"),
                                      QStringLiteral("Page 2 of 2")};
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(QStringLiteral("\"%1\" not in:\n%2").arg(e, text)));
        // pdftotext ends each page with a form feed, so two of them confirm that the PDF has the
        // two pages that were rendered.
        QCOMPARE(text.count(QStringLiteral("\f")), 2);

        // The Code 128 symbols of page 1 decode to the control numbers printed beside them.
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        // By now the text checks have passed; without these tools only the barcode check is left
        // out, though the test is reported as skipped.
        if (pdftoppm.isEmpty() || zbarimg.isEmpty())
            QSKIP("pdftoppm or zbarimg (zbar-tools) is not installed");
        // Renders page 1 alone at 300 dpi, fine enough to read the bars. With -singlefile the name
        // gets no page number, and -gray writes PGM, hence the page1.pgm read below.
        process.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                 QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page1"))});
        QVERIFY(process.waitForFinished(kHangMs));
        QCOMPARE(process.exitCode(), 0);
        // The order of the options matters: all symbologies are turned off first, then Code 128
        // alone is turned on. With --raw the output is one bare value per line, without the
        // symbology's name in front.
        process.start(zbarimg, {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                QStringLiteral("-Scode128.enable"), dir.filePath(QStringLiteral("page1.pgm"))});
        QVERIFY(process.waitForFinished(kHangMs));
        QStringList decoded = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The scanner reports symbols in the order it finds them, not in row order, so both lists
        // are sorted. Comparing lists rather than sets also catches a symbol that is missing or
        // read twice.
        decoded.sort();
        QStringList printed = allTexts({renderer.pages().first()}, QStringLiteral("CtrlNum"));
        printed.sort();
        QCOMPARE(decoded, printed);
    }

    void landscapePagesKeepTheirPaper()
    {
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        Layout layout;
        layout.page.orientation = PageSetup::Orientation::Landscape;
        layout.bands << band(Band::Type::ReportTitle, QStringLiteral("Title"), 5, {memo(QStringLiteral("T"), QStringLiteral("wide"))});
        ReportRenderer renderer(layout);
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        // Landscape swaps the sides of the Letter page itself, so the layout and the PDF both see
        // a 279.4 by 215.9 mm sheet.
        QCOMPARE(renderer.pages().first().size, QSizeF(279.4, 215.9));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
        QString error;
        QVERIFY2(writePdf(renderer.pages(), pdf, &error), qPrintable(error));
        QProcess process;
        process.start(pdfinfo, {pdf});
        QVERIFY(process.waitForFinished(kHangMs));
        const QString info = QString::fromUtf8(process.readAllStandardOutput());
        // 279.4 by 215.9 mm is 11 by 8.5 inches, which at 72 points to the inch makes 792 x 612. A
        // portrait page with a rotation flag would be listed as 612 x 792.
        QVERIFY2(info.contains(QStringLiteral("792 x 612 pts")), qPrintable(info));
    }

    // writePdf reports failure through its return value and puts the path in front of the reason,
    // so the message tells the user which file could not be written.
    void pdfNeedsAWritableFolder()
    {
        RenderedPage page;
        page.size = QSizeF(100, 100);
        QString error;
        QVERIFY(!writePdf({page}, QStringLiteral("/nonexistent/folder/x.pdf"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("/nonexistent/folder/x.pdf: ")), qPrintable(error));
        // An empty page list is refused as well, even where the folder could be written to.
        QVERIFY(!writePdf({}, QStringLiteral("/tmp/never.pdf"), &error));
    }
};

} // namespace tst_report_renderer

// Supplies main() and creates the application object before the tests run, which Qt needs for
// drawing text. The include after it brings in the meta-object code, required because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(tst_report_renderer::TestRenderer)
#include "tst_renderer.moc"
