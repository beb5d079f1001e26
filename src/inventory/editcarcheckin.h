#pragma once

#include "frame/bases/editdata.h"
#include "common/paramlist.h"

#include <QDateTime>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDBLookupCombo;
class TDBMemo;
class TFieldKeyboard;
class TRadioGroup;
class TfrmEditCRData;

// "Car Check In": a vehicle arriving at the yard, on a touch screen. Its identity with the
// server's VIN decode, vendor, representative and office, dates, options, tires, announcement,
// condition-report problems with photos, the twelve photos and the vendor events to record.
// On OK the vehicle, its set dates and the ticked events are stored together, then the chosen
// sticker and condition report print. The check-in barcode reader sets the presets before it
// runs the editor and reads AssignToAuction and VehicleId afterwards.
class TfrmEditCarCheckIn : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditCarCheckIn(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
    ~TfrmEditCarCheckIn() override;

    // ---- Presets, applied once to empty columns at the show ----
    QString PresetVIN;
    QDateTime PresetPickupDate;
    QDateTime PresetMovedToLotDate;
    QDateTime PresetTitleVendorReceivedDate;
    QDateTime PresetTitleStateSentDate;
    QDateTime PresetTitleStateReceivedDate;

    // ---- Read back by the caller ----
    bool AssignToAuction = true;
    qint64 VehicleId = 0;

    QString PhotoCacheDir;
    bool PhotosLoaded = false;
    qint64 LastVendorId = 0;

    // The server's VIN decode; the data module's unless a test sets it.
    std::function<ParamList(const QString &vin)> DecodeVin;

    // ---- Components ----
    QTabWidget *pgCheckIn;
    QWidget *tsVehicle, *tsOptions, *tsTires, *tsAnnouncement, *tsCRData, *tsPictures, *tsEvents;
    TDBEdit *txtCtrlNum, *txtVIN, *txtYear, *txtMake, *txtModel, *txtEngine, *txtClaimNum, *txtBodyType, *txtTrimLevel,
        *txtMileage, *txtMinimumBid, *txtCRInspector;
    QComboBox *cmbVendor;
    TDBLookupCombo *cmbAdjuster, *cmbFilingEntity, *cmbTitleCode, *cmbPrimaryDamage;
    TDBComboBox *cmbTransmission, *cmbType, *cmbInternalStatus, *cmbColor, *cmbInteriorColor, *cmbBuyback,
        *cmbGeneralCondition;
    TDBMemo *memoAnnouncement, *memoAdjusterComments;
    QToolButton *btnAddAnnouncement;
    QMenu *popAnnouncements;
    TDBGrid *grdCR;
    TDBGrid *grdEvents;
    QListWidget *lstOpenEvents;
    QListWidget *lstFinishedEvents;
    QList<QLabel *> imgPic; // slot n at n-1
    TRadioGroup *rgCarSticker, *rgConditionReport, *rgAssignToAuction;
    TFieldKeyboard *Keyboard;

    QAction *actFindAdjuster, *actDecodeVIN, *actCRAdd, *actCREdit, *actCRDelete, *actCRRefresh, *actCRMainReport,
        *actCRSellerReport, *actCRBuyerReport;

    TAstaClientDataSet *adsVendor, *adsAdjuster, *adsFilingEntity, *adsCarType, *adsColor, *adsInteriorColor,
        *adsTitleCode, *adsInternalStatus, *adsDamage, *adsEvents, *adsCR, *adsInventoryEvents;

    TfrmEditCRData *CRDataEditor();

    // ---- Operations ----
    void PrepareData() override;
    void SetNewRecordDefaults() override;
    void LoadData() override;
    void FinishEdit(int ModalResult) override;
    void AfterFinishEdit() override;
    bool ValidateData() override;

    void actDecodeVINExecute();
    void actFindAdjusterExecute();
    void actCRAddExecute();
    void actCREditExecute();
    void actCRDeleteExecute();
    void actCRRefreshExecute();
    void VendorChosen(qint64 vendorId);
    void AdjusterChosen();
    void AddAnnouncement(const QString &value);
    // Slot n (1..12): takes its picture with the camera and stores it.
    void TakePicture(int slot);
    void LoadPictures();
    // The catalogue ids of the ticked events of one list.
    QList<qint64> CheckedEvents(bool finished) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildVehiclePage();
    void buildOtherPages();
    void openLookup(TAstaClientDataSet *dataSet, const QString &param, const QVariant &value);
    void fillVendors();
    void fillEvents();
    void applyPresets();
    void applyDecodedVin(const ParamList &answer);
    void conditionReport(int kind);
    qint64 number(const char *field) const;

    TfrmEditCRData *m_crEditor = nullptr;
    int m_printSticker = 0;
    int m_printReport = 0;
};
