#pragma once

#include "common/frame.h"

#include <QObject>
#include <QSslCertificate>

class QSslSocket;

// A client of the bid server's protocol (the simulator's bidders and auctioneer, the tests):
// it wraps what it sends as the desktop client does and reports what arrives as signals.
class BidClient : public QObject
{
    Q_OBJECT

public:
    explicit BidClient(QObject *parent = nullptr);
    ~BidClient() override;

    // TLS that trusts only this certificate (the server's own); none: plain TCP.
    void setServerCertificate(const QList<QSslCertificate> &certificates) { m_trusted = certificates; }
    // balancerHeader: bytes sent in clear before the TLS handshake, as a balancer in front of
    // the client sends its PROXY header.
    void connectToServer(const QString &host, quint16 port, const QByteArray &balancerHeader = {});
    // The same through a server's balancer socket on this machine, as the balancer connects;
    // serverName: the name its certificate is checked for.
    void connectToLocalServer(const QString &path, const QString &serverName, const QByteArray &balancerHeader);
    void close();
    bool isConnected() const;
    quint16 localPort() const;

    // ticket: a bidder's ticket from an earlier login (details Ticket), instead of the password;
    // lanes: those it will follow, for a server behind a balancer to offer it the server of them.
    void login(const QString &userName, const QString &password, const QString &ticket = {}, const QList<int> &lanes = {});
    // Follows the auction's lanes (sale lines; none: all of them).
    void registerFor(int auctionId, const QList<int> &lanes = {});
    void unregister();
    void heartbeat();
    // An internet bidder's bid on the vehicle of the auction it follows; the request id.
    // With a key of the bidder's own (letters, digits, '-', '_'; unique for the bidder), it can
    // ask later how the bid ended (askBidStatus), for example after a lost connection.
    quint32 placeBid(qint64 inventoryId, qint64 amount, qint64 maximum = 0, const QString &key = {});
    // How the bid of the key ended: answered through bidAnswered with Status (1 taken, 0 refused,
    // -1 never placed; -2 not known now, ask again), Message, amt and EventSeq.
    quint32 askBidStatus(const QString &key);
    // Bytes as they are, for tests of what the server does with garbage.
    void sendRaw(const QByteArray &bytes);
    void sendFrame(FrameKind kind, quint32 requestId, const QByteArray &plainBody);

Q_SIGNALS:
    void connected();
    void disconnected();
    // details: Kind ("console" or "bidder") and, for a bidder, BidderId.
    void loggedIn(bool accepted, const QString &message, const ParamList &details);
    void bidEvent(const ParamList &params); // list 2210 (named apart from QObject::event)
    void registered(const ParamList &params);
    void bidAnswered(quint32 requestId, const ParamList &answer);
    void heartbeatAnswered();
    // After the frames that arrived together have been reported.
    void framesRead();

private:
    void onConnected();
    void onReadyRead();

    QSslSocket *m_socket;
    QList<QSslCertificate> m_trusted;
    QByteArray m_header; // sent once connected, before the handshake
    FrameReader m_reader;
    quint32 m_nextId = 1;
};
