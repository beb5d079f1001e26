// The rules of the two list windows of a sale line without a window: what a scanned entry stands
// for, which rows lose their place, the positions a list moves to, how the refused stock numbers
// mark the rows, and the numbering of a renumbered sale line.
#include "auctions/salelistrules.h"

#include <QTest>

#include <stdexcept>

namespace tst_salelistrules {

namespace {

// Only Entry is filled, so every row starts unvalidated and a test has to run ValidateSaleList
// before it asks for positions. Row i stands for entries[i], which lets the tests compare results
// by index.
QList<TSaleListRow> saleList(const QStringList &entries)
{
    QList<TSaleListRow> rows;
    for (const QString &entry : entries) {
        TSaleListRow row;
        row.Entry = entry;
        rows.append(row);
    }
    return rows;
}

// Every positive stock number may go in as itself; 666 makes the check fail.
TSaleListCheck acceptAll(qint64 stock)
{
    // The exception has to be caught inside ValidateSaleList, which turns it into that row's
    // message; if it escaped, it would end the test instead of marking one row.
    if (stock == 666)
        throw std::runtime_error("connection lost");
    return {true, stock, QStringLiteral("OK.")};
}

// The pool knows vehicle 42 as stock 5001.
QString stockOf(qint64 id)
{
    // An id other than 42 yields an empty string, the answer for a label that belongs to no
    // vehicle.
    return id == 42 ? QStringLiteral("5001") : QString();
}

// Writes each pair as stock@run in list order, so 1001 at run 5 becomes "1001@5"; an empty list
// gives an empty string.
QString pairsText(const QList<QPair<qint64, int>> &pairs)
{
    QStringList parts;
    for (const auto &pair : pairs)
        parts << QStringLiteral("%1@%2").arg(pair.first).arg(pair.second);
    return parts.join(u' ');
}

// Stocks run from 1001 and ids from 501, so a mix-up of the two shows. The old run numbers are 2,
// 4, 6 and so on; the gaps make a renumbering to 1, 2, 3 visible.
QList<TRenumberSaleRow> saleLine(int count)
{
    QList<TRenumberSaleRow> rows;
    for (int i = 1; i <= count; ++i) {
        TRenumberSaleRow row;
        row.InventoryId = 500 + i;
        row.Stock = 1000 + i;
        row.SaleLineId = 811;
        row.SeqOrder = i * 2;
        rows.append(row);
    }
    return rows;
}

QString numbering(const QList<TRenumberSaleRow> &rows)
{
    QStringList parts;
    for (const TRenumberSaleRow &row : rows)
        parts << QStringLiteral("%1:%2/%3").arg(row.Stock).arg(row.NewSaleLineId).arg(row.NewSeqOrder);
    return parts.join(u' ');
}

} // namespace

// Each slot builds its own rows and shares no state with the others, so the slots can run alone or
// in any order. A slot with a _data partner runs once for each row of that table.
class TestSaleListRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("stock");
        QTest::newRow("plain") << " 1001 " << "1001";
        QTest::newRow("vehicle label") << "300000000042" << "5001";
        QTest::newRow("label of no vehicle") << "300000000043" << "";
        QTest::newRow("label with letters") << "30000000004X" << "30000000004X";
        // The ten characters after 48 come back as they stand, leading zeros included; turning
        // them into a number is left to the validation.
        QTest::newRow("stock label") << "480000001234" << "0000001234";
        QTest::newRow("11 characters") << "30000000042" << "30000000042";
    }
    void entries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, stock);
        QCOMPARE(SaleListEntryStock(entry, stockOf), stock);
    }

    void validation_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("ready");
        QTest::newRow("blank keeps a place") << QStringList{"1001", "", "1002"}
                                             << QStringList{"OK.", "OK. Empty space will be created.", "OK."} << "111";
        QTest::newRow("the last occurrence wins")
            << QStringList{"1001", "1002", "1001"} << QStringList{"Loop!!! Position will be removed.", "OK.", "OK."} << "011";
        // Zero counts as a blank and is ready, whereas a negative number or one with letters is
        // refused.
        QTest::newRow("bad entries") << QStringList{"-4", "12A", "0"}
                                     << QStringList{"Bad Stock #.", "Bad Stock #.", "OK. Empty space will be created."} << "001";
        QTest::newRow("label of no vehicle: empty space")
            << QStringList{"300000000043"} << QStringList{"OK. Empty space will be created."} << "1";
        QTest::newRow("a failing check marks its row only")
            << QStringList{"666", "1003"} << QStringList{"Exception was encountered.", "OK."} << "01";
        // Repeats are found by the stock number an entry resolves to, not by its text:
        // 300000000042 leads to vehicle 42 and so to 5001, which makes the first row the repeat.
        QTest::newRow("label and number of one vehicle")
            << QStringList{"5001", "300000000042"} << QStringList{"Loop!!! Position will be removed.", "OK."} << "01";
    }
    void validation()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, messages);
        QFETCH(QString, ready);
        QList<TSaleListRow> rows = saleList(entries);
        ValidateSaleList(rows, stockOf, acceptAll);
        QStringList seen;
        QString readyMarks;
        for (const TSaleListRow &row : rows) {
            // Validated means only that the row has been through the check, so refused and failed
            // rows carry it too; Ready tells whether the row may go in.
            QVERIFY(row.Validated);
            seen << row.Message;
            readyMarks += row.Ready ? u'1' : u'0';
        }
        QCOMPARE(seen, messages);
        QCOMPARE(readyMarks, ready);
    }

    // Ready rows count up from the start number, blanks included, but a blank yields no pair. From
    // 5, 1001 takes 5, the blank uses up 6 and 1002 gets 7. A row that is not ready uses no
    // number, so in the loop case 1002 moves up to 1.
    void positions_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("pairs");
        QTest::newRow("gap from 5") << QStringList{"1001", "", "1002"} << 5 << "1001@5 1002@7";
        QTest::newRow("loop") << QStringList{"1001", "1002", "1001"} << 1 << "1002@1 1001@2";
        QTest::newRow("bad rows take no place") << QStringList{"x", "1001", "1002"} << 1 << "1001@1 1002@2";
        QTest::newRow("only blanks") << QStringList{"", ""} << 1 << "";
    }
    void positions()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, start);
        QFETCH(QString, pairs);
        QList<TSaleListRow> rows = saleList(entries);
        ValidateSaleList(rows, stockOf, acceptAll);
        QCOMPARE(pairsText(SaleListPositions(rows, start, false)), pairs);
    }

    void ownRunNumbers()
    {
        QList<TSaleListRow> rows = saleList({"1001", "1002", "1003"});
        rows[0].RunNumber = QStringLiteral("12");
        rows[1].RunNumber = QStringLiteral("3");
        rows[2].RunNumber = QStringLiteral("-3");
        ValidateSaleList(rows, stockOf, acceptAll);
        // With the last argument true each row's own RunNumber counts and the start of 500 is
        // ignored. The text "-3" becomes 0, a run number the database move refuses.
        QCOMPARE(pairsText(SaleListPositions(rows, 500, true)), QStringLiteral("1001@12 1002@3 1003@0"));
    }

    void moveResultAndEdits()
    {
        QList<TSaleListRow> rows = saleList({"1234", "", "5678", "1001", "1002", "12345"});
        ValidateSaleList(rows, stockOf, acceptAll);
        // A ready row edited before the move must be validated again and stays out.
        QVERIFY(EditSaleListRow(rows[4], QStringLiteral("1009"), QString()));
        // The blank uses up 2, but the edited row uses nothing, so 12345 follows 1001 directly
        // with 5.
        QCOMPARE(pairsText(SaleListPositions(rows, 1, false)), QStringLiteral("1234@1 5678@3 1001@4 12345@5"));
        ApplySaleListResult(rows, QStringLiteral(",1234,5678,"));
        QString done;
        for (const TSaleListRow &row : rows)
            done += row.Done ? u'1' : u'0';
        // Refused numbers are matched whole: 12345 is done although it begins with the refused
        // 1234. The blank is done as well, while the edited row, which was not part of the move,
        // stays pending.
        QCOMPARE(done, QStringLiteral("010101"));
        QCOMPARE(rows[0].DoneMessage, QStringLiteral("Cannot move/add this stock # in this sale."));
        QVERIFY(rows[5].DoneMessage.isEmpty());
        // A done row cannot be edited; a refused one can.
        QVERIFY(!EditSaleListRow(rows[3], QStringLiteral("7"), QString()));
        QCOMPARE(rows[3].Entry, QStringLiteral("1001"));
        QVERIFY(EditSaleListRow(rows[0], QStringLiteral("1235"), QString()));

        // No refusal at all marks every pending row done.
        QList<TSaleListRow> clean = saleList({"1001", "1002"});
        ValidateSaleList(clean, stockOf, acceptAll);
        // A lone comma is what the database move returns when it refuses nothing.
        ApplySaleListResult(clean, QStringLiteral(","));
        QVERIFY(clean[0].Done && clean[1].Done);
    }

    void renumberAlone()
    {
        QList<TRenumberSaleRow> rows = saleLine(4);
        CheckRenumberRows(rows, 811, QStringLiteral("Lane A"));
        QCOMPARE(numbering(rows), QStringLiteral("1001:811/1 1002:811/2 1003:811/3 1004:811/4"));
        // The request names the vehicle by its id, 501, not by stock 1001, then the line and the
        // new run number, separated by tabs with one vehicle to a line.
        QCOMPARE(RenumberSaleLineRequest(rows).split(u'\n').first(), QStringLiteral("501\t811\t1"));
    }

    void renumberBySetting()
    {
        QList<TRenumberSaleRow> rows = saleLine(8);
        int next = 1;
        for (const char *stock : {"1008", "1002", "1006", "1001", "1004"})
            QCOMPARE(SetRenumberRow(rows, QLatin1String(stock), next++, 811, QStringLiteral("Lane A")), TRenumberSet::Set);
        // Another line's numbering restarts at 1 and is not counted for this line.
        QCOMPARE(SetRenumberRow(rows, QStringLiteral("1005"), 1, 812, QStringLiteral("Lane B")), TRenumberSet::Set);
        CheckRenumberRows(rows, 811, QStringLiteral("Lane A"));
        QCOMPARE(numbering(rows), QStringLiteral("1001:811/4 1002:811/2 1003:811/6 1004:811/5 1005:812/1 1006:811/3 "
                                                 "1007:811/7 1008:811/1"));
    }

    void renumberEntries()
    {
        QList<TRenumberSaleRow> rows = saleLine(2);
        rows[1].Stock = 1001234;
        int row = -1;
        // No row has stock 1234, so the entry finds its DPV copy, 1001234, and the index of that
        // row comes back through the last argument.
        QCOMPARE(SetRenumberRow(rows, QStringLiteral(" 1234 "), 1, 811, QString(), &row), TRenumberSet::Set);
        QCOMPARE(row, 1);
        // The vehicle just set, again: no change; again after another one: the later number.
        QCOMPARE(SetRenumberRow(rows, QStringLiteral("1001234"), 2, 811, QString()), TRenumberSet::Repeated);
        // The repeat asked for 2, yet the row keeps 1, so scanning a vehicle twice in a row does
        // not shift its number.
        QCOMPARE(rows[1].NewSeqOrder, 1);
        QCOMPARE(SetRenumberRow(rows, QStringLiteral("1001"), 2, 811, QString()), TRenumberSet::Set);
        QCOMPARE(SetRenumberRow(rows, QStringLiteral("1234"), 3, 811, QString()), TRenumberSet::Set);
        QCOMPARE(rows[1].NewSeqOrder, 3);
        QCOMPARE(SetRenumberRow(rows, QStringLiteral("9999"), 4, 811, QString()), TRenumberSet::NotFound);
        QCOMPARE(SetRenumberRow(rows, QStringLiteral("abc"), 4, 811, QString()), TRenumberSet::NotFound);
    }
};

} // namespace tst_salelistrules

QTEST_GUILESS_MAIN(tst_salelistrules::TestSaleListRules)
#include "tst_salelistrules.moc"
