// Two zelto-bidserver processes behind one HAProxy address, the clients spread over them: every
// follower gets the events of the lanes it follows, and only those, in the auction's order
// whichever server it is on and whether it came back to that server directly (as offered) or
// stayed on the balancer; the bidder count covers both servers; one server killed in the middle
// of a lane, its clients come back through the balancer to the other, and every bid they were
// told was taken is in the bid history once. The direct login takes only the bidder's own
// ticket; the simulator follows the offer, and goes back to the balancer when it fails.
#include "testwaits.h"
#include "appserverprocess.h"
#include "balancerprocess.h"
#include "bidclerk.h"
#include "bidfollower.h"
#include "bidserverprocess.h"
#include "common/messages.h"
#include "testclient.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace tst_bidservers_e2e {

namespace {

const QString kBidderPassword = QStringLiteral("Bidder-pw-1");
constexpr int kAuction = 961;
constexpr int kLaneA = 951; // vehicles 971, 972
constexpr int kLaneB = 952; // vehicle 973

struct Client : BidFollower
{
    using BidFollower::BidFollower;
    QString name;
    QList<int> lanes;
    QString server; // the address of the server it came back to directly; empty: the balancer's
};

// The bidders the simulator logs in as (all with kBidderPassword).
const QStringList kSimulatedBidders{QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3"), QStringLiteral("b4")};

std::pair<QString, quint16> hostAndPort(const QString &address)
{
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    return {address.left(colon), quint16(address.mid(colon + 1).toUInt())};
}

} // namespace

class TestBidServersE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_app;
    std::vector<std::unique_ptr<BidServerProcess>> m_servers;
    std::unique_ptr<BalancerProcess> m_balancer;
    std::unique_ptr<TestClient> m_clerk;
    QList<QSslCertificate> m_certificate;

