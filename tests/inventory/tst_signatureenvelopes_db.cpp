// The envelope tables held by the database, tried with SQL sent straight from sessions: a clerk
// creates an unsent envelope with its documents and edits its signers, but cannot record the
// service's progress, change or delete a sent envelope, or add a document to it; another pool's
// session sees no envelope; deleting a vehicle takes its envelopes along.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_signatureenvelopes_db {

class TestSignatureEnvelopesDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    // The database's refusal of the statement run by a clerk of the pool; empty when it ran.
    QString asClerk(int pool, const QString &sql, int *rows = nullptr)
    {
        QString error;
        {
            QSqlDatabase session = m_db->openSession(QStringLiteral("env_session"), QStringLiteral("zelto_session_user"), pool, false);
            QSqlQuery q(session);
            if (!q.exec(sql))
                error = q.lastError().databaseText();
            else if (rows)
                *rows = q.isSelect() ? (q.next() ? q.value(0).toInt() : 0) : q.numRowsAffected();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("env_session"));
        return error;
    }
    QString owner(const QString &sql) { return m_db->value(sql).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        for (const char *sql : {"INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three'), (4, 'P4', 'Pool four')",
                                "INSERT INTO pl_inventory (id, pool_id, ctrl_num, action_pending) VALUES (501, 3, 1001, 1), (502, 3, 1002, 1), (601, 4, 2001, 1)",
                                // The envelopes' keys start past the ones the owner names below.
                                "SELECT setval('seq_pl_inventory_env', 1000)"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));
    }

    void clerkKeepsToUnsentEnvelopes()
    {
        // The envelope's key is drawn first, as the program draws it for the envelope and its documents.
        QCOMPARE(asClerk(3, QStringLiteral("INSERT INTO pl_inventory_env (id, inventory_id, date_created, status, e_mail, first_name, "
                                           "last_name, condition) VALUES (draw_key('seq_pl_inventory_env'), 501, sysdate(), "
                                           "'CREATED_IN_ZELTO', 'a@x.com', 'Ann', 'Lee', 'AND')")),
                 QString());
        const QString env = owner(QStringLiteral("SELECT max(id) FROM quendrix.pl_inventory_env WHERE inventory_id = 501"));
        QVERIFY(env.toLongLong() > 1000);
        QCOMPARE(asClerk(3, QStringLiteral("INSERT INTO pl_inventory_doc (env_id, doc_code) VALUES (%1, 'POA'), (%1, 'ODOMETER')").arg(env)), QString());
        QCOMPARE(asClerk(3, QStringLiteral("UPDATE pl_inventory_env SET first_name = 'Anne' WHERE id = %1").arg(env)), QString());
        QCOMPARE(owner(QStringLiteral("SELECT first_name FROM quendrix.pl_inventory_env WHERE id = %1").arg(env)), QStringLiteral("Anne"));

        // The service's columns and states are not the clerk's.
        QVERIFY(!asClerk(3, QStringLiteral("UPDATE pl_inventory_env SET status = 'AssureSign: COMPLETED' WHERE id = %1").arg(env)).isEmpty());
        QVERIFY(!asClerk(3, QStringLiteral("UPDATE pl_inventory_env SET envelope_id = 'X' WHERE id = %1").arg(env)).isEmpty());
        QVERIFY(!asClerk(3, QStringLiteral("INSERT INTO pl_inventory_env (inventory_id, status) VALUES (501, 'SENT_TO_ASSURESIGN')")).isEmpty());
        QVERIFY(!asClerk(3, QStringLiteral("UPDATE pl_inventory_doc SET status = 'SENT_TO_ASSURESIGN' WHERE env_id = %1").arg(env)).isEmpty());

        // Sent: the envelope and its documents stay as they are.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory_env SET status = 'SENT_TO_ASSURESIGN' WHERE id = %1").arg(env)));
        QVERIFY(asClerk(3, QStringLiteral("INSERT INTO pl_inventory_doc (env_id, doc_code) VALUES (%1, 'BOS')").arg(env))
                    .contains(QStringLiteral("ALREADY sent to AssureSign")));
        QVERIFY(!asClerk(3, QStringLiteral("DELETE FROM pl_inventory_doc WHERE env_id = %1").arg(env)).isEmpty());
        QVERIFY(!asClerk(3, QStringLiteral("UPDATE pl_inventory_env SET first_name = 'X' WHERE id = %1").arg(env)).isEmpty());
        QVERIFY(!asClerk(3, QStringLiteral("DELETE FROM pl_inventory_env WHERE id = %1").arg(env)).isEmpty());
        QCOMPARE(owner(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_doc WHERE env_id = %1").arg(env)), QStringLiteral("2"));
    }

    void anotherPoolSeesNothing()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_inventory_env (id, inventory_id) VALUES (21, 502)")));
        int rows = -1;
        QCOMPARE(asClerk(4, QStringLiteral("SELECT count(*) FROM pl_inventory_env"), &rows), QString());
        QCOMPARE(rows, 0);
        QCOMPARE(asClerk(4, QStringLiteral("UPDATE pl_inventory_env SET first_name = 'X' WHERE id = 21"), &rows), QString());
        QCOMPARE(rows, 0);
        QVERIFY(!asClerk(4, QStringLiteral("INSERT INTO pl_inventory_env (inventory_id) VALUES (502)")).isEmpty());
        QVERIFY(!asClerk(4, QStringLiteral("INSERT INTO pl_inventory_doc (env_id, doc_code) VALUES (21, 'POA')")).isEmpty());
        QCOMPARE(asClerk(3, QStringLiteral("DELETE FROM pl_inventory_env WHERE id = 21"), &rows), QString());
        QCOMPARE(rows, 1);
    }

    void aDeletedVehicleTakesItsEnvelopes()
    {
        QCOMPARE(asClerk(3, QStringLiteral("DELETE FROM pl_inventory WHERE id = 501")), QString());
        QCOMPARE(owner(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_env WHERE inventory_id = 501")), QStringLiteral("0"));
    }
};

} // namespace tst_signatureenvelopes_db

QTEST_GUILESS_MAIN(tst_signatureenvelopes_db::TestSignatureEnvelopesDb)
#include "tst_signatureenvelopes_db.moc"
