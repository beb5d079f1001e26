#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class TAstaClientDataSet;
class TField;

// The name of the field a control edits, in the words its window shows: the caption of the label
// that names the control, else its accessible name, a column name (MINIMUM_BID) made readable
// ("Minimum Bid").
QString FieldCaptionOf(const QWidget *control, const QString &columnName = QString());

// Refuses what was typed into a control: the control keeps the text, the user is told why with
// the field named in words (a warning through the interaction service), and the focus goes back
// to it with the text selected. Until the control's value is taken (or shown again from its
// field), RefusedText() gives the message: an editor's OK does not close over it.
void RefuseTypedValue(QWidget *control, const QString &message);
QString RefusedText(const QWidget *control);
void ClearRefusal(QWidget *control);

// Binds one control to one field of a dataset: tells the control when to show the field again
// (scroll, open, close, cancel, post, a change of the same field) and whether it may edit.
class TFieldDataLink : public QObject
{
    Q_OBJECT

public:
    explicit TFieldDataLink(QWidget *control);

    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName);
    TAstaClientDataSet *DataSet() const { return m_dataSet; }
    const QString &FieldName() const { return m_fieldName; }
    // The bound field of the open dataset; null while closed or unbound.
    TField *Field() const;
    // The control may write: a field that is not read-only, and the control not read-only.
    bool CanModify() const;
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return m_readOnly; }
    // Writes the value through the field, unless the field holds it already (so leaving an
    // untouched control does not put the dataset into edit state).
    void Write(const QVariant &value);
    // True while the control is being filled from the field: its change signals are not edits.
    bool Updating() const { return m_updating; }
    // The control holds text its field refused (nothing of it was stored); cleared when a value
    // is taken or the field shown again. An editor's OK does not close over it.
    bool HoldsRefused() const { return !RefusedText(m_control).isEmpty(); }
    QString Caption() const { return FieldCaptionOf(m_control, m_fieldName); }
    // What the control takes beyond its field's own type: a text column that holds a count
    // (mileage) takes whole numbers only, stored without their thousands separators.
    enum class Expect { FieldType, WholeNumber };
    Expect Expects = Expect::FieldType;
    // The value a control's text stands for under Expects; nullopt, and *reason why, when the
    // text is none ("is not a whole number.").
    static std::optional<QVariant> Typed(const QVariant &value, Expect expect, QString *reason);
    // Shows the field again.
    void Refresh();

    // Shows the field's value; a null field means the control shows nothing.
    std::function<void(TField *field)> Show;
    // Called after Show with whether the control may edit.
    std::function<void(bool editable)> SetEditable;

private:
    void updateEditable();

    QWidget *m_control;
    QPointer<TAstaClientDataSet> m_dataSet;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
    bool m_readOnly = false;
    bool m_updating = false;
};

// A line edit over a field; writes when editing is finished.
class TDBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDBEdit(QWidget *parent = nullptr);
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName) { m_link.SetDataSource(dataSet, fieldName); }
    TFieldDataLink &DataLink() { return m_link; }

Q_SIGNALS:
    // The user changed the text and left the box (or pressed Enter): sent after the field took
    // it. A window's handler for a change listens here, since writing the field shows it again
    // and clears the box's own modified flag.
    void changeFinished();

private:
    // QLineEdit's own default: no limit of ours.
    static constexpr int kNoLimit = 32767;
    TFieldDataLink m_link;
    // The limit this box last set from its column, and the one its window set (kNoLimit for
    // none): the box takes the smaller.
    int m_columnLimit = kNoLimit;
    int m_windowLimit = kNoLimit;
};

// A spin edit over a whole-number field: its arrows step within the box's range, a typed value
// is written when the edit is finished; a null field shows an empty box.
class TDBSpinEdit : public QSpinBox
{
    Q_OBJECT

public:
    explicit TDBSpinEdit(QWidget *parent = nullptr);
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName) { m_link.SetDataSource(dataSet, fieldName); }
    TFieldDataLink &DataLink() { return m_link; }

private:
    TFieldDataLink m_link;
};

// A read-only text over a field: shows the field of the dataset's current row.
class TDBText : public QLabel
{
    Q_OBJECT

public:
    explicit TDBText(QWidget *parent = nullptr);
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName) { m_link.SetDataSource(dataSet, fieldName); }
    TFieldDataLink &DataLink() { return m_link; }

private:
    TFieldDataLink m_link;
};

// A multi-line edit over a text field; writes when it loses the focus.
class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TDBMemo(QWidget *parent = nullptr);
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName) { m_link.SetDataSource(dataSet, fieldName); }
    TFieldDataLink &DataLink() { return m_link; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    TFieldDataLink m_link;
};

// A check box over a field that stores one text for checked and another for unchecked.
class TDBCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit TDBCheckBox(QWidget *parent = nullptr);
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName) { m_link.SetDataSource(dataSet, fieldName); }
    TFieldDataLink &DataLink() { return m_link; }

    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");

private:
    TFieldDataLink m_link;
};

// A combo box of fixed items over a text field: editable, or a drop-down list that only
// offers its items.
class TDBComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TDBComboBox(QWidget *parent = nullptr);
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName) { m_link.SetDataSource(dataSet, fieldName); }
    TFieldDataLink &DataLink() { return m_link; }
    void SetItems(const QStringList &items);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void writeText(const QString &text);

    TFieldDataLink m_link;
    bool m_filling = false;
};

// A drop-down list filled from a lookup dataset: shows the display field of the lookup row whose
// key equals the bound field, and stores the key of the chosen row.
class TDBLookupCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit TDBLookupCombo(QWidget *parent = nullptr);
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName) { m_link.SetDataSource(dataSet, fieldName); }
    TFieldDataLink &DataLink() { return m_link; }

    // Reads the items again whenever the lookup dataset opens, closes or changes its rows.
    void SetLookup(TAstaClientDataSet *lookupDataSet, const QString &keyField, const QString &displayField);
    TAstaClientDataSet *LookupDataSet() const { return m_lookup; }
    const QString &LookupKeyField() const { return m_keyField; }
    const QString &LookupDisplayField() const { return m_displayField; }
    // The drop-down as a table of these lookup fields and titles, the display field first.
    void SetListColumns(const QList<std::pair<QString, QString>> &columns);
    // The key of the shown item (invalid when none).
    QVariant KeyValue() const { return currentData(); }

private:
    void loadItems();
    void showKey(const QVariant &key);

    TFieldDataLink m_link;
    QPointer<TAstaClientDataSet> m_lookup;
    QString m_keyField;
    QString m_displayField;
    QList<std::pair<QString, QString>> m_listColumns;
    QList<QMetaObject::Connection> m_lookupConnections;
    bool m_filling = false;
};

// A date edit with a calendar popup; a null field shows an empty box.
class TDBDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit TDBDateEdit(QWidget *parent = nullptr);
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName) { m_link.SetDataSource(dataSet, fieldName); }
    TFieldDataLink &DataLink() { return m_link; }

private:
    TFieldDataLink m_link;
};

// A date and time edit with a calendar popup; a null field shows an empty box.
class TDBDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit TDBDateTimeEdit(QWidget *parent = nullptr);
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName) { m_link.SetDataSource(dataSet, fieldName); }
    TFieldDataLink &DataLink() { return m_link; }

private:
    TFieldDataLink m_link;
};
