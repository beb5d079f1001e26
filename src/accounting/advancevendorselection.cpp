/*
 * Lets the user choose filters, vendors and a first check number, and leaves them in public
 * members for the payment run. The item, DPV and yard codes are bound to two queries, vendors due
 * and vendors still waiting, so a filter change rereads both grids. Picking vendors fills a list
 * of row numbers in picking order, which feeds the totals, the selected vendors' report and the
 * final id string. Those numbers fit only the result now open, so each opening of the vendor query
 * empties them.
 */
#include "accounting/advancevendorselection.h"

#include "accounting/gridselection.h"
#include "accounting/yardchoice.h"
#include "common/money.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/ucl/formatvalue.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/interaction/interaction.h"
#include "printing/documents/checks.h"
#include "frame/bases/gridpopup.h"
#include "common/zexception.h"
#include "frame/ucl/ucl.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Button ids are the positions in the caption list, so checkedId() is directly the code the
// queries compare: "Vehicles Only" comes second, gives 1 and meets PRM.item = 1. Reordering
// captions would therefore change which vehicles are taken. At least one caption is needed, since
// button(0) is null for an empty list.
QButtonGroup *radioGroup(QWidget *parent, QVBoxLayout *into, const char *name, const QString &title, const QStringList &items)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    group->setObjectName(QLatin1String(name));
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), box);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    group->button(0)->setChecked(true);
    layout->addStretch();
    into->addWidget(box);
    return group;
}

} // namespace

