// User management on the server, tried through the protocol: one-time passwords, the session
// that must change its password first, login filters by the address the server sees, and what
// an ordinary session may not do to the user and role tables whatever SQL it sends.
#include "appserverprocess.h"
#include "common/messages.h"
#include "testclient.h"
#include "testdb.h"

#include <QTest>

#include <memory>

namespace tst_appserver_users {

// Drives a running server as a client would and then reads the database directly to see what
// changed. initTestCase builds one database, one server and two standing sessions, a clerk and a
// pool administrator, and the tests share them. Most steps send a request through a session or try
// a fresh login, then compare the reply with the rows seen through m_db, which does not go through
// the server. Changes to users and filters are not undone between tests, so each test that alters
// a login uses a user of its own: bob for the reset, dave for the filters.
class TestAppServerUsers : public QObject
{
    Q_OBJECT

private:
    // Declared in order of dependence: the server is built on the database and the clients on the
    // server. Members are destroyed in reverse, so even without cleanupTestCase the clients would
    // go first and the database last.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_clerk;
    std::unique_ptr<TestClient> m_admin;
    QString m_error;

    // Returns a value above 0 on success; on failure the reason is left in m_error, which the
    // caller prints. Users created here get kPassword, so tests can log in as them without keeping
    // passwords.
    int createUser(const char *pool, const char *user, const char *role)
    {
        return AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword, QLatin1String(role),
                                            true, &m_error);
    }

