#pragma once

#include <QMutex>
#include <QString>

#include <functional>

// The log lines of refused connections and requests: one per refusal, naming the peer and the
// reason, while they come at a human pace. Once a window's lines are spent the rest are only
// counted, and the first line of a later window says how many went unwritten, so a flood of bad
// connections costs a few lines a minute however long it lasts. Safe to call from any thread.
struct RefusalLimits
{
    int linesPerWindow = 50;
    qint64 windowMs = 60'000;
};

class RefusalLog
{
public:
    using Limits = RefusalLimits;
    using Clock = std::function<qint64()>;             // milliseconds, never going back
    using Writer = std::function<void(const QString &)>; // one line

    // Without a clock the steady clock, without a writer the server log's warnings.
    explicit RefusalLog(Limits limits = {}, Clock clock = {}, Writer writer = {});

    // "refused <peer>: <reason>", or only counted when the window's lines are spent; true when
    // a line was written.
    bool refused(const QString &peer, const QString &reason);

private:
    const Limits m_limits;
    const Clock m_clock;
    const Writer m_writer;
    QMutex m_mutex;
    qint64 m_windowStart = 0;
    bool m_started = false;
    int m_linesInWindow = 0;
    qint64 m_unwritten = 0;
};

// The process's own: every server writes its refusals through this one.
RefusalLog &refusalLog();
// The refused logins' own, so that a storm of them leaves room for the connections' lines.
RefusalLog &loginRefusalLog();
