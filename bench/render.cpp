// The report engine on a long list: 1,000 pages of 40 rows, each page one group with a footer
// of sums, rendered and written as PDF. Prints the figures and ends with "render: X pages/s".
// Then, in a process of its own so that its memory is its own, a catalogue report of at least
// 1,000 pages with a sub-report, stretching memos, a conditional band and two-column labels:
// "render catalogue: X pages/s".
#include "frame/datamodule/astaclientdataset.h"
#include "scriptedconnection.h"
#include "printing/engine/pageoutput.h"
#include "printing/engine/renderer.h"
#include "printing/engine/rowsource.h"
#include "printing/host/datasetrowsource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Fixes both the input and the check: main makes kPages x kRowsPerPage = 40,000 rows and stops
// unless exactly this many pages come out.
constexpr int kPages = 1000;
constexpr int kRowsPerPage = 40;

// Flushes each line at once, so figures already printed survive if a later step ends the process,
// also when stdout is a pipe and would be buffered in blocks.
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// In the forked child the exit code 1 is also the signal to the parent, which tests it after
// waitpid and then fails in its turn.
[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench render: %s\n", qPrintable(why));
    std::exit(1);
}

// The high-water mark of this process since it began, so it never falls between two reports. Linux
// gives ru_maxrss in kilobytes: 524,288 becomes 512 MB. RUSAGE_SELF leaves out the child's memory.
double peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}


// Text in square brackets is a field or an expression, with an optional format after the bar, as
// in [Master.AMOUNT|$#,##0.00]. Positions are in millimetres within the band.
ReportObject memo(const QString &name, const QString &text, double x, double width, ReportObject::HAlign align = ReportObject::HAlign::Left)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Memo;
    o.name = name;
    o.text = text;
    o.x = x;
    // With a height of 5 this ends at 5.5 mm, inside a 6 mm band. A band with several lines of
    // text has to move its memos itself, as the labels do.
    o.y = 0.5;
    o.width = width;
    o.height = 5;
    o.hAlign = align;
    o.font.size = 9;
    return o;
}

// Fills in what every band has. The links (dataset, group, data, expression) are set by the
// caller, and before the band is appended to the layout, because appending copies it and later
// changes to the local would be lost.
Band band(Band::Type type, const QString &name, double height, const QList<ReportObject> &objects)
{
    Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.objects = objects;
    return b;
}

// A4 with 10 mm margins and a page header with the title and the date of the run.
Layout a4Layout(const QString &title, double headerHeight)
{
    Layout layout;
    layout.page.size = PageSetup::Size::A4;
    layout.page.width = 210;
    layout.page.height = 297;
    layout.bands << band(Band::Type::PageHeader, QStringLiteral("PageHeader1"), headerHeight,
                         {memo(QStringLiteral("Title"), title + QStringLiteral("  [DATE|MM/dd/yyyy]"), 0, 190)});
    return layout;
}

// The page footer with "Page N of M", the last band of a layout.
void addPageFooter(Layout &layout, double height)
{
    layout.bands << band(Band::Type::PageFooter, QStringLiteral("PageFooter1"), height,
                         {memo(QStringLiteral("PageNumber"), QStringLiteral("Page [PAGE] of [PAGES]"), 0, 190,
                               ReportObject::HAlign::Center)});
}

