// The Summary tab over a scripted server: nothing before its first load, the chart made at the
// login by the pool's or the user's choice, the charts' bars, labels and titles, the fee chart's
// kinds, the drill-downs with their bound values, a page showing its chart's filters, a query's
// error shown, the drill-down pie, and a chart stretched over a page for the printer.
#include "common/decimal.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "reports/dashboard/chartwindow.h"
#include "reports/dashboard/summary.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "windowshot.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tst_summary {

namespace {

using Dm = OfflineDataModule<ScriptedConnection>;

// Scripted answers declare their columns through text() and number(), so a result's header reads
// as a list of names beside its rows.
ColumnDesc text(const char *name)
{
    return {QLatin1String(name), ColumnType::String, 0};
}

ColumnDesc number(const char *name)
{
    return {QLatin1String(name), ColumnType::Integer, 0};
}

// Scripts the pl_pool table with one row: id 3, code DEMO, the load_sum_charts flag and eight
// stale thresholds. It has to run before qryPool is opened, which makeWindow() does right after
// the answers are set.
void answerPool(Dm &dm, qint64 loadCharts)
{
    QList<ColumnDesc> columns{number("id"), text("code"), number("load_sum_charts")};
    QVariantList row{qint64(3), QStringLiteral("DEMO"), loadCharts};
    for (int i = 0; i < 8; ++i) {
        // The thresholds get the distinct values 10 to 17, in the order of
        // TStaleThresholds::Columns. pipelineChart() finds them again as the last eight arguments
        // of its SQL, so a swapped or dropped threshold shows up there.
        columns << number(TStaleThresholds::Columns[i]);
        row << qint64(10 + i);
    }
    dm.connection.tables.insert(QStringLiteral("pl_pool"), {columns, {row}});
}

// Each answer is keyed by a fragment of the SQL it replies to, such as zelto_summary_tab inside
// "SELECT * FROM pkg_pl_qry.zelto_summary_tab(...)". A change to a query's text that loses the
// fragment leaves its chart without this answer.
void answerCharts(Dm &dm)
{
    ScriptedConnection &c = dm.connection;
    // The tests choose yards by row index: 0 is @ALL, 2 is Lakeland (id 1) and 3 is Orlando (id
    // 5). Add new rows at the end, or the indexes in the tests shift.
    c.answer(QStringLiteral("pl_location L"), {number("location_id"), text("location_name"), number("network"), number("zelto")},
             {{qint64(0), QStringLiteral("@ALL"), qint64(0), qint64(0)},
              {qint64(-11), QStringLiteral("@ALL Non-Network Yards"), qint64(0), qint64(0)},
              {qint64(1), QStringLiteral("Lakeland Main Yard"), qint64(0), qint64(0)},
              {qint64(5), QStringLiteral("Orlando Network Yard - (Network)"), qint64(2), qint64(0)}});
    // The leading space in " @ALL" belongs to the name; chartAtLogin() expects the combo box to
    // show it unchanged.
    c.answer(QStringLiteral("pl_company C"), {number("vendor_id"), text("name")},
             {{qint64(0), QStringLiteral(" @ALL")}, {qint64(41), QStringLiteral("Sunshine Mutual Insurance - (SMI)")}});
    c.answer(QStringLiteral("zelto_summary_tab"), {number("pos"), text("sdesc"), number("ttl"), number("stale")},
             {{qint64(1), QStringLiteral("Not Released"), qint64(17), qint64(2)},
              {qint64(2), QStringLiteral("Ready For Pickup"), qint64(9), qint64(0)}});
    // The total of 10 is 6 manual, 3 web and 1 DPV. carsEnteredKeepsDpvApart() expects 9 in the
    // category label, so the three parts have to keep adding up to ttl.
    c.answer(QStringLiteral("cars_entered"),
             {number("pos"), text("sdesc"), number("ttl"), number("ttl_manual"), number("ttl_web"), number("ttl_dpv")},
             {{qint64(1), QStringLiteral("Entered Today"), qint64(10), qint64(6), qint64(3), qint64(1)}});
    c.answer(QStringLiteral("pool_performance"),
             {number("pool_id"), text("pool_code"), text("month"), number("cars_entered"), number("cars_sold")},
             {{qint64(3), QStringLiteral("DEMO"), QStringLiteral("26/11"), qint64(60), qint64(30)},
              {qint64(3), QStringLiteral("DEMO"), QStringLiteral("26/12"), qint64(42), qint64(33)}});
    // The negative DPV result in the first month is deliberate input for the totals: it has to be
    // subtracted, not dropped or taken as a positive amount.
    c.answer(QStringLiteral("fee_performance"),
             {text("month"), number("ar_fees"), number("seller_fees"), number("buyer_fees"), number("dpv_results")},
             {{QStringLiteral("26/11"), qint64(335), qint64(4150), qint64(6975), qint64(-200)},
              {QStringLiteral("26/12"), qint64(675), qint64(4525), qint64(8175), qint64(100)}});
    c.answer(QStringLiteral("auction_performance"), {text("sale_status"), number("cars")},
             {{QStringLiteral("Not Auctioned"), qint64(7)}, {QStringLiteral("Sold"), qint64(1)}});
}

// Returns the labels of the first bar category axis, or an empty list when the chart has none, so
// a chart that was not drawn fails the comparison instead of crashing the test.
QStringList categories(const QChart *chart)
{
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal)) {
        if (auto *bars = qobject_cast<QBarCategoryAxis *>(axis))
            return bars->categories();
    }
    return {};
}

