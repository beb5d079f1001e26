/*
 * Shows what has already been settled with one vendor company and lets the user print, correct or
 * reopen it. A shared base page keeps the company and office, opens the lists with them and runs
 * the server routines; one page built on it shows receipts with their details, the other the
 * payments made to the vendor. Open sets the keys and has to come first, because without a company
 * no list is read. Moving in a main list refreshes what depends on its row, and changes made
 * through the server are followed by a reread.
 */
#include "accounting/vendorreceipts.h"

#include "accounting/vehiclepayments.h"
#include "common/money.h"
#include "common/zexception.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "printing/documents/checks.h"
#include "printing/documents/invoices.h"
#include "printing/documents/receipts.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Stands before a routine's refusal, with a line break so that the reason starts on its own line.
const QString kReceiptProblem = QStringLiteral("A problem was encountered during this action: \r\n");

// A receipt of the page's vendor company: of the office, or of any office while all are shown.
// Those of the vendor complex payment and of the runs, and those of the A/R charges paid in one
// payment from the vendor's charge list, alike.
const char *const kReceiptsOfTheVendor =
    "R.pool_id = :pool_id and R.vendor_company_id = :vendor_id and (:office_id = 0 or R.filing_id = :office_id) "
    "and nvl(R.buyer_company_id, 0) = 0 and nvl(R.buyer_id, 0) = 0";

// Reads an integer of the current row. A closed list, an empty one or an unknown field gives 0,
// which callers take as no row, so they need no test of their own before asking.
qint64 settledKey(const TAstaClientDataSet *list, const char *field)
{
    if (!list->Active() || list->IsEmpty())
        return 0;
    const TField *f = list->FindField(QLatin1String(field));
    return f ? f->AsInteger() : 0;
}

} // namespace

// ---- TVendorSettledPage -------------------------------------------------------------------

TVendorSettledPage::TVendorSettledPage(TdmMain *dataModule, QWidget *parent)
    : QWidget(parent)
    , m_dm(dataModule)
{
    // Both pages print through these three callables, and the defaults go to the printing
    // documents. Assigning another function later redirects the printing without touching the
    // actions.
    PreviewReceipt = [](qint64 receiptId) { PrintSellerComplexReceipt(receiptId, false); };
    PreviewCheck = [](qint64 paymentId, const QString &date) { PrintVendorComplexChecks(paymentId, date, 0); };
    PrintInvoice = [](qint64 inventoryId, qint64 stock) {
        PrintFinalInvoice(inventoryId, QStringLiteral("Final Invoice %1").arg(stock), 1, QString());
    };
}

// The list gets its SQL here but no connection; reopen supplies that together with the keys, so a
// new list stays closed until then.
TAstaClientDataSet *TVendorSettledPage::newList(const char *name, const QString &sql)
{
    auto *list = Named(name, new TAstaClientDataSet(this));
    list->SetSQL(sql);
    // The names cover the money columns of all the lists. A query need not return every one of
    // them; the receipt list, for example, has none.
    list->SetDisplayFormat({QStringLiteral("result"), QStringLiteral("amount"), QStringLiteral("amount_in"), QStringLiteral("amount_out")},
                           QStringLiteral("#,##0.00"));
    return list;
}

TDBGrid *TVendorSettledPage::newGrid(QWidget *parent, const char *name, TAstaClientDataSet *list,
                                     const QList<std::pair<QString, QString>> &columns, const QHash<QString, int> &widths)
{
    auto *grid = Named(name, new TDBGrid(parent));
    grid->SetDataSet(list);
    grid->ShowColumns(columns);
    // A title click sorts by that one column, the other way at each further click on it (the
    // direction of every column remembered while the window lives), as on the unpaid tab.
    grid->SetTitleSortOneColumn(true);
    grid->SetTitleSortRemembersDirections(true);
    // The widths are set after each opening of the list rather than once here. The grid is the
    // context of the connection, so the connection ends with the grid.
    if (!widths.isEmpty())
        connect(list, &TAstaClientDataSet::afterOpen, grid, [grid, widths] { grid->SetColumnWidthsInChars(widths); });
    if (auto *splitter = qobject_cast<QSplitter *>(parent))
        splitter->addWidget(grid);
    return grid;
}

// Stores the keys for the next reopen and looks up whether the company exists. It reads no list
// itself; the Open methods do that right after it.
void TVendorSettledPage::setKeys(qint64 companyId, qint64 officeId)
{
    m_companyId = companyId;
    m_officeId = officeId;
    m_companyLoaded = false;
    if (!m_dm || companyId <= 0)
        return;
    ParamList key;
    key.add(QStringLiteral("id"), companyId);
    try {
        // The flag only decides which print actions are enabled. Lists are read for any positive
        // company id, whether or not the lookup found it.
        m_companyLoaded = !m_dm->GetSQLValue(QStringLiteral("select id from pl_company where id = :id"), key).isEmpty();
    } catch (const ZException &) {
        // A failed lookup counts as not loaded and shows no message; a list that cannot be opened
        // reports its own error in reopen.
        m_companyLoaded = false;
    }
}

