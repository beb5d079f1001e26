#include "app/intakeseams.h"

#include "frame/datamodule/dmmain.h"
#include "frame/tabs/frameregistry.h"
#include "intake/intakeseams.h"
#include "intake/towdeskseams.h"
#include "parties/vendoreditor.h"
#include "parties/vendororgbox.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/towcalls.h"
#include "printing/labels/labelprint.h"

#include <memory>

namespace {

class IntakePrints final : public TIntakePrints
{
public:
    void PreviewPickupOrder(int inventoryId) override { ::PreviewPickupOrder(inventoryId); }
    void PrintPickupOrder(int inventoryId, bool secondCopy) override { ::PrintPickupOrder(inventoryId, secondCopy); }
    void EmailPickupOrder(int inventoryId, const QString &recipient, const QString &name) override
    {
        ::EmailPickupOrder(inventoryId, recipient, name);
    }
    void PreviewInventorySheet(int inventoryId) override { ::PreviewInventorySheet(inventoryId); }
    void PrintInventorySheet(int inventoryId, bool secondCopy) override { ::PrintInventorySheet(inventoryId, secondCopy); }
    void EmailInventorySheet(int inventoryId, const QString &recipient, const QString &name) override
    {
        ::EmailInventorySheet(inventoryId, recipient, name);
    }
    void PreviewCarStickers(int inventoryId) override { ::PreviewCarStickers(inventoryId); }
    void PrintCarStickers(int inventoryId) override { ::PrintCarStickers(inventoryId); }
    void EmailCarStickers(int inventoryId, const QString &recipient, const QString &name) override
    {
        ::EmailCarStickers(inventoryId, recipient, name);
    }
    void EmailPickupOrderAndStickers(int inventoryId, const QString &recipient, const QString &name) override
    {
        ::EmailPickupOrderAndStickers(inventoryId, recipient, name);
    }
    void PrintFileLabel(TdmMain &dataModule, int inventoryId) override { ::PrintFileLabel(&dataModule, inventoryId); }
};

class VendorEntityWindows final : public TVendorEntityWindows
{
public:
    bool EditEntity(TdmMain *dataModule, QWidget *parent, int type, qint64 companyId, qint64 &id) override
    {
        std::unique_ptr<TfrmEditVendorOrgbox> editor;
        if (type == 1)
            editor = std::make_unique<TfrmEditVendorOffice>(parent, dataModule);
        else {
            auto representative = std::make_unique<TfrmEditVendorAdjuster>(parent, dataModule);
            // A representative made from the picker is the record only (quick-add mode).
            representative->SimpleMode = id <= 0;
            editor = std::move(representative);
        }
        editor->PresetType = type;
        editor->SetDomainId(dataModule ? dataModule->Session.VendorDomainId : 0);
        editor->SetCompanyId(companyId);
        const bool insert = id <= 0;
        if (editor->Execute(insert ? QVariant() : QVariant(id), insert) != 1)
            return false;
        if (insert)
            id = editor->NewOrgboxId;
        return true;
    }
};

class TowDeskPrints final : public TTowDeskPrints
{
public:
    void TowInvoice(int callId, int detailId) override { PrintTowCallInvoice(callId, detailId, false); }
    void AutoClubInvoice(int callId, int detailId) override { PrintAutoClubInvoice(callId, detailId, false); }
    void TowCallDetails(int callId, int detailId) override { PrintTowCallDetails(callId, detailId, false); }
    void StorageInvoice(int inventoryId) override { PrintStorageInvoice(inventoryId, false); }
};

class TowDeskWindows final : public TTowDeskWindows
{
public:
    void EditCaller(TdmMain &dataModule, QWidget *parent, qint64 companyId) override
    {
        TfrmEditVendor editor(parent, &dataModule);
        editor.DomainId = dataModule.Session.VendorDomainId;
        editor.Execute(companyId, false);
    }
};

} // namespace

void ProvideIntakeSeams(TFrameRegistry &registry)
{
    static IntakePrints prints;
    static VendorEntityWindows vendorEntities;
    static TowDeskPrints towPrints;
    static TowDeskWindows towWindows;
    registry.ProvideSeam<TIntakePrints>(prints);
    registry.ProvideSeam<TVendorEntityWindows>(vendorEntities);
    registry.ProvideSeam<TTowDeskPrints>(towPrints);
    registry.ProvideSeam<TTowDeskWindows>(towWindows);
}
