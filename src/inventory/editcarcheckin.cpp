/*
 * Checks a vehicle in through one tabbed window whose controls edit a single pl_inventory row held
 * in adsMaster. The constructor builds the pages and the unopened look-ups; for a vehicle,
 * PrepareData resets the picture state and LoadData opens the look-ups and applies presets.
 * Vendor, representative and office form a chain in which each choice narrows the next list. Edits
 * mostly wait for OK, but taking a picture or asking for a condition report posts the row earlier.
 * On OK, ValidateData checks the chain, FinishEdit adds dates and events to the post's
 * transaction, and AfterFinishEdit prints.
 */
#include "inventory/editcarcheckin.h"

#include "contracts/intake.h"
#include "frame/bases/editorfields.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "inventory/checkinseams.h"
#include "common/zexception.h"
#include "inventory/carphotostore.h"
#include "inventory/editcar.h"
#include "inventory/editcrdata.h"
#include "inventory/photorules.h"
#include "inventory/virtualkeyboard.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The date columns an OK writes onto themselves when they are set, in this order.
const char *const kTouchedDates[] = {"call_date", "pickup_date", "title_vendor_received_date", "title_state_sent_date",
                                     "title_state_received_date", "final_title_approved_date"};

// The slots as the page lays them out: three rows of four.
const int kSlotLayout[3][4] = {{1, 2, 7, 10}, {3, 4, 8, 11}, {5, 6, 9, 12}};

QWidget *page(QTabWidget *tabs, const char *name, const QString &caption)
{
    auto *widget = Named(name, new QWidget(tabs));
    tabs->addTab(widget, caption);
    return widget;
}

// Builds the query for one kind of qx_string entries. keyCompare is pasted into the SQL as text,
// so it must stay a literal of this code; the domain itself is bound later as :domain_name. For
// example, type 36 with "upper(skey)=:domain_name" gives "... where stringtype=36 and
// upper(skey)=:domain_name order by upper(sdesc)".
QString stringsOf(int type, const char *keyCompare)
{
    return QStringLiteral("select id, sdesc from qx_string where stringtype=%1 and %2 order by upper(sdesc)")
        .arg(type)
        .arg(QLatin1String(keyCompare));
}

// Collects one field of every row, in the order of the query, as items for a plain combo box. A
// closed dataset gives an empty list. The walk leaves the dataset at its end, so a caller that
// needs a current row has to move to it again.
QStringList column(TAstaClientDataSet *dataSet, const char *field)
{
    QStringList values;
    if (!dataSet->Active())
        return values;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        values << dataSet->FieldByName(QLatin1String(field))->AsString();
    return values;
}

} // namespace

// Creates the controls and datasets once and opens nothing: no connection is set on the look-ups
// here, and their parameters are bound by openLookup when a vehicle is loaded. The window can
// therefore be built without a data module.
TfrmEditCarCheckIn::TfrmEditCarCheckIn(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditCarCheckIn"));
    setWindowTitle(QStringLiteral("Car Check In"));
    resize(1000, 720);
    UseTouchFont(this, 12, 3);
    // The vendor is not taken from the vehicle itself: vendor_id is computed from the company of
    // the office in FILING_ID. fillVendors reads it through number("VENDOR_ID"), so a row without
    // an office also has no vendor.
    adsMaster->SetSQL(QStringLiteral("select a.*, (select company_id from pl_orgbox where pl_orgbox.id=a.filing_id) as "
                                     "vendor_id from pl_inventory a where a.id=:key"));
    // The select adds a computed column to the table's own, so the table and the key to update by
    // are named here.
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    // Callers may put another decoder in. Without a data module the answer is an empty list, which
    // has no Code; actDecodeVINExecute then falls back to -1 and treats the VIN as refused.
    DecodeVin = [this](const QString &vin) { return DataModule() ? DataModule()->DecodeVin(vin) : ParamList(); };

    // Only names the dataset and gives it its SQL. The window owns it as its parent, and
    // openLookup supplies the connection, the parameter and the rows.
    const auto lookup = [this](const char *name, const QString &sql) {
        auto *dataSet = Named(name, new TAstaClientDataSet(this));
        dataSet->SetSQL(sql);
        return dataSet;
    };
    adsVendor = lookup("adsVendor", QStringLiteral("select v.id, v.name, v.active, v.code from pl_company v where "
                                                   "v.domain_id = :vendor_domain_id order by upper(v.name)"));
    // This query and the office query below are the second and third links of the chain:
    // :vendor_id comes from the chosen vendor and :adjuster_id from the chosen representative.
    // They have to be opened again whenever the link before them changes.
    adsAdjuster = lookup("adsAdjuster", QStringLiteral("select id, name, active from vw_pl_adjuster where company_id = "
                                                       ":vendor_id order by upper(name)"));
    adsFilingEntity = lookup(
        "adsFilingEntity",
        QStringLiteral("select o.id, o.name, o.active from pl_orgbox o where o.id in (select parent_orgbox_id from "
                       "pl_orgbox_relationship where child_orgbox_id = :adjuster_id) and o.type in (select ot.id from "
                       "pl_orgbox_type ot where nvl(ot.is_office,0)=1) order by upper(o.name)"));
    // Vehicle types and colours are looked up by the pool's short domain name, title codes and
    // internal statuses by the login domain. The latter compare skey without upper(), so their
    // keys match only when stored in capitals, because LoadData binds the name in capitals.
    adsCarType = lookup("adsCarType", stringsOf(35, "upper(skey)=:domain_name"));
    adsColor = lookup("adsColor", stringsOf(36, "upper(skey)=:domain_name"));
    adsInteriorColor = lookup("adsInteriorColor", stringsOf(37, "upper(skey)=:domain_name"));
    adsTitleCode = lookup("adsTitleCode", stringsOf(15, "skey=:domain_name"));
    adsInternalStatus = lookup("adsInternalStatus", stringsOf(20, "skey=:domain_name"));
    // The SQL stays empty here because it depends on the kind of pool in the session; LoadData
    // sets it before it opens the dataset.
    adsDamage = lookup("adsDamage", QString());
    // Entries with the key '*' apply to any domain and are listed along with those of the login
    // domain. Only events marked VENDOR are offered for ticking.
    adsEvents = lookup("adsEvents", QStringLiteral("select id, sdesc, svalue, svalue1 from qx_string where stringtype=42 and "
                                                   "upper(skey) in ('*', :domain_name) and upper(svalue1)='VENDOR' order by "
                                                   "svalue1, sdesc, svalue"));
    // has_picture turns the first picture column into 0 or 1, so that the grid can show whether a
    // problem has one.
    adsCR = lookup("adsCR", QStringLiteral("select CR.*, decode(CR.picture1,null,0,1) as has_picture from pl_inventory_cr CR "
                                           "where CR.inventory_id=:id order by CR.inspection_date,CR.cr_description,CR.condition"));
    // The left join keeps an event of the vehicle in the history even when its qx_string entry no
    // longer exists; its code and name are then blank.
    adsInventoryEvents = lookup(
        "adsInventoryEvents",
        QStringLiteral("select IE.*, E.svalue as event_code, E.sdesc as event_name from pl_inventory_event IE left join "
                       "qx_string E on E.id=IE.event_id where IE.inventory_id=:id order by IE.date_requested desc"));

    pgCheckIn = Named("pgCheckIn", new QTabWidget(pnlClient));
    // Must exist before the pages are built, since both build methods hand their controls to
    // Keyboard->Watch.
    Keyboard = new TFieldKeyboard(this);
    buildVehiclePage();
    buildOtherPages();

    // The order of the items is a contract with AfterFinishEdit, which compares the index: 0
    // prints nothing, 1 previews, 2 prints. The condition report group follows the same order.
    rgCarSticker = Named("rgCarSticker", new TRadioGroup(QStringLiteral("Car Sticker"), pnlClient));
    rgCarSticker->SetItems({QStringLiteral("None"), QStringLiteral("Preview"), QStringLiteral("Print")});
    rgConditionReport = Named("rgConditionReport", new TRadioGroup(QStringLiteral("Condition (Main) Report"), pnlClient));
    rgConditionReport->SetItems({QStringLiteral("None    "), QStringLiteral("Preview"), QStringLiteral("Print     ")});
    // Here index 0 means Yes, unlike the two groups before it where 0 means None. FinishEdit turns
    // index 0 into AssignToAuction = true.
    rgAssignToAuction = Named("rgAssignToAuction", new TRadioGroup(QStringLiteral("Assign To Auction"), pnlClient));
    rgAssignToAuction->SetItems({QStringLiteral("Yes"), QStringLiteral("No")});
    auto *choices = new QHBoxLayout;
    for (TRadioGroup *group : {rgCarSticker, rgConditionReport, rgAssignToAuction})
        choices->addWidget(group);
    auto *client = new QVBoxLayout(pnlClient);
    client->addWidget(pgCheckIn, 1);
    client->addLayout(choices);
}

