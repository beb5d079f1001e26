#pragma once

class TdmMain;
class TfrmMain;

// Binds "Configuration Options..." and "User Settings..." to the one configuration editor.
void AddConfigurationMenus(TfrmMain &window, TdmMain *dataModule);
