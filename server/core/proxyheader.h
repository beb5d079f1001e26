#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The PROXY protocol header (versions 1 and 2) that a TCP balancer sends in front of a client's
// bytes, naming the client's own address: the throttles, caps and login filters per address
// would otherwise see one address, the balancer's, for every client. A header names whatever its
// sender likes, so it is taken only on the balancer's own socket (BalancerSocket), which no other
// peer reaches; a connection anywhere else that begins with one is refused. The header is read
// without taking a byte that follows it, so TLS starts on the socket as if nothing had come
// before.
class ProxyHeader
{
public:
    enum class Status { NeedMore, Complete, Invalid };
    struct Parsed
    {
        Status status = Status::NeedMore;
        qsizetype length = 0; // Complete: the header's bytes
        // The client's address and port; empty (0) for the balancer's own connections (health
        // checks) and for clients of an unknown family.
        QString address;
        quint16 port = 0;
        // "address:port", for the log.
        QString client() const { return address + QLatin1Char(':') + QString::number(port); }
    };
    // The longest header taken (version 1's limit is 107 bytes; version 2's extensions are
    // skipped up to this size).
    static constexpr qsizetype kMaxBytes = 536;

    // Looks at the first bytes of a connection.
    static Parsed parse(QByteArrayView data);

    // Reads the header from a socket nothing was read from yet, taking exactly its bytes; blocks
    // up to timeoutMs. *header's address is empty for the balancer's own connections (its
    // health checks); false with *error when no valid header came in time.
    static bool readFrom(int fd, int timeoutMs, Parsed *header, QString *error);

    // The same step by step on a non-blocking socket: takes what has come of the header.
    Status readAvailable(int fd);
    const Parsed &result() const { return m_result; }

    // After readAvailable() on a connection that must not carry a header: true when what came
    // began as a header does (whole or not, valid or not), false when it cannot be one. Once
    // Invalid and false, nothing was taken from the socket and the client's bytes are all there.
    bool beganLikeHeader() const { return m_signature || !m_taken.isEmpty(); }

private:
    QByteArray m_taken;
    Parsed m_result;
    bool m_signature = false;
};
