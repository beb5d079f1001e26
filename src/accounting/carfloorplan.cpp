/*
 * Builds and runs the edit window for the payment a floor plan company made on one vehicle, over a
 * single pl_inventory row joined to names and addresses. The constructor sets the query and binds
 * read-only texts and payment editors to it. PrepareData adds the pool, LoadData decides whether
 * there is a payment to record and fills in defaults, ValidateData checks them, and FinishEdit
 * stamps the user before the base class finishes. The enabled state of grpPayment carries
 * LoadData's decision to the two later steps, so LoadData has to run before them.
 */
#include "accounting/carfloorplan.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The buyer's fees, as the sale recorded them.
const struct
{
    const char *field;
    const char *caption;
} kBuyerFees[] = {
    {"buyer_fee", "Buyer Fee:"},     {"misc_fee", "Misc. Fee:"},       {"draft_fee", "Draft Fee:"},
    {"tax_fee", "Sale Tax:"},        {"internet_fee", "Internet Fee:"}, {"late_fee", "Late Fee:"},
    {"gate_fee", "Gate Fee:"},       {"load_fee", "Loading Fee:"},     {"storage_fee", "Storage Fee:"},
    {"renege_fee", "Renege Fee:"},   {"title_fee", "Title Fee:"},      {"delivery_fee", "Delivery Fee:"},
};

// A missing column counts as empty just like a null or blank one, so callers can pass the result
// of FindField on without testing it. A stored amount of 0 is not empty and is therefore kept by
// LoadData.
bool emptyField(const TField *field)
{
    return !field || field->IsNull() || field->AsString().trimmed().isEmpty();
}

} // namespace

