// The Sale Day menu's own logic: the active auction (chosen, deselected, activated for a network
// sale), today's auctions, the virtual-bidding menu built from the auction's sale lines, the
// yard-map menu and the checks of a sale.
#include "contracts/auctions.h"
#include "frame/menus/saledayseams.h"
#include "contracts/inventory.h"
#include "frame/tabs/seam.h"
#include "frame/mainwindow/mainwindow.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>

namespace {

// The ordinary auctions come before network and direct sales of the same day.
const QString kAuctionNames = QStringLiteral(
    "select id,(to_char(the_date,'MM/DD/YYYY')||'  -  '||trim(nvl(type,''))||'  -  '||trim(nvl(code,''))) as name "
    "from pl_auction where pool_id=%1 %2");

} // namespace

// Runs a statement on qryTemp, the one scratch dataset shared by the menu builders here. True
// means the rows are open and the caller has to close them, which the callers do with a scope
// guard. False means the error has already been shown and the dataset is closed. Because it is
// shared, a second call made while the rows are still being read would replace them under the
// reader.
bool TfrmMain::openScratch(const QString &sql)
{
    TAstaClientDataSet *query = m_dataModule->qryTemp;
    try {
        query->Close();
        // Parameters of the statement that used the dataset before must not reach the new one,
        // whose values are already written into its text.
        query->ClearParams();
        query->SetSQL(sql);
        query->Open();
        return true;
    } catch (const ZException &e) {
        query->Close();
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return false;
    }
}

// Zero stands for no active auction, and also for no data module yet, so callers need no separate
// test for the second case.
int TfrmMain::ActiveAuctionId() const
{
    return m_dataModule ? m_dataModule->Session.ActiveAuctionId : 0;
}

bool TfrmMain::auctionActive() const
{
    return ActiveAuctionId() != 0;
}

// Gives the trimmed text of a column in the active auction's row. A missing data module, a closed
// or empty dataset, an unknown column and a blank value all give the same empty string, so callers
// can test for empty but cannot tell these cases apart.
QString TfrmMain::auctionField(const QString &name) const
{
    if (!m_dataModule || !m_dataModule->adsAuction->Active() || m_dataModule->adsAuction->IsEmpty())
        return QString();
    const TField *field = m_dataModule->adsAuction->FindField(name);
    return field ? field->AsString().trimmed() : QString();
}

// Watches for the moment the auction's online bidders are added on the server. Each call reads the
// row again until date_online_bidders_added has a value; then ActiveAuctionOpened is set, the
// virtual-bidding menu is rebuilt and further calls return at the first line.
void TfrmMain::refreshAuctionRow()
{
    if (ActiveAuctionOpened || !auctionActive())
        return;
    try {
        RefreshDataSet(m_dataModule->adsAuction);
    } catch (const ZException &e) {
        // Logged and not shown, because the enabling rules come through here and would bring the
        // same dialog up again and again during an outage.
        DebugLog(QStringLiteral("The active auction could not be read again"), e.message());
        return;
    }
    if (!auctionField(QStringLiteral("date_online_bidders_added")).isEmpty()) {
        // The flag is set before the action runs. The action's rule, vbAllowed, leads back into
        // this method through biddersAdded, and the flag is what stops a second read and a second
        // rebuild.
        ActiveAuctionOpened = true;
        ExecuteAction(actVBMenuCreate);
    }
}

// Not const, since asking may refresh the row and rebuild a menu. The answer is whether the date
// column holds anything; its value does not matter.
bool TfrmMain::biddersAdded()
{
    // This test has to come first: ClearActiveAuction resets the session but leaves adsAuction
    // open, so the date of the auction just deselected could otherwise still answer true.
    if (!auctionActive())
        return false;
    refreshAuctionRow();
    return !auctionField(QStringLiteral("date_online_bidders_added")).isEmpty();
}

// The order of the two halves counts: biddersAdded may refresh the row, and allow_vb is then taken
// from the fresh one. A blank or non-numeric allow_vb converts to 0 and means not allowed.
bool TfrmMain::vbAllowed()
{
    return biddersAdded() && auctionField(QStringLiteral("allow_vb")).toInt() > 0;
}

