// The header string grid: header texts in and out of the cells, the fixed row and column,
// justification letters, header lines and the owner's colour and text events.
#include "frame/controls/headergrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QTest>

namespace tst_headergrid {

namespace {

// Lets the test draw single cells into an image.
class TestGrid : public THGrid
{
public:
    using THGrid::DrawCell;
};

// Half grey is the limit, so the faint edge pixels of smoothed glyphs do not count as text.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Whether any pixel of the image's rows [top, bottom) and columns [left, right) is dark.
bool hasInk(const QImage &image, int left, int top, int right, int bottom)
{
    // The bounds are cut to the image, so a caller may pass an area that reaches past its edges;
    // an area wholly outside gives false.
    for (int y = qMax(0, top); y < qMin(bottom, image.height()); ++y) {
        for (int x = qMax(0, left); x < qMin(right, image.width()); ++x) {
            if (isInk(image.pixel(x, y)))
                return true;
        }
    }
    return false;
}

// Black text on white, whatever the platform's palette.
void plainColours(THGrid &grid)
{
    // The colours are set through the grid's own event, so a grid prepared this way already has
    // one OnGetCellColor handler. Slots run in the order they were connected, and a handler added
    // later would override these colours.
    QObject::connect(&grid, &THGrid::OnGetCellColor,
                     [](int, int, THGrid::TGridDrawState, QBrush &brush, QFont &, QColor &fontColor) {
                         brush = QBrush(Qt::white);
                         fontColor = Qt::black;
                     });
}

QImage drawCell(TestGrid &grid, int col, int row, const QRect &rect, QSize imageSize,
                THGrid::TGridDrawState state = {})
{
    // The image may be larger than the cell's rectangle. What lies outside stays white unless the
    // drawing spills over, which is how clipping is checked.
    QImage image(imageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    grid.DrawCell(painter, col, row, rect, state);
    return image;
}

} // namespace

// Most checks here go through cell addresses that count the fixed row and column, so (0, 0) is the
// corner and data starts at (1, 1) in a default grid. Tests of stored values use a plain THGrid;
// tests of drawing use TestGrid and look for dark pixels in parts of an image, which keeps them
// independent of the exact font.
class TestHeaderGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headersIntoCells_data()
    {
        QTest::addColumn<QStringList>("hCol");
        QTest::addColumn<QStringList>("hRow");
        QTest::addColumn<QStringList>("row0");
        QTest::addColumn<QStringList>("col0");

        // The grid has 4 columns and 4 rows; row 0 and column 0 read back as lists.
        QTest::newRow("fewer items than columns")
            << QStringList{"Usage", "Printer"} << QStringList() << QStringList{"Usage", "Printer", "", ""}
            << QStringList{"Usage", "", "", ""};
        // Items past the last column are not shown. The first item also appears in column 0,
        // because both lists read the corner cell.
        QTest::newRow("more items than columns")
            << QStringList{"a", "b", "c", "d", "e", "f"} << QStringList() << QStringList{"a", "b", "c", "d"}
            << QStringList{"a", "", "", ""};
        // Column headers start at the corner but row headers start one below it, so item i of the
        // row list belongs to row i + 1 and the corner stays empty.
        QTest::newRow("row headers start at row 1")
            << QStringList() << QStringList{"One", "Two"} << QStringList{"", "", "", ""}
            << QStringList{"", "One", "Two", ""};
        // Four rows leave three places beside the corner, so r4 and r5 are not shown.
        QTest::newRow("more row headers than rows")
            << QStringList() << QStringList{"r1", "r2", "r3", "r4", "r5"} << QStringList{"", "", "", ""}
            << QStringList{"", "r1", "r2", "r3"};
        QTest::newRow("both") << QStringList{"Corner", "A"} << QStringList{"R1"}
                              << QStringList{"Corner", "A", "", ""} << QStringList{"Corner", "R1", "", ""};
    }

    void headersIntoCells()
    {
        QFETCH(QStringList, hCol);
        QFETCH(QStringList, hRow);
        QFETCH(QStringList, row0);
        QFETCH(QStringList, col0);

        THGrid grid;
        grid.SetColCount(4);
        grid.SetRowCount(4);
        grid.SetHCol(hCol);
        grid.SetHRow(hRow);
        // The lists come back whole, including items that found no cell: six column headers are
        // returned although four are visible.
        QCOMPARE(grid.HCol(), hCol);
        QCOMPARE(grid.HRow(), hRow);

        QStringList firstRow;
        QStringList firstCol;
        for (int i = 0; i < 4; ++i) {
            firstRow << grid.Cells(i, 0);
            firstCol << grid.Cells(0, i);
        }
        QCOMPARE(firstRow, row0);
        QCOMPARE(firstCol, col0);
    }

