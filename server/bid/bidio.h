#pragma once

#include "common/frame.h"
#include "core/proxyheader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>

#include <deque>
#include <functional>
#include <vector>

#include <openssl/ssl.h>

class BidFloors;
struct BidServerSettings;

// The server side of TLS for the bid server's own sockets, from a PEM certificate chain and its
// private key; null with *error when they cannot be used.
SSL_CTX *makeBidServerTls(const QString &certificatePath, const QString &keyPath, QString *error);

// What an I/O thread tells the server's event thread about one connection.
struct BidIoReport
{
    enum class Kind { Opened, Frames, Ended };
    Kind kind = Kind::Frames;
    quint64 id = 0;
    QString text; // Opened: the client's address; Ended: why (empty: the client closed)
    QList<Frame> frames;
    QString client; // Opened: "address:port" of the client, for the log
};

// One client's socket, in the hands of one I/O thread from adopt() until close(): only that
// thread touches it. The event thread keeps the pointer as a name for it and never uses it
// after close().
class BidLink
{
public:
    BidLink(quint64 id, int fd, bool behindBalancer)
        : m_id(id)
        , m_fd(fd)
        , m_behindBalancer(behindBalancer)
    {
    }
    quint64 id() const { return m_id; }

private:
    friend class BidIoThread;
    // Header: a balancer's connection, until its header is read; FirstBytes: a client's, until
    // its first bytes show it sends none (only the balancer's socket takes one).
    enum class State { Header, FirstBytes, Handshake, Open, Ended };

    quint64 m_id;
    int m_fd;
    bool m_behindBalancer;
    State m_state = State::Handshake;
    SSL *m_ssl = nullptr;
    ProxyHeader m_header;
    std::unique_ptr<FrameReader> m_reader;
    // Frames waiting to be written, oldest first, the first from m_outPos on. An event's frames
    // are made once for all its followers: each link only holds a reference to them. Given back
    // once written, so that the next event's list comes warm from the allocator rather than from
    // a line of the link's own that nothing touched since its last event.
    QList<QByteArray> m_out;
    qsizetype m_outPos = 0;
    qsizetype m_outBytes = 0; // not yet written (or sealed) of m_out
    // TLS records the socket has not taken yet, from m_sealedPos on (the records of one flush
    // are made in the thread's buffer and leave in one system call; what the socket does not
    // take waits here).
    QByteArray m_sealed;
    qsizetype m_sealedPos = 0;
    bool m_wantsWrite = false;
    bool m_dirty = false;
    bool m_finishing = false;
    bool m_closeNotified = false;
    qsizetype unsentBytes() const { return m_outBytes + m_sealed.size() - m_sealedPos; }
    // What its session has said: logged in, the bidder (else 0) and the auction it follows.
    bool m_loggedIn = false;
    qint64 m_bidderId = 0;
    int m_auctionId = 0;
    double m_bidTokens = 0;
    QElapsedTimer m_bidClock;
};

// One I/O thread of the bid server: its connections in one epoll set, TLS through OpenSSL over
// non-blocking sockets. Each time it wakes it reads what came (heartbeats, and bids below the
// next amount, are answered here; the rest goes to the event thread), takes what the event
// thread left for it, and writes everything waiting for a connection at once: its frames go
// into as few TLS records as they fill (the records are made in memory) and all of them into
// the socket in one system call (without TLS, one gathering write of the frames). The writes
// follow the pace of the thread, not the number of events; a connection whose socket is full
// gathers what comes meanwhile and gets it as one batch when it drains. It writes a few dozen
// connections at a time and reads in between, so the bids of the first followers to see an
// event are taken while the others still get it.
class BidIoThread : public QThread
{
public:
    // Called in this thread with what happened since the last call; the receiver passes it on.
    using ReportSink = std::function<void(QList<BidIoReport> reports)>;

    BidIoThread(int index, const BidServerSettings &settings, SSL_CTX *tls, const BidFloors &floors, ReportSink reports);
    ~BidIoThread() override;

    // From the event thread; each takes effect in the order called.
    void adopt(BidLink *link);
    void send(const QList<BidLink *> &links, const QByteArray &frames);
    void send(BidLink *link, const QByteArray &frames) { send(QList<BidLink *>{link}, frames); }
    // A last frame, then the connection closes (a refused login).
    void sendAndFinish(BidLink *link, const QByteArray &frame);
    // Ends the connection at once and deletes the link.
    void close(BidLink *link);
    void setSession(BidLink *link, bool loggedIn, qint64 bidderId, int auctionId);

    // Connections written before the thread looks at its sockets again.
    static constexpr int kWritesPerTurn = 64;

protected:
    void run() override;

private:
    struct Command
    {
        enum class Kind { Adopt, Send, Finish, Close, Session, Stop };
        explicit Command(Kind what, BidLink *to = nullptr)
            : kind(what)
            , link(to)
        {
        }
        Kind kind;
        BidLink *link = nullptr;
        QList<BidLink *> links;
        QByteArray bytes;
        bool loggedIn = false;
        qint64 bidderId = 0;
        int auctionId = 0;
    };
    void post(Command command);
    void takeCommands();
    void open(BidLink *link);
    void onEvents(BidLink *link, quint32 events);
    void readHeader(BidLink *link);
    void readFirstBytes(BidLink *link);
    // The header, if any, is behind: TLS (or the plain frames) from here on.
    void startClient(BidLink *link);
    void handshake(BidLink *link);
    void readFrames(BidLink *link);
    bool answerHere(BidLink *link, const Frame &frame);
    bool takeBidToken(BidLink *link);
    void queue(BidLink *link, const QByteArray &frames);
    void flush(BidLink *link);
    // Writes what is waiting; true when all of it went, false when the socket is full (it is
    // watched for room) or the connection ended.
    bool writeOut(BidLink *link);
    bool sendSealed(BidLink *link);
    bool sealRecord(BidLink *link);
    bool sendPlain(BidLink *link);
    void consume(BidLink *link, qsizetype bytes);
    void watch(BidLink *link, bool writable);
    void end(BidLink *link, const QString &reason);
    void release(BidLink *link);
    void report(BidIoReport::Kind kind, BidLink *link, const QString &text = {});

    const BidServerSettings &m_settings;
    SSL_CTX *m_tls;
    const BidFloors &m_floors;
    ReportSink m_sink;
    int m_epoll = -1;
    int m_wake = -1;
    bool m_stopping = false;
    QMutex m_mutex;
    std::vector<Command> m_commands;
    // The thread's own.
    QSet<BidLink *> m_links;
    std::deque<BidLink *> m_dirty;
    QList<BidIoReport> m_reports;
    QByteArray m_record; // one record's frames gathered from several pieces
    // What OpenSSL just wrote for the connection at hand; empty between two of them.
    QByteArray m_sealing;
};
