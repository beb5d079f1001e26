// The login checks' gate: checks run a few at a time, a login that would wait past the budget
// is sent away with the seconds to come back (each later than the one sent away before it, so
// they do not return together, and early enough to find checks still queued), nothing is sent
// away before a check's cost is known, and a check whose client had gone does not count as a
// check's cost.
#include "app/logingate.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>

#include <sys/resource.h>
#include <unistd.h>

namespace tst_server_logingate {

class TestLoginGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks that hold their thread until released; the gate's clock stands still, so that the
    // seconds it names depend on nothing but the queue.
    void runsAFewAtATimeAndSendsTheRestAway_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("budgetMs");
        QTest::addColumn<double>("averageMs");
        QTest::addColumn<int>("taken");      // logins queued before the first is sent away
        QTest::addColumn<QList<int>>("back"); // the seconds the next four are told

        // Two run, six wait: the last waits three rounds of checks (3 s, the budget). The next
        // would wait four: it comes back after 2.5 s, with 1.5 s of checks still ahead of it
        // (rounded down to 2), the later ones half a second apart (two threads, 1 s a check).
        QTest::newRow("two threads") << 2 << 3'000 << 1'000.0 << 8 << QList<int>{2, 3, 3, 4};
        // No waiting at all: each is sent away, the first for less than a second (told 1).
        QTest::newRow("no budget") << 1 << 0 << 500.0 << 1 << QList<int>{1, 1, 1, 2};
        // Slow checks: told at most a minute, however far their turn.
        QTest::newRow("a minute at most") << 1 << 1'000 << 30'000.0 << 1 << QList<int>{29, 59, 60, 60};
    }

    void runsAFewAtATimeAndSendsTheRestAway()
    {
        QFETCH(int, threads);
        QFETCH(int, budgetMs);
        QFETCH(double, averageMs);
        QFETCH(int, taken);
        QFETCH(QList<int>, back);

        LoginGate gate(threads, budgetMs);
        gate.setAverageCheckMs(averageMs);
        gate.setClock([] { return qint64(0); });
        QSemaphore release;
        std::atomic<int> running = 0;
        std::atomic<int> most = 0;
        const auto blocked = [&] {
            const int now = ++running;
            most = qMax(most.load(), now);
            release.acquire();
            --running;
            return true;
        };
        for (int i = 0; i < taken; ++i)
            QCOMPARE(gate.submit(blocked), 0);
        QTRY_COMPARE(running.load(), qMin(threads, taken));
        QList<int> told;
        for (qsizetype i = 0; i < back.size(); ++i)
            told.append(gate.submit(blocked));
        release.release(taken);
        QTRY_COMPARE(running.load(), 0);
        QTRY_COMPARE(gate.inPool(), 0);
        QCOMPARE(most.load(), qMin(threads, taken));
        QCOMPARE(told, back);
    }

    // A login that comes back when it was told finds checks still ahead of it and no more than
    // the budget's worth: the threads have work while it reconnects, and it is not sent away
    // again. Here the clock moves on as the checks are done, at the rate the gate reckons.
    void aLoginSentAwayComesBackToAQueueWithinTheBudget()
    {
        constexpr int kThreads = 4;
        constexpr int kBudgetMs = 8'000;
        constexpr double kCheckMs = 1'000;
        LoginGate gate(kThreads, kBudgetMs);
        gate.setAverageCheckMs(kCheckMs);
        std::atomic<qint64> clock = 0;
        gate.setClock([&] { return clock.load(); });
        QSemaphore release;
        const auto blocked = [&] {
            release.acquire();
            return true;
        };
        int queued = 0;
        int told = 0;
        while ((told = gate.submit(blocked)) == 0)
            ++queued;
        // The checks run kThreads a second: after `told` seconds this many are through.
        const int through = qMin(queued, int(told * 1000 / kCheckMs) * kThreads);
        release.release(through);
        QTRY_COMPARE(gate.inPool(), queued - through);
        clock = told * 1000;
        QVERIFY2(gate.inPool() >= kThreads, "the threads ran dry before it came back");
        QCOMPARE(gate.submit(blocked), 0);
        release.release(queued - through + 1);
        QTRY_COMPARE(gate.inPool(), 0);
    }

    // The checks run below the server's other threads (accepts, handshakes, the sessions'
    // database connections), which a burst would otherwise starve of their core.
    void checksRunBelowTheSessions()
    {
        LoginGate gate(1, 0);
        QSemaphore done;
        std::atomic<int> niceOfCheck = -100;
        QCOMPARE(gate.submit([&] {
                     niceOfCheck = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
                     done.release();
                     return false;
                 }),
                 0);
        QVERIFY(done.tryAcquire(1, 30'000));
        const int own = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
        QCOMPARE(niceOfCheck.load(), qMin(19, own + 5));
    }

    void nothingIsSentAwayBeforeACheckIsMeasured()
    {
        LoginGate gate(1, 0);
        QSemaphore release;
        const auto blocked = [&] {
            release.acquire();
            return true;
        };
        for (int i = 0; i < 20; ++i)
            QCOMPARE(gate.submit(blocked), 0);
        release.release(20);
    }

    void aCheckWithoutClientTellsNothingOfTheCost()
    {
        LoginGate gate(1, 0);
        gate.setAverageCheckMs(500);
        QSemaphore done;
        QCOMPARE(gate.submit([&] {
                     done.release();
                     return false;
                 }),
                 0);
        QVERIFY(done.tryAcquire(1, 30'000));
        QTRY_COMPARE(gate.inPool(), 0);
        QCOMPARE(gate.averageCheckMs(), 500.0);
    }
};

} // namespace tst_server_logingate

QTEST_GUILESS_MAIN(tst_server_logingate::TestLoginGate)
#include "tst_logingate.moc"
