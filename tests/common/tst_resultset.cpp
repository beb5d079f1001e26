/*
 * Exercises the wire form of a query result: a header of column descriptions, chunks of rows and
 * an end record with the row count. Most tests push rows through ResultChunkWriter, take() the
 * bytes and hand them with the same column list to decodeResultChunk, which appends to the
 * caller's list. allColumns() and row() supply matching sample data, and row() is deterministic,
 * so expected values are recomputed instead of stored. Other tests build or cut the bytes by hand
 * to check that bad input raises ProtocolError, while wrong use of the writer raises
 * EAssertionFailed.
 */
#include "common/daycount.h"
#include "common/decimal.h"
#include "common/money.h"
#include "common/protocolerror.h"
#include "common/resultset.h"
#include "common/wirebuffer.h"
#include "common/zexception.h"

#include <QTest>

namespace tst_common_resultset {

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name. The two helpers stay outside the slots section so that they are not run as
// tests themselves.
class TestResultSet : public QObject
{
    Q_OBJECT

private:
    // The order is tied to row() by position, and headerAndChunksRoundTrip also picks columns 5
    // and 9 by index. A column added or moved here must be matched there. With ten columns the
    // NULL bits of a row no longer fit in one byte.
    static QList<ColumnDesc> allColumns()
    {
        return {
            {QStringLiteral("ID"), ColumnType::Integer, 0},
            {QStringLiteral("NAME"), ColumnType::String, 40},
            {QStringLiteral("ACTIVE"), ColumnType::Boolean, 0},
            {QStringLiteral("AMOUNT"), ColumnType::Float, 0},
            {QStringLiteral("CREATED"), ColumnType::DateTime, 0},
            {QStringLiteral("SALE_DATE"), ColumnType::Date, 0},
            {QStringLiteral("PHOTO"), ColumnType::Bytes, 0},
            {QStringLiteral("NOTHING"), ColumnType::Null, 0},
            {QStringLiteral("NOTES"), ColumnType::String, 0},
            {QStringLiteral("PRICE"), ColumnType::Decimal, 0},
        };
    }

