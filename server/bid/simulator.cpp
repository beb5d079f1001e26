#include "simulator.h"

#include "simlink.h"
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
};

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
    QHash<qint64, qint64> sentAt; // event key -> ms, of the taken bids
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
        for (auto i = other.sentAt.cbegin(); i != other.sentAt.cend(); ++i) {
            const auto known = sentAt.constFind(i.key());
            if (known == sentAt.cend() || i.value() < known.value())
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
    QElapsedTimer clock;
    std::atomic<int> following = 0;
    std::atomic<int> joined = 0;      // bidders that have followed the auction at least once
    std::atomic<bool> bidding = false; // the bidders bid once every one of them is in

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
        , m_options(options)
        , m_stats(stats)
        , m_crowd(crowd)
        , m_tally(crowd.tally)
        , m_random(seed)
        , m_cap(options.cap / 2 + qint64(m_random.bounded(double(options.cap / 2 + 1))))
        , m_login(options.logins.at(index % options.logins.size()))
        , m_link(crowd.poller(), options.tls, *this)
    {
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

    void start() { m_link.open(m_options.host, m_options.port); }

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
        LoginRequest request;
        request.userName = m_login.first;
        request.password = m_login.second;
        request.appName = QStringLiteral("zelto");
        request.appVersion = QStringLiteral("1.00");
        sendFrame(FrameKind::Login, m_nextId++, request.encode());
    }

    void linkClosed() override
    {
        if (m_following)
            --m_stats.following;
        m_following = false;
        m_pending = false;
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
            if (verdict.accepted) {
                ParamList params;
                params.add(QStringLiteral("AuctionID"), qint64(m_options.auctionId));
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

    void framesRead() override { decide(); }

    void onRegistered(const ParamList &answer)
    {
        const bool following = answer.asInteger("Registered") == 1;
        if (following != m_following)
            m_stats.following += following ? 1 : -1;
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
        if (name == QLatin1String("BID")) {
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
        }
        ++m_eventsSeen;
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
        if (!m_following || m_pending || m_vehicle <= 0)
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
        const qint64 key = Stats::key(m_sentVehicle, answer.asInteger("amt"));
        if (!m_tally.sentAt.contains(key))
            m_tally.sentAt.insert(key, m_sentAt);
    }

    Strategy m_strategy;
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
        if (auto *bidder = dynamic_cast<SimBidder *>(child))
            delete bidder;
    }
    delete m_poller;
    m_poller = nullptr;
}

// The auctioneer: one sale line driven as the console does it, over a database connection that
// carries the identity of the user's session, registered by the server's login role as the
// application server registers its sessions. Each vehicle of the line in turn is put on the
// block, opened for bidding for lotSeconds, then gone and not sold.
class Auctioneer : public QObject
{
public:
    Auctioneer(const PgConnection::Options &database, const QString &domainUser, int auctionId, int saleLineId, int lotSeconds)
        : m_auctionId(auctionId)
        , m_saleLineId(saleLineId)
    {
        PgConnection::Options authOptions = database;
        authOptions.user = QStringLiteral("zelto_auth");
        PgConnection auth(authOptions);
        PgConnection::Options sessionOptions = database;
        sessionOptions.user = QStringLiteral("zelto_session_user");
        m_session = std::make_unique<PgConnection>(sessionOptions);
        BoundParams who;
        who.add(PgType::Text, domainUser.section(QLatin1Char('\\'), 0, 0).toUtf8());
        who.add(PgType::Text, domainUser.section(QLatin1Char('\\'), 1).toUtf8());
        who.add(PgType::Int4, QByteArray::number(m_session->backendPid()));
        const PgResultPtr registered = auth.exec(
            QStringLiteral("SELECT quendrix.register_session($3::int, u.id, u.username, p.id, p.code, NULL, false) "
                           "FROM quendrix.app_users u JOIN quendrix.pl_pool p ON upper(p.code) = upper(u.logindomain) "
                           "WHERE upper(u.logindomain) = upper($1) AND lower(u.username) = lower($2)"),
            who);
        if (PQntuples(registered.get()) != 1)
            throw EDatabaseError(QStringLiteral("no user %1").arg(domainUser));
        const PgResultPtr vehicles = m_session->exec(
            QStringLiteral("SELECT inventory_id FROM quendrix.pl_auction_inventory WHERE auction_id = %1 AND sale_line_id = %2 "
                           "ORDER BY seq_order, inventory_id")
                .arg(auctionId)
                .arg(saleLineId));
        for (int row = 0; row < PQntuples(vehicles.get()); ++row)
            m_vehicles.append(QByteArray(PQgetvalue(vehicles.get(), row, 0)).toInt());
        if (m_vehicles.isEmpty())
            throw EDatabaseError(QStringLiteral("the sale line holds no vehicle"));
        status(0, 9);
        connect(&m_timer, &QTimer::timeout, this, &Auctioneer::nextLot);
        m_timer.start(lotSeconds * 1000);
        QTimer::singleShot(0, this, &Auctioneer::nextLot);
    }
    ~Auctioneer() override
    {
        try {
            status(0, 0);
        } catch (const EDatabaseError &) {
        }
    }

private:
    void status(int vehicle, int value)
    {
        m_session->exec(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(%1, %2, %3, %4)")
                            .arg(m_auctionId)
                            .arg(m_saleLineId)
                            .arg(vehicle)
                            .arg(value));
    }
    void nextLot()
    {
        try {
            if (m_current) {
                status(m_current, 8);
                status(m_current, 4);
            }
            m_current = m_vehicles.at(m_lot++ % m_vehicles.size());
            status(m_current, 1);
            status(m_current, 2);
        } catch (const EDatabaseError &error) {
            QTextStream(stderr) << "auctioneer: " << error.message() << '\n';
        }
    }

    int m_auctionId;
    int m_saleLineId;
    std::unique_ptr<PgConnection> m_session;
    QList<int> m_vehicles;
    int m_current = 0;
    int m_lot = 0;
    QTimer m_timer;
};

QList<std::pair<QString, QString>> readLogins(const QString &path, QString *error)
{
    QFile file(path);
    QList<std::pair<QString, QString>> logins;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the bidders' logins in %1 (make them with --make-bidders)").arg(path);
        return logins;
    }
    while (!file.atEnd()) {
        const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(' '));
        if (parts.size() == 2)
            logins.append({parts.at(0), parts.at(1)});
    }
    if (logins.isEmpty())
        *error = QStringLiteral("no logins in %1").arg(path);
    return logins;
}

