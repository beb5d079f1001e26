#include "printing/engine/renderer.h"

#include "printing/engine/barcode.h"
#include "printing/engine/textmeasure.h"
#include "common/decimal.h"
#include "common/money.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <deque>
#include <optional>
#include <vector>

namespace {

// Stands for the page count until the last page is known.
const QString kPagesToken = QStringLiteral("\x01PAGES\x01");
constexpr double kTextPadding = 0.5; // mm between a memo's box and its text
constexpr double kBarcodeTextHeight = 3.5; // mm under the bars for the value as text
constexpr int kMaxVariableDepth = 16;
constexpr double kEpsilon = 1e-6;

// One value an aggregate takes, read once however many totals it counts in.
struct Addend
{
    Addend(const QVariant &value, double number)
        : number(number)
        , decimal(Decimal::holds(value))
        , extreme(decimal ? value : QVariant(number))
    {
        const bool whole = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
        if (decimal || whole)
            amount = Money::fromVariant(value);
    }

    double number;
    bool decimal;
    // What MIN and MAX give back: a decimal as itself, anything else as its double.
    QVariant extreme;
    // The value as an amount when it is one exactly (a decimal or a whole number Money holds).
    std::optional<Money> amount;
};

// The running values of one aggregate. Amounts (decimal cells) add up exactly: while every
// value is an amount or a whole number, the sum is kept in Money and shows as a decimal; a value
// beyond that (a float, a decimal of more than four places) carries the sum on in double.
struct Accumulator
{
    double sum = 0;
    Money exactSum;
    bool exact = true;
    bool decimals = false; // an amount was added: the sum is shown as one
    qint64 count = 0;
    double min = 0;
    double max = 0;
    QVariant minValue;
    QVariant maxValue;

    void add(const Addend &a)
    {
        if (count == 0 || a.number < min) {
            min = a.number;
            minValue = a.extreme;
        }
        if (count == 0 || a.number > max) {
            max = a.number;
            maxValue = a.extreme;
        }
        sum += a.number;
        ++count;
        if (!exact)
            return;
        if (!a.amount) {
            exact = false;
            return;
        }
        decimals = decimals || a.decimal;
        try {
            exactSum += *a.amount;
        } catch (const EMoneyOverflow &) {
            exact = false;
        }
    }

    QVariant total() const
    {
        if (exact && decimals)
            return QVariant::fromValue(Decimal::fromMoney(exactSum));
        return sum;
    }

    double average() const
    {
        if (count == 0)
            return 0.0;
        return exact && decimals ? exactSum.toDouble() / double(count) : sum / double(count);
    }
};

struct CompiledObject
{
    const ReportObject *object = nullptr;
    TextTemplate text;
    ExprPtr visibleIf;
    bool usesPages = false;
};

struct CompiledBand
{
    const Band *band = nullptr;
    std::vector<CompiledObject> objects;
    ExprPtr visibleIf;
    bool stretches = false;
    int groupLevel = -1; // group headers and footers
    // Data bands: their own header and footer, and a master's details and groups.
    CompiledBand *header = nullptr;
    CompiledBand *footer = nullptr;
    // Data headers and footers: the data band they frame.
    CompiledBand *data = nullptr;
    std::vector<CompiledBand *> details;
    std::vector<int> groups;
    // Data bands: sums over the rows of the band's current run, for its footer.
    std::vector<Accumulator> acc;
    // Detail bands with key fields: the rows (counted from 1) of each detail key.
    std::optional<QHash<QString, std::vector<int>>> index;
};

// One object of a band as it is about to print: its box within the band, its text evaluated
// and, for a stretching memo, its lines.
struct Piece
{
    const CompiledObject *compiled = nullptr;
    std::shared_ptr<ReportObject> hooked; // the copy the before-print hook changed, if any
    QString text;
    QRectF box;
    QStringList lines;
    double lineHeight = 0;

