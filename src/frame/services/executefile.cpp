// Starting programs and opening documents and addresses with the desktop.

#include "frame/services/executefile.h"

#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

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
