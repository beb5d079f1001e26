/*
 * Turns messages into bytes and back. A frame is a 32-bit length, a kind byte, a 32-bit request id
 * and a body; the length counts everything after itself. FrameReader takes in pieces of a stream
 * through append() and gives out whole frames through next(), and after a malformed frame it stays
 * failed. The message bodies have no field tags, so encode and decode must handle the fields in
 * the same order.
 */
#include "common/frame.h"

#include "common/wirebuffer.h"

#include <QtEndian>

#include <limits>

// Accepts all codes from Login to Pong, so a kind added outside that span would be refused by
// FrameReader::next().
bool isValidFrameKind(quint8 code)
{
    return code >= quint8(FrameKind::Login) && code <= quint8(FrameKind::Pong);
}

QByteArray Frame::encode() const
{
    QByteArray out = head(kind, requestId, body.size(), body.size());
    out.append(body);
    return out;
}

// bodySize goes into the length field, while reserveMore merely sets aside room for what the
// caller appends. A body of 10 bytes gives a length of 15: one for the kind, four for the request
// id and the body.
QByteArray Frame::head(FrameKind kind, quint32 requestId, qsizetype bodySize, qsizetype reserveMore)
{
    const qsizetype length = kFrameHeaderSize + bodySize;
    // A larger value would wrap in the 32-bit field and announce the wrong size.
    if (length > qsizetype(std::numeric_limits<quint32>::max()))
        throw ProtocolError(QStringLiteral("A frame of %1 bytes is too large to send").arg(length));
    QByteArray out;
    out.reserve(kFrameLengthSize + kFrameHeaderSize + reserveMore);
    WireWriter writer(out);
    writer.u32(quint32(length));
    writer.u8(quint8(kind));
    writer.u32(requestId);
    return out;
}

FrameReader::FrameReader(qsizetype maxFrameSize)
    : m_maxFrameSize(maxFrameSize)
{
}

// Data that arrives after a failure is dropped, because the place where the next frame starts is
// no longer known.
void FrameReader::append(QByteArrayView data)
{
    if (hasFailed() || data.isEmpty())
        return;
    // Drop what has been handed out once it is at least half the buffer, so that a stream of
    // small frames neither grows the buffer nor moves its bytes at every frame.
    if (m_pos > 0 && m_pos >= m_buffer.size() / 2) {
        // With 100 bytes held and 60 handed out, the remaining 40 move to the front; with 20
        // handed out, nothing moves yet.
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(data.data(), data.size());
}

// Gives the announced size including the length field, or 0 while that field is incomplete. The
// size has not been checked against the limit at this point.
qsizetype FrameReader::currentFrameSize() const
{
    if (hasFailed() || pendingBytes() < kFrameLengthSize)
        return 0;
    return kFrameLengthSize + qsizetype(qFromLittleEndian<quint32>(m_buffer.constData() + m_pos));
}

// The error is stored before the throw, so later calls of next() report the same message. This
// never returns, and the checks in next() rely on that.
void FrameReader::fail(const QString &message)
{
    m_error = message;
    m_buffer.clear();
    m_pos = 0;
    throw ProtocolError(message);
}

// Checks each header field as soon as its bytes are there and returns nullopt while more are
// needed. Nothing is consumed until the frame is whole, so a later call starts again from the same
// position.
std::optional<Frame> FrameReader::next()
{
    if (hasFailed())
        throw ProtocolError(m_error);

    const qsizetype available = m_buffer.size() - m_pos;
    if (available < kFrameLengthSize)
        return std::nullopt;
    const char *start = m_buffer.constData() + m_pos;
    const quint32 length = qFromLittleEndian<quint32>(start);
    // Also keeps the body size computed below from going negative.
    if (length < quint32(kFrameHeaderSize))
        fail(QStringLiteral("Frame length %1 is shorter than a frame header").arg(length));
    // Comes before the wait for the rest, so an oversized frame is refused without first
    // collecting its body.
    if (qsizetype(length) > m_maxFrameSize)
        fail(QStringLiteral("Frame of %1 bytes exceeds the limit of %2 bytes").arg(length).arg(m_maxFrameSize));
    if (available < kFrameLengthSize + 1)
        return std::nullopt;
    const quint8 kind = quint8(start[kFrameLengthSize]);
    if (!isValidFrameKind(kind))
        fail(QStringLiteral("Unknown frame kind %1").arg(kind));
    if (available < kFrameLengthSize + qsizetype(length))
        return std::nullopt;

    Frame frame;
    frame.kind = FrameKind(kind);
    frame.requestId = qFromLittleEndian<quint32>(start + kFrameLengthSize + 1);
    const qsizetype bodyOffset = m_pos + kFrameLengthSize + kFrameHeaderSize;
    const qsizetype bodySize = qsizetype(length) - kFrameHeaderSize;
    // The frame gets its own bytes, so it stays valid when the buffer is trimmed or cleared.
    frame.body = m_buffer.mid(bodyOffset, bodySize);
    m_pos += kFrameLengthSize + qsizetype(length);
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    }
    return frame;
}

