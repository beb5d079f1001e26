/*
 * Turns the layout's variables, bands and objects into parsed templates and expressions and ties
 * the bands to one another. compile() parses the variables first, then takes the bands in layout
 * order through compileBand(), and matches group footers and data headers or footers by name once
 * the bands have been collected. registerAggregates() numbers the aggregates found on the way, and
 * the accumulators are sized from their count at the end. The first error ends the work with
 * false.
 */
#include "printing/engine/renderrun.h"

// The report run: compiling the layout's bands and expressions.

void ReportRenderer::Run::registerAggregates(const ExprPtr &expr, bool *usesPages)
{
    // The slot is the node's index in m_aggregates, and the accumulators are sized from that list
    // at the end of compile(), so an expression has to be registered before then and only once: a
    // second pass would give its nodes new slots. The list holds plain pointers, so the expression
    // must live as long as they are used.
    visitNodes(expr, [&](ExprNode &n) {
        if (usesPages && n.type == ExprNode::Type::Builtin && n.builtin == ExprNode::Builtin::Pages)
            *usesPages = true;
        if (n.type == ExprNode::Type::Aggregate) {
            n.slot = int(m_aggregates.size());
            m_aggregates.push_back(&n);
        }
    });
}

bool ReportRenderer::Run::compileCondition(const QString &text, const QString &owner, ExprPtr &out)
{
    // A blank condition is no error and leaves out as it was, which is null for a newly made band
    // or object.
    if (text.trimmed().isEmpty())
        return true;
    QString why;
    out = parseExpression(text, &why);
    if (!out)
        return fail(QStringLiteral("%1: visibleIf: %2").arg(owner, why));
    registerAggregates(out);
    return true;
}

bool ReportRenderer::Run::compileBand(const Band &band, CompiledBand &out)
{
    out.band = &band;
    if (!compileCondition(band.visibleIf, band.name, out.visibleIf))
        return false;
    for (const ReportObject &o : band.objects) {
        CompiledObject c;
        // The address of the layout's own object: printedCells() compares it to find an object's
        // piece, so the layout must stay in place during the run.
        c.object = &o;
        QString why;
        const bool hasText = o.kind == ReportObject::Kind::Memo || o.kind == ReportObject::Kind::Barcode
            || o.kind == ReportObject::Kind::Picture;
        if (hasText && !c.text.parse(o.text, &why))
            return fail(QStringLiteral("%1: %2").arg(o.name, why));
        if (!compileCondition(o.visibleIf, o.name, c.visibleIf))
            return false;
        // Only the text reports to usesPages, not the condition above, because the flag decides
        // whether a printed text is noted in m_deferred.
        for (TextTemplate::Segment &s : c.text.segments())
            registerAggregates(s.expression, &c.usesPages);
        // One stretching memo is enough to let emitPieces() break the whole band over pages.
        if (o.kind == ReportObject::Kind::Memo && o.stretch)
            out.stretches = true;
        out.objects.push_back(std::move(c));
    }
    return true;
}

bool ReportRenderer::Run::single(std::unique_ptr<CompiledBand> &slot, CompiledBand &band, const char *what)
{
    if (slot)
        return failBand(band, QStringLiteral("a layout has one %1").arg(QLatin1String(what)));
    slot = std::make_unique<CompiledBand>(std::move(band));
    return true;
}

