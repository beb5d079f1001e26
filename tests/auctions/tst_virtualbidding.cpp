// The live bidding console applying bid-server events, without servers: the amounts offered on
// the buttons, the undo list of floor bids, the bid delay, the user count, events of other sale
// lines, the auctioneer screens it feeds, a viewer following the vehicle on the block, and the
// vehicle list over a scripted data module: its colours, Clear Bid, its menu and the messages sent.
#include "auctions/auctionerscreen.h"
#include "auctions/auctionservices.h"
#include "auctions/bidserverconnection.h"
#include "auctions/virtualbidding.h"
#include "common/paramlist.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "manualbidclock.h"
#include "scriptedconnection.h"
#include "scriptedinteraction.h"
#include "testdatamodules.h"
#include "printingrecorder.h"
#include "windowshot.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QMenu>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include "common/messages.h"

#include <QPushButton>
#include <QStatusBar>
#include <QStandardPaths>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace tst_virtualbidding {

namespace {

// The error boxes the console showed, apart from its messages.
QStringList errorsOf(const ScriptedInteraction &user)
{
    QStringList errors;
    for (qsizetype i = 0; i < user.asked.size(); ++i)
        if (user.asked.at(i).startsWith(QLatin1String("error")))
            errors << user.texts.at(i);
    return errors;
}

} // namespace

