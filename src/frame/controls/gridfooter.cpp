/*
 * Keeps a one-row table lined up with the columns of a grid above it. Signals from the grid's
 * header and scroll bars lead to follow, which copies order, widths, hidden columns and side
 * margins anew each time. Texts are stored by upper-case field name, not by column, so they stay
 * with their field when columns move or the dataset brings others. The grid is held by a guarded
 * pointer, and once it is gone the footer stays as it was.
 */
#include "frame/controls/gridfooter.h"

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QHeaderView>
#include <QScrollBar>

TGridFooter::TGridFooter(TDBGrid *grid, QWidget *parent)
    : QTableWidget(1, 0, parent)
    , m_grid(grid)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per-pixel scrolling makes this bar's value a distance in pixels, the same unit as the offset
    // of the grid's header.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One row plus the frame above and below: a row of 30 with a frame of 1 gives 32.
    setFixedHeight(verticalHeader()->defaultSectionSize() + 2 * frameWidth());
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QHeaderView *header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &TGridFooter::follow);
    connect(header, &QHeaderView::sectionMoved, this, &TGridFooter::follow);
    connect(header, &QHeaderView::sectionCountChanged, this, &TGridFooter::follow);
    connect(header, &QHeaderView::geometriesChanged, this, &TGridFooter::follow);
    // Scrolled sideways with the grid, to the pixel.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_grid)
            horizontalScrollBar()->setValue(m_grid->horizontalHeader()->offset());
    });
    connect(grid->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &TGridFooter::follow);
    // A change of this range can show or hide the vertical bar, which changes the right margin set
    // in follow.
    connect(grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, &TGridFooter::follow);
    follow();
}

void TGridFooter::SetText(const QString &fieldName, const QString &text)
{
    m_texts.insert(fieldName.toUpper(), text);
    follow();
}

void TGridFooter::follow()
{
    if (!m_grid)
        return;
    const QHeaderView *header = m_grid->horizontalHeader();
    const int columns = header->count();
    setColumnCount(columns);
    for (int visual = 0; visual < columns; ++visual) {
        // Footer columns are numbered by place on screen, grid sections by model column. If model
        // column 2 is dragged to the front, place 0 reads its width, visibility and field from
        // section 2.
        const int logical = header->logicalIndex(visual);
        setColumnHidden(visual, header->isSectionHidden(logical));
        setColumnWidth(visual, header->sectionSize(logical));
        // A column dragged wider follows with every move of the mouse: cells are made once.
        QTableWidgetItem *cell = item(0, visual);
        if (!cell) {
            cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(0, visual, cell);
        }
        cell->setText(m_texts.value(m_grid->FieldNameAt(logical).toUpper()));
    }
    // As wide as the grid's cells: the room of its row header and its vertical scroll bar is left free.
    setViewportMargins(m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0, 0,
                       m_grid->verticalScrollBar()->isVisible() ? m_grid->verticalScrollBar()->width() : 0, 0);
    // Done last, when the widths and margins match the grid's, so that the same offset shows the
    // same columns.
    horizontalScrollBar()->setValue(header->offset());
}
