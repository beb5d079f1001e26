#pragma once

#include "frame/bases/mdichilddata.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QComboBox;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;
class TAstaClientDataSet;
class TDBGrid;
class TdmMain;
class TSlidePanel;

// The base of the modal windows that show and edit the rows of one query in a grid: a filter
// box (filters applied locally or through the query's "filter" macro), a navigator, title
// sorting, grid printing, a refresh that keeps the current row, an optional master id given to
// Execute (the query's parameter "id") and the audit text while the window is active.
//
// Rows are posted one at a time through adsMaster's update table. A new row takes its id from
// the table's sequence (SequenceName) before it is posted. A row is deleted only when the
// descendant's in-use count (InUseCountSQL) reads 0; a count that fails or reads anything else
// refuses the delete.
class TfrmEditGrid : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmEditGrid(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
    ~TfrmEditGrid() override;

    void SetDataModule(TdmMain *dataModule);
    TdmMain *DataModule() const { return m_dataModule; }

    QWidget *pnlTop;
    QComboBox *cmbFilter;
    QToolBar *dbNavigator;
    QToolButton *btnPrintGrid;
    QWidget *pnlCenter;
    TDBGrid *Grid;
    TSlidePanel *pnlEdit;
    QWidget *pnlBottom;
    QPushButton *btnOk;
    TAstaClientDataSet *adsMaster;
    TAstaClientDataSet *adsTemp;
    QAction *actRefreshGrid;
    // The navigator's buttons.
    QAction *nbFirst;
    QAction *nbPrior;
    QAction *nbNext;
    QAction *nbLast;
    QAction *nbInsert;
    QAction *nbDelete;
    QAction *nbPost;
    QAction *nbCancel;
    QAction *nbRefresh;

    QString SavedWhyString;
    QString SavedHint;
    int ButtonSpacing = 4;
    QStringList FilterCaptions;
    QStringList FilterTexts;
    QStringList FilterExtras;
    int Id = -1;
    bool FirstShow = true;
    bool KeepData = false;
    bool RefreshOnShow = true;
    bool LocalFilters = true;
    QString IdFieldName = QStringLiteral("id");
    QVariant SavedBookmark;
    // The sequence new rows take their id from; empty: the descendant gives ids itself.
    QString SequenceName;
    // Asked before a row is deleted (Yes/No).
    bool ConfirmDelete = true;

    // The macro of adsMaster that receives a query filter, and the condition of "All".
    static inline const QString FilterMacro = QStringLiteral("filter");
    static inline const QString NoFilter = QStringLiteral("1=1");

    virtual void InitOnFirstShow();
    virtual QString GetPrintTitle(const QString &title) const;
    virtual void AddFilters();
    // Shows the window modally for the master id (-1: all rows); returns when it closes.
    virtual int Execute(int id);
    virtual void ExecuteDefault();

    // Filter texts are code: with LocalFilters "FIELD=value", "FIELD<>value" and "FIELD is
    // [not] null" conditions joined by "and" and "or", in parentheses where wanted (a value may
    // be in single quotes); otherwise a SQL condition built from fixed parts and quoted values
    // only.
    void AddFilter(const QString &caption, const QString &filterText, const QString &extra = QString());
    void ReloadFilters();
    QStringList GetGridFieldList() const;
    void SaveBookmark();
    void RestoreBookmark();

    // The in-use count of the current row: SQL with the parameter "id" that returns one number;
    // empty when rows are never counted.
    virtual QString InUseCountSQL() const { return QString(); }
    // The refusal of a row that is in use.
    virtual QString InUseMessage(qint64 count) const;
    // Why the row being edited may not be posted; empty when it may.
    virtual QString PostRefusal() const { return QString(); }
    // Why the current row may not be deleted; empty when it may (asked before the in-use count).
    virtual QString DeleteRefusal() const { return QString(); }
    // The grid's columns in this order with these titles; the other fields are hidden. Applied
    // each time adsMaster opens.
    void SetColumns(const QList<TListColumn> &columns);
    // Inserts a row with its sequence id (false, message shown, when no id could be taken).
    bool InsertRow();
    // Posts the row being edited; false with the database's message shown when it failed.
    bool PostRow();
    // Deletes the current row after its in-use count; false when refused, declined or failed.
    bool DeleteRow();
    // What the last refusal or failure said (empty after a success).
    QString LastMessage() const { return m_lastMessage; }

    // The row passes the local filter text.
    bool RowPassesLocalFilter(int row, const QString &filterText) const;

public Q_SLOTS:
    void cmbFilterChange();
    void btnOkClick();
    void btnPrintGridClick();
    void actRefreshGridExecute();
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void FormShow();
    void applyLocalFilter();
    // Shows the message (critical box titled "Error") and keeps it as LastMessage.
    void refuse(const QString &message);
    // Runs the step; a database error is refused (shown) and answers false.
    bool attempt(const std::function<void()> &step);
    // The next value of a sequence (a plain name from code); throws EDatabaseError.
    qint64 NextSequenceValue(const QString &sequenceName);

private:
    void updateNavigator();
    void applyColumns();
    qint64 nextSequenceValue();

    TdmMain *m_dataModule = nullptr;
    QString m_localFilter;
    QList<TListColumn> m_columns;
    QString m_lastMessage;
    bool m_whySaved = false;
};
