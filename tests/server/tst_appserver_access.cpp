// A user who may no longer work loses the sessions he has open, not only his next login: his
// user disabled, his access to the application taken away, or a login filter made since that
// refuses the address he works from. Each session hears why and ends within seconds, also one
// that is waiting in a statement, and what its open transaction changed is undone. The
// sessions of his colleagues, of another pool and of his own other address go on.
#include "appserverprocess.h"
#include "common/messages.h"
#include "testclient.h"
#include "testdb.h"
#include "testwaits.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <vector>

namespace tst_appserver_access {

class TestAppServerAccess : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_admin;
    std::unique_ptr<TestClient> m_colleague;
    std::unique_ptr<TestClient> m_otherPool;
    qint64 m_car = 0;

    QString text(const QString &sql)
    {
        const QVariant result = m_db->value(sql);
        if (!result.isValid())
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return result.toString();
    }

    std::unique_ptr<TestClient> login(const QString &name, const QString &from = QStringLiteral("127.0.0.1"))
    {
        auto client = std::make_unique<TestClient>(*m_server);
        client->setSourceAddress(from);
        if (!client->connectAndLogin(name, kPassword))
            qWarning("login of %s from %s failed: %s", qPrintable(name), qPrintable(from), qPrintable(client->error()));
        return client;
    }

    // What the server told the client before it closed the connection (empty: it said nothing,
    // or did not close it).
    static QString endOfSession(TestClient &client)
    {
        const QDeadlineTimer deadline(kHangMs);
        QString told;
        while (const std::optional<Frame> frame = client.waitForOneWay(int(deadline.remainingTime()))) {
            if (frame->kind == FrameKind::Broadcast) {
                told = decodeTextBody(frame->body);
                break;
            }
        }
        return client.waitForDisconnected(int(qMax<qint64>(1, deadline.remainingTime()))) ? told : QString();
    }