// A4 with 10 mm margins: 15 mm header, 10 mm footer, and a group of 6 + 40 x 6 + 6 mm that
// fills the 252 mm between them exactly, so every page holds one group.
Layout benchLayout()
{
    // The fit has no slack: 297 - 2 x 10 - 15 - 10 = 252. Rows of 7 mm would make a group 6 + 280
    // + 6 = 292 mm, and main's check of the page count would end the run.
    Layout layout = a4Layout(QStringLiteral("Vehicles by yard row"), 15);
    const auto right = ReportObject::HAlign::Right;
    Band header = band(Band::Type::GroupHeader, QStringLiteral("RowHeader"), 6,
                       {memo(QStringLiteral("RowName"), QStringLiteral("Yard row [Master.ROW_NUM]"), 0, 100)});
    // A new group starts where this value changes. main fills row_num with i / 40, so rows 0 to 39
    // are group 0 and row 40 opens group 1.
    header.expression = QStringLiteral("Master.ROW_NUM");
    layout.bands << header;
    Band data = band(Band::Type::MasterData, QStringLiteral("MasterData1"), 6,
                     {memo(QStringLiteral("Lot"), QStringLiteral("[Master.LOT]"), 0, 15),
                      memo(QStringLiteral("Vin"), QStringLiteral("[Master.VIN]"), 15, 45),
                      memo(QStringLiteral("Vehicle"), QStringLiteral("[Master.YEAR] [Master.MAKE] [Master.MODEL]"), 60, 60),
                      memo(QStringLiteral("Received"), QStringLiteral("[Master.RECEIVED|MM/dd/yyyy]"), 120, 25),
                      memo(QStringLiteral("Amount"), QStringLiteral("[Master.AMOUNT|$#,##0.00]"), 145, 45, right)});
    // Must be the name main passes to setDataSet.
    data.dataset = QStringLiteral("Master");
    layout.bands << data;
    // For the first group the amounts run from 0.5 to 39.5, so the footer has 40 cars, a total of
    // $800.00 and an average of $20.00.
    Band footer = band(Band::Type::GroupFooter, QStringLiteral("RowFooter"), 6,
                       {memo(QStringLiteral("RowTotal"),
                             QStringLiteral("[COUNT] cars, total [SUM(Master.AMOUNT)|$#,##0.00], "
                                            "average [AVG(Master.AMOUNT)|$#,##0.00]"),
                             60, 130, right)});
    // Ties the footer to its header by the band's name, so the two strings have to change
    // together.
    footer.group = QStringLiteral("RowHeader");
    layout.bands << footer;
    addPageFooter(layout, 10);
    return layout;
}

// The catalogue: each vehicle a row, a note of one to four lines that stretches, a title
// warning only where the title is missing, and its charges as a sub-report with a header and a
// footer of sums; then the buyers as address labels two across, ten down.
constexpr int kVehicles = 3600;
// Makes 10,800 charge rows, and five 5 mm bands under each vehicle once the sub-report's header
// and footer are counted.
constexpr int kChargesPerVehicle = 3;
// At 20 labels a page this is about 520 pages. The vehicles need about as many again, so lowering
// either count can take the catalogue under the 1,000 pages that runCatalogue demands.
constexpr int kBuyers = 10400;

// A 5 mm detail band over the dataset, keyed by the vehicle's lot.
Band detailByLot(const QString &name, const QString &dataset, const ReportObject &object)
{
    // Prints the dataset's rows whose LOT equals that of the current vehicle. The row sources name
    // the column "lot", so the match relies on names being compared without regard to case.
    Band b = band(Band::Type::DetailData, name, 5, {object});
    b.dataset = dataset;
    b.masterField = QStringLiteral("LOT");
    b.detailField = QStringLiteral("LOT");
    return b;
}

