/*
 * Lists the comments of one owner in a grid and lets the user add, change, delete and flag them
 * through a memo and a check box bound to one data set, adsMaster. A TCommentSource handed to
 * SetSource decides what is read and where rows are written, so derived editors can reuse the
 * rest. Data set signals reset EditNotTyped and the action states. Keys and clicks pass
 * eventFilter, which asks CurrentRowRefusal before they reach the controls, and posting and
 * deleting ask it again. New rows are filled by adsMasterNewRecord, and reject settles a pending
 * edit before the window closes.
 */
#include "inventory/carcomments.h"

#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The comments of the vehicle, then those of its DPV partner and its network copy, each with
// the stock number of the vehicle it belongs to. old_comment counts the whole days since the
// comment's day (server time).
const TCommentSource kCarComments{
    QStringLiteral(
        "select C.id, C.assignment_id, P.code || ': ' || II.ctrl_num as comment_stock_num, C.user_id, C.added_date, "
        "C.username, C.cmts, C.private, case when strpos(C.cmts, chr(13)) > 0 then 1 else 0 end as multi, "
        "case when C.assignment_id = I.id then 0 else 1 end as parent_comment, sysdate() as today_date, "
        "trunc(sysdate())::date - trunc(C.added_date)::date as old_comment "
        "from pl_inventory I "
        "join pl_inventory_comment C on C.assignment_id in (I.id, I.dpv_original_id, I.dpv_new_id, I.dovrel_inventory_id) "
        "left join pl_inventory II on II.id = C.assignment_id "
        "left join pl_pool P on P.id = II.pool_id "
        "where I.id = :id "
        "order by case when C.assignment_id = I.id then 0 else 1 end, C.added_date desc"),
    QStringLiteral("pl_inventory_comment"), QStringLiteral("assignment_id"), QStringLiteral("seq_pl_inventory_comment"),
    16};

} // namespace

// The sequence name is built from the table, so a table passed here needs one called seq_ plus its
// name: pl_inventory_comment gives seq_pl_inventory_comment, the one kCarComments spells out. To
// the table's own columns the query adds only today_date and old_comment.
TCommentSource OwnerCommentSource(const QString &table, const QString &keyColumn, int stringType)
{
    // Both names are the editors' own, never input.
    return {QStringLiteral("select C.*, sysdate() as today_date, trunc(sysdate())::date - trunc(C.added_date)::date "
                           "as old_comment from %1 C where C.%2 = :id order by C.added_date desc")
                .arg(table, keyColumn),
            table, keyColumn, QStringLiteral("seq_") + table, stringType};
}

QList<TListColumn> OwnerCommentColumns()
{
    return {{QStringLiteral("username"), QStringLiteral("User")},
            {QStringLiteral("added_date"), QStringLiteral("Date/Time")},
            {QStringLiteral("cmts"), QStringLiteral("Comment"), 60},
            {QStringLiteral("private"), QStringLiteral("Private")}};
}

