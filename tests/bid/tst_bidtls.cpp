// TLS between the bid server's I/O thread and its bidders, whatever the client negotiated: with
// each cipher suite of TLS 1.3 and with TLS 1.2, every frame arrives whole and in order, read as
// it comes or as a batch after a lag, the client never meets a record it cannot open, and the
// finish ends with a close_notify; a client that asked for a maximum fragment length gets no
// record longer than that; a client that updates its keys, or has the server update its own,
// goes on reading without a failed record; connections of different suites on one thread
// keep to their own keys; and a failed handshake ends with OpenSSL's reason.
#include "bid/bidfloors.h"
#include "bid/bidio.h"
#include "bid/bidsettings.h"
#include "common/frame.h"
#include "testwaits.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tst_bidtls {

namespace {

// The most a record carries, and the most sealing may add to it.
constexpr qsizetype kRecordBytes = 16 * 1024;
constexpr qsizetype kSealingBytes = 256;

// Numbered frames of mixed sizes: a bare header, about 200 bytes, up to a few KB, just over a
// record and several records long.
QList<QByteArray> mixedFrames(int first, int count)
{
    QList<QByteArray> frames;
    for (int i = first; i < first + count; ++i) {
        qsizetype filler = 0;
        switch (i % 10) {
        case 0:
            break;
        case 1:
        case 2:
        case 3:
        case 4:
            filler = 180 + i % 40;
            break;
        case 8:
            filler = kRecordBytes + 1;
            break;
        case 9:
            filler = 40'000 + (i * 131) % 30'000;
            break;
        default:
            filler = (i * 797) % 3000;
        }
        const QByteArray body = "event " + QByteArray::number(i) + ' ' + QByteArray(filler, char('a' + i % 26));
        frames.append(Frame{FrameKind::CodedParamList, 0, body}.encode());
    }
    return frames;
}

QByteArray joined(const QList<QByteArray> &frames)
{
    QByteArray all;
    for (const QByteArray &frame : frames)
        all += frame;
    return all;
}

// Where the bytes a client read part from those sent, for a failure's message.
QString difference(const QByteArray &got, const QByteArray &sent)
{
    qsizetype at = 0;
    while (at < got.size() && at < sent.size() && got.at(at) == sent.at(at))
        ++at;
    return QStringLiteral("%1 of %2 bytes, the same up to byte %3").arg(got.size()).arg(sent.size()).arg(at);
}

struct ClientTlsFree
{
    void operator()(SSL_CTX *context) const { SSL_CTX_free(context); }
};
using ClientTls = std::unique_ptr<SSL_CTX, ClientTlsFree>;

// suite: the one TLS 1.3 cipher suite it offers, empty for a client of TLS 1.2 only;
// fragmentCode: the maximum fragment length it asks for (0: none).
ClientTls clientTls(const QByteArray &suite, int fragmentCode)
{
    ClientTls context(SSL_CTX_new(TLS_client_method()));
    if (!context)
        return context;
    if (suite.isEmpty()) {
        SSL_CTX_set_max_proto_version(context.get(), TLS1_2_VERSION);
    } else {
        SSL_CTX_set_min_proto_version(context.get(), TLS1_3_VERSION);
        if (SSL_CTX_set_ciphersuites(context.get(), suite.constData()) != 1)
            return {};
    }
    if (fragmentCode > 0 && SSL_CTX_set_tlsext_max_fragment_length(context.get(), fragmentCode) != 1)
        return {};
    return context;
}

// The bidder's end of one connection over TLS. It reads the socket as it comes and hands OpenSSL
// one whole record at a time (through memory), so that the size of each record and what it
// carried are known; the first read that fails (other than at a clean or a plain end) is kept.
class TlsClient
{
public:
    TlsClient(int fd, SSL_CTX *context)
        : m_fd(fd)
        , m_ssl(SSL_new(context))
        , m_in(BIO_new(BIO_s_mem()))
        , m_out(BIO_new(BIO_s_mem()))
    {
        SSL_set_bio(m_ssl, m_in, m_out);
        SSL_set_connect_state(m_ssl);
    }
    ~TlsClient()
    {
        SSL_free(m_ssl);
        ::close(m_fd);
    }
    TlsClient(const TlsClient &) = delete;
    TlsClient &operator=(const TlsClient &) = delete;

