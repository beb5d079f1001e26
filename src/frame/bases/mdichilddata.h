#pragma once

#include "frame/datamodule/session.h"
#include "frame/bases/mdichildbase.h"

#include <QKeySequence>
#include <QStringList>

#include <functional>

class QAction;
class QFrame;
class QMenu;
class QTimer;
class QToolButton;
class TAstaClientDataSet;
class TDBGrid;
class TdmMainBASE;

// When a list action is enabled. An action that is not visible (hidden by the list or by the
// security rules) is never enabled, whatever its rule.
enum class TActionRule {
    Always,
    DataSetOpen,   // adsMaster is open
    OnlyOne,       // exactly one row is selected
    AtLeastOne,    // one or more rows are selected
    RepeatHistory, // the repeat history is not empty
    Pending,       // the window it opens is not part of the program yet: disabled, the hint says why
    Custom,        // the entry's own test
};

// One action of a list: the list's actions are a table of these, built by AddListActions.
// Each entry names the action, its caption, its enabling rule and what it does; the rest is
// added where needed: TListAction("actEdit", "Edit...", OnlyOne, edit).Key(Qt::Key_F2).
struct TListAction
{
    TListAction(const char *actionName, const QString &actionCaption, TActionRule actionRule,
                std::function<void()> actionHandler = {})
        : name(actionName), caption(actionCaption), rule(actionRule), handler(std::move(actionHandler))
    {
    }
    // A separator of the "&Action" menu (or of one of its sub-menus).
    static TListAction Separator(const QString &menu = QString())
    {
        TListAction entry(nullptr, QString(), TActionRule::Always);
        entry.subMenu = menu;
        return entry;
    }

    TListAction &Hint(const QString &text) { hint = text; return *this; }
    TListAction &Key(const QKeySequence &keys) { shortcut = keys; return *this; }
    TListAction &Repeat(int tag) { repeatTag = tag; return *this; }
    TListAction &Button(const char *objectName) { button = objectName; return *this; }
    TListAction &Menu(const QString &path) { subMenu = path; return *this; }
    TListAction &NotInMenu() { inMenu = false; return *this; }
    TListAction &Test(std::function<bool()> holds) { test = std::move(holds); return *this; }

    const char *name;             // objectName (the security model finds the action by it); null: a separator
    QString caption;
    TActionRule rule;
    std::function<void()> handler;
    QString hint;
    QKeySequence shortcut;
    int repeatTag = 0;            // above 0: each run goes to the repeat history
    const char *button = nullptr; // the objectName of its speed button on pnlTopInside, if any
    QString subMenu;              // where in the "&Action" menu: "" the menu itself, "A|B" nested
    bool inMenu = true;
    std::function<bool()> test;   // the rule Custom
};

// One column of a list's grid as the list declares it; the grid shows the declared columns in
// this order and hides the dataset's other fields, until the user's saved layout says otherwise.
struct TListColumn
{
    QString field;
    QString title;
    int width = 0; // characters; 0 keeps the field's own width
};

// The titles, widths and visibility of these fields of the open dataset, the others hidden.
void ApplyListFields(TAstaClientDataSet *dataSet, const QList<TListColumn> &columns);
// Shows only these fields of the open dataset, in this order, with their titles and widths.
void ApplyListColumns(TAstaClientDataSet *dataSet, TDBGrid *grid, const QList<TListColumn> &columns);

// Puts the entries of a menu named in order (by caption without "&"; "-" a separator) first, in
// that order; the entries the order does not name follow as they stood, after a separator.
void ArrangeMenu(QMenu *menu, const QStringList &order);

// The base of the list tab windows: a master dataset shown in gridMain and a detail dataset,
// opened on the first activation after login and re-read when the window comes back after
// three minutes away; the current row, the title sort and the grid layout survive refreshes.
class TfrmMDIChildData : public TfrmMDIChildBase
{
    Q_OBJECT

public:
    // How long a list may stay in the background before its next activation re-reads it.
    static constexpr int RefreshIntervalMs = 180000;

    explicit TfrmMDIChildData(QWidget *parent = nullptr);
    ~TfrmMDIChildData() override;

    // The data module whose connection the datasets use and to which the audit text goes.
    void SetDataModule(TdmMainBASE *dataModule) override;

    QFrame *pnlTop;
    QFrame *pnlTopInside;
    QFrame *pnlTopRight;
    QFrame *pnlClient;
    TDBGrid *gridMain;
    // The list's rows; each list window gives it its SQL.
    TAstaClientDataSet *adsMaster;
    TAstaClientDataSet *adsDetail;
    QTimer *tmrRefresh;
    QToolButton *btnRepeatLastAction;
    QToolButton *btnRepeatAllActions;
    QMenu *popRepeat;
    // The window's "&Action" menu, which the main window shows while the list is in front.
    QMenu *MainMenu1;

    QAction *actAdd;
    QAction *actEdit;
    QAction *actDelete;
    QAction *actRefreshData;
    QAction *actClearGridLayout;
    QAction *actRepeatLastAction;
    QAction *actRepeatAllActions;
    QAction *actRepeatClear;
    QAction *actRepeatGroup;

    // Actions of the window whose "Tag" property is above 0 (and whose "Category" property is
    // not "Repeat") go to the front of RepeatList each time they run.
    QList<QAction *> RepeatList;
    bool Repeating = false;

    // Builds the table's actions in order: menu items, speed buttons, short-cuts, enabling
    // rules and repeat tags. Returns them in table order (null for separators).
    QList<QAction *> AddListActions(const QList<TListAction> &table);
    // The grid's columns: their order and widths when the rows first arrive, their titles at every read.
    void SetColumns(const QList<TListColumn> &columns);
    const QList<TListColumn> &Columns() const { return m_columns; }
    // Whether the rule holds now for this list (visibility aside).
    bool RuleHolds(TActionRule rule, const std::function<bool()> &test = {}) const;
    QMenu *ActionMenu() const override { return MainMenu1; }

