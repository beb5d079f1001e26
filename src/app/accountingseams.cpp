#include "app/accountingseams.h"

#include "accounting/paymentseams.h"
#include "frame/tabs/frameregistry.h"
#include "printing/documents/checks.h"
#include "printing/documents/invoices.h"
#include "printing/documents/receipts.h"
#include "printing/documents/saleday.h"

namespace {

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
    static PaymentPrints paymentPrints;
    registry.ProvideSeam<TPaymentPrints>(paymentPrints);
}
