/*
 * Runs the windows that list one company's charges and payments in the login pool, for the vendor
 * or the buyer side. A common base takes the caller's keys, shows the company panel and offers the
 * receipt undo and the footer; the charge and payment lists add their queries, filters and
 * editors, and small classes fix the side. The chosen office or bidder stays in m_entity while a
 * window runs and goes into the query, the editors and the payment. After a deletion, payment or
 * undo the list is read again whatever the server answered. OpenCompanyAccountWindow picks the
 * window and sets its keys.
 */
#include "accounting/companyaccounts.h"

#include "accounting/buyerposting.h"
#include "accounting/companycharge.h"
#include "accounting/companypayment.h"
#include "accounting/gridselection.h"
#include "accounting/paymentprompt.h"
#include "accounting/vendorcomplexpayment.h"
#include "common/zexception.h"
#include "frame/bases/keptgrideditor.h"
#include "frame/bases/listonly.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridfooter.h"
#include "frame/ucl/formatvalue.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "printing/documents/receipts.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <memory>

namespace {

// The charges of the company on one side; a subject limits them to the office or bidder they
// were filed under. "selected" is the row's selection mark.
QString chargesSql(const char *side)
{
    // A 0 in :subject or :inventory_id lifts that limit, so one query serves the whole company,
    // one office and one vehicle. The text at :filter comes from AddFilters, whose conditions must
    // therefore use the alias C. A null was_automatic becomes 0 through nvl and shows as not
    // automatic.
    return QStringLiteral("select 0 as selected, C.id, C.date_time, C.charge_name, C.amount, C.comments, "
                          "(nvl(C.was_automatic, 0) > 0)::int as auto, C.receipt_id, C.filing_id, O.name as filing_name, "
                          "C.inventory_id, I.ctrl_num, A.code as auction_code, SL.name as sale_line_name from pl_company_charges C "
                          "left join pl_inventory I on I.id = C.inventory_id left join pl_orgbox O on O.id = C.filing_id "
                          "left join pl_auction A on A.id = C.auction_id left join pl_sale_line SL on SL.id = C.sale_line_id "
                          "where C.company_id = :id and C.pool_id = :pool_id and upper(C.vendor_or_buyer) = '%1' "
                          "and (:subject = 0 or C.filing_id = :subject) and (:inventory_id = 0 or C.inventory_id = :inventory_id) "
                          "and :filter order by C.date_time desc, C.charge_name, C.id")
        .arg(QLatin1String(side));
}

// Both sides read the same filing_name field; the side changes just its title.
QList<TListColumn> chargeColumns(bool buyer)
{
    return {{QStringLiteral("selected"), QStringLiteral("$"), 2},
            {QStringLiteral("date_time"), QStringLiteral("Date")},
            {QStringLiteral("charge_name"), QStringLiteral("Charge Name")},
            {QStringLiteral("amount"), QStringLiteral("Amount")},
            {QStringLiteral("comments"), QStringLiteral("Comments")},
            {QStringLiteral("auto"), QStringLiteral("Auto"), 4},
            {QStringLiteral("receipt_id"), QStringLiteral("Receipt #")},
            {QStringLiteral("filing_name"), buyer ? QStringLiteral("Bidder Name") : QStringLiteral("Office Name")},
            {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
            {QStringLiteral("auction_code"), QStringLiteral("Auction Code")},
            {QStringLiteral("sale_line_name"), QStringLiteral("Sale Line")}};
}

QString paymentsSql(const QString &condition)
{
    // is_piece marks a payment split off another one: with id_original 50, amount 40 and
    // amount_original 100 it is 1, and with both amounts 100 it is 0. "is distinct from" also
    // gives a clear answer when one amount is null, where "<>" would give null. The condition is
    // put into the text as it stands, so it must be fixed SQL using the alias P.
    return QStringLiteral("select P.id, P.the_date, T.name as payment_type, P.amount, P.doc_number, P.description, "
                          "P.orgbox_id, O.name as orgbox_name, P.receipt_id, P.complex, P.id_original, P.till_number, "
                          "P.amount_original, P.outgoing, I.ctrl_num, I.vin, "
                          "(nvl(P.id_original, 0) > 0 and P.amount is distinct from P.amount_original)::int as is_piece "
                          "from pl_buyer_payment P "
                          "left join pl_payment_type T on T.id = P.payment_type_id left join pl_orgbox O on O.id = P.orgbox_id "
                          "left join pl_inventory I on I.id = P.inventory_id "
                          "where P.company_id = :id and P.pool_id = :pool_id and %1 "
                          "and (:subject = 0 or P.orgbox_id = :subject) and :filter order by P.the_date desc, P.payment_type_id, P.id")
        .arg(condition);
}

QList<TListColumn> paymentColumns(bool buyer)
{
    QList<TListColumn> columns = {{QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                                  {QStringLiteral("the_date"), QStringLiteral("Paid Date")},
                                  {QStringLiteral("doc_number"), QStringLiteral("Document #")},
                                  {QStringLiteral("amount"), QStringLiteral("Amount")},
                                  {QStringLiteral("description"), QStringLiteral("Description")},
                                  {QStringLiteral("orgbox_name"), buyer ? QStringLiteral("Bidder Name") : QStringLiteral("Office Name")},
                                  {QStringLiteral("receipt_id"), QStringLiteral("Receipt #")},
                                  {QStringLiteral("till_number"), QStringLiteral("Till #")},
                                  {QStringLiteral("amount_original"), QStringLiteral("Amount Original")},
                                  {QStringLiteral("outgoing"), QStringLiteral("Outgoing"), 4}};
    if (buyer)
        columns.append({QStringLiteral("ctrl_num"), QStringLiteral("Stock #")});
    return columns;
}

} // namespace

// The query and columns come from the derived class as plain values, since its overrides cannot be
// reached from here: virtual calls in a base constructor stop at the base. Derived constructors
// add their buttons, filters and footer afterwards.
TfrmCompanyAccountRows::TfrmCompanyAccountRows(TdmMain *dataModule, QWidget *parent, const char *objectName,
                                               const QString &caption, const QString &sql,
                                               const QList<TListColumn> &columns, bool buyer)
    : TfrmEditGrid(parent, dataModule)
    , m_buyer(buyer)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    resize(820, 460);
    adsMaster->SetSQL(sql);
    SetColumns(columns);
    adsMaster->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    ShowListOnly(this);
    buildCompanyPanel();
}

int TfrmCompanyAccountRows::Execute(int companyId)
{
    // Execute uses Subject and InventoryId as keys for one run. The caller sets them before each
    // call, and they are put back to 0 at the end, so the next opening of a kept window does not
    // inherit the office or vehicle of this one.
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    adsMaster->ParamByName(QStringLiteral("subject"))->SetValue(Subject);
    // The charge query has an inventory_id parameter and the payment query has none, so the
    // parameter is looked up and passed over when it is absent.
    if (TParam *vehicle = adsMaster->FindParam(QStringLiteral("inventory_id")))
        vehicle->SetValue(InventoryId);
    // The keys may change while the company stays: the rows are read at every run.
    adsMaster->Close();
    // Set before the window is shown, because loadCompanyPanel fills the office or bidder list
    // from m_entity during the show event.
    m_entity = Subject;
    const int result = TfrmEditGrid::Execute(companyId);
    m_entity = 0;
    Subject = 0;
    InventoryId = 0;
    return result;
}

void TfrmCompanyAccountRows::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore from minimised. The
    // company is the same then, and reloading would needlessly query it again.
    if (!event->spontaneous())
        loadCompanyPanel();
}

