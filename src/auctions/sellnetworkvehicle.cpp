/*
 * Sells one vehicle of the pool to a network buyer from a single window. LoadData reads the
 * vehicle through the base class and then fills the fee plan, sale line and buyer lists that
 * depend on its yard and office. The amounts are checked when a box is left and again in
 * SellClick, which asks for confirmation and records the sale and any proceeds check in one
 * transaction. The base's OK handling runs only after that has succeeded. The last chosen sale
 * line and buyer are kept for the next vehicle.
 */
#include "auctions/sellnetworkvehicle.h"

#include "auctions/auctionseams.h"
#include "auctions/auctionservices.h"
#include "contracts/accounting.h"
#include "frame/tabs/seam.h"

#include "common/decimal.h"
#include "frame/controls/combofill.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>


namespace {

// Each sum is a subquery of its own, so several charges or payments do not multiply the vehicle
// row, and nvl gives 0 where there are none. Payments without the incoming mark count as negative:
// 200 received and 50 paid out give 150. The column names are the ones the edit boxes and Result()
// read, so they must change together.
const QString kMasterSql = QStringLiteral(
    "select I.*, (select nvl(sum(amount),0) from pl_inventory_charges where inventory_id=I.id and charge_type_id=6) as pool_charges, "
    "(select nvl(sum(amount),0) from pl_inventory_charges where inventory_id=I.id and charge_type_id=5) as adv_charges, "
    "(select nvl(sum(amount),0) from pl_inventory_charges where inventory_id=I.id) as total_charges, "
    "(select nvl(sum(decode(nvl(incoming,0),0,(-1)*amount,amount)),0) from pl_vendor_payment where inventory_id=I.id and type=2) "
    "as paid_adv_charges, "
    "(select nvl(sum(decode(nvl(incoming,0),0,(-1)*amount,amount)),0) from pl_vendor_payment where inventory_id=I.id and type=12) "
    "as paid_network_adv_charges from pl_inventory I where I.id=:key");

// The pool's network-sale sale lines not billed to vendors and within a year of today, as the
// vehicle's yard allows: -22 a network yard of this pool, -11 another yard of it, -33 none of it.
const QString kSaleLinesSql = QStringLiteral(
    "select RRR.* from ( select A.pool_id,A.the_date,ASL.auction_id,A.code as auction_code,ASL.sale_line_id,SL.order_pos, "
    "SL.name as sale_line_name,concat(A.the_date,': (',A.type,') ',A.code,' - ',SL.name) as Auction_SaleLine, "
    "nvl(A.location_id,0) as location_id, decode(nvl(A.location_id,0),-22::bigint,'@All Network Yards'::text,-11::bigint,'@All Non-Network Yards'::text, "
    "0::bigint,'@All'::text,(select name from pl_location where id=A.location_id)) as yard_name, nvl(cast(:yard_id as integer),0) as yard_id, "
    "nvl((select decode(nvl(network_pool,0),0,-11,-22) from pl_location where id=cast(:yard_id as integer) and pool_id=A.pool_id),-33) as yard_type "
    "from pl_auction_sale_line ASL, pl_auction A, pl_sale_line SL where A.id=ASL.auction_id and SL.id=ASL.sale_line_id "
    "and upper(A.type)='NETWORK SALE' and A.date_vendors_billed is null and abs(trunc(sysdate())::date-trunc(A.the_date)::date)<=365 "
    "and A.pool_id=cast(:pool_id as integer) ) RRR where ( ((RRR.yard_type<>-33)and(RRR.yard_id<>0))or((RRR.yard_type=-33)and(RRR.yard_id=0)) ) "
    "and ( (RRR.location_id=0)or(RRR.location_id=RRR.yard_type)or(RRR.location_id=RRR.yard_id)or(RRR.yard_id=0) ) "
    "order by RRR.the_date desc,RRR.auction_code,RRR.order_pos,RRR.sale_line_name");

// The buyers come from the session's buyer domain, bound in fillChoices, and are sorted without
// regard to case.
const QString kBuyersSql = QStringLiteral("select O.* from vw_pl_buyer_orgbox O where O.domain_id=:buyer_domain and O.company_type_id=2 "
                                          "order by upper(name),upper(company_name)");

// Plans belong to a vendor company, while the vehicle names an office, so the office is first
// resolved to its company.
const QString kVfpSql = QStringLiteral("select VFP.* from pl_vfp VFP where VFP.vendor_id=(select company_id from pl_orgbox where id=:office_id) "
                                       "order by VFP.matching_order,upper(VFP.plan_name)");

// An amount as a person types it ("1,000.50" too), never below 0, cents at most.
bool isAmount(const QString &text)
{
    const std::optional<Money> amount = Money::parse(text);
    // The comparison with the rounded value refuses fractions of a cent: "10.50" passes, "10.505"
    // does not.
    return amount && !amount->isNegative() && amount->rounded() == *amount;
}
// A check number is matched as text and stays text, so leading zeros survive and up to 30 digits
// fit, more than any integer type would hold.
const QRegularExpression kDigits(QStringLiteral("^\\d{1,30}$"));

} // namespace

