/*
 * Gives grid columns their own display and editors: names for stored keys, fixed pick lists, check
 * boxes and date boxes. Each Set function makes a delegate owned by the grid and hands it to
 * attachToField, which ties it to a field rather than to a column number. The lookup delegates
 * share one path: Choices supplies key and text pairs, which painting and the combo box both use,
 * and setModelData writes the key back only if it changed. The key lookup variant shows one field
 * but reads and writes another. The grid must have its dataset before any Set function is called.
 */
#include "frame/controls/gridlookup.h"

#include "frame/controls/combofill.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dateentry.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/datasetmodel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// 7 matches "7" and " 7 ". Null matches nothing, not even null, so callers that treat two nulls as
// equal test for that themselves.
bool sameKey(const QVariant &a, const QVariant &b)
{
    // Keys may be stored as text (string-table values) and read as numbers, or the reverse.
    return !a.isNull() && !b.isNull() && a.toString().trimmed() == b.toString().trimmed();
}

// Gives the column of the field the delegate, now and after every open of the grid's dataset.
void attachToField(TDBGrid *grid, const QString &fieldName, QAbstractItemDelegate *delegate)
{
    // The delegate is first taken off whatever column it holds, since a reopened dataset may have
    // its fields in another order. If the field is absent or the dataset closed, no column gets
    // it.
    const auto attach = [grid, fieldName, delegate] {
        for (int c = 0; c < grid->Model()->columnCount(); ++c)
            if (grid->itemDelegateForColumn(c) == delegate)
                grid->setItemDelegateForColumn(c, nullptr);
        const TField *field = grid->DataSet() && grid->DataSet()->Active() ? grid->DataSet()->FindField(fieldName) : nullptr;
        if (field)
            grid->setItemDelegateForColumn(field->Index(), delegate);
    };
    // The delegate is the context object, so the connection ends when the delegate is destroyed.
    QObject::connect(grid->DataSet(), &TAstaClientDataSet::afterOpen, delegate, attach);
    attach();
}

// Null, blank text and 0 are unchecked; other values, such as 1 or -1, are checked.
bool isChecked(const QVariant &value)
{
    return !value.isNull() && value.toString().trimmed() != QLatin1String("0") && !value.toString().trimmed().isEmpty();
}

} // namespace

TDBGridLookupDelegate::TDBGridLookupDelegate(TAstaClientDataSet *lookup, QString keyField, QString displayField,
                                             QObject *parent)
    : TDBGridDelegate(parent)
    , m_lookup(lookup)
    , m_keyField(std::move(keyField))
    , m_displayField(std::move(displayField))
{
}

// Gives -1 if there is no lookup, if it is closed or if it lacks the field; Choices then returns
// an empty list.
int TDBGridLookupDelegate::column(const QString &field) const
{
    const TField *f = m_lookup && m_lookup->Active() ? m_lookup->FindField(field) : nullptr;
    return f ? f->Index() : -1;
}

// Offer filters what the editor lists. Painting passes false, so a stored key that is no longer
// offered still shows its name. Offer receives a row number that counts from 0.
QList<std::pair<QVariant, QString>> TDBGridLookupDelegate::Choices(bool offeredOnly) const
{
    QList<std::pair<QVariant, QString>> choices;
    const int keyColumn = column(m_keyField);
    const int displayColumn = column(m_displayField);
    if (keyColumn >= 0 && displayColumn >= 0) {
        // The rows as they are, without moving the lookup's cursor.
        for (int row = 0; row < m_lookup->RecordCount(); ++row)
            if (!offeredOnly || !Offer || Offer(row))
                choices.append({m_lookup->CellValue(row, keyColumn), m_lookup->CellValue(row, displayColumn).toString()});
    }
    return choices;
}

// Walks the choices for each value it is asked for, and the first match wins. A key without a
// match is shown as its own text, so the cell does not look empty while the lookup is closed.
QString TDBGridLookupDelegate::DisplayOf(const QVariant &key) const
{
    for (const auto &[choice, text] : Choices(false))
        if (sameKey(choice, key))
            return text;
    return key.isNull() ? QString() : key.toString();
}

