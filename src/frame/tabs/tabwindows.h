#pragma once

#include "bases/childcardata.h"
#include "bases/mdichildbase.h"
#include "bases/notcardata.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// The "Summary" tab window. The pool's dashboard.
class TfrmSummary : public TfrmMDIChildBase
{
    Q_OBJECT

public:
    explicit TfrmSummary(QWidget *parent = nullptr);

    // The first load of the dashboard, run by the first tab change after the login.
    virtual void InitDashboard();
};

// The "Locate" tab window. Finds vehicles anywhere in the pool.
class TfrmLocate : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmLocate(QWidget *parent = nullptr);
};

// The "Inventory" tab window. The vehicles on the yards.
class TfrmActive : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmActive(QWidget *parent = nullptr);
};

// The "Titles" tab window. The vehicles by the progress of their titles.
class TfrmTitles : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmTitles(QWidget *parent = nullptr);
};

// The "User Items" tab window. The vehicles of the user's saved searches.
class TfrmWorkflow : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmWorkflow(QWidget *parent = nullptr);
};

// The "Assignments" tab window. The vehicles assigned to the pool and not yet picked up.
class TfrmNewAssignment : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmNewAssignment(QWidget *parent = nullptr);
};

// The "Tow Calls" tab window. The dispatcher's board of tow calls for outside callers.
class TfrmTowAssignments : public TfrmNotCarData
{
    Q_OBJECT

public:
    explicit TfrmTowAssignments(QWidget *parent = nullptr);
};

// The "Tow Inventory" tab window. The vehicles towed in for outside callers and kept in storage.
class TfrmTowInventory : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmTowInventory(QWidget *parent = nullptr);
};

// The "Network" tab window. The vehicles of the pools of the network.
class TfrmDovrel : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmDovrel(QWidget *parent = nullptr);
};

// The "Auctions" tab window. The vehicles by auction.
class TfrmAuctions : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmAuctions(QWidget *parent = nullptr);
};

// The "Deficits" tab window. The vehicles whose money is not settled.
class TfrmDeficit : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmDeficit(QWidget *parent = nullptr);
};

// The "Accounting" tab window. The accounting entries of the pool.
class TfrmAccounting : public TfrmNotCarData
{
    Q_OBJECT

public:
    explicit TfrmAccounting(QWidget *parent = nullptr);
};

// The "Buyers" tab window. The buyers of the login's buyer domain.
class TfrmBuyers : public TfrmNotCarData
{
    Q_OBJECT

public:
    explicit TfrmBuyers(QWidget *parent = nullptr);
};

// The "Vendors" tab window. The vendor companies of the login's vendor domain.
class TfrmInsCompanies : public TfrmNotCarData
{
    Q_OBJECT

public:
    explicit TfrmInsCompanies(QWidget *parent = nullptr);
};

// The "Dealers" tab window. The companies that both consign and buy vehicles.
class TfrmDealers : public TfrmInsCompanies
{
    Q_OBJECT

public:
    explicit TfrmDealers(QWidget *parent = nullptr);
};

// The "Reports" tab window. The report catalog and the preview of its reports.
class TfrmReports : public TfrmMDIChildBase
{
    Q_OBJECT

public:
    explicit TfrmReports(QWidget *parent = nullptr);
};

using TabWindowFactory = std::function<TfrmMDIChildBase *()>;
// The class name and maker of each of the sixteen tab windows, in the order of the main
// window's own tab list.
const QList<std::pair<QString, TabWindowFactory>> &TabWindowFactories();
