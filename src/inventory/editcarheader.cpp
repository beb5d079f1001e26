// The car editor's header panel (identity, VIN decoding, the vendor assignment, claim and key
// dates) and its Damage and Options pages.
#include "inventory/editcar.h"

#include "common/zexception.h"
#include "contracts/intake.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/mapslinks.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "inventory/carheaderrules.h"
#include "inventory/editcarparts.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace EditCarParts;

namespace {

// A label that answers a click (the representative's mail).
class TClickLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // May be left empty: the release handler tests it before calling, so a label without a handler
    // acts as a plain QLabel.
    std::function<void()> OnClick;

protected:
    // The click counts on release of the left button only. Other buttons go straight on to QLabel,
    // which gets the event in either case.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && OnClick)
            OnClick();
        QLabel::mouseReleaseEvent(event);
    }
};

// A look-up combo whose list is read when it first drops down.
class TDropDownLookupCombo : public TDBLookupCombo
{
public:
    using TDBLookupCombo::TDBLookupCombo;
    // Runs on every drop-down, not just the first. The "read once" part is up to the handler:
    // txtNICBMakeBeforeDropDown does it by testing whether its data set is already active.
    std::function<void()> BeforeDropDown;

protected:
    void showPopup() override
    {
        // The handler has to run before the base call, because the popup is laid out from the rows
        // present when it opens. Rows loaded afterwards would miss the first drop-down.
        if (BeforeDropDown)
            BeforeDropDown();
        TDBLookupCombo::showPopup();
    }
};

// A control with its buttons in one row of a form.
QWidget *withButtons(QWidget *owner, QWidget *control, const QList<QWidget *> &buttons)
{
    // The layout is installed on the row widget, so adding the control and the buttons makes them
    // children of the row, whatever parent they were created with. The owner still reaches them
    // through a recursive findChild.
    auto *row = new QWidget(owner);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Stretch 1 gives the control all the spare width, while the buttons keep their own size.
    layout->addWidget(control, 1);
    for (QWidget *button : buttons)
        layout->addWidget(button);
    return row;
}

QPushButton *smallButton(QWidget *owner, const char *name, const QString &caption, const QString &hint = QString())
{
    QPushButton *button = NamedButton(owner, name, caption, hint);
    // A push button in a dialog is auto-default, so Enter pressed in a neighbouring edit could
    // click it. Switching that off leaves these buttons to an explicit click.
    button->setAutoDefault(false);
    // The width is the caption plus 12 pixels, but at least 24. A caption 9 pixels wide would give
    // 21 and gets 24; one 26 pixels wide gets 38.
    button->setFixedWidth(std::max(24, button->fontMetrics().horizontalAdvance(caption) + 12));
    return button;
}

// A check box named after its column ("cbx" and the column in lower case).
TDBCheckBox *flagBox(QWidget *owner, TAstaClientDataSet *master, const char *field, const QString &caption)
{
    auto *check = new TDBCheckBox(owner);
    // LEGAL_HOLD becomes "cbxlegal_hold". The name is more than a label: buildHeader finds two of
    // these boxes by it to make them read-only and uses the result of findChild unchecked, so the
    // rule here and the names there must change together.
    check->setObjectName(QStringLiteral("cbx") + QString::fromLatin1(field).toLower());
    check->setText(caption);
    check->SetDataSource(master, QString::fromLatin1(field));
    return check;
}

// Check boxes in a grid of the given number of columns.
void addFlags(QGridLayout *grid, QWidget *owner, TAstaClientDataSet *master,
              const QList<std::pair<const char *, const char *>> &flags, int columns)
{
    // Fills the grid row by row: with three columns, item 4 (the fifth) lands in row 1, column 1.
    // The number of columns must be above zero, since it is the divisor.
    for (int i = 0; i < flags.size(); ++i)
        grid->addWidget(flagBox(owner, master, flags.at(i).first, QString::fromLatin1(flags.at(i).second)), i / columns,
                        i % columns);
}

} // namespace

namespace EditCarParts {

// A drop-down list of captions over a column that stores a value for each.
TDBLookupCombo *valueList(TFormRows *rows, const QString &caption, const char *name, TAstaClientDataSet *master,
                          const char *field, const QList<std::pair<const char *, int>> &items)
{
    // The field is bound here, before the combo has items. Each number is then added as its item's
    // data, so the column holds the number and the user sees the caption.
    auto *combo = rows->AddField<TDBLookupCombo>(caption, name, master, QLatin1String(field));
    for (const auto &[itemCaption, value] : items)
        combo->addItem(QString::fromLatin1(itemCaption), value);
    // At the time of binding there was no item to match the column's value against. Refreshing
    // after the last item lets the current row's value find its caption.
    combo->DataLink().Refresh();
    return combo;
}

namespace {

void paintReadOnly(QWidget *box, bool readOnly, std::initializer_list<QPalette::ColorRole> roles)
{
    // The colour comes from the application's palette for this kind of widget, not from the box's
    // own, which an earlier call may have changed. That is what lets a box switched back to
    // editable regain its normal background.
    const QColor colour = QApplication::palette(box).color(readOnly ? QPalette::Button : QPalette::Base);
    QPalette colours = box->palette();
    for (QPalette::ColorRole role : roles)
        colours.setColor(role, colour);
    box->setPalette(colours);
}

} // namespace

// Changes the data link and the background together, so a box that refuses typing also looks that
// way. Setting the link's flag alone would leave the two out of step.
void ShowReadOnly(TDBEdit *box, bool readOnly)
{
    box->DataLink().SetReadOnly(readOnly);
    paintReadOnly(box, readOnly, {QPalette::Base});
}

void ShowReadOnly(TDBLookupCombo *box, bool readOnly)
{
    box->DataLink().SetReadOnly(readOnly);
    // A list without an edit box paints its face in the button role.
    paintReadOnly(box, readOnly, {QPalette::Base, QPalette::Button});
}

// The number is what the DPV_READY_TO_PAY column stores, and valueList matches on it: -1 shows as
// "DPV Need Review" and 2 as "DPV Paid". The order here only sets the order in the list, but
// changing a number changes the meaning of rows already saved.
const QList<std::pair<const char *, int>> kDpvStatus = {
    {"Reviewed Not DPV", -2}, {"DPV Need Review", -1}, {"N/A", 0}, {"DPV Ready To Pay", 1}, {"DPV Paid", 2}};

} // namespace EditCarParts

// Hands the combo out as its base type, so the subclass stays private to this file. The parent
// owns it, and the caller still has to set its data source and look-up, as buildElecInfoPage does.
TDBLookupCombo *NewDropDownLookupCombo(QWidget *parent, std::function<void()> beforeDropDown)
{
    auto *combo = new TDropDownLookupCombo(parent);
    combo->BeforeDropDown = std::move(beforeDropDown);
    return combo;
}

// ---- Building --------------------------------------------------------------------------------

void TfrmEditCar::createHeaderDataSets()
{
    // Each data set is a child of the editor and lives as long as it does. Without a data module
    // it is still created, only with no connection, so the pointers can be bound to controls
    // either way.
    const auto dataSet = [this](const char *name) {
        auto *ds = new TAstaClientDataSet(this);
        ds->setObjectName(QLatin1String(name));
        if (DataModule())
            ds->SetConnection(DataModule()->DataConnection());
        return ds;
    };
    adsGetVINDups = dataSet("adsGetVINDups");
    // Finds other vehicles with the same VIN in the same pool whose action is still pending; nvl
    // makes a null action_pending count as 0, which leaves that vehicle out. The names come from
    // subqueries rather than joins, so a vehicle without an adjuster or an office is still found,
    // with an empty name. FindVinDuplicates sets the three parameters before each open.
    adsGetVINDups->SetSQL(QStringLiteral(
        "select I.id,I.pool_id,I.ctrl_num,I.claim_num,I.year,I.make,I.model,I.vin,I.loss_date, (select O.name from "
        "pl_orgbox O where O.id=I.adjuster_id) as adjuster_name, (select C.name from pl_company C where C.id=(select "
        "O.company_id from pl_orgbox O where O.id=I.filing_id)) as vendor_name, I.call_date,I.pickup_date,I.claimant,"
        "I.insured,I.license_plate_num, I.action_pending,I.name_for_title,I.stripped_claim_num,I.created_date from "
        "pl_inventory I where I.vin = :VIN and nvl(action_pending,0) > 0 and I.pool_id = :pool_id and I.id <> "
        ":inventory_id"));
    // buildElecInfoPage hands this pointer to the NICB make combo, so the data set has to be
    // created before that page is built. Its rows are not read here.
    adsNICBMake = dataSet("adsNICBMake");
    adsNICBMake->SetSQL(QStringLiteral("select * from pl_nicb_make order by make"));
    adsNICBMakeProc = dataSet("adsNICBMakeProc");
    adsNICBMakeProc->SetStoredProcName(QStringLiteral("QUENDRIX.PL_GET_NICB_MAKE"));
    // The parameters are declared once and stay. ApplyVinDecode sets SMAKE and reads SNICB_MAKE by
    // these names on every decode.
    adsNICBMakeProc->AddParam(QStringLiteral("SMAKE"), ParamDirection::Input, ParamType::String);
    adsNICBMakeProc->AddParam(QStringLiteral("SNICB_MAKE"), ParamDirection::Output, ParamType::String);
    // No parameters are declared here, because GetDamageDescription clears and rebuilds them on
    // every call.
    adsLossCodes = dataSet("adsLossCodes");
    adsLossCodes->SetStoredProcName(QStringLiteral("QUENDRIX.GET_LOSS_CODES"));

    // The decoder is a replaceable function, by default the data module's. Without a data module
    // it returns an empty list, which btnVinDecodeClick reads as code 2 and passes over in
    // silence.
    DecodeVin = [this](const QString &vin) { return DataModule() ? DataModule()->DecodeVin(vin) : ParamList(); };
}

