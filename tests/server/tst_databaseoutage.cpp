// A server's one view of its database's outages, whichever connection meets them: a line when
// one starts and a line when it ends, with the database's true condition; the turns of a crash
// are counted, not written; an outage in which new connections could not be made ends only with
// a new connection; a statement's own error is none.
#include "core/databaseoutage.h"
#include "core/pgconnection.h"
#include "core/serverlog.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace tst_server_databaseoutage {

namespace {

// One thing a connection of the server met: a failure (a code and the database's words), or an
// answer (connected: on a connection made for it).
struct Met
{
    QByteArray state; // empty: an answer
    QString message;
    bool connected = false;
};

Met failure(const char *state, const QString &message)
{
    return Met{QByteArray(state), message, false};
}
Met answer(bool connected)
{
    return Met{QByteArray(), QString(), connected};
}

const QString kNotRunning = QStringLiteral("Cannot connect to the database: connection to server on socket \"/x/.s.PGSQL.5\" failed: "
                                           "No such file or directory");
const QString kStarting = QStringLiteral("Cannot connect to the database: ... failed: FATAL:  the database system is starting up");
const QString kNoConnectInTime = QStringLiteral("Cannot connect to the database: connection to server at \"127.0.0.1\", port 5 "
                                                "failed: timeout expired");

} // namespace

class TestDatabaseOutage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesOfOneOutage_data()
    {
        QTest::addColumn<QList<Met>>("steps");
        QTest::addColumn<QStringList>("lines"); // patterns, in order
        const QString end = QStringLiteral("INFO  the database answers again after [0-9.]+ s");
        const QString refused = QStringLiteral("; logins are refused as unavailable until it answers again$");

        // A fast restart: the sessions' connections end, the database is away, then starting.
        QTest::newRow("a restart")
            << QList<Met>{failure("57P01", QStringLiteral("terminating connection due to administrator command")),
                          failure("08001", kNotRunning), failure("08001", kStarting), failure("08001", kNotRunning), answer(true)}
            << QStringList{QStringLiteral("ERROR the database is shutting down \\(SQLSTATE 57P01: terminating connection due to "
                                          "administrator command\\)") + refused,
                           end + QStringLiteral(" \\(its condition changed 3 times meanwhile, last: not running\\)$")};
        // The postmaster killed: nobody shut it down.
        QTest::newRow("the postmaster killed")
            << QList<Met>{failure("57P01", QStringLiteral("terminating connection due to unexpected postmaster exit")), answer(false)}
            << QStringList{QStringLiteral("ERROR the database has stopped \\(SQLSTATE 57P01: terminating connection due to "
                                          "unexpected postmaster exit\\)") + refused,
                           end + QStringLiteral("$")};
        // Only the postmaster frozen: the connections open answer, new ones cannot be made. The
        // answers of the old ones are no end of it; the first new connection is.
        QTest::newRow("new connections cannot be made")
            << QList<Met>{failure("08001", kNoConnectInTime), answer(false), answer(false), failure("08001", kNoConnectInTime),
                          answer(false), answer(true), answer(false)}
            << QStringList{QStringLiteral("ERROR the database is not answering \\(SQLSTATE 08001: ") + QRegularExpression::escape(kNoConnectInTime)
                               + QStringLiteral("\\)") + refused,
                           end + QStringLiteral("$")};
        // A statement's failure that an old connection's answer ends: the database answers.
        QTest::newRow("ended by any answer when connections could be made")
            << QList<Met>{failure("08006", QStringLiteral("The database did not answer within 10 seconds")), answer(false)}
            << QStringList{QStringLiteral("ERROR the database is not answering") , end + QStringLiteral("$")};
        QTest::newRow("a statement's own error is no outage")
            << QList<Met>{failure("23505", QStringLiteral("duplicate key value")), answer(false), answer(true)} << QStringList{};
        QTest::newRow("answers alone say nothing") << QList<Met>{answer(false), answer(true)} << QStringList{};
    }

    void linesOfOneOutage()
    {
        QFETCH(QList<Met>, steps);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("server.log"));
        QVERIFY(ServerLog::openFile(path));
        DatabaseOutage outage(QStringLiteral("logins are refused as unavailable until it answers again"), QString());
        for (const Met &met : std::as_const(steps)) {
            if (met.state.isEmpty())
                outage.answered(met.connected);
            else
                outage.failed(PgError(met.message, met.state));
        }
        ServerLog::closeFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList written = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(written.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(QRegularExpression(lines.at(i)).match(written.at(i)).hasMatch(), qPrintable(written.at(i)));
        QCOMPARE(outage.isDown(), !lines.isEmpty() && lines.size() % 2 == 1);
    }

    // The turns of the database's words go unwritten; a root cause that shows later is written.
    void aRootCauseLaterIsALineOfItsOwn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("server.log"));
        QVERIFY(ServerLog::openFile(path));
        DatabaseOutage outage(QStringLiteral("bids are refused"), QString());
        QVERIFY(outage.failed(PgError(kNotRunning, "08001")));
        QVERIFY(!outage.failed(PgError(kStarting, "08001")));
        QVERIFY(outage.failed(PgError(QStringLiteral("could not extend file \"base/1/2\": No space left on device"), "53100")));
        // The database answers on a full disk: that proves nothing of the disk.
        QVERIFY(!outage.answered(true));
        QVERIFY(outage.isDown());
        QCOMPARE(outage.condition().unavailableText("08001", kNotRunning),
                 QStringLiteral("The system is unavailable because its database is out of disk space"));
        ServerLog::closeFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()).count(QLatin1Char('\n')), 2);
    }
};

} // namespace tst_server_databaseoutage

QTEST_GUILESS_MAIN(tst_server_databaseoutage::TestDatabaseOutage)
#include "tst_databaseoutage.moc"
