// One PDF of a record's stored documents: which stored files are its documents (by type, any
// case, in stored order), and a PDF and a picture joined into one file whose text and pages read
// back, other files left out.
#include "../../printing/pdftext.h"
#include "frame/services/combinedpdf.h"
#include "frame/services/pdfforms.h"
#include "frame/ucl/ucl.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace tst_combinedpdf {

// A scanner's multi-page TIFF: one solid uncompressed RGB page per colour, each page's directory
// chained to the next (Qt itself writes single-page TIFFs only).
static bool writeTiffPages(const QString &path, const QList<QColor> &colours)
{
    const quint32 width = 40, height = 30, pixels = width * height * 3;
    QByteArray file("II*\0", 4);
    auto put16 = [&file](quint32 v) { file.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto put32 = [&](quint32 v) { put16(v & 0xffff); put16(v >> 16); };
    put32(8); // the first directory follows the header
    for (int n = 0; n < colours.size(); ++n) {
        const quint32 ifd = quint32(file.size());
        const quint16 entries = 10;
        const quint32 bitsAt = ifd + 2 + 12 * entries + 4;
        const quint32 dataAt = bitsAt + 6;
        const quint32 next = n + 1 < colours.size() ? dataAt + pixels : 0;
        put16(entries);
        auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
            put16(tag);
            put16(type);
            put32(count);
            put32(value);
        };
        entry(256, 4, 1, width);
        entry(257, 4, 1, height);
        entry(258, 3, 3, bitsAt); // 8 bits for each of the three samples, stored below
        entry(259, 3, 1, 1);      // no compression
        entry(262, 3, 1, 2);      // RGB
        entry(273, 4, 1, dataAt);
        entry(277, 3, 1, 3);
        entry(278, 4, 1, height);
        entry(279, 4, 1, pixels);
        entry(284, 3, 1, 1);
        put32(next);
        put16(8);
        put16(8);
        put16(8);
        const QColor c = colours.at(n);
        for (quint32 i = 0; i < width * height; ++i)
            file.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    }
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

class TestCombinedPdf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Where a word stands on each page, in points from the page's top left (pdftotext -bbox).
    static QList<QRectF> wordBoxes(const QString &pdf, const QString &word)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        if (!process.waitForFinished(kHangMs))
            return {};
        const QString html = QString::fromUtf8(process.readAllStandardOutput());
        static const QRegularExpression box(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
        QList<QRectF> boxes;
        for (const QRegularExpressionMatch &m : box.globalMatch(html)) {
            if (m.captured(5) == word)
                boxes << QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        }
        return boxes;
    }

private Q_SLOTS:
    void documentsOfTypes_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("taken");
        const QStringList towCall{QStringLiteral("ChargesInvoice"), QStringLiteral("PaperFile")};
        // The file store's order is the pages' order, not the names'.
        QTest::newRow("store order") << QStringList{QStringLiteral("12_PAPERFILE_20260105093000_1.jpg"),
                                                    QStringLiteral("12_PHOTO_20260105093000_1.jpg"),
                                                    QStringLiteral("12_CHARGESINVOICE_20260104080000_2.pdf"),
                                                    QStringLiteral("12_ChargesInvoice_20260104080000_1.pdf"),
                                                    QStringLiteral("notes.txt")}
                                     << towCall
                                     << QStringList{QStringLiteral("12_PAPERFILE_20260105093000_1.jpg"),
                                                    QStringLiteral("12_CHARGESINVOICE_20260104080000_2.pdf"),
                                                    QStringLiteral("12_ChargesInvoice_20260104080000_1.pdf")};
        // The type stands between two underscores: a longer type that begins with it is another.
        QTest::newRow("between underscores")
            << QStringList{QStringLiteral("12_TowReceiptCopy_1.jpg"), QStringLiteral("12_TowReceipt_1.jpg"),
                           QStringLiteral("12_TowReceipt.jpg"), QStringLiteral("12_X_TowReceipt_1.pdf")}
            << TDocConverter::CarDocumentTypes()
            << QStringList{QStringLiteral("12_TowReceipt_1.jpg"), QStringLiteral("12_X_TowReceipt_1.pdf")};
        QTest::newRow("no such type") << QStringList{QStringLiteral("12_PAPERFILE_1.jpg")} << QStringList{QStringLiteral("TitleApproval")}
                                      << QStringList{};
    }

    void documentsOfTypes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, types);
        QFETCH(QStringList, taken);
        QList<TStoredFile> files;
        for (const QString &name : std::as_const(stored))
            files << TStoredFile{name, 10};
        QCOMPARE(StoredDocumentsOfTypes(files, types), taken);
    }

    // Scans (JPEG, TIFF, and PNG as the scanner service stores them) and PDFs make pages; a stored
    // document of a matching type in another format adds none.
    void combinableFormats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("page");
        QTest::newRow("pdf") << QStringLiteral("12_TowReceipt_1.PDF") << true;
        QTest::newRow("jpg") << QStringLiteral("12_TowReceipt_1.jpg") << true;
        QTest::newRow("jpeg") << QStringLiteral("12_TowReceipt_1.JPEG") << true;
        QTest::newRow("tif") << QStringLiteral("12_TowReceipt_1.tif") << true;
        QTest::newRow("tiff") << QStringLiteral("12_TowReceipt_1.TIFF") << true;
        QTest::newRow("doc") << QStringLiteral("12_TowReceipt_1.doc") << false;
        QTest::newRow("png") << QStringLiteral("12_TowReceipt_1.png") << true;
        QTest::newRow("gif") << QStringLiteral("12_TowReceipt_1.gif") << false;
        QTest::newRow("bmp") << QStringLiteral("12_TowReceipt_1.bmp") << false;
    }

    void combinableFormats()
    {
        QFETCH(QString, name);
        QFETCH(bool, page);
        QCOMPARE(IsCombinablePdf(name) || IsCombinablePicture(name), page);
    }

    // The number stands in bold red 20-point letters 5 mm from the left and 5 mm from the top of
    // every page, a Letter page and an A4 landscape page alike.
    void stampAtItsPlaceOnEveryPage()
    {
        const QString input = path(QStringLiteral("pages.pdf"));
        {
            QPdfWriter writer(input);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            QPainter painter(&writer);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
            painter.drawText(QPointF(2000, 4000), QStringLiteral("first"));
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(QPageLayout::Landscape);
            writer.newPage();
            painter.drawText(QPointF(2000, 4000), QStringLiteral("second"));
        }
        const QString stamped = path(QStringLiteral("pages-stamped.pdf"));
        QString error;
        QVERIFY2(StampPdfFile(input, QStringLiteral("TowCall # 4471"), stamped, &error), qPrintable(error));
        QCOMPARE(PdfPageCount(stamped), 2);
        const QList<QRectF> boxes = wordBoxes(stamped, QStringLiteral("TowCall"));
        QCOMPARE(boxes.size(), 2);
        const qreal fiveMm = 5 * 72 / 25.4;
        for (const QRectF &box : boxes) {
            QVERIFY2(qAbs(box.left() - fiveMm) < 2, qPrintable(QString::number(box.left())));
            QVERIFY2(qAbs(box.top() - fiveMm) < 3, qPrintable(QString::number(box.top())));
            // The box of a line of 20-point letters.
            QVERIFY2(box.height() > 18 && box.height() < 26, qPrintable(QString::number(box.height())));
        }
        QVERIFY(PdfText(stamped).contains(QStringLiteral("second")));
    }

    void pdfAndPictureInOneFile()
    {
        {
            QPdfWriter writer(path(QStringLiteral("invoice.pdf")));
            QPainter painter(&writer);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
            painter.drawText(QPointF(200, 400), QStringLiteral("Charges Invoice 4471"));
        }
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(path(QStringLiteral("paper.jpg")), "JPG"));
        QFile text(path(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a page");
        text.close();

        QString error;
        const QString output = path(QStringLiteral("combined.pdf"));
        QVERIFY2(CombineDocumentsToPdf({path(QStringLiteral("invoice.pdf")), path(QStringLiteral("notes.txt")),
                                        path(QStringLiteral("paper.jpg"))},
                                       output, &error),
                 qPrintable(error));
        QCOMPARE(PdfPageCount(output), 2);
        QVERIFY(PdfText(output).contains(QStringLiteral("Charges Invoice 4471")));
    }

    // Combined documents are written in the run's own folder, which no other account can enter,
    // never in the shared temporary folder.
    void writtenInTheRunsOwnFolder()
    {
        const TDocConverter converter(nullptr);
        const QString folder = converter.OutputFolder;
        QVERIFY2(folder.startsWith(RunTempFolder()), qPrintable(folder));
        // Between builds the work folder is that folder itself.
        QCOMPARE(converter.WorkFolder, folder.endsWith(u'/') ? folder : folder + u'/');
        QVERIFY(!folder.startsWith(QDir::tempPath() + QStringLiteral("/ZeltoPDF")));
        const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(RunTempFolder()).permissions() & others, QFile::Permissions());
    }

    // Every page of a scanned TIFF is a page of the PDF, in order, not only its first.
    void multiPageTiffGivesEveryPage()
    {
        const QString tiff = path(QStringLiteral("12_Title_1.tif"));
        QVERIFY2(QImageReader::supportedImageFormats().contains("tiff"),
                 "the TIFF image plugin is missing (scripts/setup installs it)");
        QVERIFY(writeTiffPages(tiff, {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}));
        QCOMPARE(QImageReader(tiff).imageCount(), 3);
        QCOMPARE(PicturePages(tiff).size(), 3);
        QCOMPARE(PicturePages(tiff).at(2).pixelColor(5, 5), QColor(Qt::blue));

        QString error;
        const QString output = path(QStringLiteral("tiff.pdf"));
        QVERIFY2(CombineDocumentsToPdf({tiff}, output, &error), qPrintable(error));
        QCOMPARE(PdfPageCount(output), 3);
    }

    // A scan becomes a PDF beside it, of as many pages as it has; a missing or unreadable file
    // gives no PDF.
    void scanConvertedBesideIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::newRow("three-page TIFF") << QStringLiteral("20_Title_1.tif") << 3;
        QTest::newRow("JPEG") << QStringLiteral("20_Photo_1.jpg") << 1;
        QTest::newRow("missing") << QStringLiteral("20_Gone_1.jpg") << 0;
        QTest::newRow("unreadable") << QStringLiteral("20_Broken_1.tif") << 0;
    }
    void scanConvertedBesideIt()
    {
        QFETCH(QString, name);
        QFETCH(int, pages);
        const QString scan = path(name);
        if (name.contains(QLatin1String("Title")))
            QVERIFY(writeTiffPages(scan, {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}));
        if (name.contains(QLatin1String("Photo"))) {
            QImage picture(300, 200, QImage::Format_RGB32);
            picture.fill(Qt::white);
            QVERIFY(picture.save(scan, "JPG"));
        }
        if (name.contains(QLatin1String("Broken"))) {
            QFile broken(scan);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture");
        }
        const QString pdf = name.endsWith(QLatin1String(".tif")) ? TDocConverter::TiffToPDF(scan) : TDocConverter::JpegToPDF(scan);
        if (pages == 0) {
            QCOMPARE(pdf, QString());
            return;
        }
        QCOMPARE(pdf, path(QFileInfo(name).completeBaseName() + QStringLiteral(".pdf")));
        QCOMPARE(PdfPageCount(pdf), pages);
    }

    // A picture or PDF that cannot be read is left out and named; the others still make the file.
    void unreadableDocumentIsLeftOutAndNamed()
    {
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(path(QStringLiteral("good.jpg")), "JPG"));
        for (const char *name : {"broken.jpg", "broken.pdf"}) {
            QFile broken(path(QString::fromLatin1(name)));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not what the name says");
        }
        QString error;
        QStringList unreadable;
        const QString output = path(QStringLiteral("partial.pdf"));
        QVERIFY2(CombineDocumentsToPdf({path(QStringLiteral("broken.jpg")), path(QStringLiteral("good.jpg")),
                                        path(QStringLiteral("broken.pdf"))},
                                       output, &error, &unreadable),
                 qPrintable(error));
        QCOMPARE(PdfPageCount(output), 1);
        QCOMPARE(unreadable, (QStringList{QStringLiteral("broken.jpg"), QStringLiteral("broken.pdf")}));
    }

    void nothingToCombine()
    {
        QString error;
        QVERIFY(!CombineDocumentsToPdf({path(QStringLiteral("notes.txt"))}, path(QStringLiteral("none.pdf")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path(QStringLiteral("none.pdf"))));
        QVERIFY(!CombineDocumentsToPdf({path(QStringLiteral("missing.jpg"))}, path(QStringLiteral("none.pdf")), &error));
    }
};

} // namespace tst_combinedpdf

QTEST_MAIN(tst_combinedpdf::TestCombinedPdf)
#include "tst_combinedpdf.moc"
