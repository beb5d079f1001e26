/*
 * Shows vehicles by the auction they are entered in, as a filterable list with its menu actions,
 * and hooks the sale-day windows into the main window. The constructor sets the query, columns and
 * actions; the ready-made filters carry marks that are filled in when one is applied, the pool's
 * auction dates among them. After an edit a single row is read again by vehicle and auction
 * instead of the whole list. The auction list and the sale-line builder are made at their first
 * use and then kept, while bid entry and the conditional-sale desks are made as soon as the main
 * window has its data module.
 */
#include "auctions/auctionswindows.h"

#include "auctions/bidenter.h"
#include "auctions/buildsalelines.h"
#include "auctions/editauctions.h"
#include "auctions/editcall.h"
#include "auctions/ifscreen.h"
#include "auctions/vbbidders.h"
#include "auctions/virtualbidding.h"
#include "auctions/virtualbiddingwholecars.h"
#include "auctions/willcall.h"
#include "common/paramlist.h"
#include "frame/bases/carfilter.h"
#include "frame/bases/listfilter.h"
#include "frame/bases/listprompts.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/rowreread.h"
#include "contracts/printing.h"
#include "frame/tabs/frameregistry.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

TfrmAuctions::TfrmAuctions(QWidget *parent)
    : TfrmChildCarData(parent)
{
    SetNames("frmAuctions", QStringLiteral("Auctions"));
    // RefreshEditedRecord reuses this statement up to its where, so the select part has to stand
    // by itself and supply ID and AUCTION_ID. The two marks in the where line are the places for
    // the security and filter conditions.
    adsMaster->SetSQL(QStringList{QStringLiteral("select * from V_PL_AUCTIONS"), QStringLiteral("where :Security and :SubFilter"),
                                  QStringLiteral("order by the_date,code,run_number")});
    SetColumns({{QStringLiteral("CODE"), QStringLiteral("Auction"), 12},
                {QStringLiteral("THE_DATE"), QStringLiteral("Auction Date"), 17},
                {QStringLiteral("SALE_LINE_NAME"), QStringLiteral("Sale Line"), 10},
                {QStringLiteral("RUN_NUMBER"), QStringLiteral("Run #"), 6},
                {QStringLiteral("CTRL_NUM"), QStringLiteral("Stock  #"), 8},
                {QStringLiteral("YARD_NAME"), QStringLiteral("Yard"), 6},
                {QStringLiteral("CLAIM_NUM"), QStringLiteral("Claim #"), 14},
                {QStringLiteral("ALT_STOCK_NUM"), QStringLiteral("Alt.Stock #"), 10},
                {QStringLiteral("VIN"), QStringLiteral("VIN"), 19},
                {QStringLiteral("YEAR"), QStringLiteral("Year"), 5},
                {QStringLiteral("MAKE"), QStringLiteral("Make"), 11},
                {QStringLiteral("MODEL"), QStringLiteral("Model"), 14},
                {QStringLiteral("COLOR"), QStringLiteral("Color"), 8},
                {QStringLiteral("KEYS"), QStringLiteral("Keys"), 4},
                {QStringLiteral("KEYS_EXEMPT"), QStringLiteral("Keys Exempt"), 4},
                {QStringLiteral("MILEAGE_CURRENT"), QStringLiteral("Mileage"), 8},
                {QStringLiteral("ACV"), QStringLiteral("ACV"), 9},
                {QStringLiteral("DRIVABLE"), QStringLiteral("Drives"), 4},
                {QStringLiteral("CALL_DATE"), QStringLiteral("Call Date"), 17},
                {QStringLiteral("MINIMUM_BID"), QStringLiteral("Min.Bid"), 9},
                {QStringLiteral("SALE_DATE"), QStringLiteral("Sold Date"), 17},
                {QStringLiteral("PAID_DATE"), QStringLiteral("Paid Date"), 17},
                {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor"), 22},
                {QStringLiteral("FILING_ENTITY_NAME"), QStringLiteral("Vendor Office"), 16},
                {QStringLiteral("ADJUSTER_NAME"), QStringLiteral("Representative Name"), 16},
                {QStringLiteral("ADJUSTER_EMAIL"), QStringLiteral("Representative EMail"), 16},
                {QStringLiteral("ADJUSTER_PHONE"), QStringLiteral("Representative Phone"), 12},
                {QStringLiteral("ADJUSTER_FAX"), QStringLiteral("Representative Fax"), 12},
                {QStringLiteral("SALE_AMOUNT"), QStringLiteral("Sale Amount"), 9},
                {QStringLiteral("BUYER_FEE"), QStringLiteral("Buyer Fee"), 8},
                {QStringLiteral("DRAFT_FEE"), QStringLiteral("Draft Fee"), 8},
                {QStringLiteral("MISC_FEE"), QStringLiteral("Misc Fee"), 8},
                {QStringLiteral("TAX_FEE"), QStringLiteral("Sales Tax"), 8},
                {QStringLiteral("DELIVERY_FEE"), QStringLiteral("Delivery Fee"), 8},
                {QStringLiteral("INTERNET_FEE"), QStringLiteral("Internet Fee"), 8},
                {QStringLiteral("LATE_FEE"), QStringLiteral("Late Fee"), 8},
                {QStringLiteral("TOTAL_AMOUNT"), QStringLiteral("Total Amt"), 9},
                {QStringLiteral("BUYER_NUM"), QStringLiteral("Buyer #"), 8},
                {QStringLiteral("BUYER_COMPANY"), QStringLiteral("Buyer Company"), 16},
                {QStringLiteral("BUYER_NAME"), QStringLiteral("Bidder Name"), 16},
                {QStringLiteral("TITLE_STATE_RECEIVED_DATE"), QStringLiteral("Final Title In Date"), 17},
                {QStringLiteral("OFFLOT_DATE"), QStringLiteral("Off Yard Date"), 17},
                {QStringLiteral("TITLE_CODE"), QStringLiteral("Title Code"), 10},
                {QStringLiteral("TITLE_TYPE"), QStringLiteral("Title Type"), 12},
                {QStringLiteral("NICB_INCLUDE"), QStringLiteral("NICB Include"), 4}});
    // Amounts get a thousands separator and two decimals: 12500 shows as 12,500.00.
    adsMaster->SetDisplayFormat({QStringLiteral("ACV")}, QStringLiteral("#,##0.00"));
    gridMain->SetCheckBoxFields({QStringLiteral("KEYS"), QStringLiteral("KEYS_EXEMPT"), QStringLiteral("DRIVABLE"),
                                 QStringLiteral("NICB_INCLUDE")});
    // The answer is trimmed and matched as a part of the run number, so 12 also finds 112 and 120.
    // Without a PromptFilterPage the action does nothing, and a list that lacks the field does not
    // offer it.
    actFindRunNumber = AddFind(PopMenu, "actFindRunNumber", QStringLiteral("Run #..."), TActionRule::Custom, [this] {
        TFilterAnswer answer;
        if (PromptFilterPage && PromptFilterPage(2, QStringLiteral("Filter Dialog"), QStringLiteral("Run #"), QString(), QString(), false, answer))
            SetFieldFilter(QStringLiteral("Run_number"), answer.Value.trimmed(), QString(), CarFilter::Contains, 2);
    }, [this] { return ListHasField(QStringLiteral("run_number")); });
    // 108 is the code that ApplyMenuFilter turns into a BUYER_NUM filter; the two places have to
    // keep the same number.
    actFindBuyerNum = AddFind(PopMenu, "actFindBuyerNum", QStringLiteral("Buyer #..."), TActionRule::DataSetOpen,
                              [this] { itmCarIDClick(108, QStringLiteral("Buyer #")); });
    // A value of 0 is as much "none" as a missing one.
    const auto none = [this](const char *name, const QString &caption, const char *field) {
        // The action keeps the bare field pointer long after the constructor has returned, so
        // callers may pass only text that lives as long as the program, such as the literals
        // below.
        AddFind(mnuSpecial, name, caption, TActionRule::Custom,
                [this, field] { SetFieldFilter(QLatin1String(field), QString(), QString(), CarFilter::Zero, 0); },
                [this, field] { return ListHasField(QLatin1String(field)); });
    };
    none("actFindNoACV", QStringLiteral("No ACV"), "acv");
    none("actFindNoMinBid", QStringLiteral("No Minimum Bid"), "minimum_bid");
    AddToActionMenu(QStringLiteral("Abandonments"), {actSetAbandVendor, actClearAbandDate, nullptr, actSetApplDate, actClearApplDate});
    AddToActionMenu(QString(), {actMarkOffLot});
    // The sale day's vehicle actions of this tab, in its Action menu: the car view report,
    // legal hold and the DPV photo copy.
    AddToActionMenu(QString(), {findChild<QAction *>(QStringLiteral("actCarView"))});
    AddToActionMenu(QStringLiteral("Legal Hold"), {actSetLegalHold, actClearLegalHold});
    AddListActions({CopyDPVPhotosAction()});
    mnuStatus->addAction(actFindNeedPhotos);
    // AddListActions returns the list of actions it made; with one passed in, the first is the one
    // to keep. SaleLines gives null without a TdmMain, and the click then does nothing. The pool
    // is read at the click, so the window opens for the pool of that moment.
    actBuildSaleLines = AddListActions({TListAction("actBuildSaleLines", QStringLiteral("Build Sale Lines..."), TActionRule::Always, [this] {
                                            if (TfrmBuildSaleLines *window = SaleLines())
                                                window->Execute(window->DataModule()->Session.PoolId, false);
                                        }).Hint(QStringLiteral("Show Build Sale Lines Screen..."))})
                            .constFirst();
    actAuctionList = AddListActions({TListAction("actAuctionList", QStringLiteral("Auctions..."), TActionRule::Always, [this] {
                                         if (TfrmEditAuctions *window = Auctions())
                                             window->Execute(window->DataModule()->Session.PoolId);
                                     }).Hint(QStringLiteral("Show Auctions Screen..."))})
                         .constFirst();
    // The printing contract is looked up at the click and not while the tab is being built.
    // Without a TdmMain there is no place to hand over, so nothing is shown.
    const auto biddingReport = [this] {
        if (auto *dataModule = qobject_cast<TdmMain *>(DataModule()))
            TSeam<TPrintingContract>::Get().InternetBiddingReport({*dataModule, this});
    };
    actBiddingReport = AddListActions({TListAction("actBiddingReport", QStringLiteral("Internet Bidding Report"), TActionRule::Always,
                                                   biddingReport)
                                           .Hint(QStringLiteral("To display the online bidding activity for an auction..."))
                                           .Menu(QStringLiteral("Reports"))})
                           .constFirst();
}

// The prompt placeholders stand unquoted: the answers go into the condition as quoted values.
void TfrmAuctions::AddSubFilters()
{
    // This condition is false for each row, so the list stays empty until another filter is
    // chosen.
    AddSubFilter(QStringLiteral("No Auction Selected"), QStringLiteral("(0=1)"));
    // FormatSubFilter puts the pool's date in place of %s and recognises the filter by its
    // caption, so a caption changed here has to be changed there too. trunc drops the time of day:
    // an auction at ten in the morning still equals the bare date.
    AddSubFilter(QStringLiteral("Next Auction"), QStringLiteral("(trunc(the_date) = %s)"));
    AddSubFilter(QStringLiteral("Next Auction Cars Without Photos"), QStringLiteral("((trunc(the_date) = %s) and (picture1 is null))"));
    // NVL treats a missing value as 0. A vehicle with neither an ACV nor a dealer_car mark gives
    // 0=0 twice and is listed; one with dealer_car 1 is left out whatever its ACV.
    AddSubFilter(QStringLiteral("Next Auction Cars Without ACV"),
                 QStringLiteral("((trunc(the_date) = %s) and (NVL(acv,0)=0) and (NVL(dealer_car,0)=0))"));
    AddSubFilter(QStringLiteral("Specific Auction By Code"), QStringLiteral("(code = ?PROMPT_0_Auction Code?)"));
    AddSubFilter(QStringLiteral("Specific Auction On Date"), QStringLiteral("(trunc(the_date)=?PROMPT_4_Auction Date?)"));
    // The limit is the start of tomorrow, so an auction later today does not count as a future
    // sale.
    AddSubFilter(QStringLiteral("Vehicles in Future Sale"), QStringLiteral("(the_date >= trunc(SYSDATE()+1))"));
    AddSubFilter(QStringLiteral("Previous Auction"), QStringLiteral("(trunc(the_date) = %s)"));
}

// Gives one of the pool's dates as a quoted SQL literal in the form DD-MON-YYYY, or the bare word
// null. The column name is pasted into the statement, since a column cannot be a bound parameter,
// so it has to be a fixed name from the code; the pool id is bound.
QString TfrmAuctions::poolDateLiteral(const char *column) const
{
    TdmMain *dm = Dm();
    // In SQL a comparison with null is never true, so without a data module the filter finds no
    // vehicles instead of failing.
    if (!dm)
        return QStringLiteral("null");
    ParamList params;
    params.add(QStringLiteral("id"), PoolId());
    const QString date = dm->GetSQLValue(QStringLiteral("select to_char(%1,'DD-MON-YYYY') from pl_pool where id=:id").arg(QLatin1String(column)),
                                         params)
                             .trimmed()
                             .toUpper();
    // A pool without that date compares with nothing, so no vehicle is in it.
    return date.isEmpty() ? QStringLiteral("null") : QuoteString(date, QStringLiteral("'"));
}

QString TfrmAuctions::FormatSubFilter(const QString &text)
{
    // The caption of the filter button decides which date is used, not the condition itself. The
    // search for "Next Auction" covers the plain filter and its two variants without photos and
    // without ACV; "Previous Auction" has to match whole. Other conditions go back unchanged,
    // prompt marks included.
    const QString caption = btnSubFilter->text();
    if (caption.contains(QLatin1String("Next Auction")))
        return QString(text).replace(QLatin1String("%s"), poolDateLiteral("next_auction_date"));
    if (caption == QLatin1String("Previous Auction"))
        return QString(text).replace(QLatin1String("%s"), poolDateLiteral("last_auction_date"));
    return text;
}

void TfrmAuctions::ApplyMenuFilter(int code, const QString &value, const QString &value2)
{
    // Buyer numbers are compared as a whole, unlike the run number search: 12 does not find 112.
    // The other codes belong to the base class.
    if (code == 108) {
        SetFieldFilter(QStringLiteral("BUYER_NUM"), value, value2, CarFilter::Equals, 1);
        return;
    }
    TfrmChildCarData::ApplyMenuFilter(code, value, value2);
}

// Brings the current row up to date after an edit without reading the list again, which keeps the
// other rows as they are.
void TfrmAuctions::RefreshEditedRecord()
{
    // A closed or empty list has no current row to take the two keys from.
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // While a server find is in force the rows come from its SQL and not from the statement used
    // below, so the base class does the reread.
    if (!ServerFindSQL.isEmpty()) {
        TfrmChildCarData::RefreshEditedRecord();
        return;
    }
    // Cutting the statement before its where drops the list's filter as well. A vehicle whose edit
    // takes it out of the filter, such as one that just got its ACV under "Next Auction Cars
    // Without ACV", is therefore still found and shown with its new values.
    const QString sql = ListFilter::SqlBeforeWhere(adsMaster->SQL().toLower());
    DebugLog(QStringLiteral("SQL"), sql);
    try {
        TAstaClientDataSet row(nullptr, adsMaster->Connection());
        // The same vehicle can stand in the list once for each of its auctions, so the id alone
        // could bring back the row of another auction.
        row.SetSQL(sql + QStringLiteral("\r\nwhere id=:id and auction_id=:auction_id"));
        row.ParamByName(QStringLiteral("id"))->SetValue(adsMaster->FieldByName(QStringLiteral("ID"))->Value());
        row.ParamByName(QStringLiteral("auction_id"))->SetValue(adsMaster->FieldByName(QStringLiteral("AUCTION_ID"))->Value());
        row.Open();
        // When no row comes back, for instance because the vehicle was taken out of the auction,
        // the shown row is left as it was.
        if (!row.IsEmpty())
            ReplaceCurrentRowFrom(*adsMaster, row);
    } catch (...) {
        // The row keeps its old values; the next refresh corrects them.
    }
    // The detail is read again even when the reread of the row failed.
    RefreshDetail();
}

// Makes the window at the first call and hands out the same one afterwards. The result is null
// while the tab has no TdmMain, so callers have to test it.
TfrmEditAuctions *TfrmAuctions::Auctions()
{
    auto *dataModule = dynamic_cast<TdmMain *>(DataModule());
    if (!m_auctions && dataModule) {
        m_auctions = new TfrmEditAuctions(dataModule, window());
        // The program's one bid-entry window, made with the Sale Day menu.
        m_auctions->OpenBidEnter = [this](qint64 auctionId) {
            // The search goes through the children of the main window, where
            // RegisterAuctionsWindows puts the bid-entry window. If there is none, the request is
            // dropped. OpenAuction comes before Execute so that the window runs on the auction
            // asked for.
            if (auto *bidEnter = window()->findChild<TfrmBidEnter *>()) {
                bidEnter->OpenAuction(auctionId);
                bidEnter->Execute(int(auctionId));
            }
        };
    }
    return m_auctions;
}

// Follows the same rule as Auctions: made at first use, then kept, and null without a TdmMain.
TfrmBuildSaleLines *TfrmAuctions::SaleLines()
{
    auto *dataModule = dynamic_cast<TdmMain *>(DataModule());
    if (!m_saleLines && dataModule)
        m_saleLines = new TfrmBuildSaleLines(window(), dataModule);
    return m_saleLines;
}

void RegisterAuctionsWindows(TFrameRegistry &registry)
{
    ProvideAuctionsContract(registry);
    registry.AddTabWindow<TfrmDovrel>("TfrmDovrel");
    registry.AddTabWindow<TfrmAuctions>("TfrmAuctions");
    // This runs when the main window and its data module exist, which the windows below take in
    // their constructors. The menu actions copy the window pointers, because the local variables
    // are gone by the time an entry is clicked.
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        // One bid-entry window for the program's life: the barcode reader finds it among the
        // program's windows and locates a scanned vehicle in it.
        auto *bidEnter = new TfrmBidEnter(dataModule, &window);
        window.AddMenuEntries({{QStringLiteral("Auctions1"), QStringLiteral("actBidEnter"), QStringLiteral("Bid Enter..."), {}, {}, {},
                                [bidEnter, dataModule] {
                                    // The active auction is read at each click, so the entry
                                    // follows a change of auction made after the menu was built.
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
    });
}
