/*
 * Draws the pool's dashboard: choices in a filter bar become query parameters, one query is read
 * for the chart on the visible page, and its rows become bars or pie slices. Generate is the
 * centre of that path: it notes the yard and vendor, picks SQL and dataset, has openChartQuery
 * read the rows and fillBars rebuild the chart. The noted pairs in m_filters are shared by the tab
 * change, which puts the boxes back, and by the drill-downs, which query with them. The datasets
 * have no connection until SetDataModule runs, so that must come before the first load.
 */
#include "reports/dashboard/summary.h"

#include "frame/connection/qxapplication.h"
#include "frame/controls/flowlayout.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/ucl/ucl.h"
#include "reports/dashboard/chartwindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

// The yards of the pool that hold its vehicles, after the fixed choices; ordered as the list
// shows them (network yards after the others, Zelto network yards first among those).
const QString kLocationSql = QStringLiteral(
    "select location_id, location_name, network, zelto from ("
    "select 0 as location_id, '@ALL' as location_name, 0 as network, 0 as zelto "
    "union all select -11, '@ALL Non-Network Yards', 0, 0 "
    "union all select -22, '@ALL Network Yards', 0, 0 "
    "union all select -33, '@ALL Non-Zelto Network Yards', 0, 0 "
    "union all select -44, '@ALL Zelto Network Yards', 0, 0 "
    "union all select L.id, L.name || case when coalesce(L.network_pool, 0) <> 0 and L.dovrel_pool_id is null "
    "then ' - (Network)' when coalesce(L.network_pool, 0) <> 0 then ' - (Zelto)' else '' end, "
    "coalesce(L.network_pool, 0), case when L.dovrel_pool_id is not null then 1 else 0 end "
    "from pl_location L where L.pool_id = :pool_id "
    "and exists (select 1 from pl_inventory I where I.location_id = L.id and I.pool_id = :pool_id)) Y "
    "order by network, zelto desc, upper(location_name)");

// The vendor companies of the pool's vendor domain that filed a vehicle of the pool.
const QString kVendorSql = QStringLiteral(
    "select vendor_id, name from (select 0 as vendor_id, ' @ALL' as name "
    "union all select C.id, trim(C.name) || ' - (' || coalesce(C.code, '0') || ')' from pl_company C "
    "where C.domain_id = :vendor_domain_id and exists (select 1 from pl_inventory I join pl_orgbox O "
    "on O.id = I.filing_id where O.company_id = C.id and I.pool_id = :pool_id)) V order by name");

// The position ties several lists together: name, column, TIncomeRow::Amounts and the check box
// choices in fillBars all use the same index. Position 1, for example, is "Seller Fees", read from
// seller_fees and governed by cbSellerFees. A change of order here must be made in all of them.
const char *const kIncomeSets[4] = {"AR Fees", "Seller Fees", "Buyer Fees", "DPV Results"};
const char *const kIncomeColumns[4] = {"ar_fees", "seller_fees", "buyer_fees", "dpv_results"};

// Looks the column up by name and reads the cell by row number. A column the query did not return
// gives an empty text instead of an error, so a misspelt name shows up as blank labels or zero
// bars.
QString cellText(const TAstaClientDataSet &rows, int row, const char *name)
{
    const TField *field = rows.FindField(QLatin1String(name));
    return field ? TField::ValueText(rows.CellValue(row, field->Index())) : QString();
}

// Goes through the cell's text, so an empty cell or a missing column counts as 0. The text must be
// a whole number: "125" gives 125, but "12.50" does not convert and gives 0.
qint64 cellNumber(const TAstaClientDataSet &rows, int row, const char *name)
{
    return cellText(rows, row, name).toLongLong();
}

} // namespace

// The flag is set before the callback runs, so the callback is called at the first opening only,
// even if it throws. The filling comes before the base call so that the list opens with its rows
// already in it.
void TDashboardCombo::showPopup()
{
    if (!m_opened) {
        m_opened = true;
        if (BeforeFirstPopup)
            BeforeFirstPopup();
    }
    QComboBox::showPopup();
}

