// Guessing a user's password through the protocol: many connections of one address get one
// waiting attempt at a time (the others are sent away at once), and a user with too many wrong
// passwords is locked until an administrator of his pool resets the password or the lock runs
// out; he is told so, and the log says so once. No session reaches the count.
#include "appserverprocess.h"
#include "common/messages.h"
#include "testclient.h"
#include "testdb.h"
#include "testwaits.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <vector>

namespace tst_appserver_lockout {

namespace {

const QString kWrong = QStringLiteral("not the password");
const QString kUntilReset = QStringLiteral("An administrator unlocks it by resetting its password.");

LoginRequest loginRequest(const QString &name, const QString &password)
{
    return {name, password, QStringLiteral("zelto"), QStringLiteral("5.93.0.1"), {}};
}

} // namespace

class TestAppServerLockout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QString m_error;

    std::unique_ptr<AppServerProcess> startServer(const QMap<QString, QString> &limits)
    {
        return AppServerProcess::startedWithLimits(*m_db, limits);
    }

    qint64 userId(const QString &name)
    {
        return m_db->value(QStringLiteral("SELECT id FROM app_users WHERE username = '%1'").arg(name)).toLongLong();
    }

    QVariant failuresOf(const QString &name)
    {
        return m_db->value(QStringLiteral("SELECT failures FROM app_login_failures WHERE user_id = %1").arg(userId(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        for (const auto &[pool, user, role] :
             {std::tuple{"DOM", "alice", "Clerk"}, std::tuple{"DOM", "bob", "Clerk"}, std::tuple{"DOM", "dave", "Clerk"},
              std::tuple{"DOM", "erin", "Clerk"}, std::tuple{"DOM", "root", "Pool Administrator"},
              std::tuple{"OTHER", "oroot", "Pool Administrator"}}) {
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword, QLatin1String(role), true,
                                                  &m_error)
                         > 0,
                     qPrintable(m_error));
        }
    }

    void cleanupTestCase()
    {
        m_db.reset();
    }

    // Thirty connections of one address guess alice's password at once while the first guess
    // is held in its check (its count waits for a row the test locks): the others are sent
    // away at once, as busy, and counted as no failure; another user of the same address logs
    // in meanwhile; the first guess is answered once it goes on.
    void manyConnectionsGuessingOneUserHoldOneAttempt()
    {
        // The server's own connections wait for the test's lock as long as the test needs.
        const auto server = startServer({{QStringLiteral("OwnLockTimeout"), QStringLiteral("300")},
                                         {QStringLiteral("OwnStatementTimeout"), QStringLiteral("300")}});
        QVERIFY(server->isRunning());
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO app_login_failures (user_id, failures, first_failure) VALUES (%1, 1, now())")
                                .arg(userId(QStringLiteral("alice")))),
                 qPrintable(m_db->error()));
        QSqlDatabase holder = m_db->newConnection(QStringLiteral("holder"));
        QVERIFY(holder.open());
        // Closing it ends the transaction, whatever way the test ends.
        const auto released = qScopeGuard([&] { holder.close(); });
        QVERIFY(holder.transaction());
        QSqlQuery hold(holder);
        QVERIFY2(hold.exec(QStringLiteral("SELECT 1 FROM quendrix.app_login_failures WHERE user_id = %1 FOR UPDATE")
                               .arg(userId(QStringLiteral("alice")))),
                 qPrintable(hold.lastError().text()));

