/*
 * Draws a string grid on top of QTableWidget by sending the data cells, the header sections and
 * the corner button through one routine, DrawCell, which asks the owner for colours and text by
 * signal. Grid coordinates count the fixed row and column, so reaching a table item means
 * subtracting m_fixedCols and m_fixedRows. The texts live in table items, header items or
 * m_corner, and Cells and SetCells choose between them. The HCol and HRow lists are kept as well
 * and written into the cells again when a count changes.
 */
#include "frame/controls/headergrid.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

// Draws the data cells through the grid, and lends it Qt's own drawing for "X" columns.
class THGridDelegate : public QStyledItemDelegate
{
public:
    explicit THGridDelegate(THGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        THGrid::TGridDrawState state;
        if (option.state & QStyle::State_Selected)
            state |= THGrid::gdSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= THGrid::gdFocused;
        // Lent for this one call, so that DrawCell can hand the view's own option back to
        // defaultPaint for an "X" column. It points at the caller's object and must not outlive
        // the call.
        m_grid->m_itemOption = &option;
        painter->save();
        m_grid->DrawCell(*painter, index.column() + m_grid->m_fixedCols, index.row() + m_grid->m_fixedRows,
                         option.rect, state);
        painter->restore();
        m_grid->m_itemOption = nullptr;
    }

    // Qt's drawing of the cell, with the brush, font and colour the owner chose.
    void defaultPaint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                      const THGrid::Canvas &canvas) const
    {
        m_canvas = &canvas;
        // The base class paint is called by name: this class's own paint would lead back into
        // DrawCell and never end. The base calls initStyleOption below, which picks up m_canvas.
        QStyledItemDelegate::paint(painter, option, index);
        m_canvas = nullptr;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Without a canvas the call comes from outside defaultPaint, such as a size hint, and Qt's
        // plain option stands.
        if (!m_canvas)
            return;
        option->font = m_canvas->font;
        // The metrics have to follow the font, because the text is laid out and shortened with
        // them.
        option->fontMetrics = QFontMetrics(m_canvas->font);
        // A style fills a selected cell from the highlight colours and ignores the background
        // brush, so the owner's choice goes into different roles for the two cases.
        if (option->state & QStyle::State_Selected) {
            option->palette.setBrush(QPalette::Highlight, m_canvas->brush);
            option->palette.setColor(QPalette::HighlightedText, m_canvas->fontColor);
        } else {
            option->backgroundBrush = m_canvas->brush;
            option->palette.setColor(QPalette::Text, m_canvas->fontColor);
        }
    }

private:
    THGrid *m_grid;
    mutable const THGrid::Canvas *m_canvas = nullptr;
};

// The fixed row or column: its sections are the grid's header cells.
class THGridHeader : public QHeaderView
{
public:
    THGridHeader(Qt::Orientation orientation, THGrid *grid)
        : QHeaderView(orientation, grid)
        , m_grid(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Interactive);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const bool horizontal = orientation() == Qt::Horizontal;
        // Section 0 is the first scrolling column, so with one fixed column it is grid column 1;
        // the header itself lies in grid row 0.
        const int col = horizontal ? logicalIndex + m_grid->m_fixedCols : 0;
        const int row = horizontal ? 0 : logicalIndex + m_grid->m_fixedRows;
        painter->save();
        m_grid->DrawCell(*painter, col, row, rect, THGrid::gdFixed);
        painter->restore();
    }

private:
    THGrid *m_grid;
};

THGrid::THGrid(QWidget *parent)
    : QTableWidget(parent)
    , m_delegate(new THGridDelegate(this))
    , m_columnHeader(new THGridHeader(Qt::Horizontal, this))
    , m_rowHeader(new THGridHeader(Qt::Vertical, this))
{
    setHorizontalHeader(m_columnHeader);
    setVerticalHeader(m_rowHeader);
    setItemDelegate(m_delegate);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setCornerButtonEnabled(false);
    // The fixed column is as wide as any other column until told otherwise.
    m_rowHeader->setFixedWidth(m_columnHeader->defaultSectionSize());

    // The table's corner button is its only direct child of this type at this point. It belongs to
    // neither header, so its painting is caught by the event filter instead.
    m_cornerButton = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_cornerButton)
        m_cornerButton->installEventFilter(this);

    // A string grid starts with five columns and five rows, one of each fixed.
    SetColCount(5);
    SetRowCount(5);
}

void THGrid::SetHCol(const QStringList &texts)
{
    m_hCol = texts;
    writeHeaders();
    refresh();
}

