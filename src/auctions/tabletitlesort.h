#pragma once

#include "frame/controls/titlesort.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <algorithm>
#include <functional>

class QTableWidget;

// The title sort of a table whose rows the window keeps in a list of its own, so that row i of
// the table stays item i of the list: the window sorts its list with Sort and shows it again.
// A click on the title of a sorted column turns that column's direction; another column joins
// the sort with Ctrl held and otherwise becomes the only one, ascending. Sorted titles are gray
// when ascending and yellow when descending.
class TTableTitleSort : public QObject
{
    Q_OBJECT

public:
    struct Column
    {
        int column = 0;
        bool descending = false;
        friend bool operator==(const Column &, const Column &) = default;
    };

    // Listens to the titles of table; sorted runs after each click the sort took, for the
    // window to sort its list and show it again.
    TTableTitleSort(QTableWidget *table, std::function<void()> sorted);

    void Click(int column, bool add);
    void Clear();
    QList<Column> Columns() const;

    // A stable sort of rows by the sorted columns, valueOf(row, column) giving a row's value,
    // compared as every title sort compares (CompareSortValues); a descending column reverses
    // its whole order.
    template <typename Row, typename ValueOf>
    void Sort(QList<Row> &rows, ValueOf valueOf) const
    {
        const QList<Column> columns = Columns();
        if (columns.isEmpty())
            return;
        std::stable_sort(rows.begin(), rows.end(), [&columns, &valueOf](const Row &a, const Row &b) {
            for (const Column &key : columns) {
                const int order = CompareSortValues(valueOf(a, key.column), valueOf(b, key.column));
                if (order != 0)
                    return key.descending ? order > 0 : order < 0;
            }
            return false;
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintTitles();

    QTableWidget *m_table;
    std::function<void()> m_sorted;
    // The sort as the grids keep it, each column named by its number.
    QList<TmyCustomSortField> m_fields;
    Qt::KeyboardModifiers m_pressModifiers;
};
