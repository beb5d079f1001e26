#pragma once

#include "frame/bases/editdata.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class TDBCheckBox;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupCombo;
class TDBMemo;

// The editor of one vehicle (a row of pl_inventory): a header panel, a row of sub-tabs, the
// vendor, representative, office and fee-plan look-ups, validation and the rules by which the
// vehicle is saved or abandoned. The editor every list opens derives from it
// (TfrmEditCarAssignment); this base is never shown by itself.
class TfrmEditCar : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditCar(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    // How the editor was opened this time (0 while it is not open): 1-4 set a title date at
    // each activation, 5 the DPV price, 6 the tow fee, 7 the Damage tab.
    int OpenMode = 0;
    // The key after the last load; after an insert, the new vehicle's id.
    qint64 VehicleId = 0;
    QString VehiclePoolCode;
    QString VehicleDomainName;
    QColor SavedControlColor;
    bool RecordChanged = false;
    bool ClosingByOk = false;
    bool ClosingByCancel = false;
    int ChosenVfpId = 0;
    int LastAuctionId = 0;
    int LastSaleLineId = 0;
    QString LastAuctionText;
    QString VendorText;

    // ---- Components ----
    QTabWidget *pcMain;
    QWidget *tsCarInfo;
    QWidget *pnlHeader;
    QTabWidget *pcCarInfo;
    QWidget *tsDamage, *tsOptions, *tsCRData, *tsLocation, *tsTowIn, *tsBuyer, *tsTitle, *tsDPV, *tsVFP, *tsElecInfo,
        *tsQSale, *tsTowOut, *tsLien;
    QTabWidget *pcTowOut;
    QPushButton *btnApply;
    QPushButton *btnCarComments;
    QToolButton *btnScan;
    QMenu *popScan;
    QAction *actDocManagement;
    QToolButton *btnOkAndPrint;
    QMenu *popOkAndPrint;
    QAction *SaveandPrintStickersSet1, *SaveandPrintFileLabels1, *SaveandPrintPickUpSheet1,
        *SaveandPrintStickersSetandFileLabels1, *SaveandPrintFileLabelReport1, *SaveandPrintScreen1;
    QTimer *tmrCloser;

    QLabel *lblCtrlNum;
    TDBEdit *txtCtrlNum, *txtAltStockNum, *txtVIN, *txtYear, *txtMake, *txtModel, *txtColor, *txtClaimNum;
    TDBComboBox *cmbVehicleType;
    QComboBox *cmbVendor;
    TDBLookupCombo *cmbAdjuster, *cmbFilingEntity, *cmbVFP, *cmbLocation, *cmbLocationTowIn, *cmbTitleCode,
        *cmbPrimaryDamage, *cmbZone, *cmbRoute;
    TDBCheckBox *cbxCollision, *cbxFire, *cbxWater;
    QWidget *gbCollision, *gbFire, *gbFlood;
    TDBDateEdit *dtpPickupDate, *dtpTitleVendorReceived, *dtpTitleStateSent, *dtpTitleStateReceived, *dtpTitleBuyerSent;
    TDBEdit *txtTitleNum, *txtTowFee, *txtDPVPoolPrice, *txtExternalProvider, *txtExternalId;
    QLabel *lblTitleCode;
    QWidget *gbBuyerDelivery;

    // The look-ups.
    TAstaClientDataSet *adsVendor, *adsAdjuster, *adsFilingEntity, *adsVFP, *adsBuyer, *adsZone, *adsRoute, *adsLocation,
        *adsDriver, *adsDeliveryDriver, *adsTitleCode, *adsInternalStatus, *adsTitleSentTo, *adsVehicleType, *adsCounty,
        *adsDeliveryCounty, *adsDamage, *adsCauseOfLoss, *adsTemp;

    // ---- Operations ----
    int Execute(const QVariant &Key, bool Insert) override;
    int OpenVehicle(const QVariant &Key, bool Insert, int OpenMode);
    virtual void LoadLookups();

    void InitOnFirstShow() override;
    void PrepareData() override;
    void SetNewRecordDefaults() override;
    void FinishEdit(int ModalResult) override;
    void AfterFinishEdit() override;
    bool ValidateData() override;
    // Refuses (message, edits dropped) the save of a closed vehicle by an unprivileged user;
    // the database refuses it as well.
    void PostAll() override;

    // Whether the vehicle is closed (ACTION_PENDING 0) and the user may not change it.
    bool ClosedForUser() const;
    // Drops the edits of a closed vehicle the user may not change, with the message; true when
    // it did.
    bool RefuseClosedEdit();
    // Posts every registered dataset and the date rewrite in one transaction without closing;
    // false (message shown, edits kept) when it failed.
    bool SaveInTransaction(bool rewriteDates = false);

public Q_SLOTS:
    void btnApplyClick();
    void btnCancelClick();
    void btnCarCommentsClick();
    // The stored documents of the editor's vehicle and its parties.
    void actDocManagementExecute();
    void SaveandPrintStickersSet1Click(int tag);
    void SaveandPrintScreen1Click();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The date columns written onto themselves after an OK, in the post's transaction.
    void RewriteDates();
    // The focus colour of the editor's data controls.
    void WatchFocus(QWidget *control);
    // A text the caller shows about the vehicle ("Edit Car #..."); descendants build it.
    virtual void UpdateCaption() {}
    void FormActivate();
    void FormShow();
    bool OkPressed();
    // Saves (OK), then prints for the vehicle when the editor closed with OK.
    void okAndThen(const std::function<void(int id)> &print);

private:
    void buildHeader();
    void buildSubTabs();
    void buildBottom();
    void openLookup(TAstaClientDataSet *dataSet, const QString &param, const QVariant &value, bool always);
    void vendorChosen();
    void adjusterChosen();
    void masterStateChanged();
    void applyOpenMode();
    // The data controls that turn yellow while they have the focus.
    QSet<QObject *> m_focusWatched;
    bool m_finishingOk = false;
    bool m_cancelEnabledByLoad = false;
};
