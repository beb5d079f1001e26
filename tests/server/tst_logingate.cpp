// The login checks' gate: checks run a few at a time, a login that would wait past the budget
// is sent away with the seconds to come back (each later than the one sent away before it, so
// they do not return together), nothing is sent away before a check's cost is known, and a
// check whose client had gone does not count as a check's cost.
#include "app/logingate.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>

class TestLoginGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsAFewAtATimeAndSendsTheRestAway()
    {
        LoginGate gate(2, 3'000);
        gate.setAverageCheckMs(1'000);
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
        // Two run, four wait: the last of them waits two rounds of checks ahead (2 s).
        for (int i = 0; i < 6; ++i)
            QCOMPARE(gate.submit(blocked), 0);
        QTRY_COMPARE(running.load(), 2);
        // The next waits three rounds (3 s: still the budget), the one after four: sent away.
        QCOMPARE(gate.submit(blocked), 0);
        QCOMPARE(gate.submit(blocked), 0);
        const int first = gate.submit(blocked);
        QCOMPARE(first, 4);
        // Those sent away after it come back later, as many a second as the threads check.
        const int second = gate.submit(blocked);
        const int third = gate.submit(blocked);
        const int fourth = gate.submit(blocked);
        QVERIFY2(second >= first && fourth > first && third >= second && fourth >= third,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(first).arg(second).arg(third).arg(fourth)));
        release.release(8);
        QTRY_COMPARE(running.load(), 0);
        QCOMPARE(most.load(), 2);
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

QTEST_GUILESS_MAIN(TestLoginGate)
#include "tst_logingate.moc"
