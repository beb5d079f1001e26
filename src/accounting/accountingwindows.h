#pragma once

class TFrameRegistry;

// Registers this subsystem's tab windows and the actions of its windows with the frame.
void RegisterAccountingWindows(TFrameRegistry &registry);

class TdmMain;
class QWidget;
// The main window's "Advanced Vendor Company Payment...": the selection dialog, then the run.
void StartAdvanceVendorPayment(TdmMain *dataModule, QWidget *parent);
