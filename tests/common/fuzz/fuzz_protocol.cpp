// Fuzzes every decoder that reads bytes from the other side of a connection. The first input
// byte picks the path: 0 a frame stream (split into pieces, each frame's body decoded as its
// kind says), 1 a parameter list, 2 a result-set header and chunk, 3 incoming payload
// unwrapping (bits 2-3 the mode). Decoders may refuse input with ProtocolError, nothing else;
// what they accept must survive a round trip.
#include "common/frame.h"
#include "common/money.h"
#include "common/payload.h"
#include "common/protocolerror.h"
#include "common/resultset.h"
#include "common/sessionsettings.h"
#include "common/wirebuffer.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

// The length field of a frame is 32 bits wide, so input can claim close to 4 GiB. The reader gets
// this ceiling of 1 << 20 = 1,048,576 bytes, and fuzzFrames measures delivered bodies against the
// same number.
constexpr qsizetype kMaxFrame = 1 << 20;
constexpr qsizetype kMaxInflated = 4 << 20;

const SessionKeys &fuzzKeys()
{
    // Built on the first call and reused, so later inputs do not pay for it again. The arguments
    // are constants because writeSeeds wraps its payload seeds with the same keys that fuzzPayload
    // unwraps them with.
    static const SessionKeys keys = SessionKeys::build(45000.5, u"zelto", u"5.93.0.17", u"DOM\\fuzz");
    return keys;
}

[[noreturn]] void broken(const char *what)
{
    // Aborting makes libFuzzer report a crash and keep the input that caused it.
    fprintf(stderr, "round trip broken: %s\n", what);
    abort();
}

// Decodes one body the way the receiving side would; a header is remembered for the chunks.
void decodeBody(const Frame &frame, QList<ColumnDesc> &columns)
{
    // A refused body is swallowed here, so fuzzFrames carries on with the next frame of the
    // stream. Any other exception passes through and libFuzzer reports it as a crash.
    try {
        switch (frame.kind) {
        case FrameKind::Login:
            LoginRequest::decode(frame.body);
            break;
        case FrameKind::LoginVerdict:
            LoginVerdict::decode(frame.body);
            break;
        case FrameKind::SqlQuery:
        case FrameKind::SqlExec:
            SqlStatement::decode(frame.body);
            break;
        case FrameKind::ProcCall:
            ProcCall::decode(frame.body);
            break;
        case FrameKind::CodedMessage:
            CodedMessage::decode(frame.body);
            break;
        case FrameKind::CodedParamList:
        case FrameKind::Request:
        case FrameKind::Answer: {
            const CodedParams coded = CodedParams::decode(frame.body);
            // In the seeds, 4001 carries the list made by sessionSettingsList. Its parameters go
            // through a second step that interprets peer data, so it is exercised here too.
            if (coded.number == 4001) {
                SessionSettings settings;
                applySessionSettings(coded.params, settings);
            }
            break;
        }
        case FrameKind::Broadcast:
        case FrameKind::Error:
            decodeTextBody(frame.body);
            break;
        case FrameKind::ResultSetHeader:
            // The assignment happens after decode has succeeded. A header that is refused leaves
            // the previous columns in place, and later chunks are decoded against those.
            columns = ResultSetHeader::decode(frame.body).columns;
            break;
        case FrameKind::ResultSetChunk: {
            QList<QVariantList> rows;
            // Input may put a chunk before any header; columns is then empty and the decoder has
            // to cope with that as well.
            decodeResultChunk(frame.body, columns, rows);
            break;
        }
        case FrameKind::ResultSetEnd:
            ResultSetEnd::decode(frame.body);
            break;
        case FrameKind::ExecResult:
            ExecResult::decode(frame.body);
            break;
        case FrameKind::ProcResult:
            decodeParamsBody(frame.body);
            break;
        case FrameKind::TxBegin:
        case FrameKind::TxCommit:
        case FrameKind::TxRollback:
        case FrameKind::Ping:
        case FrameKind::Pong:
            break;
        }
    } catch (const ProtocolError &) {
    }
}

void fuzzFrames(QByteArrayView input, qsizetype pieceSize)
{
    // pieceSize must be at least 1, or the loop below would not advance. With 10 bytes and pieces
    // of 7, the reader gets 7 bytes and then 3.
    FrameReader reader(kMaxFrame);
    QList<ColumnDesc> columns;
    try {
        for (qsizetype at = 0; at < input.size(); at += pieceSize) {
            reader.append(input.sliced(at, qMin(pieceSize, input.size() - at)));
            // One piece can complete several frames, so the reader is drained before more bytes
            // are appended.
            while (std::optional<Frame> frame = reader.next()) {
                if (frame->body.size() > kMaxFrame)
                    broken("frame beyond the limit");
                decodeBody(*frame, columns);
            }
        }
    } catch (const ProtocolError &) {
        // decodeBody keeps its own ProtocolErrors, so one that arrives here came from the reader,
        // which must then also report itself as failed. The rest of the input is dropped.
        if (!reader.hasFailed())
            broken("reader threw without failing");
    }
}

