#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <span>

class WireReader;

// Column types of a result set: the ParamType codes, plus Date for date-only columns.
// Decimal columns carry database numerics exactly, as their decimal text.
enum class ColumnType : quint8 {
    Null = 0,
    String = 1,
    Integer = 2,
    Boolean = 3,
    Float = 4,
    DateTime = 5,
    Bytes = 6,
    Date = 7,
    Decimal = 8,
};

// One column of a result set; size is the declared length of text columns (0 = unbounded),
// and of decimal columns their precision * 65536 + scale (0 = not declared).
struct ColumnDesc
{
    QString name;
    ColumnType type = ColumnType::String;
    qint32 size = 0;

    bool operator==(const ColumnDesc &other) const = default;
};

// The body of a ResultSetHeader frame: the columns of the rows that follow.
struct ResultSetHeader
{
    static constexpr quint32 kMaxColumns = 4096;

    QList<ColumnDesc> columns;

    QByteArray encode() const;
    static ResultSetHeader decode(QByteArrayView body);
};

// The body of a ResultSetEnd frame: how many rows the chunks carried in all.
struct ResultSetEnd
{
    qint64 rowCount = 0;

    QByteArray encode() const;
    static ResultSetEnd decode(QByteArrayView body);
};

// Builds the body of one ResultSetChunk frame on the server: rows are added one by one, the
// chunk is taken when it holds enough of them. Values are converted to their column's type;
// one that cannot be raises ProtocolError.
//
// Chunk layout (little-endian): u32 row count, u32 column count, then per row a null bitmap
// of (columns + 7) / 8 bytes (bit c of byte c / 8 set = column c is NULL) followed by the
// non-null cells in column order: text, decimals (their C-notation text) and bytes as u32
// length + bytes, integers i64, Booleans u8, floats and date-times f64 day counts, dates i32
// day numbers.
class ResultChunkWriter
{
public:
    static constexpr int kDefaultRowsPerChunk = 500;
    static constexpr qsizetype kDefaultBytesPerChunk = 1024 * 1024;

    explicit ResultChunkWriter(QList<ColumnDesc> columns);

    void addRow(std::span<const QVariant> row);
    void addRow(const QVariantList &row) { addRow(std::span<const QVariant>(row.constData(), size_t(row.size()))); }

    // A row written cell by cell, without a QVariant per cell: beginRow(), one call per column
    // in column order, endRow(). Each call must suit its column's type (String takes text,
    // Integer an integer, DateTime a day count, Date a day number, Decimal the database's
    // decimal text, which it must be). A row begun again before its end is dropped.
    void beginRow();
    void nullCell();
    void textCell(QByteArrayView utf8);
    void decimalCell(QByteArrayView text);
    void integerCell(qint64 value);
    void booleanCell(bool value);
    void floatCell(double value);
    void dayCountCell(double value);
    void dayNumberCell(qint32 value);
    void bytesCell(QByteArrayView value);
    // A value converted as addRow converts it; an invalid or null one is a NULL cell.
    void variantCell(const QVariant &value);
    void endRow();

    int rowCount() const { return m_rowCount; }
    qsizetype byteSize() const { return m_rowsEnd - kHeaderSize; }
    // Time to take the chunk: it holds the rows of one chunk or a megabyte (rows with large
    // values would otherwise make frames beyond the reader's limit).
    bool isFull() const { return m_rowCount >= kDefaultRowsPerChunk || byteSize() >= kDefaultBytesPerChunk; }
    // The chunk body with every row added since the last take; the writer starts over empty.
    QByteArray take();

private:
    // The row count and column count lead the body; their room is kept from the start so that
    // taking a chunk copies nothing.
    static constexpr qsizetype kHeaderSize = 8;

    const ColumnDesc &nextColumn(ColumnType expected);

    QList<ColumnDesc> m_columns;
    QByteArray m_rows;
    qsizetype m_rowsEnd = kHeaderSize; // end of the last whole row
    qsizetype m_bitmapAt = -1;         // the open row's null bitmap, -1 when no row is open
    qsizetype m_cell = 0;              // the open row's next column
    int m_rowCount = 0;
};

// The most cells (rows x columns) one chunk may carry; a chunk of NULLs costs few bytes on the
// wire but a QVariant per cell in memory, so the count is capped, not only the bytes.
inline constexpr qsizetype kMaxChunkCells = 4 * 1024 * 1024;

// Decodes one chunk body and appends its rows to rows, each a QVariantList with one value per
// column: QString, qlonglong, bool, double, QDateTime (local), QDate, QByteArray or Decimal;
// NULL cells are invalid QVariants. Returns the number of rows appended. A malformed chunk raises
// ProtocolError and leaves rows as they were.
int decodeResultChunk(QByteArrayView body, const QList<ColumnDesc> &columns, QList<QVariantList> &rows);

// A chunk body's leading counts, read and checked against the header's columns and the bytes
// that follow (a malformed one raises ProtocolError): how many rows, and the bytes of each
// row's NULL marks.
struct ResultChunkHead
{
    quint32 rowCount = 0;
    qsizetype bitmapSize = 0;
};
ResultChunkHead readResultChunkHead(WireReader &reader, qsizetype columns);

// One non-NULL cell of a chunk row, of the column's type, read as decodeResultChunk reads it;
// the reader moves past it. A value the type cannot hold raises ProtocolError.
QVariant readResultCell(WireReader &reader, ColumnType type);
