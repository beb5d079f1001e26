#include "app/saledayseams.h"

#include "auctions/vbbidders.h"
#include "auctions/virtualbidding.h"
#include "auctions/virtualbiddingwholecars.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/menus/saledayseams.h"
#include "frame/tabs/frameregistry.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/vehiclereports.h"

namespace {

// One live bidding console of each kind and one on-line bidder history for the program's life,
// made once the main window has its data module.
class SaleDayWindows final : public TSaleDayWindows
{
public:
    void Bind(TfrmMainBase &window, TdmMain *dataModule)
    {
        m_dataModule = dataModule;
        m_console = new TfrmVirtualBidding(dataModule, &window);
        // Pools that auction whole cars run their clerks' consoles by the user setting VBSCREEN.
        m_wholeCars = new TfrmVirtualBiddingWholeCars(dataModule, &window);
        m_bidders = new TfrmVBBidders(&window, dataModule);
    }

    int RunSaleLineConsole(const TConsoleRun &run) override
    {
        if (!m_console)
            return 0;
        // The auto-auctioneer runs the salvage console only (the menu tells a whole-car clerk).
        TfrmVirtualBidding *chosen = m_dataModule->Session.VBScreenKind == 2 && !run.Auto ? m_wholeCars : m_console;
        return chosen->RunForSaleLine(run);
    }

    void ShowAuctionBidders(int auctionId) override
    {
        if (m_bidders)
            m_bidders->Execute(auctionId);
    }

private:
    TdmMain *m_dataModule = nullptr;
    TfrmVirtualBidding *m_console = nullptr;
    TfrmVirtualBiddingWholeCars *m_wholeCars = nullptr;
    TfrmVBBidders *m_bidders = nullptr;
};

class SaleDayPrints final : public TSaleDayPrints
{
public:
    void PrintClerksListWithOnlineBids() override { ::PrintClerksListWithOnlineBids(); }

    int SelectIdFromQuery(TdmMain *dataModule, QWidget *parent, const QString &caption, const QString &sql) override
    {
        QString name;
        return SelectIDFromQuery(dataModule, caption, sql, name, parent);
    }
};

} // namespace

void ProvideSaleDaySeams(TFrameRegistry &registry)
{
    static SaleDayWindows windows;
    static SaleDayPrints prints;
    registry.ProvideSeam<TSaleDayWindows>(windows);
    registry.ProvideSeam<TSaleDayPrints>(prints);
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) { windows.Bind(window, dataModule); });
}
