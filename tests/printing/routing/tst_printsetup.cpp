/*
 * Works the printer set-up window through its own widgets and checks what reaches the registry,
 * the grid, the routing object and the printed jobs. Printers come from a JSON list in a temporary
 * spool folder, and prints come back from there as job tickets with a PDF beside each. Registry
 * file and routing are renewed before each test, while the spool folder is shared, so jobs pile up
 * in it. Usage settings go into the registry before a form is opened on the routing.
 */
#include "../folderprinters.h"
#include "testwaits.h"
#include "../pdftext.h"
#include "modalwatcher.h"
#include "windowshot.h"
#include "frame/controls/headergrid.h"
#include "printing/routing/frmprintsetup.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QMenu>
#include <QToolButton>
#include <QAction>
#include <QTest>

namespace tst_printer_setup {

class TestPrintSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the tests. If a check fails here, Qt Test runs none of them, so init
    // cannot delete a registry file outside the temporary home.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(Registry::fileName().startsWith(m_home.path()));
        SetDebugLogging(false);
        // Office has three trays and Duo two, a difference that setting all usages at once depends
        // on. The codes are the numbers the tests later expect, such as 262 for Tray 3.
        QVERIFY(WriteFolderPrinters(m_spool.path(), R"({"printers": [
          {"name": "Office", "trays": [{"name": "Tray 1", "code": 260}, {"name": "Tray 2", "code": 261}, {"name": "Tray 3", "code": 262}]},
          {"name": "Duo", "trays": [{"name": "Upper", "code": 1}, {"name": "Lower", "code": 2}]}]})"));
    }

    void init()
    {
        // Removed before the routing loads, so that it starts from an empty registry whatever the
        // previous test stored.
        QFile::remove(Registry::fileName());
        m_routing = std::make_unique<PrinterRouting>(std::make_unique<FolderPrinterBackend>(m_spool.path()));
        m_routing->LoadPrinterSettings(
            [](const QString &sql) {
                // Answers in place of the database: a query that does not name app_printers gets
                // no rows.
                CatalogRows rows;
                if (sql.contains(QStringLiteral("app_printers"))) {
                    rows.append({{QStringLiteral("PRINTERUSAGE"), QStringLiteral("InvoiceCopy1")}, {QStringLiteral("REQUIRED"), 1}, {QStringLiteral("TRAYSELECT"), 1}});
                    rows.append({{QStringLiteral("PRINTERUSAGE"), QStringLiteral("InvoiceCopy2")}, {QStringLiteral("REQUIRED"), 1}, {QStringLiteral("TRAYSELECT"), 1}});
                    rows.append({{QStringLiteral("PRINTERUSAGE"), QStringLiteral("Card_Printer")}, {QStringLiteral("REQUIRED"), 1}, {QStringLiteral("TRAYSELECT"), 0}});
                }
                return rows;
            },
            4, QStringLiteral("POOL1"), QStringLiteral("Default"));
    }

    // Set writes the editors into the selected usage; Clear empties it again.
    void setAndClear()
    {
        TfrmPrintSetup form(*m_routing);
        // Row 0 holds the headings, so row 1 is the first usage, InvoiceCopy1. btnSet writes into
        // the selected row, so the selection has to come first.
        form.grdPrinters->SetRow(1);
        form.cboPrinter->setCurrentText(QStringLiteral("Office"));
        form.cboTray->setCurrentText(QStringLiteral("Tray 3"));
        form.chkEnabled->setChecked(true);
        form.spnCopies->setValue(3);
        form.btnSet->click();

        const QString key = LocationRegistryKey(QStringLiteral("Default")) + QStringLiteral("InvoiceCopy1");
        QCOMPARE(Registry::readValue(key, QStringLiteral("PrinterName")).toString(), QStringLiteral("Office"));
        QCOMPARE(Registry::readValue(key, QStringLiteral("TrayName")).toString(), QStringLiteral("Tray 3"));
        // The code was not entered: 262 is what the printer list gives for Office's Tray 3. The
        // fallback of -1 keeps a missing value apart from a stored one.
        QCOMPARE(RegistryInt(key, QStringLiteral("TrayCode"), -1), 262);
        QCOMPARE(RegistryInt(key, QStringLiteral("Copies"), -1), 3);
        // Cells takes the column first, then the row. Column 3 holds the printer, column 2 whether
        // the usage is enabled.
        QCOMPARE(form.grdPrinters->Cells(3, 1), QStringLiteral("Office"));
        QCOMPARE(form.grdPrinters->Cells(2, 1), QStringLiteral("Yes"));
        QVERIFY(m_routing->IsSetUp(QStringLiteral("InvoiceCopy1")));
        QVERIFY(m_routing->SelectPrinterForUsage(QStringLiteral("InvoiceCopy1")));
        QCOMPARE(m_routing->CurrentTrayCode(), 262);

        form.btnClear->click();
        // An absent value would pass here too, since a null and an empty QString compare equal.
        // The two zeros below are stricter: a deleted value would read as -1.
        QCOMPARE(Registry::readValue(key, QStringLiteral("PrinterName")).toString(), QString());
        QCOMPARE(RegistryInt(key, QStringLiteral("Enabled"), -1), 0);
        QCOMPARE(RegistryInt(key, QStringLiteral("TrayCode"), -1), 0);
        QCOMPARE(form.grdPrinters->Cells(2, 1), QStringLiteral("No"));
        QVERIFY(!m_routing->IsSetUp(QStringLiteral("InvoiceCopy1")));
    }

    // At its first size every column shows without scrolling sideways.
    void opensWideEnoughForItsColumns()
    {
        TfrmPrintSetup form(*m_routing);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // length() is the sum of the column widths; if it were more than the viewport's width, the
        // grid would have to scroll. The message gives both numbers.
        QVERIFY2(form.grdPrinters->horizontalHeader()->length() <= form.grdPrinters->viewport()->width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(form.grdPrinters->horizontalHeader()->length()).arg(form.grdPrinters->viewport()->width())));
    }

    // One row per usage of the pool's catalogue, in its order and under its own name, and no
    // other; a row set there takes prints.
    void oneRowPerCatalogueUsage()
    {
        TfrmPrintSetup form(*m_routing);
        form.show();
        QStringList names;
        for (int row = 1; row < form.grdPrinters->RowCount(); ++row)
            names << form.grdPrinters->Cells(0, row);
        QCOMPARE(names, (QStringList{"InvoiceCopy1", "InvoiceCopy2", "Card_Printer"}));
        // The usage column is wide enough for the longest name.
        for (const QString &name : std::as_const(names))
            QVERIFY2(form.grdPrinters->fontMetrics().horizontalAdvance(name) < form.grdPrinters->ColWidths(0), qPrintable(name));
        // Row 3 is Card_Printer, which takes no tray, so a printer alone is picked.
        form.grdPrinters->SetRow(3);
        form.cboPrinter->setCurrentText(QStringLiteral("Duo"));
        form.btnSet->click();
        QCOMPARE(form.grdPrinters->Cells(3, 3), QStringLiteral("Duo"));
        QVERIFY(m_routing->SelectPrinterForUsage(QStringLiteral("Card_Printer")));
        QCOMPARE(m_routing->CurrentPrinter(), QStringLiteral("Duo"));
        SaveWindowShot(form, "printersetup");
    }

    // On a printer with two trays every usage that takes a tray gets the editor's tray; a card
    // printer that already has a printer keeps it.
    void setAllOnTwoTrays()
    {
        const QString location = LocationRegistryKey(QStringLiteral("Default"));
        // Stored before the form opens, so that the form finds a card printer already assigned.
        // Office must survive while the other usages move to Duo.
        Registry::writeValue(location + QStringLiteral("Card_Printer"), QStringLiteral("PrinterName"), QStringLiteral("Office"));
        TfrmPrintSetup form(*m_routing);
        form.cboPrinter->setCurrentText(QStringLiteral("Duo"));
        form.cboTray->setCurrentText(QStringLiteral("Lower"));
        form.SetAllUsingCurrentPrinter();
        // Both copies end on Lower, code 2. With three trays the same call spreads them instead:
        // in iniExportImport copy 1 gets Tray 3 and copy 2 gets Tray 2.
        for (const char *usage : {"InvoiceCopy1", "InvoiceCopy2"}) {
            const QString key = location + QLatin1String(usage);
            QCOMPARE(Registry::readValue(key, QStringLiteral("PrinterName")).toString(), QStringLiteral("Duo"));
            QCOMPARE(Registry::readValue(key, QStringLiteral("TrayName")).toString(), QStringLiteral("Lower"));
            QCOMPARE(RegistryInt(key, QStringLiteral("TrayCode"), -1), 2);
        }
        QCOMPARE(Registry::readValue(location + QStringLiteral("Card_Printer"), QStringLiteral("PrinterName")).toString(),
                 QStringLiteral("Office"));
    }

    // Opened before anything printed in the run, the window starts at the workstation's default
    // printer, and "Set All using Current Printer" puts that one into the usages.
    void opensAtTheDefaultPrinter()
    {
        // The shared printer list marks no default, hence a spool of its own. Front Desk comes
        // second, so a window that just took the first printer would show Office and fail.
        QTemporaryDir spool;
        QVERIFY(WriteFolderPrinters(spool.path(), R"({"printers": [{"name": "Office", "trays": [{"name": "Tray 1", "code": 260}]},
          {"name": "Front Desk", "default": true, "trays": [{"name": "Main", "code": 7}]}]})"));
        PrinterRouting routing(std::make_unique<FolderPrinterBackend>(spool.path()));
        routing.LoadPrinterSettings(
            [](const QString &sql) {
                CatalogRows rows;
                if (sql.contains(QStringLiteral("app_printers")))
                    rows.append({{QStringLiteral("PRINTERUSAGE"), QStringLiteral("InvoiceCopy1")}, {QStringLiteral("REQUIRED"), 1},
                                 {QStringLiteral("TRAYSELECT"), 1}});
                return rows;
            },
            4, QStringLiteral("POOL1"), QStringLiteral("Default"));
        TfrmPrintSetup form(routing);
        form.show();
        QCOMPARE(form.cboPrinter->currentText(), QStringLiteral("Front Desk"));
        // Finding the entry by its caption and triggering it also tests that the menu is
        // connected. With a changed caption the pointer stays null, and the QVERIFY ends the test
        // before it is used.
        QAction *setAll = nullptr;
        for (QAction *item : form.btnSetAll->menu()->actions())
            if (item->text() == QLatin1String("Set All using Current Printer"))
                setAll = item;
        QVERIFY(setAll);
        setAll->trigger();
        QCOMPARE(Registry::readValue(LocationRegistryKey(QStringLiteral("Default")) + QStringLiteral("InvoiceCopy1"), QStringLiteral("PrinterName"))
                     .toString(),
                 QStringLiteral("Front Desk"));
    }

    // "Test it!" prints the row's printer, tray and tray code on a page of its own to the
    // usage, a card on card stock; "Advanced Test" sends four pages to the pair, two of them
    // landscape.
    void testPages()
    {
        const QString location = LocationRegistryKey(QStringLiteral("Default"));
        setUsage(location, QStringLiteral("InvoiceCopy1"), QStringLiteral("Office"), QStringLiteral("Tray 1"), 260);
        setUsage(location, QStringLiteral("InvoiceCopy2"), QStringLiteral("Office"), QStringLiteral("Tray 2"), 261);
        // No tray is stored for the card printer. Its page therefore prints an empty tray and code
        // 0, while the ticket names Upper, the first tray Duo lists.
        setUsage(location, QStringLiteral("Card_Printer"), QStringLiteral("Duo"), QString(), 0);
        TfrmPrintSetup form(*m_routing);
        // Jobs of earlier tests may still lie in the spool. The list is sorted by name, so
        // skipping this many leaves the new ones as long as their names sort last.
        const int before = jobs().size();
        form.grdPrinters->SetRow(3);
        form.btnTest->click();
        form.grdPrinters->SetRow(1);
        form.btnTest->click();
        form.btnAdvancedTest->click();
        const QStringList tickets = jobs().mid(before);
        QCOMPARE(tickets.size(), 6);
        // The order follows the clicks: one card, one page for row 1, then four pages that
        // alternate between the two copies, the last two turned. A4 is 210 mm wide, and 210 / 25.4
        // * 72 rounds to 595 points.
        const QStringList expected = {
            QStringLiteral("Duo|Upper|Test card\nPrinter: Duo,\nTray: ,\nTray code: 0\n1 of 1|243 x 153"),
            QStringLiteral("Office|Tray 1|Printer: Office,\nTray: Tray 1,\nTray code: 260\n1 of 1|595 x 842"),
            QStringLiteral("Office|Tray 1|Printer: Office,\nTray: Tray 1,\nTray code: 260\n1 of 4|595 x 842"),
            QStringLiteral("Office|Tray 2|Printer: Office,\nTray: Tray 2,\nTray code: 261\n2 of 4|595 x 842"),
            QStringLiteral("Office|Tray 1|Printer: Office,\nTray: Tray 1,\nTray code: 260\n3 of 4|842 x 595"),
            QStringLiteral("Office|Tray 2|Printer: Office,\nTray: Tray 2,\nTray code: 261\n4 of 4|842 x 595")};
        QStringList printed;
        for (const QString &ticket : tickets)
            printed << describeJob(ticket);
        // The marker depends on the tools of the machine and not on the job, so looking at the
        // first entry is enough.
        if (printed.first().contains(u"<no pdftotext>"))
            QSKIP("poppler-utils are not installed");
        QCOMPARE(printed.first(), expected.first());
        QCOMPARE(printed.mid(1), expected.mid(1));
    }

    // "Printer Properties" shows the printer in the editor with the usage's printer selected,
    // then the selection from before comes back; a printer that cannot be shown is an error box.
    void printerProperties()
    {
        const QString location = LocationRegistryKey(QStringLiteral("Default"));
        setUsage(location, QStringLiteral("InvoiceCopy1"), QStringLiteral("Office"), QStringLiteral("Tray 2"), 261);
        setUsage(location, QStringLiteral("InvoiceCopy2"), QStringLiteral("Duo"), QStringLiteral("Upper"), 1);
        // Leaves the routing on Duo and Upper, which differ from row 1's printer and tray, so a
        // selection that was not restored would show below.
        QVERIFY(m_routing->SelectPrinterForUsage(QStringLiteral("InvoiceCopy2")));
        TfrmPrintSetup form(*m_routing);
        form.grdPrinters->SetRow(1);
        form.cboPrinter->setCurrentText(QStringLiteral("Office"));
        QStringList shown;
        // Takes the place of the real dialog. It notes the printer asked for and what the routing
        // had selected at that moment, and returns false for Duo to report a failure.
        form.ShowPrinterProperties = [&](const QString &printer) {
            shown << printer + u'/' + m_routing->CurrentPrinter() + u'/' + m_routing->CurrentTrayName();
            return printer != u"Duo";
        };
        form.btnProperties->click();
        QCOMPARE(shown, QStringList{QStringLiteral("Office/Office/Tray 2")});
        QCOMPARE(m_routing->CurrentPrinter(), QStringLiteral("Duo"));
        QCOMPARE(m_routing->CurrentTrayName(), QStringLiteral("Upper"));

        ModalWatcher watcher;
        // Row 1's usage still has Office stored. The message names Duo, so it is the editor's
        // printer that is asked for.
        form.cboPrinter->setCurrentText(QStringLiteral("Duo"));
        form.btnProperties->click();
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.first().startsWith(QStringLiteral("Error executing printer properties dialog\nDuo")),
                 qPrintable(watcher.texts.first()));
    }

    // Export, clear, import: the location comes back as it was.
    void iniExportImport()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prnsetup.ini"));
        TfrmPrintSetup form(*m_routing);
        form.cboPrinter->setCurrentText(QStringLiteral("Office"));
        form.SetAllUsingCurrentPrinter();
        QString error;
        QVERIFY2(form.SaveSettingsToIni(file, &error), qPrintable(error));
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The file was opened without QIODevice::Text, so the CRLF line ends are compared as they
        // are stored, along with the key order.
        QVERIFY(raw.readAll().startsWith("[InvoiceCopy1]\r\nRequired=1\r\nEnabled=1\r\nPrinterName=Office\r\nTrayName=Tray 3\r\nTrayCode=262\r\n"));

        form.grdPrinters->SetRow(2);
        form.btnClear->click();
        QCOMPARE(form.grdPrinters->Cells(3, 2), QString());
        QVERIFY(form.LoadSettingsFromIni(file, &error));
        // The open form has to show the imported values at once. Column 4 is the tray.
        QCOMPARE(form.grdPrinters->Cells(3, 2), QStringLiteral("Office"));
        QCOMPARE(form.grdPrinters->Cells(4, 2), QStringLiteral("Tray 2"));
    }

