#pragma once

#include "frame/bases/editdata.h"

#include <QDate>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDBGrid;
class TFieldKeyboard;
class TfrmEditCarCheckIn;

// "Read Check-In Barcode": the first screen of check-in. A scanned VIN barcode, own vehicle
// label or title barcode becomes the VIN box; the unsold vehicles of the pool with that VIN (or
// id) are listed, and the check-in editor opens on one of them or on a new vehicle with the
// dates of the kind of check-in preset. Then it clears itself for the next scan. Run with
// Execute("VIN") or Execute("TITLE"); it writes nothing through its own list.
class TfrmReadCheckInBarcode : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmReadCheckInBarcode(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
    ~TfrmReadCheckInBarcode() override;

    // "VIN", or any other text for the title barcode.
    QString Mode;
    bool TitleMode() const { return Mode != QLatin1String("VIN"); }

    QTabWidget *pgBarcode;
    QWidget *tsVINBarcode, *tsTitleBarcode;
    QPlainTextEdit *memoVINBarcode, *memoTitleBarcode;
    QLineEdit *txtVINStarts, *txtVINTitleStarts;
    QComboBox *cmbVIN;
    TDBGrid *grdInventory;
    TFieldKeyboard *Keyboard;
    QAction *actDecodeBarcode, *actFindInInventory, *actUpdateCurrent, *actCreateNew, *actClearAll, *actPrintCarSticker;

    // The check-in editor (made at its first use; tests may set their own first).
    TfrmEditCarCheckIn *CheckInEditor = nullptr;
    // The sale-line layout for the vehicle on that date; the run number it assigned, empty for none.
    std::function<QString(qint64 inventoryId, const QDate &date)> AssignToAuction;

    void PrepareData() override;
    void LoadData() override;

    void actDecodeBarcodeExecute();
    void actFindInInventoryExecute();
    void actUpdateCurrentExecute();
    void actCreateNewExecute();
    void actClearAllExecute();
    void actPrintCarStickerExecute();
    void UpdateActions();
    // Leaving a position box: a valid value is kept as the user's setting, else the error.
    bool CheckVinPosition(QLineEdit *box);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *modeMemo() const;
    void openEditor(const QVariant &key, bool insert);
    TfrmEditCarCheckIn *editor();
};
