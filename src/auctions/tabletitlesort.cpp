/*
 * Keeps the sort order of a table over one or more columns, changes it by clicks on the titles and
 * colours the sorted titles. A mouse press records the keys held, the click that follows updates
 * the field list through Click, and the window's callback then runs. No row is moved here: the
 * callback has to do that with the order kept.
 */
#include "auctions/tabletitlesort.h"

#include <QColor>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

TTableTitleSort::TTableTitleSort(QTableWidget *table, std::function<void()> sorted)
    : QObject(table)
    , m_table(table)
    , m_sorted(std::move(sorted))
{
    QHeaderView *titles = table->horizontalHeader();
    titles->setSectionsClickable(true);
    // The keys held are those of the press: by the time the click arrives they may be let go.
    titles->viewport()->installEventFilter(this);
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        // A value being typed is not moved away from its row under the editor (an open editor
        // is a shown child of the cells' viewport).
        const QList<QWidget *> editors = m_table->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (std::any_of(editors.cbegin(), editors.cend(), [](const QWidget *editor) { return editor->isVisible(); }))
            return;
        Click(column, m_pressModifiers.testFlag(Qt::ControlModifier));
        if (m_sorted)
            m_sorted();
    });
}

bool TTableTitleSort::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        m_pressModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    // The press is only observed and goes on to the header, which needs it to produce the click.
    return QObject::eventFilter(watched, event);
}

void TTableTitleSort::Click(int column, bool add)
{
    if (column < 0 || column >= m_table->columnCount())
        return;
    // The shared title sort works on field names, so the column number travels as text: column 3
    // is stored as "3" and Columns turns it back into 3.
    ClickTitleSort(m_fields, QString::number(column), add);
    paintTitles();
}

QList<TTableTitleSort::Column> TTableTitleSort::Columns() const
{
    QList<Column> columns;
    for (const TmyCustomSortField &field : m_fields)
        columns.append({field.Name.toInt(), field.Descending});
    return columns;
}

void TTableTitleSort::Clear()
{
    // The callback is not run, so the rows stay in their present order until the window sorts
    // them.
    m_fields.clear();
    paintTitles();
}

void TTableTitleSort::paintTitles()
{
    const QList<Column> columns = Columns();
    // Every title is visited, so a column that has left the sort loses its colour; the empty value
    // brings back the default background.
    for (int c = 0; c < m_table->columnCount(); ++c) {
        QTableWidgetItem *title = m_table->horizontalHeaderItem(c);
        if (!title)
            continue;
        const auto sorted = std::find_if(columns.cbegin(), columns.cend(), [c](const Column &s) { return s.column == c; });
        if (sorted == columns.cend())
            title->setData(Qt::BackgroundRole, QVariant());
        else
            title->setBackground(sorted->descending ? QColor(0xFF, 0xFF, 0x00) : QColor(0x80, 0x80, 0x80));
    }
}
