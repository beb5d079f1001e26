#pragma once

#include "frame/bases/editdata.h"

class QCheckBox;

// "Pickup Car": the pickup of one vehicle (the date, mileage, odometer, keys and whether it
// drives), with an optional sticker print. Made for each use by MarkPickedUp.
class TfrmPickedUp : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmPickedUp(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    // Whether the keys came with the vehicle (a scanned label says so).
    bool Keys = false;
    QCheckBox *chkPrintSticker;

    // The "Print Car Sticker" choice, remembered for the whole run.
    static bool PrintStickerOnPickup;
    // Runs the dialog on the vehicle; the modal result (1 = OK, the pickup stored).
    static int MarkPickedUp(TdmMain *dataModule, qint64 inventoryId, bool keys, QWidget *parent = nullptr);
    // The same dialog on a network vehicle handed to the pool: that row is another pool's, so it
    // is read through the network view and stored through the network package, which checks that
    // the vehicle was handed to the session's pool.
    static int MarkNetworkPickedUp(TdmMain *dataModule, qint64 inventoryId, bool keys, QWidget *parent = nullptr);

    void FinishEdit(int ModalResult) override;
    void PostAll() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_network = false;
};
