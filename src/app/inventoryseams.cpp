/*
 * Opens the fee plan windows of the parties code for the car editor, through a static object in
 * the registry.
 */
#include "app/inventoryseams.h"

#include "frame/tabs/frameregistry.h"
#include "inventory/careditorseams.h"
#include "inventory/editcar.h"
#include "parties/buyerfeeplans.h"
#include "parties/vendorfeeplans.h"

namespace {

class CarEditorWindows final : public TCarEditorWindows
{
public:
    void VendorFeePlans(TfrmEditCar &editor, qint64 vendorId) override
    {
        // A local window with the editor as parent: it is destroyed on return, before its parent.
        TfrmVFP plans(&editor, editor.DataModule());
        plans.Execute(vendorId, false);
    }

    void BuyerFeePlans(TfrmEditCar &editor) override { ShowBuyerFeePlans(&editor, editor.DataModule()); }
};

} // namespace

void ProvideInventorySeams(TFrameRegistry &registry)
{
    static CarEditorWindows windows;
    registry.ProvideSeam<TCarEditorWindows>(windows);
}
