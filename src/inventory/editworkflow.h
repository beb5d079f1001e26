#pragma once

#include "frame/bases/editgrid.h"

class QComboBox;
class QPushButton;
class TDBMemo;

// "Edit Workflow": the pool's saved searches of the User Items tab (string type 34: a caption,
// a condition, a group and an order; a row without a condition heads its group), and which of
// them each user of the pool may use (the user setting ALLOWED_USER_SEARCHES). Execute takes 0
// for all the pool's rows. Only administrators write either; the database refuses the others.
class TfrmEditWorkflow : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditWorkflow(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TDBMemo *txtSValue;
    QComboBox *txtUser;
    TAstaClientDataSet *adsAppUsers;
    TAstaClientDataSet *adsUserSearches;
    TDBGrid *gridUserSearches;
    QPushButton *btnSaveUserSearches;
    QPushButton *btnSelectAll;
    QPushButton *btnUnselectAll;

    // The pool whose searches are edited (its code), set by the caller.
    QString PoolCode;

    int Execute(int id) override;
    // Shows the user's searches selected in the lower grid; an empty name closes it.
    void txtUserChange();
    // Stores the selected searches' ids, in the order they were selected, as the user's
    // allowed searches; none selected removes the setting. False when it was not stored.
    bool btnSaveUserSearchesClick();

protected:
    void InitOnFirstShow() override;

private:
    // The id of the search on a row of the lower grid (0 for none).
    qint64 searchIdAt(int row) const;

    // The ids of the selected searches, in the order they were selected.
    QList<qint64> m_selectionOrder;
};
