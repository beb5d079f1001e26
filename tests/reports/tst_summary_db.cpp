// The Summary tab on the demo data as a session of pool DEMO: the filter bar's lists, every
// chart made through the window's own texts with the real functions' columns, its thirteen
// months of history and today's sale with a lot in each status, and the drill-down's pie.
#include "frame/datamodule/astaclientdataset.h"
#include "reports/dashboard/chartwindow.h"
#include "reports/dashboard/summary.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "modalwatcher.h"
#include "windowshot.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QTabWidget>
#include <QTest>

namespace tst_summary_db {

namespace {

// An empty list means the chart has no category axis, so the size checks fail cleanly on a chart
// that was not drawn.
QStringList categories(const QChart *chart)
{
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal)) {
        if (auto *bars = qobject_cast<QBarCategoryAxis *>(axis))
            return bars->categories();
    }
    return {};
}

// Adds up the bars of the sets with exactly this label. A label the chart does not have gives 0,
// so the checks for a non-zero total also catch a renamed or absent set.
double barTotal(const QChart *chart, const QString &set)
{
    double total = 0;
    for (QAbstractSeries *series : chart->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            for (const QBarSet *barSet : bars->barSets()) {
                if (barSet->label() == set) {
                    for (int i = 0; i < barSet->count(); ++i)
                        total += barSet->at(i);
                }
            }
        }
    }
    return total;
}

} // namespace

