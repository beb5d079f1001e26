/*
 * Edits one stored vehicle together with its tow call detail and starts the work that follows from
 * it, such as the storage invoice or the move off the lot. The base editor's adsMaster holds the
 * vehicle, adsDetail the tow call line, and adsPayees feeds the payee lookup. The constructor
 * builds the groups and wires the actions; LoadData then opens detail and payees for the current
 * Key. Actions that hand the vehicle to another window, the printer or the server first run
 * ApplyChanges and stop when it fails, so that the other side reads posted data. Payee changes
 * post the detail at once.
 */
#include "intake/editcarstored.h"

#include "common/money.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "contracts/accounting.h"
#include "contracts/inventory.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "intake/edittowcall.h"
#include "contracts/printing.h"
#include "frame/datamodule/vendorfees.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A group box of label and control rows.
TFormRows *storedGroup(QWidget *owner, QLayout *into, const QString &title, const char *name = nullptr)
{
    auto *box = new QGroupBox(title, owner);
    // The name is optional because only a group that has to be found by its object name needs one;
    // the groups without it are reached through the returned rows alone.
    if (name)
        box->setObjectName(QLatin1String(name));
    auto *rows = new TFormRows(box);
    // The box takes ownership of the rows as its layout, so the returned pointer stays valid as
    // long as the box does and the caller must not delete it.
    box->setLayout(rows);
    into->addWidget(box);
    return rows;
}

} // namespace

