/*
 * Walks rows held in memory with a zero-based index and a separate end flag, so value() can still
 * read the last row once next() has run past it. Callers count rows from 1: seek(3) sets index 2,
 * and a number out of range moves nothing.
 */
#include "printing/engine/rowsource.h"

TableRowSource::TableRowSource(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
    , m_end(m_rows.isEmpty())
{
}

void TableRowSource::first()
{
    m_row = 0;
    m_end = m_rows.isEmpty();
}

void TableRowSource::next()
{
    if (m_row + 1 < m_rows.size())
        ++m_row;
    else
        m_end = true;
}

void TableRowSource::prior()
{
    if (m_row > 0) {
        --m_row;
        m_end = false;
    }
}

void TableRowSource::seek(int row)
{
    if (row >= 1 && row <= m_rows.size()) {
        m_row = row - 1;
        m_end = false;
    }
}

int TableRowSource::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant TableRowSource::value(int field) const
{
    if (m_rows.isEmpty() || field < 0)
        return QVariant();
    // A row shorter than the column list gives an invalid QVariant here.
    return m_rows.at(m_row).value(field);
}
