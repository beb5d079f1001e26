// The server's database connection meeting what it never asks for: a COPY in either direction
// and notifications end as errors or are dropped, and the connection goes on; a role that
// carries settings of its own is refused.
#include "core/pgconnection.h"
#include "testdb.h"

#include <QTest>
#include <QUuid>

namespace tst_server_pgconnection {

class TestPgConnection : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    std::unique_ptr<PgConnection> connect(const QString &user = QStringLiteral("postgres"))
    {
        PgConnection::Options options;
        options.host = m_db->host();
        options.port = m_db->port();
        options.database = m_db->name();
        options.user = user;
        options.settings = {QStringLiteral("statement_timeout=60s")};
        return std::make_unique<PgConnection>(options);
    }

    static QString value(PgConnection &db, const QString &sql)
    {
        const PgResultPtr result = db.exec(sql);
        return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE quendrix.copy_target (id integer)")));
    }

    void cleanupTestCase() { m_db.reset(); }

    void copyEndsAsAnError_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("streamed");
        QTest::newRow("copy out") << "COPY (SELECT g, repeat('x', 100) FROM generate_series(1, 200000) g) TO STDOUT" << false;
        QTest::newRow("copy out, streamed") << "COPY (SELECT g FROM generate_series(1, 200000) g) TO STDOUT" << true;
        QTest::newRow("copy in") << "COPY quendrix.copy_target FROM STDIN" << false;
        QTest::newRow("copy in, streamed") << "COPY quendrix.copy_target FROM STDIN" << true;
    }

    void copyEndsAsAnError()
    {
        QFETCH(QString, sql);
        QFETCH(bool, streamed);
        const auto db = connect();
        try {
            if (streamed) {
                db->sendQuery(sql, {});
                while (const PgResultPtr result = db->nextResult())
                    PgConnection::throwIfFailed(result.get());
            } else {
                db->exec(sql);
            }
            QFAIL("the copy ran");
        } catch (const PgError &error) {
            QVERIFY2(error.message().contains(QLatin1String("COPY is not available")), qPrintable(error.message()));
        }
        db->discardResults();
        QVERIFY(db->isUsable());
        QCOMPARE(value(*db, QStringLiteral("SELECT count(*) FROM quendrix.copy_target")), QStringLiteral("0"));
    }

    // Notifications to the connection's own channel come and go without a reader.
    void notificationsAreDropped()
    {
        const auto db = connect();
        db->exec(QStringLiteral("LISTEN anything"));
        for (int round = 0; round < 3; ++round)
            db->exec(QStringLiteral("SELECT pg_notify('anything', repeat('x', 7000)) FROM generate_series(1, 2000)"));
        QCOMPARE(value(*db, QStringLiteral("SELECT 1")), QStringLiteral("1"));
    }

    // The database ends an idle connection (a restart, an administrator): the next statement is
    // not sent on it but refused as one that never reached the database, and nothing of it ran.
    void anEndedConnectionIsFoundBeforeTheStatement_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("a statement") << false << false;
        QTest::newRow("a streamed query") << true << false;
        QTest::newRow("inside a transaction") << false << true;
    }
    void anEndedConnectionIsFoundBeforeTheStatement()
    {
        QFETCH(bool, streamed);
        QFETCH(bool, inTransaction);
        const auto db = connect();
        if (inTransaction)
            db->exec(QStringLiteral("BEGIN"));
        QVERIFY(db->stillOpen());
        // The server process waits until the backend has ended (its last words are sent by then).
        QVERIFY2(m_db->exec(QStringLiteral("SELECT pg_terminate_backend(%1, 60000)").arg(db->backendPid())), qPrintable(m_db->error()));
        QVERIFY(!db->stillOpen());
        QVERIFY(!db->isUsable());
        const QString insert = QStringLiteral("INSERT INTO quendrix.copy_target VALUES (-77) RETURNING id");
        try {
            if (streamed)
                db->sendQuery(insert, {});
            else
                db->exec(insert);
            QFAIL("the statement was sent");
        } catch (const PgError &error) {
            QVERIFY(error.unsent());
            QCOMPARE(error.sqlState(), QByteArray("57P01"));
            QVERIFY2(error.message().contains(QLatin1String("administrator command")), qPrintable(error.message()));
        }
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.copy_target WHERE id = -77")).toInt(), 0);
        // A statement that fails on an open connection is sent: its error is the database's own.
        const auto open = connect();
        try {
            open->exec(QStringLiteral("SELECT 1/0"));
            QFAIL("no error");
        } catch (const PgError &error) {
            QVERIFY(!error.unsent());
        }
    }

    // A role with settings of its own (which would take effect beside the server's or in their
    // place) is refused; without them, the connection runs with the server's settings.
    void roleSettingsAreRefused()
    {
        const QString role = QStringLiteral("t_role_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QVERIFY2(m_db->exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role)), qPrintable(m_db->error()));
        QVERIFY(m_db->exec(QStringLiteral("ALTER ROLE %1 SET default_transaction_read_only = on").arg(role)));
        QVERIFY(m_db->exec(QStringLiteral("ALTER ROLE %1 IN DATABASE %2 SET work_mem = '64kB'").arg(role, m_db->name())));
        try {
            connect(role);
            QFAIL("connected");
        } catch (const PgError &error) {
            QVERIFY2(error.message().contains(QLatin1String("default_transaction_read_only, work_mem")), qPrintable(error.message()));
        }
        QVERIFY(m_db->exec(QStringLiteral("ALTER ROLE %1 RESET ALL").arg(role)));
        QVERIFY(m_db->exec(QStringLiteral("ALTER ROLE %1 IN DATABASE %2 RESET ALL").arg(role, m_db->name())));
        const auto db = connect(role);
        QCOMPARE(value(*db, QStringLiteral("SELECT current_setting('default_transaction_read_only') || ' ' || "
                                          "current_setting('statement_timeout') || ' ' || current_setting('search_path')")),
                 QStringLiteral("off 1min quendrix, oracle, pg_catalog, public"));
        m_db->exec(QStringLiteral("DROP ROLE %1").arg(role));
    }
};

} // namespace tst_server_pgconnection

QTEST_GUILESS_MAIN(tst_server_pgconnection::TestPgConnection)
#include "tst_pgconnection.moc"
