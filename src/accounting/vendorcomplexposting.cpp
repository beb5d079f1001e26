// The vendor complex payment window's actions that write: the two postings, the automatic
// payment, and the upkeep of the open A/R payments and charges.
#include "accounting/buyerposting.h"
#include "accounting/companycharge.h"
#include "accounting/companypayment.h"
#include "accounting/gridselection.h"
#include "accounting/vehiclepaymenteditors.h"
#include "accounting/vendorcomplexpayment.h"
#include "common/zexception.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "contracts/printing.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"
#include "frame/tabs/seam.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QWidget>

#include <memory>

namespace {

// MarkPaid and IssueCheck show this for every result that is not a receipt id, so -1, -2 and -3
// read alike to the user.
const QString kVendorSelectionNotValid = QStringLiteral("Some Amounts/Items were changed/deleted. Total Selected Amount is not valid anymore!");
// AutoPayment and RestoreOriginalPayment put the server's refusal straight after this text, hence
// the space at its end.
const QString kVendorActionProblem = QStringLiteral("A problem was encountered during this action: ");
} // namespace

// Copies the three selections and their sums into a Receipt and posts it. The sums come from the
// members, so a caller that has changed the selection must run RecomputeTotals first, as MarkPaid
// does. It does not read the lists again; both callers follow it with rereadAfterPosting.
qint64 TfrmVendorComplexPayment::PostComplexReceipt(int paymentType, const QString &namePrefix, const QString &documentNumber,
                                                    qint64 splitPaymentId, Money splitOff)
{
    // The tab is disabled and the wait cursor set until the call has returned. The catch below
    // does not leave the method, so a database error reaches the lines that undo both.
    tshUnpaidVehicles->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setStatus(QStringLiteral("Creating Database update statement..."));
    VendorPosting::Receipt receipt;
    receipt.companyId = Id;
    receipt.officeId = OfficeId;
    // Each item is named as it joins the call; every hundredth and the last are drawn.
    const auto item = [this](qsizetype position, qsizetype count, const QString &text) {
        // With 250 items the text is drawn at positions 0, 100, 200 and 249; in between it is set
        // without drawing, which keeps a long selection quick.
        setStatus(text.arg(position).arg(count), position % 100 == 0 || position == count - 1);
    };
    // The size of the id list before the append serves as the position. An id and its result are
    // added in the same pass, so the same index in both lists means the same vehicle.
    for (const int row : m_carOrder) {
        item(receipt.inventoryIds.size(), m_carOrder.size(), QStringLiteral("Creating update statement for item %1 of %2..."));
        receipt.inventoryIds << GridSelection::cellId(adsMaster, row, "id");
        receipt.results << GridSelection::cellMoney(adsMaster, row, "proceed_result").rounded(Money::Step::TenThousandth);
    }
    for (const int row : m_chargeOrder) {
        item(receipt.chargeIds.size(), m_chargeOrder.size(), QStringLiteral("Creating update statement for A/R Charge %1 of %2..."));
        receipt.chargeIds << GridSelection::cellId(adsVendorARCharges, row, "id");
    }
    for (const int row : m_paymentOrder) {
        item(receipt.paymentIds.size(), m_paymentOrder.size(), QStringLiteral("Creating update statement for A/R Payment %1 of %2..."));
        receipt.paymentIds << GridSelection::cellId(adsVendorPayments, row, "id");
    }
    receipt.vehiclesTotal = m_vehiclesSum;
    receipt.chargesTotal = m_chargesSum;
    // m_paymentsSum still counts the split payment in full, while the receipt closes only what is
    // left of it. Vehicles -300, charges 80 and payments 500 give a total of 120; with 120 split
    // off the payments go out as 380, and -300 - 80 + 380 is 0.
    receipt.paymentsTotal = m_paymentsSum - splitOff;
    receipt.paymentTypeId = paymentType;
    receipt.namePrefix = namePrefix;
    receipt.documentNumber = documentNumber;
    receipt.payee = m_selection.payee;
    receipt.splitPaymentId = splitPaymentId;
    receipt.splitOff = splitOff;
    setStatus(QStringLiteral("Executing Database update statement..."));
    // This stays the answer when the call throws, so callers see a refusal and not an id.
    qint64 result = VendorPosting::Refused;
    QString failure;
    try {
        result = VendorPosting::postReceipt(adsMaster->Connection(), receipt);
    } catch (const ZException &e) {
        failure = e.message();
    }
    // Status, cursor and tab are restored before the error is shown, so the message does not come
    // up under a wait cursor.
    setStatus(QString());
    QApplication::restoreOverrideCursor();
    tshUnpaidVehicles->setEnabled(true);
    if (!failure.isEmpty())
        error(QStringLiteral("An error was encountered: %1").arg(failure));
    return result;
}

