/*
 * Puts the later work on a buyer receipt into the payment desk's popups and toolbar and carries it
 * out. A change reads the current row of the desk's lists, asks for confirmation and sends one
 * call through run(), which asks a server routine and shows its refusal. The desk's lists are then
 * read again whatever the answer, so the screen follows the server and not the click.
 * UpdateActions decides what is enabled and runs again when one of the four receipt lists opens,
 * scrolls or closes. Prints and PDF forms do not use run(); PrintRequest, when set, takes their
 * output.
 */
#include "accounting/buyerreceiptupkeep.h"

#include "accounting/buyerdeskactions.h"
#include "contracts/auctions.h"
#include "accounting/buyerpayments.h"
#include "accounting/buyerposting.h"
#include "accounting/vehiclecharges.h"
#include "common/money.h"
#include "common/zexception.h"
#include "contracts/printing.h"
#include "contracts/inventory.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/pdfformservice.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/documents/receipts.h"
#include "printing/documents/saleday.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

namespace {

// The callers here take a row id of 0 or less to mean that nothing usable is selected, so they
// test for > 0 and not for a missing row.
qint64 numberAt(const TAstaClientDataSet *data, const char *field)
{
    return TBuyerDeskActions::CurrentNumber(data, field);
}

} // namespace

// The desk becomes the QObject parent and so deletes this object. Its grids, datasets, receipt
// actions and DeskActions must exist before this runs, because the body connects to them and
// changes their tool tips straight away.
TBuyerReceiptUpkeep::TBuyerReceiptUpkeep(TfrmBuyerPayments *desk)
    : QObject(desk)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("BuyerReceiptUpkeep"));
    actPrintBuyerInvoicesForReceipt = action("actPrintBuyerInvoicesForReceipt", QStringLiteral("Print Buyer Invoices"),
                                             QStringLiteral("To Print Buyer INVOICES for all vehicle from this receipt..."));
    actPrintGatePassesForReceipt = action("actPrintGatePassesForReceipt", QStringLiteral("Print Gate Passes"),
                                          QStringLiteral("To Print Buyer GATE PASSES for all vehicle from this receipt..."));
    actDeleteReceiptRestricted = action("actDeleteReceiptRestricted", QStringLiteral("Delete Current Receipt Restricted..."),
                                        QStringLiteral("Delete Current Receipt Restricted available only for certain users..."));
    // The Delete key belongs to the restricted delete, which is enabled for any current receipt.
    // Adding the action to the grid with this context lets the key work only while the grid or a
    // child of it has the focus, so Delete typed elsewhere on the desk does not reach it.
    actDeleteReceiptRestricted->setShortcut(QKeySequence::Delete);
    actDeleteReceiptRestricted->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    desk->grdReceipts->addAction(actDeleteReceiptRestricted);
    actRedateToToday = action("actRedateToToday", QStringLiteral("Redate Receipt To Today"));
    actRedateToTomorrow = action("actRedateToTomorrow", QStringLiteral("Redate Receipt To Tomorrow"));
    desk->actDeleteReceipt->setToolTip(QStringLiteral("Delete Current Receipt (Todays or Empty Receipt without Cars, Payments)..."));
    desk->actClearReceipt->setToolTip(QStringLiteral("Delete Current Receipt without deleting buyer payments. They go to buyer A/R..."));

    // The receipts' toolbar and popup.
    if (auto *bar = desk->findChild<QToolBar *>(QStringLiteral("tbReceipts")))
        bar->addActions({actPrintBuyerInvoicesForReceipt, actPrintGatePassesForReceipt});
    popReceipts = new QMenu(desk->grdReceipts);
    popReceipts->setObjectName(QStringLiteral("popReceipts"));
    popReceipts->setToolTipsVisible(true);
    popReceipts->addAction(desk->actPrintReceipt);
    popReceipts->addSeparator();
    popReceipts->addActions({desk->actDeleteReceipt, actDeleteReceiptRestricted, desk->actClearReceipt});
    popReceipts->addSeparator();
    mnuRedate = popReceipts->addMenu(QStringLiteral("Redate Current Receipt"));
    mnuRedate->setObjectName(QStringLiteral("mnuRedate"));
    mnuRedate->addActions({actRedateToToday, actRedateToTomorrow});
    popReceipts->addSeparator();
    popReceipts->addAction(desk->actRefreshReceipts);
    AttachGridPopup(desk->grdReceipts, popReceipts, [this] { UpdateActions(); });
    // The plain and the restricted delete run the same method. They differ only in when
    // UpdateActions enables them.
    connect(desk->actDeleteReceipt, &QAction::triggered, this, &TBuyerReceiptUpkeep::DeleteReceipt);
    connect(actDeleteReceiptRestricted, &QAction::triggered, this, &TBuyerReceiptUpkeep::DeleteReceipt);
    connect(desk->actClearReceipt, &QAction::triggered, this, &TBuyerReceiptUpkeep::ClearReceipt);
    // The argument is the number of days counted from today, 0 for today and 1 for tomorrow.
    connect(actRedateToToday, &QAction::triggered, this, [this] { Redate(0); });
    connect(actRedateToTomorrow, &QAction::triggered, this, [this] { Redate(1); });
    connect(actPrintBuyerInvoicesForReceipt, &QAction::triggered, this, [this] {
        printEveryVehicle(QStringLiteral("SaleReceipt"), QStringLiteral("WAIT!!! Printing Buyer INVOICE for Stock #%1..."),
                          QStringLiteral("Could not PRINT Buyer INVOICE for Stock #%1!!!"));
    });
    connect(actPrintGatePassesForReceipt, &QAction::triggered, this, [this] {
        printEveryVehicle(QStringLiteral("GatePass"), QStringLiteral("WAIT!!! Printing Buyer Gate Pass for Stock #%1..."),
                          QStringLiteral("Could not PRINT Buyer GATE PASS for Stock #%1!!!"));
    });

    // The receipt vehicles' popup.
    actRemoveCarFromReceiptOnAccount = action("actRemoveCarFromReceiptOnAccount", QStringLiteral("Funds Go To OnAccount..."),
                                              QStringLiteral("To unpay the Vehicle by moving the money to the buyer/bidder onaccount..."));
    actRemoveCarFromReceiptOnAR = action("actRemoveCarFromReceiptOnAR", QStringLiteral("Funds Go To A/R..."),
                                         QStringLiteral("To unpay the Vehicle by moving the money to the buyer/bidder A/R..."));
    actGenerateRejectFee25 = action("actGenerateRejectFee25", QStringLiteral("Generate A/R Reject Fee (25%)..."));
    // The rate travels as the action's data and is read back when it is triggered, so the caption
    // and this number must be changed together.
    actGenerateRejectFee25->setData(25);
    actEditReceiptCarDelivery = action("actEditReceiptCarDelivery", QStringLiteral("Edit Delivery Info..."));
    actEditReceiptCar = action("actEditReceiptCar", QStringLiteral("Edit Vehicle..."));
    actEditReceiptCarCharges = action("actEditReceiptCarCharges", QStringLiteral("Edit Charges..."));
    popReceiptCars = new QMenu(desk->grdReceiptCars);
    popReceiptCars->setObjectName(QStringLiteral("popReceiptCars"));
    popReceiptCars->addActions({actEditReceiptCarDelivery, actEditReceiptCar, actEditReceiptCarCharges});
    popReceiptCars->addSeparator();
    QMenu *removal = popReceiptCars->addMenu(QStringLiteral("Remove Vehicle From Receipt"));
    removal->addActions({actRemoveCarFromReceiptOnAccount, actRemoveCarFromReceiptOnAR});
    removal->setToolTipsVisible(true);
    QMenu *rejectFee = popReceiptCars->addMenu(QStringLiteral("Generate Reject Fee"));
    rejectFee->addAction(actGenerateRejectFee25);
    popReceiptCars->setToolTipsVisible(true);
    AttachGridPopup(desk->grdReceiptCars, popReceiptCars, [this] { UpdateActions(); });
    connect(actRemoveCarFromReceiptOnAccount, &QAction::triggered, this, [this] { RemoveCar(false); });
    connect(actRemoveCarFromReceiptOnAR, &QAction::triggered, this, [this] { RemoveCar(true); });
    connect(actGenerateRejectFee25, &QAction::triggered, this, [this] { GenerateRejectFee(actGenerateRejectFee25->data().toInt()); });
    connect(actEditReceiptCarDelivery, &QAction::triggered, this, [this] {
        const qint64 car = receiptCar("inventory_id");
        if (car > 0 && dataModule())
            TSeam<TAuctionsContract>::Get().EditFees({*dataModule(), m_desk}, receiptCar("auction_id"), car, m_desk->CompanyId(),
                                                     QStringLiteral("DELIVERY"));
        // The receipts are read again without looking at what the dialog did. receiptId() is
        // evaluated before the reopening, so the cursor can return to the same receipt.
        reopenReceiptsAt(receiptId());
    });
    connect(actEditReceiptCar, &QAction::triggered, this, [this] {
        const qint64 car = receiptCar("inventory_id");
        // A reread follows only when EditCar returns true, so an edit that reports nothing leaves
        // the lists and the cursor alone.
        if (car > 0 && dataModule() && TSeam<TInventoryContract>::Get().EditCar({*dataModule(), m_desk}, car, 0))
            reopenReceiptsAt(receiptId());
    });
    connect(actEditReceiptCarCharges, &QAction::triggered, this, [this] {
        const qint64 car = receiptCar("inventory_id");
        if (car <= 0 || !dataModule())
            return;
        TfrmEditCharges charges(m_desk, dataModule());
        charges.Execute(int(car));
    });

    // The pool's PDF forms join both vehicle popups once, when either first opens.
    const auto buildForms = [this] {
        // The flag is a member because the lambda is copied into two connections and both copies
        // must see it; otherwise the second popup to open would add the forms twice. Without a
        // data module the flag stays false, so the next opening tries again.
        if (m_formsBuilt || !dataModule())
            return;
        m_formsBuilt = true;
        // The last argument of OpenPdfForm ties each menu to its list: true fills the form for the
        // current receipt vehicle, false for the current unpaid one.
        TPdfFormService::BuildFormsMenu(dataModule()->adsPDFForms, dataModule()->Session.PoolId, popReceiptCars, this,
                                        [this](TPDFMenuItem *item) { OpenPdfForm(*item, true); });
        TPdfFormService::BuildFormsMenu(dataModule()->adsPDFForms, dataModule()->Session.PoolId, m_desk->DeskActions->popUnpaid, this,
                                        [this](TPDFMenuItem *item) { OpenPdfForm(*item, false); });
    };
    connect(popReceiptCars, &QMenu::aboutToShow, this, buildForms);
    connect(m_desk->DeskActions->popUnpaid, &QMenu::aboutToShow, this, buildForms);

    // These are the lists UpdateActions reads, connected for three signals each, twelve
    // connections in all. A list that UpdateActions comes to depend on must be added here, or the
    // actions go stale when it changes.
    for (TAstaClientDataSet *list : {desk->adsBuyerReceipts, desk->adsReceiptCars, desk->adsReceiptPayments, desk->adsReceiptARPayments})
        for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterClose})
            connect(list, signal, this, &TBuyerReceiptUpkeep::UpdateActions);
    // Sets the first state, since no dataset signal may have come yet.
    UpdateActions();
}

