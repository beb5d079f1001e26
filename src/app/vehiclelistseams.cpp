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
#include "parties/buyereditor.h"
#include "parties/buyerorgbox.h"
#include "parties/vendoreditor.h"
#include "parties/vendororgbox.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/labels/labelprint.h"
#include "printing/labels/printcard.h"

#include <QPointer>

#include <memory>

namespace {

TdmMain *dataModuleOf(TfrmChildCarData &list)
{
    return qobject_cast<TdmMain *>(list.DataModule());
}

// The captions of the detail panel open the party editors and the configuration's yards, each
// over the list's data module.
class VehicleDetailDoors final : public TVehicleDetailDoors
{
public:
    bool EditYard(TfrmChildCarData &list, qint64 yardId) override
    {
        TdmMain *dm = dataModuleOf(list);
        return dm && EditPoolYard(&list, dm, int(yardId));
    }

    bool EditVendor(TfrmChildCarData &list, qint64 vendorId) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return false;
        TfrmEditVendor editor(&list, dm);
        editor.DomainId = dm->Session.VendorDomainId;
        return editor.Execute(vendorId, false) == 1;
    }

    bool EditVendorOrgbox(TfrmChildCarData &list, qint64 orgboxId, int type, qint64 vendorId) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return false;
        const std::unique_ptr<TfrmEditVendorOrgbox> editor = NewVendorEntityEditor(type, &list, dm);
        editor->PresetType = type;
        editor->DomainId = dm->Session.VendorDomainId;
        editor->CompanyId = vendorId;
        return editor->Execute(orgboxId, false) == 1;
    }

    bool EditBuyer(TfrmChildCarData &list, qint64 companyId, qint64 bidderId) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return false;
        TfrmEditBuyer editor(&list, dm);
        editor.DomainId = dm->Session.BuyerDomainId;
        editor.FocusBidderId = bidderId;
        return editor.Execute(companyId, false) == 1;
    }

    bool EditBidder(TfrmChildCarData &list, qint64 companyId, qint64 bidderId) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return false;
        TfrmEditBuyerOrgbox editor(&list, dm);
        editor.DomainId = dm->Session.BuyerDomainId;
        editor.CompanyId = companyId;
        editor.PresetType = 6;
        return editor.Execute(bidderId, false) == 1;
    }
};

class VehicleListPrints final : public TVehicleListPrints
{
public:
    void PrintCarLabel(TfrmChildCarData &list, qint64 inventoryId) override
    {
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
