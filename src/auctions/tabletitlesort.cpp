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
    return QObject::eventFilter(watched, event);
}

void TTableTitleSort::Click(int column, bool add)
{
    if (column < 0 || column >= m_table->columnCount())
        return;
    const auto listed = std::find_if(m_columns.begin(), m_columns.end(), [column](const Column &c) { return c.column == column; });
    if (listed != m_columns.end())
        listed->descending = !listed->descending;
    else if (add)
        m_columns.append({column, false});
    else
        m_columns = {{column, false}};
    paintTitles();
}

void TTableTitleSort::Clear()
{
    m_columns.clear();
    paintTitles();
}

void TTableTitleSort::paintTitles()
{
    for (int c = 0; c < m_table->columnCount(); ++c) {
        QTableWidgetItem *title = m_table->horizontalHeaderItem(c);
        if (!title)
            continue;
        const auto sorted = std::find_if(m_columns.cbegin(), m_columns.cend(), [c](const Column &s) { return s.column == c; });
        if (sorted == m_columns.cend())
            title->setData(Qt::BackgroundRole, QVariant());
        else
            title->setBackground(sorted->descending ? QColor(0xFF, 0xFF, 0x00) : QColor(0x80, 0x80, 0x80));
    }
}

int TTableTitleSort::CompareValues(const QVariant &a, const QVariant &b)
{
    const bool noA = !a.isValid() || a.isNull();
    const bool noB = !b.isValid() || b.isNull();
    if (noA || noB)
        return int(noB) - int(noA);
    const bool texts = a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString;
    if (!texts) {
        const QPartialOrdering order = QVariant::compare(a, b);
        if (order == QPartialOrdering::Less)
            return -1;
        if (order == QPartialOrdering::Greater)
            return 1;
        if (order == QPartialOrdering::Equivalent)
            return 0;
    }
    return a.toString().toCaseFolded().compare(b.toString().toCaseFolded());
}
