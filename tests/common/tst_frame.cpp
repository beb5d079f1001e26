/*
 * Checks the framing layer from both ends: frames are encoded, fed to a FrameReader in pieces and
 * compared with what next() returns, and bad headers are matched by their error message. The body
 * codecs are tested without the reader, by encoding a struct and decoding the bytes, then by
 * cutting or extending valid bodies. Table-driven tests come in pairs, where the _data slot fills
 * rows that Qt Test hands to the slot of the same name through QFETCH. Readers are local to their
 * test, so the tests do not depend on their order.
 */
#include "common/frame.h"
#include "common/protocolerror.h"

#include <QTest>
#include <QtEndian>

#include <functional>

namespace tst_common_frame {

using BodyDecoder = std::function<void(QByteArrayView)>;
} // namespace tst_common_frame

// A std::function can travel through a test table only as a known metatype. The macro has to stand
// at global scope, which is why the namespace is closed and opened again around it.
Q_DECLARE_METATYPE(tst_common_frame::BodyDecoder)

namespace tst_common_frame {

class TestFrame : public QObject
{
    Q_OBJECT

private:
    // The samples sit at the edges: an empty body, request ids 0 and 0xFFFFFFFF, and a body of
    // 70,000 bytes, more than a 16-bit length could hold.
    static QList<Frame> sampleFrames()
    {
        ParamList params;
        params.add(QStringLiteral("CARID"), 17);
        return {
            {FrameKind::Login, 1, LoginRequest{QStringLiteral("DOM\\user"), QStringLiteral("pw"), QStringLiteral("zelto"), QStringLiteral("5.93.0.1"), params}.encode()},
            {FrameKind::Ping, 2, {}},
            {FrameKind::CodedMessage, 0, CodedMessage{2330, QStringLiteral("host:9205")}.encode()},
            {FrameKind::Request, 0xFFFFFFFF, CodedParams{2111, params}.encode()},
            {FrameKind::Broadcast, 0, QByteArray(70'000, 'b')},
        };
    }

    // Builds just the first five bytes of a frame, the little-endian length and the kind, with no
    // request id or body. header(1025, 1) gives 01 04 00 00 01.
    static QByteArray header(quint32 length, quint8 kind)
    {
        QByteArray out(4, '\0');
        qToLittleEndian(length, out.data());
        out.append(char(kind));
        return out;
    }

private Q_SLOTS:
    void readerSplitsStreams_data()
    {
        QTest::addColumn<int>("pieceSize");
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("odd pieces") << 7;
        // 4096 exceeds the small frames but not the 70,000-byte one, so that body still arrives in
        // many pieces.
        QTest::newRow("larger than frames") << 4096;
        QTest::newRow("one lump") << 0;
    }

    void readerSplitsStreams()
    {
        QFETCH(int, pieceSize);
        const QList<Frame> frames = sampleFrames();
        QByteArray stream;
        for (const Frame &frame : frames)
            stream += frame.encode();

        FrameReader reader;
        QList<Frame> received;
        // Zero stands for the whole stream in one step; used as it is, it would keep the loop from
        // advancing.
        const qsizetype step = pieceSize > 0 ? pieceSize : stream.size();
        for (qsizetype at = 0; at < stream.size(); at += step) {
            reader.append(QByteArrayView(stream).sliced(at, qMin(step, stream.size() - at)));
            // An append can complete several frames; with one lump, the single append yields all
            // the samples.
            while (std::optional<Frame> frame = reader.next())
                received.append(*frame);
        }
        QCOMPARE(received.size(), frames.size());
        for (qsizetype i = 0; i < frames.size(); ++i) {
            QCOMPARE(received.at(i).kind, frames.at(i).kind);
            QCOMPARE(received.at(i).requestId, frames.at(i).requestId);
            QCOMPARE(received.at(i).body, frames.at(i).body);
        }
        QCOMPARE(reader.pendingBytes(), 0);
        QCOMPARE(reader.currentFrameSize(), 0);
    }

    void progressOfALargeFrame()
    {
        const QByteArray frame = Frame{FrameKind::Answer, 3, QByteArray(100'000, 'p')}.encode();
        FrameReader reader;
        // The length field takes four bytes, so after three of them the size of the frame is still
        // unknown and reported as 0.
        reader.append(QByteArrayView(frame).first(3));
        QCOMPARE(reader.currentFrameSize(), 0);
        reader.append(QByteArrayView(frame).sliced(3, 40'000));
        QVERIFY(!reader.next());
        // The size counts the whole frame as sent: 4 bytes of length, 1 of kind, 4 of request id
        // and 100,000 of body make 100,009. A next() that finds the frame incomplete must leave
        // the 40,003 buffered bytes alone.
        QCOMPARE(reader.currentFrameSize(), frame.size());
        QCOMPARE(reader.pendingBytes(), 40'003);
    }

    void encodedLayout()
    {
        const Frame frame{FrameKind::Error, 0x01020304, QByteArray("ab")};
        // The length 7 covers kind (1), request id (4) and body (2) but not its own four bytes;
        // 0x13 is the kind, and the id follows with its low byte first. The literal is split
        // because "\x01ab" would take a and b as hex digits, and the size 11 is given because of
        // the zero bytes.
        QCOMPARE(frame.encode(), QByteArray("\x07\x00\x00\x00\x13\x04\x03\x02\x01" "ab", 11));
    }

    void readerRejects_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        QTest::newRow("over the limit") << header(1025, 1) << QStringLiteral("Frame of 1025 bytes exceeds the limit of 1024 bytes");
        QTest::newRow("huge length") << header(0xFFFFFFFF, 1) << QStringLiteral("Frame of 4294967295 bytes exceeds the limit of 1024 bytes");
        QTest::newRow("length zero") << header(0, 1) << QStringLiteral("Frame length 0 is shorter than a frame header");
        // Kind and request id need 5 bytes, so 4 is the largest length that is too short. The kind
        // rows below use 5 to get past this check.
        QTest::newRow("length below header") << header(4, 1) << QStringLiteral("Frame length 4 is shorter than a frame header");
        QTest::newRow("kind zero") << header(5, 0) << QStringLiteral("Unknown frame kind 0");
        QTest::newRow("kind past the last") << header(5, 22) << QStringLiteral("Unknown frame kind 22");
        QTest::newRow("kind 255") << header(5, 255) << QStringLiteral("Unknown frame kind 255");
    }

    void readerRejects()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Only the header is there: the error must come without waiting for the body.
        FrameReader reader(1024);
        reader.append(bytes);
        // Caught by hand rather than with QVERIFY_THROWS_EXCEPTION, because the message is
        // compared as well.
        try {
            reader.next();
            QFAIL("no error");
        } catch (const ProtocolError &error) {
            QCOMPARE(error.message(), message);
        }
        QVERIFY(reader.hasFailed());
        QCOMPARE(reader.errorString(), message);
        // The reader stays failed: later bytes, even a good frame, do not revive it.
        reader.append(Frame{FrameKind::Ping, 1, {}}.encode());
        QVERIFY_THROWS_EXCEPTION(ProtocolError, reader.next());
    }

    void frameAtTheLimitIsAccepted()
    {
        FrameReader reader(1024);
        // Marks the accepted side of the boundary; the 1025 row of readerRejects is the refused
        // side.
        reader.append(Frame{FrameKind::Answer, 9, QByteArray(1024 - kFrameHeaderSize, 'x')}.encode());
        const std::optional<Frame> frame = reader.next();
        QVERIFY(frame);
        QCOMPARE(frame->body.size(), 1024 - kFrameHeaderSize);
        QVERIFY(!reader.next());
    }

    void bodiesRoundTrip()
    {
        ParamList params;
        params.add(QStringLiteral("InId"), 5);
        params.addNull(QStringLiteral("OutName"), ParamType::String, ParamDirection::Output);
        params.add(QStringLiteral("Counter"), 2, ParamDirection::InputOutput);

        const CodedMessage message = CodedMessage::decode(CodedMessage{-1000, QStringLiteral("bye")}.encode());
        QCOMPARE(message.number, -1000);
        QCOMPARE(message.text, QStringLiteral("bye"));

        const CodedParams coded = CodedParams::decode(CodedParams{4001, params}.encode());
        QCOMPARE(coded.number, 4001);
        QCOMPARE(coded.params, params);

        const SqlStatement sql = SqlStatement::decode(
            SqlStatement{QStringLiteral("select * from t where id = :InId"), params}.encode());
        QCOMPARE(sql.sql, QStringLiteral("select * from t where id = :InId"));
        QCOMPARE(sql.params, params);

        const ProcCall call = ProcCall::decode(ProcCall{QStringLiteral("PKG_X.PL_DO"), params}.encode());
        QCOMPARE(call.name, QStringLiteral("PKG_X.PL_DO"));
        // Directions are checked on their own, so the test does not rest on list equality covering
        // them.
        QCOMPARE(call.params.at(1).direction(), ParamDirection::Output);
        QCOMPARE(call.params.at(2).direction(), ParamDirection::InputOutput);
        QCOMPARE(call.params, params);

        const LoginRequest login = LoginRequest::decode(
            LoginRequest{QStringLiteral("D\\u"), QStringLiteral("secret"), QStringLiteral("zelto"), QStringLiteral("1.0.0"), params}.encode());
        QCOMPARE(login.userName, QStringLiteral("D\\u"));
        QCOMPARE(login.password, QStringLiteral("secret"));
        QCOMPARE(login.appName, QStringLiteral("zelto"));
        QCOMPARE(login.appVersion, QStringLiteral("1.0.0"));
        QCOMPARE(login.params, params);

        const LoginVerdict verdict = LoginVerdict::decode(LoginVerdict{true, QStringLiteral("ok"), params}.encode());
        QCOMPARE(verdict.accepted, true);
        QCOMPARE(verdict.message, QStringLiteral("ok"));
        QCOMPARE(verdict.details, params);

        // The count is above 4,294,967,295, so a codec that cut it to 32 bits would fail.
        QCOMPARE(ExecResult::decode(ExecResult{123456789012}.encode()).rowsAffected, qint64(123456789012));
        QCOMPARE(decodeTextBody(encodeTextBody(u"ORA-00001: unique constraint")), QStringLiteral("ORA-00001: unique constraint"));
        QCOMPARE(decodeParamsBody(encodeParamsBody(params)), params);
    }

    void malformedBodiesAreErrors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<BodyDecoder>("decode");

        ParamList params;
        params.add(QStringLiteral("A"), QStringLiteral("b"));
        const auto add = [&](const char *name, const QByteArray &body, BodyDecoder decode) {
            QTest::newRow(name) << body << decode;
        };
        add("coded message", CodedMessage{1, QStringLiteral("t")}.encode(), [](QByteArrayView b) { CodedMessage::decode(b); });
        add("coded params", CodedParams{1, params}.encode(), [](QByteArrayView b) { CodedParams::decode(b); });
        add("sql", SqlStatement{QStringLiteral("select 1"), params}.encode(), [](QByteArrayView b) { SqlStatement::decode(b); });
        add("proc", ProcCall{QStringLiteral("p"), params}.encode(), [](QByteArrayView b) { ProcCall::decode(b); });
        add("login", LoginRequest{QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("v"), params}.encode(),
            [](QByteArrayView b) { LoginRequest::decode(b); });
        add("verdict", LoginVerdict{false, QStringLiteral("no"), params}.encode(), [](QByteArrayView b) { LoginVerdict::decode(b); });
        add("exec", ExecResult{1}.encode(), [](QByteArrayView b) { ExecResult::decode(b); });
        add("text", encodeTextBody(u"t"), [](QByteArrayView b) { decodeTextBody(b); });
    }

    void malformedBodiesAreErrors()
    {
        QFETCH(QByteArray, body);
        QFETCH(BodyDecoder, decode);
        // The intact body has to decode first; otherwise the refusals below could come from a bad
        // sample instead of the missing byte.
        decode(body);
        // Runs through the prefixes from empty to one byte short. The line after the loop covers
        // the opposite case, one byte too many.
        for (qsizetype length = 0; length < body.size(); ++length)
            QVERIFY_THROWS_EXCEPTION(ProtocolError, decode(QByteArrayView(body).first(length)));
        QVERIFY_THROWS_EXCEPTION(ProtocolError, decode(QByteArray(body + '\0')));
    }

    void verdictFlagMustBeBoolean()
    {
        QByteArray body = LoginVerdict{true, {}, {}}.encode();
        // The flag is the first byte of the body. Values other than 0 and 1 must be refused, not
        // taken as true.
        body[0] = 2;
        QVERIFY_THROWS_EXCEPTION(ProtocolError, LoginVerdict::decode(body));
    }
};

} // namespace tst_common_frame

QTEST_GUILESS_MAIN(tst_common_frame::TestFrame)
#include "tst_frame.moc"
