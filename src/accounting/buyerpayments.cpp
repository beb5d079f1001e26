/*
 * Builds the buyer payment desk and keeps its lists, selection and sums in step. The constructor
 * sets up the queries, tabs and connections; PrepareData then loads a buyer, and openTab reads a
 * tab's list each time the tab is chosen. Ticked rows run through vehiclesSelectionChanged and
 * RecomputeSelectedTotals into three sums, which decide the payment buttons and are handed to the
 * posting code through CurrentSelection. The flag m_following silences these handlers while the
 * desk itself changes rows, so each change ends in one recount. Tab positions are used as numbers
 * throughout, so their order matters.
 */
#include "accounting/buyerpayments.h"

#include "accounting/buyercallstab.h"
#include "accounting/buyercommentstab.h"
#include "accounting/buyerdeskactions.h"
#include "accounting/buyerinfobox.h"
#include "accounting/buyerreceiptupkeep.h"
#include "accounting/buyermarkpaid.h"
#include "accounting/editreceipt.h"
#include "accounting/gridselection.h"
#include "accounting/receiptrules.h"
#include "common/zexception.h"
#include "frame/bases/notavailable.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridfooter.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/formatvalue.h"
#include "frame/ucl/ucl.h"
#include "printing/documents/receipts.h"
#include "printing/documents/saleday.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMultiHash>
#include <QScopeGuard>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace BuyerReceiptRules;

namespace {

// One list feeds the select lists, the grid columns, the footer sums and the money format. A fee
// added here also needs a title at the same position in feeTitles, and its column in each table or
// view that feeColumns is used with.
const char *const kFees[] = {"buyer_fee", "draft_fee", "misc_fee", "tax_fee", "delivery_fee", "internet_fee",
                             "late_fee",  "gate_fee",  "load_fee", "storage_fee", "renege_fee", "title_fee"};

using TColumns = QList<std::pair<QString, QString>>;

// The twelve fee columns with their titles, in the order the vehicle lists show them.
TColumns feeTitles()
{
    // Titles pair with the field names by position. The assertion below catches a missing title at
    // compile time, but not two titles in the wrong order.
    static const char *const titles[] = {"Buyer Fee", "Draft Fee", "Misc. Fee", "Sales Tax", "Delivery Fee", "Internet Fee",
                                         "Late Fee",  "Gate Fee",  "Loading Fee", "Storage Fee", "Renege Fee", "Title Fee"};
    static_assert(std::size(titles) == std::size(kFees));
    TColumns columns;
    for (std::size_t f = 0; f < std::size(kFees); ++f)
        columns.append({QLatin1String(kFees[f]), QLatin1String(titles[f])});
    return columns;
}

// The twelve fee columns of the table or view under the alias, for a select list.
QString feeColumns(const char *alias)
{
    // For the alias "U" the text begins "U.buyer_fee, U.draft_fee" and ends without a comma, so it
    // can stand in the middle of a select list.
    QStringList columns;
    for (const char *fee : kFees)
        columns << QLatin1String(alias) + u'.' + QLatin1String(fee);
    return columns.join(QStringLiteral(", "));
}

// The other pools' footer: the count of their vehicles under the VIN and each sum under its
// column (the sale amount, the twelve fees and the total, those that are 0 too) as money.
void showVehicleTotals(TGridFooter *footer, const TAstaClientDataSet *data)
{
    // A closed list counts as no rows, so the footer shows zeros instead of the figures of the
    // buyer before.
    const int rows = data->Active() ? data->RecordCount() : 0;
    footer->SetText(QStringLiteral("vin"), FormatValue(QStringLiteral(" #,##0"), rows));
    QList<const char *> sums{"bid_paid", "total_amount"};
    for (const char *fee : kFees)
        sums << fee;
    // Each column is added up in a pass of its own over the rows in memory; no query is made.
    for (const char *field : std::as_const(sums)) {
        Money total;
        for (int row = 0; row < rows; ++row)
            total += GridSelection::cellMoney(data, row, field);
        footer->SetText(QLatin1String(field), total.formatCurrency());
    }
}

// The Totals box: the count of all unpaid vehicles and every sum they add up to, fees that are
// 0 included, four fees to a line.
QString unpaidTotals(const TAstaClientDataSet *data)
{
    // This box has its own order and plural captions, apart from feeTitles. A line is written out
    // only once it holds four fees, so the number of entries must stay a multiple of four or the
    // last ones would not appear.
    static const std::pair<const char *, const char *> fees[] = {
        {"buyer_fee", "Buyer Fees"},     {"misc_fee", "Misc. Fees"},   {"tax_fee", "Sales Tax"},       {"delivery_fee", "DeliveryFees"},
        {"internet_fee", "Internet Fees"}, {"late_fee", "Late Fees"},  {"draft_fee", "Draft Fees"},    {"storage_fee", "Storage Fees"},
        {"renege_fee", "Renege Fees"},   {"title_fee", "Title Fees"},  {"gate_fee", "Gate Fees"},      {"load_fee", "Loading Fees"}};
    const int rows = data->Active() ? data->RecordCount() : 0;
    // Closed lists give 0 rows and so $0.00 for each sum. The list is walked once per figure,
    // which is done in memory.
    const auto sum = [data, rows](const char *field) {
        Money total;
        for (int row = 0; row < rows; ++row)
            total += GridSelection::cellMoney(data, row, field);
        return total;
    };
    QStringList lines{QStringLiteral("Vehicles: %1    Bid Amount: %2    Sale Amount: %3")
                          .arg(QLocale(QLocale::English).toString(rows), sum("bid_amount").format(), sum("sale_amount").format())};
    QStringList line;
    for (const auto &[field, caption] : fees) {
        line << QStringLiteral("%1: %2").arg(QLatin1String(caption), sum(field).format());
        if (line.size() == 4) {
            lines << line.join(QStringLiteral("    "));
            line.clear();
        }
    }
    lines << QStringLiteral("Total Amount: ") + sum("total_amount").formatCurrency();
    return lines.join(QLatin1Char('\n'));
}

// The kind each payment action hands to the receipt editor, and the types whose flags refuse it.
struct PaymentKindRow
{
    const char *name;
    const char *caption;
    int kind;
    // The action is disabled if the buyer or the company refuses even one of these types. Cash +
    // Check names both, so refusing checks disables it while plain Cash stays available; an empty
    // list is never refused.
    QList<int> refusedBy;
};
// The row order is shared with payActions in the constructor and with actions in
// updatePaymentActions, which are matched to it by index. A kind added or moved here must be added
// or moved in both, or a button would post or be refused as another kind.
const QList<PaymentKindRow> kPaymentKinds = {
    {"actPayCash", "Cash...", Cash, {Cash}},
    {"actPayCheck", "Check...", Check, {Check}},
    {"actPayMoneyOrder", "Money Order...", MoneyOrder, {MoneyOrder}},
    {"actPayCashiersCheck", "Cashiers Check...", CashiersCheck, {CashiersCheck}},
    {"actPayCreditCard", "Credit Card...", CreditCard, {CreditCard}},
    {"actPayWire", "Wire...", Wire, {Wire}},
    {"actPayFloorPlan", "Floor Plan...", FloorPlan, {FloorPlan}},
    {"actPayDraft", "Draft...", Draft, {Draft}},
    {"actPayCash_Check", "Cash + Check...", CashAndCheck, {Cash, Check}},
    {"actPayCash_CashiersCheck", "Cash + Cashiers Check...", CashAndCashiersCheck, {Cash, CashiersCheck}},
    {"actPayComplex", "Complex Payment...", Complex, {}},
};

} // namespace

// With a bidder id above 0 the condition takes that bidder's rows only; with 0 it takes those of
// all the company's bidders. The outer parentheses matter: the condition holds an "or", and
// RereadUnpaidRow puts further "and" terms behind it.
QString TfrmBuyerPayments::buyerCondition(const char *column)
{
    return QStringLiteral("((:bidder_id > 0 and %1 = :bidder_id) or (:bidder_id = 0 and %1 in "
                          "(select O.id from pl_orgbox O where O.company_id = :company_id and O.type = 6)))")
        .arg(QLatin1String(column));
}

