/*
 * Checks how a usage name leads to a selected printer and a job, with fallback to shorter names,
 * refusals, tray codes and copies, and how prnsetup.ini is read and written. A test first stores
 * usage settings in the registry and then builds the routing, because loading reads them and marks
 * usages as set up. Prints land in a temporary spool folder as tickets with a PDF, which jobs()
 * reads back. Registry and spool are emptied before each test function and each data row.
 */
#include "../folderprinters.h"
#include "printing/routing/printerbackend.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/prnsetupini.h"
#include "printing/routing/usagesetting.h"
#include "printing/engine/renderedpage.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_printer_routing {

class TestPrinterRouting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void usageTails_data();
    void usageTails();
    void tailFallback_data();
    void tailFallback();
    void prnSetupRoundTrip();
    void prnSetupKeyOrder();
    void prnSetupRejectsGarbage();
    void refusedSelections_data();
    void refusedSelections();
    void trayMismatchRaises();
    void printsThroughFolder();
    void refusedJobFails();
    void copiesPerUsage();
    void loginMarksSetUp();
    void printWithoutPrinterIsSkipped();

private:
    std::unique_ptr<PrinterRouting> makeRouting();
    void setUsage(const QString &usage, const QString &printer, const QString &tray, int code, int copies = 1,
                  bool enabled = true);
    QList<QJsonObject> jobs() const;

    QTemporaryDir m_home;
    QTemporaryDir m_spool;
};

// A stored usage is sound when printer, tray and code agree with an entry here, such as Office,
// Tray 1, 260. The list has no printer Gone and no code 999, and tests use both as bad settings.
static const char printersJson[] = R"({"printers": [
  {"name": "Office", "trays": [{"name": "Tray 1", "code": 260}, {"name": "Tray 2", "code": 261}, {"name": "Tray 3", "code": 262}]},
  {"name": "Checks", "trays": [{"name": "Manual", "code": 4}]}
]})";

void TestPrinterRouting::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    // init deletes this file, so its path has to lie in the temporary home. A failure here ends
    // the run before init is called.
    QVERIFY(Registry::fileName().startsWith(m_home.path()));
    SetDebugLogging(false);
}

void TestPrinterRouting::init()
{
    QFile::remove(Registry::fileName());
    // A new folder lets job counts start from zero and gives the first job the number 0001, which
    // refusedJobFails relies on.
    m_spool.remove();
    m_spool = QTemporaryDir();
    QVERIFY(m_spool.isValid());
    QVERIFY(WriteFolderPrinters(m_spool.path(), printersJson));
}

// Usages as a login reads them: the catalogue says which are required and take a tray.
std::unique_ptr<PrinterRouting> TestPrinterRouting::makeRouting()
{
    // Call this after setUsage: loading holds the stored settings against the back end's printers
    // and marks each usage as set up or not, as loginMarksSetUp shows.
    auto routing = std::make_unique<PrinterRouting>(std::make_unique<FolderPrinterBackend>(m_spool.path()));
    const CatalogQuery query = [](const QString &sql) {
        CatalogRows rows;
        if (!sql.contains(QStringLiteral("app_printers")))
            return rows;
        const QStringList usages = {QStringLiteral("DefaultReport"), QStringLiteral("InvoiceCopy1"),
                                    QStringLiteral("InvoiceCopy2"), QStringLiteral("BuyerInvoiceCopy1"),
                                    QStringLiteral("BuyerInvoiceCopy2"), QStringLiteral("Check_Printer")};
        // All six are required and take a tray. loginMarksSetUp expects them back in this order.
        for (const QString &u : usages)
            rows.append({{QStringLiteral("PRINTERUSAGE"), u}, {QStringLiteral("REQUIRED"), 1}, {QStringLiteral("TRAYSELECT"), 1}});
        return rows;
    };
    routing->LoadPrinterSettings(query, 4, QStringLiteral("pool1"), QStringLiteral("Default"));
    return routing;
}

// Writes straight to the registry without holding tray or code against the printer list, so a test
// can store a pair that does not match. The numbers and the flag are stored as text.
void TestPrinterRouting::setUsage(const QString &usage, const QString &printer, const QString &tray, int code,
                                  int copies, bool enabled)
{
    const QString key = LocationRegistryKey(QStringLiteral("Default")) + usage;
    Registry::writeValue(key, QStringLiteral("PrinterName"), printer);
    Registry::writeValue(key, QStringLiteral("TrayName"), tray);
    Registry::writeValue(key, QStringLiteral("TrayCode"), QString::number(code));
    Registry::writeValue(key, QStringLiteral("Copies"), QString::number(copies));
    Registry::writeValue(key, QStringLiteral("Enabled"), enabled ? QStringLiteral("1") : QStringLiteral("0"));
}

