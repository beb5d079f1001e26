#include "testprocesses.h"

#include "testdb.h"
#include "testwaits.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A lock this program holds for its whole life: taken at first use and never let go, the system
// drops it when the program ends, however it ends. The descriptor is closed in every program it
// starts, so that none of them holds the lock on. The lock file's path, or empty.
class LifeLock
{
public:
    LifeLock()
        : m_path(QDir::temp().filePath(QStringLiteral("zelto-test-life-%1.lock").arg(QCoreApplication::applicationPid())))
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            qWarning().noquote() << "cannot hold the lock file" << m_path;
            if (fd >= 0)
                ::close(fd);
            m_path.clear();
        }
    }
    // A program that ends in order takes its file along (a watch still waiting holds it open).
    ~LifeLock()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    QString path() const { return m_path; }

private:
    QString m_path;
};

QString lifeLockPath()
{
    static const LifeLock lock;
    return lock.path();
}

} // namespace

void EndWithTestProgram(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program ended before the line above: nobody would send the signal any more.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

AfterTestProgram::AfterTestProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    const QString lock = lifeLockPath();
    if (lock.isEmpty())
        return;
    // flock waits for a shared hold of the lock, which it gets once this program has ended, and
    // then runs the command. Started detached, it is no child of this program.
    QProcess watch;
    watch.setProgram(QStringLiteral("flock"));
    watch.setArguments(QStringList{QStringLiteral("--shared"), lock, program} + arguments);
    watch.setProcessEnvironment(environment);
    watch.setStandardInputFile(QProcess::nullDevice());
    watch.setStandardOutputFile(QProcess::nullDevice());
    watch.setStandardErrorFile(QProcess::nullDevice());
    if (!watch.startDetached(&m_pid)) {
        qWarning().noquote() << "cannot start the watch for" << program << arguments;
        m_pid = 0;
    }
}

AfterTestProgram::~AfterTestProgram()
{
    // The watch waits for the lock as long as this program runs: the process is still it.
    if (m_pid > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(m_pid)).symLinkTarget().endsWith(QLatin1String("/flock")))
        ::kill(pid_t(m_pid), SIGTERM);
}

OwnTestCluster::~OwnTestCluster()
{
    if (m_started)
        pgtest(QStringLiteral("stop"));
    m_afterProgram.reset();
}

OwnTestCluster::Start OwnTestCluster::start()
{
    m_fixture = qEnvironmentVariable("ZELTO_PGTEST_DIR");
    if (!TestDb::fixtureRunning())
        return Start::NoFixture;
    if (!m_state.isValid())
        return Start::Failed;
    // A frozen cluster takes no signal to stop: it is woken first (its postmaster and the
    // processes it started, found by its pid file).
    m_afterProgram = std::make_unique<AfterTestProgram>(
        QStringLiteral("bash"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("host=$(cat \"$1/host\" 2>/dev/null); pm=$(head -1 \"$host/data/postmaster.pid\" 2>/dev/null); "
                                   "[ -n \"$pm\" ] && kill -CONT $pm $(pgrep -P $pm) 2>/dev/null; bash \"$2\" stop \"$1\""),
                    QStringLiteral("after-test"), m_state.path(),
                    qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/scripts/pgtest")});
    if (!m_afterProgram->isArmed() || !pgtest(QStringLiteral("clone"), {m_fixture}))
        return Start::Failed;
    m_started = true;
    qputenv("ZELTO_PGTEST_DIR", m_state.path().toUtf8());
    return Start::Started;
}

bool OwnTestCluster::pgtest(const QString &command, const QStringList &more)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"),
                  QStringList{qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/scripts/pgtest"), command, m_state.path()} + more);
    const bool done = process.waitForFinished(kHangMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!done)
        qWarning().noquote() << "scripts/pgtest" << command << "failed:" << process.readAll();
    return done;
}
