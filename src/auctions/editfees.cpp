/*
 * Builds and runs the window that edits one vehicle's sale amounts, buyer fees and delivery
 * details. Two data sets hold the records, one for the sale row and one for the car row, both
 * found by the auction id and inventory id that must be set before PrepareData runs. A finished
 * edit passes through ValidateData, then each post of the sale row collects change-log lines, and
 * AfterFinishEdit writes them. Two lookup data sets, for counties and company locations, are
 * opened on demand. The buttons only change fields of the open records, except for the one that
 * inserts a company location directly.
 */
#include "auctions/editfees.h"
#include "auctions/auctionamounts.h"
#include "auctions/saleroutines.h"

#include "common/money.h"

#include "frame/dialogs/smalldialogs.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/mapslinks.h"
#include "frame/interaction/interaction.h"
#include "common/zexception.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// One row of the fee table: the column, the caption on screen, the object name of its edit box and
// the label sent to the change log. The constructor, FeeChanges and paidTotalOnScreen all loop
// over the table, so a fee added there is shown, logged and counted in the paid total. Its display
// format comes from kAmountFields, which must be extended too.
struct TFeeField
{
    const char *field;
    const char *caption;
    const char *name;
    const char *logLabel;
};

// The eleven other fees the buyer pays, in the order of the window, with their change-log labels.
const TFeeField kOtherFees[] = {
    {"draft_fee", "Draft Fee:", "edtDraftFee", "DRAFT FEE"},
    {"misc_fee", "Misc. Fee:", "edtMiscFee", "MISC. FEE"},
    {"tax_fee", "Sale Tax:", "edtTaxFee", "SALES TAX"},
    {"late_fee", "Late Fee:", "edtLateFee", "LATE FEE"},
    {"internet_fee", "Internet Fee:", "edtInternetFee", "INTERNET FEE"},
    {"load_fee", "Loading Fee:", "edtLoadFee", "LOAD FEE"},
    {"storage_fee", "Storage Fee:", "edtStorageFee", "STORAGE FEE"},
    {"renege_fee", "Renege Fee:", "edtRenegeFee", "RENEGE FEE"},
    {"title_fee", "Title Fee:", "edtTitleFee", "TITLE FEE"},
    {"gate_fee", "Gate Fee:", "edtGateFee", "GATE FEE"},
    {"delivery_fee", "Delivery Fee:", "edtDeliveryFee", "DELIVERY FEE"},
};

// The amounts of the sale record, for their display format.
const char *const kAmountFields[] = {"bid_amount", "sale_amount", "buyer_fee", "draft_fee", "misc_fee", "tax_fee", "late_fee",
                                     "internet_fee", "load_fee", "storage_fee", "renege_fee", "title_fee", "gate_fee",
                                     "delivery_fee"};

// The delivery columns a company location fills.
const char *const kLocationFields[] = {"delivery_address", "delivery_city", "delivery_county", "delivery_state",
                                       "delivery_zip", "delivery_country"};

// Amounts compare exactly: a null amount is 0.
Money amountOf(const QVariant &value)
{
    // A value that does not convert also becomes 0, so sums and comparisons need no null checks.
    // Where null and 0 must differ, as in BeforeWrite, the caller tests isNull itself.
    return Money::fromVariant(value).value_or(Money());
}

} // namespace

