// The tow call editor's pages: the call's header, the item's vehicle, route, charges and payments
// tabs, and the item and truck lists.
#include "intake/edittowcall.h"

#include "frame/bases/mdichilddata.h"
#include "frame/bases/notavailable.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/mapslinks.h"
#include "intake/intakeeditor.h"
#include "intake/intakeservices.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// ---- Layout ------------------------------------------------------------------------------

namespace {

// A date with the button that sets or clears it beside it, on one row.
void addMarkedDate(TFormRows *rows, QWidget *parent, const QString &caption, const char *name, TAstaClientDataSet *data,
                   const char *field, const char *button, QAction *act)
{
    // The form takes one widget per row, so the date and its button share a holder. Its zero
    // margins keep the date in line with the boxes of the other rows.
    auto *holder = new QWidget(parent);
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    auto *date = Named(name, new TDBDateTimeEdit(holder));
    date->SetDataSource(data, QLatin1String(field));
    auto *set = Named(button, new QToolButton(holder));
    // The button gets its text and enabled state from the action. The same action can sit in
    // several places: actMarkInTow is on the route page, above the item list and in that list's
    // popup menu.
    set->setDefaultAction(act);
    // Only the date gets a stretch, so it takes the spare width and the button keeps its natural
    // size.
    line->addWidget(date, 1);
    line->addWidget(set);
    rows->Add(caption, holder);
}

} // namespace

