#include "auctions/auctionswindows.h"

#include "auctions/bidenter.h"
#include "auctions/buildsalelines.h"
#include "auctions/vbbidders.h"
#include "auctions/virtualbidding.h"
#include "frame/datamodule/dmmain.h"
#include "frame/menus/saledayhooks.h"
#include "frame/tabs/frameregistry.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

TfrmAuctions::TfrmAuctions(QWidget *parent)
    : TfrmChildCarData(parent)
{
    SetNames("frmAuctions", QStringLiteral("Auctions"));
    actBuildSaleLines = AddListActions({TListAction("actBuildSaleLines", QStringLiteral("Build Sale Lines..."), TActionRule::Always, [this] {
                                            if (TfrmBuildSaleLines *window = SaleLines())
                                                window->Execute(window->DataModule()->Session.PoolId, false);
                                        })})
                            .constFirst();
}

TfrmBuildSaleLines *TfrmAuctions::SaleLines()
{
    auto *dataModule = dynamic_cast<TdmMain *>(DataModule());
    if (!m_saleLines && dataModule)
        m_saleLines = new TfrmBuildSaleLines(window(), dataModule);
    return m_saleLines;
}

void RegisterAuctionsWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmDovrel>("TfrmDovrel");
    registry.AddTabWindow<TfrmAuctions>("TfrmAuctions");
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        // One bid-entry window for the program's life: the barcode reader finds it among the
        // program's windows and locates a scanned vehicle in it.
        auto *bidEnter = new TfrmBidEnter(dataModule, &window);
        window.AddMenuEntries({{QStringLiteral("Auctions1"), QStringLiteral("actBidEnter"), QStringLiteral("Bid Enter..."), {}, {}, {},
                                [bidEnter, dataModule] {
                                    const int auctionId = dataModule->Session.ActiveAuctionId;
                                    bidEnter->OpenAuction(auctionId);
                                    bidEnter->Execute(auctionId);
                                }}});
        // One live bidding console for the program's life, opened by the sale-line items.
        auto *console = new TfrmVirtualBidding(dataModule, &window);
        console->OpenUrl = [&window](const QUrl &url) { return window.Services.OpenUrl && window.Services.OpenUrl(url); };
        SaleLineConsoleOpener() = [console](int saleLineId, const QString &) {
            console->RunFromMenu(saleLineId, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
        };
        // One on-line bidder history, opened by the menu and by the console's "Bidders".
        auto *bidders = new TfrmVBBidders(&window, dataModule);
        AuctionBiddersOpener() = [bidders](int auctionId) { bidders->Execute(auctionId); };
        // The auto-auctioneer runs the sale lines one after the other, each to its end.
        AutoAuctioneerRunner() = [console, dataModule](int auctionId, const QList<int> &saleLineIds) {
            for (const int saleLineId : saleLineIds) {
                if (dataModule->Session.WholeCarAuction) {
                    console->ShowInformation(QStringLiteral("Auto-Auctioneer Mode IS NOT Working For Whole Car Mode of VB Screen"));
                    continue;
                }
                console->AutoRequested = true;
                console->ViewerMode = false;
                QEventLoop pause;
                QTimer::singleShot(1000, &pause, &QEventLoop::quit);
                pause.exec();
                console->Execute(auctionId, saleLineId);
                console->AutoRequested = false;
            }
        };
    });
}
