/*
 * Formats each log line with a UTC time and a level, and writes it to one shared file or to
 * standard error. The public functions for the levels all go through write(), which cleans the
 * text and takes the mutex that also guards opening and closing. Lines logged before openFile() or
 * after closeFile() go to standard error.
 */
#include "core/serverlog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {

struct LogState
{
    QMutex mutex;
    QFile file;
};

LogState &state()
{
    // Created on first use, so logging works however early it is called.
    static LogState instance;
    return instance;
}

void write(const char *level, const QString &line)
{
    // The text is built before the lock is taken, which keeps the locked part short; lines of two
    // threads may therefore stand slightly out of time order.
    const QByteArray text = (QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
                             + QLatin1StringView(level) + QLatin1Char(' ') + ServerLog::clean(line, 4000)
                             + QLatin1Char('\n'))
                                .toUtf8();
    LogState &log = state();
    const QMutexLocker lock(&log.mutex);
    // One place for each line: the log file once it is open, else (and when the file cannot take
    // the line) standard error, which a supervisor keeps in its own log.
    if (log.file.isOpen() && log.file.write(text) == text.size() && log.file.flush())
        return;
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

} // namespace

namespace ServerLog {

bool openFile(const QString &path)
{
    LogState &log = state();
    const QMutexLocker lock(&log.mutex);
    // QFile cannot change its name while open, so the old file is closed first. If the new one
    // then fails to open, lines go to standard error.
    log.file.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    log.file.setFileName(path);
    return log.file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void closeFile()
{
    LogState &log = state();
    const QMutexLocker lock(&log.mutex);
    log.file.close();
}

void info(const QString &line)
{
    write("INFO ", line);
}

void warning(const QString &line)
{
    write("WARN ", line);
}

void error(const QString &line)
{
    write("ERROR", line);
}

QString clean(const QString &text, qsizetype maxLength)
{
    QString out = text.left(maxLength);
    for (QChar &c : out) {
        // The two Unicode separators are not in the control category, so they are tested by
        // themselves.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    // The dots come on top of maxLength: a cut text is maxLength + 3 characters long.
    if (text.size() > maxLength)
        out += QStringLiteral("...");
    return out;
}

QString escapedBytes(const QByteArray &bytes, qsizetype maxBytes)
{
    QString out;
    for (const char c : bytes.left(maxBytes)) {
        // Through uchar, as a plain char may be negative: the byte 0xE9 then gives \xe9.
        const auto byte = uchar(c);
        if (byte == '\\')
            out += QStringLiteral("\\\\");
        else if (byte >= 0x20 && byte < 0x7f)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    if (bytes.size() > maxBytes)
        out += QStringLiteral("...");
    return out;
}

} // namespace ServerLog
