#pragma once

#include "printing/engine/layout.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// The bars of one barcode symbol in millimetres, from the top left corner of the symbol.
struct BarcodeBars
{
    QList<QRectF> bars;
    QSizeF size;
};

// Encodes a value with libzint; the bars fill the height, each module moduleWidth wide. Null
// with libzint's message when the value cannot be encoded (POSTNET takes digits only).
std::optional<BarcodeBars> encodeBarcode(ReportObject::Symbology symbology, const QString &value, double moduleWidth,
                                         double height, QString *error);