// Goes from queries to widgets to connections to helper objects, as each step uses the ones before
// it. No list is opened here; they have neither a connection nor key values until bindKeys has
// run. The data sets are children of the desk and go with it.
TfrmBuyerPayments::TfrmBuyerPayments(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsUnpaid(new TAstaClientDataSet(this))
    , adsBuyerARCharges(new TAstaClientDataSet(this))
    , adsBuyerPayments(new TAstaClientDataSet(this))
    , adsWillCalls(new TAstaClientDataSet(this))
    , adsBuyerReceipts(new TAstaClientDataSet(this))
    , adsReceiptCars(new TAstaClientDataSet(this))
    , adsReceiptPayments(new TAstaClientDataSet(this))
    , adsReceiptARPayments(new TAstaClientDataSet(this))
    , adsReceiptARCharges(new TAstaClientDataSet(this))
    , adsChecks(new TAstaClientDataSet(this))
    , adsBuyerComments(new TAstaClientDataSet(this))
    , adsOtherPoolCars(new TAstaClientDataSet(this))
    , adsFloorPlanData(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmBuyerPayments"));
    setWindowTitle(QStringLiteral("Buyer Payments"));
    resize(1100, 720);
    // Makes the pairs ono_1, cno_1 up to ono_10, cno_10: the bidder's and the company's refusal of
    // each payment type. flagSet builds the same names from the type number, so the prefixes and
    // the range belong together.
    QStringList flags;
    for (int i = 1; i <= 10; ++i)
        flags << QStringLiteral("nvl(O.no_%1, 0) as ono_%1, nvl(C.no_%1, 0) as cno_%1").arg(i);
    // For company type 12 the balance and the credit limit are the bidder's own, for the others
    // the company's. The joins are left joins, so a bidder without a company row still comes back,
    // with flags of 0.
    adsMaster->SetSQL(QStringLiteral("select A.id, A.name, A.num, A.phone, A.fax, A.company_id, A.company_name, A.company_type_id, "
                                     "A.bidder_notes, C.charges_notes as company_notes, nvl(C.is_buyer, 0) as is_buyer, "
                                     "case when A.company_type_id = 12 then A.bidder_on_account else A.company_on_account end as display_onaccount, "
                                     "case when A.company_type_id = 12 then A.bidder_credit_limit else A.company_credit_limit end as display_creditlimit, %1 "
                                     "from vw_pl_buyer_orgbox A left join pl_orgbox O on O.id = A.id "
                                     "left join pl_company C on C.id = A.company_id where A.id = :Key")
                          .arg(flags.join(QStringLiteral(", "))));
    adsMaster->ParamByName(QStringLiteral("Key"))->SetDataType(ParamType::Integer);

    adsUnpaid->setObjectName(QStringLiteral("adsUnpaid"));
    // "Run #" is the sale line's first three letters and the vehicle's place on it ("Lan 9").
    // A sale's time is the vehicle's own (when it was sold), as every other window shows it; the
    // auction's date only stands in for a vehicle that has none.
    adsUnpaid->SetSQL(QStringLiteral("select 0 as selected, U.id as inventory_id, U.auction_id, "
                                     "coalesce(I.sale_date, U.the_date) as sale_date, "
                                     "U.code as auction, "
                                     "concat(substr(U.sale_line_name, 1, 3), ' ', U.seq_order) as seq_num, "
                                     "U.run_number, U.ctrl_num, U.year, "
                                     "U.make, U.model, U.total_amount, nvl(U.total_amount, 0) - nvl(U.sale_amount, 0) as total_fees, "
                                     "nvl(U.bid_amount, 0) as bid_amount, U.sale_amount, %1, U.vendor_billed_date, U.vendor_paid_date, "
                                     // Online: the sale carries the online mark, or the buyer bid in that auction as
                                     // an online bidder. Delivery: the buyer has the vehicle delivered (a delivery
                                     // fee, a scheduled date or an address).
                                     "case when nvl(AI.online_sale, 0) > 0 or exists (select 1 from pl_auction_buyers AB "
                                     "where AB.auction_id = U.auction_id and AB.buyer_id = U.buyer_id and nvl(AB.online_bidder, 0) > 0) "
                                     "then 1 else 0 end as online, case when nvl(U.delivery_fee, 0) <> 0 or I.delivery_date is not null "
                                     "or coalesce(trim(I.delivery_address), '') <> '' then 1 else 0 end as delivery "
                                     "from v_pl_sold_unpaid U left join pl_auction_inventory AI on AI.id = U.auction_inventory_id "
                                     "left join pl_inventory I on I.id = U.id where U.pool_id = :pool_id and %2 "
                                     "order by U.the_date, U.code, U.sale_line_name, U.seq_order")
                          .arg(feeColumns("U"),
                               buyerCondition("U.buyer_id")));
    adsBuyerARCharges->setObjectName(QStringLiteral("adsBuyerARCharges"));
    // Charges are open while no receipt has taken them, which may be stored as null or 0. They
    // narrow to one bidder by filing_id, whereas the prepaids below do so by orgbox_id.
    adsBuyerARCharges->SetSQL(QStringLiteral(
        "select 0 as selected, CC.id, CC.inventory_id, CC.date_time, CC.charge_name, initcap(CC.vendor_or_buyer) as source, "
        "I.ctrl_num, I.vin, CC.amount "
        "from pl_company_charges CC "
        "left join pl_inventory I on I.id = CC.inventory_id where CC.company_id = :company_id and CC.pool_id = :pool_id "
        "and ((CC.filing_id = :bidder_id) or (0 = :bidder_id)) and nvl(CC.receipt_id, 0) = 0 "
        "order by CC.date_time, CC.charge_name, CC.id"));
    adsBuyerPayments->setObjectName(QStringLiteral("adsBuyerPayments"));
    // The number shown falls back to the payment's own num when no document number was entered.
    // CP.id closes the sort order, so equal payments keep the same order from one reading to the
    // next.
    adsBuyerPayments->SetSQL(QStringLiteral(
        "select 0 as selected, CP.id, CP.inventory_id, CP.the_date, T.name as payment_type, "
        "coalesce(CP.doc_number, CP.num::text) as doc_number, "
        "I.ctrl_num, CP.amount from pl_buyer_payment CP left join pl_payment_type T on T.id = CP.payment_type_id "
        "left join pl_inventory I on I.id = CP.inventory_id where CP.company_id = :company_id and CP.pool_id = :pool_id "
        "and upper(CP.vendor_or_buyer) = 'BUYER' and ((CP.orgbox_id = :bidder_id) or (0 = :bidder_id)) and nvl(CP.receipt_id, 0) = 0 "
        "order by CP.the_date, CP.doc_number, CP.num, CP.payment_type_id, CP.id"));
    adsBuyerReceipts->setObjectName(QStringLiteral("adsBuyerReceipts"));
    // Payments made to the buyer count as negative. A receipt balances when payments equal
    // vehicles plus charges: 1,200 against 1,150 and 50 leaves 0, while 1,200 against 1,150 alone
    // leaves 50 and sets unbalanced. That column drives both the Bad tick and the Bad Receipts
    // filter.
    adsBuyerReceipts->SetSQL(QStringLiteral(
        "select X.*, case when X.payments - X.cars - X.ar_fees <> 0 then 1 else 0 end as unbalanced from ("
        "select R.id, R.the_date, R.name, "
        "(select nvl(sum(case when nvl(P.outgoing, 0) <> 0 then -P.amount else P.amount end), 0) from pl_buyer_payment P "
        "where P.receipt_id = R.id) as payments, "
        "(select nvl(sum(V.buyer_result), 0) from vw_pl_proceed_result V where V.receipt_id = R.id) as cars, "
        "(select nvl(sum(C.amount), 0) from pl_company_charges C where C.receipt_id = R.id) as ar_fees, "
        "nvl(R.receipt_done, 0) as receipt_done, case when nvl(R.complex, 0) <> 0 then 'Complex' end as complex, R.is_draft "
        "from pl_buyer_payment_receipt R where R.pool_id = :pool_id and nvl(R.vendor_company_id, 0) = 0 and nvl(R.filing_id, 0) = 0 "
        "and R.buyer_company_id = :company_id and ((R.buyer_id = :bidder_id) or (0 = :bidder_id))) X "
        "order by X.the_date desc, X.id desc"));
    adsReceiptCars->setObjectName(QStringLiteral("adsReceiptCars"));
    // The vehicles the receipt paid, each with its twelve fees and their total.
    adsReceiptCars->SetSQL(QStringLiteral("select AI.inventory_id, AI.auction_id, coalesce(I.sale_date, A.the_date) as the_date, A.code, "
                                          "I.ctrl_num, I.year, I.make, "
                                          "I.model, AI.sale_amount, %1, "
                                          "pl_sale_total_due(AI) - nvl(AI.sale_amount, 0) as total_fees, "
                                          "pl_sale_total_due(AI) as total_amount from pl_auction_inventory AI "
                                          "join pl_auction A on A.id = AI.auction_id join pl_inventory I on I.id = AI.inventory_id "
                                          "left join pl_sale_line SL on SL.id = AI.sale_line_id where AI.receipt_id = :receipt_id "
                                          "order by A.the_date, A.code, SL.name, AI.seq_order")
                               .arg(feeColumns("AI")));
    adsReceiptPayments->setObjectName(QStringLiteral("adsReceiptPayments"));
    // The condition here and the one for the prepaids below divide a receipt's payments without
    // overlap: this list takes complex 0, or complex 2 with auto 1 or 2, and the other takes
    // complex other than 0 with auto 0. A change to one must keep a payment from showing up in
    // both.
    adsReceiptPayments->SetSQL(QStringLiteral(
        "select P.the_date, T.name as payment_type, coalesce(P.doc_number, P.num::text) as doc_number, "
        "case when nvl(P.outgoing, 0) <> 0 then -P.amount else P.amount end as amount, P.description "
        "from pl_buyer_payment P left join pl_payment_type T on T.id = P.payment_type_id where P.receipt_id = :receipt_id "
        "and (nvl(P.complex, 0) = 0 or (nvl(P.complex, 0) = 2 and nvl(P.auto, 0) in (1, 2))) "
        "order by P.payment_type_id, P.the_date, P.doc_number"));
    // The buyer's earlier payments (A/R prepaids) and the A/R charges the receipt closed.
    adsReceiptARPayments->setObjectName(QStringLiteral("adsReceiptARPayments"));
    adsReceiptARPayments->SetSQL(QStringLiteral(
        "select P.id, P.the_date, T.name as payment_type, coalesce(P.doc_number, P.num::text) as doc_number, I.ctrl_num, "
        "case when nvl(P.outgoing, 0) <> 0 then -P.amount else P.amount end as amount, P.description "
        "from pl_buyer_payment P left join pl_payment_type T on T.id = P.payment_type_id "
        "left join pl_inventory I on I.id = P.inventory_id where P.receipt_id = :receipt_id "
        "and nvl(P.auto, 0) = 0 and nvl(P.complex, 0) <> 0 order by P.the_date, P.payment_type_id, P.amount"));
    adsReceiptARCharges->setObjectName(QStringLiteral("adsReceiptARCharges"));
    adsReceiptARCharges->SetSQL(QStringLiteral(
        "select C.id, C.date_time, C.charge_name, C.amount, I.ctrl_num, I.vin, I.year, I.make, I.model, I.color, "
        "nvl(C.was_automatic, 0) as was_automatic from pl_company_charges C left join pl_inventory I on I.id = C.inventory_id "
        "where C.receipt_id = :receipt_id order by C.date_time, C.charge_name, C.amount"));
    adsChecks->setObjectName(QStringLiteral("adsChecks"));
    // Lists the outgoing payments of the buyer's receipts, not receipts as such, so id is the
    // payment's and receipt_id the receipt's; the two print actions use one each. The payee falls
    // back from the name on the payment to the bidder and then to the company.
    adsChecks->SetSQL(QStringLiteral(
        "select P.id, T.name as payment_type, P.the_date, coalesce(P.doc_number, P.num::text) as doc_number, P.amount, R.id as receipt_id, "
        "R.name as receipt_name, coalesce(P.payee, O.name, C.name) as payee, P.created_date from pl_buyer_payment_receipt R "
        "join pl_buyer_payment P on P.receipt_id = R.id left join pl_payment_type T on T.id = P.payment_type_id "
        "left join pl_orgbox O on O.id = R.buyer_id left join pl_company C on C.id = R.buyer_company_id "
        "where R.pool_id = :pool_id and nvl(R.vendor_company_id, 0) = 0 and nvl(R.filing_id, 0) = 0 and R.buyer_company_id = :company_id "
        "and ((R.buyer_id = :bidder_id) or (0 = :bidder_id)) and nvl(P.outgoing, 0) <> 0 and nvl(P.complex, 0) = 2 and nvl(P.auto, 0) = 2 "
        "order by P.payment_type_id, P.the_date desc, P.num, P.orgbox_id, P.amount"));
    adsOtherPoolCars->setObjectName(QStringLiteral("adsOtherPoolCars"));
    // The session reads only its own pool's vehicles: the server answers the other pools' ones.
    adsOtherPoolCars->SetSQL(QStringLiteral("select * from pkg_pl_complex_payment.other_pools_unpaid_vehicles(cast(:id as integer))"));
    // Vehicles paid today by a floor plan company's credit that the company has not paid the
    // yard for yet: what the cashier tells the floor plan company to expect.
    adsFloorPlanData->setObjectName(QStringLiteral("adsFloorPlanData"));
    // One row for each floor plan company, its vehicles added up: 4,000 and 6,500 become 10,500.
    // Both sides of the date test drop the time, so a vehicle paid at any hour of the day counts.
    adsFloorPlanData->SetSQL(QStringLiteral(
        "select F.id, F.code, F.name, trunc(sysdate()) as paid_date, sum(I.fp_amount) as amount "
        "from pl_inventory I join pl_company F on F.id = I.fp_company_id "
        "where I.pool_id = :pool_id and I.fp_company_id > 0 and I.fp_paid_date is null and trunc(I.paid_date) = trunc(sysdate()) "
        "and I.buyer_id in (select O.id from pl_orgbox O where O.company_id = :company_id) "
        "group by F.id, F.code, F.name order by F.name"));

    auto *layout = new QVBoxLayout(pnlClient);
    auto *info = new QHBoxLayout;
    InfoBox = new TBuyerInfoBox(pnlClient);
    // These two point at labels the info box owns; they are not separate widgets.
    lblBalances = InfoBox->lblBalances;
    lblNoChecks = InfoBox->lblNoChecks;
    info->addWidget(InfoBox, 1);
    auto *totalsBox = Named("gbTotals", new QGroupBox(QStringLiteral("Totals"), pnlClient));
    auto *totalsLayout = new QVBoxLayout(totalsBox);
    lblTotals = Named("lblTotals", new QLabel(totalsBox));
    totalsLayout->addWidget(lblTotals);
    info->addWidget(totalsBox, 1);
    layout->addLayout(info);

    pgsBuyer = Named("pgsBuyer", new QTabWidget(pnlClient));
    layout->addWidget(pgsBuyer, 1);

    // Unpaid Vehicles: the payment toolbar, the vehicles, and the open A/R charges and prepaids.
    auto *unpaid = new QWidget(pgsBuyer);
    auto *unpaidLayout = new QVBoxLayout(unpaid);
    auto *bar = Named("tbUnpaid", new QToolBar(unpaid));
    btnPaymentMethod = Named("btnPaymentMethod", new QToolButton(bar));
    btnPaymentMethod->setText(QStringLiteral("Payment Method"));
    btnPaymentMethod->setPopupMode(QToolButton::InstantPopup);
    auto *methods = new QMenu(btnPaymentMethod);
    QMenu *paysBy = methods->addMenu(QStringLiteral("Buyer Pays By"));
    // Holds the addresses of the members, so the loop below can create each action and store it in
    // its own member. The order has to follow kPaymentKinds.
    QList<QAction **> payActions = {&actPayCash, &actPayCheck, &actPayMoneyOrder, &actPayCashiersCheck, &actPayCreditCard, &actPayWire,
                                    &actPayFloorPlan, &actPayDraft, &actPayCash_Check, &actPayCash_CashiersCheck, &actPayComplex};
    for (qsizetype i = 0; i < kPaymentKinds.size(); ++i) {
        const PaymentKindRow &row = kPaymentKinds.at(i);
        QAction *a = Named(row.name, new QAction(QString::fromLatin1(row.caption), this));
        *payActions[i] = a;
        paysBy->addAction(a);
        // The kind is copied into the handler, since the loop's reference is gone by the time the
        // action is triggered.
        connect(a, &QAction::triggered, this, [this, kind = row.kind] { PostBuyerPayment(kind); });
    }
    methods->addSeparator(); // Mark Paid and the pay-back follow, once the lists exist
    methods->setToolTipsVisible(true);
    btnPaymentMethod->setMenu(methods);
    bar->addWidget(btnPaymentMethod);
    bar->addSeparator();
    lblSelected = Named("lblSelected", new QLabel(bar));
    bar->addWidget(lblSelected);
    bar->addSeparator();
    chkPrintDocuments = Named("chkPrintDocuments", new QCheckBox(QStringLiteral("Print Buyer Documents"), bar));
    chkAutoSelect = Named("chkAutoSelect", new QCheckBox(QStringLiteral("Auto-select Stock# A/Rs"), bar));
    chkPrintDocuments->setChecked(true);
    chkAutoSelect->setChecked(true);
    bar->addWidget(chkPrintDocuments);
    bar->addWidget(chkAutoSelect);
    actEditSaleData = Named("actEditSaleData", new QAction(QStringLiteral("Edit Sale Data..."), this));
    actEditSaleData->setToolTip(QStringLiteral("Edit Bid Amount, Sale Amount, and Buyer Fee..."));
    actEditSaleData->setStatusTip(actEditSaleData->toolTip());
    // Stays disabled until the vehicle list has a current row; the connections near the end of the
    // constructor keep it so.
    actEditSaleData->setEnabled(false);
    unpaidLayout->addWidget(bar);
    auto *split = new QSplitter(Qt::Vertical, unpaid);
    // The ids used by the code, such as inventory_id and auction_id, are in the data set but not
    // among the shown columns, so handlers read them from the data and not from the grid.
    gridUnpaid = addList(split, "gridUnpaid", adsUnpaid,
                         {{QStringLiteral("selected"), QStringLiteral("$")}, {QStringLiteral("sale_date"), QStringLiteral("Sale Date")},
                          {QStringLiteral("auction"), QStringLiteral("Auction")},
                          {QStringLiteral("seq_num"), QStringLiteral("Run #")}, {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                          {QStringLiteral("year"), QStringLiteral("Year")}, {QStringLiteral("make"), QStringLiteral("Make")},
                          {QStringLiteral("model"), QStringLiteral("Model")}, {QStringLiteral("total_amount"), QStringLiteral("$Total Amount")},
                          {QStringLiteral("total_fees"), QStringLiteral("$Total Fees")},
                          {QStringLiteral("bid_amount"), QStringLiteral("$Bid Amount")},
                          {QStringLiteral("sale_amount"), QStringLiteral("$Sale Amount")},
                          {QStringLiteral("online"), QStringLiteral("Online")}, {QStringLiteral("delivery"), QStringLiteral("Delivery")}});
    // The query answers 1 or 0 for both fields, which are shown as ticks instead of numbers.
    gridUnpaid->SetCheckBoxFields({QStringLiteral("online"), QStringLiteral("delivery")});
    auto *arSplit = new QSplitter(Qt::Horizontal, split);
    grdBuyerARCharges = addList(arSplit, "grdBuyerARCharges", adsBuyerARCharges,
                                {{QStringLiteral("selected"), QStringLiteral("$")},
                                 {QStringLiteral("date_time"), QStringLiteral("A/R Charge Date")},
                                 {QStringLiteral("charge_name"), QStringLiteral("A/R Charge Name")},
                                 {QStringLiteral("source"), QStringLiteral("Source")},
                                 {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")}, {QStringLiteral("amount"), QStringLiteral("$ Amount")}});
    grdBuyerPayments = addList(arSplit, "grdBuyerPayments", adsBuyerPayments,
                               {{QStringLiteral("selected"), QStringLiteral("$")},
                                {QStringLiteral("the_date"), QStringLiteral("Paid Date")},
                                {QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                                {QStringLiteral("doc_number"), QStringLiteral("Document #")},
                                {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")}, {QStringLiteral("amount"), QStringLiteral("$ Amount")}});
    // Extra height goes to the vehicles and to the charges and prepaids in the ratio 3 to 2.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    unpaidLayout->addWidget(split, 1);
    // "$" ticks the selected rows; its title selects every row when none is selected and
    // clears the selection otherwise.
    for (TDBGrid *grid : {gridUnpaid, grdBuyerARCharges, grdBuyerPayments})
        GridSelection::showSelectionColumn(grid);
    auto *popup = new QMenu(gridUnpaid);
    actSelectCurrentVehicle = Named("actSelectCurrentVehicle", popup->addAction(QStringLiteral("Select Current Vehicle")));
    actSelectAllVehicles = Named("actSelectAllVehicles", popup->addAction(QStringLiteral("Select All Vehicles")));
    actSelectCarsForAuction = Named("actSelectCarsForAuction", popup->addAction(QStringLiteral("Select Cars for Auction")));
    actRefreshUnpaid = Named("actRefreshUnpaid", popup->addAction(QStringLiteral("Refresh Unpaid Vehicles")));
    actRefreshUnpaid->setShortcut(Qt::Key_F5);
    // A shortcut works only through a widget that is in use, and the popup is hidden most of the
    // time. Adding the action to the desk lets F5 refresh without the menu being open.
    addAction(actRefreshUnpaid);
    popup->addAction(actEditSaleData);
    // The callback names the entry by what it would do to the current row, since the same action
    // selects and unselects.
    AttachGridPopup(gridUnpaid, popup, [this] {
        const QModelIndex current = gridUnpaid->currentIndex();
        actSelectCurrentVehicle->setText(current.isValid() && gridUnpaid->selectionModel()->isRowSelected(current.row(), {})
                                             ? QStringLiteral("UnSelect Current &Vehicle")
                                             : QStringLiteral("Select Current Vehicle"));
    });
    connect(actSelectCurrentVehicle, &QAction::triggered, this, [this] {
        const QModelIndex current = gridUnpaid->currentIndex();
        if (current.isValid())
            gridUnpaid->selectionModel()->select(current, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    });
    connect(actSelectAllVehicles, &QAction::triggered, gridUnpaid, &QAbstractItemView::selectAll);
    connect(actSelectCarsForAuction, &QAction::triggered, this, [this] {
        const QModelIndex current = gridUnpaid->currentIndex();
        if (!current.isValid())
            return;
        // The auction is taken from the current row and the earlier selection dropped before the
        // matching rows are added, so the result holds that auction's vehicles and no others.
        const qint64 auction = GridSelection::cellId(adsUnpaid, current.row(), "auction_id");
        gridUnpaid->clearSelection();
        for (int row = 0; row < adsUnpaid->RecordCount(); ++row)
            if (GridSelection::cellId(adsUnpaid, row, "auction_id") == auction)
                gridUnpaid->selectionModel()->select(gridUnpaid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
    // RefreshSummary has to follow reopenUnpaid, which empties the selection but leaves the three
    // sums and the buttons for the recount.
    connect(actRefreshUnpaid, &QAction::triggered, this, [this] {
        reopenUnpaid();
        RefreshSummary();
        gridUnpaid->setFocus();
    });
    // Rows are selected whole, so each arrives as one index per column. Keeping column 0 alone
    // hands every row on once.
    connect(gridUnpaid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                QList<int> on, off;
                for (const QModelIndex &i : selected.indexes())
                    if (i.column() == 0)
                        on << i.row();
                for (const QModelIndex &i : deselected.indexes())
                    if (i.column() == 0)
                        off << i.row();
                vehiclesSelectionChanged(on, off);
            });
    // These two lists only recount. The link runs one way: a vehicle takes its charges and
    // prepaids along, but ticking a charge or prepaid does not tick the vehicle.
    for (TDBGrid *grid : {grdBuyerARCharges, grdBuyerPayments})
        connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { RecomputeSelectedTotals(); });
    // Tabs are addressed by the order in which they are added, starting with 0 here. openTab, the
    // caption set in RefreshSummary and the hiding in PrepareData use 1 and 5 and so on as plain
    // numbers, so a tab put in between shifts all of them.
    pgsBuyer->addTab(unpaid, QStringLiteral("Unpaid Vehicles"));

    CallsTab = new TBuyerCallsTab(this);
    pgsBuyer->addTab(CallsTab, QStringLiteral("Calls/IFs"));

    // Buyer Receipts: the receipts with their vehicles and payments, and their undo.
    auto *receipts = new QWidget(pgsBuyer);
    auto *receiptsLayout = new QVBoxLayout(receipts);
    auto *receiptBar = Named("tbReceipts", new QToolBar(receipts));
    cmbFilter = Named("cmbFilter", new QComboBox(receiptBar));
    // The position of an entry is its filter number in ApplyReceiptFilter: 0 shows everything and
    // 4 needs an amount.
    cmbFilter->addItems({QStringLiteral("All"), QStringLiteral("Bad Receipts"), QStringLiteral("$0.00 Payments"),
                         QStringLiteral("Has A/R Fees"), QStringLiteral("$ Amount?")});
    receiptBar->addWidget(new QLabel(QStringLiteral("Filter: "), receiptBar));
    receiptBar->addWidget(cmbFilter);
    // The bar prints; the receipts' popup holds the rest.
    actPrintReceipt = Named("actPrintReceipt", receiptBar->addAction(QStringLiteral("Print Current Receipt")));
    actDeleteReceipt = Named("actDeleteReceipt", new QAction(QStringLiteral("Delete Current Receipt..."), this));
    actClearReceipt = Named("actClearReceipt", new QAction(QStringLiteral("Clear Current Receipt..."), this));
    actRefreshReceipts = Named("actRefreshReceipts", new QAction(QStringLiteral("Refresh Receipts"), this));
    receiptsLayout->addWidget(receiptBar);
    auto *receiptSplit = new QSplitter(Qt::Vertical, receipts);
    grdReceipts = addList(receiptSplit, "grdReceipts", adsBuyerReceipts,
                          {{QStringLiteral("the_date"), QStringLiteral("Date")}, {QStringLiteral("id"), QStringLiteral("Receipt #")},
                           {QStringLiteral("payments"), QStringLiteral("$ Payments")},
                           {QStringLiteral("cars"), QStringLiteral("$ Cars")}, {QStringLiteral("ar_fees"), QStringLiteral("$ A/Rs")},
                           {QStringLiteral("complex"), QStringLiteral("Complex")}, {QStringLiteral("unbalanced"), QStringLiteral("Bad")}});
    grdReceipts->SetCheckBoxFields({QStringLiteral("unbalanced")});
    auto *details = new QTabWidget(receiptSplit);
    grdReceiptCars = addList(details, "grdReceiptCars", adsReceiptCars,
                             TColumns{{QStringLiteral("the_date"), QStringLiteral("Sale Date")}, {QStringLiteral("code"), QStringLiteral("Auction")},
                                      {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")}, {QStringLiteral("year"), QStringLiteral("Year")},
                                      {QStringLiteral("make"), QStringLiteral("Make")}, {QStringLiteral("model"), QStringLiteral("Model")},
                                      {QStringLiteral("sale_amount"), QStringLiteral("$Sale Amount")}}
                                 + feeTitles()
                                 + TColumns{{QStringLiteral("total_fees"), QStringLiteral("$Total Fees")},
                                            {QStringLiteral("total_amount"), QStringLiteral("$Total Amount")}});
    grdReceiptPayments = addList(details, "grdReceiptPayments", adsReceiptPayments,
                                 {{QStringLiteral("the_date"), QStringLiteral("Date")},
                                  {QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                                  {QStringLiteral("doc_number"), QStringLiteral("Document #")},
                                  {QStringLiteral("amount"), QStringLiteral("$ Amount")},
                                  {QStringLiteral("description"), QStringLiteral("Description")}});
    grdReceiptARPayments = addList(details, "grdReceiptARPayments", adsReceiptARPayments,
                                   {{QStringLiteral("the_date"), QStringLiteral("Paid Date")},
                                    {QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                                    {QStringLiteral("doc_number"), QStringLiteral("Document #")},
                                    {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                                    {QStringLiteral("amount"), QStringLiteral("$ Amount")},
                                    {QStringLiteral("description"), QStringLiteral("Description")}});
    grdReceiptARCharges = addList(details, "grdReceiptARCharges", adsReceiptARCharges,
                                  {{QStringLiteral("date_time"), QStringLiteral("A/R Charge Date")},
                                   {QStringLiteral("charge_name"), QStringLiteral("A/R Charge Name")},
                                   {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},
                                   {QStringLiteral("vin"), QStringLiteral("VIN")},
                                   {QStringLiteral("year"), QStringLiteral("Year")},
                                   {QStringLiteral("make"), QStringLiteral("Make")},
                                   {QStringLiteral("model"), QStringLiteral("Model")},
                                   {QStringLiteral("color"), QStringLiteral("Color")},
                                   {QStringLiteral("amount"), QStringLiteral("$ Amount")}});
    details->addTab(grdReceiptCars, QStringLiteral("Receipt Vehicles"));
    details->addTab(grdReceiptPayments, QStringLiteral("Receipt Payments"));
    details->addTab(grdReceiptARPayments, QStringLiteral("Receipt A/R Prepaids"));
    details->addTab(grdReceiptARCharges, QStringLiteral("Receipt A/R Charges"));
    receiptsLayout->addWidget(receiptSplit, 1);
    pgsBuyer->addTab(receipts, QStringLiteral("Buyer Receipts"));
    // The four detail lists follow the current receipt, so each move makes up to four queries.
    // They take their parameter and connection here and not through reopen, as they depend on the
    // receipt and not on the buyer.
    connect(adsBuyerReceipts, &TAstaClientDataSet::afterScroll, this, [this] {
        const qint64 receipt = adsBuyerReceipts->Active() && !adsBuyerReceipts->IsEmpty()
                                   ? adsBuyerReceipts->FieldByName(QStringLiteral("id"))->AsInteger()
                                   : 0;
        for (TAstaClientDataSet *detail : {adsReceiptCars, adsReceiptPayments, adsReceiptARPayments, adsReceiptARCharges}) {
            detail->SetConnection(adsMaster->Connection());
            detail->Close();
            detail->ParamByName(QStringLiteral("receipt_id"))->SetValue(receipt);
            // With no current receipt the details stay closed, so nothing of the previous receipt
            // remains on view.
            if (receipt > 0)
                detail->Open();
        }
    });
    // The activated signal comes from a choice by the user only, so the setCurrentIndex calls in
    // the code do not come back here. It also comes when the same entry is picked again, which
    // lets the cashier enter another amount.
    connect(cmbFilter, &QComboBox::activated, this, [this](int entry) {
        if (entry == 4) {
            const std::optional<QString> amount =
                Interaction().PromptLine(this, QStringLiteral("Enter"), QStringLiteral("$ Amount?"));
            if (!amount) {
                // The box already shows the new entry when the prompt is cancelled, so it is put
                // back to the filter still in force.
                cmbFilter->setCurrentIndex(m_receiptFilter);
                return;
            }
            ApplyReceiptFilter(entry, *amount);
        } else {
            ApplyReceiptFilter(entry);
        }
    });
    connect(actRefreshReceipts, &QAction::triggered, this, [this] { reopen(adsBuyerReceipts); });
    connect(actPrintReceipt, &QAction::triggered, this, [this] {
        if (!adsBuyerReceipts->Active() || adsBuyerReceipts->IsEmpty())
            return;
        const qint64 receipt = adsBuyerReceipts->FieldByName(QStringLiteral("id"))->AsInteger();
        // The query gives a text for complex receipts and nothing for the others, and that decides
        // which of the two documents is printed.
        if (adsBuyerReceipts->FieldByName(QStringLiteral("complex"))->AsString().isEmpty())
            PrintBuyerCarsForReceipt(receipt, false);
        else
            PrintBuyerComplexReceipt(receipt, false);
    });

    auto *checks = new QWidget(pgsBuyer);
    auto *checksLayout = new QVBoxLayout(checks);
    // This grid's parent and its vertical layout are used again by BuyerMarkPaid, which puts its
    // toolbar above the grid at position 0.
    gridChecks = addList(checks, "gridChecks", adsChecks,
                         {{QStringLiteral("id"), QStringLiteral("Check/EFT ID")}, {QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
                          {QStringLiteral("the_date"), QStringLiteral("Document Date")},
                          {QStringLiteral("doc_number"), QStringLiteral("Document #")}, {QStringLiteral("amount"), QStringLiteral("Amount")},
                          {QStringLiteral("receipt_id"), QStringLiteral("Receipt #")},
                          {QStringLiteral("receipt_name"), QStringLiteral("Receipt Name")},
                          {QStringLiteral("payee"), QStringLiteral("Payee Name")},
                          {QStringLiteral("created_date"), QStringLiteral("Created Date")}});
    checksLayout->addWidget(gridChecks);
    pgsBuyer->addTab(checks, QStringLiteral("Payments To Buyer"));

    CommentsTab = new TBuyerCommentsTab(this);
    pgsBuyer->addTab(CommentsTab, QStringLiteral("Bidder Comments"));

    auto *others = new QWidget(pgsBuyer);
    auto *othersLayout = new QVBoxLayout(others);
    // The column names differ from the desk's own vehicle list: the sale amount is bid_paid here,
    // and the footer adds up that field.
    grdOtherPoolsUnpaidCars = addList(others, "grdOtherPoolsUnpaidCars", adsOtherPoolCars,
                                      TColumns{{QStringLiteral("pool_name"), QStringLiteral("Auction Code")},
                                       {QStringLiteral("sale_date"), QStringLiteral("Sale Date")},
                                       {QStringLiteral("ctrl_num"), QStringLiteral("Ctrl #")}, {QStringLiteral("year"), QStringLiteral("Year")},
                                       {QStringLiteral("make"), QStringLiteral("Make")}, {QStringLiteral("model"), QStringLiteral("Model")},
                                       {QStringLiteral("color"), QStringLiteral("Color")}, {QStringLiteral("vin"), QStringLiteral("VIN")},
                                       {QStringLiteral("bid_paid"), QStringLiteral("Sale Amount")}}
                                          + feeTitles() + TColumns{{QStringLiteral("total_amount"), QStringLiteral("Total Amt")}});
    othersLayout->addWidget(grdOtherPoolsUnpaidCars);
    grdOtherPoolsFooter = Named("grdOtherPoolsFooter", new TGridFooter(grdOtherPoolsUnpaidCars, others));
    othersLayout->addWidget(grdOtherPoolsFooter);
    // The footer is computed once per reading; the rows are not edited on this tab, so it needs no
    // other trigger.
    connect(adsOtherPoolCars, &TAstaClientDataSet::afterOpen, this, [this] { showVehicleTotals(grdOtherPoolsFooter, adsOtherPoolCars); });
    pgsBuyer->addTab(others, QStringLiteral("Other Pools Unpaid Vehicles"));
    // Connected after the last addTab on purpose: adding the first tab already changes the current
    // index, and that must not start a reading while the desk is half built.
    connect(pgsBuyer, &QTabWidget::currentChanged, this, &TfrmBuyerPayments::openTab);
    StatusBar1 = Named("StatusBar1", new QStatusBar(pnlClient));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    btnOk->setText(QStringLiteral("Close"));
    btnCancel->hide();
    connect(actEditSaleData, &QAction::triggered, this, &TfrmBuyerPayments::actEditSaleDataExecute);
    // Four actions need a current vehicle, so they are set again whenever the list opens, moves or
    // closes.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterClose})
        connect(adsUnpaid, signal, this, [this] {
            const bool row = adsUnpaid->Active() && !adsUnpaid->IsEmpty();
            actEditSaleData->setEnabled(row);
            for (QAction *a : {actSelectCurrentVehicle, actSelectAllVehicles, actSelectCarsForAuction})
                a->setEnabled(row);
        });
    // Made once the lists, the print check box and the checks tab exist, as its constructor
    // reaches into them. Its two menu entries can only be added now, which puts them below the
    // separator set earlier.
    Closing = new BuyerMarkPaid(this);
    methods->addAction(Closing->actMarkPaid);
    methods->addSeparator();
    methods->addAction(Closing->actIssueCheck);
    // Sets the buttons for a desk without a buyer: the company id is not above 0 and nothing is
    // selected, so all payment kinds start disabled.
    updatePaymentActions();
    DeskActions = new TBuyerDeskActions(this);
    ReceiptUpkeep = new TBuyerReceiptUpkeep(this);
}

// Binds a grid to its data set with the given columns and returns it. A splitter receives the grid
// at once; under a tab widget or a plain page the caller still has to add it.
TDBGrid *TfrmBuyerPayments::addList(QWidget *parent, const char *gridName, TAstaClientDataSet *dataSet,
                                    const QList<std::pair<QString, QString>> &columns)
{
    auto *grid = Named(gridName, new TDBGrid(parent));
    grid->SetDataSet(dataSet);
    grid->ShowColumns(columns);
    // Every list but the comments keeps its column layout: a column moved or resized is saved,
    // and the saved layout comes back once the list's columns are first known (the narrow "$"
    // column of the selection lists before it).
    grid->SetLayoutFormName(QStringLiteral("frmBuyerPayments"));
    grid->SetLayoutStorageEnabled(dataSet != adsBuyerComments);
    // The flag is shared because the handler's captures are constant and it runs at every opening.
    // It is cleared only once columns are there, so an opening without columns leaves the layout
    // to be loaded next time.
    auto firstRead = std::make_shared<bool>(true);
    connect(dataSet, &TAstaClientDataSet::afterOpen, grid, [grid, dataSet, firstRead] {
        if (!*firstRead || !grid->Model() || grid->Model()->columnCount() == 0)
            return;
        *firstRead = false;
        if (dataSet->FindField(QStringLiteral("selected")))
            grid->SetColumnWidthsInChars({{QStringLiteral("selected"), 3}});
        if (grid->LayoutStorageEnabled())
            grid->LoadGridLayout();
    });
    // The same list of money fields is given to each data set, so a column with one of these names
    // shows 1234.5 as 1,234.50 on whichever tab it appears.
    QStringList amounts{QStringLiteral("amount"), QStringLiteral("total_amount"), QStringLiteral("total_fees"),
                        QStringLiteral("bid_amount"), QStringLiteral("sale_amount"), QStringLiteral("bid_paid")};
    for (const char *fee : kFees)
        amounts << QLatin1String(fee);
    dataSet->SetDisplayFormat(amounts, QStringLiteral("#,##0.00"));
    if (auto *splitter = qobject_cast<QSplitter *>(parent))
        splitter->addWidget(grid);
    return grid;
}

// One binder serves all the buyer's queries: it fills in the parameters a query has and passes
// over the others. A query picks its scope simply by naming a parameter.
void TfrmBuyerPayments::bindKeys(TAstaClientDataSet *dataSet) const
{
    dataSet->SetConnection(adsMaster->Connection());
    const auto bind = [dataSet](const char *name, const QVariant &value) {
        if (TParam *param = dataSet->FindParam(QLatin1String(name))) {
            param->SetDataType(ParamType::Integer);
            param->SetValue(value);
        }
    };
    // Without a data module the pool is 0, which still gives each query a value to run with.
    bind("pool_id", DataModule() ? DataModule()->Session.PoolId : 0);
    bind("company_id", m_companyId);
    // The bidder is bound only where PublicBuyersCompany holds; otherwise 0 is sent, and the
    // queries widen to all bidders of the company. Opening bidder 57 in an ordinary company thus
    // lists what its other bidders owe too.
    bind("bidder_id", PublicBuyersCompany() ? Key.toLongLong() : 0);
    bind("id", Key.toLongLong());
}

// The list is closed before its keys change, so the new rows are read with the values of the buyer
// now on the desk.
void TfrmBuyerPayments::reopen(TAstaClientDataSet *dataSet)
{
    dataSet->Close();
    bindKeys(dataSet);
    dataSet->Open();
}

// Reads the three selection lists together and leaves nothing selected. The sums and the label
// still hold the old values afterwards, so a caller has to go on to RefreshSummary, as all three
// callers do.
void TfrmBuyerPayments::reopenUnpaid()
{
    // The current vehicle is remembered by id, because its row number may change or vanish with
    // the new reading.
    const qint64 current = adsUnpaid->Active() && !adsUnpaid->IsEmpty() ? adsUnpaid->FieldByName(QStringLiteral("inventory_id"))->AsInteger() : 0;
    // Reopening and clearing raise selection signals for lists that are only partly read. The flag
    // makes both handlers return until all three are consistent again.
    m_following = true;
    for (TAstaClientDataSet *list : {adsUnpaid, adsBuyerARCharges, adsBuyerPayments})
        reopen(list);
    for (TDBGrid *grid : {gridUnpaid, grdBuyerARCharges, grdBuyerPayments})
        grid->clearSelection();
    // The order lists are normally kept up to date by RecomputeSelectedTotals, which is silenced
    // here, so they are emptied by hand. Left as they were, they would name rows of the lists that
    // have just been replaced.
    m_carOrder.clear();
    m_chargeOrder.clear();
    m_prepaidOrder.clear();
    m_following = false;
    if (current > 0)
        adsUnpaid->Locate(QStringLiteral("inventory_id"), current);
    showUnpaidTotals();
}

// Refreshes a single vehicle after an edit without reopening the list. False means the row could
// not be replaced, and its old values are still shown.
bool TfrmBuyerPayments::RereadUnpaidRow(qint64 inventoryId)
{
    if (!adsUnpaid->Active() || !adsUnpaid->Locate(QStringLiteral("inventory_id"), inventoryId))
        return false;
    const qint64 auction = adsUnpaid->FieldByName(QStringLiteral("auction_id"))->AsInteger();
    QString sql = adsUnpaid->SQL();
    const qsizetype order = sql.lastIndexOf(QLatin1String(" order by "));
    if (order < 0)
        return false;
    // The text goes in just before the sorting and so extends the where clause. The auction is
    // part of the condition because a vehicle alone need not name a single sale.
    sql.insert(order, QStringLiteral(" and U.id = :inventory_id and U.auction_id = :auction_id"));
    TAstaClientDataSet row(nullptr, adsMaster->Connection());
    row.SetSQL(sql);
    // Fills the pool, company and bidder exactly as for the full list, so a vehicle that has left
    // the list is not found here either.
    bindKeys(&row);
    row.ParamByName(QStringLiteral("inventory_id"))->SetValue(inventoryId);
    row.ParamByName(QStringLiteral("auction_id"))->SetValue(auction);
    row.Open();
    // No row means the vehicle is no longer unpaid or no longer this buyer's. The column count
    // must match too, as the values are handed over by position.
    if (row.RecordCount() != 1 || row.FieldCount() != adsUnpaid->FieldCount())
        return false;
    QVariantList values;
    for (int c = 0; c < row.FieldCount(); ++c)
        values << row.CellValue(0, c);
    adsUnpaid->ReplaceCurrentRow(values);
    // Only the Totals box is brought up to date here; the sum of the selected rows belongs to
    // RecomputeSelectedTotals.
    showUnpaidTotals();
    return true;
}

void TfrmBuyerPayments::openTab(int index)
{
    // No buyer has been loaded yet, so there are no keys to read a list with.
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    {
        // Nothing is clicked on half-read lists: the desk waits and says so until the tab is read.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        pnlClient->setEnabled(false);
        pgsBuyer->setVisible(false);
        ShowStatus(QStringLiteral("Please Wait! Loading Data from the Database..."));
        // Undoes the waiting state on each way out, a failed reading included. The panel is
        // enabled again only for a buyer with a company, the same rule as in PrepareData.
        const auto loaded = qScopeGuard([this] {
            ShowStatus(QString());
            pnlClient->setEnabled(m_companyId > 0);
            pgsBuyer->setVisible(true);
            QApplication::restoreOverrideCursor();
        });
        // The numbers are the tab positions from the constructor. Each visit reads its list again,
        // so changes made elsewhere show up when the tab is next chosen.
        switch (index) {
        case 0: reopenUnpaid(); break;
        case 1: reopen(adsWillCalls); break;
        case 2:
            reopen(adsBuyerReceipts);
            // The filter works on the rows that have been read, so it must be applied again after
            // each reading, with the amount entered before.
            ApplyReceiptFilter(m_receiptFilter, m_receiptAmount);
            break;
        case 3: reopen(adsChecks); break;
        case 4: reopen(adsBuyerComments); break;
        case 5: reopen(adsOtherPoolCars); break;
        default: break;
        }
    }
    // Stands outside the block so that the guard has already run: the panel is usable again and
    // the summary's own status messages are not wiped by it. A reading that throws skips the
    // summary.
    RefreshSummary();
}

void TfrmBuyerPayments::vehiclesSelectionChanged(const QList<int> &selected, const QList<int> &deselected)
{
    // The desk is changing rows by itself and will recount when it has finished.
    if (m_following)
        return;
    if (chkAutoSelect->isChecked()) {
        m_following = true;
        // A vehicle takes its open A/R charges and prepaids along, and leaves them again.
        for (const auto &[grid, data] : {std::pair{grdBuyerARCharges, adsBuyerARCharges}, {grdBuyerPayments, adsBuyerPayments}}) {
            // Maps a vehicle to the rows of its charges or prepaids, several of them if need be:
            // charges in rows 0 and 3 for vehicle 71 give 71 to 0 and 71 to 3, and ticking that
            // vehicle ticks both. Rows without a vehicle are left out and can only be selected by
            // hand.
            QMultiHash<qint64, int> byVehicle;
            const TField *car = data->Active() ? data->FindField(QStringLiteral("inventory_id")) : nullptr;
            for (int r = 0; car && r < data->RecordCount(); ++r)
                if (const qint64 id = data->CellValue(r, car->Index()).toLongLong(); id > 0)
                    byVehicle.insert(id, r);
            // Unticking a vehicle also unticks those of its charges and prepaids that were ticked
            // by hand, since nothing records who selected a row.
            for (const auto &[rows, how] : {std::pair{selected, QItemSelectionModel::Select}, {deselected, QItemSelectionModel::Deselect}}) {
                QItemSelection items;
                for (const int row : rows)
                    for (const int r : byVehicle.values(GridSelection::cellId(adsUnpaid, row, "inventory_id")))
                        items.select(grid->model()->index(r, 0), grid->model()->index(r, 0));
                // All matching rows go in one call and column 0 is widened to the whole row, so
                // the grid sends one change for the lot.
                if (!items.isEmpty())
                    grid->selectionModel()->select(items, how | QItemSelectionModel::Rows);
            }
        }
        m_following = false;
    }
    // One recount for the vehicle and everything it took along, in place of one for each list
    // touched.
    RecomputeSelectedTotals();
}

// The single place where the sums are made; the label, the buttons and whatever is posted all draw
// on them. It reads the rows in memory, so an amount changed on the server appears only after the
// lists are read again.
void TfrmBuyerPayments::RecomputeSelectedTotals()
{
    if (m_following)
        return;
    m_vehiclesSum = m_chargesSum = m_prepaidsSum = Money();
    // The order list is both kept and used here: it remembers the sequence in which rows were
    // selected, which Mark Paid needs to know the last prepaid.
    for (const int row : GridSelection::inSelectionOrder(gridUnpaid, m_carOrder))
        m_vehiclesSum += GridSelection::cellMoney(adsUnpaid, row, "total_amount");
    for (const int row : GridSelection::inSelectionOrder(grdBuyerARCharges, m_chargeOrder))
        m_chargesSum += GridSelection::cellMoney(adsBuyerARCharges, row, "amount");
    for (const int row : GridSelection::inSelectionOrder(grdBuyerPayments, m_prepaidOrder))
        m_prepaidsSum += GridSelection::cellMoney(adsBuyerPayments, row, "amount");
    // Vehicles of 500, charges of 50 and one prepaid of 200 show three items, if there is one of
    // each, and a net of $350.00. Prepaids add to the count while they lower the amount.
    lblSelected->setText(QStringLiteral("Total Selected (%1): %2").arg(SelectedCount()).arg(NetSelected().formatCurrency()));
    updatePaymentActions();
}

int TfrmBuyerPayments::SelectedCount() const
{
    return int(m_carOrder.size() + m_chargeOrder.size() + m_prepaidOrder.size());
}

Money TfrmBuyerPayments::NetSelected() const
{
    // Above zero the buyer owes money, at zero the selection balances, and below zero the prepaids
    // exceed what is owed. Each range opens a different set of payment actions.
    return m_vehiclesSum + m_chargesSum - m_prepaidsSum;
}

// Turns the selected rows into ids while the rows are still valid. The sums are the stored ones,
// so a caller that depends on them runs RecomputeSelectedTotals first.
BuyerPosting::Selection TfrmBuyerPayments::CurrentSelection() const
{
    BuyerPosting::Selection s;
    for (const int row : m_carOrder) {
        // The three lists grow together, so the same position in each speaks of the same vehicle;
        // the server call receives vehicle and auction ids as two arrays of that kind.
        s.inventoryIds << GridSelection::cellId(adsUnpaid, row, "inventory_id");
        s.auctionIds << GridSelection::cellId(adsUnpaid, row, "auction_id");
        s.stockNumbers << GridSelection::cellId(adsUnpaid, row, "ctrl_num");
    }
    for (const int row : m_chargeOrder)
        s.chargeIds << GridSelection::cellId(adsBuyerARCharges, row, "id");
    // The order of selection is preserved, and the last id is the prepaid that Mark Paid may
    // split.
    for (const int row : m_prepaidOrder)
        s.prepaidIds << GridSelection::cellId(adsBuyerPayments, row, "id");
    s.vehiclesTotal = m_vehiclesSum;
    s.chargesTotal = m_chargesSum;
    s.prepaidsTotal = m_prepaidsSum;
    return s;
}

// A type counts as refused if either the bidder's flag or the company's is set; one cannot lift
// the other. Without a loaded bidder nothing is refused, but then no company is set either and the
// payment buttons stay disabled.
bool TfrmBuyerPayments::flagSet(int type) const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    for (const char *prefix : {"ono_", "cno_"})
        if (const TField *f = adsMaster->FindField(QLatin1String(prefix) + QString::number(type)); f && f->AsInteger() > 0)
            return true;
    return false;
}

void TfrmBuyerPayments::updatePaymentActions()
{
    // A net of exactly $0.00 is allowed here, while a negative one is left to Mark Paid and the
    // pay-back.
    const bool payable = m_companyId > 0 && SelectedCount() > 0 && !NetSelected().isNegative();
    // Matched by index with kPaymentKinds, from which the refusing types are taken.
    const QList<QAction *> actions = {actPayCash, actPayCheck, actPayMoneyOrder, actPayCashiersCheck, actPayCreditCard, actPayWire,
                                      actPayFloorPlan, actPayDraft, actPayCash_Check, actPayCash_CashiersCheck, actPayComplex};
    for (qsizetype i = 0; i < actions.size(); ++i) {
        bool refused = false;
        for (const int type : kPaymentKinds.at(i).refusedBy)
            refused = refused || flagSet(type);
        actions.at(i)->setEnabled(payable && !refused);
    }
    // Sent on every call, whether or not a sum has changed, since flags or the company may have.
    // BuyerMarkPaid sets its own actions on it.
    Q_EMIT selectedTotalsChanged();
}

void TfrmBuyerPayments::showUnpaidTotals()
{
    lblTotals->setText(unpaidTotals(adsUnpaid));
}

// Brings everything around the lists into line with the rows now loaded, and must run after them.
// Each stage names itself in the status line, which the last call clears.
void TfrmBuyerPayments::RefreshSummary()
{
    // The caption shows a count only once the calls have been read; PrepareData reads them before
    // calling this for that reason.
    if (adsWillCalls->Active())
        pgsBuyer->setTabText(1, QStringLiteral("Calls (%1)").arg(adsWillCalls->RecordCount()));
    ShowStatus(QStringLiteral("Refreshing Selected Totals..."));
    RecomputeSelectedTotals();
    ShowStatus(QStringLiteral("Refreshing Unpaid Cars Totals..."));
    showUnpaidTotals();
    ShowStatus(QStringLiteral("Refreshing Buyer Info..."));
    // The bidder row again: its balance, credit limit and refused types may have changed since
    // the desk opened (a receipt's funds put on account, an edit at another workstation), and
    // the payment buttons and the next payment's credit check take them from here.
    if (adsMaster->Active()) {
        adsMaster->Close();
        adsMaster->Open();
    }
    // The recount above still used the flags of the old bidder row, so the buttons are decided a
    // second time with the fresh ones.
    updatePaymentActions();
    InfoBox->ShowBidder(adsMaster, flagSet(Check));
    ShowStatus(QString());
}

void TfrmBuyerPayments::ShowStatus(const QString &text)
{
    if (text.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(text);
    // Painted at once, because callers go on to work that blocks the event loop, and the text
    // would otherwise appear only after it is over.
    if (StatusBar1->isVisible())
        StatusBar1->repaint();
}

// Hides rows of the receipts already read instead of asking the server. The choice is stored even
// while the list is closed, and openTab applies it after the next reading.
void TfrmBuyerPayments::ApplyReceiptFilter(int entry, const QString &amount)
{
    m_receiptFilter = entry;
    m_receiptAmount = amount;
    cmbFilter->setCurrentIndex(entry);
    if (!adsBuyerReceipts->Active())
        return;
    // Text that is not an amount leaves this empty, and then entry 4 shows no receipts at all
    // instead of all of them.
    const std::optional<Money> wanted = entry == 4 ? Money::parse(amount) : std::nullopt;
    grdReceipts->FilterRows([this, entry, wanted](int row) {
        switch (entry) {
        case 1: return GridSelection::cellId(adsBuyerReceipts, row, "unbalanced") == 1;
        case 2: return GridSelection::cellMoney(adsBuyerReceipts, row, "payments").isZero();
        case 3: return !GridSelection::cellMoney(adsBuyerReceipts, row, "ar_fees").isZero();
        // The comparison is exact: 1200 finds receipts whose payments come to 1,200.00, not those
        // at 1,200.01.
        case 4: return wanted.has_value() && GridSelection::cellMoney(adsBuyerReceipts, row, "payments") == *wanted;
        default: return true;
        }
    });
}

// Takes the company as an argument and binds it directly, so it does not depend on the buyer the
// desk currently shows. It covers all bidders of that company.
void TfrmBuyerPayments::ShowFloorPlanData(qint64 companyId)
{
    adsFloorPlanData->Close();
    adsFloorPlanData->SetConnection(adsMaster->Connection());
    adsFloorPlanData->ParamByName(QStringLiteral("pool_id"))->SetDataType(ParamType::Integer);
    adsFloorPlanData->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    adsFloorPlanData->ParamByName(QStringLiteral("company_id"))->SetDataType(ParamType::Integer);
    adsFloorPlanData->ParamByName(QStringLiteral("company_id"))->SetValue(companyId);
    try {
        adsFloorPlanData->Open();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    // Nothing to choose: the dialog only shows the amounts.
    TDBLookupDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgFloorPlanData"));
    dialog.setWindowTitle(QStringLiteral("Floor Plan Data"));
    dialog.btnOk->hide();
    dialog.btnCancel->setText(QStringLiteral("Close"));
    // With the OK button hidden, Enter has to land on Close.
    dialog.btnCancel->setDefault(true);
    dialog.SetLookup(adsFloorPlanData, QStringLiteral("id"), QStringLiteral("name"));
    dialog.grdLookup->ShowColumns({{QStringLiteral("paid_date"), QStringLiteral("Paid Date")},
                                   {QStringLiteral("code"), QStringLiteral("Company #")},
                                   {QStringLiteral("name"), QStringLiteral("Floor Plan Company Name")},
                                   {QStringLiteral("amount"), QStringLiteral("Amount")}});
    dialog.resize(560, 300);
    dialog.Execute();
}

void TfrmBuyerPayments::actEditSaleDataExecute()
{
    // Bid amount, sale amount and buyer fee of the current unpaid vehicle; its row is read again
    // whatever the editor answers.
    if (DeskActions)
        DeskActions->EditUnpaidFees(QStringLiteral("SALE"));
}

int TfrmBuyerPayments::Execute(const QVariant &key, bool insert)
{
    DebugLog(QStringLiteral("BuyerID"), key.toString());
    return TfrmEditData::Execute(key, insert);
}

void TfrmBuyerPayments::PrepareData()
{
    TfrmEditData::PrepareData();
    adsMaster->Close();
    adsMaster->Open();
    // A buyer that is not found, or that has no company, gives company 0, which leaves the panel
    // disabled below and keeps the payment actions off.
    const bool found = adsMaster->Active() && !adsMaster->IsEmpty();
    m_companyId = found ? adsMaster->FieldByName(QStringLiteral("company_id"))->AsInteger() : 0;
    m_companyType = found ? int(adsMaster->FieldByName(QStringLiteral("company_type_id"))->AsInteger()) : 0;
    // The other pools' tab shows only where the buyer has unpaid vehicles there; a list that
    // cannot be read leaves it hidden and the desk open for this pool's work.
    bool otherPools = false;
    try {
        // Read at the start and not on the first visit, because the answer decides whether the tab
        // is shown at all.
        reopen(adsOtherPoolCars);
        otherPools = !adsOtherPoolCars->IsEmpty();
    } catch (const std::exception &) {
        // Closes a list that failed part way, so nothing unreliable stays behind the hidden tab.
        adsOtherPoolCars->Close();
    }
    pgsBuyer->setTabVisible(5, otherPools);
    reopen(adsWillCalls);
    // Going back to the first tab would start openTab, which reads the same lists and refreshes
    // the summary. With the signals blocked that work is done once, by the calls below.
    pgsBuyer->blockSignals(true);
    pgsBuyer->setCurrentIndex(0);
    pgsBuyer->blockSignals(false);
    reopenUnpaid();
    // The filter belongs to the buyer before. It is only reset here, as the receipts are read when
    // their tab is opened.
    m_receiptFilter = 0;
    m_receiptAmount.clear();
    cmbFilter->setCurrentIndex(0);
    chkPrintDocuments->setChecked(true);
    // A pool whose settings print nothing after a payment says so where the box is ticked.
    try {
        // The hint only explains the pool's settings, so settings that cannot be read cost the
        // tooltip and do not stop the desk from opening.
        const PrintFlags flags = readPrintFlags();
        chkPrintDocuments->setToolTip(PrintFlagsHint(flags.receipt, flags.invoice, flags.gatePass));
    } catch (const ZException &) {
        chkPrintDocuments->setToolTip(QString());
    }
    pnlClient->setEnabled(m_companyId > 0);
    ShowStatus(QString());
    // Comes last, as it counts the lists read above and clears the sums left over from an earlier
    // buyer.
    RefreshSummary();
}