// Lays out the call's own fields in two columns, bound to adsMaster; the pages below work on the
// item, its charges and its payments instead. The datasets for call types and customers must exist
// before it runs.
void TfrmEditTowCall::buildHeader(QWidget *parent)
{
    TAstaClientDataSet *m = adsMaster;
    auto *columns = new QHBoxLayout(parent);
    auto *left = new TFormRows(parent);
    auto *right = new TFormRows(parent);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    left->AddField<TDBEdit>(QStringLiteral("Tow Call #"), "txtId", m, QStringLiteral("id"))->setReadOnly(true);
    left->AddField<TDBEdit>(QStringLiteral("Received By"), "txtReceivedBy", m, QStringLiteral("received_by"))->setReadOnly(true);
    left->AddField<TDBDateTimeEdit>(QStringLiteral("Received Date"), "dtpReceivedDate", m, QStringLiteral("received_date"));
    // Both actions are made before the rows that use them, since addMarkedDate hands them straight
    // to its buttons. Their handlers are connected at the end of the method.
    actMarkCallCleared = Named("actMarkCallCleared", new QAction(QStringLiteral("Set Cleared"), this));
    actMarkCallCanceled = Named("actMarkCallCanceled", new QAction(QStringLiteral("Set Cancel"), this));
    addMarkedDate(left, parent, QStringLiteral("Cleared Date"), "dtpClearedDate", m, "cleared_date", "btnSetCleared", actMarkCallCleared);
    addMarkedDate(left, parent, QStringLiteral("Cancel Date"), "dtpCancelDate", m, "cancel_date", "btnSetCancel", actMarkCallCanceled);
    cmbCallType = right->AddField<TDBLookupCombo>(QStringLiteral("Call Type"), "cmbCallType", m, QStringLiteral("call_type"));
    // Key and shown text are the same column, so the call stores the type's description itself.
    // The customer below works differently: the call stores the id and the box shows the name.
    cmbCallType->SetLookup(adsCallType, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    cmbCallType->SetListColumns({{QStringLiteral("sdesc"), QStringLiteral("Tow Call Type")}});
    right->AddField<TDBMemo>(QStringLiteral("Type of Tow Call/Description:"), "memCallDesc", m, QStringLiteral("call_desc"))
        ->setMaximumHeight(48);
    cmbVendor = right->AddField<TDBLookupCombo>(QStringLiteral("Customer"), "cmbVendor", m, QStringLiteral("vendor_id"));
    cmbVendor->SetLookup(adsVendor, QStringLiteral("id"), QStringLiteral("name"));
    // The list shows address and phone beside the name, which helps to tell apart customers with
    // similar names. Only the id is stored in the call.
    cmbVendor->SetListColumns({{QStringLiteral("name"), QStringLiteral("Caller/Vendor Name")}, {QStringLiteral("code"), QStringLiteral("Code #")},
                                  {QStringLiteral("address"), QStringLiteral("Address")}, {QStringLiteral("city"), QStringLiteral("City")},
                                  {QStringLiteral("state"), QStringLiteral("State")}, {QStringLiteral("zip"), QStringLiteral("ZIP")},
                                  {QStringLiteral("phone"), QStringLiteral("Phone #")}});
    // AddField returns the box but not its label, so the label is found as the one whose buddy is
    // the box. The search has to follow the customer's row. The event filter then lets eventFilter
    // open the customer's record on a double click.
    for (QLabel *label : parent->findChildren<QLabel *>()) {
        if (label->buddy() == cmbVendor) {
            m_customerLabel = label;
            label->installEventFilter(this);
        }
    }
    right->AddField<TDBEdit>(QStringLiteral("Requested By"), "txtRequestedBy", m, QStringLiteral("requested_by"));
    right->AddField<TDBEdit>(QStringLiteral("Contact Phone"), "txtContactPhone", m, QStringLiteral("contact_phone"));
    // One method serves both marks, and the column name tells it which date of the call to change.
    connect(actMarkCallCleared, &QAction::triggered, this, [this] { toggleMark(adsMaster, "cleared_date", nullptr); });
    connect(actMarkCallCanceled, &QAction::triggered, this, [this] { toggleMark(adsMaster, "cancel_date", nullptr); });
}

// Both groups show the current item of adsTowCallCars. The payee, decode and preview actions must
// have been made before, because their pointers are read while the buttons are built. The storage
// invoice button is finished later by buildInventoryTab.
QWidget *TfrmEditTowCall::buildVehicleTab()
{
    TAstaClientDataSet *i = adsTowCallCars;
    auto *page = Named("tshVehicle", new QWidget(this));
    auto *columns = new QHBoxLayout(page);
    // Makes a captioned box, adds it to the page with the same stretch as its neighbour and
    // returns the rows to be filled.
    const auto group = [page, columns](const char *name, const QString &caption) {
        auto *box = Named(name, new QGroupBox(caption, page));
        auto *rows = new TFormRows(box);
        box->setLayout(rows);
        columns->addWidget(box, 1);
        return rows;
    };
    TFormRows *payee = group("gbPayeeInfo", QStringLiteral("Payee Info"));
    TFormRows *vehicle = group("gbVehicleDescription", QStringLiteral("Vehicle/Item Description"));
    QToolButton *lookup = LookupDialogButton(page, "btnPayeeLookup");
    // The combo is made by hand so that it can share its row with the lookup button. It therefore
    // gets its field and its list in separate steps, which AddField would otherwise start.
    cmbPayee = AddWithButton(payee, QStringLiteral("Payee"), Named("cmbPayee", new TDBLookupCombo(page)), lookup);
    cmbPayee->SetDataSource(i, QStringLiteral("invoice_orgbox_id"));
    cmbPayee->SetLookup(adsOffice, QStringLiteral("id"), QStringLiteral("name"));
    // The activated signal comes when the user picks an entry, not when moving to another item
    // changes the box. So browsing the list does not overwrite payee details typed by hand, while
    // picking the same office again fills them anew. The signal's index is ignored and the
    // office's key is passed instead.
    connect(cmbPayee, &QComboBox::activated, this, [this] { ChoosePayee(cmbPayee->KeyValue()); });
    connect(lookup, &QToolButton::clicked, this, [this] { LookupPayee(); });
    payee->AddField<TDBEdit>(QStringLiteral("Invoice Id"), "txtInvoiceId", i, QStringLiteral("id"))->setReadOnly(true);
    payee->AddField<TDBDateEdit>(QStringLiteral("Date"), "dtpInvoiceDate", i, QStringLiteral("invoice_date"));
    payee->AddField<TDBEdit>(QStringLiteral("Invoice #"), "txtInvoiceNum", i, QStringLiteral("invoice_num"));
    payee->AddField<TDBEdit>(QStringLiteral("QuickBooks ID"), "txtQBInvoiceId", i, QStringLiteral("qb_invoice_id"));
    payee->AddField<TDBEdit>(QStringLiteral("Tow Call #"), "txtItemCallId", i, QStringLiteral("tow_call_id"))->setReadOnly(true);
    // These are columns of the item, not of the office. ChoosePayee fills them from the office,
    // and they can be changed here afterwards for this item alone.
    for (const auto &[caption, name, field] :
         {std::tuple{"Name", "txtPayeeName", "payee_name"}, std::tuple{"Address", "txtPayeeAddress", "payee_address"},
          std::tuple{"City", "txtPayeeCity", "payee_city"}, std::tuple{"State", "txtPayeeState", "payee_state"},
          std::tuple{"ZIP", "txtPayeeZip", "payee_zip"}})
        payee->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    auto *clearId = Named("btnClearPayeeId", new QToolButton(page));
    clearId->setDefaultAction(actClearPayeeId);
    auto *clearAll = Named("btnClearPayee", new QToolButton(page));
    clearAll->setDefaultAction(actClearPayee);
    // The form adds widgets, not layouts, so a row of buttons is put into an empty widget.
    payee->Add(QString(), new QWidget(page))->setLayout(ButtonRow({clearId, clearAll}));
    // The item's papers; the storage invoice's action comes with the "Inventory" tab.
    QList<QWidget *> papers;
    // The cast gives the null entry the same pair type as the others; with a bare nullptr the list
    // would mix two types and not compile.
    for (const auto &[name, act] : {std::pair{"btnAutoClubInvoice", actAutoClubInvoice}, std::pair{"btnTowInvoice", actTowInvoice},
                                    std::pair{"btnStorageInvoice", static_cast<QAction *>(nullptr)},
                                    std::pair{"btnTowCallDetail", actTowCallDetail}}) {
        // An entry without an action is taken as the storage invoice button and remembered for
        // buildInventoryTab. The other three actions must therefore exist already, or their
        // buttons would be taken for it.
        auto *b = Named(name, new QToolButton(page));
        if (act)
            b->setDefaultAction(act);
        else
            m_vehicleStorageInvoice = b;
        papers << b;
    }
    payee->Add(QString(), new QWidget(page))->setLayout(ButtonRow(papers));

    // These boxes edit the item's own columns. The inventory panel shows columns of the same names
    // from adsCar, so a change made here does not reach the linked vehicle's row through the
    // binding.
    for (const auto &[caption, name, field] :
         {std::tuple{"Year", "txtYear", "year"}, std::tuple{"Make", "txtMake", "make"}, std::tuple{"Model", "txtModel", "model"},
          std::tuple{"License Plate", "txtPlate", "license_plate_num"}, std::tuple{"State", "txtPlateState", "license_plate_state"},
          std::tuple{"Body", "txtBody", "body_type"}, std::tuple{"Color", "txtColor", "color"}})
        vehicle->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    auto *decode = Named("btnDecodeVIN", new QToolButton(page));
    decode->setDefaultAction(actDecodeVIN);
    txtVIN = AddFieldWithButton(vehicle, QStringLiteral("VIN"), "txtVIN", i, QStringLiteral("vin"), decode);
    // textChanged also comes when the box is filled by the dataset, unlike textEdited. The decode
    // button thus follows both typing and moving to another item.
    connect(txtVIN, &QLineEdit::textChanged, this, [this](const QString &text) { actDecodeVIN->setEnabled(!text.isEmpty()); });
    // A box that starts empty sends no textChanged, so the first state has to be set here.
    actDecodeVIN->setEnabled(false);
    vehicle->AddField<TDBMemo>(QStringLiteral("Vehicle Notes"), "memVehicleDesc", i, QStringLiteral("vehicle_desc"))->setMaximumHeight(48);
    vehicle->AddField<TDBEdit>(QStringLiteral("Comments"), "txtTowPosition", i, QStringLiteral("tow_position"));
    return page;
}

// The longer way to choose a payee, through a search window instead of the combo's list. It
// returns true only when an office was chosen and its details were handed on to ChoosePayee.
bool TfrmEditTowCall::LookupPayee()
{
    // There must be an item to receive the payee and an open list of offices to choose from;
    // otherwise no window is shown.
    if (!adsTowCallCars->Active() || adsTowCallCars->IsEmpty() || !adsOffice->Active())
        return false;
    // The window puts the chosen office's id straight into the item's field. That is why the next
    // step reads the id back from the item, and why a false result needs nothing undone here.
    if (!LookupPayeeOffice(this, adsTowCallCars, QStringLiteral("invoice_orgbox_id"), adsOffice))
        return false;
    // The office's name and address become the payee's, as with every change of the payee.
    ChoosePayee(IntakeValue(adsTowCallCars, "invoice_orgbox_id"));
    return true;
}

// Puts the pickup on the left and the delivery on the right, both bound to the current item. The
// helpers defined first build the two sides alike; where one needs to know its side, true means
// pickup and false means delivery.
QWidget *TfrmEditTowCall::buildRouteTab()
{
    TAstaClientDataSet *i = adsTowCallCars;
    auto *page = Named("tshRoute", new QWidget(this));
    auto *columns = new QHBoxLayout(page);
    // Each side is a page control: its address, and its other data.
    const auto side = [page, columns](const char *name, const QString &addressCaption, TFormRows *&address, TFormRows *&other) {
        // Each side becomes a tab widget with two pages. The rows of both pages go back to the
        // caller through the reference parameters.
        auto *pages = Named(name, new QTabWidget(page));
        const auto rowsPage = [pages](const QString &caption) {
            auto *holder = new QWidget(pages);
            auto *rows = new TFormRows(holder);
            holder->setLayout(rows);
            pages->addTab(holder, caption);
            return rows;
        };
        address = rowsPage(addressCaption);
        other = rowsPage(QStringLiteral("Other Data"));
        columns->addWidget(pages, 1);
    };
    // The four pointers are filled by the two calls below and must not be used before them.
    TFormRows *pickup = nullptr, *pickupOther = nullptr, *delivery = nullptr, *deliveryOther = nullptr;
    side("pgcPickup", QStringLiteral("Pickup Address"), pickup, pickupOther);
    side("pgcDelivery", QStringLiteral("Delivery Address"), delivery, deliveryOther);
    // A group of rows inside a page, under its caption.
    const auto group = [](TFormRows *rows, const char *name, const QString &caption) {
        auto *box = Named(name, new QGroupBox(caption, rows->parentWidget()));
        auto *inner = new TFormRows(box);
        box->setLayout(inner);
        rows->Add(QString(), box);
        return inner;
    };
    // Two controls side by side on one row ("Contact/Phone #", "City/County").
    const auto pair = [page](TFormRows *rows, const QString &caption, QWidget *first, QWidget *second) {
        // The holder makes one row out of two boxes, each with half of the width.
        auto *holder = new QWidget(page);
        auto *line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        // The boxes were made as children of the page, before this holder existed, and move into
        // the holder here.
        first->setParent(holder);
        second->setParent(holder);
        line->addWidget(first, 1);
        line->addWidget(second, 1);
        rows->Add(caption, holder);
    };
    // Makes a bound box without placing it, for use in a pair; AddField would give it a row of its
    // own.
    const auto edit = [i, page](const char *name, const char *field) {
        auto *box = Named(name, new TDBEdit(page));
        box->SetDataSource(i, QLatin1String(field));
        return box;
    };
    // The item stores the county's code and the box shows its name. The list is a parameter
    // because pickup and delivery each have their own dataset of counties.
    const auto county = [i, page](const char *name, const char *field, TAstaClientDataSet *counties) {
        auto *box = Named(name, new TDBLookupCombo(page));
        box->SetDataSource(i, QLatin1String(field));
        box->SetLookup(counties, QStringLiteral("county_code"), QStringLiteral("county_name"));
        return box;
    };
    // The item's marks: typed here when they were not marked at the time, or set and cleared.
    const auto mark = [i, page](TFormRows *rows, const QString &caption, const char *name, const char *field, const char *button,
                                QAction *act) { addMarkedDate(rows, page, caption, name, i, field, button, act); };

    pickup->AddField<TDBEdit>(QStringLiteral("Pickup Name"), "txtPickupName", i, QStringLiteral("pickup_name"));
    pair(pickup, QStringLiteral("Contact/Phone #"), edit("txtPickupContact", "pickup_contact"), edit("txtPickupPhone", "pickup_phone"));
    pickup->AddField<TDBEdit>(QStringLiteral("Address 1"), "txtPickupAddress1", i, QStringLiteral("pickup_address_1"));
    pickup->AddField<TDBEdit>(QStringLiteral("Address 2"), "txtPickupAddress2", i, QStringLiteral("pickup_address_2"));
    pair(pickup, QStringLiteral("City/County"), edit("txtPickupCity", "pickup_city"),
         county("cmbPickupCounty", "pickup_county", adsPickupCounty));
    pickup->AddField<TDBEdit>(QStringLiteral("State"), "txtPickupState", i, QStringLiteral("pickup_state"));
    // The ZIP with its decode beside it.
    const auto zipRow = [this, i, page](TFormRows *rows, const char *name, const char *field, const char *button, bool side) {
        // Serves both sides. The flag is captured by value, so each button keeps the side it was
        // made for after this helper has returned.
        auto *holder = new QWidget(page);
        auto *line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        // The object name is more than a label here: the "Show Map" handler finds the box by it.
        // Renaming the box means changing the text there as well.
        auto *zip = Named(name, new TDBEdit(holder));
        zip->SetDataSource(i, QLatin1String(field));
        auto *decode = NamedButton(holder, button, QStringLiteral("..."), QStringLiteral("Decode ZIP to the City and State"));
        connect(decode, &QPushButton::clicked, this, [this, side] { decodeZip(side); });
        line->addWidget(zip, 1);
        line->addWidget(decode);
        rows->Add(QStringLiteral("Zip"), holder);
    };
    zipRow(pickup, "txtPickupZip", "pickup_zip", "btnPickupZip", true);
    // The mileage, the in-tow mark and the towing truck stand in a group of their own below the
    // address, as the matching delivery values do on the other side.
    TFormRows *pickupParams = group(pickup, "gbPickupParams", QStringLiteral("Pickup Params"));
    pickupParams->AddField<TDBEdit>(QStringLiteral("Pickup Odometer"), "txtPickupMileage", i, QStringLiteral("pickup_mileage"));
    mark(pickupParams, QStringLiteral("In-Tow Date"), "dtpInTowDate", "intow_date", "btnSetInTow", actMarkInTow);
    // The item stores the id of a row in this call's truck list, not the name of a truck. Only
    // trucks already on the call can therefore be chosen.
    auto *towing = pickupParams->AddField<TDBLookupCombo>(QStringLiteral("Towing Truck"), "cmbTowingTruck", i,
                                                          QStringLiteral("pickup_tow_call_truck_id"));
    towing->SetLookup(adsCallTrucks, QStringLiteral("id"), QStringLiteral("dispatch_truck"));
    // The row's id is among the columns, so two rows with the same truck name can still be told
    // apart.
    towing->SetListColumns({{QStringLiteral("dispatch_truck"), QStringLiteral("Truck")}, {QStringLiteral("dispatch_driver"), QStringLiteral("Driver")},
                               {QStringLiteral("tfp_name"), QStringLiteral("TFP Name")}, {QStringLiteral("id"), QStringLiteral("Call Truck Id")}});
    for (const auto &[caption, name, field] : {std::tuple{"Notes", "txtPickupNotes", "pickup_notes"},
                                               std::tuple{"X-Streets", "txtPickupXStreets", "pickup_xstreets"},
                                               std::tuple{"Directions", "txtPickupDirections", "pickup_directions"}})
        pickupOther->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    // The owner's data has no page of its own; it sits with the notes and directions on the second
    // pickup page.
    TFormRows *owner = group(pickupOther, "gbOwner", QStringLiteral("Owner"));
    for (const auto &[caption, name, field] : {std::tuple{"Phone", "txtOwnerPhone", "owner_phone"},
                                               std::tuple{"Name", "txtOwnerName", "owner_name"},
                                               std::tuple{"Claim #", "txtOwnerClaimNum", "owner_claim_num"}})
        owner->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    owner->AddField<TDBDateEdit>(QStringLiteral("Date Of Loss:"), "dtpOwnerDol", i, QStringLiteral("owner_dol"));

    delivery->AddField<TDBEdit>(QStringLiteral("Delivery Name"), "txtDeliveryName", i, QStringLiteral("delivery_name"));
    pair(delivery, QStringLiteral("Contact/Phone"), edit("txtDeliveryContact", "delivery_contact"),
         edit("txtDeliveryPhone", "delivery_phone"));
    // The delivery columns are spelled delivery_address1 and delivery_address2, while the pickup
    // ones have one more underscore, as in pickup_address_1. The map and directions handlers below
    // have to follow both spellings.
    delivery->AddField<TDBEdit>(QStringLiteral("Address 1"), "txtDeliveryAddress1", i, QStringLiteral("delivery_address1"));
    delivery->AddField<TDBEdit>(QStringLiteral("Address 2"), "txtDeliveryAddress2", i, QStringLiteral("delivery_address2"));
    pair(delivery, QStringLiteral("City/County"), edit("txtDeliveryCity", "delivery_city"),
         county("cmbDeliveryCounty", "delivery_county", adsDeliveryCounty));
    delivery->AddField<TDBEdit>(QStringLiteral("State"), "txtDeliveryState", i, QStringLiteral("delivery_state"));
    zipRow(delivery, "txtDeliveryZip", "delivery_zip", "btnDeliveryZip", false);
    TFormRows *deliveryParams = group(delivery, "gbDeliveryParams", QStringLiteral("Delivery Params"));
    deliveryParams->AddField<TDBEdit>(QStringLiteral("Delivery Odometer"), "txtDeliveryMileage", i, QStringLiteral("delivery_mileage"));
    mark(deliveryParams, QStringLiteral("Arrived Date"), "dtpArrivedDate", "arrived_date", "btnSetArrived", actMarkArrived);
    // The call and the item both have a column cleared_date. The object name says "Item" here, so
    // this box is not confused with dtpClearedDate in the header when a widget is looked up by
    // name.
    mark(deliveryParams, QStringLiteral("Cleared Date"), "dtpItemClearedDate", "cleared_date", "btnSetItemCleared", actMarkCleared);
    for (const auto &[caption, name, field] : {std::tuple{"Tow Miles", "txtTowMiles", "tow_miles"},
                                               std::tuple{"Tow Hours", "txtTowHours", "tow_time_hours"},
                                               std::tuple{"Tow Mins", "txtTowMins", "tow_time_mins"}})
        deliveryParams->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    deliveryOther->AddField<TDBEdit>(QStringLiteral("Notes"), "txtDeliveryNotes", i, QStringLiteral("delivery_notes"));
    TFormRows *release = group(deliveryOther, "gbReleaseData", QStringLiteral("Release Data"));
    release->AddField<TDBEdit>(QStringLiteral("Name"), "txtReleaseName", i, QStringLiteral("release_to_name"));
    release->AddField<TDBEdit>(QStringLiteral("Address"), "txtReleaseAddress", i, QStringLiteral("release_to_address"));
    release->AddField<TDBEdit>(QStringLiteral("Phone"), "txtReleasePhone", i, QStringLiteral("release_to_phone"));
    release->AddField<TDBDateEdit>(QStringLiteral("Date"), "dtpReleaseDate", i, QStringLiteral("release_to_date"));
    release->AddField<TDBEdit>(QStringLiteral("License"), "txtReleaseLicense", i, QStringLiteral("release_to_driver_lic"));
    release->AddField<TDBEdit>(QStringLiteral("Notes"), "txtReleaseNotes", i, QStringLiteral("release_to_notes"));

    // Adds the row of buttons at the foot of an address page. The handlers read the item at the
    // time of the click, so they follow the current row without being connected again.
    const auto buttons = [this, page](TFormRows *rows, bool side, const char *addresses, const char *map) {
        auto *book = NamedButton(page, addresses, QStringLiteral("Addresses"));
        auto *showMap = NamedButton(page, map, QStringLiteral("Show Map"));
        QList<QWidget *> row{book, showMap};
        connect(book, &QPushButton::clicked, this, [this, side] { pickAddress(side); });
        // The user lands in the ZIP box, to type the ZIP read off the map.
        connect(showMap, &QPushButton::clicked, this, [this, side] {
            // The box is looked up by name because zipRow does not return it. The search starts at
            // the editor, so it works although the box lies deep inside the tab page.
            if (auto *zip = findChild<QWidget *>(side ? QStringLiteral("txtPickupZip") : QStringLiteral("txtDeliveryZip")))
                zip->setFocus();
            // The column names are chosen by the side: the pickup flag gives pickup_address_1 and
            // pickup_city, otherwise delivery_address1 and delivery_city are read.
            ShowMap(DataModule(), itemValue(side ? "pickup_address_1" : "delivery_address1").toString(),
                    itemValue(side ? "pickup_city" : "delivery_city").toString(),
                    itemValue(side ? "pickup_state" : "delivery_state").toString(), QString());
        });
        // Directions run from pickup to delivery and so need both addresses. One button is enough,
        // and it stands on the pickup side.
        if (side) {
            auto *directions = NamedButton(page, "btnShowDirections", QStringLiteral("Show Directions"));
            row << directions;
            connect(directions, &QPushButton::clicked, this, [this] {
                ShowDrivingDirections(DataModule(), itemValue("pickup_address_1").toString(), itemValue("pickup_city").toString(),
                                      itemValue("pickup_state").toString(), itemValue("delivery_address1").toString(),
                                      itemValue("delivery_city").toString(), itemValue("delivery_state").toString());
            });
        }
        rows->Add(QString(), new QWidget(page))->setLayout(ButtonRow(row));
    };
    // The buttons are added after everything else on the address pages, which places them below
    // the groups of parameters.
    buttons(pickup, true, "btnPickupAddresses", "btnPickupMap");
    buttons(delivery, false, "btnDeliveryAddresses", "btnDeliveryMap");
    return page;
}

// The left half lists the charges of the item with their total; the right half edits the current
// charge and shows the figures behind its amount. The lists of charge descriptions and call
// trucks, and the charge actions, must exist before it runs.
QWidget *TfrmEditTowCall::buildChargesTab()
{
    TAstaClientDataSet *c = adsCharges;
    auto *page = Named("tshCharges", new QWidget(this));
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    layout->addLayout(left, 1);
    auto *actions = NamedToolButton(page, "btnChargeActions", QStringLiteral("Actions"));
    // The button has no action of its own, so a plain click opens the menu at once.
    actions->setPopupMode(QToolButton::InstantPopup);
    auto *menu = Named("popCharges", new QMenu(actions));
    menu->addAction(actAddCharge);
    menu->addSeparator();
    menu->addActions({actRecalculate, actRecalculateAll});
    menu->addSeparator();
    menu->addAction(actTowInvoice);
    menu->addSeparator();
    menu->addActions({actRefreshCharges, actRefreshCallData});
    actions->setMenu(menu);
    navCharges = Named("navCharges", new TDBNavigator(page));
    navCharges->SetDataSet(c);
    // These steps replace the navigator's plain dataset operations, so its buttons run the
    // editor's own methods for adding, posting and rereading a charge.
    navCharges->InsertStep = [this] { AddCharge(); };
    navCharges->PostStep = [this] { PostCharge(); };
    navCharges->RefreshStep = [this] { refresh(adsCharges); };
    left->addLayout(ButtonRow({actions, navCharges}));
    gridCharges = IntakeGrid(page, "gridCharges", c,
                          {{QStringLiteral("the_date"), QStringLiteral("Date")}, {QStringLiteral("charge_name"), QStringLiteral("Charge Name"), 24},
                           {QStringLiteral("charge_type"), QStringLiteral("Charge Type")}, {QStringLiteral("amount"), QStringLiteral("Amount")}});
    // The format changes the display only and leaves the stored value alone: 85 shows as 85.00.
    c->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    left->addWidget(gridCharges, 1);
    // The label is made without text; it is a member so that the total can be written into it
    // later.
    lblChargesTotal = Named("lblChargesTotal", new QLabel(page));
    left->addWidget(lblChargesTotal);

    // Despite the prefix it shares with pgcPickup, this is a plain widget and has no tabs. It
    // holds the whole right half, so that half can be switched as one.
    pgcChargeData = Named("pgcChargeData", new QWidget(page));
    layout->addWidget(pgcChargeData, 1);
    auto *panel = new QVBoxLayout(pgcChargeData);
    auto *rows = new TFormRows(pgcChargeData);
    panel->addLayout(rows);
    // The charge stores the id of its description and the box shows the name.
    cmbChargeDesc = rows->AddField<TDBLookupCombo>(QStringLiteral("Name"), "cmbChargeDesc", c, QStringLiteral("charge_id"));
    cmbChargeDesc->SetLookup(adsChargeDescriptions, QStringLiteral("id"), QStringLiteral("charge_name"));
    // This sets the amounts in the drop-down list, which come from the descriptions' dataset and
    // not from the charges, so the format above does not reach them.
    adsChargeDescriptions->SetDisplayFormat({QStringLiteral("fixed_amount")}, QStringLiteral("#,##0.00"));
    cmbChargeDesc->SetListColumns({{QStringLiteral("charge_name"), QStringLiteral("Charge Name")},
                                      {QStringLiteral("dispatch_truck"), QStringLiteral("Truck")},
                                      {QStringLiteral("charge_type"), QStringLiteral("Charge Type")},
                                      {QStringLiteral("global"), QStringLiteral("Global")},
                                      {QStringLiteral("fixed_amount"), QStringLiteral("Amount")}});
    // The entry's index is ignored; PickChargeDescription gets the key, which is the description's
    // id.
    OnChangingPick(cmbChargeDesc, this, [this](int) { PickChargeDescription(cmbChargeDesc->KeyValue()); });
    rows->AddField<TDBEdit>(QStringLiteral("Type"), "txtChargeType", c, QStringLiteral("charge_type"))->setReadOnly(true);
    rows->AddField<TDBDateTimeEdit>(QStringLiteral("Date"), "dtpChargeDate", c, QStringLiteral("the_date"));
    rows->AddField<TDBEdit>(QStringLiteral("Amount"), "txtAmount", c, QStringLiteral("amount"));
    // The same action is in the "Actions" menu, so the button and the menu entry do the same and
    // are enabled together.
    auto *recalc = Named("btnRecalculate", new QToolButton(pgcChargeData));
    recalc->setDefaultAction(actRecalculate);
    rows->Add(QString(), recalc);
    // As with the towing truck on the route page, the value is the id of a row in the call's truck
    // list and the box shows that row's truck.
    cmbTruckDesc = rows->AddField<TDBLookupCombo>(QStringLiteral("Truck"), "cmbTruckDesc", c, QStringLiteral("tow_call_truck_id"));
    cmbTruckDesc->SetLookup(adsCallTrucks, QStringLiteral("id"), QStringLiteral("dispatch_truck"));
    rows->AddField<TDBEdit>(QStringLiteral("Notes"), "txtChargeComment", c, QStringLiteral("charge_comment"));

    // The formula's inputs: the measured boxes by type (editable only for the custom ones) and
    // the formula itself, read-only.
    const auto measures = [this, c](const char *name, bool time, bool custom) {
        auto *box = Named(name, new QWidget(pgcChargeData));
        auto *form = new TFormRows(box);
        box->setLayout(form);
        const auto field = [&](const char *caption, const char *column, bool editable) {
            // The name joins the panel's and the column's, so "pnlTime" and "delta_hours" give
            // "pnlTimedelta_hours". The same column appears in two or more panels, and this keeps
            // the names distinct. The temporary text lives until the whole statement is done,
            // which is long enough for the call.
            auto *edit = Named(QByteArray(QByteArray(name) + column).constData(), new TDBEdit(box));
            edit->SetDataSource(c, QLatin1String(column));
            // Both flags must be true for typing. Hours can be typed in pnlCustomTime, where both
            // are, but not in pnlTime, where custom is false. From and To pass false for editable
            // and stay locked in all four panels.
            edit->setReadOnly(!(custom && editable));
            form->Add(QLatin1String(caption), edit);
        };
        field("From", "from_name", false);
        field("To", "to_name", false);
        if (time) {
            field("From Date", "from_date", true);
            field("To Date", "to_date", true);
            field("Hours", "delta_hours", true);
            field("Mins", "delta_mins", true);
        } else {
            field("From Miles", "from_miles", true);
            field("To Miles", "to_miles", true);
            field("Miles", "delta_miles", true);
        }
        return box;
    };
    // The time and distance panels come in pairs that show the same columns of the same charge.
    // The members of a pair differ only in whether the measured values can be typed, so one panel
    // of the four is enough for a charge.
    pnlTime = measures("pnlTime", true, false);
    pnlCustomTime = measures("pnlCustomTime", true, true);
    pnlDistance = measures("pnlDistance", false, false);
    pnlCustomDistance = measures("pnlCustomDistance", false, true);
    // All four are added and none is hidden here. A hidden widget takes no room in a Qt layout, so
    // showing one of them leaves no gap where the others stand.
    for (QWidget *w : {pnlTime, pnlCustomTime, pnlDistance, pnlCustomDistance})
        panel->addWidget(w);
    // These are the rates and limits behind the amount, taken from the charge's own row. They are
    // shown to explain the amount and cannot be typed here.
    pnlSteps = Named("pnlSteps", new QWidget(pgcChargeData));
    auto *steps = new TFormRows(pnlSteps);
    pnlSteps->setLayout(steps);
    for (const auto &[caption, name, field] :
         {std::tuple{"Fixed Amount", "txtFixedAmount", "fixed_amount"}, std::tuple{"Step/Inc.", "txtStepSize", "step_size"},
          std::tuple{"Step/Inc.Unit", "txtStepUnit", "step_unit"}, std::tuple{"Min.Steps/Incs", "txtStepMin", "step_min"},
          std::tuple{"Rate", "txtRate", "rate"}, std::tuple{"Rate Unit", "txtRateUnit", "rate_unit"},
          std::tuple{"Min. Amount", "txtMinAmount", "min_amount"}, std::tuple{"Max. Amount", "txtMaxAmount", "max_amount"},
          std::tuple{"Koeff", "txtKoeff", "koeff"}})
        steps->AddField<TDBEdit>(QLatin1String(caption), name, c, QLatin1String(field))->setReadOnly(true);
    panel->addWidget(pnlSteps);
    // The stretch takes the spare height, so the rows stay at the top whichever panels are shown.
    panel->addStretch(1);
    return page;
}

// The payments are listed on the left and the current one is edited on the right, with the item's
// totals below it. The add, save and refresh actions and the list of payment types must exist
// before it runs.
QWidget *TfrmEditTowCall::buildPaymentsTab()
{
    TAstaClientDataSet *p = adsPayments;
    auto *page = Named("tshPayments", new QWidget(this));
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    layout->addLayout(left, 1);
    navPayments = Named("navPayments", new TDBNavigator(page));
    navPayments->SetDataSet(p);
    // As with the charges, the navigator is pointed at the editor's own methods instead of the
    // plain dataset steps.
    navPayments->InsertStep = [this] { AddPayment(); };
    navPayments->PostStep = [this] { PostPayment(); };
    navPayments->RefreshStep = [this] { refresh(adsPayments); };
    auto *add = Named("btnAddPayment", new QToolButton(page));
    add->setDefaultAction(actAddPayment);
    left->addLayout(ButtonRow({add, navPayments}));
    gridPayments = IntakeGrid(page, "gridPayments", p,
                           {{QStringLiteral("the_date"), QStringLiteral("Date")}, {QStringLiteral("payment_type_name"), QStringLiteral("Payment Type")},
                            {QStringLiteral("num"), QStringLiteral("Document #")}, {QStringLiteral("amount"), QStringLiteral("Amount")},
                            {QStringLiteral("description"), QStringLiteral("Comments"), 24}});
    p->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    left->addWidget(gridPayments, 1);
    lblPaymentsTotal = Named("lblPaymentsTotal", new QLabel(page));
    left->addWidget(lblPaymentsTotal);
    auto *rows = new TFormRows(page);
    layout->addLayout(rows, 1);
    rows->AddField<TDBDateEdit>(QStringLiteral("Date"), "dtpPaymentDate", p, QStringLiteral("the_date"));
    // The payment stores the type's id. The grid on the left shows the type's name from a column
    // of the payments themselves, not through this lookup.
    rows->AddField<TDBLookupCombo>(QStringLiteral("Payment Type"), "cmbPaymentType", p, QStringLiteral("payment_type_id"))
        ->SetLookup(adsPaymentType, QStringLiteral("id"), QStringLiteral("name"));
    rows->AddField<TDBEdit>(QStringLiteral("Document #"), "txtPaymentNum", p, QStringLiteral("num"));
    rows->AddField<TDBEdit>(QStringLiteral("Amount"), "txtPaymentAmount", p, QStringLiteral("amount"));
    rows->AddField<TDBEdit>(QStringLiteral("Comments"), "txtPaymentDescription", p, QStringLiteral("description"));
    auto *save = Named("btnSavePayment", new QToolButton(page));
    save->setDefaultAction(actSavePayment);
    rows->Add(QString(), save);
    // The totals are columns of the item's row, not sums made from the payments on this page. They
    // change when the item is read again, not while a payment is typed.
    TAstaClientDataSet *i = adsTowCallCars;
    for (const auto &[caption, name, field] :
         {std::tuple{"Total Charges", "txtTotalCharges", "total_charges"}, std::tuple{"Total Payments", "txtTotalPayments", "total_payments"},
          std::tuple{"Current Balance", "txtBalance", "balance"}})
        rows->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field))->setReadOnly(true);
    // Stands under the totals because they belong to another dataset than the payments; the
    // navigator above rereads only the payments.
    auto *balance = Named("btnRefreshBalance", new QToolButton(page));
    balance->setDefaultAction(actRefreshCarTotals);
    rows->Add(QString(), balance);
    return page;
}

