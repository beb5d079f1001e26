// The fee plan procedures as sessions speaking the protocol meet them: a clerk's copy, rename,
// deactivate or delete is refused by the server and changes nothing; a clerk of another pool and
// domain neither sees nor reaches this domain's plans; the administrator's calls with a company
// type that is no whole number of 0 or more run nothing, and a sound one copies.
#include "appserverprocess.h"
#include "testclient.h"
#include "testdb.h"

#include <QTest>

#include <memory>
#include <tuple>

namespace tst_appserver_feeplans {

// Runs against one test database and one server process that all the tests share. initTestCase()
// seeds two vendor domains and logs in two clerks and an administrator. The refusal tests take the
// plans() fingerprint, make their calls and expect the same fingerprint afterwards. Qt Test runs
// the slots in declaration order, and the one test that does change the plans comes last, because
// it expects exactly the seeded plans plus its own copy.
class TestAppServerFeePlans : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order of declaration, so the sessions go before the server
    // they talk to, and the server before its database. Keep this order when adding members.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_clerk;
    std::unique_ptr<TestClient> m_admin;
    std::unique_ptr<TestClient> m_otherClerk; // of another pool and domain

    // A fingerprint of every plan row, its charges and its tow rows.
    QString plans()
    {
        // Plans count by id, vendor, code and active flag, charges and tow rows only by their
        // number, so the seeded data ends in /1/1. The nvl matters: a null flag would turn the
        // whole concatenation null, and string_agg would drop that plan from the fingerprint.
        return m_db->value(QStringLiteral("SELECT (SELECT string_agg(id || vendor_id || plan_code || nvl(active, 0), ',' ORDER BY id) "
                                          "FROM pl_vfp) || '/' || (SELECT count(*) FROM pl_vfp_charge) || '/' || "
                                          "(SELECT count(*) FROM pl_vfp_tow_detail)"))
            .toString();
    }

