#include "simulator.h"

#include "simlink.h"
#include "simsetup.h"
#include "common/hostport.h"
#include "common/messages.h"
#include "common/payload.h"
#include "passwordhash.h"
#include "pgconnection.h"
#include "pgtypes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

// How each simulated bidder behaves: proxy leaves one bid with a maximum, increment answers
// every higher bid with bid1, jump with bid2 or bid3, sniper waits for a while and then bids
// like increment, late bids only after the vehicle is gone (and must be refused), flaky drops
// its connection now and then and comes back, garbage sends a malformed frame now and then
// (and is dropped for it) and comes back.
enum class Strategy { Proxy, Increment, Jump, Sniper, Late, Flaky, Garbage };
const QStringList kStrategies = {QStringLiteral("proxy"), QStringLiteral("increment"), QStringLiteral("jump"),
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
        m_pending = false;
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
        m_pending = true;
        m_late = wish.late;
        m_sentAt = m_stats.clock.elapsed();
        m_sentVehicle = m_vehicle;
        ParamList params;
        params.add(QStringLiteral("inventory_id"), m_vehicle);
        params.add(QStringLiteral("amt"), wish.amount);
        if (wish.maximum > 0)
            params.add(QStringLiteral("max"), wish.maximum);
        sendFrame(FrameKind::Request, m_nextId++, CodedParams{Msg::PlaceBid, params}.encode());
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
};

Crowd::Crowd(Stats &stats, double rate)
    : m_stats(stats)
    , m_pace(rate)
    , m_turn(new QTimer(this))
{
    m_turn->setSingleShot(true);
    m_turn->setTimerType(Qt::PreciseTimer);
    connect(m_turn, &QTimer::timeout, this, &Crowd::serve);
}

bool Crowd::mayBid(SimBidder *bidder)
{
    if (m_line.empty() && m_pace.take(m_stats.clock.nsecsElapsed() / 1000, false))
        return true;
    if (!m_waiting.contains(bidder)) {
        m_waiting.insert(bidder);
        m_line.push_back(bidder);
    }
    serveLater();
    return false;
}

void Crowd::serve()
{
    // Each turn goes to the first in line that still wants to bid.
    while (!m_line.empty()) {
        const qint64 now = m_stats.clock.nsecsElapsed() / 1000;
        if (!m_pace.due(now))
            break;
        SimBidder *bidder = m_line.front();
        m_line.pop_front();
        m_waiting.remove(bidder);
        if (bidder->takeTurn())
            m_pace.take(now, true);
    }
    serveLater();
}

void Crowd::serveLater()
{
    if (m_line.empty() || m_turn->isActive())
        return;
    const qint64 waitUs = m_pace.waitUs(m_stats.clock.nsecsElapsed() / 1000);
    m_turn->start(int((waitUs + 999) / 1000));
}

void Crowd::startBidding()
{
    const QObjectList bidders = children();
    for (QObject *child : bidders) {
        if (auto *bidder = dynamic_cast<SimBidder *>(child))
            bidder->nudge();
    }
}

void Crowd::dropAll(int drop)
{
    const QObjectList bidders = children();
    for (QObject *child : bidders) {
        if (auto *bidder = dynamic_cast<SimBidder *>(child))
            bidder->drop(drop);
    }
}

SimPoller &Crowd::poller()
{
    if (!m_poller)
        m_poller = new SimPoller(this);
    return *m_poller;
}

void Crowd::stop()
{
    m_turn->stop();
    m_line.clear();
    m_waiting.clear();
    const QObjectList bidders = children();
    for (QObject *child : bidders) {
        if (auto *bidder = dynamic_cast<SimBidder *>(child)) {
            if (bidder->onOfferedServer())
                ++tally.onOffered;
            delete bidder;
        }
    }
    delete m_poller;
    m_poller = nullptr;
}

constexpr qint64 kCrowdWaitMs = 120'000;

