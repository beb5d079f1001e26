#pragma once

#include "common/frame.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <openssl/ssl.h>

class QSocketNotifier;
class SimLink;

// The simulator's sockets of one thread in one epoll set, which the thread's event loop watches
// through a single descriptor: a thousand bidders' connections would otherwise make each wake of
// Qt's loop look at every one of them. Create it in the thread that uses it.
class SimPoller : public QObject
{
public:
    explicit SimPoller(QObject *parent = nullptr);
    ~SimPoller() override;

    void watch(int fd, SimLink *link, bool writable, bool added);
    void forget(int fd);

private:
    void onReady();

    int m_epoll = -1;
    QSocketNotifier *m_notifier = nullptr;
};

// The TLS settings of the simulator's links: only this certificate (the server's own) is trusted.
class SimTls
{
public:
    SimTls() = default;
    ~SimTls();
    SimTls(const SimTls &) = delete;
    SimTls &operator=(const SimTls &) = delete;

    // False (with the reason) when the certificate file cannot be used.
    bool load(const QString &certificatePath, QString *error);
    SSL_CTX *context() const { return m_context; }

private:
    SSL_CTX *m_context = nullptr;
};

// One simulated client's connection: a non-blocking socket, TLS through OpenSSL when a context is
// given (the peer's certificate and address checked), frames cut as the server sends them. What
// arrives goes to the handler frame by frame, then framesRead() once all that was there is read.
class SimLink
{
public:
    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual void linkOpened() = 0;
        virtual void linkClosed() = 0;
        // May close the link; a malformed frame raises ProtocolError, which closes it.
        virtual void frameArrived(const Frame &frame) = 0;
        virtual void framesRead() = 0;
    };

    SimLink(SimPoller &poller, SSL_CTX *tls, Handler &handler);
    ~SimLink();
    SimLink(const SimLink &) = delete;
    SimLink &operator=(const SimLink &) = delete;

    void open(const QString &host, quint16 port);
    // Ends the connection at once; the handler hears linkClosed().
    void close();
    bool isOpen() const { return m_state == State::Open; }
    // Whole encoded frames (or any bytes, for the tests of garbage).
    void send(const QByteArray &bytes);

    void onEvents(quint32 events);

private:
    enum class State { Idle, Connecting, Handshake, Open };
    void handshake();
    void readAll();
    bool flushOut();
    void rewatch();
    void fail();
    void release();

    SimPoller &m_poller;
    SSL_CTX *m_tls;
    Handler &m_handler;
    State m_state = State::Idle;
    int m_fd = -1;
    SSL *m_ssl = nullptr;
    QString m_host;
    QByteArray m_out;
    FrameReader m_reader;
    bool m_wantsWrite = false;
    bool m_watched = false;
};
