#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The PROXY protocol header (versions 1 and 2) that a TCP balancer sends in front of a client's
// bytes, naming the client's own address. Taken only from the balancers the settings name
// ([Server] ProxyFrom): the throttles and caps per address would otherwise see one address, the
// balancer's, for every client. The header is read without taking a byte that follows it, so
// TLS starts on the socket as if nothing had come before.
class ProxyHeader
{
public:
    enum class Status { NeedMore, Complete, Invalid };
    struct Parsed
    {
        Status status = Status::NeedMore;
        qsizetype length = 0; // Complete: the header's bytes
        // The client's address; empty for the balancer's own connections (health checks) and
        // for clients of an unknown family.
        QString address;
    };
    // The longest header taken (version 1's limit is 107 bytes; version 2's extensions are
    // skipped up to this size).
    static constexpr qsizetype kMaxBytes = 536;

    // Looks at the first bytes of a connection.
    static Parsed parse(QByteArrayView data);

    // True when connections from this peer must begin with a header.
    static bool isBalancer(const QStringList &balancers, const QString &peerAddress);

    // Reads the header from a socket nothing was read from yet, taking exactly its bytes; blocks
    // up to timeoutMs. The client's address, empty for the balancer's own connections (its
    // health checks); false with *error when no valid header came in time.
    static bool readFrom(int fd, int timeoutMs, QString *address, QString *error);

    // The same step by step on a non-blocking socket: takes what has come of the header.
    Status readAvailable(int fd);
    const Parsed &result() const { return m_result; }

private:
    QByteArray m_taken;
    Parsed m_result;
};
