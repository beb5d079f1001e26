/*
 * Joins a dataset, an editable grid and a toolbar into one list widget, and adds helpers for
 * captions, read-only fields and row counts, and a combo bound to a field. The toolbar's edits run
 * through attempt, which turns a ZException into a refusal: a remembered message, a dialog and the
 * result false. Optional hooks can veto or complete a step. Column captions and read-only marks
 * are applied whenever the dataset opens, so they are to be set up before the first opening.
 */
#include "frame/config/configlist.h"

#include <algorithm>

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QVBoxLayout>

TConfigList::TConfigList(QWidget *parent, const QString &name, TDataConnection *connection)
    : QWidget(parent)
    , Data(new TAstaClientDataSet(this, connection))
    , Grid(new TDBGrid(this))
    , Navigator(new QToolBar(this))
{
    // The name "TitleTypes" gives the objects pnlTitleTypes, adsTitleTypes, grdTitleTypes and
    // navTitleTypes.
    setObjectName(QStringLiteral("pnl") + name);
    Data->setObjectName(QStringLiteral("ads") + name);
    // The default key, by which RefreshRows finds the current row again; a list with a key of
    // several columns has to replace it.
    Data->PrimeFields = {QStringLiteral("id")};
    Grid->setObjectName(QStringLiteral("grd") + name);
    Grid->SetDataSet(Data);
    Grid->SetEditable(true);
    Navigator->setObjectName(QStringLiteral("nav") + name);
    const auto button = [this](const char *objectName, const QString &text, const std::function<void()> &step) {
        QAction *action = Navigator->addAction(text);
        action->setObjectName(QLatin1String(objectName));
        connect(action, &QAction::triggered, this, step);
        return action;
    };
    // Moving posts the row being edited first, as every move of the cursor does.
    const auto move = [this](void (TAstaClientDataSet::*step)()) {
        return [this, step] {
            if (Data->Active())
                attempt([this, step] { (Data->*step)(); });
        };
    };
    nbFirst = button("nbFirst", QStringLiteral("First"), move(&TAstaClientDataSet::First));
    nbPrior = button("nbPrior", QStringLiteral("Prior"), move(&TAstaClientDataSet::Prior));
    nbNext = button("nbNext", QStringLiteral("Next"), move(&TAstaClientDataSet::Next));
    nbLast = button("nbLast", QStringLiteral("Last"), move(&TAstaClientDataSet::Last));
    nbInsert = button("nbInsert", QStringLiteral("Insert"), [this] { InsertRow(); });
    nbDelete = button("nbDelete", QStringLiteral("Delete"), [this] { DeleteRow(); });
    nbPost = button("nbPost", QStringLiteral("Post"), [this] { PostRow(); });
    nbCancel = button("nbCancel", QStringLiteral("Cancel"), [this] { Data->Cancel(); });
    nbRefresh = button("nbRefresh", QStringLiteral("Refresh"), [this] { RefreshRows(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Navigator);
    layout->addWidget(Grid, 1);

    // A change to a guarded row (a shared row) is undone at once, with the guard's message.
    connect(Data, &TAstaClientDataSet::fieldChanged, this, [this] {
        // Only the editing of an existing row is guarded; a row being inserted passes. The flag
        // keeps field changes raised by the Cancel below from entering the guard again.
        if (m_guarding || Data->state() != TDataSet::dsEdit || !EditGuard)
            return;
        const QString refusal = EditGuard();
        if (refusal.isEmpty())
            return;
        const QScopedValueRollback guard(m_guarding, true);
        Data->Cancel();
        refuse(refusal);
    });
}

void TConfigList::SetColumns(const QList<std::pair<QString, QString>> &columns)
{
    connect(Data, &TAstaClientDataSet::afterOpen, this, [this, columns] { Grid->ApplyDefaultColumns(LabelFields(Data, columns)); });
}

// Hides every field, then shows those listed. Returns the names found, in the order given; a
// listed field the query lacks is skipped. The width is bounded on both sides: the caption
// "Address" with a field width of 60 gives max(9, 24) = 24, "Id" with a width of 3 gives max(4, 8)
// = 8.
QStringList LabelFields(TAstaClientDataSet *dataSet, const QList<std::pair<QString, QString>> &columns)
{
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        dataSet->Field(i)->Visible = false;
    QStringList order;
    for (const auto &[field, caption] : columns) {
        if (TField *f = dataSet->FindField(field)) {
            f->Visible = true;
            f->DisplayLabel = caption;
            // Wide enough for the caption and, up to a point, for the column's own values.
            f->DisplayWidth = qMax(int(caption.size()) + 2, qBound(8, f->DisplayWidth, 24));
            order << field;
        }
    }
    return order;
}

// Moving and refreshing stay possible in a read-only list. With allowDelete its rows can still be
// deleted though not edited.
void TConfigList::SetReadOnly(bool readOnly, bool allowDelete)
{
    Grid->SetEditable(!readOnly);
    nbInsert->setVisible(!readOnly);
    nbPost->setVisible(!readOnly);
    nbCancel->setVisible(!readOnly);
    nbDelete->setVisible(!readOnly || allowDelete);
}

// An open list is left as it is unless reread is set; closing it first makes Open run the query
// again. Errors are not caught here but reach the caller.
void TConfigList::OpenList(bool reread)
{
    if (reread)
        Data->Close();
    if (!Data->Active())
        Data->Open();
}

// Returns false in every case, so that a caller can refuse and leave in one statement. A message
// counts as mere information only if its whole text is in InformationRefusals; it is then shown
// without the beep.
bool TConfigList::refuse(const QString &message)
{
    m_lastMessage = message;
    if (InformationRefusals.contains(message)) {
        Interaction().Inform(this, QApplication::applicationName(), message);
        return false;
    }
    QApplication::beep();
    Interaction().Error(this, QStringLiteral("Error"), message);
    return false;
}

// Only a ZException becomes a refusal; any other exception passes through.
bool TConfigList::attempt(const std::function<void()> &step)
{
    try {
        step();
    } catch (const ZException &error) {
        return refuse(error.message());
    }
    return true;
}

// The order matters: the row being edited is posted first, then BeforeInsert may veto, and only
// then is a key drawn and a row started. If the post fails, the user stays on the unposted row.
bool TConfigList::InsertRow()
{
    m_lastMessage.clear();
    if (!Data->Active() || !PostRow())
        return false;
    if (BeforeInsert && !BeforeInsert())
        return false;
    return attempt([this] {
        // The id comes first: a row that cannot get one is never started.
        const qint64 id = TdmMain::DrawKey(Data->Connection(), SequenceName);
        Data->Append();
        // Set before NewRowDefaults runs, so the hook can already use the new id.
        Data->FieldByName(QStringLiteral("id"))->SetValue(id);
        if (NewRowDefaults)
            NewRowDefaults();
    });
}

// True means that no unposted row is left, not that something was written: with nothing being
// edited it succeeds at once. InsertRow relies on this.
bool TConfigList::PostRow()
{
    m_lastMessage.clear();
    if (!Data->isEditing())
        return true;
    return attempt([this] { Data->Post(); });
}

bool TConfigList::DeleteRow()
{
    m_lastMessage.clear();
    if (!Data->Active() || Data->IsEmpty())
        return false;
    // A row still being inserted has not been posted, so it is dropped without asking DeleteGuard.
    if (Data->state() == TDataSet::dsInsert) {
        Data->Cancel();
        return true;
    }
    if (DeleteGuard) {
        const QString refusal = DeleteGuard();
        if (!refusal.isEmpty())
            return refuse(refusal);
    }
    return attempt([this] { Data->Delete(); });
}

void TConfigList::RefreshRows()
{
    // The row is found again by its key, of one column or several (a domain's page).
    QList<std::pair<int, QVariant>> key;
    if (Data->Active() && !Data->IsEmpty()) {
        // The values are copied before the refresh, while the row is still there. If one key field
        // is missing the whole key is given up, since the remaining part could match a wrong row.
        for (const QString &name : std::as_const(Data->PrimeFields)) {
            const TField *field = Data->FindField(name);
            if (!field) {
                key.clear();
                break;
            }
            key.append({field->Index(), field->Value()});
        }
    }
    try {
        RefreshDataSet(Data);
    } catch (const ZException &error) {
        // The list is left closed: say why, rather than look as if it had no rows.
        refuse(error.message());
        return;
    }
    if (key.isEmpty())
        return;
    for (int row = 0; row < Data->RecordCount(); ++row) {
        // All parts of the key must match. They are compared as text, so the two variants need not
        // have the same type.
        const bool same = std::all_of(key.cbegin(), key.cend(), [this, row](const std::pair<int, QVariant> &part) {
            return TField::ValueText(Data->CellValue(row, part.first)) == TField::ValueText(part.second);
        });
        if (same) {
            // Rows count from 0 here but record numbers from 1: a match at row 4 selects record 5.
            // Without a match the cursor stays where the refresh left it.
            Data->SetRecNo(row + 1);
            return;
        }
    }
}

// Does nothing unless the list sits directly in a group box.
void SetListCaption(TConfigList *list, const QString &caption)
{
    if (auto *box = qobject_cast<QGroupBox *>(list->parentWidget()))
        box->setTitle(caption);
}

// The literals are read as Latin-1, so names and captions should be plain ASCII.
QList<std::pair<QString, QString>> ListColumns(std::initializer_list<std::pair<const char *, const char *>> columns)
{
    QList<std::pair<QString, QString>> list;
    for (const auto &[field, caption] : columns)
        list.append({QLatin1String(field), QLatin1String(caption)});
    return list;
}

// Takes effect at the next opening; fields of a list that is already open stay as they are until
// then.
void ReadOnlyFields(TConfigList *list, const QStringList &fields)
{
    QObject::connect(list->Data, &TAstaClientDataSet::afterOpen, list, [list, fields] {
        for (const QString &name : fields)
            if (TField *f = list->Data->FindField(name))
                f->ReadOnly = true;
    });
}

const QStringList &StateCodes()
{
    static const QStringList codes = QStringLiteral("AA,AK,AL,AR,AZ,CA,CO,CT,DC,DE,FL,GA,HI,IA,ID,IL,IN,KS,KY,LA,MA,MD,ME,MI,MN,MO,"
                                                    "MS,MT,NC,ND,NE,NH,NJ,NM,NV,NY,OH,OK,OR,PA,RI,SC,SD,TN,TX,UT,VA,VT,WA,WI,WV,WY")
                                         .split(QLatin1Char(','));
    return codes;
}

QString UncheckedDeleteMessage(const QString &what)
{
    return QStringLiteral("You cannot Delete %1 now: whether it is in use could not be checked.").arg(what);
}

// Returns the first cell of the first row, or -1 when the number is unknown: a failed query, no
// row, or a value that is no integer. Callers must keep -1 apart from 0, which is a real count of
// none.
qint64 CountRows(TDataConnection *connection, const QString &sql, const QList<std::pair<QString, QVariant>> &params)
{
    TAstaClientDataSet count(nullptr, connection);
    try {
        count.SetSQL(sql);
        for (const auto &[name, value] : params)
            count.ParamByName(name)->SetValue(value);
        count.Open();
        if (count.IsEmpty() || count.FieldCount() == 0)
            return -1;
        const QVariant value = count.CellValue(0, 0);
        bool ok = false;
        // For a null, ok keeps its false, so the result is -1 as for unreadable text.
        const qint64 n = value.isNull() ? -1 : value.toLongLong(&ok);
        return ok ? n : -1;
    } catch (const ZException &) {
        return -1;
    }
}

// Binds the combo to a field in both directions: Show selects the item whose stored value equals
// the field's, and a choice by the user writes that item's value back. m_filling marks index
// changes made by the code, so that showing a value does not write it.
TDBValueCombo::TDBValueCombo(QWidget *parent)
    : QComboBox(parent)
    , m_link(this)
{
    m_link.Show = [this](TField *field) {
        const QScopedValueRollback guard(m_filling, true);
        // An empty value shows the item that stores the empty value (such as "<Any>"), if any.
        setCurrentIndex(field ? findData(field->IsNull() ? QString() : field->AsString()) : -1);
    };
    m_link.SetEditable = [this](bool editable) {
        // Blocks mouse and focus instead of disabling the combo, so a read-only value keeps its
        // normal look.
        setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
        setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    };
    // An index of -1, as when the field's value has no item, is not written, so the field keeps a
    // value the list does not know.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || m_link.Updating() || index < 0)
            return;
        m_link.Write(itemData(index));
    });
}

void TDBValueCombo::SetValues(const QList<std::pair<QString, QString>> &valueTexts)
{
    {
        // Clearing and adding items moves the index, which must not reach the field. The guard
        // ends with this block, before Refresh selects the item for the field's present value
        // among the new ones.
        const QScopedValueRollback guard(m_filling, true);
        clear();
        for (const auto &[value, text] : valueTexts)
            addItem(text, value);
    }
    m_link.Refresh();
}
