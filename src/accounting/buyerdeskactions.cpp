/*
 * Builds the actions, popup menus and drop-down buttons for one buyer's unpaid vehicles, calls,
 * A/R charges and prepaids, and carries out what they trigger. The constructor wires everything
 * once; after that UpdateActions, run on list signals and before menus open, derives what is
 * enabled from the current rows. A typical handler takes the ids of the current row, confirms or
 * opens an editor, changes the database and then re-reads lists and summary through TBuyerDesk.
 * Ids are taken before the change, because a re-read can move the current row. Documents go
 * through print, which a hook can divert.
 */
#include "accounting/buyerdeskactions.h"

#include "accounting/buyerdesk.h"
#include "contracts/auctions.h"
#include "accounting/receiptrules.h"
#include "accounting/companycharge.h"
#include "accounting/companypayment.h"
#include "accounting/vehiclecharges.h"
#include "common/zexception.h"
#include "common/paramlist.h"
#include "contracts/inventory.h"
#include "contracts/parties.h"
#include "frame/bases/listprompts.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/buyerlists.h"
#include "printing/documents/saleday.h"
#include "printing/documents/statements.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLayout>
#include <QMenu>
#include <QTabWidget>
#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Text of a field in the current row, trimmed. A closed or empty list and an unknown field all
// give an empty string, so callers can test isEmpty without checking the list first.
QString textOf(const TAstaClientDataSet *data, const char *field)
{
    if (!data->Active() || data->IsEmpty())
        return QString();
    const TField *f = data->FindField(QLatin1String(field));
    return f ? f->AsString().trimmed() : QString();
}

// A grid's popup at the clicked place, with the actions brought up to date first; entries the
// grid offered already (its own actions) follow the menu's.
void popupOn(TDBGrid *grid, QMenu *menu, const std::function<void()> &before)
{
    // The separator is added only when the grid has entries of its own, so the menu does not end
    // in a bare line.
    if (!grid->actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(grid->actions());
    }
    AttachGridPopup(grid, menu, before);
}

} // namespace

