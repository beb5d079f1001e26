// Transactions across a lost connection, against the real application server: a cut inside an
// editor's post leaves nothing of it in the database and the editor open with the edits, and the
// next post writes it once; a commit whose answer was lost is resolved by asking the server.
#include "testwaits.h"
#include "appserverprocess.h"
#include "frame/bases/editdata.h"
#include "clientsetup.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "modalwatcher.h"
#include "testdatamodules.h"
#include "sleepingstatements.h"
#include "testdb.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_transaction_e2e {

namespace {

// An editor of one note whose post also writes a log row: two statements that belong together.
class NoteEditor : public TfrmEditData
{
public:
    explicit NoteEditor(TdmMain *dm)
        : TfrmEditData(nullptr, dm)
    {
        setObjectName(QStringLiteral("frmNoteEditor"));
        adsMaster->SetSQL(QStringLiteral("select id, note from t_tx_notes where id = :Key"));
        adsMaster->UpdateTableName = QStringLiteral("t_tx_notes");
        adsMaster->PrimeFields = {QStringLiteral("id")};
    }

    void FinishEdit(int modalResult) override
    {
        if (modalResult != 2) {
            ParamList note;
            note.add(QStringLiteral("note"), adsMaster->FieldByName(QStringLiteral("note"))->AsString());
            DataModule()->DataConnection()->ExecSQL(QStringLiteral("insert into t_tx_log (note) values (:note)"), note);
        }
        TfrmEditData::FinishEdit(modalResult);
    }

    QString note() const { return adsMaster->FieldByName(QStringLiteral("note"))->AsString(); }
};

} // namespace

class TestTransactionE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    // One open connection watches for the sleeping statement: connecting anew on every look
    // costs a server process each time and can stall the test on a loaded machine.
    QSqlDatabase m_watch;

    std::unique_ptr<ConnectionDm> login()
    {
        LoginTo(*m_server, QStringLiteral("TXP"), QStringLiteral("clerk"), kPassword);
        auto dm = std::make_unique<ConnectionDm>();
        dm->tmrReconnect->setInterval(100);
        return dm;
    }

    QString value(const QString &sql) { return m_db->value(sql).toString(); }

    // The server dies once the statement in flight sleeps in the database; with restart, it
    // comes back once the dead server's database sessions have ended, so that what became of
    // the statement (or commit) they ran is settled before anyone can ask the new one.
    void cutWhileSlow(bool restart = false)
    {
        WhenStatementSleeps(this, m_watch, QStringLiteral("t_tx"), [this, restart] {
            m_server->kill();
            if (!restart)
                return;
            auto *poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [this, poll] {
                QSqlQuery left(m_watch);
                if (!left.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE datname = current_database() "
                                              "AND application_name LIKE 'zelto-appserver%'"))
                    || !left.next() || left.value(0).toInt() > 0)
                    return;
                poll->stop();
                poll->deleteLater();
                QVERIFY(m_server->restart());
            });
            poll->start(20);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("TXP"), QStringLiteral("clerk"), kPassword,
                                              QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        // Statements on the notes sleep while t_tx_slow has a row of kind 'statement'; the log's
        // commit while it has one of kind 'commit', so the server can die in the middle of either.
        QStringList setup{
            "CREATE TABLE quendrix.t_tx_notes (id integer PRIMARY KEY, note varchar(40))",
            "CREATE TABLE quendrix.t_tx_log (note varchar(40))",
            "INSERT INTO quendrix.t_tx_notes VALUES (1, 'old')",
        };
        setup += SleepingTriggersSql(QStringLiteral("t_tx"), QStringLiteral("t_tx_notes"), QStringLiteral("t_tx_log"));
        for (const QString &sql : setup)
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        m_watch = QSqlDatabase::cloneDatabase(m_db->connection(), QStringLiteral("tx_watch"));
        QVERIFY2(m_watch.open(), qPrintable(m_watch.lastError().text()));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
    }

    void cleanupTestCase()
    {
        ForgetTestServer();
        m_watch.close();
    }

    void init()
    {
        qxApplication().AppId = 0;
        if (m_server && !m_server->isRunning())
            QVERIFY(m_server->restart());
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.t_tx_slow")));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.t_tx_log")));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.t_tx_notes SET note = 'old'")));
    }

    void cutInsideAnEditorsPost()
    {
        auto dm = login();
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, kHangMs);
        NoteEditor editor(dm.get());
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.t_tx_slow VALUES ('statement')")));

        ModalWatcher watcher;
        bool checked = false;
        int result = -1;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor || checked)
                return;
            checked = true;
            QTimer::singleShot(0, &editor, [&] {
                editor.adsMaster->Edit();
                editor.adsMaster->FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("new"));
                cutWhileSlow();
                editor.btnOk->click();
                // The post failed as a whole: the editor is still open with the edit.
                QVERIFY(editor.isVisible());
                QCOMPARE(editor.note(), QStringLiteral("new"));
                QCOMPARE(value(QStringLiteral("SELECT note FROM quendrix.t_tx_notes WHERE id = 1")), QStringLiteral("old"));
                QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.t_tx_log")), QStringLiteral("0"));

                QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.t_tx_slow")));
                QVERIFY(m_server->restart());
                QTRY_VERIFY_WITH_TIMEOUT(dm->AstaClient->LoggedIn(), kHangMs);
                editor.btnOk->click();
            });
        };
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &editor, [this, &editor] {
            // What the server and its database were doing tells a hang from a slow machine.
            qWarning().noquote() << "hung; sessions:"
                                 << value(QStringLiteral(
                                        "SELECT string_agg(coalesce(state, '') || ' ' || coalesce(wait_event_type, '') || ' ' "
                                        "|| coalesce(wait_event, '') || ' ' || left(query, 80), E'\\n') "
                                        "FROM pg_catalog.pg_stat_activity WHERE datname = current_database()"))
                                 << "\nserver log:" << m_server->log().right(3000);
            editor.btnCancel->click();
        });
        guard.start(kHangMs);
        result = editor.Execute(1, false);
        watcher.onDialog = nullptr;

        QCOMPARE(result, 1);
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.first().contains(QStringLiteral("nothing of it was saved")), qPrintable(watcher.texts.first()));
        QCOMPARE(value(QStringLiteral("SELECT note FROM quendrix.t_tx_notes WHERE id = 1")), QStringLiteral("new"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.t_tx_log")), QStringLiteral("1"));
        // Nothing of the failed transaction waits to be sent again.
        QVERIFY(!dm->PendingSql);
    }

    void lostCommitAnswerIsResolved()
    {
        auto dm = login();
        dm->AstaClient->CommitResolveTimeout = 30000;
        QSignalSpy verdicts(dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, kHangMs);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.t_tx_slow VALUES ('commit')")));

        // The server dies while the database commits: the commit goes through, its answer does
        // not, and the client learns the outcome from the restarted server.
        TDataConnection *connection = dm->DataConnection();
        TScopedTransaction transaction(*connection);
        ParamList note;
        note.add(QStringLiteral("note"), QStringLiteral("resolved"));
        connection->ExecSQL(QStringLiteral("insert into t_tx_log (note) values (:note)"), note);
        cutWhileSlow(true);
        transaction.commit();
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.t_tx_log WHERE note = 'resolved'")), QStringLiteral("1"));
        QVERIFY(verdicts.count() >= 2);
    }
};

} // namespace tst_transaction_e2e

QTEST_MAIN(tst_transaction_e2e::TestTransactionE2e)
#include "tst_transaction_e2e.moc"