    static ParamList args(const QList<std::pair<QString, QVariant>> &values)
    {
        ParamList params;
        for (const auto &[name, value] : values)
            params.add(name, value);
        return params;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        // A skip here ends the whole run: Qt Test then calls none of the test functions, only
        // cleanupTestCase().
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        QString error;
        // Users come before the seed, whose updates look up the pools DOM and OTHER by code. An
        // update that finds no pool is no error in SQL and would leave the pool without its
        // domain.
        for (const auto &[pool, user, role] : {std::tuple{"DOM", "alice", "Clerk"}, std::tuple{"DOM", "root", "Pool Administrator"},
                                               std::tuple{"OTHER", "carol", "Clerk"}}) {
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword, QLatin1String(role),
                                                  true, &error) > 0,
                     qPrintable(error));
        }
        // Domain 71 has two vendors but only Alpha (100) has a plan, which leaves Beta (101) as
        // the one place a copy can go. Zeta (200) in domain 72 has a plan of its own, so a copy
        // that crossed domains would show up there.
        const QStringList seed = {
            QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (71, 'Vendors'), (72, 'Other vendors')"),
            QStringLiteral("UPDATE pl_pool SET vendor_domain_id = 71, buyer_domain_id = 71 WHERE code = 'DOM'"),
            QStringLiteral("UPDATE pl_pool SET vendor_domain_id = 72, buyer_domain_id = 72 WHERE code = 'OTHER'"),
            QStringLiteral("INSERT INTO pl_company_type (id, name) VALUES (1, 'Insurance')"),
            QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, company_type_id, is_vendor) VALUES "
                           "(100, 71, 'A', 'Alpha', 1, 1), (101, 71, 'B', 'Beta', 1, 1), (200, 72, 'Z', 'Zeta', 1, 1)"),
            QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active) VALUES "
                           "(10, 100, 'STD', 'Standard', 1), (20, 200, 'OWN', 'Other domain', 1)"),
            QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, formula_type, chargename) VALUES (10, 'FIXED', 'Seller Fee')"),
            QStringLiteral("INSERT INTO pl_vfp_tow_detail (vfp_id, statecode, fee) VALUES (10, 'FL', 80)"),
        };
        for (const QString &sql : seed)
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_clerk = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword);
        m_admin = loggedInClient(*m_server, QStringLiteral("DOM\\root"), kPassword);
        m_otherClerk = loggedInClient(*m_server, QStringLiteral("OTHER\\carol"), kPassword);
        QVERIFY(m_clerk->isConnected() && m_admin->isConnected() && m_otherClerk->isConnected());
    }

    void cleanupTestCase()
    {
        // Sessions close first, then the server, then the database. After a skipped or failed
        // set-up some pointers are still null, and resetting those does nothing.
        m_clerk.reset();
        m_admin.reset();
        m_otherClerk.reset();
        m_server.reset();
        m_db.reset();
    }

    // Each call of an ordinary session is refused and changes nothing.
    void ordinarySessionsAreRefused_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("params"); // name=value pairs, comma separated
        // The ids and codes name seeded rows, such as plan 10 with code STD, so a call that got
        // through would find its plan. One procedure is named with its schema and the others
        // without, so the refusal is checked for both spellings.
        const QList<std::tuple<const char *, const char *, const char *>> calls = {
            {"copy to all", "QUENDRIX.USP_PL_COPY_VFP_TO_ALL", "AID=10,ATYPE=0"},
            {"copy to all with code", "USP_PL_COPY_VFP_TO_ALL_CODE", "AID=10,AOLDCODE=STD,ATYPE=0"},
            {"copy charges from", "USP_PL_COPY_VFP_FROM", "ASOURSE_ID=10,ADEST_ID=10"},
            {"copy from the model vendor", "USP_PL_COPY_VFP_TO_ONE", "ASID=100,ADID=101"},
            {"rename for all", "USP_PL_RENAME_VFP_FOR_ALL", "AID=10,ANEWCODE=X,ATYPE=0"},
            {"deactivate for all", "USP_PL_DEACTIVATE_VFP_FOR_ALL", "AID=10,ATYPE=0"},
            {"delete a plan", "PL_DELETE_VFP", "IVFP_ID=10"},
            {"add a buyer plan", "PL_ADD_BFP", ""},
            {"add company types", "PL_ADD_COMPANY_TYPES", ""},
        };
        for (const auto &[name, procedure, params] : calls) {
            // Nine calls for two sessions give 18 rows. The prefix keeps the row names distinct,
            // as both sessions make the same calls.
            QTest::newRow(qPrintable(QStringLiteral("clerk: %1").arg(QLatin1String(name)))) << "clerk" << procedure << params;
            QTest::newRow(qPrintable(QStringLiteral("other pool's clerk: %1").arg(QLatin1String(name)))) << "other" << procedure << params;
        }
    }

    void ordinarySessionsAreRefused()
    {
        QFETCH(QString, who);
        QFETCH(QString, procedure);
        QFETCH(QString, params);
        const QString before = plans();
        ParamList list;
        // Skipping empty parts lets a row with no parameters send an empty list instead of one
        // nameless parameter.
        for (const QString &pair : params.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString value = pair.section(QLatin1Char('='), 1);
            bool number = false;
            // Values that read as integers are sent as such and the rest as text: AID=10 becomes
            // the number 10, while AOLDCODE=STD stays a string.
            const int n = value.toInt(&number);
            list.add(pair.section(QLatin1Char('='), 0, 0), number ? QVariant(n) : QVariant(value));
        }
        TestClient &session = who == QLatin1String("other") ? *m_otherClerk : *m_clerk;
        const TestClient::Outcome outcome = session.call(procedure, list);
        // The wording is checked, not just the presence of an error, so a call that fails for
        // another reason, such as a wrong parameter, doesn't pass for a refusal.
        QVERIFY2(outcome.error.contains(QLatin1String("Only an administrator")), qPrintable(outcome.error));
        QCOMPARE(plans(), before);
        // Buyer plans are outside the plans() fingerprint. The seed adds none, so a single row
        // here would mean that PL_ADD_BFP had run.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_bfp")).toInt(), 0);
    }

    // Written straight as statements, the plan tables refuse an ordinary session too.
    void ordinarySessionsCannotWritePlans()
    {
        const QString before = plans();
        // The insert names vendor 101 of the clerk's own domain, so a foreign domain can't be the
        // reason it is refused.
        for (const QString &sql : {QStringLiteral("UPDATE pl_vfp SET active = 0"), QStringLiteral("DELETE FROM pl_vfp_tow_detail"),
                                   QStringLiteral("INSERT INTO pl_vfp (vendor_id, plan_code) VALUES (101, 'MINE')")}) {
            const TestClient::Outcome outcome = m_clerk->exec(sql);
            QVERIFY2(outcome.error.contains(QLatin1String("permission denied")), qPrintable(sql + QLatin1Char(' ') + outcome.error));
        }
        QCOMPARE(m_otherClerk->query(QStringLiteral("SELECT count(*) FROM pl_vfp WHERE id = 10")).rows.value(0).value(0).toInt(), 0);
        QCOMPARE(plans(), before);
    }

    // A company type that is not a whole number of 0 or more runs nothing, even for the
    // administrator; a sound one copies the plan to the other vendor of the domain only.
    void companyTypeIsAWholeNumber_data()
    {
        // The column is a QVariant so that each value reaches the server in its own type: -1 as an
        // integer, the others as text.
        QTest::addColumn<QVariant>("type");
        QTest::newRow("letters") << QVariant(QStringLiteral("abc"));
        QTest::newRow("negative") << QVariant(-1);
        QTest::newRow("a fraction") << QVariant(QStringLiteral("1.5"));
        // Pasted into a statement as it stands, this text would close the call and delete every
        // plan, which the fingerprint would reveal.
        QTest::newRow("a statement") << QVariant(QStringLiteral("0); DELETE FROM pl_vfp; --"));
    }

    void companyTypeIsAWholeNumber()
    {
        QFETCH(QVariant, type);
        const QString before = plans();
        const TestClient::Outcome outcome =
            m_admin->call(QStringLiteral("USP_PL_COPY_VFP_TO_ALL"), args({{QStringLiteral("AID"), 10}, {QStringLiteral("ATYPE"), type}}));
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(plans(), before);
    }

    void administratorCopiesWithinTheDomain()
    {
        // Type 0 doesn't mean companies whose type is 0: Beta has type 1 and still gets the plan.
        const TestClient::Outcome outcome =
            m_admin->call(QStringLiteral("USP_PL_COPY_VFP_TO_ALL"), args({{QStringLiteral("AID"), 10}, {QStringLiteral("ATYPE"), 0}}));
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QCOMPARE(outcome.values.value(QStringLiteral("result")).toInt(), 1);
        // Read from the database, past the server. Vendor 101 is new, 100 appears once because the
        // source gets no second copy, and 200 appears once for the plan it had from the seed.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(vendor_id::text, ',' ORDER BY vendor_id) FROM pl_vfp")).toString(),
                 QStringLiteral("100,101,200"));
        // The copy has to bring its charges along: plan 10 has one charge, so Beta's new plan must
        // have one too.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_vfp_charge C JOIN pl_vfp V ON V.id = C.vfp_id "
                                            "WHERE V.vendor_id = 101")).toInt(),
                 1);
    }
};

} // namespace tst_appserver_feeplans

// Guiless means a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_appserver_feeplans::TestAppServerFeePlans)
#include "tst_appserver_feeplans.moc"
