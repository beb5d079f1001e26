// How far a hostile session reaches beyond its pool, tried over the protocol: a clerk of another
// domain against the rows the pools of a domain share (companies, their people, licences,
// badges, comments), the partner messages, the change history, the commit keys and the file
// store, the empty assignments (making and deleting them), lien rows and address book, check-in's
// sale-line placing, a vehicle's default events and the direct bids; and the limits on sessions,
// on client files and on password guessing.
#include "app/filestore.h"
#include "app/sqlservice.h"
#include "appserverprocess.h"
#include "common/messages.h"
#include "testclient.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <tuple>

namespace tst_appserver_reach {

namespace {

const QString kCompanies = QStringLiteral("Zelto.Companies");
const QString kCarPhotos = QStringLiteral("Zelto.CarPhotos");

ParamList fileParams(qint64 owner, const QString &type, const QString &name = QString())
{
    ParamList params;
    params.add(QStringLiteral("CARID"), owner);
    params.add(QStringLiteral("ObjectType"), type);
    if (!name.isNull())
        params.add(QStringLiteral("FileName"), name);
    params.add(QStringLiteral("Hash"), FileStore::checksum(owner, name));
    return params;
}

} // namespace

class TestAppServerReach : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_alice;  // clerk of DOM (domain A)
    std::unique_ptr<TestClient> m_dave;   // clerk of SIBLING, another pool of domain A
    std::unique_ptr<TestClient> m_carol;  // clerk of OTHER (domain B)
    std::unique_ptr<TestClient> m_root;   // administrator of DOM
    std::unique_ptr<TestClient> m_otherRoot; // administrator of OTHER
    qint64 m_domainA = 0;
    qint64 m_domainB = 0;
    qint64 m_companyA = 0;
    qint64 m_companyB = 0;
    qint64 m_orgboxA = 0;

    qint64 value(const QString &sql) { return m_db->value(sql).toLongLong(); }

    static qint64 count(TestClient &client, const QString &sql)
    {
        const TestClient::Query result = client.query(sql);
        if (!result.error.isEmpty())
            qWarning("%s: %s", qPrintable(sql), qPrintable(result.error));
        return result.error.isEmpty() ? result.rows.value(0).value(0).toLongLong() : -1;
    }

    bool addFile(TestClient &client, qint64 owner, const QString &type, const QString &name, const QByteArray &content,
                 QString *error = nullptr)
    {
        ParamList params = fileParams(owner, type, name);
        params.add(QStringLiteral("FileStream"), content);
        const TestClient::Outcome answer = client.request(Msg::AddStoredFile, params);
        if (error)
            *error = answer.error;
        return answer.error.isEmpty() && answer.values.asBoolean("Result");
    }

    bool fileRequest(TestClient &client, qint32 number, qint64 owner, const QString &type, const QString &name = QString())
    {
        const TestClient::Outcome answer = client.request(number, fileParams(owner, type, name));
        return answer.error.isEmpty() && answer.values.asBoolean("Result");
    }

