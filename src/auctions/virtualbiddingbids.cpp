// The console's bidding: a vehicle on the block, the bids, the going clock, Gone, No Sale and the
// audience's messages, and the bid server's events that move the amounts and the viewers.
#include "auctions/virtualbidding.h"

#include "auctions/auctionamounts.h"
#include "auctions/auctionerscreen.h"
#include "auctions/auctionservices.h"
#include "auctions/biddingcalls.h"
#include "auctions/bidoffers.h"
#include "auctions/bidserverconnection.h"
#include "auctions/editvirtualbid.h"
#include "common/paramlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/windowplacement.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// Whole dollars without grouping or cents: 1500 becomes "$1500".
QString vbDollars(qint64 amount)
{
    return QStringLiteral("$") + QString::number(amount);
}

} // namespace

// ---- Bidding -----------------------------------------------------------------------------

QString TfrmVirtualBidding::setStatus(int inventoryId, int status)
{
    // An empty text means the server accepted the status; any other text is the refusal, shown to
    // the clerk by the callers. Without a data module nothing is sent, and the empty result reads
    // as accepted.
    return m_dataModule ? m_calls->SetSaleLineStatus(inventoryId, status) : QString();
}

// Gives 0 when there is no data module or the sale line holds no vehicle, so callers can treat 0
// as an empty block.
int TfrmVirtualBidding::readBlockVehicleId()
{
    if (!m_dataModule)
        return 0;
    return m_dataModule->GetSQLValue(QStringLiteral("select nvl(virbid_inventory_id,0) from pl_auction_sale_line where auction_id=%1 and sale_line_id=%2")
                                         .arg(AuctionId)
                                         .arg(SaleLineId))
        .toInt();
}

// The status is kept on the sale line's row, not on the vehicle, so the query matches only while
// this vehicle is the one the line holds. Asking about another vehicle finds no row and does not
// return the status of the one on the block.
int TfrmVirtualBidding::readVehicleStatus(int inventoryId)
{
    if (!m_dataModule || inventoryId <= 0)
        return 0;
    return m_dataModule->GetSQLValue(QStringLiteral("select nvl(virbid_status,0) from pl_auction_sale_line where auction_id=%1 and sale_line_id=%2 "
                                                    "and virbid_inventory_id=%3")
                                         .arg(AuctionId)
                                         .arg(SaleLineId)
                                         .arg(inventoryId))
        .toInt();
}

void TfrmVirtualBidding::addHistory(const QString &line)
{
    memoHistory->appendPlainText(line);
}

// Brings the console back to the state before any bid. A clerk's console keeps CurrentCarId, which
// Undo needs afterwards to find the same vehicle again; a viewer reads the vehicle and its status
// afresh from the database. It must run before CurrentCarId moves on, because the increments are
// switched off for that vehicle.
void TfrmVirtualBidding::resetBidding()
{
    UndoTag = 0;
    actOops->setEnabled(false);
    UndoAmounts.clear();
    UndoInProgress = false;
    for (QToolButton *toggle : {btnAllow10, btnAllow25, btnAllow50}) {
        // The server holds the increment as well, so a toggle that was on also sends increment 0.
        // A viewer just changes its own display.
        if (toggle->isChecked()) {
            toggle->setChecked(false);
            if (m_open && !ViewerMode)
                m_calls->SetBidIncrement(CurrentCarId, 0);
        }
        toggle->setText(QStringLiteral("$%1 Increments: Off").arg(toggle->property("bidTag").toInt()));
    }
    for (QPushButton *button : {btnBid1, btnBid2, btnBid3, btnBid250, btnBid1000, btnBidRound, btnBid10, btnBid25, btnBid50}) {
        // The tooltip is where PlaceBidFrom reads the amount of an offer button. Emptied here, an
        // old offer cannot be bid on the next vehicle: the empty text is no number and becomes -1.
        button->setText(button->property("caption").toString());
        button->setToolTip(QString());
    }
    if (!ViewerMode && m_open)
        addHistory(QString());
    // Takes away the yellow that HandleVBMessage gives the history after an internet bid.
    QPalette palette = memoHistory->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    memoHistory->setPalette(palette);
    txtBidValue->clear();
    txtRecovery->clear();
    lblCurrentBid->clear();
    lblLastPrice->clear();
    LastAmount = 0;
    AnnouncedCarId = 0;
    SuppressRowWork = false;
    CurrentAcv = Money();
    CurrentStatus = 0;
    tmrDelay->stop();
    // The going clock of the vehicle that left stops with it.
    tmrBidding->stop();
    tmrClock->stop();
    btnGone->setText(QStringLiteral("&Gone..."));
    BidsOpen = SaleInProgress = GoingExpired = false;
    // A viewer has no vehicle of its own choice: it follows whatever the database says is on the
    // block, and moves its row there so that the ACV can be read from it.
    if (ViewerMode) {
        CurrentCarId = readBlockVehicleId();
        CurrentStatus = readVehicleStatus(CurrentCarId);
        if (CurrentCarId > 0)
            locateCar(CurrentCarId);
        // The standing bid is shown only while the vehicle is in bidding. CurrentAcv is set before
        // ShowRecovery, which compares the bid with it.
        if (CurrentStatus == Bidding && m_dataModule) {
            const QString current = m_dataModule->GetSQLValue(QStringLiteral("select bidcurbid from pl_auction_inventory where auction_id=%1 and "
                                                                             "sale_line_id=%2 and inventory_id=%3")
                                                                  .arg(AuctionId)
                                                                  .arg(SaleLineId)
                                                                  .arg(CurrentCarId));
            const qint64 bid = WholeDollarsOf(AmountOf(current));
            lblLastPrice->setText(vbDollars(bid));
            CurrentAcv = RowPresent() ? AmountOf(adsCars->FieldByName(QStringLiteral("ACV"))->Value()) : Money();
            ShowRecovery(bid);
        }
    } else {
        cmbSaleLine->setEnabled(true);
    }
    UpdateActions();
}

