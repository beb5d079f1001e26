// The charge actions of a vehicle's charges window: a charge added, edited or deleted through
// "Edit Charge", the vendor's default charges, the fee plan's recalculations, a plan charge locked,
// the tow fee, and the charges moved to the vendor company's A/R.
#include "accounting/vehiclecharges.h"

#include "accounting/addallcharges.h"
#include "common/paramlist.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "contracts/printing.h"
#include "frame/interaction/interaction.h"
#include "frame/tabs/seam.h"

#include <QAction>
#include <QLineEdit>

namespace {

// What "Edit Charge" writes of every charge, and of a manual one besides. The editor shows the
// day only: a date left as it was keeps its time of day.
const QString kEditedColumns = QStringLiteral(
    "charge_date = case when trunc(charge_date) = cast(:charge_date as date) then charge_date else cast(:charge_date as date) end, "
    "comments = nullif(:comments, ''), groupingname = nullif(:groupingname, ''), "
    "reportingcolumn = cast(nullif(:reportingcolumn, '') as integer), income_acct = nullif(:income_acct, ''), "
    "cost_acct = nullif(:cost_acct, ''), cost_amt = cast(nullif(:cost_amt, '') as numeric)");
// Added to the columns above when EditCharge updates a manual charge. The plan ids arrive as text,
// so "12" is stored as 12 and an empty string becomes null instead of failing the cast.
const QString kManualColumns = QStringLiteral(
    "charge_type_id = :charge_type_id, charge_name = :charge_name, amount = cast(:amount as numeric), "
    "vfp_id = cast(nullif(:vfp_id, '') as integer), fp_charge_id = cast(nullif(:fp_charge_id, '') as integer), "
    "vfp_charge_id = cast(nullif(:vfp_charge_id, '') as integer)");

} // namespace

// Runs the dialog on a blank charge and inserts what it accepted. The id is drawn only after OK,
// so a cancelled dialog uses up no sequence number, and before the insert, so that the new row can
// be found again in the list.
void TfrmEditCharges::AddCharge()
{
    if (!adsMaster->Active() || !confirmBilledChange())
        return;
    // The dialog object is reused from charge to charge. Its data module and plan must be set
    // before Load, because the query for the offered charge names reads both.
    frmEditCharge->DataModule = DataModule();
    frmEditCharge->PlanId = PlanId;
    // The type stays 0, so Load selects no charge type and puts the focus on that box; the charge
    // id 0 passed below leaves the source data empty.
    TVehicleCharge charge;
    charge.Date = QDate::currentDate();
    frmEditCharge->Load(charge, 0, false, false, DataModule() && DataModule()->IsPrivilegedUser());
    if (frmEditCharge->exec() != QDialog::Accepted)
        return;
    // If the sequence cannot be read, the action ends before anything is written.
    qint64 id = 0;
    if (!attempt([this, &id] { id = NextSequenceValue(SequenceName); }))
        return;
    // The parameter names are those bindEditedCharge looks for. The id and the vehicle are bound
    // here because the dialog's charge does not carry them.
    adsCharge->SetSQL(QStringLiteral(
        "insert into pl_inventory_charges (id, inventory_id, charge_type_id, charge_name, amount, charge_date, comments, vfp_id, "
        "fp_charge_id, vfp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt) "
        "values (:id, :inventory_id, :charge_type_id, :charge_name, cast(:amount as numeric), cast(:charge_date as date), "
        "nullif(:comments, ''), cast(nullif(:vfp_id, '') as integer), cast(nullif(:fp_charge_id, '') as integer), "
        "cast(nullif(:vfp_charge_id, '') as integer), nullif(:groupingname, ''), cast(nullif(:reportingcolumn, '') as integer), "
        "nullif(:income_acct, ''), nullif(:cost_acct, ''), cast(nullif(:cost_amt, '') as numeric))"));
    adsCharge->ParamByName(QStringLiteral("id"))->SetValue(id);
    adsCharge->ParamByName(QStringLiteral("inventory_id"))->SetValue(Id);
    bindEditedCharge();
    // A negative result means that the statement failed, so there is no new row to show.
    if (runChargeStatement() < 0)
        return;
    actRefreshGridExecute();
    // The new id can be located only once the list has been read again.
    adsMaster->Locate(IdFieldName, id);
}