// Collects the set names of all bar series in drawing order. Casting to QAbstractBarSeries accepts
// side-by-side and stacked bars alike; other series, such as a pie, are passed over.
QStringList setLabels(const QChart *chart)
{
    QStringList labels;
    for (QAbstractSeries *series : chart->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            for (const QBarSet *set : bars->barSets())
                labels << set->label();
        }
    }
    return labels;
}

// Counts the queries opened since the data module was made whose SQL contains the key. Comparing
// with exactly 0 or 1 shows both that a chart was read and that it was not read twice.
int opened(const Dm &dm, const QString &key)
{
    int count = 0;
    for (const auto &call : dm.connection.opened)
        count += call.sql.contains(key) ? 1 : 0;
    return count;
}

} // namespace

class TestSummary : public QObject
{
    Q_OBJECT

private:
    // The window holds a plain pointer to this data module, so the module must live longer.
    // Members are destroyed in reverse order of declaration, which keeps that true even without
    // cleanup().
    std::unique_ptr<Dm> dm;
    std::unique_ptr<TfrmSummary> window;
    // The drill-downs asked for so far, as bound values and title, in the order they were
    // requested.
    QList<std::pair<ParamList, QString>> shares;

    // Builds a fresh data module and window for one test. The answers come first, because opening
    // qryPool already reads them, and the session is set before the window gets the module. The
    // dashboard is not initialized here: a test calls InitDashboard() or CameToFront() itself, as
    // that step is part of what is tested.
    void makeWindow(qint64 loadCharts, const QString &chartOnLogin)
    {
        dm = std::make_unique<Dm>();
        dm->DataAccessEnabled = true;
        answerPool(*dm, loadCharts);
        // The user's setting arrives as text: "1" asks for the chart, "0" does not, and an empty
        // string plays the user who has no choice stored.
        dm->connection.answer(QStringLiteral("app_user_settings"), {text("value")}, {{chartOnLogin}});
        answerCharts(*dm);
        dm->qryPool->Open();
        TSession session = dm->Session;
        // Lower case here, while pipelineChart() expects DEMO in the title, so the title cannot
        // simply repeat this text.
        session.PoolCode = QStringLiteral("demo");
        session.VendorDomainId = 7;
        dm->SetSession(session);
        window = std::make_unique<TfrmSummary>();
        window->SetDataModule(dm.get());
        window->resize(1100, 720);
        shares.clear();
        // Takes the place of the drill-down's pie window, so no dialog opens and the request can
        // be inspected. A failed QVERIFY leaves just this lambda: the share is then not recorded,
        // and the test is marked as failed.
        window->ShowShare = [this](const QString &sql, const ParamList &params, const QString &title) {
            QVERIFY(sql.contains(QStringLiteral("vendor_share(:pool_id")));
            shares.append({params, title});
        };
    }

private Q_SLOTS:
    // Runs after each test and each data row, also after a failed one. The window goes first
    // because it still points to the data module.
    void cleanup()
    {
        window.reset();
        dm.reset();
    }

    // Before the first load Generate does nothing, even after the lists opened themselves.
    void generateWaitsForTheFirstLoad()
    {
        // InitDashboard() is left out on purpose. Opening the vendor popup fills that list by
        // itself, with its two rows, and this must not count as the first load.
        makeWindow(0, QString());
        window->cmbVendor->showPopup();
        window->cmbVendor->hidePopup();
        QCOMPARE(window->cmbVendor->count(), 2);
        window->btnGenerate->click();
        QCOMPARE(opened(*dm, QStringLiteral("zelto_summary_tab")), 0);
    }

