/*
 * Gives the intake windows their papers: pickup orders, inventory sheets, stickers and file
 * labels, to preview, print or mail. Each method of the one registered object hands its arguments
 * to the print function of the same name and keeps nothing between calls. The object is static, so
 * it stays valid after the registering function returns.
 */
#include "app/intakeseams.h"

#include "frame/datamodule/dmmain.h"
#include "frame/tabs/frameregistry.h"
#include "intake/intakeseams.h"
#include "printing/documents/intakeprints.h"
#include "printing/labels/labelprint.h"

namespace {

class IntakePrints final : public TIntakePrints
{
public:
    // The :: is needed in all these methods: the free functions share their names, and an
    // unqualified call would find the method itself and recurse without end.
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
    // The interface takes a reference, so the pointer passed on is never null.
    void PrintFileLabel(TdmMain &dataModule, int inventoryId) override { ::PrintFileLabel(&dataModule, inventoryId); }
};

} // namespace

void ProvideIntakeSeams(TFrameRegistry &registry)
{
    static IntakePrints prints;
    registry.ProvideSeam<TIntakePrints>(prints);
}
