/*
 * Ties Qt input widgets to one field of a dataset's current row. A control owns a TFieldDataLink
 * and gives it callbacks: Show puts the field's value in the widget, SetEditable opens or locks
 * it. Dataset signals lead to Refresh, which calls Show with m_updating set, so that the widget's
 * own change signals are not taken for user input. User input goes the other way through Write,
 * which checks and converts it, skips an unchanged value and stores the rest. A refused value is
 * remembered in two dynamic properties of the widget, refusedText and refusedValue, which typed
 * dates in a date edit share.
 */
#include "frame/controls/dbcontrols.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dateentry.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QLabel>
#include <QRegularExpression>

#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// Dates below this one never occur in the business; the edits show it as an empty box.
const QDate kNullDate(1753, 1, 1);

// Null equals only null; other values compare by their text, so a typed "5" equals a stored
// integer 5, while "5.0" does not.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a.toString() == b.toString();
}

// An amount is replaced, not added to: clicking or tabbing into a number selects it, so that
// typing over a prefilled 80 gives what is typed, not 8095.
class SelectNumberOnEntry : public QObject
{
public:
    SelectNumberOnEntry(QLineEdit *edit, TFieldDataLink *link)
        : QObject(edit)
        , m_edit(edit)
        , m_link(link)
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::FocusIn && isNumber()) {
            // After the mouse press that gave the focus has placed the cursor.
            QTimer::singleShot(0, m_edit, [edit = m_edit] {
                // The focus may have moved on by the time this queued call runs.
                if (edit->hasFocus())
                    edit->selectAll();
            });
        }
        return false;
    }

private:
    bool isNumber() const
    {
        // Asked at each focus rather than once, because the link may get its dataset, or the
        // dataset may open, long after the edit was built.
        const TField *field = m_link->Field();
        if (!field)
            return false;
        switch (field->DataType()) {
        case ColumnType::String:
        case ColumnType::Boolean:
        case ColumnType::DateTime:
        case ColumnType::Date:
        case ColumnType::Bytes:
        case ColumnType::Null:
            return false;
        // A column type not listed above counts as a number, so a new type that is not one has to
        // be added to the list.
        default:
            return true;
        }
    }

    QLineEdit *m_edit;
    TFieldDataLink *m_link;
};

// The earliest date stands for null: Qt shows the special text whenever the value equals the
// minimum. That text is a blank because an empty one would switch the feature off. The popup is
// turned on before Attach, since TDateEntry looks at calendarPopup() only once, in its
// constructor.
void prepareNullable(QDateTimeEdit *edit)
{
    edit->setCalendarPopup(true);
    edit->setMinimumDate(kNullDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    TDateEntry::Attach(edit);
}

} // namespace

TFieldDataLink::TFieldDataLink(QWidget *control)
    : QObject(control)
    , m_control(control)
{
}

void TFieldDataLink::SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName)
{
    // The former dataset must stop refreshing this control before another takes its place. With a
    // null dataset no new connections are made, and the final Refresh shows nothing and disables
    // the control.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet) {
        const auto refresh = [this] { Refresh(); };
        // These signals show the value again, except stateChanged, which touches only the editable
        // state, and fieldChanged, which is ignored when it concerns another column.
        m_connections << connect(dataSet, &TAstaClientDataSet::afterOpen, this, refresh)
                      << connect(dataSet, &TAstaClientDataSet::afterClose, this, refresh)
                      << connect(dataSet, &TAstaClientDataSet::afterScroll, this, refresh)
                      << connect(dataSet, &TAstaClientDataSet::afterCancel, this, refresh)
                      << connect(dataSet, &TAstaClientDataSet::afterPost, this, refresh)
                      << connect(dataSet, &TAstaClientDataSet::afterDelete, this, refresh)
                      << connect(dataSet, &TAstaClientDataSet::newRecord, this, refresh)
                      << connect(dataSet, &TAstaClientDataSet::reset, this, refresh)
                      << connect(dataSet, &TAstaClientDataSet::stateChanged, this, [this] { updateEditable(); })
                      << connect(dataSet, &TAstaClientDataSet::controlsEnabled, this, refresh)
                      << connect(dataSet, &TAstaClientDataSet::fieldChanged, this, [this](int column) {
                             const TField *field = Field();
                             if (field && field->Index() == column)
                                 Refresh();
                         });
    }
    Refresh();
}