// The desk's grids, lists and toolbars must exist before this runs, since they are looked up and
// connected here. The desk's window owns this object, while m_desk is a plain pointer that must
// stay valid as long as the actions can fire.
TBuyerDeskActions::TBuyerDeskActions(TBuyerDesk *desk)
    : QObject(desk->DeskWindow())
    , m_desk(desk)
    , m_window(desk->DeskWindow())
{
    setObjectName(QStringLiteral("BuyerDeskActions"));
    // The unpaid vehicles' popup: the desk's own entries stay first.
    popUnpaid = desk->UnpaidGrid()->findChild<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    // The object names are part of the contract: other code can find an action by name, as the
    // loops below do with actEditSaleData.
    actEditFees = action("actEditFees", QStringLiteral("Edit Fees (Draft, Misc, Internet, etc.)..."),
                         QStringLiteral("Edit Buyer Fees except for Buyer Fee for Current Vehicle"));
    actEditDelivery = action("actEditDeliveryFee", QStringLiteral("Edit Delivery Fee/Info..."));
    actEditVehicle = action("actEditVehicle", QStringLiteral("Edit Vehicle..."));
    actEditCharges = action("actEditCharges", QStringLiteral("Edit Charges..."));
    actRecalcBuyerFees = action("actRecalcBuyerFees", QStringLiteral("Recalculate BFP Buyer Fees..."));
    // Each undo exists twice, as a plain and a restricted action with the same caption. The
    // restricted twin stands in once the vendor is billed or paid, so the two can be hidden or
    // enabled separately.
    actUndoBuy = action("actUndoBuy", QStringLiteral("Renege/Undo Sale..."));
    actUndoBuyRestricted = action("actUndoBuyRestricted", QStringLiteral("Renege/Undo Sale..."));
    actUndoBuyAndNoSale = action("actUndoBuyAndNoSale", QStringLiteral("Renege/Undo Sale and No Sale..."));
    actUndoBuyAndNoSaleRestricted = action("actUndoBuyAndNoSaleRestricted", QStringLiteral("Renege/Undo Sale and No Sale..."));
    actAddARDeposit = action("actAddARDeposit", QStringLiteral("Add A/R Deposit"));
    actPrintBuyerInvoice = action("actPrintBuyerInvoice", QStringLiteral("Print Buyer Invoice..."),
                                  QStringLiteral("Print Buyer Invoice For Selected Vehicle..."));
    // A desk without a popup on this grid gets a new one; the list of desk entries taken below is
    // then simply empty.
    if (!popUnpaid)
        popUnpaid = new QMenu(desk->UnpaidGrid());
    popUnpaid->setObjectName(QStringLiteral("popUnpaid"));
    // The edits of the vehicle come first, the sale's own first of all; the desk's selection
    // and refresh entries follow them.
    const QList<QAction *> deskEntries = popUnpaid->actions();
    // removeAction takes an entry out of the menu but does not delete the action, so the same
    // pointers can be added again in the new order.
    for (QAction *a : deskEntries)
        popUnpaid->removeAction(a);
    for (QAction *a : deskEntries)
        if (a->objectName() == QLatin1String("actEditSaleData"))
            popUnpaid->addAction(a);
    // The finished order is sale data, fees, delivery and recalculation, then the deposit, the two
    // undo entries, the invoice with the vehicle and charge editors, and last whatever else the
    // desk had put in.
    popUnpaid->addActions({actEditFees, actEditDelivery, actRecalcBuyerFees});
    popUnpaid->addSeparator();
    popUnpaid->addAction(actAddARDeposit);
    popUnpaid->addSeparator();
    // These two are new menu entries that borrow only the caption. The twins themselves are not in
    // this popup, so UpdateActions has to copy their visibility and enabled state over.
    mnuUndoBuy = popUnpaid->addAction(actUndoBuy->text());
    mnuUndoBuyAndNoSale = popUnpaid->addAction(actUndoBuyAndNoSale->text());
    popUnpaid->addSeparator();
    popUnpaid->addActions({actPrintBuyerInvoice, actEditVehicle, actEditCharges});
    popUnpaid->addSeparator();
    // Separators of the desk's menu carry no such name, so they come back here with the other
    // entries and keep their relative order.
    for (QAction *a : deskEntries)
        if (a->objectName() != QLatin1String("actEditSaleData"))
            popUnpaid->addAction(a);
    // The entries follow the twin that applies to the current vehicle.
    connect(mnuUndoBuy, &QAction::triggered, this, [this] { (VendorBilledOrPaid() ? actUndoBuyRestricted : actUndoBuy)->trigger(); });
    connect(mnuUndoBuyAndNoSale, &QAction::triggered, this,
            [this] { (VendorBilledOrPaid() ? actUndoBuyAndNoSaleRestricted : actUndoBuyAndNoSale)->trigger(); });
    connect(popUnpaid, &QMenu::aboutToShow, this, &TBuyerDeskActions::UpdateActions);

    // The same method serves both entries; the mode string is passed on to the fees editor and
    // tells it which part to edit.
    connect(actEditFees, &QAction::triggered, this, [this] { EditUnpaidFees(QStringLiteral("FEES")); });
    connect(actEditDelivery, &QAction::triggered, this, [this] { EditUnpaidFees(QStringLiteral("DELIVERY")); });
    connect(actEditVehicle, &QAction::triggered, this, [this] {
        // The id is held in a local, so the refresh afterwards aims at the edited vehicle even if
        // the current row has changed while the editor was open.
        const qint64 car = unpaid("inventory_id");
        if (car > 0 && dataModule() && TSeam<TInventoryContract>::Get().EditCar({*dataModule(), m_window}, car, 0))
            refreshUnpaidAt(car);
    });
    connect(actEditCharges, &QAction::triggered, this, [this] {
        const qint64 car = unpaid("inventory_id");
        if (car <= 0 || !dataModule())
            return;
        TfrmEditCharges charges(m_window, dataModule());
        // The dialog's result is not consulted: the row is read again after each run, whether or
        // not anything was saved.
        charges.Execute(car);
        refreshUnpaidAt(car);
    });
    connect(actRecalcBuyerFees, &QAction::triggered, this, &TBuyerDeskActions::RecalculateBuyerFees);
    // Both twins run the same code. What separates them is only when they are enabled or visible,
    // not what they do.
    for (QAction *undo : {actUndoBuy, actUndoBuyRestricted})
        connect(undo, &QAction::triggered, this, [this] { UndoSale(false); });
    for (QAction *undo : {actUndoBuyAndNoSale, actUndoBuyAndNoSaleRestricted})
        connect(undo, &QAction::triggered, this, [this] { UndoSale(true); });
    // The first argument asks for a new payment, the second ties it to the current unpaid vehicle.
    connect(actAddARDeposit, &QAction::triggered, this, [this] { EditARPayment(true, true); });
    connect(actPrintBuyerInvoice, &QAction::triggered, this, [this] {
        const int auction = int(unpaid("auction_id"));
        const int car = int(unpaid("inventory_id"));
        // Auction and vehicle are copied into the lambda by value, so the document printed is the
        // one that was current at the click.
        if (car > 0)
            print(QStringLiteral("SaleReceipt"), {QString::number(auction), QString::number(car)},
                  [auction, car] { PrintSaleReceipt(auction, car, false); });
    });

    // The unpaid toolbar's two drop-downs.
    auto *bar = desk->DeskWindow()->findChild<QToolBar *>(QStringLiteral("tbUnpaid"));
    btnPrintSold = new QToolButton(bar);
    btnPrintSold->setObjectName(QStringLiteral("btnPrintSold"));
    btnPrintSold->setText(QStringLiteral("&Print Sold Vehicles"));
    btnPrintSold->setPopupMode(QToolButton::InstantPopup);
    auto *prints = new QMenu(btnPrintSold);
    // The names given to the menu and buttons let them be found from the window, like the actions.
    prints->setObjectName(QStringLiteral("popPrintSold"));
    actPrintSoldCurrentAuction = action("actPrintSoldCurrentAuction", QStringLiteral("Print Sold Vehicles On Current Auction"));
    actPrintSoldCarAuction = action("actPrintSoldCarAuction", QStringLiteral("Print Sold Vehicles On Selected Car Auction"));
    actPrintSoldSpecificAuction = action("actPrintSoldSpecificAuction", QStringLiteral("Print Sold Vehicles On Specific Auction"));
    actPrintSoldOnDate = action("actPrintSoldOnDate", QStringLiteral("Print Sold Vehicles On Specific Date"));
    actBuyerStatement = action("actBuyerStatement", QStringLiteral("Buyer Company Statement"));
    prints->addActions({actPrintSoldCurrentAuction, actPrintSoldCarAuction, actPrintSoldSpecificAuction, actPrintSoldOnDate, actBuyerStatement});
    // The drop-down is refreshed as it opens, because the session's active auction can change
    // without any list signal.
    connect(prints, &QMenu::aboutToShow, this, &TBuyerDeskActions::UpdateActions);
    btnPrintSold->setMenu(prints);
    btnBuyerCompany = new QToolButton(bar);
    btnBuyerCompany->setObjectName(QStringLiteral("btnBuyerCompany"));
    btnBuyerCompany->setText(QStringLiteral("Buyer Company"));
    btnBuyerCompany->setPopupMode(QToolButton::InstantPopup);
    auto *company = new QMenu(btnBuyerCompany);
    actEditBuyerCompany = action("actEditBuyerCompany", QStringLiteral("Edit Buyer Company..."));
    actEditBuyerBidder = action("actEditBuyerBidder", QStringLiteral("Edit Buyer Bidder..."));
    actGetFloorPlanData = action("actGetFloorPlanData", QStringLiteral("Get Floor Plans Data..."));
    // actBuyerStatement sits in both drop-downs as one shared action, so its state and handler
    // need no second copy.
    company->addActions({actEditBuyerCompany, actEditBuyerBidder, actBuyerStatement});
    company->addSeparator();
    company->addAction(actGetFloorPlanData);
    connect(company, &QMenu::aboutToShow, this, &TBuyerDeskActions::UpdateActions);
    btnBuyerCompany->setMenu(company);
    // After the selected count, before the two check boxes.
    if (bar) {
        // Finds the first check box on the bar. With a bar of label, box A and box B the result is
        // label, button, separator, box A, box B. If there is no check box, before stays null and
        // Qt appends both at the end.
        QAction *before = nullptr;
        for (QAction *item : bar->actions())
            if (qobject_cast<QCheckBox *>(bar->widgetForAction(item))) {
                before = item;
                break;
            }
        bar->insertWidget(before, btnPrintSold);
        bar->insertSeparator(before);
    }
    // The company's drop-down sits with the buyer's own box, above the tabs, so that it is at hand
    // whichever tab shows.
    if (auto *info = desk->DeskWindow()->findChild<QGroupBox *>(QStringLiteral("gbBuyerInfo")); info && info->layout()) {
        // The button was created on the toolbar and moves to the group box here, which then owns
        // it. It falls back to the toolbar when the box or its layout is absent.
        btnBuyerCompany->setParent(info);
        info->layout()->addWidget(btnBuyerCompany);
    } else if (bar) {
        bar->addWidget(btnBuyerCompany);
    }
    connect(actPrintSoldCurrentAuction, &QAction::triggered, this, [this] {
        // An active auction id of 0 means there is nothing to print, so the handler checks it even
        // though UpdateActions disables the action in that case.
        if (dataModule() && dataModule()->Session.ActiveAuctionId > 0)
            printSold(QString::number(dataModule()->Session.ActiveAuctionId));
    });
    connect(actPrintSoldCarAuction, &QAction::triggered, this, [this] {
        // Uses the auction of the current unpaid vehicle, which may differ from the session's
        // active auction.
        if (const qint64 auction = unpaid("auction_id"); auction > 0)
            printSold(QString::number(auction));
    });
    connect(actPrintSoldSpecificAuction, &QAction::triggered, this, [this] {
        if (!dataModule())
            return;
        QString name;
        // The choice is limited to auctions of the session's pool, newest first. A result of 0
        // means no auction was chosen, and nothing is printed.
        const int auction = SelectIDFromQuery(dataModule(), QStringLiteral("Print Sold Vehicles: Select auction"),
                                              QStringLiteral(" select id, concat(the_date, '  -  ', code) as name  from pl_auction  "
                                                             "where pool_id=%1 order by the_date desc")
                                                  .arg(dataModule()->Session.PoolId),
                                              name, m_window);
        if (auction != 0)
            printSold(QString::number(auction));
    });
    connect(actPrintSoldOnDate, &QAction::triggered, this, [this] {
        if (!dataModule())
            return;
        TdlgFilter dialog(m_window, dataModule());
        // The value goes in as today's date in the filter's own text form and comes back as what
        // the user entered. The other two strings only fill the parameter list.
        QString value = FilterDateText(QDate::currentDate());
        QString second, label;
        if (dialog.Execute(TdlgFilter::fkDate, value, second, label, QStringLiteral("Filter Dialog")) != QDialog::Accepted
            || value.trimmed().isEmpty())
            return;
        TAstaClientDataSet auctions(nullptr, dataModule()->DataConnection());
        // trunc drops the time of day, so an auction stored with a starting time still matches the
        // chosen date. Several auctions on one day are all taken.
        auctions.SetSQL(QStringLiteral("select id from pl_auction where pool_id = :pool_id and trunc(the_date) = :day order by id"));
        auctions.ParamByName(QStringLiteral("pool_id"))->SetDataType(ParamType::Integer);
        auctions.ParamByName(QStringLiteral("pool_id"))->SetValue(dataModule()->Session.PoolId);
        auctions.ParamByName(QStringLiteral("day"))->SetValue(ParseFilterDate(value));
        auctions.Open();
        // The ids become one comma-separated argument: auctions 12 and 15 on the chosen day give
        // "12,15".
        QStringList ids;
        for (int row = 0; row < auctions.RecordCount(); ++row)
            ids << auctions.CellValue(row, 0).toString();
        // A day without auctions previews an empty list.
        printSold(ids.isEmpty() ? QStringLiteral("0") : ids.join(QLatin1Char(',')));
    });
    connect(actBuyerStatement, &QAction::triggered, this, [this] {
        // The statement is asked for by the bidder's id, not the company's.
        const qint64 bidder = m_desk->BidderKey().toLongLong();
        print(QStringLiteral("BuyerCompanyComplexStatement"), {QString::number(bidder)},
              [bidder] { PrintBuyerCompanyComplexStatement(bidder); });
    });
    connect(actGetFloorPlanData, &QAction::triggered, this, [this] {
        if (m_desk->CompanyId() > 0)
            m_desk->ShowFloorPlanData(m_desk->CompanyId());
    });
    connect(actEditBuyerCompany, &QAction::triggered, this, [this] {
        // Repeats the conditions that matter for the call, since an action can be triggered from
        // code as well as from the menu.
        if (!dataModule() || m_desk->CompanyId() <= 0)
            return;
        TSeam<TPartiesContract>::Get().EditBuyer({*dataModule(), m_window}, m_desk->CompanyId(), m_desk->BidderKey().toLongLong());
        // The editor's answer is not examined; the summary is read again in either case.
        m_desk->RefreshSummary();
    });
    connect(actEditBuyerBidder, &QAction::triggered, this, [this] {
        if (!dataModule() || m_desk->BidderKey().toLongLong() <= 0)
            return;
        TSeam<TPartiesContract>::Get().EditBidder({*dataModule(), m_window}, m_desk->CompanyId(), m_desk->BidderKey().toLongLong());
        m_desk->RefreshSummary();
    });

    // The calls: the call editor on either behalf, the declines and the list's print.
    popCalls = new QMenu(desk->CallsGrid());
    popCalls->setObjectName(QStringLiteral("popCalls"));
    actWillCallSeller = action("actWillCallSeller", QStringLiteral("Will Call (Seller Behalf)..."));
    actWillCallBuyer = action("actWillCallBuyer", QStringLiteral("Will Call (Buyer Behalf)..."));
    actWillCallBoth = action("actWillCallBoth", QStringLiteral("Will Call (Both Behalfs)..."));
    actDecline = action("actDecline", QStringLiteral("Decline..."), QStringLiteral("Decline Current Vehicle..."));
    actDeclineAll = action("actDeclineAll", QStringLiteral("Decline All..."));
    actDeclineAndNoSale = action("actDeclineAndNoSale", QStringLiteral("Decline And No Sale..."),
                                 QStringLiteral("Decline Current Vehicle and Marked it NO SALE..."));
    actPrintCalls = action("actPrintCalls", QStringLiteral("Print Calls"));
    actRefreshCalls = action("actRefreshCalls", QStringLiteral("Refresh Open Calls"));
    popCalls->addActions({actWillCallSeller, actWillCallBuyer, actWillCallBoth});
    popCalls->addSeparator();
    popCalls->addActions({actDecline, actDeclineAndNoSale, actDeclineAll});
    popCalls->addSeparator();
    popCalls->addActions({actPrintCalls, actRefreshCalls});
    // The toolbar is filled from the menu before popupOn adds the grid's own entries, so those
    // appear in the popup but not on the bar. The shared QAction objects keep both places in step.
    if (auto *bar = desk->DeskWindow()->findChild<QToolBar *>(QStringLiteral("tbCalls"))) {
        for (QAction *a : popCalls->actions()) {
            if (a->isSeparator())
                bar->addSeparator();
            else {
                // A button's own text would drop the "..." that says the entry asks first.
                a->setIconText(a->text());
                bar->addAction(a);
            }
        }
    }
    popupOn(desk->CallsGrid(), popCalls, [this] { UpdateActions(); });
    // The behalf string goes to the call editor and also decides in EditCurrentCall whether the
    // unpaid list is read again.
    connect(actWillCallSeller, &QAction::triggered, this, [this] { EditCurrentCall(QStringLiteral("VENDOR")); });
    connect(actWillCallBuyer, &QAction::triggered, this, [this] { EditCurrentCall(QStringLiteral("BUYER")); });
    connect(actWillCallBoth, &QAction::triggered, this, [this] { EditCurrentCall(QStringLiteral("BOTH")); });
    // A double click means a call on the buyer's behalf. The states are recomputed first, so a row
    // whose willcall is not "Called" ignores it.
    connect(desk->CallsGrid(), &QAbstractItemView::doubleClicked, this, [this] {
        UpdateActions();
        if (actWillCallBuyer->isEnabled())
            actWillCallBuyer->trigger();
    });
    connect(actDecline, &QAction::triggered, this, [this] { DeclineCurrentCall(false); });
    connect(actDeclineAndNoSale, &QAction::triggered, this, [this] { DeclineCurrentCall(true); });
    connect(actDeclineAll, &QAction::triggered, this, &TBuyerDeskActions::DeclineAllCalls);
    connect(actPrintCalls, &QAction::triggered, this, [this] {
        const QString buyers = buyerIds();
        print(QStringLiteral("BuyerCalls"), {buyers}, [buyers] { PrintBuyerCalls(buyers); });
    });
    // Reads the list and the summary again without keeping the current row.
    connect(actRefreshCalls, &QAction::triggered, this, &TBuyerDeskActions::reopenCalls);

    // The open A/R charges and prepaids.
    popCharges = new QMenu(desk->ChargesGrid());
    popCharges->setObjectName(QStringLiteral("popCharges"));
    actAddARCharge = action("actAddARCharge", QStringLiteral("Add A/R Charge"));
    actEditARCharge = action("actEditARCharge", QStringLiteral("Edit A/R Charge"));
    actDeleteARCharge = action("actDeleteARCharge", QStringLiteral("Delete A/R Charge"));
    actRefreshARCharges = action("actRefreshARCharges", QStringLiteral("Refresh A/R Charges"));
    popCharges->addActions({actAddARCharge, actEditARCharge, actDeleteARCharge, actRefreshARCharges});
    QMenu *selectCharges = popCharges->addMenu(QStringLiteral("Select A/R Charges"));
    actSelectFirst400ARCharges = action("actSelectFirst400ARCharges", QStringLiteral("Select First 400 A/R Charges"));
    actSelectFirst500ARCharges = action("actSelectFirst500ARCharges", QStringLiteral("Select First 500 A/R Charges"));
    selectCharges->addActions({actSelectFirst400ARCharges, actSelectFirst500ARCharges});
    connect(actSelectFirst400ARCharges, &QAction::triggered, this, [this] { SelectFirstARCharges(400); });
    connect(actSelectFirst500ARCharges, &QAction::triggered, this, [this] { SelectFirstARCharges(500); });
    // Must follow the filling of the menu, because popupOn puts the grid's own entries after what
    // is already there.
    popupOn(desk->ChargesGrid(), popCharges, [this] { UpdateActions(); });
    connect(actAddARCharge, &QAction::triggered, this, [this] { EditARCharge(true); });
    connect(actEditARCharge, &QAction::triggered, this, [this] { EditARCharge(false); });
    connect(actDeleteARCharge, &QAction::triggered, this, &TBuyerDeskActions::DeleteARCharge);
    connect(actRefreshARCharges, &QAction::triggered, this, [this] { refreshList(m_desk->ChargesList(), m_desk->ChargesGrid()); });
    popPrepaids = new QMenu(desk->PrepaidsGrid());
    popPrepaids->setObjectName(QStringLiteral("popPrepaids"));
    actAddARPayment = action("actAddARPayment", QStringLiteral("Add A/R Payment"));
    actEditARPayment = action("actEditARPayment", QStringLiteral("Edit A/R Payment"));
    actDeleteARPayment = action("actDeleteARPayment", QStringLiteral("Delete A/R Payment"));
    actRefreshARPayments = action("actRefreshARPayments", QStringLiteral("Refresh A/R Payments"));
    // The grid's own entries (the split and its restore) come before the refresh.
    popPrepaids->addActions({actAddARPayment, actEditARPayment, actDeleteARPayment});
    popPrepaids->addActions(desk->PrepaidsGrid()->actions());
    popPrepaids->addAction(actRefreshARPayments);
    // Attached directly rather than through popupOn, which would place the grid's entries after
    // the refresh. UpdateActions must come first: it switches the delete entry off, and the next
    // line switches it on again only if the database agrees.
    AttachGridPopup(desk->PrepaidsGrid(), popPrepaids, [this] {
        UpdateActions();
        actDeleteARPayment->setEnabled(actEditARPayment->isEnabled() && PrepaidDeletable(TBuyerDeskActions::CurrentNumber(m_desk->PrepaidsList(), "id")));
    });
    // Here the deposit argument keeps its default, unlike in the handler of actAddARDeposit.
    connect(actAddARPayment, &QAction::triggered, this, [this] { EditARPayment(true); });
    connect(actEditARPayment, &QAction::triggered, this, [this] { EditARPayment(false); });
    connect(actDeleteARPayment, &QAction::triggered, this, &TBuyerDeskActions::DeleteARPayment);
    connect(actRefreshARPayments, &QAction::triggered, this, [this] { refreshList(m_desk->PrepaidsList(), m_desk->PrepaidsGrid()); });

    // Five datasets with three signals each feed the one update method. The connections are made
    // last because UpdateActions touches actions from all sections above and needs each of them to
    // exist.
    for (TAstaClientDataSet *list : {desk->UnpaidList(), desk->CallsList(), desk->ChargesList(), desk->PrepaidsList(), desk->BuyerRecord()})
        for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterClose})
            connect(list, signal, this, &TBuyerDeskActions::UpdateActions);
    UpdateActions();
}

