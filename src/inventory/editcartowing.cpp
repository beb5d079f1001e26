// The car editor's towing pages: Location (the pickup place, its zone and route), Tow In (the
// dispatcher's view with the scheduled pickup) and Tow Out (delivery after the sale, police
// release, release to a person), with the three address stores the places come from and go to.
#include "inventory/editcar.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "contracts/intake.h"
#include "frame/services/mapslinks.h"
#include "frame/ucl/ucl.h"
#include "inventory/editcarparts.h"
#include "inventory/poolsettings.h"
#include "common/sqlparams.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace EditCarParts;

namespace {

// The look-ups compare upper-cased values with the stored ones in upper case; NULL matches NULL.
// The value is cast so that nvl knows its type however the driver sends it.
QString sameAddress(const QStringList &columns)
{
    // Each column adds one clause that starts with "and", so the result has to follow a condition
    // already in the query. For zip it gives " and upper(nvl(zip,'<NULL>')) = nvl(cast(:zip as
    // text),'<NULL>')". The parameter takes the column's own name, and only the stored side is
    // upper-cased here: the caller must bind the value in upper case, as addToAddressStore does.
    QString where;
    for (const QString &column : columns)
        where += QStringLiteral(" and upper(nvl(%1,'<NULL>')) = nvl(cast(:%1 as text),'<NULL>')").arg(column);
    return where;
}

// Blank text is stored as NULL, as the database's empty strings would be.
QVariant textValue(const QString &text)
{
    // Only a text of length zero becomes NULL. Nothing is trimmed, so a text of spaces stays as it
    // is.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// ---- Building --------------------------------------------------------------------------------

void TfrmEditCar::buildLocationPage()
{
    // One set serves both the pickup and the delivery pickers. PickCompanyLocation fills
    // location_type and company_id before each opening, so the rows left in it belong to the last
    // company and type asked for. Rows stored without a type are offered for both types.
    adsVendorLocations = Named("adsVendorLocations", new TAstaClientDataSet(this));
    adsVendorLocations->SetSQL(QStringLiteral(
        "select VS.* from pl_company_shipto VS where VS.company_id=:company_id and ( "
        "(upper(nvl(VS.type,'<NULL>'))=upper(nvl(cast(:location_type as text),'<NULL>'))) or (upper(nvl(VS.type,'<NULL>'))='<NULL>') ) "
        "order by upper(VS.delivery_country),upper(VS.delivery_state), upper(VS.delivery_zip),upper(VS.delivery_city), "
        "upper(VS.delivery_address)"));
    // The open pickup slots of a yard: its own slots, or the pool's slots for every yard when it
    // has none; on the day given, or on :num days from today without one. Only slots that take
    // vehicles on the day are offered.
    adsSchedPickupSlot = Named("adsSchedPickupSlot", new TAstaClientDataSet(this));
    // D yields the days: one row when :sched_date is given, otherwise one per number of the
    // series, so :num = 5 gives today and the four days after it. The inner max(location_id) is
    // the yard itself when it has slots of its own and NULL when it has none, which nvl turns into
    // 0, the location the pool-wide slots are kept under. The outer filter looks at max_items, not
    // at open_items.
    adsSchedPickupSlot->SetSQL(QStringLiteral(
        "select X.*, pkg_pl_schedule_pickup.pl_get_schedule_slot_open(X.pool_id, X.yard_id, X.id, X.slot_date) as open_items, "
        "X.max_items from (select S.id, S.pool_id, cast(:yard_id as integer) as yard_id, S.slot_name, S.start_time, "
        "S.end_time, D.slot_date, pkg_pl_schedule_pickup.pl_get_schedule_slot_max(S.pool_id, cast(:yard_id as integer), "
        "S.id, D.slot_date) as max_items from pl_schedule_slot S, (select to_date(cast(:sched_date as varchar), "
        "'DD-MON-YYYY') as slot_date where cast(:sched_date as varchar) is not null union all select trunc(sysdate()) + "
        "n as slot_date from generate_series(0, cast(:num as integer) - 1) n where cast(:sched_date as varchar) is null) D "
        "where S.pool_id = :pool_id and S.location_id = nvl((select max(location_id) from pl_schedule_slot where "
        "pool_id = :pool_id and location_id = cast(:yard_id as integer)), 0)) X where X.max_items > 0 "
        "order by X.slot_date, X.start_time, X.end_time"));
    // Both bounds are inclusive, so a distance on a shared border matches two zones: 10 fits both
    // 0 to 10 and 10 to 20. The order puts the nearer zone first, with the id breaking ties, and
    // btnCalcZoneClick relies on that by taking the first row.
    adsZoneFee = Named("adsZoneFee", new TAstaClientDataSet(this));
    adsZoneFee->SetSQL(QStringLiteral("select * from pl_zone where min_distance <= :dist and max_distance >= :dist and "
                                      "pool_id=:pool_id order by min_distance, id"));

    auto *layout = new QHBoxLayout(tsLocation);
    auto *left = new TFormRows(tsLocation);
    auto *right = new TFormRows(tsLocation);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // The group is not bound to the dataset. It is kept in step by hand in both directions: the
    // handler below writes a click to BUSINESS_LOCATION, and showBusinessLocation brings the field
    // back to the group. Index 0, Business, is stored as 1 and index 1, Residence, as 0.
    rgBusinessLocation = left->Add(QString(), Named("rgBusinessLocation", new TRadioGroup(QString(), tsLocation)));
    rgBusinessLocation->SetItems({QStringLiteral("Business"), QStringLiteral("Residence")});
    // The comparison with the stored value ends the circle between group and field: when
    // showBusinessLocation moves the group to match the field, the values already agree and
    // nothing is written. Without it, merely scrolling to another vehicle could change data.
    connect(rgBusinessLocation, &TRadioGroup::itemIndexChanged, this, [this](int index) {
        if (index < 0 || !adsMaster->Active() || number(adsMaster, "BUSINESS_LOCATION") == (index == 0 ? 1 : 0))
            return;
        setMaster("BUSINESS_LOCATION", index == 0 ? 1 : 0);
    });
    // A braced list needs one element type, so this loop can only take signals with the same
    // signature. A signal with other arguments needs its own connect.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterCancel})
        connect(adsMaster, signal, this, &TfrmEditCar::showBusinessLocation);
    // The address pickers write BUSINESS_LOCATION to the dataset and do not touch the radio group.
    // This connection is how the group follows them.
    connect(adsMaster, &TAstaClientDataSet::fieldChanged, this, &TfrmEditCar::showBusinessLocation);

    txtLocationName = left->AddField<TDBEdit>(QStringLiteral("Location Name"), "txtLocationName", adsMaster,
                                              QStringLiteral("LOCATION_NAME"));
    left->AddField<TDBEdit>(QStringLiteral("Contact"), "txtLocationContact", adsMaster, QStringLiteral("LOCATION_CONTACT"));
    txtLocationAddress = left->AddField<TDBEdit>(QStringLiteral("Address"), "txtLocationAddress", adsMaster,
                                                 QStringLiteral("LOCATION_ADDRESS"));
    txtLocationCity = left->AddField<TDBEdit>(QStringLiteral("City/County"), "txtLocationCity", adsMaster,
                                              QStringLiteral("LOCATION_CITY"));
    // The county list depends on the state, so it is loaded when the list drops down, with the
    // state typed at that moment. The lambda captures this and reads txtLocationState when it
    // runs, which is why it may be written before that box is created a few lines below.
    txtLocationCounty = left->Add(QString(), Named("txtLocationCounty", NewDropDownLookupCombo(tsLocation, [this] {
                                                       openLookup(adsCounty, QStringLiteral("state"), txtLocationState->text(), false);
                                                   })));
    txtLocationCounty->SetDataSource(adsMaster, QStringLiteral("LOCATION_COUNTY"));
    // The vehicle stores the county code while the combo shows the name, so a name can appear only
    // if the loaded list holds the counties of the right state.
    txtLocationCounty->SetLookup(adsCounty, QStringLiteral("county_code"), QStringLiteral("county_name"));
    txtLocationState = left->AddField<TDBEdit>(QStringLiteral("State"), "txtLocationState", adsMaster,
                                               QStringLiteral("LOCATION_STATE"));
    // Leaving the state box reloads the counties at once, so that the combo's list does not stay
    // on the former state until it is next dropped down.
    connect(txtLocationState, &QLineEdit::editingFinished, this,
            [this] { openLookup(adsCounty, QStringLiteral("state"), txtLocationState->text(), false); });
    txtLocationZip = left->AddField<TDBEdit>(QStringLiteral("Zip"), "txtLocationZip", adsMaster, QStringLiteral("LOCATION_ZIP"));
    left->AddField<TDBEdit>(QStringLiteral("Phone Business"), "txtPhoneBusiness", adsMaster, QStringLiteral("PHONE_BUSINESS"));
    left->AddField<TDBEdit>(QStringLiteral("Phone Home"), "txtPhoneHome", adsMaster, QStringLiteral("PHONE_HOME"));
    cmbZone = left->AddField<TDBLookupCombo>(QStringLiteral("Zone"), "cmbZone", adsMaster, QStringLiteral("ZONE_ID"));
    cmbZone->SetLookup(adsZone, QStringLiteral("id"), QStringLiteral("sdesc"));
    cmbRoute = left->AddField<TDBLookupCombo>(QStringLiteral("Route"), "cmbRoute", adsMaster, QStringLiteral("ROUTE_ID"));
    cmbRoute->SetLookup(adsRoute, QStringLiteral("id"), QStringLiteral("name"));
    left->AddField<TDBEdit>(QStringLiteral("Row"), "txtLotRow", adsMaster, QStringLiteral("LOT_ROW"));
    left->AddField<TDBEdit>(QStringLiteral("Slot"), "txtLotSlot", adsMaster, QStringLiteral("LOT_SLOT"));
    // The rows above are numbered 0 to 13, so row 14 is the first empty one and takes the spare
    // height, which keeps the fields together at the top. A field added to this column means
    // raising the number.
    left->setRowStretch(14, 1);

    right->AddField<TDBMemo>(QStringLiteral("Notes"), "txtLocationNotes", adsMaster, QStringLiteral("ADJUSTER_COMMENTS"))
        ->setMaximumHeight(50);
    right->AddField<TDBMemo>(QStringLiteral("Directions"), "txtLocationDirections", adsMaster,
                             QStringLiteral("LOCATION_DIRECTIONS"))
        ->setMaximumHeight(50);
    right->AddField<TDBEdit>(QStringLiteral("Cross Streets"), "txtLocationXStreets", adsMaster, QStringLiteral("LOCATION_XSTREETS"));
    auto *driver = right->AddField<TDBLookupCombo>(QStringLiteral("Pickup Driver"), "cmbDispatchDriver", adsMaster,
                                                   QStringLiteral("DISPATCH_DRIVER"));
    // The description is both key and shown text, so the vehicle stores the driver's name and not
    // an id. That is also why the route code can write a preferred driver's name straight into
    // DISPATCH_DRIVER.
    driver->SetLookup(adsDriver, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    right->AddField<TDBEdit>(QStringLiteral("Release Person"), "txtLocationClearedBy", adsMaster,
                             QStringLiteral("LOCATION_CLEAREDBY"))
        ->setToolTip(QStringLiteral("Persons Name, contacted for the vehicle release..."));
    txtTowFee = right->AddField<TDBEdit>(QStringLiteral("Tow Fee"), "txtTowFee", adsMaster, QStringLiteral("TOW_FEE"));
    txtTowFee->setToolTip(QStringLiteral("This is how much the Driver Gets Paid on his reports.  It is not shown to the Vendor"));
    right->AddField<TDBEdit>(QStringLiteral("Pickup Payment Notes"), "txtPickupPmtNote", adsMaster,
                             QStringLiteral("PICKUP_PMT_NOTE"))
        ->setToolTip(QStringLiteral("It shows up on the rigth top corner of the pickup order"));
    // The warning comes when the yard list drops down, thus before another yard is chosen. It
    // informs only and does not prevent the change.
    cmbLocation = right->Add(QStringLiteral("Auction Yard"),
                             Named("cmbLocation", NewDropDownLookupCombo(tsLocation, [this] { warnOfYardFilteredSale(); })));
    cmbLocation->SetDataSource(adsMaster, QStringLiteral("LOCATION_ID"));
    cmbLocation->SetLookup(adsLocation, QStringLiteral("id"), QStringLiteral("name"));
    right->AddField<TDBCheckBox>(QStringLiteral("Tows"), "cbxOperable", adsMaster, QStringLiteral("OPERABLE"))
        ->setToolTip(QStringLiteral("If checked, the driver can tow this vehicle in. Otherwise a Flatbed is needed..."));

    btnLocationZipDecode = NamedButton(tsLocation, "btnLocationZipDecode", QStringLiteral("..."),
                                       QStringLiteral("Decode ZIP to the City and State"));
    btnFindLocationZip = NamedButton(tsLocation, "btnFindLocationZip", QStringLiteral("Find ZIP - Internet"));
    btnDrivingDirections = NamedButton(tsLocation, "btnDrivingDirections", QStringLiteral("Driving Directions - Internet"));
    btnAddressBook = NamedButton(tsLocation, "btnAddressBook", QStringLiteral("Addresses"),
                                 QStringLiteral("To Select Pickup Location from Address Book..."));
    btnAddToAddressBook = NamedButton(tsLocation, "btnAddToAddressBook", QStringLiteral("Add To Addresses"),
                                      QStringLiteral("To Add This Pickup Location into Address Book..."));
    btnLocationBook = NamedButton(tsLocation, "btnLocationBook", QStringLiteral("Locations"),
                                  QStringLiteral("To Select Pickup Location from Vendor Pickup Locations..."));
    btnAddToLocationBook = NamedButton(tsLocation, "btnAddToLocationBook", QStringLiteral("Add To Locations"),
                                       QStringLiteral("To Add This Pickup Location to Vendor Pickup Locations..."));
    btnCalcZone = NamedButton(tsLocation, "btnCalcZone", QStringLiteral("..."),
                              QStringLiteral("Calculate the zone using pool ZIP and location ZIP"));
    // The order in this list is the order on the screen. The buttons were created above in a
    // slightly different order, which has no effect on the layout.
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {btnLocationZipDecode, btnCalcZone, btnFindLocationZip, btnDrivingDirections, btnAddressBook,
                                btnAddToAddressBook, btnLocationBook, btnAddToLocationBook})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(btnLocationZipDecode, &QPushButton::clicked, this, &TfrmEditCar::btnLocationZipDecodeClick);
    connect(btnFindLocationZip, &QPushButton::clicked, this, &TfrmEditCar::btnFindLocationZipClick);
    connect(btnDrivingDirections, &QPushButton::clicked, this, &TfrmEditCar::btnDrivingDirectionsClick);
    connect(btnAddressBook, &QPushButton::clicked, this, &TfrmEditCar::btnAddressBookClick);
    connect(btnAddToAddressBook, &QPushButton::clicked, this, [this] { AddToAddressBook(); });
    connect(btnLocationBook, &QPushButton::clicked, this, &TfrmEditCar::btnLocationBookClick);
    connect(btnAddToLocationBook, &QPushButton::clicked, this, [this] { AddVendorPickupLocation(); });
    connect(btnCalcZone, &QPushButton::clicked, this, &TfrmEditCar::btnCalcZoneClick);
    // QComboBox sends activated for a choice made by the user, not when code sets the index.
    // Showing another vehicle therefore does not overwrite its tow fee with the zone's or the
    // route's.
    connect(cmbZone, &QComboBox::activated, this, [this] { cmbZonesCloseUp(cmbZone); });
    connect(cmbRoute, &QComboBox::activated, this, [this] { cmbRoutesCloseUp(cmbRoute); });
    // This makes the combo editable and has a typed route name send activated as well, so typing
    // ends in the same cmbRoutesCloseUp as a pick from the list.
    takeTypedRoutes(cmbRoute);

    // The picker does the whole job, from asking for an entry to copying it into the vehicle, and
    // answers whether anything was taken. When no entry comes back it returns before the first
    // write, so the vehicle stays as it was. It dereferences DataModule(), which must exist by
    // then.
    PickFromAddressBook = [this] {
        const std::optional<TAddressBookEntry> book = TSeam<TIntakeContract>::Get().PickAddress({*DataModule(), this});
        if (!book)
            return false;
        editMaster();
        setMaster("BUSINESS_LOCATION", book->BusinessLocation);
        // The county belongs to this first group because ApplyRouteForCounty reads it back from
        // the vehicle. Parts that are empty in the book are written as NULL, so they clear what
        // the vehicle held rather than leaving pieces of the old address behind.
        const std::pair<const char *, QString> first[] = {
            {"LOCATION_NAME", book->Name}, {"LOCATION_CONTACT", book->Contact}, {"LOCATION_ADDRESS", book->Address},
            {"LOCATION_CITY", book->City}, {"LOCATION_STATE", book->State},     {"LOCATION_ZIP", book->Zip},
            {"LOCATION_COUNTY", book->County}};
        for (const auto &[field, value] : first)
            setMaster(field, textValue(value));
        // The call must come after LOCATION_COUNTY is written, or the route would be sought for
        // the previous county. It may also set the tow fee and the driver, and the fields written
        // after it touch neither.
        ApplyRouteForCounty();
        const std::pair<const char *, QString> then[] = {{"PHONE_BUSINESS", book->PhoneBusiness},
                                                         {"PHONE_HOME", book->PhoneHome},
                                                         {"LOCATION_DIRECTIONS", book->Directions},
                                                         {"LOCATION_XSTREETS", book->XStreets}};
        for (const auto &[field, value] : then)
            setMaster(field, textValue(value));
        return true;
    };
    // This picker only chooses. It leaves adsVendorLocations standing on the picked row and the
    // caller copies the columns it wants from there, since pickup and delivery fill different
    // fields of the vehicle. The type is bound first because openLookup supplies only the company
    // before it opens the set.
    PickCompanyLocation = [this](qint64 companyId, const QString &type) {
        adsVendorLocations->ParamByName(QStringLiteral("location_type"))->SetValue(type);
        try {
            openLookup(adsVendorLocations, QStringLiteral("company_id"), companyId, true);
        } catch (const ZException &e) {
            // A list that cannot be opened is reported and then treated like a cancelled pick, so
            // the callers need no error handling of their own and copy nothing.
            Interaction().Error(this, windowTitle(), e.message());
            return false;
        }
        TDBLookupDialog dialog(this);
        dialog.setObjectName(QStringLiteral("dlgLocateVendorLocation"));
        // Before a sale the places are the vendor's; once sold, the buyer's.
        dialog.setWindowTitle(number(adsMaster, "BUYER_ID") < 1 ? QStringLiteral("Lookup Vendor Location")
                                                                : QStringLiteral("Lookup Buyer Location"));
        dialog.SetLookup(adsVendorLocations, QStringLiteral("id"), QStringLiteral("delivery_address"));
        return dialog.Execute();
    };
}

// The page is a second view of the vehicle. Zone, route, tow fee, row and slot, driver, yard, the
// Tows mark and the notes are bound to the same fields as on the Location page, so an edit on one
// page reaches the other through adsMaster. Handlers are shared for the same reason: what a change
// of zone or route does must not depend on the page it was made on.
void TfrmEditCar::buildTowInPage()
{
    auto *layout = new QHBoxLayout(tsTowIn);
    auto *rows = new TFormRows(tsTowIn);
    layout->addLayout(rows, 1);
    cmbTowInZone = rows->AddField<TDBLookupCombo>(QStringLiteral("Zone"), "cmbTowInZone", adsMaster, QStringLiteral("ZONE_ID"));
    cmbTowInZone->SetLookup(adsZone, QStringLiteral("id"), QStringLiteral("sdesc"));
    cmbTowInRoute = rows->AddField<TDBLookupCombo>(QStringLiteral("Route"), "cmbTowInRoute", adsMaster, QStringLiteral("ROUTE_ID"));
    cmbTowInRoute->SetLookup(adsRoute, QStringLiteral("id"), QStringLiteral("name"));
    rows->AddField<TDBEdit>(QStringLiteral("Tow Fee"), "txtTowInTowFee", adsMaster, QStringLiteral("TOW_FEE"));
    // Two edits share one labelled row, so they are put into a small widget that is added as a
    // single field.
    auto *rowSlot = new QWidget(tsTowIn);
    auto *rowSlotLayout = new QHBoxLayout(rowSlot);
    // Without the zero margins the pair would sit indented against the other fields of the column.
    rowSlotLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[name, column] : {std::pair{"txtTowInLotRow", "LOT_ROW"}, std::pair{"txtTowInLotSlot", "LOT_SLOT"}}) {
        auto *edit = Named(name, new TDBEdit(rowSlot));
        edit->SetDataSource(adsMaster, QLatin1String(column));
        rowSlotLayout->addWidget(edit);
    }
    rows->Add(QStringLiteral("Row/Slot"), rowSlot);
    rows->AddField<TDBEdit>(QStringLiteral("Pickup Driver"), "txtDispatchDriver", adsMaster, QStringLiteral("DISPATCH_DRIVER"));
    rows->AddField<TDBEdit>(QStringLiteral("Tow Miles"), "txtTowMiles", adsMaster, QStringLiteral("TOW_MILES"));
    cmbLocationTowIn = rows->Add(QStringLiteral("Auction Yard"),
                                 Named("cmbLocationTowIn", NewDropDownLookupCombo(tsTowIn, [this] { warnOfYardFilteredSale(); })));
    cmbLocationTowIn->SetDataSource(adsMaster, QStringLiteral("LOCATION_ID"));
    cmbLocationTowIn->SetLookup(adsLocation, QStringLiteral("id"), QStringLiteral("name"));
    // The list holds only the yards of the assignment plan that the database finds for this
    // vehicle, in the plan's own order. Within one seq_order, yards whose network_pool is NULL or
    // 0 come first, then the names decide. The set is not opened here: the vehicle's id is bound
    // when the list drops down.
    adsRBAYard = Named("adsRBAYard", new TAstaClientDataSet(this));
    adsRBAYard->SetSQL(QStringLiteral(
        "select RBAY.seq_order, Y.* from pl_rba_yard RBAY, pl_location Y where RBAY.pl_rba_id = "
        "pkg_pl_rba.get_rba_plan(:inventory_id) and Y.id = RBAY.yard_id order by RBAY.seq_order,nvl(Y.network_pool,0),"
        "upper(Y.name)"));
    txtTowRBAYard = rows->Add(QStringLiteral("RBA Yard"),
                              Named("txtTowRBAYard", NewDropDownLookupCombo(tsTowIn, [this] { txtTowRBAYardBeforeDropDown(); })));
    // This combo and the Auction Yard combo above write the same LOCATION_ID. They differ only in
    // the yards they offer.
    txtTowRBAYard->SetDataSource(adsMaster, QStringLiteral("LOCATION_ID"));
    txtTowRBAYard->SetLookup(adsRBAYard, QStringLiteral("id"), QStringLiteral("name"));
    txtTowRBAYard->setToolTip(QStringLiteral("List of Yards the car is qualified per Rule Based Assignment Plans (RBA)..."));
    rows->AddField<TDBCheckBox>(QStringLiteral("Tows"), "cbxTowInOperable", adsMaster, QStringLiteral("OPERABLE"));
    // The number lies past the last field row, so the empty space below the fields takes the spare
    // height.
    rows->setRowStretch(10, 1);

    auto *side = new QVBoxLayout;
    auto *prepaid = Named("gbPrepaidCharges", new QGroupBox(QStringLiteral("Prepaid Charges"), tsTowIn));
    auto *prepaidRows = new TFormRows(prepaid);
    prepaid->setLayout(prepaidRows);
    prepaidRows->AddField<TDBEdit>(QStringLiteral("Check #"), "txtTowCheck", adsMaster, QStringLiteral("TOW_CHECK"));
    prepaidRows->AddField<TDBEdit>(QStringLiteral("Check Amount"), "txtTowCheckAmt", adsMaster, QStringLiteral("TOW_CHECK_AMT"));
    side->addWidget(prepaid);
    auto *schedule = Named("gbSchedulePickup", new QGroupBox(QStringLiteral("Schedule Pickup"), tsTowIn));
    auto *scheduleRows = new TFormRows(schedule);
    schedule->setLayout(scheduleRows);
    // Both pickup time searches start from this date and overwrite it with the date of the time
    // chosen.
    scheduleRows->AddField<TDBDateEdit>(QStringLiteral("Date"), "dtpSchedPickupDate", adsMaster, QStringLiteral("SCHED_PICKUP_DATE"));
    // These are the same notes as on the Location page, since both memos are bound to
    // ADJUSTER_COMMENTS.
    scheduleRows->AddField<TDBMemo>(QStringLiteral("Notes:"), "txtTowInNotes", adsMaster, QStringLiteral("ADJUSTER_COMMENTS"))
        ->setMaximumHeight(50);
    scheduleRows->AddField<TDBEdit>(QStringLiteral("Start Time"), "txtSchedPickupStart", adsMaster,
                                    QStringLiteral("SCHED_PICKUP_START_TIME"));
    scheduleRows->AddField<TDBEdit>(QStringLiteral("End Time"), "txtSchedPickupEnd", adsMaster,
                                    QStringLiteral("SCHED_PICKUP_END_TIME"));
    actSetPickupTime = new QAction(QStringLiteral("Find Pickup Time..."), this);
    actSetPickupTime->setObjectName(QStringLiteral("actSetPickupTime"));
    connect(actSetPickupTime, &QAction::triggered, this, &TfrmEditCar::actSetPickupTimeExecute);
    // The caption is copied from the action once. Changing the action's text later does not change
    // the button.
    btnSetPickupTime = NamedButton(schedule, "btnSetPickupTime", actSetPickupTime->text());
    // The button goes through the action, so a click and any other use of the action end in the
    // same actSetPickupTimeExecute. The simple search has no action and is connected straight to
    // its method.
    connect(btnSetPickupTime, &QPushButton::clicked, actSetPickupTime, &QAction::trigger);
    btnSetPickupTimeSimple = NamedButton(schedule, "btnSetPickupTimeSimple", QStringLiteral("Find Pickup Time Simple..."));
    connect(btnSetPickupTimeSimple, &QPushButton::clicked, this, &TfrmEditCar::actSetPickupTimeSimpleExecute);
    scheduleRows->Add(QString(), btnSetPickupTime);
    scheduleRows->Add(QString(), btnSetPickupTimeSimple);
    side->addWidget(schedule);
    btnCalcZoneTowIn = NamedButton(tsTowIn, "btnCalcZoneTowIn", QStringLiteral("..."),
                                   QStringLiteral("Calculate the zone using pool ZIP and location ZIP"));
    side->addWidget(btnCalcZoneTowIn);
    side->addStretch(1);
    layout->addLayout(side, 1);

    // The zone calculation reads the vehicle's fields and not the boxes of a page, so one method
    // can serve the buttons of both pages.
    connect(btnCalcZoneTowIn, &QPushButton::clicked, this, &TfrmEditCar::btnCalcZoneClick);
    connect(cmbTowInZone, &QComboBox::activated, this, [this] { cmbZonesCloseUp(cmbTowInZone); });
    connect(cmbTowInRoute, &QComboBox::activated, this, [this] { cmbRoutesCloseUp(cmbTowInRoute); });
    takeTypedRoutes(cmbTowInRoute);
}

// The three sub-pages are further views of the same vehicle record. The Delivery page mirrors the
// pickup address of the Location page, with its own county list, ZIP buttons and company
// locations, while the other two pages are plain bound fields without handlers.
void TfrmEditCar::buildTowOutPages()
{
    pcTowOut = Named("pcTowOut", new QTabWidget(tsTowOut));
    auto *towOut = new QVBoxLayout(tsTowOut);
    towOut->addWidget(pcTowOut);

    tshTowOutDelivery = page(pcTowOut, "tshTowOutDelivery", QStringLiteral("Delivery"));
    auto *layout = new QHBoxLayout(tshTowOutDelivery);
    auto *rows = new TFormRows(tshTowOutDelivery);
    layout->addLayout(rows, 1);
    rows->AddField<TDBDateEdit>(QStringLiteral("Scheduled"), "dtpDeliveryDate", adsMaster, QStringLiteral("DELIVERY_DATE"));
    txtDeliveryAddress = rows->AddField<TDBEdit>(QStringLiteral("Address 1"), "txtDeliveryAddress", adsMaster,
                                                 QStringLiteral("DELIVERY_ADDRESS"));
    rows->AddField<TDBEdit>(QStringLiteral("Address 2"), "txtDeliveryAddress2", adsMaster, QStringLiteral("DELIVERY_ADDRESS2"));
    txtDeliveryCity = rows->AddField<TDBEdit>(QStringLiteral("City/County"), "txtDeliveryCity", adsMaster,
                                              QStringLiteral("DELIVERY_CITY"));
    // The delivery address has a county set of its own because its state may differ from the
    // pickup state. With one shared set, loading the counties for one address would take away the
    // names the other combo needs. As on the Location page, the state box is read only when the
    // lambda runs.
    txtTowoutDelCounty = rows->Add(QString(), Named("txtTowoutDelCounty", NewDropDownLookupCombo(tshTowOutDelivery, [this] {
                                                        openLookup(adsDeliveryCounty, QStringLiteral("state"),
                                                                   txtDeliveryState->text(), false);
                                                    })));
    txtTowoutDelCounty->SetDataSource(adsMaster, QStringLiteral("DELIVERY_COUNTY"));
    txtTowoutDelCounty->SetLookup(adsDeliveryCounty, QStringLiteral("county_code"), QStringLiteral("county_name"));
    txtDeliveryState = rows->AddField<TDBEdit>(QStringLiteral("State"), "txtDeliveryState", adsMaster,
                                               QStringLiteral("DELIVERY_STATE"));
    // The counties follow the typed state as soon as the box is left, as they do for the pickup
    // address.
    connect(txtDeliveryState, &QLineEdit::editingFinished, this,
            [this] { openLookup(adsDeliveryCounty, QStringLiteral("state"), txtDeliveryState->text(), false); });
    txtDeliveryZip = rows->AddField<TDBEdit>(QStringLiteral("Zip"), "txtDeliveryZip", adsMaster, QStringLiteral("DELIVERY_ZIP"));
    txtDeliveryCountry = rows->AddField<TDBEdit>(QStringLiteral("Country"), "txtDeliveryCountry", adsMaster,
                                                 QStringLiteral("DELIVERY_COUNTRY"));
    // The request date and the requester are shown for information: their data links are
    // read-only, so this page cannot change them.
    rows->AddField<TDBDateEdit>(QStringLiteral("Requested"), "dtpDeliveryRequestDate", adsMaster,
                                QStringLiteral("DELIVERY_REQUEST_DATE"))
        ->DataLink()
        .SetReadOnly(true);
    rows->AddField<TDBEdit>(QStringLiteral("Requested By"), "txtDeliveryOwner", adsMaster, QStringLiteral("DELIVERY_OWNER"))
        ->DataLink()
        .SetReadOnly(true);
    rows->AddField<TDBEdit>(QStringLiteral("Delivery Miles"), "txtDeliveryMiles", adsMaster, QStringLiteral("DELIVERY_MILES"));
    auto *driver = rows->AddField<TDBLookupCombo>(QStringLiteral("Delivery Driver"), "cmbDeliveryDriver", adsMaster,
                                                  QStringLiteral("DELIVERY_DRIVER"));
    // As with the pickup driver, the name itself is stored, here from a separate list of delivery
    // drivers.
    driver->SetLookup(adsDeliveryDriver, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Delivered Date"), "dtpDeliveryDeliveredDate", adsMaster,
                                QStringLiteral("DELIVERY_DELIVERED_DATE"));
    rows->AddField<TDBEdit>(QStringLiteral("Notes"), "txtDeliveryNotes", adsMaster, QStringLiteral("DELIVERY_NOTES"));
    btnTowoutDelZIPDecode = NamedButton(tshTowOutDelivery, "btnTowoutDelZIPDecode", QStringLiteral("..."),
                                        QStringLiteral("Decode ZIP to the City and State"));
    btnTowoutDelFindZIP = NamedButton(tshTowOutDelivery, "btnTowoutDelFindZIP", QStringLiteral("Find ZIP - Internet"));
    btnDelLocations = NamedButton(tshTowOutDelivery, "btnDelLocations", QStringLiteral("Locations"),
                                  QStringLiteral("To Select Delivery Location from Company Delivery Locations..."));
    btnDelAddLocation = NamedButton(tshTowOutDelivery, "btnDelAddLocation", QStringLiteral("Add To Locations"),
                                    QStringLiteral("To Add This Delivery Location to Company Locations..."));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {btnTowoutDelZIPDecode, btnTowoutDelFindZIP, btnDelLocations, btnDelAddLocation})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(btnTowoutDelZIPDecode, &QPushButton::clicked, this, &TfrmEditCar::btnTowoutDelZIPDecodeClick);
    connect(btnTowoutDelFindZIP, &QPushButton::clicked, this, &TfrmEditCar::btnTowoutDelFindZIPClick);
    connect(btnDelLocations, &QPushButton::clicked, this, &TfrmEditCar::btnDelLocationsClick);
    // The lambda drops the result on purpose of the signal, which has no use for it:
    // addToAddressStore has already told the user when nothing was added.
    connect(btnDelAddLocation, &QPushButton::clicked, this, [this] { AddCompanyDeliveryLocation(); });

