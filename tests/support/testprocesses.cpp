#include "testprocesses.h"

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
