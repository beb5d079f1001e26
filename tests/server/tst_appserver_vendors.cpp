// Vendor companies over the protocol, as a hostile session of another domain would try them:
// banks, locations and virtual-bidding logins stay in their domain; copies, combines (an
// administrator's) and company numbers reach only the session's own domains; and only an
// administrator of the pool sets its group vendors, only to a vendor of its own domain.
#include "appserverprocess.h"
#include "testclient.h"
#include "testdb.h"

#include <QTest>

#include <memory>
#include <tuple>

namespace tst_appserver_vendors {

// Runs an AppServerProcess on a TestDb and sends it statements and procedure calls through three
// logged-in clients, while m_db works on the same database directly, past the server. A refusal is
// thus seen twice: in what the client gets back, and in rows read through m_db that must be
// unchanged. The slots share the rows made once in initTestCase, and Qt Test runs them in
// declaration order. That order matters, because the combine by m_root removes m_companyA2 for
// good and the last slot leaves a group vendor set on pool DOM.
class TestAppServerVendors : public QObject
{
    Q_OBJECT

private:
    // Declared before the server and the clients, so that implicit destruction, which runs in
    // reverse order, also ends with the database.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_alice; // clerk of DOM (domain A)
    std::unique_ptr<TestClient> m_carol; // clerk of OTHER (domain B)
    std::unique_ptr<TestClient> m_root;  // administrator of DOM
    qint64 m_domainA = 0;
    qint64 m_domainB = 0;
    qint64 m_companyA = 0;
    qint64 m_companyA2 = 0;
    qint64 m_companyB = 0;
    qint64 m_officeA = 0;
    qint64 m_repA = 0;

    // Reads or writes past the server, so the number shows what is really stored and not what a
    // session may see. A result that holds no number becomes 0.
    qint64 value(const QString &sql) { return m_db->value(sql).toLongLong(); }

    // Counts as the given session sees it. An error gives -1, so a refused query cannot pass for
    // the 0 rows that a filtered table must show.
    static qint64 count(TestClient &client, const QString &sql)
    {
        const TestClient::Query result = client.query(sql);
        return result.error.isEmpty() ? result.rows.value(0).value(0).toLongLong() : -1;
    }

