#pragma once

#include "intake/intakeeditor.h"

#include <QString>

class QAction;
class QPushButton;
class TDBLookupCombo;
class TDBText;

// "Edit Car Stored": a vehicle towed in for an outside caller and kept in storage, with the
// tow-call detail it came from: description and dates, who may collect it, the police hold, the
// detail's invoice and payee; from it the storage invoice, the move off the yard, the tow call
// and the car editor. OK posts the vehicle and the detail together.
class TfrmEditCarStored : public TfrmIntakeEditor
{
    Q_OBJECT

public:
    explicit TfrmEditCarStored(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    TAstaClientDataSet *adsDetail;
    TAstaClientDataSet *adsPayees;
    TDBLookupCombo *cmbPayee;
    TDBText *txtBalance;
    QPushButton *btnDecodeVin, *btnApplyChanges;
    QAction *actApplyChanges, *actOpenTowCall, *actStorageInvoice, *actVendorCharges, *actVendorPayments, *actOpenInventory,
        *actMoveOffLot, *actClearPayeeId, *actClearPayee;

    void LoadData() override;

    // Posts the vehicle and the detail when they are being edited; false (message shown) when
    // the post failed.
    bool ApplyChanges();
    // Clears the chosen payee office (all: the payee's name and address too) after asking; a
    // vehicle without a detail row is left as it is.
    void ClearPayee(bool all);
    // The payee office chosen: the detail takes its name and address.
    void PayeeChosen();
    // The storage invoice after the police-release test.
    void StorageInvoice();
    // Moves the vehicle off the yard; a balance asks a privileged user and refuses any other.
    void MoveOffLot();
    // "...": the VIN decoded into the description, after asking about another pending vehicle
    // of the pool with the same VIN.
    void DecodeVinClick();

private:
    // Posts the detail alone (leaving Invoice # or a police box, a payee chosen or cleared).
    bool postDetail();
    bool post(const QList<TAstaClientDataSet *> &dataSets);
    bool hasDetail() const;
    QString stockNumber() const;
    // The police-release test before the invoice and the move; false (said) when it fails.
    bool policeReleaseGiven(const QString &message);
    void rereadVehicle();
    void updateActions();
};