void TfrmEditCar::buildHeader()
{
    // The master, representative and office data sets must exist before this runs: the controls
    // and connections below take their pointers as they are now.
    pcMain = Named("pcMain", new QTabWidget(pnlClient));
    tsCarInfo = page(pcMain, "tsCarInfo", QStringLiteral("Car Info"));
    auto *clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(2, 2, 2, 2);
    clientLayout->addWidget(pcMain);

    pnlHeader = Named("pnlHeader", new QWidget(tsCarInfo));
    TAstaClientDataSet *m = adsMaster;
    const auto field = [](const char *name) { return QString::fromLatin1(name); };

    // The vehicle.
    auto *vehicle = new TFormRows(pnlHeader);
    txtCtrlNum = vehicle->AddField<TDBEdit>(QStringLiteral("Control #"), "txtCtrlNum", m, field("CTRL_NUM"));
    // The caption is fetched back from cell (0, 0), so Control # has to stay the first row of this
    // form. With another row above it, lblCtrlNum would point at that row's caption.
    lblCtrlNum = qobject_cast<QLabel *>(vehicle->itemAtPosition(0, 0)->widget());
    txtVIN = Named("txtVIN", new TDBEdit(pnlHeader));
    txtVIN->SetDataSource(m, field("VIN"));
    // A whole VIN shows: seventeen digits and capitals are wider than a line edit's default.
    txtVIN->setMinimumWidth(txtVIN->fontMetrics().horizontalAdvance(QStringLiteral("WDDGF8AB8EA912345")) + 12);
    btnVinDecode = smallButton(pnlHeader, "btnVinDecode", QStringLiteral("..."),
                               QStringLiteral("Decode VIN to Year, Make, Model, Body Type, Engine, Type, Classs, "
                                              "Transmition and Trim Level"));
    vehicle->Add(QStringLiteral("VIN"), withButtons(pnlHeader, txtVIN, {btnVinDecode}));
    txtYear = vehicle->AddField<TDBEdit>(QStringLiteral("Year"), "txtYear", m, field("YEAR"));
    txtMake = vehicle->AddField<TDBEdit>(QStringLiteral("Make"), "txtMake", m, field("MAKE"));
    txtModel = vehicle->AddField<TDBEdit>(QStringLiteral("Model"), "txtModel", m, field("MODEL"));
    vehicle->AddField<TDBEdit>(QStringLiteral("Body Type"), "txtBodyType", m, field("BODY_TYPE"));
    vehicle->AddField<TDBEdit>(QStringLiteral("Engine"), "txtEngine", m, field("ENGINE"));
    vehicle->AddField<TDBEdit>(QStringLiteral("Transmission"), "txtTransmission", m, field("TRANSMISSION"));
    vehicle->AddField<TDBEdit>(QStringLiteral("Trim Level"), "txtTrimLevel", m, field("TRIM_LEVEL"));
    cmbVehicleType = vehicle->AddField<TDBComboBox>(QStringLiteral("Car Type"), "cmbVehicleType", m, field("TYPE"));
    // Editable, so a type that is not in the drop-down list can still be typed.
    cmbVehicleType->setEditable(true);
    vehicle->AddField<TDBEdit>(QStringLiteral("Car Class"), "txtClass", m, field("CLASS"));
    txtColor = vehicle->AddField<TDBEdit>(QStringLiteral("Exterior Color"), "txtColor", m, field("COLOR"));
    vehicle->AddField<TDBEdit>(QStringLiteral("Interior Color"), "txtInteriorColor", m, field("INTERIOR_COLOR"));

    // Plates, mileage and values.
    auto *values = new TFormRows(pnlHeader);
    values->AddField<TDBEdit>(QStringLiteral("Plate #"), "txtLicensePlateNum", m, field("LICENSE_PLATE_NUM"));
    values->AddField<TDBEdit>(QStringLiteral("State"), "txtLicensePlateState", m, field("LICENSE_PLATE_STATE"));
    auto *mileageBox = values->AddField<TDBEdit>(QStringLiteral("Mileage"), "txtMileage", m, field("MILEAGE_CURRENT"));
    // The column is text, the reading a count: "45k" is refused, not stored.
    mileageBox->DataLink().Expects = TFieldDataLink::Expect::WholeNumber;
    // The three mileage flags and the odometer type share one row under the reading. The row has
    // an empty caption, so it reads as belonging to the Mileage line above it.
    auto *mileage = new QWidget(pnlHeader);
    auto *mileageRow = new QHBoxLayout(mileage);
    mileageRow->setContentsMargins(0, 0, 0, 0);
    mileageRow->addWidget(flagBox(mileage, m, "MILEAGE_ACTUAL", QStringLiteral("Actual")));
    mileageRow->addWidget(flagBox(mileage, m, "MILEAGE_EXCEEDS", QStringLiteral("Exceeds")));
    mileageRow->addWidget(flagBox(mileage, m, "MILEAGE_EXEMPT", QStringLiteral("Exempt")));
    auto *odometer = Named("cmbOdometerType", new TDBComboBox(mileage));
    odometer->SetDataSource(m, field("ODOMETER_TYPE"));
    odometer->SetItems({QStringLiteral("Analog"), QStringLiteral("Digital")});
    mileageRow->addWidget(odometer);
    values->Add(QString(), mileage);
    values->AddField<TDBEdit>(QStringLiteral("ACV"), "txtACV", m, field("ACV"));
    values->AddField<TDBEdit>(QStringLiteral("Repair Est"), "txtRepairEstimate", m, field("REPAIR_ESTIMATE"));
    values->AddField<TDBEdit>(QStringLiteral("Min.Bid"), "txtMinimumBid", m, field("MINIMUM_BID"));
    values->AddField<TDBEdit>(QStringLiteral("Book Value"), "txtBookValue", m, field("BOOK_VALUE"));
    values->AddField<TDBEdit>(QStringLiteral("Salvage Value"), "txtSalvageValue", m, field("SALVAGE_VALUE"));
    values->AddField<TDBEdit>(QStringLiteral("Salvage Quote"), "txtSalvageQuote", m, field("SALVAGE_QUOTE"));
    values->AddField<TDBEdit>(QStringLiteral("Quote By"), "txtSalvageQuoteBy", m, field("SALVAGE_QUOTE_BY"));
    txtAltStockNum = values->AddField<TDBEdit>(QStringLiteral("Alt.Stock#"), "txtAltStockNum", m, field("ALT_STOCK_NUM"));
    // The column holds a number and valueList shows its caption, so 1 appears as "DPV Ready To
    // Pay". The read-only link makes this combo a display of the status, not a way to change it.
    cmbDPVStatus = valueList(values, QStringLiteral("DPV Status"), "cmbDPVStatus", m, "DPV_READY_TO_PAY", kDpvStatus);
    cmbDPVStatus->DataLink().SetReadOnly(true);

    // The vendor assignment and the claim.
    auto *vendor = new TFormRows(pnlHeader);
    // A plain combo with no data source, unlike the representative and office below. A choice
    // takes effect only through cmbVendorCloseUp, which reloads the dependent lists and clears the
    // dependent columns.
    cmbVendor = Named("cmbVendor", new QComboBox(pnlHeader));
    btnVendor = smallButton(pnlHeader, "btnVendor", QStringLiteral("..."), QStringLiteral("Select Vendor..."));
    vendor->Add(QStringLiteral("Vendor"), withButtons(pnlHeader, cmbVendor, {btnVendor}));
    cmbAdjuster = Named("cmbAdjuster", new TDBLookupCombo(pnlHeader));
    cmbAdjuster->SetDataSource(m, field("ADJUSTER_ID"));
    cmbAdjuster->SetLookup(adsAdjuster, QStringLiteral("id"), QStringLiteral("name"));
    btnRepresentative = smallButton(pnlHeader, "btnRepresentative", QStringLiteral("Rep?"),
                                    QStringLiteral("Select Representative and Vendor/Office by representative name..."));
    // Added with an empty caption because the clickable "Represent." label is put into the caption
    // cell of this row a few lines further on.
    vendor->Add(QString(), withButtons(pnlHeader, cmbAdjuster, {btnRepresentative}));
    auto *mailLabel = new TClickLabel(QStringLiteral("Represent."), pnlHeader);
    mailLabel->setObjectName(QStringLiteral("Label29"));
    mailLabel->setToolTip(QStringLiteral("Click Here To Send E-Mail to the Adjuster..."));
    mailLabel->setCursor(Qt::PointingHandCursor);
    mailLabel->OnClick = [this] { Label29Click(); };
    Label29 = mailLabel;
    // rowCount() - 1 is the row added last, so this must run before another row is added. Placed
    // after the Office row, the label would sit in front of the office instead of the
    // representative.
    vendor->addWidget(Label29, vendor->rowCount() - 1, 0);
    cmbFilingEntity = vendor->AddField<TDBLookupCombo>(QStringLiteral("Office"), "cmbFilingEntity", m, field("FILING_ID"));
    cmbFilingEntity->SetLookup(adsFilingEntity, QStringLiteral("id"), QStringLiteral("name"));
    txtInsured = vendor->AddField<TDBEdit>(QStringLiteral("Insured"), "txtInsured", m, field("INSURED"));
    txtClaimant = vendor->AddField<TDBEdit>(QStringLiteral("Claimant"), "txtClaimant", m, field("CLAIMANT"));
    txtClaimNum = vendor->AddField<TDBEdit>(QStringLiteral("Claim #"), "txtClaimNum", m, field("CLAIM_NUM"));
    txtOwner = Named("txtOwner", new TDBEdit(pnlHeader));
    txtOwner->SetDataSource(m, field("OWNER"));
    // These two buttons edit nothing. They jump to the owner's data on the Options page and to the
    // policy number on the Elec.Info page.
    btnOwnerInfo = smallButton(pnlHeader, "btnOwnerInfo", QStringLiteral("O.#"));
    btnPolicyNum = smallButton(pnlHeader, "btnPolicyNum", QStringLiteral("P.#"));
    vendor->Add(QStringLiteral("Owner"), withButtons(pnlHeader, txtOwner, {btnOwnerInfo, btnPolicyNum}));
    auto *flags = new QWidget(pnlHeader);
    auto *flagGrid = new QGridLayout(flags);
    flagGrid->setContentsMargins(0, 0, 0, 0);
    addFlags(flagGrid, flags, m,
             {{"LEGAL_HOLD", "Legal Hold"}, {"ARBITRATION_FLAG", "Arbitration"}, {"DEALER_CAR", "Dealer Car"},
              {"REPO_CAR", "Repo Car"}, {"THIRD_PARTY_LOSS", "Third Party"}},
             2);
    // Set by the lists' status actions only.
    for (const char *name : {"cbxlegal_hold", "cbxarbitration_flag"})
        flags->findChild<TDBCheckBox *>(QLatin1String(name))->DataLink().SetReadOnly(true);
    vendor->Add(QString(), flags);

    // Key dates.
    auto *dates = new TFormRows(pnlHeader);
    // Builds one date row bound to its column. Passing true gives a date that is shown here but
    // cannot be typed, as for the sale, paid and billed dates. The edit is returned for callers
    // that need to keep it, as is done with the pickup date.
    const auto date = [&](const QString &caption, const char *name, const char *column, bool readOnly) {
        auto *edit = dates->AddField<TDBDateEdit>(caption, name, m, field(column));
        edit->DataLink().SetReadOnly(readOnly);
        return edit;
    };
    date(QStringLiteral("Call Date"), "dtpCallDate", "CALL_DATE", false);
    date(QStringLiteral("Loss Date"), "dtpLossDate", "LOSS_DATE", false);
    date(QStringLiteral("Release Date"), "dtpReleaseDate", "RELEASE_DATE", false);
    // The Title page shows the title dates too, under its own names.
    dtpPickupDate = date(QStringLiteral("Pickup Date"), "dtpPickupDate", "PICKUP_DATE", false);
    date(QStringLiteral("Dispatch Date"), "dtpDispatchDate", "DISPATCH_DATE", false);
    date(QStringLiteral("Original Title In"), "dtpHeaderTitleVendorReceived", "TITLE_VENDOR_RECEIVED_DATE", false);
    date(QStringLiteral("Final Title In"), "dtpHeaderTitleStateReceived", "TITLE_STATE_RECEIVED_DATE", false);
    date(QStringLiteral("Moved To Lot"), "dtpMovedToLot", "MOVED_TO_LOT_DATE", false);
    date(QStringLiteral("Moved Off Lot"), "dtpOffLot", "OFFLOT_DATE", false);
    date(QStringLiteral("Sale Date"), "dtpSaleDate", "SALE_DATE", true);
    date(QStringLiteral("Buyer Paid Date"), "dtpPaidDate", "PAID_DATE", true);
    date(QStringLiteral("Vendor Billed"), "dtpVendorBilled", "VENDOR_BILLED_DATE", true);
    date(QStringLiteral("Vendor Paid"), "dtpVendorPaid", "VENDOR_PAID_DATE", true);

    auto *header = new QHBoxLayout(pnlHeader);
    header->setContentsMargins(0, 0, 0, 0);
    for (TFormRows *column : {vehicle, values, vendor, dates}) {
        // rowCount() is the index just past the last row, so the stretch goes to an empty row
        // below the fields. It takes up the spare height, and the four columns, which differ in
        // length, stay packed at the top.
        column->setRowStretch(column->rowCount(), 1);
        column->setColumnStretch(1, 1);
        header->addLayout(column, 1);
    }

    connect(btnVinDecode, &QPushButton::clicked, this, &TfrmEditCar::btnVinDecodeClick);
    // activated fires only when the user picks an item, not when code changes the combo. Filling a
    // list or selecting an entry from code therefore does not clear the fields that depend on it;
    // code that wants that effect calls the handler itself, as btnVendorClick does.
    connect(cmbVendor, &QComboBox::activated, this, &TfrmEditCar::cmbVendorCloseUp);
    connect(btnVendor, &QPushButton::clicked, this, &TfrmEditCar::btnVendorClick);
    connect(cmbAdjuster, &QComboBox::activated, this, &TfrmEditCar::cmbAdjusterCloseUp);
    connect(cmbFilingEntity, &QComboBox::activated, this, &TfrmEditCar::cmbFilingEntityCloseUp);
    // Reopening or moving through the office list can bring the fee plans up to date as well, not
    // just a choice made in the office combo.
    connect(adsFilingEntity, &TAstaClientDataSet::afterScroll, this, &TfrmEditCar::adsFilingEntityAfterScroll);
    connect(btnRepresentative, &QPushButton::clicked, this, &TfrmEditCar::btnRepresentativeClick);
    // textEdited reports typing but not text set by code, so showing another record does not raise
    // the flag. editingFinished also fires when the focus merely leaves the box, which is why
    // txtInsuredExit looks at the flag first.
    connect(txtInsured, &QLineEdit::textEdited, this, [this] { m_insuredChanged = true; });
    connect(txtInsured, &QLineEdit::editingFinished, this, &TfrmEditCar::txtInsuredExit);
    connect(btnOwnerInfo, &QPushButton::clicked, this, &TfrmEditCar::btnOwnerInfoClick);
    connect(btnPolicyNum, &QPushButton::clicked, this, &TfrmEditCar::btnPolicyNumClick);

    pcCarInfo = Named("pcCarInfo", new QTabWidget(tsCarInfo));
    auto *carInfo = new QVBoxLayout(tsCarInfo);
    carInfo->addWidget(pnlHeader);
    // The tab control takes the spare height, while the header above it keeps the height it needs.
    carInfo->addWidget(pcCarInfo, 1);
}

