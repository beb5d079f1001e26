#pragma once

#include "printing/engine/renderedpage.h"

#include <QList>
#include <QString>

class QFont;
class QPagedPaintDevice;
struct FontSpec;
class QPainter;

// The font of a layout's font description.
QFont fontOf(const FontSpec &spec);

// How a page's texts are measured. A screen shows a page at 96 dpi or so, where a font's
// pixel size and glyph widths are rounded up to whole pixels: a line of digits comes out a few
// percent wider than on paper, enough for the box of a total that fits on paper to cut its first
// digit. A preview asks for paper metrics; printers and PDFs measure at their own resolution
// (the PDF writer matches that).
enum class PageText { DeviceMetrics, PaperMetrics };

// Draws a page with its top left corner at the painter's origin, at the device's resolution
// (millimetres to device pixels); a caller zooms by scaling the painter.
void paintPage(QPainter &painter, const RenderedPage &page, PageText textMetrics = PageText::DeviceMetrics);

// Draws the pages onto a paged device (a QPdfWriter, or a QPrinter for the printer back end), each
// with its own paper size and no margins; the device must not be painted on yet.
bool paintPages(QPagedPaintDevice &device, const QList<RenderedPage> &pages, QString *error);

// Writes the pages as one PDF file; text stays text. The file appears only when complete. Pages of
// text, lines, fills and barcodes are written by the report engine's own PDF writer; documents with
// pictures or translucent colours go through Qt's PDF engine, as writePdfWithQt does.
bool writePdf(const QList<RenderedPage> &pages, const QString &fileName, QString *error, const QString &title = QString());

// The same file through Qt's PDF engine (QPdfWriter and the painter), every kind of page.
bool writePdfWithQt(const QList<RenderedPage> &pages, const QString &fileName, QString *error, const QString &title = QString());
