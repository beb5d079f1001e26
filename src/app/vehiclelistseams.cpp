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
#include "inventory/alliendocs.h"
#include "inventory/assuresigndocs.h"
#include "inventory/carcomments.h"
#include "inventory/carcommentsreport.h"
#include "inventory/careditor.h"
#include "inventory/carslayout.h"
#include "inventory/commentmanager.h"
#include "inventory/docmanager.h"
#include "inventory/inventoryevents.h"
#include "inventory/lieninformation.h"
#include "inventory/settlementcalculator.h"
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

// The inventory subsystem's windows over the list's data module.
class VehicleListWindows final : public TVehicleListWindows
{
public:
    bool EditCar(TfrmChildCarData &list, qint64 inventoryId, int openMode) override
    {
        TdmMain *dm = dataModuleOf(list);
        return dm && OpenCarEditor(*dm, inventoryId, openMode) == 1;
    }

    qint64 AddNewAssignment(TfrmChildCarData &list) override
    {
        TdmMain *dm = dataModuleOf(list);
        qint64 id = 0;
        return dm && AddCarWithEditor(*dm, &id) == 1 ? id : 0;
    }

    void EditComments(TfrmChildCarData &list, qint64 inventoryId) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            EditCarComments(*dm, inventoryId);
    }

    void EditEvents(TfrmChildCarData &list, qint64 inventoryId) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            EditVehicleEvents(*dm, inventoryId, &list);
    }

    bool ShowSettlementCalculator(TfrmChildCarData &list, qint64 inventoryId) override
    {
        TdmMain *dm = dataModuleOf(list);
        return dm && ::ShowSettlementCalculator(*dm, inventoryId, &list);
    }

    void ShowCarsLayout(TfrmChildCarData &list, const QString &inventoryIds, qint64 yardId, const QString &yardName) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ::ShowCarsLayout(*dm, &list, inventoryIds, yardId, yardName);
    }

    void ShowSignatureDocs(TfrmChildCarData &list, qint64 inventoryId) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ShowSignatureDocuments(*dm, inventoryId, &list);
    }

    void ShowAllSignatureDocs(TfrmChildCarData &list) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ShowAllSignatureDocuments(*dm, &list);
    }

    void ShowAllLienDocs(TfrmChildCarData &list) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ShowAllLienDocuments(*dm, &list);
    }

    bool ShowLienInformation(TfrmChildCarData &list, qint64 inventoryId) override
    {
        TdmMain *dm = dataModuleOf(list);
        return dm && ::ShowLienInformation(*dm, inventoryId, &list) == 1;
    }

    void ReadBarcodes(TfrmChildCarData &list, const QString &mode) override
    {
        TdmMain *dm = dataModuleOf(list);
        if (!dm)
            return;
        if (mode == QLatin1String("VIN") || mode == QLatin1String("TITLE"))
            OpenCheckInReader(*dm, mode);
        else
            OpenTitleReader(*dm, mode);
        list.RefreshList(false);
    }

    void ShowDocuments(TfrmChildCarData &list, qint64 inventoryId, qint64 representativeId, qint64 officeId, qint64 bidderId,
                       const QString &excludeList) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ShowVehicleDocuments(*dm, inventoryId, representativeId, officeId, bidderId, excludeList);
    }
};

// The label prints and the comments report of the print engine.
class VehicleListPrints final : public TVehicleListPrints
{
public:
    void PrintCarLabel(TfrmChildCarData &list, qint64 inventoryId) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            PrintLabelForCar(dm, int(inventoryId), 0, 1);
    }

    void ShowCommentsReport(TfrmChildCarData &list, const QString &inventoryIds) override
    {
        if (TdmMain *dm = dataModuleOf(list))
            ShowCarCommentsReport(*dm, inventoryIds);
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
    void CommentManager(TdmMain &dm, qint64 vehicleId, qint64 vendorId, qint64 representativeId, qint64 officeId,
                        qint64 buyerCompanyId, qint64 bidderId) override
    {
        ShowCommentManager(dm, vehicleId, vendorId, representativeId, officeId, buyerCompanyId, bidderId);
    }
};

} // namespace

void ProvideVehicleListSeams(TFrameRegistry &registry)
{
    static VehicleDetailDoors detailDoors;
    static VehicleListWindows listWindows;
    static VehicleListPrints prints;
    static VehicleViewers viewers;
    registry.ProvideSeam<TVehicleDetailDoors>(detailDoors);
    registry.ProvideSeam<TVehicleListWindows>(listWindows);
    registry.ProvideSeam<TVehicleListPrints>(prints);
    registry.ProvideSeam<TVehicleViewers>(viewers);
}
