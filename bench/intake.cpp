// Taking in assignments at scale in the test cluster: the representative picker over a vendor
// domain grown to 50,000 entities of 10,000 vendor companies (the time from asking for a pick
// until its grid shows its rows), and the assignment plan choice over 500 plans for a tenth of 20,000 vehicles.
// Ends with "intake picker, 50000 entities: N ms to first rows".
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/astaclientdataset.h"
#include "intake/representativepicker.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

using namespace PoolBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "intake";
    constexpr int kEntities = 50000;
    constexpr int kPlans = 500;
    constexpr int kVehicles = 20000;
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    const int domain = db.value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toInt();
    constexpr int kCompanies = kEntities / 5;
    // Vendor companies with an office and four representatives each (beside the demo's few), and
    // plans for them in every state with a yard each.
    if (!db.exec(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) "
                                "SELECT %1, 'P' || n, 'Picker Vendor ' || n, 1 FROM generate_series(1, %2) n")
                     .arg(domain)
                     .arg(kCompanies))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, city, state, phone) "
                                   "SELECT c.id, CASE WHEN k = 0 THEN 1 ELSE 3 END, "
                                   "CASE WHEN k = 0 THEN 'Office ' ELSE 'Representative ' || k || ' of ' END || c.name, "
                                   "'Tampa', 'FL', '813555' || lpad((c.id % 10000)::text, 4, '0') "
                                   "FROM quendrix.pl_company c CROSS JOIN generate_series(0, 4) k "
                                   "WHERE c.domain_id = %1 AND c.code ~ '^P[0-9]+$'")
                        .arg(domain))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_rba (vendor_id, matching_order, active, plan_code) "
                                   "SELECT c.id, n % 100, 1, 'B' || n FROM generate_series(1, %1) n "
                                   "JOIN quendrix.pl_company c ON c.domain_id = %2 AND c.code = 'P' || n")
                        .arg(kPlans)
                        .arg(domain))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_rba_location (pl_rba_id, instate_list) "
                                   "SELECT r.id, (ARRAY['FL','GA','AL','TX','CA'])[1 + r.id % 5] FROM quendrix.pl_rba r "
                                   "WHERE r.plan_code LIKE 'B%'"))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_rba_yard (pl_rba_id, seq_order, yard_id) "
                                   "SELECT r.id, 1, (SELECT min(id) FROM quendrix.pl_location WHERE pool_id = %1) "
                                   "FROM quendrix.pl_rba r WHERE r.plan_code LIKE 'B%'")
                        .arg(pool))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());

    OfflineDataModule<SqlConnection> dm(db.connection());
    UsePool(dm, pool);
    TSession session = dm.Session;
    session.VendorDomainId = domain;
    dm.SetSession(session);

    // From the call until the grid shows its rows (the picker then closes).
    QList<qint64> picks;
    for (int run = 0; run < kRuns; ++run) {
        TfrmAdjusterVendorSelect picker(&dm);
        QElapsedTimer shown;
        int rows = 0;
        QTimer::singleShot(0, &picker, [&] {
            picks << shown.elapsed();
            rows = picker.adsMaster->RecordCount();
            picker.reject();
        });
        shown.start();
        picker.PickRepresentative(domain);
        if (rows < kEntities)
            fail(QStringLiteral("the picker showed %1 entities").arg(rows));
    }
    const qint64 pickMs = median(picks);
    say(QStringLiteral("picker, %1 entities: %2 ms to first rows").arg(kEntities).arg(pickMs));

    QSqlDatabase clerk = db.openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), pool, false);
    if (!clerk.isOpen())
        fail(QStringLiteral("no clerk's session"));
    const qint64 choiceMs = timed([&] {
        QSqlQuery q(clerk);
        if (!q.exec(QStringLiteral("SELECT count(pkg_pl_rba.get_rba_plan(I.id)) FROM quendrix.pl_inventory I "
                                   "WHERE I.pool_id = %1 AND I.id % 10 = 0").arg(pool)))
            fail(q.lastError().text());
    });
    say(QStringLiteral("get_rba_plan, %1 plans, %2 vehicles: %3 ms").arg(kPlans).arg(kVehicles / 10).arg(choiceMs));
    say(QStringLiteral("intake picker, %1 entities: %2 ms to first rows").arg(kEntities).arg(pickMs));
    return 0;
}
