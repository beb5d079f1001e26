#pragma once

#include "common/resultset.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <vector>

// The rows of a result set as a dataset keeps them. Rows that came over the wire stay in the
// chunk bodies they came in (a few bytes a cell instead of a QVariant and its text each), every
// cell decoded when it is asked for; rows handed over as values, and every row once it has been
// written to, are kept as values. A cell reads back the same either way: as decodeResultChunk
// would have made it, or as it was given.
class RowStore
{
public:
    // The rows of one chunk body, checked and indexed, ready to be added.
    class Chunk
    {
    public:
        int rowCount() const { return int(m_offsets.size()); }

    private:
        friend class RowStore;
        QByteArray m_body;
        std::vector<quint32> m_offsets;
    };

    // No rows, and these columns for the chunks to come.
    void reset(const QList<ColumnDesc> &columns = {});
    int size() const { return int(m_refs.size()); }
    bool empty() const { return m_refs.empty(); }

    // Checks a chunk body of the columns (ResultChunkWriter's layout) and finds its rows; a
    // malformed one raises ProtocolError. Adding it takes the body as it is.
    Chunk prepare(QByteArray body) const;
    void append(Chunk chunk);
    void append(QVariantList row);

    // A cell (invalid for NULL, a row or column out of range) and a whole row.
    QVariant value(int row, int column) const;
    QVariantList row(int row) const;

    void setRow(int row, QVariantList values);
    void erase(int row);
    // Row i becomes the row that was at order[i]; order is a permutation of every row.
    void reorder(const std::vector<int> &order);

private:
    // A packed row: its chunk and where its null bitmap starts there. A row of values:
    // chunk kValues and its index among the rows of values.
    struct Ref
    {
        quint32 chunk;
        quint32 offset;
    };
    static constexpr quint32 kValues = 0xFFFFFFFFu;

    quint32 valueSlot(QVariantList values);

    QList<ColumnDesc> m_columns;
    // The bytes a non-NULL cell takes by column; -1 for length-prefixed cells.
    std::vector<qint8> m_widths;
    std::vector<QByteArray> m_chunks;
    std::vector<QVariantList> m_values;
    std::vector<quint32> m_freeValues;
    std::vector<Ref> m_refs;
};
