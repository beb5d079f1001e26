#pragma once

#include "printing/routing/printerbackend.h"
#include "printing/routing/usagesetting.h"

#include <QDialog>

#include <functional>

class PrinterRouting;
class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class THGrid;

// "Printer Setup": the usages of one workstation location, their printers, trays and copies.
class TfrmPrintSetup : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPrintSetup(PrinterRouting &routing, QWidget *parent = nullptr);

    // Fills the editors from a usage's row (the first usage when the name is unknown).
    void ShowUsage(const QString &usage);
    // The export and import of the shown location.
    bool SaveSettingsToIni(const QString &fileName, QString *error = nullptr);
    bool LoadSettingsFromIni(const QString &fileName, QString *error = nullptr);

    // The local prnsetup.ini beside the program and the shared one beside [General] FileOnServer
    // (empty when that is not set).
    static QString LocalIniFile();
    static QString SharedIniFile();

    QString Location() const;
    void SetLocation(const QString &location);
    void SetAllUsingCurrentPrinter();

    QComboBox *cboLocation;
    QPushButton *btnAddLocation;
    QPushButton *btnDeleteLocation;
    QPushButton *btnSetLocation;
    THGrid *grdPrinters;
    QComboBox *cboPrinter;
    QComboBox *cboTray;
    QCheckBox *chkEnabled;
    QSpinBox *spnCopies;
    QPushButton *btnSet;
    QPushButton *btnClear;
    QToolButton *btnSetAll;
    QPushButton *btnTest;
    QPushButton *btnProperties;
    QPushButton *btnAdvancedTest;
    QPushButton *btnClose;

    void Set();
    void Clear();
    // "Printer Properties": the usage's printer is selected (as set up), the properties of the
    // printer in the printer editor are shown, and the printer chosen before comes back.
    void PrinterProperties();
    // Shows a printer's properties; false when the printer cannot be shown. Default: the back
    // end's description of the printer (its paper sources and their codes).
    std::function<bool(const QString &printer)> ShowPrinterProperties;

private:
    QString locationKey() const;
    QString usageOfRow(int row) const;
    int currentUsageRow() const;
    void fillPrinters();
    void fillTrays();
    void fillLocations(const QString &select);
    void refreshGrid();
    void refreshRow(int row);
    void showRow(int row);
    void prepareSetAllMenu();
    void testPrint();
    void advancedTest();
    void addLocation();
    void deleteLocation();
    bool askOverwrite(const QString &fileName);
    void printTestPage(const QString &usage, const QString &page, bool landscape);
    QString pairedUsage(const QString &usage) const;

    PrinterRouting &m_routing;
    QList<PrinterInfo> m_printers;
    QMenu *m_setAllMenu;
    QAction *m_fromLocal;
    QAction *m_fromServer;
    QAction *m_saveServer;
};

// Opens "Printer Setup" modally for a usage of the session's routing.
void ShowPrinterSetup(const QString &usage);
