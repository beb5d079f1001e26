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
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

class TestCombinedPdf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void documentsOfTypes()
    {
        const QList<TStoredFile> files{{QStringLiteral("12_PAPERFILE_20260105093000_1.jpg"), 10},
                                       {QStringLiteral("12_PHOTO_20260105093000_1.jpg"), 10},
                                       {QStringLiteral("12_CHARGESINVOICE_20260104080000_1.pdf"), 10},
                                       {QStringLiteral("12_CHARGESINVOICE_20260104080000_2.pdf"), 10},
                                       {QStringLiteral("notes.txt"), 3}};
        QCOMPARE(StoredDocumentsOfTypes(files, {QStringLiteral("ChargesInvoice"), QStringLiteral("PaperFile")}),
                 (QStringList{QStringLiteral("12_CHARGESINVOICE_20260104080000_1.pdf"),
                              QStringLiteral("12_CHARGESINVOICE_20260104080000_2.pdf"),
                              QStringLiteral("12_PAPERFILE_20260105093000_1.jpg")}));
        QVERIFY(StoredDocumentsOfTypes(files, {QStringLiteral("TitleApproval")}).isEmpty());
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
        const QString folder = TDocConverter(nullptr).OutputFolder;
        QVERIFY2(folder.startsWith(RunTempFolder()), qPrintable(folder));
        QVERIFY(!folder.startsWith(QDir::tempPath() + QStringLiteral("/ZeltoPDF")));
        const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(RunTempFolder()).permissions() & others, QFile::Permissions());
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

QTEST_MAIN(TestCombinedPdf)
#include "tst_combinedpdf.moc"