// ---- Choosing the active auction ------------------------------------------------------------

QDateTime TfrmMain::readAuctionRow(int auctionId)
{
    TAstaClientDataSet *row = m_dataModule->adsAuction;
    // The dataset is closed before its parameter changes, so the rows of the previous auction are
    // gone before the new one is read.
    row->Close();
    row->ParamByName(QStringLiteral("auction_id"))->SetValue(auctionId);
    RefreshDataSet(row);
    // An auction that no longer exists gives an empty row and so an invalid QDateTime, not a date
    // left over from the auction before.
    const TField *date = row->IsEmpty() ? nullptr : row->FindField(QStringLiteral("the_date"));
    return date ? date->AsDateTime() : QDateTime();
}

// Makes an auction the active one for this session only; nothing is written to the server.
// ActivateAuction is the variant that also marks the auction there.
void TfrmMain::SelectActiveAuction(int auctionId)
{
    if (!m_dataModule)
        return;
    TSession &session = m_dataModule->Session;
    // The row is read before any session field is assigned, so a ZException from the read leaves
    // the session's auction as it was. The read also loads adsAuction, from which the caption is
    // taken below.
    session.ActiveAuctionDate = readAuctionRow(auctionId);
    session.ActiveAuctionId = auctionId;
    session.ActiveAuctionCaption = auctionField(QStringLiteral("code"));
    // Comes after the id has been stored, because the menu's query and its rule both work on the
    // active auction id.
    ExecuteAction(actVBMenuCreate);
    actEndAuction->setText(TdmMain::EndAuctionCaption(session.ActiveAuctionCaption, session.ActiveAuctionDate));
}

// Returns the session to no auction. With the id at 0 the rules turn over by themselves: selecting
// becomes possible again, while deselecting, printing and the bidder entries are ruled out.
void TfrmMain::ClearActiveAuction()
{
    VirtualBiddingItem->clear();
    VirtualBiddingItem->setEnabled(false);
    if (m_dataModule) {
        TSession &session = m_dataModule->Session;
        session.ActiveAuctionId = 0;
        session.ActiveAuctionCaption.clear();
        session.ActiveAuctionDate = QDateTime();
    }
    actEndAuction->setText(QStringLiteral("Deselect Active Auction..."));
}

// Makes the auction active and stamps it on the server as having its online bidders added. False
// means there is no data module or the stamp failed; in the second case the error has been shown
// and the session still holds the auction.
bool TfrmMain::ActivateAuction(int auctionId)
{
    if (!m_dataModule)
        return false;
    // Emptied up front because vbMenuCreateExecute leaves the menu untouched when the auction has
    // no sale lines, and the lines of the previous auction would then stay clickable.
    VirtualBiddingItem->clear();
    VirtualBiddingItem->setEnabled(false);
    TSession &session = m_dataModule->Session;
    session.ActiveAuctionId = auctionId;
    // The deselect entry names the auction that is really active, not the one before it.
    session.ActiveAuctionDate = readAuctionRow(auctionId);
    // The parts are joined even when blank, so a row without a type gives the date, two separators
    // in a row and the code. The messages and prompts that name the auction use this text, while
    // the deselect entry below is built from the code alone.
    session.ActiveAuctionCaption = QStringList{auctionField(QStringLiteral("the_date")), auctionField(QStringLiteral("type")),
                                               auctionField(QStringLiteral("code"))}
                                       .join(QStringLiteral(" - "));
    actEndAuction->setText(TdmMain::EndAuctionCaption(auctionField(QStringLiteral("code")), session.ActiveAuctionDate));
    ExecuteAction(actVBMenuCreate);
    ParamList params;
    params.add(QStringLiteral("id"), auctionId);
    // adsAuction was read before this update and does not show the new date yet. While
    // ActiveAuctionOpened is still false, the next biddersAdded call reads the row again and finds
    // it.
    if (!m_dataModule->ExecSQL(QStringLiteral("update pl_auction set date_online_bidders_added=sysdate() where id=:id"), params)) {
        Interaction().Error(this, QStringLiteral("Error"), m_dataModule->LastSQLError());
        return false;
    }
    return true;
}

