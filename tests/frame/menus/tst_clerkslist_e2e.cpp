// A sale day on an auction of the clerk's own, not the demo's, through the program's main window
// and its menus after a real login: the clerk (the demo administrator) chooses the fresh auction, and "Print Clerk's List
// With Online Bids" registers the internet bidder who leads a vehicle as the auction's on-line
// buyer, stamps the auction, opens bid entry and builds the virtual-bidding menu from its sale
// line. The same entry on an auction that has not begun yet is refused and changes nothing.
// The sale day then goes on through the program's own windows: the sign-in desk signs a floor
// buyer in, bid entry sells one vehicle to that buyer, the live console sells the other one
// (its winning bid dialog taking the buyer's paddle), and the buyer desk shows both unpaid.
#include "testwaits.h"
#include "appserverprocess.h"
#include "auctions/bidserverconnection.h"
#include "bidfollower.h"
#include "bidserverprocess.h"
#include "clientsetup.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/tabs/seam.h"
#include "accounting/buyerpayments.h"
#include "auctions/bidenter.h"
#include "auctions/editvirtualbid.h"
#include "auctions/vbstartprice.h"
#include "auctions/virtualbidding.h"
#include "auctions/virtualbiddingwholecars.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "parties/buyersignin.h"
#include "printing/dialogs/selectdialogs.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "programmenus.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "printingrecorder.h"
#include "windowshot.h"

#include <QAction>
#include <algorithm>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

namespace tst_clerkslist_e2e {

namespace {

const QString kBidderPassword = QStringLiteral("saleday-bidder-1");

// The print engine with the program's own select dialog, but the clerk's list counted, not
// printed.
struct CountedPrints
{
    PrintingRecorder recorder;
    int printed = 0;
    CountedPrints()
    {
        recorder.whileAsked = [this](const QString &request) {
            if (request == QLatin1String("clerks list online bids"))
                ++printed;
        };
        realSelect(recorder);
    }
    // The recorder answers the select dialog with the program's own dialog.
    static void realSelect(PrintingRecorder &printing)
    {
        printing.selectId = [](const TWindowPlace &place, const QString &caption, const QString &sql) {
            QString name;
            return qint64(SelectIDFromQuery(&place.DataModule, caption, sql, name, place.Parent));
        };
    }
};

// The console's own dialogs on the way to a sale: the start price (100, the first floor bid) and
// the settlement, where the buyer is the paddle. False for any other window.
bool answerSaleDialog(QWidget *dialog, const QString &paddle, bool &settled)
{
    if (auto *price = qobject_cast<TfrmVBStartPrice *>(dialog)) {
        price->SetType(TfrmVBStartPrice::FirstPhysicalBid);
        price->edtStartPrice->setText(QStringLiteral("100"));
        QTest::keyClick(price->edtStartPrice, Qt::Key_Return);
        return true;
    }
    if (auto *settlement = qobject_cast<TfrmEditVirtualBid *>(dialog)) {
        settlement->edtBuyerNumber->setText(paddle);
        settlement->btnSave->click();
        settled = true;
        return true;
    }
    return false;
}

// The texts of the error boxes shown, apart from the messages.
QStringList errorsShown(const ScriptedInteraction &user)
{
    QStringList errors;
    for (qsizetype i = 0; i < user.asked.size(); ++i)
        if (user.asked.at(i).startsWith(QLatin1String("error")))
            errors << user.texts.at(i);
    return errors;
}

} // namespace

class TestClerksListE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    // The live console sells only while it reaches its bid server.
    std::unique_ptr<BidServerProcess> m_bid;
    QString m_pool;
    QString m_bidder;

    QString value(const QString &sql) { return m_db->value(sql).toString(); }

