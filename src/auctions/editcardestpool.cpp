/*
 * Lets a destination pool view and edit a vehicle that belongs to another pool, and manage the
 * local copy made from it. The tabs bind their controls to the one row in adsMaster, but that row
 * is not posted as a data set: PostAll compares it with its old values and passes the values, with
 * the names of the changed fields, to a routine of PKG_PL_DOVREL. It then cancels the local edit,
 * so postPending reads the row again to show what the server stored. The local copy is reached
 * through the id in DOVREL_INVENTORY_ID, which also decides which buttons are on. Opening the row
 * reloads the yards, counties and pool lists, and server actions end by rereading it.
 */
#include "auctions/editcardestpool.h"

#include "contracts/intake.h"
#include "common/zexception.h"
#include "contracts/accounting.h"
#include "contracts/inventory.h"
#include "contracts/printing.h"
#include "frame/bases/listeditor.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/history/loghistory.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The fields the destination pool may change, each with its parameter of the server routine.
const struct
{
    // PostAll walks this table on a save: field is looked up in adsMaster and reported in ichanged
    // when it differs, param is the name its value travels under. A control bound to a field that
    // is not listed here would accept typing that is never sent, so a new editable box needs a
    // pair here and a matching parameter in the server routine.
    const char *field, *param;
} kEditable[] = {{"YEAR", "iyear"},           {"MAKE", "imake"},
                 {"MODEL", "imodel"},         {"COLOR", "icolor"},
                 {"VIN", "ivin"},             {"ALT_STOCK_NUM", "ialtstocknum"},
                 {"CLAIM_NUM", "iclaimnum"},  {"INSURED", "iinsured"},
                 {"CLAIMANT", "iclaimant"},   {"MILEAGE_CURRENT", "imileage"},
                 {"PRIMARY_DAMAGE", "iprimarydamage"}, {"KEYS", "ikeys"},
                 {"OPERABLE", "ioperable"},   {"ACV", "iacv"},
                 {"MINIMUM_BID", "iminimumbid"}, {"TITLE_NUM", "ititlenum"},
                 {"FILING_ID", "ifilingid"},  {"ADJUSTER_ID", "iadjusterid"},
                 {"LOCATION_ID", "ilocationid"},
                 {"TITLE_VENDOR_RECEIVED_DATE", "ititlevendorreceived"},
                 {"TITLE_STATE_SENT_DATE", "ititlestatesent"},
                 {"TITLE_STATE_RECEIVED_DATE", "ititlestatereceived"},
                 {"TITLE_BUYER_SENT_DATE", "ititlebuyersent"},
                 {"BUSINESS_LOCATION", "ibusinesslocation"},
                 {"LOCATION_NAME", "ilocationname"},
                 {"LOCATION_CONTACT", "ilocationcontact"},
                 {"LOCATION_ADDRESS", "ilocationaddress"},
                 {"LOCATION_CITY", "ilocationcity"},
                 {"LOCATION_COUNTY", "ilocationcounty"},
                 {"LOCATION_STATE", "ilocationstate"},
                 {"LOCATION_ZIP", "ilocationzip"},
                 {"PHONE_BUSINESS", "iphonebusiness"},
                 {"PHONE_HOME", "iphonehome"},
                 {"LOCATION_DIRECTIONS", "ilocationdirections"},
                 {"LOCATION_XSTREETS", "ilocationxstreets"},
                 {"PICKUP_DATE", "ipickupdate"},
                 {"TYPE", "itype"},
                 {"SECONDARY_DAMAGE", "isecondarydamage"},
                 {"INTERNAL_STATUS", "iinternalstatus"},
                 {"TITLE_CODE", "ititlecode"},
                 {"TITLE_CODE_ID", "ititlecodeid"},
                 {"TITLE_SENT_TO", "ititlesentto"},
                 {"ZONE_ID", "izoneid"},
                 {"ROUTE_ID", "irouteid"},
                 {"DISPATCH_DRIVER", "idispatchdriver"},
                 {"TOW_FEE", "itowfee"},
                 {"LOT_ROW", "ilotrow"},
                 {"LOT_SLOT", "ilotslot"},
                 {"TOW_MILES", "itowmiles"},
                 {"TOW_CHECK", "itowcheck"},
                 {"TOW_CHECK_AMT", "itowcheckamt"},
                 {"SCHED_PICKUP_DATE", "ischedpickupdate"},
                 {"SCHED_PICKUP_START_TIME", "ischedpickupstart"},
                 {"SCHED_PICKUP_END_TIME", "ischedpickupend"},
                 {"ADJUSTER_COMMENTS", "iadjustercomments"}};

// Empty text is no value, as the database stores it.
QVariant storedValue(const QVariant &value)
{
    // An invalid QVariant is returned for no value, so PostAll has a single isNull() test for an
    // unset variant, a typed null and blank text.
    if (!value.isValid() || value.isNull())
        return {};
    // Only text made entirely of blanks counts as empty. A box cleared to "" or "  " over a field
    // that was null therefore compares equal to its old value and is not reported as a change.
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return {};
    // Other values pass through untouched, so blanks around real text are kept: " Red" is sent as
    // " Red".
    return value;
}

} // namespace

