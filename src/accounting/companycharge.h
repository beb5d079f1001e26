#pragma once

#include "accounting/companyentry.h"

#include <QString>

class QDateEdit;
class QLineEdit;
class QComboBox;
class QGroupBox;
class TDBEdit;
class TDBLookupCombo;
class TDBText;
class TDataConnection;

// "Delete A/R Charge": the server removes the open charge of the session's pool (of `side`,
// "BUYER" or "VENDOR", when not empty) and records the deletion in one transaction. Returns why
// the charge stayed (the server's refusal or error), empty when it went.
QString DeleteOpenARCharge(TDataConnection *connection, qint64 chargeId, const QString &side);

// "Vendor Company A/R Charge": one charge on a vendor company's account. The caller sets
// CompanyId and FilingId (the office, 0: none, the user may pick one), then runs
// Execute(id, false) to change a charge or Execute({}, true) to add one. A charge the server's
// fee calculation made or a receipt paid keeps its amount, name, date, office and vehicle: only
// its comments and cost amount change. The row is written by one statement that checks the
// pool, the side, the open state, that the office and vehicle are the company's and that the
// auction and sale line are the pool's.
class TfrmEditCompanyCharge : public TfrmEditCompanyEntry
{
    Q_OBJECT

public:
    explicit TfrmEditCompanyCharge(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsCharges;
    TAstaClientDataSet *adsFilingEntities;
    TAstaClientDataSet *adsInventory;
    TAstaClientDataSet *adsAuctions;
    TAstaClientDataSet *adsSaleLines;
    QWidget *pnlInput;
    QDateEdit *txtDate;
    QComboBox *cmbChargeDesc;
    QLineEdit *txtAmount;
    TDBEdit *txtComments;
    TDBLookupCombo *cmbOffice;
    TDBLookupCombo *cmbInventory;
    TDBLookupCombo *cmbAuction;
    TDBLookupCombo *cmbSaleLine;
    TDBText *lblGroupingName;
    TDBText *lblReportingColumn;
    TDBText *lblIncomeAccount;
    TDBText *lblCostAccount;
    QLineEdit *txtCostAmount;
    // "Source Data": where the charge came from, read only.
    QGroupBox *gbSourceData;
    TDBText *lblCreatedBy;
    TDBText *lblPlanChargeId;
    TDBText *lblAuctionDate;

    // Whether the shown charge is automatic or paid (its main inputs are locked).
    bool Locked() const { return m_locked; }
    QString LastMessage() const { return m_invalid; }

    void PrepareData() override;
    void LoadData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;
    void ShowValidationMessages() override;
    void PostAll() override;

protected:
    struct Side
    {
        const char *objectName;
        const char *caption;
        const char *side;       // "VENDOR" or "BUYER"
        int entityType;         // orgbox type of the entity
        const char *entityName; // "Office Name"
        const char *vehicleEntity; // the pl_inventory column naming the entity
        const char *planCondition; // which fee plans offer their charges
        const char *autoPlan;      // "VFP"
        const char *planTable;     // the side's fee plans and their charges
        const char *planChargeTable;
    };
    TfrmEditCompanyCharge(QWidget *parent, TdmMain *dataModule, const Side &side);

private:
    void build();
    void chargePicked(int index);
    void openVehicles();
    // The sale lines of the auction, or every sale line of the pool for 0.
    void openSaleLines(qint64 auctionId);
    void setMaster(const char *field, const QVariant &value);

    Side m_side;
    bool m_locked = false;
    QString m_invalid;
};

// "Buyer Company A/R Charge": the same for a buyer company and its bidders.
class TfrmEditBuyerCompanyCharge : public TfrmEditCompanyCharge
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerCompanyCharge(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};
