// The data-file writers: spreadsheet records byte for byte and read back as cells, the progress
// messages and a stopped export, the comma, tab, partner and fixed-record texts, empty datasets,
// and the dataset left on its row.
#include "../reportdata.h"
#include "frame/datamodule/datafiles.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>

namespace tst_datafiles {

namespace {

// One value per exporter call with a fixed set of flags. The data tables carry it as a plain int,
// so the enum needs no metatype registration for QTest columns.
enum Writer { Xls, XlsNoNames, Csv, CsvNoHeader, Tab, TabNoHeader, TabDelimited, TabDelimitedUpper, Fixed, FixedLines };

// Lets one test body run every exporter: a data row names the writer, and the exporter's own
// success flag comes back unchanged. The literal flag means something different per function: for
// csv and tab, true leaves out the header; for tab delimited it puts the names in upper case; for
// fixed records it ends each record with a line break.
bool runWriter(int writer, TAstaClientDataSet *dataSet, const QString &path)
{
    switch (writer) {
    case Xls: return ExportDataSetToXls(dataSet, path, {}, false);
    case XlsNoNames: return ExportDataSetToXls(dataSet, path, {}, true);
    case Csv: return WriteCsvFile(dataSet, path, false);
    case CsvNoHeader: return WriteCsvFile(dataSet, path, true);
    case Tab: return WriteTabFile(dataSet, path, false);
    case TabNoHeader: return WriteTabFile(dataSet, path, true);
    case TabDelimited: return WriteTabDelimitedFile(dataSet, path);
    case TabDelimitedUpper: return WriteTabDelimitedFile(dataSet, path, true);
    case Fixed: return WriteFixedRecordFile(dataSet, path, false);
    case FixedLines: return WriteFixedRecordFile(dataSet, path, true);
    }
    // Reached only by an int that names no Writer; it counts as a failed write.
    return false;
}

// A file that cannot be opened reads as empty, the same as a file of zero bytes, so a test that
// cares about the difference must also ask QFile::exists. Opening without the Text flag keeps the
// "\r\n" pairs as they are on disk.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file longer than any the tests write, so that leftovers of it would show.
void plantOldFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(4096, 'o'));
}

// Has no bounds check: the caller must know that two bytes exist at the offset. The offset need
// not be aligned.
quint16 u16At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// The records of a spreadsheet file, one line each: "start", "T row col text", "N row col value",
// "end"; "bad" and the rest cut off where a record does not match its declared length.
QStringList xlsRecords(const QByteArray &bytes)
{
    // Walks the file record by record: two bytes of type, two of length, then that many bytes of
    // data. An export stopped at a record boundary gives a list without "end" but also without
    // "bad", which is how the tests tell a cut-short file from a damaged one.
    QStringList records;
    qsizetype at = 0;
    while (at + 4 <= bytes.size()) {
        const quint16 type = u16At(bytes, at);
        const quint16 length = u16At(bytes, at + 2);
        // mid() returns fewer bytes when the file ends early, so the size comparison below detects
        // a truncated record.
        const QByteArray data = bytes.mid(at + 4, length);
        at += 4 + length;
        if (data.size() != length)
            return records << QStringLiteral("bad");
        // Cell records begin with row and column, two bytes each. Records shorter than six bytes
        // have no cell, and skipping them keeps u16At inside the data.
        const QString cell = length >= 6 ? QStringLiteral("%1 %2").arg(u16At(data, 0)).arg(u16At(data, 2)) : QString();
        if (type == 0x0809 && data == QByteArray::fromHex("0000100000000000")) {
            records << QStringLiteral("start");
        } else if (type == 0x0204 && length >= 8 && u16At(data, 6) == length - 8) {
            // The text follows eight bytes of cell header, whose last two must repeat the text's
            // length; bytes 4 and 5 are not checked. Decoding as Latin-1 gives one character per
            // byte, so "é" compares directly, but the code page's extras between 0x80 and 0x9F
            // would not come back as themselves.
            records << QStringLiteral("T ") + cell + u' ' + QString::fromLatin1(data.mid(8));
        } else if (type == 0x0203 && length == 14) {
            // The eight bytes are first read as a little-endian integer and then copied into the
            // double, so the result does not depend on the machine's byte order. QString::number
            // keeps six significant digits by default, so expected values must fit in that: 1234.5
            // does, 1234567 would not.
            double value;
            const quint64 bits = qFromLittleEndian<quint64>(data.constData() + 6);
            std::memcpy(&value, &bits, sizeof value);
            records << QStringLiteral("N ") + cell + u' ' + QString::number(value);
        } else if (type == 0x000A && length == 0) {
            records << QStringLiteral("end");
        } else {
            return records << QStringLiteral("bad");
        }
    }
    // The loop needs four bytes for a record header, so one to three stray bytes at the end of the
    // file leave it and are reported here.
    if (at != bytes.size())
        records << QStringLiteral("bad");
    return records;
}

