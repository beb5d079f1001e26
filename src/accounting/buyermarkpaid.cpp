/*
 * Closes the selected vehicles, charges and prepaids of the buyer desk without taking new money,
 * and splits or rejoins open prepaids. The free functions each make one server call; the object
 * around them checks the desk's selection, asks the cashier, makes the call and has the lists read
 * again. The desk owns the selection and its sums, so the closing methods read them afresh after
 * each change. Which entries are enabled depends on the desk's totals and on the current rows of
 * the prepaid and check lists, and both paths end in UpdateActions.
 */
#include "accounting/buyermarkpaid.h"

#include "accounting/buyerpayments.h"
#include "accounting/paymentprompt.h"
#include "common/heldamount.h"
#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/documents/checks.h"
#include "printing/documents/receipts.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QLocale>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace BuyerClosing {

// Sends the ids together with the three sums the cashier saw, so the server can compare them with
// what it finds and refuse a selection that went stale. The sums must already be those after a
// split: prepaids_total is what the closing uses up, split_amount what stays open.
qint64 closeSelection(TDataConnection *connection, qint64 buyerId, const BuyerPosting::Selection &selection, int paymentTypeId,
                      const QString &documentNumber, qint64 splitPaymentId, Money splitAmount)
{
    TAstaClientDataSet call(nullptr, connection);
    call.SetSQL(QStringLiteral("select pkg_pl_complex_payment.pl_close_buyer_selection(:buyer_id, cast(:inventory_ids as integer[]), "
                               "cast(:auction_ids as integer[]), cast(:charge_ids as integer[]), cast(:prepaid_ids as integer[]), "
                               ":vehicles_total, :charges_total, :prepaids_total, :payment_type_id, :doc_number, :split_payment_id, "
                               ":split_amount) as result"));
    call.ParamByName(QStringLiteral("buyer_id"))->SetValue(buyerId);
    call.ParamByName(QStringLiteral("inventory_ids"))->SetValue(BuyerPosting::idArray(selection.inventoryIds));
    call.ParamByName(QStringLiteral("auction_ids"))->SetValue(BuyerPosting::idArray(selection.auctionIds));
    call.ParamByName(QStringLiteral("charge_ids"))->SetValue(BuyerPosting::idArray(selection.chargeIds));
    call.ParamByName(QStringLiteral("prepaid_ids"))->SetValue(BuyerPosting::idArray(selection.prepaidIds));
    BuyerPosting::bindMoney(call, "vehicles_total", selection.vehiclesTotal);
    BuyerPosting::bindMoney(call, "charges_total", selection.chargesTotal);
    BuyerPosting::bindMoney(call, "prepaids_total", selection.prepaidsTotal);
    call.ParamByName(QStringLiteral("payment_type_id"))->SetValue(paymentTypeId);
    // The type is set before the value because Mark Paid and cash send an empty number, from which
    // a text parameter could not be told.
    call.ParamByName(QStringLiteral("doc_number"))->SetDataType(ParamType::String);
    call.ParamByName(QStringLiteral("doc_number"))->SetValue(documentNumber);
    call.ParamByName(QStringLiteral("split_payment_id"))->SetValue(splitPaymentId);
    BuyerPosting::bindMoney(call, "split_amount", splitAmount);
    call.Open();
    // An empty answer is treated like a refused closing, so callers need one test: a result of 1
    // or more is a receipt id, anything less is a failure.
    return call.IsEmpty() ? -3 : call.FieldByName(QStringLiteral("result"))->AsInteger();
}

// The answer is text, not a code: empty means done. A call that returns no row gives "No answer.",
// which is not empty, so runOnPrepaids reports it as a refusal instead of taking silence for
// success.
QString splitPayment(TDataConnection *connection, qint64 paymentId, Money chunk)
{
    TAstaClientDataSet call(nullptr, connection);
    call.SetSQL(QStringLiteral("select oresult from pkg_pl_complex_payment.split_buyer_payment(:id, :chunk)"));
    call.ParamByName(QStringLiteral("id"))->SetValue(paymentId);
    BuyerPosting::bindMoney(call, "chunk", chunk);
    call.Open();
    return call.IsEmpty() ? QStringLiteral("No answer.") : call.FieldByName(QStringLiteral("oresult"))->AsString();
}