// Builds the data sets, the controls and the handlers, but opens nothing: the connection and the
// ids arrive in PrepareData. The data sets have this window as parent, so Qt destroys them with
// it.
TfrmEditFees::TfrmEditFees(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsCar(Named("adsCar", new TAstaClientDataSet(this)))
    , adsCounties(Named("adsCounties", new TAstaClientDataSet(this)))
    , adsLocations(Named("adsLocations", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmEditFees"));
    setWindowTitle(QStringLiteral("Edit Fees"));
    resize(760, 560);
    // The row is found by auction and inventory id, and only while :Key is 0. The inner join
    // brings in the buyer's company_id, which both location buttons need. A row whose buyer_id
    // matches no pl_orgbox row is not returned at all, and ApplyMode then disables the sale and
    // fee groups.
    adsMaster->SetSQL(QStringLiteral("select AI.*, B.company_id from pl_auction_inventory AI join pl_orgbox B on B.id = AI.buyer_id "
                                     "where AI.auction_id = :auction_id and AI.inventory_id = :inventory_id and :Key = 0"));
    // The query reads two tables, so the one to write is named here, with ID as its key.
    adsMaster->UpdateTableName = QStringLiteral("PL_AUCTION_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    adsCar->SetSQL(QStringLiteral("select I.* from pl_inventory I where I.id = :inventory_id and I.auction_id = :auction_id"));
    adsCar->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsCar->PrimeFields = {QStringLiteral("ID")};
    for (TAstaClientDataSet *set : {adsMaster, adsCar})
        for (TParam *param : set->Params())
            param->SetDataType(ParamType::Integer);
    adsCounties->SetSQL(QStringLiteral("select statecode, county_code, county_name from v_pl_state_county "
                                       "where upper(statecode) = upper(:state) order by county_name"));
    adsCounties->ParamByName(QStringLiteral("state"))->SetDataType(ParamType::String);
    // A location is offered when its type equals the one asked for, in any letter case, or when it
    // has no type. Asking for DELIVERY returns rows typed 'Delivery' and rows with a null type,
    // but not a row typed 'BILLING'. The nvl calls are needed because null = null is not true in
    // SQL.
    adsLocations->SetSQL(QStringLiteral(
        "select VS.* from pl_company_shipto VS where VS.company_id = :company_id and "
        "((upper(nvl(VS.type, '<NULL>')) = upper(nvl(cast(:location_type as varchar), '<NULL>'))) or (upper(nvl(VS.type, '<NULL>')) = '<NULL>')) "
        "order by upper(VS.delivery_country), upper(VS.delivery_state), upper(VS.delivery_zip), upper(VS.delivery_city), "
        "upper(VS.delivery_address)"));
    adsLocations->ParamByName(QStringLiteral("company_id"))->SetDataType(ParamType::Integer);
    adsLocations->ParamByName(QStringLiteral("location_type"))->SetDataType(ParamType::String);
    // The county and location sets are not registered here: readCounties and btnLocationsClick
    // open them when their parameters are known.
    RegisterDataSet(adsCar);

    auto *layout = new QHBoxLayout(pnlClient);
    auto *left = new QVBoxLayout;
    grpSale = Named("grpSale", new QGroupBox(QStringLiteral("Sale Data"), pnlClient));
    auto *saleRows = new TFormRows(grpSale);
    edtBidAmount = saleRows->AddField<TDBEdit>(QStringLiteral("Bid Amount:"), "edtBidAmount", adsMaster, QStringLiteral("bid_amount"));
    edtSaleAmount = saleRows->AddField<TDBEdit>(QStringLiteral("Sale Amount:"), "edtSaleAmount", adsMaster, QStringLiteral("sale_amount"));
    edtBuyerFee = Named("edtBuyerFee", new TDBEdit(grpSale));
    edtBuyerFee->SetDataSource(adsMaster, QStringLiteral("buyer_fee"));
    btnBuyerFee = NamedButton(grpSale, "btnBuyerFee", QStringLiteral("..."), QStringLiteral("Calculate Buyer Fee"));
    auto *feeRow = new QHBoxLayout;
    feeRow->addWidget(edtBuyerFee, 1);
    feeRow->addWidget(btnBuyerFee);
    auto *feeLabel = new QLabel(QStringLiteral("Buyer Fee:"), grpSale);
    feeLabel->setBuddy(edtBuyerFee);
    // The bid and sale amounts take rows 0 and 1 of the grid, so the buyer fee goes to row 2. It
    // is laid out by hand because its button shares the cell with the edit box.
    saleRows->addWidget(feeLabel, 2, 0);
    saleRows->addLayout(feeRow, 2, 1);
    grpSale->setLayout(saleRows);
    left->addWidget(grpSale);
    grpFees = Named("grpFees", new QGroupBox(QStringLiteral("Fees"), pnlClient));
    auto *feeRows = new TFormRows(grpFees);
    for (const TFeeField &fee : kOtherFees)
        ShowAsMoney(feeRows->AddField<TDBEdit>(QLatin1String(fee.caption), fee.name, adsMaster, QLatin1String(fee.field)));
    for (TDBEdit *amount : {edtBidAmount, edtSaleAmount, edtBuyerFee})
        ShowAsMoney(amount);
    grpFees->setLayout(feeRows);
    left->addWidget(grpFees);
    left->addStretch(1);
    layout->addLayout(left);

    grpDelivery = Named("grpDelivery", new QGroupBox(QStringLiteral("Delivery Information"), pnlClient));
    auto *delivery = new TFormRows(grpDelivery);
    edtDeliveryDate = delivery->AddField<TDBDateEdit>(QStringLiteral("Scheduled:"), "edtDeliveryDate", adsCar,
                                                      QStringLiteral("delivery_date"));
    memDeliveryNotes = delivery->AddField<TDBMemo>(QStringLiteral("Notes:"), "memDeliveryNotes", adsCar, QStringLiteral("delivery_notes"));
    edtAddress1 = delivery->AddField<TDBEdit>(QStringLiteral("Address 1:"), "edtAddress1", adsCar, QStringLiteral("delivery_address"));
    edtAddress2 = delivery->AddField<TDBEdit>(QStringLiteral("Address 2:"), "edtAddress2", adsCar, QStringLiteral("delivery_address2"));
    // City and county share one row under one caption.
    edtCity = Named("edtCity", new TDBEdit(grpDelivery));
    edtCity->SetDataSource(adsCar, QStringLiteral("delivery_city"));
    cmbCounty = Named("cmbCounty", new TDBLookupCombo(grpDelivery));
    cmbCounty->SetDataSource(adsCar, QStringLiteral("delivery_county"));
    cmbCounty->SetLookup(adsCounties, QStringLiteral("county_code"), QStringLiteral("county_name"));
    auto *cityCounty = new QWidget(grpDelivery);
    cityCounty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *cityCountyRow = new QHBoxLayout(cityCounty);
    cityCountyRow->setContentsMargins(0, 0, 0, 0);
    cityCountyRow->addWidget(edtCity, 1);
    cityCountyRow->addWidget(cmbCounty, 1);
    // The row is a plain container widget, so focus meant for it is passed on to the City box.
    delivery->Add(QStringLiteral("City/County:"), cityCounty)->setFocusProxy(edtCity);
    edtState = delivery->AddField<TDBEdit>(QStringLiteral("State:"), "edtState", adsCar, QStringLiteral("delivery_state"));
    // readCounties compares this text with statecode, so it holds a two-character code, not a
    // state's full name.
    edtState->setMaxLength(2);
    edtZip = delivery->AddField<TDBEdit>(QStringLiteral("Zip:"), "edtZip", adsCar, QStringLiteral("delivery_zip"));
    edtCountry = delivery->AddField<TDBEdit>(QStringLiteral("Country:"), "edtCountry", adsCar, QStringLiteral("delivery_country"));
    edtMiles = delivery->AddField<TDBEdit>(QStringLiteral("Delivery Miles:"), "edtMiles", adsCar, QStringLiteral("delivery_miles"));
    btnLocations = NamedButton(grpDelivery, "btnLocations", QStringLiteral("Locations"),
                               QStringLiteral("To Select Location from Company Locations..."));
    btnAddToLocations = NamedButton(grpDelivery, "btnAddToLocations", QStringLiteral("Add To Locations"),
                                    QStringLiteral("To Add the Location to Company Locations..."));
    btnDecodeZip = NamedButton(grpDelivery, "btnDecodeZip", QStringLiteral("..."), QStringLiteral("Decode ZIP to the City and State"));
    btnFindZip = NamedButton(grpDelivery, "btnFindZip", QStringLiteral("Find ZIP - Internet"),
                             QStringLiteral("To Find Location ZIP on the Internet Web Site..."));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnLocations, btnAddToLocations, btnDecodeZip, btnFindZip})
        buttons->addWidget(button);
    // rowCount is asked twice on purpose. If the grid has 9 rows, the buttons go into row 9, the
    // count becomes 10, and the stretch goes to the empty row 10, which takes up the spare height
    // below the buttons.
    delivery->addLayout(buttons, delivery->rowCount(), 1);
    delivery->setRowStretch(delivery->rowCount(), 1);
    grpDelivery->setLayout(delivery);
    layout->addWidget(grpDelivery, 1);

    btnBuyerFee->setFixedWidth(32);
    btnDecodeZip->setFixedWidth(32);
    memDeliveryNotes->setMaximumHeight(64);
    // The formats are set after every open, when the fields are there to be found; a column
    // missing from the result is skipped. With this format 1234.5 shows as 1,234.50.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        for (const char *field : kAmountFields)
            if (TField *f = adsMaster->FindField(QLatin1String(field)))
                f->DisplayFormat = QStringLiteral("#,##0.00");
    });
    connect(btnBuyerFee, &QPushButton::clicked, this, &TfrmEditFees::btnBuyerFeeClick);
    connect(btnLocations, &QPushButton::clicked, this, &TfrmEditFees::btnLocationsClick);
    connect(btnAddToLocations, &QPushButton::clicked, this, &TfrmEditFees::btnAddToLocationsClick);
    connect(btnDecodeZip, &QPushButton::clicked, this, &TfrmEditFees::btnDecodeZipClick);
    connect(btnFindZip, &QPushButton::clicked, this, &TfrmEditFees::btnFindZipClick);
    // The county list is read again for the State box as it stands whenever it is dropped down.
    cmbCounty->installEventFilter(this);
    connect(edtState, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText does not emit textEdited, so putting the text in upper case does not call this
        // handler again.
        if (text != text.toUpper())
            edtState->setText(text.toUpper());
        readCounties();
    });

    // A sold vehicle's buyer, amounts and buyer fee change only through the server's sale
    // correction, from the values this window read; the rest of the row follows it.
    adsMaster->BeforeWrite = [this] {
        // The sold flag is taken from the value first read, so changing it in this edit does not
        // alter which path is taken. An unsold vehicle needs no correction and its row is written
        // as it is.
        if (!adsMaster->Connection() || adsMaster->OriginalValue(adsMaster->FieldByName(QStringLiteral("IS_SOLD"))->Index()).toInt() != 1)
            return;
        const auto was = [this](const char *field) { return adsMaster->FieldByName(QLatin1String(field))->OldValue(); };
        const auto now = [this](const char *field) { return adsMaster->FieldByName(QLatin1String(field))->Value(); };
        // Old and new values travel together, so the server gets both what this window read and
        // what it should become.
        const SaleRoutines::TSaleData read{was("BUYER_ID"), was("BID_AMOUNT"), was("SALE_AMOUNT"), was("BUYER_FEE")};
        const SaleRoutines::TSaleData corrected{now("BUYER_ID"), now("BID_AMOUNT"), now("SALE_AMOUNT"), now("BUYER_FEE")};
        for (const char *field : {"BUYER_ID", "BID_AMOUNT", "SALE_AMOUNT", "BUYER_FEE"})
            if (was(field).isNull() != now(field).isNull() || amountOf(was(field)) != amountOf(now(field))) {
                SaleRoutines::CorrectSale(*adsMaster->Connection(), int(m_auctionId), int(m_inventoryId), read, corrected);
                return;
            }
    };
    // The log lines of each post are written once the edit's transaction is committed.
    connect(adsMaster, &TAstaClientDataSet::beforePost, this, [this] { m_loggedChanges += FeeChanges(); });

    // Returns the id of the chosen location, or 0 when the dialog is cancelled. It shows
    // adsLocations as it stands, so the caller must open that set first, as btnLocationsClick
    // does.
    PickLocation = [this]() -> qint64 {
        TDBLookupDialog dialog(this);
        dialog.setObjectName(QStringLiteral("dlgCompanyLocation"));
        dialog.setWindowTitle(QStringLiteral("Lookup Company Location"));
        dialog.SetLookup(adsLocations, QStringLiteral("id"), QStringLiteral("delivery_address"));
        dialog.grdLookup->ShowColumns({{QStringLiteral("type"), QStringLiteral("Location Type")},
                                       {QStringLiteral("delivery_address"), QStringLiteral("Address")},
                                       {QStringLiteral("delivery_city"), QStringLiteral("City")},
                                       {QStringLiteral("delivery_county"), QStringLiteral("County")},
                                       {QStringLiteral("delivery_state"), QStringLiteral("State")},
                                       {QStringLiteral("delivery_zip"), QStringLiteral("ZIP")},
                                       {QStringLiteral("delivery_country"), QStringLiteral("Country")},
                                       {QStringLiteral("default_address"), QStringLiteral("Default")}});
        dialog.grdLookup->SetCheckBoxFields({QStringLiteral("default_address")});
        return dialog.Execute() ? dialog.SelectedKey().toLongLong() : 0;
    };
}

