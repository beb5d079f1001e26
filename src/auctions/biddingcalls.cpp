/*
 * Sends a console's bids and sale-line commands to the database as procedure calls over one
 * connection. Bids enter through PlaceBid or RepeatLastBid, are packed by bidParams and go through
 * RunBid, which holds the key that lets a lost bid be sent again without being taken twice. They
 * report through signals and a bool. The sale-line commands share AuctionId and SaleLineId, which
 * must be set before a call, and hand back an error text that is empty on success.
 */
#include "auctions/biddingcalls.h"

#include "auctions/auctionamounts.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/datamodule/dataconnection.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QUuid>

namespace {

// Every bid carries a key of its own, under which the database answers a bid that comes again
// with the first one's outcome.
const QString kPlaceBid = QStringLiteral("QUENDRIX.PKG_PL_BIDDING.PL_PLACEBID_KEYED");
const QString kBidInProcess = QStringLiteral("Place Bid in process...");

// Packs one bid into the procedure's parameters; NISINTERNAL is fixed at 3, so both ways of
// bidding count as console bids. The two output parameters are added as typed nulls, because the
// database fills them and RunBid reads them back by name.
ParamList bidParams(int bidder, int alias, qint64 auctionId, qint64 inventoryId, Money amount, int agent, const QString &logText,
                    int bidType)
{
    ParamList params;
    params.add(QStringLiteral("NBIDDERID"), qint64(bidder));
    params.add(QStringLiteral("NALIASID"), qint64(alias));
    params.add(QStringLiteral("NAUCTIONID"), qint64(auctionId));
    params.add(QStringLiteral("NINVENTORYID"), qint64(inventoryId));
    params.add(QStringLiteral("NBIDAMT"), QVariant::fromValue(amount));
    params.add(QStringLiteral("NISBIDAGENT"), qint64(agent));
    params.add(QStringLiteral("NISINTERNAL"), qint64(3));
    params.add(QStringLiteral("SLOGINTERNAL"), logText);
    params.add(QStringLiteral("NVBID_TYPE"), qint64(bidType));
    params.addNull(QStringLiteral("RMSG"), ParamType::String, ParamDirection::Output);
    params.addNull(QStringLiteral("RRETVAL"), ParamType::Integer, ParamDirection::Output);
    return params;
}

} // namespace

TBiddingCalls::TBiddingCalls(TDataConnection *connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
}

bool TBiddingCalls::RunBid(const ParamList &bid)
{
    // The same bid sent again after its answer was lost (the connection went, the clerk presses
    // again) goes under the first one's key: the database answers how that one ended and never
    // takes it twice. Any other bid is a new one.
    QString signature;
    // The signature joins name and value of every parameter, so a bid counts as the same only if
    // bidder, amount, type and even log text all match. A bid of 500 sent again after a lost
    // answer keeps its key; 525 in its place gets a new one.
    for (const ParamItem &item : bid)
        signature += item.name() + QLatin1Char('=') + item.toString() + QLatin1Char('\n');
    if (signature != m_unansweredBid || m_unansweredKey.isEmpty())
        m_unansweredKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Forgotten before the call and set again only when the answer is lost. A bid that was
    // answered therefore leaves nothing behind, and the same amount bid once more on purpose gets
    // a key of its own.
    m_unansweredBid.clear();
    ParamList params = bid;
    params.add(QStringLiteral("SBIDKEY"), m_unansweredKey);
    try {
        const ParamList answer = m_connection->CallProc(kPlaceBid, params);
        m_unansweredKey.clear();
        if (answer.asInteger("RRETVAL") > 0)
            return true;
        const QString message = answer.asString("RMSG").trimmed();
        if (message.isEmpty())
            return true;
        Q_EMIT historyLine(QStringLiteral("Error Bid Attempt: %1").arg(message));
        return false;
    } catch (const EDatabaseError &e) {
        // The database's answer: the bid was ruled (or refused) and is not waiting for one.
        m_unansweredKey.clear();
        Q_EMIT errorShown(QStringLiteral("ERROR Placeing BID: %1").arg(e.message()));
        return false;
    } catch (const ZException &e) {
        // Here the outcome is unknown, so the signature is kept and m_unansweredKey stays as it
        // is. The narrower EDatabaseError has to be caught before this, or an answered bid would
        // be held as unanswered.
        m_unansweredBid = signature;
        Q_EMIT errorShown(QStringLiteral("ERROR Placeing BID: %1").arg(e.message()));
        return false;
    }
}

bool TBiddingCalls::PlaceBid(qint64 inventoryId, qint64 amount, int bidType, const QString &logText)
{
    Q_EMIT statusText(kBidInProcess);
    // Clears the status text on every way out, the early refusals included.
    const auto done = qScopeGuard([this] { Q_EMIT statusText(QString()); });
    // Zero and 1,000,000,000 itself still pass; -1 or 1,000,000,001 is refused here with a history
    // line and no call is made.
    if (amount < 0 || amount > kMaxBid) {
        Q_EMIT historyLine(QStringLiteral("Error Bid Attempt: %1").arg(amount));
        return false;
    }
    return RunBid(bidParams(1, 1, AuctionId, inventoryId, Money::fromWhole(amount), 0, logText, bidType));
}

