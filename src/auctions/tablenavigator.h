#pragma once

#include <QToolBar>

#include <functional>

class QAction;
class QTableWidget;

// The navigator of a window whose rows are a table of its own: first, prior, next and last row,
// post and cancel of the cell being typed, and refresh. It has no insert or delete: these
// windows make and remove rows through their own actions.
class TTableNavigator : public QToolBar
{
    Q_OBJECT

public:
    TTableNavigator(QTableWidget *grid, QWidget *parent);

    QAction *nbFirst;
    QAction *nbPrior;
    QAction *nbNext;
    QAction *nbLast;
    QAction *nbPost;
    QAction *nbCancel;
    QAction *nbRefresh;

    // Whether cells can be typed in; without it post and cancel stay disabled.
    bool Editable = false;
    // Makes a row current as the window does (its details and photos follow); unset: the grid's
    // current cell moves.
    std::function<void(int row)> GoToRow;
    // Reads the rows again; the navigator then goes back to the row it left.
    std::function<void()> RefreshStep;

    // Enables the buttons for the rows shown.
    void UpdateButtons();

private:
    // The grid's open cell editor, or null.
    QWidget *openEditor() const;
    void finishEditing(bool post);
    void moveTo(int row);

    QTableWidget *m_grid;
};
