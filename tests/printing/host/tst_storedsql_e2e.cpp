// The report SQL of the string table as the report host loads and runs it, through the
// application server and the demo data: a stored text runs read-only, so one that writes through
// a data-modifying WITH, locks rows or calls a routine that writes is refused with a message that
// names the report, and changes nothing; a text that reads runs as before, also inside a
// transaction the client holds open, which goes on as it was.
#include "../documents/documentserver.h"
#include "common/zexception.h"
#include "frame/datamodule/dataconnection.h"

#include <QTest>

#include <tuple>

namespace tst_storedsql_e2e {

class TestStoredSqlE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DocumentServer> m_server;

    // How the host's loading of the key ended: empty when it loaded, else the error it raised
    // (or that it did not load).
    QString load(const QString &key)
    {
        ParamList params;
        params.add(QStringLiteral("pool_id"), m_server->poolId);
        try {
            const bool loaded = m_server->host->LoadReportQuery(key, params);
            m_server->host->ResetReportDataSets();
            return loaded ? QString() : QStringLiteral("not loaded");
        } catch (const ZException &error) {
            m_server->host->ResetReportDataSets();
            return error.message();
        }
    }

    QString fingerprint() const
    {
        return m_server
            ->demoValue(QStringLiteral("SELECT md5(string_agg(i.id || ':' || nvl(i.needs_attention, 0), ',' ORDER BY i.id)) || ':' || "
                                       "(SELECT count(*) FROM quendrix.pl_exception_event) FROM quendrix.pl_inventory i "
                                       "WHERE i.pool_id = %1"))
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<DocumentServer>(QStringLiteral("reporter"), QStringLiteral("Report-Pw-2026"));
        m_server->makeDatabase();
        REQUIRE_TESTDB(*m_server->db);
        // What an administrator could have stored as report texts of the pool.
        QVERIFY2(m_server->db->exec(QStringLiteral(
                     "INSERT INTO quendrix.qx_string (id, stringtype, skey, sdesc, svalue) VALUES "
                     "(nextval('quendrix.seq_qx_string'), 18, 'DEMO', 'PLANTEDWITH.FRF', "
                     "'with marked as (update pl_inventory set needs_attention = 1 where pool_id = :pool_id returning id) "
                     "select count(*) as n from marked'), "
                     "(nextval('quendrix.seq_qx_string'), 18, 'DEMO', 'PLANTEDLOCK.FRF', "
                     "'select id from pl_inventory where pool_id = :pool_id for update'), "
                     "(nextval('quendrix.seq_qx_string'), 18, 'DEMO', 'PLANTEDCALL.FRF', "
                     "'select pkg_pl_except_event.log_report_run(''planted'', ''planted'', ''planted'') as x'), "
                     "(nextval('quendrix.seq_qx_string'), 18, 'DEMO', 'READS.FRF', "
                     "'select count(*) as n from pl_inventory where pool_id = :pool_id')")),
                 qPrintable(m_server->db->error()));
        const QString started = m_server->start(QStringLiteral("Report Clerk"));
        QVERIFY2(started.isEmpty(), qPrintable(started));
    }

    void cleanupTestCase() { m_server.reset(); }

    void writingTextsRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("a data-modifying WITH") << "PlantedWith.frf";
        QTest::newRow("a locking read") << "PlantedLock.frf";
        QTest::newRow("a call of a writing routine") << "PlantedCall.frf";
    }

    void writingTextsRefused()
    {
        QFETCH(QString, key);
        REQUIRE_TESTDB(*m_server->db);
        const QString before = fingerprint();
        const QString error = load(key);
        QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(key)) && error.contains(QLatin1String("may only read data")),
                 qPrintable(error));
        QCOMPARE(fingerprint(), before);
        // The connection goes on: a text that reads runs after the refusal.
        QCOMPARE(load(QStringLiteral("Reads.frf")), QString());
    }

    // Inside a transaction of the client's, a stored text still only reads, and the client's own
    // writes of that transaction are neither lost nor made read-only.
    void readOnlyInsideTheClientsTransaction()
    {
        REQUIRE_TESTDB(*m_server->db);
        TDataConnection *connection = m_server->dm->DataConnection();
        const qint64 car = m_server->demoValue(QStringLiteral("SELECT min(id) FROM quendrix.pl_inventory WHERE pool_id = %1")).toLongLong();
        connection->StartTransaction();
        ParamList id;
        id.add(QStringLiteral("id"), car);
        QCOMPARE(connection->ExecSQL(QStringLiteral("update pl_inventory set needs_attention = 1 where id = :id"), id), qint64(1));
        QVERIFY(load(QStringLiteral("PlantedWith.frf")).contains(QLatin1String("may only read data")));
        QCOMPARE(load(QStringLiteral("Reads.frf")), QString());
        QCOMPARE(connection->ExecSQL(QStringLiteral("update pl_inventory set needs_attention = 2 where id = :id"), id), qint64(1));
        connection->CommitTransaction();
        QCOMPARE(m_server->value(QStringLiteral("SELECT needs_attention FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toInt(), 2);
    }
};

} // namespace tst_storedsql_e2e

QTEST_MAIN(tst_storedsql_e2e::TestStoredSqlE2e)
#include "tst_storedsql_e2e.moc"
