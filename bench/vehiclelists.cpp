// The vehicle lists over a pool of 100,000 vehicles in the test cluster: the whole pool read
// into a list ("All"), a find filtered on the client over those rows, and the Locate tab's
// server finds, each next to the same query run by psql. Prints the figures and ends with
// "locate find, 100000 vehicles: N ms" (the median of the Locate finds' medians).
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "inventory/locate.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "poolbench.h"
#include "testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QToolButton>

#include <functional>

namespace {

constexpr int kVehicles = 100000;

} // namespace

using namespace PoolBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "vehicle-lists";
    TestDb db;
    const int pool = GeneratedDemoPool(db, kVehicles);

    OfflineDataModule<SqlConnection> dm(db.connection());
    UsePool(dm, pool);

    TfrmLocate locate;
    locate.SetDataModule(&dm);
    locate.resize(1200, 700);
    locate.FormActivate();

    // "All": every vehicle of the pool in the list.
    const QString allSql = QStringLiteral("SELECT V_PL_LOCATE.* FROM V_PL_LOCATE Where (pool_id = %1)").arg(pool);
    const qint64 all = timed([&] {
        locate.ClearFilter();
        locate.SetFieldFilter(QStringLiteral("CTRL_NUM"), QStringLiteral("0"), QStringLiteral("999999999"), 25, 1);
    });
    if (locate.adsMaster->RecordCount() != kVehicles)
        fail(QStringLiteral("All read %1 rows").arg(locate.adsMaster->RecordCount()));
    say(QStringLiteral("all, %1 vehicles: %2 ms (psql %3 ms)").arg(kVehicles).arg(all).arg(psqlMs(db, allSql)));

    // A find added with "+" over those rows, tested on the client.
    locate.btnAddFilter->setChecked(true);
    const qint64 client = timed([&] {
        locate.SetFieldFilter(QStringLiteral("MAKE"), QStringLiteral("toyota"), QString(), 2, 1);
        locate.RemoveLastFilter();
    });
    say(QStringLiteral("client filter, %1 vehicles: %2 ms").arg(kVehicles).arg(client));
    locate.btnAddFilter->setChecked(false);

    // The Locate finds, each as the first filter, on the server.
    const QString stock = QString::number(db.value(QStringLiteral("SELECT max(ctrl_num) - 77 FROM quendrix.pl_inventory "
                                                                  "WHERE pool_id = %1").arg(pool)).toLongLong());
    struct Find
    {
        const char *name;
        std::function<void()> run;
        QString sql;
    };
    const QList<Find> finds = {
        {"stock #", [&] { locate.ApplyMenuFilter(101, stock); },
         allSql + QStringLiteral(" and (Ctrl_Num=%1)").arg(stock)},
        {"vin", [&] { locate.ApplyMenuFilter(102, QStringLiteral("ab12")); },
         allSql + QStringLiteral(" and (VIN::text Like ('%'|| 'AB12' ||'%'))")},
        {"claim #", [&] { locate.ApplyMenuFilter(103, QStringLiteral("gn-4321")); },
         allSql + QStringLiteral(" and (STRIPPED_CLAIM_NUM::text Like ('%'|| 'GN4321' ||'%'))")},
        {"license plate", [&] { locate.ApplyMenuFilter(30, QStringLiteral("p0123")); },
         allSql + QStringLiteral(" and (Upper(LICENSE_PLATE_NUM::text) Like ('%'|| Upper('P0123') ||'%'))")},
        {"date sold", [&] {
             locate.SetFieldFilter(QStringLiteral("sale_date"), QStringLiteral("01-JAN-2026"), QStringLiteral("07-JAN-2026"), 19, 1);
         },
         allSql + QStringLiteral(" and (Trunc(sale_date) between Trunc(To_Date('01-JAN-2026','DD-MON-YYYY')) and "
                                 "Trunc(To_Date('07-JAN-2026','DD-MON-YYYY')))")},
    };
    QList<qint64> medians;
    for (const Find &find : finds) {
        const qint64 ms = timed(find.run);
        medians << ms;
        say(QStringLiteral("locate %1: %2 ms, %3 rows (psql %4 ms)")
                .arg(QLatin1String(find.name))
                .arg(ms)
                .arg(locate.adsMaster->RecordCount())
                .arg(psqlMs(db, find.sql)));
    }
    say(QStringLiteral("locate find, %1 vehicles: %2 ms").arg(kVehicles).arg(median(medians)));
    return 0;
}