// Lays out the identification, vendor, dates and vehicle groups. Most controls are bound straight
// to a column of adsMaster; the vendor combo is not, because the vendor follows from the office
// and has no column of its own to write.
void TfrmEditCarCheckIn::buildVehiclePage()
{
    tsVehicle = page(pgCheckIn, "tsVehicle", QStringLiteral("&Vehicle"));
    auto *left = new TFormRows(tsVehicle);
    txtCtrlNum = left->AddField<TDBEdit>(QStringLiteral("Stock #:"), "txtCtrlNum", adsMaster, QStringLiteral("CTRL_NUM"));
    left->AddField<TDBCheckBox>(QString(), "cbxDealerCar", adsMaster, QStringLiteral("DEALER_CAR"))->setText(QStringLiteral("Dealer Vehicle"));
    left->AddField<TDBCheckBox>(QString(), "cbxRepoCar", adsMaster, QStringLiteral("REPO_CAR"))->setText(QStringLiteral("Repo Vehicle"));

    auto *vendorBox = Named("gbVendorData", new QGroupBox(QStringLiteral("Vendor Data"), tsVehicle));
    auto *vendorRows = new TFormRows(vendorBox);
    vendorBox->setLayout(vendorRows);
    // Filled by fillVendors with the vendor id as item data, which VendorChosen and ValidateData
    // read back through currentData().
    cmbVendor = vendorRows->Add(QStringLiteral("Vendor:"), Named("cmbVendor", new QComboBox(vendorBox)));
    cmbAdjuster = vendorRows->AddField<TDBLookupCombo>(QStringLiteral("Representative:"), "cmbAdjuster", adsMaster,
                                                       QStringLiteral("ADJUSTER_ID"));
    cmbAdjuster->SetLookup(adsAdjuster, QStringLiteral("id"), QStringLiteral("name"));
    cmbFilingEntity = vendorRows->AddField<TDBLookupCombo>(QStringLiteral("Office:"), "cmbFilingEntity", adsMaster,
                                                           QStringLiteral("FILING_ID"));
    cmbFilingEntity->SetLookup(adsFilingEntity, QStringLiteral("id"), QStringLiteral("name"));
    actFindAdjuster = new QAction(QStringLiteral("&Rep?"), this);
    actFindAdjuster->setObjectName(QStringLiteral("actFindAdjuster"));
    actFindAdjuster->setToolTip(QStringLiteral("To find Representative/Ofiice/Vendor by names..."));
    actFindAdjuster->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addAction(actFindAdjuster);
    auto *btnFindAdjuster = Named("btnFindAdjuster", new QToolButton(vendorBox));
    btnFindAdjuster->setDefaultAction(actFindAdjuster);
    vendorRows->Add(QString(), btnFindAdjuster);
    connect(actFindAdjuster, &QAction::triggered, this, &TfrmEditCarCheckIn::actFindAdjusterExecute);
    // activated is emitted only for a choice by the user, not for setCurrentIndex. That lets
    // LoadData and the representative search show a vendor without running VendorChosen, which
    // would reset the representative and office.
    connect(cmbVendor, &QComboBox::activated, this, [this] { VendorChosen(cmbVendor->currentData().toLongLong()); });
    connect(cmbAdjuster, &QComboBox::activated, this, [this] { AdjusterChosen(); });
    left->Add(QString(), vendorBox);

    auto *datesBox = Named("gbDates", new QGroupBox(QStringLiteral("Dates"), tsVehicle));
    auto *dates = new TFormRows(datesBox);
    datesBox->setLayout(dates);
    dates->AddField<TDBDateTimeEdit>(QStringLiteral("Pickup Date:"), "dtpPickupDate", adsMaster, QStringLiteral("PICKUP_DATE"));
    dates->AddField<TDBDateEdit>(QStringLiteral("Moved To Lot:"), "dtpMovedToLot", adsMaster, QStringLiteral("MOVED_TO_LOT_DATE"));
    dates->AddField<TDBDateEdit>(QStringLiteral("Original Title In:"), "dtpTitleVendorReceived", adsMaster,
                                 QStringLiteral("TITLE_VENDOR_RECEIVED_DATE"));
    txtClaimNum = dates->AddField<TDBEdit>(QStringLiteral("Claim #:"), "txtClaimNum", adsMaster, QStringLiteral("CLAIM_NUM"));
    left->Add(QString(), datesBox);

    auto *vehicleBox = Named("gbVehicle", new QGroupBox(QStringLiteral("Vehicle"), tsVehicle));
    auto *vehicle = new TFormRows(vehicleBox);
    vehicleBox->setLayout(vehicle);
    txtVIN = vehicle->AddField<TDBEdit>(QStringLiteral("VIN:"), "txtVIN", adsMaster, QStringLiteral("VIN"));
    TypedInCapitals(txtVIN);
    actDecodeVIN = new QAction(QStringLiteral("&Vin"), this);
    actDecodeVIN->setObjectName(QStringLiteral("actDecodeVIN"));
    actDecodeVIN->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    addAction(actDecodeVIN);
    auto *btnDecodeVIN = Named("btnDecodeVIN", new QPushButton(QStringLiteral("&VIN"), vehicleBox));
    // The button triggers the action instead of the slot, so a click and Ctrl+N take the same
    // path.
    connect(btnDecodeVIN, &QPushButton::clicked, actDecodeVIN, &QAction::trigger);
    connect(actDecodeVIN, &QAction::triggered, this, &TfrmEditCarCheckIn::actDecodeVINExecute);
    vehicle->Add(QString(), btnDecodeVIN);
    txtYear = vehicle->AddField<TDBEdit>(QStringLiteral("Year:"), "txtYear", adsMaster, QStringLiteral("YEAR"));
    txtYear->setMaxLength(4);
    txtMake = vehicle->AddField<TDBEdit>(QStringLiteral("Make:"), "txtMake", adsMaster, QStringLiteral("MAKE"));
    txtModel = vehicle->AddField<TDBEdit>(QStringLiteral("Model:"), "txtModel", adsMaster, QStringLiteral("MODEL"));
    txtEngine = vehicle->AddField<TDBEdit>(QStringLiteral("Engine:"), "txtEngine", adsMaster, QStringLiteral("ENGINE"));
    txtBodyType = vehicle->AddField<TDBEdit>(QStringLiteral("Body Type:"), "txtBodyType", adsMaster, QStringLiteral("BODY_TYPE"));
    cmbTransmission = vehicle->AddField<TDBComboBox>(QStringLiteral("Transmission:"), "cmbTransmission", adsMaster,
                                                     QStringLiteral("TRANSMISSION"));
    cmbTransmission->SetItems({QStringLiteral("Automatic"), QStringLiteral("Manual")});
    txtTrimLevel = vehicle->AddField<TDBEdit>(QStringLiteral("Trim Level:"), "txtTrimLevel", adsMaster, QStringLiteral("TRIM_LEVEL"));
    cmbType = vehicle->AddField<TDBComboBox>(QStringLiteral("Type:"), "cmbType", adsMaster, QStringLiteral("TYPE"));
    txtMileage = vehicle->AddField<TDBEdit>(QStringLiteral("Mileage:"), "txtMileage", adsMaster, QStringLiteral("MILEAGE_CURRENT"));
    // The column is text, the reading a count: "45k" is refused, not stored.
    txtMileage->DataLink().Expects = TFieldDataLink::Expect::WholeNumber;
    auto *odometer = vehicle->AddField<TDBComboBox>(QStringLiteral("Odometer:"), "cmbOdometerType", adsMaster,
                                                    QStringLiteral("ODOMETER_TYPE"));
    odometer->SetItems({QStringLiteral("Analog"), QStringLiteral("Digital")});
    auto *flags = new QHBoxLayout;
    for (const auto &[name, field, caption] :
         {std::tuple{"cbxMileageActual", "MILEAGE_ACTUAL", "Actual"}, std::tuple{"cbxMileageExceeds", "MILEAGE_EXCEEDS", "Exceeds"},
          std::tuple{"cbxMileageExempt", "MILEAGE_EXEMPT", "Exempt"}}) {
        auto *check = Named(name, new TDBCheckBox(vehicleBox));
        check->setText(QLatin1String(caption));
        check->SetDataSource(adsMaster, QLatin1String(field));
        flags->addWidget(check);
    }
    auto *flagRow = new QWidget(vehicleBox);
    flagRow->setLayout(flags);
    vehicle->Add(QString(), flagRow);
    txtMinimumBid = vehicle->AddField<TDBEdit>(QStringLiteral("Minimum Bid:"), "txtMinimumBid", adsMaster, QStringLiteral("MINIMUM_BID"));
    cmbTitleCode = vehicle->AddField<TDBLookupCombo>(QStringLiteral("Title Code:"), "cmbTitleCode", adsMaster, QStringLiteral("TITLE_CODE"));
    // The stored value is the description itself, so key and shown column are the same. The
    // matching id goes into TITLE_CODE_ID separately, by the handler below.
    cmbTitleCode->SetLookup(adsTitleCode, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    // Lets eventFilter see the focus leave this combo, where the id is cleared once the code has
    // been emptied.
    cmbTitleCode->installEventFilter(this);
    connect(cmbTitleCode, &QComboBox::activated, this, [this] {
        // The id is looked up by the text just chosen. When the look-up is closed or holds no such
        // text, the row is not touched and keeps its earlier id.
        if (adsTitleCode->Active() && adsTitleCode->Locate(QStringLiteral("sdesc"), cmbTitleCode->currentText())) {
            adsMaster->Edit();
            adsMaster->FieldByName(QStringLiteral("TITLE_CODE_ID"))->SetValue(adsTitleCode->FieldByName(QStringLiteral("id"))->Value());
        }
    });
    cmbInternalStatus = vehicle->AddField<TDBComboBox>(QStringLiteral("Internal Status:"), "cmbInternalStatus", adsMaster,
                                                       QStringLiteral("INTERNAL_STATUS"));
    cmbPrimaryDamage = vehicle->AddField<TDBLookupCombo>(QStringLiteral("Primary Damage:"), "cmbPrimaryDamage", adsMaster,
                                                         QStringLiteral("PRIMARY_DAMAGE"));
    // Key and shown column are both "name", which the two damage queries of LoadData each supply.
    // A change to either query has to keep that alias.
    cmbPrimaryDamage->SetLookup(adsDamage, QStringLiteral("name"), QStringLiteral("name"));

    auto *layout = new QHBoxLayout(tsVehicle);
    layout->addLayout(left, 1);
    layout->addWidget(vehicleBox, 1);

    // Controls that get the on-screen keyboard. The list is read here and now, so the controls
    // must already be created, and a new typed field has to be added to it by hand.
    for (QWidget *control : std::initializer_list<QWidget *>{txtVIN, txtYear, txtMake, txtModel, txtEngine, txtClaimNum,
                                                             txtBodyType, cmbTransmission, txtTrimLevel, cmbType, txtMileage,
                                                             txtMinimumBid, cmbInternalStatus, cmbPrimaryDamage})
        Keyboard->Watch(control);
}

// Builds the pages for options, tires, announcement, condition-report problems, pictures and
// events. The two costly parts, the canned announcements and the pictures, are wired here but read
// only when the user first asks for them.
void TfrmEditCarCheckIn::buildOtherPages()
{
    tsOptions = page(pgCheckIn, "tsOptions", QStringLiteral("&Options"));
    auto *options = new QGridLayout(tsOptions);
    // Pairs of column and caption; the position in the list decides the place on the page. In a
    // caption "&&" shows one ampersand, since Qt takes a single one as the mark of a shortcut key.
    const QList<std::pair<const char *, const char *>> flags = {
        {"OPTION_4X4", "4x4"}, {"OPTION_CRUISE", "Cruise"}, {"OPTION_TILT", "Tilt"},
        {"OPTION_POWER_WINDOWS", "Power Windows"}, {"OPTION_POWER_STEERING", "Power Steering"},
        {"OPTION_POWER_LOCKS", "Power Locks"}, {"OPTION_POWER_SEATS", "Power Seats"},
        {"OPTION_POWER_BRAKES", "Power Brakes"}, {"OPTION_AIR_CONDITIONER", "Air Conditioner"},
        {"OPTION_DUAL_AC", "Dual A/C"}, {"OPTION_REAR_DEFOGGER", "Rear Defogger"}, {"OPTION_ON_STAR", "On Star"},
        {"OPTION_AIRBAGS", "Airbags"}, {"OPTION_RADIO", "Radio"}, {"OPTION_CASSETTE", "Cassette"}, {"OPTION_CD", "CD"},
        {"OPTION_CD_CHANGER", "CD Changer"}, {"OPTION_DVD_PLAYER", "DVD Player"}, {"OPTION_MOONROOF", "Moonroof"},
        {"OPTION_SUNROOF", "Sunroof"}, {"OPTION_CONVERTIBLE", "Convertible"}, {"OPTION_T_TOP", "T-Top"},
        {"OPTION_ROOF_CARRIAGE", "Roof Carriage"}, {"OPTION_POWER_ROOF", "Power Roof"}, {"OPTION_ROOF_RACK", "Roof Rack"},
        {"OPTION_LEATHER_SEATS", "Leather Seats"}, {"OPTION_CLOTH_SEATS", "Cloth Seats"},
        {"OPTION_VINYL_SEATS", "Vinyl Seats"}, {"OPTION_BENCH_SEATS", "Bench Seats"},
        {"OPTION_CAPTAIN_CHAIRS", "Captain Chairs"}, {"OPTION_BUCKET_SEATS", "Bucket Seats"}, {"DRIVABLE", "Drivable"},
        {"OPTION_ENGINE_TURNS", "Engine Turns"}, {"OPTION_RUN_DRIVES", "Runs && Drives"}, {"KEYS", "Keys"},
        {"KEYS_EXEMPT", "Keys Exempt"}};
    for (int i = 0; i < flags.size(); ++i) {
        auto *check = new TDBCheckBox(tsOptions);
        // The object name comes from the column, so OPTION_CD becomes "cbxoption_cd". Renaming a
        // column here also renames the control for anything that finds it by name.
        check->setObjectName(QStringLiteral("cbx") + QString::fromLatin1(flags.at(i).first).toLower());
        check->setText(QString::fromLatin1(flags.at(i).second));
        check->SetDataSource(adsMaster, QString::fromLatin1(flags.at(i).first));
        // Four boxes to a row: index 0 goes to row 0, column 0, and index 5 to row 1, column 1.
        options->addWidget(check, i / 4, i % 4);
    }
    auto *optionRows = new TFormRows(tsOptions);
    cmbBuyback = optionRows->AddField<TDBComboBox>(QStringLiteral("Qualified For Buyback Program:"), "cmbBuyback", adsMaster,
                                                   QStringLiteral("BUYBACK_QUALIFIED"));
    cmbColor = optionRows->AddField<TDBComboBox>(QStringLiteral("Color:"), "cmbColor", adsMaster, QStringLiteral("COLOR"));
    cmbInteriorColor = optionRows->AddField<TDBComboBox>(QStringLiteral("Interior Color:"), "cmbInteriorColor", adsMaster,
                                                         QStringLiteral("INTERIOR_COLOR"));
    // Placed after the check boxes whatever their number: 36 flags end in row 8, and 36 / 4 + 1
    // puts these rows in row 10 across all four columns. The added 1 also covers a last row that
    // is only partly filled.
    options->addLayout(optionRows, int(flags.size()) / 4 + 1, 0, 1, 4);
    Keyboard->Watch(cmbColor);
    Keyboard->Watch(cmbInteriorColor);

    tsTires = page(pgCheckIn, "tsTires", QStringLiteral("&Tires Info"));
    auto *tires = new TFormRows(tsTires);
    tsTires->setLayout(tires);
    for (const auto &[name, field, caption] :
         {std::tuple{"txtTireLeftFront", "TIRE_LEFT_FRONT", "Left Front:"}, std::tuple{"txtTireLeftRear", "TIRE_LEFT_REAR", "Left Rear:"},
          std::tuple{"txtTireRightFront", "TIRE_RIGHT_FRONT", "Right Front:"},
          std::tuple{"txtTireRightRear", "TIRE_RIGHT_REAR", "Right Rear:"}, std::tuple{"txtTireSpare", "TIRE_SPARE", "Spare:"}})
        Keyboard->Watch(tires->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(field)));
    tires->setRowStretch(5, 1);

    tsAnnouncement = page(pgCheckIn, "tsAnnouncement", QStringLiteral("&Announcement"));
    memoAnnouncement = Named("memoAnnouncement", new TDBMemo(tsAnnouncement));
    memoAnnouncement->SetDataSource(adsMaster, QStringLiteral("ANNOUNCEMENT"));
    Keyboard->Watch(memoAnnouncement);
    btnAddAnnouncement = NamedToolButton(tsAnnouncement, "btnAddAnnouncement", QStringLiteral("Add Announcement"));
    popAnnouncements = Named("popAnnouncements", new QMenu(this));
    btnAddAnnouncement->setMenu(popAnnouncements);
    btnAddAnnouncement->setPopupMode(QToolButton::InstantPopup);
    // Fills the menu when it is about to open and keeps it until LoadData clears it. If the query
    // fails or returns nothing the menu stays empty, so the next opening asks the database again.
    connect(popAnnouncements, &QMenu::aboutToShow, this, [this] {
        if (!popAnnouncements->isEmpty() || !DataModule())
            return;
        // The pool's canned announcements, by the login domain.
        TAstaClientDataSet query(this, DataModule()->DataConnection());
        query.SetSQL(QStringLiteral("Select sDesc, sValue from QX_String Where StringType=41 and skey=:domain Order by sDesc"));
        query.ParamByName(QStringLiteral("domain"))->SetValue(DataModule()->LoginDomain().toUpper());
        try {
            query.Open();
        } catch (const ZException &e) {
            Interaction().Error(this, windowTitle(), e.message());
            return;
        }
        for (query.First(); !query.Eof(); query.Next()) {
            const QString value = query.FieldByName(QStringLiteral("sValue"))->AsString();
            QAction *item = popAnnouncements->addAction(query.FieldByName(QStringLiteral("sDesc"))->AsString());
            // The text is captured by value because the query it came from is gone by the time an
            // item is clicked.
            connect(item, &QAction::triggered, this, [this, value] { AddAnnouncement(value); });
        }
    });
    auto *announcement = new QVBoxLayout(tsAnnouncement);
    announcement->addWidget(memoAnnouncement, 1);
    announcement->addWidget(btnAddAnnouncement, 0, Qt::AlignLeft);

    tsCRData = page(pgCheckIn, "tsCRData", QStringLiteral("&CR Data"));
    auto *crRows = new TFormRows(tsCRData);
    txtCRInspector = crRows->AddField<TDBEdit>(QStringLiteral("Inspector:"), "txtCRInspector", adsMaster, QStringLiteral("CR_INSPECTOR"));
    memoAdjusterComments = crRows->AddField<TDBMemo>(QStringLiteral("Comments:"), "memoAdjusterComments", adsMaster,
                                                     QStringLiteral("ADJUSTER_COMMENTS"));
    memoAdjusterComments->setMaximumHeight(90);
    cmbGeneralCondition = crRows->AddField<TDBComboBox>(QStringLiteral("General Condition:"), "cmbGeneralCondition", adsMaster,
                                                        QStringLiteral("GENERAL_CONDITION"));
    cmbGeneralCondition->SetItems({QStringLiteral("Excelent"), QStringLiteral("Good"), QStringLiteral("Fair"),
                                   QStringLiteral("Bad"), QStringLiteral("Very Bad")});
    Keyboard->Watch(txtCRInspector);
    Keyboard->Watch(memoAdjusterComments);
    grdCR = Named("grdCR", new TDBGrid(tsCRData));
    grdCR->SetDataSet(adsCR);
    grdCR->ShowColumns({{QStringLiteral("INSPECTION_DATE"), QStringLiteral("Insp.Date")},
                        {QStringLiteral("CR_DESCRIPTION"), QStringLiteral("CR Description")},
                        {QStringLiteral("CONDITION"), QStringLiteral("Condition")},
                        {QStringLiteral("PAINT_HOURS"), QStringLiteral("Paint hrs")},
                        {QStringLiteral("LABOR_HOURS"), QStringLiteral("Labor hrs")},
                        {QStringLiteral("LABOR_AMOUNT"), QStringLiteral("$ Labor")},
                        {QStringLiteral("PARTS_AMOUNT"), QStringLiteral("$ Parts")},
                        {QStringLiteral("HAS_PICTURE"), QStringLiteral("Picture")}});
    // Creates an action with its button and hands the action back through the reference. The
    // button's name swaps the first three letters: "actCRAdd" gives "btnCRAdd". An action name
    // passed here must therefore begin with a three-letter prefix.
    const auto crAction = [this](QAction *&action, const char *name, const QString &caption) {
        action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        addAction(action);
        auto *button = new QToolButton(tsCRData);
        button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(3));
        button->setDefaultAction(action);
        return button;
    };
    auto *crButtons = new QHBoxLayout;
    crButtons->addWidget(crAction(actCRAdd, "actCRAdd", QStringLiteral("Add")));
    crButtons->addWidget(crAction(actCREdit, "actCREdit", QStringLiteral("Edit")));
    crButtons->addWidget(crAction(actCRDelete, "actCRDelete", QStringLiteral("Delete")));
    crButtons->addWidget(crAction(actCRRefresh, "actCRRefresh", QStringLiteral("Refresh")));
    auto *btnCRReports = NamedToolButton(tsCRData, "btnCRReports", QStringLiteral("CR Reports"));
    auto *popCRReports = new QMenu(this);
    actCRMainReport = popCRReports->addAction(QStringLiteral("CR (Main) Report"));
    actCRSellerReport = popCRReports->addAction(QStringLiteral("CR (Seller) Report"));
    actCRBuyerReport = popCRReports->addAction(QStringLiteral("CR (Buyer) Report"));
    actCRMainReport->setObjectName(QStringLiteral("actCRMainReport"));
    actCRSellerReport->setObjectName(QStringLiteral("actCRSellerReport"));
    actCRBuyerReport->setObjectName(QStringLiteral("actCRBuyerReport"));
    btnCRReports->setMenu(popCRReports);
    btnCRReports->setPopupMode(QToolButton::InstantPopup);
    crButtons->addWidget(btnCRReports);
    crButtons->addStretch(1);
    connect(actCRAdd, &QAction::triggered, this, &TfrmEditCarCheckIn::actCRAddExecute);
    connect(actCREdit, &QAction::triggered, this, &TfrmEditCarCheckIn::actCREditExecute);
    connect(actCRDelete, &QAction::triggered, this, &TfrmEditCarCheckIn::actCRDeleteExecute);
    connect(actCRRefresh, &QAction::triggered, this, &TfrmEditCarCheckIn::actCRRefreshExecute);
    // The numbers are the report kinds passed on to the printing seam: 0 main, 1 seller, 2 buyer.
    // AfterFinishEdit uses 0 for the main report as well.
    connect(actCRMainReport, &QAction::triggered, this, [this] { conditionReport(0); });
    connect(actCRSellerReport, &QAction::triggered, this, [this] { conditionReport(1); });
    connect(actCRBuyerReport, &QAction::triggered, this, [this] { conditionReport(2); });
    connect(grdCR, &QAbstractItemView::doubleClicked, this, [this] { actCREditExecute(); });
    // "Edit" and "Delete" want a problem to work on: a grid with rows has a current one.
    const auto crEnabled = [this] {
        const bool rows = adsCR->Active() && !adsCR->IsEmpty();
        actCREdit->setEnabled(rows);
        actCRDelete->setEnabled(rows);
    };
    // These signals cover the ways the list can become empty or filled: it is opened, closed,
    // moved in, or loses a row. Without afterDelete the buttons would depend on a scroll following
    // the removal of the last row.
    for (const auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll,
                              &TAstaClientDataSet::afterDelete})
        connect(adsCR, signal, this, crEnabled);
    // Sets the first state by hand: the dataset has not been opened yet, so no signal has come and
    // the buttons would otherwise start enabled.
    crEnabled();
    auto *crPage = new QVBoxLayout(tsCRData);
    crPage->addLayout(crRows);
    crPage->addWidget(grdCR, 1);
    crPage->addLayout(crButtons);

    tsPictures = page(pgCheckIn, "tsPictures", QStringLiteral("&Pictures"));
    tsPictures->setToolTip(QStringLiteral("Double-Click on picture to open web-camera..."));
    auto *pictures = new QGridLayout(tsPictures);
    // Slots count from 1, as the PICTURE1 to PICTURE12 columns do, while imgPic counts from 0.
    // Appending in slot order keeps slot n at index n - 1, on which LoadPictures, TakePicture and
    // eventFilter rely.
    for (int slot = 1; slot <= 12; ++slot) {
        auto *image = new QLabel(tsPictures);
        image->setObjectName(QStringLiteral("imgPic%1").arg(slot));
        image->setFrameShape(QFrame::Box);
        image->setMinimumSize(160, 120);
        image->setScaledContents(true);
        image->setAlignment(Qt::AlignCenter);
        image->setToolTip(PhotoSlotHint(slot));
        image->setAccessibleName(PhotoSlotCaption(slot));
        // A label has no double-click signal, so eventFilter catches the event and opens the
        // camera for the slot.
        image->installEventFilter(this);
        imgPic.append(image);
    }
    // Each slot under its caption, as on the car editor's photos page.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int slot = kSlotLayout[row][col];
            auto *caption = new QLabel(PhotoSlotCaption(slot), tsPictures);
            caption->setObjectName(QStringLiteral("lblPic%1").arg(slot));
            caption->setBuddy(imgPic.at(slot - 1));
            // Each row of slots takes two grid rows, the caption above its picture. Slot 8 stands
            // in row 1, column 2 of kSlotLayout, so its caption goes to grid row 2 and its image
            // to grid row 3.
            pictures->addWidget(caption, row * 2, col);
            pictures->addWidget(imgPic.at(slot - 1), row * 2 + 1, col);
        }
    }
    // Pictures are fetched at the first visit to the tab, once per loaded vehicle, so that opening
    // the window does not wait for them. PrepareData resets PhotosLoaded for the next vehicle.
    connect(pgCheckIn, &QTabWidget::currentChanged, this, [this] {
        if (pgCheckIn->currentWidget() == tsPictures && !PhotosLoaded)
            LoadPictures();
    });

    tsEvents = page(pgCheckIn, "tsEvents", QStringLiteral("&Events"));
    lstOpenEvents = Named("lstOpenEvents", new QListWidget(tsEvents));
    lstFinishedEvents = Named("lstFinishedEvents", new QListWidget(tsEvents));
    lstOpenEvents->setAccessibleName(QStringLiteral("Open Events"));
    lstFinishedEvents->setAccessibleName(QStringLiteral("Finished Events"));
    grdEvents = Named("grdEvents", new TDBGrid(tsEvents));
    grdEvents->SetDataSet(adsInventoryEvents);
    grdEvents->ShowColumns({{QStringLiteral("EVENT_CODE"), QStringLiteral("Event Code")},
                            {QStringLiteral("EVENT_NAME"), QStringLiteral("Event Name")},
                            {QStringLiteral("DATE_REQUESTED"), QStringLiteral("Date Requested")},
                            {QStringLiteral("DATE_FINISHED"), QStringLiteral("Date finished")}});
    auto *events = new QGridLayout(tsEvents);
    events->addWidget(new QLabel(QStringLiteral("Open Events:"), tsEvents), 0, 0);
    events->addWidget(new QLabel(QStringLiteral("Finished Events:"), tsEvents), 0, 1);
    events->addWidget(lstOpenEvents, 1, 0);
    events->addWidget(lstFinishedEvents, 1, 1);
    events->addWidget(grdEvents, 2, 0, 1, 2);
}