// Builds the controls and wires their signals but reads no data. The chart views and the fee page
// are created without a parent, and get one when they are put into a tab or layout.
TfrmSummary::TfrmSummary(QWidget *parent)
    : TfrmMDIChildBase(parent)
{
    SetNames("frmSummary", QStringLiteral("Summary"));

    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    cmbLocation = new TDashboardCombo(pnlTop);
    cmbLocation->setObjectName(QStringLiteral("cmbLocation"));
    cmbLocation->setMinimumWidth(260);
    // Column 0 holds the yard's name and, as user data, its id; columns 1 and 2 are the check
    // marks that loadLocations fills.
    auto *locationModel = new QStandardItemModel(0, 3, cmbLocation);
    locationModel->setHorizontalHeaderLabels({QStringLiteral("Yard Name"), QStringLiteral("Network"), QStringLiteral("Zelto")});
    cmbLocation->setModel(locationModel);
    auto *locationView = new QTableView(cmbLocation);
    locationView->verticalHeader()->hide();
    locationView->horizontalHeader()->setStretchLastSection(false);
    locationView->setSelectionBehavior(QAbstractItemView::SelectRows);
    locationView->setMinimumWidth(420);
    cmbLocation->setView(locationView);
    // The width can be set only now: the view gets the model, and with it its columns, from
    // setView, and a header without that column ignores the call.
    locationView->setColumnWidth(0, 280);
    cmbLocation->setModelColumn(0);
    cmbLocation->BeforeFirstPopup = [this] { loadLocations(); };
    cmbVendor = new TDashboardCombo(pnlTop);
    cmbVendor->setObjectName(QStringLiteral("cmbVendor"));
    cmbVendor->setMinimumWidth(280);
    cmbVendor->setToolTip(QStringLiteral("Vendor/Seller Name"));
    cmbVendor->BeforeFirstPopup = [this] { loadVendors(); };
    rgItems = new TRadioGroup(QString(), pnlTop);
    rgItems->setObjectName(QStringLiteral("rgItems"));
    rgItems->SetColumns(3);
    rgItems->SetItems({QStringLiteral("All Items"), QStringLiteral("Vehicles"), QStringLiteral("Non-Vehicles")});
    rgItems->SetItemIndex(0);
    btnGenerate = new QPushButton(QStringLiteral("Generate"), pnlTop);
    btnGenerate->setObjectName(QStringLiteral("btnGenerate"));
    connect(btnGenerate, &QPushButton::clicked, this, &TfrmSummary::btnGenerateClick);
    // The choices go on in a second row where the screen is too narrow for one (1024 wide), so
    // that the frame is never wider than the screen; each caption stays beside its box.
    const auto captioned = [this](const QString &caption, QWidget *box) {
        // Box and caption share one widget, so the flow layout can move them to the next row only
        // as a pair.
        auto *pair = new QWidget(pnlTop);
        auto *row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 8, 0);
        row->addWidget(new QLabel(caption, pair));
        row->addWidget(box);
        return pair;
    };
    auto *bar = new TFlowLayout(pnlTop);
    bar->addWidget(captioned(QStringLiteral("Yard"), cmbLocation));
    bar->addWidget(captioned(QStringLiteral("Vendor"), cmbVendor));
    bar->addWidget(rgItems);
    bar->addWidget(btnGenerate);

    chartMain = new TChartView("chartMain");
    chartCarsEntered = new TChartView("chartCarsEntered");
    ChartPoolPerformance = new TChartView("ChartPoolPerformance");
    ChartFeePerformance = new TChartView("ChartFeePerformance");
    ChartPoolRevenue = new TChartView("ChartPoolRevenue");
    chartPieTop = new TChartView("chartPieTop");
    // Owned by the form, not by a series. The sets appended to a series are deleted with it when
    // fillBars clears the chart, while this one has to outlive each redraw.
    DpvCreated = new QBarSet(QStringLiteral("DPV Created"), this);

    auto *fees = new QWidget;
    auto *feeParams = new QGroupBox(QStringLiteral("Chart Configuration Params"), fees);
    auto *feeChecks = new QHBoxLayout(feeParams);
    // Holds the addresses of the member pointers, so that the loop below can create each box and
    // store it in its member. The names in checkNames follow the same order.
    const std::pair<QCheckBox **, const char *> checks[] = {{&cbARFees, "Add A/R Fees"},
                                                            {&cbSellerFees, "Add Seller Fees"},
                                                            {&cbBuyerFees, "Add Buyer Fees"},
                                                            {&cbDPVResults, "Add DPV Results"}};
    const char *const checkNames[] = {"cbARFees", "cbSellerFees", "cbBuyerFees", "cbDPVResults"};
    int n = 0;
    for (const auto &[box, caption] : checks) {
        *box = new QCheckBox(QLatin1String(caption), feeParams);
        (*box)->setObjectName(QLatin1String(checkNames[n++]));
        (*box)->setChecked(true);
        feeChecks->addWidget(*box);
    }
    feeChecks->addStretch(1);
    auto *feeLayout = new QVBoxLayout(fees);
    feeLayout->setContentsMargins(0, 0, 0, 0);
    feeLayout->addWidget(ChartFeePerformance, 1);
    feeLayout->addWidget(feeParams);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    pgcPerformance = new QTabWidget;
    pgcPerformance->setObjectName(QStringLiteral("pgcPerformance"));
    pgcPerformance->addTab(ChartPoolPerformance, QStringLiteral("Vehicles"));
    pgcPerformance->addTab(fees, QStringLiteral("Fees"));
    pgcPerformance->addTab(ChartPoolRevenue, QStringLiteral("Revenue"));
    PageControl1->addTab(chartMain, QStringLiteral("Pipeline"));
    PageControl1->addTab(chartCarsEntered, QStringLiteral("Cars Entered"));
    PageControl1->addTab(pgcPerformance, QStringLiteral("Auction Performance"));
    PageControl1->addTab(chartPieTop, QStringLiteral("Today's Auction(s)"));
    // A page shows the yard and vendor its chart was made with.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        // The performance page goes by the vehicles chart's entry whichever of its sub-pages is
        // open. Changing between the sub-pages does not come here, because only the outer tabs are
        // connected.
        const DashboardChart chart = PageControl1->currentWidget() == pgcPerformance ? DashboardChart::PoolPerformance
                                                                                   : VisibleChart();
        // A page whose chart was not generated yet has no entry, and the boxes then keep their
        // present choice.
        if (m_filters.contains(int(chart)))
            SelectFilters(m_filters.value(int(chart)).first, m_filters.value(int(chart)).second);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlTop);
    layout->addWidget(PageControl1, 1);

    // The datasets start without a connection, as the form can be built before it has a data
    // module.
    const auto dataSet = [this](const char *name) {
        auto *ds = new TAstaClientDataSet(this, nullptr);
        ds->setObjectName(QLatin1String(name));
        return ds;
    };
    adsLocation = dataSet("adsLocation");
    adsVendor = dataSet("adsVendor");
    adsSummary = dataSet("adsSummary");
    adsCarsEntered = dataSet("adsCarsEntered");
    adsPoolPerformance = dataSet("adsPoolPerformance");
    adsFeePerformance = dataSet("adsFeePerformance");
    adsPoolRevenue = dataSet("adsPoolRevenue");
    adsAuctionPerformance = dataSet("adsAuctionPerformance");

    // The twelve-month charts' legends drill down over the whole window: the right button into
    // the vehicles sold, any other into those entered.
    for (TChartView *view : {ChartPoolPerformance, ChartFeePerformance, ChartPoolRevenue})
        connect(view, &TChartView::legendPressed, this, [this](Qt::MouseButton button) { OpenTwelveMonthShare(button == Qt::RightButton); });
    // The connection is looked up at each call, since there may be none yet when the form is
    // built. The window is a local object and is gone as soon as Execute has returned.
    ShowShare = [this](const QString &sql, const ParamList &params, const QString &title) {
        TDataConnection *connection = dm() ? dm()->DataConnection() : nullptr;
        TfrmChart chart(connection, this);
        chart.Execute(sql, params, title);
    };
}

