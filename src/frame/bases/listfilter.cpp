/*
 * Turns a filter kind and its values into the caption the user reads, a WHERE condition for the
 * server, and a yes/no test of one row on the client. Caption, ServerCondition and LocalMatch each
 * switch over the same kind numbers, so a new kind has to be considered in all three. The meaning
 * of field, value and value2 changes with the kind; for some kinds field is not a field name at
 * all. The date and id-list helpers bring both sides of a comparison into one text form first. No
 * function keeps state between calls.
 */
#include "frame/bases/listfilter.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace ListFilter {

QString ValueText(const QVariant &value)
{
    // Null and invalid values become an empty text, so LocalMatch counts them as empty and as
    // equal to an empty filter value.
    if (!value.isValid() || value.isNull())
        return QString();
    // The time is always written, so midnight on 5 January 2026 gives "01/05/2026 00:00:00". An
    // Equals filter on such a field has to carry the time as well.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    return value.toString();
}

QString DateKey(const QVariant &value)
{
    // Year first makes text order the same as date order: "2025/12/31" sorts before "2026/01/05",
    // while month-first texts would sort the other way round. The DateBetween test of LocalMatch
    // depends on this.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(QStringLiteral("yyyy/MM/dd"));
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    // A text is taken as a date only in the full form ValueText writes: "01/05/2026 08:30:00"
    // becomes "2026/01/05". Other texts are returned unchanged.
    const QDateTime parsed = QDateTime::fromString(value.toString(), QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    if (parsed.isValid())
        return parsed.date().toString(QStringLiteral("yyyy/MM/dd"));
    return value.toString();
}

namespace {

QString item(const QStringList &items, int index)
{
    // A list that is too short reads as empty items, so "2020,A" has an empty item 2 instead of an
    // index error. The index must not be negative.
    return index < items.size() ? items.at(index).trimmed() : QString();
}

} // namespace

QString Caption(int kind, const QString &field, const QString &value, const QString &value2)
{
    switch (kind) {
    case All:
    case Condition:
        return QStringLiteral("All");
    case Equals:
        return field + QStringLiteral(" = ") + value;
    case EqualsNoCase:
        return field + QStringLiteral(" ~ ") + value;
    case Contains:
    case NotContains:
        return value + QStringLiteral(" in ") + field;
    case Between:
    case DateBetween:
        return field + QStringLiteral(" between ") + value + QStringLiteral(" and ") + value2;
    case Differs:
        return field + QStringLiteral(" <> ") + value;
    // The caption takes its four parts from value2, while ServerCondition splits value for this
    // kind, so both have to be filled.
    case YearMakeModel: {
        const QStringList items = value2.split(QLatin1Char(','));
        // The arg call with several texts replaces all places in one pass, so a "%1" inside an
        // item is not replaced again.
        return QStringLiteral("Year=%1, Make=%2, Model=%3, %4")
            .arg(item(items, 0), item(items, 1), item(items, 2), item(items, 3));
    }
    case SelectedRows:
        return QStringLiteral("Selected Rows");
    case SavedRows:
        return QStringLiteral("Saved Stock #'s");
    case NonSelectedRows:
        return QStringLiteral("Non Selected Rows");
    case IsEmpty:
        return field + QStringLiteral(" is empty");
    case IsNotEmpty:
        return field + QStringLiteral(" is not empty");
    default:
        // Wild lands here, with field holding the searched text and the two values naming fields:
        // "abc =Wild Filter= Make and Model".
        return field + QStringLiteral(" =Wild Filter= ") + value + QStringLiteral(" and ") + value2;
    }
}

QString LikeLiteral(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The backslash has to be escaped along with the wildcards, or a typed one would act on
        // the character after it. "50%" becomes "50\%", and "a\b" becomes "a\\b".
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

TServerCondition ServerCondition(int kind, const QString &field, const QString &value, const QString &value2)
{
    // Sql and Params start empty and stay so for All, Wild and unknown kinds, which therefore add
    // no condition to the statement.
    TServerCondition c;
    // The colon belongs only to the SQL text; Params is keyed by the bare name.
    const QString v = QStringLiteral(":") + ValueParam;
    const QString v2 = QStringLiteral(":") + Value2Param;
    switch (kind) {
    case Equals:
        c.Sql = QStringLiteral(" Where ") + field + QStringLiteral("=") + v;
        c.Params.insert(ValueParam, value);
        break;
    case EqualsNoCase:
        c.Sql = QStringLiteral(" Where Upper(") + field + QStringLiteral(")=Upper(") + v + QStringLiteral(")");
        c.Params.insert(ValueParam, value.toUpper());
        break;
    case Contains:
    case NotContains:
        // The pattern is built on the client so the typed text never meets a LIKE wildcard of ours
        // in the SQL text; a typed % or _ is a plain character.
        c.Sql = QStringLiteral(" Where Upper(") + field
              + (kind == Contains ? QStringLiteral(") Like ") : QStringLiteral(") Not Like ")) + v;
        // The escaping comes before the outer percent signs are added, so those stay wildcards:
        // "50%" is bound as "%50\%%".
        c.Params.insert(ValueParam, QString(QStringLiteral("%") + LikeLiteral(value.toUpper()) + QStringLiteral("%")));
        break;
    case Between:
        // The bounds are compared as upper-case text, not as numbers, so "10" comes before "9".
        c.Sql = QStringLiteral(" Where (Upper(") + field + QStringLiteral(") >= ") + v + QStringLiteral(" and Upper(")
              + field + QStringLiteral(") <= ") + v2 + QStringLiteral(")");
        c.Params.insert(ValueParam, value.toUpper());
        c.Params.insert(Value2Param, value2.toUpper());
        break;
    case Differs:
        c.Sql = QStringLiteral(" Where ") + field + QStringLiteral(" <> (") + v + QStringLiteral(")");
        c.Params.insert(ValueParam, value);
        break;
    case YearMakeModel: {
        // The column names are fixed here and field is not read. Make and model are bound without
        // LikeLiteral, so a % in them works as a wildcard.
        const QStringList items = value.split(QLatin1Char(','));
        c.Sql = QStringLiteral(" Where Year = :FilterYear and upper(Make) like upper(:FilterMake) and "
                               "upper(Model) like upper(:FilterModel) and Action_pending = :FilterPending");
        c.Params.insert(QStringLiteral("FilterYear"), item(items, 0));
        c.Params.insert(QStringLiteral("FilterMake"), item(items, 1));
        c.Params.insert(QStringLiteral("FilterModel"), item(items, 2));
        c.Params.insert(QStringLiteral("FilterPending"), item(items, 3));
        break;
    }
    // A list that fails the check leaves Sql empty, which is the same as no filter. That is why
    // the list has to be checked before this call.
    case SelectedRows:
    case SavedRows:
    case NonSelectedRows:
        // Only a checked list of whole numbers reaches the text.
        if (IsIdList(value))
            c.Sql = QStringLiteral(" Where ") + field
                  + (kind == NonSelectedRows ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                  + NormalizedIdList(value) + QStringLiteral(")");
        break;
    case DateBetween:
        // Trunc drops the time of day, so the last day counts in full: 18:00 on 2026/01/05 is
        // inside a range ending "2026/01/05".
        c.Sql = QStringLiteral(" Where Trunc(") + field + QStringLiteral(") between to_date(") + v
              + QStringLiteral(",'YYYY/MM/DD') and to_date(") + v2 + QStringLiteral(",'YYYY/MM/DD')");
        c.Params.insert(ValueParam, value);
        c.Params.insert(Value2Param, value2);
        break;
    case IsEmpty:
        c.Sql = QStringLiteral(" Where ") + field + QStringLiteral(" is null");
        break;
    case IsNotEmpty:
        c.Sql = QStringLiteral(" Where ") + field + QStringLiteral(" is not null");
        break;
    case Condition:
        c.Sql = QStringLiteral(" Where ") + field;
        break;
    default:
        break;
    }
    return c;
}

bool LocalMatch(int kind, const QString &field, const QString &value, const QString &value2,
                const std::function<QVariant(const QString &fieldName)> &fieldValue)
{
    switch (kind) {
    case Equals:
        return ValueText(fieldValue(field)) == value;
    case EqualsNoCase:
        return ValueText(fieldValue(field)).toUpper() == value.toUpper();
    case Contains:
        return ValueText(fieldValue(field)).toUpper().contains(value.toUpper());
    case NotContains:
        return !ValueText(fieldValue(field)).toUpper().contains(value.toUpper());
    case Between: {
        const QString t = ValueText(fieldValue(field));
        // Both bounds belong to the range. The comparison goes character by character, so "10"
        // lies before "9".
        return value <= t && t <= value2;
    }
    case Differs:
        return ValueText(fieldValue(field)) != value;
    // The roles are turned round for this kind: field is the text to look for, value and value2
    // name the two fields searched. An empty search text lets the row through.
    case Wild: {
        const QString search = field.toUpper();
        return ValueText(fieldValue(value)).toUpper().contains(search) || ValueText(fieldValue(value2)).toUpper().contains(search);
    }
    case SelectedRows:
    case SavedRows:
    case NonSelectedRows: {
        // The commas at both ends make whole ids match: ",12,345," contains ",12," but not ",34,".
        const QString list = QStringLiteral(",") + NormalizedIdList(value) + QStringLiteral(",");
        const bool listed = list.contains(QStringLiteral(",") + ValueText(fieldValue(field)) + QStringLiteral(","));
        return kind == NonSelectedRows ? !listed : listed;
    }
    case DateBetween: {
        // A row without a date gives an empty text, which sorts before a non-empty lower bound, so
        // the row fails.
        const QString d = DateKey(fieldValue(field));
        return value <= d && d <= value2;
    }
    case IsEmpty:
        return ValueText(fieldValue(field)).isEmpty();
    case IsNotEmpty:
        return !ValueText(fieldValue(field)).isEmpty();
    default:
        // All, YearMakeModel, Condition and unknown kinds have no test on the client, so the row
        // passes.
        return true;
    }
}

bool IsIdList(const QString &text)
{
    // At least one number is needed and each comma needs a number after it: "12, -7 ,30" passes,
    // while an empty text, "1,,2" and "12," do not.
    static const QRegularExpression ids(QStringLiteral("^\\s*-?\\d+\\s*(,\\s*-?\\d+\\s*)*$"));
    return ids.match(text).hasMatch();
}

QString NormalizedIdList(const QString &text)
{
    QString result = text;
    // "12, 34" becomes "12,34", the form the comma search in LocalMatch needs.
    result.remove(QLatin1Char(' '));
    return result;
}

bool KindUsesFieldName(int kind)
{
    return kind != All && kind != Wild && kind != Condition;
}

TPromptPlaceholder FindPromptPlaceholder(const QString &text)
{
    // The dot accepts any one character after PROMPT. "?PROMPT:4_Start date?" gives kind 4,
    // caption "Start date" and length 21. The caption may be empty but cannot contain "?". Only
    // the first placeholder is reported.
    static const QRegularExpression prompt(QStringLiteral("\\?PROMPT.(\\d+)_([^?]*)\\?"));
    TPromptPlaceholder p;
    const QRegularExpressionMatch m = prompt.match(text);
    if (!m.hasMatch())
        return p;
    p.Found = true;
    p.Start = int(m.capturedStart());
    p.Length = int(m.capturedLength());
    p.Kind = m.captured(1).toInt();
    p.Caption = m.captured(2);
    return p;
}

QString SqlBeforeWhere(const QString &sql)
{
    // A WHERE that starts a line is preferred, so a sub-select written within a line of the column
    // list stays whole. The cut is made before the line break, and the caller adds its own.
    static const QRegularExpression lineWhere(QStringLiteral("\\n\\s*where\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = lineWhere.match(sql);
    if (m.hasMatch())
        return sql.left(m.capturedStart());
    // Without such a line the last "where" is taken, so one in an earlier sub-select does not cut
    // the statement short. SQL without any comes back whole.
    const int last = sql.lastIndexOf(QStringLiteral("where"), -1, Qt::CaseInsensitive);
    return last < 0 ? sql : sql.left(last);
}

} // namespace ListFilter