// Works on CurrentAcv, so a caller that changes the vehicle has to set that first.
void TfrmVirtualBidding::ShowRecovery(qint64 amount)
{
    txtRecovery->setText(RecoveryText(Money::fromWhole(amount), CurrentAcv));
}

// Puts the vehicle of the selected grid row on the block. The new vehicle's id and ACV are taken
// over before the server is asked, and both are put back if it refuses. PreviousCarId names the
// vehicle being left just for the length of the row refresh and is 0 again afterwards.
void TfrmVirtualBidding::SetAsCurrentCar()
{
    const auto progress = Progress.Scope(QStringLiteral("Set As Current Car in process..."));
    if (!RowPresent())
        return;
    addHistory(QString());
    AnnouncedCarId = 0;
    // Kept for the refusal below, since CurrentAcv is overwritten before the server has answered.
    const Money heldAcv = CurrentAcv;
    PreviousCarId = CurrentCarId;
    CurrentCarId = int(rowInteger("ID"));
    CurrentAcv = AmountOf(adsCars->FieldByName(QStringLiteral("ACV"))->Value());
    txtRecovery->clear();
    for (TfrmAuctionerScreen *screen : std::as_const(AuctioneerScreens))
        screen->ClearBidLabels();
    // A vehicle the server keeps off the block (sold meanwhile, another console's line) is not
    // started: the clerk is told why.
    const QString refused = setStatus(CurrentCarId, OnBlock);
    if (!refused.isEmpty()) {
        // The vehicle did not go on the block: the console keeps the one it had.
        CurrentCarId = PreviousCarId;
        CurrentAcv = heldAcv;
        addHistory(refused);
        Interaction().Error(this, QStringLiteral("Error"), refused);
        refreshVehicleRows(true);
        PreviousCarId = 0;
        UpdateActions();
        return;
    }
    refreshVehicleRows(true);
    PreviousCarId = 0;
    // The start is put off by 100 ms, so the action is looked at again when the timer fires: by
    // then it may have been disabled.
    if (cbAutoBidding->isChecked())
        QTimer::singleShot(100, this, [this] {
            if (actStartBidding->isEnabled())
                StartBidding();
        });
}

// Asks for a start price, opens bidding and places the opening bid, and goes round again when that
// bid is not taken. The loop ends when a bid is placed, the clerk cancels, the server does not
// open bidding, or no row is left.
void TfrmVirtualBidding::StartBidding()
{
    const auto progress = Progress.Scope(QStringLiteral("Start Bidding in process..."));
    actOops->setEnabled(false);
    UndoTag = 0;
    UndoAmounts.clear();
    UndoInProgress = false;
    bool opened = false;
    while (RowPresent()) {
        const std::optional<TStartPrice> price = AskStartPrice(CurrentCarId);
        // Cancelling at the first question leaves the vehicle as it was. After a round whose bid
        // failed, bidding is already open on the server and has to be closed again.
        if (!price) {
            if (opened)
                takeBackOpening();
            break;
        }
        // Nothing is taken back here: openBidding has already closed the console's own state and
        // told the clerk why.
        if (!openBidding())
            break;
        opened = true;
        // Accepting the online bid repeats the bid that stands, so it keeps its bidder; otherwise
        // the clerk's amount is placed as a new opening bid.
        const bool placed = price->UseOnlineBid ? m_calls->RepeatLastBid(CurrentCarId)
                                                : m_calls->PlaceBid(CurrentCarId, price->Amount, TBiddingCalls::Opening);
        if (placed) {
            // Tells Undo that the opening bid may still be changed. An internet bid or a reset
            // sets it back to 0.
            UndoTag = -1;
            break;
        }
    }
    UpdateActions();
}

