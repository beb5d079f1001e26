/*
 * Turns typed calls into statements on the pkg_pl_bidding functions and their text results into
 * structs. The methods bind their values in the order of the $ numbers and go through run(),
 * either directly or as read(), which also allows a second sending after a lost connection. run()
 * opens the connection when there is none, drops it when it broke and decides whether the
 * statement may be repeated. The connection and m_connectedLast are shared by all calls without a
 * lock, so one object serves one thread at a time.
 */
#include "bid/biddatabase.h"

#include "core/pgtypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

BoundParams ints(std::initializer_list<qint64> values)
{
    // The values are bound as int8 and become $1, $2 and so on in the order given. Statements cast
    // the ids down themselves, as in $1::int, while amounts and event numbers stay int8.
    BoundParams params;
    for (const qint64 value : values)
        params.add(PgType::Int8, QByteArray::number(value));
    return params;
}

// A PostgreSQL array literal of texts, each quoted.
QByteArray textArray(const QStringList &values)
{
    QByteArray literal = "{";
    for (const QString &value : values) {
        // More than the opening brace means an element came before. An empty list gives {}, a
        // valid empty array.
        if (literal.size() > 1)
            literal += ',';
        QByteArray element = value.toUtf8();
        // Backslashes are doubled first; the other way round, the ones put before the quotes would
        // be doubled too and the quote would end the element early. So a"b becomes "a\"b".
        element.replace('\\', "\\\\").replace('"', "\\\"");
        literal += '"' + element + '"';
    }
    return literal + '}';
}

QString text(const PGresult *result, int row, int column)
{
    // libpq gives an empty string for NULL, so a NULL column reads as an empty text, and as 0 once
    // toInt() or toLongLong() is applied.
    return QString::fromUtf8(PQgetvalue(result, row, column));
}

QJsonObject json(const PGresult *result, int row, int column)
{
    // Text that is not a JSON object, NULL included, gives an empty object rather than an error.
    return QJsonDocument::fromJson(QByteArray(PQgetvalue(result, row, column))).object();
}


} // namespace

// A bid's verdict: taken, message, amount, holder, next amount, event (NULL where not known).
BidDatabase::Bid BidDatabase::ruled(const PGresult *result)
{
    // The columns are read by position from the first row, so the statements in placeBid() and
    // refuseKeyedBid() must keep this order and fill what they do not know with NULL, which ends
    // up as 0.
    Bid bid;
    bid.taken = text(result, 0, 0).toInt() > 0;
    bid.message = text(result, 0, 1);
    bid.amount = text(result, 0, 2).toLongLong();
    bid.holder = text(result, 0, 3).toLongLong();
    bid.bid1 = text(result, 0, 4).toLongLong();
    bid.eventSeq = text(result, 0, 5).toLongLong();
    return bid;
}

BidDatabase::BidDatabase(const DatabaseSettings &settings, const QString &applicationName, const ServerLimits *own)
    : m_settings(settings)
    , m_applicationName(applicationName)
    , m_own(own)
{
}

BidDatabase::~BidDatabase() = default;

PgResultPtr BidDatabase::run(const QString &sql, const BoundParams &params, Resend resend)
{
    // Cleared on each call, so that connectedLast() speaks of this statement only, even when it
    // throws.
    m_connectedLast = false;
    // Two rounds at most: a repeat is granted only in round 0, and every other way out returns or
    // throws.
    for (int attempt = 0;; ++attempt) {
        // Taken before a connection is made below, since only a connection left from an earlier
        // call may earn a second sending.
        const bool older = m_db != nullptr;
        if (!m_db) {
            PgConnection::Options options{m_settings.host, m_settings.port, m_settings.name, m_settings.authUser,
                                          m_applicationName};
            if (m_own)
                m_own->applyOwn(options);
            // Outside the try block: a failed connect goes straight to the caller, with m_db still
            // null and m_connectedLast still false, and the next call tries afresh.
            m_db = std::make_unique<PgConnection>(options);
            m_connectedLast = true;
        }
        try {
            return m_db->exec(sql, params);
        } catch (const PgError &error) {
            // A connection the database closed under it can still look open to libpq; its error
            // carries no state of the server's (or a shutdown's): it is not asked again.
            const QByteArray &state = error.sqlState();
            // Class 08 holds PostgreSQL's connection errors and 57P its shutdown states, such as
            // 57P01. An ordinary error such as 23505 on a usable connection leaves the connection
            // in place for the next call.
            const bool lost = !m_db->isUsable() || state.startsWith("08") || state.startsWith("57P") || state == "XX000";
            if (lost)
                m_db.reset();
            // A connection made for this statement that fails says the database is away; an
            // older one may only have been ended since its last statement (a restart).
            const bool again = attempt == 0 && older && (error.unsent() || (lost && resend == Resend::IfLost));
            // A read on an old connection that broke under it is repeated on a new one; an unkeyed
            // bid in the same case throws, because it may have been taken. A statement known to be
            // unsent is repeated in both cases.
            if (!again)
                throw;
        } catch (const EDatabaseError &) {
            // Errors that are no PgError are never sent again; only the broken connection is
            // dropped, so that the next call opens another.
            if (!m_db->isUsable())
                m_db.reset();
            throw;
        }
    }
}

