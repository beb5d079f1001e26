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

struct RenderedPage
{
    QSizeF size; // paper, mm
    QList<PagePrimitive> items;

    // The texts on the page in drawing order (for tests and find in the preview).
    QStringList texts() const;
};
