/*
 * Adds two entries to the frame's Tools menu, and a click on either opens its list through
 * KeptGridEditor.
 */
#include "frame/lookups/lookupmenus.h"

#include "frame/bases/keptgrideditor.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/lookups/notificationtemplates.h"
#include "frame/lookups/phonebook.h"

#include <QMenu>

void AddLookupMenus(TfrmMain &window, TdmMain *dataModule)
{
    const QString tools = window.mnuTools->objectName();
    window.AddMenuEntries({
        {tools, QStringLiteral("itmRolodex"), QStringLiteral("Phone Book..."), {}, {}, {},
         [&window, dataModule] {
             // The pool id is read at the click, so the book opens for the pool the session has
             // then, not the one at start-up.
             KeptGridEditor<TfrmRolodex>(&window, dataModule).Execute(dataModule->Session.PoolId);
         }},
        {tools, QStringLiteral("actEmailTemplates"), QStringLiteral("E-Mail Templates..."), {}, {}, {},
         [&window, dataModule] {
             KeptGridEditor<TfrmNotTemplates>(&window, dataModule).ExecuteDefault();
         }},
    });
}