void THGrid::SetHRow(const QStringList &texts)
{
    m_hRow = texts;
    writeHeaders();
    refresh();
}

void THGrid::SetColJust(const QString &value)
{
    m_colJust = value.toUpper();
    refresh();
}

void THGrid::SetColHeadJust(const QString &value)
{
    m_colHeadJust = value.toUpper();
    refresh();
}

int THGrid::ColCount() const
{
    return columnCount() + m_fixedCols;
}

void THGrid::SetColCount(int count)
{
    // The table holds only the scrolling columns: a count of 5 with one fixed column makes 4. A
    // count below the fixed ones is raised to them, so the table never gets a negative number.
    setColumnCount(qMax(count, m_fixedCols) - m_fixedCols);
    // New columns start without texts, so the kept lists are written again to fill those they now
    // reach.
    writeHeaders();
}

int THGrid::RowCount() const
{
    return rowCount() + m_fixedRows;
}

void THGrid::SetRowCount(int count)
{
    setRowCount(qMax(count, m_fixedRows) - m_fixedRows);
    writeHeaders();
}

void THGrid::SetFixedCols(int count)
{
    count = qBound(0, count, 1);
    if (count == m_fixedCols)
        return;
    // The texts are read before m_fixedCols changes, since Cells uses it to find where each one is
    // stored.
    const QVector<QStringList> cells = snapshot();
    const int cols = ColCount();
    m_fixedCols = count;
    // The total stays the same while the split moves: 5 columns with one fixed are 4 in the table,
    // and with none fixed 5.
    setColumnCount(qMax(cols, m_fixedCols) - m_fixedCols);
    restore(cells);
    updateHeaderVisibility();
}

void THGrid::SetFixedRows(int count)
{
    count = qBound(0, count, 1);
    if (count == m_fixedRows)
        return;
    // As for the columns, the old m_fixedRows is needed to read the texts from their present
    // places.
    const QVector<QStringList> cells = snapshot();
    const int rows = RowCount();
    m_fixedRows = count;
    setRowCount(qMax(rows, m_fixedRows) - m_fixedRows);
    restore(cells);
    updateHeaderVisibility();
}

QString THGrid::Cells(int ACol, int ARow) const
{
    const bool fixedCol = ACol < m_fixedCols;
    const bool fixedRow = ARow < m_fixedRows;
    if (fixedCol && fixedRow)
        return m_corner;
    const QTableWidgetItem *cell = nullptr;
    if (fixedRow)
        cell = horizontalHeaderItem(ACol - m_fixedCols);
    else if (fixedCol)
        cell = verticalHeaderItem(ARow - m_fixedRows);
    else
        cell = item(ARow - m_fixedRows, ACol - m_fixedCols);
    // Items are created only when a text is first set, so a cell without one reads as empty.
    return cell ? cell->text() : QString();
}

void THGrid::SetCells(int ACol, int ARow, const QString &text)
{
    // Positions outside the grid are ignored, which also lets restore write a snapshot without
    // checking it against the new size.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return;
    const bool fixedCol = ACol < m_fixedCols;
    const bool fixedRow = ARow < m_fixedRows;
    if (fixedCol && fixedRow) {
        m_corner = text;
        if (m_cornerButton)
            m_cornerButton->update();
        return;
    }
    QTableWidgetItem *cell = nullptr;
    if (fixedRow) {
        cell = horizontalHeaderItem(ACol - m_fixedCols);
        if (!cell) {
            // The table takes ownership of the item once it is set, here and in the two cases
            // below.
            cell = new QTableWidgetItem;
            setHorizontalHeaderItem(ACol - m_fixedCols, cell);
        }
    } else if (fixedCol) {
        cell = verticalHeaderItem(ARow - m_fixedRows);
        if (!cell) {
            cell = new QTableWidgetItem;
            setVerticalHeaderItem(ARow - m_fixedRows, cell);
        }
    } else {
        cell = item(ARow - m_fixedRows, ACol - m_fixedCols);
        if (!cell) {
            cell = new QTableWidgetItem;
            setItem(ARow - m_fixedRows, ACol - m_fixedCols, cell);
        }
    }
    cell->setText(text);
}

int THGrid::ColWidths(int ACol) const
{
    // SetColWidths fixes the header's width, which makes its minimum and maximum equal, so the
    // maximum is the width that was set.
    if (ACol < m_fixedCols)
        return m_rowHeader->maximumWidth();
    return columnWidth(ACol - m_fixedCols);
}

void THGrid::SetColWidths(int ACol, int width)
{
    if (ACol < m_fixedCols)
        m_rowHeader->setFixedWidth(width);
    else
        setColumnWidth(ACol - m_fixedCols, width);
}