// Reads a list again with the current keys and returns to the row it stood on when a key field is
// given. Without a company the list is left closed and false comes back; a database error is shown
// here, so callers need not report it.
bool TVendorSettledPage::reopen(TAstaClientDataSet *list, qint64 receiptId, const char *keyField)
{
    // The key has to be read before Close, because settledKey gives 0 for a closed list.
    const qint64 current = keyField ? settledKey(list, keyField) : 0;
    list->Close();
    if (!m_dm || m_companyId <= 0)
        return false;
    list->SetConnection(m_dm->DataConnection());
    // One binder serves all lists by skipping parameters that a query does not have: the main
    // lists use pool, vendor and office, the detail lists only the receipt.
    const auto bind = [list](const char *name, qint64 value) {
        if (TParam *param = list->FindParam(QLatin1String(name))) {
            param->SetDataType(ParamType::Integer);
            param->SetValue(value);
        }
    };
    bind("pool_id", m_dm->Session.PoolId);
    bind("vendor_id", m_companyId);
    bind("office_id", m_officeId);
    bind("receipt_id", receiptId);
    try {
        list->Open();
    } catch (const ZException &e) {
        Interaction().Inform(this, QStringLiteral("Information"), e.message());
        return false;
    }
    if (current > 0)
        list->Locate(QLatin1String(keyField), current);
    return true;
}

// Runs a statement that returns one column named oresult, where an empty text means done. A
// refusal and a database error are both shown to the user and return false, so callers only decide
// what to read again.
bool TVendorSettledPage::runRoutine(const QString &sql, const QList<std::pair<QString, QVariant>> &params)
{
    if (!m_dm)
        return false;
    TAstaClientDataSet call(nullptr, m_dm->DataConnection());
    call.SetSQL(sql);
    for (const auto &[name, value] : params)
        call.ParamByName(name)->SetValue(value);
    QString answer;
    try {
        call.Open();
        // A missing row must not look like the empty text of success, so it gets a text of its
        // own.
        answer = call.IsEmpty() ? QStringLiteral("No answer.") : call.FieldByName(QStringLiteral("oresult"))->AsString();
    } catch (const ZException &e) {
        answer = e.message();
    }
    if (answer.isEmpty())
        return true;
    Interaction().Inform(this, QStringLiteral("Information"), kReceiptProblem + answer);
    return false;
}

// Vehicles of a receipt as the print and mail actions need them. After an error has been shown the
// list is empty, so a caller goes on with no vehicles rather than with an exception.
QList<TVehiclePdfMail> TVendorSettledPage::receiptVehicles(qint64 receiptId)
{
    if (!m_dm)
        return {};
    try {
        return VendorReceiptVehicles(*m_dm, receiptId);
    } catch (const ZException &e) {
        Interaction().Inform(this, QStringLiteral("Information"), e.message());
        return {};
    }
}

// Prints one invoice after another through PrintInvoice. A vehicle that fails is reported by its
// stock number and the loop goes on, so one bad invoice does not hold up the rest.
void TVendorSettledPage::printInvoices(const QList<TVehiclePdfMail> &vehicles, const QString &status)
{
    int n = 0;
    for (const TVehiclePdfMail &vehicle : vehicles) {
        // The status names the stock number, and where it asks for them the place and the count.
        ++n;
        // With the longer text, stock 4711 as the second of three vehicles reads "#4711 (2 of 3)".
        // The shorter text has only %1, and QString warns about an arg without a place marker, so
        // it gets the stock number alone.
        say(status.contains(QLatin1String("%2")) ? status.arg(vehicle.Stock).arg(n).arg(vehicles.size()) : status.arg(vehicle.Stock));
        try {
            PrintInvoice(vehicle.InventoryId, vehicle.Stock);
        } catch (const std::exception &) {
            Interaction().Inform(this, QStringLiteral("Information"),
                                 QStringLiteral("Could not PRINT Vendor INVOICE for Stock #%1!!!").arg(vehicle.Stock));
        }
    }
    // Clears the status line, also when the list was empty and only the caller had set a text.
    say(QString());
}

// ---- TfrmVendorReceiptsPage ---------------------------------------------------------------

