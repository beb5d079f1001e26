/*
 * Builds and runs the window that settles with one vendor company: the user selects unpaid
 * vehicles, open A/R charges and open payments, and the window keeps their total. Opening the
 * vehicle list also opens, through its afterOpen signal, the two A/R lists and the receipt pages,
 * so reading the vehicles again refreshes everything. Picks of vehicles and charges are checked by
 * VendorSelectionRules, and selection changes end in RecomputeTotals, which renews the sums and
 * the enabled actions. The flag m_following mutes the selection handlers while the code itself
 * changes a selection, and must be reset afterwards.
 */
#include "accounting/vendorcomplexpayment.h"

#include "contracts/inventory.h"
#include "frame/tabs/seam.h"
#include "accounting/gridselection.h"
#include "accounting/paymentprompt.h"
#include "accounting/vendorreceipts.h"
#include "common/zexception.h"
#include "contracts/parties.h"
#include "frame/bases/listonly.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridfooter.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/formatvalue.h"
#include "frame/ucl/ucl.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/documents/invoices.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A vendor office's orgbox type.
constexpr int kOfficeType = 1;

// The company's sold vehicles it has not been billed for nor paid (a check written from a
// vehicle's own payments pays it) and that are payable now by its payment condition, with the
// result the server computes for them.
const QString kUnpaidVehiclesSql = QStringLiteral(
    "select 0 as selected, I.id, I.ctrl_num, I.year, I.make, I.model, I.color, I.vin, I.sale_date, I.location_id as yard_id, "
    "L.short_name as yard_code, L.name as yard_name, cast(nvl(O.company_name, O.name) as varchar) as payee, "
    "I.title_state_received_date, nvl(I.bid_paid, 0) as bid_paid, nvl(VC.paid_sale_amount, 0) as paid_sale_amount, "
    "nvl(VC.vendor_check_grouping, 0) as vendor_check_grouping, R.all_charges, R.all_prepaids, R.proceed_result "
    "from pl_inventory I join pl_orgbox O on O.id = I.filing_id and O.company_id = :id join pl_company VC on VC.id = O.company_id "
    "join vw_pl_proceed_result R on R.id = I.id left join pl_location L on L.id = I.location_id "
    "where I.pool_id = :pool_id and (:filing_id = 0 or I.filing_id = :filing_id) and (:location_id = 0 or I.location_id = :location_id) "
    "and nvl(I.action_pending, 0) <> 0 and nvl(I.arbitration_flag, 0) = 0 and I.sale_date is not null and I.vendor_billed_date is null "
    "and I.vendor_paid_date is null and (nvl(VC.paid_if_final_title_in, 0) = 0 or I.title_state_received_date is not null) "
    "and pkg_pl_complex_payment.advance_pay_due(VC.adv_vendor_pay_type, VC.adv_vendor_pay_days, I.sale_date, I.paid_date, "
    "cast(sysdate() as pg_catalog.date)) "
    "order by I.location_id, upper(nvl(O.company_name, O.name)), I.sale_date, I.ctrl_num");

// The left join keeps charges that belong to no vehicle. The source is upper-cased because
// selectionState compares it with VENDOR, while source_words is the form shown in the grid. A
// :filing_id of 0 switches the office filter off, and a receipt_id of null or 0 both mean the
// charge is open.
const QString kOpenVendorChargesSql = QStringLiteral(
    "select 0 as selected, C.id, C.date_time, C.charge_name, upper(C.vendor_or_buyer) as source, "
    "initcap(C.vendor_or_buyer) as source_words, I.ctrl_num, I.vin, C.amount, "
    "C.receipt_id from pl_company_charges C left join pl_inventory I on I.id = C.inventory_id "
    "where C.company_id = :company_id and C.pool_id = :pool_id and (:filing_id = 0 or C.filing_id = :filing_id) "
    "and nvl(C.receipt_id, 0) = 0 order by C.date_time, C.charge_name, C.id");

// The columns complex, id_original and amount_original are not shown in the grid; updateActions
// reads them to decide whether the current payment may be deleted or restored. Outgoing payments
// and those already on a receipt are left out.
const QString kOpenVendorPaymentsSql = QStringLiteral(
    "select 0 as selected, P.id, P.the_date, T.name as payment_type, P.doc_number, P.num, P.amount, P.receipt_id, "
    "nvl(P.complex, 0) as complex, nvl(P.id_original, 0) as id_original, P.amount_original from pl_buyer_payment P "
    "left join pl_payment_type T on T.id = P.payment_type_id where P.company_id = :company_id and P.pool_id = :pool_id "
    "and upper(P.vendor_or_buyer) = 'VENDOR' and (:filing_id = 0 or P.orgbox_id = :filing_id) and nvl(P.receipt_id, 0) = 0 "
    "and nvl(P.outgoing, 0) = 0 "
    "order by P.the_date, P.doc_number, P.num, P.payment_type_id, P.id");

// Column widths in characters, set once when the grid's list first opens (later reads keep what
// the user made of them).
void setVendorGridWidthsOnce(TDBGrid *grid, TAstaClientDataSet *data, const QHash<QString, int> &widths)
{
    // The flag is shared because the lambda lives on in the connection after this function returns
    // and cannot change a plain captured copy. Each call makes its own flag, so the three grids do
    // not affect one another.
    auto done = std::make_shared<bool>(false);
    QObject::connect(data, &TAstaClientDataSet::afterOpen, grid, [grid, widths, done] {
        if (!*done) {
            *done = true;
            grid->SetColumnWidthsInChars(widths);
        }
    });
}

