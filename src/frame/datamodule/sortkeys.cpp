#include "frame/datamodule/sortkeys.h"

#include "frame/datamodule/astaclientdataset.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

enum class KeyKind { Integer, Real, Text };

KeyKind keyKind(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::Boolean:
    case ColumnType::DateTime:
    case ColumnType::Date:
        return KeyKind::Integer;
    case ColumnType::Float:
    case ColumnType::Decimal:
        // Decimals sort by their double: the same order for every amount up to 15 digits.
        return KeyKind::Real;
    default:
        return KeyKind::Text;
    }
}

// Dates as milliseconds from the start of the Julian calendar: cheaper than the epoch (no time
// zone arithmetic) and in the same order.
qint64 dateKey(const QVariant &value)
{
    constexpr qint64 msPerDay = 86400000;
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toJulianDay() * msPerDay;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.date().toJulianDay() * msPerDay + dt.time().msecsSinceStartOfDay();
    }
    return value.toLongLong();
}

// Ranks the values of the rows listed in `present` (the others are NULL and keep rank 0):
// 1 for the smallest, the same rank for equal values. Returns the highest rank.
template <typename T, typename Less>
quint32 rankValues(const std::vector<T> &values, std::vector<int> &present, const Less &less, std::vector<quint32> &rank)
{
    std::sort(present.begin(), present.end(), [&](int a, int b) { return less(values[size_t(a)], values[size_t(b)]); });
    quint32 top = 0;
    for (size_t i = 0; i < present.size(); ++i) {
        const size_t row = size_t(present[i]);
        if (i == 0 || less(values[size_t(present[i - 1])], values[row]))
            ++top;
        rank[row] = top;
    }
    return top;
}

} // namespace

const SortKeyCache::Ranks &SortKeyCache::ranksOf(const TAstaClientDataSet &dataSet, int column)
{
    if (m_columns.size() != size_t(dataSet.FieldCount()))
        m_columns.resize(size_t(dataSet.FieldCount()));
    std::unique_ptr<Ranks> &kept = m_columns[size_t(column)];
    if (kept)
        return *kept;

    // The values in slot order, so that the ranks line up with the other columns' kept ranks.
    const size_t rows = m_rows;
    const TField *field = dataSet.Field(column);
    const KeyKind kind = keyKind(field->DataType());
    const bool isDate = field->DataType() == ColumnType::DateTime || field->DataType() == ColumnType::Date;
    std::vector<int> present;
    present.reserve(rows);
    std::vector<qint64> integers;
    std::vector<double> reals;
    std::vector<QString> texts;
    switch (kind) {
    case KeyKind::Integer:
        integers.resize(rows);
        break;
    case KeyKind::Real:
        reals.resize(rows);
        break;
    case KeyKind::Text:
        texts.resize(rows);
        break;
    }
    for (size_t row = 0; row < rows; ++row) {
        const QVariant value = dataSet.CellValue(int(row), column);
        if (!value.isValid() || value.isNull())
            continue;
        const size_t slot = slotOf(row);
        present.push_back(int(slot));
        switch (kind) {
        case KeyKind::Integer:
            integers[slot] = isDate ? dateKey(value) : value.toLongLong();
            break;
        case KeyKind::Real:
            reals[slot] = value.toDouble();
            break;
        case KeyKind::Text:
            texts[slot] = value.toString().toCaseFolded();
            break;
        }
    }

    kept = std::make_unique<Ranks>();
    kept->rank.assign(rows, 0);
    switch (kind) {
    case KeyKind::Integer:
        kept->top = rankValues(integers, present, std::less<qint64>(), kept->rank);
        break;
    case KeyKind::Real:
        // A NaN after every number and equal to another NaN, so that the order stays strict.
        kept->top = rankValues(reals, present, [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); },
                               kept->rank);
        break;
    case KeyKind::Text:
        // Code unit by code unit, as the title sort has always compared them.
        kept->top = rankValues(texts, present, [](const QString &a, const QString &b) { return a.compare(b) < 0; },
                               kept->rank);
        break;
    }
    return *kept;
}

std::vector<int> SortKeyCache::Order(const TAstaClientDataSet &dataSet, const std::vector<SortKey> &keys)
{
    const size_t rows = size_t(dataSet.RecordCount());
    // While a row is edited its values are the editor's: nothing made from them is kept.
    const bool keep = dataSet.state() == TDataSet::dsBrowse;
    if (!keep || m_rows != rows) {
        Clear();
        m_rows = rows;
    }

    std::vector<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> next(rows);
    std::vector<quint32> rankOfRow(rows);
    std::vector<quint32> start;
    // Least significant key first: each pass is a stable counting sort, so the rows end in the
    // order of the first key, ties in that of the second and so on, and full ties where they
    // were.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        if (key->column < 0 || key->column >= dataSet.FieldCount())
            continue;
        const Ranks &ranks = ranksOf(dataSet, key->column);
        for (size_t row = 0; row < rows; ++row) {
            const quint32 r = ranks.rank[slotOf(row)];
            rankOfRow[row] = key->descending ? ranks.top - r : r;
        }
        start.assign(size_t(ranks.top) + 2, 0);
        for (size_t row = 0; row < rows; ++row)
            ++start[size_t(rankOfRow[row]) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (const int row : order)
            next[start[rankOfRow[size_t(row)]]++] = row;
        order.swap(next);
    }
    if (!keep)
        Clear();
    return order;
}

void SortKeyCache::Reorder(const std::vector<int> &order)
{
    const bool anyKept = std::any_of(m_columns.begin(), m_columns.end(), [](const auto &c) { return bool(c); });
    if (!anyKept || order.size() != m_rows) {
        Clear();
        return;
    }
    std::vector<int> slots(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        slots[i] = int(slotOf(size_t(order[i])));
    m_slotOfRow = std::move(slots);
}

void SortKeyCache::Clear()
{
    m_slotOfRow.clear();
    m_columns.clear();
    m_rows = 0;
}
