// How the server reads its database's failures: the reason users are told, what the log may say,
// and that a full disk stays the reason through the crash and the failed restarts that follow it.

#include "core/databasecondition.h"

#include <QTest>

namespace tst_server_databasecondition {

class TestDatabaseCondition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classify_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("words");
        using K = DatabaseCondition::Kind;
        // The texts as PostgreSQL 15 and its connection library give them.
        QTest::newRow("WAL segment cannot be made") << QByteArray("53100")
            << QStringLiteral("could not write to file \"pg_wal/xlogtemp.4711\": No space left on device") << int(K::DiskFull)
            << QStringLiteral("out of disk space");
        QTest::newRow("table cannot grow") << QByteArray("53100")
            << QStringLiteral("could not extend file \"base/16384/16390\": No space left on device") << int(K::DiskFull)
            << QStringLiteral("out of disk space");
        // A generic code around the system's reason (an internal error that names the disk).
        QTest::newRow("disk named under another code") << QByteArray("XX000")
            << QStringLiteral("could not write block 7 of temporary file: No space left on device") << int(K::DiskFull)
            << QStringLiteral("out of disk space");
        QTest::newRow("out of memory") << QByteArray("53200") << QStringLiteral("out of memory\nFailed on request of size 8192.")
            << int(K::OutOfMemory) << QStringLiteral("out of memory");
        QTest::newRow("too many connections") << QByteArray("08001")
            << QStringLiteral("Cannot connect to the database: connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: "
                              "FATAL:  sorry, too many clients already")
            << int(K::TooManyConnections) << QStringLiteral("full (too many connections)");
        QTest::newRow("recovering") << QByteArray("08001")
            << QStringLiteral("Cannot connect to the database: connection to server on socket \"/x/.s.PGSQL.55432\" failed: "
                              "FATAL:  the database system is in recovery mode")
            << int(K::Starting) << QStringLiteral("recovering after a failure");
        QTest::newRow("crash of another backend") << QByteArray("57P02")
            << QStringLiteral("terminating connection because of crash of another server process") << int(K::Starting)
            << QStringLiteral("recovering after a failure");
        QTest::newRow("starting") << QByteArray("08001")
            << QStringLiteral("Cannot connect to the database: ... failed: FATAL:  the database system is starting up")
            << int(K::Starting) << QStringLiteral("starting up");
        QTest::newRow("shutting down") << QByteArray("08001")
            << QStringLiteral("Cannot connect to the database: ... failed: FATAL:  the database system is shutting down")
            << int(K::ShuttingDown) << QStringLiteral("shutting down");
        QTest::newRow("administrator ended the session") << QByteArray("57P01")
            << QStringLiteral("terminating connection due to administrator command") << int(K::ShuttingDown)
            << QStringLiteral("shutting down");
        // Its postmaster killed or crashed: nobody shut it down, though the code says so.
        QTest::newRow("postmaster gone") << QByteArray("57P01")
            << QStringLiteral("terminating connection due to unexpected postmaster exit") << int(K::Stopped)
            << QStringLiteral("has stopped");
        QTest::newRow("socket missing") << QByteArray("08001")
            << QStringLiteral("Cannot connect to the database: connection to server on socket \"/x/.s.PGSQL.55432\" failed: "
                              "No such file or directory\n\tIs the server running locally and accepting connections on that socket?")
            << int(K::Unreachable) << QStringLiteral("not running");
        QTest::newRow("port closed") << QByteArray("08001")
            << QStringLiteral("Cannot connect to the database: connection to server at \"127.0.0.1\", port 5 failed: Connection refused")
            << int(K::Unreachable) << QStringLiteral("not running");
        QTest::newRow("connection broke") << QByteArray("08006")
            << QStringLiteral("server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally")
            << int(K::Unreachable) << QStringLiteral("not reachable");
        QTest::newRow("no answer in time") << QByteArray("08006")
            << QStringLiteral("The database did not answer within 10 seconds") << int(K::Unreachable) << QStringLiteral("not answering");
        QTest::newRow("no connection in time") << QByteArray("08001")
            << QStringLiteral("Cannot connect to the database: connection to server at \"10.0.0.9\", port 5432 failed: timeout expired")
            << int(K::Unreachable) << QStringLiteral("not answering");
        QTest::newRow("internal error") << QByteArray("XX000") << QStringLiteral("cache lookup failed for relation 1")
            << int(K::Broken) << QStringLiteral("failing (an internal error)");
        // A statement's own errors say nothing about the database as a whole.
        QTest::newRow("unique violation") << QByteArray("23505")
            << QStringLiteral("duplicate key value violates unique constraint \"pl_x_pkey\"") << int(K::None) << QString();
        QTest::newRow("statement cancelled") << QByteArray("57014") << QStringLiteral("canceling statement due to statement timeout")
            << int(K::None) << QString();
        QTest::newRow("bad input naming memory") << QByteArray("22P02")
            << QStringLiteral("invalid input syntax for type integer: \"out of memory\"") << int(K::None) << QString();
    }

    void classify()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, message);
        QFETCH(int, kind);
        QFETCH(QString, words);
        const DatabaseCondition::Reason reason = DatabaseCondition::classify(state, message);
        QCOMPARE(int(reason.kind), kind);
        QCOMPARE(reason.words, words);
        if (kind == int(DatabaseCondition::Kind::Stopped))
            QCOMPARE(DatabaseCondition().unavailableText(state, message), QStringLiteral("The system is unavailable because its database has stopped"));
    }

    // The log holds the database's words for its own condition, never a statement's message (which
    // may quote the values bound to it).
    void logText_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::newRow("disk") << QByteArray("53100") << QStringLiteral("could not extend file \"base/1/2\": No space left on device")
                              << QStringLiteral("SQLSTATE 53100: could not extend file \"base/1/2\": No space left on device");
        QTest::newRow("first line only") << QByteArray("08001")
            << QStringLiteral("Cannot connect to the database: failed: No such file or directory\n\tIs the server running locally?")
            << QStringLiteral("SQLSTATE 08001: Cannot connect to the database: failed: No such file or directory");
        QTest::newRow("value in a statement's error") << QByteArray("22P02")
            << QStringLiteral("invalid input syntax for type integer: \"secret-4711\"") << QStringLiteral("SQLSTATE 22P02");
        QTest::newRow("detail of a violation") << QByteArray("23505")
            << QStringLiteral("duplicate key value\nKey (ssn)=(123-45-6789) already exists.") << QStringLiteral("SQLSTATE 23505");
        QTest::newRow("no code, no text") << QByteArray() << QString() << QStringLiteral("no SQLSTATE");
    }

    void logText()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        QCOMPARE(DatabaseCondition::logText(state, message), logged);
    }

    // The sequence a full disk brings: the write that fails, reads and small writes that still
    // succeed, the crash it causes, the restarts that fail; the user is told of the disk
    // throughout, and once the database is back from the outage the next failure is told for
    // what it is.
    void rootCauseOutlivesItsConsequences()
    {
        DatabaseCondition condition;
        qint64 t = 1'000'000;
        const QByteArray lost = "08001";
        const QString notRunning = QStringLiteral("Cannot connect to the database: failed: No such file or directory");
        const QString notRunningText = QStringLiteral("The system is unavailable because its database is not running");
        QCOMPARE(condition.unavailableText(lost, notRunning, t), notRunningText);

        QVERIFY(condition.failed("53100", QStringLiteral("could not extend file \"base/1/2\": No space left on device"), t));
        const QString disk = QStringLiteral("The system is unavailable because its database is out of disk space");
        // The database still answers: that proves nothing about the disk.
        QVERIFY(!condition.succeeded(t += 100));
        QCOMPARE(condition.unavailableText(lost, notRunning, t), disk);
        // The crash and the failing restarts are no news for the log.
        QVERIFY(!condition.failed("57P02", QStringLiteral("terminating connection because of crash of another server process"), t += 100));
        QVERIFY(!condition.failed(lost, QStringLiteral("Cannot connect: FATAL:  the database system is in recovery mode"), t += 100));
        QVERIFY(!condition.failed(lost, notRunning, t += 100));
        QCOMPARE(condition.unavailableText(lost, notRunning, t), disk);
        // A statement's own error while it lasts leaves it standing.
        QVERIFY(!condition.failed("23505", QStringLiteral("duplicate key value"), t));
        QCOMPARE(condition.unavailableText("23505", QStringLiteral("duplicate key value"), t), disk);
        // Minutes of failed restarts: still the disk.
        t += DatabaseCondition::kRootCauseMs / 2;
        QVERIFY(!condition.failed(lost, notRunning, t));
        QCOMPARE(condition.unavailableText(lost, notRunning, t), disk);

        // Back from the outage: over. The next failure is what it says.
        QVERIFY(condition.succeeded(t += 100));
        QVERIFY(!condition.succeeded(t += 100));
        QCOMPARE(condition.unavailableText(lost, notRunning, t), notRunningText);
        QCOMPARE(condition.unavailableText("23505", QStringLiteral("duplicate key value"), t),
                 QStringLiteral("The server cannot check logins at the moment"));
    }

    // A full disk reported long ago, the database answering all along, then an outage of another
    // cause: not the disk any more.
    void rootCauseFadesWhenNotSeenAgain()
    {
        DatabaseCondition condition;
        qint64 t = 5'000'000;
        QVERIFY(condition.failed("53100", QStringLiteral("could not extend file: No space left on device"), t));
        QVERIFY(!condition.succeeded(t += 1000));
        t += DatabaseCondition::kRootCauseMs + 1;
        QCOMPARE(condition.unavailableText("57P01", QStringLiteral("terminating connection due to administrator command"), t),
                 QStringLiteral("The system is unavailable because its database is shutting down"));
        // A later root cause replaces an earlier one.
        QVERIFY(condition.failed("53100", QStringLiteral("No space left on device"), t));
        QVERIFY(condition.failed("53200", QStringLiteral("out of memory"), t += 10));
        QCOMPARE(condition.unavailableText("08001", QStringLiteral("Connection refused"), t),
                 QStringLiteral("The system is unavailable because its database is out of memory"));
    }

    // A database stopped by a full disk says only that it is not running or starting up (the
    // line that said why may be lost with the disk): with next to nothing free where its data
    // is, users hear of the disk; with room there, or where the space is not known, what the
    // database says.
    void aFullDataDiskIsTheReasonOfAnOutage_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<QString>("told");
        const QString notRunning = QStringLiteral("Cannot connect to the database: failed: No such file or directory");
        const QString starting = QStringLiteral("FATAL:  the database system is starting up");
        const qint64 mb = 1024 * 1024;
        QTest::newRow("not running, 3 MB free") << QByteArray("08001") << notRunning << 3 * mb << QStringLiteral("out of disk space");
        QTest::newRow("starting up, nothing free") << QByteArray("57P03") << starting << qint64(0) << QStringLiteral("out of disk space");
        QTest::newRow("not running, 10 GB free") << QByteArray("08001") << notRunning << 10240 * mb << QStringLiteral("not running");
        QTest::newRow("not running, space not known") << QByteArray("08001") << notRunning << qint64(-1) << QStringLiteral("not running");
        QTest::newRow("a statement's own error") << QByteArray("23505") << QStringLiteral("duplicate key value") << qint64(0)
                                                << QString();
    }
    void aFullDataDiskIsTheReasonOfAnOutage()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, message);
        QFETCH(qint64, freeBytes);
        QFETCH(QString, told);
        DatabaseCondition condition;
        const qint64 t = 1'000'000;
        QCOMPARE(condition.failed(state, message, freeBytes, t), !told.isEmpty());
        QCOMPARE(condition.unavailableText(state, message, t),
                 told.isEmpty() ? QStringLiteral("The server cannot check logins at the moment")
                                : QStringLiteral("The system is unavailable because its database is ") + told);
    }

    void freeSpaceOfAFolder()
    {
        QVERIFY(DatabaseCondition::freeBytesAt(QStringLiteral("/")) >= 0);
        QCOMPARE(DatabaseCondition::freeBytesAt(QStringLiteral("/no/such/folder/here")), qint64(-1));
        QCOMPARE(DatabaseCondition::freeBytesAt(QString()), qint64(-1));
    }
};

} // namespace tst_server_databasecondition

QTEST_APPLESS_MAIN(tst_server_databasecondition::TestDatabaseCondition)
#include "tst_databasecondition.moc"
