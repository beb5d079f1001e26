#pragma once

// The document procedures' world against the application server and the demo data: a database
// with the demo pool, the server, a clerk of the demo pool logged in, the workstation's printer
// routing to the folder back end (two copies of the buyer's first copy), the layouts installed
// beside the program, and the report host and preview registered for the documents. Messages
// and errors are recorded. Header-only, for the e2e document tests.
#include "../folderprinters.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "printing/preview/frpreview.h"
#include "printing/routing/printerbackend.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class DocumentServer
{
public:
    static constexpr const char *kUser = "docclerk";
    static constexpr const char *kPassword = "Gate-Pass-2026";

    QTemporaryDir dir;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<AppServerProcess> server;
    std::unique_ptr<ConnectionDm> dm;
    std::unique_ptr<TfrmFRList> host;
    std::unique_ptr<TfrmFRPreview> preview;
    QStringList errors;
    int poolId = 0;
    int userId = 0;

    QString spool() const { return dir.filePath(QStringLiteral("spool")); }
    QString cache() const { return dir.filePath(QStringLiteral("cache")); }
    QString outbox() const { return dir.filePath(QStringLiteral("outbox")); }

    // The jobs the folder back end received, oldest first, and forgets them.
    QList<FolderJob> takeJobs() const { return TakeFolderJobs(spool()); }

    // A value of the demo database, by a query whose %1 is the demo pool's id.
    QVariant demoValue(const QString &sql) const { return db->value(sql.arg(poolId)); }

    // Sets everything up over the database the caller made (and checked with REQUIRE_TESTDB);
    // a step that fails fails the test.
    void start()
    {
        QVERIFY(dir.isValid());
        qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        QStandardPaths::setTestModeEnabled(true);
        int code = 0;
        const QString output = db->applyDemoData(&code);
        QVERIFY2(code == 0, qPrintable(output));
        QString error;
        userId = AppServerProcess::createUser(*db, QStringLiteral("DEMO"), QLatin1String(kUser), QLatin1String(kPassword),
                                              QStringLiteral("Yard Clerk"), true, &error);
        QVERIFY2(userId > 0, qPrintable(error));
        poolId = db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();

        server = std::make_unique<AppServerProcess>(*db);
        QVERIFY2(server->start(), qPrintable(server->error()));
        TrustTestServer(*server);
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/CacheFolder"), cache());
            ini.setValue(QStringLiteral("Mail/Outbox"), outbox());
        }
        SetAppName(QStringLiteral("Zelto"));
        LoginTo(*server, QStringLiteral("DEMO"), QLatin1String(kUser), QLatin1String(kPassword));
        dm = std::make_unique<ConnectionDm>();
        QVERIFY(AwaitAcceptedLogin(*dm));
        TSession session;
        session.UserId = userId;
        session.LoginName = QLatin1String(kUser);
        session.FullName = QStringLiteral("Dana Clerk");
        session.LoginDomain = QStringLiteral("DEMO");
        session.PoolId = poolId;
        dm->SetSession(session);
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm->qryPool->Open();

        // The workstation at the counter: the pool's printer for every usage, two copies of the
        // buyer's first copy.
        QVERIFY(WriteFolderPrinters(
            spool(), R"({"printers": [{"name": "Yard Office", "trays": [{"name": "Upper", "code": 1}, {"name": "Lower", "code": 2}]}]})"));
        auto routing = std::make_unique<PrinterRouting>(std::make_unique<FolderPrinterBackend>(spool()));
        routing->LoadPrinterSettings(ConnectionCatalogQuery(dm->DataConnection()), 4, QStringLiteral("DEMO"),
                                     QStringLiteral("Counter"));
        routing->Warn = [this](const QString &text) { errors << text; };
        const QString key = routing->PrinterKey();
        TPrinterUsageSetting copies = TPrinterUsageSetting::read(key, QStringLiteral("BuyerInvoiceCopy1"));
        copies.Copies = 2;
        copies.write(key, QStringLiteral("BuyerInvoiceCopy1"));
        SetPrinterRouting(std::move(routing));

        // The layouts as installed beside the program.
        const QString reports = dir.filePath(QStringLiteral("program/Shared/Reports"));
        QVERIFY(QDir().mkpath(reports));
        const QDir source(QStringLiteral(ZELTO_SHARED_LAYOUTS));
        for (const QString &name : source.entryList({QStringLiteral("*.frf")}, QDir::Files))
            QVERIFY(QFile::copy(source.filePath(name), QDir(reports).filePath(name)));

        host = std::make_unique<TfrmFRList>(dm.get());
        host->ProgramDir = dir.filePath(QStringLiteral("program"));
        host->ShowError = [this](const QString &text) { errors << text; };
        host->ShowMessage = [this](const QString &text) { errors << text; };
        preview = std::make_unique<TfrmFRPreview>();
        ConnectReportHost(host.get(), preview.get());
        SetDocumentWindows(host.get(), preview.get());
    }

    void stop()
    {
        SetDocumentWindows(nullptr, nullptr);
        preview.reset();
        host.reset();
        dm.reset();
        ForgetTestServer();
        server.reset();
        db.reset();
    }
};
