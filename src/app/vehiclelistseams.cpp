/*
 * Gives the vehicle lists their way to the yard editor, the label prints and the partner update
 * windows. The lists know the interfaces alone; the adapters here find the data module, narrow the
 * ids to the int the other side takes, and open the window or print. They hold no state, so one
 * object of each serves all lists.
 */
#include "app/vehiclelistseams.h"

#include "frame/bases/childcardata.h"
#include "frame/bases/vehicledocuments.h"
#include "frame/bases/vehiclelistseams.h"
#include "frame/config/configmenus.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "frame/lookups/partnerupdates.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/tabs/frameregistry.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/labels/labelprint.h"
#include "printing/labels/printcard.h"

#include <QPointer>


namespace {

// Null when the list has no data module or one of another class, so callers test the result before
// using it.
TdmMain *dataModuleOf(TfrmChildCarData &list)
{
    return qobject_cast<TdmMain *>(list.DataModule());
}

// The captions of the detail panel open the configuration's yards over the list's data module.
class VehicleDetailDoors final : public TVehicleDetailDoors
{
public:
    bool EditYard(TfrmChildCarData &list, qint64 yardId) override
    {
        TdmMain *dm = dataModuleOf(list);
        // Without a data module the answer is false and no editor opens.
        return dm && EditPoolYard(&list, dm, int(yardId));
    }
};

class VehicleListPrints final : public TVehicleListPrints
{
public:
    void PrintCarLabel(TfrmChildCarData &list, qint64 inventoryId) override
    {
        // Without a data module the request ends here silently; the caller gets no result to
        // check.
        if (TdmMain *dm = dataModuleOf(list))
            PrintLabelForCar(dm, int(inventoryId), 0, 1);
    }

    void PrintMacroLabels(TfrmChildCarData &list, const QString &inventoryIds, const QString &macro, const QString &query, int copies,
                          bool skipBlankLines) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ::PrintMacroLabels(dm, inventoryIds, macro, query, copies, skipBlankLines);
    }
};

class VehicleViewers final : public TVehicleViewers
{
public:
    void IncomingPartnerUpdates(TdmMain &dm, QWidget *parent, const QString &partnerStock) override
    {
        // The window is a temporary destroyed at the end of this statement, so it lasts just as
        // long as ExecuteFor runs. The method below works the same way.
        TfrmCopartUpdates(parent, &dm).ExecuteFor(partnerStock);
    }
    void OutgoingPartnerUpdates(TdmMain &dm, QWidget *parent, qint64 inventoryId) override
    {
        TfrmToCopartUpdates(parent, &dm).Execute(int(inventoryId));
    }
};

} // namespace

void ProvideVehicleListSeams(TFrameRegistry &registry)
{
    static VehicleDetailDoors detailDoors;
    static VehicleListPrints prints;
    static VehicleViewers viewers;
    registry.ProvideSeam<TVehicleDetailDoors>(detailDoors);
    registry.ProvideSeam<TVehicleListPrints>(prints);
    registry.ProvideSeam<TVehicleViewers>(viewers);
}
