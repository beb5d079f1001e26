#include "engine/renderer.h"

#include "datamodule/astaclientdataset.h"
#include "engine/barcode.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

// Stands for the page count until the last page is known.
const QString kPagesToken = QStringLiteral("\x01PAGES\x01");
constexpr double kTextPadding = 0.5; // mm between a memo's box and its text
constexpr double kBarcodeTextHeight = 3.5; // mm under the bars for the value as text
constexpr int kMaxVariableDepth = 16;

struct Accumulator
{
    double sum = 0;
    qint64 count = 0;
    double min = 0;
    double max = 0;

    void add(double v)
    {
        if (count == 0 || v < min)
            min = v;
        if (count == 0 || v > max)
            max = v;
        sum += v;
        ++count;
    }
};

struct CompiledObject
{
    const ReportObject *object = nullptr;
    TextTemplate text;
    bool usesPages = false;
};

struct CompiledBand
{
    const Band *band = nullptr;
    std::vector<CompiledObject> objects;
    int groupLevel = -1; // group headers and footers
};

QString key(const QString &name)
{
    return name.trimmed().toUpper();
}

int textFlags(const ReportObject &o)
{
    int flags = 0;
    switch (o.hAlign) {
    case ReportObject::HAlign::Left: flags |= Qt::AlignLeft; break;
    case ReportObject::HAlign::Center: flags |= Qt::AlignHCenter; break;
    case ReportObject::HAlign::Right: flags |= Qt::AlignRight; break;
    }
    switch (o.vAlign) {
    case ReportObject::VAlign::Top: flags |= Qt::AlignTop; break;
    case ReportObject::VAlign::Center: flags |= Qt::AlignVCenter; break;
    case ReportObject::VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (o.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

} // namespace

QStringList RenderedPage::texts() const
{
    QStringList list;
    for (const PagePrimitive &item : items) {
        if (const auto *t = std::get_if<TextPrimitive>(&item))
            list << t->text;
    }
    return list;
}

// One run of the renderer: compiled bands, cursors, running sums and the pages so far.
class ReportRenderer::Run : public ExpressionContext
{
public:
    explicit Run(ReportRenderer &owner) : m_owner(owner), m_layout(owner.m_layout) {}

    bool execute()
    {
        if (!compile())
            return false;
        const PageSetup &page = m_layout.page;
        m_paper = page.paperSize();
        if (m_paper.height() - page.marginTop - page.marginBottom <= 0
            || m_paper.width() - page.marginLeft - page.marginRight <= 0)
            return fail(QStringLiteral("the margins leave no room on the page"));
        m_bottom = m_paper.height() - page.marginBottom - (m_pageFooter ? m_pageFooter->band->height : 0);

        if (!startPage())
            return false;
        for (const CompiledBand &b : m_titles) {
            if (!printBand(b, Scope::Report))
                return false;
        }
        if (m_master && !printMaster())
            return false;
        for (const CompiledBand &b : m_summaries) {
            if (!printBand(b, Scope::Report))
                return false;
        }
        if (!endPage())
            return false;
        resolvePages();
        return true;
    }

    QString error;
    QList<RenderedPage> pages;

    // ExpressionContext
    bool field(const ExprNode &node, QVariant &value, QString &why) const override
    {
        TField *f = m_fields.value(&node);
        if (!f) {
            f = resolveField(node.dataset, node.name, why);
            if (!f)
                return false;
            m_fields.insert(&node, f);
        }
        value = f->Value();
        return true;
    }

    bool variable(const QString &name, QVariant &value, QString &why) const override
    {
        const auto it = m_variables.constFind(key(name));
        if (it == m_variables.constEnd()) {
            why = QStringLiteral("unknown variable \"%1\"").arg(name);
            return false;
        }
        if (!it.value()) {
            value = QString();
            return true;
        }
        if (m_variableDepth >= kMaxVariableDepth) {
            why = QStringLiteral("variable \"%1\" refers to itself").arg(name);
            return false;
        }
        ++m_variableDepth;
        const bool ok = ::evaluate(*it.value(), *this, value, why);
        --m_variableDepth;
        return ok;
    }

    bool aggregate(const ExprNode &node, QVariant &value, QString &why) const override
    {
        const std::vector<Accumulator> *scope = &m_reportAcc;
        if (m_scope == Scope::Page)
            scope = &m_pageAcc;
        else if (m_scope == Scope::Group && m_scopeLevel >= 0 && m_scopeLevel < int(m_groupAcc.size()))
            scope = &m_groupAcc[size_t(m_scopeLevel)];
        const Accumulator &a = scope->at(size_t(node.slot));
        switch (node.aggregate) {
        case ExprNode::Aggregate::Sum: value = a.sum; break;
        case ExprNode::Aggregate::Count: value = double(a.count); break;
        case ExprNode::Aggregate::Avg: value = a.count ? a.sum / double(a.count) : 0.0; break;
        case ExprNode::Aggregate::Min: value = a.min; break;
        case ExprNode::Aggregate::Max: value = a.max; break;
        }
        return true;
    }

    QVariant builtin(ExprNode::Builtin which) const override
    {
        switch (which) {
        case ExprNode::Builtin::Page: return double(pages.size());
        case ExprNode::Builtin::Pages: return kPagesToken;
        case ExprNode::Builtin::Date: return m_now.date();
        case ExprNode::Builtin::Time: return m_now.time();
        case ExprNode::Builtin::Line: return double(m_line);
        }
        return QVariant();
    }

private:
    enum class Scope { Report, Page, Group };

    bool fail(const QString &what)
    {
        if (error.isEmpty())
            error = what;
        return false;
    }

    TAstaClientDataSet *dataSet(const QString &name, QString &why) const
    {
        TAstaClientDataSet *ds = m_owner.m_dataSets.value(key(name));
        if (!ds)
            why = QStringLiteral("dataset \"%1\" is not given").arg(name);
        else if (!ds->Active()) {
            why = QStringLiteral("dataset \"%1\" is not open").arg(name);
            ds = nullptr;
        }
        return ds;
    }

    TField *resolveField(const QString &dataset, const QString &name, QString &why) const
    {
        TAstaClientDataSet *ds = dataSet(dataset, why);
        if (!ds)
            return nullptr;
        TField *f = ds->FindField(name);
        if (!f)
            why = QStringLiteral("field \"%1.%2\" does not exist").arg(dataset, name);
        return f;
    }

    bool compileBand(const Band &band, CompiledBand &out)
    {
        out.band = &band;
        for (const ReportObject &o : band.objects) {
            CompiledObject c;
            c.object = &o;
            QString why;
            const bool hasText = o.kind == ReportObject::Kind::Memo || o.kind == ReportObject::Kind::Barcode
                || o.kind == ReportObject::Kind::Picture;
            if (hasText && !c.text.parse(o.text, &why))
                return fail(QStringLiteral("%1: %2").arg(o.name, why));
            for (TextTemplate::Segment &s : c.text.segments()) {
                visitNodes(s.expression, [&](ExprNode &n) {
                    if (n.type == ExprNode::Type::Builtin && n.builtin == ExprNode::Builtin::Pages)
                        c.usesPages = true;
                    if (n.type == ExprNode::Type::Aggregate) {
                        n.slot = int(m_aggregates.size());
                        m_aggregates.push_back(&n);
                    }
                });
            }
            out.objects.push_back(std::move(c));
        }
        return true;
    }

    bool compile()
    {
        for (const LayoutVariable &v : m_layout.variables) {
            ExprPtr expr;
            if (!v.value.trimmed().isEmpty()) {
                QString why;
                expr = parseExpression(v.value, &why);
                if (!expr)
                    return fail(QStringLiteral("variable %1: %2").arg(v.name, why));
                visitNodes(expr, [&](ExprNode &n) {
                    if (n.type == ExprNode::Type::Aggregate) {
                        n.slot = int(m_aggregates.size());
                        m_aggregates.push_back(&n);
                    }
                });
            }
            m_variables.insert(key(v.name), expr);
        }
        for (const Band &band : m_layout.bands) {
            CompiledBand c;
            if (!compileBand(band, c))
                return false;
            switch (band.type) {
            case Band::Type::ReportTitle: m_titles.push_back(std::move(c)); break;
            case Band::Type::Summary: m_summaries.push_back(std::move(c)); break;
            case Band::Type::PageHeader:
                if (m_pageHeader)
                    return fail(QStringLiteral("%1: a layout has one page header").arg(band.name));
                m_pageHeader = std::make_unique<CompiledBand>(std::move(c));
                break;
            case Band::Type::PageFooter:
                if (m_pageFooter)
                    return fail(QStringLiteral("%1: a layout has one page footer").arg(band.name));
                m_pageFooter = std::make_unique<CompiledBand>(std::move(c));
                break;
            case Band::Type::MasterData:
                if (m_master)
                    return fail(QStringLiteral("%1: a layout has one master data band").arg(band.name));
                m_master = std::make_unique<CompiledBand>(std::move(c));
                break;
            case Band::Type::DetailData: m_details.push_back(std::move(c)); break;
            case Band::Type::GroupHeader: {
                QString why;
                ExprPtr expr = parseExpression(band.expression, &why);
                if (!expr)
                    return fail(QStringLiteral("%1: %2").arg(band.name, why));
                c.groupLevel = int(m_groupHeaders.size());
                m_groupExpressions.push_back(expr);
                m_groupHeaders.push_back(std::move(c));
                m_groupFooters.emplace_back();
                break;
            }
            case Band::Type::GroupFooter: m_pendingFooters.push_back(std::move(c)); break;
            }
        }
        for (CompiledBand &footer : m_pendingFooters) {
            bool found = false;
            for (size_t level = 0; level < m_groupHeaders.size(); ++level) {
                if (m_groupHeaders[level].band->name.compare(footer.band->group, Qt::CaseInsensitive) == 0) {
                    footer.groupLevel = int(level);
                    m_groupFooters[level] = std::make_unique<CompiledBand>(std::move(footer));
                    found = true;
                    break;
                }
            }
            if (!found)
                return fail(QStringLiteral("%1: no group header named \"%2\"").arg(footer.band->name, footer.band->group));
        }
        if (!m_groupHeaders.empty() && !m_master)
            return fail(QStringLiteral("%1: groups need a master data band").arg(m_groupHeaders.front().band->name));
        m_reportAcc.assign(m_aggregates.size(), Accumulator());
        m_pageAcc.assign(m_aggregates.size(), Accumulator());
        m_groupAcc.assign(m_groupHeaders.size(), std::vector<Accumulator>(m_aggregates.size()));
        m_now = m_owner.m_now.isValid() ? m_owner.m_now : QDateTime::currentDateTime();
        return true;
    }

    bool startPage()
    {
        RenderedPage page;
        page.size = m_paper;
        pages << page;
        m_y = m_layout.page.marginTop;
        m_pageAcc.assign(m_aggregates.size(), Accumulator());
        if (m_pageHeader && !place(*m_pageHeader, Scope::Page))
            return false;
        m_bodyTop = m_y;
        return true;
    }

    bool endPage()
    {
        if (!m_pageFooter)
            return true;
        m_y = m_bottom;
        return place(*m_pageFooter, Scope::Page);
    }

    // Starts a new page when the band does not fit; a band taller than the page body is put on
    // a fresh page all the same rather than looping.
    bool makeRoom(double height)
    {
        if (m_y + height > m_bottom + 1e-9 && m_y > m_bodyTop + 1e-9)
            return endPage() && startPage();
        return true;
    }

    bool printBand(const CompiledBand &band, Scope scope, int level = -1)
    {
        return makeRoom(band.band->height) && place(band, scope, level);
    }

    // A data row moves to its page before it counts, so page sums hold the rows they show.
    bool printRow(const CompiledBand &band)
    {
        if (!makeRoom(band.band->height))
            return false;
        accumulate(band);
        return error.isEmpty() && place(band, Scope::Report);
    }

    bool place(const CompiledBand &band, Scope scope, int level = -1)
    {
        m_scope = scope;
        m_scopeLevel = level;
        m_bandDataset = band.band->dataset.isEmpty() ? QStringLiteral("Master") : band.band->dataset;
        const double left = m_layout.page.marginLeft;
        RenderedPage &page = pages.last();
        for (const CompiledObject &compiled : band.objects) {
            // The hook changes a copy, so each row starts again from the layout's object.
            ReportObject hookedObject;
            CompiledObject hooked;
            const CompiledObject *use = &compiled;
            if (m_owner.m_beforePrint) {
                hookedObject = *compiled.object;
                m_owner.m_beforePrint(*band.band, hookedObject, masterRow());
                hooked = compiled;
                hooked.object = &hookedObject;
                use = &hooked;
            }
            const CompiledObject &c = *use;
            const ReportObject &o = *c.object;
            if (!o.visible)
                continue;
            const QRectF box(left + o.x, m_y + o.y, o.width, o.height);
            if (!emitObject(c, box, page))
                return fail(QStringLiteral("%1 (band %2): %3").arg(o.name, band.band->name, m_objectError));
        }
        m_y += band.band->height;
        return true;
    }

    void emitFrame(const FrameSpec &f, const QRectF &r, RenderedPage &page)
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

    bool emitObject(const CompiledObject &c, const QRectF &box, RenderedPage &page)
    {
        const ReportObject &o = *c.object;
        switch (o.kind) {
        case ReportObject::Kind::Memo: {
            QString text;
            if (!c.text.evaluate(*this, text, m_objectError))
                return false;
            if (o.fill.isValid())
                page.items << FillPrimitive{box, o.fill};
            if (!text.isEmpty()) {
                const QRectF inner = box.adjusted(kTextPadding, 0, -kTextPadding, 0);
                page.items << TextPrimitive{inner, text, o.font, textFlags(o), o.textColor, o.name};
                if (c.usesPages)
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
                QString file;
                if (!c.text.evaluate(*this, file, m_objectError))
                    return false;
                if (o.text.trimmed().isEmpty())
                    file = taggedFile(o.tag.trimmed());
                image = picture(file.trimmed());
            }
            if (!image.isNull()) {
                QRectF target = box;
                if (o.keepAspect && image.width() > 0 && image.height() > 0) {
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
            QString value;
            if (!c.text.evaluate(*this, value, m_objectError))
                return false;
            if (value.isEmpty())
                return true;
            const double textHeight = o.showText ? qMin(kBarcodeTextHeight, box.height() / 3) : 0;
            const std::optional<BarcodeBars> bars
                = encodeBarcode(o.symbology, value, o.moduleWidth, box.height() - textHeight, &m_objectError);
            if (!bars)
                return false;
            BarcodePrimitive p{box, {}, value, o.symbology, o.name};
            const double dx = box.left() + qMax(0.0, (box.width() - bars->size.width()) / 2);
            for (const QRectF &bar : bars->bars)
                p.bars << bar.translated(dx, box.top());
            page.items << p;
            if (o.showText) {
                FontSpec font = o.font;
                font.size = 8;
                page.items << TextPrimitive{QRectF(box.left(), box.bottom() - textHeight, box.width(), textHeight), value, font,
                                            int(Qt::AlignHCenter | Qt::AlignVCenter), Qt::black, o.name};
            }
            return true;
        }
        case ReportObject::Kind::Line:
            page.items << LinePrimitive{QLineF(box.topLeft(), QPointF(box.left() + o.width, box.top() + o.height)),
                                        o.lineWidth, o.lineColor};
            return true;
        case ReportObject::Kind::Rect: {
            if (o.fill.isValid())
                page.items << FillPrimitive{box, o.fill};
            FrameSpec outline;
            outline.left = outline.top = outline.right = outline.bottom = o.lineWidth > 0;
            outline.width = o.lineWidth;
            outline.color = o.lineColor;
            emitFrame(outline, box, page);
            return true;
        }
        }
        return true;
    }

    int masterRow() const
    {
        const TAstaClientDataSet *ds = m_owner.m_dataSets.value(key(QStringLiteral("Master")));
        return ds && ds->Active() ? ds->RecNo() : 0;
    }

    // A picture without a file expression takes its file name from the column its tag names,
    // in the band's dataset (Master outside data bands); no such column means no picture.
    QString taggedFile(const QString &column) const
    {
        if (column.isEmpty())
            return QString();
        const TAstaClientDataSet *ds = m_owner.m_dataSets.value(key(m_bandDataset));
        const TField *f = ds && ds->Active() ? ds->FindField(column) : nullptr;
        return f ? f->AsString() : QString();
    }

    QImage picture(const QString &file)
    {
        if (file.isEmpty())
            return QImage();
        const QString path = QDir::isAbsolutePath(file) || m_owner.m_pictureFolder.isEmpty()
            ? file
            : QDir(m_owner.m_pictureFolder).filePath(file);
        const auto it = m_pictures.constFind(path);
        if (it != m_pictures.constEnd())
            return it.value();
        // A missing or unreadable picture leaves the box empty, as a photo the store could not
        // deliver should.
        QImage image(path);
        m_pictures.insert(path, image);
        return image;
    }

    void accumulate(const CompiledBand &band)
    {
        const QString &dataset = band.band->dataset;
        const QString ds = key(dataset);
        const QString masterKey = key(m_master->band->dataset);
        for (const ExprNode *n : m_aggregates) {
            const QString target = n->dataset.isEmpty() ? masterKey : key(n->dataset);
            if (target != ds)
                continue;
            double v = 0;
            if (n->aggregate != ExprNode::Aggregate::Count) {
                QVariant value;
                QString why;
                if (!::evaluate(*n->args.first(), *this, value, why)) {
                    fail(QStringLiteral("%1: %2").arg(band.band->name, why));
                    return;
                }
                if (!value.isValid() || value.isNull())
                    continue; // nulls do not count, as in SQL
                bool ok = false;
                v = value.toDouble(&ok);
                if (!ok)
                    v = value.toString().trimmed().toDouble(&ok);
                if (!ok)
                    continue;
            }
            const size_t slot = size_t(n->slot);
            m_reportAcc[slot].add(v);
            m_pageAcc[slot].add(v);
            for (std::vector<Accumulator> &g : m_groupAcc)
                g[slot].add(v);
        }
    }

    bool groupValues(QVariantList &values)
    {
        values.clear();
        for (size_t i = 0; i < m_groupExpressions.size(); ++i) {
            QVariant v;
            QString why;
            if (!::evaluate(*m_groupExpressions[i], *this, v, why))
                return fail(QStringLiteral("%1: %2").arg(m_groupHeaders[i].band->name, why));
            values << v;
        }
        return true;
    }

    // Closes groups from the innermost out to level, each footer with its group's sums.
    bool closeGroups(int level)
    {
        for (int i = int(m_groupHeaders.size()) - 1; i >= level; --i) {
            if (m_groupFooters[size_t(i)] && !printBand(*m_groupFooters[size_t(i)], Scope::Group, i))
                return false;
        }
        return true;
    }

    bool printMaster()
    {
        QString why;
        TAstaClientDataSet *ds = dataSet(m_master->band->dataset, why);
        if (!ds)
            return fail(QStringLiteral("%1: %2").arg(m_master->band->name, why));
        QVariantList open;
        QVariantList current;
        bool first = true;
        m_line = 0;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (!groupValues(current))
                return false;
            int changed = first ? 0 : int(current.size());
            for (int i = 0; !first && i < current.size(); ++i) {
                if (current.at(i) != open.at(i)) {
                    changed = i;
                    break;
                }
            }
            if (!first && changed < current.size()) {
                // Footers print with the last row of their group current.
                ds->Prior();
                const bool ok = closeGroups(changed);
                ds->Next();
                if (!ok)
                    return false;
            }
            for (int i = changed; i < current.size(); ++i) {
                m_groupAcc[size_t(i)].assign(m_aggregates.size(), Accumulator());
                // A group header goes to the next page with the group's first row.
                const CompiledBand &header = m_groupHeaders[size_t(i)];
                if (!makeRoom(header.band->height + m_master->band->height) || !place(header, Scope::Group, i))
                    return false;
            }
            open = current;
            first = false;
            ++m_line;
            if (!printRow(*m_master))
                return false;
            for (const CompiledBand &detail : m_details) {
                if (!printDetail(detail))
                    return false;
            }
        }
        return first || closeGroups(0);
    }

    bool printDetail(const CompiledBand &detail)
    {
        QString why;
        TAstaClientDataSet *ds = dataSet(detail.band->dataset, why);
        if (!ds)
            return fail(QStringLiteral("%1: %2").arg(detail.band->name, why));
        TField *masterKey = nullptr;
        TField *detailKey = nullptr;
        if (!detail.band->masterField.isEmpty() || !detail.band->detailField.isEmpty()) {
            masterKey = resolveField(m_master->band->dataset, detail.band->masterField, why);
            detailKey = masterKey ? resolveField(detail.band->dataset, detail.band->detailField, why) : nullptr;
            if (!detailKey)
                return fail(QStringLiteral("%1: %2").arg(detail.band->name, why));
        }
        const int masterLine = m_line;
        m_line = 0;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (masterKey && detailKey->Value() != masterKey->Value())
                continue;
            ++m_line;
            if (!printRow(detail))
                return false;
        }
        m_line = masterLine;
        return true;
    }

    void resolvePages()
    {
        const QString total = QString::number(pages.size());
        for (const auto &[pageIndex, itemIndex] : m_deferred) {
            auto &text = std::get<TextPrimitive>(pages[pageIndex].items[itemIndex]).text;
            text.replace(kPagesToken, total);
        }
    }

    ReportRenderer &m_owner;
    const Layout &m_layout;
    QSizeF m_paper;
    double m_y = 0;
    double m_bottom = 0;
    double m_bodyTop = 0;
    int m_line = 0;
    QDateTime m_now;

    std::vector<CompiledBand> m_titles;
    std::vector<CompiledBand> m_summaries;
    std::vector<CompiledBand> m_details;
    std::vector<CompiledBand> m_groupHeaders;
    std::vector<std::unique_ptr<CompiledBand>> m_groupFooters;
    std::vector<CompiledBand> m_pendingFooters;
    std::vector<ExprPtr> m_groupExpressions;
    std::unique_ptr<CompiledBand> m_pageHeader;
    std::unique_ptr<CompiledBand> m_pageFooter;
    std::unique_ptr<CompiledBand> m_master;

    QHash<QString, ExprPtr> m_variables;
    std::vector<ExprNode *> m_aggregates;
    std::vector<Accumulator> m_reportAcc;
    std::vector<Accumulator> m_pageAcc;
    std::vector<std::vector<Accumulator>> m_groupAcc;
    Scope m_scope = Scope::Report;
    int m_scopeLevel = -1;
    QString m_bandDataset;

    mutable QHash<const ExprNode *, TField *> m_fields;
    mutable int m_variableDepth = 0;
    QHash<QString, QImage> m_pictures;
    std::vector<std::pair<int, int>> m_deferred;
    QString m_objectError;
};

ReportRenderer::ReportRenderer(const Layout &layout) : m_layout(layout) {}

ReportRenderer::~ReportRenderer() = default;

void ReportRenderer::setDataSet(const QString &name, TAstaClientDataSet *dataSet)
{
    m_dataSets.insert(key(name), dataSet);
}

bool ReportRenderer::setVariable(const QString &name, const QString &expression)
{
    QString why;
    if (!expression.trimmed().isEmpty() && !parseExpression(expression, &why))
        return false;
    if (!m_layout.setVariable(name, expression))
        m_layout.variables << LayoutVariable{name, expression};
    return true;
}

bool ReportRenderer::render()
{
    m_pages.clear();
    m_error.clear();
    Run run(*this);
    if (!run.execute()) {
        m_error = run.error;
        return false;
    }
    m_pages = std::move(run.pages);
    return true;
}
