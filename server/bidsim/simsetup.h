#pragma once

#include "core/pgconnection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <utility>

// The simulator's preparations and its auctioneers, apart from the bidders themselves.

// The auctioneer: one sale line driven as the console does it, over a database connection that
// carries the identity of the user's session, registered by the server's login role as the
// application server registers its sessions. Each vehicle of the line in turn is put on the
// block, opened for bidding for lotSeconds, then gone and not sold. Raises EDatabaseError when it
// cannot start.
class Auctioneer : public QObject
{
public:
    Auctioneer(const PgConnection::Options &database, const QString &domainUser, int auctionId, int saleLineId, int lotSeconds);
    ~Auctioneer() override;

private:
    void status(int vehicle, int value);
    void nextLot();

    int m_auctionId;
    int m_saleLineId;
    std::unique_ptr<PgConnection> m_session;
    QList<int> m_vehicles;
    int m_current = 0;
    int m_lot = 0;
    QTimer m_timer;
};

// The first count sale lines of the auction that hold vehicles, by id (raises EDatabaseError).
QList<int> auctionLanes(const PgConnection::Options &database, int auctionId, int count);
// The bidders' "login password" lines of the file made by makeBidders.
QList<std::pair<QString, QString>> readLogins(const QString &path, QString *error);
// Creates count approved bidders of one company in the buyer domain of the pool, with random
// passwords written to path (readable by the owner only); an exit code.
int makeBidders(const PgConnection::Options &database, const QString &poolCode, int count, const QString &path);