void TfrmEditCar::buildDamagePage()
{
    // Derived editors insert their memos after the first two parts (groups, fields).
    auto *damage = new QVBoxLayout(tsDamage);
    TAstaClientDataSet *m = adsMaster;
    auto *groups = new QHBoxLayout;
    // A loss kind's details are enabled while its box is ticked.
    const auto lossGroup = [this, groups, m](const char *boxName, const char *groupName, const QString &caption,
                                             const char *field, TDBCheckBox *&check, QWidget *&group,
                                             const QList<std::pair<const char *, const char *>> &details, int columns) {
        auto *column = new QVBoxLayout;
        // check and group are references to the editor's members, so they are assigned here and
        // are ready for the grid and the connection further down.
        check = Named(boxName, new TDBCheckBox(tsDamage));
        check->setText(caption);
        check->SetDataSource(m, QLatin1String(field));
        group = Named(groupName, new QGroupBox(caption, tsDamage));
        auto *grid = new QGridLayout(group);
        addFlags(grid, group, m, details, columns);
        column->addWidget(check);
        column->addWidget(group, 1);
        groups->addLayout(column);
        // toggled reports every change of state, whether it comes from a click or from the box
        // being set to another record's value, so the group follows what is shown. The connection
        // only enables or disables the detail boxes; it does not untick them.
        connect(check, &QCheckBox::toggled, group, &QWidget::setEnabled);
    };
    lossGroup("cbxCollision", "gbCollision", QStringLiteral("Collision"), "COLLISION", cbxCollision, gbCollision,
              {{"FRONT", "Front"}, {"RIGHT_FRONT", "Right Front"}, {"LEFT_FRONT", "Left Front"}, {"REAR", "Rear"},
               {"LEFT_REAR", "Left Rear"}, {"RIGHT_REAR", "Right Rear"}, {"RIGHT_SIDE", "Right Side"},
               {"LEFT_SIDE", "Left Side"}, {"ALL_OVER", "All Over"}, {"UNDERCARRIAGE", "Undercarriage"}, {"ROLL", "Roll"}},
              3);
    lossGroup("cbxFire", "gbFire", QStringLiteral("Fire"), "FIRE", cbxFire, gbFire,
              {{"ENGINE_BURN", "Engine Burn"}, {"INTERIOR_BURN", "Interior Burn"}, {"TOTAL_BURN", "Total Burn"}}, 1);
    // The group is captioned Flood, but its columns are WATER, FRESH_WATER and SALT_WATER. Its
    // single grid column puts the two details in rows 0 and 1.
    lossGroup("cbxWater", "gbFlood", QStringLiteral("Flood"), "WATER", cbxWater, gbFlood,
              {{"FRESH_WATER", "Fresh Water"}, {"SALT_WATER", "Salt Water"}}, 1);
    // Has to come after the Flood group is made, since gbFlood is null or stale until lossGroup
    // assigns it.
    auto *levelRows = new TFormRows(gbFlood);
    cmbWaterLevel = valueList(levelRows, QStringLiteral("Water Level:"), "cmbWaterLevel", m, "WATER_LEVEL",
                              {{"None", 0}, {"Floor", 1}, {"Bottom Of Seat", 2}, {"Bottom Of Dash", 3},
                               {"Middle Dash", 4}, {"Over Dash", 5}});
    // Row 2 is the first free row below the two flood details. A third detail would take row 2 as
    // well, and the water level would then have to move down. The cast holds because lossGroup
    // gives each group a QGridLayout.
    qobject_cast<QGridLayout *>(gbFlood->layout())->addLayout(levelRows, 2, 0);
    auto *other = new QGridLayout;
    // A caption need not echo its column: OPERABLE is shown as "Tows" and OPTION_AIRBAGS as
    // "Airbags Deployed". When tracing a box to its data, go by the column.
    addFlags(other, tsDamage, m,
             {{"THEFT", "Theft"}, {"STRIPPED", "Stripped"}, {"VANDALIZED", "Vandalized"}, {"HAIL", "Hail"},
              {"OPERABLE", "Tows"}, {"FEATURED_VEHICLE", "Featured Vehicle"}, {"EARLY_TOWING", "Early Tow"},
              {"NOT_VEHICLE", "Non Vehicle Item"}, {"MISSING_PARTS", "Missing Parts"},
              {"OPTION_AIRBAGS", "Airbags Deployed"}, {"OPTION_TEARDOWN", "Teardown"}},
             1);
    groups->addLayout(other);
    damage->addLayout(groups);

    auto *fields = new TFormRows(tsDamage);
    cmbPrimaryDamage = Named("cmbPrimaryDamage", new TDBLookupCombo(tsDamage));
    cmbPrimaryDamage->SetDataSource(m, QStringLiteral("PRIMARY_DAMAGE"));
    // Key and caption are both the name, so the vehicle stores the damage as text, not as an id.
    // That is why btnCalculateDamageClick can write a description straight into the column.
    cmbPrimaryDamage->SetLookup(adsDamage, QStringLiteral("name"), QStringLiteral("name"));
    btnCalculateDamage = smallButton(tsDamage, "btnCalculateDamage", QStringLiteral("..."),
                                     QStringLiteral("Decode All Damages to Primary Damage field"));
    fields->Add(QStringLiteral("Primary Damage"), withButtons(tsDamage, cmbPrimaryDamage, {btnCalculateDamage}));
    cmbSecondaryDamage = fields->AddField<TDBLookupCombo>(QStringLiteral("Secondary Damage"), "cmbSecondaryDamage", m,
                                                          QStringLiteral("SECONDARY_DAMAGE"));
    cmbSecondaryDamage->SetLookup(adsDamage, QStringLiteral("name"), QStringLiteral("name"));
    fields->AddField<TDBDateEdit>(QStringLiteral("Recovery Date:"), "dtpRecoveryDate", m, QStringLiteral("RECOVERY_DATE"));
    // The description is both key and caption here too, so the text itself is saved with the
    // vehicle. Rewording an entry of the list does not change vehicles that already carry the old
    // text.
    fields->AddField<TDBLookupCombo>(QStringLiteral("Internal Status"), "cmbInternalStatus", m,
                                     QStringLiteral("INTERNAL_STATUS"))
        ->SetLookup(adsInternalStatus, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    fields->AddField<TDBLookupCombo>(QStringLiteral("Cause Of Loss"), "cmbCauseOfLoss", m, QStringLiteral("CAUSE_OF_LOSS"))
        ->SetLookup(adsCauseOfLoss, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    fields->setColumnStretch(1, 1);
    damage->addLayout(fields);
    damage->addStretch(1);
    connect(btnCalculateDamage, &QPushButton::clicked, this, &TfrmEditCar::btnCalculateDamageClick);
}

void TfrmEditCar::buildOptionsPage()
{
    TAstaClientDataSet *m = adsMaster;
    pcOptions = Named("pcOptions", new QTabWidget(tsOptions));
    auto *optionsLayout = new QVBoxLayout(tsOptions);
    optionsLayout->addWidget(pcOptions);
    tshOptions = page(pcOptions, "tshOptions", QStringLiteral("Options"));
    tshTires = page(pcOptions, "tshTires", QStringLiteral("Tires"));
    tshAnnouncements = page(pcOptions, "tshAnnouncements", QStringLiteral("Announcements"));
    tshOwnerInfo = page(pcOptions, "tshOwnerInfo", QStringLiteral("Owner Info"));
    tshBuyback = page(pcOptions, "tshBuyback", QStringLiteral("Buyback Program"));

    // Row 0 holds the plain flags across all three columns, row 1 holds the Sound, Roof and Seats
    // groups side by side, and row 2 stays empty to absorb the spare height.
    auto *options = new QGridLayout(tshOptions);
    auto *plain = new QGridLayout;
    // Seventeen flags in three columns fill six rows, with two boxes in the last one. A new entry
    // in the middle moves the boxes after it, while their columns and object names stay the same.
    addFlags(plain, tshOptions, m,
             {{"OPTION_4X4", "4 x 4"}, {"OPTION_CRUISE", "Cruise Control"}, {"OPTION_TILT", "Tilt Steering"},
              {"OPTION_POWER_WINDOWS", "Power Windows"}, {"OPTION_POWER_STEERING", "Power Steering"},
              {"OPTION_POWER_LOCKS", "Power Locks"}, {"DRIVABLE", "Drivable"}, {"OPTION_ENGINE_TURNS", "Engine Runs"},
              {"OPTION_RUN_DRIVES", "Runs And Drives"}, {"OPTION_POWER_SEATS", "Power Seats"},
              {"OPTION_POWER_BRAKES", "Power Brakes"}, {"OPTION_AIR_CONDITIONER", "Air Conditioning"},
              {"OPTION_REAR_DEFOGGER", "Rear Defogger"}, {"OPTION_ON_STAR", "On-Star"}, {"OPTION_DUAL_AC", "Dual A/C"},
              {"KEYS", "Keys"}, {"KEYS_EXEMPT", "Keys Exempt"}},
             3);
    options->addLayout(plain, 0, 0, 1, 3);
    const auto group = [this, m, options](const char *name, const QString &caption, int column,
                                          const QList<std::pair<const char *, const char *>> &flags) {
        auto *box = Named(name, new QGroupBox(caption, tshOptions));
        auto *grid = new QGridLayout(box);
        addFlags(grid, box, m, flags, 1);
        options->addWidget(box, 1, column);
    };
    group("gbSound", QStringLiteral("Sound (Radio)"), 0,
          {{"OPTION_RADIO", "AM/FM Stereo"}, {"OPTION_CASSETTE", "Cassette"}, {"OPTION_CD", "CD Player"},
           {"OPTION_CD_CHANGER", "CD Changer"}, {"OPTION_DVD_PLAYER", "DVD Player"}});
    group("gbRoof", QStringLiteral("Roof"), 1,
          {{"OPTION_MOONROOF", "Moonroof"}, {"OPTION_SUNROOF", "Sunroof"}, {"OPTION_CONVERTIBLE", "Convertible"},
           {"OPTION_T_TOP", "T-Top"}, {"OPTION_ROOF_CARRIAGE", "Carriage"}, {"OPTION_POWER_ROOF", "Power Roof"},
           {"OPTION_ROOF_RACK", "Roof Rack"}});
    group("gbSeats", QStringLiteral("Seats"), 2,
          {{"OPTION_LEATHER_SEATS", "Leather"}, {"OPTION_CLOTH_SEATS", "Cloth"}, {"OPTION_VINYL_SEATS", "Vinyl"},
           {"OPTION_BENCH_SEATS", "Bench Seats"}, {"OPTION_CAPTAIN_CHAIRS", "Captain Chairs"},
           {"OPTION_BUCKET_SEATS", "Bucket Seats"}});
    options->setRowStretch(2, 1);

    auto *tires = new QGridLayout(tshTires);
    tires->addWidget(new QLabel(QStringLiteral("Left"), tshTires), 0, 1);
    tires->addWidget(new QLabel(QStringLiteral("Right"), tshTires), 0, 2);
    tires->addWidget(new QLabel(QStringLiteral("Front"), tshTires), 1, 0);
    tires->addWidget(new QLabel(QStringLiteral("Rear"), tshTires), 2, 0);
    tires->addWidget(new QLabel(QStringLiteral("Spare"), tshTires), 3, 0);
    // Row 0 and column 0 hold the captions, so the edits start at (1, 1). The spare has a single
    // edit, placed in the Left column of row 3.
    const auto tire = [this, m, tires](const char *name, const char *column, int row, int col) {
        auto *edit = Named(name, new TDBEdit(tshTires));
        edit->SetDataSource(m, QLatin1String(column));
        tires->addWidget(edit, row, col);
    };
    tire("txtTireLeftFront", "TIRE_LEFT_FRONT", 1, 1);
    tire("txtTireRightFront", "TIRE_RIGHT_FRONT", 1, 2);
    tire("txtTireLeftRear", "TIRE_LEFT_REAR", 2, 1);
    tire("txtTireRightRear", "TIRE_RIGHT_REAR", 2, 2);
    tire("txtTireSpare", "TIRE_SPARE", 3, 1);
    tires->setRowStretch(4, 1);

    auto *announcements = new QVBoxLayout(tshAnnouncements);
    btnAddAnnouncement = NamedToolButton(tshAnnouncements, "btnAddAnnouncement", QStringLiteral("Add Announcement"));
    // Created empty. The entries are read by popAnnouncementsPopup when the menu is about to show,
    // so opening the editor does not wait for that query.
    popAnnouncements = Named("popAnnouncements", new QMenu(this));
    btnAddAnnouncement->setMenu(popAnnouncements);
    btnAddAnnouncement->setPopupMode(QToolButton::InstantPopup);
    txtAnnouncement = Named("txtAnnouncement", new TDBMemo(tshAnnouncements));
    txtAnnouncement->SetDataSource(m, QStringLiteral("ANNOUNCEMENT"));
    announcements->addWidget(btnAddAnnouncement, 0, Qt::AlignLeft);
    announcements->addWidget(txtAnnouncement, 1);
    connect(popAnnouncements, &QMenu::aboutToShow, this, &TfrmEditCar::popAnnouncementsPopup);

    auto *owner = rowsOn(tshOwnerInfo);
    owner->AddField<TDBEdit>(QStringLiteral("Home Phone"), "txtOwnerHomePhone", m, QStringLiteral("OWNER_HOME_PHONE"));
    owner->AddField<TDBEdit>(QStringLiteral("Work Phone"), "txtOwnerWorkPhone", m, QStringLiteral("OWNER_WORK_PHONE"));
    // The same OWNER column is also bound to txtOwner in the header. Both boxes edit one value,
    // and a change to how one is bound has to suit the other.
    txtOwnerName = owner->AddField<TDBEdit>(QStringLiteral("Owner Name"), "txtOwnerName", m, QStringLiteral("OWNER"));
    owner->AddField<TDBEdit>(QStringLiteral("Owner E-Mail"), "txtOwnerEmail", m, QStringLiteral("OWNER_EMAIL"));
    owner->AddField<TDBEdit>(QStringLiteral("Address"), "txtOwnerAddress", m, QStringLiteral("OWNER_ADDRESS"));
    owner->AddField<TDBEdit>(QStringLiteral("City"), "txtOwnerCity", m, QStringLiteral("OWNER_CITY"));
    auto *stateZip = new QWidget(tshOwnerInfo);
    auto *stateZipRow = new QHBoxLayout(stateZip);
    stateZipRow->setContentsMargins(0, 0, 0, 0);
    // State and ZIP share one row, so they are built as bare edits in a common widget instead of
    // through AddField, which makes a row for each field.
    for (const auto &[name, column] : {std::pair{"txtOwnerState", "OWNER_STATE"}, std::pair{"txtOwnerZip", "OWNER_ZIP"}}) {
        auto *edit = Named(name, new TDBEdit(stateZip));
        edit->SetDataSource(m, QLatin1String(column));
        stateZipRow->addWidget(edit);
    }
    owner->Add(QStringLiteral("State/ZIP"), stateZip);
    owner->AddField<TDBEdit>(QStringLiteral("Owner 2 Name"), "txtOwner2", m, QStringLiteral("OWNER2"));
    owner->AddField<TDBEdit>(QStringLiteral("Owner 2 E-Mail"), "txtOwner2Email", m, QStringLiteral("OWNER2_EMAIL"));
    owner->AddField<TDBEdit>(QStringLiteral("Owner 3 Name"), "txtOwner3", m, QStringLiteral("OWNER3"));
    owner->AddField<TDBEdit>(QStringLiteral("Owner 3 E-Mail"), "txtOwner3Email", m, QStringLiteral("OWNER3_EMAIL"));
    owner->AddField<TDBComboBox>(QStringLiteral("Owner Relation"), "cmbOwnerCondition", m, QStringLiteral("OWNER_CONDITION"))
        ->SetItems({QStringLiteral("AND"), QStringLiteral("OR")});
    owner->setRowStretch(owner->rowCount(), 1);

    auto *buyback = new QVBoxLayout(tshBuyback);
    // Builds one buyback group and returns its combo. A null dateName means the group has no
    // purchase date; dateColumn is then not touched, so both may be null, as they are for the
    // qualified program.
    const auto programGroup = [this, m, buyback](const char *name, const QString &caption, const char *comboName,
                                                 const char *column, const char *dateName, const char *dateColumn) {
        auto *box = Named(name, new QGroupBox(caption, tshBuyback));
        auto *rows = new TFormRows(box);
        box->setLayout(rows);
        auto *combo = rows->AddField<TDBComboBox>(QStringLiteral("Buyback Program"), comboName, m, QLatin1String(column));
        if (dateName)
            rows->AddField<TDBDateEdit>(QStringLiteral("Purchased Date"), dateName, m, QLatin1String(dateColumn));
        buyback->addWidget(box);
        return combo;
    };
    cmbBuybackQualified = programGroup("gbBuybackQualified", QStringLiteral("Vehicle Qulified For"), "cmbBuybackQualified",
                                       "BUYBACK_QUALIFIED", nullptr, nullptr);
    cmbBuybackSeller = programGroup("gbBuybackSeller", QStringLiteral("Seller Picks"), "cmbBuybackSeller",
                                    "BUYBACK_SELLER_PROGRAM", "dtpBuybackSellerPaid", "BUYBACK_SELLER_PAID_DATE");
    cmbBuybackBuyer = programGroup("gbBuybackBuyer", QStringLiteral("Buyer Picks"), "cmbBuybackBuyer",
                                   "BUYBACK_BUYER_PROGRAM", "dtpBuybackBuyerPaid", "BUYBACK_BUYER_PAID_DATE");
    // A push button cannot take an action as its own the way a tool button can, so the two are
    // wired by hand: the caption is copied once, a click triggers the action and the enabled state
    // is mirrored.
    actExecuteBuyback = Named("actExecuteBuyback", new QAction(QStringLiteral("Execute Buyback..."), this));
    btnExecuteBuyback = NamedButton(tshBuyback, "btnExecuteBuyback", actExecuteBuyback->text());
    btnExecuteBuyback->setAutoDefault(false);
    buyback->addWidget(btnExecuteBuyback, 0, Qt::AlignLeft);
    buyback->addStretch(1);
    connect(btnExecuteBuyback, &QPushButton::clicked, actExecuteBuyback, &QAction::trigger);
    // Only the enabled state is carried over to the button. A later change of the action's text or
    // visibility would need its own line here.
    connect(actExecuteBuyback, &QAction::changed, btnExecuteBuyback,
            [this] { btnExecuteBuyback->setEnabled(actExecuteBuyback->isEnabled()); });
    connect(actExecuteBuyback, &QAction::triggered, this, &TfrmEditCar::actExecuteBuybackExecute);
    connect(cmbBuybackQualified, &QComboBox::activated, this, &TfrmEditCar::cmbBuybackQualifiedCloseUp);
}

// ---- The row ----------------------------------------------------------------------------------

void TfrmEditCar::editMaster()
{
    // Several changes in a row join one edit: Edit is called only when the row is not in edit yet.
    // Code here that writes to the row calls this first.
    if (!adsMaster->isEditing())
        adsMaster->Edit();
}

void TfrmEditCar::setMaster(const char *field, const QVariant &value)
{
    // Changes only the row in the editor; the database sees it when the row is saved. Callers pass
    // an empty QVariant to clear a column and 0 to reset an id.
    editMaster();
    adsMaster->FieldByName(QLatin1String(field))->SetValue(value);
}

bool TfrmEditCar::applyEdits()
{
    // Nothing to save counts as success, so callers can treat false as one thing only: a save that
    // was tried and failed.
    if (!adsMaster->isEditing())
        return true;
    // On failure the row is neither re-read nor marked as saved. What was typed stays in edit, and
    // the caller must stop.
    if (!SaveInTransaction())
        return false;
    // Runs only after a successful save, because re-reading the row would otherwise lose the
    // edits. Cancel and the changed mark are reset last, when the editor shows the saved row.
    RefreshDataSet(adsMaster);
    btnCancel->setEnabled(false);
    RecordChanged = false;
    return true;
}

// ---- VIN --------------------------------------------------------------------------------------

QString TfrmEditCar::FindVinDuplicates(const QString &vin, qint64 id)
{
    // Closes the query on every way out, the early return and an exception included. The text to
    // return is built before the guard runs, so it does not depend on the open query.
    const auto closeQuery = qScopeGuard([this] { adsGetVINDups->Close(); });
    adsGetVINDups->Close();
    // The query compares the VIN exactly, so a VIN typed in small letters is raised to capitals to
    // match stored ones in capitals. Only the parameter is changed; the vehicle's own column is
    // left as it was.
    adsGetVINDups->ParamByName(QStringLiteral("VIN"))->SetValue(vin.toUpper());
    adsGetVINDups->ParamByName(QStringLiteral("pool_id"))->SetValue(number(adsMaster, "POOL_ID"));
    // Keeps the vehicle from being reported as its own duplicate once its VIN has been saved.
    adsGetVINDups->ParamByName(QStringLiteral("inventory_id"))->SetValue(id);
    adsGetVINDups->Open();
    // An empty text means no duplicate, and btnVinDecodeClick then skips its question.
    if (adsGetVINDups->IsEmpty())
        return {};
    // One match is enough to raise the question, so only the first row found is described.
    adsGetVINDups->First();
    const auto value = [this](const char *column) { return text(adsGetVINDups, column); };
    return VinDuplicateText({value("ctrl_num"), value("claim_num"), value("vendor_name"), value("adjuster_name"),
                             value("claimant"), value("insured"), value("loss_date"), value("call_date")});
}

void TfrmEditCar::ApplyVinDecode(const ParamList &values)
{
    editMaster();
    // VinDecodeColumns pairs the vehicle's columns with decoded values. The lambda lets it ask for
    // those values by name without knowing ParamList.
    const auto columns = VinDecodeColumns([&values](const QString &name) { return values.asString(name); });
    // An empty value is written as null, not as an empty text. It replaces whatever the column
    // held, so a decode can clear something typed earlier.
    for (const auto &[column, value] : columns)
        adsMaster->FieldByName(column)->SetValue(value.isEmpty() ? QVariant() : QVariant(value));
    const QString make = values.asString("Make");
    adsNICBMakeProc->ParamByName(QStringLiteral("SMAKE"))->SetValue(make);
    // The decoded make is translated to the NICB's by the stored procedure. The vehicle's columns
    // are already filled at this point: if the call throws, btnVinDecodeClick reports the error
    // and those values stay in the row, still unsaved.
    adsNICBMakeProc->ExecProc();
    setMaster("NICB_MAKE", adsNICBMakeProc->ParamByName(QStringLiteral("SNICB_MAKE"))->Value());
}

void TfrmEditCar::btnVinDecodeClick()
{
    try {
        const QString vin = txtVIN->text();
        // What the box shows is what gets decoded and saved.
        if (text(adsMaster, "VIN") != vin)
            setMaster("VIN", vin.isEmpty() ? QVariant() : QVariant(vin));
        // Checked before decoding, with this vehicle's id left out of the search. Any answer but
        // Yes ends here; the VIN has by then been put into the row and remains as an edit.
        const QString duplicate = FindVinDuplicates(vin, number(adsMaster, "ID"));
        if (!duplicate.isEmpty() &&
            Interaction().Box(this, QMessageBox::NoIcon, windowTitle(), duplicate, QMessageBox::Yes | QMessageBox::No) !=
                QMessageBox::Yes)
            return;
        // A new vehicle is saved before the decoder is called, so its row and VIN are stored
        // whatever the decoder answers. A failed save stops the decode.
        if (InsertMode && !applyEdits())
            return;
        const ParamList values = DecodeVin ? DecodeVin(vin) : ParamList();
        const QString title = QStringLiteral("VIN is incorrect");
        // A missing code counts as 2 and reaches the default branch, which does nothing. That
        // covers the empty list returned when there is no decoder.
        switch (values.asInteger("code", 2)) {
        case -1:
            Interaction().Error(this, title, values.asString("Message"));
            break;
        case 0:
            // For an existing vehicle the decoded values stay in the row as ordinary edits, and
            // the user can still cancel them. Only a new vehicle is saved again at once.
            ApplyVinDecode(values);
            if (InsertMode)
                applyEdits();
            break;
        // The decoder did return values, but the VIN's check digit does not fit. The user sees
        // year, make, model and engine and decides; on No, nothing decoded is written.
        case 1: {
            const QString question = QStringLiteral("Check digit is invalid. Do you want to use the following values?\r\n\n")
                                     + values.asString("Model Year") + QLatin1Char(' ') + values.asString("Make")
                                     + QLatin1Char(' ') + values.asString("Model") + QLatin1Char(' ')
                                     + values.asString("Engine Type");
            if (Interaction().AskYesNo(this, title, question)) {
                ApplyVinDecode(values);
                // Saves in either mode once the user has agreed, where code 0 saves only while
                // inserting.
                applyEdits();
            }
            break;
        }
        default:
            break;
        }
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

void TfrmEditCar::txtNICBMakeBeforeDropDown()
{
    // An active data set already holds the makes, so every drop-down after the first is served
    // without a query.
    if (!adsNICBMake->Active())
        RefreshDataSet(adsNICBMake);
}

// ---- Vendor, representative, office ---------------------------------------------------------

void TfrmEditCar::showVendor(const QVariant &vendorId)
{
    // Refills the combo from the vendor list and selects the given vendor; a null id turns into 0.
    // No activated signal follows, so the representative and office are not cleared. VendorText is
    // not updated here either, and a caller that wants them in step sets it afterwards.
    FillComboBox(cmbVendor, adsVendor, QStringLiteral("name"), QStringLiteral("id"), {.Select = vendorId.toLongLong()});
}

void TfrmEditCar::btnVendorClick()
{
    // The vendor is picked from a searchable list and then treated as a choice in the combo.
    TDBLookupDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgLookupVendor"));
    dialog.setWindowTitle(QStringLiteral("Lookup Vendor"));
    dialog.SetLookup(adsVendor, QStringLiteral("id"), QStringLiteral("name"));
    // Moves the list to the vendor now shown in the combo, so the look-up starts from the current
    // choice. A closed list has no row to move to.
    if (adsVendor->Active())
        adsVendor->Locate(QStringLiteral("id"), cmbVendor->currentData());
    if (!dialog.Execute())
        return;
    // The combo holds its own copy of the vendors. A vendor picked in the dialog but not present
    // in the combo leaves everything as it was.
    const int index = cmbVendor->findData(dialog.SelectedKey());
    if (index < 0)
        return;
    cmbVendor->setCurrentIndex(index);
    // Selecting by code does not fire activated, so the handler is called directly. Without this
    // the combo would show the new vendor while the row kept the old representative and office.
    cmbVendorCloseUp();
}

void TfrmEditCar::reloadFeePlans(const QVariant &officeId)
{
    // The domain id is passed negated, so domain 12 goes in as -12. The office is the second
    // parameter, and callers pass 0 when the office has just been cleared.
    if (DataModule())
        adsVFP->ParamByName(QStringLiteral("global_id"))->SetValue(-DataModule()->Session.VendorDomainId);
    openLookup(adsVFP, QStringLiteral("office_id"), officeId, true);
}

void TfrmEditCar::cmbVendorCloseUp()
{
    // The representatives are opened for the vendor even when the same one is picked again; only
    // the clearing below depends on a change.
    openLookup(adsAdjuster, QStringLiteral("vendor_id"), cmbVendor->currentData(), false);
    if (cmbVendor->currentText() == VendorText)
        return;
    // Representative, office, title name and fee plan all hang on the vendor, so a new vendor
    // resets them together. FILING_ID is reset before the office list is reopened, because that
    // can fire adsFilingEntityAfterScroll, which reads FILING_ID to choose the fee plans; the old
    // office would bring back the old plans.
    setMaster("ADJUSTER_ID", 0);
    setMaster("FILING_ID", 0);
    setMaster("NAME_FOR_TITLE", QVariant());
    setMaster("VFP_ID", 0);
    openLookup(adsFilingEntity, QStringLiteral("adjuster_id"), 0, false);
    reloadFeePlans(0);
    // Recorded last. If one of the steps above throws, the old text remains, and picking the
    // vendor again still counts as a change.
    VendorText = cmbVendor->currentText();
}

void TfrmEditCar::cmbAdjusterCloseUp()
{
    // The office list follows the representative it was read for: the same one is no change.
    const QVariant representative = cmbAdjuster->KeyValue();
    // The parameter the office list was last opened with serves as the memory of the previous
    // representative. A null must be ruled out separately: it converts to 0 and would look the
    // same as representative 0.
    const QVariant readFor = adsFilingEntity->ParamByName(QStringLiteral("adjuster_id"))->Value();
    if (adsFilingEntity->Active() && !readFor.isNull() && readFor.toLongLong() == representative.toLongLong())
        return;
    // As with a new vendor, the office and what depends on it are cleared before the list is
    // reopened. ADJUSTER_ID is not written here, since the combo is bound to it.
    setMaster("FILING_ID", 0);
    setMaster("NAME_FOR_TITLE", QVariant());
    setMaster("VFP_ID", 0);
    openLookup(adsFilingEntity, QStringLiteral("adjuster_id"), representative, false);
    reloadFeePlans(0);
}

void TfrmEditCar::cmbFilingEntityCloseUp()
{
    // The office is read back from the row, because the combo is bound to FILING_ID, and not from
    // the list's current record.
    const qint64 office = number(adsMaster, "FILING_ID");
    // The fee plans' office_id parameter tells which office they were read for. Picking that
    // office again while the plans are open changes nothing, so a title name edited by hand
    // survives.
    if (adsVFP->ParamByName(QStringLiteral("office_id"))->Value().toLongLong() != office || !adsVFP->Active()) {
        reloadFeePlans(office);
        QString nameForTitle;
        // Reads the cells by row number instead of stepping through the records, so the search
        // itself does not move the list that other controls are bound to.
        for (int row = 0; row < adsFilingEntity->RecordCount(); ++row) {
            if (adsFilingEntity->CellValue(row, adsFilingEntity->FieldByName(QStringLiteral("id"))->Index()).toLongLong()
                == office)
                nameForTitle = adsFilingEntity
                                   ->CellValue(row, adsFilingEntity->FieldByName(QStringLiteral("name_for_title"))->Index())
                                   .toString();
        }
        // An office without a title name, or one not found in the list, clears the column. The
        // previous office's name must not stay on the vehicle.
        setMaster("NAME_FOR_TITLE", nameForTitle.isEmpty() ? QVariant() : QVariant(nameForTitle));
    }
}

void TfrmEditCar::adsFilingEntityAfterScroll()
{
    // The list can scroll while the editor has no vehicle loaded, and then there is no FILING_ID
    // to read.
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // Compares with the vehicle's office, not with the record the list has moved to. Scrolling
    // through the offices therefore reloads nothing as long as the plans belong to the vehicle's
    // own office.
    const qint64 office = number(adsMaster, "FILING_ID");
    if (adsVFP->ParamByName(QStringLiteral("office_id"))->Value().toLongLong() != office)
        reloadFeePlans(office);
}

void TfrmEditCar::btnRepresentativeClick()
{
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // The editor keeps one picker and its rows for its life.
    const std::optional<TRepresentativeChoice> choice =
        TSeam<TIntakeContract>::Get().PickRepresentative({*dm, this}, number(adsMaster, "ADJUSTER_ID"), true);
    // Closing the picker without a choice leaves the row and the lists untouched.
    if (!choice)
        return;
    const qint64 vendor = choice->VendorId;
    const qint64 representative = choice->RepresentativeId;
    const qint64 office = choice->OfficeId;
    try {
        // The lists are opened from the top down: vendors, then the vendor's representatives, then
        // the representative's offices. The ids are written only after that, so the combos have
        // the rows to show them by name.
        openLookup(adsVendor, QStringLiteral("vendor_domain_id"), dm->Session.VendorDomainId, true);
        showVendor(vendor);
        // Keeps the remembered vendor in step with the combo. Otherwise, picking the same vendor
        // again would look like a change to cmbVendorCloseUp and wipe the representative just
        // chosen.
        VendorText = cmbVendor->currentText();
        openLookup(adsAdjuster, QStringLiteral("vendor_id"), vendor, true);
        openLookup(adsFilingEntity, QStringLiteral("adjuster_id"), representative, true);
        // The vendor is the office's company: it is shown, never written.
        setMaster("ADJUSTER_ID", representative);
        setMaster("FILING_ID", office);
        // Runs after FILING_ID is set, so the plans and the vehicle name the same office.
        // adsFilingEntityAfterScroll and cmbFilingEntityCloseUp then see no difference and do not
        // read the plans again.
        reloadFeePlans(office);
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

// ---- Claim, shortcuts -------------------------------------------------------------------------

void TfrmEditCar::txtInsuredExit()
{
    // The signal also arrives when the box was merely passed through. Without typing, the claimant
    // is not filled in.
    if (!m_insuredChanged)
        return;
    m_insuredChanged = false;
    // Only an empty claimant is filled from the insured; blanks alone count as empty. A claimant
    // already entered is never overwritten here.
    if (!text(adsMaster, "CLAIMANT").trimmed().isEmpty())
        return;
    const QString insured = txtInsured->text().trimmed();
    setMaster("CLAIMANT", insured.isEmpty() ? QVariant() : QVariant(insured));
    // The copied name is selected, so typing in the claimant's box replaces it at once.
    txtClaimant->selectAll();
}

void TfrmEditCar::Label29Click()
{
    // The address is a column of the vehicle's row, trimmed before use. Without one, the click
    // does nothing.
    const QString email = text(adsMaster, "ADJUSTER_EMAIL").trimmed();
    if (!email.isEmpty())
        OpenUrlSafely(QUrl(QStringLiteral("mailto:") + email));
}

void TfrmEditCar::btnPolicyNumClick()
{
    // The page has to come to the front first: an edit on a hidden page is not visible and cannot
    // take the focus.
    pcCarInfo->setCurrentWidget(tsElecInfo);
    txtInsuranceCtrlNum->setFocus();
}

void TfrmEditCar::btnOwnerInfoClick()
{
    // Two levels of tabs have to be switched, the Options page and then Owner Info inside it,
    // before the name box is visible and can take the focus.
    pcCarInfo->setCurrentWidget(tsOptions);
    pcOptions->setCurrentWidget(tshOwnerInfo);
    txtOwnerName->setFocus();
}

// ---- Damage -----------------------------------------------------------------------------------

QString TfrmEditCar::GetDamageDescription()
{
    // The parameters are built anew on every call. Without clearing, a second click would add a
    // second set under the same names.
    adsLossCodes->ClearParams();
    for (const char *flag : {"COLLISION", "FRONT", "RIGHT_FRONT", "LEFT_FRONT", "REAR", "RIGHT_REAR", "LEFT_REAR",
                             "RIGHT_SIDE", "LEFT_SIDE", "ALL_OVER", "UNDERCARRIAGE", "ROLL", "FIRE", "ENGINE_BURN",
                             "INTERIOR_BURN", "TOTAL_BURN", "HAIL", "WATER", "FRESH_WATER", "SALT_WATER", "THEFT",
                             "STRIPPED", "VANDALIZED"}) {
        const TField *field = adsMaster->FieldByName(QLatin1String(flag));
        // A flag that was never set is passed as null, not as 0, so the procedure receives the
        // same difference the column holds.
        adsLossCodes->AddParam(QLatin1String(flag), ParamDirection::Input, ParamType::Integer)
            ->SetValue(field->IsNull() ? QVariant() : QVariant(int(field->AsInteger())));
    }
    // The present primary damage goes in as an input along with the flags. The values come from
    // the editor's row, so the procedure does not depend on the vehicle having been saved.
    adsLossCodes->AddParam(QStringLiteral("PRIMARY_DAMAGE"), ParamDirection::Input, ParamType::String)
        ->SetValue(adsMaster->FieldByName(QStringLiteral("PRIMARY_DAMAGE"))->Value());
    adsLossCodes->AddParam(QStringLiteral("SHORT_DESCRIPTION"), ParamDirection::Output, ParamType::String);
    adsLossCodes->AddParam(QStringLiteral("FULL_DESCRIPTION"), ParamDirection::Output, ParamType::String);
    adsLossCodes->ExecProc();
    // Only the short description is used; the full one is declared as an output but not read.
    return adsLossCodes->ParamByName(QStringLiteral("SHORT_DESCRIPTION"))->Value().toString();
}

void TfrmEditCar::btnCalculateDamageClick()
{
    try {
        // The description is worked out before the row is touched. If the procedure throws, the
        // primary damage keeps its value and the row is not put into edit by this click.
        const QString damage = GetDamageDescription();
        setMaster("PRIMARY_DAMAGE", damage.isEmpty() ? QVariant() : QVariant(damage));
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

// ---- Announcements ----------------------------------------------------------------------------

void TfrmEditCar::popAnnouncementsPopup()
{
    // Built once per run, for the pool of the first vehicle opened.
    TdmMain *dm = DataModule();
    // A filled menu is the sign that the entries were read. If the read fails or finds nothing,
    // the menu stays empty and the next click tries again.
    if (!popAnnouncements->isEmpty() || !dm)
        return;
    ParamList params;
    // The announcements belong to a pool, given by its code. A vehicle without one gets the list
    // of the domain the user logged in to.
    params.add(QStringLiteral("skey"), VehiclePoolCode.isEmpty() ? dm->LoginDomain() : VehiclePoolCode);
    try {
        dm->FillPopupMenu(QStringLiteral("Select sDesc, sValue from QX_String Where StringType=41 and skey=:skey Order by "
                                         "sDesc"),
                          popAnnouncements, [this](QAction *item) { AnnouncementClick(item); }, params);
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
}

void TfrmEditCar::AnnouncementClick(QAction *item)
{
    // The text to insert is taken from the entry's tool tip, not from its caption, so the menu can
    // show a short name for a longer announcement. Whatever fills this menu must keep the text
    // there.
    const QString value = item->toolTip();
    const QString current = text(adsMaster, "ANNOUNCEMENT");
    // Picks add up instead of replacing: "A" followed by a pick of "B" gives "A", a space, a line
    // break and "B". An empty memo takes the text alone, with no leading break.
    setMaster("ANNOUNCEMENT", current.isEmpty() ? value : current + QStringLiteral(" \r\n") + value);
}

// ---- Buyback ----------------------------------------------------------------------------------

void TfrmEditCar::FillBuybackProgramLists()
{
    // Remembers the program these lists are made for, which cmbBuybackQualifiedCloseUp compares
    // with the next choice. Seller and buyer are offered the same items.
    m_buybackQualified = cmbBuybackQualified->currentText();
    const QStringList items = BuybackPickItems(m_qualifiedItems, m_buybackQualified);
    cmbBuybackSeller->SetItems(items);
    cmbBuybackBuyer->SetItems(items);
}

void TfrmEditCar::cmbBuybackQualifiedCloseUp()
{
    // The pick lists were filled for the qualified program before this choice.
    if (!adsMaster->Active() || cmbBuybackQualified->currentText() == m_buybackQualified)
        return;
    // The lists change first, then both picks are reset, since a program picked under the old
    // qualification may not be offered under the new one. Choosing the same program again returns
    // above and keeps the picks.
    FillBuybackProgramLists();
    setMaster("BUYBACK_BUYER_PROGRAM", 0);
    setMaster("BUYBACK_SELLER_PROGRAM", 0);
}

void TfrmEditCar::actExecuteBuybackUpdate()
{
    // A buyback needs a sale, so the action stays disabled until the vehicle has a sale date. The
    // button follows through the action's changed signal.
    actExecuteBuyback->setEnabled(actExecuteBuyback->isVisible() && !text(adsMaster, "SALE_DATE").isEmpty());
}

void TfrmEditCar::actExecuteBuybackExecute()
{
    // Anything but a clear Yes, closing the box included, ends the action before a figure is
    // worked out.
    if (Interaction().Box(this, QMessageBox::NoIcon, windowTitle(), QStringLiteral("Are you sure you want to Execute Buyback?"),
                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const TField *sale = adsMaster->FieldByName(QStringLiteral("SALE_DATE"));
    // The figures depend on the bid paid, the programs the seller and the buyer picked, the sale
    // date and the present moment, so the same vehicle may give another result on another day.
    const TBuyback buyback = BuybackFigures(adsMaster->FieldByName(QStringLiteral("BID_PAID"))->AsMoney(),
                                            int(number(adsMaster, "BUYBACK_SELLER_PROGRAM")),
                                            int(number(adsMaster, "BUYBACK_BUYER_PROGRAM")), sale->AsDateTime(),
                                            QDateTime::currentDateTime());
    // Zero or a negative number means that no purchased program applies, so there are no
    // instructions to show.
    if (buyback.Program <= 0) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("This Car Has No BuyBack Program Purchased!"));
        return;
    }
    // The action ends with instructions for the user. Nothing is written to the vehicle's row
    // here.
    Interaction().Inform(this, windowTitle(), BuybackInstructions(buyback));
}
