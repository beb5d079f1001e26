#pragma once

#include "printing/engine/renderedpage.h"

#include <QList>
#include <QString>
#include <QStringList>

// A prepared report taken apart into rows, for the CSV and spreadsheet exports of a preview:
// one row per printed data band, its texts from left to right (a band that went on over a page
// break stays one row). Headers, footers and totals are not rows.
QList<QStringList> ReportRows(const QList<RenderedPage> &pages);

// A cell of a delimited text: in double quotes (inner quotes doubled) when it holds the
// separator, a quote or a line break.
QString DelimitedCell(const QString &text, QChar separator);

// The rows as text separated by ";" (a cell holding ";", a quote or a line break in double
// quotes, inner quotes doubled), each line ending in CR LF, written as UTF-8 in one go. False
// when the file cannot be written.
bool WriteReportCsv(const QList<RenderedPage> &pages, const QString &fileName);
// The rows as a spreadsheet of text cells from row 0, column 0.
bool WriteReportXls(const QList<RenderedPage> &pages, const QString &fileName);
