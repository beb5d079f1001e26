// The bid server's rooms without sockets or database: which followers an event of a lane
// reaches, the UserCount each of them is told, joining with a snapshot that is ahead of or behind
// the events sent, and events that come out of order or must be read again. Also the queue in
// front of the database: one vehicle's internet bids go one at a time; those that wait behind a
// taken bid and fall below the next amount are refused without a database call, the others go in
// the order they came, and the high bidder raising his own maximum still goes. And the next
// amounts that answer a bid that cannot win without asking the database: events set them, the
// verdict of a bid taken raises them until the next event, and nothing ever holds back a bid the
// database would take. And the address a server behind a balancer offers its clients, as its
// settings file gives it.
#include "bid/bidfloors.h"
#include "bid/bidpeers.h"
#include "bid/bidqueue.h"
#include "bid/bidrooms.h"
#include "bid/bidsettings.h"
#include "common/frame.h"
#include "common/messages.h"
#include "common/payload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace tst_bidrooms {

namespace {

struct FakeMember : BidRooms::Member
{
    explicit FakeMember(bool bidder)
        : bidder(bidder)
    {
    }
    bool countsAsBidder() const override { return bidder; }
    bool bidder;
    QList<ParamList> events;     // every 2210 received, in order
    int pieces = 0;               // how many sends they came in

    QList<qint64> seqs(bool withSnapshots = false) const
    {
        QList<qint64> numbers;
        for (const ParamList &event : events) {
            const QString name = event.asString("MsgName");
            if (!name.isEmpty() && (withSnapshots || name != QLatin1String("SNAPSHOT")))
                numbers.append(event.asInteger("EventSeq"));
        }
        return numbers;
    }
};

QJsonObject laneEvent(int lane, const QString &name = QStringLiteral("BID"))
{
    return {{QStringLiteral("MsgName"), name}, {QStringLiteral("auction_id"), 961}, {QStringLiteral("sale_line_id"), lane}};
}

// Rooms whose sends land in the members and whose reads are noted for the test to answer.
struct Fixture
{
    std::unique_ptr<BidRooms> rooms;
    QList<std::pair<int, qint64>> reads;
    int countChanges = 0;
    QList<BidRooms::Member *> rejoined;

    Fixture()
    {
        BidRooms::Hooks hooks;
        hooks.send = [](const QList<BidRooms::Member *> &members, const QByteArray &frames) {
            for (BidRooms::Member *member : members) {
                auto *fake = static_cast<FakeMember *>(member);
                ++fake->pieces;
                FrameReader reader;
                reader.append(frames);
                while (const std::optional<Frame> frame = reader.next()) {
                    const CodedParams list = CodedParams::decode(unwrapIncoming(frame->body, EncryptionNone, {}));
                    if (list.number == Msg::BidUpdate)
                        fake->events.append(list.params);
                }
            }
        };
        hooks.read = [this](int auctionId, qint64 afterSeq) { reads.append({auctionId, afterSeq}); };
        hooks.countsChanged = [this] { ++countChanges; };
        hooks.rejoin = [this](BidRooms::Member *member) { rejoined.append(member); };
        rooms = std::make_unique<BidRooms>(std::move(hooks));
    }
    void take(qint64 seq, const QJsonObject &params) { rooms->takeEvent(961, seq, params); }
};

BidRooms::Lanes lanes(std::initializer_list<int> ids)
{
    return BidRooms::Lanes(ids);
}

} // namespace

