/*
 * Fills a window with one vehicle's data, obtains the sales-tax rate for the owner's ZIP, computes
 * three settlements and copies two of them as text and HTML. PrepareData has to run before
 * LoadData, since it supplies the connections and the service address that LoadData uses.
 * Computing takes its figures from the datasets, the rate box and the saved transfer fee; copying
 * reads the amounts back from the result edits instead. Those edits are found by position, so the
 * captions in the constructor and the lists in showResults and shown must keep one order.
 */
#include "inventory/settlementcalculator.h"
#include "frame/connection/modalresult.h"

#include "frame/ucl/formatfloat.h"

#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLineEdit>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QUrlQuery>

namespace {

const QString kTransferFee = QStringLiteral("TITLE_TRANSFER_FEE");
const QString kSalesTaxUrl = QStringLiteral("TAXJAR_SALESTAX_URL");
// In milliseconds. getUrl waits in a local event loop, and this limit of 30 seconds is what ends
// the wait when the service goes silent.
constexpr int kRequestMs = 30000;

// Turns the stored setting into an amount: "25.50" gives 25.50, and text that cannot be read as a
// decimal gives 20. The same 20 is the default of TransferFee and of TSettlementInputs, so a
// change has to reach all three.
Money feeOf(const QString &setting)
{
    return Money::fromDecimalText(setting).value_or(Money::fromWhole(20));
}

// Every digit, without the zeros that say nothing ("9650", "8636.25").
QString number(Money value)
{
    // shown() parses this text again with Money::fromDecimalText, so the result has to stay
    // readable to that function; an amount it cannot read would be copied as zero.
    return FormatDecimal(QString(), value.toDecimalText());
}

} // namespace

