/*
 * Encodes a query's result as a header, chunks of rows and an end message, and decodes them again.
 * A chunk holds a row count and a column count, then for each row a NULL bitmap followed by the
 * values that are not NULL, in column order. Values carry no type on the wire, so a chunk can be
 * read only with the columns of its header, and readCell must mirror what the writer puts out.
 * ResultChunkWriter expects beginRow, one cell call for each column, then endRow; take hands over
 * the finished rows and starts the next chunk.
 */
#include "common/resultset.h"

#include "common/daycount.h"
#include "common/decimal.h"
#include "common/money.h"
#include "common/wirebuffer.h"

#include <QtEndian>

#include <utility>

namespace {

// ResultSetHeader::decode refuses types above this one, so a type added after Decimal must be
// entered here too.
constexpr quint8 kLastColumnType = quint8(ColumnType::Decimal);

// The value is cut to 40 characters to keep the message short.
[[noreturn]] void cannotConvert(const ColumnDesc &column, const QVariant &value)
{
    throw ProtocolError(QStringLiteral("Column %1 cannot carry the value %2")
                            .arg(column.name, value.toString().left(40)));
}

// The column's type decides the form, and the value is converted to it. NULL values do not get
// here, as variantCell records them in the bitmap.
void writeCell(WireWriter &writer, const ColumnDesc &column, const QVariant &value)
{
    bool ok = true;
    switch (column.type) {
    case ColumnType::Null:
        break;
    case ColumnType::String:
        writer.text(value.toString());
        break;
    case ColumnType::Integer: {
        const qint64 number = value.toLongLong(&ok);
        if (!ok)
            cannotConvert(column, value);
        writer.i64(number);
        break;
    }
    case ColumnType::Boolean:
        writer.u8(value.toBool() ? 1 : 0);
        break;
    case ColumnType::Float: {
        const double number = value.toDouble(&ok);
        if (!ok)
            cannotConvert(column, value);
        writer.f64(number);
        break;
    }
    case ColumnType::DateTime: {
        double dayCount = 0.0;
        // A pure date becomes a whole day count directly, without going through a time of day.
        if (value.metaType().id() == QMetaType::QDate) {
            dayCount = double(toDayNumber(value.toDate()));
        } else {
            const QDateTime dateTime = value.toDateTime();
            if (!dateTime.isValid())
                cannotConvert(column, value);
            dayCount = toDayCount(dateTime);
        }
        writer.f64(dayCount);
        break;
    }
    case ColumnType::Date: {
        // A date-time is turned into local time before its date is taken: 23:30 UTC gives the next
        // day where local time is an hour ahead.
        const QDate date = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().toLocalTime().date()
                                                                          : value.toDate();
        if (!date.isValid())
            cannotConvert(column, value);
        writer.i32(qint32(toDayNumber(date)));
        break;
    }
    case ColumnType::Bytes:
        writer.block(value.toByteArray());
        break;
    case ColumnType::Decimal: {
        const std::optional<Decimal> decimal = Decimal::fromVariant(value);
        if (!decimal)
            cannotConvert(column, value);
        // Sent as text, the form decimalCell also writes, so no digits are lost in a
        // floating-point number.
        writer.block(decimal->text());
        break;
    }
    }
}

// Day numbers beyond the years 1 to 9999 are refused like bad date-times.
constexpr qint32 kMinDayNumber = -693593;
constexpr qint32 kMaxDayNumber = 2958465;

// Call it for cells whose bitmap bit is clear. It has to consume exactly the bytes written for the
// type, or the cells after it would be read from the wrong place.
QVariant readCell(WireReader &reader, ColumnType type)
{
    switch (type) {
    case ColumnType::Null:
        return {};
    case ColumnType::String:
        return reader.text();
    case ColumnType::Integer:
        return QVariant(qlonglong(reader.i64()));
    case ColumnType::Boolean: {
        const quint8 value = reader.u8();
        if (value > 1)
            WireReader::fail(QStringLiteral("Invalid Boolean value %1").arg(value));
        return QVariant(value == 1);
    }
    case ColumnType::Float:
        return QVariant(reader.f64());
    case ColumnType::DateTime: {
        const double value = reader.f64();
        if (!isValidDayCount(value))
            WireReader::fail(QStringLiteral("Invalid date-time value"));
        return QVariant(fromDayCount(value));
    }
    case ColumnType::Date: {
        const qint32 value = reader.i32();
        if (value < kMinDayNumber || value > kMaxDayNumber)
            WireReader::fail(QStringLiteral("Invalid date value %1").arg(value));
        // Day 0 is 30 December 1899, so 36526 gives 1 January 2000.
        return QVariant(QDate(1899, 12, 30).addDays(value));
    }
    case ColumnType::Bytes:
        return QVariant(reader.block());
    case ColumnType::Decimal: {
        const std::optional<Decimal> value = Decimal::fromText(reader.blockView());
        if (!value)
            WireReader::fail(QStringLiteral("Invalid decimal value"));
        return QVariant::fromValue(*value);
    }
    }
    return {};
}

} // namespace