void TfrmEditFees::SetAuctionID(qint64 auctionId)
{
    // Only stored here. PrepareData copies it into the query parameters, so it must be set before
    // that, as must the inventory id.
    m_auctionId = auctionId;
}

void TfrmEditFees::SetInventoryID(qint64 inventoryId)
{
    m_inventoryId = inventoryId;
}

void TfrmEditFees::PrepareData()
{
    // The inherited step comes first because the lines below take their connection from adsMaster
    // and hand it to the other three sets.
    TfrmEditData::PrepareData();
    for (TAstaClientDataSet *set : {adsMaster, adsCar}) {
        set->SetConnection(adsMaster->Connection());
        set->ParamByName(QStringLiteral("auction_id"))->SetValue(m_auctionId);
        set->ParamByName(QStringLiteral("inventory_id"))->SetValue(m_inventoryId);
    }
    adsCounties->SetConnection(adsMaster->Connection());
    adsLocations->SetConnection(adsMaster->Connection());
}

void TfrmEditFees::LoadData()
{
    TfrmEditData::LoadData();
    // Both calls depend on loaded records: the county list is read for the state now in its box,
    // and ApplyMode tests whether each record exists.
    readCounties();
    ApplyMode();
}

QString TfrmEditFees::carText(const char *field) const
{
    // A closed or empty car set, or an unknown column, gives an empty string, so callers can test
    // the text without checking the data set first.
    const TField *f = adsCar->Active() && !adsCar->IsEmpty() ? adsCar->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

void TfrmEditFees::readCounties()
{
    // The set is closed first so that the new state takes effect on the next open. The state comes
    // from the edit box and not from the field, so a code still being typed already counts.
    // Without a connection the list simply stays closed.
    adsCounties->Close();
    adsCounties->ParamByName(QStringLiteral("state"))->SetValue(edtState->text().trimmed());
    if (adsCounties->Connection())
        adsCounties->Open();
}

bool TfrmEditFees::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmbCounty && cmbCounty->isEnabled()) {
        // The event is cast to a key event only after its type is checked; for other events key
        // stays null and the tests below skip it.
        const auto *key = event->type() == QEvent::KeyPress ? static_cast<const QKeyEvent *>(event) : nullptr;
        // These are the ways to open the list: a mouse press, F4, or Alt with the Down or Up
        // arrow. A plain arrow key does not reload it.
        const bool dropsDown = event->type() == QEvent::MouseButtonPress
                               || (key && (key->key() == Qt::Key_F4
                                           || ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)
                                               && key->modifiers().testFlag(Qt::AltModifier))));
        if (dropsDown)
            readCounties();
    }
    // The event is passed on after the reload, so the combo box still handles it and drops down
    // with the fresh list.
    return TfrmEditData::eventFilter(watched, event);
}

