#pragma once

#include "frame/bases/editgrid.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <optional>
#include <QVariant>

#include "common/money.h"

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class TMoneyEdit;
class QLabel;
class TGridFooter;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// One vehicle charge as "Edit Charge" shows and stores it. The plan columns (vfp_id,
// fp_charge_id, vfp_charge_id) stay null (an invalid QVariant) where the charge has none.
struct TVehicleCharge
{
    QDate Date;
    int TypeId = 0;
    QString Name;
    Money Amount;
    QString Comments;
    QVariant VfpId, FpChargeId, VfpChargeId;
    QString GroupingName;
    QVariant ReportingColumn;
    QString IncomeAccount, CostAccount;
    std::optional<Money> CostAmount;
};

// "Edit Charge": one vehicle charge. The name is picked from the charges the vehicle's plan
// (or the whole vendor domain) offers for the type; the pick brings its default amount, its
// plan, parent and plan charge, and its reporting group, column, accounts and cost amount, so
// that a charge entered by hand is accounted like the plan's own. Only administrators retype
// the reporting group, column and accounts; the cost amount and the comments are anyone's.
// OK is refused, with the focus on the box, while the type or the name is empty, and with a
// message naming the field while an amount cannot be read.
class TfrmEditCharge : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmEditCharge(QWidget *parent = nullptr);

    QDateEdit *edDate;
    QComboBox *cmbChargeType;
    QComboBox *cmbChargeName;
    TMoneyEdit *edAmount;
    QLineEdit *edComments;
    QLineEdit *edGroupingName;
    QLineEdit *edReportingColumn;
    QLineEdit *edIncomeAccount;
    QLineEdit *edCostAccount;
    TMoneyEdit *edCostAmount;
    QGroupBox *gbSourceData;
    QPushButton *btnEditChargesList;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    // Where the charge list is read, and the vehicle's plan whose charges it offers.
    TdmMain *DataModule = nullptr;
    qint64 PlanId = 0;

    // Fills the boxes and the charge list of the charge's type: a new charge (type 0) starts
    // in the type box, an existing one in the amount box with its text selected. A charge the
    // fee calculation made (automatic) keeps its type, name and amount; its date may be
    // changed only where mayMoveDate says so. The administrator retypes the reporting boxes.
    // chargeId (0 for a new charge) picks what "Source Data" shows.
    void Load(const TVehicleCharge &charge, qint64 chargeId = 0, bool automatic = false, bool mayMoveDate = false,
              bool administrator = false);
    // The chosen type's id; 0 when none is chosen.
    int ChargeTypeId() const;
    // The charge as edited, once accept has taken it.
    const TVehicleCharge &Charge() const { return m_charge; }

public Q_SLOTS:
    void accept() override;

private:
    // Reads the charges offered for the type into the name box; a name the list lacks (kept
    // from an older plan) stays offered as it is.
    void loadChargeList(int typeId, const QString &current);
    // Copies the picked charge's defaults into the charge.
    void chargePicked(int index);
    void showReporting();
    void loadSourceData(qint64 chargeId);

    TVehicleCharge m_charge;
    // The charge list of the current type, one row per name of cmbChargeName (by its data).
    QList<TVehicleCharge> m_offered;
    QList<QLabel *> m_sourceValues;
};

// "Charges": the charges of one vehicle (advance, auction and tow charges) by type, with the
// count and sum of the chosen type read on the server; charges are added, changed and deleted
// one at a time through "Edit Charge", the plan's default and advance charges in one go, and the
// plan-made ones recalculated, locked against recalculation or moved to the vendor company's
// A/R by the server. The vehicle's state (not sold, sold, billed) picks which twin of the charge
// actions the buttons run, so that each can be restricted per state; changing the charges of a
// vehicle whose vendor is billed asks first. A vehicle without a valid vendor fee plan has no
// charges to work on: the window says so and does not open. Execute takes the inventory id.
class TfrmEditCharges : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditCharges(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    enum class TVehicleState { Plain, Sold, Billed };
    // The four charge actions that exist once per vehicle state.
    enum TChargeAction { AddAction, EditAction, DeleteAction, DefaultAction };

    TAstaClientDataSet *adsCar;
    TAstaClientDataSet *adsCharge;
    TGridFooter *grdFooter; // the count and sum of the chosen filter's rows
    QPlainTextEdit *memChargesNotes;
    QLineEdit *edDriver;
    QLineEdit *edCounty;
    QLineEdit *edTowFee;
    QPushButton *btnAddCharge;
    QPushButton *btnEditCharge;
    QPushButton *btnDeleteCharge;
    QPushButton *btnDefaultCharges;
    QPushButton *btnOKandPrint;
    QMenu *popOKandPrint;
    QPushButton *btnStorageCalculator;
    QMenu *popStorage;
    QMenu *popGrid;
    // The charge actions by state: [state][TChargeAction].
    QAction *actAddCharge, *actEditCharge, *actDeleteCharge, *actDefaultCharges;
    QAction *actAddChargeSold, *actEditChargeSold, *actDeleteChargeSold, *actDefaultChargesSold;
    QAction *actAddChargeBilled, *actEditChargeBilled, *actDeleteChargeBilled, *actDefaultChargesBilled;
    QAction *actAddAllAdvCharges;
    QAction *actEditTowFee;
    QAction *actVFP_Recalc;
    QAction *actVFP_Est_Recalc;
    QAction *actVFP_LockCharge;
    QAction *actMoveToCompanyAR;
    QAction *actAddTowIn;
    QAction *actInternalCharges;
    TfrmEditCharge *frmEditCharge;
    // The vehicle's vendor fee plan, once the window is open.
    qint64 PlanId = 0;
    // The vehicle's vendor is not billed yet: its charges change without a question.
    bool VendorNotBilled = true;
    TVehicleState State = TVehicleState::Plain;
    // The vendor office's e-mail, where mailed invoices go.
    QString VendorEmail;

    void AddFilters() override;
    int Execute(int inventoryId) override;
    // Reads the count and sum of the chosen type's charges on the server.
    void UpdateFooter();
    // The action of the vehicle's state that the buttons and the list's menu run.
    QAction *StateAction(TChargeAction action) const;

public Q_SLOTS:
    void AddCharge();
    void EditCharge();
    void DeleteCharge();
    void AddDefaultCharges();
    void AddAllAdvCharges();
    void EditTowFee();
    void RecalcVFP();
    void RecalcEstimatedCharges();
    void LockCharge();
    void MoveChargesToAR();

private:
    QAction *m_actions[3][4];
    // For a billed vehicle, whether the user really wants to change its charges.
    bool confirmBilledChange();
    bool confirm(const QString &caption, const QString &text);
    // Gives adsCharge's statement the charge as "Edit Charge" left it.
    void bindEditedCharge();
    // The stored charge of the id, as "Edit Charge" starts from it.
    TVehicleCharge readCharge(qint64 id);
    // Runs the statement of adsCharge; the rows it touched, or -1 when it failed (shown).
    qint64 runChargeStatement();
    // Runs a server procedure on the vehicle; false, with its error shown, when it failed.
    bool callProcedure(const QString &name, const QString &parameter);
    void readCar();
    void showTowFee();
    void showStorageCalculator(const QString &sql, const QString &firstCaption, const QString &secondCaption);
    void saveAndRun(const std::function<void()> &document);
    // The vehicle's internal charges, modal over this window, with a tow-in charge added at its
    // opening when asked.
    void openInternalCharges(bool addTowIn);
    void updateActions();
};
