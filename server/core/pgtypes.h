#pragma once

#include "common/paramlist.h"
#include "common/resultset.h"
#include "core/pgconnection.h"

#include <QVariant>

// Type numbers of the PostgreSQL types the server binds and reads (pg_type.oid).
namespace PgType {
inline constexpr Oid Unknown = 0;
inline constexpr Oid Bool = 16;
inline constexpr Oid Bytea = 17;
inline constexpr Oid Int8 = 20;
inline constexpr Oid Int2 = 21;
inline constexpr Oid Int4 = 23;
inline constexpr Oid Text = 25;
inline constexpr Oid ObjectId = 26;
inline constexpr Oid Float4 = 700;
inline constexpr Oid Float8 = 701;
inline constexpr Oid UnknownLiteral = 705;
inline constexpr Oid Bpchar = 1042;
inline constexpr Oid Varchar = 1043;
inline constexpr Oid Date = 1082;
inline constexpr Oid Time = 1083;
inline constexpr Oid Timestamp = 1114;
inline constexpr Oid TimestampTz = 1184;
inline constexpr Oid Numeric = 1700;
inline constexpr Oid Void = 2278;
} // namespace PgType

// How the text of one result column becomes a value: decided once per column from its type.
struct PgColumn
{
    enum class Reader { Text, Integer, Float, Decimal, Boolean, Date, Timestamp, TimestampTz, Time, Bytes, Nothing };

    ColumnDesc desc;
    Reader reader = Reader::Text;
};

PgColumn describeColumn(const PGresult *result, int column);

// The value of a cell in the type its column announces: QString, qint64, double, Decimal, bool,
// QDate, QDateTime (local wall time, as the day counts carry it) or QByteArray; NULL gives an
// invalid QVariant. A value that the column's type cannot carry raises EDatabaseError.
QVariant readCell(const PgColumn &column, const PGresult *result, int row, int col);
QVariant readCellText(const PgColumn &column, QByteArrayView text);
// The cell straight into the chunk's next column, as readCell and ResultChunkWriter::addRow
// would put it there together, but without a QVariant: text goes as the database's UTF-8,
// numbers, dates and wall times are parsed into their wire form in place, numerics go as the
// database wrote them.
void writeCell(const PgColumn &column, const PGresult *result, int row, int col, ResultChunkWriter &writer);
void writeCellText(const PgColumn &column, QByteArrayView text, ResultChunkWriter &writer);

// Binds an item by its own type: strings untyped (the database infers the type from the
// context, as for a quoted literal), integers as int4 or int8, Booleans, floats and decimals as
// numeric (decimals with their own text, so that amounts stay exact), date-times as timestamps
// of their wall time, bytes as bytea.
void bindItem(BoundParams &params, const ParamItem &item);
// Binds an item to a known target type, as for a procedure's argument.
void bindItemAs(BoundParams &params, const ParamItem &item, Oid target);

// The wall time a day count encodes, as a timestamp literal ("2024-03-01 08:30:00.000").
QByteArray timestampText(double dayCount);
