// The console's auto-auctioneer: the countdown per vehicle, its settlement and the step to the next.
#include "auctions/virtualbidding.h"
#include "auctions/saleroutines.h"

#include "auctions/auctionamounts.h"
#include "auctions/auctionerscreen.h"
#include "auctions/biddingcalls.h"
#include "auctions/bidserverconnection.h"
#include "auctions/editvirtualbid.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

// ---- The auto-auctioneer -------------------------------------------------------------------

void TfrmVirtualBidding::autoAfter(int ms, const std::function<void()> &next)
{
    QTimer::singleShot(ms, this, [this, next] {
        if (m_open && cbAuto->isChecked())
            next();
    });
}

void TfrmVirtualBidding::autoToggled(bool on)
{
    UpdateActions();
    if (!on) {
        lblAutoTimer->hide();
        gridSaleLineCars->setEnabled(true);
        tmrAutoBidding->stop();
        AutoClock->stop();
        AutoCountdown.Stop();
        return;
    }
    if (!m_open || ViewerMode) {
        cbAuto->setChecked(false);
        return;
    }
    if (AutoPassesRow()) {
        AutoFindNextCar();
        if (!RowPresent()) {
            reject();
            return;
        }
    }
    const int rowVehicle = int(rowInteger("ID"));
    const int status = RowStatus();
    // A vehicle that ended (settled or unsold) no longer holds the block.
    const int blockStatus = rowVehicle == CurrentCarId || CurrentCarId == 0 ? 0 : readVehicleStatus(CurrentCarId);
    const bool blockFree = rowVehicle == CurrentCarId || CurrentCarId == 0 || blockStatus == Settling || blockStatus == NotSold;
    if (blockFree && (status == 0 || status == OnBlock || status == NotSold)) {
        lblAutoTimer->setText(QStringLiteral("Start..."));
        lblAutoTimer->show();
        gridSaleLineCars->setEnabled(false);
        AutoStartVehicle();
        return;
    }
    // Another vehicle is on the block: the mode does not start.
    cbAuto->setChecked(false);
}

bool TfrmVirtualBidding::AutoPassesRow()
{
    if (!RowPresent() || rowInteger("IS_SOLD") != 0 || !rowText("SALE_DATE").isEmpty())
        return true;
    // An IF stands until its seller answers, and a seller who declined it has answered for the
    // day: putting the vehicle on the block again would sell what the seller refused (or take
    // the offer from its bidder). A no sale runs again; the clerk can still rerun an IF by hand.
    const QString willCall = rowText("WILLCALL").trimmed();
    return willCall == QLatin1String("Yes") || willCall == QLatin1String("Called")
           || rowText("WILLCALL_CHOICE").trimmed() == QLatin1String("Declined");
}

void TfrmVirtualBidding::AutoFindNextCar()
{
    do
        FindNextCar();
    while (RowPresent() && AutoPassesRow());
}

void TfrmVirtualBidding::AutoStartVehicle()
{
    if (AutoPassesRow()) {
        cbAuto->setChecked(false);
        return;
    }
    SetAsCurrentCar();
    autoAfter(500, [this] {
        actOops->setEnabled(false);
        UndoTag = 0;
        UndoAmounts.clear();
        UndoInProgress = false;
        // Bidding the server did not open stops the run at this vehicle (the clerk was told).
        if (!openBidding()) {
            cbAuto->setChecked(false);
            return;
        }
        OpeningBidOnly = true;
        // A pre-bid opens the bidding at its amount, else 100.
        ParamList keys;
        keys.add(QStringLiteral("auction_id"), qint64(AuctionId));
        keys.add(QStringLiteral("inventory_id"), qint64(CurrentCarId));
        const QString held = m_dataModule ? m_dataModule->GetSQLValue(QStringLiteral("select bidcurbid,biduserid from pl_auction_inventory "
                                                                                     "where auction_id=:auction_id and inventory_id=:inventory_id"),
                                                                      keys)
                                          : QString();
        const qint64 preBid = WholeDollarsOf(AmountOf(held.section(QLatin1Char(','), 0, 0)));
        const qint64 preBidder = held.section(QLatin1Char(','), 1, 1).trimmed().toLongLong();
        const qint64 opening = preBid > 0 ? preBid : 100;
        // A bidder's pre-bid is the opening bid itself: repeated for its bidder, it stands as his
        // and the countdown starts on it. The floor could not open at the same amount (a bid
        // must pass the one standing), and the bidder would lose the vehicle he bid on.
        const bool placed = preBid > 0 && preBidder >= 2 ? m_calls->RepeatLastBid(CurrentCarId)
                                                         : m_calls->PlaceBid(CurrentCarId, opening, TBiddingCalls::Opening);
        if (placed) {
            UndoTag = -1;
        } else {
            // A refused opening bid leaves the vehicle waiting in bidding for the clerk; the run
            // stops here and says why.
            cbAuto->setChecked(false);
            const QStringList history = memoHistory->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            Interaction().Error(
                this, QStringLiteral("Error"),
                QStringLiteral("The Auto-Auctioneer stopped at Stock # %1: its opening bid of $%2 was not taken.%3")
                    .arg(rowInteger("CTRL_NUM"))
                    .arg(opening)
                    .arg(history.isEmpty() ? QString() : QStringLiteral("\n") + history.constLast()));
        }
        UpdateActions();
    });
}