// Shared with the comments tab, hence called without an instance. The passed object becomes the
// parent and so owns the action. The hint is optional and serves as both tooltip and status text.
QAction *TBuyerDeskActions::MakeAction(QObject *desk, const char *name, const QString &caption, const QString &hint)
{
    auto *a = new QAction(caption, desk);
    a->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    return a;
}

// Returns 0 when the list is closed or empty or lacks the field, and callers treat 0 as "no
// current row". That is why they test for a value above 0 before using an id.
qint64 TBuyerDeskActions::CurrentNumber(const TAstaClientDataSet *list, const char *field)
{
    if (!list->Active() || list->IsEmpty())
        return 0;
    const TField *f = list->FindField(QLatin1String(field));
    return f ? f->AsInteger() : 0;
}

// The window, not this object, becomes the parent, so a search from the window finds the action by
// name.
QAction *TBuyerDeskActions::action(const char *name, const QString &caption, const QString &hint)
{
    return MakeAction(m_window, name, caption, hint);
}

TdmMain *TBuyerDeskActions::dataModule() const
{
    return m_desk->DeskDataModule();
}

qint64 TBuyerDeskActions::unpaid(const char *field) const
{
    return TBuyerDeskActions::CurrentNumber(m_desk->UnpaidList(), field);
}

