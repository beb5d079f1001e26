/*
 * Runs a crowd of simulated bidders against a bid server and prints how long a taken bid needs to
 * reach everyone who follows its lane. The main thread reads the options, starts the auctioneers
 * and spreads the bidders over worker threads, then only watches the shared Stats from timers: it
 * waits for the crowd, starts the bidding, drops the connections when asked and ends the event
 * loop. Each Crowd keeps a Tally of its own, and these are added up once its thread has ended.
 * Latencies are worked out only from the sum, because a bid's sender and those who see it may
 * belong to different threads. All times compared are milliseconds of one clock, stats.clock.
 */
#include "bidsim/simulator.h"

#include "bidsim/simcrowd.h"
#include "bidsim/simlink.h"
#include "bidsim/simsetup.h"
#include "common/hostport.h"
#include "common/messages.h"
#include "common/payload.h"
#include "core/passwordhash.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace sim {
namespace {

// The longest wait for the whole crowd, from the start of the clock; after it the bidding starts
// with the bidders that are in.
constexpr qint64 kCrowdWaitMs = 120'000;

// The CPU time (user and system) the processes have used so far, in ms; -1 when one cannot be read.
qint64 cpuMs(const QList<qint64> &pids)
{
    qint64 total = 0;
    for (const qint64 pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // One process that cannot be read makes the whole result -1, since a sum over the others
        // would look like a real figure. An empty list gives 0.
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // The command name may itself hold spaces and parentheses, so the line is split only after
        // the last closing one.
        const QByteArray line = stat.readAll();
        // The fields after the command's closing parenthesis: state is the first, utime the 12th.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // Indexes 11 and 12, utime and stime, are read below, so 13 fields are the least that will
        // do.
        if (fields.size() < 13)
            return -1;
        total += fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    // The kernel counts in clock ticks. At 100 ticks a second, 250 ticks are 2500 ms; multiplying
    // before dividing keeps the part below a second.
    return total * 1000 / sysconf(_SC_CLK_TCK);
}

// The nearest-rank percentile: always one of the values, never a mean of two. The list is taken by
// value because it gets sorted. p must be above 0, or the index would be -1.
qint64 percentile(QList<qint64> values, double p)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    // Of 10 values, p 0.5 gives ceil(5) - 1 = 4, the fifth smallest, and p 0.99 gives ceil(9.9) -
    // 1 = 9, the largest. So with few values the p99 is simply the slowest one.
    return values.at(qMin(values.size() - 1, qsizetype(std::ceil(p * values.size())) - 1));
}

// The simulator's run, in the crowd's namespace (a unity batch must not see its names).
int run(QCoreApplication &app, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated internet bidders against a running bid server. Strategies: ") + kStrategies.join(QStringLiteral(", ")));
    parser.addHelpOption();
    // The values stay text here and are checked where they are read further down: a text that is
    // no number becomes 0 there, and is then raised to the least allowed value where there is one.
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Bid server host."), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Bid server port."), QStringLiteral("n"), QStringLiteral("9202"));
    const QCommandLineOption certificate(QStringLiteral("certificate"), QStringLiteral("The server's certificate (TLS); none: plain TCP."),
                                         QStringLiteral("file"));
    const QCommandLineOption var(QStringLiteral("var"), QStringLiteral("Folder of the bidders' logins."), QStringLiteral("dir"),
                                 QStringLiteral("var"));
    const QCommandLineOption bidders(QStringLiteral("bidders"), QStringLiteral("Simulated bidders."), QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the bidders' choices."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption auction(QStringLiteral("auction"), QStringLiteral("Auction to follow."), QStringLiteral("id"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long to bid."), QStringLiteral("n"), QStringLiteral("60"));
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Offered bids per second in all (0: no limit)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption cap(QStringLiteral("cap"), QStringLiteral("Highest amount a bidder goes to."), QStringLiteral("n"),
                                 QStringLiteral("20000"));
    const QCommandLineOption strategies(QStringLiteral("strategies"), QStringLiteral("Comma list of strategies, used in turn."),
                                        QStringLiteral("list"), kStrategies.join(QLatin1Char(',')));
    const QCommandLineOption makeBiddersOption(QStringLiteral("make-bidders"), QStringLiteral("Create n bidders' logins and end."),
                                               QStringLiteral("n"));
    const QCommandLineOption pool(QStringLiteral("pool"), QStringLiteral("Pool whose buyer domain gets the bidders."),
                                  QStringLiteral("code"), QStringLiteral("DEMO"));
    const QCommandLineOption dbHost(QStringLiteral("db-host"), QStringLiteral("Database host."), QStringLiteral("host"));
    const QCommandLineOption dbPort(QStringLiteral("db-port"), QStringLiteral("Database port."), QStringLiteral("port"));
    const QCommandLineOption dbName(QStringLiteral("db-name"), QStringLiteral("Database name."), QStringLiteral("name"), QStringLiteral("zelto"));
    const QCommandLineOption driveLine(QStringLiteral("drive-line"), QStringLiteral("Sale line the auctioneer drives."),
                                       QStringLiteral("id"));
    const QCommandLineOption auctioneer(QStringLiteral("auctioneer"), QStringLiteral("DOMAIN\\user the auctioneer works as."),
                                        QStringLiteral("user"));
    const QCommandLineOption lotSeconds(QStringLiteral("lot-seconds"), QStringLiteral("How long each vehicle is open for bids."),
                                        QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption dbUser(QStringLiteral("db-user"), QStringLiteral("Database user that may create bidders."),
                                    QStringLiteral("user"), QStringLiteral("postgres"));
    const QCommandLineOption lanes(QStringLiteral("lanes"),
                                   QStringLiteral("Spread the bidders over the auction's first n sale lines holding vehicles, each "
                                                  "bidder following its own; with --auctioneer an auctioneer drives each of them."),
                                   QStringLiteral("n"));
    const QCommandLineOption dropAfter(QStringLiteral("drop-after"),
                                       QStringLiteral("Seconds into the bidding when every bidder's connection drops at once and "
                                                      "comes back (the time until all have their snapshot again is measured)."),
                                       QStringLiteral("n"));
    const QCommandLineOption drops(QStringLiteral("drops"),
                                   QStringLiteral("How many times every connection drops: each next drop comes a few seconds after "
                                                  "every bidder is back, and the run goes on until the last (default 1)."),
                                   QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption serverPid(QStringLiteral("server-pid"),
                                       QStringLiteral("Process ids of the servers (comma list) whose CPU time per event copy delivered "
                                                      "is measured over the bidding."),
                                       QStringLiteral("list"));
    const QCommandLineOption balancerPid(QStringLiteral("balancer-pid"),
                                         QStringLiteral("Process id of a balancer in front of the servers whose CPU time per event "
                                                        "copy is measured apart."),
                                         QStringLiteral("pid"));
    const QCommandLineOption ignoreDirect(QStringLiteral("ignore-direct"),
                                          QStringLiteral("Stay on the given address when a server behind a balancer offers to take "
                                                         "the bidder directly (for comparison)."));
    parser.addOptions({host, port, certificate, var, bidders, seed, auction, seconds, rate, cap, strategies, makeBiddersOption, pool,
                       dbHost, dbPort, dbName, dbUser, driveLine, auctioneer, lotSeconds, lanes, dropAfter, drops, serverPid, balancerPid,
                       ignoreDirect});
    // process() ends the program itself for --help or an unknown option. After it, run() returns 2
    // for arguments or files that cannot be used, 1 for a database failure and 0 for a finished
    // run.
    parser.process(arguments);
    // Making the bidders and running them use this same path, so both runs need the same --var,
    // and the same working folder when it is relative.
    const QString loginsPath = QDir(parser.value(var)).absoluteFilePath(QStringLiteral("sim-bidders.txt"));
    const PgConnection::Options database{parser.value(dbHost), parser.value(dbPort).toInt(), parser.value(dbName),
                                         parser.value(dbUser), QStringLiteral("zelto-bidserver-simulate")};

    // This mode needs only the database and ends here, before the options of a bidding run are
    // looked at.
    if (parser.isSet(makeBiddersOption)) {
        try {
            return makeBidders(database, parser.value(pool), qMax(1, parser.value(makeBiddersOption).toInt()), loginsPath);
        } catch (const EDatabaseError &error) {
            QTextStream(stderr) << "zelto-bidserver simulate: " << error.message() << '\n';
            return 1;
        }
    }

    Options options;
    options.host = parser.value(host);
    options.port = quint16(parser.value(port).toUInt());
    // options keeps just the bare context pointer, so tls has to live in run() itself, until the
    // crowds that use it are deleted.
    SimTls tls;
    if (parser.isSet(certificate)) {
        QString problem;
        if (!tls.load(parser.value(certificate), &problem)) {
            QTextStream(stderr) << "zelto-bidserver simulate: " << problem << '\n';
            return 2;
        }
        options.tls = tls.context();
    }
    options.auctionId = parser.value(auction).toInt();
    options.followOffer = !parser.isSet(ignoreDirect);
    options.seconds = qMax(1, parser.value(seconds).toInt());
    options.rate = parser.value(rate).toDouble();
    options.cap = qMax<qint64>(100, parser.value(cap).toLongLong());
    for (const QString &name : parser.value(strategies).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The position in kStrategies is cast to Strategy below, so the list and the enum must
        // keep the same order.
        const qsizetype index = kStrategies.indexOf(name.trimmed().toLower());
        if (index < 0) {
            QTextStream(stderr) << "zelto-bidserver simulate: unknown strategy " << name << '\n';
            return 2;
        }
        // A name may come twice: the bidders take the list in turn, so a strategy listed twice out
        // of three entries gets two thirds of them.
        options.strategies.append(Strategy(index));
    }
    QString error;
    // readLogins() leaves error empty when it found at least one login, which is what the next
    // test relies on.
    options.logins = readLogins(loginsPath, &error);
    if (options.auctionId <= 0 || options.strategies.isEmpty() || !error.isEmpty()) {
        QTextStream(stderr) << "zelto-bidserver simulate: " << (error.isEmpty() ? QStringLiteral("--auction is needed") : error) << '\n';
        return 2;
    }

    QList<qint64> serverPids;
    for (const QString &pid : parser.value(serverPid).split(QLatin1Char(','), Qt::SkipEmptyParts))
        serverPids.append(pid.trimmed().toLongLong());
    // Without --drop-after this is 0, which means no drops at all, whatever --drops says.
    options.dropAfterMs = qMax(0, parser.value(dropAfter).toInt()) * 1000LL;
    options.drops = qMax(1, parser.value(drops).toInt());
    // Drawn from the system's generator and not from --seed, so it differs between runs with the
    // same seed.
    options.runKey = QString::number(QRandomGenerator::system()->generate64(), 36);
    // Without the option the list is empty and the balancer's figures are left out of the output.
    const QList<qint64> balancerPids = parser.isSet(balancerPid) ? QList<qint64>{parser.value(balancerPid).toLongLong()} : QList<qint64>{};
    // The auctioneers live in this thread: their timers fire only inside app.exec() below, so the
    // lots already change while the crowd is still coming in. They end when run() returns, after
    // the bidders.
    std::vector<std::unique_ptr<Auctioneer>> drivers;
    try {
        if (parser.isSet(lanes)) {
            // May hold fewer lines than asked for, when the auction has fewer with vehicles.
            options.lanes = auctionLanes(database, options.auctionId, qMax(1, parser.value(lanes).toInt()));
            if (options.lanes.isEmpty()) {
                QTextStream(stderr) << "zelto-bidserver simulate: the auction has no sale line with vehicles\n";
                return 2;
            }
        }
        const int lotTime = qMax(1, parser.value(lotSeconds).toInt());
        // --drive-line goes first: it gives one auctioneer for that line even when --lanes is set.
        // Otherwise --auctioneer gives one for each lane found above, and so none without --lanes.
        if (parser.isSet(driveLine)) {
            drivers.push_back(std::make_unique<Auctioneer>(database, parser.value(auctioneer), options.auctionId,
                                                           parser.value(driveLine).toInt(), lotTime));
        } else if (parser.isSet(auctioneer)) {
            for (const int lane : std::as_const(options.lanes))
                drivers.push_back(std::make_unique<Auctioneer>(database, parser.value(auctioneer), options.auctionId, lane, lotTime));
        }
    } catch (const EDatabaseError &error) {
        QTextStream(stderr) << "zelto-bidserver simulate: the auctioneers cannot start: " << error.message() << '\n';
        return 1;
    }
    // Shared by all threads and held by reference, so it must outlive the crowds. Its clock starts
    // before any bidder exists, because every later time is read from it.
    Stats stats(int(options.lanes.size()));
    stats.clock.start();
    const int count = qMax(1, parser.value(bidders).toInt());
    const quint32 baseSeed = parser.value(seed).toUInt();
    // The bidders' connections are spread over four threads, so that reading a thousand TLS
    // streams is not what the figures measure: each wake of a thread looks at all its sockets,
    // and with the count taken from the cores a run pinned to two of them had one thread for all.
    const int threadCount = 4;
    QList<QThread *> threads;
    QList<Crowd *> crowds;
    for (int t = 0; t < threadCount; ++t) {
        auto *thread = new QThread;
        // Each thread offers its share of the paced load.
        auto *crowd = new Crowd(stats, options.rate / threadCount);
        // The crowd moves before its thread starts; from then on calls go to it through
        // invokeMethod, which runs them in that thread.
        crowd->moveToThread(thread);
        thread->start();
        threads.append(thread);
        crowds.append(crowd);
    }
    for (int i = 0; i < count; ++i) {
        // Every thread gets each strategy alike: a thread of proxies alone (which bid once a
        // vehicle) could not offer its share of the paced load.
        const qsizetype strategyCount = options.strategies.size();
        // With three strategies, bidders 0 to 2 go to the first thread, 3 to 5 to the second, and
        // 12 to 14 to the first again; the line below gives each such group all three strategies.
        Crowd *crowd = crowds.at(int((i / strategyCount) % threadCount));
        const Strategy strategy = options.strategies.at(i % strategyCount);
        // The bidder has to be made in the crowd's thread, as a QObject and its parent must share
        // one. The call runs later, so the loop's values are copied; options and stats are
        // references to locals of run() and must not change or go away while the threads run.
        QMetaObject::invokeMethod(crowd, [crowd, i, strategy, &options, &stats, baseSeed] {
            // Each bidder gets its own seed that repeats with the same --seed: for seed 1, bidder
            // 3 gets 7919 + 3 = 7922. The unsigned arithmetic may wrap, which does no harm.
            auto *bidder = new SimBidder(i, strategy, options, stats, *crowd, baseSeed * 7919u + quint32(i));
            bidder->setParent(crowd);
            // The connections open one a millisecond, not a thousand at once: the server's
            // queue of connections waiting to be taken would refuse many and they would start
            // again and again.
            QTimer::singleShot(i, bidder, [bidder] { bidder->start(); });
        });
    }
    // The bidding starts once every bidder is in (or after a limit of waiting): the figures are
    // those of the whole crowd, not of a thousand logins.
    QTimer waitForCrowd;
    // Ticks every 50 ms once a run with drops is bidding. The variables below are touched only by
    // this thread's timers, so they need no lock.
    QTimer dropTimer;
    qint64 bidFrom = 0; // ms, when the bidding started
    qint64 cpuAtStart = -1;
    qint64 balancerAtStart = -1;
    QObject::connect(&waitForCrowd, &QTimer::timeout, &app, [&] {
        // Tested at every 100 ms tick until all are in or the wait is over.
        if (stats.joined < count && stats.clock.elapsed() < kCrowdWaitMs)
            return;
        // Stopped at once, so that the bidding is started only one time.
        waitForCrowd.stop();
        QTextStream(stdout) << "bidders in: " << stats.joined.load() << " bidders\n"
                            << "bidders in after: " << stats.clock.elapsed() << " ms\n";
        // Read just before the bidding is let loose, so that the cost of the logins stays out of
        // the CPU figures.
        cpuAtStart = cpuMs(serverPids);
        balancerAtStart = cpuMs(balancerPids);
        // Set before the crowds are told to start, so that each finds it true when its queued call
        // runs.
        stats.bidding = true;
        for (Crowd *crowd : std::as_const(crowds))
            QMetaObject::invokeMethod(crowd, &Crowd::startBidding, Qt::QueuedConnection);
        bidFrom = stats.clock.elapsed();
        // A run with drops is ended by dropTimer's handler, which may go beyond the asked seconds;
        // without drops a single timer ends it.
        if (options.dropAfterMs > 0)
            dropTimer.start(50);
        else
            QTimer::singleShot(options.seconds * 1000, &app, &QCoreApplication::quit);
    });
    // The drops: the first dropAfterMs into the bidding, each next one kDropGapMs after every
    // bidder of the one before is back. A run with drops bids its seconds, and on until its drops
    // are done.
    QList<qint64> dropTimes; // ms, when every connection was dropped, by the drop's number
    qint64 allBackAt = -1;   // when every bidder of the last drop was back
    bool dropsOver = false;
    // Starts one drop. awaiting gets the full count before the calls are queued, so that no crowd
    // can work on the drop with the old number. The drop's number, from 0, is copied into each
    // call because dropTimes grows later.
    const auto dropNow = [&](qint64 now) {
        dropTimes.append(now);
        allBackAt = -1;
        stats.awaiting = count;
        for (Crowd *crowd : std::as_const(crowds))
            QMetaObject::invokeMethod(crowd, [crowd, drop = int(dropTimes.size() - 1)] { crowd->dropAll(drop); }, Qt::QueuedConnection);
    };
    // Each tick takes the first case that fits: no drop made yet, bidders still missing, all drops
    // made, or a pause before the next one. Only the last step, after the cases, can end the run.
    QObject::connect(&dropTimer, &QTimer::timeout, &app, [&] {
        const qint64 now = stats.clock.elapsed();
        if (dropsOver) {
            // Nothing more to drop.
        } else if (dropTimes.isEmpty()) {
            if (now - bidFrom >= options.dropAfterMs)
                dropNow(now);
        } else if (stats.awaiting > 0) {
            // Bidders missing for this long end the whole series: the drops still to come are not
            // made, and the run ends as soon as its seconds are over.
            if (now - dropTimes.constLast() >= kDropGiveUpMs)
                dropsOver = true;
        } else if (dropTimes.size() >= options.drops) {
            dropsOver = true;
        } else {
            // The tick that first sees everyone back, so up to about 50 ms late. It only paces the
            // next drop; the resync figures come from the bidders' own tallies.
            if (allBackAt < 0)
                allBackAt = now;
            if (now - allBackAt >= kDropGapMs)
                dropNow(now);
        }
        // Both must hold: with 60 seconds asked and the last drop settled after 75, the run ends
        // at 75; settled after 40, it goes on to 60.
        if (dropsOver && now - bidFrom >= options.seconds * 1000LL)
            app.quit();
    });
    waitForCrowd.start(100);
    app.exec();
    // The real length, since drops can stretch the run; it is at least 1 because the rates divide
    // by it. It is taken, like the CPU readings below, before the crowds are stopped, so that
    // closing the connections is not counted.
    const qint64 biddingMs = qMax<qint64>(1, stats.clock.elapsed() - bidFrom);
    const qint64 cpuAtEnd = cpuMs(serverPids);
    const qint64 balancerAtEnd = cpuMs(balancerPids);
    // The bidders stop with their threads; their tallies stay for the count.
    Tally total;
    for (int t = 0; t < threadCount; ++t) {
        Crowd *crowd = crowds.at(t);
        // Blocks until stop() has run in the crowd's own thread, which needs that thread's event
        // loop, so it has to come before quit(). Only after wait() can the tally be read here
        // without a lock, and the crowd be deleted along with the bidders that are its children.
        QMetaObject::invokeMethod(crowd, &Crowd::stop, Qt::BlockingQueuedConnection);
        threads.at(t)->quit();
        threads.at(t)->wait();
        delete threads.at(t);
        total.add(crowd->tally);
        delete crowd;
    }

    // A taken bid counts once every connection that follows its lane has seen its event. While
    // the bidders come back after a drop (from the drop to the last one's snapshot), a bid counts
    // as seen by the connections back by then; the bids of every drop's spell are taken together.
    struct Spell
    {
        qint64 from = 0;
        qint64 to = -1; // ms, when the last bidder was back; -1: nobody came back
        qsizetype back = 0;
    };
    QList<Spell> spells;
    QList<qint64> allResyncs;
    for (qsizetype drop = 0; drop < dropTimes.size(); ++drop) {
        // Empty when no bidder reported back after this drop.
        const QList<qint64> resyncs = total.resyncMs.value(drop);
        allResyncs += resyncs;
        const qint64 slowest = resyncs.isEmpty() ? -1 : *std::max_element(resyncs.cbegin(), resyncs.cend());
        // A drop at 30000 whose slowest bidder took 1800 ms gives the spell 30000 to 31800. With
        // nobody back the end is -1, so no bid can fall into it.
        spells.append({dropTimes.at(drop), slowest < 0 ? -1 : dropTimes.at(drop) + slowest, resyncs.size()});
    }
    // The spell a bid was taken in (its index), -1: none.
    const auto spellOf = [&spells](qint64 atMs) {
        // Both ends count as inside the spell.
        const auto found =
            std::find_if(spells.cbegin(), spells.cend(), [atMs](const Spell &spell) { return atMs >= spell.from && atMs <= spell.to; });
        return found == spells.cend() ? qsizetype(-1) : qsizetype(found - spells.cbegin());
    };
    QList<qint64> latencies;
    QList<qint64> stormLatencies;
    QList<QList<qint64>> stormLatenciesByDrop(spells.size());
    // Goes over the bids that were taken and looks each up by its key among the events seen. A bid
    // nobody saw gets an empty entry with no connections and adds no latency.
    for (auto taken = total.sentAt.cbegin(); taken != total.sentAt.cend(); ++taken) {
        const Tally::Seen seen = total.seen.value(taken.key());
        if (const qsizetype spell = spellOf(taken->atMs); spell >= 0) {
            if (seen.connections > 0) {
                // The latency runs from the sending of the bid to the last connection that saw it.
                stormLatencies.append(seen.lastAt - taken->atMs);
                stormLatenciesByDrop[spell].append(seen.lastAt - taken->atMs);
            }
        } else if (seen.connections >= qMax(1, stats.following[taken->lane].load())) {
            // Reached only when as many connections saw the bid as follow its lane, and at least
            // one even if none is counted there. Other bids give no latency; they show only as the
            // gap between the bids taken and the bids seen by all.
            latencies.append(seen.lastAt - taken->atMs);
        }
    }
    QTextStream out(stdout);
    if (!spells.isEmpty()) {
        // Each drop's time until every bidder was back; a drop some never came back from counts
        // as not measured (-1) and makes the slowest -1 too.
        QList<qint64> resyncs;
        QStringList backs;
        for (const Spell &spell : std::as_const(spells)) {
            // A -1 sorts before the real times in the median printed below: for -1, 900 and 1200
            // ms the median is 900, while the slowest is given as -1.
            resyncs.append(spell.to < 0 || spell.back < count ? -1 : spell.to - spell.from);
            backs.append(QString::number(spell.back));
        }
        const bool allMeasured = std::none_of(resyncs.cbegin(), resyncs.cend(), [](qint64 ms) { return ms < 0; });
        // The first two resync lines rank the drops by their slowest bidder; the p50 after them
        // and the phases rank the single bidders of all drops together.
        out << "drops: " << spells.size() << " drops\n"
            << "bidders back after each drop: " << backs.join(QLatin1Char(',')) << " bidders\n"
            << "resync: " << (allMeasured ? *std::max_element(resyncs.cbegin(), resyncs.cend()) : -1) << " ms\n"
            << "resync median of the drops: " << percentile(resyncs, 0.5) << " ms\n"
            << "resync p50: " << percentile(allResyncs, 0.5) << " ms\n"
            // Where a bidder's way back goes: its connection, its login, its snapshot.
            << "resync phases (p50/p99 of all drops): connected " << percentile(total.reconnectMs, 0.5) << "/"
            << percentile(total.reconnectMs, 0.99) << " ms, logged in " << percentile(total.reloginMs, 0.5) << "/"
            << percentile(total.reloginMs, 0.99) << " ms, snapshot " << percentile(allResyncs, 0.5) << "/"
            << percentile(allResyncs, 0.99) << " ms\n"
            << "bids taken while they came back: " << stormLatencies.size() << " bids\n"
            << "bid-to-all p99 while they came back: " << percentile(stormLatencies, 0.99) << " ms\n";
        // One slow drop makes the p99 of all of them: each drop's own, to tell which.
        QStringList byDrop;
        // In the order of the drops; one without a taken bid that was seen shows -1.
        for (const QList<qint64> &drop : std::as_const(stormLatenciesByDrop))
            byDrop.append(QString::number(percentile(drop, 0.99)));
        out << "bid-to-all p99 of each drop: " << byDrop.join(QLatin1Char(',')) << " ms\n";
    }
    if (!serverPids.isEmpty()) {
        // Without both readings there is no difference to give, as when a server ended during the
        // run.
        const qint64 cpu = cpuAtStart < 0 || cpuAtEnd < 0 ? -1 : cpuAtEnd - cpuAtStart;
        // Milliseconds are turned into microseconds for each copy: 1500 ms over 300000 copies are
        // 5 us. Without copies the figure is -1, not a division by zero.
        out << "server CPU: " << cpu << " ms\n"
            << "event copies delivered: " << total.copies << " copies\n"
            << "server CPU per event copy: " << (cpu < 0 || total.copies == 0 ? -1.0 : cpu * 1000.0 / double(total.copies))
            << " us\n";
    }
    if (!balancerPids.isEmpty()) {
        // Worked out like the servers' figure and divided by the same number of copies, so the two
        // can be compared directly.
        const qint64 cpu = balancerAtStart < 0 || balancerAtEnd < 0 ? -1 : balancerAtEnd - balancerAtStart;
        out << "balancer CPU: " << cpu << " ms\n"
            << "balancer CPU per event copy: " << (cpu < 0 || total.copies == 0 ? -1.0 : cpu * 1000.0 / double(total.copies))
            << " us\n";
    }
    // The rates use the measured length of the bidding: 12000 bids taken in 60000 ms are 200
    // bids/s. Time spent on drops is included, so they lower the rates. The last line gathers the
    // main figures once more.
    out << "bids offered: " << total.offered << " bids\n"
        << "bids taken: " << total.taken << " bids\n"
        << "bids offered per second: " << qRound(total.offered * 1000.0 / double(biddingMs)) << " bids/s\n"
        << "bids taken per second: " << qRound(total.taken * 1000.0 / double(biddingMs)) << " bids/s\n"
        << "bids refused: " << total.refused << " bids\n"
        << "late bids refused: " << total.lateRefused << " bids\n"
        << "connections dropped: " << total.drops << " connections\n"
        << "bids sent again after a lost answer: " << total.resent << " bids\n"
        << "offers to come directly followed: " << total.moves << " times\n"
        << "offers that failed (back to the given address): " << total.failedMoves << " times\n"
        << "bidders on the server that offered them: " << total.onOffered << " bidders\n"
        << "bids seen by all: " << latencies.size() << " bids\n"
        << "bid-to-all p50: " << percentile(latencies, 0.5) << " ms\n"
        << "bid-to-all p99: " << percentile(latencies, 0.99) << " ms\n"
        << "bidserver: " << count << " bidders, bid-to-all p99 " << percentile(latencies, 0.99) << " ms, "
        << qRound(total.taken * 1000.0 / double(biddingMs)) << " bids/s\n";
    return 0;
}

} // namespace
} // namespace sim

// The way in from outside: run() sits in an unnamed namespace and cannot be called from another
// translation unit. It needs an application whose event loop is not running yet, because run()
// starts and ends that loop itself.
int runSimulator(QCoreApplication &app, const QStringList &arguments)
{
    return sim::run(app, arguments);
}
