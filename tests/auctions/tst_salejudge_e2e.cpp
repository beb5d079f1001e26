// A sale day under simulated internet bidders (zelto-bidserver simulate): the console puts fifty
// vehicles on the block one after the other and calls Gone on each while the bidders still bid
// on it (some of them bid only once a vehicle is gone), settling each as the winning bid
// dialog's Sale does. Every vehicle ends with exactly one sale, at the highest bid the database
// took, to the bidder who placed it, and no bid is taken after the hammer.
#include "consolesessions.h"
#include "auctions/saleroutines.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/datamodule/astaclientdataset.h"
#include "testprocesses.h"

#include <QDebug>
#include <QProcess>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

namespace tst_salejudge_e2e {

namespace {

const QString kClerkPassword = QStringLiteral("Pw-for-sale-day 1");
constexpr int kVehicles = 50;
constexpr int kFirstVehicle = 5001;
constexpr int kLane = 952;

QString bidServerProgram()
{
    return qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/zelto-bidserver");
}

} // namespace

class TestSaleJudgeE2e : public QObject
{
    Q_OBJECT

    BiddingServers m_servers;
    std::unique_ptr<ConnectionDm> m_clerk;
    ScriptedInteraction m_user;
    QTemporaryDir m_simulatorVar;
    QProcess m_simulator;

