#include "../folderprinters.h"
#include "controls/headergrid.h"
#include "routing/frmprintsetup.h"
#include "routing/printerrouting.h"
#include "routing/usagesetting.h"
#include "ucl/registry.h"
#include "ucl/ucl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestPrintSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(Registry::fileName().startsWith(m_home.path()));
        SetDebugLogging(false);
        QVERIFY(WriteFolderPrinters(m_spool.path(), R"({"printers": [
          {"name": "Office", "trays": [{"name": "Tray 1", "code": 260}, {"name": "Tray 2", "code": 261}, {"name": "Tray 3", "code": 262}]},
          {"name": "Duo", "trays": [{"name": "Upper", "code": 1}, {"name": "Lower", "code": 2}]}]})"));
    }

    void init()
    {
        QFile::remove(Registry::fileName());
        m_routing = std::make_unique<PrinterRouting>(std::make_unique<FolderPrinterBackend>(m_spool.path()));
        m_routing->LoadPrinterSettings(
            [](const QString &sql) {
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
        form.grdPrinters->SetRow(1);
        form.cboPrinter->setCurrentText(QStringLiteral("Office"));
        form.cboTray->setCurrentText(QStringLiteral("Tray 3"));
        form.chkEnabled->setChecked(true);
        form.spnCopies->setValue(3);
        form.btnSet->click();

        const QString key = LocationRegistryKey(QStringLiteral("Default")) + QStringLiteral("InvoiceCopy1");
        QCOMPARE(Registry::readValue(key, QStringLiteral("PrinterName")).toString(), QStringLiteral("Office"));
        QCOMPARE(Registry::readValue(key, QStringLiteral("TrayName")).toString(), QStringLiteral("Tray 3"));
        QCOMPARE(RegistryInt(key, QStringLiteral("TrayCode"), -1), 262);
        QCOMPARE(RegistryInt(key, QStringLiteral("Copies"), -1), 3);
        QCOMPARE(form.grdPrinters->Cells(3, 1), QStringLiteral("Office"));
        QCOMPARE(form.grdPrinters->Cells(2, 1), QStringLiteral("Yes"));
        QVERIFY(m_routing->IsSetUp(QStringLiteral("InvoiceCopy1")));
        QVERIFY(m_routing->SelectPrinterForUsage(QStringLiteral("InvoiceCopy1")));
        QCOMPARE(m_routing->CurrentTrayCode(), 262);

        form.btnClear->click();
        QCOMPARE(Registry::readValue(key, QStringLiteral("PrinterName")).toString(), QString());
        QCOMPARE(RegistryInt(key, QStringLiteral("Enabled"), -1), 0);
        QCOMPARE(RegistryInt(key, QStringLiteral("TrayCode"), -1), 0);
        QCOMPARE(form.grdPrinters->Cells(2, 1), QStringLiteral("No"));
        QVERIFY(!m_routing->IsSetUp(QStringLiteral("InvoiceCopy1")));
    }

    // On a printer with two trays every usage that takes a tray gets the editor's tray; a card
    // printer that already has a printer keeps it.
    void setAllOnTwoTrays()
    {
        const QString location = LocationRegistryKey(QStringLiteral("Default"));
        Registry::writeValue(location + QStringLiteral("Card_Printer"), QStringLiteral("PrinterName"), QStringLiteral("Office"));
        TfrmPrintSetup form(*m_routing);
        form.cboPrinter->setCurrentText(QStringLiteral("Duo"));
        form.cboTray->setCurrentText(QStringLiteral("Lower"));
        form.SetAllUsingCurrentPrinter();
        for (const char *usage : {"InvoiceCopy1", "InvoiceCopy2"}) {
            const QString key = location + QLatin1String(usage);
            QCOMPARE(Registry::readValue(key, QStringLiteral("PrinterName")).toString(), QStringLiteral("Duo"));
            QCOMPARE(Registry::readValue(key, QStringLiteral("TrayName")).toString(), QStringLiteral("Lower"));
            QCOMPARE(RegistryInt(key, QStringLiteral("TrayCode"), -1), 2);
        }
        QCOMPARE(Registry::readValue(location + QStringLiteral("Card_Printer"), QStringLiteral("PrinterName")).toString(),
                 QStringLiteral("Office"));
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
        QVERIFY(raw.readAll().startsWith("[InvoiceCopy1]\r\nRequired=1\r\nEnabled=1\r\nPrinterName=Office\r\nTrayName=Tray 3\r\nTrayCode=262\r\n"));

        form.grdPrinters->SetRow(2);
        form.btnClear->click();
        QCOMPARE(form.grdPrinters->Cells(3, 2), QString());
        QVERIFY(form.LoadSettingsFromIni(file, &error));
        QCOMPARE(form.grdPrinters->Cells(3, 2), QStringLiteral("Office"));
        QCOMPARE(form.grdPrinters->Cells(4, 2), QStringLiteral("Tray 2"));
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_spool;
    std::unique_ptr<PrinterRouting> m_routing;
};

QTEST_MAIN(TestPrintSetup)
#include "tst_printsetup.moc"