void TfrmEditFees::ApplyMode()
{
    // Mode decides which groups can be edited, in any letter case. ALL opens all three, SALE only
    // the sale data, FEES the fees and the delivery. Any other text, an empty one included, leaves
    // just the delivery open. A group whose record is missing stays disabled in every mode.
    const QString mode = Mode.trimmed().toUpper();
    const bool sale = !adsMaster->IsEmpty();
    const bool car = adsCar->Active() && !adsCar->IsEmpty();
    grpSale->setEnabled(sale && (mode == QLatin1String("ALL") || mode == QLatin1String("SALE")));
    grpFees->setEnabled(sale && (mode == QLatin1String("ALL") || mode == QLatin1String("FEES")));
    grpDelivery->setEnabled(car && mode != QLatin1String("SALE"));
}

QList<TfrmEditFees::TFeeChange> TfrmEditFees::FeeChanges() const
{
    QList<TFeeChange> changes;
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return changes;
    // Bid and sale amounts are listed for a change in either direction, fees only when they go
    // down. A late fee cut from 50 to 30 is listed, one raised from 50 to 80 is not, and one
    // cleared from 50 to null counts as lowered to 0. A change between null and 0 is no change.
    const auto compare = [this, &changes](const char *field, const char *label, bool onlyLowered) {
        const TField *f = adsMaster->FindField(QLatin1String(field));
        if (!f)
            return;
        // Compared with the value first read, not with the previous keystroke, so an amount
        // changed and then put back is not listed.
        const QVariant before = adsMaster->OriginalValue(f->Index());
        const QVariant after = f->Value();
        const Money was = amountOf(before), now = amountOf(after);
        if (onlyLowered ? now < was : now != was)
            changes.append({QLatin1String(label), before, after});
    };
    compare("bid_amount", "BID AMOUNT", false);
    compare("sale_amount", "SALE AMOUNT", false);
    compare("buyer_fee", "BUYER FEE", true);
    for (const TFeeField &fee : kOtherFees)
        compare(fee.field, fee.logLabel, true);
    return changes;
}