class TestVirtualBidding : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    SilentTransport *m_transport = nullptr; // the last console's

    std::unique_ptr<TfrmVirtualBidding> console(bool viewer, TdmMain *dm = nullptr,
                                                const std::function<void(TBidServerConnection &)> &configure = {})
    {
        m_transport = new SilentTransport;
        auto *connection = new TBidServerConnection(m_transport, new ManualClock::Timer(m_clock), new ManualClock::Timer(m_clock));
        connection->IssueTicket = [] { return QStringLiteral("t"); };
        connection->ActiveAuctionId = [] { return 7; };
        if (configure)
            configure(*connection);
        auto window = std::make_unique<TfrmVirtualBidding>(dm, nullptr, connection);
        connection->setParent(window.get());
        window->ViewerMode = viewer;
        window->show();
        window->OpenConsole(7, 5);
        return window;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void offersFollowTheCurrentBid()
    {
        auto vb = console(false);
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"amt", 1250}, {"bid1", 1300}, {"bid2", 1350}, {"bid3", 1400}}));
        QCOMPARE(vb->lblCurrentBid->text(), QStringLiteral("$1250"));
        QCOMPARE(vb->LastAmount, 1250);
        const std::pair<QPushButton *, const char *> offers[] = {
            {vb->btnBid250, "$1500"}, {vb->btnBid1000, "$2250"}, {vb->btnBidRound, "$1300"}, {vb->btnBid10, "$1260"}, {vb->btnBid25, "$1275"},
            {vb->btnBid50, "$1300"},  {vb->btnBid1, "$1300"},    {vb->btnBid2, "$1350"},     {vb->btnBid3, "$1400"}};
        for (const auto &[button, text] : offers) {
            QCOMPARE(button->text(), QLatin1String(text));
            // The hint holds the amount the button bids.
            QCOMPARE(button->toolTip(), QString(QLatin1String(text)).mid(1));
        }
        // A typed amount that is no number is refused without a call.
        vb->txtBidValue->setText(QStringLiteral("abc"));
        vb->PlaceBidFrom(vb->txtBidValue);
        QVERIFY(vb->memoHistory->toPlainText().contains(QLatin1String("Error Bid Attempt: -1")));
        QVERIFY(vb->txtBidValue->text().isEmpty());
    }

    void floorBidsFillTheUndoListUntilAnInternetBid()
    {
        auto vb = console(false);
        vb->FloorDelay = 50;
        vb->BidsOpen = vb->SaleInProgress = true;
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"bidderid", 1}, {"amt", 100}}));
        // The short delay after a floor bid shuts the bidding, then opens it again.
        QVERIFY(!vb->BidsOpen);
        QVERIFY(QTest::qWaitFor([&] { return vb->BidsOpen; }, 10000));
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"bidderid", 1}, {"amt", 150}}));
        QCOMPARE(vb->UndoAmounts, (QList<qint64>{100, 150}));
        QVERIFY(vb->actOops->isEnabled());
        QCOMPARE(vb->btnUndo->toolTip(), QStringLiteral("To Undo 150 ..."));
        // A floor event without its amount is skipped whole.
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"bidderid", 1}}));
        QCOMPARE(vb->UndoAmounts, (QList<qint64>{100, 150}));
        QCOMPARE(vb->lblCurrentBid->text(), QStringLiteral("$150"));
        vb->UndoTag = -1;
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"bidderid", 2}, {"amt", 175}, {"text", "Bid B-204"}}));
        QVERIFY(vb->UndoAmounts.isEmpty());
        QVERIFY(!vb->actOops->isEnabled());
        QCOMPARE(vb->UndoTag, 0);
        QCOMPARE(vb->memoHistory->palette().color(QPalette::Base), QColor(255, 255, 0));
        QVERIFY(vb->memoHistory->toPlainText().endsWith(QLatin1String("Bid B-204")));
    }

    // The server restates the vehicle's bid state on every event of it (a pause, bidding opened
    // again, an increment switched, a snapshot): only bids are bids. The undo list keeps the floor
    // bids, the going clock and the bid buttons stay as they were, an internet holder restated
    // neither empties the list nor turns the history yellow, and Undo corrects to the floor's
    // bid before the last.
    void restatedBidStateIsNoBid_data()
    {
        QTest::addColumn<QString>("msgName");
        QTest::addColumn<int>("bidder");
        QTest::newRow("paused, the floor holds") << QStringLiteral("SALE_LINE_PAUSED") << 1;
        QTest::newRow("open again") << QStringLiteral("BIDDING_OPEN") << 1;
        QTest::newRow("increment switched") << QStringLiteral("BIDINC") << 1;
        QTest::newRow("snapshot") << QStringLiteral("SNAPSHOT") << 1;
        QTest::newRow("paused, an internet holder") << QStringLiteral("SALE_LINE_PAUSED") << 2;
    }
    void restatedBidStateIsNoBid()
    {
        QFETCH(QString, msgName);
        QFETCH(int, bidder);
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm);
        auto vb = console(false, &dm);
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 903));
        vb->CurrentCarId = 903;
        vb->FloorDelay = 0;
        vb->BidsOpen = vb->SaleInProgress = true;
        const auto fromBidServer = [this](const ParamList &event) { Q_EMIT m_transport->received(Msg::BidUpdate, event); };
        fromBidServer(vbList({{"MsgName", "BID"}, {"bidderid", 1}, {"amt", 100}, {"sale_line_id", 5}}));
        fromBidServer(vbList({{"MsgName", "BID"}, {"bidderid", 1}, {"amt", 150}, {"sale_line_id", 5}}));
        QCOMPARE(vb->UndoAmounts, (QList<qint64>{100, 150}));
        vb->tmrBidding->stop();
        const QString offered = vb->btnBid1->text();
        fromBidServer(vbList({{"MsgName", msgName}, {"bidderid", bidder}, {"amt", 150}, {"bid1", 9999}, {"status", 8},
                              {"inventory_id", 903}, {"sale_line_id", 5}}));
        QCOMPARE(vb->UndoAmounts, (QList<qint64>{100, 150}));
        QCOMPARE(vb->btnUndo->toolTip(), QStringLiteral("To Undo 150 ..."));
        QVERIFY(!vb->tmrBidding->isActive());
        QVERIFY(vb->BidsOpen);
        QCOMPARE(vb->btnBid1->text(), offered);
        QVERIFY(vb->memoHistory->palette().color(QPalette::Base) != QColor(255, 255, 0));
        QVERIFY(vb->btnUndo->isEnabled());
        dm.connection.called.clear();
        QTest::mouseClick(vb->btnUndo, Qt::LeftButton);
        QCOMPARE(dm.connection.called.size(), 1);
        QCOMPARE(dm.connection.called.first().params.asString("SLOGINTERNAL"), QStringLiteral("CORRECTION!"));
        QCOMPARE(dm.connection.called.first().params.asString("NBIDAMT"), QStringLiteral("100.00"));
    }

    // A floor bid clicked while the buttons are held after an internet bid is not taken, and
    // the clerk is told so instead of believing it went in.
    void clickOnHeldButtonsIsAnswered()
    {
        auto vb = console(false);
        vb->InternetDelay = 60000;
        vb->BidsOpen = vb->SaleInProgress = true;
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"bidderid", 2}, {"amt", 175}, {"text", "Bid B-204"}}));
        QVERIFY(!vb->BidsOpen);
        for (QPushButton *button : {vb->btnBid1, vb->btnFloor}) {
            QVERIFY(!button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY2(vb->memoHistory->toPlainText().endsWith(
                         QLatin1String("Bid not taken: a new bid had just come in. Look at the current bid and bid again.")),
                     qPrintable(vb->memoHistory->toPlainText()));
        }
        QCOMPARE(vb->lblCurrentBid->text(), QStringLiteral("$175"));
        // Once no bid is being held for, a greyed button says nothing.
        vb->tmrDelay->stop();
        const QString history = vb->memoHistory->toPlainText();
        QTest::mouseClick(vb->btnBid1, Qt::LeftButton);
        QCOMPARE(vb->memoHistory->toPlainText(), history);
    }

    void userCountAndOtherSaleLines()
    {
        auto vb = console(false);
        vb->HandleVBMessage(vbList({{"UserCount", 5}}));
        QCOMPARE(vb->pnlUserCount->text(), QStringLiteral("User Count: 5"));
        const QString history = vb->memoHistory->toPlainText();
        // Another sale line's event changes the user count only.
        vb->HandleVBMessage(vbList({{"sale_line_id", 99}, {"text", "x"}, {"amt", 900}}));
        QVERIFY(vb->pnlUserCount->text().isEmpty());
        QCOMPARE(vb->memoHistory->toPlainText(), history);
        QVERIFY(vb->lblCurrentBid->text().isEmpty());
        vb->HandleVBMessage(vbList({{"sale_line_id", 5}, {"text", "ours"}}));
        QVERIFY(vb->memoHistory->toPlainText().endsWith(QLatin1String("ours")));
    }

    void auctioneerScreensFollowAndCloseWithTheConsole()
    {
        auto vb = console(false);
        vb->OpenAuctioneerScreen();
        vb->OpenAuctioneerScreen();
        QCOMPARE(vb->AuctioneerScreens.size(), 2);
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"bidderid", 2}, {"amt", 1500}, {"text", "Bid B-204"}}));
        for (TfrmAuctionerScreen *screen : std::as_const(vb->AuctioneerScreens)) {
            QCOMPARE(screen->lblWinner->text(), QStringLiteral("Internet: B-204..."));
            QCOMPARE(screen->lblLastPrice->text(), QStringLiteral("$1500"));
        }
        QPointer<TfrmAuctionerScreen> first = vb->AuctioneerScreens.constFirst();
        vb->CloseConsole();
        QVERIFY(vb->AuctioneerScreens.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }, 10000));
    }

    // The registration button's pop-up menu registers for the auction and unregisters by hand.
    void registrationByHand()
    {
        auto vb = console(false);
        m_transport->active = true;
        QCOMPARE(vb->btnRegisterForAuction->toolTip(), QStringLiteral("To try to restore Virtual Bidding Messages receiving..."));
        QCOMPARE(vb->btnRegisterForAuction->actions(), (QList<QAction *>{vb->actRegisterForAuction, vb->actUnRegisterFromAuction}));
        QCOMPARE(vb->actUnRegisterFromAuction->text(), QStringLiteral("Unregister From VB Auction"));
        vb->actUnRegisterFromAuction->trigger();
        QCOMPARE(m_transport->sent.constLast().first, Msg::BidRegister);
        QVERIFY(m_transport->sent.constLast().second.isEmpty());
        vb->actRegisterForAuction->trigger();
        QCOMPARE(m_transport->sent.constLast().first, Msg::BidRegister);
        QCOMPARE(m_transport->sent.constLast().second.asInteger("AuctionID"), 7);
    }

    void viewerFollowsTheVehicleOnTheBlock()
    {
        auto vb = console(true);
        QCOMPARE(vb->lblAuctioneer->text(), QStringLiteral("Viewer"));
        QCOMPARE(vb->lblAuctioneer->toolTip(),
                 QStringLiteral("This Zelto Client activated the current Auction/Sale Line for VIRTUAL BIDDING as ..."));
        QVERIFY(!vb->btnStartBidding->isVisible());
        for (QPushButton *listButton : {vb->btnNextCar, vb->btnFindNextCar, vb->btnSetAsCurrentCar, vb->btnClearBid})
            QVERIFY2(!listButton->isVisible(), qPrintable(listButton->objectName()));
        QVERIFY(vb->memoHistory->isVisible());
        vb->HandleVBMessage(vbList({{"MsgName", "PENDING_CAR"}, {"inventory_id", 12}, {"status", 1}}));
        QCOMPARE(vb->CurrentCarId, 12);
        QCOMPARE(vb->CurrentStatus, 1);
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"inventory_id", 12}, {"status", 2}, {"amt", 300}, {"bidderid", 1}}));
        QCOMPARE(vb->CurrentStatus, 2);
        QCOMPARE(vb->lblLastPrice->text(), QStringLiteral("$300"));
        // A viewer never takes the auctioneer's part.
        QVERIFY(vb->UndoAmounts.isEmpty());
        QVERIFY(vb->lblCurrentBid->text().isEmpty());
        // The auctioneer closes the line: events of any sale line are followed until one opens.
        vb->HandleVBMessage(vbList({{"MsgName", "SALE_LINE_CLOSED"}, {"sale_line_id", 5}}));
        QCOMPARE(vb->SaleLineId, 0);
        QVERIFY(vb->WaitingForSaleLine);
        // The new line's events come from the bid server once the viewer follows that lane.
        m_transport->active = true;
        vb->HandleVBMessage(vbList({{"MsgName", "SALE_LINE_OPEN"}, {"auction_id", 7}, {"sale_line_id", 6}}));
        QCOMPARE(vb->SaleLineId, 6);
        QVERIFY(!vb->WaitingForSaleLine);
        QVERIFY(!m_transport->sent.isEmpty());
        QCOMPARE(m_transport->sent.constLast().first, Msg::BidRegister);
        QCOMPARE(m_transport->sent.constLast().second.asString("SaleLines"), QStringLiteral("6"));
    }

    // A viewer that follows the auctioneer to a sale line of another lane names that line in its
    // box, among the lines of that lane.
    void viewerShowsTheSaleLineItFollows()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        const QList<ColumnDesc> lines = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                                         {QStringLiteral("NAME"), ColumnType::String, 40},
                                         {QStringLiteral("LABEL"), ColumnType::String, 40}};
        const QString key = QStringLiteral("ASL.sale_line_label as label");
        dm.connection.answer(key, lines, {{qint64(5), QStringLiteral("Lane A cars"), QStringLiteral("A")}});
        auto vb = console(true, &dm);
        QCOMPARE(vb->cmbSaleLine->currentText(), QStringLiteral("Lane A cars"));
        dm.connection.forgetAnswers();
        dm.connection.answer(key, lines, {{qint64(6), QStringLiteral("Lane B trucks"), QStringLiteral("B")},
                                          {qint64(7), QStringLiteral("Lane B cars"), QStringLiteral("B")}});
        vb->HandleVBMessage(vbList({{"MsgName", "SALE_LINE_CLOSED"}, {"sale_line_id", 5}}));
        vb->HandleVBMessage(vbList({{"MsgName", "SALE_LINE_OPEN"}, {"auction_id", 7}, {"sale_line_id", 7}}));
        QCOMPARE(vb->SaleLineId, 7);
        QCOMPARE(vb->cmbSaleLine->count(), 2);
        QCOMPARE(vb->cmbSaleLine->currentText(), QStringLiteral("Lane B cars"));
        // The drop-down names each line with its lane.
        const QAbstractItemModel *list = vb->cmbSaleLine->model();
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(list->headerData(0, Qt::Horizontal).toString() + u'/' + list->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Sale Line/Sale Lane"));
        QCOMPARE(list->index(1, 0).data().toString() + u'/' + list->index(1, 1).data().toString(), QStringLiteral("Lane B cars/B"));
    }

    // The auctioneer closes the line while a vehicle is on the block: a deferring viewer prints
    // that vehicle's documents, reading its result in the line that closed, and its box offers
    // the lines of the lane it was opened for, none chosen.
    void deferringViewerPrintsTheLastVehicleOfAClosedLine()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm);
        TSession session = dm.Session;
        session.ActiveAuctionId = 7;
        dm.SetSession(session);
        const QList<ColumnDesc> lines = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                                         {QStringLiteral("NAME"), ColumnType::String, 40},
                                         {QStringLiteral("LABEL"), ColumnType::String, 40}};
        dm.connection.answer(QStringLiteral("ASL.sale_line_label as label"), lines,
                             {{qint64(5), QStringLiteral("Lane A cars"), QStringLiteral("A")},
                              {qint64(8), QStringLiteral("Lane A trucks"), QStringLiteral("A")}});
        dm.connection.answer(QStringLiteral("nvl(is_sold,0),willcall"),
                             {{QStringLiteral("sold"), ColumnType::Integer, 0}, {QStringLiteral("willcall"), ColumnType::String, 10}},
                             {{qint64(1), QStringLiteral("No")}});
        dm.connection.answer(QStringLiteral("AUTO_PRINT"), {{QStringLiteral("flag"), ColumnType::String, 1}}, {{QStringLiteral("1")}});
        PrintingRecorder printing;
        auto vb = console(true, &dm);
        QVERIFY(vb->chkDeferPrinting->isChecked());
        const auto fromBidServer = [this](const ParamList &event) { Q_EMIT m_transport->received(Msg::BidUpdate, event); };
        fromBidServer(vbList({{"MsgName", "PENDING_CAR"}, {"inventory_id", 908}, {"status", 1}, {"sale_line_id", 5}}));
        QCOMPARE(vb->CurrentCarId, 908);
        dm.connection.opened.clear();
        fromBidServer(vbList({{"MsgName", "SALE_LINE_CLOSED"}, {"sale_line_id", 5}}));
        QCOMPARE(printing.asked, (QStringList{QStringLiteral("block 7 908 print"), QStringLiteral("receipt 7 908 print"),
                                              QStringLiteral("gate pass 908 print"), QStringLiteral("misc 908 print")}));
        QStringList read;
        for (const ScriptedConnection::Call &call : std::as_const(dm.connection.opened)) {
            if (call.sql.contains(QLatin1String("nvl(is_sold,0),willcall")) || call.sql.contains(QLatin1String("ASL.sale_line_label")))
                read << QStringLiteral("%1/%2").arg(call.params.asInteger("auction_id")).arg(call.params.asInteger("sale_line_id"));
        }
        QCOMPARE(read, (QStringList{QStringLiteral("7/5"), QStringLiteral("7/5")}));
        QCOMPARE(vb->cmbSaleLine->count(), 2);
        QCOMPARE(vb->cmbSaleLine->currentIndex(), -1);
        QVERIFY(vb->WaitingForSaleLine);
    }

    // Vehicles of the sale line in every state the list tells apart, with the colour each shows
    // (an invalid one: the grid's own) and the Clear Bid action its button carries.
    static void scriptCars(OfflineDataModule<ScriptedConnection> &dm, bool rereadUnsold = false, bool soldFirst = false)
    {
        dm.DataAccessEnabled = true;
        ScriptedConnection &connection = dm.connection;
        QList<ColumnDesc> columns;
        for (const char *name : {"ID", "CTRL_NUM", "RUN_NUMBER", "NO_SALE_DATE", "IS_SOLD", "SALE_DATE", "VIRBID_STATUS", "BIDDER_ID",
                                 "IS_PAID", "VENDOR_BILLED_DATE", "VENDOR_PAID_DATE", "PICTURE1", "ACV"}) {
            const bool text = QByteArray(name).endsWith("DATE") || QByteArray(name) == "RUN_NUMBER" || QByteArray(name) == "PICTURE1";
            columns.append({QLatin1String(name), text ? ColumnType::String : ColumnType::Integer, text ? 20 : 0});
        }
        const QVariant none;
        const QString day = QStringLiteral("12/13/2026");
        const auto car = [&](qint64 id, const QVariant &noSale, qint64 sold, const QVariant &saleDate, qint64 status, qint64 bidder,
                             qint64 paid, const QVariant &billed) {
            return QVariantList{id, id - 800, QStringLiteral("A%1").arg(id - 900, 3, 10, QLatin1Char('0')), noSale, sold, saleDate,
                                status, bidder, paid, billed, none, id == 902 ? QStringLiteral("front.png") : QString(), 0};
        };
        // A vehicle's row read again is 904's (after its bid was cleared), or unsold 908's; the list is all of them.
        connection.answer(QStringLiteral("AI.id=:id"), columns,
                          {rereadUnsold ? car(908, none, 0, none, 0, 0, 0, none) : car(904, none, 1, day, 0, 9111, 0, none)});
        // Sold earlier in the day: the cars at the top of the list.
        if (soldFirst)
            connection.answer(QStringLiteral("v_pl_auction_inventory"), columns,
                              {car(904, none, 1, day, 0, 9111, 0, none), car(905, none, 0, day, 0, 0, 0, none),
                               car(906, none, 1, day, 0, 9111, 0, day), car(908, none, 0, none, 0, 0, 0, none),
                               car(909, none, 0, none, 3, 0, 0, none)});
        connection.answer(QStringLiteral("v_pl_auction_inventory"), columns,
                          {car(901, day, 0, none, 0, 0, 0, none), car(902, none, 0, none, 1, 0, 0, none),
                           car(903, none, 0, none, 2, 0, 0, none), car(904, none, 1, day, 0, 9111, 0, none),
                           car(905, none, 0, day, 0, 0, 0, none), car(906, none, 1, day, 0, 9111, 0, day),
                           car(907, none, 1, day, 0, 9111, 1, none), car(908, none, 0, none, 0, 0, 0, none),
                           car(909, none, 0, none, 3, 0, 0, none), car(910, none, 0, none, 8, 0, 0, none)});
    }

    // The clerk's console opens on the first car of the list, also one sold earlier (which is
    // not put on the block); Find Next Car goes on to the first car still to sell (a sale date
    // without the sold flag is a sale too). The status bar names the bid server and the main one.
    void openingOnTheFirstCar()
    {
        const QString host = GetServerHost();
        const int port = GetServerPort();
        const auto restore = qScopeGuard([&] {
            SetServerHost(host);
            SetServerPortText(QString::number(port));
        });
        SetServerHost(QStringLiteral("main.example"));
        SetServerPortText(QStringLiteral("8090"));
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm, false, true);
        auto vb = console(false, &dm);
        QCOMPARE(vb->pnlHost->text(), QStringLiteral("Host: main.example:8090"));
        QCOMPARE(vb->adsCars->RecordCount(), 5);
        QCOMPARE(vb->adsCars->FieldByName(QStringLiteral("ID"))->AsInteger(), qint64(904));
        QVERIFY(!vb->btnSetAsCurrentCar->isEnabled());
        vb->btnFindNextCar->click();
        QCOMPARE(vb->adsCars->FieldByName(QStringLiteral("ID"))->AsInteger(), qint64(908));
        QVERIFY(vb->btnSetAsCurrentCar->isEnabled());
    }

    void carsListColoursAndClearBid()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm);
        auto vb = console(false, &dm);
        ScriptedInteraction user;
        user.answerOnce(QStringLiteral("clear Current Bid"), false);
        user.answer(QStringLiteral("clear Current Bid"), true);
        QCOMPARE(vb->adsCars->RecordCount(), 10);

        const QList<std::pair<int, QColor>> colours = {{901, QColor(255, 72, 72)},   {902, QColor(168, 255, 168)}, {903, QColor(255, 255, 138)},
                                                       {904, QColor(239, 174, 163)}, {905, QColor(255, 223, 191)}, {906, QColor(239, 174, 163)},
                                                       {907, QColor(239, 174, 163)}, {908, QColor()},              {909, QColor(239, 174, 163)},
                                                       {910, QColor(192, 192, 192)}};
        TDataSetModel *model = vb->gridSaleLineCars->Model();
        for (int row = 0; row < colours.size(); ++row) {
            const QVariant background = model->data(model->index(row, 0), Qt::BackgroundRole);
            QCOMPARE(background.value<QColor>(), colours.at(row).second);
        }

        // Which clearing the button carries, and whether it may run.
        const auto clearOn = [&](int id) {
            QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), id));
            vb->UpdateActions();
        };
        const auto carried = [&] { return vb->btnClearBid->property("clearAction").value<QAction *>(); };
        clearOn(908); // never sold
        QVERIFY(!vb->btnClearBid->isEnabled());
        clearOn(906); // the vendor was billed: only the restricted clearing
        QCOMPARE(carried(), vb->actClearBidRestricted);
        QVERIFY(vb->btnClearBid->isEnabled());
        QVERIFY(!vb->actClearBid->isEnabled());
        clearOn(907); // paid
        QVERIFY(!vb->btnClearBid->isEnabled());
        clearOn(904);
        QCOMPARE(carried(), vb->actClearBid);
        QVERIFY(vb->btnClearBid->isEnabled());
        // A role refused the restricted clearing still clears a vehicle whose vendor was neither
        // billed nor paid, and only such a one.
        vb->actClearBidRestricted->setVisible(false);
        vb->UpdateActions();
        QVERIFY(vb->btnClearBid->isEnabled());
        clearOn(906);
        QVERIFY(!vb->btnClearBid->isEnabled());
        vb->actClearBidRestricted->setVisible(true);
        clearOn(904);
        // Not while a vehicle is being sold.
        vb->BidsOpen = true;
        vb->UpdateActions();
        QVERIFY(!vb->btnClearBid->isEnabled());
        vb->BidsOpen = false;
        vb->UpdateActions();

        const auto clearCalls = [&] {
            QStringList calls;
            for (const auto &call : dm.connection.called) {
                if (call.sql.contains(QLatin1String("CLEAR_BID")))
                    calls << QStringLiteral("%1/%2").arg(call.params.value("AUCTIONID").toInt()).arg(call.params.value("INVENTORYID").toInt());
            }
            return calls;
        };
        // Declined: nothing is called.
        vb->btnClearBid->click();
        QCOMPARE(user.asked,
                 QStringList{QStringLiteral("ask [Confirm] Do you really want to clear Current Bid for this Vehicle?")});
        QVERIFY(clearCalls().isEmpty());
        // Cleared: the rows are refreshed, the sale line's recovery rate with them.
        dm.connection.answer(QStringLiteral("recovery_rate"), {{QStringLiteral("recovery_rate"), ColumnType::String, 20}},
                             {{QStringLiteral("12.5")}});
        QVERIFY(vb->lblSaleLineRecovery->text() != QLatin1String("12.5%"));
        QTest::mouseClick(vb->btnClearBid, Qt::LeftButton);
        QCOMPARE(clearCalls(), QStringList{QStringLiteral("7/904")});
        QCOMPARE(vb->lblSaleLineRecovery->text(), QStringLiteral("12.5%"));
        // The database's refusal is shown.
        dm.connection.procErrors.insert(QStringLiteral("USP_PL_CLEAR_BID"), QStringLiteral("The vehicle is paid"));
        vb->btnClearBid->click();
        QCOMPARE(errorsOf(user), QStringList{QStringLiteral("The vehicle is paid")});
    }

    // Gone and No Sale show their progress texts in the console's and the main window's status
    // bars while they run, the settlement's own text while the settlement dialog is up, and give
    // the bars back empty when they end.
    void goneAndNoSaleShowTheirProgress()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm);
        auto vb = console(false, &dm);
        QStringList mainBar;
        connect(&dm, &TdmMainBASE::statusPanelText, this, [&mainBar](int panel, const QString &text) {
            if (panel == 0)
                mainBar << text;
        });
        QString duringSettlement;
        vb->Settle = [&](int, bool, bool &continueBidding) {
            duringSettlement = vb->pnlProgress->text();
            SaveWindowShot(*vb, "virtual-bidding-progress");
            continueBidding = false;
            return true;
        };
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 908));
        vb->SetAsCurrentCar();
        QCOMPARE(vb->pnlProgress->text(), QString());
        mainBar.clear();
        m_transport->active = true;
        vb->Gone();
        QCOMPARE(duringSettlement, QStringLiteral("Edit VB Sale in process (Edit Virtual Winning Bid Screen)..."));
        QVERIFY(!mainBar.isEmpty());
        QCOMPARE(mainBar.first(), QStringLiteral("Gone Procedure in process..."));
        const qsizetype sold = mainBar.indexOf(QStringLiteral("The Item was SOLD..."));
        QVERIFY2(sold > 0 && mainBar.indexOf(QStringLiteral("Find Next Car in process...")) > sold, qPrintable(mainBar.join(u'|')));
        QCOMPARE(mainBar.last(), QString());
        QCOMPARE(vb->pnlProgress->text(), QString());

        mainBar.clear();
        vb->NoSale();
        QVERIFY2(mainBar.contains(QStringLiteral("No Sale in process...")), qPrintable(mainBar.join(u'|')));
        QCOMPARE(mainBar.last(), QString());
    }

    // Without its bid server the console goes on over the main connection: Gone settles the
    // vehicle (the server judges the sale), and so does the end of an auto-auctioneer countdown;
    // the main connection follows the auction's events while the bid server is away.
    void settlesWithoutTheBidServer()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm);
        QList<int> followedOnMain;
        ScriptedInteraction user;
        auto vb = console(false, &dm, [&followedOnMain](TBidServerConnection &connection) {
            connection.Address.Host = QStringLiteral("bids.example");
            QObject::connect(&connection, &TBidServerConnection::followOverMainConnection,
                             [&followedOnMain](int auctionId) { followedOnMain << auctionId; });
        });
        int settled = 0;
        vb->Settle = [&](int, bool, bool &continueBidding) {
            ++settled;
            continueBidding = false;
            return true;
        };
        // The attempt gives up; the heartbeat tries again later.
        m_clock.advance(TBidServerConnection::kConnectWaitMs);
        QCOMPARE(followedOnMain, QList<int>{7});
        QCOMPARE(vb->pnlVBHost->text(), QStringLiteral("VB Host: bids.example:9202"));
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 903));
        vb->BidsOpen = vb->SaleInProgress = vb->GoingExpired = true;
        vb->UpdateActions();
        QVERIFY(vb->btnGone->isEnabled());
        QTest::mouseClick(vb->btnGone, Qt::LeftButton);
        QCOMPARE(settled, 1);
        // The run's countdown ends on a vehicle in bidding: it is settled too.
        vb->CurrentCarId = 903;
        vb->BidsOpen = vb->SaleInProgress = true;
        const qsizetype calls = dm.connection.called.size();
        {
            const QSignalBlocker quiet(vb->cbAuto);
            vb->cbAuto->setChecked(true);
        }
        vb->tmrAutoBidding->setInterval(0);
        vb->tmrAutoBidding->start();
        QVERIFY(QTest::qWaitFor([&] { return dm.connection.called.size() > calls + 1; }, 5000));
        QVERIFY2(dm.connection.log.join(u'|').contains(QLatin1String("PL_VB_AUTO_SETTLE")), qPrintable(dm.connection.log.join(u'|')));
        QVERIFY2(!vb->memoHistory->toPlainText().contains(QLatin1String("VB Server")), qPrintable(vb->memoHistory->toPlainText()));
        // Once the bid server is back, the main connection stops following.
        m_transport->active = true;
        Q_EMIT m_transport->connected();
        QCOMPARE(followedOnMain, (QList<int>{7, 0}));
    }

    // Each failed connection attempt shows the error box with the bid server's host, captioned
    // with the program's name, and the registration after a failed attempt says the console is
    // not connected; no attempt starts while the box is open. A connection that is lost (not an
    // attempt) shows the error box alone.
    void failedConnectionShowsTheErrorBoxPerAttempt()
    {
        ScriptedInteraction user;
        auto vb = console(false);
        vb->Connection()->Address.Host = QStringLiteral("bids.example");
        const QString error = QStringLiteral("Error connecting to VB Server bids.example!!!");
        const QString notConnected = TBidServerConnection::NotConnectedText();
        // The box holds the clock: while it stands, no heartbeat runs.
        bool clockHeld = true;
        user.whileAsked = [&](const QString &) { clockHeld = clockHeld && !m_clock.anyRunning(); };
        for (int attempt = 0; attempt < 2; ++attempt) {
            Q_EMIT m_transport->failed(QStringLiteral("refused"));
            // The heartbeat's next tick tries again.
            m_clock.advance(TBidServerConnection::kHeartbeatMs);
            QVERIFY(vb->Connection()->Connecting());
        }
        QCOMPARE(user.texts, (QStringList{error, notConnected, error, notConnected}));
        QCOMPARE(user.titles.first(), QGuiApplication::applicationDisplayName());
        QVERIFY(user.asked.first().startsWith(QLatin1String("error")));
        QVERIFY(clockHeld);
        QVERIFY(!vb->memoHistory->toPlainText().contains(error));
        // Connected, then the connection fails: the box, no registration.
        m_transport->active = true;
        Q_EMIT m_transport->connected();
        QCOMPARE(vb->pnlVBHost->text(), QStringLiteral("VB Host: bids.example:9202"));
        user.clear();
        m_transport->active = false;
        Q_EMIT m_transport->failed(QStringLiteral("reset"));
        QCOMPARE(user.texts, QStringList{error});
    }

    // The user's "VBLoadPicture" setting decides whether the console shows the vehicles' photos.
    void photosFollowTheUsersSetting()
    {
        const QString folder = RunTempFolder() + QStringLiteral("vb/902");
        QVERIFY(QDir().mkpath(folder));
        QPixmap photo(40, 30);
        photo.fill(Qt::darkBlue);
        QVERIFY(photo.save(folder + QStringLiteral("/front.png")));
        const auto cleanUp = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
        for (const auto &[setting, shown] : {std::pair{"0", false}, std::pair{"", true}, std::pair{"1", true}}) {
            OfflineDataModule<ScriptedConnection> dm;
            scriptCars(dm);
            dm.connection.answer(QStringLiteral("app_user_settings"), {{QStringLiteral("value"), ColumnType::String, 10}},
                                 {{QString::fromLatin1(setting)}});
            auto vb = console(false, &dm);
            QCOMPARE(dm.mniLoadPicture->isChecked(), shown);
            QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 902));
            QCOMPARE(!vb->imgCar->pixmap().isNull(), shown);
        }
    }

    // "Audio" hands the pool's audio stream to the desktop through the frame, and only a web
    // address: whatever else the pool's row holds (a file, a script, a bare name) opens nothing.
    void audioOpensOnlyAWebAddress_data()
    {
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("http stream") << "http://audio.example:8000/lane-A" << QStringList{"url http://audio.example:8000/lane-A"};
        QTest::newRow("https, padded") << "  https://audio.example/a  " << QStringList{"url https://audio.example/a"};
        QTest::newRow("local file") << "file:///etc/passwd" << QStringList();
        QTest::newRow("script") << "javascript:alert(1)" << QStringList();
        QTest::newRow("bare name") << "audio.example-A" << QStringList();
        QTest::newRow("none") << "" << QStringList();
    }
    void audioOpensOnlyAWebAddress()
    {
        QFETCH(QString, audio);
        QFETCH(QStringList, asked);
        PrintingRecorder printing;
        ScriptedInteraction user;
        auto window = console(false);
        window->pnlAudio->setText(QStringLiteral("Audio: ") + audio);
        window->btnAudio->click();
        QStringList urls;
        for (const QUrl &url : std::as_const(user.opened))
            urls << QStringLiteral("url ") + url.toString();
        QCOMPARE(printing.asked + urls, asked);
    }

    // A photo is taken only from the run's own folder, and only when this user owns it: a
    // picture planted in the shared temporary folder, or one of another account's, is never
    // shown for the vehicle (nothing can be fetched here, so no photo is the right answer).
    void photosOnlyFromTheUsersOwnFiles()
    {
        QPixmap photo(40, 30);
        photo.fill(Qt::darkRed);
        const QString shared = QDir::temp().filePath(QStringLiteral("zelto-vb/902"));
        const QString own = RunTempFolder() + QStringLiteral("vb/902");
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(QDir().mkpath(own));
        const auto cleanUp = qScopeGuard([&] {
            QDir(shared).removeRecursively();
            QDir(own).removeRecursively();
        });
        QVERIFY(photo.save(shared + QStringLiteral("/front.png")));
        OfflineDataModule<ScriptedConnection> dm;
        QVERIFY(LoadAuctionCarPicture(&dm, 902, QStringLiteral("front.png")).isNull());

        const QString foreign = own + QStringLiteral("/front.png");
        QVERIFY(photo.save(foreign));
        QVERIFY(!LoadAuctionCarPicture(&dm, 902, QStringLiteral("front.png")).isNull());
        if (::geteuid() != 0 || ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) != 0)
            QSKIP("files of another account can only be made by the superuser");
        QVERIFY(LoadAuctionCarPicture(&dm, 902, QStringLiteral("front.png")).isNull());
        QVERIFY(!QFileInfo::exists(foreign));
        QVERIFY(LoadAuctionCarPicture(&dm, 902, QStringLiteral("..")).isNull());
    }

    // Continue Bidding in the winning-bid dialog that the server does not take: the console does
    // not pretend the bidding is open again; the clerk is told why and has the list back.
    void continueBiddingRefused()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm);
        auto vb = console(false, &dm);
        ScriptedInteraction user;
        vb->Settle = [&](int, bool, bool &continueBidding) {
            dm.connection.procErrors.insert(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.SETSALELINESTATUS"),
                                            QStringLiteral("The sale line cannot go from status 3 to 2"));
            continueBidding = true;
            return true;
        };
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 908));
        vb->SetAsCurrentCar();
        m_transport->active = true;
        vb->Gone();
        QCOMPARE(errorsOf(user), QStringList{QStringLiteral("The sale line cannot go from status 3 to 2")});
        QVERIFY(!vb->BidsOpen);
        QVERIFY(!vb->SaleInProgress);
        QVERIFY(vb->cmbSaleLine->isEnabled());
        QVERIFY(!vb->tmrBidding->isActive());
    }

    // A vehicle the server keeps off the block leaves the console on the vehicle it had.
    void refusedCurrentCarKeepsTheOneOnTheBlock()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm);
        auto vb = console(false, &dm);
        ScriptedInteraction user;
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 908));
        vb->SetAsCurrentCar();
        QCOMPARE(vb->CurrentCarId, 908);
        const Money acv = vb->CurrentAcv;
        dm.connection.procErrors.insert(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.SETSALELINESTATUS"),
                                        QStringLiteral("The vehicle is sold"));
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 904));
        vb->SetAsCurrentCar();
        QCOMPARE(errorsOf(user), QStringList{QStringLiteral("The vehicle is sold")});
        QCOMPARE(vb->CurrentCarId, 908);
        QCOMPARE(vb->CurrentAcv, acv);
    }

    // No Sale is the server's one step on the vehicle on the block: the console writes nothing of
    // its own. What the server refuses (the line taken over, a stale block, a vehicle sold
    // meanwhile) reaches the clerk, and the console stays on the vehicle instead of moving on.
    void noSaleThroughTheServer_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("Another console runs virtual bidding on this sale line");
    }
    void noSaleThroughTheServer()
    {
        QFETCH(QString, refusal);
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm);
        auto vb = console(false, &dm);
        ScriptedInteraction user;
        if (!refusal.isEmpty())
            dm.connection.procErrors.insert(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.CONSOLE_NO_SALE"), refusal);
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 908));
        vb->SetAsCurrentCar();
        dm.connection.called.clear();
        dm.connection.executed.clear();
        vb->NoSale();
        QStringList noSales;
        for (const auto &call : dm.connection.called) {
            if (call.sql == QLatin1String("QUENDRIX.PKG_PL_BIDDING.CONSOLE_NO_SALE"))
                noSales << QStringLiteral("%1/%2/%3").arg(call.params.value("NAUCTIONID").toInt()).arg(call.params.value("NSLID").toInt())
                               .arg(call.params.value("NINVENTORYID").toInt());
        }
        QCOMPARE(noSales, QStringList{QStringLiteral("7/5/908")});
        for (const auto &call : dm.connection.executed)
            QVERIFY2(!call.sql.contains(QLatin1String("pl_auction_inventory"), Qt::CaseInsensitive), qPrintable(call.sql));
        QCOMPARE(errorsOf(user), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (!refusal.isEmpty()) {
            QCOMPARE(vb->CurrentCarId, 908);
            QVERIFY(vb->memoHistory->toPlainText().contains(refusal));
        }
    }

    // The opening bid refused, then the start price cancelled: bidding closes and the vehicle goes
    // back on the block, so that the clerk can start it again or choose another.
    void cancelledStartPriceGivesTheConsoleBack()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm, true);
        auto vb = console(false, &dm);
        dm.connection.procErrors.insert(QStringLiteral("QUENDRIX.PKG_PL_BIDDING.PL_PLACEBID_KEYED"), QStringLiteral("the bid server is away"));
        ScriptedInteraction user;
        int asked = 0;
        vb->AskStartPrice = [&asked](int) -> std::optional<TfrmVirtualBidding::TStartPrice> {
            if (++asked == 1)
                return TfrmVirtualBidding::TStartPrice{500, false};
            return std::nullopt;
        };
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 908));
        vb->SetAsCurrentCar();
        dm.connection.called.clear();
        vb->StartBidding();
        QCOMPARE(asked, 2);
        QStringList statuses;
        for (const auto &call : dm.connection.called) {
            if (call.sql.contains(QLatin1String("SETSALELINESTATUS")))
                statuses << QString::number(call.params.value("NSTATUS").toInt());
        }
        QCOMPARE(statuses, (QStringList{"2", "8", "1"}));
        QVERIFY(!vb->BidsOpen);
        QVERIFY(!vb->SaleInProgress);
        QVERIFY(vb->cmbSaleLine->isEnabled());
        QVERIFY(vb->btnSetAsCurrentCar->isEnabled());
        QVERIFY(!vb->btnGone->isEnabled());
    }

    void carsListMenuAndMessageHistory()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptCars(dm);
        auto vb = console(false, &dm);
        QStringList captions;
        for (const QAction *act : vb->popSaleLineCars->actions())
            captions << act->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("Refresh Current Record"), QStringLiteral("Refresh All"), QString(),
                                        QStringLiteral("Bidding History...")}));
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 905));
        {
            PrintingRecorder documents;
            vb->UpdateActions();
            vb->actBiddingHistory->trigger();
            QCOMPARE(documents.asked, QStringList{QStringLiteral("bids 905 'Bidding History For Stock #105'")});
        }
        // Refresh All reads the list again and keeps the row.
        const int reads = dm.connection.opened.size();
        vb->actRefreshAll->trigger();
        QVERIFY(dm.connection.opened.size() > reads);
        QCOMPARE(int(vb->adsCars->FieldByName(QStringLiteral("ID"))->AsInteger()), 905);

        // A message sent is offered first, in this console and in the next one.
        vb->BidsOpen = true;
        const QString text = QStringLiteral("Lot %1 next").arg(QDateTime::currentMSecsSinceEpoch());
        vb->cboMessage->setEditText(text);
        dm.connection.called.clear();
        vb->SendMessage();
        // The audience gets the text as typed, under the one "Text=" the server reads.
        QCOMPARE(dm.connection.called.size(), 1);
        QCOMPARE(dm.connection.called.at(0).params.asString("SMSG"), QStringLiteral("MSG"));
        QCOMPARE(dm.connection.called.at(0).params.asString("STEXT"), QStringLiteral("Text=") + text);
        QCOMPARE(vb->cboMessage->itemText(0), text);
        QVERIFY(vb->cboMessage->findText(QStringLiteral("Gone!")) >= 0);
        vb->CloseConsole();
        auto next = console(false, &dm);
        QCOMPARE(next->cboMessage->itemText(0), text);
        QVERIFY(next->cboMessage->findText(QStringLiteral("Going...")) > 0);
    }

    // While the auto-auctioneer runs, a bid of the console's own sale line starts its countdown
    // again: the long wait after the opening bid, the short one after any other; a bid of
    // another sale line, one that names none, or a status event leaves it alone. Unticking
    // stops it.
    // The auto-auctioneer runs this console; only a user whose console is the whole-car one is
    // refused, also in a pool that auctions whole cars.
    void autoAuctioneerRefusedOnlyForTheWholeCarConsole_data()
    {
        QTest::addColumn<bool>("wholeCarPool");
        QTest::addColumn<int>("screenKind");
        QTest::addColumn<bool>("runs");
        QTest::newRow("salvage pool, salvage console") << false << 1 << true;
        QTest::newRow("whole-car pool, salvage console") << true << 1 << true;
        QTest::newRow("whole-car console") << true << 2 << false;
        QTest::newRow("whole-car console, salvage pool") << false << 2 << false;
    }
    void autoAuctioneerRefusedOnlyForTheWholeCarConsole()
    {
        QFETCH(bool, wholeCarPool);
        QFETCH(int, screenKind);
        QFETCH(bool, runs);
        TSession session;
        session.WholeCarAuction = wholeCarPool;
        session.VBScreenKind = screenKind;
        QCOMPARE(TfrmVirtualBidding::AutoAuctioneerRuns(session), runs);
    }

    // Every bid of the auction restarts the automatic auctioneer's countdown, another sale line's
    // too; a status change, which restates the vehicle's high bidder, restarts nothing.
    void autoCountdownFollowsEveryBid()
    {
        auto vb = console(false);
        {
            const QSignalBlocker quiet(vb->cbAuto);
            vb->cbAuto->setChecked(true);
        }
        vb->OpeningBidOnly = true;
        vb->SaleInProgress = true;
        const auto fromBidServer = [this](const ParamList &event) { Q_EMIT m_transport->received(Msg::BidUpdate, event); };
        fromBidServer(vbList({{"MsgName", "SOLD"}, {"sale_line_id", 5}, {"bidderid", 2}, {"amt", 500}}));
        fromBidServer(vbList({{"MsgName", "SALE_LINE_PAUSED"}, {"sale_line_id", 99}, {"bidderid", 2}, {"amt", 500}}));
        QVERIFY(!vb->tmrAutoBidding->isActive());
        QVERIFY(vb->OpeningBidOnly);
        fromBidServer(vbList({{"MsgName", "BID"}, {"sale_line_id", 99}, {"bidderid", 1}, {"amt", 100}}));
        QVERIFY(vb->tmrAutoBidding->isActive());
        QCOMPARE(vb->tmrAutoBidding->interval(), vb->AutoFirstWait);
        QCOMPARE(vb->lblAutoTimer->text(), QStringLiteral("%1 sec.").arg(vb->AutoFirstWait / 1000));
        QVERIFY(!vb->OpeningBidOnly);
        fromBidServer(vbList({{"MsgName", "BID"}, {"sale_line_id", 5}, {"bidderid", 2}, {"amt", 150}}));
        QCOMPARE(vb->tmrAutoBidding->interval(), vb->AutoNextWait);
        QCOMPARE(vb->lblAutoTimer->text(), QStringLiteral("%1 sec.").arg(vb->AutoNextWait / 1000));
        vb->cbAuto->setChecked(false);
        QVERIFY(!vb->tmrAutoBidding->isActive());
        QVERIFY(!vb->AutoClock->isActive());
        QVERIFY(!vb->lblAutoTimer->isVisible());
    }

    // A short sale line: 921 in bidding, 922 still to sell. A row read again gives nothing new,
    // so the list stays as scripted; the server holds 921 unsold once it is settled.
    static void scriptBlock(OfflineDataModule<ScriptedConnection> &dm, const QString &soldOn, const QString &recovery)
    {
        dm.DataAccessEnabled = true;
        ScriptedConnection &connection = dm.connection;
        connection.forgetAnswers();
        QList<ColumnDesc> columns;
        for (const char *name : {"ID", "CTRL_NUM", "RUN_NUMBER", "IS_SOLD", "SALE_DATE", "VIRBID_STATUS", "ACV"})
            columns.append({QLatin1String(name), QByteArray(name).contains("_DATE") || QByteArray(name) == "RUN_NUMBER"
                                                     ? ColumnType::String : ColumnType::Integer, 20});
        connection.answer(QStringLiteral("AI.id=:id"), columns, {});
        connection.answer(QStringLiteral("v_pl_auction_inventory"), columns,
                          {{921, 121, QStringLiteral("A021"), 0, QVariant(), 2, 0}, {922, 122, QStringLiteral("A022"), 0, QVariant(), 0, 0}});
        const QList<ColumnDesc> value = {{QStringLiteral("value"), ColumnType::String, 20}};
        connection.answer(QStringLiteral("virbid_inventory_id="), value, {{QStringLiteral("4")}});
        connection.answer(QStringLiteral("select sale_date from pl_inventory"), value, {{soldOn}});
        connection.answer(QStringLiteral("recovery_rate"), value, {{recovery}});
    }
    // The row's vehicle on the block, bidding open with its going time over, the auto-auctioneer
    // running (ticked without starting anything); the calls so far forgotten.
    static void goingExpiredUnderTheAutoAuctioneer(TfrmVirtualBidding &vb, OfflineDataModule<ScriptedConnection> &dm)
    {
        vb.btnSetAsCurrentCar->click();
        {
            const QSignalBlocker quiet(vb.cbAuto);
            vb.cbAuto->setChecked(true);
        }
        vb.BidsOpen = vb.SaleInProgress = vb.GoingExpired = true;
        vb.UpdateActions();
        dm.connection.called.clear();
    }
    static QStringList statusCalls(const ScriptedConnection &connection)
    {
        QStringList calls;
        for (const auto &call : connection.called) {
            if (call.sql.contains(QLatin1String("SETSALELINESTATUS")))
                calls << QStringLiteral("%1:%2").arg(call.params.value("NINVENTORYID").toInt()).arg(call.params.value("NSTATUS").toInt());
        }
        return calls;
    }

    // Place Bid follows the amount box as the clerk types into it, while the bidding is open.
    void placeBidFollowsTheAmountBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("amount") << QStringLiteral("1500") << true;
        QTest::newRow("not a number: refused when placed") << QStringLiteral("abc") << true;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
        QTest::newRow("nothing") << QString() << false;
    }
    void placeBidFollowsTheAmountBox()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        OfflineDataModule<ScriptedConnection> dm;
        scriptBlock(dm, QString(), QString());
        auto vb = console(false, &dm);
        QCOMPARE(vb->adsCars->FieldByName(QStringLiteral("ID"))->AsInteger(), qint64(921));
        vb->BidsOpen = vb->SaleInProgress = true;
        vb->UpdateActions();
        QVERIFY(!vb->btnPlaceBid->isEnabled());
        QTest::keyClicks(vb->txtBidValue, typed);
        QCOMPARE(vb->btnPlaceBid->isEnabled(), enabled);
        QCOMPARE(vb->actPlaceBid->isEnabled(), enabled);
        for (qsizetype i = 0; i < typed.size(); ++i)
            QTest::keyClick(vb->txtBidValue, Qt::Key_Backspace);
        QVERIFY(!vb->btnPlaceBid->isEnabled());
    }

    // The sale line's recovery is read again with the rows, not only when the list opens.
    void saleLineRecoveryFollowsTheRows()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptBlock(dm, QString(), QStringLiteral("40"));
        auto vb = console(false, &dm);
        QCOMPARE(vb->lblSaleLineRecovery->text(), QStringLiteral("40.0%"));
        scriptBlock(dm, QString(), QStringLiteral("55.55"));
        vb->actRefreshRecord->trigger();
        QCOMPARE(vb->lblSaleLineRecovery->text(), QStringLiteral("55.6%"));
    }

    // Gone and No Sale with the auto-auctioneer on: once settled, the box is ticked again and the
    // run puts the next vehicle on the block, once.
    void autoAuctioneerTakesTheNextCarOnce_data()
    {
        QTest::addColumn<bool>("gone");
        QTest::newRow("Gone, not sold") << true;
        QTest::newRow("No Sale") << false;
    }
    void autoAuctioneerTakesTheNextCarOnce()
    {
        QFETCH(bool, gone);
        OfflineDataModule<ScriptedConnection> dm;
        scriptBlock(dm, QString(), QString());
        auto vb = console(false, &dm);
        vb->Settle = [](int, bool, bool &continueBidding) {
            continueBidding = false;
            return false;
        };
        m_transport->active = true;
        goingExpiredUnderTheAutoAuctioneer(*vb, dm);
        (gone ? vb->btnGone : vb->btnNoSale)->click();
        QVERIFY(vb->cbAuto->isChecked());
        QCOMPARE(vb->CurrentCarId, 922);
        QCOMPARE(statusCalls(dm.connection).filter(QStringLiteral("922:")), QStringList{QStringLiteral("922:1")});
    }

    // The countdown of the sale line's last vehicle ends unsold: the run the clerk ticked closes
    // the console at once, without a word of its own.
    void handTickedRunClosesAfterTheLastVehicle()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptBlock(dm, QString(), QString());
        auto vb = console(false, &dm);
        ScriptedInteraction user;
        m_transport->active = true;
        QVERIFY(vb->adsCars->Locate(QStringLiteral("ID"), 922));
        vb->btnSetAsCurrentCar->click();
        {
            const QSignalBlocker quiet(vb->cbAuto);
            vb->cbAuto->setChecked(true);
        }
        vb->BidsOpen = vb->SaleInProgress = true;
        vb->tmrAutoBidding->setInterval(0);
        vb->tmrAutoBidding->start();
        QVERIFY(QTest::qWaitFor([&] { return !vb->isVisible(); }, 5000));
        QVERIFY2(user.told().isEmpty(), qPrintable(user.told().join(u'|')));
        QCOMPARE(statusCalls(dm.connection).filter(QStringLiteral("922:")),
                 (QStringList{QStringLiteral("922:1"), QStringLiteral("922:8"), QStringLiteral("922:4")}));
    }

    // No Sale of a vehicle another client sold stops at the error box: the auto-auctioneer stays
    // as it was and nothing is written.
    void noSaleOfASoldCarLeavesTheAutoAuctioneer()
    {
        OfflineDataModule<ScriptedConnection> dm;
        scriptBlock(dm, QStringLiteral("12/13/2026"), QString());
        auto vb = console(false, &dm);
        ScriptedInteraction user;
        goingExpiredUnderTheAutoAuctioneer(*vb, dm);
        vb->btnNoSale->click();
        QCOMPARE(errorsOf(user), QStringList{QStringLiteral("This Vehicle Has Already Been SOLD On 12/13/2026!!!")});
        QVERIFY(vb->cbAuto->isChecked());
        QCOMPARE(statusCalls(dm.connection), QStringList{QStringLiteral("921:8")});
        QCOMPARE(vb->CurrentCarId, 921);
    }
};

} // namespace tst_virtualbidding

QTEST_MAIN(tst_virtualbidding::TestVirtualBidding)
#include "tst_virtualbidding.moc"
