// The catalogue's list layouts as the export of a previewed report reads them: one row per
// printed data row with its memos left to right, the group and grand totals of the template
// under TOTALS_ONLY without the rows, and the CSV and spreadsheet files of those rows.
#include "printing/engine/layoutformat.h"
#include "printing/engine/renderer.h"
#include "printing/export/reportrows.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>

namespace tst_reportrows {

namespace {

// Every test in this file renders from this layout, so its memos, titles and number formats decide
// the expected texts below. The file name is joined to the folder macro at compile time, so the
// macro must be a string literal. A layout that can't be read ends the whole program through
// qFatal, because no test here can go on without it.
Layout clerksList()
{
    LayoutReader reader;
    std::optional<Layout> layout = reader.read(QStringLiteral(ZELTO_SHARED_LAYOUTS "/CarsForNextAuction.frf"));
    if (!layout)
        qFatal("CarsForNextAuction.frf: %s", qPrintable(reader.errorString()));
    return *layout;
}

// Two sale lines of one auction, the second with a memo that runs over its box; with
// secondAuction a second auction of the same day whose lane has the same name and run number.
RowSourcePtr lots(bool toyotaWithoutColour = false, bool secondAuction = false)
{
    // The order is a contract: lot() lists its values in the same order, and the missing colour is
    // set by position. Counting from 0, COLOR is 8, so a column inserted before it shifts that
    // index too.
    const QStringList columns{QStringLiteral("AUCTION_CODE"), QStringLiteral("AUCTION_DATE"), QStringLiteral("SALE_LINE_NAME"),
                              QStringLiteral("RUN_NUMBER"),   QStringLiteral("CTRL_NUM"),     QStringLiteral("YEAR"),
                              QStringLiteral("MAKE"),         QStringLiteral("MODEL"),        QStringLiteral("COLOR"),
                              QStringLiteral("VIN"),          QStringLiteral("VENDOR_NAME"),  QStringLiteral("LOT_ROW"),
                              QStringLiteral("LOT_SLOT"),     QStringLiteral("ACV"),          QStringLiteral("MINIMUM_BID")};
    // Only the arguments differ between lots; year, model, colour, VIN, vendor, row and slot are
    // the same in each. The vendor name holds a semicolon on purpose, because that is the
    // separator of the CSV file and so forces a quoted field.
    const auto lot = [](const char *auction, int hour, const char *line, const char *run, qint64 stock, const char *make, double acv,
                        double minimum) {
        return QVariantList{QLatin1String(auction), QDateTime(QDate(2026, 12, 14), QTime(hour, 0)), QLatin1String(line),
                            QLatin1String(run), stock, qint64(2018), QLatin1String(make), QStringLiteral("F-150"),
                            QStringLiteral("WHITE"), QStringLiteral("1FTEW1EP5JKA23456"), QStringLiteral("Sunshine; Mutual"),
                            QStringLiteral("B"), QStringLiteral("03"), acv, minimum};
    };
    // The expected totals come from these amounts: Lane A has 21500 + 8700.5 = 30200.5 with
    // minimum bids of 9000 + 3000 = 12000, Lane B has 31000 and 9000, together 61200.5 and 21000.
    // Changing an amount means changing the totals in the tests.
    QList<QVariantList> rows{lot("DEMO-261214", 10, "Lane A", "A001", 1002, "FORD", 21500, 9000),
                             lot("DEMO-261214", 10, "Lane A", "A002", 1003, "TOYOTA", 8700.5, 3000),
                             lot("DEMO-261214", 10, "Lane B", "B001", 1204, "TESLA", 31000, 9000)};
    // Row 1 is the TOYOTA and 8 is COLOR. An invalid QVariant stands for a database null here, not
    // for an empty text.
    if (toyotaWithoutColour)
        rows[1][8] = QVariant();
    // Lane and run number repeat those of the first lot, so only the auction code and the hour
    // tell the two apart. The grand total grows to 65200.5 and 22000.
    if (secondAuction)
        rows << lot("EVE-261214", 18, "Lane A", "A001", 1500, "HONDA", 4000, 1000);
    return std::make_shared<TableRowSource>(columns, rows);
}

// A file that can't be opened gives an empty list, which the caller notices by the line count. The
// text is cut at each CR LF before quotes are looked at, so the helper suits only data without
// line breaks inside a field.
QStringList csvLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // The line end after the last row leaves one empty piece: "a", CR LF, "b", CR LF splits into
    // "a", "b" and "". Only that one is dropped, so an unexpected blank line before it still
    // counts.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A line of ";"-separated fields, a field in double quotes holding ";" or doubled quotes.
QStringList splitCsv(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // This case must come before the plain quote below, which would otherwise take the first
        // quote of a pair as the end of the field. Both characters are consumed and one quote is
        // kept, so "a""b" reads as a"b.
        if (quoted && c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
            field += u'"';
            ++i;
        } else if (c == u'"') {
            // The quote only switches the state and isn't part of the value. While it is on, a
            // semicolon falls through to the last branch, so "Sunshine; Mutual" stays one field.
            quoted = !quoted;
        } else if (c == u';' && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // No separator follows the last field, so it is added here, even when empty. "a;" gives two
    // fields, which lets the test count blank columns at the end of a row.
    return fields << field;
}

// The cells of a spreadsheet file by (row, column): text cells as text, number cells as double.
QMap<std::pair<int, int>, QVariant> xlsCells(const QString &path)
{
    QFile file(path);
    QMap<std::pair<int, int>, QVariant> cells;
    if (!file.open(QIODevice::ReadOnly))
        return cells;
    const QByteArray bytes = file.readAll();
    // The offsets needn't be aligned for this read, and the result is in the byte order of the
    // machine.
    const auto u16 = [&bytes](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    // The file is walked as a chain of records: two bytes of type, two bytes of length, then that
    // many bytes of data. Types not handled below are skipped by their length. A record at 0 with
    // length 8 puts the next one at 12; the walk ends when fewer than four bytes are left for a
    // header.
    for (qsizetype at = 0; at + 4 <= bytes.size();) {
        const quint16 type = u16(at);
        const quint16 length = u16(at + 2);
        const qsizetype data = at + 4;
        // Within the data the row is at 0, the column at 2, the text length at 6 and the text
        // itself from 8 on, one Latin-1 byte per character.
        if (type == 0x0204)
            cells.insert({u16(data), u16(data + 2)}, QString::fromLatin1(bytes.mid(data + 8, u16(data + 6))));
        if (type == 0x0203) {
            double value = 0;
            // The value starts at data + 6, after row, column and two bytes not read here. It is
            // fetched as a 64-bit integer to settle the byte order, then its bits are copied into
            // the double, as memcpy is the defined way to reinterpret them.
            const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + data + 6);
            std::memcpy(&value, &bits, sizeof value);
            cells.insert({u16(data), u16(data + 2)}, value);
        }
        at = data + length;
    }
    return cells;
}

// Each call builds a new renderer from a freshly read layout, so no variable or dataset carries
// over from one test to the next. A failed rendering ends the program, and callers can rely on
// having a result.
QList<RenderedPage> render(bool totalsOnly, bool toyotaWithoutColour = false, bool secondAuction = false)
{
    ReportRenderer renderer(clerksList());
    renderer.setDataSet(QStringLiteral("Master"), lots(toyotaWithoutColour, secondAuction));
    // The value carries its own single quotes. Switched off, the variable is still set, to a
    // quoted empty text.
    renderer.setVariable(QStringLiteral("TOTALS_ONLY"), totalsOnly ? QStringLiteral("'1'") : QStringLiteral("''"));
    if (!renderer.render())
        qFatal("%s", qPrintable(renderer.errorString()));
    return renderer.takePages();
}

// The bar between texts lets one search prove that several memos follow one another directly:
// "Total Lane A: 2 vehicles|30,200.50|12,000.00" matches only if nothing is printed between the
// label and its two amounts.
QString texts(const QList<RenderedPage> &pages)
{
    QStringList all;
    for (const RenderedPage &page : pages)
        all << page.texts();
    return all.join(u'|');
}

} // namespace

class TestReportRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneRowPerPrintedDataRow()
    {
        const QList<QStringList> rows = ReportRows(render(false));
        // Three lots give three rows, so headings, group totals and the grand total are not
        // counted as data.
        QCOMPARE(rows.size(), 3);
        // Eleven texts, as printed: row B and slot 03 share one memo, and the amounts have their
        // grouping commas. Auction and lane are missing because they stand in the group headings,
        // and the two columns for handwriting because they print nothing. The export table adds
        // these four and reaches fifteen.
        QCOMPARE(rows.at(0), (QStringList{QStringLiteral("A001"), QStringLiteral("1002"), QStringLiteral("2018"),
                                          QStringLiteral("FORD"), QStringLiteral("F-150"), QStringLiteral("WHITE"),
                                          QStringLiteral("1FTEW1EP5JKA23456"), QStringLiteral("Sunshine; Mutual"),
                                          QStringLiteral("B 03"), QStringLiteral("21,500.00"), QStringLiteral("9,000.00")}));
        QCOMPARE(rows.at(2).at(0), QStringLiteral("B001"));
    }

