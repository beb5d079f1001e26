#pragma once

class QWidget;
class TdmMain;

// Prices the vehicle's vendor fees again from its fee plan on the server. False, with the
// server's error shown over parent, when it refused.
bool RecalcVendorFees(TdmMain &dm, int inventoryId, QWidget *parent);
