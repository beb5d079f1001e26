// The buyer payment desk of a dealer with 2,000 unpaid vehicles and 5,000 open A/R charges in
// the demo pool: the desk opens for one of its bidders (bidder row, unpaid vehicles, charges,
// prepaids, calls, other pools), then everything is selected and paid by one Cash receipt in the
// clerk's session (the receipt written and posted in one transaction). The whole round runs
// several times (ZELTO_BENCH_ROUNDS, 5 by default), each for a dealer of its own; every round
// prints where its post went (the client's CPU, the database session's CPU, the rest waiting) and
// the routines and triggers that took most of the database's time. Ends with the medians:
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
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace PoolBench;

namespace {

constexpr int kVehicles = 2000;
constexpr int kCharges = 5000;

struct Round
{
    qint64 open = 0;
    qint64 post = 0;
};

// A dealer of its own for each round: its bidder's unpaid vehicles (stock numbers apart from the
// other rounds') and A/R charges.
qint64 makeDealer(TestDb &db, int pool, int round)
{
    const QString code = QStringLiteral("BENCH%1").arg(round);
    const qint64 company = db.value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                   "SELECT buyer_domain_id, '%2', 'Bench Dealer %3', 1 FROM quendrix.pl_pool WHERE id = %1 "
                                                   "RETURNING id").arg(pool).arg(code).arg(round))
                              .toLongLong();
    const qint64 bidder = db.value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Bench Bidder') "
                                                  "RETURNING id").arg(company))
                              .toLongLong();
    const qint64 auction = db.value(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                   "VALUES (%1, '%2', trunc(sysdate())) RETURNING id").arg(pool).arg(code))
                               .toLongLong();
    const int first = 900000 + round * 10000;
    if (company <= 0 || bidder <= 0 || auction <= 0
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, sale_date, year, make, model, vin) "
                                   "SELECT %1, %3 + n, sysdate(), 2019, 'FORD', 'F150', 'BENCH' || lpad((%3 + n)::text, 11, '0') "
                                   "FROM generate_series(1, %2) AS n").arg(pool).arg(kVehicles).arg(first))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, sale_amount, "
                                   "bid_amount, buyer_fee, seq_order) SELECT %1, I.id, %2, 1, 1000 + I.ctrl_num % 977, "
                                   "1000 + I.ctrl_num % 977, 250.25, NULL FROM quendrix.pl_inventory I "
                                   "WHERE I.pool_id = %3 AND I.ctrl_num BETWEEN %5 + 1 AND %5 + %4").arg(auction).arg(bidder).arg(pool).arg(kVehicles).arg(first))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount, "
                                   "date_time, inventory_id) SELECT %1, %2, 'BUYER', 'Storage ' || n, 10 + n % 90, sysdate(), "
                                   "CASE WHEN n % 5 = 0 THEN (SELECT min(id) FROM quendrix.pl_inventory WHERE pool_id = %2 AND ctrl_num = %4 + n / 5) END "
                                   "FROM generate_series(1, %3) AS n").arg(company).arg(pool).arg(kCharges).arg(first))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
    return bidder;
}

// The database's time per routine and trigger function, self time in ms, as its statistics have
// it now (the session's own counts are sent when its next transaction ends).
QHash<QString, double> functionTimes(TestDb &db)
{
    QHash<QString, double> times;
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    if (!q.exec(QStringLiteral("SELECT schemaname || '.' || funcname, self_time FROM pg_stat_user_functions")))
        fail(q.lastError().text());
    while (q.next())
        times[q.value(0).toString()] += q.value(1).toDouble();
    return times;
}