// Lets a widget anywhere below the main window activate an auction without knowing that window.
// The search starts with the widget itself and climbs the parents to the first TfrmMain. If there
// is none nothing happens, and the result of ActivateAuction is not passed on.
void ActivateAuctionUnder(QWidget &from, int auctionId)
{
    for (QWidget *each = &from; each; each = each->parentWidget())
        if (auto *frame = qobject_cast<TfrmMain *>(each)) {
            frame->ActivateAuction(auctionId);
            return;
        }
}

void TfrmMain::startAuctionExecute()
{
    if (!m_dataModule)
        return;
    // Newest day first; within a day the decode gives ordinary auctions 0, network sales 998 and
    // direct sales 999, so a day with all three lists them in that order. Type and code settle the
    // rest.
    const QString sql = kAuctionNames.arg(m_dataModule->Session.PoolId)
                            .arg(QStringLiteral("order by trunc(the_date) desc, "
                                                "decode(trim(upper(type)),'DIRECT SALE',999,'NETWORK SALE',998,0),type,code"));
    int auctionId = 0;
    try {
        auctionId = TSeam<TSaleDayPrints>::Get().SelectIdFromQuery(m_dataModule, this, QStringLiteral("Start Auction: Select Auction"), sql);
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return;
    }
    // An id of 0 means nothing was picked, and the current state stays as it is.
    if (auctionId != 0)
        SelectActiveAuction(auctionId);
}

// Leaves auction mode on this client only. The auction's row on the server is not changed.
void TfrmMain::endAuctionExecute()
{
    if (!Interaction().ConfirmYesNo(nullptr, QStringLiteral("Confirm"),
                                    QStringLiteral("Do you really want to exit auction mode?")))
        return;
    ClearActiveAuction();
}

// Refills the submenu of today's auctions as the Sale Day menu opens. It is emptied and disabled
// first, so a missing data module or a failed query leaves no entries from an earlier opening.
void TfrmMain::Auctions1Click()
{
    itmTodaysAuctions->clear();
    itmTodaysAuctions->setEnabled(false);
    if (!m_dataModule)
        return;
    // Today is the server's day, not the workstation's. Direct and network sales are left out
    // here; the selection dialog of startAuctionExecute does list them.
    const QString sql = kAuctionNames.arg(m_dataModule->Session.PoolId)
                            .arg(QStringLiteral("and trunc(the_date)=trunc(sysdate()) "
                                                "and trim(upper(type)) not in ('DIRECT SALE','NETWORK SALE') order by type,code"));
    TAstaClientDataSet *query = m_dataModule->qryTemp;
    const auto closeQuery = qScopeGuard([query] { query->Close(); });
    if (!openScratch(sql))
        return;
    for (query->First(); !query->Eof(); query->Next()) {
        // The id is copied out of the row and captured by value, because the query has long moved
        // on and been closed when the clerk clicks.
        const int id = int(query->FieldByName(QStringLiteral("id"))->AsInteger());
        QAction *item = itmTodaysAuctions->addAction(query->FieldByName(QStringLiteral("name"))->AsString());
        item->setData(id);
        connect(item, &QAction::triggered, this, [this, id] {
            if (id != 0)
                SelectActiveAuction(id);
        });
    }
    // With an auction active the list is filled but cannot be opened, in line with the noAuction
    // rule on the select entry: the clerk deselects first.
    itmTodaysAuctions->setEnabled(!itmTodaysAuctions->isEmpty() && !auctionActive());
}

// ---- Print Clerk's List With Online Bids ----------------------------------------------------

