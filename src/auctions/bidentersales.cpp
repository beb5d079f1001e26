// Bid entry's results: saving a bid with its documents, clearing it, no sale, selling the
// vehicles left with an on-line bid, and the car editor.
#include "auctions/auctionamounts.h"
#include "auctions/auctionservices.h"
#include "auctions/bidenter.h"
#include "auctions/bidentryeditors.h"
#include "auctions/saleroutines.h"
#include "contracts/inventory.h"
#include "frame/tabs/seam.h"

#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "contracts/printing.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

// ---- Save -------------------------------------------------------------------------------------

bool TfrmBidEnter::SaveBid()
{
    TdmMain *dm = DataModule();
    if (!dm || !rowPresent())
        return false;
    // The sale date is read fresh from the database, not from the row, because the row may have
    // been loaded before the date was set. Any non-empty date refuses the save before anything on
    // the row is changed.
    const qint64 inventoryId = integer("INVENTORY_ID");
    ParamList vehicle;
    vehicle.add(QStringLiteral("id"), inventoryId);
    const QString soldOn = dm->GetSQLValue(QStringLiteral("select sale_date from pl_inventory where id=:id"), vehicle).trimmed();
    if (!soldOn.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), already(soldOn));
        return false;
    }
    // What the clerk typed counts even when the field was not left yet.
    QString refusal;
    // There are three outcomes: a refusal text stops the save, an amount goes on to the next
    // check, and no amount without a refusal leaves the row's BID_AMOUNT as it is.
    const std::optional<Money> typedAmount = TypedAmount(txtAmount->text(), QStringLiteral("Amount"), &refusal);
    if (!refusal.isEmpty()) {
        RefuseTypedAmount(txtAmount, refusal);
        return false;
    }
    // The field is written only when the typed amount differs. The blank test comes first, so a
    // typed amount is stored in a blank field whatever number a blank would compare as.
    if (typedAmount && (IsBlank(value("BID_AMOUNT")) || *typedAmount != AmountOf(value("BID_AMOUNT"))))
        adsMaster->FieldByName(QStringLiteral("BID_AMOUNT"))->SetAsMoney(*typedAmount);
    const QString typed = txtBuyerID->text().trimmed();
    if (typed.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), TypeBuyerText());
        closeBuyer();
        focusBuyer();
        return false;
    }
    // Text that is no whole number reaches the lookup as -1. An unknown number may be registered
    // as a floor paddle here, so this step can leave a new paddle behind even when a later check
    // stops the save.
    const std::optional<qint64> bidder = ResolveBuyer(TypedNumber(typed));
    if (!bidder) {
        focusBuyer();
        return false;
    }
    // The buyer panel is queried again only when it is closed or its orgbox_id parameter belongs
    // to another bidder.
    if (!adsBuyerInfo->Active() || adsBuyerInfo->ParamByName(QStringLiteral("orgbox_id"))->AsInteger() != *bidder)
        reloadBuyer(*bidder);

    // A sold row with no edit under way has nothing to record. It is re-read, the clerk is moved
    // on, and the call counts as a success without reaching the server or the printer.
    if (adsMaster->state() != TDataSet::dsEdit && integer("IS_SOLD") == 1) {
        rereadRow();
        nextRowFocusAmount();
        return true;
    }
    adsMaster->Edit();
    if (text("BUYER_AUCTION_ID") != typed)
        adsMaster->FieldByName(QStringLiteral("BUYER_AUCTION_ID"))->SetValue(typed.toLongLong());
    const qint64 b = *bidder;
    // The bidder is checked before BUYER_ID is set. On a refusal the row stays in edit with the
    // typed number, so the clerk can correct it.
    if (!PlatformBidderAccepted(this, dm, *adsMaster, b, QStringLiteral("Corvane/Ruvo"))) {
        focusBuyer();
        return false;
    }
    adsMaster->FieldByName(QStringLiteral("BUYER_ID"))->SetValue(b);
    const Money bid = AmountOf(value("BID_AMOUNT"));
    const Money maxBid = AmountOf(value("BIDMAXBID"));
    const qint64 onlineBidder = integer("BIDUSERID");
    // The question comes up only if the on-line maximum is above zero and at least the entered
    // bid, and the buyer is not the on-line bidder; bidder ids 0 and 1 never raise it. With a
    // maximum of 5000 from bidder 77, selling to 42 for 4800 or 5000 asks, while 5200 does not.
    if (maxBid > Money() && maxBid >= bid && b != onlineBidder && onlineBidder != 0 && onlineBidder != 1 && !ProceedDespiteOnlineBid(this)) {
        focusBuyer();
        return false;
    }
    // A fee confirmed in the fee editor is kept. Otherwise it is worked out again on each save
    // from the current buyer and bid, replacing what the row holds.
    if (!FeeConfirmed) {
        try {
            adsMaster->FieldByName(QStringLiteral("BUYER_FEE"))
                ->SetAsMoney(dm->CalculateBuyerFee(AuctionId, integer("SALE_LINE_ID"), inventoryId, b, bid));
        } catch (const ZException &e) {
            Interaction().Error(this, QStringLiteral("Error"), e.message());
            return false;
        }
    }
    // The server records the result, judged against the row as this window read it.
    SaleRoutines::TSaleEntry entry;
    entry.AuctionId = AuctionId;
    entry.InventoryId = inventoryId;
    entry.BuyerId = b;
    entry.Badge = integer("BUYER_AUCTION_ID");
    entry.Amount = value("BID_AMOUNT");
    entry.Fee = value("BUYER_FEE");
    entry.WillCall = text("WILLCALL");
    entry.Choice = text("WILLCALL_CHOICE");
    // After a refusal the row is neither re-read nor left, so the typed values remain.
    if (!recordSale(entry))
        return false;
    // The row is re-read before printing because the sold flag and the will call passed on must be
    // the recorded ones, not those the clerk typed.
    rereadRow();
    // The sale stands once recorded; a printer that fails reports itself and undoes nothing.
    printSaleDocuments(inventoryId, integer("IS_SOLD") == 1, text("WILLCALL") == QLatin1String("Yes"));
    nextRowFocusAmount();
    return true;
}

