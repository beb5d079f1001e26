/*
 * Hosts the prints that read vehicles by a list of assignment ids. The constructor gives adsMaster
 * its query, SetAssignmentIds checks and binds the list, and the run hooks open the dataset before
 * the output and close it after. The ids must therefore be set before the report is run. The
 * invoice host builds on this and adds a second dataset for one invoice row.
 */
#include "printing/host/frassignment.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/host/reporttext.h"

#include <QRegularExpression>

namespace {

// A vehicle comment value with its tag and colon taken off, trimmed.
QString commentValue(const char *tag)
{
    // Both %1 marks are filled by the one arg call. For [LOSS_CAUSE] the database fetches that
    // comment, cuts out "[LOSS_CAUSE]:" and trims what is left.
    return QStringLiteral("trim(replace(pl_get_car_comment(I.id, sysdate(), '%1'), '%1:', ''))")
        .arg(QLatin1String(tag));
}

// The charges of the row's vehicle, summed, with an extra condition.
QString chargeSum(const QString &condition)
{
    // A null amount counts as 0, but a vehicle with no matching charge gets null, because sum over
    // no rows is null.
    return QStringLiteral("(select sum(nvl(CH.amount, 0)) from pl_inventory_charges CH where CH.inventory_id = I.id%1)")
        .arg(condition);
}

} // namespace

// Each fragment with a %1 has its own arg call, so one column's text cannot fill another's mark.
// The left joins keep a vehicle in the result when it has no DMV, lien holder or yard row. A bound
// text of "12,15" becomes the array {12,15} and selects those two ids.
QString TfrmFRAssignmentBase::AssignmentSql()
{
    // Starts with " and" because chargeSum puts the condition directly behind its own where
    // clause.
    const QString advance = QStringLiteral(" and CH.charge_type_id = 5");
    // The ids travel as one bound text and are split by the database, so no id text ever
    // becomes part of the statement.
    return QStringLiteral("select I.*,\n"
                          "  trim(concat(I.phone_business, ' ', I.phone_home)) as location_phone,\n"
                          "  Y.address1 as yard_address,\n"
                          "  concat(Y.city, ', ', Y.state, ' ', Y.zip) as yard_csz,\n"
                          "  Y.phone as yard_phone,\n"
                          "  Y.fax as yard_fax,\n")
           + QStringLiteral("  %1 as pool_charges,\n").arg(chargeSum(QString()))
           + QStringLiteral("  %1 as adv_charges,\n").arg(chargeSum(advance))
           + QStringLiteral("  %1 as adv_storage_charges,\n")
                 .arg(chargeSum(advance + QStringLiteral(" and upper(CH.charge_name) like '%STORAGE%'")))
           + QStringLiteral("  %1 as adv_tow_charges,\n")
                 .arg(chargeSum(advance + QStringLiteral(" and upper(CH.charge_name) like '%TOW%'")))
           + QStringLiteral("  (select LC.loss_code from vw_pl_loss_codes LC where LC.inventory_id = I.id limit 1) as loss_code,\n"
                            "  (select LC.loss_code_full from vw_pl_loss_codes LC where LC.inventory_id = I.id limit 1)"
                            " as loss_code_full,\n"
                            "  (select case when V.show_name_on_sticker = 1 then V.name else '' end from pl_company V"
                            " where V.id = I.vendor_id) as sticker_vendor_name,\n")
           + QStringLiteral("  %1 as loss_cause,\n").arg(commentValue("[LOSS_CAUSE]"))
           + QStringLiteral("  %1 as third_party,\n").arg(commentValue("[3RD_PARTY]"))
           + QStringLiteral("  %1 as adv_storage_per_day,\n").arg(commentValue("[ADV_STORAGE_PER_DAY]"))
           + QStringLiteral("  case when upper(%1) = 'YES' then 'Notify salvage manager once vehicle is delivered as this is "
                            "a **20 Point** move.' else '' end as twenty_point,\n")
                 .arg(commentValue("[20_POINT]"))
           + QStringLiteral("  II.lienholder_name as lienholder_dmv,\n"
                            "  C.name as lienholder_name,\n"
                            "  C.address as lienholder_address,\n"
                            "  C.city as lienholder_city,\n"
                            "  C.state as lienholder_state,\n"
                            "  C.zip as lienholder_zip,\n"
                            "  C.phone as lienholder_phone,\n"
                            "  C.fax as lienholder_fax,\n"
                            "  C.email as lienholder_email,\n"
                            "  II.owner_name, II.owner_address, II.owner_city, II.owner_state, II.owner_zip\n"
                            "from vw_pl_assignment_vendor I\n"
                            "  left join pl_inventory_dmv II on II.inventory_id = I.id\n"
                            "  left join pl_company C on C.id = II.lienholder_id\n"
                            "  left join pl_location Y on Y.id = I.location_id\n"
                            "where I.id = any(cast(string_to_array(cast(:assignment_id as text), ',') as bigint[]))");
}

TfrmFRAssignmentBase::TfrmFRAssignmentBase(TdmMain *dataModule, QWidget *parent)
    : TfrmFRBase(dataModule, parent)
{
    setObjectName(QStringLiteral("frmFRAssignmentBase"));
    // The SQL is set before the look-up below, since assignment_id is named in that text.
    adsMaster->SetSQL(AssignmentSql());
    if (TParam *param = adsMaster->FindParam(QStringLiteral("assignment_id")))
        param->SetDataType(ParamType::String);
}

bool TfrmFRAssignmentBase::SetAssignmentIds(const QString &ids)
{
    const QString problem = CheckReportParam(QStringLiteral("assignment_id"), ids);
    QString kept;
    if (problem.isEmpty()) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        // Blanks go only after the check has accepted the text, so "12, 15" would be kept as
        // "12,15".
        kept = QString(ids).remove(blanks);
    }
    // Stored on refusal too, as an empty text, so the ids of an earlier call cannot be printed by
    // mistake.
    m_assignmentIds = kept;
    if (TParam *param = adsMaster->FindParam(QStringLiteral("assignment_id"))) {
        param->SetValue(kept);
        // Set again after the value, so the list is bound as text whatever type SetValue leaves
        // behind; the query casts it itself.
        param->SetDataType(ParamType::String);
    }
    if (!problem.isEmpty()) {
        ShowMessage(problem);
        return false;
    }
    return true;
}

// The kept ids decide, not the bound parameter: an assignment_id given only through Execute's
// params does not open the dataset here.
void TfrmFRAssignmentBase::BeforeRun()
{
    // Without ids (none given, or a list that was refused) there is nothing to read.
    if (m_assignmentIds.isEmpty())
        return;
    // Closing first makes Open read again with the ids bound now, even if the dataset was still
    // open.
    adsMaster->Close();
    adsMaster->Open();
}

void TfrmFRAssignmentBase::AfterRun()
{
    adsMaster->Close();
}

TfrmFRInvoiceBase::TfrmFRInvoiceBase(TdmMain *dataModule, QWidget *parent)
    : TfrmFRAssignmentBase(dataModule, parent)
    , adsInvoice(new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr))
{
    setObjectName(QStringLiteral("frmFRInvoiceBase"));
    adsInvoice->setObjectName(QStringLiteral("adsInvoice"));
    // Only the statement is set here; id has to be bound before the dataset is opened.
    adsInvoice->SetSQL(QStringLiteral("select * from nw_invoice where id = :id"));
}
