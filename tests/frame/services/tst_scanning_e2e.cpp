// A scan through the tests' stand-in scanner stored in the real file store: the pages named
// after the document type, each in the file log, the pool's follow-up update done and the scan
// folder left empty.
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/filestore.h"
#include "inventoryrecorder.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scannerstandin.h"
#include "frame/services/scanning.h"
#include "frame/tabs/seam.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_scanning_e2e {

namespace {

const QString kDomain = QStringLiteral("SCANE2E");
const QString kUser = QStringLiteral("scanclerk");
} // namespace

// Both tests share one database, one application server and one logged-in ConnectionDm, built in
// initTestCase. They stay apart because each inserts an inventory row of its own and asks only for
// that id. The scanner setting and the scan folder are shared too, so a test that changes the
// setting has to put it back.
class TestScanningE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Members are destroyed in reverse order, so even when cleanupTestCase has not run the
    // connection goes before the server and the server before the database.
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_dm;
    QTemporaryDir m_scanner;
    QTemporaryDir m_scan;

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first so that any later lookup through QStandardPaths gives the test locations and
        // not the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        const int userId = AppServerProcess::createUser(*m_db, kDomain, kUser, kPassword, QStringLiteral("Clerk"), true, &error);
        QVERIFY2(userId > 0, qPrintable(error));
        // The flags are set before qryPool is opened below, so the row it reads already holds
        // them. The first test then looks for an off-lot date and a comment on the scanned car.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET scanning = 1, scan_and_comment = 1, scan_set_move_offlot = 1 "
                                  "WHERE code = '%1'").arg(kDomain));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        // Needs the running server, and is undone by ForgetTestServer in cleanupTestCase.
        TrustTestServer(*m_server);
        QVERIFY(UseScannerStandIn(m_scanner));
        SetAppName(QStringLiteral("Zelto"));
        LoginTo(*m_server, kDomain, kUser, kPassword);
        m_dm = std::make_unique<ConnectionDm>();
        QVERIFY(AwaitAcceptedLogin(*m_dm));
        // The session is filled by hand: the user id comes from createUser and the pool id is
        // looked up by the code that also serves as login domain.
        TSession session;
        session.UserId = userId;
        session.LoginName = kUser;
        session.LoginDomain = kDomain;
        session.PoolId = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = '%1'").arg(kDomain)).toInt();
        m_dm->SetSession(session);
        // The parameter has to be set before Open. The check for an empty result stops the run
        // here if no pool carries the code, before any scan depends on that row.
        m_dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(kDomain);
        m_dm->qryPool->Open();
        QVERIFY(!m_dm->qryPool->IsEmpty());
    }

    void cleanupTestCase()
    {
        // The client goes first, while its server still runs, and the server goes before the
        // database it was started on.
        m_dm.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    void scannedPagesLandInTheFileStore()
    {
        // The pool id is selected inside the INSERT, and RETURNING hands back the new car's id, by
        // which every later query finds this test's rows.
        const qint64 car = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id) SELECT id FROM quendrix.pl_pool "
                                                      "WHERE code = '%1' RETURNING id").arg(kDomain))
                               .toLongLong();
        TScanService service(m_dm.get());
        service.ScanFolder = m_scan.path();
        // The watcher and both recorders must be in place before ScanDocuments runs, since what
        // they caught is checked afterwards. The dialog texts become the failure message.
        ModalWatcher watcher;
        InventoryRecorder offers;
        PrintingRecorder printers;
        QVERIFY2(service.ScanDocuments(int(car), QString(), QStringLiteral("GatePass"), QStringLiteral("CarPhotos"), true),
                 qPrintable(watcher.texts.join(u'|')));
        // Two pages are stored, yet the report printer is asked for once: per scan, not per page.
        QCOMPARE(printers.reportPrinterAsks, 1);
        // The stored pages are offered to the fax and mail window once.
        QCOMPARE(offers.asked, QStringList{QStringLiteral("scanned %1 GatePass 2").arg(car)});

        // The stand-in gives a batch of pages; each is stored under the document type's name.
        const QStringList logged = m_db->value(QStringLiteral("SELECT string_agg(file_type || ' ' || file_name, '|' ORDER BY id) "
                                                              "FROM quendrix.app_scanned_images WHERE car_id = %1").arg(car))
                                       .toString()
                                       .split(u'|', Qt::SkipEmptyParts);
        // Checked before the loop, which takes its bound from this list and would pass without
        // comparing anything if the list were empty. SkipEmptyParts makes an empty text count as 0
        // entries and not as 1.
        QCOMPARE(logged.size(), 2);
        // The rows come in id order, so i = 0 must be GATEPASS GATEPASS_1.PNG and i = 1 GATEPASS
        // GATEPASS_2.PNG. Upper-casing leaves the letter case of type and name open.
        for (int i = 0; i < logged.size(); ++i)
            QCOMPARE(logged.at(i).toUpper(), QStringLiteral("GATEPASS GATEPASS_%1.PNG").arg(i + 1));
        QList<TStoredFile> stored;
        // The folder asked for is the application name set in initTestCase, a dot, and the
        // CarPhotos given to ScanDocuments.
        QVERIFY(m_dm->ListStoredFiles(car, stored, QStringLiteral("Zelto.CarPhotos")));
        QCOMPARE(stored.size(), logged.size());

        QVERIFY(!m_db->value(QStringLiteral("SELECT offlot_date FROM quendrix.pl_inventory WHERE id = %1").arg(car)).isNull());
        // Exactly one comment is expected for the two pages, so a comment per page would fail
        // here.
        QVERIFY(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_comment WHERE assignment_id = %1 AND "
                                           "cmts = 'Document \"GatePass\" was scanned'").arg(car))
                    .toInt()
                == 1);
        // Only files count here; a subfolder left behind would not fail the check.
        QVERIFY(QDir(m_scan.path()).entryList(QDir::Files).isEmpty());
    }

    // A scanning tool of the yard's own (not scanimage) is told the document type and the
    // workstation's report printer in its parameter text.
    void ownToolIsToldTheReportPrinter()
    {
        const qint64 car = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id) SELECT id FROM quendrix.pl_pool "
                                                      "WHERE code = '%1' RETURNING id").arg(kDomain))
                               .toLongLong();
        QTemporaryDir toolFolder;
        const QString told = toolFolder.filePath(QStringLiteral("told.txt"));
        const QString tool = toolFolder.filePath(QStringLiteral("yardscan"));
        QFile script(tool);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script takes the scan folder as $2 and the parameter text as $3. printf '%s' adds no
        // line end, so told.txt can be compared exactly, and the copied page gives ScanDocuments
        // something to store.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$3\" > '%1'\ncp '%2' \"$2/page1.png\"\n")
                         .arg(told, m_scanner.filePath(QStringLiteral("page.png")))
                         .toLocal8Bit());
        // Closing flushes the script, and Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        {
            // The inner scope destroys the QSettings object, which writes the entry to disk before
            // the service is used.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Tools/Scanner"), tool);
        }
        TScanService service(m_dm.get());
        service.ScanFolder = m_scan.path();
        ModalWatcher watcher;
        InventoryRecorder offers;
        PrintingRecorder printers;
        printers.reportPrinter = QStringLiteral("Office Laser 2");
        const bool stored = service.ScanDocuments(int(car), QStringLiteral("Color=1"), QStringLiteral("GatePass"),
                                                  QStringLiteral("CarPhotos"), false);
        QVERIFY(UseScannerStandIn(m_scanner)); // the stand-in again for the other tests
        QVERIFY2(stored, qPrintable(watcher.texts.join(u'|')));
        QFile toldFile(told);
        QVERIFY(toldFile.open(QIODevice::ReadOnly));
        // The document type and printer come first and the caller's own Color=1 is appended last.
        QCOMPARE(QString::fromLocal8Bit(toldFile.readAll()), QStringLiteral("DocType=GatePass,Printer=Office Laser 2,Color=1"));
    }
};

} // namespace tst_scanning_e2e

// QTEST_MAIN supplies main() for this class; the .moc include after it is needed because a
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_scanning_e2e::TestScanningE2e)
#include "tst_scanning_e2e.moc"
