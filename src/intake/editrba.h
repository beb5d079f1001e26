#pragma once

#include "frame/bases/editdata.h"
#include "frame/bases/editgrid.h"

class QAction;
class TAstaClientDataSet;
class TDBGrid;
class TDBNavigator;

// The base of the three record editors of the assignment plans: a record of one table keyed
// by id, whose new records take the next id of the table's sequence (and, for the rules, the
// plan they belong to) and are stored before the editor opens.
class TfrmRBARecordEditor : public TfrmEditData
{
    Q_OBJECT

public:
    TfrmRBARecordEditor(TdmMain *dataModule, QWidget *parent, const char *name, const QString &caption, const QString &table);

    // The plan a new rule belongs to.
    qint64 RbaId = 0;
    // The vendor a new plan is stored with until the user chooses one: the vendor the plans
    // window shows, 0 for all vendors of the domain. A plan always has its vendor, since that
    // decides whose plan it is.
    qint64 VendorId = 0;

    void SetNewRecordDefaults() override;

protected:
    // A text box of a comma list with an "Edit" button that ticks the list's items from the
    // vocabulary.
    void addCheckedList(class TFormRows *rows, const QString &caption, const char *name, const char *field,
                        const QString &vocabulary);

private:
    QString m_table;
};

// "RBA Data": one plan: its vendor (or all vendors), validity, priority, code, name, active.
class TfrmEditRBAData : public TfrmRBARecordEditor
{
    Q_OBJECT

public:
    explicit TfrmEditRBAData(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    TAstaClientDataSet *adsVendors;

    void PrepareData() override;
};

// "RBA Location Data": one location rule of a plan.
class TfrmEditRBALocationData : public TfrmRBARecordEditor
{
    Q_OBJECT

public:
    explicit TfrmEditRBALocationData(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

// "RBA Vehicle Data": one vehicle rule of a plan.
class TfrmEditRBAVehicleData : public TfrmRBARecordEditor
{
    Q_OBJECT

public:
    explicit TfrmEditRBAVehicleData(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
};

// "Rule Based Assignment Plans (RBA)": the plans of one vendor (0: every vendor of the pool's
// vendor domain and the plans for all of them), each with its location and vehicle rules and
// its qualified yards in offer order.
class TfrmEditRBA : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditRBA(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    TAstaClientDataSet *adsLocations, *adsVehicles, *adsPlanYards, *adsYards;
    TDBGrid *grdLocations, *grdVehicles, *grdPlanYards;
    TDBNavigator *navPlanYards;
    QAction *actAddRBA, *actEditRBA, *actDeleteRBA;
    QAction *actAddLocation, *actEditLocation, *actDeleteLocation, *actRefreshLocation;
    QAction *actAddVehicle, *actEditVehicle, *actDeleteVehicle, *actRefreshVehicle;
    QAction *actRefreshPlanYards;

    int Execute(int vendorId) override;
    void AddFilters() override;
    // The enabling of the actions for the current rows.
    void UpdateActions();

private:
    // One kind of rows of a plan: its list, grid, editor and actions.
    struct TRuleKind
    {
        TAstaClientDataSet *data;
        TDBGrid *grid;
        QString table;
        std::function<TfrmRBARecordEditor *()> editor;
    };
    void addOrEdit(const TRuleKind &kind, bool add);
    void remove(const TRuleKind &kind);
    void openDetails();

    TRuleKind m_plans, m_locations, m_vehicles;
};