    // Either choice is enough to draw the chart: in the first row the pool's 1 wins over the
    // user's "0". An empty setting counts as no.
    void chartAtLogin_data()
    {
        QTest::addColumn<qint64>("poolLoads");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("generated");
        QTest::newRow("pool loads the charts") << qint64(1) << "0" << true;
        QTest::newRow("the user's setting") << qint64(0) << "1" << true;
        QTest::newRow("neither") << qint64(0) << "0" << false;
        QTest::newRow("no setting") << qint64(0) << "" << false;
    }
    void chartAtLogin()
    {
        QFETCH(qint64, poolLoads);
        QFETCH(QString, setting);
        QFETCH(bool, generated);
        makeWindow(poolLoads, setting);
        // Starts from another page, so the check for page 0 below proves that InitDashboard()
        // turns back to the first one.
        window->PageControl1->setCurrentIndex(2);
        window->InitDashboard();
        QCOMPARE(window->PageControl1->currentIndex(), 0);
        QCOMPARE(opened(*dm, QStringLiteral("zelto_summary_tab")), generated ? 1 : 0);
        QCOMPARE(window->cmbLocation->currentText(), QStringLiteral("@ALL"));
        QCOMPARE(window->cmbVendor->currentText(), QStringLiteral(" @ALL"));
    }

    // Opened later in the day (the first tab after the login was another), the tab is made
    // ready and draws its visible chart only as the settings say; coming back to it does not
    // read it again.
    void chartsWhenTheTabIsOpened_data() { chartAtLogin_data(); }
    void chartsWhenTheTabIsOpened()
    {
        QFETCH(qint64, poolLoads);
        QFETCH(QString, setting);
        QFETCH(bool, generated);
        makeWindow(poolLoads, setting);
        window->CameToFront();
        QVERIFY(window->Initialized());
        QCOMPARE(opened(*dm, QStringLiteral("zelto_summary_tab")), generated ? 1 : 0);
        // The second visit must leave the count as it was: still 1 where the settings drew the
        // chart, and still 0 where they did not.
        window->CameToFront();
        QCOMPARE(opened(*dm, QStringLiteral("zelto_summary_tab")), generated ? 1 : 0);
    }

    void pipelineChart()
    {
        makeWindow(0, QStringLiteral("0"));
        window->InitDashboard();
        window->cmbLocation->setCurrentIndex(3);
        window->rgItems->SetItemIndex(1);
        window->btnGenerate->click();
        const QString sql = dm->connection.opened.last().sql;
        // This query carries its values in the SQL text instead of binding them: pool 3, item 1
        // from the radio group, location 5 for Orlando, vendor 0 for @ALL, then the thresholds 10
        // to 17.
        QCOMPARE(sql, QStringLiteral("SELECT * FROM pkg_pl_qry.zelto_summary_tab(3,1,5,0,10,11,12,13,14,15,16,17) ORDER BY pos"));
        const QChart *chart = window->chartMain->chart();
        QCOMPARE(categories(chart), (QStringList{"Not Released", "Ready For Pickup"}));
        QCOMPARE(setLabels(chart), (QStringList{"Vehicles", "Stale Vehicles"}));
        // Both sets are read at position 0, the "Not Released" row: 17 vehicles, 2 of them stale.
        const auto *bars = qobject_cast<QAbstractBarSeries *>(chart->series().first());
        QCOMPARE(bars->barSets().at(0)->at(0), 17.0);
        QCOMPARE(bars->barSets().at(1)->at(0), 2.0);
        QCOMPARE(chart->title(), QStringLiteral("Vehicle Status Breakdown. Auction: DEMO, Yard: Orlando Network Yard - (Network), "
                                                "Vendor: @ALL ...\n"));
        window->show();
        SaveWindowShot(*window, "summary_pipeline");
    }

    void carsEnteredKeepsDpvApart()
    {
        makeWindow(0, QStringLiteral("0"));
        window->InitDashboard();
        QVERIFY(window->Generate(DashboardChart::CarsEntered));
        const QChart *chart = window->chartCarsEntered->chart();
        // The label counts 6 manual and 3 web entries, 9 in all. The DPV entry is left out of it
        // and of the bars, and is kept in DpvCreated instead, at the same position as its
        // category.
        QCOMPARE(categories(chart), QStringList{"Entered Today (9)"});
        QCOMPARE(setLabels(chart), (QStringList{"Manual Entered", "Web Entered"}));
        QCOMPARE(window->DpvCreated->count(), 1);
        QCOMPARE(window->DpvCreated->at(0), 1.0);
        // A reference into the list of opened calls, good until another query is opened. Unlike
        // the pipeline's, these values are bound by name.
        const ParamList &params = dm->connection.opened.last().params;
        QCOMPARE(params.asInteger("pool_id"), qint64(3));
        QCOMPARE(params.asInteger("item"), qint64(0));
    }

