#pragma once

// The simulator's crowd: how each simulated bidder behaves, what the bidders of one thread count
// together, and the pace of their offered bids (zelto-bidserver simulate, simulator.cpp).
#include "bidsim/simlink.h"
#include "common/hostport.h"
#include "common/messages.h"
#include "common/payload.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace sim {

// How each simulated bidder behaves: proxy leaves one bid with a maximum, increment answers
// every higher bid with bid1, jump with bid2 or bid3, sniper waits for a while and then bids
// like increment, late bids only after the vehicle is gone (and must be refused), flaky drops
// its connection now and then and comes back, garbage sends a malformed frame now and then
// (and is dropped for it) and comes back.
enum class Strategy { Proxy, Increment, Jump, Sniper, Late, Flaky, Garbage };
inline const QStringList kStrategies = {QStringLiteral("proxy"), QStringLiteral("increment"), QStringLiteral("jump"),
                                 QStringLiteral("sniper"), QStringLiteral("late"),      QStringLiteral("flaky"),
                                 QStringLiteral("garbage")};

struct Options
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 9202;
    SSL_CTX *tls = nullptr; // none: plain TCP
    int auctionId = 0;
    int seconds = 60;
    double rate = 0; // offered bids per second in all; 0: as many as the bidders want
    qint64 cap = 20000;
    QList<Strategy> strategies;
    QList<std::pair<QString, QString>> logins;
    // The lanes the bidders are spread over, each following its own; none: the whole auction.
    QList<int> lanes;
    // When every bidder's connection drops at once, after the bidding started (0: never) ...
    qint64 dropAfterMs = 0;
    // ... and how many times: each next drop comes kDropGapMs after every bidder is back.
    int drops = 1;
    // A bidder logged in through a balancer comes back to the server that offers it.
    bool followOffer = true;
    // The run's own part of every bid key (random, new each run): a bidder's keys of one run
    // never meet those of an earlier run, which the database still keeps.
    QString runKey;
};

// How long a bidder waits for the connection to the server it was offered (TLS included) before
// it goes back to the address it was given. The login there may take longer: a whole sale's
// bidders logging in at once wait their turn there as they would anywhere.
constexpr int kDirectWaitMs = 10000;
// Between one drop's last bidder back and the next drop: the bidding settles first.
constexpr qint64 kDropGapMs = 3000;
// A drop whose bidders are not all back by then ends the dropping (the run still ends).
constexpr qint64 kDropGiveUpMs = 60'000;


// The bids' fan-out: when each taken bid was sent and when each connection saw its event. Each
// thread of bidders keeps its own tally (nothing shared to wait for while a thousand connections
// read the same event); the tallies are added up at the end.
struct Tally
{
    qint64 offered = 0;
    qint64 taken = 0;
    qint64 refused = 0;
    qint64 lateRefused = 0;
    qint64 drops = 0;
    qint64 resent = 0; // bids sent again under their key after the connection took the answer
    qint64 copies = 0; // events received while bidding
    qint64 moves = 0;        // offers of a server to come to it directly, followed
    qint64 failedMoves = 0;  // ... of which the server refused or could not be reached
    qint64 onOffered = 0;    // bidders logged in on the server that offered them, at the end
    struct Sent
    {
        qint64 atMs = 0;
        int lane = 0; // index in Options::lanes, 0 without lanes
    };
    QHash<qint64, Sent> sentAt; // event key -> when and in which lane, of the taken bids
    // After each drop (by its number): how long each bidder took to have its snapshot again.
    QList<QList<qint64>> resyncMs;
    // ... and, of all drops together, when it had its connection (TLS done) and its login again.
    QList<qint64> reconnectMs;
    QList<qint64> reloginMs;
    struct Seen
    {
        qint64 lastAt = 0; // ms
        int connections = 0;
    };
    QHash<qint64, Seen> seen; // event key -> when the last connection of this thread saw it

