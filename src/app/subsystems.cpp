/*
 * Takes one registry through the registration function of each subsystem in turn, windows and
 * reports first, then printing, configuration and lookups. The calls share nothing here but that
 * registry, and a new subsystem joins the client by a further call.
 */
#include "app/subsystems.h"

#include "accounting/accountingwindows.h"
#include "auctions/auctionswindows.h"
#include "frame/config/configcontract.h"
#include "frame/lookups/lookupscontract.h"
#include "intake/intakewindows.h"
#include "inventory/inventoryreports.h"
#include "inventory/inventorywindows.h"
#include "parties/partieswindows.h"
#include "printing/printingservices.h"
#include "reports/reportswindows.h"

void RegisterSubsystems(TFrameRegistry &registry)
{
    RegisterReportsWindows(registry);
    RegisterInventoryWindows(registry);
    RegisterInventoryReports(registry);
    RegisterIntakeWindows(registry);
    RegisterAuctionsWindows(registry);
    RegisterAccountingWindows(registry);
    RegisterPartiesWindows(registry);
    ProvidePrinting(registry);
    ProvideConfiguration(registry);
    ProvideLookups(registry);
}