// The order of the bands is the order on paper: vehicle, note, warning, then the charges between
// their header and footer, and after the last vehicle the labels as a second master band.
Layout catalogueLayout()
{
    Layout layout = a4Layout(QStringLiteral("Vehicle catalogue"), 10);
    const auto right = ReportObject::HAlign::Right;
    Band car = band(Band::Type::MasterData, QStringLiteral("Cars"), 6,
                    {memo(QStringLiteral("CarLot"), QStringLiteral("[Master.LOT]"), 0, 15),
                     memo(QStringLiteral("CarName"), QStringLiteral("[Master.YEAR] [Master.MAKE] [Master.MODEL]"), 15, 80),
                     memo(QStringLiteral("CarPrice"), QStringLiteral("[Master.AMOUNT|$#,##0.00]"), 145, 45, right)});
    car.dataset = QStringLiteral("Master");
    layout.bands << car;
    ReportObject note = memo(QStringLiteral("Note"), QStringLiteral("[Clone.NOTE]"), 15, 170);
    // The note holds one to nine phrases, so its height differs from vehicle to vehicle and the
    // renderer has to measure the text before it can place what follows.
    note.stretch = true;
    Band warning = detailByLot(QStringLiteral("Warning"), QStringLiteral("Clone"),
                               memo(QStringLiteral("WarningText"), QStringLiteral("No title on file for lot [Master.LOT]"), 15, 170));
    // Tested against the clone's row for the same lot. Every fourth vehicle has title 0, so the
    // warning prints for 900 of the 3,600.
    warning.visibleIf = QStringLiteral("Clone.TITLE = 0");
    // Notes and the warning print under their vehicle, from a clone of the same rows.
    layout.bands << detailByLot(QStringLiteral("Notes"), QStringLiteral("Clone"), note) << warning;
    Band chargesHead = band(Band::Type::DataHeader, QStringLiteral("ChargesHead"), 5,
                            {memo(QStringLiteral("ChargesTitle"), QStringLiteral("Charges of lot [Master.LOT]"), 15, 100)});
    // This names the band "Charges", not its dataset, which is Master1. The footer below is tied
    // in the same way.
    chargesHead.data = QStringLiteral("Charges");
    layout.bands << chargesHead;
    Band charges = detailByLot(QStringLiteral("Charges"), QStringLiteral("Master1"),
                               memo(QStringLiteral("ChargeName"), QStringLiteral("[Master1.NAME]"), 20, 80));
    // detailByLot takes a single object, so the amount is added here, before the band is copied
    // into the layout.
    charges.objects << memo(QStringLiteral("ChargeAmount"), QStringLiteral("[Master1.AMOUNT|$#,##0.00]"), 145, 45, right);
    layout.bands << charges;
    // Each vehicle has charges of 25, 50 and 75, so every one of these footers should read "3
    // charges, $150.00".
    Band chargesFoot = band(Band::Type::DataFooter, QStringLiteral("ChargesFoot"), 5,
                            {memo(QStringLiteral("ChargesTotal"), QStringLiteral("[COUNT(Master1)] charges, [SUM(Master1.AMOUNT)|$#,##0.00]"),
                                  100, 90, right)});
    chargesFoot.data = QStringLiteral("Charges");
    layout.bands << chargesFoot;
    Band labels = band(Band::Type::MasterData, QStringLiteral("Labels"), 25.4,
                       {memo(QStringLiteral("LabelName"), QStringLiteral("[Master2.NAME]"), 4, 85),
                        memo(QStringLiteral("LabelStreet"), QStringLiteral("[Master2.STREET]"), 4, 85),
                        memo(QStringLiteral("LabelCity"), QStringLiteral("[Master2.CITY], [Master2.STATE] [Master2.ZIP]"), 4, 85)});
    // All three memos start at 0.5 mm. Moving the second and third to 6 and 11.5 stacks them 5.5
    // mm apart; the last ends at 16.5 mm of the label's 25.4.
    labels.objects[1].y = 6;
    labels.objects[2].y = 11.5;
    labels.dataset = QStringLiteral("Master2");
    // Two columns with a 4 mm gap leave (190 - 4) / 2 = 93 mm each, and the memos, from 4 to 89
    // mm, stay inside that.
    labels.columns = 2;
    labels.columnGap = 4;
    // The labels start on a page of their own.
    Band labelsHead = band(Band::Type::DataHeader, QStringLiteral("LabelsHead"), 6,
                           {memo(QStringLiteral("LabelsTitle"), QStringLiteral("Buyer labels"), 0, 190)});
    labelsHead.data = QStringLiteral("Labels");
    labelsHead.pageBreakBefore = true;
    layout.bands << labelsHead << labels;
    addPageFooter(layout, 8);
    return layout;
}