    // An auction of the demo pool starting at the given time, with a sale line of the pool and
    // two vehicles, the first led by the internet bidder's proxy bid; its id.
    QString newAuction(const QString &code, const QString &start, int firstVehicle)
    {
        const QString auction = value(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date, type, allow_vb) "
                                                     "VALUES (%1, '%2', %3, 'Regular', 1) RETURNING id")
                                          .arg(m_pool, code, start));
        const QString line = value(QStringLiteral("SELECT min(id) FROM quendrix.pl_sale_line WHERE pool_id = %1").arg(m_pool));
        if (auction.isEmpty() || line.isEmpty()
            || !m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES (%1, %2)").arg(auction, line))
            || !m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (id, pool_id, ctrl_num) VALUES (%1, %2, %1), (%3, %2, %3)")
                               .arg(firstVehicle)
                               .arg(m_pool)
                               .arg(firstVehicle + 1))
            || !m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, "
                                          "biduserid, bidcurbid, bidmaxbid) VALUES (%1, %2, %3, 1, %4, 350, 600), (%1, %5, %3, 2, NULL, NULL, NULL)")
                               .arg(auction)
                               .arg(firstVehicle)
                               .arg(line, m_bidder)
                               .arg(firstVehicle + 1)))
            return QString();
        return auction;
    }

    // Deselects the login's auction and chooses the one of that code through "Select Active
    // Auction...".
    static void choose(TfrmMain &window, ModalWatcher &watcher, const QString &code)
    {
        if (window.ActiveAuctionId() > 0)
            window.ExecuteAction(window.actEndAuction);
        watcher.onDialog = [code](QWidget *dialog) {
            auto *select = qobject_cast<TfrmIDSelect *>(dialog);
            if (!select)
                return;
            for (int i = 0; i < select->cmbID->count(); ++i) {
                if (select->cmbID->itemText(i).endsWith(QStringLiteral("  -  ") + code))
                    select->cmbID->setCurrentIndex(i);
            }
            select->accept();
        };
        window.UpdateActions();
        window.ExecuteAction(window.actStartAuction);
        watcher.onDialog = nullptr;
    }

    // Runs trigger with each modal window it opens (and what those open) handed to handle once,
    // from inside the window's own loop; message boxes get the watcher's answer.
    static void runModal(ModalWatcher &watcher, const std::function<void()> &trigger, const std::function<void(QWidget *)> &handle)
    {
        auto begun = std::make_shared<QSet<QWidget *>>();
        watcher.onDialog = [begun, handle](QWidget *dialog) {
            if (begun->contains(dialog))
                return;
            begun->insert(dialog);
            QPointer<QWidget> target = dialog;
            QTimer::singleShot(0, dialog, [target, handle] {
                if (target)
                    handle(target);
            });
        };
        trigger();
        watcher.onDialog = nullptr;
    }

    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        const QString hash = AppServerProcess::hashPassword(kPassword);
        QVERIFY(!hash.isEmpty());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.app_users SET password_hash = '%1' WHERE logindomain = 'DEMO' AND username = 'admin'")
                               .arg(hash)));
        m_pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'"));
        // The console may sell half a second after the last bid instead of the demo pool's three
        // seconds, and shows bids without the pool's delays: the test waits for each sale, and
        // none of its checks reads a countdown.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET virbid_soldtimer = 500, virbid_floortimer = 0, "
                                          "virbid_applettimer = 0 WHERE code = 'DEMO'")));
        m_bidder = value(QStringLiteral("SELECT min(o.id) FROM quendrix.pl_orgbox o JOIN quendrix.pl_login_info l ON l.id = o.login_info_id "
                                       "WHERE l.login_name = 'bidder01'"));
        QVERIFY(!m_pool.isEmpty() && !m_bidder.isEmpty());
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        m_bid = std::make_unique<BidServerProcess>(*m_db, m_server->certificatePath(), m_server->varPath() + QStringLiteral("/tls/server.key"));
        QVERIFY(m_bid->start());
        // The internet bidder logs in to the bid server with a password of the test's.
        const QString bidderHash = AppServerProcess::hashPassword(kBidderPassword);
        QVERIFY(!bidderHash.isEmpty());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_login_secret SET password_hash = '%1' WHERE login_info_id = "
                                          "(SELECT id FROM quendrix.pl_login_info WHERE login_name = 'bidder01')")
                               .arg(bidderHash)));
    }

    void cleanupTestCase()
    {
        ForgetTestServer();
        m_bid.reset();
    }

    void aSaleDayOnTheClerksOwnAuction()
    {
        const QString begun = newAuction(QStringLiteral("E2E BEGUN"), QStringLiteral("trunc(sysdate())"), 880001);
        const QString tomorrow = newAuction(QStringLiteral("E2E TOMORROW"), QStringLiteral("trunc(sysdate()) + 1"), 880011);
        QVERIFY(!begun.isEmpty() && !tomorrow.isEmpty());
        qxApplication().AppId = 0;
        LoginTo(*m_server, QStringLiteral("DEMO"), QStringLiteral("admin"), kPassword);
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        SessionDm dm;
        TfrmMain window;
        BindProgramMenus(window, registry, &dm);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return dm.DataAccessEnabled || dm.terminations > 0; }, kHangMs));
        // The program's own prints, but the clerk's list counted, not printed.
        CountedPrints prints;
        const int &printed = prints.printed;
        QAction *clerksList = window.findChild<QAction *>(QStringLiteral("actPrintCarListWithOnlineBids"));
        QAction *bidEnter = window.findChild<QAction *>(QStringLiteral("actBidEnter"));
        QVERIFY(clerksList && bidEnter);
        ModalWatcher watcher(QMessageBox::Yes);

        // Before the auction's start: refused, nobody registered, nothing stamped.
        choose(window, watcher, QStringLiteral("E2E TOMORROW"));
        QCOMPARE(window.ActiveAuctionId(), tomorrow.toInt());
        watcher.texts.clear();
        QVERIFY(window.ExecuteAction(clerksList));
        QCOMPARE(watcher.texts,
                 QStringList{QStringLiteral("You cannot execute this action for Auction \"E2E TOMORROW\": Online Bidding still continue!")});
        QCOMPARE(value(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM quendrix.pl_auction WHERE id = %1 "
                                      "AND date_online_bidders_added IS NOT NULL) FROM quendrix.pl_auction_buyers WHERE auction_id = %1")
                           .arg(tomorrow)),
                 QStringLiteral("0/0"));
        window.UpdateActions();
        QVERIFY(!bidEnter->isEnabled());

        // The auction that has begun: the winner is registered, the date stamped, bid entry opens
        // and the virtual-bidding menu shows the sale line.
        choose(window, watcher, QStringLiteral("E2E BEGUN"));
        QCOMPARE(window.ActiveAuctionId(), begun.toInt());
        window.UpdateActions();
        QVERIFY(!bidEnter->isEnabled());
        watcher.texts.clear();
        QVERIFY(window.ExecuteAction(clerksList));
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(printed, 1);
        QCOMPARE(value(QStringLiteral("SELECT string_agg(buyer_id || ':' || online_bidder, ',') FROM quendrix.pl_auction_buyers "
                                      "WHERE auction_id = %1").arg(begun)),
                 m_bidder + QStringLiteral(":1"));
        QCOMPARE(value(QStringLiteral("SELECT date_online_bidders_added IS NOT NULL FROM quendrix.pl_auction WHERE id = %1").arg(begun)),
                 QStringLiteral("true"));
        window.UpdateActions();
        QVERIFY(bidEnter->isEnabled());
        const QString line = value(QStringLiteral("SELECT SL.name FROM quendrix.pl_sale_line SL JOIN quendrix.pl_auction_sale_line ASL "
                                                  "ON ASL.sale_line_id = SL.id WHERE ASL.auction_id = %1").arg(begun));
        QVERIFY(window.VirtualBiddingItem->isEnabled());
        QCOMPARE(window.VirtualBiddingItem->actions().value(0) ? window.VirtualBiddingItem->actions().at(0)->text() : QString(), line);

        // The sale day goes on. The documents a sale prints are counted, not printed.
        PrintingRecorder documents;
        const qint64 floorBuyer = value(QStringLiteral("SELECT min(id) FROM quendrix.pl_orgbox WHERE name = 'Nora Fields'")).toLongLong();
        QVERIFY(floorBuyer > 0);
        const int first = 880001;
        const int second = 880002;

        // "Buyer Sign In/Out..." signs the floor buyer in to the active auction.
        QAction *signIn = window.findChild<QAction *>(QStringLiteral("actBuyerSignInOut"));
        QVERIFY(signIn && signIn->isEnabled());
        bool signedIn = false;
        watcher.texts.clear();
        runModal(watcher, [&] { window.ExecuteAction(signIn); }, [&](QWidget *dialog) {
            if (auto *desk = qobject_cast<TfrmBuyerSignIn *>(dialog)) {
                signedIn = desk->SignInBuyer(floorBuyer);
                desk->reject();
            }
        });
        QVERIFY2(signedIn, qPrintable(watcher.texts.join(u'|')));
        const QString paddle = value(QStringLiteral("SELECT paddle_num FROM quendrix.pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2 "
                                                    "AND checkin_date IS NOT NULL AND nvl(online_bidder, 0) = 0")
                                         .arg(begun)
                                         .arg(floorBuyer));
        QVERIFY(!paddle.isEmpty());

        // "Bid Enter..." sells the first vehicle to the floor buyer's paddle.
        bool saved = false;
        watcher.texts.clear();
        runModal(watcher, [&] { window.ExecuteAction(bidEnter); }, [&](QWidget *dialog) {
            auto *entry = qobject_cast<TfrmBidEnter *>(dialog);
            if (!entry)
                return qobject_cast<QDialog *>(dialog)->reject();
            if (entry->adsMaster->Locate(QStringLiteral("INVENTORY_ID"), first)) {
                type(entry->txtAmount, QStringLiteral("700"));
                type(entry->txtBuyerID, paddle);
                saved = entry->SaveBid();
            }
            entry->done(1);
        });
        QVERIFY2(saved, qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(value(QStringLiteral("SELECT nvl(is_sold, 0) || ':' || buyer_id || ':' || sale_amount::int FROM quendrix.pl_auction_inventory "
                                      "WHERE auction_id = %1 AND inventory_id = %2").arg(begun).arg(first)),
                 QStringLiteral("1:%1:700").arg(floorBuyer));
        const QStringList soldAtBidEntry = {QStringLiteral("block 880001"), QStringLiteral("receipt 880001"), QStringLiteral("gate pass 880001"),
                                            QStringLiteral("misc 880001")};
        QCOMPARE(documents.byVehicle(), soldAtBidEntry);

        // The sale line's item opens the live console: the second vehicle goes on the block, the
        // start price dialog opens the floor at 100, and after Gone the winning bid dialog takes
        // the floor buyer's paddle.
        TfrmVirtualBidding *console = nullptr;
        for (TfrmVirtualBidding *each : window.findChildren<TfrmVirtualBidding *>()) {
            if (!qobject_cast<TfrmVirtualBiddingWholeCars *>(each))
                console = each;
        }
        QVERIFY(console);
        QStringList consoleErrors;
        console->Connection()->Address = {QStringLiteral("127.0.0.1"), m_bid->port()};
        QAction *lineItem = window.VirtualBiddingItem->actions().value(0);
        QVERIFY(lineItem && lineItem->isEnabled());
        bool wentOnTheBlock = false;
        bool settled = false;
        watcher.texts.clear();
        runModal(watcher, [&] { lineItem->trigger(); }, [&](QWidget *dialog) {
            if (answerSaleDialog(dialog, paddle, settled))
                return;
            if (dialog != console)
                return qobject_cast<QDialog *>(dialog)->reject();
            const auto close = qScopeGuard([console] { console->reject(); });
            // The console's boxes while it runs; its questions (and the settlement's) answered Yes.
            ScriptedInteraction user;
            user.answer(QString(), true);
            const auto keep = qScopeGuard([&] { consoleErrors = errorsShown(user); });
            if (!console->adsCars->Locate(QStringLiteral("ID"), second))
                return;
            console->SetAsCurrentCar();
            wentOnTheBlock = console->CurrentCarId == second && console->RowStatus() == int(TfrmVirtualBidding::OnBlock);
            if (!wentOnTheBlock)
                return;
            console->StartBidding();
            if (!QTest::qWaitFor([console] { return console->actSold->isEnabled() && console->Connection()->Connected(); }, kHangMs))
                return;
            console->Gone();
        });
        QVERIFY2(wentOnTheBlock && settled, qPrintable((watcher.texts + consoleErrors).join(u'|')));
        QVERIFY2(consoleErrors.isEmpty(), qPrintable(consoleErrors.join(u'|')));
        QCOMPARE(value(QStringLiteral("SELECT nvl(is_sold, 0) || ':' || buyer_id || ':' || sale_amount::int FROM quendrix.pl_auction_inventory "
                                      "WHERE auction_id = %1 AND inventory_id = %2").arg(begun).arg(second)),
                 QStringLiteral("1:%1:100").arg(floorBuyer));
        // The console defers the buyer's documents to the monitor that prints them: none here.
        QCOMPARE(documents.byVehicle(), soldAtBidEntry);
        // The console gave the line back when it closed.
        QCOMPARE(value(QStringLiteral("SELECT nvl(virbid_status, 0) FROM quendrix.pl_auction_sale_line WHERE auction_id = %1").arg(begun)),
                 QStringLiteral("0"));

        // The sign-in desk's "Process" opens the buyer desk of the floor buyer: both vehicles unpaid.
        QList<qint64> unpaid;
        bool processed = false;
        watcher.texts.clear();
        runModal(watcher, [&] { window.ExecuteAction(signIn); }, [&](QWidget *dialog) {
            if (auto *payments = qobject_cast<TfrmBuyerPayments *>(dialog)) {
                for (payments->adsUnpaid->First(); !payments->adsUnpaid->Eof(); payments->adsUnpaid->Next())
                    unpaid << payments->adsUnpaid->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger();
                payments->reject();
                return;
            }
            auto *desk = qobject_cast<TfrmBuyerSignIn *>(dialog);
            if (!desk)
                return qobject_cast<QDialog *>(dialog)->reject();
            desk->RefreshRegister();
            if (desk->adsRegister->Locate(QStringLiteral("buyer_id"), floorBuyer) && desk->actProcessBuyer->isEnabled()) {
                processed = true;
                desk->actProcessBuyer->trigger();
            }
            desk->reject();
        });
        QVERIFY2(processed, qPrintable(watcher.texts.join(u'|')));
        std::sort(unpaid.begin(), unpaid.end());
        QCOMPARE(unpaid, (QList<qint64>{first, second}));
    }

    // The live console with an internet bidder already following the auction: it shows the
    // bidder in its user count. Then its bid server is killed under it: each try to reach it
    // again shows the connect error box and the registration's notice, the main connection brings
    // the auction's events meanwhile, and Gone sells over it. Every wait is on a condition.
    void theConsoleWaitsForItsBidServer()
    {
        const QString auction = newAuction(QStringLiteral("E2E AWAY"), QStringLiteral("trunc(sysdate())"), 880021);
        QVERIFY(!auction.isEmpty());
        const int vehicle = 880022;
        qxApplication().AppId = 0;
        LoginTo(*m_server, QStringLiteral("DEMO"), QStringLiteral("admin"), kPassword);
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        SessionDm dm;
        TfrmMain window;
        BindProgramMenus(window, registry, &dm);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return dm.DataAccessEnabled || dm.terminations > 0; }, kHangMs));
        // The sales' own documents and the clerk's list are recorded, not printed.
        PrintingRecorder documents;
        CountedPrints::realSelect(documents);
        ModalWatcher watcher(QMessageBox::Yes);
        choose(window, watcher, QStringLiteral("E2E AWAY"));
        QVERIFY(window.ExecuteAction(window.findChild<QAction *>(QStringLiteral("actPrintCarListWithOnlineBids"))));
        const qint64 floorBuyer = value(QStringLiteral("SELECT min(id) FROM quendrix.pl_orgbox WHERE name = 'Nora Fields'")).toLongLong();
        bool signedIn = false;
        runModal(watcher, [&] { window.ExecuteAction(window.findChild<QAction *>(QStringLiteral("actBuyerSignInOut"))); },
                 [&](QWidget *dialog) {
                     if (auto *desk = qobject_cast<TfrmBuyerSignIn *>(dialog)) {
                         signedIn = desk->SignInBuyer(floorBuyer);
                         desk->reject();
                     }
                 });
        QVERIFY2(signedIn, qPrintable(watcher.texts.join(u'|')));
        const QString paddle = value(QStringLiteral("SELECT paddle_num FROM quendrix.pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2 "
                                                    "AND nvl(online_bidder, 0) = 0")
                                         .arg(auction)
                                         .arg(floorBuyer));
        QVERIFY(!paddle.isEmpty());

        // An internet bidder follows the whole auction before the console opens its lane.
        BidFollower bidder(QSslCertificate::fromPath(m_server->certificatePath()));
        bidder.client.connectToServer(QStringLiteral("127.0.0.1"), m_bid->port());
        QVERIFY(QTest::qWaitFor([&] { return bidder.connected || bidder.disconnected; }, kHangMs) && bidder.connected);
        bidder.client.login(QStringLiteral("bidder01"), kBidderPassword);
        QVERIFY(QTest::qWaitFor([&] { return bidder.verdicts > 0; }, kHangMs));
        QVERIFY2(bidder.accepted, qPrintable(bidder.details.asString("Message")));
        bidder.client.registerFor(auction.toInt());
        QVERIFY(QTest::qWaitFor([&] { return !bidder.events.isEmpty(); }, kHangMs));

        TfrmVirtualBidding *console = nullptr;
        for (TfrmVirtualBidding *each : window.findChildren<TfrmVirtualBidding *>()) {
            if (!qobject_cast<TfrmVirtualBiddingWholeCars *>(each))
                console = each;
        }
        QVERIFY(console);
        QStringList errors;
        QStringList boxes;
        console->Connection()->Address = {QStringLiteral("127.0.0.1"), m_bid->port()};
        // The user counts the bid server tells the console (the application server's copies of
        // the same events carry none, and empty the panel as they come in).
        QList<qint64> counts;
        QObject::connect(console->Connection()->Transport(), &TBidTransport::received, console, [&counts](int number, const ParamList &list) {
            if (number == Msg::BidUpdate && list.contains(u"UserCount"))
                counts << list.asInteger("UserCount");
        });
        const QString unreachable = QStringLiteral("Error connecting to VB Server 127.0.0.1!!!");
        const auto sold = [&] {
            return value(QStringLiteral("SELECT nvl(is_sold, 0) || ':' || nvl(sale_amount::int, 0) FROM quendrix.pl_auction_inventory "
                                        "WHERE auction_id = %1 AND inventory_id = %2").arg(auction).arg(vehicle));
        };
        bool soldWhileAway = false;
        bool settled = false;
        int mainEvents = 0;
        QObject::connect(&dm, &TdmMain::bidUpdate, console, [&mainEvents] { ++mainEvents; });
        QAction *lineItem = window.VirtualBiddingItem->actions().value(0);
        QVERIFY(lineItem && lineItem->isEnabled());
        watcher.texts.clear();
        runModal(watcher, [&] { lineItem->trigger(); }, [&](QWidget *dialog) {
            if (answerSaleDialog(dialog, paddle, settled))
                return;
            if (dialog != console)
                return qobject_cast<QDialog *>(dialog)->reject();
            const auto close = qScopeGuard([console] { console->reject(); });
            // The console's boxes while it runs; its questions (and the settlement's) answered Yes.
            ScriptedInteraction user;
            user.answer(QString(), true);
            const auto keep = qScopeGuard([&] { errors = errorsShown(user); });
            if (!QTest::qWaitFor([&] { return console->Connection()->Connected() && !counts.isEmpty(); }, kHangMs)
                || !console->adsCars->Locate(QStringLiteral("ID"), vehicle))
                return;
            console->SetAsCurrentCar();
            console->StartBidding();
            if (!QTest::qWaitFor([console] { return console->actSold->isEnabled(); }, kHangMs))
                return;

            // The bid server goes away: a try to reach it again says so twice.
            m_bid->kill();
            if (!QTest::qWaitFor([console] { return !console->Connection()->Connected(); }, kHangMs))
                return;
            user.clear();
            QTest::mouseClick(console->btnRegisterForAuction, Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return user.texts.contains(TBidServerConnection::NotConnectedText()); }, kHangMs))
                return;
            boxes = user.texts;
            // Gone sells over the main connection, whose events the console now follows.
            mainEvents = 0;
            QTest::mouseClick(console->btnGone, Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return mainEvents > 0; }, kHangMs))
                return;
            QCoreApplication::processEvents();
            SaveWindowShot(*console, "virtual-bidding-bid-server-away");
            soldWhileAway = settled && sold() == QLatin1String("1:100");
        });
        // The bidder who came before the console is counted from its first event on.
        QVERIFY(!counts.isEmpty());
        QCOMPARE(counts.first(), 1);
        // (The lost connection may have said so first, with the same error box.)
        QCOMPARE(boxes.mid(std::max<qsizetype>(0, boxes.size() - 2)), (QStringList{unreachable, TBidServerConnection::NotConnectedText()}));
        QVERIFY2(boxes.size() <= 3 && boxes.count(unreachable) == boxes.size() - 1, qPrintable(boxes.join(u'|')));
        QVERIFY2(soldWhileAway, qPrintable((errors + watcher.texts).join(u'|')));
        QVERIFY(mainEvents > 0);
        QCOMPARE(sold(), QStringLiteral("1:100"));
    }
};

} // namespace tst_clerkslist_e2e

QTEST_MAIN(tst_clerkslist_e2e::TestClerksListE2e)
#include "tst_clerkslist_e2e.moc"
