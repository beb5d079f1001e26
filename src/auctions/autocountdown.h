#pragma once

#include <optional>

// The auto-auctioneer's seconds display: a countdown from the wait in whole seconds, one step
// a second. The audience hears of 8, 6, 4 and 2 seconds left, so a first wait of 10 s announces
// 8, 6, 4, 2 and a wait of 5 s after a further bid 4, 2.
class TAutoCountdown
{
public:
    // Starts again from the wait (ms).
    void Restart(int waitMs)
    {
        m_counter = waitMs;
        m_running = true;
    }
    void Stop() { m_running = false; }
    bool Running() const { return m_running; }
    // The seconds shown by the step that comes next.
    int Seconds() const { return (m_counter + 500) / 1000; }

    // One step: the seconds it shows, and whether they are announced; the countdown stops after
    // the step that shows 0.
    struct TStep
    {
        int Seconds = 0;
        bool Announce = false;
    };
    std::optional<TStep> Step()
    {
        if (!m_running)
            return std::nullopt;
        const int n = Seconds();
        if (m_counter - 1000 >= 0)
            m_counter -= 1000;
        else
            m_running = false;
        return TStep{n, n == 8 || n == 6 || n == 4 || n == 2};
    }

private:
    int m_counter = 0;
    bool m_running = false;
};
