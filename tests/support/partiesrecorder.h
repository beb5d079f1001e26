#pragma once

#include "contracts/parties.h"
#include "frame/tabs/seam.h"

#include <QStringList>

#include <functional>

// The vendors and buyers subsystem as the frame and the other subsystems see it, provided while
// the recorder lives: each window asked for is a line in `asked` ("vendor 12", "orgbox 41 type 1
// of 12" and " free" when its type and company are left to the user, "new representative of 12",
// "buyer 7 bidder 71", "bidder 71 of 7", "plans 12", "assignments 2", "buyer plans 3", "buyer
// schedule 5", "seller schedule 5", "auto fees 5", "performance plan 9"), and the test's own step
// (what the window would change) runs inside it. An editor answers `saved` (cancelled unless the
// test says so); a new representative gets `newRepresentative` after OK (0: cancelled).
class PartiesRecorder final : public TPartiesContract
{
public:
    QStringList asked;
    std::function<void(const QString &request)> whileAsked;
    bool saved = false;
    qint64 newRepresentative = 0;

    PartiesRecorder() = default;
    PartiesRecorder(const PartiesRecorder &) = delete;
    PartiesRecorder &operator=(const PartiesRecorder &) = delete;

    bool EditVendor(const TWindowPlace &, qint64 vendorId) override { return edited(QStringLiteral("vendor %1").arg(vendorId)); }
    bool EditVendorEntity(const TWindowPlace &, int type, qint64 companyId, qint64 entityId, bool preset) override
    {
        return edited(QStringLiteral("orgbox %1 type %2 of %3%4")
                          .arg(entityId)
                          .arg(type)
                          .arg(companyId)
                          .arg(preset ? QString() : QStringLiteral(" free")));
    }
    qint64 NewRepresentative(const TWindowPlace &, qint64 companyId) override
    {
        record(QStringLiteral("new representative of %1").arg(companyId));
        return newRepresentative;
    }
    bool EditBuyer(const TWindowPlace &, qint64 companyId, qint64 bidderId) override
    {
        return edited(QStringLiteral("buyer %1 bidder %2").arg(companyId).arg(bidderId));
    }
    bool EditBidder(const TWindowPlace &, qint64 companyId, qint64 bidderId) override
    {
        return edited(QStringLiteral("bidder %1 of %2").arg(bidderId).arg(companyId));
    }

    void VendorFeePlans(const TWindowPlace &, qint64 vendorId) override { record(QStringLiteral("plans %1").arg(vendorId)); }
    void GlobalFeePlans(const TWindowPlace &, qint64 poolId) override { record(QStringLiteral("assignments %1").arg(poolId)); }
    void BuyerFeePlans(const TWindowPlace &, qint64 buyerDomainId) override
    {
        record(QStringLiteral("buyer plans %1").arg(buyerDomainId));
    }
    void BuyerFeeSchedule(const TWindowPlace &, qint64 scheduleId) override
    {
        record(QStringLiteral("buyer schedule %1").arg(scheduleId));
    }
    void VendorFeeSchedule(const TWindowPlace &, qint64 scheduleId) override
    {
        record(QStringLiteral("seller schedule %1").arg(scheduleId));
    }
    void BuyerAutoFees(const TWindowPlace &, qint64 autoFeeSetId) override { record(QStringLiteral("auto fees %1").arg(autoFeeSetId)); }
    void SaleLinePerformancePlan(const TWindowPlace &, qint64 saleLineId) override
    {
        record(QStringLiteral("performance plan %1").arg(saleLineId));
    }

private:
    void record(const QString &request)
    {
        asked << request;
        if (whileAsked)
            whileAsked(request);
    }
    bool edited(const QString &request)
    {
        record(request);
        return saved;
    }

    TSeamScope<TPartiesContract> m_scope{*this};
};
