/*
 * Sets a report text into positioned glyphs, underlines and a clip flag, at the places Qt's
 * drawText would give them, for output that embeds TrueType faces. TextSetter::layout first asks
 * the text's SpecFont for the quick route, which adds up advances and kerns learned once from
 * QTextLayout. A text that route refuses goes through layoutCached, which runs a full QTextLayout
 * on a miss and stores the result relative to its box. Fonts owns the SpecFonts and Faces that
 * both routes, and the cache, point to. A face that cannot be embedded makes the layout return
 * false, which leaves the text to another engine.
 */
#include "printing/engine/pdftext.h"

#include "printing/engine/pageoutput.h"
#include "printing/engine/truetypesubset.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QTextLayout>

#include <array>
#include <cmath>
#include <unordered_map>

namespace pdftext {

namespace {

// ---------------------------------------------------------------------------------------------
// Fonts

// Positions go through Qt's 26.6 fixed point on their way to the engine.
double fixed(double v)
{
    // The cast cuts towards zero instead of rounding: 10.03 * 64 is 641.92, which becomes 641 and
    // gives 10.015625. Rounding here would move some glyphs by 1/64 of a dot against Qt's own
    // output.
    return double(int(v * 64.0)) / 64.0;
}

// Edges that coincide count as inside, so a text that fills its box exactly is not clipped.
bool containsRect(const QRectF &r, const QRectF &b)
{
    return r.contains(b);
}

// Builds a PDF font name from the family and the style, dropping spaces, non-ASCII characters and
// the delimiters that would end a PDF name. "DejaVu Sans" with "Bold Oblique" becomes
// "DejaVuSans-BoldOblique"; "Book" and "Regular" add no suffix.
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


} // namespace

Fonts::Fonts(QString *why) : m_device(1, 1, QImage::Format_Mono), m_why(why)
{
    // The one-pixel image is never drawn on here; it gives fonts and layouts their resolution.
    // kScale is dots per millimetre, so times 1000 it is dots per metre, and all metrics come out
    // in the same dots as the scaled text boxes.
    const int dotsPerMeter = qRound(kScale * 1000);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

// Finds or makes the SpecFont of a description. The list holds unique_ptrs, so a returned pointer
// stays good when the list grows; m_last and the layout cache's keys rely on that.
SpecFont *Fonts::forSpec(const FontSpec &spec)
{
    // Neighbouring texts often share a font, so the last answer is tried before the search.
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
Face *Fonts::faceOf(const QRawFont &raw)
{
    // The separators keep the parts of the key apart. The pixel size is not in it, so one Face,
    // and one embedded font, serves a family and style at several sizes; the size travels with the
    // SpecFont or the run.
    const QString key = raw.familyName() + u'\x1f' + raw.styleName() + u'\x1f' + QString::number(raw.weight()) + u'\x1f'
                        + QString::number(int(raw.style()));
    // A null m_lastFace never takes this shortcut; a refused font is answered by the null stored
    // in the hash, which also keeps its reason from being reported again.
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
        // A raw font reports the weight and slant asked for; where its file has neither,
        // Qt's engine draws the glyphs emboldened or slanted.
        const TrueTypeStyle own = truetypeStyle(raw);
        // Example: a raw font that reports weight 700 while its file is not bold would be
        // emboldened by Qt. Embedding the file's plain outlines would lose that, so the font is
        // refused.
        if ((raw.weight() >= QFont::DemiBold && !own.bold) || (raw.style() != QFont::StyleNormal && !own.italic)) {
            declined(QStringLiteral("the font %1 has no face of its own for the style asked").arg(raw.familyName()));
            m_faceByKey.insert(key, nullptr);
            return nullptr;
        }
        auto f = std::make_unique<Face>();
        f->raw = raw;
        // The number is taken before the face is added, so the resources run F1, F2 and so on in
        // order of first use.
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

// Resolves the font for the device and measures what later layouts are compared with. It calls
// back into Fonts::faceOf, so the SpecFont is built before Fonts adds it to its list.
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
    // A line this wide cannot wrap a short text; the single-character and pair layouts below use
    // the same width.
    line.setLineWidth(0x01000000);
    layout.endLayout();
    ascent = line.ascent();
    descent = line.descent();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() == 1) {
        const QRawFont raw = runs.first().rawFont();
        face = fonts.faceOf(raw);
        size = raw.pixelSize();
        // No face: a font left to Qt's engine (the writer declines the document).
        plainUsable = face != nullptr;
    }
    // One cell for each ordered pair of characters below kTable, filled in when a text first needs
    // it.
    m_pairs.assign(size_t(kTable) * kTable, kUnknown);
}

// Tells whether a character can be set without a full layout, and with which glyph and advance.
// State 0 means not looked at yet, 1 plain, -1 refused. Needs a face, which shapePlain makes sure
// of through plainUsable.
const SpecFont::CharInfo &SpecFont::charInfo(char16_t c)
{
    CharInfo &info = m_chars[c];
    if (info.state != 0)
        return info;
    // Set before the tests, so that every early return below leaves a remembered refusal and the
    // character is not measured again.
    info.state = -1;
    // Letters, digits, punctuation, symbols and the space of Latin-1 ('&' is no mnemonic here:
    // reports draw no shortcut underlines); controls and soft hyphens are left to the full
    // layout, as are characters the face itself lacks.
    const QChar ch(c);
    if (c < 0x20 || (c >= 0x7f && c < 0xa1) || c == 0xad || ch.isMark() || !ch.isPrint())
        return info;
    // Glyph 0 is the missing-glyph box, so a character that maps to it is refused and the full
    // layout can pick a fallback font.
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
    // A different glyph or family shows that the layout substituted something; other line metrics
    // or a shifted start would move the text. Any of these makes the sum of advances unreliable,
    // so the character is refused.
    if (runs.size() != 1 || runs.first().glyphIndexes() != glyphs || runs.first().rawFont().familyName() != face->raw.familyName()
        || line.ascent() != ascent || line.descent() != descent || !qFuzzyIsNull(runs.first().positions().first().x())
        || line.naturalTextWidth() < advances.first().x())
        return info;
    // What the layout's width reports beyond the advance, as with a slanted letter. With an
    // advance of 40 and a width of 42.5 the overhang is 2.5; the test above keeps it from being
    // negative.
    info.overhang = line.naturalTextWidth() - advances.first().x();
    info.glyph = glyphs.first();
    info.advance = advances.first().x();
    info.state = 1;
    return info;
}

// Lays out two characters together and returns how far the second moves from the first one's
// advance, or kNotPlain. With an advance of 40 and the second glyph at 37.5, the kern is -2.5.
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
    // A ligature yields one glyph and a contextual form another glyph; both fail here, so such
    // pairs go to the full layout.
    if (glyphs.size() != 2 || glyphs[0] != ia.glyph || glyphs[1] != ib.glyph || positions[0].x() != 0
        || positions[0].y() != positions[1].y() || line.ascent() != ascent || line.descent() != descent)
        return kNotPlain;
    const double kern = positions[1].x() - ia.advance;
    // The pair's width as the layout reports it must be the sum: nothing else moved.
    if (line.naturalTextWidth() != positions[1].x() + ib.advance + ib.overhang)
        return kNotPlain;
    return float(kern);
}

// Row a, column b: the order matters, since "AV" and "VA" may kern differently. The cell keeps a
// refusal too, so a pair is laid out once for each SpecFont.
float SpecFont::pairKern(char16_t a, char16_t b)
{
    // Both below kTable: shapePlain takes no other characters.
    float &k = m_pairs[size_t(a) * kTable + b];
    if (k == kUnknown)
        k = learnPair(a, b);
    return k;
}

// Places a text from the learned tables without a QTextLayout. On false, glyphs may hold a part of
// the text and advance and width are untouched, so the caller must ignore them.
bool SpecFont::shapePlain(const QString &text, bool wrapped, std::vector<Glyph> &glyphs, double *advance, double *width)
{
    glyphs.clear();
    if (!plainUsable || text.isEmpty())
        return false;
    const qsizetype n = text.size();
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.utf16());
    // Spaces at either end count in the width of a line that is not wrapped (as the layout
    // counts them, so they are plain there); in a wrapped one they do not: the full layout's case.
    if (wrapped && (chars[0] == u' ' || chars[n - 1] == u' '))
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
            // Example: advances 40 and 30 with a kern of -2.5 put the glyphs at 0 and 37.5 and
            // give an advance of 67.5. If the last letter overhangs by 1, the width is 68.5.
            const float kern = pairKern(chars[i - 1], c);
            if (kern == kNotPlain)
                return false;
            x += kern;
        }
        glyphs.push_back({info.glyph, x, 0});
        x += info.advance;
    }
    *advance = x;
    *width = x + m_chars[chars[n - 1]].overhang;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text layout as the painter's drawText(rect, flags, text) does it

