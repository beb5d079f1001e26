// Every tab window of the program after a real login to the demo pools (the salvage pool and the
// whole-car pool): each one comes to the front without an error box.
#include "testwaits.h"
#include "appserverprocess.h"
#include "frame/bases/childcardata.h"
#include "frame/bases/mdichildbase.h"
#include "frame/datamodule/astaclientdataset.h"
#include "clientsetup.h"
#include "frame/connection/qxapplication.h"
#include "frame/controls/tabset.h"
#include "frame/mainwindow/mainwindow.h"
#include "modalwatcher.h"
#include "subsystemwindows.h"
#include "printingrecorder.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QStandardPaths>
#include <QTest>

namespace tst_tabwindows_e2e {

class TestTabWindowsE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    // The windows are under test, not the workstation's printers a login loads.
    PrintingRecorder m_printers;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DEMO"), QStringLiteral("tabs"),
                                              QStringLiteral("tabs-pass-1"), QStringLiteral("Administrator"), true, &error)
                     > 0,
                 qPrintable(error));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
    }

    void cleanupTestCase() { ForgetTestServer(); }

    void everyTabOpensQuietly() { openEveryTab(QStringLiteral("DEMO"), QStringLiteral("tabs"), QStringLiteral("tabs-pass-1"), false); }

    // The demo's whole-car pool: its session knows the pool runs whole-car auctions, and its tabs
    // come up as quietly as those of the salvage pool.
    void everyTabOfTheWholeCarPoolOpensQuietly()
    {
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("DEMOC"), QStringLiteral("fleet"),
                                              QStringLiteral("fleet-pass-1"), QStringLiteral("Administrator"), true, &error)
                     > 0,
                 qPrintable(error));
        openEveryTab(QStringLiteral("DEMOC"), QStringLiteral("fleet"), QStringLiteral("fleet-pass-1"), true);
    }

private:
    void openEveryTab(const QString &domain, const QString &user, const QString &password, bool wholeCar)
    {
        qxApplication().AppId = 0;
        LoginTo(*m_server, domain, user, password);
        ModalWatcher watcher;
        auto dm = std::make_unique<SessionDm>();
        TfrmMain window;
        window.BindDataModule(dm.get());
        AddSubsystemTabWindows(window);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(dm->DataAccessEnabled || dm->terminations > 0, kHangMs);
        QCOMPARE(dm->terminations, 0);
        QCOMPARE(dm->Session.WholeCarAuction, wholeCar);
        QCOMPARE(window.tabMain->Tabs().Count(), 16);
        for (int i = 0; i < window.tabMain->Tabs().Count(); ++i) {
            const QString tab = window.tabMain->Tabs()[i].trimmed();
            window.SelectTab(tab);
            QCoreApplication::processEvents();
            QVERIFY2(window.ActiveMDIChild(), qPrintable(tab));
            QCOMPARE(window.ActiveMDIChild()->Caption(), tab);
            QVERIFY2(watcher.texts.isEmpty(), qPrintable(tab + QStringLiteral(": ") + watcher.texts.join(u'\n')));
            // The Network tab's vehicles are other pools' rows: its detail panel still shows the
            // current one.
            if (tab == QLatin1String("Network") && !wholeCar) {
                auto *list = qobject_cast<TfrmChildCarData *>(window.ActiveMDIChild());
                QVERIFY(list && list->adsMaster->RecordCount() > 0);
                QVERIFY(list->adsDetail->Active() && !list->adsDetail->IsEmpty());
                QCOMPARE(list->adsDetail->FieldByName(QStringLiteral("id"))->AsInteger(), list->CurrentId().value_or(0));
            }
        }
    }
};

} // namespace tst_tabwindows_e2e

QTEST_MAIN(tst_tabwindows_e2e::TestTabWindowsE2e)
#include "tst_tabwindows_e2e.moc"