// Returns the tickets in name order. A ticket gets missingPdf when its document cannot be opened
// or does not begin with %PDF; otherwise the key is absent and reads as false.
QList<QJsonObject> TestPrinterRouting::jobs() const
{
    QList<QJsonObject> result;
    const QDir dir(m_spool.path());
    const QStringList tickets = dir.entryList({QStringLiteral("job-*.json")}, QDir::Files, QDir::Name);
    for (const QString &name : tickets) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            result.append(QJsonDocument::fromJson(file.readAll()).object());
        // Five characters are the length of ".json", so job-0001.json becomes job-0001.pdf.
        const QString pdf = dir.filePath(name.chopped(5) + QStringLiteral(".pdf"));
        QFile document(pdf);
        if (!document.open(QIODevice::ReadOnly) || !document.read(5).startsWith("%PDF"))
            result.last().insert(QStringLiteral("missingPdf"), true);
    }
    return result;
}

void TestPrinterRouting::usageTails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("tails");
    QTest::newRow("six characters have none") << "Report" << QStringList();
    QTest::newRow("seven give one") << "Reports" << QStringList{"eports"};
    // Tails lose one character at a time from the front and stop at six. This name has 17
    // characters, so its tails run from 16 down to 6, eleven in all.
    QTest::newRow("longest first") << "BuyerInvoiceCopy1"
                                   << QStringList{"uyerInvoiceCopy1", "yerInvoiceCopy1", "erInvoiceCopy1",
                                                  "rInvoiceCopy1", "InvoiceCopy1", "nvoiceCopy1", "voiceCopy1",
                                                  "oiceCopy1", "iceCopy1", "ceCopy1", "eCopy1"};
    QTest::newRow("empty") << "" << QStringList();
}

void TestPrinterRouting::usageTails()
{
    QFETCH(QString, name);
    QFETCH(QStringList, tails);
    QCOMPARE(UsageTails(name), tails);
}

void TestPrinterRouting::tailFallback_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("tailSetUp");
    QTest::addColumn<QString>("expectedPrinter");
    QTest::addColumn<bool>("opensSetup");
    QTest::newRow("copy 1 falls back to its tail") << "BuyerInvoiceCopy1" << true << "Checks" << false;
    QTest::newRow("copy 2 falls back to its tail") << "BuyerInvoiceCopy2" << true << "Checks" << false;
    // With neither name set up, the set-up window opens, and the requested usage then goes on with
    // its own printer, Office.
    QTest::newRow("tail not set up opens set-up") << "BuyerInvoiceCopy2" << false << "Office" << true;
}

void TestPrinterRouting::tailFallback()
{
    QFETCH(QString, requested);
    QFETCH(bool, tailSetUp);
    QFETCH(QString, expectedPrinter);
    QFETCH(bool, opensSetup);

    // The requested usage has a printer of its own but is not set up; its tail prints elsewhere.
    setUsage(requested, QStringLiteral("Office"), QStringLiteral("Tray 1"), 260);
    // Cuts off "Buyer", so BuyerInvoiceCopy2 leaves InvoiceCopy2. That is the fifth entry of
    // UsageTails; the four longer ones are not in the catalogue.
    const QString tail = requested.mid(5);
    if (tailSetUp)
        setUsage(tail, QStringLiteral("Checks"), QStringLiteral("Manual"), 4);
    auto routing = makeRouting();
    // The settings stored above are complete, so loading would mark the usage as set up. The mark
    // is taken back by hand to force the search for a tail.
    routing->SetUsageSetUp(requested, false);
    QCOMPARE(routing->IsSetUp(tail), tailSetUp);
    QStringList opened;
    // Notes the usage and changes nothing, like a user who closes the window again. The name
    // handed over has to be the requested one, not a tail.
    routing->ShowSetup = [&](const QString &usage) { opened << usage; };

    QVERIFY(routing->SelectPrinterForUsage(requested));
    QCOMPARE(routing->CurrentPrinter(), expectedPrinter);
    QCOMPARE(opened, opensSetup ? QStringList{requested} : QStringList());
}