// Makes an action and a button that triggers it and follows its enabled state, so that other code
// has just the action to enable or disable. Buttons appear in the order of the calls. The name
// needs a three-letter prefix, which the button's name replaces with "btn".
QAction *TfrmCompanyAccountRows::addTopAction(const char *name, const QString &caption, const std::function<void()> &run, bool bottom)
{
    QWidget *panel = bottom ? pnlBottom : pnlTop;
    auto *row = static_cast<QHBoxLayout *>(panel->layout());
    auto *a = Named(name, new QAction(caption, this));
    auto *button = NamedButton(panel, qPrintable(QStringLiteral("btn") + QLatin1String(name).mid(3)), caption);
    connect(button, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, button, [button, a] { button->setEnabled(a->isEnabled()); });
    connect(a, &QAction::triggered, this, run);
    // In a row of five items a top button goes in at index 4, leaving one item to its right, and a
    // bottom button at index 3, leaving two. The panels must already hold those closing items.
    row->insertWidget(row->count() - (bottom ? 2 : 1), button); // before the stretch
    return a;
}

// Gives 0 for a closed or empty list and for a field the query lacks. Callers read 0 as "no such
// row or receipt", so they need no tests of their own.
qint64 TfrmCompanyAccountRows::currentNumber(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsInteger() : 0;
}

void TfrmCompanyAccountRows::inform(const QString &text)
{
    LastMessage = text;
    Interaction().Inform(this, windowTitle(), text);
}

void TfrmCompanyAccountRows::addFooter(const QString &countField)
{
    // The footer lines up with the grid and must sit directly below it. A list that puts its grid
    // into a splitter has to do so before calling this, as the grid's parent decides which way is
    // taken.
    m_countField = countField;
    // Right under the grid: in its place in a splitter, or next in the centre panel.
    if (auto *split = qobject_cast<QSplitter *>(Grid->parentWidget())) {
        auto *box = new QWidget(split);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The box takes the grid's place in the splitter, and the grid is left without a parent
        // until it is added to the column below.
        split->replaceWidget(split->indexOf(Grid), box);
        grdFooter = Named("grdFooter", new TGridFooter(Grid, box));
        column->addWidget(Grid, 1);
        column->addWidget(grdFooter);
        return;
    }
    grdFooter = Named("grdFooter", new TGridFooter(Grid, pnlCenter));
    auto *center = static_cast<QVBoxLayout *>(pnlCenter->layout());
    center->insertWidget(center->indexOf(Grid) + 1, grdFooter);
}

void TfrmCompanyAccountRows::updateFooter()
{
    if (!grdFooter)
        return;
    int count = 0;
    Money total;
    const TField *amount = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("amount")) : nullptr;
    // The loop condition tests the field too, so a closed list gives a count of 0 and a zero
    // total. An amount that cannot be read as Money still counts as a row but adds nothing:
    // 100.00, -25.00 and an unreadable one give 3 rows and 75.00.
    for (int r = 0; amount && r < adsMaster->RecordCount(); ++r, ++count)
        total += Money::fromVariant(adsMaster->CellValue(r, amount->Index())).value_or(Money());
    FooterCount = count;
    FooterTotal = total;
    grdFooter->SetText(m_countField, FormatValue(QStringLiteral(" #,##0"), count));
    grdFooter->SetText(QStringLiteral("amount"), total.formatCurrency());
}

// Used by both lists, each with its own questions. The two actions are enabled while the current
// row has a receipt, which is worked out again whenever the rows are opened, closed or scrolled.
void TfrmCompanyAccountRows::addReceiptUndo(const QString &clearQuestion, const QString &deleteQuestion)
{
    m_clearQuestion = clearQuestion;
    m_deleteQuestion = deleteQuestion;
    actClearReceipt = addTopAction("actClearReceipt", QStringLiteral("Clear Receipt"), [this] { UndoReceipt(true); });
    actDeleteReceipt = addTopAction("actDeleteReceipt", QStringLiteral("Delete Receipt"), [this] { UndoReceipt(false); });
    const auto update = [this] {
        const bool receipt = currentNumber("receipt_id") > 0;
        actClearReceipt->setEnabled(receipt);
        actDeleteReceipt->setEnabled(receipt);
    };
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, update);
    // No signal has come yet at this point, so the first state is set by hand.
    update();
}

// Undoes a whole receipt and not the current row alone: the receipt number is what goes to the
// server, so other rows under the same receipt are affected too. With keepPayment the receipt is
// cleared, otherwise deleted. False means declined, no receipt or refused.
bool TfrmCompanyAccountRows::UndoReceipt(bool keepPayment)
{
    const qint64 receipt = currentNumber("receipt_id");
    if (receipt <= 0 || !Interaction().ConfirmYesNo(nullptr, windowTitle(), keepPayment ? m_clearQuestion : m_deleteQuestion))
        return false;
    QString refusal;
    // A thrown error and a refusal returned as text end in the same variable, so the re-read and
    // the message below serve both.
    try {
        refusal = BuyerPosting::undo(adsMaster->Connection(),
                                     keepPayment ? BuyerPosting::Undo::ClearCompanyReceipt : BuyerPosting::Undo::DeleteCompanyReceipt, receipt);
    } catch (const ZException &e) {
        refusal = e.message();
    }
    // Read before the message is shown, so the rows behind the message box are already the
    // server's present ones.
    actRefreshGridExecute();
    if (refusal.isEmpty())
        return true;
    LastMessage = QStringLiteral("A problem was encountered during this action: ") + refusal;
    Interaction().Error(this, QStringLiteral("Error"), LastMessage);
    return false;
}

