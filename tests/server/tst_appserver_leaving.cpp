// Clients that leave while their statement waits for another session's lock. A clerk holds a
// row in one session and sends a statement that waits for it from another; that connection is
// closed, the lock let go, and the statement ends for a client that has gone. The server must
// go on serving every pool, whichever kind of request was waiting.
#include "appserverprocess.h"
#include "common/messages.h"
#include "common/reportforms.h"
#include "testclient.h"
#include "testdb.h"
#include "testwaits.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_appserver_leaving {

namespace {

const QString kAlice = QStringLiteral("DOM\\alice");
constexpr int kRounds = 3;

enum class Kind { Query, Exec, Call, StoredQuery, FileStore, BidRelay };

} // namespace

} // namespace tst_appserver_leaving

Q_DECLARE_METATYPE(tst_appserver_leaving::Kind)

namespace tst_appserver_leaving {

class TestAppServerLeaving : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    // Sessions that must outlive every departure: a colleague of the same pool and a clerk of
    // another pool.
    std::unique_ptr<TestClient> m_colleague;
    std::unique_ptr<TestClient> m_otherPool;
    qint64 m_car = 0;
    qint64 m_auction = 0;

    qint64 value(const QString &sql)
    {
        const QVariant result = m_db->value(sql);
        if (!result.isValid())
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return result.toLongLong();
    }