// Creates count approved bidders of one company in the buyer domain of the pool, with random
// passwords written to path (readable by the owner only). Their hashes use fewer rounds than
// staff passwords, so that a thousand of them are made in seconds: they are test accounts.
int makeBidders(const PgConnection::Options &database, const QString &poolCode, int count, const QString &path)
{
    PgConnection db(database);
    BoundParams pool;
    pool.add(PgType::Text, poolCode.toUpper().toUtf8());
    const PgResultPtr company = db.exec(
        QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                       "SELECT buyer_domain_id, 'SIM' || id, 'Simulated bidders of ' || code, 1 FROM quendrix.pl_pool "
                       "WHERE code = $1 AND buyer_domain_id IS NOT NULL RETURNING id"),
        pool);
    if (PQntuples(company.get()) != 1) {
        QTextStream(stderr) << "no pool " << poolCode << " with a buyer domain\n";
        return 1;
    }
    const QByteArray companyId = PQgetvalue(company.get(), 0, 0);
    QList<QString> passwords(count);
    QList<QString> hashes(count);
    std::atomic<int> done = 0;
    for (int i = 0; i < count; ++i) {
        passwords[i] = QString::fromLatin1(QByteArray::number(QRandomGenerator::system()->generate64(), 36)
                                           + QByteArray::number(QRandomGenerator::system()->generate64(), 36));
        QThreadPool::globalInstance()->start([&, i] {
            hashes[i] = hashPassword(passwords.at(i), 10'000);
            ++done;
        });
    }
    QThreadPool::globalInstance()->waitForDone();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return 1;
    }
    db.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i) {
        BoundParams params;
        params.add(PgType::Int4, companyId);
        params.add(PgType::Text, QStringLiteral("Simulated bidder %1").arg(i + 1).toUtf8());
        const QString login = QStringLiteral("sim%1-%2").arg(QString::fromLatin1(companyId)).arg(i + 1);
        params.add(PgType::Text, login.toUtf8());
        params.add(PgType::Text, hashes.at(i).toUtf8());
        // A bidder with a web login and an approved virtual-bidding registration.
        db.exec(QStringLiteral("WITH l AS (INSERT INTO quendrix.pl_login_info (domain_id, login_name, must_change_password) "
                               "SELECT domain_id, $3, 0 FROM quendrix.pl_company WHERE id = $1 RETURNING id), "
                               "s AS (INSERT INTO quendrix.pl_login_secret (login_info_id, password_hash) SELECT id, $4 FROM l), "
                               "b AS (INSERT INTO quendrix.pl_orgbox (company_id, type, name, login_info_id) "
                               "SELECT $1, 6, $2, id FROM l RETURNING id) "
                               "INSERT INTO quendrix.vb_billing_item (pl_orgbox_id, enabled, approval_status) SELECT id, 1, 2 FROM b"),
                params);
        file.write((login + QLatin1Char(' ') + passwords.at(i) + QLatin1Char('\n')).toUtf8());
    }
    db.exec(QStringLiteral("COMMIT"));
    QTextStream(stdout) << "made " << count << " bidders; their logins are in " << path << '\n';
    return 0;
}