// Asks the database each time and does not rely on the loaded car row, so a payment made while the
// window was open is seen. Any non-blank paid_date counts as paid; without a data module the
// answer is false.
bool TfrmEditFees::vehiclePaid()
{
    ParamList params;
    params.add(QStringLiteral("inventory_id"), m_inventoryId);
    params.add(QStringLiteral("auction_id"), m_auctionId);
    TdmMain *dm = DataModule();
    return dm
        && !dm->GetSQLValue(QStringLiteral("select paid_date from pl_inventory where id = :inventory_id and auction_id = :auction_id"),
                            params)
                .trimmed()
                .isEmpty();
}

void TfrmEditFees::FinishEdit(int modalResult)
{
    // A finish that failed before logged nothing: its posts were rolled back.
    m_loggedChanges.clear();
    // This call does the posting, and each beforePost adds to the list just cleared;
    // AfterFinishEdit then writes it.
    TfrmEditData::FinishEdit(modalResult);
}

void TfrmEditFees::AfterFinishEdit()
{
    TfrmEditData::AfterFinishEdit();
    // The list is taken and emptied in one step, so a second call would not write the same lines
    // again, and nothing is kept when there is no connection.
    const QList<TFeeChange> changes = std::exchange(m_loggedChanges, {});
    TDataConnection *connection = adsMaster->Connection();
    if (!connection)
        return;
    for (const TFeeChange &change : changes) {
        ParamList params;
        params.add(QStringLiteral("iid"), m_inventoryId);
        params.add(QStringLiteral("ifee_name"), change.label);
        // A null amount goes into the log as 0, in line with the comparison that listed it.
        params.add(QStringLiteral("iold"), QVariant::fromValue(amountOf(change.before)));
        params.add(QStringLiteral("inew"), QVariant::fromValue(amountOf(change.after)));
        // Each line has its own try block, so one refusal does not stop the lines after it.
        try {
            connection->ExecSQL(QStringLiteral("select pkg_pl_except_event.log_change_buyerfees(:iid, :ifee_name, :iold, :inew)"), params);
        } catch (const ZException &) {
            // The change is saved; a line the log refuses is left out.
        }
    }
}