TfrmVendorReceiptsPage::TfrmVendorReceiptsPage(TdmMain *dataModule, QWidget *parent)
    : TVendorSettledPage(dataModule, parent)
{
    setObjectName(QStringLiteral("tsVendorReceipts"));
    setWindowTitle(QStringLiteral("Vendor Receipts"));
    // The shared condition refers to the receipt table as R, so each query that uses it has to
    // keep that alias. Newest receipts come first, with the id deciding between receipts of one
    // date.
    adsReceipts = newList("adsReceipts", QStringLiteral("select R.the_date, R.id, R.name from pl_buyer_payment_receipt R where %1 "
                                                        "order by R.the_date desc, R.id desc")
                                             .arg(QLatin1String(kReceiptsOfTheVendor)));
    // Amounts of type 3 are shown negative: a loss stored as 250 appears as -250. updateActions
    // relies on this sign when it decides whether a vehicle may be removed.
    adsReceiptCars = newList(
        "adsReceiptCars",
        QStringLiteral("select P.the_date, P.num, case P.type when 1 then 'Proceed' when 3 then 'LOS' else 'Unknown' end as result_type, "
                       "case when P.type = 3 then -P.amount else P.amount end as result, P.inventory_id, I.ctrl_num, I.vin, trunc(I.sale_date) as sale_date "
                       "from pl_vendor_payment P join pl_inventory I on I.id = P.inventory_id where P.receipt_id = :receipt_id "
                       "order by I.sale_date, I.ctrl_num"));
    adsReceiptCharges = newList(
        "adsReceiptCharges",
        // The side each charge was billed to, as the unpaid tab's A/R charges show it.
        QStringLiteral("select C.date_time, C.charge_name, C.amount, initcap(C.vendor_or_buyer) as source "
                       "from pl_company_charges C where C.receipt_id = :receipt_id order by C.date_time, C.charge_name, C.amount"));
    // Takes only the rows whose auto is 0 or null, which keeps out the rows counted in the footer
    // (1 and 2). Outgoing payments are shown negative, and the 4 in the sort order is the fourth
    // column, the signed amount.
    adsReceiptPrepaids = newList(
        "adsReceiptPrepaids",
        QStringLiteral("select P.the_date, coalesce(P.doc_number, P.num::text) as num, T.name as payment_type, "
                       "case when nvl(P.outgoing, 0) <> 0 then -P.amount else P.amount end as amount from pl_buyer_payment P "
                       "left join pl_payment_type T on T.id = P.payment_type_id where P.receipt_id = :receipt_id and nvl(P.auto, 0) = 0 "
                       "order by P.the_date, T.name, 4"));
    // Lists only rows with auto 2 and complex 2. An outgoing payment of 900 gives 0 in amount_in,
    // 900 in amount_out and -900 in amount. The footer also sums the rows with auto 1, so its
    // figures can differ from the sum of the rows listed here.
    adsReceiptPayments = newList(
        "adsReceiptPayments",
        QStringLiteral("select P.id, P.the_date, coalesce(P.doc_number, P.num::text) as num, T.name as payment_type, P.description, "
                       "P.receipt_id, P.complex, P.auto, case when nvl(P.outgoing, 0) = 0 then P.amount else 0 end as amount_in, "
                       "case when nvl(P.outgoing, 0) <> 0 then P.amount else 0 end as amount_out, "
                       "case when nvl(P.outgoing, 0) <> 0 then -P.amount else P.amount end as amount from pl_buyer_payment P "
                       "left join pl_payment_type T on T.id = P.payment_type_id where P.receipt_id = :receipt_id and P.auto = 2 "
                       "and P.complex = 2 order by P.the_date, T.name, P.id"));

    auto *layout = new QVBoxLayout(this);
    // Receipts stand on the left and their details on the right, the details stacked as payments,
    // vehicles, and charges beside prepaids.
    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Vendor/Office Receipts"), left));
    grdReceipts = newGrid(left, "grdReceipts", adsReceipts,
                          {{QStringLiteral("the_date"), QStringLiteral("Receipt Date")}, {QStringLiteral("id"), QStringLiteral("Receipt ID")},
                           {QStringLiteral("name"), QStringLiteral("Receipt #")}},
                          {{QStringLiteral("name"), 18}});
    leftLayout->addWidget(grdReceipts, 1);
    btnPrintReceipt = NamedButton(left, "btnPrintReceipt", QStringLiteral("Print Current Receipt"));
    btnPrintInvoices = NamedButton(left, "btnPrintInvoices", QStringLiteral("Print Vendor Invoices"));
    leftLayout->addLayout(ButtonRow({btnPrintReceipt, btnPrintInvoices}));
    left->setMinimumWidth(360);
    split->addWidget(left);

    auto *details = new QSplitter(Qt::Vertical, split);
    // Puts a grid under its title in a box of its own. The grids are created with the page as
    // parent and move into the box here; a footer, when given, goes directly below its grid.
    const auto titled = [details](const QString &title, QWidget *grid, QWidget *footer = nullptr) {
        auto *box = new QWidget(details);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->addWidget(new QLabel(title, box));
        grid->setParent(box);
        boxLayout->addWidget(grid, 1);
        if (footer) {
            footer->setParent(box);
            boxLayout->addWidget(footer);
        }
        details->addWidget(box);
    };
    grdReceiptPayments = newGrid(this, "grdReceiptPayments", adsReceiptPayments,
                                 {{QStringLiteral("the_date"), QStringLiteral("Paid Date")}, {QStringLiteral("num"), QStringLiteral("Document #")},
                                  {QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                                  {QStringLiteral("amount"), QStringLiteral("$ Amount")}, {QStringLiteral("amount_in"), QStringLiteral("Amount IN")},
                                  {QStringLiteral("amount_out"), QStringLiteral("Amount OUT")},
                                  {QStringLiteral("description"), QStringLiteral("Description")}},
                                 {{QStringLiteral("description"), 44}});
    // The receipt's own payments to the vendor stand out in light green (its text while the cell
    // is highlighted).
    const QColor lightGreen(176, 255, 98);
    // The rule looks at auto, which the query returns although no column shows it; without that
    // field in the select the rule would have nothing to compare.
    grdReceiptPayments->SetHighlightRules({TksGridHighLight(QStringLiteral("auto"), 2, 0, lightGreen, QColor(), QColor(), lightGreen)});
    // The footer stays blank until readFooter fills it by column name.
    grdPaymentsFooter = Named("grdPaymentsFooter", new TGridFooter(grdReceiptPayments, this));
    titled(QStringLiteral("Receipt Payments"), grdReceiptPayments, grdPaymentsFooter);
    grdReceiptCars = newGrid(this, "grdReceiptCars", adsReceiptCars,
                             {{QStringLiteral("sale_date"), QStringLiteral("Sale Date")}, {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                              {QStringLiteral("vin"), QStringLiteral("VIN")}, {QStringLiteral("result_type"), QStringLiteral("Result Type")},
                              {QStringLiteral("result"), QStringLiteral("$ Result")}},
                             {{QStringLiteral("sale_date"), 13}, {QStringLiteral("vin"), 23}});
    titled(QStringLiteral("Receipt Vehicles"), grdReceiptCars);
    // A second splitter inside the details, so that charges and prepaids share one row and the
    // user can shift the width between them.
    auto *arSplit = new QSplitter(Qt::Horizontal, details);
    const auto titledIn = [arSplit](const QString &title, QWidget *grid) {
        auto *box = new QWidget(arSplit);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->addWidget(new QLabel(title, box));
        grid->setParent(box);
        boxLayout->addWidget(grid, 1);
        arSplit->addWidget(box);
    };
    grdReceiptCharges = newGrid(this, "grdReceiptCharges", adsReceiptCharges,
                                {{QStringLiteral("date_time"), QStringLiteral("Charge Date")}, {QStringLiteral("source"), QStringLiteral("Source")},
                                 {QStringLiteral("charge_name"), QStringLiteral("Charge Name")},
                                 {QStringLiteral("amount"), QStringLiteral("$ Amount")}});
    titledIn(QStringLiteral("Receipt A/R Charges"), grdReceiptCharges);
    grdReceiptPrepaids = newGrid(this, "grdReceiptPrepaids", adsReceiptPrepaids,
                                 {{QStringLiteral("the_date"), QStringLiteral("Paid Date")},
                                  {QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                                  {QStringLiteral("num"), QStringLiteral("Document #")}, {QStringLiteral("amount"), QStringLiteral("$ Amount")}});
    titledIn(QStringLiteral("Receipt A/R Prepaids"), grdReceiptPrepaids);
    details->addWidget(arSplit);
    split->addWidget(details);
    // Extra width is shared 2 to 5 between receipts and details, while the left side keeps its
    // minimum of 360.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 5);
    layout->addWidget(split, 1);

    popReceipts = Named("popReceipts", new QMenu(this));
    actPrintReceipt = Named("actPrintReceipt", popReceipts->addAction(QStringLiteral("Print Current Receipt")));
    actPrintVendorInvoices = Named("actPrintVendorInvoices", popReceipts->addAction(QStringLiteral("Print Vendor Invoices")));
    actDeleteReceipt = Named("actDeleteVendorReceipt", popReceipts->addAction(QStringLiteral("Delete Receipt...")));
    actRefreshReceipts = Named("actRefreshReceipts", popReceipts->addAction(QStringLiteral("Refresh Receipts")));
    popReceiptCars = Named("popReceiptCars", new QMenu(this));
    actPrintCarInvoice = Named("actPrintCarInvoice", popReceiptCars->addAction(QStringLiteral("Print Vendor Invoice For This Car")));
    actCarPayments = Named("actCarPayments", popReceiptCars->addAction(QStringLiteral("Car Payments")));
    actRemoveCar = Named("actRemoveCarFromVendorReceipt", popReceiptCars->addAction(QStringLiteral("Remove Car Form Reciept...")));
    popReceiptPayments = Named("popReceiptPayments", new QMenu(this));
    actChangeDocNumber = Named("actChangeDocNumber", popReceiptPayments->addAction(QStringLiteral("Change Payment Document #...")));
    // Each menu belongs to one grid, so its actions work on the current row of that grid's list.
    AttachGridPopup(grdReceipts, popReceipts);
    AttachGridPopup(grdReceiptCars, popReceiptCars);
    AttachGridPopup(grdReceiptPayments, popReceiptPayments);

    // Opens the payments of one vehicle in a dialog that exists only for this call. It is a
    // callable like the print functions, so the action does not depend on the dialog itself.
    EditCarPayments = [this](qint64 inventoryId) {
        TfrmEditChecks checks(this, Dm());
        checks.Execute(int(inventoryId));
    };
    // The buttons trigger the menu actions, so a button and its menu entry share one handler and
    // one enabled state.
    connect(btnPrintReceipt, &QPushButton::clicked, actPrintReceipt, &QAction::trigger);
    connect(btnPrintInvoices, &QPushButton::clicked, actPrintVendorInvoices, &QAction::trigger);
    connect(actPrintReceipt, &QAction::triggered, this, [this] {
        if (actPrintReceipt->isEnabled())
            PreviewReceipt(currentReceipt());
    });
    connect(actPrintVendorInvoices, &QAction::triggered, this, &TfrmVendorReceiptsPage::PrintVendorInvoices);
    connect(actDeleteReceipt, &QAction::triggered, this, &TfrmVendorReceiptsPage::DeleteReceipt);
    connect(actRefreshReceipts, &QAction::triggered, this, &TfrmVendorReceiptsPage::RefreshReceipts);
    // A single vehicle goes through printInvoices as a list of one, which gives it the same status
    // text and error message as a whole receipt.
    connect(actPrintCarInvoice, &QAction::triggered, this, [this] {
        if (actPrintCarInvoice->isEnabled())
            printInvoices({TVehiclePdfMail{settledKey(adsReceiptCars, "inventory_id"), settledKey(adsReceiptCars, "ctrl_num"), {}, {}}},
                          QStringLiteral("WAIT!!! Printing Vendor Final INVOICE for Stock #%1..."));
    });
    connect(actCarPayments, &QAction::triggered, this, [this] {
        if (!actCarPayments->isEnabled())
            return;
        EditCarPayments(settledKey(adsReceiptCars, "inventory_id"));
        // The dialog may have changed the vehicle's payments, so the list is read again; the
        // inventory id brings the cursor back to the same vehicle.
        reopen(adsReceiptCars, currentReceipt(), "inventory_id");
        updateActions();
    });
    connect(actRemoveCar, &QAction::triggered, this, &TfrmVendorReceiptsPage::RemoveCar);
    connect(actChangeDocNumber, &QAction::triggered, this, &TfrmVendorReceiptsPage::ChangeDocNumber);
    // Moving to another receipt reads all four detail lists and the footer for it.
    connect(adsReceipts, &TAstaClientDataSet::afterScroll, this, [this] { readDetails(); });
    // Only these two lists get a connection of their own, because the actions depend on the
    // current vehicle and the current payment but not on charges or prepaids.
    for (TAstaClientDataSet *detail : {adsReceiptCars, adsReceiptPayments})
        connect(detail, &TAstaClientDataSet::afterScroll, this, [this] { updateActions(); });
    // No list is open yet, so this starts the page with its row actions disabled.
    updateActions();
}

qint64 TfrmVendorReceiptsPage::currentReceipt() const
{
    return settledKey(adsReceipts, "id");
}

// Shows the receipts of the given company and office. The keys must be set before the list is
// opened, since reopen binds them.
void TfrmVendorReceiptsPage::Open(qint64 companyId, qint64 officeId)
{
    setKeys(companyId, officeId);
    reopen(adsReceipts, 0, "id");
    // Called here as well, so that the details fit the list even if opening it moved no row, for
    // instance when it is empty.
    readDetails();
}

// Brings the details, the footer and the actions in line with the current receipt. No key is
// passed for the details, so a reread does not look for the vehicle or payment that was current
// before.
void TfrmVendorReceiptsPage::readDetails()
{
    const qint64 receipt = currentReceipt();
    // Without a receipt the lists are closed, so the rows of the one shown before do not stay on
    // screen.
    for (TAstaClientDataSet *detail : {adsReceiptPayments, adsReceiptCars, adsReceiptCharges, adsReceiptPrepaids}) {
        if (receipt > 0)
            reopen(detail, receipt);
        else
            detail->Close();
    }
    readFooter();
    // While the lists are opened one by one, their scroll signals may run updateActions with some
    // still showing the former receipt; this last call works on the finished state.
    updateActions();
}

// Asks the server for the sums instead of adding up the grid, because the grid leaves out part of
// the rows that count here.
void TfrmVendorReceiptsPage::readFooter()
{
    const qint64 receipt = currentReceipt();
    // The texts are cleared first, so that a missing receipt or a failed query leaves the footer
    // blank rather than with the sums of another receipt.
    for (const char *field : {"amount_in", "amount_out", "amount"})
        grdPaymentsFooter->SetText(QLatin1String(field), QString());
    if (receipt <= 0 || !Dm())
        return;
    // Incoming rows add to amount and outgoing rows subtract: 150 in and 900 out give -750.
    TAstaClientDataSet sums(nullptr, Dm()->DataConnection());
    // Over every row the receipt wrote, its offsets too.
    sums.SetSQL(QStringLiteral("select sum(case when nvl(AP.outgoing, 0) = 0 then AP.amount else 0 end) as in_amount, "
                               "sum(case when nvl(AP.outgoing, 0) = 0 then 0 else AP.amount end) as out_amount, "
                               "sum(case when nvl(AP.outgoing, 0) = 0 then AP.amount else -AP.amount end) as amount "
                               "from pl_buyer_payment AP where AP.receipt_id = :receipt_id and nvl(AP.auto, 0) in (1, 2)"));
    sums.ParamByName(QStringLiteral("receipt_id"))->SetValue(receipt);
    try {
        // An error here shows no message, and the footer stays blank.
        sums.Open();
    } catch (const ZException &) {
        return;
    }
    // Each sum under its column.
    const auto sum = [&sums](const char *field) { return sums.FieldByName(QLatin1String(field))->AsMoney().formatCurrency(); };
    grdPaymentsFooter->SetText(QStringLiteral("amount_in"), sum("in_amount"));
    grdPaymentsFooter->SetText(QStringLiteral("amount_out"), sum("out_amount"));
    grdPaymentsFooter->SetText(QStringLiteral("amount"), sum("amount"));
}

// Sets each action from the lists as they stand, and the two buttons from their actions. Removing
// a vehicle compares the current payment's amount_out with the current vehicle's result: 900
// against 250 leaves 650 and is allowed, 250 against 250 would leave 0 and is not. A loss has a
// negative result and so does not stand in the way.
void TfrmVendorReceiptsPage::updateActions()
{
    const bool receipts = adsReceipts->Active() && !adsReceipts->IsEmpty();
    // Details count only while there is a receipt, so a detail list that still holds rows cannot
    // enable anything without one.
    const bool cars = receipts && adsReceiptCars->Active() && !adsReceiptCars->IsEmpty();
    const bool payments = receipts && adsReceiptPayments->Active() && !adsReceiptPayments->IsEmpty();
    actDeleteReceipt->setEnabled(receipts);
    actPrintVendorInvoices->setEnabled(receipts);
    // Printing the receipt also needs the company to have been found by setKeys; deleting it and
    // printing the invoices do not.
    actPrintReceipt->setEnabled(receipts && CompanyLoaded());
    actPrintCarInvoice->setEnabled(cars);
    actCarPayments->setEnabled(cars);
    // Only while the payment stays above 0 without the vehicle; a receipt's only vehicle stays.
    actRemoveCar->setEnabled(cars && payments && adsReceiptCars->RecordCount() >= 2
                             && adsReceiptPayments->FieldByName(QStringLiteral("amount_out"))->AsMoney()
                                    > adsReceiptCars->FieldByName(QStringLiteral("result"))->AsMoney());
    actChangeDocNumber->setEnabled(payments);
    btnPrintReceipt->setEnabled(actPrintReceipt->isEnabled());
    btnPrintInvoices->setEnabled(actPrintVendorInvoices->isEnabled());
}

// Reads the receipts again and stays on the current one by its id; the details follow.
void TfrmVendorReceiptsPage::RefreshReceipts()
{
    reopen(adsReceipts, 0, "id");
    readDetails();
}

// Deletes the current receipt on the server, which opens its positions again. The handler tests
// the action itself, so a direct call obeys the same condition as the menu.
void TfrmVendorReceiptsPage::DeleteReceipt()
{
    if (!actDeleteReceipt->isEnabled() ||
        !Interaction().AskYesNo(
            this, QStringLiteral("Confirmation"),
            QStringLiteral("Do You Want To Delete Selected Payment Receipt and Open All Positions Closed By This Document?")))
        return;
    const bool done = runRoutine(QStringLiteral("select oresult from pkg_pl_complex_payment.delete_vendor_payment_type_2(:id)"),
                                 {{QStringLiteral("id"), currentReceipt()}});
    // The list is read again even after a refusal, since the receipt may have changed meanwhile.
    RefreshReceipts();
    // Sent only on success and after this page has been read again, so a listener that looks at it
    // finds the new state.
    if (done)
        Q_EMIT itemsReopened();
}

// Takes the current vehicle out of the receipt and leaves the receipt in place.
void TfrmVendorReceiptsPage::RemoveCar()
{
    if (!actRemoveCar->isEnabled() ||
        !Interaction().AskYesNo(
            this, QStringLiteral("Confirmation"),
            QStringLiteral("Do You Want To Remove Selected Car For The Receipt and Mark It Unpaid By Vendor?")))
        return;
    const bool done = runRoutine(QStringLiteral("select oresult from pkg_pl_complex_payment.remove_vendor_payment_car(:receipt, :car)"),
                                 {{QStringLiteral("receipt"), currentReceipt()}, {QStringLiteral("car"), settledKey(adsReceiptCars, "inventory_id")}});
    // Only the details are read again: the action needs at least two vehicles, so the receipt
    // still has one and keeps its row in the list.
    readDetails();
    if (done)
        Q_EMIT itemsReopened();
}

// Asks for a new document number, offering the current one. Cancelling ends without a reread;
// every other way out, a rejected entry included, goes through RefreshReceipts at the end.
void TfrmVendorReceiptsPage::ChangeDocNumber()
{
    if (!actChangeDocNumber->isEnabled() ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirmation"),
                                QStringLiteral("Do You Want To Change Payment Document #?")))
        return;
    const std::optional<QString> typed =
        Interaction().PromptLine(this, QStringLiteral("Enter"), QStringLiteral("New Document #:"),
                                 adsReceiptPayments->FieldByName(QStringLiteral("num"))->AsString());
    if (!typed)
        return;
    // Blanks around the number are removed before it is tested, so an entry of blanks counts as
    // empty and does not use up the limit of 10 characters.
    const QString number = typed->trimmed();
    if (number.isEmpty()) {
        Interaction().Inform(this, QStringLiteral("Information"), QStringLiteral("Payment Document # Cannot Be Empty!"));
    } else if (number.size() > 10) {
        Interaction().Inform(this, QStringLiteral("Information"),
                             QStringLiteral("Payment Document # Cannot Be More Than 10 Digits!"));
    } else {
        // The server changes the number on every row of the receipt and names the receipt after
        // this payment's type; it also refuses what is not digits.
        runRoutine(QStringLiteral("select oresult from pkg_pl_complex_payment.change_receipt_doc_number(:receipt, :payment, :num)"),
                   {{QStringLiteral("receipt"), currentReceipt()},
                    {QStringLiteral("payment"), settledKey(adsReceiptPayments, "id")},
                    {QStringLiteral("num"), number}});
    }
    // The receipt's name can change with the number, so the receipt list is read again and not
    // just the payments.
    RefreshReceipts();
}

// Prints the invoices of all vehicles of the current receipt, taken from the vehicle list already
// on the page.
void TfrmVendorReceiptsPage::PrintVendorInvoices()
{
    if (!actPrintVendorInvoices->isEnabled())
        return;
    QList<TVehiclePdfMail> vehicles;
    // The cells are read by row number, which leaves the current vehicle where it is. If the list
    // is closed the loop does not run and nothing is printed.
    for (int row = 0; adsReceiptCars->Active() && row < adsReceiptCars->RecordCount(); ++row)
        vehicles << TVehiclePdfMail{adsReceiptCars->CellValue(row, adsReceiptCars->FieldByName(QStringLiteral("inventory_id"))->Index()).toLongLong(),
                                    adsReceiptCars->CellValue(row, adsReceiptCars->FieldByName(QStringLiteral("ctrl_num"))->Index()).toLongLong(),
                                    {}, {}};
    printInvoices(vehicles, QStringLiteral("WAIT!!! Printing Vendor Final INVOICE for Stock #%1..."));
}

// ---- TfrmPaymentsToVendorPage -------------------------------------------------------------

TfrmPaymentsToVendorPage::TfrmPaymentsToVendorPage(TdmMain *dataModule, QWidget *parent)
    : TVendorSettledPage(dataModule, parent)
{
    setObjectName(QStringLiteral("tsPaymentsToVendor"));
    setWindowTitle(QStringLiteral("Payments To Vendor"));
    // The inner join leaves out payments without a receipt. Only outgoing rows with auto 2 and
    // complex 2 are listed, so the amount needs no sign here, unlike on the receipts page. The
    // payee is the payment's own if set, else the name found through the receipt's filing id, else
    // that of the vendor company.
    adsChecks = newList(
        "adsChecks",
        QStringLiteral("select P.id, T.name as payment_type, P.payment_type_id, P.the_date, coalesce(P.doc_number, P.num::text) as doc_number, "
                       "P.amount, R.id as receipt_id, R.name as receipt_name, R.the_date as receipt_date, "
                       "coalesce(P.payee, O.name, C.name) as payee, P.description, P.created_date "
                       "from pl_buyer_payment P join pl_buyer_payment_receipt R on R.id = P.receipt_id "
                       "left join pl_payment_type T on T.id = P.payment_type_id left join pl_orgbox O on O.id = R.filing_id "
                       "left join pl_company C on C.id = R.vendor_company_id "
                       "where %1 and nvl(P.outgoing, 0) <> 0 and P.complex = 2 and P.auto = 2 "
                       "order by P.the_date desc, P.payment_type_id, P.num, P.orgbox_id, P.amount")
            .arg(QLatin1String(kReceiptsOfTheVendor)));
    auto *layout = new QVBoxLayout(this);
    gridChecks = newGrid(this, "gridChecks", adsChecks,
                         {{QStringLiteral("id"), QStringLiteral("Check/EFT ID")}, {QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                          {QStringLiteral("the_date"), QStringLiteral("Document Date")}, {QStringLiteral("doc_number"), QStringLiteral("Document #")},
                          {QStringLiteral("amount"), QStringLiteral("Amount")}, {QStringLiteral("receipt_id"), QStringLiteral("Receipt #")},
                          {QStringLiteral("receipt_name"), QStringLiteral("Receipt Name")}, {QStringLiteral("payee"), QStringLiteral("Payee Name")},
                          {QStringLiteral("created_date"), QStringLiteral("Created Date")}},
                         {{QStringLiteral("receipt_name"), 16}, {QStringLiteral("payee"), 28}, {QStringLiteral("created_date"), 24}});
    layout->addWidget(gridChecks, 1);
    btnPrintCheck = NamedButton(this, "btnPrintCheck", QStringLiteral("Print Check"));
    btnPrintCheckReceipt = NamedButton(this, "btnPrintCheckReceipt", QStringLiteral("Print Check Receipt"));
    btnPrintCheckInvoices = NamedButton(this, "btnPrintCheckInvoices", QStringLiteral("Print Check Invoices"));
    layout->addLayout(ButtonRow({btnPrintCheck, btnPrintCheckReceipt, btnPrintCheckInvoices}));

    popChecks = Named("popChecks", new QMenu(this));
    actPrintCheck = Named("actPrintCheck", popChecks->addAction(QStringLiteral("Print Check")));
    actPrintCheckReceipt = Named("actPrintCheckReceipt", popChecks->addAction(QStringLiteral("Print Check Receipt")));
    actPrintCheckInvoices = Named("actPrintCheckInvoices", popChecks->addAction(QStringLiteral("Print Check Invoices")));
    actEmailPdfs = Named("actEmailPdfs", popChecks->addAction(QStringLiteral("E-Mail PDF File With All Docs...")));
    actRefreshChecks = Named("actRefreshChecks", popChecks->addAction(QStringLiteral("Refresh Checks")));
    AttachGridPopup(gridChecks, popChecks);

    // Messages and progress of the mailer appear on this page. Its FaxSuffix is not set here but
    // in Open, from the session.
    Mailer.Owner = this;
    Mailer.InformCaption = QStringLiteral("Information");
    Mailer.Status = [this](const QString &text) { say(text); };
    BindProgramMailer(Mailer, Dm());

    connect(btnPrintCheck, &QPushButton::clicked, actPrintCheck, &QAction::trigger);
    connect(btnPrintCheckReceipt, &QPushButton::clicked, actPrintCheckReceipt, &QAction::trigger);
    connect(btnPrintCheckInvoices, &QPushButton::clicked, actPrintCheckInvoices, &QAction::trigger);
    // The date is passed as text in upper case with the month's short English name, whatever the
    // user's locale: 5 March 2024 becomes 05-MAR-2024.
    connect(actPrintCheck, &QAction::triggered, this, [this] {
        if (actPrintCheck->isEnabled())
            PreviewCheck(settledKey(adsChecks, "id"),
                         QLocale::c().toString(adsChecks->FieldByName(QStringLiteral("the_date"))->AsDateTime().date(), QStringLiteral("dd-MMM-yyyy")).toUpper());
    });
    connect(actPrintCheckReceipt, &QAction::triggered, this, [this] {
        if (actPrintCheckReceipt->isEnabled())
            PreviewReceipt(currentReceipt());
    });
    connect(actPrintCheckInvoices, &QAction::triggered, this, &TfrmPaymentsToVendorPage::PrintCheckInvoices);
    connect(actEmailPdfs, &QAction::triggered, this, &TfrmPaymentsToVendorPage::EmailPdfs);
    connect(actRefreshChecks, &QAction::triggered, this, &TfrmPaymentsToVendorPage::RefreshChecks);
    // The payment type can differ from row to row, so whether a check can be printed is decided
    // anew at each move.
    connect(adsChecks, &TAstaClientDataSet::afterScroll, this, [this] { updateActions(); });
    updateActions();
}

// The receipt the current payment belongs to, not the payment's own id; printing and mailing work
// on the whole receipt.
qint64 TfrmPaymentsToVendorPage::currentReceipt() const
{
    return settledKey(adsChecks, "receipt_id");
}

// Sets the keys and reads the payments. There are no detail lists here, so the reread and the
// actions are all that follows.
void TfrmPaymentsToVendorPage::Open(qint64 companyId, qint64 officeId)
{
    setKeys(companyId, officeId);
    if (Dm())
        Mailer.FaxSuffix = Dm()->Session.FaxSuffix;
    RefreshChecks();
}

// Stays on the same payment by its id, then adjusts the actions, which also covers a list that
// came back empty or closed.
void TfrmPaymentsToVendorPage::RefreshChecks()
{
    reopen(adsChecks, 0, "id");
    updateActions();
}

// Printing needs a row and a company that was found, while mailing needs only a row. The buttons
// copy the state of their actions, so they are set last.
void TfrmPaymentsToVendorPage::updateActions()
{
    const bool rows = adsChecks->Active() && !adsChecks->IsEmpty();
    // Only a check has a check to print; a wire or cash payment has not.
    actPrintCheck->setEnabled(rows && CompanyLoaded() && settledKey(adsChecks, "payment_type_id") == 2);
    actPrintCheckReceipt->setEnabled(rows && CompanyLoaded());
    actPrintCheckInvoices->setEnabled(rows && CompanyLoaded());
    actEmailPdfs->setEnabled(rows);
    btnPrintCheck->setEnabled(actPrintCheck->isEnabled());
    btnPrintCheckReceipt->setEnabled(actPrintCheckReceipt->isEnabled());
    btnPrintCheckInvoices->setEnabled(actPrintCheckInvoices->isEnabled());
}

// This page holds no vehicle list, so the vehicles are asked from the server first. The status set
// here gives way to one text per vehicle, and printInvoices clears it at the end, even if no
// vehicle was found.
void TfrmPaymentsToVendorPage::PrintCheckInvoices()
{
    if (!actPrintCheckInvoices->isEnabled())
        return;
    say(QStringLiteral("Looking for Vehicles of this Receipt..."));
    printInvoices(receiptVehicles(currentReceipt()), QStringLiteral("Building Vendor Invoice for Stock #%1 (%2 of %3)..."));
}

// Hands the vehicles of the current payment's receipt to the mailer. If they could not be read,
// the error has been shown and the mailer gets an empty list.
void TfrmPaymentsToVendorPage::EmailPdfs()
{
    if (!actEmailPdfs->isEnabled())
        return;
    Mailer.Run(receiptVehicles(currentReceipt()));
}