// Edits the stored row rather than the list's copy: the list query has no plan ids, grouping name,
// accounts or cost amount, and saving without them would blank those columns.
void TfrmEditCharges::EditCharge()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() || !confirmBilledChange())
        return;
    // Taken before the dialog opens, so the update goes to the charge the user chose.
    const qint64 id = adsMaster->FieldByName(IdFieldName)->AsInteger();
    // The fee calculation's charges keep their type, name and amount; a privileged user may
    // still move one's date.
    const bool automatic = adsMaster->FieldByName(QStringLiteral("was_automatic"))->AsInteger() > 0;
    // Passed to Load twice: once to let the date of an automatic charge move, once to let the
    // reporting data be retyped.
    const bool privileged = DataModule() && DataModule()->IsPrivilegedUser();
    // If the row has been deleted since the list was read, readCharge gives a blank charge, and an
    // update by this id then matches no row.
    TVehicleCharge stored;
    if (!attempt([this, id, &stored] { stored = readCharge(id); }))
        return;
    frmEditCharge->DataModule = DataModule();
    frmEditCharge->PlanId = PlanId;
    frmEditCharge->Load(stored, id, automatic, privileged, privileged);
    if (frmEditCharge->exec() != QDialog::Accepted)
        return;
    // An automatic charge is written without the manual columns, so even an accepted dialog leaves
    // its type, name, amount and plan ids as the fee calculation set them.
    if (automatic) {
        adsCharge->SetSQL(QStringLiteral("update pl_inventory_charges set %1 where id = :id").arg(kEditedColumns));
    } else {
        // A charge the fee calculation has taken over meanwhile is left to it.
        adsCharge->SetSQL(QStringLiteral("update pl_inventory_charges set %1, %2 where id = :id and nvl(was_automatic, 0) <= 0")
                              .arg(kManualColumns, kEditedColumns));
    }
    // Binding has to follow SetSQL: bindEditedCharge looks up its names in the current statement
    // and skips those it lacks, such as amount for an automatic charge.
    bindEditedCharge();
    adsCharge->ParamByName(QStringLiteral("id"))->SetValue(id);
    // A charge another session deleted meanwhile is not there to change: say so.
    if (runChargeStatement() == 0)
        refuse(QStringLiteral("The charge was not saved: it is no longer there or the fee calculation has taken it over."));
    // The list is read again after a refusal too, so that it shows what is stored now.
    actRefreshGridExecute();
}

// Tells two outcomes apart: 0 rows means that the statement ran but the charge was already gone,
// and brings the message below; a failed statement gives -1 and does not.
void TfrmEditCharges::DeleteCharge()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() || !confirmBilledChange())
        return;
    if (!confirm(QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this charge?")))
        return;
    adsCharge->SetSQL(QStringLiteral("delete from pl_inventory_charges where id = :id"));
    adsCharge->ParamByName(QStringLiteral("id"))->SetValue(adsMaster->FieldByName(IdFieldName)->AsInteger());
    if (runChargeStatement() == 0)
        refuse(QStringLiteral("The charge was not deleted: it is no longer there."));
    actRefreshGridExecute();
}

// Adds the missing defaults in one insert from a select: those flagged auto that belong to no plan
// or to the vehicle's plan. With defaults A, B and C and a vehicle that has B, two rows are added.
// A default without a name is stored as a single space, and the duplicate test compares with that
// same space, so running this twice does not add it twice.
void TfrmEditCharges::AddDefaultCharges()
{
    if (!adsMaster->Active() || !DataModule() || !confirmBilledChange())
        return;
    if (!confirm(QStringLiteral("Confirmation"), QStringLiteral("Do you really want to insert All Automatic Charges of this Vendor for this Vehicle?")))
        return;
    // A default the vehicle has already (same type and name) is not added again.
    adsCharge->SetSQL(QStringLiteral(
        "insert into pl_inventory_charges (charge_date, amount, inventory_id, charge_type_id, comments, charge_name, vfp_id, fp_charge_id, "
        "vfp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt) "
        "select trunc(sysdate()), nvl(M.charge_amount, 0), :inventory_id, M.charge_type, null, nvl(M.charge_name, ' '), M.vfp_id, "
        "M.fp_charge_id, M.vfp_charge_id, M.grouping_name, M.reporting_column, M.income_acct, M.cost_acct, M.cost_amount "
        "from v_pl_manual_charges M where M.vendor_domain_id = :domain_id and nvl(M.auto, 0) > 0 and nvl(M.vfp_id, 0) in (0, :plan_id) "
        "and not exists (select 1 from pl_inventory_charges P where P.inventory_id = :inventory_id and P.charge_type_id = M.charge_type "
        "and P.charge_name = nvl(M.charge_name, ' '))"));
    adsCharge->ParamByName(QStringLiteral("inventory_id"))->SetValue(Id);
    adsCharge->ParamByName(QStringLiteral("domain_id"))->SetValue(DataModule()->Session.VendorDomainId);
    adsCharge->ParamByName(QStringLiteral("plan_id"))->SetValue(PlanId);
    // Negative when the insert failed, 0 when there was nothing left to add, otherwise the number
    // of charges added.
    const qint64 added = runChargeStatement();
    if (added < 0)
        return;
    if (added == 0)
        Interaction().Inform(this, QStringLiteral("Information"),
                             QStringLiteral("The vehicle has every default charge already."));
    actRefreshGridExecute();
}

// The dialog does the adding for this vehicle and plan. Its result 1 is what makes the list be
// read again; after another result the rows stay as they are.
void TfrmEditCharges::AddAllAdvCharges()
{
    if (!adsMaster->Active() || !DataModule())
        return;
    TfrmAddAllCharges editor(this, DataModule());
    editor.PlanId = PlanId;
    if (editor.Execute(Id) == 1)
        actRefreshGridExecute();
}

// The tow fee is a column of the vehicle, not a charge, so this updates pl_inventory and rereads
// the car while the list of charges is left alone.
void TfrmEditCharges::EditTowFee()
{
    if (!DataModule() || !adsCar->Active() || adsCar->IsEmpty())
        return;
    // The fee is asked on the filter dialog's value page, preset to the shown one.
    TFilterAnswer answer;
    answer.Value = edTowFee->text();
    if (!TSeam<TPrintingContract>::Get().AskFilterValue(this, 2, QStringLiteral("Filter Dialog"), QStringLiteral("Tow Fee"), QString(),
                                                  answer))
        return;
    const QString fee = answer.Value;
    // Read as the user types amounts ("1,250.00" too); what cannot be read changes nothing.
    const std::optional<Money> value = ReadAmount(fee, QStringLiteral("Tow Fee"), nullptr);
    // No value means that the text could not be read as an amount; leaving here keeps the stored
    // fee.
    if (!value) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Zelto cannot recognize this value as a Tow Fee!!!"));
        return;
    }
    ParamList params;
    params.add(QStringLiteral("fee"), QVariant::fromValue(*value));
    params.add(QStringLiteral("id"), qint64(Id));
    if (!DataModule()->ExecSQL(QStringLiteral("update pl_inventory set tow_fee = :fee where id = :id"), params))
        Interaction().Error(this, QStringLiteral("Error"), DataModule()->LastSQLError());
    // Read again even when the update failed, so that the box shows the stored fee and not the
    // typed one.
    attempt([this] { readCar(); });
    showTowFee();
}