// The two sections start from different defaults. A fresh TPrinterUsageSetting is required,
// enabled and takes a tray, while IniDefaults() has these three at 0. prnSetupKeyOrder spells out
// the text of both.
static PrnSetupIni sampleIni()
{
    PrnSetupIni ini;
    TPrinterUsageSetting a;
    a.PrinterName = QStringLiteral("Office");
    a.TrayName = QStringLiteral("Tray 3");
    a.TrayCode = 262;
    a.Copies = 3;
    ini.append(SectionFromSetting(QStringLiteral("InvoiceCopy1"), a));
    TPrinterUsageSetting b = IniDefaults();
    b.PrinterName = QStringLiteral("\\\\server\\Checks");
    ini.append(SectionFromSetting(QStringLiteral("Check_Printer"), b));
    return ini;
}

void TestPrinterRouting::prnSetupRoundTrip()
{
    const QByteArray text = WritePrnSetupIni(sampleIni());
    PrnSetupIni read;
    QString error;
    QVERIFY2(ReadPrnSetupIni(text, read, &error), qPrintable(error));
    // Comparing the rewritten text covers each key and the order without going through the
    // settings field by field.
    QCOMPARE(WritePrnSetupIni(read), text);

    // And through the file, written safely.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prnsetup.ini"));
    QVERIFY(SavePrnSetupIniFile(file, read, &error));
    PrnSetupIni again;
    QVERIFY(LoadPrnSetupIniFile(file, again, &error));
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QCOMPARE(raw.readAll(), text);
    // Sections are found whatever the case of the name: the file has InvoiceCopy1.
    QCOMPARE(SettingFromSection(*again.find(QStringLiteral("invoicecopy1"))).Copies, 3);
    QCOMPARE(SettingFromSection(*again.find(QStringLiteral("Check_Printer"))).PrinterName, QStringLiteral("\\\\server\\Checks"));
}

void TestPrinterRouting::prnSetupKeyOrder()
{
    // Seven keys in a fixed order, one empty line between sections and none after the last. An
    // empty value keeps its key, as TrayName does, and the backslashes of a share name are written
    // unescaped.
    const QByteArray expected = "[InvoiceCopy1]\r\nRequired=1\r\nEnabled=1\r\nPrinterName=Office\r\nTrayName=Tray 3\r\n"
                                "TrayCode=262\r\nCopies=3\r\nTraySelect=1\r\n\r\n"
                                "[Check_Printer]\r\nRequired=0\r\nEnabled=0\r\nPrinterName=\\\\server\\Checks\r\n"
                                "TrayName=\r\nTrayCode=0\r\nCopies=1\r\nTraySelect=0\r\n";
    QCOMPARE(WritePrnSetupIni(sampleIni()), expected);
    // A file with Unix line ends comes back with them.
    QByteArray unix = expected;
    unix.replace("\r\n", "\n");
    PrnSetupIni read;
    // The kind of line end has to be remembered in the PrnSetupIni, since the writer is given
    // nothing else to go by.
    QVERIFY(ReadPrnSetupIni(unix, read, nullptr));
    QCOMPARE(WritePrnSetupIni(read), unix);
}

void TestPrinterRouting::prnSetupRejectsGarbage()
{
    PrnSetupIni ini = sampleIni();
    QString error;
    // The target already holds two sections, so the count below shows that the refused text, with
    // its single section, did not replace them. Lines count from 1, which makes "nonsense" the
    // third.
    QVERIFY(!ReadPrnSetupIni("[A]\r\nRequired=1\r\nnonsense\r\n", ini, &error));
    QCOMPARE(error, QStringLiteral("prnsetup.ini line 3: not a section or key"));
    QCOMPARE(ini.sections.size(), 2); // untouched
}

void TestPrinterRouting::refusedSelections_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown name, no such printer") << "NoSuchUsage";
    // Office is a printer in the list, but a printer's name is not accepted in place of a usage.
    QTest::newRow("printer name without a registry entry") << "Office";
    QTest::newRow("share name without a registry entry") << "\\\\server\\Office";
    QTest::newRow("disabled usage") << "DefaultReport";
    QTest::newRow("printer removed") << "Check_Printer";
}

