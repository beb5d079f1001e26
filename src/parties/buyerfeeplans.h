#pragma once

#include "frame/bases/editdata.h"

#include <functional>


class QAction;
class QTabWidget;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TFeePlanChargeList;
class TFeePlanLookups;

// "Buyer Fee Plan Configuration": every buyer fee plan of the buyer domain (Execute's key) with
// its five time-based fees and their rates, and its A/R charges with the settings and the
// calculation table of each charge's formula type. Plans are added and deleted by the server,
// which refuses a plan still in use and keeps the default plan while others exist.
class TfrmBFP : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmBFP(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsFees;
    TAstaClientDataSet *adsFeeRates;
    TDBGrid *grdPlans;
    // The current plan's code, name, notes and flags.
    QWidget *pnlPlan;
    TDBEdit *edtPlanCode;
    TDBGrid *grdFees;
    TDBGrid *grdFeeRates;
    TDBNavigator *navFeeRates;
    TFeePlanLookups *Lookups;
    TFeePlanChargeList *lstCharges;
    QAction *actAddBFP;
    QAction *actSaveBFP;
    QAction *actCancelBFP;
    QAction *actDeleteBFP;
    QAction *actRefreshBFP;
    QAction *actSaveFee;
    QAction *actCancelFee;
    QAction *actRefreshFee;
    QAction *actAssignGLOBALBFP;

    // The plan, or the current fee, has edits not yet saved.
    bool PlanModified = false;
    bool FeeModified = false;
    // Opens the assignment of global plans to the pool's levels; tests replace it.
    std::function<void()> OpenGlobalAssignments;

    void PrepareData() override;
    void LoadData() override;

    // What the last refused or failed action said.
    QString LastMessage;

public Q_SLOTS:
    void actAddBFPExecute();
    // Post the plan (or the fee); a refused post keeps the edit and says why.
    void actSaveBFPExecute();
    void actCancelBFPExecute();
    void actDeleteBFPExecute();
    void actRefreshBFPExecute();
    void actSaveFeeExecute();
    void actCancelFeeExecute();
    void actRefreshFeeExecute();

private:
    void reopenDetails();
    void updateActions();
    bool post(TAstaClientDataSet *data);
    bool serverStep(const QString &sql, const QString &valueField, QVariant *value = nullptr);
    void fail(const QString &message);
};

// Opens the buyer fee plans of the session's buyer domain.
void ShowBuyerFeePlans(QWidget *parent, TdmMain *dataModule);
