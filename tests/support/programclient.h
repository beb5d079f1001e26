#pragma once

// The program as its main builds it, logged in to a test's application server: the data module,
// the main window with every subsystem's tabs and menus, the one filter dialog and check-list
// picker, the report hosts and the preview window, and the pool's "Yard Office" printer as a
// folder of print jobs in the test's own folder. Header-only, for the client e2e tests that link
// every subsystem with printing, admin, monitors, lookups and config.
#include "appserverprocess.h"
#include "clientsetup.h"
#include "programmenus.h"
#include "scannerstandin.h"
#include "testdatamodules.h"
#include "testwaits.h"
#include "frame/connection/qxapplication.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/datamodule/filestore.h"
#include "frame/ucl/ucl.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/documents/documentflow.h"
#include "printing/documents/intakeprints.h"
#include "printing/host/frassignment.h"
#include "printing/host/frlist.h"
#include "printing/preview/frpreview.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <memory>

class ProgramClient
{
public:
    // folder: where the program's files go (its layouts, print jobs, cache); the caller keeps it.
    ProgramClient(const AppServerProcess &server, const QString &domain, const QString &user, const QString &password,
                  const QString &folder)
        : m_folder(folder)
        , m_scanner(QDir(folder).filePath(QStringLiteral("scanner-XXXXXX")))
    {
        QDir().mkpath(folder);
        TrustTestServer(server);
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Printing/Backend"), QStringLiteral("folder"));
            ini.setValue(QStringLiteral("Printing/Folder"), spool());
            ini.setValue(QStringLiteral("General/CacheFolder"), QDir(folder).filePath(QStringLiteral("cache")));
            ini.setValue(QStringLiteral("Mail/Outbox"), outbox());
        }
        // A scan reads the tests' own stand-in scanner.
        UseScannerStandIn(m_scanner);
        QDir().mkpath(spool());
        QFile printers(QDir(spool()).filePath(QStringLiteral("printers.json")));
        if (printers.open(QIODevice::WriteOnly))
            printers.write(R"({"printers": [{"name": "Yard Office", "default": true, "trays": [{"name": "Upper", "code": 1}, {"name": "Lower", "code": 2}]}]})");
        printers.close();
        // The layouts as installed beside the program.
        const QString shared = QDir(folder).filePath(QStringLiteral("program/Shared"));
        QDir().mkpath(shared);
        QFile::link(QDir(QString::fromLocal8Bit(qgetenv("ZELTO_SOURCE_DIR"))).filePath(QStringLiteral("reports/Shared")),
                    QDir(shared).filePath(QStringLiteral("Reports")));

        qxApplication().AppId = 0;
        LoginTo(server, domain, user, password);
        RegisterSubsystems(registry);
        dm = std::make_unique<SessionDm>();
        dm->InstallApplicationExceptionHandler();
        window = std::make_unique<TfrmMain>();
        BindProgramMenus(*window, registry, dm.get());
        for (const auto &[className, make] : registry.TabWindows())
            window->AddMDIChild(make());
        filter = std::make_unique<TdlgFilter>(nullptr, dm.get());
        SetFilterDialog(filter.get());
        checkList = std::make_unique<TfrmCheckListBox>();
        SetCheckListBox(checkList.get());
        preview = std::make_unique<TfrmFRPreview>();
        reports = std::make_unique<TfrmFRList>(dm.get());
        reports->ProgramDir = QDir(folder).filePath(QStringLiteral("program"));
        SetDocumentWindows(reports.get(), preview.get());
        assignments = std::make_unique<TfrmFRAssignmentBase>(dm.get());
        SetAssignmentHost(assignments.get());
        for (TfrmFRBase *host : {static_cast<TfrmFRBase *>(reports.get()), static_cast<TfrmFRBase *>(assignments.get())}) {
            ConnectReportHost(host, preview.get());
            TdmMain *module = dm.get();
            host->FetchStoredFile = [module](const QString &type, const QString &id, const QString &name, const QString &folder) {
                return module->FileStore().FetchStoredFile(type, id, name, folder);
            };
        }
        window->resize(1024, 768);
        window->show();
    }

    ~ProgramClient()
    {
        SetDocumentWindows(nullptr, nullptr);
        SetAssignmentHost(nullptr);
        SetFilterDialog(nullptr);
        SetCheckListBox(nullptr);
        window.reset();
        assignments.reset();
        reports.reset();
        preview.reset();
        checkList.reset();
        filter.reset();
        dm.reset();
    }

    ProgramClient(const ProgramClient &) = delete;
    ProgramClient &operator=(const ProgramClient &) = delete;

    // Whether the login went through and the session's windows read rows.
    bool loggedIn()
    {
        return WaitUntil([this] { return dm->DataAccessEnabled || dm->terminations > 0; }) && dm->terminations == 0;
    }

    QString folder() const { return m_folder; }
    QString spool() const { return QDir(m_folder).filePath(QStringLiteral("printjobs")); }
    QString outbox() const { return QDir(m_folder).filePath(QStringLiteral("outbox")); }
    // The print jobs and mails the program has made so far.
    int printJobs() const { return int(QDir(spool()).entryList({QStringLiteral("job-*.json")}, QDir::Files).size()); }
    int mails() const { return int(QDir(outbox()).entryList(QDir::Files).size()); }

    TFrameRegistry registry;
    std::unique_ptr<SessionDm> dm;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<TdlgFilter> filter;
    std::unique_ptr<TfrmCheckListBox> checkList;
    std::unique_ptr<TfrmFRPreview> preview;
    std::unique_ptr<TfrmFRList> reports;
    std::unique_ptr<TfrmFRAssignmentBase> assignments;

private:
    QString m_folder;
    QTemporaryDir m_scanner;
};