// The item list decides what the pages show: the vehicle and route boxes are bound to the same
// dataset, so moving to another row here moves them as well.
QWidget *TfrmEditTowCall::buildItems()
{
    auto *box = Named("pnlCars", new QWidget(this));
    auto *layout = new QVBoxLayout(box);
    navCars = Named("navCars", new TDBNavigator(box));
    navCars->SetDataSet(adsTowCallCars);
    // Adding and deleting go through the editor's methods, so the navigator does not insert or
    // remove an item by itself.
    navCars->InsertStep = [this] { AddItem(); };
    navCars->DeleteStep = [this] { DeleteItem(); };
    navCars->RefreshStep = [this] { refresh(adsTowCallCars); };
    QList<QWidget *> buttons{navCars};
    // These are the same three actions as beside the dates on the route page and in the list's
    // popup menu, so a mark can be set from any of these places.
    for (const auto &[name, act] : {std::pair{"btnCarInTow", actMarkInTow}, std::pair{"btnCarArrived", actMarkArrived},
                                    std::pair{"btnCarCleared", actMarkCleared}}) {
        auto *b = Named(name, new QToolButton(box));
        b->setDefaultAction(act);
        buttons << b;
    }
    layout->addLayout(ButtonRow(buttons));
    gridTowCallCars = IntakeGrid(box, "gridTowCallCars", adsTowCallCars,
                              {{QStringLiteral("item_num"), QStringLiteral("#")}, {QStringLiteral("item_description"), QStringLiteral("Vehicle/Item"), 24},
                               {QStringLiteral("towing_truck"), QStringLiteral("Towing Truck")}, {QStringLiteral("intow_date"), QStringLiteral("In-Tow Date")},
                               {QStringLiteral("arrived_date"), QStringLiteral("Arrived Date")},
                               {QStringLiteral("cleared_date"), QStringLiteral("Cleared Date")},
                               {QStringLiteral("total_charges"), QStringLiteral("$ Charges")},
                               {QStringLiteral("total_payments"), QStringLiteral("$ Payments")},
                               {QStringLiteral("balance"), QStringLiteral("$ Balance")}});
    // Sets two decimals for the three money columns. The boxes under the payments show the same
    // fields of this dataset.
    adsTowCallCars->SetDisplayFormat({QStringLiteral("total_charges"), QStringLiteral("total_payments"), QStringLiteral("balance")},
                                     QStringLiteral("#,##0.00"));
    // The item's three marks are typed or picked in the grid; its other columns only show.
    gridTowCallCars->SetEditable(true);
    // The whole grid was made editable above, so the columns that only show are locked here one by
    // one. Of the nine columns six are locked, which leaves the three dates. A new column that
    // must not be typed in has to be added to this list too.
    IntakeReadOnlyFields(adsTowCallCars, {QStringLiteral("item_num"), QStringLiteral("item_description"), QStringLiteral("towing_truck"),
                                    QStringLiteral("total_charges"), QStringLiteral("total_payments"), QStringLiteral("balance")});
    // Gives the three columns left open an editor for date and time.
    SetGridDateTimes(gridTowCallCars, {QStringLiteral("intow_date"), QStringLiteral("arrived_date"), QStringLiteral("cleared_date")});
    layout->addWidget(gridTowCallCars, 1);
    return box;
}