    // A cell is NULL when i + column is divisible by 3, so the pattern shifts by one column per
    // row. Row 2, for example, has NULL in columns 1, 4 and 7, the last because NOTHING never has
    // a value.
    static QVariantList row(int i)
    {
        // Every third row has NULLs in varying columns, so bitmaps of several bytes get used.
        const auto maybe = [i](int column, QVariant value) { return (i + column) % 3 == 0 ? QVariant() : value; };
        // The values reach for edges: integers pass 32 bits from row 5 on, the first five rows
        // have dates before 30 December 1899, and byte strings run from zero to four bytes. NOTES
        // holds an empty string in a valid QVariant, which must not come back as NULL. The floats
        // are multiples of 0.25, exact in binary, so they can be compared for equality.
        return {
            maybe(0, qlonglong(i) * 1'000'000'007LL),
            maybe(1, QStringLiteral("Name %1 ü").arg(i)),
            maybe(2, i % 2 == 0),
            maybe(3, i * 0.25),
            maybe(4, QDateTime(QDate(2024, 1, 1).addDays(i), QTime(i % 24, 30, 15, i % 1000))),
            maybe(5, QDate(1899, 12, 30).addDays(i - 5)),
            maybe(6, QByteArray(i % 5, char(i))),
            QVariant(),
            maybe(8, QString()),
            maybe(9, QVariant::fromValue(*Decimal::fromText(QByteArrayView(QByteArray(QByteArray::number(i - 600) + ".0" + QByteArray::number(i % 10)))))),
        };
    }

private Q_SLOTS:
    void headerAndChunksRoundTrip()
    {
        const QList<ColumnDesc> columns = allColumns();
        const ResultSetHeader header = ResultSetHeader::decode(ResultSetHeader{columns}.encode());
        QCOMPARE(header.columns, columns);

        // One writer serves all chunks, since take() hands over the rows gathered so far and
        // leaves it ready for more. The take() after the loop collects the remainder; without it
        // the last rows would be lost.
        ResultChunkWriter writer(columns);
        QList<QByteArray> chunks;
        constexpr int kRows = 1203;
        for (int i = 0; i < kRows; ++i) {
            writer.addRow(row(i));
            if (writer.isFull())
                chunks.append(writer.take());
        }
        chunks.append(writer.take());
        QCOMPARE(writer.rowCount(), 0);
        // Three chunks mean that isFull() turned true exactly twice within the 1203 rows. A change
        // to the writer's limit for a full chunk can therefore break this check.
        QCOMPARE(chunks.size(), 3);

        QList<QVariantList> rows;
        // Each call appends to the same list, so the rows of all chunks end up in sending order.
        // The columns come from the decoded header, as they would for a receiver.
        for (const QByteArray &chunk : chunks)
            decodeResultChunk(chunk, header.columns, rows);
        QCOMPARE(rows.size(), kRows);
        for (int i = 0; i < kRows; ++i) {
            const QVariantList expected = row(i);
            const QVariantList &actual = rows.at(i);
            QCOMPARE(actual.size(), expected.size());
            for (qsizetype c = 0; c < expected.size(); ++c) {
                // Validity is compared first, so a NULL that turned into an empty or zero value
                // fails here.
                QCOMPARE(actual.at(c).isValid(), expected.at(c).isValid());
                if (expected.at(c).isValid())
                    QCOMPARE(actual.at(c), expected.at(c));
            }
        }
        // Row 2 has values in columns 0, 5 and 9, so their types can be checked. Its decimal is 2
        // - 600 = -598 followed by ".0" and 2 % 10, giving -598.02.
        QCOMPARE(rows.at(2).at(0).metaType(), QMetaType::fromType<qlonglong>());
        QCOMPARE(rows.at(2).at(5).metaType(), QMetaType::fromType<QDate>());
        // A decimal arrives as the very text it left as.
        QCOMPARE(rows.at(2).at(9).metaType(), QMetaType::fromType<Decimal>());
        QCOMPARE(rows.at(2).at(9).value<Decimal>().text(), QByteArray("-598.02"));
        QCOMPARE(ResultSetEnd::decode(ResultSetEnd{kRows}.encode()).rowCount, qint64(kRows));
    }

    void emptyChunk()
    {
        ResultChunkWriter writer(allColumns());
        QList<QVariantList> rows;
        // take() without any row still gives a well-formed chunk, and the decoder returns the
        // number of rows it added, here 0.
        QCOMPARE(decodeResultChunk(writer.take(), allColumns(), rows), 0);
        QVERIFY(rows.isEmpty());
    }

    // Each row gives a column, a value of another or looser type, and what the decoder must
    // return. The decoded type follows the column, not the value that was passed in.
    void writerConvertsToTheColumnType_data()
    {
        QTest::addColumn<ColumnDesc>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("decoded");

        QTest::newRow("integer from text") << ColumnDesc{QStringLiteral("N"), ColumnType::Integer, 0} << QVariant(QStringLiteral("42")) << QVariant(qlonglong(42));
        QTest::newRow("integer from int") << ColumnDesc{QStringLiteral("N"), ColumnType::Integer, 0} << QVariant(7) << QVariant(qlonglong(7));
        QTest::newRow("float from text") << ColumnDesc{QStringLiteral("F"), ColumnType::Float, 0} << QVariant(QStringLiteral("12.50")) << QVariant(12.5);
        QTest::newRow("text from number") << ColumnDesc{QStringLiteral("S"), ColumnType::String, 0} << QVariant(12) << QVariant(QStringLiteral("12"));
        QTest::newRow("date from date-time") << ColumnDesc{QStringLiteral("D"), ColumnType::Date, 0} << QVariant(QDateTime(QDate(2020, 5, 6), QTime(23, 0))) << QVariant(QDate(2020, 5, 6));
        QTest::newRow("date-time from date") << ColumnDesc{QStringLiteral("T"), ColumnType::DateTime, 0} << QVariant(QDate(2020, 5, 6)) << QVariant(QDateTime(QDate(2020, 5, 6), QTime(0, 0)));
        const ColumnDesc decimal{QStringLiteral("M"), ColumnType::Decimal, 0};
        QTest::newRow("decimal from money") << decimal << QVariant::fromValue(Money::fromCents(-125050))
                                            << QVariant::fromValue(*Decimal::fromText("-1250.50"));
        QTest::newRow("decimal from text") << decimal << QVariant(QStringLiteral("0.125")) << QVariant::fromValue(*Decimal::fromText("0.125"));
        // The sum is not exactly 0.3 as a double. The expected text has the 17 digits needed to
        // read the same double back, so rounding to fewer digits would fail.
        QTest::newRow("decimal from double") << decimal << QVariant(0.1 + 0.2)
                                             << QVariant::fromValue(*Decimal::fromText("0.30000000000000004"));
        QTest::newRow("decimal from integer") << decimal << QVariant(qint64(-7)) << QVariant::fromValue(*Decimal::fromText("-7"));
        // This QVariant has a type but no value: isValid() is true and isNull() is true. It must
        // travel as NULL and come back as an invalid QVariant, not as 0.
        QTest::newRow("typed null") << ColumnDesc{QStringLiteral("N"), ColumnType::Integer, 0} << QVariant(QMetaType(QMetaType::LongLong)) << QVariant();
    }

    void writerConvertsToTheColumnType()
    {
        QFETCH(ColumnDesc, column);
        QFETCH(QVariant, value);
        QFETCH(QVariant, decoded);
        ResultChunkWriter writer({column});
        writer.addRow(QVariantList{value});
        QList<QVariantList> rows;
        decodeResultChunk(writer.take(), {column}, rows);
        QCOMPARE(rows.at(0).at(0), decoded);
    }

    // Two kinds of failure are kept apart: a value that does not convert to the column's type is a
    // ProtocolError, while a row with the wrong number of values is a caller's mistake and an
    // assertion. Grouped digits and NaN have no decimal form here.
    void writerRefusesWhatItCannotCarry()
    {
        ResultChunkWriter writer({{QStringLiteral("N"), ColumnType::Integer, 0}});
        QVERIFY_THROWS_EXCEPTION(ProtocolError, writer.addRow(QVariantList{QStringLiteral("abc")}));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, writer.addRow(QVariantList{1, 2}));
        ResultChunkWriter decimals({{QStringLiteral("M"), ColumnType::Decimal, 0}});
        QVERIFY_THROWS_EXCEPTION(ProtocolError, decimals.addRow(QVariantList{QStringLiteral("1,250.00")}));
        QVERIFY_THROWS_EXCEPTION(ProtocolError, decimals.addRow(QVariantList{qQNaN()}));
    }