bool validDocumentNumber(const QString &number)
{
    // At least one digit is required, so empty text fails as well; "0012345678" has ten digits and
    // passes, one digit more fails. The pattern is static, so it is built once and not for each
    // document.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    return digits.match(number).hasMatch();
}

} // namespace BuyerClosing

namespace {

const QString kCannotBalance = QStringLiteral("You Cannot Closed/Paid ALL Selected Positions! They cannot be balanced to $0.00!");

// Returns a zero-based row by scanning the list for the id, or -1 when the list is closed, has no
// id column or no longer holds it. Callers use the same number as a row of the grid's model.
int rowWithId(const TAstaClientDataSet *data, qint64 id)
{
    const TField *f = data->Active() ? data->FindField(QStringLiteral("id")) : nullptr;
    for (int row = 0; f && row < data->RecordCount(); ++row)
        if (data->CellValue(row, f->Index()).toLongLong() == id)
            return row;
    return -1;
}

// A missing column, row -1 or an unreadable value all come out as $0.00. Both callers turn that
// into a refusal: no split can leave a prepaid of $0.00 with something of its own.
Money prepaidAmountAt(const TAstaClientDataSet *data, int row)
{
    const TField *f = data->FindField(QStringLiteral("amount"));
    return f && row >= 0 ? Money::fromVariant(data->CellValue(row, f->Index())).value_or(Money()) : Money();
}

// 0 stands for no current row, whether the list is closed or empty, so callers test for an id
// above 0.
qint64 currentRowId(const TAstaClientDataSet *data)
{
    return data->Active() && !data->IsEmpty() ? data->FieldByName(QStringLiteral("id"))->AsInteger() : 0;
}

// Going through the selection model raises selectionChanged, which the desk answers by adding up
// its totals again. That is why MarkPaid can read a fresh NetSelected straight after each call.
void selectGridRow(TDBGrid *grid, int row, bool on)
{
    grid->selectionModel()->select(grid->model()->index(row, 0),
                                   (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

} // namespace

// Needs the desk's grids, data sets and the layout of the checks tab to exist already, since it
// adds entries to them and connects to their signals here. The actions are children of the desk,
// not of this object.
BuyerMarkPaid::BuyerMarkPaid(TfrmBuyerPayments *desk)
    : QObject(desk)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("BuyerMarkPaid"));
    const auto action = [desk](const char *name, const char *caption, const char *hint = nullptr) {
        auto *a = new QAction(QString::fromLatin1(caption), desk);
        a->setObjectName(QLatin1String(name));
        if (hint)
            a->setToolTip(QString::fromLatin1(hint));
        return a;
    };
    actMarkPaid = action("actMarkPaid", "Mark Paid...", "To close selected items with splitting the last A/R payment (if it is necessary)...");
    actIssueCheck = action("actIssueCheck", "Buyer Will Be Paid...", "To close selected items with issuing a check/EFT back to a Buyer...");
    actSplitARPayment = action("actSplitARPayment", "Split A/R Payment");
    actRestoreOriginalARPayment = action("actRestoreOriginalARPayment", "Restore Original A/R Payment");
    actPrintCheck = action("actPrintCheck", "Print Check");
    actPrintCheckReceipt = action("actPrintCheckReceipt", "Print Check Receipt");
    actRefreshChecks = action("actRefreshChecks", "Refresh Checks");
    connect(actMarkPaid, &QAction::triggered, this, [this] { MarkPaid(); });
    connect(actIssueCheck, &QAction::triggered, this, [this] { IssueCheck(); });
    connect(actSplitARPayment, &QAction::triggered, this, [this] { SplitARPayment(); });
    connect(actRestoreOriginalARPayment, &QAction::triggered, this, [this] { RestoreOriginalARPayment(); });

    // The prepaids' own entries, beside whatever else their grid offers.
    desk->grdBuyerPayments->addActions({actSplitARPayment, actRestoreOriginalARPayment});
    // The policy is changed only while it is still the default, so a popup attached to this grid
    // beforehand keeps working and the two entries do not take its place.
    if (desk->grdBuyerPayments->contextMenuPolicy() == Qt::DefaultContextMenu)
        desk->grdBuyerPayments->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Payments To Buyer: a toolbar above the list, and the same entries on the list.
    auto *bar = new QToolBar(desk->gridChecks->parentWidget());
    bar->setObjectName(QStringLiteral("tbChecks"));
    bar->addActions({actPrintCheck, actPrintCheckReceipt, actRefreshChecks});
    // Position 0 puts the bar above the list, which the desk has already added to this layout.
    // With another kind of layout the bar would not be placed.
    if (auto *layout = qobject_cast<QVBoxLayout *>(desk->gridChecks->parentWidget()->layout()))
        layout->insertWidget(0, bar);
    desk->gridChecks->addActions({actPrintCheck, actPrintCheckReceipt, actRefreshChecks});
    desk->gridChecks->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actPrintCheck, &QAction::triggered, this, [this] {
        const qint64 payment = currentRowId(m_desk->adsChecks);
        // The type is tested again here, as the action may be triggered without the button's state
        // having been looked at; only payments of type 2 are printed as checks.
        if (payment <= 0 || m_checkType != 2)
            return;
        const QDate date = m_desk->adsChecks->FieldByName(QStringLiteral("the_date"))->AsDateTime().date();
        // The English locale fixes the month name whatever the workstation's language is, and the
        // upper case turns "Mar" into "MAR".
        const QString dateText = QLocale(QLocale::English).toString(date, QStringLiteral("dd-MMM-yyyy")).toUpper();
        m_desk->ShowStatus(QStringLiteral("Printing Buyer Check #%1...").arg(m_desk->adsChecks->FieldByName(QStringLiteral("doc_number"))->AsString()));
        // Clears the status line on every way out, an exception from the printing included.
        const auto printed = qScopeGuard([this] { m_desk->ShowStatus(QString()); });
        // When the desk's PrintDocument is set it receives the document name and the id, and the
        // direct print call is skipped.
        if (m_desk->PrintDocument)
            m_desk->PrintDocument(QStringLiteral("BuyerComplexChecks"), payment);
        else
            PrintBuyerComplexChecks(payment, dateText, 0);
    });
    connect(actPrintCheckReceipt, &QAction::triggered, this, [this] {
        if (currentRowId(m_desk->adsChecks) <= 0)
            return;
        const qint64 receipt = m_desk->adsChecks->FieldByName(QStringLiteral("receipt_id"))->AsInteger();
        if (m_desk->PrintDocument)
            m_desk->PrintDocument(QStringLiteral("BuyerComplexReceipt"), receipt);
        else
            PrintBuyerComplexReceipt(receipt, false);
    });
    connect(actRefreshChecks, &QAction::triggered, this, [this] {
        TAstaClientDataSet *checks = m_desk->adsChecks;
        if (!checks->Active())
            return;
        // Closing the list loses the current row, so its id is kept and looked up again after the
        // reopening. If the payment is gone by then, the current row is wherever the fresh list
        // puts it.
        const qint64 payment = currentRowId(checks);
        checks->Close();
        checks->Open();
        if (payment > 0)
            checks->Locate(QStringLiteral("id"), payment);
        m_desk->gridChecks->setFocus();
    });

