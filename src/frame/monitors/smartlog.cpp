/*
 * Writes time-stamped lines with a level to a log file and, if set, to the debugger output and a
 * text box. Write does the work: it builds the line, keeps it as the last line and in the history,
 * then passes it on if its level is within MaxLevel. The file is opened by the first write that
 * needs it, and a new one is started when the date changes or the size limit would be passed. One
 * mutex guards the private state; the helpers that name, open and close files expect the caller to
 * hold it.
 */
#include "frame/monitors/smartlog.h"

#include "frame/interaction/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QThread>
#include <QtDebug>

namespace {

const char *const kLevelNames[] = {"System", "Error", "Warning", "Information", "Timing", "Debug", "Extra debug"};

QString threadTag(const QString &separator)
{
    const bool main = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    const quintptr id = quintptr(QThread::currentThreadId()) & 0xFFFFFFFFu;
    return QStringLiteral("[%1%2]").arg(main ? QLatin1Char('M') : QLatin1Char('T')).arg(id, 8, 16, QLatin1Char('0')).toUpper()
           + separator;
}

} // namespace

TSmartLog::TSmartLog()
    : m_baseName(QFileInfo(QCoreApplication::applicationFilePath()).path() + QLatin1Char('/')
                 + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".log"))
{
}

TSmartLog::~TSmartLog()
{
    const QMutexLocker lock(&m_lock);
    CloseFile();
}

QString TSmartLog::LevelName(int level)
{
    return level >= 0 && level <= ExtraDebug ? QString::fromLatin1(kLevelNames[level]) : QString::number(level);
}

void TSmartLog::SetFileName(const QString &name)
{
    const QMutexLocker lock(&m_lock);
    // The same name again keeps the current file open; a new name only closes it, and the next
    // write opens the file under the new name.
    if (name == m_baseName)
        return;
    m_baseName = name;
    CloseFile();
}

void TSmartLog::SetActive(bool on)
{
    const QMutexLocker lock(&m_lock);
    m_active = on;
    if (!on)
        CloseFile();
}

bool TSmartLog::Active() const
{
    const QMutexLocker lock(&m_lock);
    return m_active;
}

QString TSmartLog::FileNameAt(const QDateTime &opened) const
{
    const QFileInfo base(m_baseName);
    QString name = base.path() + QLatin1Char('/') + base.completeBaseName();
    if (!DateFormat.isEmpty())
        name += opened.toString(DateFormat);
    if (MaxSize != 0)
        name += opened.toString(QStringLiteral("_hh.mm.ss"));
    const QString suffix = base.suffix();
    return suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix;
}

QString TSmartLog::GetFileName() const
{
    const QMutexLocker lock(&m_lock);
    return FileNameAt(Interaction().Now());
}

QString TSmartLog::FileName() const
{
    const QMutexLocker lock(&m_lock);
    return m_fileName;
}

QString TSmartLog::LastLine() const
{
    const QMutexLocker lock(&m_lock);
    return m_lastLine;
}

QStringList TSmartLog::History() const
{
    const QMutexLocker lock(&m_lock);
    return m_history;
}

// Under the lock. A file that cannot be made or opened raises to the writer.
void TSmartLog::OpenFile(bool afterFull)
{
    if (OnBeforeOpen)
        OnBeforeOpen();
    // m_fileName still holds the last file's name here, because CloseFile leaves it alone; the
    // full file is recognised by it.
    const QString full = m_fileName;
    m_fileName = FileNameAt(Interaction().Now());
    // Within the same second the name is the full file's own: appending to it again would pass
    // the size limit.
    if (afterFull) {
        const QFileInfo named(m_fileName);
        const QString stem = named.path() + QLatin1Char('/') + named.completeBaseName();
        const QString suffix = named.suffix().isEmpty() ? QString() : QLatin1Char('.') + named.suffix();
        // If app_10.15.30.log filled up within its own second, the names tried are
        // app_10.15.30_2.log, then _3 and so on until one is free.
        for (int n = 2; m_fileName == full || QFileInfo::exists(m_fileName); ++n)
            m_fileName = stem + QLatin1Char('_') + QString::number(n) + suffix;
    }
    QDir().mkpath(QFileInfo(m_fileName).path());
    auto file = std::make_unique<QFile>(m_fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error(QStringLiteral("Cannot open the log file %1: %2").arg(m_fileName, file->errorString()).toStdString());
    // Append mode continues an existing file, so the bytes already in it count towards MaxSize.
    m_fileSize = file->size();
    m_file = std::move(file);
    if (OnAfterOpen)
        OnAfterOpen();
}

void TSmartLog::CloseFile()
{
    m_file.reset();
    m_fileSize = 0;
}

void TSmartLog::Write(const QString &message, int level)
{
    const QMutexLocker lock(&m_lock);
    if (!m_active)
        return;
    const QDateTime now = Interaction().Now();
    const QString line = now.toString(QStringLiteral("hh:mm:ss.zzz")) + Separator
                         + QStringLiteral("[%1]").arg(LevelName(level), -12) + Separator
                         + (ThreadTags ? threadTag(Separator) : QString()) + message;
    // Closing is enough for a new day: the file step below finds no open file and opens one named
    // after the new date.
    if (m_file && !DateFormat.isEmpty() && m_lastWriteTime.isValid() && now.date() != m_lastWriteTime.date())
        CloseFile();
    if (!DateFormat.isEmpty())
        m_lastWriteTime = now;
    if (HistorySize > 0) {
        // A ring buffer: with HistorySize 3 the fourth line replaces the first, the list reads 4,
        // 2, 3, and m_historyPos, now 1, points at the oldest line.
        if (m_history.size() < HistorySize)
            m_history.append(line);
        else
            m_history[m_historyPos] = line;
        m_historyPos = (m_historyPos + 1) % HistorySize;
    }
    m_lastLine = line;
    // Lines above MaxLevel stop here, though LastLine and History already have them.
    if (level > MaxLevel)
        return;
    if (ToDebugger)
        qDebug().noquote() << line;
    if (Memo)
        Memo->appendPlainText(line);
    if (ToFile) {
        const QByteArray bytes = line.toUtf8() + "\r\n";
        if (!m_file)
            OpenFile();
        // A line longer than the limit still gets a file of its own, not an empty one before it.
        if (MaxSize != 0 && m_fileSize > 0 && MaxSize < bytes.size() + m_fileSize) {
            // Landing exactly on the limit is allowed: with MaxSize 1000 and 900 bytes written, a
            // line of 100 still fits and one of 101 comes here.
            CloseFile();
            OpenFile(true);
        }
        m_file->write(bytes);
        m_file->flush();
        m_fileSize += bytes.size();
    }
}

TSmartLog &SmartLog()
{
    static TSmartLog log;
    return log;
}
