// Placing a vehicle at the head of a long sale line: the line holds 998 vehicles at runs 1 to 998
// and one more goes to run 1 with renumbering, so that every other vehicle moves one run down
// (and the line is full at 999), as a clerk's session does it. Ends with
// "salelines: renumber 999 N ms", the median of the runs.
#include "poolbench.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>

using namespace PoolBench;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Name() = "salelines";
    constexpr int kLine = 998;
    TestDb db;
    const int pool = GeneratedDemoPool(db, 3000);
    if (!db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction (id, pool_id, code, type, the_date) "
                                "VALUES (990001, %1, 'BENCH', 'Regular', trunc(sysdate()) + 3)").arg(pool))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_sale_line (id, pool_id, name, sale_line_prefix) "
                                   "VALUES (990002, %1, 'Bench Lane', 'Z')").arg(pool))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES (990001, 990002)"))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                   "SELECT 990001, id, 990002, row_number() OVER (ORDER BY id) FROM quendrix.pl_inventory "
                                   "WHERE pool_id = %1 ORDER BY id LIMIT %2").arg(pool).arg(kLine))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
    const int vehicle = db.value(QStringLiteral("SELECT max(id) FROM quendrix.pl_inventory WHERE pool_id = %1 AND closed_date IS NULL AND id NOT IN "
                                         "(SELECT inventory_id FROM quendrix.pl_auction_inventory WHERE auction_id = 990001)").arg(pool)).toInt();

    QSqlDatabase clerk = db.openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), pool, false);
    if (!clerk.isOpen())
        fail(QStringLiteral("no clerk's session"));
    const auto run = [&clerk](const QString &sql) {
        QSqlQuery q(clerk);
        if (!q.exec(sql))
            fail(q.lastError().text());
        if (q.next() && q.record().indexOf(QStringLiteral("error_message")) >= 0 && !q.value(QStringLiteral("error_message")).toString().isEmpty())
            fail(q.value(QStringLiteral("error_message")).toString());
    };
    QList<qint64> runs;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run(QStringLiteral("SELECT * FROM usp_pl_addcar_to_sale_line(990001, 990002, %1, 1, 1)").arg(vehicle));
        runs << t.elapsed();
        // Out again, the line closing up, for the next run.
        run(QStringLiteral("SELECT usp_pl_delcar_from_sale_line(990001, %1, 990002, 1)").arg(vehicle));
    }
    const int last = db.value(QStringLiteral("SELECT max(seq_order) FROM quendrix.pl_auction_inventory WHERE auction_id = 990001")).toInt();
    if (last != kLine)
        fail(QStringLiteral("the line did not close up again: last run %1").arg(last));
    say(QStringLiteral("salelines: renumber %1 %2 ms").arg(kLine + 1).arg(median(runs)));
    return 0;
}
