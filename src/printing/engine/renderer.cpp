/*
 * Carries the caller's layout, row sources and variables into one Run per render() call and keeps
 * what comes back, pages or an error.
 */
#include "printing/engine/renderrun.h"

QStringList RenderedPage::texts() const
{
    QStringList list;
    for (const PagePrimitive &item : items) {
        if (const auto *t = std::get_if<TextPrimitive>(&item))
            list << t->text;
    }
    return list;
}

ReportRenderer::ReportRenderer(const Layout &layout) : m_layout(layout) {}

ReportRenderer::~ReportRenderer() = default;

void ReportRenderer::setDataSet(const QString &name, RowSourcePtr rows)
{
    // Setting " master" after "MASTER" replaces the earlier source, since key() trims and
    // uppercases the name.
    m_dataSets.insert(key(name), std::move(rows));
}

bool ReportRenderer::setVariable(const QString &name, const QString &expression)
{
    QString why;
    // A blank expression skips the parser and is stored as given.
    if (!expression.trimmed().isEmpty() && !parseExpression(expression, &why))
        return false;
    if (!m_layout.setVariable(name, expression))
        m_layout.variables << LayoutVariable{name, expression};
    return true;
}

bool ReportRenderer::render()
{
    m_pages.clear();
    m_error.clear();
    Run run(*this);
    if (!run.execute()) {
        m_error = run.error;
        return false;
    }
    m_pages = std::move(run.pages);
    return true;
}
