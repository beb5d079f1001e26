/*
 * Lets vehicle windows print, preview and mail documents without knowing the print engine. One
 * stateless adapter implements the whole interface, and its methods hand their arguments on to the
 * engine's free functions. Layout, data access and the meaning of the kind and mode numbers stay
 * behind those functions. A caller names the vehicle by its id, and for some documents the auction
 * as well.
 */
#include "app/vehicledocumentseams.h"

#include "frame/bases/vehicledocuments.h"
#include "frame/tabs/frameregistry.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/invoices.h"
#include "printing/documents/saleday.h"
#include "printing/documents/vehiclereports.h"

namespace {

class VehicleDocumentPrints final : public TVehicleDocumentPrints
{
public:
    // The methods that share their name with a free function need the leading :: to reach it;
    // without it they would call themselves. Those further down call a Print function of another
    // name and can do without.
    void PrintCarStickers(int id) override { ::PrintCarStickers(id); }
    void PreviewCarStickers(int id) override { ::PreviewCarStickers(id); }
    void PrintPickupOrder(int id, bool secondCopy) override { ::PrintPickupOrder(id, secondCopy); }
    void PreviewPickupOrder(int id) override { ::PreviewPickupOrder(id); }
    void PrintInventorySheet(int id, bool secondCopy) override { ::PrintInventorySheet(id, secondCopy); }
    void PreviewInventorySheet(int id) override { ::PreviewInventorySheet(id); }
    void PrintNetworkPickupOrder(int id, bool secondCopy) override { ::PrintNetworkPickupOrder(id, secondCopy); }
    void PreviewNetworkPickupOrder(int id) override { ::PreviewNetworkPickupOrder(id); }
    void EmailNetworkPickupOrder(int id, const QString &recipients, const QString &subject) override
    {
        ::EmailNetworkPickupOrder(id, recipients, subject);
    }

    // The lists' charges invoices go to the printer or the preview, never to a mail.
    void ChargesInvoice(int id, const QString &charges, bool print) override
    {
        PrintChargesInvoice(id, charges, print, QString());
    }
    // The invoices and the letter with a title share one order of arguments: id, title, kind,
    // recipient. Title and recipient are both strings, so the compiler would not notice if they
    // were swapped.
    void FinalInvoice(int id, const QString &title, int kind, const QString &recipient) override
    {
        PrintFinalInvoice(id, title, kind, recipient);
    }
    void RemittanceInvoice(int id, const QString &title, int kind, const QString &recipient) override
    {
        PrintRemittanceInvoice(id, title, kind, recipient);
    }
    void ConfirmationLetter(int id, const QString &title, int kind, const QString &recipient) override
    {
        PrintConfirmationLetter(id, title, kind, recipient);
    }
    // Has no recipient to pass on, unlike the titled documents above.
    void NetworkInvoice(int id, const QString &title, int kind) override { PrintNetworkInvoice(id, title, kind); }

    // The sale papers take the auction first and the vehicle second, the papers after them the
    // vehicle alone. Both are plain ints, so a swapped pair would compile and ask for the wrong
    // document.
    void BlockTicket(int auctionId, int id, bool print) override { PrintBlockTicket(auctionId, id, print); }
    void SaleReceipt(int auctionId, int id, bool print) override { PrintSaleReceipt(auctionId, id, print); }
    void BillOfSale(int auctionId, int id, bool print) override { PrintBillOfSale(auctionId, id, print); }
    void GatePass(int id, bool print) override { PrintGatePass(id, print); }
    void DeliveryTicket(int id, bool print) override { PrintDeliveryTicket(id, print); }
    void MiscDoc(int id, bool print) override { PrintMiscDoc(id, print); }

    // From here on most reports take an int mode where the papers above take a bool print. A bool
    // converts to int silently, so keep the two apart when adding a method.
    void FileLabelReport(int id, int mode) override { PrintFileLabelReport(id, mode); }
    void CRMainReport(int id, int mode) override { PrintCRMainReport(id, mode); }
    void CRSellerReport(int id, int mode) override { PrintCRSellerReport(id, mode); }
    void CRBuyerReport(int id, int mode) override { PrintCRBuyerReport(id, mode); }
    void CRInternalReport(int id, int mode) override { PrintCRInternalReport(id, mode); }
    void CarViewPage(int auctionId, int id, int mode) override { PrintCarViewPage(auctionId, id, mode); }
    void BiddingHistory(int id, const QString &title) override { PrintBiddingHistory(id, title); }
    void CarRerunReport(int id, const QString &title) override { PrintCarRerunReport(id, title); }

    // The shared police book layout takes only the vehicle: the user's and the pool's names stay
    // unused.
    void PoliceBook(int id, const QString &, const QString &, bool print) override { PrintPoliceBook(id, print); }
};

} // namespace

void ProvideVehicleDocumentSeams(TFrameRegistry &registry)
{
    static VehicleDocumentPrints prints;
    registry.ProvideSeam<TVehicleDocumentPrints>(prints);
}