    void headersFollowTheGridSize()
    {
        THGrid grid;
        grid.SetColCount(2);
        grid.SetHCol({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // Column 2 does not exist yet, and reading it gives an empty string. "C" is kept in the
        // header list and appears once the grid has a third column.
        QCOMPARE(grid.Cells(2, 0), QString());
        grid.SetColCount(3);
        QCOMPARE(grid.Cells(2, 0), QStringLiteral("C"));
    }

    void cellsAcrossFixedChanges_data()
    {
        QTest::addColumn<int>("fixedCols");
        QTest::addColumn<int>("fixedRows");
        QTest::newRow("1 x 1") << 1 << 1;
        QTest::newRow("no fixed row") << 1 << 0;
        QTest::newRow("no fixed column") << 0 << 1;
        QTest::newRow("none") << 0 << 0;
        // Larger counts are cut to one, so 2 and 3 both read back as 1.
        QTest::newRow("more than one is one") << 2 << 3;
    }

    void cellsAcrossFixedChanges()
    {
        QFETCH(int, fixedCols);
        QFETCH(int, fixedRows);

        THGrid grid;
        grid.SetColCount(3);
        grid.SetRowCount(3);
        // Each cell holds its own address as "column,row", so a text that moved when a fixed row
        // or column was switched off shows where it came from.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                grid.SetCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
        }
        grid.SetFixedCols(fixedCols);
        grid.SetFixedRows(fixedRows);
        QCOMPARE(grid.FixedCols(), qMin(fixedCols, 1));
        QCOMPARE(grid.FixedRows(), qMin(fixedRows, 1));
        QCOMPARE(grid.ColCount(), 3);
        QCOMPARE(grid.RowCount(), 3);
        // ColCount() includes the fixed column but Qt's columnCount() does not: with three columns
        // it is 2 when one is fixed and 3 when none is.
        QCOMPARE(grid.columnCount(), 3 - grid.FixedCols());
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                QCOMPARE(grid.Cells(c, r), QStringLiteral("%1,%2").arg(c).arg(r));
        }
        // The fixed row is shown by the horizontal header and the fixed column by the vertical
        // one, so each header is hidden when its count is 0.
        QCOMPARE(grid.horizontalHeader()->isHidden(), grid.FixedRows() == 0);
        QCOMPARE(grid.verticalHeader()->isHidden(), grid.FixedCols() == 0);
    }

    void sizesAndCurrentCell()
    {
        THGrid grid;
        grid.SetColWidths(0, 150);
        grid.SetColWidths(2, 70);
        // Index 0 addresses the fixed row, and SetColWidths(0, ...) the fixed column, with the
        // same calls that size the data cells.
        grid.SetRowHeights(0, 40);
        grid.SetRowHeights(1, 22);
        QCOMPARE(grid.ColWidths(0), 150);
        QCOMPARE(grid.ColWidths(2), 70);
        QCOMPARE(grid.RowHeights(0), 40);
        QCOMPARE(grid.RowHeights(1), 22);

        grid.SetRow(3);
        grid.SetCol(2);
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(grid.Col(), 2);
        // Row() counts the fixed row and Qt's currentRow() does not, so row 3 of the grid is table
        // row 2.
        QCOMPARE(grid.currentRow(), 2);
    }

    void justificationStoredUpperCase()
    {
        THGrid grid;
        // Letters are only changed to upper case. The unknown letter x is kept, since its place in
        // the string decides which column it applies to.
        grid.SetColJust(QStringLiteral("lxr"));
        grid.SetColHeadJust(QStringLiteral("cC"));
        QCOMPARE(grid.ColJust(), QStringLiteral("LXR"));
        QCOMPARE(grid.ColHeadJust(), QStringLiteral("CC"));
    }

    void headerLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("three words") << "Printer;Usage;Name" << QStringList{"Printer", "Usage", "Name"};
        // Empty parts are dropped and take up no line, both here and at the ends of the text in
        // the next row.
        QTest::newRow("double separator") << "Tray;;Code" << QStringList{"Tray", "Code"};
        QTest::newRow("outer separators") << ";Copies;" << QStringList{"Copies"};
        // A header has at most five lines; the sixth word is left out and not joined to the fifth.
        QTest::newRow("six words show five") << "a;b;c;d;e;f" << QStringList{"a", "b", "c", "d", "e"};
        // Parts are not trimmed: the space after the separator stays in front of the x.
        QTest::newRow("blank words stay") << "Printer Name; x" << QStringList{"Printer Name", " x"};
        QTest::newRow("empty") << "" << QStringList();
    }

