/*
 * Edits one vehicle row of PL_INVENTORY, checks it for acceptance and, on "Save And Accept",
 * stamps it as accepted and prints its papers. The constructor declares the pick lists and builds
 * the pages, PrepareData sets the session's parameters, and LoadData opens the lists for the
 * loaded row. The lists hang on each other in the order vendor, representative, office, fee plan,
 * so a choice higher up clears and re-reads what lies below it. Both save buttons go through
 * btnOkClick: m_accept tells FinishEdit whether to stamp the row, and m_print tells
 * AfterFinishEdit whether to print.
 */
#include "intake/acceptassignment.h"

#include "common/zexception.h"
#include "contracts/printing.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/mapslinks.h"
#include "frame/tabs/seam.h"
#include "intake/intakeservices.h"
#include "intake/newcarwizard.h"
#include "frame/interaction/interaction.h"

#include <QToolButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QGroupBox *group(QWidget *parent, const char *name, const QString &caption)
{
    return Named(name, new QGroupBox(caption, parent));
}

// A radio group of captions, the given one checked; its ids are the captions' places.
QButtonGroup *radioGroup(QWidget *parent, QLayout *layout, const char *name, const QString &caption,
                         const QStringList &items, int checked)
{
    auto *box = group(parent, name, caption);
    auto *row = new QHBoxLayout(box);
    auto *buttons = new QButtonGroup(box);
    buttons->setObjectName(QLatin1String(name));
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), box);
        // The place in the list becomes the button's id, and AfterFinishEdit relies on it: id 0 is
        // "None" in both groups, so a new caption must not be put before it.
        buttons->addButton(button, i);
        row->addWidget(button);
        button->setChecked(i == checked);
    }
    layout->addWidget(box);
    return buttons;
}

// The row's value of a column of a pick list, located by key.
QVariant listValue(TAstaClientDataSet *list, const QString &keyField, const QVariant &key, const char *column)
{
    // A closed list, an empty key, a key without a row and an unknown column all give an empty
    // value, which callers turn into empty text. Locate leaves the list on the found row, and the
    // field is read from there.
    if (!list->Active() || !key.isValid() || key.isNull() || !list->Locate(keyField, key))
        return {};
    const TField *field = list->FindField(QLatin1String(column));
    return field ? field->Value() : QVariant();
}

// Whether a pick counts as made: the key must be positive and the box must display something. A
// key stored in the row whose entry is not in the current list, so that the box stays blank,
// counts as not chosen.
bool shows(const QComboBox *box, qint64 key)
{
    return key > 0 && !box->currentText().isEmpty();
}

} // namespace

