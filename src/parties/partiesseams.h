#pragma once

#include <QString>

class QWidget;
class TdmMain;
struct TBadgeCard;
struct TPaperBadge;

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
