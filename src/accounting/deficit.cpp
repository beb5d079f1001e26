/*
 * Builds a vehicle list on the view V_PL_DEFICIT by giving the shared list window its query,
 * columns, money formats and action menu. The constructor does that once; which rows show then
 * depends on the sub-filters, added in two stages by AddSubFilters and InitAfterFirstOpen. Their
 * conditions are SQL text on the view's columns, so a column renamed in the view has to be renamed
 * here too, in the column table and in the filters.
 */
#include "accounting/deficit.h"

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QAction>
#include <QToolButton>

TfrmDeficit::TfrmDeficit(QWidget *parent)
    : TfrmChildCarData(parent)
{
    SetNames("frmDeficit", QStringLiteral("Deficits"));
    // The names after the colons stand where SQL needs a whole condition, not a value: a
    // sub-filter such as (npu=1) makes the clause "and (npu=1)". The conditions are joined by
    // "and", so a row must meet all three.
    adsMaster->SetSQL(QStringList{QStringLiteral("select V_PL_DEFICIT.* "), QStringLiteral("from V_PL_DEFICIT"),
                                  QStringLiteral("where :Security "), QStringLiteral("and :SubFilter"),
                                  QStringLiteral("and :SubLocation"), QStringLiteral("order by ctrl_num")});
    // Field name, title and width, in the order they are handed to SetColumns. A field named here
    // has to be a column of the view, since the query selects nothing else.
    const std::tuple<const char *, const char *, int> columns[] = {
        {"CTRL_NUM", "Stock #", 8}, {"YARD_NAME", "Yard", 6}, {"CLAIM_NUM", "Claim #", 14},
        {"ALT_STOCK_NUM", "Alt.Stock #", 10}, {"YEAR", "Year", 5}, {"MAKE", "Make", 11}, {"MODEL", "Model", 14},
        {"VIN", "VIN", 19}, {"CALL_DATE", "Call Date", 17}, {"RELEASE_DATE", "Release Date", 17},
        {"PICKUP_DATE", "Pickup Date", 17}, {"RETURN_REQUEST_DATE", "Return Requested Date", 17},
        {"ABAND_VENDOR_DATE", "Abandonment Date", 17}, {"ABAND_APPLICATION_DATE", "Aband. App. Date", 17},
        {"NPU", "NPU", 4}, {"SALE_DATE", "Sale Date", 17}, {"BUYER_PAID_DATE", "Buyer Paid", 17},
        {"PROCEED_RESULT", "Proceed Result", 10}, {"NETWORK_PROCEED_RESULT", "Network Proceed Result", 10},
        {"VENDOR_BILLED_DATE", "Vendor Billed", 17}, {"VENDOR_PAID_DATE", "Vendor Paid", 17},
        {"CLAIMANT", "Claimant", 14}, {"INSURED", "Insured", 14}, {"VENDOR_CODE", "Vendor #", 8},
        {"VENDOR_NAME", "Vendor", 22}, {"FILING_ENTITY_NAME", "Vendor Office", 16},
        {"ADJUSTER_NAME", "Representative Name", 16}, {"ADV_CHARGES", "Adv.Charges", 10},
        {"POOL_CHARGES", "Auct.Charges", 10}, {"ALL_CHARGES", "All Charges", 10}, {"ADV_CHARGES_PREPAID", "Prepaids", 10},
        {"BIDDER_NAME", "Bidder Name", 16}, {"BUYER_COMPANY_CODE", "Buyer #", 8}, {"BUYER_COMPANY_NAME", "Buyer Name", 16},
        {"BID_PAID", "Sale Amount", 10}, {"BUYER_FEE", "Buyer Fee", 9}, {"DRAFT_FEE", "Draft Fee", 9},
        {"MISC_FEE", "Misc Fee", 9}, {"DELIVERY_FEE", "Delivery Fee", 9}, {"INTERNET_FEE", "Internet Fee", 9},
        {"TAX_FEE", "Sales Tax", 9}, {"LATE_FEE", "Late Fee", 9}, {"INTERNAL_STATUS", "Internal Status", 16},
        {"FINAL_RESULT", "Current Balance", 10}};
    QList<TListColumn> list;
    for (const auto &[field, title, width] : columns)
        list.append({QLatin1String(field), QLatin1String(title), width});
    SetColumns(list);
    // The money columns of the table above: 1234.5 shows as 1,234.50. A new money column needs its
    // name in both places, or it goes without this format.
    adsMaster->SetDisplayFormat({QStringLiteral("ADV_CHARGES"), QStringLiteral("POOL_CHARGES"), QStringLiteral("ALL_CHARGES"),
                                 QStringLiteral("ADV_CHARGES_PREPAID"), QStringLiteral("BID_PAID"), QStringLiteral("BUYER_FEE"),
                                 QStringLiteral("DRAFT_FEE"), QStringLiteral("MISC_FEE"), QStringLiteral("DELIVERY_FEE"),
                                 QStringLiteral("INTERNET_FEE"), QStringLiteral("TAX_FEE"), QStringLiteral("LATE_FEE"),
                                 QStringLiteral("PROCEED_RESULT"), QStringLiteral("NETWORK_PROCEED_RESULT"), QStringLiteral("FINAL_RESULT")},
                                QStringLiteral("#,##0.00"));
    gridMain->SetCheckBoxFields({QStringLiteral("NPU")});
    actAdd->setVisible(true);
    actEdit->setVisible(true);
    // Closing a settled vehicle takes it off this tab (the base refuses an unbalanced one).
    actMarkComplete->setVisible(true);
    // The button is looked up by its object name; findChild gives null when there is none, and the
    // step is then skipped.
    if (auto *button = findChild<QToolButton *>(QStringLiteral("btnMarkComplete")))
        button->setVisible(true);

    AddToActionMenu(QString(), {nullptr});
    // The arrangement at the end names groups by these titles, so a title changed here has to
    // change there as well.
    AddToActionMenu(QStringLiteral("Never Picked Ups"), {actMarkCarNeverPickedUp, actUndoNeverPickedUp});
    AddToActionMenu(QStringLiteral("Returns"), {actSetReturn, actUndoReturn});
    AddToActionMenu(QStringLiteral("Abandonments"), {actSetAbandVendor, actClearAbandDate, nullptr, actSetApplDate, actClearApplDate});
    AddFloorPlanActions();
    AddToActionMenu(QStringLiteral("Vendor Billed Date"), {actSetVendorBilledDate, actClearVendorBilledDate});
    // This tab's work comes first: adding and editing, legal hold and its five groups, then the
    // entries every vehicle list has.
    ArrangeActionMenu({QStringLiteral("Add..."), QStringLiteral("Edit..."), QStringLiteral("-"), QStringLiteral("Legal Hold"),
                       QStringLiteral("Never Picked Ups"), QStringLiteral("Returns"), QStringLiteral("Abandonments"),
                       QStringLiteral("Floor Plan Payment"), QStringLiteral("Vendor Billed Date"), QStringLiteral("-")});
}