// For callers that walk a chunk themselves after readResultChunkHead; they must test the NULL bits
// first.
QVariant readResultCell(WireReader &reader, ColumnType type)
{
    return readCell(reader, type);
}

QByteArray ResultSetHeader::encode() const
{
    QByteArray out;
    WireWriter writer(out);
    writer.u32(quint32(columns.size()));
    for (const ColumnDesc &column : columns) {
        writer.text(column.name);
        writer.u8(quint8(column.type));
        writer.i32(column.size);
    }
    return out;
}

// The column count is checked against the bytes present before memory is reserved: 90 bytes after
// the count allow at most 10 columns.
ResultSetHeader ResultSetHeader::decode(QByteArrayView body)
{
    WireReader reader(body);
    const quint32 count = reader.u32();
    // A column takes at least a name length, a type and a size: 9 bytes.
    if (count > kMaxColumns || qsizetype(count) > reader.remaining() / 9)
        WireReader::fail(QStringLiteral("Result set header claims %1 columns").arg(count));
    ResultSetHeader header;
    header.columns.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        ColumnDesc column;
        column.name = reader.text();
        const quint8 type = reader.u8();
        // Checked before the cast, because readCell later chooses by this type.
        if (type > kLastColumnType)
            WireReader::fail(QStringLiteral("Unknown column type %1").arg(type));
        column.type = ColumnType(type);
        column.size = reader.i32();
        header.columns.append(std::move(column));
    }
    reader.expectEnd("result set header");
    return header;
}

QByteArray ResultSetEnd::encode() const
{
    QByteArray out;
    WireWriter writer(out);
    writer.i64(rowCount);
    return out;
}

ResultSetEnd ResultSetEnd::decode(QByteArrayView body)
{
    WireReader reader(body);
    ResultSetEnd end;
    end.rowCount = reader.i64();
    // The count travels as a signed number, so a negative one can arrive and is refused.
    if (end.rowCount < 0)
        WireReader::fail(QStringLiteral("Negative row count"));
    reader.expectEnd("result set end");
    return end;
}

ResultChunkWriter::ResultChunkWriter(QList<ColumnDesc> columns)
    : m_columns(std::move(columns))
    , m_rows(kHeaderSize, '\0')
{
}

// The size is compared before the row begins, so a wrong one leaves the chunk untouched.
// EAssertionFailed marks a caller's mistake, in contrast to the ProtocolError for values or bytes
// that do not fit.
void ResultChunkWriter::addRow(std::span<const QVariant> row)
{
    if (row.size() != size_t(m_columns.size()))
        throw EAssertionFailed(QStringLiteral("A row of %1 values for %2 columns").arg(row.size()).arg(m_columns.size()));
    beginRow();
    for (const QVariant &value : row)
        variantCell(value);
    endRow();
}

// Bytes of a row that was begun but not ended are cut off first, so a caller may go on after a
// failed cell. Ten columns get (10 + 7) / 8 = 2 bitmap bytes, all bits clear, meaning not NULL.
// The bitmap is remembered by offset, since m_rows may move as it grows.
void ResultChunkWriter::beginRow()
{
    m_rows.truncate(m_rowsEnd);
    m_bitmapAt = m_rowsEnd;
    m_cell = 0;
    m_rows.append((m_columns.size() + 7) / 8, '\0');
}