bool TfrmBidEnter::recordSale(const SaleRoutines::TSaleEntry &entry)
{
    TdmMain *dm = DataModule();
    // OldValue gives the field as it was before the clerk's edits. The current values would
    // compare the entry with itself instead of with the row as loaded.
    const auto read = [this](const char *field) { return adsMaster->FieldByName(QLatin1String(field))->OldValue(); };
    try {
        // The data module is used without a null check here; both callers have already made it.
        SaleRoutines::EnterAfterSale(*dm->DataConnection(), entry, {read("IS_SOLD"), read("BUYER_ID"), read("BID_AMOUNT")});
    } catch (const ZException &e) {
        // The clerk's entry stays on the row; leaving it asks to complete or clear it.
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return false;
    }
    return true;
}

void TfrmBidEnter::printSaleDocuments(qint64 inventoryId, bool sold, bool willCall)
{
    PrintSaleDayDocuments(DataModule(), AuctionId, int(inventoryId), sold, willCall);
}

// ---- Clear, no sale, on-line bids, car -----------------------------------------------------------

void TfrmBidEnter::ClearBid()
{
    TdmMain *dm = DataModule();
    if (!dm || !rowPresent())
        return;
    const int inventoryId = int(integer("INVENTORY_ID"));
    // This confirmation comes first and applies even with Shift held. Shift skips only the yes/no
    // question below.
    if (!dm->ConfirmClearBid(inventoryId, AuctionId))
        return;
    // Editing of sold rows is opened for the length of the clearing. Each way out from here sets
    // the flag again from SALE_DATE, so it ends up true only for a row without a sale date.
    AllowSoldEdit = true;
    const bool shift = ShiftHeld && ShiftHeld();
    if (shift
        || Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                  QStringLiteral("Do you really want to clear Current Bid for this Vehicle?"))) {
        // Pending edits are dropped before the server clears the bid, so they cannot be posted
        // over the cleared row afterwards. If the clearing then fails, those edits are gone all
        // the same.
        adsMaster->Cancel();
        try {
            dm->ClearBid(AuctionId, inventoryId);
        } catch (const ZException &e) {
            Interaction().Error(this, QStringLiteral("Error"), e.message());
            AllowSoldEdit = text("SALE_DATE").isEmpty();
            return;
        }
        rereadRow();
        // The buyer panel follows the re-read row, so this must come after rereadRow.
        reloadBuyer(value("BUYER_ID"));
        FeeConfirmed = false;
        SkipNextKey = true;
        Grid->setFocus();
    }
    AllowSoldEdit = text("SALE_DATE").isEmpty();
    if (shift) {
        adsMaster->Next();
        // Moving on clears the flag; the clerk's next key still belongs to the bid just cleared.
        SkipNextKey = true;
    }
}

