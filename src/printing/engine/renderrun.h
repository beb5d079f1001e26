#pragma once

// One run of the report renderer, shared by its units: the compiled bands, the pieces of a band
// about to print, the running sums and the pages so far. Private to the engine: the class below
// holds the run's course (pages, bands, expressions' values), rendercompile.cpp the bands'
// compiling, renderrows.cpp the rows and groups of data bands, renderemit.cpp what a band puts on
// the page, and renderer.cpp the renderer's own members.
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

namespace reportrun {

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

inline QString key(const QString &name)
{
    return name.trimmed().toUpper();
}

inline int textFlags(const ReportObject &o)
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

inline bool isTrue(const QVariant &v)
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

} // namespace reportrun

// The renderer's units read the run's types and helpers as their own.
using namespace reportrun;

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

    void registerAggregates(const ExprPtr &expr, bool *usesPages = nullptr);

    // A condition of visibility; empty is none.
    bool compileCondition(const QString &text, const QString &owner, ExprPtr &out);

    bool compileBand(const Band &band, CompiledBand &out);

    bool single(std::unique_ptr<CompiledBand> &slot, CompiledBand &band, const char *what);

    CompiledBand *dataBandNamed(const QString &name);

    bool compile();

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
    bool emitPieces(const CompiledBand &band, double left, Flow flow);

    // Every memo the band has, in layout order, with the text it printed; one that a condition
    // hid this time is there with no text, so that each row of a band has the same fields.
    static QList<PrintedCell> printedCells(const CompiledBand &band, const std::vector<Piece> &pieces, double left);

    // The lines of a stretching memo that fall between done and cut of its band.
    void emitLines(const Piece &p, double done, double cut, double left, RenderedPage &page);

    void emitFrame(const FrameSpec &f, const QRectF &r, RenderedPage &page);

    bool emitObject(const Piece &p, const QRectF &box, RenderedPage &page);

    int masterRow() const;

    // A picture without a file expression takes its file name from the column its tag names,
    // in the band's dataset (Master outside data bands); no such column means no picture.
    QString taggedFile(const QString &column) const;

    // The file a picture reads. A name the layout gives may be any path; a name from data is
    // only a file name inside the picture folder, so data cannot make the report read
    // elsewhere.
    QString picturePath(const QString &file, bool fromData);

    QImage picture(const QString &file, bool fromData);

    void accumulate(const CompiledBand &band);

    // A data row moves to its page before it counts, so page sums hold the rows they show.
    // A row whose band is hidden still counts (a totals-only report).
    bool printRow(CompiledBand &band, double keepWith = 0);

    bool groupValues(const CompiledBand &master, QVariantList &values);

    // Closes the master's groups from the innermost out to index from, each footer with its
    // group's sums.
    bool closeGroups(const CompiledBand &master, int from);

    // A data band's header before its first row, the run's sums started afresh.
    bool openData(CompiledBand &data);

    bool closeData(CompiledBand &data);

    bool printMaster(CompiledBand &master);

    // The rows of a detail band under the current master row: all of them, or with key fields
    // those whose detail field equals the master's, found through an index built once.
    bool printDetail(const CompiledBand &master, CompiledBand &detail);

    // A key as the index keeps it: numbers of any type alike, anything else as its text.
    static QString keyText(const QVariant &value);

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
