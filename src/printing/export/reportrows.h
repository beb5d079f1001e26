#pragma once

#include "printing/engine/renderedpage.h"

#include <QList>
#include <QString>
#include <QStringList>

// A prepared report taken apart into rows, for the CSV and spreadsheet exports of a preview:
// one row per printed data band, its texts from left to right (a band that went on over a page
// break stays one row). Headers, footers and totals are not rows.
QList<QStringList> ReportRows(const QList<RenderedPage> &pages);

// A prepared report as a table for its CSV and spreadsheet files: one field per memo of each
// printed data band (an empty one included), left to right; the titles are those of the page
// header over the fields of the first data band's row, an empty title where none stands over a
// field. A field's title is the header memo that shares most of its width.
struct ReportTable
{
    QStringList titles;
    QList<QStringList> rows;
};
ReportTable ReportExportTable(const QList<RenderedPage> &pages);

// Whether a printed value is a number a spreadsheet should hold as one ("1,600.00", "-3",
// "$25.00", "53.3"), and its value. A text with a leading zero ("02134", a ZIP code) or any other
// character stays text.
bool PrintedNumber(const QString &text, double *value);

// A cell of a delimited text: in double quotes (inner quotes doubled) when it holds the
// separator, a quote or a line break.
QString DelimitedCell(const QString &text, QChar separator);

// The table as text separated by ";", the titles first (a cell holding ";", a quote or a line
// break in double quotes, inner quotes doubled), each line ending in CR LF, written as UTF-8 in
// one go. False when the file cannot be written.
bool WriteReportCsv(const QList<RenderedPage> &pages, const QString &fileName);
// The table as a spreadsheet from row 0, column 0, the titles first: numbers as number cells,
// other values as text cells, empty values as no cell.
bool WriteReportXls(const QList<RenderedPage> &pages, const QString &fileName);