    const ReportObject &object() const { return hooked ? *hooked : *compiled->object; }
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

bool isTrue(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool number = false;
    const double d = v.toDouble(&number);
    if (number && v.typeId() != QMetaType::QString)
        return d != 0;
    const QString text = v.toString().trimmed();
    return !text.isEmpty() && text != u'0' && text.compare(u"false", Qt::CaseInsensitive) != 0;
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
        m_bodyWidth = m_paper.width() - page.marginLeft - page.marginRight;
        if (m_paper.height() - page.marginTop - page.marginBottom <= 0 || m_bodyWidth <= 0)
            return fail(QStringLiteral("the margins leave no room on the page"));
        m_bottom = m_paper.height() - page.marginBottom - (m_pageFooter ? m_pageFooter->band->height : 0);
        if (m_bottom - page.marginTop - (m_pageHeader ? m_pageHeader->band->height : 0) <= 0)
            return fail(QStringLiteral("the page header and footer leave no room on the page"));

        if (!startPage())
            return false;
        for (CompiledBand *b : m_titles) {
            if (!printBand(*b, Scope::Report))
                return false;
        }
        for (CompiledBand *master : m_masters) {
            if (!printMaster(*master))
                return false;
        }
        for (CompiledBand *b : m_summaries) {
            if (!printBand(*b, Scope::Report))
                return false;
        }
        if (!flushColumns() || !endPage())
            return false;
        resolvePages();
        return true;
    }

    QString error;
    QList<RenderedPage> pages;