// Builds the list of the trucks sent to the call. Unlike the items, a truck has no page with boxes
// here, so its values are entered in the grid itself.
QWidget *TfrmEditTowCall::buildTrucks()
{
    auto *box = Named("pnlTrucks", new QWidget(this));
    auto *layout = new QVBoxLayout(box);
    navTrucks = Named("navTrucks", new TDBNavigator(box));
    navTrucks->SetDataSet(adsTowCallTrucks);
    // Inserting and deleting run the editor's own methods here too, and the refresh rereads only
    // the trucks.
    navTrucks->InsertStep = [this] { AddTruck(); };
    navTrucks->DeleteStep = [this] { DeleteTruck(); };
    navTrucks->RefreshStep = [this] { refresh(adsTowCallTrucks); };
    QList<QWidget *> buttons{navTrucks};
    // The four marks are actions shared with the popup menu of this grid, and each belongs to one
    // of its four date columns.
    for (const auto &[name, act] : {std::pair{"btnTruckDispatched", actMarkTruckDispatched}, std::pair{"btnTruckEnRoute", actMarkTruckEnRoute},
                                    std::pair{"btnTruckOnScene", actMarkTruckOnScene}, std::pair{"btnTruckCleared", actMarkTruckCleared}}) {
        auto *b = Named(name, new QToolButton(box));
        b->setDefaultAction(act);
        buttons << b;
    }
    layout->addLayout(ButtonRow(buttons));
    gridTowCallTrucks = IntakeGrid(box, "gridTowCallTrucks", adsTowCallTrucks,
                                {{QStringLiteral("truck_num"), QStringLiteral("#")}, {QStringLiteral("dispatch_truck"), QStringLiteral("Truck")},
                                 {QStringLiteral("dispatch_driver"), QStringLiteral("Driver")},
                                 {QStringLiteral("vtp_name"), QStringLiteral("Vendor TFP Name")},
                                 {QStringLiteral("dispatch_date"), QStringLiteral("Dispatch Date")},
                                 {QStringLiteral("enroute_date"), QStringLiteral("En-Route Date")},
                                 {QStringLiteral("onscene_date"), QStringLiteral("On-Scene Date")},
                                 {QStringLiteral("cleared_date"), QStringLiteral("Cleared Date")}});
    // Trucks are sent and marked in the grid itself: the truck, driver and plan from their lists,
    // the marks not set at the time typed or picked.
    gridTowCallTrucks->SetEditable(true);
    // Only the number is locked; the other seven columns are filled from the lists or typed.
    IntakeReadOnlyFields(adsTowCallTrucks, {QStringLiteral("truck_num")});
    // The row stores the truck's name, so the same column is shown and written, and the list's key
    // and text are one column as well.
    auto *truck = SetGridKeyLookup(gridTowCallTrucks, QStringLiteral("dispatch_truck"), QStringLiteral("dispatch_truck"), adsTruck,
                                   QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    // The list also shows the truck's type, the driver and the count of open calls, so the
    // dispatcher can judge a truck before choosing it.
    truck->ListColumns = {{QStringLiteral("sdesc"), QStringLiteral("Tow Truck")}, {QStringLiteral("svalue1"), QStringLiteral("Tow Truck Type")},
                          {QStringLiteral("svalue2"), QStringLiteral("Prefered Driver")},
                          {QStringLiteral("open_calls"), QStringLiteral("Open Calls")}};
    // Choosing a truck is passed on to ChooseTruck with the truck's name, so the editor can act on
    // the choice. The driver below has no such step.
    truck->Chosen = [this](const QVariant &key) { ChooseTruck(key.toString()); };
    SetGridLookup(gridTowCallTrucks, QStringLiteral("dispatch_driver"), adsDriver, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    // Here the shown and the written column differ: the cell displays vtp_name, while the choice
    // writes the plan's id into vtp_id. The list takes its key from id and its text from tfp_name.
    auto *plan = SetGridKeyLookup(gridTowCallTrucks, QStringLiteral("vtp_name"), QStringLiteral("vtp_id"), adsTFP, QStringLiteral("id"),
                                  QStringLiteral("tfp_name"));
    plan->ListColumns = {{QStringLiteral("tfp_name"), QStringLiteral("TFP Name")}, {QStringLiteral("tfp_code"), QStringLiteral("TFP Code")},
                         {QStringLiteral("tow_truck_type"), QStringLiteral("Tow Truck Type")},
                         {QStringLiteral("startdate"), QStringLiteral("Start Date")},
                         {QStringLiteral("enddate"), QStringLiteral("End Date")}, {QStringLiteral("active"), QStringLiteral("Active")}};
    // The four marks get the editor for date and time, so a time that was not marked when it
    // happened can be entered later.
    SetGridDateTimes(gridTowCallTrucks, {QStringLiteral("dispatch_date"), QStringLiteral("enroute_date"), QStringLiteral("onscene_date"),
                                         QStringLiteral("cleared_date")});
    layout->addWidget(gridTowCallTrucks, 1);
    return box;
}
