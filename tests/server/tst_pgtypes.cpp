// How the server turns database text into result values and parameter items into bound values.
#include "core/pgtypes.h"

#include "common/decimal.h"
#include "common/money.h"

#include <QTest>
#include <QTimeZone>

// Reader and ParamItem are fetched from the test tables by type, which goes through Qt's
// metatypes. The macro specializes a Qt template, so it has to stay outside the namespace below.
Q_DECLARE_METATYPE(PgColumn::Reader)
Q_DECLARE_METATYPE(ParamItem)

namespace tst_server_pgtypes {

using Reader = PgColumn::Reader;

class TestPgTypes : public QObject
{
    Q_OBJECT

private:
    // Leaves desc.type as PgColumn sets it up: the reading tests hand the column to readCellText
    // alone and expect the reader to decide. Tests that also build a ResultChunkWriter from the
    // description take typedColumn instead.
    static PgColumn column(Reader reader)
    {
        PgColumn c;
        c.desc.name = QStringLiteral("c");
        c.reader = reader;
        return c;
    }

    // A column whose wire type is the one describeColumn gives the reader.
    static PgColumn typedColumn(Reader reader)
    {
        PgColumn c = column(reader);
        // There is no default, so a compiler that warns about unhandled enumerators points here
        // when Reader gains one. A reader without a case would keep the initial column type, and
        // the comparison of the two writers would run on a wrong description.
        switch (reader) {
        case Reader::Integer: c.desc.type = ColumnType::Integer; break;
        case Reader::Float: c.desc.type = ColumnType::Float; break;
        case Reader::Decimal: c.desc.type = ColumnType::Decimal; break;
        case Reader::Boolean: c.desc.type = ColumnType::Boolean; break;
        case Reader::Date: c.desc.type = ColumnType::Date; break;
        // The three share one wire type because a bare time of day is also read as a date and
        // time, on 1899-12-30.
        case Reader::Timestamp:
        case Reader::TimestampTz:
        case Reader::Time: c.desc.type = ColumnType::DateTime; break;
        case Reader::Bytes: c.desc.type = ColumnType::Bytes; break;
        case Reader::Nothing: c.desc.type = ColumnType::Null; break;
        case Reader::Text: c.desc.type = ColumnType::String; break;
        }
        return c;
    }

