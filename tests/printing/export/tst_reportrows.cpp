// The catalogue's list layouts as the export of a previewed report reads them: one row per
// printed data row with its memos left to right, the group and grand totals of the template
// under TOTALS_ONLY without the rows, and the CSV and spreadsheet files of those rows.
#include "printing/engine/layoutformat.h"
#include "printing/engine/renderer.h"
#include "printing/export/reportrows.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

Layout clerksList()
{
    LayoutReader reader;
    std::optional<Layout> layout = reader.read(QStringLiteral(ZELTO_SHARED_LAYOUTS "/CarsForNextAuction.frf"));
    if (!layout)
        qFatal("CarsForNextAuction.frf: %s", qPrintable(reader.errorString()));
    return *layout;
}

// Two sale lines, the second with a memo that runs over its box.
RowSourcePtr lots()
{
    const QStringList columns{QStringLiteral("AUCTION_CODE"), QStringLiteral("SALE_LINE_NAME"), QStringLiteral("RUN_NUMBER"),
                              QStringLiteral("CTRL_NUM"),     QStringLiteral("YEAR"),           QStringLiteral("MAKE"),
                              QStringLiteral("MODEL"),        QStringLiteral("COLOR"),          QStringLiteral("VIN"),
                              QStringLiteral("VENDOR_NAME"),  QStringLiteral("LOT_ROW"),        QStringLiteral("LOT_SLOT"),
                              QStringLiteral("ACV"),          QStringLiteral("MINIMUM_BID")};
    const auto lot = [](const char *line, const char *run, qint64 stock, const char *make, double acv, double minimum) {
        return QVariantList{QStringLiteral("DEMO-261214"), QLatin1String(line), QLatin1String(run), stock, qint64(2018),
                            QLatin1String(make), QStringLiteral("F-150"), QStringLiteral("WHITE"),
                            QStringLiteral("1FTEW1EP5JKA23456"), QStringLiteral("Sunshine; Mutual"), QStringLiteral("B"),
                            QStringLiteral("03"), acv, minimum};
    };
    return std::make_shared<TableRowSource>(columns, QList<QVariantList>{lot("Lane A", "A001", 1002, "FORD", 21500, 9000),
                                                                         lot("Lane A", "A002", 1003, "TOYOTA", 8700.5, 3000),
                                                                         lot("Lane B", "B001", 1204, "TESLA", 31000, 9000)});
}

QList<RenderedPage> render(bool totalsOnly)
{
    ReportRenderer renderer(clerksList());
    renderer.setDataSet(QStringLiteral("Master"), lots());
    renderer.setVariable(QStringLiteral("TOTALS_ONLY"), totalsOnly ? QStringLiteral("'1'") : QStringLiteral("''"));
    if (!renderer.render())
        qFatal("%s", qPrintable(renderer.errorString()));
    return renderer.takePages();
}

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
        QCOMPARE(rows.size(), 3);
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
        QVERIFY2(!printed.contains(QStringLiteral("1FTEW1EP5JKA23456")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Grand Total: 3 vehicles|61,200.50|21,000.00")), qPrintable(printed));
    }

    void csvAndSpreadsheetFiles()
    {
        QTemporaryDir dir;
        const QList<RenderedPage> pages = render(false);
        const QString csv = dir.filePath(QStringLiteral("clerks.CSV"));
        QVERIFY(WriteReportCsv(pages, csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4); // three rows and the empty text after the last line end
        QCOMPARE(lines.at(0), QStringLiteral("A001;1002;2018;FORD;F-150;WHITE;1FTEW1EP5JKA23456;\"Sunshine; Mutual\";B 03;21,500.00;9,000.00"));
        const QString xls = dir.filePath(QStringLiteral("clerks.XLS"));
        QVERIFY(WriteReportXls(pages, xls));
        QVERIFY(QFile(xls).size() > 100);
    }
};

QTEST_MAIN(TestReportRows)
#include "tst_reportrows.moc"