QAction *TBuyerReceiptUpkeep::action(const char *name, const QString &caption, const QString &hint)
{
    return TBuyerDeskActions::MakeAction(m_desk, name, caption, hint);
}

// Asked of the desk each time and not kept. It can be null, so the methods that need the server
// test it before they go on.
TdmMain *TBuyerReceiptUpkeep::dataModule() const
{
    return m_desk->DataModule();
}

qint64 TBuyerReceiptUpkeep::receiptId() const
{
    return numberAt(m_desk->adsBuyerReceipts, "id");
}

qint64 TBuyerReceiptUpkeep::receiptCar(const char *field) const
{
    return numberAt(m_desk->adsReceiptCars, field);
}

// Each condition starts from whether there is a current receipt, so with none the receipt's fields
// are not read and the actions set here are all disabled.
void TBuyerReceiptUpkeep::UpdateActions()
{
    TAstaClientDataSet *receipts = m_desk->adsBuyerReceipts;
    const bool receipt = receiptId() > 0;
    const auto text = [receipts](const char *field) { return receipts->FieldByName(QLatin1String(field))->AsString().trimmed(); };
    // Any text other than blanks marks the receipt as complex, while receipt_done must read as a
    // number above 0; an empty value reads as 0 and counts as not done.
    const bool complex = receipt && !text("complex").isEmpty();
    const bool done = receipt && text("receipt_done").toInt() > 0;
    // A list that is closed counts as 0 rows. The count is corrected when the list opens, because
    // its afterOpen runs this method again.
    const int cars = receipt && m_desk->adsReceiptCars->Active() ? m_desk->adsReceiptCars->RecordCount() : 0;
    // Payments taken on it and prepaids it closed alike, as the server counts them.
    int payments = 0;
    for (TAstaClientDataSet *list : {m_desk->adsReceiptPayments, m_desk->adsReceiptARPayments})
        payments += receipt && list->Active() ? list->RecordCount() : 0;
    const QDate date = receipt ? receipts->FieldByName(QStringLiteral("the_date"))->AsDateTime().date() : QDate();
    const bool privileged = dataModule() && dataModule()->IsPrivilegedUser();
    // An incomplete simple receipt goes with the restricted delete only.
    const bool plain = receipt && (complex || done)
                       && ((date.isValid() && date >= QDate::currentDate()) || (cars == 0 && payments == 0) || privileged);
    // For example, a done receipt dated yesterday with one vehicle leaves these three disabled for
    // an ordinary user and enabled for a privileged one. The same receipt dated today enables them
    // for both. One that is neither complex nor done keeps them disabled even for a privileged
    // user.
    for (QAction *a : {m_desk->actDeleteReceipt, actRedateToToday, actRedateToTomorrow})
        a->setEnabled(plain);
    // These need no more than a current receipt, whatever its date or contents, so a receipt the
    // plain delete leaves out can still be cleared or sent to the restricted delete.
    for (QAction *a : {m_desk->actPrintReceipt, actPrintBuyerInvoicesForReceipt, actPrintGatePassesForReceipt, actDeleteReceiptRestricted,
                       m_desk->actClearReceipt})
        a->setEnabled(receipt);
    // A receipt's only vehicle stays unless the receipt also holds A/R items.
    const bool arItems = receipt && (complex || !Money::fromVariant(receipts->FieldByName(QStringLiteral("ar_fees"))->Value()).value_or(Money()).isZero());
    // With two vehicles one may always go. With a single vehicle it takes a complex receipt or an
    // ar_fees amount other than zero: one vehicle and fees of 25.00 allows the removal, one
    // vehicle and fees of 0.00 does not. An ar_fees value that cannot be read as money counts as
    // zero.
    const bool removable = receipt && (cars > 1 || (cars == 1 && arItems));
    actRemoveCarFromReceiptOnAccount->setEnabled(removable);
    actRemoveCarFromReceiptOnAR->setEnabled(removable);
    const bool car = receipt && receiptCar("inventory_id") > 0;
    for (QAction *a : {actGenerateRejectFee25, actEditReceiptCarDelivery, actEditReceiptCar, actEditReceiptCarCharges})
        a->setEnabled(car);
}