// A selection yields one index per cell, so a row comes up once for each selected column and is
// taken only the first time. Sorting makes the result run from top to bottom: cells of rows 4 and
// 2 give 2, 4, the order in which vehiclesSelected judges them.
QList<int> selectedRowsOf(const QItemSelection &selection)
{
    QList<int> rows;
    for (const QModelIndex &index : selection.indexes())
        if (!rows.contains(index.row()))
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// The order of the steps matters: the header, the tabs and the status label are made before the
// data sets' signals are connected, because the slots and the closing updateActions use the office
// box, the label and the actions. The data sets exist from the initializer list on, as the grids
// are bound to them while the tabs are built.
TfrmVendorComplexPayment::TfrmVendorComplexPayment(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
    , adsCompany(Named("adsCompany", new TAstaClientDataSet(this)))
    , adsVendorARCharges(Named("adsVendorARCharges", new TAstaClientDataSet(this)))
    , adsVendorPayments(Named("adsVendorPayments", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmVendorComplexPayment"));
    setWindowTitle(QStringLiteral("Vendor Complex Payment"));
    resize(1180, 760);
    ShowListOnly(this);
    pnlTop->hide(); // no filters, navigator or grid print here
    adsMaster->SetSQL(kUnpaidVehiclesSql);
    adsCompany->SetSQL(QStringLiteral("select C.* from pl_company C where C.id = :id"));
    adsVendorARCharges->SetSQL(kOpenVendorChargesSql);
    adsVendorPayments->SetSQL(kOpenVendorPaymentsSql);
    // Each parameter gets a type and a value before the first open. For :filing_id and
    // :location_id the value 0 means no filter.
    for (TAstaClientDataSet *data : {adsMaster, adsCompany, adsVendorARCharges, adsVendorPayments})
        for (TParam *param : data->Params()) {
            param->SetDataType(ParamType::Integer);
            param->SetValue(0);
        }
    // This is a second name for the base class's grid, not another grid. dataOf and orderOf
    // recognise the vehicle list by this pointer.
    gridCars = Grid;
    gridCars->setObjectName(QStringLiteral("gridCars"));

    // A cancelled prompt clears the document number, so that the caller cannot go on with a
    // half-entered one. Without a data module the answer is false and both arguments stay as they
    // were.
    ChoosePayment = [this](int &paymentType, QString &documentNumber) {
        if (!DataModule())
            return false;
        const bool ok = PromptPaymentTypeAndDocument(this, DataModule(), QStringLiteral("1, 2, 9"), paymentType, documentNumber);
        if (!ok)
            documentNumber.clear();
        return ok;
    };
    PreviewFinalInvoice = [](qint64 inventoryId, int stockNumber) {
        PrintFinalInvoice(inventoryId, QStringLiteral("Final Invoice %1").arg(stockNumber), 0, QString());
    };

    buildHeader();
    pgcPayments = Named("pgcPayments", new QTabWidget(pnlCenter));
    tshUnpaidVehicles = Named("tshUnpaidVehicles", new QWidget(pgcPayments));
    buildUnpaidTab(tshUnpaidVehicles);
    pgcPayments->addTab(tshUnpaidVehicles, QStringLiteral("Unpaid Vehicles"));
    addReceiptTabs();
    auto *center = static_cast<QVBoxLayout *>(pnlCenter->layout());
    center->insertWidget(0, pgcPayments, 1);
    lblPrintingStatus = Named("lblPrintingStatus", new QLabel(pnlBottom));
    auto *bottom = static_cast<QHBoxLayout *>(pnlBottom->layout());
    bottom->insertWidget(0, lblPrintingStatus, 1);

    // Because the dependent lists hang on this signal, RereadLists only has to reopen the vehicle
    // list. An open caused by a chosen office also takes the receipt pages to that office.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        openDetails();
        receiptTabsReread(Id, OfficeId);
    });
    // Three signals on three data sets make nine connections. Scrolling is among them because the
    // edit, delete, split and restore actions depend on the current row, not on the selected ones.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        for (TAstaClientDataSet *data : {adsMaster, adsVendorARCharges, adsVendorPayments})
            connect(data, signal, this, &TfrmVendorComplexPayment::updateActions);
    updateActions();
}

// Builds the company panel above the rest of the window: four labels, the office box and two edit
// buttons. The values are filled in later by loadCompany, so nothing here needs a connection.
void TfrmVendorComplexPayment::buildHeader()
{
    pnlCompany = Named("pnlCompany", new QWidget(this));
    auto *grid = new QGridLayout(pnlCompany);
    grid->setContentsMargins(6, 4, 6, 4);
    // The values can be marked with the mouse, so the user can copy a code or an address out of
    // the window.
    const auto text = [this](const char *name) {
        auto *label = Named(name, new QLabel(pnlCompany));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    lblCode = text("lblCode");
    lblName = text("lblName");
    lblAddress = text("lblAddress");
    lblCityStateZip = text("lblCityStateZip");
    const QList<std::pair<QString, QLabel *>> rows = {{QStringLiteral("Code"), lblCode},
                                                      {QStringLiteral("Name"), lblName},
                                                      {QStringLiteral("Address"), lblAddress},
                                                      {QStringLiteral("City, State, ZIP"), lblCityStateZip}};
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(new QLabel(rows.at(row).first, pnlCompany), row, 0);
        grid->addWidget(rows.at(row).second, row, 1);
    }
    cmbFilingEntity = Named("cmbFilingEntity", new QComboBox(pnlCompany));
    cmbFilingEntity->setMinimumContentsLength(28);
    grid->addWidget(new QLabel(QStringLiteral("Office"), pnlCompany), 0, 2);
    grid->addWidget(cmbFilingEntity, 0, 3);
    btnEditCompany = NamedButton(pnlCompany, "btnEditCompany", QStringLiteral("Edit Company"));
    btnEditOffice = NamedButton(pnlCompany, "btnEditOffice", QStringLiteral("Edit Office"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnEditCompany);
    buttons->addWidget(btnEditOffice);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 3);
    grid->setColumnStretch(1, 1);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, pnlCompany);

    actEditCompany = Named("actEditCompany", new QAction(QStringLiteral("Edit Company"), this));
    actEditOffice = Named("actEditOffice", new QAction(QStringLiteral("Edit Office"), this));
    // The action is the one place that holds the enabled state: a click on the button triggers it,
    // and its changed signal carries the state back to the button. updateActions therefore sets
    // only the action, and these connections must exist before its first call.
    for (const auto &pair : {std::pair{btnEditCompany, actEditCompany}, {btnEditOffice, actEditOffice}}) {
        QPushButton *button = pair.first;
        QAction *action = pair.second;
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    }
    // The company row carries the rules that selections are checked against, so vehicles and
    // charges chosen under the old rules are dropped, while payments, which have no such rule,
    // stay chosen. loadCompany goes first so that the actions are worked out from the new row. A
    // cancelled editor changes nothing.
    connect(actEditCompany, &QAction::triggered, this, [this] {
        if (!DataModule() || Id <= 0)
            return;
        if (!TSeam<TPartiesContract>::Get().EditVendor({*DataModule(), this}, qint64(Id)))
            return;
        loadCompany();
        RereadLists({gridCars, gridVendorARCharges});
    });
    // The office's names are the drop-down's text and its vehicles' payee: a change shows at
    // once, and the vehicles chosen under the old payee are chosen again.
    connect(actEditOffice, &QAction::triggered, this, [this] {
        if (!DataModule() || OfficeId <= 0)
            return;
        // The office's type and company stay the user's to change here.
        if (!TSeam<TPartiesContract>::Get().EditVendorEntity({*DataModule(), this}, kOfficeType, 0, OfficeId, false))
            return;
        loadCompany();
        RereadLists({gridCars, gridVendorARCharges, gridVendorPayments});
    });
    // The activated signal comes only from a choice by the user. Filling the box in loadCompany or
    // setting its index in ChooseOffice does not emit it, so neither starts another reading of the
    // lists.
    connect(cmbFilingEntity, &QComboBox::activated, this, [this](int index) { ChooseOffice(cmbFilingEntity->itemData(index).toLongLong()); });
}

// The grid is bound to its data set before the columns are named. It is read-only, since the check
// marks of the first column come from the row selection and not from an edited cell.
TDBGrid *TfrmVendorComplexPayment::addGrid(QWidget *parent, const char *name, TAstaClientDataSet *data,
                                           const QList<std::pair<QString, QString>> &columns)
{
    auto *grid = Named(name, new TDBGrid(parent));
    grid->SetDataSet(data);
    grid->ShowColumns(columns);
    grid->SetEditable(false);
    return grid;
}

// The window is the receiver of the connection, so the captured pointer to it is not used once the
// window is destroyed.
QAction *TfrmVendorComplexPayment::menuAction(QMenu *menu, const char *name, const QString &caption, const std::function<void()> &run)
{
    QAction *action = Named(name, menu->addAction(caption));
    connect(action, &QAction::triggered, this, run);
    return action;
}

