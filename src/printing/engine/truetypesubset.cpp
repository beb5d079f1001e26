/*
 * Rebuilds a font file from the tables a QRawFont hands out. subsetTrueType() follows composite
 * glyphs to find all the outlines needed, writes new glyf and loca tables, blanks the metrics of
 * the other glyphs, patches head and maxp to match, and last lays out the table directory with its
 * checksums. truetypeEmbeddable() has to hold first, since the patches count on a head table of
 * full length. Numbers in the tables are big-endian and go through the small helpers at the top.
 */
#include "printing/engine/truetypesubset.h"

#include <algorithm>
#include <map>

namespace {

quint16 u16(const QByteArray &d, qsizetype at)
{
    // A read past the end gives 0, so a missing or short table reads as zeros.
    if (at + 2 > d.size())
        return 0;
    return quint16((quint8(d[at]) << 8) | quint8(d[at + 1]));
}

quint32 u32(const QByteArray &d, qsizetype at)
{
    return (quint32(u16(d, at)) << 16) | u16(d, at + 2);
}

void put16(QByteArray &d, qsizetype at, quint16 v)
{
    d[at] = char(v >> 8);
    d[at + 1] = char(v);
}

void append16(QByteArray &d, quint16 v)
{
    d.append(char(v >> 8));
    d.append(char(v));
}

void append32(QByteArray &d, quint32 v)
{
    append16(d, quint16(v >> 16));
    append16(d, quint16(v));
}

// Sums the data as big-endian 32-bit words, wrapping on overflow, with a short last word filled up
// with zeros: the bytes 00 00 00 01 02 give 0x00000001 + 0x02000000 = 0x02000001. Padding a table
// with zeros to a multiple of 4 therefore leaves its sum unchanged.
quint32 checksum(const QByteArray &d)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < d.size(); i += 4) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b)
            word = (word << 8) | (i + b < d.size() ? quint8(d[i + b]) : 0);
        sum += word;
    }
    return sum;
}

// A glyph without its hinting instructions: the font's hinting programs are not embedded, and
// the viewer is to draw the outlines as Qt's engine's subsets have them.
QByteArray withoutInstructions(const QByteArray &glyph)
{
    // Too short for a glyph header, which also covers the empty glyph. The bytes are copied
    // because the caller passes a view into the glyf table.
    if (glyph.size() < 10)
        return QByteArray(glyph.constData(), glyph.size());
    const qint16 contours = qint16(u16(glyph, 0));
    if (contours >= 0) {
        // After the 10-byte header comes one 16-bit end point per contour, then the instruction
        // length. With 2 contours the length is at 14 and the instructions start at 16; the flags
        // and coordinates after them are kept.
        const qsizetype lengthAt = 10 + 2 * qsizetype(contours);
        const quint16 length = u16(glyph, lengthAt);
        if (lengthAt + 2 + length > glyph.size())
            return QByteArray(glyph.constData(), glyph.size());
        QByteArray out(glyph.constData(), lengthAt);
        append16(out, 0);
        out.append(glyph.constData() + lengthAt + 2 + length, glyph.size() - lengthAt - 2 - length);
        return out;
    }
    QByteArray out(glyph.constData(), glyph.size());
    // A composite glyph is a chain of component records: flags, glyph number, two offsets of one
    // or two bytes each, and an optional scale of 2, 4 or 8 bytes. Flags 0x0029 mean wide offsets,
    // one scale and another record to come, so the next one is 4 + 4 + 2 = 10 bytes on.
    qsizetype at = 10;
    for (;;) {
        if (at + 4 > out.size())
            return out;
        const quint16 flags = u16(out, at);
        const bool more = flags & 0x0020;
        // Instructions follow the last component, so clearing its flag and cutting the glyph after
        // that record removes them.
        if (!more && (flags & 0x0100)) {
            put16(out, at, flags & ~0x0100);
            qsizetype end = at + 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                end += 2;
            else if (flags & 0x0040)
                end += 4;
            else if (flags & 0x0080)
                end += 8;
            out.truncate(qMin(end, out.size()));
            return out;
        }
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008)
            at += 2;
        else if (flags & 0x0040)
            at += 4;
        else if (flags & 0x0080)
            at += 8;
        if (!more)
            return out;
    }
}

} // namespace

TrueTypeStyle truetypeStyle(const QRawFont &font)
{
    TrueTypeStyle style;
    const QByteArray head = font.fontTable("head");
    const QByteArray os2 = font.fontTable("OS/2");
    const quint16 macStyle = u16(head, 44);
    // Either the style bit in head or a weight class of 600 and up in OS/2 makes the face bold.
    style.bold = (macStyle & 0x1) || (os2.size() >= 6 && u16(os2, 4) >= 600);
    // fsSelection: italic (bit 0) or oblique (bit 9).
    style.italic = (macStyle & 0x2) || (os2.size() >= 64 && (u16(os2, 62) & 0x0201));
    return style;
}

