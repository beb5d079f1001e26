#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

class TAstaClientDataSet;

// One column of a sort: its index in the dataset and its direction.
struct SortKey
{
    int column = 0;
    bool descending = false;
};

// The sort ranks of a dataset's columns, made on a column's first sort and kept until the rows
// change. A rank is the place of a row's value among the column's distinct values (NULL is 0,
// equal values share a rank), so a later sort by that column orders small integers instead of
// converting and comparing values again. A reorder of the rows only moves the map from row to
// ranks. The dataset owns one and clears it whenever a row is added, changed or removed.
class SortKeyCache
{
public:
    // The stable order of the present rows by the keys (new row i is present row order[i]):
    // typed comparisons, NULL before any value, text by its case-folded form, equal rows in
    // their present order; a descending key reverses its whole order, NULLs included.
    std::vector<int> Order(const TAstaClientDataSet &dataSet, const std::vector<SortKey> &keys);

    // The rows were moved: new row i is old row order[i].
    void Reorder(const std::vector<int> &order);
    void Clear();

private:
    struct Ranks
    {
        std::vector<quint32> rank; // by slot
        quint32 top = 0;           // the highest rank given
    };

    const Ranks &ranksOf(const TAstaClientDataSet &dataSet, int column);
    size_t slotOf(size_t row) const { return m_slotOfRow.empty() ? row : size_t(m_slotOfRow[row]); }

    // Where each present row's ranks are kept; empty while that is the row itself.
    std::vector<int> m_slotOfRow;
    // By column; null for a column not sorted since the rows last changed.
    std::vector<std::unique_ptr<Ranks>> m_columns;
    size_t m_rows = 0;
};
