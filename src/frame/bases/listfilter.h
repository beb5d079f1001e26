#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The filter-building rules of the non-vehicle lists, apart from any window: captions, the
// server conditions (typed values only as bound parameters or quoted literals) and the local
// row test. Field names are never typed: callers pass them from code or from the dataset.
namespace ListFilter {

// Filter kinds a list applies (the kinds of SetFieldFilter).
enum Kind {
    All = 0,
    Equals = 1,
    EqualsNoCase = 2,
    Contains = 3,
    Between = 4,
    NotContains = 7,
    Differs = 8,
    Wild = 9,
    YearMakeModel = 11,
    SelectedRows = 13,
    SavedRows = 14,
    NonSelectedRows = 15,
    DateBetween = 19,
    IsEmpty = 20,
    IsNotEmpty = 21,
    Condition = 22,
};

// Names of the parameters a server condition binds.
inline const QString ValueParam = QStringLiteral("FilterValue");
inline const QString Value2Param = QStringLiteral("FilterValue2");

struct TServerCondition
{
    // Empty when the kind has none; else starts with " Where ".
    QString Sql;
    // Values for the ":name" parameters of Sql.
    QVariantMap Params;
};

// A field's value as the local filters compare it (dates as "MM/dd/yyyy hh:mm:ss").
QString ValueText(const QVariant &value);
// A field's date as the date filters compare it ("yyyy/MM/dd").
QString DateKey(const QVariant &value);

// What lblFilter shows for a filter.
QString Caption(int kind, const QString &field, const QString &value, const QString &value2);

// The text as a LIKE pattern that matches it literally (backslash, % and _ escaped with a backslash,
// the default escape character).
QString LikeLiteral(const QString &text);
// The WHERE condition sent with a list's ServerSQL. Id lists of kinds 13 to 15 must pass
// IsIdList (callers check first); kind 22 takes field as a condition built by code.
TServerCondition ServerCondition(int kind, const QString &field, const QString &value, const QString &value2);

// Whether a row passes the filter when it is tested on the client; fieldValue gives the value of
// a field of the row (invalid for an unknown field).
bool LocalMatch(int kind, const QString &field, const QString &value, const QString &value2,
                const std::function<QVariant(const QString &fieldName)> &fieldValue);

// A comma list of whole numbers (blanks around the items allowed, at least one item).
bool IsIdList(const QString &text);
// The kind 13-15 id list with the blanks taken out.
QString NormalizedIdList(const QString &text);

// Whether a kind needs FieldName to be a field name (kinds 9 and 22 use it otherwise).
bool KindUsesFieldName(int kind);

// One prompt placeholder of a sub-filter: ?PROMPT, one character, the kind, "_", the caption, "?".
struct TPromptPlaceholder
{
    bool Found = false;
    int Start = 0;  // 0-based position of the first "?"
    int Length = 0; // up to and including the closing "?"
    int Kind = 0;
    QString Caption;
};
TPromptPlaceholder FindPromptPlaceholder(const QString &text);

// The list's SQL cut before its WHERE (first line break followed by "where", else the last
// "where"), the base of re-reading one row.
QString SqlBeforeWhere(const QString &sql);

} // namespace ListFilter
