#pragma once

#include "frame/bases/editdata.h"

#include <functional>

class QLabel;
class QPushButton;
class TCarPhotoStore;
class TDBEdit;
class TDBLookupCombo;
class TFieldKeyboard;

// The picture of a check-in editor's slot or problem: taken with the camera into the cache
// folder, reduced, uploaded to the vehicle's photos. The names the steps need, in one place.
struct TCheckInCamera
{
    // Takes the picture into the file; true when the file exists afterwards.
    std::function<bool(const QString &file, int width, int height, QWidget *parent)> Acquire;
    // The vehicle photos on the server; null: the data module's.
    std::function<TCarPhotoStore *()> Store;
};
// The camera and store the check-in windows use (tests put their own in).
TCheckInCamera &CheckInCamera();

// Takes a 1024 x 768 picture with the camera into folder/fileName, reduces it and stores it
// with the vehicle's photos. Returns the stored name, empty when nothing was stored (the user
// has been told why, unless the camera was cancelled).
QString TakeVehiclePicture(TdmMain *dataModule, qint64 vehicleId, const QString &folder, const QString &fileName,
                           QWidget *parent);

// Posts the dataset's edit; a failure is shown and leaves the edit in place. True when posted.
bool PostOrShow(TAstaClientDataSet *dataSet, QWidget *parent);

// "CR Problem": one condition-report problem of a vehicle, with its photo in the vehicle's
// photos. A new problem is stored as the editor opens; the caller sets VehicleId first.
class TfrmEditCRData : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditCRData(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
    ~TfrmEditCRData() override;

    qint64 VehicleId = 0;
    // After OK with a new problem: its id.
    qint64 ProblemId() const { return Key.toLongLong(); }
    QString PhotoCacheDir;

    TDBEdit *txtCRCode;
    TDBLookupCombo *cmbDescription, *cmbCondition, *cmbSeverity;
    TDBEdit *txtPaintHours, *txtLaborHours, *txtLaborAmount, *txtPartsAmount;
    QLabel *imgPicture;
    QPushButton *btnNewPicture;
    QPushButton *btnErasePicture;
    TAstaClientDataSet *adsDescription, *adsCondition, *adsSeverity;
    TFieldKeyboard *Keyboard;

    void PrepareData() override;
    void SetNewRecordDefaults() override;
    void LoadData() override;

    void NewPicture();
    void ErasePicture();

protected:
    void showPicture();
    bool eventFilter(QObject *watched, QEvent *event) override;
};