    QString db(const QString &sql) { return m_servers.db->value(sql).toString(); }
    // The failing vehicles' bids, sale and events, for the failure message.
    QString whatHappened(const QString &vehicles)
    {
        QString text;
        for (const QString &vehicle : vehicles.split(QLatin1Char(','))) {
            text += QStringLiteral("\nvehicle %1 sold: %2\nbids:\n%3\nevents:\n%4\n")
                        .arg(vehicle,
                             db(QStringLiteral("SELECT format('amount %s buyer %s bidcurbid %s biduserid %s bidmaxbid %s', sale_amount, buyer_id, "
                                               "bidcurbid, biduserid, bidmaxbid) FROM quendrix.pl_auction_inventory "
                                               "WHERE auction_id = 961 AND inventory_id = %1")
                                    .arg(vehicle)),
                             db(QStringLiteral("SELECT string_agg(format('  #%s %s max %s by %s at %s %s', id, bid_amt, bid_max, bidder_id, "
                                               "to_char(bid_datetime, 'HH24:MI:SS.US'), log_msg), E'\\n' ORDER BY id) FROM quendrix.pl_bid_history "
                                               "WHERE auction_id = 961 AND inventory_id = %1")
                                    .arg(vehicle)),
                             db(QStringLiteral("SELECT string_agg(format('  %s %s status %s amt %s by %s', event_seq, msg_name, params->>'status', "
                                               "params->>'amt', params->>'bidderid'), E'\\n' ORDER BY event_seq) "
                                               "FROM quendrix.pl_vb_event WHERE auction_id = 961 AND params->>'inventory_id' = '%1'")
                                    .arg(vehicle)));
        }
        return text;
    }
    QStringList databaseArguments() const
    {
        return {QStringLiteral("--db-host"), m_servers.db->host(), QStringLiteral("--db-port"), QString::number(m_servers.db->port()),
                QStringLiteral("--db-name"), m_servers.db->name()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        AnswerAsTheClerk(m_user);
        m_servers.startDatabase();
        REQUIRE_TESTDB(*m_servers.db);
        m_servers.startServers();
        QVERIFY(m_servers.bid);
        // The simulated bidders bid far more often than people do; the per-bidder cap would stop them.
        m_servers.bid->kill();
        m_servers.bid->setSetting(QStringLiteral("BidServer/BidsPerSecond"), 1000);
        m_servers.bid->setSetting(QStringLiteral("BidServer/BidBurst"), 1000);
        QVERIFY(m_servers.bid->start());
        // No pause after a bid on the console: the clerk's Gone is what the test times.
        QVERIFY(m_servers.db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET virbid_floortimer = 0, virbid_applettimer = 0 WHERE id = 91")));
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num) "
                                                  "SELECT g, 91, g FROM generate_series(%1, %2) g")
                                       .arg(kFirstVehicle)
                                       .arg(kFirstVehicle + kVehicles - 1)));
        QVERIFY(m_servers.db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                                  "SELECT 961, g, %1, g - %2 + 1 FROM generate_series(%2, %3) g")
                                       .arg(kLane)
                                       .arg(kFirstVehicle)
                                       .arg(kFirstVehicle + kVehicles - 1)));
        m_clerk = LoginConsoleClerk(m_servers, QStringLiteral("hammer"), kClerkPassword);
        QVERIFY(m_clerk);

        // Eight bidders of the pool's buyer domain: most answer every bid with the next amount or
        // jump, some bid only once a vehicle is gone (and must be refused).
        // Orgbox ids above the floor's bidder id 1, which a simulated bidder must not share.
        QVERIFY(m_servers.db->exec(QStringLiteral("SELECT setval('quendrix.seq_pl_orgbox', 50000)")));
        QProcess make;
        make.setProcessChannelMode(QProcess::ForwardedChannels);
        make.start(bidServerProgram(), QStringList{QStringLiteral("simulate"), QStringLiteral("--make-bidders"), QStringLiteral("8"),
                                                   QStringLiteral("--pool"), QStringLiteral("P91"), QStringLiteral("--var"),
                                                   m_simulatorVar.path()}
                                           + databaseArguments());
        QVERIFY(make.waitForFinished(kHangMs));
        QCOMPARE(make.exitCode(), 0);
        m_simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        EndWithTestProgram(m_simulator);
        m_simulator.start(bidServerProgram(),
                          QStringList{QStringLiteral("simulate"), QStringLiteral("--port"), QString::number(m_servers.bid->port()),
                                      QStringLiteral("--certificate"), m_servers.app->certificatePath(), QStringLiteral("--var"),
                                      m_simulatorVar.path(), QStringLiteral("--bidders"), QStringLiteral("8"), QStringLiteral("--auction"),
                                      QStringLiteral("961"), QStringLiteral("--seconds"), QStringLiteral("3600"), QStringLiteral("--rate"),
                                      QStringLiteral("40"), QStringLiteral("--strategies"), QStringLiteral("increment,jump,late"),
                                      QStringLiteral("--cap"), QStringLiteral("1000000")}
                              + databaseArguments());
        QVERIFY(m_simulator.waitForStarted());
        // The bidders bid on what the events show from the moment all of them follow the auction.
        QByteArray said;
        QVERIFY(QTest::qWaitFor(
            [&] {
                said += m_simulator.readAllStandardOutput();
                return said.contains("bidders in after:");
            },
            kHangMs));
    }

    void cleanupTestCase()
    {
        if (m_simulator.state() != QProcess::NotRunning) {
            m_simulator.kill();
            m_simulator.waitForFinished(kHangMs);
        }
        m_clerk.reset();
        m_servers.stop();
    }

    void fiftyGonesWhileTheBiddersBid()
    {
        QVERIFY(m_clerk);
        std::unique_ptr<TfrmVirtualBidding> console = OpenClerkConsole(m_servers, m_clerk.get(), false);
        // The clerk opens at 100; when the bidders were quicker (the opening bid refused), the
        // clerk takes the winning online bid as the start price, as often as another bid beats
        // it to the database. Cancelling would close the bidding and put the vehicle back on the
        // block. The cap only keeps a fault from asking forever.
        QHash<int, int> asked;
        console->AskStartPrice = [&asked](int vehicle) -> std::optional<TfrmVirtualBidding::TStartPrice> {
            const int times = asked[vehicle]++;
            if (times == 0)
                return TfrmVirtualBidding::TStartPrice{100, false};
            if (times > 100)
                return std::nullopt;
            return TfrmVirtualBidding::TStartPrice{0, true};
        };
        m_user.clear();
        // The settlement after Gone is the winning bid dialog's Sale as the server gets it: to the
        // internet high bidder, whose number the dialog proposes, at the high bid it takes over
        // from the vehicle's record when it opens. The dialog's
        // own window is exercised in tst_virtualsale_db; fifty of them would only cost time here.
        QStringList notSold;
        console->Settle = [&](int inventoryId, bool, bool &continueBidding) {
            continueBidding = false;
            ParamList keys;
            keys.add(QStringLiteral("auction_id"), qint64(961));
            keys.add(QStringLiteral("inventory_id"), qint64(inventoryId));
            SaleRoutines::TSaleEntry entry;
            entry.AuctionId = 961;
            entry.InventoryId = inventoryId;
            entry.BuyerId = m_clerk->GetSQLValue(QStringLiteral("select biduserid from pl_auction_inventory where auction_id=:auction_id "
                                                                "and inventory_id=:inventory_id"),
                                                 keys)
                                .toLongLong();
            entry.Amount = m_clerk->GetSQLValue(QStringLiteral("select bidcurbid from pl_auction_inventory where auction_id=:auction_id "
                                                               "and inventory_id=:inventory_id"),
                                                keys);
            ParamList bidder;
            bidder.add(QStringLiteral("auction_id"), qint64(961));
            bidder.add(QStringLiteral("bidder_id"), entry.BuyerId);
            entry.Badge = m_clerk->GetSQLValue(QStringLiteral("select sresult from pl_bc_register_bidder(:auction_id, :bidder_id)"), bidder)
                              .toLongLong();
            entry.WillCall = QStringLiteral("No");
            try {
                return SaleRoutines::SettleAtConsole(*m_clerk->DataConnection(), kLane, entry).Sold;
            } catch (const ZException &e) {
                notSold << QStringLiteral("%1: %2").arg(inventoryId).arg(e.message());
                return false;
            }
        };
        console->show();
        console->OpenConsole(961, kLane);
        QVERIFY(QTest::qWaitFor([&] { return console->Connection()->Connected(); }, kHangMs));
        QCOMPARE(console->adsCars->RecordCount(), kVehicles);
        console->adsCars->First();
        console->SetAsCurrentCar();
        for (int round = 0; round < kVehicles; ++round) {
            const int vehicle = kFirstVehicle + round;
            QCOMPARE(console->CurrentCarId, vehicle);
            console->StartBidding();
            // The bidders are on it: Gone comes while their bids are still going in.
            QVERIFY2(QTest::qWaitFor([&] { return console->LastAmount > 100; }, kHangMs), qPrintable(QString::number(vehicle)));
            console->Gone();
            QVERIFY2(notSold.isEmpty(), qPrintable(notSold.join(QLatin1Char('\n'))));
        }
        QVERIFY2(ErrorsShown(m_user).isEmpty(), qPrintable(ErrorsShown(m_user).join(QLatin1Char('\n'))));
        console->CloseConsole();
        m_simulator.kill();
        m_simulator.waitForFinished(kHangMs);

        const QString vehicles = QStringLiteral("inventory_id BETWEEN %1 AND %2").arg(kFirstVehicle).arg(kFirstVehicle + kVehicles - 1);
        // One sale per vehicle, in this auction and nowhere else.
        QCOMPARE(db(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE %1 AND nvl(is_sold, 0) = 1").arg(vehicles)),
                 QString::number(kVehicles));
        QCOMPARE(db(QStringLiteral("SELECT count(DISTINCT inventory_id) FROM quendrix.pl_auction_inventory WHERE %1").arg(vehicles)),
                 QString::number(kVehicles));
        // Each at the highest bid the database took, to the bidder who placed it (no proxy
        // maximum bids here, and a bidder never bids against its own high bid, so that is the
        // bid history's highest amount).
        const QString wrong = db(QStringLiteral("SELECT string_agg(AI.inventory_id::text, ',') FROM quendrix.pl_auction_inventory AI LEFT JOIN LATERAL "
                                   "(SELECT H.bid_amt, H.bidder_id FROM quendrix.pl_bid_history H "
                                   "WHERE H.auction_id = 961 AND H.inventory_id = AI.inventory_id ORDER BY H.bid_amt DESC, H.id LIMIT 1) T "
                                   "ON true WHERE AI.%1 AND (AI.sale_amount IS DISTINCT FROM T.bid_amt OR AI.buyer_id IS DISTINCT FROM T.bidder_id)")
                        .arg(vehicles));
        // The test log cuts a long failure message: what happened goes to the log whole.
        if (!wrong.isEmpty())
            qWarning().noquote() << whatHappened(wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("not sold at the highest bid: ") + wrong));
        QCOMPARE(db(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE %1 AND (buyer_id < 2 OR sale_amount <= 100)")
                        .arg(vehicles)),
                 QStringLiteral("0"));
        // No bid taken after the hammer: no bid event of a vehicle after the event that stopped
        // its bidding.
        QCOMPARE(db(QStringLiteral("SELECT count(*) FROM quendrix.pl_vb_event B WHERE B.auction_id = 961 AND B.msg_name = 'BID' "
                                   "AND B.event_seq > (SELECT min(G.event_seq) FROM quendrix.pl_vb_event G WHERE G.auction_id = 961 "
                                   "AND G.msg_name = 'SALE_LINE_PAUSED' AND G.params->>'inventory_id' = B.params->>'inventory_id')")),
                 QStringLiteral("0"));
        QCOMPARE(db(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE %1 AND bidcurbid <> sale_amount").arg(vehicles)),
                 QStringLiteral("0"));
    }
};

} // namespace tst_salejudge_e2e

QTEST_MAIN(tst_salejudge_e2e::TestSaleJudgeE2e)
#include "tst_salejudge_e2e.moc"
