#include "lookupmenus.h"

#include "datamodule/dmmain.h"
#include "mainwindow/mainwindow.h"
#include "notificationtemplates.h"
#include "phonebook.h"

#include <QMenu>

void AddLookupMenus(TfrmMain &window, TdmMain *dataModule)
{
    const QString tools = window.mnuTools->objectName();
    window.AddMenuEntries({
        {tools, QStringLiteral("itmRolodex"), QStringLiteral("Phone Book..."), {}, {}, {},
         [&window, dataModule] {
             TfrmRolodex phoneBook(&window, dataModule);
             phoneBook.Execute(dataModule->Session.PoolId);
         }},
        {tools, QStringLiteral("actEmailTemplates"), QStringLiteral("E-Mail Templates..."), {}, {}, {},
         [&window, dataModule] {
             TfrmNotTemplates templates(&window, dataModule);
             templates.ExecuteDefault();
         }},
    });
}
