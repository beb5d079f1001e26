#pragma once

#include "frame/bases/mdichildbase.h"
#include "common/paramlist.h"
#include "reports/dashboard/dashboardtexts.h"

#include <QComboBox>
#include <QHash>

#include <functional>

class QBarSet;
class QCheckBox;
class QFrame;
class QPieSeries;
class QPushButton;
class QTabWidget;
class TAstaClientDataSet;
class TChartView;
class TdmMain;
class TfrmChart;
class TRadioGroup;

// A drop-down of the filter bar that fills itself the first time it opens.
class TDashboardCombo : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    std::function<void()> BeforeFirstPopup;
    void showPopup() override;

private:
    bool m_opened = false;
};

// The "Summary" tab window: the pool's dashboard. A filter bar (yard, vendor, kind of item) and
// six charts generated on request, or once at the login when the pool or the user asks for it;
// the twelve-month charts drill down into how the vendors share a month or the whole window.
class TfrmSummary : public TfrmMDIChildBase
{
    Q_OBJECT

public:
    explicit TfrmSummary(QWidget *parent = nullptr);
    ~TfrmSummary() override;

    QFrame *pnlTop;
    TDashboardCombo *cmbLocation;
    TDashboardCombo *cmbVendor;
    TRadioGroup *rgItems;
    QPushButton *btnGenerate;
    QTabWidget *PageControl1;
    QTabWidget *pgcPerformance;
    TChartView *chartMain;
    TChartView *chartCarsEntered;
    TChartView *ChartPoolPerformance;
    TChartView *ChartFeePerformance;
    TChartView *ChartPoolRevenue;
    TChartView *chartPieTop;
    QCheckBox *cbARFees;
    QCheckBox *cbSellerFees;
    QCheckBox *cbBuyerFees;
    QCheckBox *cbDPVResults;
    TAstaClientDataSet *adsLocation;
    TAstaClientDataSet *adsVendor;
    TAstaClientDataSet *adsSummary;
    TAstaClientDataSet *adsCarsEntered;
    TAstaClientDataSet *adsPoolPerformance;
    TAstaClientDataSet *adsFeePerformance;
    TAstaClientDataSet *adsPoolRevenue;
    TAstaClientDataSet *adsAuctionPerformance;
    // "DPV Created" of the vehicles entered: filled with the chart, not drawn.
    QBarSet *DpvCreated;

    void SetDataModule(TdmMainBASE *dataModule) override;
    // The first load at the first tab change after the login that shows this tab.
    virtual void InitDashboard();
    void FirstShownAfterLogin() override { InitDashboard(); }
    // Made ready at its first showing, whatever tab the day began with; the charts are drawn
    // then only as the pool's and the user's settings say (else on "Generate").
    void CameToFront() override;
    bool Initialized() const { return m_initialized; }

    void btnGenerateClick();
    // Reads one chart's query with the filter bar's choices and draws it; false after showing
    // the database's message.
    bool Generate(DashboardChart chart);
    // The chart a page shows (the visible sub-page of "Auction Performance").
    DashboardChart VisibleChart() const;
    TChartView *ChartView(DashboardChart chart) const;
    // The yard and vendor a chart was generated with.
    std::pair<int, int> ChartFilters(DashboardChart chart) const { return m_filters.value(int(chart), {0, 0}); }
    void SelectFilters(int yardId, int vendorId);

    // The drill-downs: a bar of the vehicles chart, and a legend of the three twelve-month charts.
    void OpenMonthShare(const QString &series, const QString &month);
    void OpenTwelveMonthShare(bool sold);
    // The drill-down window; tests look at it instead of showing it.
    std::function<void(const QString &sql, const ParamList &params, const QString &title)> ShowShare;

    bool FormCloseQuery() override;

private:
    TdmMain *dm() const;
    void loadLocations();
    void loadVendors();
    bool openChartQuery(TAstaClientDataSet *dataSet, const QString &sql, bool bind);
    int comboId(const QComboBox *box) const;
    ParamList filterParams() const;
    QString poolText(const char *column) const;
    void fillBars(DashboardChart chart, TAstaClientDataSet *rows);
    void showStatus(const QString &text);

    bool m_initialized = false;
    bool m_locationsLoaded = false;
    bool m_vendorsLoaded = false;
    QHash<int, std::pair<int, int>> m_filters;
    QHash<int, QString> m_yardNames;
    QHash<int, QString> m_vendorNames;
};
