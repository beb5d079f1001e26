#pragma once

#include "common/paramlist.h"
#include "intake/intakeeditor.h"

#include <QColor>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAstaClientDataSet;
class TDBCheckBox;
class TDBEdit;
class TDBLookupCombo;
class TfrmAddressBook;
class TfrmAdjusterVendorSelect;

// Colours a focused entry control yellow and gives it back its own colour when it loses the
// focus.
class TEntryHighlight : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    void Watch(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_control;
    QPalette m_saved;
};

// "New Assignment Wizard": a vendor's assignment typed in five steps (representative and
// claim, vehicle, damage, pickup location, stock number and fee plan). The vehicle's id is
// taken when the wizard opens; the record is stored, with the pool's next stock number drawn in
// the same transaction, when the user moves from step 4 to step 5, and cannot be undone from
// then on. Run with Execute(0, false); after OK the caller reads NewInventoryId.
class TfrmNewCarWizard : public TfrmIntakeEditor
{
    Q_OBJECT

public:
    explicit TfrmNewCarWizard(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    // Steps of this wizard; the vehicle is stored on the way into the last one.
    int StepCount = 5;
    int CurrentStep = 1;
    qint64 NewInventoryId = 0;
    qint64 ManualVfpId = 0;

    QLabel *lblStep;
    QPushButton *btnPrevious;
    QPushButton *btnNext;
    QGroupBox *grpSteps[5];
    // Step 1.
    TDBLookupCombo *cmbRepresentative;
    TDBLookupCombo *cmbOffice;
    QPushButton *btnFindRepresentative;
    QPushButton *btnRefreshRepresentatives;
    TDBEdit *txtClaimNum, *txtInsured, *txtClaimant, *txtInsurancePolicy;
    // Step 2.
    TDBEdit *txtVIN, *txtYear, *txtMake, *txtModel, *txtColor;
    QPushButton *btnDecodeVin;
    // Step 3.
    QGroupBox *grpCollision, *grpFire, *grpFlood;
    TDBCheckBox *chkCollision, *chkFire, *chkWater;
    TDBLookupCombo *cmbPrimaryDamage;
    QPushButton *btnDecodeDamage;
    // Step 4.
    QComboBox *cmbLocationType;
    TDBEdit *txtLocationName, *txtLocationContact, *txtLocationAddress, *txtLocationCity, *txtLocationState,
        *txtLocationZip, *txtPhoneBusiness, *txtPhoneHome;
    TDBLookupCombo *cmbCounty;
    QLineEdit *txtFindByPhone;
    QPushButton *btnAddressBook, *btnAddToAddressBook, *btnDecodeZip;
    // Step 5.
    TDBEdit *txtCtrlNum;
    TDBLookupCombo *cmbVfp;
    TDBEdit *txtVfpNotes;
    QLineEdit *txtVfpComments;
    TDBLookupCombo *cmbYard, *cmbRbaYard;
    QGroupBox *grpReporting;

    TAstaClientDataSet *adsRepresentatives, *adsOffices, *adsDamages, *adsCauses, *adsCounties, *adsAddressBook,
        *adsYards, *adsRbaYards, *adsVfp;

    // The representative picker, made on first use; tests may set it before.
    TfrmAdjusterVendorSelect *Picker = nullptr;
    void ShowStep(int step);
    bool ValidateStep(int step);
    QString DecodeDamage();
    bool AddressExists();
    bool AddLocationToAddressBook();

    void PrepareData() override;
    void LoadData() override;
    bool ValidateData() override;
    void ShowValidationMessages() override;
    void FinishEdit(int ModalResult) override;
    void AfterFinishEdit() override;

public Q_SLOTS:
    void btnNextClick();
    void btnPreviousClick();
    void btnDecodeVinClick();
    void btnFindRepresentativeClick();
    void FindByPhone();
    void btnAddressBookClick();
    void btnAddToAddressBookClick();
    void btnDecodeZipClick();

protected:
    // The whole-car twin: four steps (no damage step), its own step checks, no location test,
    // "Find By Phone" only trimmed, no RBA yards and no provider event.
    TfrmNewCarWizard(TdmMain *dataModule, QWidget *parent, bool wholeCar);
    // What a new record starts with before step 1.
    virtual void NewRecordDefaults() {}
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildStep1(QWidget *page);
    void buildStep2(QWidget *page);
    void buildStep3(QWidget *page);
    void buildStep4(QWidget *page);
    void buildStep5(QWidget *page);
    void start();
    void storeVehicle();
    void offerToProvider();
    // The "Reporting" choices for the new vehicle: pickup order, stickers and file label.
    void carryOutReporting();
    void reopen(TAstaClientDataSet *dataSet, bool always);
    void updateDamageGroups();
    void readOffices();
    void copyLocation(const std::function<QString(const char *column)> &value, int businessLocation);

    // The group a step shows (the step's place among the salvage wizard's five).
    int groupOf(int step) const;

    bool m_wholeCar = false;
    TEntryHighlight *m_highlight;
    QVariant m_storedVfpId;
    bool m_closedWithOk = false;
};