TfrmAcceptAssignment::TfrmAcceptAssignment(TdmMain *dataModule, QWidget *parent)
    : TfrmIntakeEditor(parent, dataModule)
{
    setObjectName(QStringLiteral("frmAcceptAssignment"));
    setWindowTitle(QStringLiteral("Accept Assignment"));
    resize(980, 700);
    // vendor_id is worked out from the office (filing_id), because the vehicle row holds no vendor
    // of its own. LoadData reads it to show the vendor.
    adsMaster->SetSQL(QStringLiteral("select a.*, (select company_id from pl_orgbox where pl_orgbox.id=a.filing_id) as "
                                     "vendor_id from pl_inventory a where a.id=:key"));
    // Updates go to this table by this key, named apart from the select, which also carries the
    // computed vendor_id.
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};

    adsVendors = AddList("adsVendors", QStringLiteral("select v.id,v.name,v.phone from vw_pl_company_vendor v where "
                                                      "v.domain_id = :vendor_domain_id order by upper(name)"));
    adsRepresentatives = AddList("adsRepresentatives", QStringLiteral("select id, name, phone from vw_pl_adjuster where  "
                                                                      "company_id = :vendor_id order by upper(name)"));
    // The offices are the representative's parents in the relationship table, limited to box types
    // marked as offices. That is why this list depends on adjuster_id and not on the vendor.
    adsOffices = AddList("adsOffices",
        QStringLiteral("select o.id, o.name, o.phone from pl_orgbox o where o.id in (select parent_orgbox_id from "
                       "pl_orgbox_relationship where child_orgbox_id = :adjuster_id) and o.type in (select ot.id from "
                       "pl_orgbox_type ot where nvl(ot.is_office,0)=1) order by upper(o.name)"));
    adsVfp = AddList("adsVfp", VendorFeePlansSql());
    adsNicbMakes = AddList("adsNicbMakes", QStringLiteral("select * from pl_nicb_make order by make"));
    // Matches the state without regard to case, so a state typed in small letters finds its
    // counties too.
    adsCounties = AddList("adsCounties", QStringLiteral("select statecode,county_code,county_name from v_pl_state_county "
                                                        "where (upper(statecode)=upper(:state)) order by county_name"));
    // zelto_yard is 1 for a yard with a dovrel_pool_id other than 0, else 0. Yards whose
    // network_pool is empty or 0 sort first, then by name.
    adsYards = AddList("adsYards", QStringLiteral("select Y.*, decode(nvl(Y.dovrel_pool_id,0),0,0,1) as zelto_yard from "
                                                  "pl_location Y where Y.pool_id=:pool_id order by "
                                                  "nvl(Y.network_pool,0),upper(Y.name)"));
    adsTowCompanies = AddList("adsTowCompanies",
        QStringLiteral("select D.id*1000000000+C.id as id,A.agreementname, nvl(D.statecode,'<Any>') as statecode,"
                       "nvl(D.county,'<Any>') as county, nvl(D.zip,'<Any>') as zip,D.towerpayment,D.tow_company_id,"
                       "D.ispreferred, C.name as tow_name,C.email,C.fax from pl_tow_agreement A, pl_tow_agreement_detail D, "
                       "pl_company C where A.pool_id = :pool_id and D.tow_agreement_id = A.id and ((C.id = "
                       "D.tow_company_id) or ((nvl(D.tow_company_id,0) = 0) and (C.company_type_id = 13) and "
                       "(C.domain_id = (select P.vendor_domain_id from pl_pool P where P.id = :pool_id)))) and "
                       "((nvl(D.destination_location_id,0) = 0) or (nvl(D.destination_location_id,0) = "
                       "nvl(cast(:yard_id as integer),0))) and upper(nvl(D.statecode,nvl(cast(:state as varchar),'XX'))) = upper(nvl(cast(:state as varchar),'XX')) and "
                       "upper(nvl(D.county,nvl(cast(:county as varchar),'XX'))) = upper(nvl(cast(:county as varchar),'XX')) and "
                       "upper(nvl(D.zip,nvl(cast(:zip as varchar),'XX'))) = upper(nvl(cast(:zip as varchar),'XX')) order by nvl(D.ispreferred,0) "
                       "desc,D.statecode,D.county,D.zip,D.towerpayment"));
    // The casts give the parameters a type where nvl alone would leave the server guessing.
    adsRepresentatives->ParamByName(QStringLiteral("vendor_id"))->SetValue(0);
    // Starting values for the lists that hang on the row; LoadData replaces them with the row's
    // own before it opens the lists.
    adsOffices->ParamByName(QStringLiteral("adjuster_id"))->SetValue(0);
    adsVfp->ParamByName(QStringLiteral("office_id"))->SetValue(0);
    adsVfp->ParamByName(QStringLiteral("global_id"))->SetValue(0);
    adsCounties->ParamByName(QStringLiteral("state"))->SetValue(QString());

    auto *grid = new QGridLayout(pnlClient);
    auto *vendor = group(pnlClient, "grpVendor", QStringLiteral("Vendor Info"));
    auto *vehicle = group(pnlClient, "grpVehicle", QStringLiteral("Vehicle Info"));
    auto *location = group(pnlClient, "grpLocation", QStringLiteral("Location Info"));
    auto *plan = group(pnlClient, "grpVfp", QStringLiteral("Vendor Fee Plan"));
    auto *validation = group(pnlClient, "grpValidation", QStringLiteral("Validation Info"));
    // Vendor and vehicle span both upper rows, beside location above fee plan; validation takes
    // the full width below.
    grid->addWidget(vendor, 0, 0, 2, 1);
    grid->addWidget(vehicle, 0, 1, 2, 1);
    grid->addWidget(location, 0, 2);
    grid->addWidget(plan, 1, 2);
    grid->addWidget(validation, 2, 0, 1, 3);
    buildVendor(vendor);
    buildVehicle(vehicle);
    buildLocation(location);
    buildPlan(plan);
    memoValidation = Named("memoValidation", new QPlainTextEdit(validation));
    memoValidation->setReadOnly(true);
    auto *reports = new QHBoxLayout(validation);
    reports->addWidget(memoValidation, 1);
    auto *radios = new QVBoxLayout;
    reports->addLayout(radios);
    // Two copies of the pickup order and one file label are preset. These boxes are not bound to
    // the row, and LoadData does not reset them, so a user's choice lasts as long as the form
    // does.
    rgPickupOrder = radioGroup(validation, radios, "rgPickupOrder", QStringLiteral("Pickup Order"),
                               {QStringLiteral("None"), QStringLiteral("Print"), QStringLiteral("Print 2 copies")}, 2);
    rgFileLabel = radioGroup(validation, radios, "rgFileLabel", QStringLiteral("File Label"),
                             {QStringLiteral("None"), QStringLiteral("Print")}, 1);

    // The bottom bar: "Validate Assignment" at the left end; from the right Cancel, OK and
    // "Only Save" (placed as the editor shows), each wide enough for its caption.
    btnOk->setText(QStringLiteral("Save And Accept"));
    btnValidate = NamedButton(pnlBottom, "btnValidate", QStringLiteral("Validate Assignment"));
    btnOnlySave = NamedButton(pnlBottom, "btnOnlySave", QStringLiteral("Only Save"));
    // Runs after the captions are set, since the width comes from sizeHint: each button is at
    // least as wide as Cancel and grows with its text. "Validate Assignment" goes to the left end;
    // the other two keep their x here.
    for (QPushButton *button : {btnOk, btnValidate, btnOnlySave})
        button->setGeometry(button == btnValidate ? ButtonSpacing : button->x(), btnCancel->y(),
                            qMax(btnCancel->width(), button->sizeHint().width()), btnCancel->height());
    connect(btnValidate, &QPushButton::clicked, this, &TfrmAcceptAssignment::ValidateAssignment);
    connect(btnOnlySave, &QPushButton::clicked, this, &TfrmAcceptAssignment::btnOnlySaveClick);

    // Comes after the four pages are built, because findChildren sees just the widgets that exist
    // by then. A field added to a page in its build method is picked up without further work.
    auto *highlight = new TEntryHighlight(this);
    for (QWidget *w : pnlClient->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w))
            highlight->Watch(w);
    }
}

void TfrmAcceptAssignment::showEvent(QShowEvent *event)
{
    TfrmIntakeEditor::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and need no new placing. The distance handed over covers Cancel, "Save And Accept"
    // and two gaps: with widths 80 and 120 and a gap of 8 it is 216.
    if (!event->spontaneous())
        AlignBottomButton(btnOnlySave, btnCancel->width() + btnOk->width() + 2 * ButtonSpacing);
}