void TfrmBidEnter::NoSale()
{
    TdmMain *dm = DataModule();
    if (!dm || !rowPresent())
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Do you really want to mark this Vehicle as NO SALE?")))
        return;
    ParamList keys;
    keys.add(QStringLiteral("inventory_id"), integer("INVENTORY_ID"));
    keys.add(QStringLiteral("auction_id"), qint64(AuctionId));
    const QString soldOn =
        dm->GetSQLValue(QStringLiteral("select sale_date from pl_inventory where id=:inventory_id and auction_id=:auction_id"), keys)
            .trimmed();
    if (!soldOn.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), already(soldOn));
        return;
    }
    // With the edits cancelled, the plain values are again those the window read, which is why
    // Value serves below where recordSale needs OldValue. A failure after this point does not
    // bring the typed entry back.
    adsMaster->Cancel();
    // Judged by the server against the row as this window read it, and never while the vehicle
    // is being bid on at a console.
    const auto read = [this](const char *field) { return adsMaster->FieldByName(QLatin1String(field))->Value(); };
    try {
        SaleRoutines::BidEntryNoSale(*dm->DataConnection(), AuctionId, int(integer("INVENTORY_ID")),
                                     {read("IS_SOLD"), read("BUYER_ID"), read("BID_AMOUNT")});
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return;
    }
    rereadRow();
    nextRowFocusAmount();
}

void TfrmBidEnter::CloseOnlineBids()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Are You Really Sure You Want To Close All On-Line Bids?")))
        return;
    // The run moves through the rows, so an unfinished entry has to be settled before anything is
    // registered.
    if (!CanLeaveRow())
        return;
    lblProgress->setText(QStringLiteral("Registering ALL proxy winners as this auction buyers (on-line)..."));
    // The guard empties the progress label on every return below, including the error exits.
    const auto clearProgress = qScopeGuard([this] { lblProgress->clear(); });
    TAstaClientDataSet register_(nullptr, dm->DataConnection());
    register_.SetStoredProcName(QStringLiteral("QUENDRIX.PL_ADD_AUCTION_ONLINE_BUYERS"));
    register_.AddParam(QStringLiteral("IPOOLID"), ParamDirection::Input, ParamType::Integer)->SetValue(dm->Session.PoolId);
    register_.AddParam(QStringLiteral("IAUCTIONID"), ParamDirection::Input, ParamType::Integer)->SetValue(AuctionId);
    register_.AddParam(QStringLiteral("OONLINEBUYERSCOUNT"), ParamDirection::Output, ParamType::Integer);
    register_.AddParam(QStringLiteral("OONLINEBIDSCOUNT"), ParamDirection::Output, ParamType::Integer);
    try {
        register_.ExecProc();
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return;
    }
    // The refresh comes after the registration, so the rows are judged on values read once the
    // on-line buyers have been added.
    actRefreshGridExecute();
    QList<int> rows;
    // Only rows visible in the grid take part, so a filter narrows the run. Grid rows count from 0
    // and record numbers from 1: of four rows with the second hidden, the list is 1, 3, 4.
    for (int row = 0; row < adsMaster->RecordCount(); ++row) {
        if (!Grid->isRowHidden(row))
            rows << row + 1;
    }
    int counter = 0;
    for (const int recNo : std::as_const(rows)) {
        // The check is skipped when the cursor already stands on the row. A refusal ends the run,
        // and the sales made so far stay.
        if (recNo != adsMaster->RecNo() && !CanLeaveRow())
            return;
        adsMaster->SetRecNo(recNo);
        // The counter counts rows visited, not vehicles sold.
        lblProgress->setText(QStringLiteral("Selling %1 of %2...").arg(++counter).arg(rows.size()));
        const QString willCall = text("WILLCALL");
        // A row is sold only if nobody has entered a result for it. A current bid of 2500 with
        // paddle 301, no bid amount, no buyer number, will call empty or No and not sold
        // qualifies; the same row with a bid amount of 2400 is left to the clerk.
        const bool qualifies = AmountOf(value("BIDCURBID")) > Money() && AmountOf(value("BID_AMOUNT")).isZero()
            && text("BUYER_AUCTION_ID").isEmpty() && !text("ONLINE_BIDDER_PADDLE_NUM").isEmpty()
            && (willCall.isEmpty() || willCall == QLatin1String("No")) && integer("IS_SOLD") < 1;
        if (qualifies) {
            const Money bid = AmountOf(value("BIDCURBID"));
            SaleRoutines::TSaleEntry entry;
            entry.AuctionId = AuctionId;
            entry.InventoryId = integer("INVENTORY_ID");
            entry.BuyerId = integer("BIDUSERID");
            entry.Badge = integer("ONLINE_BIDDER_PADDLE_NUM");
            // The price is the current on-line bid, not the bidder's maximum, and the fee below is
            // worked out from the same amount.
            entry.Amount = value("BIDCURBID");
            entry.WillCall = QStringLiteral("No");
            try {
                entry.Fee = QVariant::fromValue(
                    dm->CalculateBuyerFee(AuctionId, integer("SALE_LINE_ID"), entry.InventoryId, entry.BuyerId, bid));
            } catch (const ZException &e) {
                Interaction().Error(this, QStringLiteral("Error"), e.message());
                return;
            }
            // The first refusal stops the whole run without the closing refresh and beep. Vehicles
            // already recorded stay sold.
            if (!recordSale(entry))
                return;
            rereadRow();
            printSaleDocuments(entry.InventoryId, integer("IS_SOLD") == 1, false);
        }
        // A short pause per row, the window kept alive, so the clerk sees the run go by.
        repaint();
        // The pause applies to skipped rows too, so 300 visible rows add at least 30 seconds.
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
    }
    actRefreshGridExecute();
    QApplication::beep();
}

