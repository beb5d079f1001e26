// The live bidding console applying bid-server events, without servers: the amounts offered on
// the buttons, the undo list of floor bids, the bid delay, the user count, events of other sale
// lines, the auctioneer screens it feeds, and a viewer following the vehicle on the block.
#include "auctions/auctionerscreen.h"
#include "auctions/bidserverconnection.h"
#include "auctions/virtualbidding.h"
#include "common/paramlist.h"
#include "manualbidclock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStandardPaths>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

namespace {

// A transport that never connects: the console's events come from the test.
class SilentTransport : public TBidTransport
{
public:
    void Open(const QString &, int, const QString &, const QString &) override {}
    void Close() override {}
    bool Active() const override { return false; }
    void Send(int, const ParamList &) override {}
};

ParamList vbList(std::initializer_list<std::pair<const char *, QVariant>> items)
{
    ParamList params;
    for (const auto &[name, value] : items)
        params.add(QLatin1String(name), value);
    return params;
}

} // namespace

class TestVirtualBidding : public QObject
{
    Q_OBJECT

    ManualClock m_clock;

    std::unique_ptr<TfrmVirtualBidding> console(bool viewer)
    {
        auto *connection = new TBidServerConnection(new SilentTransport, new ManualClock::Timer(m_clock), new ManualClock::Timer(m_clock));
        connection->IssueTicket = [] { return QStringLiteral("t"); };
        auto window = std::make_unique<TfrmVirtualBidding>(nullptr, nullptr, connection);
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

    void viewerFollowsTheVehicleOnTheBlock()
    {
        auto vb = console(true);
        QCOMPARE(vb->lblAuctioneer->text(), QStringLiteral("Viewer"));
        QVERIFY(!vb->btnStartBidding->isVisible());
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
        vb->HandleVBMessage(vbList({{"MsgName", "SALE_LINE_OPEN"}, {"auction_id", 7}, {"sale_line_id", 6}}));
        QCOMPARE(vb->SaleLineId, 6);
        QVERIFY(!vb->WaitingForSaleLine);
    }

    // While the auto-auctioneer runs, a bid of the console's own sale line starts its countdown
    // again: the long wait after the opening bid, the short one after any other; a bid of
    // another sale line, one that names none, or a status event leaves it alone. Unticking
    // stops it.
    void autoCountdownFollowsOwnBidsOnly()
    {
        auto vb = console(false);
        {
            const QSignalBlocker quiet(vb->cbAuto);
            vb->cbAuto->setChecked(true);
        }
        vb->OpeningBidOnly = true;
        vb->SaleInProgress = true;
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"sale_line_id", 99}, {"bidderid", 2}, {"amt", 500}}));
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"bidderid", 2}, {"amt", 500}}));
        // A status change names the high bidder as well.
        vb->HandleVBMessage(vbList({{"MsgName", "SOLD"}, {"sale_line_id", 5}, {"bidderid", 2}, {"amt", 500}}));
        QVERIFY(!vb->tmrAutoBidding->isActive());
        QVERIFY(vb->OpeningBidOnly);
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"sale_line_id", 5}, {"bidderid", 1}, {"amt", 100}}));
        QVERIFY(vb->tmrAutoBidding->isActive());
        QCOMPARE(vb->tmrAutoBidding->interval(), vb->AutoFirstWait);
        QCOMPARE(vb->lblAutoTimer->text(), QStringLiteral("%1 sec.").arg(vb->AutoFirstWait / 1000));
        QVERIFY(!vb->OpeningBidOnly);
        vb->HandleVBMessage(vbList({{"MsgName", "BID"}, {"sale_line_id", 5}, {"bidderid", 2}, {"amt", 150}}));
        QCOMPARE(vb->tmrAutoBidding->interval(), vb->AutoNextWait);
        QCOMPARE(vb->lblAutoTimer->text(), QStringLiteral("%1 sec.").arg(vb->AutoNextWait / 1000));
        vb->cbAuto->setChecked(false);
        QVERIFY(!vb->tmrAutoBidding->isActive());
        QVERIFY(!vb->AutoClock->isActive());
        QVERIFY(!vb->lblAutoTimer->isVisible());
    }
};

QTEST_MAIN(TestVirtualBidding)
#include "tst_virtualbidding.moc"