    // Unchecking "Add Buyer Fees" takes the buyer bars away and lowers every total.
    void feeChartKinds()
    {
        makeWindow(0, QStringLiteral("0"));
        window->InitDashboard();
        QVERIFY(window->Generate(DashboardChart::FeePerformance));
        // Taken once and read again after the second Generate(), so the window has to refill this
        // same QChart and not put a new one in its place.
        const QChart *chart = window->ChartFeePerformance->chart();
        // The first month is 335 + 4150 + 6975 - 200 = 11,260. Without the 6975 of buyer fees it
        // falls to 4,285 below; the second month goes from 13,475 to 5,300.
        QCOMPARE(categories(chart), (QStringList{"26/11<br>($11,260)", "26/12<br>($13,475)"}));
        QCOMPARE(setLabels(chart), (QStringList{"AR Fees", "Seller Fees", "Buyer Fees", "DPV Results"}));
        window->cbBuyerFees->setChecked(false);
        QVERIFY(window->Generate(DashboardChart::FeePerformance));
        QCOMPARE(categories(chart), (QStringList{"26/11<br>($4,285)", "26/12<br>($5,300)"}));
        QCOMPARE(setLabels(chart), (QStringList{"AR Fees", "Seller Fees", "DPV Results"}));
    }

    void drillDowns()
    {
        makeWindow(0, QStringLiteral("0"));
        window->InitDashboard();
        window->cmbLocation->setCurrentIndex(2);
        window->cmbVendor->setCurrentIndex(1);
        QVERIFY(window->Generate(DashboardChart::PoolPerformance));
        // Another choice in the bar afterwards does not change what the bars showed.
        window->cmbLocation->setCurrentIndex(0);
        window->OpenMonthShare(QStringLiteral("Vehicles Entered"), QStringLiteral("26/11"));
        // Fee bars have no vehicles to share out, so this call must add nothing: the size checked
        // next stays at 1.
        window->OpenMonthShare(QStringLiteral("Buyer Fees"), QStringLiteral("26/11"));
        QCOMPARE(shares.size(), 1);
        // Refers into shares, which grows again below, so read it before the legend presses.
        const ParamList &month = shares.first().first;
        QCOMPARE(month.asInteger("location"), qint64(1));
        QCOMPARE(month.asInteger("vendor_id"), qint64(41));
        QCOMPARE(month.asInteger("sold"), qint64(0));
        QCOMPARE(month.asString("period"), QStringLiteral("26/11"));
        QCOMPARE(shares.first().second, QStringLiteral("Vehicles Entered in period: 26/11 for company: Sunshine Mutual Insurance "
                                                       "- (SMI) and yard: Lakeland Main Yard"));
        // The legend of any twelve-month chart: the right button shows the vehicles sold.
        Q_EMIT window->ChartFeePerformance->legendPressed(Qt::RightButton);
        // Neither of these two charts was generated here, yet the shares carry the vendor and yard
        // of the PoolPerformance run. An empty period stands for the whole twelve months, and the
        // left button asks for the vehicles entered.
        Q_EMIT window->ChartPoolRevenue->legendPressed(Qt::LeftButton);
        QCOMPARE(shares.size(), 3);
        QCOMPARE(shares.at(1).first.asInteger("sold"), qint64(1));
        QCOMPARE(shares.at(1).first.asString("period"), QString());
        QCOMPARE(shares.at(1).second, QStringLiteral("Sold Cars For The Last 12 Months. Company: Sunshine Mutual Insurance - (SMI), "
                                                     "Yard: Lakeland Main Yard"));
        QCOMPARE(shares.at(2).first.asInteger("sold"), qint64(0));
    }

