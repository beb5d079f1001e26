/*
 * Runs one server procedure for a vehicle and turns a ZException into a message box and a false
 * result.
 */
#include "frame/datamodule/vendorfees.h"

#include "common/zexception.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

bool RecalcVendorFees(TdmMain &dm, int inventoryId, QWidget *parent)
{
    try {
        // Built inside the try, so a ZException from the set-up is reported like one from the call
        // itself.
        TAstaClientDataSet call(nullptr, dm.DataConnection());
        call.SetStoredProcName(QStringLiteral("PKG_PL_SCHED.PL_CALCULATE_CAR_VENDOR_FEES"));
        call.AddParam(QStringLiteral("IINVENTORYID"), ParamDirection::Input, ParamType::Integer)->SetValue(inventoryId);
        call.ExecProc();
    } catch (const ZException &error) {
        Interaction().Error(parent, QStringLiteral("Error"), error.message());
        return false;
    }
    return true;
}