// Renders the catalogue and writes it as PDF; prints its figures.
int runCatalogue()
{
    static const char *const makes[] = {"FORD", "TOYOTA", "HONDA", "CHEVROLET", "NISSAN"};
    static const char *const words[] = {"scratch on the left door", "keys present", "runs and drives", "hail damage",
                                        "front bumper missing", "airbags deployed", "flood vehicle", "clean interior"};
    QList<QVariantList> cars;
    QList<QVariantList> charges;
    // The lot, 1000 + i, is the key that joins a vehicle to its charges and to its row in the
    // clone. Everything is derived from i, so each run renders the same data.
    for (int i = 0; i < kVehicles; ++i) {
        // Takes i % 9 + 1 phrases, starting at phrase i % 8. For i = 10 that is two: "runs and
        // drives, hail damage". Nine phrases wrap round and repeat the first.
        QStringList note;
        for (int w = 0; w <= i % 9; ++w)
            note << QString::fromLatin1(words[(i + w) % 8]);
        // The values are matched to carColumns by position, so a column added or moved there must
        // be added or moved here.
        cars << QVariantList{qint64(1000 + i), qint64(2000 + i % 25), QString::fromLatin1(makes[i % 5]),
                             QStringLiteral("MODEL %1").arg(i % 97), double(i % 5000) + 0.5, note.join(QStringLiteral(", ")),
                             qint64(i % 4 == 0 ? 0 : 1)};
        for (int c = 0; c < kChargesPerVehicle; ++c)
            charges << QVariantList{qint64(1000 + i), QStringLiteral("Charge %1").arg(c + 1), double(25 * (c + 1))};
    }
    QList<QVariantList> buyers;
    for (int i = 0; i < kBuyers; ++i)
        buyers << QVariantList{QStringLiteral("Buyer %1").arg(i), QStringLiteral("%1 Main Street").arg(i % 900 + 1),
                               QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("6270%1").arg(i % 10)};

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("catalogue.pdf"));
    QElapsedTimer timer;
    // Started after the rows are made, so the figure covers building the layout, rendering and
    // writing the PDF, but not generating the data.
    timer.start();
    ReportRenderer renderer(catalogueLayout());
    // The notes read the vehicles through a clone: a cursor of their own over the same rows.
    const QStringList carColumns = {QStringLiteral("lot"),    QStringLiteral("year"), QStringLiteral("make"),
                                    QStringLiteral("model"),  QStringLiteral("amount"), QStringLiteral("note"),
                                    QStringLiteral("title")};
    for (const QString &name : {QStringLiteral("Master"), QStringLiteral("Clone")})
        renderer.setDataSet(name, std::make_shared<TableRowSource>(carColumns, cars));
    renderer.setDataSet(QStringLiteral("Master1"),
                        std::make_shared<TableRowSource>(
                            QStringList{QStringLiteral("lot"), QStringLiteral("name"), QStringLiteral("amount")}, charges));
    renderer.setDataSet(QStringLiteral("Master2"),
                        std::make_shared<TableRowSource>(
                            QStringList{QStringLiteral("name"), QStringLiteral("street"), QStringLiteral("city"),
                                        QStringLiteral("state"), QStringLiteral("zip")},
                            buyers));
    if (!renderer.render())
        fail(renderer.errorString());
    const qint64 renderMs = timer.elapsed();
    const qsizetype pages = renderer.pages().size();
    // A lower bound, not an exact count as in main, because the stretched notes make the number of
    // pages depend on how the text wraps.
    if (pages < 1000)
        fail(QStringLiteral("the catalogue has %1 pages, fewer than 1,000").arg(pages));
    QString error;
    if (!writePdf(renderer.pages(), pdf, &error))
        fail(error);
    // At least 1, since it is the divisor of the pages per second. It spans layout and PDF
    // together, which is why the PDF's share is printed as the total less renderMs.
    const qint64 totalMs = qMax<qint64>(1, timer.elapsed());
    say(QStringLiteral("render catalogue pages: %1 pages").arg(pages));
    say(QStringLiteral("render catalogue layout: %1 ms").arg(renderMs));
    say(QStringLiteral("render catalogue pdf: %1 ms").arg(totalMs - renderMs));
    say(QStringLiteral("render catalogue peak memory: %1 MB").arg(peakMemoryMb(), 0, 'f', 0));
    say(QStringLiteral("render catalogue: %1 pages/s").arg(double(pages) * 1000.0 / double(totalMs), 0, 'f', 0));
    return 0;
}

} // namespace