// Builds every tab before any record is open, so nothing here may depend on field values; those
// arrive through the afterOpen, afterScroll and afterCancel connections. The widgets belong to
// their Qt parents. Order matters in places: controls found by name or by layout position must
// already be added, and the signal connections at the end expect the buttons and lists they
// refresh to exist.
TfrmEditCarDestPool::TfrmEditCarDestPool(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
    , PageControl(Named("PageControl", new QTabWidget(pnlClient)))
    , tshMain(Named("tshMain", new QWidget(PageControl)))
    , tshLocation(Named("tshLocation", new QWidget(PageControl)))
    , tshTitle(Named("tshTitle", new QWidget(PageControl)))
    , tshTow(Named("tshTow", new QWidget(PageControl)))
    , tshBuyer(Named("tshBuyer", new QWidget(PageControl)))
    , tshConditionReport(Named("tshConditionReport", new QWidget(PageControl)))
    , tshNetwork(Named("tshNetwork", new QWidget(PageControl)))
    , adsYards(Named("adsYards", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditCarDestPool"));
    setWindowTitle(QStringLiteral("Network Vehicle"));
    resize(820, 520);
    // The origin pool's record, as the network view shows it to the destination.
    adsMaster->SetSQL(QStringLiteral("select a.* from v_pl_dovrel a where a.id = :key"));
    auto *client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(PageControl);
    PageControl->addTab(tshMain, QStringLiteral("Vehicle"));
    PageControl->addTab(tshLocation, QStringLiteral("Location"));
    PageControl->addTab(tshTitle, QStringLiteral("Title"));
    PageControl->addTab(tshTow, QStringLiteral("Tow In"));
    PageControl->addTab(tshBuyer, QStringLiteral("Buyer"));
    PageControl->addTab(tshConditionReport, QStringLiteral("Condition Report"));
    PageControl->addTab(tshNetwork, QStringLiteral("Network"));
    // The query is only set here. Its icarid parameter is filled in loadLookups, once the master
    // record and its connection are there, because the yards on offer depend on the vehicle.
    adsYards->SetSQL(QStringLiteral("select Y.id, Y.name, Y.offered from pkg_pl_dovrel.network_yards(:icarid) Y"));
    createLookups();

    // The vehicle as the destination handles it: the description, claim, condition and value
    // change here (the server writes them to the origin's row); where it comes from, its vendor
    // and its stages are shown only. The representative and office change through "Rep?".
    auto *columns = new QHBoxLayout(tshMain);
    auto *left = new TFormRows(tshMain);
    auto *rightColumn = new QVBoxLayout;
    auto *right = new TFormRows(tshMain);
    // The vendor, office and representative boxes stay off with their labels: the data controls
    // enable themselves whenever they show a field, so their panel is what keeps them off.
    auto *pnlVendor = Named("pnlVendor", new QWidget(tshMain));
    auto *vendorRows = new TFormRows(pnlVendor);
    vendorRows->setContentsMargins(0, 0, 0, 0);
    pnlVendor->setLayout(vendorRows);
    pnlVendor->setEnabled(false);
    // A separate set of rows is needed because the switched-off vendor panel sits in the middle of
    // the right column; these rows go below it, while those in right stay above it.
    auto *rightBottom = new TFormRows(tshMain);
    rightColumn->addLayout(right);
    rightColumn->addWidget(pnlVendor);
    rightColumn->addLayout(rightBottom);
    rightColumn->addStretch(1);
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(rightColumn, 1);
    const struct
    {
        const char *name, *caption, *field;
        // False makes the box read-only through its data link. The fields marked false here are
        // also absent from kEditable, so the two lists have to be changed together.
        bool editable;
    } shown[] = {{"txtCtrlNum", "Stock #:", "CTRL_NUM", false},
                 {"txtOriginPool", "Original Auction:", "ORIGIN_POOL_NAME", false},
                 {"txtAltStockNum", "Alt.Stock #:", "ALT_STOCK_NUM", true},
                 {"txtVIN", "VIN:", "VIN", true},
                 {"txtYear", "Year:", "YEAR", true},
                 {"txtMake", "Make:", "MAKE", true},
                 {"txtModel", "Model:", "MODEL", true},
                 {"txtColor", "Color:", "COLOR", true},
                 {nullptr, "Car Type:", "TYPE", true},
                 {"txtMileage", "Mileage:", "MILEAGE_CURRENT", true},
                 {"txtACV", "ACV:", "ACV", true},
                 {"txtMinimumBid", "Min.Bid:", "MINIMUM_BID", true},
                 {"txtTitleNum", "Title #:", "TITLE_NUM", true},
                 {"txtClaimNum", "Claim #:", "CLAIM_NUM", true},
                 {"txtInsured", "Insured:", "INSURED", true},
                 {"txtClaimant", "Claimant:", "CLAIMANT", true},
                 {"txtVendor", "Vendor:", "VENDOR_NAME", false},
                 {"txtOffice", "Office:", "OFFICE_NAME", false},
                 {"txtAdjuster", "Rep.:", "ADJUSTER_NAME", false},
                 {"txtReleaseDate", "Release Date:", "RELEASE_DATE", false}};
    // Counts the entries of shown, and the position alone decides the column, so inserting or
    // moving an entry shifts the ones after it.
    int row = 0;
    for (const auto &s : shown) {
        const int at = row++;
        // Positions 0 to 11 go left, 12 to 15 top right, 16 to 18 into the switched-off vendor
        // panel, and the rest below it. For example "Min.Bid:" is entry 11 and ends the left
        // column, "Title #:" is 12 and starts the right one, "Vendor:" is 16 and "Release Date:"
        // is 19. An entry added before "Vendor:" would push "Claimant:" into the panel and turn it
        // off, unless these limits move too.
        TFormRows *rows = at < 12 ? left : at < 16 ? right : at < 19 ? vendorRows : rightBottom;
        // The first entry bound for the bottom rows brings the button in ahead of itself, so
        // "Rep?" stands between the vendor panel and the release date. The null test keeps a
        // second bottom entry from adding another button.
        if (rows == rightBottom && !btnRepresentative) {
            btnRepresentative = rows->Add(QString(), Named("btnRepresentative", new QPushButton(QStringLiteral("Rep?"), tshMain)));
            btnRepresentative->setAccessibleName(QStringLiteral("Rep?"));
            btnRepresentative->setToolTip(QStringLiteral("Select Representative and Vendor/Office by representative name..."));
            // The vendor, office and representative are the origin pool's: their button is off
            // here, as their boxes are.
            btnRepresentative->setEnabled(false);
        }
        // A null name marks the one entry of the table that needs a combo box instead of a plain
        // edit.
        if (!s.name) {
            // The vehicle types of the pool's domain, and any other may be typed.
            cmbVehicleType = rows->AddField<TDBComboBox>(QLatin1String(s.caption), "cmbVehicleType", adsMaster, QLatin1String(s.field));
            cmbVehicleType->setEditable(true);
            // The captions in the table end with a colon, which is cut off for assistive
            // technology: "Car Type:" is announced as "Car Type".
            cmbVehicleType->setAccessibleName(QString::fromLatin1(s.caption).chopped(1));
            continue;
        }
        auto *box = rows->AddField<TDBEdit>(QLatin1String(s.caption), s.name, adsMaster, QLatin1String(s.field));
        // Read-only is set on the data link rather than by disabling the box, since the data
        // controls switch themselves on again when they show a field.
        box->DataLink().SetReadOnly(!s.editable);
        box->setAccessibleName(QString::fromLatin1(s.caption).chopped(1));
    }
    // The damages, from the damage list (the pool's own list where it runs whole-car auctions),
    // and the internal status from the pool's list.
    const auto lookupBox = [this](TFormRows *rows, const QString &caption, const char *name, const char *field,
                                  TAstaClientDataSet *list, const QString &key, const QString &shownField) {
        auto *box = rows->AddField<TDBLookupCombo>(caption + u':', name, adsMaster, QLatin1String(field));
        box->SetLookup(list, key, shownField);
        box->setAccessibleName(caption);
        return box;
    };
    // Key and shown column are both the name, so the record stores the damage as text and not as
    // the id of a list row. The secondary damage and the internal status work the same way with
    // their own columns.
    cmbPrimaryDamage = lookupBox(right, QStringLiteral("Primary Damage"), "cmbPrimaryDamage", "PRIMARY_DAMAGE", adsDamage,
                                 QStringLiteral("name"), QStringLiteral("name"));
    cmbSecondaryDamage = lookupBox(right, QStringLiteral("Secondary Damage"), "cmbSecondaryDamage", "SECONDARY_DAMAGE", adsDamage,
                                   QStringLiteral("name"), QStringLiteral("name"));
    cmbInternalStatus = lookupBox(right, QStringLiteral("Internal Status"), "cmbInternalStatus", "INTERNAL_STATUS",
                                  adsInternalStatus, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    // The pickup date changes here whether or not the vehicle is locked for the network.
    dtpPickupDate = rightBottom->AddField<TDBDateEdit>(QStringLiteral("Pickup Date:"), "dtpPickupDate", adsMaster,
                                                       QStringLiteral("PICKUP_DATE"));
    dtpPickupDate->setAccessibleName(QStringLiteral("Pickup Date"));
    chkKeys = left->AddField<TDBCheckBox>(QString(), "chkKeys", adsMaster, QStringLiteral("KEYS"));
    chkKeys->setText(QStringLiteral("Keys"));
    chkOperable = left->AddField<TDBCheckBox>(QString(), "chkOperable", adsMaster, QStringLiteral("OPERABLE"));
    chkOperable->setText(QStringLiteral("Operable"));
    // One of two boxes on LOCATION_ID; the other is on the Location tab. Both are made by
    // addYardBox, so the network lock turns them off together.
    txtPool_Location = addYardBox(rightBottom, QStringLiteral("Yard:"), "txtPool_Location");
    // Takes the label in the first cell of the left column, the "Stock #:" caption, which
    // UpdateActions uses to show the lock state as a tooltip. Another row placed first would move
    // the tooltip to that row's label.
    m_firstLabel = qobject_cast<QLabel *>(left->itemAtPosition(0, 0)->widget());

    // Where the vehicle is picked up and the yard it is towed to.
    auto *place = new QHBoxLayout(tshLocation);
    auto *placeLeft = new TFormRows(tshLocation);
    auto *placeRight = new TFormRows(tshLocation);
    place->addLayout(placeLeft, 1);
    place->addSpacing(12);
    place->addLayout(placeRight, 1);
    // The radio group is not bound to the data set, so two paths keep them in step: the handler
    // below writes the user's choice to the field, and showBusinessLocation sets the group from
    // the field.
    rgBusinessLocation = placeLeft->Add(QString(), Named("rgBusinessLocation", new TRadioGroup(QString(), tshLocation)));
    rgBusinessLocation->SetItems({QStringLiteral("Business"), QStringLiteral("Residence")});
    rgBusinessLocation->SetColumns(2);
    // Index 0 (Business) is stored as 1 and index 1 (Residence) as 0. The handler leaves when the
    // field already says the same, so the record does not enter edit mode for nothing: with 0 or
    // no value stored, number() gives 0, and index 1 also maps to 0. A real change calls Edit()
    // first because the field may only be set in edit mode.
    connect(rgBusinessLocation, &TRadioGroup::itemIndexChanged, this, [this](int index) {
        if (index < 0 || !adsMaster->Active() || adsMaster->IsEmpty() || number("BUSINESS_LOCATION") == (index == 0 ? 1 : 0))
            return;
        adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("BUSINESS_LOCATION"))->SetValue(index == 0 ? 1 : 0);
    });
    // Cancel is included because it puts the old field value back, and an unbound group would
    // otherwise go on showing the abandoned choice.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterCancel})
        connect(adsMaster, signal, this, &TfrmEditCarDestPool::showBusinessLocation);
    const struct
    {
        const char *name, *caption, *field;
    } placeRows[] = {{"txtLocationName", "Location Name", "LOCATION_NAME"},
                     {"txtLocationContact", "Contact", "LOCATION_CONTACT"},
                     {"txtLocationAddress", "Address", "LOCATION_ADDRESS"},
                     {"txtLocationCity", "City", "LOCATION_CITY"},
                     {"txtLocationState", "State", "LOCATION_STATE"},
                     {"txtLocationZip", "Zip", "LOCATION_ZIP"}};
    for (const auto &r : placeRows)
        placeLeft->AddField<TDBEdit>(QLatin1String(r.caption), r.name, adsMaster, QLatin1String(r.field));
    // The county is offered from the counties of the state, and any other may be typed.
    txtLocationCounty = placeLeft->AddField<TDBComboBox>(QStringLiteral("County"), "txtLocationCounty", adsMaster,
                                                         QStringLiteral("LOCATION_COUNTY"));
    txtLocationCounty->setEditable(true);
    // The state box is found by the name it got in the loop above, so this has to come after that
    // loop. editingFinished fires on Enter or when the focus leaves, which spares a query for each
    // letter typed.
    connect(findChild<TDBEdit *>(QStringLiteral("txtLocationState")), &QLineEdit::editingFinished, this,
            &TfrmEditCarDestPool::loadCounties);
    // The zone and route of the vehicle's pool; choosing one brings its tow fee (a route its
    // driver too), as in the vehicle's own editor.
    cmbZone = placeLeft->AddField<TDBLookupCombo>(QStringLiteral("Zone"), "cmbZone", adsMaster, QStringLiteral("ZONE_ID"));
    cmbZone->SetLookup(adsZone, QStringLiteral("id"), QStringLiteral("name"));
    cmbRoute = placeLeft->AddField<TDBLookupCombo>(QStringLiteral("Route"), "cmbRoute", adsMaster, QStringLiteral("ROUTE_ID"));
    cmbRoute->SetLookup(adsRoute, QStringLiteral("id"), QStringLiteral("name"));
    // activated comes only from a choice by the user, not from the box following the record.
    // Showing a vehicle therefore does not replace the tow fee it already has.
    connect(cmbZone, &QComboBox::activated, this, [this] { chooseZoneOrRoute(adsZone, cmbZone); });
    connect(cmbRoute, &QComboBox::activated, this, [this] { chooseZoneOrRoute(adsRoute, cmbRoute); });
    // At this point rowCount() is one past the last filled row, so the spare height goes to an
    // empty row and the fields stay together at the top. It has to follow the last field added.
    placeLeft->setRowStretch(placeLeft->rowCount(), 1);
    placeRight->AddField<TDBEdit>(QStringLiteral("Phone Business"), "txtPhoneBusiness", adsMaster, QStringLiteral("PHONE_BUSINESS"));
    placeRight->AddField<TDBEdit>(QStringLiteral("Phone Home"), "txtPhoneHome", adsMaster, QStringLiteral("PHONE_HOME"));
    placeRight->AddField<TDBEdit>(QStringLiteral("Directions"), "txtLocationDirections", adsMaster,
                                  QStringLiteral("LOCATION_DIRECTIONS"));
    placeRight->AddField<TDBEdit>(QStringLiteral("Cross Streets"), "txtLocationXStreets", adsMaster,
                                  QStringLiteral("LOCATION_XSTREETS"));
    cmbDispatchDriver = placeRight->AddField<TDBLookupCombo>(QStringLiteral("Pickup Driver"), "cmbDispatchDriver", adsMaster,
                                                             QStringLiteral("DISPATCH_DRIVER"));
    // The driver is stored by its description, not by an id, since key and shown column are the
    // same.
    cmbDispatchDriver->SetLookup(adsDriver, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    placeRight->AddField<TDBEdit>(QStringLiteral("Tow Fee"), "txtTowFee", adsMaster, QStringLiteral("TOW_FEE"))
        ->setToolTip(QStringLiteral("This is how much the Driver Gets Paid on his reports.  It is not shown to the Vendor"));
    txtTowYard = addYardBox(placeRight, QStringLiteral("Auction Yard"), "txtTowYard");
    placeRight->setRowStretch(placeRight->rowCount(), 1);

    // The title's way through the yard.
    auto *titlePage = new QVBoxLayout(tshTitle);
    auto *titleColumns = new QHBoxLayout;
    titlePage->addLayout(titleColumns);
    auto *titleRows = new TFormRows(tshTitle);
    titleColumns->addLayout(titleRows, 1);
    titleColumns->addStretch(1);
    const struct
    {
        const char *name, *caption, *field, *hint;
    } titleDates[] = {{"dtpTitleVendorReceived", "Original Title In", "TITLE_VENDOR_RECEIVED_DATE",
                       "This is the date the auction got the original (clean) title from the vendor"},
                      {"dtpTitleStateSent", "Original Title Out", "TITLE_STATE_SENT_DATE",
                       "This is when the title is sent to the State for processing..."},
                      {"dtpTitleStateReceived", "Final Title In", "TITLE_STATE_RECEIVED_DATE",
                       "This is the date the auction got the correct sellable title from the state or vendor"},
                      {"dtpTitleBuyerSent", "Final Title Out", "TITLE_BUYER_SENT_DATE",
                       "Rarely used.  Removes vehicle from the Titles tab if set.  Used by auctions that have buyers come back "
                       "days after the sale to pickup titles."}};
    for (const auto &d : titleDates)
        titleRows->AddField<TDBDateEdit>(QLatin1String(d.caption), d.name, adsMaster, QLatin1String(d.field))
            ->setToolTip(QLatin1String(d.hint));
    buildTitleChoices(titleRows, titlePage);
    connect(btnRepresentative, &QPushButton::clicked, this, &TfrmEditCarDestPool::ChooseRepresentative);
    // Closing this editor closes the local copy's too.
    connect(this, &QDialog::finished, this, [this] {
        // Only a car window opened through localWindow is remembered in m_localCar. The pointer is
        // cleared afterwards, so a later finish does not touch a window that has already been
        // closed.
        if (m_localCar) {
            m_localCar->close();
            m_localCar->hide();
        }
        m_localCar = nullptr;
    });
    // Done this late because the Keys and Operable boxes are added to the left column after the
    // table's loop; the stretch belongs below them.
    left->setRowStretch(left->rowCount(), 1);

    auto *page = new QHBoxLayout(tshNetwork);
    auto *original = new QGroupBox(QStringLiteral("Original Network Vehicle"), tshNetwork);
    original->setObjectName(QStringLiteral("grpOriginal"));
    auto *originalRows = new QVBoxLayout(original);
    // A plain check box and not a data control: it stays disabled, and UpdateActions sets it from
    // DOVREL_LOCKED.
    chkDovrelLocked = Named("chkDovrelLocked", new QCheckBox(QStringLiteral("Network Locked"), original));
    chkDovrelLocked->setEnabled(false);
    originalRows->addWidget(chkDovrelLocked);
    // Creates one button of the Network tab and wires it up. The owner is also the context of the
    // connection, so Qt drops the handler when the group box is destroyed. Whether the button is
    // on is not decided here but, for the copy actions, in UpdateActions.
    const auto button = [](QWidget *owner, QLayout *layout, const char *name, const QString &caption, const QString &hint,
                           auto handler) {
        auto *b = Named(name, new QPushButton(caption, owner));
        b->setToolTip(hint);
        b->setAccessibleName(caption);
        layout->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, owner, handler);
        return b;
    };
    btnCreateLocalCar = button(original, originalRows, "btnCreateLocalCar", QStringLiteral("Create Local Car..."),
                               QStringLiteral("To create a local copy of this network car to use it in any local auction..."),
                               [this] { CreateLocalCar(); });
    btnSyncLocalCopy = button(original, originalRows, "btnSyncLocalCopy", QStringLiteral("Sync. Local Copy..."),
                              QStringLiteral("To sync the local copy with the original network car. It copies All documents as well..."),
                              [this] { SyncLocalCopy(); });
    btnPicsToLocal = button(original, originalRows, "btnPicsToLocal", QStringLiteral("Pics: Original --> Local"),
                            QStringLiteral("To Copy Up to 12 photos of Original Car to the Local Copy..."), [this] { CopyPhotos(true); });
    btnPicsFromLocal = button(original, originalRows, "btnPicsFromLocal", QStringLiteral("Pics: Original <-- Local"),
                              QStringLiteral("To Copy Up to 12 photos of the Local Copy to Original Car..."), [this] { CopyPhotos(false); });
    btnAllFromLocal = button(original, originalRows, "btnAllFromLocal", QStringLiteral("All: Original <-- Local"),
                             QStringLiteral("To Copy All Documants and Photos of the Local Copy to Original Car..."),
                             [this] { CopyAllFromLocal(); });
    btnDeleteLocalCar = button(original, originalRows, "btnDeleteLocalCar", QStringLiteral("Delete Local Car..."), QString(),
                               [this] { DeleteLocalCar(); });
    originalRows->addStretch(1);
    page->addWidget(original);

    auto *local = new QGroupBox(QStringLiteral("Local Network Vehicle"), tshNetwork);
    local->setObjectName(QStringLiteral("grpLocal"));
    auto *localColumn = new QVBoxLayout(local);
    auto *ids = new TFormRows(local);
    localColumn->addLayout(ids);
    txtDovrelPoolId = ids->AddField<TDBEdit>(QStringLiteral("Network Pool ID"), "txtDovrelPoolId", adsMaster, QStringLiteral("DOVREL_POOL_ID"));
    txtDovrelInventoryId = ids->AddField<TDBEdit>(QStringLiteral("Network Inventory ID"), "txtDovrelInventoryId", adsMaster,
                                                  QStringLiteral("DOVREL_INVENTORY_ID"));
    txtDovrelInventoryId->setToolTip(QStringLiteral("Local Car Inventory ID. Use Open Local Car button to see it..."));
    txtLocalCtrlNum = ids->AddField<TDBEdit>(QStringLiteral("Local Stock #"), "txtLocalCtrlNum", adsMaster, QStringLiteral("LOCAL_CTRL_NUM"));
    // These ids and the stock number tie the vehicle to its local copy and are changed by the
    // server's routines, not by typing. They are not in kEditable either, so PostAll does not send
    // them.
    for (TDBEdit *box : {txtDovrelPoolId, txtDovrelInventoryId, txtLocalCtrlNum})
        box->DataLink().SetReadOnly(true);
    using W = LocalWindow;
    btnOpenLocalCar = button(local, localColumn, "btnOpenLocalCar", QStringLiteral("Open Local Car"), QString(),
                             [this] { localWindow(W::OpenCar); });
    btnLocalComments = button(local, localColumn, "btnLocalComments", QStringLiteral("Local Car Comments"), QString(),
                              [this] { localWindow(W::Comments); });
    btnLocalCharges = button(local, localColumn, "btnLocalCharges", QStringLiteral("Local Car Charges"), QString(),
                             [this] { localWindow(W::Charges); });
    btnLocalInternalCharges = button(local, localColumn, "btnLocalInternalCharges", QStringLiteral("Local Car Internal Charges"),
                                     QString(), [this] { localWindow(W::InternalCharges); });
    btnLocalDispatch = button(local, localColumn, "btnLocalDispatch", QStringLiteral("Local Car Dispatch"), QString(),
                              [this] { localWindow(W::Dispatch); });
    auto *print = new QGroupBox(QStringLiteral("Print"), local);
    auto *printRow = new QHBoxLayout(print);
    btnPreviewSticker = button(print, printRow, "btnPreviewSticker", QStringLiteral("Preview Sticker"), QString(),
                               [this] { localWindow(W::PreviewSticker); });
    btnPrintSticker = button(print, printRow, "btnPrintSticker", QStringLiteral("Print Sticker"), QString(),
                             [this] { localWindow(W::PrintSticker); });
    btnChangeHistory = button(print, printRow, "btnChangeHistory", QStringLiteral("Change History"), QString(),
                              [this] { localWindow(W::ChangeHistory); });
    localColumn->addWidget(print);
    localColumn->addStretch(1);
    page->addWidget(local);

    // Held in a member so the copying can be replaced without touching the methods that call it.
    // The data module is asked for at the time of the call, and a missing one counts as a failed
    // copy, which the callers report. The order is source id, then target id; photosOnly limits
    // the copy to the photos.
    CopyFiles = [this](qint64 fromId, qint64 toId, bool photosOnly) {
        TdmMain *dm = DataModule();
        if (!dm)
            return false;
        const QString from = QString::number(fromId), to = QString::number(toId);
        return photosOnly ? dm->CopyCarPhotos(from, to) : dm->CopyCarFiles(from, to);
    };
    buildTowPage();
    buildBuyerPage();
    buildConditionReportPage();
    // Qt runs direct connections in the order they were made, so the lists are filled before
    // UpdateActions sets the controls. The lists are tied to opening only, not to scrolling,
    // because each load means queries to the server.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditCarDestPool::loadLookups);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditCarDestPool::UpdateActions);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditCarDestPool::UpdateActions);
}

// Sets the buttons once more when the window appears, so they are right even when no record was
// opened and no data set signal came.
void TfrmEditCarDestPool::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    UpdateActions();
}

// Reads a field of the current row as a whole number and gives 0 for a closed or empty data set,
// an absent field, a null and any text that is not a whole number. Callers can thus test for > 0
// without checking for a row first. It does not suit amounts: "12.50" gives 0 as well.
qint64 TfrmEditCarDestPool::number(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString().trimmed().toLongLong() : 0;
}

// The id of the local copy as last read from the server, or 0 when there is none. After a routine
// has created or deleted the copy the value is out of date until reread() has run.
qint64 TfrmEditCarDestPool::LocalId() const
{
    return number("DOVREL_INVENTORY_ID");
}

// Adds a yard box inside a panel of its own and records the panel and its caption label in
// m_yardControls, the list UpdateActions switches on and off. A yard box added without this helper
// would stay usable on a locked vehicle.
TDBLookupCombo *TfrmEditCarDestPool::addYardBox(TFormRows *rows, const QString &caption, const char *name)
{
    // The data controls enable themselves whenever they show a field: the panel is what the
    // network lock turns off.
    auto *panel = new QWidget(rows->Owner());
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = Named(name, new TDBLookupCombo(panel));
    box->SetDataSource(adsMaster, QStringLiteral("LOCATION_ID"));
    box->SetLookup(adsYards, QStringLiteral("id"), QStringLiteral("name"));
    // Callers pass the caption with or without a colon: "Yard:" becomes "Yard", and "Auction Yard"
    // stays as it is.
    box->setAccessibleName(caption.endsWith(u':') ? caption.chopped(1) : caption);
    box->setMinimumContentsLength(24);
    layout->addWidget(box);
    rows->Add(caption, panel);
    // The caption label is the first cell of the row just added, so this line must directly follow
    // Add. With another row in between, the wrong label would be dimmed along with the yard.
    m_yardControls << panel << rows->itemAtPosition(rows->rowCount() - 1, 0)->widget();
    return box;
}

// Runs each time the master record opens. The three loads are independent: a failure with the
// yards is shown to the user and the counties and pool lists are still loaded.
void TfrmEditCarDestPool::loadLookups()
{
    // Closed before anything else, so the yards of an earlier vehicle are not offered when there
    // is no connection or the new query fails.
    adsYards->Close();
    if (TDataConnection *connection = adsMaster->Connection()) {
        adsYards->SetConnection(connection);
        adsYards->ParamByName(QStringLiteral("icarid"))->SetValue(Key.toLongLong());
        try {
            adsYards->Open();
        } catch (const std::exception &e) {
            Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
        }
    }
    loadCounties();
    loadPoolLists();
}

// Fills the county list for the state in the current record, ignoring the case of the state code.
// The items are replaced on every path, so with no state, no connection or a failed query the
// counties of the previous state do not linger. The list is only an offer, as the box also takes
// typed text.
void TfrmEditCarDestPool::loadCounties()
{
    TDataConnection *connection = adsMaster->Connection();
    const QString state = adsMaster->Active() && !adsMaster->IsEmpty()
                              ? adsMaster->FieldByName(QStringLiteral("LOCATION_STATE"))->AsString().trimmed()
                              : QString();
    QStringList counties;
    if (connection && !state.isEmpty()) {
        TAstaClientDataSet list;
        list.SetConnection(connection);
        list.SetSQL(QStringLiteral("select county_name from v_pl_state_county where upper(statecode)=upper(:state) order by county_name"));
        list.ParamByName(QStringLiteral("state"))->SetValue(state);
        try {
            list.Open();
            for (int row = 0; row < list.RecordCount(); ++row)
                counties << list.CellValue(row, 0).toString();
        } catch (const std::exception &e) {
            Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
        }
    }
    txtLocationCounty->SetItems(counties);
}

// Copies the stored value to the radio group: no row selects nothing, 1 selects Business, and
// anything else, a missing value included, selects Residence.
void TfrmEditCarDestPool::showBusinessLocation()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    // Showing the stored value is not a choice by the user. With the signals blocked, the handler
    // that puts the record into edit mode cannot run from here.
    const QSignalBlocker quiet(rgBusinessLocation);
    rgBusinessLocation->SetItemIndex(!row ? -1 : number("BUSINESS_LOCATION") == 1 ? 0 : 1);
}

