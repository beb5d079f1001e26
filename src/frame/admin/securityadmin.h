#pragma once

#include "frame/security/security.h"

#include <QList>
#include <QObject>

#include <functional>

class QWidget;
class TDataConnection;
class TfrmMainBase;
struct TMenuEntry;

// The administrator's side of the security model in the main window: the Admin menu's
// security items, configuration mode and the save. The editors work on a full load of every
// rule of their own, so the administrator's own rules stay in force meanwhile.
class TSecurityAdmin : public QObject
{
public:
    explicit TSecurityAdmin(TfrmMainBase &window);

    // The connection the rules are read and saved over; null while there is none.
    std::function<TDataConnection *()> Connection;
    // The application whose rules are edited.
    std::function<int()> AppId;
    // The forms configuration mode and the action editor work on: the main window, its tab
    // windows and the other windows that exist.
    std::function<QList<QWidget *>()> Forms;
    // The control editor, replaced by tests.
    std::function<void(const QString &formName, const QString &controlName, TSecurity *security)> EditControl;

    TSecurity &Security() { return m_security; }
    bool InConfigurationMode() const { return m_configuring; }

    // The Admin menu's security entries.
    QList<TMenuEntry> MenuEntries(const QString &menu);

    void itmSecureTabsClick();
    void itmSecureActionsClick();
    void itmSecureUIClick();
    // True when the rules were saved (and configuration mode left).
    bool itmSaveSecurityChangesClick();
    void itmCancelSecurityChangesClick();

protected:
    // While configuration mode is on, a window shown for the first time (one made on use)
    // joins it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool loadAll();
    bool save();
    void SetSecurityMenuState(bool on);
    void message(const QString &text);

    TfrmMainBase &m_window;
    TSecurity m_security;
    bool m_configuring = false;
};
