#pragma once

#include "printing/engine/renderedpage.h"

#include <QHash>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

// Texts of report pages set as glyphs for the engine's own PDF writer (pdfwriter.cpp), placed as
// Qt's painter places them on a PDF device; see TextSetter.
namespace pdftext {

constexpr int kResolution = 600; // device dots per inch, as Qt's engine is given
constexpr double kScale = kResolution / 25.4; // dots per millimetre

// One font file embedded as a subset: the glyphs the pages used, their widths and the text each
// stands for (so that the text can be copied and searched).
struct Face
{
    QRawFont raw;
    QByteArray resource; // "F3"
    QByteArray baseName; // "DejaVuSans-Bold"
    std::vector<bool> used;
    std::vector<float> widths; // per glyph, thousandths of the em; < 0 not known yet

    double width(quint32 glyph)
    {
        if (glyph >= widths.size())
            widths.resize(glyph + 1, -1.0f);
        if (widths[glyph] < 0) {
            const QList<QPointF> a = raw.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics);
            widths[glyph] = a.isEmpty() ? 0.0f : float(a.first().x() * 1000.0 / raw.pixelSize());
        }
        return widths[glyph];
    }

    // The glyph is on a page; c (when not null) is the character it was set for.
    void use(quint32 glyph, QChar c)
    {
        if (glyph >= used.size()) {
            used.resize(glyph + 1, false);
            single.resize(glyph + 1, 0);
        }
        used[glyph] = true;
        if (single[glyph] == 0 && !c.isNull() && !multi.contains(glyph))
            single[glyph] = c.unicode();
    }

    bool hasText(quint32 glyph) const { return (glyph < single.size() && single[glyph] != 0) || multi.contains(glyph); }

    // The text the glyph stands for, when none is known yet.
    void mapText(quint32 glyph, const QString &text)
    {
        if (text.isEmpty() || hasText(glyph))
            return;
        if (text.size() == 1) {
            if (glyph >= single.size()) {
                used.resize(glyph + 1, false);
                single.resize(glyph + 1, 0);
            }
            single[glyph] = text.at(0).unicode();
        } else {
            multi.insert(glyph, text);
        }
    }

    QString text(quint32 glyph) const
    {
        if (glyph < single.size() && single[glyph] != 0)
            return QString(QChar(single[glyph]));
        return multi.value(glyph);
    }

private:
    std::vector<char16_t> single; // per glyph, 0 for none
    QHash<quint32, QString> multi; // ligatures
};

struct Glyph
{
    quint32 index;
    double x;
    double y;
};

// A run of glyphs of one face at one size, placed absolutely in device dots.
struct PlacedRun
{
    Face *face;
    double size;
    std::vector<Glyph> glyphs;
};

// A laid out text: its runs, the box Qt's painter measures for it and whether it clips.
struct TextLayoutResult
{
    // runs[0 .. count - 1]; the vectors stay allocated from text to text.
    std::vector<PlacedRun> runs;
    size_t count = 0;
    bool clip = false;

    PlacedRun &add(Face *face, double size)
    {
        if (count == runs.size())
            runs.emplace_back();
        PlacedRun &run = runs[count++];
        run.face = face;
        run.size = size;
        run.glyphs.clear();
        return run;
    }

    struct Underline
    {
        double x1, x2, y, width;
    };
    std::vector<Underline> underlines;
};


// Lays out report texts. Texts of plain letters, digits and punctuation are set from each font's
// glyphs and the kerning between pairs of them, learnt once per font from Qt's text layout
// itself; the others go through that layout as the painter's drawText(rect, flags, text) does.
class TextSetter
{
public:
    // why gets the reason when a font cannot be embedded or would be synthesized.
    explicit TextSetter(QString *why);
    ~TextSetter();
    TextSetter(const TextSetter &) = delete;
    TextSetter &operator=(const TextSetter &) = delete;

    // The text's glyph runs in device dots (the primitive's rect is in millimetres); false when
    // a font it needs cannot be written.
    bool layout(const TextPrimitive &text, TextLayoutResult &out);
    // False once a font turned out to be one the writer leaves to Qt's engine.
    bool ok() const;
    // The faces met so far, in the order they were met.
    std::vector<std::unique_ptr<Face>> &faces();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace pdftext