// A sale: key, name, a date-time, a price, a lot number and a plain date.
const QList<ColumnDesc> kSaleColumns = {
    {QStringLiteral("sale_id"), ColumnType::Integer, 0},  {QStringLiteral("name"), ColumnType::String, 40},
    {QStringLiteral("sold"), ColumnType::DateTime, 0},    {QStringLiteral("price"), ColumnType::Float, 0},
    {QStringLiteral("lot"), ColumnType::Integer, 0},      {QStringLiteral("day"), ColumnType::Date, 0},
};

// Single-digit month, day, minute and second make a missing leading zero visible in the written
// texts.
const QDateTime kSold(QDate(2024, 3, 5), QTime(14, 7, 9));

// Each row carries its own edge cases. The first has quotes inside a text and every field filled.
// The second has an empty name and NULLs among filled fields. The third has an accented letter, a
// date-time at exactly midnight, and a lot of zero that must not be taken for empty. The expected
// texts in textFiles_data depend on these values.
QList<QVariantList> saleRows()
{
    return {
        {qint64(1), QStringLiteral("Say \"hi\""), kSold, 12.5, qint64(42), QDate(2024, 3, 5)},
        {qint64(2), QString(), QVariant(), QVariant(), qint64(7), QVariant()},
        {qint64(3), QStringLiteral("Café"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 0.25, qint64(0), QVariant()},
    };
}

} // namespace

