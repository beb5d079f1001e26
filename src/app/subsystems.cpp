#include "app/subsystems.h"

#include "app/accountingseams.h"
#include "app/auctionseams.h"
#include "app/companyaccountseams.h"
#include "app/configseams.h"
#include "app/frameseams.h"
#include "app/intakeseams.h"
#include "app/inventoryseams.h"
#include "app/listfilterseams.h"
#include "app/partiesseams.h"
#include "app/printingseams.h"
#include "app/saledayseams.h"
#include "app/vehiclelistseams.h"

#include "accounting/accountingwindows.h"
#include "auctions/auctionswindows.h"
#include "frame/bases/vehicledocuments.h"
#include "intake/intakewindows.h"
#include "inventory/inventorywindows.h"
#include "parties/partieswindows.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/invoices.h"
#include "printing/documents/saleday.h"
#include "printing/documents/vehiclereports.h"
#include "reports/reportswindows.h"

namespace {

// The documents the vehicle lists print, preview, mail and fax.
void BindVehicleListDocuments()
{
    TVehicleDocumentPrints &p = VehicleDocumentPrints();
    p.PrintCarStickers = [](int id) { PrintCarStickers(id); };
    p.PreviewCarStickers = [](int id) { PreviewCarStickers(id); };
    p.PrintPickupOrder = [](int id, bool second) { PrintPickupOrder(id, second); };
    p.PreviewPickupOrder = [](int id) { PreviewPickupOrder(id); };
    p.PrintInventorySheet = [](int id, bool second) { PrintInventorySheet(id, second); };
    p.PreviewInventorySheet = [](int id) { PreviewInventorySheet(id); };
    p.PrintNetworkPickupOrder = [](int id, bool second) { PrintNetworkPickupOrder(id, second); };
    p.PreviewNetworkPickupOrder = [](int id) { PreviewNetworkPickupOrder(id); };
    p.EmailNetworkPickupOrder = [](int id, const QString &to, const QString &subject) { EmailNetworkPickupOrder(id, to, subject); };
    p.ChargesInvoice = [](int id, const QString &charges, bool print) { PrintChargesInvoice(id, charges, print, QString()); };
    p.FinalInvoice = [](int id, const QString &title, int kind, const QString &to) { PrintFinalInvoice(id, title, kind, to); };
    p.RemittanceInvoice = [](int id, const QString &title, int kind, const QString &to) { PrintRemittanceInvoice(id, title, kind, to); };
    p.ConfirmationLetter = [](int id, const QString &title, int kind, const QString &to) { PrintConfirmationLetter(id, title, kind, to); };
    p.NetworkInvoice = [](int id, const QString &title, int kind) { PrintNetworkInvoice(id, title, kind); };
    p.BlockTicket = [](int auction, int id, bool print) { PrintBlockTicket(auction, id, print); };
    p.SaleReceipt = [](int auction, int id, bool print) { PrintSaleReceipt(auction, id, print); };
    p.BillOfSale = [](int auction, int id, bool print) { PrintBillOfSale(auction, id, print); };
    p.GatePass = [](int id, bool print) { PrintGatePass(id, print); };
    p.DeliveryTicket = [](int id, bool print) { PrintDeliveryTicket(id, print); };
    p.MiscDoc = [](int id, bool print) { PrintMiscDoc(id, print); };
    p.FileLabelReport = [](int id, int mode) { PrintFileLabelReport(id, mode); };
    p.CRMainReport = [](int id, int mode) { PrintCRMainReport(id, mode); };
    p.CRSellerReport = [](int id, int mode) { PrintCRSellerReport(id, mode); };
    p.CRBuyerReport = [](int id, int mode) { PrintCRBuyerReport(id, mode); };
    p.CRInternalReport = [](int id, int mode) { PrintCRInternalReport(id, mode); };
    p.CarViewPage = [](int auction, int id, int mode) { PrintCarViewPage(auction, id, mode); };
    p.BiddingHistory = [](int id, const QString &title) { PrintBiddingHistory(id, title); };
    p.CarRerunReport = [](int id, const QString &title) { PrintCarRerunReport(id, title); };
    p.PoliceBook = [](int id, const QString &, const QString &, bool print) { PrintPoliceBook(id, print); };
}

} // namespace

void RegisterSubsystems(TFrameRegistry &registry)
{
    RegisterReportsWindows(registry);
    RegisterInventoryWindows(registry);
    BindVehicleListDocuments();
    RegisterIntakeWindows(registry);
    RegisterAuctionsWindows(registry);
    RegisterAccountingWindows(registry);
    RegisterPartiesWindows(registry);
    ProvideSaleDaySeams(registry);
    ProvideConfigurationSeams(registry);
    ProvideFrameSeams(registry);
    ProvideVehicleListSeams(registry);
    ProvideInventorySeams(registry);
    ProvideAccountingSeams(registry);
    ProvideAuctionSeams(registry);
    ProvideIntakeSeams(registry);
    ProvidePrintingSeams(registry);
    ProvideCompanyAccountSeams(registry);
    ProvidePartiesSeams(registry);
    ProvideListFilterSeams(registry);
}