// Builds everything without reading a row. The order matters near the end: the buttons copy their
// state from the actions, and the closing updateActions call needs both storage actions to exist
// already.
TfrmEditCarStored::TfrmEditCarStored(TdmMain *dataModule, QWidget *parent)
    : TfrmIntakeEditor(parent, dataModule)
    , adsDetail(Named("adsDetail", new TAstaClientDataSet(this)))
    , adsPayees(Named("adsPayees", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditCarStored"));
    setWindowTitle(QStringLiteral("Edit Car Stored"));
    resize(1000, 720);
    // Without a data module the form can still be built; its two own datasets then have no
    // connection, and LoadData returns before it would open them.
    if (dataModule) {
        adsDetail->SetConnection(dataModule->DataConnection());
        adsPayees->SetConnection(dataModule->DataConnection());
    }
    adsMaster->SetSQL(StoredVehicleSql(QStringLiteral("key")));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    // A vehicle may have no row here at all, which is why hasDetail is asked before the detail's
    // fields are read or written. The id parameter is the vehicle's Key, not the ID of the detail,
    // and is set in LoadData.
    adsDetail->SetSQL(QStringLiteral("select D.* from pl_tow_call_details D where D.inventory_id=:id order by D.id"));
    adsDetail->UpdateTableName = QStringLiteral("PL_TOW_CALL_DETAILS");
    adsDetail->PrimeFields = {QStringLiteral("ID")};
    adsPayees->SetSQL(QStringLiteral("select a.* from vw_pl_vendor_orgbox a where a.type=1 and a.domain_id=:domain_id order by upper(a.name)"));
    RegisterDataSet(adsDetail);

    auto *columns = new QHBoxLayout(pnlClient);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // Shorthand for text boxes of the vehicle only. Boxes of the tow call detail call AddField
    // themselves with adsDetail, since a field bound to the wrong dataset would be posted to the
    // wrong table.
    const auto edit = [this](TFormRows *rows, const QString &caption, const char *name, const QString &field) {
        return rows->AddField<TDBEdit>(caption, name, adsMaster, field);
    };

    TFormRows *car = storedGroup(pnlClient, left, QStringLiteral("Vehicle"));
    btnDecodeVin = NamedButton(pnlClient, "btnDecodeVin", QStringLiteral("..."),
                               QStringLiteral("Decode VIN to Year, Make, Model, Body Type, Engine, Type, Classs, Transmition and "
                                              "Trim Level"));
    TypedInCapitals(AddFieldWithButton(car, QStringLiteral("VIN:"), "edtVIN", adsMaster, QStringLiteral("VIN"), btnDecodeVin))
        ->setMaxLength(20);
    connect(btnDecodeVin, &QPushButton::clicked, this, &TfrmEditCarStored::DecodeVinClick);
    edit(car, QStringLiteral("Year:"), "edtYear", QStringLiteral("YEAR"))->setMaxLength(4);
    edit(car, QStringLiteral("Make:"), "edtMake", QStringLiteral("MAKE"));
    edit(car, QStringLiteral("Model:"), "edtModel", QStringLiteral("MODEL"));
    edit(car, QStringLiteral("Engine:"), "edtEngine", QStringLiteral("ENGINE"));
    TypedInCapitals(edit(car, QStringLiteral("Plate #:"), "edtLicensePlateNum", QStringLiteral("LICENSE_PLATE_NUM")));
    TypedInCapitals(edit(car, QStringLiteral("Plate State:"), "edtLicensePlateState", QStringLiteral("LICENSE_PLATE_STATE")))->setMaxLength(2);
    edit(car, QStringLiteral("Body Type:"), "edtBodyType", QStringLiteral("BODY_TYPE"));
    edit(car, QStringLiteral("Transmission:"), "edtTransmission", QStringLiteral("TRANSMISSION"));
    edit(car, QStringLiteral("Trim Level:"), "edtTrimLevel", QStringLiteral("TRIM_LEVEL"));
    edit(car, QStringLiteral("Car Class:"), "edtClass", QStringLiteral("CLASS"));
    edit(car, QStringLiteral("Color:"), "edtColor", QStringLiteral("COLOR"));
    // Free text with suggestions: a type of the decoder's or one typed that is not listed stands.
    auto *type = car->AddField<TDBComboBox>(QStringLiteral("Car Type:"), "cmbType", adsMaster, QStringLiteral("TYPE"));
    type->setEditable(true);
    // An editable combo box would otherwise append typed text to its list on Enter; the typed
    // value should go to the field and leave the suggestions as they are.
    type->setInsertPolicy(QComboBox::NoInsert);
    type->SetItems(StoredCarTypes());
    edit(car, QStringLiteral("Mileage:"), "edtMileage", QStringLiteral("MILEAGE_CURRENT"));
    car->AddField<TDBComboBox>(QStringLiteral("Odometer:"), "cmbOdometerType", adsMaster, QStringLiteral("ODOMETER_TYPE"))
        ->SetItems({QStringLiteral("Analog"), QStringLiteral("Digital")});
    // Controls that share one row of a group.
    const auto sideBySide = [this](TFormRows *rows, const QString &caption, const QList<QWidget *> &controls) {
        auto *row = new QWidget(pnlClient);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        for (QWidget *control : controls)
            line->addWidget(control);
        // The stretch takes up the spare width, so the controls stay together at the left instead
        // of spreading over the row.
        line->addStretch(1);
        rows->Add(caption, row);
    };
    QList<QWidget *> mileageFlags;
    // Each tuple is object name, field and caption. The three boxes are bound to separate fields,
    // and nothing here makes them exclude one another, so more than one can be ticked.
    for (const auto &[name, field, caption] :
         {std::tuple{"chkMileageActual", "MILEAGE_ACTUAL", "Actual"}, std::tuple{"chkMileageExceeds", "MILEAGE_EXCEEDS", "Exceeds"},
          std::tuple{"chkMileageExempt", "MILEAGE_EXEMPT", "Exempt"}}) {
        auto *box = Named(name, new TDBCheckBox(pnlClient));
        box->SetDataSource(adsMaster, QLatin1String(field));
        box->setText(QLatin1String(caption));
        mileageFlags << box;
    }
    sideBySide(car, QStringLiteral("Mileage Is:"), mileageFlags);
    car->AddField<TDBText>(QStringLiteral("Stock #:"), "txtCtrlNum", adsMaster, QStringLiteral("CTRL_NUM"));
    edit(car, QStringLiteral("Alt.Stock #:"), "edtAltStockNum", QStringLiteral("ALT_STOCK_NUM"));
    car->AddField<TDBText>(QStringLiteral("Customer:"), "txtVendorName", adsMaster, QStringLiteral("VENDOR_NAME"));
    car->AddField<TDBText>(QString(), "txtVendorAddress", adsMaster, QStringLiteral("VENDOR_ADDRESS"));
    car->AddField<TDBText>(QString(), "txtVendorCsz", adsMaster, QStringLiteral("VENDOR_CSZ"));
    edit(car, QStringLiteral("Insured:"), "edtInsured", QStringLiteral("INSURED"));
    edit(car, QStringLiteral("Claimant:"), "edtClaimant", QStringLiteral("CLAIMANT"));
    edit(car, QStringLiteral("Claim #:"), "edtClaimNum", QStringLiteral("CLAIM_NUM"));
    car->AddField<TDBDateEdit>(QStringLiteral("Pickup Date:"), "dtpPickupDate", adsMaster, QStringLiteral("PICKUP_DATE"));
    car->AddField<TDBDateEdit>(QStringLiteral("Moved To Lot:"), "dtpMovedToLot", adsMaster, QStringLiteral("MOVED_TO_LOT_DATE"));
    car->AddField<TDBText>(QStringLiteral("Off Lot:"), "txtOffLotDate", adsMaster, QStringLiteral("OFFLOT_DATE"));
    QList<QWidget *> yard;
    for (const auto &[name, field] : {std::pair{"txtYardShortName", "YARD_SHORT_NAME"}, std::pair{"txtYardName", "YARD_NAME"}}) {
        auto *text = Named(name, new TDBText(pnlClient));
        text->SetDataSource(adsMaster, QLatin1String(field));
        yard << text;
    }
    sideBySide(car, QStringLiteral("Yard:"), yard);
    car->AddField<TDBDateEdit>(QStringLiteral("Return Request:"), "dtpReturnRequest", adsMaster,
                               QStringLiteral("RETURN_REQUEST_DATE"));
    // The last value of each tuple makes the box read-only. Legal hold and arbitration are
    // therefore only shown here, while the dealer and repo flags can be changed.
    for (const auto &[name, field, caption, readOnly] :
         {std::tuple{"chkLegalHold", "LEGAL_HOLD", "Legal Hold", true}, std::tuple{"chkArbitration", "ARBITRATION_FLAG", "Arbitration", true},
          std::tuple{"chkDealerCar", "DEALER_CAR", "Dealer Car", false}, std::tuple{"chkRepoCar", "REPO_CAR", "Repo Car", false}}) {
        auto *box = car->AddField<TDBCheckBox>(QString(), name, adsMaster, QLatin1String(field));
        box->setText(QLatin1String(caption));
        box->DataLink().SetReadOnly(readOnly);
    }
    // The detail's police flag shows in the vehicle group too, the same box as in the police group.
    car->AddField<TDBCheckBox>(QString(), "chkVehicleRequireRelease", adsDetail, QStringLiteral("POLICE_REQUIRE_RELEASE"))
        ->setText(QStringLiteral("Require Police Release"));

    TFormRows *release = storedGroup(pnlClient, right, QStringLiteral("Release"));
    edit(release, QStringLiteral("Person Name:"), "edtReleaseToName", QStringLiteral("RELEASE_TO_NAME"));
    edit(release, QStringLiteral("Address:"), "edtReleaseToAddress", QStringLiteral("RELEASE_TO_ADDRESS"));
    edit(release, QStringLiteral("Phone:"), "edtReleaseToPhone", QStringLiteral("RELEASE_TO_PHONE"));
    release->AddField<TDBDateEdit>(QStringLiteral("Date:"), "dtpReleaseToDate", adsMaster, QStringLiteral("RELEASE_TO_DATE"));
    edit(release, QStringLiteral("Driver License #:"), "edtReleaseToDriverLic", QStringLiteral("RELEASE_TO_DRIVER_LIC"));
    edit(release, QStringLiteral("Notes:"), "edtReleaseToNotes", QStringLiteral("RELEASE_TO_NOTES"));

    // This group mixes two datasets: the report, officer, hold reason, release date and clearance
    // belong to the vehicle, the flag that demands a release to the tow call detail.
    // policeReleaseGiven compares the two, so both have to be posted before it is asked.
    TFormRows *police = storedGroup(pnlClient, right, QStringLiteral("Police Release"));
    edit(police, QStringLiteral("Report #:"), "edtPoliceReportNum", QStringLiteral("POLICE_REPORT_NUM"));
    edit(police, QStringLiteral("Officer:"), "edtPoliceOfficer", QStringLiteral("POLICE_OFFICER"));
    edit(police, QStringLiteral("Hold Reason:"), "edtPoliceHoldReason", QStringLiteral("POLICE_HOLD_REASON"));
    police->AddField<TDBDateEdit>(QStringLiteral("Release Date:"), "dtpPoliceReleaseDate", adsMaster, QStringLiteral("POLICE_RELEASE_DATE"));
    edit(police, QStringLiteral("Cleared By:"), "edtPoliceClearedBy", QStringLiteral("POLICE_CLEAREDBY"));
    police->AddField<TDBCheckBox>(QString(), "chkPoliceRequireRelease", adsDetail, QStringLiteral("POLICE_REQUIRE_RELEASE"))
        ->setText(QStringLiteral("Require Police Release"));

    TFormRows *tow = storedGroup(pnlClient, right, QStringLiteral("Tow Call"), "grpTowCall");
    tow->AddField<TDBText>(QStringLiteral("Tow Call #:"), "txtTowCallId", adsDetail, QStringLiteral("TOW_CALL_ID"));
    tow->AddField<TDBText>(QStringLiteral("ID:"), "txtDetailId", adsDetail, QStringLiteral("ID"));
    tow->AddField<TDBEdit>(QStringLiteral("Invoice #:"), "edtInvoiceNum", adsDetail, QStringLiteral("INVOICE_NUM"));
    tow->AddField<TDBDateEdit>(QStringLiteral("Invoice Date:"), "dtpInvoiceDate", adsDetail, QStringLiteral("INVOICE_DATE"));
    // The office is chosen in the lookup dialog of the offices with their addresses and vendors.
    QToolButton *payeeLookup = LookupDialogButton(pnlClient, "btnPayeeLookup");
    cmbPayee = AddWithButton(tow, QStringLiteral("Payee Office:"), Named("cmbPayee", new TDBLookupCombo(pnlClient)), payeeLookup);
    cmbPayee->SetDataSource(adsDetail, QStringLiteral("INVOICE_ORGBOX_ID"));
    cmbPayee->SetLookup(adsPayees, QStringLiteral("id"), QStringLiteral("name"));
    // The office can't be picked in the combo box itself. Its ID changes through the lookup
    // button, which also copies name and address, or through ClearPayee; a plain pick in the list
    // would leave the copied address of the former office standing.
    cmbPayee->DataLink().SetReadOnly(true);
    connect(payeeLookup, &QToolButton::clicked, this, [this] {
        // The lookup writes the office ID into the detail and the copying follows only when it
        // reports a choice. Without a detail row there is nothing to write to, so the dialog isn't
        // opened.
        if (hasDetail() && LookupPayeeOffice(this, adsDetail, QStringLiteral("invoice_orgbox_id"), adsPayees))
            PayeeChosen();
    });
    // These boxes hold the detail's own copy of the payee, so they can be corrected by hand
    // without touching the office. Choosing an office again overwrites all five.
    for (const auto &[caption, name, field] :
         {std::tuple{"Payee:", "edtPayeeName", "PAYEE_NAME"}, std::tuple{"Address:", "edtPayeeAddress", "PAYEE_ADDRESS"},
          std::tuple{"City:", "edtPayeeCity", "PAYEE_CITY"}, std::tuple{"State:", "edtPayeeState", "PAYEE_STATE"},
          std::tuple{"ZIP:", "edtPayeeZip", "PAYEE_ZIP"}}) {
        auto *box = tow->AddField<TDBEdit>(QLatin1String(caption), name, adsDetail, QLatin1String(field));
        if (QLatin1String(field) == QLatin1String("PAYEE_STATE"))
            TypedInCapitals(box);
    }

    // The actions, each with its button.
    const auto action = [this](QAction **slot, const char *name, const QString &caption, void (TfrmEditCarStored::*run)()) {
        *slot = Named(name, new QAction(caption, this));
        addAction(*slot);
        connect(*slot, &QAction::triggered, this, run);
    };
    actApplyChanges = Named("actApplyChanges", new QAction(QStringLiteral("Apply Changes"), this));
    connect(actApplyChanges, &QAction::triggered, this, [this] { ApplyChanges(); });
    action(&actStorageInvoice, "actStorageInvoice", QStringLiteral("Storage Invoice..."), &TfrmEditCarStored::StorageInvoice);
    action(&actMoveOffLot, "actMoveOffLot", QStringLiteral("Move Off Lot..."), &TfrmEditCarStored::MoveOffLot);
    actOpenTowCall = Named("actOpenTowCall", new QAction(QStringLiteral("Tow Call..."), this));
    connect(actOpenTowCall, &QAction::triggered, this, [this] {
        // Posting comes first, because the tow call dialog works on the same detail and should
        // find the user's latest entries. The detail check guards the read of tow_call_id in the
        // next statement.
        if (!ApplyChanges() || !DataModule() || !hasDetail())
            return;
        TfrmEditTowCall(DataModule(), this).Execute(adsDetail->FieldByName(QStringLiteral("tow_call_id"))->Value().toLongLong(), false);
        // The dialog may have changed the line that is shown here, so it is read again whatever
        // way the dialog was left.
        RefreshDataSet(adsDetail);
    });
    actOpenInventory = Named("actOpenInventory", new QAction(QStringLiteral("Open Inventory..."), this));
    connect(actOpenInventory, &QAction::triggered, this, [this] {
        if (!ApplyChanges() || !DataModule())
            return;
        // The inventory window gets the same vehicle by its Key, and rereadVehicle afterwards
        // brings its changes back to this screen.
        TSeam<TInventoryContract>::Get().EditCar({*DataModule()}, Key.toLongLong(), 0);
        rereadVehicle();
    });
    actClearPayeeId = Named("actClearPayeeId", new QAction(QStringLiteral("Clear..."), this));
    actClearPayeeId->setToolTip(QStringLiteral("Clear the payee chosen from the vendor offices (the payee name and address stay)"));
    // The lambda is needed for the argument: triggered carries a bool of its own, the checked
    // state, and a direct connection to ClearPayee would pass that as the choice between clearing
    // the ID and clearing everything.
    connect(actClearPayeeId, &QAction::triggered, this, [this] { ClearPayee(false); });
    actClearPayee = Named("actClearPayee", new QAction(QStringLiteral("Clear..."), this));
    actClearPayee->setToolTip(QStringLiteral("Clear all payee information"));
    connect(actClearPayee, &QAction::triggered, this, [this] { ClearPayee(true); });
    // The vehicle's charges and payments belong to the accounting side.
    actVendorCharges = Named("actVendorCharges", new QAction(QStringLiteral("Charges..."), this));
    connect(actVendorCharges, &QAction::triggered, this, [this] {
        if (!ApplyChanges() || !DataModule())
            return;
        TSeam<TAccountingContract>::Get().Charges({*DataModule(), this}, Key.toLongLong());
        rereadVehicle();
    });
    actVendorPayments = Named("actVendorPayments", new QAction(QStringLiteral("Payments..."), this));
    connect(actVendorPayments, &QAction::triggered, this, [this] {
        if (!ApplyChanges() || !DataModule())
            return;
        TSeam<TAccountingContract>::Get().Payments({*DataModule(), this}, Key.toLongLong());
        rereadVehicle();
    });
    // Makes a push button that stands for an action: a click triggers the action, and the button
    // follows its enabled state. Text and tooltip are copied once, so changing them on the action
    // later doesn't reach the button.
    const auto button = [](QAction *a, QWidget *parent) {
        auto *b = new QPushButton(a->text(), parent);
        // Swaps the three-letter prefix, so actMoveOffLot gets the button btnMoveOffLot. An action
        // whose name doesn't start with a prefix of three letters would give a mangled button
        // name.
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(3));
        b->setToolTip(a->toolTip());
        b->setEnabled(a->isEnabled());
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // This connection is what lets updateActions deal with the actions alone; without it a
        // button would keep the state it had when it was made.
        connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
        return b;
    };
    // The tow call and the payee clears belong to the Tow Call group; the balance and the
    // vehicle's own windows to the Actions group.
    const auto buttonRow = [this, button](TFormRows *rows, const QList<QAction *> &actions) {
        QList<QWidget *> buttons;
        for (QAction *a : actions)
            buttons << button(a, pnlClient);
        auto *bar = new QWidget(pnlClient);
        QHBoxLayout *line = ButtonRow(buttons);
        line->setContentsMargins(0, 0, 0, 0);
        bar->setLayout(line);
        rows->Add(QString(), bar);
    };
    buttonRow(tow, {actOpenTowCall, actClearPayeeId, actClearPayee});
    TFormRows *actions = storedGroup(pnlClient, right, QStringLiteral("Actions"), "grpActions");
    txtBalance = actions->AddField<TDBText>(QStringLiteral("Current Balance:"), "txtBalance", adsMaster, QStringLiteral("FIN_RESULT"));
    buttonRow(actions, {actVendorCharges, actStorageInvoice, actVendorPayments});
    buttonRow(actions, {actMoveOffLot, actOpenInventory});
    right->addStretch(1);
    left->addStretch(1);
    // "Apply Changes" sits in the bottom bar, at its left end.
    btnApplyChanges = static_cast<QPushButton *>(button(actApplyChanges, pnlBottom));
    // Placed by hand next to the base editor's buttons: same top and height as OK, and at least as
    // wide, or wider when the caption needs it.
    btnApplyChanges->setGeometry(ButtonSpacing, btnOk->y(), qMax(btnOk->width(), btnApplyChanges->sizeHint().width()),
                                 btnOk->height());

    // The detail alone is kept as the user leaves its boxes; the vehicle waits for Apply
    // Changes or OK, and Cancel still drops it.
    connect(findChild<TDBEdit *>(QStringLiteral("edtInvoiceNum")), &QLineEdit::editingFinished, this, [this] { postDetail(); });
    for (const char *name : {"chkPoliceRequireRelease", "chkVehicleRequireRelease"})
        connect(findChild<TDBCheckBox *>(QLatin1String(name)), &QAbstractButton::clicked, this, [this] { postDetail(); });
    // Opening and closing the detail decides whether there is a row to work on, so both signals
    // refresh the actions, including a reopening outside LoadData.
    connect(adsDetail, &TAstaClientDataSet::afterOpen, this, &TfrmEditCarStored::updateActions);
    connect(adsDetail, &TAstaClientDataSet::afterClose, this, &TfrmEditCarStored::updateActions);
    updateActions();
}