// The start price cancelled after an opening bid that did not go through: bidding closes and the
// vehicle is back on the block, so that the clerk can start it again or choose another.
void TfrmVirtualBidding::takeBackOpening()
{
    tmrBidding->stop();
    tmrClock->stop();
    btnGone->setText(QStringLiteral("&Gone..."));
    BidsOpen = SaleInProgress = GoingExpired = false;
    cmbSaleLine->setEnabled(true);
    // Bidding is stopped first and the vehicle then put back on the block. A refusal is written to
    // the history and does not keep the second step from being tried.
    for (const int status : {int(Paused), int(OnBlock)}) {
        const QString refused = setStatus(CurrentCarId, status);
        if (!refused.isEmpty())
            addHistory(refused);
    }
    refreshVehicleRows(true);
}

// Returns true only once the server has accepted the Bidding status; callers must not place a bid
// after false. The refusal has been shown to the clerk by then, so they need not repeat it.
bool TfrmVirtualBidding::openBidding()
{
    // Bidding the server did not open is not shown open: no bid could land on it.
    const QString refused = setStatus(CurrentCarId, Bidding);
    refreshVehicleRows(false);
    if (!refused.isEmpty()) {
        addHistory(refused);
        BidsOpen = SaleInProgress = GoingExpired = false;
        cmbSaleLine->setEnabled(true);
        UpdateActions();
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Bidding was not opened: %1").arg(refused));
        return false;
    }
    // Both flags have to be set before startGoingClock, which does nothing while both are false.
    BidsOpen = SaleInProgress = true;
    cmbSaleLine->setEnabled(false);
    startGoingClock();
    return true;
}

// Runs two timers side by side: tmrBidding measures the whole wait, tmrClock drives the seconds on
// the Gone button. Starting a running QTimer begins its interval anew, so every call gives the
// full time again.
void TfrmVirtualBidding::startGoingClock()
{
    // Both flags must be off to leave here. During the delay after a bid, applyAmounts has cleared
    // BidsOpen while SaleInProgress still stands, and the clock must run then too.
    if (!BidsOpen && !SaleInProgress)
        return;
    GoingExpired = false;
    tmrBidding->start();
    for (TfrmAuctionerScreen *screen : std::as_const(AuctioneerScreens))
        screen->SetVehiclePanelsColor(TfrmAuctionerScreen::Red);
    // Turns the interval into seconds, dropping the part of a second: 5000 ms gives 4.501 and
    // shows 5, and 5900 ms gives 5.401 and also shows 5.
    m_goingSeconds = int(std::lround((tmrBidding->interval() - 499) / 1000.0));
    btnGone->setText(QStringLiteral("Going... - %1 sec.").arg(m_goingSeconds));
    tmrClock->start();
    UpdateActions();
}

// Changes the caption alone; the end of the wait is decided by goingExpired. From 3 the button
// shows 2, then 1, and the third tick stops the clock and restores the plain caption.
void TfrmVirtualBidding::goingTick()
{
    if (m_goingSeconds < 2) {
        tmrClock->stop();
        btnGone->setText(QStringLiteral("&Gone..."));
        return;
    }
    --m_goingSeconds;
    btnGone->setText(QStringLiteral("Going... - %1 sec.").arg(m_goingSeconds));
}

// The end of the wait sells nothing by itself: it turns the auctioneer screens green and sets
// GoingExpired. Settlement is left to Gone.
void TfrmVirtualBidding::goingExpired()
{
    for (TfrmAuctionerScreen *screen : std::as_const(AuctioneerScreens))
        screen->SetVehiclePanelsColor(TfrmAuctionerScreen::LightGreen);
    tmrBidding->stop();
    GoingExpired = true;
    UpdateActions();
}

