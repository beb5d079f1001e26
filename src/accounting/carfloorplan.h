#pragma once

#include "frame/bases/editdata.h"

class QGroupBox;
class TDBDateEdit;
class TDBEdit;
class TDBMemo;

// "Edit Car Floor Plan Data": what a floor plan company paid the yard for a vehicle its buyer
// financed through it. Execute takes the inventory id. The vehicle and buyer data and the
// financed amount are shown read only; the payment (amount, date, document number, notes) is
// edited, and every save records the saving user.
class TfrmEditCarFloorPlan : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditCarFloorPlan(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QGroupBox *grpPayment;
    TDBEdit *edtPaidAmount;
    TDBDateEdit *edtPaidDate;
    TDBEdit *edtDocumentNum;
    TDBMemo *edtComment;

    void PrepareData() override;
    void LoadData() override;
    bool ValidateData() override;
    void FinishEdit(int modalResult) override;
};