TfrmSummary::~TfrmSummary() = default;

// Gives null both when there is no data module and when it is not a TdmMain, so callers test the
// result before using it.
TdmMain *TfrmSummary::dm() const
{
    return qobject_cast<TdmMain *>(DataModule());
}

// Hands the connection to all eight datasets; a dataset added to the form has to be added to this
// list too. A null module takes the connection away again.
void TfrmSummary::SetDataModule(TdmMainBASE *dataModule)
{
    TfrmMDIChildBase::SetDataModule(dataModule);
    TDataConnection *connection = dataModule ? dataModule->DataConnection() : nullptr;
    for (TAstaClientDataSet *ds : {adsLocation, adsVendor, adsSummary, adsCarsEntered, adsPoolPerformance, adsFeePerformance,
                                   adsPoolRevenue, adsAuctionPerformance})
        ds->SetConnection(connection);
}

// Reads a setting from the pool's own record. Without a data module, an open pool query, a row or
// the column, the answer is an empty text, which callers turn into 0 with toInt.
QString TfrmSummary::poolText(const char *column) const
{
    TdmMain *d = dm();
    if (!d || !d->qryPool || !d->qryPool->Active() || d->qryPool->IsEmpty())
        return QString();
    const TField *field = d->qryPool->FindField(QLatin1String(column));
    return field ? field->AsString() : QString();
}

