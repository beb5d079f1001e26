#pragma once

#include "mdichildbase.h"

#include <QStringList>

#include <functional>

class QAction;
class QFrame;
class QTimer;
class TAstaClientDataSet;
class TDBGrid;
class TdmMainBASE;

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
    void SetDataModule(TdmMainBASE *dataModule);
    TdmMainBASE *DataModule() const { return m_dataModule; }

    QFrame *pnlTop;
    QFrame *pnlTopInside;
    QFrame *pnlTopRight;
    QFrame *pnlClient;
    TDBGrid *gridMain;
    // The list's rows; each list window gives it its SQL.
    TAstaClientDataSet *adsMaster;
    TAstaClientDataSet *adsDetail;
    QTimer *tmrRefresh;

    QAction *actAdd;
    QAction *actEdit;
    QAction *actDelete;
    QAction *actRefreshData;
    QAction *actClearGridLayout;
    QAction *actRepeatLastAction;
    QAction *actRepeatAllActions;
    QAction *actRepeatClear;

    // Actions of the window whose "Tag" property is above 0 (and whose "Category" property is
    // not "Repeat") go to the front of RepeatList each time they run.
    QList<QAction *> RepeatList;
    bool Repeating = false;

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

    // ---- Called by the frame ----
    // Each time the tab window comes to the front / leaves it.
    virtual void FormActivate();
    virtual void FormDeactivate();
    // At program end: no list opens any more, layouts are saved, datasets closed.
    virtual bool FormCloseQuery();

    // Runs procedure once for each selected row of gridMain, the dataset standing on it; false
    // when one of them threw (the rest are skipped).
    bool ForEachSelectedRow(const QString &statusFormat, const std::function<void()> &procedure);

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
    // Enables the actions by their rules (also run before each use).
    void UpdateActions();
    // The key of the current row, invalid when there is none.
    QVariant CurrentKey() const;

private:
    void actionRan(QAction *action);
    void showRepeatCaptions();
    // Runs the actions with Repeating set; stops before anything runs when one is disabled.
    void repeat(const QList<QAction *> &actions);

    TdmMainBASE *m_dataModule = nullptr;
};