void TfrmAcceptAssignment::buildVendor(QWidget *page)
{
    TAstaClientDataSet *m = adsMaster;
    auto *rows = new TFormRows(page);
    page->setLayout(rows);
    txtCtrlNum = rows->AddField<TDBEdit>(QStringLiteral("Stock #"), "txtCtrlNum", m, QStringLiteral("ctrl_num"));
    // The stock number is shown for reference and cannot be edited here.
    txtCtrlNum->DataLink().SetReadOnly(true);
    // The vendor is the office's company: chosen here, never written to the vehicle itself.
    btnVendorLookup = LookupDialogButton(page, "btnVendorLookup");
    cmbVendor = AddWithButton(rows, QStringLiteral("Vendor"), Named("cmbVendor", new TDBLookupCombo(page)), btnVendorLookup);
    cmbVendor->SetLookup(adsVendors, QStringLiteral("id"), QStringLiteral("name"));
    // The box shows the vendor; it is chosen in the lookup dialog over the domain's vendors.
    cmbVendor->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without focus the keyboard cannot change the box either. A new vendor therefore comes from
    // the lookup dialog or from the "Rep?" button.
    cmbVendor->setFocusPolicy(Qt::NoFocus);
    connect(btnVendorLookup, &QToolButton::clicked, this, [this] {
        const QVariant vendor = PickInLookupDialog(this, "dlgVendorLookup", QStringLiteral("Vendor"), adsVendors, QStringLiteral("id"),
                                                   QStringLiteral("name"),
                                                   {{QStringLiteral("name"), QStringLiteral("Vendor Name")},
                                                    {QStringLiteral("phone"), QStringLiteral("Phone #")}},
                                                   cmbVendor->currentData());
        // No pick leaves the vendor, and what hangs on it, as it was.
        if (!vendor.isValid())
            return;
        cmbVendor->setCurrentIndex(cmbVendor->findData(vendor));
        // setCurrentIndex does not emit activated, so the handler connected to that signal below
        // has to be called by hand.
        vendorChosen();
    });
    lblVendorPhone = rows->Add(QStringLiteral("Vendor Phone"), Named("lblVendorPhone", new QLabel(page)));
    cmbRepresentative = rows->AddField<TDBLookupCombo>(QStringLiteral("Represent."), "cmbRepresentative", m,
                                                       QStringLiteral("adjuster_id"));
    cmbRepresentative->SetLookup(adsRepresentatives, QStringLiteral("id"), QStringLiteral("name"));
    lblRepresentativePhone = rows->Add(QStringLiteral("Representative Phone"), Named("lblRepresentativePhone", new QLabel(page)));
    cmbOffice = rows->AddField<TDBLookupCombo>(QStringLiteral("Office"), "cmbOffice", m, QStringLiteral("filing_id"));
    cmbOffice->SetLookup(adsOffices, QStringLiteral("id"), QStringLiteral("name"));
    lblOfficePhone = rows->Add(QStringLiteral("Office Phone"), Named("lblOfficePhone", new QLabel(page)));
    btnRep = rows->Add(QString(), NamedButton(page, "btnRep", QStringLiteral("Rep?")));
    txtInsured = rows->AddField<TDBEdit>(QStringLiteral("Insured"), "txtInsured", m, QStringLiteral("insured"));
    txtClaimNum = rows->AddField<TDBEdit>(QStringLiteral("Claim #"), "txtClaimNum", m, QStringLiteral("claim_num"));
    txtClaimant = rows->AddField<TDBEdit>(QStringLiteral("Claimant"), "txtClaimant", m, QStringLiteral("claimant"));
    rows->AddField<TDBEdit>(QStringLiteral("Alt.Stock #"), "txtAltStockNum", m, QStringLiteral("alt_stock_num"));
    for (const auto &[caption, name, column, hint] :
         {std::tuple{"Call Date", "dtpCallDate", "call_date", "This is when the pool was called/contacted"},
          std::tuple{"Release Date", "dtpReleaseDate", "release_date",
                     "This is when the pool confirmed with the location that the car was released to be picked up"},
          std::tuple{"Accepted Date", "dtpAcceptedDate", "accepted_date", ""},
          std::tuple{"Dispatch Date", "dtpDispatchDate", "dispatch_date", "This is when the pool assigned it to a driver"},
          std::tuple{"Pickup Date", "dtpPickupDate", "pickup_date", ""}}) {
        auto *date = rows->AddField<TDBDateEdit>(QLatin1String(caption), name, m, QLatin1String(column));
        date->setToolTip(QLatin1String(hint));
        // The accepted date is not typed in: FinishEdit stamps it with the server's time, and both
        // LoadData and FinishEdit take an empty date to mean "not accepted yet".
        if (QLatin1String(column) == QLatin1String("accepted_date"))
            date->DataLink().SetReadOnly(true);
    }
    connect(cmbVendor, &QComboBox::activated, this, &TfrmAcceptAssignment::vendorChosen);
    OnChangingPick(cmbRepresentative, this, [this](int) { representativeChosen(); });
    connect(cmbOffice, &QComboBox::activated, this, &TfrmAcceptAssignment::officeChosen);
    connect(btnRep, &QPushButton::clicked, this, &TfrmAcceptAssignment::btnRepClick);
    // The insured is taken as the claimant while that is blank: "ABC " gives the claimant "ABC". A
    // claimant already entered stays.
    connect(txtInsured, &TDBEdit::changeFinished, this, [this] {
        if (text("claimant").trimmed().isEmpty())
            setMaster("claimant", text("insured").trimmed());
    });
}

