#pragma once

class TdmMain;
class TfrmMain;

// Binds the Admin menu's monitor entries ("Oracle Status...", "AIMS XML Interface...",
// "IAA Data...", "Test OrvikServer") to their windows.
void AddMonitorMenus(TfrmMain &window, TdmMain *dataModule);
