#pragma once

#include "frame/bases/editdata.h"

// "CR Problem": one problem of a vehicle's condition report (a row of pl_inventory_cr) with its
// estimate. The caller sets VehicleId first; after OK with a new problem, Key is its id.
class TfrmEditCRData : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditCRData(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    qint64 VehicleId = 0;

    void PrepareData() override;
    void SetNewRecordDefaults() override;
};
