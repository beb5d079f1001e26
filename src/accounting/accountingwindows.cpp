#include "accounting/accountingwindows.h"

#include "accounting/accountingtab.h"
#include "accounting/caraccountingdata.h"
#include "accounting/carfloorplan.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/frameregistry.h"

void RegisterAccountingWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmDeficit>("TfrmDeficit");
    registry.AddTabWindow<TfrmAccounting>("TfrmAccounting");
    // A vehicle's floor plan payment and accounting journal, from the vehicle lists.
    TfrmChildCarData::OpenFloorPlan = [](TfrmChildCarData &list, qint64 inventoryId) {
        auto *dataModule = qobject_cast<TdmMain *>(list.DataModule());
        return dataModule && TfrmEditCarFloorPlan(&list, dataModule).Execute(inventoryId, false) == ModalResult::Ok;
    };
    TfrmChildCarData::OpenAccountingData = [](TfrmChildCarData &list, qint64 inventoryId) {
        if (auto *dataModule = qobject_cast<TdmMain *>(list.DataModule()))
            TfrmAccountingData(&list, dataModule).Execute(int(inventoryId));
    };
}