qint64 middleOf(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "buyerdesk";
    const int rounds = qMax(1, qEnvironmentVariableIntValue("ZELTO_BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("ZELTO_BENCH_ROUNDS") : 5);
    TestDb db;
    const int pool = DemoPool(db);
    // Routines and triggers are timed for the breakdown (a few per cent of their own time).
    if (!db.exec(QStringLiteral("ALTER DATABASE %1 SET track_functions = 'pl'").arg(db.name())))
        fail(db.error());

    QList<qint64> opens;
    QList<qint64> posts;
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer generate;
        generate.start();
        const qint64 bidder = makeDealer(db, pool, round);
        say(QStringLiteral("round %1: generate %2 unpaid vehicles and %3 A/R charges: %4 ms").arg(round).arg(kVehicles).arg(kCharges).arg(generate.elapsed()));

        const QString connection = QStringLiteral("bench-clerk-%1").arg(round);
        {
            QSqlDatabase clerk = db.openSession(connection, QStringLiteral("zelto_session_user"), pool, false);
            if (!clerk.isOpen())
                fail(QStringLiteral("no session"));
            QSqlQuery pidQuery(clerk);
            if (!pidQuery.exec(QStringLiteral("SELECT pg_backend_pid()")) || !pidQuery.next())
                fail(pidQuery.lastError().text());
            const qint64 backend = pidQuery.value(0).toLongLong();
            OfflineDataModule<SqlConnection> dm(clerk);
            UsePool(dm, pool);

            TfrmBuyerPayments desk(nullptr, &dm);
            desk.resize(1200, 800);
            desk.Key = bidder;
            const qint64 open = timed([&] { desk.PrepareData(); });
            if (desk.adsUnpaid->RecordCount() != kVehicles || desk.adsBuyerARCharges->RecordCount() != kCharges)
                fail(QStringLiteral("the desk shows %1 vehicles and %2 charges").arg(desk.adsUnpaid->RecordCount()).arg(desk.adsBuyerARCharges->RecordCount()));

            QElapsedTimer select;
            select.start();
            desk.gridUnpaid->selectAll();
            desk.grdBuyerARCharges->selectAll();
            desk.RecomputeSelectedTotals();
            say(QStringLiteral("round %1: open %2 ms; select all (%3 items, net %4): %5 ms")
                    .arg(round)
                    .arg(open)
                    .arg(desk.SelectedCount())
                    .arg(desk.NetSelected().formatCurrency())
                    .arg(select.elapsed()));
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
            const QHash<QString, double> before = functionTimes(db);
            const qint64 clientCpu = OwnCpuMs();
            const qint64 databaseCpu = ProcessCpuMs(backend);
            post.start();
            desk.PostBuyerPayment(1);
            const qint64 posted = post.elapsed();
            const qint64 clientUsed = OwnCpuMs() - clientCpu;
            const qint64 databaseUsed = ProcessCpuMs(backend) - databaseCpu;
            // The session's function counts go out with its next transaction.
            QSqlQuery flush(clerk);
            flush.exec(QStringLiteral("SELECT pg_stat_force_next_flush()"));
            flush.exec(QStringLiteral("SELECT 1"));
            const QHash<QString, double> after = functionTimes(db);
            QList<QPair<double, QString>> spent;
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                if (const double ms = it.value() - before.value(it.key()); ms >= 1.0)
                    spent.append({ms, it.key()});
            std::sort(spent.begin(), spent.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
            QStringList top;
            for (int i = 0; i < qMin(5, int(spent.size())); ++i)
                top << QStringLiteral("%1 %2 ms").arg(spent.at(i).second).arg(spent.at(i).first, 0, 'f', 0);
            say(QStringLiteral("round %1: post %2 ms (selection and editor %3 ms; CPU: client %4 ms, database session %5 ms, the rest %6 ms "
                               "waiting); routines and triggers by their own time: %7")
                    .arg(round)
                    .arg(posted)
                    .arg(editorDone)
                    .arg(clientUsed)
                    .arg(databaseUsed)
                    .arg(qMax<qint64>(0, posted - clientUsed - databaseUsed))
                    .arg(top.isEmpty() ? QStringLiteral("none timed") : top.join(QStringLiteral(", "))));
            const int left = db.value(QStringLiteral("SELECT count(*) FROM quendrix.v_pl_sold_unpaid WHERE buyer_id = %1").arg(bidder)).toInt();
            if (left != 0)
                fail(QStringLiteral("%1 vehicles were left unpaid").arg(left));
            opens << open;
            posts << posted;
            clerk.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    say(QStringLiteral("post over %1 rounds: median %2 ms, from %3 to %4 ms")
            .arg(rounds)
            .arg(middleOf(posts))
            .arg(*std::min_element(posts.cbegin(), posts.cend()))
            .arg(*std::max_element(posts.cbegin(), posts.cend())));
    say(QStringLiteral("buyer desk: open %1 ms, post %2 ms").arg(middleOf(opens)).arg(middleOf(posts)));
    return 0;
}