// Looked up by name on every call and not kept, so it follows the dataset as it closes and
// reopens. Null without a dataset, a field name or an open dataset; callers have to test for it.
TField *TFieldDataLink::Field() const
{
    if (!m_dataSet || !m_dataSet->Active() || m_fieldName.isEmpty())
        return nullptr;
    return m_dataSet->FindField(m_fieldName);
}

bool TFieldDataLink::CanModify() const
{
    const TField *field = Field();
    return field && !field->ReadOnly && !m_readOnly;
}

void TFieldDataLink::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    Refresh();
}

void TFieldDataLink::Write(const QVariant &value)
{
    // While Show runs, the widget's change signals arrive here too; writing them would turn merely
    // showing a row into an edit of it.
    if (m_updating || !CanModify())
        return;
    TField *field = Field();
    // Leaving the box again with the text it was refused for says nothing more: the user knows,
    // and the editor will not close over it.
    if (!RefusedText(m_control).isEmpty() && m_control->property("refusedValue").toString() == value.toString())
        return;
    QString reason;
    const std::optional<QVariant> typed = Typed(value, Expects, &reason);
    if (!typed) {
        // The error is built only for its text and not thrown, so this refusal reads like the one
        // from SetValue below.
        RefuseTypedValue(m_control, EConvertError(Caption(), value.toString().trimmed(), reason).message());
        return;
    }
    // Leaving a box unchanged must not reach SetValue, as the first write moves the dataset into
    // edit state. With whole numbers expected, "1,250" has become "1250" here and equals a stored
    // 1250.
    if (sameValue(field->Value(), *typed)) {
        ClearRefusal(m_control);
        return;
    }
    try {
        field->SetValue(*typed);
        ClearRefusal(m_control);
    } catch (const EConvertError &e) {
        // Nothing is stored and nothing is changed: the control keeps what was typed, and the
        // user is told which field, by the name the window gives it, refused what.
        RefuseTypedValue(m_control, EConvertError(Caption(), e.Typed, e.Reason).message());
    }
}

// Values that are not text, and blank text, pass through untouched, so null can still empty a
// field. Otherwise the result is the digits as text without their commas; nullopt means refused,
// with the reason filled in.
std::optional<QVariant> TFieldDataLink::Typed(const QVariant &value, Expect expect, QString *reason)
{
    if (expect == Expect::FieldType || value.typeId() != QMetaType::QString || value.toString().trimmed().isEmpty())
        return value;
    // A comma must be followed by exactly three digits: "12,500" passes and becomes "12500", while
    // "12,50", "-5" and "3.0" are refused.
    static const QRegularExpression whole(QStringLiteral("^(\\d{1,3}(,\\d{3})+|\\d+)$"));
    QString text = value.toString().trimmed();
    if (!whole.match(text).hasMatch()) {
        *reason = QStringLiteral("is not a whole number.");
        return std::nullopt;
    }
    text.remove(QLatin1Char(','));
    return QVariant(text);
}

// Takes the first name that exists: the label whose buddy is the control, then its accessible
// name, then the column name. The whole window is searched, since the label need not share the
// control's parent.
QString FieldCaptionOf(const QWidget *control, const QString &columnName)
{
    if (!control)
        return TDataSetModel::ReadableTitle(columnName);
    QString caption;
    const QList<QLabel *> labels = control->window()->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->buddy() == control) {
            caption = label->text();
            break;
        }
    }
    // The order of the cuts matters: "&Minimum bid: *" loses the ampersand, then the star, then
    // the colon, and leaves "Minimum bid".
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1String(" *")))
        caption.chop(2);
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    caption = caption.trimmed();
    if (!caption.isEmpty())
        return caption;
    // An accessible name made from the column ("minimum_bid") is no word a user knows.
    const QString accessible = control->accessibleName().trimmed();
    // "minimum_bid" and "STATE" look like columns and are turned into a readable title; "Minimum
    // Bid" is returned as it is, and so is "minimum bid", because of its blank.
    static const QRegularExpression column(QStringLiteral("^[A-Za-z0-9]+(_[A-Za-z0-9]+)*$"));
    const bool columnLike = accessible.contains(QLatin1Char('_')) || accessible == accessible.toLower() || accessible == accessible.toUpper();
    if (!accessible.isEmpty() && !(columnLike && column.match(accessible).hasMatch()))
        return accessible;
    return TDataSetModel::ReadableTitle(accessible.isEmpty() ? columnName : accessible);
}