TfrmEditCarFloorPlan::TfrmEditCarFloorPlan(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditCarFloorPlan"));
    setWindowTitle(QStringLiteral("Edit Car Floor Plan Data"));
    // The vehicle with its buyer and floor plan company; only the vehicle's own columns are
    // ever written back (the joined names are never edited).
    adsMaster->SetSQL(QStringLiteral(
        "select I.*, BC.name as buyer_name, B.name as bidder_name, BC.address as buyer_address, BC.city as buyer_city, "
        "BC.state as buyer_state, BC.zip as buyer_zip, F.name as floor_company_name, F.address as floor_address, "
        "F.city as floor_city, F.state as floor_state, F.zip as floor_zip, U.username as user_name, "
        "U.fullname as full_user_name from pl_inventory I left join pl_orgbox B on B.id = I.buyer_id "
        "left join pl_company BC on BC.id = B.company_id left join pl_company F on F.id = I.fp_company_id "
        "left join app_users U on U.id = I.fp_user_id where I.id = :Key and I.pool_id = :pool_id"));
    // The select joins several tables, so the dataset has to be told which one a save goes to and
    // which column finds the row there.
    adsMaster->UpdateTableName = QStringLiteral("pl_inventory");
    adsMaster->PrimeFields = {QStringLiteral("id")};

    // Fills the grid row by row, each caption and value pair taking two grid columns. With 3 pairs
    // to a row, item 4 goes to row 4 / 3 = 1, its label to column (4 % 3) * 2 = 2 and its value to
    // column 3.
    const auto readOnlyRows = [this](QGroupBox *group, const QList<QPair<QString, QString>> &fields, int columns) {
        auto *grid = new QGridLayout(group);
        for (int i = 0; i < fields.size(); ++i) {
            auto *label = new QLabel(fields.at(i).first, group);
            auto *value = new TDBText(group);
            value->setObjectName(QStringLiteral("txt") + fields.at(i).second);
            value->SetDataSource(adsMaster, fields.at(i).second);
            value->setAccessibleName(fields.at(i).first);
            label->setBuddy(value);
            grid->addWidget(label, i / columns, (i % columns) * 2);
            grid->addWidget(value, i / columns, (i % columns) * 2 + 1);
        }
    };

    auto *vehicle = Named("grpVehicle", new QGroupBox(QStringLiteral("Vehicle and Buyer Data"), pnlClient));
    QList<QPair<QString, QString>> vehicleFields = {
        {QStringLiteral("Stock #:"), QStringLiteral("ctrl_num")},      {QStringLiteral("VIN:"), QStringLiteral("vin")},
        {QStringLiteral("Year:"), QStringLiteral("year")},             {QStringLiteral("Make:"), QStringLiteral("make")},
        {QStringLiteral("Model:"), QStringLiteral("model")},           {QStringLiteral("Color:"), QStringLiteral("color")},
        {QStringLiteral("Sale Date:"), QStringLiteral("sale_date")},   {QStringLiteral("Sale Amount:"), QStringLiteral("bid_paid")},
        {QStringLiteral("Bidder:"), QStringLiteral("bidder_name")},    {QStringLiteral("Buyer:"), QStringLiteral("buyer_name")},
        {QStringLiteral("Address:"), QStringLiteral("buyer_address")}, {QStringLiteral("City:"), QStringLiteral("buyer_city")},
        {QStringLiteral("State:"), QStringLiteral("buyer_state")},     {QStringLiteral("ZIP:"), QStringLiteral("buyer_zip")},
        {QStringLiteral("Buyer Paid Date:"), QStringLiteral("paid_date")}};
    // Collects the money columns while the fee rows are appended, so that a fee added to
    // kBuyerFees gets both its row and the amount format without a second list to keep in step.
    QStringList amounts{QStringLiteral("bid_paid")};
    for (const auto &fee : kBuyerFees) {
        vehicleFields.append({QLatin1String(fee.caption), QLatin1String(fee.field)});
        amounts << QLatin1String(fee.field);
    }
    readOnlyRows(vehicle, vehicleFields, 3);
    adsMaster->SetDisplayFormat(amounts, QStringLiteral("#,##0.00"));

    auto *company = Named("grpFloorCompany", new QGroupBox(QStringLiteral("Floor Plan Company Data"), pnlClient));
    readOnlyRows(company,
                 {{QStringLiteral("Name:"), QStringLiteral("floor_company_name")},
                  {QStringLiteral("Address:"), QStringLiteral("floor_address")},
                  {QStringLiteral("City:"), QStringLiteral("floor_city")},
                  {QStringLiteral("State:"), QStringLiteral("floor_state")},
                  {QStringLiteral("ZIP:"), QStringLiteral("floor_zip")}},
                 1);

    grpPayment = Named("grpPayment", new QGroupBox(QStringLiteral("Floor Plan Payment"), pnlClient));
    auto *rows = new TFormRows(grpPayment);
    auto *total = rows->AddField<TDBEdit>(QStringLiteral("Total Amount:"), "edtTotalAmount", adsMaster, QStringLiteral("fp_amount"));
    // Read only concerns this editor alone; LoadData still reads fp_amount as the default for the
    // paid amount.
    total->DataLink().SetReadOnly(true);
    edtPaidAmount = rows->AddField<TDBEdit>(QStringLiteral("Paid Amount:"), "edtPaidAmount", adsMaster, QStringLiteral("fp_paid_amount"));
    // The field reads what is typed as an amount ("1,250.00" too) and refuses, naming itself,
    // what it cannot read or would have to round.
    edtPaidAmount->setAccessibleName(QStringLiteral("Paid Amount"));
    edtPaidDate = rows->AddField<TDBDateEdit>(QStringLiteral("Paid Date:"), "edtPaidDate", adsMaster, QStringLiteral("fp_paid_date"));
    edtDocumentNum = rows->AddField<TDBEdit>(QStringLiteral("Document #:"), "edtDocumentNum", adsMaster, QStringLiteral("fp_document_num"));
    edtDocumentNum->setMaxLength(32);
    edtComment = rows->AddField<TDBMemo>(QStringLiteral("Notes:"), "edtComment", adsMaster, QStringLiteral("fp_paid_comment"));
    edtComment->setMaximumHeight(70);
    auto *till = rows->AddField<TDBEdit>(QStringLiteral("Till Number:"), "edtTillNumber", adsMaster, QStringLiteral("fp_till_number"));
    till->DataLink().SetReadOnly(true);
    // The name comes from the app_users row joined through fp_user_id, so it shows who was stored
    // when the row was read. FinishEdit changes fp_user_id, not this text.
    auto *user = rows->AddField<TDBEdit>(QStringLiteral("Till User Name:"), "edtTillUser", adsMaster, QStringLiteral("full_user_name"));
    user->DataLink().SetReadOnly(true);
    grpPayment->setLayout(rows);

    auto *right = new QVBoxLayout;
    right->addWidget(company);
    right->addWidget(grpPayment);
    auto *layout = new QHBoxLayout(pnlClient);
    layout->addWidget(vehicle, 3);
    layout->addLayout(right, 2);
}

