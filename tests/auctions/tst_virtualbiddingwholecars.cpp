// The whole-car console over a scripted data module: the auction data a visited car takes, the
// refusals of Set As Current Car, the initial bid and its refusal, the fixed increments, Last Bid
// and Continue, and the lights on the console and its auctioneer screens.
#include "auctions/auctionerscreenwholecars.h"
#include "auctions/bidserverconnection.h"
#include "auctions/virtualbiddingwholecars.h"
#include "common/decimal.h"
#include "common/messages.h"
#include "common/paramlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "manualbidclock.h"
#include "scriptedconnection.h"
#include "scriptedinteraction.h"
#include "testdatamodules.h"
#include "windowshot.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QHeaderView>
#include <QTest>

namespace tst_virtualbiddingwholecars {

namespace {

using Dm = OfflineDataModule<ScriptedConnection>;

// The sale line's cars: 801 complete, 802 without any auction data (its title came in), 803
// with its own auctioneer only, 804 with an auctioneer but no block clerk.
// firstStatus: the virtual-bidding status the server holds for the first car, 801.
void scriptCars(Dm &dm, bool rereadGivesServersNames = false, qint64 firstStatus = 1)
{
    dm.DataAccessEnabled = true;
    QList<ColumnDesc> columns;
    const QStringList texts = {QStringLiteral("RUN_NUMBER"),      QStringLiteral("SALE_DATE"),         QStringLiteral("AUCTIONEER_NAME"),
                               QStringLiteral("BLOCK_CLERK_NAME"), QStringLiteral("TITLE_IN_HANDS"), QStringLiteral("TITLE_STATE_RECEIVED_DATE"),
                               QStringLiteral("REPRESENTATIVE_NAME"), QStringLiteral("PICTURE1"), QStringLiteral("WILLCALL")};
    for (const char *name : {"ID", "CTRL_NUM", "RUN_NUMBER", "SALE_DATE", "IS_SOLD", "VIRBID_STATUS", "ACV", "FILING_ID",
                             "AUCTIONEER_NAME", "BLOCK_CLERK_NAME", "TITLE_IN_HANDS", "TITLE_STATE_RECEIVED_DATE",
                             "REPRESENTATIVE_NAME", "PICTURE1", "WILLCALL"}) {
        const bool text = texts.contains(QLatin1String(name));
        columns.append({QLatin1String(name), text ? ColumnType::String : ColumnType::Integer, text ? 255 : 0});
    }
    // The floor and the best price elsewhere come as the database's decimals.
    columns.append({QStringLiteral("MINIMUM_BID"), ColumnType::Decimal, 0});
    columns.append({QStringLiteral("PREVIOUS_MAXBID"), ColumnType::Decimal, 0});
    const QVariant none;
    const QVariant floor = QVariant::fromValue(*Decimal::fromText(QByteArrayView("12500")));
    const QVariant previousMax = QVariant::fromValue(*Decimal::fromText(QByteArrayView("11750.5")));
    const auto car = [&](qint64 id, qint64 status, const QVariant &auctioneer, const QVariant &clerk, const QVariant &title,
                         const QVariant &received) {
        return QVariantList{id, id - 700, QStringLiteral("A%1").arg(id - 800, 3, 10, QLatin1Char('0')), none, 0, status, 5000, 77,
                            auctioneer, clerk, title, received, QStringLiteral("PAT DEALER"), QString(), QStringLiteral("No"), floor,
                            previousMax};
    };
    // A row read again finds nothing new (the list keeps its rows), or 801 as the server holds it.
    dm.connection.answer(QStringLiteral("AI.id=:id"), columns,
                         rereadGivesServersNames || firstStatus != 1
                             ? QList<QVariantList>{car(801, firstStatus, QStringLiteral("Bob Harlan"), QStringLiteral("Gina Patel"),
                                                       QStringLiteral("YES"), none)}
                             : QList<QVariantList>{});
    dm.connection.answer(QStringLiteral("v_pl_auction_inventory"), columns,
                         {car(801, firstStatus, QStringLiteral("Bob Harlan"), QStringLiteral("Gina Patel"), QStringLiteral("YES"), none),
                          car(802, 0, none, none, none, QStringLiteral("12/01/2026")),
                          car(803, 0, QStringLiteral("Carla Mendes"), none, QStringLiteral("NO"), none),
                          car(804, 0, QStringLiteral("Carla Mendes"), none, QStringLiteral("NO"), none)});
    dm.connection.answer(QStringLiteral("stringtype=39"), {{QStringLiteral("sdesc"), ColumnType::String, 255}},
                         {{QStringLiteral("Bob Harlan")}, {QStringLiteral("Troy Whitaker")}});
    dm.connection.answer(QStringLiteral("stringtype=40"), {{QStringLiteral("sdesc"), ColumnType::String, 255}},
                         {{QStringLiteral("Gina Patel")}, {QStringLiteral("Lou Barrett")}});
}

// The clerk picks who runs the cars from the Auctioneer and Block Clerk lists (an empty name
// picks nothing).
void pickRunners(TfrmVirtualBiddingWholeCars &vb, const QString &auctioneer, const QString &clerk)
{
    for (const auto &[combo, name] : {std::pair{vb.cmbAuctioneer, auctioneer}, std::pair{vb.cmbBlockClerk, clerk}}) {
        if (name.isEmpty())
            continue;
        const int at = combo->findText(name);
        QVERIFY2(at > 0, qPrintable(name));
        combo->setCurrentIndex(at);
        Q_EMIT combo->activated(at);
    }
}

// The auction-data columns each post of the list wrote, by vehicle, in order.
QStringList inventoryUpdates(const Dm &dm)
{
    QStringList updates;
    for (const ScriptedConnection::Call &call : dm.connection.executed) {
        if (!call.sql.startsWith(QLatin1String("UPDATE")) || !call.sql.contains(QLatin1String("PL_INVENTORY"), Qt::CaseInsensitive))
            continue;
        QStringList values;
        for (const ParamItem &item : call.params) {
            if (item.name().startsWith(u'v'))
                values << item.toString();
        }
        QString columns = call.sql.section(QStringLiteral(" SET "), 1).section(QStringLiteral(" WHERE"), 0, 0);
        updates << call.params.asString("k0") + u':' + columns.remove(QRegularExpression(QStringLiteral(" = :v\\d+"))).remove(u'"') + u'='
                       + values.join(u'|');
    }
    return updates;
}

// The statuses the console set, in order.
QList<int> statuses(const Dm &dm)
{
    QList<int> set;
    for (const ScriptedConnection::Call &call : dm.connection.called) {
        if (call.sql.contains(QLatin1String("SETSALELINESTATUS")))
            set << int(call.params.asInteger("NSTATUS"));
    }
    return set;
}

// The bids placed: amount/type.
QStringList bids(const Dm &dm)
{
    QStringList placed;
    for (const ScriptedConnection::Call &call : dm.connection.called) {
        if (call.sql.contains(QLatin1String("PL_PLACEBID")))
            placed << QStringLiteral("%1/%2").arg(call.params.value("NBIDAMT").toDouble()).arg(call.params.asInteger("NVBID_TYPE"));
    }
    return placed;
}

} // namespace

class TestVirtualBiddingWholeCars : public QObject
{
    Q_OBJECT