void TfrmMain::printCarListWithOnlineBidsExecute()
{
    // Brings the online bidders into the auction's buyer list on the server, then prints. The
    // steps depend on each other: the sale must have started, the stored procedure must succeed,
    // and its count decides whether there is anything to print.
    if (!m_dataModule || !auctionActive())
        return;
    const int auctionId = ActiveAuctionId();
    const QString caption = m_dataModule->Session.ActiveAuctionCaption;
    // The rebuilt menu shows what the run changed, also after a refusal.
    const auto rebuildMenu = qScopeGuard([this] { ExecuteAction(actVBMenuCreate); });
    ParamList auction;
    auction.add(QStringLiteral("id"), qint64(auctionId));
    QString readError;
    // The server compares its own clock with the auction's start and answers 1 or 0. A blank
    // the_date makes the comparison unknown and falls into the 0 branch, so such an auction is
    // refused like one that has not begun.
    const QString started = m_dataModule->GetSQLValue(
        QStringLiteral("select case when sysdate()>=the_date then 1 else 0 end as can_be_started from pl_auction where id=:id"), auction, &readError);
    // A read that failed is not a sale that has not started.
    if (!readError.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("The start of Auction \"%1\" could not be read: %2").arg(caption, readError));
        return;
    }
    if (started.trimmed() != QLatin1String("1")) {
        Interaction().Error(
            this, QStringLiteral("Error"),
            QStringLiteral("You cannot execute this action for Auction \"%1\": Online Bidding still continue!").arg(caption));
        return;
    }
    // A dataset of its own on the shared connection, so the call disturbs neither qryTemp nor the
    // auction row. It lives until the method ends because its output parameter is still read after
    // the refresh.
    TAstaClientDataSet add(nullptr, m_dataModule->DataConnection());
    add.setObjectName(QStringLiteral("adsAddAuctionOnlineBuyers"));
    add.SetStoredProcName(QStringLiteral("QUENDRIX.PL_ADD_AUCTION_ONLINE_BUYERS"));
    add.AddParam(QStringLiteral("IPOOLID"), ParamDirection::Input, ParamType::Integer)->SetValue(m_dataModule->Session.PoolId);
    add.AddParam(QStringLiteral("IAUCTIONID"), ParamDirection::Input, ParamType::Integer)->SetValue(auctionId);
    add.AddParam(QStringLiteral("OONLINEBUYERSCOUNT"), ParamDirection::Output, ParamType::Integer);
    add.AddParam(QStringLiteral("OONLINEBIDSCOUNT"), ParamDirection::Output, ParamType::Integer);
    try {
        add.ExecProc();
    } catch (const ZException &e) {
        Interaction().Error(this, QStringLiteral("Error"), e.message());
        return;
    }
    try {
        RefreshDataSet(m_dataModule->adsAuction);
    } catch (const ZException &e) {
        // The procedure has already done its work by now, so a failed refresh is only logged and
        // the printing goes on with the counts it returned.
        DebugLog(QStringLiteral("The active auction could not be read again"), e.message());
    }
    // Without online bids there is no list of them to print: the clerk is told nobody was added.
    if (add.ParamByName(QStringLiteral("OONLINEBIDSCOUNT"))->AsInteger() <= 0) {
        Interaction().Inform(
            this, QStringLiteral("Information"),
            QStringLiteral("Auction \"%1\" has no Online Bids: Noone was added into Auction Buyers List!").arg(caption));
        return;
    }
    TSeam<TSaleDayPrints>::Get().PrintClerksListWithOnlineBids();
}

// ---- Virtual bidding and yard maps ----------------------------------------------------------

