// PDF form templates filled from a row and read back as text, forms of two vehicles merged with
// their fields kept apart, stamping and pictures as pages.
#include "../../printing/pdftext.h"
#include "testwaits.h"
#include "pdftemplate.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "frame/services/pdfformservice.h"
#include "frame/services/pdfforms.h"
#include "testdatamodules.h"
#include "frame/ucl/ucl.h"

#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace tst_pdfforms {

namespace {

// The fields' full names as qpdf lists them.
QStringList fieldNames(const QString &pdf)
{
    // Needs the qpdf program on the search path. If it is missing or prints no such JSON, the list
    // stays empty and the caller's comparison fails.
    QProcess process;
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=acroform"), pdf});
    process.waitForFinished(kHangMs);
    QStringList names;
    const QString json = QString::fromUtf8(process.readAllStandardOutput());
    // Matches the key with exactly one blank after the colon and takes everything up to the next
    // quote, so a field name containing a quote would be cut short.
    static const QRegularExpression name(QStringLiteral("\"fullname\": \"([^\"]*)\""));
    for (auto it = name.globalMatch(json); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

// Templates are written into a temporary folder, filled from a row, and the resulting files are
// read back with PdfText, PdfPageCount and fieldNames, so the tests judge the finished PDF and not
// the calls alone. The folder and the row belong to the test object and are shared by all tests,
// so a file name used in one test must not disturb another. The service test adds a scripted
// connection, an ini file and a watcher for message boxes around the same functions.
class TestPdfForms : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The box tests count characters in this VIN: the 3rd is G and the 17th, the last, is 2.
    // Changing it means changing the expected values in fieldValue_data too.
    TFormRow m_row{{QStringLiteral("VIN"), QStringLiteral("1HGCM82633A004352")},
                   {QStringLiteral("OWNER_NAME"), QStringLiteral("Acme Salvage")}};

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void fieldValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // The field is written in lower case and the row's key in upper case: the column is found
        // regardless of case.
        QTest::newRow("column") << "owner_name" << "Acme Salvage";
        // A box field is QX_, the column, a blank and a position counted from 1. Position 3 of
        // 1HGCM... is G.
        QTest::newRow("third box") << "QX_VIN 3" << "G";
        QTest::newRow("last box") << "QX_VIN 17" << "2";
        // The VIN has 17 characters, so position 30 gives an empty text and no error.
        QTest::newRow("beyond the text") << "QX_VIN 30" << "";
        // A position that cannot be read as a number counts as the first, here the character 1.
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
        // COLOR is not in the row. The form must still be filled, and the field is expected in the
        // result below.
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
        // The VIN contains a G as well, so looking for the letter alone would prove nothing.
        // MultilineOption lets ^ and $ match at each line, so the G must stand on a line by
        // itself, as the box field prints it.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^\\s*G\\s*$"), QRegularExpression::MultilineOption)), qPrintable(text));
        // The prefix goes in front of every field name, including the one without a value, and the
        // template's order is kept.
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
        // A failed fill must leave no output file that could be taken for a finished form.
        QVERIFY(!QFile::exists(path(QStringLiteral("out.pdf"))));
    }

    void mergedAndStamped()
    {
        const QString form = path(QStringLiteral("merge-form.pdf"));
        QVERIFY(WritePdfFormTemplate(form, {QStringLiteral("VIN")}));
        QString error;
        TFormRow second{{QStringLiteral("VIN"), QStringLiteral("2T1BR32E54C123456")}};
        // Both forms come from one template, so both have a field VIN. In a PDF, fields with the
        // same full name are one field with one value; the prefixes 11_ and 12_ keep the two
        // vehicles apart once merged.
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
        // Two pages, two finds: the stamp is on each page, and the text below it can still be
        // read.
        QCOMPARE(text.count(QStringLiteral("COPY FOR FILE")), 2);
        QVERIFY(text.contains(QStringLiteral("2T1BR32E54C123456")));

        // Merging nothing is an error here, unlike in the service's MergePdfForms. No file
        // none.pdf may appear either, since serviceFillsFromTheQueryAndMerges uses that name for a
        // template that does not exist.
        QVERIFY(!MergePdfFiles({}, path(QStringLiteral("none.pdf")), {}, &error));
        // A file that cannot be read counts as -1, which sets it apart from a count of pages.
        QCOMPARE(PdfPageCount(path(QStringLiteral("missing.pdf"))), -1);
    }

    // The data module's fill: the query file's row for the vehicle, the file in the cache
    // folder, the merge list, and the refusals before anything is read.
    void serviceFillsFromTheQueryAndMerges()
    {
        {
            // The inner block destroys the settings object, which writes the cache folder to the
            // ini file before the service is used.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/CacheFolder"), path(QStringLiteral("cache")));
        }
        const QString form = path(QStringLiteral("service-form.pdf"));
        QVERIFY(WritePdfFormTemplate(form, {QStringLiteral("VIN"), QStringLiteral("OWNER_NAME")}));
        const QString query = path(QStringLiteral("form.sdq"));
        QFile queryFile(query);
        QVERIFY(queryFile.open(QIODevice::WriteOnly));
        // The query file starts at the column list. The service puts "Select" and a line break in
        // front, as the check of call.sql shows, and fills in both parameters.
        queryFile.write("vin, owner_name, :USER_NAME as clerk from vw_form_car where id = :CAR_ID");
        queryFile.close();

        OfflineDataModule<ScriptedConnection> dm;
        dm.connection.answer(QStringLiteral("from vw_form_car"),
                             {{QStringLiteral("vin"), ColumnType::String, 0}, {QStringLiteral("owner_name"), ColumnType::String, 0}},
                             {{QStringLiteral("1HGCM82633A004352"), QStringLiteral("Acme Salvage")}});
        TPdfFormService service(&dm);
        ModalWatcher watcher;
        const QString first = service.FillPdfForm(QStringLiteral("77"), form, query);
        // The result lies in the cache folder named in the ini file, and its name ends with the
        // vehicle's number.
        QVERIFY2(first.startsWith(path(QStringLiteral("cache"))) && first.endsWith(QStringLiteral("_77.pdf")), qPrintable(first));
        QVERIFY(PdfText(first).contains(QStringLiteral("Acme Salvage")));
        const ScriptedConnection::Call &call = dm.connection.opened.last();
        QVERIFY(call.sql.startsWith(QStringLiteral("Select\r\nvin, owner_name")));
        // The vehicle was passed as the text "77" but reaches the query as a number. USER_NAME is
        // not part of the call: the service supplies it.
        QCOMPARE(call.params.asInteger("CAR_ID"), qint64(77));
        QCOMPARE(call.params.asString("USER_NAME"), QStringLiteral("John Smith"));
        // The query file is optional: with an empty name the form is still written and joins the
        // merge list.
        const QString second = service.FillPdfForm(QStringLiteral("78"), form, QString());
        QVERIFY(!second.isEmpty());
        QCOMPARE(service.PdfMergeList, QStringList({first, second}));
        QVERIFY(watcher.texts.isEmpty());

        // Each of these four calls must return an empty name. A vehicle number of blanks counts as
        // none.
        QVERIFY(service.FillPdfForm(QStringLiteral(" "), form, QString()).isEmpty());
        QVERIFY(service.FillPdfForm(QStringLiteral("79"), path(QStringLiteral("none.pdf")), QString()).isEmpty());
        QVERIFY(service.FillPdfForm(QStringLiteral("79"), form, path(QStringLiteral("none.fdq"))).isEmpty());
        // The number becomes part of the file name, so one that holds path parts is refused.
        QVERIFY(service.FillPdfForm(QStringLiteral("79/../x"), form, QString()).isEmpty());
        // Only the first three boxes are compared, one for each of the first three refusals, in
        // the order of the calls.
        QCOMPARE(watcher.texts.mid(0, 3),
                 QStringList({QStringLiteral("There Is No Vehicle # Passed To Create PDF-File \"%1\"!!!").arg(form),
                              QStringLiteral("PDF-File \"%1\" To Create This Form Does Not Exist!!!").arg(path(QStringLiteral("none.pdf"))),
                              QStringLiteral("Query-file \"%1\" To Create This Form Does Not Exist!!!").arg(path(QStringLiteral("none.fdq")))}));
        // Refused forms do not join the list: it still holds just those of 77 and 78.
        QCOMPARE(service.PdfMergeList.size(), 2);

        const QString merged = path(QStringLiteral("cache/all.pdf"));
        QVERIFY(service.MergePdfForms(merged));
        QCOMPARE(PdfPageCount(merged), 2);
        // A successful merge empties the list, so the next batch starts afresh.
        QVERIFY(service.PdfMergeList.isEmpty());
        // With the list now empty the merge reports success but writes no file.
        QVERIFY(service.MergePdfForms(path(QStringLiteral("cache/nothing.pdf"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("cache/nothing.pdf"))));
        // The ini file is shared by the whole program, so it goes away again and the cache folder
        // does not reach a later test.
        QFile::remove(AppIniFileName());
    }

    void picturesBecomePages()
    {
        // One picture is wider than tall and the other taller than wide, and they are saved in two
        // formats. Each must give one page.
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
        // A picture that cannot be loaded makes the call fail.
        QVERIFY(!ImagesToPdf({path(QStringLiteral("nothing.jpg"))}, path(QStringLiteral("bad-pics.pdf")), &error));
    }
};

} // namespace tst_pdfforms

QTEST_MAIN(tst_pdfforms::TestPdfForms)
#include "tst_pdfforms.moc"