QByteArray CodedMessage::encode() const
{
    QByteArray out;
    WireWriter writer(out);
    writer.i32(number);
    writer.text(text);
    return out;
}

CodedMessage CodedMessage::decode(QByteArrayView body)
{
    WireReader reader(body);
    CodedMessage message;
    message.number = reader.i32();
    message.text = reader.text();
    // Bytes left over after the last field mean the body is not what was expected, so they count
    // as an error.
    reader.expectEnd("coded message");
    return message;
}

QByteArray CodedParams::encode() const
{
    QByteArray out;
    WireWriter writer(out);
    writer.i32(number);
    // The list is written by the writer already in use and so follows the number directly;
    // decode() continues with the same reader.
    params.encodeTo(writer);
    return out;
}

CodedParams CodedParams::decode(QByteArrayView body)
{
    WireReader reader(body);
    CodedParams coded;
    coded.number = reader.i32();
    coded.params = ParamList::decodeFrom(reader);
    reader.expectEnd("coded parameter list");
    return coded;
}

// Has the same layout as ProcCall, a text and then parameters, so the body alone does not tell the
// two apart.
QByteArray SqlStatement::encode() const
{
    QByteArray out;
    WireWriter writer(out);
    writer.text(sql);
    params.encodeTo(writer);
    return out;
}

SqlStatement SqlStatement::decode(QByteArrayView body)
{
    WireReader reader(body);
    SqlStatement statement;
    statement.sql = reader.text();
    statement.params = ParamList::decodeFrom(reader);
    reader.expectEnd("SQL statement");
    return statement;
}

QByteArray ProcCall::encode() const
{
    QByteArray out;
    WireWriter writer(out);
    writer.text(name);
    params.encodeTo(writer);
    return out;
}

ProcCall ProcCall::decode(QByteArrayView body)
{
    WireReader reader(body);
    ProcCall call;
    call.name = reader.text();
    call.params = ParamList::decodeFrom(reader);
    reader.expectEnd("procedure call");
    return call;
}

// Four texts follow one another unmarked. A changed order on one side would still decode without
// an error, but with values in the wrong fields.
QByteArray LoginRequest::encode() const
{
    QByteArray out;
    WireWriter writer(out);
    writer.text(userName);
    writer.text(password);
    writer.text(appName);
    writer.text(appVersion);
    params.encodeTo(writer);
    return out;
}

LoginRequest LoginRequest::decode(QByteArrayView body)
{
    WireReader reader(body);
    LoginRequest login;
    login.userName = reader.text();
    login.password = reader.text();
    login.appName = reader.text();
    login.appVersion = reader.text();
    login.params = ParamList::decodeFrom(reader);
    reader.expectEnd("login");
    return login;
}

QByteArray LoginVerdict::encode() const
{
    QByteArray out;
    WireWriter writer(out);
    writer.u8(accepted ? 1 : 0);
    writer.text(message);
    details.encodeTo(writer);
    return out;
}

LoginVerdict LoginVerdict::decode(QByteArrayView body)
{
    WireReader reader(body);
    LoginVerdict verdict;
    const quint8 accepted = reader.u8();
    // Anything but 0 or 1 is refused instead of being read as accepted.
    if (accepted > 1)
        WireReader::fail(QStringLiteral("Invalid login verdict %1").arg(accepted));
    verdict.accepted = accepted == 1;
    verdict.message = reader.text();
    verdict.details = ParamList::decodeFrom(reader);
    reader.expectEnd("login verdict");
    return verdict;
}

QByteArray ExecResult::encode() const
{
    QByteArray out;
    WireWriter writer(out);
    writer.i64(rowsAffected);
    return out;
}

// The body is a single 64-bit count, and anything after it is an error.
ExecResult ExecResult::decode(QByteArrayView body)
{
    WireReader reader(body);
    ExecResult result;
    result.rowsAffected = reader.i64();
    reader.expectEnd("execution result");
    return result;
}

QByteArray encodeTextBody(QStringView text)
{
    QByteArray out;
    WireWriter writer(out);
    writer.text(text);
    return out;
}

// Counterpart of encodeTextBody(): one text that must fill the whole body.
QString decodeTextBody(QByteArrayView body)
{
    WireReader reader(body);
    QString text = reader.text();
    reader.expectEnd("text");
    return text;
}

QByteArray encodeParamsBody(const ParamList &params)
{
    return params.encode();
}

ParamList decodeParamsBody(QByteArrayView body)
{
    return ParamList::decode(body);
}
