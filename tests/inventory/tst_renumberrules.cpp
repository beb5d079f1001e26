// A yard walk's entries resolved to stock numbers of the pool: "30" labels by inventory id, "48"
// labels by the stock number they carry, numbers that live on prefixed with "100" (missing, or
// DPV paid), bad entries, an entry scanned again later (the earlier one is dropped), and which
// entries are sent to the server.
#include "inventory/renumberrules.h"

#include <QTest>

namespace tst_renumberrules {

namespace {

// The pool: inventory id 12345 is stock 2001; stocks 1234, 2001, 100555, 777 (DPV paid) and
// 100777 exist.
TRenumberLookups poolLookups()
{
    TRenumberLookups lookups;
    lookups.StockOfId = [](qint64 id) { return id == 12345 ? QStringLiteral(" 2001 ") : QString(); };
    lookups.StockExists = [](qint64 stock) { return QList<qint64>{1234, 2001, 100555, 777, 100777}.contains(stock); };
    lookups.DpvPaid = [](qint64 stock) { return stock == 777; };
    return lookups;
}

// An entry as scanned or typed, with the position it goes to; not yet validated.
TRenumberEntry scanned(const QString &entry, const QString &row, const QString &slot)
{
    TRenumberEntry scannedEntry;
    scannedEntry.Entry = entry;
    scannedEntry.Row = row;
    scannedEntry.Slot = slot;
    return scannedEntry;
}

} // namespace

class TestRenumberRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolution_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain stock number") << QStringLiteral(" 1234 ") << qint64(1234) << true << QStringLiteral("OK.");
        QTest::newRow("30 label by inventory id") << QStringLiteral("300000012345") << qint64(2001) << true << QStringLiteral("OK.");
        QTest::newRow("48 label carries the stock") << QStringLiteral("480000001234") << qint64(1234) << true << QStringLiteral("OK.");
        QTest::newRow("only the prefixed number exists") << QStringLiteral("555") << qint64(100555) << true << QStringLiteral("OK.");
        QTest::newRow("DPV paid: its prefixed twin") << QStringLiteral("777") << qint64(100777) << true << QStringLiteral("OK.");
        QTest::newRow("missing either way") << QStringLiteral("999") << qint64(100999) << false
                                            << QStringLiteral("Stock #100999 does not exist.");
        QTest::newRow("30 label of another pool") << QStringLiteral("300000099999") << qint64(-1) << false << QStringLiteral("Bad Stock #.");
        QTest::newRow("not a number") << QStringLiteral("A12") << qint64(-1) << false << QStringLiteral("Bad Stock #.");
        QTest::newRow("zero") << QStringLiteral("0") << qint64(-1) << false << QStringLiteral("Bad Stock #.");
    }
    void resolution()
    {
        QFETCH(QString, entry);
        QFETCH(qint64, stock);
        QFETCH(bool, ready);
        QFETCH(QString, message);
        QList<TRenumberEntry> entries{scanned(entry, QStringLiteral("A"), QStringLiteral("1"))};
        ValidateRenumberEntries(entries, poolLookups());
        const TRenumberEntry &result = entries.constFirst();
        QVERIFY(result.Validated);
        QCOMPARE(result.NewStock.value_or(-1), stock);
        QCOMPARE(result.Ready, ready);
        QCOMPARE(result.Message, message);
    }

    // The same vehicle scanned twice: its last position wins, the earlier entry is not written.
    // Validating again starts over, and done entries are not sent again.
    void loopAndRequest()
    {
        QList<TRenumberEntry> entries{scanned(QStringLiteral("1234"), QStringLiteral("A"), QStringLiteral("1")),
                                      scanned(QStringLiteral("2001"), QStringLiteral("B"), QStringLiteral("2")),
                                      scanned(QStringLiteral("1234"), QStringLiteral("C"), QStringLiteral("3"))};
        ValidateRenumberEntries(entries, poolLookups());
        QCOMPARE(entries.at(0).Message, QStringLiteral("Loop!!! Position will be removed."));
        QVERIFY(!entries.at(0).Ready);
        QVERIFY(!entries.at(0).NewStock);
        QCOMPARE(entries.at(2).Message, QStringLiteral("OK."));
        QCOMPARE(RenumberRequest(entries), QStringLiteral("2001\tB\t2\n1234\tC\t3\n"));

        entries[1].Done = true;
        QCOMPARE(RenumberRequest(entries), QStringLiteral("1234\tC\t3\n"));
        ValidateRenumberEntries(entries, poolLookups());
        QCOMPARE(entries.at(0).Message, QStringLiteral("Loop!!! Position will be removed."));
        QCOMPARE(RenumberRequest(entries), QStringLiteral("1234\tC\t3\n"));
    }
};

} // namespace tst_renumberrules

QTEST_MAIN(tst_renumberrules::TestRenumberRules)
#include "tst_renumberrules.moc"
