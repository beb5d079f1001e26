// The bid server under 1,000 simulated internet bidders on one sale line for 60 s: the time from
// a bid to the moment every connection saw its event at 100 offered bids per second, and the
// bids taken per second when the bidders bid as fast as they can, both from the moment all the
// bidders are in. Baseline: the same bids straight into the database through pgbench. Ends with
// "bidserver: 1000 bidders, bid-to-all p99 N ms, M bids/s".
// (ZELTO_BENCH_SECONDS=n runs n seconds instead, for profiling.)
#include "testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBidders = 1000;
// ZELTO_BENCH_SECONDS shortens the runs while looking for a cost; the figures are for 60 s.
const int kSeconds = qEnvironmentVariableIntValue("ZELTO_BENCH_SECONDS") > 0 ? qEnvironmentVariableIntValue("ZELTO_BENCH_SECONDS") : 60;

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench bidserver: %s\n", qPrintable(why));
    std::exit(1);
}

QString bidserver()
{
    return qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/zelto-bidserver");
}

QString run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0)
        fail(QStringLiteral("%1 %2 failed").arg(program, arguments.join(QLatin1Char(' '))));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The figure of a "name: value unit" line of the simulator.
double figure(const QString &output, const QString &name)
{
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral(": (-?[0-9.]+)"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(output);
    if (!match.hasMatch())
        fail(QStringLiteral("no %1 in the simulator's output:\n%2").arg(name, output));
    return match.captured(1).toDouble();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestDb db;
    if (!db.isValid())
        fail(db.error());
    QFile fixture(qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/tests/bid/bidding_fixture.sql"));
    if (!fixture.open(QIODevice::ReadOnly) || !db.exec(QString::fromUtf8(fixture.readAll())))
        fail(QStringLiteral("the fixture: ") + db.error());
    if (!db.exec(QStringLiteral("INSERT INTO app_users (username, logindomain, fullname, enabled, pool_id) "
                                "VALUES ('clerk', 'P91', 'Auctioneer', 1, 91)")))
        fail(db.error());
    QTemporaryDir var;
    const QStringList dbArguments{QStringLiteral("--db-host"), db.host(), QStringLiteral("--db-port"), QString::number(db.port()),
                                  QStringLiteral("--db-name"), db.name()};
    run(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"),
         QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
         QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), var.filePath(QStringLiteral("server.key")),
         QStringLiteral("-out"), var.filePath(QStringLiteral("server.crt"))},
        60'000);
    QFile ini(var.filePath(QStringLiteral("appserver.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write the settings"));
    // The bench's bidders bid far more often than people do; the per-bidder cap would hide the
    // server. They all come from this machine, as no crowd of a sale does.
    ini.write("[Server]\nCertificate=server.crt\nKey=server.key\n[BidServer]\nBidsPerSecond=1000\nBidBurst=1000\n"
              "MaxPendingLogins=5000\nMaxPendingPerAddress=5000\n");
    ini.close();
    run(bidserver(), QStringList{QStringLiteral("simulate"), QStringLiteral("--make-bidders"), QString::number(kBidders),
                                 QStringLiteral("--pool"), QStringLiteral("P91"), QStringLiteral("--var"), var.path()}
                         + dbArguments,
        600'000);

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.start(bidserver(), QStringList{QStringLiteral("--var"), var.path(), QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                                          QStringLiteral("--port"), QStringLiteral("0")}
                                  + dbArguments);
    QString port;
    for (int i = 0; i < 3000 && port.isEmpty(); ++i) {
        QFile file(var.filePath(QStringLiteral("bidserver.port")));
        if (file.open(QIODevice::ReadOnly))
            port = QString::fromUtf8(file.readAll()).trimmed();
        if (port.isEmpty() && server.waitForFinished(20))
            fail(QStringLiteral("the bid server ended at start"));
    }
    const auto simulate = [&](const QString &rate) {
        return run(bidserver(),
                   QStringList{QStringLiteral("simulate"), QStringLiteral("--port"), port, QStringLiteral("--certificate"),
                               var.filePath(QStringLiteral("server.crt")), QStringLiteral("--var"), var.path(),
                               QStringLiteral("--bidders"), QString::number(kBidders), QStringLiteral("--auction"), QStringLiteral("961"),
                               QStringLiteral("--seconds"), QString::number(kSeconds), QStringLiteral("--rate"), rate,
                               QStringLiteral("--strategies"), QStringLiteral("increment,proxy,jump,sniper"), QStringLiteral("--cap"),
                               QStringLiteral("1000000000"), QStringLiteral("--drive-line"), QStringLiteral("951"),
                               QStringLiteral("--auctioneer"), QStringLiteral("P91\\clerk"), QStringLiteral("--lot-seconds"),
                               QStringLiteral("10")}
                       + dbArguments,
                   (kSeconds + 300) * 1000);
    };
    const QString paced = simulate(QStringLiteral("100"));
    // The bidding starts once every bidder has logged in and follows the line.
    say(QStringLiteral("all %1 bidders in after: %2 ms").arg(kBidders).arg(figure(paced, QStringLiteral("bidders in after"))));
    const double p99 = figure(paced, QStringLiteral("bid-to-all p99"));
    say(QStringLiteral("bid-to-all p50 at 100 offered bids/s: %1 ms").arg(figure(paced, QStringLiteral("bid-to-all p50"))));
    say(QStringLiteral("bid-to-all p99 at 100 offered bids/s: %1 ms").arg(p99));
    // What the paced bidders really offered, and how many of those bids were taken (each taken
    // bid is one event to every follower): the latency holds only for that load.
    say(QStringLiteral("paced: %1 bids/s offered, %2 bids/s taken")
            .arg(qRound(figure(paced, QStringLiteral("bids offered")) / kSeconds))
            .arg(qRound(figure(paced, QStringLiteral("bids taken")) / kSeconds)));
    const QString saturated = simulate(QStringLiteral("0"));
    const double taken = figure(saturated, QStringLiteral("bids taken")) / kSeconds;
    say(QStringLiteral("bids offered at saturation: %1 bids/s").arg(qRound(figure(saturated, QStringLiteral("bids offered")) / kSeconds)));
    say(QStringLiteral("bids taken at saturation: %1 bids/s").arg(qRound(taken)));
    // A bidder the server drops as too slow comes back; the figures hold only while this is small.
    say(QStringLiteral("connections dropped: %1 at 100 offered bids/s, %2 at saturation")
            .arg(figure(paced, QStringLiteral("connections dropped")))
            .arg(figure(saturated, QStringLiteral("connections dropped"))));
    server.kill();
    server.waitForFinished();

    // The same bids with nothing in between: pgbench calls the bidders' routine on the open line.
    QFile script(var.filePath(QStringLiteral("bid.sql")));
    if (!script.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write the pgbench script"));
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
    say(QStringLiteral("bidserver: %1 bidders, bid-to-all p99 %2 ms, %3 bids/s").arg(kBidders).arg(p99).arg(qRound(taken)));
    return 0;
}
