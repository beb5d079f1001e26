// The balancer's header in front of a client's bytes: both versions, the client's address read
// from it, the balancer's own connections, and what is refused; read from a socket without
// taking a byte of what follows it.
#include "core/proxyheader.h"

#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

namespace tst_server_proxyheader {

namespace {

// Builds a version 2 header: 12 signature bytes, one for version and command, one for the family,
// two for the length, then the addresses and extra zero bytes. The length counts only what follows
// these first 16 bytes.
QByteArray v2(quint8 command, quint8 family, const QByteArray &addresses, int extra = 0)
{
    // The signature has a zero as its fifth byte, so without the 12 the array would stop after
    // four.
    QByteArray header("\r\n\r\n\0\r\nQUIT\n", 12);
    // The high half of the byte is the version, 2, and the low half the command: 1 gives 0x21, 0
    // gives 0x20.
    header.append(char(0x20 | command));
    header.append(char(family));
    const int length = int(addresses.size()) + extra;
    // High byte first: 12 address bytes and 600 extra make 612, sent as 02 64.
    header.append(char(length >> 8));
    header.append(char(length & 0xff));
    header.append(addresses);
    header.append(QByteArray(extra, '\0'));
    return header;
}

// Two addresses of 4 bytes and two ports of 2, high byte first: 9c 40 is 40000 and 23 f2 is 9202.
QByteArray v4Addresses()
{
    // 192.0.2.7:40000 -> 10.0.0.1:9202
    return QByteArray("\xc0\x00\x02\x07\x0a\x00\x00\x01\x9c\x40\x23\xf2", 12);
}

} // namespace

class TestProxyHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The length is that of the header alone. Rows that are not Complete carry 0 and an empty
    // address as fillers, which parse() does not compare.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("address");
        using S = ProxyHeader::Status;
        const QByteArray line("PROXY TCP4 192.0.2.7 10.0.0.1 40000 9202\r\n");
        // The bytes after the line end must not count: the length stays 42 although 45 bytes are
        // given.
        QTest::newRow("v1 TCP4") << line + "tls" << int(S::Complete) << int(line.size()) << "192.0.2.7";
        QTest::newRow("v1 TCP6") << QByteArray("PROXY TCP6 2001:db8::5 2001:db8::1 40000 9202\r\n") << int(S::Complete) << 47
                                 << "2001:db8::5";
        QTest::newRow("v1 unknown: the balancer's own") << QByteArray("PROXY UNKNOWN\r\n") << int(S::Complete) << 15 << QString();
        // Twenty bytes end right after the client's address. The line may still go on, so this is
        // no error yet.
        QTest::newRow("v1 cut short") << line.left(20) << int(S::NeedMore) << 0 << QString();
        QTest::newRow("v1 family and address disagree")
            << QByteArray("PROXY TCP6 192.0.2.7 10.0.0.1 40000 9202\r\n") << int(S::Invalid) << 0 << QString();
        // A port ends at 65535.
        QTest::newRow("v1 bad port") << QByteArray("PROXY TCP4 192.0.2.7 10.0.0.1 70000 9202\r\n") << int(S::Invalid) << 0 << QString();
        // 131 bytes without a line end: the parser has to give up here, or a peer that sends no
        // end would be waited for indefinitely.
        QTest::newRow("v1 without its end") << QByteArray("PROXY TCP4 ") + QByteArray(120, '1') << int(S::Invalid) << 0 << QString();
        QTest::newRow("a client speaking first") << QByteArray("\x16\x03\x01\x02\x00", 5) << int(S::Invalid) << 0 << QString();
        QTest::newRow("nothing yet") << QByteArray() << int(S::NeedMore) << 0 << QString();
        const QByteArray tcp4 = v2(1, 0x11, v4Addresses());
        QTest::newRow("v2 TCP4") << tcp4 + "tls" << int(S::Complete) << 28 << "192.0.2.7";
        // 16 + 12 + 20 = 48: the extensions belong to the header and have to be skipped with it,
        // or they would be taken for the client's first bytes.
        QTest::newRow("v2 TCP4 with extensions") << v2(1, 0x11, v4Addresses(), 20) << int(S::Complete) << 48 << "192.0.2.7";
        // 36 bytes are two addresses of 16 and two ports of 2. Setting bytes 0, 1 and 15 makes the
        // first address 2001::5; the header is then 16 + 36 = 52 long.
        QByteArray v6(36, '\0');
        v6[0] = char(0x20);
        v6[1] = char(0x01);
        v6[15] = char(0x05);
        QTest::newRow("v2 TCP6") << v2(1, 0x21, v6) << int(S::Complete) << 52 << "2001::5";
        QTest::newRow("v2 local: the balancer's own") << v2(0, 0x00, {}) << int(S::Complete) << 16 << QString();
        // The 16 fixed bytes are there, but only 4 of the 12 address bytes they announce.
        QTest::newRow("v2 cut in its addresses") << tcp4.left(20) << int(S::NeedMore) << 0 << QString();
        QTest::newRow("v2 cut in its signature") << tcp4.left(7) << int(S::NeedMore) << 0 << QString();
        // The header is whole by its own length of 8, but TCP4 needs 12 bytes. Waiting would not
        // help, so it is Invalid and not NeedMore.
        QTest::newRow("v2 addresses too short") << v2(1, 0x11, v4Addresses().left(8)) << int(S::Invalid) << 0 << QString();
        QTest::newRow("v2 unix socket") << v2(1, 0x31, QByteArray(216, '\0')) << int(S::Invalid) << 0 << QString();
        // All 628 bytes are present, so it is the announced length of 612 that is refused, not a
        // missing rest.
        QTest::newRow("v2 longer than taken") << v2(1, 0x11, v4Addresses(), 600) << int(S::Invalid) << 0 << QString();
        QByteArray version3 = tcp4;
        // Only the version half of the byte changes, from 2 to 3; the command stays 1.
        version3[12] = char(0x31);
        QTest::newRow("v2 of another version") << version3 << int(S::Invalid) << 0 << QString();
    }
    void parse()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, status);
        QFETCH(int, length);
        QFETCH(QString, address);
        const ProxyHeader::Parsed parsed = ProxyHeader::parse(data);
        QCOMPARE(int(parsed.status), status);
        if (parsed.status == ProxyHeader::Status::Complete) {
            QCOMPARE(int(parsed.length), length);
            QCOMPARE(parsed.address, address);
        }
    }

    void ports()
    {
        QCOMPARE(ProxyHeader::parse("PROXY TCP4 192.0.2.7 10.0.0.1 40000 9202\r\n").client(), QStringLiteral("192.0.2.7:40000"));
        QCOMPARE(ProxyHeader::parse(v2(1, 0x11, v4Addresses())).client(), QStringLiteral("192.0.2.7:40000"));
        QByteArray v6(36, '\0');
        v6[15] = char(0x05);
        // The client's port follows the two addresses, at offset 32: 9c 41 is 40001.
        v6[32] = char(0x9c);
        v6[33] = char(0x41);
        QCOMPARE(ProxyHeader::parse(v2(1, 0x21, v6)).client(), QStringLiteral("::5:40001"));
    }

    // A connection that must carry no header: the client's own first bytes are left in the
    // socket for TLS; anything that begins as a header does, whole, broken or cut short, is
    // told apart (the server refuses it).
    void firstBytesOfAClient_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("began");
        using S = ProxyHeader::Status;
        QTest::newRow("TLS client hello") << QByteArray("\x16\x03\x01\x02\x00\x01", 6) << int(S::Invalid) << false;
        // A plain frame of 80 bytes begins with its length, "P" and three zeros.
        QTest::newRow("plain frame of 80 bytes") << QByteArray("P\0\0\0\x01\0\0\0\x07", 9) << int(S::Invalid) << false;
        // CR and LF match the start of the version 2 signature, but G stands where another CR
        // belongs. Two matching bytes are thus not enough to count as a header begun.
        QTest::newRow("CR of no header") << QByteArray("\r\nGET") << int(S::Invalid) << false;
        QTest::newRow("version 1") << QByteArray("PROXY TCP4 192.0.2.7 10.0.0.1 40000 9202\r\n") << int(S::Complete) << true;
        QTest::newRow("version 2") << v2(1, 0x11, v4Addresses()) << int(S::Complete) << true;
        QTest::newRow("version 1 broken") << QByteArray("PROXY TCP4 nonsense\r\n") << int(S::Invalid) << true;
        QTest::newRow("begun, then something else") << QByteArray("PROXY") << int(S::NeedMore) << true;
    }
    void firstBytesOfAClient()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(bool, began);
        // pair[1] plays the peer and pair[0] the server's end. Both are non-blocking, so a read
        // that finds nothing returns at once instead of hanging the test.
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
        QCOMPARE(::write(pair[1], bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ProxyHeader reader;
        QCOMPARE(int(reader.readAvailable(pair[0])), status);
        QCOMPARE(reader.beganLikeHeader(), began);
        if (!began) {
            char left[64] = {};
            // Getting the full count back shows that readAvailable took nothing, not even for rows
            // whose first byte fits a header.
            QCOMPARE(::read(pair[0], left, sizeof left), ssize_t(bytes.size()));
            QCOMPARE(QByteArray(left, bytes.size()), bytes);
        } else if (status == int(ProxyHeader::Status::NeedMore)) {
            // What comes next decides: not a header after all, and nothing of it is a client's.
            QCOMPARE(::write(pair[1], "Z", 1), ssize_t(1));
            // PROXY followed by Z can no longer become a header. The reader has to remember across
            // calls that it began like one, or the server would take the rest for a client's
            // bytes.
            QCOMPARE(reader.readAvailable(pair[0]), ProxyHeader::Status::Invalid);
            QVERIFY(reader.beganLikeHeader());
        }
        ::close(pair[0]);
        ::close(pair[1]);
    }

    // The header arrives in pieces; the bytes after it stay in the socket for TLS.
    void readFromASocket()
    {
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
        const QByteArray header = v2(1, 0x11, v4Addresses());
        ProxyHeader reader;
        // Ten bytes stop inside the 12-byte signature, so the same reader has to carry on from
        // there in its second call.
        QCOMPARE(::write(pair[1], header.constData(), 10), ssize_t(10));
        QCOMPARE(reader.readAvailable(pair[0]), ProxyHeader::Status::NeedMore);
        const QByteArray rest = header.mid(10) + "client hello";
        QCOMPARE(::write(pair[1], rest.constData(), size_t(rest.size())), ssize_t(rest.size()));
        QCOMPARE(reader.readAvailable(pair[0]), ProxyHeader::Status::Complete);
        QCOMPARE(reader.result().address, QStringLiteral("192.0.2.7"));
        char after[32] = {};
        // The buffer has room for 32 bytes, so header bytes left behind or client bytes swallowed
        // would change the count of 12.
        QCOMPARE(::read(pair[0], after, sizeof after), ssize_t(12));
        QCOMPARE(QByteArray(after, 12), QByteArray("client hello"));

        // Blocking: the balancer's own connection has no address; one that sends nothing in
        // time, or something else, is refused.
        ProxyHeader::Parsed parsed;
        // Filled beforehand, so that finding it empty shows readFrom cleared the old address.
        parsed.address = QStringLiteral("x");
        QString error;
        QCOMPARE(::write(pair[1], "PROXY UNKNOWN\r\n", 15), ssize_t(15));
        QVERIFY(ProxyHeader::readFrom(pair[0], 1000, &parsed, &error));
        QVERIFY(parsed.address.isEmpty());
        // The line before was consumed whole and the socket is empty, so this call runs into its
        // short limit.
        QVERIFY(!ProxyHeader::readFrom(pair[0], 50, &parsed, &error));
        QCOMPARE(::write(pair[1], "GET / HTTP/1.0\r\n", 16), ssize_t(16));
        // Here bytes are waiting, so the refusal comes from what they are and not from the time
        // limit.
        QVERIFY(!ProxyHeader::readFrom(pair[0], 1000, &parsed, &error));
        ::close(pair[0]);
        ::close(pair[1]);
    }
};

} // namespace tst_server_proxyheader

// The sockets are local pairs made within the process, so the tests open no port and need no
// server.
QTEST_GUILESS_MAIN(tst_server_proxyheader::TestProxyHeader)
#include "tst_proxyheader.moc"