bool TfrmEditCarStored::hasDetail() const
{
    // The order matters: a closed dataset is ruled out before its rows are asked about.
    return adsDetail->Active() && !adsDetail->IsEmpty();
}

QString TfrmEditCarStored::stockNumber() const
{
    // Falls back to an empty text when no vehicle is loaded or the query has no such field, so
    // messages can be built at any time.
    const TField *stock = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("ctrl_num")) : nullptr;
    return stock ? stock->AsString() : QString();
}

void TfrmEditCarStored::updateActions()
{
    // Both actions work from the detail: one opens the tow call it names, the other invoices the
    // storage. The remaining actions need only the vehicle and stay enabled.
    actOpenTowCall->setEnabled(hasDetail());
    actStorageInvoice->setEnabled(hasDetail());
}

void TfrmEditCarStored::LoadData()
{
    // The base part runs first, because the balance format set further down applies to a field of
    // adsMaster.
    TfrmIntakeEditor::LoadData();
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // Closed before the parameter is set and opened after it, so that a second load for another
    // Key runs the query again instead of keeping the former vehicle's line.
    adsDetail->Close();
    adsDetail->ParamByName(QStringLiteral("id"))->SetValue(Key);
    adsDetail->Open();
    adsPayees->Close();
    adsPayees->ParamByName(QStringLiteral("domain_id"))->SetValue(dm->Session.VendorDomainId);
    adsPayees->Open();
    // Moves the payee list to the office already stored. A null ID reads as 0 and is skipped like
    // any value that isn't positive, and an office missing from the list leaves the detail as it
    // is.
    if (hasDetail() && adsDetail->FieldByName(QStringLiteral("invoice_orgbox_id"))->Value().toLongLong() > 0)
        adsPayees->Locate(QStringLiteral("id"), adsDetail->FieldByName(QStringLiteral("invoice_orgbox_id"))->Value());
    if (TField *balance = adsMaster->FindField(QStringLiteral("fin_result")))
        balance->DisplayFormat = QStringLiteral("#,##0.00");
    updateActions();
}