// The call holds the routine's name and its arguments with :name placeholders, and params must
// supply a value for each of them by the same name. The data module is used without a test here,
// so callers check it first.
bool TBuyerReceiptUpkeep::run(const QString &call, const QList<std::pair<QString, QVariant>> &params)
{
    QString refusal;
    try {
        // The dataset lives only inside the try block, so it is gone before the error dialog
        // opens, also when the query throws.
        TAstaClientDataSet routine(nullptr, dataModule()->DataConnection());
        routine.SetSQL(QStringLiteral("select oresult from pkg_pl_complex_payment.") + call);
        for (const auto &[name, value] : params)
            routine.ParamByName(name)->SetValue(value);
        routine.Open();
        // Silence is not taken for success: a result without a row becomes a refusal, and only a
        // row whose oresult is empty means the work was done.
        refusal = routine.IsEmpty() ? QStringLiteral("No answer.") : routine.FieldByName(QStringLiteral("oresult"))->AsString();
    } catch (const ZException &e) {
        // A database error takes the same way as a refusal, so callers have one result to test and
        // the user sees one kind of message.
        refusal = e.message();
    }
    if (refusal.isEmpty())
        return true;
    Interaction().Error(m_desk, QStringLiteral("Error"),
                        QStringLiteral("A problem was encountered during this action: ") + refusal);
    return false;
}

