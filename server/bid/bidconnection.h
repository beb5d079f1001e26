#pragma once

#include "common/frame.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSslConfiguration>

#include <functional>

class BidServer;
class BidSession;
class QSslSocket;

// The socket of one bid-server client, in one of the server's I/O threads: it does the TLS, cuts
// the bytes into frames and writes what its session (in the server's thread, where all the
// auction state is) hands it through the thread's BidIoHub. It reports to the session through
// the server's event queue by the session's id, so that a report never reaches a session that is
// gone; it is deleted only on its session's word (close()).
class BidConnection : public QObject
{
    Q_OBJECT

public:
    BidConnection(quint64 id, BidServer &server);
    ~BidConnection() override;

    // These run in the connection's thread.
    void start(qintptr descriptor);
    // Keeps whole encoded frames for the next flush(); a client whose data unsent before them
    // passes the limit is closed. True for the first frames since the last flush.
    bool queue(const QByteArray &frames);
    // Encrypts what was kept and hands it to the system in one write.
    void flush();
    // Sends a last frame and closes once it is out (a refused login).
    void sendAndFinish(const QByteArray &frame);
    // Ends the connection at once and deletes this object later.
    void close();
    // Who its session is: a logged-in bidder (else 0) following that auction (else 0).
    void setBidding(qint64 bidderId, int auctionId);

private:
    void onReadyRead();
    void end(const QString &reason);
    void report(std::function<void(BidSession &)> call);
    // True when the frame was answered here and the session need not see it.
    bool answerHere(const Frame &frame);
    bool takeBidToken();

    quint64 m_id;
    BidServer &m_server;
    QSslSocket *m_socket = nullptr;
    FrameReader m_reader;
    bool m_ended = false;
    QByteArray m_pending; // frames waiting for flush()
    qint64 m_bidderId = 0;
    int m_auctionId = 0;
    double m_bidTokens = 0;
    QElapsedTimer m_bidClock;
};
