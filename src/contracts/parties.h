#pragma once

#include "contracts/windowplace.h"

#include <QtGlobal>

// What the frame and the other subsystems may open of the vendors and buyers subsystem: the
// editors of the parties and their fee plan windows. Each window runs modal at its place and
// returns when it is closed; an editor answers true when it was left with OK, and the caller reads
// its rows again then.
class TPartiesContract
{
public:
    // The vendor company editor, in the session's vendor domain.
    virtual bool EditVendor(const TWindowPlace &place, qint64 vendorId) = 0;
    // The editor of a vendor entity of its orgbox type: office (1), region (2), representative
    // (3), manager (5), regional manager (7), any other type the generic one. With preset the
    // type and the company are fixed there, else left to the user (companyId then unused).
    virtual bool EditVendorEntity(const TWindowPlace &place, int type, qint64 companyId, qint64 entityId, bool preset) = 0;
    // A new representative of the vendor company in quick-add mode (the record only): its id
    // after OK, else 0.
    virtual qint64 NewRepresentative(const TWindowPlace &place, qint64 companyId) = 0;
    // The buyer company editor with its bidder in focus (0: none), in the session's buyer domain.
    virtual bool EditBuyer(const TWindowPlace &place, qint64 companyId, qint64 bidderId) = 0;
    // The bidder editor of the buyer company, in the session's buyer domain.
    virtual bool EditBidder(const TWindowPlace &place, qint64 companyId, qint64 bidderId) = 0;

    // The plan window of one vendor: a company id, or minus the vendor domain id for the
    // domain's global plans.
    virtual void VendorFeePlans(const TWindowPlace &place, qint64 vendorId) = 0;
    // The global plan assignments of a pool.
    virtual void GlobalFeePlans(const TWindowPlace &place, qint64 poolId) = 0;
    // The buyer fee plans of a buyer domain.
    virtual void BuyerFeePlans(const TWindowPlace &place, qint64 buyerDomainId) = 0;
    // The brackets of a buyer fee schedule, of a seller fee schedule, and the fees of a buyer
    // auto-fee set.
    virtual void BuyerFeeSchedule(const TWindowPlace &place, qint64 scheduleId) = 0;
    virtual void VendorFeeSchedule(const TWindowPlace &place, qint64 scheduleId) = 0;
    virtual void BuyerAutoFees(const TWindowPlace &place, qint64 autoFeeSetId) = 0;
    // The performance plan window of a sale line.
    virtual void SaleLinePerformancePlan(const TWindowPlace &place, qint64 saleLineId) = 0;

protected:
    ~TPartiesContract() = default;
};