    void add(const Tally &other)
    {
        offered += other.offered;
        taken += other.taken;
        refused += other.refused;
        lateRefused += other.lateRefused;
        drops += other.drops;
        resent += other.resent;
        copies += other.copies;
        moves += other.moves;
        failedMoves += other.failedMoves;
        onOffered += other.onOffered;
        if (resyncMs.size() < other.resyncMs.size())
            resyncMs.resize(other.resyncMs.size());
        for (qsizetype drop = 0; drop < other.resyncMs.size(); ++drop)
            resyncMs[drop] += other.resyncMs.at(drop);
        reconnectMs += other.reconnectMs;
        reloginMs += other.reloginMs;
        for (auto i = other.sentAt.cbegin(); i != other.sentAt.cend(); ++i) {
            const auto known = sentAt.constFind(i.key());
            if (known == sentAt.cend() || i->atMs < known->atMs)
                sentAt.insert(i.key(), i.value());
        }
        for (auto i = other.seen.cbegin(); i != other.seen.cend(); ++i) {
            Seen &mine = seen[i.key()];
            mine.lastAt = qMax(mine.lastAt, i->lastAt);
            mine.connections += i->connections;
        }
    }
};

// What the bidders' threads share: the clock and the crowd's progress.
struct Stats
{
    explicit Stats(int laneCount)
        : following(std::make_unique<std::atomic<int>[]>(size_t(qMax(1, laneCount))))
    {
    }
    QElapsedTimer clock;
    std::unique_ptr<std::atomic<int>[]> following; // bidders following each lane now
    std::atomic<int> joined = 0;      // bidders that have followed the auction at least once
    std::atomic<bool> bidding = false; // the bidders bid once every one of them is in
    std::atomic<int> awaiting = 0;       // bidders dropped that have not had their snapshot again

    static qint64 key(qint64 inventoryId, qint64 amount) { return inventoryId * 10'000'000'000LL + amount; }
};

// The paced load of one thread of bidders: its share of the offered bids per second, one bid
// every 1/share seconds. Turns a busy thread came late to are made up for (up to a limit), so
// that the rate offered is the one asked for; after a quiet spell (a vehicle changing) nobody
// was owed a turn and the pace starts again from then, without a burst.
class OfferPace
{
public:
    explicit OfferPace(double rate)
        : m_stepUs(rate > 0 ? qMax<qint64>(1, qint64(1'000'000 / rate)) : 0)
    {
    }
    bool paced() const { return m_stepUs > 0; }
    bool due(qint64 nowUs) const { return !paced() || m_nextUs <= nowUs; }
    // Takes the turn when it is due at nowUs; owed: bidders were waiting since the last turn.
    bool take(qint64 nowUs, bool owed)
    {
        if (!due(nowUs))
            return false;
        if (paced())
            m_nextUs = qMax(m_nextUs, nowUs - (owed ? kMakeUpUs : 0)) + m_stepUs;
        return true;
    }
    // How long until the next turn, from nowUs.
    qint64 waitUs(qint64 nowUs) const { return qMax<qint64>(0, m_nextUs - nowUs); }

private:
    static constexpr qint64 kMakeUpUs = 500'000;
    qint64 m_stepUs;
    qint64 m_nextUs = 0;
};

class SimBidder;

// The bidders of one thread, their tally and their share of the paced load. A bidder that wants
// to bid while the thread's turn is not due waits in line; when its turn comes it bids on the
// newest state it has seen, or gives its turn to the next one when it no longer wants to. So
// the offered rate is what was asked for as long as anybody wants to bid.
class Crowd : public QObject
{
public:
    Crowd(Stats &stats, double rate);

    Tally tally;
    // Whether the bidder may bid now; if not, it waits in line for its turn.
    bool mayBid(SimBidder *bidder);
    // Every bidder looks at what it has seen once the bidding starts.
    void startBidding();
    // The bidders go (their tallies stay).
    void stop();
    // Every bidder's connection drops at once (the drop's number).
    void dropAll(int drop);
    // The thread's sockets (made in the thread on first use).
    SimPoller &poller();

private:
    void serve();
    void serveLater();

