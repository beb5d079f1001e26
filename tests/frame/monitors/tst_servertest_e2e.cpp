// The server test window against the real application server and the demo database: every test
// of a pass succeeds (the procedure call included), and a run stopped in its pause logs its
// tests and ends its log with "Finished".
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/datamodule/dmmain.h"
#include "frame/monitors/servertest.h"
#include "frame/startup/startupsettings.h"
#include "modalwatcher.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_servertest_e2e {

namespace {

// One login name serves three places: the account created in the database, the login to the server
// and the session's LoginName. They must stay the same.
const QString kUser = QStringLiteral("loadtester");
} // namespace

// The database, server and connected data module are built once in initTestCase and shared by both
// tests, while each test makes its own window over them.
class TestServerTestE2e : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the database, declared first, outlives the server
    // and the data module even without the explicit resets.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_dm;
    QTemporaryDir m_local;

    // The window with inputs that name this database's data and a file of the test's own.
    std::unique_ptr<TfrmServerTest> window()
    {
        // With no parent widget, the returned pointer is the window's only owner. The data module
        // is only lent, so the window must be gone before m_dm is reset.
        auto test = std::make_unique<TfrmServerTest>(nullptr, m_dm.get());
        QFile photo(m_local.filePath(QStringLiteral("car.jpg")));
        // QVERIFY contains a bare return and can't be used in a function that returns a value, so
        // a failure here only warns.
        if (!photo.open(QIODevice::WriteOnly) || photo.write("not really a photo") <= 0)
            qWarning("cannot write %s", qPrintable(photo.fileName()));
        // Closing flushes the buffered bytes, so the file is complete on disk before the window is
        // given its name.
        photo.close();
        test->edtFileName->setText(photo.fileName());
        test->edtZip->setText(QStringLiteral("33602"));
        test->edtLogDir->setText(m_local.filePath(QStringLiteral("logs")));
        test->speLoopPause->setValue(0);
        for (QSpinBox *box : {test->speBurnerSessions, test->speBurner2Sessions})
            box->setValue(1);
        for (QSpinBox *box : {test->speBurnerDelay, test->speBurner2Delay})
            box->setValue(0);
        return test;
    }

    // Each row of the statistics as "test:runs:errors".
    static QStringList rows(const TfrmServerTest &test)
    {
        QStringList result;
        // An empty error cell leaves a trailing colon: "Decode ZIP", "1" and "" give "Decode
        // ZIP:1:", while two errors would give "Decode ZIP:1:2". Columns 0 to 2 need an item in
        // every row, because item() returns null for an unset cell.
        for (int r = 0; r < test.grdStats->rowCount(); ++r)
            result << test.grdStats->item(r, 0)->text() + u':' + test.grdStats->item(r, 1)->text() + u':'
                          + test.grdStats->item(r, 2)->text();
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Moves the QStandardPaths locations to test directories, so it has to come before
        // anything looks up a path there.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_local.isValid());
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        QString error;
        const int userId = AppServerProcess::createUser(*m_db, QStringLiteral("DEMO"), kUser, kPassword,
                                                        QStringLiteral("Administrator"), true, &error);
        QVERIFY2(userId > 0, qPrintable(error));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        SetAppName(QStringLiteral("Zelto"));
        LoginTo(*m_server, QStringLiteral("DEMO"), kUser, kPassword);
        m_dm = std::make_unique<ConnectionDm>();
        QVERIFY(AwaitAcceptedLogin(*m_dm));
        // The session is filled by hand from the id createUser returned and the pool looked up by
        // its code, so it describes the same user that has just logged in.
        TSession session;
        session.UserId = userId;
        session.LoginName = kUser;
        session.LoginDomain = QStringLiteral("DEMO");
        session.PoolId = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_dm->SetSession(session);
        m_dm->DataAccessEnabled = true;
    }

    void cleanupTestCase()
    {
        // Teardown runs from client to database: the data module goes while its server still runs,
        // and the server goes before the database it was started on.
        m_dm.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    void everyTestOfAPassSucceeds()
    {
        ModalWatcher watcher;
        const auto test = window();
        test->RunOnePass();
        // The comparison covers row order as well as counts, and the empty part after the last
        // colon is what shows that a test had no errors.
        QCOMPARE(rows(*test), (QStringList{"Select Statements:1:", "Upload/Download File:1:", "Decode ZIP:1:", "Decode VIN:1:",
                                           "Anonymous PL/SQL:1:", "Package/Procedure Call:1:", "Update Statements:1:",
                                           "Session burner:1:", "Session burner 2:1:", "Loops:1:"}));
        QVERIFY(watcher.texts.isEmpty());
    }

    // Stopped while it pauses between loops: the pass ends, and the log holds what ran.
    void runStoppedInItsPauseEndsTheLog()
    {
        ModalWatcher watcher;
        const auto test = window();
        // Unticking these five leaves the select, anonymous block, procedure call and update
        // tests, which are the rows and log lines expected below.
        for (QCheckBox *check : {test->chkFile, test->chkZip, test->chkVin, test->chkBurner, test->chkBurner2})
            check->setChecked(false);
        // The click that starts the run returns only when the run is over, so the stop has to come
        // from a timer that fires while the run processes events. An interval of 0 polls at each
        // chance, to catch the pause while its text is shown.
        QTimer stopper;
        connect(&stopper, &QTimer::timeout, test.get(), [&test, &stopper] {
            if (test->Running() && test->lblStatus->text() == QLatin1String("Pause between loops...")) {
                // The timer stops before the click so that no later tick can press the button
                // again; the same button both starts and stops a run.
                stopper.stop();
                test->btnRun->click();
            }
        });
        stopper.start(0);
        test->btnRun->click();
        QVERIFY(!test->Running());
        QCOMPARE(test->btnRun->text(), QStringLiteral("Run tests..."));
        QCOMPARE(rows(*test), (QStringList{"Select Statements:1:", "Anonymous PL/SQL:1:", "Package/Procedure Call:1:",
                                           "Update Statements:1:", "Loops:1:"}));
        // One file for the run; a run across midnight goes on in a second, named in order.
        const QDir folder(test->edtLogDir->text());
        // Sorting by name puts the files in the order they were written, so their lines join into
        // one sequence.
        const QStringList logs = folder.entryList({QStringLiteral("OrvikTest_*.log")}, QDir::Files, QDir::Name);
        QVERIFY(!logs.isEmpty());
        QStringList messages;
        for (const QString &name : logs) {
            QFile log(folder.filePath(name));
            QVERIFY(log.open(QIODevice::ReadOnly));
            // The split leaves an empty piece after the final newline, which is skipped.
            // section(';', 2) drops the first two fields and keeps the rest: "a;b;Finished"
            // becomes "Finished".
            for (const QByteArray &line : log.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    messages << QString::fromUtf8(line.trimmed()).section(u';', 2);
        }
        // An exact match also proves that nothing else was logged between the tests and that
        // "Finished" is the last line.
        QCOMPARE(messages, (QStringList{"Started...", "Running Select Statements", "Running Anonymous PL/SQL",
                                        "Running Package/Procedure Call", "Running Update Statements", "Finished"}));
    }
};

} // namespace tst_servertest_e2e

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(tst_servertest_e2e::TestServerTestE2e)
#include "tst_servertest_e2e.moc"