// Sets the query texts and builds and connects the widgets, but opens no dataset; PrepareData
// binds the filters later. The vendor query returns rows only when :Key equals the session's pool.
// It sums per vendor: vehicles of 500.00 and 700.00 become one row with 1200.00 and 2 cars.
TfrmAdvanceVendorSelection::TfrmAdvanceVendorSelection(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsLocations(new TAstaClientDataSet(this))
    , adsYardAccounts(new TAstaClientDataSet(this))
    , adsNotDue(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmAdvanceVendorSelection"));
    setWindowTitle(QStringLiteral("Advance Vendor Selection"));
    resize(1000, 660);
    // The vendors with vehicles due under the filters, as the vendor list counts them.
    adsMaster->SetSQL(QStringLiteral(
        "select 0 as selected, R.vendor_id as id, R.vendor_code as code, R.vendor_name as name, "
        "concat_ws(' ', C.address, C.city, C.state, C.zip) as vendor_csz, round(sum(R.proceeds), 2) as proceeds, "
        "count(*) as cars, case nvl(C.vendor_check_grouping, 0) when 0 then 'Each Item' when 1 then 'Proceed Items' "
        "when 2 then 'All Items' else 'UNKNOWN' end as check_grouping "
        "from pkg_pl_complex_payment.advance_run_items(null, :item, :dpv, :yard, true) R "
        "join pl_company C on C.id = R.vendor_id "
        "where cast(:Key as integer) = session_pool_id() "
        "group by R.vendor_id, R.vendor_code, R.vendor_name, C.address, C.city, C.state, C.zip, C.vendor_check_grouping "
        "order by R.vendor_name, R.vendor_id"));
    // The vendors whose sold vehicles wait for their pay rule, with the rule in the vendor
    // editor's words: a cashier who misses a vendor above sees here that it is not due, not lost.
    adsNotDue->setObjectName(QStringLiteral("adsNotDue"));
    // PRM casts each filter once so that the conditions can test it by name. next_due is the
    // earliest date among a vendor's waiting vehicles: under rule 0 with 7 days, sales on the 1st
    // and 4th give the 8th. Under rules 1 and 2 a vehicle not paid by the buyer has no such date;
    // min skips its null and the vehicle is counted in unpaid. Vehicles without an action pending
    // are left out of both and counted in unmarked. A missing rule becomes -1 and reads as none
    // set. The last condition drops vehicles that are already due.
    adsNotDue->SetSQL(QStringLiteral(
        "select N.vendor_id as id, N.code, N.name, N.cars, "
        "'Vendor Payment Condition: ' || case N.rule "
        "when 0 then N.days || ' days after sale date' "
        "when 1 then N.days || ' days after sale date, if buyer paid' "
        "when 2 then N.days || ' days after buyer paid date' else 'none set (never paid in a run)' end "
        "|| case when N.rule in (1, 2) and N.unpaid > 0 then '; ' || N.unpaid || ' car(s) not paid by the buyer' else '' end "
        "|| case when N.rule in (0, 1, 2) and N.next_due is not null then '; next due ' || to_char(N.next_due, 'MM/DD/YYYY') "
        "else '' end "
        "|| case when N.unmarked > 0 then '; ' || N.unmarked || ' car(s) not marked open (no action pending): no run takes them' "
        "else '' end as reason "
        "from (select VC.id as vendor_id, VC.code, VC.name, nvl(VC.adv_vendor_pay_type, -1) as rule, "
        "nvl(VC.adv_vendor_pay_days, 0) as days, count(*) as cars, "
        "sum(case when I.paid_date is null and I.action_pending is not null then 1 else 0 end) as unpaid, "
        "sum(case when I.action_pending is null then 1 else 0 end) as unmarked, "
        "min(case when I.action_pending is null then null else case nvl(VC.adv_vendor_pay_type, -1) when 0 then cast(I.sale_date as date) + nvl(VC.adv_vendor_pay_days, 0) "
        "when 1 then case when I.paid_date is not null then cast(I.sale_date as date) + nvl(VC.adv_vendor_pay_days, 0) end "
        "when 2 then cast(I.paid_date as date) + nvl(VC.adv_vendor_pay_days, 0) end end) as next_due "
        "from (select cast(:item as integer) as item, cast(:dpv as integer) as dpv, cast(:yard as integer) as yard) PRM "
        "cross join pl_inventory I "
        "join pl_auction_inventory AI on AI.auction_id = I.auction_id and AI.inventory_id = I.id and AI.is_sold = 1 "
        "join pl_orgbox O on O.id = I.filing_id join pl_company VC on VC.id = O.company_id "
        "left join pl_location L on L.id = I.location_id "
        "where I.pool_id = session_pool_id() and cast(:pool_id as integer) = session_pool_id() "
        // A sold vehicle whose action pending was never set is open, yet no run takes it: it is
        // listed here with that reason rather than in neither list.
        "and (I.action_pending is null or I.action_pending > 0) and I.manually_billed is null and I.vendor_paid_date is null "
        "and I.vendor_billed_date is null "
        "and (PRM.item = 0 or (PRM.item = 1 and nvl(I.not_vehicle, 0) = 0) or (PRM.item = 2 and I.not_vehicle = 1)) "
        "and (PRM.dpv = 0 or (PRM.dpv = 1 and nvl(I.dpv_ready_to_pay, 0) = 2) or (PRM.dpv = 2 and nvl(I.dpv_ready_to_pay, 0) <> 2)) "
        "and (PRM.yard = 0 or I.location_id = PRM.yard or (PRM.yard = -11 and nvl(L.network_pool, 0) = 0) "
        "or (PRM.yard = -22 and nvl(L.network_pool, 0) > 0)) "
        "and (I.action_pending is null or not pkg_pl_complex_payment.advance_pay_due(VC.adv_vendor_pay_type, "
        "VC.adv_vendor_pay_days, I.sale_date, I.paid_date, cast(sysdate() as pg_catalog.date))) "
        "group by VC.id, VC.code, VC.name, VC.adv_vendor_pay_type, VC.adv_vendor_pay_days) N "
        "order by N.name, N.vendor_id"));
    adsLocations->setObjectName(QStringLiteral("adsLocations"));
    adsLocations->SetSQL(YardChoiceSql(true));
    adsYardAccounts->setObjectName(QStringLiteral("adsYardAccounts"));
    // Opened only by ValidateData, for the one yard chosen, to see that both accounts are set.
    adsYardAccounts->SetSQL(QStringLiteral("select debit_account, credit_account from pl_location where id = :id"));

    auto *layout = new QVBoxLayout(pnlClient);
    auto *yardBox = new QGroupBox(QStringLiteral("1. Select Auction Yard"), pnlClient);
    auto *yardLayout = new QHBoxLayout(yardBox);
    cmbLocation = Named("cmbLocation", new QComboBox(yardBox));
    cmbLocation->setMinimumWidth(320);
    yardLayout->addWidget(cmbLocation);
    yardLayout->addStretch();
    layout->addWidget(yardBox);

    auto *filterBox = new QGroupBox(QStringLiteral("2. Items Filtering"), pnlClient);
    auto *filterLayout = new QVBoxLayout(filterBox);
    rgItems = radioGroup(filterBox, filterLayout, "rgItems", QStringLiteral("Vehicle/Non-Vehicle Status"),
                         {QStringLiteral("All Items"), QStringLiteral("Vehicles Only"), QStringLiteral("Non-Vehilces Only")});
    rgDPVs = radioGroup(filterBox, filterLayout, "rgDPVs", QStringLiteral("DPV Status"),
                        {QStringLiteral("All Items"), QStringLiteral("DPV Items Only"), QStringLiteral("Non-DPV Items Only")});
    layout->addWidget(filterBox);

    auto *vendorBox = new QGroupBox(QStringLiteral("3. Select Vendors"), pnlClient);
    auto *vendorLayout = new QVBoxLayout(vendorBox);
    gridVendors = Named("gridVendors", new TDBGrid(vendorBox));
    gridVendors->SetDataSet(adsMaster);
    gridVendors->ShowColumns({{QStringLiteral("selected"), QStringLiteral("Select")},
                              {QStringLiteral("code"), QStringLiteral("Code")},
                              {QStringLiteral("name"), QStringLiteral("Vendor Name")},
                              {QStringLiteral("vendor_csz"), QStringLiteral("Vendor City, State, ZIP")},
                              {QStringLiteral("proceeds"), QStringLiteral("Proceeds")},
                              {QStringLiteral("cars"), QStringLiteral("#Cars")},
                              {QStringLiteral("check_grouping"), QStringLiteral("Check Grouping")}});
    // "Select" ticks the chosen vendors; its title selects all of none, or clears the choice.
    GridSelection::showSelectionColumn(gridVendors);
    adsMaster->SetDisplayFormat({QStringLiteral("proceeds")}, QStringLiteral("#,##0.00"));
    vendorLayout->addWidget(gridVendors, 1);
    grdTotals = Named("grdTotals", new TGridFooter(gridVendors, vendorBox));
    vendorLayout->addWidget(grdTotals);
    layout->addWidget(vendorBox, 2);

    auto *notDueBox = new QGroupBox(QStringLiteral("Vendors With Sales Not Yet Due"), pnlClient);
    auto *notDueLayout = new QVBoxLayout(notDueBox);
    gridNotDue = Named("gridNotDue", new TDBGrid(notDueBox));
    gridNotDue->SetDataSet(adsNotDue);
    gridNotDue->ShowColumns({{QStringLiteral("code"), QStringLiteral("Code")},
                             {QStringLiteral("name"), QStringLiteral("Vendor Name")},
                             {QStringLiteral("cars"), QStringLiteral("#Cars")},
                             {QStringLiteral("reason"), QStringLiteral("Why Not In This Run")}});
    // This list is only read: m_selectionOrder follows gridVendors alone.
    gridNotDue->setSelectionMode(QAbstractItemView::NoSelection);
    // The reason is what a cashier reads here: it takes the width the other columns leave and
    // wraps onto a second line rather than hiding behind the grid's horizontal scroll.
    gridNotDue->horizontalHeader()->setStretchLastSection(true);
    gridNotDue->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    notDueLayout->addWidget(gridNotDue, 1);
    layout->addWidget(notDueBox, 1);

    auto *checkBox = new QGroupBox(QStringLiteral("4. Enter Starting Check #"), pnlClient);
    auto *checkLayout = new QHBoxLayout(checkBox);
    checkLayout->addWidget(new QLabel(QStringLiteral("Check Number"), checkBox));
    txtCheckNumber = Named("txtCheckNumber", new QLineEdit(checkBox));
    // The box takes what is typed: OK refuses a text that is no number, by name.
    checkLayout->addWidget(txtCheckNumber);
    checkLayout->addStretch();
    layout->addWidget(checkBox);

    auto *popup = new QMenu(gridVendors);
    actSelectAll = Named("actSelectAll", popup->addAction(QStringLiteral("Select All")));
    actUnselectAll = Named("actUnselectAll", popup->addAction(QStringLiteral("Unselect All")));
    actReportCurrent = Named("actReportCurrent", popup->addAction(QStringLiteral("Items To Pay For Current Vendor Report...")));
    actReportSelected = Named("actReportSelected", popup->addAction(QStringLiteral("Items To Pay For Selected Vendors Report...")));
    // The first report needs a current row, the second a selection. The handlers test this again,
    // because btnReport shares the second one and is not disabled here.
    AttachGridPopup(gridVendors, popup, [this] {
        actReportCurrent->setEnabled(!adsMaster->IsEmpty());
        actReportSelected->setEnabled(!m_selectionOrder.isEmpty());
    });
    btnReport = NamedButton(pnlBottom, "btnReport", QStringLiteral("Items To Pay For Selected Vendors Report..."));
    btnReport->adjustSize();

    // The order is DPV, item, yard. All three are ints, so a call with two of them swapped would
    // compile and report on the wrong vehicles.
    PrintItemsToPay = [](int dpv, int item, int yard, const QString &vendorIds) {
        PrintVendorItemsToPay(dpv, item, yard, vendorIds);
    };

    connect(actSelectAll, &QAction::triggered, gridVendors, &QAbstractItemView::selectAll);
    connect(actUnselectAll, &QAction::triggered, gridVendors, &QAbstractItemView::clearSelection);
    connect(actReportCurrent, &QAction::triggered, this, [this] {
        if (!adsMaster->IsEmpty())
            PrintItemsToPay(DpvCode, ItemCode, YardCode, adsMaster->FieldByName(QStringLiteral("id"))->AsString());
    });
    const auto reportSelected = [this] {
        if (!m_selectionOrder.isEmpty())
            PrintItemsToPay(DpvCode, ItemCode, YardCode, SelectedVendorIds());
    };
    connect(actReportSelected, &QAction::triggered, this, reportSelected);
    connect(btnReport, &QPushButton::clicked, this, reportSelected);
    // The signal carries only what changed, and as cells, so one row can turn up once per column;
    // the contains tests keep it single. Rows joining in one step are sorted and put after the
    // earlier ones: with row 4 chosen, adding rows 2 and 1 together gives 4, 1, 2. A row dropped
    // and taken again moves to the end. Qt gives a view a new selection model whenever its model
    // is set, so this connection holds only for the one the grid has by now.
    connect(gridVendors->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                for (const QModelIndex &index : deselected.indexes())
                    m_selectionOrder.removeAll(index.row());
                QList<int> added;
                for (const QModelIndex &index : selected.indexes())
                    if (!added.contains(index.row()) && !m_selectionOrder.contains(index.row()))
                        added << index.row();
                std::sort(added.begin(), added.end());
                m_selectionOrder << added;
                updateTotals();
            });
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        gridVendors->SetColumnWidthsInChars({{QStringLiteral("selected"), 5}, {QStringLiteral("code"), 8}, {QStringLiteral("name"), 28},
                                             {QStringLiteral("vendor_csz"), 36}, {QStringLiteral("proceeds"), 12},
                                             {QStringLiteral("cars"), 7}, {QStringLiteral("check_grouping"), 18}});
        // Row 3 of the former result may be another vendor in this one, so the old order must go.
        // The selection handler cannot be relied on for that: a Qt model reset drops the selection
        // without sending selectionChanged.
        m_selectionOrder.clear();
        updateTotals();
    });
    connect(adsNotDue, &TAstaClientDataSet::afterOpen, this, [this] {
        gridNotDue->SetColumnWidthsInChars({{QStringLiteral("code"), 8}, {QStringLiteral("name"), 22}, {QStringLiteral("cars"), 6}});
    });
    // activated and idClicked come from the user's choice, not from filling the combo or checking
    // a button in code, so LoadData can set the controls without starting a requery.
    connect(cmbLocation, &QComboBox::activated, this, [this] { filtersChanged(); });
    connect(rgItems, &QButtonGroup::idClicked, this, [this] { filtersChanged(); });
    connect(rgDPVs, &QButtonGroup::idClicked, this, [this] { filtersChanged(); });
}

