#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QSpacerItem;
class QStatusBar;
class TAstaClientDataSet;
class TdmMainBASE;
class TfrmMDIChildBase;
class TScreenCapture;
class TfrmHelpViewer;
class TzrTabSet;

// What the main window asks of the session. The data module supplies it when it is bound;
// tests set their own. An empty entry means the service is not there.
struct TFrameServices
{
    // A setting of the logged-in user.
    std::function<QString(const QString &name)> GetUserSetting;
    // True when the setting was written.
    std::function<bool(const QString &name, const QString &value)> SetUserSetting;
    std::function<bool()> IsPrivilegedUser;
    // 0 changed, 1 invalid password, anything else failed.
    std::function<int(const QString &currentPassword, const QString &newPassword)> ChangePassword;
    // A self-update is under way: the program must keep running until it is done.
    std::function<bool()> SelfUpdateRunning;
    // The first login has loaded the session.
    std::function<bool()> DataAccessEnabled;
    // The program is being closed by the server or the waiting dialog's Exit: no questions.
    std::function<bool()> ClosingForced;
};

// One entry of the main window's menus: where it goes, what it shows, when it is enabled and
// what it does. The entries are the menu; nothing else builds menu items by hand.
struct TMenuEntry
{
    QString menu;    // objectName of the menu the item goes into; empty: an action without item
    QString name;    // objectName of the action (the security model finds it by this name)
    QString caption;
    QString hint;
    QKeySequence shortcut;
    std::function<bool()> enabled; // empty: always enabled
    std::function<void()> handler; // empty: the item has no behaviour of its own
    bool subMenu = false;          // a sub-menu named name, for the entries that follow
    // The item is there with its caption, disabled, until the window it opens exists: a later
    // entry of the same name (a subsystem's registration) gives it its handler, and its rule
    // and hint unless the later entry brings its own.
    bool placeholder = false;
};

// One panel of the status bar as designed: its first text and its width in pixels.
struct TStatusPanel
{
    QString text;
    int width = 50;
};

// The multi-document frame: a title strip whose tab strip chooses which tab window is in front,
// the area the tab windows live in, a status bar shared by every window as the status line, and
// the File and Help menus.
class TfrmMainBase : public QMainWindow
{
    Q_OBJECT

public:
    enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

    explicit TfrmMainBase(QWidget *parent = nullptr);
    ~TfrmMainBase() override;

    QMenuBar *mnuMain;
    QMenu *mnuFile;
    QMenu *mnuHelp;
    QLabel *pnlTop;
    TzrTabSet *tabMain;
    QMdiArea *mdiArea;
    QStatusBar *stbMain;
    QAction *actPrinterSetup;
    QAction *actClose;
    QAction *actChangePassword;
    QAction *actWhatsNew;

    TFrameServices Services;
    // The capture keys Ctrl+Shift+F1 .. F5 (tutorial frames, clipboard, mail to support).
    TScreenCapture *ScreenCapture;

    // Where the help file, the news and the manuals are: the program folder's "Shared" folder.
    QString SharedDir;
    // The user's guide (Markdown) that "Contents..." and "Search..." show in the help window.
    QString HelpFile;

    // Connects the data module's status, painting and connection events to this window and
    // takes its services.
    virtual void BindDataModule(TdmMainBASE *dataModule);

    // Takes a tab window in: it lives maximised in the frame from now on.
    void AddMDIChild(TfrmMDIChildBase *child);
    // The tab window in front; null when none has been shown.
    TfrmMDIChildBase *ActiveMDIChild() const;
    QList<TfrmMDIChildBase *> MDIChildren() const;

    // Selects the first tab whose text, trimmed and in upper case, equals the name so treated;
    // no such tab: nothing happens.
    void SelectTab(const QString &name);
    // Brings the first tab window whose caption matches the text (compared as in SelectTab) to
    // the front, maximised; none: nothing.
    void ShowChildByCaption(const QString &text);
    // The text of the selected tab; empty when none is selected.
    QString GetCurrentTab() const;
    // Selects the first tab by its caption.
    virtual void OpenFirstTab();
    // Makes room for the title strip's caption after the tab list changed.
    void UpdateTopPanel();

    // ---- Status bar ----