void TfrmSummary::showStatus(const QString &text)
{
    Q_EMIT statusPanelText(0, text);
}

// ---- Filter bar -------------------------------------------------------------------------------

void TfrmSummary::loadLocations()
{
    // Reads the yards once and keeps them. The id goes into the box's model for the queries, and
    // the name into m_yardNames for the titles of the drill-downs.
    TdmMain *d = dm();
    // Without a data module nothing is marked as loaded, so a later call can still fill the list.
    if (m_locationsLoaded || !d)
        return;
    adsLocation->Close();
    adsLocation->SetSQL(kLocationSql);
    // Bound by hand, because the pool is the sole parameter and the filter boxes play no part;
    // hence openChartQuery is called with bind false and leaves SQL and parameters alone.
    adsLocation->ParamByName(QStringLiteral("pool_id"))->SetValue(d->Session.PoolId);
    if (!openChartQuery(adsLocation, kLocationSql, false))
        return;
    // Set only after the query has succeeded. If opening throws, the flag stays false and the next
    // click on Generate tries again.
    m_locationsLoaded = true;
    auto *model = qobject_cast<QStandardItemModel *>(cmbLocation->model());
    // Removes the rows only: clearing the whole model would take the column headings with it.
    model->removeRows(0, model->rowCount());
    m_yardNames.clear();
    for (int row = 0; row < adsLocation->RecordCount(); ++row) {
        const int id = int(cellNumber(*adsLocation, row, "location_id"));
        auto *name = new QStandardItem(cellText(*adsLocation, row, "location_name"));
        // comboId and SelectFilters look for the id in this role of column 0, so it must be stored
        // in the same place.
        name->setData(id, Qt::UserRole);
        QList<QStandardItem *> items{name};
        for (const char *flag : {"network", "zelto"}) {
            auto *check = new QStandardItem;
            check->setCheckable(true);
            check->setCheckState(cellNumber(*adsLocation, row, flag) != 0 ? Qt::Checked : Qt::Unchecked);
            check->setEditable(false);
            items << check;
        }
        model->appendRow(items);
        m_yardNames.insert(id, name->text());
    }
    adsLocation->Close();
    // Refilling moved the current row, so the yard is put on id 0, "@ALL", while the vendor keeps
    // its choice.
    SelectFilters(0, comboId(cmbVendor));
}

// Works as loadLocations does, with its own flag, and binds the vendor domain besides the pool.
// The two lists load independently, so one can be filled while the other is still empty.
void TfrmSummary::loadVendors()
{
    TdmMain *d = dm();
    if (m_vendorsLoaded || !d)
        return;
    adsVendor->Close();
    adsVendor->SetSQL(kVendorSql);
    adsVendor->ParamByName(QStringLiteral("pool_id"))->SetValue(d->Session.PoolId);
    adsVendor->ParamByName(QStringLiteral("vendor_domain_id"))->SetValue(d->Session.VendorDomainId);
    if (!openChartQuery(adsVendor, kVendorSql, false))
        return;
    m_vendorsLoaded = true;
    cmbVendor->clear();
    m_vendorNames.clear();
    for (int row = 0; row < adsVendor->RecordCount(); ++row) {
        const int id = int(cellNumber(*adsVendor, row, "vendor_id"));
        // addItem stores the id as the item's user data, where findData and currentData look for
        // it by default.
        cmbVendor->addItem(cellText(*adsVendor, row, "name"), id);
        // Trimmed because the query gives " @ALL" a leading space to sort it first, which has no
        // place in a title.
        m_vendorNames.insert(id, cellText(*adsVendor, row, "name").trimmed());
    }
    adsVendor->Close();
    SelectFilters(comboId(cmbLocation), 0);
}

