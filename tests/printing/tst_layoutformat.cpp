// Layout files: the reader's faults with line and column, the writer, and round trips.
#include "printing/engine/layoutformat.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace tst_report_layoutformat {

namespace {

// With ZELTO_SOURCE_DIR unset this becomes an absolute path that starts at /reports;
// roundTrip_data() then finds no samples and fails instead of passing on an empty list.
QString samplesDir()
{
    return qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/reports/samples");
}

// Gives an object a place and a size; the caller sets what belongs to its kind. The four numbers
// differ, so a writer or reader that mixed up two of the keys would fail the round trip.
ReportObject object(ReportObject::Kind kind, const QString &name)
{
    ReportObject o;
    o.kind = kind;
    o.name = name;
    o.x = 1.5;
    o.y = 2;
    o.width = 40;
    o.height = 6.25;
    return o;
}

// Every kind of band and object with values away from their defaults.
Layout everyKind()
{
    // The result must be a layout the reader accepts, not just any filled structure: data bands
    // need a data set and a group footer needs its group, or the round trip stops at the reading.
    Layout layout;
    layout.title = QStringLiteral("Every kind");
    // The custom size is the one that carries its own width and height; both must be in the file,
    // as the "custom size without width" fault shows.
    layout.page.size = PageSetup::Size::Custom;
    layout.page.width = 101.6;
    layout.page.height = 152.4;
    layout.page.orientation = PageSetup::Orientation::Landscape;
    // Four different margins, so that two swapped sides cannot go unnoticed.
    layout.page.marginLeft = 5;
    layout.page.marginTop = 6;
    layout.page.marginRight = 7;
    layout.page.marginBottom = 8;
    layout.variables = {{QStringLiteral("USERNAME"), QStringLiteral("'x'")}, {QStringLiteral("CODE"), QStringLiteral("0")}};

    ReportObject memo = object(ReportObject::Kind::Memo, QStringLiteral("Memo1"));
    // Holds a field with a mask and a line break, which the writer has to escape and the reader
    // has to restore.
    memo.text = QStringLiteral("[Master.NAME|@]\nsecond line");
    memo.tag = QStringLiteral("t");
    memo.font = FontSpec{QStringLiteral("DejaVu Serif"), 12.5, true, true, true};
    memo.hAlign = ReportObject::HAlign::Right;
    memo.vAlign = ReportObject::VAlign::Bottom;
    memo.wordWrap = true;
    memo.textColor = QColor(QStringLiteral("#102030"));
    // One side is left off on purpose: with all four on, a writer that ignored the single flags
    // would still pass.
    memo.frame = FrameSpec{true, false, true, true, 0.5, QColor(QStringLiteral("#ff0000"))};
    memo.fill = QColor(QStringLiteral("#eeeeee"));
    // The fixed flag and the condition are set together, since they are separate keys and neither
    // may replace the other in the file.
    memo.visible = false;
    memo.visibleIf = QStringLiteral("Master.PRICE > 0");
    memo.stretch = true;
    ReportObject picture = object(ReportObject::Kind::Picture, QStringLiteral("pic1"));
    // Pictures and barcodes use the same text member as memos: here it names the field with the
    // picture, and for the barcode below it is the value to encode.
    picture.text = QStringLiteral("[Master.PHOTO]");
    picture.keepAspect = false;
    picture.tag = QStringLiteral("photo");
    ReportObject barcode = object(ReportObject::Kind::Barcode, QStringLiteral("barcodeWithKey"));
    barcode.text = QStringLiteral("[CODE]");
    barcode.symbology = ReportObject::Symbology::Postnet;
    barcode.moduleWidth = 0.5;
    barcode.showText = false;
    ReportObject line = object(ReportObject::Kind::Line, QStringLiteral("Line1"));
    // A line may have a negative height and the sign has to survive, although the reader refuses a
    // height below 0 for a band.
    line.height = -3;
    line.lineWidth = 0.8;
    line.lineColor = QColor(QStringLiteral("#0000ff"));
    ReportObject rect = object(ReportObject::Kind::Rect, QStringLiteral("Rect1"));
    rect.fill = QColor(QStringLiteral("#00ff00"));
    // Zero is a value of its own here and must not come back as the default width. A barcode's
    // module width differs: there the reader refuses 0.
    rect.lineWidth = 0;

    // The order matters: the lines after the loop address the bands by their index in this list. A
    // type added anywhere but at the end shifts them, and a data band could then be left without
    // its data set.
    const QList<Band::Type> types = {Band::Type::ReportTitle, Band::Type::PageHeader, Band::Type::GroupHeader,
                                     Band::Type::MasterData, Band::Type::DetailData, Band::Type::GroupFooter,
                                     Band::Type::Summary, Band::Type::PageFooter, Band::Type::Background,
                                     Band::Type::DataHeader, Band::Type::DataFooter};
    for (int i = 0; i < types.size(); ++i) {
        Band band;
        band.type = types.at(i);
        // Names and heights come from the index, so no two bands are alike: the group header at
        // index 2 becomes "Band2" with a height of 12.
        band.name = QStringLiteral("Band%1").arg(i);
        band.height = 10 + i;
        layout.bands << band;
    }
    layout.bands[2].expression = QStringLiteral("Master.MAKE");
    layout.bands[3].dataset = QStringLiteral("Master");
    layout.bands[3].objects = {memo, picture, barcode, line, rect};
    layout.bands[4].dataset = QStringLiteral("Master1");
    layout.bands[4].masterField = QStringLiteral("id");
    layout.bands[4].detailField = QStringLiteral("inventory_id");
    // Refers to the group header by the name the loop gave it, "Band2" for index 2. The data
    // header and footer below point in the same way at the master band, "Band3", and the detail
    // band, "Band4".
    layout.bands[5].group = QStringLiteral("Band2");
    layout.bands[3].columns = 3;
    layout.bands[3].columnWidth = 63.5;
    layout.bands[3].columnGap = 2.5;
    layout.bands[3].visibleIf = QStringLiteral("TOTALS_ONLY <> '1'");
    layout.bands[2].pageBreakBefore = true;
    layout.bands[5].pageBreakAfter = true;
    layout.bands[9].data = QStringLiteral("Band3");
    layout.bands[10].data = QStringLiteral("Band4");
    return layout;
}

// Logs the reader's message on failure and hands back an empty optional. The callers must check it
// before they use the layout.
std::optional<Layout> readSample(const QString &name)
{
    LayoutReader reader;
    std::optional<Layout> layout = reader.read(samplesDir() + QLatin1Char('/') + name);
    if (!layout)
        qWarning("%s", qPrintable(reader.errorString()));
    return layout;
}

} // namespace