void TBuyerReceiptUpkeep::DeleteReceipt()
{
    // The id is taken before the question is asked, so the answer applies to the receipt that was
    // current at that moment.
    const qint64 receipt = receiptId();
    if (receipt <= 0 || !dataModule()
        || !Interaction().ConfirmYesNo(nullptr, m_desk->windowTitle(), QStringLiteral("Do You Want To Delete Selected Buyer Payment Receipt and To Open All "
                                                               "Positions Closed By This Document?")))
        return;
    // The server records the deletion in the exception log in the same call.
    m_desk->ShowStatus(QStringLiteral("Logging exceptional event: deleted buyer receipt #%1...").arg(receipt));
    m_desk->ShowStatus(QStringLiteral("Deleting buyer receipt #%1...").arg(receipt));
    // The result is not needed: run() has already shown a refusal, and afterUndo reads the true
    // state either way.
    run(QStringLiteral("delete_buyer_payment_type_2(cast(:id as integer))"), {{QStringLiteral("id"), receipt}});
    m_desk->ShowStatus(QStringLiteral("Refresh the receipt Grid..."));
    afterUndo();
}

// Follows the steps of DeleteReceipt with another routine. The difference for the user is in the
// payments, which the question says are kept as A/R prepaids.
void TBuyerReceiptUpkeep::ClearReceipt()
{
    const qint64 receipt = receiptId();
    if (receipt <= 0 || !dataModule()
        || !Interaction().ConfirmYesNo(nullptr, m_desk->windowTitle(),
                         QStringLiteral("Do You Want To Clear This Receipt? It will keep All buyer payments as A/R prepaids.")))
        return;
    run(QStringLiteral("clear_buyer_payment_type_2(cast(:id as integer))"), {{QStringLiteral("id"), receipt}});
    afterUndo();
}