// Turns the kept row numbers into ids by reading the vendor dataset, so it has to run while the
// result they were picked from is still open. Rows 3 and 0 picked in that order, with ids 12 and
// 7, give "12,7"; no selection gives an empty string, which ValidateData refuses.
QString TfrmAdvanceVendorSelection::SelectedVendorIds() const
{
    QStringList ids;
    const int column = adsMaster->FieldByName(QStringLiteral("id"))->Index();
    for (const int row : m_selectionOrder)
        ids << adsMaster->CellValue(row, column).toString();
    return ids.join(QLatin1Char(','));
}

// After the base's part, gives the three extra datasets the data module's connection; without a
// data module they are left as they are. The filters are bound here so that the vendor query has
// values for them when it opens.
void TfrmAdvanceVendorSelection::PrepareData()
{
    TfrmEditData::PrepareData();
    TDataConnection *connection = DataModule() ? DataModule()->DataConnection() : nullptr;
    if (connection) {
        adsLocations->SetConnection(connection);
        adsYardAccounts->SetConnection(connection);
        adsNotDue->SetConnection(connection);
    }
    adsMaster->ParamByName(QStringLiteral("item"))->SetValue(ItemCode);
    adsMaster->ParamByName(QStringLiteral("dpv"))->SetValue(DpvCode);
    adsMaster->ParamByName(QStringLiteral("yard"))->SetValue(YardCode);
}