std::optional<BidDatabase::Console> BidDatabase::checkTicket(const QString &domain, const QString &user, const QString &ticket,
                                                             const QString &address)
{
    BoundParams params;
    params.add(PgType::Text, domain.toUtf8());
    params.add(PgType::Text, user.toUtf8());
    params.add(PgType::Text, ticket.toUtf8());
    params.add(PgType::Text, address.toUtf8());
    const PgResultPtr result =
        read(QStringLiteral("SELECT user_id, pool_id FROM pkg_pl_bidding.check_ticket($1, $2, $3, $4)"), params);
    // No row and a NULL user both mean that the ticket is not accepted.
    if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return std::nullopt;
    return Console{text(result.get(), 0, 0).toInt(), text(result.get(), 0, 1).toInt()};
}

QList<BidDatabase::BidderLogin> BidDatabase::bidderLogins(const QString &loginName)
{
    BoundParams params;
    params.add(PgType::Text, loginName.toUtf8());
    const PgResultPtr result = read(QStringLiteral("SELECT bidder_id, password_hash FROM pkg_pl_bidding.bidder_login($1)"), params);
    QList<BidderLogin> logins;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        // A row without a bidder id is skipped, as it would otherwise become a login of bidder 0.
        if (!PQgetisnull(result.get(), row, 0))
            logins.append({text(result.get(), row, 0).toInt(), text(result.get(), row, 1)});
    }
    return logins;
}

QList<int> BidDatabase::consolesRefused(const QList<ConsoleSeat> &consoles)
{
    // All consoles are checked in one statement. Their place in this array is what the returned
    // indexes refer to, so the order of the list must be kept.
    QJsonArray seats;
    for (const ConsoleSeat &console : consoles)
        seats.append(QJsonObject{{QStringLiteral("user_id"), console.userId},
                                 {QStringLiteral("pool_id"), console.poolId},
                                 {QStringLiteral("address"), console.address}});
    BoundParams params;
    params.add(PgType::Text, QJsonDocument(seats).toJson(QJsonDocument::Compact));
    const PgResultPtr result = read(QStringLiteral("SELECT pkg_pl_bidding.consoles_refused($1)"), params);
    QList<int> refused;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        refused.append(text(result.get(), row, 0).toInt());
    return refused;
}

QString BidDatabase::issueBidderTicket(int bidderId)
{
    // Goes through run(), not read(): when the connection breaks under it the error is raised,
    // since a second sending could issue another ticket.
    const PgResultPtr result = run(QStringLiteral("SELECT sticket FROM pkg_pl_bidding.issue_bidder_ticket($1::int)"), ints({bidderId}));
    return text(result.get(), 0, 0);
}

int BidDatabase::bidderTicketLogin(const QString &loginName, const QString &ticket)
{
    BoundParams params;
    params.add(PgType::Text, loginName.toUtf8());
    params.add(PgType::Text, ticket.toUtf8());
    const PgResultPtr result = read(QStringLiteral("SELECT pkg_pl_bidding.bidder_ticket_login($1, $2)"), params);
    // The conditional covers the whole OR: no row or a NULL gives 0, anything else the bidder's
    // id.
    return PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0) ? 0 : text(result.get(), 0, 0).toInt();
}


BidDatabase::Snapshot BidDatabase::snapshot(int auctionId)
{
    // One statement: the lines and the number are of the same moment.
    const PgResultPtr result = read(QStringLiteral("SELECT pkg_pl_bidding.last_event($1::int), "
                                                   "(SELECT coalesce(jsonb_agg(s.params ORDER BY s.sale_line_id), '[]') "
                                                   "FROM pkg_pl_bidding.snapshot($1::int) s)"),
                                    ints({auctionId}));
    Snapshot snapshot;
    snapshot.seq = text(result.get(), 0, 0).toLongLong();
    // The coalesce in the statement makes this an empty array when no line is in bidding, so the
    // snapshot then has its number and no lines.
    const QJsonArray lines = QJsonDocument::fromJson(QByteArray(PQgetvalue(result.get(), 0, 1))).array();
    for (const QJsonValue &line : lines)
        snapshot.lines.append(line.toObject());
    return snapshot;
}

bool BidDatabase::mayFollow(bool console, int poolOrBidderId, int auctionId)
{
    const PgResultPtr result = read(console ? QStringLiteral("SELECT pkg_pl_bidding.console_may_follow($1::int, $2::int)")
                                            : QStringLiteral("SELECT pkg_pl_bidding.bidder_may_follow($1::int, $2::int)"),
                                    ints({poolOrBidderId, auctionId}));
    // PostgreSQL writes a boolean as t or f. A NULL comes as an empty string whose first character
    // is the terminator, so it counts as no.
    return PQntuples(result.get()) > 0 && PQgetvalue(result.get(), 0, 0)[0] == 't';
}

