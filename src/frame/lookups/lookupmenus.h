#pragma once

class TdmMain;
class TfrmMain;

// Binds the Tools menu's "Phone Book..." and "E-Mail Templates..." to their windows.
void AddLookupMenus(TfrmMain &window, TdmMain *dataModule);