TfrmEditCarComments::TfrmEditCarComments(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , btnAddComment(Named("btnAddComment", new QToolButton(pnlTop)))
    , mnuCannedComments(Named("mnuCannedComments", new QMenu(this)))
    , actMarkPrivate(Named("actMarkPrivate", new QAction(QStringLiteral("[x]"), this)))
    , actUnmarkPrivate(Named("actUnmarkPrivate", new QAction(QStringLiteral("[ ]"), this)))
    , actRefreshRecord(Named("actRefreshRecord", new QAction(QStringLiteral("Refresh Record"), this)))
    , DBMemo1(Named("DBMemo1", new TDBMemo(pnlEdit)))
    , chkPrivate(Named("chkPrivate", new TDBCheckBox(pnlEdit)))
{
    setObjectName(QStringLiteral("frmEditCarComments"));
    setWindowTitle(QStringLiteral("Edit Car Comments"));
    resize(760, 520);
    ConfirmDelete = true;

    btnAddComment->setText(QStringLiteral("Add Comment"));
    btnAddComment->setMenu(mnuCannedComments);
    btnAddComment->setPopupMode(QToolButton::InstantPopup);
    actMarkPrivate->setToolTip(QStringLiteral("Mark the comment As PRIVATE..."));
    actUnmarkPrivate->setToolTip(QStringLiteral("Mark the comment As PUBLIC (non-private)..."));
    pnlTop->layout()->addWidget(btnAddComment);
    for (QAction *action : {actMarkPrivate, actUnmarkPrivate, actRefreshRecord}) {
        auto *button = new QToolButton(pnlTop);
        // Drops the leading "act": actMarkPrivate gives btnMarkPrivate.
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
        button->setDefaultAction(action);
        pnlTop->layout()->addWidget(button);
    }
    connect(actMarkPrivate, &QAction::triggered, this, &TfrmEditCarComments::actMarkPrivateExecute);
    connect(actUnmarkPrivate, &QAction::triggered, this, &TfrmEditCarComments::actUnmarkPrivateExecute);
    connect(actRefreshRecord, &QAction::triggered, this, &TfrmEditCarComments::actRefreshRecordExecute);

    pnlEdit->resize(pnlEdit->width(), 130);
    auto *rows = new TFormRows(pnlEdit);
    auto *editLayout = new QVBoxLayout(pnlEdit);
    editLayout->addLayout(rows);
    rows->Add(QStringLiteral("Comment:"), DBMemo1);
    rows->Add(QString(), chkPrivate);
    chkPrivate->setText(QStringLiteral("Comment Private"));
    chkPrivate->setToolTip(QStringLiteral(
        "If Comment is private, it can be seen only in Zelto and cannot be seen on WEB site..."));
    // The filter lets eventFilter see keys and clicks before the control does; without it a change
    // that is not allowed would be refused only at posting.
    DBMemo1->installEventFilter(this);
    chkPrivate->installEventFilter(this);

    // After each of the signals below the memo stands for a row the user has not touched yet, so
    // nothing counts as typed.
    const auto loaded = [this] {
        EditNotTyped = true;
        updateActions();
    };
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterPost,
                        &TAstaClientDataSet::afterCancel, &TAstaClientDataSet::afterDelete})
        connect(adsMaster, signal, this, loaded);
    // Wired to updateActions alone: the state can also change because the user starts typing, and
    // resetting EditNotTyped then would lose the fact that the text was typed.
    connect(adsMaster, &TAstaClientDataSet::stateChanged, this, &TfrmEditCarComments::updateActions);
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, &TfrmEditCarComments::adsMasterNewRecord);

    SetSource(kCarComments);
    SetColumns(OwnerCommentColumns()
               << TListColumn{QStringLiteral("comment_stock_num"), QStringLiteral("Stock #")}
               << TListColumn{QStringLiteral("parent_comment"), QStringLiteral("Parent Comment")});
    Grid->SetCheckBoxFields({QStringLiteral("private"), QStringLiteral("parent_comment")});
    updateActions();
}

int TfrmEditCarComments::GetCommentStringType() const
{
    return m_source.stringType;
}

// The data set is closed before its query changes, and this method does not reopen it. The source
// is kept because setPrivate, adsMasterNewRecord and GetCommentStringType later take the table,
// the key column and the string type from it.
void TfrmEditCarComments::SetSource(const TCommentSource &source)
{
    m_source = source;
    adsMaster->Close();
    adsMaster->SetSQL(source.sql);
    adsMaster->UpdateTableName = source.table;
    adsMaster->PrimeFields = {QStringLiteral("id")};
    SequenceName = source.sequence;
    DBMemo1->SetDataSource(adsMaster, QStringLiteral("cmts"));
    chkPrivate->SetDataSource(adsMaster, QStringLiteral("private"));
}

// The query's parameter wins over Id, so a new comment goes to the owner whose comments are
// listed; Id serves while the parameter is missing or null.
qint64 TfrmEditCarComments::OwnerId() const
{
    const TParam *param = adsMaster->FindParam(QStringLiteral("id"));
    return param && !param->IsNull() ? param->AsInteger() : Id;
}