bool TfrmMain::saleLineChecks()
{
    // The one check here that stops the caller. A blank or non-numeric setting converts to 0 and
    // counts as not activated.
    if (m_dataModule->GetFieldsById(m_dataModule->Session.PoolId, QStringLiteral("PL_POOL"), QStringLiteral("ALLOW_VIRTUAL_BIDDING"))
            .trimmed()
            .toInt()
        <= 0) {
        Interaction().Inform(this, QStringLiteral("Information"),
                             QStringLiteral("Virtual Bidding Is NOT ACTIVATED For Your Auction!!!"));
        return false;
    }
    // Warnings only: the clerk may run a past auction or one without increments.
    if (m_dataModule->GetSQLValue(QStringLiteral("select decode(trunc(the_date),trunc(sysdate()),1,0) as let_open from pl_auction where id=%1 ")
                                      .arg(ActiveAuctionId()))
            .trimmed()
        == QLatin1String("0"))
        Interaction().Inform(this, QStringLiteral("Information"), QStringLiteral("The Current Auction is not TODAYS AUCTION!!!"));
    // Only a plain "0" brings the warning. An empty answer is not equal to it, so the clerk is not
    // told that increments are missing when their number could not be read.
    if (m_dataModule->GetSQLValue(QStringLiteral("select nvl(count(1),0) as inc_number from pl_virbid_increment where pool_id=%1")
                                      .arg(m_dataModule->Session.PoolId))
            .trimmed()
        == QLatin1String("0"))
        Interaction().Inform(this, QStringLiteral("Information"), QStringLiteral("The VB Bid Increments are not set!!!"));
    return true;
}

// Decides how this client may open a sale line. Status 0, or a blank one, is Free and asks
// nothing. Any other value means the line is already running and takes two confirmations: Yes
// twice gives TakeOver, and a No to either gives Declined, with the second question skipped after
// a first No. It only reads and asks; claiming the line is left to the console.
TfrmMain::TSaleLineClaim TfrmMain::claimSaleLine(int saleLineId)
{
    const int status = m_dataModule->GetSQLValue(QStringLiteral("select virbid_status from pl_auction_sale_line where auction_id=%1 and sale_line_id=%2")
                                                     .arg(ActiveAuctionId())
                                                     .arg(saleLineId))
                           .trimmed()
                           .toInt();
    if (status == 0)
        return TSaleLineClaim::Free;
    const bool yes =
        Interaction().ConfirmYesNo(
            nullptr, QStringLiteral("Confirm"),
            QStringLiteral("The Current Auction Is ALREADY ACTIVATED For Virtual Bidding By Another Zelto Client!!!\r\n\r\n"
                           "Do You Really Want To Be the AUCTIONEER of This Auction?")) &&
        Interaction().ConfirmYesNo(
            nullptr, QStringLiteral("Confirm"),
            QStringLiteral("Are You Really Sure You Want To ReActivate Virtual Bidding For Auction \"%1\"?")
                .arg(m_dataModule->Session.ActiveAuctionCaption.trimmed()));
    return yes ? TSaleLineClaim::TakeOver : TSaleLineClaim::Declined;
}

// The pause before a console opens lets the clerk see the menu close; the user interface waits.
static void pauseOneSecond()
{
    // The local loop keeps timers and painting alive during the wait, which a plain sleep would
    // not. Clicks and keys are held back, so the clerk cannot start another command in between.
    QEventLoop pause;
    QTimer::singleShot(1000, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);
}

QAction *TfrmMain::topLevelSaleLineItem(int saleLineId) const
{
    const QList<QAction *> items = VirtualBiddingItem->actions();
    for (QAction *item : items) {
        // The service entries Auto-Auctioneer and VB Bidders carry the tag 0, hence the test for a
        // positive tag: an id of 0 from a console, meaning no next line, then matches nothing.
        // Submenus are not entered, so a line inside a label group gives null.
        if (!item->isSeparator() && !item->menu() && item->data().toInt() > 0 && item->data().toInt() == saleLineId)
            return item;
    }
    return nullptr;
}