// Every test builds its own MemoryDataSet and its own QTemporaryDir, which deletes its files when
// it goes out of scope, so the tests share no state and can run singly or in any order. A slot
// with a matching _data slot runs once for each row of that table.
class TestDataFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The whole file of one row, written out by hand: what other programs read.
    void xlsBytes()
    {
        MemoryDataSet sale({{QStringLiteral("id"), ColumnType::Integer, 0},
                            {QStringLiteral("name"), ColumnType::String, 10},
                            {QStringLiteral("price"), ColumnType::Float, 0}},
                           {{qint64(7), QStringLiteral("Ab"), 2.5}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sale.xls"));
        QVERIFY(ExportDataSetToXls(sale.get(), path, {}, false));
        // fromHex skips the spaces. Integers are stored as doubles too: in the fifth record, type
        // 0x0203 and length 14 are followed by row 1, column 0, two more bytes and 7.0 as eight
        // little-endian bytes. A text record's length is 8 plus its characters, so "price" gives
        // 13, or 0d00.
        const QByteArray expected = QByteArray::fromHex(
            "0908 0800 0000 1000 0000 0000"
            "0402 0a00 0000 0000 0000 0200 6964"
            "0402 0c00 0000 0100 0000 0400 6e616d65"
            "0402 0d00 0000 0200 0000 0500 7072696365"
            "0302 0e00 0100 0000 0000 0000000000001c40"
            "0402 0a00 0100 0100 0000 0200 4162"
            "0302 0e00 0100 0200 0000 0000000000000440"
            "0a00 0000");
        // Comparing as spaced hex makes a failure show the differing bytes readably.
        QCOMPARE(readFile(path).toHex(' '), expected.toHex(' '));
    }

    void xlsCells_data()
    {
        QTest::addColumn<QList<ColumnDesc>>("columns");
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<bool>("noColumnNames");
        QTest::addColumn<QStringList>("expected");
        const ColumnDesc key{QStringLiteral("key"), ColumnType::Integer, 0};
        const ColumnDesc text{QStringLiteral("text"), ColumnType::String, 0};
        const ColumnDesc amount{QStringLiteral("amount"), ColumnType::Float, 0};
        const ColumnDesc day{QStringLiteral("day"), ColumnType::Date, 0};

        QTest::newRow("long text cut to 247")
            << QList<ColumnDesc>{text} << QList<QVariantList>{{QString(300, u'x')}} << false
            << QStringList{"start", "T 0 0 text", "T 1 0 " + QString(247, u'x'), "end"};
        // A skipped cell leaves its place free and does not shift the others: the first data row
        // writes only its third column, at column 2, and the second row still goes to sheet row 2.
        QTest::newRow("null and empty get no cell, zero does")
            << QList<ColumnDesc>{key, text, amount}
            << QList<QVariantList>{{QVariant(), QString(), 0.0}, {qint64(-3), QStringLiteral("b"), QVariant()}} << false
            << QStringList{"start", "T 0 0 key", "T 0 1 text", "T 0 2 amount", "N 1 2 0", "N 2 0 -3", "T 2 1 b", "end"};
        // Dates and booleans have no record kind of their own here; they become text cells, the
        // date with month first.
        QTest::newRow("other types are their text")
            << QList<ColumnDesc>{day, {QStringLiteral("ok"), ColumnType::Boolean, 0}}
            << QList<QVariantList>{{QDate(2024, 3, 5), true}} << false
            << QStringList{"start", "T 0 0 day", "T 0 1 ok", "T 1 0 03/05/2024", "T 1 1 True", "end"};
        // Without names the first column is left out and the rest move one to the left, so "text"
        // lands in column 0 and "amount" in column 1, and the first data row takes the header's
        // place.
        QTest::newRow("no column names: key dropped, data from row 0")
            << QList<ColumnDesc>{key, text, amount}
            << QList<QVariantList>{{qint64(1), QStringLiteral("a"), 3.0}, {qint64(2), QStringLiteral("b"), QVariant()}}
            << true << QStringList{"start", "T 0 0 a", "N 0 1 3", "T 1 0 b", "end"};
        QTest::newRow("empty dataset: header only")
            << QList<ColumnDesc>{key, text} << QList<QVariantList>{} << false
            << QStringList{"start", "T 0 0 key", "T 0 1 text", "end"};
        // Even with nothing to write, the spreadsheet file is made and holds its start and end
        // records.
        QTest::newRow("empty dataset without names")
            << QList<ColumnDesc>{key, text} << QList<QVariantList>{} << true << QStringList{"start", "end"};
    }
    void xlsCells()
    {
        QFETCH(QList<ColumnDesc>, columns);
        QFETCH(QList<QVariantList>, rows);
        QFETCH(bool, noColumnNames);
        QFETCH(QStringList, expected);
        MemoryDataSet data(columns, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xls"));
        // The empty braces pass no progress callback, which the exporter accepts as "do not
        // report, do not stop".
        QVERIFY(ExportDataSetToXls(data.get(), path, {}, noColumnNames));
        QCOMPARE(xlsRecords(readFile(path)), expected);
    }

    // Text cells hold one byte per character in the Western Windows code page.
    void xlsTextEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ascii") << QStringLiteral("Lot 12") << QByteArray("Lot 12");
        QTest::newRow("latin-1") << QStringLiteral("Café Ø") << QByteArray("Caf\xe9 \xd8");
        // These characters lie at 0x80 to 0x9F in the code page, where Latin-1 has control codes,
        // so a plain toLatin1() in the writer would fail this row.
        QTest::newRow("code page extras") << QStringLiteral("€ “q” – Š") << QByteArray("\x80 \x93q\x94 \x96 \x8a");
        QTest::newRow("not representable") << QStringLiteral("a☃b") << QByteArray("a?b");
        // The character takes two UTF-16 units but must give a single "?", or the cell's declared
        // length would count it twice.
        QTest::newRow("surrogate pair is one character") << QStringLiteral("a\U0001F697b") << QByteArray("a?b");
        // The pair is the 247th character, after 246 of "x". The cut counts characters, not UTF-16
        // units, so it keeps the pair whole as one "?" and drops only "yz".
        QTest::newRow("cut after 247 characters")
            << QString(246, u'x') + QStringLiteral("\U0001F697yz") << QByteArray(246, 'x') + '?';
    }
    void xlsTextEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xls"));
        XlsWriter xls;
        QVERIFY(xls.open(path));
        xls.writeText(0, 0, text);
        QVERIFY(xls.finish());
        const QByteArray bytes = readFile(path);
        // Strips the 12-byte start record and the 4-byte end record, leaving the one text record.
        // In it the record length is at offset 2, the character count at 10 and the text from 12,
        // the offsets checked below.
        const QByteArray cell = bytes.mid(12, bytes.size() - 12 - 4);
        QCOMPARE(u16At(cell, 2), quint16(8 + expected.size()));
        QCOMPARE(u16At(cell, 10), quint16(expected.size()));
        QCOMPARE(cell.mid(12), expected);
    }

    // The writer on its own, as a grid print uses it; a row past the format's limit wraps.
    void xlsWriterGrid()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grid.xls"));
        plantOldFile(path);
        XlsWriter xls;
        QVERIFY(xls.open(path));
        xls.writeText(0, 0, QStringLiteral("Lot"));
        xls.writeText(0, 1, QStringLiteral("Bid"));
        xls.writeNumber(1, 1, 1234.5);
        // The record has 16 bits for the row, so 65538 is stored as 2. XlsWriter itself does not
        // refuse such a row; the limit is kept by ExportDataSetToXls, as xlsRowLimit checks.
        xls.writeText(65536 + 2, 0, QStringLiteral("wrapped"));
        QVERIFY(xls.finish());
        QCOMPARE(xlsRecords(readFile(path)),
                 (QStringList{"start", "T 0 0 Lot", "T 0 1 Bid", "N 1 1 1234.5", "T 2 0 wrapped", "end"}));
    }

    void xlsProgress()
    {
        MemoryDataSet sale(kSaleColumns, saleRows());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sale.xls"));
        QStringList messages;
        // The callback's return value decides whether the export goes on, so a callback that only
        // reports must return true.
        QVERIFY(ExportDataSetToXls(sale.get(), path, [&](const QString &text) {
            messages << text;
            return true;
        }, false));
        // The percentage is rounded, not cut off: two of three rows is 67, where truncation would
        // give 66.
        QCOMPARE(messages, (QStringList{"Saving row 1 of 3 (33%)", "Saving row 2 of 3 (67%)",
                                        "Saving row 3 of 3 (100%)"}));
        QCOMPARE(xlsRecords(readFile(path)).last(), QStringLiteral("end"));
    }

    // Stopping before the second row: the first is in the file, the end record is not.
    void xlsStopped()
    {
        MemoryDataSet sale({{QStringLiteral("id"), ColumnType::Integer, 0}}, {{qint64(10)}, {qint64(20)}, {qint64(30)}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sale.xls"));
        int calls = 0;
        // The first call returns true and the second false. The callback is asked before its row
        // is written, so the row with 10 is in the file and the row with 20 is not.
        QVERIFY(!ExportDataSetToXls(sale.get(), path, [&](const QString &) { return ++calls < 2; }, false));
        // After a refusal the callback is not asked again for the third row.
        QCOMPARE(calls, 2);
        QCOMPARE(xlsRecords(readFile(path)), (QStringList{"start", "T 0 0 id", "N 1 0 10"}));
    }

    void textFiles_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("expected");
        // Text is quoted with inner quotes doubled, while dates and numbers stand bare. An empty
        // text and a NULL both give nothing between the separators, not a pair of quotes. The
        // midnight date-time keeps its 00:00:00.
        const QString rows = QStringLiteral("1,\"Say \"\"hi\"\"\",03/05/2024 14:07:09,12.5,42,03/05/2024\r\n"
                                            "2,,,,7,\r\n"
                                            "3,\"Café\",03/05/2024 00:00:00,0.25,0,\r\n");
        QTest::newRow("csv") << int(Csv) << QStringLiteral("sale_id,name,sold,price,lot,day\r\n") + rows;
        QTest::newRow("csv without header") << int(CsvNoHeader) << rows;
        QString tabRows = rows;
        // Swapping every comma is correct only because no value in saleRows contains one; a name
        // with a comma would make this expectation wrong.
        tabRows.replace(u',', u'\t');
        QTest::newRow("tab") << int(Tab) << QStringLiteral("sale_id\tname\tsold\tprice\tlot\tday\r\n") + tabRows;
        QTest::newRow("tab without header") << int(TabNoHeader) << tabRows;
        // Unlike the csv and tab writers, this one leaves quotes alone and drops the time of a
        // date-time at midnight, so the third row shows only the date.
        QTest::newRow("tab delimited: no quotes, dates as fields give them")
            << int(TabDelimited)
            << QStringLiteral("sale_id\tname\tsold\tprice\tlot\tday\r\n"
                              "1\tSay \"hi\"\t03/05/2024 14:07:09\t12.5\t42\t03/05/2024\r\n"
                              "2\t\t\t\t7\t\r\n"
                              "3\tCafé\t03/05/2024\t0.25\t0\t\r\n");
        QTest::newRow("tab delimited, names in upper case")
            << int(TabDelimitedUpper)
            << QStringLiteral("SALE_ID\tNAME\tSOLD\tPRICE\tLOT\tDAY\r\n"
                              "1\tSay \"hi\"\t03/05/2024 14:07:09\t12.5\t42\t03/05/2024\r\n"
                              "2\t\t\t\t7\t\r\n"
                              "3\tCafé\t03/05/2024\t0.25\t0\t\r\n");
        // Fields are joined with no separator and no padding, and empty ones vanish: the second
        // row, with only key 2 and lot 7, becomes "27". Widths therefore have to be in the field
        // values already.
        QTest::newRow("fixed record with line breaks")
            << int(FixedLines)
            << QStringLiteral("1Say \"hi\"03/05/2024 14:07:0912.54203/05/2024\r\n"
                              "27\r\n"
                              "3Café03/05/20240.250\r\n");
        // Without line breaks the records run straight into each other, and nothing follows the
        // last one.
        QTest::newRow("fixed record in one line")
            << int(Fixed) << QStringLiteral("1Say \"hi\"03/05/2024 14:07:0912.54203/05/2024273Café03/05/20240.250");
    }
    void textFiles()
    {
        QFETCH(int, writer);
        QFETCH(QString, expected);
        MemoryDataSet sale(kSaleColumns, saleRows());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sale.txt"));
        // The longer old file makes a writer that overwrites without truncating fail the
        // comparison.
        plantOldFile(path);
        QVERIFY(runWriter(writer, sale.get(), path));
        // Every text file goes out one byte per character, in the code page the spreadsheets and
        // partners read.
        QCOMPARE(readFile(path), expected.toLatin1());
    }

    // A partner counts a fixed record's fields in bytes: a name with an accented letter, one the
    // code page lacks or one beyond the basic plane is as many bytes as it has characters, so
    // the field after it starts where the layout puts it.
    void fixedRecordsAreTheirWidthInBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("accent") << QStringLiteral("JOSÉ") << QByteArray("JOS\xC9");
        // The literal is split because a hex escape takes every hex digit that follows: "\xD3D"
        // would be read as one escape. The euro row below is split for the same reason.
        QTest::newRow("outside the code page") << QStringLiteral("ŁÓDŹ") << QByteArray("?\xD3" "D?");
        QTest::newRow("beyond the basic plane") << QStringLiteral("A\U0001F697B") << QByteArray("A?B");
        QTest::newRow("euro sign of the code page") << QStringLiteral("€5") << QByteArray("\x80" "5");
    }
    void fixedRecordsAreTheirWidthInBytes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // The server pads each field to its width in characters.
        const int width = 20;
        qsizetype characters = 0;
        // Counts a surrogate pair once by skipping its second half. "A", the car and "B" are four
        // UTF-16 units but three characters, so 17 spaces are added; padding by name.size() would
        // add 16 and leave the record a byte short.
        for (auto it = name.cbegin(); it != name.cend(); ++it) {
            if (!it->isLowSurrogate())
                ++characters;
        }
        const QString padded = name + QString(width - characters, u' ');
        MemoryDataSet record({{QStringLiteral("name"), ColumnType::String, 0}, {QStringLiteral("next"), ColumnType::String, 0}},
                             {{padded, QStringLiteral("0000012345")}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CSUSSALV"));
        QVERIFY(WriteFixedRecordFile(record.get(), path, true));
        const QByteArray written = readFile(path);
        // 20 bytes of padded name, 10 of the next field and 2 for the line break.
        QCOMPARE(written.size(), width + 10 + 2);
        QCOMPARE(written.left(bytes.size()), bytes);
        QCOMPARE(written.mid(width, 10), QByteArray("0000012345"));
    }

    // A sheet holds 65,536 rows, its header row included: one row more is refused before any file
    // is made (an older file of the name stays), with the count and the way out named; the rows
    // that fit are written whole, the last one in the last row.
    void xlsRowLimit_data()
    {
        // The header takes one of the 65,536 rows, so the largest dataset that fits is 65,535 rows
        // with names and 65,536 without.
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<bool>("noColumnNames");
        QTest::addColumn<bool>("written");
        QTest::newRow("65,535 rows and the header") << 65535 << false << true;
        QTest::newRow("65,536 rows and the header") << 65536 << false << false;
        QTest::newRow("65,536 rows without header") << 65536 << true << true;
        QTest::newRow("65,537 rows without header") << 65537 << true << false;
    }
    void xlsRowLimit()
    {
        QFETCH(int, dataRows);
        QFETCH(bool, noColumnNames);
        QFETCH(bool, written);
        QList<QVariantList> rows;
        rows.reserve(dataRows);
        // The second column counts from 1, so its value in the last row equals dataRows and
        // identifies that row in the checks below.
        for (int n = 0; n < dataRows; ++n)
            rows << QVariantList{qint64(n), qint64(n + 1)};
        MemoryDataSet data({{QStringLiteral("key"), ColumnType::Integer, 0}, {QStringLiteral("n"), ColumnType::Integer, 0}}, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.xls"));
        QString error;
        QCOMPARE(ExportDataSetToXls(data.get(), path, {}, noColumnNames, &error), written);
        if (!written) {
            // Checked before an old file is planted, so it proves that the refusal itself creates
            // nothing.
            QVERIFY(!QFile::exists(path));
            // Formatting the count with the C locale keeps the check independent of the language
            // settings of the machine.
            QVERIFY2(error.contains(QLocale::c().toString(dataRows)) && error.contains(QStringLiteral("CSV")), qPrintable(error));
            plantOldFile(path);
            QVERIFY(!ExportDataSetToXls(data.get(), path, {}, noColumnNames));
            QCOMPARE(readFile(path), QByteArray(4096, 'o'));
            return;
        }
        QVERIFY(error.isEmpty());
        const QStringList records = xlsRecords(readFile(path));
        QCOMPARE(records.last(), QStringLiteral("end"));
        // The last data row sits in the sheet's last row (65,535), not wrapped over the first.
        QCOMPARE(records.at(records.size() - 2), QStringLiteral("N 65535 %1 %2").arg(noColumnNames ? 0 : 1).arg(dataRows));
        QVERIFY(!records.contains(QStringLiteral("N 0 %1 %2").arg(noColumnNames ? 0 : 1).arg(dataRows)));
    }

    // No rows: the header when there is one, else no file at all.
    void emptyDataSet_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("csv") << int(Csv) << QByteArray("id,name\r\n") << true;
        QTest::newRow("csv without header") << int(CsvNoHeader) << QByteArray() << false;
        QTest::newRow("tab delimited") << int(TabDelimited) << QByteArray("id\tname\r\n") << true;
        QTest::newRow("fixed record") << int(FixedLines) << QByteArray() << false;
    }
    void emptyDataSet()
    {
        QFETCH(int, writer);
        QFETCH(QByteArray, expected);
        QFETCH(bool, fileExists);
        MemoryDataSet none({{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 0}},
                           {});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("none.txt"));
        // Having nothing to write counts as success, even for the writers that then make no file.
        QVERIFY(runWriter(writer, none.get(), path));
        QCOMPARE(QFile::exists(path), fileExists);
        QCOMPARE(readFile(path), expected);
    }

    // Every writer reads the rows without moving the cursor: no scroll, the same row after.
    void currentRowKept_data()
    {
        QTest::addColumn<int>("writer");
        QTest::newRow("xls") << int(Xls);
        QTest::newRow("xls without names") << int(XlsNoNames);
        QTest::newRow("csv") << int(Csv);
        QTest::newRow("tab") << int(Tab);
        QTest::newRow("tab delimited") << int(TabDelimited);
        QTest::newRow("fixed record") << int(FixedLines);
    }
    void currentRowKept()
    {
        QFETCH(int, writer);
        MemoryDataSet sale(kSaleColumns, saleRows());
        // The middle of three rows: a writer that left the cursor on the first or the last row
        // would be noticed.
        sale.get()->SetRecNo(2);
        // Set up after SetRecNo, so that the test's own move is not counted as a scroll.
        QSignalSpy scrolled(sale.get(), &TAstaClientDataSet::afterScroll);
        QTemporaryDir dir;
        QVERIFY(runWriter(writer, sale.get(), dir.filePath(QStringLiteral("sale.out"))));
        QCOMPARE(sale.get()->RecNo(), 2);
        QCOMPARE(scrolled.count(), 0);
    }

    // Files of personal data: made only their user's from the start, also over a file that
    // others could read.
    void privateFiles_data()
    {
        QTest::addColumn<int>("writer");
        QTest::newRow("tab delimited") << int(TabDelimited);
        QTest::newRow("fixed record") << int(Fixed);
    }
    void privateFiles()
    {
        QFETCH(int, writer);
        MemoryDataSet sale(kSaleColumns, saleRows());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("salvage"));
        plantOldFile(path);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // Calls the two writers directly because runWriter has no way to pass permissions.
        QVERIFY(writer == Fixed ? WriteFixedRecordFile(sale.get(), path, false, owner)
                                : WriteTabDelimitedFile(sale.get(), path, false, owner));
        // Qt reports the current user's rights in a separate group of bits beside the owner's; the
        // mask leaves that group out, so the result can equal the owner's read and write bits
        // exactly.
        QCOMPARE(QFile::permissions(path) & 0x7077, owner); // the owner's bits, the group's and the others'
        QVERIFY(readFile(path).size() < 4096); // the old file's text is gone
    }

    // A month of fixed records is far longer than the pieces the file is written in: every record
    // arrives whole and in order (multi-byte characters, NULL cells empty), as the one user's
    // file from the start, and it replaces an older one whole.
    void longFixedRecordFile()
    {
        const QList<ColumnDesc> columns = {{QStringLiteral("msgkey"), ColumnType::String, 0},
                                           {QStringLiteral("owner"), ColumnType::String, 0},
                                           {QStringLiteral("misc"), ColumnType::String, 0}};
        QList<QVariantList> rows;
        QByteArray expected;
        for (int n = 0; n < 4000; ++n) {
            // Zero-padded to ten digits, so each record starts with its own number, and a lost,
            // doubled or swapped record breaks the comparison.
            const QString key = QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
            const QString owner = QStringLiteral("CAFÉ ÖSTERLUND %1").arg(n).leftJustified(200, u' ');
            // Every seventh record, starting with the first, has a NULL last field, which adds no
            // bytes: those records are 212 bytes long with their line break, the others 213.
            rows.append({key, owner, n % 7 == 0 ? QVariant() : QVariant(QStringLiteral("X"))});
            expected += (key + owner + (n % 7 == 0 ? QString() : QStringLiteral("X"))).toLatin1() + "\r\n";
        }
        // Guards the test's purpose: the 4000 records come to 851,428 bytes, above the 786,432
        // required here. Fewer or shorter rows could fall below that and stop exercising writes in
        // several pieces.
        QVERIFY(expected.size() > 3 * 256 * 1024);
        MemoryDataSet salvage(columns, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CSUSSALV"));
        plantOldFile(path);
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(WriteFixedRecordFile(salvage.get(), path, true, owner));
        QCOMPARE(readFile(path), expected);
        QCOMPARE(QFile::permissions(path) & 0x7077, owner);
    }

    // A folder that cannot take the file: every writer says so.
    void unwritable_data()
    {
        QTest::addColumn<int>("writer");
        QTest::newRow("xls") << int(Xls);
        QTest::newRow("csv") << int(Csv);
        QTest::newRow("tab delimited") << int(TabDelimited);
        QTest::newRow("fixed record") << int(Fixed);
    }
    void unwritable()
    {
        QFETCH(int, writer);
        MemoryDataSet sale(kSaleColumns, saleRows());
        QTemporaryDir dir;
        // The "missing" subfolder is never created, so the file cannot be opened. The writers must
        // report this through their return value and not create the folder themselves.
        QVERIFY(!runWriter(writer, sale.get(), dir.filePath(QStringLiteral("missing/sale.out"))));
    }
};

} // namespace tst_datafiles

// Starts only a QCoreApplication, so these tests run without a display; nothing added here may use
// widgets or other GUI classes.
QTEST_GUILESS_MAIN(tst_datafiles::TestDataFiles)
#include "tst_datafiles.moc"