qint64 TBuyerDeskActions::call(const char *field) const
{
    return TBuyerDeskActions::CurrentNumber(m_desk->CallsList(), field);
}

// Either date is enough. An unpaid list without a current row gives two empty texts and therefore
// false.
bool TBuyerDeskActions::VendorBilledOrPaid() const
{
    return !textOf(m_desk->UnpaidList(), "vendor_billed_date").isEmpty() || !textOf(m_desk->UnpaidList(), "vendor_paid_date").isEmpty();
}

// Sets the state of the actions from the desk and the current rows, and can be called at any time
// after construction. It runs at each scroll of the connected lists, which is why the database
// question in PrepaidDeletable is left to the prepaids popup.
void TBuyerDeskActions::UpdateActions()
{
    // Without a company nothing that depends on it is offered: open is a factor in each of the row
    // conditions below.
    const bool open = m_desk->CompanyId() > 0;
    const bool car = open && unpaid("inventory_id") > 0;
    for (QAction *a :
         {actEditFees, actEditDelivery, actEditVehicle, actEditCharges, actRecalcBuyerFees, actAddARDeposit, actPrintBuyerInvoice,
          actPrintSoldCarAuction, actUndoBuyRestricted, actUndoBuyAndNoSale, actUndoBuyAndNoSaleRestricted})
        a->setEnabled(car);
    // With a current vehicle and a vendor_billed_date, actUndoBuy goes off while its restricted
    // twin stays on, and the popup entry switches to that twin. With both dates empty the entry
    // follows actUndoBuy.
    const bool billed = VendorBilledOrPaid();
    actUndoBuy->setEnabled(car && !billed);
    // The popup's entries stand for the twin that applies; a twin the restrictions hide leaves
    // its entry hidden too.
    QAction *undo = billed ? actUndoBuyRestricted : actUndoBuy;
    QAction *undoNoSale = billed ? actUndoBuyAndNoSaleRestricted : actUndoBuyAndNoSale;
    // Visibility is copied from the action and not computed here, so hiding a twin elsewhere takes
    // effect on the entry at the next update.
    mnuUndoBuy->setVisible(undo->isVisible());
    mnuUndoBuy->setEnabled(undo->isEnabled());
    mnuUndoBuyAndNoSale->setVisible(undoNoSale->isVisible());
    mnuUndoBuyAndNoSale->setEnabled(undoNoSale->isEnabled());

    // Depends on the session's auction and not on a current vehicle, so it can be on while the
    // unpaid list is empty.
    actPrintSoldCurrentAuction->setEnabled(open && dataModule() && dataModule()->Session.ActiveAuctionId > 0);
    for (QAction *a : {actPrintSoldSpecificAuction, actPrintSoldOnDate, actAddARCharge, actAddARPayment, actRefreshARCharges,
                       actRefreshARPayments, actRefreshCalls})
        a->setEnabled(open);
    // The company's own menu and statement are for a company that buys.
    const TField *isBuyer = m_desk->BuyerRecord()->Active() && !m_desk->BuyerRecord()->IsEmpty()
                                ? m_desk->BuyerRecord()->FindField(QStringLiteral("is_buyer"))
                                : nullptr;
    // A closed or empty buyer record, or one without the is_buyer field, counts as not a buyer.
    const bool buyer = open && isBuyer && isBuyer->AsInteger() > 0;
    for (QAction *a : {actBuyerStatement, actEditBuyerCompany, actEditBuyerBidder})
        a->setEnabled(buyer);
    // A buyer who may not pay by floor plan has no floor plan amounts to look at.
    actGetFloorPlanData->setEnabled(buyer && !m_desk->PaymentRefused(BuyerReceiptRules::FloorPlan));

    // The text of the current call picks the side: "Yes" enables the seller's call, "Called" the
    // buyer's, and any other value leaves just the entry for both. With no current call the three
    // are off.
    const QString willcall = textOf(m_desk->CallsList(), "willcall");
    const bool aCall = open && call("inventory_id") > 0;
    actWillCallSeller->setEnabled(aCall && willcall == QLatin1String("Yes"));
    actWillCallBuyer->setEnabled(aCall && willcall == QLatin1String("Called"));
    actWillCallBoth->setEnabled(aCall);
    for (QAction *a : {actDecline, actDeclineAll, actDeclineAndNoSale, actPrintCalls})
        a->setEnabled(aCall);

    // The edit, delete and select entries need a current charge. Adding and refreshing need only
    // the company, so they still work on an empty list.
    const bool charge = open && TBuyerDeskActions::CurrentNumber(m_desk->ChargesList(), "id") > 0;
    actEditARCharge->setEnabled(charge);
    // The list holds open charges only; the statement's condition guards a charge paid since.
    actDeleteARCharge->setEnabled(charge);
    actSelectFirst400ARCharges->setEnabled(charge);
    actSelectFirst500ARCharges->setEnabled(charge);
    const bool prepaid = open && TBuyerDeskActions::CurrentNumber(m_desk->PrepaidsList(), "id") > 0;
    actEditARPayment->setEnabled(prepaid);
    // Whether the prepaid is a piece of a split one is asked when its popup opens.
    actDeleteARPayment->setEnabled(false);
}

