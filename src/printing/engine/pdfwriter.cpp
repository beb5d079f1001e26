/*
 * Writes rendered report pages as a complete PDF 1.4 file. writeDirectPdf first turns away pages
 * with items it does not draw, then has TextSetter place each text as glyph runs, and
 * ContentWriter turns those runs and the fills, lines and barcodes into one content stream per
 * page. PageSink compresses and writes the pages through Document on a second thread. Fonts follow
 * only when all pages are set, because a subset needs every glyph used. Document notes each
 * object's offset as it is written, so the cross-reference table comes last.
 */
#include "printing/engine/pdfwriter.h"

#include "printing/engine/pdftext.h"
#include "printing/engine/truetypesubset.h"

#include <QDateTime>
#include <QIODevice>
#include <QPageLayout>
#include <QSet>

#include <zlib.h>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>
#include <vector>

namespace {

// 0.2 dots is 0.024 point. A larger value writes fewer adjustments but lets glyphs sit further
// from their laid out place.
constexpr double kPositionSlack = 0.2; // device dots a glyph may sit from the PDF's own advance

// ---------------------------------------------------------------------------------------------
// Numbers and bytes

void appendInt(QByteArray &out, qint64 v)
{
    // A 64-bit number needs at most 19 digits and a sign, so 24 bytes hold any value. Digits are
    // filled in from the end backwards.
    char buf[24];
    char *end = buf + sizeof buf;
    char *p = end;
    const bool negative = v < 0;
    quint64 u = negative ? quint64(-v) : quint64(v);
    // The body runs at least once, so that 0 comes out as "0" and not as nothing.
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
    // Works in whole thousandths to keep exponents and locale out of the file: -0.5 becomes -500,
    // then "-", "0" and ".5". The sign is written apart because -500 / 1000 is 0 and would lose
    // it; -0.0004 rounds to 0 and gets no sign.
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
        // Stops before the dot at the latest, since frac is not 0 here: 250 gives ".250", cut to
        // ".25".
        while (buf[n - 1] == '0')
            --n;
        out.append(buf, n);
    }
    // The trailing space is part of the contract: callers append the next operand, operator or
    // name straight after a number.
    out.append(' ');
}

