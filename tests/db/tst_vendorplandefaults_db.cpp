// A vendor's fee plans as the intake offers them, against the real schema, as a clerk's session
// of pool P1 (pool P2 of another domain has a vendor of its own): a plan limited to offices is
// offered for those offices, one limited to none for every office of its vendor; a vehicle stored
// without a plan takes its office's default plan, else its company's.
#include "testdb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace tst_vendorplandefaults_db {

namespace {

constexpr int kPool = 611;
constexpr int kOtherPool = 612;
constexpr int kDomain = 71;
constexpr int kOtherDomain = 72;

} // namespace

class TestVendorPlanDefaultsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_clerk;
    QSqlDatabase m_other;

    static QVariant value(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery q(session);
        if (!q.exec(sql) || !q.next()) {
            qWarning() << q.lastError().text() << sql;
            return QVariant();
        }
        return q.value(0);
    }

    void seed(const QStringList &sql)
    {
        for (const QString &s : sql)
            QVERIFY2(m_db->exec(s), qPrintable(m_db->error() + QLatin1Char(' ') + s));
    }

    // The plan codes the wizard's list offers for the office (its own vendor's and the globals).
    static QString offered(QSqlDatabase &session, int office, int domain)
    {
        return value(session, QStringLiteral("SELECT coalesce(string_agg(VFP.plan_code, ',' ORDER BY VFP.plan_code), '') "
                                             "FROM pl_vfp VFP WHERE (((VFP.vendor_id=(select company_id from pl_orgbox where "
                                             "id=%1)) and (VFP.id in (select O.vfp_id from v_pl_vfp_office O where "
                                             "O.orgbox_id=%1))) or (VFP.vendor_id=-%2))")
                                  .arg(office)
                                  .arg(domain))
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        seed({
            QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (%1, 'D1'), (%2, 'D2')").arg(kDomain).arg(kOtherDomain),
            QStringLiteral("INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id) VALUES "
                           "(%1, 'VP1', 'Pool one', %3, %3), (%2, 'VP2', 'Pool two', %4, %4)")
                .arg(kPool)
                .arg(kOtherPool)
                .arg(kDomain)
                .arg(kOtherDomain),
            QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, is_vendor) VALUES "
                           "(300, %1, 'A', 'Alpha Mutual', 1), (301, %1, 'B', 'Beta Mutual', 1), (302, %2, 'Z', 'Zeta', 1)")
                .arg(kDomain)
                .arg(kOtherDomain),
            // Offices 3000 and 3001 of Alpha, 3002 of Beta, 3003 of Zeta; 3004 is an Alpha representative.
            QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (3000, 300, 1, 'Alpha Tampa'), "
                           "(3001, 300, 1, 'Alpha Miami'), (3002, 301, 1, 'Beta Office'), (3003, 302, 1, 'Zeta Office'), "
                           "(3004, 300, 3, 'Alpha Rep')"),
            QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, active, only_manual, not_vehicle_flag) VALUES "
                           "(3100, 300, 'TAMPA', 1, 0, 0), (3101, 300, 'SALE', 1, 1, 0), (3102, 300, 'PARTS', 1, 1, 1), "
                           "(3103, 300, 'GONE', 0, 1, 0), (3104, 301, 'BETA', 1, 1, 0), (3105, -%1, 'GLOBAL', 1, 0, 0), "
                           "(3106, 302, 'ZETA', 1, 1, 0)")
                .arg(kDomain),
            // Tampa's plan is limited to Tampa; a row without an office limits nothing.
            QStringLiteral("INSERT INTO pl_vfp_office (vfp_id, office_id) VALUES (3100, 3000), (3101, NULL)"),
        });
        m_clerk = m_db->openSession(QStringLiteral("vp_clerk"), QStringLiteral("zelto_session_user"), kPool, false);
        m_other = m_db->openSession(QStringLiteral("vp_other"), QStringLiteral("zelto_session_user"), kOtherPool, false);
        QVERIFY(m_clerk.isOpen() && m_other.isOpen());
    }

    void cleanupTestCase()
    {
        m_clerk.close();
        m_other.close();
        m_clerk = m_other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("vp_clerk"));
        QSqlDatabase::removeDatabase(QStringLiteral("vp_other"));
        m_db.reset();
    }

    // Every plan of the office's vendor that is not limited to other offices, inactive and
    // manual ones included (the list shows their flags), with the domain's globals; never
    // another vendor's; another domain's session sees none of them.
    void plansOfferedForAnOffice_data()
    {
        QTest::addColumn<int>("office");
        QTest::addColumn<QString>("plans");
        QTest::newRow("the office a plan is limited to") << 3000 << "GLOBAL,GONE,PARTS,SALE,TAMPA";
        QTest::newRow("another office of the vendor") << 3001 << "GLOBAL,GONE,PARTS,SALE";
        QTest::newRow("another vendor's office") << 3002 << "BETA,GLOBAL";
        QTest::newRow("a representative is no office") << 3004 << "GLOBAL";
    }
    void plansOfferedForAnOffice()
    {
        QFETCH(int, office);
        QFETCH(QString, plans);
        QCOMPARE(offered(m_clerk, office, kDomain), plans);
        QCOMPARE(offered(m_other, office, kDomain), QString());
    }

    // A vehicle stored without a plan: the office's default first, the company's next, the
    // non-vehicle defaults for a non-vehicle item; a default that is inactive or not the vendor's
    // (nor its domain's global) is passed over. A plan given, or no office, stays as it is.
    void storedWithoutAPlan_data()
    {
        QTest::addColumn<QString>("defaults"); // statements run before the insert, as the owner
        QTest::addColumn<QString>("vehicle");  // filing_id, not_vehicle, vfp_id
        QTest::addColumn<QString>("plan");     // the code of the plan stored, empty for none
        const QString officeSale = QStringLiteral("UPDATE pl_orgbox SET default_vfp_id = 3101 WHERE id = 3000");
        const QString companyGlobal = QStringLiteral("UPDATE pl_company SET vfp_id = 3105, non_vehicle_vfp_id = 3102 WHERE id = 300");
        QTest::newRow("no defaults") << "" << "3000, 0, NULL" << "";
        QTest::newRow("the office's default") << officeSale + u';' + companyGlobal << "3000, 0, NULL" << "SALE";
        QTest::newRow("the company's, for another office") << officeSale + u';' + companyGlobal << "3001, 0, NULL" << "GLOBAL";
        QTest::newRow("non-vehicle item: the company's non-vehicle default") << officeSale + u';' + companyGlobal << "3000, 1, NULL"
                                                                             << "PARTS";
        QTest::newRow("inactive office default: the company's")
            << QStringLiteral("UPDATE pl_orgbox SET default_vfp_id = 3103 WHERE id = 3000;") + companyGlobal << "3000, 0, NULL"
            << "GLOBAL";
        QTest::newRow("another vendor's plan is not taken")
            << QStringLiteral("UPDATE pl_company SET vfp_id = 3104 WHERE id = 300") << "3000, 0, NULL" << "";
        QTest::newRow("a plan given stays") << officeSale << "3000, 0, 3100" << "TAMPA";
        QTest::newRow("no office, no plan") << companyGlobal << "NULL, 0, NULL" << "";
    }
    void storedWithoutAPlan()
    {
        QFETCH(QString, defaults);
        QFETCH(QString, vehicle);
        QFETCH(QString, plan);
        seed({QStringLiteral("UPDATE pl_orgbox SET default_vfp_id = NULL, non_vehicle_vfp_id = NULL"),
              QStringLiteral("UPDATE pl_company SET vfp_id = NULL, non_vehicle_vfp_id = NULL")});
        for (const QString &statement : defaults.split(u';', Qt::SkipEmptyParts))
            seed({statement});
        const QVariant id = value(m_clerk, QStringLiteral("INSERT INTO pl_inventory (pool_id, filing_id, not_vehicle, vfp_id) "
                                                          "VALUES (%1, %2) RETURNING id")
                                               .arg(kPool)
                                               .arg(vehicle));
        QVERIFY(id.isValid());
        QCOMPARE(m_db->value(QStringLiteral("SELECT coalesce(V.plan_code, '') FROM pl_inventory I LEFT JOIN pl_vfp V ON V.id = I.vfp_id "
                                            "WHERE I.id = %1")
                                 .arg(id.toLongLong()))
                     .toString(),
                 plan);
    }

    // Another domain's pool storing a vehicle under this domain's office gets none of its plans.
    void anotherDomainTakesNoDefault()
    {
        seed({QStringLiteral("UPDATE pl_orgbox SET default_vfp_id = 3101 WHERE id = 3000"),
              QStringLiteral("UPDATE pl_company SET vfp_id = 3105 WHERE id = 300")});
        const QVariant id =
            value(m_other, QStringLiteral("INSERT INTO pl_inventory (pool_id, filing_id) VALUES (%1, 3000) RETURNING id").arg(kOtherPool));
        if (id.isValid())
            QVERIFY(m_db->value(QStringLiteral("SELECT vfp_id IS NULL FROM pl_inventory WHERE id = %1").arg(id.toLongLong())).toBool());
    }
};

} // namespace tst_vendorplandefaults_db

QTEST_MAIN(tst_vendorplandefaults_db::TestVendorPlanDefaultsDb)
#include "tst_vendorplandefaults_db.moc"
