#pragma once

#include <QString>

class QWidget;
class TdmMain;

// The documents of one vehicle that the vehicle lists and the sale-day windows print, preview
// or send; the print engine does them. Each call runs the document at once and answers nothing.
// id is the vehicle's inventory id. A kind below 1 previews, 1 prints one copy, 2 both copies, 3
// mails a PDF to the recipient; a mode below 1 previews, 1 prints.
class TVehicleDocumentPrints
{
public:
    // The vehicle's stock-number stickers, printed or previewed.
    virtual void PrintCarStickers(int id) = 0;
    virtual void PreviewCarStickers(int id) = 0;
    // The pickup order, printed (with its second copy when asked) or previewed.
    virtual void PrintPickupOrder(int id, bool secondCopy) = 0;
    virtual void PreviewPickupOrder(int id) = 0;
    // The inventory sheet, printed (with its second copy when asked) or previewed.
    virtual void PrintInventorySheet(int id, bool secondCopy) = 0;
    virtual void PreviewInventorySheet(int id) = 0;
    // The network pickup order, printed (with its second copy when asked) or previewed.
    virtual void PrintNetworkPickupOrder(int id, bool secondCopy) = 0;
    virtual void PreviewNetworkPickupOrder(int id) = 0;
    // The network pickup order sent as a PDF to the recipients (a fax gateway's address) with
    // the subject.
    virtual void EmailNetworkPickupOrder(int id, const QString &recipients, const QString &subject) = 0;
    // The vendor's invoice of the charges of the given charge type ids (joined by commas),
    // printed, or previewed when print is false.
    virtual void ChargesInvoice(int id, const QString &charges, bool print) = 0;
    // The vendor's final invoice, remittance invoice and confirmation letter under the title, by
    // kind; the recipient counts only when mailing.
    virtual void FinalInvoice(int id, const QString &title, int kind, const QString &recipient) = 0;
    virtual void RemittanceInvoice(int id, const QString &title, int kind, const QString &recipient) = 0;
    virtual void ConfirmationLetter(int id, const QString &title, int kind, const QString &recipient) = 0;
    // The network remaining balance invoice under the title, by kind (no mailing).
    virtual void NetworkInvoice(int id, const QString &title, int kind) = 0;
    // The sale documents of the vehicle in the auction (auctionId 0: the vehicle's own auction),
    // printed, or previewed when print is false.
    virtual void BlockTicket(int auctionId, int id, bool print) = 0;
    virtual void SaleReceipt(int auctionId, int id, bool print) = 0;
    virtual void BillOfSale(int auctionId, int id, bool print) = 0;
    // The buyer's documents of the vehicle, printed, or previewed when print is false.
    virtual void GatePass(int id, bool print) = 0;
    virtual void DeliveryTicket(int id, bool print) = 0;
    virtual void MiscDoc(int id, bool print) = 0;
    // The file label report and the four condition reports, by mode.
    virtual void FileLabelReport(int id, int mode) = 0;
    virtual void CRMainReport(int id, int mode) = 0;
    virtual void CRSellerReport(int id, int mode) = 0;
    virtual void CRBuyerReport(int id, int mode) = 0;
    virtual void CRInternalReport(int id, int mode) = 0;
    // The car view page of the vehicle in the auction (0: its own auction), by mode.
    virtual void CarViewPage(int auctionId, int id, int mode) = 0;
    // The vehicle's bidding history and its rerun report, previewed under the title.
    virtual void BiddingHistory(int id, const QString &title) = 0;
    virtual void CarRerunReport(int id, const QString &title) = 0;
    // The police book page of the vehicle with the user's full name and the pool's name, printed,
    // or previewed when print is false.
    virtual void PoliceBook(int id, const QString &userName, const QString &poolName, bool print) = 0;

protected:
    ~TVehicleDocumentPrints() = default;
};

// The viewers of other libraries a vehicle list opens for its current vehicle.
class TVehicleViewers
{
public:
    // The incoming partner updates of the partner's stock number.
    virtual void IncomingPartnerUpdates(TdmMain &dm, QWidget *parent, const QString &partnerStock) = 0;
    // The outgoing partner updates of the vehicle.
    virtual void OutgoingPartnerUpdates(TdmMain &dm, QWidget *parent, qint64 inventoryId) = 0;

protected:
    ~TVehicleViewers() = default;
};