// The one place that turns the state of the row into enabled controls, so it has to run after
// anything that changes the lock or the local id. Creating needs a locked vehicle without a local
// copy; deleting, syncing and copying need an existing copy. With DOVREL_LOCKED 1 and local id 0
// only the create button of these six is on; once the id is 45 it goes off and the other five come
// on.
void TfrmEditCarDestPool::UpdateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    // A vehicle locked for the network keeps its yard; the first label says which it is.
    const bool locked = row && number("DOVREL_LOCKED") > 0;
    for (QWidget *control : std::as_const(m_yardControls))
        control->setEnabled(row && !locked);
    // The tooltip stays empty without a row or without a network pool id, as the lock then has
    // nothing to say; otherwise it names the locked or unlocked state.
    if (m_firstLabel)
        m_firstLabel->setToolTip(!row || number("DOVREL_POOL_ID") < 1 ? QString()
                                 : locked                          ? QStringLiteral("Network Car Locked (Auction View)...")
                                                                   : QStringLiteral("Network Car Unlocked (Auction View)..."));
    if (auto *stock = findChild<TDBEdit *>(QStringLiteral("txtCtrlNum")))
        stock->setToolTip(row ? QStringLiteral("Vehilce ID: %1...").arg(number("ID")) : QString());
    // number() gives 0 without a row, so the box is cleared on an empty data set and needs no test
    // of its own.
    chkDovrelLocked->setChecked(number("DOVREL_LOCKED") > 0);
    btnCreateLocalCar->setEnabled(row && number("DOVREL_LOCKED") > 0 && LocalId() <= 0);
    for (QPushButton *b : {btnDeleteLocalCar, btnSyncLocalCopy, btnPicsToLocal, btnPicsFromLocal, btnAllFromLocal})
        b->setEnabled(row && LocalId() > 0);
}