    // Connects to that address and logs in (ticket: a bidder's, instead of the password); null
    // when it is not accepted.
    std::unique_ptr<Client> logIn(const QString &host, quint16 port, const QString &name, const QString &password,
                                  const QString &ticket = {})
    {
        auto client = std::make_unique<Client>(m_certificate);
        client->name = name;
        client->client.connectToServer(host, port);
        if (!WaitUntil([&] { return client->connected || client->disconnected; }, kHangMs) || !client->connected)
            return nullptr;
        client->client.login(name, password, ticket);
        if (!WaitUntil([&] { return client->verdicts > 0 || client->disconnected; }, kHangMs) || !client->accepted)
            return nullptr;
        return client;
    }
    // Logs in through the balancer, comes back to the server that offers it directly with the
    // ticket (unless told to stay) and follows the lanes (none: all of them).
    std::unique_ptr<Client> follow(const QString &name, const QString &password, const QList<int> &lanes, bool takeOffer = true)
    {
        std::unique_ptr<Client> client = logIn(QStringLiteral("127.0.0.1"), m_balancer->port(), name, password);
        if (!client)
            return nullptr;
        const QString offer = client->details.asString("DirectAddress");
        // Every login through the balancer is offered a server of its own.
        if (offer.isEmpty())
            return nullptr;
        if (takeOffer) {
            const bool console = name.contains(QLatin1Char('\\'));
            const QString ticket = client->details.asString("Ticket");
            client->client.close();
            const auto [host, port] = hostAndPort(offer);
            client = console ? logIn(host, port, name, password) : logIn(host, port, name, QString(), ticket);
            if (!client || client->details.contains(QStringLiteral("DirectAddress")))
                return nullptr;
            client->server = offer;
        }
        client->lanes = lanes;
        client->client.registerFor(kAuction, lanes);
        if (!WaitUntil([&] { return !client->registrations.isEmpty() && !client->events.isEmpty(); }, kHangMs))
            return nullptr;
        return client;
    }
    QString ticket() { return bidclerk::ticket(*m_clerk); }
    QString setStatus(int saleLine, int inventoryId, int status) { return bidclerk::setStatus(*m_clerk, kAuction, saleLine, inventoryId, status); }
    QString openLine(int saleLine, int inventoryId)
    {
        for (const auto &[vehicle, status] : {std::pair{0, 9}, std::pair{inventoryId, 1}, std::pair{inventoryId, 2}}) {
            if (const QString refusal = setStatus(saleLine, vehicle, status); !refusal.isEmpty())
                return refusal;
        }
        return QString();
    }
    qint64 floorBid(int inventoryId, double amount) { return bidclerk::floorBid(*m_clerk, kAuction, inventoryId, amount, 2); }
    qint64 lastSeq() { return m_db->value(QStringLiteral("SELECT pkg_pl_bidding.last_event(%1)").arg(kAuction)).toLongLong(); }
    // The auction's events after first that reach a follower of these lanes, from the database.
    QList<qint64> expectedSeqs(qint64 first, const QList<int> &lanes)
    {
        QString filter;
        if (!lanes.isEmpty()) {
            QStringList ids{QStringLiteral("0")};
            for (const int lane : lanes)
                ids.append(QString::number(lane));
            filter = QStringLiteral(" AND (coalesce(sale_line_id, 0) IN (%1) OR msg_name IN ('SALE_LINE_OPEN', 'SALE_LINE_CLOSED'))")
                         .arg(ids.join(QLatin1Char(',')));
        }
        const QString list = m_db->value(QStringLiteral("SELECT string_agg(event_seq::text, ',' ORDER BY event_seq) FROM pl_vb_event "
                                                         "WHERE auction_id = %1 AND event_seq > %2%3")
                                              .arg(kAuction)
                                              .arg(first)
                                              .arg(filter))
                                 .toString();
        QList<qint64> seqs;
        for (const QString &seq : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            seqs.append(seq.toLongLong());
        return seqs;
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
        // Six more bidders of pool 91's buyer domain (b1..b6), and a vehicle on lane B.
        QVERIFY2(m_db->exec(QStringLiteral(
                     "INSERT INTO pl_login_info (id, domain_id, login_name, must_change_password) "
                     "SELECT 9120 + n, 901, 'b' || n, 0 FROM generate_series(1, 6) n; "
                     "INSERT INTO pl_login_secret (login_info_id, password_hash) SELECT 9120 + n, 'x' FROM generate_series(1, 6) n; "
                     "INSERT INTO pl_orgbox (id, company_id, type, name, login_info_id) "
                     "SELECT 9120 + n, 9101, 6, 'Bidder ' || n, 9120 + n FROM generate_series(1, 6) n; "
                     "INSERT INTO vb_billing_item (pl_orgbox_id, enabled, approval_status) SELECT 9120 + n, 1, 2 FROM generate_series(1, 6) n; "
                     "INSERT INTO pl_inventory (id, pool_id, ctrl_num) VALUES (973, 91, 3); "
                     "INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES (961, 973, 952, 1)")),
                 qPrintable(m_db->error()));
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, QStringLiteral("P91"), QStringLiteral("clerk"), kPassword, QStringLiteral("Clerk"),
                                              true, &error) > 0,
                 qPrintable(error));
        const QString hash = AppServerProcess::hashPassword(kBidderPassword);
        QVERIFY(!hash.isEmpty());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_login_secret SET password_hash = '%1'").arg(hash)));
        m_app = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_app->start(), qPrintable(m_app->error()));
        m_certificate = QSslCertificate::fromPath(m_app->certificatePath());
        QStringList sockets;
        for (int i = 0; i < 2; ++i) {
            m_servers.push_back(std::make_unique<BidServerProcess>(*m_db, m_app->certificatePath(),
                                                                   m_app->varPath() + QStringLiteral("/tls/server.key")));
            m_servers.back()->listenForBalancer();
            m_servers.back()->setSetting(QStringLiteral("BidServer/DirectAddress"), QStringLiteral("127.0.0.1:0"));
            QVERIFY(m_servers.back()->start());
            QVERIFY(!m_servers.back()->directAddress().isEmpty());
            sockets.append(m_servers.back()->balancerSocket());
        }
        m_balancer = std::make_unique<BalancerProcess>();
        QVERIFY2(m_balancer->start(sockets), qPrintable(m_balancer->error()));
        m_clerk = loggedInClient(*m_app, QStringLiteral("P91\\clerk"), kPassword);
        QVERIFY(m_clerk->isConnected());
    }
    void cleanupTestCase()
    {
        m_clerk.reset();
        m_balancer.reset();
        m_servers.clear();
        m_app.reset();
    }

    // Consoles of lane A and lane B, bidders of either lane and of the whole auction, spread over
    // the two servers, most of them come back to their server directly and some stay on the
    // balancer (b1 bids through it): each gets exactly its lanes' events (and every lane's
    // opening and closing), in the auction's order; the count each console shows covers both
    // servers.
    void eachFollowerGetsItsLanesInOrder()
    {
        const QString consoleTicket = ticket();
        std::vector<std::unique_ptr<Client>> clients;
        const struct
        {
            QString name;
            QList<int> lanes;
            bool takeOffer;
        } people[] = {{QStringLiteral("P91\\clerk"), {kLaneA}, true}, {QStringLiteral("P91\\clerk"), {kLaneB}, false},
                      {QStringLiteral("ann"), {}, true},              {QStringLiteral("bob"), {}, false},
                      {QStringLiteral("b1"), {kLaneA}, false},         {QStringLiteral("b2"), {kLaneA}, true},
                      {QStringLiteral("b3"), {kLaneB}, true},          {QStringLiteral("b4"), {kLaneB}, true},
                      {QStringLiteral("b5"), {kLaneA, kLaneB}, true}};
        QSet<QString> directServers;
        for (const auto &[name, lanes, takeOffer] : people) {
            const bool console = name.contains(QLatin1Char('\\'));
            clients.push_back(follow(name, console ? consoleTicket : kBidderPassword, lanes, takeOffer));
            QVERIFY2(clients.back(), qPrintable(name));
            QCOMPARE(clients.back()->server.isEmpty(), !takeOffer);
            directServers.insert(clients.back()->server);
        }
        // The balancer spread them: both servers took some directly.
        QVERIFY(directServers.contains(m_servers.front()->directAddress()));
        QVERIFY(directServers.contains(m_servers.back()->directAddress()));
        Client &consoleA = *clients.at(0);
        Client &consoleB = *clients.at(1);
        // Bidders of lane A: ann, bob, b1, b2, b5; of lane B: ann, bob, b3, b4, b5.
        for (Client *console : {&consoleA, &consoleB})
            QVERIFY(WaitUntil([&] { return console->events.constLast().asInteger("UserCount") == 5; }, kHangMs));
        Client &everything = *clients.at(2);
        QVERIFY(WaitUntil([&] { return everything.events.constLast().asInteger("UserCount") == 7; }, kHangMs));

        const qint64 first = lastSeq();
        QCOMPARE(openLine(kLaneA, 971), QString());
        QCOMPARE(openLine(kLaneB, 973), QString());
        QCOMPARE(floorBid(971, 500), 1);
        QCOMPARE(floorBid(973, 700), 1);
        for (Client *bidder : {clients.at(4).get(), clients.at(6).get()}) {
            const qint64 vehicle = bidder->lanes.constFirst() == kLaneA ? 971 : 973;
            const quint32 id = bidder->client.placeBid(vehicle, 5000);
            QVERIFY(WaitUntil([&] { return bidder->answers.contains(id); }, kHangMs));
            QCOMPARE(bidder->answers.value(id).asInteger("Result"), 1);
        }
        QCOMPARE(setStatus(kLaneB, 973, 8), QString());
        QCOMPARE(setStatus(kLaneB, 0, 0), QString());
        QCOMPARE(setStatus(kLaneA, 971, 8), QString());

        for (const std::unique_ptr<Client> &client : clients) {
            const QList<qint64> expected = expectedSeqs(first, client->lanes);
            QVERIFY(!expected.isEmpty());
            QVERIFY2(WaitUntil([&] { return client->lastSeq() >= expected.constLast(); }, kHangMs), qPrintable(client->name));
            QList<qint64> seen = client->changeSeqs();
            seen.erase(std::remove_if(seen.begin(), seen.end(), [first](qint64 seq) { return seq <= first; }), seen.end());
            QCOMPARE(seen, expected);
        }
        QCOMPARE(setStatus(kLaneA, 0, 0), QString());
    }

    // The balancer's header is taken only on the server's balancer socket, where the client is
    // the address it names (the throttles count that one: a refused login is logged with it,
    // beside the balancer's process). On the server's TCP ports, its own and the direct one, a
    // client is the address it comes from, and one that sends a header is refused and logged.
    void theBalancersHeaderNamesTheClient()
    {
        BidServerProcess &server = *m_servers.back();
        const QByteArray header("PROXY TCP4 192.0.2.44 127.0.0.1 5555 9202\r\n");
        const quint16 directPort = hostAndPort(server.directAddress()).second;
        for (const quint16 port : {server.port(), directPort}) {
            Client forged(m_certificate);
            forged.client.connectToServer(QStringLiteral("127.0.0.1"), port, header);
            QVERIFY(WaitUntil([&] { return forged.disconnected; }, kHangMs));
            QVERIFY(!forged.connected);
            QVERIFY(WaitUntil([&] { return server.log().count(QStringLiteral(": it sent a balancer's header claiming "
                                                                                   "192.0.2.44:5555;")) == (port == directPort ? 2 : 1); },
                                    kHangMs));
        }
        std::unique_ptr<Client> direct = logIn(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("nobody"), QStringLiteral("wrong"));
        QVERIFY(!direct);
        QVERIFY(WaitUntil([&] { return server.log().contains(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:\\d+ nobody: login refused"))); },
                                kHangMs));

        Client named(m_certificate);
        named.client.connectToLocalServer(server.balancerSocket(), QStringLiteral("127.0.0.1"), header);
        QVERIFY(WaitUntil([&] { return named.connected || named.disconnected; }, kHangMs));
        QVERIFY(named.connected);
        named.client.login(QStringLiteral("nobody"), QStringLiteral("wrong"));
        QVERIFY(WaitUntil([&] { return named.verdicts > 0; }, kHangMs));
        QVERIFY(!named.accepted);
        const QString line =
            QStringLiteral("192.0.2.44:5555 (balancer pid %1) nobody: login refused").arg(QCoreApplication::applicationPid());
        QVERIFY2(WaitUntil([&] { return server.log().contains(line); }, kHangMs), qPrintable(server.log().right(600)));
    }

    // Behind a balancer the connections waiting to log in are counted under the client its header
    // names: one client cannot take the place of another, and a connection that logs in or goes
    // gives its place back.
    void theBalancersClientsAreCappedApart()
    {
        BidServerProcess server(*m_db, m_app->certificatePath(), m_app->varPath() + QStringLiteral("/tls/server.key"));
        server.listenForBalancer();
        server.setSetting(QStringLiteral("BidServer/MaxPendingPerAddress"), 1);
        QVERIFY(server.start());
        const auto from = [&](const char *client) {
            auto connection = std::make_unique<Client>(m_certificate);
            connection->client.connectToLocalServer(server.balancerSocket(), QStringLiteral("127.0.0.1"),
                                                    QByteArray("PROXY TCP4 ") + client + " 127.0.0.1 5555 9202\r\n");
            return connection;
        };
        // Whether a new connection of that client is admitted: its login is answered (and ends
        // its wait), or it is closed unanswered.
        const auto admitted = [&](const char *client) {
            const std::unique_ptr<Client> probe = from(client);
            if (!WaitUntil([&] { return probe->connected || probe->disconnected; }, kHangMs) || !probe->connected)
                return false;
            probe->client.login(QStringLiteral("ann"), kBidderPassword);
            return WaitUntil([&] { return probe->verdicts > 0 || probe->disconnected; }, kHangMs) && probe->accepted;
        };
        // The server counts a connection once its I/O thread's report of it reaches the server's
        // own thread, which may come after the client's handshake is done: another client's
        // whole login goes first, by which time it has.
        const std::unique_ptr<Client> first = from("192.0.2.50");
        QVERIFY(WaitUntil([&] { return first->connected || first->disconnected; }, kHangMs));
        QVERIFY(first->connected);
        QVERIFY(admitted("192.0.2.51"));
        QVERIFY(!admitted("192.0.2.50"));
        first->client.login(QStringLiteral("ann"), kBidderPassword);
        QVERIFY(WaitUntil([&] { return first->verdicts > 0; }, kHangMs));
        QVERIFY(first->accepted);
        const std::unique_ptr<Client> second = from("192.0.2.50");
        QVERIFY(WaitUntil([&] { return second->connected || second->disconnected; }, kHangMs));
        QVERIFY(second->connected);
        QVERIFY(admitted("192.0.2.51"));
        QVERIFY(!admitted("192.0.2.50"));
        second->client.close();
        // Its place is free once the server has seen it go: asked again until then.
        QVERIFY(WaitUntil([&] { return admitted("192.0.2.50"); }, kHangMs));
    }

    // Straight to a server's direct port only a bidder's own ticket, still good and of a bidder
    // still approved, logs in; another bidder's or a made-up one is refused like a wrong
    // password. A login there is offered nothing: the client is where it should be.
    void theDirectLoginTakesOnlyTheBiddersOwnTicket()
    {
        std::unique_ptr<Client> ann = logIn(QStringLiteral("127.0.0.1"), m_balancer->port(), QStringLiteral("ann"), kBidderPassword);
        std::unique_ptr<Client> bob = logIn(QStringLiteral("127.0.0.1"), m_balancer->port(), QStringLiteral("bob"), kBidderPassword);
        QVERIFY(ann && bob);
        const QString offer = ann->details.asString("DirectAddress");
        QVERIFY(offer == m_servers.front()->directAddress() || offer == m_servers.back()->directAddress());
        const QString annsTicket = ann->details.asString("Ticket");
        const QString bobsTicket = bob->details.asString("Ticket");
        QVERIFY(!annsTicket.isEmpty() && !bobsTicket.isEmpty());
        const auto [host, port] = hostAndPort(offer);
        const struct
        {
            const char *label;
            QString ticket;
            QString revoke; // run before the login, undone after it
            bool accepted;
        } cases[] = {
            {"another bidder's ticket", bobsTicket, {}, false},
            {"a made-up ticket", QStringLiteral("0123456789abcdef0123456789abcdef"), {}, false},
            {"the approval revoked", annsTicket, QStringLiteral("1"), false},
            {"his own ticket", annsTicket, {}, true},
        };
        const QString approval = QStringLiteral("UPDATE vb_billing_item SET approval_status = %1 WHERE pl_orgbox_id = "
                                                "(SELECT o.id FROM pl_orgbox o JOIN pl_login_info l ON l.id = o.login_info_id "
                                                "WHERE l.login_name = 'ann')");
        for (const auto &row : cases) {
            if (!row.revoke.isEmpty())
                QVERIFY(m_db->exec(approval.arg(row.revoke)));
            Client direct(m_certificate);
            direct.client.connectToServer(host, port);
            QVERIFY2(WaitUntil([&] { return direct.connected || direct.disconnected; }, kHangMs) && direct.connected, row.label);
            direct.client.login(QStringLiteral("ann"), QString(), row.ticket);
            QVERIFY2(WaitUntil([&] { return direct.verdicts > 0 || direct.disconnected; }, kHangMs), row.label);
            if (!row.revoke.isEmpty())
                QVERIFY(m_db->exec(approval.arg(2)));
            QVERIFY2(direct.accepted == row.accepted, row.label);
            QVERIFY2(!direct.details.contains(QStringLiteral("DirectAddress")), row.label);
        }
    }

    // A bidder that names its lane at the login is offered that lane's server, whichever server
    // the balancer gave it: the bids on a lane's vehicles race on one server, which refuses the
    // late ones without asking the database. The two lanes here go to different servers.
    void aLanesBiddersAreOfferedOneServer()
    {
        const auto offers = [&](int lane) {
            QSet<QString> seen;
            // The balancer takes turns: two logins reach both servers.
            for (int i = 0; i < 2; ++i) {
                Client bidder(m_certificate);
                bidder.client.connectToServer(QStringLiteral("127.0.0.1"), m_balancer->port());
                if (!WaitUntil([&] { return bidder.connected || bidder.disconnected; }, kHangMs) || !bidder.connected)
                    return QSet<QString>{};
                bidder.client.login(QStringLiteral("b6"), kBidderPassword, QString(), {lane});
                if (!WaitUntil([&] { return bidder.verdicts > 0 || bidder.disconnected; }, kHangMs) || !bidder.accepted)
                    return QSet<QString>{};
                seen.insert(bidder.details.asString("DirectAddress"));
            }
            return seen;
        };
        // The servers tell each other their addresses when they start and every few seconds. (It
        // runs before the simulator's case, whose third server offers an address nobody reaches.)
        QSet<QString> laneA;
        QSet<QString> laneB;
        QVERIFY(WaitUntil(
            [&] {
                laneA = offers(kLaneA);
                laneB = offers(kLaneB);
                return laneA.size() == 1 && laneB.size() == 1;
            },
            kHangMs));
        QVERIFY(laneA != laneB);
        const QSet<QString> servers{m_servers.front()->directAddress(), m_servers.back()->directAddress()};
        QCOMPARE(laneA + laneB, servers);
    }

    // The simulator's bidders come back to the server that offers them, stay on the balancer
    // when told to ignore offers, and go back to the balancer (and stay there) when the address
    // offered cannot be reached; each way all of them follow the auction.
    void theSimulatorFollowsTheOffer()
    {
        QTemporaryDir var;
        QFile logins(var.filePath(QStringLiteral("sim-bidders.txt")));
        QVERIFY(logins.open(QIODevice::WriteOnly));
        for (const QString &name : kSimulatedBidders)
            logins.write((name + QLatin1Char(' ') + kBidderPassword + QLatin1Char('\n')).toUtf8());
        logins.close();
        // A server behind a balancer of its own that offers an address where nothing listens.
        BidServerProcess unreachable(*m_db, m_app->certificatePath(), m_app->varPath() + QStringLiteral("/tls/server.key"));
        unreachable.listenForBalancer();
        unreachable.setSetting(QStringLiteral("BidServer/DirectAddress"), QStringLiteral("127.0.0.2:0"));
        QVERIFY(unreachable.start());
        BalancerProcess unreachableBalancer;
        QVERIFY2(unreachableBalancer.start({unreachable.balancerSocket()}), qPrintable(unreachableBalancer.error()));
        const auto bidders = qsizetype(kSimulatedBidders.size());
        const struct
        {
            const char *label;
            quint16 port;
            QStringList extra;
            qsizetype onOffered;
            bool failed;
        } cases[] = {
            {"offer followed", m_balancer->port(), {}, bidders, false},
            {"offer ignored", m_balancer->port(), {QStringLiteral("--ignore-direct")}, 0, false},
            {"offered address unreachable", unreachableBalancer.port(), {}, 0, true},
        };
        for (const auto &row : cases) {
            QProcess simulator;
            simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            simulator.start(qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/zelto-bidserver"),
                            QStringList{QStringLiteral("simulate"), QStringLiteral("--port"), QString::number(row.port),
                                        QStringLiteral("--certificate"), m_app->certificatePath(), QStringLiteral("--var"), var.path(),
                                        QStringLiteral("--bidders"), QString::number(bidders), QStringLiteral("--auction"),
                                        QString::number(kAuction), QStringLiteral("--seconds"), QStringLiteral("1"),
                                        QStringLiteral("--strategies"), QStringLiteral("increment")}
                                + row.extra);
            QVERIFY2(simulator.waitForFinished(kHangMs), row.label);
            QCOMPARE(simulator.exitCode(), 0);
            const QString said = QString::fromUtf8(simulator.readAllStandardOutput());
            const auto figure = [&](const QString &line) {
                const QRegularExpressionMatch match = QRegularExpression(QRegularExpression::escape(line) + QStringLiteral(": (\\d+)")).match(said);
                return match.hasMatch() ? match.captured(1).toLongLong() : -1;
            };
            QVERIFY2(figure(QStringLiteral("bidders in")) == bidders, qPrintable(said));
            QVERIFY2(figure(QStringLiteral("bidders on the server that offered them")) == row.onOffered, qPrintable(said));
            QVERIFY2((figure(QStringLiteral("offers that failed (back to the given address)")) >= bidders) == row.failed, qPrintable(said));
        }
    }

    // One server dies while the bidders of lane A race: those that came back to it directly
    // find its address gone, come back through the balancer, are offered the other and get the
    // current state there; every bid a bidder was told was taken, before the kill or
    // after, is in the history once, and no bid is there twice.
    void aServerKilledMidLane()
    {
        QCOMPARE(openLine(kLaneA, 972), QString());
        std::vector<std::unique_ptr<Client>> bidders;
        for (const QString &name : {QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("b1"), QStringLiteral("b2"),
                                    QStringLiteral("b3"), QStringLiteral("b4")}) {
            bidders.push_back(follow(name, kBidderPassword, {kLaneA}));
            QVERIFY2(bidders.back(), qPrintable(name));
        }
        // Which of them the first server holds: they came back to it directly.
        const QString dyingServer = m_servers.front()->directAddress();
        const QString survivor = m_servers.back()->directAddress();
        std::vector<bool> onDying;
        for (const std::unique_ptr<Client> &bidder : bidders) {
            QVERIFY2(bidder->server == dyingServer || bidder->server == survivor, qPrintable(bidder->name));
            onDying.push_back(bidder->server == dyingServer);
        }
        const auto dying = std::count(onDying.cbegin(), onDying.cend(), true);
        QVERIFY2(dying > 0 && dying < qsizetype(bidders.size()), qPrintable(QString::number(dying)));
        QList<std::pair<QString, qint64>> takenBids; // bidder, amount
        const auto noteTaken = [&](const Client &bidder, const QHash<quint32, qint64> &amounts) {
            for (auto sent = amounts.cbegin(); sent != amounts.cend(); ++sent) {
                if (bidder.answers.value(sent.key()).asInteger("Result") == 1)
                    takenBids.append({bidder.name, sent.value()});
            }
        };
        // Each bidder bids three times, higher each time and apart from the others': the first
        // round is answered on both servers (so some bids taken by the first server are known),
        // the two others go back to back and the first server dies while they are on their way.
        std::vector<QHash<quint32, qint64>> sent(bidders.size());
        for (int round = 0; round < 3; ++round) {
            for (size_t i = 0; i < bidders.size(); ++i) {
                const qint64 amount = 10'000 + round * 1'000 + qint64(i) * 10;
                sent[i].insert(bidders.at(i)->client.placeBid(972, amount), amount);
            }
            if (round == 0) {
                QVERIFY(WaitUntil([&] {
                    for (size_t i = 0; i < bidders.size(); ++i) {
                        if (bidders.at(i)->answers.size() < sent.at(i).size())
                            return false;
                    }
                    return true;
                }, kHangMs));
            }
        }
        m_servers.front()->kill();
        // Those on the survivor get all their answers; those on the dead one lose their
        // connection and come back through the balancer.
        for (size_t i = 0; i < bidders.size(); ++i) {
            Client &bidder = *bidders.at(i);
            if (!onDying.at(i)) {
                QVERIFY(WaitUntil([&] { return bidder.answers.size() == sent.at(i).size(); }, kHangMs));
                QVERIFY(!bidder.disconnected);
                noteTaken(bidder, sent.at(i));
                continue;
            }
            QVERIFY2(WaitUntil([&] { return bidder.disconnected; }, kHangMs), qPrintable(bidder.name));
            noteTaken(bidder, sent.at(i));
            // The direct address is gone: back through the balancer, which offers the survivor.
            Client dead(m_certificate);
            const auto [deadHost, deadPort] = hostAndPort(dyingServer);
            dead.client.connectToServer(deadHost, deadPort);
            QVERIFY(WaitUntil([&] { return dead.connected || dead.disconnected; }, kHangMs));
            QVERIFY(!dead.connected);
            std::unique_ptr<Client> back = follow(bidder.name, kBidderPassword, {kLaneA});
            QVERIFY2(back, qPrintable(bidder.name));
            QCOMPARE(back->server, survivor);
            // It resynchronises: the snapshot carries the auction's number as the database has it.
            const ParamList &snapshot = back->events.constFirst();
            QCOMPARE(snapshot.asString("MsgName"), QStringLiteral("SNAPSHOT"));
            QVERIFY(snapshot.asInteger("EventSeq") <= lastSeq());
            QCOMPARE(snapshot.asInteger("inventory_id"), 972);
            bidders[i] = std::move(back);
            sent[i].clear();
        }
        // The sale goes on through the survivor: one more bid each, which every bidder sees.
        const qint64 before = lastSeq();
        for (size_t i = 0; i < bidders.size(); ++i) {
            const qint64 amount = 50'000 + qint64(i) * 1'000;
            const quint32 id = bidders.at(i)->client.placeBid(972, amount);
            QVERIFY(WaitUntil([&] { return bidders.at(i)->answers.contains(id); }, kHangMs));
            QCOMPARE(bidders.at(i)->answers.value(id).asInteger("Result"), 1);
            takenBids.append({bidders.at(i)->name, amount});
        }
        const qint64 last = lastSeq();
        QVERIFY(last >= before + qint64(bidders.size()));
        for (const std::unique_ptr<Client> &bidder : bidders) {
            QVERIFY(WaitUntil([&] { return bidder->lastSeq() >= last; }, kHangMs));
            QList<qint64> seen = bidder->changeSeqs();
            seen.erase(std::remove_if(seen.begin(), seen.end(), [before](qint64 seq) { return seq <= before; }), seen.end());
            QCOMPARE(seen, expectedSeqs(before, {kLaneA}));
        }
        for (const auto &[name, amount] : std::as_const(takenBids)) {
            QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_bid_history h JOIN pl_orgbox o ON o.id = h.bidder_id "
                                                "JOIN pl_login_info l ON l.id = o.login_info_id "
                                                "WHERE h.inventory_id = 972 AND l.login_name = '%1' AND h.bid_amt = %2")
                                     .arg(name)
                                     .arg(amount))
                         .toInt(),
                     1);
        }
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM (SELECT bidder_id, bid_amt FROM pl_bid_history WHERE inventory_id = 972 "
                                            "GROUP BY bidder_id, bid_amt HAVING count(*) > 1) twice"))
                     .toInt(),
                 0);
        QCOMPARE(setStatus(kLaneA, 972, 8), QString());
        QCOMPARE(setStatus(kLaneA, 0, 0), QString());
    }

};

} // namespace tst_bidservers_e2e

QTEST_MAIN(tst_bidservers_e2e::TestBidServersE2e)
#include "tst_bidservers_e2e.moc"