// Shared by all bid buttons: bidTag tells the kind of bid and the tooltip carries the amount. Tag
// 0 is the typed amount, written into the tooltip first so that it goes the same way as the
// offers; tag 99 is sent as an opening bid, the rest as increments.
void TfrmVirtualBidding::PlaceBidFrom(QWidget *control)
{
    const auto progress = Progress.Scope(QStringLiteral("Manual Place Bid in process..."));
    const int tag = control->property("bidTag").toInt();
    if (tag == 0) {
        control->setToolTip(QString::number(TypedBidDollars(txtBidValue->text()).value_or(-1)));
    }
    bool isNumber = false;
    // An empty or unreadable tooltip is sent as -1 rather than as 0 or an earlier amount.
    qint64 amount = control->toolTip().toLongLong(&isNumber);
    if (!isNumber)
        amount = -1;
    if (tag == 99) {
        m_calls->PlaceBid(CurrentCarId, amount, TBiddingCalls::Opening);
    } else {
        for (QToolButton *toggle : {btnAllow10, btnAllow25, btnAllow50}) {
            // A bid by a split whose increment is off switches that increment on first, so that
            // the server knows of it before the bid arrives.
            if (toggle->property("bidTag").toInt() == tag && !toggle->isChecked()) {
                toggle->setChecked(true);
                toggleSplit(toggle);
            }
        }
        m_calls->PlaceBid(CurrentCarId, amount, TBiddingCalls::Increment);
    }
    txtBidValue->clear();
    UpdateActions();
}

// Expects the button's checked state to be the new one already. At most one increment is on: with
// 10 on, switching on the toggle tagged 25 unchecks 10, relabels all three and sends 25. Switching
// it off sends 0.
void TfrmVirtualBidding::toggleSplit(QToolButton *button)
{
    for (QToolButton *toggle : {btnAllow10, btnAllow25, btnAllow50}) {
        if (toggle != button && button->isChecked())
            toggle->setChecked(false);
        toggle->setText(QStringLiteral("$%1 Increments: %2").arg(toggle->property("bidTag").toInt()).arg(toggle->isChecked() ? QStringLiteral("On") : QStringLiteral("Off")));
    }
    m_calls->SetBidIncrement(CurrentCarId, button->isChecked() ? button->property("bidTag").toInt() : 0);
}

// Places a floor bid at the typed amount, or at the last amount when the box is empty. With 500
// standing, an empty box bids 500 and "abc" bids -1.
void TfrmVirtualBidding::Floor()
{
    qint64 amount = LastAmount;
    const QString typed = txtBidValue->text().trimmed();
    // A text that is no whole amount is refused as a bid of -1, never taken as the last amount.
    if (!typed.isEmpty())
        amount = TypedBidDollars(typed).value_or(-1);
    // A typed zero counts as nothing typed. Before the first bid LastAmount is itself 0.
    if (amount == 0)
        amount = LastAmount;
    m_calls->PlaceBid(CurrentCarId, amount, TBiddingCalls::Floor);
    txtBidValue->clear();
}

// Has two ways back. With two or more floor bids in the list, the last is corrected to the one
// before it. With fewer, the opening bid can be changed as long as UndoTag is -1, which means
// stopping the vehicle and starting it over.
void TfrmVirtualBidding::Undo()
{
    const auto progress = Progress.Scope(QStringLiteral("Undo in process..."));
    if (UndoAmounts.size() >= 2) {
        // The correction comes back as a bid event of its own. The flag keeps HandleVBMessage from
        // adding that amount to the list a second time. With 100, 200, 300 in the list, 300 is
        // removed, 200 is sent, and the list stays at 100, 200.
        UndoInProgress = true;
        UndoAmounts.removeLast();
        btnUndo->setToolTip(QStringLiteral("To Undo %1 ...").arg(UndoAmounts.constLast()));
        m_calls->CorrectBid(CurrentCarId, UndoAmounts.constLast());
        return;
    }
    if (UndoTag == -1) {
        // The opening bid is changed only while the bidding is stopped on the server.
        const QString refused = setStatus(CurrentCarId, Paused);
        if (!refused.isEmpty()) {
            addHistory(refused);
            Interaction().Error(this, QStringLiteral("Error"), refused);
            return;
        }
        refreshVehicleRows(false);
        if (Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                   QStringLiteral("Do You Really Want to Change the STARTING BID!!!"))) {
            resetBidding();
            GoingExpired = false;
            tmrBidding->stop();
            // SetAsCurrentCar takes its vehicle from the selected row, so the row must first be
            // back on this one.
            if (RowPresent() && locateCar(CurrentCarId))
                SetAsCurrentCar();
            if (actStartBidding->isEnabled())
                StartBidding();
        } else {
            // The clerk kept the opening bid. The console's flags and clocks were left alone
            // during the question, so once the server reopens bidding nothing else has to be
            // restored.
            const QString reopened = setStatus(CurrentCarId, Bidding);
            refreshVehicleRows(false);
            if (!reopened.isEmpty()) {
                // The vehicle stays stopped on the server: the console shows it stopped too.
                addHistory(reopened);
                tmrBidding->stop();
                tmrClock->stop();
                BidsOpen = SaleInProgress = GoingExpired = false;
                cmbSaleLine->setEnabled(true);
                UpdateActions();
                Interaction().Error(this, QStringLiteral("Error"),
                                    QStringLiteral("Bidding was not opened again: %1").arg(reopened));
            }
        }
        return;
    }
    Interaction().Inform(this, QStringLiteral("Information"), QStringLiteral("You cannot Undo Your FIRST WINNING BID!!!"));
}