// Reads an id of the current row as a number. A closed dataset, an unknown field and a null value
// all give 0, which the rest of the class takes as "none chosen".
qint64 TfrmEditCarCheckIn::number(const char *field) const
{
    const TField *f = adsMaster->Active() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->Value().toLongLong() : 0;
}

// Creates the problem editor at first use and keeps it for later calls. The window is its parent
// and deletes it. Callers set VehicleId before each Execute, since the editor may still hold the
// one from before.
TfrmEditCRData *TfrmEditCarCheckIn::CRDataEditor()
{
    if (!m_crEditor)
        m_crEditor = new TfrmEditCRData(DataModule(), this);
    return m_crEditor;
}

// ---- Opening --------------------------------------------------------------------------------

void TfrmEditCarCheckIn::SetNewRecordDefaults()
{
    // Has to run before the next line, which copies CALL_DATE into ACCEPTED_DATE so that a new
    // vehicle counts as accepted at the moment it was called in.
    ApplyNewVehicleDefaults(DataModule(), adsMaster);
    adsMaster->FieldByName(QStringLiteral("ACCEPTED_DATE"))->SetValue(adsMaster->FieldByName(QStringLiteral("CALL_DATE"))->Value());
}

// Clears what the previous vehicle left in the window, since the same window can be opened again.
// The picture folder is named after the key, which keeps equal file names such as "picture1.jpg"
// of two vehicles apart.
void TfrmEditCarCheckIn::PrepareData()
{
    TfrmEditData::PrepareData();
    if (InsertMode)
        adsMaster->Close();
    PhotoCacheDir = QDir(RunTempFolder()).filePath(Key.toString());
    // Creates missing parent folders too, and does no harm when the folder is already there; its
    // files are then reused by LoadPictures.
    QDir().mkpath(PhotoCacheDir);
    PhotosLoaded = false;
    for (QLabel *image : std::as_const(imgPic))
        image->clear();
}