// Needed after each server call that may have changed the vehicle, because those routines write in
// the database and leave the row held here as it was. The buttons are set afterwards since they
// depend on the new lock and local id.
void TfrmEditCarDestPool::reread()
{
    RefreshDataSet(adsMaster);
    UpdateActions();
}

// Calls a routine of the package that needs nothing but the vehicle's key. True means only that
// the call went through: a routine may still report a refusal in its answer, so callers that
// expect one pass result and look into it. A database failure is shown here, and callers simply
// return on false.
bool TfrmEditCarDestPool::callPackage(const QString &routine, ParamList *result)
{
    TDataConnection *connection = adsMaster->Connection();
    if (!connection)
        return false;
    try {
        ParamList params;
        params.add(QStringLiteral("icarid"), Key.toLongLong());
        const ParamList answer = connection->CallProc(QStringLiteral("PKG_PL_DOVREL.") + routine, params);
        if (result)
            *result = answer;
        return true;
    } catch (const std::exception &e) {
        Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
        return false;
    }
}

// Asks first and posts second: the || stops at a No, which leaves the pending edits alone. The
// posting must come before the call because the routine receives only the key and so cannot know
// of values still held in this window. If the posting fails, no copy is made.
void TfrmEditCarDestPool::CreateLocalCar()
{
    if (!Interaction().AskYesNo(this, QApplication::applicationName(),
                                QStringLiteral("Are You Sure You Want to CREATE a Local Copy of This Network Car?")) ||
        !postPending())
        return;
    ParamList answer;
    if (!callPackage(QStringLiteral("CREATE_DOVREL_CAR"), &answer))
        return;
    // The new id is the proof of success. An answer without ocarid falls back to 0 and is treated
    // as a failure, even though the call itself raised no error.
    if (answer.asInteger(QStringLiteral("ocarid"), 0) <= 0) {
        Interaction().Error(this, QApplication::applicationName(),
                            QStringLiteral("Cannot create a local copy of this Network Car!"));
        return;
    }
    reread();
}

