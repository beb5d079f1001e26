#pragma once

#include "frame/barcode/barcodedispatcher.h"

class TdmMain;
class TfrmMainBase;

// The dispatcher's frame over the main window: the active form, the tabs, the message box, the
// masked input box, "Select Active Auction..." and the bid-entry window once there is one.
TBarcodeFrame MainBarcodeFrame(TfrmMainBase *window);
// What the frame takes from the data module: the active auction and the lookups.
void BindBarcodeDataModule(TBarcodeFrame &frame, TdmMain *dataModule);
