/*
 * Takes down a new vehicle page by page and stores it when the last step is reached. start appends
 * an empty row to adsMaster under an id from a sequence, and the bound controls of the pages write
 * straight into that row. Next checks the page being left; on arrival at the last step
 * storeVehicle draws a stock number and posts the row in one transaction. From then on the vehicle
 * exists: Previous and Cancel are off, and OK saves later changes and starts the follow-up work.
 * Whole-car pools share the code through m_wholeCar, with their own checks and without the damage
 * lists.
 */
#include "intake/newcarwizard.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"

#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "intake/intakerules.h"
#include "intake/intakeservices.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// ---- TEntryHighlight ---------------------------------------------------------------------------

void TEntryHighlight::Watch(QWidget *control)
{
    // Qt removes the filter by itself when the control or this object is destroyed, so there is no
    // counterpart to this call.
    control->installEventFilter(this);
}

// Paints the control that has the focus yellow and gives it back its former palette when the focus
// leaves. One saved palette is enough, as one control has the focus at a time; the comparison with
// m_control keeps another control's FocusOut from receiving a palette that is not its own. The
// event is passed on, so the control still reacts to the focus itself.
bool TEntryHighlight::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (control && event->type() == QEvent::FocusIn) {
        m_control = control;
        m_saved = control->palette();
        QPalette yellow = m_saved;
        // Both roles are changed because controls differ in which one they draw their background
        // with.
        yellow.setColor(QPalette::Base, Qt::yellow);
        yellow.setColor(QPalette::Button, Qt::yellow);
        control->setPalette(yellow);
    } else if (control && event->type() == QEvent::FocusOut && control == m_control) {
        control->setPalette(m_saved);
        m_control = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

// ---- TfrmNewCarWizard ------------------------------------------------------------------------

namespace {

QGroupBox *group(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = Named(name, new QGroupBox(caption, parent));
    return box;
}

} // namespace

TfrmNewCarWizard::TfrmNewCarWizard(TdmMain *dataModule, QWidget *parent)
    : TfrmNewCarWizard(dataModule, parent, false)
{
}

// The order of the work matters. The datasets come first, because the page builders bind their
// controls to them, and the highlight comes after the pages, because it looks for controls that
// already exist. Both constructors end up here; the flag settles which of the two wizards this is.
TfrmNewCarWizard::TfrmNewCarWizard(TdmMain *dataModule, QWidget *parent, bool wholeCar)
    : TfrmIntakeEditor(parent, dataModule)
    , lblStep(Named("lblStep", new QLabel(pnlClient)))
    , btnPrevious(NamedButton(pnlBottom, "btnPrevious", QStringLiteral("<< Previous")))
    , btnNext(NamedButton(pnlBottom, "btnNext", QStringLiteral("Next >>")))
    , m_wholeCar(wholeCar)
    , m_highlight(new TEntryHighlight(this))
{
    setObjectName(QStringLiteral("frmNewCarWizard"));
    setWindowTitle(QStringLiteral("New Assignment Wizard"));
    resize(640, 520);
    // Esc or the close box after typing would drop the assignment taken down so far.
    DiscardQuestion = QStringLiteral("What was typed in the wizard has not been saved. Do you want to close it and lose it?");
    // Reads one vehicle by its id. During the first steps the dataset holds just the appended row;
    // storeVehicle sets the key to the new id and reads the row back.
    adsMaster->SetSQL(QStringLiteral("select a.* from pl_inventory a where a.id=:key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};

    const auto lookup = [this](const char *name, const QString &sql) { return AddList(name, sql); };
    // A null in either active column counts as 0, so such representatives and companies are not
    // offered. The domain is filled in by PrepareData.
    adsRepresentatives = lookup("adsRepresentatives",
        QStringLiteral("select A.id,A.name,C.name as company_name,A.city,A.state,A.zip, A.phone,A.default_office from "
                       "vw_pl_adjuster A, pl_company C where C.id=A.company_id and nvl(A.active,0)>0 and "
                       "nvl(C.active,0)>0 and C.domain_id=:domain_id order by upper(A.name),upper(A.city),upper(A.phone)"));
    // Offers the parents of the representative in the relationship table, limited to active ones
    // whose type is marked as an office. It therefore has to be read again whenever the
    // representative changes, which readOffices does.
    adsOffices = lookup("adsOffices",
        QStringLiteral("select o.id, o.name from pl_orgbox o where o.id in (select parent_orgbox_id from "
                       "pl_orgbox_relationship where child_orgbox_id = :adjuster_id) and o.type in (select ot.id from "
                       "pl_orgbox_type ot where nvl(ot.is_office,0)=1) and nvl(o.active,0)>0 order by upper(o.name)"));
    adsDamages = lookup("adsDamages", QStringLiteral("select damageid, name from cardamage order by damageid"));
    // A cause is offered when its key is '*' or the pool's own code, so the shared causes and
    // those of the pool come in one list.
    adsCauses = lookup("adsCauses", QStringLiteral("select * from qx_string where stringtype = 52 and ((upper(skey)='*') or "
                                                   "(upper(skey)=upper(:pool_code))) order by upper(sdesc)"));
    adsCounties = lookup("adsCounties", QStringLiteral("select statecode,county_code,county_name from v_pl_state_county where "
                                                       "(upper(statecode)=upper(:state)) order by county_name"));
    adsAddressBook = lookup("adsAddressBook",
                            QStringLiteral("select * from pl_address_book where pool_id=:id order by upper(phone_search)"));
    // Yards whose network_pool is 0 or null sort before those with a higher value, and by name
    // within each group.
    adsYards = lookup("adsYards",
                      QStringLiteral("select * from pl_location where pool_id=:pool_id order by nvl(network_pool,0),upper(name)"));
    // The database works out the assignment plan from the vehicle's id, so this list has something
    // to go by once the vehicle is stored. storeVehicle opens it then.
    adsRbaYards = lookup("adsRbaYards",
        QStringLiteral("select RBAY.seq_order, Y.* from pl_rba_yard RBAY, pl_location Y where RBAY.pl_rba_id = "
                       "pkg_pl_rba.get_rba_plan(:inventory_id) and Y.id = RBAY.yard_id order by "
                       "RBAY.seq_order,nvl(Y.network_pool,0),upper(Y.name)"));
    adsVfp = lookup("adsVfp", VendorFeePlansSql());
    // Starting values for the parameters that depend on the vehicle. The real ones follow later:
    // the state when it is typed, the representative when one is picked, and the inventory id and
    // the fee plan's parameters after the vehicle is stored.
    adsCounties->ParamByName(QStringLiteral("state"))->SetValue(QString());
    adsOffices->ParamByName(QStringLiteral("adjuster_id"))->SetValue(0);
    adsRbaYards->ParamByName(QStringLiteral("inventory_id"))->SetValue(0);
    adsVfp->ParamByName(QStringLiteral("office_id"))->SetValue(0);
    adsVfp->ParamByName(QStringLiteral("global_id"))->SetValue(0);

    auto *layout = new QVBoxLayout(pnlClient);
    layout->addWidget(lblStep);
    const char *names[] = {"grpRepresentative", "grpVehicle", "grpDamage", "grpLocation", "grpStockNum"};
    const QString captions[] = {QStringLiteral("Representative Info"), QStringLiteral("Vehicle Info"),
                                QStringLiteral("Damage Info"), QStringLiteral("Location Info"), QStringLiteral("Stock #")};
    for (int i = 0; i < 5; ++i) {
        grpSteps[i] = group(pnlClient, names[i], captions[i]);
        // The tag is the step on which the page is shown. ShowStep and groupOf go by it and not by
        // the index, so a page can be given another step without moving it within grpSteps.
        grpSteps[i]->setProperty("tag", i + 1);
        layout->addWidget(grpSteps[i], 1);
    }
    buildStep1(grpSteps[0]);
    buildStep2(grpSteps[1]);
    buildStep3(grpSteps[2]);
    buildStep4(grpSteps[3]);
    buildStep5(grpSteps[4]);

    // Runs after the pages are built, since it collects the input controls found at this moment; a
    // control made later has to be handed to Watch separately.
    for (QWidget *w : pnlClient->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w)
            || qobject_cast<QAbstractSpinBox *>(w))
            m_highlight->Watch(w);
    }
    m_highlight->Watch(txtFindByPhone);

    // In line with OK and Cancel, as wide as they are.
    for (QPushButton *b : {btnPrevious, btnNext})
        b->setGeometry(b->x(), btnOk->y(), btnOk->width(), btnOk->height());
    connect(btnNext, &QPushButton::clicked, this, &TfrmNewCarWizard::btnNextClick);
    connect(btnPrevious, &QPushButton::clicked, this, &TfrmNewCarWizard::btnPreviousClick);

}

// Each field is bound to a column of adsMaster, so what is typed lands in the pending row and no
// step has to copy values when the page changes. The other pages work the same way.
void TfrmNewCarWizard::buildStep1(QWidget *page)
{
    TAstaClientDataSet *m = adsMaster;
    auto *rows = new TFormRows(page);
    page->setLayout(rows);
    cmbRepresentative = rows->AddField<TDBLookupCombo>(QStringLiteral("Representative:"), "cmbRepresentative", m,
                                                       QStringLiteral("adjuster_id"));
    cmbRepresentative->SetLookup(adsRepresentatives, QStringLiteral("id"), QStringLiteral("name"));
    cmbRepresentative->SetListColumns({{QStringLiteral("name"), QStringLiteral("Adjuster")}, {QStringLiteral("company_name"), QStringLiteral("Vendor Name")},
                                       {QStringLiteral("city"), QStringLiteral("City")}, {QStringLiteral("state"), QStringLiteral("State")},
                                       {QStringLiteral("zip"), QStringLiteral("ZIP")}, {QStringLiteral("phone"), QStringLiteral("Phone")},
                                       {QStringLiteral("default_office"), QStringLiteral("Defaul Office")}});
    cmbOffice = rows->AddField<TDBLookupCombo>(QStringLiteral("Office:"), "cmbOffice", m, QStringLiteral("filing_id"));
    cmbOffice->SetLookup(adsOffices, QStringLiteral("id"), QStringLiteral("name"));
    btnFindRepresentative = NamedButton(page, "btnFindRepresentative", QStringLiteral("Find Representative..."));
    btnRefreshRepresentatives = NamedButton(page, "btnRefreshRepresentatives", QStringLiteral("Refresh Representative List"));
    rows->Add(QString(), new QWidget(page))->setLayout(ButtonRow({btnFindRepresentative, btnRefreshRepresentatives}));
    txtClaimNum = rows->AddField<TDBEdit>(QStringLiteral("Claim #:"), "txtClaimNum", m, QStringLiteral("claim_num"));
    txtInsured = rows->AddField<TDBEdit>(QStringLiteral("Insured:"), "txtInsured", m, QStringLiteral("insured"));
    txtClaimant = rows->AddField<TDBEdit>(QStringLiteral("Claimant:"), "txtClaimant", m, QStringLiteral("claimant"));
    for (const auto &[caption, name] : {std::pair{"Loss Date:", "dtpLossDate"}, std::pair{"Call Date:", "dtpCallDate"}}) {
        auto *date = rows->AddField<TDBDateEdit>(QLatin1String(caption), name, m,
                                                 QLatin1String(name) == QLatin1String("dtpLossDate") ? QStringLiteral("loss_date")
                                                                                                   : QStringLiteral("call_date"));
        date->setToolTip(QStringLiteral("This is from the adjuster"));
    }
    rows->AddField<TDBEdit>(QStringLiteral("Alt.Stock #:"), "txtAltStockNum", m, QStringLiteral("alt_stock_num"));
    rows->AddField<TDBEdit>(QStringLiteral("Owner Home Phone:"), "txtOwnerHomePhone", m, QStringLiteral("owner_home_phone"));
    rows->AddField<TDBEdit>(QStringLiteral("Owner Work Phone:"), "txtOwnerWorkPhone", m, QStringLiteral("owner_work_phone"));
    txtInsurancePolicy = rows->AddField<TDBEdit>(QStringLiteral("Insurance Policy #:"), "txtInsurancePolicy", m,
                                                 QStringLiteral("insurance_ctrl_num"));
    rows->AddField<TDBEdit>(QStringLiteral("Owner:"), "txtOwner", m, QStringLiteral("owner"));
    rows->AddField<TDBEdit>(QStringLiteral("Owner E-Mail:"), "txtOwnerEmail", m, QStringLiteral("owner_email"));

    OnChangingPick(cmbRepresentative, this, [this](int index) {
        // The index is used as a row number in the representatives' dataset. With the list closed,
        // or an index outside it such as -1 for no choice, the office is null and is stored as 0.
        // Otherwise the representative's default office is proposed, and the list of offices is
        // read anew.
        const QVariant office = adsRepresentatives->Active() && index >= 0 && index < adsRepresentatives->RecordCount()
                                    ? adsRepresentatives->CellValue(index, adsRepresentatives->FieldByName(
                                                                               QStringLiteral("default_office"))->Index())
                                    : QVariant();
        setMaster("filing_id", office.isNull() ? QVariant(0) : office);
        readOffices();
    });
    connect(btnRefreshRepresentatives, &QPushButton::clicked, this, [this] { reopen(adsRepresentatives, true); });
    connect(btnFindRepresentative, &QPushButton::clicked, this, &TfrmNewCarWizard::btnFindRepresentativeClick);
    connect(txtInsured, &TDBEdit::changeFinished, this, [this] {
        // The insured is proposed as claimant while that field is still blank, so a claimant
        // already typed is kept. The proposal is selected, so that typing replaces it.
        if (text("claimant").trimmed().isEmpty()) {
            setMaster("claimant", text("insured").trimmed());
            txtClaimant->selectAll();
        }
    });
}

void TfrmNewCarWizard::buildStep2(QWidget *page)
{
    TAstaClientDataSet *m = adsMaster;
    auto *rows = new TFormRows(page);
    page->setLayout(rows);
    btnDecodeVin = NamedButton(page, "btnDecodeVin", QStringLiteral("Decode VIN..."));
    txtVIN = AddFieldWithButton(rows, QStringLiteral("VIN:"), "txtVIN", m, QStringLiteral("vin"), btnDecodeVin);
    txtYear = rows->AddField<TDBEdit>(QStringLiteral("Year:"), "txtYear", m, QStringLiteral("year"));
    txtYear->setMaxLength(4);
    // In a Qt input mask, 0 allows a digit without asking for one, so the year can stay empty; the
    // character after the semicolon is shown in the free places.
    txtYear->setInputMask(QStringLiteral("0000;_"));
    txtMake = rows->AddField<TDBEdit>(QStringLiteral("Make:"), "txtMake", m, QStringLiteral("make"));
    txtModel = rows->AddField<TDBEdit>(QStringLiteral("Model:"), "txtModel", m, QStringLiteral("model"));
    txtColor = rows->AddField<TDBEdit>(QStringLiteral("Color:"), "txtColor", m, QStringLiteral("color"));
    rows->AddField<TDBCheckBox>(QString(), "chkDealerCar", m, QStringLiteral("dealer_car"))->setText(QStringLiteral("Dealer Vehicle"));
    auto *mileage = rows->AddField<TDBEdit>(QStringLiteral("Mileage:"), "txtMileage", m, QStringLiteral("mileage_current"));
    mileage->DataLink().Expects = TFieldDataLink::Expect::WholeNumber;
    for (const auto &[name, field, caption] : {std::tuple{"chkMileageActual", "mileage_actual", "Actual Mileage"},
                                               std::tuple{"chkMileageExceeds", "mileage_exceeds", "Exceeds Limits"},
                                               std::tuple{"chkMileageExempt", "mileage_exempt", "Exempt"}})
        rows->AddField<TDBCheckBox>(QString(), name, m, QLatin1String(field))->setText(QLatin1String(caption));
    rows->AddField<TDBEdit>(QStringLiteral("Plate Num:"), "txtPlateNum", m, QStringLiteral("license_plate_num"));
    rows->AddField<TDBEdit>(QStringLiteral("State:"), "txtPlateState", m, QStringLiteral("license_plate_state"));
    rows->AddField<TDBEdit>(QStringLiteral("ACV:"), "txtACV", m, QStringLiteral("acv"));
    rows->AddField<TDBEdit>(QStringLiteral("Repair Estimate:"), "txtRepairEstimate", m, QStringLiteral("repair_estimate"));
    rows->AddField<TDBEdit>(QStringLiteral("Min.Bid/Value:"), "txtMinimumBid", m, QStringLiteral("minimum_bid"));
    rows->AddField<TDBEdit>(QStringLiteral("Salvage Quote By:"), "txtSalvageQuoteBy", m, QStringLiteral("salvage_quote_by"));
    rows->AddField<TDBEdit>(QStringLiteral("Salvage Quote:"), "txtSalvageQuote", m, QStringLiteral("salvage_quote"));
    connect(btnDecodeVin, &QPushButton::clicked, this, &TfrmNewCarWizard::btnDecodeVinClick);
}

// Builds the damage page from two helpers: one fills a group with bound check boxes, the other
// makes a switch that enables the group below it. Theft has no switch, so its group can be used at
// any time.
void TfrmNewCarWizard::buildStep3(QWidget *page)
{
    TAstaClientDataSet *m = adsMaster;
    auto *layout = new QVBoxLayout(page);
    const auto checks = [&](QGroupBox *box, std::initializer_list<std::pair<const char *, const char *>> items) {
        auto *boxLayout = new QGridLayout(box);
        int i = 0;
        for (const auto &[field, caption] : items) {
            // The object name is made from the column, so "right_front" gives "chkright_front".
            // Renaming a column here also renames the control for whoever looks it up by name.
            const QByteArray name = QByteArray("chk") + QByteArray(field);
            auto *check = Named(name.constData(), new TDBCheckBox(box));
            check->SetDataSource(m, QLatin1String(field));
            check->setText(QLatin1String(caption));
            // Four boxes to a row: the sixth item has i = 5 and goes to row 1, column 1.
            boxLayout->addWidget(check, i / 4, i % 4);
            ++i;
        }
        return boxLayout;
    };
    const auto switchBox = [&](const char *name, const char *field, const char *caption) {
        auto *check = Named(name, new TDBCheckBox(page));
        check->SetDataSource(m, QLatin1String(field));
        check->setText(QLatin1String(caption));
        layout->addWidget(check);
        // The toggled signal comes for a change by the record as well as by a click, so the groups
        // follow the switches in both cases.
        connect(check, &QCheckBox::toggled, this, &TfrmNewCarWizard::updateDamageGroups);
        return check;
    };
    chkCollision = switchBox("chkCollision", "collision", "Collision");
    grpCollision = group(page, "grpCollision", QStringLiteral("Collision"));
    checks(grpCollision, {{"front", "Front"}, {"right_front", "Right Front"}, {"left_front", "Left Front"}, {"rear", "Rear"},
                          {"left_rear", "Left Rear"}, {"right_rear", "Right Rear"}, {"right_side", "Right Side"},
                          {"left_side", "Left Side"}, {"all_over", "All Over"}, {"undercarriage", "Undercarriage"},
                          {"roll", "Roll"}});
    layout->addWidget(grpCollision);
    chkFire = switchBox("chkFire", "fire", "Fire");
    grpFire = group(page, "grpFire", QStringLiteral("Fire"));
    checks(grpFire, {{"engine_burn", "Engine Burn"}, {"interior_burn", "Interior Burn"}, {"total_burn", "Total Burn"}});
    layout->addWidget(grpFire);
    chkWater = switchBox("chkWater", "water", "Flood");
    grpFlood = group(page, "grpFlood", QStringLiteral("Flood"));
    QGridLayout *flood = checks(grpFlood, {{"fresh_water", "Fresh Water"}, {"salt_water", "Salt Water"}});
    auto *waterLevel = Named("cmbWaterLevel", new QComboBox(grpFlood));
    waterLevel->addItems({QStringLiteral("None"), QStringLiteral("Floor"), QStringLiteral("Bottom Of Seat"),
                          QStringLiteral("Bottom Of Dash"), QStringLiteral("Middle Dash"), QStringLiteral("Over Dash")});
    auto *levelLink = new TFieldDataLink(waterLevel);
    // The level is stored as the position in the list, from 0 for "None" to 5 for "Over Dash", so
    // changing the order of the items would change what stored numbers mean. A null field shows no
    // choice at all, which differs from "None".
    levelLink->Show = [waterLevel](TField *field) { waterLevel->setCurrentIndex(field && !field->IsNull() ? int(field->AsInteger()) : -1); };
    levelLink->SetEditable = [waterLevel](bool editable) { waterLevel->setEnabled(editable); };
    levelLink->SetDataSource(m, QStringLiteral("water_level"));
    // The signal activated comes for a choice by the user and not when Show sets the index, so
    // displaying a record does not write to it.
    connect(waterLevel, &QComboBox::activated, levelLink, [levelLink](int index) { levelLink->Write(index); });
    // Row 1 is free because the two check boxes above fill just the first row. A fifth box in that
    // group would be placed here, and the same holds for the recovery date below the theft boxes.
    flood->addWidget(new QLabel(QStringLiteral("Water Level:"), grpFlood), 1, 0);
    flood->addWidget(waterLevel, 1, 1);
    layout->addWidget(grpFlood);
    auto *theft = group(page, "grpTheft", QStringLiteral("Theft"));
    QGridLayout *theftLayout = checks(theft, {{"theft", "Theft"}, {"stripped", "Stripped"}, {"vandalized", "Vandalized"}});
    auto *recovery = Named("dtpRecoveryDate", new TDBDateEdit(theft));
    recovery->SetDataSource(m, QStringLiteral("recovery_date"));
    theftLayout->addWidget(new QLabel(QStringLiteral("Recovery Date:"), theft), 1, 0);
    theftLayout->addWidget(recovery, 1, 1);
    layout->addWidget(theft);
    auto *other = new QGridLayout;
    int i = 0;
    for (const auto &[name, field, caption, hint] :
         {std::tuple{"chkHail", "hail", "Hail", ""},
          std::tuple{"chkOperable", "operable", "Tows", "If checked, the driver can tow this vehicle in. Otherwise a Flatbed is needed..."},
          std::tuple{"chkEngineRuns", "option_engine_turns", "Engine Runs", ""},
          std::tuple{"chkRunsDrives", "option_run_drives", "Runs And Drives", ""},
          std::tuple{"chkEarlyTow", "early_towing", "Early Tow", "If Checked, the vehicle has NOT been inspected before pickup..."}}) {
        auto *check = Named(name, new TDBCheckBox(page));
        check->SetDataSource(m, QLatin1String(field));
        check->setText(QLatin1String(caption));
        check->setToolTip(QLatin1String(hint));
        other->addWidget(check, 0, i++);
    }
    layout->addLayout(other);
    auto *rows = new TFormRows(page);
    layout->addLayout(rows);
    cmbPrimaryDamage = rows->AddField<TDBLookupCombo>(QStringLiteral("Primary Damage:"), "cmbPrimaryDamage", m, QStringLiteral("primary_damage"));
    // The name is both key and text, so the record keeps the wording of the damage and not its id.
    // The cause of loss below is stored in the same way.
    cmbPrimaryDamage->SetLookup(adsDamages, QStringLiteral("name"), QStringLiteral("name"));
    rows->AddField<TDBLookupCombo>(QStringLiteral("Secondary Damage:"), "cmbSecondaryDamage", m, QStringLiteral("secondary_damage"))
        ->SetLookup(adsDamages, QStringLiteral("name"), QStringLiteral("name"));
    btnDecodeDamage = NamedButton(page, "btnDecodeDamage", QStringLiteral("Decode Damage..."));
    rows->Add(QString(), btnDecodeDamage);
    rows->AddField<TDBLookupCombo>(QStringLiteral("Cause Of Loss:"), "cmbCauseOfLoss", m, QStringLiteral("cause_of_loss"))
        ->SetLookup(adsCauses, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    connect(btnDecodeDamage, &QPushButton::clicked, this, [this] {
        try {
            // DecodeDamage runs before anything is set, so an error leaves the primary damage as
            // it was.
            setMaster("primary_damage", DecodeDamage());
        } catch (const ZException &e) {
            Interaction().Error(this, windowTitle(), e.message());
        }
    });
}

void TfrmNewCarWizard::buildStep4(QWidget *page)
{
    TAstaClientDataSet *m = adsMaster;
    auto *rows = new TFormRows(page);
    page->setLayout(rows);
    txtFindByPhone = rows->Add(QStringLiteral("Find By Phone:"), Named("txtFindByPhone", new QLineEdit(page)));
    btnAddressBook = NamedButton(page, "btnAddressBook", QStringLiteral("Address Book"));
    btnAddToAddressBook = NamedButton(page, "btnAddToAddressBook", QStringLiteral("Add To Address Book"));
    rows->Add(QString(), new QWidget(page))->setLayout(ButtonRow({btnAddressBook, btnAddToAddressBook}));
    cmbLocationType = rows->Add(QStringLiteral("Location Type:"), LocationTypeBox(page));
    txtLocationName = rows->AddField<TDBEdit>(QStringLiteral("Location Name:"), "txtLocationName", m, QStringLiteral("location_name"));
    txtLocationContact = rows->AddField<TDBEdit>(QStringLiteral("Contact:"), "txtLocationContact", m, QStringLiteral("location_contact"));
    txtLocationAddress = rows->AddField<TDBEdit>(QStringLiteral("Address:"), "txtLocationAddress", m, QStringLiteral("location_address"));
    txtLocationCity = rows->AddField<TDBEdit>(QStringLiteral("City:"), "txtLocationCity", m, QStringLiteral("location_city"));
    txtLocationState = rows->AddField<TDBEdit>(QStringLiteral("State:"), "txtLocationState", m, QStringLiteral("location_state"));
    txtLocationState->setMaxLength(2);
    btnDecodeZip = NamedButton(page, "btnDecodeZip", QStringLiteral("Decode ZIP..."));
    txtLocationZip = AddFieldWithButton(rows, QStringLiteral("Zip:"), "txtLocationZip", m, QStringLiteral("location_zip"), btnDecodeZip);
    cmbCounty = rows->AddField<TDBLookupCombo>(QStringLiteral("County:"), "cmbCounty", m, QStringLiteral("location_county"));
    // Unlike the damages, the county is stored as its code while the box shows the name.
    cmbCounty->SetLookup(adsCounties, QStringLiteral("county_code"), QStringLiteral("county_name"));
    txtPhoneBusiness = rows->AddField<TDBEdit>(QStringLiteral("Phone Business:"), "txtPhoneBusiness", m, QStringLiteral("phone_business"));
    txtPhoneHome = rows->AddField<TDBEdit>(QStringLiteral("Phone Home:"), "txtPhoneHome", m, QStringLiteral("phone_home"));
    rows->AddField<TDBEdit>(QStringLiteral("Cross Streets:"), "txtXStreets", m, QStringLiteral("location_xstreets"));
    rows->AddField<TDBEdit>(QStringLiteral("Directions:"), "txtDirections", m, QStringLiteral("location_directions"));
    rows->AddField<TDBEdit>(QStringLiteral("Notes:"), "txtNotes", m, QStringLiteral("adjuster_comments"));
    rows->AddField<TDBEdit>(QStringLiteral("Pickup Payment Notes:"), "txtPickupPmtNote", m, QStringLiteral("pickup_pmt_note"))
        ->setToolTip(QStringLiteral("It shows up on the rigth top corner of the pickup order"));

    txtFindByPhone->installEventFilter(this);
    // A line edit reports the end of editing on Return and on losing the focus. Return is caught
    // earlier by eventFilter, so this connection serves leaving the box, and one press of Return
    // does not search twice.
    connect(txtFindByPhone, &QLineEdit::editingFinished, this, &TfrmNewCarWizard::FindByPhone);
    connect(btnAddressBook, &QPushButton::clicked, this, &TfrmNewCarWizard::btnAddressBookClick);
    connect(btnAddToAddressBook, &QPushButton::clicked, this, &TfrmNewCarWizard::btnAddToAddressBookClick);
    connect(btnDecodeZip, &QPushButton::clicked, this, &TfrmNewCarWizard::btnDecodeZipClick);
    connect(txtLocationState, &QLineEdit::textChanged, this, [this](const QString &state) {
        // The counties are read once the state has exactly two characters; while it is being typed
        // the former list stays. As textChanged also comes when a program sets the text, a state
        // copied from the address book brings its counties along.
        if (state.trimmed().size() != 2)
            return;
        adsCounties->ParamByName(QStringLiteral("state"))->SetValue(state.trimmed());
        reopen(adsCounties, true);
    });
}

void TfrmNewCarWizard::buildStep5(QWidget *page)
{
    TAstaClientDataSet *m = adsMaster;
    auto *rows = new TFormRows(page);
    page->setLayout(rows);
    txtCtrlNum = rows->AddField<TDBEdit>(QStringLiteral("Control (Stock) #:"), "txtCtrlNum", m, QStringLiteral("ctrl_num"));
    cmbVfp = rows->AddField<TDBLookupCombo>(QStringLiteral("Vendor Fee Plan:"), "cmbVfp", m, QStringLiteral("vfp_id"));
    cmbVfp->SetLookup(adsVfp, QStringLiteral("id"), QStringLiteral("plan_name"));
    cmbVfp->SetListColumns(VendorFeePlanColumns());
    txtVfpNotes = rows->AddField<TDBEdit>(QStringLiteral("VFP Notes:"), "txtVfpNotes", m, QStringLiteral("vfp_matching_note"));
    txtVfpNotes->DataLink().SetReadOnly(true);
    txtVfpComments = rows->Add(QStringLiteral("VFP Comments:"), Named("txtVfpComments", new QLineEdit(page)));
    txtVfpComments->setReadOnly(true);
    cmbYard = rows->AddField<TDBLookupCombo>(QStringLiteral("Auction Yard:"), "cmbYard", m, QStringLiteral("location_id"));
    cmbYard->SetLookup(adsYards, QStringLiteral("id"), QStringLiteral("name"));
    cmbYard->SetListColumns({{QStringLiteral("name"), QStringLiteral("Pool Yard Name")}, {QStringLiteral("short_name"), QStringLiteral("Short Name")},
                         {QStringLiteral("city"), QStringLiteral("City")}, {QStringLiteral("network_pool"), QStringLiteral("Network")},
                         {QStringLiteral("default_location"), QStringLiteral("Default")}});
    // This box and the one above are bound to the same column, location_id, so a choice in either
    // is the vehicle's yard. They differ in what they offer: the pool's yards above, and here
    // those of the plan that applies to the vehicle, in the plan's order.
    cmbRbaYard = rows->AddField<TDBLookupCombo>(QStringLiteral("RBA Auction Yard:"), "cmbRbaYard", m, QStringLiteral("location_id"));
    cmbRbaYard->SetLookup(adsRbaYards, QStringLiteral("id"), QStringLiteral("name"));
    cmbRbaYard->SetListColumns({{QStringLiteral("name"), QStringLiteral("Pool Yard Name")}, {QStringLiteral("seq_order"), QStringLiteral("Order")},
                                {QStringLiteral("short_name"), QStringLiteral("Short Name")}, {QStringLiteral("city"), QStringLiteral("City")},
                                {QStringLiteral("network_pool"), QStringLiteral("Network")},
                                {QStringLiteral("default_location"), QStringLiteral("Default")}});
    cmbRbaYard->setToolTip(QStringLiteral("List of Yards the car is qualified per Rule Based Assignment Plans (RBA)..."));
    grpReporting = rows->Add(QString(), group(page, "grpReporting", QStringLiteral("Reporting")));
    auto *report = new TFormRows(grpReporting);
    grpReporting->setLayout(report);
    // carryOutReporting goes by the position of the items, where 0 is "None" in each box, so new
    // choices belong at the end of a list.
    for (const auto &[caption, name, items] :
         {std::tuple{"Pickup Order:", "cmbPickupOrder", QStringList{"None", "Preview", "Print", "Print 2 copies"}},
          std::tuple{"Car Stickers:", "cmbCarStickers", QStringList{"None", "Preview", "Print"}},
          std::tuple{"File Label:", "cmbFileLabel", QStringList{"None", "Print"}}}) {
        auto *choice = report->Add(QLatin1String(caption), Named(name, new QComboBox(grpReporting)));
        choice->addItems(items);
    }
    // Printing from the wizard is switched off: the three choices stay at None.
    grpReporting->setEnabled(false);

    connect(cmbVfp, &QComboBox::activated, this, [this](int index) {
        // Remembers a plan chosen by hand, with 0 for none. Because activated comes for the user's
        // choice alone, a plan that is merely displayed does not count. storeVehicle and
        // FinishEdit hand the value to markVfpChoice.
        ManualVfpId = !cmbVfp->currentText().isEmpty() ? cmbVfp->itemData(index).toLongLong() : 0;
    });
    // The comments of the plan the box shows.
    const auto showComments = [this] {
        const QVariant plan = cmbVfp->currentData();
        // Locate moves the list to the shown plan, and the comments are then read from that row.
        // Without a plan, with the list closed or with an id it does not hold, the text is
        // emptied, so the comments of the plan before do not stay.
        const TField *comments = plan.isValid() && adsVfp->Active() && adsVfp->Locate(QStringLiteral("id"), plan)
                                     ? adsVfp->FindField(QStringLiteral("vfp_comments"))
                                     : nullptr;
        txtVfpComments->setText(comments ? comments->AsString() : QString());
    };
    connect(cmbVfp, &QComboBox::currentIndexChanged, this, showComments);
}

// ---- Opening ----------------------------------------------------------------------------------

void TfrmNewCarWizard::PrepareData()
{
    TfrmIntakeEditor::PrepareData();
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // These parameters depend on the login and not on the vehicle, so they are set here and not in
    // the steps. The address book gets its pool too, though it is opened later, when the location
    // page is shown.
    adsRepresentatives->ParamByName(QStringLiteral("domain_id"))->SetValue(dm->Session.VendorDomainId);
    adsCauses->ParamByName(QStringLiteral("pool_code"))->SetValue(dm->LoginDomain().toUpper());
    adsAddressBook->ParamByName(QStringLiteral("id"))->SetValue(dm->Session.PoolId);
    adsYards->ParamByName(QStringLiteral("pool_id"))->SetValue(dm->Session.PoolId);
}

void TfrmNewCarWizard::LoadData()
{
    TfrmIntakeEditor::LoadData();
    // Lists already read by an earlier run stay as they are; the causes of loss follow the pool.
    // The whole-car wizard has no damage step and reads neither damage list.
    for (TAstaClientDataSet *ds : {adsOffices, adsRepresentatives, adsYards, adsCounties})
        reopen(ds, false);
    if (m_wholeCar)
        return;
    reopen(adsDamages, false);
    reopen(adsCauses, true);
}

// Closing and opening again is what makes new parameter values take effect. With always false an
// open list is left alone, so a caller that has just changed a parameter has to pass true.
void TfrmNewCarWizard::reopen(TAstaClientDataSet *dataSet, bool always)
{
    if (dataSet->Active() && !always)
        return;
    dataSet->Close();
    dataSet->Open();
}

void TfrmNewCarWizard::showEvent(QShowEvent *event)
{
    TfrmIntakeEditor::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored. Going on would call start and replace the vehicle being typed with an empty one.
    if (event->spontaneous())
        return;
    // From the right: Cancel, OK, Next, Previous.
    const int step = btnOk->width() + ButtonSpacing;
    AlignBottomButton(btnNext, 2 * step);
    AlignBottomButton(btnPrevious, 3 * step);
    start();
}

// Puts the wizard at its first step with a fresh row, on each opening. The id is taken from the
// sequence here, well before the vehicle is stored, so that the steps can already refer to it; a
// cancelled wizard therefore uses up a number.
void TfrmNewCarWizard::start()
{
    try {
        adsMaster->Append();
        NewInventoryId = DataModule()->NextSequenceValue(QStringLiteral("seq_pl_inventory"));
        setMaster("id", NewInventoryId);
        setMaster("pool_id", DataModule()->Session.PoolId);
        setMaster("action_pending", 1);
        setMaster("mileage_actual", 1);
        setMaster("call_date", QDateTime::currentDateTime());
        NewRecordDefaults();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
    // The same window serves one vehicle after another, so the fee plan choices of the last run
    // are cleared here. Left in place, they would be applied to the new vehicle.
    ManualVfpId = 0;
    m_storedVfpId = QVariant();
    updateDamageGroups();
    txtFindByPhone->clear();
    CurrentStep = 1;
    ShowStep(1);
    // OK stays off until storeVehicle has stored the vehicle. Cancel has to be switched on again,
    // because a run that got that far has switched it off.
    btnOk->setEnabled(false);
    btnCancel->setEnabled(true);
    // The sequence call above waits for the server, so the edits are already watched when the
    // defaults go in: Esc on a wizard nobody typed in closes without asking.
    ForgetOwnEdits();
}

// ---- Steps ------------------------------------------------------------------------------------

int TfrmNewCarWizard::groupOf(int step) const
{
    // Translates a step into the fixed number of the page shown on it, from 1 for the
    // representative to 5 for the stock number, and gives 0 for a step without a page. If the
    // location page had the tag 3, the answer for step 3 would still be 4, so code that asks for
    // the page is not upset by the numbering.
    for (int i = 0; i < 5; ++i) {
        if (grpSteps[i]->property("tag").toInt() == step)
            return i + 1;
    }
    return 0;
}

void TfrmNewCarWizard::ShowStep(int step)
{
    for (QGroupBox *box : grpSteps)
        box->setVisible(box->property("tag").toInt() == step);
    // The second arg fills both places of %2: with step 2 of 5 the label reads "Step 2 of 5...
    // You cannot Undo/Cancel Step 5...".
    lblStep->setText(QStringLiteral("Step %1 of %2...    You cannot Undo/Cancel Step %2...").arg(step).arg(StepCount));
    // With five steps Previous works on 2 to 4 and Next on 1 to 4. Both are off on the last step,
    // since the vehicle is stored on arrival there and the pages before it are finished.
    btnPrevious->setEnabled(step >= 2 && step <= StepCount - 1);
    btnNext->setEnabled(step <= StepCount - 1);
    // Goes by the page and not by the step, so the right box gets the focus whatever the
    // numbering. The damage page has no case and sets none.
    switch (groupOf(step)) {
    case 1:
        cmbRepresentative->setFocus();
        break;
    case 2:
        txtVIN->setFocus();
        break;
    case 4:
        // The address book is read when the location page is first needed and stays open for later
        // vehicles. If it cannot be read, the error is shown and the page still works; FindByPhone
        // then finds the dataset closed and does nothing.
        if (!adsAddressBook->Active()) {
            try {
                adsAddressBook->Open();
            } catch (const ZException &e) {
                Interaction().Error(this, windowTitle(), e.message());
            }
        }
        txtFindByPhone->setFocus();
        break;
    case 5:
        cmbVfp->setFocus();
        break;
    default:
        break;
    }
}

// Collects what the rules look at and leaves the decision to one of the two message functions. A
// blank message means that the step passes; any other text is shown to the user and holds the
// wizard where it is.
bool TfrmNewCarWizard::ValidateStep(int step)
{
    TWizardStepValues values;
    values.Step = step;
    values.OfficeId = number("filing_id");
    values.RepresentativeId = number("adjuster_id");
    // Handed over as a function, so the database is asked just when the rules want to know. The
    // office is captured by value, and the question goes to the company it belongs to; without a
    // matching row the text is empty and converts to 0, which means no policy number is required.
    values.RequirePolicy = [this, office = values.OfficeId] {
        return DataModule()->GetSQLValue(QStringLiteral("select nvl(C.require_policy_number,0) as require_policy_number from "
                                                        "pl_company C where C.id=(select O.company_id from pl_orgbox O where "
                                                        "O.id=%1) ").arg(office)).toInt();
    };
    values.PolicyNum = text("insurance_ctrl_num");
    values.State = text("location_state");
    values.City = text("location_city");
    values.Address = text("location_address");
    values.Name = text("location_name");
    values.VfpId = number("vfp_id");
    values.StockNum = number("ctrl_num");
    const QString message = m_wholeCar ? WholeCarStepMessage(values) : WizardStepMessage(values);
    if (message.trimmed().isEmpty())
        return true;
    Interaction().Error(this, windowTitle(), message);
    return false;
}

void TfrmNewCarWizard::btnNextClick()
{
    // The limit is tested first, so the last step is neither checked nor left from here.
    if (CurrentStep >= StepCount || !ValidateStep(CurrentStep))
        return;
    ++CurrentStep;
    ShowStep(CurrentStep);
    // Stores the vehicle on arrival at the last step. Neither button leads away from there, so
    // this happens once for each vehicle.
    if (CurrentStep == StepCount)
        storeVehicle();
}

void TfrmNewCarWizard::btnPreviousClick()
{
    // Going back asks the same as going on: the page being left has to pass its checks. From the
    // last step there is no way back, as the vehicle is stored by then.
    if (CurrentStep <= 1 || CurrentStep >= StepCount || !ValidateStep(CurrentStep))
        return;
    --CurrentStep;
    ShowStep(CurrentStep);
}

// Stores the vehicle and then turns the last page from entry into editing of a stored record. The
// number and the row are written in one transaction; after that the row is read back, the lists
// that need a stored vehicle are opened, and OK takes over from Cancel.
void TfrmNewCarWizard::storeVehicle()
{
    QGroupBox *stock = grpSteps[4];
    // The page is kept hidden and disabled while the server works, so nothing can be typed into a
    // record that is about to be posted and read again. After a failure it stays that way and OK
    // stays off.
    stock->setEnabled(false);
    stock->hide();
    TdmMain *dm = DataModule();
    try {
        // The stock number and the row go together: a failed insert gives the number back.
        TScopedTransaction transaction(*dm->DataConnection());
        TAstaClientDataSet *next = dm->adsNextCtrlNum;
        next->ParamByName(QStringLiteral("POOL_ID"))->SetValue(dm->Session.PoolId);
        next->ExecProc();
        // The number and the mark for the fee plan have to be in the row before Post, so that they
        // are part of the same insert.
        setMaster("ctrl_num", next->ParamByName(QStringLiteral("RESULT"))->Value());
        markVfpChoice(ManualVfpId, m_storedVfpId);
        adsMaster->Post();
        transaction.commit();
    } catch (const ZException &e) {
        // The vehicle is not stored: only Cancel is left, which discards it.
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    // From here on the editor works on a stored record. Closing and opening with the new id
    // replaces the typed row by the one the database holds, and vfp_id read next is the stored
    // plan, against which a later choice is compared in FinishEdit.
    Key = NewInventoryId;
    adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(NewInventoryId);
    adsMaster->Close();
    adsMaster->Open();
    m_storedVfpId = adsMaster->FieldByName(QStringLiteral("vfp_id"))->Value();
    if (!m_wholeCar) {
        // The plan is worked out from the stored row, so this list could not be read sooner.
        // Whole-car pools skip it.
        adsRbaYards->ParamByName(QStringLiteral("inventory_id"))->SetValue(NewInventoryId);
        reopen(adsRbaYards, true);
    }
    // More than a matter of display: ValidateData reads the state of this button to learn whether
    // the vehicle was stored.
    btnOk->setEnabled(true);
    // Stored now: closing the window keeps the vehicle as stored and drops later changes.
    btnCancel->setEnabled(false);
    // The stock number may be changed when the pool's row has the value 1 in
    // allow_rewrite_ctrl_num. A closed dataset, a missing column or another value all mean no.
    const TField *rewrite = dm->qryPool->Active() ? dm->qryPool->FindField(QStringLiteral("allow_rewrite_ctrl_num")) : nullptr;
    const bool editable = rewrite && rewrite->AsInteger() == 1;
    txtCtrlNum->DataLink().SetReadOnly(!editable);
    QPalette palette = txtCtrlNum->palette();
    // A number that cannot be changed gets the colour of a button as its background, to set it
    // apart from the fields open to typing.
    palette.setColor(QPalette::Base, QApplication::palette().color(editable ? QPalette::Base : QPalette::Button));
    txtCtrlNum->setPalette(palette);
    adsVfp->ParamByName(QStringLiteral("office_id"))->SetValue(number("filing_id"));
    // The vendor domain goes in with a minus sign, so domain 7 is passed as -7.
    adsVfp->ParamByName(QStringLiteral("global_id"))->SetValue(-qint64(dm->Session.VendorDomainId));
    reopen(adsVfp, true);
    // A hidden or disabled box cannot take the focus, so the page comes back before cmbVfp is
    // given it.
    stock->show();
    stock->setEnabled(true);
    cmbVfp->setFocus();
}

// ---- Step 1 -----------------------------------------------------------------------------------

void TfrmNewCarWizard::readOffices()
{
    // Takes the representative from the record, so callers have to set adjuster_id before they
    // call this. The list is open already with the offices of the one before, hence the forced
    // reading.
    adsOffices->ParamByName(QStringLiteral("adjuster_id"))->SetValue(number("adjuster_id"));
    reopen(adsOffices, true);
}

void TfrmNewCarWizard::btnFindRepresentativeClick()
{
    // The picker is made at its first use and kept for the next, so its lists need not be read
    // again.
    if (!Picker)
        Picker = new TfrmAdjusterVendorSelect(DataModule(), this);
    // The picker uses -1 for "none" where the record uses 0, so the value is translated on the way
    // in here and back again below.
    Picker->SelectedRepresentativeId = number("adjuster_id") > 0 ? number("adjuster_id") : -1;
    if (Picker->PickRepresentative(DataModule()->Session.VendorDomainId) != ModalResult::Ok)
        return;
    // The order counts: the list is read again before the id is set, so the box can show a
    // representative who was not in it before, and the id is set before readOffices, which takes
    // it from the record. The office follows last, when its list is the right one.
    reopen(adsRepresentatives, true);
    setMaster("adjuster_id", Picker->SelectedRepresentativeId == -1 ? 0 : Picker->SelectedRepresentativeId);
    readOffices();
    if (Picker->SelectedOfficeId == -1) {
        setMaster("filing_id", 0);
        cmbOffice->setFocus();
    } else {
        setMaster("filing_id", Picker->SelectedOfficeId);
        txtClaimNum->setFocus();
    }
    // Comes after the choice between office and claim number, so a missing representative takes
    // the focus from either of them.
    if (Picker->SelectedRepresentativeId == -1)
        cmbRepresentative->setFocus();
}

// ---- Step 2 -----------------------------------------------------------------------------------

void TfrmNewCarWizard::btnDecodeVinClick()
{
    try {
        // The sign of the outcome steers the focus: below 0 it goes to the year, so that the
        // vehicle can be described by hand, above 0 to the colour, the field after year, make and
        // model, and with 0 it stays where it is.
        const int outcome = DecodeVinInto(txtVIN->text(), NewInventoryId, true, QStringLiteral("Duplicate Found"));
        if (outcome < 0)
            txtYear->setFocus();
        else if (outcome > 0)
            txtColor->setFocus();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

// ---- Step 3 -----------------------------------------------------------------------------------

void TfrmNewCarWizard::updateDamageGroups()
{
    // Enables and disables the groups but clears nothing, so boxes already ticked keep their
    // values in the record when a switch is turned off.
    grpCollision->setEnabled(chkCollision->isChecked());
    grpFire->setEnabled(chkFire->isChecked());
    grpFlood->setEnabled(chkWater->isChecked());
}

// Asks the database for a wording of the damage as ticked and returns the short one; the caller
// puts it into the record. A dataset of its own is used, so the row being edited is not disturbed.
// Errors are left to the caller.
QString TfrmNewCarWizard::DecodeDamage()
{
    TAstaClientDataSet codes(nullptr, DataModule()->DataConnection());
    codes.SetStoredProcName(QStringLiteral("QUENDRIX.GET_LOSS_CODES"));
    // The parameter names are these columns in capitals, so "right_front" becomes RIGHT_FRONT. The
    // list therefore has to agree with the procedure's parameters as well as with the record's
    // columns.
    for (const char *column : {"collision", "front", "right_front", "left_front", "rear", "right_rear", "left_rear",
                               "right_side", "left_side", "all_over", "undercarriage", "roll", "fire", "engine_burn",
                               "interior_burn", "total_burn", "hail", "water", "fresh_water", "salt_water", "theft",
                               "stripped", "vandalized"})
        codes.AddParam(QString::fromLatin1(column).toUpper(), ParamDirection::Input, ParamType::Integer)
            ->SetValue(number(column));
    codes.AddParam(QStringLiteral("PRIMARY_DAMAGE"), ParamDirection::Input, ParamType::String)->SetValue(text("primary_damage"));
    // The output parameters are declared along with the inputs as part of the procedure's call,
    // though just the first of the two is read.
    codes.AddParam(QStringLiteral("SHORT_DESCRIPTION"), ParamDirection::Output, ParamType::String);
    codes.AddParam(QStringLiteral("FULL_DESCRIPTION"), ParamDirection::Output, ParamType::String);
    codes.ExecProc();
    return codes.ParamByName(QStringLiteral("SHORT_DESCRIPTION"))->AsString();
}

// ---- Step 4 -----------------------------------------------------------------------------------

bool TfrmNewCarWizard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFindByPhone && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FindByPhone();
            // Returning true ends the key press here, so Return searches for the phone and does
            // not go on to press a button of the window.
            return true;
        }
    }
    return TfrmIntakeEditor::eventFilter(watched, event);
}

// Fills the location fields from either source, the address book's dataset or the address book
// window; the function passed in delivers a value for the name on the right of each pair. An empty
// value is written as null and not skipped, so nothing of a location copied earlier remains mixed
// with the new one.
void TfrmNewCarWizard::copyLocation(const std::function<QString(const char *column)> &value, int businessLocation)
{
    setMaster("business_location", businessLocation);
    for (const auto &[to, from] : {std::pair{"location_name", "name"}, std::pair{"location_contact", "contact"},
                                   std::pair{"location_address", "address"}, std::pair{"location_city", "city"},
                                   std::pair{"location_county", "county"}, std::pair{"location_state", "state"},
                                   std::pair{"location_zip", "zip"}, std::pair{"phone_business", "phone_business"},
                                   std::pair{"phone_home", "phone_home"}, std::pair{"location_directions", "directions"},
                                   std::pair{"location_xstreets", "xstreets"}}) {
        const QString v = value(from);
        setMaster(to, v.isEmpty() ? QVariant() : QVariant(v));
    }
}

// Copies the location whose stored search phone equals the typed one. The typed text is first
// brought into the form the book keeps, which differs between the two kinds of pool, as Locate
// looks for the value as given.
void TfrmNewCarWizard::FindByPhone()
{
    // Whole-car pools keep their address book's phones as typed, dashes and all.
    const QString search = m_wholeCar ? txtFindByPhone->text().trimmed()
                                      : PhoneSearchText(txtFindByPhone->text(), QLocale().decimalPoint().at(0));
    // Ends without a message when nothing was typed or found, because this also runs when the user
    // just passes through the box. The page then keeps what it has.
    if (search.isEmpty() || !adsAddressBook->Active()
        || !adsAddressBook->Locate(QStringLiteral("phone_search"), search))
        return;
    TAstaClientDataSet *book = adsAddressBook;
    copyLocation([book](const char *column) { return book->FieldByName(QLatin1String(column))->AsString(); },
                 int(book->FieldByName(QStringLiteral("business_location"))->AsInteger()));
}

void TfrmNewCarWizard::btnAddressBookClick()
{
    TfrmAddressBook *book = &AddressBookWindow(*DataModule());
    // The address book window is shared with the Tools menu, which sets this flag to false, so it
    // has to be set before each use.
    book->KeepData = true;
    if (book->PickAddress(DataModule()->Session.PoolId) != ModalResult::Ok)
        return;
    copyLocation(
        [book](const char *column) {
            // Translates the names used by copyLocation into the window's getters. The last line
            // stands for "xstreets", the one name left over; a column added to copyLocation needs
            // a line of its own here, or it would receive the cross streets.
            const QString c = QLatin1String(column);
            if (c == QLatin1String("name")) return book->GetName();
            if (c == QLatin1String("contact")) return book->GetContact();
            if (c == QLatin1String("address")) return book->GetAddress();
            if (c == QLatin1String("city")) return book->GetCity();
            if (c == QLatin1String("county")) return book->GetCounty();
            if (c == QLatin1String("state")) return book->GetState();
            if (c == QLatin1String("zip")) return book->GetZip();
            if (c == QLatin1String("phone_business")) return book->GetPhoneBusiness();
            if (c == QLatin1String("phone_home")) return book->GetPhoneHome();
            if (c == QLatin1String("directions")) return book->GetDirections();
            return book->GetXStreets();
        },
        book->GetBusinessLocation());
}

// An address counts as present when name, street, city, state and zip agree without regard to case
// within the pool. Contact and phones are not compared, so the same place with another phone
// number is still taken as known.
bool TfrmNewCarWizard::AddressExists()
{
    ParamList params;
    params.add(QStringLiteral("pool_id"), DataModule()->Session.PoolId);
    for (const auto &[param, column] : {std::pair{"name", "location_name"}, std::pair{"address", "location_address"},
                                        std::pair{"city", "location_city"}, std::pair{"state", "location_state"},
                                        std::pair{"zip", "location_zip"}})
        params.add(QLatin1String(param), text(column).toUpper());
    // An error while checking counts as "not found".
    return !DataModule()
                ->GetSQLValue(QStringLiteral(" select id from pl_address_book  where pool_id = :pool_id  and   upper(name) = "
                                             ":name  and   upper(address) = :address  and   upper(city) = :city  and   "
                                             "upper(state) = :state  and   upper(zip) = :zip "),
                              params)
                .isEmpty();
}

bool TfrmNewCarWizard::AddLocationToAddressBook()
{
    ParamList params;
    params.add(QStringLiteral("pool_id"), DataModule()->Session.PoolId);
    params.add(QStringLiteral("business_location"), number("business_location"));
    for (const auto &[param, column] :
         {std::pair{"name", "location_name"}, std::pair{"contact", "location_contact"}, std::pair{"address", "location_address"},
          std::pair{"city", "location_city"}, std::pair{"state", "location_state"}, std::pair{"zip", "location_zip"},
          std::pair{"phone_home", "phone_home"}, std::pair{"phone_business", "phone_business"},
          std::pair{"directions", "location_directions"}, std::pair{"xstreets", "location_xstreets"}}) {
        // Empty fields are stored as null, the counterpart to copyLocation, which turns empty
        // values of the book into null in the record.
        const QString v = text(column);
        params.add(QLatin1String(param), v.isEmpty() ? QVariant() : QVariant(v));
    }
    return DataModule()->ExecSQL(
        QStringLiteral(" insert into pl_address_book  (pool_id,business_location,name,contact,address,city,  "
                       "state,zip,phone_home,phone_business,directions,xstreets)  values (:pool_id,:business_location,:name,"
                       ":contact,:address,:city,:state,:zip,:phone_home,:phone_business,:directions,:xstreets)"),
        params);
}

void TfrmNewCarWizard::btnAddToAddressBookClick()
{
    if (!Interaction().AskYesNo(this, windowTitle(),
                                QStringLiteral("Are you sure you want to Add This Location To the Address Book?")))
        return;
    if (AddressExists()) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("Address Book has the same Address you tried to add. This Location was not added."));
        return;
    }
    if (!AddLocationToAddressBook()) {
        Interaction().Error(this, windowTitle(), QStringLiteral("The Address was not added into the Address Book!!!"));
        return;
    }
    // An open book is read again, so the new location can be found by its phone at once. A closed
    // one needs nothing, as it is read when the location page opens it.
    if (adsAddressBook->Active())
        reopen(adsAddressBook, true);
}

void TfrmNewCarWizard::btnDecodeZipClick()
{
    DecodeZipInto(txtLocationZip->text());
}

// ---- Closing ----------------------------------------------------------------------------------

void TfrmNewCarWizard::offerToProvider()
{
    // Goes on just for a yard that is in the list, has one of the two names in its short name, in
    // capitals or not, and has a network_pool above 0. A matching name with network_pool 0 ends
    // here without a question. Locate also makes the yard the current row, from which the tests
    // below read.
    if (!adsYards->Active() || !adsYards->Locate(QStringLiteral("id"), adsMaster->FieldByName(QStringLiteral("location_id"))->Value()))
        return;
    const QString shortName = adsYards->FieldByName(QStringLiteral("short_name"))->AsString().toUpper();
    if (!(shortName.contains(QLatin1String("COPART")) || shortName.contains(QLatin1String("IAA")))
        || adsYards->FieldByName(QStringLiteral("network_pool"))->AsInteger() <= 0)
        return;
    if (!Interaction().AskYesNo(this, windowTitle(),
                                QStringLiteral("Are you sure you want to CREATE this vehicle in Provider System?")))
        return;
    TdmMain *dm = DataModule();
    // A vehicle already accepted keeps its date, since && then skips the update. A failed update
    // is reported, and the event is still created after it.
    if (adsMaster->FieldByName(QStringLiteral("accepted_date"))->IsNull()
        && !dm->ExecSQL(QStringLiteral("update pl_inventory set   accepted_date=sysdate() where id=%1 ").arg(NewInventoryId)))
        Interaction().Error(this, windowTitle(), dm->LastSQLError());
    TAstaClientDataSet event(nullptr, dm->DataConnection());
    event.SetStoredProcName(QStringLiteral("PKG_ZELTO_INTEGRATION.CREATEEVENT"));
    event.AddParam(QStringLiteral("TABLENAME"), ParamDirection::Input, ParamType::String)->SetValue(QStringLiteral("PL_INVENTORY"));
    event.AddParam(QStringLiteral("ACTIONNAME"), ParamDirection::Input, ParamType::String)->SetValue(QStringLiteral("CREATE"));
    event.AddParam(QStringLiteral("IID"), ParamDirection::Input, ParamType::Integer)->SetValue(NewInventoryId);
    // An error raised here goes up to AfterFinishEdit, which shows it and carries on with the
    // rest.
    event.ExecProc();
}

bool TfrmNewCarWizard::ValidateData()
{
    // OK closes only a stored vehicle that passes its step's checks, before anything is posted
    // or handed on.
    return CurrentStep == StepCount && btnOk->isEnabled() && ValidateStep(CurrentStep);
}

void TfrmNewCarWizard::ShowValidationMessages()
{
    // ValidateStep has shown its message.
}

// The mark for the fee plan has to be in the record before the base class finishes the edit, or it
// would miss the save. The result is kept in m_closedWithOk, because AfterFinishEdit runs later
// and is not told how the window was closed.
void TfrmNewCarWizard::FinishEdit(int modalResult)
{
    m_closedWithOk = modalResult == ModalResult::Ok;
    if (m_closedWithOk && adsMaster->Active() && !adsMaster->IsEmpty())
        markVfpChoice(ManualVfpId, m_storedVfpId);
    TfrmIntakeEditor::FinishEdit(modalResult);
}

// Does the follow-up work of a vehicle closed with OK: the offer to the provider system, the touch
// of the dates and the prints. After any other result it stops behind the base class.
void TfrmNewCarWizard::AfterFinishEdit()
{
    TfrmIntakeEditor::AfterFinishEdit();
    if (!m_closedWithOk)
        return;
    // Cleared before the work starts, so the mark of this closing does not carry over to another
    // one.
    m_closedWithOk = false;
    // The offer has its own handler, so when it fails the dates and the prints are still dealt
    // with.
    try {
        if (!m_wholeCar)
            offerToProvider();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
    TdmMain *dm = DataModule();
    QStringList present;
    for (const char *column : {"call_date", "pickup_date", "title_vendor_received_date", "title_state_sent_date",
                               "title_state_received_date", "final_title_approved_date"}) {
        const TField *field = adsMaster->FindField(QLatin1String(column));
        // Just the columns that exist in the record and hold a date are named in the statement;
        // with none of them there may be no statement to run, which the test below allows for.
        if (field && !field->IsNull())
            present.append(QLatin1String(column));
    }
    const QString touch = WizardDatesStatement(present, dm->Session.PoolId, NewInventoryId);
    // Only touches the dates for the server's triggers; nothing the user typed hangs on it.
    if (!touch.isEmpty())
        dm->ExecSQL(touch);
    carryOutReporting();
}

// Turns the positions of the three boxes into calls of the printing contract. The vehicle is
// stored by now, so its id is enough to print from.
void TfrmNewCarWizard::carryOutReporting()
{
    const auto choice = [this](const char *name) {
        const auto *box = grpReporting->findChild<QComboBox *>(QLatin1String(name));
        // A box that is not there counts as position 0, the same as "None".
        return box ? box->currentIndex() : 0;
    };
    const int pickup = choice("cmbPickupOrder"), stickers = choice("cmbCarStickers"), label = choice("cmbFileLabel");
    // None of each (as the boxes are shown) asks nothing of the prints.
    if (pickup == 0 && stickers == 0 && label == 0)
        return;
    TPrintingContract &prints = TSeam<TPrintingContract>::Get();
    const qint64 id = NewInventoryId;
    // Position 1 previews; 2 and 3 both print, and the comparison hands on true for 3, "Print 2
    // copies". With a position of 0 neither branch runs, and the other two boxes are still looked
    // at.
    if (pickup == 1)
        prints.PickupOrder(id, TPaperOut::Previewed());
    else if (pickup == 2 || pickup == 3)
        prints.PickupOrder(id, TPaperOut::Printed(pickup == 3));
    if (stickers == 1)
        prints.CarStickers(id, TPaperOut::Previewed());
    else if (stickers == 2)
        prints.CarStickers(id, TPaperOut::Printed());
    // The label needs the data module itself, besides the id, so it is tested for null before it
    // is dereferenced.
    if (label == 1 && DataModule())
        prints.FileLabel({*DataModule(), this}, id);
}