bool TextSetter::layout(const TextPrimitive &t, TextLayoutResult &out)
{
    // The result object is reused from text to text, so what the last one left is cleared even
    // when this text is empty.
    out.count = 0;
    out.underlines.clear();
    out.clip = false;
    if (t.text.isEmpty())
        return true;
    SpecFont *sf = m_fonts.forSpec(t.font);
    const QRectF r(t.rect.x() * kScale, t.rect.y() * kScale, t.rect.width() * kScale, t.rect.height() * kScale);
    double advance = 0;
    double width = 0;
    const bool wrapped = t.flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    // A wrapping text takes the quick route when it clearly fits on one line; the spare dot keeps
    // borderline widths for the full layout, which decides the breaks.
    if (sf->shapePlain(t.text, wrapped, m_glyphs, &advance, &width) && (!wrapped || width < r.width() - 1.0)) {
        const double height = sf->ascent + sf->descent;
        double yoff = 0;
        if (t.flags & Qt::AlignBottom)
            yoff = r.height() - height;
        else if (t.flags & Qt::AlignVCenter)
            yoff = (r.height() - height) / 2;
        // The box measured (for clipping) is placed by the text's width, the glyphs by its
        // advance, as drawText does.
        double boxOff = 0;
        double xoff = 0;
        if (t.flags & Qt::AlignRight) {
            // In a box 100 wide, a width of 68.5 and an advance of 67.5 put the measured box at
            // 31.5 and the glyphs at 32.5.
            boxOff = r.width() - width;
            xoff = r.width() - advance;
        } else if (t.flags & Qt::AlignHCenter) {
            boxOff = (r.width() - width) / 2;
            xoff = (r.width() - advance) / 2;
        }
        out.clip = !containsRect(r, QRectF(r.x() + boxOff, r.y() + yoff, width, height));
        const double x0 = fixed(r.x() + xoff);
        // The ascent is added after the cut to 1/64, because the painter converts the origin of
        // the text and not its baseline.
        const double baseline = fixed(r.y() + yoff) + sf->ascent;
        PlacedRun &run = out.add(sf->face, sf->size);
        const char16_t *chars = reinterpret_cast<const char16_t *>(t.text.utf16());
        for (size_t i = 0; i < m_glyphs.size(); ++i) {
            // On this route glyph i stands for character i, so its text can be given at once.
            sf->face->use(m_glyphs[i].index, QChar(chars[i]));
            run.glyphs.push_back({m_glyphs[i].index, x0 + m_glyphs[i].x, baseline});
        }
        if (t.font.underline)
            addUnderline(out, sf, x0, baseline, advance);
        return true;
    }
    return layoutCached(t, r, sf, out);
}