// Unticks the auto-auctioneer and returns a guard that ticks it again when the caller's scope
// ends, by whichever return. The caller must keep the guard in a variable, or it would act at
// once. It stays unticked if the console has closed or bidding is open again, as when Gone
// continues with the same vehicle.
QScopeGuard<std::function<void()>> TfrmVirtualBidding::pauseAutoAuctioneer()
{
    const bool automatic = cbAuto->isChecked();
    if (automatic)
        cbAuto->setChecked(false);
    return QScopeGuard<std::function<void()>>([this, automatic] {
        if (automatic && m_open && !BidsOpen)
            cbAuto->setChecked(true);
    });
}

// Looks at the sale date of the vehicle itself, not at its row in this auction. The clerk is told
// here, so a caller that gets true simply leaves.
bool TfrmVirtualBidding::alreadySold(int inventoryId)
{
    const QString soldOn =
        m_dataModule ? m_dataModule->GetSQLValue(QStringLiteral("select sale_date from pl_inventory where id=%1").arg(inventoryId)).trimmed()
                     : QString();
    if (soldOn.isEmpty())
        return false;
    Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("This Vehicle Has Already Been SOLD On %1!!!").arg(soldOn));
    return true;
}

// Settles the vehicle on the block by hand. The server's status goes from Paused to Settling and
// then, depending on the outcome, back to Bidding, to NotSold, or is left as the settlement made
// it. Each refused step ends the procedure at that point.
void TfrmVirtualBidding::Gone()
{
    // Read before the pause, which unticks the box; the end of the procedure needs the earlier
    // state.
    const bool automatic = cbAuto->isChecked();
    const auto resume = pauseAutoAuctioneer();
    // The bidding stops on the server first: a console that cannot stop it settles nothing.
    if (stopRefused(setStatus(CurrentCarId, Paused)))
        return;
    const auto progress = Progress.Scope(QStringLiteral("Gone Procedure in process..."));
    if (!RowPresent())
        return;
    BidsOpen = SaleInProgress = false;
    cmbSaleLine->setEnabled(true);
    if (stopRefused(setStatus(CurrentCarId, Settling)))
        return;
    refreshVehicleRows(false);
    Progress.Set(QStringLiteral("Edit VB Sale in process (Edit Virtual Winning Bid Screen)..."));
    bool continueBidding = false;
    // continueBidding is filled in by Settle and matters only when it reports a sale.
    const bool sold = Settle(CurrentCarId, chkDeferPrinting->isChecked(), continueBidding);
    Progress.Set(sold ? QStringLiteral("The Item was SOLD...") : QStringLiteral("The Item was NOT SOLD..."));
    if (sold) {
        if (continueBidding) {
            // A vehicle the server does not put back into bidding stays stopped: the clerk is told
            // why and may put it on the block again.
            if (stopRefused(setStatus(CurrentCarId, Bidding)))
                return;
            refreshVehicleRows(false);
            // The same vehicle goes on, so the procedure leaves without resetBidding or a step to
            // the next row. With BidsOpen true, the guard does not tick the auto-auctioneer again
            // either.
            BidsOpen = SaleInProgress = true;
            cmbSaleLine->setEnabled(false);
            startGoingClock();
            return;
        }
    } else {
        // A "not sold" the server refuses is told as the others are; the vehicle stays as it is.
        if (stopRefused(setStatus(CurrentCarId, NotSold)))
            return;
        refreshVehicleRows(false);
    }
    // Comes before SetAsCurrentCar because it switches off the increments of CurrentCarId, which
    // must still be the vehicle that was settled.
    resetBidding();
    FindNextCar();
    // Ticked again as Gone ends, the auto-auctioneer puts the vehicle found on the block itself.
    if (!automatic)
        SetAsCurrentCar();
}

// Used as a condition: true means there was a refusal, now in the history and shown to the clerk,
// and the caller should return. An empty text gives false and does nothing.
bool TfrmVirtualBidding::stopRefused(const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    addHistory(refusal);
    Interaction().Error(this, QStringLiteral("Error"), refusal);
    refreshVehicleRows(false);
    UpdateActions();
    return true;
}