QString TDBGridLookupDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    Q_UNUSED(locale)
    return DisplayOf(value);
}

QWidget *TDBGridLookupDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cmbGridLookup"));
    // Entry 0 is blank and carries a null key: choosing it clears the field.
    box->addItem(QString(), QVariant());
    for (const auto &[key, text] : Choices(true))
        box->addItem(text, key);
    if (!ListColumns.isEmpty() && m_lookup)
        ShowComboColumns(box, m_lookup, m_keyField, ListColumns, DisplayPlace);
    return box;
}

// The one point where the key lookup variant differs when the editor is filled: it returns the key
// from another field of the row.
QVariant TDBGridLookupDelegate::EditorKey(const QModelIndex &index) const
{
    return index.data(Qt::EditRole);
}

void TDBGridLookupDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    const QVariant key = EditorKey(index);
    int found = 0;
    // Starts at 1, past the blank entry. found stays 0 until a key matches, which also ends the
    // loop, so with no match the blank entry is selected.
    for (int i = 1; i < box->count() && found == 0; ++i)
        if (sameKey(box->itemData(i), key))
            found = i;
    box->setCurrentIndex(found);
}

void TDBGridLookupDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *box = static_cast<QComboBox *>(editor);
    QVariant key = box->currentData();
    const QVariant stored = index.data(Qt::EditRole);
    // An unchanged key is not written, so opening and leaving the editor does not change the row.
    // 7 against "7" counts as unchanged.
    if (sameKey(key, stored) || (key.isNull() && stored.isNull()))
        return;
    // A text column keeps the key as text (string-table values hold ids as text).
    const auto *data = qobject_cast<const TDataSetModel *>(model);
    // A null key skips the conversion, so that clearing stores null rather than text.
    if (!key.isNull() && data && data->DataSet() && data->DataSet()->Field(index.column())->DataType() == ColumnType::String)
        key = key.toString();
    model->setData(index, key, Qt::EditRole);
}

TDBGridLookupDelegate *SetGridLookup(TDBGrid *grid, const QString &fieldName, TAstaClientDataSet *lookup, const QString &keyField,
                   const QString &displayField)
{
    auto *delegate = new TDBGridLookupDelegate(lookup, keyField, displayField, grid);
    attachToField(grid, fieldName, delegate);
    // A renamed or new lookup row shows at once.
    const auto repaint = [grid] { grid->viewport()->update(); };
    // A new name changes only the lookup, not the grid's own dataset, so the grid has to be told
    // to paint again.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterPost, &TAstaClientDataSet::afterDelete})
        QObject::connect(lookup, signal, delegate, repaint);
    return delegate;
}

// Passes no lookup to the base class: Choices is overridden to return the fixed items, and
// display, editor and writing are inherited as they are.
TDBGridPickListDelegate::TDBGridPickListDelegate(QList<std::pair<QVariant, QString>> items, QObject *parent)
    : TDBGridLookupDelegate(nullptr, QString(), QString(), parent)
    , m_items(std::move(items))
{
}

// The argument is ignored: each item is both offered and shown, and Offer is not asked.
QList<std::pair<QVariant, QString>> TDBGridPickListDelegate::Choices(bool) const
{
    return m_items;
}

TDBGridPickListDelegate *SetGridPickList(TDBGrid *grid, const QString &fieldName, const QList<std::pair<QVariant, QString>> &items)
{
    auto *delegate = new TDBGridPickListDelegate(items, grid);
    attachToField(grid, fieldName, delegate);
    return delegate;
}

TDBGridPickListDelegate *SetGridPickList(TDBGrid *grid, const QString &fieldName, const QStringList &values, const QString &anyText)
{
    QList<std::pair<QVariant, QString>> items;
    if (!anyText.isEmpty())
        items.append({QString(QLatin1String("")), anyText});
    for (const QString &value : values)
        items.append({value, value});
    return SetGridPickList(grid, fieldName, items);
}

void TDBGridCheckDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    TDBGridDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = isChecked(index.data(Qt::EditRole)) ? Qt::Checked : Qt::Unchecked;
    // The stored value would otherwise be painted as text beside the box.
    option->text.clear();
    option->displayAlignment = Qt::AlignCenter;
}

QWidget *TDBGridCheckDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // No editor widget is opened; editorEvent changes the value in place.
    return nullptr;
}

// Toggles on the release of the left button anywhere in the cell, or on the space key. The new
// value is the number 0 or 1: null becomes 1, and "1" becomes 0. Other events, and cells the model
// does not allow to be edited, return false and change nothing.
bool TDBGridCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &, const QModelIndex &index)
{
    const bool click = event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    if (!(click || space) || !(model->flags(index) & Qt::ItemIsEditable))
        return false;
    return model->setData(index, isChecked(index.data(Qt::EditRole)) ? 0 : 1, Qt::EditRole);
}

void SetGridCheckBoxes(TDBGrid *grid, const QStringList &fieldNames)
{
    // Each field needs a delegate of its own: attachToField takes a delegate off its former
    // column, so a shared one would end up on the last field only.
    for (const QString &field : fieldNames)
        attachToField(grid, field, new TDBGridCheckDelegate(grid));
}

TDBGridKeyLookupDelegate::TDBGridKeyLookupDelegate(TAstaClientDataSet *lookup, QString keyField, QString displayField,
                                                   QString rowKeyField, QObject *parent)
    : TDBGridLookupDelegate(lookup, std::move(keyField), std::move(displayField), parent)
    , m_rowKeyField(std::move(rowKeyField))
{
}

// Reads the key from the dataset by row number, without moving its cursor, since painting asks for
// rows other than the current one. The result is null if the model is of another kind, the dataset
// is closed or the key field is missing.
QVariant TDBGridKeyLookupDelegate::rowKey(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const TDataSetModel *>(index.model());
    const TAstaClientDataSet *data = model ? model->DataSet() : nullptr;
    const TField *field = data && data->Active() ? data->FindField(m_rowKeyField) : nullptr;
    return field ? data->CellValue(index.row(), field->Index()) : QVariant();
}

void TDBGridKeyLookupDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class has taken the shown name for a key while setting the text, so the text is set
    // again below in either case.
    TDBGridLookupDelegate::initStyleOption(option, index);
    // The name of the row's key where the lookup has it (a choice not yet stored shows at once);
    // else the name the row read.
    const QVariant key = rowKey(index);
    for (const auto &[choice, text] : Choices(false))
        if (sameKey(choice, key)) {
            option->text = text;
            return;
        }
    option->text = index.data(Qt::DisplayRole).toString();
}

QVariant TDBGridKeyLookupDelegate::EditorKey(const QModelIndex &index) const
{
    return rowKey(index);
}

// The index points at the shown column while the key lives in another, so the key goes through the
// dataset instead of model->setData. The checks at the top make sure that a cell that cannot be
// edited, or an unchanged key, neither moves the cursor nor starts an edit.
void TDBGridKeyLookupDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *box = static_cast<QComboBox *>(editor);
    const QVariant key = box->currentData();
    const QVariant stored = rowKey(index);
    const auto *data = qobject_cast<const TDataSetModel *>(model);
    if (!data || !data->DataSet() || !(model->flags(index) & Qt::ItemIsEditable) || sameKey(key, stored)
        || (key.isNull() && stored.isNull()))
        return;
    TAstaClientDataSet *rows = data->DataSet();
    // Model rows count from 0 and records from 1: model row 4 is record 5. The move comes before
    // Edit, so that the edit starts on the row of the cell.
    rows->SetRecNo(index.row() + 1);
    if (!rows->isEditing())
        rows->Edit();
    TField *field = rows->FieldByName(m_rowKeyField);
    field->SetValue(!key.isNull() && field->DataType() == ColumnType::String ? QVariant(key.toString()) : key);
    // Runs after the field holds the new value, and only for a real change. It gets the key as the
    // lookup has it, before any conversion to text.
    if (Chosen)
        Chosen(key);
}