// Runs the catalogue in the child, waits for it, and then renders the long list itself. Waiting
// first also keeps the two reports from competing for the processor while they are timed.
int main(int argc, char *argv[])
{
    // Set before the fork, so both processes inherit it, and before either QApplication, which
    // reads it when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The catalogue runs first in a child of its own, so each report's peak memory is its own.
    std::fflush(stdout);
    // Done before any QApplication exists: fork copies just the calling thread, so a Qt
    // application already running would reach the child without its other threads. Each process
    // makes its own.
    const pid_t child = fork();
    if (child == 0) {
        QApplication app(argc, argv);
        // Exits here so that the child does not run on into the parent's report. runCatalogue has
        // returned by then, so its temporary directory is already removed.
        std::exit(runCatalogue());
    }
    int status = 0;
    // Read from left to right: the fork failed, the wait failed, the child was killed by a signal,
    // or it exited with an error. WEXITSTATUS has a meaning only after WIFEXITED holds.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(QStringLiteral("the catalogue report failed"));

    QApplication app(argc, argv);

    ScriptedConnection connection;
    // The order here is the order of the values in each row below.
    connection.columns = {{QStringLiteral("lot"), ColumnType::Integer, 0},     {QStringLiteral("vin"), ColumnType::String, 17},
                          {QStringLiteral("year"), ColumnType::Integer, 0},    {QStringLiteral("make"), ColumnType::String, 20},
                          {QStringLiteral("model"), ColumnType::String, 20},   {QStringLiteral("received"), ColumnType::DateTime, 0},
                          {QStringLiteral("amount"), ColumnType::Float, 0},    {QStringLiteral("row_num"), ColumnType::Integer, 0}};
    static const char *const makes[] = {"FORD", "TOYOTA", "HONDA", "CHEVROLET", "NISSAN"};
    const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < kPages * kRowsPerPage; ++i) {
        // The VIN is 11 fixed characters and i padded to six digits, which fills the column's 17:
        // i = 7 ends in 000007.
        connection.rows << QVariantList{qint64(1000 + i), QStringLiteral("1HGCM82633A%1").arg(i, 6, 10, QLatin1Char('0')),
                                        qint64(2000 + i % 25), QString::fromLatin1(makes[i % 5]),
                                        QStringLiteral("MODEL %1").arg(i % 97), base.addDays(i % 400),
                                        double(i % 5000) + 0.5, qint64(i / kRowsPerPage)};
    }
    // Opened before the timer starts, so loading the 40,000 rows is not part of the figure. The
    // query's text names none of the columns; they are those given to the connection above.
    TAstaClientDataSet cars(nullptr, &connection);
    cars.SetSQL(QStringLiteral("select 1"));
    cars.Open();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("render.pdf"));
    QElapsedTimer timer;
    timer.start();
    ReportRenderer renderer(benchLayout());
    // The row source is made from a pointer to the dataset, so cars has to outlive the renderer.
    // Being declared earlier, it is destroyed later.
    renderer.setDataSet(QStringLiteral("Master"), RowSourceOf(&cars));
    if (!renderer.render())
        fail(renderer.errorString());
    const qint64 renderMs = timer.elapsed();
    const qsizetype pages = renderer.pages().size();
    // Exact, because each group fills one page. A different number means the layout no longer
    // breaks where it should, and the speed would not compare with other runs.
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
    // Read while dir is still in scope, as the file goes with the directory at the end of main.
    say(QStringLiteral("render pdf size: %1 MB").arg(double(QFileInfo(pdf).size()) / (1024.0 * 1024.0), 0, 'f', 1));
    say(QStringLiteral("render peak memory: %1 MB").arg(peakMemoryMb(), 0, 'f', 0));
    // Covers layout and PDF together: 1,000 pages in 2,000 ms print as 500 pages/s. It stays the
    // last line because it is the headline figure.
    say(QStringLiteral("render: %1 pages/s").arg(double(pages) * 1000.0 / double(totalMs), 0, 'f', 0));
    return 0;
}