CompiledBand *ReportRenderer::Run::dataBandNamed(const QString &name)
{
    for (CompiledBand &b : m_bands) {
        const Band::Type t = b.band->type;
        if ((t == Band::Type::MasterData || t == Band::Type::DetailData)
            && b.band->name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

bool ReportRenderer::Run::compile()
{
    for (const LayoutVariable &v : m_layout.variables) {
        ExprPtr expr;
        if (!v.value.trimmed().isEmpty()) {
            QString why;
            expr = parseExpression(v.value, &why);
            if (!expr)
                return fail(QStringLiteral("variable %1: %2").arg(v.name, why));
            registerAggregates(expr);
        }
        // A blank variable is still stored, with a null expression, so that its name is known.
        m_variables.insert(key(v.name), expr);
    }
    // Group headers belong to the master data band that follows them, details to the one
    // before them.
    std::vector<int> pendingGroups;
    CompiledBand *lastMaster = nullptr;
    std::vector<CompiledBand *> groupFooters;
    std::vector<CompiledBand *> dataFrames;
    for (const Band &band : m_layout.bands) {
        CompiledBand c;
        if (!compileBand(band, c))
            return false;
        // These three kinds live outside m_bands. single() has moved c away by then, so continue
        // must skip the push below.
        switch (band.type) {
        case Band::Type::PageHeader:
            if (!single(m_pageHeader, c, "page header"))
                return false;
            continue;
        case Band::Type::PageFooter:
            if (!single(m_pageFooter, c, "page footer"))
                return false;
            continue;
        case Band::Type::Background:
            if (!single(m_background, c, "background band"))
                return false;
            continue;
        default:
            break;
        }
        m_bands.push_back(std::move(c));
        // The lists below, the details of a master and the data frames all keep this pointer, so
        // m_bands must not move its elements as it grows.
        CompiledBand *b = &m_bands.back();
        switch (band.type) {
        case Band::Type::ReportTitle: m_titles.push_back(b); break;
        case Band::Type::Summary: m_summaries.push_back(b); break;
        case Band::Type::MasterData:
            // Two group headers ahead of the first master have levels 0 and 1, so this master gets
            // groups {0, 1} and the next one starts with none.
            b->groups = std::move(pendingGroups);
            pendingGroups.clear();
            m_masters.push_back(b);
            lastMaster = b;
            break;
        case Band::Type::DetailData:
            if (!lastMaster)
                return failBand(*b, QStringLiteral("a detail band follows its master data band"));
            // Both would move one cursor: the master's rows would end after the first.
            if (key(band.dataset) == key(lastMaster->band->dataset))
                return failBand(*b, QStringLiteral("a detail band needs a dataset other than its master's"));
            lastMaster->details.push_back(b);
            break;
        case Band::Type::GroupHeader: {
            QString why;
            ExprPtr expr = parseExpression(band.expression, &why);
            if (!expr)
                return failBand(*b, why);
            registerAggregates(expr);
            // Levels count through the whole layout, not per master, and index m_groupHeaders,
            // m_groupExpressions and m_groupFooters alike. The three must therefore grow together,
            // with a null footer until one is matched.
            b->groupLevel = int(m_groupHeaders.size());
            pendingGroups.push_back(b->groupLevel);
            m_groupExpressions.push_back(expr);
            m_groupHeaders.push_back(b);
            m_groupFooters.push_back(nullptr);
            break;
        }
        case Band::Type::GroupFooter: groupFooters.push_back(b); break;
        case Band::Type::DataHeader:
        case Band::Type::DataFooter: dataFrames.push_back(b); break;
        default: break;
        }
    }
    if (!pendingGroups.empty())
        return failBand(*m_groupHeaders[size_t(pendingGroups.front())], QStringLiteral("groups need a master data band after them"));
    // Matched after the loop, so a footer may stand before its header in the layout.
    for (CompiledBand *footer : groupFooters) {
        bool found = false;
        for (size_t level = 0; level < m_groupHeaders.size() && !found; ++level) {
            if (m_groupHeaders[level]->band->name.compare(footer->band->group, Qt::CaseInsensitive) == 0) {
                footer->groupLevel = int(level);
                m_groupFooters[level] = footer;
                found = true;
            }
        }
        if (!found)
            return failBand(*footer, QStringLiteral("no group header named \"%1\"").arg(footer->band->group));
    }
    for (CompiledBand *frame : dataFrames) {
        CompiledBand *data = dataBandNamed(frame->band->data);
        if (!data)
            return failBand(*frame, QStringLiteral("no data band named \"%1\"").arg(frame->band->data));
        // A reference to the pointer inside the data band, so the check and the assignment below
        // serve header and footer alike.
        CompiledBand *&slot = frame->band->type == Band::Type::DataHeader ? data->header : data->footer;
        if (slot)
            return failBand(*frame, QStringLiteral("band %1 has one data header and one data footer").arg(data->band->name));
        slot = frame;
        frame->data = data;
    }
    // Has to come after the last registerAggregates(). With 3 aggregates and 2 groups, m_groupAcc
    // becomes 2 rows of 3, read as [level][slot].
    m_reportAcc.assign(m_aggregates.size(), Accumulator());
    m_pageAcc.assign(m_aggregates.size(), Accumulator());
    m_groupAcc.assign(m_groupHeaders.size(), std::vector<Accumulator>(m_aggregates.size()));
    m_now = m_owner.m_now.isValid() ? m_owner.m_now : QDateTime::currentDateTime();
    return true;
}