void fuzzParamList(QByteArrayView input)
{
    ParamList list;
    try {
        list = ParamList::decode(input);
    } catch (const ProtocolError &) {
        return;
    }
    // This stands outside the try on purpose: once a list has been accepted, a ProtocolError from
    // decoding its re-encoded form is a failure. Lists are compared rather than bytes, so the
    // input need not be laid out the way encode would do it.
    if (ParamList::decode(list.encode()) != list)
        broken("parameter list");
}

void fuzzResultSet(QByteArrayView input)
{
    try {
        WireReader reader(input);
        // The header is a block with its own length, as writeSeeds lays it out, and whatever
        // follows it is the chunk. The chunk has to decode or be refused; its rows are not written
        // back.
        const QByteArrayView headerBody = reader.blockView();
        const ResultSetHeader header = ResultSetHeader::decode(headerBody);
        if (ResultSetHeader::decode(header.encode()).columns != header.columns)
            broken("result set header");
        QList<QVariantList> rows;
        decodeResultChunk(reader.rest(), header.columns, rows);
    } catch (const ProtocolError &) {
    }
}

void fuzzPayload(QByteArrayView input, int mode, bool compress)
{
    // The same bytes serve twice: first as a wrapped payload, which may be refused, then as plain
    // content that must come back unchanged from wrapping and unwrapping. The second part has no
    // try, so a ProtocolError there counts as a failure.
    const QByteArray payload = input.toByteArray();
    try {
        unwrapIncoming(payload, mode, fuzzKeys(), kMaxInflated);
    } catch (const ProtocolError &) {
    }
    if (serverUnwrapIncoming(wrapOutgoing(payload)) != payload)
        broken("client wrapping");
    // Mode and keys are given to both sides, but compress is told to the sender alone. The
    // receiver has to find out from the payload itself whether to inflate.
    if (unwrapIncoming(serverWrapOutgoing(payload, mode, compress, fuzzKeys()), mode, fuzzKeys(), kMaxInflated) != payload)
        broken("server wrapping");
    // Before the acknowledgement the server sends plain bodies, whatever mode the client has.
    if (unwrapIncoming(serverWrapOutgoing(payload, EncryptionNone, false, fuzzKeys()), mode, fuzzKeys(), kMaxInflated) != payload)
        broken("plain server payload");
}

void writeSeed(const QDir &dir, const QString &name, quint8 selector, const QByteArray &body)
{
    QFile file(dir.filePath(name));
    // The selector goes in front of the body, where LLVMFuzzerTestOneInput expects it. A file that
    // cannot be opened is skipped, and the run has one seed fewer.
    if (file.open(QIODevice::WriteOnly))
        file.write(char(selector) + body);
}

