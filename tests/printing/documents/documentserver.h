#pragma once

// The document procedures against the application server and the demo data: a clerk of pool
// DEMO logged in through the protocol, the layouts of reports/Shared installed beside the
// program, the folder printer back end standing in for the pool's "Yard Office" printer, the
// cache folder and the mail outbox in the test's folder, and the shared report host and preview
// window with vehicle photos fetched from the file store. Header-only; needs
// ZELTO_SHARED_LAYOUTS.
#include "testwaits.h"
#include "../folderprinters.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "modalwatcher.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/filestore.h"
#include "frame/ucl/registry.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "printing/preview/frpreview.h"
#include "printing/routing/printerbackend.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "scriptedinteraction.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

class DocumentServer
{
public:
    const QString user;
    const QString password;
    QTemporaryDir dir;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<AppServerProcess> server;
    std::unique_ptr<ConnectionDm> dm;
    std::unique_ptr<TfrmFRList> host;
    std::unique_ptr<TfrmFRPreview> preview;
    // What the host and the routing told the user, and the user who is told it (the test scripts
    // the questions of its windows there).
    QStringList errors;
    std::unique_ptr<ScriptedInteraction> told;
    int userId = 0;
    int poolId = 0;

    DocumentServer(const QString &userName, const QString &userPassword) : user(userName), password(userPassword) {}

    ~DocumentServer()
    {
        SetDocumentWindows(nullptr, nullptr);
        preview.reset();
        host.reset();
        dm.reset();
        ForgetTestServer();
        server.reset();
        db.reset();
    }

    QString spool() const { return dir.filePath(QStringLiteral("spool")); }
    QString cache() const { return dir.filePath(QStringLiteral("cache")); }
    QString outbox() const { return dir.filePath(QStringLiteral("outbox")); }

    // The test's own database with the demo data; the caller checks it with REQUIRE_TESTDB.
    void makeDatabase()
    {
        qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        QStandardPaths::setTestModeEnabled(true);
        db = std::make_unique<TestDb>(TestDb::demoTemplate());
    }

    // Starts the server and logs the user in as fullName; empty when all
    // went well, else why not.
    QString start(const QString &fullName)
    {
        if (!dir.isValid())
            return QStringLiteral("no temporary folder");
        QString error;
        userId = AppServerProcess::createUser(*db, QStringLiteral("DEMO"), user, password, QStringLiteral("Yard Clerk"), true, &error);
        if (userId <= 0)
            return error;
        poolId = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();

        server = std::make_unique<AppServerProcess>(*db);
        if (!server->start())
            return server->error();
        TrustTestServer(*server);
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/CacheFolder"), cache());
            ini.setValue(QStringLiteral("Mail/Outbox"), outbox());
        }
        SetAppName(QStringLiteral("Zelto"));
        LoginTo(*server, QStringLiteral("DEMO"), user, password);
        dm = std::make_unique<ConnectionDm>();
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        if (!QTest::qWaitFor([&] { return verdicts.count() > 0; }, kHangMs) || !verdicts.at(0).at(0).toBool())
            return QStringLiteral("the login was not accepted");
        if (!QTest::qWaitFor([&] { return !dm->tmrEncComp->isActive(); }, kHangMs))
            return QStringLiteral("the connection did not settle");
        TSession session;
        session.UserId = userId;
        session.LoginName = user;
        session.FullName = fullName;
        session.LoginDomain = QStringLiteral("DEMO");
        session.PoolId = poolId;
        dm->SetSession(session);
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm->qryPool->Open();

        if (!WriteFolderPrinters(
                spool(), R"({"printers": [{"name": "Yard Office", "trays": [{"name": "Upper", "code": 1}, {"name": "Lower", "code": 2}]}]})"))
            return QStringLiteral("the folder printers were not written");
        auto routing = std::make_unique<PrinterRouting>(std::make_unique<FolderPrinterBackend>(spool()));
        routing->LoadPrinterSettings(ConnectionCatalogQuery(dm->DataConnection()), 4, QStringLiteral("DEMO"),
                                     QStringLiteral("Counter"));
        routing->WarnFailedPrints = true;
        SetPrinterRouting(std::move(routing));

        // The layouts as installed beside the program.
        const QString reports = dir.filePath(QStringLiteral("program/Shared/Reports"));
        QDir().mkpath(reports);
        const QDir source(QStringLiteral(ZELTO_SHARED_LAYOUTS));
        for (const QString &name : source.entryList({QStringLiteral("*.frf")}, QDir::Files)) {
            if (!QFile::copy(source.filePath(name), QDir(reports).filePath(name)))
                return QStringLiteral("%1 was not copied").arg(name);
        }

        host = std::make_unique<TfrmFRList>(dm.get());
        host->ProgramDir = dir.filePath(QStringLiteral("program"));
        host->PhotoRoot = dir.filePath(QStringLiteral("photos"));
        told = std::make_unique<ScriptedInteraction>();
        told->tellInto(errors);
        TdmMain *module = dm.get();
        host->FetchStoredFile = [module](const QString &type, const QString &id, const QString &name, const QString &folder) {
            return module->FileStore().FetchStoredFile(type, id, name, folder);
        };
        preview = std::make_unique<TfrmFRPreview>();
        ConnectReportHost(host.get(), preview.get());
        SetDocumentWindows(host.get(), preview.get());
        return QString();
    }

    QVariant value(const QString &sql) const { return db->value(sql); }
    // One value of the demo database with the pool's id put in for %1.
    QVariant demoValue(const QString &sql) const { return db->value(sql.arg(poolId)); }

    // A vehicle of pool DEMO by its stock number.
    int vehicle(int stock) const
    {
        return value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = %2").arg(poolId).arg(stock))
            .toInt();
    }

    // The jobs the folder back end received, oldest first, and forgets them.
    QList<FolderJob> takeJobs(bool countImages = false) { return TakeFolderJobs(spool(), countImages); }

    // The jobs since the last look went to these usages with these copies, all to the one
    // printer's upper tray, each holding every text.
    void verifyJobs(const QStringList &usages, const QList<int> &copies, const QStringList &texts)
    {
        QStringList printedUsages;
        QList<int> printedCopies;
        for (const FolderJob &job : takeJobs()) {
            printedUsages << job.usage;
            printedCopies << job.copies;
            QCOMPARE(job.printer, QStringLiteral("Yard Office"));
            QCOMPARE(job.tray, QStringLiteral("Upper"));
            for (const QString &text : texts)
                QVERIFY2(job.text.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + job.text));
        }
        QCOMPARE(printedUsages, usages);
        QCOMPARE(printedCopies, copies);
    }

    // Runs a preview, closes it, and returns its caption; the texts the shown report does not
    // hold are added to missing.
    QString previewed(const std::function<void()> &run, const QStringList &texts, QStringList &missing)
    {
        ModalWatcher watcher;
        QString shown;
        watcher.onDialog = [&](QWidget *dialog) {
            shown = dialog->windowTitle();
            for (const QString &text : texts) {
                if (!preview->FindText(text))
                    missing << text;
            }
            static_cast<QDialog *>(dialog)->reject();
        };
        run();
        return shown;
    }

    // The workstation's copy count of one usage.
    static void setCopies(const QString &usage, int copies)
    {
        const QString key = printerRouting().PrinterKey();
        TPrinterUsageSetting setting = TPrinterUsageSetting::read(key, usage);
        setting.Copies = copies;
        setting.write(key, usage);
    }
};
