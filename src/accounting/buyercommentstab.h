#pragma once

#include <QWidget>

class QAction;
class TDBMemo;
class TfrmBuyerPayments;

// "Bidder Comments" of the buyer payment desk: the bidder's comments, newest first, with the
// whole text of the current one below the list. "Add/Edit Comments" (also a double click on the
// list) opens the bidder's comments editor, which writes under the comment rules the database
// holds, and reads the list again. Built by the desk, which owns it.
class TBuyerCommentsTab : public QWidget
{
    Q_OBJECT

public:
    explicit TBuyerCommentsTab(TfrmBuyerPayments *desk);

    QAction *actEditComments;
    TDBMemo *memComment; // the current comment, read only

    void EditComments();
    void UpdateActions();

private:
    TfrmBuyerPayments *m_desk;
};
