/*
 * Builds a single-window entry for a tow call with one item, and saves the call, the item and a
 * bare truck row when it is accepted. The constructor creates the datasets and binds the controls
 * to them; opening the master then runs openCall, which appends the item, and a change of the
 * pickup state rereads the counties. On OK, FinishEdit first lets SetDefaultPayee post the call
 * and the item, then has the base class finish the edit, and inserts the truck last. On any other
 * result a pending item is cancelled before the base class finishes. PrepareData and FinishEdit
 * find the datasets as direct children of the window, so a new dataset has to be one too.
 */
#include "intake/edittowcallfast.h"

#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/mapslinks.h"
#include "intake/edittowcall.h"
#include "intake/intakeeditor.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

// Runs before the datasets are given their connection in PrepareData, so it sets up queries,
// controls and signals but reads no rows itself. The query parameters are filled later, by
// openCall, showEvent, readCounties and SetDefaultPayee.
TfrmEditTowCallFast::TfrmEditTowCallFast(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditTowCallFast"));
    setWindowTitle(QStringLiteral("Tow Call Fast"));
    resize(820, 640);
    adsMaster->SetSQL(QStringLiteral("select a.* from pl_tow_call a where a.id = :key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_TOW_CALL");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    // The :id here is the call's id, not an item's; openCall supplies it.
    adsTowCallCars = IntakeData(this, "adsTowCallCars",
                                QStringLiteral("select A.* from pl_tow_call_details A where A.tow_call_id = :id order by A.id"),
                                QStringLiteral("PL_TOW_CALL_DETAILS"));
    adsVendor = IntakeData(this, "adsVendor", QStringLiteral("select v.* from vw_pl_company_vendor v where v.domain_id = "
                                                             ":vendor_domain_id order by upper(name)"));
    // Read just by SetDefaultPayee, which takes the first row: with several offices of type 1, the
    // order by name decides which one becomes the payee.
    adsOffice = IntakeData(this, "adsOffice", QStringLiteral("select a.* from vw_pl_vendor_orgbox a where a.type = 1 and "
                                                             "a.domain_id = :domain_id and a.vendor_id = :vendor_id "
                                                             "order by upper(a.name)"));
    // Both sides are put in upper case, so the case of the domain name does not matter. showEvent
    // supplies it from the session.
    adsCallType = IntakeData(this, "adsCallType", QStringLiteral("select sdesc from qx_string where stringtype = 47 and "
                                                                 "upper(skey) = upper(:domain_name) order by upper(sdesc)"));
    // The state is compared without regard to case, so "tx" finds the counties stored under "TX".
    adsPickupCounty = IntakeData(this, "adsPickupCounty", QStringLiteral("select statecode, county_code, county_name from "
                                                                         "v_pl_state_county where (upper(statecode)=upper(:state)) "
                                                                         "order by county_name"));
    // The type is declared before the first value is set, so the parameter is a string even while
    // the state is empty.
    adsPickupCounty->ParamByName(QStringLiteral("state"))->SetDataType(ParamType::String);
    // Hooked to the master's opening, because the item can be read and appended only once the
    // call's id is known.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditTowCallFast::openCall);
    // The county picker offers the counties of the state typed or decoded.
    connect(adsTowCallCars, &TAstaClientDataSet::fieldChanged, this, [this](int column) {
        // The signal comes for other columns of the item too, so the name is checked. Case is
        // ignored, as the column may be reported as PICKUP_STATE.
        if (adsTowCallCars->Field(column)->FieldName().compare(QLatin1String("pickup_state"), Qt::CaseInsensitive) == 0)
            readCounties();
    });

    // In the bindings below, m ties a control to the call and i to its item.
    TAstaClientDataSet *m = adsMaster;
    TAstaClientDataSet *i = adsTowCallCars;
    auto *client = new QVBoxLayout(pnlClient);
    auto *header = new QHBoxLayout;
    auto *left = new TFormRows(pnlClient);
    auto *right = new TFormRows(pnlClient);
    header->addLayout(left, 1);
    header->addLayout(right, 1);
    client->addLayout(header);
    // The number and the receiver are shown but cannot be typed over.
    left->AddField<TDBEdit>(QStringLiteral("Tow Call #"), "txtId", m, QStringLiteral("id"))->setReadOnly(true);
    left->AddField<TDBEdit>(QStringLiteral("Received By"), "txtReceivedBy", m, QStringLiteral("received_by"))->setReadOnly(true);
    left->AddField<TDBDateTimeEdit>(QStringLiteral("Received Date"), "dtpReceivedDate", m, QStringLiteral("received_date"));
    cmbCallType = left->AddField<TDBLookupCombo>(QStringLiteral("Call Type"), "cmbCallType", m, QStringLiteral("call_type"));
    // Key and display are the same column, so the call stores the type's text itself rather than a
    // code.
    cmbCallType->SetLookup(adsCallType, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    cmbCallType->SetListColumns({{QStringLiteral("sdesc"), QStringLiteral("Tow Call Type")}});
    cmbVendor = right->AddField<TDBLookupCombo>(QStringLiteral("Cutomer"), "cmbVendor", m, QStringLiteral("vendor_id"));
    // The call stores the vendor's id while the combo shows the name; ValidateData looks at both.
    cmbVendor->SetLookup(adsVendor, QStringLiteral("id"), QStringLiteral("name"));
    cmbVendor->SetListColumns({{QStringLiteral("name"), QStringLiteral("Caller/Vendor Name")}, {QStringLiteral("code"), QStringLiteral("Code #")},
                                  {QStringLiteral("address"), QStringLiteral("Address")}, {QStringLiteral("city"), QStringLiteral("City")},
                                  {QStringLiteral("state"), QStringLiteral("State")}, {QStringLiteral("zip"), QStringLiteral("ZIP")},
                                  {QStringLiteral("phone"), QStringLiteral("Phone #")}});
    right->AddField<TDBMemo>(QStringLiteral("Type of Tow Call/Description:"), "memCallDesc", m, QStringLiteral("call_desc"))
        ->setMaximumHeight(48);
    right->AddField<TDBEdit>(QStringLiteral("Requested By"), "txtRequestedBy", m, QStringLiteral("requested_by"));
    right->AddField<TDBEdit>(QStringLiteral("Contact Phone"), "txtContactPhone", m, QStringLiteral("contact_phone"));

    auto *vehicle = new QGroupBox(QStringLiteral("Vehicle Data"), pnlClient);
    vehicle->setObjectName(QStringLiteral("gbVehicleData"));
    auto *vehicleRows = new TFormRows(vehicle);
    vehicle->setLayout(vehicleRows);
    // Each entry holds the caption, the control's object name and the item's column, and the order
    // here is the order of the rows. The object names matter: txtVIN is looked up by name below.
    for (const auto &[caption, name, field] :
         {std::tuple{"Year", "txtYear", "year"}, std::tuple{"Make", "txtMake", "make"}, std::tuple{"Model", "txtModel", "model"},
          std::tuple{"License", "txtPlate", "license_plate_num"}, std::tuple{"State", "txtPlateState", "license_plate_state"},
          std::tuple{"Body", "txtBody", "body_type"}, std::tuple{"Color", "txtColor", "color"}, std::tuple{"VIN", "txtVIN", "vin"},
          std::tuple{"Vehicle Notes", "txtVehicleDesc", "vehicle_desc"}, std::tuple{"Comments", "txtTowPosition", "tow_position"}})
    {
        // Plain columns get a simple edit; the VIN alone falls through, to get its button.
        if (QLatin1String(name) != QLatin1String("txtVIN")) {
            vehicleRows->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
            continue;
        }
        // The VIN with its decode beside it.
        auto *decode = NamedButton(vehicle, "btnDecodeVIN", QStringLiteral("..."));
        decode->setMaximumWidth(40);
        AddFieldWithButton(vehicleRows, QLatin1String(caption), name, i, QLatin1String(field), decode);
    }
    // Both controls are looked up by object name, so a rename in the table or in NamedButton has
    // to be made here as well, or the lookup gives null.
    auto *vin = vehicle->findChild<TDBEdit *>(QStringLiteral("txtVIN"));
    auto *decodeVin = vehicle->findChild<QPushButton *>(QStringLiteral("btnDecodeVIN"));
    // The button starts disabled because the edit is still empty. QLineEdit's textChanged also
    // fires when the text is set by code, so a VIN that comes from the dataset enables it too.
    decodeVin->setEnabled(false);
    connect(vin, &QLineEdit::textChanged, decodeVin, [decodeVin](const QString &text) { decodeVin->setEnabled(!text.isEmpty()); });
    // DecodeVin is read at the click, so it does not matter that it is assigned only after this
    // connection.
    connect(decodeVin, &QPushButton::clicked, this, [this, vin] {
        if (!DataModule())
            return;
        ApplyTowItemVinDecode(this, adsTowCallCars, DecodeVin(vin->text()));
    });
    // Held as a replaceable function, so the decoding can be swapped without touching the button.
    // With no data module it returns an empty list.
    DecodeVin = [this](const QString &text) { return DataModule() ? DataModule()->DecodeVin(text) : ParamList(); };
    client->addWidget(vehicle);

    auto *pages = Named("pgcTowCall", new QTabWidget(pnlClient));
    auto *pickup = Named("tshPickup", new QWidget(pages));
    auto *pickupPage = new QVBoxLayout(pickup);
    auto *address = Named("gbPickupAddress", new QGroupBox(QStringLiteral("Pickup Address"), pickup));
    pickupPage->addWidget(address);
    pickupPage->addStretch(1);
    auto *pickupRows = new TFormRows(address);
    address->setLayout(pickupRows);
    // Both are filled in when the loop reaches the pickup_zip entry, and the connections after the
    // loop use them. That entry must therefore stay in the table.
    TDBEdit *zip = nullptr;
    QPushButton *decodeZip = nullptr;
    for (const auto &[caption, name, field] :
         {std::tuple{"Pickup Location Name", "txtPickupName", "pickup_name"},
          std::tuple{"Contact Name", "txtPickupContact", "pickup_contact"},
          std::tuple{"Address 1", "txtPickupAddress1", "pickup_address_1"},
          std::tuple{"Address 2", "txtPickupAddress2", "pickup_address_2"}, std::tuple{"City", "txtPickupCity", "pickup_city"},
          std::tuple{"State", "txtPickupState", "pickup_state"}, std::tuple{"Zip", "txtPickupZip", "pickup_zip"},
          std::tuple{"Phone #", "txtPickupPhone", "pickup_phone"}}) {
        if (QLatin1String(field) != QLatin1String("pickup_zip")) {
            pickupRows->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
            continue;
        }
        // The ZIP with its decode beside it.
        auto *zipRow = new QWidget(address);
        auto *zipLine = new QHBoxLayout(zipRow);
        zipLine->setContentsMargins(0, 0, 0, 0);
        // Created and bound by hand, since the edit shares its row with a button; the name still
        // comes from the table.
        zip = Named(name, new TDBEdit(zipRow));
        zip->SetDataSource(i, QLatin1String(field));
        decodeZip = NamedButton(zipRow, "btnPickupZip", QStringLiteral("..."), QStringLiteral("Decode ZIP to the City, State and County..."));
        zipLine->addWidget(zip, 1);
        zipLine->addWidget(decodeZip);
        pickupRows->Add(QLatin1String(caption), zipRow);
    }
    // The item stores the county's code and the combo shows its name. The list holds just the
    // counties of the state last read by readCounties.
    cmbPickupCounty = pickupRows->AddField<TDBLookupCombo>(QStringLiteral("County"), "cmbPickupCounty", i,
                                                           QStringLiteral("pickup_county"));
    cmbPickupCounty->SetLookup(adsPickupCounty, QStringLiteral("county_code"), QStringLiteral("county_name"));
    // The pickup place from the address book, and the map of it.
    auto *book = NamedButton(address, "btnPickupAddresses", QStringLiteral("Addresses"),
                             QStringLiteral("Auction Address Book to pick an existing location..."));
    auto *showMap = NamedButton(address, "btnPickupMap", QStringLiteral("Show Map"));
    pickupRows->Add(QString(), new QWidget(address))->setLayout(ButtonRow({book, showMap}));
    connect(decodeZip, &QPushButton::clicked, this, [this] {
        if (DataModule())
            DecodeTowItemZip(*DataModule(), adsTowCallCars, true);
    });
    connect(book, &QPushButton::clicked, this, [this] {
        if (DataModule())
            PickTowItemAddress(this, *DataModule(), adsTowCallCars, true);
    });
    connect(showMap, &QPushButton::clicked, this, [this, zip] {
        // The focus moves to the ZIP before the address is read, so another field being typed in
        // has lost it by then. The map is asked for with the values in the item's dataset, not
        // with the text in the edits.
        zip->setFocus();
        ShowMap(DataModule(), IntakeValue(adsTowCallCars, "pickup_address_1").toString(),
                IntakeValue(adsTowCallCars, "pickup_city").toString(), IntakeValue(adsTowCallCars, "pickup_state").toString(), QString());
    });
    pages->addTab(pickup, QStringLiteral("Pickup"));
    auto *other = Named("tshOtherData", new QWidget(pages));
    auto *otherRows = new TFormRows(other);
    other->setLayout(otherRows);
    for (const auto &[caption, name, field] :
         {std::tuple{"Notes", "txtPickupNotes", "pickup_notes"}, std::tuple{"X-Streets", "txtPickupXStreets", "pickup_xstreets"},
          std::tuple{"Directions", "txtPickupDirections", "pickup_directions"}})
        otherRows->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    auto *owner = new QGroupBox(QStringLiteral("Owner Data"), other);
    owner->setObjectName(QStringLiteral("gbOwnerData"));
    auto *ownerRows = new TFormRows(owner);
    owner->setLayout(ownerRows);
    for (const auto &[caption, name, field] :
         {std::tuple{"Phone", "txtOwnerPhone", "owner_phone"}, std::tuple{"Name", "txtOwnerName", "owner_name"},
          std::tuple{"Claim #", "txtOwnerClaimNum", "owner_claim_num"}})
        ownerRows->AddField<TDBEdit>(QLatin1String(caption), name, i, QLatin1String(field));
    // Kept out of the table above because it needs a date control rather than a plain edit.
    ownerRows->AddField<TDBDateEdit>(QStringLiteral("Loss Date"), "dtpOwnerDol", i, QStringLiteral("owner_dol"));
    otherRows->Add(QString(), owner);
    pages->addTab(other, QStringLiteral("Other Data"));
    client->addWidget(pages, 1);
}

// The connections are handed out before the base class prepares its data. Opening the master leads
// to openCall, which opens further datasets at once, and those need their connection by then.
void TfrmEditTowCallFast::PrepareData()
{
    if (TdmMain *dm = DataModule()) {
        // Direct children only, so datasets belonging to nested widgets keep the connection they
        // have.
        for (TAstaClientDataSet *data : findChildren<TAstaClientDataSet *>(QString(), Qt::FindDirectChildrenOnly))
            data->SetConnection(dm->DataConnection());
    }
    TfrmEditData::PrepareData();
}

void TfrmEditTowCallFast::SetNewRecordDefaults()
{
    SetNewTowCallDefaults(DataModule(), adsMaster);
}

void TfrmEditTowCallFast::showEvent(QShowEvent *event)
{
    TfrmEditData::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore from minimized. Skipping
    // it avoids reading the call types again and pulling the focus away from the field in use.
    if (event->spontaneous() || !DataModule())
        return;
    // The session's PoolCode serves as the domain name and has to be set before the query is
    // opened.
    adsCallType->ParamByName(QStringLiteral("domain_name"))->SetValue(DataModule()->Session.PoolCode);
    Reopen(adsCallType);
    cmbVendor->setFocus();
}

// Runs each time the master opens: reads the vendors, then the items of this call, and appends the
// item the controls edit. Without a data module nothing is read and no item is appended.
void TfrmEditTowCallFast::openCall()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    adsVendor->ParamByName(QStringLiteral("vendor_domain_id"))->SetValue(dm->Session.VendorDomainId);
    // The vendor list depends on the session's domain and not on the call, so once open it is
    // kept.
    if (!adsVendor->Active())
        Reopen(adsVendor);
    const QVariant call = IntakeValue(adsMaster, "id");
    adsTowCallCars->ParamByName(QStringLiteral("id"))->SetValue(call);
    Reopen(adsTowCallCars);
    // The one item the window edits.
    adsTowCallCars->Append();
    // The id is drawn from the sequence now, so the item has its key before it is posted.
    // tow_call_id then ties it to the call.
    adsTowCallCars->FieldByName(QStringLiteral("id"))->SetValue(dm->NextSequenceValue(QStringLiteral("seq_pl_tow_call_details")));
    adsTowCallCars->FieldByName(QStringLiteral("tow_call_id"))->SetValue(call);
    // Called directly so that the list fits the newly appended item, without waiting for a change
    // of its state.
    readCounties();
}

// Brings the county list in line with the item's pickup state, and skips the query if the list
// already fits.
void TfrmEditTowCallFast::readCounties()
{
    if (!DataModule())
        return;
    const QString state = IntakeValue(adsTowCallCars, "pickup_state").toString().trimmed();
    // The parameter keeps the state last read. After "TX", typing "TX " is trimmed to the same
    // value and reads nothing, whereas "tx" differs here and is queried again, with the same
    // counties as the result.
    if (adsPickupCounty->Active() && adsPickupCounty->ParamByName(QStringLiteral("state"))->AsString() == state)
        return;
    adsPickupCounty->ParamByName(QStringLiteral("state"))->SetValue(state);
    Reopen(adsPickupCounty);
}

bool TfrmEditTowCallFast::ValidateData()
{
    // The base result is kept instead of returned at once, so the header's problems are reported
    // together with those of the base class.
    bool valid = TfrmEditData::ValidateData();
    const QStringList problems = TowCallHeaderProblems(IntakeValue(adsMaster, "vendor_id"), cmbVendor->currentText(),
                                                       IntakeValue(adsMaster, "call_type"), cmbCallType->currentText());
    for (const QString &problem : problems)
        AddValidationMessage(problem);
    return valid && problems.isEmpty();
}

// Fills the item's payee from the first office of the call's vendor, then posts the item. It is
// also the step that posts the item on OK, so it has to run even for a vendor without an office.
void TfrmEditTowCallFast::SetDefaultPayee()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // The call is posted ahead of the item, whose tow_call_id points at it.
    if (adsMaster->isEditing())
        adsMaster->Post();
    adsOffice->ParamByName(QStringLiteral("domain_id"))->SetValue(dm->Session.VendorDomainId);
    adsOffice->ParamByName(QStringLiteral("vendor_id"))->SetValue(IntakeValue(adsMaster, "vendor_id"));
    Reopen(adsOffice);
    // With no office found, the payee columns keep what they hold and the item is still posted
    // below.
    if (!adsOffice->IsEmpty()) {
        if (!adsTowCallCars->isEditing())
            adsTowCallCars->Edit();
        // Each pair names the item's column first and the office's second: the office's id goes to
        // invoice_orgbox_id, its address1 to payee_address.
        const std::pair<const char *, const char *> copied[] = {{"invoice_orgbox_id", "id"}, {"payee_name", "name"},
                                                                {"payee_address", "address1"}, {"payee_city", "city"},
                                                                {"payee_state", "state"}, {"payee_zip", "zip"}};
        for (const auto &[to, from] : copied) {
            // A column the office view lacks gives an empty value, which clears the item's column
            // instead of stopping the copy.
            TField *source = adsOffice->FindField(QLatin1String(from));
            adsTowCallCars->FieldByName(QLatin1String(to))->SetValue(source ? source->Value() : QVariant());
        }
    }
    if (adsTowCallCars->isEditing())
        adsTowCallCars->Post();
}

