// The client's data module against the real application server over TLS: logins, a streamed
// query and a statement, the reconnect after the server died, broadcasts, and a statement cut
// off by the server's death that is applied exactly once.
#include "testwaits.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/dmmain.h"
#include "modalwatcher.h"
#include "frame/startup/startupsettings.h"
#include "frame/startup/zeltoapplication.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "frame/ucl/commatext.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_connection_e2e {

namespace {

const QString kDomain = QStringLiteral("E2E");
const QString kUser = QStringLiteral("clerk");
// The advisory lock a note with id 2 waits for in its trigger while the test holds it.
constexpr int kHeldNote = 7702;

using TestDm = ConnectionDm;

void writeClientIni(const QString &certificate)
{
    QFile::remove(AppIniFileName());
    QSettings ini(AppIniFileName(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("UseTLS"), 1);
    ini.setValue(QStringLiteral("ServerCertificate"), certificate);
}

} // namespace

class TestConnectionE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;

    std::unique_ptr<TestDm> makeDm(const QString &password = kPassword)
    {
        LoginTo(*m_server, kDomain, kUser, password);
        auto dm = std::make_unique<TestDm>();
        dm->tmrReconnect->setInterval(100);
        return dm;
    }

    int notes(const QString &text)
    {
        return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.t_e2e_notes WHERE note = '%1'").arg(text)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, kDomain, kUser, kPassword, QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        QVERIFY2(m_db->exec(QStringLiteral("CREATE TABLE quendrix.t_e2e_notes (id integer, note varchar(40))")),
                 qPrintable(m_db->error()));
        // A note with id 2 waits in the database for the test's lock (kHeldNote), which the client
        // may not take itself (the wait runs with the owner's rights).
        QVERIFY2(m_db->exec(QStringLiteral("CREATE FUNCTION quendrix.t_e2e_slow() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS "
                                           "$$ BEGIN IF NEW.id = 2 THEN PERFORM pg_catalog.pg_advisory_xact_lock_shared(%1); END IF; "
                                           "RETURN NEW; END $$")
                                .arg(kHeldNote)),
                 qPrintable(m_db->error()));
        QVERIFY2(m_db->exec(QStringLiteral("CREATE TRIGGER t_e2e_slow BEFORE INSERT ON quendrix.t_e2e_notes "
                                           "FOR EACH ROW EXECUTE FUNCTION quendrix.t_e2e_slow()")),
                 qPrintable(m_db->error()));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        QVERIFY(m_server->isTls());
        writeClientIni(m_server->certificatePath());
        SetAppVersion(QStringLiteral("5.93.00"));
    }

    void cleanupTestCase()
    {
        QFile::remove(AppIniFileName());
        m_server.reset();
        m_db.reset();
    }

    void init()
    {
        qxApplication().AppId = 0;
        SetAlternateServer(QString(), 0);
        if (m_server && !m_server->isRunning())
            QVERIFY(m_server->start());
    }

    void loginOverTls_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right password") << kPassword << true;
        QTest::newRow("wrong password") << QStringLiteral("not-it") << false;
    }

    void loginOverTls()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        // The refusal's message stays up a while, as it does for a user reading it: nothing may
        // log in again behind it.
        std::unique_ptr<ModalWatcher> late;
        QTimer::singleShot(accepted ? 0 : 800, this, [&late] { late = std::make_unique<ModalWatcher>(); });
        auto dm = makeDm(password);
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QSignalSpy lists(dm->AstaClient, &TAstaClientSocket::codedParamList);
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, kHangMs);
        QCOMPARE(verdicts.at(0).at(0).toBool(), accepted);
        if (accepted) {
            QCOMPARE(qxApplication().AppId, 4);
            QCOMPARE(dm->terminations, 0);
            // Once the session settings are answered the server wraps as agreed; a round trip
            // after that proves both sides agree.
            QTRY_VERIFY_WITH_TIMEOUT(!lists.isEmpty(), kHangMs);
            QCOMPARE(lists.at(0).at(0).toInt(), 4001);
            QTRY_VERIFY_WITH_TIMEOUT(!dm->tmrEncComp->isActive(), kHangMs);
            QCOMPARE(dm->AstaClient->ExecSQL(QStringLiteral("update t_e2e_notes set note = note where id = -1"), {}), 0);
            QCOMPARE(dm->AstaClient->payloadState().mode, dm->EncryptionMode);
            QTRY_VERIFY_WITH_TIMEOUT(late, kHangMs);
            QVERIFY(late->texts.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(dm->terminations, 1, kHangMs);
            QCOMPARE(late->texts, QStringList{QStringLiteral("Login Failed!!!")});
            QCOMPARE(verdicts.count(), 1);
            QCOMPARE(qxApplication().AppId, 0);
        }
    }

    void unverifiedServerRefused()
    {
        // Without the server's certificate the system's authorities decide, and they do not know
        // a self-signed test server: no login is attempted.
        writeClientIni(QString());
        const auto restore = qScopeGuard([this] { writeClientIni(m_server->certificatePath()); });
        auto dm = makeDm();
        dm->tmrReconnect->setInterval(60000);
        QSignalSpy errors(dm->AstaClient, &TAstaClientSocket::error);
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), kHangMs);
        QCOMPARE(errors.at(0).at(0).toInt(), SocketError::HostUnreachable);
        QCOMPARE(verdicts.count(), 0);
        QVERIFY(!dm->AstaClient->Active());
    }

    void queryAndStatement()
    {
        auto dm = makeDm();
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, kHangMs);
        TAstaClientSocket *socket = dm->AstaClient;

        int chunks = 0;
        qint64 sum = 0;
        ParamList params;
        params.add(QStringLiteral("last"), 1200);
        const qint64 rows = socket->OpenQuery(
            QStringLiteral("select g as id from generate_series(1, :last) g"), params, {},
            [&](QList<QVariantList> &chunk) {
                ++chunks;
                for (const QVariantList &row : std::as_const(chunk))
                    sum += row.at(0).toLongLong();
            });
        QCOMPARE(rows, 1200);
        QCOMPARE(sum, qint64(1200) * 1201 / 2);
        QVERIFY2(chunks >= 3, qPrintable(QString::number(chunks)));

        ParamList note;
        note.add(QStringLiteral("id"), 1);
        note.add(QStringLiteral("note"), QStringLiteral("written"));
        QCOMPARE(socket->ExecSQL(QStringLiteral("insert into t_e2e_notes (id, note) values (:id, :note)"), note), 1);
        QCOMPARE(notes(QStringLiteral("written")), 1);

        // The database's message comes back as the exception's text.
        try {
            socket->ExecSQL(QStringLiteral("insert into t_no_such_table values (1)"), {});
            QFAIL("no exception");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("t_no_such_table")), qPrintable(e.message()));
        }
    }

    void reconnectAfterServerDied()
    {
        auto dm = makeDm();
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, kHangMs);
        QSignalSpy errors(dm->AstaClient, &TAstaClientSocket::error);
        m_server->kill();
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), kHangMs);
        QCOMPARE(errors.at(0).at(0).toInt(), SocketError::ConnectionAborted);
        QVERIFY(m_server->restart());
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 2, kHangMs);
        QVERIFY(verdicts.at(1).at(0).toBool());
        QVERIFY(!dm->Reconnecting);
        QVERIFY(dm->AstaClient->Active());
        QCOMPARE(dm->AstaClient->ExecSQL(QStringLiteral("update t_e2e_notes set note = note where id = -1"), {}), 0);
    }

    void broadcastsReachTheClient()
    {
        auto dm = makeDm();
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, kHangMs);
        ModalWatcher watcher;

        // The operator types the message as it is, blanks and all.
        const auto result = m_server->command({QStringLiteral("broadcast"), QStringLiteral("Yard closes early")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.texts, QStringList{QStringLiteral("Yard closes early")}, kHangMs);

        // A message already quoted as a comma text keeps its comma.
        const auto quoted = m_server->command({QStringLiteral("broadcast"), MakeCommaText({QStringLiteral("Back at five, sharp")})});
        QVERIFY2(quoted.exitCode == 0, qPrintable(quoted.output));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.texts.size(), 2, kHangMs);
        QCOMPARE(watcher.texts.at(1), QStringLiteral("Back at five, sharp"));

        const auto closing = m_server->command({QStringLiteral("broadcast"), QStringLiteral("Server restarts at noon,60,2")});
        QVERIFY2(closing.exitCode == 0, qPrintable(closing.output));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.texts.size(), 3, kHangMs);
        QCOMPARE(watcher.texts.at(2), QStringLiteral("Server restarts at noon\nProgram will automatically close in 60 sec."));
        QVERIFY(dm->tmrTerminate->isActive());
        QCOMPARE(dm->tmrTerminate->interval(), 60000);
        dm->tmrTerminate->stop();
    }

    void interruptedStatementAppliedOnce()
    {
        auto dm = makeDm();
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, kHangMs);

        // The server dies while the statement runs: once the database waits in it for the test's
        // lock. The lock goes once the resend waits for that first run's request key, so the
        // resend always meets the first run still open (it ends rolled back once its backend finds
        // the server's connection gone), whatever the machine's load.
        QVERIFY(m_db->exec(QStringLiteral("SELECT pg_catalog.pg_advisory_lock(%1)").arg(kHeldNote)));
        const auto release = [this] { m_db->exec(QStringLiteral("SELECT pg_catalog.pg_advisory_unlock(%1)").arg(kHeldNote)); };
        auto released = qScopeGuard(release);
        const auto waitingFor = [this](const char *lock) {
            return m_db->value(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE datname = current_database() "
                                              "AND wait_event_type = 'Lock' AND wait_event = '%1'")
                                   .arg(QLatin1String(lock)))
                       .toInt()
                > 0;
        };
        bool killed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!killed && waitingFor("advisory")) {
                killed = true;
                m_server->kill();
            } else if (killed && waitingFor("transactionid")) {
                poll.stop();
                released.dismiss();
                release();
            }
        });
        poll.start(20);
        ParamList note;
        note.add(QStringLiteral("note"), QStringLiteral("once"));
        QString message;
        try {
            dm->AstaClient->ExecSQL(QStringLiteral("insert into t_e2e_notes (id, note) values (2, :note)"),
                                    note);
            QFAIL("no exception");
        } catch (const ZException &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("sent again")), qPrintable(message));
        QTRY_VERIFY_WITH_TIMEOUT(dm->PendingSql.has_value(), kHangMs);

        QVERIFY(m_server->restart());
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 2, kHangMs);
        QVERIFY(!dm->PendingSql);
        QTRY_COMPARE_WITH_TIMEOUT(notes(QStringLiteral("once")), 1, kHangMs);
        // Whatever became of the first run, the row is there once: once no session of the
        // database still runs the statement (the killed server's may finish it late), count.
        QTRY_COMPARE_WITH_TIMEOUT(m_db->value(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE datname = "
                                                             "current_database() AND pid <> pg_backend_pid() AND "
                                                             "state <> 'idle' AND query LIKE '%t_e2e_notes%'"))
                                      .toInt(),
                                  0, kHangMs);
        QCOMPARE(notes(QStringLiteral("once")), 1);
    }
};

} // namespace tst_connection_e2e

// The program runs the test of its namespace.
using namespace tst_connection_e2e;

int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    app.SetExceptionHandler([](const QString &message) { qWarning().noquote() << "handled:" << message; });
    TestConnectionE2e test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connection_e2e.moc"
