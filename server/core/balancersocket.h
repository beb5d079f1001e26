#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// The one place a server takes a balancer's PROXY header: a Unix socket in the server's own
// folder (mode 0600), which the balancer on the same machine connects to. A header names any
// address its sender likes, and on a TCP port any local process is a peer of the same address
// as the balancer; here the system names the peer. A connection is taken only from a process of
// the server's own user (which could read the server's key and settings anyway); any other is
// closed and logged. The balancer's connections then begin with the client's header, which the
// server reads and requires.
class BalancerSocket : public QObject
{
public:
    // fd: the accepted connection (non-blocking, close-on-exec), now the handler's;
    // balancer: the peer as the log names it ("balancer pid 1234").
    using Handler = std::function<void(int fd, const QString &balancer)>;

    BalancerSocket(Handler handler, QObject *parent = nullptr);
    ~BalancerSocket() override;

    // Listens at path: a stale socket left there by a server that ended is replaced, one that
    // answers (another server) or a file of another kind is not. False with *error.
    bool listen(const QString &path, QString *error);
    // Stops listening and removes the socket file.
    void close();
    QString path() const { return m_path; }

    // The peer of a connected socket as the log names it: "address:port" of a TCP peer, the
    // process and user of a local one.
    static QString describePeer(int fd);

private:
    void acceptAll();

    Handler m_handler;
    QString m_path;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