// Gives the id of the current row, or 0 when nothing is selected. As 0 is also the id of both
// "@ALL" rows, an unfilled box counts as no restriction.
int TfrmSummary::comboId(const QComboBox *box) const
{
    if (box == cmbLocation) {
        const auto *model = qobject_cast<const QStandardItemModel *>(box->model());
        const QStandardItem *item = box->currentIndex() >= 0 ? model->item(box->currentIndex(), 0) : nullptr;
        return item ? item->data(Qt::UserRole).toInt() : 0;
    }
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

// Selects by id, not by row: yard -22, for example, finds "@ALL Network Yards" wherever the sort
// order put it. An id that is not in the list leaves that box as it was.
void TfrmSummary::SelectFilters(int yardId, int vendorId)
{
    const auto *model = qobject_cast<const QStandardItemModel *>(cmbLocation->model());
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row, 0)->data(Qt::UserRole).toInt() == yardId)
            cmbLocation->setCurrentIndex(row);
    }
    const int vendorRow = cmbVendor->findData(vendorId);
    if (vendorRow >= 0)
        cmbVendor->setCurrentIndex(vendorRow);
}

// Builds one set of values for all charts; openChartQuery passes on just those that a query names.
// A negative item index, as when no button is chosen, becomes 0, "All Items".
ParamList TfrmSummary::filterParams() const
{
    ParamList params;
    params.add(QStringLiteral("pool_id"), qint64(dm() ? dm()->Session.PoolId : 0));
    params.add(QStringLiteral("location"), qint64(comboId(cmbLocation)));
    params.add(QStringLiteral("vendor_id"), qint64(comboId(cmbVendor)));
    params.add(QStringLiteral("item"), qint64(qMax(0, rgItems->ItemIndex())));
    return params;
}

// ---- Generating -------------------------------------------------------------------------------

void TfrmSummary::InitDashboard()
{
    // The first page is chosen before anything is drawn, so the chart generated below is the
    // pipeline.
    PageControl1->setCurrentIndex(0);
    btnGenerate->setEnabled(true);
    // Set before the loading, so that CameToFront does not start the whole preparation a second
    // time. It also lets btnGenerateClick work.
    m_initialized = true;
    TdmMain *d = dm();
    if (d && d->DataAccessEnabled) {
        qxApplication().AddLog(QStringLiteral("- FSummary: Preparing Summary DropDowns..."));
        loadLocations();
        loadVendors();
        SelectFilters(0, 0);
        bool numeric = false;
        // The pool's setting decides if it is a number other than 0; otherwise the user's own
        // setting does. Pool 1 draws at once, pool 0 with user 1 draws too, and pool 0 with user 0
        // or an empty text waits for the button.
        int load = poolText("load_sum_charts").toInt(&numeric);
        if (!numeric || load == 0)
            load = d->GetUserSetting(QStringLiteral("ChartOnLogin")).trimmed().toInt();
        if (load != 0)
            Generate(VisibleChart());
        qxApplication().AddLog(QStringLiteral("- FSummary: Summary Chart OnShow Is Finished..."));
    }
    showStatus(QString());
}

// May be called at each showing: it does nothing until data access is enabled, and nothing more
// once the dashboard has been prepared.
void TfrmSummary::CameToFront()
{
    TdmMain *d = dm();
    if (!d || !d->DataAccessEnabled)
        return;
    if (!m_initialized)
        InitDashboard();
}

void TfrmSummary::btnGenerateClick()
{
    if (!m_initialized)
        return;
    // Both calls return at once when their list is filled. Otherwise they fill it before Generate
    // reads the boxes, which also puts the newly filled box on "@ALL".
    loadLocations();
    loadVendors();
    Generate(VisibleChart());
}

// Compares the page widgets, not the tab numbers, so the outer tabs can be reordered freely.
// Inside the performance page the number counts: 0 vehicles, 1 fees, 2 revenue, in the order of
// the constructor's addTab calls.
DashboardChart TfrmSummary::VisibleChart() const
{
    QWidget *page = PageControl1->currentWidget();
    if (page == chartCarsEntered)
        return DashboardChart::CarsEntered;
    if (page == chartPieTop)
        return DashboardChart::TodaysAuctions;
    if (page == pgcPerformance) {
        const int sub = pgcPerformance->currentIndex();
        return sub == 1 ? DashboardChart::FeePerformance : sub == 2 ? DashboardChart::PoolRevenue : DashboardChart::PoolPerformance;
    }
    return DashboardChart::Pipeline;
}

