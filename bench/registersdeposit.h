#pragma once

// The deposit half of the registers benchmark: 200,000 buyer payments of the pool (every other
// one a check still at the pool), the deposit register opened, and three times the first 1,000
// checks still waiting selected and marked deposited through the window (the server's one call
// and the touched rows read again), beside the client's CPU time of a mark and of reading the
// whole register again. Prints the figures; returns the median mark in ms.
#include "accounting/checkregisters.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "poolbench.h"
#include "sqlconnection.h"
#include "testdatamodules.h"

#include <QItemSelectionModel>

#include <ctime>

namespace RegistersBench {

inline constexpr int kDepositMarked = 1000;

inline qint64 DepositMs(TestDb &db, int pool)
{
    using namespace PoolBench;
    constexpr int kPayments = 200000;
    constexpr int kMarked = kDepositMarked;
    QElapsedTimer generate;
    generate.start();
    // Every other payment is a check still at the pool; the rest are cash or deposited checks.
    if (!db.exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (the_date, payment_type_id, amount, outgoing, num, doc_number, "
                                "description, vendor_or_buyer, type, complex, pool_id, deposited_date) "
                                "SELECT trunc(sysdate()) - (n % 400), CASE WHEN n % 4 = 1 THEN 1 ELSE 2 END, 10 + n % 990, 0, 700000 + n, "
                                "(700000 + n)::text, 'Bench payment', 'BUYER', 0, 0, %1, "
                                "CASE WHEN n % 4 = 3 THEN trunc(sysdate()) - (n % 400) END FROM generate_series(1, %2) AS n")
                     .arg(pool)
                     .arg(kPayments))
        || !db.exec(QStringLiteral("ANALYZE")))
        fail(db.error());
    say(QStringLiteral("generate %1 payments: %2 ms").arg(kPayments).arg(generate.elapsed()));

    QSqlDatabase clerk = db.openSession(QStringLiteral("bench-clerk"), QStringLiteral("zelto_session_user"), pool, false);
    if (!clerk.isOpen())
        fail(QStringLiteral("no session"));
    OfflineDataModule<SqlConnection> dm(clerk);
    UsePool(dm, pool);

    TfrmCheckDeposit deposit(&dm);
    deposit.adsMaster->ParamByName(QStringLiteral("id"))->SetValue(pool);
    const qint64 open = timed([&] {
        deposit.adsMaster->Close();
        deposit.adsMaster->Open();
    });
    const int waiting = deposit.adsMaster->RecordCount();
    say(QStringLiteral("open (%1 checks): %2 ms").arg(waiting).arg(open));
    if (waiting < kMarked)
        fail(QStringLiteral("only %1 checks to deposit").arg(waiting));

    // Each run selects the first 1,000 checks still waiting and marks them.
    ModalWatcher watcher(QMessageBox::Yes);
    QList<qint64> runs, cpu;
    // The workstation's own share: CPU time of this process, whatever the load around it.
    const auto cpuMs = [] { return qint64(std::clock()) * 1000 / CLOCKS_PER_SEC; };
    for (int run = 0; run < kRuns; ++run) {
        const int before = deposit.adsMaster->RecordCount();
        deposit.Grid->selectionModel()->select(
            QItemSelection(deposit.Grid->model()->index(0, 0), deposit.Grid->model()->index(kMarked - 1, 0)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QElapsedTimer t;
        t.start();
        const qint64 cpuStart = cpuMs();
        const bool marked = deposit.MarkSelected();
        runs << t.elapsed();
        cpu << cpuMs() - cpuStart;
        if (!marked || deposit.adsMaster->RecordCount() != before - kMarked)
            fail(QStringLiteral("the mark left %1 of %2 checks: %3").arg(deposit.adsMaster->RecordCount()).arg(before).arg(deposit.LastMessage));
    }
    const qint64 mark = median(runs);
    say(QStringLiteral("mark %1 deposited, their rows read again: %2 ms (client cpu %3 ms)").arg(kMarked).arg(mark).arg(median(cpu)));
    const qint64 cpuStart = cpuMs();
    QElapsedTimer wholeTimer;
    wholeTimer.start();
    deposit.actRefreshGridExecute();
    const qint64 whole = wholeTimer.elapsed();
    say(QStringLiteral("the whole register read again (%1 checks): %2 ms (client cpu %3 ms)")
            .arg(deposit.adsMaster->RecordCount())
            .arg(whole)
            .arg(cpuMs() - cpuStart));
    return mark;
}

} // namespace RegistersBench
