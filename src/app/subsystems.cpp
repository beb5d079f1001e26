#include "app/subsystems.h"

#include "app/accountingseams.h"
#include "app/auctionseams.h"
#include "app/companyaccountseams.h"
#include "app/configseams.h"
#include "app/frameseams.h"
#include "app/intakeseams.h"
#include "app/inventoryseams.h"
#include "app/printingseams.h"
#include "app/saledayseams.h"
#include "app/vehiclelistseams.h"

#include "accounting/accountingwindows.h"
#include "accounting/buyerpayments.h"
#include "accounting/companyaccounts.h"
#include "accounting/internalcharges.h"
#include "accounting/opentills.h"
#include "accounting/paymentprocesses.h"
#include "accounting/quickbooks.h"
#include "accounting/vehiclecharges.h"
#include "accounting/vehiclepayments.h"
#include "accounting/vendorcomplexpayment.h"
#include "auctions/auctionservices.h"
#include "auctions/auctionswindows.h"
#include "auctions/bidfor.h"
#include "auctions/dovrel.h"
#include "auctions/carauctions.h"
#include "auctions/editauctions.h"
#include "auctions/editcall.h"
#include "auctions/editcardestpool.h"
#include "auctions/networkcarspayment.h"
#include "auctions/sellnetworkvehicle.h"
#include "auctions/ifscreen.h"
#include "frame/connection/modalresult.h"
#include "auctions/runnumberreservation.h"
#include "intake/acceptassignment.h"
#include "intake/emptyassignments.h"
#include "intake/intakeservices.h"
#include "intake/intakewindows.h"
#include "intake/towcalls.h"
#include "intake/edittow.h"
#include "intake/emptyassignments.h"
#include "intake/pickedup.h"
#include "intake/editcarstored.h"
#include "intake/edittowcall.h"
#include "intake/pickupschedule.h"
#include "intake/pickupschedulesettings.h"
#include "intake/representativepicker.h"
#include "inventory/careditor.h"
#include "frame/bases/vehicledocuments.h"
#include "inventory/carcomments.h"
#include "inventory/carcommentsreport.h"
#include "inventory/carslayout.h"
#include "inventory/alliendocs.h"
#include "inventory/carslayoutreport.h"
#include "inventory/docmanager.h"
#include "inventory/editcar.h"
#include "inventory/editcarcheckin.h"
#include "inventory/faxscannedfiles.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/config/configmenus.h"
#include "frame/config/configuration.h"
#include "inventory/pooldocs.h"
#include "inventory/inventorywindows.h"
#include "inventory/orgboxcomments.h"
#include "inventory/towcallcomments.h"
#include "frame/datamodule/dmmain.h"
#include "frame/history/loghistory.h"
#include "frame/mainwindow/mainwindow.h"
#include "parties/buyereditor.h"
#include "parties/buyerfeeplans.h"
#include "parties/buyerorgbox.h"
#include "parties/vendoreditor.h"
#include "parties/vendororgbox.h"
#include "parties/buyersignin.h"
#include "parties/editorgbox.h"
#include "parties/feeplanlists.h"
#include "parties/partieswindows.h"
#include "parties/vendorfeeplans.h"
#include "printing/dialogs/selectdialogs.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "printing/labels/printcard.h"
#include "printing/documents/intakeprints.h"
#include "printing/documents/checks.h"
#include "printing/documents/invoices.h"
#include "printing/documents/receipts.h"
#include "printing/documents/saleday.h"
#include "printing/documents/towcalls.h"
#include "printing/documents/vehiclereports.h"
#include "printing/engine/renderedpage.h"
#include "printing/labels/labelprint.h"
#include "printing/routing/printerrouting.h"
#include "reports/reportswindows.h"


#include <algorithm>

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