class TestBidRooms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseLanes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<int>>("lanes");
        QTest::newRow("none: every lane") << QString() << true << QList<int>{};
        QTest::newRow("one") << QStringLiteral("951") << true << QList<int>{951};
        QTest::newRow("sorted, repeats once") << QStringLiteral(" 952,951 ,952") << true << QList<int>{951, 952};
        QTest::newRow("not a number") << QStringLiteral("951,x") << false << QList<int>{};
        QTest::newRow("zero") << QStringLiteral("0") << false << QList<int>{};
        QTest::newRow("negative") << QStringLiteral("-951") << false << QList<int>{};
        QStringList many;
        for (int i = 1; i <= BidRooms::kMaxLanes + 1; ++i)
            many.append(QString::number(i));
        QTest::newRow("too many") << many.join(QLatin1Char(',')) << false << QList<int>{};
    }
    void parseLanes()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<int>, lanes);
        BidRooms::Lanes parsed;
        QCOMPARE(BidRooms::parseLanes(text, &parsed), valid);
        if (valid)
            QCOMPARE(parsed, lanes);
    }

    // A lane's events reach its followers and those of the whole auction; an event of no lane
    // and a lane opening or closing reach everybody; each in the auction's order, once.
    void eventsReachTheirLanesFollowers()
    {
        Fixture f;
        FakeMember consoleA(false), bidderA(true), bidderB(true), everything(true), both(true);
        QCOMPARE(f.rooms->join(&consoleA, 961, lanes({951}), 0, {}), BidRooms::Joined::Now);
        QCOMPARE(f.rooms->join(&bidderA, 961, lanes({951}), 0, {}), BidRooms::Joined::Now);
        QCOMPARE(f.rooms->join(&bidderB, 961, lanes({952}), 0, {}), BidRooms::Joined::Now);
        QCOMPARE(f.rooms->join(&everything, 961, {}, 0, {}), BidRooms::Joined::Now);
        QCOMPARE(f.rooms->join(&both, 961, lanes({951, 952}), 0, {}), BidRooms::Joined::Now);
        const QList<QJsonObject> events{laneEvent(951), laneEvent(952), laneEvent(0, QStringLiteral("MSG")),
                                        laneEvent(953, QStringLiteral("SALE_LINE_OPEN")), laneEvent(953),
                                        laneEvent(952, QStringLiteral("SALE_LINE_CLOSED")), laneEvent(951)};
        for (int i = 0; i < events.size(); ++i)
            f.take(i + 1, events.at(i));
        f.rooms->flush();
        QCOMPARE(consoleA.seqs(), (QList<qint64>{1, 3, 4, 6, 7}));
        QCOMPARE(bidderA.seqs(), (QList<qint64>{1, 3, 4, 6, 7}));
        QCOMPARE(bidderB.seqs(), (QList<qint64>{2, 3, 4, 6}));
        QCOMPARE(everything.seqs(), (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(both.seqs(), (QList<qint64>{1, 2, 3, 4, 6, 7}));
        // The events that came together went out as one piece (after the snapshot's).
        QCOMPARE(everything.pieces, 2);
        QVERIFY(f.reads.isEmpty());
    }

    // UserCount: the internet bidders following any lane the member follows, here and on the
    // other servers; consoles are not counted.
    void userCountPerLane()
    {
        Fixture f;
        FakeMember console(false), a1(true), a2(true), b1(true), all(true);
        f.rooms->join(&console, 961, lanes({951}), 0, {});
        f.rooms->join(&a1, 961, lanes({951}), 0, {});
        f.rooms->join(&a2, 961, lanes({951}), 0, {});
        f.rooms->join(&b1, 961, lanes({952}), 0, {});
        f.rooms->join(&all, 961, {}, 0, {});
        const struct
        {
            BidRooms::Lanes lanes;
            int count;
        } cases[] = {{lanes({951}), 3}, {lanes({952}), 2}, {lanes({953}), 1}, {{}, 4}, {lanes({951, 952}), 4}};
        for (const auto &[asked, count] : cases)
            QCOMPARE(f.rooms->userCount(961, asked), count);
        // Another server's bidders of lane 952 and of every lane.
        QHash<int, QHash<BidRooms::Lanes, int>> peers;
        peers[961].insert(lanes({952}), 5);
        peers[961].insert({}, 1);
        f.rooms->setPeerBidders(peers);
        QCOMPARE(f.rooms->userCount(961, lanes({951})), 4);
        QCOMPARE(f.rooms->userCount(961, lanes({952})), 8);
        f.take(1, laneEvent(951));
        f.rooms->flush();
        QCOMPARE(console.events.constLast().asInteger("UserCount"), 4);
        QCOMPARE(all.events.constLast().asInteger("UserCount"), 10);
        // A count change alone reaches the rooms whose count changed.
        f.rooms->sendCounts();
        QCOMPARE(b1.events.constLast().asInteger("UserCount"), 8);
        a2.events.clear();
        b1.events.clear();
        const int changes = f.countChanges;
        f.rooms->leave(&a1);
        QVERIFY(f.countChanges > changes);
        f.rooms->sendCounts();
        QCOMPARE(a2.events.size(), 1);
        QCOMPARE(a2.events.constFirst().asString("MsgName"), QString());
        QCOMPARE(a2.events.constFirst().asInteger("UserCount"), 3);
        QCOMPARE(a2.events.constFirst().asInteger("sale_line_id"), 951);
        QVERIFY(b1.events.isEmpty());
    }

    // A console that comes after the bidders is told their number at once, with its snapshot
    // and with the next event, whether it makes a room of its own or joins theirs; the bidders'
    // own count does not change for it.
    void consoleJoiningAfterTheBidders_data()
    {
        QTest::addColumn<QList<int>>("consoleLanes");
        QTest::addColumn<int>("count");
        QTest::newRow("two lanes, a room of its own") << QList<int>{951, 953} << 3;
        QTest::newRow("the lane two bidders follow, their room") << QList<int>{951} << 3;
        QTest::newRow("every lane, the other bidder's room") << QList<int>{} << 3;
        QTest::newRow("a lane only the whole auction's bidder follows") << QList<int>{953} << 1;
    }
    void consoleJoiningAfterTheBidders()
    {
        QFETCH(QList<int>, consoleLanes);
        QFETCH(int, count);
        Fixture f;
        FakeMember a1(true), a2(true), all(true), console(false);
        f.rooms->join(&a1, 961, lanes({951}), 0, {});
        f.rooms->join(&a2, 961, lanes({951}), 0, {});
        f.rooms->join(&all, 961, {}, 0, {});
        f.rooms->sendCounts();
        a1.events.clear();
        QCOMPARE(f.rooms->join(&console, 961, BidRooms::Lanes(consoleLanes), 0, {}), BidRooms::Joined::Now);
        QCOMPARE(console.events.size(), 1);
        QCOMPARE(console.events.constFirst().asInteger("UserCount"), count);
        f.take(1, laneEvent(0, QStringLiteral("MSG")));
        f.rooms->flush();
        QCOMPARE(console.events.constLast().asInteger("UserCount"), count);
        QCOMPARE(a1.events.constLast().asInteger("UserCount"), 3);
        // Nothing changed: no count of its own follows.
        const qsizetype told = console.events.size();
        f.rooms->sendCounts();
        QCOMPARE(console.events.size(), told);
    }

    // A member joins with a snapshot read at some event number: behind what was sent it gets
    // the events since from those kept, ahead of it it waits for them; either way every
    // event once, in order. A snapshot older than the events kept is read again.
    void joinWithTheSnapshotsNumber()
    {
        Fixture f;
        FakeMember first(true), behind(true), ahead(true), late(true);
        f.rooms->join(&first, 961, {}, 10, {});
        for (qint64 seq = 11; seq <= 15; ++seq)
            f.take(seq, laneEvent(951));
        f.rooms->flush();
        QCOMPARE(f.rooms->join(&behind, 961, {}, 12, {laneEvent(951, QStringLiteral("SNAPSHOT"))}), BidRooms::Joined::Now);
        QCOMPARE(behind.seqs(true), (QList<qint64>{12, 13, 14, 15}));
        QCOMPARE(behind.events.constFirst().asString("MsgName"), QStringLiteral("SNAPSHOT"));
        QCOMPARE(f.rooms->join(&ahead, 961, {}, 17, {}), BidRooms::Joined::Waiting);
        QVERIFY(ahead.events.isEmpty());
        QCOMPARE(f.reads.constLast(), (std::pair<int, qint64>{961, 15}));
        f.rooms->eventsRead(961, 15, {{16, laneEvent(951)}, {17, laneEvent(951)}, {18, laneEvent(951)}}, false, false);
        QCOMPARE(ahead.seqs(true), (QList<qint64>{17, 18}));
        QCOMPARE(first.seqs(), (QList<qint64>{11, 12, 13, 14, 15, 16, 17, 18}));
        for (qint64 seq = 19; seq < 19 + BidRooms::kRecentEvents; ++seq)
            f.take(seq, laneEvent(951));
        f.rooms->flush();
        QCOMPARE(f.rooms->join(&late, 961, {}, 17, {}), BidRooms::Joined::TooOld);
        QVERIFY(late.events.isEmpty());
        QVERIFY(!f.rooms->isFollowing(&late));
    }

    // An event that comes out of order waits while the missing ones are read; events that come
    // during the read join after them; a failed read is asked again at the next turn.
    void gapsAreReadInTheirPlace()
    {
        Fixture f;
        FakeMember member(true);
        f.rooms->join(&member, 961, {}, 0, {});
        f.take(1, laneEvent(951));
        f.take(3, laneEvent(951));
        f.rooms->flush();
        QCOMPARE(member.seqs(), (QList<qint64>{1}));
        QCOMPARE(f.reads, (QList<std::pair<int, qint64>>{{961, 1}}));
        f.take(4, laneEvent(951));
        f.rooms->flush();
        QCOMPARE(f.reads.size(), 1); // one read at a time
        f.rooms->eventsRead(961, 1, {}, false, true);
        f.rooms->flush();
        QCOMPARE(f.reads.size(), 2);
        f.take(5, laneEvent(951));
        f.rooms->eventsRead(961, 1, {{2, laneEvent(951)}, {3, laneEvent(951)}}, false, false);
        QCOMPARE(member.seqs(), (QList<qint64>{1, 2, 3, 4, 5}));
        // A notification that only names the auction: what came after is read.
        f.rooms->markStale(961);
        f.rooms->flush();
        QCOMPARE(f.reads.constLast(), (std::pair<int, qint64>{961, 5}));
        f.rooms->eventsRead(961, 5, {}, false, false);
        f.take(6, laneEvent(951));
        f.rooms->flush();
        QCOMPARE(member.seqs(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    }

    // While a read is under way (here for a member whose snapshot is ahead), the events that come
    // next in order go out at once; one out of order waits for the one before it; the member
    // waiting joins once they reach its snapshot, and the read's answer repeats none of them.
    void eventsGoOnWhileAReadIsUnderWay()
    {
        Fixture f;
        FakeMember first(true), ahead(true);
        f.rooms->join(&first, 961, {}, 10, {});
        QCOMPARE(f.rooms->join(&ahead, 961, {}, 12, {}), BidRooms::Joined::Waiting);
        QCOMPARE(f.reads, (QList<std::pair<int, qint64>>{{961, 10}}));
        f.take(11, laneEvent(951));
        f.take(13, laneEvent(952));
        f.rooms->flush();
        QCOMPARE(first.seqs(), (QList<qint64>{11}));
        QVERIFY(ahead.events.isEmpty());
        f.take(12, laneEvent(951));
        f.rooms->flush();
        QCOMPARE(first.seqs(), (QList<qint64>{11, 12, 13}));
        QCOMPARE(ahead.seqs(true), (QList<qint64>{12, 13}));
        f.rooms->eventsRead(961, 10, {{11, laneEvent(951)}, {12, laneEvent(951)}, {13, laneEvent(952)}}, false, false);
        f.take(14, laneEvent(951));
        f.rooms->flush();
        QCOMPARE(first.seqs(), (QList<qint64>{11, 12, 13, 14}));
        QCOMPARE(ahead.seqs(true), (QList<qint64>{12, 13, 14}));
        QCOMPARE(f.reads.size(), 1);
    }

    void peersCountsComeAndGo()
    {
        BidPeers here;
        BidPeers there;
        QHash<int, QHash<BidRooms::Lanes, int>> bidders;
        bidders[961].insert(lanes({951}), 3);
        bidders[961].insert(lanes({951, 952}), 1);
        bidders[962].insert({}, 2);
        QStringList told = there.announce(bidders);
        QCOMPARE(told.size(), 2);
        for (const QString &payload : std::as_const(told))
            QVERIFY(here.take(payload.toLatin1(), 1000));
        QCOMPARE(here.bidders(), bidders);
        // Its own payloads and malformed ones are not taken.
        for (const QByteArray &payload : {here.announce(bidders).constFirst().toLatin1(), QByteArray("x 961"),
                                          QByteArray("abc 961 951=x"), QByteArray("abc 0 *=1"), QByteArray("abc 961 951+0=1")})
            QVERIFY2(!here.take(payload, 1000), payload.constData());
        // Bidders of 962 all gone: told once with none.
        bidders.remove(962);
        told = there.announce(bidders);
        QCOMPARE(told.size(), 2);
        for (const QString &payload : std::as_const(told))
            QVERIFY(here.take(payload.toLatin1(), 2000));
        QVERIFY(!here.bidders().contains(962));
        QCOMPARE(there.announce(bidders).size(), 1);
        // A server not heard from in time counts no longer.
        QVERIFY(!here.expire(2000 + BidPeers::kExpireMs));
        QVERIFY(here.expire(2001 + BidPeers::kExpireMs));
        QVERIFY(here.bidders().isEmpty());
    }

    // Servers that take clients directly tell their addresses; every server then offers a lane's
    // followers the same one of them (and each server its own for the whole auction), and one
    // not heard from in time is offered no more.
    void peersOfferOneServerPerLane()
    {
        BidPeers one;
        BidPeers two;
        const QString oneAddress = QStringLiteral("127.0.0.1:9301");
        const QString twoAddress = QStringLiteral("127.0.0.1:9302");
        QCOMPARE(one.directFor(lanes({951}), oneAddress), oneAddress);
        QVERIFY(one.takeDirect(two.announceDirect(twoAddress).toLatin1(), 1000));
        QVERIFY(two.takeDirect(one.announceDirect(oneAddress).toLatin1(), 1000));
        // Told again: nothing new.
        QVERIFY(!one.takeDirect(two.announceDirect(twoAddress).toLatin1(), 2000));
        QSet<QString> chosen;
        for (int lane = 951; lane < 961; ++lane) {
            const QString offer = one.directFor(lanes({lane}), oneAddress);
            QCOMPARE(two.directFor(lanes({lane}), twoAddress), offer);
            QCOMPARE(one.directFor(lanes({lane, lane + 100}), oneAddress), offer);
            chosen.insert(offer);
        }
        QCOMPARE(chosen, (QSet<QString>{oneAddress, twoAddress}));
        QCOMPARE(one.directFor({}, oneAddress), oneAddress);
        QCOMPARE(two.directFor({}, twoAddress), twoAddress);
        // Its own, counts and malformed addresses are not taken as a server's address.
        for (const QByteArray &payload : {one.announceDirect(oneAddress).toLatin1(), QByteArray("abc 961 *=1"),
                                          QByteArray("abc direct 127.0.0.1"), QByteArray("abc direct 127.0.0.1:0"),
                                          QByteArray("abc direct")})
            QVERIFY2(!one.takeDirect(payload, 1000), payload.constData());
        QVERIFY(!one.take(two.announceDirect(twoAddress).toLatin1(), 1000));
        one.expire(2001 + BidPeers::kExpireMs);
        for (int lane = 951; lane < 961; ++lane)
            QCOMPARE(one.directFor(lanes({lane}), oneAddress), oneAddress);
    }

    void oneAtATimeInOrder()
    {
        BidFloors floors;
        QList<qint64> sent;
        QList<std::pair<qint64, QString>> refused;
        BidQueue queue(floors, {[&](const BidQueue::Bid &bid) { sent.append(bid.amount); },
                                [&](const BidQueue::Bid &bid, const QString &why) { refused.append({bid.amount, why}); }});
        const auto bid = [](int bidder, qint64 amount, qint64 vehicle = 971) {
            return BidQueue::Bid{quint64(bidder), 1, 2230, bidder, 961, vehicle, amount, amount, QString()};
        };
        QVERIFY(queue.place(bid(1, 1000)));
        for (const auto &[bidder, amount] : {std::pair{2, 1000}, std::pair{3, 1200}, std::pair{1, 1050}, std::pair{4, 1100}})
            QVERIFY(queue.place(bid(bidder, amount)));
        // Another vehicle is not held up.
        QVERIFY(queue.place(bid(5, 300, 972)));
        QCOMPARE(sent, (QList<qint64>{1000, 300}));
        QCOMPARE(queue.waiting(961, 971), 4);

        // The first is taken: the next amount is 1100 and bidder 1 holds it.
        floors.raise(961, 971, 1100, 1, floors.eventsNoted(961, 971));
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
        const BidQueue::Bid bid{1, 1, 2230, 9, 961, 971, 500, 500, QString()};
        for (int i = 0; i <= BidQueue::kMaxWaiting; ++i)
            QVERIFY(queue.place(bid));
        QVERIFY(!queue.place(bid));
        queue.ruled(961, 971);
        QVERIFY(queue.place(bid));
    }

    // Steps on vehicle 971 of auction 961: "e<bid1>:<holder>" an event read, "s" a bid sent to
    // the database (it keeps how many events were noted), "v<bid1>:<holder>" the verdict of the
    // last bid sent: taken, with the next amount. Then a bid of the bidder at the amount.
    void refusal_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<qint64>("bidder");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("nothing known") << QStringList{} << qint64(9112) << qint64(10) << QString();
        QTest::newRow("below the event's next amount")
            << QStringList{QStringLiteral("e600:1")} << qint64(9112) << qint64(575) << QStringLiteral("The bid must be at least 600");
        QTest::newRow("the high bidder raises his own maximum")
            << QStringList{QStringLiteral("e600:9111")} << qint64(9111) << qint64(100) << QString();
        QTest::newRow("a verdict before its event raises the floor")
            << QStringList{QStringLiteral("e600:1"), QStringLiteral("s"), QStringLiteral("v700:9111")} << qint64(9112) << qint64(650)
            << QStringLiteral("The bid must be at least 700");
        QTest::newRow("a verdict after a lowering correction holds nothing back")
            << QStringList{QStringLiteral("e600:1"), QStringLiteral("s"), QStringLiteral("e450:1"), QStringLiteral("v700:9111")}
            << qint64(9112) << qint64(500) << QString();
        QTest::newRow("a verdict after its own event changes nothing")
            << QStringList{QStringLiteral("e600:1"), QStringLiteral("s"), QStringLiteral("e700:9111"), QStringLiteral("v700:9111")}
            << qint64(9112) << qint64(650) << QStringLiteral("The bid must be at least 700");
        QTest::newRow("a verdict never lowers the floor")
            << QStringList{QStringLiteral("e800:1"), QStringLiteral("s"), QStringLiteral("v700:9111")} << qint64(9112) << qint64(750)
            << QStringLiteral("The bid must be at least 800");
    }
    void refusal()
    {
        QFETCH(QStringList, steps);
        QFETCH(qint64, bidder);
        QFETCH(qint64, amount);
        QFETCH(QString, refusal);
        BidFloors floors;
        quint64 noted = 0;
        for (const QString &step : std::as_const(steps)) {
            const QStringList values = step.mid(1).split(QLatin1Char(':'));
            if (step.startsWith(QLatin1Char('e')))
                floors.note(961, 971, values.value(0).toLongLong(), values.value(1).toLongLong());
            else if (step == QLatin1String("s"))
                noted = floors.eventsNoted(961, 971);
            else
                floors.raise(961, 971, values.value(0).toLongLong(), values.value(1).toLongLong(), noted);
        }
        QCOMPARE(floors.refusal(961, 971, bidder, amount), refusal);
        // Another vehicle knows nothing of these.
        QCOMPARE(floors.refusal(961, 972, bidder, amount), QString());
    }

    // Whole numbers of an event travel as integers, exact beyond a double's 53 bits; a fraction
    // travels as its text, for the reader to refuse rather than cut to a whole number.
    void eventNumbers()
    {
        const QJsonObject values =
            QJsonDocument::fromJson(R"({"MsgName": "BID", "amt": 1234, "bid1": 9007199254740993, "odd": 12.5})").object();
        const ParamList params = eventParams(values, 7, 3);
        QCOMPARE(params.find(QStringLiteral("amt"))->type(), ParamType::Integer);
        QCOMPARE(params.asInteger("amt"), 1234);
        QCOMPARE(params.asInteger("bid1"), Q_INT64_C(9007199254740993));
        QCOMPARE(params.find(QStringLiteral("odd"))->type(), ParamType::String);
        QCOMPARE(params.asString("odd"), QStringLiteral("12.5"));
        QCOMPARE(params.asInteger("EventSeq"), 7);
    }

    // [BidServer] DirectAddress: host and port (0: a free one); anything else stops the server
    // with the setting named, and none offers nothing.
    void directAddressSetting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("refused");
        QTest::newRow("none") << QString() << QString() << 0 << false;
        QTest::newRow("host and port") << " vb-1.example:9310 " << "vb-1.example" << 9310 << false;
        QTest::newRow("a free port") << "127.0.0.1:0" << "127.0.0.1" << 0 << false;
        QTest::newRow("no port") << "vb-1.example" << QString() << 0 << true;
        QTest::newRow("no host") << ":9310" << QString() << 0 << true;
        QTest::newRow("port not a number") << "vb-1.example:bid" << QString() << 0 << true;
        QTest::newRow("port out of range") << "vb-1.example:65536" << QString() << 0 << true;
    }
    void directAddressSetting()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("appserver.ini"));
        {
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue(QStringLiteral("BidServer/Port"), 9202);
            if (!text.isEmpty())
                ini.setValue(QStringLiteral("BidServer/DirectAddress"), text);
        }
        BidServerSettings settings;
        const QString error = settings.loadIni(path);
        QCOMPARE(error.contains(QLatin1String("DirectAddress")), refused);
        if (!refused) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(settings.directHost, host);
            QCOMPARE(settings.directPort, port);
        }
    }
};

} // namespace tst_bidrooms

QTEST_GUILESS_MAIN(tst_bidrooms::TestBidRooms)
#include "tst_bidrooms.moc"
