#pragma once

#include "accounting/companyentry.h"
#include "common/money.h"

class TDBDateEdit;
class TDBEdit;
class TDBLookupCombo;
class QLabel;

// One kind of vendor payment of a vehicle: its list text (also the editors' "Payment For"), its
// direction when added by hand and the add editor's caption.
struct TVendorPaymentKind
{
    int type;
    const char *text;
    bool incoming;
    const char *addCaption;
};
const QList<TVendorPaymentKind> &VendorPaymentKinds();
// The kind of the type; nothing for a type that is none of the kinds.
const TVendorPaymentKind *VendorPaymentKind(int type);

// Whether a document number may be stored: digits only, at most ten.
bool ValidPaymentDocNumber(const QString &number);

// The boxes both vendor payment editors share: Document #, date, amount, description, "Payment
// For" and the payment type. OK is refused, with the focus on the box and no message, while
// Document #, the date, the amount (or, adding, the payment type) is empty; a document number
// that is not digits (at most ten) is refused with a message.
class TfrmVendorPaymentEditor : public TfrmEditCompanyEntry
{
    Q_OBJECT

public:
    // The order of the rows: adding, Document #, date, "Payment For", amount, description, type;
    // editing, Document #, amount, date, description, "Payment For", type.
    enum class Layout { Add, Edit };
    explicit TfrmVendorPaymentEditor(QWidget *parent = nullptr, TdmMain *dataModule = nullptr, Layout layout = Layout::Add);

    TAstaClientDataSet *adsPaymentTypes;
    TDBEdit *edtDocNumber;
    TDBDateEdit *edtDate;
    TDBEdit *edtAmount;
    TDBEdit *edtDescription;
    QLabel *txtPaymentFor;
    TDBLookupCombo *cmbPaymentType;

    bool ValidateData() override;
    void ShowValidationMessages() override;

protected:
    QString m_invalid;
};

// "Add Vendor Payment": one payment of the preset kind entered by hand for the vehicle. The caller
// sets InventoryId, Type and Amount, then runs Execute({}, true); 1 after OK. A failed insert is
// shown and the editor stays open.
class TfrmInsertResultCheck : public TfrmVendorPaymentEditor
{
    Q_OBJECT

public:
    explicit TfrmInsertResultCheck(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    qint64 InventoryId = 0;
    int Type = 2;
    Money Amount;

    void PrepareData() override;
    void LoadData() override;
    void SetNewRecordDefaults() override;
};

// "Edit Vendor Payment": an open payment (no receipt) by its id; the kind and the payment type
// stay. F12 answers like OK.
class TfrmEditCheck : public TfrmVendorPaymentEditor
{
    Q_OBJECT

public:
    explicit TfrmEditCheck(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    void PrepareData() override;
    void LoadData() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