// Adds the sale amount, the buyer fee and the eleven other fees from the current field values,
// saved or not. With a sale amount of 10,000, a buyer fee of 300 and a late fee of 50 it gives
// 10,350, and moving the 50 to the gate fee still gives 10,350.
Money TfrmEditFees::paidTotalOnScreen() const
{
    Money total = amountOf(adsMaster->FieldByName(QStringLiteral("sale_amount"))->Value())
        + amountOf(adsMaster->FieldByName(QStringLiteral("buyer_fee"))->Value());
    for (const TFeeField &fee : kOtherFees)
        total += amountOf(adsMaster->FieldByName(QLatin1String(fee.field))->Value());
    return total;
}

// The database computes this total from the stored row, so edits not yet written have no part in
// it. No value comes back without a data module.
std::optional<Money> TfrmEditFees::paidTotalStored()
{
    ParamList params;
    params.add(QStringLiteral("inventory_id"), m_inventoryId);
    params.add(QStringLiteral("auction_id"), m_auctionId);
    TdmMain *dm = DataModule();
    if (!dm)
        return std::nullopt;
    return Money::fromDecimalText(
        dm->GetSQLValue(QStringLiteral("select pl_sale_total_due(AI) as total_buyer_amount from pl_auction_inventory AI where inventory_id = :inventory_id and auction_id = :auction_id"),
                        params)
            .trimmed());
}

