#pragma once

#include "printing/routing/printerbackend.h"
#include "common/zexception.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

struct RenderedPage;
class TDataConnection;
struct TSession;

// A tray that does not match the driver, or a driver that refuses the settings; reaches the
// caller of the print.
class EPrinterSetupError : public ZException
{
public:
    using ZException::ZException;
};

// A usage of the login: usable (set up) or required and still waiting for its set-up.
struct PrinterUsage
{
    QString name;
    bool setUp = false;
};

// Rows of the usage catalogue, column names upper case; throws on a database error.
using CatalogRows = QList<QVariantMap>;
using CatalogQuery = std::function<CatalogRows(const QString &sql)>;

// Maps the logical printers that documents name to this workstation's printers and trays.
class PrinterRouting
{
public:
    explicit PrinterRouting(std::unique_ptr<PrinterBackend> backend);

    PrinterBackend &backend() const { return *m_backend; }

    // Builds the login's printer key for the location, seeds a new location from the pool's
    // defaults and reads the usage catalogue. Database errors are ignored.
    void LoadPrinterSettings(const CatalogQuery &query, int appId, const QString &domain,
                             const QString &location);
    // Makes the usage's printer and tray current. False for a printer that does not exist or a
    // disabled usage; throws EPrinterSetupError for a tray the driver does not know.
    bool SelectPrinterForUsage(const QString &name);
    int GetUsageCopies(const QString &name) const;
    // The job for the current selection: its printer and tray, the usage's copies.
    PrintJob CurrentJob(const QString &usage, bool collate, const QString &title = QString()) const;
    // Writes the pages as PDF and hands them to the back end as the job says (printer, tray,
    // copies, collation); false with the reason when either fails. Warns of nothing itself.
    bool PrintPages(const QList<RenderedPage> &pages, PrintJob job, QString *error);
    // Writes the pages once and prints them to every usage of the comma text in turn; stops,
    // without a word, at the first usage that cannot be selected. False when a usage was skipped
    // so (the reason left empty) or a job failed: with error the job's reason goes there,
    // otherwise the user is warned.
    bool PrintReportToUsages(const QList<RenderedPage> &pages, const QString &usages, const QString &title = QString(),
                             QString *error = nullptr);

    QString PrinterKey() const { return m_printerKey; }
    QList<PrinterUsage> Usages() const { return m_usages; }
    QStringList UsageNames() const;
    int UsageIndex(const QString &name) const;
    bool IsSetUp(const QString &name) const;
    void SetUsageSetUp(const QString &name, bool setUp);

    // The current selection, and putting one back that was current before.
    struct Selection
    {
        QString printer;
        QString trayName;
        int trayCode = -1;
    };
    Selection CurrentSelection() const { return {m_currentPrinter, m_currentTrayName, m_currentTrayCode}; }
    void RestoreSelection(const Selection &selection)
    {
        m_currentPrinter = selection.printer;
        m_currentTrayName = selection.trayName;
        m_currentTrayCode = selection.trayCode;
    }
    QString CurrentPrinter() const { return m_currentPrinter; }
    QString CurrentTrayName() const { return m_currentTrayName; }
    int CurrentTrayCode() const { return m_currentTrayCode; }

    // Opens the set-up window for a usage that is not set up (ShowPrinterSetup by default).
    std::function<void(const QString &usage)> ShowSetup;
    // Whether a failed print that no caller asks about is shown to the user as a warning (the
    // session's routing does).
    bool WarnFailedPrints = false;

private:
    bool selectRegistered(const QString &name);

    std::unique_ptr<PrinterBackend> m_backend;
    QString m_printerKey;
    QList<PrinterUsage> m_usages;
    QString m_currentPrinter;
    QString m_currentTrayName;
    int m_currentTrayCode = -1;
};

// The session's routing, with the back end the client INI names.
PrinterRouting &printerRouting();
// Replaces the session's routing (tests, or a back end chosen anew).
void SetPrinterRouting(std::unique_ptr<PrinterRouting> routing);

// The catalogue read through the client's data connection.
CatalogQuery ConnectionCatalogQuery(TDataConnection *connection);

// At login, after the user, pool and security: fills the session's PrinterKey and PrinterUsages.
void LoadPrinterSettings(TDataConnection *connection, TSession &session);
bool SelectPrinterForUsage(const QString &name);
int GetUsageCopies(const QString &name);
bool PrintReportToUsages(const QList<RenderedPage> &pages, const QString &usages, QString *error = nullptr);