// Shared ending of delete and clear. Unlike reopenReceiptsAt it does not look for the receipt
// again, since after a success there may be none to return to. The unpaid list and the summary are
// read too, because undoing a receipt can open positions it had closed.
void TBuyerReceiptUpkeep::afterUndo()
{
    // The list shows what the server left: a refused receipt stays.
    m_desk->reopen(m_desk->adsBuyerReceipts);
    m_desk->ApplyReceiptFilter(m_desk->cmbFilter->currentIndex());
    m_desk->reopenUnpaid();
    m_desk->ShowStatus(QString());
    m_desk->RefreshSummary();
}

// The filter is applied after the reopening and before the search, so the cursor is placed in the
// list as the user will see it. An id of 0 or less skips the search.
void TBuyerReceiptUpkeep::reopenReceiptsAt(qint64 receipt)
{
    m_desk->reopen(m_desk->adsBuyerReceipts);
    m_desk->ApplyReceiptFilter(m_desk->cmbFilter->currentIndex());
    if (receipt > 0)
        m_desk->adsBuyerReceipts->Locate(QStringLiteral("id"), receipt);
}

// The question has two wordings, and any value other than 0 is announced as tomorrow. A further
// offset would need its own text before it could be passed here.
void TBuyerReceiptUpkeep::Redate(int days)
{
    const qint64 receipt = receiptId();
    if (receipt <= 0 || !dataModule()
        || !Interaction().ConfirmYesNo(nullptr, QStringLiteral("Redate Receipt..."), days == 0 ? QStringLiteral(" Do you really want to Redate this Receipt to Today?")
                                                                        : QStringLiteral(" Do you really want to Redate this Receipt to Tomorrow?")))
        return;
    // The offset is sent and not a date, so the routine works out the new day and this computer's
    // clock has no part in it.
    run(QStringLiteral("redate_buyer_receipt(cast(:id as integer), cast(:days as integer))"), {{QStringLiteral("id"), receipt}, {QStringLiteral("days"), days}});
    reopenReceiptsAt(receipt);
}

