#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;
class TdmMain;

// The payment documents the print engine makes. A mode 0 previews a check, 1 prints it on the
// check printer. A document that cannot be made throws.
class TPaymentPrints
{
public:
    // The vehicle's final vendor invoice, previewed under the title.
    virtual void FinalInvoice(int inventoryId, const QString &title) = 0;
    // The checks of an advance payment run: one check by its number, or every check of the run
    // for the number " NIL ".
    virtual void RunChecks(int processId, const QString &checkNumber, int mode) = 0;
    // The single check of one vehicle's vendor payment.
    virtual void SingleCheck(int inventoryId, const QString &checkNumber, int mode) = 0;
    // The check of a vendor's and of a buyer company's receipt payment, of the payment date.
    virtual void VendorReceiptCheck(int paymentId, const QString &date, int mode) = 0;
    virtual void BuyerReceiptCheck(int paymentId, const QString &date, int mode) = 0;
    // A vendor's (seller's) and a buyer company's receipt, previewed.
    virtual void SellerReceipt(int receiptId) = 0;
    virtual void BuyerReceipt(int receiptId) = 0;
    // The bank deposit of one cashier's till, previewed for the date ("DD-MON-YYYY"), by the
    // till's kind.
    virtual void BuyerDeposit(const QString &date, int tillId) = 0;
    virtual void FloorPlanDeposit(const QString &date, int tillId) = 0;
    virtual void VendorDeposit(const QString &date, int tillId) = 0;

protected:
    ~TPaymentPrints() = default;
};
