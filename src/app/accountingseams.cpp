#include "app/accountingseams.h"

#include "accounting/buyerdeskseams.h"
#include "accounting/chargeseams.h"
#include "auctions/editcall.h"
#include "auctions/editfees.h"
#include "frame/connection/modalresult.h"
#include "frame/tabs/frameregistry.h"
#include "inventory/careditor.h"
#include "printing/documents/invoices.h"
#include "printing/documents/saleday.h"

namespace {

// The buyer desk's sale record and will call are the auctions subsystem's editors, its vehicle
// the inventory's car editor.
class BuyerDeskWindows final : public TBuyerDeskWindows
{
public:
    bool EditFees(TdmMain &dataModule, qint64 auctionId, qint64 inventoryId, qint64 buyerCompanyId, const QString &mode,
                  QWidget *parent) override
    {
        TfrmEditFees fees(parent, &dataModule);
        fees.SetAuctionID(auctionId);
        fees.SetInventoryID(inventoryId);
        fees.SetBuyerCompanyID(buyerCompanyId);
        fees.Mode = mode;
        return fees.Execute(0, false) == ModalResult::Ok;
    }

    bool EditCall(TdmMain &dataModule, qint64 auctionId, qint64 inventoryId, const QString &behalf, QWidget *parent) override
    {
        TfrmEditCall call(&dataModule, parent);
        call.SetAuctionID(auctionId);
        call.SetInventoryID(inventoryId);
        call.SetBehalf(behalf);
        return call.Execute(0, false) == ModalResult::Ok;
    }

    bool EditVehicle(TdmMain &dataModule, qint64 inventoryId, QWidget *) override
    {
        return ::OpenCarEditor(dataModule, inventoryId, 0) == 1;
    }
};

// The charges windows' mailed invoice and relocation ticket are documents of the print engine.
class VehicleChargePrints final : public TVehicleChargePrints
{
public:
    void MailChargesInvoice(int inventoryId, const QString &chargeTypes, const QString &subject,
                            const QString &recipient) override
    {
        EmailChargesInvoice(inventoryId, subject, chargeTypes, recipient);
    }
    void RelocationTicket(int relocationId, bool print) override { PrintRelocationTicket(relocationId, print); }
};

} // namespace

void ProvideAccountingSeams(TFrameRegistry &registry)
{
    static BuyerDeskWindows buyerDesk;
    registry.ProvideSeam<TBuyerDeskWindows>(buyerDesk);
    static VehicleChargePrints chargePrints;
    registry.ProvideSeam<TVehicleChargePrints>(chargePrints);
}