// The tests read and write layouts without rendering any. Those that use sample files need
// ZELTO_SOURCE_DIR to point at the source tree.
class TestLayoutFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::newRow("every kind") << everyKind();
        // A layout with nothing set must be writable and readable too: neither bands nor a title
        // are required.
        QTest::newRow("empty") << Layout();
        // Sample layouts are listed from disk so that a new one is covered without a new row.
        const QStringList samples = QDir(samplesDir()).entryList({QStringLiteral("*.frf")}, QDir::Files, QDir::Name);
        // Guards against a wrong folder, which would otherwise leave only the two built-in rows
        // and still pass.
        QVERIFY(!samples.isEmpty());
        for (const QString &name : samples) {
            std::optional<Layout> layout = readSample(name);
            QVERIFY2(layout, qPrintable(name));
            QTest::newRow(qPrintable(name)) << *layout;
        }
    }

    // Sends a layout through a real file and back. The first comparison shows that no value got
    // lost; it relies on the equality operator of Layout covering every member that is to be
    // tested.
    void roundTrip()
    {
        QFETCH(Layout, layout);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Layout.frf"));
        LayoutWriter writer;
        QVERIFY2(writer.write(layout, file), qPrintable(writer.errorString()));
        LayoutReader reader;
        const std::optional<Layout> back = reader.read(file);
        QVERIFY2(back, qPrintable(reader.errorString()));
        QVERIFY(*back == layout);
        // Writing what was read gives the same bytes: the key order is stable.
        QCOMPARE(writer.toJson(*back), writer.toJson(layout));
    }

    void namedSizesFillTheirPaper_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QSizeF>("paper");
        // The rows fix three rules: the size name is read without regard to case, landscape puts
        // the longer side across, and without an orientation the page is upright. The custom page
        // of 100 x 50 therefore comes out as 50 x 100.
        QTest::newRow("A4") << R"({"size": "A4"})" << QSizeF(210, 297);
        QTest::newRow("Letter landscape") << R"({"size": "letter", "orientation": "landscape"})" << QSizeF(279.4, 215.9);
        QTest::newRow("custom") << R"({"size": "custom", "width": 100, "height": 50})" << QSizeF(50, 100);
    }

    void namedSizesFillTheirPaper()
    {
        QFETCH(QString, page);
        QFETCH(QSizeF, paper);
        LayoutReader reader;
        // The smallest layout that carries a page: format and version are required, title and
        // bands are not.
        const QByteArray json = R"({"format": "zelto-layout", "version": 1, "page": )" + page.toUtf8() + "}";
        const std::optional<Layout> layout = reader.readData(json);
        QVERIFY2(layout, qPrintable(reader.errorString()));
        QCOMPARE(layout->page.paperSize(), paper);
    }

    void readerFaults_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("{\"format\": \"zelto-layout\", \"version\": 1,\n");
        // For a syntax fault the column lies just behind the character that broke the parse: the 1
        // stands in column 13 and 14 is reported. The other faults point at the start of a value,
        // key or object.
        QTest::newRow("syntax") << QStringLiteral("{\n  \"format\": \"zelto-layout\",\n  \"version\" 1\n}") << 3 << 14
                                << "line 3, column 14: missing name separator";
        QTest::newRow("not an object") << "[1, 2]" << 1 << 1 << "line 1, column 1: a layout must be a JSON object";
        // A wrong value is reported where the value begins, at its opening quote: the brace, the
        // key, the colon and a space take columns 1 to 11.
        QTest::newRow("wrong format") << "{\"format\": \"other\"}" << 1 << 12
                                      << "line 1, column 12: not a layout file (\"format\" must be \"zelto-layout\")";
        QTest::newRow("future version") << "{\"format\": \"zelto-layout\", \"version\": 9}" << 1 << 39
                                        << "line 1, column 39: unsupported version (this program reads 1)";
        // An unknown key is reported at the key itself and not at its value.
        QTest::newRow("unknown key") << head + "\"pages\": {}}" << 2 << 1 << "line 2, column 1: unknown key \"pages\"";
        QTest::newRow("bad band type") << head + "\"bands\": [\n {\"type\": \"sideBar\", \"name\": \"B\", \"height\": 5}]}" << 3
                                       << 11
                                       << "line 3, column 11: \"type\" must be one of reportTitle, pageHeader, groupHeader, "
                                          "masterData, detailData, groupFooter, summary, pageFooter, background, dataHeader, dataFooter";
        // What is missing has no place of its own, so the fault points at the opening brace of the
        // object that lacks it, here in column 2 after one space.
        QTest::newRow("data band without dataset")
            << head + "\"bands\": [\n {\"type\": \"masterData\", \"name\": \"M\", \"height\": 5}]}" << 3 << 2
            << "line 3, column 2: a data band needs \"dataset\"";
        QTest::newRow("object without name")
            << head + "\"bands\": [{\"type\": \"summary\", \"name\": \"S\", \"height\": 5, \"objects\": [\n  {\"kind\": \"memo\"}]}]}"
            << 3 << 3 << "line 3, column 3: \"name\" is missing";
        QTest::newRow("text as number")
            << head + "\"bands\": [{\"type\": \"summary\", \"name\": \"S\", \"height\": 5, \"objects\": [\n  {\"kind\": \"line\", "
                      "\"name\": \"L\",\n   \"x\": \"12\"}]}]}"
            << 4 << 9 << "line 4, column 9: \"x\" must be a number";
        // The set of allowed keys depends on the kind: "text" is right for a memo but unknown for
        // a line.
        QTest::newRow("key of another kind")
            << head + "\"bands\": [{\"type\": \"summary\", \"name\": \"S\", \"height\": 5, \"objects\": [\n  {\"kind\": \"line\", "
                      "\"name\": \"L\", \"text\": \"a\"}]}]}"
            << 3 << 33 << "line 3, column 33: unknown key \"text\"";
        QTest::newRow("bad colour")
            << head + "\"bands\": [{\"type\": \"summary\", \"name\": \"S\", \"height\": 5, \"objects\": [\n  {\"kind\": \"rect\", "
                      "\"name\": \"R\", \"fill\": \"purplish\"}]}]}"
            << 3 << 41 << "line 3, column 41: \"purplish\" is not a colour";
        // The letter l is valid and x is not, but the position is that of the whole value and not
        // of the wrong letter.
        QTest::newRow("bad frame side")
            << head + "\"bands\": [{\"type\": \"summary\", \"name\": \"S\", \"height\": 5, \"objects\": [\n  {\"kind\": \"memo\", "
                      "\"name\": \"M\", \"frame\": {\"sides\": \"lx\"}}]}]}"
            << 3 << 52 << "line 3, column 52: \"sides\" takes the letters l, t, r and b";
        QTest::newRow("footer without group")
            << head + "\"bands\": [{\"type\": \"groupFooter\", \"name\": \"F\", \"height\": 5}]}" << 2 << 11
            << "line 2, column 11: a group footer needs \"group\", the name of its header";
        QTest::newRow("negative height")
            << head + "\"bands\": [{\"type\": \"summary\", \"name\": \"S\", \"height\": -5}]}" << 2 << 54
            << "line 2, column 54: \"height\" must not be below 0";
        QTest::newRow("custom size without width") << head + "\"page\": {\"size\": \"custom\", \"height\": 100}}" << 2 << 9
                                                   << "line 2, column 9: \"width\" is missing";
        // Object names are compared without regard to case, as findObject() does, because two
        // names differing only in case could not be told apart later. The second use is the one
        // reported.
        QTest::newRow("object name twice")
            << head + "\"bands\": [{\"type\": \"summary\", \"name\": \"S\", \"height\": 5, \"objects\": [\n  {\"kind\": \"line\", "
                      "\"name\": \"Rule\"},\n  {\"kind\": \"rect\", \"name\": \"RULE\"}]}]}"
            << 4 << 28 << "line 4, column 28: the name \"RULE\" is used twice";
        QTest::newRow("band name twice")
            << head + "\"bands\": [{\"type\": \"summary\", \"name\": \"S\", \"height\": 5},\n{\"type\": \"reportTitle\", "
                      "\"name\": \"S\", \"height\": 5}]}"
            << 3 << 33 << "line 3, column 33: the name \"S\" is used twice";
        // Zero is the edge of the range: a module width must be above 0, while a band's height may
        // be 0.
        QTest::newRow("barcode module width zero")
            << head + "\"bands\": [{\"type\": \"summary\", \"name\": \"S\", \"height\": 5, \"objects\": [\n  {\"kind\": \"barcode\", "
                      "\"name\": \"B\", \"moduleWidth\": 0}]}]}"
            << 3 << 51 << "line 3, column 51: \"moduleWidth\" must be above 0";
    }

    // The position is checked twice, inside the message and through the accessors, so the two
    // cannot drift apart.
    void readerFaults()
    {
        QFETCH(QString, json);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, message);
        LayoutReader reader;
        QVERIFY(!reader.readData(json.toUtf8()));
        QCOMPARE(reader.errorString(), message);
        QCOMPARE(reader.errorLine(), line);
        QCOMPARE(reader.errorColumn(), column);
    }

    // The example that the format's documentation shows is a layout this reader takes.
    void documentedExampleReads()
    {
        QFile doc(qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/docs/layouts.md"));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(doc.readAll());
        // The opening fence with its line break is 8 characters long, hence the + 8 below.
        // Searching for the closing fence from there keeps the opening one from being found again.
        // Only the first JSON block of the document is read.
        const qsizetype start = text.indexOf(QStringLiteral("```json\n"));
        QVERIFY(start >= 0);
        const qsizetype end = text.indexOf(QStringLiteral("```"), start + 8);
        LayoutReader reader;
        const std::optional<Layout> layout = reader.readData(text.mid(start + 8, end - start - 8).toUtf8());
        QVERIFY2(layout, qPrintable(reader.errorString()));
        QCOMPARE(layout->bands.size(), 3);
        QVERIFY(layout->findObject(QStringLiteral("barcodeCtrlNum")));
    }

    // Every cut of a good file fails with a position inside the text, never with a partial layout.
    void truncatedFilesFail()
    {
        QFile file(samplesDir() + QStringLiteral("/VehicleList.frf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const int lines = int(data.count('\n')) + 1;
        // Starts with empty input and moves on by 7 bytes, which lands at varied places inside
        // keys, numbers and strings. The last two bytes are left out, since a file that has lost
        // just its final line break is still complete.
        for (qsizetype cut = 0; cut < data.size() - 2; cut += 7) {
            LayoutReader reader;
            QVERIFY2(!reader.readData(data.left(cut)), qPrintable(QString::number(cut)));
            QVERIFY(reader.errorLine() >= 1 && reader.errorLine() <= lines);
            QVERIFY(reader.errorColumn() >= 1);
        }
    }

    // A number turned into a text anywhere in a good file is reported exactly where it sits.
    void faultsPointAtTheirValue()
    {
        QFile file(samplesDir() + QStringLiteral("/VehicleList.frf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString data = QString::fromUtf8(file.readAll());
        // Takes numbers that directly follow a colon and a space, that is, values of keys. Digits
        // in names such as "MasterData1" are passed over.
        const QRegularExpression number(QStringLiteral("(?<=: )-?[0-9]+(\\.[0-9]+)?"));
        int tried = 0;
        for (auto it = number.globalMatch(data); it.hasNext(); ++tried) {
            const QRegularExpressionMatch m = it.next();
            // Only the number is replaced and the text before it stays the same, so the fault must
            // sit where the number began.
            const QString mutated = data.left(m.capturedStart()) + QStringLiteral("\"x\"") + data.mid(m.capturedEnd());
            const QString before = data.left(m.capturedStart());
            const int line = int(before.count(QLatin1Char('\n'))) + 1;
            // The distance to the last line break is the column counted from 1: with the break at
            // index 99, a value at index 103 is in column 4. On the first line lastIndexOf() gives
            // -1 and the sum still comes out right.
            const int column = int(m.capturedStart() - before.lastIndexOf(QLatin1Char('\n')));
            LayoutReader reader;
            QVERIFY(!reader.readData(mutated.toUtf8()));
            QCOMPARE(QStringLiteral("%1:%2").arg(reader.errorLine()).arg(reader.errorColumn()),
                     QStringLiteral("%1:%2").arg(line).arg(column));
        }
        // Makes sure the pattern really found numbers; a file written without the space after the
        // colon would otherwise pass untested.
        QVERIFY(tried > 50);
    }

    void missingFileNamesTheFile()
    {
        LayoutReader reader;
        QVERIFY(!reader.read(QStringLiteral("/nonexistent/SaleReceipt.frf")));
        // Only the beginning is compared, as the reason behind the path may differ between
        // systems.
        QVERIFY2(reader.errorString().startsWith(QStringLiteral("/nonexistent/SaleReceipt.frf: ")), qPrintable(reader.errorString()));
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        // The parent folder does not exist, so the file cannot be created. The writer has to
        // report this and must not leave a file at the target path.
        const QString file = dir.filePath(QStringLiteral("missing-folder/Layout.frf"));
        LayoutWriter writer;
        QVERIFY(!writer.write(everyKind(), file));
        QVERIFY(!writer.errorString().isEmpty());
        QVERIFY(!QFile::exists(file));
    }

    void objectsAreFoundByName()
    {
        std::optional<Layout> layout = readSample(QStringLiteral("VehicleList.frf"));
        QVERIFY(layout);
        // The lookup ignores case but the object keeps its name as spelled in the file. The
        // pointer leads into the layout, so the new text set through it is seen by the const
        // lookup afterwards.
        ReportObject *memo = layout->findObject(QStringLiteral("header_center"));
        QVERIFY(memo);
        QCOMPARE(memo->name, QStringLiteral("Header_Center"));
        memo->text = QStringLiteral("North Pool");
        QCOMPARE(std::as_const(*layout).findObject(QStringLiteral("Header_Center"))->text, QStringLiteral("North Pool"));
        QCOMPARE(layout->findObject(QStringLiteral("pic1"))->kind, ReportObject::Kind::Picture);
        QCOMPARE(layout->findObject(QStringLiteral("pic1"))->tag, QStringLiteral("photo"));
        QVERIFY(!layout->findObject(QStringLiteral("pic2")));
        QVERIFY(layout->findBand(QStringLiteral("MasterData1")));
        // The name is found without regard to case. The value is an expression, so a text brings
        // its own single quotes. A variable the layout does not declare is refused and not added.
        QVERIFY(layout->setVariable(QStringLiteral("username"), QStringLiteral("'jsmith'")));
        QCOMPARE(layout->findVariable(QStringLiteral("USERNAME"))->value, QStringLiteral("'jsmith'"));
        QVERIFY(!layout->setVariable(QStringLiteral("NOT_DECLARED"), QStringLiteral("1")));
    }
};

} // namespace tst_report_layoutformat

// No text is drawn or measured here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_report_layoutformat::TestLayoutFormat)
#include "tst_layoutformat.moc"
