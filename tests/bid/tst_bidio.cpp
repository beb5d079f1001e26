// The bid server's I/O thread writing to its connections, with TLS and without: every frame
// queued for a connection reaches it whole and in order, also when its reader lags and what
// waits meanwhile goes out as a batch of full records; a last frame before the close arrives
// before a clean end; and a connection that takes nothing is dropped once what waits for it,
// frames and records alike, passes the limit.
#include "bid/bidfloors.h"
#include "bid/bidio.h"
#include "bid/bidsettings.h"
#include "common/frame.h"
#include "testwaits.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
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

namespace tst_bidio {

namespace {

// Distinct frames of sizes from a few bytes to several records' worth.
QList<QByteArray> eventFrames(int count)
{
    QList<QByteArray> frames;
    for (int i = 0; i < count; ++i) {
        const qsizetype filler = (i * 797) % 3000 + (i % 50 == 7 ? 40'000 : 0);
        const QByteArray body = "event " + QByteArray::number(i) + ' ' + QByteArray(filler, char('a' + i % 26));
        frames.append(Frame{FrameKind::CodedParamList, 0, body}.encode());
    }
    return frames;
}

// The client's end of one connection: reads the socket as it comes, counts the TLS records
// that carry data, and decrypts them through memory.
class Peer
{
public:
    Peer(int fd, SSL_CTX *tls)
        : m_fd(fd)
    {
        if (tls) {
            m_ssl = SSL_new(tls);
            m_in = BIO_new(BIO_s_mem());
            m_out = BIO_new(BIO_s_mem());
            SSL_set_bio(m_ssl, m_in, m_out);
            SSL_set_connect_state(m_ssl);
        }
    }
    ~Peer()
    {
        if (m_ssl)
            SSL_free(m_ssl);
        ::close(m_fd);
    }

    // The TLS handshake, or the first bytes a client without TLS sends.
    bool start()
    {
        if (!m_ssl) {
            const QByteArray hello = Frame{FrameKind::Ping, 0, {}}.encode();
            return ::send(m_fd, hello.constData(), size_t(hello.size()), MSG_NOSIGNAL) == hello.size();
        }
        const QDeadlineTimer deadline(kHangMs);
        for (;;) {
            const int result = SSL_do_handshake(m_ssl);
            if (!writeOut())
                return false;
            if (result == 1)
                break;
            if (SSL_get_error(m_ssl, result) != SSL_ERROR_WANT_READ || !receive(deadline))
                return false;
        }
        m_records = 0;
        return true;
    }
    // Reads until at least bytes plain bytes came, or the connection ended when bytes is -1.
    bool readUntil(qsizetype bytes)
    {
        const QDeadlineTimer deadline(kHangMs);
        while (bytes < 0 ? !m_ended : plain.size() < bytes) {
            if (m_ended || !receive(deadline))
                return false;
        }
        return true;
    }
    QByteArray plain;
    int records() const { return m_records; }
    // TLS: the server's close_notify came before the end.
    bool closedCleanly() const { return m_ssl && (SSL_get_shutdown(m_ssl) & SSL_RECEIVED_SHUTDOWN); }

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
        if (!m_ssl) {
            plain.append(buffer, count);
            return true;
        }
        // Records are counted by their headers as they pass.
        m_raw.append(buffer, count);
        while (m_raw.size() >= 5) {
            const qsizetype length = 5 + (quint8(m_raw.at(3)) << 8 | quint8(m_raw.at(4)));
            if (m_raw.size() < length)
                break;
            if (m_raw.at(0) == 23)
                ++m_records;
            m_raw.remove(0, length);
        }
        BIO_write(m_in, buffer, int(count));
        for (;;) {
            const int read = SSL_read(m_ssl, buffer, sizeof buffer);
            if (read > 0) {
                plain.append(buffer, read);
                continue;
            }
            ERR_clear_error();
            break;
        }
        return writeOut();
    }

    int m_fd;
    SSL *m_ssl = nullptr;
    BIO *m_in = nullptr;
    BIO *m_out = nullptr;
    QByteArray m_raw;
    int m_records = 0;
    bool m_ended = false;
};

} // namespace

class TestBidIo : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    SSL_CTX *m_serverTls = nullptr;
    SSL_CTX *m_clientTls = nullptr;
    BidServerSettings m_settings;
    BidFloors m_floors;
    QMutex m_mutex;
    QList<BidIoReport> m_reports;