// Fills the yard list for the pool in Key and empties the check number, the vendor ids and the
// selection, so that those of an earlier showing do not come back.
void TfrmAdvanceVendorSelection::LoadData()
{
    TfrmEditData::LoadData();
    adsLocations->Close();
    adsLocations->ParamByName(QStringLiteral("pool_id"))->SetValue(Key);
    adsLocations->Open();
    FillComboBox(cmbLocation, adsLocations, QStringLiteral("name"), QStringLiteral("id"));
    ShowYardChoiceColumns(cmbLocation, adsLocations);
    btnReport->move(ButtonSpacing, btnOk->y());
    txtCheckNumber->clear();
    rgItems->button(0)->setChecked(true);
    rgDPVs->button(0)->setChecked(true);
    StartCheck = 0;
    VendorIds.clear();
    m_selectionOrder.clear();
    updateTotals();
    openNotDue();
}

// Rereads the waiting vendors for the codes in the members, which callers must have stored first.
// The query compares pool_id with the session's pool, so another Key gives an empty list.
void TfrmAdvanceVendorSelection::openNotDue()
{
    adsNotDue->Close();
    adsNotDue->ParamByName(QStringLiteral("pool_id"))->SetValue(Key);
    adsNotDue->ParamByName(QStringLiteral("item"))->SetValue(ItemCode);
    adsNotDue->ParamByName(QStringLiteral("dpv"))->SetValue(DpvCode);
    adsNotDue->ParamByName(QStringLiteral("yard"))->SetValue(YardCode);
    // Only a ZException from the opening stops here, and the vendors due stay usable; other
    // exceptions still reach the caller.
    try {
        adsNotDue->Open();
    } catch (const ZException &e) {
        // Only an explanation: the run itself does not depend on it.
        DebugLog(QStringLiteral("The vendors not yet due could not be read"), e.message());
    }
}

