// Who gets in to the bid server before logging in, through its protocol: connections that say
// nothing (or stop in their handshake) are closed soon, a crowd of them from a few addresses
// keeps no bidder out, and many connections guessing one bidder's password from one address get
// one guess at a time.
#include "appserverprocess.h"
#include "bidfollower.h"
#include "bidserverprocess.h"
#include "stalledconnection.h"
#include "testdb.h"
#include "testwaits.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

namespace tst_bidserver_admission {

namespace {

const QString kBidderPassword = QStringLiteral("Bidder-pw-1");
const QString kPatient = QStringLiteral("3600");

} // namespace

class TestBidServerAdmission : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_app; // its certificate and key serve the bid servers
    QList<QSslCertificate> m_certificate;

    std::unique_ptr<BidServerProcess> startServer(const QMap<QString, QString> &settings)
    {
        auto bid = std::make_unique<BidServerProcess>(*m_db, m_app->certificatePath(),
                                                      m_app->varPath() + QStringLiteral("/tls/server.key"));
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            bid->setSetting(it.key(), it.value());
        if (!bid->start())
            qWarning("the bid server did not start");
        return bid;
    }

    // A bidder's connection with its handshake done, or null.
    std::unique_ptr<BidFollower> connected(quint16 port, int ms = kHangMs)
    {
        auto follower = std::make_unique<BidFollower>(m_certificate);
        follower->client.connectToServer(QStringLiteral("127.0.0.1"), port);
        if (!WaitUntil([&] { return follower->connected || follower->disconnected; }, ms) || !follower->connected)
            return nullptr;
        return follower;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        if (!m_db->isValid())
            QSKIP(qPrintable(m_db->error()));
        QFile fixture(QStringLiteral(BID_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QVERIFY2(m_db->exec(QString::fromUtf8(fixture.readAll())), qPrintable(m_db->error()));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_login_secret SET password_hash = '%1'")
                               .arg(AppServerProcess::hashPassword(kBidderPassword))));
        m_app = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_app->start(), qPrintable(m_app->error()));
        m_certificate = QSslCertificate::fromPath(m_app->certificatePath());
    }

    void cleanupTestCase()
    {
        m_app.reset();
    }

    // A connection that says nothing, stops in its TLS handshake or after it, is closed once
    // LoginFrameTimeout has passed without its login, long before LoginTimeout.
    void silenceBeforeTheLoginIsClosedSoon_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("nothing at all") << "nothing";
        QTest::newRow("half a TLS handshake") << "half";
        QTest::newRow("TLS and then nothing") << "tls";
    }

    void silenceBeforeTheLoginIsClosedSoon()
    {
        QFETCH(QString, kind);
        const auto bid = startServer({{QStringLiteral("BidServer/LoginFrameTimeout"), QStringLiteral("1")},
                                      {QStringLiteral("BidServer/LoginTimeout"), kPatient}});
        constexpr int kFewSecondsMs = 30'000;
        if (kind == QLatin1String("tls")) {
            const auto follower = connected(bid->port());
            QVERIFY(follower);
            QVERIFY(WaitUntil([&] { return follower->disconnected; }, kFewSecondsMs));
            return;
        }
        const auto socket = stalledConnection(bid->port(), QStringLiteral("127.0.0.1"),
                                              kind == QLatin1String("half") ? Stall::HalfHandshake : Stall::Nothing);
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
        QVERIFY(socket->waitForDisconnected(kFewSecondsMs));
    }

    // Three hundred connections of five addresses that never log in fill the room for those
    // waiting to log in; a bidder of another address still gets in within the client's time
    // (15 s), and so does one more.
    void aCrowdOfFewAddressesKeepsNoBidderOut()
    {
        const auto bid = startServer({{QStringLiteral("BidServer/LoginFrameTimeout"), kPatient},
                                      {QStringLiteral("BidServer/LoginTimeout"), kPatient}});
        std::vector<std::unique_ptr<QTcpSocket>> crowd;
        for (int i = 0; i < 300; ++i)
            crowd.push_back(stalledConnection(bid->port(), QStringLiteral("127.0.0.%1").arg(2 + i % 5),
                                              i % 2 == 1 ? Stall::HalfHandshake : Stall::Nothing));
        // The last of them from each address found the room full and were refused or took places.
        QVERIFY(WaitUntil([&] { return bid->log().contains(QLatin1String("too many connections that have not logged in")); }, kHangMs));

        for (int bidder = 0; bidder < 2; ++bidder) {
            const auto follower = connected(bid->port(), 15'000);
            QVERIFY(follower);
            follower->client.login(QStringLiteral("ann"), kBidderPassword);
            QVERIFY(WaitUntil([&] { return follower->verdicts > 0 || follower->disconnected; }, 15'000));
            QVERIFY(follower->accepted);
        }
    }

    // Twenty connections guess ann's password at once while the first guess is held in its
    // check (the logins' table is locked by the test): the others are refused at once, and the
    // first is answered once it goes on.
    void guessesOfOneBidderWaitOneAtATime()
    {
        const auto bid = startServer({{QStringLiteral("Limits/OwnLockTimeout"), QStringLiteral("300")},
                                      {QStringLiteral("Limits/OwnStatementTimeout"), QStringLiteral("300")},
                                      {QStringLiteral("BidServer/LoginTimeout"), kPatient}});
        QSqlDatabase holder = m_db->newConnection(QStringLiteral("holder"));
        QVERIFY(holder.open());
        // Closing it ends the transaction, whatever way the test ends.
        const auto released = qScopeGuard([&] { holder.close(); });
        QVERIFY(holder.transaction());
        QSqlQuery hold(holder);
        QVERIFY2(hold.exec(QStringLiteral("LOCK TABLE quendrix.pl_login_secret IN ACCESS EXCLUSIVE MODE")),
                 qPrintable(hold.lastError().text()));

        const auto first = connected(bid->port());
        QVERIFY(first);
        first->client.login(QStringLiteral("ann"), QStringLiteral("a guess"));
        QVERIFY(WaitUntil(
            [&] {
                return m_db->value(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE wait_event_type = 'Lock' "
                                                  "AND query LIKE '%bidder_login%'"))
                           .toInt()
                       == 1;
            },
            kHangMs));
        std::vector<std::unique_ptr<BidFollower>> guessers;
        for (int i = 0; i < 20; ++i) {
            guessers.push_back(connected(bid->port()));
            QVERIFY(guessers.back());
            guessers.back()->client.login(QStringLiteral(" ANN"), QStringLiteral("guess %1").arg(i));
        }
        for (const auto &guesser : guessers) {
            QVERIFY(WaitUntil([&] { return guesser->verdicts > 0; }, kHangMs));
            QVERIFY(!guesser->accepted);
        }
        QCOMPARE(first->verdicts, 0);
        // Each line follows its verdict: one for each of the twenty, none for the first.
        QVERIFY(WaitUntil(
            [&] { return bid->log().count(QLatin1String("another login of the name from this address is being checked")) == 20; },
            kHangMs));

        hold.finish();
        holder.rollback();
        QVERIFY(WaitUntil([&] { return first->verdicts > 0; }, kHangMs));
        QVERIFY(!first->accepted);
        // The next attempt is its own: ann gets in.
        const auto ann = connected(bid->port());
        QVERIFY(ann);
        ann->client.login(QStringLiteral("ann"), kBidderPassword);
        QVERIFY(WaitUntil([&] { return ann->verdicts > 0; }, kHangMs));
        QVERIFY(ann->accepted);
    }
};

} // namespace tst_bidserver_admission

QTEST_GUILESS_MAIN(tst_bidserver_admission::TestBidServerAdmission)
#include "tst_bidserver_admission.moc"