    // Opening, moving and closing all change what the current row is, so each has the row's hidden
    // details read again. This costs a query per move in either list, and closing a list resets
    // its details to none.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterClose}) {
        connect(desk->adsBuyerPayments, signal, this, [this] { readCurrentPrepaid(); });
        connect(desk->adsChecks, signal, this, [this] { readCurrentCheck(); });
    }
    // The desk emits this after each recount of the selection, so these actions change together
    // with its own payment buttons.
    connect(desk, &TfrmBuyerPayments::selectedTotalsChanged, this, &BuyerMarkPaid::UpdateActions);
    UpdateActions();
}

void BuyerMarkPaid::UpdateActions()
{
    // With vehicles of $500.00, charges of $50.00 and prepaids of $600.00 the net is -$50.00, and
    // both Mark Paid and the pay-back are offered. At exactly $0.00 only Mark Paid is, and above
    // it neither. The isVisible tests keep a hidden action disabled as well.
    const bool any = m_desk->CompanyId() > 0 && m_desk->SelectedCount() > 0;
    actMarkPaid->setEnabled(actMarkPaid->isVisible() && any && !(m_desk->NetSelected() > Money()));
    actIssueCheck->setEnabled(actIssueCheck->isVisible() && any && m_desk->NetSelected().isNegative());
    actSplitARPayment->setEnabled(actSplitARPayment->isVisible() && m_prepaidId > 0);
    actRestoreOriginalARPayment->setEnabled(actRestoreOriginalARPayment->isVisible() && m_prepaidRestorable);
    const bool check = currentRowId(m_desk->adsChecks) > 0;
    actPrintCheck->setEnabled(actPrintCheck->isVisible() && check && m_checkType == 2);
    actPrintCheckReceipt->setEnabled(actPrintCheckReceipt->isVisible() && check);
    actRefreshChecks->setEnabled(actRefreshChecks->isVisible());
}