private:
    // Writes to the registry past the form, so call it before building one. The routing was
    // already loaded in init, and the tests count on it using these values when a usage is
    // selected or printed. Copies is left unset.
    static void setUsage(const QString &location, const QString &usage, const QString &printer, const QString &tray, int code)
    {
        const QString key = location + usage;
        Registry::writeValue(key, QStringLiteral("PrinterName"), printer);
        Registry::writeValue(key, QStringLiteral("TrayName"), tray);
        WriteRegistryInt(key, QStringLiteral("TrayCode"), code);
        WriteRegistryInt(key, QStringLiteral("Enabled"), 1);
    }

    QStringList jobs() const
    {
        return QDir(m_spool.path()).entryList({QStringLiteral("job-*.json")}, QDir::Files, QDir::Name);
    }

    // printer|tray|page text|page size in points of a job in the spool folder.
    QString describeJob(const QString &ticket) const
    {
        QFile file(QDir(m_spool.path()).filePath(ticket));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QJsonObject job = QJsonDocument::fromJson(file.readAll()).object();
        // completeBaseName drops just the last suffix, so job-0001.json leads to job-0001.pdf in
        // the same folder.
        const QString pdf = QDir(m_spool.path()).filePath(QFileInfo(ticket).completeBaseName() + QStringLiteral(".pdf"));
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            return QStringLiteral("<no pdftotext>");
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        // Waits until the tool ends or the time limit passes. If no size can be read, the captures
        // below are empty and convert to 0, and 0 x 0 matches no expected entry.
        info.waitForFinished(kHangMs);
        const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
        const QRegularExpressionMatch m = size.match(QString::fromUtf8(info.readAllStandardOutput()));
        const QString points = QStringLiteral("%1 x %2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
        // Ligatures (the "ffi" of "Office") read back as their letters.
        QString text = PdfText(pdf, false).trimmed().normalized(QString::NormalizationForm_KC);
        text.remove(u'\f');
        // Runs of line ends shrink to one, so the expected texts do not depend on the blank lines
        // found between printed lines.
        text.replace(QRegularExpression(QStringLiteral("\n+")), QStringLiteral("\n"));
        // A ticket without a tray loses the field and its bar, which leaves three parts instead of
        // four.
        const QString tray = job.value(QStringLiteral("tray")).toString();
        return job.value(QStringLiteral("printer")).toString() + u'|' + (tray.isEmpty() ? QString() : tray + u'|') + text
            + u'|' + points;
    }

    QTemporaryDir m_home;
    QTemporaryDir m_spool;
    // Declared after the spool folder and so destroyed before it, which keeps the folder in place
    // as long as the back end exists.
    std::unique_ptr<PrinterRouting> m_routing;
};

} // namespace tst_printer_setup

// The class is declared in a source file, so its moc output has to be included below for the
// program to link.
QTEST_MAIN(tst_printer_setup::TestPrintSetup)
#include "tst_printsetup.moc"
