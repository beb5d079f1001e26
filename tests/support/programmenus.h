#pragma once

// The main window's menus bound as the program binds them once the data module exists
// (src/app/main.cpp), and the entries of a window that still wait for a window of their own.
// Header-only, for the client tests that link the subsystems with printing, admin, monitors,
// lookups and config.
#include "app/subsystems.h"
#include "frame/admin/users/appusers.h"
#include "frame/config/configmenus.h"
#include "frame/datamodule/dmmain.h"
#include "frame/lookups/lookupmenus.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/monitors/monitormenus.h"
#include "frame/tabs/frameregistry.h"
#include "printing/labels/frmlabel.h"
#include "printing/routing/frmprintsetup.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QStringList>

inline void BindProgramMenus(TfrmMain &window, TFrameRegistry &registry, TdmMain *dataModule)
{
    registry.AddMenuEntries({{QString(), QStringLiteral("actPrinterSetup"), QString(), {}, {}, {}, [] { ShowPrinterSetup(QString()); }}});
    registry.BuildMenus(window);
    window.BindDataModule(dataModule);
    AddUserAdministration(window, dataModule);
    AddMonitorMenus(window, dataModule);
    AddLookupMenus(window, dataModule);
    AddConfigurationMenus(window, dataModule);
    registry.BindDataModuleMenus(window, dataModule);
    TfrmMain *frame = &window;
    window.AddMenuEntries({{window.mnuTools->objectName(), QStringLiteral("Labels1"), QStringLiteral("Labels Options..."), {}, {},
                            {}, [dataModule, frame] { ShowLabelDesigner(dataModule, frame); }}});
}

// "window: entry" for each visible action or button of the window whose hint says it waits
// ("Not available yet"); a hidden one is reached by nothing.
inline QStringList WaitingEntries(const QWidget &window)
{
    const QString waiting = QStringLiteral("Not available yet");
    QStringList found;
    const auto note = [&](QString caption, const QString &hint, const QString &name) {
        if (!hint.startsWith(waiting))
            return;
        caption.remove(QLatin1Char('&'));
        found << window.objectName() + QStringLiteral(": ") + (caption.isEmpty() ? name : caption);
    };
    const QList<QAction *> actions = window.findChildren<QAction *>();
    for (const QAction *action : actions) {
        if (!action->isSeparator() && action->isVisible())
            note(action->text(), action->toolTip().startsWith(waiting) ? action->toolTip() : action->statusTip(), action->objectName());
    }
    const QList<QAbstractButton *> buttons = window.findChildren<QAbstractButton *>();
    for (const QAbstractButton *button : buttons) {
        if (!button->isHidden())
            note(button->text(), button->toolTip(), button->objectName());
    }
    found.removeDuplicates();
    return found;
}
