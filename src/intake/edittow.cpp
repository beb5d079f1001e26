/*
 * Edits the dispatch data of one inventory vehicle: where it is picked up, who tows it, which yard
 * it goes to and which papers go out after OK. The constructor sets up queries and controls,
 * PrepareData binds what holds for the session, and LoadData reads the vehicle and then the lists
 * that depend on it. The tow companies depend on yard, state, county and zip, and readTowCompanies
 * remembers these four to spare needless reads. FinishEdit notes whether OK was pressed;
 * AfterFinishEdit then reopens the vehicle and lets sendDocuments pass the chosen papers to the
 * printing contract.
 */
#include "intake/edittow.h"

#include "common/zexception.h"
#include "contracts/inventory.h"
#include "contracts/printing.h"
#include "frame/bases/vehiclemail.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/mapslinks.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "intake/intakerules.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>


TfrmEditTow::TfrmEditTow(TdmMain *dataModule, QWidget *parent)
    : TfrmIntakeEditor(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditTow"));
    setWindowTitle(QStringLiteral("Edit Dispatch Information"));
    resize(760, 560);
    adsMaster->SetSQL(QStringLiteral("select a.* from pl_inventory a where a.id=:key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    const auto list = [this](const char *name, const QString &sql) { return AddList(name, sql); };
    // zelto_yard is 1 when dovrel_pool_id holds a value other than 0, and 0 when it is null or 0.
    // Yards whose network_pool is null or 0 are listed first.
    adsYards = list("adsYards", QStringLiteral("select Y.*,decode(nvl(Y.dovrel_pool_id,0),0,0,1) as zelto_yard from pl_location Y "
                                               "where Y.pool_id=:pool_id order by nvl(Y.network_pool,0),upper(Y.name)"));
    // sdesc joins the name and the range into one text for the list: a zone North from 5 to 10
    // reads "North ( 5  -  10  miles )".
    adsZones = list("adsZones", QStringLiteral("select id, concat(name, ' ( ', min_distance, '  -  ', max_distance, '  miles )') "
                                               "sdesc, fee from pl_zone where pool_id = :pool_id order by upper(name)"));
    adsRoutes = list("adsRoutes", QStringLiteral("select id, name, tow_fee, preferred_driver from pl_route where pool_id = "
                                                 ":pool_id order by upper(name)"));
    adsDrivers = list("adsDrivers", QStringLiteral("select sdesc from qx_string where stringtype = 13 and skey = :domain_name "
                                                   "order by upper(sdesc)"));
    // Gives one row for each pair of agreement detail and company. A detail that names no company
    // stands for all companies of the domain with company_type_id 13, and one without a
    // destination fits every yard. The id packs both keys: detail 7 and company 42 give
    // "key:7000000000042". tow_company_id is "42" when the detail names the company, and
    // "1000000000042" when the company came in through a detail without one. Preferred details
    // sort first.
    adsTowCompanies = list("adsTowCompanies", QStringLiteral(
        "select 'key:'||to_char(D.id*1000000000000+C.id) as id,A.agreementname,nvl(D.statecode,'<Any>') as statecode, "
        "nvl(D.county,'<Any>') as county, nvl(D.zip,'<Any>') as zip,D.towerpayment, "
        "to_char(decode(nvl(D.tow_company_id,0),0::bigint,1000000000000,0)+C.id) as tow_company_id, D.ispreferred,C.name as "
        "tow_name,C.email,C.fax from pl_tow_agreement A, pl_tow_agreement_detail D, pl_company C where A.pool_id = "
        ":pool_id and D.tow_agreement_id = A.id and ((C.id = D.tow_company_id) or ((nvl(D.tow_company_id,0) = 0) and "
        "(C.company_type_id = 13 and (C.domain_id = :domain_id)))) and ((nvl(D.destination_location_id,0) = 0) or "
        "(nvl(D.destination_location_id,0) = coalesce(:yard_id,0))) and upper(coalesce(D.statecode,coalesce(:state,'XX'))) = "
        "upper(coalesce(:state,'XX')) and upper(coalesce(D.county,coalesce(:county,'XX'))) = upper(coalesce(:county,'XX')) and "
        "upper(coalesce(D.zip,coalesce(:zip,'XX'))) = upper(coalesce(:zip,'XX')) order by nvl(D.ispreferred,0) "
        "desc,D.statecode,D.county,D.zip,D.towerpayment,C.name"));
    // Holds the counties of one state. LoadData and the handler of the State box bind :state and
    // reopen it.
    adsCounties = list("adsCounties", QStringLiteral("select statecode,county_code,county_name from v_pl_state_county where "
                                                     "(upper(statecode)=upper(:state)) order by county_name"));
    // These parameters can be bound as null, and a null carries no type of its own, so the types
    // are declared here. The loop marks yard_id as text too; the line after it turns that one into
    // an integer.
    for (const char *p : {"yard_id", "state", "county", "zip"})
        adsTowCompanies->ParamByName(QLatin1String(p))->SetDataType(ParamType::String);
    adsTowCompanies->ParamByName(QStringLiteral("yard_id"))->SetDataType(ParamType::Integer);

    TAstaClientDataSet *m = adsMaster;
    auto *columns = new QHBoxLayout(pnlClient);
    auto *left = new TFormRows(pnlClient);
    auto *right = new TFormRows(pnlClient);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    left->Add(QStringLiteral("Location Type:"), LocationTypeBox(pnlClient));
    for (const auto &[caption, name, field] :
         {std::tuple{"Location Name:", "txtLocationName", "location_name"}, std::tuple{"Contact:", "txtLocationContact", "location_contact"},
          std::tuple{"Address:", "txtLocationAddress", "location_address"}, std::tuple{"City:", "txtLocationCity", "location_city"}})
        left->AddField<TDBEdit>(QLatin1String(caption), name, m, QLatin1String(field));
    txtLocationState = left->AddField<TDBEdit>(QStringLiteral("State:"), "txtLocationState", m, QStringLiteral("location_state"));
    // Two characters is also the length at which the handler below re-reads the counties.
    txtLocationState->setMaxLength(2);
    TypedInCapitals(txtLocationState);
    auto *zip = NamedButton(pnlClient, "btnDecodeZip", QStringLiteral("..."), QStringLiteral("Decode ZIP to the City and State"));
    txtLocationZip = AddFieldWithButton(left, QStringLiteral("Zip:"), "txtLocationZip", m, QStringLiteral("location_zip"), zip);
    // The vehicle stores county_code while the user sees county_name. The stored code is also what
    // readTowCompanies compares with the county of an agreement.
    left->AddField<TDBLookupCombo>(QStringLiteral("County:"), "cmbCounty", m, QStringLiteral("location_county"))
        ->SetLookup(adsCounties, QStringLiteral("county_code"), QStringLiteral("county_name"));
    for (const auto &[caption, name, field] :
         {std::tuple{"Phone Business:", "txtPhoneBusiness", "phone_business"}, std::tuple{"Phone Home:", "txtPhoneHome", "phone_home"},
          std::tuple{"Pickup Payment Notes:", "txtPickupPmtNote", "pickup_pmt_note"},
          std::tuple{"Release Person:", "txtReleasePerson", "location_clearedby"}})
        left->AddField<TDBEdit>(QLatin1String(caption), name, m, QLatin1String(field));
    // Cross streets, directions and notes run over several lines.
    for (const auto &[caption, name, field] :
         {std::tuple{"Cross Streets:", "memXStreets", "location_xstreets"}, std::tuple{"Directions:", "memDirections", "location_directions"},
          std::tuple{"Notes:", "memNotes", "adjuster_comments"}})
        left->AddField<TDBMemo>(QLatin1String(caption), name, m, QLatin1String(field))->setMaximumHeight(56);
    left->AddField<TDBCheckBox>(QString(), "chkOperable", m, QStringLiteral("operable"))->setText(QStringLiteral("Tows"));
    left->AddField<TDBCheckBox>(QString(), "chkEarlyTow", m, QStringLiteral("early_towing"))->setText(QStringLiteral("Early Tow"));

    right->AddField<TDBDateTimeEdit>(QStringLiteral("Dispatch Date:"), "dtpDispatchDate", m, QStringLiteral("dispatch_date"));
    // The tow companies are re-read before the list drops down, however it is opened.
    auto *tow = new TRefreshingCombo(pnlClient);
    tow->BeforePopup = [this] { RefreshTowCompanies(); };
    // The combo is not bound to a field. A choice reaches the vehicle through ChooseTowCompany,
    // and showTowCompany finds the row again from dispatch_driver.
    cmbTowCompany = right->Add(QStringLiteral("Tow Company:"), Named("cmbTowCompany", static_cast<QComboBox *>(tow)));
    // The e-mail and fax boxes have no field behind them: what is typed there serves the papers
    // sent from this window and is not stored with the vehicle.
    txtTowerEmail = right->Add(QStringLiteral("Tower E-Mail:"), Named("txtTowerEmail", new QLineEdit(pnlClient)));
    txtTowerFax = right->Add(QStringLiteral("Tower FAX:"), Named("txtTowerFax", new QLineEdit(pnlClient)));
    auto *driver = right->AddField<TDBComboBox>(QStringLiteral("Driver:"), "cmbDriver", m, QStringLiteral("dispatch_driver"));
    // Free text is needed because dispatch_driver also takes the name of a tow company, which need
    // not be in the list of drivers.
    driver->setEditable(true);
    // The names are filled whenever the query opens, so each LoadData brings the current list.
    // Column 0 is sdesc, the only column the query selects.
    connect(adsDrivers, &TAstaClientDataSet::afterOpen, driver, [this, driver] {
        QStringList names;
        for (int row = 0; row < adsDrivers->RecordCount(); ++row)
            names << adsDrivers->CellValue(row, 0).toString();
        driver->SetItems(names);
    });
    right->AddField<TDBEdit>(QStringLiteral("Tow Fee:"), "txtTowFee", m, QStringLiteral("tow_fee"));
    auto *zone = right->AddField<TDBLookupCombo>(QStringLiteral("Zone:"), "cmbZone", m, QStringLiteral("zone_id"));
    zone->SetLookup(adsZones, QStringLiteral("id"), QStringLiteral("sdesc"));
    zone->SetListColumns({{QStringLiteral("sdesc"), QStringLiteral("Zone Name")}, {QStringLiteral("fee"), QStringLiteral("Tow Fee")}});
    auto *route = right->AddField<TDBLookupCombo>(QStringLiteral("Route:"), "cmbRoute", m, QStringLiteral("route_id"));
    route->SetLookup(adsRoutes, QStringLiteral("id"), QStringLiteral("name"));
    route->SetListColumns({{QStringLiteral("name"), QStringLiteral("Route Name")}, {QStringLiteral("tow_fee"), QStringLiteral("Tow Fee")},
                           {QStringLiteral("preferred_driver"), QStringLiteral("Preferred Driver")}});
    cmbYard = right->AddField<TDBLookupCombo>(QStringLiteral("Yard:"), "cmbYard", m, QStringLiteral("location_id"));
    cmbYard->SetLookup(adsYards, QStringLiteral("id"), QStringLiteral("name"));
    cmbYard->SetListColumns({{QStringLiteral("name"), QStringLiteral("Pool Yard Name")}, {QStringLiteral("short_name"), QStringLiteral("Short Name")},
                         {QStringLiteral("city"), QStringLiteral("City")}, {QStringLiteral("network_pool"), QStringLiteral("Network")},
                         {QStringLiteral("default_location"), QStringLiteral("Default")},
                         {QStringLiteral("zelto_yard"), QStringLiteral("Zelto")}});
    // The chosen yard's address, read only, below it.
    lblYardAddress = right->Add(QString(), Named("lblYardAddress", new QLabel(pnlClient)));
    lblYardAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Listening to the field and not to the combo catches a yard set by code as well as one chosen
    // by the user. The name is compared without regard to case, since a data set may report its
    // columns in capitals.
    connect(adsMaster, &TAstaClientDataSet::fieldChanged, this, [this](int column) {
        if (adsMaster->Field(column)->FieldName().compare(QLatin1String("location_id"), Qt::CaseInsensitive) == 0)
            showYardAddress();
    });
    // The position of a choice is its meaning: sendDocuments compares the index with the pc
    // constants. None is 0, Preview 1, Print 2, two copies 3, E-Mail 4, and the fax entry added to
    // each combo is 5, so an entry cannot be moved or inserted here alone.
    const QStringList choices{QStringLiteral("None"), QStringLiteral("Preview"), QStringLiteral("Print"),
                              QStringLiteral("Print 2 copies"), QStringLiteral("E-Mail")};
    // The papers that go out on OK.
    auto *printOnExit = Named("gbPrintOnExit", new QGroupBox(QStringLiteral("Print On Exit"), pnlClient));
    auto *papers = new TFormRows(printOnExit);
    printOnExit->setLayout(papers);
    right->Add(QString(), printOnExit);
    cmbPickupOrder = papers->Add(QStringLiteral("Pickup Order:"), Named("cmbPickupOrder", new QComboBox(printOnExit)));
    cmbPickupOrder->addItems(choices + QStringList{QStringLiteral("FAX")});
    cmbInventorySheet = papers->Add(QStringLiteral("Inventory Sheet:"), Named("cmbInventorySheet", new QComboBox(printOnExit)));
    cmbInventorySheet->addItems(choices + QStringList{QStringLiteral("FAX")});
    cmbCarSticker = papers->Add(QStringLiteral("Car Sticker:"), Named("cmbCarSticker", new QComboBox(printOnExit)));
    cmbCarSticker->addItems(choices + QStringList{QStringLiteral("Fax")});
    for (int i = 0; i < 3; ++i) {
        // The index i stands for the paper, here and in LastPrintChoices: 0 the pickup order, 1
        // the inventory sheet, 2 the stickers.
        QComboBox *choice = QList<QComboBox *>{cmbPickupOrder, cmbInventorySheet, cmbCarSticker}.at(i);
        // The remembered choice is set before the handler is connected, so restoring it does not
        // count as a change.
        choice->setCurrentIndex(LastPrintChoices[i]);
        // The handler captures only i and no window, as LastPrintChoices does not belong to one
        // instance; a choice therefore carries over to the next window opened.
        connect(choice, &QComboBox::currentIndexChanged, this, [i](int index) { LastPrintChoices[i] = index; });
    }

    auto *findLocation = NamedButton(pnlClient, "btnFindLocation", QStringLiteral("Find Location - Internet"));
    auto *findYard = NamedButton(pnlClient, "btnFindYard", QStringLiteral("Find Yard - Internet"));
    auto *directions = NamedButton(pnlClient, "btnDrivingDirections", QStringLiteral("Driving Directions - Internet"));
    auto *comments = NamedButton(pnlClient, "btnComments", QStringLiteral("Comments"));
    auto *scanned = NamedButton(pnlClient, "btnScannedDocs", QStringLiteral("Scanned Docs"));
    auto *mailBoth = NamedButton(pnlClient, "btnEmailPickupOrderAndStickers", QStringLiteral("E-Mail Pickup Order And Stickers..."));
    left->Add(QString(), new QWidget(pnlClient))->setLayout(ButtonRow({findLocation}));
    right->Add(QString(), new QWidget(pnlClient))->setLayout(ButtonRow({findYard, directions}));
    right->Add(QString(), new QWidget(pnlClient))->setLayout(ButtonRow({comments, scanned, mailBoth}));

    // activated comes only from a choice by the user, not from setCurrentIndex. Filling the list
    // or showing the stored company therefore does not overwrite the driver and the tow fee.
    connect(cmbTowCompany, &QComboBox::activated, this, [this](int row) { ChooseTowCompany(row); });
    // Runs on each change of the text but acts only on a complete code: "N" does nothing, "NV"
    // reads the counties of that state. textChanged is also raised when code sets the text.
    connect(txtLocationState, &QLineEdit::textChanged, this, [this](const QString &state) {
        if (state.trimmed().size() != 2)
            return;
        adsCounties->ParamByName(QStringLiteral("state"))->SetValue(state.trimmed());
        adsCounties->Close();
        adsCounties->Open();
    });
    connect(zip, &QPushButton::clicked, this, [this] {
        QString city, county, state;
        // A failed lookup, or one without a city, leaves the address as the user typed it.
        if (!DataModule()->DecodeZip(txtLocationZip->text(), city, county, state) || city.isEmpty())
            return;
        setMaster("location_city", city);
        setMaster("location_county", county);
        setMaster("location_state", state);
    });
    connect(findLocation, &QPushButton::clicked, this, [this] {
        ShowMap(DataModule(), text("location_address"), text("location_city"), text("location_state"), QString());
    });
    // Looks up one column of the vehicle's yard in the open list and gives an empty text when the
    // list is closed or the yard is not in it. The handlers below capture this lambda by value,
    // because it is a local of the constructor and they run after that has returned; the yard is
    // thus looked up at the click.
    const auto yard = [this](const char *column) {
        return adsYards->Active() && adsYards->Locate(QStringLiteral("id"), adsMaster->FieldByName(QStringLiteral("location_id"))->Value())
                   ? adsYards->FieldByName(QLatin1String(column))->AsString()
                   : QString();
    };
    connect(findYard, &QPushButton::clicked, this, [this, yard] {
        ShowMap(DataModule(), yard("address1"), yard("city"), yard("state"), yard("zip"));
    });
    connect(directions, &QPushButton::clicked, this, [this, yard] {
        ShowDrivingDirections(DataModule(), yard("address1"), yard("city"), yard("state"), text("location_address"),
                              text("location_city"), text("location_state"));
    });
    connect(comments, &QPushButton::clicked, this, [this] {
        // The comments window is given only the key, so a pending edit is stored before it opens.
        if (adsMaster->isEditing())
            adsMaster->Post();
        TSeam<TInventoryContract>::Get().Comments({*DataModule()}, Key.toLongLong());
    });
    connect(scanned, &QPushButton::clicked, this, [this] {
        // Collects the values of picture1 to picture6. Empty ones are kept, so with only the first
        // two filled as 15 and 18 the joined text is "15,18,,,,".
        QStringList hide;
        for (int i = 1; i <= 6; ++i)
            hide << text(QStringLiteral("picture%1").arg(i).toLatin1().constData());
        TSeam<TInventoryContract>::Get().Documents({*DataModule()}, Key.toLongLong(), number("adjuster_id"), number("filing_id"),
                                                   number("buyer_id"), hide.join(QLatin1Char(',')));
    });
    // Takes the address from the box as it stands at the click, so one typed over that of the tow
    // company is used.
    connect(mailBoth, &QPushButton::clicked, this, [this] {
        TSeam<TPrintingContract>::Get().MailPickupOrderAndStickers(
            Key.toLongLong(), txtTowerEmail->text(),
            DispatchDocumentName(QStringLiteral("PickupOrder_StickerSet_Stock_Number_"), text("ctrl_num"), text("claim_num")));
    });
}

// Binds the parameters that stay the same for the session. Those that depend on the vehicle are
// bound in LoadData and readTowCompanies, once its row has been read.
void TfrmEditTow::PrepareData()
{
    TfrmIntakeEditor::PrepareData();
    TdmMain *dm = DataModule();
    // Pool, domain and login all come from the data module, so without one there is nothing to
    // bind.
    if (!dm)
        return;
    for (TAstaClientDataSet *ds : {adsYards, adsZones, adsRoutes})
        ds->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    // The query compares skey as it stands, without upper on either side, so the domain has to be
    // given in capitals.
    adsDrivers->ParamByName(QStringLiteral("domain_name"))->SetValue(dm->LoginDomain().toUpper());
    adsTowCompanies->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
    adsTowCompanies->ParamByName(QStringLiteral("domain_id"))->SetValue(dm->Session.VendorDomainId);
}

// The order matters: the vehicle comes first because its state, county, zip and yard feed the
// other queries, the yards must be open before showYardAddress looks one up, and the tow companies
// must be listed before showTowCompany searches them.
void TfrmEditTow::LoadData()
{
    TfrmIntakeEditor::LoadData();
    // The vehicle counts as dispatched from the moment the editor opens on it.
    if (adsMaster->Active() && !adsMaster->IsEmpty() && adsMaster->FieldByName(QStringLiteral("dispatch_date"))->IsNull()) {
        // Only a missing date is filled, so opening the vehicle again keeps the first one. It is
        // posted at once and does not wait for OK.
        setMaster("dispatch_date", QDateTime::currentDateTime());
        adsMaster->Post();
    }
    // Closing before opening makes each query run again with the parameters now bound.
    for (TAstaClientDataSet *ds : {adsYards, adsRoutes, adsZones, adsDrivers}) {
        ds->Close();
        ds->Open();
    }
    // The handler of the State box skips a text that is not two characters long, so the counties
    // are also bound here from the stored value.
    adsCounties->ParamByName(QStringLiteral("state"))->SetValue(text("location_state"));
    adsCounties->Close();
    adsCounties->Open();
    // The read is forced, so agreements changed since the last load show up even when the
    // vehicle's place is the same as before.
    readTowCompanies(true);
    showTowCompany();
    showYardAddress();
    // A vehicle with a sale date keeps its yard: the combo becomes read only and takes the grey of
    // a button as its background.
    const bool sold = !adsMaster->FieldByName(QStringLiteral("sale_date"))->IsNull();
    cmbYard->DataLink().SetReadOnly(sold);
    QPalette palette = cmbYard->palette();
    // Both colors come from the application's palette and not from the combo, so loading an unsold
    // vehicle after a sold one brings the normal background back.
    palette.setColor(QPalette::Base, QApplication::palette().color(sold ? QPalette::Button : QPalette::Base));
    cmbYard->setPalette(palette);
}

void TfrmEditTow::showEvent(QShowEvent *event)
{
    TfrmIntakeEditor::showEvent(event);
    // The box is found by the object name given in the constructor, and findChild returns null for
    // a name it does not find, so the two must stay equal. A spontaneous show leaves the focus
    // where the user had it.
    if (!event->spontaneous())
        findChild<QWidget *>(QStringLiteral("dtpDispatchDate"))->setFocus();
}


// Reads the tow companies that fit the vehicle's yard, state, county and zip, and fills the combo
// with them.
void TfrmEditTow::readTowCompanies(bool always)
{
    const QVariantList params{number("location_id"), text("location_state"), text("location_county"), text("location_zip")};
    // Without always, an open list is kept while the four values are the same as at the last read.
    // Changing the yard from 5 to 7 makes the lists differ and leads to a new read.
    if (!always && adsTowCompanies->Active() && params == m_towParams)
        return;
    m_towParams = params;
    const auto bind = [this](const char *name, const QVariant &v) {
        // An empty value is bound as null, because coalesce in the query replaces only a null by
        // 'XX'. An agreement without a state is compared with the parameter's own value and so
        // fits; one that names a state does not fit a vehicle without one.
        adsTowCompanies->ParamByName(QLatin1String(name))->SetValue(v.toString().isEmpty() ? QVariant() : v);
    };
    // The positions follow the order in which params was built above: yard, state, county, zip.
    bind("yard_id", params.at(0));
    bind("state", params.at(1));
    bind("county", params.at(2));
    bind("zip", params.at(3));
    adsTowCompanies->Close();
    adsTowCompanies->Open();
    // Row n of the combo must be row n of the data set, since showTowCompany and ChooseTowCompany
    // use the combo's index to read the cells.
    FillTowCompanies(cmbTowCompany, adsTowCompanies);
}

void TfrmEditTow::showYardAddress()
{
    // Without a current vehicle the yard is null, which skips the lookup below and leaves the
    // address empty.
    const QVariant yard = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FieldByName(QStringLiteral("location_id"))->Value()
                                                                       : QVariant();
    QString address;
    if (adsYards->Active() && !yard.isNull() && adsYards->Locate(QStringLiteral("id"), yard)) {
        const auto cell = [this](const char *column) { return adsYards->FieldByName(QLatin1String(column))->AsString().trimmed(); };
        // The outer trim removes the blank left over when one of the two is missing: "NV" and an
        // empty zip give "NV", not "NV ".
        const QString stateZip = QStringList{cell("state"), cell("zip")}.join(QLatin1Char(' ')).trimmed();
        QStringList parts{cell("address1"), cell("city"), stateZip};
        // Empty parts are dropped before joining, so no stray comma appears: without a street,
        // "Reno" and "NV 89501" give "Reno, NV 89501".
        parts.removeAll(QString());
        address = parts.join(QStringLiteral(", "));
    }
    // Set in any case, so the address of the former yard disappears when no yard is found.
    lblYardAddress->setText(address);
}

// Shows the company whose name is stored as the driver, without writing to the vehicle.
void TfrmEditTow::showTowCompany()
{
    // findText gives -1 when the driver is not among the companies; the combo then shows no choice
    // and both boxes are emptied. If a name is listed more than once, the first row is taken,
    // which the query's order makes a preferred one if there is any.
    const int row = cmbTowCompany->findText(text("dispatch_driver"), Qt::MatchExactly);
    cmbTowCompany->setCurrentIndex(row);
    const auto cell = [this, row](const char *column) {
        return row < 0 ? QString() : adsTowCompanies->CellValue(row, adsTowCompanies->FieldByName(QLatin1String(column))->Index()).toString();
    };
    txtTowerEmail->setText(cell("email"));
    txtTowerFax->setText(cell("fax"));
}

// Takes over the company of a list row: its name becomes the driver and its agreed payment the tow
// fee. Both go into the vehicle's record, while e-mail and fax only fill their boxes.
void TfrmEditTow::ChooseTowCompany(int row)
{
    // Also covers -1, the index of a combo without a choice.
    if (row < 0 || row >= adsTowCompanies->RecordCount())
        return;
    // The value is handed on as it is and not as text, so the payment reaches tow_fee in its own
    // type.
    const auto cell = [this, row](const char *column) {
        return adsTowCompanies->CellValue(row, adsTowCompanies->FieldByName(QLatin1String(column))->Index());
    };
    setMaster("dispatch_driver", cell("tow_name"));
    setMaster("tow_fee", cell("towerpayment"));
    // After a choice by the user the row is current already; this line matters when the method is
    // called from code.
    cmbTowCompany->setCurrentIndex(row);
    txtTowerEmail->setText(cell("email").toString());
    txtTowerFax->setText(cell("fax").toString());
}

void TfrmEditTow::FinishEdit(int modalResult)
{
    // Noted before the base class finishes the edit, because AfterFinishEdit is given no result
    // and has to rely on this flag.
    m_closedWithOk = modalResult == ModalResult::Ok;
    TfrmIntakeEditor::FinishEdit(modalResult);
}

void TfrmEditTow::AfterFinishEdit()
{
    TfrmIntakeEditor::AfterFinishEdit();
    if (!m_closedWithOk)
        return;
    // Lowered before the sending starts, so the papers of one OK go out once, even if the sending
    // fails halfway.
    m_closedWithOk = false;
    // The edit is over by now, so a ZException from the reopening or the printing ends in a
    // message. Papers that were sent before it stay sent, and those after it are not tried.
    try {
        // The documents read the stored vehicle.
        adsMaster->Close();
        adsMaster->Open();
        sendDocuments();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

// Sends each of the three papers in the way chosen for it.
void TfrmEditTow::sendDocuments()
{
    const qint64 id = Key.toLongLong();
    const QString stock = text("ctrl_num"), claim = text("claim_num");
    // The pool's mail-to-fax gateway: the Tower FAX's letters and digits before its suffix.
    const QString fax = KeepAlphaNumeric(txtTowerFax->text())
                        + (DataModule()->qryPool->Active() && DataModule()->qryPool->FindField(QStringLiteral("fax_suffix"))
                               ? DataModule()->qryPool->FieldByName(QStringLiteral("fax_suffix"))->AsString()
                               : QString());
    using Paper = void (TPrintingContract::*)(qint64, const TPaperOut &);
    // The print engine is asked only for a document that was chosen. The sticker set has no
    // second copy: two copies of it are two runs.
    const auto run = [&](int choice, const char *prefix, Paper paper, bool copiesAsRuns) {
        // The name is built from prefix, stock number and claim number, and is used only where a
        // paper leaves by mail or fax.
        const QString name = DispatchDocumentName(QLatin1String(prefix), stock, claim);
        // paper is a pointer to a member of the printing contract, which lets one switch serve all
        // three papers.
        switch (choice) {
        case pcPreview:
            (TSeam<TPrintingContract>::Get().*paper)(id, TPaperOut::Previewed());
            break;
        case pcPrint:
            (TSeam<TPrintingContract>::Get().*paper)(id, TPaperOut::Printed());
            break;
        case pcPrint2:
            // Set only by the last call below; the other two papers ask for their second copy
            // within a single run.
            if (copiesAsRuns) {
                (TSeam<TPrintingContract>::Get().*paper)(id, TPaperOut::Printed());
                (TSeam<TPrintingContract>::Get().*paper)(id, TPaperOut::Printed());
            } else {
                (TSeam<TPrintingContract>::Get().*paper)(id, TPaperOut::Printed(true));
            }
            break;
        // Goes to the address in the box, which may have been typed over since the company was
        // chosen.
        case pcEmail:
            (TSeam<TPrintingContract>::Get().*paper)(id, TPaperOut::Mailed(txtTowerEmail->text(), name));
            break;
        // A fax is a mail to the gateway: "(555) 123-4567" becomes 5551234567 followed by the
        // pool's suffix. If the pool query is closed or has no fax_suffix column, nothing is added
        // to the number.
        case pcFax:
            (TSeam<TPrintingContract>::Get().*paper)(id, TPaperOut::Mailed(fax, name));
            break;
        // Catches None as well as -1, the index of a combo without a choice.
        default:
            break;
        }
    };
    // The papers go out in this order, one after the other, so an exception in one keeps the
    // following ones from running.
    run(cmbPickupOrder->currentIndex(), "Pickup_Order_", &TPrintingContract::PickupOrder, false);
    run(cmbInventorySheet->currentIndex(), "Inventory_Sheet_", &TPrintingContract::InventorySheet, false);
    run(cmbCarSticker->currentIndex(), "Sticker_Set_", &TPrintingContract::CarStickers, true);
}
