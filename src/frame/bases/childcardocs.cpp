// The document prints, previews, mails and faxes of the vehicle lists, and the history and
// partner-update viewers of a vehicle: one table of actions over the bound print procedures.
#include "frame/bases/childcardata.h"
#include "frame/bases/vehiclelistseams.h"
#include "frame/tabs/seam.h"
#include "frame/bases/gridprinthook.h"
#include "frame/bases/notavailable.h"
#include "frame/bases/vehicledocuments.h"
#include "common/zexception.h"
#include "frame/bases/vehiclemail.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/history/loghistory.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

TVehicleDocumentPrints &VehicleDocumentPrints()
{
    static TVehicleDocumentPrints prints;
    return prints;
}


namespace {

bool blank(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

// One document action: a print runs for every selected row with its status text, a preview
// (no status text) for the current row. bound says whether its procedure is there.
struct TDocumentAction
{
    const char *name;
    const char *menu;
    const char *caption;
    const char *status;
    bool bound;
    std::function<void()> run;
    TActionRule rule = TActionRule::Always; // Always: chosen by status (AtLeastOne or OnlyOne)
};

// Runs its work on a double click of the widget it watches.
class TDoubleClick : public QObject
{
public:
    TDoubleClick(QWidget *widget, std::function<void()> run) : QObject(widget), m_run(std::move(run)) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        m_run();
        return true;
    }

private:
    std::function<void()> m_run;
};

} // namespace

QVariant TfrmChildCarData::RowValue(const char *column) const
{
    TField *field = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
    return field ? field->Value() : QVariant();
}

int TfrmChildCarData::RowAuctionId() const
{
    if (adsMaster->FindField(QStringLiteral("auction_id")))
        return int(RowValue("auction_id").toLongLong());
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    return dm ? dm->GetFieldsById(int(CurrentKey().toLongLong()), QStringLiteral("PL_INVENTORY"), QStringLiteral("AUCTION_ID")).toInt() : 0;
}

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