// Binds the parameter and reads the rows again, for the first opening as well as for a later
// refresh. An empty parameter name means a query without one, as for the cardamage list. Without a
// data module the dataset keeps the connection it has.
void TfrmEditCarCheckIn::openLookup(TAstaClientDataSet *dataSet, const QString &param, const QVariant &value)
{
    if (DataModule())
        dataSet->SetConnection(DataModule()->DataConnection());
    if (!param.isEmpty())
        dataSet->ParamByName(param)->SetValue(value);
    RefreshDataSet(dataSet);
}

// The base loads the row first, because the vendor chain and the presets below read adsMaster.
// After that the look-ups are opened, the combos filled from them, and the choices at the bottom
// put back to their defaults.
void TfrmEditCarCheckIn::LoadData()
{
    TfrmEditData::LoadData();
    TdmMain *dm = DataModule();
    // The default until an OK; FinishEdit replaces it with the choice of the user.
    AssignToAuction = true;
    VehicleId = Key.toLongLong();
    // Two names are in use from here on: the short domain name of the pool, and the login domain.
    // Both are put in capitals because the look-ups compare against capital keys.
    const QString domainShort = dm->GetFieldsById(dm->Session.PoolId, QStringLiteral("pl_pool"),
                                                  QStringLiteral("domain_shortname")).toUpper();
    const QString loginDomain = dm->LoginDomain().toUpper();
    openLookup(adsCarType, QStringLiteral("domain_name"), domainShort);
    openLookup(adsColor, QStringLiteral("domain_name"), domainShort);
    openLookup(adsInteriorColor, QStringLiteral("domain_name"), domainShort);
    openLookup(adsTitleCode, QStringLiteral("domain_name"), loginDomain);
    openLookup(adsInternalStatus, QStringLiteral("domain_name"), loginDomain);
    // The items are copied out of the datasets, so this must follow the openings above. A look-up
    // opened again later would not change these combos by itself.
    cmbType->SetItems(column(adsCarType, "sdesc"));
    cmbColor->SetItems(column(adsColor, "sdesc"));
    cmbInteriorColor->SetItems(column(adsInteriorColor, "sdesc"));
    cmbInternalStatus->SetItems(column(adsInternalStatus, "sdesc"));
    // "0" always comes first, followed by the programs of the pool. Blank entries are dropped:
    // "A,,B" gives 0, A, B. Without an open pool query or without the column only "0" is offered.
    QStringList buyback{QStringLiteral("0")};
    if (dm->qryPool && dm->qryPool->Active()) {
        if (const TField *programs = dm->qryPool->FindField(QStringLiteral("buyback_programs")))
            buyback << programs->AsString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    cmbBuyback->SetItems(buyback);
    // Whole-car pools keep their damages in qx_string by domain, others use the common cardamage
    // table. Both queries return the columns damageid and name, so the combo needs no change
    // between them.
    if (dm->Session.WholeCarAuction) {
        adsDamage->SetSQL(QStringLiteral("select sdesc as damageid, sdesc as name from qx_string where stringtype=38 and "
                                         "upper(skey)=upper(:domain_name) order by upper(sdesc)"));
        openLookup(adsDamage, QStringLiteral("domain_name"), domainShort);
    } else {
        adsDamage->SetSQL(QStringLiteral("select damageid, name from cardamage order by upper(name)"));
        openLookup(adsDamage, QString(), QVariant());
    }
    openLookup(adsCR, QStringLiteral("id"), VehicleId);
    openLookup(adsInventoryEvents, QStringLiteral("id"), VehicleId);
    openLookup(adsEvents, QStringLiteral("domain_name"), loginDomain);
    // Reads adsEvents, so it has to come after the opening of that look-up.
    fillEvents();
    fillVendors();
    // Makes the menu read the canned announcements again for this vehicle, since it fills itself
    // only while empty.
    popAnnouncements->clear();
    rgCarSticker->SetItemIndex(0);
    rgConditionReport->SetItemIndex(0);
    rgAssignToAuction->SetItemIndex(0);
    applyPresets();
    // Returns to the first page, also when the window was left on Pictures. Going to Pictures is
    // then a change of tab again, and that change is what loads the photos.
    pgCheckIn->setCurrentWidget(tsVehicle);
    txtCtrlNum->setFocus();
}

// Opens the three links of the chain for the loaded row without changing it. LastVendorId is taken
// from the row, so that choosing the same vendor again is recognised as no change. For a row
// without an office it is 0.
void TfrmEditCarCheckIn::fillVendors()
{
    TdmMain *dm = DataModule();
    openLookup(adsVendor, QStringLiteral("vendor_domain_id"), dm->Session.VendorDomainId);
    LastVendorId = number("VENDOR_ID");
    FillComboBox(cmbVendor, adsVendor, QStringLiteral("name"), QStringLiteral("id"), {.Select = LastVendorId});
    openLookup(adsAdjuster, QStringLiteral("vendor_id"), LastVendorId);
    openLookup(adsFilingEntity, QStringLiteral("adjuster_id"), number("ADJUSTER_ID"));
}

// Puts each event into both lists, unticked, so it can be recorded as open, as finished, or as
// both. Ticks made for an earlier vehicle vanish with the old items.
void TfrmEditCarCheckIn::fillEvents()
{
    lstOpenEvents->clear();
    lstFinishedEvents->clear();
    if (!adsEvents->Active())
        return;
    for (adsEvents->First(); !adsEvents->Eof(); adsEvents->Next()) {
        // The code is padded to five characters to line up the names: "AB" with "Wash" gives "AB
        // -Wash". A longer code is not cut.
        const QString text = QStringLiteral("%1-%2").arg(adsEvents->FieldByName(QStringLiteral("svalue"))->AsString().leftJustified(5),
                                                          adsEvents->FieldByName(QStringLiteral("sdesc"))->AsString());
        const qint64 id = adsEvents->FieldByName(QStringLiteral("id"))->Value().toLongLong();
        for (QListWidget *list : {lstOpenEvents, lstFinishedEvents}) {
            auto *item = new QListWidgetItem(text, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // CheckedEvents reads the id back from this role; the shown text is never parsed.
            item->setData(Qt::UserRole, id);
        }
    }
}

// Applies values the caller set before opening. Each is used once and then cleared, so that it
// cannot reach the next vehicle. A preset VIN replaces the one in the row, while a preset date
// only fills an empty column.
void TfrmEditCarCheckIn::applyPresets()
{
    if (!PresetVIN.isEmpty()) {
        adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("VIN"))->SetValue(PresetVIN.toUpper());
        PresetVIN.clear();
        // The decoder works on the text of txtVIN, not on the field, so the field has to be set
        // first for the bound control to show the new VIN.
        actDecodeVINExecute();
    }
    const std::pair<QDateTime *, const char *> dates[] = {
        {&PresetPickupDate, "PICKUP_DATE"},
        {&PresetMovedToLotDate, "MOVED_TO_LOT_DATE"},
        {&PresetTitleVendorReceivedDate, "TITLE_VENDOR_RECEIVED_DATE"},
        {&PresetTitleStateSentDate, "TITLE_STATE_SENT_DATE"},
        {&PresetTitleStateReceivedDate, "TITLE_STATE_RECEIVED_DATE"},
    };
    for (const auto &[preset, field] : dates) {
        if (preset->isValid()) {
            TField *column = adsMaster->FieldByName(QLatin1String(field));
            // A date already in the row wins over the preset, which is still cleared at the end of
            // the step.
            if (column->IsNull()) {
                adsMaster->Edit();
                column->SetValue(*preset);
            }
        }
        *preset = QDateTime();
    }
}

// ---- VIN, vendor and announcements -------------------------------------------------------

void TfrmEditCarCheckIn::actDecodeVINExecute()
{
    const ParamList answer = DecodeVin(txtVIN->text());
    const qint64 code = answer.asInteger(QStringLiteral("Code"), -1);
    if (code == -1) {
        Interaction().Error(this, QStringLiteral("VIN is incorrect"), answer.asString(QStringLiteral("Message")));
        return;
    }
    // The check digit is wrong but the rest could be read, so the user sees what would be filled
    // in, for instance "2008 FORD FOCUS 2.0L", and decides. On No the row stays unchanged.
    if (code == 1) {
        const QString values = QStringList{answer.asString(QStringLiteral("Model Year")), answer.asString(QStringLiteral("Make")),
                                           answer.asString(QStringLiteral("Model")),
                                           answer.asString(QStringLiteral("Engine Type"))}
                                   .join(QLatin1Char(' '));
        if (!Interaction().AskYesNo(this, QStringLiteral("VIN is incorrect"),
                                    QStringLiteral("Check digit is invalid. Do you want to use the following values?\r\n\n") + values))
            return;
    } else if (code != 0) {
        return;
    }
    applyDecodedVin(answer);
}

// Writes the decoded values into the row without posting it, replacing what was typed there. Type
// and class go into two columns each; only the VIN_ copies are not shown on this window's pages.
void TfrmEditCarCheckIn::applyDecodedVin(const ParamList &answer)
{
    adsMaster->Edit();
    // An empty decoded value is stored as null and so wipes an earlier entry. A column the dataset
    // does not have is skipped.
    const auto set = [this](const char *field, const QString &value) {
        if (TField *f = adsMaster->FindField(QLatin1String(field)))
            f->SetValue(value.isEmpty() ? QVariant() : QVariant(value));
    };
    const QString year = answer.asString(QStringLiteral("Model Year"));
    // "N/A" in any letter case, with or without blanks around it, keeps the year already in the
    // row. An empty year is not "N/A" and clears it.
    if (year.trimmed().toUpper() != QLatin1String("N/A"))
        set("YEAR", year.trimmed());
    const QString make = answer.asString(QStringLiteral("Make"));
    set("MAKE", make);
    set("MODEL", answer.asString(QStringLiteral("Model")));
    set("BODY_TYPE", answer.asString(QStringLiteral("Body Type")));
    set("ENGINE", answer.asString(QStringLiteral("Engine Type")));
    set("TYPE", answer.asString(QStringLiteral("Vehicle Type")));
    set("VIN_TYPE", answer.asString(QStringLiteral("Vehicle Type")));
    set("CLASS", answer.asString(QStringLiteral("Vehicle Class")));
    set("VIN_CLASS", answer.asString(QStringLiteral("Vehicle Class")));
    set("TRANSMISSION", answer.asString(QStringLiteral("Transmission")));
    set("TRIM_LEVEL", answer.asString(QStringLiteral("Trim Level")));
    // Without a connection the decoded values above still stand; only the make for the theft
    // bureau is left out.
    TDataConnection *connection = DataModule() ? DataModule()->DataConnection() : nullptr;
    if (!connection)
        return;
    try {
        ParamList params;
        params.add(QStringLiteral("smake"), make);
        const ParamList nicb = connection->CallProc(QStringLiteral("QUENDRIX.PL_GET_NICB_MAKE"), params);
        set("NICB_MAKE", nicb.asString(QStringLiteral("snicb_make")));
    } catch (const ZException &e) {
        // The theft-bureau make is a convenience; without it the field stays as it was.
        DebugLog(QStringLiteral("No NICB make:"), e.message());
    }
}

// Follows a change of vendor down the chain: representative, office and fee plan of the old vendor
// no longer fit and are set to 0, then the lists are read for the new one.
void TfrmEditCarCheckIn::VendorChosen(qint64 vendorId)
{
    // Picking the vendor already shown must not wipe the representative and office, so the method
    // leaves before touching the row.
    if (vendorId == LastVendorId)
        return;
    LastVendorId = vendorId;
    adsMaster->Edit();
    // These are set to 0, not to null; number() returns 0 for both, and ValidateData refuses
    // either for the representative and the office.
    for (const char *field : {"ADJUSTER_ID", "FILING_ID", "VFP_ID"})
        adsMaster->FieldByName(QLatin1String(field))->SetValue(0);
    openLookup(adsAdjuster, QStringLiteral("vendor_id"), vendorId);
    // Opened for representative 0, which drops the offices of the former representative from the
    // list.
    openLookup(adsFilingEntity, QStringLiteral("adjuster_id"), 0);
    // A vendor with a single representative needs no choice: it is taken, and AdjusterChosen does
    // the same for a single office. With exactly one of each, picking the vendor completes the
    // chain.
    if (adsAdjuster->RecordCount() == 1) {
        adsAdjuster->First();
        adsMaster->FieldByName(QStringLiteral("ADJUSTER_ID"))->SetValue(adsAdjuster->FieldByName(QStringLiteral("id"))->Value());
        AdjusterChosen();
    }
}

// Serves both the user's choice and the automatic one in VendorChosen, and therefore takes the
// representative from the row, not from the combo. ADJUSTER_ID must be set before the call. Office
// and fee plan are reset because they belonged to the former representative.
void TfrmEditCarCheckIn::AdjusterChosen()
{
    adsMaster->Edit();
    adsMaster->FieldByName(QStringLiteral("FILING_ID"))->SetValue(0);
    adsMaster->FieldByName(QStringLiteral("VFP_ID"))->SetValue(0);
    openLookup(adsFilingEntity, QStringLiteral("adjuster_id"), number("ADJUSTER_ID"));
    // Only a single office is taken by itself; with none or several FILING_ID stays 0, and
    // ValidateData asks for a choice.
    if (adsFilingEntity->RecordCount() == 1) {
        adsFilingEntity->First();
        adsMaster->FieldByName(QStringLiteral("FILING_ID"))->SetValue(adsFilingEntity->FieldByName(QStringLiteral("id"))->Value());
    }
}

// Fills the whole chain from one pick in the representative search. Closing the search without a
// choice changes nothing.
void TfrmEditCarCheckIn::actFindAdjusterExecute()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    const std::optional<TRepresentativeChoice> choice =
        TSeam<TIntakeContract>::Get().PickRepresentative({*dm, this}, number("ADJUSTER_ID"), false);
    if (!choice)
        return;
    adsMaster->Edit();
    adsMaster->FieldByName(QStringLiteral("ADJUSTER_ID"))->SetValue(choice->RepresentativeId);
    adsMaster->FieldByName(QStringLiteral("FILING_ID"))->SetValue(choice->OfficeId);
    // Set along with the combo, because setCurrentIndex does not run VendorChosen. With the old
    // value left here, a later choice by the user would be compared with the wrong vendor.
    LastVendorId = choice->VendorId;
    // A vendor that is not in the list gives index -1, so the combo goes blank and ValidateData
    // reports the vendor as missing.
    cmbVendor->setCurrentIndex(cmbVendor->findData(LastVendorId));
    openLookup(adsAdjuster, QStringLiteral("vendor_id"), LastVendorId);
    openLookup(adsFilingEntity, QStringLiteral("adjuster_id"), choice->RepresentativeId);
}

