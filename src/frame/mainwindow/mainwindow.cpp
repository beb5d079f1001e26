/*
 * Sets up the client's main window on top of the shared frame: status panels, menus, yard popup,
 * barcode routing and security editors. Binding a data module then fills two sets of callbacks:
 * Services, through which the window asks the session, and SessionWindow, through which the
 * session sets tabs, security and menus here. User security has to be loaded before the window's
 * own rules can be applied, because both use the one Security object. The first tab change with
 * data access enabled tells the tab windows that the login is done. Closing passes through a
 * shared exit question and then stores the window position for privileged users.
 */
#include "frame/mainwindow/mainwindow.h"

#include "frame/barcode/barcodedispatcher.h"
#include "frame/barcode/mainbarcodeframe.h"
#include "frame/admin/securityadmin.h"
#include "frame/bases/childcardata.h"
#include "frame/connection/qxapplication.h"
#include "frame/controls/tabset.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/security/securityload.h"
#include "frame/startup/handheldmode.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QCoreApplication>
#include <QMenu>
#include <QStatusBar>

TfrmMain::TfrmMain(QWidget *parent)
    : TfrmMainBase(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    resize(1024, 750);

    // No tab until the login sets the role's tabs: a role that allows none gets none.
    UpdateTopPanel();

    // The order matters: presses are handled by index, 2 for "New Car" and 4 for "Yard", and the
    // row count goes to the last panel. The 300 of panel 0 is only nominal, since that panel takes
    // the width the others leave.
    SetStatusPanels({
        {QStringLiteral("General"), 300},
        {QStringLiteral("Progress"), 100},
        {QStringLiteral("New Car"), 100},
        {QStringLiteral("New WEB Cmnt"), 100},
        {QStringLiteral("Yard"), 155},
        {QStringLiteral("Record Count"), 120},
    });

    // Has to come before the security entries below: they need mnuAdmin, and they bind to
    // placeholders that must already be in the menu.
    buildMainMenus();

    popLocation = new QMenu(this);
    popLocation->setObjectName(QStringLiteral("popLocation"));
    connect(popLocation, &QMenu::aboutToShow, this, &TfrmMain::popLocationPopup);

    BarcodeDispatcher = new TBarcodeDispatcher(MainBarcodeFrame(this), this);
    // Installed on the application object, the filter sees key events whichever window or dialog
    // has the focus.
    QCoreApplication::instance()->installEventFilter(BarcodeDispatcher);

    qxApplication().Title = GetLoginDomain() + QStringLiteral(" - ") + GetAppName();

    // The security editors take over their placeholders in the Admin menu.
    SecurityAdmin = new TSecurityAdmin(*this);
    // A function rather than a value, so the id is read when it is needed and not fixed at
    // construction.
    SecurityAdmin->AppId = [] { return qxApplication().AppId; };
    AddMenuEntries(SecurityAdmin->MenuEntries(mnuAdmin->objectName()));
}

// Any data module gets the base binding; the rest needs a TdmMain. The callbacks hold the bare
// pointer, so the data module must outlive their last call.
void TfrmMain::BindDataModule(TdmMainBASE *dataModule)
{
    // Runs first because the base takes the module's services; the four entries set below then
    // replace the base's, and the others stay.
    TfrmMainBase::BindDataModule(dataModule);
    auto *dm = qobject_cast<TdmMain *>(dataModule);
    if (!dm)
        return;
    connect(dm, &TdmMain::statusPanelRaised, this, [this](int panel) { SetPanelBevel(panel, pbRaised); });
    Services.GetUserSetting = [dm](const QString &name) { return dm->GetUserSetting(name); };
    // Only a result of 1 counts as written; every other value becomes false.
    Services.SetUserSetting = [dm](const QString &name, const QString &value) {
        return dm->SetUserSetting(name, value) == 1;
    };
    Services.IsPrivilegedUser = [dm] { return dm->IsPrivilegedUser(); };
    Services.DataAccessEnabled = [dm] { return dm->DataAccessEnabled; };

    m_dataModule = dm;
    BindBarcodeDataModule(BarcodeDispatcher->Frame, dm);
    SecurityAdmin->Connection = [dm] { return dm->DataConnection(); };
    dm->SessionWindow.SetTabs = [this](const QString &commaText) { return SetRoleTabs(commaText); };
    dm->SessionWindow.TabCount = [this] { return tabMain->Tabs().Count(); };
    dm->SessionWindow.SelectFirstTab = [this] { OpenFirstTab(); };
    dm->SessionWindow.ApplyUserSecurity = [this](int userId, int roleId) { return ApplyUserSecurity(userId, roleId); };
    dm->SessionWindow.ApplyFormSecurity = [this](int userId, int roleId) { return ApplyFormSecurity(userId, roleId); };
    dm->SessionWindow.BuildYardMenu = [this, dm] {
        dm->BuildYardFilterMenu(
            popLocation, [this](QAction *item) { YardFilterClick(item); }, [this] { SaveYardViewClick(); });
        // With no default yard the map menu is created here. ExecuteAction checks the enabling
        // rule first, so a disabled action does nothing.
        if (dm->Session.DefaultYardId == 0)
            ExecuteAction(actCreateMapMenu);
    };
    // Goes through the menu's action, which is its entry in the menu bar; setVisible on the QMenu
    // itself would pop it up.
    dm->SessionWindow.SetAdminMenuVisible = [this](bool visible) { mnuAdmin->menuAction()->setVisible(visible); };
    dm->SessionWindow.CreateVBMenu = [this] { ExecuteAction(actVBMenuCreate); };
    dm->SessionWindow.SetEndAuctionCaption = [this](const QString &caption) { actEndAuction->setText(caption); };
}

