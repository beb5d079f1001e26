#pragma once

#include "frame/bases/editdata.h"

#include <functional>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBLookupCombo;

// "Read Title Barcode": the barcode of a paper title decoded by its fixed columns, the pool's
// vehicles with that VIN, and the title date of one step (original title in, out, final title
// in), the title mileage, number, code and state stamped on one of them. Run with
// Execute("OTI"), "OTO" or "FTI"; the title date and number are written only where the vehicle
// has none.
class TfrmReadTitleBarcode : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmReadTitleBarcode(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    QString Mode;
    // The column the mode stamps, and the caption of its date in "Vehicle Data".
    static QString DateColumn(const QString &mode);
    static QString StepCaption(const QString &mode);

    QPlainTextEdit *memoBarcode;
    QLineEdit *txtVIN, *txtYear, *txtMake, *txtModel, *txtBodyType, *txtMileage, *txtTitleNum;
    TDBGrid *grdInventory;
    // The current vehicle's date of the mode's step (read only), and the date to stamp.
    TDBDateEdit *dbStepDate;
    QDateEdit *dtpTitleDate;
    TDBLookupCombo *cmbTitleCode;
    QLineEdit *txtTitleState;
    QToolButton *btnScan;
    TAstaClientDataSet *adsTitleCode;
    QAction *actDecodeBarcode, *actFindInInventory, *actUpdateInventory, *actClearAll, *actRefreshInventoryData;
    // Scan a title document (original, salvage, salvage pre-sale, post-sale) for the vehicle
    // into its folder of the file store.
    QList<QAction *> ScanActions;

    void PrepareData() override;
    void LoadData() override;

    void actDecodeBarcodeExecute();
    void actFindInInventoryExecute();
    // False when the user said No or the write failed (the failure is shown).
    bool actUpdateInventoryExecute();
    void actClearAllExecute();
    void actRefreshInventoryDataExecute();
    void UpdateActions();

private:
    void openMaster();
    // The title code and state boxes show the current vehicle's (empty without one).
    void showVehicleTitle();
};
