#include "accounting/companyaccounts.h"

#include "accounting/companypayment.h"
#include "common/zexception.h"
#include "frame/bases/listonly.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QPushButton>

#include <memory>

namespace {

// The charges of the company on one side; a subject limits them to the office or bidder they
// were filed under.
QString chargesSql(const char *side)
{
    return QStringLiteral("select C.id, C.date_time, C.charge_name, C.amount, C.comments, C.inventory_id, I.ctrl_num, "
                          "C.filing_id, O.name as filing_name, C.receipt_id from pl_company_charges C "
                          "left join pl_inventory I on I.id = C.inventory_id left join pl_orgbox O on O.id = C.filing_id "
                          "where C.company_id = :id and C.pool_id = :pool_id and upper(C.vendor_or_buyer) = '%1' "
                          "and (:subject = 0 or C.filing_id = :subject) order by C.date_time desc, C.id desc")
        .arg(QLatin1String(side));
}

QString paymentsSql(const QString &condition)
{
    return QStringLiteral("select P.id, P.the_date, T.name as payment_type, P.amount, P.doc_number, P.description, "
                          "P.orgbox_id, O.name as orgbox_name, P.receipt_id, P.complex, P.id_original, "
                          "(nvl(P.id_original, 0) > 0 and P.amount is distinct from P.amount_original)::int as is_piece "
                          "from pl_buyer_payment P "
                          "left join pl_payment_type T on T.id = P.payment_type_id left join pl_orgbox O on O.id = P.orgbox_id "
                          "where P.company_id = :id and P.pool_id = :pool_id and %1 "
                          "and (:subject = 0 or P.orgbox_id = :subject) order by P.the_date desc, P.id desc")
        .arg(condition);
}

const QList<TListColumn> kChargeColumns = {
    {QStringLiteral("date_time"), QStringLiteral("Date")},          {QStringLiteral("charge_name"), QStringLiteral("Charge")},
    {QStringLiteral("amount"), QStringLiteral("Amount")},           {QStringLiteral("comments"), QStringLiteral("Comments")},
    {QStringLiteral("ctrl_num"), QStringLiteral("Stock #")},        {QStringLiteral("filing_name"), QStringLiteral("Filed Under")},
    {QStringLiteral("receipt_id"), QStringLiteral("Receipt #")},
};

const QList<TListColumn> kPaymentColumns = {
    {QStringLiteral("the_date"), QStringLiteral("Date")},           {QStringLiteral("payment_type"), QStringLiteral("Payment Type")},
    {QStringLiteral("amount"), QStringLiteral("Amount")},           {QStringLiteral("doc_number"), QStringLiteral("Doc #")},
    {QStringLiteral("description"), QStringLiteral("Description")}, {QStringLiteral("orgbox_name"), QStringLiteral("Paid By")},
    {QStringLiteral("receipt_id"), QStringLiteral("Receipt #")},
};

} // namespace

TfrmCompanyAccountRows::TfrmCompanyAccountRows(TdmMain *dataModule, QWidget *parent, const char *objectName,
                                               const QString &caption, const QString &sql,
                                               const QList<TListColumn> &columns)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    resize(820, 460);
    adsMaster->SetSQL(sql);
    SetColumns(columns);
    ShowListOnly(this);
}

int TfrmCompanyAccountRows::Execute(int companyId)
{
    adsMaster->ParamByName(QStringLiteral("pool_id"))->SetValue(DataModule() ? DataModule()->Session.PoolId : 0);
    adsMaster->ParamByName(QStringLiteral("subject"))->SetValue(Subject);
    // The keys may change while the company stays: the rows are read at every run.
    adsMaster->Close();
    const int result = TfrmEditGrid::Execute(companyId);
    Subject = 0;
    InventoryId = 0;
    return result;
}

TfrmEditCompanyCharges::TfrmEditCompanyCharges(TdmMain *dataModule, QWidget *parent)
    : TfrmCompanyAccountRows(dataModule, parent, "frmEditCompanyCharges", QStringLiteral("Vendor Company A/R Charges"),
                             chargesSql("VENDOR"), kChargeColumns)
{
}

