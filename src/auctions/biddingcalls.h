#pragma once

#include <QObject>
#include <QString>

class TDataConnection;
class ParamList;

// The bidding routines a console drives over the main connection: bids for the floor, repeating
// the high bidder's own maximum, status changes, the split increment, audience messages, the
// printing mode, the lights. What the console shows of them (history lines, error boxes, the
// status text) goes out through the signals.
class TBiddingCalls : public QObject
{
    Q_OBJECT

public:
    explicit TBiddingCalls(TDataConnection *connection, QObject *parent = nullptr);

    static constexpr qint64 kMaxBid = 1'000'000'000;
    // Every console bid is internal kind 3; the bid types.
    enum BidType { Increment = 2, Opening = 3, Floor = 4 };

    qint64 AuctionId = 0;
    qint64 SaleLineId = 0;

    // True when the server took the bid (or refused it without saying why).
    bool PlaceBid(qint64 inventoryId, qint64 amount, int bidType, const QString &logText = QString());
    // The undo of a bid: any amount, written as a correction.
    bool CorrectBid(qint64 inventoryId, qint64 amount) { return PlaceBid(inventoryId, amount, Opening, QStringLiteral("CORRECTION!")); }
    // Bids the high internet bidder's own maximum again (a start at the winning online bid).
    bool RepeatLastBid(qint64 inventoryId);

    // Each returns the server's message, empty when it was done.
    QString SetSaleLineStatus(qint64 inventoryId, int status);
    // Takes the sale line for this session (status 9); from another live client only with
    // takeOver (the clerk answered the questions). Empty, or the server's refusal.
    QString OpenSaleLine(bool takeOver);
    // The vehicle on the block leaves it unsold and is marked no sale, in one server step that
    // refuses a console whose line was taken over, whose block holds another vehicle, or whose
    // vehicle was sold meanwhile.
    QString NoSale(qint64 inventoryId);
    QString SetBidIncrement(qint64 inventoryId, int increment);
    QString SendAudienceMessage(qint64 inventoryId, const QString &text);
    QString SendDeferPrinting(qint64 inventoryId, bool defer);
    QString SetLight(qint64 inventoryId, int light);
    QString ClearLights(qint64 inventoryId);

Q_SIGNALS:
    void historyLine(const QString &line);
    void errorShown(const QString &text);
    // The status text of a call in progress; empty when it ended.
    void statusText(const QString &text);

private:
    bool RunBid(const ParamList &params);
    QString Run(const char *procedure, qint64 inventoryId, const ParamList &extra);

    TDataConnection *m_connection;
    // The last bid whose answer never came (its parameters) and its key, sent with it again.
    QString m_unansweredBid;
    QString m_unansweredKey;
};