    bool handshake()
    {
        const QDeadlineTimer deadline(kHangMs);
        for (;;) {
            const int result = SSL_do_handshake(m_ssl);
            if (!writeOut())
                return false;
            if (result == 1)
                break;
            if (SSL_get_error(m_ssl, result) != SSL_ERROR_WANT_READ || !receive(deadline) || m_ended || !m_failure.isEmpty())
                return false;
        }
        ERR_clear_error();
        m_open = true;
        return true;
    }
    // Until at least bytes plain bytes came, or the connection ended when bytes is -1; false at
    // a failed read, a timeout or an end before them.
    bool readUntil(qsizetype bytes)
    {
        const QDeadlineTimer deadline(kHangMs);
        while (bytes < 0 ? !m_ended : plain.size() < bytes) {
            if (m_ended || !m_failure.isEmpty() || !receive(deadline))
                return false;
        }
        return m_failure.isEmpty();
    }
    // Until at least bytes plain bytes came or the connection ended; false at a failed read or a
    // timeout.
    bool readUntilOrEnd(qsizetype bytes)
    {
        const QDeadlineTimer deadline(kHangMs);
        while (plain.size() < bytes && !m_ended) {
            if (!m_failure.isEmpty() || !receive(deadline))
                return false;
        }
        return m_failure.isEmpty();
    }
    bool write(const QByteArray &bytes)
    {
        return SSL_write(m_ssl, bytes.constData(), int(bytes.size())) == bytes.size() && writeOut();
    }
    // A KeyUpdate (type: whether the server is to update its own keys too); it leaves ahead of
    // bytes, sealed with the new keys.
    bool updateKeys(int type, const QByteArray &bytes) { return SSL_key_update(m_ssl, type) == 1 && write(bytes); }

