/*
 * Turns the requests of the vendor payment window into server calls and their answers into plain
 * values. Each function builds its own data set on the connection it is given, binds the inputs,
 * runs the call and reads one result, so nothing is kept between calls. Posting answers with a
 * number, the other two with a text that is empty on success. Exceptions are not caught here, so
 * callers have to handle them.
 */
#include "accounting/vendorposting.h"

#include "frame/datamodule/astaclientdataset.h"

namespace VendorPosting {

namespace {

// Writes a list as an array literal: ids 12 and 15 become {12,15}, and an empty list becomes {},
// so a receipt without charges still sends an array. Values are neither quoted nor escaped, so the
// text function must give plain numbers.
template<typename T, typename Text>
QString vendorArrayText(const QList<T> &values, Text text)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const T &value : values)
        texts << text(value);
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

void bindVendorMoney(TAstaClientDataSet &call, const char *name, Money amount)
{
    TParam *param = call.ParamByName(QLatin1String(name));
    param->SetDataType(ParamType::Decimal);
    param->SetAsMoney(amount);
}

void bindVendorInteger(TAstaClientDataSet &call, const char *name, qint64 value)
{
    TParam *param = call.ParamByName(QLatin1String(name));
    param->SetDataType(ParamType::Integer);
    param->SetValue(value);
}

} // namespace

// Sends the whole receipt in one select, so vehicles, charges, payments and the split reach the
// server together.
qint64 postReceipt(TDataConnection *connection, const Receipt &receipt)
{
    TAstaClientDataSet call(nullptr, connection);
    call.SetSQL(QStringLiteral("select pkg_pl_complex_payment.pl_post_vendor_receipt(:company_id, :office_id, "
                               "cast(:inventory_ids as integer[]), cast(:results as numeric[]), cast(:charge_ids as integer[]), "
                               "cast(:payment_ids as integer[]), :vehicles_total, :charges_total, :payments_total, :payment_type_id, "
                               "11, :name_prefix, :doc_number, :payee, :split_payment_id, :split_amount) as result"));
    const auto ids = [](qint64 id) { return QString::number(id); };
    bindVendorInteger(call, "company_id", receipt.companyId);
    bindVendorInteger(call, "office_id", receipt.officeId);
    // The four lists travel as text and are cast to arrays in the statement. Ids and results are
    // matched by position, so both must keep the same order and length.
    call.ParamByName(QStringLiteral("inventory_ids"))->SetValue(vendorArrayText(receipt.inventoryIds, ids));
    call.ParamByName(QStringLiteral("results"))->SetValue(vendorArrayText(receipt.results, [](Money m) { return m.toDecimalText(); }));
    call.ParamByName(QStringLiteral("charge_ids"))->SetValue(vendorArrayText(receipt.chargeIds, ids));
    call.ParamByName(QStringLiteral("payment_ids"))->SetValue(vendorArrayText(receipt.paymentIds, ids));
    bindVendorMoney(call, "vehicles_total", receipt.vehiclesTotal);
    bindVendorMoney(call, "charges_total", receipt.chargesTotal);
    bindVendorMoney(call, "payments_total", receipt.paymentsTotal);
    bindVendorInteger(call, "payment_type_id", receipt.paymentTypeId);
    call.ParamByName(QStringLiteral("name_prefix"))->SetValue(receipt.namePrefix);
    call.ParamByName(QStringLiteral("doc_number"))->SetValue(receipt.documentNumber);
    call.ParamByName(QStringLiteral("payee"))->SetValue(receipt.payee);
    bindVendorInteger(call, "split_payment_id", receipt.splitPaymentId);
    bindVendorMoney(call, "split_amount", receipt.splitOff);
    call.Open();
    // No row at all counts as Refused, so a caller never takes a missing answer for an id.
    return call.IsEmpty() ? qint64(Refused) : call.FieldByName(QStringLiteral("result"))->AsInteger();
}

QString autoPayment(TDataConnection *connection, int poolId, qint64 companyId, qint64 officeId, qint64 inventoryId,
                    qint64 firstCheckNumber, int userId)
{
    TAstaClientDataSet call(nullptr, connection);
    call.SetStoredProcName(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.VENDOR_COMPLEX_PAYMENT"));
    // The names must match the procedure's parameters. Items and yard are not offered to callers
    // and go out as 0.
    const std::pair<const char *, qint64> inputs[] = {{"IPOOLID", poolId},       {"IITEMS", 0},           {"IYARDID", 0},
                                                      {"ICOMPANYID", companyId}, {"IFILINGID", officeId}, {"IINVENTORYID", inventoryId},
                                                      {"ICHECKNUM", firstCheckNumber}, {"IUSERID", userId}};
    for (const auto &[name, value] : inputs)
        call.AddParam(QLatin1String(name), ParamDirection::Input, ParamType::Integer)->SetValue(value);
    call.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
    call.ExecProc();
    return call.ParamByName(QStringLiteral("ORESULT"))->AsString();
}

QString splitPayment(TDataConnection *connection, qint64 paymentId, Money chunk)
{
    TAstaClientDataSet call(nullptr, connection);
    call.SetSQL(QStringLiteral("select oresult from pkg_pl_complex_payment.split_vendor_payment(:id, :chunk)"));
    bindVendorInteger(call, "id", paymentId);
    bindVendorMoney(call, "chunk", chunk);
    call.Open();
    // An empty text means success to the caller, so a missing row needs a text of its own.
    return call.IsEmpty() ? QStringLiteral("The payment was not split.") : call.FieldByName(QStringLiteral("oresult"))->AsString();
}

} // namespace VendorPosting
