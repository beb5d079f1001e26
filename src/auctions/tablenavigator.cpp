/*
 * Builds a toolbar of seven actions that move the current row of a table, close its open cell
 * editor with or without keeping the typed text, and read the rows again. The four moves and the
 * refresh end in moveTo, which leaves the move to GoToRow when the window has set it. Post and
 * cancel go through the grid's item delegate. The enabled states are computed only in
 * UpdateButtons, so it has to be called again after the rows or Editable change.
 */
#include "auctions/tablenavigator.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QTableWidget>

TTableNavigator::TTableNavigator(QTableWidget *grid, QWidget *parent)
    : QToolBar(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("dbNavigator"));
    const auto button = [this](const char *name, const QString &text) {
        QAction *action = addAction(text);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    nbFirst = button("nbFirst", QStringLiteral("First"));
    nbPrior = button("nbPrior", QStringLiteral("Prior"));
    nbNext = button("nbNext", QStringLiteral("Next"));
    nbLast = button("nbLast", QStringLiteral("Last"));
    nbPost = button("nbPost", QStringLiteral("Post"));
    nbCancel = button("nbCancel", QStringLiteral("Cancel"));
    nbRefresh = button("nbRefresh", QStringLiteral("Refresh"));
    connect(nbFirst, &QAction::triggered, this, [this] { moveTo(0); });
    // With no current row currentRow() is -1, so Prior and Next both go to row 0.
    connect(nbPrior, &QAction::triggered, this, [this] { moveTo(std::max(m_grid->currentRow() - 1, 0)); });
    connect(nbNext, &QAction::triggered, this, [this] { moveTo(std::min(m_grid->currentRow() + 1, m_grid->rowCount() - 1)); });
    connect(nbLast, &QAction::triggered, this, [this] { moveTo(m_grid->rowCount() - 1); });
    connect(nbPost, &QAction::triggered, this, [this] { finishEditing(true); });
    connect(nbCancel, &QAction::triggered, this, [this] { finishEditing(false); });
    connect(nbRefresh, &QAction::triggered, this, [this] {
        // Taken before the refresh, since refilling the grid can change its current row.
        const int row = m_grid->currentRow();
        if (RefreshStep)
            RefreshStep();
        // With fewer rows than before the last one is taken: from row 7 with 5 rows left, row 4.
        // An empty grid gives -1, which moveTo ignores.
        moveTo(std::min(row, m_grid->rowCount() - 1));
    });
    UpdateButtons();
}

void TTableNavigator::UpdateButtons()
{
    const bool rows = m_grid->rowCount() > 0;
    for (QAction *move : {nbFirst, nbPrior, nbNext, nbLast})
        move->setEnabled(rows);
    nbPost->setEnabled(rows && Editable);
    nbCancel->setEnabled(rows && Editable);
}

void TTableNavigator::moveTo(int row)
{
    if (row < 0)
        return;
    if (GoToRow)
        GoToRow(row);
    else
        m_grid->setCurrentCell(row, std::max(m_grid->currentColumn(), 0));
}

QWidget *TTableNavigator::openEditor() const
{
    // A closed editor is hidden before it goes; the one left shown is being typed in.
    const QList<QWidget *> editors = m_grid->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors)
        if (!editor->isHidden())
            return editor;
    return nullptr;
}

void TTableNavigator::finishEditing(bool post)
{
    QWidget *editor = openEditor();
    if (!editor)
        return;
    QAbstractItemDelegate *delegate = m_grid->itemDelegate();
    // The commit makes the view write the editor's value to the cell, so it has to come before the
    // close, which lets the editor go.
    if (post)
        Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, post ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::RevertModelCache);
}