TDBGridKeyLookupDelegate *SetGridKeyLookup(TDBGrid *grid, const QString &shownField, const QString &rowKeyField,
                                           TAstaClientDataSet *lookup, const QString &keyField, const QString &displayField)
{
    auto *delegate = new TDBGridKeyLookupDelegate(lookup, keyField, displayField, rowKeyField, grid);
    attachToField(grid, shownField, delegate);
    const auto repaint = [grid] { grid->viewport()->update(); };
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterPost, &TAstaClientDataSet::afterDelete})
        QObject::connect(lookup, signal, delegate, repaint);
    // The key is in another field than the one shown, so a change to it must repaint the grid for
    // the new name to appear.
    QObject::connect(grid->DataSet(), &TAstaClientDataSet::fieldChanged, delegate, repaint);
    return delegate;
}

QWidget *TDBGridDateTimeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The box reads what is typed from the first key on, the key that opened it included.
    if (DateOnly) {
        auto *day = new TDBDateEdit(parent);
        day->setObjectName(QStringLiteral("dtpGridDate"));
        // The display format is also what setModelData passes to ParseTyped, so it decides how
        // typed text is read.
        day->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        TDateEntry::Attach(day);
        return day;
    }
    auto *edit = new TDBDateTimeEdit(parent);
    edit->setObjectName(QStringLiteral("dtpGridDateTime"));
    TDateEntry::Attach(edit);
    return edit;
}

void TDBGridDateTimeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QDateTimeEdit *>(editor);
    const QVariant value = index.data(Qt::EditRole);
    const QDateTime stamp = value.isNull() ? QDateTime() : value.toDateTime();
    // A QDateTimeEdit cannot be empty, so its minimum stands for a null or unreadable value. Qt
    // shows the special value text there if one is set, and setModelData takes that text as null.
    edit->setDateTime(stamp.isValid() ? stamp : edit->minimumDateTime());
}

void TDBGridDateTimeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = static_cast<QDateTimeEdit *>(editor);
    // Enter reaches the grid before the box has read what was typed: the text is read here. A
    // text that is no date writes nothing; the box refuses it as it is left.
    const QLineEdit *line = edit->findChild<QLineEdit *>();
    const QString typed = line ? line->text().trimmed() : QString();
    QVariant value;
    // Blank text, or the special value text, leaves value null, which clears the field.
    if (!typed.isEmpty() && typed != edit->specialValueText().trimmed()) {
        const QDateTime parsed = TDateEntry::ParseTyped(typed, edit->displayFormat());
        if (!parsed.isValid())
            return;
        // With DateOnly the value is the start of the day, so no time of day is stored.
        value = DateOnly ? parsed.date().startOfDay() : parsed;
    }
    const QVariant stored = index.data(Qt::EditRole);
    // Two nulls or two equal moments mean no change. Both sides are compared as date-times, so a
    // date stored as text does not count as changed for its type alone.
    if ((value.isNull() && stored.isNull()) || (!value.isNull() && !stored.isNull() && value.toDateTime() == stored.toDateTime()))
        return;
    model->setData(index, value, Qt::EditRole);
}

void SetGridDateTimes(TDBGrid *grid, const QStringList &fieldNames)
{
    // One delegate per field, as a delegate can hold only one column through attachToField.
    for (const QString &field : fieldNames)
        attachToField(grid, field, new TDBGridDateTimeDelegate(grid));
}

void SetGridDates(TDBGrid *grid, const QStringList &fieldNames)
{
    for (const QString &field : fieldNames) {
        auto *delegate = new TDBGridDateTimeDelegate(grid);
        delegate->DateOnly = true;
        attachToField(grid, field, delegate);
    }
}
