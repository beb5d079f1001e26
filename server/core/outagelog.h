#pragma once

#include <QMutex>
#include <QString>

#include <functional>

// The log of a task the server tries again and again while something it needs is away (the
// status writer every second while the database is down): one warning when the task starts
// failing, silence while it goes on failing, and one line when it works again that says how
// long it failed, how many tries failed and the last reason, when that differs from the first.
// A database down for an hour costs two lines, not 3,600. Safe to call from any thread.
class OutageLog
{
public:
    using Clock = std::function<qint64()>;             // milliseconds, never going back
    using Writer = std::function<void(const QString &)>; // one line

    // task: what failed, as in "cannot <task>: <reason>". Without a clock the steady clock,
    // without writers the server log's warning (failing) and information (working again).
    explicit OutageLog(QString task, Clock clock = {}, Writer warn = {}, Writer info = {});

    // True when this failure wrote a line (the first of an outage). toldElsewhere: the failure is
    // one the server's log tells already (the database as a whole away, said once for every
    // task): counted, but an outage of such failures alone writes neither line.
    bool failed(const QString &reason, bool toldElsewhere = false);
    // True when this ended an outage (and wrote its summary).
    bool succeeded();
    bool failing() const;

private:
    const QString m_task;
    const Clock m_clock;
    const Writer m_warn;
    const Writer m_info;
    mutable QMutex m_mutex;
    bool m_failing = false;
    bool m_told = false; // this outage's first line was written
    qint64 m_since = 0;
    qint64 m_failures = 0;
    QString m_firstReason;
    QString m_lastReason;
};
