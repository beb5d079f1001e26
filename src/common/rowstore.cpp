/*
 * Keeps each row as a small reference, pointing either into a packed chunk body at the row's null
 * bitmap or into a list of rows held as values. A chunk goes through prepare, which walks and
 * checks its cells, before append takes its bytes and row offsets; later reads rely on that walk
 * and step over cells without testing them again. The offsets make sense only with the columns
 * they were checked against, so reset changes the columns and drops the rows together. Writing,
 * erasing and reordering touch references and value slots, not chunk bytes.
 */
#include "common/rowstore.h"

#include "common/daycount.h"
#include "common/decimal.h"
#include "common/wirebuffer.h"

namespace {

// A fixed width lets value() step over a cell by addition; -1 marks the types that carry their own
// u32 length. The widths must agree with what checkCell consumes, or reads would land in the
// middle of a cell.
qint8 cellWidth(ColumnType type)
{
    switch (type) {
    case ColumnType::Null:
        return 0;
    case ColumnType::Boolean:
        return 1;
    case ColumnType::Date:
        return 4;
    case ColumnType::Integer:
    case ColumnType::Float:
    case ColumnType::DateTime:
        return 8;
    case ColumnType::String:
    case ColumnType::Bytes:
    case ColumnType::Decimal:
        break;
    }
    return -1;
}

// Moves past one non-NULL cell, refusing what decoding it would refuse, without making its value.
void checkCell(WireReader &reader, ColumnType type)
{
    switch (type) {
    case ColumnType::Null:
        return;
    case ColumnType::String:
    case ColumnType::Bytes:
        reader.blockView();
        return;
    case ColumnType::Decimal:
        if (!Decimal::isValidText(reader.blockView()))
            WireReader::fail(QStringLiteral("Invalid decimal value"));
        return;
    case ColumnType::Boolean:
        if (reader.u8() > 1)
            WireReader::fail(QStringLiteral("Invalid Boolean value"));
        return;
    case ColumnType::Integer:
    case ColumnType::Float:
        // Both types are taken as any 8 bytes, so there is nothing to test beyond their presence.
        reader.take(8);
        return;
    case ColumnType::DateTime:
        if (!isValidDayCount(reader.f64()))
            WireReader::fail(QStringLiteral("Invalid date-time value"));
        return;
    case ColumnType::Date: {
        // Checked by decoding: the range is the decoder's.
        WireReader one(reader.take(4));
        readResultCell(one, type);
        return;
    }
    }
}

} // namespace

void RowStore::reset(const QList<ColumnDesc> &columns)
{
    m_columns = columns;
    m_widths.clear();
    for (const ColumnDesc &column : columns)
        m_widths.push_back(cellWidth(column.type));
    m_chunks.clear();
    m_values.clear();
    m_freeValues.clear();
    m_refs.clear();
}

// Leaves the store untouched, so an error raised halfway through a chunk adds no rows.
RowStore::Chunk RowStore::prepare(QByteArray body) const
{
    Chunk chunk;
    WireReader reader(body);
    const auto [rowCount, bitmapSize] = readResultChunkHead(reader, m_columns.size());
    const quint32 columnCount = quint32(m_columns.size());
    chunk.m_offsets.reserve(rowCount);
    for (quint32 r = 0; r < rowCount; ++r) {
        // The bytes consumed so far are where this row's bitmap begins; behind the two u32 counts
        // the first row gets offset 8.
        chunk.m_offsets.push_back(quint32(body.size() - reader.remaining()));
        const QByteArrayView bitmap = reader.take(bitmapSize);
        for (quint32 c = 0; c < columnCount; ++c) {
            // A NULL cell has no bytes to move past. Column 10, for example, is bit 2 of byte 1.
            if (!(quint8(bitmap[c / 8]) & (1u << (c % 8))))
                checkCell(reader, m_columns.at(c).type);
        }
    }
    reader.expectEnd("result chunk");
    // Moved only after the walk, because the reader views these bytes until then.
    chunk.m_body = std::move(body);
    return chunk;
}

