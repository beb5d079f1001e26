// The title sort's order from kept sort ranks against a plain comparison of the values (convert
// both cells, compare, stable sort): the same order on a table of awkward values, and still the
// same after the rows were sorted, moved, changed, added and removed.
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "common/decimal.h"

#include "scriptedconnection.h"

#include <QTest>

#include <algorithm>
#include <cmath>

namespace tst_sortkeys {

namespace {

// The plain comparison the grid sorted with before it kept ranks: each row's cell converted
// by its column's type, NULL first, text case-folded and compared code unit by code unit.
int plainCompare(const TAstaClientDataSet &ds, int column, int a, int b)
{
    const QVariant va = ds.CellValue(a, column);
    const QVariant vb = ds.CellValue(b, column);
    const bool nullA = !va.isValid() || va.isNull();
    const bool nullB = !vb.isValid() || vb.isNull();
    if (nullA || nullB)
        return int(nullB) - int(nullA);
    const auto dateKey = [](const QVariant &v) -> qint64 {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toJulianDay() * 86400000;
        const QDateTime dt = v.toDateTime();
        return dt.date().toJulianDay() * 86400000 + dt.time().msecsSinceStartOfDay();
    };
    const auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (ds.Field(column)->DataType()) {
    case ColumnType::Integer:
    case ColumnType::Boolean:
        return three(va.toLongLong(), vb.toLongLong());
    case ColumnType::DateTime:
    case ColumnType::Date:
        return three(dateKey(va), dateKey(vb));
    case ColumnType::Float:
    case ColumnType::Decimal:
        return three(va.toDouble(), vb.toDouble());
    default:
        return va.toString().toCaseFolded().compare(vb.toString().toCaseFolded());
    }
}

std::vector<int> plainOrder(const TAstaClientDataSet &ds, const QList<TDataSetModel::SortColumn> &columns)
{
    std::vector<int> order(size_t(ds.RecordCount()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const TDataSetModel::SortColumn &c : columns) {
            const int r = plainCompare(ds, c.column, a, b);
            if (r != 0)
                return c.descending ? r > 0 : r < 0;
        }
        return false;
    });
    return order;
}

enum Col { Id, Name, Code, Amount, Price, Sold, Flag };

QVariant amount(const char *text)
{
    return QVariant::fromValue(*Decimal::fromText(QByteArrayView(text)));
}

// Rows drawn from small pools so that every column has ties, NULLs and neighbours that only
// differ by case, accent or digits; the ID keeps the rows apart.
ScriptedConnection awkwardRows(int count)
{
    const QList<QVariant> names = {QVariant(), QString(), QStringLiteral("alpha"), QStringLiteral("Alpha"),
                                   QStringLiteral("ALPHA"), QStringLiteral("école"), QStringLiteral("Ecole"),
                                   QStringLiteral("ÉCOLE"), QStringLiteral("ecole"), QStringLiteral("zoë"),
                                   QStringLiteral("Zoe"), QStringLiteral("Straße"), QStringLiteral("STRASSE"),
                                   QStringLiteral("strasse "), QStringLiteral("Øre"), QStringLiteral("ore"),
                                   QStringLiteral("ǅemal"), QStringLiteral("džemal"), QStringLiteral(" alpha"),
                                   QStringLiteral("🚗 car"), QStringLiteral("ｆｕｌｌ")};
    // Numbers as text: by their characters, not their value.
    const QList<QVariant> codes = {QVariant(), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("010"),
                                   QStringLiteral("-1"), QStringLiteral("1e3"), QStringLiteral("2"),
                                   QStringLiteral("2.50"), QStringLiteral("2.5"), QStringLiteral("+2"), QStringLiteral("")};
    const QList<QVariant> amounts = {QVariant(), -0.0, 0.0, 10.0, 9.5, -100.25, 1e15, -1e-9, 10.0};
    const QList<QVariant> prices = {QVariant(), amount("10.00"), amount("9.50"), amount("-100.00"), amount("10"),
                                    amount("0.01"), amount("1234567.89")};
    const QDateTime noon(QDate(2026, 12, 3), QTime(12, 0));
    const QList<QVariant> sold = {QVariant(), noon, noon.addSecs(1), noon.addMSecs(-1), QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
                                  noon.addDays(-400), noon};
    const QList<QVariant> flags = {QVariant(), true, false};

    ScriptedConnection c;
    c.chunkSize = 37;
    c.columns = {{QStringLiteral("ID"), ColumnType::Integer, 0},     {QStringLiteral("NAME"), ColumnType::String, 20},
                 {QStringLiteral("CODE"), ColumnType::String, 10},   {QStringLiteral("AMOUNT"), ColumnType::Float, 0},
                 {QStringLiteral("PRICE"), ColumnType::Decimal, 12 * 65536 + 2},
                 {QStringLiteral("SOLD"), ColumnType::DateTime, 0}, {QStringLiteral("FLAG"), ColumnType::Boolean, 0}};
    quint32 seed = 12345;
    const auto pick = [&seed](const QList<QVariant> &pool) {
        seed = seed * 1103515245u + 12345u;
        return pool.at(int((seed >> 8) % quint32(pool.size())));
    };
    for (int i = 0; i < count; ++i) {
        // Scrambled IDs with repeats, so that the ID column has ties too.
        c.rows << QVariantList{qint64((i * 7) % (count / 2)) - 5, pick(names),   pick(codes), pick(amounts),
                               pick(prices),                       pick(sold),    pick(flags)};
    }
    return c;
}

QList<TDataSetModel::SortColumn> keys(std::initializer_list<std::pair<int, bool>> columns)
{
    QList<TDataSetModel::SortColumn> out;
    for (const auto &[column, descending] : columns)
        out << TDataSetModel::SortColumn{column, descending};
    return out;
}

// The IDs and names of the rows in an order, to show where two orders part.
QStringList described(const TAstaClientDataSet &ds, const std::vector<int> &order)
{
    QStringList out;
    for (const int row : order)
        out << ds.CellValue(row, Id).toString() + u'/' + ds.CellValue(row, Name).toString() + u'/'
                   + ds.CellValue(row, Code).toString();
    return out;
}

} // namespace

class TestSortKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameOrderAsPlainComparison_data()
    {
        QTest::addColumn<QList<TDataSetModel::SortColumn>>("columns");
        QTest::newRow("text: NULL, empty, case, accents, folding") << keys({{Name, false}});
        QTest::newRow("text descending") << keys({{Name, true}});
        QTest::newRow("numbers as text") << keys({{Code, false}});
        QTest::newRow("numbers as text descending") << keys({{Code, true}});
        QTest::newRow("float: NULL, signed zeros, ties") << keys({{Amount, false}});
        QTest::newRow("float descending") << keys({{Amount, true}});
        QTest::newRow("decimal") << keys({{Price, false}});
        QTest::newRow("date and time") << keys({{Sold, true}});
        QTest::newRow("boolean") << keys({{Flag, false}});
        QTest::newRow("integer with ties") << keys({{Id, false}});
        QTest::newRow("text, then number descending") << keys({{Name, false}, {Amount, true}});
        QTest::newRow("three columns, mixed directions") << keys({{Flag, true}, {Code, false}, {Sold, false}});
        QTest::newRow("four columns") << keys({{Price, false}, {Name, true}, {Flag, false}, {Code, true}});
        QTest::newRow("a column twice") << keys({{Name, false}, {Name, true}});
        QTest::newRow("a column that is not there") << keys({{99, false}, {Code, false}});
        QTest::newRow("no columns") << keys({});
    }

    void sameOrderAsPlainComparison()
    {
        QFETCH(QList<TDataSetModel::SortColumn>, columns);
        ScriptedConnection c = awkwardRows(400);
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from awkward"));
        ds.Open();
        QCOMPARE(ds.RecordCount(), 400);
        const std::vector<int> order = DataSetSortOrder(ds, columns);
        QCOMPARE(described(ds, order), described(ds, plainOrder(ds, columns)));
    }

    // The kept ranks follow the rows through sorts by other columns and are made again once a
    // row changes, is added or goes: each step's order is the plain comparison's.
    void keptRanksFollowTheRows()
    {
        ScriptedConnection c = awkwardRows(300);
        TAstaClientDataSet ds(nullptr, &c);
        ds.SetSQL(QStringLiteral("select * from awkward"));
        ds.Open();
        const auto sortAndCheck = [&ds](const QList<TDataSetModel::SortColumn> &columns) {
            const std::vector<int> expected = plainOrder(ds, columns);
            const std::vector<int> order = DataSetSortOrder(ds, columns);
            if (order != expected)
                return false;
            ds.ReorderRows(order);
            return true;
        };
        QVERIFY(sortAndCheck(keys({{Name, false}})));
        QVERIFY(sortAndCheck(keys({{Amount, true}})));
        QVERIFY(sortAndCheck(keys({{Code, false}, {Name, true}})));
        QVERIFY(sortAndCheck(keys({{Name, false}})));
        // Rows moved by someone else than the grid.
        std::vector<int> reversed(size_t(ds.RecordCount()));
        for (size_t i = 0; i < reversed.size(); ++i)
            reversed[i] = int(reversed.size() - 1 - i);
        ds.ReorderRows(reversed);
        QVERIFY(sortAndCheck(keys({{Code, true}, {Amount, false}})));

        // Each change below comes after a sort by the column it changes, so that stale ranks
        // would put the changed row where its old value belonged.
        const QString first = QStringLiteral("  first");
        const auto isFirstText = [&ds](int column, const QString &text) {
            for (int row = 0; row < ds.RecordCount(); ++row) {
                const QString value = ds.CellValue(row, column).toString();
                if (!value.isEmpty())
                    return value == text;
            }
            return false;
        };

        // A row read again.
        QVERIFY(sortAndCheck(keys({{Name, false}})));
        ds.SetRecNo(150);
        QVariantList row;
        for (int column = 0; column < ds.FieldCount(); ++column)
            row << ds.CellValue(149, column);
        row[Name] = first;
        ds.ReplaceCurrentRow(row);
        QVERIFY(sortAndCheck(keys({{Name, false}})));
        QVERIFY(isFirstText(Name, first));

        // An edited row sorts by what it shows while it is edited, and by what was posted after.
        ds.UpdateTableName = QStringLiteral("awkward");
        ds.PrimeFields = {QStringLiteral("ID")};
        QVERIFY(sortAndCheck(keys({{Code, false}})));
        ds.SetRecNo(200);
        ds.Edit();
        ds.SetCurrentValue(Code, first);
        QCOMPARE(DataSetSortOrder(ds, keys({{Code, false}})), plainOrder(ds, keys({{Code, false}})));
        ds.Cancel();
        QVERIFY(sortAndCheck(keys({{Code, false}})));
        QVERIFY(!isFirstText(Code, first));
        ds.SetRecNo(250);
        ds.Edit();
        ds.SetCurrentValue(Code, first);
        ds.Post();
        QVERIFY(sortAndCheck(keys({{Code, false}})));
        QVERIFY(isFirstText(Code, first));

        // A row removed, and one added while it is new and after it is given up.
        QVERIFY(sortAndCheck(keys({{Name, false}, {Code, false}})));
        for (int row = 0; row < ds.RecordCount(); ++row) {
            if (ds.CellValue(row, Name).toString() == first)
                ds.SetRecNo(row + 1);
        }
        QCOMPARE(ds.CurrentValue(Name).toString(), first);
        ds.ForgetCurrentRow();
        QVERIFY(sortAndCheck(keys({{Name, false}, {Code, false}})));
        QVERIFY(!isFirstText(Name, first));
        QVERIFY(sortAndCheck(keys({{Id, false}})));
        ds.Append();
        ds.SetCurrentValue(Id, qint64(-1000));
        QCOMPARE(ds.RecordCount(), 300);
        const std::vector<int> whileInserting = DataSetSortOrder(ds, keys({{Id, false}}));
        QCOMPARE(whileInserting, plainOrder(ds, keys({{Id, false}})));
        QCOMPARE(whileInserting.front(), ds.RecNo() - 1);
        ds.Cancel();
        QVERIFY(sortAndCheck(keys({{Id, false}})));
        QVERIFY(sortAndCheck(keys({{Name, true}, {Code, false}})));

        // Read again with other rows: nothing of the last rows' ranks is left.
        c.rows = awkwardRows(120).rows;
        std::reverse(c.rows.begin(), c.rows.end());
        ds.Close();
        ds.Open();
        QCOMPARE(ds.RecordCount(), 120);
        QVERIFY(sortAndCheck(keys({{Name, false}, {Code, false}})));
        QVERIFY(sortAndCheck(keys({{Code, true}})));
    }
};

} // namespace tst_sortkeys

QTEST_GUILESS_MAIN(tst_sortkeys::TestSortKeys)
#include "tst_sortkeys.moc"