// Here the routine reports a refusal as text in oerror instead of raising an error, so a
// successful call is not enough. An empty or blank text means the copy is gone, and the reread
// then clears the local id and turns the create button on again.
void TfrmEditCarDestPool::DeleteLocalCar()
{
    if (!Interaction().AskYesNo(this, QApplication::applicationName(),
                                QStringLiteral("Are You Sure You Want to DELETE a Local Copy of This Network Car?")))
        return;
    ParamList answer;
    if (!callPackage(QStringLiteral("DELETE_DOVREL_CAR"), &answer))
        return;
    const QString error = answer.asString(QStringLiteral("oerror")).trimmed();
    if (!error.isEmpty()) {
        Interaction().Error(this, QApplication::applicationName(),
                            QStringLiteral("Cannot delete a local copy of this Network Car!\r\n\r\n") + error);
        return;
    }
    reread();
}

// Works in two stages that do not undo each other: the server's sync, then on a second question
// the copying of the files. Pending edits are posted first for the same reason as when a copy is
// created. If the files fail to copy, the sync stays in force and only the message tells of it.
void TfrmEditCarDestPool::SyncLocalCopy()
{
    if (!Interaction().AskYesNo(
            this, QApplication::applicationName(),
            QStringLiteral("Are You Sure You Want to SYNC Local Copy And the Original Network Car?\r\n"
                           "It will mark both of them Ready For Sale and prompt you to copy All Documents!")) ||
        !postPending())
        return;
    if (!callPackage(QStringLiteral("SYNC_DOVREL_CAR")))
        return;
    // The && chain carries the logic: a No skips the copy and the message, a Yes runs the copy,
    // and the message appears only when that returns false. The last argument asks for the
    // documents too, not just the photos.
    if (Interaction().AskYesNo(this, QApplication::applicationName(),
                               QStringLiteral("Do You Want to COPY All Documents of the Original Car to its Local Copy?")) &&
        !CopyFiles(Key.toLongLong(), LocalId(), false))
        Interaction().Error(this, QApplication::applicationName(),
                            QStringLiteral("The documents of the original car were not copied to its local copy."));
    reread();
}

