/*
 * Runs the security editors from the main window and saves what they change. Each editing command
 * first loads the rules into m_security; the two dialogs then edit them and are followed by a save
 * on Ok, while configuration mode stays on until its changes are saved or cancelled. During that
 * mode an application-wide event filter adds windows as they are shown. Connection and AppId are
 * supplied from outside and are asked anew for each load and save.
 */
#include "frame/admin/securityadmin.h"

#include "frame/admin/actionsecurity.h"
#include "frame/bases/mdichildbase.h"
#include "frame/connection/modalresult.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/security/securityload.h"
#include "frame/admin/tabsecurity.h"
#include "frame/ucl/commatext.h"
#include "frame/admin/uisecurity.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QMenu>

TSecurityAdmin::TSecurityAdmin(TfrmMainBase &window)
    : QObject(&window)
    , m_window(window)
{
    // Evaluated at each call, so it sees the windows open at that moment. Menus are top-level
    // widgets too and are left out, as are windows without an object name, the name rules are
    // stored under.
    Forms = [this] {
        QList<QWidget *> forms{&m_window};
        const QList<TfrmMDIChildBase *> children = m_window.MDIChildren();
        for (TfrmMDIChildBase *child : children)
            forms << child;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *widget : windows) {
            if (widget != &m_window && !qobject_cast<QMenu *>(widget) && !widget->objectName().isEmpty())
                forms << widget;
        }
        return forms;
    };
    EditControl = [this](const QString &formName, const QString &controlName, TSecurity *security) {
        TfrmUISecurity::EditControlSecurity(formName, controlName, security, &m_window);
    };
    m_security.MessageParent = &m_window;
    m_security.MessageCaption = QStringLiteral("Security");
    // EditControl is looked up when a control is configured, so replacing it after construction
    // takes effect.
    m_security.OnConfigure = [this](const QString &formName, const QString &controlName) {
        if (EditControl)
            EditControl(formName, controlName, &m_security);
    };
}

QList<TMenuEntry> TSecurityAdmin::MenuEntries(const QString &menu)
{
    // An unset IsPrivilegedUser counts as not privileged.
    const auto privileged = [this] { return m_window.Services.IsPrivilegedUser && m_window.Services.IsPrivilegedUser(); };
    // The two states exclude each other: a privileged user gets the three editing entries while
    // m_configuring is false and the save and cancel entries while it is true. The lambdas hold
    // this, so the entries must not be used after the object is gone.
    const auto editing = [this, privileged] { return privileged() && !m_configuring; };
    const auto configuring = [this, privileged] { return privileged() && m_configuring; };
    return {
        {menu, QStringLiteral("itmSecureTabs"), QStringLiteral("Secure Tabs..."), QStringLiteral("The tabs each role sees"),
         {}, editing, [this] { itmSecureTabsClick(); }},
        {menu, QStringLiteral("itmSecureActions"), QStringLiteral("Secure Actions..."),
         QStringLiteral("The actions each role sees"), {}, editing, [this] { itmSecureActionsClick(); }},
        {menu, QStringLiteral("itmSecureUI"), QStringLiteral("Secure UI Mode"),
         QStringLiteral("Right-click any control to set its rules"), {}, editing, [this] { itmSecureUIClick(); }},
        {menu, QStringLiteral("itmSaveSecurityChanges"), QStringLiteral("Save Security Changes"), {}, {}, configuring,
         [this] { itmSaveSecurityChangesClick(); }},
        {menu, QStringLiteral("itmCancelSecurityChanges"), QStringLiteral("Cancel Security Changes"), {}, {}, configuring,
         [this] { itmCancelSecurityChangesClick(); }},
    };
}

void TSecurityAdmin::message(const QString &text)
{
    Interaction().Warn(&m_window, QStringLiteral("Security"), text);
}

