/*
 * Finds the help topic for the place where the user is working. A fixed table maps class names to
 * topic titles; ForClass looks a class up together with its base classes, ForWidget repeats that
 * for a widget and its parents, and ForFocus adds the rule for the main frame, where the front
 * child window may count more than the focused widget. An empty string means that no topic was
 * found.
 */
#include "frame/mainwindow/helptopics.h"

#include "frame/bases/mdichildbase.h"
#include "frame/mainwindow/mainbase.h"

#include <QMetaObject>
#include <QWidget>

namespace HelpTopics {

namespace {

// Several windows share a topic, so each title is written once and the table's rows refer to it. A
// changed title then reaches all its windows together.
const QString kMainWindow = QStringLiteral("The main window");
const QString kIntake = QStringLiteral("1. Take in a vehicle");
const QString kDispatch = QStringLiteral("2. Dispatch and pick it up");
const QString kCheckIn = QStringLiteral("3. Check it in");
const QString kFindEdit = QStringLiteral("4. Find and edit it");
const QString kAuction = QStringLiteral("5. Make the auction");
const QString kSaleLines = QStringLiteral("6. Put vehicles on a sale line");
const QString kSignIn = QStringLiteral("8. Sign buyers in");
const QString kBidEnter = QStringLiteral("9. Sell at Bid Enter");
const QString kConsole = QStringLiteral("10. Sell on the virtual-bidding console");
const QString kIfNoSale = QStringLiteral("12. IF and No Sale");
const QString kPrinting = QStringLiteral("14. Printing");
const QString kBuyerDesk = QStringLiteral("15. Take the buyer's payment");
const QString kVendor = QStringLiteral("17. The vendor side");
const QString kRegisters = QStringLiteral("18. The registers and clearing");
const QString kTill = QStringLiteral("19. The till");
const QString kMoneyTabs = QStringLiteral("20. Accounting, deficits and reports");

} // namespace

// Built on the first call and shared afterwards. It copies the titles above, so it should not be
// called from the initialisation of a global object in another source file, where those titles may
// not be set yet.
const QHash<QString, QString> &Table()
{
    // The keys must match the class names reported by Qt's meta-object exactly, including case. A
    // renamed class loses its own entry without a compile error and falls back to a base class or
    // a parent widget.
    static const QHash<QString, QString> table{
        // The frame and the tabs the guide does not walk through step by step.
        {QStringLiteral("TfrmMainBase"), kMainWindow},
        {QStringLiteral("TfrmTitles"), kMainWindow},
        {QStringLiteral("TfrmWorkflow"), kMainWindow},
        {QStringLiteral("TfrmTowAssignments"), kMainWindow},
        {QStringLiteral("TfrmTowInventory"), kMainWindow},
        {QStringLiteral("TfrmDealers"), kMainWindow},
        {QStringLiteral("TfrmSummary"), kMainWindow},
        {QStringLiteral("TfrmDovrel"), kMainWindow},
        // The yard's vehicles.
        {QStringLiteral("TfrmChildCarData"), kFindEdit},
        {QStringLiteral("TfrmLocate"), kFindEdit},
        {QStringLiteral("TfrmEditCarAssignment"), kFindEdit},
        {QStringLiteral("TfrmNewCarWizard"), kIntake},
        {QStringLiteral("TfrmNewAssignment"), kDispatch},
        {QStringLiteral("TfrmEditTow"), kDispatch},
        {QStringLiteral("TfrmPickedUp"), kDispatch},
        {QStringLiteral("TfrmActive"), kCheckIn},
        {QStringLiteral("TfrmEditCarCheckIn"), kCheckIn},
        {QStringLiteral("TfrmReadCheckInBarcode"), kCheckIn},
        // The sale.
        {QStringLiteral("TfrmAuctions"), kAuction},
        {QStringLiteral("TfrmEditAuctions"), kAuction},
        {QStringLiteral("TfrmEditAuction"), kAuction},
        {QStringLiteral("TfrmBuildSaleLines"), kSaleLines},
        {QStringLiteral("TfrmBuildSaleLine"), kSaleLines},
        {QStringLiteral("TfrmRenumberSaleLine"), kSaleLines},
        {QStringLiteral("TfrmBuyerSignIn"), kSignIn},
        {QStringLiteral("TfrmBidEnter"), kBidEnter},
        {QStringLiteral("TfrmEditBidEntryBuyerFee"), kBidEnter},
        {QStringLiteral("TfrmEditBidEntryWillCall"), kBidEnter},
        {QStringLiteral("TfrmBidFor"), kBidEnter},
        {QStringLiteral("TfrmVirtualBidding"), kConsole},
        {QStringLiteral("TfrmVirtualBiddingWholeCars"), kConsole},
        {QStringLiteral("TfrmVBStartPrice"), kConsole},
        {QStringLiteral("TfrmEditVirtualBid"), kConsole},
        {QStringLiteral("TfrmVBBidders"), kConsole},
        {QStringLiteral("TfrmAuctionerScreen"), kConsole},
        {QStringLiteral("TfrmAuctionerScreenWholeCars"), kConsole},
        {QStringLiteral("TfrmIFScreen"), kIfNoSale},
        {QStringLiteral("TfrmWillCall"), kIfNoSale},
        {QStringLiteral("TfrmEditCall"), kIfNoSale},
        // Papers and money.
        {QStringLiteral("TfrmPrintSetup"), kPrinting},
        {QStringLiteral("TfrmFRPreview"), kPrinting},
        {QStringLiteral("TfrmBuyers"), kBuyerDesk},
        {QStringLiteral("TfrmBuyerPayments"), kBuyerDesk},
        {QStringLiteral("TfrmEditReceipt"), kBuyerDesk},
        {QStringLiteral("TfrmInsCompanies"), kVendor},
        {QStringLiteral("TfrmAdvanceVendorSelection"), kVendor},
        {QStringLiteral("TfrmChecksPrinting"), kVendor},
        {QStringLiteral("TfrmUndoAdvVendorPayment"), kVendor},
        {QStringLiteral("TfrmVendorComplexPayment"), kVendor},
        {QStringLiteral("TfrmCheckRegister"), kRegisters},
        {QStringLiteral("TfrmOpenTills"), kTill},
        {QStringLiteral("TfrmDeficit"), kMoneyTabs},
        {QStringLiteral("TfrmAccounting"), kMoneyTabs},
        {QStringLiteral("TfrmReports"), kMoneyTabs},
    };
    return table;
}

QString ForClass(const QMetaObject *meta)
{
    // The search goes from the class itself up to QObject, so the nearest entry wins. A window
    // derived from TfrmBuyers with no entry of its own gets the buyers' topic, and an entry of its
    // own would override that. A null meta-object gives an empty string.
    for (; meta; meta = meta->superClass()) {
        const auto found = Table().constFind(QString::fromLatin1(meta->className()));
        if (found != Table().constEnd())
            return found.value();
    }
    return {};
}

QString ForWidget(const QWidget *widget)
{
    // A line edit inside TfrmBuyers has no entry, so the search climbs through its parents until
    // it reaches TfrmBuyers and returns "15. Take the buyer's payment".
    for (; widget; widget = widget->parentWidget()) {
        const QString topic = ForClass(widget->metaObject());
        if (!topic.isEmpty())
            return topic;
        // The window itself is looked up before the search stops. Going further would reach a
        // dialog's owner, and a dialog without a topic would wrongly get the one of the window
        // that opened it.
        if (widget->isWindow())
            break;
    }
    return {};
}

QString ForFocus(const TfrmMainBase *frame, const QWidget *focus)
{
    // This applies only when the focus is in the frame itself, not in a separate dialog, which has
    // its own topic or none.
    if (frame && focus && focus->window() == frame) {
        const TfrmMDIChildBase *front = frame->ActiveMDIChild();
        // With the focus on a part of the frame outside the front child, climbing the parents
        // would end at the frame and give "The main window". The child's topic is more useful, so
        // it is tried first. A focus inside the child skips this, because the climb may meet a
        // more specific form before the child.
        if (front && !front->isAncestorOf(focus)) {
            const QString topic = ForClass(front->metaObject());
            if (!topic.isEmpty())
                return topic;
        }
    }
    // Also reached when the front child has no topic. Without a focused widget the result is
    // empty.
    return ForWidget(focus);
}

} // namespace HelpTopics
