/*
 * Keeps the rows of a query in memory, lets one row at a time be edited and writes that edit back
 * as generated SQL. SQL text, parameters and macros are set first; Open sends them over the
 * connection and fills the columns, fields and row store as chunks arrive. Reads go to the row
 * store, except on the row being edited, where the edit buffer stands in front until Post or
 * Cancel. Post and Delete write to the database before they change the stored rows. Signals around
 * each change let views follow, and cached sort keys are dropped whenever rows or state change, or
 * reordered along with the rows.
 */
#include "frame/datamodule/astaclientdataset.h"

#include "frame/datamodule/dataconnection.h"
#include "common/daycount.h"
#include "common/decimal.h"
#include "common/decimaltext.h"
#include "common/reportforms.h"
#include "common/sqlparams.h"
#include "common/zexception.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Equality as Locate and the change checks need it: an invalid and a null variant count as the
// same, and null equals only null, so an empty cell never matches 0 or a text.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    // Variants of one type compare directly; the conversions below serve mixed types only.
    if (a.typeId() == b.typeId())
        return a == b;
    if (Decimal::holds(a) || Decimal::holds(b) || a.metaType() == QMetaType::fromType<Money>()
        || b.metaType() == QMetaType::fromType<Money>()) {
        // A decimal cell and a number or text to find: compared as exact decimals.
        const std::optional<Decimal> da = Decimal::fromVariant(a);
        const std::optional<Decimal> db = Decimal::fromVariant(b);
        // A side that cannot be read as a decimal makes the values different, not an error.
        return da && db && *da == *db;
    }
    // Types that cannot be ordered against each other come out as unordered, which counts as not
    // equal.
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

// Text typed into a decimal or float field: an amount as a person types it, else C notation
// with any number of decimals or an exponent ("1e-05", as code writes small numbers); nullopt
// when it is none of these.
std::optional<Decimal> typedDecimal(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The order decides: text that reads as an amount is taken as one, and only what is left is
    // tried as an exact decimal and last as a double.
    if (const std::optional<Money> amount = Money::parse(trimmed))
        return Decimal::fromMoney(*amount);
    if (const std::optional<Decimal> exact = Decimal::fromText(QStringView(trimmed)))
        return exact;
    bool ok = false;
    const double number = QLocale::c().toDouble(trimmed, &ok);
    return ok ? Decimal::fromDouble(number) : std::nullopt;
}

// Dates of day 0 are the platform's "no date": they travel as NULL.
QVariant normalizedDate(const QVariant &value)
{
    // Only a day count of exactly zero is turned into null; an invalid date-time skips the test
    // and is returned as it came.
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid()
        && toDayCount(value.toDateTime()) == 0.0)
        return QVariant();
    // 30 December 1899 is day 0 of the platform's date count.
    if (value.typeId() == QMetaType::QDate && value.toDate() == QDate(1899, 12, 30))
        return QVariant();
    return value;
}

// Why typed decimal text does not fit the column's declared precision and scale; empty when it
// fits or the column declares none.
QString beyondColumn(const Decimal &decimal, const ColumnDesc &column)
{
    // The size packs the precision into the upper 16 bits and the scale into the lower 16: 1179652
    // is 18 * 65536 + 4, so 18 digits, 4 of them decimals.
    if (column.size <= 0)
        return QString();
    const int precision = (column.size >> 16) & 0xffff;
    const int scale = column.size & 0xffff;
    const QByteArray text = decimal.text();
    const std::optional<DecimalText::Parts> parts = DecimalText::split(text);
    // Text that cannot be split into digits is not judged here and passes as fitting.
    if (!parts)
        return QString();
    QByteArrayView fraction = parts->fraction;
    // Trailing zeros carry no value, so "1.5000" counts one decimal and fits a scale of 2.
    while (!fraction.isEmpty() && fraction.back() == '0')
        fraction.chop(1);
    QByteArrayView whole = parts->whole;
    // Leading zeros do not count either: "007" has one whole digit, and "0.5" has none, so it fits
    // a column whose precision equals its scale.
    while (!whole.isEmpty() && whole.front() == '0')
        whole = whole.sliced(1);
    if (fraction.size() > scale)
        return QStringLiteral("has more than %1 decimals.").arg(scale);
    // The places left of the point are what the scale leaves over: precision 18 and scale 4 allow
    // 14 whole digits.
    if (whole.size() > precision - scale)
        return QStringLiteral("is larger than the field takes.");
    return QString();
}