bool TBiddingCalls::RepeatLastBid(qint64 inventoryId)
{
    Q_EMIT statusText(kBidInProcess);
    const auto done = qScopeGuard([this] { Q_EMIT statusText(QString()); });
    QVariantList row;
    try {
        ParamList keys;
        keys.add(QStringLiteral("auction_id"), qint64(AuctionId));
        keys.add(QStringLiteral("inventory_id"), qint64(inventoryId));
        m_connection->OpenQuery(QStringLiteral("select AI.biduserid,AI.bidaliasid,AI.bidcurbid,AI.bidmaxbid from pl_auction_inventory AI "
                                               "where AI.auction_id=:auction_id and AI.inventory_id=:inventory_id"),
                                keys, [](const QList<ColumnDesc> &) {}, [&](QList<QVariantList> &rows) {
                                    if (row.isEmpty() && !rows.isEmpty())
                                        row = rows.first();
                                });
    } catch (const ZException &e) {
        Q_EMIT errorShown(QStringLiteral("ERROR Placeing BID: %1").arg(e.message()));
        return false;
    }
    // No row, or no bid on it: there is no winning bid to repeat.
    if (row.size() < 4 || row.at(0).isNull() || row.at(3).isNull()) {
        Q_EMIT historyLine(QStringLiteral("Error Bid Attempt: Cannot find winning online bid"));
        return false;
    }
    const Money current = AmountOf(row.at(2));
    const Money maximum = AmountOf(row.at(3));
    // The bid repeats the maximum, not the current bid. With a current bid of 500 and a maximum of
    // 800 it sends 800 with the agent flag at 1; when both are 800 the flag is 0.
    return RunBid(bidParams(row.at(0).toInt(), row.at(1).toInt(), AuctionId, inventoryId, maximum, current != maximum ? 1 : 0,
                            QStringLiteral("Repeating the last bid"), Increment));
}

// Common path of the commands about one vehicle: auction, sale line and vehicle come first, then
// the caller's extra parameters. Because events are processed before the return, slots may run and
// change the console's state inside this call; a caller should read such state again afterwards.
QString TBiddingCalls::Run(const char *procedure, qint64 inventoryId, const ParamList &extra)
{
    ParamList params;
    params.add(QStringLiteral("NAUCTIONID"), qint64(AuctionId));
    params.add(QStringLiteral("NSLID"), qint64(SaleLineId));
    params.add(QStringLiteral("NINVENTORYID"), qint64(inventoryId));
    for (const ParamItem &item : extra)
        params.add(item.name(), item.toVariant());
    QString error;
    try {
        m_connection->CallProc(QLatin1String(procedure), params);
    } catch (const ZException &e) {
        error = e.message();
    }
    // Events that arrived meanwhile are applied before the caller goes on.
    QCoreApplication::processEvents();
    return error;
}

QString TBiddingCalls::SetSaleLineStatus(qint64 inventoryId, int status)
{
    ParamList extra;
    extra.add(QStringLiteral("NSTATUS"), qint64(status));
    return Run("QUENDRIX.PKG_PL_BIDDING.SETSALELINESTATUS", inventoryId, extra);
}

// Does not go through Run, which would add NINVENTORYID: a sale line is taken without naming a
// vehicle.
QString TBiddingCalls::OpenSaleLine(bool takeOver)
{
    ParamList params;
    params.add(QStringLiteral("NAUCTIONID"), qint64(AuctionId));
    params.add(QStringLiteral("NSLID"), qint64(SaleLineId));
    params.add(QStringLiteral("ITAKEOVER"), qint64(takeOver ? 1 : 0));
    QString error;
    try {
        m_connection->CallProc(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.OPEN_SALE_LINE"), params);
    } catch (const ZException &e) {
        error = e.message();
    }
    QCoreApplication::processEvents();
    return error;
}

QString TBiddingCalls::NoSale(qint64 inventoryId)
{
    return Run("QUENDRIX.PKG_PL_BIDDING.CONSOLE_NO_SALE", inventoryId, ParamList());
}

QString TBiddingCalls::SetBidIncrement(qint64 inventoryId, int increment)
{
    ParamList extra;
    extra.add(QStringLiteral("NBIDINC"), qint64(increment));
    return Run("QUENDRIX.PKG_PL_BIDDING.SETBIDINC", inventoryId, extra);
}

QString TBiddingCalls::SendAudienceMessage(qint64 inventoryId, const QString &text)
{
    ParamList extra;
    extra.add(QStringLiteral("SMSG"), QStringLiteral("MSG"));
    extra.add(QStringLiteral("STEXT"), QString(QStringLiteral("Text=") + text));
    return Run("QUENDRIX.PKG_PL_BIDDING.SENDMESSAGE", inventoryId, extra);
}

QString TBiddingCalls::SendDeferPrinting(qint64 inventoryId, bool defer)
{
    ParamList extra;
    extra.add(QStringLiteral("SMSG"), QStringLiteral("PRN"));
    // Turning deferral on sends Defer=1 and turning it off Defer=0, through the same SENDMESSAGE
    // as the audience text; SMSG tells the two apart.
    extra.add(QStringLiteral("STEXT"), QStringLiteral("Defer=%1").arg(defer ? 1 : 0));
    return Run("QUENDRIX.PKG_PL_BIDDING.SENDMESSAGE", inventoryId, extra);
}

QString TBiddingCalls::SetLight(qint64 inventoryId, int light)
{
    ParamList extra;
    extra.add(QStringLiteral("NLIGHTNUM"), qint64(light));
    return Run("PKG_PL_BIDDING.SETLIGHT", inventoryId, extra);
}

QString TBiddingCalls::ClearLights(qint64 inventoryId)
{
    ParamList extra;
    extra.add(QStringLiteral("SLIGHTS"), QStringLiteral("00000"));
    return Run("PKG_PL_BIDDING.CLEARLIGHTS", inventoryId, extra);
}