void TextSetter::addUnderline(TextLayoutResult &out, const SpecFont *sf, double x, double baseline, double width)
{
    // The line sits on the middle of a dot row and its ends on whole dots. From x 32.5 with width
    // 67.5, baseline 90 and underline position 4.2, it runs from 32 to 100 at 95.5.
    const double y = baseline + std::ceil(sf->underlinePos) + 0.5;
    out.underlines.push_back({std::floor(x), std::floor(x + width), y, sf->lineWidth});
}


bool TextSetter::layoutCached(const TextPrimitive &t, const QRectF &r, SpecFont *sf, TextLayoutResult &out)
{
    // The box's size is in the key, in 1/64 dots, but its position is not, so a text repeated down
    // a column is laid out once. Whatever else comes to affect layoutFully must be added here.
    CacheKey key{t.text, sf, t.flags, qRound64(r.width() * 64), qRound64(r.height() * 64)};
    auto found = m_cache.find(key);
    if (found == m_cache.end()) {
        Cached cached;
        // A failed layout is not stored.
        if (!layoutFully(t, r, sf, cached))
            return false;
        // The cache is emptied whole when full, before the new entry goes in, so the iterator used
        // below stays valid.
        if (m_cache.size() >= kCacheSize)
            m_cache.clear();
        found = m_cache.emplace(std::move(key), std::move(cached)).first;
    }
    place(found->second, r, sf, out);
    return true;
}

void TextSetter::place(const Cached &cached, const QRectF &r, const SpecFont *sf, TextLayoutResult &out)
{
    out.clip = cached.clip;
    for (const Cached::Run &run : cached.runs) {
        // The box and line offsets are added first and cut together: 10.01 + 32.5 = 42.51 becomes
        // 42.5. The glyph positions are added after that, uncut.
        const double ox = fixed(r.x() + run.lineX);
        const double oy = fixed(r.y() + run.lineY);
        PlacedRun &placed = out.add(run.face, run.size);
        for (const Glyph &g : run.glyphs)
            placed.glyphs.push_back({g.index, ox + g.x, oy + g.y});
    }
    for (const Cached::Underline &u : cached.underlines)
        addUnderline(out, sf, fixed(r.x() + u.lineX) + u.x, fixed(r.y() + u.lineY) + u.baseline, u.width);
}