// The order of the steps matters: the print action must exist before buildReceiptPanel puts it on
// the receipt grid, and addFooter must come after that panel has moved the charge grid into a
// splitter.
TfrmCompanyChargeRows::TfrmCompanyChargeRows(TdmMain *dataModule, QWidget *parent, const char *objectName, const QString &caption,
                                             bool buyer)
    : TfrmCompanyAccountRows(dataModule, parent, objectName, caption, chargesSql(buyer ? "BUYER" : "VENDOR"), chargeColumns(buyer), buyer)
{
    // The filter conditions are SQL with nvl and a table alias, so they are applied by the query
    // on the server and not to the rows already read.
    LocalFilters = false;
    adsMaster->ParamByName(QStringLiteral("inventory_id"))->SetDataType(ParamType::Integer);
    // The filters are loaded again here because this class's AddFilters could not be reached by a
    // virtual call while the base constructors were running.
    ReloadFilters();
    Grid->SetMultiSelect(true);
    actAddCharge = addTopAction("actAddCharge", QStringLiteral("Add"), [this] { EditCharge(0); });
    actEditCharge = addTopAction("actEditCharge", QStringLiteral("Edit"), [this] {
        if (const qint64 id = currentNumber("id"))
            EditCharge(id);
    });
    actDeleteCharge = addTopAction("actDeleteCharge", QStringLiteral("Delete"), [this] { DeleteCharge(); });
    actRefreshCharges = addTopAction("actRefreshCharges", QStringLiteral("Refresh"), [this] { RefreshCharges(); });
    lblSelected = Named("lblTotalSelectedItems", new QLabel(pnlTop));
    txtSelectedTotal = Named("txtTotalSelectedItems", new QLineEdit(pnlTop));
    txtSelectedTotal->setReadOnly(true);
    txtSelectedTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The total stays readable whole however narrow the window: the buttons beside it give way.
    txtSelectedTotal->setMinimumWidth(txtSelectedTotal->fontMetrics().horizontalAdvance(QStringLiteral("$9,999,999.99")) + 12);
    txtSelectedTotal->setMaximumWidth(txtSelectedTotal->minimumWidth() + 20);
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    top->insertWidget(top->count() - 1, lblSelected);
    top->insertWidget(top->count() - 1, txtSelectedTotal);
    actMakePayment = addTopAction("actMakePayment", QStringLiteral("Make Payment"), [this] { MakePayment(); });
    addReceiptUndo(buyer ? QStringLiteral("Do You Want To Clear Payment of ALL Company Charges covered by this Paid document?")
                         : QStringLiteral("Do You Want To Clear Receipt for ALL Vendor A/R Charges covered by this document?"),
                   buyer ? QStringLiteral("Do You Want To Delete Payment of ALL Company Charges covered by this Paid document?")
                         : QStringLiteral("Do You Want To Delete Payment of ALL Vendor A/R Charges covered by this document?"));
    actPrintReceipt = addTopAction("actPrintReceipt", QStringLiteral("Print Receipt Items"), [this] {
        const qint64 receipt = currentNumber("receipt_id");
        if (receipt <= 0)
            return;
        if (m_buyer)
            PrintBuyerComplexReceipt(receipt, false);
        else
            PrintSellerComplexReceipt(receipt, false);
    });
    // Printing needs a receipt just as the undo does, so this action copies the state of
    // actDeleteReceipt. The line after sets it once by hand, as addReceiptUndo has already made
    // its first update.
    connect(actDeleteReceipt, &QAction::changed, actPrintReceipt, [this] { actPrintReceipt->setEnabled(actDeleteReceipt->isEnabled()); });
    actPrintReceipt->setEnabled(actDeleteReceipt->isEnabled());
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection &selected) {
        // A paid charge picked alone is refused; one taken by a select-all counts for nothing.
        const QModelIndexList rows = selected.indexes();
        const TField *receipt = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("receipt_id")) : nullptr;
        if (receipt && !rows.isEmpty() && std::all_of(rows.cbegin(), rows.cend(), [&rows](const QModelIndex &i) { return i.row() == rows.first().row(); })
            && adsMaster->CellValue(rows.first().row(), receipt->Index()).toLongLong() > 0) {
            // Deselecting sends selectionChanged again, this time with nothing newly selected, so
            // the test for empty rows ends the round and the message is shown once.
            Grid->selectionModel()->select(selected, QItemSelectionModel::Deselect);
            inform(QStringLiteral("This item has been paid!"));
        }
        updateSelection();
        // The "$" ticks are worked out from the selection, which is no data of the model, so the
        // model has to be told that they changed.
        Grid->Model()->RowChecksChanged();
    });
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose})
        connect(adsMaster, signal, this, &TfrmCompanyChargeRows::updateSelection);
    // "$" shows the row's selection; its title selects all when nothing is, else nothing.
    Grid->SetCheckBoxFields({QStringLiteral("AUTO")});
    // The tick does not come from the "selected" column, which the query fills with a constant 0.
    // It is worked out per row: selected and without a receipt. A paid row caught by a select-all
    // thus stays unticked, in step with SelectedChargeIds.
    Grid->Model()->SetRowChecks(QStringLiteral("selected"), [this](int row) {
        const TField *receipt = adsMaster->FindField(QStringLiteral("receipt_id"));
        return Grid->selectionModel() && Grid->selectionModel()->isRowSelected(row, {}) && receipt
            && adsMaster->CellValue(row, receipt->Index()).toLongLong() <= 0;
    });
    GridSelection::selectAllOnTitleClick(Grid);
    buildReceiptPanel();
    const QString plan = buyer ? QStringLiteral("BFP") : QStringLiteral("VFP");
    actRecalc = addTopAction(buyer ? "actBFP_Recalc" : "actVFP_Recalc", QStringLiteral("Recalc.%1 Charges").arg(plan),
                             [this] { Recalculate(false); }, true);
    actEstRecalc = addTopAction(buyer ? "actBFP_Est_Recalc" : "actVFP_Est_Recalc", QStringLiteral("Recalc.%1 Estimated Charges").arg(plan),
                                [this] { Recalculate(true); }, true);
    addFooter(QStringLiteral("charge_name"));
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, [this] { updateRowActions(); });
    // Nothing has been opened yet, so these two calls give the total, the footer and the actions
    // their first state.
    updateSelection();
    updateRowActions();
}

void TfrmCompanyChargeRows::AddFilters()
{
    // An open charge has no receipt, whether its receipt_id is empty or 0.
    AddFilter(QStringLiteral("Unpaid Charges"), QStringLiteral("nvl(C.receipt_id, 0) = 0"));
    AddFilter(QStringLiteral("Paid Charges"), QStringLiteral("nvl(C.receipt_id, 0) <> 0"));
    // This filter must stay the last one: showEvent picks the last entry when the window is opened
    // for a vehicle.
    AddFilter(QStringLiteral("All"), QString());
}

int TfrmCompanyChargeRows::Execute(int companyId)
{
    // A vehicle's charges are shown paid or not.
    m_allFirst = InventoryId > 0;
    // Receipt numbers compared in showReceipt are 0 or more for ordinary rows, so -1 matches none
    // of them and the first row of the new run has its receipt read. Both this and m_allFirst must
    // be set before the base Execute, which shows the window and afterwards resets InventoryId.
    m_shownReceipt = -1;
    return TfrmCompanyAccountRows::Execute(companyId);
}

