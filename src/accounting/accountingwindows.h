#pragma once

#include "frame/bases/childcardata.h"

class TFrameRegistry;

// The "Deficits" tab window. The vehicles whose money is not settled.
class TfrmDeficit : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmDeficit(QWidget *parent = nullptr)
        : TfrmChildCarData(parent)
    {
        SetNames("frmDeficit", QStringLiteral("Deficits"));
    }
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterAccountingWindows(TFrameRegistry &registry);

class TdmMain;
class QWidget;
// The main window's "Advanced Vendor Company Payment...": the selection dialog, then the run.
void StartAdvanceVendorPayment(TdmMain *dataModule, QWidget *parent);
