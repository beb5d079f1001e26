#pragma once

#include <QString>

class QWidget;
class TdmMain;
class TfrmConfiguration;
class TfrmMain;

// Binds "Configuration Options...", "User Settings..." and the pages the menus open to the one
// configuration editor.
void AddConfigurationMenus(TfrmMain &window, TdmMain *dataModule);

// The one configuration editor of the run, made at its first use with that parent.
TfrmConfiguration *ConfigurationEditor(QWidget *parent, TdmMain *dataModule);

// Opens the one configuration editor, at the page with that component name when one is given
// (it then stays there), with that yard and fee plan selected (-1: none), and re-reads the data
// module's pool row when it closes, a failure shown. True when the user left it with OK.
bool OpenConfiguration(QWidget *parent, TdmMain *dataModule, const QString &page = {}, int yardId = -1, int planId = -1);

// "Edit Pool Yard...": the configuration editor at the Yards page with the vehicle's yard
// selected. True when the user left it with OK; the vehicle list then re-reads its row.
bool EditPoolYard(QWidget *parent, TdmMain *dataModule, int yardId);

// "Edit Charges List" of the charge editor: the configuration editor at the Fee Plans page with
// the charge's plan selected (0 for a charge without a plan).
void EditChargesList(QWidget *parent, TdmMain *dataModule, int planId);