bool truetypeEmbeddable(const QRawFont &font)
{
    // 54 bytes is a whole head table; subsetTrueType() patches fields in it up to offset 50.
    if (font.fontTable("glyf").isEmpty() || font.fontTable("loca").isEmpty() || font.fontTable("head").size() < 54)
        return false;
    const QByteArray os2 = font.fontTable("OS/2");
    // A font whose OS/2 table is missing or too short for these flags counts as embeddable. The
    // low four bits must equal 2 to refuse, so 0x0006, which also grants a wider right, passes.
    if (os2.size() >= 10) {
        const quint16 fsType = u16(os2, 8);
        // Restricted licence (no embedding at all) or bitmaps only.
        if ((fsType & 0x000f) == 0x0002 || (fsType & 0x0200))
            return false;
    }
    return true;
}

TrueTypeSubset subsetTrueType(const QRawFont &font, const std::vector<quint32> &wanted)
{
    TrueTypeSubset result;
    QByteArray head = font.fontTable("head");
    const QByteArray maxp = font.fontTable("maxp");
    const QByteArray hhea = font.fontTable("hhea");
    QByteArray hmtx = font.fontTable("hmtx");
    const QByteArray loca = font.fontTable("loca");
    const QByteArray glyf = font.fontTable("glyf");
    const QByteArray os2 = font.fontTable("OS/2");
    // A size read as 0 is raised to 16, the smallest the format allows.
    result.unitsPerEm = qMax<int>(16, u16(head, 18));
    const bool longOffsets = u16(head, 50) != 0;
    const quint32 numGlyphs = u16(maxp, 4);
    // Finds a glyph's bytes in glyf from its own loca entry and the next one. Short entries hold
    // half the offset, so 150 stands for byte 300. A range that runs backwards or beyond the table
    // becomes empty.
    auto glyphRange = [&](quint32 g, quint32 *from, quint32 *to) {
        if (g >= numGlyphs) {
            *from = *to = 0;
            return;
        }
        if (longOffsets) {
            *from = u32(loca, 4 * g);
            *to = u32(loca, 4 * (g + 1));
        } else {
            *from = 2u * u16(loca, 2 * g);
            *to = 2u * u16(loca, 2 * (g + 1));
        }
        if (*to < *from || *to > quint32(glyf.size()))
            *from = *to = 0;
    };

    // The glyphs asked for, glyph 0, and the parts of composite glyphs.
    std::vector<bool> keep(numGlyphs, false);
    std::vector<quint32> pending(wanted.begin(), wanted.end());
    pending.push_back(0);
    while (!pending.empty()) {
        const quint32 g = pending.back();
        pending.pop_back();
        if (g >= numGlyphs || keep[g])
            continue;
        // Marked before its components are queued, so composites that refer to each other cannot
        // loop.
        keep[g] = true;
        quint32 from, to;
        glyphRange(g, &from, &to);
        // A negative contour count marks a composite glyph; others have no parts to follow.
        if (to - from < 10 || qint16(u16(glyf, from)) >= 0)
            continue;
        qsizetype at = from + 10;
        for (;;) {
            if (at + 4 > qsizetype(to))
                break;
            const quint16 flags = u16(glyf, at);
            pending.push_back(u16(glyf, at + 2));
            at += 4;
            at += (flags & 0x0001) ? 4 : 2;
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            if (!(flags & 0x0020))
                break;
        }
    }

    QByteArray newGlyf;
    QByteArray newLoca;
    // The subset's own bounding box: viewers size their glyph caches from it, and the whole
    // font's (several ems wide for some) makes them draw large text without smoothing.
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool anyOutline = false;
    for (quint32 g = 0; g < numGlyphs; ++g) {
        // Every glyph gets an entry, kept or not, so the numbering holds. If glyph 0 takes 30
        // bytes, padded to 32, and glyph 1 is left out, the entries for 0, 1 and 2 are 0, 32 and
        // 32, which makes glyph 1 empty.
        append32(newLoca, quint32(newGlyf.size()));
        if (!keep[g])
            continue;
        quint32 from, to;
        glyphRange(g, &from, &to);
        if (to - from >= 10) {
            const int gx0 = qint16(u16(glyf, from + 2)), gy0 = qint16(u16(glyf, from + 4));
            const int gx1 = qint16(u16(glyf, from + 6)), gy1 = qint16(u16(glyf, from + 8));
            // The first outline sets the box outright; merging it with the initial zeros would
            // stretch the box to the origin.
            if (!anyOutline) {
                xMin = gx0, yMin = gy0, xMax = gx1, yMax = gy1;
                anyOutline = true;
            } else {
                xMin = qMin(xMin, gx0), yMin = qMin(yMin, gy0), xMax = qMax(xMax, gx1), yMax = qMax(yMax, gy1);
            }
        }
        newGlyf.append(withoutInstructions(QByteArray::fromRawData(glyf.constData() + from, to - from)));
        while (newGlyf.size() % 4)
            newGlyf.append('\0');
    }
    // One entry more than there are glyphs, as the last glyph's end is read from it.
    append32(newLoca, quint32(newGlyf.size()));

    // Metrics of the glyphs left out are zeroed: they cost nothing once compressed.
    const quint32 longMetrics = u16(hhea, 34);
    for (quint32 g = 0; g < numGlyphs; ++g) {
        if (keep[g])
            continue;
        // The first longMetrics glyphs have 4 bytes each, an advance and a side bearing, the rest
        // a 2-byte bearing only. With 3 long entries, glyph 5 is at 12 + 4 = 16.
        const qsizetype at = g < longMetrics ? qsizetype(4 * g) : qsizetype(4 * longMetrics + 2 * (g - longMetrics));
        const int width = g < longMetrics ? 4 : 2;
        if (at + width <= hmtx.size())
            std::fill(hmtx.begin() + at, hmtx.begin() + at + width, '\0');
    }

    put16(head, 50, 1); // long offsets in the new loca
    put16(head, 36, quint16(qint16(xMin)));
    put16(head, 38, quint16(qint16(yMin)));
    put16(head, 40, quint16(qint16(xMax)));
    put16(head, 42, quint16(qint16(yMax)));
    result.xMin = xMin;
    result.yMin = yMin;
    result.xMax = xMax;
    result.yMax = yMax;
    // Without the hinting programs nothing is to be rounded for them: no integer sizes forced, no
    // zones, storage or functions (else a viewer's rasteriser hints what it can and the glyphs
    // of large texts come out unsmoothed).
    put16(head, 16, u16(head, 16) & 0x0003);
    QByteArray maxpOut = maxp;
    // Only the longer form of maxp has these limits. The component limits at 28 and 30 stay, since
    // composite glyphs are kept.
    if (maxpOut.size() >= 32) {
        put16(maxpOut, 14, 1);
        for (qsizetype at = 16; at < 28; at += 2)
            put16(maxpOut, at, 0);
    }
    // The file checksum field must be zero while the sums below are taken; it is filled in at the
    // end.
    head[8] = head[9] = head[10] = head[11] = '\0';

    // The map's byte order gives the directory its required order by tag, with OS/2 ahead of the
    // lower-case names.
    std::map<QByteArray, QByteArray> tables;
    tables["glyf"] = newGlyf;
    tables["head"] = head;
    tables["hhea"] = hhea;
    tables["hmtx"] = hmtx;
    tables["loca"] = newLoca;
    tables["maxp"] = maxpOut;
    if (!os2.isEmpty())
        tables["OS/2"] = os2;

    const quint16 count = quint16(tables.size());
    // Search hints for the directory: 7 tables give a largest power of two of 4, so searchRange is
    // 64, entrySelector 2 and the last value 112 - 64 = 48.
    quint16 searchRange = 1;
    quint16 entrySelector = 0;
    while (searchRange * 2 <= count) {
        searchRange *= 2;
        ++entrySelector;
    }
    searchRange *= 16;
    QByteArray out;
    append32(out, 0x00010000);
    append16(out, count);
    append16(out, searchRange);
    append16(out, entrySelector);
    append16(out, quint16(count * 16 - searchRange));
    // Table offsets count from the start of the file, past the header and directory: 12 + 16 * 7 =
    // 124 for 7 tables.
    quint32 offset = 12 + 16 * count;
    QByteArray body;
    qsizetype headAt = -1;
    for (const auto &[tag, data] : tables) {
        out.append(tag.leftJustified(4, ' ', true));
        append32(out, checksum(data));
        append32(out, offset + quint32(body.size()));
        // The length without padding; only the body is filled up to 4 bytes, which keeps the next
        // table aligned.
        append32(out, quint32(data.size()));
        if (tag == "head")
            headAt = offset + body.size();
        body.append(data);
        while (body.size() % 4)
            body.append('\0');
    }
    out.append(body);
    if (headAt >= 0) {
        // With this value in the zeroed field, the checksum of the whole file comes to 0xB1B0AFBA.
        const quint32 adjust = 0xB1B0AFBAu - checksum(out);
        out[headAt + 8] = char(adjust >> 24);
        out[headAt + 9] = char(adjust >> 16);
        out[headAt + 10] = char(adjust >> 8);
        out[headAt + 11] = char(adjust);
    }
    result.data = out;
    return result;
}