bool TfrmEditFees::ValidateData()
{
    if (!TfrmEditData::ValidateData())
        return false;
    // A paid vehicle keeps what the buyer paid: the sale amount and the twelve fees add up to the
    // total the database holds now; amounts may move between themselves, and the bid amount is
    // no part of it. (The database's guards of a paid vehicle still answer: a clerk changes
    // neither its sale amount nor its buyer fee, and a sale its receipt settled keeps its bid and
    // sale amount; the editor shows their refusal and stays open.)
    if (adsMaster->Active() && !adsMaster->IsEmpty() && adsMaster->isEditing() && vehiclePaid()
        && paidTotalOnScreen() != paidTotalStored()) {
        Interaction().Error(
            this, QStringLiteral("Error"),
            QStringLiteral(
                "This Vehicle has already been PAID by the Buyer.\r\nYou cannot change any buyer fee or sale amount!"));
        return false;
    }
    // A delivery date needs the address to deliver to.
    if (adsCar->Active() && !adsCar->IsEmpty() && !adsCar->FieldByName(QStringLiteral("delivery_date"))->IsNull()
        && carText("delivery_address").trimmed().isEmpty()) {
        // No message is shown for this refusal; the cursor in the Address 1 box is the only sign.
        edtAddress1->setFocus();
        return false;
    }
    return true;
}

void TfrmEditFees::ShowValidationMessages()
{
    // The refusals above have said why (or, for the address, put the cursor where it is missing).
    if (ValidationMessages.size() > 1)
        TfrmEditData::ShowValidationMessages();
}

void TfrmEditFees::btnBuyerFeeClick()
{
    TdmMain *dm = DataModule();
    if (!dm || adsMaster->IsEmpty())
        return;
    const auto integer = [this](const char *field) { return adsMaster->FieldByName(QLatin1String(field))->AsInteger(); };
    // The fee is worked out from the sale amount now in the record, even if it is not saved yet.
    // This comes before Edit, so if the calculation throws, the record has not been put into edit
    // mode by this click.
    const Money fee = dm->CalculateBuyerFee(integer("auction_id"), integer("sale_line_id"), integer("inventory_id"),
                                            integer("buyer_id"), adsMaster->FieldByName(QStringLiteral("sale_amount"))->AsMoney());
    adsMaster->Edit();
    // Only the field changes here; the new fee still goes through ValidateData and BeforeWrite
    // with the rest of the edit.
    adsMaster->FieldByName(QStringLiteral("buyer_fee"))->SetAsMoney(fee);
}

void TfrmEditFees::btnLocationsClick()
{
    if (adsMaster->IsEmpty() || adsCar->IsEmpty())
        return;
    // Closed and opened again on each click, so the list belongs to the current buyer's company
    // and includes locations added since the last time.
    adsLocations->Close();
    adsLocations->ParamByName(QStringLiteral("company_id"))->SetValue(adsMaster->FieldByName(QStringLiteral("company_id"))->AsInteger());
    adsLocations->ParamByName(QStringLiteral("location_type"))->SetValue(QStringLiteral("DELIVERY"));
    try {
        adsLocations->Open();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return;
    }
    const qint64 chosen = PickLocation();
    // Locate does more than check the id: it moves adsLocations to the chosen row, from which the
    // fields are copied below. A cancelled dialog gives 0 and leaves the car unchanged.
    if (chosen <= 0 || !adsLocations->Locate(QStringLiteral("id"), chosen))
        return;
    adsCar->Edit();
    for (const char *field : kLocationFields)
        adsCar->FieldByName(QLatin1String(field))->SetValue(adsLocations->FieldByName(QLatin1String(field))->Value());
    // The location's default notes replace the delivery notes, which have another column name and
    // so are not in kLocationFields.
    adsCar->FieldByName(QStringLiteral("delivery_notes"))->SetValue(adsLocations->FieldByName(QStringLiteral("default_notes"))->Value());
    // Comes last because it reads the State box, which has to show the new state by then.
    readCounties();
}