    // No zone is passed, so the result is local time, the form in which timestamps without a zone
    // are expected back.
    static QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    }

private Q_SLOTS:
    // These rows also feed writesCellsAsReadCellsWould, which ignores the expected column; a row
    // added here therefore has to be one that the writer accepts too.
    void readsCells_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("text") << Reader::Text << QByteArray("Grüße") << QVariant(QStringLiteral("Grüße"));
        QTest::newRow("integer") << Reader::Integer << QByteArray("-42") << QVariant(qint64(-42));
        // This is 2^53 + 1, the first whole number a double cannot hold: a detour through floating
        // point would give 9007199254740992.
        QTest::newRow("big integer") << Reader::Integer << QByteArray("9007199254740993") << QVariant(qint64(9007199254740993));
        QTest::newRow("float") << Reader::Float << QByteArray("1234.5") << QVariant(1234.5);
        QTest::newRow("minus infinity") << Reader::Float << QByteArray("-Infinity") << QVariant(-qInf());
        // Numerics keep the database's digits, scale included.
        const auto decimal = [](const char *text) { return QVariant::fromValue(*Decimal::fromText(QByteArrayView(text))); };
        // The lambda dereferences what Decimal::fromText returns without checking it, so the
        // expected text of these rows has to be one it can parse.
        QTest::newRow("amount") << Reader::Decimal << QByteArray("-1234.50") << decimal("-1234.50");
        QTest::newRow("long fraction") << Reader::Decimal << QByteArray("0.33333333333333333333") << decimal("0.33333333333333333333");
        // These 22 significant digits are more than a double keeps (15 to 17), so the value has to
        // stay decimal all the way.
        QTest::newRow("beyond a double") << Reader::Decimal << QByteArray("12345678901234567890.12") << decimal("12345678901234567890.12");
        QTest::newRow("numeric NaN") << Reader::Decimal << QByteArray("NaN") << decimal("NaN");
        QTest::newRow("true") << Reader::Boolean << QByteArray("t") << QVariant(true);
        QTest::newRow("false") << Reader::Boolean << QByteArray("f") << QVariant(false);
        QTest::newRow("date") << Reader::Date << QByteArray("2024-02-29") << QVariant(QDate(2024, 2, 29));
        QTest::newRow("timestamp") << Reader::Timestamp << QByteArray("2024-03-01 08:30:05")
                                   << QVariant(local(2024, 3, 1, 8, 30, 5));
        // .1235 s is 123.5 ms, and the half goes up to 124; cutting off the digits would give 123.
        QTest::newRow("microseconds round to milliseconds")
            << Reader::Timestamp << QByteArray("2024-03-01 08:30:05.1235") << QVariant(local(2024, 3, 1, 8, 30, 5, 124));
        // 999.6 ms rounds to 1000, which does not fit the milliseconds field: the carry runs
        // through second, minute, hour, day and month into the next year.
        QTest::newRow("rounding reaches midnight")
            << Reader::Timestamp << QByteArray("2024-12-31 23:59:59.9996") << QVariant(local(2025, 1, 1, 0, 0, 0));
        QTest::newRow("time of a day before 1899-12-30") << Reader::Timestamp << QByteArray("1850-06-01 06:00:00.25")
                                                        << QVariant(local(1850, 6, 1, 6, 0, 0, 250));
        // The year is 99 itself, not 1999: the four digits are taken as they stand.
        QTest::newRow("year before 1000") << Reader::Timestamp << QByteArray("0099-01-02 00:00:00")
                                          << QVariant(local(99, 1, 2, 0, 0, 0));
        // 08:30 at +02 is 06:30 UTC. The expected value is converted to local time here, so the
        // row holds in whatever zone the test runs.
        QTest::newRow("time with zone hours")
            << Reader::TimestampTz << QByteArray("2024-03-01 08:30:00+02")
            << QVariant(QDateTime(QDate(2024, 3, 1), QTime(6, 30), QTimeZone::utc()).toLocalTime());
        // The sign applies to the minutes as well: 08:30 plus 5:30 is 14:00 UTC. Were only the
        // hours negative, the offset would be -4:30 and the result 13:00.
        QTest::newRow("time with zone minutes")
            << Reader::TimestampTz << QByteArray("2024-03-01 08:30:00.5-05:30")
            << QVariant(QDateTime(QDate(2024, 3, 1), QTime(14, 0, 0, 500), QTimeZone::utc()).toLocalTime());
        QTest::newRow("time of day") << Reader::Time << QByteArray("13:14:15.016") << QVariant(local(1899, 12, 30, 13, 14, 15, 16));
        // QTime has no hour 24, so the end of the day becomes midnight of the day after
        // 1899-12-30.
        QTest::newRow("end of day") << Reader::Time << QByteArray("24:00:00") << QVariant(local(1899, 12, 31, 0, 0, 0));
        // The length is given because the first byte is zero; without it the expected array would
        // end before it began.
        QTest::newRow("bytes") << Reader::Bytes << QByteArray("\\x00ff41") << QVariant(QByteArray("\x00\xff\x41", 3));
        QTest::newRow("empty bytes") << Reader::Bytes << QByteArray("\\x") << QVariant(QByteArray(""));
    }

    void readsCells()
    {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, text);
        QFETCH(QVariant, expected);
        const QVariant value = readCellText(column(reader), text);
        // Types are compared first, since QVariant equality converts between numeric types: an int
        // 42 would pass for a qint64 42 by value alone.
        QCOMPARE(value.metaType(), expected.metaType());
        QCOMPARE(value, expected);
    }

    // Besides dates out of range, the rows hold malformed numbers and bytes. The writing test
    // below reuses them, so both ways of handling a cell have to refuse the same texts.
    void refusesWhatADayCountCannotCarry_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("infinite timestamp") << Reader::Timestamp << QByteArray("infinity");
        QTest::newRow("BC date") << Reader::Date << QByteArray("0044-03-15 BC");
        QTest::newRow("BC timestamp") << Reader::Timestamp << QByteArray("0044-03-15 12:00:00 BC");
        QTest::newRow("year 10000") << Reader::Timestamp << QByteArray("10000-01-01 00:00:00");
        QTest::newRow("not a number") << Reader::Integer << QByteArray("12abc");
        // Twenty nines exceed the largest qint64, 9223372036854775807; the row wants an error, not
        // a wrapped or clamped number.
        QTest::newRow("integer beyond 64 bits") << Reader::Integer << QByteArray("99999999999999999999");
        QTest::newRow("bytes without hex marker") << Reader::Bytes << QByteArray("abc");
        // A grouping comma is not skipped: reading up to it would turn 1234.50 into 1.
        QTest::newRow("numeric that is no number") << Reader::Decimal << QByteArray("1,234.50");
    }

    void refusesWhatADayCountCannotCarry()
    {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, text);
        // Another exception type, or none, fails the row.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, readCellText(column(reader), text));
    }

    // Streamed rows skip the QVariant: each cell must reach the wire exactly as the value read
    // would have.
    void writesCellsAsReadCellsWould_data() { readsCells_data(); }

    // Runs the same text down both paths, once straight into a chunk and once through a QVariant
    // and addRow, then compares the bytes taken. No expected bytes are written down, so a change
    // to the wire format needs no change here as long as both paths follow it.
    void writesCellsAsReadCellsWould()
    {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, text);
        const PgColumn c = typedColumn(reader);
        ResultChunkWriter direct({c.desc});
        direct.beginRow();
        writeCellText(c, text, direct);
        direct.endRow();
        ResultChunkWriter byValue({c.desc});
        byValue.addRow(QVariantList{readCellText(c, text)});
        QCOMPARE(direct.take(), byValue.take());
    }

    void writingRefusesWhatADayCountCannotCarry_data() { refusesWhatADayCountCannotCarry_data(); }

    void writingRefusesWhatADayCountCannotCarry()
    {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, text);
        const PgColumn c = typedColumn(reader);
        ResultChunkWriter writer({c.desc});
        writer.beginRow();
        // The row stays open after the throw; what the writer holds then is neither taken nor
        // checked.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, writeCellText(c, text, writer));
    }

    void bindsItems_data()
    {
        QTest::addColumn<ParamItem>("item");
        QTest::addColumn<uint>("target"); // 0: by the item's own type
        QTest::addColumn<uint>("type");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<bool>("binary");

        const auto item = [](const QVariant &value) { return ParamItem(QStringLiteral("p"), value); };
        // An empty QVariant carries no type, so setNull supplies it; the row for this item expects
        // Int4 where a plain null gives Unknown.
        ParamItem nullInteger(QStringLiteral("p"), QVariant());
        nullInteger.setNull(ParamType::Integer);
        ParamItem dayCount(QStringLiteral("p"), QVariant());
        // Day 0 is 1899-12-30, so 45000 is 2023-03-15 and the half day is noon.
        dayCount.setDayCount(45000.5);
        ParamItem beforeEpoch(QStringLiteral("p"), QVariant());
        // The fraction counts forward in time even when the day is negative: -1 is 1899-12-29 and
        // .25 is 06:00 on it. Plain subtraction from day 0 would land on 18:00 of the 28th.
        beforeEpoch.setDayCount(-1.25);

        QTest::newRow("string untyped") << item(QStringLiteral("O'Brien")) << 0u << uint(PgType::Unknown) << QByteArray("O'Brien") << false << false;
        // The value chooses the type: -7 fits 32 bits and goes as int4, while 5000000000 in the
        // next row is above 2147483647 and needs int8.
        QTest::newRow("small integer as int4") << item(qint64(-7)) << 0u << uint(PgType::Int4) << QByteArray("-7") << false << false;
        QTest::newRow("large integer as int8") << item(qint64(5'000'000'000)) << 0u << uint(PgType::Int8) << QByteArray("5000000000") << false << false;
        QTest::newRow("Boolean") << item(true) << 0u << uint(PgType::Bool) << QByteArray("t") << false << false;
        // Sent as numeric with the short text 0.1, not with the long binary expansion of the
        // double.
        QTest::newRow("float keeps its decimal value") << item(0.1) << 0u << uint(PgType::Numeric) << QByteArray("0.1") << false << false;
        QTest::newRow("not a number") << item(qQNaN()) << 0u << uint(PgType::Numeric) << QByteArray("NaN") << false << false;
        QTest::newRow("amount as its decimal text") << item(QVariant::fromValue(Money::fromCents(123450))) << 0u << uint(PgType::Numeric)
                                                    << QByteArray("1234.50") << false << false;
        QTest::newRow("decimal to a numeric argument") << item(QVariant::fromValue(*Decimal::fromText("-0.0001"))) << uint(PgType::Numeric)
                                                       << uint(PgType::Numeric) << QByteArray("-0.0001") << false << false;
        QTest::newRow("day count") << dayCount << 0u << uint(PgType::Timestamp) << QByteArray("2023-03-15 12:00:00.000") << false << false;
        QTest::newRow("day count before 1899-12-30") << beforeEpoch << 0u << uint(PgType::Timestamp) << QByteArray("1899-12-29 06:00:00.000") << false << false;
        // The array holds a zero byte, so its length is explicit here and the value goes in binary
        // form; the other rows go as text.
        QTest::newRow("bytes binary") << item(QByteArray("\0\1", 2)) << 0u << uint(PgType::Bytea) << QByteArray("\0\1", 2) << false << true;
        QTest::newRow("null string") << item(QVariant()) << 0u << uint(PgType::Unknown) << QByteArray() << true << false;
        QTest::newRow("null integer keeps its type") << nullInteger << 0u << uint(PgType::Int4) << QByteArray() << true << false;
        // The target decides the spelling: PostgreSQL reads t as a boolean but not as an integer,
        // so true becomes 1 here.
        QTest::newRow("flag to a number argument") << item(true) << uint(PgType::Int4) << uint(PgType::Int4) << QByteArray("1") << false << false;
        QTest::newRow("integer to a text argument") << item(qint64(5)) << uint(PgType::Text) << uint(PgType::Text) << QByteArray("5") << false << false;
        QTest::newRow("null to a typed argument") << item(QVariant()) << uint(PgType::Date) << uint(PgType::Date) << QByteArray() << true << false;
        // The one row where the requested target gives way: bytes are bound as bytea although text
        // was asked for.
        QTest::newRow("bytes to a text argument stay bytes") << item(QByteArray("x")) << uint(PgType::Text) << uint(PgType::Bytea) << QByteArray("x") << false << true;
    }

    // A target of 0 takes bindItem, where the item picks its type; any other goes to bindItemAs.
    void bindsItems()
    {
        QFETCH(ParamItem, item);
        QFETCH(uint, target);
        BoundParams params;
        if (target == 0)
            bindItem(params, item);
        else
            bindItemAs(params, item, target);
        QCOMPARE(params.count(), 1);
        QTEST(uint(params.type(0)), "type");
        QTEST(params.isNull(0), "isNull");
        QTEST(params.isBinary(0), "binary");
        // For a null the text column is only a filler, so the value is left unchecked.
        if (!params.isNull(0))
            QTEST(params.value(0), "text");
    }
};

} // namespace tst_server_pgtypes

// The tests need no display, so a core application is enough. Because the Q_OBJECT class lives in
// this source file, its moc output has to be included after it.
QTEST_GUILESS_MAIN(tst_server_pgtypes::TestPgTypes)
#include "tst_pgtypes.moc"