    static ParamList params(std::initializer_list<std::pair<QString, QVariant>> values)
    {
        ParamList list;
        for (const auto &[name, v] : values)
            list.add(name, v);
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        for (const auto &[pool, user, role] : {std::tuple{"DOM", "alice", "Clerk"}, std::tuple{"OTHER", "carol", "Clerk"},
                                               std::tuple{"DOM", "root", "Pool Administrator"}}) {
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword, QLatin1String(role),
                                                  true, &error) > 0,
                     qPrintable(error));
        }
        // PostgreSQL's setval marks the given number as used, so at a step of 1 the next company
        // number drawn is 101.
        QVERIFY(m_db->exec(QStringLiteral("SELECT setval('seq_pl_domain', 10), setval('seq_pl_company', 100), "
                                          "setval('seq_pl_orgbox', 200)")));
        m_domainA = value(QStringLiteral("INSERT INTO pl_domain (name) VALUES ('Vendors A') RETURNING id"));
        m_domainB = value(QStringLiteral("INSERT INTO pl_domain (name) VALUES ('Vendors B') RETURNING id"));
        // Each pool is tied to its own vendor domain, DOM to A and OTHER to B; the refusals below
        // rest on this split.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_pool SET vendor_domain_id = %1 WHERE code = 'DOM'").arg(m_domainA)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_pool SET vendor_domain_id = %1 WHERE code = 'OTHER'").arg(m_domainB)));
        // The second arg() fills both places of %2: code "A1" also gives the name "Vendor A1".
        const auto company = [this](qint64 domain, const char *code) {
            return value(QStringLiteral("INSERT INTO pl_company (domain_id, code, name, is_vendor) VALUES (%1, '%2', 'Vendor %2', 1) "
                                        "RETURNING id").arg(domain).arg(QLatin1String(code)));
        };
        m_companyA = company(m_domainA, "A1");
        m_companyA2 = company(m_domainA, "A2");
        m_companyB = company(m_domainB, "B1");
        m_officeA = value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Office') RETURNING id").arg(m_companyA));
        // Office and rep are the only two boxes of company A, a number that a later test counts
        // on.
        m_repA = value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Rep') RETURNING id").arg(m_companyA));
        // One row for each table, both under company A; the visibility test expects exactly 1 for
        // alice and 0 for carol.
        for (const QString &sql :
             {QStringLiteral("INSERT INTO pl_company_bank (company_id, bank_name, bank_account_num, is_default) VALUES (%1, 'Bank', '0099', 1)"),
              QStringLiteral("INSERT INTO pl_company_shipto (company_id, delivery_address) VALUES (%1, '1 Main St')")})
            QVERIFY2(m_db->exec(sql.arg(m_companyA)), qPrintable(m_db->error()));
        // This row names no company or domain itself: it belongs to domain A only through the
        // rep's orgbox and that box's company.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO vb_billing_item (pl_orgbox_id, enabled) VALUES (%1, 1)").arg(m_repA)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_orgbox_relationship VALUES (%1, %2)").arg(m_officeA).arg(m_repA)));

        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_alice = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword);
        m_carol = loggedInClient(*m_server, QStringLiteral("OTHER\\carol"), kPassword);
        m_root = loggedInClient(*m_server, QStringLiteral("DOM\\root"), kPassword);
        for (const auto *client : {m_alice.get(), m_carol.get(), m_root.get()})
            QVERIFY(client->isConnected());
    }

    void cleanupTestCase()
    {
        // Clients go first, then the server they are connected to, then the database it was
        // started on. Resetting an empty pointer does nothing, so this also works after a setup
        // that stopped halfway.
        m_alice.reset();
        m_carol.reset();
        m_root.reset();
        m_server.reset();
        m_db.reset();
    }

    void banksLocationsAndLoginsStayInTheirDomain_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("banks") << "pl_company_bank";
        QTest::newRow("locations") << "pl_company_shipto";
        QTest::newRow("virtual-bidding logins") << "vb_billing_item";
    }

    void banksLocationsAndLoginsStayInTheirDomain()
    {
        QFETCH(QString, table);
        const QString all = QStringLiteral("SELECT count(*) FROM %1").arg(table);
        QCOMPARE(count(*m_alice, all), qint64(1));
        QCOMPARE(count(*m_carol, all), qint64(0));
        // The same count with a WHERE of its own: a condition in the client's statement must not
        // displace the limit to the domain.
        QCOMPARE(count(*m_carol, all + QStringLiteral(" WHERE true")), qint64(0));
    }

    void anotherDomainsBanksCannotBeChangedOrAdded()
    {
        const TestClient::Outcome changed =
            m_carol->exec(QStringLiteral("UPDATE pl_company_bank SET bank_account_num = '666' WHERE company_id = %1").arg(m_companyA));
        // Rows of another domain are simply not found: the update succeeds and touches 0 rows,
        // whereas the insert below has to fail with an error.
        QVERIFY(changed.error.isEmpty());
        QCOMPARE(changed.rows, qint64(0));
        const TestClient::Outcome added = m_carol->exec(
            QStringLiteral("INSERT INTO pl_company_bank (company_id, bank_name, is_default) VALUES (%1, 'Mine', 1)").arg(m_companyA));
        QVERIFY(!added.error.isEmpty());
        // The other direction: alice can see this bank, but must not hand it to a company of
        // domain B. An error or 0 rows both count as refused.
        const TestClient::Outcome moved =
            m_alice->exec(QStringLiteral("UPDATE pl_company_bank SET company_id = %1 WHERE company_id = %2").arg(m_companyB).arg(m_companyA));
        QVERIFY(!moved.error.isEmpty() || moved.rows == 0);
        // Still 1 only if the account number was not overwritten with 666 and the row was not
        // moved to company B.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_company_bank WHERE company_id = %1 AND bank_account_num = '0099'").arg(m_companyA)),
                 qint64(1));
    }

    void copiesCombinesAndNumbersReachOnlyTheSessionsDomains()
    {
        QVERIFY(!m_carol->call(QStringLiteral("PL_COPY_ADJUSTER"),
                               params({{QStringLiteral("SOURCE_ID"), m_repA}, {QStringLiteral("TARGET_NAME"), QStringLiteral("Mole")}}))
                     .error.isEmpty());
        QVERIFY(!m_carol->call(QStringLiteral("USP_PL_COMBINE_ORGBOXES"),
                               params({{QStringLiteral("KEEP_ORGBOX_ID"), m_officeA}, {QStringLiteral("REMOVE_ORGBOX_ID"), m_repA}}))
                     .error.isEmpty());
        QVERIFY(!m_carol->call(QStringLiteral("USP_PL_COMBINE_VENDORS"),
                               params({{QStringLiteral("NEW_VENDOR_ID"), m_companyA}, {QStringLiteral("OLD_VENDOR_ID"), m_companyA2}}))
                     .error.isEmpty());
        // Nor into its own domain: a vendor of A merged into one of B.
        QVERIFY(!m_carol->call(QStringLiteral("USP_PL_COMBINE_VENDORS"),
                               params({{QStringLiteral("NEW_VENDOR_ID"), m_companyB}, {QStringLiteral("OLD_VENDOR_ID"), m_companyA2}}))
                     .error.isEmpty());
        QVERIFY(!m_carol->call(QStringLiteral("PL_GET_NEXT_COMPANY_CODE"), params({{QStringLiteral("DOMAIN_ID"), m_domainA}}))
                     .error.isEmpty());
        // A copied rep would make this 3 and a combine of the two boxes would leave 1.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_orgbox WHERE company_id = %1").arg(m_companyA)), qint64(2));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_company WHERE id IN (%1, %2)").arg(m_companyA).arg(m_companyA2)), qint64(2));

        // The domain's own clerk draws a number, but combines only as an administrator.
        const TestClient::Outcome code = m_alice->call(QStringLiteral("PL_GET_NEXT_COMPANY_CODE"), params({{QStringLiteral("DOMAIN_ID"), m_domainA}}));
        QCOMPARE(code.error, QString());
        QVERIFY(code.values.asString(QStringLiteral("result")).toLongLong() > 0);
        // Both vendors are in alice's own domain, so only her role can be the obstacle; matching
        // the text keeps another error from passing as this refusal.
        QVERIFY(m_alice->call(QStringLiteral("USP_PL_COMBINE_VENDORS"),
                              params({{QStringLiteral("NEW_VENDOR_ID"), m_companyA}, {QStringLiteral("OLD_VENDOR_ID"), m_companyA2}}))
                    .error.contains(QLatin1String("Only an administrator may combine vendors")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_company WHERE id = %1").arg(m_companyA2)), qint64(1));
        // The very call alice was refused, now by the administrator: the old vendor's row
        // disappears, so later slots cannot use m_companyA2.
        QCOMPARE(m_root->call(QStringLiteral("USP_PL_COMBINE_VENDORS"),
                               params({{QStringLiteral("NEW_VENDOR_ID"), m_companyA}, {QStringLiteral("OLD_VENDOR_ID"), m_companyA2}}))
                     .error,
                 QString());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_company WHERE id = %1").arg(m_companyA2)), qint64(0));
    }

    void onlyThePoolsAdministratorSetsItsGroupVendors()
    {
        // Gives an empty string on success, otherwise the reason, which may arrive as a call error
        // or as text in sresult of a call that itself succeeded.
        const auto set = [](TestClient &client, const QString &kind, qint64 vendor) {
            const TestClient::Outcome outcome = client.call(
                QStringLiteral("PL_SET_POOL_VENDOR"), params({{QStringLiteral("IKIND"), kind}, {QStringLiteral("IVENDOR_ID"), vendor}}));
            return outcome.error.isEmpty() ? outcome.values.asString(QStringLiteral("sresult")) : outcome.error;
        };
        // Each refusal breaks a rule: alice is a clerk naming a vendor of her own domain, root is
        // an administrator naming one of domain B, and carol is a clerk trying the other kind.
        QVERIFY(!set(*m_alice, QStringLiteral("DEALERS"), m_companyA).isEmpty());
        QVERIFY(!set(*m_root, QStringLiteral("DEALERS"), m_companyB).isEmpty());
        QVERIFY(!set(*m_carol, QStringLiteral("VFPMODEL"), m_companyB).isEmpty());
        // Has to come before the successful call below, which fills dealer_group_id; until then no
        // pool may have either column set.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_pool WHERE dealer_group_id IS NOT NULL OR vfp_model_vendor_id IS NOT NULL")),
                 qint64(0));
        QCOMPARE(set(*m_root, QStringLiteral("DEALERS"), m_companyA), QString());
        QCOMPARE(value(QStringLiteral("SELECT dealer_group_id FROM pl_pool WHERE code = 'DOM'")), m_companyA);
        // A session's own pool row does not take the column directly either.
        QVERIFY(!m_alice->exec(QStringLiteral("UPDATE pl_pool SET vfp_model_vendor_id = %1").arg(m_companyA)).error.isEmpty());
    }
};

} // namespace tst_appserver_vendors

QTEST_MAIN(tst_appserver_vendors::TestAppServerVendors)
#include "tst_appserver_vendors.moc"
