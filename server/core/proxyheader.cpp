/*
 * Recognises a PROXY header at the start of a connection and takes it off the socket without
 * touching what follows. parse() works on bytes alone: the first byte chooses the version, and the
 * answer is NeedMore, Invalid or Complete with a length. readAvailable() peeks, parses that
 * together with the bytes taken earlier, and then takes only what belongs to the header.
 * readFrom() repeats this under one deadline.
 */
#include "core/proxyheader.h"

#include <QDeadlineTimer>
#include <QHostAddress>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Holds a NUL in the middle, so it must be used with its size and never as a C string.
constexpr char kV2Signature[] = "\r\n\r\n\0\r\nQUIT\n";
constexpr qsizetype kV2SignatureSize = 12;
// The signature, a byte each for version with command and family with transport, and two for the
// length.
constexpr qsizetype kV2FixedSize = 16;
constexpr qsizetype kV1MaxBytes = 107;

// An IPv4 address mapped into IPv6 comes out in plain IPv4 form, so a client has one spelling in
// either family.
QString plainAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

ProxyHeader::Parsed invalid()
{
    return {ProxyHeader::Status::Invalid, 0, {}, 0};
}

ProxyHeader::Parsed complete(qsizetype length)
{
    return {ProxyHeader::Status::Complete, length, {}, 0};
}

// The whole signature of either version: what no client of ours sends first.
bool hasSignature(QByteArrayView data)
{
    return data.startsWith(QByteArrayView("PROXY ")) || data.startsWith(QByteArrayView(kV2Signature, kV2SignatureSize));
}

// parse() has already compared the signature, as far as it has come.
ProxyHeader::Parsed parseV2(QByteArrayView data)
{
    if (data.size() < kV2FixedSize)
        return {};
    // char may be signed; without the cast, bytes from 0x80 up would be negative in the shifts.
    const auto byte = [&](qsizetype i) { return quint8(data.at(i)); };
    if ((byte(12) >> 4) != 2)
        return invalid();
    // The length field is big-endian and counts what follows the fixed part: 0 and 12 give 28 in
    // all.
    const qsizetype length = kV2FixedSize + (qsizetype(byte(14)) << 8 | byte(15));
    // Refused before waiting for the rest, because readAvailable() never holds more than
    // kMaxBytes.
    if (length > ProxyHeader::kMaxBytes)
        return invalid();
    if (data.size() < length)
        return {};
    const int command = byte(12) & 0x0f;
    const int family = byte(13) >> 4;
    const int transport = byte(13) & 0x0f;
    ProxyHeader::Parsed parsed = complete(length);
    if (command == 0) // LOCAL: the balancer's own connection
        return parsed;
    if (command != 1 || (transport != 1 && transport != 2 && family != 0))
        return invalid();
    if (family == 1) {
        // Two addresses of 4 bytes and two ports of 2: the source is at 16 and its port at 24.
        // Extensions after them count in the length but are not read.
        if (length < kV2FixedSize + 12)
            return invalid();
        const quint32 v4 = quint32(byte(16)) << 24 | quint32(byte(17)) << 16 | quint32(byte(18)) << 8 | byte(19);
        parsed.address = QHostAddress(v4).toString();
        parsed.port = quint16(byte(24) << 8 | byte(25));
    } else if (family == 2) {
        // Two addresses of 16 bytes and two ports, which puts the source port at 48.
        if (length < kV2FixedSize + 36)
            return invalid();
        Q_IPV6ADDR v6;
        for (int i = 0; i < 16; ++i)
            v6[i] = byte(16 + i);
        parsed.address = plainAddress(QHostAddress(v6));
        parsed.port = quint16(byte(48) << 8 | byte(49));
    } else if (family != 0) {
        return invalid(); // a local (unix) socket is no client of ours
    }
    return parsed;
}

