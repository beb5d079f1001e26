#pragma once

#include "accounting/companyentry.h"

#include <QString>

#include <optional>

class QLineEdit;
class TDBEdit;
class TDBLookupCombo;
class TDBText;

// The exact decimal text of a typed amount ("1,234.5" -> "1234.50"); nothing when the text is
// not an amount of at most two decimals.
std::optional<QString> MoneyText(const QString &typed);

// "Vendor Company A/R Payment": one single payment of a company (money received, not yet taken
// in by a receipt). The caller sets CompanyId (0: the user picks the company) and FilingId (the
// office, 0: none), then runs Execute(id, false) to change a payment or Execute({}, true) to
// record a new one. The payment is stored by the server's function, which checks the company,
// its office, the type and the amount again; a payment that a receipt took, that is not a
// single company payment or that is a changed piece of a split payment is shown read only.
class TfrmEditCompanyPayment : public TfrmEditCompanyEntry
{
    Q_OBJECT

public:
    explicit TfrmEditCompanyPayment(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsPaymentTypes;
    TAstaClientDataSet *adsCompanies;
    TAstaClientDataSet *adsFilingEntities;
    QWidget *pnlInput;
    QLineEdit *txtAmount;
    TDBText *lblOriginalAmount;
    TDBLookupCombo *cmbPaymentType;
    TDBText *lblPaidDate;
    TDBEdit *txtDescription;
    TDBEdit *txtDocNumber;
    TDBText *lblTransactionType;
    TDBText *lblTillNumber;
    TDBText *lblCreatedDate;
    TDBLookupCombo *cmbFilingEntity;
    TDBLookupCombo *cmbVendor;

    // Why the shown payment may not be changed (empty when it may).
    QString Refusal() const { return m_refusal; }

    void PrepareData() override;
    void LoadData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;
    void ShowValidationMessages() override;
    void PostAll() override;

protected:
    // The side's texts and lists: "VENDOR" or "BUYER", the entity's orgbox type and captions.
    struct Side
    {
        const char *objectName;
        const char *caption;
        const char *side;
        int entityType;
        const char *companyView;
        const char *paymentTypes;
        const char *companyNoun; // "Vendor"
    };
    TfrmEditCompanyPayment(QWidget *parent, TdmMain *dataModule, const Side &side);

    // The vehicle the payment concerns (buyer side); 0 for none.
    virtual qint64 InventoryId() const { return 0; }
    // Reads the entities of the shown company (all when the preset entity is 0).
    void OpenFilingEntities(qint64 filingId);

    Side m_side;

private:
    void build();
    void companyPicked();
    QString refusalOfShownRow() const;

    QString m_refusal;
    QString m_invalid;
};

// "Buyer Company A/R Payment": the same for a buyer company and its bidders, with the vehicle
// the payment concerns; StockNumber presets a vehicle by its stock number.
class TfrmEditBuyerCompanyPayment : public TfrmEditCompanyPayment
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerCompanyPayment(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QString StockNumber;
    TAstaClientDataSet *adsInventory;
    TDBLookupCombo *cmbInventory;

    int Execute(const QVariant &key, bool insert) override;
    void LoadData() override;

protected:
    qint64 InventoryId() const override;

private:
    void openVehicles();
};