// Lays the vehicles above the two A/R lists, then gives the three grids the same treatment of
// selection, title clicks and sorting before it attaches their menus. The grids must have their
// data sets before this, because the handlers are connected to their models and selection models.
void TfrmVendorComplexPayment::buildUnpaidTab(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    btnPaymentMethod = Named("btnPaymentMethod", new QToolButton(page));
    btnPaymentMethod->setText(QStringLiteral("Payment Method"));
    btnPaymentMethod->setToolTip(QStringLiteral("Select Payment Method to pay for Selected Vehicles..."));
    btnPaymentMethod->setPopupMode(QToolButton::InstantPopup);
    auto *methods = new QMenu(btnPaymentMethod);
    actMarkPaid = menuAction(methods, "actMarkPaid", QStringLiteral("Mark Paid..."), [this] { MarkPaid(); });
    actIssueCheck = menuAction(methods, "actIssueCheck", QStringLiteral("Issue Check..."), [this] { IssueCheck(); });
    // The window has no status line: the methods' hints show where they are hovered.
    methods->setToolTipsVisible(true);
    const std::pair<QAction *, QString> hints[] = {
        {actMarkPaid, QStringLiteral("To close selected items without issuing a check back to a vendor (the last A/R payment might "
                                     "be splitted)...")},
        {actIssueCheck, QStringLiteral("To close selected items with issuing a check/EFT back to a Vendor...")}};
    for (const auto &[action, hint] : hints) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    btnPaymentMethod->setMenu(methods);
    btnAutoPayment = Named("btnAutoPayment", new QToolButton(page));
    btnAutoPayment->setText(QStringLiteral("Auto Payment"));
    btnAutoPayment->setPopupMode(QToolButton::InstantPopup);
    auto *automatic = new QMenu(btnAutoPayment);
    actPayOneItem = menuAction(automatic, "actPayOneItem", QStringLiteral("Pay For One Vehicle..."), [this] { AutoPayment(false); });
    actPayAllItems = menuAction(automatic, "actPayAllItems", QStringLiteral("Pay For All Vehicles..."), [this] { AutoPayment(true); });
    btnAutoPayment->setMenu(automatic);
    lblSelectedTotal = Named("lblSelectedTotal", new QLabel(page));
    bar->addWidget(btnPaymentMethod);
    bar->addWidget(btnAutoPayment);
    bar->addSpacing(16);
    bar->addWidget(lblSelectedTotal);
    bar->addStretch();
    column->addLayout(bar);

    auto *split = new QSplitter(Qt::Vertical, page);
    auto *cars = new QWidget(split);
    auto *carsColumn = new QVBoxLayout(cars);
    carsColumn->setContentsMargins(0, 0, 0, 0);
    // The base class made this grid elsewhere in the window; here it moves into the upper half of
    // the page, and its footer is created beside it.
    Grid->setParent(cars);
    Grid->ShowColumns({{QStringLiteral("selected"), QStringLiteral("$")},
                       {QStringLiteral("yard_code"), QStringLiteral("Yard Code")},
                       {QStringLiteral("payee"), QStringLiteral("Payee")},
                       {QStringLiteral("sale_date"), QStringLiteral("Sale Date")},
                       {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                       {QStringLiteral("year"), QStringLiteral("Year")},
                       {QStringLiteral("make"), QStringLiteral("Make")},
                       {QStringLiteral("model"), QStringLiteral("Model")},
                       {QStringLiteral("vin"), QStringLiteral("VIN")},
                       {QStringLiteral("proceed_result"), QStringLiteral("$ Result")},
                       {QStringLiteral("all_charges"), QStringLiteral("$ Charges")},
                       {QStringLiteral("all_prepaids"), QStringLiteral("$ Prepaids")},
                       {QStringLiteral("bid_paid"), QStringLiteral("Sale Price")}});
    adsMaster->SetDisplayFormat({QStringLiteral("proceed_result"), QStringLiteral("all_charges"), QStringLiteral("all_prepaids"),
                                 QStringLiteral("bid_paid")},
                                QStringLiteral("#,##0.00"));
    grdCarsFooter = Named("grdCarsFooter", new TGridFooter(Grid, cars));
    carsColumn->addWidget(Grid, 1);
    carsColumn->addWidget(grdCarsFooter);
    split->addWidget(cars);

    auto *arSplit = new QSplitter(Qt::Horizontal, split);
    // The first two arguments are references to the window's member pointers, so the lambda fills
    // the members themselves. The grid has to be made before the footer, which takes it as an
    // argument.
    const auto panel = [arSplit](TDBGrid *&grid, TGridFooter *&footer, const char *footerName,
                                 const std::function<TDBGrid *(QWidget *)> &make) {
        auto *box = new QWidget(arSplit);
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        grid = make(box);
        footer = Named(footerName, new TGridFooter(grid, box));
        boxColumn->addWidget(grid, 1);
        boxColumn->addWidget(footer);
        arSplit->addWidget(box);
    };
    panel(gridVendorARCharges, grdChargesFooter, "grdChargesFooter", [this](QWidget *box) {
        return addGrid(box, "gridVendorARCharges", adsVendorARCharges,
                       {{QStringLiteral("selected"), QStringLiteral("$")},
                        {QStringLiteral("date_time"), QStringLiteral("A/R Charge Date")},
                        {QStringLiteral("charge_name"), QStringLiteral("A/R Charge Name")},
                        {QStringLiteral("source_words"), QStringLiteral("Source")},
                        {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                        {QStringLiteral("amount"), QStringLiteral("$ Amount")}});
    });
    panel(gridVendorPayments, grdPaymentsFooter, "grdPaymentsFooter", [this](QWidget *box) {
        return addGrid(box, "gridVendorPayments", adsVendorPayments,
                       {{QStringLiteral("selected"), QStringLiteral("$")},
                        {QStringLiteral("the_date"), QStringLiteral("Paid Date")},
                        {QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                        {QStringLiteral("doc_number"), QStringLiteral("Document #")},
                        {QStringLiteral("amount"), QStringLiteral("$ Amount")}});
    });
    // Extra height is shared about three to two: of 500 more pixels the vehicles get roughly 300
    // and the A/R lists 200.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    column->addWidget(split, 1);
    for (TAstaClientDataSet *list : {adsVendorARCharges, adsVendorPayments})
        list->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));

    const auto chars = [](std::initializer_list<std::pair<const char *, int>> list) {
        QHash<QString, int> widths;
        for (const auto &item : list)
            widths.insert(QLatin1String(item.first), item.second);
        return widths;
    };
    setVendorGridWidthsOnce(gridCars, adsMaster,
                  chars({{"selected", 3}, {"yard_code", 9}, {"payee", 22}, {"sale_date", 12}, {"ctrl_num", 8}, {"year", 5},
                         {"make", 10}, {"model", 12}, {"vin", 18}, {"proceed_result", 11}, {"all_charges", 11}, {"all_prepaids", 11},
                         {"bid_paid", 11}}));
    setVendorGridWidthsOnce(gridVendorARCharges, adsVendorARCharges,
                  chars({{"selected", 3}, {"date_time", 15}, {"charge_name", 16}, {"source_words", 9}, {"ctrl_num", 8}, {"amount", 10}}));
    setVendorGridWidthsOnce(gridVendorPayments, adsVendorPayments,
                  chars({{"selected", 3}, {"the_date", 12}, {"payment_type", 13}, {"doc_number", 12}, {"amount", 10}}));
    // Room for a long text is kept from the start, so the label does not change its width with
    // each total.
    lblSelectedTotal->setMinimumWidth(lblSelectedTotal->fontMetrics().horizontalAdvance(QStringLiteral("Selected Total (9,999): $9,999,999.00")));
    for (TDBGrid *grid : {gridCars, gridVendorARCharges, gridVendorPayments}) {
        grid->SetMultiSelect(true);
        // The check mark is drawn from the row selection; the selected column of the query is a
        // constant 0 and is never written. The selection model is tested because the grid may have
        // none when the model asks. As the model cannot see a selection change, RecomputeTotals
        // tells it to redraw the marks.
        grid->Model()->SetRowChecks(QStringLiteral("selected"), [grid](int row) {
            return grid->selectionModel() && grid->selectionModel()->isRowSelected(row, {});
        });
        // A click on the title of the check column works on the whole list through toggleAll,
        // which applies the same rules as the menu.
        connect(grid, &TDBGrid::TitleButtonClicked, this, [this, grid](const QString &field) {
            if (field.compare(QLatin1String("selected"), Qt::CaseInsensitive) == 0)
                toggleAll(grid);
        });
        // Another title sorts by its one column, the other way at each further click on it
        // (remembered while the window lives); the selected rows stay selected and keep the
        // order they were chosen in.
        grid->SetTitleSortOneColumn(true);
        grid->SetTitleSortRemembersDirections(true);
        grid->SetTitleSortKeepsSelection(true);
        // Sorting gives rows new numbers, so the chosen ids are noted before the move and turned
        // back into rows after it. If the vehicle with id 70 goes from row 0 to row 5, the order
        // list must afterwards hold 5. The shared list links the two slots, one list for each
        // grid.
        auto moving = std::make_shared<QList<qint64>>();
        connect(grid->model(), &QAbstractItemModel::layoutAboutToBeChanged, this, [this, grid, moving] { *moving = selectedIds(grid); });
        connect(grid->model(), &QAbstractItemModel::layoutChanged, this, [this, grid, moving] { reselect(grid, *moving); });
        // A sort or a re-read drops the selection without a word: the sums follow.
        connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] {
            if (!m_following)
                RecomputeTotals();
        });
    }
    // Only the newly selected cells are passed on. Unselecting rows therefore arrives as an empty
    // selection, which needs no check of vehicles and goes straight to the totals.
    connect(gridCars->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) { vehiclesSelected(selected); });
    connect(gridVendorARCharges->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) { chargesSelected(selected); });
    // Payments have no selection rule, so a change only renews the sums, unless the code itself is
    // making the change.
    connect(gridVendorPayments->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_following)
            RecomputeTotals();
    });

    auto *carsMenu = new QMenu(gridCars);
    actSelectAllItems = menuAction(carsMenu, "actSelectAllItems", QStringLiteral("Select All Items"), [this] { selectAllVehicles(); });
    actUnselectAllItems = menuAction(carsMenu, "actUnselectAllItems", QStringLiteral("Unselect All Items"), [this] { gridCars->clearSelection(); });
    // The editor's answer is not asked for: the list is read again whenever the editor closes,
    // since the vehicle may no longer belong in it or may have another result.
    actEditVendorItem = menuAction(carsMenu, "actEditVendorItem", QStringLiteral("Edit Vendor Item"), [this] {
        if (DataModule() && currentId(adsMaster) > 0) {
            TSeam<TInventoryContract>::Get().EditCar({*DataModule(), this}, currentId(adsMaster), 0);
            rereadKeeping(adsMaster, gridCars);
        }
    });
    actPrintFinalInvoice = menuAction(carsMenu, "actPrintFinalInvoice", QStringLiteral("Print Final Invoice"), [this] {
        if (currentId(adsMaster) > 0)
            PreviewFinalInvoice(currentId(adsMaster), int(currentId(adsMaster, "ctrl_num")));
    });
    actRefreshItems = menuAction(carsMenu, "actRefreshItems", QStringLiteral("Refresh Items"), [this] { rereadKeeping(adsMaster, gridCars); });

    auto *chargesMenu = new QMenu(gridVendorARCharges);
    // This goes through selectAllCharges so that the vendor's rules are asked first; calling
    // selectAll on the grid would leave the check to the selection handler.
    actSelectAllARCharges = menuAction(chargesMenu, "actSelectAllARCharges", QStringLiteral("Select All A/R Charges"), [this] { selectAllCharges(); });
    actUnselectAllARCharges = menuAction(chargesMenu, "actUnselectAllARCharges", QStringLiteral("Unselect All A/R Charges"),
                                         [this] { gridVendorARCharges->clearSelection(); });
    // Adding and editing share one method: 0 stands for a new charge, otherwise the id of the
    // current row is passed. The payments menu does the same.
    actAddARCharge = menuAction(chargesMenu, "actAddARCharge", QStringLiteral("Add A/R Charge"), [this] { editCharge(0); });
    actEditARCharge = menuAction(chargesMenu, "actEditARCharge", QStringLiteral("Edit A/R Charge"),
                                 [this] { editCharge(currentId(adsVendorARCharges)); });
    actDeleteARCharge = menuAction(chargesMenu, "actDeleteARCharge", QStringLiteral("Delete A/R Charge"), [this] { DeleteCharge(); });
    actRefreshARCharges = menuAction(chargesMenu, "actRefreshARCharges", QStringLiteral("Refresh A/R Charges"),
                                     [this] { rereadKeeping(adsVendorARCharges, gridVendorARCharges); });

    auto *paymentsMenu = new QMenu(gridVendorPayments);
    // The grid is called directly here, as there is no rule that could refuse a payment.
    actSelectAllPayments = menuAction(paymentsMenu, "actSelectAllPayments", QStringLiteral("Select All Payments"), [this] { gridVendorPayments->selectAll(); });
    actUnselectAllPayments = menuAction(paymentsMenu, "actUnselectAllPayments", QStringLiteral("Unselect All Payments"),
                                        [this] { gridVendorPayments->clearSelection(); });
    actAddPayment = menuAction(paymentsMenu, "actAddPayment", QStringLiteral("Add Payment"), [this] { editPayment(0); });
    actEditPayment = menuAction(paymentsMenu, "actEditPayment", QStringLiteral("Edit Payment"), [this] { editPayment(currentId(adsVendorPayments)); });
    actDeletePayment = menuAction(paymentsMenu, "actDeletePayment", QStringLiteral("Delete Payment..."), [this] { DeletePayment(); });
    actSplitPayment = menuAction(paymentsMenu, "actSplitPayment", QStringLiteral("Split Payment..."), [this] { SplitPayment(); });
    actRestoreOriginalPayment = menuAction(paymentsMenu, "actRestoreOriginalPayment", QStringLiteral("Restore Original Payment..."),
                                           [this] { RestoreOriginalPayment(); });
    actRefreshPayments = menuAction(paymentsMenu, "actRefreshPayments", QStringLiteral("Refresh Payments"),
                                    [this] { rereadKeeping(adsVendorPayments, gridVendorPayments); });
    for (const auto &pair : {std::pair{gridCars, carsMenu}, {gridVendorARCharges, chargesMenu}, {gridVendorPayments, paymentsMenu}}) {
        TDBGrid *grid = pair.first;
        QMenu *menu = pair.second;
        AttachGridPopup(grid, menu);
    }
}