// Built once by the base constructor, with no data in it; loadCompanyPanel fills it at each
// opening. The side decides the name and title of the office or bidder list.
void TfrmCompanyAccountRows::buildCompanyPanel()
{
    pnlVendor = Named("pnlVendor", new QWidget(this));
    auto *grid = new QGridLayout(pnlVendor);
    grid->setContentsMargins(6, 4, 6, 4);
    const auto text = [this](const char *name) {
        auto *label = Named(name, new QLabel(pnlVendor));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    lblCompany = text("lblCompany");
    lblAddress = text("lblAddress");
    lblCityStateZip = text("lblCityStateZip");
    cmbEntity = Named(m_buyer ? "cmbBidderEntity" : "cmbFilingEntity", new QComboBox(pnlVendor));
    cmbEntity->setMinimumContentsLength(24);
    grid->addWidget(new QLabel(QStringLiteral("Company"), pnlVendor), 0, 0);
    grid->addWidget(lblCompany, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Address"), pnlVendor), 1, 0);
    grid->addWidget(lblAddress, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("City, State, ZIP"), pnlVendor), 2, 0);
    grid->addWidget(lblCityStateZip, 2, 1);
    grid->addWidget(new QLabel(m_buyer ? QStringLiteral("Bidder Name") : QStringLiteral("Office Name"), pnlVendor), 0, 2);
    grid->addWidget(cmbEntity, 0, 3);
    const auto flag = [this](const char *name, const QString &caption, const QString &hint) {
        auto *box = Named(name, new QCheckBox(caption, pnlVendor));
        box->setToolTip(hint);
        box->setAttribute(Qt::WA_TransparentForMouseEvents); // shown, never changed here
        box->setFocusPolicy(Qt::NoFocus);
        // For a buyer the three boxes are greyed as well, since their hints speak of paying
        // vendors.
        box->setEnabled(!m_buyer);
        return box;
    };
    chkPaidIfFinalTitleIn = flag("chkPaidIfFinalTitleIn", QStringLiteral("Paid If Final Title In"),
                                 QStringLiteral("Paid only if there is a final title in date set..."));
    chkPaidSaleAmount = flag("chkPaidSaleAmount", QStringLiteral("Paid Sale Amount"),
                             QStringLiteral("Payment amount of the check equlas the sale amount of a car..."));
    chkDeductARCharges = flag("chkDeductARCharges", QStringLiteral("Deduct A/R Charges"),
                              QStringLiteral("Deduct Vendor AR Charges From Vendor Proceed Checks..."));
    grid->addWidget(chkPaidIfFinalTitleIn, 1, 3);
    grid->addWidget(chkPaidSaleAmount, 2, 3);
    grid->addWidget(chkDeductARCharges, 3, 3);
    grid->setColumnStretch(1, 1);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, pnlVendor);
    // "activated" is sent when the user picks an entry and not when code changes the index, so
    // filling the list in loadCompanyPanel does not set off another read of the rows.
    connect(cmbEntity, &QComboBox::activated, this, [this](int index) { ChooseEntity(cmbEntity->itemData(index).toLongLong()); });
}

void TfrmCompanyAccountRows::loadCompanyPanel()
{
    // Without a company there is nothing to list or add to, so all three panels are disabled until
    // an opening brings a real id.
    for (QWidget *panel : {pnlVendor, pnlTop, pnlCenter})
        panel->setEnabled(Id > 0);
    // A window may be kept and opened again for another company, so the earlier one's texts go
    // before any return or failed read.
    lblCompany->clear();
    lblAddress->clear();
    lblCityStateZip->clear();
    cmbEntity->clear();
    if (Id <= 0 || !adsMaster->Connection())
        return;
    // Both reads stand in one attempt: when the company cannot be read, the office or bidder list
    // is not read either and stays empty.
    attempt([this] {
        TAstaClientDataSet company(nullptr, adsMaster->Connection());
        company.SetSQL(QStringLiteral("select C.code, C.name, C.address, C.city, C.state, C.zip, nvl(C.paid_if_final_title_in, 0) as final_title, "
                                      "nvl(C.paid_sale_amount, 0) as sale_amount, nvl(C.fl_deduct_vendor_ar_charges, 0) as deduct "
                                      "from pl_company C where C.id = :id"));
        company.ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);
        company.ParamByName(QStringLiteral("id"))->SetValue(Id);
        company.Open();
        if (!company.IsEmpty()) {
            const auto text = [&company](const char *field) { return company.FieldByName(QLatin1String(field))->AsString().trimmed(); };
            lblCompany->setText(QStringList{text("code"), text("name")}.join(QStringLiteral("  ")).trimmed());
            lblAddress->setText(text("address"));
            lblCityStateZip->setText(QStringLiteral("%1, %2 %3").arg(text("city"), text("state"), text("zip")));
            chkPaidIfFinalTitleIn->setChecked(company.FieldByName(QStringLiteral("final_title"))->AsInteger() > 0);
            chkPaidSaleAmount->setChecked(company.FieldByName(QStringLiteral("sale_amount"))->AsInteger() > 0);
            chkDeductARCharges->setChecked(company.FieldByName(QStringLiteral("deduct"))->AsInteger() > 0);
        }
        TAstaClientDataSet entities(nullptr, adsMaster->Connection());
        // Opened with 0, the list is "@All" (id 0, sorted first by its priority) followed by the
        // company's entities by name. Opened for entity 57, the first half gives no row and the
        // second just entity 57, so the user cannot switch away from the one the caller asked for.
        entities.SetSQL(QStringLiteral("select E.id, E.name from (select 0 as id, cast('@All' as varchar) as name, 1 as priority "
                                       "where 0 = :filing_id union all select O.id, O.name, 2 from pl_orgbox O "
                                       "where O.company_id = :id and O.type = :type and (0 = :filing_id or O.id = :filing_id)) E "
                                       "order by E.priority, upper(E.name)"));
        for (TParam *param : entities.Params())
            param->SetDataType(ParamType::Integer);
        entities.ParamByName(QStringLiteral("id"))->SetValue(Id);
        // Type 6 selects the bidders of a buyer company, type 1 the offices of a vendor company.
        entities.ParamByName(QStringLiteral("type"))->SetValue(m_buyer ? 6 : 1);
        entities.ParamByName(QStringLiteral("filing_id"))->SetValue(m_entity);
        entities.Open();
        FillComboBox(cmbEntity, &entities, QStringLiteral("name"), QStringLiteral("id"), {.Select = m_entity, .MissingShowsFirst = true});
    });
}

// Switches the open list to another office or bidder, 0 being all of them. Choosing the present
// one again does nothing, which saves a read and keeps the selection.
void TfrmCompanyAccountRows::ChooseEntity(qint64 entityId)
{
    if (entityId == m_entity)
        return;
    m_entity = entityId;
    // The selection goes before the rows change. Selected positions would otherwise point at
    // different charges after the re-read, or at charges outside the chosen entity.
    Grid->clearSelection();
    adsMaster->ParamByName(QStringLiteral("subject"))->SetValue(m_entity);
    actRefreshGridExecute();
    entityChosen();
}

