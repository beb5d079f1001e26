#include "printing/engine/pageoutput.h"

#include "printing/engine/fontsubstitutes.h"
#include "printing/engine/pdfwriter.h"
#include "printing/engine/truetypesubset.h"

#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QLoggingCategory>
#include <QSaveFile>

#include <mutex>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QFont styledFont(const QString &family, const FontSpec &spec)
{
    QFont font(family);
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

// The face the font is set in has TrueType outlines that may be embedded, with the weight and
// slant asked for in its own file.
bool embeddableAsAsked(const QFont &font, const FontSpec &spec)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || !truetypeEmbeddable(raw))
        return false;
    const TrueTypeStyle own = truetypeStyle(raw);
    return (!spec.bold || own.bold) && (!spec.italic || own.italic);
}

// The family a layout's family is set in. Where the machine gives the family a face the PDF
// writer cannot embed (the URW fonts answer for "Arial" and "Helvetica" with CFF OpenType files),
// the first TrueType face the machine offers in its place is taken instead, so that the preview,
// the printout, the measured layout and the PDF all use the same font and the PDF stays small.
QString familyFor(const FontSpec &spec)
{
    static std::mutex mutex;
    static QHash<QString, QString> chosen;
    const QString key = spec.family + QLatin1Char('\x1f') + QLatin1Char(spec.bold ? '1' : '0')
                        + QLatin1Char(spec.italic ? '1' : '0');
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = chosen.constFind(key);
        if (it != chosen.constEnd())
            return it.value();
    }
    QString family = spec.family;
    if (!embeddableAsAsked(styledFont(family, spec), spec)) {
        const QRawFont original = QRawFont::fromFont(styledFont(family, spec));
        // A TrueType face that only lacks the style keeps its family: Qt's engine takes that PDF.
        if (!original.isValid() || !truetypeEmbeddable(original)) {
            for (const QString &candidate : trueTypeSubstitutes(spec.family, spec.bold, spec.italic)) {
                if (embeddableAsAsked(styledFont(candidate, spec), spec)) {
                    family = candidate;
                    break;
                }
            }
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    chosen.insert(key, family);
    return family;
}

} // namespace

QFont fontOf(const FontSpec &spec)
{
    return styledFont(familyFor(spec), spec);
}


namespace {

Q_LOGGING_CATEGORY(lcPdfOutput, "zelto.printing.pdf")

// The resolution PDFs are written at, and a preview lays its texts out at: a printer's, where
// glyphs take their design widths.
constexpr int kPdfResolution = 600;

QRectF scaled(const QRectF &r, double s)
{
    return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
}

} // namespace

void paintPage(QPainter &painter, const RenderedPage &page, PageText textMetrics)
{
    const double dpi = painter.device()->logicalDpiX();
    const double s = dpi / 25.4;
    // Paper metrics: a text is set k times larger under a painter scaled by 1/k, so that it is
    // laid out at a printer's resolution and only drawn at the screen's.
    const double k = textMetrics == PageText::PaperMetrics ? qMax(1.0, kPdfResolution / dpi) : 1.0;
    const QTransform pageTransform = painter.transform();
    const QTransform textTransform = QTransform::fromScale(1 / k, 1 / k) * pageTransform;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One QFont per distinct spec on the page; building fonts is the costly part of text.
    QList<QPair<FontSpec, QFont>> fonts;
    auto fontFor = [&](const FontSpec &spec) -> const QFont & {
        for (const auto &f : std::as_const(fonts)) {
            if (f.first == spec)
                return f.second;
        }
        QFont font = fontOf(spec);
        if (k != 1.0)
            font.setPointSizeF(font.pointSizeF() * k);
        fonts.append({spec, font});
        return fonts.last().second;
    };
    // The painter makes a new font for the device at every setFont, and a new font finds its
    // font engine again at every text; a page of a list sets the same font hundreds of times.
    // So the font and the pen change only when a text needs others than the last one's.
    const FontSpec *lastFont = nullptr;
    std::optional<QColor> textPen; // while no line has set a pen of its own
    for (const PagePrimitive &item : page.items) {
        if (const auto *t = std::get_if<TextPrimitive>(&item)) {
            if (!lastFont || !(*lastFont == t->font)) {
                painter.setFont(fontFor(t->font));
                lastFont = &t->font;
            }
            if (textPen != t->color) {
                painter.setPen(t->color);
                textPen = t->color;
            }
            if (k == 1.0) {
                painter.drawText(scaled(t->rect, s), t->flags, t->text);
            } else {
                painter.setTransform(textTransform);
                painter.drawText(scaled(t->rect, s * k), t->flags, t->text);
                painter.setTransform(pageTransform);
            }
        } else if (const auto *f = std::get_if<FillPrimitive>(&item)) {
            painter.fillRect(scaled(f->rect, s), f->color);
        } else if (const auto *l = std::get_if<LinePrimitive>(&item)) {
            QPen pen(l->color);
            pen.setWidthF(qMax(1.0, l->width * s));
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            textPen.reset();
            painter.drawLine(QLineF(l->line.p1() * s, l->line.p2() * s));
        } else if (const auto *i = std::get_if<ImagePrimitive>(&item)) {
            painter.drawImage(scaled(i->rect, s), i->image);
        } else if (const auto *b = std::get_if<BarcodePrimitive>(&item)) {
            for (const QRectF &bar : b->bars)
                painter.fillRect(scaled(bar, s), Qt::black);
        }
    }
    painter.restore();
}