    void pageShowsItsChartsFilters()
    {
        makeWindow(0, QStringLiteral("0"));
        window->InitDashboard();
        window->cmbLocation->setCurrentIndex(2);
        QVERIFY(window->Generate(DashboardChart::Pipeline));
        // From here the two charts differ in their yard: page 0 was drawn for Lakeland, page 3 is
        // drawn for Orlando. Turning the pages back and forth must bring each yard back into the
        // bar without a new Generate().
        window->PageControl1->setCurrentIndex(3);
        window->cmbLocation->setCurrentIndex(3);
        QVERIFY(window->Generate(DashboardChart::TodaysAuctions));
        window->PageControl1->setCurrentIndex(0);
        QCOMPARE(window->cmbLocation->currentText(), QStringLiteral("Lakeland Main Yard"));
        window->PageControl1->setCurrentIndex(3);
        QCOMPARE(window->cmbLocation->currentText(), QStringLiteral("Orlando Network Yard - (Network)"));
        const auto *pie = qobject_cast<QPieSeries *>(window->chartPieTop->chart()->series().first());
        QCOMPARE(pie->count(), 2);
        QCOMPARE(pie->slices().first()->label(), QStringLiteral("Not Auctioned"));
        QCOMPARE(pie->slices().first()->value(), 7.0);
    }

    // A failing query is the application handler's to show and report: the window shows no box
    // of its own and the status line keeps the step that failed.
    void queryErrorGoesToTheApplication()
    {
        makeWindow(0, QStringLiteral("0"));
        window->InitDashboard();
        dm->connection.fail(QStringLiteral("pool_revenue"), QStringLiteral("ERROR: canceling statement due to statement timeout"));
        QStringList status;
        connect(window.get(), &TfrmSummary::statusPanelText, window.get(), [&status](int, const QString &text) { status << text; });
        ModalWatcher watcher;
        // The exception has to leave Generate(); any type derived from std::exception passes.
        // Catching it inside the window would hide the failure from the application's handler.
        QVERIFY_THROWS_EXCEPTION(std::exception, window->Generate(DashboardChart::PoolRevenue));
        QCOMPARE(watcher.texts, QStringList());
        // Exactly one text: a later "done" or an emptied status line would add a second entry and
        // fail.
        QCOMPARE(status, QStringList{"Executing Auction Revenue SQL Query..."});
    }

    void sharePie()
    {
        ScriptedConnection connection;
        // The shares of a month whose other vendors' vehicles the choices left out.
        connection.answer(QStringLiteral("vendor_share"), {text("name"), {QStringLiteral("value"), ColumnType::Decimal, 0}},
                          {{QStringLiteral("Coastal Shield Insurance"), QVariant::fromValue(*Decimal::fromText(QStringLiteral("0.30")))},
                           {QStringLiteral("Less than 3%"), QVariant::fromValue(*Decimal::fromText(QStringLiteral("0.10")))}});
        // The chart window works on the connection it is given, with no data module or Summary
        // window around it. The connection is declared first and so outlives it.
        TfrmChart chart(&connection);
        ParamList params;
        params.add(QStringLiteral("period"), QStringLiteral("26/05"));
        QVERIFY(chart.Fill(QStringLiteral("select name, value from pkg_pl_qry.vendor_share(:period)"), params, QStringLiteral("Title")));
        QCOMPARE(chart.Items->count(), 2);
        // Percentages are taken from the sum of the slices, not from a whole of 1: 0.30 / (0.30 +
        // 0.10) = 75.0%, and the label names that sum, 0.4.
        QCOMPARE(chart.Items->slices().at(0)->label(), QStringLiteral("Coastal Shield Insurance: 75.0% of 0.4"));
        QCOMPARE(chart.chartMain->chart()->title(), QStringLiteral("Title"));
        QCOMPARE(connection.lastQueryParams.asString("period"), QStringLiteral("26/05"));
    }

    // The chart fills the whole page whatever the window's shape.
    void printStretchesToThePage()
    {
        makeWindow(0, QStringLiteral("0"));
        window->InitDashboard();
        // A tall window against the wide 2200 by 1700 page: a picture that kept the window's
        // proportions could not have the expected size.
        window->resize(600, 900);
        window->show();
        QVERIFY(window->Generate(DashboardChart::Pipeline));
        QSize printed;
        // Stands in for the printer: it notes the picture's size and returns true to report it as
        // sent.
        window->chartMain->SendPicture = [&](const QImage &picture, QString *) {
            printed = picture.size();
            return true;
        };
        QString error;
        QVERIFY(window->chartMain->PrintChart(&error));
        QCOMPARE(printed, QSize(2200, 1700));
        // Once printing is over, the menu entry must read as it does for a chart ready to print.
        QCOMPARE(window->chartMain->itmPrintChart->text(), QStringLiteral("Print This Chart"));
    }
};

} // namespace tst_summary

// Creates the QApplication the widgets need and runs the private slots as tests. The class is
// declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(tst_summary::TestSummary)
#include "tst_summary.moc"
