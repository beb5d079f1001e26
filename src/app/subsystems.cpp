#include "app/subsystems.h"

#include "accounting/accountingwindows.h"
#include "auctions/auctionswindows.h"
#include "intake/intakewindows.h"
#include "inventory/inventorywindows.h"
#include "parties/partieswindows.h"
#include "reports/reportswindows.h"

void RegisterSubsystems(TFrameRegistry &registry)
{
    RegisterReportsWindows(registry);
    RegisterInventoryWindows(registry);
    RegisterIntakeWindows(registry);
    RegisterAuctionsWindows(registry);
    RegisterAccountingWindows(registry);
    RegisterPartiesWindows(registry);
}