void TestPrinterRouting::refusedSelections()
{
    QFETCH(QString, name);
    setUsage(QStringLiteral("DefaultReport"), QStringLiteral("Office"), QStringLiteral("Tray 1"), 260, 1, false);
    setUsage(QStringLiteral("Check_Printer"), QStringLiteral("Gone"), QStringLiteral("Manual"), 4);
    auto routing = makeRouting();
    // Loading leaves a usage unmarked when its printer is gone. Setting the mark by hand takes the
    // selection past that point, to the missing printer itself.
    routing->SetUsageSetUp(QStringLiteral("Check_Printer"), true);
    // An empty handler, so a request for the set-up window neither blocks the test nor changes a
    // setting.
    routing->ShowSetup = [](const QString &) {};
    QCOMPARE(routing->SelectPrinterForUsage(name), false);

    // Nothing prints either, and no warning is shown for it.
    QStringList warnings;
    // Switched on because an empty list of warnings would prove nothing with them off.
    routing->WarnFailedPrints = true;
    ScriptedInteraction user;
    user.tellInto(warnings);
    QVERIFY(!routing->PrintReportToUsages({RenderedPage{QSizeF(210, 297), {}, {}}}, name));
    QCOMPARE(jobs().size(), 0);
    QCOMPARE(warnings, QStringList());
    // A caller that asks learns that nothing went out, with no reason to show.
    QString error = QStringLiteral("stale");
    QVERIFY(!routing->PrintReportToUsages({RenderedPage{QSizeF(210, 297), {}, {}}}, name, QString(), &error));
    // The text planted above must be gone: a silent refusal clears the error, so the caller has no
    // old message to show.
    QCOMPARE(error, QString());
}

void TestPrinterRouting::trayMismatchRaises()
{
    // The code stored for the tray is not the driver's code of it.
    setUsage(QStringLiteral("DefaultReport"), QStringLiteral("Office"), QStringLiteral("Tray 2"), 999);
    // The list gives 261 for Tray 2, so 999 disagrees. Loading stands outside the try and has to
    // accept the mismatch; it is the selection that raises.
    auto routing = makeRouting();
    QString message;
    // If nothing is thrown, the message stays empty and the comparison below fails.
    try {
        routing->SelectPrinterForUsage(QStringLiteral("DefaultReport"));
    } catch (const EPrinterSetupError &e) {
        message = e.message();
    }
    QCOMPARE(message, QStringLiteral("Printers were not properly setup."));
}

void TestPrinterRouting::printsThroughFolder()
{
    setUsage(QStringLiteral("InvoiceCopy1"), QStringLiteral("Office"), QStringLiteral("Tray 3"), 262, 3);
    auto routing = makeRouting();
    QVERIFY(routing->IsSetUp(QStringLiteral("InvoiceCopy1")));
    RenderedPage page{QSizeF(210, 297), {}, {}};
    QVERIFY(routing->PrintReportToUsages({page}, QStringLiteral("InvoiceCopy1")));
    const QList<QJsonObject> written = jobs();
    // Three copies make one job with a count of 3, not three jobs.
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().value(u"printer").toString(), QStringLiteral("Office"));
    QCOMPARE(written.first().value(u"tray").toString(), QStringLiteral("Tray 3"));
    QCOMPARE(written.first().value(u"trayCode").toInt(), 262);
    QCOMPARE(written.first().value(u"copies").toInt(), 3);
    QCOMPARE(written.first().value(u"collate").toBool(), false);
    QCOMPARE(written.first().value(u"usage").toString(), QStringLiteral("InvoiceCopy1"));
    QCOMPARE(written.first().value(u"missingPdf").toBool(), false);
}

// A job the back end refuses is a failed print: warned of, or handed to the caller that asks.
void TestPrinterRouting::refusedJobFails()
{
    setUsage(QStringLiteral("InvoiceCopy1"), QStringLiteral("Office"), QStringLiteral("Tray 3"), 262);
    auto routing = makeRouting();
    QStringList warnings;
    routing->WarnFailedPrints = true;
    ScriptedInteraction user;
    user.tellInto(warnings);
    // The job's document cannot be stored where the spool would put it.
    QVERIFY(QDir(m_spool.path()).mkpath(QStringLiteral("job-0001.pdf")));
    const QList<RenderedPage> pages{RenderedPage{QSizeF(210, 297), {}, {}}};
    // A directory now occupies the name of the first job's PDF, so storing the document fails.
    // Without an error pointer the failure reaches the user as a warning.
    QVERIFY(!routing->PrintReportToUsages(pages, QStringLiteral("InvoiceCopy1")));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(QStringLiteral("Error printing to Office")), qPrintable(warnings.first()));
    QString error;
    // With an error pointer the failure goes there instead, and the count of warnings below stays
    // at 1.
    QVERIFY(!routing->PrintReportToUsages(pages, QStringLiteral("InvoiceCopy1"), QString(), &error));
    QVERIFY2(error.startsWith(QStringLiteral("Error printing to Office")), qPrintable(error));
    QCOMPARE(warnings.size(), 1);
    // A job whose document could not be stored must not leave a ticket behind either.
    QCOMPARE(jobs().size(), 0);
}