    std::unique_ptr<BidIoThread> startThread(bool tls)
    {
        m_reports.clear();
        auto thread = std::make_unique<BidIoThread>(0, m_settings, tls ? m_serverTls : nullptr, m_floors, [this](QList<BidIoReport> reports) {
            const QMutexLocker lock(&m_mutex);
            m_reports += reports;
        });
        thread->start();
        return thread;
    }
    // A connection of the thread and its client's end; sendBuffer: the server side's socket
    // buffer (0: the system's), small for a reader that lags.
    std::pair<BidLink *, std::unique_ptr<Peer>> openConnection(BidIoThread &thread, quint64 id, bool tls, int sendBuffer = 0)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return {};
        if (sendBuffer > 0)
            ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        auto *link = new BidLink(id, ends[0], false);
        thread.adopt(link);
        auto peer = std::make_unique<Peer>(ends[1], tls ? m_clientTls : nullptr);
        if (!peer->start())
            return {};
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

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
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
        m_clientTls = SSL_CTX_new(TLS_client_method());
        QVERIFY(m_clientTls);
    }
    void cleanupTestCase()
    {
        SSL_CTX_free(m_clientTls);
        SSL_CTX_free(m_serverTls);
    }

    void laggingReaderGetsEverythingInOrderAsABatch_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("TLS") << true;
        QTest::newRow("plain") << false;
    }
    // Two followers get the same frames; one reads as they come, the other only once all of
    // them were queued, so that most of its frames wait at the server meanwhile.
    void laggingReaderGetsEverythingInOrderAsABatch()
    {
        QFETCH(bool, tls);
        std::unique_ptr<BidIoThread> thread = startThread(tls);
        auto [reader, readerEnd] = openConnection(*thread, 1, tls);
        auto [lagging, laggingEnd] = openConnection(*thread, 2, tls, 4096);
        QVERIFY(reader && lagging);

        const QList<QByteArray> frames = eventFrames(300);
        QByteArray all;
        for (const QByteArray &frame : frames) {
            thread->send({lagging, reader}, frame);
            all += frame;
        }
        // The reader has the last frame: every frame is queued for the one lagging too.
        QVERIFY2(readerEnd->readUntil(all.size()), qPrintable(QStringLiteral("%1 of %2 bytes; %3, %4").arg(readerEnd->plain.size()).arg(all.size()).arg(endOf(1), endOf(2))));
        QCOMPARE(readerEnd->plain, all);
        QVERIFY(laggingEnd->readUntil(all.size()));
        QCOMPARE(laggingEnd->plain.size(), all.size());
        QCOMPARE(laggingEnd->plain, all);
        if (tls) {
            // A few records before its socket filled and the session tickets; then full ones, not
            // one per frame.
            QVERIFY2(laggingEnd->records() <= all.size() / (16 * 1024) + 12, qPrintable(QString::number(laggingEnd->records())));
        }

        // A last frame (a refused login's verdict), then the end: after what waited before it.
        const QByteArray last = Frame{FrameKind::LoginVerdict, 0, "the last word"}.encode();
        thread->send(lagging, frames.at(0));
        thread->sendAndFinish(lagging, last);
        QVERIFY(laggingEnd->readUntil(-1));
        QCOMPARE(laggingEnd->plain, all + frames.at(0) + last);
        if (tls)
            QVERIFY(laggingEnd->closedCleanly());
        QVERIFY(endOf(1).isEmpty());
        thread->close(reader);
        thread->close(lagging);
    }

    void aConnectionThatTakesNothingIsDropped_data() { laggingReaderGetsEverythingInOrderAsABatch_data(); }
    void aConnectionThatTakesNothingIsDropped()
    {
        QFETCH(bool, tls);
        const qint64 limit = m_settings.maxQueueBytes;
        m_settings.maxQueueBytes = 64 * 1024;
        const auto restore = qScopeGuard([&] { m_settings.maxQueueBytes = limit; });
        std::unique_ptr<BidIoThread> thread = startThread(tls);
        auto [stuck, stuckEnd] = openConnection(*thread, 1, tls, 4096);
        auto [reader, readerEnd] = openConnection(*thread, 2, tls);
        QVERIFY(stuck && reader);
        const QByteArray frame = Frame{FrameKind::CodedParamList, 0, QByteArray(2000, 'q')}.encode();
        QByteArray all;
        for (int i = 0; i < 100; ++i) {
            thread->send({stuck, reader}, frame);
            all += frame;
            QVERIFY(readerEnd->readUntil(all.size()));
        }
        QCOMPARE(readerEnd->plain, all);
        QTRY_COMPARE_WITH_TIMEOUT(endOf(1), QStringLiteral("too slow to take its events"), kHangMs);
        QVERIFY(endOf(2).isEmpty());
        thread->close(stuck);
        thread->close(reader);
    }
};

} // namespace tst_bidio

QTEST_GUILESS_MAIN(tst_bidio::TestBidIo)
#include "tst_bidio.moc"
