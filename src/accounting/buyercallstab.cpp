/*
 * Shows a buyer's open will calls as a list, with the seller and call details of the current row
 * below it. The dataset and the grid belong to the desk; the tab sets the query and builds the
 * panel from two small tables of fields. Each box is kept in a hash under its field name, and the
 * dataset's open, scroll and close signals lead to showCurrent, which refills the boxes from the
 * current row.
 */
#include "accounting/buyercallstab.h"

#include "accounting/buyerpayments.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One line of the panel: the dataset field, the label and the box's object name. The caption must
// end in a colon, because its last character is cut off for the accessible name. A field may stand
// only once across both tables: they share one hash, and a second entry would replace the first,
// whose box would then stay empty.
struct InfoRow
{
    const char *field;
    const char *caption;
    const char *name;
};

// The order here is the order on screen. A field that the query does not select shows as an empty
// box, not as an error.
const InfoRow kSeller[] = {
    {"vendor_name", "Company:", "edtCallVendor"},
    {"filing_entity_name", "Office:", "edtCallOffice"},
    {"filing_entity_phone", "Office Phone:", "edtCallOfficePhone"},
    {"adjuster_name", "Representative:", "edtCallRepresentative"},
    {"adjuster_phone", "Repres. Phone:", "edtCallRepresentativePhone"},
};
const InfoRow kCall[] = {
    {"willcall", "Will Call:", "edtCallWillCall"},
    {"willcall_choice", "WillCall Choice:", "edtCallChoice"},
    {"willcall_talked_to", "Talked To:", "edtCallTalkedTo"},
    {"bid_amount", "Bid Amount:", "edtCallBidAmount"},
    {"counter_offer_amount", "Counter Amount:", "edtCallCounterAmount"},
};

} // namespace