    QByteArray plain;
    // What went wrong in a read, empty while nothing did.
    const QString &failure() const { return m_failure; }
    bool ended() const { return m_ended; }
    // The server's close_notify came.
    bool closedCleanly() const { return SSL_get_shutdown(m_ssl) & SSL_RECEIVED_SHUTDOWN; }
    // Of the records after the handshake: the longest on the wire, the most data one carried.
    qsizetype longestRecord() const { return m_longestRecord; }
    qsizetype mostCarried() const { return m_mostCarried; }
    SSL *ssl() const { return m_ssl; }

private:
    bool writeOut()
    {
        char buffer[16384];
        int count = 0;
        while ((count = BIO_read(m_out, buffer, sizeof buffer)) > 0) {
            if (::send(m_fd, buffer, size_t(count), MSG_NOSIGNAL) != count)
                return false;
        }
        return true;
    }
    bool receive(const QDeadlineTimer &deadline)
    {
        pollfd wait{m_fd, POLLIN, 0};
        if (::poll(&wait, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
            return false;
        char buffer[65536];
        const ssize_t count = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (count < 0)
            return errno == EINTR || errno == EAGAIN;
        if (count == 0) {
            m_ended = true;
            return true;
        }
        m_raw.append(buffer, count);
        constexpr qsizetype kHeader = 5;
        while (m_failure.isEmpty() && m_raw.size() >= kHeader) {
            const qsizetype length = quint8(m_raw.at(3)) << 8 | quint8(m_raw.at(4));
            if (m_raw.size() < kHeader + length)
                break;
            const bool data = m_raw.at(0) == SSL3_RT_APPLICATION_DATA;
            BIO_write(m_in, m_raw.constData(), int(kHeader + length));
            m_raw.remove(0, kHeader + length);
            const qsizetype carried = readRecord();
            if (m_open && data) {
                m_longestRecord = qMax(m_longestRecord, length);
                m_mostCarried = qMax(m_mostCarried, carried);
            }
            if (!writeOut())
                return false;
        }
        return true;
    }
    // Takes the record OpenSSL was given; the plain bytes it carried.
    qsizetype readRecord()
    {
        qsizetype carried = 0;
        for (;;) {
            m_buffer.resize(65536);
            const int read = SSL_read(m_ssl, m_buffer.data(), int(m_buffer.size()));
            if (read > 0) {
                plain.append(m_buffer.constData(), read);
                carried += read;
                continue;
            }
            const int error = SSL_get_error(m_ssl, read);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_ZERO_RETURN) {
                char text[256] = "no detail";
                if (const unsigned long code = ERR_peek_error())
                    ERR_error_string_n(code, text, sizeof text);
                m_failure = QStringLiteral("read failed (error %1: %2) after %3 plain bytes").arg(error).arg(QLatin1String(text)).arg(plain.size());
            }
            ERR_clear_error();
            return carried;
        }
    }

    int m_fd;
    SSL *m_ssl;
    BIO *m_in;
    BIO *m_out;
    QByteArray m_raw;
    QByteArray m_buffer;
    bool m_open = false;
    bool m_ended = false;
    QString m_failure;
    qsizetype m_longestRecord = 0;
    qsizetype m_mostCarried = 0;
};

} // namespace

class TestBidTls : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    SSL_CTX *m_serverTls = nullptr;
    BidServerSettings m_settings;
    BidFloors m_floors;
    QMutex m_mutex;
    QList<BidIoReport> m_reports;