void TfrmAcceptAssignment::buildVehicle(QWidget *page)
{
    TAstaClientDataSet *m = adsMaster;
    auto *rows = new TFormRows(page);
    page->setLayout(rows);
    auto *dealer = rows->AddField<TDBCheckBox>(QString(), "chkDealerCar", m, QStringLiteral("dealer_car"));
    dealer->setText(QStringLiteral("Dealer Vehicle"));
    dealer->setToolTip(QStringLiteral("Indicates the car is a Dealer Car.  Avoids using it in Insurance Calculations"));
    rows->AddField<TDBCheckBox>(QString(), "chkNotVehicle", m, QStringLiteral("not_vehicle"))->setText(QStringLiteral("Non Vehicle Item"));
    btnDecodeVin = NamedButton(page, "btnDecodeVin", QStringLiteral("..."));
    txtVIN = AddFieldWithButton(rows, QStringLiteral("VIN"), "txtVIN", m, QStringLiteral("vin"), btnDecodeVin);
    txtYear = rows->AddField<TDBEdit>(QStringLiteral("Year"), "txtYear", m, QStringLiteral("year"));
    txtMake = rows->AddField<TDBEdit>(QStringLiteral("Make"), "txtMake", m, QStringLiteral("make"));
    txtModel = rows->AddField<TDBEdit>(QStringLiteral("Model"), "txtModel", m, QStringLiteral("model"));
    for (const auto &[caption, name, column] :
         {std::tuple{"Engine", "txtEngine", "engine"}, std::tuple{"Transmission", "txtTransmission", "transmission"},
          std::tuple{"Body Type", "txtBodyType", "body_type"}, std::tuple{"Trim Level", "txtTrimLevel", "trim_level"},
          std::tuple{"Color", "txtColor", "color"}})
        rows->AddField<TDBEdit>(QLatin1String(caption), name, m, QLatin1String(column));
    txtAcv = rows->AddField<TDBEdit>(QStringLiteral("ACV"), "txtAcv", m, QStringLiteral("acv"));
    rows->AddField<TDBCheckBox>(QString(), "chkNicbInclude", m, QStringLiteral("nicb_include"))
        ->setText(QStringLiteral("Include into NICB Report"));
    cmbNicbMake = rows->AddField<TDBLookupCombo>(QStringLiteral("NICB Make"), "cmbNicbMake", m, QStringLiteral("nicb_make"));
    // The row stores the make's code while the box displays its name. This is separate from the
    // free text in the Make field.
    cmbNicbMake->SetLookup(adsNicbMakes, QStringLiteral("code"), QStringLiteral("make"));
    cmbNicbType = rows->Add(QStringLiteral("NICB Type"),
                            CodeBox(page, "cmbNicbType", adsMaster, QStringLiteral("nicb_type"),
                                    {QStringLiteral("Salvage of Vehicle"), QStringLiteral("Salvage of Boat"),
                                     QStringLiteral("Salvage of Motorcycle"), QStringLiteral("Salvage of Trailer"),
                                     QStringLiteral("Salvage of Constraction Equipment"),
                                     QStringLiteral("Salvage of Farm Equipment"), QStringLiteral("Salvage of Snowmobile"),
                                     QStringLiteral("Salvage of a Part")}));
    auto *early = rows->AddField<TDBCheckBox>(QString(), "chkEarlyTowing", m, QStringLiteral("early_towing"));
    early->setText(QStringLiteral("Early Tow"));
    early->setToolTip(QStringLiteral("If Checked, the vehicle has NOT been inspected before pickup..."));
    connect(btnDecodeVin, &QPushButton::clicked, this, &TfrmAcceptAssignment::btnDecodeVinClick);
}

void TfrmAcceptAssignment::buildLocation(QWidget *page)
{
    TAstaClientDataSet *m = adsMaster;
    auto *rows = new TFormRows(page);
    page->setLayout(rows);
    for (const auto &[caption, name, column] :
         {std::tuple{"Name", "txtLocationName", "location_name"}, std::tuple{"Contact", "txtLocationContact", "location_contact"},
          std::tuple{"Address", "txtLocationAddress", "location_address"}, std::tuple{"City", "txtLocationCity", "location_city"}})
        rows->AddField<TDBEdit>(QLatin1String(caption), name, m, QLatin1String(column));
    txtLocationState = rows->AddField<TDBEdit>(QStringLiteral("State"), "txtLocationState", m, QStringLiteral("location_state"));
    btnDecodeZip = NamedButton(page, "btnDecodeZip", QStringLiteral("..."));
    txtLocationZip = AddFieldWithButton(rows, QStringLiteral("Zip"), "txtLocationZip", m, QStringLiteral("location_zip"), btnDecodeZip);
    cmbCounty = rows->AddField<TDBLookupCombo>(QStringLiteral("County"), "cmbCounty", m, QStringLiteral("location_county"));
    // County name serves as both key and text, so the row stores the name itself and not
    // county_code. The tow company query compares with this name.
    cmbCounty->SetLookup(adsCounties, QStringLiteral("county_name"), QStringLiteral("county_name"));
    btnFindLocation = rows->Add(QString(), NamedButton(page, "btnFindLocation", QStringLiteral("Find Location - Internet")));
    connect(btnDecodeZip, &QPushButton::clicked, this, [this] { DecodeZipInto(txtLocationZip->text()); });
    // Typed or brought by the ZIP decode, a two-letter state re-reads the counties.
    connect(txtLocationState, &QLineEdit::textChanged, this, [this](const QString &state) {
        // A half-typed state runs no query and leaves the present counties in place: "N" does
        // nothing, "NJ" reads the list.
        if (state.trimmed().size() != 2)
            return;
        adsCounties->ParamByName(QStringLiteral("state"))->SetValue(state.trimmed());
        Reopen(adsCounties);
    });
    connect(btnFindLocation, &QPushButton::clicked, this, [this] {
        ShowMap(DataModule(), text("location_address"), text("location_city"), text("location_state"), QString());
    });
}

