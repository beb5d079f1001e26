// The report engine's own PDF writer against Qt's PDF engine on the same pages: the page images
// must match (up to anti-aliasing) and the text must read the same.
#include "pdfpages.h"
#include "printing/engine/pageoutput.h"
#include "printing/engine/renderer.h"
#include "printing/engine/rowsource.h"
#include "printing/engine/truetypesubset.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace tst_report_pdfwriter {

namespace {

// Puts the memo 0.5 mm below its band's top and makes it 5 mm high, so memos built with it line up
// in a row by x and width alone. Callers change the result where they need more: a second line,
// wrapping, stretching or bold.
ReportObject memo(const QString &name, const QString &text, double x, double width,
                  ReportObject::HAlign align = ReportObject::HAlign::Left)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Memo;
    o.name = name;
    o.text = text;
    o.x = x;
    o.y = 0.5;
    o.width = width;
    o.height = 5;
    o.hAlign = align;
    o.font.size = 9;
    return o;
}

// Fills only what the bands here have in common. Dataset, group expression, group name and columns
// belong to particular band types, so the caller sets them on the returned copy before adding it
// to a layout.
Band band(Band::Type type, const QString &name, double height, const QList<ReportObject> &objects)
{
    Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.objects = objects;
    return b;
}

// Takes the flags before the font, unlike the primitive itself, so that plain texts can leave out
// font and colour. Without a font the text gets FontSpec's own defaults, not those of font()
// below.
TextPrimitive text(const QRectF &rect, const QString &value, int flags, FontSpec font = {}, QColor color = Qt::black)
{
    return TextPrimitive{rect, value, font, flags, color, QStringLiteral("T")};
}

// The three styles are bare positional flags in the order bold, italic, underline: font(9, false,
// false, true) is underlined, font(12, true, true) bold italic. A family can be given only after
// all three.
FontSpec font(double size, bool bold = false, bool italic = false, bool underline = false,
              const QString &family = QStringLiteral("DejaVu Sans"))
{
    FontSpec f;
    f.family = family;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return f;
}

bool producedByQt(const QString &pdf)
{
    // The pattern contains zero bytes, so its length has to be spelled out: 11 bytes of "/Producer
    // (", 2 of byte-order mark and 4 for "Qt" in UTF-16 make 17. Without the length the view would
    // end at the first zero, after 13 bytes, and match any producer written in big-endian UTF-16.
    QFile file(pdf);
    file.open(QIODevice::ReadOnly);
    // Qt's engine names itself as the producer (in UTF-16), the engine's own writer does not.
    return file.readAll().contains(QByteArrayView("/Producer (\xfe\xff\x00Q\x00t", 17));
}

} // namespace

