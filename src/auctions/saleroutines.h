#pragma once

#include <QString>
#include <QVariant>

class TDataConnection;

// The server's routines that record a sale, as the sale-day windows call them. The database is
// the one judge of a sale: each call either records it or throws the server's refusal (a
// ZException whose message names why, and who sold the vehicle when it is sold already).
// Amounts travel as decimal text.
namespace SaleRoutines {

// A result to record: the buyer (bidder orgbox) and the number the clerk gave for it, the
// amount, the buyer fee (null: the auction's fee for the amount), the will call and its choice.
struct TSaleEntry
{
    qint64 AuctionId = 0;
    qint64 InventoryId = 0;
    qint64 BuyerId = 0;
    qint64 Badge = 0;
    QVariant Amount;
    QVariant Fee;
    QString WillCall;
    QString Choice;
    // The console's Sale and Call: the will call starts afresh (no talk with the seller, and for
    // a sale no counter offer of an earlier call).
    bool ClearCall = false;
};

// What the server recorded.
struct TSaleOutcome
{
    bool Sold = false;
    QVariant SaleAmount;
};

// The winning bid dialog at the live console: the vehicle this console stopped on saleLineId.
TSaleOutcome SettleAtConsole(TDataConnection &connection, qint64 saleLineId, const TSaleEntry &entry);

// Bid entry: the row as the clerk read it (sold mark, buyer, bid amount) goes along, so that a
// result entered meanwhile by someone else is not overwritten.
struct TReadRow
{
    QVariant Sold;
    QVariant BuyerId;
    QVariant Amount;
};
TSaleOutcome EnterAfterSale(TDataConnection &connection, const TSaleEntry &entry, const TReadRow &read);

// Bid entry's No Sale, from the row as the clerk read it; refused while the vehicle is being
// bid on at a console.
void BidEntryNoSale(TDataConnection &connection, qint64 auctionId, qint64 inventoryId, const TReadRow &read);

// The seller's "Confirm" or the buyer's "Accepted" of a will call or IF, at the sale amount and
// the buyer fee the desk shows (null: the row's), from the will call and its choice as the desk
// read them: an answer given meanwhile (a decline) is not overturned.
struct TReadCall
{
    QString WillCall;
    QString Choice;
};
void ConfirmConditionalSale(TDataConnection &connection, qint64 auctionId, qint64 inventoryId, const QString &choice,
                            const QVariant &saleAmount, const QVariant &buyerFee, const TReadCall &read);

// The auto-auctioneer's settlement of the vehicle it stopped: 0 nothing settled, 1 sold, 2 will
// call; winner gets the audience's message.
int AutoSettle(TDataConnection &connection, qint64 auctionId, qint64 saleLineId, qint64 inventoryId, QString &winner);

// The sale of a sold vehicle as it was read and as it is to be.
struct TSaleData
{
    QVariant BuyerId;
    QVariant BidAmount;
    QVariant SaleAmount;
    QVariant BuyerFee;
};
void CorrectSale(TDataConnection &connection, qint64 auctionId, qint64 inventoryId, const TSaleData &read, const TSaleData &corrected);

// An amount as the routines take it: exact decimal text, null for none; a value that is no
// amount is refused.
QVariant MoneyParam(const QVariant &amount);

} // namespace SaleRoutines