bool TfrmMain::ApplyUserSecurity(int userId, int roleId)
{
    // Without a data module or a connection the result is false with no message; the message below
    // is for rules that failed to load.
    if (!m_dataModule || !m_dataModule->DataConnection())
        return false;
    DebugLog(QStringLiteral("Load User Security"), QStringLiteral("Start"));
    const TSecurityLoadResult loaded =
        LoadUserSecurity(Security, *m_dataModule->DataConnection(), qxApplication().AppId, userId, roleId);
    if (!loaded.ok) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("The security rules could not be loaded; the program ends.\n\n") + loaded.error);
        return false;
    }
    DebugLog(QStringLiteral("Applying Forms ..."));
    const QList<TfrmMDIChildBase *> children = MDIChildren();
    for (TfrmMDIChildBase *child : children)
        ApplyWindowSecurity(Security, child);
    // Every other form, editor and dialog: those that exist now, and each one as it is shown.
    m_securityGuard = std::make_unique<TSecurityGuard>(Security);
    // Covers windows already open. The guard is kept in a member because it must go on serving
    // windows shown after this call returns.
    m_securityGuard->ApplyToOpenWindows();
    DebugLog(QStringLiteral("Applying Forms FINISHED."));
    return true;
}

// Both ids are unused: the rules come from Security, which ApplyUserSecurity has to have filled
// beforehand.
bool TfrmMain::ApplyFormSecurity(int userId, int roleId)
{
    Q_UNUSED(userId)
    Q_UNUSED(roleId)
    DebugLog(QStringLiteral("Load User Form frmMain Security"));
    return Security.ApplySecurityByName(this, QStringLiteral("frmMain"));
}

bool TfrmMain::SetRoleTabs(const QString &commaText)
{
    // Text of blanks only counts as empty too, and the present tabs stay.
    if (commaText.trimmed().isEmpty())
        return false;
    // None is selected yet: the first tab opens once the session may read data.
    tabMain->Tabs().SetCommaText(commaText);
    UpdateTopPanel();
    return true;
}

void TfrmMain::tabMainChange(int newTab, bool &allowChange)
{
    // The base goes first so that ActiveMDIChild below already reflects the new tab.
    TfrmMainBase::tabMainChange(newTab, allowChange);
    // A tab change before data access is enabled leaves FirstTabChange set, so it does not use up
    // the one notification.
    if (!FirstTabChange || !Services.DataAccessEnabled || !Services.DataAccessEnabled())
        return;
    const QList<TfrmMDIChildBase *> children = MDIChildren();
    for (TfrmMDIChildBase *window : children)
        window->FirstTabChangeAfterLogin();
    TfrmMDIChildBase *child = ActiveMDIChild();
    // The test on newTab protects the index, as -1 means no tab. Blanks and case are ignored: a
    // tab " assignments" matches the caption "Assignments".
    if (newTab >= 0 && child
        && child->Caption().trimmed().compare(tabMain->Tabs()[newTab].trimmed(), Qt::CaseInsensitive) == 0)
        child->FirstShownAfterLogin();
    FirstTabChange = false;
}

// ---- Status bar -----------------------------------------------------------------------------