// Settles the item, lets the base class finish the call, and adds the truck last. The item must be
// posted or cancelled before the base call, while the edit is still open.
void TfrmEditTowCallFast::FinishEdit(int modalResult)
{
    // Taken before the base class finishes the edit, so the truck's insert does not depend on
    // where the master stands afterwards.
    const qint64 call = IntakeValue(adsMaster, "id").toLongLong();
    if (modalResult == ModalResult::Ok) {
        SetDefaultPayee();
    } else if (adsTowCallCars->isEditing()) {
        adsTowCallCars->Cancel();
    }
    // A cancelled new call goes with its item (the keys cascade); a kept one gets its bare truck,
    // in the post's transaction: a call whose truck could not be written is not kept, and the
    // entry stays open with the database's message.
    TfrmEditData::FinishEdit(modalResult);
    // An empty id converts to 0, and then no truck is written.
    if (modalResult == ModalResult::Ok && call > 0 && DataModule()) {
        ParamList params;
        params.add(QStringLiteral("id"), call);
        // Just the link to the call is given; the truck's other columns are left to the database.
        // The throw also skips the closing loop below, so the item's dataset is still open when
        // the entry stays on screen.
        if (!DataModule()->ExecSQL(QStringLiteral("insert into pl_tow_call_trucks (tow_call_id) values (:id)"), params))
            throw EDatabaseError(DataModule()->LastSQLError());
    }
    // The lookups and the item are closed here, while the master is left to the base class. The
    // next opening of the master reads the items afresh through openCall.
    for (TAstaClientDataSet *data : findChildren<TAstaClientDataSet *>(QString(), Qt::FindDirectChildrenOnly))
        if (data != adsMaster)
            data->Close();
}
