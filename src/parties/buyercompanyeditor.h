#pragma once

#include "parties/organizationeditor.h"

#include <functional>

class QAction;
class QLineEdit;
class TBuyerPlanDefaults;
class TLicensePage;
class TOnAccountPanel;

// One buyer company: the company of the base with its dues, buyer notes and sign-in alarm,
// its licences, its on-account balance and credit limit, the payment types the pool refuses
// from it and all its bidders, its Auction Access data, its automatic buyer fees and fee
// schedule overrides, its default buyer fee plans and its event schedule.
class TfrmEditBuyerOrganization : public TfrmEditOrganization
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerOrganization(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsViewLicense;
    TAstaClientDataSet *adsBuyerFeeSchedule;
    TAstaClientDataSet *adsEventSchedule;
    TLicensePage *Licenses;
    TOnAccountPanel *OnAccount;
    TBuyerPlanDefaults *Plans;
    QWidget *tshLicenses;
    QWidget *tshOnAccount;
    QWidget *tshPaymentTypes;
    QWidget *tshElecInfo;
    QWidget *tshBFP;
    QWidget *tshEvents;
    QAction *actBFP;
    // General's read-only copies of the On Account page's limit and balance.
    QLineEdit *edtGeneralCreditLimit;
    QLineEdit *edtGeneralOnAccount;

    // The code of the public-buyers company: "DD000" with D one digit of 5 to 9, twice the same.
    static bool IsPublicBuyersCode(const QString &code);

    void PrepareData() override;
    void LoadData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;
    void AfterFinishEdit() override;

private:
    void loadTab(int index);
};

#include "frame/bases/editgrid.h"

// The buyer companies of a buyer domain (Execute takes its id): filtered on the server by
// Active, All or Inactive; companies are added and edited in the buyer company editor and
// deleted only while no person belongs to them.
class TfrmBuyerOrganizations : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmBuyerOrganizations(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QPushButton *btnAdd;
    QPushButton *btntDeleteVendor;
    QLineEdit *edtSearch;
    // The company editor (company id, insert); returns its modal result and, for an insert, the
    // new company's id in newId. Replaced by tests.
    std::function<int(qint64 companyId, bool insert, qint64 &newId)> EditCompany;

    void AddFilters() override;
    QString InUseCountSQL() const override;
    QString InUseMessage(qint64 count) const override;

    void GridDblClick();
    void AddCompany();
    bool DeleteCompany();
};
