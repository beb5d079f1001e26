// The buyer payment desk of a dealer with 2,000 unpaid vehicles and 5,000 open A/R charges in
// the demo pool: the desk opens for one of its bidders (bidder row, unpaid vehicles, charges,
// prepaids, calls, other pools), then everything is selected and paid by one Cash receipt in the
// clerk's session (the receipt written and posted in one transaction). Ends with
// "buyer desk: open N ms, post M ms".
#include "accounting/buyerpayments.h"
#include "accounting/editreceipt.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QCheckBox>

using namespace PoolBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "buyerdesk";
    constexpr int kVehicles = 2000;
    constexpr int kCharges = 5000;
    TestDb db;
    const int pool = DemoPool(db);
    QElapsedTimer generate;
    generate.start();
    const qint64 company = db.value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                   "SELECT buyer_domain_id, 'BENCH', 'Bench Dealer', 1 FROM quendrix.pl_pool WHERE id = %1 "
                                                   "RETURNING id").arg(pool))
                              .toLongLong();
    const qint64 bidder = db.value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Bench Bidder') "
                                                  "RETURNING id").arg(company))
                              .toLongLong();
    const qint64 auction = db.value(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                   "VALUES (%1, 'BENCH', trunc(sysdate())) RETURNING id").arg(pool))
                               .toLongLong();
    if (company <= 0 || bidder <= 0 || auction <= 0
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, sale_date, year, make, model, vin) "
                                   "SELECT %1, 900000 + n, sysdate(), 2019, 'FORD', 'F150', 'BENCH' || lpad(n::text, 11, '0') "
                                   "FROM generate_series(1, %2) AS n").arg(pool).arg(kVehicles))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, sale_amount, "
                                   "bid_amount, buyer_fee, seq_order) SELECT %1, I.id, %2, 1, 1000 + I.ctrl_num % 977, "
                                   "1000 + I.ctrl_num % 977, 250.25, NULL FROM quendrix.pl_inventory I "
                                   "WHERE I.pool_id = %3 AND I.ctrl_num BETWEEN 900001 AND 900000 + %4").arg(auction).arg(bidder).arg(pool).arg(kVehicles))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount, "
                                   "date_time, inventory_id) SELECT %1, %2, 'BUYER', 'Storage ' || n, 10 + n % 90, sysdate(), "
                                   "CASE WHEN n % 5 = 0 THEN (SELECT min(id) FROM quendrix.pl_inventory WHERE pool_id = %2 AND ctrl_num = 900000 + n / 5) END "
                                   "FROM generate_series(1, %3) AS n").arg(company).arg(pool).arg(kCharges))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
    say(QStringLiteral("generate %1 unpaid vehicles and %2 A/R charges: %3 ms").arg(kVehicles).arg(kCharges).arg(generate.elapsed()));

    QSqlDatabase clerk = db.openSession(QStringLiteral("bench-clerk"), QStringLiteral("zelto_session_user"), pool, false);
    if (!clerk.isOpen())
        fail(QStringLiteral("no session"));
    OfflineDataModule<SqlConnection> dm(clerk);
    UsePool(dm, pool);

    TfrmBuyerPayments desk(nullptr, &dm);
    desk.resize(1200, 800);
    desk.Key = bidder;
    const qint64 open = timed([&] { desk.PrepareData(); });
    if (desk.adsUnpaid->RecordCount() != kVehicles || desk.adsBuyerARCharges->RecordCount() != kCharges)
        fail(QStringLiteral("the desk shows %1 vehicles and %2 charges").arg(desk.adsUnpaid->RecordCount()).arg(desk.adsBuyerARCharges->RecordCount()));
    say(QStringLiteral("open: %1 ms").arg(open));

    QElapsedTimer select;
    select.start();
    desk.gridUnpaid->selectAll();
    desk.grdBuyerARCharges->selectAll();
    desk.RecomputeSelectedTotals();
    say(QStringLiteral("select all (%1 items, net %2): %3 ms").arg(desk.SelectedCount()).arg(desk.NetSelected().formatCurrency()).arg(select.elapsed()));
    desk.chkPrintDocuments->setChecked(false);
    QElapsedTimer post;
    qint64 editorDone = 0;
    desk.RunReceiptEditor = [&post, &editorDone](TfrmEditReceipt &editor) {
        editor.PrepareData();
        editor.LoadData();
        editor.FinishEdit(ModalResult::Ok);
        editorDone = post.elapsed();
        return ModalResult::Ok;
    };
    post.start();
    desk.PostBuyerPayment(1);
    const qint64 posted = post.elapsed();
    say(QStringLiteral("post: selection and editor %1 ms, receipt written and posted, lists reopened %2 ms")
            .arg(editorDone)
            .arg(posted - editorDone));
    const int left = db.value(QStringLiteral("SELECT count(*) FROM quendrix.v_pl_sold_unpaid WHERE buyer_id = %1").arg(bidder)).toInt();
    if (left != 0)
        fail(QStringLiteral("%1 vehicles were left unpaid").arg(left));
    say(QStringLiteral("post: %1 ms").arg(posted));
    say(QStringLiteral("buyer desk: open %1 ms, post %2 ms").arg(open).arg(posted));
    return 0;
}