// What the list does not show of the current prepaid: whether it is a part of a split one that
// can be joined again.
void BuyerMarkPaid::readCurrentPrepaid()
{
    // Starts from the list's row and then trusts the database: the query accepts the prepaid only
    // while no receipt has taken it. Without a data module nothing is asked, and the prepaid
    // counts as not restorable.
    m_prepaidId = currentRowId(m_desk->adsBuyerPayments);
    m_prepaidOriginal = 0;
    m_prepaidRestorable = false;
    if (m_prepaidId > 0 && m_desk->DataModule()) {
        TAstaClientDataSet row(nullptr, m_desk->adsBuyerPayments->Connection());
        row.SetSQL(QStringLiteral("select nvl(id_original, 0) as id_original, case when amount <> nvl(amount_original, amount) then 1 else 0 "
                                  "end as differs from pl_buyer_payment where id = :id and nvl(receipt_id, 0) = 0"));
        row.ParamByName(QStringLiteral("id"))->SetValue(m_prepaidId);
        row.Open();
        if (row.IsEmpty()) {
            // The prepaid was closed or deleted since the list was read. Setting the id to 0
            // disables Split for it.
            m_prepaidId = 0;
        } else {
            m_prepaidOriginal = row.FieldByName(QStringLiteral("id_original"))->AsInteger();
            // Two conditions make a part that can be joined again: it names a payment it came
            // from, and its amount differs from the one before the split. An amount of 300 against
            // an original 500 qualifies, 500 against 500 does not, nor does a row without an
            // original amount.
            m_prepaidRestorable = m_prepaidOriginal > 0 && row.FieldByName(QStringLiteral("differs"))->AsInteger() == 1;
        }
    }
    UpdateActions();
}

void BuyerMarkPaid::readCurrentCheck()
{
    // The checks list carries only the name of the payment type, so its number is read here by id.
    // It stays 0 when there is no row, which keeps Print Check disabled.
    m_checkType = 0;
    if (const qint64 payment = currentRowId(m_desk->adsChecks); payment > 0) {
        TAstaClientDataSet row(nullptr, m_desk->adsChecks->Connection());
        row.SetSQL(QStringLiteral("select payment_type_id from pl_buyer_payment where id = :id"));
        row.ParamByName(QStringLiteral("id"))->SetValue(payment);
        row.Open();
        m_checkType = row.IsEmpty() ? 0 : int(row.FieldByName(QStringLiteral("payment_type_id"))->AsInteger());
    }
    UpdateActions();
}

