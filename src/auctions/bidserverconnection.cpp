/*
 * Keeps a console logged in to the bid server and turns what arrives into clean, ordered bidding
 * events. ConfigureFor supplies the address, user name, ticket source and auction, and has to run
 * before Connect. An attempt fetches a ticket, dials, may move on once to an address the server
 * offers, and then registers for the active auction. From then on one-shot heartbeats watch the
 * line and start a new attempt when it falls silent. While the line is down the main connection is
 * asked to carry the events, and TBidEventQueue drops the changes that come twice.
 */
#include "auctions/bidserverconnection.h"

#include "common/hostport.h"
#include "common/messages.h"
#include "common/zexception.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <climits>

// ---- Address ------------------------------------------------------------------------------

TBidServerAddress TBidServerAddress::FromSwitches(const QStringList &args, const QString &configuredHost)
{
    TBidServerAddress address;
    // VBHOST wins outright. HOST counts only when it contains TEST in any case, so HOST=mytest1 is
    // dialled while HOST=live falls through to the configured host.
    const QString vbHost = GetCommandLineSwitch(QStringLiteral("VBHOST"), QString(), true, args).trimmed();
    const QString host = GetCommandLineSwitch(QStringLiteral("HOST"), QString(), true, args).trimmed();
    if (!vbHost.isEmpty())
        address.Host = vbHost;
    else if (host.toUpper().contains(QLatin1String("TEST")))
        address.Host = host;
    else
        address.Host = configuredHost;
    bool ok = false;
    // A blank or non-numeric port leaves ok false, and 0 or 70000 is out of range; each of them
    // ends at 9202.
    const int port = GetCommandLineSwitch(QStringLiteral("VBPORT"), QString(), true, args).trimmed().toInt(&ok);
    address.Port = ok && port > 0 && port <= 65535 ? port : 9202;
    return address;
}

