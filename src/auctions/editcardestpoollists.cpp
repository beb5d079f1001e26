// The network vehicle editor's lists of the vehicle's own pool and domain, and the pages that show
// what the origin pool records of the vehicle: its title code and where the title went, its tow
// in, its buyer, its current auction line and its condition report.
#include "auctions/editcardestpool.h"

#include "frame/bases/childcardata.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Builds the query for one kind of stored string. The columns and type number go into the text,
// while :domain_name stays a parameter that loadPoolLists binds. So type 13 with "sdesc" selects
// sdesc where stringtype = 13. The skey column is compared as it stands, without upper(), which is
// why loadPoolLists binds names already in upper case.
QString stringsOfType(int type, const QString &columns)
{
    return QStringLiteral("select %1 from qx_string where stringtype = %2 and skey = :domain_name order by upper(sdesc)")
        .arg(columns)
        .arg(type);
}

// Both damage queries return damageid and name, so a box can use either without changing its
// lookup columns. They differ in parameters: this one has none, the whole-car one needs
// :domain_name, and loadPoolLists must bind to match the text in use.
const char *const kCardDamages = "select damageid, name from cardamage order by damageid";
// A pool that runs whole-car auctions names its damages itself.
const char *const kWholeCarDamages = "select id as damageid, sdesc as name from qx_string where stringtype=38 and "
                                     "upper(skey)=upper(:domain_name) order by upper(sdesc)";

} // namespace

// Creates the lists closed, with only their SQL set; loadPoolLists later gives them a connection
// and parameters and opens them. It has to run before the page builders, which hand these pointers
// to their boxes and grid, and before loadPoolLists, which uses them without a null check.
void TfrmEditCarDestPool::createLookups()
{
    const auto lookup = [this](const char *name, const QString &sql) {
        auto *dataSet = Named(name, new TAstaClientDataSet(this));
        dataSet->SetSQL(sql);
        return dataSet;
    };
    adsDriver = lookup("adsDriver", stringsOfType(13, QStringLiteral("sdesc")));
    // The id is selected beside the text because choosing a title code also stores its id in the
    // vehicle.
    adsTitleCode = lookup("adsTitleCode", stringsOfType(15, QStringLiteral("id, sdesc")));
    adsInternalStatus = lookup("adsInternalStatus", stringsOfType(20, QStringLiteral("sdesc")));
    adsTitleSentTo = lookup("adsTitleSentTo", stringsOfType(31, QStringLiteral("id, sdesc")));
    adsVehicleType = lookup("adsVehicleType", stringsOfType(35, QStringLiteral("sdesc")));
    // Starts with the query that needs no parameter; loadPoolLists swaps the text when the session
    // is a whole-car auction.
    adsDamage = lookup("adsDamage", QLatin1String(kCardDamages));
    // Zones and routes come from the same package function and are told apart by its list column.
    // The name, fee and, for routes, driver columns are what the tow-in boxes and
    // chooseZoneOrRoute read.
    adsZone = lookup("adsZone", QStringLiteral("select C.id, C.name, C.fee from pkg_pl_dovrel.network_choices(:icarid) C "
                                               "where C.list = 'ZONE'"));
    adsRoute = lookup("adsRoute", QStringLiteral("select C.id, C.name, C.fee, C.driver from pkg_pl_dovrel.network_choices(:icarid) C "
                                                 "where C.list = 'ROUTE'"));
    // Feeds both the buyer page and the current auction line, so a failure to open it leaves both
    // blank.
    adsFacts = lookup("adsFacts", QStringLiteral("select F.* from pkg_pl_dovrel.network_car_facts(:icarid) F"));
    adsCRData = lookup("adsCRData", QStringLiteral("select CR.* from pkg_pl_dovrel.network_condition_report(:icarid) CR"));
    adsCRData->SetDisplayFormat({QStringLiteral("PAINT_HOURS"), QStringLiteral("LABOR_HOURS")}, QStringLiteral("#,##0.0"));
    adsCRData->SetDisplayFormat({QStringLiteral("LABOR_AMOUNT"), QStringLiteral("PARTS_AMOUNT")}, QStringLiteral("#,##0.00"));
}