// Maps each chart to its view, the counterpart of VisibleChart. The return after the switch serves
// only a value outside the enumeration.
TChartView *TfrmSummary::ChartView(DashboardChart chart) const
{
    switch (chart) {
    case DashboardChart::Pipeline:
        return chartMain;
    case DashboardChart::CarsEntered:
        return chartCarsEntered;
    case DashboardChart::PoolPerformance:
        return ChartPoolPerformance;
    case DashboardChart::FeePerformance:
        return ChartFeePerformance;
    case DashboardChart::PoolRevenue:
        return ChartPoolRevenue;
    case DashboardChart::TodaysAuctions:
        return chartPieTop;
    }
    return chartMain;
}

// With bind the SQL is set and its parameters are filled from the filter bar; without it the
// caller has prepared both, as the two list loaders do.
bool TfrmSummary::openChartQuery(TAstaClientDataSet *dataSet, const QString &sql, bool bind)
{
    dataSet->Close();
    if (bind) {
        // Drops the values of the previous run, so that none can linger in the new statement.
        dataSet->ClearParams();
        dataSet->SetSQL(sql);
        for (const ParamItem &item : filterParams()) {
            // A query need not name every filter: FindParam gives null for those it lacks, and
            // they are passed over.
            if (TParam *param = dataSet->FindParam(item.name()))
                param->SetValue(item.toVariant());
        }
    }
    // A failing query goes on to the application's handler, which shows and reports it; the
    // status line keeps the step that failed.
    WaitCursor wait;
    dataSet->Open();
    return true;
}

// The status text set first is cleared only after the chart is drawn. If opening the query throws,
// the old bars remain on the view, since fillBars is not reached.
bool TfrmSummary::Generate(DashboardChart chart)
{
    TdmMain *d = dm();
    if (!d)
        return false;
    showStatus(ChartStatusText(chart));
    const int yard = comboId(cmbLocation);
    const int vendor = comboId(cmbVendor);
    // Kept per chart, so that a later change in the boxes does not alter what this chart's tab or
    // drill-down refers to.
    m_filters.insert(int(chart), {yard, vendor});
    TAstaClientDataSet *rows = nullptr;
    QString sql;
    switch (chart) {
    case DashboardChart::Pipeline: {
        TStaleThresholds stale;
        // Eight limits, each from the pool column named at the same index; a missing or empty
        // column gives 0.
        for (int i = 0; i < 8; ++i)
            stale.Values[i] = poolText(TStaleThresholds::Columns[i]).toInt();
        rows = adsSummary;
        sql = PipelineSql(d->Session.PoolId, qMax(0, rgItems->ItemIndex()), yard, vendor, stale);
        break;
    }
    case DashboardChart::CarsEntered:
        rows = adsCarsEntered;
        break;
    case DashboardChart::PoolPerformance:
        rows = adsPoolPerformance;
        break;
    case DashboardChart::FeePerformance:
        rows = adsFeePerformance;
        break;
    case DashboardChart::PoolRevenue:
        rows = adsPoolRevenue;
        break;
    case DashboardChart::TodaysAuctions:
        rows = adsAuctionPerformance;
        break;
    }
    // The pipeline alone has its SQL built above, from the limits and the filters; the other five
    // take theirs from ChartSql.
    if (sql.isEmpty())
        sql = ChartSql(chart);
    const QString title = ChartTitle(chart, d->Session.PoolCode, cmbLocation->currentText(), cmbVendor->currentText().trimmed());
    ChartView(chart)->chart()->setTitle(title + QStringLiteral("\n"));
    if (!openChartQuery(rows, sql, true))
        return false;
    fillBars(chart, rows);
    // The rows can go now: the sets, slices and labels hold their own copies of the figures.
    rows->Close();
    showStatus(QString());
    ChartView(chart)->repaint();
    return true;
}