void BuyerMarkPaid::inform(const QString &message)
{
    // Kept before the dialog opens, so the text is already there while the message is on screen.
    LastMessage = message;
    Interaction().Inform(m_desk, m_desk->windowTitle(), message);
}

void BuyerMarkPaid::fail(const QString &message)
{
    LastMessage = message;
    Interaction().Error(m_desk, QStringLiteral("Error"), message);
}

// Works down to a selection that sums to exactly $0.00 in three steps: let go of prepaids that are
// not needed, split the last one if it still covers too much, then check the result before the
// server sees it. A net above zero returns at once without a message, since money is still owed.
bool BuyerMarkPaid::MarkPaid()
{
    m_desk->RecomputeSelectedTotals();
    if (m_desk->NetSelected() > Money())
        return false;
    if (!Interaction().ConfirmYesNo(nullptr, m_desk->windowTitle(), QStringLiteral("Do You Want To Mark Closed/Paid ALL Selected Positions?")))
        return false;
    // Prepaids beyond what is owed are let go from the last selected backwards, as long as the
    // rest still covers it; the one that would leave too little stays, to be split.
    const QList<qint64> prepaids = m_desk->CurrentSelection().prepaidIds;
    // With $500.00 owed and prepaids of 300, 200 and 150 the net is -150; letting go of the 150
    // gives 0 and the loop ends. With prepaids of 400 and 300 the net is -200; without the 300 it
    // would be +100, so that one is selected again and left for the split.
    for (qsizetype i = prepaids.size() - 1; i >= 0 && m_desk->NetSelected().isNegative(); --i) {
        const int row = rowWithId(m_desk->adsBuyerPayments, prepaids.at(i));
        if (row < 0)
            break;
        selectGridRow(m_desk->grdBuyerPayments, row, false);
        if (m_desk->NetSelected() > Money()) {
            selectGridRow(m_desk->grdBuyerPayments, row, true);
            break;
        }
    }
    // Read after the loop, because the loop may have changed the selection. The split below alters
    // only this copy, not the desk's sums.
    BuyerPosting::Selection selection = m_desk->CurrentSelection();
    qint64 splitId = 0;
    Money excess;
    if (m_desk->NetSelected().isNegative()) {
        // Net below zero without any prepaid money comes from negative vehicles or charges, and
        // there is nothing to split. An empty prepaid list also sums to zero, so constLast below
        // has an element to return.
        if (selection.prepaidsTotal.isZero()) {
            fail(kCannotBalance);
            return false;
        }
        // The last selected prepaid keeps what balances the selection; the rest of it stays
        // open, split off in the same transaction as the closing.
        splitId = selection.prepaidIds.constLast();
        excess = -m_desk->NetSelected();
        // The last prepaid must keep something for this closing. Continuing the example, 200 is
        // less than 300, so it keeps 100 and 200 stays open, and the prepaids total falls from 700
        // to 500, just what is owed. A prepaid no longer on the list counts as 0 and is refused
        // here.
        if (excess >= prepaidAmountAt(m_desk->adsBuyerPayments, rowWithId(m_desk->adsBuyerPayments, splitId))) {
            fail(kCannotBalance);
            return false;
        }
        selection.prepaidsTotal -= excess;
    }
    // An empty selection also sums to zero and would pass the balance test below. It can come
    // about in the loop above: a lone prepaid of $100.00 is let go, and nothing is left.
    if (selection.inventoryIds.isEmpty() && selection.chargeIds.isEmpty() && selection.prepaidIds.isEmpty()) {
        fail(QStringLiteral("You Cannot Closed/Paid ALL Selected Positions! You have none of them to Close/Paid!"));
        return false;
    }
    if (!(selection.vehiclesTotal + selection.chargesTotal - selection.prepaidsTotal).isZero()) {
        fail(kCannotBalance);
        return false;
    }
    return closeSelection(BuyerClosing::kMarkPaid, QString(), splitId, excess);
}

