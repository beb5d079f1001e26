#pragma once

#include "printing/engine/renderedpage.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QString>

#include <array>
#include <memory>
#include <unordered_map>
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

class Fonts;

// A font description at the device's resolution, with what the plain-text path has learnt of it:
// each plain character's glyph and advance, and for each pair of them the kerning the shaper puts
// between them (or that the pair is not plain: a ligature, a substitution, a mark).
class SpecFont
{
public:
    SpecFont(const FontSpec &spec, const QPaintDevice *device, Fonts &fonts);

    const FontSpec spec;
    QFont font;
    Face *face = nullptr;
    double size = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double underlinePos = 0;
    double lineWidth = 0;
    bool plainUsable = false;

    // Plain characters' glyphs and x positions from the text's start; false when the text needs
    // the full layout. advance gets the pen's advance over the text, width the layout's width of
    // it (the advance and the ink of the last glyph beyond it).
    bool shapePlain(const QString &text, bool wrapped, std::vector<Glyph> &glyphs, double *advance, double *width);

private:
    static constexpr int kTable = 256;
    struct CharInfo
    {
        quint32 glyph = 0;
        double advance = 0;
        double overhang = 0; // ink beyond the advance, counted in a line's width when last
        qint8 state = 0; // 0 not learnt, 1 plain, -1 not plain
    };
    static constexpr float kUnknown = 1e30f;
    static constexpr float kNotPlain = -1e30f;

    const CharInfo &charInfo(char16_t c);
    float pairKern(char16_t a, char16_t b);
    float learnPair(char16_t a, char16_t b);

    const QPaintDevice *m_device;
    std::array<CharInfo, kTable> m_chars{};
    std::vector<float> m_pairs; // kTable x kTable
};

// The fonts of one document: the font descriptions met and the faces (font files) behind them.
class Fonts
{
public:
    explicit Fonts(QString *why);

    const QPaintDevice *device() const { return &m_device; }

    SpecFont *forSpec(const FontSpec &spec);

    // The face of a raw font, registered on first sight; null when it cannot be embedded.
    Face *faceOf(const QRawFont &raw);

    void declined(const QString &why)
    {
        if (m_ok && m_why)
            *m_why = why;
        m_ok = false;
    }
    bool ok() const { return m_ok; }

    std::vector<std::unique_ptr<Face>> &faces() { return m_faces; }

private:
    QImage m_device;
    QString *m_why;
    bool m_ok = true;
    std::vector<std::unique_ptr<SpecFont>> m_specs;
    SpecFont *m_last = nullptr;
    std::vector<std::unique_ptr<Face>> m_faces;
    QHash<QString, Face *> m_faceByKey;
    Face *m_lastFace = nullptr;
    QString m_lastFaceKey;
};

// Lays out report texts. Texts of plain letters, digits and punctuation are set from each font's
// glyphs and the kerning between pairs of them, learnt once per font from Qt's text layout
// itself; the others go through that layout as the painter's drawText(rect, flags, text) does.
class TextSetter
{
public:
    // why gets the reason when a font cannot be embedded or would be synthesized.
    explicit TextSetter(QString *why);
    TextSetter(const TextSetter &) = delete;
    TextSetter &operator=(const TextSetter &) = delete;

    // The text's glyph runs in device dots (the primitive's rect is in millimetres); false when
    // a font it needs cannot be written.
    bool layout(const TextPrimitive &text, TextLayoutResult &out);
    // False once a font turned out to be one the writer leaves to Qt's engine.
    bool ok() const { return m_fonts.ok(); }
    // The faces met so far, in the order they were met.
    std::vector<std::unique_ptr<Face>> &faces() { return m_fonts.faces(); }

private:
    // Texts the full layout sets recur (a vendor's, an office's or a yard's name on every row):
    // their glyphs are kept, relative to the box, for the same text, font, flags and box size.
    struct CacheKey
    {
        QString text;
        const SpecFont *font;
        int flags;
        qint64 width;
        qint64 height;
        bool operator==(const CacheKey &) const = default;
    };
    struct CacheKeyHash
    {
        size_t operator()(const CacheKey &k) const
        {
            return qHashMulti(0, k.text, quintptr(k.font), k.flags, k.width, k.height);
        }
    };
    // A text as the full layout set it, apart from where its box is: each line's runs with the
    // line's offsets in the box (placed through Qt's fixed point as drawText places them) and the
    // glyphs' positions from there.
    struct Cached
    {
        bool clip = false;
        struct Run
        {
            Face *face;
            double size;
            double lineX;
            double lineY;
            std::vector<Glyph> glyphs;
        };
        std::vector<Run> runs;
        struct Underline
        {
            double lineX, lineY, x, baseline, width;
        };
        std::vector<Underline> underlines;
    };
    static constexpr size_t kCacheSize = 4096;

    void addUnderline(TextLayoutResult &out, const SpecFont *sf, double x, double baseline, double width);
    bool layoutCached(const TextPrimitive &t, const QRectF &r, SpecFont *sf, TextLayoutResult &out);
    bool layoutFully(const TextPrimitive &t, const QRectF &r, SpecFont *sf, Cached &out);
    void place(const Cached &cached, const QRectF &r, const SpecFont *sf, TextLayoutResult &out);
    void mapGlyphsToText(Face *face, const QString &text, const QList<quint32> &glyphs);

    Fonts m_fonts;
    std::vector<Glyph> m_glyphs;
    std::unordered_map<CacheKey, Cached, CacheKeyHash> m_cache;
};

} // namespace pdftext
