#pragma once

#include "contracts/accounting.h"
#include "frame/tabs/seam.h"

#include <QList>
#include <QStringList>

#include <functional>

// The accounting subsystem as the frame and the other subsystems see it, provided while the
// recorder lives: each window asked for is a line ("charges 12", "payments 12", "internal charges
// 12 0 pickup", "floor plan 12", "accounting 12", "account 3 71 41 12", "vendor journal 71",
// "buyer journal 71", "buyer desk 41", "quickbooks 2") in `asked`, and the test's own step (what the window would change) runs inside
// it. A company account window is also kept whole in `accounts` as {window, company, subject,
// vehicle}. The floor plan editor answers `floorPlan`: not saved unless the test says so or runs a
// real editor there.
class AccountingRecorder final : public TAccountingContract
{
public:
    QStringList asked;
    QList<QList<qint64>> accounts;
    std::function<void(const QString &request)> whileAsked;
    std::function<bool(const TWindowPlace &place, qint64 inventoryId)> floorPlan = [](const TWindowPlace &, qint64) {
        return false;
    };

    AccountingRecorder() = default;
    AccountingRecorder(const AccountingRecorder &) = delete;
    AccountingRecorder &operator=(const AccountingRecorder &) = delete;

    void Charges(const TWindowPlace &, qint64 inventoryId) override { record(QStringLiteral("charges %1").arg(inventoryId)); }
    void Payments(const TWindowPlace &, qint64 inventoryId) override { record(QStringLiteral("payments %1").arg(inventoryId)); }
    void InternalCharges(const TWindowPlace &, qint64 inventoryId, qint64 chargeId, TInternalChargeScan scan) override
    {
        const char *kinds[] = {"", " pickup", " delivery"};
        record(QStringLiteral("internal charges %1 %2%3").arg(inventoryId).arg(chargeId).arg(QLatin1String(kinds[int(scan)])));
    }
    bool FloorPlan(const TWindowPlace &place, qint64 inventoryId) override
    {
        record(QStringLiteral("floor plan %1").arg(inventoryId));
        return floorPlan(place, inventoryId);
    }
    void AccountingData(const TWindowPlace &, qint64 inventoryId) override
    {
        record(QStringLiteral("accounting %1").arg(inventoryId));
    }

    void CompanyAccount(const TWindowPlace &, AccountWindow window, qint64 companyId, qint64 subject, qint64 inventoryId) override
    {
        accounts.append({window, companyId, subject, inventoryId});
        record(QStringLiteral("account %1 %2 %3 %4").arg(int(window)).arg(companyId).arg(subject).arg(inventoryId));
    }
    void VendorAccountingData(const TWindowPlace &, qint64 companyId) override
    {
        record(QStringLiteral("vendor journal %1").arg(companyId));
    }
    void BuyerAccountingData(const TWindowPlace &, qint64 companyId) override
    {
        record(QStringLiteral("buyer journal %1").arg(companyId));
    }
    void BuyerDesk(const TWindowPlace &, qint64 bidderId) override { record(QStringLiteral("buyer desk %1").arg(bidderId)); }
    void QuickBooksSync(const TWindowPlace &, int poolId) override { record(QStringLiteral("quickbooks %1").arg(poolId)); }

private:
    void record(const QString &request)
    {
        asked << request;
        if (whileAsked)
            whileAsked(request);
    }

    TSeamScope<TAccountingContract> m_scope{*this};
};
