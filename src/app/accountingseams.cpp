#include "app/accountingseams.h"

#include "accounting/chargeseams.h"
#include "accounting/paymentseams.h"
#include "frame/tabs/frameregistry.h"
#include "printing/documents/checks.h"
#include "printing/documents/invoices.h"
#include "printing/documents/receipts.h"
#include "printing/documents/saleday.h"

namespace {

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

// The payment windows' checks, receipts, till deposits and final invoices are documents of the
// print engine.
class PaymentPrints final : public TPaymentPrints
{
public:
    void FinalInvoice(int inventoryId, const QString &title) override { PrintFinalInvoice(inventoryId, title, 0, QString()); }
    void RunChecks(int processId, const QString &checkNumber, int mode) override
    {
        PrintAdvanceVendorChecks(processId, checkNumber, mode);
    }
    void SingleCheck(int inventoryId, const QString &checkNumber, int mode) override
    {
        PrintSingleCheck(inventoryId, checkNumber, mode);
    }
    void VendorReceiptCheck(int paymentId, const QString &date, int mode) override
    {
        PrintVendorComplexChecks(paymentId, date, mode);
    }
    void BuyerReceiptCheck(int paymentId, const QString &date, int mode) override
    {
        PrintBuyerComplexChecks(paymentId, date, mode);
    }
    void SellerReceipt(int receiptId) override { PrintSellerComplexReceipt(receiptId, false); }
    void BuyerReceipt(int receiptId) override { PrintBuyerComplexReceipt(receiptId, false); }
    void BuyerDeposit(const QString &date, int tillId) override { PrintBuyerDepositWithTills(date, tillId); }
    void FloorPlanDeposit(const QString &date, int tillId) override { PrintFloorPlanDepositWithTills(date, tillId); }
    void VendorDeposit(const QString &date, int tillId) override { PrintVendorDepositWithTills(date, tillId); }
};

} // namespace

void ProvideAccountingSeams(TFrameRegistry &registry)
{
    static VehicleChargePrints chargePrints;
    registry.ProvideSeam<TVehicleChargePrints>(chargePrints);
    static PaymentPrints paymentPrints;
    registry.ProvideSeam<TPaymentPrints>(paymentPrints);
}
