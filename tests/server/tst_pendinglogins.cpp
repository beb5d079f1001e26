// The room for connections that have not logged in: each address holds at most its share, and
// when the room is full the heaviest address gives up its oldest to a newcomer from an address
// that holds fewer, never to one of its own weight; the counts follow connections that go.
#include "core/pendinglogins.h"

#include <QTest>

namespace tst_server_pendinglogins {

class TestPendingLogins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each step: a connection of an address comes (total room 4, 2 an address), and whether it
    // is admitted and which earlier one (by its number, counted from 1) gives way.
    void admissionsByAddress_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QList<int>>("givenUp"); // -1: refused; 0: admitted without anyone giving way
        QTest::newRow("room for all") << QStringList{"a", "b", "c"} << QList<int>{0, 0, 0};
        QTest::newRow("an address past its share") << QStringList{"a", "a", "a"} << QList<int>{0, 0, -1};
        QTest::newRow("a newcomer pushes out the heaviest's oldest")
            << QStringList{"a", "b", "a", "b", "c"} << QList<int>{0, 0, 0, 0, 1};
        QTest::newRow("one of the same weight is refused") << QStringList{"a", "a", "b", "c", "b"} << QList<int>{0, 0, 0, 0, -1};
        QTest::newRow("the heaviest gives way, not the oldest") << QStringList{"c", "a", "a", "b", "d"} << QList<int>{0, 0, 0, 0, 2};
        QTest::newRow("many newcomers take turns from the heavy")
            << QStringList{"a", "a", "b", "b", "c", "d", "e"} << QList<int>{0, 0, 0, 0, 1, 3, -1};
    }

    void admissionsByAddress()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QList<int>, givenUp);
        PendingLogins pending;
        QList<int> outcome;
        for (int i = 0; i < addresses.size(); ++i) {
            const PendingLogins::Admission admission = pending.admit(quint64(i + 1), addresses.at(i), 4, 2);
            outcome.append(admission.admitted ? int(admission.givenUp) : -1);
        }
        QCOMPARE(outcome, givenUp);
        QVERIFY(pending.count() <= 4);
    }

    // Connections that log in or go free their places and their address's weight: a heavy
    // address that shrank no longer gives way, and a place that freed is taken without anyone
    // giving way.
    void goneConnectionsCountNoMore()
    {
        PendingLogins pending;
        for (quint64 id = 1; id <= 4; ++id)
            QVERIFY(pending.admit(id, id <= 3 ? QStringLiteral("a") : QStringLiteral("b"), 4, 3).admitted);
        pending.done(1);
        pending.done(2);
        QCOMPARE(pending.countFrom(QStringLiteral("a")), 1);
        pending.done(2); // twice: nothing more
        QCOMPARE(pending.count(), 2);
        const PendingLogins::Admission free = pending.admit(5, QStringLiteral("c"), 4, 3);
        QVERIFY(free.admitted);
        QCOMPARE(free.givenUp, quint64(0));
        QVERIFY(pending.admit(6, QStringLiteral("c"), 4, 3).admitted);
        // Full: c, the heaviest now, gives way; then every address holds one, and nobody does.
        QCOMPARE(pending.admit(7, QStringLiteral("d"), 4, 3).givenUp, quint64(5));
        QVERIFY(!pending.admit(8, QStringLiteral("e"), 4, 3).admitted);
        QCOMPARE(pending.count(), 4);
    }
};

} // namespace tst_server_pendinglogins

QTEST_GUILESS_MAIN(tst_server_pendinglogins::TestPendingLogins)
#include "tst_pendinglogins.moc"