void TfrmVirtualBidding::RestartAutoCountdown()
{
    tmrAutoBidding->stop();
    AutoClock->stop();
    tmrAutoBidding->setInterval(OpeningBidOnly ? AutoFirstWait : AutoNextWait);
    AutoCountdown.Restart(tmrAutoBidding->interval());
    autoClockStep();
    tmrAutoBidding->start();
}

void TfrmVirtualBidding::autoClockStep()
{
    AutoClock->stop();
    const std::optional<TAutoCountdown::TStep> step = AutoCountdown.Step();
    if (!step)
        return;
    lblAutoTimer->setText(QStringLiteral("%1 sec.").arg(step->Seconds));
    if (step->Announce && m_open && m_dataModule)
        m_calls->SendAudienceMessage(CurrentCarId, QStringLiteral("Going... %1 sec. left").arg(step->Seconds));
    if (AutoCountdown.Running())
        AutoClock->start();
}

int TfrmVirtualBidding::AutoSettleVehicle(int inventoryId, QString &winner)
{
    winner.clear();
    if (!m_dataModule)
        return 0;
    try {
        return SaleRoutines::AutoSettle(*m_dataModule->DataConnection(), AuctionId, SaleLineId, inventoryId, winner);
    } catch (const ZException &e) {
        stopRefused(QStringLiteral("The vehicle could not be settled automatically: ") + e.message());
        return -1;
    }
}

void TfrmVirtualBidding::autoCountdownEnded()
{
    tmrAutoBidding->stop();
    AutoClock->stop();
    AutoCountdown.Stop();
    if (!m_open || !cbAuto->isChecked())
        return;
    // A countdown whose stop or settlement the server refuses ends the run where it is.
    const QString paused = setStatus(CurrentCarId, Paused);
    if (!paused.isEmpty()) {
        cbAuto->setChecked(false);
        stopRefused(paused);
        return;
    }
    lblAutoTimer->setText(QStringLiteral("0 sec."));
    BidsOpen = SaleInProgress = false;
    cmbSaleLine->setEnabled(true);
    QString winner;
    const int result = AutoSettleVehicle(CurrentCarId, winner);
    if (result < 0) {
        cbAuto->setChecked(false);
        UpdateActions();
        return;
    }
    setStatus(CurrentCarId, result == 0 ? NotSold : Settling);
    const auto finish = [this] {
        autoAfter(500, [this] {
            refreshVehicleRows(false);
            resetBidding();
            lblAutoTimer->setText(QStringLiteral("Start..."));
            UpdateActions();
            autoNextVehicle();
        });
    };
    if (winner.isEmpty()) {
        finish();
        return;
    }
    const int vehicle = CurrentCarId;
    autoAfter(500, [this, vehicle, winner, finish] {
        m_calls->SendAudienceMessage(vehicle, winner);
        finish();
    });
}

void TfrmVirtualBidding::autoNextVehicle()
{
    AutoFindNextCar();
    if (!RowPresent()) {
        // The sale line is done: the console closes (a sale-day run goes on with the next line).
        reject();
        return;
    }
    AutoStartVehicle();
}