// The value in the column's type. Text that a number column cannot read, or that a decimal
// column cannot hold as typed, sets *refused to the reason.
QVariant coerce(const QVariant &value, const ColumnDesc &column, QString *refused)
{
    // Null is accepted by every column type here and comes back as an invalid variant. The caller
    // must pass an empty *refused, because the decimal case reads it even when it has not written
    // it.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const ColumnType type = column.type;
    const bool text = value.typeId() == QMetaType::QString;
    // Blank text clears a number field instead of being refused as unreadable. The integer case
    // makes the same test for itself.
    if (text && value.toString().trimmed().isEmpty() && (type == ColumnType::Decimal || type == ColumnType::Float))
        return QVariant();
    switch (type) {
    case ColumnType::Integer:
        if (value.typeId() == QMetaType::QString) {
            // Typed text is a whole number or nothing at all: "45k" is refused, not stored
            // as empty.
            const QString typed = value.toString().trimmed();
            if (typed.isEmpty())
                return QVariant();
            bool ok = false;
            const qint64 v = typed.toLongLong(&ok);
            if (!ok)
                *refused = QStringLiteral("is not a whole number.");
            return ok ? QVariant(v) : QVariant();
        }
        // A double is rounded to the nearest whole number, not cut: 2.6 becomes 3.
        if (value.typeId() == QMetaType::Double)
            return QVariant(qint64(qRound64(value.toDouble())));
        return QVariant(value.toLongLong());
    case ColumnType::Float:
        if (text) {
            const std::optional<Decimal> typed = typedDecimal(value.toString());
            if (!typed)
                *refused = QStringLiteral("is not a number.");
            return typed ? QVariant(typed->toDouble()) : QVariant();
        }
        return QVariant(value.toDouble());
    case ColumnType::Decimal: {
        const std::optional<Decimal> decimal = text ? typedDecimal(value.toString()) : Decimal::fromVariant(value);
        if (!decimal) {
            *refused = QStringLiteral("is not an amount.");
            return QVariant();
        }
        // What a person typed is stored as typed or not at all: the database would round it.
        if (text)
            *refused = beyondColumn(*decimal, column);
        return refused->isEmpty() ? QVariant::fromValue(*decimal) : QVariant();
    }
    case ColumnType::Boolean:
        return QVariant(value.toBool());
    case ColumnType::String:
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            return QVariant(); // empty text is stored as NULL, as the database always did
        return QVariant(value.toString());
    case ColumnType::DateTime:
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        return normalizedDate(value.toDateTime());
    case ColumnType::Date:
        // The time is dropped before the day 0 test, so 30 December 1899 08:00 becomes null in a
        // date column, though its day count is not zero.
        if (value.typeId() == QMetaType::QDateTime)
            return normalizedDate(value.toDateTime().date());
        return normalizedDate(value.toDate());
    case ColumnType::Bytes:
        return QVariant(value.toByteArray());
    // A column without a type of its own leaves the value unchanged.
    case ColumnType::Null:
        break;
    }
    return value;
}

const QRegularExpression &identifierPattern()
{
    // Compiled on the first call and shared by all later ones.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re;
}

// Column and table names in generated statements come from the result's own header or from
// code; anything that is not a plain identifier is quoted.
QString sqlIdentifier(const QString &name)
{
    if (identifierPattern().match(name).hasMatch())
        return name;
    // A quote inside the name is doubled so that it cannot end the quoted name early: a"b becomes
    // "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Quotes each part of a dotted name on its own, so dbo.Order Lines becomes dbo."Order Lines". A
// dot always separates parts, even if it was meant to belong to a name.
QString tableIdentifier(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    QStringList quoted;
    for (const QString &part : parts)
        quoted << sqlIdentifier(part.trimmed());
    return quoted.join(QLatin1Char('.'));
}

} // namespace

// ---------------------------------------------------------------------------- TAstaClientDataSet

TAstaClientDataSet::TAstaClientDataSet(QObject *parent, TDataConnection *connection)
    : TDataSet(parent)
    , m_connection(connection)
{
}

TAstaClientDataSet::~TAstaClientDataSet() = default;

