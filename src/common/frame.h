#pragma once

#include "common/paramlist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// What a frame carries. Every request from the client has a request id that its answer
// repeats: Login → LoginVerdict; SqlQuery → ResultSetHeader, ResultSetChunk..., ResultSetEnd;
// SqlExec and TxBegin/TxCommit/TxRollback → ExecResult; ProcCall → ProcResult; Request →
// Answer; Ping → Pong; any of them may be answered by Error instead. CodedMessage,
// CodedParamList and Broadcast are one-way (request id 0) in either direction.
enum class FrameKind : quint8 {
    Login = 1,
    LoginVerdict = 2,
    SqlQuery = 3,
    SqlExec = 4,
    ProcCall = 5,
    TxBegin = 6,
    TxCommit = 7,
    TxRollback = 8,
    CodedMessage = 9,
    CodedParamList = 10,
    Request = 11,
    Answer = 12,
    Broadcast = 13,
    ResultSetHeader = 14,
    ResultSetChunk = 15,
    ResultSetEnd = 16,
    ExecResult = 17,
    ProcResult = 18,
    Error = 19,
    Ping = 20,
    Pong = 21,
};

bool isValidFrameKind(quint8 code);

// The prefix and header of a frame: u32 length (little-endian, counting the kind, the request
// id and the body, not itself), u8 kind, u32 request id (little-endian).
inline constexpr qsizetype kFrameLengthSize = 4;
inline constexpr qsizetype kFrameHeaderSize = 1 + 4;
inline constexpr qsizetype kDefaultMaxFrameSize = 64 * 1024 * 1024;

// One frame: its body is the payload, wrapped or unwrapped by the connection's PayloadState.
struct Frame
{
    FrameKind kind = FrameKind::Ping;
    quint32 requestId = 0;
    QByteArray body;

    QByteArray encode() const;
    // What precedes a body of bodySize bytes in the stream (its length, kind and request id), in
    // a buffer with room for reserveMore bytes after it: a large body can be sent after its
    // head without a copy of both in one buffer.
    static QByteArray head(FrameKind kind, quint32 requestId, qsizetype bodySize, qsizetype reserveMore = 0);
    bool operator==(const Frame &other) const = default;
};

// Splits the bytes of a stream into frames as they arrive in pieces of any size. A frame whose
// length exceeds the limit, a length too short for the header or an unknown kind raises
// ProtocolError as soon as its header is in; after that the reader stays failed.
class FrameReader
{
public:
    explicit FrameReader(qsizetype maxFrameSize = kDefaultMaxFrameSize);

    void append(QByteArrayView data);
    // The next complete frame, or nothing until more bytes arrive.
    std::optional<Frame> next();
    // Bytes received but not yet returned as frames.
    qsizetype pendingBytes() const { return m_buffer.size() - m_pos; }
    // The whole size (prefix included) of the frame being received once its length is in,
    // else 0; with pendingBytes() it gives the read progress of a large frame.
    qsizetype currentFrameSize() const;
    bool hasFailed() const { return !m_error.isEmpty(); }
    const QString &errorString() const { return m_error; }
    qsizetype maxFrameSize() const { return m_maxFrameSize; }

private:
    [[noreturn]] void fail(const QString &message);

    qsizetype m_maxFrameSize;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    QString m_error;
};

// Bodies of the frame kinds. Each encode() gives the plain payload; each decode() checks the
// payload strictly and raises ProtocolError for anything malformed.

// CodedMessage: a message number and a text.
struct CodedMessage
{
    qint32 number = 0;
    QString text;

    QByteArray encode() const;
    static CodedMessage decode(QByteArrayView body);
};

// CodedParamList, Request and Answer: a message number and a parameter list (a request and
// its answer are paired by the frame's request id).
struct CodedParams
{
    qint32 number = 0;
    ParamList params;

    QByteArray encode() const;
    static CodedParams decode(QByteArrayView body);
};

// SqlQuery and SqlExec: the SQL text with its bound parameters, by name (":name").
struct SqlStatement
{
    QString sql;
    ParamList params;

    QByteArray encode() const;
    static SqlStatement decode(QByteArrayView body);
};

// ProcCall: the procedure's name and its arguments, each item with its direction. ProcResult
// carries a ParamList alone: the output values by name.
struct ProcCall
{
    QString name;
    ParamList params;

    QByteArray encode() const;
    static ProcCall decode(QByteArrayView body);
};

// Login: the credentials, the client's identity and the socket's login parameter list.
struct LoginRequest
{
    QString userName;
    QString password;
    QString appName;
    QString appVersion;
    ParamList params;

    QByteArray encode() const;
    static LoginRequest decode(QByteArrayView body);
};

// LoginVerdict: whether the server accepted the credentials, why not, and what it tells the
// client about the session.
struct LoginVerdict
{
    bool accepted = false;
    QString message;
    ParamList details;

    QByteArray encode() const;
    static LoginVerdict decode(QByteArrayView body);
};

// ExecResult: rows touched by a statement (0 for transaction control).
struct ExecResult
{
    qint64 rowsAffected = 0;

    QByteArray encode() const;
    static ExecResult decode(QByteArrayView body);
};

// Error and Broadcast bodies: one text.
QByteArray encodeTextBody(QStringView text);
QString decodeTextBody(QByteArrayView body);

// ProcResult bodies and the like: one parameter list.
QByteArray encodeParamsBody(const ParamList &params);
ParamList decodeParamsBody(QByteArrayView body);
