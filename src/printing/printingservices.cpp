/*
 * Answers the program's printing requests by handing them to the functions that build documents,
 * labels, checks and dialogs. Callers reach these through the TPrintingContract interface, which
 * is offered to the frame registry once at set-up. A request usually passes straight through, with
 * its ids narrowed and its output choice turned into the matching function or flag. A few do more:
 * they ask for an auction first, check that a file was written, or look up printers in the shared
 * routing.
 */
#include "printing/printingservices.h"

#include "contracts/printing.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/frameregistry.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/dialogs/gridprint.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/checks.h"
#include "printing/documents/documentflow.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/invoices.h"
#include "printing/documents/receipts.h"
#include "printing/documents/saleday.h"
#include "printing/documents/towcalls.h"
#include "printing/documents/vehiclereports.h"
#include "printing/host/frlist.h"
#include "printing/labels/labelprint.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"

#include <QFileInfo>

namespace {

// The object has no fields, so one instance can serve all callers and no call depends on an
// earlier one made here. Ids arrive as qint64, but many of the document functions take int, hence
// the int(...) casts; such an id must fit in 32 bits, at most 2147483647. The check and receipt
// functions, and the PDF export, get the 64-bit id unchanged.
class PrintingContract final : public TPrintingContract
{
public:
    // How selects one of three separate functions. Recipient and Name matter only for Mail, so a
    // caller may leave them unset for the other two. There is no default branch: a value outside
    // the three would do nothing. The pickup order, inventory sheet and network pickup order
    // follow the same pattern.
    void CarStickers(qint64 inventoryId, const TPaperOut &out) override
    {
        const int id = int(inventoryId);
        switch (out.How) {
        case TPaperOut::Preview: PreviewCarStickers(id); break;
        case TPaperOut::Print: PrintCarStickers(id); break;
        case TPaperOut::Mail: EmailCarStickers(id, out.Recipient, out.Name); break;
        }
    }
    void PickupOrder(qint64 inventoryId, const TPaperOut &out) override
    {
        const int id = int(inventoryId);
        switch (out.How) {
        case TPaperOut::Preview: PreviewPickupOrder(id); break;
        // SecondCopy is passed on only when printing; preview and mail do not look at it.
        case TPaperOut::Print: PrintPickupOrder(id, out.SecondCopy); break;
        case TPaperOut::Mail: EmailPickupOrder(id, out.Recipient, out.Name); break;
        }
    }
    void InventorySheet(qint64 inventoryId, const TPaperOut &out) override
    {
        const int id = int(inventoryId);
        switch (out.How) {
        case TPaperOut::Preview: PreviewInventorySheet(id); break;
        case TPaperOut::Print: PrintInventorySheet(id, out.SecondCopy); break;
        case TPaperOut::Mail: EmailInventorySheet(id, out.Recipient, out.Name); break;
        }
    }
    void NetworkPickupOrder(qint64 inventoryId, const TPaperOut &out) override
    {
        const int id = int(inventoryId);
        switch (out.How) {
        case TPaperOut::Preview: PreviewNetworkPickupOrder(id); break;
        case TPaperOut::Print: PrintNetworkPickupOrder(id, out.SecondCopy); break;
        case TPaperOut::Mail: EmailNetworkPickupOrder(id, out.Recipient, out.Name); break;
        }
    }
    // Takes recipient and name directly instead of a TPaperOut, as mailing is the only route for
    // this pair.
    void MailPickupOrderAndStickers(qint64 inventoryId, const QString &recipient, const QString &name) override
    {
        EmailPickupOrderAndStickers(int(inventoryId), recipient, name);
    }
    // The data module is held by reference in the place, so its address is that of the caller's
    // own module, not of a copy, and it must outlive the call.
    void FileLabel(const TWindowPlace &place, qint64 inventoryId) override { PrintFileLabel(&place.DataModule, int(inventoryId)); }
    // One function covers both preview and paper here, told apart by a flag: Print passes true and
    // Preview false, while Mail has a function of its own. Mind the argument order when changing
    // this: the mailing function wants the name before the charge types and the recipient last,
    // and as these are all strings the compiler would not notice a swap.
    void ChargesInvoice(qint64 inventoryId, const QString &chargeTypes, const TPaperOut &out) override
    {
        if (out.How == TPaperOut::Mail)
            EmailChargesInvoice(int(inventoryId), out.Name, chargeTypes, out.Recipient);
        else
            PrintChargesInvoice(int(inventoryId), chargeTypes, out.How == TPaperOut::Print, QString());
    }
    // Unlike the papers above, there is no TPaperOut: kind goes on as a plain number together with
    // the recipient, and the called function decides what to do with them. The remittance invoice
    // and confirmation letter work the same way.
    void FinalInvoice(qint64 inventoryId, const QString &title, int kind, const QString &recipient) override
    {
        PrintFinalInvoice(int(inventoryId), title, kind, recipient);
    }
    void RemittanceInvoice(qint64 inventoryId, const QString &title, int kind, const QString &recipient) override
    {
        PrintRemittanceInvoice(int(inventoryId), title, kind, recipient);
    }
    void ConfirmationLetter(qint64 inventoryId, const QString &title, int kind, const QString &recipient) override
    {
        PrintConfirmationLetter(int(inventoryId), title, kind, recipient);
    }
    void NetworkInvoice(qint64 inventoryId, const QString &title, int kind) override
    {
        PrintNetworkInvoice(int(inventoryId), title, kind);
    }
    bool FinalInvoicePdf(qint64 inventoryId, const QString &pdfPath) override
    {
        ExportCarReportToPdf(inventoryId, pdfPath, QStringLiteral("FinalInvoice.frf"));
        // The export's own outcome is not used; the answer comes from the disk, so it is true only
        // when a regular file stands at pdfPath afterwards. A folder of that name gives false.
        return QFileInfo(pdfPath).isFile();
    }
    // The check calls pass the 64-bit id, the text and the mode through as they are, so the mode
    // must be one the check functions know.
    void AdvanceRunChecks(qint64 processId, const QString &checkNumber, int mode) override
    {
        PrintAdvanceVendorChecks(processId, checkNumber, mode);
    }
    void SingleCheck(qint64 inventoryId, const QString &checkNumber, int mode) override
    {
        PrintSingleCheck(inventoryId, checkNumber, mode);
    }
    void VendorReceiptCheck(qint64 paymentId, const QString &date, int mode) override
    {
        PrintVendorComplexChecks(paymentId, date, mode);
    }
    void BuyerReceiptCheck(qint64 paymentId, const QString &date, int mode) override
    {
        PrintBuyerComplexChecks(paymentId, date, mode);
    }
    void SellerReceipt(qint64 receiptId) override { PrintSellerComplexReceipt(receiptId, false); }
    void BuyerReceipt(qint64 receiptId) override { PrintBuyerComplexReceipt(receiptId, false); }
    void BuyerDeposit(const QString &date, qint64 tillId) override { PrintBuyerDepositWithTills(date, tillId); }
    void FloorPlanDeposit(const QString &date, qint64 tillId) override { PrintFloorPlanDepositWithTills(date, tillId); }
    void VendorDeposit(const QString &date, qint64 tillId) override { PrintVendorDepositWithTills(date, tillId); }
    // The sale papers need both ids, auction first. After the casts both are plain ints, so
    // swapping them would still compile.
    void BlockTicket(qint64 auctionId, qint64 inventoryId, bool print) override
    {
        PrintBlockTicket(int(auctionId), int(inventoryId), print);
    }
    void SaleReceipt(qint64 auctionId, qint64 inventoryId, bool print) override
    {
        PrintSaleReceipt(int(auctionId), int(inventoryId), print);
    }
    void BillOfSale(qint64 auctionId, qint64 inventoryId, bool print) override
    {
        PrintBillOfSale(int(auctionId), int(inventoryId), print);
    }
    void GatePass(qint64 inventoryId, bool print) override { PrintGatePass(int(inventoryId), print); }
    void DeliveryTicket(qint64 inventoryId, bool print) override { PrintDeliveryTicket(int(inventoryId), print); }
    void MiscDoc(qint64 inventoryId, bool print) override { PrintMiscDoc(int(inventoryId), print); }
    void FileLabelReport(qint64 inventoryId, int mode) override { PrintFileLabelReport(int(inventoryId), mode); }
    void CRMainReport(qint64 inventoryId, int mode) override { PrintCRMainReport(int(inventoryId), mode); }
    void CRSellerReport(qint64 inventoryId, int mode) override { PrintCRSellerReport(int(inventoryId), mode); }
    void CRBuyerReport(qint64 inventoryId, int mode) override { PrintCRBuyerReport(int(inventoryId), mode); }
    void CRInternalReport(qint64 inventoryId, int mode) override { PrintCRInternalReport(int(inventoryId), mode); }
    void CarViewPage(qint64 auctionId, qint64 inventoryId, int mode) override
    {
        PrintCarViewPage(int(auctionId), int(inventoryId), mode);
    }
    void BiddingHistory(qint64 inventoryId, const QString &title) override { PrintBiddingHistory(int(inventoryId), title); }
    void CarRerunReport(qint64 inventoryId, const QString &title) override { PrintCarRerunReport(int(inventoryId), title); }
    void PoliceBook(qint64 inventoryId, bool print) override { PrintPoliceBook(int(inventoryId), print); }
    // The tow desk's papers are previews.
    void TowCallInvoice(qint64 callId, qint64 detailId) override { PrintTowCallInvoice(int(callId), int(detailId), false); }
    void AutoClubInvoice(qint64 callId, qint64 detailId) override { PrintAutoClubInvoice(int(callId), int(detailId), false); }
    void TowCallDetails(qint64 callId, qint64 detailId) override { PrintTowCallDetails(int(callId), int(detailId), false); }
    void StorageInvoice(qint64 inventoryId) override { PrintStorageInvoice(int(inventoryId), false); }
    void RelocationTicket(qint64 relocationId, bool print) override { PrintRelocationTicket(int(relocationId), print); }
    // Lists the auctions of the login's pool, latest date first, and prints the online bidding for
    // the one chosen. With pool 7 the condition reads "where pool_id=7". The list shows date and
    // code joined as one name; the id is what identifies the choice.
    void InternetBiddingReport(const TWindowPlace &place) override
    {
        TdmMain &dataModule = place.DataModule;
        const QString auctions = QStringLiteral(" select id, concat(the_date, '  -  ', code) as name  from pl_auction  "
                                                "where pool_id=%1 order by the_date desc")
                                     .arg(dataModule.Session.PoolId);
        QString auction;
        const int auctionId = SelectIDFromQuery(&dataModule, QStringLiteral("Start Auction: Select Auction"), auctions, auction,
                                                place.Parent);
        // An id of 0 means no auction was chosen, and then nothing is printed.
        if (auctionId != 0)
            PrintOnlineBidding(dataModule.Session.PoolId, auctionId, auction);
    }
    void ClerksListWithOnlineBids() override { PrintClerksListWithOnlineBids(); }
    // The label dialogs open over the active window.
    void CarLabel(const TWindowPlace &place, qint64 inventoryId) override
    {
        PrintLabelForCar(&place.DataModule, int(inventoryId), 0, 1);
    }
    void MacroLabels(const TWindowPlace &place, const QString &inventoryIds, const QString &macro, const QString &query, int copies,
                     bool skipBlankLines) override
    {
        PrintMacroLabels(&place.DataModule, inventoryIds, macro, query, copies, skipBlankLines);
    }