// Throws away the old series and axes and builds new ones from the rows. Each case chooses the
// series, its sets and the categories; the shared end adds labels and axes. The sets and the
// categories must get one entry per row, or bars and labels would no longer line up.
void TfrmSummary::fillBars(DashboardChart chart, TAstaClientDataSet *rows)
{
    QChart *view = ChartView(chart)->chart();
    // This deletes the series together with their bar sets. The axes stay behind and have to be
    // taken off one by one; removeAxis hands each back to the caller, who must delete it.
    view->removeAllSeries();
    const QList<QAbstractAxis *> axes = view->axes();
    for (QAbstractAxis *axis : axes) {
        view->removeAxis(axis);
        delete axis;
    }
    const int count = rows->RecordCount();
    // A pie has no categories or axes, so it is finished here and does not reach the code for the
    // bars. That is also why series is never null below the switch.
    if (chart == DashboardChart::TodaysAuctions) {
        auto *pie = new QPieSeries;
        pie->setName(QStringLiteral("Vehicles"));
        for (int row = 0; row < count; ++row) {
            QPieSlice *slice = pie->append(cellText(*rows, row, "sale_status"), double(cellNumber(*rows, row, "cars")));
            slice->setLabelVisible(true);
        }
        view->addSeries(pie);
        return;
    }

    QAbstractBarSeries *series = nullptr;
    QStringList categories;
    const auto newSet = [](const char *label) { return new QBarSet(QLatin1String(label)); };
    switch (chart) {
    case DashboardChart::Pipeline: {
        series = new QBarSeries;
        QBarSet *total = newSet("Vehicles");
        QBarSet *stale = newSet("Stale Vehicles");
        for (int row = 0; row < count; ++row) {
            *total << double(cellNumber(*rows, row, "ttl"));
            *stale << double(cellNumber(*rows, row, "stale"));
            categories << cellText(*rows, row, "sdesc");
        }
        series->append({total, stale});
        break;
    }
    case DashboardChart::CarsEntered: {
        series = new QStackedBarSeries;
        QBarSet *manual = newSet("Manual Entered");
        QBarSet *web = newSet("Web Entered");
        // This set survives from the last drawing, so it is emptied first; otherwise each run
        // would add its figures to the old ones.
        DpvCreated->remove(0, DpvCreated->count());
        for (int row = 0; row < count; ++row) {
            *manual << double(cellNumber(*rows, row, "ttl_manual"));
            *web << double(cellNumber(*rows, row, "ttl_web"));
            *DpvCreated << double(cellNumber(*rows, row, "ttl_dpv"));
            // The number beside the label leaves out the vehicles created by DPV: with ttl 12 and
            // ttl_dpv 3, the label "Mon" becomes "Mon (9)".
            categories << QStringLiteral("%1 (%2)").arg(cellText(*rows, row, "sdesc"))
                              .arg(cellNumber(*rows, row, "ttl") - cellNumber(*rows, row, "ttl_dpv"));
        }
        series->append({manual, web});
        break;
    }
    case DashboardChart::PoolPerformance: {
        series = new QBarSeries;
        // The labels of these two sets are more than captions: a click passes them to
        // OpenMonthShare, which knows just these two texts.
        QBarSet *entered = newSet("Vehicles Entered");
        QBarSet *sold = newSet("Vehicles Sold");
        for (int row = 0; row < count; ++row) {
            *entered << double(cellNumber(*rows, row, "cars_entered"));
            *sold << double(cellNumber(*rows, row, "cars_sold"));
            categories << cellText(*rows, row, "month");
        }
        series->append({entered, sold});
        // A month's bar drills down into the vendors' shares of that month.
        connect(series, &QAbstractBarSeries::clicked, this, [this, categories](int index, QBarSet *set) {
            OpenMonthShare(set->label(), categories.value(index));
        });
        break;
    }
    case DashboardChart::FeePerformance:
    case DashboardChart::PoolRevenue: {
        series = new QStackedBarSeries;
        const bool fees = chart == DashboardChart::FeePerformance;
        // The check boxes act on the fees chart only; revenue takes all four kinds. They are read
        // here, so a changed box shows at the next Generate.
        const QList<bool> chosen = fees ? QList<bool>{cbARFees->isChecked(), cbSellerFees->isChecked(),
                                                      cbBuyerFees->isChecked(), cbDPVResults->isChecked()}
                                        : QList<bool>{true, true, true, true};
        // A set is made for each kind, even for one not chosen, so that an index means the same
        // kind in sets, chosen and Amounts.
        QList<QBarSet *> sets;
        for (const char *label : kIncomeSets)
            sets << newSet(label);
        for (int row = 0; row < count; ++row) {
            TIncomeRow income;
            // The two queries name the period differently: "month" for the fees, "period" for the
            // revenue.
            income.Period = cellText(*rows, row, fees ? "month" : "period");
            for (int kind = 0; kind < 4; ++kind)
                income.Amounts[kind] = cellNumber(*rows, row, kIncomeColumns[kind]);
            for (int kind = 0; kind < 4; ++kind) {
                if (chosen.at(kind))
                    *sets.at(kind) << double(income.Amounts[kind]);
            }
            // The axis draws its labels as rich text: the label's line break is a <br>.
            categories << IncomeLabel(income.Period, IncomeTotal(income, chosen)).replace(u'\n', QStringLiteral("<br>"));
        }
        // A kind left out has no bars at all.
        for (int kind = 0; kind < 4; ++kind) {
            // The series takes over the sets it is given. One left out has no owner, so it is
            // deleted here.
            if (chosen.at(kind))
                series->append(sets.at(kind));
            else
                delete sets.at(kind);
        }
        break;
    }
    case DashboardChart::TodaysAuctions:
        break;
    }
    // Counts and whole dollars: the bars carry their figures, the axis whole numbers.
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    // The default of 6 significant digits would show 1234567 as 1.23457e+06; 12 digits keep such
    // amounts whole.
    series->setLabelsPrecision(12);
    // Series and axes must be in the chart before attachAxis can join them. Attaching the value
    // axis then gives it the range of the data, which is read and widened below.
    view->addSeries(series);
    auto *axisX = new QBarCategoryAxis;
    axisX->append(categories);
    view->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto *axisY = new QValueAxis;
    view->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    // A little room above the highest bar, so that it never ends on the chart's top line.
    axisY->setRange(qMin(0.0, axisY->min()), axisY->max() * 1.05);
    // Rounds the range outwards to even steps. With a highest bar of 100 the range is first 0 to
    // 105 and then grows to the next round step; a negative lowest value keeps its place below
    // zero.
    axisY->applyNiceNumbers();
    axisY->setLabelFormat(QStringLiteral("%.0f"));
}