void RowStore::append(Chunk chunk)
{
    if (chunk.m_offsets.empty())
        return;
    // Taken before the push, so it is the index the new body is about to get.
    const quint32 index = quint32(m_chunks.size());
    m_chunks.push_back(std::move(chunk.m_body));
    for (const quint32 offset : chunk.m_offsets)
        m_refs.push_back({index, offset});
}

// Reuses the slot freed last before growing the list; slots never shift, so the indexes held by
// other references stay right.
quint32 RowStore::valueSlot(QVariantList values)
{
    if (!m_freeValues.empty()) {
        const quint32 slot = m_freeValues.back();
        m_freeValues.pop_back();
        m_values[slot] = std::move(values);
        return slot;
    }
    m_values.push_back(std::move(values));
    return quint32(m_values.size() - 1);
}

void RowStore::append(QVariantList row)
{
    m_refs.push_back({kValues, valueSlot(std::move(row))});
}

QVariant RowStore::value(int row, int column) const
{
    if (row < 0 || row >= size() || column < 0)
        return {};
    const Ref ref = m_refs[size_t(row)];
    // A row of values may be shorter than the column list; QList::value gives an invalid QVariant
    // past its end.
    if (ref.chunk == kValues)
        return m_values[ref.offset].value(column);
    if (column >= m_columns.size())
        return {};
    const QByteArray &body = m_chunks[ref.chunk];
    // The chunk was checked when it came: the cells before this one are only stepped over.
    const char *at = body.constData() + ref.offset;
    const quint8 *bitmap = reinterpret_cast<const quint8 *>(at);
    if (bitmap[column / 8] & (1u << (column % 8)))
        return {};
    at += (m_columns.size() + 7) / 8;
    for (int c = 0; c < column; ++c) {
        if (bitmap[c / 8] & (1u << (c % 8)))
            continue;
        const qint8 width = m_widths[size_t(c)];
        // With columns Integer, String and Boolean, no NULLs and the text "abc", the Boolean lies
        // 1 + 8 + (4 + 3) = 16 bytes into the row.
        at += width >= 0 ? width : 4 + qFromLittleEndian<quint32>(at);
    }
    WireReader reader(QByteArrayView(at, body.constData() + body.size() - at));
    return readResultCell(reader, m_columns.at(column).type);
}

QVariantList RowStore::row(int row) const
{
    if (row < 0 || row >= size())
        return {};
    const Ref ref = m_refs[size_t(row)];
    if (ref.chunk == kValues)
        return m_values[ref.offset];
    // One pass over the row's cells, each read where the one before it ended.
    const QByteArray &body = m_chunks[ref.chunk];
    const char *at = body.constData() + ref.offset;
    const quint8 *bitmap = reinterpret_cast<const quint8 *>(at);
    at += (m_columns.size() + 7) / 8;
    WireReader reader(QByteArrayView(at, body.constData() + body.size() - at));
    QVariantList values;
    values.reserve(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        values.append(bitmap[c / 8] & (1u << (c % 8)) ? QVariant() : readResultCell(reader, m_columns.at(c).type));
    return values;
}

// A packed row becomes a row of values here: its reference is redirected to a slot while the chunk
// keeps its bytes.
void RowStore::setRow(int row, QVariantList values)
{
    if (row < 0 || row >= size())
        return;
    Ref &ref = m_refs[size_t(row)];
    if (ref.chunk == kValues)
        m_values[ref.offset] = std::move(values);
    else
        ref = {kValues, valueSlot(std::move(values))};
}

// The slot of a value row is emptied at once and offered for reuse. Rows behind the erased one
// move down by one number.
void RowStore::erase(int row)
{
    if (row < 0 || row >= size())
        return;
    const Ref ref = m_refs[size_t(row)];
    if (ref.chunk == kValues) {
        m_values[ref.offset] = QVariantList();
        m_freeValues.push_back(ref.offset);
    }
    m_refs.erase(m_refs.begin() + row);
}

// Order {2, 0, 1} turns rows A, B, C into C, A, B. An order of another length is ignored; its
// entries must be valid row numbers.
void RowStore::reorder(const std::vector<int> &order)
{
    if (order.size() != m_refs.size())
        return;
    std::vector<Ref> refs;
    refs.reserve(m_refs.size());
    for (const int from : order)
        refs.push_back(m_refs[size_t(from)]);
    m_refs = std::move(refs);
}
