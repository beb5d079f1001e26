#pragma once

#include <QtGlobal>

class QString;
class QWidget;
class TdmMain;

// The party an IF page's vehicle names, whose editor it opens.
enum class TAuctionParty { SellerCompany, SellerOffice, SellerRepresentative, BuyerCompany, BuyerBidder };

// The parties' and intake windows that the auction desks open for a company, a dealer or a sale
// line.
class TAuctionDeskWindows
{
public:
    // The party's editor on its key; companyId is the company of an office, representative or
    // bidder (the company itself for a company); a buyer company's editor shows bidderId first.
    virtual void EditParty(TdmMain &dataModule, QWidget *parent, TAuctionParty party, qint64 key, qint64 companyId,
                           qint64 bidderId) = 0;
    // The performance plan window of a sale line.
    virtual void SaleLinePerformancePlan(TdmMain &dataModule, QWidget *parent, qint64 saleLineId) = 0;

protected:
    ~TAuctionDeskWindows() = default;
};