void TfrmCompanyChargeRows::entityChosen()
{
    // The chosen rows are gone, so the count, the total and the payment button are brought back in
    // line.
    updateSelection();
}

// Adds the right-hand side of the charge window: the receipt of the current charge above and the
// payments that made it up below. The charge grid built by the base class is moved into a splitter
// beside them.
void TfrmCompanyChargeRows::buildReceiptPanel()
{
    adsReceipt = Named("adsReceipt", new TAstaClientDataSet(this));
    adsReceipt->SetSQL(QStringLiteral("select R.id, R.the_date, R.name from pl_buyer_payment_receipt R "
                                      "where R.id = :id and R.pool_id = :pool_id"));
    adsReceiptPayments = Named("adsReceiptPayments", new TAstaClientDataSet(this));
    adsReceiptPayments->SetSQL(QStringLiteral("select P.id, P.the_date, PT.name as payment_type, P.doc_number, P.amount, P.description, "
                                              "P.till_number, P.user_id "
                                              "from pl_buyer_payment P left join pl_payment_type PT on PT.id = P.payment_type_id "
                                              "where P.receipt_id = :id and P.pool_id = :pool_id "
                                              "order by P.the_date, P.id"));
    // The parameters are typed by hand as integers, since both queries use them just for ids.
    for (TAstaClientDataSet *data : {adsReceipt, adsReceiptPayments})
        for (TParam *param : data->Params())
            param->SetDataType(ParamType::Integer);
    auto *side = Named("pnlReceipt", new QWidget(pnlCenter));
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(4, 0, 0, 0);
    Grid_R = Named("Grid_R", new TDBGrid(side));
    Grid_R->SetDataSet(adsReceipt);
    Grid_R->ShowColumns({{QStringLiteral("id"), QStringLiteral("Receipt ID")},
                         {QStringLiteral("the_date"), QStringLiteral("Receipt Date")},
                         {QStringLiteral("name"), QStringLiteral("Receipt #")}});
    Grid_R->setMaximumHeight(80);
    Grid_P = Named("Grid_P", new TDBGrid(side));
    Grid_P->SetDataSet(adsReceiptPayments);
    Grid_P->ShowColumns({{QStringLiteral("the_date"), QStringLiteral("Date")},
                         {QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                         {QStringLiteral("doc_number"), QStringLiteral("Document #")},
                         {QStringLiteral("amount"), QStringLiteral("Amount")},
                         {QStringLiteral("description"), QStringLiteral("Comments")},
                         {QStringLiteral("till_number"), QStringLiteral("Till #")},
                         {QStringLiteral("user_id"), QStringLiteral("User ID")}});
    adsReceiptPayments->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    column->addWidget(Grid_R);
    column->addWidget(Grid_P, 1);
    auto *center = static_cast<QVBoxLayout *>(pnlCenter->layout());
    // Removing the grid from the layout does not delete it; the splitter becomes its new parent
    // two lines on.
    center->removeWidget(Grid);
    auto *split = Named("splCharges", new QSplitter(Qt::Horizontal, pnlCenter));
    split->addWidget(Grid);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    center->insertWidget(0, split, 1);
    // A double click does what the button does, but the state is asked first, so a row without a
    // receipt prints nothing.
    connect(Grid_R, &QAbstractItemView::doubleClicked, this, [this] {
        if (actPrintReceipt->isEnabled())
            actPrintReceipt->trigger();
    });
    // With this policy the right-click menu is made from the actions added to the widget, here the
    // print action.
    Grid_R->setContextMenuPolicy(Qt::ActionsContextMenu);
    Grid_R->addAction(actPrintReceipt);
    // A paid charge (one a receipt took) stands out.
    Grid->Model()->SetRowColour([data = adsMaster](int row) {
        const TField *receipt = data->FindField(QStringLiteral("receipt_id"));
        return receipt && data->CellValue(row, receipt->Index()).toLongLong() > 0 ? QColor(140, 254, 137) : QColor();
    });
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, &TfrmCompanyChargeRows::showReceipt);
}

// Keeps the two receipt grids on the receipt of the current charge. It runs at every scroll, so
// moving between charges of one receipt is cut short below and costs no queries. When the charge
// list closes, the receipt counts as 0, which empties both grids and makes the next open read them
// again.
void TfrmCompanyChargeRows::showReceipt()
{
    const qint64 receipt = adsMaster->Active() ? currentNumber("receipt_id") : 0;
    if (receipt == m_shownReceipt)
        return;
    m_shownReceipt = receipt;
    for (TAstaClientDataSet *data : {adsReceipt, adsReceiptPayments}) {
        data->Close();
        // An open charge has no receipt: both sets stay closed and the grids empty.
        if (receipt <= 0 || !adsMaster->Connection())
            continue;
        data->SetConnection(adsMaster->Connection());
        data->ParamByName(QStringLiteral("id"))->SetValue(receipt);
        data->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
        // Each set is opened in its own attempt, so a failure in the receipt does not keep its
        // payments from being read.
        attempt([data] { data->Open(); });
    }
}

// Reads the list again and puts the selection back by charge id, because row numbers may shift. A
// charge that was paid in the meantime is not selected again: with 11, 12 and 13 chosen and 12 now
// paid, 11 and 13 remain.
void TfrmCompanyChargeRows::RefreshCharges()
{
    QSet<qint64> kept;
    for (const qint64 id : SelectedChargeIds())
        kept.insert(id);
    actRefreshGridExecute();
    const TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    const TField *receipt = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("receipt_id")) : nullptr;
    Grid->clearSelection();
    for (int row = 0; id && receipt && row < adsMaster->RecordCount(); ++row)
        if (kept.contains(adsMaster->CellValue(row, id->Index()).toLongLong())
            && adsMaster->CellValue(row, receipt->Index()).toLongLong() <= 0)
            Grid->selectionModel()->select(Grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    updateSelection();
    Grid->Model()->RowChecksChanged();
}

void TfrmCompanyChargeRows::showEvent(QShowEvent *event)
{
    TfrmCompanyAccountRows::showEvent(event);
    // Done once per run: the flag is dropped at once, so a later show event does not override a
    // filter the user has chosen since. It comes after the base class's handling of the event.
    if (m_allFirst && !event->spontaneous() && cmbFilter->count() > 0) {
        m_allFirst = false;
        cmbFilter->setCurrentIndex(cmbFilter->count() - 1);
        cmbFilterChange();
    }
}

// Works out the state of the charge actions from the company, the current row and the vehicle, and
// is called whenever one of them may have changed.
void TfrmCompanyChargeRows::updateRowActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    actAddCharge->setEnabled(Id > 0);
    actEditCharge->setEnabled(row && Id > 0);
    // A charge under a receipt cannot be deleted; its receipt has to be undone first. DeleteCharge
    // tests this again.
    actDeleteCharge->setEnabled(row && Id > 0 && currentNumber("receipt_id") == 0);
    // Recalculation works on one vehicle, so both actions stay disabled in a window opened for the
    // company as a whole.
    actRecalc->setEnabled(Id > 0 && InventoryId != 0);
    actEstRecalc->setEnabled(Id > 0 && InventoryId != 0);
    updateFooter();
}