int THGrid::RowHeights(int ARow) const
{
    if (ARow < m_fixedRows) {
        const int hint = m_columnHeader->sizeHint().height();
        // Until a height is set, the limits leave the hint as it is; after SetRowHeights(0, 40)
        // both limits are 40 and the result is 40.
        return qBound(m_columnHeader->minimumHeight(), hint, m_columnHeader->maximumHeight());
    }
    return rowHeight(ARow - m_fixedRows);
}

void THGrid::SetRowHeights(int ARow, int height)
{
    if (ARow < m_fixedRows)
        m_columnHeader->setFixedHeight(height);
    else
        setRowHeight(ARow - m_fixedRows, height);
}

int THGrid::Col() const
{
    return currentColumn() < 0 ? -1 : currentColumn() + m_fixedCols;
}

void THGrid::SetCol(int ACol)
{
    // The current row is kept, or the first scrolling row is taken when there is none. With one
    // fixed column, SetCol(2) goes to table column 1.
    setCurrentCell(qMax(currentRow(), 0), ACol - m_fixedCols);
}

int THGrid::Row() const
{
    return currentRow() < 0 ? -1 : currentRow() + m_fixedRows;
}

void THGrid::SetRow(int ARow)
{
    setCurrentCell(ARow - m_fixedRows, qMax(currentColumn(), 0));
}

QStringList THGrid::HeaderLines(const QString &text)
{
    return text.split(u';', Qt::SkipEmptyParts).mid(0, MaxHeaderLines);
}

int THGrid::TextLeft(const QRect &rect, int textWidth, QChar just)
{
    // The 2 is the left margin. In a 100 wide cell a 40 wide text leaves 58: "R" starts it at 60,
    // ending at the right edge, and "C" at 31. A text wider than the cell makes this negative, so
    // "R" and "C" start it further left and its beginning can be clipped.
    const int spare = rect.width() - textWidth - 2;
    if (just == u'R')
        return rect.left() + 2 + spare;
    if (just == u'C')
        return rect.left() + 2 + spare / 2;
    return rect.left() + 2;
}

QChar THGrid::justAt(const QString &letters, int ACol)
{
    // The letters count from the fixed column, and a column past the end of the string is aligned
    // left: with "RC", column 2 gets "L".
    return ACol >= 0 && ACol < letters.size() ? letters.at(ACol) : QChar(u'L');
}

bool THGrid::isHeaderCell(int ACol, int ARow) const
{
    // This depends on the lists and not on the fixed counts, so with FixedRows 0 and an HCol set,
    // row 0 scrolls but is still drawn as header lines.
    return (ACol == 0 && !m_hRow.isEmpty()) || (ARow == 0 && !m_hCol.isEmpty());
}

void THGrid::fillFixedCell(QPainter &painter, const QRect &rect, const Canvas &canvas) const
{
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = rect;
    // initFrom copies the grid's own focus state, which would otherwise mark the header cells.
    option.state &= ~QStyle::State_HasFocus;
    // Both roles get the brush, so that a style filling the section from either one shows the
    // owner's colour.
    option.palette.setBrush(QPalette::Button, canvas.brush);
    option.palette.setBrush(QPalette::Window, canvas.brush);
    option.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
}

void THGrid::drawLine(QPainter &painter, const QRect &rect, int top, const QString &text, QChar just,
                      const Canvas &canvas) const
{
    const QFontMetrics metrics(canvas.font);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(canvas.font);
    painter.setPen(canvas.fontColor);
    // drawText takes the baseline, so the ascent is added to the top of the line.
    painter.drawText(QPoint(TextLeft(rect, metrics.horizontalAdvance(text), just), top + metrics.ascent()), text);
    painter.restore();
}