// Rereads both lists when a code differs. The selection starts over even when none does, so a
// click on the filter already set also clears the ticked vendors.
void TfrmAdvanceVendorSelection::filtersChanged()
{
    // The waiting-vendors query reads this code as follows: 0 takes all yards, -11 the vehicles
    // whose location has no network_pool, -22 those where it is above 0, and another value is one
    // location's id. A combo without a current item gives 0.
    const int yard = cmbLocation->currentData().toInt();
    // checkedId() is -1 when no button is checked; that becomes 0, the code for all items.
    const int item = std::max(0, rgItems->checkedId());
    const int dpv = std::max(0, rgDPVs->checkedId());
    const bool changed = yard != YardCode || item != ItemCode || dpv != DpvCode;
    // Stored before the reopening, because openNotDue takes the codes from the members.
    YardCode = yard;
    ItemCode = item;
    DpvCode = dpv;
    if (changed) {
        adsMaster->Close();
        adsMaster->ParamByName(QStringLiteral("item"))->SetValue(ItemCode);
        adsMaster->ParamByName(QStringLiteral("dpv"))->SetValue(DpvCode);
        adsMaster->ParamByName(QStringLiteral("yard"))->SetValue(YardCode);
        adsMaster->Open();
        openNotDue();
    }
    // clearSelection sends no signal when nothing was selected, so the order and the totals are
    // reset here too.
    gridVendors->clearSelection();
    m_selectionOrder.clear();
    updateTotals();
}