    // Enables the actions by their rules (also run as the "&Action" menu opens and before a repeat).
    void UpdateActions();

    // Key preview: Enter repeats the last action, the keypad's + the whole group. Both keys
    // are consumed, so they never reach a control of the window; true when the key was one.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // An editor stored this record: when the list shows that table, a list in front re-reads
    // the row (all rows when it is a new one); a list in the background marks itself stale.
    virtual void RecordChanged(const QString &table, const QVariant &key);
    // Reads the row with this key again through the list's query cut before its condition;
    // false when the row is not in the list or could not be read (nothing changed then).
    bool RereadRow(const QVariant &key);

    bool RefreshPending = false;
    bool FirstOpenDone = false;
    QString SavedWhyString;

    // ---- The list's hooks, in calling order ----
    virtual void BeforeFirstOpen() {}
    virtual void SaveCurrentKey();
    virtual void LocateSavedKey();
    // Run after an edit that was not cancelled; lists re-read that row.
    virtual void RefreshEditedRecord() {}
    virtual void InitAfterFirstOpen();
    virtual void SaveGridLayouts();
    virtual void SaveGridLayout(TDBGrid *grid);
    virtual void LoadGridLayout(TDBGrid *grid);
    // Re-reads the master rows; keepSort keeps the title sort, the current row stays by key.
    virtual void RefreshList(bool keepSort);
    virtual void ApplyGridSort();
    virtual QString GetKeyFieldName() const { return KeyFieldName; }
    // The field of each column of gridMain, in column order (grid printing starts from it).
    virtual QStringList GetGridFieldList() const;
    virtual void RefreshDetail();
    // Run by SettleCurrentRow once the current row is settled: lists re-read what they show of it.
    virtual void CurrentRowSettled() {}
    // The rules the grid paints rows by: HighlightRules, then whatever the base adds.
    virtual TArrayOfGridHighlights GridHighlightRules() const { return HighlightRules; }

    // ---- Called by the frame ----
    // Each time the tab window comes to the front / leaves it.
    virtual void FormActivate();
    virtual void FormDeactivate();
    // At program end: no list opens any more, layouts are saved, datasets closed.
    bool FormCloseQuery() override;
    bool IsActiveList() const { return m_active; }

    // After rows were read, hidden, shown or dropped: the current row is one the grid shows (the
    // next shown one, else the one before, when a filter hides it) or there is none when no row
    // is shown; the selection, the detail of the current row and the actions follow.
    void SettleCurrentRow();
    // Whether the list has a current row the user sees.
    bool HasShownCurrentRow() const;
    // The current row leaves the list, nothing written (what was done to it took it out of
    // this list); the next row shown becomes current.
    void DropCurrentRow();

    // Where a run over the selected rows ended early: the place of the failing row in the
    // selection (from 1, 0 when the run went through), the number selected, the row's name and
    // what failed. The rows before Place are done, the ones after it were not touched.
    struct TRowRunStop {
        int Place = 0;
        int Count = 0;
        QString Row;
        QString Message;
    };
    // Runs procedure once for each selected row of gridMain, the dataset standing on it; false
    // when one of them threw: the rest are skipped and the user is told which row stopped the
    // run and how many were done (a run that stops without a word leaves the user believing
    // every row was handled).
    bool ForEachSelectedRow(const QString &statusFormat, const std::function<void()> &procedure);
    // The stop of the last run (Place 0 when it went through).
    const TRowRunStop &LastRowRunStop() const { return m_rowRunStop; }
    // Whether a run over the selected rows is under way: the row helpers of the lists throw
    // then, so that a failing row ends the run and the run tells it with its place.
    bool InSelectedRowRun() const { return m_inRowRun; }
    static QString RowRunStopText(const TRowRunStop &stop);

    // The action handlers (also reachable through the actions).
    void actEditExecute();
    void actAddExecute();
    void actDeleteExecute();
    void actRefreshDataExecute();
    void actClearGridLayoutExecute();
    void tmrRefreshTimer();
    void actRepeatLastActionExecute();
    void actRepeatAllActionsExecute();
    void actRepeatClearExecute();

protected:
    void actionEvent(QActionEvent *event) override;
    // Around every open of adsMaster.
    virtual void adsMasterBeforeOpen() {}
    virtual void adsMasterAfterOpen();
    // Opens adsMaster with its before/after hooks; exceptions reach the caller.
    void OpenMaster();
    // Whether the data module lets lists read rows.
    bool DataAccessEnabled() const;
    // The session of the data module; an empty one (pool 0) without a data module.
    const TSession &Session() const;
    // The pool of the session, for the ":pool_id" of a re-read row; 0 without a session.
    int SessionPoolId() const { return Session().PoolId; }
    // The key of the current row, invalid when there is none or a filter hides it.
    QVariant CurrentKey() const;
    // How a stopped run names its failing row (the current one) to the user.
    virtual QString RowRunName() const;

private:
    void actionRan(QAction *action);
    void showRepeatCaptions();
    // Runs the actions with Repeating set; stops before anything runs when one is disabled.
    void repeat(const QList<QAction *> &actions);

    void applyColumns();
    QMenu *actionSubMenu(const QString &path);

    struct Rule
    {
        QAction *action;
        TActionRule rule;
        std::function<bool()> test;
    };
    QList<Rule> m_rules;
    QList<TListColumn> m_columns;
    bool m_active = false;
    // An edit of this list's own editor runs: it re-reads the row itself when the editor ends.
    bool m_editing = false;
    bool m_inRowRun = false;
    TRowRunStop m_rowRunStop;
};
