#pragma once

#include "frame/bases/editdata.h"


class QAction;
class QTabWidget;
class TDBGrid;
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
    TDBGrid *grdFees;
    TDBGrid *grdFeeRates;
    TFeePlanLookups *Lookups;
    TFeePlanChargeList *lstCharges;
    QAction *actAddBFP;
    QAction *actDeleteBFP;
    QAction *actRefreshBFP;

    void PrepareData() override;
    void LoadData() override;

    // What the last refused or failed action said.
    QString LastMessage;

public Q_SLOTS:
    void actAddBFPExecute();
    void actDeleteBFPExecute();
    void actRefreshBFPExecute();

private:
    void reopenDetails();
    bool serverStep(const QString &sql, const QString &valueField, QVariant *value = nullptr);
    void fail(const QString &message);
};

// Opens the buyer fee plans of the session's buyer domain.
void ShowBuyerFeePlans(QWidget *parent, TdmMain *dataModule);