// Closes the selection without a net payment. balanceToZero says which payments to leave out and
// which one to split so that the rest comes to 0; the selection is cut down to that and then
// posted as type 11.
bool TfrmVendorComplexPayment::MarkPaid()
{
    if (!VendorSelectionRules::markPaidOffered(companyLoaded(), SelectedCount(), SelectedTotal()) ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Do You Want To Mark Closed/Paid ALL Selected Positions?")))
        return false;
    // The amounts stand in the order of m_paymentOrder because the balance answers with positions
    // in this list, not with grid rows.
    QList<Money> payments;
    for (const int row : std::as_const(m_paymentOrder))
        payments << GridSelection::cellMoney(adsVendorPayments, row, "amount");
    const VendorSelectionRules::Balance balance = VendorSelectionRules::balanceToZero(SelectedTotal(), payments, SelectedCount());
    if (!balance.refusal.isEmpty()) {
        error(balance.refusal);
        return false;
    }
    // The payments left out leave the selection; the one split stays in with what it closes.
    QItemSelection dropped;
    // A position becomes a grid row through m_paymentOrder. The rows are gathered first and
    // deselected in one step, so the order is not disturbed while the positions are still being
    // looked up.
    for (const int position : balance.dropped) {
        const QModelIndex index = gridVendorPayments->model()->index(m_paymentOrder.at(position), 0);
        dropped.select(index, index);
    }
    // This has to be read before the deselection below, since splitAt is a position in the order
    // as it was when the balance was worked out. An id of 0 tells the server that nothing is
    // split.
    const qint64 splitId = balance.splitAt ? GridSelection::cellId(adsVendorPayments, m_paymentOrder.at(*balance.splitAt), "id") : 0;
    gridVendorPayments->selectionModel()->select(dropped, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // PostComplexReceipt sends the sums held in the members, so they must match the reduced
    // selection before it runs.
    RecomputeTotals();
    const qint64 receipt = PostComplexReceipt(11, QStringLiteral("A/R Payment"), QStringLiteral("00000"), splitId, balance.splitOff);
    if (receipt < 1)
        inform(kVendorSelectionNotValid);
    rereadAfterPosting(receipt);
    return receipt > 0;
}

// Closes the selection with one net payment whose type and document number the user chooses.
// Returns true only when a receipt id came back; a refused document number ends before anything is
// posted or read again.
bool TfrmVendorComplexPayment::IssueCheck()
{
    if (!VendorSelectionRules::issueCheckOffered(companyLoaded(), SelectedCount(), SelectedTotal()) ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Do You Want To Pay To Seller by Check/Wire/Cash for ALL Selected Positions?")))
        return false;
    // Check is the type offered first; ChoosePayment may change both values.
    int type = 2;
    QString document;
    const bool chosen = ChoosePayment(type, document);
    document = document.trimmed();
    // Cash (1) may go without a document number, while a check (2) or wire (9) needs one. A number
    // typed for cash still has to pass the test below.
    if (chosen && (type == 1 || ((type == 2 || type == 9) && !document.isEmpty()))) {
        if (!document.isEmpty() && !ValidPaymentDocNumber(document)) {
            inform(QStringLiteral("Document # must be a number of at most 10 digits!"));
            return false;
        }
        QString typeName;
        // The type's name becomes the prefix of the receipt's name. If the type has no row,
        // typeName stays empty and the posting goes ahead with an empty prefix.
        attempt([&] {
            TAstaClientDataSet name(nullptr, adsMaster->Connection());
            name.SetSQL(QStringLiteral("select name from pl_payment_type where id = :id"));
            name.ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
            name.ParamByName(QStringLiteral("id"))->SetValue(type);
            name.Open();
            if (!name.IsEmpty())
                typeName = name.FieldByName(QStringLiteral("name"))->AsString();
        });
        const qint64 receipt = PostComplexReceipt(type, typeName, document);
        if (receipt <= 0)
            inform(kVendorSelectionNotValid);
        rereadAfterPosting(receipt);
        return receipt > 0;
    }
    if (document.isEmpty())
        inform(QStringLiteral("Document # must be set!"));
    return false;
}

// Leaves the choice of items to the server. The selections are cleared before the question is
// asked, so they are gone even when the user answers no.
bool TfrmVendorComplexPayment::AutoPayment(bool allVehicles)
{
    ClearSelections();
    // The server reads 0 as all vehicles. A single payment without a current vehicle must
    // therefore stop at the next test, or it would turn into a payment for every vehicle.
    const qint64 vehicle = allVehicles ? 0 : currentId(adsMaster);
    if ((!allVehicles && vehicle <= 0) ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                allVehicles ? QStringLiteral("Do You Want To Issue Payment(s) For All Vehicles?")
                                            : QStringLiteral("Do You Want To Issue a Payment For Selected Vehicle?")))
        return false;
    QString refusal;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // An empty answer means done. The 0 after the vehicle is the first check number; pool and
        // user are sent as 0 when there is no data module.
        refusal = VendorPosting::autoPayment(adsMaster->Connection(), DataModule() ? DataModule()->Session.PoolId : 0, Id, OfficeId,
                                             vehicle, 0, DataModule() ? DataModule()->Session.UserId : 0);
    } catch (const ZException &e) {
        refusal = e.message();
    }
    QApplication::restoreOverrideCursor();
    // The lists are read again after a refusal or an exception too, before the error is shown.
    RereadLists({gridCars, gridVendorARCharges, gridVendorPayments});
    if (!refusal.isEmpty()) {
        error(kVendorActionProblem + refusal);
        return false;
    }
    return true;
}

// Works on the current row of the payment list, not on the selected rows.
bool TfrmVendorComplexPayment::DeletePayment()
{
    const qint64 id = currentId(adsVendorPayments);
    if (id <= 0 || !actDeletePayment->isEnabled() ||
        !Interaction().AskYesNo(this, QStringLiteral("Delete Record ..."),
                                QStringLiteral(" Do you really want to delete this payment?")))
        return false;
    // RecNo counts from 1 and model rows from 0, so record 3 is row 2. The row leaves the
    // selection before the call so that its id is not among those selected again by the reread;
    // after a refusal it stays listed but unselected.
    gridVendorPayments->selectionModel()->select(gridVendorPayments->model()->index(adsVendorPayments->RecNo() - 1, 0),
                                                 QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // ORESULT is empty when the payment was deleted and otherwise holds the reason, which is the
    // answer runPaymentCall expects.
    return runPaymentCall(QString(), [this, id] {
        TAstaClientDataSet call(nullptr, adsMaster->Connection());
        call.SetStoredProcName(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.DELETE_COMPANY_PAYMENT"));
        call.AddParam(QStringLiteral("IID"), ParamDirection::Input, ParamType::Integer)->SetValue(id);
        call.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
        call.ExecProc();
        return call.ParamByName(QStringLiteral("ORESULT"))->AsString();
    });
}

void TfrmVendorComplexPayment::rereadAfterPosting(qint64 receipt)
{
    // A posted receipt closed what was selected; a refused one left it open and chosen.
    RereadLists(receipt > 0 ? QList<TDBGrid *>{gridCars, gridVendorARCharges, gridVendorPayments} : QList<TDBGrid *>());
}

// A ZException's text is treated like a refusal from the server, so callers get one false for both
// and the user one message. The callers that split or restore pass clearSelection, because those
// calls change what the selected rows stand for.
bool TfrmVendorComplexPayment::runPaymentCall(const QString &prefix, const std::function<QString()> &call, bool clearSelection)
{
    QString refusal;
    try {
        refusal = call();
    } catch (const ZException &e) {
        refusal = e.message();
    }
    // The list is read again whatever the server answered.
    rereadKeeping(adsVendorPayments, gridVendorPayments, clearSelection);
    if (!refusal.isEmpty())
        error(prefix + refusal);
    return refusal.isEmpty();
}

// Splits the current payment in two. Nothing is sent until splitChunk has accepted the typed text
// against the payment's amount.
bool TfrmVendorComplexPayment::SplitPayment()
{
    const qint64 id = currentId(adsVendorPayments);
    if (id <= 0 || !actSplitPayment->isEnabled())
        return false;
    const Money amount = GridSelection::cellMoney(adsVendorPayments, adsVendorPayments->RecNo() - 1, "amount");
    // The chunk is typed on the filter dialog's value page, the whole payment offered.
    TFilterAnswer answer;
    answer.Value = amount.toDecimalText();
    if (!TSeam<TPrintingContract>::Get().AskFilterValue(this, 2, QStringLiteral("Filter Dialog"), QStringLiteral("Enter Chunk Amount"),
                                                  QString(), answer))
        return false;
    const QString typed = answer.Value;
    QString refusal;
    const std::optional<Money> chunk = VendorSelectionRules::splitChunk(typed, amount, &refusal);
    if (!chunk) {
        error(refusal);
        return false;
    }
    // The optional is copied into the lambda and can be dereferenced because the empty case
    // returned above. A payment of 500 split at 200 keeps 200 in its row and gets a copy of 300,
    // so a selection made on 500 no longer holds and is cleared.
    return runPaymentCall(QString(), [this, id, chunk] { return VendorPosting::splitPayment(adsMaster->Connection(), id, *chunk); }, true);
}

bool TfrmVendorComplexPayment::RestoreOriginalPayment()
{
    // The call takes the id of the original payment, not that of the current row. A row without a
    // positive id_original ends here before any question.
    const qint64 original = currentId(adsVendorPayments, "id_original");
    if (original <= 0 || !actRestoreOriginalPayment->isEnabled() ||
        !Interaction().AskYesNo(this, QStringLiteral("Restoring Original Payment ..."),
                                QStringLiteral(" Do you really want to restore this original payment?")))
        return false;
    return runPaymentCall(
        kVendorActionProblem,
        [this, original] { return BuyerPosting::undo(adsMaster->Connection(), BuyerPosting::Undo::RestoreOriginalPayment, original); }, true);
}

bool TfrmVendorComplexPayment::DeleteCharge()
{
    const qint64 id = currentId(adsVendorARCharges);
    if (id <= 0 || !actDeleteARCharge->isEnabled() ||
        !Interaction().AskYesNo(this, QStringLiteral("Delete Record ..."),
                                QStringLiteral(" Do you really want to delete this charge?")))
        return false;
    // As in DeletePayment, the row is deselected first so that the reread does not try to select a
    // deleted charge.
    gridVendorARCharges->selectionModel()->select(gridVendorARCharges->model()->index(adsVendorARCharges->RecNo() - 1, 0),
                                                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // A refusal comes back as text and is thrown as a ZException, so attempt handles it in the
    // same way as a database error.
    const bool done = attempt([this, id] {
        // The list holds the company's charges of both sides.
        if (const QString refusal = DeleteOpenARCharge(adsMaster->Connection(), id, QString()); !refusal.isEmpty())
            throw ZException(refusal);
    });
    rereadKeeping(adsVendorARCharges, gridVendorARCharges);
    return done;
}

// A positive id opens that charge; anything else opens the editor on a new one. The list is read
// again only when the editor was accepted. OfficeId is passed on as it is, so it is 0 while all
// offices are shown.
void TfrmVendorComplexPayment::editCharge(qint64 chargeId)
{
    if (!DataModule() || !companyLoaded())
        return;
    TfrmEditCompanyCharge editor(this, DataModule());
    editor.CompanyId = Id;
    editor.FilingId = OfficeId;
    if ((chargeId > 0 ? editor.Execute(chargeId, false) : editor.Execute(QVariant(), true)) == QDialog::Accepted)
        rereadKeeping(adsVendorARCharges, gridVendorARCharges);
}

// The counterpart of editCharge for payments, with the same rule for the id and the same reread
// after acceptance.
void TfrmVendorComplexPayment::editPayment(qint64 paymentId)
{
    if (!DataModule() || !companyLoaded())
        return;
    TfrmEditCompanyPayment editor(this, DataModule());
    editor.CompanyId = Id;
    editor.FilingId = OfficeId;
    if ((paymentId > 0 ? editor.Execute(paymentId, false) : editor.Execute(QVariant(), true)) == QDialog::Accepted)
        rereadKeeping(adsVendorPayments, gridVendorPayments);
}