// Adds the two pages of settled items behind the unpaid vehicles. They are only created here;
// their lists are opened by receiptTabsReread once the vehicle list opens.
void TfrmVendorComplexPayment::addReceiptTabs()
{
    tshVendorReceipts = Named("tshVendorReceipts", new TfrmVendorReceiptsPage(DataModule(), pgcPayments));
    tshPaymentsToVendor = Named("tshPaymentsToVendor", new TfrmPaymentsToVendorPage(DataModule(), pgcPayments));
    pgcPayments->addTab(tshVendorReceipts, QStringLiteral("Vendor Receipts"));
    pgcPayments->addTab(tshPaymentsToVendor, QStringLiteral("Payments To Vendor"));
    // The list type is spelled out because the two pointers have different classes, and the loop
    // could not deduce one common type from a bare list.
    for (TVendorSettledPage *page : std::initializer_list<TVendorSettledPage *>{tshVendorReceipts, tshPaymentsToVendor}) {
        // A deleted receipt or a vehicle taken out of one is open again: the vehicle list (and
        // with it both pages) is read again.
        connect(page, &TVendorSettledPage::itemsReopened, this, [this] { rereadKeeping(adsMaster, gridCars); });
        connect(page, &TVendorSettledPage::statusText, this, [this](const QString &text) { lblPrintingStatus->setText(text); });
    }
}

