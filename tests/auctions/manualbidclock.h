#pragma once

// The bid-server connection's pieces for tests: a clock whose timers run only when the test moves
// it, and a transport that never connects (the console's events come from the test).
#include "auctions/bidserverconnection.h"

#include <QList>

#include <initializer_list>
#include <utility>

// Timers that run only when the test moves the clock.
class ManualClock
{
public:
    class Timer : public TBidTimer
    {
    public:
        explicit Timer(ManualClock &clock)
            : m_clock(clock)
        {
            clock.m_timers.append(this);
        }
        ~Timer() override { m_clock.m_timers.removeOne(this); }
        void Start(int ms) override
        {
            m_deadline = m_clock.m_now + ms;
            m_active = true;
        }
        void Stop() override { m_active = false; }
        bool Active() const override { return m_active; }

        qint64 m_deadline = 0;
        bool m_active = false;

    private:
        ManualClock &m_clock;
    };

    qint64 now() const { return m_now; }
    bool anyRunning() const
    {
        for (const Timer *timer : m_timers)
            if (timer->m_active)
                return true;
        return false;
    }
    // Fires every timer that falls due up to now + ms, each at its own time.
    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        for (;;) {
            Timer *next = nullptr;
            for (Timer *timer : std::as_const(m_timers)) {
                if (timer->m_active && timer->m_deadline <= target && (!next || timer->m_deadline < next->m_deadline))
                    next = timer;
            }
            if (!next)
                break;
            m_now = next->m_deadline;
            next->m_active = false;
            Q_EMIT next->timeout();
        }
        m_now = target;
    }

private:
    qint64 m_now = 0;
    QList<Timer *> m_timers;
};

// A transport that never connects: the console's events come from the test.
class SilentTransport : public TBidTransport
{
public:
    void Open(const QString &, int, const QString &, const QString &) override {}
    void Close() override {}
    bool Active() const override { return active; }
    void Send(int number, const ParamList &params) override { sent.append({number, params}); }

    // Set by a test that wants the console connected; what it sent then.
    bool active = false;
    QList<std::pair<int, ParamList>> sent;
};

// A message's parameters from name and value pairs.
inline ParamList vbList(std::initializer_list<std::pair<const char *, QVariant>> items)
{
    ParamList params;
    for (const auto &[name, value] : items)
        params.add(QLatin1String(name), value);
    return params;
}
