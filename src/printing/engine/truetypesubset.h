#pragma once

#include <QByteArray>
#include <QRawFont>

#include <vector>

// A TrueType font cut down to the glyphs a document uses, for embedding: the glyphs keep their
// numbers (the others are left empty), the hinting programs and the character map are left out
// as the page text addresses glyphs by number.
struct TrueTypeSubset
{
    QByteArray data;
    int unitsPerEm = 1000;
    int xMin = 0;
    int yMin = 0;
    int xMax = 0;
    int yMax = 0;
};

// Whether the font file's own face is bold and slanted (not what a QRawFont reports: that is
// the style asked for, which Qt synthesizes where the file lacks it).
struct TrueTypeStyle
{
    bool bold = false;
    bool italic = false;
};
TrueTypeStyle truetypeStyle(const QRawFont &font);

// True when the font has TrueType outlines and its licence bits allow embedding.
bool truetypeEmbeddable(const QRawFont &font);

// The glyphs' outlines (with those composite glyphs are made of, and glyph 0).
TrueTypeSubset subsetTrueType(const QRawFont &font, const std::vector<quint32> &glyphs);