// Adds up the selected rows; with the dataset closed no row is read. Two vendors with 3 and 2 cars
// and proceeds of 1200.50 and 800.00 show as 2 selected, 5 cars and 2000.50.
void TfrmAdvanceVendorSelection::updateTotals()
{
    qint64 cars = 0;
    Money proceeds;
    if (adsMaster->Active()) {
        const int carsColumn = adsMaster->FieldByName(QStringLiteral("cars"))->Index();
        const int proceedsColumn = adsMaster->FieldByName(QStringLiteral("proceeds"))->Index();
        for (const int row : std::as_const(m_selectionOrder)) {
            cars += adsMaster->CellValue(row, carsColumn).toLongLong();
            // Proceeds that do not convert add a default Money, so the sum goes on with the other
            // vendors.
            proceeds += Money::fromVariant(adsMaster->CellValue(row, proceedsColumn)).value_or(Money());
        }
    }
    // "Total Selected" under the city; the vendors, their vehicles and proceeds under theirs.
    grdTotals->SetText(QStringLiteral("vendor_csz"), QStringLiteral("Total Selected"));
    grdTotals->SetText(QStringLiteral("selected"), FormatValue(QStringLiteral(" #,##0"), m_selectionOrder.size()));
    grdTotals->SetText(QStringLiteral("cars"), FormatValue(QStringLiteral(" #,##0"), cars));
    grdTotals->SetText(QStringLiteral("proceeds"), QLatin1Char(' ') + proceeds.format());
}

// Checks the base's rules, the check number, the vendors and the accounts in that order and stops
// at the first failure, so the user gets one message at a time.
bool TfrmAdvanceVendorSelection::ValidateData()
{
    if (!TfrmEditData::ValidateData())
        return false;
    // Both values are stored before they are tested, so a refused OK leaves them set until the
    // next attempt or until FinishEdit clears them.
    VendorIds = SelectedVendorIds();
    // toLongLong gives 0 for an empty text, for "12a" or "1,001" and for a number too large, so
    // the one test below catches these together with 0 and negative entries.
    StartCheck = txtCheckNumber->text().toLongLong();
    if (StartCheck <= 0) {
        Interaction().Error(this, QApplication::applicationName(),
                            QStringLiteral("You Must Enter Valid Starting Check Number!!!"));
        txtCheckNumber->setFocus();
        txtCheckNumber->selectAll();
        return false;
    }
    if (VendorIds.isEmpty()) {
        Interaction().Error(this, QApplication::applicationName(), QStringLiteral("You Must Select At Least One Vendor!!!"));
        gridVendors->setFocus();
        return false;
    }
    bool accounts = false;
    // Codes of 0 and below name no single yard, so the pool's own accounts are required; a
    // positive code is a location id and requires that location's accounts.
    if (YardCode <= 0) {
        // An inactive pool query or an absent field leaves a null pointer, which is treated like
        // accounts that are not set.
        const TField *debit = DataModule() && DataModule()->qryPool->Active() ? DataModule()->qryPool->FindField(QStringLiteral("debit_account")) : nullptr;
        const TField *credit = DataModule() && DataModule()->qryPool->Active() ? DataModule()->qryPool->FindField(QStringLiteral("credit_account")) : nullptr;
        accounts = debit && credit && !debit->AsString().trimmed().isEmpty() && !credit->AsString().trimmed().isEmpty();
        if (!accounts)
            Interaction().Error(this, QApplication::applicationName(),
                                QStringLiteral("Your Auction does not have Income or Expense Accounts set!!!"));
    } else {
        adsYardAccounts->Close();
        adsYardAccounts->ParamByName(QStringLiteral("id"))->SetValue(YardCode);
        adsYardAccounts->Open();
        // IsEmpty comes first so that the fields are read only when the yard's row exists; a yard
        // without a row is refused like one without accounts. An account made of blanks counts as
        // missing.
        accounts = !adsYardAccounts->IsEmpty()
                   && !adsYardAccounts->FieldByName(QStringLiteral("debit_account"))->AsString().trimmed().isEmpty()
                   && !adsYardAccounts->FieldByName(QStringLiteral("credit_account"))->AsString().trimmed().isEmpty();
        adsYardAccounts->Close();
        if (!accounts)
            Interaction().Error(this, QApplication::applicationName(),
                                QStringLiteral("This Yard does not have Income or Expense Accounts set!!!"));
    }
    // The yard decides which accounts are required, so the focus goes there after either message.
    if (!accounts)
        cmbLocation->setFocus();
    return accounts;
}

// A refused OK may have left vendor ids and a check number behind; any result other than Ok
// removes them, so the caller finds VendorIds empty and StartCheck 0.
void TfrmAdvanceVendorSelection::FinishEdit(int modalResult)
{
    TfrmEditData::FinishEdit(modalResult);
    if (modalResult != ModalResult::Ok) {
        VendorIds.clear();
        ItemCode = 0;
        DpvCode = 0;
        StartCheck = 0;
    }
}
