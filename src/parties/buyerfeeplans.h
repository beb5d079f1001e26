#pragma once

#include "frame/bases/editdata.h"

#include <QMap>

class QAction;
class QTabWidget;
class TDBGrid;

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
    TAstaClientDataSet *adsCharges;
    TAstaClientDataSet *adsChargeCalc;
    TDBGrid *grdPlans;
    TDBGrid *grdFees;
    TDBGrid *grdFeeRates;
    TDBGrid *grdCharges;
    TDBGrid *grdChargeCalc;
    QTabWidget *pgcFormula;
    QAction *actAddBFP;
    QAction *actDeleteBFP;
    QAction *actRefreshBFP;
    QAction *actAddBFPCharge;
    QAction *actDeleteBFPCharge;
    QAction *actRefreshBFPCharges;

    void PrepareData() override;
    void LoadData() override;

    // The formula page shown for the current charge (its formula type in upper case); empty
    // when the charge's type has no page.
    QString ShownFormulaPage() const { return m_shownType; }
    // What the last refused or failed action said.
    QString LastMessage;

public Q_SLOTS:
    void actAddBFPExecute();
    void actDeleteBFPExecute();
    void actRefreshBFPExecute();
    void actAddBFPChargeExecute();
    void actDeleteBFPChargeExecute();

private:
    void reopenDetails();
    void chargeMoved();
    bool serverStep(const QString &sql, const QString &valueField, QVariant *value = nullptr);
    void fail(const QString &message);
    QMap<QString, QWidget *> m_formulaPages;
    QString m_shownType;
};

// Opens the buyer fee plans of the session's buyer domain.
void ShowBuyerFeePlans(QWidget *parent, TdmMain *dataModule);
