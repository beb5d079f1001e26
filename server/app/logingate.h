#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QThreadPool>

#include <functional>

// The password checks of logins run here, a few at a time: a slow hash per login on as many
// threads as the machine has cores, never one per connection. A burst of logins then leaves
// the CPU to the TLS handshakes of the connections still arriving and to the statements of
// the sessions already in, and the logins finish in the order they came instead of all
// together at the end.
//
// A login that would wait longer than the wait budget for its check is not queued: it is told
// the seconds after which to try again, and the client does so by itself. Each login sent away
// is given a time of its own to come back, after the one sent away before it (as many a second
// as the threads check), so that they do not all come back together to be sent away again.
// It comes back while half the budget's worth of checks is still ahead of it, not once they are
// all through: coming back costs the client a new connection and handshake, seconds on a busy
// machine, and a login that arrives after the queue ran dry leaves the check threads idle
// meanwhile (and itself later than it need be). One that comes back early only waits in the
// queue, within the budget. The seconds are rounded down for the same reason.
class LoginGate
{
public:
    // threads 0: one per core, times the passwords a core hashes at once. waitBudgetMs: the
    // longest a login waits for its check.
    LoginGate(int threads, int waitBudgetMs);
    ~LoginGate();
    LoginGate(const LoginGate &) = delete;
    LoginGate &operator=(const LoginGate &) = delete;

    // Queues check, which returns whether it checked a password (false: its client had gone
    // and nothing was done, which tells nothing of the time a check takes). Returns 0 when it
    // was taken, else the seconds after which the login should be tried again (check is then
    // not run).
    int submit(std::function<bool()> check);

    // What a check takes on average (exponentially weighted), 0 before the first is known.
    double averageCheckMs() const;
    // For tests: the average as if measured.
    void setAverageCheckMs(double ms);
    int threads() const { return m_threads; }
    // For tests: the gate's clock in ms (the return times are reckoned on it).
    void setClock(std::function<qint64()> clock);
    // Checks waiting or running.
    int inPool() const;

    static constexpr int kMaxRetrySeconds = 60;

private:
    void measured(qint64 ms);

    const int m_threads;
    const int m_waitBudgetMs;
    mutable QMutex m_mutex;
    int m_inPool = 0; // waiting or running
    double m_averageMs = 0;
    // Where the next login sent away is to come back, on m_clock.
    qint64 m_nextReturnMs = 0;
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;
    QThreadPool m_pool;
};
