/*
 * Turns the usage names that documents print to into a printer, a tray and a number of copies, and
 * sends the rendered pages there. LoadPrinterSettings has to run first: it sets the registry key
 * under which the other methods read, and fills the usage list. SelectPrinterForUsage then stores
 * the current printer and tray in the object, CurrentJob copies them into a job, and
 * PrintReportToUsages repeats both for a list of usages. The free functions at the end do the same
 * on one shared routing that is created on first use.
 */
#include "printing/routing/printerrouting.h"

#include "frame/connection/qxapplication.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/session.h"
#include "printing/engine/pageoutput.h"
#include "printing/routing/usagesetting.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

PrinterRouting::PrinterRouting(std::unique_ptr<PrinterBackend> backend)
    : m_backend(std::move(backend))
{
}

// Doubles embedded quotes so that the text stays one SQL literal: A'B becomes 'A''B'.
static QString sqlQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Works in two stages that fail separately: an error while seeding the defaults is logged and the
// usages are still read. The registry holds the choices for the workstation, while the catalogue
// decides which usages exist and what they require.
void PrinterRouting::LoadPrinterSettings(const CatalogQuery &query, int appId, const QString &domain,
                                         const QString &location)
{
    m_printerKey = LocationRegistryKey(location);

    // Pool defaults seed only a location the workstation has never had.
    if (!Registry::keyExists(m_printerKey)) {
        try {
            const CatalogRows rows = query(QStringLiteral("SELECT * FROM app_domain_printers WHERE appid=")
                                           + QString::number(appId) + QStringLiteral(" AND domain=")
                                           + sqlQuoted(domain.toUpper()));
            for (const QVariantMap &row : rows) {
                // The usage name is appended directly, here and in the other registry accesses, so
                // the location key has to end in its own separator.
                const QString key = m_printerKey + row.value(QStringLiteral("PRINTERUSAGE")).toString();
                Registry::writeValue(key, QStringLiteral("PrinterName"), row.value(QStringLiteral("PRINTERNAME")).toString());
                Registry::writeValue(key, QStringLiteral("TrayName"), row.value(QStringLiteral("TRAYNAME")).toString());
                WriteRegistryInt(key, QStringLiteral("TrayCode"), row.value(QStringLiteral("TRAYCODE")).toInt());
            }
        } catch (const std::exception &e) {
            DebugLog(QStringLiteral("LoadPrinterSettings: pool defaults:"), QString::fromUtf8(e.what()));
        }
    }

    // Cleared before the query, so a failed query leaves no usages from an earlier login. Names
    // are then treated by SelectPrinterForUsage as printer names.
    m_usages.clear();
    try {
        // Ordered by id so that the usages keep the order they were entered in.
        const CatalogRows rows = query(QStringLiteral("SELECT * FROM app_printers WHERE appid=")
                                       + QString::number(appId) + QStringLiteral(" ORDER BY id"));
        const QList<PrinterInfo> printers = m_backend->printers();
        for (const QVariantMap &row : rows) {
            const QString usage = row.value(QStringLiteral("PRINTERUSAGE")).toString();
            const int required = row.value(QStringLiteral("REQUIRED")).toInt();
            const int traySelect = row.value(QStringLiteral("TRAYSELECT")).toInt();
            const QString key = m_printerKey + usage;
            // Has to be asked before the two writes below, which create the key and would make a
            // new usage look like an existing one.
            const bool existed = Registry::keyExists(key);
            WriteRegistryInt(key, QStringLiteral("Required"), required);
            WriteRegistryInt(key, QStringLiteral("TraySelect"), traySelect);

            // A usage that is not required counts as set up, whatever is stored. A required one
            // needs a known printer and, with TRAYSELECT 1, a tray name: a stored printer that the
            // back end no longer lists sends it back to set-up.
            bool needsSetUp = false;
            if (required == 1) {
                const QString printer = Registry::readValue(key, QStringLiteral("PrinterName")).toString();
                const bool known = std::any_of(printers.cbegin(), printers.cend(),
                                               [&](const PrinterInfo &p) { return p.name == printer; });
                if (!existed || !known)
                    needsSetUp = true;
                else if (traySelect == 1)
                    needsSetUp = Registry::readValue(key, QStringLiteral("TrayName")).toString().isEmpty();
            }
            // Without tray selection a stored tray has no meaning, so it is reset at each load.
            // With the empty name selectRegistered finds no matching tray, as long as the printer
            // names its trays, and takes the printer's first one.
            if (traySelect != 1 && !needsSetUp && required == 1) {
                WriteRegistryInt(key, QStringLiteral("TrayCode"), 15);
                Registry::writeValue(key, QStringLiteral("TrayName"), QString());
            }
            m_usages.append({usage, !needsSetUp});
        }
    } catch (const std::exception &e) {
        DebugLog(QStringLiteral("LoadPrinterSettings: usages:"), QString::fromUtf8(e.what()));
    }
}

QStringList PrinterRouting::UsageNames() const
{
    QStringList names;
    for (const PrinterUsage &u : m_usages)
        names << u.name;
    return names;
}