// Uses the full selection without any split: the negative net is the very amount that goes back to
// the buyer. Given a type and number it asks nothing, but the same checks apply to them.
bool BuyerMarkPaid::IssueCheck(std::optional<std::pair<int, QString>> typeAndDocument)
{
    m_desk->RecomputeSelectedTotals();
    if (!m_desk->NetSelected().isNegative())
        return false;
    if (!typeAndDocument) {
        if (!Interaction().ConfirmYesNo(nullptr, m_desk->windowTitle(),
                          QStringLiteral("Do You Want To Pay Back To Buyer by Check/Wire/Cash for ALL Selected Positions?")))
            return false;
        // The prompt fills these in; a type left at 0 is not one of the three accepted below, so
        // nothing is sent.
        int type = 0;
        QString document;
        PromptPaymentTypeAndDocument(m_desk, m_desk->DataModule(), QStringLiteral("1, 2, 9"), type, document);
        typeAndDocument = std::pair{type, document};
    }
    const auto &[type, document] = *typeAndDocument;
    if (type != 1 && type != 2 && type != 9) {
        if (document.isEmpty())
            inform(QStringLiteral("Document # must be set!"));
        return false;
    }
    if (type != 1 && document.isEmpty()) {
        inform(QStringLiteral("Document # must be set!"));
        return false;
    }
    if (type != 1 && !BuyerClosing::validDocumentNumber(document)) {
        inform(QStringLiteral("Document # must be a number of at most 10 digits!"));
        return false;
    }
    // Cash sends an empty number even if one was typed, and 0 with $0.00 means no prepaid is
    // split.
    return closeSelection(type, type == 1 ? QString() : document, 0, Money());
}

bool BuyerMarkPaid::closeSelection(int paymentTypeId, const QString &documentNumber, qint64 splitPaymentId, Money splitAmount)
{
    // Read from the desk again, so it still holds the prepaids total before the split; the split
    // amount is therefore taken off once, here, and callers must not expect their own reduced copy
    // to be used. The full selection is kept apart for the printing.
    const BuyerPosting::Selection selection = m_desk->CurrentSelection();
    BuyerPosting::Selection sent = selection;
    sent.prepaidsTotal -= splitAmount;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_desk->pgsBuyer->widget(0)->setEnabled(false);
    m_desk->ShowStatus(QStringLiteral("Creating Database update statement..."));
    m_desk->ShowItemStatuses(sent, true);
    m_desk->ShowStatus(QStringLiteral("Executing Database update statement..."));
    // Starting at -3 sends a database error down the same path as a refusal: no receipt, lists
    // read again, false returned.
    qint64 receipt = -3;
    QString error;
    try {
        receipt = BuyerClosing::closeSelection(m_desk->adsMaster->Connection(), m_desk->Key.toLongLong(), sent, paymentTypeId,
                                               documentNumber, splitPaymentId, splitAmount);
    } catch (const ZException &e) {
        error = e.message();
    }
    m_desk->ShowStatus(QString());
    QApplication::restoreOverrideCursor();
    m_desk->pgsBuyer->widget(0)->setEnabled(true);
    if (!error.isEmpty())
        fail(QStringLiteral("An error was encountered: %1").arg(error));
    if (receipt < 1) {
        fail(QStringLiteral("Some Amounts/Items were changed/deleted. Total Selected Amount is not valid anymore!"));
        // What was refused is out of date on the screen, so the lists are read again and the
        // cashier starts from the present state.
        refreshAfterClosing();
        return false;
    }
    // The lists are read again whatever happens, printing failures included; not from a scope
    // guard, since reading them may fail as well while the printing failure goes up.
    if (m_desk->chkPrintDocuments->isChecked()) {
        try {
            m_desk->PrintBuyerDocuments(receipt, selection);
        } catch (...) {
            refreshAfterClosing();
            throw;
        }
    }
    refreshAfterClosing();
    return true;
}