    Stats &m_stats;
    OfferPace m_pace;
    std::deque<SimBidder *> m_line;
    QSet<SimBidder *> m_waiting;
    QTimer *m_turn;
    SimPoller *m_poller = nullptr;
};

class SimBidder : public QObject, private SimLink::Handler
{
public:
    SimBidder(int index, Strategy strategy, const Options &options, Stats &stats, Crowd &crowd, quint32 seed)
        : m_strategy(strategy)
        , m_index(index)
        , m_lane(options.lanes.isEmpty() ? 0 : index % int(options.lanes.size()))
        , m_laneId(options.lanes.isEmpty() ? 0 : options.lanes.at(m_lane))
        , m_options(options)
        , m_stats(stats)
        , m_crowd(crowd)
        , m_tally(crowd.tally)
        , m_random(seed)
        , m_cap(options.cap / 2 + qint64(m_random.bounded(double(options.cap / 2 + 1))))
        , m_login(options.logins.at(index % options.logins.size()))
        , m_link(crowd.poller(), options.tls, *this)
    {
        m_directWait->setSingleShot(true);
        connect(m_directWait, &QTimer::timeout, this, [this] {
            if (m_onDirect && !m_link.isOpen())
                m_link.close();
        });
        if (m_strategy == Strategy::Flaky || m_strategy == Strategy::Garbage) {
            auto *misbehave = new QTimer(this);
            connect(misbehave, &QTimer::timeout, this, [this] {
                if (!m_link.isOpen())
                    return;
                if (m_strategy == Strategy::Flaky)
                    m_link.close();
                else
                    m_link.send(QByteArray("\x03\x00\x00\x00\x63\x00\x00", 7));
            });
            misbehave->start(3000 + int(m_random.bounded(4000)));
        }
    }

    // Connects to the server it was offered, else to the address it was given (the balancer).
    void start()
    {
        m_loggedIn = false;
        m_onDirect = !m_directHost.isEmpty();
        if (!m_onDirect) {
            m_link.open(m_options.host, m_options.port);
            return;
        }
        m_directWait->start(kDirectWaitMs);
        m_link.open(m_directHost, m_directPort);
    }

    // The connection drops (with every other one): it comes back at once and registers again.
    void drop(int number)
    {
        m_resyncFrom = m_stats.clock.elapsed();
        m_drop = number;
        m_dropping = true;
        m_link.close();
    }

    bool onOfferedServer() const { return m_onDirect && m_loggedIn && m_link.isOpen(); }

    // Looks at the newest state again (the bidding has started).
    void nudge()
    {
        m_decide = true;
        decide();
    }

    // The bidder's turn in the thread's line: true when it bid, false when it no longer wants to.
    bool takeTurn()
    {
        const std::optional<Wish> wish = wanted();
        if (wish)
            send(*wish);
        return wish.has_value();
    }

private:
    struct Wish
    {
        qint64 amount = 0;
        qint64 maximum = 0;
        bool late = false;
    };

    void sendFrame(FrameKind kind, quint32 requestId, const QByteArray &plainBody)
    {
        m_link.send(Frame{kind, requestId, wrapOutgoing(plainBody)}.encode());
    }

    void linkOpened() override
    {
        m_directWait->stop();
        if (m_resyncFrom >= 0)
            m_tally.reconnectMs.append(m_stats.clock.elapsed() - m_resyncFrom);
        LoginRequest request;
        request.userName = m_login.first;
        request.password = m_login.second;
        // Back after a drop: the ticket of the last login spares the server the password check.
        if (!m_ticket.isEmpty())
            request.params.add(QStringLiteral("Ticket"), m_ticket);
        // Its lane: behind a balancer it is offered the server of that lane's bidders.
        if (m_laneId > 0)
            request.params.add(QStringLiteral("SaleLines"), QString::number(m_laneId));
        request.appName = QStringLiteral("zelto");
        request.appVersion = QStringLiteral("1.00");
        sendFrame(FrameKind::Login, m_nextId++, request.encode());
    }

    void linkClosed() override
    {
        if (m_following)
            --m_stats.following[m_lane];
        m_following = false;
        // The answer to the bid out went with the connection: sent again once it is back.
        if (std::exchange(m_pending, false))
            m_unanswered = true;
        m_ownBidAhead = 0;
        m_directWait->stop();
        // On its way to the server it was offered.
        if (std::exchange(m_moving, false)) {
            start();
            return;
        }
        // The server it was offered refused it or is gone: back to the address it was given at
        // once, where that server's next offer is passed over. A lost connection that was
        // logged in there tries the same server once more first.
        if (m_onDirect && !m_loggedIn) {
            ++m_tally.failedMoves;
            m_passedOver = m_directHost + QLatin1Char(':') + QString::number(m_directPort);
            m_directHost.clear();
            m_dropping = false;
            start();
            return;
        }
        if (std::exchange(m_dropping, false)) {
            start();
            return;
        }
        // Connections lost while the crowd comes in are not the figures' business.
        if (m_stats.bidding)
            ++m_tally.drops;
        QTimer::singleShot(200 + int(m_random.bounded(800)), this, [this] { start(); });
    }