void TfrmEditFees::btnAddToLocationsClick()
{
    TdmMain *dm = DataModule();
    if (!dm || adsMaster->IsEmpty() || adsCar->IsEmpty() ||
        !Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Are you sure you want to Add This Location To the Company Locations?")))
        return;
    // These names serve both as columns of pl_company_shipto and as parameter names, so one
    // parameter list feeds the duplicate check and the insert.
    const char *const columns[] = {"delivery_address", "delivery_address2", "delivery_city", "delivery_county",
                                   "delivery_state", "delivery_zip", "delivery_country"};
    ParamList params;
    params.add(QStringLiteral("company_id"), adsMaster->FieldByName(QStringLiteral("company_id"))->AsInteger());
    QStringList same;
    for (const char *column : columns) {
        const QString name = QLatin1String(column);
        const QString value = carText(column);
        // Empty text is sent as a null of string type, so the new row stores null and the check
        // below treats it as missing.
        params.add(name, value.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value));
        // Two missing values must count as equal, which plain SQL equality does not allow. If
        // Address 2 is empty on both sides, both become '<NULL>' and match; letter case is
        // ignored. All seven columns must match for the address to count as a duplicate.
        same << QStringLiteral("upper(nvl(%1, '<NULL>')) = upper(nvl(cast(:%1 as varchar), '<NULL>'))").arg(name);
    }
    const QString found = dm->GetSQLValue(QStringLiteral("select id from pl_company_shipto where company_id = :company_id and ")
                                              + same.join(QStringLiteral(" and ")),
                                          params);
    if (!found.trimmed().isEmpty()) {
        Interaction().Inform(
            this, QStringLiteral("Information"),
            QStringLiteral("Company Locations have the same Address you tried to add. This Location was not added."));
        return;
    }
    try {
        // The row is typed DELIVERY, which is the type btnLocationsClick asks for, so the new
        // location appears in that list.
        adsMaster->Connection()->ExecSQL(QStringLiteral("insert into pl_company_shipto (company_id, delivery_address, delivery_address2, "
                                                        "delivery_city, delivery_county, delivery_state, delivery_zip, delivery_country, "
                                                        "type) values (:company_id, :delivery_address, :delivery_address2, "
                                                        ":delivery_city, :delivery_county, :delivery_state, :delivery_zip, "
                                                        ":delivery_country, 'DELIVERY')"),
                                         params);
    } catch (const ZException &) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("The Location was not added into the Company Locations!"));
    }
}

void TfrmEditFees::btnDecodeZipClick()
{
    TdmMain *dm = DataModule();
    QString city, county, state;
    // The ZIP is taken from the box as typed. A failed lookup or one without a city leaves the
    // address as it was, since the fields are filled only after this test.
    if (!dm || adsCar->IsEmpty() || !dm->DecodeZip(edtZip->text().trimmed(), city, county, state) || city.isEmpty())
        return;
    adsCar->Edit();
    adsCar->FieldByName(QStringLiteral("delivery_city"))->SetAsString(city);
    adsCar->FieldByName(QStringLiteral("delivery_state"))->SetAsString(state);
    adsCar->FieldByName(QStringLiteral("delivery_county"))->SetAsString(county);
    // The state may have changed, so the county list is read again to show the name for the new
    // county code.
    readCounties();
}

void TfrmEditFees::btnFindZipClick()
{
    // The cursor is put in the Zip box, ready for the ZIP found on the map. The search uses the
    // street, city and state as they stand on screen, saved or not.
    edtZip->setFocus();
    ShowMap(DataModule(), edtAddress1->text(), edtCity->text(), edtState->text(), QString());
}