QString RefusedText(const QWidget *control)
{
    return control ? control->property("refusedText").toString() : QString();
}

// Setting an invalid QVariant removes the dynamic property. refusedValue may stay behind, because
// its readers compare it only after finding refusedText filled.
void ClearRefusal(QWidget *control)
{
    if (control && control->property("refusedText").isValid())
        control->setProperty("refusedText", QVariant());
}

void RefuseTypedValue(QWidget *control, const QString &message)
{
    if (!control)
        return;
    // Both properties are set before the message appears: should the message take the focus and
    // make the control write again, Write finds the same refused text and returns silently.
    control->setProperty("refusedText", message);
    // The text is taken from the control itself or from the line edit inside it, as in an editable
    // combo box, and is kept untrimmed because Write compares it with the value exactly as passed.
    const auto *line = qobject_cast<const QLineEdit *>(control);
    if (!line)
        line = control->findChild<QLineEdit *>();
    control->setProperty("refusedValue", line ? line->text() : QString());
    QWidget *window = control->window();
    Interaction().Warn(window, window ? window->windowTitle() : QString(), message);
    // The refusal often comes while the focus leaves the control: it goes back once that move
    // is over, to the text as typed.
    QPointer<QWidget> guarded(control);
    QTimer::singleShot(0, control, [guarded] {
        // A control hidden in the meantime, say on a page no longer shown, must not pull the focus
        // to itself.
        if (!guarded || !guarded->isVisible())
            return;
        guarded->setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(guarded.data()))
            line->selectAll();
        else if (QLineEdit *inner = guarded->findChild<QLineEdit *>())
            inner->selectAll();
    });
}

void TFieldDataLink::Refresh()
{
    // Nothing is lost by leaving here: the controlsEnabled signal calls Refresh again.
    if (m_dataSet && m_dataSet->controlsDisabled())
        return;
    // The stored value is about to replace the refused text, so the same text typed later must be
    // checked and reported anew.
    ClearRefusal(m_control);
    TField *field = Field();
    // Only an empty name is filled, so one the window gave stays. FieldCaptionOf falls back on
    // this name when no label belongs to the control.
    if (field && m_control->accessibleName().isEmpty())
        m_control->setAccessibleName(field->DisplayLabel.isEmpty() ? field->FieldName() : field->DisplayLabel);
    const QScopedValueRollback<bool> guard(m_updating, true);
    // An empty dataset has no row to show; the field still takes a value (it appends one).
    if (Show)
        Show(field && !m_dataSet->IsEmpty() ? field : nullptr);
    updateEditable();
}

// Without a field the control is disabled; with a field that may not be changed it stays enabled
// and SetEditable locks it in the widget's own way.
void TFieldDataLink::updateEditable()
{
    // Only the state: showing the value again here would undo what the user is typing, since
    // the first write is what moves the dataset into edit state.
    m_control->setEnabled(Field() != nullptr);
    if (SetEditable)
        SetEditable(CanModify());
}

TDBEdit::TDBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(this)
{
    m_link.Show = [this](TField *field) {
        const QString value = field ? field->AsString() : QString();
        // A limit the window set itself (two letters for a state in a wider column) stands
        // beside the column's size: the smaller holds. A stored value longer than that still
        // shows whole.
        if (maxLength() != m_columnLimit)
            m_windowLimit = maxLength();
        int limit = field && field->Size() > 0 && field->DataType() == ColumnType::String ? field->Size() : kNoLimit;
        // With a column of 30 and a window limit of 2, "TX" gives 2 and a stored "Texas" gives 5.
        // m_windowLimit stays 2, so the next row is held to 2 again.
        limit = qMax(qMin(limit, m_windowLimit), int(value.size()));
        // The limit comes before the text, since setText cuts what exceeds the current limit.
        setMaxLength(limit);
        // Remembered so that the next Show can tell a limit set here from one the window has set
        // since.
        m_columnLimit = maxLength();
        setText(value);
        // Amounts line up on the right, as in the grids and the money edits.
        if (field && (field->DataType() == ColumnType::Decimal || field->DataType() == ColumnType::Float))
            setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    m_link.SetEditable = [this](bool editable) { setReadOnly(!editable); };
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // Read before Write, because a Refresh during the write would call setText, which resets
        // the modified flag.
        const bool changed = isModified();
        m_link.Write(text().isEmpty() ? QVariant() : QVariant(text()));
        if (!changed)
            return;
        setModified(false);
        Q_EMIT changeFinished();
    });
    new SelectNumberOnEntry(this, &m_link);
}