ProxyHeader::Parsed parseV1(QByteArrayView data)
{
    const qsizetype end = data.indexOf(QByteArrayView("\r\n"));
    if (end < 0)
        return data.size() >= kV1MaxBytes ? invalid() : ProxyHeader::Parsed{};
    // Compared with the closing CR LF included.
    if (end + 2 > kV1MaxBytes)
        return invalid();
    // Six fields: the keyword, the family, two addresses, two ports. A doubled space makes an
    // empty field and so a wrong count.
    const QList<QByteArray> fields = data.first(end).toByteArray().split(' ');
    ProxyHeader::Parsed parsed = complete(end + 2);
    if (fields.size() >= 2 && fields.at(1) == "UNKNOWN")
        return parsed;
    if (fields.size() != 6 || (fields.at(1) != "TCP4" && fields.at(1) != "TCP6"))
        return invalid();
    QHostAddress address;
    // The address must be of the family the line names.
    if (!address.setAddress(QString::fromLatin1(fields.at(2)))
        || (address.protocol() == QAbstractSocket::IPv4Protocol) != (fields.at(1) == "TCP4"))
        return invalid();
    // Both ports are checked, though only the source's is kept; 65536 would otherwise wrap to 0.
    for (const int port : {4, 5}) {
        bool ok = false;
        const uint value = fields.at(port).toUInt(&ok);
        if (!ok || value > 65535)
            return invalid();
    }
    parsed.address = plainAddress(address);
    parsed.port = quint16(fields.at(4).toUInt());
    return parsed;
}

} // namespace

ProxyHeader::Parsed ProxyHeader::parse(QByteArrayView data)
{
    if (data.isEmpty())
        return {};
    if (data.at(0) == '\r') {
        // Compares only what has come, so a partial signature waits for more and a wrong byte is
        // refused at once.
        const qsizetype known = qMin(data.size(), kV2SignatureSize);
        if (data.first(known) != QByteArrayView(kV2Signature, known))
            return invalid();
        return parseV2(data);
    }
    const QByteArrayView v1("PROXY ");
    const qsizetype known = qMin(data.size(), v1.size());
    if (data.first(known) != v1.first(known))
        return invalid();
    return parseV1(data);
}

ProxyHeader::Status ProxyHeader::readAvailable(int fd)
{
    // Complete and Invalid are final: later calls leave the socket alone.
    if (m_result.status != Status::NeedMore)
        return m_result.status;
    // A look first: only the header's own bytes are taken from the socket.
    char buffer[kMaxBytes];
    const ssize_t peeked = ::recv(fd, buffer, size_t(kMaxBytes - m_taken.size()), MSG_PEEK);
    // 0 means the peer closed before its header was whole.
    if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        m_result = invalid();
        return m_result.status;
    }
    if (peeked < 0)
        return Status::NeedMore;
    const QByteArray seen = m_taken + QByteArray(buffer, peeked);
    m_signature = m_signature || hasSignature(seen);
    const Parsed parsed = parse(seen);
    if (parsed.status == Status::Invalid) {
        m_result = parsed;
        return m_result.status;
    }
    // With 10 bytes taken, a header of 28 and 50 peeked, 18 are taken and 32 stay. An unfinished
    // header owns all that was peeked; taking it keeps poll() from waking for the same bytes.
    const qsizetype take = parsed.status == Status::Complete ? parsed.length - m_taken.size() : peeked;
    const ssize_t taken = ::recv(fd, buffer, size_t(take), 0);
    if (taken != take) {
        m_result = invalid();
        return m_result.status;
    }
    // Growth ends at kMaxBytes, so the next peek always has room for at least one byte.
    m_taken.append(buffer, take);
    if (parsed.status == Status::Complete)
        m_result = parsed;
    else if (m_taken.size() >= kMaxBytes)
        m_result = invalid();
    return m_result.status;
}

bool ProxyHeader::readFrom(int fd, int timeoutMs, Parsed *header, QString *error)
{
    ProxyHeader reader;
    // One deadline for all rounds: bytes that trickle in do not extend it.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        // poll() would wait without end on a negative time, so the remainder is held at 0 or
        // above.
        const int ready = ::poll(&wait, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            *error = QStringLiteral("no balancer header in time");
            return false;
        }
        switch (reader.readAvailable(fd)) {
        case Status::NeedMore:
            continue;
        case Status::Invalid:
            *error = QStringLiteral("no valid balancer header");
            return false;
        case Status::Complete:
            *header = reader.result();
            return true;
        }
    }
}