void TfrmVirtualBidding::NoSale()
{
    // A vehicle sold meanwhile stops No Sale before the auto-auctioneer is touched.
    setStatus(CurrentCarId, Paused);
    if (alreadySold(CurrentCarId))
        return;
    // Taken before the pause for the same reason as in Gone: afterwards the box is unticked in
    // either case.
    const bool automatic = cbAuto->isChecked();
    const auto resume = pauseAutoAuctioneer();
    const auto progress = Progress.Scope(QStringLiteral("No Sale in process..."));
    if (!RowPresent())
        return;
    BidsOpen = SaleInProgress = false;
    cmbSaleLine->setEnabled(true);
    // The vehicle leaves the block and is marked no sale in one step the server judges: a line
    // taken over by another console, a block that holds another vehicle, a vehicle sold meanwhile
    // are refused, and nothing is written.
    const QString refused = m_dataModule ? m_calls->NoSale(CurrentCarId) : QString();
    if (!refused.isEmpty()) {
        stopRefused(refused);
        return;
    }
    refreshVehicleRows(false);
    resetBidding();
    if (actFindNextCar->isEnabled())
        FindNextCar();
    if (!automatic)
        SetAsCurrentCar();
}

// The text is copied before the box is emptied. A blank message is neither sent nor remembered,
// but the box is cleared all the same.
void TfrmVirtualBidding::SendMessage()
{
    const QString text = cboMessage->currentText().trimmed();
    actSendMessage->setStatusTip(text);
    if (!text.isEmpty()) {
        m_calls->SendAudienceMessage(CurrentCarId, text);
        rememberMessage(text);
    }
    cboMessage->setCurrentIndex(-1);
    cboMessage->clearEditText();
}

void TfrmVirtualBidding::OpenAuctioneerScreen()
{
    // The console is the parent and so deletes the screen with itself, while the window flag makes
    // it a window of its own.
    auto *screen = new TfrmAuctionerScreen(this);
    screen->setWindowFlag(Qt::Window);
    screen->BindVehicles(adsCars);
    // The picture is fetched when the screen calls this, so it gets the one the console shows at
    // that moment.
    screen->ConsolePicture = [this] { return imgCar->pixmap(); };
    // The going clock and the bid events reach the screens through this list.
    AuctioneerScreens << screen;
    screen->show();
}

// ---- Events ------------------------------------------------------------------------------

// A deferring viewer prints the buyer's documents of the vehicle that just left the block.
void TfrmVirtualBidding::printLeavingVehicle(int inventoryId, int saleLineId)
{
    // The sale line is passed in, since SaleLineId may already be 0 when the line has closed.
    if (!m_dataModule)
        return;
    ParamList keys;
    keys.add(QStringLiteral("auction_id"), qint64(AuctionId));
    keys.add(QStringLiteral("sale_line_id"), qint64(saleLineId));
    keys.add(QStringLiteral("inventory_id"), qint64(inventoryId));
    const QString result = m_dataModule->GetSQLValue(QStringLiteral("select nvl(is_sold,0),willcall from pl_auction_inventory where auction_id=:auction_id "
                                                                    "and sale_line_id=:sale_line_id and inventory_id=:inventory_id"),
                                                     keys);
    if (result.isEmpty())
        return;
    // Both columns arrive in one text parted by a comma: "1,No" prints as sold, "0,Yes" as a will
    // call, and "0,Called" prints nothing.
    const bool sold = result.section(QLatin1Char(','), 0, 0).toInt() != 0;
    const bool willCall = result.section(QLatin1Char(','), 1).trimmed() == QLatin1String("Yes");
    if (sold || willCall)
        PrintSaleDayDocuments(m_dataModule, AuctionId, inventoryId, sold, willCall);
}

// The caption is for the clerk, the tooltip holds the bare number that PlaceBidFrom sends: 1500
// gives "$1500" and "1500".
void TfrmVirtualBidding::setButtonOffer(QPushButton *button, qint64 amount)
{
    button->setText(vbDollars(amount));
    button->setToolTip(QString::number(amount));
}

