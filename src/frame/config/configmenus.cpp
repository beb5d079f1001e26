#include "frame/config/configmenus.h"

#include "frame/config/configuration.h"
#include "frame/config/vfplist.h"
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

void EditChargesList(QWidget *parent, TdmMain *dataModule, int planId)
{
    TfrmConfiguration *editor = ConfigurationEditor(parent, dataModule);
    editor->StartPage = QStringLiteral("tshFP");
    editor->StartPlanId = planId;
    editor->Execute(dataModule->Session.PoolId, false);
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
    // The same editor opened at one page, which it then keeps until it closes.
    const auto atPage = [&window, dataModule](const QString &page) {
        return [&window, dataModule, page] {
            TfrmConfiguration *editor = ConfigurationEditor(&window, dataModule);
            editor->StartPage = page;
            editor->Execute(dataModule->Session.PoolId, false);
        };
    };
    const QString config = QStringLiteral("mnuConfigurationOptions");
    window.AddMenuEntries({
        {QStringLiteral("mnuFile"), QStringLiteral("UserSettings1"), QStringLiteral("User Settings..."), {}, {}, {},
         atPage(QStringLiteral("tshUserSettings"))},
        {config, QStringLiteral("actConfigTowAgreement"), QStringLiteral("Tow Agreements..."), {}, {}, {},
         atPage(QStringLiteral("tshTA"))},
        {config, QStringLiteral("actConfigTowPlan"), QStringLiteral("Tow Plans..."), {}, {}, {}, atPage(QStringLiteral("tshTP"))},
        {config, QStringLiteral("actConfigWebContent"), QStringLiteral("Web Content..."), {}, {}, {},
         atPage(QStringLiteral("tshWEBContent"))},
        {window.mnuTools->objectName(), QStringLiteral("actVFP"), QStringLiteral("Vendor Fee Plans (VFP)..."), {}, {}, {},
         [&window, dataModule] {
             TfrmEditVFP plans(&window, dataModule);
             plans.Execute(dataModule->Session.VendorDomainId);
         }},
    });
}