        TestClient first(*server);
        QVERIFY2(first.connectToServer(), qPrintable(first.error()));
        const quint32 firstId = first.send(FrameKind::Login, loginRequest(QStringLiteral("DOM\\alice"), kWrong).encode());
        QVERIFY(WaitUntil(
            [&] {
                return m_db->value(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE wait_event_type = 'Lock' "
                                                  "AND query LIKE 'INSERT INTO quendrix.app_login_failures%'"))
                           .toInt()
                       == 1;
            },
            kHangMs));

        std::vector<std::unique_ptr<TestClient>> guessers;
        std::vector<quint32> ids;
        for (int i = 0; i < 30; ++i) {
            guessers.push_back(std::make_unique<TestClient>(*server));
            QVERIFY2(guessers.back()->connectToServer(), qPrintable(guessers.back()->error()));
            ids.push_back(guessers.back()->send(FrameKind::Login,
                                                loginRequest(QStringLiteral(" dom\\ALICE"), kWrong + QString::number(i)).encode()));
        }
        for (size_t i = 0; i < guessers.size(); ++i) {
            const std::optional<Frame> answer = guessers[i]->waitFor(ids[i], kHangMs);
            QVERIFY(answer.has_value());
            const LoginVerdict verdict = LoginVerdict::decode(answer->body);
            QVERIFY(!verdict.accepted);
            QCOMPARE(verdict.details.asString("Refusal"), QStringLiteral("Busy"));
            QVERIFY(verdict.details.asInteger("RetryAfter") >= 1);
            QVERIFY2(verdict.message.startsWith(QLatin1String("Another login of this user from this workstation is being checked")),
                     qPrintable(verdict.message));
        }
        // Still held: the answers above came while the first guess waited.
        QVERIFY(!first.waitFor(firstId, 0).has_value());
        QVERIFY(loginOnce(*server, QStringLiteral("DOM\\bob"), kPassword).accepted);

        hold.finish();
        holder.rollback();
        const std::optional<Frame> answer = first.waitFor(firstId, kHangMs);
        QVERIFY(answer.has_value());
        QCOMPARE(LoginVerdict::decode(answer->body).details.asString("Refusal"), QStringLiteral("Password"));
        // One failure more, the first guess's; the thirty counted none.
        QCOMPARE(failuresOf(QStringLiteral("alice")).toInt(), 2);
        // Once it is through, the next attempt is the one that waits: alice gets in.
        QVERIFY(loginOnce(*server, QStringLiteral("DOM\\alice"), kPassword).accepted);
        QVERIFY(!failuresOf(QStringLiteral("alice")).isValid());
    }

    // Three wrong passwords lock dave until his administrator resets the password: his right
    // password is refused from any address, he is told why, and the log says so once. An
    // administrator of another pool cannot reset it; his own can, and dave is in with the
    // one-time password.
    void aLockedUserWaitsForHisAdministrator()
    {
        const auto server = startServer({{QStringLiteral("LockAfterFailures"), QStringLiteral("3")},
                                         {QStringLiteral("LockWindow"), QStringLiteral("600")},
                                         {QStringLiteral("LockTime"), QStringLiteral("0")}});
        QVERIFY(server->isRunning());
        const QString dave = QStringLiteral("DOM\\dave");
        const QString locked = QStringLiteral("This user is locked after 3 failed logins. ") + kUntilReset;
        for (int i = 0; i < 2; ++i)
            QCOMPARE(loginOnce(*server, dave, kWrong).details.asString("Refusal"), QStringLiteral("Password"));
        const LoginVerdict third = loginOnce(*server, dave, kWrong);
        QCOMPARE(third.details.asString("Refusal"), QStringLiteral("Locked"));
        QCOMPARE(third.message, locked);
        for (const QString &from : {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")}) {
            const LoginVerdict right = loginOnce(*server, dave, kPassword, from);
            QVERIFY(!right.accepted);
            QCOMPARE(right.details.asString("Refusal"), QStringLiteral("Locked"));
            QCOMPARE(right.message, locked);
        }
        QCOMPARE(server->log().count(QLatin1String("user DOM\\dave locked after 3 failed logins within 600 s, the last from "
                                                   "127.0.0.1: until an administrator resets the password")),
                 1);
        QCOMPARE(server->log().count(QLatin1String("the user is locked")), 0);

        ParamList reset;
        reset.add(QStringLiteral("UserId"), userId(QStringLiteral("dave")));
        const auto stranger = loggedInClient(*server, QStringLiteral("OTHER\\oroot"), kPassword);
        QVERIFY(stranger->isConnected());
        QVERIFY(!stranger->request(Msg::ResetPassword, reset).error.isEmpty());
        QCOMPARE(loginOnce(*server, dave, kPassword).details.asString("Refusal"), QStringLiteral("Locked"));

        const auto admin = loggedInClient(*server, QStringLiteral("DOM\\root"), kPassword);
        QVERIFY(admin->isConnected());
        const TestClient::Outcome given = admin->request(Msg::ResetPassword, reset);
        QVERIFY2(given.error.isEmpty(), qPrintable(given.error));
        const LoginVerdict in = loginOnce(*server, dave, given.values.asString("Password"));
        QVERIFY(in.accepted);
        QVERIFY(in.details.asBoolean(QStringLiteral("MustChangePassword")));
        QVERIFY(!failuresOf(QStringLiteral("dave")).isValid());
    }

    // A lock of LockTime runs out by itself: erin is told in how many minutes, the lock ends
    // that long after it began (the test moves the clock of the row rather than wait), and a
    // wrong password after it starts a new count. Failures older than the window count no more.
    void aLockRunsOutAndOldFailuresAreForgotten()
    {
        const auto server = startServer({{QStringLiteral("LockAfterFailures"), QStringLiteral("2")},
                                         {QStringLiteral("LockWindow"), QStringLiteral("600")},
                                         {QStringLiteral("LockTime"), QStringLiteral("1800")}});
        QVERIFY(server->isRunning());
        const QString erin = QStringLiteral("DOM\\erin");
        // Its %2 is what to set.
        const QString row = QStringLiteral("UPDATE app_login_failures SET %2 WHERE user_id = %1").arg(userId(QStringLiteral("erin")));

        // One failure, then one past the window: the count starts again, no lock.
        QCOMPARE(loginOnce(*server, erin, kWrong).details.asString("Refusal"), QStringLiteral("Password"));
        QVERIFY(m_db->exec(row.arg(QStringLiteral("first_failure = now() - interval '601 seconds'"))));
        QCOMPARE(loginOnce(*server, erin, kWrong).details.asString("Refusal"), QStringLiteral("Password"));
        QCOMPARE(failuresOf(QStringLiteral("erin")).toInt(), 1);

        const LoginVerdict locking = loginOnce(*server, erin, kWrong);
        QCOMPARE(locking.details.asString("Refusal"), QStringLiteral("Locked"));
        QCOMPARE(locking.message, QStringLiteral("This user is locked after 2 failed logins. An administrator unlocks it by resetting its "
                                                 "password; otherwise it is unlocked in 30 minutes."));
        const double lockSeconds =
            m_db->value(QStringLiteral("SELECT extract(epoch FROM locked_until - locked_at) FROM app_login_failures WHERE user_id = %1")
                            .arg(userId(QStringLiteral("erin"))))
                .toDouble();
        QCOMPARE(lockSeconds, 1800.0);
        QVERIFY(server->log().contains(QLatin1String("user DOM\\erin locked after 2 failed logins within 600 s, the last from 127.0.0.1: "
                                                     "for 1800 s, or until an administrator resets the password")));

        // Run out: a wrong password is a first failure again, the right one logs in.
        QVERIFY(m_db->exec(row.arg(QStringLiteral("locked_at = now() - interval '1801 seconds', "
                                                  "locked_until = now() - interval '1 second'"))));
        QCOMPARE(loginOnce(*server, erin, kWrong).details.asString("Refusal"), QStringLiteral("Password"));
        QCOMPARE(failuresOf(QStringLiteral("erin")).toInt(), 1);
        QVERIFY(loginOnce(*server, erin, kPassword).accepted);
        QVERIFY(!failuresOf(QStringLiteral("erin")).isValid());
    }

    // The count is the servers' own: no session reads it, clears it or writes it, the
    // administrator's of the pool neither.
    void noSessionReachesTheCount_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("sql");
        QTest::newRow("a clerk reads it") << "DOM\\bob" << "SELECT * FROM app_login_failures";
        QTest::newRow("the administrator unlocks by hand") << "DOM\\root" << "DELETE FROM app_login_failures";
        QTest::newRow("another pool's administrator locks a user")
            << "OTHER\\oroot" << "INSERT INTO app_login_failures (user_id, failures, first_failure, locked_at) "
                                 "SELECT id, 99, now(), now() FROM app_users";
    }

    void noSessionReachesTheCount()
    {
        QFETCH(QString, who);
        QFETCH(QString, sql);
        const auto server = startServer({});
        QVERIFY(server->isRunning());
        // Of a user who does not log in here (a right password clears its user's count).
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_login_failures (user_id, failures, first_failure) VALUES (%1, 1, now()) "
                                          "ON CONFLICT DO NOTHING")
                               .arg(userId(QStringLiteral("erin")))));
        const QString before = m_db->value(QStringLiteral("SELECT string_agg(user_id || ':' || failures, ',' ORDER BY user_id) "
                                                          "FROM app_login_failures"))
                                   .toString();
        const auto session = loggedInClient(*server, who, kPassword);
        QVERIFY(session->isConnected());
        const QString error = sql.startsWith(QLatin1String("SELECT")) ? session->query(sql).error : session->exec(sql).error;
        QVERIFY2(error.contains(QLatin1String("permission denied")), qPrintable(error));
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(user_id || ':' || failures, ',' ORDER BY user_id) FROM app_login_failures"))
                     .toString(),
                 before);
    }
};

} // namespace tst_appserver_lockout

QTEST_GUILESS_MAIN(tst_appserver_lockout::TestAppServerLockout)
#include "tst_appserver_lockout.moc"
