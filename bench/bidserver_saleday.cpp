// A whole network's sale day on four cores (the bid servers, HAProxy, the database and the
// simulated bidders share them; ZELTO_BENCH_CORES picks which): 20 lanes, each driven by an
// auctioneer, and 100 internet bidders following each lane. Measured for one bid server, for two
// behind HAProxy (the bidders log in through it and come back to the server that offers them
// directly), for the same two with the bidders staying on HAProxy (unless
// ZELTO_BENCH_SKIP_THROUGH=1), and, when
// ZELTO_BENCH_BASELINE_BIDSERVER names the program of the code before, for one server of that
// code, all in the same run:
// - the time from a bid to the moment every follower of its lane saw its event, at 100 offered
//   bids per second in all (p99), and the servers' CPU time per event copy delivered;
// - the bids taken per second in all when the bidders bid as fast as they can;
// - every bidder's connection dropped at once in a paced run, several times: the time until all of
//   them have their snapshot again (the slowest drop), and the p99 of the bids taken meanwhile.
// A part that fails or does not end in time is reported and the others still run. Ends with
// "bidserver saleday: 20 lanes, 2000 bidders, p99 N ms at 100 bids/s, M bids/s at saturation,
// resync K s, C us of server CPU per event copy (loopback floor F us)" for one server of this
// build, where F is what a sender that only writes pays per copy in the same shape on the same
// cores (bench_loopback-floor): loopback charges the bidders' receiving side to the sender. Each run bids 30 s
// (ZELTO_BENCH_SECONDS=n: n s); ZELTO_BENCH_PACED_ONLY=1 makes only the paced runs,
// ZELTO_BENCH_ONE_SERVER=1 leaves out the stands of two, ZELTO_BENCH_ROUNDS=n measures this
// build's one server and the baseline's n times, taking turns (the figures parts left out are
// left out of the headline too).
//
// Built a second time as bidserver-national (ZELTO_BENCH_NATIONAL): 10,000 bidders over 50 lanes
// on the same four cores, one server of this build and the baseline's, the paced run only unless
// ZELTO_BENCH_PACED_ONLY=0 asks for the others too.
#include "bidbench.h"

#include <QElapsedTimer>

using namespace bidbench;