// Reports its own failures, so callers just stop on false. An unset Connection is treated like a
// null one, and an unset AppId as 0.
bool TSecurityAdmin::loadAll()
{
    TDataConnection *connection = Connection ? Connection() : nullptr;
    if (!connection) {
        message(QStringLiteral("Not connected"));
        return false;
    }
    const TSecurityLoadResult loaded = LoadAllSecurity(m_security, *connection, AppId ? AppId() : 0);
    if (!loaded.ok)
        message(QStringLiteral("The security rules could not be loaded: ") + loaded.error);
    return loaded.ok;
}

// Returns false after showing the reason, which lets configuration mode stay on when a save fails.
bool TSecurityAdmin::save()
{
    TDataConnection *connection = Connection ? Connection() : nullptr;
    if (!connection) {
        message(QStringLiteral("Not connected"));
        return false;
    }
    const TSecuritySaveResult saved = m_security.SaveAllSecurity(*connection, AppId ? AppId() : 0);
    if (!saved.ok())
        message(saved.message);
    return saved.ok();
}

void TSecurityAdmin::itmSecureTabsClick()
{
    QStringList captions;
    const QList<TfrmMDIChildBase *> children = m_window.MDIChildren();
    // Each caption gets a space on both sides, so "Orders" becomes " Orders ". The tab editor
    // compares texts exactly and would take the padded and the bare form for two different tabs.
    for (const TfrmMDIChildBase *child : children)
        captions << QLatin1Char(' ') + child->Caption() + QLatin1Char(' ');
    if (!loadAll())
        return;
    if (TfrmTabSecurity::EditRoleTabs(m_security, MakeCommaText(captions), &m_window) == ModalResult::Ok)
        save();
}

void TSecurityAdmin::itmSecureActionsClick()
{
    if (!loadAll())
        return;
    // The main window must come first, since the dialog labels the first form "Main Form".
    QList<QWidget *> forms{&m_window};
    const QList<TfrmMDIChildBase *> children = m_window.MDIChildren();
    for (TfrmMDIChildBase *child : children)
        forms << child;
    if (TfrmActionSecurity::EditActionSecurity(m_security, forms, &m_window) == ModalResult::Ok)
        save();
}

void TSecurityAdmin::itmSecureUIClick()
{
    // The Save and Cancel items come on first, so that a refused mode can be left again.
    SetSecurityMenuState(true);
    if (!loadAll())
        return;
    // Turned on only after a successful load, so controls are configured against the freshly
    // loaded rules.
    m_security.SetConfigurationMode(true, Forms());
}

bool TSecurityAdmin::itmSaveSecurityChangesClick()
{
    // A failed save keeps the mode, and with it the edits, so that nothing is lost unseen.
    if (!save())
        return false;
    m_security.SetConfigurationMode(false, {});
    SetSecurityMenuState(false);
    return true;
}

// Leaves the mode without calling save, so the stored rules stay as they were.
void TSecurityAdmin::itmCancelSecurityChangesClick()
{
    m_security.SetConfigurationMode(false, {});
    SetSecurityMenuState(false);
}

// The flag is set before UpdateActions, because the menu entries' conditions read it. The filter
// sits on the application object and sees the events of its objects, so it is installed only while
// needed; installing it twice does not make it run twice.
void TSecurityAdmin::SetSecurityMenuState(bool on)
{
    m_configuring = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_window.UpdateActions();
}

bool TSecurityAdmin::eventFilter(QObject *watched, QEvent *event)
{
    // m_configuring alone is not enough: it is already true while the rules are still loading, or
    // after a load failed, when the model is not in configuration mode.
    if (event->type() == QEvent::Show && m_security.ConfigurationMode()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // A tab window may be embedded and so not be a window to Qt, hence the separate cast. The
        // test runs at every show, so a form can be handed over more than once.
        if (widget && !qobject_cast<QMenu *>(widget) && !widget->objectName().isEmpty()
            && (widget->isWindow() || qobject_cast<TfrmMDIChildBase *>(widget)))
            m_security.AddConfigurationForm(widget);
    }
    // The event is passed on, never swallowed, so the window still shows normally.
    return QObject::eventFilter(watched, event);
}