void TfrmAcceptAssignment::buildPlan(QWidget *page)
{
    TAstaClientDataSet *m = adsMaster;
    auto *rows = new TFormRows(page);
    page->setLayout(rows);
    cmbVfp = rows->AddField<TDBLookupCombo>(QStringLiteral("Vehicle Vendor Fee Plan:"), "cmbVfp", m, QStringLiteral("vfp_id"));
    cmbVfp->SetLookup(adsVfp, QStringLiteral("id"), QStringLiteral("plan_name"));
    cmbVfp->SetListColumns(VendorFeePlanColumns());
    // Not bound to the row; the text comes from the chosen plan's entry in adsVfp and is set by
    // the currentIndexChanged handler below.
    auto *comments = rows->Add(QStringLiteral("Vendor Fee Plan Comments:"), Named("txtVfpComments", new QLineEdit(page)));
    comments->setReadOnly(true);
    rows->AddField<TDBEdit>(QStringLiteral("VFP Notes"), "txtVfpNotes", m, QStringLiteral("vfp_matching_note"))
        ->DataLink()
        .SetReadOnly(true);
    cmbYard = rows->AddField<TDBLookupCombo>(QStringLiteral("Auction Yard"), "cmbYard", m, QStringLiteral("location_id"));
    cmbYard->SetLookup(adsYards, QStringLiteral("id"), QStringLiteral("name"));
    cmbYard->SetListColumns({{QStringLiteral("name"), QStringLiteral("Yard Name")}, {QStringLiteral("short_name"), QStringLiteral("Short Name")},
                         {QStringLiteral("city"), QStringLiteral("City")}, {QStringLiteral("network_pool"), QStringLiteral("Network")},
                         {QStringLiteral("default_location"), QStringLiteral("Default")},
                         {QStringLiteral("zelto_yard"), QStringLiteral("Zelto")}});
    auto *tow = new TRefreshingCombo(page);
    // Reads the list again just before it drops down, because yard, state, county or zip may have
    // been edited since. Passing false skips the query when none of them changed.
    tow->BeforePopup = [this] { readTowCompanies(false); };
    // Unlike its neighbours this box is not bound to a column. LoadData selects the entry by the
    // stored name, and towCompanyChosen writes the pick back to the row.
    cmbTowCompany = rows->Add(QStringLiteral("Tow Company"), Named("cmbTowCompany", static_cast<QComboBox *>(tow)));
    auto *fee = rows->AddField<TDBEdit>(QStringLiteral("Tow Fee"), "txtTowFee", m, QStringLiteral("tow_fee"));
    fee->setToolTip(QStringLiteral("This is how much the Driver Gets Paid on his reports.  It is not shown to the Vendor"));
    // activated fires for the user's own picks and not for changes made by code, so ManualVfpId
    // holds a plan chosen by hand. A plan set by validation leaves it alone, and clearing the box
    // gives 0.
    connect(cmbVfp, &QComboBox::activated, this, [this](int index) {
        ManualVfpId = !cmbVfp->currentText().isEmpty() ? cmbVfp->itemData(index).toLongLong() : 0;
    });
    // currentIndexChanged also fires when code moves the box, so the comments follow the plan
    // however it was set.
    connect(cmbVfp, &QComboBox::currentIndexChanged, this, [this, comments] {
        comments->setText(listValue(adsVfp, QStringLiteral("id"), cmbVfp->currentData(), "vfp_comments").toString());
    });
    connect(cmbTowCompany, &QComboBox::activated, this, &TfrmAcceptAssignment::towCompanyChosen);
}

// ---- Opening ----------------------------------------------------------------------------------

void TfrmAcceptAssignment::PrepareData()
{
    TfrmIntakeEditor::PrepareData();
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // These values hold for the whole session and have to be in place before LoadData opens the
    // lists. Without a data module they stay unset.
    adsVendors->ParamByName(QStringLiteral("vendor_domain_id"))->SetValue(dm->Session.VendorDomainId);
    adsYards->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    adsTowCompanies->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
}

void TfrmAcceptAssignment::LoadData()
{
    // The base class runs first, since everything below reads its values from the loaded row.
    TfrmIntakeEditor::LoadData();
    // Starts each row with a clean slate: no plan picked by hand, a save counts as an acceptance,
    // and nothing is waiting to be printed.
    ManualVfpId = 0;
    m_accept = true;
    m_print = false;
    // Keeps the plan as it was read, so that FinishEdit can pass it to markVfpChoice beside the
    // one picked by hand.
    m_readVfpId = adsMaster->FieldByName(QStringLiteral("vfp_id"))->Value();
    // Remembers which vendor the dependent lists belong to; vendorChosen does nothing when the
    // same one is picked again.
    m_shownVendorId = number("vendor_id");
    adsRepresentatives->ParamByName(QStringLiteral("vendor_id"))->SetValue(m_shownVendorId);
    adsOffices->ParamByName(QStringLiteral("adjuster_id"))->SetValue(number("adjuster_id"));
    adsCounties->ParamByName(QStringLiteral("state"))->SetValue(text("location_state"));
    // The parameters above must be set by now. The plan and tow company lists are opened by their
    // own methods further down.
    for (TAstaClientDataSet *list : {adsOffices, adsRepresentatives, adsVendors, adsCounties, adsNicbMakes, adsYards})
        Reopen(list);
    readPlans(number("filing_id"));
    // Has to follow the opening of adsVendors. A vendor that is not in the list gives -1 and
    // leaves the box empty.
    cmbVendor->setCurrentIndex(cmbVendor->findData(m_shownVendorId));
    // Forced, because this row may have the same yard and address as the one before it, and the
    // box is to be filled either way.
    readTowCompanies(true);
    cmbTowCompany->setCurrentIndex(cmbTowCompany->findText(text("dispatch_driver"), Qt::MatchFixedString));
    // The search above ignores case, so this exact comparison has the last word: a stored "Abc
    // Towing" does not select "ABC Towing". Clearing the box does not touch dispatch_driver, since
    // the column is written on a user's pick.
    if (cmbTowCompany->currentText() != text("dispatch_driver"))
        cmbTowCompany->setCurrentIndex(-1);
    showPhones();
    // "Save And Accept" stays off until ValidateAssignment has run. A row not yet accepted is
    // validated right away below; for an accepted one the user has to press "Validate Assignment"
    // first.
    btnOk->setEnabled(false);
    memoValidation->clear();
    if (adsMaster->FieldByName(QStringLiteral("accepted_date"))->IsNull())
        ValidateAssignment();
    txtCtrlNum->setFocus();
}

// The phone numbers come from the pick lists and not from the row, so the lists must be opened
// before this is called. A key that is not found clears its label.
void TfrmAcceptAssignment::showPhones()
{
    const auto phone = [](TAstaClientDataSet *list, qint64 key) {
        return listValue(list, QStringLiteral("id"), key, "phone").toString();
    };
    lblVendorPhone->setText(phone(adsVendors, VendorId()));
    lblRepresentativePhone->setText(phone(adsRepresentatives, number("adjuster_id")));
    lblOfficePhone->setText(phone(adsOffices, number("filing_id")));
}