void TfrmEditCarComments::FillCannedComments(bool byCaption)
{
    mnuCannedComments->clear();
    if (!DataModule())
        return;
    // The login domain is put in upper case for both forms, but only the grouped form also raises
    // skey, so a key stored in mixed case is found there and not by the caption form.
    const QString sql = (byCaption ? QStringLiteral("Select sDesc, sValue, sValue1 from QX_String Where StringType=%1 and "
                                                    "skey=%2 Order by sDesc")
                                   : QStringLiteral("Select sDesc, sValue, sValue1 from QX_String Where StringType=%1 and "
                                                    "upper(skey)=%2 Order by sValue1, sDesc"))
                            .arg(GetCommentStringType())
                            .arg(QuoteString(DataModule()->LoginDomain().toUpper(), QStringLiteral("'")));
    try {
        DataModule()->FillPopupMenu(sql, mnuCannedComments, [this](QAction *item) { CannedCommentClick(item); });
        // Set only after a successful read, so a failed one is logged and tried again at the next
        // show.
        m_cannedFilled = true;
    } catch (const ZException &error) {
        DebugLog(QStringLiteral("Canned comments not read"), error.message());
    }
}

void TfrmEditCarComments::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    // Filled at the first show and not in the constructor, where a derived GetCommentStringType
    // could not be reached yet and a derived window may still change the source.
    if (!m_cannedFilled)
        FillCannedComments();
    EditNotTyped = true;
    updateActions();
}

void TfrmEditCarComments::adsMasterNewRecord()
{
    const TdmMain *dm = DataModule();
    // The server stamps the author and the time again when the row is written; these show the
    // new row until then, the time as the server's clock gives it.
    adsMaster->FieldByName(QStringLiteral("added_date"))->SetValue(serverNow());
    adsMaster->FieldByName(QStringLiteral("user_id"))->SetValue(dm ? dm->Session.UserId : 0);
    adsMaster->FieldByName(QStringLiteral("username"))->SetValue(dm ? dm->LoginName() : QString());
    // Ties the row to the listed owner; without this key the query would not find the comment
    // again.
    adsMaster->FieldByName(m_source.keyColumn)->SetValue(OwnerId());
    // Only the table's own columns get values: a new row writes every value it holds.
    adsMaster->FieldByName(QStringLiteral("private"))->SetValue(0);
    EditNotTyped = true;
    DBMemo1->setFocus();
}

QVariant TfrmEditCarComments::serverNow() const
{
    try {
        // A data set of its own on the same connection, so that adsMaster, in the middle of an
        // insert, keeps its query and row.
        TAstaClientDataSet now(nullptr, adsMaster->Connection());
        now.SetSQL(QStringLiteral("select sysdate() as the_now"));
        now.Open();
        return now.IsEmpty() ? QVariant() : now.Field(0)->Value();
    } catch (const ZException &) {
        // Without it the new row shows no time until it is read back.
        return QVariant();
    }
}

void TfrmEditCarComments::CannedCommentClick(QAction *item)
{
    // PostRow comes first so that a pending change is saved before its row is left. If that fails,
    // or no row can be inserted, the canned text is not used.
    if (!PostRow() || !InsertRow())
        return;
    adsMaster->FieldByName(QStringLiteral("cmts"))->SetValue(item->toolTip());
}

QString TfrmEditCarComments::CurrentRowRefusal(TCommentAction action) const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() || adsMaster->state() == TDataSet::dsInsert)
        return QString();
    // A row without its time is a new one.
    if (adsMaster->FieldByName(QStringLiteral("added_date"))->IsNull())
        return QString();
    const TdmMain *dm = DataModule();
    const TField *author = adsMaster->FieldByName(QStringLiteral("user_id"));
    // Without a data module, or with a null author, the comment counts as someone else's.
    const bool own = dm && !author->IsNull() && author->AsInteger() == dm->Session.UserId;
    // Calendar days count, not hours: a comment of 23:50 read at 00:10 has old_comment 1 and is
    // old, one of 00:10 read at 23:50 has 0. FindField lets a query leave the column out, and the
    // comment then counts as today's.
    const TField *old = adsMaster->FindField(QStringLiteral("old_comment"));
    return CommentRefusal(action, own, old && old->AsInteger() > 0, dm && dm->Session.IsAdmin, !EditNotTyped);
}

QString TfrmEditCarComments::PostRefusal() const
{
    const QString refusal = CurrentRowRefusal(TCommentAction::Post);
    if (!refusal.isEmpty())
        EditNotTyped = true;
    return refusal;
}

QString TfrmEditCarComments::DeleteRefusal() const
{
    return CurrentRowRefusal(TCommentAction::Delete);
}