    // The leading :: is needed: inside the class the plain name finds this member first and would
    // not reach the free function that takes the server.
    LoginVerdict loginOnce(const QString &name, const QString &password) { return ::loginOnce(*m_server, name, password); }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip here also skips the test functions, so without a usable database the run ends as
        // skipped and not as failed.
        m_db = std::make_unique<TestDb>();
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        // carol is the only user outside DOM; she is there so that resetRefused can aim at a user
        // the DOM administrator must not reach.
        for (const auto &[pool, user, role] :
             {std::tuple{"DOM", "alice", "Clerk"}, std::tuple{"DOM", "root", "Pool Administrator"},
              std::tuple{"DOM", "bob", "Clerk"}, std::tuple{"DOM", "dave", "Clerk"}, std::tuple{"OTHER", "carol", "Clerk"}})
            QVERIFY2(createUser(pool, user, role) > 0, qPrintable(m_error));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_clerk = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword);
        m_admin = loggedInClient(*m_server, QStringLiteral("DOM\\root"), kPassword);
        QVERIFY(m_clerk->isConnected() && m_admin->isConnected());
    }

    void cleanupTestCase()
    {
        // Clients go before the server they talk to, and the server before its database. A reset
        // on an empty pointer does nothing, so this also holds when initTestCase stopped early.
        m_clerk.reset();
        m_admin.reset();
        m_server.reset();
        m_db.reset();
    }

    // A reset gives a one-time password: the old one stops working, the new one logs in to a
    // session that can do nothing but change it, and once changed only the user's own works.
    void resetPasswordMustBeChanged()
    {
        const qint64 bob = m_db->value(QStringLiteral("SELECT id FROM app_users WHERE username = 'bob'")).toLongLong();
        ParamList reset;
        reset.add(QStringLiteral("UserId"), bob);
        const TestClient::Outcome given = m_admin->request(Msg::ResetPassword, reset);
        QVERIFY2(given.error.isEmpty(), qPrintable(given.error));
        const QString oneTime = given.values.asString("Password");
        QCOMPARE(oneTime.size(), 12);
        // Checked before the one-time password is first used: the reset itself must end the old
        // password, not the later change.
        QVERIFY(!loginOnce(QStringLiteral("DOM\\bob"), kPassword).accepted);
        QVERIFY(!m_server->log().contains(oneTime));

        // This one connection is kept through the refusals, the change and the final query, which
        // shows that the restriction is lifted in the living session, without a new login.
        TestClient client(*m_server);
        QVERIFY(client.connectToServer());
        const LoginVerdict verdict = client.login(QStringLiteral("DOM\\bob"), oneTime);
        QVERIFY(verdict.accepted);
        QVERIFY(verdict.details.asBoolean(QStringLiteral("MustChangePassword")));
        // One read and one write. The text of the error is checked as well, so that a refusal for
        // some other reason, such as a missing table, does not pass.
        for (const QString &sql : {QStringLiteral("SELECT count(*) FROM pl_inventory"), QStringLiteral("UPDATE app_user_settings SET value = '1'")}) {
            const TestClient::Query refused = client.query(sql);
            QVERIFY2(refused.error.contains(QLatin1String("must be changed")), qPrintable(refused.error));
        }

        // The values go in without names, so their order counts: the current password, then the
        // new one. The -9 is neither of the codes expected below, so a reply lacking a Result
        // cannot be taken for success.
        const auto change = [&client, &oneTime](const QString &newPassword) {
            ParamList params;
            params.fastAdd(oneTime);
            params.fastAdd(newPassword);
            return client.request(Msg::ChangePassword, params).values.asInteger("Result", -9);
        };
        QCOMPARE(change(oneTime), qint64(2)); // the one-time password is no new password
        const QString own = QStringLiteral("Bobs-own-password");
        // Sends the one-time password as the current one again, so this also shows that the
        // refused attempt before it did not use it up.
        QCOMPARE(change(own), qint64(0));
        const TestClient::Query works = client.query(QStringLiteral("SELECT 1"));
        QVERIFY2(works.error.isEmpty(), qPrintable(works.error));

        QVERIFY(!loginOnce(QStringLiteral("DOM\\bob"), oneTime).accepted);
        const LoginVerdict later = loginOnce(QStringLiteral("DOM\\bob"), own);
        QVERIFY(later.accepted);
        QVERIFY(!later.details.asBoolean(QStringLiteral("MustChangePassword")));
    }

    // Resets only by administrators, and only of users their session can see.
    void resetRefused_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("user");
        QTest::newRow("a clerk resets a colleague") << "clerk" << "bob";
        QTest::newRow("a clerk resets an administrator") << "clerk" << "root";
        QTest::newRow("an administrator resets another pool's user") << "admin" << "carol";
        QTest::newRow("no such user") << "admin" << "nobody";
    }

    void resetRefused()
    {
        QFETCH(QString, who);
        QFETCH(QString, user);
        // Ordering by id makes the two snapshots comparable as text. string_agg leaves out nulls,
        // so coalesce keeps a place for a user without a hash: h1, null, h3 gives "h1,,h3".
        const QString before = m_db->value(QStringLiteral("SELECT string_agg(coalesce(password_hash, ''), ',' ORDER BY id) FROM app_users")).toString();
        ParamList reset;
        // max makes the query return a row even when nobody matches: for "nobody" it yields null,
        // and coalesce turns that into 999999, an id meant to belong to no user. The lookup runs
        // on m_db, so carol's real id is sent although the administrator's session cannot see her.
        reset.add(QStringLiteral("UserId"),
                  m_db->value(QStringLiteral("SELECT coalesce(max(id), 999999) FROM app_users WHERE username = '%1'").arg(user)).toLongLong());
        const TestClient::Outcome outcome = (who == QLatin1String("admin") ? m_admin : m_clerk)->request(Msg::ResetPassword, reset);
        QVERIFY(!outcome.error.isEmpty());
        QVERIFY(outcome.values.asString("Password").isEmpty());
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(coalesce(password_hash, ''), ',' ORDER BY id) FROM app_users")).toString(),
                 before);
    }

    // Hand-written SQL of an ordinary session against the user and security tables: refused.
    // The hashes are out of reach of the administrator's session too.
    void userTablesRefused_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("sql");
        // The mixed case is deliberate input: PostgreSQL folds unquoted names to lower case, so
        // this reaches app_users like the rows below and must be refused in the same way.
        QTest::newRow("disable a user") << "clerk" << "UPDATE App_Users SET enabled = 0";
        QTest::newRow("rename a user") << "clerk" << "UPDATE app_users SET username = 'x' WHERE username = 'bob'";
        QTest::newRow("clear the one-time flag") << "clerk" << "UPDATE app_users SET must_change_password = 0";
        QTest::newRow("add a user") << "clerk" << "INSERT INTO app_users (username, logindomain) VALUES ('eve', 'DOM')";
        QTest::newRow("delete users") << "clerk" << "DELETE FROM app_users";
        QTest::newRow("give oneself a role") << "clerk" << "INSERT INTO app_access (appid, userid, roleid) VALUES (4, 1, 1)";
        QTest::newRow("make a role administer") << "clerk" << "UPDATE app_roles SET is_admin = 1";
        QTest::newRow("write a rule") << "clerk"
                                      << "INSERT INTO app_security (appid, userid, form, control, value) VALUES (4, 1, 'f', 'c', 2)";
        QTest::newRow("lift a login filter") << "clerk" << "DELETE FROM app_filters";
        QTest::newRow("copy a role") << "clerk" << "SELECT copy_role(1)";
        QTest::newRow("read the hashes") << "clerk" << "SELECT password_hash FROM app_users";
        QTest::newRow("administrator reads the hashes") << "admin" << "SELECT password_hash FROM app_users";
        QTest::newRow("administrator sets a hash") << "admin" << "UPDATE app_users SET password_hash = 'x'";
    }

    void userTablesRefused()
    {
        QFETCH(QString, who);
        QFETCH(QString, sql);
        // Joins the columns the statements try to change into one text per user; id 3, bob,
        // enabled 1, no hash and flag 0 gives "3bob10". Without coalesce a null hash would make
        // the whole row null, and string_agg would drop that user from the comparison.
        const QString state = QStringLiteral(
            "SELECT string_agg(id || username || enabled || coalesce(password_hash, '') || must_change_password, ',' ORDER BY id) "
            "FROM app_users");
        const QString before = m_db->value(state).toString();
        const int roles = m_db->value(QStringLiteral("SELECT count(*) FROM app_roles")).toInt();
        const TestClient::Outcome outcome = (who == QLatin1String("admin") ? m_admin : m_clerk)->exec(sql);
        // Asks for the wording PostgreSQL uses for a missing privilege, so a statement that fails
        // for a typing error or an unknown column does not count as refused.
        QVERIFY2(outcome.error.contains(QLatin1String("permission denied"), Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("got: ") + outcome.error));
        QCOMPARE(m_db->value(state).toString(), before);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM app_roles")).toInt(), roles);
    }

    // A filter denies the user unless an address row names the address the server sees; an
    // address only the client could vouch for (a MAC row) lets nobody in.
    void loginFilters()
    {
        // Shows that dave can log in before any filter exists, so the refusals that follow can be
        // put down to the filter.
        QVERIFY(loginOnce(QStringLiteral("DOM\\dave"), kPassword).accepted);
        // Written as 'dom' and 'DAVE' while the login says DOM\dave: the refusal below holds only
        // if the names are matched without regard to case.
        const QString filter = m_db->value(QStringLiteral("INSERT INTO app_filters (appname, domainname, username) "
                                                          "VALUES ('*', 'dom', 'DAVE') RETURNING id")).toString();
        QVERIFY(!filter.isEmpty());
        QVERIFY(!loginOnce(QStringLiteral("DOM\\dave"), kPassword).accepted);
        QVERIFY(loginOnce(QStringLiteral("DOM\\alice"), kPassword).accepted);
        // arg replaces both %1 marks with the filter's id. Neither row may admit dave: the first
        // is a MAC row, the second names an address he does not come from.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_filters_ip (app_filters_id, type, value) VALUES (%1, 'MAC', '00-11-22-33-44-55'), "
                                          "(%1, 'IP', '10.9.9.9')").arg(filter)));
        QVERIFY(!loginOnce(QStringLiteral("DOM\\dave"), kPassword).accepted);
        // The loopback address, which is what the server sees for a client on the same machine.
        // The two rows above stay in place, so one matching row among several is enough.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_filters_ip (app_filters_id, type, value) VALUES (%1, 'IP', '127.0.0.1')").arg(filter)));
        QVERIFY(loginOnce(QStringLiteral("DOM\\dave"), kPassword).accepted);
    }

    // The administrator copies a role with its rules; a role still given to users is not deleted.
    void copyAndDeleteRoles()
    {
        const qint64 clerkRole = m_db->value(QStringLiteral("SELECT id FROM app_roles WHERE role = 'Clerk'")).toLongLong();
        // Plants a rule with a control name of its own, so that the copy has something to carry
        // over that can be counted. The userid column holds a role's id here.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES (4, %1, 'frmMain', 'actX', 2)")
                               .arg(clerkRole)));
        ParamList params;
        params.add(QStringLiteral("ROLEID"), clerkRole);
        const TestClient::Outcome copied = m_admin->call(QStringLiteral("COPY_ROLE"), params);
        QVERIFY2(copied.error.isEmpty(), qPrintable(copied.error));
        const qint64 copy = m_db->value(QStringLiteral("SELECT id FROM app_roles WHERE role = 'Copy of Clerk'")).toLongLong();
        QVERIFY(copy > 0);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM app_security WHERE userid = %1 AND control = 'actX'").arg(copy)).toInt(), 1);
        // Copying must not hand the new role to those who hold the old one: alice still has Clerk
        // alone.
        QCOMPARE(m_db->value(QStringLiteral("SELECT fn_get_user_roles(id) FROM app_users WHERE username = 'alice'")).toString(),
                 QStringLiteral("Clerk"));

        // params still carries the id of Clerk, which alice holds, so this deletion has to fail.
        const TestClient::Outcome held = m_admin->call(QStringLiteral("DELETE_ROLE"), params);
        QVERIFY2(held.error.contains(QLatin1String("still given to users")), qPrintable(held.error));
        // Starts from an empty list, since adding to the old one would leave the id of Clerk in
        // the request beside that of the copy.
        params = ParamList();
        params.add(QStringLiteral("ROLEID"), copy);
        const TestClient::Outcome deleted = m_admin->call(QStringLiteral("DELETE_ROLE"), params);
        QVERIFY2(deleted.error.isEmpty(), qPrintable(deleted.error));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM app_roles WHERE id = %1").arg(copy)).toInt(), 0);
        // The rules must go together with the role; otherwise rows would remain that point at an
        // id no longer in app_roles.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM app_security WHERE userid = %1").arg(copy)).toInt(), 0);
    }
};

} // namespace tst_appserver_users

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(tst_appserver_users::TestAppServerUsers)
#include "tst_appserver_users.moc"
