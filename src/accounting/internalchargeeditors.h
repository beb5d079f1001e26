#pragma once

#include "common/money.h"
#include "frame/bases/editdata.h"

#include <QDateTime>

class QGroupBox;
class QLabel;
class TDBDateTimeEdit;
class TDBEdit;
class TDBGrid;
class TDBLookupCombo;
class TDBNavigator;
class TDBText;
class TField;

// The editor of one internal charge record (a tow the yard ordered) with its charge lines: the
// request, pickup and delivery dates, the destination yard, comments and the lines, each named
// from the pool's internal charge names of the record's kind, which give the line its accounts.
// The descendants differ only in what they let change and what they require; the record is
// refused, with the focus on the empty box and no message, while a required box is empty.
class TfrmEditInternalChargeBase : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditInternalChargeBase(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsYards;
    TAstaClientDataSet *adsTowers;
    TAstaClientDataSet *adsLineNames;
    TAstaClientDataSet *adsLines;
    TDBDateTimeEdit *edRequestDate;
    TDBDateTimeEdit *edPickupDate;
    TDBDateTimeEdit *edDeliveryDate;
    TDBLookupCombo *cmbDestYard;
    TDBLookupCombo *cmbTower;
    TDBEdit *edComments;
    TDBText *txtSourceYard;
    QGroupBox *grpPaid;
    TDBDateTimeEdit *edPaidDate;
    TDBEdit *edPaidDocument;
    TDBEdit *edPaidComments;
    QLabel *lblPaymentId;
    QLabel *lblAmount;
    TDBGrid *gridLines;
    TDBNavigator *navLines;

    // The record's kind: selects the charge-line names (0: the names of every kind only).
    int TypeId = 0;
    qint64 InventoryId = 0;
    // On entry the vehicle's yard for a new record; after OK the record's destination yard.
    qint64 YardId = 0;
    // On entry presets for an empty pickup or delivery date (invalid: none); after OK the
    // record's dates.
    QDateTime PickupDate;
    QDateTime DeliveryDate;

    // Clears the members a caller sets.
    virtual void ClearMembers();

    void PrepareData() override;
    void LoadData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;
    // A refusal says nothing: the focus on the empty box tells what is missing.
    void ShowValidationMessages() override {}
    void AfterFinishEdit() override;

protected:
    // What the editor lets change and requires.
    enum class TPaidGroup { None, Payment, Reimbursement };
    void Configure(const QString &caption, bool recordEditable, bool linesEditable, bool needsTower, TPaidGroup paid);

    bool m_recordEditable = true;
    bool m_linesEditable = true;
    bool m_needsTower = false;
    TPaidGroup m_paid = TPaidGroup::None;

private:
    void loadLookups();
    // The accounts of the chosen line name go with the line.
    void setLineAccounts();
    static bool empty(const TField *field);
};

// "Edit Internal Tow In Charge": a new record is preset from the vehicle (tow company, request,
// pickup and delivery dates) and gets the vehicle's tow fee and, where the yard pays the tow
// company the advance charges, those charges as its first lines.
class TfrmEditInternalTowCharge : public TfrmEditInternalChargeBase
{
    Q_OBJECT

public:
    explicit TfrmEditInternalTowCharge(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    qint64 TowerId = 0;
    QDateTime RequestDate;
    Money TowFee;
    Money AdvCharges;

    void ClearMembers() override;
    void PrepareData() override;
    void SetNewRecordDefaults() override;
};

// "Edit Internal Relocation Charge": a tow between the pool's yards.
class TfrmEditInternalRelocationCharge : public TfrmEditInternalChargeBase
{
    Q_OBJECT

public:
    explicit TfrmEditInternalRelocationCharge(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

// "Edit Internal Tow Out Charge": the tow out to the buyer.
class TfrmEditInternalTowOutCharge : public TfrmEditInternalChargeBase
{
    Q_OBJECT

public:
    explicit TfrmEditInternalTowOutCharge(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

// "Edit Payment Info": the payment to the tow company (date, document number, comments) of a
// record the payment run paid; the record and its lines are read only.
class TfrmEditInternalPayment : public TfrmEditInternalChargeBase
{
    Q_OBJECT

public:
    explicit TfrmEditInternalPayment(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

// "Edit Reimbursment Info": the same for the reimbursement of a yard.
class TfrmEditInternalReimbursment : public TfrmEditInternalChargeBase
{
    Q_OBJECT

public:
    explicit TfrmEditInternalReimbursment(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

// "View Internal Charge": a paid or reimbursed record, nothing of it editable.
class TfrmViewInternalCharge : public TfrmEditInternalPayment
{
    Q_OBJECT

public:
    explicit TfrmViewInternalCharge(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

// "Edit Internal Charge Dates": the record's dates and yard; its lines read only.
class TfrmEditInternalChargeDates : public TfrmEditInternalChargeBase
{
    Q_OBJECT

public:
    explicit TfrmEditInternalChargeDates(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};