// Appends to the text already there, on a new line: "No keys" followed by "Runs" becomes "No keys
// \r\nRuns". The row is only put into edit; storing it waits for the next post.
void TfrmEditCarCheckIn::AddAnnouncement(const QString &value)
{
    adsMaster->Edit();
    TField *field = adsMaster->FieldByName(QStringLiteral("ANNOUNCEMENT"));
    field->SetValue(field->AsString().isEmpty() ? value : field->AsString() + QStringLiteral(" \r\n") + value);
}

// ---- Condition-report problems --------------------------------------------------------------

void TfrmEditCarCheckIn::actCRAddExecute()
{
    TfrmEditCRData *editor = CRDataEditor();
    editor->VehicleId = VehicleId;
    if (editor->Execute(QVariant(), true) != ModalResult::Ok)
        return;
    openLookup(adsCR, QStringLiteral("id"), VehicleId);
    adsCR->Locate(QStringLiteral("ID"), editor->ProblemId());
}

// Also runs on a double-click in the grid, which is not disabled with the Edit button; hence the
// check for an empty list.
void TfrmEditCarCheckIn::actCREditExecute()
{
    if (!adsCR->Active() || adsCR->IsEmpty())
        return;
    TfrmEditCRData *editor = CRDataEditor();
    editor->VehicleId = VehicleId;
    const qint64 id = adsCR->FieldByName(QStringLiteral("ID"))->Value().toLongLong();
    if (editor->Execute(id, false) == ModalResult::Ok)
        openLookup(adsCR, QStringLiteral("id"), VehicleId);
}