// One text shared by all windows of this class for as long as the program runs. It is returned by
// reference so that SellClick can assign to it and fillChoices can read it back.
QString &TfrmSellAsNetworkVehicle::LastSaleLine()
{
    static QString text;
    return text;
}

QString &TfrmSellAsNetworkVehicle::LastBuyer()
{
    static QString text;
    return text;
}

// Sets the queries, builds the three groups of controls and connects them. No query is opened
// here; the lists are filled by LoadData, once the vehicle is known. A missing data module is
// allowed, and the data sets then have no connection.
TfrmSellAsNetworkVehicle::TfrmSellAsNetworkVehicle(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
    , adsSaleLines(Named("adsSaleLines", new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr)))
    , adsBuyers(Named("adsBuyers", new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr)))
    , adsVFP(Named("adsVFP", new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr)))
{
    setObjectName(QStringLiteral("frmSellAsNetworkVehicle"));
    setWindowTitle(QStringLiteral("Sell As Network Vehicle"));
    resize(620, 520);
    adsMaster->SetSQL(kMasterSql);
    // The master query also selects computed sums, so the table and key for saving a changed fee
    // plan are named explicitly.
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    adsSaleLines->SetSQL(kSaleLinesSql);
    adsBuyers->SetSQL(kBuyersSql);
    adsVFP->SetSQL(kVfpSql);

    auto *column = new QVBoxLayout(pnlClient);
    auto *info = new QGroupBox(QStringLiteral("Vehicle Info"), pnlClient);
    auto *infoRows = new TFormRows(info);
    info->setLayout(infoRows);
    // These boxes only show the vehicle. The fee plan below is the one control bound to the
    // vehicle row that the user can change.
    for (const auto &[name, caption, field] :
         {std::tuple{"txtCtrlNum", "Stock #", "CTRL_NUM"}, std::tuple{"txtVIN", "VIN", "VIN"}, std::tuple{"txtYear", "Year", "YEAR"},
          std::tuple{"txtMake", "Make", "MAKE"}, std::tuple{"txtModel", "Model", "MODEL"}, std::tuple{"txtACV", "ACV", "ACV"},
          std::tuple{"txtColor", "Color", "COLOR"}})
        infoRows->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(field))->setReadOnly(true);
    cmbVFP = infoRows->AddField<TDBLookupCombo>(QStringLiteral("Vehicle Vendor Fee Plan:"), "cmbVFP", adsMaster, QStringLiteral("VFP_ID"));
    cmbVFP->SetLookup(adsVFP, QStringLiteral("ID"), QStringLiteral("PLAN_NAME"));
    cmbVFP->SetListColumns({{QStringLiteral("PLAN_NAME"), QStringLiteral("Name")},
                            {QStringLiteral("PLAN_CODE"), QStringLiteral("Code")},
                            {QStringLiteral("MATCHING_ORDER"), QStringLiteral("Order")},
                            {QStringLiteral("ACTIVE"), QStringLiteral("Active")},
                            {QStringLiteral("STARTDATE"), QStringLiteral("Start Date")},
                            {QStringLiteral("ENDDATE"), QStringLiteral("End Date")},
                            {QStringLiteral("PLAN_CHARGE_NOTES"), QStringLiteral("Notes")}});
    memVFPComments = infoRows->Add(QString(), Named("memVFPComments", new QPlainTextEdit(info)));
    memVFPComments->setReadOnly(true);
    memVFPComments->setMaximumHeight(60);
    // Shows the comments of the chosen plan. The plan is searched by cell, which leaves the
    // current record of adsVFP alone, and the text becomes empty when no plan is chosen or the
    // list is closed.
    connect(cmbVFP, &QComboBox::currentIndexChanged, this, [this] {
        QString comments;
        const QVariant plan = cmbVFP->KeyValue();
        const TField *id = adsVFP->Active() ? adsVFP->FindField(QStringLiteral("ID")) : nullptr;
        const TField *text = adsVFP->Active() ? adsVFP->FindField(QStringLiteral("VFP_COMMENTS")) : nullptr;
        for (int row = 0; id && text && plan.isValid() && row < adsVFP->RecordCount(); ++row)
            if (adsVFP->CellValue(row, id->Index()).toLongLong() == plan.toLongLong())
                comments = adsVFP->CellValue(row, text->Index()).toString();
        memVFPComments->setPlainText(comments);
    });
    btnSaveVFP = infoRows->Add(QString(), Named("btnSaveVFP", new QPushButton(QStringLiteral("Save Vendor Fee Plan"), info)));
    column->addWidget(info);

    auto *charges = new QGroupBox(QStringLiteral("Charges/Prepaids Info"), pnlClient);
    auto *chargeRows = new TFormRows(charges);
    charges->setLayout(chargeRows);
    for (const auto &[name, caption, field] :
         {std::tuple{"txtAdvCharges", "Advance Charges", "ADV_CHARGES"}, std::tuple{"txtPoolCharges", "Pool Charges", "POOL_CHARGES"},
          std::tuple{"txtTotalCharges", "All Charges", "TOTAL_CHARGES"},
          std::tuple{"txtPaidAdvCharges", "Advance Charges Prepaid", "PAID_ADV_CHARGES"},
          std::tuple{"txtPaidNetworkAdvCharges", "Network Advance Charges Prepaid", "PAID_NETWORK_ADV_CHARGES"}})
        chargeRows->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(field))->setReadOnly(true);
    btnCharges = Named("btnCharges", new QPushButton(QStringLiteral("Charges"), charges));
    btnCharges->setToolTip(QStringLiteral("To Display all charges of the Vehicle"));
    btnChecks = Named("btnChecks", new QPushButton(QStringLiteral("Checks"), charges));
    auto *chargeButtons = new QWidget(charges);
    auto *chargeButtonRow = new QHBoxLayout(chargeButtons);
    chargeButtonRow->setContentsMargins(0, 0, 0, 0);
    chargeButtonRow->addWidget(btnCharges);
    chargeButtonRow->addWidget(btnChecks);
    chargeButtonRow->addStretch(1);
    chargeRows->Add(QString(), chargeButtons);
    using Open = void (TAccountingContract::*)(const TWindowPlace &place, qint64 inventoryId);
    // Both buttons differ only in the accounting window they open, so the contract method is
    // passed in as a member pointer. Without a data module or a loaded vehicle the click does
    // nothing.
    const auto vehicleWindow = [this](Open open) {
        if (!DataModule() || !adsMaster->Active() || adsMaster->IsEmpty())
            return;
        (TSeam<TAccountingContract>::Get().*open)({*DataModule(), this}, Key.toLongLong());
        // The charge and prepaid sums are read again.
        RefreshDataSet(adsMaster);
    };
    connect(btnCharges, &QPushButton::clicked, this, [vehicleWindow] { vehicleWindow(&TAccountingContract::Charges); });
    connect(btnChecks, &QPushButton::clicked, this, [vehicleWindow] { vehicleWindow(&TAccountingContract::Payments); });
    column->addWidget(charges);

    auto *sale = new QGroupBox(QStringLiteral("Sale Info"), pnlClient);
    auto *saleRows = new TFormRows(sale);
    sale->setLayout(saleRows);
    cmbSaleLine = saleRows->Add(QStringLiteral("Auction/Sale Line (Network Sale Auction Type)"), Named("cmbSaleLine", new QComboBox(sale)));
    cmbBuyer = saleRows->Add(QStringLiteral("Network Pool As Buyer (Salvage Network Buyer Company Type)"), Named("cmbBuyer", new QComboBox(sale)));
    edtBidPaid = saleRows->Add(QStringLiteral("Buyer Paid Amount"), Named("edtBidPaid", new QLineEdit(sale)));
    edtProceedAmount = saleRows->Add(QStringLiteral("Procced Amount"), Named("edtProceedAmount", new QLineEdit(sale)));
    edtProceedCheckNum = saleRows->Add(QStringLiteral("Procced Check #"), Named("edtProceedCheckNum", new QLineEdit(sale)));
    cmbSaleLine->setAccessibleName(QStringLiteral("Auction/Sale Line"));
    cmbBuyer->setAccessibleName(QStringLiteral("Network Pool As Buyer"));
    column->addWidget(sale);

    connect(edtBidPaid, &QLineEdit::editingFinished, this, &TfrmSellAsNetworkVehicle::CheckBidPaid);
    connect(edtProceedAmount, &QLineEdit::editingFinished, this, &TfrmSellAsNetworkVehicle::CheckProceedAmount);
    connect(edtProceedCheckNum, &QLineEdit::editingFinished, this, &TfrmSellAsNetworkVehicle::CheckProceedCheckNum);
    // The activated signal comes only from the user's choice, not from setting the index in code,
    // so loading a vehicle does not enable the button.
    connect(cmbVFP, QOverload<int>::of(&QComboBox::activated), this, [this] { btnSaveVFP->setEnabled(true); });
    connect(btnSaveVFP, &QPushButton::clicked, this, [this] {
        try {
            // Post needs a row in edit state; without a change there is nothing to save. The
            // button is disabled only after Post returns, so after an error the user can try
            // again.
            if (adsMaster->state() == TDataSet::dsEdit)
                adsMaster->Post();
            btnSaveVFP->setEnabled(false);
        } catch (const std::exception &e) {
            Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
        }
    });
    // OK sells; the base's OK (post and close) follows only a sale.
    disconnect(btnOk, nullptr, this, nullptr);
    // The disconnect above must come first, or one click would run the base's handler as well and
    // close the window without a sale.
    connect(btnOk, &QPushButton::clicked, this, &TfrmSellAsNetworkVehicle::SellClick);
}