// The second half of each copy that includes photos: the files have been handled by then, and this
// has the server carry over the photo names in the same direction. itolocal is 1 from the original
// to the local copy and 0 the other way. Both outcomes end with a reread.
void TfrmEditCarDestPool::copyNames(bool toLocal, bool filesCopied)
{
    // Names of photos that did not arrive would point at nothing: they follow only a copy that worked.
    if (!filesCopied) {
        Interaction().Error(this, QApplication::applicationName(),
                            QStringLiteral("The photos were not copied; the photo names stay as they were."));
        reread();
        return;
    }
    TDataConnection *connection = adsMaster->Connection();
    try {
        ParamList params;
        params.add(QStringLiteral("icarid"), Key.toLongLong());
        params.add(QStringLiteral("itolocal"), toLocal ? 1 : 0);
        connection->CallProc(QStringLiteral("PKG_PL_DOVREL.COPY_PHOTO_NAMES"), params);
    } catch (const std::exception &e) {
        Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
    }
    reread();
}

// Copies the photo files first and the names after them, in the direction toLocal gives. With
// original 100 and local copy 245, true calls CopyFiles(100, 245, true) and false calls
// CopyFiles(245, 100, true). Without a local copy it returns before asking, since there is no
// second vehicle to copy with.
void TfrmEditCarDestPool::CopyPhotos(bool toLocal)
{
    if (LocalId() <= 0 ||
        !Interaction().AskYesNo(
            this, QApplication::applicationName(),
            (toLocal ? QStringLiteral("Are You Sure You Want to COPY Photos of Original Car to the Local Copy?")
                     : QStringLiteral("Are You Sure You Want to COPY Photos of Local Copy to the Original Car?")) +
                QStringLiteral("\r\nIt will copy only All Photos (up to 12)!")))
        return;
    const qint64 original = Key.toLongLong(), local = LocalId();
    const bool copied = toLocal ? CopyFiles(original, local, true) : CopyFiles(local, original, true);
    copyNames(toLocal, copied);
}