void TfrmMain::VBSaleLineClick(int saleLineId, const QString &caption)
{
    if (!m_dataModule || !saleLineChecks())
        return;
    TConsoleRun run;
    run.SaleLineId = saleLineId;
    run.Caption = caption;
    // A No to either question opens a viewer; so does Shift held down, whatever the answers.
    const TSaleLineClaim claim = claimSaleLine(saleLineId);
    // Asks for the state of the keys at this moment, not at the last event handled, because the
    // questions above may have been open for a while since the click.
    const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    // At most one of the two flags is set. Two Yes answers with Shift held give Viewer without
    // TakeOver; the same answers without Shift give TakeOver; a free line without Shift gives
    // neither and opens as an ordinary auctioneer.
    run.Viewer = shift || claim == TSaleLineClaim::Declined;
    run.TakeOver = !run.Viewer && claim == TSaleLineClaim::TakeOver;
    const int next = TSeam<TAuctionsContract>::Get().RunSaleLineConsole(run);
    if (run.Viewer)
        return;
    // The clerk's choice in the console opens next, when it is a line of its own in the menu;
    // a line inside a label group ends the chain.
    if (QAction *item = topLevelSaleLineItem(next)) {
        repaint();
        // The item is the timer's context, so if the menu is rebuilt within that second and the
        // item deleted, the trigger is dropped. Triggering brings control back into
        // VBSaleLineClick for the next line, with its checks and questions asked anew.
        QTimer::singleShot(1000, item, &QAction::trigger);
    }
}

void TfrmMain::AutoAuctioneerClick()
{
    if (!m_dataModule || !saleLineChecks())
        return;
    Interaction().Inform(this, QStringLiteral("Information"), QStringLiteral("Auto VB will start in NN minutes."));
    const TSession &session = m_dataModule->Session;
    // Only the lines of their own in the menu: grouped lines are run by their clerks.
    QList<std::pair<int, QString>> lines;
    // Ids and captions are copied before the first console opens. The menu may be rebuilt while
    // consoles run, and pointers to its items would then be left dangling.
    const QList<QAction *> items = VirtualBiddingItem->actions();
    for (const QAction *item : items) {
        if (!item->isSeparator() && !item->menu() && item->data().toInt() > 0)
            lines.append({item->data().toInt(), item->text()});
    }
    for (const auto &[saleLineId, caption] : std::as_const(lines)) {
        // A line another client runs is taken over only when the clerk says so.
        const TSaleLineClaim claim = claimSaleLine(saleLineId);
        // A declined line is skipped and the run goes on with the next; no viewer is opened for it
        // as VBSaleLineClick would do.
        if (claim == TSaleLineClaim::Declined)
            continue;
        pauseOneSecond();
        // Tested for each line through a reference to the session, so a change of the screen kind
        // during the run takes effect from the next line on.
        if (session.VBScreenKind == 2) {
            Interaction().Inform(this, QStringLiteral("Information"),
                                 QStringLiteral("Auto-Auctioneer Mode IS NOT Working For Whole Car Mode of VB Screen"));
        } else {
            TConsoleRun run;
            run.SaleLineId = saleLineId;
            run.Caption = caption;
            run.TakeOver = claim == TSaleLineClaim::TakeOver;
            run.Auto = true;
            // The returned next line is ignored: in this mode the order is that of the menu.
            TSeam<TAuctionsContract>::Get().RunSaleLineConsole(run);
        }
    }
    Interaction().Inform(this, QStringLiteral("Information"),
                         QStringLiteral("Auto VB stopped at %1.")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))));
}