// The box is the source because the row has no vendor column to write to. With nothing selected
// the result is 0.
qint64 TfrmAcceptAssignment::VendorId() const
{
    return cmbVendor->currentData().toLongLong();
}

// ---- The vendor, representative and office ----------------------------------------------------

void TfrmAcceptAssignment::readPlans(qint64 officeId)
{
    // Both parameters are set before the list is read again. The vendor domain goes in negated, so
    // domain 12 is passed as -12; without a data module it is 0.
    adsVfp->ParamByName(QStringLiteral("office_id"))->SetValue(officeId);
    adsVfp->ParamByName(QStringLiteral("global_id"))->SetValue(DataModule() ? -qint64(DataModule()->Session.VendorDomainId) : 0);
    Reopen(adsVfp);
}

void TfrmAcceptAssignment::vendorChosen()
{
    const qint64 vendor = VendorId();
    // Picking the vendor already shown must not wipe the representative, office and plan.
    if (vendor == m_shownVendorId)
        return;
    // Representative, office and plan belong to the former vendor, so they are cleared in the row
    // before their lists are read for the new one.
    setMaster("adjuster_id", 0);
    setMaster("filing_id", 0);
    setMaster("vfp_id", 0);
    readPlans(0);
    adsRepresentatives->ParamByName(QStringLiteral("vendor_id"))->SetValue(vendor);
    Reopen(adsRepresentatives);
    // With no representative chosen yet there are no offices to offer; the list is read again so
    // that the old vendor's offices go away.
    adsOffices->ParamByName(QStringLiteral("adjuster_id"))->SetValue(0);
    Reopen(adsOffices);
    lblVendorPhone->setText(listValue(adsVendors, QStringLiteral("id"), vendor, "phone").toString());
    lblRepresentativePhone->clear();
    lblOfficePhone->clear();
    // Set last, so that from here on the new vendor is the one to compare with.
    m_shownVendorId = vendor;
}

void TfrmAcceptAssignment::representativeChosen()
{
    // Office and plan hang on the representative and start over; the vendor and the list of
    // representatives stay. The new adjuster_id is read from the row, so the pick must have been
    // written there before this runs.
    setMaster("filing_id", 0);
    setMaster("vfp_id", 0);
    readPlans(0);
    adsOffices->ParamByName(QStringLiteral("adjuster_id"))->SetValue(number("adjuster_id"));
    Reopen(adsOffices);
    lblRepresentativePhone->setText(listValue(adsRepresentatives, QStringLiteral("id"), number("adjuster_id"), "phone").toString());
    lblOfficePhone->clear();
}

void TfrmAcceptAssignment::officeChosen()
{
    const qint64 office = number("filing_id");
    // The parameter still holds the office the plans were last read for, so picking the same
    // office again costs no query. Unlike the two handlers above, this one leaves the row's vfp_id
    // as it is.
    if (office != adsVfp->ParamByName(QStringLiteral("office_id"))->Value().toLongLong()) {
        readPlans(office);
        lblOfficePhone->setText(listValue(adsOffices, QStringLiteral("id"), office, "phone").toString());
    }
}

void TfrmAcceptAssignment::btnRepClick()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // Made on first use and kept for later ones; the form is its parent and deletes it.
    if (!Picker)
        Picker = new TfrmAdjusterVendorSelect(dm, this);
    // The picker uses -1 for "none" where the row uses 0, so the value is translated on the way in
    // here and on the way out by the lambda below.
    Picker->SelectedRepresentativeId = number("adjuster_id") > 0 ? number("adjuster_id") : -1;
    if (Picker->PickRepresentative(dm->Session.VendorDomainId) != ModalResult::Ok)
        return;
    const auto id = [](qint64 picked) { return picked == -1 ? qint64(0) : picked; };
    // Sets the whole chain directly instead of calling the handlers, which would clear the levels
    // below. Each list is read before its key goes into the row, so the new entry is there when
    // the bound box looks for it; the plans come last, by the new office.
    m_shownVendorId = id(Picker->SelectedVendorId);
    cmbVendor->setCurrentIndex(cmbVendor->findData(m_shownVendorId));
    adsRepresentatives->ParamByName(QStringLiteral("vendor_id"))->SetValue(m_shownVendorId);
    Reopen(adsRepresentatives);
    setMaster("adjuster_id", id(Picker->SelectedRepresentativeId));
    adsOffices->ParamByName(QStringLiteral("adjuster_id"))->SetValue(id(Picker->SelectedRepresentativeId));
    Reopen(adsOffices);
    setMaster("filing_id", id(Picker->SelectedOfficeId));
    readPlans(number("filing_id"));
    showPhones();
}

// ---- Tow company ------------------------------------------------------------------------------

void TfrmAcceptAssignment::readTowCompanies(bool always)
{
    // Without an open row, or without the column, the value is empty. The query's nvl calls cope
    // with that.
    const auto field = [this](const char *column) {
        const TField *f = adsMaster->Active() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
        return f ? f->Value() : QVariant();
    };
    const QList<std::pair<QString, QVariant>> params = {{QStringLiteral("yard_id"), field("location_id")},
                                                        {QStringLiteral("state"), field("location_state")},
                                                        {QStringLiteral("county"), field("location_county")},
                                                        {QStringLiteral("zip"), field("location_zip")}};
    // A list that is not open yet counts as changed, so the first call reads it even when always
    // is false.
    bool same = adsTowCompanies->Active();
    for (const auto &[name, value] : params) {
        TParam *param = adsTowCompanies->ParamByName(name);
        // The loop goes on after the first difference, because every parameter needs its current
        // value before the list is read. With the zip changed from 07001 to 07002 and the rest
        // equal, the comparison ends as false and the query runs.
        same = same && param->Value() == value;
        param->SetValue(value);
    }
    if (same && !always)
        return;
    Reopen(adsTowCompanies);
    // Refills the box from the list just read; when the query was skipped, the entries stay as
    // they are.
    FillTowCompanies(cmbTowCompany, adsTowCompanies);
}