// The base must load first, because fillChoices takes the yard and office from the vehicle row.
void TfrmSellAsNetworkVehicle::LoadData()
{
    TfrmEditData::LoadData();
    fillChoices();
}

// Reopens the three lists for the loaded vehicle, rebuilds the combo boxes and resets the sale
// part of the window for a new entry.
void TfrmSellAsNetworkVehicle::fillChoices()
{
    // The conditional yields a temporary copy, which the const reference keeps alive to the end of
    // the method. Without a data module a default session is used.
    const TSession &session = DataModule() ? DataModule()->Session : TSession();
    const QVariant yard = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FieldByName(QStringLiteral("LOCATION_ID"))->Value() : QVariant();
    const QVariant office = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FieldByName(QStringLiteral("FILING_ID"))->Value() : QVariant();
    // An error in one query skips those after it, and the combo boxes below are then filled from
    // whatever is open.
    try {
        adsVFP->Close();
        // The type is set explicitly because the office, like the yard below, may have no value,
        // and an empty variant carries no type of its own.
        adsVFP->ParamByName(QStringLiteral("office_id"))->SetDataType(ParamType::Integer);
        adsVFP->ParamByName(QStringLiteral("office_id"))->SetValue(office);
        adsVFP->Open();
        adsSaleLines->Close();
        adsSaleLines->ParamByName(QStringLiteral("yard_id"))->SetDataType(ParamType::Integer);
        adsSaleLines->ParamByName(QStringLiteral("yard_id"))->SetValue(yard);
        adsSaleLines->ParamByName(QStringLiteral("pool_id"))->SetValue(session.PoolId);
        adsSaleLines->Open();
        adsBuyers->Close();
        adsBuyers->ParamByName(QStringLiteral("buyer_domain"))->SetValue(session.BuyerDomainId);
        adsBuyers->Open();
    } catch (const std::exception &e) {
        Interaction().Error(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
    }
    cmbSaleLine->clear();
    for (int row = 0; adsSaleLines->Active() && row < adsSaleLines->RecordCount(); ++row) {
        // Record numbers start at 1, the loop at 0.
        adsSaleLines->SetRecNo(row + 1);
        cmbSaleLine->addItem(adsSaleLines->FieldByName(QStringLiteral("AUCTION_SALELINE"))->AsString(),
                             QVariantList{adsSaleLines->FieldByName(QStringLiteral("AUCTION_ID"))->Value(),
                                          adsSaleLines->FieldByName(QStringLiteral("SALE_LINE_ID"))->Value()});
    }
    FillComboBox(cmbBuyer, adsBuyers, QStringLiteral("NAME"), QStringLiteral("ID"));
    ShowComboColumns(cmbBuyer, adsBuyers, QStringLiteral("ID"),
                     {{QStringLiteral("NAME"), QStringLiteral("NAME")}, {QStringLiteral("ADDRESS1"), QStringLiteral("ADDRESS1")},
                      {QStringLiteral("CITY"), QStringLiteral("CITY")}, {QStringLiteral("STATE"), QStringLiteral("STATE")},
                      {QStringLiteral("ZIP"), QStringLiteral("ZIP")}, {QStringLiteral("COMPANY_NAME"), QStringLiteral("COMPANY_NAME")},
                      {QStringLiteral("COMPANY_CODE"), QStringLiteral("COMPANY_CODE")}, {QStringLiteral("ID"), QStringLiteral("ID")}});
    // The last choice is found again by its text, as ids are not remembered. If the text is no
    // longer in the list, findText gives -1 and nothing is selected, which SellClick does not
    // accept.
    cmbSaleLine->setCurrentIndex(cmbSaleLine->findText(LastSaleLine()));
    cmbBuyer->setCurrentIndex(cmbBuyer->findText(LastBuyer()));
    // Amounts belong to one vehicle and must not carry over to the next, unlike the sale line and
    // buyer.
    for (QLineEdit *box : {edtBidPaid, edtProceedAmount, edtProceedCheckNum})
        box->clear();
    btnSaveVFP->setEnabled(false);
    cmbSaleLine->setFocus();
}

// Gives zero for empty text, but also for text that is no amount. SellClick therefore checks the
// boxes before it uses the result.
Money TfrmSellAsNetworkVehicle::typed(const QString &text)
{
    return Money::parse(text).value_or(Money());
}

// Gives zero when no vehicle is loaded, when the field is missing or when its value is not an
// amount, so Result() can add without further tests.
Money TfrmSellAsNetworkVehicle::fieldAmount(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? Money::fromVariant(f->Value()).value_or(Money()) : Money();
}

// What the sale leaves: paid by the buyer, plus network advance charges prepaid, less advance
// charges and proceeds. With 1000 paid, 200 prepaid, 150 charged and 850 proceeds it is 200.
Money TfrmSellAsNetworkVehicle::Result() const
{
    return typed(edtBidPaid->text()) + fieldAmount("PAID_NETWORK_ADV_CHARGES") - fieldAmount("ADV_CHARGES")
           - typed(edtProceedAmount->text());
}

// An empty box passes, since each of the three values may be left out. A wrong one is reported,
// then focused and selected so that typing replaces it.
bool TfrmSellAsNetworkVehicle::checkAmount(QLineEdit *box, const QString &message, bool digitsOnly)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return true;
    if (digitsOnly ? kDigits.match(text).hasMatch() : isAmount(text))
        return true;
    Interaction().Error(this, QApplication::applicationName(), message.arg(box->text()));
    box->setFocus();
    box->selectAll();
    return false;
}

