/*
 * Shows a dataset to Qt item views as a flat table: rows are records, columns are fields, and cell
 * values are read from the dataset on request. The dataset's signals drive the model. Each change
 * is passed on as the matching begin/end pair or dataChanged, and rows that arrive in quick
 * succession during a fetch are held back and announced together. The model therefore keeps its
 * own idea of how many rows the views know, and indexes handed to views must stay within that
 * count. Colour rules, check boxes, display formats and sort marks are laid over the values here,
 * while edits and reordering go back to the dataset.
 */
#include "frame/datamodule/datasetmodel.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/formatvalue.h"
#include "common/decimal.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QColor>
#include <QHash>

#include <optional>
#include <utility>

namespace {

bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// The text a rule of kind 0 or 1 compares: what the field gives as text.
QString ruleText(const QVariant &value)
{
    return TField::ValueText(value);
}

bool isNumber(const QVariant &value)
{
    // Decimal is tested first because its type is not among the built-in types of the switch
    // below.
    if (Decimal::holds(value))
        return true;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    // A Bool counts as a number when rules compare it; the alignment code in data() excludes it
    // again.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate;
}

QDateTime asDateTime(const QVariant &value)
{
    // A date without a time stands for the start of its day, so a cell of 5 March 08:00 is greater
    // than a rule value of 5 March.
    return value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
}

// The comparison of kinds 2 and 3: numbers as numbers (a text that reads as a number
// included), dates as dates, anything else as text. A NULL cell is neither less nor greater.
std::optional<int> compareForRule(const QVariant &cell, const QVariant &ruleValue)
{
    if (isNullValue(cell) || isNullValue(ruleValue))
        return std::nullopt;
    // One numeric side is enough to compare as numbers: the text "12" against the number 5 gives
    // 1, although as text "12" sorts before "5".
    if (isNumber(cell) || isNumber(ruleValue)) {
        bool okA = true;
        bool okB = true;
        const double a = cell.typeId() == QMetaType::QString ? cell.toString().trimmed().toDouble(&okA) : cell.toDouble(&okA);
        const double b = ruleValue.typeId() == QMetaType::QString ? ruleValue.toString().trimmed().toDouble(&okB)
                                                                  : ruleValue.toDouble(&okB);
        // A text that does not read as a number has no order against one, so neither a "less" nor
        // a "greater" rule matches it.
        if (!okA || !okB)
            return std::nullopt;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (isDate(cell) || isDate(ruleValue)) {
        const QDateTime a = asDateTime(cell);
        const QDateTime b = asDateTime(ruleValue);
        if (!a.isValid() || !b.isValid())
            return std::nullopt;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // Reached only when neither side is a number or a date. The comparison is case-sensitive, and
    // callers may use only the sign of the result, which need not be -1 or 1.
    return cell.toString().compare(ruleValue.toString());
}

} // namespace

TDataSetModel::TDataSetModel(TAstaClientDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    m_announceTimer.setSingleShot(true);
    connect(&m_announceTimer, &QTimer::timeout, this, &TDataSetModel::announceDeferred);
    // ReorderRows announces its own layout change, so both reset handlers stay silent while it
    // runs; a model reset there would make the views drop their selection.
    connect(dataSet, &TAstaClientDataSet::aboutToReset, this, [this] {
        if (m_reordering)
            return;
        beginResetModel();
        // After a reset the views read the row count afresh, so rows still held back need no
        // announcement of their own.
        m_deferred = 0;
        m_announceTimer.stop();
    });
    connect(dataSet, &TAstaClientDataSet::reset, this, [this] {
        if (m_reordering)
            return;
        // The new content may have other fields or another field order, and views ask for colours
        // as soon as endResetModel signals them, so the rule columns must be right before that.
        resolveRuleColumns();
        endResetModel();
    });
    connect(dataSet, &TAstaClientDataSet::aboutToInsertRows, this, [this](int first, int last) {
        // Rows appended by a fetch soon after the last announcement wait for the next one.
        const bool appended = first == m_dataSet->RecordCount();
        // A chunk is held back only if it goes at the end, belongs to a fetch, the views already
        // show some rows, and the last announcement is less than kAnnounceMs old. Anything else is
        // announced at once.
        if (appended && m_dataSet->Fetching() && rowCount() > 0 && m_sinceAnnounce.isValid()
            && m_sinceAnnounce.elapsed() < kAnnounceMs) {
            m_deferring = last - first + 1;
            return;
        }
        // Held rows come before the new ones, so the views must learn of them first; otherwise the
        // range given below would leave a gap after the last row they know.
        announceDeferred();
        beginInsertRows({}, first - m_deferred, last - m_deferred);
    });
    connect(dataSet, &TAstaClientDataSet::rowsInserted, this, [this] {
        if (m_deferring > 0) {
            // The rows move from "under way" to "waiting" without changing rowCount(): with 600
            // records, 100 of them under way, it is 500 before and after.
            m_deferred += std::exchange(m_deferring, 0);
            // The first chunk held back sets the deadline and later ones join it, so steady
            // streaming cannot postpone the announcement. A chunk that arrives 30 ms after the
            // last one waits 70 ms; the lower bound of 1 covers a period that has run out
            // meanwhile.
            if (!m_announceTimer.isActive())
                m_announceTimer.start(int(qMax<qint64>(1, kAnnounceMs - m_sinceAnnounce.elapsed())));
            return;
        }
        endInsertRows();
        // Started after endInsertRows, so the time the views spend reacting to the insertion does
        // not use up the pause before the next one.
        m_sinceAnnounce.start();
    });
    connect(dataSet, &TAstaClientDataSet::fetchEnded, this, &TDataSetModel::announceDeferred);
    connect(dataSet, &TAstaClientDataSet::aboutToRemoveRow, this, [this](int row) {
        // The row to remove may be one the views have not heard of yet, and a removal must lie
        // within the rows they know.
        announceDeferred();
        beginRemoveRows({}, row, row);
    });
    connect(dataSet, &TAstaClientDataSet::rowRemoved, this, [this] { endRemoveRows(); });
    connect(dataSet, &TAstaClientDataSet::rowChanged, this, [this](int row) {
        // A change in a held row needs no signal, since the views read its values once it is
        // announced.
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    // Counts only the rows announced to the views, not all the dataset holds. Cells have no
    // children, and once the dataset is destroyed the QPointer is null and the table is empty.
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->RecordCount() - m_deferred - m_deferring;
}

void TDataSetModel::announceDeferred()
{
    m_announceTimer.stop();
    if (m_deferred == 0 || !m_dataSet)
        return;
    // Rows under way lie behind the held ones. With 650 records, 50 under way and 100 held, the
    // first held row is 500 and rows 500 to 599 are announced.
    const int first = m_dataSet->RecordCount() - m_deferring - m_deferred;
    beginInsertRows({}, first, first + m_deferred - 1);
    // Clearing the count is what makes rowCount() grow, so it has to happen between the begin and
    // end calls.
    m_deferred = 0;
    endInsertRows();
    m_sinceAnnounce.start();
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->FieldCount();
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataSet || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const QVariant value = m_dataSet->CellValue(index.row(), index.column());
    // Tested before the check box fields, so a column that is both takes its tick from the
    // callback and not from its value. The empty display text leaves just the box in the cell.
    if ((role == Qt::DisplayRole || role == Qt::CheckStateRole) && IsRowChecksColumn(index.column())) {
        if (role == Qt::DisplayRole)
            return QVariant();
        return m_rowChecks(index.row()) ? Qt::Checked : Qt::Unchecked;
    }
    if (!m_checkBoxFields.isEmpty() && (role == Qt::DisplayRole || role == Qt::CheckStateRole)
        && m_checkBoxFields.contains(m_dataSet->Field(index.column())->FieldName().toUpper())) {
        if (role == Qt::DisplayRole)
            return QVariant();
        // Only 1 ticks the box; NULL, text that is no number and other numbers such as 2 leave it
        // clear.
        return value.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
    }
    switch (role) {
    case Qt::DisplayRole: {
        // A field's display format shows its value; sorting, editing and searching keep the value.
        const QString &mask = m_dataSet->Field(index.column())->DisplayFormat;
        if (!mask.isEmpty())
            return FormatValue(mask, value);
        // Amounts show in the money display (exactly, never through a double), other floats with
        // two decimals; dates as the fields give them.
        if (IsExactNumber(value))
            return MoneyDisplayText(value);
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'f', 2);
        if (isNullValue(value) || value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return TField::ValueText(value);
        return value;
    }
    case Qt::EditRole:
    case ValueRole:
        return value;
    case Qt::TextAlignmentRole:
        // An alignment set on the field wins over the one derived from the value, and is centred
        // vertically in either case.
        if (const Qt::Alignment given = m_dataSet->Field(index.column())->Alignment)
            return int(given | Qt::AlignVCenter);
        // Amounts and counts line up on the right, whichever integer width the driver chose
        // (a count may arrive unsigned).
        if (isNumber(value) && value.typeId() != QMetaType::Bool)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    case FieldNameRole:
        return m_dataSet->Field(index.column())->FieldName();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case HighlightBackgroundRole:
    case HighlightForegroundRole: {
        // A matching rule takes precedence over the row colour, which is asked for only when no
        // rule matches.
        const int rule = MatchingRule(index.row(), index.column());
        if (rule < 0) {
            const QColor colour = m_rowColour && (role == Qt::BackgroundRole || role == HighlightForegroundRole)
                ? m_rowColour(index.row())
                : QColor();
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        const TksGridHighLight &r = m_rules.at(rule);
        const QColor &color = role == Qt::BackgroundRole ? r.Color
            : role == Qt::ForegroundRole                 ? r.FontColor
            : role == HighlightBackgroundRole             ? r.HighlightColor
                                                          : r.HighlightFontColor;
        // A matching rule that leaves this colour unset gives the view's default; neither a later
        // rule nor the row colour fills in.
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default:
        return QVariant();
    }
}

void TDataSetModel::SetHighlightRules(const TArrayOfGridHighlights &rules)
{
    m_rules = rules;
    // m_ruleColumns runs parallel to m_rules, so it is rebuilt whenever the rules are replaced and
    // before the views are told to repaint.
    resolveRuleColumns();
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::BackgroundRole, Qt::ForegroundRole, HighlightBackgroundRole, HighlightForegroundRole});
}

void TDataSetModel::SetRowColour(std::function<QColor(int row)> colour)
{
    m_rowColour = std::move(colour);
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole, HighlightForegroundRole});
}

void TDataSetModel::SetRowChecks(const QString &fieldName, std::function<bool(int row)> checked)
{
    m_rowChecksField = fieldName;
    m_rowChecks = std::move(checked);
    RowChecksChanged();
}

bool TDataSetModel::IsRowChecksColumn(int column) const
{
    return m_rowChecks && m_dataSet && column >= 0 && column < m_dataSet->FieldCount()
        && m_dataSet->Field(column)->FieldName().compare(m_rowChecksField, Qt::CaseInsensitive) == 0;
}

void TDataSetModel::RowChecksChanged()
{
    const TField *field = m_dataSet && m_rowChecks ? m_dataSet->FindField(m_rowChecksField) : nullptr;
    if (field && rowCount() > 0)
        Q_EMIT dataChanged(index(0, field->Index()), index(rowCount() - 1, field->Index()), {Qt::CheckStateRole});
}

// Looks the rule fields up by name once, so that painting a cell needs only an index. Unknown
// fields get -1 instead of being skipped, which keeps entry i belonging to rule i.
void TDataSetModel::resolveRuleColumns()
{
    m_ruleColumns.clear();
    for (const TksGridHighLight &rule : std::as_const(m_rules)) {
        const TField *field = m_dataSet ? m_dataSet->FindField(rule.FieldName.trimmed()) : nullptr;
        m_ruleColumns << (field ? field->Index() : -1);
    }
}

// Rules of kinds 0 to 3 test a field of the row whatever column is being drawn, so a match colours
// the whole row. Kind 4 tests only the column's name and so colours whole columns. An earlier rule
// in the list wins over a later one of either sort.
int TDataSetModel::MatchingRule(int row, int column) const
{
    if (!m_dataSet || m_rules.isEmpty() || column < 0 || column >= columnCount())
        return -1;
    const QString columnField = m_dataSet->Field(column)->FieldName();
    for (int i = 0; i < m_rules.size(); ++i) {
        const TksGridHighLight &rule = m_rules.at(i);
        // Handled before the column lookup because this kind needs no cell value, so its own field
        // may be missing from the dataset.
        if (rule.Kind == 4) {
            if (RuleMatches(rule, QVariant(), columnField))
                return i;
            continue;
        }
        const int ruleColumn = m_ruleColumns.value(i, -1);
        if (ruleColumn >= 0 && RuleMatches(rule, m_dataSet->CellValue(row, ruleColumn), columnField))
            return i;
    }
    return -1;
}

bool TDataSetModel::RuleMatches(const TksGridHighLight &rule, const QVariant &value, const QString &columnField)
{
    switch (rule.Kind) {
    case 0:
        // Case is ignored and the cell's outer blanks are dropped, so "Sold " matches the rule
        // value "SOLD".
        return ruleText(value).trimmed().compare(ruleText(rule.Value), Qt::CaseInsensitive) == 0;
    case 1:
        // An empty rule text is contained in every text and so matches each row.
        return ruleText(value).toUpper().contains(ruleText(rule.Value).toUpper());
    case 2: {
        const std::optional<int> c = compareForRule(value, rule.Value);
        return c && *c < 0;
    }
    case 3: {
        const std::optional<int> c = compareForRule(value, rule.Value);
        return c && *c > 0;
    }
    case 4:
        // The dashes on both sides make whole names match: "-VIN-YEAR-" covers the columns vin and
        // year but not a column "in". The list needs its outer dashes, as "VIN-YEAR" matches
        // neither column.
        return ruleText(rule.Value).toUpper().contains(u'-' + columnField.trimmed().toUpper() + u'-');
    default:
        return false;
    }
}

void TDataSetModel::ReorderRows(const std::vector<int> &order)
{
    // The order must cover exactly the rows announced to the views; while rows are held back, an
    // order for all records is ignored. Its entries must be a permutation of 0 to size - 1, since
    // they are used as indexes below without a check.
    if (!m_dataSet || order.size() != size_t(rowCount()))
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after layoutAboutToBeChanged, because views and selection models may create persistent
    // indexes in response to that signal.
    const QModelIndexList before = persistentIndexList();
    m_reordering = true;
    try {
        m_dataSet->ReorderRows(order);
    } catch (...) {
        // The flag must be cleared and the layout change closed even on failure; otherwise later
        // resets would be ignored and the views would wait for the end of the change.
        m_reordering = false;
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        throw;
    }
    m_reordering = false;
    if (!before.isEmpty()) {
        // Inverts the order, since the indexes need the way from old row to new. For order {2, 0,
        // 1} this gives {1, 2, 0}: an index on old row 2 moves to row 0.
        std::vector<int> newRowOf(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            newRowOf[size_t(order[i])] = int(i);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &old : before)
            after << index(newRowOf[size_t(old.row())], old.column());
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TDataSetModel::SetSortColumns(const QList<SortColumn> &columns)
{
    if (m_sortColumns == columns)
        return;
    m_sortColumns = columns;
    // The whole header is announced, because columns that left the sort must lose their mark as
    // well.
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers go to the base class, which numbers them from 1.
    if (!m_dataSet || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        const TField *field = m_dataSet->Field(section);
        return field->DisplayLabel == field->FieldName() ? ReadableTitle(field->FieldName()) : field->DisplayLabel;
    }
    if (role == FieldNameRole)
        return m_dataSet->Field(section)->FieldName();
    if (role == SortPositionRole || role == SortDescendingRole || role == Qt::BackgroundRole) {
        for (int i = 0; i < m_sortColumns.size(); ++i) {
            if (m_sortColumns.at(i).column != section)
                continue;
            const bool descending = m_sortColumns.at(i).descending;
            if (role == SortPositionRole)
                return i + 1;
            if (role == SortDescendingRole)
                return descending;
            // Sorted titles show their direction at a glance: gray ascending, yellow descending.
            return descending ? QColor(0xFF, 0xFF, 0x00) : QColor(0x80, 0x80, 0x80);
        }
        // An unsorted column gives position 0 but no direction and no background.
        return role == SortPositionRole ? QVariant(0) : QVariant();
    }
    return QVariant();
}

QString TDataSetModel::ReadableTitle(const QString &fieldName)
{
    // Keys are in lower case because the name is lowered before it is split. Only whole words are
    // replaced: "repair_amt" becomes "Repair Amount", while "amts" would just be capitalised.
    static const QHash<QString, QString> words = {
        {QStringLiteral("num"), QStringLiteral("#")},   {QStringLiteral("id"), QStringLiteral("ID")},
        {QStringLiteral("vin"), QStringLiteral("VIN")}, {QStringLiteral("acv"), QStringLiteral("ACV")},
        {QStringLiteral("vfp"), QStringLiteral("VFP")}, {QStringLiteral("dpv"), QStringLiteral("DPV")},
        {QStringLiteral("ar"), QStringLiteral("A/R")},  {QStringLiteral("amt"), QStringLiteral("Amount")},
        {QStringLiteral("cmts"), QStringLiteral("Comments")}, {QStringLiteral("willcall"), QStringLiteral("Will Call")},
    };
    // The stock number is "Stock #" wherever a yard sees it.
    if (fieldName.compare(QLatin1String("ctrl_num"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Stock #");
    QStringList parts;
    for (const QString &word : fieldName.toLower().split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
        const auto known = words.constFind(word);
        parts << (known != words.cend() ? *known : word.left(1).toUpper() + word.mid(1));
    }
    // A name with nothing but underscores yields no words and is shown as it is.
    return parts.isEmpty() ? fieldName : parts.join(QLatin1Char(' '));
}

void TDataSetModel::SetCheckBoxFields(const QStringList &fields)
{
    // Names are stored trimmed and in upper case because data() looks up the upper-cased field
    // name. The reset makes the views read every cell again, as both the old and the new columns
    // change their look.
    beginResetModel();
    m_checkBoxFields.clear();
    for (const QString &field : fields)
        m_checkBoxFields << field.trimmed().toUpper();
    endResetModel();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid() && m_dataSet && !m_dataSet->Field(index.column())->ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || !m_dataSet)
        return false;
    // Fields write to the dataset's current row, so the dataset is first moved to the edited one;
    // record numbers count from 1, model rows from 0. The dataset stays on that row afterwards,
    // even when the value is refused.
    m_dataSet->SetRecNo(index.row() + 1);
    try {
        // No dataChanged is emitted here; the constructor's rowChanged handler does that when the
        // dataset reports the change. Exceptions other than EConvertError pass on to the caller.
        m_dataSet->Field(index.column())->SetValue(value);
    } catch (const EConvertError &e) {
        // Typed text the field cannot read stores nothing; the user is told which field.
        Interaction().Warn(QApplication::activeWindow(), QApplication::applicationName(), e.message());
        return false;
    }
    return true;
}
