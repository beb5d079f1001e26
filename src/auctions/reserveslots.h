#pragma once

#include "frame/controls/titlesort.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVariant>

#include <functional>

class QComboBox;
class QPushButton;
class QTableWidget;
class TdmMain;

// The rows of a query with its bound values, each as a map of its upper-case column names; throws
// the connection's error.
QList<QVariantMap> ReadRowMaps(TdmMain *dataModule, const QString &sql, const QList<QPair<QString, QVariant>> &values);

// A window over run-number slots (pl_auction_reserves rows): the slots read into a grid with
// blocked and prime colours and client-side filters, whole rows selected, and the actions that
// change the selected slots through the server's routines, after which the slots are read again
// and the row that was current is selected again.
class TReserveSlotsWindow : public QDialog
{
    Q_OBJECT

public:
    enum class TSlotKind { Text, Fee, Check };
    struct TSlotColumn
    {
        QString Field; // upper-case column of the slot query
        QString Title;
        TSlotKind Kind = TSlotKind::Text;
        bool Editable = false;
    };
    using TSlotFilter = QPair<QString, std::function<bool(const QVariantMap &slot)>>;

    QComboBox *cmbFilter;
    QTableWidget *grdMaster;
    // The grid print of the slots as shown.
    QPushButton *btnPrintGrid;

    int SlotCount() const { return int(m_slots.size()); }
    QVariantMap Slot(int row) const { return m_slots.value(row); }
    void SelectRows(const QList<int> &rows);
    int SelectedCount() const;
    void ApplyFilter(int index);
    // A click on a column's title sorts the slots as a grid's title sort does (a sorted column
    // turns round, with add the column joins the sort); the selection is cleared, the current
    // slot stays current, and the order holds when the slots are read again.
    void SortByTitle(int column, bool add);

    // Reads the slots again; false (the error shown) when they could not be read.
    virtual bool Reopen() = 0;

    // The actions on the selected slots, each after its question.
    void SetColumn(const QString &column, int value, const QString &question);
    void SetFee();

protected:
    TReserveSlotsWindow(TdmMain *dataModule, const char *name, const QList<TSlotColumn> &columns, const QList<TSlotFilter> &filters,
                        QWidget *parent);

    // Reads the slots of the query (a column ID is the slot's key) and shows them.
    bool openSlots(const QString &sql, const QList<QPair<QString, QVariant>> &values);
    // The ids of the selected shown slots, as the routines take them: "4,5".
    QString selectedIds() const;
    // Runs a routine's statement, shows its failure, reads the slots again and selects the row
    // that was current; false when it failed.
    bool runAction(const QString &sql, const QList<QPair<QString, QVariant>> &values);
    // Posts a value still being typed into a cell.
    void postTypedCell();
    // Any further state that follows the selection (buttons, labels).
    virtual void selectionChanged() {}
    // A value typed into an editable cell of a row.
    virtual void cellEdited(int row, const QString &field, const QString &text);
    bool eventFilter(QObject *watched, QEvent *event) override;

    TdmMain *m_dataModule;

private:
    void render();
    void sortSlots();
    // The shown row of the slot with the key, or -1.
    int rowOfSlot(const QVariant &id) const;

    QList<TSlotColumn> m_columns;
    QList<TSlotFilter> m_filters;
    QList<QVariantMap> m_slots;
    QList<TmyCustomSortField> m_sortFields;
    Qt::KeyboardModifiers m_titleModifiers;
    bool m_rendering = false;
};
