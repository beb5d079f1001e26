#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

// How long a test waits for an event it needs (a reply, a process ending, a window changing, a
// server starting) before it calls the wait a hang. A wait ends as soon as its event comes, so
// the limit costs nothing when all is well; it is long because a loaded machine (a parallel test
// run beside other builds) can take many seconds for what takes milliseconds alone. A test that
// checks that something does not happen waits for a later event instead of for a fixed time.
inline constexpr int kHangMs = 120'000;

// How often WaitUntil looks at a condition that no event of the test's thread changes (a file
// another process writes, a row in the database).
inline constexpr int kWaitPollMs = 10;

// One wait of a test for a condition: each next() handles the thread's events that come (it
// sleeps until one does) and says whether there is time left, so that the caller looks at its
// condition after every pass over them and sees the answer it waits for as it arrives.
// QTest::qWaitFor sleeps 10 ms between its passes and the QTRY_ macros look every 50 ms: a
// program whose cases each wait for a few round trips to a server in the same thread spent most
// of its time asleep.
class TestWait
{
public:
    explicit TestWait(int timeoutMs = kHangMs)
        : m_deadline(timeoutMs, Qt::PreciseTimer)
    {
        // Wakes the wait when nothing else does.
        m_poll.setTimerType(Qt::PreciseTimer);
        m_poll.start(kWaitPollMs);
    }
    bool next()
    {
        if (m_deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

private:
    QDeadlineTimer m_deadline;
    QTimer m_poll;
};

// Waits until the predicate holds, at most timeoutMs; whether it does.
template<typename Predicate>
[[nodiscard]] bool WaitUntil(Predicate predicate, int timeoutMs = kHangMs)
{
    if (predicate())
        return true;
    TestWait wait(timeoutMs);
    while (wait.next()) {
        if (predicate())
            return true;
    }
    return predicate();
}

// QTRY_VERIFY_WITH_TIMEOUT and QTRY_COMPARE_WITH_TIMEOUT (at kHangMs) over TestWait: the same
// check, made as soon as it holds or once the time is up.
#define WAIT_VERIFY(expr)                                                                            \
    do {                                                                                             \
        TestWait testWait_;                                                                          \
        while (!(expr) && testWait_.next()) {                                                        \
        }                                                                                            \
        QVERIFY(expr);                                                                               \
    } while (false)

#define WAIT_COMPARE(actual, expected)                                                               \
    do {                                                                                             \
        TestWait testWait_;                                                                          \
        while (!((actual) == (expected)) && testWait_.next()) {                                      \
        }                                                                                            \
        QCOMPARE(actual, expected);                                                                  \
    } while (false)