    // ExpressionContext
    bool field(const ExprNode &node, QVariant &value, QString &why) const override
    {
        auto it = m_fields.constFind(&node);
        if (it == m_fields.constEnd()) {
            const FieldRef ref = resolveField(node.dataset, node.name, why);
            if (!ref.source)
                return false;
            it = m_fields.insert(&node, ref);
        }
        value = it->source->value(it->index);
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
        else if (m_scope == Scope::Data && m_scopeBand && m_scopeBand->data)
            scope = &m_scopeBand->data->acc;
        const Accumulator &a = scope->at(size_t(node.slot));
        switch (node.aggregate) {
        case ExprNode::Aggregate::Sum: value = a.total(); break;
        case ExprNode::Aggregate::Count: value = double(a.count); break;
        case ExprNode::Aggregate::Avg: value = a.average(); break;
        // The extreme value itself, so that an amount shows exactly.
        case ExprNode::Aggregate::Min: value = a.count ? a.minValue : QVariant(0.0); break;
        case ExprNode::Aggregate::Max: value = a.count ? a.maxValue : QVariant(0.0); break;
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
    // Where aggregates sum: the whole report, the page, a group, or the run of a data band.
    enum class Scope { Report, Page, Group, Data };
    // After a band: m_y stays, moves down by the band, or the band may also break onto the
    // next pages.
    enum class Flow { Stay, Advance, Break };

    struct FieldRef
    {
        ReportRowSource *source = nullptr;
        int index = -1;
    };

    bool fail(const QString &what)
    {
        if (error.isEmpty())
            error = what;
        return false;
    }

    bool failBand(const CompiledBand &band, const QString &why)
    {
        return fail(QStringLiteral("%1: %2").arg(band.band->name, why));
    }

    ReportRowSource *dataSet(const QString &name, QString &why) const
    {
        ReportRowSource *rows = m_owner.m_dataSets.value(key(name)).get();
        if (!rows)
            why = QStringLiteral("dataset \"%1\" is not given").arg(name);
        else if (!rows->isOpen()) {
            why = QStringLiteral("dataset \"%1\" is not open").arg(name);
            rows = nullptr;
        }
        return rows;
    }

    FieldRef resolveField(const QString &dataset, const QString &name, QString &why) const
    {
        ReportRowSource *rows = dataSet(dataset, why);
        if (!rows)
            return {};
        const int index = rows->fieldIndex(name);
        if (index < 0) {
            why = QStringLiteral("field \"%1.%2\" does not exist").arg(dataset, name);
            return {};
        }
        return {rows, index};
    }

    void registerAggregates(const ExprPtr &expr, bool *usesPages = nullptr)
    {
        visitNodes(expr, [&](ExprNode &n) {
            if (usesPages && n.type == ExprNode::Type::Builtin && n.builtin == ExprNode::Builtin::Pages)
                *usesPages = true;
            if (n.type == ExprNode::Type::Aggregate) {
                n.slot = int(m_aggregates.size());
                m_aggregates.push_back(&n);
            }
        });
    }

    // A condition of visibility; empty is none.
    bool compileCondition(const QString &text, const QString &owner, ExprPtr &out)
    {
        if (text.trimmed().isEmpty())
            return true;
        QString why;
        out = parseExpression(text, &why);
        if (!out)
            return fail(QStringLiteral("%1: visibleIf: %2").arg(owner, why));
        registerAggregates(out);
        return true;
    }

    bool compileBand(const Band &band, CompiledBand &out)
    {
        out.band = &band;
        if (!compileCondition(band.visibleIf, band.name, out.visibleIf))
            return false;
        for (const ReportObject &o : band.objects) {
            CompiledObject c;
            c.object = &o;
            QString why;
            const bool hasText = o.kind == ReportObject::Kind::Memo || o.kind == ReportObject::Kind::Barcode
                || o.kind == ReportObject::Kind::Picture;
            if (hasText && !c.text.parse(o.text, &why))
                return fail(QStringLiteral("%1: %2").arg(o.name, why));
            if (!compileCondition(o.visibleIf, o.name, c.visibleIf))
                return false;
            for (TextTemplate::Segment &s : c.text.segments())
                registerAggregates(s.expression, &c.usesPages);
            if (o.kind == ReportObject::Kind::Memo && o.stretch)
                out.stretches = true;
            out.objects.push_back(std::move(c));
        }
        return true;
    }

    bool single(std::unique_ptr<CompiledBand> &slot, CompiledBand &band, const char *what)
    {
        if (slot)
            return failBand(band, QStringLiteral("a layout has one %1").arg(QLatin1String(what)));
        slot = std::make_unique<CompiledBand>(std::move(band));
        return true;
    }

    CompiledBand *dataBandNamed(const QString &name)
    {
        for (CompiledBand &b : m_bands) {
            const Band::Type t = b.band->type;
            if ((t == Band::Type::MasterData || t == Band::Type::DetailData)
                && b.band->name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return &b;
        }
        return nullptr;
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
                registerAggregates(expr);
            }
            m_variables.insert(key(v.name), expr);
        }
        // Group headers belong to the master data band that follows them, details to the one
        // before them.
        std::vector<int> pendingGroups;
        CompiledBand *lastMaster = nullptr;
        std::vector<CompiledBand *> groupFooters;
        std::vector<CompiledBand *> dataFrames;
        for (const Band &band : m_layout.bands) {
            CompiledBand c;
            if (!compileBand(band, c))
                return false;
            switch (band.type) {
            case Band::Type::PageHeader:
                if (!single(m_pageHeader, c, "page header"))
                    return false;
                continue;
            case Band::Type::PageFooter:
                if (!single(m_pageFooter, c, "page footer"))
                    return false;
                continue;
            case Band::Type::Background:
                if (!single(m_background, c, "background band"))
                    return false;
                continue;
            default:
                break;
            }
            m_bands.push_back(std::move(c));
            CompiledBand *b = &m_bands.back();
            switch (band.type) {
            case Band::Type::ReportTitle: m_titles.push_back(b); break;
            case Band::Type::Summary: m_summaries.push_back(b); break;
            case Band::Type::MasterData:
                b->groups = std::move(pendingGroups);
                pendingGroups.clear();
                m_masters.push_back(b);
                lastMaster = b;
                break;
            case Band::Type::DetailData:
                if (!lastMaster)
                    return failBand(*b, QStringLiteral("a detail band follows its master data band"));
                // Both would move one cursor: the master's rows would end after the first.
                if (key(band.dataset) == key(lastMaster->band->dataset))
                    return failBand(*b, QStringLiteral("a detail band needs a dataset other than its master's"));
                lastMaster->details.push_back(b);
                break;
            case Band::Type::GroupHeader: {
                QString why;
                ExprPtr expr = parseExpression(band.expression, &why);
                if (!expr)
                    return failBand(*b, why);
                registerAggregates(expr);
                b->groupLevel = int(m_groupHeaders.size());
                pendingGroups.push_back(b->groupLevel);
                m_groupExpressions.push_back(expr);
                m_groupHeaders.push_back(b);
                m_groupFooters.push_back(nullptr);
                break;
            }
            case Band::Type::GroupFooter: groupFooters.push_back(b); break;
            case Band::Type::DataHeader:
            case Band::Type::DataFooter: dataFrames.push_back(b); break;
            default: break;
            }
        }
        if (!pendingGroups.empty())
            return failBand(*m_groupHeaders[size_t(pendingGroups.front())], QStringLiteral("groups need a master data band after them"));
        for (CompiledBand *footer : groupFooters) {
            bool found = false;
            for (size_t level = 0; level < m_groupHeaders.size() && !found; ++level) {
                if (m_groupHeaders[level]->band->name.compare(footer->band->group, Qt::CaseInsensitive) == 0) {
                    footer->groupLevel = int(level);
                    m_groupFooters[level] = footer;
                    found = true;
                }
            }
            if (!found)
                return failBand(*footer, QStringLiteral("no group header named \"%1\"").arg(footer->band->group));
        }
        for (CompiledBand *frame : dataFrames) {
            CompiledBand *data = dataBandNamed(frame->band->data);
            if (!data)
                return failBand(*frame, QStringLiteral("no data band named \"%1\"").arg(frame->band->data));
            CompiledBand *&slot = frame->band->type == Band::Type::DataHeader ? data->header : data->footer;
            if (slot)
                return failBand(*frame, QStringLiteral("band %1 has one data header and one data footer").arg(data->band->name));
            slot = frame;
            frame->data = data;
        }
        m_reportAcc.assign(m_aggregates.size(), Accumulator());
        m_pageAcc.assign(m_aggregates.size(), Accumulator());
        m_groupAcc.assign(m_groupHeaders.size(), std::vector<Accumulator>(m_aggregates.size()));
        m_now = m_owner.m_now.isValid() ? m_owner.m_now : QDateTime::currentDateTime();
        return true;
    }

    // ---- Pages -------------------------------------------------------------------------------

    bool startPage()
    {
        RenderedPage page;
        page.size = m_paper;
        // Pages of a list are alike: room for as many items as the last one had saves growing
        // each page's list step by step, which copies every primitive each time.
        if (!pages.isEmpty()) {
            page.items.reserve(pages.last().items.size());
            page.bands.reserve(pages.last().bands.size());
        }
        pages << std::move(page);
        m_y = m_layout.page.marginTop;
        m_pageAcc.assign(m_aggregates.size(), Accumulator());
        m_breakPending = false;
        if (m_background) {
            // Behind everything else of the page, from the top left corner of its body.
            if (!placeFixed(*m_background, Scope::Page, Flow::Stay))
                return false;
        }
        if (m_pageHeader && !placeFixed(*m_pageHeader, Scope::Page, Flow::Advance))
            return false;
        m_bodyTop = m_y;
        return true;
    }

    bool endPage()
    {
        if (!m_pageFooter)
            return true;
        m_y = m_bottom;
        return placeFixed(*m_pageFooter, Scope::Page, Flow::Stay);
    }

    bool newPage() { return endPage() && startPage(); }

    bool pageIsEmpty() const { return m_y <= m_bodyTop + kEpsilon; }

    // Starts a new page when the height does not fit; a band taller than the page body is put
    // on a fresh page all the same rather than looping.
    bool makeRoom(double height)
    {
        if (m_y + height > m_bottom + kEpsilon && !pageIsEmpty())
            return newPage();
        return true;
    }

    // A row of a multi-column band that is not full yet ends before anything else prints.
    bool flushColumns()
    {
        if (m_columnBand && m_column > 0)
            m_y += m_columnBand->band->height;
        m_columnBand = nullptr;
        m_column = 0;
        return true;
    }

    // ---- Bands -------------------------------------------------------------------------------

    void setScope(const CompiledBand &band, Scope scope, int level)
    {
        m_scope = scope;
        m_scopeLevel = level;
        m_scopeBand = &band;
        m_bandDataset = band.band->dataset.isEmpty() ? QStringLiteral("Master") : band.band->dataset;
    }

    bool condition(const ExprPtr &expr, bool &result, QString &why) const
    {
        result = true;
        if (!expr)
            return true;
        QVariant v;
        if (!::evaluate(*expr, *this, v, why))
            return false;
        result = isTrue(v);
        return true;
    }

    bool bandVisible(const CompiledBand &band, bool &visible)
    {
        QString why;
        if (!condition(band.visibleIf, visible, why))
            return failBand(band, QStringLiteral("visibleIf: ") + why);
        return true;
    }

    // The page header, footer and background: placed where they are, never broken.
    bool placeFixed(const CompiledBand &band, Scope scope, Flow flow)
    {
        setScope(band, scope, -1);
        bool visible = true;
        if (!bandVisible(band, visible))
            return false;
        if (!visible)
            return true;
        if (!measure(band))
            return false;
        return emitPieces(band, m_layout.page.marginLeft, flow);
    }

    // A band of the page body: visibility, page breaks, room, then its objects; stretching
    // bands break across pages.
    bool printBand(const CompiledBand &band, Scope scope, int level = -1, double keepWith = 0)
    {
        if (m_columnBand != &band && !flushColumns())
            return false;
        setScope(band, scope, level);
        bool visible = true;
        if (!bandVisible(band, visible))
            return false;
        if (!visible)
            return true;
        const bool columns = band.band->columns > 1;
        if (!(columns && m_column > 0)) {
            if ((m_breakPending || band.band->pageBreakBefore) && !pageIsEmpty() && !newPage())
                return false;
            m_breakPending = false;
        }
        if (!measure(band))
            return false;
        if (!columns || m_column == 0) {
            // A stretching band needs only its own height here; the rest may go to the next page.
            const double need = (band.stretches && !columns ? band.band->height : m_height) + keepWith;
            const int before = int(pages.size());
            if (!makeRoom(need))
                return false;
            // Texts such as [PAGE] are worked out again on the new page.
            if (int(pages.size()) != before) {
                setScope(band, scope, level);
                if (!measure(band))
                    return false;
            }
        }
        if (columns) {
            const Band &b = *band.band;
            const double width = b.columnWidth > 0 ? b.columnWidth : (m_bodyWidth - b.columnGap * (b.columns - 1)) / b.columns;
            const double left = m_layout.page.marginLeft + m_column * (width + b.columnGap);
            if (!emitPieces(band, left, Flow::Stay))
                return false;
            m_columnBand = &band;
            if (++m_column >= b.columns) {
                m_column = 0;
                m_columnBand = nullptr;
                m_y += b.height;
            }
        } else if (!emitPieces(band, m_layout.page.marginLeft, Flow::Break)) {
            return false;
        }
        if (band.band->pageBreakAfter)
            m_breakPending = true;
        return true;
    }

    // Works out the band's objects for the current row into m_pieces and its height.
    bool measure(const CompiledBand &band)
    {
        m_pieces.clear();
        m_height = band.band->height;
        for (const CompiledObject &compiled : band.objects) {
            Piece piece;
            piece.compiled = &compiled;
            if (m_owner.m_beforePrint) {
                // The hook changes a copy, so each row starts again from the layout's object.
                piece.hooked = std::make_shared<ReportObject>(*compiled.object);
                m_owner.m_beforePrint(*band.band, *piece.hooked, masterRow());
            }
            const ReportObject &o = piece.object();
            if (!o.visible)
                continue;
            QString why;
            bool shown = true;
            if (!condition(compiled.visibleIf, shown, why))
                return failObject(band, o, QStringLiteral("visibleIf: ") + why);
            if (!shown)
                continue;
            const bool hasText = o.kind == ReportObject::Kind::Memo || o.kind == ReportObject::Kind::Barcode
                || (o.kind == ReportObject::Kind::Picture && o.image.isNull());
            if (hasText && !compiled.text.evaluate(*this, piece.text, why))
                return failObject(band, o, why);
            piece.box = QRectF(o.x, o.y, o.width, o.height);
            m_pieces.push_back(std::move(piece));
        }
        if (band.stretches && band.band->columns <= 1)
            stretch();
        return true;
    }

    bool failObject(const CompiledBand &band, const ReportObject &o, const QString &why)
    {
        return fail(QStringLiteral("%1 (band %2): %3").arg(o.name, band.band->name, why));
    }

    // Stretching memos take the height of their lines; what lies below one moves down by as
    // much as it grew, and the band grows with its lowest object.
    void stretch()
    {
        std::vector<std::pair<double, double>> growth; // original bottom, growth
        for (Piece &p : m_pieces) {
            const ReportObject &o = p.object();
            if (o.kind != ReportObject::Kind::Memo || !o.stretch)
                continue;
            p.lines = m_measure.lines(p.text, o.font, qMax(1.0, o.width - 2 * kTextPadding), &p.lineHeight);
            const double need = p.lines.size() * p.lineHeight;
            if (need > o.height)
                growth.push_back({o.y + o.height, need - o.height});
            p.box.setHeight(qMax(o.height, need));
        }
        if (growth.empty())
            return;
        double bottom = 0;
        for (Piece &p : m_pieces) {
            double shift = 0;
            for (const auto &[below, grew] : growth) {
                if (p.box.top() >= below - kEpsilon)
                    shift = qMax(shift, grew);
            }
            p.box.translate(0, shift);
            bottom = qMax(bottom, p.box.bottom());
        }
        // The band keeps the space it had under its lowest object.
        double lowest = 0;
        for (const ReportObject &o : m_scopeBand->band->objects)
            lowest = qMax(lowest, o.y + o.height);
        m_height = qMax(m_height, bottom + qMax(0.0, m_scopeBand->band->height - lowest));
    }

    // Puts the measured pieces on the page at m_y. With Break a band taller than the rest of
    // the page goes on over the following pages, never cutting a line of text in two.
    bool emitPieces(const CompiledBand &band, double left, Flow flow)
    {
        // Only stretching bands break; a fixed band taller than the page keeps its whole height.
        const bool advance = flow == Flow::Break && band.stretches;
        // A new page places its header through m_pieces, so this band keeps its own; the
        // storage goes back for the next band.
        std::vector<Piece> pieces;
        pieces.swap(m_pieces);
        const auto giveBack = qScopeGuard([&] {
            pieces.clear();
            if (pieces.capacity() > m_pieces.capacity())
                m_pieces.swap(pieces);
        });
        const double height = m_height;
        double done = 0;
        for (;;) {
            double cut = height;
            if (advance && m_y + (height - done) > m_bottom + kEpsilon) {
                cut = done + (m_bottom - m_y);
                for (const Piece &p : pieces) {
                    for (int i = 0; i < p.lines.size(); ++i) {
                        const double top = p.box.top() + i * p.lineHeight;
                        if (top < cut - kEpsilon && top + p.lineHeight > cut + kEpsilon && top > done + kEpsilon)
                            cut = top;
                    }
                }
                if (cut <= done + kEpsilon)
                    cut = done + (m_bottom - m_y);
            }
            RenderedPage &page = pages.last();
            const bool lastPart = cut >= height - kEpsilon;
            const int firstItem = int(page.items.size());
            for (const Piece &p : pieces) {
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

    // Every memo the band has, in layout order, with the text it printed; one that a condition
    // hid this time is there with no text, so that each row of a band has the same fields.
    static QList<PrintedCell> printedCells(const CompiledBand &band, const std::vector<Piece> &pieces, double left)
    {
        QList<PrintedCell> cells;
        for (const ReportObject &o : band.band->objects) {
            if (o.kind != ReportObject::Kind::Memo || !o.visible)
                continue;
            PrintedCell cell{o.name, left + o.x, o.y, o.width, QString()};
            for (const Piece &p : pieces) {
                if (p.compiled->object->name == o.name) {
                    cell.text = p.text;
                    break;
                }
            }
            cells << cell;
        }
        return cells;
    }

    // The lines of a stretching memo that fall between done and cut of its band.
    void emitLines(const Piece &p, double done, double cut, double left, RenderedPage &page)
    {
        const ReportObject &o = p.object();
        const double top = qMax(p.box.top(), done);
        const double bottom = qMin(p.box.bottom(), cut);
        if (bottom <= top + kEpsilon && !(p.box.height() <= kEpsilon && p.box.top() >= done && p.box.top() < cut))
            return;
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
            const int flags = (textFlags(o) & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
            page.items << TextPrimitive{inner, shown.join(u'\n'), o.font, flags, o.textColor, o.name};
            if (p.compiled->usesPages)
                m_deferred.push_back({int(pages.size()) - 1, int(page.items.size()) - 1});
        }
        emitFrame(o.frame, box, page);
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

    bool emitObject(const Piece &p, const QRectF &box, RenderedPage &page)
    {
        const ReportObject &o = p.object();
        switch (o.kind) {
        case ReportObject::Kind::Memo: {
            if (o.fill.isValid())
                page.items << FillPrimitive{box, o.fill};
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
                const bool fromData = !p.compiled->text.isConstant() || o.text.trimmed().isEmpty();
                const QString file = o.text.trimmed().isEmpty() ? taggedFile(o.tag.trimmed()) : p.text;
                image = picture(file.trimmed(), fromData);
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
            const QString &value = p.text;
            if (value.isEmpty())
                return true;
            const double textHeight = o.showText ? qMin(kBarcodeTextHeight, box.height() / 3) : 0;
            const std::optional<BarcodeBars> bars
                = encodeBarcode(o.symbology, value, o.moduleWidth, box.height() - textHeight, &m_objectError);
            if (!bars)
                return false;
            BarcodePrimitive bp{box, {}, value, o.symbology, o.name};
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
        const ReportRowSource *rows = m_owner.m_dataSets.value(key(QStringLiteral("Master"))).get();
        return rows && rows->isOpen() ? rows->rowNumber() : 0;
    }

    // A picture without a file expression takes its file name from the column its tag names,
    // in the band's dataset (Master outside data bands); no such column means no picture.
    QString taggedFile(const QString &column) const
    {
        if (column.isEmpty())
            return QString();
        const ReportRowSource *rows = m_owner.m_dataSets.value(key(m_bandDataset)).get();
        const int index = rows && rows->isOpen() ? rows->fieldIndex(column) : -1;
        return index >= 0 ? rows->value(index).toString() : QString();
    }

    // The file a picture reads. A name the layout gives may be any path; a name from data is
    // only a file name inside the picture folder, so data cannot make the report read
    // elsewhere.
    QString picturePath(const QString &file, bool fromData)
    {
        const QString folder = m_owner.m_pictureFolder;
        if (!fromData)
            return QDir::isAbsolutePath(file) || folder.isEmpty() ? file : QDir(folder).filePath(file);
        // Data names a file, never a folder: a name with a folder part shows nothing.
        const QString name = file;
        if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String("..") || name == QLatin1String("."))
            return QString();
        if (m_owner.m_pictureLookup)
            return m_scopeBand ? m_owner.m_pictureLookup(*m_scopeBand->band, name) : QString();
        return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
    }

    QImage picture(const QString &file, bool fromData)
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
        m_pictures.insert(path, image);
        return image;
    }

    void accumulate(const CompiledBand &band)
    {
        const QString ds = key(band.band->dataset);
        const QString masterKey = m_masters.empty() ? QString() : key(m_currentMaster->band->dataset);
        for (const ExprNode *n : m_aggregates) {
            const QString target = n->dataset.isEmpty() ? masterKey : key(n->dataset);
            if (target != ds)
                continue;
            double v = 0;
            QVariant value;
            if (n->aggregate != ExprNode::Aggregate::Count) {
                QString why;
                if (!::evaluate(*n->args.first(), *this, value, why)) {
                    failBand(band, why);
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
            const Addend addend(value, v);
            m_reportAcc[slot].add(addend);
            m_pageAcc[slot].add(addend);
            for (std::vector<Accumulator> &g : m_groupAcc)
                g[slot].add(addend);
            for (CompiledBand *open : m_openData)
                open->acc[slot].add(addend);
        }
    }

    // A data row moves to its page before it counts, so page sums hold the rows they show.
    // A row whose band is hidden still counts (a totals-only report).
    bool printRow(CompiledBand &band, double keepWith = 0)
    {
        if (band.band->columns <= 1 && !band.stretches && !makeRoom(band.band->height + keepWith))
            return false;
        accumulate(band);
        return error.isEmpty() && printBand(band, Scope::Report);
    }

    bool groupValues(const CompiledBand &master, QVariantList &values)
    {
        values.clear();
        for (int level : master.groups) {
            QVariant v;
            QString why;
            if (!::evaluate(*m_groupExpressions[size_t(level)], *this, v, why))
                return failBand(*m_groupHeaders[size_t(level)], why);
            values << v;
        }
        return true;
    }

    // Closes the master's groups from the innermost out to index from, each footer with its
    // group's sums.
    bool closeGroups(const CompiledBand &master, int from)
    {
        for (int i = int(master.groups.size()) - 1; i >= from; --i) {
            const int level = master.groups[size_t(i)];
            if (m_groupFooters[size_t(level)] && !printBand(*m_groupFooters[size_t(level)], Scope::Group, level))
                return false;
        }
        return true;
    }

    // A data band's header before its first row, the run's sums started afresh.
    bool openData(CompiledBand &data)
    {
        data.acc.assign(m_aggregates.size(), Accumulator());
        m_openData.push_back(&data);
        return !data.header || printBand(*data.header, Scope::Data, -1, data.band->height);
    }

    bool closeData(CompiledBand &data)
    {
        const bool ok = !data.footer || printBand(*data.footer, Scope::Data);
        if (ok) {
            m_scopeBand = nullptr;
            m_openData.pop_back();
        }
        return ok;
    }

    bool printMaster(CompiledBand &master)
    {
        QString why;
        ReportRowSource *rows = dataSet(master.band->dataset, why);
        if (!rows)
            return failBand(master, why);
        m_currentMaster = &master;
        QVariantList open;
        QVariantList current;
        bool first = true;
        m_line = 0;
        for (rows->first(); !rows->atEnd(); rows->next()) {
            if (first && !openData(master))
                return false;
            if (!groupValues(master, current))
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
                rows->prior();
                const bool ok = closeGroups(master, changed);
                rows->next();
                if (!ok)
                    return false;
            }
            for (int i = changed; i < current.size(); ++i) {
                const int level = master.groups[size_t(i)];
                m_groupAcc[size_t(level)].assign(m_aggregates.size(), Accumulator());
                // A group header goes to the next page with the group's first row.
                if (!printBand(*m_groupHeaders[size_t(level)], Scope::Group, level, master.band->height))
                    return false;
            }
            open = current;
            first = false;
            ++m_line;
            if (!printRow(master))
                return false;
            for (CompiledBand *detail : master.details) {
                if (!printDetail(master, *detail))
                    return false;
            }
        }
        if (first)
            return true;
        if (!closeGroups(master, 0))
            return false;
        // The last row stays current for the footer, whose sums are the master's whole run.
        return closeData(master);
    }

    // The rows of a detail band under the current master row: all of them, or with key fields
    // those whose detail field equals the master's, found through an index built once.
    bool printDetail(const CompiledBand &master, CompiledBand &detail)
    {
        QString why;
        ReportRowSource *rows = dataSet(detail.band->dataset, why);
        if (!rows)
            return failBand(detail, why);
        std::vector<int> matching;
        if (!detail.band->masterField.isEmpty() || !detail.band->detailField.isEmpty()) {
            const FieldRef masterKey = resolveField(master.band->dataset, detail.band->masterField, why);
            const FieldRef detailKey = masterKey.source ? resolveField(detail.band->dataset, detail.band->detailField, why) : FieldRef();
            if (!detailKey.source)
                return failBand(detail, why);
            if (!detail.index) {
                detail.index.emplace();
                for (rows->first(); !rows->atEnd(); rows->next())
                    (*detail.index)[keyText(detailKey.source->value(detailKey.index))].push_back(rows->rowNumber());
            }
            const auto it = detail.index->constFind(keyText(masterKey.source->value(masterKey.index)));
            if (it != detail.index->constEnd())
                matching = it.value();
        } else {
            // Read through the cursor: a dataset may still be fetching rows it does not count yet.
            for (rows->first(); !rows->atEnd(); rows->next())
                matching.push_back(rows->rowNumber());
        }
        if (matching.empty())
            return true;
        const int masterLine = m_line;
        m_line = 0;
        for (int row : matching) {
            rows->seek(row);
            if (m_line == 0 && !openData(detail))
                return false;
            ++m_line;
            if (!printRow(detail))
                return false;
        }
        // The footer prints with the run's last row current.
        if (!closeData(detail))
            return false;
        m_line = masterLine;
        return true;
    }

    // A key as the index keeps it: numbers of any type alike, anything else as its text.
    static QString keyText(const QVariant &value)
    {
        if (Decimal::holds(value))
            return QString::number(value.toDouble(), 'g', 17);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return QString::number(value.toDouble(), 'g', 17);
        default:
            return value.toString();
        }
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
    double m_bodyWidth = 0;
    double m_y = 0;
    double m_bottom = 0;
    double m_bodyTop = 0;
    int m_line = 0;
    bool m_breakPending = false;
    QDateTime m_now;

    // Every body band in file order; the lists below point into it.
    std::deque<CompiledBand> m_bands;
    std::vector<CompiledBand *> m_titles;
    std::vector<CompiledBand *> m_summaries;
    std::vector<CompiledBand *> m_masters;
    std::vector<CompiledBand *> m_groupHeaders;
    std::vector<CompiledBand *> m_groupFooters;
    std::vector<ExprPtr> m_groupExpressions;
    std::unique_ptr<CompiledBand> m_pageHeader;
    std::unique_ptr<CompiledBand> m_pageFooter;
    std::unique_ptr<CompiledBand> m_background;
    CompiledBand *m_currentMaster = nullptr;
    std::vector<CompiledBand *> m_openData;

    // The row of a multi-column band being filled.
    const CompiledBand *m_columnBand = nullptr;
    int m_column = 0;

    QHash<QString, ExprPtr> m_variables;
    std::vector<ExprNode *> m_aggregates;
    std::vector<Accumulator> m_reportAcc;
    std::vector<Accumulator> m_pageAcc;
    std::vector<std::vector<Accumulator>> m_groupAcc;
    Scope m_scope = Scope::Report;
    int m_scopeLevel = -1;
    const CompiledBand *m_scopeBand = nullptr;
    QString m_bandDataset;

    std::vector<Piece> m_pieces;
    double m_height = 0;
    TextMeasure m_measure;

    mutable QHash<const ExprNode *, FieldRef> m_fields;
    mutable int m_variableDepth = 0;
    QHash<QString, QImage> m_pictures;
    std::vector<std::pair<int, int>> m_deferred;
    QString m_objectError;
};

ReportRenderer::ReportRenderer(const Layout &layout) : m_layout(layout) {}

ReportRenderer::~ReportRenderer() = default;

void ReportRenderer::setDataSet(const QString &name, RowSourcePtr rows)
{
    m_dataSets.insert(key(name), std::move(rows));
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
