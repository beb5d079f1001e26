// One vehicle's internet bids go to the database one at a time: those that wait behind a taken
// bid and fall below the next amount are refused without a database call, the others go in the
// order they came, and the high bidder raising his own maximum still goes.
#include "bidfloors.h"
#include "bidqueue.h"

#include <QTest>

class TestBidQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneAtATimeInOrder()
    {
        BidFloors floors;
        QList<qint64> sent;
        QList<std::pair<qint64, QString>> refused;
        BidQueue queue(floors, {[&](const BidQueue::Bid &bid) { sent.append(bid.amount); },
                                [&](const BidQueue::Bid &bid, const QString &why) { refused.append({bid.amount, why}); }});
        const auto bid = [](int bidder, qint64 amount, qint64 vehicle = 971) {
            return BidQueue::Bid{quint64(bidder), 1, 2230, bidder, 961, vehicle, amount, amount};
        };
        QVERIFY(queue.place(bid(1, 1000)));
        for (const auto &[bidder, amount] : {std::pair{2, 1000}, std::pair{3, 1200}, std::pair{1, 1050}, std::pair{4, 1100}})
            QVERIFY(queue.place(bid(bidder, amount)));
        // Another vehicle is not held up.
        QVERIFY(queue.place(bid(5, 300, 972)));
        QCOMPARE(sent, (QList<qint64>{1000, 300}));
        QCOMPARE(queue.waiting(961, 971), 4);

        // The first is taken: the next amount is 1100 and bidder 1 holds it.
        floors.raise(961, 971, 1100, 1);
        queue.ruled(961, 971);
        QCOMPARE(refused, (QList<std::pair<qint64, QString>>{{1000, QStringLiteral("The bid must be at least 1100")}}));
        QCOMPARE(sent.constLast(), 1200);
        // 1200 refused by the database (the floor stays): the holder's own raise goes, then 1100.
        queue.ruled(961, 971);
        QCOMPARE(sent.constLast(), 1050);
        queue.ruled(961, 971);
        QCOMPARE(sent.constLast(), 1100);
        queue.ruled(961, 971);
        QCOMPARE(queue.waiting(961, 971), 0);
        // Free again: the next bid goes at once.
        QVERIFY(queue.place(bid(2, 5000)));
        QCOMPARE(sent.constLast(), 5000);
        QCOMPARE(refused.size(), 1);
    }

    void aFullQueueTakesNoMore()
    {
        BidFloors floors;
        BidQueue queue(floors, {[](const BidQueue::Bid &) {}, [](const BidQueue::Bid &, const QString &) {}});
        const BidQueue::Bid bid{1, 1, 2230, 9, 961, 971, 500, 500};
        for (int i = 0; i <= BidQueue::kMaxWaiting; ++i)
            QVERIFY(queue.place(bid));
        QVERIFY(!queue.place(bid));
        queue.ruled(961, 971);
        QVERIFY(queue.place(bid));
    }
};

QTEST_GUILESS_MAIN(TestBidQueue)
#include "tst_bidqueue.moc"