void TfrmEditCarFloorPlan::PrepareData()
{
    TfrmEditData::PrepareData();
    // The pool is a second condition beside the vehicle's id, so the id of a vehicle in another
    // pool gives no row and LoadData then disables the payment. Without a data module the pool
    // falls back to 0.
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
}

void TfrmEditCarFloorPlan::LoadData()
{
    TfrmEditData::LoadData();
    const bool found = adsMaster->Active() && !adsMaster->IsEmpty();
    const TField *company = found ? adsMaster->FindField(QStringLiteral("fp_company_id")) : nullptr;
    // A floor plan company is enough, but so is a paid date or amount already stored: a vehicle
    // with no company and a paid amount of 500.00 stays editable, so an earlier payment can still
    // be corrected.
    const bool payable = found
                         && ((company && company->AsInteger() >= 1) || !emptyField(adsMaster->FindField(QStringLiteral("fp_paid_date")))
                             || !emptyField(adsMaster->FindField(QStringLiteral("fp_paid_amount"))));
    grpPayment->setEnabled(payable);
    if (!payable) {
        // Nothing was financed: there is no payment to record.
        btnCancel->setFocus();
        return;
    }
    // The defaults below are written through the dataset, so it enters edit state first. They fill
    // blank values only, which keeps the date and amount of a payment recorded earlier.
    adsMaster->Edit();
    // A valid date with a null QTime gives midnight, so the default carries today's date and no
    // time of day.
    if (emptyField(adsMaster->FieldByName(QStringLiteral("fp_paid_date"))))
        adsMaster->FieldByName(QStringLiteral("fp_paid_date"))->SetValue(QDateTime(QDate::currentDate(), QTime()));
    // The default is the whole financed amount: with fp_amount at 8,000.00 and nothing paid, the
    // editor opens at 8,000.00. When fp_amount is null as well, the field stays empty and
    // ValidateData reports it.
    if (emptyField(adsMaster->FieldByName(QStringLiteral("fp_paid_amount"))))
        adsMaster->FieldByName(QStringLiteral("fp_paid_amount"))->SetValue(adsMaster->FieldByName(QStringLiteral("fp_amount"))->Value());
    // The default is selected, so typing a partial payment replaces it at once.
    edtPaidAmount->setFocus();
    edtPaidAmount->selectAll();
}

bool TfrmEditCarFloorPlan::ValidateData()
{
    if (!TfrmEditData::ValidateData())
        return false;
    // A disabled group means LoadData found nothing to pay, so the two required fields are not
    // asked for.
    if (!grpPayment->isEnabled())
        return true;
    // Both fields are tested before returning, so one attempt to save lists both messages.
    bool valid = true;
    if (emptyField(adsMaster->FindField(QStringLiteral("fp_paid_amount")))) {
        AddValidationMessage(QStringLiteral(" - PAID AMOUNT must be set!"));
        valid = false;
    }
    if (emptyField(adsMaster->FindField(QStringLiteral("fp_paid_date")))) {
        AddValidationMessage(QStringLiteral(" - PAID DATE must be set!"));
        valid = false;
    }
    return valid;
}

void TfrmEditCarFloorPlan::FinishEdit(int modalResult)
{
    // Whoever saves the payment is recorded with it, also when only the notes changed.
    if (modalResult != ModalResult::Cancel && grpPayment->isEnabled() && DataModule() && adsMaster->Active()
        && !adsMaster->IsEmpty()) {
        // LoadData leaves the row in edit state; if it has left that state since, it has to enter
        // it again to take the user id.
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        adsMaster->FieldByName(QStringLiteral("fp_user_id"))->SetValue(DataModule()->Session.UserId);
    }
    // The user id has to be in the row before this call, because the base class ends the edit with
    // the given result.
    TfrmEditData::FinishEdit(modalResult);
}
