// Sold and IF of the whole-car console against the schema: the buyer a typed number stands for
// (the car's internet high bidder, a registered buyer number, a paddle, a number nobody holds),
// what the console's Sold and IF post, print and propose, a sale to the badge the clerk typed at
// the price the console called, and the server's settlement routine refusing a sold car, an
// unregistered buyer, a car whose bidding the console did not stop, a session without the right
// and one of another pool.
#include "auctions/auctionservices.h"
#include "auctions/bidserverconnection.h"
#include "auctions/virtualbiddingwholecars.h"
#include "frame/datamodule/astaclientdataset.h"
#include "manualbidclock.h"
#include "saledaydb.h"
#include "sqlconnection.h"
#include "scriptedinteraction.h"
#include "testdatamodules.h"
#include "printingrecorder.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <optional>

namespace tst_wholecarsettle_db {

class TestWholeCarSettleDb : public QObject, public SaleDayDb
{
    Q_OBJECT

    ManualClock m_clock;
    // The documents the sales print, recorded per test function.
    std::optional<PrintingRecorder> m_documents;
    // The console whose progress text each print is made under (empty when none is watched).
    TProgressTexts *m_progress = nullptr;
    QStringList m_printProgress;

    QString vehicle(int id)
    {
        return row(QStringLiteral("SELECT willcall, is_sold, bid_amount::int, sale_amount::int, buyer_id, buyer_auction_id, buyer_fee::int "
                                  "FROM pl_auction_inventory WHERE inventory_id = %1")
                       .arg(id));
    }