// The server recalculates by vehicle id alone, so the selected row does not matter. The list is
// read again only if the call succeeded.
void TfrmEditCharges::RecalcVFP()
{
    if (!confirmBilledChange())
        return;
    // The parameter's name is passed along because the procedures called from here name the
    // vehicle id differently.
    if (callProcedure(QStringLiteral("PKG_PL_VFP.RECALC_VFP"), QStringLiteral("IID")))
        actRefreshGridExecute();
}

// Has the same guard and the same refresh on success as RecalcVFP, but runs the procedure for the
// estimated fees.
void TfrmEditCharges::RecalcEstimatedCharges()
{
    if (!confirmBilledChange())
        return;
    if (callProcedure(QStringLiteral("PKG_PL_SCHED.PL_CALCULATE_CAR_VENDOR_FEES"), QStringLiteral("IINVENTORYID")))
        actRefreshGridExecute();
}

// One action for both directions: the current row's flag decides which question is asked and which
// statement runs.
void TfrmEditCharges::LockCharge()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() || !DataModule())
        return;
    const bool locked = adsMaster->FieldByName(QStringLiteral("vfp_locked"))->AsInteger() != 0;
    if (locked ? !confirm(QStringLiteral("VFP Unlock Charge..."), QStringLiteral(" Do you really want to UNLOCK this VFP charge?"))
               : !confirm(QStringLiteral("VFP Lock Charge..."), QStringLiteral(" Do you really want to LOCK this VFP charge?")))
        return;
    // Unlocked is stored as null, not 0; the list query turns null into 0, which is what the test
    // above reads.
    adsCharge->SetSQL(locked ? QStringLiteral("update pl_inventory_charges set vfp_locked = null where id = :id")
                             : QStringLiteral("update pl_inventory_charges set vfp_locked = 1 where id = :id"));
    adsCharge->ParamByName(QStringLiteral("id"))->SetValue(adsMaster->FieldByName(IdFieldName)->AsInteger());
    if (runChargeStatement() == 0)
        refuse(QStringLiteral("The charge was not changed: it is no longer there."));
    actRefreshGridExecute();
}

// The car is read again first, because the vendor may have been billed since the window opened and
// the action was enabled from the earlier reading.
void TfrmEditCharges::MoveChargesToAR()
{
    if (!DataModule() || !attempt([this] { readCar(); }) || adsCar->IsEmpty())
        return;
    // Unlike the other changes to a billed vehicle, which ask and may go on, this one stops when a
    // billed date is set.
    if (!adsCar->FieldByName(QStringLiteral("vendor_billed_date"))->AsString().trimmed().isEmpty()) {
        Interaction().Inform(
            this, QStringLiteral("Information"),
            QStringLiteral("This Car Has Vendor Billed Date Set.\r\nThe Invoice might be already sent to Vendor!\r\nYou "
                           "Cannot Move ALL These Charges To Vendor Company A/R."));
        return;
    }
    if (!confirm(QStringLiteral("Confirmation"), QStringLiteral("Do You Want To Move ALL These Charges To Vendor Company A/R?")))
        return;
    if (callProcedure(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.PL_MOVE_CHARGES_TO_AR"), QStringLiteral("IINVENTORY_ID")))
        actRefreshGridExecute();
}