// Takes every event of the bid server. The countdown is served first, then events of other sale
// lines drop out, then the parts common to all consoles are applied. A viewer goes on to
// applyViewer; a clerk's console keeps the undo list and hands the amounts to applyAmounts.
void TfrmVirtualBidding::HandleVBMessage(const ParamList &received)
{
    if (!m_open)
        return;
    const QString msgName = received.asString("MsgName").toUpper();
    // The server restates the vehicle's bid state (its high bidder, the current bid, the next
    // bids) on every event of it: a status change, an increment switched, a snapshot. Only a bid
    // is a bid: the others keep the undo list, the bid delay, the going clock and the offers
    // as they are.
    const bool bid = msgName.isEmpty() || msgName == QLatin1String("BID");
    // The fields are removed from a copy. The auctioneer screens further down still get the event
    // as it was received, and a viewer keeps the fields because it shows the restated amounts.
    ParamList event = received;
    if (!bid && !ViewerMode) {
        for (const char *name : {"bidderid", "amt", "bid1", "bid2", "bid3"}) {
            const int index = event.indexOf(QLatin1String(name));
            if (index >= 0)
                event.removeAt(index);
        }
    }
    // A bid of any sale line keeps the automatic auctioneer's countdown going.
    if (bid && cbAuto->isChecked() && event.contains(u"bidderid")) {
        // The order matters: the first bid of a vehicle still finds OpeningBidOnly set and gets
        // AutoFirstWait, and the bids after it get AutoNextWait.
        RestartAutoCountdown();
        OpeningBidOnly = false;
    }
    pnlUserCount->setText(event.contains(u"UserCount") ? QStringLiteral("User Count: %1").arg(event.asInteger("UserCount")) : QString());
    const qint64 line = event.asInteger("sale_line_id");
    if (event.contains(u"sale_line_id") && line != 0 && line != SaleLineId && !(ViewerMode && WaitingForSaleLine))
        return;
    for (TfrmAuctionerScreen *screen : std::as_const(AuctioneerScreens))
        screen->ShowVBMessage(received);
    if (event.contains(u"text")) {
        const QString text = event.asString("text");
        addHistory(ViewerMode ? QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(": ") + text : text);
    }
    if (msgName == QLatin1String("PRN") && event.contains(u"Defer")) {
        DeferSetByServer = true;
        // Any value but 1 unticks the box on every console. A 1 ticks it only for a viewer who has
        // not unticked it himself.
        if (event.asInteger("Defer") != 1) {
            if (chkDeferPrinting->isChecked())
                chkDeferPrinting->setChecked(false);
        } else if (ViewerMode && !ViewerUntickedDefer && !chkDeferPrinting->isChecked()) {
            chkDeferPrinting->setChecked(true);
        }
    }
    if (msgName == QLatin1String("SALE_LINE") && event.asInteger("Refresh") == 1)
        RefreshRequested = true;
    // Bidder ids from 2 up are internet bidders, lower ones the floor. The yellow lasts until the
    // next event handled here that is no internet bid.
    const bool internet = bid && event.contains(u"bidderid") && event.asInteger("bidderid") >= 2;
    QPalette palette = memoHistory->palette();
    palette.setColor(QPalette::Base, internet ? QColor(255, 255, 0) : QApplication::palette().color(QPalette::Base));
    memoHistory->setPalette(palette);
    if (internet)
        QApplication::beep();

    if (ViewerMode) {
        applyViewer(event);
        update();
        return;
    }
    if (event.contains(u"bidderid")) {
        if (event.asInteger("bidderid") < 2) {
            if (!event.contains(u"amt")) {
                // A floor bid without its amount cannot be undone to: it is left out.
                qWarning("floor bid event without an amount skipped");
                update();
                return;
            }
            actOops->setEnabled(true);
            btnUndo->setEnabled(true);
            // The event of an undo's own correction is not a new bid, and its amount is already
            // the last in the list.
            if (!UndoInProgress) {
                UndoAmounts << event.asInteger("amt");
                btnUndo->setToolTip(QStringLiteral("To Undo %1 ...").arg(event.asInteger("amt")));
            }
        } else {
            // An internet bid cannot be undone, nor can anything before it: list and UndoTag are
            // cleared, so later floor bids start a new list.
            actOops->setEnabled(false);
            btnUndo->setEnabled(false);
            UndoAmounts.clear();
            UndoTag = 0;
        }
        UndoInProgress = false;
    }
    applyAmounts(event);
    update();
}

