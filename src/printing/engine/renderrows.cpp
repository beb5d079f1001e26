/*
 * Drives a master's rows through its source's cursor: a row first closes the groups it ends and
 * opens new ones, then is counted, printed and followed by its detail bands. Counting feeds the
 * report, page, group and open-band sums, and a footer reads one of these by the scope given to
 * printBand. Expressions read the row a cursor stands on, so it has to be placed before anything
 * is evaluated or printed.
 */
#include "printing/engine/renderrun.h"

// The report run: the rows of data bands: running sums, groups, masters and their details.

void ReportRenderer::Run::accumulate(const CompiledBand &band)
{
    const QString ds = key(band.band->dataset);
    // An aggregate that names no dataset follows the current master, so rows of a detail on
    // another dataset pass it by.
    const QString masterKey = m_masters.empty() ? QString() : key(m_currentMaster->band->dataset);
    for (const ExprNode *n : m_aggregates) {
        const QString target = n->dataset.isEmpty() ? masterKey : key(n->dataset);
        if (target != ds)
            continue;
        double v = 0;
        QVariant value;
        // COUNT evaluates nothing here, so it also counts rows whose value is null.
        if (n->aggregate != ExprNode::Aggregate::Count) {
            QString why;
            if (!::evaluate(*n->args.first(), *this, value, why)) {
                failBand(band, why);
                return;
            }
            if (!value.isValid() || value.isNull())
                continue; // nulls do not count, as in SQL
            bool ok = false;
            v = value.toDouble(&ok);
            if (!ok)
                v = value.toString().trimmed().toDouble(&ok);
            if (!ok)
                continue;
        }
        const size_t slot = size_t(n->slot);
        const Addend addend(value, v);
        m_reportAcc[slot].add(addend);
        m_pageAcc[slot].add(addend);
        // All levels take the value, so an outer group's sum spans its inner groups; printMaster
        // clears a level before its header.
        for (std::vector<Accumulator> &g : m_groupAcc)
            g[slot].add(addend);
        // Master and detail are both open while a detail prints: with detail amounts 3 and 4 under
        // one master row and 5 under the next, the detail footers sum 7 and 5, the master's 12.
        for (CompiledBand *open : m_openData)
            open->acc[slot].add(addend);
    }
}

bool ReportRenderer::Run::printRow(CompiledBand &band, double keepWith)
{
    // startPage() clears the page sums, so a row counted before this break would be missing from
    // its own page's total.
    if (band.band->columns <= 1 && !band.stretches && !makeRoom(band.band->height + keepWith))
        return false;
    accumulate(band);
    return error.isEmpty() && printBand(band, Scope::Report);
}

bool ReportRenderer::Run::groupValues(const CompiledBand &master, QVariantList &values)
{
    values.clear();
    for (int level : master.groups) {
        QVariant v;
        QString why;
        if (!::evaluate(*m_groupExpressions[size_t(level)], *this, v, why))
            return failBand(*m_groupHeaders[size_t(level)], why);
        values << v;
    }
    return true;
}

bool ReportRenderer::Run::closeGroups(const CompiledBand &master, int from)
{
    for (int i = int(master.groups.size()) - 1; i >= from; --i) {
        const int level = master.groups[size_t(i)];
        if (m_groupFooters[size_t(level)] && !printBand(*m_groupFooters[size_t(level)], Scope::Group, level))
            return false;
    }
    return true;
}

bool ReportRenderer::Run::openData(CompiledBand &data)
{
    data.acc.assign(m_aggregates.size(), Accumulator());
    m_openData.push_back(&data);
    // The header asks for room for itself and one row: heights of 8 and 6 need 14 free, or both go
    // to the next page.
    return !data.header || printBand(*data.header, Scope::Data, -1, data.band->height);
}

bool ReportRenderer::Run::closeData(CompiledBand &data)
{
    const bool ok = !data.footer || printBand(*data.footer, Scope::Data);
    if (ok) {
        m_scopeBand = nullptr;
        // Takes off the band opened last, so a detail has to close before its master does.
        m_openData.pop_back();
    }
    return ok;
}

