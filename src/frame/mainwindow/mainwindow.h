#pragma once

#include "mainbase.h"
#include "security/security.h"

#include <memory>

class QMenu;
class TdmMain;
class TSecurityAdmin;

// The client's main window: the product's tab list and status panels, the yard popup of the
// vehicle lists, the exit question and the remembered window position.
class TfrmMain : public TfrmMainBase
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    QMenu *popLocation;
    // The Admin menu, shown to privileged users only.
    QMenu *mnuAdmin;
    // Its security editors and configuration mode.
    TSecurityAdmin *SecurityAdmin;

    // The restrictions of the logged-in user, loaded once by the login.
    TSecurity Security;

    // Set after the first tab change that follows the login; never set again.
    bool FirstTabChange = true;

    // The exit question is asked at most once per close, whichever window asks it first.
    bool PromptOnExitArmed = true;
    // The user setting "PromptOnExit" as read once per run; -1 until read.
    int PromptOnExitSetting = -1;

    void BindDataModule(TdmMainBASE *dataModule) override;

    // The role's tab list, as one comma text, replaces the tab list; no tab is selected until
    // OpenFirstTab. False (and nothing changes) for an empty text.
    bool SetRoleTabs(const QString &commaText);

    // The yard popup's items: the item's hint carries the yard value.
    void YardFilterClick(QAction *item);
    void SaveYardViewClick();

    // Loads the user's rules and applies them to every tab window, to every other window there
    // is, and from then on to each window as it is shown; false, after telling the user, when
    // they cannot be loaded (the session must not go on without them).
    bool ApplyUserSecurity(int userId, int roleId);
    // Applies the rules of the main window itself.
    bool ApplyFormSecurity(int userId, int roleId);

protected:
    void tabMainChange(int newTab, bool &allowChange) override;
    bool FormCloseQuery() override;
    bool FormClose() override;
    void FormShow() override;
    void stbMainMouseDown(int panel, const QPoint &globalPos) override;

private:
    TdmMain *m_dataModule = nullptr;
    std::unique_ptr<TSecurityGuard> m_securityGuard;
    void popLocationPopup();
    void notYardList();
};