// The datasets come first because the edits are bound to them while the rows are built.
// Connections and the first updateButtons come last, as updateButtons dereferences the result
// edits and several buttons. adsDMV and adsLienholder are only described here; LoadData opens them
// once PrepareData has given them a connection.
TfrmSettlementCalculator::TfrmSettlementCalculator(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsDMV(Named("adsDMV", new TAstaClientDataSet(this)))
    , adsLienholder(Named("adsLienholder", new TAstaClientDataSet(this)))
{
    setObjectName(QStringLiteral("frmSettlementCalculator"));
    setWindowTitle(QStringLiteral("Settlement Calculator"));
    adsMaster->SetSQL(QStringLiteral("select a.* from pl_inventory a where a.id=:key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    // The parameter is the vehicle's id, matched against inventory_id; the DMV row's own ID is the
    // key named for updates below.
    adsDMV->SetSQL(QStringLiteral("SELECT a.* FROM pl_inventory_dmv a where a.inventory_id = :id"));
    adsDMV->UpdateTableName = QStringLiteral("PL_INVENTORY_DMV");
    adsDMV->PrimeFields = {QStringLiteral("ID")};
    // Looked up for display and for the lienholder test in Inputs(), so it gets no update table. A
    // company of another type yields no row and counts as no lienholder.
    adsLienholder->SetSQL(QStringLiteral("select v.id,v.name, v.address,v.city, v.state,v.zip,v.phone,v.fax,v.email from pl_company v "
                                         "where v.id = :company_id and v.company_type_id=22"));

    auto *column = new QVBoxLayout(pnlClient);
    auto *page = new QHBoxLayout;
    column->addLayout(page);
    // The vehicle, its owner and its pickup location, beside the inputs of the sums.
    auto *details = new QHBoxLayout;
    column->addLayout(details);
    struct TCalculatorField
    {
        const char *caption;
        const char *name;
        const char *field;
        bool readOnly;
    };
    // Adds one titled box to the details row and binds an edit to adsMaster for each entry. The
    // rows are returned so that the caller can append something that is no column of the vehicle,
    // as the lienholder's name below.
    const auto fieldGroup = [this, details](const QString &title, std::initializer_list<TCalculatorField> fields) {
        auto *box = new QGroupBox(title, pnlClient);
        auto *rows = new TFormRows(box);
        box->setLayout(rows);
        for (const TCalculatorField &f : fields) {
            auto *edit = rows->AddField<TDBEdit>(QLatin1String(f.caption), f.name, adsMaster, QLatin1String(f.field));
            edit->DataLink().SetReadOnly(f.readOnly);
        }
        details->addWidget(box);
        return rows;
    };
    // The entries marked true identify the vehicle and are for reading only; the plate, its state
    // and the mileage can be changed and are posted with the vehicle's row.
    TFormRows *vehicle = fieldGroup(QStringLiteral("Vehicle"), {{"Stock #", "edtCtrlNum", "ctrl_num", true},
                                                                {"Alt. Stock #", "edtAltStockNum", "alt_stock_num", true},
                                                                {"Claim #", "edtClaimNum", "claim_num", true},
                                                                {"VIN", "edtVIN", "vin", true},
                                                                {"Year", "edtYear", "year", true},
                                                                {"Make", "edtMake", "make", true},
                                                                {"Model", "edtModel", "model", true},
                                                                {"Plate #", "edtPlate", "license_plate_num", false},
                                                                {"Plate State", "edtPlateState", "license_plate_state", false},
                                                                {"Mileage", "edtMileage", "mileage_current", false}});
    // A plain edit without a data binding: LoadData writes the name into it, and nothing carries
    // it back to the database.
    edtLienholder = vehicle->Add(QStringLiteral("Lienholder"), Named("edtLienholder", new QLineEdit(pnlClient)));
    edtLienholder->setReadOnly(true);
    fieldGroup(QStringLiteral("Owner Info"), {{"Owner", "edtOwner", "owner", false},
                                              {"Address", "edtOwnerAddress", "owner_address", false},
                                              {"Owner City", "edtOwnerCity", "owner_city", false},
                                              {"Owner State", "edtOwnerState", "owner_state", false},
                                              {"Owner Zip", "edtOwnerZip", "owner_zip", false},
                                              {"E-mail", "edtOwnerEmail", "owner_email", false},
                                              {"Home Phone", "edtOwnerHomePhone", "owner_home_phone", false},
                                              {"Work Phone", "edtOwnerWorkPhone", "owner_work_phone", false}});
    fieldGroup(QStringLiteral("Pickup Location"), {{"Name", "edtLocationName", "location_name", false},
                                                   {"Contact", "edtLocationContact", "location_contact", false},
                                                   {"Address", "edtLocationAddress", "location_address", false},
                                                   {"City", "edtLocationCity", "location_city", false},
                                                   {"State", "edtLocationState", "location_state", false},
                                                   {"Zip", "edtLocationZip", "location_zip", false},
                                                   {"Business Phone", "edtPhoneBusiness", "phone_business", false},
                                                   {"Home Phone", "edtPhoneHome", "phone_home", false}});

    auto *inputs = new TFormRows(pnlClient);
    for (const auto &[caption, name, field] : {std::tuple{"ACV", "edtACV", "acv"}, std::tuple{"Salvage Quote", "edtSalvageQuote", "salvage_quote"},
                                               std::tuple{"Policy Deductible", "edtDeductible", "owner_deductible"},
                                               std::tuple{"Owner Refund", "edtOwnerRefund", "refund_to_owner"},
                                               std::tuple{"Insurance Refund", "edtInsuranceRefund", "refund_to_insrance"}})
        inputs->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(field));
    // The payoff is kept in the DMV row while the other amounts belong to the vehicle's row, which
    // is why btnApplyClick has two datasets to post.
    inputs->AddField<TDBEdit>(QStringLiteral("To Lienholder"), "edtPayoff", adsDMV, QStringLiteral("payoff_amount"));
    edtSalesTaxRate = inputs->Add(QStringLiteral("Sales Tax Rate"), Named("edtSalesTaxRate", new QLineEdit(pnlClient)));
    btnRefreshRate = NamedButton(pnlClient, "btnRefreshRate", QStringLiteral("Refresh..."),
                                 QStringLiteral("You need to refresh if you have changed Owner Zip..."));
    inputs->Add(QString(), btnRefreshRate);
    btnApply = NamedButton(pnlClient, "btnApply", QStringLiteral("Apply"), QStringLiteral("Click Apply to commit Any changes to the Database..."));
    btnSettlements = NamedButton(pnlClient, "btnSettlements", QStringLiteral("Settlements"),
                                 QStringLiteral("To recalculate the Three types of Settlements..."));
    inputs->Add(QString(), btnApply);
    inputs->Add(QString(), btnSettlements);
    page->addLayout(inputs);

    // Builds one result box and appends its edits to the given list in the order of the captions.
    // That position is the sole link between an edit and the amount it shows, so a caption added
    // or moved needs the same change in showResults and shown.
    const auto group = [this, page](const QString &title, const QStringList &captions, QList<QLineEdit *> &edits) {
        auto *box = new QGroupBox(title, pnlClient);
        auto *rows = new TFormRows(box);
        box->setLayout(rows);
        for (const QString &caption : captions) {
            auto *edit = new QLineEdit(box);
            edit->setReadOnly(true);
            // Blanks and slashes are dropped to form the object name: "Not Retaining" with
            // "Registration/Title Fee" becomes "edtNotRetainingRegistrationTitleFee". The title is
            // part of it because captions such as "ACV" occur in several boxes.
            edit->setObjectName(QStringLiteral("edt") + QString(title).remove(QLatin1Char(' ')) + QString(caption).remove(QLatin1Char(' '))
                                                                                               .remove(QLatin1Char('/')));
            rows->Add(caption, edit);
            edits << edit;
        }
        page->addWidget(box);
        return rows;
    };
    const QString acv = QStringLiteral("ACV"), tax = QStringLiteral("Sales Tax"), deductible = QStringLiteral("Deductible"),
                  total = QStringLiteral("Total Settlement"), lien = QStringLiteral("Payable To Lienholder"),
                  owner = QStringLiteral("Payable To Owner"), salvage = QStringLiteral("Salvage Bid");
    TFormRows *notRetaining = group(QStringLiteral("Not Retaining"),
                                    {acv, tax, QStringLiteral("Registration/Title Fee"), deductible, total, lien, owner}, NotRetainingEdits);
    btnCopyNotRetaining = NamedButton(pnlClient, "btnCopyNotRetaining", QStringLiteral("Copy To Clipboard Not Retaining"));
    notRetaining->Add(QString(), btnCopyNotRetaining);
    TFormRows *retaining = group(QStringLiteral("Retaining"),
                                 {acv, salvage, tax, QStringLiteral("Transfer Fee"), deductible, total, lien, owner}, RetainingEdits);
    // Counted from 0 in the captions above: ACV, Salvage Bid, Sales Tax, Transfer Fee. A caption
    // inserted before it would make a different edit writable and have its text saved as the fee.
    edtTransferFee = RetainingEdits.at(3);
    // A new fee is typed here and kept with "Save..."; the settlements count the saved one.
    edtTransferFee->setReadOnly(false);
    // textEdited reports typing but not setText, so clearResults and showResults call
    // updateButtons themselves.
    connect(edtTransferFee, &QLineEdit::textEdited, this, &TfrmSettlementCalculator::updateButtons);
    btnSaveTransferFee = NamedButton(pnlClient, "btnSaveTransferFee", QStringLiteral("Save..."));
    btnCopyRetaining = NamedButton(pnlClient, "btnCopyRetaining", QStringLiteral("Copy To Clipboard Retaining"));
    retaining->Add(QString(), btnSaveTransferFee);
    retaining->Add(QString(), btnCopyRetaining);
    group(QStringLiteral("Retaining No Salvage Title"), {acv, salvage, deductible, total, lien, owner}, NoSalvageTitleEdits);
    btnCopySettleData = NamedButton(pnlClient, "btnCopySettleData", QStringLiteral("Copy To Clipboard Settle Data"));
    AddBottomButton(btnCopySettleData);
    resize(1100, 700);

    connect(btnRefreshRate, &QPushButton::clicked, this, &TfrmSettlementCalculator::btnRefreshRateClick);
    connect(btnApply, &QPushButton::clicked, this, &TfrmSettlementCalculator::btnApplyClick);
    connect(btnSettlements, &QPushButton::clicked, this, &TfrmSettlementCalculator::btnSettlementsClick);
    connect(btnCopyNotRetaining, &QPushButton::clicked, this, [this] { CopySettlements(true, false); });
    connect(btnCopyRetaining, &QPushButton::clicked, this, [this] { CopySettlements(false, true); });
    connect(btnCopySettleData, &QPushButton::clicked, this, [this] { CopySettlements(true, true); });
    connect(btnSaveTransferFee, &QPushButton::clicked, this, &TfrmSettlementCalculator::btnSaveTransferFeeClick);
    // A posted vehicle may have a new ZIP; opening asks for the rate once, after its own post.
    connect(adsMaster, &TAstaClientDataSet::afterPost, this, [this] {
        if (!m_loading)
            btnRefreshRateClick();
    });
    // Requests go through this member, so a function assigned later replaces the network for each
    // refresh that follows. btnRefreshRateClick checks it first and asks nothing when it is empty.
    HttpGet = [this](const QUrl &url) { return getUrl(url); };
    // The result edits are still empty here, so the two copy buttons of the single settlements and
    // the fee's save button start disabled.
    updateButtons();
}

void TfrmSettlementCalculator::AddBottomButton(QPushButton *button)
{
    // Position 0 puts the button ahead of those the base window has placed there. With another
    // kind of layout the cast gives null and the button is not moved to the bottom panel.
    if (auto *row = qobject_cast<QBoxLayout *>(pnlBottom->layout()))
        row->insertWidget(0, button);
}

void TfrmSettlementCalculator::PrepareData()
{
    TfrmEditData::PrepareData();
    // Without a data module the fee keeps its default of 20 and the service address stays empty,
    // which makes SalesTaxRequest return an invalid URL and leaves the rate box blank.
    if (TdmMain *dm = DataModule()) {
        for (TAstaClientDataSet *data : {adsDMV, adsLienholder})
            data->SetConnection(dm->DataConnection());
        TransferFee = feeOf(dm->GetUserSetting(kTransferFee));
        SalesTaxUrl = dm->GetUserSetting(kSalesTaxUrl).trimmed();
    }
}

void TfrmSettlementCalculator::LoadData()
{
    TfrmEditData::LoadData();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // Holds the flag until the function is left, by return or exception, and then restores its
    // former value. While it is set, the afterPost handler asks for no rate.
    const QScopedValueRollback loading(m_loading, true);
    // An owner without an address takes the pickup location's.
    if (adsMaster->FieldByName(QStringLiteral("owner_city"))->AsString().trimmed().isEmpty()) {
        // The city decides for the whole address: when it is blank, street, city, state and ZIP
        // are copied together, so that the ZIP sent for the tax rate belongs to the same place as
        // the rest.
        for (const auto &[to, from] : {std::pair{"owner_address", "location_address"}, std::pair{"owner_city", "location_city"},
                                       std::pair{"owner_state", "location_state"}, std::pair{"owner_zip", "location_zip"}})
            adsMaster->FieldByName(QLatin1String(to))->SetValue(adsMaster->FieldByName(QLatin1String(from))->Value());
        adsMaster->Post();
    }
    // Comes after the copied address has been posted, since the request takes the ZIP from the
    // vehicle's row and would otherwise miss the one just filled in.
    btnRefreshRateClick();
    // Amounts of a vehicle shown earlier must not stay beside the new one, where the copy buttons
    // would still offer them.
    clearResults();
    adsDMV->Close();
    adsDMV->ParamByName(QStringLiteral("id"))->SetValue(Key);
    adsDMV->Open();
    if (adsDMV->IsEmpty()) {
        // A vehicle without a DMV row gets one at once, so the payoff edit has a record to write
        // to. The row needs both its own id from the sequence and the vehicle's id, by which the
        // query above finds it next time.
        adsDMV->Append();
        adsDMV->FieldByName(QStringLiteral("id"))->SetValue(DataModule()->NextSequenceValue(QStringLiteral("seq_pl_inventory_dmv")));
        adsDMV->FieldByName(QStringLiteral("inventory_id"))->SetValue(Key);
        adsDMV->Post();
    }
    adsLienholder->Close();
    // Depends on the DMV row opened or added above, so this query has to come last. When no
    // company matches, the name stays blank and Inputs() reports no lienholder, and the payoff
    // then does not count.
    adsLienholder->ParamByName(QStringLiteral("company_id"))->SetValue(adsDMV->FieldByName(QStringLiteral("lienholder_id"))->Value());
    adsLienholder->Open();
    edtLienholder->setText(adsLienholder->IsEmpty() ? QString() : adsLienholder->FieldByName(QStringLiteral("name"))->AsString());
}

QUrl TfrmSettlementCalculator::SalesTaxRequest(const QString &serviceUrl, const QString &zip)
{
    const QUrl base(serviceUrl.trimmed());
    // QHostAddress understands numeric addresses only, so the name "localhost" needs a comparison
    // of its own.
    const bool local = QHostAddress(base.host()).isLoopback() || base.host() == QLatin1String("localhost");
    // An invalid URL is the sign of refusal: btnRefreshRateClick tests for it, sends nothing and
    // empties the rate box.
    if (!base.isValid() || base.host().isEmpty() || !(base.scheme() == QLatin1String("https") || (local && base.scheme() == QLatin1String("http"))))
        return QUrl();
    // The ZIP is appended as its own encoded text, so it cannot change the rest of the address.
    return QUrl(base.toString(QUrl::FullyEncoded) + QString::fromLatin1(QUrl::toPercentEncoding(zip.trimmed().toUpper())),
                QUrl::StrictMode);
}

// Makes an asynchronous request look like a plain call: the local event loop runs until the reply
// reports finished. Events are still delivered meanwhile, so the window can repaint, but the
// caller does not continue before the answer, an error or the timeout.
std::optional<QString> TfrmSettlementCalculator::getUrl(const QUrl &url)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // A timeout aborts the transfer, and an aborted reply still emits finished; without that
    // signal the loop below would not end.
    request.setTransferTimeout(kRequestMs);
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // Both tests are needed: the first covers failures without any HTTP status, the second turns
    // away other successful codes, such as 204, whose body holds no rate.
    const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
    reply->deleteLater();
    return ok ? std::optional<QString>(QString::fromUtf8(body)) : std::nullopt;
}

void TfrmSettlementCalculator::btnRefreshRateClick()
{
    const WaitCursor wait;
    // Read from the dataset's current row, not from the edit; a closed or empty dataset gives a
    // blank ZIP, for which no request is made.
    const QString zip = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FieldByName(QStringLiteral("owner_zip"))->AsString() : QString();
    const QUrl url = SalesTaxRequest(SalesTaxUrl, zip);
    std::optional<QString> reply;
    if (url.isValid() && !zip.trimmed().isEmpty() && HttpGet)
        reply = HttpGet(url);
    // A rate that could not be had leaves the box empty; the settlements then count no tax.
    const std::optional<Rate> value = reply ? SalesTaxRate(*reply) : std::nullopt;
    // The reply's own digits go into the box, trimmed but not reformatted, so rate() parses just
    // what the service sent: "0.0825" followed by a line break shows as "0.0825". A reply that is
    // no fraction in range clears the box, so an old rate does not remain for a new ZIP.
    edtSalesTaxRate->setText(value ? reply->trimmed() : QString());
}

Rate TfrmSettlementCalculator::rate() const
{
    // The box holds a fraction, not a percentage: 8.25 percent is written 0.0825.
    return Rate::parse(edtSalesTaxRate->text()).value_or(Rate());
}

// Gathers everything ComputeSettlement needs at the moment of the call; nothing is cached, so
// edits made to the datasets or to the rate box count in the next computation.
TSettlementInputs TfrmSettlementCalculator::Inputs() const
{
    // A closed or empty dataset and a column missing from the query all give a zero amount, so the
    // sums can be computed even from incomplete data.
    const auto value = [](TAstaClientDataSet *data, const char *field) {
        const TField *f = data->Active() && !data->IsEmpty() ? data->FindField(QLatin1String(field)) : nullptr;
        return f ? f->AsMoney() : Money();
    };
    TSettlementInputs in;
    in.Acv = value(adsMaster, "acv");
    in.SalvageQuote = value(adsMaster, "salvage_quote");
    in.Deductible = value(adsMaster, "owner_deductible");
    in.OwnerRefund = value(adsMaster, "refund_to_owner");
    in.Payoff = value(adsDMV, "payoff_amount");
    // Decided by the company row that was found, not by the payoff; a payoff without a lienholder
    // is passed on but does not count.
    in.HasLienholder = adsLienholder->Active() && !adsLienholder->IsEmpty();
    in.SalesTaxRate = rate();
    // The saved fee, not the text of edtTransferFee, which may hold a value still being typed.
    in.TransferFee = TransferFee;
    return in;
}

TSettlementNames TfrmSettlementCalculator::names() const
{
    const auto text = [](TAstaClientDataSet *data, const char *field) {
        const TField *f = data->Active() && !data->IsEmpty() ? data->FindField(QLatin1String(field)) : nullptr;
        return f ? f->AsString() : QString();
    };
    return {text(adsMaster, "owner_city"), text(adsLienholder, "name"), text(adsMaster, "owner")};
}

void TfrmSettlementCalculator::btnApplyClick()
{
    // The vehicle goes first. Its post fires afterPost, which asks for the rate again in case the
    // ZIP has changed; a dataset without pending edits is left alone.
    for (TAstaClientDataSet *data : {adsMaster, adsDMV}) {
        if (data->isEditing())
            data->Post();
    }
}

void TfrmSettlementCalculator::btnSettlementsClick()
{
    // A refused post ends the click here, before the result edits or the clipboard are touched, so
    // both keep their former contents.
    try {
        btnApplyClick();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return;
    }
    if (!adsMaster->isEditing())
        btnRefreshRateClick();
    // The edits must be filled before the copy, because CopySettlements takes the amounts from
    // them and not from a new computation.
    showResults();
    CopySettlements(true, true);
}

void TfrmSettlementCalculator::clearResults()
{
    for (const QList<QLineEdit *> *edits : {&NotRetainingEdits, &RetainingEdits, &NoSalvageTitleEdits})
        for (QLineEdit *edit : *edits)
            edit->clear();
    // With the ACV edits emptied, the copy buttons go grey. The transfer fee's edit is one of
    // RetainingEdits and is emptied too, which disables its save button.
    updateButtons();
}

void TfrmSettlementCalculator::showResults()
{
    // Pairs edits and amounts by index and stops at the shorter list, so a missing amount would go
    // unnoticed and leave the last edits with their old text.
    const auto fill = [](const QList<QLineEdit *> &edits, const QList<Money> &values) {
        for (int i = 0; i < edits.size() && i < values.size(); ++i)
            edits.at(i)->setText(number(values.at(i)));
    };
    const TSettlement n = Computed(TSettlementKind::NotRetaining);
    fill(NotRetainingEdits, {n.Acv, n.SalesTax, n.Fee, n.Deductible, n.Total, n.ToLienholder, n.ToOwner});
    const TSettlement r = Computed(TSettlementKind::Retaining);
    fill(RetainingEdits, {r.Acv, r.SalvageBid, r.SalesTax, r.Fee, r.Deductible, r.Total, r.ToLienholder, r.ToOwner});
    const TSettlement s = Computed(TSettlementKind::RetainingNoSalvageTitle);
    // This kind has no rows for tax or fee, hence six amounts where Retaining has eight.
    fill(NoSalvageTitleEdits, {s.Acv, s.SalvageBid, s.Deductible, s.Total, s.ToLienholder, s.ToOwner});
    updateButtons();
}

void TfrmSettlementCalculator::updateButtons()
{
    // The first edit, ACV, speaks for its whole box, since showResults and clearResults fill or
    // empty all the edits together.
    btnCopyNotRetaining->setEnabled(!NotRetainingEdits.first()->text().isEmpty());
    btnCopyRetaining->setEnabled(!RetainingEdits.first()->text().isEmpty());
    btnSaveTransferFee->setEnabled(!edtTransferFee->text().isEmpty());
}

void TfrmSettlementCalculator::CopySettlements(bool notRetaining, bool retaining)
{
    QString plain, html;
    const TSettlementNames who = names();
    // Not Retaining comes before Retaining when both are wanted. The settlement without a salvage
    // title is not among the pairs and so stays on the screen only.
    for (const auto &[wanted, kind] : {std::pair{notRetaining, TSettlementKind::NotRetaining}, std::pair{retaining, TSettlementKind::Retaining}}) {
        if (!wanted)
            continue;
        // What the window shows is what is copied.
        const TSettlement settlement = shown(kind);
        plain += SettlementPlainText(settlement, rate(), who);
        html += SettlementHtml(settlement, rate(), who);
    }
    // The clipboard takes ownership of this object in setMimeData, so it must be allocated on the
    // heap and not deleted here.
    auto *data = new QMimeData;
    data->setText(plain);
    data->setHtml(html);
    // "HTML Format" is the name Windows uses for HTML on the clipboard; programs that look for it
    // expect the header with offsets, while setHtml above carries the bare HTML.
    data->setData(QStringLiteral("HTML Format"), HtmlClipboardText(html).toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

void TfrmSettlementCalculator::btnSaveTransferFeeClick()
{
    if (!Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do You Want To Save this value as new TitleTransfer Fee?")))
        return;
    TdmMain *dm = DataModule();
    if (!dm)
        return;
    // The database keeps the fee for administrators; what it refuses is shown.
    if (dm->SetUserSetting(kTransferFee, edtTransferFee->text().trimmed(), QStringLiteral("*")) != 1) {
        Interaction().Error(this, QStringLiteral("Error"), dm->LastSQLError());
        return;
    }
    // Read back from the settings instead of taken from the edit, so the sums use what was really
    // stored. Amounts already shown change only with the next "Settlements".
    TransferFee = feeOf(dm->GetUserSetting(kTransferFee));
}

// The reverse of showResults: it builds a settlement from the texts of the edits. Parts without an
// edit, such as tax and fee for the kind without a salvage title, keep their default amount.
TSettlement TfrmSettlementCalculator::shown(TSettlementKind kind) const
{
    // The edits of each kind in their order, and the part of the settlement each one shows.
    using Part = Money TSettlement::*;
    // Pointers to members let one loop serve all three kinds. For Retaining, index 1 is
    // SalvageBid, so "-1500" in the second edit becomes a salvage bid of -1500, with its sign
    // kept.
    const QList<Part> notRetaining = {&TSettlement::Acv,   &TSettlement::SalesTax,     &TSettlement::Fee,    &TSettlement::Deductible,
                                      &TSettlement::Total, &TSettlement::ToLienholder, &TSettlement::ToOwner};
    const QList<Part> retaining = {&TSettlement::Acv,        &TSettlement::SalvageBid, &TSettlement::SalesTax,     &TSettlement::Fee,
                                   &TSettlement::Deductible, &TSettlement::Total,      &TSettlement::ToLienholder, &TSettlement::ToOwner};
    const QList<Part> noSalvageTitle = {&TSettlement::Acv,   &TSettlement::SalvageBid,   &TSettlement::Deductible,
                                        &TSettlement::Total, &TSettlement::ToLienholder, &TSettlement::ToOwner};
    const bool isNot = kind == TSettlementKind::NotRetaining;
    const bool isRetaining = kind == TSettlementKind::Retaining;
    const QList<QLineEdit *> &edits = isNot ? NotRetainingEdits : isRetaining ? RetainingEdits : NoSalvageTitleEdits;
    const QList<Part> &parts = isNot ? notRetaining : isRetaining ? retaining : noSalvageTitle;
    TSettlement settlement;
    // Set by hand, as no edit holds the kind.
    settlement.Kind = kind;
    for (int i = 0; i < parts.size() && i < edits.size(); ++i)
        settlement.*parts.at(i) = Money::fromDecimalText(edits.at(i)->text().trimmed()).value_or(Money());
    return settlement;
}

bool ShowSettlementCalculator(TdmMain &dataModule, qint64 inventoryId, QWidget *parent)
{
    // The window lives only for this call; Execute returns once it is closed, and any other way of
    // closing than OK gives false.
    TfrmSettlementCalculator calculator(parent, &dataModule);
    return calculator.Execute(inventoryId, false) == ModalResult::Ok;
}