void TfrmEditCarDestPool::CopyAllFromLocal()
{
    if (LocalId() <= 0 ||
        !Interaction().AskYesNo(
            this, QApplication::applicationName(),
            QStringLiteral("Are You Sure You Want to COPY ALL Docs and Photos of Local Copy to the Original Car?")))
        return;
    // The argument is evaluated before copyNames is entered, so the files are copied first and
    // their result decides whether the names follow. The false inside CopyFiles takes in the
    // documents, and the leading false means towards the original.
    copyNames(false, CopyFiles(LocalId(), Key.toLongLong(), false));
}

// One entry point for the buttons that open something for the local copy, so the checks for an
// existing copy, posted edits and a data module are made in one place. What opens is given the id
// of the local copy, not Key, which is the id of the original vehicle.
void TfrmEditCarDestPool::localWindow(LocalWindow window)
{
    const qint64 local = LocalId();
    if (local <= 0) {
        Interaction().Inform(this, QApplication::applicationName(),
                             QStringLiteral("There is no local copy of this Network car!"));
        return;
    }
    // The local copy's own windows post the network vehicle's edits first; its prints and
    // history show what is stored.
    const bool posts = window != LocalWindow::PreviewSticker && window != LocalWindow::PrintSticker
        && window != LocalWindow::ChangeHistory;
    // A failed posting has already shown its message, so the window is simply not opened and the
    // edits stay in place to be corrected.
    if (posts && !postPending())
        return;
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    switch (window) {
    case LocalWindow::OpenCar:
        // The only window whose pointer is kept, so that it can be closed together with this
        // editor.
        m_localCar = TSeam<TInventoryContract>::Get().ShowCar({*dm, this}, local);
        break;
    case LocalWindow::Comments:
        TSeam<TInventoryContract>::Get().Comments({*dm, this}, local);
        break;
    case LocalWindow::Charges:
        TSeam<TAccountingContract>::Get().Charges({*dm, this}, local);
        break;
    case LocalWindow::InternalCharges:
        TSeam<TAccountingContract>::Get().InternalCharges({*dm, this}, local, 0, TInternalChargeScan::None);
        break;
    case LocalWindow::Dispatch:
        TSeam<TIntakeContract>::Get().EditDispatch({*dm, this}, local);
        break;
    case LocalWindow::PreviewSticker:
        TSeam<TPrintingContract>::Get().CarStickers(local, TPaperOut::Previewed());
        break;
    case LocalWindow::PrintSticker:
        TSeam<TPrintingContract>::Get().CarStickers(local, TPaperOut::Printed());
        break;
    case LocalWindow::ChangeHistory:
        TfrmLogHistory(this, dm).Execute(local, false);
        break;
    }
}

