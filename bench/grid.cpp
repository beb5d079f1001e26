// The data grid over a client dataset of 100,000 rows x 30 columns fed by an in-process
// scripted connection (no server): open, title sorts, incremental search, scrolling and memory
// per row. Prints the figures and ends with "grid sort100k: X ms" (a one-column title sort).
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kRows = 100000;
constexpr int kChunk = 500;
constexpr int kRuns = 5;

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench grid: %s\n", qPrintable(why));
    std::exit(1);
}

qint64 rssBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Bytes the heap has handed out: unlike the resident size, not blurred by freed memory that is
// reused.
qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Thirty columns shaped like a vehicle row: ids, codes, names, money, dates and flags.
QList<ColumnDesc> vehicleColumns()
{
    const auto s = ColumnType::String;
    const auto i = ColumnType::Integer;
    const auto f = ColumnType::Float;
    const auto d = ColumnType::DateTime;
    return {{QStringLiteral("ID"), i, 0}, {QStringLiteral("POOL_ID"), i, 0}, {QStringLiteral("CTRL_NUM"), s, 10},
            {QStringLiteral("VIN"), s, 17}, {QStringLiteral("YEAR"), i, 0}, {QStringLiteral("MAKE"), s, 20},
            {QStringLiteral("MODEL"), s, 20}, {QStringLiteral("BODY_STYLE"), s, 20}, {QStringLiteral("COLOR"), s, 12},
            {QStringLiteral("ODOMETER"), i, 0}, {QStringLiteral("STATUS_ID"), i, 0}, {QStringLiteral("YARD"), s, 10},
            {QStringLiteral("ROW_NUM"), s, 6}, {QStringLiteral("SLOT"), i, 0}, {QStringLiteral("RECEIVED_DATE"), d, 0},
            {QStringLiteral("RELEASE_DATE"), d, 0}, {QStringLiteral("ACV"), f, 0}, {QStringLiteral("SALE_AMOUNT"), f, 0},
            {QStringLiteral("BUYER_FEE"), f, 0}, {QStringLiteral("VENDOR_NAME"), s, 40}, {QStringLiteral("CLAIM_NUM"), s, 20},
            {QStringLiteral("DAMAGE"), s, 40}, {QStringLiteral("TITLE_STATUS"), s, 10}, {QStringLiteral("TITLE_STATE"), s, 2},
            {QStringLiteral("KEYS"), i, 0}, {QStringLiteral("RUNS"), i, 0}, {QStringLiteral("REMARKS"), s, 80},
            {QStringLiteral("LOT_NUM"), i, 0}, {QStringLiteral("UPDATED"), d, 0}, {QStringLiteral("UPDATED_BY"), s, 10}};
}

// Row i of the result: ids in a scrambled order, every text a fresh string as the chunk decoder
// makes them.
QVariantList vehicleRow(int i, const QDateTime &now)
{
    static const char *const makes[] = {"FORD", "toyota", "Honda", "CHEVROLET", "nissan"};
    const qint64 g = (qint64(i) * 7919) % kRows + 1;
    const quint32 hash = quint32(g * 2654435761u);
    return {g,
            qint64(1),
            QString(u'A' + QString::number(g)),
            QString(QStringLiteral("1HGCM82633A") + QString::number(hash, 16).toUpper().rightJustified(8, u'0')),
            qint64(2000 + g % 25),
            QString::fromLatin1(makes[g % 5]),
            QString(QStringLiteral("MODEL ") + QString::number(g % 97)),
            QString::fromLatin1("SEDAN 4D"),
            QString::fromLatin1("SILVER"),
            qint64((g * 37) % 200000),
            qint64(g % 7),
            QString(QStringLiteral("YARD ") + QString::number(g % 3)),
            QString(u'R' + QString::number(g % 40)),
            qint64(g % 60),
            now.addDays(-(g % 400)),
            now.addDays(-(g % 300)),
            double(g % 2000) + 0.5,
            double(g % 5000),
            double(g % 300),
            QString(QStringLiteral("INSURANCE COMPANY ") + QString::number(g % 50)),
            QString(QStringLiteral("CLAIM-") + QString::number(g)),
            QString::fromLatin1("Front end damage, airbags deployed"),
            QString::fromLatin1("CLEAN"),
            QString::fromLatin1("FL"),
            qint64(g % 2),
            qint64(g % 3),
            QVariant(),
            qint64(1000 + g % 400),
            now,
            QString::fromLatin1("CLERK")};
}

