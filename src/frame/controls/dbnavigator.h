#pragma once

#include <QPointer>
#include <QString>
#include <QToolBar>

#include <functional>

class QAction;
class TAstaClientDataSet;

// The buttons under or above a grid that edits its table in place: first, prior, next, last,
// insert, delete, post, cancel and refresh, enabled as the dataset allows. A row is written
// when it is posted; a failed write is shown and the row stays in edit with the user's values.
class TDBNavigator : public QToolBar
{
    Q_OBJECT

public:
    explicit TDBNavigator(QWidget *parent = nullptr);

    void SetDataSet(TAstaClientDataSet *dataSet);
    TAstaClientDataSet *DataSet() const { return m_dataSet; }

    // The sequence a new row takes its id (KeyField) from before anything is typed; empty: the
    // row is written without one and the database gives it.
    QString SequenceName;
    QString KeyField = QStringLiteral("id");
    // What the insert, delete, post and refresh buttons run in place of the navigator's own
    // steps, for a window with rules of its own (unset: InsertRow and the others).
    std::function<void()> InsertStep, DeleteStep, PostStep, RefreshStep;

    QAction *nbFirst;
    QAction *nbPrior;
    QAction *nbNext;
    QAction *nbLast;
    QAction *nbInsert;
    QAction *nbDelete;
    QAction *nbPost;
    QAction *nbCancel;
    QAction *nbRefresh;

    bool InsertRow();
    bool PostRow();
    bool DeleteRow();
    // Re-reads the rows and returns to the row that was current (by its key, else its place).
    bool RefreshRows();
    // What the last failure said (empty after a success).
    QString LastMessage() const { return m_lastMessage; }

private:
    bool attempt(const std::function<void()> &step);
    void updateButtons();

    QPointer<TAstaClientDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    QString m_lastMessage;
};