// Lays out a text in full, with line breaks, fallback fonts and alternatives, into positions
// relative to the box. False means that a run's font has no usable face.
bool TextSetter::layoutFully(const TextPrimitive &t, const QRectF &r, SpecFont *sf, Cached &out)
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
                // 0x9c separates alternative wordings of one text. The first that fits the box is
                // taken, and the last one whether it fits or not.
                moreVariants = true;
                break;
            }
        }
        const QString finalText = text.mid(start, offset - start);
        QTextLayout layout(finalText, sf->font, m_fonts.device());
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        // The layout sets every line at the left; the shift for right or centred text is worked
        // out line by line below.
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
            // Cancels the leading added before the first line, which so starts at 0. With a line
            // height of 19.3 and leading 0.5, the second starts at 19.8 rounded up to 20.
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
                // Lines past the bottom are not laid out; the one that crosses it is kept and
                // clipped.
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
            // Lines shift by their own advance: right-aligned in a box of 100, advances of 80 and
            // 50 start at 20 and 50.
            const double advance = line.horizontalAdvance();
            double lx = 0;
            if (tf & Qt::AlignRight)
                lx = r.width() - advance;
            else if (tf & Qt::AlignHCenter)
                lx = (r.width() - advance) / 2;
            for (const QGlyphRun &glyphRun : line.glyphRuns()) {
                const QRawFont raw = glyphRun.rawFont();
                Face *face = m_fonts.faceOf(raw);
                if (!face)
                    return false;
                const QList<quint32> glyphs = glyphRun.glyphIndexes();
                const QList<QPointF> positions = glyphRun.positions();
                Cached::Run run{face, raw.pixelSize(), lx, yoff, {}};
                for (qsizetype g = 0; g < glyphs.size(); ++g) {
                    // Shaping may join or reorder characters, so no character is given here;
                    // mapGlyphsToText finds the texts afterwards.
                    face->use(glyphs[g], QChar());
                    run.glyphs.push_back({glyphs[g], positions[g].x(), positions[g].y()});
                }
                out.runs.push_back(std::move(run));
                mapGlyphsToText(face, finalText, glyphs);
                // The underline runs from the run's first glyph to the end of the line: starting
                // at 30 in a line of 80, it is 50 long.
                if (glyphRun.underline() && !glyphs.isEmpty())
                    out.underlines.push_back({lx, yoff, positions.first().x(), line.y() + line.ascent(),
                                              line.horizontalAdvance() - positions.first().x() + line.x()});
            }
        }
        return true;
    }
}

// The text each glyph stands for, from the characters of the text it was set from: each
// character's own glyph, and the ligatures of Latin letters by their presentation forms.
void TextSetter::mapGlyphsToText(Face *face, const QString &text, const QList<quint32> &glyphs)
{
    bool missing = false;
    for (quint32 g : glyphs) {
        if (!face->hasText(g)) {
            missing = true;
            break;
        }
    }
    if (!missing)
        return;
    for (QChar c : text) {
        // Line separators and no-break spaces are passed over, as a face may give them the glyph
        // of the plain space.
        if (c.isSpace() && c != u' ')
            continue;
        const QList<quint32> own = face->raw.glyphIndexesForString(QString(c));
        if (own.size() == 1 && own.first() != 0)
            face->mapText(own.first(), QString(c));
    }
    static const char16_t forms[] = {0xfb00, 0xfb01, 0xfb02, 0xfb03, 0xfb04, 0xfb05, 0xfb06};
    for (char16_t form : forms) {
        const QList<quint32> own = face->raw.glyphIndexesForString(QString(QChar(form)));
        // Compatibility normalization spells the ligature out, so the glyph for U+FB03 stands for
        // "ffi".
        if (own.size() == 1 && own.first() != 0)
            face->mapText(own.first(), QString(QChar(form)).normalized(QString::NormalizationForm_KC));
    }
}


// Cached layouts hold plain pointers to the faces and SpecFonts in m_fonts, so they must not
// outlive it.
TextSetter::TextSetter(QString *why) : m_fonts(why) {}

} // namespace pdftext