// Four digits are the two-byte codes that Identity-H text and UTF-16 strings consist of. Only the
// low 16 bits are written.
void appendHex4(QByteArray &out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    char buf[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(buf, 4);
}

// op is "rg" for fills or "RG" for strokes. Alpha is not written; declines() has already turned
// away pages with translucent colours.
void appendColor(QByteArray &out, const QColor &c, const char *op)
{
    appendNum(out, c.redF());
    appendNum(out, c.greenF());
    appendNum(out, c.blueF());
    out.append(op);
    out.append('\n');
}

// A PDF text string in UTF-16 with its byte order mark: "Ab" gives <FEFF00410062>. A character
// outside the basic plane goes in as its two surrogates. Being hex, the title needs no escaping of
// brackets or backslashes.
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
    // zlib's state belongs to one z_stream; a copy would have deflateEnd free it twice.
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // The result is a view into m_out, not a copy: it holds only until the next call, so it has to
    // be written out before anything else is compressed.
    const QByteArray &operator()(const QByteArray &data)
    {
        deflateReset(&m_z);
        // With room for the worst case, the single deflate call with Z_FINISH below takes all the
        // input and ends the stream. The buffer grows to the largest need met and is then reused.
        const qsizetype bound = qsizetype(deflateBound(&m_z, uLong(data.size())));
        if (m_out.size() < bound)
            m_out.resize(bound);
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        m_z.avail_in = uInt(data.size());
        m_z.next_out = reinterpret_cast<Bytef *>(m_out.data());
        m_z.avail_out = uInt(m_out.size());
        deflate(&m_z, Z_FINISH);
        // total_out counts from the deflateReset above, so it is the length of this result alone.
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

} // namespace

using namespace pdftext;

namespace {

// ---------------------------------------------------------------------------------------------
// The page's content stream

class ContentWriter
{
public:
    explicit ContentWriter(QByteArray &out) : m_out(out) {}

    // Sets up device dots with the origin at the top left: 72 / 600 = 0.12 point per dot, y turned
    // downwards. On a page 842 points high, y = 0 lands at 842 and y = 600 at 842 - 72 = 770. Must
    // come first in a stream, since all later coordinates rely on it.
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
        // An empty text returns before the clip is opened, so no q is left without its Q.
        if (t.count == 0 && t.underlines.empty())
            return;
        if (t.clip) {
            // Neither q nor path operators may stand inside a text object, so BT has to be closed
            // first. The colours, font and pen noted so far stay true after q, which only saves
            // them.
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
        // Goes by count and not runs.size(): the vector keeps runs of earlier, longer texts beyond
        // count.
        for (size_t i = 0; i < t.count; ++i)
            writeRun(t.runs[i]);
        if (!t.underlines.empty()) {
            endText();
            for (const auto &u : t.underlines) {
                setStroke(color);
                // Flat caps end the underline exactly at x1 and x2, unlike the square caps of
                // line().
                m_out.append("0 J ");
                appendNum(m_out, u.width);
                m_out.append("w ");
                appendNum(m_out, u.x1);
                appendNum(m_out, u.y);
                m_out.append("m ");
                appendNum(m_out, u.x2);
                appendNum(m_out, u.y);
                m_out.append("l S\n");
                // These differ from any width or cap that line() asks for, so the next line writes
                // its own again.
                m_lineWidth = -1;
                m_cap = -1;
            }
        }
        if (t.clip) {
            // A text object opened inside the clip must end before Q. Q also undoes the font and
            // colours set since q, so reset() forgets them and the next item writes them anew.
            endText();
            m_out.append("Q\n");
            reset();
            // Q brings back the width and cap set before the clip's q, not the page's defaults.
            m_lineWidth = -1;
            m_cap = -1;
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
    // Puts the notes back to what a new content stream starts with: no font chosen, width 1 and
    // butt caps. These fields have to mirror the viewer's graphics state; one that claims too much
    // makes a needed operator go missing.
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

    // Called before anything that is not text. The font chosen with Tf outlives ET, so m_face and
    // m_size stay as they are.
    void endText()
    {
        if (m_inText) {
            m_out.append("ET\n");
            m_inText = false;
        }
    }

    void setFill(const QColor &c)
    {
        // An empty optional differs from every colour, so the first colour after reset() is
        // written even if it is black. Colour operators are allowed within a text object, so it
        // need not be closed.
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
        // Recording the face here is enough: after each reset() m_face is null, so no face can
        // show a glyph without passing this branch.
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
        // Adjustments in a TJ array count in thousandths of the font size. At size 50 a dot is
        // 1000 / 50 = 20 units.
        const double toText = 1000.0 / run.size;
        size_t i = 0;
        while (i < run.glyphs.size()) {
            // One string per stretch of glyphs on the same baseline; kerning and the layout's own
            // rounding go in as adjustments where the glyph would otherwise sit off its place.
            const double y = run.glyphs[i].y;
            // The -1 turns the glyphs upright again, since the page's matrix mirrors y. Tm places
            // absolutely, so errors do not carry over from one stretch to the next.
            m_out.append("1 0 0 -1 ");
            appendNum(m_out, run.glyphs[i].x);
            appendNum(m_out, y);
            m_out.append("Tm [<");
            double pen = run.glyphs[i].x;
            // The first glyph has the baseline y was read from, so each pass takes at least one
            // glyph and the outer loop moves on.
            for (; i < run.glyphs.size() && run.glyphs[i].y == y; ++i) {
                const Glyph &g = run.glyphs[i];
                // pen is where the viewer will put the glyph, g.x where it belongs. TJ subtracts
                // its numbers, so a positive one moves left: pen 110, g.x 109 and size 50 give 20,
                // back by one dot. As pen is corrected only when an adjustment is written, small
                // differences add up in it until they pass the slack.
                const double off = pen - g.x;
                if (std::abs(off) > kPositionSlack) {
                    m_out.append("> ");
                    appendNum(m_out, off * toText);
                    m_out.append('<');
                    pen = g.x;
                }
                appendHex4(m_out, g.index);
                // Follows the viewer's own advance: a width of 600 at size 50 moves 30 dots.
                // writeFont puts the same widths into /W; if the two differed, the glyphs would
                // drift.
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

    // Gives out a number before the object is written, so that others can refer to it. Numbers
    // start at 1, as 0 heads the table's free list. It touches only m_objects, which the writing
    // methods do not read, so pages can reserve numbers while PageSink's thread writes.
    int reserve() { return ++m_objects; }

    bool object(int number, const QByteArray &body)
    {
        // Must come before put(), while m_offset still is the position of the object's first byte.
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
        // A view into the compressor's buffer when compressed, valid here because it is written
        // before the next call. Compressing first also makes the final length known for /Length.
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

    // The only place that writes to the device, so m_offset stays the count of bytes put since the
    // start. A short write counts as a failure and leaves the offset alone.
    bool put(const QByteArray &bytes)
    {
        if (m_out.write(bytes) != bytes.size())
            return false;
        m_offset += bytes.size();
        return true;
    }

    // Has to be the last write: it needs the offsets of all objects, and startxref needs the
    // position where the table begins.
    bool finish(int catalog, int info)
    {
        const qint64 xref = m_offset;
        QByteArray x("xref\n0 ");
        appendInt(x, m_objects + 1);
        x.append("\n0000000000 65535 f \n");
        for (int i = 1; i <= m_objects; ++i) {
            // An offset of 0 marks a number reserved but never written, as the file header
            // occupies the start; it is listed as free.
            const qint64 at = i < int(m_offsets.size()) ? m_offsets[i] : 0;
            // An entry has to be exactly 20 bytes, since readers find it by multiplication: ten
            // digits here and ten characters with the space before the line feed below.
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
    // Grows the table as needed, because objects are written in another order than their numbers
    // were reserved.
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
    // Looks through all pages before a byte is written. Barcodes pass, being drawn in plain black;
    // fonts that cannot be embedded show up only later, while texts are laid out.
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

// The face's objects: the composite font, its glyph font with the widths, the descriptor, the
// subset's file and the map from glyphs to text. False when a write failed.
bool writeFont(Document &doc, Face &face, int type0)
{
    // The numbers are taken up front because these objects name each other. type0 comes from the
    // caller, who has already put it in the resource dictionary.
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
    // Glyphs come in ascending order, so the same set gives the same tag on every run.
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
        // Each glyph gets an entry of its own, such as "36[600 ]". Glyphs left out would fall to
        // /DW 0, so every used one has to be here.
        appendInt(widths, g);
        widths.append("[");
        appendNum(widths, face.width(g));
        widths.append("] ");
    }
    widths.append("]");

    const TrueTypeSubset subset = subsetTrueType(face.raw, glyphs);
    // Turns font units into the thousandths of the em that PDF expects: with 2048 units per em,
    // 1024 becomes 500.
    const double em = 1000.0 / subset.unitsPerEm;
    QByteArray desc("<< /Type /FontDescriptor /FontName /" + fontName + " /Flags 4 /FontBBox [");
    appendNum(desc, subset.xMin * em);
    appendNum(desc, subset.yMin * em);
    appendNum(desc, subset.xMax * em);
    appendNum(desc, subset.yMax * em);
    desc.append("] /ItalicAngle 0 /Ascent ");
    appendNum(desc, face.raw.ascent() * 1000.0 / face.raw.pixelSize());
    desc.append("/Descent ");
    // Qt gives the descent as a positive distance, PDF wants it as a negative height.
    appendNum(desc, -face.raw.descent() * 1000.0 / face.raw.pixelSize());
    desc.append("/CapHeight ");
    appendNum(desc, face.raw.capHeight() * 1000.0 / face.raw.pixelSize());
    desc.append("/StemV 80 /FontFile2 " + ref(file) + " >>");

    QByteArray cmap("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    // Glyphs without known text are left out: they still show, but cannot be copied or searched.
    std::vector<quint32> mapped;
    for (quint32 g : glyphs) {
        if (face.hasText(g))
            mapped.push_back(g);
    }
    // A bfchar block may hold at most 100 entries, so 250 glyphs go out as 100, 100 and 50.
    for (size_t i = 0; i < mapped.size(); i += 100) {
        const size_t n = qMin<size_t>(100, mapped.size() - i);
        appendInt(cmap, qint64(n));
        cmap.append(" beginbfchar\n");
        for (size_t j = i; j < i + n; ++j) {
            cmap.append('<');
            appendHex4(cmap, mapped[j]);
            cmap.append("> <");
            // A ligature has several characters, which go into one string: "fi" gives <00660069>.
            for (QChar c : face.text(mapped[j]))
                appendHex4(cmap, c.unicode());
            cmap.append(">\n");
        }
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");

    QByteArray lengths(" /Length1 ");
    // The length of the font file before compression; stream() adds the compressed one as /Length.
    appendInt(lengths, subset.data.size());
    // With Identity-H and an identity CIDToGIDMap the codes in the page text are glyph numbers, so
    // the subset has to keep the face's own numbering. The chain stops at the first write that
    // fails.
    const bool written = doc.object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + fontName
                                                + " /Encoding /Identity-H /DescendantFonts [" + ref(cid) + "] /ToUnicode "
                                                + ref(toUnicode) + " >>")
                         && doc.object(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + fontName
                                                + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                                  " /CIDToGIDMap /Identity /FontDescriptor "
                                                + ref(descriptor) + " /DW 0 /W " + widths + " >>")
                         && doc.object(descriptor, desc) && doc.stream(file, lengths, subset.data, true)
                         && doc.stream(toUnicode, QByteArray(), cmap, true);
    return written;
}

// Compresses and writes the pages' objects on a thread of its own, in the order given, while the
// next pages are set; a few pages wait at most. The document is the sink's until finish().
class PageSink
{
public:
    explicit PageSink(Document &doc) : m_doc(doc), m_thread([this] { run(); }) {}
    ~PageSink() { finish(); }
    PageSink(const PageSink &) = delete;
    PageSink &operator=(const PageSink &) = delete;

    // False once a write failed.
    bool add(int pageObject, QByteArray dictionary, int contentObject, QByteArray content)
    {
        std::unique_lock lock(m_mutex);
        // Holds the caller back while eight pages wait, which bounds the memory they take. A
        // failure also ends the wait, since the thread is then gone. True means only that the page
        // is queued; its failure shows in a later add() or in finish().
        m_space.wait(lock, [this] { return m_jobs.size() < kQueued || m_failed; });
        if (m_failed)
            return false;
        m_jobs.push_back({pageObject, std::move(dictionary), contentObject, std::move(content)});
        m_ready.notify_one();
        return true;
    }

    // Waits for the pages' writes; false when one failed.
    bool finish()
    {
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock, so that the thread cannot miss it between testing its condition
            // and going to sleep.
            m_done = true;
            m_ready.notify_one();
        }
        // Makes a second call harmless, as when the destructor follows an explicit finish(). After
        // the join, m_failed can be read without the lock.
        if (m_thread.joinable())
            m_thread.join();
        return !m_failed;
    }

private:
    static constexpr size_t kQueued = 8;
    struct Job
    {
        int pageObject;
        QByteArray dictionary;
        int contentObject;
        QByteArray content;
    };

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_jobs.empty() || m_done; });
                // Waking with nothing queued means m_done is set. Pages still queued at that point
                // are written first.
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                m_space.notify_one();
            }
            // Runs without the lock, so that add() can queue pages during the slow compression and
            // writing.
            if (!m_doc.object(job.pageObject, job.dictionary) || !m_doc.stream(job.contentObject, QByteArray(), job.content, true)) {
                std::lock_guard lock(m_mutex);
                m_failed = true;
                m_jobs.clear();
                m_space.notify_one();
                return;
            }
        }
    }

    Document &m_doc;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_space;
    std::deque<Job> m_jobs;
    bool m_done = false;
    bool m_failed = false;
    // Has to stay the last member: the thread starts in the constructor and uses the mutex,
    // conditions and queue at once, and members are built in the order declared.
    std::thread m_thread;
};

} // namespace

// Declined from the first check leaves out untouched; from the page loop it comes after the
// header, and perhaps some pages, have gone to out. why gets the reason for a Declined, not for a
// Failed.
DirectPdf writeDirectPdf(const QList<RenderedPage> &pages, QIODevice &out, const QString &title, QString *why)
{
    if (declines(pages, why))
        return DirectPdf::Declined;
    TextSetter setter(why);
    Document doc(out);
    // Reserved first because the pages refer to the root and the resources, which are written only
    // at the end.
    const int catalog = doc.reserve();
    const int info = doc.reserve();
    const int pagesRoot = doc.reserve();
    const int resources = doc.reserve();
    // The comment of bytes above 127 shows transfer programs that the file is binary.
    if (!doc.put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"))
        return DirectPdf::Failed;

    QList<int> kids;
    TextLayoutResult laid;
    // Declared after doc, so an early return joins the thread before doc goes away. Until finish()
    // below, this function may call only reserve() on doc.
    PageSink sink(doc);
    QSizeF lastSize;
    QRect box;
    QSet<Face *> facesUsed;
    for (const RenderedPage &page : pages) {
        // The paper in whole points, as Qt's engine gives it.
        if (page.size != lastSize) {
            const QSizeF size = page.size;
            const bool landscape = size.width() > size.height();
            // QPageSize describes the upright sheet and the orientation turns it: 297 x 210 mm
            // goes in as 210 x 297 and comes back as 842 x 595 points. Kept for following pages of
            // the same size.
            const QSizeF portrait(qMin(size.width(), size.height()), qMax(size.width(), size.height()));
            box = QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                              QMarginsF(0, 0, 0, 0))
                      .fullRectPoints();
            lastSize = page.size;
        }
        QByteArray content;
        content.reserve(64 * 1024);
        ContentWriter writer(content);
        // The same whole-point height goes into /MediaBox, so that y = 0 falls on the paper's top
        // edge.
        writer.begin(box.height());
        for (const PagePrimitive &item : page.items) {
            if (const auto *t = std::get_if<TextPrimitive>(&item)) {
                if (!setter.layout(*t, laid) || !setter.ok())
                    return DirectPdf::Declined;
                const QRectF r(t->rect.x() * kScale, t->rect.y() * kScale, t->rect.width() * kScale, t->rect.height() * kScale);
                writer.text(laid, t->color, r);
            } else if (const auto *f = std::get_if<FillPrimitive>(&item)) {
                writer.fill(QRectF(f->rect.x() * kScale, f->rect.y() * kScale, f->rect.width() * kScale,
                                   f->rect.height() * kScale),
                            f->color);
            } else if (const auto *l = std::get_if<LinePrimitive>(&item)) {
                // At least one dot wide, so a width of 0 is drawn as a line of 0.12 point.
                writer.line(QLineF(l->line.p1() * kScale, l->line.p2() * kScale), qMax(1.0, l->width * kScale), l->color);
            } else if (const auto *b = std::get_if<BarcodePrimitive>(&item)) {
                for (const QRectF &bar : b->bars)
                    writer.fill(QRectF(bar.x() * kScale, bar.y() * kScale, bar.width() * kScale, bar.height() * kScale),
                                Qt::black);
            }
        }
        writer.end();
        if (!setter.ok())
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
        if (!sink.add(pageObject, std::move(dict), contentObject, std::move(content)))
            return DirectPdf::Failed;
    }
    // From here on doc belongs to this thread again, and all pages have been written.
    if (!sink.finish())
        return DirectPdf::Failed;

    QByteArray fontDict("<< /ProcSet [/PDF /Text] /ExtGState << /GSa << /Type /ExtGState /SA true /SM 0.02 >> >> /Font <<");
    // Goes through the setter's list and not the set, whose order depends on addresses. Faces that
    // were met but put no glyph on a page get no object.
    for (const auto &face : setter.faces()) {
        if (!facesUsed.contains(face.get()))
            continue;
        const int type0 = doc.reserve();
        // The name has to be the one writeRun put before Tf, as all pages share this dictionary.
        fontDict.append(" /" + face->resource + ' ' + ref(type0));
        if (!writeFont(doc, *face, type0))
            return DirectPdf::Failed;
    }
    fontDict.append(" >> >>");
    QByteArray kidList;
    for (int k : kids)
        kidList.append(ref(k) + ' ');
    QByteArray count;
    appendInt(count, kids.size());
    const QByteArray date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1();
    // finish() stands last, since the table has to know the offsets of the four objects before it.
    if (!doc.object(resources, fontDict)
        || !doc.object(pagesRoot, "<< /Type /Pages /Kids [" + kidList + "] /Count " + count + " >>")
        || !doc.object(catalog, "<< /Type /Catalog /Pages " + ref(pagesRoot) + " >>")
        || !doc.object(info, "<< /Title " + utf16Hex(title) + " /Creator " + utf16Hex(QStringLiteral("Zelto")) + " /Producer "
                                 + utf16Hex(QStringLiteral("Zelto")) + " /CreationDate (D:" + date + "Z) >>")
        || !doc.finish(catalog, info))
        return DirectPdf::Failed;
    return DirectPdf::Written;
}
