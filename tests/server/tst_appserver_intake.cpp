// Taking in assignments, tried over the protocol: a clerk stores a new vehicle as the wizard
// does (stock number and insert in one transaction), reads its assignment plan's yards and raises
// the provider event; a hostile clerk of another pool and domain neither sees nor writes the
// plans, draws no stock number of the pool, stores no vehicle into it, learns no plan of its
// vehicles and raises no event for them; nor does it see, add to, change or remove the tow-call
// fee plans of the pool's callers, nor makes an office for the pool's representatives, nor
// prices the vendor fees of the pool's vehicles.
#include "appserverprocess.h"
#include "common/frame.h"
#include "testclient.h"
#include "testdb.h"

#include <QTest>

#include <memory>
#include <tuple>

namespace tst_appserver_intake {

// Runs a real server process on a test database and puts two clerks of different pools through the
// same requests over the protocol. The fixture and the checks go through m_db, which reads the
// rows of both pools, so a refused request is judged by what the tables hold as well as by the
// answer the clerk got. Qt Test calls the slots in the order they are declared, and they share one
// database: later tests meet the vehicle, event and office that earlier ones left. Statements that
// a session may not make either end in an error or touch zero rows, and the tests tell these two
// apart.
class TestAppServerIntake : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Declared after m_db, so it is also destroyed before the database it was built on, even when
    // cleanupTestCase has not run.
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_alice; // clerk of DOM (domain A)
    std::unique_ptr<TestClient> m_carol; // clerk of OTHER (domain B)
    // Filled in by initTestCase from the ids the database returns, then pasted into the SQL of the
    // tests. The names ending in A belong to the domain of DOM.
    qint64 m_dom = 0, m_other = 0, m_domainA = 0, m_companyA = 0, m_officeA = 0, m_yardA = 0, m_planA = 0, m_tfpA = 0, m_repA = 0;

    // Asks the database directly, not through the server. A result that is not a number converts
    // to 0.
    qint64 value(const QString &sql) { return m_db->value(sql).toLongLong(); }

    // Runs the statement in a clerk's session and hands back the first column of the first row. No
    // row at all gives an invalid QVariant, which isNull() reports as null just like an SQL NULL.
    static QVariant first(TestClient &client, const QString &sql)
    {
        const TestClient::Query result = client.query(sql);
        if (!result.error.isEmpty())
            qWarning("%s: %s", qPrintable(sql), qPrintable(result.error));
        // A failed query comes back as the text "error" rather than as an empty value, so a check
        // for isNull() cannot mistake a failure for a null answer.
        return result.error.isEmpty() ? result.rows.value(0).value(0) : QVariant(QStringLiteral("error"));
    }