// Most tests build pages by hand or with the renderer and hand them to compareWriters(), which
// needs pages the direct writer can set by itself. The last two call writePdf() alone, one to look
// at the embedded fonts, the other to see that a document was passed on to Qt's engine. The files
// of all tests share one temporary directory, so each comparison needs a name of its own.
class TestPdfWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the pages both ways and compares every page's image and the words of the files.
    void compareWriters(const QList<RenderedPage> &pages, const QString &name, int dpi = 150)
    {
        // A failed check in here returns from this helper only, not from the slot that called it.
        // The test is still marked as failed, but the slot goes on: reportPagesMatch() compares
        // its labels even when its list did not match.
        const QString ours = m_dir.filePath(name + QStringLiteral("-direct.pdf"));
        const QString qts = m_dir.filePath(name + QStringLiteral("-qt.pdf"));
        QString error;
        QVERIFY2(writePdf(pages, ours, &error, name), qPrintable(error));
        QVERIFY2(writePdfWithQt(pages, qts, &error, name), qPrintable(error));
        // writePdf() hands a document it cannot set itself to Qt's engine. The comparison below
        // would then hold Qt's output against Qt's output and pass without testing anything, so
        // that case must fail here.
        QVERIFY2(!producedByQt(ours), "the pages went through Qt's engine");
        // The counterpart of the check above: it shows that the producer pattern still recognises
        // a file Qt wrote. If Qt spelled its name differently, the check above would pass for any
        // file.
        QVERIFY(producedByQt(qts));
        const QList<QImage> mine = pdfpages::pageImages(ours, dpi);
        const QList<QImage> theirs = pdfpages::pageImages(qts, dpi);
        // Both counts are checked before the loop, which runs over one list and uses the same
        // index in the other.
        QCOMPARE(mine.size(), pages.size());
        QCOMPARE(theirs.size(), pages.size());
        for (qsizetype i = 0; i < mine.size(); ++i) {
            const pdfpages::Difference d = pdfpages::difference(mine.at(i), theirs.at(i));
            // Images are saved for any difference, the tolerated few pixels included, and before
            // the check below, which leaves the function when it fails. Pages are numbered from 1,
            // as in "list-1-direct.png" beside "list-1-qt.png". A negative count is saved as well
            // and then fails the check.
            if (d.pixels != 0) {
                mine.at(i).save(m_dir.filePath(QStringLiteral("%1-%2-direct.png").arg(name).arg(i + 1)));
                theirs.at(i).save(m_dir.filePath(QStringLiteral("%1-%2-qt.png").arg(name).arg(i + 1)));
            }
            // A few pixels where the rasteriser's rounding of a stroke's edge falls the other way.
            QVERIFY2(d.pixels >= 0 && d.pixels <= 6,
                     qPrintable(QStringLiteral("%1 page %2: %3 pixels differ around (%4,%5 %6x%7); images kept in %8")
                                    .arg(name)
                                    .arg(i + 1)
                                    .arg(d.pixels)
                                    .arg(d.where.x())
                                    .arg(d.where.y())
                                    .arg(d.where.width())
                                    .arg(d.where.height())
                                    .arg(m_dir.path())));
        }
        // Matching images do not prove matching text: glyphs can look right while the codes behind
        // them map to other characters. So the extracted words are compared too, in the order they
        // are read.
        QCOMPARE(pdfpages::words(ours), pdfpages::words(qts));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set ZELTO_KEEP_PDFS to any non-empty value to have the PDFs and the difference images
        // outlast the run; unset or empty, the directory is deleted with the test object.
        m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("ZELTO_KEEP_PDFS"));
        // A skip in initTestCase() skips the whole class, so no later slot has to check for the
        // tools again.
        if (!pdfpages::toolsInstalled())
            QSKIP("pdftoppm and pdftotext (poppler-utils) are not installed");
    }

    // Texts the way reports place them, and the awkward ones: every alignment, wrapping, lines
    // of their own, texts too wide or too tall for their box (clipped), kerning pairs, ligatures,
    // accents, other scripts, spaces at either end, tabs, styles and colours.
    void textsAsThePainterSetsThem()
    {
        RenderedPage page;
        page.size = QSizeF(210, 297);
        const int left = Qt::AlignLeft | Qt::AlignTop;
        const QList<QPair<QString, int>> cases = {
            {QStringLiteral("1HGCM82633A004352"), left},
            {QStringLiteral("AVAWAY To Ty Yo LT"), left},
            {QStringLiteral("$1,234,567.89"), int(Qt::AlignRight | Qt::AlignTop)},
            {QStringLiteral("Centred title"), int(Qt::AlignHCenter | Qt::AlignVCenter)},
            {QStringLiteral("Bottom right"), int(Qt::AlignRight | Qt::AlignBottom)},
            {QStringLiteral("office floor, Springfield"), left},
            {QStringLiteral("Crédit Agricole, Übersee, façade, naïve"), left},
            {QStringLiteral("Ελληνικά и русский"), left},
            {QStringLiteral("שלום עולם"), int(Qt::AlignRight | Qt::AlignTop)},
            {QStringLiteral("  two leading, two trailing  "), int(Qt::AlignRight | Qt::AlignTop)},
            {QStringLiteral("tab\there"), left},
            {QStringLiteral("first line\nsecond line\r\nthird"), left},
            {QStringLiteral("A long note that wraps at word boundaries within its box and goes on"),
             int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap)},
            {QStringLiteral("A much longer text than its box is wide, cut at the box's right edge"), left},
            {QStringLiteral("Wrapped and centred over several lines of a narrow box"),
             int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap)},
            {QStringLiteral("Fish & Chips"), left},
            {QStringLiteral("No glyph here: 漢字 ☃"), left},
            {QStringLiteral("x"), int(Qt::AlignRight | Qt::AlignVCenter)},
        };
        // The 18 boxes run down the left half of the page, 2 mm apart. Three of them, with line
        // breaks or wrapping, are 9 mm high and the other fifteen 5 mm, so the column takes 3 x 11
        // + 15 x 7 = 138 mm and ends at 148, well inside the page. Keep that sum below 297 when
        // adding cases.
        double y = 10;
        for (const auto &[value, flags] : cases) {
            const double height = value.contains(u'\n') || (flags & Qt::TextWordWrap) ? 9 : 5;
            page.items << text(QRectF(15, y, 60, height), value, flags);
            // The line marks the lower edge of the box and also puts a stroke after each text, so
            // that a pen, colour or clip left over from the text would show in the image.
            page.items << LinePrimitive{QLineF(15, y + height, 75, y + height), 0.1, Qt::gray};
            y += height + 2;
        }
        // Styles, sizes and colours beside them.
        y = 10;
        // Nine samples 9 mm apart start again at y = 10 in the right half, so y is 91 after the
        // loop and the items below go on from there.
        const QList<FontSpec> fonts = {font(7), font(8, true), font(10, false, true), font(12, true, true),
                                       font(9, false, false, true), font(14), font(9, false, false, false, QStringLiteral("DejaVu Serif")),
                                       font(9, true, false, false, QStringLiteral("DejaVu Sans Mono")),
                                       font(9, false, false, false, QStringLiteral("Arial"))};
        for (const FontSpec &f : fonts) {
            // The colours must stay opaque. A translucent fill would send the whole document
            // through Qt's engine, and compareWriters() would reject it.
            page.items << FillPrimitive{QRectF(100, y, 90, 7), QColor(230, 240, 255)};
            page.items << text(QRectF(101, y, 88, 7), QStringLiteral("Vehicle 2019 TOYOTA CAMRY, $12,345.00"),
                               Qt::AlignLeft | Qt::AlignVCenter, f, f.bold ? QColor(160, 0, 0) : QColor(Qt::black));
            y += 9;
        }
        // A box too low for its text, and an empty text.
        page.items << text(QRectF(100, y, 60, 2), QStringLiteral("Too tall for the box"), Qt::AlignLeft | Qt::AlignTop);
        // The empty text must neither draw anything nor upset what follows it; the barcode comes
        // next in the list.
        page.items << text(QRectF(100, y + 5, 60, 5), QString(), Qt::AlignLeft);
        BarcodePrimitive barcode;
        barcode.rect = QRectF(100, y + 12, 40, 10);
        // Twenty bars start 2 mm apart, with widths going round 0.5, 0.8 and 1.1 mm. The last
        // starts at 138 and is 0.8 wide, so it ends at 138.8, inside the 40 mm box that reaches to
        // 140.
        for (int i = 0; i < 20; ++i)
            barcode.bars << QRectF(100 + i * 2, y + 12, 0.5 + (i % 3) * 0.3, 10);
        page.items << barcode;
        compareWriters({page}, QStringLiteral("texts"), 200);
    }

    // A family the machine first answers with a face the writer cannot embed (the URW fonts give
    // "Arial" a CFF face; the test's font configuration answers so wherever they are installed)
    // is set in the first TrueType face offered in its place; a family with a TrueType face of
    // its own keeps it, and so does a TrueType family that lacks the style asked.
    void familiesAreSetInFacesTheWriterEmbeds_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("expected"); // empty: any TrueType face
        // The expected names follow the kind of face asked for: sans for Arial, serif for Times
        // New Roman, fixed width for Courier New. They hold for the fonts and font configuration
        // the test runs with.
        QTest::newRow("Arial") << QStringLiteral("Arial") << false << false << QStringLiteral("DejaVu Sans");
        QTest::newRow("Arial bold italic") << QStringLiteral("Arial") << true << true << QStringLiteral("DejaVu Sans");
        QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman") << false << false << QStringLiteral("DejaVu Serif");
        QTest::newRow("Courier New bold") << QStringLiteral("Courier New") << true << false << QStringLiteral("DejaVu Sans Mono");
        QTest::newRow("DejaVu Serif") << QStringLiteral("DejaVu Serif") << false << true << QStringLiteral("DejaVu Serif");
        QTest::newRow("an unknown family") << QStringLiteral("No Such Family") << false << false << QString();
    }
    void familiesAreSetInFacesTheWriterEmbeds()
    {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, expected);
        const FontSpec f = font(9, bold, italic, false, family);
        // Asks Qt for the plain family, without the engine's fontOf(), to learn what the machine
        // itself would answer. If that face can already be embedded, the row proves less, so the
        // log says so and the test goes on.
        if (family == QLatin1String("Arial") && truetypeEmbeddable(QRawFont::fromFont(QFont(family))))
            qInfo("Arial has a TrueType face here (no URW fonts): the substitution is not exercised");
        // fontOf() is the step under test: it turns the engine's font description into the font
        // really used, and the raw font shows which face came out of it.
        const QRawFont raw = QRawFont::fromFont(fontOf(f));
        QVERIFY2(truetypeEmbeddable(raw), qPrintable(raw.familyName()));
        if (!expected.isEmpty())
            QCOMPARE(raw.familyName(), expected);
        // The writer sets it itself, as Qt's engine would.
        RenderedPage page;
        page.size = QSizeF(100, 40);
        page.items << text(QRectF(5, 5, 90, 8), QStringLiteral("Vehicle 2019 TOYOTA CAMRY, $12,345.00"),
                           Qt::AlignLeft | Qt::AlignVCenter, f);
        // The row's tag goes into the file name, with hyphens for spaces, so "Arial bold italic"
        // is written as "family-Arial-bold-italic" and the rows do not overwrite each other's
        // files.
        compareWriters({page}, QStringLiteral("family-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    }

    // A clipped text's graphics state ends where it began: the lines after it keep their own
    // width, a hairline after a thick line and a clipped text included.
    void linesAfterAClippedTextKeepTheirWidth()
    {
        RenderedPage page;
        page.size = QSizeF(210, 297);
        // The order is the test: a 1 mm line, a text that has to be clipped, then two thin lines.
        // If the clip's saved state were not restored properly, the thin lines could come out with
        // the thick line's width.
        page.items << LinePrimitive{QLineF(20, 20, 180, 20), 1.0, Qt::black};
        page.items << text(QRectF(20, 30, 30, 5), QStringLiteral("A text much wider than its little box"),
                           Qt::AlignLeft | Qt::AlignTop);
        // Width 0 is the hairline, the thinnest line the device draws, whereas 0.02 mm is a real
        // width that comes to only about 0.16 pixel at 200 dpi. Both are kept because a writer may
        // treat zero as a case of its own.
        page.items << LinePrimitive{QLineF(20, 50, 180, 50), 0.0, Qt::black};
        page.items << LinePrimitive{QLineF(20, 60, 180, 60), 0.02, Qt::black};
        compareWriters({page}, QStringLiteral("clipped"), 200);
    }

    // Report pages as the renderer makes them: a list with group headers and sums, and a
    // catalogue with stretching notes, a sub-report and two-across labels.
    void reportPagesMatch()
    {
        Layout list;
        list.page.width = 210;
        list.page.height = 297;
        list.bands << band(Band::Type::PageHeader, QStringLiteral("Head"), 10,
                           {memo(QStringLiteral("Title"), QStringLiteral("Vehicles by yard row"), 0, 190)});
        Band header = band(Band::Type::GroupHeader, QStringLiteral("RowHeader"), 6,
                           {memo(QStringLiteral("RowName"), QStringLiteral("Yard row [Master.ROW_NUM]"), 0, 100)});
        // A new group starts where this value changes from one row to the next, so the rows must
        // arrive ordered by it.
        header.expression = QStringLiteral("Master.ROW_NUM");
        list.bands << header;
        Band data = band(Band::Type::MasterData, QStringLiteral("Data"), 6,
                         {memo(QStringLiteral("Lot"), QStringLiteral("[Master.LOT]"), 0, 15),
                          memo(QStringLiteral("Vin"), QStringLiteral("[Master.VIN]"), 15, 45),
                          memo(QStringLiteral("Vehicle"), QStringLiteral("[Master.MAKE] [Master.MODEL]"), 60, 60),
                          memo(QStringLiteral("Note"), QStringLiteral("[Master.NOTE]"), 120, 25),
                          memo(QStringLiteral("Amount"), QStringLiteral("[Master.AMOUNT|$#,##0.00]"), 145, 45,
                               ReportObject::HAlign::Right)});
        // Index 3 is the Note memo, so the order of the memos above matters. At 25 mm it is too
        // narrow for the longer notes; they wrap, and the stretching memo makes its row taller
        // than 6 mm.
        data.objects[3].stretch = true;
        data.objects[3].wordWrap = true;
        data.dataset = QStringLiteral("Master");
        list.bands << data;
        Band footer = band(Band::Type::GroupFooter, QStringLiteral("RowFooter"), 6,
                           {memo(QStringLiteral("RowTotal"), QStringLiteral("[COUNT] cars, total [SUM(Master.AMOUNT)|$#,##0.00]"), 60,
                                 130, ReportObject::HAlign::Right)});
        // The footer is tied to its group by the header band's name, which must be spelled the
        // same here.
        footer.group = QStringLiteral("RowHeader");
        list.bands << footer;
        list.bands << band(Band::Type::PageFooter, QStringLiteral("Foot"), 8,
                           {memo(QStringLiteral("Page"), QStringLiteral("Page [PAGE] of [PAGES]"), 0, 190,
                                 ReportObject::HAlign::Center)});
        // The last two makes hold letters outside ASCII and are therefore read as UTF-8 below. The
        // notes are plain ASCII, and the first is empty, so some rows have nothing to wrap.
        static const char *const makes[] = {"FORD", "TOYOTA", "HONDA", "CHEVROLET", "NISSAN", "Škoda", "Citroën"};
        static const char *const notes[] = {"", "keys present", "runs and drives, front bumper missing, flood vehicle",
                                            "office fleet, no title", "AWAY"};
        QList<QVariantList> rows;
        // The values depend on the index alone, so each run prints the same pages. Row 2 gets a
        // VIN ending in 015838 and the amount 74.50; the integer division i / 30 gives the yard
        // rows 0, 1 and 2, thirty cars each and already in order. Seven makes against five notes
        // let the pairs repeat only after 35 rows.
        for (int i = 0; i < 90; ++i)
            rows << QVariantList{qint64(1000 + i), QStringLiteral("1HGCM82633A%1").arg(i * 7919 % 1000000, 6, 10, QLatin1Char('0')),
                                 QString::fromUtf8(makes[i % 7]), QStringLiteral("MODEL %1").arg(i % 13),
                                 QString::fromLatin1(notes[i % 5]), double(i * 37 % 5000) + 0.5, qint64(i / 30)};
        ReportRenderer renderer(list);
        // The names go by position, so they must stand in the same order as the values of each row
        // above. They are in lower case here while the memos write them in upper case.
        renderer.setDataSet(QStringLiteral("Master"),
                            std::make_shared<TableRowSource>(QStringList{QStringLiteral("lot"), QStringLiteral("vin"),
                                                                         QStringLiteral("make"), QStringLiteral("model"),
                                                                         QStringLiteral("note"), QStringLiteral("amount"),
                                                                         QStringLiteral("row_num")},
                                                             rows));
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        // Ninety rows of at least 6 mm need 540 mm, more than one page of 297. The check makes
        // sure that page breaks, repeated headers and a [PAGES] above 1 are really part of the
        // comparison.
        QVERIFY(renderer.pages().size() >= 2);
        compareWriters(renderer.pages(), QStringLiteral("list"));

        Layout labels;
        labels.page.width = 210;
        labels.page.height = 297;
        Band label = band(Band::Type::MasterData, QStringLiteral("Labels"), 25.4,
                          {memo(QStringLiteral("Name"), QStringLiteral("[Master.NAME]"), 4, 85),
                           memo(QStringLiteral("City"), QStringLiteral("[Master.CITY], [Master.STATE] [Master.ZIP]"), 4, 85)});
        // memo() puts both texts at 0.5 mm, one over the other. The name ends at 5.5 mm, so the
        // city line is moved to 6, just below it.
        label.objects[1].y = 6;
        label.objects[0].font.bold = true;
        label.dataset = QStringLiteral("Master");
        // Two labels side by side, 4 mm apart, put the 30 buyers into 15 rows of 25.4 mm. That is
        // 381 mm, so the labels too run past their first page.
        label.columns = 2;
        label.columnGap = 4;
        labels.bands << label;
        QList<QVariantList> buyers;
        for (int i = 0; i < 30; ++i)
            buyers << QVariantList{QStringLiteral("Buyer %1 Fairfield Office").arg(i), QStringLiteral("Springfield"),
                                   QStringLiteral("IL"), QStringLiteral("6270%1").arg(i % 10)};
        ReportRenderer labelRenderer(labels);
        labelRenderer.setDataSet(QStringLiteral("Master"),
                                 std::make_shared<TableRowSource>(QStringList{QStringLiteral("name"), QStringLiteral("city"),
                                                                              QStringLiteral("state"), QStringLiteral("zip")},
                                                                  buyers));
        QVERIFY2(labelRenderer.render(), qPrintable(labelRenderer.errorString()));
        compareWriters(labelRenderer.pages(), QStringLiteral("labels"));
    }

    // Each font goes in once, as a subset, and the pages name it; the file opens in poppler.
    void fontsAreEmbeddedSubsets()
    {
        RenderedPage page;
        page.size = QSizeF(100, 100);
        // Three texts but only two faces: the first and the last share the plain one, and the bold
        // one needs a font of its own.
        page.items << text(QRectF(5, 5, 90, 6), QStringLiteral("Plain"), Qt::AlignLeft)
                   << text(QRectF(5, 15, 90, 6), QStringLiteral("Bold"), Qt::AlignLeft, font(10, true))
                   << text(QRectF(5, 25, 90, 6), QStringLiteral("Plain again"), Qt::AlignLeft);
        const QString pdf = m_dir.filePath(QStringLiteral("fonts.pdf"));
        QString error;
        // The same page is written twice, so a writer that embedded its fonts once per page would
        // list four of them instead of two.
        QVERIFY2(writePdf({page, page}, pdf, &error), qPrintable(error));
        QProcess process;
        process.start(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        // pdffonts prints a line of column titles and a line of dashes before the fonts; mid(2)
        // drops both and leaves one line per font.
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines) {
            // Only the first field is taken from the split, since a type such as "CID TrueType"
            // contains a space itself and shifts the fields after it. The name must begin with the
            // six capitals and plus sign that mark a subset; the bold face passes too, as its name
            // also starts with DejaVuSans.
            const QStringList f = line.simplified().split(u' ');
            // name type encoding emb sub uni object generation
            QVERIFY2(f.first().contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+DejaVuSans"))), qPrintable(line));
            // The three answers in a row are the columns emb, sub and uni: embedded, a subset, and
            // with a map back to Unicode, which text extraction relies on.
            QVERIFY2(line.contains(QStringLiteral("CID TrueType")) && line.contains(QStringLiteral("yes yes yes")), qPrintable(line));
        }
        QCOMPARE(pdfpages::words(pdf), (QStringList{QStringLiteral("Plain"), QStringLiteral("Bold"), QStringLiteral("Plain"),
                                                    QStringLiteral("again"), QStringLiteral("Plain"), QStringLiteral("Bold"),
                                                    QStringLiteral("Plain"), QStringLiteral("again")}));
    }

    // Pictures, translucent colours and synthesized styles stay with Qt's engine, for the whole
    // document.
    void picturesGoThroughQt()
    {
        RenderedPage page;
        page.size = QSizeF(100, 100);
        // This text alone would not need Qt's engine; the picture beside it takes the whole page
        // there.
        page.items << text(QRectF(5, 5, 90, 6), QStringLiteral("Logo below"), Qt::AlignLeft);
        QImage logo(20, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        page.items << ImagePrimitive{QRectF(10, 20, 30, 30), logo, QStringLiteral("Logo")};
        const QString pdf = m_dir.filePath(QStringLiteral("picture.pdf"));
        QString error;
        QVERIFY2(writePdf({page}, pdf, &error), qPrintable(error));
        QVERIFY(producedByQt(pdf));
        const QList<QImage> images = pdfpages::pageImages(pdf, 72);
        QCOMPARE(images.size(), 1);
        // The picture covers 10 to 40 mm across and 20 to 50 mm down, so its middle is at 25 and
        // 35 mm, which is pixel 70, 99 at 72 dpi. Pure red has a qGray of 87 and white paper 255,
        // so a value below 200 means the picture was drawn.
        QVERIFY(qGray(images.first().pixel(QPoint(70, 99))) < 200); // red in grey, mm 25 at 72 dpi

        // A style the family has no face for is synthesized by Qt's engine: a document that
        // meets one on its last page is written again through it, whole.
        RenderedPage plain;
        plain.size = QSizeF(100, 100);
        plain.items << text(QRectF(5, 5, 90, 6), QStringLiteral("Plain page"), Qt::AlignLeft);
        // A copy of the plain page with one more text, so the bold style is the only thing that
        // sets it apart from the two pages before it.
        RenderedPage synthetic = plain;
        synthetic.items << text(QRectF(5, 15, 90, 6), QStringLiteral("Bold of a family without bold"), Qt::AlignLeft,
                                font(10, true, false, false, QStringLiteral("DejaVu Math TeX Gyre")));
        QVERIFY2(writePdf({plain, plain, synthetic}, pdf, &error), qPrintable(error));
        QVERIFY(producedByQt(pdf));
        // Three pages, no more and no fewer: those set before the change of engine must be neither
        // lost nor written twice. The word looked for next occurs only in the text with the
        // synthesized style.
        QCOMPARE(pdfpages::pageImages(pdf, 72).size(), 3);
        QVERIFY2(pdfpages::words(pdf).contains(QStringLiteral("without")), qPrintable(pdfpages::words(pdf).join(u' ')));

        RenderedPage faint;
        faint.size = QSizeF(100, 100);
        // An alpha of 60 out of 255 makes the fill translucent, and this alone, with no text or
        // picture on the page, must be enough to choose Qt's engine.
        faint.items << FillPrimitive{QRectF(0, 0, 50, 50), QColor(0, 0, 0, 60)};
        QVERIFY2(writePdf({faint}, pdf, &error), qPrintable(error));
        QVERIFY(producedByQt(pdf));
    }
};

} // namespace tst_report_pdfwriter

// The macro creates the application object before any slot runs, which Qt's font classes need. The
// moc file is included after it because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_MAIN(tst_report_pdfwriter::TestPdfWriter)
#include "tst_pdfwriter.moc"