    ManualClock m_clock;

    std::unique_ptr<TfrmVirtualBiddingWholeCars> console(Dm *dm, bool viewer = false)
    {
        auto *connection = new TBidServerConnection(new SilentTransport, new ManualClock::Timer(m_clock), new ManualClock::Timer(m_clock));
        connection->IssueTicket = [] { return QStringLiteral("t"); };
        auto window = std::make_unique<TfrmVirtualBiddingWholeCars>(dm, nullptr, connection);
        connection->setParent(window.get());
        window->ViewerMode = viewer;
        window->show();
        window->OpenConsole(7, 5);
        return window;
    }
    // Every box the consoles show; their questions are answered Yes, the buyer badge as proposed.
    ScriptedInteraction m_user;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_user.answer(QString(), true);
    }
    void init() { m_user.clear(); }

    // A car the list passes takes the auctioneer and block clerk last picked, in place of the
    // names it had (none before anybody was picked), and an empty title-in flag follows the
    // title's arrival.
    void visitedCarsTakeTheNamesLastPicked()
    {
        Dm dm;
        scriptCars(dm);
        QVERIFY(!dm.qryBuyerDomain->Active());
        auto vb = console(&dm);
        QCOMPARE(vb->adsCars->RecordCount(), 4);
        // The buyer domain's placeholder bidders are read as the console opens.
        QVERIFY(dm.qryBuyerDomain->Active());
        QStringList menu;
        for (const QAction *act : vb->popSaleLineCars->actions())
            menu << act->text();
        QCOMPARE(menu, (QStringList{QStringLiteral("Refresh Current Record"), QStringLiteral("Refresh All")}));
        // Nothing picked yet: the first car's names of another run give way to none.
        QCOMPARE(inventoryUpdates(dm), QStringList{QStringLiteral("801:AUCTIONEER_NAME, BLOCK_CLERK_NAME=|")});
        QCOMPARE(vb->cmbAuctioneer->count(), 3);
        const int troy = vb->cmbAuctioneer->findText(QStringLiteral("Troy Whitaker"));
        vb->cmbAuctioneer->setCurrentIndex(troy);
        Q_EMIT vb->cmbAuctioneer->activated(troy);
        QCOMPARE(vb->RememberedAuctioneer, QStringLiteral("Troy Whitaker"));
        QVERIFY(vb->btnSaveAuctioneer->isEnabled());
        vb->btnSaveAuctioneer->click();
        vb->RememberedBlockClerk = QStringLiteral("Lou Barrett");
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 802));
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 803));
        QCOMPARE(inventoryUpdates(dm), (QStringList{QStringLiteral("801:AUCTIONEER_NAME, BLOCK_CLERK_NAME=|"),
                                                    QStringLiteral("801:AUCTIONEER_NAME=Troy Whitaker"),
                                                    QStringLiteral("802:AUCTIONEER_NAME, BLOCK_CLERK_NAME, TITLE_IN_HANDS=Troy Whitaker|Lou Barrett|YES"),
                                                    QStringLiteral("803:AUCTIONEER_NAME, BLOCK_CLERK_NAME=Troy Whitaker|Lou Barrett")}));
        QCOMPARE(vb->txtFindRun->text(), QStringLiteral("A003"));
        QCOMPARE(vb->txtFindStock->text(), QStringLiteral("103"));
        QCOMPARE(vb->txtFindStock->toolTip(), QStringLiteral("Inventory ID: 803... "));
        // Finding by run number goes back to a car already visited: nothing more is written.
        vb->txtFindRun->setText(QStringLiteral("a002"));
        QTest::keyClick(vb->txtFindRun, Qt::Key_Return);
        QCOMPARE(int(vb->adsCars->FieldByName(QStringLiteral("ID"))->AsInteger()), 802);
        QCOMPARE(inventoryUpdates(dm).size(), 4);
    }

    // A cleared bid is followed by the row's own handling: the row read again takes the names
    // last picked once more.
    void clearBidVisitsTheRowAgain()
    {
        Dm dm;
        scriptCars(dm, true);
        auto vb = console(&dm);
        pickRunners(*vb, QStringLiteral("Troy Whitaker"), QStringLiteral("Lou Barrett"));
        vb->btnSaveAuctioneer->click();
        dm.connection.executed.clear();
        vb->ClearBid();
        QCOMPARE(inventoryUpdates(dm),
                 QStringList{QStringLiteral("801:AUCTIONEER_NAME, BLOCK_CLERK_NAME=Troy Whitaker|Lou Barrett")});
    }

    // The floor reads as amounts read everywhere, on the console and on the auctioneer's screen
    // beside the best price elsewhere: thousands separators and cents, not the database's text.
    void floorShowsAsAnAmount()
    {
        Dm dm;
        scriptCars(dm);
        auto vb = console(&dm);
        QCOMPARE(vb->findChild<TDBText *>(QStringLiteral("dbtFloor"))->text(), QStringLiteral("12,500.00"));
        vb->OpenAuctioneerScreen();
        auto *screen = qobject_cast<TfrmAuctionerScreenWholeCars *>(vb->AuctioneerScreens.constFirst());
        QVERIFY(screen);
        QCOMPARE(screen->dbtFloor->text(), QStringLiteral("12,500.00"));
        QCOMPARE(screen->dbtPreviousMax->text(), QStringLiteral("11,750.50"));
    }

    // Set As Current Car refuses a car without auctioneer, block clerk or title-in flag and puts
    // nothing on the block. Before anybody was picked, no car has an auctioneer, whatever it had.
    void setAsCurrentCarRefusals_data()
    {
        QTest::addColumn<QString>("auctioneer");
        QTest::addColumn<QString>("clerk");
        QTest::addColumn<int>("car");
        QTest::addColumn<bool>("dropTitle");
        QTest::addColumn<QString>("error");
        QTest::newRow("nobody picked") << QString() << QString() << 801 << false << "Auctioneer Name must be set!";
        QTest::newRow("no block clerk") << "Troy Whitaker" << QString() << 804 << false << "Block Clerk Name must be set!";
        QTest::newRow("no title-in flag") << "Troy Whitaker" << "Lou Barrett" << 801 << true << "Title In must be set!";
    }
    void setAsCurrentCarRefusals()
    {
        QFETCH(QString, auctioneer);
        QFETCH(QString, clerk);
        QFETCH(int, car);
        QFETCH(bool, dropTitle);
        QFETCH(QString, error);
        Dm dm;
        scriptCars(dm);
        auto vb = console(&dm);
        pickRunners(*vb, auctioneer, clerk);
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), car));
        if (dropTitle)
            vb->adsCars->FieldByName(QStringLiteral("TITLE_IN_HANDS"))->SetValue(QVariant());
        vb->UpdateActions();
        QVERIFY(vb->actSetAsCurrentCar->isEnabled());
        const QList<int> before = statuses(dm);
        vb->actSetAsCurrentCar->trigger();
        QCOMPARE(m_user.told(), QStringList{error});
        QCOMPARE(statuses(dm), before);
        QCOMPARE(vb->CurrentCarId, 0);
        QVERIFY(vb->pnlStart->isHidden());
    }

    // The initial bid: an empty box is bid as -1, refused, and the car waits paused with the panel
    // open; an amount opens the bidding. Last Bid pauses it for the clerk's decision; Continue
    // takes it up again.
    void initialBidLastBidAndContinue()
    {
        Dm dm;
        scriptCars(dm);
        auto vb = console(&dm);
        pickRunners(*vb, QStringLiteral("Bob Harlan"), QStringLiteral("Gina Patel"));
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 801));
        vb->SetAsCurrentCar();
        QCOMPARE(vb->CurrentCarId, 801);
        // The car's lights are cleared before it is announced.
        QVERIFY(dm.connection.log.indexOf(QStringLiteral("CALL PKG_PL_BIDDING.CLEARLIGHTS"))
                < dm.connection.log.lastIndexOf(QStringLiteral("CALL QUENDRIX.PKG_PL_BIDDING.SETSALELINESTATUS")));
        // The row is on the block (status 1): the panel opens.
        QVERIFY(!vb->pnlStart->isHidden());
        QVERIFY(vb->actStart->isEnabled());
        SaveWindowShot(*vb, "virtualbiddingwholecars");
        const int before = statuses(dm).size();

        vb->txtStart->clear();
        QTest::keyClick(vb->txtStart, Qt::Key_Return);
        QCOMPARE(statuses(dm).mid(before), (QList<int>{2, 8}));
        QVERIFY(bids(dm).isEmpty());
        QVERIFY(vb->memoHistory->toPlainText().contains(QLatin1String("Error Bid Attempt: -1")));
        QVERIFY(!vb->pnlStart->isHidden());
        QVERIFY(!vb->BidsOpen);

        vb->txtStart->setText(QStringLiteral("1500"));
        vb->btnStart->click();
        QCOMPARE(bids(dm), QStringList{QStringLiteral("1500/3")});
        QVERIFY(vb->pnlStart->isHidden());
        QVERIFY(vb->BidsOpen && vb->SaleInProgress);
        QCOMPARE(vb->UndoTag, -1);

        vb->LastBid();
        QVERIFY(vb->LastBidPending);
        QCOMPARE(statuses(dm).constLast(), 8);
        for (QAction *decision : {vb->actSale, vb->actIF, vb->actNoSale, vb->actContinue})
            QVERIFY(decision->isEnabled());
        vb->actContinue->trigger();
        QVERIFY(!vb->LastBidPending);
        QCOMPARE(statuses(dm).constLast(), 2);
        QVERIFY(!vb->actSale->isEnabled());
    }

    // The current vehicle shows the dealer rows (the salvage rows of year to vendor office are
    // not there), the announcement under the picture; the four name lists take only their
    // entries: a name typed into one is no choice and writes nothing.
    void currentVehicleAndItsLists()
    {
        Dm dm;
        scriptCars(dm);
        auto vb = console(&dm);
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 803));
        for (const char *salvage : {"dbtYear", "dbtMake", "dbtModel", "dbtStockNumber", "dbtRunNumber", "dbtColor", "dbtCharges",
                                    "dbtAcv", "dbtMinimumBid", "dbtMileage", "dbtFilingEntity"})
            QVERIFY2(!vb->findChild<QWidget *>(QLatin1String(salvage))->isVisible(), salvage);
        for (const char *dealer : {"dbtVin", "dbtFloor", "dbtMiles", "dbtVehicle", "dbtVendor", "dbtOptions", "dbtTitle"})
            QVERIFY2(vb->findChild<QWidget *>(QLatin1String(dealer))->isVisible(), dealer);
        QCOMPARE(vb->memoAnnouncement->parentWidget(), vb->imgCar->parentWidget());
        QVERIFY(vb->memoAnnouncement->y() > vb->imgCar->y());
        QVERIFY(!vb->cmbStatus->isEditable());
        for (TDBComboBox *list : {vb->cmbAuctioneer, vb->cmbBlockClerk, vb->cmbRepresentative}) {
            QVERIFY2(!list->isEditable(), qPrintable(list->objectName()));
            list->setFocus();
            QTest::keyClicks(list, QStringLiteral("Zed"));
            vb->gridSaleLineCars->setFocus();
            const TField *field = vb->adsCars->FindField(list->DataLink().FieldName());
            QVERIFY2(!field || !field->AsString().contains(QLatin1String("Zed")), qPrintable(list->objectName()));
        }
        SaveWindowShotsAtScreenSizes(*vb, "virtualbiddingwholecars-current-vehicle");
    }

    // Last Bid stops the bidding and waits for the clerk: the pause's event, which restates the
    // floor's standing bid, turns Undo on nowhere, adds nothing to the undo list and starts no
    // going clock, so the auctioneer screens stay yellow until the decision.
    void lastBidWaitsPaused()
    {
        Dm dm;
        scriptCars(dm);
        auto vb = console(&dm);
        auto *transport = static_cast<SilentTransport *>(vb->Connection()->Transport());
        pickRunners(*vb, QStringLiteral("Bob Harlan"), QStringLiteral("Gina Patel"));
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 801));
        vb->SetAsCurrentCar();
        vb->txtStart->setText(QStringLiteral("1500"));
        // From the initial bid on the server holds the car in bidding: the rows read again say so.
        dm.connection.forgetAnswers();
        scriptCars(dm, false, 2);
        QTest::mouseClick(vb->btnStart, Qt::LeftButton);
        QCOMPARE(vb->RowStatus(), 2);
        QTest::mouseClick(vb->btnAuctioneerScreen, Qt::LeftButton);
        QCOMPARE(vb->AuctioneerScreens.size(), 1);
        TfrmAuctionerScreen *screen = vb->AuctioneerScreens.constFirst();
        vb->FloorDelay = 0;
        // The bid's going time is no time at all here: it runs out at the next turn of the loop.
        vb->tmrBidding->setInterval(0);
        Q_EMIT transport->received(Msg::BidUpdate, vbList({{"MsgName", "BID"}, {"bidderid", 1}, {"amt", 1500}, {"sale_line_id", 5},
                                                           {"inventory_id", 801}}));
        QCOMPARE(vb->UndoAmounts, QList<qint64>{1500});
        QVERIFY(!vb->btnLastBid->isEnabled());
        QTRY_VERIFY(vb->btnLastBid->isEnabled());
        QTest::mouseClick(vb->btnLastBid, Qt::LeftButton);
        QVERIFY(vb->LastBidPending);
        QVERIFY(!vb->actOops->isEnabled());
        Q_EMIT transport->received(Msg::BidUpdate, vbList({{"MsgName", "SALE_LINE_PAUSED"}, {"bidderid", 1}, {"amt", 1500},
                                                           {"status", 8}, {"sale_line_id", 5}, {"inventory_id", 801}}));
        QVERIFY(!vb->actOops->isEnabled());
        QVERIFY(!vb->btnUndo->isEnabled());
        QCOMPARE(vb->UndoAmounts, QList<qint64>{1500});
        QVERIFY(!vb->tmrBidding->isActive());
        QCOMPARE(screen->pnlVehicleInfo->palette().color(QPalette::Window), TfrmAuctionerScreen::Yellow);
        for (QAction *decision : {vb->actSale, vb->actIF, vb->actNoSale, vb->actContinue})
            QVERIFY(decision->isEnabled());
    }

    // No Sale after Last Bid is the server's one step: the console writes nothing of its own, and
    // a refusal (the lane taken over, a car sold meanwhile) reaches the clerk, who keeps the car.
    void noSaleThroughTheServer_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("This Vehicle Has Already Been SOLD On 12/01/2026!!!");
    }
    void noSaleThroughTheServer()
    {
        QFETCH(QString, refusal);
        Dm dm;
        scriptCars(dm);
        auto vb = console(&dm);
        pickRunners(*vb, QStringLiteral("Bob Harlan"), QStringLiteral("Gina Patel"));
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 801));
        vb->SetAsCurrentCar();
        vb->txtStart->setText(QStringLiteral("1500"));
        vb->btnStart->click();
        vb->LastBid();
        QVERIFY(vb->actNoSale->isEnabled());
        if (!refusal.isEmpty())
            dm.connection.procErrors.insert(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.CONSOLE_NO_SALE"), refusal);
        dm.connection.called.clear();
        dm.connection.executed.clear();
        vb->actNoSale->trigger();
        QStringList noSales;
        for (const ScriptedConnection::Call &call : dm.connection.called) {
            if (call.sql == QLatin1String("QUENDRIX.PKG_PL_BIDDING.CONSOLE_NO_SALE"))
                noSales << QStringLiteral("%1/%2/%3").arg(call.params.asInteger("NAUCTIONID")).arg(call.params.asInteger("NSLID"))
                               .arg(call.params.asInteger("NINVENTORYID"));
        }
        QCOMPARE(noSales, QStringList{QStringLiteral("7/5/801")});
        for (const ScriptedConnection::Call &call : dm.connection.executed)
            QVERIFY2(!call.sql.contains(QLatin1String("pl_auction_inventory"), Qt::CaseInsensitive), qPrintable(call.sql));
        if (refusal.isEmpty()) {
            // The console moved on: the next car, run by the same auctioneer, is on the block.
            QVERIFY2(m_user.told().isEmpty(), qPrintable(m_user.told().join(u'|')));
            QCOMPARE(vb->CurrentCarId, 802);
        } else {
            QCOMPARE(m_user.told(), QStringList{refusal});
            QCOMPARE(vb->CurrentCarId, 801);
        }
    }

    // A fixed increment bids the current bid plus its amount as an opening-type bid; without a
    // current bid it only says why not.
    void fixedIncrements()
    {
        Dm dm;
        scriptCars(dm);
        auto vb = console(&dm);
        vb->CurrentCarId = 801;
        vb->PlaceFixedIncrement(vb->btn100Bid);
        QVERIFY(bids(dm).isEmpty());
        QVERIFY(vb->memoHistory->toPlainText().endsWith(QLatin1String("Error Bid Attempt: Cannot place the following bid: (0 + 100)")));
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"bidderid", 1}, {"amt", 1200}}));
        QCOMPARE(vb->LastAmount, 1200);
        vb->PlaceFixedIncrement(vb->btn100Bid);
        vb->PlaceFixedIncrement(vb->btn025Bid);
        QCOMPARE(bids(dm), (QStringList{QStringLiteral("1300/3"), QStringLiteral("1225/3")}));
    }

    // A light button runs "Set Status": the car on the block gets the button's light; a viewer
    // offers no lights. The dealer console's Undo reads "&Undo".
    void lightButtonsSetTheLight()
    {
        Dm dm;
        scriptCars(dm);
        auto vb = console(&dm);
        QCOMPARE(vb->btnUndo->text(), QStringLiteral("&Undo"));
        vb->CurrentCarId = 801;
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 801));
        vb->UpdateActions();
        QVERIFY(vb->actSetStatus->isEnabled());
        QCOMPARE(vb->actSetStatus->text(), QStringLiteral("Set Status"));
        vb->btnLights[2]->click();
        QList<qint64> lit;
        for (const ScriptedConnection::Call &call : dm.connection.called)
            if (call.sql.contains(QLatin1String("SETLIGHT")))
                lit << call.params.asInteger("NLIGHTNUM") << call.params.asInteger("NINVENTORYID");
        QCOMPARE(lit, (QList<qint64>{3, 801}));
        auto viewer = console(&dm, true);
        viewer->UpdateActions();
        QVERIFY(!viewer->actSetStatus->isEnabled());
        // A viewer sees the lights and Save Auction Data, and uses neither; the find buttons go.
        for (QPushButton *button : {viewer->btnLights[0], viewer->btnLights[4], viewer->btnSaveAuctioneer}) {
            QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        }
        QVERIFY(!viewer->btnFindRun->isVisible());
        // The list shows the run, the stock number and the will call.
        QStringList titles;
        const QHeaderView *header = viewer->gridSaleLineCars->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual)
            if (const int column = header->logicalIndex(visual); !viewer->gridSaleLineCars->isColumnHidden(column))
                titles << viewer->gridSaleLineCars->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{QStringLiteral("Run #"), QStringLiteral("Stock #"), QStringLiteral("WillCall")}));
    }

    // Lights reach the console's buttons and panels and every auctioneer screen; lights of another
    // sale line too.
    void lightsOnConsoleAndScreens()
    {
        auto vb = console(nullptr);
        vb->OpenAuctioneerScreen();
        auto *screen = qobject_cast<TfrmAuctionerScreenWholeCars *>(vb->AuctioneerScreens.constFirst());
        QVERIFY(screen);
        vb->HandleVBMessage(vbList({{"sale_line_id", 99}, {"Lights", "01001"}}));
        const QColor face = vb->palette().color(QPalette::Button);
        const std::array<bool, 5> expected = {false, true, false, false, true};
        for (int i = 0; i < 5; ++i) {
            const bool on = expected[size_t(i)];
            QCOMPARE(vb->btnLights[size_t(i)]->font().pointSize(), on ? 18 : 10);
            const QColor colour = on ? TfrmAuctionerScreenWholeCars::LightColors[size_t(i)] : face;
            QCOMPARE(vb->pnlLights[size_t(i)]->palette().color(QPalette::Window), colour);
            QCOMPARE(screen->LightPanels().at(i)->palette().color(QPalette::Window), on ? colour : screen->Neutral());
        }
        SaveWindowShot(*screen, "auctionerscreenwholecars");
        vb->HandleVBMessage(vbList({{"Lights", "00000"}}));
        QCOMPARE(screen->pnlWhite->palette().color(QPalette::Window), screen->Neutral());
    }
};

} // namespace tst_virtualbiddingwholecars

QTEST_MAIN(tst_virtualbiddingwholecars::TestVirtualBiddingWholeCars)
#include "tst_virtualbiddingwholecars.moc"
