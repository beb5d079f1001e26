// The statement gate over the SQL the demo database holds for the client (reports, labels,
// templates), and what it adds to a one-row statement against that statement's round trip to
// the database. Prints the figures and ends with "gate: N statements/s".
#include "app/positionalsql.h"
#include "app/statementgate.h"
#include "clientsqltexts.h"
#include "core/pgconnection.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint64 kRunNs = 2'000'000'000;
const QString kOneRow = QStringLiteral("select id, code, name from quendrix.pl_pool where id = :id");

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench gate: %s\n", qPrintable(why));
    std::exit(1);
}

// Runs work over and over for about kRunNs; the nanoseconds one run took on average.
double nsPerRun(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    qint64 runs = 0;
    while (t.nsecsElapsed() < kRunNs) {
        work();
        ++runs;
    }
    return double(t.nsecsElapsed()) / double(runs);
}

// What the server does with a client's text it has not seen lately.
void admit(const QString &sql)
{
    if (!statementRefusal(toPositionalParameters(sql).sql).isEmpty())
        fail(QStringLiteral("refused: ") + sql.left(200));
}

// The same for a text it has seen (its verdict kept).
void admitAgain(const QString &sql)
{
    if (!gateClientStatement(sql).refusal.isEmpty())
        fail(QStringLiteral("refused: ") + sql.left(200));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestDb db;
    if (!db.isValid())
        fail(QStringLiteral("no database: ") + db.error());
    int code = 0;
    const QString output = db.applyDemoData(&code);
    if (code != 0)
        fail(output);
    QList<std::pair<QString, QString>> texts = StoredClientSql(db.connection());
    if (texts.isEmpty())
        fail(QStringLiteral("no client SQL in the demo database"));
    qint64 bytes = 0;
    for (const auto &text : std::as_const(texts))
        bytes += text.second.toUtf8().size();

    qsizetype next = 0;
    const double reportNs = nsPerRun([&] {
        admit(texts.at(next).second);
        next = (next + 1) % texts.size();
    });
    const double oneRowGateNs = nsPerRun([] { admit(kOneRow); });
    const double oneRowKnownNs = nsPerRun([] { admitAgain(kOneRow); });

    PgConnection::Options options;
    options.host = db.host();
    options.port = db.port();
    options.database = db.name();
    options.user = QStringLiteral("postgres");
    PgConnection connection(options);
    const PositionalSql oneRow = toPositionalParameters(kOneRow);
    BoundParams params;
    params.add(23, "1");
    const double roundTripNs = nsPerRun([&] { connection.exec(oneRow.sql, params); });

    say(QStringLiteral("gate texts: %1 texts, %2 bytes on average").arg(texts.size()).arg(bytes / texts.size()));
    say(QStringLiteral("gate report SQL: %1 us per statement").arg(reportNs / 1000.0, 0, 'f', 1));
    say(QStringLiteral("gate one-row statement: %1 us").arg(oneRowGateNs / 1000.0, 0, 'f', 1));
    say(QStringLiteral("gate one-row round trip: %1 us").arg(roundTripNs / 1000.0, 0, 'f', 1));
    say(QStringLiteral("gate share of a one-row round trip: %1 %").arg(100.0 * oneRowGateNs / roundTripNs, 0, 'f', 1));
    say(QStringLiteral("gate one-row statement seen before: %1 us, %2 % of its round trip")
            .arg(oneRowKnownNs / 1000.0, 0, 'f', 2)
            .arg(100.0 * oneRowKnownNs / roundTripNs, 0, 'f', 1));
    say(QStringLiteral("gate: %1 statements/s").arg(qRound64(1e9 / reportNs)));
    return 0;
}