void TfrmDeficit::AddSubFilters()
{
    // 0=1 is false for every row, so the query returns nothing while this condition is in force.
    // Adding it before the base class's entries keeps it ahead of them.
    AddSubFilter(QStringLiteral("None"), QStringLiteral("(0=1)"));
    TfrmChildCarData::AddSubFilters();
}

void TfrmDeficit::InitAfterFirstOpen()
{
    TfrmChildCarData::InitAfterFirstOpen();
    // A second call would add the same entries again, so the flag lets the block below run once
    // per window.
    if (m_deficitFiltersAdded)
        return;
    m_deficitFiltersAdded = true;
    AddSubFilter(QStringLiteral("Unpaid Return Cars"), QStringLiteral("(return_vehicle=1)"));
    AddSubFilter(QStringLiteral("Unpaid NPU Cars"), QStringLiteral("(npu=1)"));
    AddSubFilter(QStringLiteral("Unpaid Abandonments"), QStringLiteral("(abandonment=1)"));
    AddSubFilter(QStringLiteral("Unpaid LOS Cars"), QStringLiteral("(unpaid_los=1)"));
    if (PoolFlag(QStringLiteral("floor_plan_payment")) > 0)
        AddSubFilter(QStringLiteral("Unpaid Floor Plan Cars"), QStringLiteral("(unpaid_floor_plan=1)"));
    // The sign of final_result tells who owes: 150.00 falls under the first entry, -150.00 under
    // the second, and zero or null under neither.
    AddSubFilter(QStringLiteral("Money owed to Vendors"), QStringLiteral("(final_result>0)"));
    AddSubFilter(QStringLiteral("Money owed by Vendors"), QStringLiteral("(final_result<0)"));
    AddSubFilter(QStringLiteral("Unpaid Network Proceed Cars"), QStringLiteral("(network_proceed_result>0)"));
    AddSubFilter(QStringLiteral("Unpaid Network LOS Cars"), QStringLiteral("(network_proceed_result<0)"));
}
