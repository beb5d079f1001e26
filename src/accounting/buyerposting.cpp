/*
 * Turns a buyer settlement or a company charge payment into server calls and hands the server's
 * answer back as codes or text. Each call builds a short-lived dataset on the caller's connection,
 * binds ids and amounts as parameters and runs one statement. The new-receipt path opens a
 * transaction, writes the receipt row and its payment rows, then lets the completing call decide
 * whether all of it is committed. The other calls open no transaction here. Nothing catches
 * database errors, so they pass up to the caller.
 */
#include "accounting/buyerposting.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"

#include <QRegularExpression>

namespace BuyerPosting {

// Ids 4 and 17 become {4,17}, and an empty list becomes {}, an array with no elements rather than
// a null. The order of the list is kept, which matters where two arrays are matched by position,
// as vehicles and their sale lines are.
QString idArray(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts << QString::number(id);
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The parameter is typed as decimal before the amount goes in, so money travels as an exact
// decimal and not as a floating-point number. The name must match a placeholder of SQL already set
// on the dataset.
void bindMoney(TAstaClientDataSet &call, const char *name, Money amount)
{
    TParam *param = call.ParamByName(QLatin1String(name));
    param->SetDataType(ParamType::Decimal);
    param->SetAsMoney(amount);
}

// Works on a receipt whose rows already exist on this connection, committed or not, which lets
// postNewBuyerReceipt call it inside its own transaction.
int postBuyerReceipt(TDataConnection *connection, qint64 receiptId, const Selection &selection)
{
    TAstaClientDataSet call(nullptr, connection);
    call.SetSQL(QStringLiteral("select pkg_pl_complex_payment.pl_post_buyer_receipt(:receipt_id, cast(:inventory_ids as integer[]), "
                               "cast(:auction_ids as integer[]), cast(:charge_ids as integer[]), cast(:prepaid_ids as integer[]), "
                               ":vehicles_total, :charges_total, :prepaids_total, :fp_company_id) as result"));
    call.ParamByName(QStringLiteral("receipt_id"))->SetValue(receiptId);
    call.ParamByName(QStringLiteral("inventory_ids"))->SetValue(idArray(selection.inventoryIds));
    call.ParamByName(QStringLiteral("auction_ids"))->SetValue(idArray(selection.auctionIds));
    call.ParamByName(QStringLiteral("charge_ids"))->SetValue(idArray(selection.chargeIds));
    call.ParamByName(QStringLiteral("prepaid_ids"))->SetValue(idArray(selection.prepaidIds));
    // The sums the cashier saw go along with the ids, so the server can answer TotalChanged
    // instead of settling at amounts nobody agreed to.
    bindMoney(call, "vehicles_total", selection.vehiclesTotal);
    bindMoney(call, "charges_total", selection.chargesTotal);
    bindMoney(call, "prepaids_total", selection.prepaidsTotal);
    call.ParamByName(QStringLiteral("fp_company_id"))->SetValue(selection.floorPlanCompanyId);
    call.Open();
    // No row at all counts as ReceiptGone, so a missing answer is never taken for Posted, which is
    // 0.
    return call.IsEmpty() ? int(ReceiptGone) : int(call.FieldByName(QStringLiteral("result"))->AsInteger());
}

// The order is fixed: the receipt id, the receipt row, its payments, then the completing call that
// works on them. An exception at any step leaves before the commit is reached.
NewReceipt postNewBuyerReceipt(TDataConnection *connection, const ReceiptDraft &draft, const Selection &selection)
{
    using namespace BuyerReceiptRules;
    TScopedTransaction transaction(*connection);
    NewReceipt answer;
    answer.receiptId = draft.receiptId;
    // The id is settled before the first insert because the payment rows and the completing call
    // all refer to it. A positive id from the draft is used as it is.
    if (answer.receiptId <= 0) {
        answer.receiptId = TdmMain::DrawKey(connection, QStringLiteral("seq_pl_buyer_payment_receipt"));
    }
    TAstaClientDataSet receipt(nullptr, connection);
    receipt.SetSQL(QStringLiteral("insert into pl_buyer_payment_receipt (id, name, buyer_id, buyer_company_id, filing_id, vendor_company_id, "
                                  "till_number, pool_id, user_id, complex, is_draft, the_date) values (:id, :name, :buyer_id, "
                                  ":buyer_company_id, 0, 0, 0, :pool_id, :user_id, :complex, :is_draft, coalesce(:the_date, trunc(sysdate())))"));
    receipt.ParamByName(QStringLiteral("id"))->SetValue(answer.receiptId);
    receipt.ParamByName(QStringLiteral("name"))->SetValue(draft.name.left(20));
    receipt.ParamByName(QStringLiteral("buyer_id"))->SetValue(draft.buyerId);
    receipt.ParamByName(QStringLiteral("buyer_company_id"))->SetValue(draft.buyerCompanyId);
    receipt.ParamByName(QStringLiteral("pool_id"))->SetValue(draft.poolId);
    receipt.ParamByName(QStringLiteral("user_id"))->SetValue(draft.userId);
    receipt.ParamByName(QStringLiteral("complex"))->SetValue(draft.complexMode);
    // The flag is worked out from the whole payment list, before any payment row is written.
    receipt.ParamByName(QStringLiteral("is_draft"))->SetValue(isDraft(draft.payments) ? 1 : 0);
    receipt.ParamByName(QStringLiteral("the_date"))->SetDataType(ParamType::DateTime);
    // A receipt without a date is dated the day it is written.
    receipt.ParamByName(QStringLiteral("the_date"))->SetValue(draft.date.isValid() ? QVariant(draft.date.startOfDay()) : QVariant());
    receipt.ExecSQL();
    // Up to 20 digits can exceed a 64-bit integer, so the number is bound as text and cast to
    // numeric in the SQL. "00123" gives num 123 while doc_number keeps "00123"; "A-17" gives a
    // null num and doc_number "A-17".
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    for (const Payment &p : draft.payments) {
        TAstaClientDataSet payment(nullptr, connection);
        payment.SetSQL(QStringLiteral("insert into pl_buyer_payment (receipt_id, the_date, payment_type_id, num, doc_number, amount, "
                                      "description, fp_company_id, company_id, orgbox_id, vendor_or_buyer, type, outgoing, till_number, "
                                      "complex, pool_id, user_id) values (:receipt_id, coalesce(:the_date, trunc(sysdate())), :payment_type_id, cast(:num as numeric), "
                                      ":doc_number, :amount, :description, :fp_company_id, :company_id, :orgbox_id, 'BUYER', 0, 0, 0, 0, "
                                      ":pool_id, :user_id)"));
        payment.ParamByName(QStringLiteral("receipt_id"))->SetValue(answer.receiptId);
        payment.ParamByName(QStringLiteral("the_date"))->SetDataType(ParamType::DateTime);
        // The payment's own date wins, then the receipt's. With neither valid a null is bound and
        // coalesce puts in the server's current day.
        const QDate paid = p.date.isValid() ? p.date : draft.date;
        payment.ParamByName(QStringLiteral("the_date"))->SetValue(paid.isValid() ? QVariant(paid.startOfDay()) : QVariant());
        payment.ParamByName(QStringLiteral("num"))->SetDataType(ParamType::String);
        payment.ParamByName(QStringLiteral("payment_type_id"))->SetValue(p.typeId);
        // The document number is text; its number only when it is digits alone.
        payment.ParamByName(QStringLiteral("num"))->SetValue(digits.match(p.number).hasMatch() ? QVariant(p.number) : QVariant());
        payment.ParamByName(QStringLiteral("doc_number"))->SetValue(p.number.isEmpty() ? QVariant() : QVariant(p.number));
        bindMoney(payment, "amount", p.amount);
        payment.ParamByName(QStringLiteral("description"))->SetValue(p.description.left(100));
        // The floor plan company is stored for floor plan payments alone; for other types an id
        // left in the draft is dropped and 0 is written.
        payment.ParamByName(QStringLiteral("fp_company_id"))->SetValue(p.typeId == FloorPlan ? p.floorPlanCompanyId : 0);
        payment.ParamByName(QStringLiteral("company_id"))->SetValue(draft.buyerCompanyId);
        payment.ParamByName(QStringLiteral("orgbox_id"))->SetValue(draft.buyerId);
        payment.ParamByName(QStringLiteral("pool_id"))->SetValue(draft.poolId);
        payment.ParamByName(QStringLiteral("user_id"))->SetValue(draft.userId);
        payment.ExecSQL();
    }
    // Runs on the same connection, so the server routine sees the rows inserted above although
    // they are not committed yet.
    answer.result = postBuyerReceipt(connection, answer.receiptId, selection);
    // For any other result the id is reset to 0, because the receipt it named is not kept and must
    // not be printed or looked up.
    if (answer.result == Posted)
        transaction.commit();
    else
        answer.receiptId = 0;
    return answer;
}

// The caller has to check the code first: 0 is paid, while -1 means no usable code came back and
// the refusal holds whatever reason was given.
CompanyPayment payCompanyCharges(TDataConnection *connection, const QString &side, qint64 companyId, qint64 entityId,
                                 int paymentTypeId, const QString &documentNumber, const QList<qint64> &chargeIds, Money total)
{
    TAstaClientDataSet call(nullptr, connection);
    call.SetSQL(QStringLiteral("select ocode, ototal, oreceipt_id, oresult from pkg_pl_complex_payment.pl_pay_company_charges("
                               ":side, :company_id, :entity_id, :payment_type_id, :doc_number, cast(:charge_ids as integer[]), :total)"));
    call.ParamByName(QStringLiteral("side"))->SetValue(side);
    call.ParamByName(QStringLiteral("company_id"))->SetValue(companyId);
    call.ParamByName(QStringLiteral("entity_id"))->SetValue(entityId);
    call.ParamByName(QStringLiteral("payment_type_id"))->SetValue(paymentTypeId);
    call.ParamByName(QStringLiteral("doc_number"))->SetValue(documentNumber);
    call.ParamByName(QStringLiteral("charge_ids"))->SetValue(idArray(chargeIds));
    bindMoney(call, "total", total);
    call.Open();
    CompanyPayment answer;
    if (call.IsEmpty()) {
        answer.refusal = QStringLiteral("No answer.");
        return answer;
    }
    TField *code = call.FieldByName(QStringLiteral("ocode"));
    // A null code becomes -1 because 0 would mean paid.
    answer.code = code->IsNull() ? -1 : int(code->AsInteger());
    TField *serverTotal = call.FieldByName(QStringLiteral("ototal"));
    // Left unset when the server sends no total, so that an absent total differs from a total of
    // zero.
    if (!serverTotal->IsNull())
        answer.serverTotal = serverTotal->AsMoney();
    answer.receiptId = call.FieldByName(QStringLiteral("oreceipt_id"))->AsInteger();
    answer.refusal = call.FieldByName(QStringLiteral("oresult"))->AsString();
    return answer;
}

// All five routines share one shape, an id in and a text out, so just the routine name varies.
QString undo(TDataConnection *connection, Undo what, qint64 id)
{
    const char *routine = "";
    switch (what) {
    case Undo::DeleteBuyerReceipt:
        routine = "delete_buyer_payment_type_2";
        break;
    case Undo::ClearBuyerReceipt:
        routine = "clear_buyer_payment_type_2";
        break;
    case Undo::RestoreOriginalPayment:
        routine = "restore_original_payment";
        break;
    case Undo::ClearCompanyReceipt:
        routine = "clear_payment_type_1";
        break;
    case Undo::DeleteCompanyReceipt:
        routine = "delete_payment_type_1";
        break;
    }
    TAstaClientDataSet call(nullptr, connection);
    // A routine name cannot be a bound parameter, so it is put into the text from the fixed
    // literals above; the id is still bound.
    call.SetSQL(QStringLiteral("select oresult from pkg_pl_complex_payment.%1(:id)").arg(QLatin1String(routine)));
    call.ParamByName(QStringLiteral("id"))->SetValue(id);
    call.Open();
    // An empty text means success, so a missing row has to yield a text of its own.
    return call.IsEmpty() ? QStringLiteral("No answer.") : call.FieldByName(QStringLiteral("oresult"))->AsString();
}

QString receiptDeletedMessage()
{
    return QStringLiteral("Your Buyer Receipt, You Are Working At, Was Deleted By Another Zelto User.\n\r\n\rZelto Cannot Process This PAYMENT!!!");
}

// One text names several causes, a vehicle already paid, a changed fee or a deleted receipt, so it
// does not tell the cashier which one applied.
QString notPostedMessage()
{
    return QStringLiteral("At Least One Selected Vehicle HAS ALREADY BEEN PAID or HAS ANY BUYER FEE CHANGED or\n\r"
                          "Your Buyer Receipt, You Are Working At, WAS DELETED By Another Zelto User.\n\r\n\r"
                          "Zelto Cannot Process This PAYMENT!!!");
}

} // namespace BuyerPosting
