#include "core/databasecondition.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include <sys/statvfs.h>

namespace {

bool says(const QString &message, const char *words)
{
    return message.contains(QLatin1String(words), Qt::CaseInsensitive);
}

} // namespace

DatabaseCondition::Reason DatabaseCondition::classify(const QByteArray &sqlState, const QString &message)
{
    // A statement's own error (bad input, a violated constraint, a cancel) says nothing about the
    // database as a whole, whatever its text quotes.
    if (!messageIsLoggable(sqlState) || sqlState == "57014")
        return {};
    // The system's reason comes first: a full disk reaches the sessions under several codes (the
    // write that failed says 53100, the connection lost in the crash that followed 57P02 or
    // 08006), and the connection library's text carries no code at all.
    if (sqlState == "53100" || says(message, "No space left on device"))
        return {Kind::DiskFull, QStringLiteral("out of disk space")};
    if (sqlState == "53200" || says(message, "out of memory") || says(message, "Cannot allocate memory"))
        return {Kind::OutOfMemory, QStringLiteral("out of memory")};
    if (sqlState == "53300" || says(message, "too many clients") || says(message, "remaining connection slots"))
        return {Kind::TooManyConnections, QStringLiteral("full (too many connections)")};
    // The postmaster gone without a shutdown (killed, crashed): its sessions end with the code of
    // an administrator's shutdown, but nobody shut it down.
    if (says(message, "unexpected postmaster exit"))
        return {Kind::Stopped, QStringLiteral("has stopped")};
    if (says(message, "is shutting down") || says(message, "terminating connection due to administrator command")
        || sqlState == "57P01")
        return {Kind::ShuttingDown, QStringLiteral("shutting down")};
    if (says(message, "is starting up") || says(message, "not yet accepting connections"))
        return {Kind::Starting, QStringLiteral("starting up")};
    if (sqlState == "57P02" || says(message, "in recovery mode") || says(message, "crash of another server process")
        || sqlState == "57P03")
        return {Kind::Starting, QStringLiteral("recovering after a failure")};
    // The server's own wait for a connection or an answer ran out (a frozen database, its
    // machine gone): libpq's "timeout expired", the connection's own "did not answer".
    if (sqlState.startsWith("08") && (says(message, "did not answer") || says(message, "timeout expired")))
        return {Kind::Unreachable, QStringLiteral("not answering")};
    if (says(message, "No such file or directory") || says(message, "Connection refused"))
        return {Kind::Unreachable, QStringLiteral("not running")};
    if (sqlState.startsWith("08") || says(message, "server closed the connection unexpectedly")
        || says(message, "no connection to the server"))
        return {Kind::Unreachable, QStringLiteral("not reachable")};
    if (sqlState.startsWith("58") || sqlState.startsWith("XX"))
        return {Kind::Broken, QStringLiteral("failing (an internal error)")};
    return {};
}

bool DatabaseCondition::messageIsLoggable(const QByteArray &sqlState)
{
    return sqlState.isEmpty() || sqlState.startsWith("08") || sqlState.startsWith("53") || sqlState.startsWith("57")
           || sqlState.startsWith("58") || sqlState.startsWith("XX");
}

QString DatabaseCondition::logText(const QByteArray &sqlState, const QString &message)
{
    const QString code = sqlState.isEmpty() ? QStringLiteral("no SQLSTATE") : QStringLiteral("SQLSTATE ") + QString::fromLatin1(sqlState);
    if (!messageIsLoggable(sqlState))
        return code;
    // Only the first line: the library's text goes on with hints ("Is the server running ...").
    QString line = message.section(QLatin1Char('\n'), 0, 0).simplified();
    if (line.size() > 300)
        line = line.left(300) + QStringLiteral("...");
    return line.isEmpty() ? code : code + QStringLiteral(": ") + line;
}

qint64 DatabaseCondition::now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

DatabaseCondition::Reason DatabaseCondition::rootAt(qint64 nowMs) const
{
    if (m_root.kind == Kind::None || nowMs - m_rootSeenMs > kRootCauseMs)
        return {};
    return m_root;
}

DatabaseCondition::Reason DatabaseCondition::toldAt(qint64 nowMs) const
{
    const Reason root = rootAt(nowMs);
    return root.kind != Kind::None ? root : m_current;
}

bool DatabaseCondition::failed(const QByteArray &sqlState, const QString &message, qint64 nowMs)
{
    const Reason reason = classify(sqlState, message);
    if (reason.kind == Kind::None)
        return false;
    const QMutexLocker lock(&m_mutex);
    const Reason before = toldAt(nowMs);
    if (isRootCause(reason.kind)) {
        m_root = reason;
        m_rootSeenMs = nowMs;
    }
    m_current = reason;
    const Reason after = toldAt(nowMs);
    return after.kind != before.kind || after.words != before.words;
}

bool DatabaseCondition::failed(const QByteArray &sqlState, const QString &message, qint64 freeBytes, qint64 nowMs)
{
    const Kind kind = classify(sqlState, message).kind;
    if (freeBytes >= 0 && freeBytes < kLowDiskBytes && (kind == Kind::Unreachable || kind == Kind::Starting || kind == Kind::ShuttingDown || kind == Kind::Stopped))
        return failed("53100",
                      QStringLiteral("%1 (No space left on device: the file system of its data has %2 MB free)")
                          .arg(message.section(QLatin1Char('\n'), 0, 0).simplified())
                          .arg(freeBytes / (1024 * 1024)),
                      nowMs);
    return failed(sqlState, message, nowMs);
}

qint64 DatabaseCondition::freeBytesAt(const QString &path)
{
    struct statvfs fs = {};
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &fs) != 0)
        return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

bool DatabaseCondition::succeeded(qint64 nowMs)
{
    const QMutexLocker lock(&m_mutex);
    const bool wasAway = m_current.kind != Kind::None && !isRootCause(m_current.kind);
    const bool was = toldAt(nowMs).kind != Kind::None;
    // Back from an outage: its recovery had the room it needed.
    if (wasAway)
        m_root = {};
    m_current = {};
    return was && toldAt(nowMs).kind == Kind::None;
}

DatabaseCondition::Reason DatabaseCondition::reasonFor(const QByteArray &sqlState, const QString &message, qint64 nowMs) const
{
    const Reason reason = classify(sqlState, message);
    const QMutexLocker lock(&m_mutex);
    const Reason root = rootAt(nowMs);
    if (root.kind != Kind::None && !isRootCause(reason.kind))
        return root;
    return reason.kind == Kind::None ? m_current : reason;
}

QString DatabaseCondition::unavailableText(const QByteArray &sqlState, const QString &message, qint64 nowMs) const
{
    const Reason reason = reasonFor(sqlState, message, nowMs);
    if (reason.kind == Kind::None)
        return QStringLiteral("The server cannot check logins at the moment");
    return QStringLiteral("The system is unavailable because its database %1").arg(reason.phrase());
}
