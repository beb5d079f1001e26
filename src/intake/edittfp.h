#pragma once

#include "frame/bases/editgrid.h"

class QComboBox;
class QPushButton;
class TDBComboBox;
class TDBNavigator;

// "Vendor TFPs": the tow-call fee plans of one caller company (Execute(company id)) in the upper
// grid, and the charge lines of the current plan below with a panel for one line, whose
// formula decides which of its values count.
class TfrmEditTFP : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditTFP(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    // adsTowTruckType: the pool's truck types (list 48), the choices of a plan's truck type.
    TAstaClientDataSet *adsTFPDetails, *adsTowTruckType;
    TDBGrid *gridDetails;
    TDBNavigator *navDetails;
    TDBComboBox *cmbFormula, *cmbFrom, *cmbTo, *cmbStepUnit, *cmbRateUnit;
    QWidget *pnlDetails;
    QPushButton *btnApply;

    // Shows the formula panel and fills its lists for the current line's formula.
    void ShowFormulaFields();
    // Empties every formula value of the current line (ratio included).
    void ClearFormulaFields();
    // Posts the line being edited after its checks; false (message shown) when refused.
    bool PostLine();
    // The message of the last failing check of the line or plan being edited; empty when none.
    QString LineCheckMessage() const;
    QString PostRefusal() const override;
    QString InUseCountSQL() const override;
    QString InUseMessage(qint64 count) const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openLines();
    bool m_clearing = false;
};
