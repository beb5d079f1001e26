/*
 * Composes the dashboard's SQL texts, status lines, titles and money labels from the arguments
 * alone, keeping no changing state and running no query. A chart's enum value picks its query
 * function through a switch but its status text and title by array position, so the three have to
 * be kept in step. The pipeline query has its integers written in, while the other queries leave
 * named parameters for the caller to bind.
 */
#include "reports/dashboard/dashboardtexts.h"

#include <QLocale>

const char *const TStaleThresholds::Columns[8] = {"stale_not_released", "stale_ready_for_pickup", "stale_total_inventory",
                                                  "stale_drop_zone",    "stale_titles",           "stale_ready_for_sale",
                                                  "stale_sold_still_onlot", "stale_sold_but_unpaid"};

// Integers can go straight into the text, as they need no quoting. Pool 7, item 0, yard 2, vendor
// 5 and unset thresholds give zelto_summary_tab(7,0,2,5,0,0,0,0,0,0,0,0).
QString PipelineSql(int poolId, int item, int yard, int vendor, const TStaleThresholds &stale)
{
    QString sql = QStringLiteral("SELECT * FROM pkg_pl_qry.zelto_summary_tab(%1,%2,%3,%4").arg(poolId).arg(item).arg(yard).arg(vendor);
    for (const int days : stale.Values)
        sql += u',' + QString::number(days);
    return sql + QStringLiteral(") ORDER BY pos");
}

QString ChartSql(DashboardChart chart)
{
    const char *function = "";
    switch (chart) {
    case DashboardChart::Pipeline:
        // The pipeline has its own builder, PipelineSql, so its text here is empty.
        return QString();
    case DashboardChart::CarsEntered:
        function = "cars_entered";
        break;
    case DashboardChart::PoolPerformance:
        function = "pool_performance";
        break;
    case DashboardChart::FeePerformance:
        function = "fee_performance";
        break;
    case DashboardChart::PoolRevenue:
        function = "pool_revenue";
        break;
    case DashboardChart::TodaysAuctions:
        function = "auction_performance";
        break;
    }
    return QStringLiteral("select * from pkg_pl_qry.%1(:pool_id, :location, :vendor_id, :item)").arg(QLatin1String(function));
}

QString VendorShareSql()
{
    // TfrmChart::Fill looks up columns called name and value, so these have to keep their names.
    // The largest share comes first, with ties in name order.
    return QStringLiteral("select name, value from pkg_pl_qry.vendor_share(:pool_id, :location, :vendor_id, :item, :sold, "
                          ":period) order by value desc, name");
}

QString ChartStatusText(DashboardChart chart)
{
    // The position is the enum value and is not checked, so a new or moved DashboardChart entry
    // needs the same change here and in ChartTitle.
    static const char *const texts[] = {"Executing Pipeline SQL Query...",        "Executing Cars Entered SQL Query...",
                                        "Executing Auction Performance SQL Query...",
                                        "Executing Auction Fees Performance SQL Query...",
                                        "Executing Auction Revenue SQL Query...", "Executing Todays Auction(s) SQL Query..."};
    return QLatin1String(texts[int(chart)]);
}

QString ChartTitle(DashboardChart chart, const QString &poolCode, const QString &yard, const QString &vendor)
{
    static const char *const titles[] = {"Vehicle Status Breakdown", "Vehicle Entered", "Last 12 months Auction Performance",
                                         "Last 12 months Auction Fees Performance", "Revenue Performance",
                                         "Today's Auction(s) Performance"};
    // One arg call with four strings substitutes in a single pass, so a percent marker inside a
    // vendor name stays as it is.
    return QStringLiteral("%1. Auction: %2, Yard: %3, Vendor: %4 ...")
        .arg(QLatin1String(titles[int(chart)]), poolCode.toUpper(), yard, vendor);
}

QString WholeDollars(qint64 amount)
{
    // Formatted without its sign so that the minus lands before the dollar: -12345 gives -$12,345.
    const QString digits = QLocale(QLocale::English, QLocale::UnitedStates).toString(amount < 0 ? -amount : amount);
    return (amount < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString IncomeLabel(const QString &period, qint64 total)
{
    return period + QStringLiteral("\n(") + WholeDollars(total) + u')';
}

qint64 IncomeTotal(const TIncomeRow &row, const QList<bool> &chosen)
{
    qint64 total = 0;
    for (int kind = 0; kind < 4; ++kind) {
        // QList::value gives false past the end, so a short list leaves the remaining kinds out.
        // Amounts 100, 20, 30, 5 with chosen {true, false, true} total 130.
        if (chosen.isEmpty() || chosen.value(kind))
            total += row.Amounts[kind];
    }
    return total;
}

QString MonthDrillTitle(const QString &series, const QString &month, const QString &vendor, const QString &yard)
{
    return series + QStringLiteral(" in period: ") + month + QStringLiteral(" for company: ") + vendor
           + QStringLiteral(" and yard: ") + yard;
}

QString LegendDrillTitle(bool sold, const QString &vendor, const QString &yard)
{
    return QStringLiteral("%1 Cars For The Last 12 Months. Company: %2, Yard: %3")
        .arg(sold ? QStringLiteral("Sold") : QStringLiteral("Entered"), vendor, yard);
}