void TfrmChildCarData::buildDocumentActions()
{
    const TVehicleDocumentPrints &p = VehicleDocumentPrints();
    // The procedures are looked up when an action runs, so a binding made later still counts.
    const auto prints = []() -> TVehicleDocumentPrints & { return VehicleDocumentPrints(); };
    const auto id = [this] { return int(CurrentKey().toLongLong()); };
    const auto stock = [this] { return RowValue("ctrl_num").toLongLong(); };
    const auto titled = [stock](const char *title) -> QString { return QLatin1String(title) + QLatin1Char(' ') + QString::number(stock()); };
    const auto unsold = [this] { return adsMaster->FindField(QStringLiteral("sale_date")) && blank(RowValue("sale_date")); };
    const QString all = QStringLiteral("5,6,50");

    const QList<TDocumentAction> table = {
        {"act_prnStickers", "Reports|Car (Stock #) Sticker", "Print", "Printing Sticker Sets %1 of %2", bool(p.PrintCarStickers),
         [=] { prints().PrintCarStickers(id()); }},
        {"act_viewStickers", "Reports|Car (Stock #) Sticker", "Preview...", nullptr, bool(p.PreviewCarStickers),
         [=] { prints().PreviewCarStickers(id()); }},
        {"act_prnPickupOrder", "Reports|Pick-Up Order", "Print", "Printing PickUp Orders %1 of %2", bool(p.PrintPickupOrder),
         [=] { prints().PrintPickupOrder(id(), true); }},
        {"act_viewPickupOrder", "Reports|Pick-Up Order", "Preview...", nullptr, bool(p.PreviewPickupOrder),
         [=] { prints().PreviewPickupOrder(id()); }},
        {"act_prnInventorySheet", "Reports|Inventory Sheet", "Print", "Printing Inventory Sheets %1 of %2", bool(p.PrintInventorySheet),
         [=] { prints().PrintInventorySheet(id(), false); }},
        {"act_viewInventorySheet", "Reports|Inventory Sheet", "Preview...", nullptr, bool(p.PreviewInventorySheet),
         [=] { prints().PreviewInventorySheet(id()); }},
        {"actCR_MainPrint", "Reports|Condition Report|General CR", "Condition Report (Main) Print", "Printing CR Reports %1 of %2",
         bool(p.CRMainReport), [=] { prints().CRMainReport(id(), 1); }},
        {"actCR_MainView", "Reports|Condition Report|General CR", "Condition Report (Main) View", nullptr, bool(p.CRMainReport),
         [=] { prints().CRMainReport(id(), 0); }},
        {"actCR_SellerPrint", "Reports|Condition Report|Seller CR", "Condition Report (Seller) Print", "Printing CR Reports %1 of %2",
         bool(p.CRSellerReport), [=] { prints().CRSellerReport(id(), 1); }},
        {"actCR_SellerView", "Reports|Condition Report|Seller CR", "Condition Report (Seller) View", nullptr, bool(p.CRSellerReport),
         [=] { prints().CRSellerReport(id(), 0); }},
        {"actCR_BuyerPrint", "Reports|Condition Report|Buyer CR", "Condition Report (Buyer) Print", "Printing CR Reports %1 of %2",
         bool(p.CRBuyerReport), [=] { prints().CRBuyerReport(id(), 1); }},
        {"actCR_BuyerView", "Reports|Condition Report|Buyer CR", "Condition Report (Buyer) View", nullptr, bool(p.CRBuyerReport),
         [=] { prints().CRBuyerReport(id(), 0); }},
        {"actCR_InternalPrint", "Reports|Condition Report|Internal CR", "Condition Report (Internal) Print",
         "Printing CR Reports %1 of %2", bool(p.CRInternalReport), [=] { prints().CRInternalReport(id(), 1); }},
        {"actCR_InternalView", "Reports|Condition Report|Internal CR", "Condition Report (Internal) View", nullptr,
         bool(p.CRInternalReport), [=] { prints().CRInternalReport(id(), 0); }, TActionRule::AtLeastOne},
        {"act_prnFileLabel", "Reports|File Label Report", "Print", "Printing File Label Reports %1 of %2", bool(p.FileLabelReport),
         [=] { prints().FileLabelReport(id(), 1); }},
        {"act_viewFileLabel", "Reports|File Label Report", "Preview...", nullptr, bool(p.FileLabelReport),
         [=] { prints().FileLabelReport(id(), 0); }},

        {"act_prnAdvChargesInvoice", "Reports|Vendor Invoices|Advance Charges Invoice", "Print",
         "Printing Advanced Only Charges Invoices %1 of %2", bool(p.ChargesInvoice),
         [=] { prints().ChargesInvoice(id(), QStringLiteral("5,50"), true); }},
        {"act_viewAdvChargesInvoice", "Reports|Vendor Invoices|Advance Charges Invoice", "Preview...", nullptr, bool(p.ChargesInvoice),
         [=] { prints().ChargesInvoice(id(), QStringLiteral("5,50"), false); }},
        {"act_prnPoolChargesInvoice", "Reports|Vendor Invoices|Auction Charges Invoice", "Print",
         "Printing Auction Only Charges Invoices %1 of %2", bool(p.ChargesInvoice),
         [=] { prints().ChargesInvoice(id(), QStringLiteral("6"), true); }},
        {"act_viewPoolChargesInvoice", "Reports|Vendor Invoices|Auction Charges Invoice", "Preview...", nullptr, bool(p.ChargesInvoice),
         [=] { prints().ChargesInvoice(id(), QStringLiteral("6"), false); }},
        {"act_prnAllChargesInvoice", "Reports|Vendor Invoices|All Charges Invoice", "Print", "Printing All Charges Invoices %1 of %2",
         bool(p.ChargesInvoice), [=] { prints().ChargesInvoice(id(), all, true); }},
        {"act_viewAllChargesInvoice", "Reports|Vendor Invoices|All Charges Invoice", "Preview...", nullptr, bool(p.ChargesInvoice),
         [=] { prints().ChargesInvoice(id(), all, false); }},
        {"act_prnFinalInvoice", "Reports|Vendor Invoices|Final (Sold) Invoice", "Print", "Printing Final Invoices %1 of %2",
         bool(p.FinalInvoice), [=] { prints().FinalInvoice(id(), titled("Final Invoice"), 2, QString()); }},
        {"act_prnOneCopyFinalInvoice", "Reports|Vendor Invoices|Final (Sold) Invoice", "Print One Copy",
         "Printing Final Invoices %1 of %2", bool(p.FinalInvoice), [=] { prints().FinalInvoice(id(), titled("Final Invoice"), 1, QString()); }},
        {"act_emailOneCopyFinalInvoice", "Reports|Vendor Invoices|Final (Sold) Invoice", "E-Mail One Copy...",
         "E-Mailing Final Invoices %1 of %2", bool(p.FinalInvoice),
         [=, this] {
             auto *dm = qobject_cast<TdmMain *>(DataModule());
             const int representative = int(RowValue("adjuster_id").toLongLong());
             const QString email = dm && representative > 0
                                       ? dm->GetFieldsById(representative, QStringLiteral("PL_ORGBOX"), QStringLiteral("EMAIL"))
                                       : QString();
             prints().FinalInvoice(id(), titled("Final Invoice"), 3, email);
         }},
        {"act_viewFinalInvoice", "Reports|Vendor Invoices|Final (Sold) Invoice", "Preview...", nullptr, bool(p.FinalInvoice),
         [=] { prints().FinalInvoice(id(), titled("Final Invoice"), 0, QString()); }},
        // An unsold vehicle has no remittance yet: its charges stand in for it.
        {"act_prnRemittanceInvoice", "Reports|Vendor Invoices|Remittance Invoice", "Print", "Printing Remittance Invoices %1 of %2",
         p.RemittanceInvoice && p.ChargesInvoice,
         [=] {
             if (unsold())
                 prints().ChargesInvoice(id(), all, true);
             else
                 prints().RemittanceInvoice(id(), titled("Remittance Invoice"), 2, QString());
         }},
        {"act_viewRemittanceInvoice", "Reports|Vendor Invoices|Remittance Invoice", "Preview...", nullptr,
         p.RemittanceInvoice && p.ChargesInvoice,
         [=] {
             if (unsold())
                 prints().ChargesInvoice(id(), all, false);
             else
                 prints().RemittanceInvoice(id(), titled("Remittance Invoice"), 0, QString());
         }},
        {"act_prnConfirmationLetter", "Reports|Vendor Invoices|Confirmation Letter", "Print", "Printing Confirmation Letters %1 of %2",
         bool(p.ConfirmationLetter), [=] { prints().ConfirmationLetter(id(), titled("Confirmation Letter"), 2, QString()); }},
        {"act_viewCofirmationLetter", "Reports|Vendor Invoices|Confirmation Letter", "Preview...", nullptr, bool(p.ConfirmationLetter),
         [=] { prints().ConfirmationLetter(id(), titled("Confirmation Letter"), 0, QString()); }},
        {"act_prnBillOfSale", "Reports|Vendor Invoices|Bill Of Sale", "Print", "Printing Bill Of Sale %1 of %2", bool(p.BillOfSale),
         [=] { prints().BillOfSale(0, id(), true); }},
        {"act_viewBillOfSale", "Reports|Vendor Invoices|Bill Of Sale", "Preview...", nullptr, bool(p.BillOfSale),
         [=] { prints().BillOfSale(0, id(), false); }},

        {"act_prnBlockTicket", "Reports|Buyer Documents|Block Ticket", "Print", "Printing Block Tickets %1 of %2", bool(p.BlockTicket),
         [=] { prints().BlockTicket(0, id(), true); }},
        {"act_viewBlockTicket", "Reports|Buyer Documents|Block Ticket", "Preview...", nullptr, bool(p.BlockTicket),
         [=] { prints().BlockTicket(0, id(), false); }},
        // Without an auction there is no receipt to print; the preview shows the empty one.
        {"actPrintBuyerInvoice", "Reports|Buyer Documents|Buyer Invoice", "Print", "Printing Buyer Invoices %1 of %2",
         bool(p.SaleReceipt),
         [=, this] {
             const int auction = RowAuctionId();
             if (auction > 0)
                 prints().SaleReceipt(auction, id(), true);
         }},
        {"actViewBuyerInvoice", "Reports|Buyer Documents|Buyer Invoice", "Preview...", nullptr, bool(p.SaleReceipt),
         [=, this] { prints().SaleReceipt(RowAuctionId(), id(), false); }},
        {"actPrintGatePass", "Reports|Buyer Documents|Gate Pass", "Print", "Printing Gate Passes %1 of %2", bool(p.GatePass),
         [=] { prints().GatePass(id(), true); }},
        {"actViewGatePass", "Reports|Buyer Documents|Gate Pass", "Preview...", nullptr, bool(p.GatePass),
         [=] { prints().GatePass(id(), false); }},
        {"actPrintDeliveryTicket", "Reports|Buyer Documents|Delivery Ticket", "Print", "Printing Delivery Tickets %1 of %2",
         bool(p.DeliveryTicket), [=] { prints().DeliveryTicket(id(), true); }},
        {"actViewDeliveryTicket", "Reports|Buyer Documents|Delivery Ticket", "Preview...", nullptr, bool(p.DeliveryTicket),
         [=] { prints().DeliveryTicket(id(), false); }},

        {"act_prnNetworkPickup", "Reports|Network Documents|Network Pick-Up Order", "Print", "Printing PickUp Orders %1 of %2",
         bool(p.PrintNetworkPickupOrder), [=] { prints().PrintNetworkPickupOrder(id(), true); }},
        {"act_emailNetworkPickup", "Reports|Network Documents|Network Pick-Up Order", "FAX", "Printing PickUp Orders %1 of %2",
         bool(p.EmailNetworkPickupOrder),
         [=, this] {
             prints().EmailNetworkPickupOrder(id(), NetworkPickupFaxAddress(id()),
                                              QStringLiteral("Network_Pickup_Order_") + RowValue("ctrl_num").toString());
         }},
        {"act_viewNetworkPickup", "Reports|Network Documents|Network Pick-Up Order", "Preview...", nullptr,
         bool(p.PreviewNetworkPickupOrder), [=] { prints().PreviewNetworkPickupOrder(id()); }},
        {"act_prnNetworkInvoice", "Reports|Network Documents|Remaining Balance Invoice", "Print",
         "Printing Network Remaining Balance Invoices %1 of %2", bool(p.NetworkInvoice),
         [=] { prints().NetworkInvoice(id(), titled("Network Remaining Balance Invoice"), 2); }},
        {"act_viewNetworkInvoice", "Reports|Network Documents|Remaining Balance Invoice", "Preview...", nullptr, bool(p.NetworkInvoice),
         [=] { prints().NetworkInvoice(id(), titled("Network Remaining Balance Invoice"), 0); }},

        {"actPrintPoliceBook", "Reports|Special|Police Book", "Print", "Printing Police Book Page %1 of %2", bool(p.PoliceBook),
         [=, this] { prints().PoliceBook(id(), Session().FullName, Session().PoolName, true); }},
        {"actViewPoliceBook", "Reports|Special|Police Book", "Preview...", nullptr, bool(p.PoliceBook),
         [=, this] { prints().PoliceBook(id(), Session().FullName, Session().PoolName, false); }},
        {"actCarView", "Reports|Special", "Car Preview Report", nullptr, bool(p.CarViewPage),
         [=, this] { prints().CarViewPage(int(RowValue("auction_id").toLongLong()), id(), 0); }},
        {"actBidHistory", "Reports|Special", "Bidding History...", nullptr, bool(p.BiddingHistory),
         [=] { prints().BiddingHistory(id(), QStringLiteral("Bidding History For Stock #") + QString::number(stock())); }},
    };

    QList<TListAction> entries;
    for (const TDocumentAction &document : table) {
        const bool perRow = document.status != nullptr;
        const TActionRule rule = document.rule != TActionRule::Always ? document.rule
                                 : perRow                             ? TActionRule::AtLeastOne
                                                                      : TActionRule::OnlyOne;
        const QString status = perRow ? QLatin1String(document.status) : QString();
        const std::function<void()> run = document.run;
        TListAction action(document.name, QLatin1String(document.caption), TActionRule::Custom, [this, perRow, status, run] {
            if (perRow)
                ForEachSelectedRow(status, run);
            else if (!CurrentKey().isNull())
                run();
        });
        const bool bound = document.bound;
        action.Test([this, bound, rule] { return bound && RuleHolds(rule); }).Repeat(1).Menu(QLatin1String(document.menu));
        if (!bound)
            action.Hint(NotAvailableHint(QStringLiteral("the vehicle document prints")));
        entries << action;
    }

    // The history and partner viewers of the current vehicle.
    entries << TListAction("actCommentManager", QStringLiteral("Comment Manager..."), TActionRule::Custom, [this] { commentManager(); })
                   .Test([this] { return RuleHolds(TActionRule::OnlyOne); });
    // The lien and signature windows of the inventory library.
    const auto key = [this] { return CurrentKey().isNull() ? qint64(0) : CurrentKey().toLongLong(); };
    entries << TListAction("actParseDMVLinkFeed", QStringLiteral("Get Lien Information..."), TActionRule::Custom, [this, key] {
                   if (key() > 0 && TSeam<TVehicleListWindows>::Get().ShowLienInformation(*this, key()))
                       RefreshEditedRecord();
               })
                   .Test([this] { return RuleHolds(TActionRule::OnlyOne); })
                   .Repeat(1)
            << TListAction("actAssureSingDocs", QStringLiteral("AssureSign Documents..."), TActionRule::Custom, [this, key] {
                   if (key() > 0)
                       TSeam<TVehicleListWindows>::Get().ShowSignatureDocs(*this, key());
               })
                   .Test([this] { return RuleHolds(TActionRule::OnlyOne); })
            << TListAction::Separator()
            << TListAction("actAllLienDocs", QStringLiteral("All Lien Documents Status..."), TActionRule::Always,
                           [this] { TSeam<TVehicleListWindows>::Get().ShowAllLienDocs(*this); })
            << TListAction("actAllAssureSignDocs", QStringLiteral("All AssureSign Documents Status..."), TActionRule::Always,
                           [this] { TSeam<TVehicleListWindows>::Get().ShowAllSignatureDocs(*this); })
            << TListAction("actViewCopartUpdates", QStringLiteral("Copart Incoming Updates..."), TActionRule::Custom, [this] {
                   auto *dm = qobject_cast<TdmMain *>(DataModule());
                   if (dm)
                       TSeam<TVehicleViewers>::Get().IncomingPartnerUpdates(*dm, this,
                                                                            RowValue("alt_stock_num").toString().trimmed());
               })
                   .Test([this] {
                       return adsMaster->Active() && !adsMaster->IsEmpty()
                           && adsMaster->FindField(QStringLiteral("alt_stock_num"));
                   })
                   .Repeat(1)
                   .Menu(QStringLiteral("Reports|Special"))
            << TListAction("actViewToCopartUpdates", QStringLiteral("Copart Outgoing Updates..."), TActionRule::Custom, [this] {
                   auto *dm = qobject_cast<TdmMain *>(DataModule());
                   if (dm && !CurrentKey().isNull())
                       TSeam<TVehicleViewers>::Get().OutgoingPartnerUpdates(*dm, this, CurrentKey().toLongLong());
               })
                   .Test([this] { return adsMaster->Active() && !adsMaster->IsEmpty(); })
                   .Menu(QStringLiteral("Reports|Special"));
    AddListActions(entries);

    // Double clicks on the money figures of the detail panel preview the matching invoice of
    // the vehicle or of its network twin; the twin's titles carry the list's own stock number.
    const auto twin = [this] { return int(DetailValue("dovrel_inventory_id").toLongLong()); };
    const auto preview = [this](const char *name, bool bound, std::function<void()> run) {
        auto *widget = findChild<QWidget *>(QLatin1String(name));
        if (widget && bound)
            new TDoubleClick(widget, [this, run] {
                if (DetailHasRow())
                    run();
            });
    };
    preview("lblTOTAL_CHARGES", bool(p.ChargesInvoice), [=] { prints().ChargesInvoice(id(), all, false); });
    preview("lblPROCEED_RESULT", bool(p.FinalInvoice), [=] { prints().FinalInvoice(id(), titled("Final Invoice"), 0, QString()); });
    preview("pnlNetwork", bool(p.NetworkInvoice),
            [=] { prints().NetworkInvoice(id(), titled("Network Remaining Balance Invoice"), 0); });
    preview("pnlDovrel", p.ChargesInvoice && p.RemittanceInvoice, [=] {
        if (unsold())
            prints().ChargesInvoice(twin(), all, false);
        else
            prints().RemittanceInvoice(twin(), titled("Remittance Invoice"), 0, QString());
    });
    preview("txtDovrelTotalCharges", bool(p.ChargesInvoice), [=] { prints().ChargesInvoice(twin(), all, false); });
    preview("txtDovrelProceed", bool(p.FinalInvoice),
            [=] { prints().FinalInvoice(twin(), titled("Final Invoice"), 0, QString()); });

    // A grid print may add the detail view's fields as columns (in place of the comments'
    // fields the base offers).
    OfferDetailFieldsToPrint(adsDetail, QStringLiteral("id"));
}

// The manager's parties come from the list's own columns; a column the list lacks, or a value
// that is not a number, leaves that party unknown (0).
void TfrmChildCarData::commentManager()
{
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    if (!dm || CurrentKey().isNull())
        return;
    const auto number = [this](const char *column) {
        bool ok = false;
        const qint64 value = RowValue(column).toString().trimmed().toLongLong(&ok);
        return ok ? value : 0;
    };
    const auto companyOf = [dm](qint64 orgbox) {
        return orgbox > 0 ? dm->GetFieldsById(int(orgbox), QStringLiteral("PL_ORGBOX"), QStringLiteral("COMPANY_ID")).toLongLong() : 0;
    };
    const qint64 office = number("filing_id");
    const qint64 bidder = number("buyer_id");
    TSeam<TVehicleViewers>::Get().CommentManager(*dm, CurrentKey().toLongLong(), companyOf(office), number("adjuster_id"),
                                                 office, companyOf(bidder), bidder);
}

void TfrmChildCarData::actLogHistoryExecute()
{
    if (CurrentKey().isNull())
        return;
    TfrmLogHistory viewer(this, qobject_cast<TdmMain *>(DataModule()));
    viewer.Execute(CurrentKey(), false);
}