// Opens the fees editor for the current vehicle and then brings its row up to date. The mode is
// handed through unchanged.
void TBuyerDeskActions::EditUnpaidFees(const QString &mode)
{
    const qint64 car = unpaid("inventory_id");
    if (car <= 0 || !dataModule())
        return;
    // Read before the editor runs, so the status line names the vehicle that was edited.
    const qint64 stock = unpaid("ctrl_num");
    TSeam<TAuctionsContract>::Get().EditFees({*dataModule(), m_window}, unpaid("auction_id"), car, m_desk->CompanyId(), mode);
    // Whatever the editor answered: another workstation may have changed the row meanwhile.
    m_desk->ShowStatus(QStringLiteral("Refreshing Stock # %1...").arg(stock));
    // The cheap way is tried first: one row is read again. If that fails, the whole list is
    // reopened, which clears the selection, and the cursor is put back by inventory id.
    if (!m_desk->RereadUnpaidRow(car)) {
        m_desk->ReopenUnpaid();
        m_desk->UnpaidList()->Locate(QStringLiteral("inventory_id"), car);
    }
    // Clears the message only after the list work is finished; the totals follow.
    m_desk->ShowStatus(QString());
    m_desk->RefreshSummary();
}

// Common ending for the vehicle editor, the charges dialog and the fee recalculation. The caller
// passes the id it worked on, since the current row is not a reliable source by then.
void TBuyerDeskActions::refreshUnpaidAt(qint64 inventoryId)
{
    // The vehicle's row read again keeps what the cashier selected; a vehicle no longer unpaid
    // (paid or reneged meanwhile) takes the whole list, and the selection, with it.
    if (!m_desk->RereadUnpaidRow(inventoryId)) {
        m_desk->ReopenUnpaid();
        m_desk->UnpaidList()->Locate(QStringLiteral("inventory_id"), inventoryId);
    }
    m_desk->RefreshSummary();
}