// A chargeId of 0 opens the editor on a new record. The buyer editor is held through a pointer to
// the vendor editor's class, which it derives from, so the lines after the choice serve both
// sides.
int TfrmCompanyChargeRows::EditCharge(qint64 chargeId)
{
    std::unique_ptr<TfrmEditCompanyCharge> editor;
    if (m_buyer)
        editor = std::make_unique<TfrmEditBuyerCompanyCharge>(this, DataModule());
    else
        editor = std::make_unique<TfrmEditCompanyCharge>(this, DataModule());
    // The editor does not know this window, so the company and the chosen office or bidder are
    // handed over before it runs; 0 means none chosen.
    editor->CompanyId = Id;
    editor->FilingId = m_entity;
    const int result = chargeId > 0 ? editor->Execute(chargeId, false) : editor->Execute(QVariant(), true);
    if (result == QDialog::Accepted) {
        RefreshCharges();
        // A new charge lands wherever the sort order puts it, so the list goes to it by the key
        // the editor returns.
        if (chargeId <= 0)
            adsMaster->Locate(QStringLiteral("id"), editor->Key);
    }
    return result;
}

bool TfrmCompanyChargeRows::DeleteCharge()
{
    const qint64 id = currentNumber("id");
    // The button's condition is repeated because the method can be called without the button, and
    // the row may have changed since the button was set.
    if (id <= 0 || currentNumber("receipt_id") != 0
        || !Interaction().ConfirmYesNo(nullptr, QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this charge?")))
        return false;
    const bool done = attempt([this, id] {
        // The refusal comes back as text; throwing it lets attempt treat it in the same way as a
        // failed call.
        if (const QString refusal = DeleteOpenARCharge(adsMaster->Connection(), id, m_buyer ? QStringLiteral("BUYER") : QStringLiteral("VENDOR"));
            !refusal.isEmpty())
            throw ZException(refusal);
    });
    // RefreshCharges restores the selection by id, so the row is deselected first. When the
    // deletion was refused, the charge is still listed but no longer selected for payment.
    Grid->selectionModel()->select(Grid->currentIndex(), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    RefreshCharges();
    return done;
}

// Has the server work out the charges of this window's vehicle again, either the real ones or the
// estimates. The side and that choice together give one of four procedures. The list is read again
// just when the call succeeded.
bool TfrmCompanyChargeRows::Recalculate(bool estimated)
{
    if (InventoryId == 0)
        return false;
    // The vendor side has one warning for both kinds; the buyer side asks a question of its own
    // for each.
    const QString question =
        !m_buyer ? QStringLiteral("The Vehicle may be SOLD and Vendor may be BILLED!!!\r\n\r\nChanging any charge(s) may cause WRONG "
                                  "PROCEED RESULT!!!\r\nIf you have to change/insert/delete any charge(s), you must fix the results as "
                                  "well.\r\n\r\nDo You Really Want to procced?")
        : estimated ? QStringLiteral("Do You Want to Recalculate All Buyer A/R Estimated Charges For This Vehicle?")
                    : QStringLiteral("Do You Want to Recalculate All Buyer A/R Charges For This Vehicle?");
    if (!Interaction().ConfirmYesNo(nullptr, windowTitle(), question))
        return false;
    const bool done = attempt([this, estimated] {
        TAstaClientDataSet call(nullptr, adsMaster->Connection());
        call.SetStoredProcName(m_buyer ? (estimated ? QStringLiteral("PKG_PL_SCHED.PL_CALCULATE_CAR_BUYER_CHARGES") : QStringLiteral("PKG_PL_BFP.RECALC_BFP"))
                                       : (estimated ? QStringLiteral("PKG_PL_SCHED.PL_CALCULATE_CAR_VENDOR_FEES") : QStringLiteral("PKG_PL_VFP.RECALC_VFP")));
        // The parameter's name belongs to the procedure: the two estimate procedures take
        // IINVENTORYID and the other two IID, so a change of procedure above has to be matched
        // here.
        call.AddParam(estimated ? QStringLiteral("IINVENTORYID") : QStringLiteral("IID"), ParamDirection::Input, ParamType::Integer)
            ->SetValue(InventoryId);
        call.ExecProc();
    });
    if (done)
        RefreshCharges();
    return done;
}

// The single source for what a payment covers: the total, the button and MakePayment all start
// from this list. It is empty when the list is closed.
QList<qint64> TfrmCompanyChargeRows::SelectedChargeIds() const
{
    QList<qint64> ids;
    const TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    const TField *receipt = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("receipt_id")) : nullptr;
    if (!id || !receipt || !Grid->selectionModel())
        return ids;
    QList<int> rows;
    // selectedRows gives rows selected across their whole width, in the order they were picked;
    // the sort below brings the ids into the order of the list. Picking rows 5, 2 and 9 with 5
    // paid gives the ids of rows 2 and 9.
    for (const QModelIndex &index : Grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    // Only open charges are paid: a paid one in the selection counts for nothing.
    for (const int row : std::as_const(rows))
        if (adsMaster->CellValue(row, receipt->Index()).toLongLong() <= 0)
            ids << adsMaster->CellValue(row, id->Index()).toLongLong();
    return ids;
}

// Adds up the amounts of the charges that SelectedChargeIds returns, so paid rows are left out.
// Credits count as negative: 120.00 and -150.00 give -30.00. Amounts are added as Money, and one
// that cannot be read adds nothing.
Money TfrmCompanyChargeRows::SelectedTotal() const
{
    Money total;
    const QList<qint64> ids = SelectedChargeIds();
    const TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    const TField *amount = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("amount")) : nullptr;
    if (!id || !amount)
        return total;
    for (int row = 0; row < adsMaster->RecordCount(); ++row)
        if (ids.contains(adsMaster->CellValue(row, id->Index()).toLongLong()))
            total += Money::fromVariant(adsMaster->CellValue(row, amount->Index())).value_or(Money());
    return total;
}

// Must run after each change of the selection or the rows, as the payment button depends on it.
// Two selected charges of 120.00 and -150.00 show "Selected (2)" and a total below zero, and the
// button stays disabled.
void TfrmCompanyChargeRows::updateSelection()
{
    const QList<qint64> ids = SelectedChargeIds();
    const Money total = SelectedTotal();
    lblSelected->setText(QStringLiteral("Selected (%1)").arg(ids.size()));
    txtSelectedTotal->setText(total.formatCurrency());
    // A payment takes money in: a selection of credits that nets to nothing or less pays nothing.
    actMakePayment->setEnabled(!ids.isEmpty() && Id > 0 && total > Money());
}

// Pays the selected open charges with one document. Without the argument the user is asked to
// confirm and to give the type and number; with it, both questions are skipped. True is returned
// just for a payment the server took; a refusal leaves its text in LastMessage.
bool TfrmCompanyChargeRows::MakePayment(std::optional<std::pair<int, QString>> typeAndDocument)
{
    const QList<qint64> ids = SelectedChargeIds();
    // The same conditions as for the button, tested again for calls that do not come from it.
    if (ids.isEmpty() || !DataModule() || SelectedTotal() <= Money())
        return false;
    if (!typeAndDocument) {
        if (!Interaction().ConfirmYesNo(nullptr, windowTitle(), QStringLiteral("Do You Want To Mark Selected Charges Paid?")))
            return false;
        int type = 0;
        QString document;
        // A prompt left without a document number says so, whether it was confirmed or not.
        if (!PromptPaymentTypeAndDocument(this, DataModule(), QStringLiteral("1, 2, 3, 4, 8, 9"), type, document)) {
            if (document.isEmpty())
                inform(QStringLiteral("Document # must be set!"));
            return false;
        }
        typeAndDocument = std::pair{type, document};
    }
    // A pair handed in by the caller has not been through the prompt, so its document number is
    // tested here too.
    if (typeAndDocument->second.isEmpty()) {
        inform(QStringLiteral("Document # must be set!"));
        return false;
    }
    BuyerPosting::CompanyPayment paid;
    QString error;
    try {
        // The ids go together with the total the user saw. The server can thus notice that a
        // charge was paid or its amount changed after this list was read, which comes back as a
        // code other than 0.
        paid = BuyerPosting::payCompanyCharges(adsMaster->Connection(), m_buyer ? QStringLiteral("BUYER") : QStringLiteral("VENDOR"), Id,
                                               m_entity, typeAndDocument->first, typeAndDocument->second, ids, SelectedTotal());
    } catch (const ZException &e) {
        error = e.message();
    }
    // Paid: the list read again with nothing selected. Refused: read again keeping the choice,
    // less what is paid meanwhile, for the clerk to look at.
    if (error.isEmpty() && paid.refusal.isEmpty() && paid.code == 0) {
        actRefreshGridExecute();
        Grid->clearSelection();
        updateSelection();
    } else {
        RefreshCharges();
    }
    if (!error.isEmpty() || !paid.refusal.isEmpty()) {
        // A thrown error wins over a refusal, since the result was then not filled in.
        LastMessage = error.isEmpty() ? paid.refusal : error;
        Interaction().Error(this, QStringLiteral("Error"), LastMessage);
        return false;
    }
    // This case has neither an error nor a refusal text, so the window supplies the explanation
    // itself.
    if (paid.code != 0) {
        inform(QStringLiteral("At Least One Selected Charge HAS ALREADY BEEN PAID or ITS AMOUNT WAS CHANGED!\n\r\n\r"
                              "Zelto Cannot Process This PAYMENT!"));
        return false;
    }
    return true;
}

TfrmEditCompanyCharges::TfrmEditCompanyCharges(TdmMain *dataModule, QWidget *parent)
    : TfrmCompanyChargeRows(dataModule, parent, "frmEditCompanyCharges", QStringLiteral("Vendor Company A/R Charges"), false)
{
}

// Sets up the payment list of either side; the query comes from the class that fixes the side.
// Filters are loaded here for the same reason as in the charge list, when this class's AddFilters
// can be reached.
TfrmCompanyPaymentRows::TfrmCompanyPaymentRows(TdmMain *dataModule, QWidget *parent, const char *objectName,
                                               const QString &caption, const QString &sql, bool buyer)
    : TfrmCompanyAccountRows(dataModule, parent, objectName, caption, sql, paymentColumns(buyer), buyer)
{
    Grid->SetCheckBoxFields({QStringLiteral("OUTGOING")});
    LocalFilters = false;
    ReloadFilters();
    addFooter(QStringLiteral("doc_number"));
    // The totals depend on the rows and not on the current one, so scrolling does not recount
    // them.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose})
        connect(adsMaster, signal, this, &TfrmCompanyPaymentRows::updateFooter);
    actAddPayment = addTopAction("actAddPayment", QStringLiteral("Add"), [this] { EditPayment(0); });
    actEditPayment = addTopAction("actEditPayment", QStringLiteral("Edit"), [this] {
        if (const TField *id = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("id")) : nullptr)
            EditPayment(id->AsInteger());
    });
    actDeletePayment = addTopAction("actDeletePayment", QStringLiteral("Delete"), [this] { DeletePayment(); });
    actRefreshPayments = addTopAction("actRefreshPayments", QStringLiteral("Refresh"), [this] { actRefreshGridExecute(); });
    addReceiptUndo(buyer ? QStringLiteral("Do You Want To Clear Payment Receipt for ALL Company Charges covered by this document?")
                         : QStringLiteral("Do You Want To Clear Payment Receipt for ALL Vendor A/R Charges covered by this document?"),
                   buyer ? QStringLiteral("Do You Want To Delete Payment of ALL Company Charges covered by this document?")
                         : QStringLiteral("Do You Want To Delete Payment of ALL Vendor A/R Charges covered by this document?"));
    // The payment list's buttons read Add, Edit, Delete, Clear Receipt, Refresh, Delete Receipt.
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    // The button is found by the name addTopAction made from "actRefreshPayments", and its
    // neighbour in the same way. Renaming either action means changing the name here, or findChild
    // returns null.
    auto *refresh = pnlTop->findChild<QPushButton *>(QStringLiteral("btnRefreshPayments"));
    top->removeWidget(refresh);
    // The place is looked up after the button was taken out, so the index is the one in the
    // shortened row and Refresh lands directly after Clear Receipt.
    top->insertWidget(top->indexOf(pnlTop->findChild<QPushButton *>(QStringLiteral("btnClearReceipt"))) + 1, refresh);
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, [this] { updateActions(); });
    updateActions();
    // Payments a receipt took: a block payment's colour, or a single payment's.
    Grid->Model()->SetRowColour([data = adsMaster](int row) {
        // Reads the row being painted; currentNumber would give the current row's value for every
        // line.
        const auto number = [data, row](const char *field) {
            const TField *f = data->FindField(QLatin1String(field));
            return f ? data->CellValue(row, f->Index()).toLongLong() : 0;
        };
        if (number("receipt_id") <= 0)
            return QColor();
        switch (number("complex")) {
        case 1: return QColor(140, 254, 137);
        case 2: return QColor(176, 255, 98);
        default: return QColor();
        }
    });
}