    // Rows written cell by cell give the very bytes addRow gives for the same values.
    void cellByCellRowsMatchAddRow()
    {
        const QList<ColumnDesc> columns = allColumns();
        ResultChunkWriter byValue(columns);
        ResultChunkWriter byCell(columns);
        for (int i = 0; i < 40; ++i) {
            const QVariantList values = row(i);
            byValue.addRow(values);
            byCell.beginRow();
            for (qsizetype c = 0; c < values.size(); ++c) {
                const QVariant &value = values.at(c);
                // A column of type Null takes nullCell() whatever the value is, so the Null case
                // in the switch is there only to cover the enumeration.
                if (!value.isValid() || columns.at(c).type == ColumnType::Null) {
                    byCell.nullCell();
                    continue;
                }
                switch (columns.at(c).type) {
                case ColumnType::Integer: byCell.integerCell(value.toLongLong()); break;
                // Text cells take UTF-8 bytes, not a QString, so the caller converts; the ü in the
                // names makes a wrong encoding show up.
                case ColumnType::String: byCell.textCell(value.toString().toUtf8()); break;
                case ColumnType::Boolean: byCell.booleanCell(value.toBool()); break;
                case ColumnType::Float: byCell.floatCell(value.toDouble()); break;
                case ColumnType::DateTime: byCell.dayCountCell(toDayCount(value.toDateTime())); break;
                case ColumnType::Date: byCell.dayNumberCell(qint32(toDayNumber(value.toDate()))); break;
                case ColumnType::Bytes: byCell.bytesCell(value.toByteArray()); break;
                case ColumnType::Decimal: byCell.decimalCell(value.value<Decimal>().text()); break;
                case ColumnType::Null: break;
                }
            }
            byCell.endRow();
            // Taking both chunks in mid-run checks that a writer starts afresh after take(). Rows
            // 0 to 25 go into the first chunk, which leaves rows 26 to 39, the 14 counted below.
            if (i == 25)
                QCOMPARE(byCell.take(), byValue.take());
        }
        QCOMPARE(byCell.rowCount(), 14);
        QCOMPARE(byCell.take(), byValue.take());
    }