void BidDatabase::noteBidderLogins(const QList<LoginNote> &notes)
{
    QStringList auctions;
    QStringList bidders;
    QStringList names;
    QStringList connected;
    // The four lists run in parallel: position i in each belongs to note i, so every note must
    // append to all of them, an empty name too.
    for (const LoginNote &note : notes) {
        auctions.append(QString::number(note.auctionId));
        bidders.append(QString::number(note.bidderId));
        names.append(note.userName);
        connected.append(note.connected ? QStringLiteral("t") : QStringLiteral("f"));
    }
    BoundParams params;
    params.add(PgType::Text, textArray(auctions));
    params.add(PgType::Text, textArray(bidders));
    params.add(PgType::Text, textArray(names));
    params.add(PgType::Text, textArray(connected));
    // Not repeated after a lost connection, as the notes might already be written and would then
    // stand twice in the history.
    run(QStringLiteral("SELECT pkg_pl_bidding.note_bidder_logins($1::int[], $2::int[], $3::varchar[], $4::boolean[])"), params);
}

qint64 BidDatabase::pruneBidKeys()
{
    const PgResultPtr result = run(QStringLiteral("SELECT pkg_pl_bidding.prune_bid_keys()"), {});
    return QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong();
}

void BidDatabase::tellBidders(const QString &payload)
{
    BoundParams params;
    params.add(PgType::Text, payload.toUtf8());
    run(QStringLiteral("SELECT pkg_pl_bidding.tell_bidders($1)"), params);
}

QList<BidDatabase::Event> BidDatabase::eventsSince(int auctionId, qint64 seq)
{
    // seq itself is excluded, so a caller reads on by passing the number of the last event it got.
    // The order and the limit come from the database function; nothing here sorts or cuts.
    const PgResultPtr result =
        read(QStringLiteral("SELECT event_seq, params FROM pkg_pl_bidding.events_since($1::int, $2)"), ints({auctionId, seq}));
    QList<Event> events;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        events.append({text(result.get(), row, 0).toLongLong(), json(result.get(), row, 1)});
    return events;
}

BidDatabase::Bid BidDatabase::placeBid(int bidderId, int auctionId, int inventoryId, qint64 amount, qint64 maximum, const QString &key)
{
    PgResultPtr result;
    // The key picks the routine and with it the rule for sending again. In both statements
    // trunc()::bigint drops the decimals, because toLongLong() would read 1500.00 as 0.
    if (key.isEmpty()) {
        // Sent again only when it never reached the database: it might have been taken.
        result = run(QStringLiteral("SELECT rretval, rmsg, trunc(ramt)::bigint, rwinnerid, trunc(rbid1)::bigint, NULL FROM "
                                    "pkg_pl_bidding.bidder_place_bid($1::int, $2::int, $3::int, $4, $5)"),
                     ints({bidderId, auctionId, inventoryId, amount, maximum}));
    } else {
        // Its key answers how the first sending ended, should it have reached the database.
        BoundParams params = ints({bidderId, auctionId, inventoryId, amount, maximum});
        // Added after the five numbers, so the key is $6.
        params.add(PgType::Text, key.toUtf8());
        result = run(QStringLiteral("SELECT rretval, rmsg, trunc(ramt)::bigint, rwinnerid, trunc(rbid1)::bigint, revent FROM "
                                    "pkg_pl_bidding.bidder_place_keyed_bid($1::int, $2::int, $3::int, $4, $5, $6)"),
                     params, Resend::IfLost);
    }
    return ruled(result.get());
}

BidDatabase::Bid BidDatabase::refuseKeyedBid(int bidderId, int auctionId, int inventoryId, qint64 amount, const QString &key,
                                             const QString &refusal)
{
    // Four numbers come first here, which makes the key $5 and the refusal $6. The holder and the
    // next amount are selected as NULL, so both are 0 in the returned Bid.
    BoundParams params = ints({bidderId, auctionId, inventoryId, amount});
    params.add(PgType::Text, key.toUtf8());
    params.add(PgType::Text, refusal.toUtf8());
    const PgResultPtr result = run(QStringLiteral("SELECT rretval, rmsg, trunc(ramt)::bigint, NULL, NULL, revent FROM "
                                                  "pkg_pl_bidding.bidder_refuse_keyed_bid($1::int, $2::int, $3::int, $4, $5, $6)"),
                                   params, Resend::IfLost);
    return ruled(result.get());
}

BidDatabase::BidStatus BidDatabase::bidStatus(int bidderId, const QString &key)
{
    BoundParams params = ints({bidderId});
    params.add(PgType::Text, key.toUtf8());
    // Sent as a read although it may settle the key: asked twice, it finds the outcome the first
    // asking left.
    const PgResultPtr result =
        read(QStringLiteral("SELECT routcome, rmsg, trunc(ramt)::bigint, revent FROM pkg_pl_bidding.bidder_bid_status($1::int, $2)"), params);
    // The columns differ from a bid's verdict (outcome, message, amount, event), so ruled() cannot
    // read them.
    BidStatus status;
    status.outcome = text(result.get(), 0, 0).toInt();
    status.message = text(result.get(), 0, 1);
    status.amount = text(result.get(), 0, 2).toLongLong();
    status.eventSeq = text(result.get(), 0, 3).toLongLong();
    return status;
}