// Deletes straight in the database after asking, so Cancel of the window does not bring the
// problem back. The list is read again whether or not the delete worked, and thus shows what is
// really stored.
void TfrmEditCarCheckIn::actCRDeleteExecute()
{
    if (!adsCR->Active() || adsCR->IsEmpty() || !DataModule())
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this CR Problem?")))
        return;
    ParamList params;
    params.add(QStringLiteral("id"), adsCR->FieldByName(QStringLiteral("ID"))->Value().toLongLong());
    const bool deleted = DataModule()->ExecSQL(QStringLiteral("delete from pl_inventory_cr where id=:id"), params);
    openLookup(adsCR, QStringLiteral("id"), VehicleId);
    if (!deleted)
        Interaction().Error(this, windowTitle(), DataModule()->LastSQLError());
}

// Remembers the id of the current problem before the reread, because opening the query again loses
// the position. With an empty list there is nothing to return to and the id stays invalid.
void TfrmEditCarCheckIn::actCRRefreshExecute()
{
    const QVariant id = adsCR->Active() && !adsCR->IsEmpty() ? adsCR->FieldByName(QStringLiteral("ID"))->Value() : QVariant();
    openLookup(adsCR, QStringLiteral("id"), VehicleId);
    if (id.isValid())
        adsCR->Locate(QStringLiteral("ID"), id);
    grdCR->setFocus();
}