    // Each frame is decoded and checked as the desktop client does it; a malformed one ends the
    // connection (ProtocolError).
    void frameArrived(const Frame &frame) override
    {
        const QByteArray body = unwrapIncoming(frame.body, EncryptionNone, {});
        switch (frame.kind) {
        case FrameKind::LoginVerdict: {
            const LoginVerdict verdict = LoginVerdict::decode(body);
            m_bidderId = verdict.details.asInteger("BidderId");
            if (verdict.details.contains(QStringLiteral("Ticket")))
                m_ticket = verdict.details.asString("Ticket");
            // A ticket no longer taken: the password next time.
            if (!verdict.accepted)
                m_ticket.clear();
            if (verdict.accepted && m_resyncFrom >= 0)
                m_tally.reloginMs.append(m_stats.clock.elapsed() - m_resyncFrom);
            if (verdict.accepted && followOffer(verdict.details.asString("DirectAddress")))
                break;
            if (verdict.accepted) {
                ParamList params;
                params.add(QStringLiteral("AuctionID"), qint64(m_options.auctionId));
                if (m_laneId > 0)
                    params.add(QStringLiteral("SaleLines"), QString::number(m_laneId));
                sendFrame(FrameKind::CodedParamList, 0, CodedParams{Msg::BidRegister, params}.encode());
            }
            break;
        }
        case FrameKind::CodedParamList: {
            const CodedParams list = CodedParams::decode(body);
            if (list.number == Msg::BidUpdate)
                onEvent(list.params);
            else if (list.number == Msg::BidRegistered)
                onRegistered(list.params);
            break;
        }
        case FrameKind::Answer:
            onAnswer(CodedParams::decode(body).params);
            break;
        default:
            break;
        }
    }

    void framesRead() override
    {
        m_catchingUp = false;
        decide();
    }

    // Logged in; true when it leaves for the server that offered it (the login went through a
    // balancer) to log in there with its ticket.
    bool followOffer(const QString &offer)
    {
        m_loggedIn = true;
        m_directWait->stop();
        if (m_onDirect || offer.isEmpty() || !m_options.followOffer || m_ticket.isEmpty())
            return false;
        if (offer == std::exchange(m_passedOver, QString()))
            return false;
        const std::optional<HostPort> direct = ParseHostPort(offer);
        if (!direct)
            return false;
        m_directHost = direct->host;
        m_directPort = direct->port;
        m_moving = true;
        ++m_tally.moves;
        m_link.close();
        return true;
    }

    void onRegistered(const ParamList &answer)
    {
        const bool following = answer.asInteger("Registered") == 1;
        if (following != m_following)
            m_stats.following[m_lane] += following ? 1 : -1;
        m_following = following;
        if (following && !m_joined) {
            m_joined = true;
            ++m_stats.joined;
        }
        if (following && m_unanswered)
            resend();
    }