// Streams the rows in chunks, as the server connection does.
class ScriptedConnection : public TDataConnection
{
public:
    QDateTime now = QDateTime(QDate(2026, 12, 12), QTime(12, 0));

    qint64 ExecSQL(const QString &, const ParamList &) override { return 0; }
    qint64 OpenQuery(const QString &, const ParamList &, const HeaderCallback &onHeader, const RowsCallback &onRows) override
    {
        onHeader(vehicleColumns());
        for (int first = 0; first < kRows; first += kChunk) {
            QList<QVariantList> chunk;
            chunk.reserve(kChunk);
            for (int i = first; i < qMin(kRows, first + kChunk); ++i)
                chunk << vehicleRow(i, now);
            onRows(chunk);
        }
        return kRows;
    }
    ParamList CallProc(const QString &, const ParamList &) override { return {}; }

protected:
    void BeginTransaction() override {}
    void Commit() override {}
    void Rollback() override {}
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

QString ms(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" ms");
}

// A title click and the repaint that shows its result.
double timedClick(TDBGrid &grid, const QString &field, Qt::KeyboardModifiers modifiers = {})
{
    QElapsedTimer t;
    t.start();
    grid.TitleButtonClick(grid.ColumnOfField(field), modifiers);
    grid.viewport()->repaint();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ScriptedConnection connection;
    TAstaClientDataSet ds(nullptr, &connection);
    ds.setObjectName(QStringLiteral("adsMaster"));
    ds.SetSQL(QStringLiteral("select * from vehicles"));
    TDBGrid grid;
    grid.setObjectName(QStringLiteral("gridMain"));
    grid.resize(1280, 800);
    grid.SetDataSet(&ds);
    grid.show();
    QCoreApplication::processEvents();

    // Open: rows streamed into the dataset while the grid shows them.
    const qint64 rssBefore = rssBytes();
    const qint64 heapBefore = heapBytes();
    QElapsedTimer t;
    qint64 firstRows = -1;
    QObject::connect(&ds, &TAstaClientDataSet::rowsFetched, &app, [&](int) {
        if (firstRows < 0)
            firstRows = t.nsecsElapsed();
    });
    t.start();
    ds.Open();
    grid.viewport()->repaint();
    const double openMs = double(t.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    const qint64 rssOpen = rssBytes();
    const qint64 heapOpen = heapBytes();
    if (ds.RecordCount() != kRows || ds.FieldCount() != 30)
        fail(QStringLiteral("expected %1 rows, got %2").arg(kRows).arg(ds.RecordCount()));
    say(QStringLiteral("grid rows: %1 x %2 columns").arg(ds.RecordCount()).arg(ds.FieldCount()));
    say(QStringLiteral("grid open (rows fetched, shown): ") + ms(openMs));
    say(QStringLiteral("grid first rows shown after: ") + ms(double(firstRows) / 1e6));

    // One-column title sort: from the scrambled ID order to VIN order, several times.
    QList<double> sortOne;
    for (int run = 0; run < kRuns; ++run) {
        timedClick(grid, QStringLiteral("ID"));
        sortOne << timedClick(grid, QStringLiteral("VIN"));
    }
    if (ds.CellValue(0, 3).toString() > ds.CellValue(1, 3).toString())
        fail(QStringLiteral("VIN sort is out of order"));
    QList<double> sortInt;
    QList<double> sortDesc;
    for (int run = 0; run < kRuns; ++run) {
        timedClick(grid, QStringLiteral("VIN"));
        sortInt << timedClick(grid, QStringLiteral("ODOMETER"));
        sortDesc << timedClick(grid, QStringLiteral("ODOMETER"));
    }
    say(QStringLiteral("grid sort one text column (median of %1): ").arg(kRuns) + ms(median(sortOne)));
    // The first click on a column after the rows arrive also makes that column's sort ranks.
    say(QStringLiteral("grid sort one text column (first click): ") + ms(sortOne.first()));
    say(QStringLiteral("grid sort one text column (best): ") + ms(*std::min_element(sortOne.begin(), sortOne.end())));
    say(QStringLiteral("grid sort one integer column (median): ") + ms(median(sortInt)));
    say(QStringLiteral("grid sort descending again (median): ") + ms(median(sortDesc)));

    // Three title buttons: MAKE, then YEAR and SALE_AMOUNT with Ctrl.
    QList<double> sortThree;
    QList<double> sortThreeClicks;
    for (int run = 0; run < kRuns; ++run) {
        timedClick(grid, QStringLiteral("ID"));
        const double a = timedClick(grid, QStringLiteral("MAKE"));
        const double b = timedClick(grid, QStringLiteral("YEAR"), Qt::ControlModifier);
        const double c = timedClick(grid, QStringLiteral("SALE_AMOUNT"), Qt::ControlModifier);
        sortThree << c;
        sortThreeClicks << a + b + c;
    }
    say(QStringLiteral("grid sort three columns (third click, median): ") + ms(median(sortThree)));
    say(QStringLiteral("grid sort three title clicks together (median): ") + ms(median(sortThreeClicks)));

    // Incremental search: typing a VIN near the end of the VIN order, key by key.
    timedClick(grid, QStringLiteral("VIN"));
    const QString target = ds.CellValue(kRows - 3, 3).toString();
    grid.setFocus();
    double worstKey = 0;
    t.start();
    for (const QChar ch : target) {
        QElapsedTimer k;
        k.start();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(&grid, &press);
        grid.viewport()->repaint();
        worstKey = qMax(worstKey, double(k.nsecsElapsed()) / 1e6);
    }
    const double searchMs = double(t.nsecsElapsed()) / 1e6;
    if (ds.RecNo() != kRows - 2)
        fail(QStringLiteral("search found row %1, expected %2").arg(ds.RecNo()).arg(kRows - 2));
    say(QStringLiteral("grid incremental search (%1 keys, %2 rows): ").arg(target.size()).arg(kRows) + ms(searchMs));
    say(QStringLiteral("grid incremental search worst key: ") + ms(worstKey));
    grid.ResetSearch();

    // Scrolling from the top to the bottom a page at a time, the dataset leading.
    timedClick(grid, QStringLiteral("ID"));
    ds.First();
    grid.viewport()->repaint();
    const int page = qMax(1, grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize() - 1);
    double longestStep = 0;
    int steps = 0;
    t.start();
    while (ds.RecNo() < kRows) {
        QElapsedTimer s;
        s.start();
        ds.SetRecNo(qMin(kRows, ds.RecNo() + page));
        grid.viewport()->repaint();
        longestStep = qMax(longestStep, double(s.nsecsElapsed()) / 1e6);
        ++steps;
    }
    const double scrollMs = double(t.nsecsElapsed()) / 1e6;
    if (grid.currentIndex().row() != kRows - 1)
        fail(QStringLiteral("the grid did not follow the dataset to the last row"));
    say(QStringLiteral("grid scroll top to bottom (%1 pages of %2 rows): ").arg(steps).arg(page) + ms(scrollMs));
    say(QStringLiteral("grid scroll mean step: ") + ms(scrollMs / steps));
    say(QStringLiteral("grid scroll longest step: ") + ms(longestStep));

    // Memory: the dataset and grid per row, against a plain copy of the same rows.
    const qint64 heapPlainBefore = heapBytes();
    std::vector<QVariantList> plain;
    plain.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        plain.push_back(vehicleRow(i, connection.now));
    const double heapPerRow = double(heapOpen - heapBefore) / kRows;
    const double plainPerRow = double(heapBytes() - heapPlainBefore) / kRows;
    say(QStringLiteral("grid memory per row (resident size after open): %1 bytes").arg(qRound(double(rssOpen - rssBefore) / kRows)));
    say(QStringLiteral("grid memory per row (heap, dataset + grid): %1 bytes").arg(qRound(heapPerRow)));
    say(QStringLiteral("grid memory per row (heap, plain copy of the rows): %1 bytes").arg(qRound(plainPerRow)));
    say(QStringLiteral("grid memory overhead per row: %1 bytes").arg(qRound(heapPerRow - plainPerRow)));

    // The rows alone: what making them costs without the dataset and the grid (measured last,
    // so that its freed memory does not hide the dataset's in the figures above).
    {
        QElapsedTimer t;
        t.start();
        qint64 cells = 0;
        for (int i = 0; i < kRows; ++i)
            cells += vehicleRow(i, connection.now).size();
        say(QStringLiteral("grid make rows (baseline): ") + ms(double(t.nsecsElapsed()) / 1e6));
        if (cells != qint64(kRows) * 30)
            fail(QStringLiteral("bad row shape"));
    }

    say(QStringLiteral("grid sort100k: ") + ms(median(sortOne)));
    return 0;
}