void TBuyerDeskActions::RecalculateBuyerFees()
{
    const qint64 car = unpaid("inventory_id");
    // The conditions are evaluated left to right, so the question is put only when there is a
    // vehicle and a data module.
    if (car <= 0 || !dataModule() || !Interaction().ConfirmYesNo(nullptr, m_window->windowTitle(), QStringLiteral("Do you want to recalculate Buyer Fees?")))
        return;
    try {
        TAstaClientDataSet recalc(nullptr, dataModule()->DataConnection());
        recalc.SetStoredProcName(QStringLiteral("PKG_PL_SCHED.PL_CALCULATE_CAR_FEES"));
        // The procedure takes the vehicle id alone and returns nothing that is read here; new
        // amounts reach the screen through the refresh.
        recalc.AddParam(QStringLiteral("IINVENTORYID"), ParamDirection::Input, ParamType::Integer)->SetValue(car);
        recalc.ExecProc();
    } catch (const ZException &e) {
        Interaction().Error(m_window, QStringLiteral("Error"), e.message());
    }
    // Runs after a failure as well, so the grid shows what the database holds in either case.
    refreshUnpaidAt(car);
}

// Clears the current bid and, with noSale, offers to mark the vehicle as not sold. Nothing is
// changed until both confirmations are given. The no sale question comes after the bid is cleared,
// so answering No there keeps the undo and skips only the mark.
void TBuyerDeskActions::UndoSale(bool noSale)
{
    // Both ids are taken up front, as they are needed again after the bid has been cleared.
    const qint64 car = unpaid("inventory_id");
    const qint64 auction = unpaid("auction_id");
    if (car <= 0 || !dataModule())
        return;
    if (!dataModule()->ConfirmClearBid(int(car), int(auction))
        || !Interaction().ConfirmYesNo(nullptr, m_window->windowTitle(), QStringLiteral("Do you really want to clear Current Bid for this Vehicle?")))
        return;
    try {
        dataModule()->ClearBid(int(auction), int(car));
    } catch (const ZException &e) {
        Interaction().Error(m_window, QStringLiteral("Error"), e.message());
        // The lists are read again after an error too, and the return keeps a failed undo from
        // going on to the no sale step.
        m_desk->ReopenUnpaid();
        m_desk->RefreshSummary();
        return;
    }
    // The mark must come after ClearBid, because markNoSale refuses a vehicle that still has a
    // sale date.
    if (noSale && Interaction().ConfirmYesNo(nullptr, m_window->windowTitle(), QStringLiteral("Do you really want to mark this Vehicle as NO SALE?")))
        markNoSale(auction, car, false);
    m_desk->ReopenUnpaid();
    m_desk->RefreshSummary();
}

// Writes the no sale date on the vehicle's row for one auction, unless the vehicle already has a
// sale date. With onAuction the date counts only if the inventory row belongs to this auction: a
// vehicle sold under auction 8 does not block a mark for auction 5. Without it any sale date
// blocks.
void TBuyerDeskActions::markNoSale(qint64 auctionId, qint64 inventoryId, bool onAuction)
{
    ParamList params;
    params.add(QStringLiteral("id"), inventoryId);
    // The parameter is added only for the query that names it, so the list matches the statement
    // in both variants.
    if (onAuction)
        params.add(QStringLiteral("auction_id"), auctionId);
    const QString soldOn = dataModule()
                               ->GetSQLValue(onAuction ? QStringLiteral("select sale_date from pl_inventory where id = :id and auction_id = :auction_id")
                                                       : QStringLiteral("select sale_date from pl_inventory where id = :id"),
                                             params)
                               .trimmed();
    // An empty text means no sale date was found, which also covers a query that matched no row.
    // Any other text stops the update and is shown in the message.
    if (!soldOn.isEmpty()) {
        Interaction().Error(
            m_window, QStringLiteral("Error"),
            QStringLiteral("This Vehicle Has Already Been SOLD On %1!!!\nIf It Was Sold On This Auction, You Can CLEAR The "
                           "BID And Change SALE Data.")
                .arg(soldOn));
        return;
    }
    // The date written is the auction's own the_date, not today's, so marking a vehicle some days
    // later gives the same result.
    exec(QStringLiteral("update pl_auction_inventory set no_sale_date = (select the_date from pl_auction where id = :auction_id) "
                        "where inventory_id = :inventory_id and auction_id = :auction_id"),
         {{QStringLiteral("auction_id"), auctionId}, {QStringLiteral("inventory_id"), inventoryId}});
}