void THGrid::DrawCell(QPainter &painter, int ACol, int ARow, const QRect &ARect, TGridDrawState AState)
{
    Canvas canvas;
    canvas.font = font();
    // Fixed is tested first and wins over selected. These colours are only the starting values the
    // owner's handler receives.
    if (AState & gdFixed) {
        canvas.brush = palette().button();
        canvas.fontColor = palette().color(QPalette::ButtonText);
    } else if (AState & gdSelected) {
        canvas.brush = palette().highlight();
        canvas.fontColor = palette().color(QPalette::HighlightedText);
    } else {
        canvas.brush = palette().base();
        canvas.fontColor = palette().color(QPalette::Text);
    }
    // The handler changes the canvas through references, so this has to come before the filling
    // and before the text is measured with the font.
    Q_EMIT OnGetCellColor(ARow, ACol, AState, canvas.brush, canvas.font, canvas.fontColor);

    const bool fixed = AState & gdFixed;
    auto fill = [&] {
        if (fixed)
            fillFixedCell(painter, ARect, canvas);
        else
            painter.fillRect(ARect, canvas.brush);
    };

    // Header cells return from here without OnGetCellData, so their text cannot be replaced while
    // drawing.
    if (isHeaderCell(ACol, ARow)) {
        fill();
        const QChar just = justAt(m_colHeadJust, ACol);
        const int lineHeight = QFontMetrics(canvas.font).height();
        int top = ARect.top();
        const QStringList lines = HeaderLines(Cells(ACol, ARow));
        for (const QString &line : lines) {
            drawLine(painter, ARect, top, line, just, canvas);
            // Each line is aligned on its own and stacked downwards: at a line height of 15 they
            // start 0, 15 and 30 below the top. What passes the bottom of the cell is clipped.
            top += lineHeight;
        }
        return;
    }

    const QChar just = justAt(m_colJust, ACol);
    if (just == u'X' && !fixed) {
        QStyleOptionViewItem option;
        // The view's option is there when the call came through the delegate; any other caller
        // gets one built from AState.
        if (m_itemOption) {
            option = *m_itemOption;
        } else {
            initViewItemOption(&option);
            if (AState & gdSelected)
                option.state |= QStyle::State_Selected;
            if (AState & gdFocused)
                option.state |= QStyle::State_HasFocus;
        }
        option.rect = ARect;
        m_delegate->defaultPaint(&painter, option, model()->index(ARow - m_fixedRows, ACol - m_fixedCols), canvas);
        return;
    }

    QString text = Cells(ACol, ARow);
    // A fixed cell can get here with "X", as the default drawing is for data cells only; it then
    // shows its stored text, aligned left.
    if (just != u'X')
        Q_EMIT OnGetCellData(ARow, ACol, AState, text);
    fill();
    drawLine(painter, ARect, ARect.top(), text, just, canvas);
}

bool THGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cornerButton && event->type() == QEvent::Paint) {
        QPainter painter(m_cornerButton);
        DrawCell(painter, 0, 0, m_cornerButton->rect(), gdFixed);
        // Returning true keeps the button from painting itself over the cell.
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

void THGrid::writeHeaders()
{
    // HCol starts at column 0, the corner, while HRow starts at row 1: with 5 rows at most 4 of
    // its texts are used. Cells past the end of a list keep their text.
    const int cols = qMin(int(m_hCol.size()), ColCount());
    for (int c = 0; c < cols; ++c)
        SetCells(c, 0, m_hCol.at(c));
    const int rows = qMin(int(m_hRow.size()), RowCount() - 1);
    for (int r = 1; r <= rows; ++r)
        SetCells(0, r, m_hRow.at(r - 1));
}

void THGrid::refresh()
{
    // The headers and the corner button are separate widgets, which an update of the grid's
    // viewport does not repaint.
    viewport()->update();
    m_columnHeader->viewport()->update();
    m_rowHeader->viewport()->update();
    if (m_cornerButton)
        m_cornerButton->update();
}

QVector<QStringList> THGrid::snapshot() const
{
    QVector<QStringList> cells;
    // Stored row by row, so Cells(c, r) is found at cells.at(r).at(c). Only texts are kept, not
    // other item data.
    for (int r = 0; r < RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < ColCount(); ++c)
            row << Cells(c, r);
        cells << row;
    }
    return cells;
}

void THGrid::restore(const QVector<QStringList> &cells)
{
    // clearContents leaves the header items, so they are taken out and deleted here; taking one
    // passes its ownership to the caller, and deleting a null one does nothing.
    clearContents();
    for (int c = 0; c < columnCount(); ++c)
        delete takeHorizontalHeaderItem(c);
    for (int r = 0; r < rowCount(); ++r)
        delete takeVerticalHeaderItem(r);
    m_corner.clear();
    for (int r = 0; r < cells.size(); ++r) {
        // SetCells uses the new fixed counts, so each text lands in its new kind of place: when
        // the fixed column goes, Cells(0, 2) turns from a row header text into a table item.
        for (int c = 0; c < cells.at(r).size(); ++c)
            SetCells(c, r, cells.at(r).at(c));
    }
}

void THGrid::updateHeaderVisibility()
{
    m_columnHeader->setVisible(m_fixedRows > 0);
    m_rowHeader->setVisible(m_fixedCols > 0);
    refresh();
}