    tshTowOutPolice = page(pcTowOut, "tshTowOutPolice", QStringLiteral("Police Release"));
    auto *police = rowsOn(tshTowOutPolice);
    police->AddField<TDBEdit>(QStringLiteral("Report #"), "txtPoliceReportNum", adsMaster, QStringLiteral("POLICE_REPORT_NUM"));
    police->AddField<TDBEdit>(QStringLiteral("Officer"), "txtPoliceOfficer", adsMaster, QStringLiteral("POLICE_OFFICER"));
    police->AddField<TDBEdit>(QStringLiteral("Hold Reason"), "txtPoliceHoldReason", adsMaster, QStringLiteral("POLICE_HOLD_REASON"));
    police->AddField<TDBDateEdit>(QStringLiteral("Date"), "dtpPoliceReleaseDate", adsMaster, QStringLiteral("POLICE_RELEASE_DATE"));
    police->AddField<TDBEdit>(QStringLiteral("Cleared By"), "txtPoliceClearedBy", adsMaster, QStringLiteral("POLICE_CLEAREDBY"));
    // Five fields fill rows 0 to 4, so row 5 takes the spare height.
    police->setRowStretch(5, 1);

    tshTowOutRelease = page(pcTowOut, "tshTowOutRelease", QStringLiteral("Release"));
    auto *release = rowsOn(tshTowOutRelease);
    release->AddField<TDBEdit>(QStringLiteral("Person Name"), "txtReleaseToName", adsMaster, QStringLiteral("RELEASE_TO_NAME"));
    release->AddField<TDBEdit>(QStringLiteral("Person Address"), "txtReleaseToAddress", adsMaster,
                               QStringLiteral("RELEASE_TO_ADDRESS"));
    release->AddField<TDBEdit>(QStringLiteral("Person Phone #"), "txtReleaseToPhone", adsMaster, QStringLiteral("RELEASE_TO_PHONE"));
    release->AddField<TDBDateEdit>(QStringLiteral("Date"), "dtpReleaseToDate", adsMaster, QStringLiteral("RELEASE_TO_DATE"));
    release->AddField<TDBEdit>(QStringLiteral("Driver License #"), "txtReleaseToDriverLic", adsMaster,
                               QStringLiteral("RELEASE_TO_DRIVER_LIC"));
    release->AddField<TDBMemo>(QStringLiteral("Release Notes"), "txtReleaseToNotes", adsMaster, QStringLiteral("RELEASE_TO_NOTES"))
        ->setMaximumHeight(60);
    // Six fields fill rows 0 to 5, so row 6 takes the spare height.
    release->setRowStretch(6, 1);
}

