/*
 * Turns each sale-day action into one call of a database procedure, with its values passed as
 * named parameters. Amounts go through MoneyParam, which throws on text that is no amount, so such
 * a call ends before anything is sent. Where a clerk worked from a row read earlier, the values as
 * read travel beside the new ones under WAS names. SettleAtConsole and EnterAfterSale share the
 * building of the entry and the reading of the answer.
 */
#include "auctions/saleroutines.h"

#include "common/money.h"
#include "common/paramlist.h"
#include "frame/datamodule/dataconnection.h"

namespace SaleRoutines {

// Blank text counts as no amount and becomes null, so an empty edit box and a null field are sent
// alike. Zero is an amount and is sent as such.
QVariant MoneyParam(const QVariant &amount)
{
    if (!amount.isValid() || amount.isNull() || amount.toString().trimmed().isEmpty())
        return {};
    const std::optional<Money> money = Money::fromVariant(amount);
    if (!money)
        throw ZException(QStringLiteral("\"%1\" is not an amount.").arg(amount.toString()));
    return money->toDecimalText();
}

namespace {

// Adds the parameters that the console and the after-sale procedure have in common; each caller
// adds its own afterwards.
void addEntry(ParamList &params, const TSaleEntry &entry)
{
    params.add(QStringLiteral("IAUCTIONID"), qint64(entry.AuctionId));
    params.add(QStringLiteral("IINVENTORYID"), qint64(entry.InventoryId));
    params.add(QStringLiteral("IBUYERID"), entry.BuyerId);
    params.add(QStringLiteral("IBADGE"), entry.Badge);
    params.add(QStringLiteral("NBIDAMOUNT"), MoneyParam(entry.Amount));
    params.add(QStringLiteral("NBUYERFEE"), MoneyParam(entry.Fee));
    params.add(QStringLiteral("SWILLCALL"), entry.WillCall);
    // An empty choice is sent as null, while the will call mark goes as it stands.
    params.add(QStringLiteral("SWILLCALLCHOICE"), entry.Choice.isEmpty() ? QVariant() : QVariant(entry.Choice));
}

TSaleOutcome outcome(const ParamList &answer)
{
    TSaleOutcome result;
    // Only the answer 1 counts as sold; any other number leaves Sold false.
    result.Sold = answer.asInteger("IISSOLD") == 1;
    // The amount is handed on as the server gave it, without conversion, and may differ from the
    // bid that was sent.
    result.SaleAmount = answer.value("NSALEAMOUNT");
    return result;
}

} // namespace

// Besides the shared entry, the call names the sale line and says through ICLEARCALL, as 1 or 0,
// whether the will call starts afresh.
TSaleOutcome SettleAtConsole(TDataConnection &connection, qint64 saleLineId, const TSaleEntry &entry)
{
    ParamList params;
    addEntry(params, entry);
    params.add(QStringLiteral("ISALELINEID"), qint64(saleLineId));
    params.add(QStringLiteral("ICLEARCALL"), qint64(entry.ClearCall ? 1 : 0));
    return outcome(connection.CallProc(QStringLiteral("QUENDRIX.PL_VB_SETTLE_SALE"), params));
}

// Takes no sale line; in its place go the sold mark, buyer and amount the clerk saw, for the
// server to compare with the row as it is now.
TSaleOutcome EnterAfterSale(TDataConnection &connection, const TSaleEntry &entry, const TReadRow &read)
{
    ParamList params;
    addEntry(params, entry);
    // Null must stay null here: toLongLong would turn it into 0, and the server would be told of a
    // value the clerk never read.
    params.add(QStringLiteral("IWASSOLD"), read.Sold.isNull() ? QVariant() : QVariant(read.Sold.toLongLong()));
    params.add(QStringLiteral("IWASBUYERID"), read.BuyerId.isNull() ? QVariant() : QVariant(read.BuyerId.toLongLong()));
    params.add(QStringLiteral("NWASBIDAMOUNT"), MoneyParam(read.Amount));
    return outcome(connection.CallProc(QStringLiteral("QUENDRIX.PL_BID_ENTRY_SALE"), params));
}

// Choice is the new answer, while read holds the will call and choice seen before it. A null
// amount or fee stays null through MoneyParam, which leaves the row's own value in force.
void ConfirmConditionalSale(TDataConnection &connection, qint64 auctionId, qint64 inventoryId, const QString &choice,
                            const QVariant &saleAmount, const QVariant &buyerFee, const TReadCall &read)
{
    ParamList params;
    params.add(QStringLiteral("IAUCTIONID"), qint64(auctionId));
    params.add(QStringLiteral("IINVENTORYID"), qint64(inventoryId));
    params.add(QStringLiteral("SCHOICE"), choice);
    params.add(QStringLiteral("NSALEAMOUNT"), MoneyParam(saleAmount));
    params.add(QStringLiteral("NBUYERFEE"), MoneyParam(buyerFee));
    params.add(QStringLiteral("SWASWILLCALL"), read.WillCall);
    params.add(QStringLiteral("SWASCHOICE"), read.Choice);
    connection.CallProc(QStringLiteral("QUENDRIX.PL_CONFIRM_CONDITIONAL_SALE"), params);
}

// Sends no new buyer or amount, only the vehicle and the row as it was read. Nothing is returned,
// so a caller learns of a refusal only by the exception.
void BidEntryNoSale(TDataConnection &connection, qint64 auctionId, qint64 inventoryId, const TReadRow &read)
{
    ParamList params;
    params.add(QStringLiteral("IAUCTIONID"), qint64(auctionId));
    params.add(QStringLiteral("IINVENTORYID"), qint64(inventoryId));
    params.add(QStringLiteral("IWASSOLD"), read.Sold.isNull() ? QVariant() : QVariant(read.Sold.toLongLong()));
    params.add(QStringLiteral("IWASBUYERID"), read.BuyerId.isNull() ? QVariant() : QVariant(read.BuyerId.toLongLong()));
    params.add(QStringLiteral("NWASBIDAMOUNT"), MoneyParam(read.Amount));
    connection.CallProc(QStringLiteral("QUENDRIX.PL_BID_ENTRY_NO_SALE"), params);
}

int AutoSettle(TDataConnection &connection, qint64 auctionId, qint64 saleLineId, qint64 inventoryId, QString &winner)
{
    ParamList params;
    params.add(QStringLiteral("IAUCTIONID"), qint64(auctionId));
    params.add(QStringLiteral("ISALELINEID"), qint64(saleLineId));
    params.add(QStringLiteral("IINVENTORYID"), qint64(inventoryId));
    const ParamList answer = connection.CallProc(QStringLiteral("QUENDRIX.PL_VB_AUTO_SETTLE"), params);
    const int result = int(answer.asInteger("IRESULT"));
    // Winner is overwritten on every answer: with a result of 0 it becomes empty, so a message
    // from the vehicle before cannot be shown again. If the call throws, it keeps its old text.
    winner = result > 0 ? answer.asString("SWINNER") : QString();
    return result;
}

// Sends the same four values twice, first as read under WAS names and then as corrected. Swapping
// the two arguments would compile, as both have the same type, and would ask for the reverse
// change.
void CorrectSale(TDataConnection &connection, qint64 auctionId, qint64 inventoryId, const TSaleData &read, const TSaleData &corrected)
{
    // Keeps a missing buyer null where a plain conversion would send buyer 0.
    const auto id = [](const QVariant &value) { return value.isNull() ? QVariant() : QVariant(value.toLongLong()); };
    ParamList params;
    params.add(QStringLiteral("IAUCTIONID"), qint64(auctionId));
    params.add(QStringLiteral("IINVENTORYID"), qint64(inventoryId));
    params.add(QStringLiteral("IWASBUYERID"), id(read.BuyerId));
    params.add(QStringLiteral("NWASBIDAMOUNT"), MoneyParam(read.BidAmount));
    params.add(QStringLiteral("NWASSALEAMOUNT"), MoneyParam(read.SaleAmount));
    params.add(QStringLiteral("NWASBUYERFEE"), MoneyParam(read.BuyerFee));
    params.add(QStringLiteral("IBUYERID"), id(corrected.BuyerId));
    params.add(QStringLiteral("NBIDAMOUNT"), MoneyParam(corrected.BidAmount));
    params.add(QStringLiteral("NSALEAMOUNT"), MoneyParam(corrected.SaleAmount));
    params.add(QStringLiteral("NBUYERFEE"), MoneyParam(corrected.BuyerFee));
    connection.CallProc(QStringLiteral("QUENDRIX.PL_CORRECT_SALE"), params);
}

} // namespace SaleRoutines