TDBSpinEdit::TDBSpinEdit(QWidget *parent)
    : QSpinBox(parent)
    , m_link(this)
{
    // Typing 125 then reports one change when the entry is finished, not 1, 12 and 125 in turn.
    setKeyboardTracking(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_link.Show = [this](TField *field) {
        if (field && !field->IsNull()) {
            setValue(field->AsInteger());
            return;
        }
        // Nothing stored: an empty box, written only once the user picks a value.
        setValue(minimum());
        lineEdit()->clear();
    };
    m_link.SetEditable = [this](bool editable) { setReadOnly(!editable); };
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_link.Updating())
            m_link.Write(value);
    });
}

TDBText::TDBText(QWidget *parent)
    : QLabel(parent)
    , m_link(this)
{
    m_link.Show = [this](TField *field) { setText(field ? field->DisplayText() : QString()); };
    // A label takes no input; with the link read-only, CanModify is false and Write does nothing.
    m_link.SetReadOnly(true);
}

TDBMemo::TDBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(this)
{
    m_link.Show = [this](TField *field) { setPlainText(field ? field->AsString() : QString()); };
    m_link.SetEditable = [this](bool editable) { setReadOnly(!editable); };
}

// Runs on every loss of focus; Write drops the text when it equals the stored value. An emptied
// memo is written as null.
void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    const QString text = toPlainText();
    m_link.Write(text.isEmpty() ? QVariant() : QVariant(text));
    QPlainTextEdit::focusOutEvent(event);
}

TDBCheckBox::TDBCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , m_link(this)
{
    // Null and every value other than ValueChecked show as unchecked. Nothing is written for it,
    // since toggled is ignored while the link updates.
    m_link.Show = [this](TField *field) {
        setChecked(field && field->AsString() == ValueChecked);
    };
    // A check box has no read-only state; one that may not write simply does not take input.
    m_link.SetEditable = [this](bool editable) { setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
                                                 setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus); };
    connect(this, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_link.Updating())
            return;
        m_link.Write(checked ? ValueChecked : ValueUnchecked);
    });
}

TDBComboBox::TDBComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_link(this)
{
    // In a plain drop-down a stored text missing from the items gives index -1: nothing is
    // selected and the field keeps its value.
    m_link.Show = [this](TField *field) {
        const QString text = field ? field->AsString() : QString();
        if (isEditable())
            setEditText(text);
        else
            setCurrentIndex(findText(text));
    };
    m_link.SetEditable = [this](bool editable) {
        if (lineEdit())
            lineEdit()->setReadOnly(!editable);
        // A drop-down list has no read-only state: it stays shown but takes no choice.
        setAttribute(Qt::WA_TransparentForMouseEvents, !editable && !isEditable());
        setFocusPolicy(editable || isEditable() ? Qt::StrongFocus : Qt::NoFocus);
    };
    // activated comes only from the user's choice, not from setCurrentIndex, so filling the list
    // or showing a row does not write.
    connect(this, &QComboBox::activated, this, [this](int index) { writeText(itemText(index)); });
}

void TDBComboBox::SetItems(const QStringList &items)
{
    {
        // The guard ends with this block, before Refresh selects the field's value again among the
        // new items.
        const QScopedValueRollback<bool> guard(m_filling, true);
        clear();
        addItems(items);
    }
    m_link.Refresh();
}

void TDBComboBox::focusOutEvent(QFocusEvent *event)
{
    // Typed text of an editable box is written once, when the user leaves it.
    if (isEditable())
        writeText(currentText());
    QComboBox::focusOutEvent(event);
}