    // The steps build on each other: a refused call must leave the row as it was. After the
    // refused textCell() the integer column is still next, and after the refused endRow() the row
    // is still open for its second cell.
    void cellMisuseIsAnAssertion()
    {
        const QList<ColumnDesc> columns{{QStringLiteral("ID"), ColumnType::Integer, 0}, {QStringLiteral("NAME"), ColumnType::String, 0}};
        ResultChunkWriter writer(columns);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, writer.integerCell(1)); // no row begun
        writer.beginRow();
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, writer.textCell("1")); // an integer column
        writer.integerCell(1);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, writer.endRow()); // a cell short
        writer.nullCell();
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, writer.nullCell()); // a cell over

        // A row begun again drops the unfinished one.
        writer.beginRow();
        // The 7 must leave no trace: only the row with 8 is ended, so the chunk decodes to exactly
        // one row.
        writer.integerCell(7);
        writer.beginRow();
        writer.integerCell(8);
        writer.textCell("eight");
        writer.endRow();
        QList<QVariantList> rows;
        QCOMPARE(decodeResultChunk(writer.take(), columns, rows), 1);
        QCOMPARE(rows.at(0), (QVariantList{qlonglong(8), QStringLiteral("eight")}));
    }

    void malformedChunksAreErrors_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        const QList<ColumnDesc> columns{{QStringLiteral("B"), ColumnType::Boolean, 0}, {QStringLiteral("D"), ColumnType::Date, 0}};
        // Builds a chunk by hand: row count, column count, then the raw bytes of the rows. Each
        // row starts with its NULL bits, the lowest bit for the first column, followed by the
        // cells that are not NULL.
        const auto chunk = [](quint32 rows, quint32 columnCount, QByteArrayView cells) {
            QByteArray out;
            WireWriter writer(out);
            writer.u32(rows);
            writer.u32(columnCount);
            out.append(cells);
            return out;
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("column count differs") << chunk(0, 3, "");
        QTest::newRow("row count beyond the bytes") << chunk(0xFFFFFFFF, 2, "\x03");
        // The bits 0x02 mark only the date as NULL, so the next byte is the Boolean, and 2 is
        // neither false nor true. The explicit lengths in these rows matter where a zero byte
        // occurs, because a plain literal would end there.
        QTest::newRow("Boolean 2") << chunk(1, 2, QByteArray("\x02\x02", 2));
        QTest::newRow("date out of range") << chunk(1, 2, QByteArray("\x01\xff\xff\xff\x7f", 5));
        // Both cells are NULL by 0x03, so the row is complete after one byte and the second byte
        // belongs to nothing.
        QTest::newRow("trailing bytes") << chunk(1, 2, QByteArray("\x03\x00", 2));
        // No cell is NULL here; the Boolean takes the only byte left and the date has none.
        QTest::newRow("missing cell") << chunk(1, 2, QByteArray("\x00\x01", 2));
    }

    // A decimal cell holds C notation and nothing else.
    void malformedDecimalsAreErrors_data()
    {
        QTest::addColumn<QByteArray>("text");
        for (const char *bad : {"", "1,000.00", "1e5", " 12", "12 ", "+1", "1.2.3", "nan", "-"})
            QTest::newRow(bad) << QByteArray(bad);
    }

    void malformedDecimalsAreErrors()
    {
        QFETCH(QByteArray, text);
        const QList<ColumnDesc> columns{{QStringLiteral("M"), ColumnType::Decimal, 0}};
        QByteArray chunk;
        WireWriter writer(chunk);
        writer.u32(1);
        writer.u32(1);
        // One row, one column and NULL bits of 0, so a cell must follow. The chunk is written by
        // hand because the writer itself refuses text that is not a decimal, and the decoder's own
        // check would go untested.
        writer.u8(0);
        writer.block(text);
        QList<QVariantList> rows;
        QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeResultChunk(chunk, columns, rows));
        QVERIFY(rows.isEmpty());
    }

    void malformedChunksAreErrors()
    {
        QFETCH(QByteArray, chunk);
        const QList<ColumnDesc> columns{{QStringLiteral("B"), ColumnType::Boolean, 0}, {QStringLiteral("D"), ColumnType::Date, 0}};
        // The list starts with one row of the caller's, so the test can tell a list put back as it
        // was from one that was cleared.
        QList<QVariantList> rows{{QVariant(1), QVariant(2)}};
        QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeResultChunk(chunk, columns, rows));
        // Rows decoded before the fault are taken back: the caller's list is as it was.
        QCOMPARE(rows.size(), 1);
    }

    void everyTruncationIsAnError()
    {
        const QList<ColumnDesc> columns = allColumns();
        ResultChunkWriter writer(columns);
        // Six rows are enough for each column but NOTHING to occur both with a value and as NULL,
        // so the cuts fall inside bitmaps and cells of every type.
        for (int i = 0; i < 6; ++i)
            writer.addRow(row(i));
        const QByteArray chunk = writer.take();
        const QByteArray header = ResultSetHeader{columns}.encode();
        QList<QVariantList> rows;
        // The loop stops one byte before the full length, since the whole chunk is valid. All
        // calls share one list, so a row left behind by any of them shows in the check at the end.
        for (qsizetype length = 0; length < chunk.size(); ++length)
            QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeResultChunk(QByteArrayView(chunk).first(length), columns, rows));
        for (qsizetype length = 0; length < header.size(); ++length)
            QVERIFY_THROWS_EXCEPTION(ProtocolError, ResultSetHeader::decode(QByteArrayView(header).first(length)));
        QVERIFY(rows.isEmpty());
    }

    void cellCountIsCapped()
    {
        // NULL cells cost a bit each on the wire but a QVariant each in memory.
        const QList<ColumnDesc> columns(64, ColumnDesc{QStringLiteral("N"), ColumnType::Null, 0});
        // Adds rows without asking isFull(), so the chunk can grow to the decoder's limit and
        // beyond. A row of 64 NULLs needs just 8 bytes of bits but becomes 64 QVariants.
        const auto chunkOf = [&](int rows) {
            ResultChunkWriter writer(columns);
            const QVariantList nulls(64);
            for (int i = 0; i < rows; ++i)
                writer.addRow(nulls);
            return writer.take();
        };
        QList<QVariantList> rows;
        QCOMPARE(decodeResultChunk(chunkOf(int(kMaxChunkCells / 64)), columns, rows), int(kMaxChunkCells / 64));
        // Emptied so that the second call is judged on its own chunk, one row over the limit, and
        // not on rows kept from the first.
        rows.clear();
        QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeResultChunk(chunkOf(int(kMaxChunkCells / 64) + 1), columns, rows));
    }

    void headerRejectsUnknownType()
    {
        QByteArray body = ResultSetHeader{{{QStringLiteral("X"), ColumnType::Date, 0}}}.encode();
        // The index skips two four-byte fields and the one-letter name to reach the type byte. It
        // must follow any change to the header layout or the name, and a new ColumnType with the
        // value 9 would need another number here.
        body[4 + 4 + 1] = 9;
        QVERIFY_THROWS_EXCEPTION(ProtocolError, ResultSetHeader::decode(body));
    }
};

} // namespace tst_common_resultset

QTEST_GUILESS_MAIN(tst_common_resultset::TestResultSet)
#include "tst_resultset.moc"