// Compares without regard to case and gives -1 for an unknown name, which the callers test before
// indexing.
int PrinterRouting::UsageIndex(const QString &name) const
{
    for (qsizetype i = 0; i < m_usages.size(); ++i) {
        if (m_usages.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// An unknown name counts as not set up.
bool PrinterRouting::IsSetUp(const QString &name) const
{
    const int i = UsageIndex(name);
    return i >= 0 && m_usages.at(i).setUp;
}

void PrinterRouting::SetUsageSetUp(const QString &name, bool setUp)
{
    const int i = UsageIndex(name);
    if (i >= 0)
        m_usages[i].setUp = setUp;
}

// Handles three cases before the registry is consulted: a name that is no usage, a usage still
// waiting for its set-up, and a usage that is ready, which goes straight to selectRegistered.
bool PrinterRouting::SelectPrinterForUsage(const QString &name)
{
    QString usage = name;
    const int index = UsageIndex(name);
    if (index < 0) {
        // Not a usage: a printer's own name, or its share name after the last backslash.
        QString printer = name;
        // The full name is tried first, then its last part: \\server\Laser becomes Laser. Without
        // a backslash lastIndexOf gives -1, so mid(0) keeps the whole name.
        if (!m_backend->hasPrinter(printer))
            printer = name.mid(name.lastIndexOf(u'\\') + 1);
        if (!m_backend->hasPrinter(printer))
            return false;
        m_currentPrinter = printer;
        m_currentTrayName.clear();
        m_currentTrayCode = -1;
    } else if (!m_usages.at(index).setUp) {
        bool replaced = false;
        // The first tail that is itself a usage decides. If that one is not set up either, the
        // search ends there and later tails are not tried.
        const QStringList tails = UsageTails(name);
        for (const QString &tail : tails) {
            if (UsageIndex(tail) < 0)
                continue;
            if (IsSetUp(tail)) {
                usage = m_usages.at(UsageIndex(tail)).name;
                replaced = true;
            }
            break;
        }
        // The registry is read right after this call, so ShowSetup must return only when the user
        // has finished. A printer stored in the window then serves this very print; the outcome
        // depends on the registry, not on the setUp flag.
        if (!replaced && ShowSetup)
            ShowSetup(name);
    }
    return selectRegistered(usage);
}

// Separates two kinds of refusal: a disabled usage or a missing printer returns false, which
// callers may pass over, while a tray that disagrees with the printer throws. A throw or false
// from here leaves the selection as it was on entry, because the members are set last.
bool PrinterRouting::selectRegistered(const QString &usage)
{
    const TPrinterUsageSetting s = TPrinterUsageSetting::read(m_printerKey, usage);
    if (!s.Enabled)
        return false;
    if (s.PrinterName.isEmpty() || !m_backend->hasPrinter(s.PrinterName))
        return false;

    const QList<PrinterTray> trays = m_backend->trays(s.PrinterName);
    bool valid = false;
    PrinterTray chosen;
    const auto match = std::find_if(trays.cbegin(), trays.cend(), [&](const PrinterTray &t) { return t.name == s.TrayName; });
    // Name and code must both agree. A stored "Tray 1" with code 260 is refused when the printer
    // now gives "Tray 1" the code 261.
    if (match != trays.cend()) {
        valid = s.TrayCode == match->code;
        chosen = *match;
    } else if (!s.TraySelect) {
        // A printer that lists no trays at all prints from its default source.
        valid = true;
        chosen = trays.isEmpty() ? PrinterTray{QString(), 0, QString()} : trays.first();
    }
    if (!valid)
        throw EPrinterSetupError(QStringLiteral("Printers were not properly setup."));
    // The printer may have gone between the listing and now.
    if (!m_backend->hasPrinter(s.PrinterName))
        throw EPrinterSetupError(QStringLiteral("Cannot setup Printers."));
    m_currentPrinter = s.PrinterName;
    m_currentTrayName = chosen.name;
    m_currentTrayCode = chosen.code;
    return true;
}

int PrinterRouting::GetUsageCopies(const QString &name) const
{
    return RegistryInt(m_printerKey + name, QStringLiteral("Copies"), 1);
}

// Printer and tray come from the last selection, the copies from the usage passed in, so select
// first. The pdfFile stays empty and is for the caller to fill.
PrintJob PrinterRouting::CurrentJob(const QString &usage, bool collate, const QString &title) const
{
    PrintJob job;
    job.title = title;
    job.printer = m_currentPrinter;
    job.trayName = m_currentTrayName;
    job.trayCode = m_currentTrayCode;
    job.copies = GetUsageCopies(usage);
    job.collate = collate;
    job.usage = usage;
    return job;
}

bool PrinterRouting::PrintPages(const QList<RenderedPage> &pages, PrintJob job, QString *error)
{
    // The folder and its PDF are deleted when this method returns, so the back end must be done
    // with the file by the end of submit. FolderPrinterBackend meets this by reading the whole
    // PDF.
    QTemporaryDir dir;
    job.pdfFile = dir.filePath(QStringLiteral("report.pdf"));
    QString why;
    const bool ok = writePdf(pages, job.pdfFile, &why, job.title) && m_backend->submit(job, &why);
    if (!ok && error)
        *error = why;
    return ok;
}

// An EPrinterSetupError from the selection is not caught here: it reaches the caller after jobs
// for earlier usages may already have been submitted. An empty usage text prints nothing and
// returns true.
bool PrinterRouting::PrintReportToUsages(const QList<RenderedPage> &pages, const QString &usages, const QString &title,
                                         QString *error)
{
    QTemporaryDir dir;
    QString pdf;
    QStringList failures;
    bool skipped = false;
    // Collects the failures for the result; the user sees a warning only when the caller passed no
    // error pointer and warnings are switched on.
    const auto fail = [&](const QString &text) {
        failures << text;
        if (!error && WarnFailedPrints)
            Interaction().Warn(nullptr, QGuiApplication::applicationDisplayName(), text);
    };
    const QStringList names = usages.split(u',', Qt::SkipEmptyParts);
    for (const QString &raw : names) {
        const QString usage = raw.trimmed();
        // A usage without a usable printer (left disabled, or its printer gone) ends the print
        // there, without a word: the workstation is set up not to print it.
        if (!SelectPrinterForUsage(usage)) {
            skipped = true;
            break;
        }
        QString why;
        // Written at the first usage that can be selected and shared by the later ones. After a
        // failed write the name is cleared, so the next usage tries again.
        if (pdf.isEmpty()) {
            pdf = dir.filePath(QStringLiteral("report.pdf"));
            if (!writePdf(pages, pdf, &why, title)) {
                pdf.clear();
                DebugLog(QStringLiteral("PrintReportToUsages:"), why);
                fail(QStringLiteral("Error printing to ") + m_currentPrinter);
                continue;
            }
        }
        PrintJob job = CurrentJob(usage, false, title);
        job.pdfFile = pdf;
        if (!m_backend->submit(job, &why)) {
            DebugLog(QStringLiteral("PrintReportToUsages:"), why);
            fail(QStringLiteral("Error printing to ") + m_currentPrinter + (why.isEmpty() ? QString() : u'\n' + why));
            continue;
        }
    }
    if (error)
        *error = failures.join(u'\n');
    // For "A,B,C" with B disabled, A is submitted, C is not tried, and the result is false with an
    // empty error text. A failed job, in contrast, does not stop the usages after it.
    return failures.isEmpty() && !skipped;
}

// ---- The session's routing ------------------------------------------------------------------

static std::unique_ptr<PrinterRouting> &routingInstance()
{
    static std::unique_ptr<PrinterRouting> instance;
    return instance;
}

#include "printing/routing/frmprintsetup.h"

// Built on the first call, so the client INI is read then; later changes to its printing settings
// need a new routing.
PrinterRouting &printerRouting()
{
    auto &instance = routingInstance();
    if (!instance) {
        const auto ini = OpenAppIniFile();
        instance = std::make_unique<PrinterRouting>(CreatePrinterBackend(*ini));
        instance->ShowSetup = [](const QString &usage) { ShowPrinterSetup(usage); };
        instance->WarnFailedPrints = true;
    }
    return *instance;
}

// References obtained from printerRouting() before this call are dangling afterwards. Passing null
// makes the next printerRouting() build a fresh one from the INI.
void SetPrinterRouting(std::unique_ptr<PrinterRouting> routing)
{
    routingInstance() = std::move(routing);
}

// The returned function keeps the bare connection pointer, so the connection must outlive it.
CatalogQuery ConnectionCatalogQuery(TDataConnection *connection)
{
    return [connection](const QString &sql) {
        TAstaClientDataSet query(nullptr, connection);
        query.SetSQL(sql);
        query.Open();
        CatalogRows rows;
        const QStringList fields = query.FieldNames();
        while (!query.Eof()) {
            QVariantMap row;
            // Upper-case names let the lookups such as PRINTERUSAGE work whatever case the
            // database reports.
            for (const QString &field : fields)
                row.insert(field.toUpper(), query.FieldByName(field)->Value());
            rows.append(row);
            query.Next();
        }
        return rows;
    };
}

void LoadPrinterSettings(TDataConnection *connection, TSession &session)
{
    PrinterRouting &routing = printerRouting();
    // The pool's code takes precedence; the login domain stands in when there is none.
    const QString domain = session.PoolCode.isEmpty() ? session.LoginDomain : session.PoolCode;
    routing.LoadPrinterSettings(ConnectionCatalogQuery(connection), qxApplication().AppId, domain, LoadCurrentLocation());
    session.PrinterKey = routing.PrinterKey();
    session.PrinterUsages = routing.UsageNames();
}

bool SelectPrinterForUsage(const QString &name)
{
    return printerRouting().SelectPrinterForUsage(name);
}

int GetUsageCopies(const QString &name)
{
    return printerRouting().GetUsageCopies(name);
}

bool PrintReportToUsages(const QList<RenderedPage> &pages, const QString &usages, QString *error)
{
    return printerRouting().PrintReportToUsages(pages, usages, QString(), error);
}