bool ReportRenderer::Run::printMaster(CompiledBand &master)
{
    QString why;
    ReportRowSource *rows = dataSet(master.band->dataset, why);
    if (!rows)
        return failBand(master, why);
    m_currentMaster = &master;
    QVariantList open;
    QVariantList current;
    bool first = true;
    m_line = 0;
    for (rows->first(); !rows->atEnd(); rows->next()) {
        if (first && !openData(master))
            return false;
        if (!groupValues(master, current))
            return false;
        int changed = first ? 0 : int(current.size());
        // The outermost difference decides: with groups region and town, going from North, York to
        // North, Leeds gives 1 and closes the town alone, while South, York gives 0 and closes
        // both.
        for (int i = 0; !first && i < current.size(); ++i) {
            if (current.at(i) != open.at(i)) {
                changed = i;
                break;
            }
        }
        if (!first && changed < current.size()) {
            // Footers print with the last row of their group current.
            rows->prior();
            const bool ok = closeGroups(master, changed);
            // Back to the new row, which the headers below read.
            rows->next();
            if (!ok)
                return false;
        }
        for (int i = changed; i < current.size(); ++i) {
            const int level = master.groups[size_t(i)];
            m_groupAcc[size_t(level)].assign(m_aggregates.size(), Accumulator());
            // A group header goes to the next page with the group's first row.
            if (!printBand(*m_groupHeaders[size_t(level)], Scope::Group, level, master.band->height))
                return false;
        }
        open = current;
        first = false;
        ++m_line;
        if (!printRow(master))
            return false;
        for (CompiledBand *detail : master.details) {
            if (!printDetail(master, *detail))
                return false;
        }
    }
    if (first)
        return true;
    if (!closeGroups(master, 0))
        return false;
    // The last row stays current for the footer, whose sums are the master's whole run.
    return closeData(master);
}

bool ReportRenderer::Run::printDetail(const CompiledBand &master, CompiledBand &detail)
{
    QString why;
    ReportRowSource *rows = dataSet(detail.band->dataset, why);
    if (!rows)
        return failBand(detail, why);
    std::vector<int> matching;
    if (!detail.band->masterField.isEmpty() || !detail.band->detailField.isEmpty()) {
        const FieldRef masterKey = resolveField(master.band->dataset, detail.band->masterField, why);
        // Skipped when the master key failed, so why keeps that message.
        const FieldRef detailKey = masterKey.source ? resolveField(detail.band->dataset, detail.band->detailField, why) : FieldRef();
        if (!detailKey.source)
            return failBand(detail, why);
        // Built under the first master row and kept for the run: detail keys A, B, A give A the
        // rows 1 and 3, and B row 2.
        if (!detail.index) {
            detail.index.emplace();
            for (rows->first(); !rows->atEnd(); rows->next())
                (*detail.index)[keyText(detailKey.source->value(detailKey.index))].push_back(rows->rowNumber());
        }
        const auto it = detail.index->constFind(keyText(masterKey.source->value(masterKey.index)));
        if (it != detail.index->constEnd())
            matching = it.value();
    } else {
        // Read through the cursor: a dataset may still be fetching rows it does not count yet.
        for (rows->first(); !rows->atEnd(); rows->next())
            matching.push_back(rows->rowNumber());
    }
    if (matching.empty())
        return true;
    const int masterLine = m_line;
    m_line = 0;
    for (int row : matching) {
        rows->seek(row);
        // Opens after the seek, so the header reads the first matching row; with no match neither
        // header nor footer prints.
        if (m_line == 0 && !openData(detail))
            return false;
        ++m_line;
        if (!printRow(detail))
            return false;
    }
    // The footer prints with the run's last row current.
    if (!closeData(detail))
        return false;
    // The detail numbered its own rows from 1; the master's count goes on from where it was.
    m_line = masterLine;
    return true;
}

QString ReportRenderer::Run::keyText(const QVariant &value)
{
    // An integer 5 and a decimal 5.00 both become "5" and match; text stays as it is, so "05" does
    // not.
    if (Decimal::holds(value))
        return QString::number(value.toDouble(), 'g', 17);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}
