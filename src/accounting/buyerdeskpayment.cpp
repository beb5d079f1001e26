// The buyer desk's payment road: the receipt editor, the posting of the selection on the server
// and the buyer's documents printed as the pool has it, each step named on the status line.
#include "accounting/buyerpayments.h"

#include "accounting/editreceipt.h"
#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/documents/receipts.h"
#include "printing/documents/saleday.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>

// Carries one payment from the current selection through the editor, the posting and the printing.
// It returns with nothing posted when nothing is selected, the net is negative or there is no data
// module; a net of exactly zero still goes on. The totals are recomputed first because both the
// check and the amount handed to the editor rest on them.
void TfrmBuyerPayments::PostBuyerPayment(int paymentKind)
{
    RecomputeSelectedTotals();
    if (SelectedCount() == 0 || NetSelected().isNegative() || !DataModule())
        return;
    TfrmEditReceipt editor(this, DataModule());
    editor.BuyerID = Key.toLongLong();
    editor.BuyerCompanyID = m_companyId;
    editor.CompanyTypeID = m_companyType;
    editor.PaymentKind = paymentKind;
    editor.AmountNeeded = NetSelected();
    // Mode 0 stands for vehicles alone: three vehicles give 0, while the same three with one
    // prepaid or one charge give 2.
    editor.ComplexMode = m_chargeOrder.isEmpty() && m_prepaidOrder.isEmpty() ? 0 : 2;
    for (int type = 1; type <= 10; ++type)
        if (flagSet(type))
            editor.BlockedTypes << type;
    // A NULL amount reaches the editor as a default Money instead of being converted from an empty
    // field.
    const auto money = [this](const char *field) {
        TField *f = adsMaster->FieldByName(QLatin1String(field));
        return f->IsNull() ? Money() : f->AsMoney();
    };
    editor.CreditLimit = money("display_creditlimit");
    editor.OnAccountBalance = money("display_onaccount");
    editor.ShowFloorPlanData = [this] { ShowFloorPlanData(m_companyId); };
    // RunReceiptEditor, when set, takes the place of the modal dialog. Any result but Ok leaves
    // here, before the cursor or the page is touched, so there is nothing to restore.
    const int result = RunReceiptEditor ? RunReceiptEditor(editor) : editor.Execute(QVariant(), true);
    if (result != ModalResult::Ok)
        return;

    // The selection is read only after the editor has closed, because the floor plan company it
    // carries is the editor's outcome.
    BuyerPosting::Selection selection = CurrentSelection();
    selection.floorPlanCompanyId = editor.FloorPlanCompanyID;
    BuyerPosting::ReceiptDraft draft;
    draft.receiptId = editor.ReceiptID;
    draft.poolId = DataModule()->Session.PoolId;
    draft.userId = DataModule()->Session.UserId;
    draft.buyerId = Key.toLongLong();
    draft.buyerCompanyId = m_companyId;
    // Taken back from the editor rather than worked out again, so the mode that is posted is the
    // one the editor ended with.
    draft.complexMode = editor.ComplexMode;
    draft.date = editor.ReceiptDate();
    draft.name = editor.ReceiptName;
    draft.payments = editor.Payments();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pgsBuyer->widget(0)->setEnabled(false);
    // Makes the page usable again and reads the unpaid list and the summary anew. It runs after a
    // posting that was turned down as well as after a good one, so the lists show what the
    // database holds either way.
    const auto finish = [this] {
        pgsBuyer->widget(0)->setEnabled(true);
        ShowStatus(QString());
        reopenUnpaid();
        RefreshSummary();
    };
    ShowStatus(QStringLiteral("Creating Database update statement..."));
    // Only names the items on the status line; the database work is the single posting call below.
    ShowItemStatuses(selection, false);
    ShowStatus(QStringLiteral("Executing Database update statement..."));
    BuyerPosting::NewReceipt posted;
    QString error;
    try {
        posted = BuyerPosting::postNewBuyerReceipt(adsMaster->Connection(), draft, selection);
    } catch (const ZException &e) {
        // The text is kept rather than shown here, so that the wait cursor is gone before a
        // message box opens.
        error = e.message();
    }
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty())
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("An error was encountered: %1").arg(error));
    // A posting can fail by exception or by returning a result other than Posted. After an
    // exception the user sees two messages, the error itself and then the general notice; after a
    // plain refusal only the notice.
    if (!error.isEmpty() || posted.result != BuyerPosting::Posted) {
        Interaction().Inform(this, windowTitle(), BuyerPosting::notPostedMessage());
    } else if (chkPrintDocuments->isChecked()) {
        // The payment is committed before anything prints: a document that fails to print
        // still leaves the tab usable and the lists showing what was paid, then goes on up.
        try {
            PrintBuyerDocuments(posted.receiptId, selection);
        } catch (...) {
            finish();
            throw;
        }
    }
    finish();
}

