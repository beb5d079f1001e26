#pragma once

#include "printing/engine/renderedpage.h"

#include <QList>
#include <QString>

class QIODevice;

// Writes report pages as PDF itself: text as TrueType glyph strings of embedded font subsets,
// lines, filled rectangles and barcode bars, laid out exactly as the painter lays them out on a
// PDF device (the same fonts at 600 dots per inch, the same line breaks, kerning, alignment and
// clipping), so that the pages look the same as through Qt's PDF engine. Qt's engine shapes every
// text again and writes one positioned glyph per letter; here texts of plain letters are set from
// glyphs and kerning pairs learnt once per font, and the rest through the same text layout the
// painter uses.
enum class DirectPdf {
    Written,
    Declined, // pages with something this writer leaves to Qt's engine (pictures, translucent colours, fonts it cannot embed)
    Failed,   // the device refused the bytes
};

DirectPdf writeDirectPdf(const QList<RenderedPage> &pages, QIODevice &out, const QString &title, QString *why);
