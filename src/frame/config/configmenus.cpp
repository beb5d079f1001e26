#include "frame/config/configmenus.h"

#include "frame/config/configuration.h"
#include "frame/config/vfplist.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "common/zexception.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QMenu>
#include <QPointer>

TfrmConfiguration *ConfigurationEditor(QWidget *parent, TdmMain *dataModule)
{
    static QPointer<TfrmConfiguration> editor;
    if (!editor)
        editor = new TfrmConfiguration(parent, dataModule);
    return editor;
}

bool OpenConfiguration(QWidget *parent, TdmMain *dataModule, const QString &page, int yardId, int planId)
{
    TfrmConfiguration *editor = ConfigurationEditor(parent, dataModule);
    editor->StartPage = page;
    editor->StartYardId = yardId;
    editor->StartPlanId = planId;
    const bool ok = editor->Execute(dataModule->Session.PoolId, false) == 1;
    // The rest of the program reads the pool's settings from the data module's copy of the pool
    // row. Only the whole editor reaches the pages that write that row: one opened at a page
    // keeps that page, and none of those pages holds a column of the pool.
    if (!page.isEmpty())
        return ok;
    try {
        RefreshDataSet(dataModule->qryPool);
    } catch (const ZException &e) {
        Interaction().Warn(parent, QStringLiteral("Warning"), e.message());
    }
    return ok;
}

bool EditPoolYard(QWidget *parent, TdmMain *dataModule, int yardId)
{
    return OpenConfiguration(parent, dataModule, QStringLiteral("tsLocations"), yardId);
}

void EditChargesList(QWidget *parent, TdmMain *dataModule, int planId)
{
    OpenConfiguration(parent, dataModule, QStringLiteral("tshFP"), -1, planId);
}

void AddConfigurationMenus(TfrmMain &window, TdmMain *dataModule)
{
    // The same editor opened at one page, which it then keeps until it closes; with no page,
    // at its first page with every page open.
    const auto atPage = [&window, dataModule](const QString &page) {
        return [&window, dataModule, page] { OpenConfiguration(&window, dataModule, page); };
    };
    const QString config = QStringLiteral("mnuConfigurationOptions");
    window.AddMenuEntries({
        {config, QStringLiteral("itmOptions"), QStringLiteral("Configuration Options..."), {}, {}, {}, atPage(QString())},
        {QStringLiteral("mnuFile"), QStringLiteral("UserSettings1"), QStringLiteral("User Settings..."), {}, {}, {},
         atPage(QStringLiteral("tshUserSettings"))},
        {config, QStringLiteral("actConfigTowAgreement"), QStringLiteral("Tow Agreements..."), {}, {}, {},
         atPage(QStringLiteral("tshTA"))},
        {config, QStringLiteral("actConfigTowPlan"), QStringLiteral("Tow Plans..."), {}, {}, {}, atPage(QStringLiteral("tshTP"))},
        {config, QStringLiteral("actConfigWebContent"), QStringLiteral("Web Content..."), {}, {}, {},
         atPage(QStringLiteral("tshWEBContent"))},
        {window.mnuTools->objectName(), QStringLiteral("actVFP"), QStringLiteral("Vendor Fee Plans (VFP)..."), {}, {}, {},
         [&window, dataModule] { ShowVendorFeePlans(&window, dataModule); }},
    });
}
