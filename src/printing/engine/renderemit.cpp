/*
 * Turns the placed pieces of a band into page primitives and moves the print position down the
 * page. emitPieces() drives it: it picks how much of the band fits, sends pieces with broken lines
 * to emitLines() and the others to emitObject(), records the printed band, and asks newPage() for
 * room until the band is done. It expects m_pieces and m_height to be set for the band beforehand.
 * Pictures are found through taggedFile() and picturePath() and kept in m_pictures by path.
 */
#include "printing/engine/renderrun.h"

// The report run: what a band puts on the page: its pieces, lines, frames, texts, pictures and barcodes.

bool ReportRenderer::Run::emitPieces(const CompiledBand &band, double left, Flow flow)
{
    // Only stretching bands break; a fixed band taller than the page keeps its whole height.
    const bool advance = flow == Flow::Break && band.stretches;
    // A new page places its header through m_pieces, so this band keeps its own; the
    // storage goes back for the next band.
    std::vector<Piece> pieces;
    pieces.swap(m_pieces);
    // Runs on the error returns too. If a header has meanwhile given m_pieces the larger storage,
    // that one stays.
    const auto giveBack = qScopeGuard([&] {
        pieces.clear();
        if (pieces.capacity() > m_pieces.capacity())
            m_pieces.swap(pieces);
    });
    // Copied before the loop, so that placing a header on a new page cannot change this band's
    // height.
    const double height = m_height;
    // done and cut are millimetres from the band's top, and each round prints the part between
    // them. m_y is where done lies on the page, so a position t in the band lands at m_y + t -
    // done.
    double done = 0;
    for (;;) {
        double cut = height;
        if (advance && m_y + (height - done) > m_bottom + kEpsilon) {
            cut = done + (m_bottom - m_y);
            for (const Piece &p : pieces) {
                for (int i = 0; i < p.lines.size(); ++i) {
                    const double top = p.box.top() + i * p.lineHeight;
                    // A line that starts at done itself does not move the cut, as the part would
                    // then be empty and the loop would not advance; emitLines() prints such a line
                    // even if it is too tall.
                    if (top < cut - kEpsilon && top + p.lineHeight > cut + kEpsilon && top > done + kEpsilon)
                        cut = top;
                }
            }
            if (cut <= done + kEpsilon)
                cut = done + (m_bottom - m_y);
        }
        // Fetched anew each round, since newPage() makes another page the last one.
        RenderedPage &page = pages.last();
        const bool lastPart = cut >= height - kEpsilon;
        const int firstItem = int(page.items.size());
        for (const Piece &p : pieces) {
            // The tests below let an object above the band's top print with the first part, and
            // one at or below the band's end with the last.
            const double top = p.box.top();
            if (p.lines.isEmpty()) {
                // Whole objects print on the page where they start.
                if ((top >= done - kEpsilon || done == 0) && (lastPart || top < cut - kEpsilon)) {
                    if (!emitObject(p, p.box.translated(left, m_y - done), page))
                        return failObject(band, p.object(), m_objectError);
                }
                continue;
            }
            emitLines(p, done, cut, left, page);
        }
        // Recorded whatever the band drew, so that a row of empty fields still counts as a row.
        page.bands.append({band.band->type, band.band->name, firstItem, int(page.items.size()), done > 0, {}});
        if (done <= 0)
            page.bands.last().cells = printedCells(band, pieces, left);
        // Stay prints at m_y without moving it, so what follows starts at the same height.
        if (flow == Flow::Stay)
            return true;
        m_y += cut - done;
        done = cut;
        if (done >= height - kEpsilon)
            return true;
        if (!newPage())
            return false;
    }
}

QList<PrintedCell> ReportRenderer::Run::printedCells(const CompiledBand &band, const std::vector<Piece> &pieces, double left)
{
    QList<PrintedCell> cells;
    // Goes by the layout's objects, not the pieces, so a memo without a piece still gives a cell
    // with empty text. Objects switched off in the layout give none.
    for (const ReportObject &o : band.band->objects) {
        if (o.kind != ReportObject::Kind::Memo || !o.visible)
            continue;
        PrintedCell cell{o.name, left + o.x, o.y, o.width, QString()};
        for (const Piece &p : pieces) {
            if (p.compiled->object == &o) {
                // The whole text, even if its last lines print on a later page.
                cell.text = p.text;
                break;
            }
        }
        cells << cell;
    }
    return cells;
}

