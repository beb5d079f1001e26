#include "auctions/auctionswindows.h"

#include "auctions/bidenter.h"
#include "auctions/buildsalelines.h"
#include "auctions/editauctions.h"
#include "auctions/editcall.h"
#include "auctions/ifscreen.h"
#include "auctions/virtualbidding.h"
#include "auctions/willcall.h"
#include "frame/datamodule/dmmain.h"
#include "frame/menus/saledayhooks.h"
#include "frame/tabs/frameregistry.h"

#include <QGuiApplication>

TfrmAuctions::TfrmAuctions(QWidget *parent)
    : TfrmChildCarData(parent)
{
    SetNames("frmAuctions", QStringLiteral("Auctions"));
    actBuildSaleLines = AddListActions({TListAction("actBuildSaleLines", QStringLiteral("Build Sale Lines..."), TActionRule::Always, [this] {
                                            if (TfrmBuildSaleLines *window = SaleLines())
                                                window->Execute(window->DataModule()->Session.PoolId, false);
                                        })})
                            .constFirst();
    actAuctionList = AddListActions({TListAction("actAuctionList", QStringLiteral("Auctions..."), TActionRule::Always, [this] {
                                         if (TfrmEditAuctions *window = Auctions())
                                             window->Execute(window->DataModule()->Session.PoolId);
                                     })})
                         .constFirst();
    actAuctionList->setToolTip(QStringLiteral("Show Auctions Screen..."));
}

TfrmEditAuctions *TfrmAuctions::Auctions()
{
    auto *dataModule = dynamic_cast<TdmMain *>(DataModule());
    if (!m_auctions && dataModule) {
        m_auctions = new TfrmEditAuctions(dataModule, window());
        // The program's one bid-entry window, made with the Sale Day menu.
        m_auctions->OpenBidEnter = [this](qint64 auctionId) {
            if (auto *bidEnter = window()->findChild<TfrmBidEnter *>()) {
                bidEnter->OpenAuction(auctionId);
                bidEnter->Execute(int(auctionId));
            }
        };
    }
    return m_auctions;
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
        // The follow-up desks of conditional sales share one call editor.
        auto *callEditor = new TfrmEditCall(dataModule, &window);
        auto *willCall = new TfrmWillCall(dataModule, callEditor, &window);
        auto *ifScreen = new TfrmIFScreen(dataModule, callEditor, &window);
        window.AddMenuEntries({{QStringLiteral("Auctions1"), QStringLiteral("actWillCall"), QStringLiteral("Will Call Handling..."), {}, {}, {},
                                [willCall, dataModule] { willCall->Execute(dataModule->Session.ActiveAuctionId); }},
                               {QStringLiteral("Auctions1"), QStringLiteral("actWillCallAdvanced"), QStringLiteral("If Handling..."), {}, {}, {},
                                [ifScreen, dataModule] { ifScreen->Execute(dataModule->Session.ActiveAuctionId, false); }}});
        // One live bidding console for the program's life, opened by the sale-line items.
        auto *console = new TfrmVirtualBidding(dataModule, &window);
        console->OpenUrl = [&window](const QUrl &url) { return window.Services.OpenUrl && window.Services.OpenUrl(url); };
        SaleLineConsoleOpener() = [console](int saleLineId, const QString &) {
            console->RunFromMenu(saleLineId, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
        };
    });
}