    void headerLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(THGrid::HeaderLines(text), lines);
    }

    void textLeft_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QChar>("just");
        QTest::addColumn<int>("x");
        // The rectangle is 100 pixels wide from x = 10.
        QTest::newRow("left") << 40 << QChar(u'L') << 12;
        // Right: 10 + 100 - 40 = 70, with no margin. Left, by contrast, starts 2 pixels in, at 12.
        QTest::newRow("right") << 40 << QChar(u'R') << 70;
        // The three centred values fit 10 + (100 - width) / 2 + 1 in integer division: 10 + 30 + 1
        // = 41 for width 40, and 10 + 29 + 1 = 40 for width 41.
        QTest::newRow("centred") << 40 << QChar(u'C') << 41;
        QTest::newRow("centred, odd spare") << 41 << QChar(u'C') << 40;
        // The spare room is -11, and half of it is rounded towards zero to -5, so x = 10 - 5 + 1 =
        // 6. Rounding down would give 5.
        QTest::newRow("centred, too wide") << 111 << QChar(u'C') << 6;
        // Text that is too wide keeps its right end at the cell's edge and starts before the cell:
        // 10 + 100 - 111 = -1.
        QTest::newRow("right, too wide") << 111 << QChar(u'R') << -1;
        QTest::newRow("other letters are left") << 40 << QChar(u'X') << 12;
    }

    void textLeft()
    {
        QFETCH(int, width);
        QFETCH(QChar, just);
        QFETCH(int, x);
        QCOMPARE(THGrid::TextLeft(QRect(10, 0, 100, 20), width, just), x);
    }

    void headerCellDrawsLinesClipped()
    {
        TestGrid grid;
        plainColours(grid);
        grid.SetHCol({QStringLiteral("M;M;M")});
        // Header lines are one font height apart, so the tests below can look at each line's band
        // separately.
        const int line = grid.fontMetrics().height();

        // A cell two lines high: two lines drawn, the third clipped away.
        const QImage twoLines = drawCell(grid, 0, 0, QRect(0, 0, 60, 2 * line), QSize(60, 4 * line), THGrid::gdFixed);
        QVERIFY(hasInk(twoLines, 0, 0, 60, line));
        QVERIFY(hasInk(twoLines, 0, line, 60, 2 * line));
        QVERIFY(!hasInk(twoLines, 0, 2 * line, 60, 4 * line));

        grid.SetHCol({QStringLiteral("M;M;M;M;M;M")});
        // The cell has room for seven lines, so the missing sixth word is due to the limit of five
        // lines and not to clipping.
        const QImage sixWords = drawCell(grid, 0, 0, QRect(0, 0, 60, 7 * line), QSize(60, 7 * line), THGrid::gdFixed);
        for (int i = 0; i < 5; ++i)
            QVERIFY2(hasInk(sixWords, 0, i * line, 60, (i + 1) * line), qPrintable(QString::number(i)));
        QVERIFY(!hasInk(sixWords, 0, 5 * line, 60, 7 * line));
    }

    void headerJustification()
    {
        TestGrid grid;
        plainColours(grid);
        grid.SetHCol({QStringLiteral("x"), QStringLiteral("M")});
        grid.SetColHeadJust(QStringLiteral("LR"));
        // The letter is picked by column, counting the fixed one: column 1 takes the R of "LR", so
        // the left half must stay white.
        const QImage image = drawCell(grid, 1, 0, QRect(0, 0, 200, 20), QSize(200, 20), THGrid::gdFixed);
        QVERIFY(!hasInk(image, 0, 0, 100, 20));
        QVERIFY(hasInk(image, 150, 0, 200, 20));
    }

    // ColJust "LXR": column 1 is drawn by the grid itself (no text event), column 2 right,
    // column 3 (beyond the letters) left.
    void dataJustification()
    {
        TestGrid grid;
        plainColours(grid);
        grid.SetColCount(4);
        grid.SetColJust(QStringLiteral("LXR"));
        for (int c = 1; c < 4; ++c)
            grid.SetCells(c, 1, QStringLiteral("M"));
        // Records the columns for which the grid asks for a text. The event passes row before
        // column, the reverse of DrawCell() and Cells().
        QList<int> asked;
        connect(&grid, &THGrid::OnGetCellData,
                [&](int, int col, THGrid::TGridDrawState, QString &) { asked << col; });

        const QRect rect(0, 0, 200, 20);
        const QImage defaultDrawn = drawCell(grid, 1, 1, rect, rect.size());
        QVERIFY(hasInk(defaultDrawn, 0, 0, 200, 20));
        const QImage right = drawCell(grid, 2, 1, rect, rect.size());
        QVERIFY(!hasInk(right, 0, 0, 100, 20));
        QVERIFY(hasInk(right, 150, 0, 200, 20));
        const QImage beyond = drawCell(grid, 3, 1, rect, rect.size());
        QVERIFY(hasInk(beyond, 0, 0, 50, 20));
        QVERIFY(!hasInk(beyond, 100, 0, 200, 20));
        // Column 1 has the letter X and is missing here. Column 3 has no letter at all, yet it is
        // asked for like a justified column.
        QCOMPARE(asked, (QList<int>{2, 3}));
    }

    void cellDataEventReplacesShownTextOnly()
    {
        TestGrid grid;
        plainColours(grid);
        // The stored text is empty, so ink in the image can only come from the text the handler
        // supplies.
        grid.SetCells(1, 1, QString());
        connect(&grid, &THGrid::OnGetCellData, [](int row, int col, THGrid::TGridDrawState, QString &text) {
            if (row == 1 && col == 1)
                text = QStringLiteral("MMMM");
        });
        const QImage image = drawCell(grid, 1, 1, QRect(0, 0, 100, 20), QSize(100, 20));
        QVERIFY(hasInk(image, 0, 0, 100, 20));
        QCOMPARE(grid.Cells(1, 1), QString());
    }

    void cellColourEvent()
    {
        TestGrid grid;
        grid.SetHCol({QStringLiteral("A")});
        QList<QPair<QPoint, THGrid::TGridDrawState>> seen;
        connect(&grid, &THGrid::OnGetCellColor,
                [&](int row, int col, THGrid::TGridDrawState state, QBrush &brush, QFont &, QColor &) {
                    // Stored as (column, row), so that x is the column, although the event passes
                    // the row first.
                    seen << qMakePair(QPoint(col, row), state);
                    brush = QBrush(Qt::red);
                });
        const QImage data = drawCell(grid, 2, 2, QRect(0, 0, 30, 10), QSize(30, 10), THGrid::gdSelected);
        // Cell (2, 2) has no text, so its middle pixel shows the plain background brush set by the
        // handler.
        QCOMPARE(data.pixel(15, 5), QColor(Qt::red).rgb());
        drawCell(grid, 0, 0, QRect(0, 0, 30, 10), QSize(30, 10), THGrid::gdFixed);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(0).first, QPoint(2, 2));
        QCOMPARE(seen.at(0).second, THGrid::TGridDrawState(THGrid::gdSelected));
        // A header cell asks for its colour through the same event as a data cell; the handler can
        // tell them apart by gdFixed.
        QCOMPARE(seen.at(1).second, THGrid::TGridDrawState(THGrid::gdFixed));
    }

    void paintsOnScreen()
    {
        THGrid grid;
        grid.resize(400, 200);
        grid.SetColCount(3);
        grid.SetRowCount(3);
        grid.SetHCol({QStringLiteral("Usage"), QStringLiteral("Printer;Name"), QStringLiteral("Copies")});
        grid.SetHRow({QStringLiteral("Invoice"), QStringLiteral("Label")});
        // Room for two lines, because the header "Printer;Name" is split at its separator.
        grid.SetRowHeights(0, 2 * grid.fontMetrics().height() + 2);
        grid.SetCells(1, 1, QStringLiteral("Front desk"));
        int cells = 0;
        connect(&grid, &THGrid::OnGetCellColor,
                [&](int, int, THGrid::TGridDrawState, QBrush &, QFont &, QColor &) { ++cells; });
        grid.show();
        // grab() paints at once, without waiting for the event loop. Painting caused by show() may
        // add further calls, so the count below is a lower limit.
        grid.grab();
        // Corner, two column headers, two row headers and four data cells.
        QVERIFY(cells >= 9);
    }
};

} // namespace tst_headergrid

QTEST_MAIN(tst_headergrid::TestHeaderGrid)
#include "tst_headergrid.moc"
