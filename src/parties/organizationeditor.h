#pragma once

#include "frame/bases/editdata.h"

#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TDBGrid;
class TDBLookupCombo;
class TDBNavigator;
class TVendorPlanChoices;

// Runs a stored procedure under the hourglass; its error is shown over parent. False when it failed.
bool RunProcedure(TAstaClientDataSet &procedure, QWidget *parent);
// Runs a statement under the hourglass; its error is shown over parent. False when it failed
// (or there is no data module to run it).
bool RunStatement(TdmMain *dataModule, const QString &sql, QWidget *parent);

// One company: its general data, the documents stored for it, its banks (one of them the
// default) and its locations. Banks and locations are posted and cancelled with the company.
// Execute takes the company id, or inserts a new company of DomainId.
class TfrmEditOrganization : public TfrmEditData
{
    Q_OBJECT

public:
    static inline const QString StoreType = QStringLiteral("Zelto.Companies");

    explicit TfrmEditOrganization(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    // The domain a new company goes to.
    int DomainId = 0;

    TAstaClientDataSet *adsBanks;
    TAstaClientDataSet *adsShipTo;
    QTabWidget *pgTabs;
    QWidget *tshGeneral;
    QWidget *tshDocuments;
    QWidget *tshBanks;
    QWidget *tshLocations;
    QListWidget *lstDocuments;
    TDBGrid *gridBanks;
    TDBGrid *gridLocations;
    TDBNavigator *navBanks;
    TDBNavigator *navLocations;
    QPushButton *btnStoreFile;
    QPushButton *btnViewFile;
    QPushButton *btnEraseFile;
    QPushButton *btnSetDefaultBank;
    QPushButton *btnBankZipDecode;
    QPushButton *btnLocZipDecode;
    QPushButton *btnSetDefaultLocation;
    QPushButton *btnCompanyComments;
    QLabel *LabelEmail;

    // The city, county and state of a ZIP (the bank's and the location's "..." buttons).
    std::function<bool(const QString &zip, QString &city, QString &county, QString &state)> DecodeZip;

    void PrepareData() override;
    void LoadData() override;
    void SetNewRecordDefaults() override;
    // A company without a name is not stored: OK shows the General tab with the name focused.
    bool ValidateData() override;
    void ShowValidationMessages() override;

    // The company's id (the key after an insert).
    qint64 CompanyId() const;
    void btnStoreFileClick();
    void btnViewFileClick();
    void btnEraseFileClick();
    void btnSetDefaultBankClick();
    void btnSetDefaultLocationClick();
    void btnZipDecodeClick();
    void btnBankZipDecodeClick();
    void btnLocZipDecodeClick();
    void LabelEmailClick();
    // Re-reads the stored documents into the Documents list.
    void ListDocuments();

    // Where "View File" puts a stored file: the plain name inside the company's folder of the
    // run's temporary folder; empty for a name that is not plain (a path, "..").
    static QString LocalDocumentPath(const QString &folder, const QString &storedName);

protected:
    // A tab of the editor with a form of labelled rows; the descendants add theirs.
    QWidget *addFormTab(const QString &caption, const char *name);

private:
    void adsBanksAfterInsert();
    void adsShipToAfterInsert();
    void reopen(TAstaClientDataSet *dataSet);
    void decodeDetailZip(TAstaClientDataSet *dataSet, const char *zipField, const QList<std::pair<const char *, int>> &targets,
                         bool country);

    bool m_refusedAtName = false;
};

// The vendor's company editor: the company of the base with its vendor settings (stickers,
// title approval, payment of proceeds, A/R deductions, fee-plan defaults, seller fee schedule
// overrides, event schedule).
class TfrmEditVendorOrganization : public TfrmEditOrganization
{
    Q_OBJECT

public:
    explicit TfrmEditVendorOrganization(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsEventSchedule;
    // The pool's seller fee schedules, for the two overrides of the sale line's schedule.
    TAstaClientDataSet *adsVendorFeeSchedule;
    QWidget *tshVendor;
    TVendorPlanChoices *VfpChoices;
    TDBLookupCombo *cmbDefaultVFP;
    TDBLookupCombo *cmbDefaultNonVFP;
    TDBLookupCombo *cmbVendorFeeSchedule;
    TDBLookupCombo *cmbVendorNonFeeSchedule;
    QPushButton *btnVendorFeePlans;

    void SetNewRecordDefaults() override;
    void PrepareData() override;
    bool ValidateData() override;
    void FinishEdit(int modalResult) override;
    // After a new vendor was stored: offers the fee plans of the pool's model vendor.
    void AfterFinishEdit() override;

private:
    bool m_storedNew = false;
};