void TfrmBidEnter::EditCar()
{
    TdmMain *dm = DataModule();
    if (!dm || !rowPresent())
        return;
    AllowSoldEdit = true;
    TSeam<TInventoryContract>::Get().EditCar({*dm, this}, integer("INVENTORY_ID"), 0);
    // The re-read must come before the flag is set, since the car editor may have changed the sale
    // date it depends on.
    rereadRow();
    AllowSoldEdit = text("SALE_DATE").isEmpty();
}

// ---- Buyer fee and will call ------------------------------------------------------------------

TfrmEditBidEntryBuyerFee *TfrmBidEnter::BuyerFeeEditor()
{
    // The editor is created on first use and the same one is handed out afterwards.
    if (!m_buyerFeeEditor)
        m_buyerFeeEditor = new TfrmEditBidEntryBuyerFee(this, DataModule());
    return m_buyerFeeEditor;
}

TfrmEditBidEntryWillCall *TfrmBidEnter::WillCallEditor()
{
    if (!m_willCallEditor)
        m_willCallEditor = new TfrmEditBidEntryWillCall(this, DataModule());
    return m_willCallEditor;
}

void TfrmBidEnter::EditBuyerFee()
{
    TdmMain *dm = DataModule();
    if (!dm || !rowPresent())
        return;
    if (!text("SALE_DATE").isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), already(TField::ValueText(value("SALE_DATE"))));
        return;
    }
    // The edit state is remembered because posting ends it; it is restored once the editor closes.
    const bool wasEditing = adsMaster->state() == TDataSet::dsEdit;
    if (wasEditing && !PostRow())
        return;
    // A missing fee is worked out and posted first, so the editor opens on a stored figure. A fee
    // above zero is left alone.
    if (AmountOf(value("BUYER_FEE")) <= Money()) {
        try {
            const Money fee = dm->CalculateBuyerFee(AuctionId, integer("SALE_LINE_ID"), integer("INVENTORY_ID"),
                                                    integer("BUYER_ID"), AmountOf(value("BID_AMOUNT")));
            adsMaster->Edit();
            adsMaster->FieldByName(QStringLiteral("BUYER_FEE"))->SetAsMoney(fee);
            if (!PostRow())
                return;
        } catch (const ZException &e) {
            Interaction().Error(this, QStringLiteral("Error"), e.message());
            return;
        }
    }
    bool changed = false;
    // The result decides whether SaveBid keeps this fee or works it out again. The separator keeps
    // pairs apart: a fee of 1 with tax 50 reads 1|50, and 15 with tax 0 reads 15|0.
    FeeConfirmed = BuyerFeeEditor()->Confirm(int(integer("AUCTION_ID")), int(integer("INVENTORY_ID")),
                                             [this]() -> QString { return text("BUYER_FEE") + u'|' + text("TAX_FEE"); }, [this] { rereadRow(); }, changed);
    // Back in edit, the row is recorded by the next SaveBid even if it is already sold; out of
    // edit, SaveBid would only pass over a sold row.
    if (wasEditing || changed)
        adsMaster->Edit();
    UpdateActions();
}

void TfrmBidEnter::EditWillCall()
{
    if (!rowPresent())
        return;
    if (!text("SALE_DATE").isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), already(TField::ValueText(value("SALE_DATE"))));
        return;
    }
    if (adsMaster->state() == TDataSet::dsEdit) {
        // For a row marked Yes, the earlier choice and counter offer are reset before posting, so
        // the editor starts without them.
        if (text("WILLCALL") == QLatin1String("Yes")) {
            adsMaster->FieldByName(QStringLiteral("WILLCALL_CHOICE"))->SetValue(QVariant());
            adsMaster->FieldByName(QStringLiteral("COUNTER_OFFER_AMOUNT"))->SetValue(0);
        }
        if (!PostRow())
            return;
    }
    // This check runs after the post, so it judges the row with the clerk's entries already
    // stored.
    if (TfrmEditBidEntryWillCall::CallRefused(this, *adsMaster))
        return;
    // Only OK re-reads the row and the buyer panel; any other result leaves both as they were.
    if (WillCallEditor()->Run(int(integer("AUCTION_ID")), int(integer("INVENTORY_ID"))) == ModalResult::Ok) {
        rereadRow();
        reloadBuyer(value("BUYER_ID"));
    }
    UpdateActions();
}