// Runs one statement with integer parameters. True means at least one row was changed; false means
// either that no row matched or that it failed, and only the latter fills error. A caller who must
// tell them apart passes error and tests whether it is empty.
bool TBuyerDeskActions::exec(const QString &sql, const QList<std::pair<QString, qint64>> &params, QString *error)
{
    try {
        TAstaClientDataSet statement(nullptr, dataModule()->DataConnection());
        statement.SetSQL(sql);
        for (const auto &[name, value] : params) {
            // The type is set before the value so that each parameter is bound as an integer.
            statement.ParamByName(name)->SetDataType(ParamType::Integer);
            statement.ParamByName(name)->SetValue(value);
        }
        return statement.ExecSQL() > 0;
    } catch (const ZException &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

// Does not restore the current row; a caller who wants it back locates the vehicle afterwards, as
// EditCurrentCall does.
void TBuyerDeskActions::reopenCalls()
{
    m_desk->ReopenList(m_desk->CallsList());
    m_desk->RefreshSummary();
}

// Opens the call editor for the current call. The calls are read again whatever the answer, and
// the cursor returns to the vehicle by its id.
void TBuyerDeskActions::EditCurrentCall(const QString &behalf)
{
    const qint64 car = call("inventory_id");
    if (car <= 0 || !dataModule())
        return;
    const bool done = TSeam<TAuctionsContract>::Get().EditCall({*dataModule(), m_window}, call("auction_id"), car, behalf);
    // A call on the vendor's behalf alone leaves the unpaid list as it is, which spares the
    // cashier's selection there. "BUYER" and "BOTH" reopen it, but only if the editor reports
    // success.
    if (done && behalf != QLatin1String("VENDOR"))
        m_desk->ReopenUnpaid();
    reopenCalls();
    m_desk->CallsList()->Locate(QStringLiteral("inventory_id"), car);
}

namespace {
// A declined call stops waiting: neither sold nor paid. A vehicle paid meanwhile is left alone.
const char *const kDeclineCall = "update pl_auction_inventory set is_paid = null, is_sold = null, willcall = 'Called', "
                                 "willcall_choice = 'Declined' where inventory_id = :inventory_id and auction_id = :auction_id "
                                 "and nvl(is_paid, 0) = 0";
} // namespace

// Declines the call under the cursor and, with noSale, asks whether to mark the vehicle as well.
// Answering No to that second question leaves the decline in place.
void TBuyerDeskActions::DeclineCurrentCall(bool noSale)
{
    const qint64 car = call("inventory_id");
    const qint64 auction = call("auction_id");
    if (car <= 0 || !Interaction().ConfirmYesNo(nullptr, QStringLiteral("Decline"), QStringLiteral("Do you really want to Decline this Vehile?")))
        return;
    QString error;
    // A false result alone is no error: the statement skips paid vehicles and then changes no row.
    // A message appears only when error has been filled, and in that case the no sale question is
    // not asked.
    if (!exec(QLatin1String(kDeclineCall), {{QStringLiteral("inventory_id"), car}, {QStringLiteral("auction_id"), auction}}, &error)
        && !error.isEmpty())
        Interaction().Error(m_window, QStringLiteral("Error"), error);
    else if (noSale && Interaction().ConfirmYesNo(nullptr, m_window->windowTitle(), QStringLiteral("Do you really want to mark this Vehicle as NO SALE?")))
        markNoSale(auction, car, true);
    reopenCalls();
}

// Works through the whole calls list, not the grid's selection. Each row is a statement of its
// own, so rows declined before a failure stay declined.
void TBuyerDeskActions::DeclineAllCalls()
{
    if (call("inventory_id") <= 0
        || !Interaction().ConfirmYesNo(nullptr, QStringLiteral("Decline"), QStringLiteral("Do you really want to Decline All these Vehiles?")))
        return;
    TAstaClientDataSet *calls = m_desk->CallsList();
    // The columns are looked up once, outside the loop. If either is missing, the loop condition
    // ends it before the first row.
    const TField *car = calls->FindField(QStringLiteral("inventory_id"));
    const TField *auction = calls->FindField(QStringLiteral("auction_id"));
    QStringList errors;
    // Cells are read by row number, and the list is reopened only after the loop, so the row count
    // holds throughout.
    for (int row = 0; car && auction && row < calls->RecordCount(); ++row) {
        QString error;
        exec(QLatin1String(kDeclineCall),
             {{QStringLiteral("inventory_id"), calls->CellValue(row, car->Index()).toLongLong()},
              {QStringLiteral("auction_id"), calls->CellValue(row, auction->Index()).toLongLong()}},
             &error);
        // Failures are collected and shown together at the end, so one bad row neither stops the
        // others nor brings up a dialog per row.
        if (!error.isEmpty())
            errors << error;
    }
    if (!errors.isEmpty())
        Interaction().Error(m_window, QStringLiteral("Error"), errors.join(QLatin1Char('\n')));
    reopenCalls();
}

// For bidder 57 this gives 57 in a public buyers company and 0 in any other, where 0 stands for an
// entry not tied to one bidder.
qint64 TBuyerDeskActions::bidderForEditors() const
{
    // A public buyers company is kept bidder by bidder; any other company's entries are the
    // company's, whichever bidder made them.
    return m_desk->PublicBuyersCompany() ? m_desk->BidderKey().toLongLong() : 0;
}

// Adds a charge or edits the current one. A new charge has no id yet, so 0 is allowed only with
// insert.
void TBuyerDeskActions::EditARCharge(bool insert)
{
    const qint64 charge = insert ? 0 : TBuyerDeskActions::CurrentNumber(m_desk->ChargesList(), "id");
    if (!dataModule() || m_desk->CompanyId() <= 0 || (!insert && charge <= 0))
        return;
    TfrmEditBuyerCompanyCharge editor(m_window, dataModule());
    editor.CompanyId = m_desk->CompanyId();
    editor.FilingId = bidderForEditors();
    const int result = insert ? editor.Execute(QVariant(), true) : editor.Execute(charge, false);
    if (result != ModalResult::Ok)
        return;
    refreshList(m_desk->ChargesList(), m_desk->ChargesGrid());
    // refreshList has returned to the row that was current before; this moves on to the charge
    // just saved. For a new one the id is taken from the editor's Key after it closed with Ok.
    m_desk->ChargesList()->Locate(QStringLiteral("id"), insert ? editor.Key.toLongLong() : charge);
}

// Adds or edits a prepaid in the same way as EditARCharge. With deposit, the bidder and stock
// number come from the current unpaid vehicle instead of the desk alone.
void TBuyerDeskActions::EditARPayment(bool insert, bool deposit)
{
    const qint64 payment = insert ? 0 : TBuyerDeskActions::CurrentNumber(m_desk->PrepaidsList(), "id");
    if (!dataModule() || m_desk->CompanyId() <= 0 || (!insert && payment <= 0))
        return;
    TfrmEditBuyerCompanyPayment editor(m_window, dataModule());
    editor.CompanyId = m_desk->CompanyId();
    if (deposit) {
        // A deposit for the current vehicle, made by its bidder unless the company is public.
        ParamList params;
        params.add(QStringLiteral("inventory_id"), unpaid("inventory_id"));
        params.add(QStringLiteral("auction_id"), unpaid("auction_id"));
        // A public buyers company uses the bidder the desk was opened for. Any other company uses
        // the buyer_id stored for this vehicle in this auction, which can be another bidder of the
        // same company.
        editor.FilingId = m_desk->PublicBuyersCompany()
                              ? m_desk->BidderKey().toLongLong()
                              : dataModule()
                                    ->GetSQLValue(QStringLiteral("select buyer_id from pl_auction_inventory where inventory_id = "
                                                                 ":inventory_id and auction_id = :auction_id"),
                                                  params)
                                    .toLongLong();
        // A stock number is handed over only when there is one, so the editor's field keeps its
        // initial state otherwise.
        if (const qint64 stock = unpaid("ctrl_num"); stock > 0)
            editor.StockNumber = QString::number(stock);
    } else {
        editor.FilingId = bidderForEditors();
    }
    const int result = insert ? editor.Execute(QVariant(), true) : editor.Execute(payment, false);
    if (result != ModalResult::Ok)
        return;
    refreshList(m_desk->PrepaidsList(), m_desk->PrepaidsGrid());
    m_desk->PrepaidsList()->Locate(QStringLiteral("id"), insert ? editor.Key.toLongLong() : payment);
}

// Reopens a list and returns to the same record. The id must be taken before the reopen, and the
// selection is cleared because the rows it covered may have shifted or gone.
void TBuyerDeskActions::refreshList(TAstaClientDataSet *list, TDBGrid *grid)
{
    const qint64 at = CurrentNumber(list, "id");
    m_desk->ReopenList(list);
    grid->clearSelection();
    // With no current row before, there is nothing to look for. A record that was deleted
    // meanwhile is not found either, and the rest still runs.
    if (at > 0)
        list->Locate(QStringLiteral("id"), at);
    m_desk->RefreshSummary();
    grid->setFocus();
}

void TBuyerDeskActions::DeleteARCharge()
{
    const qint64 charge = TBuyerDeskActions::CurrentNumber(m_desk->ChargesList(), "id");
    if (charge <= 0 || !dataModule()
        || !Interaction().ConfirmYesNo(nullptr, QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this charge?")))
        return;
    // Cleared before the delete, so the selection does not go on covering a row that is about to
    // disappear.
    m_desk->ChargesGrid()->clearSelection();
    // An empty answer means the charge was deleted; any other text is the reason it was not. The
    // list is read again before that reason is shown, so the dialog appears over current data.
    const QString refusal = DeleteOpenARCharge(dataModule()->DataConnection(), charge, QStringLiteral("BUYER"));
    refreshList(m_desk->ChargesList(), m_desk->ChargesGrid());
    if (!refusal.isEmpty())
        Interaction().Error(m_window, QStringLiteral("Error"), refusal);
}

// Replaces the selection with the first rows of the list, in its present order. A closed list
// counts as 0 rows and only loses its selection.
void TBuyerDeskActions::SelectFirstARCharges(int count)
{
    TDBGrid *grid = m_desk->ChargesGrid();
    // Caps the request at what is there: 400 asked of 120 charges selects rows 0 to 119, and of
    // 650 charges rows 0 to 399.
    const int rows = std::min(count, m_desk->ChargesList()->Active() ? m_desk->ChargesList()->RecordCount() : 0);
    grid->clearSelection();
    // Needed because with 0 rows the last index would be row -1. The range names only the first
    // column; the Rows flag widens it to whole rows.
    if (rows > 0)
        grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 0), grid->model()->index(rows - 1, 0)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Deletes the current prepaid through a server procedure. A refusal from the server and an
// exception end up in the same text, so both are reported alike after the list has been read
// again.
void TBuyerDeskActions::DeleteARPayment()
{
    const qint64 payment = TBuyerDeskActions::CurrentNumber(m_desk->PrepaidsList(), "id");
    if (payment <= 0 || !dataModule()
        || !Interaction().ConfirmYesNo(nullptr, QStringLiteral("Delete Record ..."), QStringLiteral(" Do you really want to delete this payment?")))
        return;
    m_desk->PrepaidsGrid()->clearSelection();
    // The server removes the open prepaid and records it in one transaction, or says why not.
    QString refusal;
    try {
        TAstaClientDataSet call(nullptr, dataModule()->DataConnection());
        call.SetStoredProcName(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.DELETE_COMPANY_PAYMENT"));
        call.AddParam(QStringLiteral("IID"), ParamDirection::Input, ParamType::Integer)->SetValue(payment);
        // The output parameter must be declared before the call, because the answer is read from
        // it by name afterwards. Empty text means success.
        call.AddParam(QStringLiteral("ORESULT"), ParamDirection::Output, ParamType::String);
        call.ExecProc();
        refusal = call.ParamByName(QStringLiteral("ORESULT"))->AsString();
    } catch (const ZException &e) {
        refusal = e.message();
    }
    refreshList(m_desk->PrepaidsList(), m_desk->PrepaidsGrid());
    if (!refusal.isEmpty())
        Interaction().Error(m_window, QStringLiteral("Error"), refusal);
}

// Asks the database whether this one prepaid may be deleted: complex must be 2, and receipt_id and
// id_original must be null or 0. The query is limited to one id, so the count is "1" or "0".
bool TBuyerDeskActions::PrepaidDeletable(qint64 paymentId) const
{
    if (paymentId <= 0 || !dataModule())
        return false;
    ParamList params;
    params.add(QStringLiteral("id"), paymentId);
    return dataModule()->GetSQLValue(QStringLiteral("select count(*) from pl_buyer_payment where id = :id and nvl(complex, 0) = 2 "
                                                    "and nvl(receipt_id, 0) = 0 and nvl(id_original, 0) = 0"),
                                     params)
           == QLatin1String("1");
}

// Builds the comma-separated bidder ids that the printed lists take. A public buyers company gives
// only the desk's own bidder; any other gives each type 6 entry of the company, for example
// "12,15,40".
QString TBuyerDeskActions::buyerIds() const
{
    if (m_desk->PublicBuyersCompany() || !dataModule())
        return QString::number(m_desk->BidderKey().toLongLong());
    TAstaClientDataSet bidders(nullptr, dataModule()->DataConnection());
    bidders.SetSQL(QStringLiteral("select id from pl_orgbox where company_id = :company_id and type = 6 order by id"));
    bidders.ParamByName(QStringLiteral("company_id"))->SetDataType(ParamType::Integer);
    bidders.ParamByName(QStringLiteral("company_id"))->SetValue(m_desk->CompanyId());
    bidders.Open();
    QStringList ids;
    for (int row = 0; row < bidders.RecordCount(); ++row)
        ids << bidders.CellValue(row, 0).toString();
    // Falls back to the desk's bidder when the company query finds nobody, so the result is never
    // an empty list.
    return ids.isEmpty() ? QString::number(m_desk->BidderKey().toLongLong()) : ids.join(QLatin1Char(','));
}

// Takes one auction id or several joined by commas; the auctions come from the caller, the bidders
// from buyerIds.
void TBuyerDeskActions::printSold(const QString &auctionIds)
{
    const QString buyers = buyerIds();
    print(QStringLiteral("BuyerSoldCars"), {auctionIds, buyers, QStringLiteral("ALL")},
          [auctionIds, buyers] { PrintBuyerSoldCars(auctionIds, buyers, QStringLiteral("ALL")); });
}

// Single way out for documents. If PrintRequest is set, it receives the document's name and
// arguments and run is not called. The arguments must therefore describe the same document that
// run would print.
void TBuyerDeskActions::print(const QString &document, const QStringList &arguments, const std::function<void()> &run)
{
    if (PrintRequest) {
        PrintRequest(document, arguments);
        return;
    }
    // A database error while the document is prepared becomes a message instead of leaving the
    // menu handler as an exception.
    try {
        run();
    } catch (const ZException &e) {
        Interaction().Error(m_window, QStringLiteral("Error"), e.message());
    }
}