// The buyer windows pick companies and print paper badges through the printing library.
void BindBuyerPrints()
{
    TfrmBuyers::SelectId() = [](TdmMain *dataModule, const QString &caption, const QString &sql, QWidget *parent) {
        QString name;
        return SelectIDFromQuery(dataModule, caption, sql, name, parent);
    };
    TfrmBuyerSignIn::PrintPaperBadge() = [](TdmMain *, const TPaperBadge &badge, bool showDialog) {
        TfrmPrint_Label *label = frmPrint_Label();
        label->TemplateFile = frmFRList()->FindReportFile(badge.ReportFile);
        label->PrinterName = QStringLiteral("Paper_Badge");
        label->Variables = QStringList{
            QStringLiteral("Type=") + badge.Type,         QStringLiteral("MidText=") + badge.MidText,
            QStringLiteral("Company=") + badge.Company,   QStringLiteral("Name=") + badge.Name,
            QStringLiteral("TempCode=") + badge.TempCode, QStringLiteral("CodePrefix=") + badge.CodePrefix,
            QStringLiteral("ID=") + badge.ID,             QStringLiteral("BarcodeValue=") + badge.BarcodeValue};
        label->Execute(!showDialog);
        return label->Printed;
    };
    // The buyer company editor's "Buyer Fee Plans (BFP)".
    TfrmEditBuyerOrganization::OpenBuyerFeePlans() = [](TdmMain *dataModule, int, QWidget *parent) {
        ShowBuyerFeePlans(parent, dataModule);
    };
    // The comments of a bidder, in the vehicle subsystem's orgbox comments editor.
    TfrmBuyers::OpenOrgboxComments() = [](TdmMain &dataModule, qint64 orgboxId) { EditOrgboxComments(dataModule, orgboxId); };
    // The buyer payment desk of the sign-in desk and the Buyers list.
    TfrmBuyerSignIn::OpenBuyerPayments() = [](TdmMain *dataModule, qint64 buyerId, QWidget *parent) {
        TfrmBuyerPayments payments(parent, dataModule);
        payments.Execute(buyerId, false);
    };
    TfrmEditOrgbox::PrintBadgeCard() = [](TdmMain *, const TBadgeCard &badge) {
        TfrmPrint_Card *card = frmPrint_Card();
        card->TemplateFile = frmFRList()->FindReportFile(QStringLiteral("PrintCard_New.frf"));
        card->LogoFile = frmFRList()->Folders().GetPoolCustomDir() + QStringLiteral("CardLogo.jpg");
        card->PhotoFile = badge.PhotoFile;
        card->BackgroundColor = badge.Background;
        card->PrinterName = badge.Protected ? badge.PrinterName : QStringLiteral("Card_Printer");
        card->Variables = QStringList{
            QStringLiteral("Company=") + badge.Company, QStringLiteral("Type=") + badge.Type,
            QStringLiteral("Name=") + badge.Name,       QStringLiteral("Phone=") + badge.Phone,
            QStringLiteral("FAX=") + badge.Fax,         QStringLiteral("Email=") + badge.Email,
            QStringLiteral("ID=") + badge.ID,           QStringLiteral("BarcodeValue=") + badge.BarcodeValue};
        return badge.Protected ? card->ExecuteOnPrinter(false) : card->Execute(false);
    };
}

// The accounting subsystem's windows that other subsystems' windows open.
void BindCompanyAccounts()
{
    // The buyer company editor's A/R charges, of the company or of one bidder.
    TfrmEditBuyer::OpenCharges() = [](TdmMain *dataModule, qint64 companyId, qint64 bidderId, QWidget *parent) {
        OpenCompanyAccountWindow(dataModule, parent, TCompanyAccountDoors::BuyerCharges, companyId, bidderId, 0);
    };
    // The bidder editor's "Bidder A/R Charges": the bidder's own charges of its company.
    TfrmEditBuyerOrgbox::OpenBidderCharges() = [](TdmMain *dataModule, qint64 bidderId, qint64 companyId, QWidget *parent) {
        OpenCompanyAccountWindow(dataModule, parent, TCompanyAccountDoors::BuyerCharges, companyId, bidderId, 0);
    };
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
    BindCompanyAccounts();
    RegisterPartiesWindows(registry);
    BindBuyerPrints();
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
}