namespace {

#ifdef ZELTO_BENCH_NATIONAL
constexpr int kLanes = 50;
constexpr int kBiddersPerLane = 200;
constexpr bool kNational = true;
#else
constexpr int kLanes = 20;
constexpr int kBiddersPerLane = 100;
constexpr bool kNational = false;
#endif
constexpr int kBidders = kLanes * kBiddersPerLane;
constexpr int kVehiclesPerLane = 10;
// Times every bidder drops at once in the run with the drops.
constexpr int kDrops = 8;

// A figure no part measured (its run failed or did not end in time) is negative.
struct Figures
{
    double p99 = -1;
    double cpuPerCopy = -1;      // the servers' CPU time per event copy delivered, paced
    double balancerPerCopy = -1; // HAProxy's, paced
    double taken = -1;
    double resyncSeconds = -1;
    double stormP99 = -1;
    double loopbackFloor = -1; // a sender's CPU per copy that does only the writes, same shape
};

// The simulator's run for one part of the measure, with the time it took; nothing (and a line
// saying so) when it failed or did not end in time: the other parts still run.
std::optional<QString> part(const Setup &setup, const Stand &stand, const QStringList &arguments, const QString &label, const QString &what)
{
    QElapsedTimer clock;
    clock.start();
    const std::optional<QString> output = trySimulate(setup, stand, arguments);
    if (!output)
        say(QStringLiteral("%1: %2: the simulator failed or did not end within %3 s").arg(label, what).arg(simulateLimitMs() / 1000));
    else
        say(QStringLiteral("%1: %2 took %3 s").arg(label, what).arg(clock.elapsed() / 1000.0, 0, 'f', 0));
    return output;
}

QString headline(const Figures &figures)
{
    // The parts a run did not make (the national run's saturation and drops) are left out.
    QStringList parts{QStringLiteral("%1 lanes").arg(kLanes), QStringLiteral("%1 bidders").arg(kBidders),
                      QStringLiteral("p99 %1 ms at 100 bids/s").arg(figures.p99)};
    if (figures.taken >= 0)
        parts.append(QStringLiteral("%1 bids/s at saturation").arg(qRound(figures.taken)));
    if (figures.resyncSeconds >= 0)
        parts.append(QStringLiteral("resync %1 s").arg(figures.resyncSeconds, 0, 'f', 1));
    parts.append(QStringLiteral("%1 us of server CPU per event copy").arg(figures.cpuPerCopy, 0, 'f', 1));
    if (figures.loopbackFloor >= 0)
        parts.last() += QStringLiteral(" (loopback floor %1 us)").arg(figures.loopbackFloor, 0, 'f', 1);
    return QStringLiteral("bidserver %1: %2").arg(kNational ? QStringLiteral("national") : QStringLiteral("saleday"), parts.join(QStringLiteral(", ")));
}

// Only the paced runs: ZELTO_BENCH_PACED_ONLY=1 (the national run's default; =0 there asks for all).
bool pacedRunsOnly()
{
    const QByteArray asked = qgetenv("ZELTO_BENCH_PACED_ONLY");
    return asked.isEmpty() ? kNational : asked == "1";
}

// simulatorOptions: given to each of the simulator's runs.
Figures measure(const Setup &setup, const QString &program, int servers, const QString &label, const QStringList &simulatorOptions = {})
{
    const Stand stand(setup, program, servers);
    const QStringList crowd = QStringList{QStringLiteral("--bidders"), QString::number(kBidders), QStringLiteral("--lanes"),
                                          QString::number(kLanes)}
                              + simulatorOptions;
    Figures figures;
    // ZELTO_BENCH_DROPS_ONLY=1: only the run with the drops (while looking for a cost there).
    const bool dropsOnly = qEnvironmentVariableIntValue("ZELTO_BENCH_DROPS_ONLY") == 1;
    const bool pacedOnly = pacedRunsOnly();
    const std::optional<QString> paced =
        dropsOnly ? std::nullopt
                  : part(setup, stand, crowd + QStringList{QStringLiteral("--rate"), QStringLiteral("100")}, label, QStringLiteral("paced run"));
    if (paced) {
        figures.p99 = figure(*paced, QStringLiteral("bid-to-all p99"));
        figures.cpuPerCopy = figure(*paced, QStringLiteral("server CPU per event copy"));
        say(QStringLiteral("%1: all %2 bidders in after: %3 ms").arg(label).arg(kBidders).arg(figure(*paced, QStringLiteral("bidders in after"))));
        say(QStringLiteral("%1: bid-to-all p50 at 100 offered bids/s: %2 ms").arg(label).arg(figure(*paced, QStringLiteral("bid-to-all p50"))));
        say(QStringLiteral("%1: bid-to-all p99 at 100 offered bids/s: %2 ms").arg(label).arg(figures.p99));
        say(QStringLiteral("%1: paced: %2 bids/s offered, %3 bids/s taken")
                .arg(label)
                .arg(qRound(figure(*paced, QStringLiteral("bids offered")) / seconds()))
                .arg(qRound(figure(*paced, QStringLiteral("bids taken")) / seconds())));
        say(QStringLiteral("%1: server CPU per delivered event copy: %2 us (%3 copies)")
                .arg(label)
                .arg(figures.cpuPerCopy, 0, 'f', 1)
                .arg(figure(*paced, QStringLiteral("event copies delivered"))));
        if (stand.balancer) {
            figures.balancerPerCopy = figure(*paced, QStringLiteral("balancer CPU per event copy"));
            say(QStringLiteral("%1: HAProxy's CPU per delivered event copy: %2 us").arg(label).arg(figures.balancerPerCopy, 0, 'f', 1));
            say(QStringLiteral("%1: bidders on the server that offered them at the end: %2 (offers followed %3, failed %4)")
                    .arg(label)
                    .arg(figure(*paced, QStringLiteral("bidders on the server that offered them")))
                    .arg(figure(*paced, QStringLiteral("offers to come directly followed")))
                    .arg(figure(*paced, QStringLiteral("offers that failed (back to the given address)"))));
        }
        say(QStringLiteral("%1: connections dropped, paced: %2").arg(label).arg(figure(*paced, QStringLiteral("connections dropped"))));
    }
    const std::optional<QString> saturated =
        dropsOnly || pacedOnly ? std::nullopt
                  : part(setup, stand, crowd + QStringList{QStringLiteral("--rate"), QStringLiteral("0")}, label, QStringLiteral("run at saturation"));
    if (saturated) {
        figures.taken = figure(*saturated, QStringLiteral("bids taken")) / seconds();
        say(QStringLiteral("%1: bids taken at saturation: %2 bids/s (%3 offered)")
                .arg(label)
                .arg(qRound(figures.taken))
                .arg(qRound(figure(*saturated, QStringLiteral("bids offered")) / seconds())));
        say(QStringLiteral("%1: bid-to-all p99 at saturation: %2 ms").arg(label).arg(figure(*saturated, QStringLiteral("bid-to-all p99"))));
        say(QStringLiteral("%1: connections dropped at saturation: %2").arg(label).arg(figure(*saturated, QStringLiteral("connections dropped"))));
    }
    // Every bidder's connection drops a third into a paced run while the auctioneers go on, and
    // again kDrops - 1 times, each a few seconds after all are back: the p99 while they come back
    // is of the bids of every drop's spell, several hundred, not the slowest of a few dozen.
    if (const std::optional<QString> storm = pacedOnly ? std::nullopt : part(setup, stand,
                 crowd + QStringList{QStringLiteral("--rate"), QStringLiteral("100"), QStringLiteral("--drop-after"), QString::number(qMax(1, seconds() / 3)),
                                     QStringLiteral("--drops"), QString::number(kDrops)},
                 label, QStringLiteral("run with the drops"))) {
        figures.resyncSeconds = figure(*storm, QStringLiteral("resync")) / 1000.0;
        figures.stormP99 = figure(*storm, QStringLiteral("bid-to-all p99 while they came back"));
        say(QStringLiteral("%1: all %2 dropped at once, %3 times, all back with their snapshot after: %4 s at the slowest, %5 s "
                           "the median drop (half of the bidders after %6 s)")
                .arg(label)
                .arg(kBidders)
                .arg(figure(*storm, QStringLiteral("drops")))
                .arg(figures.resyncSeconds, 0, 'f', 1)
                .arg(figure(*storm, QStringLiteral("resync median of the drops")) / 1000.0, 0, 'f', 1)
                .arg(figure(*storm, QStringLiteral("resync p50")) / 1000.0, 0, 'f', 1));
        const QRegularExpressionMatch phases =
            QRegularExpression(QStringLiteral("^resync phases [^:]*: (.*)$"), QRegularExpression::MultilineOption).match(*storm);
        if (phases.hasMatch())
            say(QStringLiteral("%1: on their way back (p50/p99): %2").arg(label, phases.captured(1)));
        const QRegularExpressionMatch byDrop =
            QRegularExpression(QStringLiteral("^bid-to-all p99 of each drop: ([0-9,-]*)"), QRegularExpression::MultilineOption).match(*storm);
        say(QStringLiteral("%1: bid-to-all p99 while they came back: %2 ms (%3 bids; each drop's: %4 ms)")
                .arg(label)
                .arg(figures.stormP99)
                .arg(figure(*storm, QStringLiteral("bids taken while they came back")))
                .arg(byDrop.hasMatch() ? byDrop.captured(1) : QStringLiteral("?")));
    }
    say(QStringLiteral("%1: %2").arg(label, headline(figures)));
    return figures;
}

// Each figure's median over runs (the lower middle one of an even count); a figure no run
// measured stays unmeasured.
Figures medians(const QList<Figures> &runs)
{
    const auto median = [&runs](double Figures::*field) {
        QList<double> values;
        for (const Figures &run : runs) {
            if (run.*field >= 0)
                values.append(run.*field);
        }
        if (values.isEmpty())
            return -1.0;
        std::sort(values.begin(), values.end());
        return values.at((values.size() - 1) / 2);
    };
    Figures result;
    for (double Figures::*field : {&Figures::p99, &Figures::cpuPerCopy, &Figures::balancerPerCopy, &Figures::taken, &Figures::resyncSeconds,
                                   &Figures::stormP99})
        result.*field = median(field);
    return result;
}

// How far value is from reference, in per cent; worse: whether a higher value is the worse one.
QString change(double value, double reference, bool higherIsWorse)
{
    if (reference <= 0 || value < 0)
        return QStringLiteral("n/a");
    const double percent = (value - reference) * 100.0 / reference;
    const bool within = (higherIsWorse ? percent : -percent) <= 10.0;
    return QString::asprintf("%+.0f%% (%s)", percent, within ? "within 10%" : "not within 10%");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Nine runs of the simulator (twelve with a baseline), each with 2,000 logins before it bids:
    // 30 s of bidding each (the runs with the drops a minute or more) keeps the whole benchmark
    // within about ten minutes.
    defaultSeconds() = 30;
    QElapsedTimer clock;
    clock.start();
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
    const int balancerThreads = qEnvironmentVariableIntValue("ZELTO_BENCH_BALANCER_THREADS");
    say(QStringLiteral("HAProxy's threads: %1").arg(balancerThreads > 0 ? QString::number(balancerThreads) : QStringLiteral("one for each core")));
    setup.makeBidders(kBidders);

    // This build's one server and the baseline's take turns, ZELTO_BENCH_ROUNDS times (default
    // one), so that both meet the same load; the headline takes the medians of the rounds. Every
    // second round the baseline goes first, so that neither always meets what the one before it
    // left (the database's state, the machine's other work).
    const int rounds = qMax(1, qEnvironmentVariableIntValue("ZELTO_BENCH_ROUNDS"));
    QList<Figures> ours;
    QList<Figures> before;
    for (int round = 1; round <= rounds; ++round) {
        const QString suffix = rounds > 1 ? QStringLiteral(", round %1").arg(round) : QString();
        const bool baselineFirst = round % 2 == 0 && !baselineBidServer().isEmpty();
        if (baselineFirst)
            before.append(measure(setup, baselineBidServer(), 1, QStringLiteral("before, one server") + suffix));
        ours.append(measure(setup, thisBidServer(), 1, QStringLiteral("one server") + suffix));
        if (!baselineFirst && !baselineBidServer().isEmpty())
            before.append(measure(setup, baselineBidServer(), 1, QStringLiteral("before, one server") + suffix));
    }
    const Figures one = medians(ours);
    // ZELTO_BENCH_ONE_SERVER=1 leaves out the stands of two servers (the national run never has them).
    if (!kNational && qEnvironmentVariableIntValue("ZELTO_BENCH_ONE_SERVER") != 1) {
        const Figures two = measure(setup, thisBidServer(), 2, QStringLiteral("two servers behind HAProxy"));
        // For the record: the same two servers with every event copy passing HAProxy
        // (ZELTO_BENCH_SKIP_THROUGH=1 leaves it out, for runs that compare one server and two).
        const bool skipThrough = qEnvironmentVariableIntValue("ZELTO_BENCH_SKIP_THROUGH") == 1;
        const Figures through = skipThrough ? Figures()
                                            : measure(setup, thisBidServer(), 2, QStringLiteral("two servers, bidders staying on HAProxy"),
                                                      {QStringLiteral("--ignore-direct")});
        const auto compare = [&one](const QString &what, const Figures &other) {
            say(QStringLiteral("%1 against one: p99 %2; saturation %3; resync %4; p99 while they came back %5")
                    .arg(what, change(other.p99, one.p99, true), change(other.taken, one.taken, false),
                         change(other.resyncSeconds, one.resyncSeconds, true), change(other.stormP99, one.stormP99, true)));
            // The CPU the four cores spend per copy, servers and balancer.
            if (one.cpuPerCopy > 0 && other.cpuPerCopy > 0 && other.balancerPerCopy >= 0)
                say(QStringLiteral("%1: CPU per delivered event copy: one server %2 us; two servers %3 us + HAProxy %4 us")
                        .arg(what)
                        .arg(one.cpuPerCopy, 0, 'f', 1)
                        .arg(other.cpuPerCopy, 0, 'f', 1)
                        .arg(other.balancerPerCopy, 0, 'f', 1));
        };
        compare(QStringLiteral("two servers"), two);
        if (!skipThrough)
            compare(QStringLiteral("two servers, bidders staying on HAProxy,"), through);
    }
    if (!before.isEmpty()) {
        const Figures old = medians(before);
        say(QStringLiteral("before: %1").arg(headline(old)));
        say(QStringLiteral("before against now: CPU per event copy %1 us against %2 us (%3x less); p99 %4 ms against %5 ms; "
                           "saturation %6 against %7 bids/s; resync %8 against %9 s (-1: not measured)")
                .arg(old.cpuPerCopy, 0, 'f', 1)
                .arg(one.cpuPerCopy, 0, 'f', 1)
                .arg(one.cpuPerCopy > 0 ? old.cpuPerCopy / one.cpuPerCopy : -1, 0, 'f', 2)
                .arg(old.p99)
                .arg(one.p99)
                .arg(old.taken < 0 ? -1 : qRound(old.taken))
                .arg(one.taken < 0 ? -1 : qRound(one.taken))
                .arg(old.resyncSeconds, 0, 'f', 1)
                .arg(one.resyncSeconds, 0, 'f', 1));
    }
    // What the loopback alone costs per copy in this shape, on these cores (the process's own,
    // which the program keeps); the headline shows it beside the server's figure.
    Figures shown = one;
    const std::optional<QString> floor = tryRun(qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bench/bench_loopback-floor"),
                                                {QString::number(kLanes), QString::number(kBiddersPerLane)}, 300'000);
    if (floor) {
        shown.loopbackFloor = figure(*floor, QStringLiteral("loopback floor"));
        say(QStringLiteral("a sender that only writes, in this shape: %1 us of its CPU per copy").arg(shown.loopbackFloor, 0, 'f', 1));
    } else {
        say(QStringLiteral("the loopback floor could not be measured"));
    }
    say(headline(shown));
    say(QStringLiteral("the benchmark took %1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 0));
    return 0;
}