    // Replaces the panels; panel 0 takes the width the others leave.
    void SetStatusPanels(const QList<TStatusPanel> &panels);
    int PanelCount() const { return int(m_panels.size()); }
    QLabel *Panel(int index) const;
    QString PanelText(int index) const;
    // Panels that do not exist are skipped: every window writes the status line.
    void SetPanelText(int index, const QString &text);
    TStatusPanelBevel PanelBevel(int index) const;
    void SetPanelBevel(int index, TStatusPanelBevel bevel);
    // Control hints go to panel 0 while this is on.
    bool AutoHint() const { return m_autoHint; }
    void SetAutoHint(bool on) { m_autoHint = on; }

    // The last panel: "All Rows: 5" for total below 0, "5 of 0" for total 0, else
    // "5 of 20 ( 25.0% )"; repainted at once.
    void ShowRowCount(int count, int total);
    // Panel 1 follows the server reply being read: "Connecting..." for expected -1, the
    // percentage received of a large reply (above 4096 bytes), empty otherwise.
    void ShowReadProgress(qint64 expected, qint64 received);
    // The reply being read is large enough to show its progress.
    bool TransferLarge = false;
    qint64 ExpectedSize() const { return m_expectedSize; }
    qint64 ReceivedSize() const { return m_receivedSize; }

    // ---- Menus ----

    // A menu of the menu bar (before Help, which stays last) or a sub-menu of parent.
    QMenu *AddMenu(const QString &name, const QString &caption, QMenu *parent = nullptr);
    // Builds the entries' actions into their menus, in table order. An entry named like a
    // placeholder already there binds to the placeholder instead of adding an item.
    void AddMenuEntries(const QList<TMenuEntry> &entries);
    // Runs every action's enabling rule (done whenever a menu opens). An action with a rule is
    // never enabled while hidden, so that what the security model hides cannot run by its
    // shortcut or from code either.
    void UpdateActions();
    // Runs the action as the platform runs an action from code: its enabling rule first, then
    // its handler only when it is enabled. True when it ran.
    bool ExecuteAction(QAction *action);
    // The dataset of the grid that has the focus (or holds it); null when none.
    static TAstaClientDataSet *FocusedDataSet();
    // The hint of an item whose window is not part of this version yet.
    static QString PlaceholderHint();

    // Opens a local file or an http(s) address with the desktop; anything else is refused.
    bool OpenDocument(const QUrl &url);

Q_SIGNALS:
    // Files dropped on the window, as full paths; the tab window in front has been offered
    // them (StoreDroppedFiles) already.
    void filesDropped(const QStringList &fileNames);

protected:
    // The change of the tab strip to newTab: the title strip and the window in front follow.
    virtual void tabMainChange(int newTab, bool &allowChange);
    // Asked before the window closes; false keeps it open.
    virtual bool FormCloseQuery();
    // Runs when the window closes; false keeps it open.
    virtual bool FormClose();
    // The first showing of the window.
    virtual void FormShow();

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // A press on a status panel.
    virtual void stbMainMouseDown(int panel, const QPoint &globalPos);

    void ShowPlainMessage(const QString &text);

private:
    QList<TMenuEntry> baseMenuEntries();
    void changePassword();
    // Shows the guide in the help window; search puts the cursor into its find box.
    void openHelpFile(bool search);
    void openSharedFile(const QString &fileName, bool asHelp);
    // A web page whose address is the INI's [Help] key (the default when not set).
    void openWebPage(const QString &key, const QString &defaultUrl);
    void copyTabList();
    // Shows the "&Action" menu of the tab window in front in the main menu.
    void mergeActionMenu(TfrmMDIChildBase *child);
    // The status line's count is the front window's: its last count, or the panel's caption
    // until it has counted.
    void showFrontRowCount();

    QSpacerItem *m_captionRoom;
    QList<QLabel *> m_panels;
    QStringList m_panelCaptions;
    QList<int> m_panelWidths;
    QList<std::pair<QAction *, std::function<bool()>>> m_enablingRules;
    // Placeholders not bound yet, with the rule and the hint of the table they take once bound.
    struct TPlaceholder
    {
        std::function<bool()> rule;
        QString hint;
    };
    QHash<QAction *, TPlaceholder> m_placeholders;
    QPointer<TfrmMDIChildBase> m_front;
    QList<QPointer<QMenu>> m_mergedMenus;
    QPointer<TdmMainBASE> m_dataModule;
    QPointer<TfrmHelpViewer> m_helpViewer;
    bool m_autoHint = true;
    bool m_shown = false;
    qint64 m_expectedSize = 0;
    qint64 m_receivedSize = 0;
};
