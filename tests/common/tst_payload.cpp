/*
 * Checks how message bodies are wrapped and opened between client and server: markers, scrambling,
 * DES and AES encryption, compression, and the session settings that select them. A body is
 * compressed first and encrypted around that, so opening it goes the other way. Fixed session keys
 * let the table rows and the test bodies agree without sharing state. The later tests apply
 * received settings, and the last one plays a whole handshake, where the order of settings,
 * acknowledgement and first wrapped body matters.
 */
#include "common/frame.h"
#include "common/messages.h"
#include "common/payload.h"
#include "common/protocolerror.h"
#include "common/sessionsettings.h"

#include <QTest>

namespace tst_common_payload {

class TestPayload : public QObject
{
    Q_OBJECT

private:
    // The inputs are constants, so each call derives the same keys. Rows encrypted in a _data slot
    // can therefore be opened in the test slot, which calls this again.
    static SessionKeys keys() { return SessionKeys::build(45000.5, u"zelto", u"5.93.0.17", u"DOM\\jsmith"); }

    static QByteArray marked(QByteArrayView marker, QByteArrayView rest) { return marker.toByteArray() + rest.toByteArray(); }

private Q_SLOTS:
    // Pins the lengths, since a marker that grew or shrank would no longer match what the other
    // side strips.
    void markers()
    {
        QCOMPARE(kEncryptedMarker.size(), 11);
        QCOMPARE(kCompressedMarker.size(), 12);
    }

    // Scrambling XORs each byte with 0x0b: 'a' is 0x61 and becomes 0x6a, 'j'. In the last row 0x0b
    // turns into zero and zero into 0x0b, so neither value may be treated as an end of data.
    void outgoingIsScrambledBehindTheMarker_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("wrapped");
        QTest::newRow("empty") << QByteArray() << QByteArray("__ENCRYPTED");
        QTest::newRow("text") << QByteArray("abc") << QByteArray("__ENCRYPTEDjih");
        QTest::newRow("key byte and zero") << QByteArray("\x0b\x00", 2) << QByteArray("__ENCRYPTED\x00\x0b", 13);
    }