void TfrmCompanyPaymentRows::AddFilters()
{
    // An open payment has no receipt, whether its receipt_id is empty or 0.
    AddFilter(QStringLiteral("Open Payments"), QStringLiteral("nvl(P.receipt_id, 0) = 0"));
    AddFilter(QStringLiteral("Closed Payments"), QStringLiteral("nvl(P.receipt_id, 0) <> 0"));
    AddFilter(QStringLiteral("All"), QString());
}

// Works out the edit and delete actions for the current row.
void TfrmCompanyPaymentRows::updateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    const auto number = [this, row](const char *field) {
        const TField *f = row ? adsMaster->FindField(QLatin1String(field)) : nullptr;
        return f ? f->AsInteger() : 0;
    };
    actEditPayment->setEnabled(row && Id > 0);
    // A payment can be deleted when its complex is 2, no receipt has taken it and it is whole. A
    // 40.00 piece of a 100.00 payment has is_piece 1, so the action stays disabled for it.
    actDeletePayment->setEnabled(row && Id > 0 && number("complex") == 2 && number("receipt_id") == 0 && number("is_piece") == 0);
}

// Works like EditCharge: 0 opens a new record, and the side chooses the editor. The list is read
// again just after an accepted edit, since a cancelled one leaves nothing to show.
int TfrmCompanyPaymentRows::EditPayment(qint64 paymentId)
{
    std::unique_ptr<TfrmEditCompanyPayment> editor;
    if (m_buyer)
        editor = std::make_unique<TfrmEditBuyerCompanyPayment>(this, DataModule());
    else
        editor = std::make_unique<TfrmEditCompanyPayment>(this, DataModule());
    editor->CompanyId = Id;
    editor->FilingId = m_entity;
    const int result = paymentId > 0 ? editor->Execute(paymentId, false) : editor->Execute(QVariant(), true);
    if (result == QDialog::Accepted)
        actRefreshGridExecute();
    return result;
}

