#include "frame/config/configmenus.h"

#include "frame/config/configuration.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "common/zexception.h"
#include "frame/ucl/ucl.h"

#include <QMenu>
#include <QMessageBox>
#include <QPointer>

TfrmConfiguration *ConfigurationEditor(QWidget *parent, TdmMain *dataModule)
{
    static QPointer<TfrmConfiguration> editor;
    if (!editor)
        editor = new TfrmConfiguration(parent, dataModule);
    return editor;
}

bool EditPoolYard(QWidget *parent, TdmMain *dataModule, int yardId)
{
    return ConfigurationEditor(parent, dataModule)->EditPoolYard(yardId);
}

void AddConfigurationMenus(TfrmMain &window, TdmMain *dataModule)
{
    window.AddMenuEntries({
        {QStringLiteral("mnuConfigurationOptions"), QStringLiteral("itmOptions"), QStringLiteral("Configuration Options..."),
         {}, {}, {},
         [&window, dataModule] {
             ConfigurationEditor(&window, dataModule)->Execute(dataModule->Session.PoolId, false);
             // The rest of the program reads the pool's settings from the data module's row.
             try {
                 RefreshDataSet(dataModule->qryPool);
             } catch (const ZException &e) {
                 QMessageBox::warning(&window, QStringLiteral("Warning"), e.message());
             }
         }},
    });
}
