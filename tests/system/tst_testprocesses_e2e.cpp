// What a test program starts ends with it, however it ends: a copy of this program (the child)
// starts an application server and a watch that runs a command after it, and then dies without
// any clean-up of its own, killed (as at ctest's time limit) or aborted (a crash, QtTest's
// function time limit). The server must be gone and the watch's command must have run.
#include "appserverprocess.h"
#include "testdb.h"
#include "testprocesses.h"
#include "testwaits.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace tst_testprocesses_e2e {

namespace {

const char kChildMode[] = "--child-that-dies";

// True while the process runs (a zombie, which only waits to be reaped, does not).
bool Runs(qint64 pid)
{
    return pid > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).exists();
}

// The child: the server's process id on its output, then its end as asked ("kill" or "abort").
int RunChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString howToEnd = arguments.value(2);
    const QString marker = arguments.value(3);
    TestDb db;
    AppServerProcess server(db, AppServerProcess::Transport::PlainTcp);
    if (!db.isValid() || !server.start()) {
        std::fprintf(stderr, "no server: %s %s\n", qPrintable(db.error()), qPrintable(server.error()));
        return 2;
    }
    const AfterTestProgram watch(QStringLiteral("touch"), {marker});
    if (!watch.isArmed())
        return 3;
    std::printf("%lld\n", server.processId());
    std::fflush(stdout);
    if (howToEnd == QLatin1String("abort")) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::abort();
    }
    ::raise(SIGKILL);
    return 4;
}

} // namespace

class TestTestProcesses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
    }

    void serverAndWatchOutliveNoProgram_data()
    {
        QTest::addColumn<QString>("howToEnd");
        QTest::newRow("killed") << QStringLiteral("kill");
        QTest::newRow("aborted") << QStringLiteral("abort");
    }

    void serverAndWatchOutliveNoProgram()
    {
        QFETCH(QString, howToEnd);
        QTemporaryDir folder;
        const QString marker = folder.filePath(QStringLiteral("watch-ran"));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildMode), howToEnd, marker});
        QVERIFY2(child.waitForFinished(kHangMs), "the child did not end");
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const qint64 server = child.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY2(server > 0, "the child started no server");
        const bool serverEnded = QTest::qWaitFor([server] { return !Runs(server); }, kHangMs);
        if (!serverEnded)
            ::kill(pid_t(server), SIGKILL);
        QVERIFY2(serverEnded, "the server outlived the program that started it");
        QVERIFY2(QTest::qWaitFor([&marker] { return QFile::exists(marker); }, kHangMs), "the watch did not run its command");
    }

    // A watch whose program cleaned up itself goes with it (it would run its command later).
    void dismissedWatchEnds()
    {
        qint64 pid = 0;
        {
            const AfterTestProgram watch(QStringLiteral("true"), {});
            QVERIFY(watch.isArmed());
            pid = watch.processId();
            QVERIFY(Runs(pid));
        }
        QVERIFY2(QTest::qWaitFor([pid] { return !Runs(pid); }, kHangMs), "the dismissed watch still waits");
    }
};

} // namespace tst_testprocesses_e2e

// The program runs the test of its namespace.
using namespace tst_testprocesses_e2e;

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kChildMode) == 0)
        return RunChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestTestProcesses test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_testprocesses_e2e.moc"