    void onEvent(const ParamList &event)
    {
        const QString name = event.asString("MsgName");
        const qint64 inventoryId = event.asInteger("inventory_id");
        if (m_stats.bidding)
            ++m_tally.copies;
        if (m_resyncFrom >= 0 && name == QLatin1String("SNAPSHOT")) {
            if (m_tally.resyncMs.size() <= m_drop)
                m_tally.resyncMs.resize(m_drop + 1);
            m_tally.resyncMs[m_drop].append(m_stats.clock.elapsed() - m_resyncFrom);
            m_resyncFrom = -1;
            --m_stats.awaiting;
        }
        // Back after a drop the snapshot is the newest state. The events that come with it are
        // those the others had while this one was away: they count as seen by those that were
        // there, not by this one (a bid's time to everyone while they come back is the time to
        // the connections back by then).
        if (name == QLatin1String("SNAPSHOT")) {
            m_ownBidAhead = 0;
            m_catchingUp = true;
        }
        // Every follower hears of the other lanes opening and closing; the bidder minds its own.
        const qint64 lane = event.asInteger("sale_line_id");
        if (m_laneId > 0 && lane != 0 && lane != m_laneId)
            return;
        if (name == QLatin1String("BID") && !m_catchingUp) {
            Tally::Seen &seen = m_tally.seen[Stats::key(inventoryId, event.asInteger("amt"))];
            seen.lastAt = m_stats.clock.elapsed();
            ++seen.connections;
        }
        if (inventoryId <= 0)
            return;
        const int status = int(event.asInteger("status", -1));
        if (inventoryId != m_vehicle) {
            m_vehicle = inventoryId;
            m_proxyPlaced = false;
            m_eventsSeen = 0;
            m_topSeen = 0;
            m_ownBidAhead = 0;
        }
        ++m_eventsSeen;
        // A current bid at or above the bidder's own taken bid is news from after that bid.
        const qint64 amount = event.asInteger("amt");
        m_topSeen = std::max(m_topSeen, amount);
        if (m_ownBidAhead > 0 && amount >= m_ownBidAhead)
            m_ownBidAhead = 0;
        if (m_strategy == Strategy::Late) {
            if (status == 8 && !m_lateSent) {
                m_lateSent = true;
                m_lateAmount = event.asInteger("bid1");
                m_decide = true;
            } else if (status == 2) {
                m_lateSent = false;
                m_lateAmount = 0;
            }
            return;
        }
        m_latest = {status, event.asInteger("bidderid"), event.asInteger("bid1"), event.asInteger("bid2"), event.asInteger("bid3")};
        m_decide = true;
    }

    // The bidders bid on the newest state of the vehicle, once all that arrived together is read
    // (as a person would bid on what the screen shows, not on each line that scrolled by).
    void decide()
    {
        // What came while the bidder's own bid was out is looked at once its answer is in: a
        // refused bid must not leave the bidder deaf to the state it missed.
        if (m_pending || !std::exchange(m_decide, false) || !m_stats.bidding || !wanted())
            return;
        // At the paced load a bid that must wait goes when the thread's turn comes, on what the
        // bidder has seen by then.
        if (m_crowd.mayBid(this))
            takeTurn();
    }

    // What this bidder would bid now, if anything.
    std::optional<Wish> wanted()
    {
        // Until the event of its own taken bid came, what the bidder sees is older than that bid:
        // bidding on it would bid against itself.
        if (!m_following || m_pending || m_vehicle <= 0 || m_ownBidAhead > 0)
            return std::nullopt;
        if (m_strategy == Strategy::Late) {
            if (m_lateAmount > 0)
                return Wish{m_lateAmount, 0, true};
            return std::nullopt;
        }
        const Latest &event = m_latest;
        if (event.status != 2 || event.bidderId == m_bidderId)
            return std::nullopt;
        const qint64 bid1 = event.bid1;
        std::optional<Wish> wish;
        switch (m_strategy) {
        case Strategy::Proxy:
            if (!m_proxyPlaced && bid1 <= m_cap)
                wish = Wish{bid1, m_cap};
            break;
        case Strategy::Sniper:
            if (m_eventsSeen > 10 && bid1 <= m_cap)
                wish = Wish{bid1, 0};
            break;
        case Strategy::Jump: {
            const qint64 amount = m_random.bounded(2) ? event.bid2 : event.bid3;
            if (amount <= m_cap)
                wish = Wish{amount, 0};
            break;
        }
        default:
            if (bid1 <= m_cap)
                wish = Wish{bid1, 0};
        }
        if (wish && wish->amount <= 0)
            return std::nullopt;
        return wish;
    }

    void send(const Wish &wish)
    {
        if (m_strategy == Strategy::Proxy)
            m_proxyPlaced = true;
        if (wish.late)
            m_lateAmount = 0;
        ++m_tally.offered;
        m_sent = Sent{QStringLiteral("%1-%2-%3").arg(m_options.runKey).arg(m_index).arg(++m_bids), m_vehicle, wish.amount,
                      wish.maximum, wish.late, m_stats.clock.elapsed()};
        sendBid();
    }