    // The leading :: is essential: inside the class the bare name finds this method first, and
    // since the arguments match it would call itself without end. The two filter questions at the
    // end of the class need it for the same reason.
    bool PrintGrid(QWidget *owner, TDBGrid *grid, const QString &caption, const QString &title, const QString &footer) override
    {
        return ::PrintGrid(owner, grid, caption, title, footer);
    }

    // The shared report list knows the login's pool and its folders; before it is made no file
    // is found.
    QString FindReportFile(const QString &name) override
    {
        TfrmFRList *reports = frmFRList();
        return reports ? reports->FindReportFile(name) : QString();
    }

    void LoadPrinterRouting(TdmMain &dataModule) override
    {
        LoadPrinterSettings(dataModule.DataConnection(), dataModule.Session);
    }
    // Gives the printer set for the "DefaultReport" usage, or an empty string when the usage is
    // disabled, names no printer, or names one the back end does not have. So a setting that still
    // names a removed printer yields empty rather than a name that cannot be printed to. The tests
    // run in this order, so the back end is never asked about an empty name.
    QString DefaultReportPrinter() override
    {
        PrinterRouting &routing = printerRouting();
        const TPrinterUsageSetting usage = TPrinterUsageSetting::read(routing.PrinterKey(), QStringLiteral("DefaultReport"));
        if (!usage.Enabled || usage.PrinterName.isEmpty() || !routing.backend().hasPrinter(usage.PrinterName))
            return QString();
        return usage.PrinterName;
    }
    // The names come in the back end's own order; without printers the list is empty.
    QStringList WorkstationPrinters() override
    {
        QStringList names;
        for (const PrinterInfo &printer : printerRouting().backend().printers())
            names << printer.name;
        return names;
    }