void ReportRenderer::Run::emitLines(const Piece &p, double done, double cut, double left, RenderedPage &page)
{
    const ReportObject &o = p.object();
    const double top = qMax(p.box.top(), done);
    const double bottom = qMin(p.box.bottom(), cut);
    // A part without height is skipped, except for a box that has no height at all: its lines
    // still print, on the page where it starts.
    if (bottom <= top + kEpsilon && !(p.box.height() <= kEpsilon && p.box.top() >= done && p.box.top() < cut))
        return;
    // Only the slice of the box on this page, so a memo split over two pages gets its fill and
    // frame around each slice.
    const QRectF box(left + p.box.left(), m_y + top - done, p.box.width(), bottom - top);
    if (o.fill.isValid())
        page.items << FillPrimitive{box, o.fill};
    QStringList shown;
    double firstTop = -1;
    for (int i = 0; i < p.lines.size(); ++i) {
        const double lineTop = p.box.top() + i * p.lineHeight;
        const bool starts = lineTop >= done - kEpsilon;
        const bool fits = lineTop + p.lineHeight <= cut + kEpsilon || lineTop <= done + kEpsilon;
        if (starts && fits && lineTop < cut - kEpsilon) {
            if (firstTop < 0)
                firstTop = lineTop;
            shown << p.lines.at(i);
        }
    }
    if (!shown.isEmpty()) {
        const QRectF inner(box.left() + kTextPadding, m_y + firstTop - done, box.width() - 2 * kTextPadding,
                           shown.size() * p.lineHeight);
        // The lines are already broken and placed, so word wrap and vertical alignment are
        // dropped; applying them again could shift or rebreak the text.
        const int flags = (textFlags(o) & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        page.items << TextPrimitive{inner, shown.join(u'\n'), o.font, flags, o.textColor, o.name};
        // Noted by page and item index, which stay valid while items are only appended.
        if (p.compiled->usesPages)
            m_deferred.push_back({int(pages.size()) - 1, int(page.items.size()) - 1});
    }
    emitFrame(o.frame, box, page);
}

void ReportRenderer::Run::emitFrame(const FrameSpec &f, const QRectF &r, RenderedPage &page)
{
    if (f.top)
        page.items << LinePrimitive{QLineF(r.topLeft(), r.topRight()), f.width, f.color};
    if (f.bottom)
        page.items << LinePrimitive{QLineF(r.bottomLeft(), r.bottomRight()), f.width, f.color};
    if (f.left)
        page.items << LinePrimitive{QLineF(r.topLeft(), r.bottomLeft()), f.width, f.color};
    if (f.right)
        page.items << LinePrimitive{QLineF(r.topRight(), r.bottomRight()), f.width, f.color};
}

bool ReportRenderer::Run::emitObject(const Piece &p, const QRectF &box, RenderedPage &page)
{
    const ReportObject &o = p.object();
    switch (o.kind) {
    case ReportObject::Kind::Memo: {
        if (o.fill.isValid())
            page.items << FillPrimitive{box, o.fill};
        // An empty memo still gets its fill and frame. The text goes out unbroken here, with the
        // object's own wrap and alignment flags.
        if (!p.text.isEmpty()) {
            const QRectF inner = box.adjusted(kTextPadding, 0, -kTextPadding, 0);
            page.items << TextPrimitive{inner, p.text, o.font, textFlags(o), o.textColor, o.name};
            if (p.compiled->usesPages)
                m_deferred.push_back({int(pages.size()) - 1, int(page.items.size()) - 1});
        }
        emitFrame(o.frame, box, page);
        return true;
    }
    case ReportObject::Kind::Picture: {
        if (o.fill.isValid())
            page.items << FillPrimitive{box, o.fill};
        QImage image = o.image;
        if (image.isNull()) {
            // An image stored in the layout comes first. Otherwise a constant text is the layout's
            // own path, while a text with expressions, or a blank one that falls back to the tag's
            // column, counts as data and follows the stricter rules of picturePath().
            const bool fromData = !p.compiled->text.isConstant() || o.text.trimmed().isEmpty();
            const QString file = o.text.trimmed().isEmpty() ? taggedFile(o.tag.trimmed()) : p.text;
            image = picture(file.trimmed(), fromData);
        }
        if (!image.isNull()) {
            QRectF target = box;
            if (o.keepAspect && image.width() > 0 && image.height() > 0) {
                // A 400 x 300 image in a 40 x 40 mm box becomes 40 x 30 mm, with 5 mm free above
                // and below.
                QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                target = QRectF(QPointF(0, 0), size);
                target.moveCenter(box.center());
            }
            page.items << ImagePrimitive{target, image, o.name};
        }
        emitFrame(o.frame, box, page);
        return true;
    }
    case ReportObject::Kind::Barcode: {
        const QString &value = p.text;
        // No value means no barcode and no error, whereas a value that cannot be encoded fails the
        // band with m_objectError.
        if (value.isEmpty())
            return true;
        // The caption takes at most a third of the box, so at least two thirds stay for the bars.
        const double textHeight = o.showText ? qMin(kBarcodeTextHeight, box.height() / 3) : 0;
        const std::optional<BarcodeBars> bars
            = encodeBarcode(o.symbology, value, o.moduleWidth, box.height() - textHeight, &m_objectError);
        if (!bars)
            return false;
        BarcodePrimitive bp{box, {}, value, o.symbology, o.name};
        // Bars 40 mm wide in a 50 mm box start 5 mm in. Bars wider than the box start at its left
        // edge and run out on the right.
        const double dx = box.left() + qMax(0.0, (box.width() - bars->size.width()) / 2);
        for (const QRectF &bar : bars->bars)
            bp.bars << bar.translated(dx, box.top());
        page.items << bp;
        if (o.showText) {
            FontSpec font = o.font;
            font.size = 8;
            page.items << TextPrimitive{QRectF(box.left(), box.bottom() - textHeight, box.width(), textHeight), value, font,
                                        int(Qt::AlignHCenter | Qt::AlignVCenter), Qt::black, o.name};
        }
        return true;
    }
    case ReportObject::Kind::Line:
        // Runs from the top left to the bottom right corner, so a height of 0 gives a level line
        // and a width of 0 an upright one.
        page.items << LinePrimitive{QLineF(box.topLeft(), QPointF(box.left() + o.width, box.top() + o.height)),
                                    o.lineWidth, o.lineColor};
        return true;
    case ReportObject::Kind::Rect: {
        if (o.fill.isValid())
            page.items << FillPrimitive{box, o.fill};
        FrameSpec outline;
        // A line width of 0 turns all four sides off and leaves just the fill.
        outline.left = outline.top = outline.right = outline.bottom = o.lineWidth > 0;
        outline.width = o.lineWidth;
        outline.color = o.lineColor;
        emitFrame(outline, box, page);
        return true;
    }
    }
    return true;
}

int ReportRenderer::Run::masterRow() const
{
    const ReportRowSource *rows = m_owner.m_dataSets.value(key(QStringLiteral("Master"))).get();
    return rows && rows->isOpen() ? rows->rowNumber() : 0;
}

QString ReportRenderer::Run::taggedFile(const QString &column) const
{
    if (column.isEmpty())
        return QString();
    const ReportRowSource *rows = m_owner.m_dataSets.value(key(m_bandDataset)).get();
    // A closed dataset or an unknown column gives an empty name, and so an empty box, not an
    // error.
    const int index = rows && rows->isOpen() ? rows->fieldIndex(column) : -1;
    return index >= 0 ? rows->value(index).toString() : QString();
}

QString ReportRenderer::Run::picturePath(const QString &file, bool fromData)
{
    const QString folder = m_owner.m_pictureFolder;
    if (!fromData)
        return QDir::isAbsolutePath(file) || folder.isEmpty() ? file : QDir(folder).filePath(file);
    // Data names a file, never a folder: a name with a folder part shows nothing.
    const QString name = file;
    if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String("..") || name == QLatin1String("."))
        return QString();
    // The lookup, when set, replaces the folder altogether: an empty answer does not fall back to
    // it.
    if (m_owner.m_pictureLookup)
        return m_scopeBand ? m_owner.m_pictureLookup(*m_scopeBand->band, name) : QString();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

QImage ReportRenderer::Run::picture(const QString &file, bool fromData)
{
    if (file.isEmpty())
        return QImage();
    const QString path = picturePath(file, fromData);
    if (path.isEmpty())
        return QImage();
    const auto it = m_pictures.constFind(path);
    if (it != m_pictures.constEnd())
        return it.value();
    // A missing or unreadable picture leaves the box empty, as a photo the store could not
    // deliver should.
    QImage image(path);
    // A failed load is kept too, as a null image, so a missing file is tried once per run and not
    // for each row.
    m_pictures.insert(path, image);
    return image;
}