constexpr qint64 kCrowdWaitMs = 120'000;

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
    parser.addOptions({host, port, certificate, var, bidders, seed, auction, seconds, rate, cap, strategies, makeBiddersOption, pool,
                       dbHost, dbPort, dbName, dbUser, driveLine, auctioneer, lotSeconds});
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

    std::unique_ptr<Auctioneer> driver;
    if (parser.isSet(driveLine)) {
        try {
            driver = std::make_unique<Auctioneer>(database, parser.value(auctioneer), options.auctionId, parser.value(driveLine).toInt(),
                                                  qMax(1, parser.value(lotSeconds).toInt()));
        } catch (const EDatabaseError &error) {
            QTextStream(stderr) << "zelto-bidserver simulate: the auctioneer cannot start: " << error.message() << '\n';
            return 1;
        }
    }
    Stats stats;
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
    QObject::connect(&waitForCrowd, &QTimer::timeout, &app, [&] {
        if (stats.joined < count && stats.clock.elapsed() < kCrowdWaitMs)
            return;
        waitForCrowd.stop();
        QTextStream(stdout) << "bidders in: " << stats.joined.load() << " bidders\n"
                            << "bidders in after: " << stats.clock.elapsed() << " ms\n";
        stats.bidding = true;
        for (Crowd *crowd : std::as_const(crowds))
            QMetaObject::invokeMethod(crowd, &Crowd::startBidding, Qt::QueuedConnection);
        QTimer::singleShot(options.seconds * 1000, &app, &QCoreApplication::quit);
    });
    waitForCrowd.start(100);
    app.exec();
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

    // A taken bid counts once every connection that followed the auction has seen its event.
    const int following = qMax(1, stats.following.load());
    QList<qint64> latencies;
    for (auto taken = total.sentAt.cbegin(); taken != total.sentAt.cend(); ++taken) {
        const Tally::Seen seen = total.seen.value(taken.key());
        if (seen.connections >= following)
            latencies.append(seen.lastAt - taken.value());
    }
    QTextStream out(stdout);
    out << "bids offered: " << total.offered << " bids\n"
        << "bids taken: " << total.taken << " bids\n"
        << "bids offered per second: " << qRound(total.offered / double(options.seconds)) << " bids/s\n"
        << "bids taken per second: " << qRound(total.taken / double(options.seconds)) << " bids/s\n"
        << "bids refused: " << total.refused << " bids\n"
        << "late bids refused: " << total.lateRefused << " bids\n"
        << "connections dropped: " << total.drops << " connections\n"
        << "bids seen by all: " << latencies.size() << " bids\n"
        << "bid-to-all p50: " << percentile(latencies, 0.5) << " ms\n"
        << "bid-to-all p99: " << percentile(latencies, 0.99) << " ms\n"
        << "bidserver: " << count << " bidders, bid-to-all p99 " << percentile(latencies, 0.99) << " ms, "
        << qRound(total.taken / double(options.seconds)) << " bids/s\n";
    return 0;
}
