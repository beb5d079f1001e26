// The bid server under 1,000 simulated internet bidders on one sale line for 60 s: the time from
// a bid to the moment every connection saw its event at 100 offered bids per second, the
// server's CPU time per event copy it delivered, and the bids taken per second when the bidders
// bid as fast as they can, all from the moment all the bidders are in. Baselines: the same bids
// straight into the database through pgbench, and, when ZELTO_BENCH_BASELINE_BIDSERVER names the
// program of the code before, the same runs against it. Ends with
// "bidserver: 1000 bidders, bid-to-all p99 N ms, M bids/s".
// (ZELTO_BENCH_SECONDS=n runs n seconds instead, for profiling.)
#include "bidbench.h"

using namespace bidbench;

namespace {

constexpr int kBidders = 1000;

struct Figures
{
    double p99 = 0;
    double taken = 0;
};

// The paced run and the one at saturation against one server of the program.
Figures measure(const Setup &setup, const QString &program, const QString &label)
{
    const Stand stand(setup, program, 1);
    const QStringList oneLine{QStringLiteral("--bidders"), QString::number(kBidders), QStringLiteral("--drive-line"), QStringLiteral("951")};
    const QString paced = simulate(setup, stand, oneLine + QStringList{QStringLiteral("--rate"), QStringLiteral("100")});
    Figures figures;
    figures.p99 = figure(paced, QStringLiteral("bid-to-all p99"));
    // The bidding starts once every bidder has logged in and follows the line.
    say(QStringLiteral("%1all %2 bidders in after: %3 ms").arg(label).arg(kBidders).arg(figure(paced, QStringLiteral("bidders in after"))));
    say(QStringLiteral("%1bid-to-all p50 at 100 offered bids/s: %2 ms").arg(label).arg(figure(paced, QStringLiteral("bid-to-all p50"))));
    say(QStringLiteral("%1bid-to-all p99 at 100 offered bids/s: %2 ms").arg(label).arg(figures.p99));
    // What the paced bidders really offered, and how many of those bids were taken (each taken
    // bid is one event to every follower): the latency holds only for that load.
    say(QStringLiteral("%1paced: %2 bids/s offered, %3 bids/s taken")
            .arg(label)
            .arg(qRound(figure(paced, QStringLiteral("bids offered")) / seconds()))
            .arg(qRound(figure(paced, QStringLiteral("bids taken")) / seconds())));
    say(QStringLiteral("%1server CPU per delivered event copy: %2 us (%3 copies, %4 ms of CPU)")
            .arg(label)
            .arg(figure(paced, QStringLiteral("server CPU per event copy")), 0, 'f', 1)
            .arg(figure(paced, QStringLiteral("event copies delivered")))
            .arg(figure(paced, QStringLiteral("server CPU"))));
    const QString saturated = simulate(setup, stand, oneLine + QStringList{QStringLiteral("--rate"), QStringLiteral("0")});
    figures.taken = figure(saturated, QStringLiteral("bids taken")) / seconds();
    say(QStringLiteral("%1bids offered at saturation: %2 bids/s").arg(label).arg(qRound(figure(saturated, QStringLiteral("bids offered")) / seconds())));
    say(QStringLiteral("%1bids taken at saturation: %2 bids/s").arg(label).arg(qRound(figures.taken)));
    say(QStringLiteral("%1server CPU per delivered event copy at saturation: %2 us")
            .arg(label)
            .arg(figure(saturated, QStringLiteral("server CPU per event copy")), 0, 'f', 1));
    // A bidder the server drops as too slow comes back; the figures hold only while this is small.
    say(QStringLiteral("%1connections dropped: %2 at 100 offered bids/s, %3 at saturation")
            .arg(label)
            .arg(figure(paced, QStringLiteral("connections dropped")))
            .arg(figure(saturated, QStringLiteral("connections dropped"))));
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Setup setup;
    setup.makeBidders(kBidders);
    const Figures figures = measure(setup, thisBidServer(), QString());
    if (!baselineBidServer().isEmpty()) {
        const Figures before = measure(setup, baselineBidServer(), QStringLiteral("before: "));
        say(QStringLiteral("before: bidserver: %1 bidders, bid-to-all p99 %2 ms, %3 bids/s").arg(kBidders).arg(before.p99).arg(qRound(before.taken)));
    }

    // The same bids with nothing in between: pgbench calls the bidders' routine on the open line.
    QFile script(setup.var.filePath(QStringLiteral("bid.sql")));
    if (!script.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write the pgbench script"));
    TestDb &db = setup.db;
    script.write(QStringLiteral("\\set bidder random(%1, %2)\n"
                                "SELECT * FROM pkg_pl_bidding.bidder_place_bid(:bidder, 961, 971, "
                                "(SELECT trunc(coalesce(bidcurbid, 0))::bigint + 1000 FROM quendrix.pl_auction_inventory "
                                "WHERE auction_id = 961 AND inventory_id = 971), NULL);\n")
                     .arg(db.value(QStringLiteral("SELECT min(pl_orgbox_id) FROM vb_billing_item")).toInt())
                     .arg(db.value(QStringLiteral("SELECT max(pl_orgbox_id) FROM vb_billing_item")).toInt())
                     .toUtf8());
    script.close();
    const QStringList open = {
        QStringLiteral("SELECT register_session(pg_backend_pid(), (SELECT id FROM app_users WHERE username = 'clerk'), "
                       "'clerk', 91, 'P91', 0, false)"),
        QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 0, 9)"),
        QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 1)"),
        QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(961, 951, 971, 2)")};
    if (!db.exec(open.join(QStringLiteral("; "))))
        fail(QStringLiteral("cannot open the line: ") + db.error());
    const QString pgbench = run(QStringLiteral("pgbench"),
                                {QStringLiteral("-n"), QStringLiteral("-h"), db.host(), QStringLiteral("-p"), QString::number(db.port()),
                                 QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-c"), QStringLiteral("8"),
                                 QStringLiteral("-j"), QStringLiteral("4"), QStringLiteral("-T"), QStringLiteral("20"),
                                 QStringLiteral("-f"), script.fileName(), db.name()},
                                120'000);
    const QRegularExpressionMatch tps = QRegularExpression(QStringLiteral("tps = ([0-9.]+)")).match(pgbench);
    say(QStringLiteral("pgbench baseline, bids straight into the database: %1 bids/s").arg(qRound(tps.captured(1).toDouble())));
    say(QStringLiteral("bidserver: %1 bidders, bid-to-all p99 %2 ms, %3 bids/s").arg(kBidders).arg(figures.p99).arg(qRound(figures.taken)));
    return 0;
}
