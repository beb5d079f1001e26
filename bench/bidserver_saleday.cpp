// A whole network's sale day on four cores (the bid servers, HAProxy, the database and the
// simulated bidders share them; ZELTO_BENCH_CORES picks which): 20 lanes, each driven by an
// auctioneer, and 100 internet bidders following each lane. Measured for one bid server, for two
// behind HAProxy, and, when ZELTO_BENCH_BASELINE_BIDSERVER names the program of the code before,
// for one server of that code, all in the same run:
// - the time from a bid to the moment every follower of its lane saw its event, at 100 offered
//   bids per second in all (p99), and the servers' CPU time per event copy delivered;
// - the bids taken per second in all when the bidders bid as fast as they can;
// - every bidder's connection dropped at once in the middle of a paced run: the time until all of
//   them have their snapshot again, and the bids' p99 meanwhile.
// Ends with "bidserver saleday: 20 lanes, 2000 bidders, p99 N ms at 100 bids/s, M bids/s at
// saturation, resync K s" for one server of this build. (ZELTO_BENCH_SECONDS=n: n-second runs.)
#include "bidbench.h"

using namespace bidbench;

namespace {

constexpr int kLanes = 20;
constexpr int kBiddersPerLane = 100;
constexpr int kBidders = kLanes * kBiddersPerLane;
constexpr int kVehiclesPerLane = 10;

struct Figures
{
    double p99 = 0;
    double cpuPerCopy = 0;
    double taken = 0;
    double resyncSeconds = 0;
    double stormP99 = 0;
};

Figures measure(const Setup &setup, const QString &program, int servers, const QString &label)
{
    const Stand stand(setup, program, servers);
    const QStringList crowd{QStringLiteral("--bidders"), QString::number(kBidders), QStringLiteral("--lanes"), QString::number(kLanes)};
    Figures figures;
    const QString paced = simulate(setup, stand, crowd + QStringList{QStringLiteral("--rate"), QStringLiteral("100")});
    figures.p99 = figure(paced, QStringLiteral("bid-to-all p99"));
    figures.cpuPerCopy = figure(paced, QStringLiteral("server CPU per event copy"));
    say(QStringLiteral("%1: all %2 bidders in after: %3 ms").arg(label).arg(kBidders).arg(figure(paced, QStringLiteral("bidders in after"))));
    say(QStringLiteral("%1: bid-to-all p50 at 100 offered bids/s: %2 ms").arg(label).arg(figure(paced, QStringLiteral("bid-to-all p50"))));
    say(QStringLiteral("%1: bid-to-all p99 at 100 offered bids/s: %2 ms").arg(label).arg(figures.p99));
    say(QStringLiteral("%1: paced: %2 bids/s offered, %3 bids/s taken")
            .arg(label)
            .arg(qRound(figure(paced, QStringLiteral("bids offered")) / seconds()))
            .arg(qRound(figure(paced, QStringLiteral("bids taken")) / seconds())));
    say(QStringLiteral("%1: server CPU per delivered event copy: %2 us (%3 copies)")
            .arg(label)
            .arg(figures.cpuPerCopy, 0, 'f', 1)
            .arg(figure(paced, QStringLiteral("event copies delivered"))));
    if (stand.balancer)
        say(QStringLiteral("%1: HAProxy's CPU per delivered event copy: %2 us").arg(label).arg(figure(paced, QStringLiteral("balancer CPU per event copy")), 0, 'f', 1));
    const QString saturated = simulate(setup, stand, crowd + QStringList{QStringLiteral("--rate"), QStringLiteral("0")});
    figures.taken = figure(saturated, QStringLiteral("bids taken")) / seconds();
    say(QStringLiteral("%1: bids taken at saturation: %2 bids/s (%3 offered)")
            .arg(label)
            .arg(qRound(figures.taken))
            .arg(qRound(figure(saturated, QStringLiteral("bids offered")) / seconds())));
    say(QStringLiteral("%1: bid-to-all p99 at saturation: %2 ms").arg(label).arg(figure(saturated, QStringLiteral("bid-to-all p99"))));
    const QString storm = simulate(setup, stand,
                                   crowd + QStringList{QStringLiteral("--rate"), QStringLiteral("100"), QStringLiteral("--drop-after"),
                                                       QString::number(qMax(1, seconds() / 3))});
    figures.resyncSeconds = figure(storm, QStringLiteral("resync")) / 1000.0;
    figures.stormP99 = figure(storm, QStringLiteral("bid-to-all p99 while they came back"));
    say(QStringLiteral("%1: all %2 dropped at once, back with their snapshot after: %3 s (half of them after %4 s)")
            .arg(label)
            .arg(kBidders)
            .arg(figures.resyncSeconds, 0, 'f', 1)
            .arg(figure(storm, QStringLiteral("resync p50")) / 1000.0, 0, 'f', 1));
    say(QStringLiteral("%1: bid-to-all p99 while they came back: %2 ms (%3 bids)")
            .arg(label)
            .arg(figures.stormP99)
            .arg(figure(storm, QStringLiteral("bids taken while they came back"))));
    say(QStringLiteral("%1: connections dropped: %2 paced, %3 at saturation")
            .arg(label)
            .arg(figure(paced, QStringLiteral("connections dropped")))
            .arg(figure(saturated, QStringLiteral("connections dropped"))));
    say(QStringLiteral("%1: bidserver saleday: %2 lanes, %3 bidders, p99 %4 ms at 100 bids/s, %5 bids/s at saturation, resync %6 s")
            .arg(label)
            .arg(kLanes)
            .arg(kBidders)
            .arg(figures.p99)
            .arg(qRound(figures.taken))
            .arg(figures.resyncSeconds, 0, 'f', 1));
    return figures;
}

QString change(double value, double reference)
{
    if (reference <= 0)
        return QStringLiteral("n/a");
    return QString::asprintf("%+.0f%%", (value - reference) * 100.0 / reference);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Setup setup;
    // Lanes of ten vehicles each, beside the fixture's lane 951: the simulator takes the first
    // 20 lanes that hold vehicles.
    if (!setup.db.exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) "
                                      "SELECT 9600 + l, 91, 'Lane ' || l, 'L' || l FROM generate_series(1, %1) l; "
                                      "INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) "
                                      "SELECT 961, 9600 + l FROM generate_series(1, %1) l; "
                                      "INSERT INTO pl_inventory (id, pool_id, ctrl_num) "
                                      "SELECT 96000 + v, 91, 1000 + v FROM generate_series(1, %1 * %2) v; "
                                      "INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                      "SELECT 961, 96000 + v, 9600 + (v - 1) / %2 + 1, (v - 1) % %2 + 1 FROM generate_series(1, %1 * %2) v")
                              .arg(kLanes)
                              .arg(kVehiclesPerLane)))
        fail(QStringLiteral("the lanes: ") + setup.db.error());
    const QString cores = pinToCores(setup.db, 4);
    say(QStringLiteral("cores: %1 (the servers, HAProxy, the database and the simulator)").arg(cores));
    setup.makeBidders(kBidders);

    const Figures one = measure(setup, thisBidServer(), 1, QStringLiteral("one server"));
    const Figures two = measure(setup, thisBidServer(), 2, QStringLiteral("two servers behind HAProxy"));
    say(QStringLiteral("two servers against one: p99 %1, saturation %2, resync %3")
            .arg(change(two.p99, one.p99), change(two.taken, one.taken), change(two.resyncSeconds, one.resyncSeconds)));
    if (!baselineBidServer().isEmpty())
        measure(setup, baselineBidServer(), 1, QStringLiteral("before, one server"));
    say(QStringLiteral("bidserver saleday: %1 lanes, %2 bidders, p99 %3 ms at 100 bids/s, %4 bids/s at saturation, resync %5 s")
            .arg(kLanes)
            .arg(kBidders)
            .arg(one.p99)
            .arg(qRound(one.taken))
            .arg(one.resyncSeconds, 0, 'f', 1));
    return 0;
}