// Both ids are read before any dialog opens. The funds type is asked for after the confirmation
// and only for A/R; giving none ends the method with nothing sent to the server.
void TBuyerReceiptUpkeep::RemoveCar(bool toAR)
{
    const qint64 receipt = receiptId();
    const qint64 car = receiptCar("inventory_id");
    if (receipt <= 0 || car <= 0 || !dataModule()
        || !Interaction().ConfirmYesNo(nullptr, m_desk->windowTitle(), toAR ? QStringLiteral("Do You Really Want To Remove This Vehicle From The Receipt\n"
                                                                      "With Funds Moved To The Buyer A/R?")
                                                     : QStringLiteral("Do You Really Want To Remove This Vehicle From The Receipt\n"
                                                                      "With Funds Moved To The Buyer OnAccount?")))
        return;
    // Stays empty for the on-account case, where no type is asked for, and is then sent as a null.
    std::optional<int> funds;
    if (toAR) {
        if (AskFundsType) {
            // When AskFundsType is set it replaces the dialog, and an empty result from it counts
            // as a cancel.
            funds = AskFundsType();
        } else {
            TdlgFilter dialog(m_desk, dataModule());
            // The chosen row's id is read from value2; the other two are filled only because the
            // dialog's call requires them. A value of 0, or text that is not a number, is treated
            // like a cancel.
            QString value1, value2, label;
            if (dialog.Execute(TdlgFilter::fkLookupValue, value1, value2, label, QStringLiteral("Select Funds Type"),
                               QStringLiteral("select id as key,name as display from pl_payment_type where id not in (7,10) "))
                    == QDialog::Accepted
                && value2.toInt() > 0)
                funds = value2.toInt();
        }
        if (!funds)
            return;
    }
    // The routine takes four arguments in both cases, so a missing funds type goes as a null of
    // type int and is not left out.
    run(QStringLiteral("remove_car_from_receipt(cast(:id as integer), cast(:car as integer), cast(:to_ar as boolean), cast(:funds as integer))"),
        {{QStringLiteral("id"), receipt},
         {QStringLiteral("car"), car},
         {QStringLiteral("to_ar"), toAR},
         {QStringLiteral("funds"), funds ? QVariant(*funds) : QVariant(QMetaType::fromType<int>())}});
    reopenReceiptsAt(receipt);
    // The vehicle is unpaid again and its money has moved, which reaches beyond the receipt lists,
    // so these parts of the desk are read anew as well. This also happens after a refusal.
    m_desk->adsMaster->Close();
    m_desk->adsMaster->Open();
    m_desk->reopenUnpaid();
    m_desk->RefreshSummary();
}

// The rate is a whole percentage, 25 from the one menu entry, and is passed on unchanged. No
// amount is worked out here; the routine makes the charge.
void TBuyerReceiptUpkeep::GenerateRejectFee(int rate)
{
    const qint64 receipt = receiptId();
    const qint64 car = receiptCar("inventory_id");
    if (receipt <= 0 || car <= 0 || !dataModule()
        || !Interaction().ConfirmYesNo(nullptr, m_desk->windowTitle(), QStringLiteral("Do You Want To Generate Reject Fee For Selected Vehicle?")))
        return;
    // Said done only once the server made the charge.
    if (run(QStringLiteral("generate_reject_fee(cast(:id as integer), cast(:car as integer), cast(:rate as integer))"),
            {{QStringLiteral("id"), receipt}, {QStringLiteral("car"), car}, {QStringLiteral("rate"), rate}}))
        Interaction().Inform(m_desk, m_desk->windowTitle(), QStringLiteral("Reject Fee For Selected Vehicle Is Generated!"));
    // Done after a refusal too, so the unpaid list shows what the server holds in either case.
    m_desk->reopenUnpaid();
    m_desk->RefreshSummary();
}