// Shows the new amounts and restarts the going clock. Events that are no bids arrive without these
// fields and leave at the first check, which keeps them from prolonging the clock.
void TfrmVirtualBidding::applyAmounts(const ParamList &event)
{
    if (!event.contains(u"amt") && !event.contains(u"bid1") && !event.contains(u"bid2") && !event.contains(u"bid3"))
        return;
    if (event.contains(u"bidderid")) {
        const int delay = event.asInteger("bidderid") > 1 ? InternetDelay : FloorDelay;
        if (delay > 0) {
            // Only BidsOpen is cleared for the delay. SaleInProgress stays as it is, so the clock
            // below still starts.
            BidsOpen = false;
            tmrDelay->start(delay);
        }
    }
    startGoingClock();
    if (event.contains(u"amt")) {
        const qint64 amount = event.asInteger("amt");
        lblCurrentBid->setText(vbDollars(amount));
        LastAmount = amount;
        ShowRecovery(amount);
        // These offers are worked out here from the current bid, while bid1 to bid3 below are
        // taken as the server sent them.
        const TBidOffers offers = TBidOffers::Above(amount);
        setButtonOffer(btnBid10, offers.Split10);
        setButtonOffer(btnBid25, offers.Split25);
        setButtonOffer(btnBid50, offers.Split50);
        setButtonOffer(btnBid250, offers.Plus250);
        setButtonOffer(btnBid1000, offers.Plus1000);
        setButtonOffer(btnBidRound, offers.Round);
    }
    const std::pair<const char *, QPushButton *> multiples[] = {{"bid1", btnBid1}, {"bid2", btnBid2}, {"bid3", btnBid3}};
    for (const auto &[name, button] : multiples) {
        if (event.contains(QLatin1String(name)))
            setButtonOffer(button, event.asInteger(name));
    }
    UpdateActions();
}

// Keeps a viewer in step with the clerk's console. Line events switch the list of vehicles first;
// then the vehicle on the block is compared with the one shown, and the amount comes last.
void TfrmVirtualBidding::applyViewer(const ParamList &event)
{
    const QString msgName = event.asString("MsgName").toUpper();
    // The line that closes, whose vehicle on the block a deferring viewer still prints.
    const int line = SaleLineId;
    if (msgName == QLatin1String("SALE_LINE_CLOSED")) {
        SaleLineId = 0;
        openCars();
        // The box offers the lines of the lane the console was opened for, none chosen.
        openSaleLines(m_dataModule ? int(m_dataModule->Session.ActiveAuctionId) : AuctionId, m_openedSaleLineId);
        cmbSaleLine->setCurrentIndex(-1);
        imgCar->clear();
        WaitingForSaleLine = true;
    }
    if (msgName == QLatin1String("SALE_LINE_OPEN")) {
        // The console and m_calls each hold the lane and line; both are changed before the
        // vehicles are loaded.
        AuctionId = int(event.asInteger("auction_id"));
        SaleLineId = int(event.asInteger("sale_line_id"));
        m_calls->AuctionId = AuctionId;
        m_calls->SaleLineId = SaleLineId;
        openCars();
        // The line opened may be of another lane: the box offers that lane's lines.
        openSaleLines();
        WaitingForSaleLine = false;
        // From now on the bid server sends this lane's events.
        if (m_connection->Connected())
            m_connection->RegisterForAuction();
    }
    if (msgName.isEmpty() || msgName == QLatin1String("PRN") || msgName == QLatin1String("MSG") || msgName == QLatin1String("SALE_LINE_OPEN"))
        return;
    // An event that names no vehicle makes the viewer ask the database. After SALE_LINE_CLOSED the
    // line asked for is 0, so the vehicle shown counts as having left the block.
    const int block = event.contains(u"inventory_id") ? int(event.asInteger("inventory_id")) : readBlockVehicleId();
    if (block == CurrentCarId) {
        const int status = event.contains(u"status") ? int(event.asInteger("status")) : readVehicleStatus(CurrentCarId);
        if (status != CurrentStatus) {
            CurrentStatus = status;
            refreshVehicleRows(false);
        }
    } else {
        AnnouncedCarId = block;
        // Must come before CurrentCarId is replaced, and uses the line noted at the start because
        // the closing has set SaleLineId to 0.
        if (chkDeferPrinting->isChecked() && CurrentCarId != 0)
            printLeavingVehicle(CurrentCarId, line);
        locateCar(block);
        PreviousCarId = CurrentCarId;
        CurrentCarId = block;
        CurrentAcv = RowPresent() ? AmountOf(adsCars->FieldByName(QStringLiteral("ACV"))->Value()) : Money();
        CurrentStatus = event.contains(u"status") ? int(event.asInteger("status")) : readVehicleStatus(block);
        refreshVehicleRows(false);
        PreviousCarId = 0;
        txtRecovery->clear();
        lblLastPrice->clear();
    }
    // Done after the change of vehicle, so that the recovery is reckoned with the new ACV and is
    // not wiped by the clearing above.
    if (event.contains(u"amt")) {
        lblLastPrice->setText(vbDollars(event.asInteger("amt")));
        ShowRecovery(event.asInteger("amt"));
    }
}
