// What a pool of the demo pool's own domains could do to the demo pool's rows through what the
// pools share, tried as the sessions of DEMOW (the demo pool's vendor and buyer domains, and the
// domain short name DEMO, which is the demo pool's code): the keys of stored strings, judged as
// the client looks them up; combines of shared companies and entities that the demo pool's rows
// name, or a shared bidder moved to the deleted buyers, and deletes of what those combines would
// remove; and vehicles moved between the pools with something settled on them.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_samedomains_db {

class TestSameDomains : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QHash<QString, QString> m_open; // pool and tier -> connection name
    int m_sessions = 0;
    int m_rows = 0; // numbers the rows each data row of a test writes

    QVariant value(const QString &sql)
    {
        const QVariant v = m_db->value(sql);
        if (!v.isValid())
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return v;
    }

    // A session of the pool's clerk or administrator, registered as the server registers it.
    QSqlDatabase session(const QString &pool, bool admin)
    {
        const QString key = pool + (admin ? QLatin1String("/admin") : QLatin1String("/clerk"));
        if (const auto open = m_open.constFind(key); open != m_open.cend())
            return QSqlDatabase::database(*open);
        const int poolId = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = '%1'").arg(pool)).toInt();
        QSqlDatabase c = m_db->openSession(QStringLiteral("twin-%1").arg(++m_sessions),
                                           admin ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"),
                                           poolId, admin);
        QSqlQuery pid(c);
        if (pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next())
            m_db->exec(QStringLiteral("SELECT quendrix.register_session(%1, %2, 'twin%2', %3, '%4', 1, %5)")
                           .arg(pid.value(0).toInt())
                           .arg(600 + m_sessions)
                           .arg(poolId)
                           .arg(pool, admin ? QStringLiteral("true") : QStringLiteral("false")));
        m_open.insert(key, c.connectionName());
        return c;
    }

    // The database's error text, or empty when the statement ran.
    static QString error(const QSqlDatabase &c, const QString &sql, int *rows = nullptr)
    {
        QSqlQuery q(c);
        if (!q.exec(sql))
            return q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
        if (rows)
            *rows = q.numRowsAffected();
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        // Companies and entities of the shared domains that only the demo pool's rows name: a
        // charge of each company, a vehicle filed under the second office, one bought by the
        // second bidder.
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO pl_company (id, domain_id, code, name, is_vendor, is_buyer, company_type_id) "
                     "SELECT 9801, vendor_domain_id, 'V1', 'Kept Vendor', 1, 0, 6 FROM pl_pool WHERE code = 'DEMO' "
                     "UNION ALL SELECT 9802, vendor_domain_id, 'V2', 'Gone Vendor', 1, 0, 6 FROM pl_pool WHERE code = 'DEMO' "
                     "UNION ALL SELECT 9811, buyer_domain_id, 'B1', 'Kept Buyer', 0, 1, 1 FROM pl_pool WHERE code = 'DEMO' "
                     "UNION ALL SELECT 9812, buyer_domain_id, 'B2', 'Gone Buyer', 0, 1, 1 FROM pl_pool WHERE code = 'DEMO';"
                     "INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (9821, 9801, 1, 'Kept Office'), "
                     "(9822, 9801, 1, 'Gone Office'), (9823, 9811, 6, 'Kept Bidder'), (9824, 9811, 6, 'Gone Bidder');"
                     "INSERT INTO pl_company_charges (id, pool_id, company_id, amount, vendor_or_buyer) "
                     "SELECT 9801, id, 9802, 5, 'VENDOR' FROM pl_pool WHERE code = 'DEMO' "
                     "UNION ALL SELECT 9802, id, 9812, 7, 'BUYER' FROM pl_pool WHERE code = 'DEMO';"
                     "INSERT INTO pl_inventory (id, pool_id, ctrl_num, filing_id, buyer_id, action_pending) "
                     "SELECT 9831, id, 986031, 9822, NULL, 1 FROM pl_pool WHERE code = 'DEMO' "
                     "UNION ALL SELECT 9832, id, 986032, 9821, 9824, 1 FROM pl_pool WHERE code = 'DEMO'")),
                 qPrintable(m_db->error()));
        // Shared rows for the deletes: a company the demo pool's floor-plan payment names (no
        // foreign key), one of its settings, the lienholder of one of its vehicles (a key that
        // would set it to null), an office its charge files under (no key), and a company and an
        // office that nothing names.
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO pl_company (id, domain_id, code, name, is_vendor, is_buyer, company_type_id) "
                     "SELECT 9861 + n, vendor_domain_id, 'D' || n, 'Shared ' || n, 1, 0, 6 "
                     "FROM pl_pool, generate_series(0, 4) n WHERE code = 'DEMO';"
                     "INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (9871, 9801, 1, 'Filed Office'), "
                     "(9872, 9801, 1, 'Unnamed Office');"
                     "INSERT INTO pl_buyer_payment (id, pool_id, fp_company_id, amount) SELECT 9861, id, 9861, 5 FROM pl_pool WHERE code = 'DEMO';"
                     "UPDATE pl_pool SET individual_group_id = 9862 WHERE code = 'DEMO';"
                     "INSERT INTO pl_inventory_dmv (inventory_id, lienholder_id) VALUES (9831, 9863);"
                     "INSERT INTO pl_company_charges (id, pool_id, company_id, amount, vendor_or_buyer, filing_id) "
                     "SELECT 9861, id, 9801, 5, 'VENDOR', 9871 FROM pl_pool WHERE code = 'DEMO'")),
                 qPrintable(m_db->error()));
    }

    void cleanupTestCase()
    {
        for (const QString &name : std::as_const(m_open)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        m_open.clear();
        m_db.reset();
    }

    // A key is judged as the client looks it up (trimmed, upper case): the demo pool's code
    // written any way is the demo pool's, also for the pool whose domain's short name it is; a
    // report text under it runs in that pool too (its short name), so it is the operator's; a
    // key of every pool, or of no owner, is no session's.
    void keysJudgedAsLookedUp_data()
    {
        QTest::addColumn<QString>("pool");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("written");
        for (const char *key : {"DEMO", "DEMO ", " demo", "Demo"}) {
            QTest::newRow(qPrintable(QStringLiteral("DEMO writes presets '%1'").arg(QLatin1String(key)))) << "DEMO" << 16 << key << true;
            QTest::newRow(qPrintable(QStringLiteral("DEMOW writes presets '%1'").arg(QLatin1String(key)))) << "DEMOW" << 16 << key << false;
            QTest::newRow(qPrintable(QStringLiteral("DEMO writes a report text '%1'").arg(QLatin1String(key)))) << "DEMO" << 18 << key << false;
            QTest::newRow(qPrintable(QStringLiteral("DEMOW writes a report text '%1'").arg(QLatin1String(key)))) << "DEMOW" << 18 << key << false;
        }
        QTest::newRow("DEMOW writes 'DEMO' after a tab") << "DEMOW" << 16 << "\tDEMO" << false;
        QTest::newRow("DEMOW writes its own 'demow '") << "DEMOW" << 18 << "demow " << true;
        QTest::newRow("DEMO writes ' *'") << "DEMO" << 18 << " *" << false;
        QTest::newRow("DEMOW writes '* '") << "DEMOW" << 18 << "* " << false;
        QTest::newRow("DEMOW writes the field list's 'PAID_DATE'") << "DEMOW" << 27 << "PAID_DATE" << false;
        QTest::newRow("DEMOW writes its buyer domain's ' 2 '") << "DEMOW" << 21 << "BUYERDOMAIN" << true;
    }

    void keysJudgedAsLookedUp()
    {
        QFETCH(QString, pool);
        QFETCH(int, type);
        QFETCH(QString, key);
        QFETCH(bool, written);
        REQUIRE_TESTDB(*m_db);
        if (key == QLatin1String("BUYERDOMAIN"))
            key = QStringLiteral(" %1 ").arg(value(QStringLiteral("SELECT buyer_domain_id FROM pl_pool WHERE code = 'DEMO'")).toInt());
        const QSqlDatabase c = session(pool, true);
        const QString text = QStringLiteral("KEYS%1.FRF").arg(++m_rows);
        QSqlQuery insert(c);
        insert.prepare(QStringLiteral("INSERT INTO qx_string (stringtype, skey, sdesc, svalue) "
                                      "VALUES (?, ?, ?, 'select 1 as planted')"));
        insert.addBindValue(type);
        insert.addBindValue(key);
        insert.addBindValue(text);
        QCOMPARE(insert.exec(), written);
        if (!written)
            return;
        // The lookup of the report runner finds the row under the key it asks for.
        QSqlQuery read(c);
        read.prepare(QStringLiteral("SELECT svalue FROM qx_string WHERE stringtype = ? AND trim(upper(skey)) = ? AND sdesc = ?"));
        read.addBindValue(type);
        read.addBindValue(key.trimmed().toUpper());
        read.addBindValue(text);
        QVERIFY(read.exec() && read.next());
        // What one pool wrote under the demo pool's code, the other neither changes nor removes.
        if (pool == QLatin1String("DEMO")) {
            int rows = -1;
            QVERIFY(error(session(QStringLiteral("DEMOW"), true),
                          QStringLiteral("UPDATE qx_string SET svalue = 'select 2' WHERE sdesc = '%1'").arg(text), &rows)
                        .isEmpty());
            QCOMPARE(rows, 0);
        }
    }

    // Combines of shared companies and entities: the administrators' work, of the role the
    // combine is for, and refused while the demo pool's rows name what would go.
    void combinesRefused_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("gone");
        QTest::newRow("buyers by a clerk") << false << "usp_pl_combine_buyers(9811, 9812)" << "Only an administrator" << 9812;
        QTest::newRow("vendors by a clerk") << false << "usp_pl_combine_vendors(9801, 9802)" << "Only an administrator" << 9802;
        QTest::newRow("buyers the demo pool charged") << true << "usp_pl_combine_buyers(9811, 9812)" << "rows of pool DEMO" << 9812;
        QTest::newRow("vendors the demo pool charged") << true << "usp_pl_combine_vendors(9801, 9802)" << "rows of pool DEMO" << 9802;
        QTest::newRow("vendors as buyers") << true << "usp_pl_combine_buyers(9801, 9802)" << "No such buyer companies" << 9802;
        QTest::newRow("buyers as vendors") << true << "usp_pl_combine_vendors(9811, 9812)" << "No such vendor" << 9812;
        QTest::newRow("an office the demo pool's vehicle names") << true << "usp_pl_combine_orgboxes(9821, 9822)"
                                                                 << "rows of pool DEMO" << 9822;
        QTest::newRow("a bidder who bought from the demo pool, at the desk") << false << "usp_pl_combine_bidders(9823, 9824)"
                                                                             << "rows of pool DEMO" << 9824;
    }

    void combinesRefused()
    {
        QFETCH(bool, admin);
        QFETCH(QString, statement);
        QFETCH(QString, refusal);
        QFETCH(int, gone);
        REQUIRE_TESTDB(*m_db);
        const QString message = error(session(QStringLiteral("DEMOW"), admin), QStringLiteral("SELECT ") + statement);
        QVERIFY2(message.contains(refusal), qPrintable(message));
        const QString table = statement.contains(QLatin1String("orgboxes")) || statement.contains(QLatin1String("bidders"))
                                  ? QStringLiteral("pl_orgbox")
                                  : QStringLiteral("pl_company");
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM %1 WHERE id = %2").arg(table).arg(gone)).toInt(), 1);
    }

    // A bidder the demo pool sold to stays in its company: a clerk of the sister pool cannot
    // move it to the deleted buyers, nor learn how many vehicles it bought there.
    void bidderOfTheDemoPoolNotDeleted()
    {
        REQUIRE_TESTDB(*m_db);
        const QString message = error(session(QStringLiteral("DEMOW"), false), QStringLiteral("SELECT * FROM pl_move_bidder_to_deleted(9824)"));
        QVERIFY2(message.contains(QLatin1String("rows of pool DEMO")) && !message.contains(QLatin1String("bought")), qPrintable(message));
        QCOMPARE(value(QStringLiteral("SELECT company_id FROM pl_orgbox WHERE id = 9824")).toInt(), 9811);
    }

    // A session's own delete of a shared company or entity is judged as a combine judges the row
    // it removes: an administrator's, and refused while the demo pool's rows or settings name it,
    // also for the demo pool's own administrator (a delete moves nothing); a row nothing names
    // still goes.
    void sharedRowsDeleted_data()
    {
        QTest::addColumn<QString>("pool");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("refusal");
        const QString company = QStringLiteral("pl_company");
        const QString entity = QStringLiteral("pl_orgbox");
        QTest::newRow("a company by the sister pool's clerk") << "DEMOW" << false << company << 9865 << "Only an administrator";
        QTest::newRow("a company by the demo pool's clerk") << "DEMO" << false << company << 9865 << "Only an administrator";
        QTest::newRow("an entity by the sister pool's clerk") << "DEMOW" << false << entity << 9872 << "Only an administrator";
        QTest::newRow("the demo pool's floor-plan company") << "DEMOW" << true << company << 9861 << "pool DEMO";
        QTest::newRow("the demo pool's group setting") << "DEMOW" << true << company << 9862 << "pool DEMO";
        QTest::newRow("the lienholder of the demo pool's vehicle") << "DEMOW" << true << company << 9863 << "pool DEMO";
        QTest::newRow("the office the demo pool's charge files under") << "DEMOW" << true << entity << 9871 << "pool DEMO";
        QTest::newRow("the demo pool's floor-plan company, by its administrator") << "DEMO" << true << company << 9861 << "pool DEMO";
        QTest::newRow("the demo pool's lienholder, by its administrator") << "DEMO" << true << company << 9863 << "pool DEMO";
        QTest::newRow("a company nothing names, by an administrator") << "DEMOW" << true << company << 9865 << "";
        QTest::newRow("an entity nothing names, by an administrator") << "DEMO" << true << entity << 9872 << "";
    }

    void sharedRowsDeleted()
    {
        QFETCH(QString, pool);
        QFETCH(bool, admin);
        QFETCH(QString, table);
        QFETCH(int, id);
        QFETCH(QString, refusal);
        REQUIRE_TESTDB(*m_db);
        const QString message = error(session(pool, admin), QStringLiteral("DELETE FROM %1 WHERE id = %2").arg(table).arg(id));
        QVERIFY2(refusal.isEmpty() ? message.isEmpty() : message.contains(refusal), qPrintable(message));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM %1 WHERE id = %2").arg(table).arg(id)).toInt(), refusal.isEmpty() ? 0 : 1);
        QCOMPARE(value(QStringLiteral("SELECT lienholder_id FROM pl_inventory_dmv WHERE inventory_id = 9831")).toInt(), 9863);
    }

    // The pool whose rows name them combines them, and its rows follow (also the columns without
    // a foreign key).
    void combinesOfTheNamingPool()
    {
        REQUIRE_TESTDB(*m_db);
        const QSqlDatabase demo = session(QStringLiteral("DEMO"), true);
        for (const char *sql : {"SELECT usp_pl_combine_buyers(9811, 9812)", "SELECT usp_pl_combine_orgboxes(9821, 9822)"})
            QVERIFY2(error(demo, QLatin1String(sql)).isEmpty(), qPrintable(error(demo, QLatin1String(sql))));
        QCOMPARE(value(QStringLiteral("SELECT company_id FROM pl_company_charges WHERE id = 9802")).toInt(), 9811);
        QCOMPARE(value(QStringLiteral("SELECT filing_id FROM pl_inventory WHERE id = 9831")).toInt(), 9821);
    }

    // A vehicle moves to another pool of its vendors only while nothing settled hangs on it.
    void transfersRefused_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("open, nothing on it") << "" << "";
        QTest::newRow("closed") << "UPDATE pl_inventory SET action_pending = 0 WHERE id = %1" << "it is closed";
        QTest::newRow("sold") << "UPDATE pl_inventory SET sale_date = sysdate(), bid_paid = 900 WHERE id = %1" << "it is sold";
        QTest::newRow("paid") << "UPDATE pl_inventory SET paid_date = sysdate() WHERE id = %1" << "it is paid";
        QTest::newRow("billed") << "UPDATE pl_inventory SET vendor_billed_date = sysdate() WHERE id = %1" << "it is billed";
        QTest::newRow("charged") << "INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                    "SELECT %1, min(charge_type_id), 'Tow', 10 FROM pl_inventory_charges"
                                 << "it is charged";
        QTest::newRow("on a sale line") << "INSERT INTO pl_auction_inventory (auction_id, inventory_id) "
                                           "SELECT min(a.id), %1 FROM pl_auction a JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'"
                                        << "it is on a sale line";
    }

    void transfersRefused()
    {
        QFETCH(QString, state);
        QFETCH(QString, refusal);
        REQUIRE_TESTDB(*m_db);
        const int car = 9840 + ++m_rows;
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, action_pending) "
                                           "SELECT %1, id, %2, 1 FROM pl_pool WHERE code = 'DEMO'")
                                .arg(car)
                                .arg(986000 + car)),
                 qPrintable(m_db->error()));
        if (!state.isEmpty())
            QVERIFY2(m_db->exec(state.arg(car)), qPrintable(m_db->error()));
        const QString message = error(session(QStringLiteral("DEMO"), true),
                                      QStringLiteral("SELECT * FROM pl_transfer_assignment(%1, (SELECT id FROM pl_pool WHERE code = 'DEMOW'))")
                                          .arg(car));
        QVERIFY2(refusal.isEmpty() ? message.isEmpty() : message.contains(refusal), qPrintable(message));
        QCOMPARE(value(QStringLiteral("SELECT p.code FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id WHERE i.id = %1").arg(car))
                     .toString(),
                 refusal.isEmpty() ? QStringLiteral("DEMOW") : QStringLiteral("DEMO"));
    }
};

} // namespace tst_samedomains_db

QTEST_GUILESS_MAIN(tst_samedomains_db::TestSameDomains)
#include "tst_samedomains_db.moc"