TfrmCompanyPaymentRows::TfrmCompanyPaymentRows(TdmMain *dataModule, QWidget *parent, const char *objectName,
                                               const QString &caption, const QString &sql, bool buyer)
    : TfrmCompanyAccountRows(dataModule, parent, objectName, caption, sql, kPaymentColumns)
    , m_buyer(buyer)
{
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    int at = top->count() - 1; // before the stretch
    const auto action = [this, top, &at](const char *name, const QString &caption, const std::function<void()> &run) {
        auto *a = Named(name, new QAction(caption, this));
        auto *button = NamedButton(pnlTop, qPrintable(QStringLiteral("btn") + QLatin1String(name).mid(3)), caption);
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, button, [button, a] { button->setEnabled(a->isEnabled()); });
        connect(a, &QAction::triggered, this, run);
        top->insertWidget(at++, button);
        return a;
    };
    actAddPayment = action("actAddPayment", QStringLiteral("Add"), [this] { EditPayment(0); });
    actEditPayment = action("actEditPayment", QStringLiteral("Edit"), [this] {
        if (const TField *id = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("id")) : nullptr)
            EditPayment(id->AsInteger());
    });
    actDeletePayment = action("actDeletePayment", QStringLiteral("Delete"), [this] { DeletePayment(); });
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterScroll})
        connect(adsMaster, signal, this, [this] { updateActions(); });
    updateActions();
    // Payments a receipt took: a block payment's colour, or a single payment's.
    Grid->Model()->SetRowColour([data = adsMaster](int row) {
        const auto number = [data, row](const char *field) {
            const TField *f = data->FindField(QLatin1String(field));
            return f ? data->CellValue(row, f->Index()).toLongLong() : 0;
        };
        if (number("receipt_id") <= 0)
            return QColor();
        switch (number("complex")) {
        case 1: return QColor(140, 254, 137);
        case 2: return QColor(176, 255, 98);
        default: return QColor();
        }
    });
}

void TfrmCompanyPaymentRows::updateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    const auto number = [this, row](const char *field) {
        const TField *f = row ? adsMaster->FindField(QLatin1String(field)) : nullptr;
        return f ? f->AsInteger() : 0;
    };
    actEditPayment->setEnabled(row && Id > 0);
    actDeletePayment->setEnabled(row && Id > 0 && number("complex") == 2 && number("receipt_id") == 0 && number("is_piece") == 0);
}

int TfrmCompanyPaymentRows::EditPayment(qint64 paymentId)
{
    std::unique_ptr<TfrmEditCompanyPayment> editor;
    if (m_buyer)
        editor = std::make_unique<TfrmEditBuyerCompanyPayment>(this, DataModule());
    else
        editor = std::make_unique<TfrmEditCompanyPayment>(this, DataModule());
    editor->CompanyId = Id;
    editor->FilingId = Subject;
    const int result = paymentId > 0 ? editor->Execute(paymentId, false) : editor->Execute(QVariant(), true);
    if (result == QDialog::Accepted)
        actRefreshGridExecute();
    return result;
}