bool TfrmSellAsNetworkVehicle::CheckBidPaid()
{
    return checkAmount(edtBidPaid, QStringLiteral("Wrong Bid Paid Amount \"%1\"!!!"), false);
}

bool TfrmSellAsNetworkVehicle::CheckProceedAmount()
{
    return checkAmount(edtProceedAmount, QStringLiteral("Wrong Proceed From Network Pool Amount \"%1\"!!!"), false);
}

// The only box checked as digits: "1,000" passes as an amount but not as a check number.
bool TfrmSellAsNetworkVehicle::CheckProceedCheckNum()
{
    return checkAmount(edtProceedCheckNum, QStringLiteral("Wrong Proceed From Network Pool Check Number \"%1\"!!!"), true);
}

// Checks the entries, asks for confirmation, records the sale and closes through the base. A
// missing entry is not reported; the focus just moves to the box to be filled.
void TfrmSellAsNetworkVehicle::SellClick()
{
    if (cmbSaleLine->currentIndex() < 0) {
        cmbSaleLine->setFocus();
        return;
    }
    if (cmbBuyer->currentIndex() < 0) {
        cmbBuyer->setFocus();
        return;
    }
    // Repeated here although leaving a box checks it too, because that check does not force a
    // correction. The first wrong box stops the chain, so only one message appears.
    if (!CheckBidPaid() || !CheckProceedAmount() || !CheckProceedCheckNum())
        return;
    const QString amount = edtProceedAmount->text().trimmed();
    const QString checkNum = edtProceedCheckNum->text().trimmed();
    // The proceeds amount and its check number go together: both are given or both are left out.
    if (!amount.isEmpty() && checkNum.isEmpty()) {
        edtProceedCheckNum->setFocus();
        return;
    }
    if (amount.isEmpty() && !checkNum.isEmpty()) {
        edtProceedAmount->setFocus();
        return;
    }
    // Extra question, asked only when both the result and the proceeds are not zero.
    const Money result = Result();
    const Money proceedAmount = typed(amount);
    if (!result.isZero() && !proceedAmount.isZero()) {
        // Plain digits, exact ("850", "100000", never "1e+05").
        const QString shown = Decimal::fromMoney(result + proceedAmount).toPlainString();
        if (!Interaction().AskYesNo(
                this, QApplication::applicationName(),
                QStringLiteral("Network Sale Result For the Vehicle is %1!!!\r\nDo You Really Want to Proceed?").arg(shown)))
            return;
    }
    if (!Interaction().AskYesNo(
            this, QApplication::applicationName(),
            QStringLiteral("You are about to SELL this car As Network Vehicle.\r\nDo You Really Want to Proceed?")))
        return;
    // Remembered before the sale is tried, so the choices are kept for the next vehicle even when
    // the server refuses this one.
    LastSaleLine() = cmbSaleLine->currentText();
    LastBuyer() = cmbBuyer->currentText();
    const QVariantList line = cmbSaleLine->currentData().toList();
    const qint64 carId = Key.toLongLong();
    // Read before the sale, so both closing messages can name the vehicle whatever happens to the
    // row afterwards.
    const QString stock = adsMaster->FieldByName(QStringLiteral("CTRL_NUM"))->AsString();
    TDataConnection *connection = adsMaster->Connection();
    TdmMain *dm = DataModule();
    // Without a connection, a data module or a complete pair of ids there is nothing to sell with,
    // and the window stays open.
    if (!connection || !dm || line.size() != 2)
        return;
    // The sale and the proceeds check received for it are one change.
    try {
        TScopedTransaction transaction(*connection);
        ParamList sale;
        sale.add(QStringLiteral("auctionid"), line.at(0).toLongLong());
        sale.add(QStringLiteral("salelineid"), line.at(1).toLongLong());
        sale.add(QStringLiteral("inventoryid"), carId);
        sale.add(QStringLiteral("buyerid"), cmbBuyer->currentData().toLongLong());
        // An empty paid amount is sent as zero, not as null.
        sale.add(QStringLiteral("bidpaid"), QVariant::fromValue(typed(edtBidPaid->text())));
        connection->CallProc(QStringLiteral("QUENDRIX.USP_PL_SALE_NETWORK_CAR"), sale);
        // The proceeds row is written only when an amount was entered; the check above has made
        // sure that a check number came with it.
        if (!amount.isEmpty()) {
            ParamList proceeds;
            proceeds.add(QStringLiteral("id"), carId);
            proceeds.add(QStringLiteral("amount"), QVariant::fromValue(proceedAmount));
            proceeds.add(QStringLiteral("num"), checkNum);
            proceeds.add(QStringLiteral("pool"), dm->Session.PoolId);
            proceeds.add(QStringLiteral("usr"), dm->Session.UserId);
            connection->ExecSQL(QStringLiteral(" insert into pl_vendor_payment (inventory_id,incoming,amount,the_date,num,type,description, "
                                               "manually_entered,pool_id,user_id) values (:id,1,:amount,trunc(sysdate()),:num,11,"
                                               "'Proceed Check From Network Pool',sysdate(),:pool,:usr) "),
                                proceeds);
        }
        // Reached only when neither statement threw, so a failed proceeds row does not leave a
        // committed sale behind.
        transaction.commit();
    } catch (const std::exception &e) {
        Interaction().Error(this, QApplication::applicationName(),
                            QStringLiteral("Stock # %1 is NOT SOLD!!!\r\n\r\n%2").arg(stock, QString::fromUtf8(e.what())));
        // After a failure the base's cancel runs instead of its OK, and the return keeps the
        // success steps below from running.
        btnCancelClick();
        return;
    }
    // When the vehicle went into an auction other than the session's active one, that auction is
    // activated, before the user is told of the sale.
    if (line.at(0).toInt() != dm->Session.ActiveAuctionId)
        ActivateAuctionUnder(*this, line.at(0).toInt());
    Interaction().Inform(this, QApplication::applicationName(), QStringLiteral("Stock # %1 is SOLD!!!").arg(stock));
    // The base's handler is called directly, as the button itself is now connected to SellClick.
    btnOkClick();
}