// The CPU time (user and system) the processes have used so far, in ms; -1 when one cannot be read.
qint64 cpuMs(const QList<qint64> &pids)
{
    qint64 total = 0;
    for (const qint64 pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray line = stat.readAll();
        // The fields after the command's closing parenthesis: state is the first, utime the 12th.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return -1;
        total += fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    return total * 1000 / sysconf(_SC_CLK_TCK);
}

qint64 percentile(QList<qint64> values, double p)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(qMin(values.size() - 1, qsizetype(std::ceil(p * values.size())) - 1));
}

} // namespace

int runSimulator(QCoreApplication &app, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated internet bidders against a running bid server. Strategies: ") + kStrategies.join(QStringLiteral(", ")));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Bid server host."), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Bid server port."), QStringLiteral("n"), QStringLiteral("9202"));
    const QCommandLineOption certificate(QStringLiteral("certificate"), QStringLiteral("The server's certificate (TLS); none: plain TCP."),
                                         QStringLiteral("file"));
    const QCommandLineOption var(QStringLiteral("var"), QStringLiteral("Folder of the bidders' logins."), QStringLiteral("dir"),
                                 QStringLiteral("var"));
    const QCommandLineOption bidders(QStringLiteral("bidders"), QStringLiteral("Simulated bidders."), QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the bidders' choices."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption auction(QStringLiteral("auction"), QStringLiteral("Auction to follow."), QStringLiteral("id"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long to bid."), QStringLiteral("n"), QStringLiteral("60"));
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Offered bids per second in all (0: no limit)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption cap(QStringLiteral("cap"), QStringLiteral("Highest amount a bidder goes to."), QStringLiteral("n"),
                                 QStringLiteral("20000"));
    const QCommandLineOption strategies(QStringLiteral("strategies"), QStringLiteral("Comma list of strategies, used in turn."),
                                        QStringLiteral("list"), kStrategies.join(QLatin1Char(',')));
    const QCommandLineOption makeBiddersOption(QStringLiteral("make-bidders"), QStringLiteral("Create n bidders' logins and end."),
                                               QStringLiteral("n"));
    const QCommandLineOption pool(QStringLiteral("pool"), QStringLiteral("Pool whose buyer domain gets the bidders."),
                                  QStringLiteral("code"), QStringLiteral("DEMO"));
    const QCommandLineOption dbHost(QStringLiteral("db-host"), QStringLiteral("Database host."), QStringLiteral("host"));
    const QCommandLineOption dbPort(QStringLiteral("db-port"), QStringLiteral("Database port."), QStringLiteral("port"));
    const QCommandLineOption dbName(QStringLiteral("db-name"), QStringLiteral("Database name."), QStringLiteral("name"), QStringLiteral("zelto"));
    const QCommandLineOption driveLine(QStringLiteral("drive-line"), QStringLiteral("Sale line the auctioneer drives."),
                                       QStringLiteral("id"));
    const QCommandLineOption auctioneer(QStringLiteral("auctioneer"), QStringLiteral("DOMAIN\\user the auctioneer works as."),
                                        QStringLiteral("user"));
    const QCommandLineOption lotSeconds(QStringLiteral("lot-seconds"), QStringLiteral("How long each vehicle is open for bids."),
                                        QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption dbUser(QStringLiteral("db-user"), QStringLiteral("Database user that may create bidders."),
                                    QStringLiteral("user"), QStringLiteral("postgres"));
    const QCommandLineOption lanes(QStringLiteral("lanes"),
                                   QStringLiteral("Spread the bidders over the auction's first n sale lines holding vehicles, each "
                                                  "bidder following its own; with --auctioneer an auctioneer drives each of them."),
                                   QStringLiteral("n"));
    const QCommandLineOption dropAfter(QStringLiteral("drop-after"),
                                       QStringLiteral("Seconds into the bidding when every bidder's connection drops at once and "
                                                      "comes back (the time until all have their snapshot again is measured)."),
                                       QStringLiteral("n"));
    const QCommandLineOption drops(QStringLiteral("drops"),
                                   QStringLiteral("How many times every connection drops: each next drop comes a few seconds after "
                                                  "every bidder is back, and the run goes on until the last (default 1)."),
                                   QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption serverPid(QStringLiteral("server-pid"),
                                       QStringLiteral("Process ids of the servers (comma list) whose CPU time per event copy delivered "
                                                      "is measured over the bidding."),
                                       QStringLiteral("list"));
    const QCommandLineOption balancerPid(QStringLiteral("balancer-pid"),
                                         QStringLiteral("Process id of a balancer in front of the servers whose CPU time per event "
                                                        "copy is measured apart."),
                                         QStringLiteral("pid"));
    const QCommandLineOption ignoreDirect(QStringLiteral("ignore-direct"),
                                          QStringLiteral("Stay on the given address when a server behind a balancer offers to take "
                                                         "the bidder directly (for comparison)."));
    parser.addOptions({host, port, certificate, var, bidders, seed, auction, seconds, rate, cap, strategies, makeBiddersOption, pool,
                       dbHost, dbPort, dbName, dbUser, driveLine, auctioneer, lotSeconds, lanes, dropAfter, drops, serverPid, balancerPid,
                       ignoreDirect});
    parser.process(arguments);
    const QString loginsPath = QDir(parser.value(var)).absoluteFilePath(QStringLiteral("sim-bidders.txt"));
    const PgConnection::Options database{parser.value(dbHost), parser.value(dbPort).toInt(), parser.value(dbName),
                                         parser.value(dbUser), QStringLiteral("zelto-bidserver-simulate")};

    if (parser.isSet(makeBiddersOption)) {
        try {
            return makeBidders(database, parser.value(pool), qMax(1, parser.value(makeBiddersOption).toInt()), loginsPath);
        } catch (const EDatabaseError &error) {
            QTextStream(stderr) << "zelto-bidserver simulate: " << error.message() << '\n';
            return 1;
        }
    }

    Options options;
    options.host = parser.value(host);
    options.port = quint16(parser.value(port).toUInt());
    SimTls tls;
    if (parser.isSet(certificate)) {
        QString problem;
        if (!tls.load(parser.value(certificate), &problem)) {
            QTextStream(stderr) << "zelto-bidserver simulate: " << problem << '\n';
            return 2;
        }
        options.tls = tls.context();
    }
    options.auctionId = parser.value(auction).toInt();
    options.followOffer = !parser.isSet(ignoreDirect);
    options.seconds = qMax(1, parser.value(seconds).toInt());
    options.rate = parser.value(rate).toDouble();
    options.cap = qMax<qint64>(100, parser.value(cap).toLongLong());
    for (const QString &name : parser.value(strategies).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype index = kStrategies.indexOf(name.trimmed().toLower());
        if (index < 0) {
            QTextStream(stderr) << "zelto-bidserver simulate: unknown strategy " << name << '\n';
            return 2;
        }
        options.strategies.append(Strategy(index));
    }
    QString error;
    options.logins = readLogins(loginsPath, &error);
    if (options.auctionId <= 0 || options.strategies.isEmpty() || !error.isEmpty()) {
        QTextStream(stderr) << "zelto-bidserver simulate: " << (error.isEmpty() ? QStringLiteral("--auction is needed") : error) << '\n';
        return 2;
    }

    QList<qint64> serverPids;
    for (const QString &pid : parser.value(serverPid).split(QLatin1Char(','), Qt::SkipEmptyParts))
        serverPids.append(pid.trimmed().toLongLong());
    options.dropAfterMs = qMax(0, parser.value(dropAfter).toInt()) * 1000LL;
    options.drops = qMax(1, parser.value(drops).toInt());
    const QList<qint64> balancerPids = parser.isSet(balancerPid) ? QList<qint64>{parser.value(balancerPid).toLongLong()} : QList<qint64>{};
    std::vector<std::unique_ptr<Auctioneer>> drivers;
    try {
        if (parser.isSet(lanes)) {
            options.lanes = auctionLanes(database, options.auctionId, qMax(1, parser.value(lanes).toInt()));
            if (options.lanes.isEmpty()) {
                QTextStream(stderr) << "zelto-bidserver simulate: the auction has no sale line with vehicles\n";
                return 2;
            }
        }
        const int lotTime = qMax(1, parser.value(lotSeconds).toInt());
        if (parser.isSet(driveLine)) {
            drivers.push_back(std::make_unique<Auctioneer>(database, parser.value(auctioneer), options.auctionId,
                                                           parser.value(driveLine).toInt(), lotTime));
        } else if (parser.isSet(auctioneer)) {
            for (const int lane : std::as_const(options.lanes))
                drivers.push_back(std::make_unique<Auctioneer>(database, parser.value(auctioneer), options.auctionId, lane, lotTime));
        }
    } catch (const EDatabaseError &error) {
        QTextStream(stderr) << "zelto-bidserver simulate: the auctioneers cannot start: " << error.message() << '\n';
        return 1;
    }
    Stats stats(int(options.lanes.size()));
    stats.clock.start();
    const int count = qMax(1, parser.value(bidders).toInt());
    const quint32 baseSeed = parser.value(seed).toUInt();
    // The bidders' connections are spread over four threads, so that reading a thousand TLS
    // streams is not what the figures measure: each wake of a thread looks at all its sockets,
    // and with the count taken from the cores a run pinned to two of them had one thread for all.
    const int threadCount = 4;
    QList<QThread *> threads;
    QList<Crowd *> crowds;
    for (int t = 0; t < threadCount; ++t) {
        auto *thread = new QThread;
        // Each thread offers its share of the paced load.
        auto *crowd = new Crowd(stats, options.rate / threadCount);
        crowd->moveToThread(thread);
        thread->start();
        threads.append(thread);
        crowds.append(crowd);
    }
    for (int i = 0; i < count; ++i) {
        // Every thread gets each strategy alike: a thread of proxies alone (which bid once a
        // vehicle) could not offer its share of the paced load.
        const qsizetype strategyCount = options.strategies.size();
        Crowd *crowd = crowds.at(int((i / strategyCount) % threadCount));
        const Strategy strategy = options.strategies.at(i % strategyCount);
        QMetaObject::invokeMethod(crowd, [crowd, i, strategy, &options, &stats, baseSeed] {
            auto *bidder = new SimBidder(i, strategy, options, stats, *crowd, baseSeed * 7919u + quint32(i));
            bidder->setParent(crowd);
            // The connections open one a millisecond, not a thousand at once: the server's
            // queue of connections waiting to be taken would refuse many and they would start
            // again and again.
            QTimer::singleShot(i, bidder, [bidder] { bidder->start(); });
        });
    }
    // The bidding starts once every bidder is in (or after a limit of waiting): the figures are
    // those of the whole crowd, not of a thousand logins.
    QTimer waitForCrowd;
    QTimer dropTimer;
    qint64 bidFrom = 0; // ms, when the bidding started
    qint64 cpuAtStart = -1;
    qint64 balancerAtStart = -1;
    QObject::connect(&waitForCrowd, &QTimer::timeout, &app, [&] {
        if (stats.joined < count && stats.clock.elapsed() < kCrowdWaitMs)
            return;
        waitForCrowd.stop();
        QTextStream(stdout) << "bidders in: " << stats.joined.load() << " bidders\n"
                            << "bidders in after: " << stats.clock.elapsed() << " ms\n";
        cpuAtStart = cpuMs(serverPids);
        balancerAtStart = cpuMs(balancerPids);
        stats.bidding = true;
        for (Crowd *crowd : std::as_const(crowds))
            QMetaObject::invokeMethod(crowd, &Crowd::startBidding, Qt::QueuedConnection);
        bidFrom = stats.clock.elapsed();
        if (options.dropAfterMs > 0)
            dropTimer.start(50);
        else
            QTimer::singleShot(options.seconds * 1000, &app, &QCoreApplication::quit);
    });
    // The drops: the first dropAfterMs into the bidding, each next one kDropGapMs after every
    // bidder of the one before is back. A run with drops bids its seconds, and on until its drops
    // are done.
    QList<qint64> dropTimes; // ms, when every connection was dropped, by the drop's number
    qint64 allBackAt = -1;   // when every bidder of the last drop was back
    bool dropsOver = false;
    const auto dropNow = [&](qint64 now) {
        dropTimes.append(now);
        allBackAt = -1;
        stats.awaiting = count;
        for (Crowd *crowd : std::as_const(crowds))
            QMetaObject::invokeMethod(crowd, [crowd, drop = int(dropTimes.size() - 1)] { crowd->dropAll(drop); }, Qt::QueuedConnection);
    };
    QObject::connect(&dropTimer, &QTimer::timeout, &app, [&] {
        const qint64 now = stats.clock.elapsed();
        if (dropsOver) {
            // Nothing more to drop.
        } else if (dropTimes.isEmpty()) {
            if (now - bidFrom >= options.dropAfterMs)
                dropNow(now);
        } else if (stats.awaiting > 0) {
            if (now - dropTimes.constLast() >= kDropGiveUpMs)
                dropsOver = true;
        } else if (dropTimes.size() >= options.drops) {
            dropsOver = true;
        } else {
            if (allBackAt < 0)
                allBackAt = now;
            if (now - allBackAt >= kDropGapMs)
                dropNow(now);
        }
        if (dropsOver && now - bidFrom >= options.seconds * 1000LL)
            app.quit();
    });
    waitForCrowd.start(100);
    app.exec();
    const qint64 biddingMs = qMax<qint64>(1, stats.clock.elapsed() - bidFrom);
    const qint64 cpuAtEnd = cpuMs(serverPids);
    const qint64 balancerAtEnd = cpuMs(balancerPids);
    // The bidders stop with their threads; their tallies stay for the count.
    Tally total;
    for (int t = 0; t < threadCount; ++t) {
        Crowd *crowd = crowds.at(t);
        QMetaObject::invokeMethod(crowd, &Crowd::stop, Qt::BlockingQueuedConnection);
        threads.at(t)->quit();
        threads.at(t)->wait();
        delete threads.at(t);
        total.add(crowd->tally);
        delete crowd;
    }

    // A taken bid counts once every connection that follows its lane has seen its event. While
    // the bidders come back after a drop (from the drop to the last one's snapshot), a bid counts
    // as seen by the connections back by then; the bids of every drop's spell are taken together.
    struct Spell
    {
        qint64 from = 0;
        qint64 to = -1; // ms, when the last bidder was back; -1: nobody came back
        qsizetype back = 0;
    };
    QList<Spell> spells;
    QList<qint64> allResyncs;
    for (qsizetype drop = 0; drop < dropTimes.size(); ++drop) {
        const QList<qint64> resyncs = total.resyncMs.value(drop);
        allResyncs += resyncs;
        const qint64 slowest = resyncs.isEmpty() ? -1 : *std::max_element(resyncs.cbegin(), resyncs.cend());
        spells.append({dropTimes.at(drop), slowest < 0 ? -1 : dropTimes.at(drop) + slowest, resyncs.size()});
    }
    // The spell a bid was taken in (its index), -1: none.
    const auto spellOf = [&spells](qint64 atMs) {
        const auto found =
            std::find_if(spells.cbegin(), spells.cend(), [atMs](const Spell &spell) { return atMs >= spell.from && atMs <= spell.to; });
        return found == spells.cend() ? qsizetype(-1) : qsizetype(found - spells.cbegin());
    };
    QList<qint64> latencies;
    QList<qint64> stormLatencies;
    QList<QList<qint64>> stormLatenciesByDrop(spells.size());
    for (auto taken = total.sentAt.cbegin(); taken != total.sentAt.cend(); ++taken) {
        const Tally::Seen seen = total.seen.value(taken.key());
        if (const qsizetype spell = spellOf(taken->atMs); spell >= 0) {
            if (seen.connections > 0) {
                stormLatencies.append(seen.lastAt - taken->atMs);
                stormLatenciesByDrop[spell].append(seen.lastAt - taken->atMs);
            }
        } else if (seen.connections >= qMax(1, stats.following[taken->lane].load())) {
            latencies.append(seen.lastAt - taken->atMs);
        }
    }
    QTextStream out(stdout);
    if (!spells.isEmpty()) {
        // Each drop's time until every bidder was back; a drop some never came back from counts
        // as not measured (-1) and makes the slowest -1 too.
        QList<qint64> resyncs;
        QStringList backs;
        for (const Spell &spell : std::as_const(spells)) {
            resyncs.append(spell.to < 0 || spell.back < count ? -1 : spell.to - spell.from);
            backs.append(QString::number(spell.back));
        }
        const bool allMeasured = std::none_of(resyncs.cbegin(), resyncs.cend(), [](qint64 ms) { return ms < 0; });
        out << "drops: " << spells.size() << " drops\n"
            << "bidders back after each drop: " << backs.join(QLatin1Char(',')) << " bidders\n"
            << "resync: " << (allMeasured ? *std::max_element(resyncs.cbegin(), resyncs.cend()) : -1) << " ms\n"
            << "resync median of the drops: " << percentile(resyncs, 0.5) << " ms\n"
            << "resync p50: " << percentile(allResyncs, 0.5) << " ms\n"
            // Where a bidder's way back goes: its connection, its login, its snapshot.
            << "resync phases (p50/p99 of all drops): connected " << percentile(total.reconnectMs, 0.5) << "/"
            << percentile(total.reconnectMs, 0.99) << " ms, logged in " << percentile(total.reloginMs, 0.5) << "/"
            << percentile(total.reloginMs, 0.99) << " ms, snapshot " << percentile(allResyncs, 0.5) << "/"
            << percentile(allResyncs, 0.99) << " ms\n"
            << "bids taken while they came back: " << stormLatencies.size() << " bids\n"
            << "bid-to-all p99 while they came back: " << percentile(stormLatencies, 0.99) << " ms\n";
        // One slow drop makes the p99 of all of them: each drop's own, to tell which.
        QStringList byDrop;
        for (const QList<qint64> &drop : std::as_const(stormLatenciesByDrop))
            byDrop.append(QString::number(percentile(drop, 0.99)));
        out << "bid-to-all p99 of each drop: " << byDrop.join(QLatin1Char(',')) << " ms\n";
    }
    if (!serverPids.isEmpty()) {
        const qint64 cpu = cpuAtStart < 0 || cpuAtEnd < 0 ? -1 : cpuAtEnd - cpuAtStart;
        out << "server CPU: " << cpu << " ms\n"
            << "event copies delivered: " << total.copies << " copies\n"
            << "server CPU per event copy: " << (cpu < 0 || total.copies == 0 ? -1.0 : cpu * 1000.0 / double(total.copies))
            << " us\n";
    }
    if (!balancerPids.isEmpty()) {
        const qint64 cpu = balancerAtStart < 0 || balancerAtEnd < 0 ? -1 : balancerAtEnd - balancerAtStart;
        out << "balancer CPU: " << cpu << " ms\n"
            << "balancer CPU per event copy: " << (cpu < 0 || total.copies == 0 ? -1.0 : cpu * 1000.0 / double(total.copies))
            << " us\n";
    }
    out << "bids offered: " << total.offered << " bids\n"
        << "bids taken: " << total.taken << " bids\n"
        << "bids offered per second: " << qRound(total.offered * 1000.0 / double(biddingMs)) << " bids/s\n"
        << "bids taken per second: " << qRound(total.taken * 1000.0 / double(biddingMs)) << " bids/s\n"
        << "bids refused: " << total.refused << " bids\n"
        << "late bids refused: " << total.lateRefused << " bids\n"
        << "connections dropped: " << total.drops << " connections\n"
        << "offers to come directly followed: " << total.moves << " times\n"
        << "offers that failed (back to the given address): " << total.failedMoves << " times\n"
        << "bidders on the server that offered them: " << total.onOffered << " bidders\n"
        << "bids seen by all: " << latencies.size() << " bids\n"
        << "bid-to-all p50: " << percentile(latencies, 0.5) << " ms\n"
        << "bid-to-all p99: " << percentile(latencies, 0.99) << " ms\n"
        << "bidserver: " << count << " bidders, bid-to-all p99 " << percentile(latencies, 0.99) << " ms, "
        << qRound(total.taken * 1000.0 / double(biddingMs)) << " bids/s\n";
    return 0;
}