    // The car on the block of lane 911 and its bidding stopped (Last Bid) by the session, the
    // current bid the bidder's at the amount.
    void stopBidding(const std::function<QString(const QString &)> &asSession, int car, int bidder, int amount)
    {
        for (const int status : {1, 2})
            QCOMPARE(asSession(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(901, 911, %1, %2)").arg(car).arg(status)), QString());
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = %1, bidcurbid = %2 WHERE inventory_id = %3")
                         .arg(bidder)
                         .arg(amount)
                         .arg(car)));
        QCOMPARE(asSession(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(901, 911, %1, 8)").arg(car)), QString());
    }
    static std::function<QString(const QString &)> on(QSqlDatabase session)
    {
        return [session](const QString &sql) {
            QSqlQuery q(session);
            return q.exec(sql) ? QString() : q.lastError().databaseText();
        };
    }

    // The console on the block with the car after Last Bid at the amount.
    void console(Dm &dm, int car, qint64 amount, std::unique_ptr<TfrmVirtualBiddingWholeCars> &vb)
    {
        // The console reaches its bid server: it may sell.
        auto *transport = new SilentTransport;
        transport->active = true;
        auto *connection = new TBidServerConnection(transport, new ManualClock::Timer(m_clock), new ManualClock::Timer(m_clock));
        connection->IssueTicket = [] { return QStringLiteral("t"); };
        vb = std::make_unique<TfrmVirtualBiddingWholeCars>(&dm, nullptr, connection);
        connection->setParent(vb.get());
        vb->show();
        vb->OpenConsole(901, 911);
        vb->chkDeferPrinting->setChecked(false);
        QVERIFY2(vb->adsCars->Locate(QStringLiteral("ID"), car), "the car is in the list");
        vb->CurrentCarId = car;
        vb->LastAmount = amount;
        vb->LastBidPending = true;
        vb->UpdateActions();
    }
    // Every box the consoles show; their questions are answered Yes, the buyer badge as proposed.
    ScriptedInteraction m_user;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_user.answer(QString(), true);
        m_user.answerWith(QStringLiteral("Buyer Badge #"), [this] { return QVariant(m_user.offered.constLast()); });
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(seed());
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name) VALUES "
                                    "(941, 8, '500', 'Floor Parts'), (942, 8, '600', 'Web Parts'), (943, 8, '700', 'Twin Motors'), "
                                    "(944, 8, '800', 'Late Motors')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name, active, city, state, is_company_owner) VALUES "
                                    "(951, 941, 6, 'Fred Floor', 1, 'Elko', 'NV', 1), (952, 942, 6, 'Wendy Web', 1, 'Reno', 'NV', 1), "
                                    "(953, 943, 6, 'Tom Twin', 1, 'Ely', 'NV', 1), (954, 943, 6, 'Tina Twin', 1, 'Ely', 'NV', 0), "
                                    "(955, 944, 6, 'Larry Late', 1, 'Vegas', 'NV', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make, auction_id, acv) "
                                    "SELECT g, 3, g + 1000, 'FORD', 901, 12345 FROM generate_series(701, 706) g")));
    }
    void init()
    {
        m_documents.emplace();
        // Each print is made under the console's progress text of the moment.
        m_documents->whileAsked = [this](const QString &) {
            if (m_progress)
                m_printProgress << m_progress->Current();
        };
        m_printProgress.clear();
        m_progress = nullptr;
        m_user.clear();
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET use_buyer_num_at_checkout = 0, bc_show_city = 0 WHERE id = 3")));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_inventory")));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_buyers")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) VALUES "
                                    "(901, 951, 101, 0), (901, 953, 301, 0), (901, 954, 302, 1)")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = NULL, buyer_id = NULL, bid_amt = NULL, buyer_fee = NULL")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                    "SELECT 901, g, 911, g - 700 FROM generate_series(701, 706) g")));
        QVERIFY(exec(QStringLiteral("DELETE FROM app_security")));
    }
    void cleanup() { m_documents.reset(); }

    // With buyer numbers at checkout, a typed number is first the car's own internet high
    // bidder of that buyer company, then a registered bidder of the company, then a paddle; a
    // buyer's number nobody holds yet is registered as a floor paddle, one no buyer has is
    // refused with the registration's words.
    void badgeResolution_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("buyer"); // 0: none
        QTest::addColumn<QString>("message");
        QTest::newRow("internet high bidder of that number") << 700 << 954 << QString();
        QTest::newRow("registered buyer number") << 500 << 951 << QString();
        QTest::newRow("paddle") << 301 << 953 << QString();
        QTest::newRow("unknown, registered as floor paddle") << 800 << 955 << QString();
        QTest::newRow("no buyer's number") << 888 << 0 << "This Paddle #888 Cannot Be Registered!";
    }
    void badgeResolution()
    {
        QFETCH(int, number);
        QFETCH(int, buyer);
        QFETCH(QString, message);
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_buyers WHERE buyer_id = 955")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET use_buyer_num_at_checkout = 1 WHERE id = 3")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET biduserid = 954, bidcurbid = 2000 WHERE inventory_id = 703")));
        Dm dm(m_db->connection());
        const std::optional<qint64> found = ResolveAuctionBuyer(nullptr, &dm, 901, 703, number);
        QCOMPARE(int(found.value_or(0)), buyer);
        QCOMPARE(m_user.boxes(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM pl_auction_buyers WHERE buyer_id = 955")), QLatin1String(number == 800 ? "1" : "0"));
    }

    // Sold posts the sale with the auction's fee, tells the audience and prints every document;
    // IF posts a will call and prints the block ticket only. The internet winner's registered
    // number is proposed.
    void soldAndIf_data()
    {
        QTest::addColumn<bool>("ifSale");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("Sold") << false << "No,1,1200,1200,952,303,150"
                              << QStringList{QStringLiteral("block 703"), QStringLiteral("receipt 703"), QStringLiteral("gate pass 703"),
                                             QStringLiteral("misc 703")};
        QTest::newRow("IF") << true << "Yes,null,1200,null,952,303,150" << QStringList{QStringLiteral("block 703")};
    }
    void soldAndIf()
    {
        QFETCH(bool, ifSale);
        QFETCH(QString, stored);
        QFETCH(QStringList, printed);
        // The clerk works as a session of the pool; the console took the lane.
        const QSqlDatabase session = m_db->openSession(QStringLiteral("clerk%1").arg(QTest::currentDataTag()),
                                                       QStringLiteral("zelto_session_user"), 3, false);
        Dm dm(session);
        std::unique_ptr<TfrmVirtualBiddingWholeCars> vb;
        console(dm, 703, 1200, vb);
        QVERIFY(vb);
        stopBidding(on(session), 703, 952, 1200);
        m_progress = &vb->Progress;
        vb->Settle(ifSale);
        m_progress = nullptr;
        // The next car is put on the block at once; it still lacks its auctioneer.
        QCOMPARE(m_user.told(), QStringList{QStringLiteral("Auctioneer Name must be set!")});
        QCOMPARE(m_user.asked.filter(QStringLiteral("line ")),
                 QStringList{(ifSale ? QStringLiteral("line [IF Sale For $1200]") : QStringLiteral("line [Sale For $1200]")) +
                             QStringLiteral(" Buyer Badge #")});
        QCOMPARE(m_user.offered, QStringList{QStringLiteral("303")});
        QCOMPARE(vehicle(703), stored);
        QCOMPARE(m_documents->byVehicle(), printed);
        // Each document prints under its own progress text.
        const QStringList texts = {QStringLiteral("Printing a block ticket..."), QStringLiteral("Printing a buyer invoice..."),
                                   QStringLiteral("Printing a gate pass..."), QStringLiteral("Printing a misc.document...")};
        QCOMPARE(m_printProgress, texts.mid(0, printed.size()));
        QVERIFY(!vb->LastBidPending);
        QCOMPARE(row(QStringLiteral("SELECT sale_date IS NOT NULL FROM pl_inventory WHERE id = 703")), QLatin1String(ifSale ? "false" : "true"));
    }

    // Sold goes to the buyer whose badge the clerk typed, at the price the console called: a floor
    // buyer over an internet bidder holding the bid, and a price other than the one stored.
    void soldToTheBadgeTyped_data()
    {
        QTest::addColumn<int>("holder");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a floor buyer over an internet high bid") << 954 << 1200 << "No,1,1200,1200,951,101";
        QTest::newRow("the console's price") << 1 << 1100 << "No,1,1100,1100,951,101";
    }
    void soldToTheBadgeTyped()
    {
        QFETCH(int, holder);
        QFETCH(int, shown);
        QFETCH(QString, stored);
        const QSqlDatabase session = m_db->openSession(QStringLiteral("clerkt%1").arg(QTest::currentDataTag()),
                                                       QStringLiteral("zelto_session_user"), 3, false);
        Dm dm(session);
        std::unique_ptr<TfrmVirtualBiddingWholeCars> vb;
        console(dm, 703, shown, vb);
        QVERIFY(vb);
        stopBidding(on(session), 703, holder, 1200);
        m_user.answerOnce(QStringLiteral("Buyer Badge #"), QStringLiteral("101"));
        QVERIFY(vb->btnSale->isEnabled());
        QTest::mouseClick(vb->btnSale, Qt::LeftButton);
        QCOMPARE(m_user.told(), QStringList{QStringLiteral("Auctioneer Name must be set!")});
        QCOMPARE(vehicle(703).section(u',', 0, 5), stored);
    }

    // A Sold that does not go through leaves the car waiting for the clerk's decision, nothing
    // written or printed: Cancel at the prompt, or a car another client sold meanwhile.
    void soldNotDone_data()
    {
        QTest::addColumn<QString>("badge"); // empty: Cancel
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("soldMeanwhile");
        QTest::addColumn<QString>("error");
        QTest::newRow("cancelled at the prompt") << QString() << 1200 << false << QString();
        QTest::newRow("sold meanwhile") << QStringLiteral("101") << 1200 << true
                                        << QStringLiteral("This Vehicle Has Already Been SOLD On ");
    }
    void soldNotDone()
    {
        QFETCH(QString, badge);
        QFETCH(int, shown);
        QFETCH(bool, soldMeanwhile);
        QFETCH(QString, error);
        const QSqlDatabase session = m_db->openSession(QStringLiteral("clerk%1").arg(QTest::currentDataTag()),
                                                       QStringLiteral("zelto_session_user"), 3, false);
        Dm dm(session);
        std::unique_ptr<TfrmVirtualBiddingWholeCars> vb;
        console(dm, 703, shown, vb);
        QVERIFY(vb);
        stopBidding(on(session), 703, 1, 1200);
        m_user.answerOnce(QStringLiteral("Buyer Badge #"), badge.isEmpty() ? QVariant() : QVariant(badge));
        if (soldMeanwhile)
            QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET sale_date = DATE '2026-12-01' WHERE id = 703")));
        const auto unsold = qScopeGuard([this] { exec(QStringLiteral("UPDATE pl_inventory SET sale_date = NULL WHERE id = 703")); });
        vb->Settle(false);
        QCOMPARE(m_user.told().size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QVERIFY2(m_user.told().constFirst().contains(error), qPrintable(m_user.told().constFirst()));
        QVERIFY(vb->LastBidPending);
        vb->UpdateActions();
        QVERIFY(vb->actSale->isEnabled());
        QVERIFY(vb->actContinue->isEnabled());
        QCOMPARE(vehicle(703), QStringLiteral("No,null,null,null,null,null,null"));
        QVERIFY(m_documents->asked.isEmpty());
    }

    // Last Bid that the server refuses (another console took the lane) leaves no decision open.
    void lastBidRefused()
    {
        const QSqlDatabase session = m_db->openSession(QStringLiteral("clerklast"), QStringLiteral("zelto_session_user"), 3, false);
        Dm dm(session);
        std::unique_ptr<TfrmVirtualBiddingWholeCars> vb;
        console(dm, 703, 1200, vb);
        QVERIFY(vb);
        for (const int status : {1, 2})
            QCOMPARE(on(session)(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(901, 911, 703, %1)").arg(status)), QString());
        QCOMPARE(m_db->execAsSession(3, 13, QStringLiteral("OTHER"), false, QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(901, 911, 0, 9, 1)")),
                 QString());
        vb->LastBidPending = false;
        vb->LastBid();
        QVERIFY(!vb->LastBidPending);
        QCOMPARE(m_user.told().size(), 1);
        QVERIFY2(m_user.told().constFirst().contains(QLatin1String("Another console")), qPrintable(m_user.told().constFirst()));
    }

    // The settlement routine as sessions of the pool and of another pool, after the pool's
    // console stopped the bidding on the car at 1,200 of the floor: each refusal writes nothing.
    void settlementRefusals_data()
    {
        QTest::addColumn<int>("pool");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("error");
        const QString sell = QStringLiteral("SELECT nfee, smessage FROM pl_vb_whole_car_settle(901, 911, 704, 951, 101, 1200, 0)");
        QTest::newRow("another pool") << 4 << QString() << sell << "not in one of your pool's auctions";
        QTest::newRow("sold already") << 3 << "UPDATE pl_inventory SET sale_date = trunc(sysdate()) WHERE id = 704" << sell
                                      << "Has Already Been SOLD";
        QTest::newRow("buyer not registered") << 3 << QString()
                                              << "SELECT nfee, smessage FROM pl_vb_whole_car_settle(901, 911, 704, 952, 555, 1200, 0)"
                                              << "is not registered";
        QTest::newRow("amount 0") << 3 << QString() << "SELECT nfee, smessage FROM pl_vb_whole_car_settle(901, 911, 704, 951, 101, 0, 0)"
                                  << "above 0";
        QTest::newRow("other sale line") << 3 << QString()
                                         << "SELECT nfee, smessage FROM pl_vb_whole_car_settle(901, 912, 704, 951, 101, 1200, 0)"
                                         << "not in this sale line";
        QTest::newRow("bidding not stopped") << 3 << "SELECT pkg_pl_bidding.setsalelinestatus(901, 911, 704, 2)" << sell << "not stopped";
        QTest::newRow("another console took the lane") << 3 << "SELECT pkg_pl_bidding.setsalelinestatus(901, 911, 0, 9, 1)" << sell
                                                       << "Another console";
        QTest::newRow("no right to Sold") << 3
                                          << "INSERT INTO app_security (appid, userid, form, control, value) VALUES "
                                             "(4, 1, 'frmVirtualBiddingWholeCars', 'actSale', 2)"
                                          << sell << "no right";
    }
    void settlementRefusals()
    {
        QFETCH(int, pool);
        QFETCH(QString, setup);
        QFETCH(QString, call);
        QFETCH(QString, error);
        const auto asClerk = [this](const QString &sql) { return m_db->execAsSession(3, 12, QStringLiteral("JSMITH"), false, sql); };
        QCOMPARE(asClerk(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(901, 911, 0, 9, 1)")), QString());
        stopBidding(asClerk, 704, 1, 1200);
        // Opening the lane comes from another console (a backend of its own), the other lane
        // changes from the clerk's console, the rest from the database.
        if (setup.contains(QLatin1String(", 0, 9, 1)")))
            QCOMPARE(on(m_db->openSession(QStringLiteral("other%1").arg(QTest::currentDataTag()), QStringLiteral("zelto_session_user"), 3,
                                          false))(setup),
                     QString());
        else if (setup.startsWith(QLatin1String("SELECT pkg_pl_bidding")))
            QCOMPARE(asClerk(setup), QString());
        else if (!setup.isEmpty())
            QVERIFY(exec(setup));
        const QString refused = m_db->execAsSession(pool, 12, QStringLiteral("JSMITH"), false, call);
        QVERIFY2(refused.contains(error), qPrintable(refused));
        QCOMPARE(vehicle(704), QStringLiteral("No,null,null,null,null,null,null"));
    }

    // The pool's session settles and the audience's message names the buyer's place.
    void settlementMessage()
    {
        QVERIFY(exec(QStringLiteral("UPDATE pl_pool SET bc_show_city = 1 WHERE id = 3")));
        QSqlDatabase session = m_db->openSession(QStringLiteral("settleok"), QStringLiteral("zelto_session_user"), 3, false);
        QCOMPARE(on(session)(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(901, 911, 0, 9, 1)")), QString());
        stopBidding(on(session), 705, 1, 800);
        QSqlQuery q(session);
        QVERIFY2(q.exec(QStringLiteral("SELECT nfee, smessage FROM pl_vb_whole_car_settle(901, 911, 705, 951, 101, 800, 1)")) && q.next(),
                 qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toInt(), 75);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Buyer: Elko, NV. WillCall: Yes."));
        QCOMPARE(vehicle(705), QStringLiteral("Yes,null,800,null,951,101,75"));
    }
};

} // namespace tst_wholecarsettle_db

QTEST_MAIN(tst_wholecarsettle_db::TestWholeCarSettleDb)
#include "tst_wholecarsettle_db.moc"
