#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// What a test program starts must not outlive it, however it ends: a failed check that crashes
// it, QtTest's time limit of a function (an abort), ctest's time limit (a kill) or a kill by
// hand. A server left running holds its port, its database and its files, and the next run
// meets it.

// The process the QProcess starts (a server of the test's own) is killed by the system the
// moment the test program ends. Call before start(), from the thread that lives as long as the
// program (the system watches the thread that started the process).
void EndWithTestProgram(QProcess &process);

// For what lives on outside the test program by design (a database cluster, the servers a
// script starts in the background): runs the command once the test program has ended, unless
// this object went first (the test cleaned up itself). The command runs outside the program's
// process tree, so that ctest's kill of the tree does not take it along.
class AfterTestProgram
{
public:
    AfterTestProgram(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~AfterTestProgram();
    AfterTestProgram(const AfterTestProgram &) = delete;
    AfterTestProgram &operator=(const AfterTestProgram &) = delete;

    // False when the watch could not be set up (the reason is logged).
    bool isArmed() const { return m_pid > 0; }
    // The watch's process (outside this program's process tree), or 0.
    qint64 processId() const { return m_pid; }

private:
    qint64 m_pid = 0;
};

// A database cluster of a test's own, a copy of the fixture's (migrated already), for a test that
// stops, crashes or freezes its database: start() copies it and points the program's TestDb at
// the copy. It stops when this object goes, or, should the program end without cleaning up, after
// the program (woken first, should the test have frozen it with SIGSTOP).
class OwnTestCluster
{
public:
    OwnTestCluster() = default;
    ~OwnTestCluster();
    OwnTestCluster(const OwnTestCluster &) = delete;
    OwnTestCluster &operator=(const OwnTestCluster &) = delete;

    enum class Start { Started, NoFixture, Failed };
    Start start();
    // scripts/pgtest COMMAND on the copy ("crash", "restart", "stop"); false (logged) when it failed.
    bool pgtest(const QString &command, const QStringList &more = {});
    // The fixture's state folder the copy was made from.
    const QString &fixture() const { return m_fixture; }

private:
    QTemporaryDir m_state; // the copy's pointers, for scripts/pgtest
    QString m_fixture;
    bool m_started = false;
    std::unique_ptr<AfterTestProgram> m_afterProgram;
};

// In a test function: starts the test's own cluster and makes db (a std::unique_ptr<TestDb>) a
// database of it; skips without a fixture to copy, fails when either cannot be had.
#define START_OWN_TEST_CLUSTER(cluster, db)                                                      \
    do {                                                                                         \
        const OwnTestCluster::Start started_ = (cluster).start();                                \
        if (started_ == OwnTestCluster::Start::NoFixture)                                        \
            QSKIP("no test cluster to copy (run the tests through ctest)");                      \
        QVERIFY2(started_ == OwnTestCluster::Start::Started, "the test's own cluster did not start"); \
        (db) = std::make_unique<TestDb>();                                                       \
        QVERIFY2((db)->isValid(), qPrintable((db)->error()));                                    \
    } while (false)