// ---- Drill-down -------------------------------------------------------------------------------

void TfrmSummary::OpenMonthShare(const QString &series, const QString &month)
{
    // Compared without regard to case or outer spaces. The label of any other set opens nothing.
    const QString kind = series.trimmed().toUpper();
    if (kind != u"VEHICLES ENTERED" && kind != u"VEHICLES SOLD")
        return;
    const auto [yard, vendor] = m_filters.value(int(DashboardChart::PoolPerformance), {0, 0});
    // The pool and the kind of item come from the form as it stands now; yard and vendor are then
    // replaced by those the vehicles chart was drawn with, so that the shares match the clicked
    // bar.
    ParamList params = filterParams();
    params.set(QStringLiteral("location"), qint64(yard));
    params.set(QStringLiteral("vendor_id"), qint64(vendor));
    params.add(QStringLiteral("sold"), qint64(kind == u"VEHICLES SOLD" ? 1 : 0));
    params.add(QStringLiteral("period"), month);
    if (ShowShare)
        ShowShare(VendorShareSql(), params,
                  MonthDrillTitle(series, month, m_vendorNames.value(vendor), m_yardNames.value(yard)));
}

// Does the same as OpenMonthShare for the whole window, which the empty period stands for. All
// three charts' legends use the vehicles chart's yard and vendor, or the current boxes if that
// chart was not generated yet.
void TfrmSummary::OpenTwelveMonthShare(bool sold)
{
    const auto [yard, vendor] = m_filters.value(int(DashboardChart::PoolPerformance), {comboId(cmbLocation), comboId(cmbVendor)});
    ParamList params = filterParams();
    params.set(QStringLiteral("location"), qint64(yard));
    params.set(QStringLiteral("vendor_id"), qint64(vendor));
    params.add(QStringLiteral("sold"), qint64(sold ? 1 : 0));
    params.add(QStringLiteral("period"), QString());
    if (ShowShare)
        ShowShare(VendorShareSql(), params, LegendDrillTitle(sold, m_vendorNames.value(vendor), m_yardNames.value(yard)));
}

// Leaves the decision to the main window's exit question. A form that is not inside a TfrmMain may
// close without asking.
bool TfrmSummary::FormCloseQuery()
{
    auto *frame = qobject_cast<TfrmMain *>(window());
    return !frame || frame->ConfirmExit();
}