void BuyerMarkPaid::refreshAfterClosing()
{
    // Reopening the unpaid lists also empties the selection, so closed items cannot be sent twice.
    // The payments to the buyer are read again only if their tab has been opened; otherwise
    // opening the tab reads them.
    m_desk->actRefreshUnpaid->trigger();
    if (m_desk->adsChecks->Active())
        actRefreshChecks->trigger();
}

bool BuyerMarkPaid::SplitARPayment(std::optional<QString> chunk)
{
    const qint64 payment = currentRowId(m_desk->adsBuyerPayments);
    if (payment <= 0)
        return false;
    // RecNo counts from 1 and the cells from 0, hence the -1.
    const Money amount = prepaidAmountAt(m_desk->adsBuyerPayments, m_desk->adsBuyerPayments->RecNo() - 1);
    if (!chunk) {
        TdlgFilter prompt(m_desk, m_desk->DataModule());
        QString value = amount.toDecimalText();
        QString unused;
        QString label = QStringLiteral("Enter Chunk Amount");
        if (prompt.Execute(TdlgFilter::fkPlainValue, value, unused, label, QStringLiteral("Filter Dialog")) != QDialog::Accepted)
            return false;
        chunk = value;
    }
    // Text that is no amount counts as below the range. The chunk is held to four decimals and
    // written in whole cents, the new part taking the rest, so the two add up to the whole; a
    // chunk that comes to $0.00 or the whole amount in cents is out of the range.
    const Money wanted = ParseHeldAmount(chunk->trimmed()).value_or(Money::fromWhole(-1)).rounded(Money::Step::Cent);
    if (!(wanted > Money()) || !(wanted < amount)) {
        fail(QStringLiteral("Chunk Amount must be between $%1 and $%2!").arg(Money().toDecimalText(), amount.toDecimalText()));
        return false;
    }
    return runOnPrepaids([this, payment, wanted] { return BuyerClosing::splitPayment(m_desk->adsMaster->Connection(), payment, wanted); });
}

bool BuyerMarkPaid::RestoreOriginalARPayment()
{
    // Relies on what readCurrentPrepaid last found for the current row. The id sent is that of the
    // payment the part was split from, not that of the part itself.
    if (!m_prepaidRestorable || m_prepaidOriginal <= 0)
        return false;
    if (!Interaction().ConfirmYesNo(nullptr, QStringLiteral("Restoring Original Payment ..."), QStringLiteral(" Do you really want to restore this original payment?")))
        return false;
    return runOnPrepaids([this] {
        return BuyerPosting::undo(m_desk->adsMaster->Connection(), BuyerPosting::Undo::RestoreOriginalPayment, m_prepaidOriginal);
    });
}

// Folds both kinds of failure, a reason returned by the server and a ZException, into one text, so
// the caller gets a plain yes or no. The lists are read again in either case, because a refusal
// often means that they were out of date.
bool BuyerMarkPaid::runOnPrepaids(const std::function<QString()> &call)
{
    QString refusal;
    try {
        refusal = call();
    } catch (const ZException &e) {
        refusal = e.message();
    }
    if (!refusal.isEmpty())
        fail(QStringLiteral("A problem was encountered during this action: ") + refusal);
    // The prepaids as they are now, none selected; the vehicles and charges keep their selection.
    m_desk->grdBuyerPayments->clearSelection();
    m_desk->ReopenList(m_desk->adsBuyerPayments);
    m_desk->RefreshSummary();
    return refusal.isEmpty();
}