    static bool serves(TestClient &client)
    {
        const TestClient::Query answer = client.query(QStringLiteral("SELECT 1 AS one"));
        if (!answer.error.isEmpty())
            qWarning("not served: %s", qPrintable(answer.error));
        return answer.error.isEmpty() && answer.rows.size() == 1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        for (const auto &[pool, user, role] :
             {std::tuple{"DOM", "alice", "Clerk"}, std::tuple{"DOM", "bob", "Clerk"}, std::tuple{"DOM", "dave", "Clerk"},
              std::tuple{"DOM", "root", "Pool Administrator"}, std::tuple{"OTHER", "carol", "Clerk"}})
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword,
                                                  QLatin1String(role), true, &error) > 0,
                     qPrintable(error));
        m_car = text(QStringLiteral("INSERT INTO pl_inventory (pool_id, make) SELECT id, 'FORD' FROM pl_pool WHERE code = 'DOM' "
                                    "RETURNING id"))
                    .toLongLong();
        QVERIFY(m_car > 0);
        m_server = std::make_unique<AppServerProcess>(*m_db);
        m_server->setSetting(QStringLiteral("Limits/AccessCheckInterval"), QStringLiteral("1"));
        // A statement waits for a lock until it is cancelled: only the session's end stops it.
        m_server->setSetting(QStringLiteral("Limits/LockTimeout"), QStringLiteral("0"));
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_admin = login(QStringLiteral("DOM\\root"));
        m_colleague = login(QStringLiteral("DOM\\bob"));
        m_otherPool = login(QStringLiteral("OTHER\\carol"));
        QVERIFY(m_admin->isConnected() && m_colleague->isConnected() && m_otherPool->isConnected());
    }

    void cleanupTestCase()
    {
        m_admin.reset();
        m_colleague.reset();
        m_otherPool.reset();
        m_server.reset();
        m_db.reset();
    }

    // The user's sessions: one with an uncommitted change, one waiting for a table the test
    // holds. The administrator disables him through his own session; the rest as the database.
    void userWhoMayNoLongerWorkLosesHisSessions_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("byAdministrator");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("told");
        QTest::newRow("disabled") << "UPDATE app_users SET enabled = 0 WHERE username = 'alice'" << true
                                  << "UPDATE app_users SET enabled = 1 WHERE username = 'alice'" << "has been disabled";
        QTest::newRow("access taken away")
            << "DELETE FROM app_access WHERE userid = (SELECT id FROM app_users WHERE username = 'alice')" << false
            << "INSERT INTO app_access (appid, userid, roleid) SELECT 4, u.id, r.id FROM app_users u, app_roles r "
               "WHERE u.username = 'alice' AND r.appid = 4 AND r.role = 'Clerk'"
            << "no longer has access";
        QTest::newRow("a login filter without his address")
            << "INSERT INTO app_filters (appname, domainname, username) VALUES ('*', 'DOM', 'ALICE')" << false
            << "DELETE FROM app_filters WHERE username = 'ALICE'" << "login filter";
    }

    void userWhoMayNoLongerWorkLosesHisSessions()
    {
        QFETCH(QString, change);
        QFETCH(bool, byAdministrator);
        QFETCH(QString, undo);
        QFETCH(QString, told);
        // Undone whatever the outcome, so that the next row starts from a user who may work.
        const auto restore = qScopeGuard([&] {
            if (!m_db->exec(undo))
                qWarning("cannot undo the change: %s", qPrintable(m_db->error()));
        });
        auto changing = login(QStringLiteral("DOM\\alice"));
        auto waiting = login(QStringLiteral("DOM\\alice"));
        QVERIFY(changing->isConnected() && waiting->isConnected());

        QVERIFY(changing->transaction(FrameKind::TxBegin).error.isEmpty());
        QCOMPARE(changing->exec(QStringLiteral("UPDATE pl_inventory SET make = 'HELD' WHERE id = %1").arg(m_car)).rows, qint64(1));
        {
            QSqlDatabase holder = QSqlDatabase::cloneDatabase(m_db->connection(), QStringLiteral("holder"));
            QVERIFY(holder.open());
            QVERIFY(holder.transaction());
            QVERIFY2(QSqlQuery(holder).exec(QStringLiteral("LOCK TABLE quendrix.pl_auction IN ACCESS EXCLUSIVE MODE")),
                     qPrintable(holder.lastError().text()));
        }
        // The table is held until the test is done with this row, whatever its outcome.
        const auto release = qScopeGuard([] { QSqlDatabase::removeDatabase(QStringLiteral("holder")); });
        waiting->send(FrameKind::SqlQuery, SqlStatement{QStringLiteral("SELECT count(*) FROM pl_auction"), {}}.encode());
        QTRY_VERIFY_WITH_TIMEOUT(text(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity "
                                                     "WHERE datname = current_database() AND wait_event_type = 'Lock'"))
                                         .toInt()
                                     > 0,
                                 kHangMs);

        if (byAdministrator) {
            const TestClient::Outcome done = m_admin->exec(change);
            QVERIFY2(done.error.isEmpty() && done.rows == 1, qPrintable(done.error));
        } else {
            QVERIFY2(m_db->exec(change), qPrintable(m_db->error()));
        }
        const QString changingTold = endOfSession(*changing);
        const QString waitingTold = endOfSession(*waiting);
        for (const QString &message : {changingTold, waitingTold})
            QVERIFY2(message.contains(told) && message.contains(QLatin1String("This session has ended")),
                     qPrintable(message + QStringLiteral("\nserver log:\n") + m_server->log().right(3000)));
        QVERIFY(QSqlDatabase::database(QStringLiteral("holder"), false).rollback());

        // His open transaction went with the session; the others go on, his login is refused.
        QCOMPARE(text(QStringLiteral("SELECT make FROM pl_inventory WHERE id = %1").arg(m_car)), QStringLiteral("FORD"));
        QVERIFY(serves(*m_admin) && serves(*m_colleague) && serves(*m_otherPool));
        TestClient again(*m_server);
        QVERIFY(again.connectToServer());
        QVERIFY(!again.login(QStringLiteral("DOM\\alice"), kPassword).accepted);
    }

    // A filter with one address row: the user's session from that address stays, the one from
    // elsewhere ends; the filter names only him.
    void loginFilterEndsOnlyTheSessionsItRefuses()
    {
        auto refused = login(QStringLiteral("DOM\\dave"), QStringLiteral("127.0.0.1"));
        auto allowed = login(QStringLiteral("DOM\\dave"), QStringLiteral("127.0.0.2"));
        auto colleague = login(QStringLiteral("DOM\\alice"), QStringLiteral("127.0.0.1"));
        QVERIFY(refused->isConnected() && allowed->isConnected() && colleague->isConnected());
        const QString filter =
            text(QStringLiteral("WITH f AS (INSERT INTO app_filters (appname, domainname, username) VALUES ('*', 'dom', 'Dave') "
                                "RETURNING id) INSERT INTO app_filters_ip (app_filters_id, type, value) "
                                "SELECT id, 'IP', '127.0.0.2' FROM f RETURNING app_filters_id"));
        QVERIFY(!filter.isEmpty());
        const auto lift = qScopeGuard([&] {
            m_db->exec(QStringLiteral("DELETE FROM app_filters_ip WHERE app_filters_id = %1; DELETE FROM app_filters WHERE id = %1")
                           .arg(filter));
        });
        const QString told = endOfSession(*refused);
        QVERIFY2(told.contains(QLatin1String("login filter")), qPrintable(told + QStringLiteral("\nserver log:\n") + m_server->log().right(3000)));
        QVERIFY(serves(*allowed) && serves(*colleague) && serves(*m_colleague) && serves(*m_otherPool));
        QVERIFY(m_server->log().contains(QLatin1String("a login filter refuses the user from 127.0.0.1")));
    }

    // An administrator holds his pool's row (any row he may lock) in an open transaction and
    // uploads files from four sessions at once, as many as the server has connections of its
    // own. The uploads' bookkeeping locks no pool row and is done; logins of every pool go on,
    // and the user who is disabled meanwhile still loses his session.
    void aLockASessionHoldsStopsNoLoginNorTheAccessCheck()
    {
        auto disabled = login(QStringLiteral("DOM\\dave"));
        QVERIFY(disabled->isConnected());
        std::vector<std::unique_ptr<TestClient>> uploaders;
        for (int i = 0; i < 4; ++i) {
            uploaders.push_back(login(QStringLiteral("DOM\\root")));
            QVERIFY(uploaders.back()->isConnected());
        }
        QVERIFY(m_admin->transaction(FrameKind::TxBegin).error.isEmpty());
        const auto release = qScopeGuard([this] { m_admin->transaction(FrameKind::TxRollback); });
        const TestClient::Query held =
            m_admin->query(QStringLiteral("SELECT id FROM pl_pool WHERE id = quendrix.session_pool_id() FOR UPDATE"));
        QVERIFY2(held.error.isEmpty() && held.rows.size() == 1, qPrintable(held.error));

        QList<quint32> uploads;
        for (qsizetype i = 0; i < qsizetype(uploaders.size()); ++i) {
            ParamList params;
            params.add(QStringLiteral("FileStream"), QByteArray(QByteArray("photo ") + QByteArray::number(i)));
            params.add(QStringLiteral("CARID"), m_car);
            params.add(QStringLiteral("FileName"), QStringLiteral("held%1.jpg").arg(i));
            params.add(QStringLiteral("ObjectType"), QStringLiteral("Zelto.CarPhotos"));
            uploads.append(uploaders.at(i)->send(FrameKind::Request, CodedParams{Msg::AddStoredFile, params}.encode()));
        }
        // Logins of this pool and of another go on while the uploads are under way or done.
        for (const QString &name : {QStringLiteral("DOM\\alice"), QStringLiteral("OTHER\\carol")}) {
            auto again = login(name);
            QVERIFY2(again->isConnected() && serves(*again), qPrintable(name + QStringLiteral("\nserver log:\n") + m_server->log().right(2000)));
        }
        const auto enable = qScopeGuard([this] { m_db->exec(QStringLiteral("UPDATE app_users SET enabled = 1 WHERE username = 'dave'")); });
        QVERIFY(m_db->exec(QStringLiteral("UPDATE app_users SET enabled = 0 WHERE username = 'dave'")));
        QVERIFY(endOfSession(*disabled).contains(QLatin1String("has been disabled")));
        // The uploads were done with the pool's row still held.
        for (qsizetype i = 0; i < uploads.size(); ++i) {
            const std::optional<Frame> answer = uploaders.at(i)->waitFor(uploads.at(i));
            QVERIFY(answer.has_value() && answer->kind == FrameKind::Answer);
            QVERIFY(CodedParams::decode(answer->body).params.asBoolean("Result"));
        }
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM s3file WHERE object_id = %1 AND filename LIKE 'held%%'").arg(m_car)),
                 QStringLiteral("4"));
        QVERIFY(serves(*m_colleague) && serves(*m_otherPool));
    }
};

} // namespace tst_appserver_access

QTEST_GUILESS_MAIN(tst_appserver_access::TestAppServerAccess)
#include "tst_appserver_access.moc"
