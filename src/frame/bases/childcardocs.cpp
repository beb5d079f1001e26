// The document prints, previews, mails and faxes of the vehicle lists, and the history and
// partner-update viewers of a vehicle: one table of actions over the print engine's documents.
#include "frame/bases/childcardata.h"
#include "contracts/inventory.h"
#include "contracts/lookups.h"
#include "frame/tabs/seam.h"
#include "frame/bases/gridprinthook.h"
#include "contracts/printing.h"
#include "common/zexception.h"
#include "frame/bases/vehiclemail.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/history/loghistory.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

namespace {

// Gives a vehicle list its document, history and partner-update actions and ties the detail
// panel's money figures to invoice previews. buildDocumentActions turns a table of entries into
// list actions; the work of an entry takes no arguments and reads the vehicle from the list's
// current row when it runs, so the same kind of closure serves a single preview and a pass over
// the selected rows. Such a pass therefore depends on ForEachSelectedRow making the row in hand
// the current one. The detail labels must exist before the build, because the previews are
// attached to them by object name.
bool blank(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

// One document action: a print runs for every selected row with its status text, a preview
// (no status text) for the current row.
struct TDocumentAction
{
    const char *name;
    // A path whose levels are split by a vertical bar. Entries with the same path share a submenu,
    // as Print and Preview of "Reports|File Label Report" do.
    const char *menu;
    const char *caption;
    // The text carries two placeholders for the progress, %1 of %2. A null here makes the entry a
    // single run and, unless rule is set, allows it for one row at a time.
    const char *status;
    std::function<void()> run;
    TActionRule rule = TActionRule::Always; // Always: chosen by status (AtLeastOne or OnlyOne)
};

// Runs its work on a double click of the widget it watches.
class TDoubleClick : public QObject
{
public:
    // The watcher is a child of its widget and is deleted with it, so callers keep no pointer.
    TDoubleClick(QWidget *widget, std::function<void()> run) : QObject(widget), m_run(std::move(run)) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Reporting the double click as handled stops it from travelling on to a parent widget
        // with a watcher of its own, as happens with the figures inside pnlDovrel. Other events
        // pass untouched.
        if (event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        m_run();
        return true;
    }

private:
    std::function<void()> m_run;
};

} // namespace

// Reads the list's own row, not the detail dataset. An invalid value can mean a closed or empty
// list or a column that this list does not have, so a caller that must tell these apart asks
// FindField first.
QVariant TfrmChildCarData::RowValue(const char *column) const
{
    TField *field = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
    return field ? field->Value() : QVariant();
}

// Lists differ in their columns. Where auction_id is present its value counts, and an empty one
// gives 0; otherwise the id is fetched from PL_INVENTORY by the current key. The result is also 0
// when the data module is not a TdmMain.
int TfrmChildCarData::RowAuctionId() const
{
    if (adsMaster->FindField(QStringLiteral("auction_id")))
        return int(RowValue("auction_id").toLongLong());
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    return dm ? dm->GetFieldsById(int(CurrentKey().toLongLong()), QStringLiteral("PL_INVENTORY"), QStringLiteral("AUCTION_ID")).toInt() : 0;
}

// Goes from the vehicle to its pickup location, takes the fax number stored there and combines it
// with the session's suffix into a mail address for the fax gateway. Without a TdmMain the address
// is empty.
QString TfrmChildCarData::NetworkPickupFaxAddress(qint64 inventoryId) const
{
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    if (!dm)
        return QString();
    ParamList params;
    params.add(QStringLiteral("id"), inventoryId);
    const QString number =
        dm->GetSQLValue(QStringLiteral("select fax from pl_location where id=(select location_id from pl_inventory where id=:id)"), params)
            .trimmed();
    return FaxGatewayAddress(number, Session().FaxSuffix);
}

// Works in three steps: the table of documents, the viewers that need code of their own, and the
// double-click previews. The helper lambdas are evaluated when an action runs, so nothing about
// the current vehicle is fixed during the build.
void TfrmChildCarData::buildDocumentActions()
{
    // The prints are looked up when an action runs: building the list asks nothing of them.
    const auto prints = []() -> TPrintingContract & { return TSeam<TPrintingContract>::Get(); };
    // A null key would become 0 here, so single runs test the key before they call their work.
    const auto id = [this] { return int(CurrentKey().toLongLong()); };
    const auto stock = [this] { return RowValue("ctrl_num").toLongLong(); };
    // Adds the stock number of the list's row to a title: 1234 gives "Final Invoice 1234".
    const auto titled = [stock](const char *title) -> QString { return QLatin1String(title) + QLatin1Char(' ') + QString::number(stock()); };
    // A list without a sale_date column counts as sold. The column has to be tested first, because
    // RowValue returns the same blank for a missing column as for an empty date.
    const auto unsold = [this] { return adsMaster->FindField(QStringLiteral("sale_date")) && blank(RowValue("sale_date")); };
    // Joins the "5,50" of the advance charges invoice and the "6" of the auction charges invoice,
    // so a change to either list belongs here as well.
    const QString all = QStringLiteral("5,6,50");

    // The closures capture by value because they run after this function and its locals are gone.
    // For the titled invoices and letters the number after the title follows the action: 0 for a
    // preview, 1 for one copy, 2 for the ordinary print and 3 for the mailing.
    const QList<TDocumentAction> table = {
        {"act_prnStickers", "Reports|Car (Stock #) Sticker", "Print", "Printing Sticker Sets %1 of %2",
         [=] { prints().CarStickers(id(), TPaperOut::Printed()); }},
        {"act_viewStickers", "Reports|Car (Stock #) Sticker", "Preview...", nullptr, [=] { prints().CarStickers(id(), TPaperOut::Previewed()); }},
        {"act_prnPickupOrder", "Reports|Pick-Up Order", "Print", "Printing PickUp Orders %1 of %2",
         [=] { prints().PickupOrder(id(), TPaperOut::Printed(true)); }},
        {"act_viewPickupOrder", "Reports|Pick-Up Order", "Preview...", nullptr, [=] { prints().PickupOrder(id(), TPaperOut::Previewed()); }},
        {"act_prnInventorySheet", "Reports|Inventory Sheet", "Print", "Printing Inventory Sheets %1 of %2",
         [=] { prints().InventorySheet(id(), TPaperOut::Printed()); }},
        {"act_viewInventorySheet", "Reports|Inventory Sheet", "Preview...", nullptr,
         [=] { prints().InventorySheet(id(), TPaperOut::Previewed()); }},
        {"actCR_MainPrint", "Reports|Condition Report|General CR", "Condition Report (Main) Print",
         "Printing CR Reports %1 of %2", [=] { prints().CRMainReport(id(), 1); }},
        {"actCR_MainView", "Reports|Condition Report|General CR", "Condition Report (Main) View", nullptr,
         [=] { prints().CRMainReport(id(), 0); }},
        {"actCR_SellerPrint", "Reports|Condition Report|Seller CR", "Condition Report (Seller) Print",
         "Printing CR Reports %1 of %2", [=] { prints().CRSellerReport(id(), 1); }},
        {"actCR_SellerView", "Reports|Condition Report|Seller CR", "Condition Report (Seller) View", nullptr,
         [=] { prints().CRSellerReport(id(), 0); }},
        {"actCR_BuyerPrint", "Reports|Condition Report|Buyer CR", "Condition Report (Buyer) Print",
         "Printing CR Reports %1 of %2", [=] { prints().CRBuyerReport(id(), 1); }},
        {"actCR_BuyerView", "Reports|Condition Report|Buyer CR", "Condition Report (Buyer) View", nullptr,
         [=] { prints().CRBuyerReport(id(), 0); }},
        {"actCR_InternalPrint", "Reports|Condition Report|Internal CR", "Condition Report (Internal) Print",
         "Printing CR Reports %1 of %2", [=] { prints().CRInternalReport(id(), 1); }},
        {"actCR_InternalView", "Reports|Condition Report|Internal CR", "Condition Report (Internal) View", nullptr,
         [=] { prints().CRInternalReport(id(), 0); }, TActionRule::AtLeastOne},
        {"act_prnFileLabel", "Reports|File Label Report", "Print", "Printing File Label Reports %1 of %2",
         [=] { prints().FileLabelReport(id(), 1); }},
        {"act_viewFileLabel", "Reports|File Label Report", "Preview...", nullptr, [=] { prints().FileLabelReport(id(), 0); }},

        {"act_prnAdvChargesInvoice", "Reports|Vendor Invoices|Advance Charges Invoice", "Print",
         "Printing Advanced Only Charges Invoices %1 of %2",
         [=] { prints().ChargesInvoice(id(), QStringLiteral("5,50"), TPaperOut::Printed()); }},
        {"act_viewAdvChargesInvoice", "Reports|Vendor Invoices|Advance Charges Invoice", "Preview...", nullptr,
         [=] { prints().ChargesInvoice(id(), QStringLiteral("5,50"), TPaperOut::Previewed()); }},
        {"act_prnPoolChargesInvoice", "Reports|Vendor Invoices|Auction Charges Invoice", "Print",
         "Printing Auction Only Charges Invoices %1 of %2", [=] { prints().ChargesInvoice(id(), QStringLiteral("6"), TPaperOut::Printed()); }},
        {"act_viewPoolChargesInvoice", "Reports|Vendor Invoices|Auction Charges Invoice", "Preview...", nullptr,
         [=] { prints().ChargesInvoice(id(), QStringLiteral("6"), TPaperOut::Previewed()); }},
        {"act_prnAllChargesInvoice", "Reports|Vendor Invoices|All Charges Invoice", "Print",
         "Printing All Charges Invoices %1 of %2", [=] { prints().ChargesInvoice(id(), all, TPaperOut::Printed()); }},
        {"act_viewAllChargesInvoice", "Reports|Vendor Invoices|All Charges Invoice", "Preview...", nullptr,
         [=] { prints().ChargesInvoice(id(), all, TPaperOut::Previewed()); }},
        {"act_prnFinalInvoice", "Reports|Vendor Invoices|Final (Sold) Invoice", "Print", "Printing Final Invoices %1 of %2",
         [=] { prints().FinalInvoice(id(), titled("Final Invoice"), 2, QString()); }},
        {"act_prnOneCopyFinalInvoice", "Reports|Vendor Invoices|Final (Sold) Invoice", "Print One Copy",
         "Printing Final Invoices %1 of %2", [=] { prints().FinalInvoice(id(), titled("Final Invoice"), 1, QString()); }},
        {"act_emailOneCopyFinalInvoice", "Reports|Vendor Invoices|Final (Sold) Invoice", "E-Mail One Copy...",
         "E-Mailing Final Invoices %1 of %2",
         [=, this] {
             // The address is looked up for the row in hand, so in a batch it follows the adjuster
             // of the vehicle being sent. Without an adjuster_id or a TdmMain, an empty address is
             // passed on.
             auto *dm = qobject_cast<TdmMain *>(DataModule());
             const int representative = int(RowValue("adjuster_id").toLongLong());
             const QString email = dm && representative > 0
                                       ? dm->GetFieldsById(representative, QStringLiteral("PL_ORGBOX"), QStringLiteral("EMAIL"))
                                       : QString();
             prints().FinalInvoice(id(), titled("Final Invoice"), 3, email);
         }},
        {"act_viewFinalInvoice", "Reports|Vendor Invoices|Final (Sold) Invoice", "Preview...", nullptr,
         [=] { prints().FinalInvoice(id(), titled("Final Invoice"), 0, QString()); }},
        // An unsold vehicle has no remittance yet: its charges stand in for it.
        {"act_prnRemittanceInvoice", "Reports|Vendor Invoices|Remittance Invoice", "Print",
         "Printing Remittance Invoices %1 of %2",
         [=] {
             // Asked again for the row in hand, so one batch can mix charges invoices for unsold
             // vehicles with remittances for sold ones.
             if (unsold())
                 prints().ChargesInvoice(id(), all, TPaperOut::Printed());
             else
                 prints().RemittanceInvoice(id(), titled("Remittance Invoice"), 2, QString());
         }},
        {"act_viewRemittanceInvoice", "Reports|Vendor Invoices|Remittance Invoice", "Preview...", nullptr,
         [=] {
             if (unsold())
                 prints().ChargesInvoice(id(), all, TPaperOut::Previewed());
             else
                 prints().RemittanceInvoice(id(), titled("Remittance Invoice"), 0, QString());
         }},
        {"act_prnConfirmationLetter", "Reports|Vendor Invoices|Confirmation Letter", "Print",
         "Printing Confirmation Letters %1 of %2",
         [=] { prints().ConfirmationLetter(id(), titled("Confirmation Letter"), 2, QString()); }},
        {"act_viewCofirmationLetter", "Reports|Vendor Invoices|Confirmation Letter", "Preview...", nullptr,
         [=] { prints().ConfirmationLetter(id(), titled("Confirmation Letter"), 0, QString()); }},
        {"act_prnBillOfSale", "Reports|Vendor Invoices|Bill Of Sale", "Print", "Printing Bill Of Sale %1 of %2",
         [=] { prints().BillOfSale(0, id(), true); }},
        {"act_viewBillOfSale", "Reports|Vendor Invoices|Bill Of Sale", "Preview...", nullptr,
         [=] { prints().BillOfSale(0, id(), false); }},

        {"act_prnBlockTicket", "Reports|Buyer Documents|Block Ticket", "Print", "Printing Block Tickets %1 of %2",
         [=] { prints().BlockTicket(0, id(), true); }},
        {"act_viewBlockTicket", "Reports|Buyer Documents|Block Ticket", "Preview...", nullptr,
         [=] { prints().BlockTicket(0, id(), false); }},
        // Without an auction there is no receipt to print; the preview shows the empty one.
        {"actPrintBuyerInvoice", "Reports|Buyer Documents|Buyer Invoice", "Print", "Printing Buyer Invoices %1 of %2",
         [=, this] {
             // Read once and kept, because a list without the auction_id column has to query for
             // it. In a batch, a row without an auction is simply passed over.
             const int auction = RowAuctionId();
             if (auction > 0)
                 prints().SaleReceipt(auction, id(), true);
         }},
        {"actViewBuyerInvoice", "Reports|Buyer Documents|Buyer Invoice", "Preview...", nullptr,
         [=, this] { prints().SaleReceipt(RowAuctionId(), id(), false); }},
        {"actPrintGatePass", "Reports|Buyer Documents|Gate Pass", "Print", "Printing Gate Passes %1 of %2",
         [=] { prints().GatePass(id(), true); }},
        {"actViewGatePass", "Reports|Buyer Documents|Gate Pass", "Preview...", nullptr, [=] { prints().GatePass(id(), false); }},
        {"actPrintDeliveryTicket", "Reports|Buyer Documents|Delivery Ticket", "Print", "Printing Delivery Tickets %1 of %2",
         [=] { prints().DeliveryTicket(id(), true); }},
        {"actViewDeliveryTicket", "Reports|Buyer Documents|Delivery Ticket", "Preview...", nullptr,
         [=] { prints().DeliveryTicket(id(), false); }},

        {"act_prnNetworkPickup", "Reports|Network Documents|Network Pick-Up Order", "Print", "Printing PickUp Orders %1 of %2",
         [=] { prints().NetworkPickupOrder(id(), TPaperOut::Printed(true)); }},
        {"act_emailNetworkPickup", "Reports|Network Documents|Network Pick-Up Order", "FAX", "Printing PickUp Orders %1 of %2",
         [=, this] {
             // The fax goes out as a mail to the gateway address of the pickup location. The name
             // passed along ends in the stock number, so 1234 gives Network_Pickup_Order_1234.
             prints().NetworkPickupOrder(id(), TPaperOut::Mailed(NetworkPickupFaxAddress(id()),
                                                                 QStringLiteral("Network_Pickup_Order_")
                                                                     + RowValue("ctrl_num").toString()));
         }},
        {"act_viewNetworkPickup", "Reports|Network Documents|Network Pick-Up Order", "Preview...", nullptr,
         [=] { prints().NetworkPickupOrder(id(), TPaperOut::Previewed()); }},
        {"act_prnNetworkInvoice", "Reports|Network Documents|Remaining Balance Invoice", "Print",
         "Printing Network Remaining Balance Invoices %1 of %2",
         [=] { prints().NetworkInvoice(id(), titled("Network Remaining Balance Invoice"), 2); }},
        {"act_viewNetworkInvoice", "Reports|Network Documents|Remaining Balance Invoice", "Preview...", nullptr,
         [=] { prints().NetworkInvoice(id(), titled("Network Remaining Balance Invoice"), 0); }},

        {"actPrintPoliceBook", "Reports|Special|Police Book", "Print", "Printing Police Book Page %1 of %2",
         [=] { prints().PoliceBook(id(), true); }},
        {"actViewPoliceBook", "Reports|Special|Police Book", "Preview...", nullptr,
         [=] { prints().PoliceBook(id(), false); }},
        {"actCarView", "Reports|Special", "Car Preview Report", nullptr,
         [=, this] { prints().CarViewPage(int(RowValue("auction_id").toLongLong()), id(), 0); }},
        {"actBidHistory", "Reports|Special", "Bidding History...", nullptr,
         [=] { prints().BiddingHistory(id(), QStringLiteral("Bidding History For Stock #") + QString::number(stock())); }},
    };

    QList<TListAction> entries;
    for (const TDocumentAction &document : table) {
        const bool perRow = document.status != nullptr;
        // A rule set in the table wins over the default derived from the status.
        // actCR_InternalView is the one entry that sets its own: it asks for at least one row, yet
        // without a status text it still runs once, for the current row.
        const TActionRule rule = document.rule != TActionRule::Always ? document.rule
                                 : perRow                             ? TActionRule::AtLeastOne
                                                                      : TActionRule::OnlyOne;
        const QString status = perRow ? QLatin1String(document.status) : QString();
        // Copied out of the entry because the table ends with this function, while the action
        // keeps its lambda for as long as it exists.
        const std::function<void()> run = document.run;
        TListAction action(document.name, QLatin1String(document.caption), TActionRule::Custom, [this, perRow, status, run] {
            // A batch leaves the walk over the rows and the status text to ForEachSelectedRow. A
            // single run tests the key itself, so that with no current row the work is not called
            // with id 0.
            if (perRow)
                ForEachSelectedRow(status, run);
            else if (!CurrentKey().isNull())
                run();
        });
        // The action is created as Custom so that this test decides when it is available. The rule
        // is captured by value, as it too is a local of the loop.
        action.Test([this, rule] { return RuleHolds(rule); }).Repeat(1).Menu(QLatin1String(document.menu));
        entries << action;
    }

    // The history and partner viewers of the current vehicle.
    entries << TListAction("actCommentManager", QStringLiteral("Comment Manager..."), TActionRule::Custom, [this] { commentManager(); })
                   .Test([this] { return RuleHolds(TActionRule::OnlyOne); });
    // The lien and signature windows of the inventory library.
    const auto key = [this] { return CurrentKey().isNull() ? qint64(0) : CurrentKey().toLongLong(); };
    entries << TListAction("actParseDMVLinkFeed", QStringLiteral("Get Lien Information..."), TActionRule::Custom, [this, key] {
                   // The key lambda turns a null key into 0, so one test covers both a missing row
                   // and an unusable id. A true result from the lien window has the edited record
                   // read again; the signature window further down has no result that is used
                   // here.
                   const auto place = Place();
                   if (place && key() > 0 && TSeam<TInventoryContract>::Get().LienInformation(*place, key()))
                       RefreshEditedRecord();
               })
                   .Test([this] { return RuleHolds(TActionRule::OnlyOne); })
                   .Repeat(1)
            << TListAction("actAssureSingDocs", QStringLiteral("AssureSign Documents..."), TActionRule::Custom, [this, key] {
                   const auto place = Place();
                   if (place && key() > 0)
                       TSeam<TInventoryContract>::Get().SignatureDocuments(*place, key());
               })
                   .Test([this] { return RuleHolds(TActionRule::OnlyOne); })
            << TListAction::Separator()
            << TListAction("actAllLienDocs", QStringLiteral("All Lien Documents Status..."), TActionRule::Always,
                           [this] {
                               // The two status windows take no vehicle, hence the rule Always and
                               // no test of the key. Without a place they do not open.
                               if (const auto place = Place())
                                   TSeam<TInventoryContract>::Get().AllLienDocuments(*place);
                           })
            << TListAction("actAllAssureSignDocs", QStringLiteral("All AssureSign Documents Status..."), TActionRule::Always,
                           [this] {
                               if (const auto place = Place())
                                   TSeam<TInventoryContract>::Get().AllSignatureDocuments(*place);
                           })
            << TListAction("actViewCopartUpdates", QStringLiteral("Copart Incoming Updates..."), TActionRule::Custom, [this] {
                   // Incoming updates are asked for by the list's alt_stock_num, outgoing ones
                   // further down by the vehicle's own key. That is why this action needs the
                   // column in the list, while the other needs just a current row.
                   if (const auto place = Place())
                       TSeam<TLookupsContract>::Get().IncomingPartnerUpdates(*place, RowValue("alt_stock_num").toString().trimmed());
               })
                   .Test([this] {
                       // Some lists may lack the column, and there the action stays unavailable
                       // instead of opening the viewer with an empty number.
                       return adsMaster->Active() && !adsMaster->IsEmpty()
                           && adsMaster->FindField(QStringLiteral("alt_stock_num"));
                   })
                   .Repeat(1)
                   .Menu(QStringLiteral("Reports|Special"))
            << TListAction("actViewToCopartUpdates", QStringLiteral("Copart Outgoing Updates..."), TActionRule::Custom, [this] {
                   const auto place = Place();
                   if (place && !CurrentKey().isNull())
                       TSeam<TLookupsContract>::Get().OutgoingPartnerUpdates(*place, CurrentKey().toLongLong());
               })
                   .Test([this] { return HasShownCurrentRow(); })
                   .Menu(QStringLiteral("Reports|Special"));
    // The entries are handed over together once the list is complete. Their order matters for the
    // separator, which divides the windows of one vehicle from the status windows for all
    // documents.
    AddListActions(entries);

    // Double clicks on the money figures of the detail panel preview the matching invoice of
    // the vehicle or of its network twin; the twin's titles carry the list's own stock number.
    const auto twin = [this] { return int(DetailValue("dovrel_inventory_id").toLongLong()); };
    // Attaches a preview to a widget found by object name and passes over a name that the panel
    // does not have. Whether there is a detail row is tested at the double click, since the panel
    // can be empty by then.
    const auto preview = [this](const char *name, std::function<void()> run) {
        auto *widget = findChild<QWidget *>(QLatin1String(name));
        if (widget)
            new TDoubleClick(widget, [this, run] {
                if (DetailHasRow())
                    run();
            });
    };
    // The label's name is "lbl" plus its column, as the detail pages build it, so renaming the
    // TOTAL_CHARGES entry there would drop this preview without a message.
    preview("lblTOTAL_CHARGES", [=] { prints().ChargesInvoice(id(), all, TPaperOut::Previewed()); });
    preview("lblPROCEED_RESULT", [=] { prints().FinalInvoice(id(), titled("Final Invoice"), 0, QString()); });
    preview("pnlNetwork", [=] { prints().NetworkInvoice(id(), titled("Network Remaining Balance Invoice"), 0); });
    // Whether the vehicle is sold is read from the list's own row, while the document is made for
    // the twin. The two figures below lie inside this panel; their watchers consume the double
    // click, so it does not open a second document from here.
    preview("pnlDovrel", [=] {
        if (unsold())
            prints().ChargesInvoice(twin(), all, TPaperOut::Previewed());
        else
            prints().RemittanceInvoice(twin(), titled("Remittance Invoice"), 0, QString());
    });
    preview("txtDovrelTotalCharges", [=] { prints().ChargesInvoice(twin(), all, TPaperOut::Previewed()); });
    preview("txtDovrelProceed", [=] { prints().FinalInvoice(twin(), titled("Final Invoice"), 0, QString()); });

    // A grid print may add the detail view's fields as columns (in place of the comments'
    // fields the base offers).
    OfferDetailFieldsToPrint(adsDetail, QStringLiteral("id"));
}

// The manager's parties come from the list's own columns; a column the list lacks, or a value
// that is not a number, leaves that party unknown (0).
void TfrmChildCarData::commentManager()
{
    // The data module is dereferenced further down, so anything other than a TdmMain has to end
    // the method here, as does a list without a current row.
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    if (!dm || CurrentKey().isNull())
        return;
    // Going through the text lets ok tell whole numbers from anything else: " 42 " gives 42, while
    // an empty cell or "4.5" gives 0.
    const auto number = [this](const char *column) {
        bool ok = false;
        const qint64 value = RowValue(column).toString().trimmed().toLongLong(&ok);
        return ok ? value : 0;
    };
    // The office and the bidder are both looked up in PL_ORGBOX, so one helper finds the company
    // of either. For an unknown party no query is made and the company is 0 as well.
    const auto companyOf = [dm](qint64 orgbox) {
        return orgbox > 0 ? dm->GetFieldsById(int(orgbox), QStringLiteral("PL_ORGBOX"), QStringLiteral("COMPANY_ID")).toLongLong() : 0;
    };
    const qint64 office = number("filing_id");
    const qint64 bidder = number("buyer_id");
    // The manager opens as a window of its own.
    TSeam<TInventoryContract>::Get().CommentManager({*dm}, CurrentKey().toLongLong(), companyOf(office), number("adjuster_id"),
                                                    office, companyOf(bidder), bidder);
}

void TfrmChildCarData::actLogHistoryExecute()
{
    if (CurrentKey().isNull())
        return;
    // The viewer is a local object and is destroyed when the method ends, so nothing may hold on
    // to it after Execute returns. The test above keeps a null key from reaching it.
    TfrmLogHistory viewer(this, qobject_cast<TdmMain *>(DataModule()));
    viewer.Execute(CurrentKey(), false);
}