// Speaks up only when the vehicle is in a sale and that sale is tied to a yard. Without an auction
// the database is not asked at all.
void TfrmEditCar::warnOfYardFilteredSale()
{
    const qint64 auction = number(adsMaster, "AUCTION_ID");
    if (auction <= 0)
        return;
    ParamList params;
    params.add(QStringLiteral("id"), auction);
    // A sale without a yard has NULL or 0 here, and nvl makes both 0, so no warning appears for
    // it.
    if (DataModule()->GetSQLValue(QStringLiteral("select nvl(location_id,0) from pl_auction where id=:id"), params).toLongLong() != 0)
        Interaction().Warn(this, windowTitle(),
                           QStringLiteral("This Item is assigned to a SALE. Changing auction Yard may affect it,\r\nas Zelto "
                                          "supports Yard Filtering for Auctions!!!"));
}

// The list is loaded at each drop-down because the plan depends on the vehicle shown. If that
// fails, the message is all that happens and the vehicle keeps its yard.
void TfrmEditCar::txtTowRBAYardBeforeDropDown()
{
    try {
        openLookup(adsRBAYard, QStringLiteral("inventory_id"), number(adsMaster, "ID"), true);
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

// Brings the radio group in line with the vehicle after opening, scrolling, cancelling or a field
// change. With no vehicle to show, the group keeps its last position.
void TfrmEditCar::showBusinessLocation()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // Only a stored 1 shows as Business. Anything else shows as Residence.
    const int index = number(adsMaster, "BUSINESS_LOCATION") == 1 ? 0 : 1;
    // The index is set only if it differs, so the many field changes that have nothing to do with
    // this field cause no signal from the group.
    if (rgBusinessLocation->ItemIndex() != index)
        rgBusinessLocation->SetItemIndex(index);
}

// ---- ZIP codes and maps ----------------------------------------------------------------------

void TfrmEditCar::decodeZip(TDBEdit *zip, const char *city, const char *state, const char *county)
{
    // The box's text is decoded, not the stored field, so a ZIP just typed counts. Mind the order
    // of the arguments: DecodeZip hands back city, county, state, while this method's parameters
    // run city, state, county.
    QString cityText, countyText, stateText;
    if (!DataModule()->DecodeZip(zip->text().trimmed(), cityText, countyText, stateText) || cityText.isEmpty())
        return;
    // This point is reached only with a city, so an unknown ZIP leaves the typed address alone. A
    // known one replaces the three fields together, and a missing state or county becomes NULL
    // instead of keeping the value of the former ZIP.
    setMaster(city, cityText);
    setMaster(state, textValue(stateText));
    setMaster(county, textValue(countyText));
}

void TfrmEditCar::btnLocationZipDecodeClick()
{
    decodeZip(txtLocationZip, "LOCATION_CITY", "LOCATION_STATE", "LOCATION_COUNTY");
}

void TfrmEditCar::btnTowoutDelZIPDecodeClick()
{
    decodeZip(txtDeliveryZip, "DELIVERY_CITY", "DELIVERY_STATE", "DELIVERY_COUNTY");
}

void TfrmEditCar::btnFindLocationZipClick()
{
    // The focus goes to the ZIP box first, so the user can type the code found on the map when
    // coming back from the browser.
    txtLocationZip->setFocus();
    // The texts come from the boxes, so what is on the screen is searched. The ZIP is not passed,
    // being the very thing looked for.
    OpenUrlSafely(
        QUrl(MapUrl(DataModule(), {txtLocationAddress->text(), txtLocationCity->text(), txtLocationState->text(), QString()})));
}

void TfrmEditCar::btnTowoutDelFindZIPClick()
{
    // As for the pickup address, the ZIP box waits for the code the user will bring back.
    txtDeliveryZip->setFocus();
    OpenUrlSafely(
        QUrl(MapUrl(DataModule(), {txtDeliveryAddress->text(), txtDeliveryCity->text(), txtDeliveryState->text(), QString()})));
}

void TfrmEditCar::btnFindBuyerZipClick()
{
    // The buyer page's boxes are found by object name, since this method holds no pointers to
    // them. A name that does not match gives an empty text and no error, so renaming a box on that
    // page has to be followed here.
    const auto box = [this](const char *name) {
        const auto *edit = tsBuyer->findChild<QLineEdit *>(QLatin1String(name));
        return edit ? edit->text() : QString();
    };
    if (auto *zip = tsBuyer->findChild<QLineEdit *>(QStringLiteral("txtBuyerZip")))
        zip->setFocus();
    OpenUrlSafely(QUrl(MapUrl(DataModule(), {box("txtBuyerAddress"), box("txtBuyerCity"), box("txtBuyerState"), QString()})));
}

void TfrmEditCar::btnDrivingDirectionsClick()
{
    // From the vehicle's yard (the yard list follows the yard combo).
    adsLocation->Locate(QStringLiteral("id"), number(adsMaster, "LOCATION_ID"));
    // The start is the yard's stored address and the end is the text in the pickup boxes, so
    // pickup edits that are not yet saved are already used. The order of the six parts matters:
    // address, city and state of the start, then the same of the end.
    OpenUrlSafely(QUrl(DrivingDirectionsUrl(DataModule(),
                                            {text(adsLocation, "address1"), text(adsLocation, "city"), text(adsLocation, "state"),
                                             txtLocationAddress->text(), txtLocationCity->text(), txtLocationState->text()})));
}

// ---- Address stores --------------------------------------------------------------------------

void TfrmEditCar::btnAddressBookClick()
{
    // The callable is tested first because an empty one cannot be called. Its answer is not needed
    // here, since the picker has already written the vehicle's fields itself.
    if (PickFromAddressBook)
        PickFromAddressBook();
}

void TfrmEditCar::btnLocationBookClick()
{
    // The vendor's places are offered whatever the state of the sale, because this button fills
    // the pickup address. On a cancelled pick nothing below runs.
    if (!PickCompanyLocation || !PickCompanyLocation(number(adsMaster, "VENDOR_ID"), QStringLiteral("PICKUP")))
        return;
    // A place taken from a vendor's own list is marked as a business address.
    setMaster("BUSINESS_LOCATION", 1);
    // The name comes from the vendor record, as none of the copied location columns carries one.
    // If the vendor is not in the loaded list, the name the vehicle had stays.
    if (adsVendor->Locate(QStringLiteral("id"), number(adsMaster, "VENDOR_ID")))
        setMaster("LOCATION_NAME", textValue(text(adsVendor, "name")));
    const std::pair<const char *, const char *> copies[] = {{"LOCATION_ADDRESS", "delivery_address"},
                                                            {"LOCATION_CITY", "delivery_city"},
                                                            {"LOCATION_STATE", "delivery_state"},
                                                            {"LOCATION_ZIP", "delivery_zip"},
                                                            {"LOCATION_COUNTY", "delivery_county"}};
    // The values come from the row the dialog left current, so nothing may move adsVendorLocations
    // between the pick and this loop. Columns that are empty there clear the vehicle's fields.
    for (const auto &[to, from] : copies)
        setMaster(to, textValue(text(adsVendorLocations, from)));
    // The route can be sought only now, when the loop has stored the new county.
    ApplyRouteForCounty();
}

void TfrmEditCar::btnDelLocationsClick()
{
    if (!PickCompanyLocation || !PickCompanyLocation(DeliveryCompanyId(), QStringLiteral("DELIVERY")))
        return;
    // The vehicle's fields and the location's columns have the same names apart from case, so
    // DELIVERY_CITY is read from delivery_city. The lowered byte array is a temporary that lives
    // until the end of the statement, long enough for the pointer handed to text().
    for (const char *field : {"DELIVERY_ADDRESS", "DELIVERY_CITY", "DELIVERY_COUNTY", "DELIVERY_STATE", "DELIVERY_ZIP",
                              "DELIVERY_COUNTRY"})
        setMaster(field, textValue(text(adsVendorLocations, QByteArray(field).toLower().constData())));
    // The location's default notes replace the vehicle's delivery notes, and a location without
    // any clears them.
    setMaster("DELIVERY_NOTES", textValue(text(adsVendorLocations, "default_notes")));
}

// Decides whose delivery places are offered and added to. The test is on BUYER_ID but the result
// is BUYER_COMPANY_ID, as the locations belong to the buyer's company. An empty BUYER_ID reads as
// 0, which means not sold yet and gives the vendor.
qint64 TfrmEditCar::DeliveryCompanyId() const
{
    return text(adsMaster, "BUYER_ID").toLongLong() > 0 ? number(adsMaster, "BUYER_COMPANY_ID") : number(adsMaster, "VENDOR_ID");
}

// The common path of the three Add buttons: ask, look for the same address, check the company,
// insert. It returns true only when the row was inserted, and the user has been told why in the
// other cases, except after their own No. The values serve both statements, so their names must
// match the parameters of findSql and insertSql.
bool TfrmEditCar::addToAddressStore(const QString &question, const QString &findSql, const QString &duplicate,
                                    const QString &insertSql, const ParamList &values, const QString &failure)
{
    if (!Interaction().AskYesNo(this, windowTitle(), question))
        return false;
    // The look-up compares texts in upper case; a failed look-up counts as "not found".
    bool found = false;
    // The set is local and has no parent, so it is closed and gone when the method ends.
    TAstaClientDataSet find(nullptr, DataConnection());
    find.SetSQL(findSql);
    // The look-up usually compares fewer columns than the insert writes, so the names to bind are
    // taken from its own text.
    for (const QString &name : SqlParamNames(findSql)) {
        const QVariant value = values.value(name);
        // Only texts are upper-cased: "Main St" is bound as "MAIN ST" to meet the upper-cased
        // column, while an id or a NULL goes through unchanged. The change is made to a copy, so
        // the insert still stores the address as it was typed.
        find.ParamByName(name)->SetValue(value.typeId() == QMetaType::QString ? QVariant(value.toString().toUpper()) : value);
    }
    try {
        find.Open();
        found = !find.IsEmpty();
    } catch (const ZException &) {
        found = false;
    }
    if (found) {
        // A duplicate is an ordinary outcome and not an error, hence the plain information before
        // leaving without an insert.
        Interaction().Inform(this, windowTitle(), duplicate);
        return false;
    }
    // A location needs the company it is added to: without one (a new vehicle before its vendor
    // is chosen) nothing is sent. The database's own text of a refusal goes to the trace; the
    // user reads what was not done.
    if (values.value(QStringLiteral("company_id")).isValid() && values.value(QStringLiteral("company_id")).toLongLong() <= 0) {
        // An address book entry brings no company_id at all, so it does not end here. Company
        // locations with an id of 0 do.
        Interaction().Error(this, windowTitle(), failure);
        return false;
    }
    if (!DataModule()->ExecSQL(insertSql, values)) {
        // The database's last error is read right after the failed statement, before another one
        // could replace it.
        DebugLog(failure, DataModule()->LastSQLError());
        Interaction().Error(this, windowTitle(), failure);
        return false;
    }
    return true;
}

// Saves the vehicle's pickup place for the pool of the session. The values are read from the
// dataset, not from the boxes.
bool TfrmEditCar::AddToAddressBook()
{
    ParamList values;
    values.add(QStringLiteral("pool_id"), DataModule()->Session.PoolId);
    // The book's columns carry short names, so each is paired with the vehicle's field it comes
    // from. The first name of a pair is also the parameter name in both statements below.
    const std::pair<const char *, const char *> columns[] = {
        {"name", "LOCATION_NAME"},       {"address", "LOCATION_ADDRESS"}, {"city", "LOCATION_CITY"},
        {"state", "LOCATION_STATE"},     {"zip", "LOCATION_ZIP"},         {"contact", "LOCATION_CONTACT"},
        {"county", "LOCATION_COUNTY"},   {"phone_home", "PHONE_HOME"},    {"phone_business", "PHONE_BUSINESS"},
        {"directions", "LOCATION_DIRECTIONS"}, {"xstreets", "LOCATION_XSTREETS"}};
    for (const auto &[column, field] : columns)
        values.add(QLatin1String(column), textValue(text(adsMaster, field)));
    // This value is a number, so it is added apart from the texts, which go through textValue.
    values.add(QStringLiteral("business_location"), number(adsMaster, "BUSINESS_LOCATION"));
    // Only name, address, city, state and ZIP decide whether an entry exists already. The same
    // place with another contact, phone or county therefore counts as a duplicate and is not
    // added.
    return addToAddressStore(
        QStringLiteral("Are you sure you want to Add This Location To the Address Book?"),
        QStringLiteral("select id from pl_address_book where pool_id = :pool_id")
            + sameAddress({QStringLiteral("name"), QStringLiteral("address"), QStringLiteral("city"), QStringLiteral("state"),
                           QStringLiteral("zip")}),
        QStringLiteral("Address Book has the same Address you tried to add. This Location was not added."),
        QStringLiteral("insert into pl_address_book (pool_id,business_location,name,contact,address,city,county,state,zip,"
                       "phone_home,phone_business,directions,xstreets) values (:pool_id,:business_location,:name,:contact,"
                       ":address,:city,:county,:state,:zip,:phone_home,:phone_business,:directions,:xstreets)"),
        values, QStringLiteral("The Location was not added into the Address Book!"));
}

// Saves the pickup place to the vendor's locations as type PICKUP, so btnLocationBookClick can
// offer it for the vendor's next vehicle. The name and contact stay out, as the address alone is
// kept per company.
bool TfrmEditCar::AddVendorPickupLocation()
{
    ParamList values;
    values.add(QStringLiteral("company_id"), number(adsMaster, "VENDOR_ID"));
    const std::pair<const char *, const char *> columns[] = {
        {"delivery_address", "LOCATION_ADDRESS"}, {"delivery_city", "LOCATION_CITY"}, {"delivery_state", "LOCATION_STATE"},
        {"delivery_zip", "LOCATION_ZIP"},         {"delivery_county", "LOCATION_COUNTY"}};
    for (const auto &[column, field] : columns)
        values.add(QLatin1String(column), textValue(text(adsMaster, field)));
    // The same address, city, state and ZIP under this company make a duplicate. The county is
    // stored but not compared, and the type is not looked at either.
    return addToAddressStore(
        QStringLiteral("Are you sure you want to Add This Location To the Vendor Locations?"),
        QStringLiteral("select id from pl_company_shipto where company_id = :company_id")
            + sameAddress({QStringLiteral("delivery_address"), QStringLiteral("delivery_city"), QStringLiteral("delivery_state"),
                           QStringLiteral("delivery_zip")}),
        QStringLiteral("Vendor Locations have the same Address you tried to add. This Location was not added."),
        QStringLiteral("insert into pl_company_shipto (company_id,delivery_address,delivery_city,delivery_county,"
                       "delivery_state,delivery_zip,type) values (:company_id,:delivery_address,:delivery_city,"
                       ":delivery_county,:delivery_state,:delivery_zip,'PICKUP')"),
        values, QStringLiteral("The Location was not added into the Vendor Locations!"));
}

// Saves the delivery address for the company that DeliveryCompanyId names, the same one
// btnDelLocationsClick lists places for, so a location added here can be picked there.
bool TfrmEditCar::AddCompanyDeliveryLocation()
{
    ParamList values;
    values.add(QStringLiteral("company_id"), DeliveryCompanyId());
    QStringList compared;
    // One list of names drives everything: DELIVERY_CITY is read from the vehicle, and its lowered
    // form delivery_city serves as column, as parameter and as a part of the comparison. A field
    // added here must also be added to the insert below, or it would be compared but not stored.
    for (const char *field : {"DELIVERY_ADDRESS", "DELIVERY_ADDRESS2", "DELIVERY_CITY", "DELIVERY_COUNTY", "DELIVERY_STATE",
                              "DELIVERY_ZIP", "DELIVERY_COUNTRY"}) {
        compared << QString::fromLatin1(field).toLower();
        values.add(compared.last(), textValue(text(adsMaster, field)));
    }
    // Here the whole address is compared, including the second line, county and country, so two
    // suites in one building can both be kept.
    return addToAddressStore(
        QStringLiteral("Are you sure you want to Add This Location To the Company Locations?"),
        QStringLiteral("select id from pl_company_shipto where company_id = :company_id") + sameAddress(compared),
        QStringLiteral("Company Locations have the same Address you tried to add. This Location was not added."),
        QStringLiteral("insert into pl_company_shipto (company_id,delivery_address,delivery_address2,delivery_city,"
                       "delivery_county,delivery_state,delivery_zip,delivery_country,type) values (:company_id,"
                       ":delivery_address,:delivery_address2,:delivery_city,:delivery_county,:delivery_state,"
                       ":delivery_zip,:delivery_country,'DELIVERY')"),
        values, QStringLiteral("The Location was not added into the Company Locations!"));
}

// ---- Zones, routes and the pickup time -------------------------------------------------------

void TfrmEditCar::ApplyRouteForCounty()
{
    // Routes are matched to the pickup county by name. Both pickers call this after they have
    // written LOCATION_COUNTY.
    TAstaClientDataSet routes(nullptr, DataConnection());
    // Several routes may bear the county's name. The order by fee puts the cheapest first, and the
    // fields below are read from that first row.
    routes.SetSQL(QStringLiteral("select id,name,tow_fee,preferred_driver from pl_route where pool_id=:pool_id and "
                                 "upper(trim(name))=:county order by tow_fee"));
    routes.ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule()->Session.PoolId);
    // The county is trimmed and upper-cased to match the same treatment of the route's name, so "
    // Kings " finds a route called "KINGS".
    routes.ParamByName(QStringLiteral("county"))->SetValue(text(adsMaster, "LOCATION_COUNTY").trimmed().toUpper());
    try {
        routes.Open();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    // Without a route for the county, the vehicle keeps its route, fee and driver.
    if (routes.IsEmpty())
        return;
    // The routes were read for the session's pool, so their ids mean something only on a vehicle
    // of that pool. For a vehicle of another pool the id is left out, while fee and driver are
    // still taken over.
    if (number(adsMaster, "POOL_ID") == DataModule()->Session.PoolId)
        setMaster("ROUTE_ID", routes.FieldByName(QStringLiteral("id"))->Value());
    // A route without a fee, or with a fee of 0, leaves the vehicle's fee as it is.
    if (routes.FieldByName(QStringLiteral("tow_fee"))->AsMoney() > Money())
        setMaster("TOW_FEE", routes.FieldByName(QStringLiteral("tow_fee"))->Value());
    const QString driver = text(&routes, "preferred_driver");
    // The name is cut to 32 characters here, while cmbRoutesCloseUp asks the column for its size.
    // If the column is widened, this number has to follow.
    if (!driver.isEmpty())
        setMaster("DISPATCH_DRIVER", driver.left(32));
}

// Finds the distance between the pool's ZIP and the vehicle's, then the zone that covers it, and
// takes the zone's fee. Each step that fails reports and returns before the first write, so the
// vehicle changes only when the whole calculation went through.
void TfrmEditCar::btnCalcZoneClick()
{
    const QString poolZip = PoolText(DataModule(), "zip").trimmed();
    // The stored ZIP is used, not the text of a box, so the button gives the same answer on both
    // pages.
    const QString zip = text(adsMaster, "LOCATION_ZIP").trimmed();
    if (poolZip.isEmpty()) {
        Interaction().Error(this, windowTitle(), QStringLiteral(" ERROR: Auction Settings do not have auction ZIP."));
        return;
    }
    if (zip.isEmpty()) {
        Interaction().Error(this, windowTitle(), QStringLiteral(" ERROR: Location of the Vehicle does not have ZIP."));
        return;
    }
    QVariant distance;
    try {
        ParamList params;
        params.add(QStringLiteral("ZIP1"), poolZip);
        params.add(QStringLiteral("ZIP2"), zip);
        // The procedure hands the distance back under the name RESULT. It is kept as a variant so
        // that a missing distance can be told from a real 0, which is what two equal ZIPs may
        // give.
        distance = DataConnection()->CallProc(QStringLiteral("QUENDRIX.USP_DISTANCE_ZIP"), params).value(QStringLiteral("RESULT"));
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    // A ZIP without a known centre has no distance: say so rather than pick the zone of 0 miles.
    if (distance.isNull() || !distance.isValid()) {
        Interaction().Error(this, windowTitle(),
                            QStringLiteral("The distance between ZIP %1 and ZIP %2 is unknown.").arg(poolZip, zip));
        return;
    }
    adsZoneFee->SetConnection(DataConnection());
    adsZoneFee->ParamByName(QStringLiteral("dist"))->SetValue(distance.toDouble());
    // Zones belong to a pool, and the one that counts is the vehicle's.
    adsZoneFee->ParamByName(QStringLiteral("pool_id"))->SetValue(number(adsMaster, "POOL_ID"));
    try {
        // The parameters change with each click, so the set has to be read again: rows from an
        // earlier calculation would belong to another distance.
        RefreshDataSet(adsZoneFee);
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    // Editing starts only here, after the last step that can fail.
    editMaster();
    // No zone covers the distance, for example 250 miles when the farthest zone ends at 200. Fee
    // and zone are both set to 0, since the former ones would belong to another distance.
    if (adsZoneFee->IsEmpty()) {
        setMaster("TOW_FEE", 0);
        setMaster("ZONE_ID", 0);
        return;
    }
    // If two zones meet at this distance, the first row is the one that starts nearer to the pool.
    adsZoneFee->First();
    setMaster("TOW_FEE", adsZoneFee->FieldByName(QStringLiteral("fee"))->Value());
    setMaster("ZONE_ID", adsZoneFee->FieldByName(QStringLiteral("id"))->Value());
}

void TfrmEditCar::cmbZonesCloseUp(TDBLookupCombo *combo)
{
    // The key is read from the combo that fired, which may be the one on either page. If the zone
    // is not in the loaded list the fee stays; if it is, Locate has made it the current row and
    // the next line reads from there.
    if (!adsZone->Active() || !adsZone->Locate(QStringLiteral("id"), combo->KeyValue()))
        return;
    // Unlike a route's fee, a zone's fee is taken even when it is 0, so choosing a zone replaces a
    // fee typed before.
    setMaster("TOW_FEE", adsZone->FieldByName(QStringLiteral("fee"))->Value());
}

void TfrmEditCar::takeTypedRoutes(TDBLookupCombo *combo)
{
    // This has to come first: a combo that is not editable has no line edit, and the connect below
    // needs one.
    combo->setEditable(true);
    // Otherwise Enter would append the typed text to the combo as an item that has no route behind
    // it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, combo] {
        const int shown = combo->currentIndex();
        const QString typed = combo->currentText().trimmed();
        // The text is that of the current item, so the user only passed through the box or picked
        // from the list. Returning here keeps the fee and driver from being set again each time
        // the box is left.
        if (shown >= 0 && combo->itemText(shown) == combo->currentText())
            return;
        // Qt::MatchFixedString compares the whole text without regard to case, so "north" finds
        // "North" but not "North East".
        const int found = typed.isEmpty() ? -1 : combo->findText(typed, Qt::MatchFixedString);
        if (found >= 0) {
            combo->setCurrentIndex(found);
            // Setting the index in code does not send activated, so it is sent by hand. Only then
            // does cmbRoutesCloseUp run and give the vehicle the route's fee and driver, as after
            // a click.
            Q_EMIT combo->activated(found);
            return;
        }
        // A route the list does not hold is not taken; the route shown before stays.
        if (!typed.isEmpty())
            Interaction().Inform(this, windowTitle(),
                                 QStringLiteral("This value \"%1\" is not in the list. We will add the route in the route table "
                                                "later.")
                                     .arg(typed));
        // Shows the vehicle's own route again in place of the typed text. An emptied box comes
        // here as well, without the message, so clearing the text does not take the route off the
        // vehicle.
        combo->DataLink().Refresh();
    });
}

void TfrmEditCar::cmbRoutesCloseUp(TDBLookupCombo *combo)
{
    // As with zones, the chosen route becomes the current row of adsRoute and is read below. A
    // route that cannot be found changes nothing.
    if (!adsRoute->Active() || !adsRoute->Locate(QStringLiteral("id"), combo->KeyValue()))
        return;
    // A route without a fee keeps the typed fee.
    if (adsRoute->FieldByName(QStringLiteral("tow_fee"))->AsMoney() > Money())
        setMaster("TOW_FEE", adsRoute->FieldByName(QStringLiteral("tow_fee"))->Value());
    // A route's driver may be longer than the vehicle's column holds: the name is cut to fit
    // rather than failing the vehicle's OK.
    const QString driver = text(adsRoute, "preferred_driver");
    // The width comes from the dataset's field, so it follows the column. A size of 0 is taken as
    // no known limit, and the name is then stored whole.
    const int width = adsMaster->FieldByName(QStringLiteral("DISPATCH_DRIVER"))->Size();
    // A route without a preferred driver, or with only spaces there, keeps the driver already on
    // the vehicle. With a width of 32, a name of 40 characters is stored as its first 32.
    if (!driver.trimmed().isEmpty())
        setMaster("DISPATCH_DRIVER", width > 0 ? driver.left(width) : driver);
}

// Offers the open slots of the vehicle's yard in a plain list, for the date on the vehicle or for
// the coming days if it has none. The chosen slot fills the date and both times together, and a
// failure or a cancel leaves the three as they were.
void TfrmEditCar::actSetPickupTimeSimpleExecute()
{
    // The set may still be open from an earlier search. It is closed first so that the new
    // connection and parameters apply to the next opening.
    adsSchedPickupSlot->Close();
    if (DataModule() && DataModule()->DataConnection())
        adsSchedPickupSlot->SetConnection(DataModule()->DataConnection());
    const QDate date = adsMaster->FieldByName(QStringLiteral("SCHED_PICKUP_DATE"))->Value().toDate();
    // The type is stated for each parameter because an empty value, as sched_date may be, carries
    // none of its own.
    const auto param = [this](const char *name, ParamType type, const QVariant &value) {
        TParam *p = adsSchedPickupSlot->ParamByName(QLatin1String(name));
        p->SetDataType(type);
        p->SetValue(value);
    };
    param("pool_id", ParamType::Integer, number(adsMaster, "POOL_ID"));
    param("yard_id", ParamType::Integer, number(adsMaster, "LOCATION_ID"));
    // Counts only when there is no date: the query then offers today and the four days after it.
    param("num", ParamType::Integer, 5);
    // The text has to fit the query's DD-MON-YYYY. The C locale gives English month names whatever
    // the user's language, so the fifth of March becomes 05-MAR- and the year. Without a valid
    // date NULL is sent, which switches the query to its series of days.
    param("sched_date", ParamType::String,
          date.isValid() ? QVariant(QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")).toUpper()) : QVariant());
    try {
        adsSchedPickupSlot->Open();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    TDBLookupDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgSchedPickupSlot"));
    dialog.setWindowTitle(QStringLiteral("Lookup Schedule Pickup Date and Time"));
    dialog.SetLookup(adsSchedPickupSlot, QStringLiteral("id"), QStringLiteral("slot_name"));
    // Offered by day and hour, as the query orders them.
    dialog.grdLookup->SetSortFields({{QStringLiteral("slot_date")}, {QStringLiteral("start_time")}, {QStringLiteral("end_time")}});
    if (!dialog.Execute())
        return;
    // A slot's id appears once for each day offered, so the id alone does not tell the day. The
    // date is therefore copied from the chosen row, along with the hours.
    setMaster("SCHED_PICKUP_DATE", adsSchedPickupSlot->FieldByName(QStringLiteral("slot_date"))->Value());
    setMaster("SCHED_PICKUP_START_TIME", adsSchedPickupSlot->FieldByName(QStringLiteral("start_time"))->Value());
    setMaster("SCHED_PICKUP_END_TIME", adsSchedPickupSlot->FieldByName(QStringLiteral("end_time"))->Value());
}

// The fuller search is left to the intake contract, which gets the vehicle's yard and the date to
// start from. That date is invalid when none is scheduled yet.
void TfrmEditCar::actSetPickupTimeExecute()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    const std::optional<TPickupTime> time = TSeam<TIntakeContract>::Get().FindPickupTime(
        {*dm, this}, int(number(adsMaster, "LOCATION_ID")), adsMaster->FieldByName(QStringLiteral("SCHED_PICKUP_DATE"))->Value().toDate());
    // No time was chosen, so the scheduled pickup stays as it is.
    if (!time)
        return;
    // The field takes a date with a time, so the day is stored at midnight. The hours of the
    // pickup live in the two fields that follow, not in this one.
    setMaster("SCHED_PICKUP_DATE", QDateTime(time->Date, QTime(0, 0)));
    setMaster("SCHED_PICKUP_START_TIME", time->Start);
    setMaster("SCHED_PICKUP_END_TIME", time->End);
}
