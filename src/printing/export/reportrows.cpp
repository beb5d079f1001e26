#include "printing/export/reportrows.h"

#include "frame/datamodule/datafiles.h"

#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

QList<QStringList> ReportRows(const QList<RenderedPage> &pages)
{
    QList<QStringList> rows;
    for (const RenderedPage &page : pages) {
        for (const PrintedBand &band : page.bands) {
            if (!band.isData())
                continue;
            QList<const TextPrimitive *> texts;
            for (int i = band.first; i < band.last && i < page.items.size(); ++i) {
                if (const auto *text = std::get_if<TextPrimitive>(&page.items.at(i)))
                    texts << text;
            }
            // Left to right; memos stacked in one column read top to bottom.
            std::stable_sort(texts.begin(), texts.end(), [](const TextPrimitive *a, const TextPrimitive *b) {
                if (qAbs(a->rect.left() - b->rect.left()) > 0.01)
                    return a->rect.left() < b->rect.left();
                return a->rect.top() < b->rect.top();
            });
            QStringList cells;
            for (const TextPrimitive *text : std::as_const(texts))
                cells << text->text;
            if (band.continued && !rows.isEmpty())
                rows.last() << cells;
            else
                rows << cells;
        }
    }
    return rows;
}

namespace {

// A row's fields in reading order: left to right, memos stacked in one column top to bottom.
QList<const PrintedCell *> orderedCells(const PrintedBand &band)
{
    QList<const PrintedCell *> cells;
    for (const PrintedCell &cell : band.cells)
        cells << &cell;
    std::stable_sort(cells.begin(), cells.end(), [](const PrintedCell *a, const PrintedCell *b) {
        if (qAbs(a->left - b->left) > 0.01)
            return a->left < b->left;
        return a->top < b->top;
    });
    return cells;
}

// The shared width of two spans over the wider of them: 1 for the same span, near 0 for a
// title running over the whole page above a narrow field.
double overlapShare(double left1, double width1, double left2, double width2)
{
    const double shared = qMin(left1 + width1, left2 + width2) - qMax(left1, left2);
    const double wider = qMax(width1, width2);
    return shared > 0 && wider > 0 ? shared / wider : 0;
}

// What a group header says of the rows under it: its first memo (top, then left) that prints
// something. "Auction: A123" is the field "A123" under the title "Auction"; a header without
// such a label is the whole text under no title.
std::pair<QString, QString> groupField(const PrintedBand &band)
{
    const PrintedCell *first = nullptr;
    for (const PrintedCell &cell : band.cells) {
        if (cell.text.trimmed().isEmpty())
            continue;
        if (!first || cell.top < first->top - 0.01 || (qAbs(cell.top - first->top) <= 0.01 && cell.left < first->left))
            first = &cell;
    }
    if (!first)
        return {};
    static const QRegularExpression labelled(QStringLiteral("^([^:\n]{1,40}):\\s*(.*)$"), QRegularExpression::DotMatchesEverythingOption);
    const QString text = first->text.trimmed();
    const QRegularExpressionMatch match = labelled.match(text);
    if (match.hasMatch())
        return {match.captured(1).trimmed(), match.captured(2).trimmed()};
    return {QString(), text};
}

} // namespace

ReportTable ReportExportTable(const QList<RenderedPage> &pages)
{
    ReportTable table;
    const PrintedBand *firstData = nullptr;
    const PrintedBand *header = nullptr;
    // The groups a row printed under lead its fields, outermost first, so that a file of several
    // auctions (or sale lines, or vendors) still says which one each row belongs to.
    QStringList groups;
    QStringList groupTitles;
    QHash<QString, QString> groupValues;
    QList<qsizetype> groupsOfRow;
    for (const RenderedPage &page : pages) {
        for (const PrintedBand &band : page.bands) {
            if (band.type == Band::Type::GroupHeader && !band.continued) {
                const auto [title, value] = groupField(band);
                if (!groups.contains(band.name)) {
                    groups << band.name;
                    groupTitles << title;
                }
                groupValues.insert(band.name, value);
                continue;
            }
            if (!band.isData() || band.continued)
                continue;
            if (!firstData) {
                firstData = &band;
                // The page header the first row printed under.
                for (const PrintedBand &above : page.bands) {
                    if (above.type == Band::Type::PageHeader && !above.continued)
                        header = &above;
                }
            }
            QStringList row;
            for (const QString &group : std::as_const(groups))
                row << groupValues.value(group);
            groupsOfRow << groups.size();
            for (const PrintedCell *cell : orderedCells(band))
                row << cell->text;
            table.rows << row;
        }
    }
    if (!firstData)
        return table;
    // A group first seen below earlier rows (rows printed under no group first) left those rows
    // without its field: every row gets one field for every group.
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const qsizetype known = groupsOfRow.at(r);
        for (qsizetype g = known; g < groups.size(); ++g)
            table.rows[r].insert(g, QString());
    }
    table.titles << groupTitles;
    for (const PrintedCell *cell : orderedCells(*firstData)) {
        QString title;
        double best = 0.5;
        double lowest = -1;
        if (header) {
            for (const PrintedCell &above : header->cells) {
                const double share = overlapShare(cell->left, cell->width, above.left, above.width);
                // The closest over the field wins a tie: column titles sit under the report title.
                if (!above.text.isEmpty() && (share > best + 0.01 || (share >= best - 0.01 && above.top > lowest))) {
                    best = qMax(best, share);
                    lowest = above.top;
                    title = above.text;
                }
            }
        }
        table.titles << title;
    }
    return table;
}

bool PrintedNumber(const QString &text, double *value)
{
    static const QRegularExpression number(QStringLiteral("^-?\\$?(0|[1-9][0-9]{0,2}(,[0-9]{3})+|[1-9][0-9]*)(\\.[0-9]+)?$|^-?\\$?0?\\.[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return false;
    QString plain = trimmed;
    plain.remove(u',').remove(u'$');
    bool ok = false;
    const double parsed = plain.toDouble(&ok);
    if (ok && value)
        *value = parsed;
    return ok;
}

QString DelimitedCell(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool WriteReportCsv(const QList<RenderedPage> &pages, const QString &fileName)
{
    const ReportTable table = ReportExportTable(pages);
    const auto line = [](const QStringList &fields) -> QString {
        QStringList cells;
        for (const QString &field : fields)
            cells << DelimitedCell(field, u';');
        return cells.join(u';') + QStringLiteral("\r\n");
    };
    QString text = table.titles.isEmpty() ? QString() : line(table.titles);
    for (const QStringList &row : table.rows)
        text += line(row);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

bool WriteReportXls(const QList<RenderedPage> &pages, const QString &fileName)
{
    const ReportTable table = ReportExportTable(pages);
    XlsWriter xls;
    if (!xls.open(fileName))
        return false;
    int r = 0;
    const auto write = [&xls](int row, const QStringList &fields, bool titles) {
        for (qsizetype c = 0; c < fields.size(); ++c) {
            double number = 0;
            if (fields.at(c).isEmpty())
                continue;
            if (!titles && PrintedNumber(fields.at(c), &number))
                xls.writeNumber(row, int(c), number);
            else
                xls.writeText(row, int(c), fields.at(c));
        }
    };
    if (!table.titles.isEmpty())
        write(r++, table.titles, true);
    for (const QStringList &row : table.rows)
        write(r++, row, false);
    return xls.finish();
}