    // Differs from the function it calls only in the case of "Id", which is enough for C++ to keep
    // them apart, so no :: is needed. The chosen row's name is dropped; callers get just the id.
    qint64 SelectIdFromQuery(const TWindowPlace &place, const QString &caption, const QString &sql) override
    {
        QString name;
        return SelectIDFromQuery(&place.DataModule, caption, sql, name, place.Parent);
    }

    // The result says whether there is an answer, and the values themselves go into the caller's
    // TFilterAnswer.
    bool AskFilterValue(QWidget *owner, int kind, const QString &caption, const QString &label, const QString &sql,
                        TFilterAnswer &answer) override
    {
        return ::AskFilterValue(owner, kind, caption, label, sql, answer);
    }
    bool AskFilterTwoValues(QWidget *owner, int kind, const QString &caption, const QString &label, const QString &label2,
                            const QString &sql, const QString &sql2, TFilterAnswer &answer) override
    {
        return ::AskFilterTwoValues(owner, kind, caption, label, label2, sql, sql2, answer);
    }
};

} // namespace

// The contract is a function-local static, made on the first call and kept until the program ends,
// so the registry can go on using it after this returns. A second call would offer the same object
// again.
void ProvidePrinting(TFrameRegistry &registry)
{
    static PrintingContract contract;
    registry.ProvideSeam<TPrintingContract>(contract);
}