    std::unique_ptr<BidIoThread> startThread()
    {
        m_reports.clear();
        auto thread = std::make_unique<BidIoThread>(0, m_settings, m_serverTls, m_floors, [this](QList<BidIoReport> reports) {
            const QMutexLocker lock(&m_mutex);
            m_reports += reports;
        });
        thread->start();
        return thread;
    }
    // A connection of the thread and its client's end after the handshake; the server side's
    // socket buffer is small, so that a reader that lags soon has frames wait at the server.
    std::pair<BidLink *, std::unique_ptr<TlsClient>> openConnection(BidIoThread &thread, quint64 id, SSL_CTX *client)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return {};
        const int sendBuffer = 4096;
        ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        auto *link = new BidLink(id, ends[0], false);
        thread.adopt(link);
        auto peer = std::make_unique<TlsClient>(ends[1], client);
        if (!peer->handshake()) {
            qWarning("handshake failed: %s", qPrintable(peer->failure()));
            thread.close(link);
            return {};
        }
        return {link, std::move(peer)};
    }
    QString endOf(quint64 id)
    {
        const QMutexLocker lock(&m_mutex);
        for (const BidIoReport &report : std::as_const(m_reports)) {
            if (report.kind == BidIoReport::Kind::Ended && report.id == id)
                return report.text.isEmpty() ? QStringLiteral("closed") : report.text;
        }
        return QString();
    }
    // The bodies of the frames the connection's client sent, in the order they were reported.
    QList<QByteArray> said(quint64 id)
    {
        const QMutexLocker lock(&m_mutex);
        QList<QByteArray> bodies;
        for (const BidIoReport &report : std::as_const(m_reports)) {
            if (report.kind == BidIoReport::Kind::Frames && report.id == id) {
                for (const Frame &frame : report.frames)
                    bodies.append(frame.body);
            }
        }
        return bodies;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The readers here lag on purpose, by batches of a megabyte or more: none is to be
        // dropped as too slow (the limit has tests of its own).
        m_settings.maxQueueBytes = 64 * 1024 * 1024;
        const QString key = m_dir.filePath(QStringLiteral("server.key"));
        const QString certificate = m_dir.filePath(QStringLiteral("server.crt"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
        QVERIFY(openssl.waitForFinished(60'000) && openssl.exitCode() == 0);
        QString error;
        m_serverTls = makeBidServerTls(certificate, key, &error);
        QVERIFY2(m_serverTls, qPrintable(error));
    }
    void cleanupTestCase() { SSL_CTX_free(m_serverTls); }

    void everyFrameWholeInOrderAndACleanEnd_data()
    {
        QTest::addColumn<QByteArray>("suite"); // empty: TLS 1.2
        QTest::addColumn<int>("fragmentCode"); // the maximum fragment length asked for, 0: none
        QTest::addColumn<int>("fragmentLimit");
        QTest::newRow("TLS 1.3 AES-128-GCM") << QByteArray("TLS_AES_128_GCM_SHA256") << 0 << 0;
        QTest::newRow("TLS 1.3 AES-256-GCM") << QByteArray("TLS_AES_256_GCM_SHA384") << 0 << 0;
        QTest::newRow("TLS 1.3 ChaCha20-Poly1305") << QByteArray("TLS_CHACHA20_POLY1305_SHA256") << 0 << 0;
        QTest::newRow("TLS 1.2") << QByteArray() << 0 << 0;
        // A client that asked for small records: every record, frames and the end alike.
        QTest::newRow("TLS 1.3 AES-128-GCM, 512-byte records") << QByteArray("TLS_AES_128_GCM_SHA256") << int(TLSEXT_max_fragment_length_512) << 512;
        QTest::newRow("TLS 1.3 AES-256-GCM, 1024-byte records") << QByteArray("TLS_AES_256_GCM_SHA384") << int(TLSEXT_max_fragment_length_1024) << 1024;
        QTest::newRow("TLS 1.3 ChaCha20-Poly1305, 4096-byte records") << QByteArray("TLS_CHACHA20_POLY1305_SHA256") << int(TLSEXT_max_fragment_length_4096) << 4096;
        QTest::newRow("TLS 1.2, 512-byte records") << QByteArray() << int(TLSEXT_max_fragment_length_512) << 512;
    }
    // Frames read as they come, then a batch that waited while the reader lagged, then a batch
    // behind which the server finishes the connection, all on one connection.
    void everyFrameWholeInOrderAndACleanEnd()
    {
        QFETCH(QByteArray, suite);
        QFETCH(int, fragmentCode);
        QFETCH(int, fragmentLimit);
        const ClientTls client = clientTls(suite, fragmentCode);
        QVERIFY(client);
        std::unique_ptr<BidIoThread> thread = startThread();
        auto [link, peer] = openConnection(*thread, 1, client.get());
        QVERIFY(link && peer);
        // What the test means to try is what was agreed.
        QCOMPARE(SSL_version(peer->ssl()), suite.isEmpty() ? TLS1_2_VERSION : TLS1_3_VERSION);
        if (!suite.isEmpty())
            QCOMPARE(QByteArray(SSL_CIPHER_standard_name(SSL_get_current_cipher(peer->ssl()))), suite);
        if (fragmentCode > 0)
            QCOMPARE(int(SSL_SESSION_get_max_fragment_length(SSL_get_session(peer->ssl()))), fragmentCode);

        QByteArray all;
        for (const QByteArray &frame : mixedFrames(0, 30)) {
            thread->send(link, frame);
            all += frame;
            QVERIFY2(peer->readUntil(all.size()), qPrintable(difference(peer->plain, all) + ' ' + peer->failure() + ' ' + endOf(1)));
        }
        QVERIFY2(peer->plain == all, qPrintable(difference(peer->plain, all)));

        const QList<QByteArray> batch = mixedFrames(30, 150);
        for (const QByteArray &frame : batch)
            thread->send(link, frame);
        all += joined(batch);
        QVERIFY2(peer->readUntil(all.size()), qPrintable(difference(peer->plain, all) + ' ' + peer->failure() + ' ' + endOf(1)));
        QVERIFY2(peer->plain == all, qPrintable(difference(peer->plain, all)));

        const QList<QByteArray> lastBatch = mixedFrames(180, 40);
        for (const QByteArray &frame : lastBatch)
            thread->send(link, frame);
        const QByteArray last = Frame{FrameKind::LoginVerdict, 0, "the last word"}.encode();
        thread->sendAndFinish(link, last);
        all += joined(lastBatch) + last;
        QVERIFY2(peer->readUntil(-1), qPrintable(difference(peer->plain, all) + ' ' + peer->failure() + ' ' + endOf(1)));
        QVERIFY2(peer->plain == all, qPrintable(difference(peer->plain, all)));
        QVERIFY(peer->closedCleanly());
        QVERIFY2(peer->failure().isEmpty(), qPrintable(peer->failure()));

        const qsizetype limit = fragmentLimit > 0 ? fragmentLimit : kRecordBytes;
        QVERIFY2(peer->mostCarried() <= limit, qPrintable(QString::number(peer->mostCarried())));
        QVERIFY2(peer->longestRecord() <= limit + kSealingBytes, qPrintable(QString::number(peer->longestRecord())));
        thread->close(link);
    }

    void failedHandshakeSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("reason");
        // A browser or a script speaking plain HTTP to the TLS port.
        QTest::newRow("plain HTTP") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n") << QStringLiteral("http request");
        // The start of a client hello, then the peer hangs up.
        QTest::newRow("hung up halfway") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) << QStringLiteral("eof");
    }
    // The log says why a handshake failed, not only that it did.
    void failedHandshakeSaysWhy()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QString, reason);
        std::unique_ptr<BidIoThread> thread = startThread();
        int ends[2];
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
        ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        thread->adopt(new BidLink(7, ends[0], false));
        QCOMPARE(::write(ends[1], sent.constData(), size_t(sent.size())), ssize_t(sent.size()));
        ::shutdown(ends[1], SHUT_WR);
        QTRY_VERIFY_WITH_TIMEOUT(!endOf(7).isEmpty(), kHangMs);
        ::close(ends[1]);
        QVERIFY2(endOf(7).startsWith(QStringLiteral("TLS handshake failed: ")), qPrintable(endOf(7)));
        QVERIFY2(endOf(7).contains(reason, Qt::CaseInsensitive), qPrintable(endOf(7)));
    }

    // Connections of each suite (two of one, with keys of their own) on one thread get the same
    // frames, handed over once for all of them as the server sends an event to a room; one lags
    // throughout and one has the server update its keys midway. Each gets every frame and its
    // own clean end.
    void suitesSideBySideOnOneThread()
    {
        const QList<QByteArray> suites{"TLS_AES_128_GCM_SHA256", "TLS_AES_256_GCM_SHA384", "TLS_CHACHA20_POLY1305_SHA256", QByteArray(),
                                       "TLS_AES_128_GCM_SHA256"};
        constexpr qsizetype kUpdating = 0;
        const qsizetype lagging = suites.size() - 1;
        std::unique_ptr<BidIoThread> thread = startThread();
        std::vector<ClientTls> contexts;
        std::vector<std::unique_ptr<TlsClient>> peers;
        QList<BidLink *> links;
        for (const QByteArray &suite : suites) {
            contexts.push_back(clientTls(suite, 0));
            QVERIFY(contexts.back());
            auto [link, peer] = openConnection(*thread, quint64(links.size() + 1), contexts.back().get());
            QVERIFY(link && peer);
            links.append(link);
            peers.push_back(std::move(peer));
        }

        QByteArray all;
        const QList<QByteArray> frames = mixedFrames(0, 200);
        for (int i = 0; i < frames.size(); ++i) {
            thread->send(links, frames.at(i));
            all += frames.at(i);
            if (i == 60) {
                // Two in one write: the server sends an update of its own while it reads them.
                const QByteArray first = Frame{FrameKind::CodedParamList, 0, "said 0"}.encode();
                const QByteArray second = Frame{FrameKind::CodedParamList, 0, "said 1"}.encode();
                QVERIFY(peers[kUpdating]->updateKeys(SSL_KEY_UPDATE_REQUESTED, first));
                QVERIFY(peers[kUpdating]->updateKeys(SSL_KEY_UPDATE_REQUESTED, second));
                // (The server may end that connection instead; the others go on.)
                QTRY_VERIFY_WITH_TIMEOUT(said(kUpdating + 1) == (QList<QByteArray>{"said 0", "said 1"}) || !endOf(kUpdating + 1).isEmpty(), kHangMs);
            }
            if (i % 10 == 9) {
                for (qsizetype p = 0; p < lagging; ++p) {
                    const bool read = p == kUpdating ? peers[p]->readUntilOrEnd(all.size()) : peers[p]->readUntil(all.size());
                    QVERIFY2(read, qPrintable(QStringLiteral("%1: %2 %3").arg(p).arg(difference(peers[p]->plain, all), peers[p]->failure())));
                }
            }
        }
        const QByteArray last = Frame{FrameKind::LoginVerdict, 0, "the last word"}.encode();
        for (BidLink *link : std::as_const(links))
            thread->sendAndFinish(link, last);
        all += last;
        for (qsizetype p = 0; p < qsizetype(peers.size()); ++p) {
            QVERIFY2(peers[p]->readUntil(-1), qPrintable(QStringLiteral("%1: %2 %3").arg(p).arg(difference(peers[p]->plain, all), peers[p]->failure())));
            QVERIFY2(all.startsWith(peers[p]->plain), qPrintable(QStringLiteral("%1: %2").arg(p).arg(difference(peers[p]->plain, all))));
            if (p == kUpdating && peers[p]->plain != all)
                continue;
            QVERIFY2(peers[p]->plain == all, qPrintable(QStringLiteral("%1: %2").arg(p).arg(difference(peers[p]->plain, all))));
            QVERIFY(peers[p]->closedCleanly());
        }
        for (BidLink *link : std::as_const(links))
            thread->close(link);
    }

    void keyUpdatesLeaveNoRecordUnreadable_data()
    {
        QTest::addColumn<QByteArray>("suite");
        QTest::addColumn<bool>("requested");
        for (const char *suite : {"TLS_AES_128_GCM_SHA256", "TLS_AES_256_GCM_SHA384", "TLS_CHACHA20_POLY1305_SHA256"}) {
            QTest::addRow("%s, server's keys too", suite) << QByteArray(suite) << true;
            QTest::addRow("%s, client's keys only", suite) << QByteArray(suite) << false;
        }
    }
    // The client updates its keys (and asks the server to update its own, or not) between
    // frames, while a batch waits at the server for it, and several times in a row while frames
    // keep coming. Whatever the server does about it, no record fails to open: it goes on, or,
    // where its own keys were to change, it may end the connection instead. Where only the
    // client's keys changed, it goes on.
    void keyUpdatesLeaveNoRecordUnreadable()
    {
        QFETCH(QByteArray, suite);
        QFETCH(bool, requested);
        const ClientTls client = clientTls(suite, 0);
        QVERIFY(client);
        std::unique_ptr<BidIoThread> thread = startThread();
        // Named apart: the lambdas below use them.
        const auto opened = openConnection(*thread, 1, client.get());
        BidLink *link = opened.first;
        TlsClient *peer = opened.second.get();
        QVERIFY(link && peer);
        QCOMPARE(QByteArray(SSL_CIPHER_standard_name(SSL_get_current_cipher(peer->ssl()))), suite);

        QByteArray all;
        QList<QByteArray> saidBodies;
        const auto update = [&] {
            const QByteArray body = "said " + QByteArray::number(saidBodies.size());
            saidBodies.append(body);
            return peer->updateKeys(requested ? SSL_KEY_UPDATE_REQUESTED : SSL_KEY_UPDATE_NOT_REQUESTED,
                                    Frame{FrameKind::CodedParamList, 0, body}.encode());
        };
        const auto sendFrames = [&](const QList<QByteArray> &frames) {
            for (const QByteArray &frame : frames)
                thread->send(link, frame);
            all += joined(frames);
        };
        // What came is what was sent, up to the end if the server ended the connection; true
        // while it goes on.
        const auto goesOn = [&] {
            if (!peer->readUntilOrEnd(all.size()) || !peer->failure().isEmpty())
                return false;
            if (!all.startsWith(peer->plain))
                return false;
            return !peer->ended() && peer->plain == all;
        };
        const auto check = [&](const char *when) {
            const bool on = goesOn();
            QVERIFY2(peer->failure().isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(when), peer->failure())));
            QVERIFY2(all.startsWith(peer->plain), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(when), difference(peer->plain, all))));
            QVERIFY2(on || (requested && peer->ended()),
                     qPrintable(QStringLiteral("%1: %2, %3").arg(QLatin1String(when), difference(peer->plain, all), endOf(1))));
        };

        sendFrames(mixedFrames(0, 10));
        QVERIFY2(peer->readUntil(all.size()), qPrintable(difference(peer->plain, all) + ' ' + peer->failure() + ' ' + endOf(1)));
        // Between frames: the next frames go once the server has taken the update.
        QVERIFY(update());
        QTRY_COMPARE_WITH_TIMEOUT(said(1), saidBodies, kHangMs);
        sendFrames(mixedFrames(10, 30));
        check("after an update between frames");
        if (QTest::currentTestFailed() || peer->ended())
            return;

        // Records made for the lagging reader before the update wait at the server; the server
        // takes the update meanwhile, and more frames come behind them.
        sendFrames(mixedFrames(40, 100));
        QVERIFY(update());
        QTRY_COMPARE_WITH_TIMEOUT(said(1), saidBodies, kHangMs);
        sendFrames(mixedFrames(140, 60));
        check("after an update while a batch waited");
        if (QTest::currentTestFailed() || peer->ended())
            return;

        // Two before the server writes again: where both ask the server to update its keys, it
        // sends its update of the first while it reads the second, not in a write of frames.
        QVERIFY(update());
        QVERIFY(update());
        QTRY_COMPARE_WITH_TIMEOUT(said(1), saidBodies, kHangMs);
        sendFrames(mixedFrames(200, 30));
        check("after two updates in one write");
        if (QTest::currentTestFailed() || peer->ended())
            return;

        // Several in a row, not waiting for the server to take each.
        for (int i = 0; i < 24; ++i) {
            sendFrames(mixedFrames(230 + i * 5, 5));
            if (i % 3 == 0)
                QVERIFY(update());
            if (i % 4 == 1 && !peer->readUntilOrEnd(all.size() - 20'000))
                break;
        }
        check("after updates in a row");
        if (QTest::currentTestFailed() || peer->ended())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(said(1), saidBodies, kHangMs);

        const QByteArray last = Frame{FrameKind::LoginVerdict, 0, "the last word"}.encode();
        thread->sendAndFinish(link, last);
        all += last;
        QVERIFY2(peer->readUntil(-1), qPrintable(difference(peer->plain, all) + ' ' + peer->failure()));
        QVERIFY2(peer->plain == all, qPrintable(difference(peer->plain, all)));
        QVERIFY(peer->closedCleanly());
        thread->close(link);
    }
};

} // namespace tst_bidtls

QTEST_GUILESS_MAIN(tst_bidtls::TestBidTls)
#include "tst_bidtls.moc"
