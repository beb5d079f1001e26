#pragma once

#include "common/paramlist.h"
#include "frame/bases/editdata.h"

#include <functional>

class TAstaClientDataSet;
class TDBLookupCombo;

// "Tow Call Fast": a new tow call taken in one screen, with its caller, call type and one item
// with the pickup place and the owner. OK keeps the call, the item (billed to the caller's
// first office) and one bare truck row for the dispatcher to complete; anything else leaves
// nothing of the call behind.
class TfrmEditTowCallFast : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditTowCallFast(TdmMain *dataModule, QWidget *parent = nullptr);

    TAstaClientDataSet *adsTowCallCars, *adsVendor, *adsOffice, *adsCallType, *adsPickupCounty;
    TDBLookupCombo *cmbVendor, *cmbCallType, *cmbPickupCounty;
    // The server's VIN decoder for the VIN "..." (tests replace it).
    std::function<ParamList(const QString &vin)> DecodeVin;

    void PrepareData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;
    void FinishEdit(int ModalResult) override;
    // The caller's first office (by name) becomes the item's payee; nothing without one.
    void SetDefaultPayee();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openCall();
    // The counties of the pickup state, for the county picker.
    void readCounties();
};
