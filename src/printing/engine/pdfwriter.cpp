#include "printing/engine/pdfwriter.h"

#include "printing/engine/pageoutput.h"
#include "printing/engine/truetypesubset.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QPageLayout>
#include <QRawFont>
#include <QTextLayout>

#include <zlib.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kResolution = 600; // device dots per inch, as Qt's engine is given
constexpr double kScale = kResolution / 25.4;
constexpr double kPositionSlack = 0.2; // device dots a glyph may sit from the PDF's own advance

// ---------------------------------------------------------------------------------------------
// Numbers and bytes

void appendInt(QByteArray &out, qint64 v)
{
    char buf[24];
    char *end = buf + sizeof buf;
    char *p = end;
    const bool negative = v < 0;
    quint64 u = negative ? quint64(-v) : quint64(v);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        *--p = '-';
    out.append(p, end - p);
}

// Three decimals: a thousandth of a device dot, far below anything a viewer shows.
void appendNum(QByteArray &out, double v)
{
    qint64 m = qint64(std::llround(v * 1000.0));
    if (m < 0) {
        out.append('-');
        m = -m;
    }
    appendInt(out, m / 1000);
    int frac = int(m % 1000);
    if (frac) {
        char buf[4] = {'.', char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
        int n = 4;
        while (buf[n - 1] == '0')
            --n;
        out.append(buf, n);
    }
    out.append(' ');
}

void appendHex4(QByteArray &out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    char buf[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(buf, 4);
}

void appendColor(QByteArray &out, const QColor &c, const char *op)
{
    appendNum(out, c.redF());
    appendNum(out, c.greenF());
    appendNum(out, c.blueF());
    out.append(op);
    out.append('\n');
}

QByteArray utf16Hex(const QString &text)
{
    QByteArray out("<FEFF");
    for (QChar c : text)
        appendHex4(out, c.unicode());
    out.append('>');
    return out;
}

// One compressor for the whole file: a new one per page would take and zero its quarter of a
// megabyte of tables each time.
class Deflater
{
public:
    Deflater() { deflateInit(&m_z, kLevel); }
    ~Deflater() { deflateEnd(&m_z); }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    const QByteArray &operator()(const QByteArray &data)
    {
        deflateReset(&m_z);
        const qsizetype bound = qsizetype(deflateBound(&m_z, uLong(data.size())));
        if (m_out.size() < bound)
            m_out.resize(bound);
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        m_z.avail_in = uInt(data.size());
        m_z.next_out = reinterpret_cast<Bytef *>(m_out.data());
        m_z.avail_out = uInt(m_out.size());
        deflate(&m_z, Z_FINISH);
        m_result = QByteArray::fromRawData(m_out.constData(), qsizetype(m_z.total_out));
        return m_result;
    }

private:
    // Page text compresses to about the same size at the fastest level: it is short and
    // repetitive; the time goes into the slower levels' searches.
    static constexpr int kLevel = 1;
    z_stream m_z{};
    QByteArray m_out;
    QByteArray m_result;
};

// ---------------------------------------------------------------------------------------------
// Fonts

// One font file embedded as a subset: the glyphs the pages used, their widths and the text each
// stands for (so that the text can be copied and searched).
struct Face
{
    QRawFont raw;
    QByteArray resource; // "F3"
    QByteArray baseName; // "DejaVuSans-Bold"
    std::vector<bool> used;
    QHash<quint32, QString> unicode;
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

    void use(quint32 glyph, QChar c)
    {
        if (glyph >= used.size())
            used.resize(glyph + 1, false);
        if (!used[glyph]) {
            used[glyph] = true;
            if (!c.isNull())
                unicode.insert(glyph, QString(c));
        } else if (!c.isNull() && !unicode.contains(glyph)) {
            unicode.insert(glyph, QString(c));
        }
    }
};

QByteArray postScriptName(const QRawFont &raw)
{
    QByteArray name;
    for (QChar c : raw.familyName()) {
        if (c.unicode() > 32 && c.unicode() < 127 && !QByteArrayView("()<>[]{}/%").contains(char(c.unicode())))
            name.append(char(c.unicode()));
    }
    QString style = raw.styleName();
    if (!style.isEmpty() && style != QLatin1String("Book") && style != QLatin1String("Regular")) {
        name.append('-');
        for (QChar c : style) {
            if (c.isLetterOrNumber() && c.unicode() < 127)
                name.append(char(c.unicode()));
        }
    }
    return name.isEmpty() ? QByteArray("Font") : name;
}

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

    // Plain characters' glyphs and x positions from the text's start, and the text's width;
    // false when the text needs the full layout.
    bool shapePlain(const QString &text, std::vector<Glyph> &glyphs, double *width);

private:
    static constexpr int kTable = 256;
    struct CharInfo
    {
        quint32 glyph = 0;
        double advance = 0;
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
    QHash<quint32, float> m_otherPairs;
};

class Fonts
{
public:
    explicit Fonts(QString *why) : m_device(1, 1, QImage::Format_Mono), m_why(why)
    {
        const int dotsPerMeter = qRound(kScale * 1000);
        m_device.setDotsPerMeterX(dotsPerMeter);
        m_device.setDotsPerMeterY(dotsPerMeter);
    }

    const QPaintDevice *device() const { return &m_device; }

    SpecFont *forSpec(const FontSpec &spec)
    {
        if (m_last && m_last->spec == spec)
            return m_last;
        for (const auto &f : m_specs) {
            if (f->spec == spec)
                return m_last = f.get();
        }
        m_specs.push_back(std::make_unique<SpecFont>(spec, &m_device, *this));
        return m_last = m_specs.back().get();
    }

    // The face of a raw font, registered on first sight; null when it cannot be embedded.
    Face *faceOf(const QRawFont &raw)
    {
        const QString key = raw.familyName() + u'\x1f' + raw.styleName() + u'\x1f' + QString::number(raw.weight()) + u'\x1f'
                            + QString::number(int(raw.style()));
        if (m_lastFace && m_lastFaceKey == key)
            return m_lastFace;
        auto it = m_faceByKey.constFind(key);
        Face *face = nullptr;
        if (it != m_faceByKey.constEnd()) {
            face = it.value();
        } else {
            if (!truetypeEmbeddable(raw)) {
                declined(QStringLiteral("the font %1 %2 cannot be embedded as TrueType").arg(raw.familyName(), raw.styleName()));
                m_faceByKey.insert(key, nullptr);
                return nullptr;
            }
            auto f = std::make_unique<Face>();
            f->raw = raw;
            f->resource = "F" + QByteArray::number(qsizetype(m_faces.size() + 1));
            f->baseName = postScriptName(raw);
            face = f.get();
            m_faces.push_back(std::move(f));
            m_faceByKey.insert(key, face);
        }
        m_lastFace = face;
        m_lastFaceKey = key;
        return face;
    }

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

SpecFont::SpecFont(const FontSpec &s, const QPaintDevice *device, Fonts &fonts) : spec(s), m_device(device)
{
    font = QFont(fontOf(spec), device);
    const QFontMetricsF metrics(font, device);
    leading = metrics.leading();
    underlinePos = metrics.underlinePos();
    lineWidth = metrics.lineWidth();
    // The line's ascent and descent as the layout measures them, from a text of one letter.
    QTextLayout layout(QStringLiteral("x"), font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    layout.endLayout();
    ascent = line.ascent();
    descent = line.descent();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() == 1) {
        const QRawFont raw = runs.first().rawFont();
        face = fonts.faceOf(raw);
        size = raw.pixelSize();
        // A style the font family lacks is drawn synthesized by Qt's engine (stroked or slanted):
        // such fonts stay with it.
        const bool boldOk = spec.bold == (raw.weight() >= QFont::DemiBold);
        const bool italicOk = spec.italic == (raw.style() != QFont::StyleNormal);
        if (!boldOk || !italicOk)
            fonts.declined(QStringLiteral("the font %1 has no face of its own for the style asked").arg(spec.family));
        plainUsable = face && boldOk && italicOk;
    }
    m_pairs.assign(size_t(kTable) * kTable, kUnknown);
}

const SpecFont::CharInfo &SpecFont::charInfo(char16_t c)
{
    CharInfo &info = m_chars[c];
    if (info.state != 0)
        return info;
    info.state = -1;
    // Letters, digits, punctuation and symbols of Latin-1; spaces, controls, soft hyphens and
    // the mnemonic '&' are left to the full layout, as are characters the face itself lacks.
    const QChar ch(c);
    if (c < 0x20 || (c >= 0x7f && c < 0xa1) || c == 0xad || c == u'&' || ch.isMark() || !ch.isPrint())
        return info;
    const QList<quint32> glyphs = face->raw.glyphIndexesForString(QString(ch));
    if (glyphs.size() != 1 || glyphs.first() == 0)
        return info;
    const QList<QPointF> advances = face->raw.advancesForGlyphIndexes(glyphs);
    if (c == u' ') {
        // A space alone is no text to lay out; its place between letters is checked pair by pair.
        info.glyph = glyphs.first();
        info.advance = advances.first().x();
        info.state = 1;
        return info;
    }
    // Checked against the layout itself: the glyph of a text of this one character.
    QTextLayout layout(QString(ch), font, m_device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs.first().glyphIndexes() != glyphs || runs.first().rawFont().familyName() != face->raw.familyName()
        || line.ascent() != ascent || line.descent() != descent || !qFuzzyIsNull(runs.first().positions().first().x())
        || line.naturalTextWidth() != advances.first().x())
        return info;
    info.glyph = glyphs.first();
    info.advance = advances.first().x();
    info.state = 1;
    return info;
}

float SpecFont::learnPair(char16_t a, char16_t b)
{
    const CharInfo &ia = charInfo(a);
    const CharInfo &ib = charInfo(b);
    if (ia.state != 1 || ib.state != 1)
        return kNotPlain;
    const QChar pairChars[2] = {QChar(a), QChar(b)};
    const QString pair(pairChars, 2);
    QTextLayout layout(pair, font, m_device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return kNotPlain;
    const QGlyphRun &run = runs.first();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (glyphs.size() != 2 || glyphs[0] != ia.glyph || glyphs[1] != ib.glyph || positions[0].x() != 0
        || positions[0].y() != positions[1].y() || line.ascent() != ascent || line.descent() != descent)
        return kNotPlain;
    const double kern = positions[1].x() - ia.advance;
    // The pair's width as the layout reports it must be the sum: nothing else moved.
    if (line.naturalTextWidth() != positions[1].x() + ib.advance)
        return kNotPlain;
    return float(kern);
}

float SpecFont::pairKern(char16_t a, char16_t b)
{
    if (a < kTable && b < kTable) {
        float &k = m_pairs[size_t(a) * kTable + b];
        if (k == kUnknown)
            k = learnPair(a, b);
        return k;
    }
    const quint32 key = (quint32(a) << 16) | b;
    auto it = m_otherPairs.constFind(key);
    if (it != m_otherPairs.constEnd())
        return it.value();
    return m_otherPairs[key] = kNotPlain;
}

bool SpecFont::shapePlain(const QString &text, std::vector<Glyph> &glyphs, double *width)
{
    glyphs.clear();
    if (!plainUsable || text.isEmpty())
        return false;
    const qsizetype n = text.size();
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.utf16());
    // Spaces at either end count or not in the width by the wrapping mode: the full layout's case.
    if (chars[0] == u' ' || chars[n - 1] == u' ')
        return false;
    double x = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        if (c >= kTable)
            return false;
        const CharInfo &info = m_chars[c].state == 0 ? charInfo(c) : m_chars[c];
        if (info.state != 1)
            return false;
        if (i > 0) {
            const float kern = pairKern(chars[i - 1], c);
            if (kern == kNotPlain)
                return false;
            x += kern;
        }
        glyphs.push_back({info.glyph, x, 0});
        x += info.advance;
    }
    *width = x;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text layout as the painter's drawText(rect, flags, text) does it

bool containsRect(const QRectF &r, const QRectF &b)
{
    return r.contains(b);
}

class TextSetter
{
public:
    explicit TextSetter(Fonts &fonts) : m_fonts(fonts) {}

    bool layout(const TextPrimitive &t, TextLayoutResult &out)
    {
        out.count = 0;
        out.underlines.clear();
        out.clip = false;
        if (t.text.isEmpty())
            return true;
        SpecFont *sf = m_fonts.forSpec(t.font);
        const QRectF r(t.rect.x() * kScale, t.rect.y() * kScale, t.rect.width() * kScale, t.rect.height() * kScale);
        double width = 0;
        if (sf->shapePlain(t.text, m_glyphs, &width) && (!(t.flags & Qt::TextWordWrap) || width < r.width() - 1.0)) {
            const double height = sf->ascent + sf->descent;
            double xoff = 0;
            double yoff = 0;
            if (t.flags & Qt::AlignBottom)
                yoff = r.height() - height;
            else if (t.flags & Qt::AlignVCenter)
                yoff = (r.height() - height) / 2;
            if (t.flags & Qt::AlignRight)
                xoff = r.width() - width;
            else if (t.flags & Qt::AlignHCenter)
                xoff = (r.width() - width) / 2;
            out.clip = !containsRect(r, QRectF(r.x() + xoff, r.y() + yoff, width, height));
            const double x0 = fixed(r.x() + xoff);
            const double baseline = fixed(r.y() + yoff) + sf->ascent;
            PlacedRun &run = out.add(sf->face, sf->size);
            const char16_t *chars = reinterpret_cast<const char16_t *>(t.text.utf16());
            for (size_t i = 0; i < m_glyphs.size(); ++i) {
                sf->face->use(m_glyphs[i].index, QChar(chars[i]));
                run.glyphs.push_back({m_glyphs[i].index, x0 + m_glyphs[i].x, baseline});
            }
            if (t.font.underline)
                addUnderline(out, sf, x0, baseline, width);
            return true;
        }
        return layoutFully(t, r, sf, out);
    }

private:
    // Positions go through Qt's 26.6 fixed point on their way to the engine.
    static double fixed(double v) { return double(int(v * 64.0)) / 64.0; }

    void addUnderline(TextLayoutResult &out, const SpecFont *sf, double x, double baseline, double width)
    {
        const double y = baseline + std::ceil(sf->underlinePos) + 0.5;
        out.underlines.push_back({std::floor(x), std::floor(x + width), y, sf->lineWidth});
    }

    bool layoutFully(const TextPrimitive &t, const QRectF &r, SpecFont *sf, TextLayoutResult &out)
    {
        const int tf = t.flags;
        const bool wordwrap = (tf & Qt::TextWordWrap) || (tf & Qt::TextWrapAnywhere);
        QString text = t.text;
        qsizetype offset = 0;
        for (;;) {
            bool moreVariants = false;
            const qsizetype start = offset;
            for (; offset < text.size(); ++offset) {
                const QChar c = text.at(offset);
                if (c == u'\r' || ((tf & Qt::TextSingleLine) && c == u'\n'))
                    text[offset] = u' ';
                else if (c == u'\n')
                    text[offset] = QChar::LineSeparator;
                else if (c == u'\t')
                    text[offset] = u' ';
                else if (c == QChar(ushort(0x9c))) {
                    moreVariants = true;
                    break;
                }
            }
            const QString finalText = text.mid(start, offset - start);
            QTextLayout layout(finalText, sf->font, m_fonts.device());
            QTextOption option;
            option.setTextDirection(Qt::LeftToRight);
            option.setAlignment(Qt::AlignLeft);
            if (tf & Qt::TextWrapAnywhere)
                option.setWrapMode(QTextOption::WrapAnywhere);
            layout.setTextOption(option);
            layout.setCacheEnabled(true);
            double height = 0;
            double width = 0;
            bool print = !finalText.isEmpty();
            if (finalText.isEmpty()) {
                height = QFontMetricsF(sf->font, m_fonts.device()).height();
            } else {
                const double lineWidth = wordwrap ? qMax<double>(0, r.width()) : double(0x01000000);
                layout.beginLayout();
                const double leading = sf->leading;
                height = -leading;
                for (;;) {
                    QTextLine line = layout.createLine();
                    if (!line.isValid())
                        break;
                    line.setLineWidth(lineWidth);
                    height += leading;
                    height = std::ceil(height);
                    line.setPosition(QPointF(0., height));
                    height += line.ascent() + line.descent();
                    width = qMax(width, line.naturalTextWidth());
                    if (height >= r.height())
                        break;
                }
                layout.endLayout();
            }
            double yoff = 0;
            double xoff = 0;
            if (tf & Qt::AlignBottom)
                yoff = r.height() - height;
            else if (tf & Qt::AlignVCenter)
                yoff = (r.height() - height) / 2;
            if (tf & Qt::AlignRight)
                xoff = r.width() - width;
            else if (tf & Qt::AlignHCenter)
                xoff = (r.width() - width) / 2;
            const QRectF bounds(r.x() + xoff, r.y() + yoff, width, height);
            if (moreVariants && !containsRect(r, bounds)) {
                ++offset;
                continue;
            }
            if (!print)
                return true;
            out.clip = !containsRect(r, bounds);
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                const double advance = line.horizontalAdvance();
                double lx = 0;
                if (tf & Qt::AlignRight)
                    lx = r.width() - advance;
                else if (tf & Qt::AlignHCenter)
                    lx = (r.width() - advance) / 2;
                const double ox = fixed(r.x() + lx);
                const double oy = fixed(r.y() + yoff);
                for (const QGlyphRun &glyphRun : line.glyphRuns()) {
                    const QRawFont raw = glyphRun.rawFont();
                    Face *face = m_fonts.faceOf(raw);
                    if (!face)
                        return false;
                    const QList<quint32> glyphs = glyphRun.glyphIndexes();
                    const QList<QPointF> positions = glyphRun.positions();
                    PlacedRun &run = out.add(face, raw.pixelSize());
                    for (qsizetype g = 0; g < glyphs.size(); ++g) {
                        face->use(glyphs[g], QChar());
                        run.glyphs.push_back({glyphs[g], ox + positions[g].x(), oy + positions[g].y()});
                    }
                    mapGlyphsToText(face, finalText, glyphs);
                    if (glyphRun.underline() && !glyphs.isEmpty())
                        addUnderline(out, sf, ox + positions.first().x(), oy + line.y() + line.ascent(),
                                     line.naturalTextWidth() - positions.first().x() + line.x());
                }
            }
            return true;
        }
    }

    // The text each glyph stands for, from the characters of the text it was set from: each
    // character's own glyph, and the ligatures of Latin letters by their presentation forms.
    void mapGlyphsToText(Face *face, const QString &text, const QList<quint32> &glyphs)
    {
        bool missing = false;
        for (quint32 g : glyphs) {
            if (!face->unicode.contains(g)) {
                missing = true;
                break;
            }
        }
        if (!missing)
            return;
        for (QChar c : text) {
            if (c.isSpace() && c != u' ')
                continue;
            const QList<quint32> own = face->raw.glyphIndexesForString(QString(c));
            if (own.size() == 1 && own.first() != 0 && !face->unicode.contains(own.first()))
                face->unicode.insert(own.first(), QString(c));
        }
        static const char16_t forms[] = {0xfb00, 0xfb01, 0xfb02, 0xfb03, 0xfb04, 0xfb05, 0xfb06};
        for (char16_t form : forms) {
            const QList<quint32> own = face->raw.glyphIndexesForString(QString(QChar(form)));
            if (own.size() == 1 && own.first() != 0 && !face->unicode.contains(own.first()))
                face->unicode.insert(own.first(), QString(QChar(form)).normalized(QString::NormalizationForm_KC));
        }
    }

    Fonts &m_fonts;
    std::vector<Glyph> m_glyphs;
};

// ---------------------------------------------------------------------------------------------
// The page's content stream

class ContentWriter
{
public:
    explicit ContentWriter(QByteArray &out) : m_out(out) {}

    void begin(double pageHeightPoints)
    {
        // Stroke adjustment on, as Qt's engine sets it: viewers snap thin lines to whole pixels.
        m_out.append("/GSa gs\n0.12 0 0 -0.12 0 ");
        appendNum(m_out, pageHeightPoints);
        m_out.append("cm\n");
        reset();
    }

    void end() { endText(); }

    void text(const TextLayoutResult &t, const QColor &color, const QRectF &clipRect)
    {
        if (t.count == 0 && t.underlines.empty())
            return;
        if (t.clip) {
            endText();
            // As a closed path rather than "re": poppler then keeps the glyphs' anti-aliasing
            // inside it, as it does for Qt's engine's clips.
            m_out.append("q ");
            appendNum(m_out, clipRect.left());
            appendNum(m_out, clipRect.top());
            m_out.append("m ");
            appendNum(m_out, clipRect.right());
            appendNum(m_out, clipRect.top());
            m_out.append("l ");
            appendNum(m_out, clipRect.right());
            appendNum(m_out, clipRect.bottom());
            m_out.append("l ");
            appendNum(m_out, clipRect.left());
            appendNum(m_out, clipRect.bottom());
            m_out.append("l h W* n\n");
        }
        setFill(color);
        for (size_t i = 0; i < t.count; ++i)
            writeRun(t.runs[i]);
        if (!t.underlines.empty()) {
            endText();
            for (const auto &u : t.underlines) {
                setStroke(color);
                m_out.append("0 J ");
                appendNum(m_out, u.width);
                m_out.append("w ");
                appendNum(m_out, u.x1);
                appendNum(m_out, u.y);
                m_out.append("m ");
                appendNum(m_out, u.x2);
                appendNum(m_out, u.y);
                m_out.append("l S\n");
                m_lineWidth = -1;
                m_cap = -1;
            }
        }
        if (t.clip) {
            endText();
            m_out.append("Q\n");
            reset();
        }
    }

    void fill(const QRectF &r, const QColor &color)
    {
        endText();
        setFill(color);
        appendNum(m_out, r.x());
        appendNum(m_out, r.y());
        appendNum(m_out, r.width());
        appendNum(m_out, r.height());
        m_out.append("re f\n");
    }

    void line(const QLineF &l, double width, const QColor &color)
    {
        endText();
        setStroke(color);
        if (m_cap != 2) {
            m_out.append("2 J ");
            m_cap = 2;
        }
        if (m_lineWidth != width) {
            appendNum(m_out, width);
            m_out.append("w ");
            m_lineWidth = width;
        }
        appendNum(m_out, l.x1());
        appendNum(m_out, l.y1());
        m_out.append("m ");
        appendNum(m_out, l.x2());
        appendNum(m_out, l.y2());
        m_out.append("l S\n");
    }

    QSet<Face *> &facesUsed() { return m_facesUsed; }

private:
    void reset()
    {
        m_inText = false;
        m_face = nullptr;
        m_size = -1;
        // Colours are set before first use rather than taken as the default grey black: poppler
        // snaps thin strokes to pixels only in an RGB colour, as Qt's engine always sets.
        m_fill.reset();
        m_stroke.reset();
        m_lineWidth = 1;
        m_cap = 0;
    }

    void endText()
    {
        if (m_inText) {
            m_out.append("ET\n");
            m_inText = false;
        }
    }

    void setFill(const QColor &c)
    {
        if (m_fill != c.rgb()) {
            appendColor(m_out, c, "rg");
            m_fill = c.rgb();
        }
    }

    void setStroke(const QColor &c)
    {
        if (m_stroke != c.rgb()) {
            appendColor(m_out, c, "RG");
            m_stroke = c.rgb();
        }
    }

    void writeRun(const PlacedRun &run)
    {
        if (run.glyphs.empty())
            return;
        if (!m_inText) {
            m_out.append("BT\n");
            m_inText = true;
        }
        if (run.face != m_face || run.size != m_size) {
            m_out.append('/');
            m_out.append(run.face->resource);
            m_out.append(' ');
            appendNum(m_out, run.size);
            m_out.append("Tf\n");
            m_face = run.face;
            m_size = run.size;
            m_facesUsed.insert(run.face);
        }
        const double toText = 1000.0 / run.size;
        size_t i = 0;
        while (i < run.glyphs.size()) {
            // One string per stretch of glyphs on the same baseline; kerning and the layout's own
            // rounding go in as adjustments where the glyph would otherwise sit off its place.
            const double y = run.glyphs[i].y;
            m_out.append("1 0 0 -1 ");
            appendNum(m_out, run.glyphs[i].x);
            appendNum(m_out, y);
            m_out.append("Tm [<");
            double pen = run.glyphs[i].x;
            for (; i < run.glyphs.size() && run.glyphs[i].y == y; ++i) {
                const Glyph &g = run.glyphs[i];
                const double off = pen - g.x;
                if (std::abs(off) > kPositionSlack) {
                    m_out.append("> ");
                    appendNum(m_out, off * toText);
                    m_out.append('<');
                    pen = g.x;
                }
                appendHex4(m_out, g.index);
                pen += run.face->width(g.index) * run.size / 1000.0;
            }
            m_out.append(">] TJ\n");
        }
    }

    QByteArray &m_out;
    bool m_inText = false;
    Face *m_face = nullptr;
    double m_size = -1;
    std::optional<QRgb> m_fill;
    std::optional<QRgb> m_stroke;
    double m_lineWidth = 1;
    int m_cap = 0;
    QSet<Face *> m_facesUsed;
};

// ---------------------------------------------------------------------------------------------
// The file

class Document
{
public:
    explicit Document(QIODevice &out) : m_out(out) {}

    int reserve() { return ++m_objects; }

    bool object(int number, const QByteArray &body)
    {
        mark(number);
        QByteArray o;
        appendInt(o, number);
        o.append(" 0 obj\n");
        o.append(body);
        o.append("\nendobj\n");
        return put(o);
    }

    bool stream(int number, const QByteArray &dictionaryEntries, const QByteArray &data, bool compress)
    {
        mark(number);
        const QByteArray &body = compress ? m_deflate(data) : data;
        QByteArray o;
        appendInt(o, number);
        o.append(" 0 obj\n<<");
        o.append(dictionaryEntries);
        if (compress)
            o.append(" /Filter /FlateDecode");
        o.append(" /Length ");
        appendInt(o, body.size());
        o.append(">>\nstream\n");
        return put(o) && put(body) && put("\nendstream\nendobj\n");
    }

    bool put(const QByteArray &bytes)
    {
        if (m_out.write(bytes) != bytes.size())
            return false;
        m_offset += bytes.size();
        return true;
    }

    bool finish(int catalog, int info)
    {
        const qint64 xref = m_offset;
        QByteArray x("xref\n0 ");
        appendInt(x, m_objects + 1);
        x.append("\n0000000000 65535 f \n");
        for (int i = 1; i <= m_objects; ++i) {
            const qint64 at = i < int(m_offsets.size()) ? m_offsets[i] : 0;
            x.append(QByteArray::number(at).rightJustified(10, '0'));
            x.append(at ? " 00000 n \n" : " 00000 f \n");
        }
        x.append("trailer\n<< /Size ");
        appendInt(x, m_objects + 1);
        x.append(" /Root ");
        appendInt(x, catalog);
        x.append(" 0 R /Info ");
        appendInt(x, info);
        x.append(" 0 R >>\nstartxref\n");
        appendInt(x, xref);
        x.append("\n%%EOF\n");
        return put(x);
    }

private:
    void mark(int number)
    {
        if (number >= int(m_offsets.size()))
            m_offsets.resize(size_t(number) + 1, 0);
        m_offsets[number] = m_offset;
    }

    QIODevice &m_out;
    Deflater m_deflate;
    qint64 m_offset = 0;
    int m_objects = 0;
    std::vector<qint64> m_offsets;
};

QByteArray ref(int number)
{
    QByteArray r;
    appendInt(r, number);
    r.append(" 0 R");
    return r;
}

bool opaque(const QColor &c)
{
    return c.alpha() == 255;
}

// What this writer leaves to Qt's engine.
bool declines(const QList<RenderedPage> &pages, QString *why)
{
    for (const RenderedPage &page : pages) {
        for (const PagePrimitive &item : page.items) {
            bool ok = true;
            if (std::holds_alternative<ImagePrimitive>(item))
                ok = false;
            else if (const auto *t = std::get_if<TextPrimitive>(&item))
                ok = opaque(t->color);
            else if (const auto *f = std::get_if<FillPrimitive>(&item))
                ok = opaque(f->color);
            else if (const auto *l = std::get_if<LinePrimitive>(&item))
                ok = opaque(l->color);
            if (!ok) {
                if (why)
                    *why = QStringLiteral("a picture or a translucent colour");
                return true;
            }
        }
    }
    return false;
}

QByteArray fontObjects(Document &doc, Face &face, int type0, bool *ok)
{
    Q_UNUSED(ok);
    const int cid = doc.reserve();
    const int descriptor = doc.reserve();
    const int file = doc.reserve();
    const int toUnicode = doc.reserve();
    std::vector<quint32> glyphs;
    for (size_t g = 0; g < face.used.size(); ++g) {
        if (face.used[g])
            glyphs.push_back(quint32(g));
    }
    // A subset tag of six capitals from the glyphs it holds, as PDF names subsets.
    quint32 hash = 2166136261u;
    for (quint32 g : glyphs)
        hash = (hash ^ g) * 16777619u;
    QByteArray tag;
    for (int i = 0; i < 6; ++i) {
        tag.append(char('A' + hash % 26));
        hash /= 26;
    }
    const QByteArray fontName = tag + '+' + face.baseName;

    QByteArray widths("[");
    for (quint32 g : glyphs) {
        appendInt(widths, g);
        widths.append("[");
        appendNum(widths, face.width(g));
        widths.append("] ");
    }
    widths.append("]");

    const TrueTypeSubset subset = subsetTrueType(face.raw, glyphs);
    const double em = 1000.0 / subset.unitsPerEm;
    QByteArray desc("<< /Type /FontDescriptor /FontName /" + fontName + " /Flags 4 /FontBBox [");
    appendNum(desc, subset.xMin * em);
    appendNum(desc, subset.yMin * em);
    appendNum(desc, subset.xMax * em);
    appendNum(desc, subset.yMax * em);
    desc.append("] /ItalicAngle 0 /Ascent ");
    appendNum(desc, face.raw.ascent() * 1000.0 / face.raw.pixelSize());
    desc.append("/Descent ");
    appendNum(desc, -face.raw.descent() * 1000.0 / face.raw.pixelSize());
    desc.append("/CapHeight ");
    appendNum(desc, face.raw.capHeight() * 1000.0 / face.raw.pixelSize());
    desc.append("/StemV 80 /FontFile2 " + ref(file) + " >>");

    QByteArray cmap("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    std::vector<quint32> mapped;
    for (quint32 g : glyphs) {
        if (face.unicode.contains(g))
            mapped.push_back(g);
    }
    for (size_t i = 0; i < mapped.size(); i += 100) {
        const size_t n = qMin<size_t>(100, mapped.size() - i);
        appendInt(cmap, qint64(n));
        cmap.append(" beginbfchar\n");
        for (size_t j = i; j < i + n; ++j) {
            cmap.append('<');
            appendHex4(cmap, mapped[j]);
            cmap.append("> <");
            for (QChar c : face.unicode.value(mapped[j]))
                appendHex4(cmap, c.unicode());
            cmap.append(">\n");
        }
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");

    QByteArray lengths(" /Length1 ");
    appendInt(lengths, subset.data.size());
    const bool written = doc.object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + fontName
                                                + " /Encoding /Identity-H /DescendantFonts [" + ref(cid) + "] /ToUnicode "
                                                + ref(toUnicode) + " >>")
                         && doc.object(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + fontName
                                                + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                                  " /CIDToGIDMap /Identity /FontDescriptor "
                                                + ref(descriptor) + " /DW 0 /W " + widths + " >>")
                         && doc.object(descriptor, desc) && doc.stream(file, lengths, subset.data, true)
                         && doc.stream(toUnicode, QByteArray(), cmap, true);
    return written ? QByteArray("ok") : QByteArray();
}

} // namespace

DirectPdf writeDirectPdf(const QList<RenderedPage> &pages, QIODevice &out, const QString &title, QString *why)
{
    if (declines(pages, why))
        return DirectPdf::Declined;
    Fonts fonts(why);
    TextSetter setter(fonts);
    Document doc(out);
    const int catalog = doc.reserve();
    const int info = doc.reserve();
    const int pagesRoot = doc.reserve();
    const int resources = doc.reserve();
    if (!doc.put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"))
        return DirectPdf::Failed;

    QList<int> kids;
    QByteArray content;
    TextLayoutResult laid;
    QSet<Face *> facesUsed;
    for (const RenderedPage &page : pages) {
        const QSizeF size = page.size;
        const bool landscape = size.width() > size.height();
        const QSizeF portrait(qMin(size.width(), size.height()), qMax(size.width(), size.height()));
        const QRect box = QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0))
                              .fullRectPoints();
        content.clear();
        ContentWriter writer(content);
        writer.begin(box.height());
        for (const PagePrimitive &item : page.items) {
            if (const auto *t = std::get_if<TextPrimitive>(&item)) {
                if (!setter.layout(*t, laid) || !fonts.ok())
                    return DirectPdf::Declined;
                const QRectF r(t->rect.x() * kScale, t->rect.y() * kScale, t->rect.width() * kScale, t->rect.height() * kScale);
                writer.text(laid, t->color, r);
            } else if (const auto *f = std::get_if<FillPrimitive>(&item)) {
                writer.fill(QRectF(f->rect.x() * kScale, f->rect.y() * kScale, f->rect.width() * kScale,
                                   f->rect.height() * kScale),
                            f->color);
            } else if (const auto *l = std::get_if<LinePrimitive>(&item)) {
                writer.line(QLineF(l->line.p1() * kScale, l->line.p2() * kScale), qMax(1.0, l->width * kScale), l->color);
            } else if (const auto *b = std::get_if<BarcodePrimitive>(&item)) {
                for (const QRectF &bar : b->bars)
                    writer.fill(QRectF(bar.x() * kScale, bar.y() * kScale, bar.width() * kScale, bar.height() * kScale),
                                Qt::black);
            }
        }
        writer.end();
        if (!fonts.ok())
            return DirectPdf::Declined;
        facesUsed.unite(writer.facesUsed());
        const int pageObject = doc.reserve();
        const int contentObject = doc.reserve();
        kids << pageObject;
        QByteArray dict("<< /Type /Page /Parent " + ref(pagesRoot) + " /Resources " + ref(resources) + " /MediaBox [0 0 ");
        appendInt(dict, box.width());
        dict.append(' ');
        appendInt(dict, box.height());
        dict.append("] /Contents " + ref(contentObject) + " >>");
        if (!doc.object(pageObject, dict) || !doc.stream(contentObject, QByteArray(), content, true))
            return DirectPdf::Failed;
    }

    QByteArray fontDict("<< /ProcSet [/PDF /Text] /ExtGState << /GSa << /Type /ExtGState /SA true /SM 0.02 >> >> /Font <<");
    for (const auto &face : fonts.faces()) {
        if (!facesUsed.contains(face.get()))
            continue;
        const int type0 = doc.reserve();
        fontDict.append(" /" + face->resource + ' ' + ref(type0));
        bool ok = true;
        if (fontObjects(doc, *face, type0, &ok).isEmpty())
            return DirectPdf::Failed;
    }
    fontDict.append(" >> >>");
    QByteArray kidList;
    for (int k : kids)
        kidList.append(ref(k) + ' ');
    QByteArray count;
    appendInt(count, kids.size());
    const QByteArray date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1();
    if (!doc.object(resources, fontDict)
        || !doc.object(pagesRoot, "<< /Type /Pages /Kids [" + kidList + "] /Count " + count + " >>")
        || !doc.object(catalog, "<< /Type /Catalog /Pages " + ref(pagesRoot) + " >>")
        || !doc.object(info, "<< /Title " + utf16Hex(title) + " /Creator " + utf16Hex(QStringLiteral("Zelto")) + " /Producer "
                                 + utf16Hex(QStringLiteral("Zelto")) + " /CreationDate (D:" + date + "Z) >>")
        || !doc.finish(catalog, info))
        return DirectPdf::Failed;
    return DirectPdf::Written;
}