    void groupsAndGrandTotal()
    {
        const QString printed = texts(render(false));
        QVERIFY2(printed.contains(QStringLiteral("Sale Line: Lane A")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Total Lane A: 2 vehicles|30,200.50|12,000.00")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Total Lane B: 1 vehicles|31,000.00|9,000.00")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Grand Total: 3 vehicles|61,200.50|21,000.00")), qPrintable(printed));
    }

    // Totals only: no data row is printed (nor exported), the totals stay whole.
    void totalsOnlyHidesTheRows()
    {
        const QList<RenderedPage> pages = render(true);
        QCOMPARE(ReportRows(pages).size(), 0);
        const QString printed = texts(pages);
        // The VIN is printed only in data rows, so its absence shows that none was drawn. The
        // grand total below still says 3 vehicles, which means that hidden rows go on being
        // counted and summed.
        QVERIFY2(!printed.contains(QStringLiteral("1FTEW1EP5JKA23456")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Grand Total: 3 vehicles|61,200.50|21,000.00")), qPrintable(printed));
    }

    // A value that prints as nothing (a lot without a colour, the columns left to write in by
    // hand) keeps its field: read back, each file has the titles first and every value under
    // its title; the spreadsheet holds the amounts as numbers.
    void filesKeepEveryColumnUnderItsTitle()
    {
        QTemporaryDir dir;
        const QList<RenderedPage> pages = render(false, true);
        const QStringList titles{QStringLiteral("Auction"), QStringLiteral("Sale Line"), QStringLiteral("Run #"), QStringLiteral("Stock #"), QStringLiteral("Year"), QStringLiteral("Make"),
                                 QStringLiteral("Model"), QStringLiteral("Color"), QStringLiteral("VIN"), QStringLiteral("Vendor"),
                                 QStringLiteral("Row/Slot"), QStringLiteral("ACV"), QStringLiteral("Min. Bid"),
                                 QStringLiteral("Buyer #"), QStringLiteral("Amount")};
        // The row expected for the TOYOTA, position by position under the titles. The empty places
        // are 7 (Color), 13 (Buyer #) and 14 (Amount), so one gap lies in the middle and two at
        // the end.
        const QStringList toyota{QStringLiteral("DEMO-261214 12/14/2026 10:00 AM"), QStringLiteral("Lane A"), QStringLiteral("A002"), QStringLiteral("1003"), QStringLiteral("2018"), QStringLiteral("TOYOTA"),
                                 QStringLiteral("F-150"), QString(), QStringLiteral("1FTEW1EP5JKA23456"),
                                 QStringLiteral("Sunshine; Mutual"), QStringLiteral("B 03"), QStringLiteral("8,700.50"),
                                 QStringLiteral("3,000.00"), QString(), QString()};

        const QString csv = dir.filePath(QStringLiteral("clerks.CSV"));
        QVERIFY(WriteReportCsv(pages, csv));
        QList<QStringList> read;
        for (const QString &line : csvLines(csv))
            read << splitCsv(line);
        // One line of titles and three lots; group and grand totals are not written to the file.
        QCOMPARE(read.size(), 4);
        QCOMPARE(read.at(0), titles);
        // Equal widths show that blanks keep their place. If the missing colour were dropped, the
        // VIN would slide from 8 to 7 and the row would be one field short.
        for (const QStringList &row : std::as_const(read))
            QCOMPARE(row.size(), titles.size());
        QCOMPARE(read.at(2), toyota);
        QCOMPARE(read.at(2).at(titles.indexOf(QStringLiteral("VIN"))), QStringLiteral("1FTEW1EP5JKA23456"));

        const QString xls = dir.filePath(QStringLiteral("clerks.XLS"));
        QVERIFY(WriteReportXls(pages, xls));
        const QMap<std::pair<int, int>, QVariant> cells = xlsCells(xls);
        // Titles fill row 0 of the sheet, so the lots are in rows 1 to 3 and the TOYOTA is in row
        // 2.
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(cells.value({0, c}).toString(), titles.at(c));
        for (int c = 0; c < toyota.size(); ++c) {
            const QVariant cell = cells.value({2, c});
            // An empty value must leave no cell at all. A cell with an empty text would be valid
            // in the map and fail here.
            if (toyota.at(c).isEmpty())
                QVERIFY2(!cell.isValid(), qPrintable(titles.at(c)));
            else if (titles.at(c) == u"ACV" || titles.at(c) == u"Min. Bid" || titles.at(c) == u"Stock #" || titles.at(c) == u"Year")
                QCOMPARE(cell.typeId(), int(QMetaType::Double));
            else
                QCOMPARE(cell.toString(), toyota.at(c));
        }
        // The printed text "8,700.50" has lost its comma and become a plain number.
        QCOMPARE(cells.value({2, int(titles.indexOf(QStringLiteral("ACV")))}).toDouble(), 8700.5);
        // Each lot fills column 0 with its auction, so an entry in row 4 would mean that a row
        // beyond the three lots was written.
        QVERIFY(!cells.contains({4, 0}));
    }

    // Two auctions of one day whose lanes share a name and a run number: printed one after the
    // other, each with its own total, and in the files each row says its auction.
    void auctionsOfOneDayStayApart()
    {
        const QList<RenderedPage> pages = render(false, false, true);
        const QString printed = texts(pages);
        const qsizetype first = printed.indexOf(QStringLiteral("Auction: DEMO-261214"));
        const qsizetype second = printed.indexOf(QStringLiteral("Auction: EVE-261214"));
        QVERIFY2(first >= 0 && second > first, qPrintable(printed));
        // The search begins at the second auction's heading, so the Lane A of the first one can't
        // satisfy it. A missing heading gives -1, which fails the comparison as well.
        QVERIFY2(printed.indexOf(QStringLiteral("Sale Line: Lane A"), second) > second, qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Total Auction DEMO-261214: 3 vehicles|61,200.50|21,000.00")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Total Auction EVE-261214: 1 vehicles|4,000.00|1,000.00")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Grand Total: 4 vehicles|65,200.50|22,000.00")), qPrintable(printed));

        // The table that is checked here has its titles apart from its rows, so the first lot is
        // at index 0 and not at 1 as in the files.
        const ReportTable table = ReportExportTable(pages);
        QCOMPARE(table.titles.mid(0, 3), (QStringList{QStringLiteral("Auction"), QStringLiteral("Sale Line"), QStringLiteral("Run #")}));
        QCOMPARE(table.rows.size(), 4);
        QCOMPARE(table.rows.at(0).mid(0, 4), (QStringList{QStringLiteral("DEMO-261214 12/14/2026 10:00 AM"), QStringLiteral("Lane A"),
                                                         QStringLiteral("A001"), QStringLiteral("1002")}));
        // Lane and run number equal those of row 0; the auction column alone separates them. Hour
        // 18 is printed as 06:00 PM.
        QCOMPARE(table.rows.at(3).mid(0, 4), (QStringList{QStringLiteral("EVE-261214 12/14/2026 06:00 PM"), QStringLiteral("Lane A"),
                                                         QStringLiteral("A001"), QStringLiteral("1500")}));
        for (const QStringList &row : table.rows)
            QCOMPARE(row.size(), table.titles.size());
    }

    // What a spreadsheet takes for a number: plain and grouped figures; a leading zero, a date or
    // a code stays text.
    void printedNumbers_data()
    {
        // Where "number" is false the value column is only a filler, since the test compares it
        // for accepted texts alone.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::newRow("grouped") << "21,500.00" << true << 21500.0;
        // The sign stands before the currency mark; both the mark and the comma go, leaving
        // -1234.5.
        QTest::newRow("negative amount") << "-$1,234.50" << true << -1234.5;
        QTest::newRow("share") << "53.3" << true << 53.3;
        QTest::newRow("zero") << "0" << true << 0.0;
        // A single zero before the decimal point is fine, unlike the leading zero of the next row,
        // where 02134 would turn into 2134.
        QTest::newRow("fraction") << "0.25" << true << 0.25;
        QTest::newRow("ZIP code") << "02134" << false << 0.0;
        QTest::newRow("date") << "01/07/2030" << false << 0.0;
        // A comma must be followed by a group of three digits, so this isn't read as 123.
        QTest::newRow("bad grouping") << "1,23" << false << 0.0;
        QTest::newRow("run number") << "A001" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void printedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        double read = 0;
        QCOMPARE(PrintedNumber(text, &read), number);
        if (number)
            QCOMPARE(read, value);
    }
};

} // namespace tst_reportrows

// The test class is declared in a source file, so the moc output has to be included after it;
// without that include the Q_OBJECT members have no definition.
QTEST_MAIN(tst_reportrows::TestReportRows)
#include "tst_reportrows.moc"