// Adds the title fields to rows and the current auction box below them on page. For both combos
// the lookup key and the shown text are sdesc, so the vehicle's record holds the text itself; only
// the title code has an id kept in step with it.
void TfrmEditCarDestPool::buildTitleChoices(TFormRows *rows, QVBoxLayout *page)
{
    cmbTitleCode = rows->AddField<TDBLookupCombo>(QStringLiteral("Title Code/State"), "cmbTitleCode", adsMaster,
                                                  QStringLiteral("TITLE_CODE"));
    cmbTitleCode->SetLookup(adsTitleCode, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    cmbTitleCode->setAccessibleName(QStringLiteral("Title Code/State"));
    // Takes the caption from column 0 of the last row, so this must stay directly after the
    // AddField that made the title code row. Another row added in between would put the id tooltip
    // on the wrong label.
    lblTitleCode = qobject_cast<QLabel *>(rows->itemAtPosition(rows->rowCount() - 1, 0)->widget());
    // The code's id goes with its text.
    connect(cmbTitleCode, &QComboBox::activated, this, [this] {
        // Locate also moves the list to the chosen row, whose id is read below. With the list
        // closed or the text not in it, the stored id stays as it was.
        if (!adsTitleCode->Active() || !adsTitleCode->Locate(QStringLiteral("sdesc"), cmbTitleCode->currentText()))
            return;
        adsMaster->Edit();
        const bool none = adsMaster->FieldByName(QStringLiteral("TITLE_CODE"))->AsString().isEmpty();
        // An empty TITLE_CODE in the record stores null here, so that no id is left behind without
        // its text.
        adsMaster->FieldByName(QStringLiteral("TITLE_CODE_ID"))
            ->SetValue(none ? QVariant() : adsTitleCode->FieldByName(QStringLiteral("id"))->Value());
        lblTitleCode->setToolTip(QStringLiteral("Title Code ID: ") + adsMaster->FieldByName(QStringLiteral("TITLE_CODE_ID"))->AsString());
    });
    cmbTitleSentTo = rows->AddField<TDBLookupCombo>(QStringLiteral("Title Sent To"), "cmbTitleSentTo", adsMaster,
                                                    QStringLiteral("TITLE_SENT_TO"));
    cmbTitleSentTo->SetLookup(adsTitleSentTo, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    cmbTitleSentTo->setAccessibleName(QStringLiteral("Title Sent To"));
    // The row after the last field takes the spare height, which keeps the fields together at the
    // top.
    rows->setRowStretch(rows->rowCount(), 1);

    // The vehicle's place in its pool's sales is the origin's to change: the line only shows it.
    auto *sale = Named("gbCurrentAuction", new QGroupBox(QStringLiteral("Current Assigned Auction and Sale Line"), tshTitle));
    auto *saleRow = new QHBoxLayout(sale);
    txtCurrentAuction = Named("txtCurrentAuction", new QLineEdit(sale));
    // This box is bound to no field: loadPoolLists sets its text on each load.
    txtCurrentAuction->setReadOnly(true);
    txtCurrentAuction->setAccessibleName(QStringLiteral("Current Assigned Auction and Sale Line"));
    saleRow->addWidget(txtCurrentAuction, 1);
    page->addWidget(sale);
    page->addStretch(1);
}

// Lays out the sale and buyer fields from a table, in the left half of the page: the fields and
// the empty stretch beside them have equal weight.
void TfrmEditCarDestPool::buildBuyerPage()
{
    auto *columns = new QHBoxLayout(tshBuyer);
    auto *rows = new TFormRows(tshBuyer);
    columns->addLayout(rows, 1);
    columns->addStretch(1);
    // The master flag picks the data set: "Sale Amount" reads BID_PAID from the vehicle's row in
    // adsMaster, "Buyer #" reads BUYER_NUM from adsFacts. A field listed with the wrong flag would
    // be looked up in the wrong row.
    const struct
    {
        const char *caption, *name, *field;
        bool master;
    } shown[] = {{"Sale Amount", "txtBidPaid", "BID_PAID", true},
                 {"Bid Amount", "txtBidAmt", "BID_AMT", true},
                 {"Bidder Name", "txtBuyerName", "BUYER_NAME", false},
                 {"Buyer Company", "txtBuyerCompany", "BUYER_COMPANY", false},
                 {"Buyer #", "txtBuyerNum", "BUYER_NUM", false},
                 {"Buyer Address", "txtBuyerAddress", "BUYER_ADDRESS", false},
                 {"Buyer City", "txtBuyerCity", "BUYER_CITY", false},
                 {"State", "txtBuyerState", "BUYER_STATE", false},
                 {"Zip", "txtBuyerZip", "BUYER_ZIP", false},
                 {"Phone", "txtBuyerPhone", "BUYER_PHONE", false},
                 {"Fax", "txtBuyerFax", "BUYER_FAX", false}};
    for (const auto &s : shown) {
        auto *box = rows->AddField<TDBEdit>(QLatin1String(s.caption), s.name, s.master ? adsMaster : adsFacts, QLatin1String(s.field));
        // Two of these boxes are bound to the record this editor edits, so the lock is set on the
        // data link and nothing typed here can become a change to the vehicle.
        box->DataLink().SetReadOnly(true);
        box->setAccessibleName(QLatin1String(s.caption));
    }
    rows->setRowStretch(rows->rowCount(), 1);
}

// Shows adsCRData in a grid for viewing only. The number of decimals in the hours and amount
// columns comes from the display formats set in createLookups.
void TfrmEditCarDestPool::buildConditionReportPage()
{
    auto *layout = new QVBoxLayout(tshConditionReport);
    grdCRData = Named("grdCRData", new TDBGrid(tshConditionReport));
    grdCRData->SetDataSet(adsCRData);
    grdCRData->SetEditable(false);
    grdCRData->ShowColumns({{QStringLiteral("INSPECTION_DATE"), QStringLiteral("Insp.Date")},
                            {QStringLiteral("CR_DESCRIPTION"), QStringLiteral("CR_DESCRIPTION")},
                            {QStringLiteral("CONDITION"), QStringLiteral("CONDITION")},
                            {QStringLiteral("SEVERITY"), QStringLiteral("SEVERITY")},
                            {QStringLiteral("PAINT_HOURS"), QStringLiteral("Paint hrs")},
                            {QStringLiteral("LABOR_HOURS"), QStringLiteral("Labor hrs")},
                            {QStringLiteral("LABOR_AMOUNT"), QStringLiteral("$ Labor")},
                            {QStringLiteral("PARTS_AMOUNT"), QStringLiteral("$ Parts")},
                            {QStringLiteral("HAS_PICTURE"), QStringLiteral("Picture")}});
    layout->addWidget(grdCRData, 1);
}

// Reloads the ten lists for the vehicle now in adsMaster, then refreshes what is filled by hand
// from them: vehicle types, title code tooltip, tow-in tab and current auction. Without an open
// row the lists are closed and those texts cleared. The pages must be built first, since their
// controls are used without a null check.
void TfrmEditCarDestPool::loadPoolLists()
{
    TdmMain *dm = DataModule();
    TDataConnection *connection = adsMaster->Connection();
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    QString poolCode, domainName;
    if (dm && row) {
        // The two columns come back as one comma-separated text in the order asked for. The code
        // is the part before the first comma and the domain is everything after it: "ab,cd" gives
        // AB and CD. Without a data module or a row, both names stay empty.
        const QString fields = dm->GetFieldsById(number("POOL_ID"), QStringLiteral("pl_pool"), QStringLiteral("code,domain_shortname"));
        poolCode = fields.section(QLatin1Char(','), 0, 0).toUpper();
        domainName = fields.section(QLatin1Char(','), 1).toUpper();
    }
    const bool wholeCar = dm && dm->Session.WholeCarAuction;
    // The text is replaced only when the kind of auction calls for the other query, and the list
    // is closed before its SQL changes.
    if (adsDamage->SQL() != QLatin1String(wholeCar ? kWholeCarDamages : kCardDamages)) {
        adsDamage->Close();
        adsDamage->SetSQL(QLatin1String(wholeCar ? kWholeCarDamages : kCardDamages));
    }
    // Pairs each list with its parameter and value. Most string lists go by the pool's code, but
    // vehicle types and whole-car damages go by the domain. The card damage query has no
    // parameter, so its name is null and the loop binds nothing.
    const struct
    {
        TAstaClientDataSet *list;
        const char *param;
        QVariant value;
    } lists[] = {{adsDriver, "domain_name", poolCode},         {adsTitleCode, "domain_name", poolCode},
                 {adsInternalStatus, "domain_name", poolCode}, {adsTitleSentTo, "domain_name", poolCode},
                 {adsVehicleType, "domain_name", domainName},  {adsDamage, wholeCar ? "domain_name" : nullptr, domainName},
                 {adsZone, "icarid", Key.toLongLong()},        {adsRoute, "icarid", Key.toLongLong()},
                 {adsFacts, "icarid", Key.toLongLong()},       {adsCRData, "icarid", Key.toLongLong()}};
    for (const auto &l : lists) {
        // Closing comes before the check, so rows of the previous vehicle do not remain when there
        // is no connection or no current row.
        l.list->Close();
        if (!connection || !row)
            continue;
        l.list->SetConnection(connection);
        if (l.param)
            l.list->ParamByName(QLatin1String(l.param))->SetValue(l.value);
        // Caught per list: a list that cannot be opened is reported and the rest still load. This
        // is why the code below asks Active() before reading a list.
        try {
            l.list->Open();
        } catch (const std::exception &e) {
            Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
        }
    }
    QStringList types;
    if (adsVehicleType->Active())
        for (int i = 0; i < adsVehicleType->RecordCount(); ++i)
            types << adsVehicleType->CellValue(i, 0).toString();
    // Runs even when the list did not open, which empties the box instead of leaving the types of
    // another domain. The query selects one column, hence cell 0 above.
    cmbVehicleType->SetItems(types);
    // The title code list stands on the vehicle's code, else on its first.
    if (adsTitleCode->Active() && row
        && !adsTitleCode->Locate(QStringLiteral("sdesc"), adsMaster->FieldByName(QStringLiteral("TITLE_CODE"))->AsString()))
        adsTitleCode->First();
    // The handler in buildTitleChoices updates this tooltip only on a choice, so a newly loaded
    // vehicle needs it set here from its stored id.
    lblTitleCode->setToolTip(row ? QStringLiteral("Title Code ID: ") + adsMaster->FieldByName(QStringLiteral("TITLE_CODE_ID"))->AsString()
                                 : QString());
    // The tow-in page follows the tow-tab right of the vehicle list the editor was opened from.
    auto *list = qobject_cast<TfrmChildCarData *>(parentWidget());
    // A parent that is not a vehicle list makes the cast null, and the tab is then shown without
    // asking for the right.
    PageControl->setTabVisible(PageControl->indexOf(tshTow), !list || list->HoldsRight(TfrmChildCarData::kRightTowInTab));
    txtCurrentAuction->setText(adsFacts->Active() && !adsFacts->IsEmpty()
                                   ? adsFacts->FieldByName(QStringLiteral("CURRENT_AUCTION"))->AsString()
                                   : QString());
}

// Copies the fee and driver of the chosen zone or route into the vehicle. A zone's fee is always
// taken, even zero; a route's only when above zero. So a route with fee 0 and driver "A1" changes
// DISPATCH_DRIVER and leaves TOW_FEE alone. A choice not found in the list changes nothing.
void TfrmEditCarDestPool::chooseZoneOrRoute(TAstaClientDataSet *list, TDBLookupCombo *box)
{
    if (!list->Active() || !list->Locate(QStringLiteral("id"), box->KeyValue()))
        return;
    const TField *fee = list->FieldByName(QStringLiteral("fee"));
    const bool isRoute = list == adsRoute;
    // A route without a fee keeps the typed fee.
    const bool takesFee = !isRoute || fee->AsMoney() > Money();
    // Only the route query selects a driver column, so it is not read for a zone. Trimming makes a
    // driver of blanks count as none.
    const QString driver = isRoute ? list->FieldByName(QStringLiteral("driver"))->AsString().trimmed() : QString();
    if (!takesFee && driver.isEmpty())
        return;
    // Reached only when there is something to store, so a route with neither fee nor driver does
    // not put the record into edit mode.
    adsMaster->Edit();
    if (takesFee)
        adsMaster->FieldByName(QStringLiteral("TOW_FEE"))->SetValue(fee->Value());
    if (!driver.isEmpty()) {
        // A route's driver may be longer than the vehicle's column holds: the name is cut to fit.
        const int width = adsMaster->FieldByName(QStringLiteral("DISPATCH_DRIVER"))->Size();
        // With a width of 20, a name of 25 characters keeps its first 20. A size of zero or less
        // sets no limit, and the name goes in whole.
        adsMaster->FieldByName(QStringLiteral("DISPATCH_DRIVER"))->SetValue(width > 0 ? driver.left(width) : driver);
    }
}

// Builds the tow-in page in two equal columns: zone, route, fee and place on the left, prepaid
// charges and pickup schedule on the right. The boxes are bound to adsMaster, so their edits join
// the vehicle's other pending changes.
void TfrmEditCarDestPool::buildTowPage()
{
    auto *layout = new QHBoxLayout(tshTow);
    auto *rows = new TFormRows(tshTow);
    layout->addLayout(rows, 1);
    auto *zone = rows->AddField<TDBLookupCombo>(QStringLiteral("Zone"), "cmbTowInZone", adsMaster, QStringLiteral("ZONE_ID"));
    zone->SetLookup(adsZone, QStringLiteral("id"), QStringLiteral("name"));
    auto *route = rows->AddField<TDBLookupCombo>(QStringLiteral("Route"), "cmbTowInRoute", adsMaster, QStringLiteral("ROUTE_ID"));
    route->SetLookup(adsRoute, QStringLiteral("id"), QStringLiteral("name"));
    // Qt emits activated for a user's choice, not when code changes the index. Loading a vehicle
    // therefore does not replace its stored tow fee or driver with those of its zone or route.
    connect(zone, &QComboBox::activated, this, [this, zone] { chooseZoneOrRoute(adsZone, zone); });
    connect(route, &QComboBox::activated, this, [this, route] { chooseZoneOrRoute(adsRoute, route); });
    rows->AddField<TDBEdit>(QStringLiteral("Tow Fee"), "txtTowInTowFee", adsMaster, QStringLiteral("TOW_FEE"));
    auto *rowSlot = new QWidget(tshTow);
    auto *rowSlotLayout = new QHBoxLayout(rowSlot);
    // Without margins the two edits line up with the single-field rows around them.
    rowSlotLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[name, column] : {std::pair{"txtTowInLotRow", "LOT_ROW"}, std::pair{"txtTowInLotSlot", "LOT_SLOT"}}) {
        auto *edit = Named(name, new TDBEdit(rowSlot));
        edit->SetDataSource(adsMaster, QLatin1String(column));
        rowSlotLayout->addWidget(edit);
    }
    rows->Add(QStringLiteral("Row/Slot"), rowSlot);
    // Bound to the same field that chooseZoneOrRoute fills, so a route's driver appears here and
    // can still be typed over.
    rows->AddField<TDBEdit>(QStringLiteral("Pickup Driver"), "txtDispatchDriver", adsMaster, QStringLiteral("DISPATCH_DRIVER"));
    rows->AddField<TDBEdit>(QStringLiteral("Tow Miles"), "txtTowMiles", adsMaster, QStringLiteral("TOW_MILES"));
    rows->AddField<TDBCheckBox>(QStringLiteral("Tows"), "cbxTowInOperable", adsMaster, QStringLiteral("OPERABLE"));
    rows->setRowStretch(rows->rowCount(), 1);

    auto *side = new QVBoxLayout;
    auto *prepaid = Named("gbPrepaidCharges", new QGroupBox(QStringLiteral("Prepaid Charges"), tshTow));
    auto *prepaidRows = new TFormRows(prepaid);
    prepaid->setLayout(prepaidRows);
    prepaidRows->AddField<TDBEdit>(QStringLiteral("Check #"), "txtTowCheck", adsMaster, QStringLiteral("TOW_CHECK"));
    prepaidRows->AddField<TDBEdit>(QStringLiteral("Check Amount"), "txtTowCheckAmt", adsMaster, QStringLiteral("TOW_CHECK_AMT"));
    side->addWidget(prepaid);
    auto *schedule = Named("gbSchedulePickup", new QGroupBox(QStringLiteral("Schedule Pickup"), tshTow));
    auto *scheduleRows = new TFormRows(schedule);
    schedule->setLayout(scheduleRows);
    scheduleRows->AddField<TDBDateEdit>(QStringLiteral("Date"), "dtpSchedPickupDate", adsMaster, QStringLiteral("SCHED_PICKUP_DATE"));
    // The notes are kept in the vehicle's ADJUSTER_COMMENTS column, so text entered here changes
    // that field wherever else it is shown.
    scheduleRows->AddField<TDBMemo>(QStringLiteral("Notes:"), "txtTowInNotes", adsMaster, QStringLiteral("ADJUSTER_COMMENTS"))
        ->setMaximumHeight(50);
    scheduleRows->AddField<TDBEdit>(QStringLiteral("Start Time"), "txtSchedPickupStart", adsMaster,
                                    QStringLiteral("SCHED_PICKUP_START_TIME"));
    scheduleRows->AddField<TDBEdit>(QStringLiteral("End Time"), "txtSchedPickupEnd", adsMaster, QStringLiteral("SCHED_PICKUP_END_TIME"));
    side->addWidget(schedule);
    side->addStretch(1);
    layout->addLayout(side, 1);
}
