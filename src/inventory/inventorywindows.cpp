#include "inventory/inventorywindows.h"

#include "frame/tabs/frameregistry.h"

void RegisterInventoryWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmLocate>("TfrmLocate");
    registry.AddTabWindow<TfrmActive>("TfrmActive");
    registry.AddTabWindow<TfrmTitles>("TfrmTitles");
    registry.AddTabWindow<TfrmWorkflow>("TfrmWorkflow");
}