// One database, session and window serve all tests, so filters and pages stay as the previous test
// left them. A test has to set what it depends on, as vendorsShareOfAMonthsBar() does.
class TestSummaryDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    // The connection the window's queries run on; the test's own lookups go through m_db instead.
    QSqlDatabase m_session;
    std::unique_ptr<Dm> m_dm;
    std::unique_ptr<TfrmSummary> m_window;
    int m_pool = 0;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_pool = m_db->value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DEMO'")).toInt();
        m_session = m_db->openSession(QStringLiteral("summary"), QStringLiteral("zelto_session_user"), m_pool, false);
        QVERIFY(m_session.isOpen());
        m_dm = std::make_unique<Dm>(m_session);
        m_dm->DataAccessEnabled = true;
        // Session is copied, changed and handed back whole through SetSession(). The pool id and
        // vendor domain are looked up by code, so the test does not depend on the ids in the demo
        // data.
        TSession session = m_dm->Session;
        session.PoolId = m_pool;
        session.PoolCode = QStringLiteral("DEMO");
        session.LoginDomain = QStringLiteral("DEMO");
        session.VendorDomainId = m_db->value(QStringLiteral("SELECT vendor_domain_id FROM pl_pool WHERE code = 'DEMO'")).toInt();
        m_dm->SetSession(session);
        // Must be bound before Open(), which runs the query with the value it finds then.
        m_dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        m_dm->qryPool->Open();
        m_window = std::make_unique<TfrmSummary>();
        m_window->SetDataModule(m_dm.get());
        m_window->resize(1200, 760);
        m_window->show();
        // Without this first load Generate() does nothing, and every chart test below would fail.
        m_window->InitDashboard();
    }

    // Tears down from the user to the used: window, data module, connection, database. Assigning
    // an empty QSqlDatabase lets go of the handle, so this member no longer holds the session when
    // m_db is destroyed.
    void cleanupTestCase()
    {
        m_window.reset();
        m_dm.reset();
        m_session = QSqlDatabase();
        m_db.reset();
    }

    void filterLists()
    {
        REQUIRE_TESTDB(*m_db);
        QStringList yards;
        for (int i = 0; i < m_window->cmbLocation->count(); ++i)
            yards << m_window->cmbLocation->itemText(i);
        // The five group entries come first in a fixed order. The yards after them are looked up
        // by name, so the demo data may gain more of them.
        QCOMPARE(yards.mid(0, 5), (QStringList{"@ALL", "@ALL Network Yards", "@ALL Non-Network Yards",
                                               "@ALL Non-Zelto Network Yards", "@ALL Zelto Network Yards"}));
        QVERIFY2(yards.contains(QStringLiteral("Lakeland Main Yard")), qPrintable(yards.join(u'|')));
        QVERIFY2(yards.contains(QStringLiteral("Orlando Network Yard - (Network)")), qPrintable(yards.join(u'|')));
        QCOMPARE(m_window->cmbVendor->itemText(0), QStringLiteral(" @ALL"));
        // findText() gives -1 for an absent name and 0 is the " @ALL" entry, so a real vendor must
        // be above 0.
        QVERIFY(m_window->cmbVendor->findText(QStringLiteral("Sunshine Mutual Insurance - (SMI)")) > 0);
    }

    // The chart kind travels as an int, so the enum needs no metatype of its own, and everyChart()
    // casts it back.
    void everyChart_data()
    {
        QTest::addColumn<int>("chart");
        QTest::addColumn<QString>("shot");
        QTest::newRow("pipeline") << int(DashboardChart::Pipeline) << "summary_pipeline_demo";
        QTest::newRow("vehicles entered") << int(DashboardChart::CarsEntered) << "summary_entered";
        QTest::newRow("twelve months") << int(DashboardChart::PoolPerformance) << "summary_months";
        QTest::newRow("fees") << int(DashboardChart::FeePerformance) << "summary_fees";
        QTest::newRow("revenue") << int(DashboardChart::PoolRevenue) << "summary_revenue";
        QTest::newRow("today's sale") << int(DashboardChart::TodaysAuctions) << "summary_today";
    }
    void everyChart()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(int, chart);
        QFETCH(QString, shot);
        const auto kind = DashboardChart(chart);
        QVERIFY(m_window->Generate(kind));
        const QChart *view = m_window->ChartView(kind)->chart();
        // Category counts are exact because the queries fix them; vehicle numbers have just a
        // lower bound, as they depend on the demo data.
        switch (kind) {
        case DashboardChart::Pipeline:
            QCOMPARE(categories(view).size(), 8);
            QVERIFY(barTotal(view, QStringLiteral("Vehicles")) > 0);
            break;
        case DashboardChart::CarsEntered:
            QCOMPARE(categories(view).size(), 4);
            QVERIFY(m_window->DpvCreated->at(3) > 0); // the year's DPV steps
            break;
        case DashboardChart::PoolPerformance:
            QCOMPARE(categories(view).size(), 13);
            QVERIFY(barTotal(view, QStringLiteral("Vehicles Sold")) > 200);
            break;
        case DashboardChart::FeePerformance:
        case DashboardChart::PoolRevenue:
            // Tested for being non-zero, not positive, since DPV results can be negative.
            for (const char *kindName : {"AR Fees", "Seller Fees", "Buyer Fees", "DPV Results"})
                QVERIFY2(barTotal(view, QLatin1String(kindName)) != 0, kindName);
            break;
        case DashboardChart::TodaysAuctions: {
            QStringList statuses;
            for (const QPieSlice *slice : qobject_cast<QPieSeries *>(view->series().first())->slices())
                statuses << slice->label();
            // Sorted because the test is about which statuses appear, not about the order of the
            // slices.
            statuses.sort();
            QCOMPARE(statuses, (QStringList{"Declined", "No Sale", "Not Auctioned", "Sold", "Sold After Neg.", "Willcall"}));
            break;
        }
        }
        // The three monthly charts share this page and are told apart by its inner tabs. The
        // twelve-month row sets no inner tab: it runs before the fee and revenue rows, which
        // switch to 1 and 2.
        QWidget *page = m_window->pgcPerformance;
        if (kind == DashboardChart::Pipeline)
            page = m_window->chartMain;
        else if (kind == DashboardChart::CarsEntered)
            page = m_window->chartCarsEntered;
        else if (kind == DashboardChart::TodaysAuctions)
            page = m_window->chartPieTop;
        m_window->PageControl1->setCurrentWidget(page);
        if (kind == DashboardChart::FeePerformance)
            m_window->pgcPerformance->setCurrentIndex(1);
        if (kind == DashboardChart::PoolRevenue)
            m_window->pgcPerformance->setCurrentIndex(2);
        // Lets the page change be laid out and painted before the picture is taken.
        QCoreApplication::processEvents();
        SaveWindowShot(*m_window, qPrintable(shot));
    }

    // A click on a month's "Vehicles Sold" bar opens the pie of how the vendors share that
    // month's sold vehicles: each slice is its part of all of them, so with every yard and
    // vendor the slices make one whole.
    void vendorsShareOfAMonthsBar()
    {
        REQUIRE_TESTDB(*m_db);
        // Index 0 is @ALL in both lists. With a narrower choice the slices would cover just part
        // of the month, and their sum would fall short of 1.
        m_window->cmbLocation->setCurrentIndex(0);
        m_window->cmbVendor->setCurrentIndex(0);
        QVERIFY(m_window->Generate(DashboardChart::PoolPerformance));
        m_window->PageControl1->setCurrentWidget(m_window->pgcPerformance);
        m_window->pgcPerformance->setCurrentIndex(0);
        QChartView *view = m_window->ChartPoolPerformance;
        // The chart needs its final geometry here, or the point worked out below would miss the
        // bar.
        QCoreApplication::processEvents();
        // The busiest month's sold bar, halfway up (the sold bars stand right of the entered ones).
        auto *series = qobject_cast<QAbstractBarSeries *>(view->chart()->series().first());
        QVERIFY(series);
        const QBarSet *sold = series->barSets().at(1);
        // With equal months the first one wins. The busiest month gives the tallest bar and so the
        // easiest target.
        int month = 0;
        for (int i = 0; i < sold->count(); ++i)
            if (sold->at(i) > sold->at(month))
                month = i;
        // Category i is centred on x = i. The two bars together take half of its width, so the
        // sold bar runs from i to i + 0.25 with its middle at i + 0.125. For month 4 with 30 sold
        // the point is (4.125, 15).
        const QPointF inBar = view->chart()->mapToPosition(QPointF(month + 0.125, sold->at(month) / 2), series);
        QStringList labels;
        double total = 0;
        QString title;
        ModalWatcher watcher;
        // Has to be set before the click, because the dialog runs inside mouseClick(). Any other
        // dialog is rejected, so that it cannot hold up the test.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *chart = qobject_cast<TfrmChart *>(dialog);
            if (!chart)
                return qobject_cast<QDialog *>(dialog)->reject();
            // Deferred until the dialog's own event loop runs. The pointer is captured by value,
            // as it is local to this handler; the rest may go by reference, because accept() ends
            // the dialog before the test function moves on.
            QTimer::singleShot(0, chart, [&, chart] {
                title = chart->chartMain->chart()->title();
                for (const QPieSlice *slice : chart->Items->slices()) {
                    labels << slice->label();
                    total += slice->value();
                }
                SaveWindowShot(*chart, "summary_share");
                chart->accept();
            });
        };
        // The point goes from chart to scene to viewport coordinates, where the mouse event is
        // delivered.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(view->chart()->mapToScene(inBar)));
        const QString category = categories(view->chart()).at(month);
        // A click that missed the bar leaves the title empty and fails here.
        QVERIFY2(title.startsWith(QStringLiteral("Vehicles Sold in period: ") + category), qPrintable(title));
        QVERIFY2(labels.size() >= 2, qPrintable(labels.join(u'|')));
        // Slice values are fractions of the month's sold vehicles; the tolerance allows for
        // rounding when they are added. The sum also ends each label, hence "% of 1".
        QVERIFY2(qAbs(total - 1.0) < 1e-9, qPrintable(QString::number(total)));
        for (const QString &label : std::as_const(labels))
            QVERIFY2(label.endsWith(QStringLiteral("% of 1")), qPrintable(label));
    }
};

} // namespace tst_summary_db

QTEST_MAIN(tst_summary_db::TestSummaryDb)
#include "tst_summary_db.moc"