bool TfrmCompanyPaymentRows::DeletePayment()
{
    const TField *id = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QStringLiteral("id")) : nullptr;
    if (!id || !ConfirmYesNo(QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this payment?")))
        return false;
    TAstaClientDataSet call(nullptr, adsMaster->Connection());
    call.SetStoredProcName(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.DELETE_COMPANY_PAYMENT"));
    call.AddParam(QStringLiteral("IID"), ParamDirection::Input, ParamType::Integer)->SetValue(id->AsInteger());
    call.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
    const bool done = attempt([&call] {
        call.ExecProc();
        const QString refusal = call.ParamByName(QStringLiteral("ORESULT"))->AsString();
        if (!refusal.isEmpty())
            throw ZException(refusal);
    });
    actRefreshGridExecute();
    return done;
}

TfrmEditCompanyPayments::TfrmEditCompanyPayments(TdmMain *dataModule, QWidget *parent)
    : TfrmCompanyPaymentRows(dataModule, parent, "frmEditCompanyPayments", QStringLiteral("Vendor Company A/R Payments"),
                             paymentsSql(QStringLiteral("upper(P.vendor_or_buyer) = 'VENDOR' and nvl(P.complex, 0) <> 0")), false)
{
}

TfrmVendorComplexPayment::TfrmVendorComplexPayment(TdmMain *dataModule, QWidget *parent)
    : TfrmCompanyAccountRows(
          dataModule, parent, "frmVendorComplexPayment", QStringLiteral("Vendor Complex Payment"),
          QStringLiteral("select R.id, R.name, R.the_date, R.filing_id, O.name as filing_name, R.receipt_done, R.is_draft, "
                         "(select sum(decode(P.outgoing, 1, -P.amount, P.amount)) from pl_buyer_payment P where "
                         "P.receipt_id = R.id) as amount from pl_buyer_payment_receipt R left join pl_orgbox O on "
                         "O.id = R.filing_id where R.vendor_company_id = :id and R.pool_id = :pool_id and "
                         "nvl(R.complex, 0) <> 0 and (:subject = 0 or R.filing_id = :subject) order by R.the_date desc, R.id desc"),
          {{QStringLiteral("the_date"), QStringLiteral("Date")},
           {QStringLiteral("name"), QStringLiteral("Receipt")},
           {QStringLiteral("filing_name"), QStringLiteral("Office")},
           {QStringLiteral("amount"), QStringLiteral("Amount")},
           {QStringLiteral("is_draft"), QStringLiteral("Draft")},
           {QStringLiteral("receipt_done"), QStringLiteral("Done")}})
{
}

TfrmEditBuyerCompanyCharges::TfrmEditBuyerCompanyCharges(TdmMain *dataModule, QWidget *parent)
    : TfrmCompanyAccountRows(dataModule, parent, "frmEditBuyerCompanyCharges", QStringLiteral("Buyer Company A/R Charges"),
                             chargesSql("BUYER"), kChargeColumns)
{
}

TfrmEditBuyerCompanyPayments::TfrmEditBuyerCompanyPayments(TdmMain *dataModule, QWidget *parent)
    : TfrmCompanyPaymentRows(dataModule, parent, "frmEditBuyerCompanyPayments", QStringLiteral("Buyer Company A/R Payments"),
                             paymentsSql(QStringLiteral("upper(P.vendor_or_buyer) = 'BUYER'")), true)
{
}

void OpenCompanyAccountWindow(TdmMain *dataModule, QWidget *parent, TCompanyAccountDoors::Window window, qint64 companyId,
                              qint64 subject, qint64 inventoryId)
{
    using D = TCompanyAccountDoors;
    if (window == D::AddVendorPayment || window == D::AddBuyerPayment) {
        std::unique_ptr<TfrmEditCompanyPayment> editor;
        if (window == D::AddBuyerPayment)
            editor = std::make_unique<TfrmEditBuyerCompanyPayment>(parent, dataModule);
        else
            editor = std::make_unique<TfrmEditCompanyPayment>(parent, dataModule);
        editor->CompanyId = companyId;
        editor->FilingId = subject;
        editor->Execute(QVariant(), true);
        return;
    }
    std::unique_ptr<TfrmCompanyAccountRows> rows;
    switch (window) {
    case D::VendorCharges: rows = std::make_unique<TfrmEditCompanyCharges>(dataModule, parent); break;
    case D::VendorPayments: rows = std::make_unique<TfrmEditCompanyPayments>(dataModule, parent); break;
    case D::VendorComplexPayment: rows = std::make_unique<TfrmVendorComplexPayment>(dataModule, parent); break;
    case D::BuyerCharges: rows = std::make_unique<TfrmEditBuyerCompanyCharges>(dataModule, parent); break;
    case D::BuyerPayments: rows = std::make_unique<TfrmEditBuyerCompanyPayments>(dataModule, parent); break;
    case D::AddVendorPayment:
    case D::AddBuyerPayment: return;
    }
    rows->Subject = subject;
    rows->InventoryId = inventoryId;
    rows->Execute(int(companyId));
}