// A few valid inputs for each path, so the fuzzer starts from well-formed structures.
void writeSeeds(const QString &path)
{
    QDir dir;
    dir.mkpath(path);
    dir.setPath(path);

    ParamList params;
    params.add(QStringLiteral("Text"), QStringLiteral("abc"));
    params.add(QStringLiteral("Int"), qint64(-5));
    params.add(QStringLiteral("Bool"), true);
    params.add(QStringLiteral("Float"), 2.5);
    params.add(QStringLiteral("When"), QDateTime(QDate(2024, 5, 1), QTime(8, 30)));
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once.
    params.add(QStringLiteral("Bytes"), QByteArray("\x00\x01", 2));
    params.add(QStringLiteral("Amount"), QVariant::fromValue(Money::fromCents(-1999)));
    params.addNull(QStringLiteral("Out"), ParamType::Integer, ParamDirection::Output);
    params.fastAdd(QVariant());
    writeSeed(dir, QStringLiteral("params"), 1, params.encode());

    const QList<ColumnDesc> columns{{QStringLiteral("ID"), ColumnType::Integer, 0},
                                    {QStringLiteral("NAME"), ColumnType::String, 30},
                                    {QStringLiteral("OK"), ColumnType::Boolean, 0},
                                    {QStringLiteral("AMT"), ColumnType::Float, 0},
                                    {QStringLiteral("AT"), ColumnType::DateTime, 0},
                                    {QStringLiteral("ON"), ColumnType::Date, 0},
                                    {QStringLiteral("BLOB"), ColumnType::Bytes, 0},
                                    {QStringLiteral("PRICE"), ColumnType::Decimal, 0}};
    ResultChunkWriter chunk(columns);
    // The rows vary what an encoder may treat differently: the flag alternates, row 1 has a null
    // BLOB, and the prices are 0.00, 10.01 and 20.02.
    for (int i = 0; i < 3; ++i)
        chunk.addRow(QVariantList{i, QStringLiteral("row %1").arg(i), i % 2 == 0, i * 1.5,
                                  QDateTime(QDate(2024, 1, 1 + i), QTime(12, 0)), QDate(2024, 2, 1 + i),
                                  i == 1 ? QVariant() : QVariant(QByteArray("xy")), QVariant::fromValue(Money::fromCents(i * 1001))});
    const QByteArray header = ResultSetHeader{columns}.encode();
    const QByteArray chunkBody = chunk.take();
    QByteArray resultSet;
    WireWriter(resultSet).block(header);
    writeSeed(dir, QStringLiteral("resultset"), 2, resultSet + chunkBody);

    QByteArray stream;
    stream += Frame{FrameKind::Login, 1, LoginRequest{QStringLiteral("D\\u"), QStringLiteral("pw"), QStringLiteral("zelto"), QStringLiteral("1.0.0.1"), params}.encode()}.encode();
    stream += Frame{FrameKind::LoginVerdict, 1, LoginVerdict{true, QStringLiteral("ok"), {}}.encode()}.encode();
    stream += Frame{FrameKind::CodedParamList, 0, CodedParams{4001, sessionSettingsList(SessionSettings{true, 45000.5, 2, QStringLiteral("5.94"), QStringLiteral("a=b")})}.encode()}.encode();
    stream += Frame{FrameKind::SqlQuery, 2, SqlStatement{QStringLiteral("select * from t where id = :Int"), params}.encode()}.encode();
    // The header frame has to precede the chunk, because decodeBody reads the chunk with the
    // columns it last remembered.
    stream += Frame{FrameKind::ResultSetHeader, 2, header}.encode();
    stream += Frame{FrameKind::ResultSetChunk, 2, chunkBody}.encode();
    stream += Frame{FrameKind::ResultSetEnd, 2, ResultSetEnd{3}.encode()}.encode();
    stream += Frame{FrameKind::ProcCall, 3, ProcCall{QStringLiteral("PKG_X.PL_Y"), params}.encode()}.encode();
    stream += Frame{FrameKind::ProcResult, 3, encodeParamsBody(params)}.encode();
    stream += Frame{FrameKind::CodedMessage, 0, CodedMessage{2330, QStringLiteral("host:9205")}.encode()}.encode();
    stream += Frame{FrameKind::Request, 4, CodedParams{2111, params}.encode()}.encode();
    stream += Frame{FrameKind::ExecResult, 5, ExecResult{7}.encode()}.encode();
    stream += Frame{FrameKind::Error, 6, encodeTextBody(u"relation does not exist")}.encode();
    stream += Frame{FrameKind::Broadcast, 0, encodeTextBody(u"Going down,60,2")}.encode();
    stream += Frame{FrameKind::Ping, 7, {}}.encode();
    writeSeed(dir, QStringLiteral("frames"), 0, stream);
    // 0x1C is 28: the low two bits are 0 and choose the frame path, and 28 >> 2 = 7 feeds the same
    // stream in pieces of 7 bytes.
    writeSeed(dir, QStringLiteral("frames-split"), 0x1C, stream);

    const QByteArray plain = params.encode();
    for (int mode = 0; mode <= 3; ++mode) {
        for (bool compress : {false, true}) {
            // The layout must match what LLVMFuzzerTestOneInput takes apart. Mode 2 with
            // compression gives 3 | 8 | 0x10 = 27, which reads back as path 27 & 3 = 3, mode (27
            // >> 2) & 3 = 2 and compress set.
            const quint8 selector = quint8(3 | (mode << 2) | (compress ? 0x10 : 0));
            writeSeed(dir, QStringLiteral("payload-%1%2").arg(mode).arg(compress ? "z" : ""), selector,
                      serverWrapOutgoing(plain, mode, compress, fuzzKeys()));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The test sets this to fill its corpus folder with seeds before fuzzing starts.
    const QByteArray seedDir = qgetenv("ZELTO_FUZZ_SEED_DIR");
    if (!seedDir.isEmpty())
        writeSeeds(QString::fromLocal8Bit(seedDir));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const quint8 selector = data[0];
    const QByteArrayView input(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    switch (selector & 3) {
    case 0:
        // The upper six bits are the piece size, 1 to 63. Zero means the whole input at once, and
        // qMax keeps the step positive when nothing follows the selector.
        fuzzFrames(input, (selector >> 2) == 0 ? qMax<qsizetype>(1, input.size()) : (selector >> 2));
        break;
    case 1:
        fuzzParamList(input);
        break;
    case 2:
        fuzzResultSet(input);
        break;
    case 3:
        fuzzPayload(input, (selector >> 2) & 3, (selector & 0x10) != 0);
        break;
    }
    return 0;
}