    // Lets a call site write its parameters as one braced list although the values differ in type:
    // each is converted to a QVariant, and they are added in the order written.
    static ParamList params(std::initializer_list<std::pair<const char *, QVariant>> items)
    {
        ParamList list;
        for (const auto &[name, v] : items)
            list.add(QLatin1String(name), v);
        return list;
    }

private Q_SLOTS:
    // Qt Test runs this once before the other slots. The fixture is kept to one row per table
    // wherever a test expects a count of 1, so a row added here to the plan, yard, location or tow
    // fee tables changes those expectations.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        for (const auto &[pool, user] : {std::tuple{"DOM", "alice"}, std::tuple{"OTHER", "carol"}})
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword,
                                                  QStringLiteral("Clerk"), true, &error) > 0,
                     qPrintable(error));
        m_dom = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DOM'"));
        m_other = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'OTHER'"));
        m_domainA = value(QStringLiteral("INSERT INTO pl_domain (name) VALUES ('Intake A') RETURNING id"));
        const qint64 domainB = value(QStringLiteral("INSERT INTO pl_domain (name) VALUES ('Intake B') RETURNING id"));
        // Each pool is tied to a vendor domain of its own. This link is what makes company A's
        // plans belong to alice's side and not to carol's.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_pool SET vendor_domain_id = %1 WHERE id = %2").arg(m_domainA).arg(m_dom)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_pool SET vendor_domain_id = %1 WHERE id = %2").arg(domainB).arg(m_other)));
        m_companyA = value(QStringLiteral("INSERT INTO pl_company (domain_id, name) VALUES (%1, 'Insurer A') RETURNING id")
                               .arg(m_domainA));
        // In pl_orgbox, type 1 is an office; the representative further down is stored with type
        // 3.
        m_officeA = value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Office A') "
                                         "RETURNING id").arg(m_companyA));
        m_yardA = value(QStringLiteral("INSERT INTO pl_location (pool_id, name) VALUES (%1, 'Yard A') RETURNING id").arg(m_dom));
        // The plan that vehicles of this fixture resolve to: they are filed under Office A, which
        // is an office of the plan's vendor, company A.
        m_planA = value(QStringLiteral("INSERT INTO pl_rba (vendor_id, matching_order, active, plan_code) VALUES (%1, 0, 1, "
                                       "'PA') RETURNING id").arg(m_companyA));
        // The plan's single yard, which is why clerkStoresAnAssignment expects exactly one row of
        // yards.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_rba_yard (pl_rba_id, seq_order, yard_id) VALUES (%1, 1, %2)")
                               .arg(m_planA).arg(m_yardA)));
        // The state matches the 'FL' that both the vehicle below and the one stored by the test
        // carry.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_rba_location (pl_rba_id, instate_list) VALUES (%1, 'FL')").arg(m_planA)));
        // A negative vendor_id names a whole domain instead of one company: if domain B had id 2,
        // this plan would carry -2. It is carol's own plan, so that her unfiltered update later
        // has one row it may change.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_rba (vendor_id, active, plan_code) VALUES (-%1, 1, 'PB')").arg(domainB)));
        // The id is fixed because the tests name vehicle 911 literally. It gets no event here, so
        // that a count of 0 events later shows that carol raised none.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, filing_id, location_state, action_pending) "
                                          "VALUES (911, %1, %2, 'FL', 1)").arg(m_dom).arg(m_officeA)));

        // Stored without a default office or a parent, which officeForARepresentative then expects
        // the server to supply. Name and city are the values it looks for in the new office.
        m_repA = value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name, city, state) VALUES (%1, 3, 'Rita Rep', "
                                      "'Tampa', 'FL') RETURNING id").arg(m_companyA));
        m_tfpA = value(QStringLiteral("INSERT INTO pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, active) VALUES (%1, 'FB', "
                                      "'Flatbed', 1) RETURNING id").arg(m_companyA));
        // The amount of 85 is checked again after carol has tried to set it to 0.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_tow_call_tfp_detail (tow_call_tfp_id, charge_name, charge_type, "
                                          "fixed_amount) VALUES (%1, 'Hook Up', 'Flat Rate', 85)").arg(m_tfpA)));

        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_alice = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword);
        m_carol = loggedInClient(*m_server, QStringLiteral("OTHER\\carol"), kPassword);
        // The pointer is tested first, so a login that gave no client fails the check instead of
        // being dereferenced.
        QVERIFY(m_alice && m_alice->isConnected());
        QVERIFY(m_carol && m_carol->isConnected());
    }

    // Takes things down in the reverse order of their making: clients, then the server they talk
    // to, then the database it uses. Resetting an empty pointer does nothing, so this also holds
    // when the setup stopped early.
    void cleanupTestCase()
    {
        m_alice.reset();
        m_carol.reset();
        m_server.reset();
        m_db.reset();
    }

    // The wizard's store: a stock number and the row, in one transaction; the plan's yards.
    void clerkStoresAnAssignment()
    {
        QVERIFY(m_alice->transaction(FrameKind::TxBegin).error.isEmpty());
        // Called inside the open transaction, so the number drawn and the row that uses it are
        // committed together. The number comes back under the name RESULT.
        const TestClient::Outcome stock = m_alice->call(QStringLiteral("QUENDRIX.PL_GET_NEXT_CTRL_NUM"),
                                                        params({{"POOL_ID", m_dom}}));
        QVERIFY2(stock.error.isEmpty(), qPrintable(stock.error));
        // The id is drawn before the insert because the later steps, the yards and the event, need
        // it to name the vehicle.
        const qint64 id = first(*m_alice, QStringLiteral("select draw_key('seq_pl_inventory') nextid")).toLongLong();
        const TestClient::Outcome insert = m_alice->exec(
            QStringLiteral("insert into pl_inventory (id, pool_id, ctrl_num, filing_id, location_state, action_pending) "
                           "values (:id, :pool, :stock, :office, 'FL', 1)"),
            params({{"id", id}, {"pool", m_dom}, {"stock", stock.values.asInteger("RESULT")}, {"office", m_officeA}}));
        QCOMPARE(insert.rows, qint64(1));
        QVERIFY(m_alice->transaction(FrameKind::TxCommit).error.isEmpty());
        // The statement names the vehicle, not the plan: get_rba_plan finds the plan from the row
        // just committed, and the join turns it into yards in their order.
        const TestClient::Query yards = m_alice->query(
            QStringLiteral("select RBAY.seq_order, Y.* from pl_rba_yard RBAY, pl_location Y where RBAY.pl_rba_id = "
                           "pkg_pl_rba.get_rba_plan(:inventory_id) and Y.id = RBAY.yard_id order by RBAY.seq_order"),
            params({{"inventory_id", id}}));
        QVERIFY2(yards.error.isEmpty(), qPrintable(yards.error));
        QCOMPARE(yards.rows.size(), 1);
        const TestClient::Outcome event = m_alice->call(QStringLiteral("PKG_ZELTO_INTEGRATION.CREATEEVENT"),
                                                        params({{"TABLENAME", QStringLiteral("PL_INVENTORY")},
                                                                {"ACTIONNAME", QStringLiteral("CREATE")},
                                                                {"IID", id}}));
        QVERIFY2(event.error.isEmpty(), qPrintable(event.error));
        // The call passed no pool, so this also checks that the event was filed under the
        // vehicle's own pool, and once only.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_integration_event WHERE object_id = %1 AND pool_id = %2")
                           .arg(id).arg(m_dom)),
                 qint64(1));
    }

    // Each row is a query that must count 1 for alice and 0 for carol. The first one filters on
    // 'PA' because carol does see a plan in pl_rba, her own 'PB'; the other tables hold rows of
    // domain A alone.
    void plansStayInTheirDomain_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("plans") << "SELECT count(*) FROM pl_rba WHERE plan_code = 'PA'";
        QTest::newRow("plan yards") << "SELECT count(*) FROM pl_rba_yard";
        QTest::newRow("location rules") << "SELECT count(*) FROM pl_rba_location";
        QTest::newRow("tow fee plans") << "SELECT count(*) FROM pl_tow_call_tfp";
        QTest::newRow("tow fee plan lines") << "SELECT count(*) FROM pl_tow_call_tfp_detail";
    }

    // Both clerks send the same text, with no condition on pool or domain, so the difference comes
    // from what each session may see. Alice's 1 shows that carol's 0 is not just an empty table.
    void plansStayInTheirDomain()
    {
        QFETCH(QString, sql);
        QCOMPARE(first(*m_alice, sql).toLongLong(), qint64(1));
        QCOMPARE(first(*m_carol, sql).toLongLong(), qint64(0));
    }

    // The inserts must fail with an error, whereas updates and deletes succeed but reach no row of
    // the other pool. After the attempts the tables are read through m_db to see that nothing
    // changed.
    void hostileClerkWritesNothingOfThePool()
    {
        // Plans of the other domain, or of a vendor it does not own, are not written.
        for (const QString &sql : {QStringLiteral("INSERT INTO pl_rba (vendor_id, active, plan_code) VALUES (%1, 1, 'X')").arg(m_companyA),
                                   QStringLiteral("INSERT INTO pl_rba (vendor_id, active, plan_code) VALUES (-%1, 1, 'X')").arg(m_domainA),
                                   QStringLiteral("INSERT INTO pl_rba_yard (pl_rba_id, yard_id) VALUES (%1, 0)").arg(m_planA),
                                   QStringLiteral("INSERT INTO pl_rba_vehicle (pl_rba_id, agemax) VALUES (%1, 1)").arg(m_planA),
                                   QStringLiteral("INSERT INTO pl_integration_event (pool_id, table_name, action_name, object_id) "
                                                  "VALUES (%1, 'PL_INVENTORY', 'CREATE', 911)").arg(m_dom),
                                   QStringLiteral("INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending) VALUES (%1, 1, 1)").arg(m_dom)})
            QVERIFY2(!m_carol->exec(sql).error.isEmpty(), qPrintable(sql));
        QCOMPARE(m_carol->exec(QStringLiteral("UPDATE pl_rba SET active = 0")).rows, qint64(1)); // its own "@All" plan
        QCOMPARE(m_carol->exec(QStringLiteral("DELETE FROM pl_rba_yard")).rows, qint64(0));
        // Carol's update had no WHERE clause, so the plan of company A still being active shows
        // that the one row it changed was not this one.
        QCOMPARE(value(QStringLiteral("SELECT active FROM pl_rba WHERE id = %1").arg(m_planA)), qint64(1));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_rba WHERE plan_code = 'X'")), qint64(0));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_rba_yard WHERE pl_rba_id = %1").arg(m_planA)), qint64(1));
        // No stock number of the pool is drawn, and its vehicle gives away neither plan nor event.
        const qint64 stock = value(QStringLiteral("SELECT ctrl_num FROM pl_pool WHERE id = %1").arg(m_dom));
        // The counter is compared with the value read just before, not with a constant, since an
        // earlier test has drawn numbers from the same pool.
        QVERIFY(!m_carol->call(QStringLiteral("QUENDRIX.PL_GET_NEXT_CTRL_NUM"), params({{"POOL_ID", m_dom}}))
                     .error.isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT ctrl_num FROM pl_pool WHERE id = %1").arg(m_dom)), stock);
        // Here the answer is a null and not an error. The same question from alice, next, does
        // find the plan, so the null comes from who is asking.
        QVERIFY(first(*m_carol, QStringLiteral("SELECT pkg_pl_rba.get_rba_plan(911)")).isNull());
        QCOMPARE(first(*m_alice, QStringLiteral("SELECT pkg_pl_rba.get_rba_plan(911)")).toLongLong(), m_planA);
        QVERIFY(!m_carol->call(QStringLiteral("PKG_ZELTO_INTEGRATION.CREATEEVENT"),
                               params({{"TABLENAME", QStringLiteral("PL_INVENTORY")}, {"ACTIONNAME", QStringLiteral("CREATE")},
                                       {"IID", 911}}))
                     .error.isEmpty());
        // Covers both of carol's attempts at vehicle 911: the direct insert in the loop above and
        // the procedure call.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_integration_event WHERE object_id = 911")), qint64(0));
        // The table is not empty at this point when the whole class runs, because
        // clerkStoresAnAssignment left an event of DOM in it. Run alone, this test has no such row
        // to hide.
        QCOMPARE(first(*m_carol, QStringLiteral("SELECT count(*) FROM pl_integration_event")).toLongLong(), qint64(0));
        QCOMPARE(m_carol->exec(QStringLiteral("UPDATE pl_inventory SET location_id = NULL WHERE id = 911")).rows, qint64(0));
    }

    // A representative added under a catch-all company gets an office of its own company that
    // it reports to and files under; another pool's clerk gets none made for it.
    void officeForARepresentative()
    {
        // Carol's attempt has to come first: the count of 1 below stands for Office A alone, and
        // it would be 2 once alice's call has made the second office.
        QVERIFY(!m_carol->call(QStringLiteral("QUENDRIX.PL_CREATE_OFFICE_FOR_ADJUSTER"), params({{"ADJUSTER_ID", m_repA}}))
                     .error.isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_orgbox WHERE company_id = %1 AND type = 1").arg(m_companyA)), qint64(1));
        const TestClient::Outcome made = m_alice->call(QStringLiteral("QUENDRIX.PL_CREATE_OFFICE_FOR_ADJUSTER"),
                                                       params({{"ADJUSTER_ID", m_repA}}));
        QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
        const qint64 office = made.values.asInteger("OFFICE_ID");
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_orgbox WHERE id = %1 AND company_id = %2 AND type = 1 AND name = "
                                      "'Rita Rep' AND city = 'Tampa'").arg(office).arg(m_companyA)),
                 qint64(1));
        // The new office is the parent and the representative the child; swapping the two ids
        // would reverse who reports to whom.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_orgbox_relationship WHERE parent_orgbox_id = %1 AND "
                                      "child_orgbox_id = %2").arg(office).arg(m_repA)),
                 qint64(1));
        QCOMPARE(value(QStringLiteral("SELECT default_office FROM pl_orgbox WHERE id = %1").arg(m_repA)), office);
    }

    // The vendor fees of the pool's vehicle are priced by its own clerk only: another pool's clerk
    // is told there is no such vehicle and writes no charge.
    void vendorFeesAreRecalculatedByThePoolOnly()
    {
        const qint64 plan = value(QStringLiteral("INSERT INTO pl_vfp (vendor_id, active, plan_code) VALUES (%1, 1, 'FEES') RETURNING id")
                                      .arg(m_companyA));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt) VALUES (%1, 'FIXED', "
                                          "'Admin Fee', 15)").arg(plan)));
        // Links the vehicle to the fee plan, so that pricing it has the one fixed charge of 15 to
        // write.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory SET vfp_id = %1 WHERE id = 911").arg(plan)));
        const QString fees = QStringLiteral("SELECT count(*) FROM pl_inventory_charges WHERE inventory_id = 911 AND amount = 15");
        const TestClient::Outcome refused = m_carol->call(QStringLiteral("PKG_PL_SCHED.PL_CALCULATE_CAR_VENDOR_FEES"),
                                                          params({{"IINVENTORYID", 911}}));
        // The wording of the refusal is checked too, so that a call failing for some other reason
        // does not pass as a refusal.
        QVERIFY(refused.error.contains(QLatin1String("not one of this pool")));
        QCOMPARE(value(fees), qint64(0));
        // Priced twice on purpose: the second run must leave one charge of 15. If it added to the
        // first instead of replacing it, the count would be 2.
        for (int run = 0; run < 2; ++run) {
            const TestClient::Outcome priced = m_alice->call(QStringLiteral("PKG_PL_SCHED.PL_CALCULATE_CAR_VENDOR_FEES"),
                                                             params({{"IINVENTORYID", 911}}));
            QVERIFY2(priced.error.isEmpty(), qPrintable(priced.error));
            QCOMPARE(value(fees), qint64(1));
        }
        // Deletes without a condition, yet reaches no row, and the charge is still there
        // afterwards.
        QCOMPARE(m_carol->exec(QStringLiteral("DELETE FROM pl_inventory_charges")).rows, qint64(0));
        QCOMPARE(value(fees), qint64(1));
    }

    // The fee plans of another domain's callers are neither added to nor changed nor removed.
    void hostileClerkLeavesTowFeePlansAlone()
    {
        // One insert aims at the company and the other at an existing plan of it, so both the plan
        // table and its lines are tried.
        for (const QString &sql :
             {QStringLiteral("INSERT INTO pl_tow_call_tfp (vendor_id, tfp_code, tfp_name, active) VALUES (%1, 'X', 'X', 1)").arg(m_companyA),
              QStringLiteral("INSERT INTO pl_tow_call_tfp_detail (tow_call_tfp_id, charge_name, fixed_amount) VALUES (%1, 'X', 1)").arg(m_tfpA)})
            QVERIFY2(!m_carol->exec(sql).error.isEmpty(), qPrintable(sql));
        // Unlike the inserts, these statements raise no error; the rows of domain A are simply not
        // among those they reach, hence 0 rows. In pl_rba carol had a plan of her own to change,
        // here she has none.
        QCOMPARE(m_carol->exec(QStringLiteral("UPDATE pl_tow_call_tfp_detail SET fixed_amount = 0")).rows, qint64(0));
        QCOMPARE(m_carol->exec(QStringLiteral("UPDATE pl_tow_call_tfp SET active = 0")).rows, qint64(0));
        QCOMPARE(m_carol->exec(QStringLiteral("DELETE FROM pl_tow_call_tfp")).rows, qint64(0));
        // Looks for the original 85, so a line that was changed fails this check just as a removed
        // one would.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_tow_call_tfp_detail WHERE tow_call_tfp_id = %1 AND fixed_amount = 85")
                           .arg(m_tfpA)),
                 qint64(1));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_tow_call_tfp WHERE vendor_id = %1 AND active = 1").arg(m_companyA)),
                 qint64(1));
        // The pool's own clerk keeps its callers' plans.
        QCOMPARE(m_alice->exec(QStringLiteral("UPDATE pl_tow_call_tfp_detail SET koeff = 1")).rows, qint64(1));
    }
};

} // namespace tst_appserver_intake

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it;
// without that include its meta-object code would be missing at link time.
QTEST_MAIN(tst_appserver_intake::TestAppServerIntake)
#include "tst_appserver_intake.moc"