    // Every bid goes with its key, so that the same bid sent again after a lost connection is
    // taken at most once: the server answers a key it knows with the outcome it had.
    void sendBid()
    {
        m_pending = true;
        m_late = m_sent.late;
        m_sentAt = m_sent.atMs;
        m_sentVehicle = m_sent.vehicle;
        ParamList params;
        params.add(QStringLiteral("inventory_id"), m_sent.vehicle);
        params.add(QStringLiteral("amt"), m_sent.amount);
        if (m_sent.maximum > 0)
            params.add(QStringLiteral("max"), m_sent.maximum);
        params.add(QStringLiteral("BidKey"), m_sent.key);
        sendFrame(FrameKind::Request, m_nextId++, CodedParams{Msg::PlaceBid, params}.encode());
    }

    // Back and following again after its connection took the answer to a bid: the same bid,
    // under the same key. Taken before, it is answered as taken (not taken twice); never placed,
    // it is placed now if the bidding rules still take it.
    void resend()
    {
        m_unanswered = false;
        ++m_tally.resent;
        sendBid();
    }

    void onAnswer(const ParamList &answer)
    {
        m_pending = false;
        if (answer.asInteger("Result") != 1) {
            ++m_tally.refused;
            m_tally.lateRefused += m_late;
            return;
        }
        ++m_tally.taken;
        const qint64 amount = answer.asInteger("amt");
        if (m_sentVehicle == m_vehicle && amount > m_topSeen)
            m_ownBidAhead = amount;
        const qint64 key = Stats::key(m_sentVehicle, amount);
        if (!m_tally.sentAt.contains(key))
            m_tally.sentAt.insert(key, {m_sentAt, m_lane});
    }

    Strategy m_strategy;
    int m_index;  // the bidder's number in the run
    int m_lane;   // index in the options' lanes
    int m_laneId; // the sale line it follows, 0: the whole auction
    bool m_dropping = false;
    // The server that offered to take it directly (empty: none, it connects to the given address).
    QString m_directHost;
    quint16 m_directPort = 0;
    bool m_onDirect = false; // the connection is (or is being made) to that server
    bool m_loggedIn = false; // the connection's login was accepted
    bool m_moving = false;   // closed to go to that server
    QString m_passedOver;    // an offer that failed: passed over the next time
    QTimer *m_directWait = new QTimer(this);
    qint64 m_resyncFrom = -1; // ms, since its connection was dropped, until its snapshot came
    int m_drop = 0;           // the number of that drop
    bool m_catchingUp = false; // the events read with the snapshot, until what came together is read
    QString m_ticket;         // for logging in again without the password
    const Options &m_options;
    Stats &m_stats;
    Crowd &m_crowd;
    Tally &m_tally;
    QRandomGenerator m_random;
    qint64 m_cap;
    std::pair<QString, QString> m_login;
    SimLink m_link;
    quint32 m_nextId = 1;
    qint64 m_bidderId = 0;
    bool m_following = false;
    bool m_joined = false;
    qint64 m_vehicle = 0;
    qint64 m_sentVehicle = 0;
    int m_eventsSeen = 0;
    bool m_proxyPlaced = false;
    qint64 m_topSeen = 0;     // the highest current bid the vehicle's events showed
    qint64 m_ownBidAhead = 0; // the bidder's taken bid whose event has not come yet
    // What the newest event of the vehicle says.
    struct Latest
    {
        int status = -1;
        qint64 bidderId = 0;
        qint64 bid1 = 0;
        qint64 bid2 = 0;
        qint64 bid3 = 0;
    };
    Latest m_latest;
    bool m_decide = false;
    bool m_pending = false;
    bool m_late = false;
    bool m_lateSent = false;
    qint64 m_lateAmount = 0; // a late bidder's bid after the vehicle is gone, not yet sent
    qint64 m_sentAt = 0;
    // The last bid sent, with its key.
    struct Sent
    {
        QString key;
        qint64 vehicle = 0;
        qint64 amount = 0;
        qint64 maximum = 0;
        bool late = false;
        qint64 atMs = 0;
    };
    Sent m_sent;
    qint64 m_bids = 0;         // bids made, numbering their keys
    bool m_unanswered = false; // m_sent is to be sent again once the bidder follows again
};

} // namespace sim
