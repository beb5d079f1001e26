/*
 * Gives the tab windows their object names and captions and lists the makers that create them. The
 * constructors add just these two texts to what their base classes set up. TabWindowFactories
 * pairs a class name with a maker, and building that list creates no window: one comes into being
 * when its maker is called.
 */
#include "tabwindows.h"

TfrmSummary::TfrmSummary(QWidget *parent)
    : TfrmMDIChildBase(parent)
{
    // The object name is the class name without its leading T, as in the other constructors here.
    // The caption is separate text and may differ from it, as Inventory does for TfrmActive.
    setObjectName(QStringLiteral("frmSummary"));
    SetCaption(QStringLiteral("Summary"));
}

// Does nothing at this level; a derived dashboard overrides it to load its content.
void TfrmSummary::InitDashboard()
{
}

TfrmLocate::TfrmLocate(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmLocate"));
    SetCaption(QStringLiteral("Locate"));
}

TfrmActive::TfrmActive(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmActive"));
    SetCaption(QStringLiteral("Inventory"));
}

TfrmTitles::TfrmTitles(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmTitles"));
    SetCaption(QStringLiteral("Titles"));
}

TfrmWorkflow::TfrmWorkflow(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmWorkflow"));
    SetCaption(QStringLiteral("User Items"));
}

TfrmNewAssignment::TfrmNewAssignment(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmNewAssignment"));
    SetCaption(QStringLiteral("Assignments"));
}

TfrmTowAssignments::TfrmTowAssignments(QWidget *parent)
    : TfrmNotCarData(parent)
{
    setObjectName(QStringLiteral("frmTowAssignments"));
    SetCaption(QStringLiteral("Tow Calls"));
}

TfrmTowInventory::TfrmTowInventory(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmTowInventory"));
    SetCaption(QStringLiteral("Tow Inventory"));
}

TfrmDovrel::TfrmDovrel(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmDovrel"));
    SetCaption(QStringLiteral("Network"));
}

TfrmAuctions::TfrmAuctions(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmAuctions"));
    SetCaption(QStringLiteral("Auctions"));
}

TfrmDeficit::TfrmDeficit(QWidget *parent)
    : TfrmChildCarData(parent)
{
    setObjectName(QStringLiteral("frmDeficit"));
    SetCaption(QStringLiteral("Deficits"));
}

TfrmAccounting::TfrmAccounting(QWidget *parent)
    : TfrmNotCarData(parent)
{
    setObjectName(QStringLiteral("frmAccounting"));
    SetCaption(QStringLiteral("Accounting"));
}

TfrmBuyers::TfrmBuyers(QWidget *parent)
    : TfrmNotCarData(parent)
{
    setObjectName(QStringLiteral("frmBuyers"));
    SetCaption(QStringLiteral("Buyers"));
}

TfrmInsCompanies::TfrmInsCompanies(QWidget *parent)
    : TfrmNotCarData(parent)
{
    setObjectName(QStringLiteral("frmInsCompanies"));
    SetCaption(QStringLiteral("Vendors"));
}

TfrmDealers::TfrmDealers(QWidget *parent)
    : TfrmInsCompanies(parent)
{
    // The TfrmInsCompanies constructor has already run and set its own name and caption, so both
    // must be set again here or this tab would also be called Vendors.
    setObjectName(QStringLiteral("frmDealers"));
    SetCaption(QStringLiteral("Dealers"));
}

TfrmReports::TfrmReports(QWidget *parent)
    : TfrmMDIChildBase(parent)
{
    setObjectName(QStringLiteral("frmReports"));
    SetCaption(QStringLiteral("Reports"));
}

namespace {

// Pairs a class name with a maker for T. The text is not checked against T, so the two must be
// kept equal by hand. The maker passes no parent, which leaves the new window to its caller.
template<class T>
std::pair<QString, TabWindowFactory> tab(const char *className)
{
    return {QString::fromLatin1(className), [] { return new T; }};
}

} // namespace

const QList<std::pair<QString, TabWindowFactory>> &TabWindowFactories()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QList<std::pair<QString, TabWindowFactory>> factories{
        tab<TfrmSummary>("TfrmSummary"),
        tab<TfrmLocate>("TfrmLocate"),
        tab<TfrmTowAssignments>("TfrmTowAssignments"),
        tab<TfrmTowInventory>("TfrmTowInventory"),
        tab<TfrmNewAssignment>("TfrmNewAssignment"),
        tab<TfrmDovrel>("TfrmDovrel"),
        tab<TfrmActive>("TfrmActive"),
        tab<TfrmTitles>("TfrmTitles"),
        tab<TfrmAuctions>("TfrmAuctions"),
        tab<TfrmDeficit>("TfrmDeficit"),
        tab<TfrmAccounting>("TfrmAccounting"),
        tab<TfrmWorkflow>("TfrmWorkflow"),
        tab<TfrmBuyers>("TfrmBuyers"),
        tab<TfrmInsCompanies>("TfrmInsCompanies"),
        tab<TfrmDealers>("TfrmDealers"),
        tab<TfrmReports>("TfrmReports"),
    };
    return factories;
}
