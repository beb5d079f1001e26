// The Accounting tab over a month of 100,000 settled vehicles in the demo pool (each sold this
// month with its buyer fee, a tow charge and its vendor's proceeds payment): "Create ALL Data..."
// as a privileged user's session, then the tab's "Current Month Data" picked by a clerk's
// session in the tab itself, every entry of the month read, with the client's peak memory.
// Ends with "accounting: create N s, list M ms".
#include "accounting/accountingtab.h"
#include "frame/datamodule/astaclientdataset.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QMenu>
#include <QSqlError>
#include <QFile>
#include <QSqlQuery>

using namespace PoolBench;

namespace {

// The process's peak resident memory in MB (Linux), -1 when unknown.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "accounting";
    constexpr int kVehicles = 100000;
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);
    QElapsedTimer settle;
    settle.start();
    const QString month = QStringLiteral("date_trunc('month', sysdate())");
    // The demo's own journal goes, so that this month is the tab's current one.
    const bool made =
        db.exec(QStringLiteral("DELETE FROM quendrix.pl_accounting WHERE pool_id = %1").arg(pool))
        && db.exec(QStringLiteral("UPDATE quendrix.pl_inventory I SET sale_date = %1 + (I.id % 240) * interval '1 hour', "
                               "bid_amt = 500 + I.id % 900, bid_paid = 500 + I.id % 900, buyer_fee = 75, "
                               "buyer_id = (SELECT min(O.id) FROM quendrix.pl_orgbox O WHERE O.type = 6) WHERE I.pool_id = %2")
                    .arg(month)
                    .arg(pool))
        && db.exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date) "
                                  "SELECT I.id, 50, 'Tow', 100, I.sale_date FROM quendrix.pl_inventory I WHERE I.pool_id = %1")
                       .arg(pool))
        && db.exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, the_date, type, num, "
                                  "description) SELECT I.id, I.pool_id, 0, I.bid_amt - 100, I.sale_date + interval '2 days', 1, "
                                  "(9000000 + I.id)::text, 'Proceeds' FROM quendrix.pl_inventory I WHERE I.pool_id = %1")
                       .arg(pool))
        && db.exec(QStringLiteral("ANALYZE"));
    if (!made)
        fail(db.error());
    say(QStringLiteral("settle %1 vehicles this month: %2 ms").arg(kVehicles).arg(settle.elapsed()));

    // "Create ALL Data..." of this month, as the tab calls it for a privileged user.
    QSqlDatabase admin = db.openSession(QStringLiteral("bench-admin"), QStringLiteral("zelto_session_admin"), pool, true);
    if (!admin.isOpen())
        fail(QStringLiteral("no administrator's session"));
    const qint64 create = timed([&] {
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("SELECT pkg_pl_accounting.create_period_all_data(%1, %2)").arg(pool).arg(month)) || !q.next())
            fail(q.lastError().text());
        if (!q.value(0).toString().isEmpty())
            fail(q.value(0).toString());
    });
    const int rows = db.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_accounting WHERE pool_id = %1").arg(pool)).toInt();
    say(QStringLiteral("create ALL data: %1 journal rows, %2 ms").arg(rows).arg(create));

    // "Current Month Data" in the tab: every entry of the month.
    const QString list = QStringLiteral("select * from v_pl_accounting where (pool_id = %1) and (trunc(period)=(select max(trunc(period)) "
                                        "from pl_accounting where pool_id=%1) ) order by id")
                             .arg(pool);
    QSqlDatabase clerk = db.openSession(QStringLiteral("bench-clerk"), QStringLiteral("zelto_session_user"), pool, false);
    if (!clerk.isOpen())
        fail(QStringLiteral("no clerk's session"));
    OfflineDataModule<SqlConnection> dm(clerk);
    UsePool(dm, pool);
    TfrmAccounting tab;
    tab.SetDataModule(&dm);
    tab.FormActivate(); // "No Data Selected"
    QAction *currentMonth = nullptr;
    for (QAction *a : tab.popSubFilter->actions())
        if (a->text() == QLatin1String("Current Month Data"))
            currentMonth = a;
    if (!currentMonth)
        fail(QStringLiteral("no \"Current Month Data\""));
    const double before = peakMb();
    // Once: the whole month is the figure, and a second read would only repeat it.
    QElapsedTimer wholeTimer;
    wholeTimer.start();
    currentMonth->trigger();
    const qint64 read = wholeTimer.elapsed();
    if (tab.adsMaster->RecordCount() != rows)
        fail(QStringLiteral("the tab shows %1 rows, the journal holds %2").arg(tab.adsMaster->RecordCount()).arg(rows));
    say(QStringLiteral("current month, every row: %1 rows, %2 ms").arg(rows).arg(read));
    say(QStringLiteral("client peak memory: %1 MB before the read, %2 MB after").arg(before, 0, 'f', 0).arg(peakMb(), 0, 'f', 0));
    say(QStringLiteral("the same rows through psql: %1 ms").arg(psqlMs(db, list)));
    say(QStringLiteral("accounting: create %1 s, list %2 ms").arg(double(create) / 1000.0, 0, 'f', 1).arg(read));
    return 0;
}