QString TBidServerAddress::ConfiguredHost()
{
    const auto ini = OpenAppIniFile();
    // A blank entry counts the same as a missing one.
    const QString host = ini->value(QStringLiteral("BidServer/Host")).toString().trimmed();
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

// ---- Socket transport -----------------------------------------------------------------------

TBidSocketTransport::TBidSocketTransport(QObject *parent)
    : TBidTransport(parent)
    , m_socket(new TAstaClientSocket(this))
{
    m_socket->setObjectName(QStringLiteral("BidServerSocket"));
    // The connection's own heartbeat keeps it alive; the socket's pings would only add noise.
    m_socket->KeepAliveInterval = 0;
    // A silent server is given up by the connection's own wait, quietly, and tried again by the
    // next heartbeat, which closes the attempt before the socket would report its time-out.
    m_socket->ConnectTimeout = 2 * TBidServerConnection::kConnectWaitMs;
    connect(m_socket, &TAstaClientSocket::loginAttempt, this, [this](bool accepted) {
        if (accepted) {
            Q_EMIT connected();
            return;
        }
        // Taken before Close, so that closing cannot change the text that is reported.
        const QString message = m_socket->LastLoginMessage();
        m_socket->Close();
        Q_EMIT failed(message.isEmpty() ? QStringLiteral("Login Failed!!!") : message);
    });
    // Socket errors and refused logins leave by the same signal, so the connection handles both in
    // OnFailed.
    connect(m_socket, &TAstaClientSocket::error, this, [this](int, const QString &message) { Q_EMIT failed(message); });
    connect(m_socket, &TAstaClientSocket::disconnected, this, &TBidTransport::disconnected);
    connect(m_socket, &TAstaClientSocket::codedParamList, this, &TBidTransport::received);
}

TBidSocketTransport::~TBidSocketTransport() = default;

void TBidSocketTransport::Open(const QString &host, int port, const QString &userName, const QString &password)
{
    // One socket serves every dial, so the previous session is closed before its settings are
    // replaced.
    m_socket->Close();
    // Read first, so that the host, port and login assigned below are the ones that stand.
    m_socket->ReadIniSettings();
    // The host name, not a remembered address, is dialled.
    m_socket->Address.clear();
    m_socket->Host = host;
    m_socket->Port = port;
    m_socket->UserName = userName;
    m_socket->Password = password;
    m_socket->AppName = QStringLiteral("CarpWhistle");
    m_socket->AppVersion = QStringLiteral("1.00");
    m_socket->Open();
}

void TBidSocketTransport::Close()
{
    m_socket->Close();
}

bool TBidSocketTransport::Active() const
{
    return m_socket->LoggedIn();
}

void TBidSocketTransport::Send(int number, const ParamList &params)
{
    // Without a login the message is dropped silently; a caller that has to know asks Active
    // first.
    if (m_socket->LoggedIn())
        m_socket->SendCodedParamList(number, params);
}

QString TBidSocketTransport::DirectOffer() const
{
    return m_socket->LoggedIn() ? m_socket->LastLoginDetails().asString("DirectAddress") : QString();
}

// ---- Timer ----------------------------------------------------------------------------------

TBidQtTimer::TBidQtTimer(QObject *parent)
    : TBidTimer(parent)
    , m_timer(new QTimer(this))
{
    // Each beat has to be started again by hand, which is how the connection keeps the clock still
    // during an attempt or while a message box is shown.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TBidTimer::timeout);
}

void TBidQtTimer::Start(int milliseconds)
{
    m_timer->start(milliseconds);
}

void TBidQtTimer::Stop()
{
    m_timer->stop();
}

bool TBidQtTimer::Active() const
{
    return m_timer->isActive();
}

// ---- Events ---------------------------------------------------------------------------------

namespace {

enum class Kind { Id, Amount, Status, Count, Flag, Seq, Name, Text, Lights };

struct KnownParam
{
    const char *name;
    Kind kind;
};

// The only parameters let through to the handler. They are matched without regard to case and
// passed on in the spelling given here, which is the one Deliver asks for.
constexpr KnownParam kKnown[] = {
    {"UserCount", Kind::Count},  {"sale_line_id", Kind::Id}, {"auction_id", Kind::Id}, {"MsgName", Kind::Name},
    {"text", Kind::Text},        {"inventory_id", Kind::Id}, {"status", Kind::Status}, {"bidderid", Kind::Id},
    {"amt", Kind::Amount},       {"bid1", Kind::Amount},     {"bid2", Kind::Amount},   {"bid3", Kind::Amount},
    {"Defer", Kind::Flag},       {"Refresh", Kind::Flag},    {"Lights", Kind::Lights}, {"EventSeq", Kind::Seq},
};

// Gives a whole number from an integer, a boolean, a float without a fraction or numeric text, and
// nothing for any other type.
std::optional<qint64> integerOf(const ParamItem &item)
{
    switch (item.type()) {
    case ParamType::Integer:
    case ParamType::Boolean:
        return item.toInteger();
    case ParamType::Float: {
        const double value = item.toFloat();
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        // The range is tested before the cast because converting a double too large for qint64 is
        // undefined. 12.0 passes as 12, 12.5 does not.
        if (!(value >= -9e15 && value <= 9e15) || value != double(qint64(value)))
            return std::nullopt;
        return qint64(value);
    }
    case ParamType::String: {
        bool ok = false;
        const qint64 value = item.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Both ends are inclusive. Of the kinds that get this far only Seq uses the default, as cleanValue
// deals with names, texts and lights itself. A flag may be negative, such as -1.
std::pair<qint64, qint64> rangeOf(Kind kind)
{
    switch (kind) {
    case Kind::Id:
        return {0, INT_MAX};
    case Kind::Amount:
        return {0, 1'000'000'000};
    case Kind::Status:
        return {0, 9};
    case Kind::Count:
        return {0, 10'000'000};
    case Kind::Flag:
        return {INT_MIN, INT_MAX};
    default:
        return {0, LLONG_MAX};
    }
}

// Printable characters only, at most the limit.
QString plainText(const QString &text, int limit)
{
    // Each unprintable character becomes one space, so a tab or line break still parts the words.
    // Surrogate halves are judged singly and become spaces as well.
    QString plain;
    plain.reserve(qMin<qsizetype>(text.size(), limit));
    for (const QChar c : text) {
        if (plain.size() >= limit)
            break;
        plain.append(c.isPrint() ? c : QChar(u' '));
    }
    return plain;
}

std::optional<QVariant> cleanValue(Kind kind, const ParamItem &item)
{
    switch (kind) {
    case Kind::Name: {
        // Upper case lets Deliver compare with SNAPSHOT directly. A name that is too long or holds
        // a character outside the set is refused whole, not shortened; an empty one passes.
        const QString name = item.toString().trimmed().toUpper();
        if (name.size() > 32)
            return std::nullopt;
        for (const QChar c : name) {
            if (!(c.isDigit() || (c >= u'A' && c <= u'Z') || c == u'_'))
                return std::nullopt;
        }
        return QVariant(name);
    }
    case Kind::Text:
        return QVariant(plainText(item.toString(), TBidEventQueue::kTextLimit));
    case Kind::Lights: {
        // The result holds only 0 and 1, at most five of them: "1x10" becomes "1010". Shorter
        // input is not padded.
        QString lights = item.toString().left(5);
        for (QChar &c : lights)
            c = c == u'1' ? u'1' : u'0';
        return QVariant(lights);
    }
    default: {
        // Amounts travel as whole dollars in integers (or their text); a floating value is never
        // taken for one.
        if (kind == Kind::Amount && item.type() == ParamType::Float)
            return std::nullopt;
        const std::optional<qint64> value = integerOf(item);
        const auto [low, high] = rangeOf(kind);
        // A value out of range is left out, not clamped, so a wrong amount never turns into a
        // plausible one.
        if (!value || *value < low || *value > high)
            return std::nullopt;
        return QVariant(*value);
    }
    }
}

} // namespace

// Builds a new list from the known parameters. Unknown names are skipped without a log entry, and
// a malformed value costs only its own parameter, not the event.
ParamList TBidEventQueue::Clean(const ParamList &list)
{
    ParamList clean;
    for (const ParamItem &item : list) {
        const QString name = item.name().trimmed();
        for (const KnownParam &known : kKnown) {
            if (name.compare(QLatin1String(known.name), Qt::CaseInsensitive) != 0)
                continue;
            const QString canonical = QLatin1String(known.name);
            // The first valid value wins. A malformed one was never added, so a later good value
            // of the same name can still be taken.
            if (clean.contains(canonical))
                break;
            if (const std::optional<QVariant> value = cleanValue(known.kind, item))
                clean.add(canonical, *value);
            else
                DebugLog(QStringLiteral("Bidding event: a malformed value left out:"), canonical);
            break;
        }
    }
    return clean;
}

// Answers whether the number came before and records it if not, so asking is also what marks an
// event as taken.
bool TBidEventQueue::Seen(qint64 seq)
{
    if (m_seen.contains(seq))
        return true;
    m_seen.insert(seq);
    m_seenOrder.push_back(seq);
    // Both connections carry the same recent events; older numbers no longer come twice.
    if (m_seenOrder.size() > 4096) {
        // The set answers quickly and the queue remembers the order. They must change together:
        // the 4097th new number pushes the oldest out of both.
        m_seen.remove(m_seenOrder.front());
        m_seenOrder.pop_front();
    }
    return false;
}

// Forgets the numbers only; events still waiting to be applied stay in the queue.
void TBidEventQueue::Reset()
{
    m_seen.clear();
    m_seenOrder.clear();
}

void TBidEventQueue::Deliver(const ParamList &list)
{
    // Cleaned before anything is read, so the name and number below have already passed their
    // checks. An event without a name or with number 0 is never taken for a repeat.
    ParamList event = Clean(list);
    const QString name = event.asString("MsgName");
    const qint64 seq = event.asInteger("EventSeq");
    // A snapshot or a user count repeats the last number; only changes are numbered.
    if (!name.isEmpty() && name != QLatin1String("SNAPSHOT") && seq > 0 && Seen(seq)) {
        DebugLog(QStringLiteral("Bidding event applied already:"), QString::number(seq));
        return;
    }
    // If the handler causes another Deliver, the inner call only appends and returns, and the
    // outer loop applies that event afterwards. Events are thus applied one at a time, in order of
    // arrival.
    m_waiting.push_back(std::move(event));
    if (m_applying)
        return;
    m_applying = true;
    // Clears the flag however the loop is left; if it stayed set, every later event would be
    // queued and never applied.
    const auto done = qScopeGuard([this] { m_applying = false; });
    while (!m_waiting.empty()) {
        // Taken out of the queue before the handler runs, so an event that throws is logged and
        // not tried again, and the ones behind it still get their turn.
        const ParamList next = std::move(m_waiting.front());
        m_waiting.pop_front();
        try {
            m_handler(next);
        } catch (const ZException &e) {
            DebugLog(QStringLiteral("Bidding event not applied:"), e.message());
        } catch (const std::exception &e) {
            DebugLog(QStringLiteral("Bidding event not applied:"), QString::fromUtf8(e.what()));
        }
    }
}

// ---- Connection -----------------------------------------------------------------------------

TBidServerConnection::TBidServerConnection(TBidTransport *transport, TBidTimer *heartbeat, TBidTimer *connectWait, QObject *parent)
    : QObject(parent)
    , m_transport(transport ? transport : new TBidSocketTransport)
    , m_heartbeat(heartbeat ? heartbeat : new TBidQtTimer)
    , m_connectWait(connectWait ? connectWait : new TBidQtTimer)
    , m_events([this](const ParamList &list) { Q_EMIT bidEvent(list); })
{
    // Takes ownership of all three, whether they were passed in or created here.
    m_transport->setParent(this);
    m_heartbeat->setParent(this);
    m_connectWait->setParent(this);
    connect(m_transport, &TBidTransport::connected, this, &TBidServerConnection::OnConnected);
    connect(m_transport, &TBidTransport::failed, this, &TBidServerConnection::OnFailed);
    connect(m_transport, &TBidTransport::disconnected, this, [this] {
        // Disconnect sets m_stopped before it closes the transport, so a wanted close does not
        // move the bidding to the main connection.
        if (!m_stopped)
            FollowOnMain(true);
        Q_EMIT connectionChanged(false);
    });
    connect(m_transport, &TBidTransport::received, this, &TBidServerConnection::OnReceived);
    connect(m_heartbeat, &TBidTimer::timeout, this, &TBidServerConnection::SendHeartbeat);
    connect(m_connectWait, &TBidTimer::timeout, this, [this] {
        if (!m_connecting)
            return;
        DebugLog(QStringLiteral("The wait for the VB Server connection was stopped by the timer"));
        // Ends the attempt without an error box. The next heartbeat finds the transport inactive,
        // closes it and starts over.
        AttemptEnded();
        FollowOnMain(true);
    });
}

TBidServerConnection::~TBidServerConnection()
{
    // From here on no signal of the transport reaches an object that is being torn down.
    m_transport->disconnect(this);
}

QString TBidServerConnection::LoginUserName(const QString &domain, const QString &user)
{
    // Domain Lot and user Clerk1 give LOT\clerk1.
    return domain.trimmed().toUpper() + QLatin1Char('\\') + user.trimmed().toLower();
}

QString TBidServerConnection::IssueTicketOver(TDataConnection &connection)
{
    ParamList params;
    // The output parameter goes in as a typed null, and its value is read from the list the call
    // returns.
    params.addNull(QStringLiteral("STICKET"), ParamType::String, ParamDirection::Output);
    return connection.CallProc(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.ISSUE_TICKET"), params).asString("STICKET");
}

// Meant to be called once per connection object, since a second call would add the signal
// connections below again.
void TBidServerConnection::ConfigureFor(TdmMain *dataModule)
{
    Address = TBidServerAddress::FromSwitches(QCoreApplication::arguments(), TBidServerAddress::ConfiguredHost());
    UserName = LoginUserName(dataModule->LoginDomain(), dataModule->LoginName());
    // Becomes null when the data module is destroyed. The callbacks then give an empty ticket and
    // auction 0 instead of using a dead object.
    QPointer<TdmMain> dm(dataModule);
    IssueTicket = [dm]() -> QString {
        if (!dm || !dm->DataConnection())
            return QString();
        return IssueTicketOver(*dm->DataConnection());
    };
    // Asked at each use, so a change of the active auction is picked up by the next registration.
    ActiveAuctionId = [dm] { return dm ? dm->Session.ActiveAuctionId : 0; };
    connect(this, &TBidServerConnection::followOverMainConnection, this, [dm](int auctionId) {
        TAstaClientSocket *socket = dm ? dm->GetClientSocket() : nullptr;
        if (!socket)
            return;
        // Auction 0 sends the list empty, the same message with which UnregisterFromAuction ends a
        // registration.
        ParamList params;
        if (auctionId > 0)
            params.add(QStringLiteral("AuctionID"), qint64(auctionId));
        try {
            socket->SendCodedParamList(Msg::BidRegister, params);
        } catch (const ZException &e) {
            DebugLog(QStringLiteral("Cannot follow the bidding over the main connection:"), e.message());
        }
    });
    // Queued: the data module passes one list at a time and drops what comes meanwhile; taken
    // over at once, every list reaches this connection's own queue instead.
    connect(dataModule, &TdmMain::bidUpdate, this, &TBidServerConnection::DeliverFromMainConnection, Qt::QueuedConnection);
}

QString TBidServerConnection::ConnectErrorText() const
{
    return QStringLiteral("Error connecting to VB Server ") + Address.Host + QStringLiteral("!!!");
}

QString TBidServerConnection::NotConnectedText()
{
    return QStringLiteral("Your Zelto Client is not connected to VB Server!!!\nYou can close VB Screen and open it again.");
}

void TBidServerConnection::Connect()
{
    m_stopped = false;
    StartAttempt();
}

void TBidServerConnection::StartAttempt()
{
    // No beat may fall into a running attempt; AttemptEnded starts the clock again.
    m_heartbeat->Stop();
    m_misses = 0;
    m_connecting = true;
    m_connectWait->Start(kConnectWaitMs);
    QString ticket;
    try {
        ticket = IssueTicket ? IssueTicket() : QString();
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("No ticket for the VB Server:"), e.message());
    }
    // Cleared before the ticket is checked: a filled m_offer tells OnFailed that the direct
    // address was being tried, and it would dial again instead of reporting the missing ticket.
    m_offer.clear();
    if (ticket.isEmpty()) {
        m_transport->Close();
        OnFailed(QStringLiteral("no ticket of the session"));
        return;
    }
    // Kept for the second dial of the same attempt, to the offered address or back from it.
    m_ticket = ticket;
    m_transport->Open(Address.Host, Address.Port, UserName, ticket);
}

// Returns true when it has dialled the offered address, in which case the caller must wait for the
// next login. An attempt follows one offer at most.
bool TBidServerConnection::FollowOffer()
{
    const QString offer = m_transport->DirectOffer();
    // The exchange passes a refused offer over just once. After the direct address fails, the same
    // offer from the configured server is ignored and that login is kept; a later attempt may try
    // the address again.
    if (!m_offer.isEmpty() || offer.isEmpty() || offer == std::exchange(m_passedOver, QString()))
        return false;
    const std::optional<HostPort> direct = ParseHostPort(offer);
    if (!direct)
        return false;
    // The address came over the connection whose certificate was verified; the one there is
    // verified by the same rules, and the ticket of the session logs in there as well.
    DebugLog(QStringLiteral("VB Server takes the console directly at"), offer);
    // Set before the dial, so that a failure from here on counts as one of the direct address.
    m_offer = offer;
    m_transport->Close();
    m_transport->Open(direct->host, direct->port, UserName, m_ticket);
    return true;
}

// The attempt is over, one way or another: the heartbeat takes over from here.
void TBidServerConnection::AttemptEnded()
{
    m_connectWait->Stop();
    m_connecting = false;
    m_misses = 0;
    if (!m_stopped)
        RestartHeartbeat();
}

void TBidServerConnection::RestartHeartbeat()
{
    m_heartbeat->Stop();
    m_heartbeat->Start(kHeartbeatMs);
}

void TBidServerConnection::OnConnected()
{
    // A login that completes after Disconnect is closed again at once.
    if (m_stopped) {
        m_transport->Close();
        return;
    }
    // The attempt and its wait stay open across the move, so one wait covers both dials. A login
    // arriving after the wait ran out is kept where it is.
    if (m_connecting && FollowOffer())
        return;
    // Ends the attempt before anything is announced, so the heartbeat is already running when
    // listeners and the registration take their turn.
    AttemptEnded();
    FollowOnMain(false);
    Q_EMIT connectionChanged(true);
    RegisterForAuction();
}

void TBidServerConnection::FollowOnMain(bool away)
{
    // 0 stands for not following: it results when the line is back, when no auction is active and
    // when the auction id is negative.
    const int auctionId = away && ActiveAuctionId ? std::max(ActiveAuctionId(), 0) : 0;
    // Only a change is announced. A failure followed by a disconnect asks twice for the same
    // auction, and the second request does nothing.
    if (auctionId == m_mainFollowed)
        return;
    m_mainFollowed = auctionId;
    Q_EMIT followOverMainConnection(auctionId);
}

void TBidServerConnection::OnFailed(const QString &message)
{
    DebugLog(QStringLiteral("CarpWhistle"), message);
    if (m_stopped)
        return;
    // The server that offered to take the console refused it or cannot be reached: back to the
    // configured address at once, where its offer is passed over.
    if (m_connecting && !m_offer.isEmpty()) {
        // Moves the address from m_offer to m_passedOver, so a second failure finds m_offer empty
        // and is reported below instead of dialling again.
        m_passedOver = std::exchange(m_offer, QString());
        m_transport->Close();
        m_transport->Open(Address.Host, Address.Port, UserName, m_ticket);
        return;
    }
    // The box of the failure holds the clock: no further attempt starts while it is shown.
    const bool connecting = m_connecting;
    // Read before Stop, after which Active would no longer tell whether the clock had been
    // running.
    const bool beating = m_heartbeat->Active();
    m_heartbeat->Stop();
    m_connectWait->Stop();
    FollowOnMain(true);
    Q_EMIT connectError(ConnectErrorText());
    // Disconnect may have been called while the error was shown, so the flag is tested again
    // before any clock is restarted.
    if (m_stopped)
        return;
    // A failure while connecting ends the attempt, and the registration that follows it finds
    // no connection; one of a live connection leaves the heartbeat to notice the closed socket.
    if (connecting) {
        AttemptEnded();
        RegisterForAuction();
    } else {
        m_misses = 0;
        if (beating)
            RestartHeartbeat();
    }
}

void TBidServerConnection::OnReceived(int number, const ParamList &params)
{
    // Every message is a sign of life.
    m_misses = 0;
    // During an attempt the clock has to stay stopped, so a message arriving then resets only the
    // count of misses.
    if (!m_connecting && !m_stopped)
        RestartHeartbeat();
    switch (number) {
    case Msg::BidUpdate:
        DebugLog(QStringLiteral("New VB message has arrived!!!"));
        m_events.Deliver(params);
        return;
    // Nothing more to do: their arrival has already reset the misses and the clock above.
    case Msg::BidHeartbeat:
    case Msg::SessionAck:
        return;
    case Msg::BidRegistered:
        // A reply without the field counts as accepted. A refusal is only logged and the
        // connection stays up.
        if (params.asInteger("Registered", 1) == 0)
            DebugLog(QStringLiteral("VB Server refused the registration:"), params.asString("Message"));
        return;
    default:
        DebugLog(QStringLiteral("Unknown message ") + QString::number(number));
        return;
    }
}

void TBidServerConnection::SendHeartbeat()
{
    DebugLog(QStringLiteral("Sending heartbeat..."));
    // RegisterButton calls this directly as well, so a running attempt has to be left undisturbed
    // here.
    if (m_stopped || m_connecting)
        return;
    if (m_misses < kMaxMisses && m_transport->Active()) {
        ParamList params;
        params.add(QStringLiteral("dummy"), qint64(1));
        m_transport->Send(Msg::BidHeartbeat, params);
        // Counts beats since the last message, and OnReceived sets it back to 0. Once it reaches
        // kMaxMisses the next beat reconnects, even if the socket still claims to be logged in.
        ++m_misses;
        RestartHeartbeat();
        return;
    }
    DebugLog(QStringLiteral("Heartbeat failed. Reconnecting..."));
    m_transport->Close();
    StartAttempt();
}

// False means only that there is no connection. With no active auction it sends nothing and still
// returns true.
bool TBidServerConnection::RegisterForAuction()
{
    if (!m_transport->Active()) {
        // As with the error box, the clock waits while the clerk reads it.
        const bool beating = m_heartbeat->Active();
        m_heartbeat->Stop();
        Q_EMIT notConnected(NotConnectedText());
        if (beating && !m_stopped)
            RestartHeartbeat();
        return false;
    }
    const int auctionId = ActiveAuctionId ? ActiveAuctionId() : 0;
    if (auctionId <= 0)
        return true;
    // The empty list drops the previous registration before the new one is sent.
    m_transport->Send(Msg::BidRegister, {});
    ParamList params;
    params.add(QStringLiteral("AuctionID"), qint64(auctionId));
    const int saleLine = FollowedSaleLine ? FollowedSaleLine() : 0;
    // A sale line narrows the registration; without one the auction alone is named.
    if (saleLine > 0)
        params.add(QStringLiteral("SaleLines"), QString::number(saleLine));
    m_transport->Send(Msg::BidRegister, params);
    // Event numbers are forgotten only for a different auction. Registering again for the same
    // one, as after a reconnect, keeps them, so recent events sent again are not applied twice.
    if (auctionId != m_followed) {
        m_followed = auctionId;
        m_events.Reset();
    }
    return true;
}

void TBidServerConnection::UnregisterFromAuction()
{
    // m_followed is left alone, so a return to the same auction still recognises the events
    // already applied.
    if (m_transport->Active())
        m_transport->Send(Msg::BidRegister, {});
}

void TBidServerConnection::RegisterButton()
{
    if (m_transport->Active())
        RegisterForAuction();
    else
        SendHeartbeat();
    m_misses = 0;
    // If that attempt is still running the clock stays off, as AttemptEnded will start it.
    if (!m_connecting && !m_stopped)
        RestartHeartbeat();
}

void TBidServerConnection::Disconnect()
{
    // The order matters: the farewell needs the open transport, and m_stopped must be set before
    // Close so that the resulting signals start neither a new attempt nor the main connection.
    // Connect lifts the stop.
    UnregisterFromAuction();
    FollowOnMain(false);
    m_stopped = true;
    m_connecting = false;
    m_heartbeat->Stop();
    m_connectWait->Stop();
    m_transport->Close();
}