// Arrow and function keys carry no text, so moving about in the memo is not typing. Delete is
// tested by its key code because its text may be empty.
bool TfrmEditCarComments::isTyping(QEvent *event) const
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return !key->text().isEmpty() || key->key() == Qt::Key_Delete;
}

bool TfrmEditCarComments::eventFilter(QObject *watched, QEvent *event)
{
    const bool typing = watched == DBMemo1 && isTyping(event);
    const bool toggling = watched == chkPrivate
                          && (event->type() == QEvent::MouseButtonPress
                              || (event->type() == QEvent::KeyPress
                                  && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space));
    if (typing || toggling) {
        // The flag has to be cleared before the check, because CurrentRowRefusal passes it on.
        if (typing)
            EditNotTyped = false;
        if (const QString refusal = CurrentRowRefusal(TCommentAction::Edit); !refusal.isEmpty()) {
            // A refused key does not count as typed. Returning true below keeps the event from the
            // control, so the character is not entered and the box not flipped.
            EditNotTyped = true;
            DBMemo1->DataLink().Refresh();
            refuse(refusal);
            return true;
        }
    }
    return TfrmEditGrid::eventFilter(watched, event);
}

void TfrmEditCarComments::setPrivate(int flag)
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // A row being edited takes the flag in its field and is written with the rest at posting;
    // otherwise the table is updated directly.
    if (adsMaster->isEditing()) {
        adsMaster->FieldByName(QStringLiteral("private"))->SetValue(flag);
        return;
    }
    ParamList params;
    params.add(QStringLiteral("private"), flag);
    params.add(QStringLiteral("id"), adsMaster->FieldByName(QStringLiteral("id"))->Value());
    // The table is one of the editors' own names, never input.
    if (!DataModule()->ExecSQL(QStringLiteral("update %1 set private=:private where id=:id").arg(m_source.table), params)) {
        refuse(DataModule()->LastSQLError());
        return;
    }
    // The update went past the data set, so the list is read again; otherwise the grid would keep
    // the former flag and updateActions would enable the wrong action.
    actRefreshRecordExecute();
}

void TfrmEditCarComments::actMarkPrivateExecute()
{
    setPrivate(1);
}

void TfrmEditCarComments::actUnmarkPrivateExecute()
{
    setPrivate(0);
}

void TfrmEditCarComments::actRefreshRecordExecute()
{
    attempt([this] { actRefreshGridExecute(); });
}

// At most one of the two marks is enabled: flag 0 offers only actMarkPrivate, flag 1 only
// actUnmarkPrivate. Without a row all three actions are off.
void TfrmEditCarComments::updateActions()
{
    const bool row = adsMaster->Active() && !adsMaster->IsEmpty();
    const qint64 flag = row ? adsMaster->FieldByName(QStringLiteral("private"))->AsInteger() : 0;
    actMarkPrivate->setEnabled(row && flag == 0);
    actUnmarkPrivate->setEnabled(row && flag > 0);
    actRefreshRecord->setEnabled(row);
}

void TfrmEditCarComments::reject()
{
    // The memo writes its text when it loses the focus; a close takes what was typed too.
    if (adsMaster->Active() && !adsMaster->IsEmpty() && DBMemo1->hasFocus()) {
        const QString text = DBMemo1->toPlainText();
        // An emptied memo is stored as null, not as an empty string. This runs before the
        // isEditing test below, so that the question and the save take in the last typed text.
        DBMemo1->DataLink().Write(text.isEmpty() ? QVariant() : QVariant(text));
    }
    if (adsMaster->isEditing()) {
        if (Interaction().AskYesNo(
                this, windowTitle(),
                QStringLiteral("You have inserted/changed Comments. Do you want to save your changes before exit?"))) {
            // A refused or failed save keeps the window open with the change.
            if (!PostRow())
                return;
        } else {
            // Answering No drops the change, so the base class closes with nothing pending.
            adsMaster->Cancel();
        }
    }
    TfrmEditGrid::reject();
}

void EditCarComments(TdmMain &dataModule, qint64 inventoryId)
{
    TfrmEditCarComments window(nullptr, &dataModule);
    window.Execute(int(inventoryId));
}