bool TfrmCompanyPaymentRows::DeletePayment()
{
    const TField *id = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    if (!id || !Interaction().ConfirmYesNo(nullptr, QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this payment?")))
        return false;
    TAstaClientDataSet call(nullptr, adsMaster->Connection());
    call.SetStoredProcName(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.DELETE_COMPANY_PAYMENT"));
    // The id is read from the current row now, before the re-read at the end can move the list to
    // another row.
    call.AddParam(QStringLiteral("IID"), ParamDirection::Input, ParamType::Integer)->SetValue(id->AsInteger());
    call.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
    const bool done = attempt([&call] {
        call.ExecProc();
        const QString refusal = call.ParamByName(QStringLiteral("ORESULT"))->AsString();
        // An answer in ORESULT is a refusal. Thrown inside attempt, it is handled like a failed
        // call and makes the method return false.
        if (!refusal.isEmpty())
            throw ZException(refusal);
    });
    actRefreshGridExecute();
    return done;
}

// nvl turns a null complex into 0, so payments with no complex value are left out of this list
// just like those with 0.
TfrmEditCompanyPayments::TfrmEditCompanyPayments(TdmMain *dataModule, QWidget *parent)
    : TfrmCompanyPaymentRows(dataModule, parent, "frmEditCompanyPayments", QStringLiteral("Vendor Company A/R Payments"),
                             paymentsSql(QStringLiteral("upper(P.vendor_or_buyer) = 'VENDOR' and nvl(P.complex, 0) <> 0")), false)
{
}

TfrmEditBuyerCompanyCharges::TfrmEditBuyerCompanyCharges(TdmMain *dataModule, QWidget *parent)
    : TfrmCompanyChargeRows(dataModule, parent, "frmEditBuyerCompanyCharges", QStringLiteral("Buyer Company A/R Charges"), true)
{
}

TfrmEditBuyerCompanyPayments::TfrmEditBuyerCompanyPayments(TdmMain *dataModule, QWidget *parent)
    : TfrmCompanyPaymentRows(dataModule, parent, "frmEditBuyerCompanyPayments", QStringLiteral("Buyer Company A/R Payments"),
                             paymentsSql(QStringLiteral("upper(P.vendor_or_buyer) = 'BUYER' and nvl(P.complex, 0) <> 0")), true)
{
}

// The entry point for the rest of the program. A payment can be added in its editor alone, without
// a list behind it; the complex payment and the four lists use windows that are kept and opened
// again.
void OpenCompanyAccountWindow(TdmMain *dataModule, QWidget *parent, TAccountingContract::AccountWindow window, qint64 companyId,
                              qint64 subject, qint64 inventoryId)
{
    using D = TAccountingContract;
    if (window == D::AddVendorPayment || window == D::AddBuyerPayment) {
        std::unique_ptr<TfrmEditCompanyPayment> editor;
        if (window == D::AddBuyerPayment)
            editor = std::make_unique<TfrmEditBuyerCompanyPayment>(parent, dataModule);
        else
            editor = std::make_unique<TfrmEditCompanyPayment>(parent, dataModule);
        editor->CompanyId = companyId;
        editor->FilingId = subject;
        editor->Execute(QVariant(), true);
        return;
    }
    if (window == D::VendorComplexPayment) {
        // One window for the run, kept by the main window: its grids remember their sort.
        QWidget *main = parent ? parent->window() : nullptr;
        auto *payment = main ? main->findChild<TfrmVendorComplexPayment *>(QStringLiteral("frmVendorComplexPayment")) : nullptr;
        std::unique_ptr<TfrmVendorComplexPayment> own;
        // Three cases: a kept window of the same data module is used again; with none kept yet, a
        // new one is made as a child of the main window, where the next call finds it by its
        // object name; and with no main window, or a kept one of another data module, a window is
        // made for this run and destroyed when the function returns.
        if (!payment || payment->DataModule() != dataModule) {
            if (main && !payment)
                payment = new TfrmVendorComplexPayment(dataModule, main);
            else
                payment = (own = std::make_unique<TfrmVendorComplexPayment>(dataModule, parent)).get();
        }
        // A kept window may still hold the office of an earlier run, so the office is reset each
        // time.
        payment->OfficeId = 0;
        payment->Execute(int(companyId));
        return;
    }
    // One window of each list for the run: the keys are its caller's at every opening.
    const auto run = [&](TfrmCompanyAccountRows &rows) {
        // The keys have to be set before every Execute, which puts them back to 0 when it ends.
        // InventoryId may be given to a payment list too; its query has no such parameter, so the
        // value has no effect there.
        rows.Subject = subject;
        rows.InventoryId = inventoryId;
        rows.Execute(int(companyId));
    };
    switch (window) {
    case D::VendorCharges: run(KeptGridEditor<TfrmEditCompanyCharges>(parent, dataModule)); break;
    case D::VendorPayments: run(KeptGridEditor<TfrmEditCompanyPayments>(parent, dataModule)); break;
    case D::BuyerCharges: run(KeptGridEditor<TfrmEditBuyerCompanyCharges>(parent, dataModule)); break;
    case D::BuyerPayments: run(KeptGridEditor<TfrmEditBuyerCompanyPayments>(parent, dataModule)); break;
    // These were dealt with above. They are named instead of using a default, so the compiler can
    // still warn when a new window kind is added and not handled here.
    case D::VendorComplexPayment:
    case D::AddVendorPayment:
    case D::AddBuyerPayment: break;
    }
}