void TfrmBuyerPayments::ShowItemStatuses(const BuyerPosting::Selection &selection, bool closing)
{
    // Every item is named as its ids join the call; the line is drawn for every hundredth and
    // the last, so that a receipt of thousands of items does not wait on the screen.
    const auto walk = [this](qsizetype count, const QString &text) {
        for (qsizetype i = 0; i < count; ++i) {
            // The count starts at zero: 250 items run from "0 of 250" to "249 of 250", with
            // ShowStatus called at 0, 100, 200 and 249. An empty list shows nothing.
            const QString line = text.arg(i).arg(count);
            if (i % 100 == 0 || i == count - 1)
                ShowStatus(line);
            else
                StatusBar1->showMessage(line);
        }
    };
    walk(selection.inventoryIds.size(), QStringLiteral("Creating update statement for item %1 of %2..."));
    walk(selection.chargeIds.size(), closing ? QStringLiteral("Creating update statement for A/R Charge %1 of %2...")
                                             : QStringLiteral("Creating update statement for A/R charge %1 of %2..."));
    walk(selection.prepaidIds.size(), closing ? QStringLiteral("Creating update statement for A/R Payment %1 of %2...")
                                              : QStringLiteral("Creating update statement for A/R payment %1 of %2..."));
}

// Builds the check box hint from the three flags. Receipt and gate pass without invoice end it
// with "the payment receipt, each vehicle's gate pass."; with no flag set a separate sentence says
// that nothing prints.
QString TfrmBuyerPayments::PrintFlagsHint(bool receipt, bool invoice, bool gatePass)
{
    QStringList printed;
    if (receipt)
        printed << QStringLiteral("the payment receipt");
    if (invoice)
        printed << QStringLiteral("each vehicle's buyer invoice");
    if (gatePass)
        printed << QStringLiteral("each vehicle's gate pass");
    if (printed.isEmpty())
        return QStringLiteral("Prints nothing after a payment: the pool's \"After Payment\" print settings (Payment Receipt, Buyer "
                              "Invoice, Gate Pass) are all off.");
    return QStringLiteral("Prints after a payment what the pool's \"After Payment\" print settings name: ") + printed.join(QStringLiteral(", "))
           + QLatin1Char('.');
}

TfrmBuyerPayments::PrintFlags TfrmBuyerPayments::readPrintFlags() const
{
    // The pool's print settings as they are now.
    TAstaClientDataSet pool(nullptr, adsMaster->Connection());
    pool.SetSQL(QStringLiteral("select nvl(auto_print_payment_rcpt, 0) as auto_print_payment_rcpt, nvl(auto_buyer_invoice, 0) as "
                               "auto_buyer_invoice, nvl(auto_gate_pass, 0) as auto_gate_pass from pl_pool where id = :pool_id"));
    pool.ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    pool.Open();
    // Only the value 1 switches a document on. NULL arrives as 0 through nvl, and a pool without a
    // row, as when id 0 matches none, turns all three off.
    const auto flag = [&pool](const char *column) { return !pool.IsEmpty() && pool.FieldByName(QLatin1String(column))->AsInteger() == 1; };
    return {flag("auto_print_payment_rcpt"), flag("auto_buyer_invoice"), flag("auto_gate_pass")};
}

void TfrmBuyerPayments::PrintBuyerDocuments(qint64 receiptId, const BuyerPosting::Selection &selection)
{
    const PrintFlags flags = readPrintFlags();
    // The hint is renewed from the flags just read, so it agrees with what this run prints.
    chkPrintDocuments->setToolTip(PrintFlagsHint(flags.receipt, flags.invoice, flags.gatePass));
    // PrintDocument, when set, receives the document name and id in place of the real print; the
    // id is the receipt's for receipts and the vehicle's for invoices and gate passes.
    const auto print = [this](const QString &document, qint64 id, const std::function<void()> &run) {
        if (PrintDocument)
            PrintDocument(document, id);
        else
            run();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pgsBuyer->widget(0)->setEnabled(false);
    // The guard also runs when a print throws, so the cursor set above is always paired with its
    // restore and the page does not stay disabled.
    const auto done = qScopeGuard([this] {
        ShowStatus(QString());
        pgsBuyer->widget(0)->setEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    ShowStatus(QStringLiteral("WAIT!!! Printing Buyer Payment Receipt..."));
    if (flags.receipt) {
        const qint64 receipt = receiptId;
        // Vehicles alone get the cars receipt; a single charge or prepaid in the selection
        // switches to the complex one.
        if (selection.chargeIds.isEmpty() && selection.prepaidIds.isEmpty())
            print(QStringLiteral("BuyerCarsForReceipt"), receipt, [receipt] { PrintBuyerCarsForReceipt(receipt, true); });
        else
            print(QStringLiteral("BuyerComplexReceipt"), receipt, [receipt] { PrintBuyerComplexReceipt(receipt, true); });
    }
    for (qsizetype i = 0; i < selection.inventoryIds.size(); ++i) {
        const qint64 car = selection.inventoryIds.at(i);
        // The id lists run in parallel, so auctionIds needs an entry for each vehicle, in the same
        // order. The stock number is read with value() since it serves only the status text, where
        // a default does no harm.
        const qint64 auction = selection.auctionIds.at(i);
        const qint64 stock = selection.stockNumbers.value(i);
        ShowStatus(QStringLiteral("WAIT!!! Printing Buyer Invoice for Stock #%1...").arg(stock));
        if (flags.invoice)
            print(QStringLiteral("SaleReceipt"), car, [auction, car] { PrintSaleReceipt(auction, car, true); });
        ShowStatus(QStringLiteral("WAIT!!! Printing Buyer Gate Pass for Stock #%1...").arg(stock));
        if (flags.gatePass)
            print(QStringLiteral("GatePass"), car, [car] { PrintGatePass(car, true); });
        ShowStatus(QString());
    }
}