// Called after each open of the vehicle list, so both pages show the same company and office as
// the first tab.
void TfrmVendorComplexPayment::receiptTabsReread(qint64 companyId, qint64 officeId)
{
    tshVendorReceipts->Open(companyId, officeId);
    tshPaymentsToVendor->Open(companyId, officeId);
}

// Prepares the vehicle list for a company, lets the base class run the window and then puts the
// choice back to neutral.
int TfrmVendorComplexPayment::Execute(int companyId)
{
    // The list is closed before its keys are bound, so rows of the previous company do not stay
    // and the next open uses the new values.
    adsMaster->Close();
    bindKeys(adsMaster);
    const int result = TfrmEditGrid::Execute(companyId);
    // Back to 0, which means all offices, so that the next Execute does not start with the filter
    // of this one.
    OfficeId = 0;
    ClearSelections();
    return result;
}

// Binds the keys the lists share, and gives the data set the vehicle list's connection. A name the
// statement lacks is passed over, which lets one method serve all three lists. The vehicle list
// takes the company as :id, which is not set here; only the A/R lists have :company_id. The yard
// is always 0, so vehicles of all yards are listed.
void TfrmVendorComplexPayment::bindKeys(TAstaClientDataSet *data) const
{
    data->SetConnection(adsMaster->Connection());
    const auto bind = [data](const char *name, qint64 value) {
        if (TParam *param = data->FindParam(QLatin1String(name)))
            param->SetValue(value);
    };
    bind("pool_id", DataModule() ? DataModule()->Session.PoolId : 0);
    bind("company_id", Id);
    bind("filing_id", OfficeId);
    bind("location_id", 0);
}

// Both lists are closed before new keys are bound. Without a company or a connection they stay
// closed, and updateActions then treats them as having no rows. Each open is attempted separately.
void TfrmVendorComplexPayment::openDetails()
{
    for (TAstaClientDataSet *data : {adsVendorARCharges, adsVendorPayments}) {
        data->Close();
        bindKeys(data);
        if (Id > 0 && data->Connection())
            attempt([data] { data->Open(); });
    }
}

// Reads everything again and restores the selection by id, except in the grids named in clearing.
// With the vehicles and charges in clearing, for example, chosen payments that are still open come
// back selected, in the order they were chosen.
void TfrmVendorComplexPayment::RereadLists(const QList<TDBGrid *> &clearing)
{
    QHash<TDBGrid *, QList<qint64>> kept;
    // Clearing a grid fires its selection handler; muted, it does not recompute totals from lists
    // that are about to be replaced.
    m_following = true;
    for (TDBGrid *grid : {gridCars, gridVendorARCharges, gridVendorPayments}) {
        if (!clearing.contains(grid))
            kept.insert(grid, selectedIds(grid));
        grid->clearSelection();
    }
    m_following = false;
    bindKeys(adsMaster);
    // The vehicle list read again reads the A/R lists with it.
    attempt([this] {
        adsMaster->Close();
        adsMaster->Open();
    });
    // Restoring has to wait until the lists are open again, because reselect looks the ids up in
    // the new rows.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        reselect(it.key(), it.value());
    // reselect works muted, so the sums are brought up to date by this one call.
    RecomputeTotals();
}

// Reads one list again and keeps the user's place: the current record is found by id and the
// chosen rows are selected anew. With clearSelection set, only the given grid loses its choice;
// other grids affected by the reading still keep theirs.
void TfrmVendorComplexPayment::rereadKeeping(TAstaClientDataSet *data, TDBGrid *grid, bool clearSelection)
{
    // The id must be taken before the list closes, when the current record is lost. It is 0 for an
    // empty list, and then no search follows.
    const qint64 current = currentId(data);
    // The vehicle list read again reads the A/R lists with it: their choice is kept too.
    const QList<TDBGrid *> grids = data == adsMaster ? QList<TDBGrid *>{gridCars, gridVendorARCharges, gridVendorPayments}
                                                     : QList<TDBGrid *>{grid};
    QHash<TDBGrid *, QList<qint64>> kept;
    m_following = true;
    for (TDBGrid *each : grids) {
        kept.insert(each, clearSelection && each == grid ? QList<qint64>() : selectedIds(each));
        each->clearSelection();
    }
    m_following = false;
    // The keys are bound again so that the list opens for the present company and office.
    bindKeys(data);
    attempt([data] {
        data->Close();
        data->Open();
    });
    if (current > 0)
        data->Locate(QStringLiteral("id"), current);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        reselect(it.key(), it.value());
    RecomputeTotals();
}

// A grid that is neither of the first two is taken for the payments, so this may be called only
// with one of the three grids.
TAstaClientDataSet *TfrmVendorComplexPayment::dataOf(const TDBGrid *grid) const
{
    return grid == gridCars ? adsMaster : grid == gridVendorARCharges ? adsVendorARCharges : adsVendorPayments;
}

// Returns the member itself, so callers such as reselect change the stored order. The lists hold
// row numbers, not ids, and so lose their meaning when rows move or are read again.
QList<int> &TfrmVendorComplexPayment::orderOf(const TDBGrid *grid)
{
    return grid == gridCars ? m_carOrder : grid == gridVendorARCharges ? m_chargeOrder : m_paymentOrder;
}

// The ids come in the order the rows were chosen, not from top to bottom: row 5 picked before row
// 2 gives the id of row 5 first. They remain good across a sort or a re-read, where row numbers do
// not.
QList<qint64> TfrmVendorComplexPayment::selectedIds(TDBGrid *grid)
{
    QList<qint64> ids;
    for (const int row : GridSelection::inSelectionOrder(grid, orderOf(grid)))
        ids << GridSelection::cellId(dataOf(grid), row, "id");
    return ids;
}

