#pragma once

#include "intake/intakeeditor.h"
#include "intake/intakerules.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TAstaClientDataSet;
class TDBEdit;
class TDBLookupCombo;
class TfrmAdjusterVendorSelect;

// "Accept Assignment": checks and completes an assignment that arrived without the wizard, then
// accepts it. "Validate Assignment" lists what is missing or doubtful without refusing anything;
// saving requires only the vendor, representative, office and fee plan. "Save And Accept" posts
// the edits and stamps the accepted date (only the first time) in one transaction, and prints
// the file label and the pickup order only after that succeeded; "Only Save" posts alone.
class TfrmAcceptAssignment : public TfrmIntakeEditor
{
    Q_OBJECT

public:
    explicit TfrmAcceptAssignment(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    qint64 ManualVfpId = 0;

    TDBEdit *txtCtrlNum, *txtClaimNum, *txtInsured, *txtClaimant, *txtVIN, *txtYear, *txtMake, *txtModel, *txtAcv;
    TDBEdit *txtLocationZip, *txtLocationState;
    TDBLookupCombo *cmbVendor, *cmbRepresentative, *cmbOffice, *cmbVfp, *cmbYard, *cmbCounty, *cmbNicbMake;
    QComboBox *cmbNicbType, *cmbTowCompany;
    QToolButton *btnVendorLookup;
    QLabel *lblVendorPhone, *lblRepresentativePhone, *lblOfficePhone;
    QPushButton *btnRep, *btnDecodeVin, *btnDecodeZip, *btnFindLocation, *btnValidate, *btnOnlySave;
    QPlainTextEdit *memoValidation;
    // "Pickup Order": 0 None, 1 Print, 2 Print 2 copies; "File Label": 0 None, 1 Print.
    QButtonGroup *rgPickupOrder, *rgFileLabel;

    TAstaClientDataSet *adsVendors, *adsRepresentatives, *adsOffices, *adsVfp, *adsNicbMakes, *adsCounties, *adsYards,
        *adsTowCompanies;

    // The picker of "Rep?", made on first use; tests may set it before.
    TfrmAdjusterVendorSelect *Picker = nullptr;
    // Pause before each print, so that the printer takes the jobs in order.
    int PrintPauseMs = 1000;

    void ValidateAssignment();
    // The facts the memo's findings are taken from, as the screen shows them.
    TAcceptFacts Facts();
    // The stock number of the first duplicate of the typed claim number, empty when none.
    QString DuplicateClaimStock();
    qint64 VendorId() const;

    void PrepareData() override;
    void LoadData() override;
    bool ValidateData() override;
    void FinishEdit(int ModalResult) override;
    void AfterFinishEdit() override;

public Q_SLOTS:
    void btnOnlySaveClick();
    void btnRepClick();
    void btnDecodeVinClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildVendor(QWidget *page);
    void buildVehicle(QWidget *page);
    void buildLocation(QWidget *page);
    void buildPlan(QWidget *page);
    void vendorChosen();
    void representativeChosen();
    void officeChosen();
    void readPlans(qint64 officeId);
    void readTowCompanies(bool always);
    void towCompanyChosen(int index);
    void showPhones();
    bool takeOnlyPlan();
    void wait(int ms);

    qint64 m_shownVendorId = 0;
    QVariant m_readVfpId;
    bool m_accept = true;
    bool m_print = false;
};
