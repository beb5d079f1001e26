// PDF form templates filled from a row and read back as text, forms of two vehicles merged with
// their fields kept apart, stamping and pictures as pages.
#include "../../printing/pdftext.h"
#include "pdftemplate.h"
#include "services/pdfforms.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fields' full names as qpdf lists them.
QStringList fieldNames(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=acroform"), pdf});
    process.waitForFinished(30000);
    QStringList names;
    const QString json = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression name(QStringLiteral("\"fullname\": \"([^\"]*)\""));
    for (auto it = name.globalMatch(json); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

class TestPdfForms : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TFormRow m_row{{QStringLiteral("VIN"), QStringLiteral("1HGCM82633A004352")},
                   {QStringLiteral("OWNER_NAME"), QStringLiteral("Acme Salvage")}};

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void fieldValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("column") << "owner_name" << "Acme Salvage";
        QTest::newRow("third box") << "QX_VIN 3" << "G";
        QTest::newRow("last box") << "QX_VIN 17" << "2";
        QTest::newRow("beyond the text") << "QX_VIN 30" << "";
        QTest::newRow("position not a number") << "QX_VIN x" << "1";
        QTest::newRow("unknown column") << "COLOR" << "";
        QTest::newRow("box of unknown column") << "QX_COLOR 1" << "";
    }
    void fieldValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QCOMPARE(FormFieldValue(field, m_row), value);
    }

    void filledFormShowsItsValues()
    {
        QVERIFY(WritePdfFormTemplate(path(QStringLiteral("form.pdf")), {QStringLiteral("VIN"), QStringLiteral("QX_VIN 3"),
                                                                        QStringLiteral("OWNER_NAME"), QStringLiteral("COLOR")}));
        QString error;
        TPdfInfo info{QStringLiteral("John Smith"), QStringLiteral("Zelto"), QString()};
        QVERIFY2(FillPdfFormFile(path(QStringLiteral("form.pdf")), path(QStringLiteral("77.pdf")), m_row, QStringLiteral("77_"),
                                 info, &error),
                 qPrintable(error));
        const QString text = PdfText(path(QStringLiteral("77.pdf")));
        QVERIFY2(text.contains(QStringLiteral("1HGCM82633A004352")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Acme Salvage")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^\\s*G\\s*$"), QRegularExpression::MultilineOption)), qPrintable(text));
        QCOMPARE(fieldNames(path(QStringLiteral("77.pdf"))),
                 QStringList({QStringLiteral("77_VIN"), QStringLiteral("77_QX_VIN 3"), QStringLiteral("77_OWNER_NAME"),
                              QStringLiteral("77_COLOR")}));

        // Signature forms keep the template's names.
        QVERIFY(FillPdfFormFile(path(QStringLiteral("form.pdf")), path(QStringLiteral("sign.pdf")), m_row, QString(), info, &error));
        QCOMPARE(fieldNames(path(QStringLiteral("sign.pdf"))).first(), QStringLiteral("VIN"));
    }

    void unreadableTemplateIsAnError()
    {
        QFile bad(path(QStringLiteral("bad.pdf")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a pdf");
        bad.close();
        QString error;
        QVERIFY(!FillPdfFormFile(bad.fileName(), path(QStringLiteral("out.pdf")), m_row, QString(), {}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path(QStringLiteral("out.pdf"))));
    }

    void mergedAndStamped()
    {
        const QString form = path(QStringLiteral("merge-form.pdf"));
        QVERIFY(WritePdfFormTemplate(form, {QStringLiteral("VIN")}));
        QString error;
        TFormRow second{{QStringLiteral("VIN"), QStringLiteral("2T1BR32E54C123456")}};
        QVERIFY(FillPdfFormFile(form, path(QStringLiteral("a.pdf")), m_row, QStringLiteral("11_"), {}, &error));
        QVERIFY(FillPdfFormFile(form, path(QStringLiteral("b.pdf")), second, QStringLiteral("12_"), {}, &error));
        const QString merged = path(QStringLiteral("merged.pdf"));
        QVERIFY2(MergePdfFiles({path(QStringLiteral("a.pdf")), path(QStringLiteral("b.pdf"))}, merged,
                               {QStringLiteral("John Smith@Zelto"), QStringLiteral("Zelto"), QStringLiteral("Zelto: Forms")}, &error),
                 qPrintable(error));
        QCOMPARE(PdfPageCount(merged), 2);
        QCOMPARE(fieldNames(merged), QStringList({QStringLiteral("11_VIN"), QStringLiteral("12_VIN")}));

        const QString stamped = path(QStringLiteral("stamped.pdf"));
        QVERIFY2(StampPdfFile(merged, QStringLiteral("COPY FOR FILE"), stamped, &error), qPrintable(error));
        QCOMPARE(PdfPageCount(stamped), 2);
        const QString text = PdfText(stamped);
        QCOMPARE(text.count(QStringLiteral("COPY FOR FILE")), 2);
        QVERIFY(text.contains(QStringLiteral("2T1BR32E54C123456")));

        QVERIFY(!MergePdfFiles({}, path(QStringLiteral("none.pdf")), {}, &error));
        QCOMPARE(PdfPageCount(path(QStringLiteral("missing.pdf"))), -1);
    }

    void picturesBecomePages()
    {
        QImage wide(640, 320, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        QImage tall(200, 500, QImage::Format_RGB32);
        tall.fill(Qt::green);
        QVERIFY(wide.save(path(QStringLiteral("wide.jpg"))));
        QVERIFY(tall.save(path(QStringLiteral("tall.png"))));
        QString error;
        QVERIFY2(ImagesToPdf({path(QStringLiteral("wide.jpg")), path(QStringLiteral("tall.png"))}, path(QStringLiteral("pics.pdf")), &error),
                 qPrintable(error));
        QCOMPARE(PdfPageCount(path(QStringLiteral("pics.pdf"))), 2);
        QVERIFY(!ImagesToPdf({path(QStringLiteral("nothing.jpg"))}, path(QStringLiteral("bad-pics.pdf")), &error));
    }
};

QTEST_MAIN(TestPdfForms)
#include "tst_pdfforms.moc"