bool TfrmEditCarStored::ApplyChanges()
{
    // The vehicle goes first, then the detail. The result must be checked: false means something
    // is still unposted and the user has already seen the message.
    return post({adsMaster, adsDetail});
}

bool TfrmEditCarStored::postDetail()
{
    return post({adsDetail});
}

// Posts the datasets in the order given, passing over those that are closed or not being edited;
// with nothing to post it succeeds. The first error ends the loop: if the vehicle posts and the
// detail fails, the result is false although the vehicle's changes have been sent.
bool TfrmEditCarStored::post(const QList<TAstaClientDataSet *> &dataSets)
{
    try {
        for (TAstaClientDataSet *ds : dataSets)
            if (ds->Active() && ds->isEditing())
                ds->Post();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return false;
    }
    return true;
}

void TfrmEditCarStored::PayeeChosen()
{
    if (!hasDetail())
        return;
    const QVariant office = adsDetail->FieldByName(QStringLiteral("invoice_orgbox_id"))->Value();
    // An office that is not set, or isn't in the payee list, ends the method before any field
    // changes, so the old name and address are kept. Locate also puts adsPayees on the row that
    // the copying below reads.
    if (office.toLongLong() <= 0 || !adsPayees->Locate(QStringLiteral("id"), office))
        return;
    if (!adsDetail->isEditing())
        adsDetail->Edit();
    // The pairs are target and source. The names differ where the two tables do: payee_address is
    // filled from address1. An empty source field clears its target, so no part of the previous
    // payee remains.
    for (const auto &[to, from] : {std::pair{"payee_name", "name"}, std::pair{"payee_address", "address1"},
                                   std::pair{"payee_city", "city"}, std::pair{"payee_state", "state"}, std::pair{"payee_zip", "zip"}})
        adsDetail->FieldByName(QLatin1String(to))->SetValue(adsPayees->FieldByName(QLatin1String(from))->Value());
    postDetail();
}

