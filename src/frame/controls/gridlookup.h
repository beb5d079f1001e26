#pragma once

#include "frame/controls/dbgrid.h"

#include <QPointer>
#include <QString>

#include <functional>

class TAstaClientDataSet;

// A grid column whose cells are chosen from a drop-down of another dataset's rows: the cell
// stores the key of the chosen row and shows that row's display field (a key no row has shows
// as it is stored). The first entry of the drop-down is empty and clears the cell.
class TDBGridLookupDelegate : public TDBGridDelegate
{
    Q_OBJECT

public:
    TDBGridLookupDelegate(TAstaClientDataSet *lookup, QString keyField, QString displayField, QObject *parent = nullptr);

    // The display text of a stored key.
    QString DisplayOf(const QVariant &key) const;
    // Which lookup rows the drop-down offers (all when unset); every row still names its key in
    // the cells, so a list shared by several owners shows them all.
    std::function<bool(int lookupRow)> Offer;
    // The drop-down as a table of these lookup fields and titles, the display field first
    // (empty: the display texts alone).
    QList<std::pair<QString, QString>> ListColumns;
    // Where the display field shows among those columns (0: first).
    int DisplayPlace = 0;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    // The keys and display texts to choose from, in order: every one, or only those offered.
    virtual QList<std::pair<QVariant, QString>> Choices(bool offeredOnly) const;
    // The key the drop-down opens on: the cell's own value.
    virtual QVariant EditorKey(const QModelIndex &index) const;

private:
    int column(const QString &field) const;

    QPointer<TAstaClientDataSet> m_lookup;
    QString m_keyField;
    QString m_displayField;
};

// Gives the grid's column of the field the drop-down, now and whenever the grid's dataset
// opens again (its columns may then lie elsewhere).
TDBGridLookupDelegate *SetGridLookup(TDBGrid *grid, const QString &fieldName, TAstaClientDataSet *lookup, const QString &keyField,
                   const QString &displayField);

// A grid column chosen from a fixed list of values, each stored as its key and shown as its text.
class TDBGridPickListDelegate : public TDBGridLookupDelegate
{
    Q_OBJECT

public:
    TDBGridPickListDelegate(QList<std::pair<QVariant, QString>> items, QObject *parent = nullptr);

protected:
    QList<std::pair<QVariant, QString>> Choices(bool offeredOnly) const override;

private:
    QList<std::pair<QVariant, QString>> m_items;
};

// Gives the grid's column of the field a drop-down of fixed values (key, text), now and
// whenever the grid's dataset opens again.
TDBGridPickListDelegate *SetGridPickList(TDBGrid *grid, const QString &fieldName, const QList<std::pair<QVariant, QString>> &items);
// The same where each value is shown as it is stored; anyText, when given, comes first and
// stores the empty text.
TDBGridPickListDelegate *SetGridPickList(TDBGrid *grid, const QString &fieldName, const QStringList &values,
                                         const QString &anyText = QString());

// A grid column of a 1/0 flag shown as a check box: a click or Space on a cell that can be
// edited writes the other value.
class TDBGridCheckDelegate : public TDBGridDelegate
{
    Q_OBJECT

public:
    using TDBGridDelegate::TDBGridDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Shows the fields' columns as check boxes, now and whenever the grid's dataset opens again.
void SetGridCheckBoxes(TDBGrid *grid, const QStringList &fieldNames);

// A grid column that shows a name the row reads from another table (never written back) and is
// chosen from a drop-down of a lookup's rows: the choice writes the row's key field instead, and
// the cell shows the chosen row's name at once. A choice of the key already stored changes nothing.
class TDBGridKeyLookupDelegate : public TDBGridLookupDelegate
{
    Q_OBJECT

public:
    TDBGridKeyLookupDelegate(TAstaClientDataSet *lookup, QString keyField, QString displayField, QString rowKeyField,
                             QObject *parent = nullptr);

    // Runs after a choice has written a new key into the row (the row is in edit). The
    // drop-down's columns are the base's ListColumns.
    std::function<void(const QVariant &key)> Chosen;

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    QVariant EditorKey(const QModelIndex &index) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QVariant rowKey(const QModelIndex &index) const;

    QString m_rowKeyField;
};

// Gives the grid's column of shownField the drop-down that writes rowKeyField, now and whenever
// the grid's dataset opens again.
TDBGridKeyLookupDelegate *SetGridKeyLookup(TDBGrid *grid, const QString &shownField, const QString &rowKeyField,
                                           TAstaClientDataSet *lookup, const QString &keyField, const QString &displayField);

// A grid column of a date and time picked with the program's date-and-time box: typed as in
// every date box (read when Enter or Tab ends the edit), an empty box clears the cell.
class TDBGridDateTimeDelegate : public TDBGridDelegate
{
    Q_OBJECT

public:
    using TDBGridDelegate::TDBGridDelegate;
    // The picker shows and takes the day alone ("MM/DD/YYYY").
    bool DateOnly = false;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// Gives the fields' columns the date-and-time picker, now and whenever the grid's dataset opens again.
void SetGridDateTimes(TDBGrid *grid, const QStringList &fieldNames);
// The same with the day alone.
void SetGridDates(TDBGrid *grid, const QStringList &fieldNames);
