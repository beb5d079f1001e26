// The report engine on a long list: 1,000 pages of 40 rows, each page one group with a footer
// of sums, rendered and written as PDF. Prints the figures and ends with "render: X pages/s".
#include "datamodule/astaclientdataset.h"
#include "scriptedconnection.h"
#include "engine/pageoutput.h"
#include "engine/renderer.h"
#include "host/datasetrowsource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPages = 1000;
constexpr int kRowsPerPage = 40;

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench render: %s\n", qPrintable(why));
    std::exit(1);
}

double peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}


ReportObject memo(const QString &name, const QString &text, double x, double width, ReportObject::HAlign align = ReportObject::HAlign::Left)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Memo;
    o.name = name;
    o.text = text;
    o.x = x;
    o.y = 0.5;
    o.width = width;
    o.height = 5;
    o.hAlign = align;
    o.font.size = 9;
    return o;
}

Band band(Band::Type type, const QString &name, double height, const QList<ReportObject> &objects)
{
    Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.objects = objects;
    return b;
}

// A4 with 10 mm margins: 15 mm header, 10 mm footer, and a group of 6 + 40 x 6 + 6 mm that
// fills the 252 mm between them exactly, so every page holds one group.
Layout benchLayout()
{
    Layout layout;
    layout.page.size = PageSetup::Size::A4;
    layout.page.width = 210;
    layout.page.height = 297;
    const auto right = ReportObject::HAlign::Right;
    layout.bands << band(Band::Type::PageHeader, QStringLiteral("PageHeader1"), 15,
                         {memo(QStringLiteral("Title"), QStringLiteral("Vehicles by yard row  [DATE|MM/dd/yyyy]"), 0, 190)});
    Band header = band(Band::Type::GroupHeader, QStringLiteral("RowHeader"), 6,
                       {memo(QStringLiteral("RowName"), QStringLiteral("Yard row [Master.ROW_NUM]"), 0, 100)});
    header.expression = QStringLiteral("Master.ROW_NUM");
    layout.bands << header;
    Band data = band(Band::Type::MasterData, QStringLiteral("MasterData1"), 6,
                     {memo(QStringLiteral("Lot"), QStringLiteral("[Master.LOT]"), 0, 15),
                      memo(QStringLiteral("Vin"), QStringLiteral("[Master.VIN]"), 15, 45),
                      memo(QStringLiteral("Vehicle"), QStringLiteral("[Master.YEAR] [Master.MAKE] [Master.MODEL]"), 60, 60),
                      memo(QStringLiteral("Received"), QStringLiteral("[Master.RECEIVED|MM/dd/yyyy]"), 120, 25),
                      memo(QStringLiteral("Amount"), QStringLiteral("[Master.AMOUNT|$#,##0.00]"), 145, 45, right)});
    data.dataset = QStringLiteral("Master");
    layout.bands << data;
    Band footer = band(Band::Type::GroupFooter, QStringLiteral("RowFooter"), 6,
                       {memo(QStringLiteral("RowTotal"),
                             QStringLiteral("[COUNT] cars, total [SUM(Master.AMOUNT)|$#,##0.00], "
                                            "average [AVG(Master.AMOUNT)|$#,##0.00]"),
                             60, 130, right)});
    footer.group = QStringLiteral("RowHeader");
    layout.bands << footer;
    layout.bands << band(Band::Type::PageFooter, QStringLiteral("PageFooter1"), 10,
                         {memo(QStringLiteral("PageNumber"), QStringLiteral("Page [PAGE] of [PAGES]"), 0, 190, ReportObject::HAlign::Center)});
    return layout;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ScriptedConnection connection;
    connection.columns = {{QStringLiteral("lot"), ColumnType::Integer, 0},     {QStringLiteral("vin"), ColumnType::String, 17},
                          {QStringLiteral("year"), ColumnType::Integer, 0},    {QStringLiteral("make"), ColumnType::String, 20},
                          {QStringLiteral("model"), ColumnType::String, 20},   {QStringLiteral("received"), ColumnType::DateTime, 0},
                          {QStringLiteral("amount"), ColumnType::Float, 0},    {QStringLiteral("row_num"), ColumnType::Integer, 0}};
    static const char *const makes[] = {"FORD", "TOYOTA", "HONDA", "CHEVROLET", "NISSAN"};
    const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < kPages * kRowsPerPage; ++i) {
        connection.rows << QVariantList{qint64(1000 + i), QStringLiteral("1HGCM82633A%1").arg(i, 6, 10, QLatin1Char('0')),
                                        qint64(2000 + i % 25), QString::fromLatin1(makes[i % 5]),
                                        QStringLiteral("MODEL %1").arg(i % 97), base.addDays(i % 400),
                                        double(i % 5000) + 0.5, qint64(i / kRowsPerPage)};
    }
    TAstaClientDataSet cars(nullptr, &connection);
    cars.SetSQL(QStringLiteral("select 1"));
    cars.Open();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("render.pdf"));
    QElapsedTimer timer;
    timer.start();
    ReportRenderer renderer(benchLayout());
    renderer.setDataSet(QStringLiteral("Master"), RowSourceOf(&cars));
    if (!renderer.render())
        fail(renderer.errorString());
    const qint64 renderMs = timer.elapsed();
    const qsizetype pages = renderer.pages().size();
    if (pages != kPages)
        fail(QStringLiteral("expected %1 pages, got %2").arg(kPages).arg(pages));
    QString error;
    if (!writePdf(renderer.pages(), pdf, &error))
        fail(error);
    const qint64 totalMs = qMax<qint64>(1, timer.elapsed());

    say(QStringLiteral("render pages: %1 pages").arg(pages));
    say(QStringLiteral("render rows: %1 rows").arg(kPages * kRowsPerPage));
    say(QStringLiteral("render layout: %1 ms").arg(renderMs));
    say(QStringLiteral("render pdf: %1 ms").arg(totalMs - renderMs));
    say(QStringLiteral("render pdf size: %1 MB").arg(double(QFileInfo(pdf).size()) / (1024.0 * 1024.0), 0, 'f', 1));
    say(QStringLiteral("render peak memory: %1 MB").arg(peakMemoryMb(), 0, 'f', 0));
    say(QStringLiteral("render: %1 pages/s").arg(double(pages) * 1000.0 / double(totalMs), 0, 'f', 0));
    return 0;
}