// Clears the link to the office, and with all set also the copied name and address. That is one
// field against six, after a question worded to match.
void TfrmEditCarStored::ClearPayee(bool all)
{
    const QString question = all ? QStringLiteral("Are you sure you want to Clear All Payee Info For This Car/Item?")
                                 : QStringLiteral("Are you sure you want to Clear Payee For This Car/Item?");
    if (!Interaction().ConfirmYesNo(nullptr, windowTitle(), question) || !hasDetail())
        return;
    if (!adsDetail->isEditing())
        adsDetail->Edit();
    QStringList fields{QStringLiteral("invoice_orgbox_id")};
    if (all)
        fields << QStringLiteral("payee_name") << QStringLiteral("payee_address") << QStringLiteral("payee_city")
               << QStringLiteral("payee_state") << QStringLiteral("payee_zip");
    for (const QString &field : std::as_const(fields))
        adsDetail->FieldByName(field)->SetValue(QVariant());
    postDetail();
}

// Answers whether work may go on, not whether a release exists. It is true when there is no
// detail, when the flag is 0 or null, or when a release date is entered. With the flag at 1 and no
// date it shows the message, with the stock number put in for %1, and returns false.
bool TfrmEditCarStored::policeReleaseGiven(const QString &message)
{
    if (!hasDetail() || adsDetail->FieldByName(QStringLiteral("police_require_release"))->Value().toInt() == 0
        || !adsMaster->FieldByName(QStringLiteral("police_release_date"))->IsNull())
        return true;
    Interaction().Inform(this, windowTitle(), message.arg(stockNumber()));
    // Takes the user straight to the box that has to be filled before trying again.
    if (QWidget *date = findChild<QWidget *>(QStringLiteral("dtpPoliceReleaseDate")))
        date->setFocus();
    return false;
}

