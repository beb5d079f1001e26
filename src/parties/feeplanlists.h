#pragma once

#include "frame/bases/editdata.h"
#include "frame/bases/editgrid.h"

class QAction;
class QTabWidget;
class TDBGrid;

// The grid editors of one detail list keyed by its parent's id (Execute's id): new rows take
// their id from the window's sequence and the parent's id in KeyField.
class TfrmFeePlanDetailGrid : public TfrmEditGrid
{
    Q_OBJECT

public:
    TfrmFeePlanDetailGrid(QWidget *parent, TdmMain *dataModule, const QString &keyField);

    // The rows of the parent id; editable for administrators only.
    int Execute(int id) override;

private:
    QString m_keyField;
};

// "Sale Line Performance VFP": the thresholds and coefficients of the performance charges of one
// sale line. Execute takes the sale line id.
class TfrmSaleLineVFP : public TfrmFeePlanDetailGrid
{
    Q_OBJECT

public:
    explicit TfrmSaleLineVFP(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

// "Buyer Fee Schedule": the amount brackets of one buyer fee schedule. Execute takes the schedule id.
class TfrmEditBuyerFeeSchedule : public TfrmFeePlanDetailGrid
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerFeeSchedule(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

protected:
    // The schedule table's name prefix and sequence of a descendant.
    TfrmEditBuyerFeeSchedule(QWidget *parent, TdmMain *dataModule, const QString &table, const QString &sequence);
};

// "Vendor Fee Schedule": the same over the seller fee schedules.
class TfrmEditVendorFeeSchedule : public TfrmEditBuyerFeeSchedule
{
    Q_OBJECT

public:
    explicit TfrmEditVendorFeeSchedule(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

// "Edit Global FP": the global vendor plans, buyer plans and buyer auto-fee set assigned to the
// pool, each yard, each sale line and each company type. Execute takes the pool id.
class TfrmEditGlobalFP : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditGlobalFP(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QTabWidget *pgcLevels;
    TAstaClientDataSet *adsYards;
    TAstaClientDataSet *adsSaleLines;
    TAstaClientDataSet *adsTypes;
    // The choices of the assignment columns: the domains' global vendor plans and buyer plans,
    // each for vehicle and non-vehicle items, and the pool's buyer auto-fee sets.
    TAstaClientDataSet *adsVFPs;
    TAstaClientDataSet *adsNonVehicleVFPs;
    TAstaClientDataSet *adsBFPs;
    TAstaClientDataSet *adsNonVehicleBFPs;
    TAstaClientDataSet *adsAutoFees;
    TDBGrid *grdPool;
    TDBGrid *grdYards;
    TDBGrid *grdSaleLines;
    TDBGrid *grdTypes;
    QAction *actAddTypes;
    QAction *actSaleLineVFP;

    void PrepareData() override;
    void LoadData() override;

public Q_SLOTS:
    void actAddTypesExecute();
    void actSaleLineVFPExecute();

private:
    TDBGrid *addLevel(const char *pageName, const QString &caption, TAstaClientDataSet *data, const char *gridName,
                      const QList<TListColumn> &keys);
};

// "Edit Buyer Auto Fee": the fees a sale adds to a buyer's vehicle and non-vehicle items, and
// the schedules that override the sale line's, of one auto-fee set. Execute takes its id; an
// insert makes a new set of the session's pool.
class TfrmEditBuyerAutoFee : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerAutoFee(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsSchedules;

    void PrepareData() override;
    void SetNewRecordDefaults() override;
};

// Opens the global assignments of the session's pool.
void ShowGlobalFeePlans(QWidget *parent, TdmMain *dataModule);