void TDBComboBox::writeText(const QString &text)
{
    if (m_filling || m_link.Updating())
        return;
    m_link.Write(text.isEmpty() ? QVariant() : QVariant(text));
}

TDBLookupCombo::TDBLookupCombo(QWidget *parent)
    : QComboBox(parent)
    , m_link(this)
{
    // Works on the raw key, not the shown text: the field holds the key, and the item data carries
    // it for each row.
    m_link.Show = [this](TField *field) { showKey(field ? field->Value() : QVariant()); };
    m_link.SetEditable = [this](bool editable) {
        setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
        setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    };
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_filling)
            m_link.Write(itemData(index));
    });
}

void TDBLookupCombo::SetLookup(TAstaClientDataSet *lookupDataSet, const QString &keyField, const QString &displayField)
{
    for (const QMetaObject::Connection &c : std::as_const(m_lookupConnections))
        disconnect(c);
    m_lookupConnections.clear();
    m_lookup = lookupDataSet;
    m_keyField = keyField;
    m_displayField = displayField;
    if (lookupDataSet) {
        const auto reload = [this] { loadItems(); };
        // Scrolling the lookup dataset is not listened to, as it leaves the list of rows
        // unchanged.
        m_lookupConnections << connect(lookupDataSet, &TAstaClientDataSet::afterOpen, this, reload)
                            << connect(lookupDataSet, &TAstaClientDataSet::afterClose, this, reload)
                            << connect(lookupDataSet, &TAstaClientDataSet::afterPost, this, reload)
                            << connect(lookupDataSet, &TAstaClientDataSet::afterDelete, this, reload);
    }
    loadItems();
}

void TDBLookupCombo::loadItems()
{
    {
        const QScopedValueRollback<bool> guard(m_filling, true);
        FillComboBox(this, m_lookup, m_displayField, m_keyField);
        if (!m_listColumns.isEmpty())
            ShowComboColumns(this, m_lookup, m_keyField, m_listColumns);
    }
    // Refilling disturbs the selection, so the field's key is looked up again once the new items
    // are in place.
    m_link.Refresh();
}

void TDBLookupCombo::SetListColumns(const QList<std::pair<QString, QString>> &columns)
{
    m_listColumns = columns;
    loadItems();
}

// Keys compare by text, so a stored 7 finds an item whose data is "7"; the first match wins. A
// null or unknown key selects nothing.
void TDBLookupCombo::showKey(const QVariant &key)
{
    const QScopedValueRollback<bool> guard(m_filling, true);
    int found = -1;
    if (key.isValid() && !key.isNull()) {
        for (int i = 0; i < count() && found < 0; ++i) {
            if (sameValue(itemData(i), key))
                found = i;
        }
    }
    setCurrentIndex(found);
}

TDBDateEdit::TDBDateEdit(QWidget *parent)
    : QDateEdit(parent)
    , m_link(this)
{
    prepareNullable(this);
    m_link.Show = [this](TField *field) {
        setDate(field && !field->IsNull() ? field->AsDateTime().date() : kNullDate);
    };
    m_link.SetEditable = [this](bool editable) { setReadOnly(!editable); };
    // A typed date arrives here as well: TDateEntry reads it when the box is left and sets it on
    // the edit, which emits this signal. Emptying the box sets the minimum date, which is written
    // as null.
    connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (!m_link.Updating())
            m_link.Write(date == kNullDate ? QVariant() : QVariant(date.startOfDay()));
    });
}

TDBDateTimeEdit::TDBDateTimeEdit(QWidget *parent)
    : QDateTimeEdit(parent)
    , m_link(this)
{
    prepareNullable(this);
    m_link.Show = [this](TField *field) {
        setDateTime(field && !field->IsNull() ? field->AsDateTime() : kNullDate.startOfDay());
    };
    m_link.SetEditable = [this](bool editable) { setReadOnly(!editable); };
    // Only the date part is compared, so kNullDate counts as empty at whatever time of day.
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &value) {
        if (!m_link.Updating())
            m_link.Write(value.date() == kNullDate ? QVariant() : QVariant(value));
    });
}