    // The sessions that wait for a lock the backend holderPid holds. Only the test's own holder
    // counts: a short lock wait of anything else, seen at one look and gone at the next, failed
    // the check on a loaded machine.
    qint64 waitingFor(qint64 holderPid)
    {
        return value(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE datname = current_database() "
                                    "AND wait_event_type = 'Lock' AND %1 = ANY (pg_catalog.pg_blocking_pids(pid))")
                         .arg(holderPid));
    }

    bool backendAlive(qint64 pid)
    {
        return value(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE pid = %1").arg(pid)) > 0;
    }

    static qint64 backendPid(TestClient &client)
    {
        const TestClient::Query pid = client.query(QStringLiteral("SELECT pg_backend_pid() AS pid"));
        return pid.rows.isEmpty() ? 0 : pid.rows.first().first().toLongLong();
    }

    // The frame that waits, as the client sends it.
    std::pair<FrameKind, QByteArray> request(Kind kind) const
    {
        switch (kind) {
        case Kind::Query:
            return {FrameKind::SqlQuery,
                    SqlStatement{QStringLiteral("SELECT id, make FROM pl_inventory WHERE id = %1 FOR UPDATE").arg(m_car), {}}.encode()};
        case Kind::Exec:
            return {FrameKind::SqlExec,
                    SqlStatement{QStringLiteral("UPDATE pl_inventory SET make = 'LEFT' WHERE id = %1").arg(m_car), {}}.encode()};
        case Kind::Call: {
            ParamList params;
            params.add(QStringLiteral("IID"), m_car);
            return {FrameKind::ProcCall, ProcCall{QStringLiteral("T_TOUCH_CAR"), params}.encode()};
        }
        case Kind::StoredQuery: {
            ParamList params;
            params.add(QString(kStoredQueryItem), QStringLiteral("Cars"));
            return {FrameKind::SqlQuery, SqlStatement{QStringLiteral("SELECT id, make FROM pl_inventory"), params}.encode()};
        }
        case Kind::FileStore: {
            ParamList params;
            params.add(QStringLiteral("ObjectType"), QStringLiteral("Zelto.CarPhotos"));
            params.add(QStringLiteral("CARID"), m_car);
            params.add(QStringLiteral("FileName"), QStringLiteral("left.jpg"));
            params.add(QStringLiteral("FileStream"), QByteArray(4096, 'x'));
            return {FrameKind::Request, CodedParams{Msg::AddStoredFile, params}.encode()};
        }
        case Kind::BidRelay: {
            ParamList params;
            params.add(QStringLiteral("AuctionID"), m_auction);
            return {FrameKind::Request, CodedParams{Msg::BidRegister, params}.encode()};
        }
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        for (const auto &[pool, user] : {std::pair{"DOM", "alice"}, std::pair{"DOM", "bob"}, std::pair{"OTHER", "carol"}})
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword,
                                                  QStringLiteral("Clerk"), true, &error) > 0,
                     qPrintable(error));
        m_car = value(QStringLiteral("INSERT INTO pl_inventory (pool_id, make) SELECT id, 'FORD' FROM pl_pool WHERE code = 'DOM' "
                                     "RETURNING id"));
        m_auction = value(QStringLiteral("INSERT INTO pl_auction (pool_id, code, the_date) SELECT id, 'LEAVE', trunc(sysdate()) "
                                         "FROM pl_pool WHERE code = 'DOM' RETURNING id"));
        QVERIFY(m_car > 0 && m_auction > 0);
        // A routine that locks the car's row as the calling session (its pool's rows only).
        for (const QString &sql :
             {QStringLiteral("CREATE FUNCTION quendrix.t_touch_car(iid integer) RETURNS integer LANGUAGE sql AS "
                             "$$ UPDATE quendrix.pl_inventory SET make = make WHERE id = iid RETURNING id $$"),
              QStringLiteral("GRANT EXECUTE ON FUNCTION quendrix.t_touch_car(integer) TO zelto_user")})
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_colleague = loggedInClient(*m_server, QStringLiteral("DOM\\bob"), kPassword);
        m_otherPool = loggedInClient(*m_server, QStringLiteral("OTHER\\carol"), kPassword);
        QVERIFY(m_colleague->isConnected() && m_otherPool->isConnected());
    }

    void cleanupTestCase()
    {
        m_colleague.reset();
        m_otherPool.reset();
        m_server.reset();
        m_db.reset();
    }

    // The waiting statement is the clerk's own where a clerk can hold the row it needs (one of
    // his sessions against another); a request that reads on the server's own connection, or
    // only reads, waits for a table the test holds.
    void clientLeavesWhileItsStatementWaits_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("heldTable"); // empty: the clerk's other session holds the car's row
        QTest::newRow("query") << Kind::Query << QString();
        QTest::newRow("exec") << Kind::Exec << QString();
        QTest::newRow("procedure call") << Kind::Call << QString();
        QTest::newRow("stored query") << Kind::StoredQuery << QStringLiteral("pl_inventory");
        QTest::newRow("file store") << Kind::FileStore << QStringLiteral("pl_inventory");
        QTest::newRow("bid relay") << Kind::BidRelay << QStringLiteral("pl_auction");
    }

    void clientLeavesWhileItsStatementWaits()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, heldTable);
        for (int round = 0; round < kRounds; ++round) {
            auto holder = loggedInClient(*m_server, kAlice, kPassword);
            auto leaver = loggedInClient(*m_server, kAlice, kPassword);
            QVERIFY(holder->isConnected() && leaver->isConnected());
            const qint64 leaverPid = backendPid(*leaver);
            QVERIFY(leaverPid > 0);

            QSqlDatabase tableHolder;
            qint64 holderPid = 0;
            if (heldTable.isEmpty()) {
                holderPid = backendPid(*holder);
                QVERIFY(holderPid > 0);
                QVERIFY(holder->transaction(FrameKind::TxBegin).error.isEmpty());
                const TestClient::Query held =
                    holder->query(QStringLiteral("SELECT id FROM pl_inventory WHERE id = %1 FOR UPDATE").arg(m_car));
                QVERIFY2(held.error.isEmpty() && held.rows.size() == 1, qPrintable(held.error));
            } else {
                tableHolder = QSqlDatabase::cloneDatabase(m_db->connection(), QStringLiteral("holder"));
                QVERIFY(tableHolder.open());
                QVERIFY(tableHolder.transaction());
                QSqlQuery lock(tableHolder);
                QVERIFY2(lock.exec(QStringLiteral("LOCK TABLE quendrix.%1 IN ACCESS EXCLUSIVE MODE").arg(heldTable)),
                         qPrintable(lock.lastError().text()));
                QVERIFY(lock.exec(QStringLiteral("SELECT pg_backend_pid()")) && lock.next());
                holderPid = lock.value(0).toLongLong();
            }

            const auto [frameKind, body] = request(kind);
            leaver->send(frameKind, body);
            QVERIFY(leaver->socket().waitForBytesWritten(kHangMs) || leaver->socket().bytesToWrite() == 0);
            // Seen once is enough: the wait was seen to go again between the last look and
            // the check after it, in one loaded run of the suite.
            bool waited = false;
            QTRY_VERIFY_WITH_TIMEOUT(waited = waited || waitingFor(holderPid) > 0, kHangMs);
            leaver->socket().abort();

            if (heldTable.isEmpty()) {
                QVERIFY(holder->transaction(FrameKind::TxRollback).error.isEmpty());
            } else {
                QVERIFY(tableHolder.rollback());
                tableHolder.close();
                tableHolder = QSqlDatabase();
                QSqlDatabase::removeDatabase(QStringLiteral("holder"));
            }
            // The departed session ends and its database connection with it; the server lives
            // on and serves the sessions of both pools and a new login.
            QTRY_VERIFY_WITH_TIMEOUT(!backendAlive(leaverPid), kHangMs);
            QVERIFY2(m_server->isRunning(), qPrintable(m_server->log().right(2000)));
            for (TestClient *client : {holder.get(), m_colleague.get(), m_otherPool.get()}) {
                const TestClient::Query served = client->query(QStringLiteral("SELECT count(*) AS n FROM pl_inventory"));
                QVERIFY2(served.error.isEmpty(), qPrintable(served.error));
            }
            QVERIFY(loggedInClient(*m_server, kAlice, kPassword)->isConnected());
        }
    }
};

} // namespace tst_appserver_leaving

QTEST_GUILESS_MAIN(tst_appserver_leaving::TestAppServerLeaving)
#include "tst_appserver_leaving.moc"
