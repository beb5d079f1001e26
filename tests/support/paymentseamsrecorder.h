#pragma once

#include "accounting/paymentseams.h"
#include "frame/tabs/seam.h"

#include <QStringList>

#include <functional>

// The payment windows' documents as a test sees them, provided while
// the recorder lives: each request as a line ("<name> <arguments>", a check number in brackets),
// and the test's own step (what the window opened would change, a throw of the print engine)
// run inside it.
class PaymentSeamsRecorder final : public TPaymentPrints
{
public:
    QStringList asked;
    std::function<void(const QString &request)> whileAsked;


    void FinalInvoice(int inventoryId, const QString &title) override
    {
        record(QStringLiteral("final invoice %1 %2").arg(inventoryId).arg(title));
    }
    void RunChecks(int processId, const QString &checkNumber, int mode) override
    {
        record(QStringLiteral("run checks %1 [%2] %3").arg(processId).arg(checkNumber).arg(mode));
    }
    void SingleCheck(int inventoryId, const QString &checkNumber, int mode) override
    {
        record(QStringLiteral("single check %1 [%2] %3").arg(inventoryId).arg(checkNumber).arg(mode));
    }
    void VendorReceiptCheck(int paymentId, const QString &date, int mode) override
    {
        record(QStringLiteral("vendor check %1 %2 %3").arg(paymentId).arg(date).arg(mode));
    }
    void BuyerReceiptCheck(int paymentId, const QString &date, int mode) override
    {
        record(QStringLiteral("buyer check %1 %2 %3").arg(paymentId).arg(date).arg(mode));
    }
    void SellerReceipt(int receiptId) override { record(QStringLiteral("seller receipt %1").arg(receiptId)); }
    void BuyerReceipt(int receiptId) override { record(QStringLiteral("buyer receipt %1").arg(receiptId)); }
    void BuyerDeposit(const QString &date, int tillId) override
    {
        record(QStringLiteral("buyer deposit %1 %2").arg(date).arg(tillId));
    }
    void FloorPlanDeposit(const QString &date, int tillId) override
    {
        record(QStringLiteral("floor plan deposit %1 %2").arg(date).arg(tillId));
    }
    void VendorDeposit(const QString &date, int tillId) override
    {
        record(QStringLiteral("vendor deposit %1 %2").arg(date).arg(tillId));
    }

private:
    void record(const QString &request)
    {
        asked << request;
        if (whileAsked)
            whileAsked(request);
    }

    TSeamScope<TPaymentPrints> m_prints{*this};
};
