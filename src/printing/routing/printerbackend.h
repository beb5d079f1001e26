#pragma once

#include <QList>
#include <QString>

#include <memory>

class QSettings;

// A paper source of a printer: the name its driver shows and the code that selects it.
struct PrinterTray
{
    QString name;
    int code = 0;
    QString keyword; // what the spooler itself calls the source (CUPS InputSlot choice)
};

struct PrinterInfo
{
    QString name;
    QList<PrinterTray> trays;
    bool isDefault = false; // the workstation's default printer
};

// One print: a finished PDF and where and how it goes.
struct PrintJob
{
    QString pdfFile;
    QString title;
    QString printer;
    QString trayName;
    int trayCode = 0;
    int copies = 1;
    bool collate = false;
    QString usage;
};

// The system's printers as routing sees them; one implementation per spooler.
class PrinterBackend
{
public:
    virtual ~PrinterBackend() = default;
    virtual QList<PrinterInfo> printers() const = 0;
    // Returns false and fills error when the job was not accepted.
    virtual bool submit(const PrintJob &job, QString *error) = 0;
    // Reads the printer list anew where the back end keeps one.
    virtual void refresh() {}

    bool hasPrinter(const QString &name) const;
    QList<PrinterTray> trays(const QString &printer) const;
    // The workstation's default printer; empty when none is marked as the default.
    QString defaultPrinter() const;
};

// Writes every job into one folder as "job-NNNN.pdf" with "job-NNNN.json" beside it. The
// printers it offers are listed in the folder's "printers.json", the default one marked:
// {"printers": [{"name": "Office", "default": true, "trays": [{"name": "Tray 1", "code": 260}]}]}.
class FolderPrinterBackend : public PrinterBackend
{
public:
    explicit FolderPrinterBackend(QString folder);
    QString folder() const { return m_folder; }
    QList<PrinterInfo> printers() const override;
    bool submit(const PrintJob &job, QString *error) override;

private:
    QString m_folder;
};

// The back end the client INI names: [Printing] Backend=folder|cups, [Printing] Folder=...,
// [Printing] CupsServer=host:port (empty: the workstation's CUPS server). Without a setting,
// CUPS where it was built in, else the folder.
std::unique_ptr<PrinterBackend> CreatePrinterBackend(QSettings &ini);
