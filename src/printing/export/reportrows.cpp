#include "printing/export/reportrows.h"

#include "printing/export/datafiles.h"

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
    QString text;
    for (const QStringList &row : ReportRows(pages)) {
        QStringList cells;
        for (const QString &cell : row)
            cells << DelimitedCell(cell, u';');
        text += cells.join(u';') + QStringLiteral("\r\n");
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

bool WriteReportXls(const QList<RenderedPage> &pages, const QString &fileName)
{
    XlsWriter xls;
    if (!xls.open(fileName))
        return false;
    const QList<QStringList> rows = ReportRows(pages);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
            if (!rows.at(r).at(c).isEmpty())
                xls.writeText(int(r), int(c), rows.at(r).at(c));
        }
    }
    return xls.finish();
}
