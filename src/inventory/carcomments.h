#pragma once

#include "frame/bases/editgrid.h"
#include "inventory/commentrules.h"

class QMenu;
class TDBCheckBox;
class TDBMemo;

// Where the comments of one kind of owner are kept: the query (parameter "id" = the owner), the
// table rows are written to, its owner key column, its id sequence, and the string type of its
// canned comments.
struct TCommentSource
{
    QString sql;
    QString table;
    QString keyColumn;
    QString sequence;
    int stringType = 16;
};

// The comments of one owner alone (a vehicle, an orgbox or a company) from table by its owner
// key column, newest first; the sequence is the table's own.
TCommentSource OwnerCommentSource(const QString &table, const QString &keyColumn, int stringType);
// The grid columns of the comments of one owner.
QList<TListColumn> OwnerCommentColumns();

// The comments of one vehicle, with those of its DPV partner and of its network copy below its
// own ("Edit Car Comments"); also the base of the other comment editors. Comments are added
// from the navigator or from the canned comments of "Add Comment"; only their authors change
// or delete them, and only on the day they were written (administrators may delete any); "[x]"
// and "[ ]" mark a comment private or public. The database holds the same rules, and what it
// refuses is shown.
class TfrmEditCarComments : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditCarComments(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QToolButton *btnAddComment;
    QMenu *mnuCannedComments;
    QAction *actMarkPrivate;
    QAction *actUnmarkPrivate;
    QAction *actRefreshRecord;
    TDBMemo *DBMemo1;
    TDBCheckBox *chkPrivate;

    // True after the list is loaded, scrolled, posted, cancelled or refused; false once the
    // user types into the comment. Only typed changes of an old comment are refused.
    mutable bool EditNotTyped = true;

    // The string type of the canned comments: 16 for vehicles, 19 for orgboxes and companies.
    virtual int GetCommentStringType() const;
    const TCommentSource &Source() const { return m_source; }

    // Inserts a new comment with the canned item's text (its hint).
    void CannedCommentClick(QAction *item);
    // The refusal of the action on the current row for the logged-in user; empty when allowed
    // or when the row is new.
    QString CurrentRowRefusal(TCommentAction action) const;

    QString PostRefusal() const override;
    QString DeleteRefusal() const override;

public Q_SLOTS:
    void actMarkPrivateExecute();
    void actUnmarkPrivateExecute();
    void actRefreshRecordExecute();
    void reject() override;

protected:
    // Closes the list and opens it on the new source; the canned menu is filled again.
    void SetSource(const TCommentSource &source);
    // The owner key new comments get (the window's "id" parameter).
    virtual qint64 OwnerId() const;
    // The vehicle's menu groups the comments (by sValue1); the comment manager's tabs list them
    // by caption alone, under the key exactly as stored.
    void FillCannedComments(bool byCaption = false);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setPrivate(int flag);
    void updateActions();
    void adsMasterNewRecord();
    // The database server's clock now; invalid when it cannot be read.
    QVariant serverNow() const;
    bool isTyping(QEvent *event) const;

    TCommentSource m_source;
    bool m_cannedFilled = false;
};

// Shows the comments of the vehicle modally.
void EditCarComments(TdmMain &dataModule, qint64 inventoryId);
