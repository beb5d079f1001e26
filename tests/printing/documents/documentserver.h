#pragma once

// The document procedures against the application server and the demo data: a demo database, a
// clerk of pool DEMO logged in through the server, a workstation whose printer routing prints
// every usage to one "Yard Office" printer of the folder back end (with the copies given per
// usage), the layouts of reports/Shared installed beside the program, and the shared report
// host and preview. Header-only, for the e2e document tests (ZELTO_SHARED_LAYOUTS set).
#include "../folderprinters.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/registry.h"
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
#include <QHash>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class DocumentServer
{
public:
    QTemporaryDir dir;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<AppServerProcess> server;
    std::unique_ptr<ConnectionDm> dm;
    std::unique_ptr<TfrmFRList> host;
    std::unique_ptr<TfrmFRPreview> preview;
    QStringList errors;
    int userId = 0;
    int poolId = 0;

    QString spool() const { return dir.filePath(QStringLiteral("spool")); }
    QString cache() const { return dir.filePath(QStringLiteral("cache")); }
    QString outbox() const { return dir.filePath(QStringLiteral("outbox")); }

    // The jobs the folder back end received, oldest first, and forgets them.
    QList<FolderJob> takeJobs() { return TakeFolderJobs(spool()); }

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

    // One value of the demo database, as its owner sees it.
    QVariant value(const QString &sql) const { return db->value(sql); }

    // Sets everything up; skips without the test cluster. Call from initTestCase, as its last step.
    void start(const QString &user, const QString &password, const QHash<QString, int> &copies)
    {
        QVERIFY(dir.isValid());
        qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        QStandardPaths::setTestModeEnabled(true);
        db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*db);
        int code = 0;
        const QString output = db->applyDemoData(&code);
        QVERIFY2(code == 0, qPrintable(output));
        QString error;
        userId = AppServerProcess::createUser(*db, QStringLiteral("DEMO"), user, password, QStringLiteral("Yard Clerk"), true,
                                              &error);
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
        LoginTo(*server, QStringLiteral("DEMO"), user, password);
        dm = std::make_unique<ConnectionDm>();
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, 15000);
        QVERIFY(verdicts.at(0).at(0).toBool());
        QTRY_VERIFY(!dm->tmrEncComp->isActive());
        TSession session;
        session.UserId = userId;
        session.LoginName = user;
        session.FullName = QStringLiteral("Dana Clerk");
        session.LoginDomain = QStringLiteral("DEMO");
        session.PoolId = poolId;
        dm->SetSession(session);
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm->qryPool->Open();

        QVERIFY(WriteFolderPrinters(
            spool(), R"({"printers": [{"name": "Yard Office", "trays": [{"name": "Upper", "code": 1}, {"name": "Lower", "code": 2}]}]})"));
        auto routing = std::make_unique<PrinterRouting>(std::make_unique<FolderPrinterBackend>(spool()));
        routing->LoadPrinterSettings(ConnectionCatalogQuery(dm->DataConnection()), 4, QStringLiteral("DEMO"),
                                     QStringLiteral("Counter"));
        routing->Warn = [this](const QString &text) { errors << text; };
        const QString key = routing->PrinterKey();
        for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
            TPrinterUsageSetting setting = TPrinterUsageSetting::read(key, it.key());
            setting.Copies = it.value();
            setting.write(key, it.key());
        }
        SetPrinterRouting(std::move(routing));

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
