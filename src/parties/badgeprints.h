#pragma once

struct TBadgeCard;
struct TPaperBadge;

// Where the party windows' badges print: the print library's paper badge and badge card dialogs,
// or, for the life of a TBadgePrinterScope, a test's own printer in their place.
class TBadgePrinter
{
public:
    // The sign-in desk's paper badge on the badge printer, with the print dialog first when
    // asked: whether it printed (false when the clerk cancelled).
    virtual bool PrintPaperBadge(const TPaperBadge &badge, bool showDialog) = 0;
    // An entity's plastic badge card (a bidder's, a representative's...) on the card printer; a
    // protected card goes to its own printer without a dialog. Whether it printed.
    virtual bool PrintBadgeCard(const TBadgeCard &card) = 0;

protected:
    ~TBadgePrinter() = default;
};

// The printer in use: the newest live scope's, else the print dialogs.
TBadgePrinter &BadgePrinter();

// Another badge printer for the life of the scope, the one before it back afterwards.
class TBadgePrinterScope
{
public:
    explicit TBadgePrinterScope(TBadgePrinter &printer);
    ~TBadgePrinterScope();
    TBadgePrinterScope(const TBadgePrinterScope &) = delete;
    TBadgePrinterScope &operator=(const TBadgePrinterScope &) = delete;

private:
    TBadgePrinter *m_previous;
};