void TfrmEditCarStored::StorageInvoice()
{
    // Posting before the police check lets a release date just typed count, and the check comes
    // before the fees so that a refused invoice doesn't recalculate anything.
    if (!ApplyChanges()
        || !policeReleaseGiven(QStringLiteral("This Vehicle (Stock # %1) Requires Police Release!\r\nPlease Enter Police Release "
                                              "Information and Try Again")))
        return;
    // The invoice shows the vehicle's fees as its plan prices them today.
    if (DataModule() && !RecalcVendorFees(*DataModule(), Key.toInt(), this))
        return;
    TSeam<TPrintingContract>::Get().StorageInvoice(Key.toInt());
}

// Runs in fixed steps: post, check the police release, read the balance, ask if it isn't zero,
// move, reread. Each step before the move can end the method with the vehicle still on the lot.
void TfrmEditCarStored::MoveOffLot()
{
    TdmMain *dm = DataModule();
    if (!dm || !ApplyChanges()
        || !policeReleaseGiven(QStringLiteral("This Vehicle (Stock # %1) Requires Police Release!\r\nPlease Enter Police Release "
                                              "Information and Try Again.")))
        return;
    const QString refusal = QStringLiteral("YOU CANNOT MOVE THIS UNBALANCED VEHICLE (Stock # %1) OFF THE LOT!").arg(stockNumber());
    // The balance as it stands now; the server checks it again when it moves the vehicle.
    ParamList params;
    // The balance is read from the server instead of from the balance shown on the screen, which
    // may date from when the vehicle was loaded. The pool ID limits the query to the session's own
    // pool.
    params.add(QStringLiteral("id"), Key.toLongLong());
    params.add(QStringLiteral("pool_id"), dm->Session.PoolId);
    // An amount, exactly; anything that is not a number counts as no balance.
    const std::optional<Money> balance = Money::fromVariant(dm->GetSQLValue(
        QStringLiteral("select pl_get_fin_result_current(id) as fin_result from pl_inventory where id=:id and pool_id=:pool_id"),
        params));
    // Tells the server whether an unbalanced move was agreed to. It stays 0 when the balance is
    // zero or not a number, so an imbalance found only by the server isn't passed off as
    // confirmed.
    int confirmed = 0;
    if (balance && !balance->isZero()) {
        // A user without the privilege is refused without being asked. For a balance of 125.00 the
        // privileged user gets the question: no leads to the same refusal, yes sets confirmed to 1
        // and the move goes on.
        if (!dm->IsPrivilegedUser() ||
            !Interaction().AskYesNo(
                this, windowTitle(),
                QStringLiteral("This Vehicle (Stock # %1) is Unbalanced!\r\nDO YOU WANT TO MOVE THIS UNBALANCED "
                               "VEHICLE OFF THE LOT ANYWAY?")
                    .arg(stockNumber()))) {
            Interaction().Error(this, QStringLiteral("Error"), refusal);
            return;
        }
        confirmed = 1;
    }
    try {
        TAstaClientDataSet move(nullptr, dm->DataConnection());
        // The function does its work when the select is opened; the returned column only gives the
        // query a result and isn't read. A refusal by the server arrives as an exception and is
        // shown as the error.
        move.SetSQL(QStringLiteral("select 1 as moved from pl_move_stored_off_lot(:id, :confirmed)"));
        move.ParamByName(QStringLiteral("id"))->SetValue(Key.toLongLong());
        move.ParamByName(QStringLiteral("confirmed"))->SetValue(confirmed);
        move.Open();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return;
    }
    rereadVehicle();
}

// Refreshes the vehicle only, not the detail. Each caller has run ApplyChanges before its own
// work. A failed refresh is reported but undoes nothing, as the step before it is already done.
void TfrmEditCarStored::rereadVehicle()
{
    try {
        RefreshDataSet(adsMaster);
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
    }
}

void TfrmEditCarStored::DecodeVinClick()
{
    // Takes the VIN from the dataset rather than from the text box, and does nothing when no
    // vehicle is loaded.
    const TField *vin = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("vin")) : nullptr;
    if (!vin || !DataModule())
        return;
    try {
        // The VIN is cleaned before decoding, so " 1abc " is passed on as "1ABC". The Key goes
        // along to identify the vehicle being edited.
        DecodeVinInto(vin->AsString().trimmed().toUpper(), Key.toLongLong(), true, QStringLiteral("Duplicate Found"));
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
    }
}