void TfrmAcceptAssignment::towCompanyChosen(int index)
{
    // The key is the joined id of agreement line and company, so it finds the terms of this very
    // line and not just the company.
    const QVariant key = cmbTowCompany->itemData(index);
    if (!key.isValid())
        return;
    // The row keeps the company's name, not its id, and LoadData finds the entry again by that
    // name. The fee of the agreement line replaces whatever tow fee was entered.
    setMaster("dispatch_driver", listValue(adsTowCompanies, QStringLiteral("id"), key, "tow_name"));
    setMaster("tow_fee", listValue(adsTowCompanies, QStringLiteral("id"), key, "towerpayment"));
}

// ---- VIN --------------------------------------------------------------------------------------

void TfrmAcceptAssignment::btnDecodeVinClick()
{
    // Failures are shown here, because an exception must not leave a slot and pass through Qt's
    // event handling.
    try {
        DecodeVinInto(txtVIN->text(), Key.toLongLong(), false, QStringLiteral("At least One Duplicate Found"));
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

// ---- Validation -------------------------------------------------------------------------------

QString TfrmAcceptAssignment::DuplicateClaimStock()
{
    // Looks for another vehicle of the same pool and vendor with this claim number and a positive
    // action_pending, and gives its stock number. A blank claim number is not looked up, and the
    // empty result means no duplicate.
    const QString claim = text("claim_num").trimmed();
    if (claim.isEmpty() || !DataModule())
        return {};
    TAstaClientDataSet query(nullptr, DataModule()->DataConnection());
    query.SetSQL(QStringLiteral(
        "select I.id,I.pool_id,I.ctrl_num,I.claim_num,I.year,I.make,I.model,I.vin,I.loss_date, (select O.name from "
        "pl_orgbox O where O.id=I.adjuster_id) as adjuster_name, (select C.name from pl_company C where C.id=(select "
        "O.company_id from pl_orgbox O where O.id=I.filing_id)) as vendor_name, I.call_date,I.pickup_date,I.claimant,"
        "I.insured,I.license_plate_num, I.action_pending,I.name_for_title,I.stripped_claim_num,I.created_date from "
        "pl_inventory I where I.stripped_claim_num = ufn_string_strip(upper(:claim_num)) and nvl(action_pending,0) > 0 "
        "and I.pool_id = :pool_id and I.id <> :inventory_id and I.filing_id in (select O.id from pl_orgbox O where "
        "O.company_id=:vendor_id)"));
    query.ParamByName(QStringLiteral("claim_num"))->SetValue(claim.toUpper());
    query.ParamByName(QStringLiteral("pool_id"))->SetValue(number("pool_id"));
    // Leaves out the vehicle being edited, which would otherwise be found as its own duplicate
    // once its claim number is stored.
    query.ParamByName(QStringLiteral("inventory_id"))->SetValue(number("id"));
    query.ParamByName(QStringLiteral("vendor_id"))->SetValue(VendorId());
    query.Open();
    // One stock number is enough for the finding; with several matches it is the one the server
    // returns first.
    return query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("ctrl_num"))->AsString();
}

// Gathers what the checks need from the row, the boxes and the server into one plain record,
// without changing the row. AcceptFindings then judges the record on its own, so a new check
// starts with a new fact here.
TAcceptFacts TfrmAcceptAssignment::Facts()
{
    TAcceptFacts facts;
    facts.VendorShown = shows(cmbVendor, VendorId());
    facts.RepresentativeShown = shows(cmbRepresentative, number("adjuster_id"));
    facts.OfficeShown = shows(cmbOffice, number("filing_id"));
    facts.YardShown = shows(cmbYard, number("location_id"));
    facts.NotVehicle = number("not_vehicle") != 0;
    facts.Vin = text("vin");
    facts.Year = text("year");
    facts.Make = text("make");
    facts.Model = text("model");
    facts.NicbType = text("nicb_type");
    facts.NicbMake = text("nicb_make");
    facts.DuplicateStock = DuplicateClaimStock();
    facts.Acv = text("acv");
    facts.Zip = text("location_zip");
    facts.City = text("location_city");
    facts.State = text("location_state");
    facts.County = text("location_county");
    facts.PlanId = number("vfp_id");
    facts.PlanShown = shows(cmbVfp, facts.PlanId);
    // A plan list that is not open counts as having no plans.
    facts.PlanCount = adsVfp->Active() ? adsVfp->RecordCount() : 0;
    // Reads the first record's id by position, which does not move the list. OnlyPlanId is filled
    // in just when there is no choice to make.
    if (facts.PlanCount == 1)
        facts.OnlyPlanId = adsVfp->CellValue(0, adsVfp->FieldByName(QStringLiteral("id"))->Index()).toLongLong();
    // The plan the server's rules suggest is advice only: a failed call suggests nothing.
    try {
        TAstaClientDataSet suggest(nullptr, DataModule()->DataConnection());
        suggest.SetStoredProcName(QStringLiteral("QUENDRIX.GET_VFP_NAME"));
        // Adds one input parameter, filled from the named column of the row as it stands in the
        // form, so edits not yet saved count. A column that is missing gives an empty value.
        const auto in = [&](const char *name, ParamType type, const char *column) {
            const TField *field = adsMaster->FindField(QLatin1String(column));
            suggest.AddParam(QLatin1String(name), ParamDirection::Input, type)->SetValue(field ? field->Value() : QVariant());
        };
        in("NFILING_ID", ParamType::Integer, "filing_id");
        in("DDATE_CALL", ParamType::DateTime, "call_date");
        in("NYEAR", ParamType::Integer, "year");
        in("NACV", ParamType::Float, "acv");
        in("SNICB_TYPE", ParamType::String, "nicb_type");
        in("SLOC_STATE", ParamType::String, "location_state");
        in("SLOC_COUNTY", ParamType::String, "location_county");
        in("SLOC_ZIP", ParamType::String, "location_zip");
        in("NNON_VEHICLE", ParamType::Integer, "not_vehicle");
        // The outputs have to be declared before the call, and are read from the same parameters
        // after it.
        suggest.AddParam(QStringLiteral("IVFP_ID"), ParamDirection::Output, ParamType::Integer);
        suggest.AddParam(QStringLiteral("SVFP_NAME"), ParamDirection::Output, ParamType::String);
        suggest.ExecProc();
        facts.SuggestedPlanId = suggest.ParamByName(QStringLiteral("IVFP_ID"))->Value().toLongLong();
        facts.SuggestedPlanName = suggest.ParamByName(QStringLiteral("SVFP_NAME"))->AsString();
    } catch (const ZException &) {
    }
    return facts;
}

void TfrmAcceptAssignment::ValidateAssignment()
{
    // Enabled before the checks run, so neither their findings nor a failed query keeps the user
    // from accepting. What must be filled in is enforced by ValidateData.
    btnOk->setEnabled(true);
    memoValidation->clear();
    try {
        const TAcceptFindings findings = AcceptFindings(Facts());
        // The plan the checks settled on goes into the row at once. This is not a pick by hand, so
        // ManualVfpId stays as it was.
        if (findings.TakePlanId > 0)
            setMaster("vfp_id", findings.TakePlanId);
        memoValidation->setPlainText(findings.Lines.join(QLatin1Char('\n')));
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

// True when a plan is shown, or when the list holds exactly one, which is then written to the row.
// With no plans or with two the choice is left to the user, and ValidateData reports the plan as
// missing.
bool TfrmAcceptAssignment::takeOnlyPlan()
{
    if (shows(cmbVfp, number("vfp_id")))
        return true;
    if (!adsVfp->Active() || adsVfp->RecordCount() != 1)
        return false;
    setMaster("vfp_id", adsVfp->CellValue(0, adsVfp->FieldByName(QStringLiteral("id"))->Index()));
    return true;
}

bool TfrmAcceptAssignment::ValidateData()
{
    bool valid = true;
    // Each check runs even after one has failed, so the user sees everything that is missing at
    // once: without representative and office, two messages appear.
    const auto require = [&](bool given, const char *message) {
        if (!given) {
            AddValidationMessage(QLatin1String(message));
            valid = false;
        }
    };
    require(shows(cmbVendor, VendorId()), " - VENDOR COMPANY must be selected!");
    require(shows(cmbRepresentative, number("adjuster_id")), " - REPRESENTATIVE must be selected!");
    require(shows(cmbOffice, number("filing_id")), " - VENDOR OFFICE must be selected!");
    // This check can change the row, and it does so even when an earlier one has failed.
    require(takeOnlyPlan(), " - VENDOR FEE PLAN must be selected!");
    return valid;
}

// ---- Saving -----------------------------------------------------------------------------------

void TfrmAcceptAssignment::btnOnlySaveClick()
{
    // FinishEdit, reached through btnOkClick, sees m_accept off and leaves out stamp and printing.
    // The direct call works while "Save And Accept" is still disabled, and the flag is turned on
    // again so that the next save accepts.
    m_accept = false;
    btnOkClick();
    m_accept = true;
}

void TfrmAcceptAssignment::FinishEdit(int modalResult)
{
    // Cleared first, so that a cancelled edit or a plain save leaves nothing to print.
    m_print = false;
    // Comes before the base call, because a change to the row has to be made before the edit is
    // finished. Skipped when no row is open.
    if (modalResult == ModalResult::Ok && adsMaster->Active() && !adsMaster->IsEmpty())
        markVfpChoice(ManualVfpId, m_readVfpId);
    // Runs inside the editor's transaction: the edits and the stamp are stored together.
    TfrmIntakeEditor::FinishEdit(modalResult);
    if (modalResult != ModalResult::Ok || !m_accept)
        return;
    TdmMain *dm = DataModule();
    // Looks at the date the form holds; the update's own condition covers a date set on the server
    // in the meantime.
    if (adsMaster->FieldByName(QStringLiteral("accepted_date"))->IsNull()) {
        ParamList params;
        params.add(QStringLiteral("id"), Key.toLongLong());
        // The first acceptance's time is kept, also against another workstation's accept.
        if (!dm->ExecSQL(QStringLiteral("update pl_inventory set   accepted=1, accepted_date=sysdate() where id=:id and "
                                        "accepted_date is null"),
                         params))
            throw EDatabaseError(dm->LastSQLError());
    }
    // Stands outside the test above, so saving a vehicle that was already accepted prints again.
    // The printing itself waits for AfterFinishEdit.
    m_print = true;
}

// Pauses without freezing the window: a local event loop goes on handling events until the timer
// ends it. Zero or less returns at once, without a turn of the event loop.
void TfrmAcceptAssignment::wait(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void TfrmAcceptAssignment::AfterFinishEdit()
{
    TfrmIntakeEditor::AfterFinishEdit();
    if (!m_print)
        return;
    // Cleared before the pauses, which process events: a call arriving meanwhile finds nothing
    // left to print.
    m_print = false;
    const int id = int(Key.toLongLong());
    wait(PrintPauseMs);
    // Id 1 is "Print". The label goes out before the pickup order, with a pause ahead of each.
    if (rgFileLabel->checkedId() == 1 && DataModule())
        TSeam<TPrintingContract>::Get().FileLabel({*DataModule(), this}, id);
    wait(PrintPauseMs);
    // Id 0 is "None"; "Print" (1) passes false and "Print 2 copies" (2) passes true.
    if (rgPickupOrder->checkedId() > 0)
        TSeam<TPrintingContract>::Get().PickupOrder(id, TPaperOut::Printed(rgPickupOrder->checkedId() == 2));
}