// Posts pending edits first, so the report, which gets only the id, can show them. When the post
// fails no report is made. The last argument asks for a preview; AfterFinishEdit passes it as true
// only for its Preview choice.
void TfrmEditCarCheckIn::conditionReport(int kind)
{
    if (adsMaster->isEditing() && !PostOrShow(adsMaster, this))
        return;
    TSeam<TCheckInPrints>::Get().ConditionReport(kind, int(VehicleId), true);
}

// ---- Pictures -----------------------------------------------------------------------------

void TfrmEditCarCheckIn::LoadPictures()
{
    tsPictures->setEnabled(false);
    TCarPhotoStore *store = CheckInCamera().Store ? CheckInCamera().Store() : nullptr;
    TDataModulePhotoStore own(DataModule());
    // Falls back to the data module's store when no other is put in. "own" is local but outlives
    // the loop, so the pointer stays valid as long as it is used.
    if (!store)
        store = &own;
    for (int slot = 1; slot <= 12; ++slot) {
        QLabel *image = imgPic.at(slot - 1);
        image->clear();
        const QString name = PlainStoredName(adsMaster->FieldByName(QStringLiteral("PICTURE%1").arg(slot))->AsString());
        // A slot without a stored name stays blank; its label was cleared just before.
        if (name.isEmpty())
            continue;
        const QString path = QDir(PhotoCacheDir).filePath(name);
        if (!QFileInfo::exists(path))
            store->Get(VehicleId, {name}, {path});
        // Tested again after the fetch, because that may have delivered no file; the slot is then
        // left blank and the others go on.
        if (QFileInfo::exists(path))
            image->setPixmap(QPixmap(path));
    }
    tsPictures->setEnabled(true);
    // Set even when some pictures could not be fetched: returning to the tab does not try again
    // until the vehicle is loaded anew.
    PhotosLoaded = true;
}

