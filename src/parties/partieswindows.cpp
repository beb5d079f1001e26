#include "parties/partieswindows.h"

#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "parties/buyerfeeplans.h"
#include "parties/buyers.h"
#include "parties/buyersignin.h"
#include "parties/dealerstab.h"
#include "parties/feeplanlists.h"

void RegisterPartiesWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmBuyers>("TfrmBuyers");
    registry.AddTabWindow<TfrmInsCompanies>("TfrmInsCompanies");
    registry.AddTabWindow<TfrmDealers>("TfrmDealers");
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        // The sale-day sign-in desk, for the active auction (the menu's rule keeps it to one).
        window.AddMenuEntries({{QStringLiteral("Auctions1"), QStringLiteral("actBuyerSignInOut"),
                                QStringLiteral("Buyer Sign In/Out..."), {}, {}, {}, [&window, dataModule] {
                                    if (dataModule)
                                        ShowBuyerSignIn(*dataModule, &window);
                                }}});
        window.AddMenuEntries({{QStringLiteral("mnuTools"), QStringLiteral("actAssignGlobalFP"), QStringLiteral("Assign Global FPs..."),
                                {}, {}, {}, [&window, dataModule] { ShowGlobalFeePlans(&window, dataModule); }},
                               {QStringLiteral("mnuTools"), QStringLiteral("actBFP"), QStringLiteral("Buyer Fee Plans (BFP)..."), {}, {}, {},
                                [&window, dataModule] { ShowBuyerFeePlans(&window, dataModule); }}});
    });
}
