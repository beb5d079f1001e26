#pragma once

#include "core/serversettings.h"

// What zelto-bidserver reads: the application server's settings file for the certificate and the
// database ([Server], [Database]), and its own section [BidServer]; the command line wins.
struct BidServerSettings
{
    ServerSettings shared;     // TLS, certificate, key, database and the var folder
    QString address;           // empty: [Server] Address, and when that is empty every interface
    int port = 9202;
    int maxFrameBytes = 16 * 1024;     // a client's frame above this closes its connection
    qint64 maxQueueBytes = 1024 * 1024; // unsent bytes of one client above this drop it (too slow)
    double bidsPerSecond = 5;           // an internet bidder's sustained bids ...
    int bidBurst = 10;                  // ... and how many may come at once
    int loginTimeoutSeconds = 30;       // a connection that has not logged in by then is closed
    int loginFrameTimeoutSeconds = 5;   // ... and one that has not sent its login by then
    int maxPendingLogins = 256;         // connections that have not logged in yet, in total
    int maxPendingPerAddress = 64;      // ... and from one address
    int ioThreads = 4;                  // threads that do the clients' TLS and writing
    int bidConnections = 4;             // database connections (and threads) the bids go through
    int workConnections = 2;            // ... and the logins, registrations and catch-up reads
    int countDelayMs = 200;             // bidders joining and leaving are told at most this often
    // Where clients reach this very server, not the balancer in front of it ([BidServer]
    // DirectAddress, "host:port"; port 0: a free one, for tests): a client logged in through the
    // balancer is offered to come back here with its ticket, so that the events it follows
    // cross one process. The server also listens on that port, for clients alone (as on its
    // own port, a balancer's header there is refused). Empty host: no offer (a server without a
    // balancer).
    QString directHost;
    int directPort = 0;
    // The Unix socket the balancer in front of it connects to ([BidServer] BalancerSocket,
    // relative to the settings file; empty: none): the only place a PROXY header is taken.
    QString balancerSocket;

    QString portFilePath() const { return shared.varDir + QStringLiteral("/bidserver.port"); }
    QString logFilePath() const { return shared.varDir + QStringLiteral("/log/bidserver.log"); }
    // Reads the file over the defaults (a missing file leaves them); an error text, else empty.
    QString loadIni(const QString &path);
};