// The document name chooses the printer: "GatePass" prints gate passes and any other name prints
// sale receipts. Both messages need a %1, which takes the stock number of the vehicle being
// printed.
void TBuyerReceiptUpkeep::printEveryVehicle(const QString &document, const QString &doing, const QString &failed)
{
    TAstaClientDataSet *cars = m_desk->adsReceiptCars;
    if (receiptId() <= 0 || !cars->Active())
        return;
    const TField *car = cars->FindField(QStringLiteral("inventory_id"));
    const TField *auction = cars->FindField(QStringLiteral("auction_id"));
    const TField *stock = cars->FindField(QStringLiteral("ctrl_num"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The rows are read by number, without moving the dataset's cursor, so the vehicle the user
    // has selected stays current. If one of the three columns is missing the loop does not run at
    // all.
    for (int row = 0; car && auction && stock && row < cars->RecordCount(); ++row) {
        const int id = cars->CellValue(row, car->Index()).toInt();
        const int auctionId = cars->CellValue(row, auction->Index()).toInt();
        const QString number = cars->CellValue(row, stock->Index()).toString();
        m_desk->ShowStatus(doing.arg(number));
        try {
            // Tested first, so a set PrintRequest receives each document and neither print
            // function is called.
            if (PrintRequest)
                PrintRequest(document, id);
            else if (document == QLatin1String("GatePass"))
                PrintGatePass(id, true);
            else
                PrintSaleReceipt(auctionId, id, true);
        } catch (const ZException &) {
            // Qt stacks override cursors, so each set needs its own restore. The wait cursor is
            // taken off while the message is open and put back for the remaining vehicles. One
            // failure does not end the run: with five vehicles and the third failing, the other
            // four are still attempted.
            QApplication::restoreOverrideCursor();
            Interaction().Error(m_desk, QStringLiteral("Error"), failed.arg(number));
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    m_desk->ShowStatus(QString());
    QApplication::restoreOverrideCursor();
}

void TBuyerReceiptUpkeep::OpenPdfForm(const TPDFMenuItem &item, bool receiptCar)
{
    // The parameter hides the method of the same name, which is why the vehicle's id is read
    // through numberAt from the chosen list.
    TAstaClientDataSet *list = receiptCar ? m_desk->adsReceiptCars : m_desk->adsUnpaid;
    const qint64 car = numberAt(list, "inventory_id");
    if (car <= 0 || !dataModule())
        return;
    QString refusal;
    // There are three outcomes: no value means the form is refused and the reason is in refusal,
    // an empty name means the form has no query file, and any other name is looked up below.
    const std::optional<QString> queryFile = TPdfFormService::QueryFileFor(item.text(), item.FileName, item.SupportLevel, &refusal);
    if (!queryFile) {
        Interaction().Error(m_desk, QStringLiteral("Error"), refusal);
        return;
    }
    // The file is named after the stock number while the form is filled by the inventory id, so
    // the two must not be exchanged.
    const QString output = TPdfFormService::CacheOutputPath(QString::number(numberAt(list, "ctrl_num")));
    TPdfFormService service(dataModule());
    TPrintingContract &files = TSeam<TPrintingContract>::Get();
    if (!service.FillOneVehicle(QString::number(car), files.FindReportFile(item.FileName),
                                queryFile->isEmpty() ? QString() : files.FindReportFile(*queryFile), output)) {
        Interaction().Error(m_desk, QStringLiteral("Error"), QStringLiteral("Error: Cannot Create PDF File \"%1\".").arg(output));
        return;
    }
    // PrintRequest gets the path joined to the document name, since it has no separate argument
    // for a file. Otherwise the filled form is opened for the user.
    if (PrintRequest)
        PrintRequest(QStringLiteral("PdfForm ") + output, int(car));
    else
        Interaction().OpenFile(output);
}
