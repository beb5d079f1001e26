/*
 * Drives one dataset from a row of tool buttons and keeps those buttons in step with its state.
 * The dataset's signals lead to updateButtons, which enables what the state allows. Insert,
 * delete, post and refresh run a window's own step where one is set, else the public methods here.
 * Those methods make their changes through attempt, which turns a failure into a false result,
 * while the move and cancel buttons call the dataset directly.
 */
#include "frame/controls/dbnavigator.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QAction>

TDBNavigator::TDBNavigator(QWidget *parent)
    : QToolBar(parent)
{
    const auto button = [this](const char *name, const QString &text, const std::function<void()> &step) {
        QAction *action = addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, step);
        return action;
    };
    nbFirst = button("nbFirst", QStringLiteral("First"), [this] { m_dataSet->First(); });
    nbPrior = button("nbPrior", QStringLiteral("Prior"), [this] { m_dataSet->Prior(); });
    nbNext = button("nbNext", QStringLiteral("Next"), [this] { m_dataSet->Next(); });
    nbLast = button("nbLast", QStringLiteral("Last"), [this] { m_dataSet->Last(); });
    // The void cast gives both arms of ?: the same type; a button has no use for the bool result.
    nbInsert = button("nbInsert", QStringLiteral("Insert"), [this] { InsertStep ? InsertStep() : void(InsertRow()); });
    nbDelete = button("nbDelete", QStringLiteral("Delete"), [this] { DeleteStep ? DeleteStep() : void(DeleteRow()); });
    nbPost = button("nbPost", QStringLiteral("Post"), [this] { PostStep ? PostStep() : void(PostRow()); });
    nbCancel = button("nbCancel", QStringLiteral("Cancel"), [this] { m_dataSet->Cancel(); });
    nbRefresh = button("nbRefresh", QStringLiteral("Refresh"), [this] { RefreshStep ? RefreshStep() : void(RefreshRows()); });
    // Called last, since it touches all nine actions; with no dataset set yet it disables them
    // all.
    updateButtons();
}

void TDBNavigator::SetDataSet(TAstaClientDataSet *dataSet)
{
    // The former dataset's connections are dropped first, else it would go on driving the buttons,
    // and setting the same dataset twice would connect it twice.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        for (auto signal : {&TAstaClientDataSet::stateChanged, &TAstaClientDataSet::afterScroll, &TAstaClientDataSet::reset,
                            &TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose})
            m_connections << connect(dataSet, signal, this, &TDBNavigator::updateButtons);
    }
    updateButtons();
}

void TDBNavigator::updateButtons()
{
    const bool active = m_dataSet && m_dataSet->Active();
    const bool editing = active && m_dataSet->isEditing();
    const bool rows = active && !m_dataSet->IsEmpty();
    for (QAction *move : {nbFirst, nbPrior, nbNext, nbLast})
        move->setEnabled(rows && !editing);
    nbInsert->setEnabled(active && !editing);
    nbDelete->setEnabled(rows && !editing);
    nbPost->setEnabled(editing);
    nbCancel->setEnabled(editing);
    nbRefresh->setEnabled(active && !editing);
}

// False after an EAbort comes with an empty LastMessage and no message box; the text of a
// ZException is kept and shown. Other exception types pass through to the caller.
bool TDBNavigator::attempt(const std::function<void()> &step)
{
    m_lastMessage.clear();
    try {
        step();
        return true;
    } catch (const EAbort &) {
        // The window's check has said why already.
        return false;
    } catch (const ZException &error) {
        m_lastMessage = error.message();
    }
    Interaction().Error(this, window()->windowTitle(), m_lastMessage);
    return false;
}

bool TDBNavigator::PostRow()
{
    // Nothing in edit counts as success, so InsertRow can use this as its check: only a failed
    // post gives false.
    if (!m_dataSet || !m_dataSet->isEditing())
        return true;
    return attempt([this] { m_dataSet->Post(); });
}

bool TDBNavigator::InsertRow()
{
    if (!m_dataSet || !m_dataSet->Active() || !PostRow())
        return false;
    return attempt([this] {
        QVariant id;
        if (!SequenceName.isEmpty()) {
            // The id comes first: a row that cannot get one is never started.
            id = TdmMain::DrawKey(m_dataSet->Connection(), SequenceName);
        }
        m_dataSet->Append();
        if (id.isValid())
            m_dataSet->FieldByName(KeyField)->SetValue(id);
    });
}

bool TDBNavigator::DeleteRow()
{
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return false;
    // A row still being inserted was never stored, so cancelling it is the whole deletion and
    // needs no question.
    if (m_dataSet->state() == TDataSet::dsInsert) {
        m_dataSet->Cancel();
        return true;
    }
    if (!Interaction().AskYesNo(this, window()->windowTitle(), QStringLiteral("Delete record?")))
        return false;
    return attempt([this] { m_dataSet->Delete(); });
}

bool TDBNavigator::RefreshRows()
{
    if (!m_dataSet || !m_dataSet->Active())
        return false;
    // Key and place are taken before the re-read, which replaces the rows they describe.
    const TField *key = m_dataSet->IsEmpty() ? nullptr : m_dataSet->FindField(KeyField);
    const QVariant id = key ? key->Value() : QVariant();
    const bool byKey = !id.isNull() && id.isValid();
    const int place = m_dataSet->RecNo();
    // A failed read leaves the list closed: it is said, rather than shown as an empty list.
    if (!attempt([this] { RefreshDataSet(m_dataSet); }))
        return false;
    // RecNo counts from 1. Example: the row with key 7 was third. If 7 is gone after the read and
    // 5 rows remain, row 3 becomes current; if 2 remain, the position stays where the read left
    // it.
    if (!(byKey && m_dataSet->Locate(KeyField, id)) && place > 0
        && place <= m_dataSet->RecordCount())
        m_dataSet->SetRecNo(place);
    return true;
}