// Finds the rows that now carry the given ids, selects them and rewrites the order list. For ids
// 70, 40 and 90, with 70 now in row 3, 40 gone and 90 in row 0, the order becomes 3, 0. It does
// not renew the sums; where they can change, the caller does that.
void TfrmVendorComplexPayment::reselect(TDBGrid *grid, const QList<qint64> &ids)
{
    TAstaClientDataSet *data = dataOf(grid);
    QHash<qint64, int> rowOf;
    for (int row = 0; data->Active() && row < data->RecordCount(); ++row)
        rowOf.insert(GridSelection::cellId(data, row, "id"), row);
    QList<int> &order = orderOf(grid);
    // Cleared even when none of the ids is found, so that no old row numbers remain.
    order.clear();
    QItemSelection rows;
    for (const qint64 id : ids) {
        const auto found = rowOf.constFind(id);
        if (found == rowOf.cend())
            continue;
        order << *found;
        rows.select(grid->model()->index(*found, 0), grid->model()->index(*found, 0));
    }
    if (rows.isEmpty())
        return;
    m_following = true;
    // Select adds to what is already selected, so a caller that wants only these rows clears the
    // grid first. The Rows flag widens the one index per row to the whole row.
    grid->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_following = false;
}

// A spontaneous event comes from the window system, for instance when a minimized window is
// restored, and must not load the company again. The keys are bound before the base class's
// handler, so a list it opens finds them set.
void TfrmVendorComplexPayment::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        bindKeys(adsMaster);
    TfrmEditGrid::showEvent(event);
    if (event->spontaneous())
        return;
    // Override cursors are stacked, so this one needs exactly one restore at the end of the
    // method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pnlCompany->setEnabled(Id != 0);
    setStatus(QStringLiteral("Looking for the Company info..."));
    loadCompany();
    pgcPayments->setCurrentIndex(0);
    RecomputeTotals();
    setStatus(QString());
    QApplication::restoreOverrideCursor();
}

// Fills the company labels and the office box, and leaves the company row open for vendorRules and
// updateActions. Everything is emptied first, so that a failed reading shows blanks and not the
// previous company's data.
void TfrmVendorComplexPayment::loadCompany()
{
    for (QLabel *label : {lblCode, lblName, lblAddress, lblCityStateZip})
        label->clear();
    cmbFilingEntity->clear();
    adsCompany->Close();
    if (Id <= 0 || !adsMaster->Connection())
        return;
    // Both readings share one attempt: an error while reading the company also skips the offices.
    attempt([this] {
        adsCompany->SetConnection(adsMaster->Connection());
        adsCompany->ParamByName(QStringLiteral("id"))->SetValue(Id);
        adsCompany->Open();
        if (!adsCompany->IsEmpty()) {
            const auto text = [this](const char *field) { return adsCompany->FieldByName(QLatin1String(field))->AsString().trimmed(); };
            lblCode->setText(text("code"));
            lblName->setText(text("name"));
            lblAddress->setText(text("address"));
            lblCityStateZip->setText(QStringLiteral("%1, %2 %3").arg(text("city"), text("state"), text("zip")));
        }
        setStatus(QStringLiteral("Creating Company Office list..."));
        TAstaClientDataSet offices(nullptr, adsMaster->Connection());
        // The @All row has id 0, the value that the lists take as no office filter, and its
        // priority of 1 puts it above the offices whatever their names are.
        offices.SetSQL(QStringLiteral("select E.id, E.name, E.address, E.city, E.state, E.zip from (select 0 as id, "
                                      "cast('@All' as varchar) as name, cast(null as varchar) as address, cast(null as varchar) as city, "
                                      "cast(null as varchar) as state, cast(null as varchar) as zip, 1 as priority "
                                      "where 0 = :filing_id union all select O.id, O.name, O.address1, O.city, O.state, O.zip, 2 "
                                      "from pl_orgbox O where O.company_id = :id and O.type = 1 and (0 = :filing_id or O.id = :filing_id)) E "
                                      "order by E.priority, upper(E.name)"));
        for (TParam *param : offices.Params())
            param->SetDataType(ParamType::Integer);
        offices.ParamByName(QStringLiteral("id"))->SetValue(Id);
        offices.ParamByName(QStringLiteral("filing_id"))->SetValue(OfficeId);
        offices.Open();
        FillComboBox(cmbFilingEntity, &offices, QStringLiteral("name"), QStringLiteral("id"),
                     {.Select = OfficeId, .MissingShowsFirst = true});
        ShowComboColumns(cmbFilingEntity, &offices, QStringLiteral("id"),
                         {{QStringLiteral("name"), QStringLiteral("Office Name")}, {QStringLiteral("address"), QStringLiteral("Address")},
                          {QStringLiteral("city"), QStringLiteral("City")}, {QStringLiteral("state"), QStringLiteral("State")},
                          {QStringLiteral("zip"), QStringLiteral("ZIP")}});
    });
    // The open company row and the number of offices decide which actions are offered, and filling
    // the box emits no signal connected to updateActions.
    updateActions();
}

// Choosing the office already shown returns at once, so the lists are not read again and the
// selection stays.
void TfrmVendorComplexPayment::ChooseOffice(qint64 officeId)
{
    if (officeId == OfficeId)
        return;
    OfficeId = officeId;
    // When the call comes from code and not from the box, the box still has to follow. An office
    // missing from it is filtered by all the same.
    const int index = cmbFilingEntity->findData(officeId);
    if (index >= 0)
        cmbFilingEntity->setCurrentIndex(index);
    // All three lists are filtered by office, so none of the old choices is carried over.
    RereadLists({gridCars, gridVendorARCharges, gridVendorPayments});
}

// Closing by a result and closing by the window's own button are both covered, here and in
// closeEvent. Should one lead to the other, the second clearing finds nothing to do.
void TfrmVendorComplexPayment::done(int result)
{
    ClearSelections();
    TfrmEditGrid::done(result);
}

void TfrmVendorComplexPayment::closeEvent(QCloseEvent *event)
{
    ClearSelections();
    TfrmEditGrid::closeEvent(event);
}

// Muting the three clears replaces a recalculation for each grid by the single one at the end.
void TfrmVendorComplexPayment::ClearSelections()
{
    m_following = true;
    for (TDBGrid *grid : {gridCars, gridVendorARCharges, gridVendorPayments})
        grid->clearSelection();
    m_following = false;
    RecomputeTotals();
}

int TfrmVendorComplexPayment::SelectedCount() const
{
    // The order lists agree with the grids only after RecomputeTotals has passed them through
    // inSelectionOrder, so this is to be read after that. Two vehicles, one charge and one payment
    // give 4.
    return int(m_carOrder.size() + m_chargeOrder.size() + m_paymentOrder.size());
}