    QString storedPath(const QString &type, qint64 owner, const QString &name) const
    {
        return QDir(m_server->varPath()).filePath(QStringLiteral("filestore/%1/%2/%3").arg(type).arg(owner).arg(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        for (const auto &[pool, user, role] :
             {std::tuple{"DOM", "alice", "Clerk"}, std::tuple{"SIBLING", "dave", "Clerk"}, std::tuple{"OTHER", "carol", "Clerk"},
              std::tuple{"DOM", "root", "Pool Administrator"}, std::tuple{"OTHER", "oroot", "Pool Administrator"}}) {
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword,
                                                  QLatin1String(role), true, &error) > 0,
                     qPrintable(error));
        }
        // Ids apart from each other, so that no statement hits a row by another's number.
        QVERIFY(m_db->exec(QStringLiteral("SELECT setval('seq_pl_domain', 10), setval('seq_pl_company', 100), "
                                          "setval('seq_pl_orgbox', 200)")));
        m_domainA = value(QStringLiteral("INSERT INTO pl_domain (name) VALUES ('Vendors A') RETURNING id"));
        m_domainB = value(QStringLiteral("INSERT INTO pl_domain (name) VALUES ('Vendors B') RETURNING id"));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_pool SET vendor_domain_id = %1 WHERE code IN ('DOM', 'SIBLING')").arg(m_domainA)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_pool SET vendor_domain_id = %1 WHERE code = 'OTHER'").arg(m_domainB)));
        // One company of each domain with a person, comments, licences, a badge, a reports-to
        // link and an on-account entry; a vehicle of DOM with partner messages.
        for (const qint64 domain : {m_domainA, m_domainB}) {
            const qint64 company = value(QStringLiteral("INSERT INTO pl_company (domain_id, code, name, on_account) "
                                                        "VALUES (%1, 'C%1', 'Company %1', 100) RETURNING id").arg(domain));
            const qint64 person = value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Bidder') "
                                                       "RETURNING id").arg(company));
            const qint64 office = value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Office') "
                                                       "RETURNING id").arg(company));
            for (const QString &sql :
                 {QStringLiteral("INSERT INTO pl_company_comment (company_id, cmts) VALUES (%1, 'bidder notes')").arg(company),
                  QStringLiteral("INSERT INTO pl_orgbox_comment (orgbox_id, cmts) VALUES (%1, 'private')").arg(person),
                  QStringLiteral("INSERT INTO pl_license (object_id, object_type, license_num) VALUES (%1, 1, 'L1'), (%2, 2, 'L2')")
                      .arg(company)
                      .arg(person),
                  QStringLiteral("INSERT INTO pl_badge (orgbox_id) VALUES (%1)").arg(person),
                  QStringLiteral("INSERT INTO pl_orgbox_relationship VALUES (%1, %2)").arg(office).arg(person),
                  QStringLiteral("INSERT INTO pl_company_onaccount (company_id, amount) VALUES (%1, 100)").arg(company)})
                QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
            if (domain == m_domainA) {
                m_companyA = company;
                m_orgboxA = person;
            } else {
                m_companyB = company;
            }
        }
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, alt_stock_num) "
                                          "SELECT 901, id, 'P-901' FROM pl_pool WHERE code = 'DOM'")));
        // The pool of a message follows from its vehicle.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO copart_xml_in (carid, lot_stage, xml_data) "
                                          "VALUES ('P-901', 1, '<in/>'), ('901', -1, '<out/>')")));

        m_server = std::make_unique<AppServerProcess>(*m_db);
        m_server->setSetting(QStringLiteral("FileStore/PoolQuotaMB"), QStringLiteral("1"));
        m_server->setSetting(QStringLiteral("Limits/MaxSessionsPerUser"), QStringLiteral("2"));
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_alice = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword);
        m_dave = loggedInClient(*m_server, QStringLiteral("SIBLING\\dave"), kPassword);
        m_carol = loggedInClient(*m_server, QStringLiteral("OTHER\\carol"), kPassword);
        m_root = loggedInClient(*m_server, QStringLiteral("DOM\\root"), kPassword);
        m_otherRoot = loggedInClient(*m_server, QStringLiteral("OTHER\\oroot"), kPassword);
        for (const auto *client : {m_alice.get(), m_dave.get(), m_carol.get(), m_root.get(), m_otherRoot.get()})
            QVERIFY(client->isConnected());
    }

    void cleanupTestCase()
    {
        m_alice.reset();
        m_dave.reset();
        m_carol.reset();
        m_root.reset();
        m_otherRoot.reset();
        m_server.reset();
        m_db.reset();
    }

    // Each pool of a domain sees the domain's shared rows, whatever the filter; a clerk of the
    // other domain none of them, not even by id.
    void sharedRowsStayInTheirDomain_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("seen"); // by a pool of the domain
        QTest::newRow("companies") << "SELECT count(*) FROM pl_company" << qint64(1);
        QTest::newRow("people") << "SELECT count(*) FROM pl_orgbox" << qint64(2);
        QTest::newRow("company comments") << "SELECT count(*) FROM pl_company_comment" << qint64(1);
        QTest::newRow("people's comments") << "SELECT count(*) FROM pl_orgbox_comment" << qint64(1);
        QTest::newRow("licences") << "SELECT count(*) FROM pl_license" << qint64(2);
        QTest::newRow("badges") << "SELECT count(*) FROM pl_badge" << qint64(1);
        QTest::newRow("reports-to links") << "SELECT count(*) FROM pl_orgbox_relationship" << qint64(1);
        QTest::newRow("on-account history") << "SELECT count(*) FROM pl_company_onaccount" << qint64(1);
        QTest::newRow("bidders view") << "SELECT count(*) FROM vw_pl_buyer_orgbox" << qint64(1);
    }

    void sharedRowsStayInTheirDomain()
    {
        QFETCH(QString, sql);
        QFETCH(qint64, seen);
        QCOMPARE(count(*m_alice, sql), seen);
        QCOMPARE(count(*m_dave, sql), seen);
        QCOMPARE(count(*m_carol, sql), seen); // its own domain's, not both
        QCOMPARE(count(*m_carol, sql + QStringLiteral(" WHERE true")), seen);
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM pl_company WHERE id = %1").arg(m_companyA)), qint64(0));
    }

    // Nothing of another domain is changed, and no row is moved into another domain.
    void sharedRowsCannotBeChangedOrMoved_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("sql"); // {companyA}, {domainB} ...: the fixture's ids
        QTest::addColumn<QString>("error"); // part of it; empty: runs and changes nothing
        QTest::newRow("other domain's on-account") << "carol" << "UPDATE pl_company SET on_account = 0 WHERE id = {companyA}" << "";
        QTest::newRow("other domain's comments") << "carol" << "DELETE FROM pl_company_comment WHERE company_id = {companyA}" << "";
        QTest::newRow("other domain's badges") << "carol" << "UPDATE pl_badge SET valid = 0 WHERE orgbox_id = {orgboxA}" << "";
        QTest::newRow("a company into the other domain") << "carol"
                                                        << "INSERT INTO pl_company (domain_id, name) VALUES ({domainA}, 'Planted')"
                                                        << "row-level security";
        QTest::newRow("a comment on the other domain's company")
            << "carol" << "INSERT INTO pl_company_comment (company_id, cmts) VALUES ({companyA}, 'planted')" << "row-level security";
        QTest::newRow("a person into the other domain's company")
            << "carol" << "INSERT INTO pl_orgbox (company_id, type, name) VALUES ({companyA}, 6, 'Planted')" << "row-level security";
        QTest::newRow("the own company out of the domain") << "alice" << "UPDATE pl_company SET domain_id = {domainB} WHERE id = {companyA}"
                                                           << "row-level security";
        QTest::newRow("a person to the other domain's company")
            << "alice" << "UPDATE pl_orgbox SET company_id = {companyB} WHERE id = {orgboxA}"
            << "row-level security";
        QTest::newRow("the own pool into the other domain") << "oroot" << "UPDATE pl_pool SET vendor_domain_id = {domainA}"
                                                            << "cannot change the domains of its pool";
    }

    void sharedRowsCannotBeChangedOrMoved()
    {
        QFETCH(QString, who);
        QFETCH(QString, sql);
        QFETCH(QString, error);
        const QString before = m_db->value(QStringLiteral(
            "SELECT string_agg(c.id || c.domain_id || c.name || c.on_account, ',' ORDER BY c.id) "
            "|| (SELECT count(*) FROM pl_company_comment) || (SELECT string_agg(o.company_id || o.name, ',' ORDER BY o.id) FROM pl_orgbox) "
            "|| (SELECT sum(valid) FROM pl_badge) || (SELECT string_agg(vendor_domain_id::text, ',' ORDER BY id) FROM pl_pool) "
            "FROM pl_company c")).toString();
        TestClient &client = who == QLatin1String("alice") ? *m_alice : who == QLatin1String("oroot") ? *m_otherRoot : *m_carol;
        for (const auto &[name, id] : {std::pair{"{companyA}", m_companyA}, std::pair{"{companyB}", m_companyB},
                                       std::pair{"{domainA}", m_domainA}, std::pair{"{domainB}", m_domainB},
                                       std::pair{"{orgboxA}", m_orgboxA}})
            sql.replace(QLatin1String(name), QString::number(id));
        const TestClient::Outcome outcome = client.exec(sql);
        if (error.isEmpty()) {
            QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
            QCOMPARE(outcome.rows, qint64(0));
        } else {
            QVERIFY2(outcome.error.contains(error), qPrintable(outcome.error));
        }
        const QString after = m_db->value(QStringLiteral(
            "SELECT string_agg(c.id || c.domain_id || c.name || c.on_account, ',' ORDER BY c.id) "
            "|| (SELECT count(*) FROM pl_company_comment) || (SELECT string_agg(o.company_id || o.name, ',' ORDER BY o.id) FROM pl_orgbox) "
            "|| (SELECT sum(valid) FROM pl_badge) || (SELECT string_agg(vendor_domain_id::text, ',' ORDER BY id) FROM pl_pool) "
            "FROM pl_company c")).toString();
        QCOMPARE(after, before);
    }

    // A change of a shared row is filed where every pool of its domain sees it, with the
    // workstation's address; the other domain does not see it.
    void sharedChangeIsFiledForTheDomain()
    {
        ParamList why;
        why.add(QStringLiteral("WhyString"), QStringLiteral("New phone"));
        QVERIFY(m_dave->request(Msg::WhyString, why).error.isEmpty());
        const TestClient::Outcome edit =
            m_dave->exec(QStringLiteral("UPDATE pl_company SET phone = '555-0100' WHERE id = %1").arg(m_companyA));
        QCOMPARE(edit.rows, qint64(1));
        const QString history = QStringLiteral("SELECT username, whystring, ipaddress FROM pl_translog "
                                               "WHERE inventory_id = %1 AND fk_type = 'PL_COMPANY' AND edittype = 'UPD'")
                                    .arg(m_companyA);
        const TestClient::Query seen = m_alice->query(history);
        QVERIFY2(seen.error.isEmpty(), qPrintable(seen.error));
        QCOMPARE(seen.rows.size(), 1);
        QVERIFY2(seen.rows.at(0).value(0).toString().contains(QLatin1String("dave"), Qt::CaseInsensitive),
                 qPrintable(seen.rows.at(0).value(0).toString()));
        QCOMPARE(seen.rows.at(0).value(1).toString(), QStringLiteral("New phone"));
        // The client's address as the server saw it, not the server's own (the database's peer).
        QCOMPARE(seen.rows.at(0).value(2).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(m_carol->query(history).rows.size(), 0);
    }

    // Partner messages are their vehicle's pool's.
    void partnerMessagesStayInTheirPool()
    {
        QCOMPARE(count(*m_alice, QStringLiteral("SELECT count(*) FROM copart_xml_in")), qint64(2));
        QCOMPARE(count(*m_dave, QStringLiteral("SELECT count(*) FROM copart_xml_in")), qint64(0));
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM copart_xml_in")), qint64(0));
        QCOMPARE(m_carol->exec(QStringLiteral("UPDATE copart_xml_in SET processed = NULL, override = 1")).rows, qint64(0));
        QCOMPARE(m_alice->exec(QStringLiteral("UPDATE copart_xml_in SET processed = NULL, override = 1 WHERE carid = 'P-901'")).rows, qint64(1));
    }

    // Empty assignments are made only in the session's own pool and for a vendor it sees; lien
    // rows and address book entries stay with their pool.
    void intakeRowsStayInTheirPool()
    {
        const qint64 dom = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DOM'"));
        const qint64 other = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'OTHER'"));
        const QString create = QStringLiteral("SELECT pl_create_empty_assignments(%1, %2, 2)");
        const QString made = QStringLiteral("SELECT count(*) FROM pl_inventory WHERE pool_id = %1");
        const qint64 before = value(made.arg(dom));
        const QString earlier = m_db->value(QStringLiteral("SELECT coalesce(array_agg(id), '{}')::text FROM pl_inventory "
                                                           "WHERE pool_id = %1").arg(dom)).toString();
        QVERIFY(!m_carol->query(create.arg(dom).arg(m_companyA)).error.isEmpty());
        QVERIFY(!m_carol->query(create.arg(other).arg(m_companyA)).error.isEmpty());
        QCOMPARE(value(made.arg(other)), qint64(0));
        QCOMPARE(value(made.arg(dom)), before);
        QVERIFY(m_alice->query(create.arg(dom).arg(m_companyA)).error.isEmpty());
        QCOMPARE(value(made.arg(dom)), before + 2);

        // Deleting them: another domain's clerk, and a clerk of a sibling pool naming its own
        // pool, delete none of them; the own clerk deletes both.
        const QString ids = QStringLiteral("'{%1}'").arg(
            m_db->value(QStringLiteral("SELECT string_agg(id::text, ',') FROM pl_inventory WHERE pool_id = %1 AND "
                                       "NOT (id = ANY ('%2'::integer[]))").arg(dom).arg(earlier)).toString());
        QCOMPARE(ids.count(QLatin1Char(',')), 1);
        const QString remove = QStringLiteral("SELECT * FROM pl_delete_empty_assignments(%1, %2::integer[])");
        QVERIFY(!m_carol->query(remove.arg(dom).arg(ids)).error.isEmpty());
        QVERIFY(!m_dave->query(remove.arg(dom).arg(ids)).error.isEmpty());
        const qint64 sibling = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'SIBLING'"));
        QVERIFY(m_dave->query(remove.arg(sibling).arg(ids)).error.isEmpty());
        QCOMPARE(value(made.arg(dom)), before + 2);
        QVERIFY(m_alice->query(remove.arg(dom).arg(ids)).error.isEmpty());
        QCOMPARE(value(made.arg(dom)), before);

        QVERIFY(!m_carol->exec(QStringLiteral("INSERT INTO pl_inventory_dmv (inventory_id) VALUES (901)")).error.isEmpty());
        QCOMPARE(m_alice->exec(QStringLiteral("INSERT INTO pl_inventory_dmv (inventory_id, payoff_amount) VALUES (901, 10)")).rows,
                 qint64(1));
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM pl_inventory_dmv")), qint64(0));
        QCOMPARE(m_carol->exec(QStringLiteral("UPDATE pl_inventory_dmv SET payoff_amount = 0")).rows, qint64(0));
        QCOMPARE(count(*m_alice, QStringLiteral("SELECT count(*) FROM pl_inventory_dmv WHERE payoff_amount = 10")), qint64(1));

        QCOMPARE(m_alice->exec(QStringLiteral("INSERT INTO pl_address_book (pool_id, name) VALUES (%1, 'Body shop')").arg(dom)).rows,
                 qint64(1));
        QVERIFY(!m_carol->exec(QStringLiteral("INSERT INTO pl_address_book (pool_id, name) VALUES (%1, 'Planted')").arg(dom))
                     .error.isEmpty());
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM pl_address_book")), qint64(0));
        QCOMPARE(count(*m_dave, QStringLiteral("SELECT count(*) FROM pl_address_book")), qint64(0));
    }

    // Check-in's server calls act on the session's own pool only: another pool of the same
    // domain and a pool of another domain neither record events on the vehicle nor put it on
    // a sale line of its auction.
    // Signature envelopes through the server: the own clerk makes one with a document and cannot
    // record the service's progress; another domain's clerk neither sees nor adds nor changes one.
    void signatureEnvelopesStayInTheirPool()
    {
        // The envelope's id, drawn as the program draws a record's key before its details.
        const qint64 env = count(*m_alice, QStringLiteral("SELECT draw_key('seq_pl_inventory_env')"));
        QVERIFY(env > 0);
        QCOMPARE(m_alice->exec(QStringLiteral("INSERT INTO pl_inventory_env (id, inventory_id, first_name, e_mail) "
                                              "VALUES (%1, 901, 'Ann', 'ann@example.com')").arg(env)).rows,
                 qint64(1));
        QCOMPARE(m_alice->exec(QStringLiteral("INSERT INTO pl_inventory_doc (env_id, doc_code) VALUES (%1, 'POA')").arg(env)).rows, qint64(1));
        QVERIFY(!m_alice->exec(QStringLiteral("UPDATE pl_inventory_env SET status = 'AssureSign: COMPLETED' WHERE id = %1").arg(env)).error.isEmpty());
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM pl_inventory_env")), qint64(0));
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM pl_inventory_doc")), qint64(0));
        QVERIFY(!m_carol->exec(QStringLiteral("INSERT INTO pl_inventory_env (inventory_id) VALUES (901)")).error.isEmpty());
        QVERIFY(!m_carol->exec(QStringLiteral("INSERT INTO pl_inventory_doc (env_id, doc_code) VALUES (%1, 'X')").arg(env)).error.isEmpty());
        QCOMPARE(m_carol->exec(QStringLiteral("UPDATE pl_inventory_env SET e_mail = 'carol@example.com'")).rows, qint64(0));
        QCOMPARE(m_carol->exec(QStringLiteral("DELETE FROM pl_inventory_env")).rows, qint64(0));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_inventory_doc WHERE env_id = %1").arg(env)), qint64(1));
        QCOMPARE(m_alice->exec(QStringLiteral("DELETE FROM pl_inventory_doc WHERE env_id = %1").arg(env)).rows, qint64(1));
        QCOMPARE(m_alice->exec(QStringLiteral("DELETE FROM pl_inventory_env WHERE id = %1").arg(env)).rows, qint64(1));
    }

    // The lien paperwork list reads with the session's rights: the own clerk sees and marks the
    // vehicle's lien row; a sibling pool's clerk and another domain's clerk see and mark nothing.
    void lienPaperworkStaysInItsPool()
    {
        QVERIFY(m_alice->exec(QStringLiteral("INSERT INTO pl_inventory_dmv (inventory_id) VALUES (901) "
                                             "ON CONFLICT (inventory_id) DO NOTHING")).error.isEmpty());
        const QString seen = QStringLiteral("SELECT count(*) FROM v_pl_inventory_lien WHERE id = 901");
        QCOMPARE(count(*m_alice, seen), qint64(1));
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM v_pl_inventory_lien")), qint64(0));
        QCOMPARE(count(*m_dave, seen), qint64(0));
        const QString mark = QStringLiteral("UPDATE pl_inventory_dmv SET lienholder_money_sent = trunc(sysdate()) WHERE inventory_id = 901");
        QCOMPARE(m_carol->exec(mark).rows, qint64(0));
        QCOMPARE(m_dave->exec(mark).rows, qint64(0));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_inventory_dmv WHERE inventory_id = 901 AND lienholder_money_sent IS NOT NULL")),
                 qint64(0));
        QCOMPARE(m_alice->exec(mark).rows, qint64(1));
        QCOMPARE(count(*m_alice, QStringLiteral("SELECT count(*) FROM v_pl_inventory_lien WHERE id = 901 AND lienholder_money_sent IS NOT NULL")),
                 qint64(1));
        QVERIFY(m_alice->exec(QStringLiteral("UPDATE pl_inventory_dmv SET lienholder_money_sent = null WHERE inventory_id = 901")).error.isEmpty());
    }

    void checkInCallsStayInTheirPool()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO qx_string (id, stringtype, skey, sdesc, svalue, svalue1) "
                                          "VALUES (90042, 42, '*', 'Vendor Inspection', 'INSP', 'VENDOR')")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) "
                                          "SELECT 9011, id, 'A-901', trunc(sysdate()) + 1 FROM pl_pool WHERE code = 'DOM'")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name) SELECT 9012, id, 'Lane' FROM pl_pool WHERE code = 'DOM'")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (9011, 9012)")));
        ParamList events;
        events.add(QStringLiteral("iinventory_id"), 901);
        events.add(QStringLiteral("iopen_events"), QStringLiteral("90042"));
        events.add(QStringLiteral("ifinished_events"), QString());
        ParamList sale;
        sale.add(QStringLiteral("iinventory_id"), 901);
        sale.add(QStringLiteral("iauction_id"), 9011);
        sale.add(QStringLiteral("isale_line_id"), 9012);
        sale.add(QStringLiteral("irun_number"), QStringLiteral("5"));
        for (TestClient *stranger : {m_dave.get(), m_carol.get()}) {
            const TestClient::Outcome recorded = stranger->call(QStringLiteral("PL_INVENTORY_CHECKIN_EVENTS"), events);
            QVERIFY2(recorded.error.contains(QStringLiteral("not a vehicle of this pool")), qPrintable(recorded.error));
            const TestClient::Outcome added = stranger->call(QStringLiteral("USP_PL_ADDCAR_TO_SALE_LINE"), sale);
            QVERIFY(!added.error.isEmpty() || !added.values.asString(QStringLiteral("error_message")).isEmpty());
        }
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_inventory_event WHERE inventory_id = 901")), qint64(0));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_auction_inventory WHERE inventory_id = 901")), qint64(0));
        // The pool's own clerk does both.
        QCOMPARE(m_alice->call(QStringLiteral("PL_INVENTORY_CHECKIN_EVENTS"), events).error, QString());
        const TestClient::Outcome added = m_alice->call(QStringLiteral("USP_PL_ADDCAR_TO_SALE_LINE"), sale);
        QCOMPARE(added.error, QString());
        QCOMPARE(added.values.asString(QStringLiteral("error_message")), QString());
        QCOMPARE(added.values.asString(QStringLiteral("run_number")), QStringLiteral("5"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_inventory_event WHERE inventory_id = 901")), qint64(1));

        // Nor does a stranger bid on the vehicle now that it is on the pool's sale line.
        ParamList bid;
        bid.add(QStringLiteral("nbidderid"), 1);
        bid.add(QStringLiteral("naliasid"), 1);
        bid.add(QStringLiteral("nauctionid"), 9011);
        bid.add(QStringLiteral("ninventoryid"), 901);
        bid.add(QStringLiteral("nbidamt"), 500);
        bid.add(QStringLiteral("nisbidagent"), 0);
        bid.add(QStringLiteral("nisinternal"), 0);
        bid.add(QStringLiteral("sloginternal"), QString());
        for (TestClient *stranger : {m_dave.get(), m_carol.get()}) {
            const TestClient::Outcome placed = stranger->call(QStringLiteral("QUENDRIX.PL_PLACEBID_DIRECT"), bid);
            QVERIFY2(!placed.error.isEmpty() || placed.values.asInteger(QStringLiteral("rretval")) == 0, qPrintable(placed.error));
        }
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_bid_history WHERE inventory_id = 901")), qint64(0));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_auction_inventory WHERE inventory_id = 901 AND biduserid IS NOT NULL")),
                 qint64(0));
    }

    // The sale-line routines through the protocol: a clerk of another pool, of the same domain
    // or another, neither places DOM's vehicles on DOM's sale line nor moves, swaps or removes
    // them; DOM's own clerk does.
    // The default events of a vehicle are added by its own pool's clerk only: a clerk of a
    // sibling pool or of another domain is refused and adds nothing.
    void defaultEventsStayInTheirPool()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO qx_string (id, stringtype, skey, sdesc, svalue, svalue1) "
                                          "VALUES (90043, 42, '*', 'Keys Copied', 'KEYS', 'VENDOR')")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_event_group (id, pool_id, name, type) "
                                          "SELECT 9043, id, 'Intake', 'VENDOR' FROM pl_pool WHERE code = 'DOM'")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_event_group_detail (group_id, event_id, finished) VALUES (9043, 90043, 0)")));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_company SET vendor_event_group_id = 9043 WHERE id = %1").arg(m_companyA)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory SET filing_id = %1 WHERE id = 901").arg(m_orgboxA)));
        const QString added = QStringLiteral("SELECT count(*) FROM pl_inventory_event WHERE inventory_id = 901 AND event_id = 90043");
        ParamList car;
        car.add(QStringLiteral("IINVENTORY_ID"), 901);
        for (TestClient *stranger : {m_dave.get(), m_carol.get()}) {
            const TestClient::Outcome refused = stranger->call(QStringLiteral("PKG_PL_EVENTS.CREATE_VENDOR_EVENTS"), car);
            QVERIFY2(refused.error.contains(QStringLiteral("not a vehicle of this pool")), qPrintable(refused.error));
        }
        QCOMPARE(value(added), qint64(0));
        QCOMPARE(m_alice->call(QStringLiteral("PKG_PL_EVENTS.CREATE_VENDOR_EVENTS"), car).error, QString());
        QCOMPARE(value(added), qint64(1));
    }

    void saleLineRoutinesStayInTheirPool()
    {
        // A car stands on one open sale line at a time: the one the check-in left it on goes first.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM pl_auction_inventory WHERE auction_id = 9011 AND inventory_id = 901")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num) "
                                          "SELECT 902, id, 9902 FROM pl_pool WHERE code = 'DOM'")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) "
                                          "SELECT 9021, id, 'A-902', trunc(sysdate()) + 1 FROM pl_pool WHERE code = 'DOM'")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) "
                                          "SELECT 9022, id, 'Lane', 'L' FROM pl_pool WHERE code = 'DOM'")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (9021, 9022)")));
        const auto place = [](qint64 vehicle, int position) {
            ParamList params;
            params.add(QStringLiteral("AUCTIONID"), 9021);
            params.add(QStringLiteral("SALELINEID"), 9022);
            params.add(QStringLiteral("INVENTORYID"), vehicle);
            params.add(QStringLiteral("SEQORDER"), position);
            params.add(QStringLiteral("RENUMBERING"), 1);
            return params;
        };
        const auto layout = [this] {
            return m_db->value(QStringLiteral("SELECT string_agg(run_number || '=' || inventory_id, ' ' ORDER BY seq_order) "
                                              "FROM pl_auction_inventory WHERE auction_id = 9021")).toString();
        };
        for (qint64 vehicle : {901, 902}) {
            const TestClient::Outcome placed = m_alice->call(QStringLiteral("QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE"), place(vehicle, -1));
            QCOMPARE(placed.error, QString());
            QCOMPARE(placed.values.asString(QStringLiteral("ERROR_MESSAGE")), QString());
        }
        QCOMPARE(layout(), QStringLiteral("L001=901 L002=902"));

        ParamList swap;
        swap.add(QStringLiteral("AUCTIONID"), 9021);
        swap.add(QStringLiteral("INVENTORYID1"), 901);
        swap.add(QStringLiteral("INVENTORYID2"), 902);
        ParamList move = swap;
        move.add(QStringLiteral("SALELINEID"), 9022);
        ParamList removeOne;
        removeOne.add(QStringLiteral("AUCTIONID"), 9021);
        removeOne.add(QStringLiteral("INVENTORYID"), 901);
        removeOne.add(QStringLiteral("SALELINEID"), 9022);
        removeOne.add(QStringLiteral("RENUMBERING"), 1);
        ParamList removeAll;
        removeAll.add(QStringLiteral("AUCTIONID"), 9021);
        removeAll.add(QStringLiteral("SALELINEID"), 9022);
        ParamList runNumber = removeAll;
        runNumber.add(QStringLiteral("INVENTORYID"), 901);
        runNumber.add(QStringLiteral("SEQORDER"), 5);
        for (TestClient *stranger : {m_dave.get(), m_carol.get()}) {
            const TestClient::Outcome placed = stranger->call(QStringLiteral("QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE"), place(902, 1));
            QVERIFY(!placed.error.isEmpty() || !placed.values.asString(QStringLiteral("ERROR_MESSAGE")).isEmpty());
            const TestClient::Outcome renumbered = stranger->call(QStringLiteral("QUENDRIX.USP_PL_SETCAR_SEQ_IN_SALE_LINE"), runNumber);
            QVERIFY(!renumbered.error.isEmpty() || !renumbered.values.asString(QStringLiteral("ERROR_MESSAGE")).isEmpty());
            QVERIFY(!stranger->call(QStringLiteral("QUENDRIX.USP_PL_SWAPCAR_IN_SALE_LINE"), swap).error.isEmpty());
            QVERIFY(!stranger->call(QStringLiteral("QUENDRIX.USP_PL_MOVECAR_IN_SALE_LINE"), move).error.isEmpty());
            stranger->call(QStringLiteral("QUENDRIX.USP_PL_DELCAR_FROM_SALE_LINE"), removeOne);
            QVERIFY(!stranger->call(QStringLiteral("QUENDRIX.USP_PL_DELCARS_FROM_SALE_LINE"), removeAll).error.isEmpty());
            QCOMPARE(layout(), QStringLiteral("L001=901 L002=902"));
        }
        QCOMPARE(m_alice->call(QStringLiteral("QUENDRIX.USP_PL_SWAPCAR_IN_SALE_LINE"), swap).error, QString());
        QCOMPARE(layout(), QStringLiteral("L001=902 L002=901"));
        QCOMPARE(m_alice->call(QStringLiteral("QUENDRIX.USP_PL_DELCARS_FROM_SALE_LINE"), removeAll).error, QString());
        QCOMPARE(layout(), QString());
    }

    // Commit keys are the server's: no session reads, writes or deletes them, and one user's
    // key means nothing to another; a resend under a key still runs once.
    void commitKeysAreOutOfReach()
    {
        ParamList keyed;
        keyed.add(kRequestKeyItem, QStringLiteral("reach-key-1"));
        const QString sql = QStringLiteral("UPDATE pl_inventory SET color = coalesce(color, '') || 'x' WHERE id = 901");
        QCOMPARE(m_alice->exec(sql, keyed).rows, qint64(1));
        for (const QString &reach : {QStringLiteral("SELECT * FROM app_request_keys"), QStringLiteral("DELETE FROM app_request_keys"),
                                     QStringLiteral("INSERT INTO app_request_keys (user_id, request_key, rows_affected) "
                                                    "VALUES (1, 'k', 0)")}) {
            for (TestClient *client : {m_alice.get(), m_carol.get(), m_root.get()})
                QVERIFY2(client->exec(reach).error.contains(QLatin1String("permission denied")), qPrintable(reach));
        }
        QCOMPARE(m_alice->exec(sql, keyed).rows, qint64(1));
        QCOMPARE(m_db->value(QStringLiteral("SELECT color FROM pl_inventory WHERE id = 901")).toString(), QStringLiteral("x"));
        ParamList ask;
        ask.add(kRequestKeyItem, QStringLiteral("reach-key-1"));
        QVERIFY(m_alice->request(Msg::CommitStatus, ask).values.asBoolean("Committed"));
        QVERIFY(!m_carol->request(Msg::CommitStatus, ask).values.asBoolean("Committed", true));
        // The same key of another user is that user's own.
        ParamList otherKeyed;
        otherKeyed.add(kRequestKeyItem, QStringLiteral("reach-key-1"));
        QCOMPARE(m_dave->exec(QStringLiteral("UPDATE pl_company SET fax = '1' WHERE id = %1").arg(m_companyA), otherKeyed).rows, qint64(1));
    }

    // The file store answers by the committed rows, on its own connection: another domain's
    // company's files are neither listed, fetched nor deleted, also not after the session
    // turned the row in its open transaction; what an open transaction made does not count.
    void fileStoreDecidesOutsideTheSession()
    {
        QVERIFY(addFile(*m_alice, m_companyA, kCompanies, QStringLiteral("contract.pdf"), QByteArray(1000, 'c')));
        QVERIFY(fileRequest(*m_dave, Msg::ListStoredFiles, m_companyA, kCompanies));
        QVERIFY(m_carol->transaction(FrameKind::TxBegin).error.isEmpty());
        QCOMPARE(m_carol->exec(QStringLiteral("UPDATE pl_company SET domain_id = %1 WHERE id = %2").arg(m_domainB).arg(m_companyA)).rows,
                 qint64(0));
        QVERIFY(!fileRequest(*m_carol, Msg::ListStoredFiles, m_companyA, kCompanies));
        QVERIFY(!fileRequest(*m_carol, Msg::GetStoredFiles, m_companyA, kCompanies, QStringLiteral("contract.pdf")));
        QVERIFY(!fileRequest(*m_carol, Msg::DeleteStoredFile, m_companyA, kCompanies, QStringLiteral("contract.pdf")));
        QVERIFY(m_carol->transaction(FrameKind::TxRollback).error.isEmpty());
        QVERIFY(QFileInfo::exists(storedPath(kCompanies, m_companyA, QStringLiteral("contract.pdf"))));

        QVERIFY(m_alice->transaction(FrameKind::TxBegin).error.isEmpty());
        const qint64 uncommitted = m_alice->query(QStringLiteral("INSERT INTO pl_inventory (pool_id) SELECT id FROM pl_pool "
                                                                 "WHERE code = 'DOM' RETURNING id"))
                                       .rows.value(0)
                                       .value(0)
                                       .toLongLong();
        QVERIFY(uncommitted > 0);
        QVERIFY(!addFile(*m_alice, uncommitted, kCarPhotos, QStringLiteral("1.jpg"), "jpeg"));
        QVERIFY(m_alice->transaction(FrameKind::TxRollback).error.isEmpty());
        QVERIFY(!QFileInfo::exists(storedPath(kCarPhotos, uncommitted, QStringLiteral("1.jpg"))));
    }

    // A file of a company the domain shares is read by every pool of the domain, but replaced
    // or removed only by the pool that stored it, and its index row stays that pool's, whether
    // the other pool asks the file store or writes the index itself.
    void sharedOwnersFilesStayWithTheirPool()
    {
        const QString name = QStringLiteral("shared-terms.pdf");
        QVERIFY(addFile(*m_alice, m_companyA, kCompanies, name, QByteArray(100, 'a')));
        const QString indexPool = QStringLiteral("SELECT p.code FROM s3file f JOIN pl_pool p ON p.id = f.pool_id "
                                                 "WHERE f.object_type = 'COMPANIES' AND f.object_id = %1 AND f.filename = '%2'")
                                      .arg(m_companyA)
                                      .arg(name);
        QCOMPARE(m_db->value(indexPool).toString(), QStringLiteral("DOM"));
        QVERIFY(fileRequest(*m_dave, Msg::GetStoredFiles, m_companyA, kCompanies, name));
        QVERIFY(!addFile(*m_dave, m_companyA, kCompanies, name, QByteArray(100, 'd')));
        QVERIFY(!fileRequest(*m_dave, Msg::DeleteStoredFile, m_companyA, kCompanies, name));
        QFile stored(storedPath(kCompanies, m_companyA, name));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), QByteArray(100, 'a'));
        // The index is the store's: no session writes a row of it, in any form of the routine.
        const QString poolId = m_db->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'SIBLING'")).toString();
        for (const QString &index : {QStringLiteral("SELECT quendrix.file_store_index('ADD', 'Zelto.Companies', %1, '%2', 5)"),
                                     QStringLiteral("SELECT quendrix.file_store_index('DELETE', 'Zelto.Companies', %1, '%2', 5)"),
                                     QStringLiteral("SELECT quendrix.file_store_index(%3, 'ADD', 'Zelto.Companies', %1, '%2', 5)"),
                                     QStringLiteral("SELECT quendrix.file_store_index(%3, 'ADD', 'Zelto.Companies', %1, 'claimed.pdf', 5)")})
            QVERIFY(!m_dave->query(index.arg(m_companyA).arg(name, poolId)).error.isEmpty());
        QCOMPARE(m_db->value(indexPool).toString(), QStringLiteral("DOM"));
        // A name nobody stored yet is claimed only by storing it: the first pool stores it and
        // keeps it against the other.
        QVERIFY(addFile(*m_alice, m_companyA, kCompanies, QStringLiteral("claimed.pdf"), "mine"));
        QVERIFY(!fileRequest(*m_dave, Msg::DeleteStoredFile, m_companyA, kCompanies, QStringLiteral("claimed.pdf")));
        QVERIFY(fileRequest(*m_alice, Msg::DeleteStoredFile, m_companyA, kCompanies, QStringLiteral("claimed.pdf")));
        QCOMPARE(m_db->value(QStringLiteral("SELECT filesize FROM s3file WHERE object_type = 'COMPANIES' AND filename = '%1'").arg(name))
                     .toLongLong(),
                 qint64(100));
        // A file of its own the other pool stores, and removes, as the first pool does.
        QVERIFY(addFile(*m_dave, m_companyA, kCompanies, QStringLiteral("sibling.pdf"), "s"));
        QVERIFY(!fileRequest(*m_alice, Msg::DeleteStoredFile, m_companyA, kCompanies, QStringLiteral("sibling.pdf")));
        QVERIFY(fileRequest(*m_dave, Msg::DeleteStoredFile, m_companyA, kCompanies, QStringLiteral("sibling.pdf")));
        QVERIFY(fileRequest(*m_alice, Msg::DeleteStoredFile, m_companyA, kCompanies, name));
    }

    // A pool's stored files share its quota (1 MB here): a file that would pass it is refused
    // with a message; a replaced file counts once; a deleted one frees its room; another pool
    // has a quota of its own.
    void poolQuotaIsKept()
    {
        QVERIFY(addFile(*m_alice, 901, kCarPhotos, QStringLiteral("a.jpg"), QByteArray(600 * 1024, 'a')));
        QString error;
        QVERIFY(!addFile(*m_alice, 901, kCarPhotos, QStringLiteral("b.jpg"), QByteArray(600 * 1024, 'b'), &error));
        QVERIFY2(error.contains(QLatin1String("may take at most 1 MB")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(storedPath(kCarPhotos, 901, QStringLiteral("b.jpg"))));
        QVERIFY(addFile(*m_alice, 901, kCarPhotos, QStringLiteral("a.jpg"), QByteArray(900 * 1024, 'a')));
        QVERIFY(fileRequest(*m_alice, Msg::DeleteStoredFile, 901, kCarPhotos, QStringLiteral("a.jpg")));
        QVERIFY(addFile(*m_alice, 901, kCarPhotos, QStringLiteral("b.jpg"), QByteArray(600 * 1024, 'b')));
        const qint64 otherCar = value(QStringLiteral("INSERT INTO pl_inventory (pool_id) SELECT id FROM pl_pool "
                                                     "WHERE code = 'OTHER' RETURNING id"));
        QVERIFY(addFile(*m_carol, otherCar, kCarPhotos, QStringLiteral("c.jpg"), QByteArray(600 * 1024, 'c')));
        QVERIFY(fileRequest(*m_alice, Msg::DeleteStoredFile, 901, kCarPhotos, QStringLiteral("b.jpg")));
    }

    // Client files (every workstation of the pool takes them) come from administrators only.
    void clientFilesOnlyFromAdministrators()
    {
        ParamList params;
        params.add(QStringLiteral("map.ini"), QByteArray("[Map]\n"));
        params.fastAdd(qint64(0));
        const TestClient::Outcome clerk = m_alice->request(Msg::UploadClientFile, params);
        QCOMPARE(clerk.error, QStringLiteral("Only administrators may upload files for the pool"));
        QVERIFY(!QFileInfo::exists(QDir(m_server->varPath()).filePath(QStringLiteral("shared/DOM/map.ini"))));
        const TestClient::Outcome admin = m_root->request(Msg::UploadClientFile, params);
        QVERIFY2(admin.error.isEmpty(), qPrintable(admin.error));
        QVERIFY(admin.values.asBoolean("Result"));
    }

    // A user holds at most MaxSessionsPerUser sessions (2 here); a place that frees is taken again.
    void sessionsPerUserAreLimited()
    {
        auto second = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword);
        QVERIFY(second->isConnected());
        TestClient third(*m_server);
        QVERIFY2(third.connectToServer(), qPrintable(third.error()));
        const LoginVerdict refused = third.login(QStringLiteral("dom\\ALICE"), kPassword);
        QVERIFY(!refused.accepted);
        QCOMPARE(refused.details.asString("Refusal"), QStringLiteral("UserSessions"));
        QVERIFY2(refused.message.contains(QLatin1String("at most 2 sessions")), qPrintable(refused.message));
        // Another user is not held up by alice's sessions.
        QVERIFY(loggedInClient(*m_server, QStringLiteral("DOM\\root"), kPassword)->isConnected());
        second.reset();
        QTRY_VERIFY_WITH_TIMEOUT(loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword)->isConnected(), 10'000);
    }

    // The DPV password is checked only through the server, which slows wrong entries as it
    // slows logins; the same for the current password of a password change. The waits are
    // lower bounds the server sleeps, not speeds.
    void passwordChecksAreThrottled()
    {
        ParamList set;
        set.add(QStringLiteral("ipassword"), QStringLiteral("Open Sesame"));
        QVERIFY(m_root->call(QStringLiteral("QUENDRIX.PL_SET_DPV_PASSWORD"), set).error.isEmpty());
        QVERIFY(m_alice->query(QStringLiteral("SELECT quendrix.pl_check_dpv_password('x')")).error.contains(QLatin1String("pl_check_dpv_password")));

        const auto dpv = [&](const QString &entry) -> int {
            ParamList params;
            params.add(QStringLiteral("ipassword"), entry);
            const TestClient::Outcome check = m_alice->call(QStringLiteral("QUENDRIX.PL_CHECK_DPV_PASSWORD"), params);
            return check.error.isEmpty() ? int(check.values.asInteger("result", -1)) : -1;
        };
        QCOMPARE(dpv(QStringLiteral("Open Sesame")), 1);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(dpv(QStringLiteral("guess %1").arg(i)), 0);
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(dpv(QStringLiteral("Open Sesame")), 1);
        QVERIFY2(waited.elapsed() >= 450, qPrintable(QString::number(waited.elapsed())));

        const auto change = [&](const QString &current) -> int {
            ParamList params;
            params.fastAdd(current);
            params.fastAdd(QStringLiteral("A-new-password-1"));
            return int(m_carol->request(Msg::ChangePassword, params).values.asInteger("Result", -9));
        };
        for (int i = 0; i < 4; ++i)
            QCOMPARE(change(QStringLiteral("guess %1").arg(i)), 1);
        waited.restart();
        QCOMPARE(change(QStringLiteral("guess 4")), 1);
        QVERIFY2(waited.elapsed() >= 450, qPrintable(QString::number(waited.elapsed())));
    }
};

} // namespace tst_appserver_reach

QTEST_GUILESS_MAIN(tst_appserver_reach::TestAppServerReach)
#include "tst_appserver_reach.moc"