void TestPrinterRouting::copiesPerUsage()
{
    setUsage(QStringLiteral("InvoiceCopy1"), QStringLiteral("Office"), QStringLiteral("Tray 3"), 262, 3);
    setUsage(QStringLiteral("InvoiceCopy2"), QStringLiteral("Checks"), QStringLiteral("Manual"), 4, 1);
    auto routing = makeRouting();
    // A usage that is not known counts as one copy, not zero.
    QCOMPARE(routing->GetUsageCopies(QStringLiteral("NotThere")), 1);
    // The names are separated by a comma, and each gets a job of its own in turn, with its own
    // printer and copies: 3 on Office, then 1 on Checks.
    routing->PrintReportToUsages({RenderedPage{QSizeF(210, 297), {}, {}}}, QStringLiteral("InvoiceCopy1,InvoiceCopy2"));
    const QList<QJsonObject> written = jobs();
    QCOMPARE(written.size(), 2);
    QCOMPARE(written.at(0).value(u"printer").toString(), QStringLiteral("Office"));
    QCOMPARE(written.at(0).value(u"copies").toInt(), 3);
    QCOMPARE(written.at(1).value(u"printer").toString(), QStringLiteral("Checks"));
    QCOMPARE(written.at(1).value(u"copies").toInt(), 1);
}

void TestPrinterRouting::loginMarksSetUp()
{
    setUsage(QStringLiteral("DefaultReport"), QStringLiteral("Office"), QStringLiteral("Tray 1"), 260);
    setUsage(QStringLiteral("InvoiceCopy1"), QStringLiteral("Gone"), QStringLiteral("Tray 1"), 260);
    // The printer exists but the tray name is empty, and a stored code of 15 does not make up for
    // it.
    setUsage(QStringLiteral("InvoiceCopy2"), QStringLiteral("Office"), QString(), 15);
    auto routing = makeRouting();
    // The login's usages are the pool's catalogue, in its order, and nothing else: a name the
    // catalogue lacks is no usage of the login, even one the program prints to.
    QCOMPARE(routing->UsageNames(), (QStringList{"DefaultReport", "InvoiceCopy1", "InvoiceCopy2", "BuyerInvoiceCopy1",
                                                 "BuyerInvoiceCopy2", "Check_Printer"}));
    QCOMPARE(routing->UsageIndex(QStringLiteral("LabelPrinter")), -1);
    // Loading must not create a registry key for a name outside the catalogue.
    QVERIFY(!Registry::keyExists(LocationRegistryKey(QStringLiteral("Default")) + QStringLiteral("LabelPrinter")));
    QCOMPARE(routing->IsSetUp(QStringLiteral("DefaultReport")), true);
    QCOMPARE(routing->IsSetUp(QStringLiteral("InvoiceCopy1")), false); // printer removed
    QCOMPARE(routing->IsSetUp(QStringLiteral("InvoiceCopy2")), false); // no tray chosen
    QCOMPARE(routing->IsSetUp(QStringLiteral("Check_Printer")), false); // never set up
    // This is the prefix setUsage writes under, so settings and routing meet at the same keys.
    QCOMPARE(routing->PrinterKey(), LocationRegistryKey(QStringLiteral("Default")));
}

// A print to a usage marked set up but without a printer is skipped without a word: no
// question, no set-up window, no job.
void TestPrinterRouting::printWithoutPrinterIsSkipped()
{
    auto routing = makeRouting();
    // Nothing is stored for this usage, so loading leaves it unmarked, and an unmarked usage would
    // open the set-up window, as the last row of tailFallback shows. The forced mark makes it pass
    // for set up while it has no printer.
    routing->SetUsageSetUp(QStringLiteral("Check_Printer"), true);
    routing->WarnFailedPrints = true;
    QStringList setUps;
    routing->ShowSetup = [&](const QString &usage) { setUps << usage; };
    ScriptedInteraction user;
    QString error;
    QVERIFY(!routing->PrintReportToUsages({RenderedPage{QSizeF(100, 150), {}, {}}}, QStringLiteral("Check_Printer"), QString(),
                                          &error));
    // Printed again without the error pointer, since that is the way on which a failed print would
    // warn the user.
    QVERIFY(!routing->PrintReportToUsages({RenderedPage{QSizeF(100, 150), {}, {}}}, QStringLiteral("Check_Printer")));
    QCOMPARE(user.asked, QStringList());
    QCOMPARE(setUps, QStringList());
    QCOMPARE(jobs().size(), 0);
    // Skipping differs from failing: a refused job fills the error, as refusedJobFails shows,
    // while a skipped one leaves it empty.
    QCOMPARE(error, QString());
}

} // namespace tst_printer_routing

QTEST_MAIN(tst_printer_routing::TestPrinterRouting)
#include "tst_routing.moc"