// Reads the vendor's settings from the open company row at each call, so an edited company counts
// as soon as loadCompany has run. Without a row the default settings apply, and a missing field
// counts as 0.
VendorSelectionRules::Vendor TfrmVendorComplexPayment::vendorRules() const
{
    VendorSelectionRules::Vendor vendor;
    if (!companyLoaded())
        return vendor;
    const auto flag = [this](const char *field) {
        const TField *f = adsCompany->FindField(QLatin1String(field));
        return f ? f->AsInteger() : 0;
    };
    vendor.grouping = int(flag("vendor_check_grouping"));
    vendor.deductVendorCharges = flag("fl_deduct_vendor_ar_charges") != 0;
    vendor.deductBuyerCharges = flag("fl_deduct_buyer_ar_charges") != 0;
    return vendor;
}

// Counts what is selected, in the form the rules expect. When the selection signal arrives, the
// new rows are already part of the selection, so the caller names them in leaving to get the state
// before the pick: with rows 1 and 2 chosen and 5 just clicked, leaving out 5 gives two vehicles.
// A result of zero counts as not negative.
VendorSelectionRules::Selection TfrmVendorComplexPayment::selectionState(const QList<int> &leaving) const
{
    VendorSelectionRules::Selection state;
    state.payee = m_selection.payee;
    for (const QModelIndex &index : gridCars->selectionModel()->selectedRows()) {
        if (leaving.contains(index.row()))
            continue;
        ++state.vehicles;
        (GridSelection::cellMoney(adsMaster, index.row(), "proceed_result").isNegative() ? state.negativeVehicles : state.nonNegativeVehicles)++;
    }
    // The query delivers the source in capitals, so a plain comparison is enough. Whatever is not
    // VENDOR, an empty source included, counts as another charge.
    for (const QModelIndex &index : gridVendorARCharges->selectionModel()->selectedRows()) {
        if (adsVendorARCharges->CellValue(index.row(), adsVendorARCharges->FieldByName(QStringLiteral("source"))->Index()).toString()
            == QLatin1String("VENDOR"))
            ++state.vendorCharges;
        else
            ++state.otherCharges;
    }
    return state;
}