// Rebuilds the virtual-bidding submenu from the active auction's sale lines. When the query fails
// or finds no lines the old menu is left as it stands, so callers that must not keep it clear it
// beforehand, as ActivateAuction does.
void TfrmMain::vbMenuCreateExecute()
{
    TAstaClientDataSet *query = m_dataModule->qryTemp;
    const auto closeQuery = qScopeGuard([query] { query->Close(); });
    if (!openScratch(QStringLiteral("select ASL.sale_line_id as id,SL.name,ASL.sale_line_label as label "
                                    "from pl_auction_sale_line ASL,pl_sale_line SL "
                                    "where ASL.auction_id=%1 and SL.id=ASL.sale_line_id "
                                    "order by ASL.sale_line_label,SL.order_pos,SL.name")
                         .arg(ActiveAuctionId()))
        || query->IsEmpty())
        return;
    VirtualBiddingItem->clear();
    VirtualBiddingItem->setEnabled(true);
    // The tag kept in the item's data is the sale line id, or 0 for an entry that is no sale line.
    // topLevelSaleLineItem and AutoAuctioneerClick rely on that difference.
    const auto addItem = [](QMenu *menu, const QString &caption, int tag, const QString &hint) {
        QAction *item = menu->addAction(caption);
        item->setData(tag);
        item->setStatusTip(hint);
        return item;
    };
    // Grouping needs only the label of the previous row because the query sorts by label. Rows
    // labelled Lane 1, Lane 1, Lane 2 and blank give a submenu with two lines, one with a single
    // line, and a plain entry.
    QMenu *group = nullptr;
    QString groupLabel;
    for (query->First(); !query->Eof(); query->Next()) {
        const QString name = query->FieldByName(QStringLiteral("name"))->AsString();
        const int id = int(query->FieldByName(QStringLiteral("id"))->AsInteger());
        const QString label = query->FieldByName(QStringLiteral("label"))->AsString().trimmed();
        const QString hint = QStringLiteral("To Open Sale Line \"%1\" for Virtual Bidding ...").arg(name);
        const auto addSaleLine = [&](QMenu *menu) {
            QAction *item = addItem(menu, name, id, hint);
            // Id and name are captured by value. The outer lambda may use references since it runs
            // within the same pass of the loop, but the click comes long after.
            connect(item, &QAction::triggered, this, [this, id, name] { VBSaleLineClick(id, name); });
        };
        if (label.isEmpty()) {
            // A line without a label closes the open group, so a later labelled row starts a new
            // submenu.
            group = nullptr;
            addSaleLine(VirtualBiddingItem);
            continue;
        }
        if (!group || label != groupLabel) {
            group = VirtualBiddingItem->addMenu(label);
            groupLabel = label;
        }
        addSaleLine(group);
    }
    VirtualBiddingItem->addSeparator();
    QAction *autoItem = addItem(VirtualBiddingItem, QStringLiteral("Auto-Auctioneer"), 0,
                                QStringLiteral("To run Auto-Auctioneer Mode for ALL Sale Lines of the Auction..."));
    autoItem->setObjectName(QStringLiteral("itmAutoAuctioneer"));
    connect(autoItem, &QAction::triggered, this, &TfrmMain::AutoAuctioneerClick);
    VirtualBiddingItem->addSeparator();
    QAction *biddersItem = addItem(VirtualBiddingItem, QStringLiteral("VB Bidders"), 0,
                                   QStringLiteral("To show ALL VB Bidders and their activity on the Auction..."));
    biddersItem->setObjectName(QStringLiteral("itmVBBidders"));
    // The auction id is read at the click and not when the menu is built.
    connect(biddersItem, &QAction::triggered, this, [this] { TSeam<TAuctionsContract>::Get().ShowAuctionBidders(ActiveAuctionId()); });
    // New items obey the user's rules; while the login is still loading them (the menu is built
    // when the session's auction is chosen) the whole form gets them once they are there.
    if (m_dataModule->Session.UserId > 0 && !Security.UserKey().isEmpty())
        ApplyFormSecurity(m_dataModule->Session.UserId, m_dataModule->Session.RoleId);
}


// Rebuilds the yard submenu for the user's pool. Unlike the virtual-bidding menu it is emptied
// before the query, so a failed read leaves it empty and disabled.
void TfrmMain::createMapMenuExecute()
{
    if (!m_dataModule)
        return;
    TAstaClientDataSet *query = m_dataModule->qryTemp;
    const auto closeQuery = qScopeGuard([query] { query->Close(); });
    itmMapDrawingTool->clear();
    itmMapDrawingTool->setEnabled(false);
    if (!openScratch(QStringLiteral("select * from pl_location where pool_id=%1 and nvl(network_pool,0)=0 order by Upper(name)")
                         .arg(m_dataModule->Session.PoolId)))
        return;
    itmMapDrawingTool->setEnabled(!query->IsEmpty());
    for (query->First(); !query->Eof(); query->Next()) {
        const QString name = query->FieldByName(QStringLiteral("name"))->AsString();
        const int id = int(query->FieldByName(QStringLiteral("id"))->AsInteger());
        QAction *item = itmMapDrawingTool->addAction(name);
        item->setData(id);
        item->setStatusTip(QStringLiteral("To Draw a map for \"%1\" yard (%2)...").arg(name).arg(id));
        // The column is looked up with FindField and checked for null, so a result without it
        // simply marks no yard as default.
        const TField *isDefault = query->FindField(QStringLiteral("default_location"));
        // If several yards are flagged, the last by name wins. If none is, the session keeps the
        // default it had.
        if (isDefault && isDefault->AsInteger() > 0)
            m_dataModule->Session.DefaultYardId = id;
        connect(item, &QAction::triggered, this, [this, id] {
            // The default is compared at the click, so an entry added before the loop reached the
            // default yard still gets the right answer.
            if (m_dataModule)
                TSeam<TInventoryContract>::Get().YardMap({*m_dataModule, this}, id, id == m_dataModule->Session.DefaultYardId);
        });
    }
}

