// A scanned list of 999 stock numbers pasted into "Move/Add Vehicle into Sale Line" as a clerk's
// session, validated row by row and moved into an empty sale line in one call. Ends with
// "salelist: 999 validated and moved in N s", the median of the runs.
#include "auctions/movesalelist.h"
#include "modalwatcher.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>

using namespace PoolBench;

// Times a bulk move of vehicles into a sale line by driving the window's own methods without a
// screen. Direct SQL first adds an auction, a sale line and the link between them to a generated
// pool, then picks the stock numbers to paste. Each run empties the auction, builds a new window
// on the shared data module and calls ClearData, PasteStockNumbers, Validate and MoveAdd in that
// order, reading one timer between the steps. The rows' Done flags are checked after each run and
// the table itself once after the last.
int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Name() = "salelist";
    constexpr int kEntries = 999;
    TestDb db;
    const int pool = GeneratedDemoPool(db, 3000);
    if (!db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction (id, pool_id, code, type, the_date) "
                                "VALUES (990011, %1, 'BENCHLIST', 'Regular', trunc(sysdate()) + 3)").arg(pool))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_sale_line (id, pool_id, name, sale_line_prefix) "
                                   "VALUES (990012, %1, 'Bench List Lane', 'Y')").arg(pool))
        || !db.exec(QStringLiteral("INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES (990011, 990012)")))
        fail(db.error());
    // Stock numbers of vehicles that are in no auction and not sold.
    QSqlQuery q(db.connection());
    // A stock number shared by two vehicles of the pool is left out, so each pasted number stands
    // for one vehicle. A null action_pending counts as 1 and passes; 0 is excluded.
    if (!q.exec(QStringLiteral("SELECT I.ctrl_num FROM quendrix.pl_inventory I WHERE I.pool_id = %1 AND I.ctrl_num > 0 "
                               "AND I.dpv_paid_date IS NULL AND nvl(I.action_pending, 1) <> 0 AND I.closed_date IS NULL AND NOT EXISTS (SELECT 1 FROM quendrix.pl_auction_inventory AI "
                               "WHERE AI.inventory_id = I.id) AND NOT EXISTS (SELECT 1 FROM quendrix.pl_inventory C "
                               "WHERE C.pool_id = I.pool_id AND C.ctrl_num = I.ctrl_num AND C.id <> I.id) "
                               "ORDER BY I.id LIMIT %2").arg(pool).arg(kEntries)))
        fail(db.error());
    QStringList stocks;
    while (q.next())
        stocks << q.value(0).toString();
    if (stocks.size() != kEntries)
        fail(QStringLiteral("only %1 free vehicles").arg(stocks.size()));
    const QString pasted = stocks.join(QLatin1Char('\n'));

    OfflineDataModule<SqlConnection> dm(db.openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), pool, false));
    UsePool(dm, pool);
    ModalWatcher watcher(QMessageBox::Yes);
    QList<qint64> runs;
    QList<qint64> validations;
    QList<qint64> moves;
    for (int i = 0; i < kRuns; ++i) {
        // Without this, the second run would find the vehicles already placed by the first.
        if (!db.exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE auction_id = 990011")))
            fail(db.error());
        TfrmBuildSaleLine window(&dm);
        window.AuctionId = 990011;
        window.SaleLineId = 990012;
        window.ClearData();
        QElapsedTimer t;
        t.start();
        window.PasteStockNumbers(pasted);
        const qint64 pastedAt = t.elapsed();
        window.Validate();
        const qint64 validatedAt = t.elapsed();
        window.MoveAdd();
        runs << t.elapsed();
        // With readings of 40, 540 and 1240 ms, validation is 500, the move 700 and the run 1240,
        // pasting included.
        validations << validatedAt - pastedAt;
        moves << runs.last() - validatedAt;
        int done = 0;
        QString firstMiss;
        for (const TSaleListRow &row : window.Rows()) {
            done += row.Done ? 1 : 0;
            // The text kept always contains ": ", so isEmpty() holds only until the first miss is
            // stored.
            if (!row.Done && firstMiss.isEmpty())
                firstMiss = row.Entry + QStringLiteral(": ") + row.Message + QLatin1Char(' ') + row.DoneMessage;
        }
        if (done != kEntries)
            fail(QStringLiteral("%1 of %2 rows moved; %3 %4").arg(done).arg(kEntries).arg(firstMiss, watcher.texts.join(u'|')));
    }
    // The delete opens a run, so the last run's rows are still here to count. The upper bound 999
    // has to follow kEntries.
    const int placed = db.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE auction_id = 990011 "
                                               "AND seq_order BETWEEN 1 AND 999")).toInt();
    if (placed != kEntries)
        fail(QStringLiteral("%1 vehicles in the line").arg(placed));
    say(QStringLiteral("salelist: validate %1 ms").arg(median(validations)));
    say(QStringLiteral("salelist: move %1 ms").arg(median(moves)));
    say(QStringLiteral("salelist: %1 validated and moved in %2 s").arg(kEntries).arg(double(median(runs)) / 1000.0, 0, 'f', 2));
    return 0;
}