// The desk must already have its pgsBuyer and adsWillCalls, as both are used here; the new grid is
// handed back in desk->grdCalls.
TBuyerCallsTab::TBuyerCallsTab(TfrmBuyerPayments *desk)
    : QWidget(desk->pgsBuyer)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("tabCalls"));
    // The vehicle's seller office and representative beside the sale: the calls are the yard's
    // to make to them.
    desk->adsWillCalls->setObjectName(QStringLiteral("adsWillCalls"));
    // The left joins keep a call whose office, representative or sale line is missing. The nvl on
    // willcall_choice matters: a null compared with 'Declined' would be neither true nor false and
    // the row would be lost, while ' ' differs from it and stays. The %1 takes the desk's own
    // buyer condition, put in as text; pool_id remains a parameter.
    desk->adsWillCalls->SetSQL(
        QStringLiteral("select AI.inventory_id, AI.auction_id, AI.willcall, AI.willcall_choice, VC.name as vendor_name, "
                       "R.name as adjuster_name, I.claim_num, A.the_date, A.code, AI.run_number, I.ctrl_num, I.vin, I.year, I.make, "
                       "I.model, AI.bid_amount, AI.counter_offer_amount, nvl(AI.is_sold, 0) as is_sold, F.name as filing_entity_name, "
                       "F.phone as filing_entity_phone, R.phone as adjuster_phone, AI.willcall_talked_to "
                       "from pl_auction_inventory AI join pl_auction A on A.id = AI.auction_id join pl_inventory I on I.id = AI.inventory_id "
                       "left join pl_sale_line SL on SL.id = AI.sale_line_id left join pl_orgbox F on F.id = I.filing_id "
                       "left join pl_company VC on VC.id = F.company_id left join pl_orgbox R on R.id = I.adjuster_id "
                       "where A.pool_id = :pool_id and %1 and nvl(AI.is_paid, 0) = 0 "
                       "and nvl(AI.is_sold, 0) = 0 and nvl(AI.willcall, ' ') in ('Yes', 'Called') and nvl(AI.willcall_choice, ' ') <> 'Declined' "
                       "and nvl(I.action_pending, 0) > 0 order by AI.willcall, I.filing_id, I.adjuster_id, A.code, SL.name, AI.seq_order")
            .arg(TfrmBuyerPayments::buyerCondition("AI.buyer_id")));

    auto *layout = new QVBoxLayout(this);
    // The call actions as buttons above the list too, not only in its popup; the desk's actions
    // fill the bar.
    tbCalls = Named("tbCalls", new QToolBar(this));
    tbCalls->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tbCalls);
    auto *split = new QSplitter(Qt::Vertical, this);
    desk->grdCalls = desk->addList(split, "grdCalls", desk->adsWillCalls,
                                   {{QStringLiteral("willcall"), QStringLiteral("Will Call")},
                                    {QStringLiteral("willcall_choice"), QStringLiteral("WillCall Choice")},
                                    {QStringLiteral("vendor_name"), QStringLiteral("Vendor")},
                                    {QStringLiteral("adjuster_name"), QStringLiteral("Representative")},
                                    {QStringLiteral("claim_num"), QStringLiteral("Claim #")},
                                    {QStringLiteral("the_date"), QStringLiteral("Auction Date")},
                                    {QStringLiteral("code"), QStringLiteral("Auction Code")},
                                    {QStringLiteral("run_number"), QStringLiteral("Run #")},
                                    {QStringLiteral("ctrl_num"), QStringLiteral("Ctrl #")}, {QStringLiteral("vin"), QStringLiteral("VIN")},
                                    {QStringLiteral("year"), QStringLiteral("Year")}, {QStringLiteral("make"), QStringLiteral("Make")},
                                    {QStringLiteral("model"), QStringLiteral("Model")},
                                    {QStringLiteral("bid_amount"), QStringLiteral("Bid Amount")},
                                    {QStringLiteral("counter_offer_amount"), QStringLiteral("Counter Amount")},
                                    {QStringLiteral("is_sold"), QStringLiteral("Sold")}});
    desk->grdCalls->SetCheckBoxFields({QStringLiteral("is_sold")});
    desk->adsWillCalls->SetDisplayFormat({QStringLiteral("counter_offer_amount")}, QStringLiteral("#,##0.00"));

    auto *info = new QWidget(split);
    auto *infoLayout = new QHBoxLayout(info);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    // Takes the table by reference to the array, so the loop knows its length without a count.
    // Each box is read-only and is entered in m_values, without which showCurrent would never fill
    // it.
    const auto box = [this, info](const char *name, const QString &title, const auto &rows) {
        auto *group = Named(name, new QGroupBox(title, info));
        auto *form = new TFormRows(group);
        group->setLayout(form);
        for (const InfoRow &row : rows) {
            auto *value = Named(row.name, new QLineEdit(group));
            value->setReadOnly(true);
            value->setAccessibleName(QString::fromLatin1(row.caption).chopped(1));
            form->Add(QString::fromLatin1(row.caption), value);
            m_values.insert(QLatin1String(row.field), value);
        }
        return group;
    };
    gbSellerInfo = box("gbSellerInfo", QStringLiteral("Seller Information"), kSeller);
    gbCallInfo = box("gbCallInfo", QStringLiteral("Call Information"), kCall);
    infoLayout->addWidget(gbSellerInfo, 3);
    infoLayout->addWidget(gbCallInfo, 2);
    split->addWidget(info);
    // The indexes follow the order in the splitter: 0 is the list, 1 the panel, so extra height is
    // shared 3 to 1.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    layout->addWidget(split);

    // afterClose is included so that the panel does not go on showing a call that is no longer
    // loaded. The direct call below sets the first state, as the dataset may send no signal for a
    // while.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterClose})
        connect(desk->adsWillCalls, signal, this, &TBuyerCallsTab::showCurrent);
    showCurrent();
}

// An unknown field gives an empty string, just like a known field without a value.
QString TBuyerCallsTab::Shown(const QString &field) const
{
    const QLineEdit *value = m_values.value(field);
    return value ? value->text() : QString();
}

// Writes every box on each call, so nothing of the previous row remains. Fields are looked up only
// when the dataset is open and has a row; otherwise all boxes become empty.
void TBuyerCallsTab::showCurrent()
{
    const TAstaClientDataSet *calls = m_desk->adsWillCalls;
    const bool row = calls->Active() && !calls->IsEmpty();
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const TField *f = row ? calls->FindField(it.key()) : nullptr;
        it.value()->setText(f ? f->DisplayText() : QString());
        // setText leaves the cursor at the end, which would show only the tail of a long name in a
        // narrow box.
        it.value()->setCursorPosition(0);
    }
}