    void outgoingIsScrambledBehindTheMarker()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, wrapped);
        QCOMPARE(wrapOutgoing(payload), wrapped);
        // XOR undoes itself, so the server recovers the payload with the same operation.
        QCOMPARE(serverUnwrapIncoming(wrapped), payload);
    }

    void serverTakesUnmarkedPayloadsAsTheyAre()
    {
        QCOMPARE(serverUnwrapIncoming(QByteArray("plain")), QByteArray("plain"));
    }

    // Covers each mode with and without compression. The encryption marker is honoured in modes 1
    // to 3, while the compression marker needs no mode at all.
    void incoming_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("expected");

        // The explicit length, 20 characters and two raw bytes, keeps the zero byte and the 0xff
        // in the text.
        const QByteArray text("The quick brown fox \x00\xff", 22);
        const QByteArray deflated = marked(kCompressedMarker, deflatePayload(text));
        QTest::newRow("plain, mode 0") << text << 0 << text;
        QTest::newRow("plain, mode 3") << text << 3 << text;
        QTest::newRow("mode 0 leaves the marker") << marked(kEncryptedMarker, scramble(text)) << 0 << marked(kEncryptedMarker, scramble(text));
        // Mode 0 does not look behind the encryption marker, so the compressed body inside it is
        // not inflated either.
        QTest::newRow("mode 0 leaves marked compression") << marked(kEncryptedMarker, deflated) << 0 << marked(kEncryptedMarker, deflated);
        QTest::newRow("mode 1") << marked(kEncryptedMarker, scramble(text)) << 1 << text;
        QTest::newRow("mode 1, empty") << QByteArray("__ENCRYPTED") << 1 << QByteArray();
        QTest::newRow("compressed only, mode 0") << deflated << 0 << text;
        QTest::newRow("compressed only, mode 2") << deflated << 2 << text;
        // Two layers: removing the scrambling uncovers the compression marker, which then triggers
        // the inflating.
        QTest::newRow("mode 1 then inflate") << marked(kEncryptedMarker, scramble(deflated)) << 1 << text;
        QTest::newRow("mode 2") << marked(kEncryptedMarker, EncryptStringDES(text, keys().des)) << 2 << text;
        QTest::newRow("mode 3 then inflate") << marked(kEncryptedMarker, EncryptStringAES(deflated, keys().aes)) << 3 << text;
        QTest::newRow("compressed empty") << marked(kCompressedMarker, deflatePayload({})) << 0 << QByteArray();
    }

    void incoming()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, mode);
        QTEST(unwrapIncoming(payload, mode, keys()), "expected");
    }

    // Crosses four modes, compression off and on, and seven bodies into 56 rows.
    void serverWrapClientUnwrap_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<QByteArray>("plain");

        // The pattern repeats after 251 bytes, a prime, so it never lines up with cipher blocks of
        // 8 or 16 bytes.
        QByteArray large(100'000, '\0');
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char(i * 7 % 251);
        // The sizes sit at block edges: 8 bytes fill one DES block, and 17 are one more than an
        // AES block. The last two bodies begin with a marker themselves. Sent bare, they would be
        // mistaken for wrapped ones, so the wrapping has to keep them apart even in mode 0.
        const QList<std::pair<const char *, QByteArray>> plains{
            {"empty", QByteArray()}, {"one byte", QByteArray("x")}, {"one block", QByteArray("12345678")},
            {"seventeen", QByteArray("0123456789abcdefg")}, {"large", large},
            {"looks compressed", QByteArray("__COMPRESSED, but plain")},
            {"looks encrypted", QByteArray("__ENCRYPTED, but plain")}};
        for (int mode = 0; mode <= 3; ++mode) {
            for (bool compress : {false, true}) {
                for (const auto &[name, plain] : plains)
                    QTest::addRow("mode %d%s, %s", mode, compress ? " compressed" : "", name) << mode << compress << plain;
            }
        }
    }

    void serverWrapClientUnwrap()
    {
        QFETCH(int, mode);
        QFETCH(bool, compress);
        QFETCH(QByteArray, plain);
        const QByteArray wrapped = serverWrapOutgoing(plain, mode, compress, keys());
        // The encryption marker must be there exactly when a mode is set. In mode 0 this also
        // holds for the body that starts with that marker, so it cannot go out verbatim.
        QCOMPARE(wrapped.startsWith(kEncryptedMarker), mode != EncryptionNone);
        QCOMPARE(unwrapIncoming(wrapped, mode, keys()), plain);
        // A server that has not had the acknowledgement yet (after a reconnect, say) sends plain
        // bodies; the client, still in its old mode, must take them as they are.
        QCOMPARE(unwrapIncoming(serverWrapOutgoing(plain, EncryptionNone, false, keys()), mode, keys()), plain);
    }

    // An encrypted body is a 32-bit little-endian plain length followed by whole cipher blocks, 8
    // bytes each for DES and 16 for AES. The rows break the block size, omit part of the length,
    // or claim more plain text than the blocks can hold, such as 9 bytes in one block of 8.
    void invalidCipherSizes_data()
    {
        QTest::addColumn<bool>("aes");
        QTest::addColumn<QByteArray>("payload");

        QTest::newRow("DES, 7 bytes of blocks") << false << QByteArray("\x07\x00\x00\x00" "1234567", 11);
        QTest::newRow("DES, 9 bytes of blocks") << false << QByteArray("\x01\x00\x00\x00" "123456789", 13);
        QTest::newRow("AES, 15 bytes of blocks") << true << QByteArray("\x01\x00\x00\x00" "123456789012345", 19);
        // Eight bytes would be a whole DES block but are half an AES block, so the check depends
        // on the cipher.
        QTest::newRow("AES, 8 bytes of blocks") << true << QByteArray("\x01\x00\x00\x00" "12345678", 12);
        QTest::newRow("no length") << true << QByteArray("\x01\x00", 2);
        QTest::newRow("DES, plain longer than blocks") << false << QByteArray("\x09\x00\x00\x00" "12345678", 12);
        QTest::newRow("AES, plain length huge") << true << QByteArray("\xff\xff\xff\xff" "1234567890123456", 20);
    }

    void invalidCipherSizes()
    {
        QFETCH(bool, aes);
        QFETCH(QByteArray, payload);
        try {
            if (aes)
                DecryptStringAES(payload, keys().aes);
            else
                DecryptStringDES(payload, keys().des);
            // Reached when decryption accepts the bad buffer. QFAIL records the failure and
            // returns; it does not throw, so the handler below cannot swallow it.
            QFAIL("no error");
        } catch (const ProtocolError &error) {
            QCOMPARE(error.message(), QStringLiteral("Invalid buffer size for decryption"));
        }
        // The same through the client's unwrapping, which fails the request that carried it.
        QVERIFY_THROWS_EXCEPTION(ProtocolError, unwrapIncoming(marked(kEncryptedMarker, payload), aes ? 3 : 2, keys()));
    }

    void knownCipherVectors()
    {
        // Classic single-DES and FIPS-197 AES-256 vectors: the ciphers are the standard ones.
        const QByteArray des = EncryptStringDES("Now is t", QByteArray::fromHex("0123456789abcdef"));
        // 08000000 is the plain length 8 in little-endian order. A whole block gets no extra
        // padding block, so exactly eight cipher bytes follow.
        QCOMPARE(des.toHex(), QByteArray("08000000") + "3fa40e8a984d4815");
        const QByteArray aesKey = QByteArray::fromHex("000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0");
        const QByteArray aes = EncryptStringAES(QByteArray::fromHex("00112233445566778899aabbccddeeff"), aesKey);
        QCOMPARE(aes.toHex(), QByteArray("10000000") + "8ea2b7ca516745bfeafc49904b496089");
        // Plain text is zero-padded to whole blocks and cut back to its length.
        const QByteArray padded = EncryptStringDES("abc", QByteArray::fromHex("0123456789abcdef"));
        // Three bytes are padded to one block of 8, behind 4 bytes of length. That length is what
        // separates padding from zeros that belong to the text.
        QCOMPARE(padded.size(), 4 + 8);
        QCOMPARE(DecryptStringDES(padded, QByteArray::fromHex("0123456789abcdef")), QByteArray("abc"));
    }

    // Byte 0 shows the mix: the time gives 00, and XOR with 'Z' 5a, '5' 35 and 'D' 44 gives 2b.
    // Names are upper-cased and cut at eight bytes, and the version loses its last three
    // characters. Bytes 6 and 7 lie beyond the shortened version, so just the time and the two
    // names reach them.
    void desSessionKey()
    {
        // 45000.5 as little-endian bytes XOR "ZELTO.EX", "5.93.0", "DOM\JSMI".
        QCOMPARE(SessionKeys::desKey(45000.5, u"zelto.exe", u"5.93.0.17", u"DOM\\jsmith").toHex(), QByteArray("2bc95b1670d9be21"));
        // Short names and a version of three characters or less leave bytes of the time alone.
        QCOMPARE(SessionKeys::desKey(45000.5, u"", u"1.0", u"").toHex(), QByteArray("0000000010f9e540"));
    }

    // The key is text: nine digits of time, the upper-cased application name, the version without
    // its last three characters and the upper-cased user name, fitted to 32 bytes.
    void aesSessionKey_data()
    {
        QTest::addColumn<QString>("appName");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QByteArray>("key");

        // 9 + 5 + 6 + 5 characters make 25, so seven zero bytes fill the key.
        QTest::newRow("short material is zero-filled")
            << "zelto" << "5.93.0.17" << "dom\\j"
            << QByteArray("089074513ZELTO5.93.0DOM\\J") + QByteArray(7, '\0');
        // 9 + 15 + 6 characters make 30, which leaves room for two letters of the user name.
        QTest::newRow("long material is cut at 32")
            << "zeltoclient.exe" << "5.93.0.17" << "DOMAIN\\somebody"
            << QByteArray("089074513ZELTOCLIENT.EXE5.93.0DO");
        QTest::newRow("nothing but the time") << "" << "" << "" << QByteArray("089074513") + QByteArray(23, '\0');
    }

    void aesSessionKey()
    {
        QFETCH(QString, appName);
        QFETCH(QString, version);
        QFETCH(QString, userName);
        // 13:45:07.089 on some day: "zzzssnnhh" is 089 07 45 13.
        const double connectTime = 45000.0 + (13 * 3600000 + 45 * 60000 + 7 * 1000 + 89) / 86400000.0;
        // The fraction 49507089 / 86400000 has no exact double, so the key code has to round to
        // the millisecond; cutting off could give 088. The day itself does not enter the key.
        QTEST(SessionKeys::aesKey(connectTime, appName, version, userName), "key");
    }

    // A small body can inflate to a huge one, so the limit has to stop the inflating itself: here
    // 10 MiB of zeros meet a limit of 1 MiB.
    void inflateIsCapped()
    {
        const QByteArray bomb = deflatePayload(QByteArray(10 * 1024 * 1024, '\0'));
        // A hundredth of what it inflates to, even at the fastest compression level.
        QVERIFY(bomb.size() < 100'000);
        try {
            inflatePayload(bomb, 1024 * 1024);
            QFAIL("no error");
        } catch (const ProtocolError &error) {
            // Looks for the word so that an error about damaged data does not pass for the limit
            // being enforced.
            QVERIFY2(error.message().contains(QLatin1StringView("beyond")), qPrintable(error.message()));
        }
        // The same limit has to reach the inflating through unwrapIncoming. Mode 0 needs no keys,
        // so empty ones do.
        QVERIFY_THROWS_EXCEPTION(ProtocolError, unwrapIncoming(marked(kCompressedMarker, bomb), 0, {}, 1024 * 1024));
        // Exactly at the limit is fine.
        QCOMPARE(inflatePayload(deflatePayload(QByteArray(4096, 'a')), 4096), QByteArray(4096, 'a'));
    }

    void damagedCompressionIsAnError_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = deflatePayload(QByteArray("some text that compresses, some text that compresses"));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << good.first(good.size() / 2);
        QTest::newRow("not zlib") << QByteArray("hello, world");
        QTest::newRow("trailing garbage") << good + "xyz";
        QByteArray flipped = good;
        // A zlib stream ends with a four-byte checksum, and this byte lies within it. The text
        // still inflates correctly, so only a decoder that compares the checksum notices.
        flipped[good.size() - 2] = char(flipped.at(good.size() - 2) ^ 0x55);
        QTest::newRow("bad checksum") << flipped;
    }

    void damagedCompressionIsAnError()
    {
        QFETCH(QByteArray, data);
        QVERIFY_THROWS_EXCEPTION(ProtocolError, inflatePayload(data));
    }

    // Modes run from 0 to 3. A value outside them must raise an error in both directions, not fall
    // back to sending or accepting plain data.
    void unknownModeIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(ProtocolError, unwrapIncoming(QByteArray("__ENCRYPTEDxx"), 4, keys()));
        QVERIFY_THROWS_EXCEPTION(ProtocolError, serverWrapOutgoing("x", -1, false, keys()));
        // Modes 2 and 3 without keys cannot open anything.
        QVERIFY_THROWS_EXCEPTION(ProtocolError, unwrapIncoming(QByteArray("__ENCRYPTED\0\0\0\0", 15), 2, {}));
    }

    // Rows hold the received list, whether the socket side allows compression, the settings
    // expected afterwards and a bit mask of the items found. Compression ends up on if it is
    // allowed and the list does not turn it off; the other settings keep their old value when
    // their item is absent.
    void sessionSettingsApply_data()
    {
        QTest::addColumn<ParamList>("list");
        QTest::addColumn<bool>("userDefined");
        QTest::addColumn<bool>("compressionOn");
        QTest::addColumn<double>("connectTime");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("present");

        // Previous settings: compression off, connect time 1.5, mode 1, version "old".
        QTest::newRow("empty list: compression follows the socket only")
            << ParamList() << true << true << 1.5 << 1 << "old" << 0;
        QTest::newRow("empty list, compression not user-defined")
            << ParamList() << false << false << 1.5 << 1 << "old" << 0;

        ParamList all;
        all.add(QStringLiteral("compression"), false);
        all.add(QStringLiteral("CONNECTTIME"), QVariant()).setDayCount(45000.25);
        all.add(QStringLiteral("ENCRYPTION"), 3);
        all.add(QStringLiteral("CurrentVersion"), QStringLiteral("5.94.0.1"));
        all.add(QStringLiteral("AlternateConnections"), QStringLiteral("a=b"));
        // All five items together set 0x1f. The rows below show two single bits: 0x01 for
        // compression and 0x04 for the encryption mode.
        QTest::newRow("every item") << all << true << false << 45000.25 << 3 << "5.94.0.1" << 0x1f;

        ParamList on;
        on.add(QStringLiteral("COMPRESSION"), true);
        QTest::newRow("compression on but not user-defined") << on << false << false << 1.5 << 1 << "old" << 0x01;

        // Mode 0 is a real value, not an absent one: it replaces the previous mode 1 and sets its
        // bit.
        ParamList modeOnly;
        modeOnly.add(QStringLiteral("ENCRYPTION"), 0);
        QTest::newRow("mode only") << modeOnly << true << true << 1.5 << 0 << "old" << 0x04;
    }

    void sessionSettingsApply()
    {
        QFETCH(ParamList, list);
        QFETCH(bool, userDefined);
        SessionSettings settings;
        settings.connectTime = 1.5;
        settings.encryptionMode = 1;
        settings.currentVersion = QStringLiteral("old");
        // The list crosses the wire first, as it would from the server.
        const SessionItems present = applySessionSettings(ParamList::decode(list.encode()), settings, userDefined);
        QTEST(settings.compressionOn, "compressionOn");
        QTEST(settings.connectTime, "connectTime");
        QTEST(settings.encryptionMode, "mode");
        QTEST(settings.currentVersion, "version");
        QTEST(int(present), "present");
    }

    // The mode is validated before it is stored, so after the error the session still has its old
    // mode 2 and can go on using it.
    void sessionSettingsRefuseUnknownMode()
    {
        ParamList list;
        list.add(QStringLiteral("ENCRYPTION"), 4);
        SessionSettings settings;
        settings.encryptionMode = 2;
        QVERIFY_THROWS_EXCEPTION(ProtocolError, applySessionSettings(list, settings));
        QCOMPARE(settings.encryptionMode, 2);
    }

    // Lines may end in CR LF or LF, and spaces around the name and the address are trimmed. Blank
    // lines, a line without an equals sign and one with an empty name are skipped, which leaves
    // two pairs in their original order.
    void alternateConnections()
    {
        const auto pairs = parseAlternateConnections(QStringLiteral("Main=host1:9201\r\nBackup = host2:9202\n\nnoequals\n=x\n"));
        QCOMPARE(pairs.size(), 2);
        QCOMPARE(pairs.at(0), std::make_pair(QStringLiteral("Main"), QStringLiteral("host1:9201")));
        QCOMPARE(pairs.at(1), std::make_pair(QStringLiteral("Backup"), QStringLiteral("host2:9202")));
    }

    void sessionEndToEnd_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("compress");
        QTest::newRow("scrambled") << 1 << false;
        QTest::newRow("DES") << 2 << false;
        QTest::newRow("AES compressed") << 3 << true;
    }

    // Plays both ends in one process. The settings must be readable before the client knows any
    // mode, so the server sends them plain and wraps nothing until the acknowledgement is in.
    void sessionEndToEnd()
    {
        QFETCH(int, mode);
        QFETCH(bool, compress);
        const QString app = QStringLiteral("zelto"), version = QStringLiteral("5.93.0.17"), user = QStringLiteral("DOM\\jsmith");

        // The server decides the settings and keys, then sends 4001 before any wrapping.
        SessionSettings serverSettings;
        // The current time makes the keys differ from run to run. Both ends derive them from this
        // double, so it has to cross the wire bit for bit.
        serverSettings.connectTime = toDayCount(QDateTime::currentDateTime());
        serverSettings.encryptionMode = mode;
        serverSettings.compressionOn = compress;
        PayloadState server;
        applyToPayloadState(serverSettings, app, version, user, server);
        // The state already holds the mode and keys, but acknowledged is not set yet, so
        // serverWrap leaves the body plain.
        const QByteArray settingsBody = server.serverWrap(CodedParams{Msg::SessionSettings, sessionSettingsList(serverSettings)}.encode());

        // The client opens it with its initial state (mode 0), applies it and answers.
        PayloadState client;
        SessionSettings clientSettings;
        const CodedParams received = CodedParams::decode(client.clientUnwrap(settingsBody));
        QCOMPARE(received.number, Msg::SessionSettings);
        applySessionSettings(received.params, clientSettings);
        applyToPayloadState(clientSettings, app, version, user, client);
        // Equal keys show that the received settings, with the same application, version and user,
        // are enough for the client to derive them on its own.
        QCOMPARE(client.keys.des, server.keys.des);
        QCOMPARE(client.keys.aes, server.keys.aes);
        // The client has applied the settings by now, so its answer is already wrapped, and the
        // server must open it before it counts the session as acknowledged.
        const QByteArray ack = client.clientWrap(CodedParams{Msg::SessionAck, sessionAckList(clientSettings.compressionOn)}.encode());

        // Before the ack the server still sends plain payloads, and the client takes them.
        QCOMPARE(server.serverWrap("early"), QByteArray("early"));
        QCOMPARE(client.clientUnwrap("early"), QByteArray("early"));

        const CodedParams ackList = CodedParams::decode(server.serverUnwrap(ack));
        QCOMPARE(ackList.number, Msg::SessionAck);
        QCOMPARE(ackList.params.count(), 1);
        QCOMPARE(ackList.params.at(0).name(), QStringLiteral("COMPRESSION"));
        // Compression needs both ends: the server must want it and the client must have confirmed
        // it.
        server.compression = compress && ackList.params.asBoolean("COMPRESSION");
        // From here on serverWrap applies the mode. Setting it before the acknowledgement was read
        // would have wrapped the early body above.
        server.acknowledged = true;

        const QByteArray body = CodedMessage{Msg::Redirect, QStringLiteral("host2:9205")}.encode();
        const QByteArray wrapped = server.serverWrap(body);
        // All three rows use a mode other than 0, so the marker has to be present once the session
        // is acknowledged.
        QVERIFY(wrapped.startsWith(kEncryptedMarker));
        QCOMPARE(client.clientUnwrap(wrapped), body);
    }
};

} // namespace tst_common_payload

QTEST_GUILESS_MAIN(tst_common_payload::TestPayload)
#include "tst_payload.moc"
