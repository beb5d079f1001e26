// An advance vendor payment run over 20,000 due vehicles of 500 vendors in the demo pool (each
// vendor with two payees, its check grouping 0, 1 or 2 by turns, proceeds from losses to
// checks): the clerk's session reads the vehicles, groups and numbers the checks and posts the
// whole run in one call. Ends with "advance run: 20000 vehicles N s".
#include "accounting/advancerun.h"
#include "frame/datamodule/astaclientdataset.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdb.h"

#include <QCoreApplication>

using namespace PoolBench;

// The set-up statements go through the test database object itself, while the measured run reads
// and posts through one clerk's session, so the timed part does its work as that user would.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Name() = "advancerun";
    constexpr int kVendors = 500;
    // Spread by n % kVendors this gives each vendor 20000 / 500 = 40 vehicles.
    constexpr int kVehicles = 20000;
    TestDb db;
    const int pool = DemoPool(db);
    QElapsedTimer generate;
    generate.start();
    // The order matters: later statements find the vendors by their BV codes and the sale by
    // BENCHRUN, and && stops at the first failure. Vehicle n goes to vendor BV(1 + n % 500) at a
    // price of 500 + n % 700, less a tow charge of 600: n = 700 loses 100, n = 699 leaves 599. The
    // modulo signs keep a space before their number, since QString::arg would take "%2" for a
    // placeholder and put the vehicle count there.
    const bool made =
        db.exec(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor, vendor_check_grouping, "
                               "adv_vendor_pay_type, adv_vendor_pay_days, paid_payment_type) "
                               "SELECT P.vendor_domain_id, 'BV' || n, 'Bench Vendor ' || lpad(n::text, 4, '0'), 1, n % 3, 0, 0, 2 "
                               "FROM quendrix.pl_pool P, generate_series(1, %1) AS n WHERE P.id = %2")
                    .arg(kVendors)
                    .arg(pool))
        && db.exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) "
                                  "SELECT C.id, 1, C.name || ' Office ' || k FROM quendrix.pl_company C, generate_series(1, 2) AS k "
                                  "WHERE C.code LIKE 'BV%'"))
        && db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'BENCHRUN', trunc(sysdate()) - 30)").arg(pool))
        && db.exec(QStringLiteral(
               "INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id, action_pending, sale_date, bid_paid, year, make, model, "
               "auction_id) SELECT %1, 700000 + n, (SELECT O.id FROM quendrix.pl_orgbox O JOIN quendrix.pl_company C ON "
               "C.id = O.company_id WHERE C.code = 'BV' || (1 + n % %3) ORDER BY O.id OFFSET n % 2 LIMIT 1), 1, trunc(sysdate()) - 30, 500 + n % 700, 2018, 'FORD', 'FOCUS', "
               "(SELECT id FROM quendrix.pl_auction WHERE code = 'BENCHRUN') FROM generate_series(1, %2) AS n")
                   .arg(pool)
                   .arg(kVehicles)
                   .arg(kVendors))
        && db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, is_sold, sale_amount, bid_amount, seq_order) "
                                  "SELECT I.auction_id, I.id, 1, I.bid_paid, I.bid_paid, 1 + (I.ctrl_num - 700000) % 999 FROM quendrix.pl_inventory I "
                                  "WHERE I.auction_id = (SELECT id FROM quendrix.pl_auction WHERE code = 'BENCHRUN') AND I.pool_id = %1").arg(pool))
        && db.exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                  "SELECT I.id, 50, 'Tow', 600 FROM quendrix.pl_inventory I WHERE I.auction_id = (SELECT id FROM quendrix.pl_auction WHERE code = 'BENCHRUN') AND I.pool_id = %1").arg(pool))
        && db.exec(QStringLiteral("ANALYZE"));
    if (!made)
        fail(db.error());
    say(QStringLiteral("generate %1 due vehicles of %2 vendors: %3 ms").arg(kVehicles).arg(kVendors).arg(generate.elapsed()));
    // The run is limited to the generated vendors by this comma-separated list of their ids, so
    // the demo pool's other vendors stay out of it.
    const QString vendors = db.value(QStringLiteral("SELECT string_agg(id::text, ',') FROM quendrix.pl_company WHERE code LIKE 'BV%'")).toString();

    QSqlDatabase clerk = db.openSession(QStringLiteral("bench-clerk"), QStringLiteral("zelto_session_user"), pool, false);
    if (!clerk.isOpen())
        fail(QStringLiteral("no session"));
    SqlConnection connection(clerk);
    QElapsedTimer run;
    // Started only once the session is open, so that logging in is not part of the figures.
    run.start();
    TAstaClientDataSet items(nullptr, &connection);
    items.SetSQL(AdvanceRun::ItemsSql());
    AdvanceRun::SetItemsParams(items, vendors, 0, 0, 0);
    items.Open();
    const qint64 read = run.elapsed();
    // The builder takes the vehicles one at a time in the order the query returns them; finish()
    // comes after the last one, as it yields the checks of the whole run.
    AdvanceRun::Builder builder;
    for (items.First(); !items.Eof(); items.Next())
        builder.add(AdvanceRun::ReadItem(items));
    const AdvanceRun::Result result = builder.finish(100000, 0, 0);
    // read, built and total are all measured from the same start, so each stage is a difference:
    // 300, 350 and 2000 ms mean 50 ms of grouping and 1650 ms of posting.
    const qint64 built = run.elapsed();
    const int posted = AdvanceRun::Post(&connection, result).result;
    const qint64 total = run.elapsed();
    // Every generated vehicle has to be posted, the ones sold at a loss included, or the time
    // would stand for a smaller run than the one reported.
    if (posted != kVehicles)
        fail(QStringLiteral("the run posted %1 of %2 vehicles").arg(posted).arg(kVehicles));
    say(QStringLiteral("read: %1 ms").arg(read));
    say(QStringLiteral("group and number %1 checks: %2 ms").arg(result.checks.size()).arg(built - read));
    say(QStringLiteral("post: %1 ms").arg(total - built));
    // Divided as a double to keep the tenths: 12340 ms prints as 12.3 s.
    say(QStringLiteral("advance run: %1 vehicles %2 s").arg(kVehicles).arg(double(total) / 1000.0, 0, 'f', 1));
    return 0;
}
