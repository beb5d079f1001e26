#pragma once

class QWidget;
class TdmMain;
class TfrmConfiguration;
class TfrmMain;

// Binds "Configuration Options..." and "User Settings..." to the one configuration editor.
void AddConfigurationMenus(TfrmMain &window, TdmMain *dataModule);

// The one configuration editor of the run, made at its first use with that parent.
TfrmConfiguration *ConfigurationEditor(QWidget *parent, TdmMain *dataModule);

// "Edit Pool Yard...": the configuration editor at the Yards page with the vehicle's yard
// selected. True when the user left it with OK; the vehicle list then re-reads its row.
bool EditPoolYard(QWidget *parent, TdmMain *dataModule, int yardId);