// Checks before anything is written and then moves to the next column. The type must match
// exactly: integerCell is refused for a Float column, where variantCell would convert.
const ColumnDesc &ResultChunkWriter::nextColumn(ColumnType expected)
{
    if (m_bitmapAt < 0 || m_cell >= m_columns.size())
        throw EAssertionFailed(QStringLiteral("A cell outside a row's columns"));
    const ColumnDesc &column = m_columns.at(m_cell);
    if (column.type != expected)
        throw EAssertionFailed(QStringLiteral("Column %1 cannot carry a cell of type %2").arg(column.name).arg(int(expected)));
    ++m_cell;
    return column;
}

// Sets the column's bit and writes no value, whatever the column's type. Column 10 is bit 2 of the
// second bitmap byte, value 4.
void ResultChunkWriter::nullCell()
{
    if (m_bitmapAt < 0 || m_cell >= m_columns.size())
        throw EAssertionFailed(QStringLiteral("A cell outside a row's columns"));
    char &bits = m_rows[m_bitmapAt + m_cell / 8];
    bits = char(bits | (1 << (m_cell % 8)));
    ++m_cell;
}

// The bytes must already be UTF-8, since they go out without conversion and readCell reads them as
// text.
void ResultChunkWriter::textCell(QByteArrayView utf8)
{
    nextColumn(ColumnType::String);
    WireWriter(m_rows).block(utf8);
}

// The text is not parsed here; one that Decimal::fromText cannot read is refused by the decoder.
void ResultChunkWriter::decimalCell(QByteArrayView text)
{
    nextColumn(ColumnType::Decimal);
    WireWriter(m_rows).block(text);
}

void ResultChunkWriter::integerCell(qint64 value)
{
    nextColumn(ColumnType::Integer);
    WireWriter(m_rows).i64(value);
}

void ResultChunkWriter::booleanCell(bool value)
{
    nextColumn(ColumnType::Boolean);
    WireWriter(m_rows).u8(value ? 1 : 0);
}

void ResultChunkWriter::floatCell(double value)
{
    nextColumn(ColumnType::Float);
    WireWriter(m_rows).f64(value);
}

// The value is not checked here; readCell refuses one that isValidDayCount rejects, and the chunk
// with it.
void ResultChunkWriter::dayCountCell(double value)
{
    nextColumn(ColumnType::DateTime);
    WireWriter(m_rows).f64(value);
}

// The caller keeps the number between kMinDayNumber and kMaxDayNumber, the range the reader
// accepts.
void ResultChunkWriter::dayNumberCell(qint32 value)
{
    nextColumn(ColumnType::Date);
    WireWriter(m_rows).i32(value);
}

void ResultChunkWriter::bytesCell(QByteArrayView value)
{
    nextColumn(ColumnType::Bytes);
    WireWriter(m_rows).block(value);
}

// An invalid or null QVariant becomes a NULL cell, as does whatever is given for a column of type
// Null. The other values are converted by writeCell, which may throw.
void ResultChunkWriter::variantCell(const QVariant &value)
{
    if (m_bitmapAt < 0 || m_cell >= m_columns.size())
        throw EAssertionFailed(QStringLiteral("A cell outside a row's columns"));
    const ColumnDesc &column = m_columns.at(m_cell);
    if (column.type == ColumnType::Null || !value.isValid() || value.isNull()) {
        nullCell();
        return;
    }
    WireWriter writer(m_rows);
    writeCell(writer, column, value);
    // Moved on after the write, so a cell that could not be converted does not count and endRow
    // would refuse the row.
    ++m_cell;
}

// Accepts the row by moving m_rowsEnd behind it; until then its bytes are provisional. Setting
// m_bitmapAt to -1 makes further cells fail until the next beginRow.
void ResultChunkWriter::endRow()
{
    if (m_bitmapAt < 0 || m_cell != m_columns.size())
        throw EAssertionFailed(QStringLiteral("A row of %1 cells for %2 columns").arg(m_cell).arg(m_columns.size()));
    m_rowsEnd = m_rows.size();
    m_bitmapAt = -1;
    ++m_rowCount;
}