// Offers the picker with the present representative preselected by id and hands a valid choice to
// SetRepresentative. A cancelled picker returns no choice, and the record then does not even enter
// edit mode.
void TfrmEditCarDestPool::ChooseRepresentative()
{
    TdmMain *dm = DataModule();
    if (!dm || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // The picker over the pool's vendor domain (the server refuses a vendor outside the
    // network's domains when the edits are posted); a choice without an office is none.
    const std::optional<TRepresentativeChoice> choice =
        TSeam<TIntakeContract>::Get().PickRepresentative({*dm, this}, number("ADJUSTER_ID"), false);
    if (choice && choice->OfficeId > 0)
        SetRepresentative(choice->RepresentativeId, choice->OfficeId);
}

// Changes the record in memory only. The two ids are in kEditable and reach the server with the
// next PostAll; the three names are there for display and are not sent. The names are queried
// before Edit() is called, so a failed query leaves the record untouched.
void TfrmEditCarDestPool::SetRepresentative(qint64 representativeId, qint64 officeId)
{
    // The names as the session sees them; the server checks the choice when the edits are posted.
    TDataConnection *connection = adsMaster->Connection();
    if (!connection || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    TAstaClientDataSet names;
    names.SetConnection(connection);
    names.SetSQL(QStringLiteral("select F.name as office_name, C.name as vendor_name, "
                                "(select A.name from pl_orgbox A where A.id = :adjuster_id) as adjuster_name "
                                "from pl_orgbox F join pl_company C on C.id = F.company_id where F.id = :office_id"));
    // An id of 0 or less becomes null, for which the inner select finds no representative and
    // yields no name, while the office and vendor are still found.
    names.ParamByName(QStringLiteral("adjuster_id"))->SetValue(representativeId > 0 ? QVariant(representativeId) : QVariant());
    names.ParamByName(QStringLiteral("office_id"))->SetValue(officeId);
    try {
        names.Open();
    } catch (const std::exception &e) {
        Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
        return;
    }
    // An office that is not found gives an empty result, and reading a field of it would have no
    // row to read from. Returning no value clears the displayed names instead.
    const auto name = [&names](const char *field) {
        return names.IsEmpty() ? QVariant() : names.FieldByName(QLatin1String(field))->Value();
    };
    adsMaster->Edit();
    adsMaster->FieldByName(QStringLiteral("ADJUSTER_ID"))->SetValue(representativeId > 0 ? QVariant(representativeId) : QVariant());
    adsMaster->FieldByName(QStringLiteral("FILING_ID"))->SetValue(officeId > 0 ? QVariant(officeId) : QVariant());
    // The representative's name is shown only together with an office that was found; otherwise
    // both are cleared.
    adsMaster->FieldByName(QStringLiteral("ADJUSTER_NAME"))->SetValue(name("office_name").isNull() ? QVariant() : name("adjuster_name"));
    adsMaster->FieldByName(QStringLiteral("OFFICE_NAME"))->SetValue(name("office_name"));
    adsMaster->FieldByName(QStringLiteral("VENDOR_NAME"))->SetValue(name("vendor_name"));
}

// Sends the edits through the server routine instead of posting the data set. All values of
// kEditable go along, and ichanged says which of them the user changed: after a new colour and a
// changed key flag it holds "COLOR,KEYS", in the order of the table. Errors are thrown, not shown,
// so that the caller decides what happens; postPending turns them into messages.
void TfrmEditCarDestPool::PostAll()
{
    if (!adsMaster->isEditing())
        return;
    QStringList changed;
    ParamList params;
    params.add(QStringLiteral("icarid"), Key.toLongLong());
    for (const auto &e : kEditable) {
        const TField *field = adsMaster->FieldByName(QLatin1String(e.field));
        const QVariant value = storedValue(field->Value());
        // Both sides go through storedValue and are compared as text, so null against "" is no
        // change, and neither is the same value held in a different variant type.
        if (TField::ValueText(value) != TField::ValueText(storedValue(field->OldValue())))
            changed << QLatin1String(e.field);
        // A null carries no type of its own, so the parameter takes it from the field. Date fields
        // are declared as DateTime here.
        if (value.isNull())
            params.addNull(QLatin1String(e.param), ParamType(quint8(field->DataType() == ColumnType::Date ? ColumnType::DateTime
                                                                                                          : field->DataType())));
        else
            params.add(QLatin1String(e.param), value);
    }
    // A record that was put into edit mode but ended with its old values causes no server call;
    // the edit is just dropped below.
    if (!changed.isEmpty()) {
        TDataConnection *connection = adsMaster->Connection();
        if (!connection)
            throw ZException(QStringLiteral("The network vehicle cannot be saved without a connection."));
        params.add(QStringLiteral("ichanged"), changed.join(QLatin1Char(',')));
        // A refusal or failure throws: the editor stays open with the edits.
        connection->CallProc(QStringLiteral("PKG_PL_DOVREL.UPDATE_NETWORK_CAR"), params);
    }
    // Reached only when the server has accepted the edits or nothing had changed, as a failure
    // leaves by exception above. The edit buffer has served its purpose, but cancelling brings the
    // old values back into view until the row is read again.
    adsMaster->Cancel();
}

// Announces the change under the inventory table and the vehicle's key, the row that was actually
// edited, rather than under the view this editor reads. Without a key there is no row to name, so
// nothing is announced.
void TfrmEditCarDestPool::AnnounceChanges()
{
    if (!Key.isNull())
        RecordChanges().Announce(QStringLiteral("PL_INVENTORY"), Key);
}

// The gate used before actions that rely on the stored vehicle: true when there was nothing to
// post or the posting worked, false once the error has been shown. On false the caller must stop,
// and the edits are still in the window because PostAll threw before its Cancel().
bool TfrmEditCarDestPool::postPending()
{
    if (!adsMaster->isEditing())
        return true;
    try {
        PostAll();
    } catch (const ZException &e) {
        // ZException is caught ahead of the general handler so that its own message() is shown
        // instead of the text from what().
        Interaction().Error(this, QApplication::applicationName(), e.message());
        return false;
    } catch (const std::exception &e) {
        Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
        return false;
    }
    // PostAll ended by cancelling the edit, which left the old values in the row. Reading it again
    // brings in what the server stored, and the caller then works with the current lock and local
    // id.
    reread();
    return true;
}