void TfrmMain::stbMainMouseDown(int panel, const QPoint &globalPos)
{
    // Only a raised panel reacts. Lowering it acknowledges the signal, so a second press does
    // nothing until the data module raises it again.
    if (panel == 2 && PanelBevel(2) == pbRaised) {
        SetPanelBevel(2, pbLowered);
        SetPanelText(2, QStringLiteral("New Car"));
        // Paints at once, so the lowered panel is visible before the tab change starts.
        stbMain->repaint();
        SelectTab(QStringLiteral("Assignments"));
        return;
    }
    if (panel != 4)
        return;
    auto *list = qobject_cast<TfrmChildCarData *>(ActiveMDIChild());
    // Only a list whose rows can be restricted by yard offers the yard choice.
    if (list && list->HasYardFilter())
        popLocation->popup(globalPos);
}

// Runs on aboutToShow, so the items are brought up to date for the list in front each time the
// popup opens.
void TfrmMain::popLocationPopup()
{
    if (auto *list = qobject_cast<TfrmChildCarData *>(ActiveMDIChild()))
        list->UpdateYardMenu(popLocation);
}

void TfrmMain::notYardList()
{
    Interaction().Inform(this, QStringLiteral("Information"),
                         QStringLiteral("The Current TAB does not support Yard Filterring !!!"));
}

void TfrmMain::YardFilterClick(QAction *item)
{
    // The window in front is looked up again at the click; the cast gives null both for no window
    // and for one that is not a vehicle list.
    auto *list = qobject_cast<TfrmChildCarData *>(ActiveMDIChild());
    if (!list) {
        notYardList();
        return;
    }
    list->ApplyYardFilter(item->statusTip(), item->text());
}

void TfrmMain::SaveYardViewClick()
{
    auto *list = qobject_cast<TfrmChildCarData *>(ActiveMDIChild());
    if (!list) {
        notYardList();
        return;
    }
    list->SaveYardFilter();
}

// ---- Showing and closing --------------------------------------------------------------------

void TfrmMain::FormShow()
{
    SetPanelText(0, QStringLiteral("PLEASE WAIT!  Zelto Is Loading..."));
    // Draws the text immediately; an ordinary update would wait for the event loop.
    repaint();
    if (!GetCommandLineSwitch(QStringLiteral("HANDHELD"), QString(), true, QCoreApplication::arguments())
             .trimmed()
             .isEmpty()) {
        TfrmHandHeldMode dialog(this, m_dataModule);
        dialog.exec();
    }
}

bool TfrmMain::FormCloseQuery()
{
    return ConfirmExit();
}

bool TfrmMain::ConfirmExit()
{
    // A forced close disarms the question before anything is read or asked.
    if (Services.ClosingForced && Services.ClosingForced())
        PromptOnExitArmed = false;
    if (!PromptOnExitArmed)
        return true;
    if (PromptOnExitSetting == -1) {
        bool isNumber = false;
        const QString value = Services.GetUserSetting ? Services.GetUserSetting(QStringLiteral("PromptOnExit")) : QString();
        // Text that is not a number, including an empty or missing setting, becomes 0 and means no
        // question: "1" asks, "0" and "yes" do not.
        PromptOnExitSetting = value.trimmed().toInt(&isNumber);
        if (!isNumber)
            PromptOnExitSetting = 0;
    }
    if (PromptOnExitSetting <= 0)
        return true;
    // Answering No leaves the question armed, so the next attempt to close asks again.
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"), QStringLiteral("Are you sure you want to exit Zelto?")))
        return false;
    PromptOnExitArmed = false;
    return true;
}

bool TfrmMain::FormClose()
{
    // The base can still refuse the close; nothing is stored then.
    if (!TfrmMainBase::FormClose())
        return false;
    if (Services.IsPrivilegedUser && Services.IsPrivilegedUser() && Services.SetUserSetting) {
        // The frame's outer position and size, also while maximised.
        const QRect frame = frameGeometry();
        const std::pair<const char *, int> values[] = {
            {"MainFormLeft", frame.x()},
            {"MainFormTop", frame.y()},
            {"MainFormHeight", frame.height()},
            {"MainFormWidth", frame.width()},
        };
        for (const auto &[name, value] : values) {
            // A failed write is only logged; the remaining values are still tried and the window
            // closes anyway.
            if (!Services.SetUserSetting(QString::fromLatin1(name), QString::number(value)))
                DebugLog(QStringLiteral("Window position not saved"), QString::fromLatin1(name));
        }
    }
    return true;
}
