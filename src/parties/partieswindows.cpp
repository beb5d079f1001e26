#include "parties/partieswindows.h"

#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "parties/buyersignin.h"

void RegisterPartiesWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmBuyers>("TfrmBuyers");
    registry.AddTabWindow<TfrmInsCompanies>("TfrmInsCompanies");
    registry.AddTabWindow<TfrmDealers>("TfrmDealers");
    // The sale-day sign-in desk, for the active auction (the menu's rule keeps it to one).
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        window.AddMenuEntries({{QStringLiteral("Auctions1"), QStringLiteral("actBuyerSignInOut"),
                                QStringLiteral("Buyer Sign In/Out..."), {}, {}, {}, [&window, dataModule] {
                                    if (dataModule)
                                        ShowBuyerSignIn(*dataModule, &window);
                                }}});
    });
}
