#pragma once

#include "frame/bases/editgrid.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Edit Charge": the date, type, name and amount of one vehicle charge. OK is refused, with
// the focus on the box, while the type or the name is empty.
class TfrmEditCharge : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmEditCharge(QWidget *parent = nullptr);

    QDateEdit *edDate;
    QComboBox *cmbChargeType;
    QLineEdit *edChargeName;
    QDoubleSpinBox *edAmount;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Fills the boxes: a new charge (type 0) starts in the type box, an existing one in the
    // amount box with its text selected.
    void Load(const QDate &date, int typeId, const QString &name, double amount);
    // The chosen type's id; 0 when none is chosen.
    int ChargeTypeId() const;

public Q_SLOTS:
    void accept() override;
};

// "Charges": the charges of one vehicle (advance, auction and tow charges) by type, with the
// count and sum of the chosen type read on the server; charges are added, changed and deleted
// one at a time through "Edit Charge". Changing the charges of a vehicle whose vendor is billed
// asks first. A vehicle without a valid vendor fee plan has no charges to work on: the window
// says so and does not open. Execute takes the inventory id.
class TfrmEditCharges : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditCharges(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsCar;
    TAstaClientDataSet *adsCharge;
    QLabel *lblFooter;
    QPushButton *btnAddCharge;
    QPushButton *btnEditCharge;
    QPushButton *btnDeleteCharge;
    QAction *actAddCharge;
    QAction *actEditCharge;
    QAction *actDeleteCharge;
    TfrmEditCharge *frmEditCharge;
    // The vehicle's vendor fee plan, once the window is open.
    qint64 PlanId = 0;
    // The vehicle's vendor is not billed yet: its charges change without a question.
    bool VendorNotBilled = true;
    std::function<void(const QString &text)> ShowError;

    void AddFilters() override;
    int Execute(int inventoryId) override;
    // Reads the count and sum of the chosen type's charges on the server.
    void UpdateFooter();

public Q_SLOTS:
    void AddCharge();
    void EditCharge();
    void DeleteCharge();

private:
    // For a billed vehicle, whether the user really wants to change its charges.
    bool confirmBilledChange();
    // Gives adsCharge's statement the type, name, amount and date of "Edit Charge".
    void bindEditedCharge();
    // Runs the statement of adsCharge; the rows it touched, or -1 when it failed (shown).
    qint64 runChargeStatement();
    void updateActions();
};