namespace {

QPageLayout pageLayoutFor(const RenderedPage &page)
{
    const QSizeF size = page.size;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait(qMin(size.width(), size.height()), qMax(size.width(), size.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

namespace {

// The PDF writer compresses every page through two buffers of several megabytes that it takes
// and frees again. glibc hands out blocks that size as fresh mappings and unmaps them when they
// are freed, so each page paid for the kernel zeroing and unmapping them: on a list of
// thousands of pages more than the compression itself. Blocks up to 32 MB come from the heap
// instead, and up to 64 MB freed at its top stay there for the next page (the largest values
// glibc's own adaptive thresholds reach, set once so that they hold from the first page).
void keepLargeBuffersForReuse()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

} // namespace

bool paintPages(QPagedPaintDevice &device, const QList<RenderedPage> &pages, QString *error)
{
    keepLargeBuffersForReuse();
    if (pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("no pages to write");
        return false;
    }
    device.setPageLayout(pageLayoutFor(pages.first()));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("cannot start painting the pages");
        return false;
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(pageLayoutFor(pages.at(i)));
            device.newPage();
        }
        paintPage(painter, pages.at(i));
    }
    return painter.end();
}

namespace {

bool failedWith(QString *error, const QString &fileName, const QString &why)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(fileName, why);
    return false;
}

} // namespace

bool writePdfWithQt(const QList<RenderedPage> &pages, const QString &fileName, QString *error, const QString &title)
{
    if (pages.isEmpty())
        return failedWith(error, fileName, QStringLiteral("no pages to write"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failedWith(error, fileName, file.errorString());
    QString why;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("Zelto"));
        writer.setTitle(title);
        if (!paintPages(writer, pages, &why))
            return failedWith(error, fileName, why);
    }
    if (!file.commit())
        return failedWith(error, fileName, file.errorString());
    return true;
}

bool writePdf(const QList<RenderedPage> &pages, const QString &fileName, QString *error, const QString &title)
{
    if (pages.isEmpty())
        return failedWith(error, fileName, QStringLiteral("no pages to write"));
    {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return failedWith(error, fileName, file.errorString());
        QString why;
        switch (writeDirectPdf(pages, file, title, &why)) {
        case DirectPdf::Written:
            if (!file.commit())
                return failedWith(error, fileName, file.errorString());
            return true;
        case DirectPdf::Failed: {
            // Cancelling replaces the file's error with its own words: keep the cause.
            const QString cause = file.errorString();
            file.cancelWriting();
            return failedWith(error, fileName, cause);
        }
        case DirectPdf::Declined:
            // Pictures and the like go through Qt's engine, the whole document at once (slower:
            // the log says why, for whoever wonders at a slow report).
            qCInfo(lcPdfOutput, "%s goes through Qt's PDF engine: %s", qPrintable(fileName), qPrintable(why));
            file.cancelWriting();
            break;
        }
    }
    return writePdfWithQt(pages, fileName, error, title);
}
