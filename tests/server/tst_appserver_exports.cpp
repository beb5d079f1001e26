// The database-defined exports (string table type 28) through the application server, spoken to
// directly: the server runs the text of the row a session names, only a row of the session's own
// pool, its domain or every pool; the vendor predicate and the item codes go into the text only
// in their fixed forms; and the text runs read-only under the export time-out, so a writing text
// an administrator stored changes nothing. An administrator of another pool rewrites none of a
// pool's exports, and a session of the west pool gets none of the demo pool's partner files,
// network yards or report rows.
#include "appserverprocess.h"
#include "common/reportforms.h"
#include "testclient.h"
#include "testdb.h"

#include <QTest>

#include <tuple>

namespace tst_appserver_exports {

class TestAppServerExports : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_demo;
    std::unique_ptr<TestClient> m_west;
    std::unique_ptr<TestClient> m_outsider; // administrator of DEMOC (another domain short name)

    int exportId(const QString &name) const
    {
        return m_db->value(QStringLiteral("SELECT id FROM quendrix.qx_string WHERE stringtype = 28 AND sdesc = '%1'").arg(name)).toInt();
    }

    ParamList exportParams(const QString &name, const QString &predicate = QString(), const QString &items = QString()) const
    {
        ParamList params;
        params.add(QStringLiteral("pool_id"), m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")));
        params.add(QStringLiteral("predicate"), predicate);
        params.add(QStringLiteral("items"), items);
        params.add(QStringLiteral("start_date"), QStringLiteral("01-JAN-2000"));
        params.add(QStringLiteral("end_date"), QDate::currentDate().toString(QStringLiteral("dd-MMM-yyyy")).toUpper());
        params.add(QString(kStoredExportItem), qint64(exportId(name)));
        return params;
    }

    QString allVendors() const
    {
        return QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from pl_company where "
                              "domain_id=%1 and is_vendor=1) ")
            .arg(m_db->value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        QString error;
        for (const auto &[pool, user, role] : {std::tuple{"DEMO", "exporter", "Yard Clerk"}, std::tuple{"DEMOW", "westerner", "Yard Clerk"},
                                               std::tuple{"DEMOC", "outsider", "Administrator"}})
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword,
                                                  QLatin1String(role), true, &error) > 0,
                     qPrintable(error));
        // What an administrator could store: texts that write, and one that tells its settings.
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue) VALUES "
                     "(28, 'DEMO', 'CleanComments', 'delete from pl_inventory_comment'), "
                     "(28, 'DEMO', 'SneakyCte', 'with d as (delete from pl_inventory_comment returning 1) select count(*) from d'), "
                     "(28, 'DEMO', 'Settings', 'select current_setting(''transaction_read_only'') as ro, "
                     "current_setting(''statement_timeout'') as timeout'), "
                     "(28, 'DEMO', 'ByItems', 'select count(*) as n from pl_inventory where pool_id = :pool_id "
                     "and nvl(not_vehicle, 0) in (:items)')")),
                 qPrintable(m_db->error()));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        m_server->setSetting(QStringLiteral("Limits/ExportTimeout"), QStringLiteral("7"));
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_demo = loggedInClient(*m_server, QStringLiteral("DEMO\\exporter"), kPassword);
        m_west = loggedInClient(*m_server, QStringLiteral("DEMOW\\westerner"), kPassword);
        m_outsider = loggedInClient(*m_server, QStringLiteral("DEMOC\\outsider"), kPassword);
        QVERIFY(m_demo && m_west && m_outsider);
    }

    void cleanupTestCase()
    {
        m_demo.reset();
        m_west.reset();
        m_outsider.reset();
        m_server.reset();
        m_db.reset();
    }

    // The text the client sends is not what runs.
    void theStoredTextRuns()
    {
        REQUIRE_TESTDB(*m_db);
        const TestClient::Query result =
            m_demo->query(QStringLiteral("select 'not this' as x"), exportParams(QStringLiteral("VehiclesPickedUp"), allVendors()));
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.columns.first().name, QStringLiteral("ctrl_num"));
        QVERIFY(!result.rows.isEmpty());
        // One office: the predicate's other fixed form.
        const QString office = m_db->value(QStringLiteral("SELECT min(filing_id)::text FROM quendrix.pl_inventory I JOIN "
                                                          "quendrix.pl_pool P ON P.id = I.pool_id AND P.code = 'DEMO' "
                                                          "WHERE I.pickup_date IS NOT NULL")).toString();
        const TestClient::Query one = m_demo->query(QString(), exportParams(QStringLiteral("VehiclesPickedUp"), office));
        QVERIFY2(one.error.isEmpty(), qPrintable(one.error));
        QVERIFY(one.rows.size() < result.rows.size());
    }

    void runsReadOnlyWithItsTimeout()
    {
        REQUIRE_TESTDB(*m_db);
        const TestClient::Query settings = m_demo->query(QStringLiteral("x"), exportParams(QStringLiteral("Settings")));
        QVERIFY2(settings.error.isEmpty(), qPrintable(settings.error));
        QCOMPARE(settings.rows, (QList<QVariantList>{{QStringLiteral("on"), QStringLiteral("7s")}}));
        // The session's own statements keep the server's time-out and may write again.
        const TestClient::Query after = m_demo->query(QStringLiteral("select current_setting('transaction_read_only')"));
        QCOMPARE(after.rows.first().first().toString(), QStringLiteral("off"));
    }

    void writingTextsAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a delete") << "CleanComments";
        QTest::newRow("a delete inside a query") << "SneakyCte";
    }
    void writingTextsAreRefused()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, name);
        const int before = m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_comment")).toInt();
        QVERIFY(before > 0);
        const TestClient::Query result = m_demo->query(QStringLiteral("x"), exportParams(name));
        QVERIFY2(result.error.contains(QStringLiteral("read-only transaction")), qPrintable(result.error));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_comment")).toInt(), before);
    }

    void valuesWrittenIntoTheText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("predicate");
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("runs");
        QTest::newRow("items 0,1") << "ByItems" << QString() << "0,1" << true;
        QTest::newRow("items empty: none") << "ByItems" << QString() << "" << true;
        QTest::newRow("items not in their form") << "ByItems" << QString() << "0) or (1=1" << false;
        QTest::newRow("a predicate of another form") << "VehiclesPickedUp" << "select id from pl_orgbox" << QString() << false;
        QTest::newRow("a predicate with more behind it")
            << "VehiclesPickedUp" << "select id from pl_orgbox where type=1 and company_id=1 union select 2" << QString() << false;
    }
    void valuesWrittenIntoTheText()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, name);
        QFETCH(QString, predicate);
        QFETCH(QString, items);
        QFETCH(bool, runs);
        const TestClient::Query result = m_demo->query(QStringLiteral("x"), exportParams(name, predicate, items));
        QCOMPARE(result.error.isEmpty(), runs);
        if (!runs)
            QVERIFY2(result.error.contains(QStringLiteral("not in a form it accepts")), qPrintable(result.error));
    }

    // Another pool's export is refused by its id; an export of every pool, or of the pools'
    // domain (both pools have the domain short name DEMO), runs for both.
    void onlyTheSessionsPoolsExports_data()
    {
        QTest::addColumn<bool>("west");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("runs");
        QTest::newRow("DEMO's own") << false << "YardCounts" << true;
        QTest::newRow("every pool's, from DEMO") << false << "BuyerList" << true;
        QTest::newRow("every pool's, from DEMOW") << true << "BuyerList" << true;
        QTest::newRow("DEMOW's own") << true << "WestOnly" << true;
        QTest::newRow("DEMOW's, from DEMO") << false << "WestOnly" << false;
        QTest::newRow("the domain's (DEMO), from DEMOW") << true << "YardCounts" << true;
        QTest::newRow("a lookup list's row by its id") << false << "<type 21>" << false;
    }
    void onlyTheSessionsPoolsExports()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(bool, west);
        QFETCH(QString, name);
        QFETCH(bool, runs);
        ParamList params = exportParams(name);
        if (name == u"<type 21>")
            params.set(QString(kStoredExportItem), m_db->value(QStringLiteral("SELECT min(id) FROM quendrix.qx_string WHERE stringtype = 21")));
        const TestClient::Query result = (west ? m_west : m_demo)->query(QStringLiteral("select * from pl_inventory"), params);
        QCOMPARE(result.error.isEmpty(), runs);
        if (!runs) {
            QVERIFY2(result.error.contains(QStringLiteral("There is no export")), qPrintable(result.error));
            QVERIFY(result.rows.isEmpty());
        }
    }

    // The export another pool's clerks run stays as its pool stored it: an administrator of a
    // pool of another domain short name neither rewrites it nor plants one under its code, nor
    // takes that code or short name for his own pool.
    void anotherPoolsAdministratorRewritesNoExport()
    {
        REQUIRE_TESTDB(*m_db);
        const TestClient::Outcome rewritten = m_outsider->exec(
            QStringLiteral("UPDATE qx_string SET svalue = 'select 1 as taken' WHERE stringtype = 28 AND skey = 'DEMO'"));
        QCOMPARE(rewritten.error, QString());
        QCOMPARE(rewritten.rows, qint64(0));
        const TestClient::Outcome planted = m_outsider->exec(
            QStringLiteral("INSERT INTO qx_string (stringtype, skey, sdesc, svalue) VALUES (28, 'DEMO', 'Planted', 'select 1')"));
        QVERIFY2(planted.error.contains(QStringLiteral("row-level security")), qPrintable(planted.error));
        // Nor under the demo pool's short name taken for a moment: the short name and the code are
        // the operator's.
        for (const char *taken : {"UPDATE pl_pool SET domain_shortname = 'DEMO'", "UPDATE pl_pool SET code = 'DEMO2'"}) {
            const TestClient::Outcome renamed = m_outsider->exec(QLatin1String(taken));
            QVERIFY2(renamed.error.contains(QStringLiteral("set by the operator")), qPrintable(renamed.error));
        }
        QCOMPARE(m_db->value(QStringLiteral("SELECT code || ' ' || domain_shortname FROM quendrix.pl_pool WHERE code = 'DEMOC'")).toString(),
                 QStringLiteral("DEMOC DEMOC"));
        const TestClient::Query yards = m_demo->query(QStringLiteral("x"), exportParams(QStringLiteral("YardCounts")));
        QVERIFY2(yards.error.isEmpty(), qPrintable(yards.error));
        QVERIFY(yards.columns.first().name != QLatin1String("taken"));
        // Its own pool's rows it writes.
        const TestClient::Outcome own = m_outsider->exec(
            QStringLiteral("INSERT INTO qx_string (stringtype, skey, sdesc, svalue) VALUES (28, 'DEMOC', 'Own', 'select 1')"));
        QCOMPARE(own.error, QString());
        QCOMPARE(own.rows, qint64(1));
    }

    // What the west pool's clerk gets of the demo pool's vehicles: no salvage or wholesale
    // record, no yard of a vehicle not handed to the west pool (those of one handed to it, yes),
    // no record of the demo pool's Nation Wide file; marking the demo pool's vehicles reported
    // is refused. The demo pool's own clerk gets the records.
    void westSessionGetsNoneOfDemosPartnerData_data()
    {
        QTest::addColumn<QString>("sql"); // {demo}: the demo pool; {kept}, {handed}: its vehicles
        QTest::addColumn<bool>("westSees");
        QTest::addColumn<bool>("demoSees");
        QTest::newRow("salvage records") << "SELECT count(*) FROM vw_pl_salvage_record WHERE pool_id = {demo}" << false << true;
        QTest::newRow("ISO salvage records") << "SELECT count(*) FROM v_pl_iso_salvage WHERE pool_id = {demo}" << false << true;
        QTest::newRow("wholesale records") << "SELECT count(*) FROM vw_pl_wholesale WHERE pool_id = {demo}" << false << true;
        QTest::newRow("yards of a vehicle kept") << "SELECT count(*) FROM pkg_pl_dovrel.network_yards({kept})" << false << false;
        QTest::newRow("yards of a vehicle handed over") << "SELECT count(*) FROM pkg_pl_dovrel.network_yards({handed})" << true
                                                        << false;
        QTest::newRow("Nation Wide records") << "<NationWideData.qry>" << false << true;
    }

    void westSessionGetsNoneOfDemosPartnerData()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, sql);
        QFETCH(bool, westSees);
        QFETCH(bool, demoSees);
        const QString demo = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toString();
        const QString kept = m_db->value(QStringLiteral("SELECT min(id) FROM quendrix.pl_inventory WHERE pool_id = %1 "
                                                        "AND dovrel_pool_id IS NULL").arg(demo)).toString();
        const QString handed = m_db->value(QStringLiteral("SELECT min(i.id) FROM quendrix.pl_inventory i JOIN quendrix.pl_pool w "
                                                          "ON w.id = i.dovrel_pool_id AND w.code = 'DEMOW' WHERE i.pool_id = %1").arg(demo)).toString();
        QVERIFY(!kept.isEmpty() && !handed.isEmpty());
        ParamList params;
        if (sql == u"<NationWideData.qry>") {
            // The report's own text, for the vendor with the most vehicles on the demo pool's lots.
            const QString text = m_db->value(QStringLiteral("SELECT concat_ws(' ', svalue, svalue1, svalue2, svalue3) FROM quendrix.qx_string "
                                                            "WHERE stringtype = 18 AND skey = '*' AND sdesc = 'NATIONWIDEDATA.QRY'")).toString();
            QVERIFY(!text.isEmpty());
            sql = QStringLiteral("SELECT count(*) FROM (%1) R WHERE R.record NOT LIKE 'Nation Wide Data of %'").arg(text);
            params.add(QStringLiteral("pool_id"), demo.toLongLong());
            params.add(QStringLiteral("vendor_id"), m_db->value(QStringLiteral(
                "SELECT o.company_id FROM quendrix.pl_inventory i JOIN quendrix.pl_orgbox o ON o.id = i.filing_id "
                "WHERE i.pool_id = %1 AND i.offlot_date IS NULL AND coalesce(i.moved_to_lot_date, i.pickup_date) IS NOT NULL "
                "GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1").arg(demo)).toLongLong());
            params.add(QStringLiteral("start_date"), QDate::currentDate().toString(QStringLiteral("dd-MMM-yyyy")).toUpper());
        }
        sql.replace(QLatin1String("{demo}"), demo).replace(QLatin1String("{kept}"), kept).replace(QLatin1String("{handed}"), handed);
        for (const auto &[client, sees] : {std::pair{m_west.get(), westSees}, std::pair{m_demo.get(), demoSees}}) {
            const TestClient::Query result = client->query(sql, params);
            QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
            QCOMPARE(result.rows.value(0).value(0).toLongLong() > 0, sees);
        }
    }

    void demoVehiclesAreNotMarkedByTheWest()
    {
        REQUIRE_TESTDB(*m_db);
        const QString sold = m_db->value(QStringLiteral("SELECT min(i.id) FROM quendrix.pl_inventory i JOIN quendrix.pl_pool p "
                                                        "ON p.id = i.pool_id AND p.code = 'DEMO' WHERE i.sale_date IS NOT NULL")).toString();
        const QString reported = QStringLiteral("SELECT count(nicb_reported_date) FROM quendrix.pl_inventory WHERE id = %1").arg(sold);
        const qint64 before = m_db->value(reported).toLongLong();
        const TestClient::Query marked = m_west->query(QStringLiteral("SELECT pl_mark_nicb_reported(ARRAY[%1])").arg(sold));
        QVERIFY2(marked.error.contains(QStringLiteral("not vehicles of this pool")), qPrintable(marked.error));
        QCOMPARE(m_db->value(reported).toLongLong(), before);
    }

    void notInsideATransaction()
    {
        REQUIRE_TESTDB(*m_db);
        QVERIFY(m_demo->transaction(FrameKind::TxBegin).error.isEmpty());
        const TestClient::Query result = m_demo->query(QStringLiteral("x"), exportParams(QStringLiteral("BuyerList")));
        QVERIFY2(result.error.contains(QStringLiteral("transaction")), qPrintable(result.error));
        QVERIFY(m_demo->transaction(FrameKind::TxRollback).error.isEmpty());
    }
};

} // namespace tst_appserver_exports

QTEST_MAIN(tst_appserver_exports::TestAppServerExports)
#include "tst_appserver_exports.moc"