// ---- Checks of a sale -----------------------------------------------------------------------

void TfrmMain::checkFromSaleExecute()
{
    // The billing date on the auction is the mark that this process has run. While it is set the
    // process is refused, and undoCheckFromSaleExecute uses the same column for the opposite test.
    const QString billed =
        m_dataModule->GetFieldsById(ActiveAuctionId(), QStringLiteral("PL_AUCTION"), QStringLiteral("DATE_VENDORS_BILLED")).trimmed();
    if (!billed.isEmpty()) {
        Interaction().Inform(
            this, QStringLiteral("Information"),
            QStringLiteral("This Process Was Executed On %1!!! If You Really Want To Execute IT AGAIN, Make Undo Before!!!")
                .arg(billed));
        return;
    }
    const std::optional<QString> typed =
        Interaction().PromptLine(this, QStringLiteral("Generate Checks"), QStringLiteral("Please enter starting check number"));
    // Cancel gives no value at all and ends quietly, whereas an empty entry is a value and is
    // reported as an invalid number.
    if (!typed)
        return;
    const QString &text = *typed;
    bool isNumber = false;
    text.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("You did not enter valid check #"));
}

void TfrmMain::undoCheckFromSaleExecute()
{
    // The id is taken once, so the date check and the server call concern the same auction even if
    // the active one changes while the question is open.
    const int auctionId = ActiveAuctionId();
    const QString billed =
        m_dataModule->GetFieldsById(auctionId, QStringLiteral("PL_AUCTION"), QStringLiteral("DATE_VENDORS_BILLED")).trimmed();
    if (billed.isEmpty()) {
        Interaction().Inform(this, QStringLiteral("Information"),
                             QStringLiteral("The Process Was Not Executed For This Sale!!! There Is Nothing To Undo!!!"));
        return;
    }
    if (!Interaction().ConfirmYesNo(
            nullptr, QStringLiteral("Confirm"),
            QStringLiteral("This Process Was Executed On %1!!! Do You Really Want To Undo IT'S RESULTS?").arg(billed)))
        return;
    // One server call, one transaction: every advance payment run of the sale's vehicles is
    // undone with the billing, or nothing is.
    TAstaClientDataSet undo(nullptr, m_dataModule->DataConnection());
    undo.setObjectName(QStringLiteral("adsUndoChecksFromSale"));
    undo.SetStoredProcName(QStringLiteral("QUENDRIX.PL_UNDO_CHECKS_FROM_SALE"));
    undo.AddParam(QStringLiteral("IAUCTIONID"), ParamDirection::Input, ParamType::Integer)->SetValue(auctionId);
    undo.AddParam(QStringLiteral("ORUNS"), ParamDirection::Output, ParamType::Integer);
    try {
        undo.ExecProc();
    } catch (const ZException &e) {
        // The server's message is shown and the method ends without touching the auction row.
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("The checks from this sale were not undone:\n\n") + e.message());
        return;
    }
    // The row is read again so that adsAuction reflects what the undo changed on the server.
    RefreshDataSet(m_dataModule->adsAuction);
}