// Checks newly picked vehicles one at a time from the top and takes back only the refused ones. Of
// three rows picked together, the second may be refused while the first and third stay selected.
void TfrmVendorComplexPayment::vehiclesSelected(const QItemSelection &selected)
{
    if (m_following)
        return;
    const QList<int> rows = selectedRowsOf(selected);
    if (!rows.isEmpty()) {
        // Each vehicle picked is judged against what was selected before it.
        VendorSelectionRules::Selection state = selectionState(rows);
        QItemSelection refused;
        QString refusal;
        for (const int row : rows) {
            const VendorSelectionRules::Vehicle vehicle{
                adsMaster->CellValue(row, adsMaster->FieldByName(QStringLiteral("payee"))->Index()).toString(),
                GridSelection::cellMoney(adsMaster, row, "proceed_result")};
            // The state grows with each accepted vehicle, so a later row is also judged against
            // the earlier rows of the same pick.
            const QString why = VendorSelectionRules::vehicleRefusal(vendorRules(), state, vehicle);
            if (why.isEmpty()) {
                ++state.vehicles;
                (vehicle.result.isNegative() ? state.negativeVehicles : state.nonNegativeVehicles)++;
            } else {
                refused.select(gridCars->model()->index(row, 0), gridCars->model()->index(row, 0));
                // A later refusal replaces an earlier one, so a pick with several refused rows
                // brings up one message, not a row of them.
                refusal = why;
            }
        }
        // The payee is kept between calls, because selectionState starts from it and does not work
        // it out from the grid.
        m_selection.payee = state.payee;
        if (!refused.isEmpty()) {
            m_following = true;
            // Muted, since this deselection would otherwise call the same handler again. The rows
            // are taken back before the message appears, so the grid behind it already shows the
            // final choice.
            gridCars->selectionModel()->select(refused, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            m_following = false;
            inform(refusal);
        }
    }
    RecomputeTotals();
}

// Charges are judged as a group: one refusal takes back the whole pick, unlike vehicles, which are
// judged row by row. The state passed on already contains the new charges, because no rows are
// left out of it.
void TfrmVendorComplexPayment::chargesSelected(const QItemSelection &selected)
{
    if (m_following)
        return;
    const QList<int> rows = selectedRowsOf(selected);
    QStringList sources;
    for (const int row : rows)
        sources << adsVendorARCharges->CellValue(row, adsVendorARCharges->FieldByName(QStringLiteral("source"))->Index()).toString();
    if (const QString why = VendorSelectionRules::chargesRefusal(vendorRules(), selectionState(), sources); !why.isEmpty()) {
        m_following = true;
        gridVendorARCharges->selectionModel()->select(selected, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        m_following = false;
        inform(why);
    }
    RecomputeTotals();
}

// Asks the rules about the complete list before anything is selected, so a refusal leaves the
// present selection as it is. The result is false for a closed or empty list and after a refusal.
bool TfrmVendorComplexPayment::selectAllVehicles()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    QList<VendorSelectionRules::Vehicle> rows;
    for (int row = 0; row < adsMaster->RecordCount(); ++row)
        rows.append({adsMaster->CellValue(row, adsMaster->FieldByName(QStringLiteral("payee"))->Index()).toString(),
                     GridSelection::cellMoney(adsMaster, row, "proceed_result")});
    VendorSelectionRules::Selection state = selectionState();
    const QString why = VendorSelectionRules::allVehiclesRefusal(vendorRules(), state, rows);
    m_selection.payee = state.payee;
    if (!why.isEmpty()) {
        inform(why);
        return false;
    }
    // The rows have just been checked as a whole; muted, vehiclesSelected does not judge them a
    // second time one by one.
    m_following = true;
    gridCars->selectAll();
    m_following = false;
    RecomputeTotals();
    return true;
}

// Works as selectAllVehicles does, but the rule looks only at the sources of the charges and the
// present state, and no payee is carried over.
bool TfrmVendorComplexPayment::selectAllCharges()
{
    if (!adsVendorARCharges->Active() || adsVendorARCharges->IsEmpty())
        return false;
    QStringList sources;
    for (int row = 0; row < adsVendorARCharges->RecordCount(); ++row)
        sources << adsVendorARCharges->CellValue(row, adsVendorARCharges->FieldByName(QStringLiteral("source"))->Index()).toString();
    if (const QString why = VendorSelectionRules::chargesRefusal(vendorRules(), selectionState(), sources); !why.isEmpty()) {
        inform(why);
        return false;
    }
    m_following = true;
    gridVendorARCharges->selectAll();
    m_following = false;
    RecomputeTotals();
    return true;
}

// Any selection at all is cleared first: with one of ten rows chosen, the first click on the title
// unselects it and the second selects all ten, if the rules allow.
void TfrmVendorComplexPayment::toggleAll(TDBGrid *grid)
{
    if (grid->selectionModel()->hasSelection()) {
        grid->clearSelection();
        return;
    }
    if (grid == gridCars)
        selectAllVehicles();
    else if (grid == gridVendorARCharges)
        selectAllCharges();
    else
        grid->selectAll();
}

// The one place where the sums are made. They are built anew from the selected rows each time, not
// adjusted by the difference, so a missed signal cannot leave a lasting error. Code that changes a
// selection while muted must call this afterwards.
void TfrmVendorComplexPayment::RecomputeTotals()
{
    m_vehiclesSum = m_chargesSum = m_paymentsSum = m_proceedsSum = m_lossesSum = Money();
    setStatus(QStringLiteral("Updating Selected Items/Cars Totals..."));
    // The order list is brought in line with the grid here, including rows selected or cleared
    // while the handlers were muted; the counts below depend on that.
    for (const int row : GridSelection::inSelectionOrder(gridCars, m_carOrder)) {
        // Each result is rounded before it is added, so the total equals the sum of the rounded
        // rows. Two results of 100.00004 give 200.0000, whereas rounding only their sum would give
        // 200.0001.
        const Money result = GridSelection::cellMoney(adsMaster, row, "proceed_result").rounded(Money::Step::TenThousandth);
        // Losses keep their sign: results of 500 and -120 give 380 for the vehicles, 500 for the
        // proceeds and -120 for the losses.
        m_vehiclesSum += result;
        (result.isNegative() ? m_lossesSum : m_proceedsSum) += result;
    }
    setStatus(QStringLiteral("Updating Selected A/R charges Totals..."));
    for (const int row : GridSelection::inSelectionOrder(gridVendorARCharges, m_chargeOrder))
        m_chargesSum += GridSelection::cellMoney(adsVendorARCharges, row, "amount");
    setStatus(QStringLiteral("Updating Selected A/R payments Totals..."));
    for (const int row : GridSelection::inSelectionOrder(gridVendorPayments, m_paymentOrder))
        m_paymentsSum += GridSelection::cellMoney(adsVendorPayments, row, "amount");
    setStatus(QString());
    const QLocale english(QLocale::English);
    const QString count = QStringLiteral("#,##0");
    // The number of chosen rows stands under a text column and the sum under its money column. The
    // footers cover the selected rows only, not the whole list.
    grdCarsFooter->SetText(QStringLiteral("vin"), FormatValue(count, m_carOrder.size()));
    grdCarsFooter->SetText(QStringLiteral("proceed_result"), m_vehiclesSum.formatCurrency());
    grdChargesFooter->SetText(QStringLiteral("ctrl_num"), FormatValue(count, m_chargeOrder.size()));
    grdChargesFooter->SetText(QStringLiteral("amount"), m_chargesSum.formatCurrency());
    grdPaymentsFooter->SetText(QStringLiteral("doc_number"), FormatValue(count, m_paymentOrder.size()));
    grdPaymentsFooter->SetText(QStringLiteral("amount"), m_paymentsSum.formatCurrency());
    lblSelectedTotal->setText(QStringLiteral("Selected Total (%1): %2").arg(english.toString(SelectedCount()), SelectedTotal().formatCurrency()));
    for (TDBGrid *grid : {gridCars, gridVendorARCharges, gridVendorPayments})
        grid->Model()->RowChecksChanged();
    // Comes last because the payment methods are offered according to the count and total just
    // made.
    updateActions();
}

bool TfrmVendorComplexPayment::companyLoaded() const
{
    return adsCompany->Active() && !adsCompany->IsEmpty();
}

// Returns 0 for a closed or empty list and for an unknown field, so callers can test for a value
// above 0 without checking the data set first. It reads the current record, which need not be a
// selected one.
qint64 TfrmVendorComplexPayment::currentId(TAstaClientDataSet *data, const char *field) const
{
    const TField *f = data->Active() && !data->IsEmpty() ? data->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsInteger() : 0;
}

// Sets the actions from the loaded company, the current rows and the selected total. It changes no
// data and no selection, so it can be called from the data sets' signals at any time.
void TfrmVendorComplexPayment::updateActions()
{
    const bool loaded = companyLoaded();
    const auto rows = [](TAstaClientDataSet *data) { return data->Active() && !data->IsEmpty(); };
    const bool cars = rows(adsMaster), charges = rows(adsVendorARCharges), payments = rows(adsVendorPayments);
    const auto number = [this](const char *field) { return currentId(adsVendorPayments, field); };
    const bool openPayment = payments && number("receipt_id") == 0;
    // Record numbers start at 1 and grid rows at 0, so record 1 is read from row 0.
    const Money amount = payments ? GridSelection::cellMoney(adsVendorPayments, adsVendorPayments->RecNo() - 1, "amount") : Money();
    const TField *original = payments ? adsVendorPayments->FindField(QStringLiteral("amount_original")) : nullptr;
    const std::optional<Money> originalAmount = original ? Money::fromVariant(original->Value()) : std::nullopt;
    actAddPayment->setEnabled(loaded);
    actAddARCharge->setEnabled(loaded);
    actEditPayment->setEnabled(loaded && payments);
    actEditARCharge->setEnabled(loaded && charges);
    // Deleting and restoring exclude each other. A payment with complex 2 and id_original 0 can be
    // deleted but not restored; one with id_original 57, an amount of 40 and an original amount of
    // 100 can be restored but not deleted.
    actDeletePayment->setEnabled(loaded && openPayment && number("complex") == 2 && number("id_original") == 0);
    actSplitPayment->setEnabled(loaded && openPayment);
    // An original amount that cannot be read is an empty optional, which is unequal to any amount,
    // so the action then stays available as long as there is an original id.
    actRestoreOriginalPayment->setEnabled(loaded && openPayment && number("id_original") > 0 && originalAmount != amount);
    actDeleteARCharge->setEnabled(loaded && charges && currentId(adsVendorARCharges, "receipt_id") == 0);
    actEditVendorItem->setEnabled(loaded && cars);
    actPrintFinalInvoice->setEnabled(loaded && cars);
    // Depends on the company id alone, so the editor remains reachable even when the company row
    // could not be read.
    actEditCompany->setEnabled(Id > 0);
    // With all offices chosen, OfficeId is 0 and there is no single office to edit.
    actEditOffice->setEnabled(cmbFilingEntity->count() > 0 && OfficeId > 0 && Id > 0);
    actMarkPaid->setEnabled(VendorSelectionRules::markPaidOffered(loaded, SelectedCount(), SelectedTotal()));
    actIssueCheck->setEnabled(VendorSelectionRules::issueCheckOffered(loaded, SelectedCount(), SelectedTotal()));
    // Automatic payment needs rows in the vehicle list but no selection, unlike the two payment
    // methods above.
    actPayOneItem->setEnabled(cars);
    actPayAllItems->setEnabled(cars);
}

// Shows a progress text, or clears the line when the text is empty. StatusShown, when set,
// receives the same texts, the empty ones included, whether or not the label is visible.
void TfrmVendorComplexPayment::setStatus(const QString &text, bool draw)
{
    lblPrintingStatus->setText(text);
    if (StatusShown)
        StatusShown(text);
    // The work the text names runs before the event loop turns again: draw it now.
    if (draw && lblPrintingStatus->isVisible())
        lblPrintingStatus->repaint();
}

void TfrmVendorComplexPayment::inform(const QString &text)
{
    // Stored before the box opens, so the text can be read while the box is still showing.
    LastMessage = text;
    Interaction().Inform(this, windowTitle(), text);
}

// Differs from inform only in the kind of box and its fixed caption; both leave their text in
// LastMessage, which holds just the latest one.
void TfrmVendorComplexPayment::error(const QString &text)
{
    LastMessage = text;
    Interaction().Error(this, QStringLiteral("Error"), text);
}
