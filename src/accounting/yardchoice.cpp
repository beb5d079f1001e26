/*
 * Builds the query for a list of yards and names the columns its combo box shows. The two
 * functions are tied by the query's column names, so a column renamed in one must be renamed in
 * the other.
 */
#include "accounting/yardchoice.h"

#include "frame/controls/combofill.h"

QString YardChoiceSql(bool withVehicles)
{
    // Using exists keeps a yard to one row however many vehicles it holds. The clause reuses the
    // named parameter pool_id.
    const QString holding = withVehicles
                                ? QStringLiteral("and exists (select 1 from pl_inventory I where I.location_id = L.id and I.pool_id = :pool_id)")
                                : QString();
    // The fixed entries have grp 0 and come first, ordered by place. Pool yards have grp 1, where
    // place is 0 for own and 1 for network, so an own yard Zeta precedes a network yard Alpha. A
    // null network_pool counts as own.
    return QStringLiteral(
               "select id, name, short_name, network from ("
               "select 0 as id, '@ALL' as name, '@ALL' as short_name, 0 as network, 0 as grp, 0 as place "
               "union all select -22, '@ALL Network Yards', '@NETWORK', 1, 0, 1 "
               "union all select -11, '@ALL Non-Network Yards', '@NON-NETWORK', 0, 0, 2 "
               "union all select L.id, L.name || case when nvl(L.network_pool, 0) > 0 then ' - (Network)' else '' end, "
               "L.short_name, case when nvl(L.network_pool, 0) > 0 then 1 else 0 end, 1, "
               "case when nvl(L.network_pool, 0) > 0 then 1 else 0 end "
               "from pl_location L where L.pool_id = :pool_id %1) Y "
               "order by grp, place, name")
        .arg(holding);
}

void ShowYardChoiceColumns(QComboBox *box, const TAstaClientDataSet *yards)
{
    ShowComboColumns(box, yards, QStringLiteral("id"),
                     {{QStringLiteral("name"), QStringLiteral("Yard Name")},
                      {QStringLiteral("short_name"), QStringLiteral("Yard Code")},
                      {QStringLiteral("network"), QStringLiteral("Network")},
                      {QStringLiteral("id"), QStringLiteral("Yard ID")}});
}
