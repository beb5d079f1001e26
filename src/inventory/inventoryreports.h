#pragma once

class TFrameRegistry;

// Provides the documents the inventory's windows ask of its report layer (the car editor's and
// check-in's prints, the layout, lien, fax page and signature reports), which make them with the
// print engine.
void RegisterInventoryReports(TFrameRegistry &registry);
