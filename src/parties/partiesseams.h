#pragma once

#include <QString>

class QWidget;
class TdmMain;
struct TBadgeCard;
struct TPaperBadge;

// The accounting windows the buyer windows open: the buyer payment desk and a buyer company's
// A/R charges. Accounting builds on this library, so the program hands them down.
class TBuyerWindows
{
public:
    // The payment desk of one bidder, modal over the parent: the sign-in desk's "Process Buyer",
    // the Buyers list's and the dealers' payment screen. Returns once the clerk closes it.
    virtual void BuyerPayments(TdmMain *dataModule, qint64 buyerId, QWidget *parent) = 0;
    // The A/R charges of a buyer company (bidderId 0) or of one of its bidders, modal over the
    // parent: the company editor's "Company A/R Charges" and "Bidder A/R Charges", the bidder
    // editor's own. Returns once the clerk closes them.
    virtual void BuyerCharges(TdmMain *dataModule, qint64 companyId, qint64 bidderId, QWidget *parent) = 0;

protected:
    ~TBuyerWindows() = default;
};

// The party windows' documents and dialogs of the printing library.
class TPartyPrints
{
public:
    // The select-one dialog over a query of ID and NAME columns (the company to move a bidder to,
    // the bidder a combine keeps): the chosen ID, 0 on Cancel or when the query has no rows.
    virtual int SelectIdFromQuery(TdmMain *dataModule, QWidget *parent, const QString &caption, const QString &sql) = 0;
    // The sign-in desk's paper badge on the badge printer, with the print dialog first when
    // asked: whether it printed (false when the clerk cancelled).
    virtual bool PrintPaperBadge(TdmMain *dataModule, const TPaperBadge &badge, bool showDialog) = 0;
    // An entity's plastic badge card (a bidder's, a representative's...) on the card printer; a
    // protected card goes to its own printer without a dialog. Whether it printed.
    virtual bool PrintBadgeCard(TdmMain *dataModule, const TBadgeCard &card) = 0;

protected:
    ~TPartyPrints() = default;
};
