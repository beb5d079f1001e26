#pragma once

#include "printing/engine/layout.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

#include <variant>

// Pages as the renderer makes them: positioned primitives in millimetres from the top left
// corner of the paper. Preview, printing and PDF all draw these same pages.

struct TextPrimitive
{
    QRectF rect;
    QString text;
    FontSpec font;
    int flags = 0; // Qt::Alignment and Qt::TextWordWrap
    QColor color = Qt::black;
    QString object; // the layout object it came from
};

struct FillPrimitive
{
    QRectF rect;
    QColor color;
};

struct LinePrimitive
{
    QLineF line;
    double width = 0.2;
    QColor color = Qt::black;
};

struct ImagePrimitive
{
    QRectF rect;
    QImage image;
    QString object;
};

struct BarcodePrimitive
{
    QRectF rect;
    QList<QRectF> bars; // absolute, in millimetres
    QString value;
    ReportObject::Symbology symbology = ReportObject::Symbology::Code128;
    QString object;
};

using PagePrimitive = std::variant<TextPrimitive, FillPrimitive, LinePrimitive, ImagePrimitive, BarcodePrimitive>;

// A memo of a printed band with the text it printed there, empty texts included: the exports
// of a report make one field of each, so that an empty value keeps its column.
struct PrintedCell
{
    QString object;
    double left = 0; // mm from the paper's left edge
    double top = 0;  // mm from the band's top
    double width = 0;
    QString text;
};

// A band as it was printed on a page: the items it drew are items[first] up to items[last - 1].
// A band that goes on over a page break has one entry per page, the later ones continued (their
// cells stay with the first).
struct PrintedBand
{
    Band::Type type = Band::Type::MasterData;
    QString name;
    int first = 0;
    int last = 0;
    bool continued = false;
    QList<PrintedCell> cells;

    bool isData() const { return type == Band::Type::MasterData || type == Band::Type::DetailData; }
};

struct RenderedPage
{
    QSizeF size; // paper, mm
    QList<PagePrimitive> items;
    // The bands in the order they were printed (for exports that take a report apart by rows).
    QList<PrintedBand> bands;

    // The texts on the page in drawing order (for tests and find in the preview).
    QStringList texts() const;
};