// Takes a picture for one slot, counted from 1, and stores its name in the row at once. The post
// carries any other pending edits of the vehicle with it. If it fails, the label keeps the picture
// it had.
void TfrmEditCarCheckIn::TakePicture(int slot)
{
    const QString name = TakeVehiclePicture(DataModule(), VehicleId, PhotoCacheDir,
                                            QStringLiteral("picture%1.jpg").arg(slot), this);
    if (name.isEmpty())
        return;
    adsMaster->Edit();
    adsMaster->FieldByName(QStringLiteral("PICTURE%1").arg(slot))->SetValue(name);
    if (PostOrShow(adsMaster, this))
        imgPic.at(slot - 1)->setPixmap(QPixmap(QDir(PhotoCacheDir).filePath(name)));
}

bool TfrmEditCarCheckIn::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the title code without a code leaves no id behind.
    if (watched == cmbTitleCode && event->type() == QEvent::FocusOut && adsMaster->Active() && !adsMaster->IsEmpty()) {
        const TField *code = adsMaster->FindField(QStringLiteral("TITLE_CODE"));
        TField *id = adsMaster->FindField(QStringLiteral("TITLE_CODE_ID"));
        if (code && id && code->AsString().trimmed().isEmpty() && !id->IsNull()) {
            adsMaster->Edit();
            id->Clear();
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A watched object that is not a label casts to null, which is not in the list: indexOf
        // gives -1 and the slot is 0. Such a double-click, for example on the title code combo,
        // goes on to the base class.
        const int slot = int(imgPic.indexOf(qobject_cast<QLabel *>(watched))) + 1;
        if (slot > 0) {
            TakePicture(slot);
            return true;
        }
    }
    return TfrmEditData::eventFilter(watched, event);
}

// ---- Validation and OK ----------------------------------------------------------------------

bool TfrmEditCarCheckIn::ValidateData()
{
    bool valid = TfrmEditData::ValidateData();
    // Wants both an id and a shown text. An id alone is not enough: one that is not in the current
    // list leaves the combo blank and would otherwise pass unseen.
    const auto required = [this, &valid](qint64 id, const QString &shown, const QString &line) {
        if (id == 0 || shown.isEmpty()) {
            AddValidationMessage(line);
            valid = false;
        }
    };
    required(cmbVendor->currentData().toLongLong(), cmbVendor->currentText(), QStringLiteral(" - VENDOR COMPANY must be selected!"));
    required(number("ADJUSTER_ID"), cmbAdjuster->currentText(), QStringLiteral(" - VENDOR REPRESENTATIVE must be selected!"));
    required(number("FILING_ID"), cmbFilingEntity->currentText(), QStringLiteral(" - VENDOR OFFICE must be selected!"));
    return valid;
}

// Returns the ids ticked in one of the two lists, in list order; the two are independent of each
// other.
QList<qint64> TfrmEditCarCheckIn::CheckedEvents(bool finished) const
{
    QList<qint64> ids;
    const QListWidget *list = finished ? lstFinishedEvents : lstOpenEvents;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ids << list->item(i)->data(Qt::UserRole).toLongLong();
    }
    return ids;
}

// Adds the check-in's own writes once the base has finished. It does nothing unless the window
// closed with OK on an existing row.
void TfrmEditCarCheckIn::FinishEdit(int modalResult)
{
    TfrmEditData::FinishEdit(modalResult);
    if (modalResult != ModalResult::Ok || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    TDataConnection *connection = DataConnection();
    if (!connection)
        return;
    // In the post's transaction: the set dates are written onto themselves (the database's
    // date triggers see them) and the ticked events are recorded, all with the vehicle or none.
    QStringList touched;
    // Builds the assignments from the dates that are set: with only the first two filled the
    // result is "call_date=call_date,pickup_date=pickup_date". With none set the update is left
    // out, as it would have no columns.
    for (const char *column : kTouchedDates) {
        const TField *field = adsMaster->FindField(QLatin1String(column));
        if (field && !field->IsNull())
            touched << QStringLiteral("%1=%1").arg(QLatin1String(column));
    }
    ParamList keys;
    keys.add(QStringLiteral("pool_id"), DataModule()->Session.PoolId);
    keys.add(QStringLiteral("id"), VehicleId);
    if (!touched.isEmpty())
        connection->ExecSQL(QStringLiteral("update pl_inventory set %1 where pool_id=:pool_id and id=:id").arg(touched.join(QLatin1Char(','))),
                            keys);
    // The procedure takes each list as one text: ids 12 and 15 become "12,15".
    const auto idList = [](const QList<qint64> &ids) {
        QStringList texts;
        for (qint64 id : ids)
            texts << QString::number(id);
        return texts.join(QLatin1Char(','));
    };
    ParamList events;
    events.add(QStringLiteral("iinventory_id"), VehicleId);
    events.add(QStringLiteral("iopen_events"), idList(CheckedEvents(false)));
    events.add(QStringLiteral("ifinished_events"), idList(CheckedEvents(true)));
    // Called even when nothing is ticked, with both lists empty.
    connection->CallProc(QStringLiteral("PL_INVENTORY_CHECKIN_EVENTS"), events);
    // Noted only after the database calls, so an exception from one of them leaves these at their
    // former value and no print is started. The printing itself waits for AfterFinishEdit.
    m_printSticker = rgCarSticker->ItemIndex();
    m_printReport = rgConditionReport->ItemIndex();
    AssignToAuction = rgAssignToAuction->ItemIndex() == 0;
}

void TfrmEditCarCheckIn::AfterFinishEdit()
{
    TfrmEditData::AfterFinishEdit();
    // Prints only for a vehicle that was stored.
    const int sticker = std::exchange(m_printSticker, 0);
    // Both choices are taken and reset to 0 in one step, so that closing the window later without
    // OK does not print again.
    const int report = std::exchange(m_printReport, 0);
    if (sticker == 1)
        TSeam<TCheckInPrints>::Get().PreviewCarStickers(int(VehicleId));
    else if (sticker == 2)
        TSeam<TCheckInPrints>::Get().PrintCarStickers(int(VehicleId));
    // The last argument tells preview from print: index 1 passes true, index 2 passes false.
    if (report == 1 || report == 2)
        TSeam<TCheckInPrints>::Get().ConditionReport(0, int(VehicleId), report == 1);
}

// The body runs before the base class destructors, which delete the child widgets, so this is the
// last point at which the connection can be cut in time.
TfrmEditCarCheckIn::~TfrmEditCarCheckIn()
{
    // The child widgets go before the keyboard's connection does: the focus moves while they
    // are deleted, and its reaction would reach parts already gone.
    QObject::disconnect(qApp, nullptr, Keyboard, nullptr);
}
