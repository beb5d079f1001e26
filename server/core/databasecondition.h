#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QtGlobal>

// What the server knows about why its database fails: the reason the database itself gave (its
// message and SQLSTATE, or the connection library's text when it cannot be reached), in words a
// user understands. A login that cannot be checked is then refused with "the system is
// unavailable because its database is out of disk space", not as a failed login, and the log says
// the database's own words, not only a code.
class DatabaseCondition
{
public:
    enum class Kind {
        None,         // not a failure of the database as a whole (a statement's own error)
        DiskFull,     // out of disk space
        OutOfMemory,  // out of memory
        TooManyConnections,
        Starting,     // starting up or recovering after a crash
        ShuttingDown, // shutting down, or its sessions ended by an administrator or a crash
        Stopped,      // its postmaster ended without shutting down (killed, crashed)
        Unreachable,  // no answer: not running, or the connection broke
        Broken,       // an internal or system error of the database
    };

    struct Reason
    {
        Kind kind = Kind::None;
        // How the user is told: "out of disk space", "not running", "has stopped" (empty for None).
        QString words;
        // What the database is or did, after "the database": "is out of disk space", "has stopped".
        QString phrase() const { return kind == Kind::Stopped ? words : QStringLiteral("is ") + words; }
    };

    // Reads the database's error: its SQLSTATE (empty when none came, as for a connection that
    // could not be made) and its message.
    static Reason classify(const QByteArray &sqlState, const QString &message);

    // Whether the database's message may go into the log whole: only errors of the database's
    // own condition (connection, resources, operator, system and internal errors), whose texts
    // name files and the system's reason; a statement's error can quote the values bound to it,
    // which the log never holds.
    static bool messageIsLoggable(const QByteArray &sqlState);
    // The log's text of a database error: the SQLSTATE, with the database's message where it may
    // be logged (first line, at most 300 characters).
    static QString logText(const QByteArray &sqlState, const QString &message);

    // Notes a failure; a database failure as a whole is remembered (with its first line for the
    // log) until the database answers again. A root cause (a full disk, a lack of memory) is
    // remembered apart, for as long as the database has not come back from an outage since and
    // for kRootCauseMs after the database last reported it: the crash, the recovery and the
    // restarts that fail follow from it and say nothing of it, so users are told the root cause
    // for as long as the database is away because of it. A database on a full disk still answers
    // reads and takes small writes into pages it has, so an answer does not end a root cause;
    // coming back from an outage does (its recovery needed room to write). True when the reason
    // users are told changed (the log says it once, not at every refused login). nowMs: the
    // clock, for tests.
    static constexpr qint64 kRootCauseMs = 15 * 60 * 1000;
    bool failed(const QByteArray &sqlState, const QString &message, qint64 nowMs = now());
    // As failed(), knowing the free space of the file system that holds the database's data
    // (-1: not known). A database that stopped because its disk is full (its write-ahead log
    // could not grow) says only that it is not running or starting up, and its own log on that
    // disk may have lost the line that says why: with less than kLowDiskBytes free there, the
    // full disk is the reason, said to users and logged.
    static constexpr qint64 kLowDiskBytes = 64LL * 1024 * 1024;
    bool failed(const QByteArray &sqlState, const QString &message, qint64 freeBytes, qint64 nowMs);
    // The bytes free for an unprivileged user on the file system of path; -1 when not known.
    static qint64 freeBytesAt(const QString &path);
    // The database answered. True when a failure was remembered.
    bool succeeded(qint64 nowMs = now());

    // The reason users are told for this failure: the remembered root cause, else this one's.
    Reason reasonFor(const QByteArray &sqlState, const QString &message, qint64 nowMs = now()) const;
    // The text of a login refused because the database failed so.
    QString unavailableText(const QByteArray &sqlState, const QString &message, qint64 nowMs = now()) const;

    // A cause that outlasts the outage it brings (a full disk, a lack of memory).
    static bool isRootCause(Kind kind) { return kind == Kind::DiskFull || kind == Kind::OutOfMemory; }

private:
    static qint64 now();
    // The root cause still told at nowMs (Kind::None when none); the caller holds the lock.
    Reason rootAt(qint64 nowMs) const;
    // What users would be told now (the lock held).
    Reason toldAt(qint64 nowMs) const;

    mutable QMutex m_mutex;
    Reason m_current; // the last failure of the database as a whole, until it answers
    Reason m_root;    // the last root cause, while it lasts
    qint64 m_rootSeenMs = 0;
};
