/*
 * Turns a text into barcode rectangles by having libzint build its vector drawing and then fitting
 * that drawing to the caller's size. The rectangles are walked twice, first for their common
 * extent and then to shift and scale them.
 */
#include "printing/engine/barcode.h"

#include <zint.h>

#include <limits>
#include <memory>

std::optional<BarcodeBars> encodeBarcode(ReportObject::Symbology symbology, const QString &value, double moduleWidth,
                                         double height, QString *error)
{
    // The deleter releases the symbol and its vector on every return, so the rectangles are copied
    // into the result first.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        if (error)
            *error = QStringLiteral("out of memory");
        return std::nullopt;
    }
    symbol->symbology = symbology == ReportObject::Symbology::Postnet ? BARCODE_POSTNET : BARCODE_CODE128;
    symbol->show_hrt = 0; // the text under the bars is drawn as text, so it stays searchable
    symbol->input_mode = UNICODE_MODE;
    const QByteArray data = value.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                                     int(data.size()), 0);
    // Return codes below ZINT_ERROR are warnings, and the symbol is still drawn.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        if (error)
            *error = QStringLiteral("cannot encode \"%1\": %2").arg(value, QString::fromUtf8(symbol->errtxt));
        return std::nullopt;
    }
    // libzint's own units differ by symbology; map the bars' extent onto modules and height.
    float minX = std::numeric_limits<float>::max();
    float minY = minX;
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = maxX;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        minX = qMin(minX, r->x);
        minY = qMin(minY, r->y);
        maxX = qMax(maxX, r->x + r->width);
        maxY = qMax(maxY, r->y + r->height);
    }
    BarcodeBars result;
    // A drawing without extent gives an empty result, not an error, and never reaches the
    // divisions below.
    if (maxX <= minX || maxY <= minY)
        return result;
    // The symbol's width counts modules: 100 modules of 0.25 mm make 25 mm, and an extent of 200
    // units then gives sx = 0.125.
    const double width = moduleWidth * symbol->width;
    const double sx = width / double(maxX - minX);
    const double sy = height / double(maxY - minY);
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        result.bars << QRectF((r->x - minX) * sx, (r->y - minY) * sy, r->width * sx, r->height * sy);
    result.size = QSizeF(width, height);
    return result;
}
