#pragma once

#include <QString>

#include <functional>

class QWidget;
class TdmMain;

// The documents of one vehicle that the vehicle lists open. The print engine binds them at
// start; an unbound one leaves its actions disabled with a hint. Modes and kinds are those of
// the print procedures: a kind below 1 previews, 1 prints one copy, 2 both copies, 3 mails a PDF
// to the recipient.
struct TVehicleDocumentPrints
{
    std::function<void(int id)> PrintCarStickers, PreviewCarStickers, PreviewPickupOrder, PreviewInventorySheet,
        PreviewNetworkPickupOrder;
    std::function<void(int id, bool secondCopy)> PrintPickupOrder, PrintInventorySheet, PrintNetworkPickupOrder;
    std::function<void(int id, const QString &recipients, const QString &subject)> EmailNetworkPickupOrder;
    // charges: the charge type ids joined by commas; print false previews.
    std::function<void(int id, const QString &charges, bool print)> ChargesInvoice;
    std::function<void(int id, const QString &title, int kind, const QString &recipient)> FinalInvoice, RemittanceInvoice,
        ConfirmationLetter;
    std::function<void(int id, const QString &title, int kind)> NetworkInvoice;
    // auctionId 0: the vehicle's own auction.
    std::function<void(int auctionId, int id, bool print)> BlockTicket, SaleReceipt, BillOfSale;
    std::function<void(int id, bool print)> GatePass, DeliveryTicket, MiscDoc;
    // mode below 1 previews, 1 prints.
    std::function<void(int id, int mode)> FileLabelReport, CRMainReport, CRSellerReport, CRBuyerReport, CRInternalReport;
    std::function<void(int auctionId, int id, int mode)> CarViewPage;
    std::function<void(int id, const QString &title)> BiddingHistory, CarRerunReport;
    // The police book page of the vehicle with the user's full name and the pool's name.
    std::function<void(int id, const QString &userName, const QString &poolName, bool print)> PoliceBook;
};
TVehicleDocumentPrints &VehicleDocumentPrints();

// The viewers of other libraries a vehicle list opens for its current vehicle.
class TVehicleViewers
{
public:
    // The incoming partner updates of the partner's stock number.
    virtual void IncomingPartnerUpdates(TdmMain &dm, QWidget *parent, const QString &partnerStock) = 0;
    // The outgoing partner updates of the vehicle.
    virtual void OutgoingPartnerUpdates(TdmMain &dm, QWidget *parent, qint64 inventoryId) = 0;
    // The comment manager on the vehicle and its parties (0 when unknown).
    virtual void CommentManager(TdmMain &dm, qint64 vehicleId, qint64 vendorId, qint64 representativeId, qint64 officeId,
                                qint64 buyerCompanyId, qint64 bidderId) = 0;

protected:
    ~TVehicleViewers() = default;
};