// An unfinished row is dropped. The counts are filled in now because the number of rows is not
// known earlier; with no rows the chunk is just its header.
QByteArray ResultChunkWriter::take()
{
    m_rows.truncate(m_rowsEnd);
    qToLittleEndian(quint32(m_rowCount), m_rows.data());
    qToLittleEndian(quint32(m_columns.size()), m_rows.data() + 4);
    // The next chunk starts in a buffer of this one's size, so that it grows no more; but not
    // past a chunk's size: a chunk that one large row made large would otherwise keep that
    // much reserved in every session that streams such rows, each while its client reads.
    const qsizetype capacity = qMin(m_rows.capacity(), kDefaultBytesPerChunk);
    QByteArray out = std::exchange(m_rows, QByteArray());
    m_rows.reserve(capacity);
    m_rows.resize(kHeaderSize);
    m_rowsEnd = kHeaderSize;
    m_bitmapAt = -1;
    m_rowCount = 0;
    return out;
}

ResultChunkHead readResultChunkHead(WireReader &reader, qsizetype columns)
{
    Decimal::registerConversions();
    ResultChunkHead head;
    head.rowCount = reader.u32();
    const quint32 columnCount = reader.u32();
    // Checked first, as a different number of columns would pair cells with the wrong types.
    if (columnCount != quint32(columns))
        WireReader::fail(QStringLiteral("Result chunk of %1 columns for a header of %2").arg(columnCount).arg(columns));
    head.bitmapSize = (qsizetype(columnCount) + 7) / 8;
    // Every row carries at least its bitmap: cap the count by the bytes there so that a lying
    // count cannot make us reserve gigabytes. Rows of no columns take no bytes at all.
    constexpr qsizetype kMaxEmptyRows = 65536;
    // With 20 columns a bitmap takes 3 bytes, so 3000 remaining bytes allow at most 1000 rows. The
    // cell limit is needed besides, since a NULL cell costs one bit here but a whole QVariant once
    // decoded.
    const qsizetype maxRows = head.bitmapSize > 0
        ? qMin(reader.remaining() / head.bitmapSize, kMaxChunkCells / qsizetype(columnCount))
        : kMaxEmptyRows;
    if (qsizetype(head.rowCount) > maxRows)
        WireReader::fail(QStringLiteral("Result chunk claims %1 rows").arg(head.rowCount));
    return head;
}

// Appends the chunk's rows to those already in the list and returns how many were added. It is all
// or nothing: on an error the list goes back to its former length and the exception passes on.
int decodeResultChunk(QByteArrayView body, const QList<ColumnDesc> &columns, QList<QVariantList> &rows)
{
    WireReader reader(body);
    // These names bind by position, so the member order of ResultChunkHead matters.
    const auto [rowCount, bitmapSize] = readResultChunkHead(reader, columns.size());
    const quint32 columnCount = quint32(columns.size());

    const qsizetype firstRow = rows.size();
    try {
        // Grow geometrically: reserving the exact size chunk after chunk would copy the whole
        // list every time.
        const qsizetype needed = firstRow + qsizetype(rowCount);
        // With 1000 rows in a full list and 100 more to come, this reserves 2000 rather than 1100.
        if (rows.capacity() < needed)
            rows.reserve(qMax(needed, rows.capacity() * 2));
        for (quint32 r = 0; r < rowCount; ++r) {
            const QByteArrayView bitmap = reader.take(bitmapSize);
            // Made whole with every cell NULL; only the values are read in, most cells of a
            // wide list being NULL.
            QVariantList row(columnCount);
            // Fetched once, so that the loop writes through a plain pointer without a detach check
            // for each cell.
            QVariant *cells = row.data();
            for (quint32 base = 0; base < columnCount; base += 8) {
                const quint8 nulls = quint8(bitmap[base / 8]);
                // A last group of fewer than eight columns does not reach 0xFF from our writer,
                // which leaves the spare bits clear: two NULL columns give 0x03, and the loop
                // below skips them one by one.
                if (nulls == 0xFF)
                    continue; // eight NULL cells
                const quint32 end = qMin(base + 8, columnCount);
                for (quint32 c = base; c < end; ++c) {
                    if (!(nulls & (1u << (c - base))))
                        cells[c] = readCell(reader, columns.at(c).type);
                }
            }
            rows.append(std::move(row));
        }
        // Inside the try block, so that leftover bytes also take the added rows back out.
        reader.expectEnd("result chunk");
    } catch (...) {
        rows.resize(firstRow);
        throw;
    }
    return int(rowCount);
}
