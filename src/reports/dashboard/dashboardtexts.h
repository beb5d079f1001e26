#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The Summary tab's query texts, titles and labels: plain routines the window and its tests
// share. The figures the queries return are whole units (counts, or amounts rounded to dollars
// by the database), added up as integers.

// The charts in the order of their generation texts.
enum class DashboardChart { Pipeline, CarsEntered, PoolPerformance, FeePerformance, PoolRevenue, TodaysAuctions };

// The pool's eight stale thresholds, in the order the pipeline takes them.
struct TStaleThresholds
{
    int Values[8] = {};
    static const char *const Columns[8];
};

// The pipeline text with its twelve integers written in (pool, item, yard, vendor, thresholds).
QString PipelineSql(int poolId, int item, int yard, int vendor, const TStaleThresholds &stale);
// The other charts' texts, with the parameters pool_id, location, vendor_id and item.
QString ChartSql(DashboardChart chart);
// The drill-down text: the parameters pool_id, location, vendor_id, item, sold (0 or 1) and
// period ('YY/MM', or empty for the whole chart window).
QString VendorShareSql();

// "Executing Pipeline SQL Query..." and the others, in the status line while a chart is read.
QString ChartStatusText(DashboardChart chart);
// The chart's title line: the pool code in capitals, the yard and the vendor name.
QString ChartTitle(DashboardChart chart, const QString &poolCode, const QString &yard, const QString &vendor);

// "$12,345": a whole amount with a dollar sign and thousands commas.
QString WholeDollars(qint64 amount);
// A fee or revenue bar's label: the month or period, a line break, the total in parentheses.
QString IncomeLabel(const QString &period, qint64 total);

// The four kinds of income of one month or period and the check boxes that choose them.
struct TIncomeRow
{
    QString Period;
    qint64 Amounts[4] = {}; // A/R fees, seller fees, buyer fees, DPV results
};
// The total of the chosen kinds (all four when chosen is empty).
qint64 IncomeTotal(const TIncomeRow &row, const QList<bool> &chosen = {});

// The drill-down window's title for a month's bar or for the legend (twelve months).
QString MonthDrillTitle(const QString &series, const QString &month, const QString &vendor, const QString &yard);
QString LegendDrillTitle(bool sold, const QString &vendor, const QString &yard);