// Sets the statement and rebuilds the parameter list from the names found in it. A parameter whose
// name occurs again keeps its object and value; the others are destroyed, so pointers to them must
// not be used afterwards. A dataset has either a statement or a procedure, so the procedure name
// is cleared.
void TAstaClientDataSet::SetSQL(const QString &sql)
{
    m_sql = sql;
    m_procName.clear();
    std::vector<std::unique_ptr<TParam>> params;
    for (const QString &name : SqlParamNames(sql)) {
        // Macros are written like parameters but are replaced by text before sending, so they must
        // not be bound.
        if (m_macroNames.contains(name, Qt::CaseInsensitive))
            continue;
        // Entries already moved to the new list are null here, hence the test of p before its name
        // is read.
        auto existing = std::find_if(m_params.begin(), m_params.end(), [&](const auto &p) {
            return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        params.push_back(existing != m_params.end() ? std::move(*existing) : std::make_unique<TParam>(name));
    }
    m_params = std::move(params);
}

// The parameters stay as they are, since a procedure name gives no text to derive them from;
// AddParam supplies them.
void TAstaClientDataSet::SetStoredProcName(const QString &name)
{
    m_procName = name;
    m_sql.clear();
}

// The pointers are borrowed: the dataset owns the parameters, and SetSQL or ClearParams can end
// their lives.
QList<TParam *> TAstaClientDataSet::Params() const
{
    QList<TParam *> list;
    for (const auto &p : m_params)
        list << p.get();
    return list;
}

TParam *TAstaClientDataSet::FindParam(const QString &name) const
{
    for (const auto &p : m_params) {
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

TParam *TAstaClientDataSet::ParamByName(const QString &name) const
{
    if (TParam *p = FindParam(name))
        return p;
    throw EDatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(objectName(), name));
}

// A name already present, in any letter case, is updated in place, so pointers to that parameter
// stay good and no name is listed twice.
TParam *TAstaClientDataSet::AddParam(const QString &name, ParamDirection direction, ParamType type)
{
    if (TParam *p = FindParam(name)) {
        p->SetDirection(direction);
        p->SetDataType(type);
        return p;
    }
    m_params.push_back(std::make_unique<TParam>(name, direction, type));
    return m_params.back().get();
}

void TAstaClientDataSet::SetParamValues(const ParamList &params)
{
    for (const ParamItem &item : params) {
        TParam *param = AddParam(item.name(), ParamDirection::Input, item.type());
        param->SetValue(item.toVariant());
        // Set again after the value, so that the item's type stands whatever SetValue did to it.
        param->SetDataType(item.type());
    }
}

void TAstaClientDataSet::ClearParams()
{
    m_params.clear();
}

// Names and values are two lists kept in step by index, so both grow together. Declaring a name
// again keeps its value.
void TAstaClientDataSet::DeclareMacro(const QString &name)
{
    if (!m_macroNames.contains(name, Qt::CaseInsensitive)) {
        m_macroNames << name;
        m_macroValues << QString();
    }
    // Parsing the statement again removes the new macro's name from the parameters, so a macro may
    // be declared before or after the SQL is set.
    if (!m_sql.isEmpty())
        SetSQL(m_sql);
}

// Needs a name declared before. The text becomes part of the statement itself, unlike a
// parameter's value, which is bound.
void TAstaClientDataSet::SetMacro(const QString &name, const QString &sqlText)
{
    for (int i = 0; i < m_macroNames.size(); ++i) {
        if (m_macroNames.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            m_macroValues[i] = sqlText;
            return;
        }
    }
    throw EDatabaseError(QStringLiteral("%1: Macro '%2' not found").arg(objectName(), name));
}

QString TAstaClientDataSet::Macro(const QString &name) const
{
    for (int i = 0; i < m_macroNames.size(); ++i) {
        if (m_macroNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return m_macroValues.at(i);
    }
    // An undeclared name gives the same empty text as a macro that has no value yet.
    return QString();
}

// With macro flt set to "a = 1", "where :flt and id = :id" becomes "where a = 1 and id = :id".
QString TAstaClientDataSet::ExpandedSQL() const
{
    if (m_macroNames.isEmpty())
        return m_sql;
    return ReplaceSqlParams(m_sql, [this](const SqlParamRef &ref) {
        for (int i = 0; i < m_macroNames.size(); ++i) {
            if (m_macroNames.at(i).compare(ref.name, Qt::CaseInsensitive) == 0)
                return m_macroValues.at(i);
        }
        // Not a macro: the reference is put back exactly as written, and so remains a parameter.
        return m_sql.mid(ref.position, ref.length);
    });
}

ParamList TAstaClientDataSet::boundParams() const
{
    ParamList list;
    for (const auto &p : m_params) {
        const QVariant value = normalizedDate(p->Value());
        // A null still has to travel with a type; a parameter that has none is sent as a string.
        if (!value.isValid() || value.isNull())
            list.addNull(p->Name(), p->DataType() == ParamType::Null ? ParamType::String : p->DataType(),
                         p->Direction());
        else
            list.add(p->Name(), value, p->Direction());
    }
    return list;
}

void TAstaClientDataSet::requireConnection() const
{
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("%1: no connection").arg(objectName()));
}

void TAstaClientDataSet::requireActive() const
{
    if (m_state == dsInactive)
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void TAstaClientDataSet::requireBrowse() const
{
    requireActive();
    if (m_state != dsBrowse)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in browse mode").arg(objectName()));
}

// Does nothing when the state stays the same, neither signal nor clearing of sort keys; code that
// changes rows within one state must therefore clear the keys itself.
void TAstaClientDataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    m_sortKeys.Clear();
    Q_EMIT stateChanged();
}

// Replaces every field object, so TField pointers taken earlier are dead after Open, Close or
// CloneFrom. A field's index is its column's position. Display formats are kept apart by
// upper-case name and applied anew, so they outlast the fields.
void TAstaClientDataSet::buildFields(const QList<ColumnDesc> &columns)
{
    m_columns = columns;
    m_sortKeys.Clear();
    m_fields.clear();
    m_fields.reserve(size_t(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        m_fields.push_back(std::make_unique<TField>(this, i, columns.at(i)));
        m_fields.back()->DisplayFormat = m_displayFormats.value(columns.at(i).name.toUpper());
    }
}

// Works on a closed dataset too: the mask is remembered and given to the field when the columns
// arrive.
void TAstaClientDataSet::SetDisplayFormat(const QStringList &fieldNames, const QString &mask)
{
    for (const QString &name : fieldNames) {
        m_displayFormats.insert(name.toUpper(), mask);
        if (TField *field = FindField(name))
            field->DisplayFormat = mask;
    }
}

void TAstaClientDataSet::readOutputParams(const ParamList &results)
{
    for (const auto &p : m_params) {
        if (p->Direction() == ParamDirection::Input)
            continue;
        if (const ParamItem *item = results.find(p->Name()))
            p->SetValue(item->toVariant());
        else
            p->Clear();
    }
}

void TAstaClientDataSet::Open()
{
    if (Active())
        return;
    requireConnection();
    // A procedure opens as a dataset without fields or rows; its results are in the output
    // parameters. It runs before anything is reset, so a failing call leaves the dataset closed as
    // it was.
    if (!m_procName.isEmpty()) {
        ExecProc();
        Q_EMIT aboutToReset();
        buildFields({});
        setState(dsBrowse);
        Q_EMIT reset();
        Q_EMIT afterOpen();
        return;
    }
    if (m_sql.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No SQL statement available").arg(objectName()));

    // Views are told that everything is gone before the query runs, so they hold nothing old while
    // waiting.
    Q_EMIT aboutToReset();
    m_rows.reset();
    buildFields({});
    Q_EMIT reset();
    bool headerSeen = false;
    m_fetching = true;
    try {
        ParamList params = boundParams();
        if (!StoredQueryName.isEmpty())
            params.add(QString(kStoredQueryItem), StoredQueryName);
        // Rows count as fetched once they are in and announced, before the next arrive.
        const auto fetched = [this](int first, int count, const std::function<void()> &add) {
            Q_EMIT aboutToInsertRows(first, first + count - 1);
            add();
            m_sortKeys.Clear();
            Q_EMIT rowsInserted();
            // The first chunk puts the cursor on the first row, so the dataset has a current row
            // while later chunks are still coming.
            if (m_current < 0) {
                m_current = 0;
                m_bof = true;
                m_eof = false;
            }
            Q_EMIT rowsFetched(m_rows.size());
        };
        // The header must come before any rows: it sets up the columns and turns the state to
        // browse, and rows that meet an inactive dataset are dropped. Rows then arrive either as
        // lists of values or as an encoded body that the row store takes apart.
        m_connection->OpenQueryChunks(
            ExpandedSQL(), params,
            [this, &headerSeen](const QList<ColumnDesc> &columns) {
                Q_EMIT aboutToReset();
                m_rows.reset(columns);
                buildFields(columns);
                m_current = -1;
                headerSeen = true;
                setState(dsBrowse);
                Q_EMIT reset();
            },
            [this, &fetched](QList<QVariantList> &rows) {
                if (rows.isEmpty() || m_state == dsInactive)
                    return;
                fetched(m_rows.size(), int(rows.size()), [&] {
                    for (QVariantList &row : rows)
                        m_rows.append(std::move(row));
                });
            },
            [this, &fetched](const QByteArray &body) {
                if (m_state == dsInactive)
                    return;
                // Checked whole before a row of it is announced.
                RowStore::Chunk chunk = m_rows.prepare(body);
                if (chunk.rowCount() > 0)
                    fetched(m_rows.size(), chunk.rowCount(), [&] { m_rows.append(std::move(chunk)); });
            });
    } catch (...) {
        m_fetching = false;
        // A failure halfway discards the rows already shown and returns to the closed state before
        // the error goes on, so no partial result remains.
        Q_EMIT aboutToReset();
        m_rows.reset();
        buildFields({});
        m_current = -1;
        setState(dsInactive);
        Q_EMIT reset();
        throw;
    }
    m_fetching = false;
    Q_EMIT fetchEnded();
    // No header means that no columns came: the dataset is still open, with no fields and no rows.
    if (!headerSeen) {
        buildFields({});
        setState(dsBrowse);
    }
    // Goes to the top even if the cursor was moved while rows were arriving.
    First();
    Q_EMIT afterOpen();
}

// An unposted edit is discarded without Post or Cancel, so neither of their signals is sent.
void TAstaClientDataSet::Close()
{
    if (!Active())
        return;
    Q_EMIT beforeClose();
    Q_EMIT aboutToReset();
    m_rows.reset();
    m_editBuffer.clear();
    m_original.clear();
    m_insertedAt = -1;
    m_modified = false;
    buildFields({});
    m_current = -1;
    m_eof = m_bof = true;
    setState(dsInactive);
    Q_EMIT reset();
    Q_EMIT afterClose();
}

// Takes columns and rows only: the SQL, the parameters and the update settings are left as they
// are, and display formats are this dataset's own. The source must be another dataset, because
// Close empties this one first. Rows are taken as stored, without an edit still open in the
// source.
void TAstaClientDataSet::CloneFrom(const TAstaClientDataSet &source)
{
    Close();
    Q_EMIT aboutToReset();
    buildFields(source.m_columns);
    m_rows = source.m_rows;
    m_sortKeys.Clear();
    setState(dsBrowse);
    Q_EMIT reset();
    First();
    Q_EMIT afterOpen();
}

// Copies the listed rows in the order of the list: {4, 1, 4} gives three rows, the first and last
// alike. Indexes outside the source are skipped. Reading through CellValue means a row being
// edited is copied with its unposted values.
void TAstaClientDataSet::CloneFrom(const TAstaClientDataSet &source, const QList<int> &rows)
{
    Close();
    Q_EMIT aboutToReset();
    buildFields(source.m_columns);
    m_rows.reset(source.m_columns);
    const int columns = int(source.m_columns.size());
    for (const int row : rows) {
        if (row < 0 || row >= source.RecordCount())
            continue;
        QVariantList values;
        values.reserve(columns);
        for (int column = 0; column < columns; ++column)
            values << source.CellValue(row, column);
        m_rows.append(std::move(values));
    }
    m_sortKeys.Clear();
    setState(dsBrowse);
    Q_EMIT reset();
    First();
    Q_EMIT afterOpen();
}

// Needs no open dataset. The returned values are written back into the parameters that are not
// plain inputs.
void TAstaClientDataSet::ExecProc()
{
    requireConnection();
    if (m_procName.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No stored procedure name").arg(objectName()));
    readOutputParams(m_connection->CallProc(m_procName, boundParams()));
}

// Neither needs nor changes an open result, and reads nothing back into the parameters.
qint64 TAstaClientDataSet::ExecSQL()
{
    requireConnection();
    if (m_sql.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No SQL statement available").arg(objectName()));
    return m_connection->ExecSQL(ExpandedSQL(), boundParams());
}

void TAstaClientDataSet::scrolled()
{
    Q_EMIT afterScroll();
}

// Like the other moves, this posts an open edit first; if Post throws, the cursor stays on the
// edited row.
void TAstaClientDataSet::First()
{
    requireActive();
    if (isEditing())
        Post();
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    scrolled();
}

// The end flag is set only by a step past the last row, not by reaching it. With 3 rows the third
// call from the first row leaves the cursor on the last and sets the flag, so a loop that runs
// until the flag is set handles the last row as well.
void TAstaClientDataSet::Next()
{
    requireActive();
    if (isEditing())
        Post();
    if (m_current + 1 < m_rows.size()) {
        ++m_current;
        m_bof = false;
        scrolled();
    } else {
        m_eof = true;
    }
}

void TAstaClientDataSet::Prior()
{
    requireActive();
    if (isEditing())
        Post();
    if (m_current > 0) {
        --m_current;
        m_eof = false;
        scrolled();
    } else {
        // As with Next, the start flag comes from trying to go beyond the first row, and the
        // cursor stays there.
        m_bof = true;
    }
}

void TAstaClientDataSet::Last()
{
    requireActive();
    if (isEditing())
        Post();
    // On an empty dataset this gives -1, the mark for no current row.
    m_current = m_rows.size() - 1;
    m_eof = true;
    m_bof = m_rows.empty();
    scrolled();
}

// Counts from 1. A number out of range or that of the current row returns before Post, so an open
// edit stays open.
void TAstaClientDataSet::SetRecNo(int recNo)
{
    requireActive();
    if (recNo < 1 || recNo > m_rows.size() || recNo - 1 == m_current)
        return;
    if (isEditing())
        Post();
    m_current = recNo - 1;
    m_bof = m_eof = false;
    scrolled();
}

// Finds the first match from the top, whatever the current row. It compares stored values, not
// those being typed; only a match moves the cursor, and that posts an open edit.
bool TAstaClientDataSet::Locate(const QString &fieldName, const QVariant &value, Qt::CaseSensitivity cs)
{
    requireActive();
    const TField *field = FieldByName(fieldName);
    const int column = field->Index();
    for (int row = 0; row < m_rows.size(); ++row) {
        const QVariant cell = m_rows.value(row, column);
        // Letter case can be ignored only where the cell holds text; other cells are compared by
        // value.
        const bool match = cs == Qt::CaseInsensitive && cell.typeId() == QMetaType::QString
            ? cell.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
            : sameValue(cell, value);
        if (match) {
            SetRecNo(row + 1);
            // SetRecNo returns early when the match is already the current row, so the flags are
            // cleared here as well.
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

TField *TAstaClientDataSet::FindField(const QString &name) const
{
    for (const auto &f : m_fields) {
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

TField *TAstaClientDataSet::FieldByName(const QString &name) const
{
    if (TField *f = FindField(name))
        return f;
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

QStringList TAstaClientDataSet::FieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f->FieldName();
    return names;
}

// Lets a view show the edited row with its unposted values while the store keeps the old ones.
QVariant TAstaClientDataSet::CellValue(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    if (row == m_current && isEditing())
        return m_editBuffer.value(column);
    return m_rows.value(row, column);
}

QVariant TAstaClientDataSet::CurrentValue(int column) const
{
    if (isEditing())
        return m_editBuffer.value(column);
    if (m_current < 0 || m_current >= m_rows.size())
        return QVariant();
    return m_rows.value(m_current, column);
}

// During an edit this is the value before it; for a new row every original is empty.
QVariant TAstaClientDataSet::OriginalValue(int column) const
{
    if (isEditing())
        return m_original.value(column);
    return CurrentValue(column);
}

// The value is converted before the edit begins, so a refused text throws without changing the
// state or the buffer.
void TAstaClientDataSet::SetCurrentValue(int column, const QVariant &value)
{
    requireActive();
    if (column < 0 || column >= FieldCount())
        return;
    QString refused;
    const QVariant coerced = coerce(value, m_columns.at(column), &refused);
    if (!refused.isEmpty()) {
        const TField *field = Field(column);
        throw EConvertError(field->DisplayLabel.isEmpty() ? field->FieldName() : field->DisplayLabel, value.toString().trimmed(),
                            refused);
    }
    // Writing to a field starts the edit by itself; on an empty dataset Edit appends a row to take
    // the value.
    if (m_state == dsBrowse)
        Edit();
    // An equal value does not mark the row as modified. The second test is needed because
    // sameValue does not tell an invalid variant from a null one.
    if (sameValue(m_editBuffer.at(column), coerced) && m_editBuffer.at(column).isValid() == coerced.isValid())
        return;
    m_editBuffer[column] = coerced;
    m_modified = true;
    Q_EMIT fieldChanged(column);
    Q_EMIT rowChanged(m_current);
}

// Changes the row in memory only and sends nothing to the database. Without a current row, or with
// the wrong number of values, it does nothing.
void TAstaClientDataSet::ReplaceCurrentRow(const QVariantList &values)
{
    requireBrowse();
    if (m_current < 0 || values.size() != FieldCount())
        return;
    m_rows.setRow(m_current, values);
    m_sortKeys.Clear();
    Q_EMIT rowChanged(m_current);
}

// Each entry names the old index of the row that goes to that place, and must occur once. With row
// 2 current, {2, 0, 1} makes it row 0, so the cursor stays on the same record.
void TAstaClientDataSet::ReorderRows(const std::vector<int> &order)
{
    requireBrowse();
    if (order.size() != size_t(m_rows.size()))
        return;
    Q_EMIT aboutToReset();
    int current = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == m_current)
            current = int(i);
    }
    m_rows.reorder(order);
    // The values have not changed, so the keys are moved along instead of being worked out again.
    m_sortKeys.Reorder(order);
    m_current = current;
    Q_EMIT reset();
}

void TAstaClientDataSet::Edit()
{
    requireActive();
    if (isEditing())
        return;
    if (m_rows.empty()) {
        Append();
        return;
    }
    // Two copies are taken: the buffer receives the changes, the original shows Post what changed
    // and finds the row by its old key. The stored row is untouched until Post.
    m_original = m_rows.row(m_current);
    m_editBuffer = m_original;
    m_modified = false;
    setState(dsEdit);
}

void TAstaClientDataSet::Append()
{
    requireActive();
    if (isEditing())
        Post();
    const int row = m_rows.size();
    QVariantList empty;
    empty.resize(FieldCount());
    Q_EMIT aboutToInsertRows(row, row);
    // The blank row goes into the store at once so that views can show it; its index is remembered
    // so that Cancel can take it out again.
    m_rows.append(empty);
    m_sortKeys.Clear();
    Q_EMIT rowsInserted();
    m_current = row;
    m_insertedAt = row;
    m_original = empty;
    m_editBuffer = empty;
    m_modified = false;
    m_eof = m_bof = false;
    setState(dsInsert);
    // Sent when the insert state is in place, so a handler can fill in first values through
    // SetCurrentValue and they go into the new row's buffer.
    Q_EMIT newRecord();
    scrolled();
}

QString TAstaClientDataSet::columnSql(int column) const
{
    return sqlIdentifier(m_columns.at(column).name);
}

// Builds at most one statement: an update, an insert, or a delete for any other state. Values are
// named v plus the column index and keys k plus the key's position, so the two cannot clash:
// UPDATE T SET NAME = :v1 WHERE ID = :k0.
QList<TAstaClientDataSet::Statement> TAstaClientDataSet::statementsFor(State state) const
{
    QList<Statement> statements;
    const QString table = tableIdentifier(UpdateTableName);

    const auto keyCondition = [this](const QVariantList &row, ParamList &params) {
        // Without key fields the condition would be empty and could not single out a row, so
        // nothing is built.
        if (PrimeFields.isEmpty())
            throw EDatabaseError(QStringLiteral("%1: no key fields to find the row of %2").arg(objectName(), UpdateTableName));
        QStringList conditions;
        for (int k = 0; k < PrimeFields.size(); ++k) {
            const TField *field = FieldByName(PrimeFields.at(k));
            const QVariant value = row.value(field->Index());
            // In SQL "= NULL" is never true, so an empty key needs its own form and no parameter.
            if (!value.isValid() || value.isNull()) {
                conditions << columnSql(field->Index()) + QStringLiteral(" IS NULL");
            } else {
                const QString name = QStringLiteral("k%1").arg(k);
                conditions << columnSql(field->Index()) + QStringLiteral(" = :") + name;
                params.add(name, value);
            }
        }
        return conditions.join(QStringLiteral(" AND "));
    };

    Statement st;
    if (state == dsEdit) {
        QStringList sets;
        for (int c = 0; c < FieldCount(); ++c) {
            // Only changed columns are sent, so an update leaves the others as the database has
            // them.
            if (sameValue(m_editBuffer.at(c), m_original.at(c)))
                continue;
            const QString name = QStringLiteral("v%1").arg(c);
            sets << columnSql(c) + QStringLiteral(" = :") + name;
            // A null has no type of its own, so the column's is sent, with dates going as
            // date-times. The cast relies on the two enumerations using the same numbers.
            if (m_editBuffer.at(c).isValid() && !m_editBuffer.at(c).isNull())
                st.params.add(name, m_editBuffer.at(c));
            else
                st.params.addNull(name, ParamType(quint8(m_columns.at(c).type == ColumnType::Date ? ColumnType::DateTime
                                                                                                 : m_columns.at(c).type)));
        }
        if (sets.isEmpty())
            return statements;
        // The key is taken from the original values, so the row is found even when the edit
        // changes the key itself.
        const QString where = keyCondition(m_original, st.params);
        st.sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE ") + where;
    } else if (state == dsInsert) {
        QStringList columns;
        QStringList values;
        for (int c = 0; c < FieldCount(); ++c) {
            const QVariant &v = m_editBuffer.at(c);
            // Empty columns are left out instead of being sent as NULL, which lets the database
            // fill in its own defaults.
            if (!v.isValid() || v.isNull())
                continue;
            const QString name = QStringLiteral("v%1").arg(c);
            columns << columnSql(c);
            values << QLatin1Char(':') + name;
            st.params.add(name, v);
        }
        // A row with nothing filled in gives no statement.
        if (columns.isEmpty())
            return statements;
        st.sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else {
        // Uses the stored row, so an open edit has to be cancelled first, as Delete does.
        const QString where = keyCondition(m_rows.row(m_current), st.params);
        st.sql = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where;
    }
    statements << st;
    return statements;
}

// Only builds the statements, so it can be called during an edit without sending anything. It
// gives none without an update table, and Post then changes the rows in memory only.
QList<TAstaClientDataSet::Statement> TAstaClientDataSet::PendingStatements() const
{
    if (UpdateTableName.isEmpty() || !isEditing())
        return {};
    return statementsFor(m_state);
}

void TAstaClientDataSet::Post()
{
    if (!isEditing())
        return;
    // A refusal throws EAbort with the edit still open and nothing sent.
    if (CheckBeforePost && !CheckBeforePost())
        throw EAbort();
    // Emitted before the statements are built, so values that a handler changes here are still
    // written.
    Q_EMIT beforePost();
    const QList<Statement> statements = PendingStatements();
    if (!statements.isEmpty()) {
        requireConnection();
        // A failure leaves the dataset in its edit state with the user's values.
        TScopedTransaction transaction(*m_connection);
        // Both hooks run inside the transaction and only when there is something to write; an
        // exception from either prevents the commit. The statements are already built, so a value
        // set from a hook reaches the row in memory but not the database.
        if (BeforeWrite)
            BeforeWrite();
        for (const Statement &st : statements) {
            const qint64 rows = m_connection->ExecSQL(st.sql, st.params);
            // An update that matches no row is an error and ends the transaction without a commit.
            if (rows == 0 && m_state == dsEdit)
                throw EDatabaseError(QStringLiteral("The record was not found in %1: another user may have changed or deleted it.")
                                         .arg(UpdateTableName));
        }
        if (AfterWrite)
            AfterWrite();
        transaction.commit();
    }
    // The store takes the new values only after the commit, so it never holds an edit the database
    // refused.
    m_rows.setRow(m_current, m_editBuffer);
    m_sortKeys.Clear();
    m_editBuffer.clear();
    m_original.clear();
    m_insertedAt = -1;
    m_modified = false;
    setState(dsBrowse);
    Q_EMIT rowChanged(m_current);
    Q_EMIT afterPost();
}

void TAstaClientDataSet::Cancel()
{
    if (!isEditing())
        return;
    // Read before the fields below are cleared, as it decides whether a blank row has to be
    // removed.
    const int inserted = m_state == dsInsert ? m_insertedAt : -1;
    m_editBuffer.clear();
    m_original.clear();
    m_insertedAt = -1;
    m_modified = false;
    // The edit ends before a new row goes: a grid that moves its cursor off the removed row
    // would otherwise post the row it is cancelling.
    setState(dsBrowse);
    if (inserted >= 0) {
        Q_EMIT aboutToRemoveRow(inserted);
        m_rows.erase(inserted);
        m_sortKeys.Clear();
        Q_EMIT rowRemoved();
        // A new row is always the last one, so the cursor falls back to the row before it:
        // removing index 3 leaves three rows and makes 2 current. With no rows left it becomes -1.
        m_current = std::min(inserted, m_rows.size() - 1);
    }
    m_eof = m_rows.empty();
    if (m_current >= 0)
        Q_EMIT rowChanged(m_current);
    Q_EMIT afterCancel();
}

// Takes the row out of memory only; no delete statement is sent.
void TAstaClientDataSet::ForgetCurrentRow()
{
    requireActive();
    if (isEditing())
        Cancel();
    if (m_rows.empty())
        return;
    dropCurrentRow();
}

void TAstaClientDataSet::dropCurrentRow()
{
    const int row = m_current;
    Q_EMIT aboutToRemoveRow(row);
    m_rows.erase(row);
    m_sortKeys.Clear();
    Q_EMIT rowRemoved();
    // The following row moves up into the same index and becomes current. Only after removing the
    // last row does the cursor step back: of 5 rows, removing index 4 gives 3, removing index 1
    // stays at 1.
    m_current = std::min(row, m_rows.size() - 1);
    m_eof = m_rows.empty();
    scrolled();
}

void TAstaClientDataSet::Delete()
{
    requireActive();
    // A new row was never written, so cancelling it is enough; no statement is sent and no delete
    // signals follow.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_state == dsEdit)
        Cancel();
    if (m_rows.empty())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    Q_EMIT beforeDelete();
    if (!UpdateTableName.isEmpty()) {
        requireConnection();
        // Passing the browse state selects the delete form. The statement is built before the
        // transaction starts, so a missing key throws without opening one.
        const QList<Statement> statements = statementsFor(dsBrowse);
        TScopedTransaction transaction(*m_connection);
        for (const Statement &st : statements)
            m_connection->ExecSQL(st.sql, st.params);
        transaction.commit();
    }
    // The row leaves memory only after the commit, so a failed delete keeps it in place.
    dropCurrentRow();
    Q_EMIT afterDelete();
}
