// Starting programs and opening documents and addresses with the desktop.

#include "frame/services/executefile.h"

#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void refuseStart(const QString &file)
{
    QApplication::beep();
    Interaction().Warn(nullptr, QStringLiteral("Warning"), QStringLiteral("Unable to start program ") + file);
}

bool isDesktopAddress(const QString &file)
{
    return file.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        || file.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)
        || file.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

// The file as given, or a bare program name found on the search path.
QString resolveFile(const QString &file)
{
    const QFileInfo info(file);
    if (info.exists())
        return info.absoluteFilePath();
    if (!file.contains(u'/'))
        return QStandardPaths::findExecutable(file);
    return QString();
}

// Waits for the process while events are processed; false when the time ran out first.
bool waitForProcess(QProcess &process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeoutMs >= 0)
        timer.start(timeoutMs);
    loop.exec();
    return process.state() == QProcess::NotRunning;
}

} // namespace

bool ExecuteFile(const QString &file, const QString &params, bool wait, int showMode, int timeoutMs)
{
    Q_UNUSED(showMode);
    if (isDesktopAddress(file)) {
        if (Interaction().OpenUrl(QUrl(file)))
            return true;
        refuseStart(file);
        return false;
    }

    const QString path = resolveFile(file);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        refuseStart(file);
        return false;
    }
    if (!info.isExecutable()) {
        // A document opens in the desktop's program for it; there is no process to wait for.
        if (Interaction().OpenFile(path))
            return true;
        refuseStart(file);
        return false;
    }

    const QStringList arguments = QProcess::splitCommand(params);
    if (!wait) {
        if (QProcess::startDetached(path, arguments, info.absolutePath()))
            return true;
        refuseStart(file);
        return false;
    }

    // Owned here until the program ends; a program still running when the time runs out keeps
    // running and its QProcess goes when it ends.
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setWorkingDirectory(info.absolutePath());
    process->start(path, arguments);
    if (!process->waitForStarted()) {
        refuseStart(file);
        return false;
    }
    if (waitForProcess(*process, timeoutMs))
        return true;
    QProcess *running = process.release();
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return false;
}

namespace {

// The file names a process is known by: its program's, and for a script started through its
// interpreter the script's.
QStringList processProgramNames(const QString &procFolder)
{
    QStringList names;
    const QString exe = QFileInfo(procFolder + QStringLiteral("/exe")).symLinkTarget();
    if (!exe.isEmpty())
        names << QFileInfo(exe).fileName();
    QFile cmdline(procFolder + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return names;
    const QList<QByteArray> args = cmdline.readAll().split('\0');
    if (!args.isEmpty())
        names << QFileInfo(QFile::decodeName(args.at(0))).fileName();
    // A script the system started through its interpreter: the interpreter, then the script.
    if (args.size() > 1) {
        const QFileInfo script(QFile::decodeName(args.at(1)));
        QFile text(script.absoluteFilePath());
        if (script.isAbsolute() && script.isFile() && script.isExecutable() && text.open(QIODevice::ReadOnly)
            && text.read(2) == "#!")
            names << script.fileName();
    }
    return names;
}

} // namespace

int QuitRunningProgram(const QString &programName)
{
    if (programName.isEmpty())
        return 0;
    int asked = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == qint64(::getpid()))
            continue;
        const QString folder = QStringLiteral("/proc/") + entry;
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != ::getuid())
            continue;
        if (processProgramNames(folder).contains(programName) && ::kill(pid_t(pid), SIGTERM) == 0)
            ++asked;
    }
    return asked;
}
