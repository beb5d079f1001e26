#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The find filters of the vehicle lists, apart from any window: their readable text, the
// condition a server-side find sends (typed values only as bound parameters), the test of a
// row on the client, the typed lists and the saved filter files. Field names are never typed
// by the user: callers check them against the list's columns before a condition is built.
namespace CarFilter {

enum Kind {
    Clear = 0,
    Equals = 1,
    EqualsAnyCase = 2,
    Contains = 3,
    TextRange = 4,
    NotContains = 7,
    Differs = 8,
    EitherColumn = 9,
    RawAlone = 11,
    DateEquals = 12,
    SelectedRows = 13,
    RememberedRows = 14,
    ContainsExact = 16,
    NotEmpty = 17,
    Empty = 18,
    DateRange = 19,
    NonSelectedRows = 20,
    Raw = 21,
    Zero = 22,
    InTypedList = 23,
    NotInTypedList = 24,
    NumberRange = 25,
};

// One find: a field (the searched text for kind 9, the readable text for the raw kinds), a
// value (a comma list, a date text or, for the raw kinds, a condition built by the program)
// and the upper bound of a range (the second field of kind 9).
struct TFilterRec
{
    int Kind = Clear;
    QString Field;
    QString Value;
    QString Value2;

    bool operator==(const TFilterRec &other) const
    {
        return Kind == other.Kind && Field == other.Field && Value == other.Value && Value2 == other.Value2;
    }
};

// Raw conditions are SQL made by the program; they never come from a file or a typed value.
inline bool IsRawKind(int kind) { return kind == RawAlone || kind == Raw; }
// Kinds whose Field must be a column of the list.
bool NamesColumn(int kind);
// Kinds whose value is a list of row keys (whole numbers).
inline bool IsKeyListKind(int kind) { return kind == SelectedRows || kind == RememberedRows || kind == NonSelectedRows; }

// What the filter label shows for one filter.
QString FilterText(const TFilterRec &filter);

struct TServerCondition
{
    QString Sql;        // empty for kinds without a server condition
    QVariantMap Params; // the values of Sql's ":name" parameters
    QString Error;      // why the filter cannot be sent (a key list that is not numbers)
};
// The condition a server-side find adds to its query. Values are bound: :VALUE1, :VALUE2 and,
// for typed lists, one :LISTn per item.
TServerCondition FilterSQL(const TFilterRec &filter);

// Whether a row passes the filter on the client; fieldValue gives the row's value of a field.
bool Accepts(const TFilterRec &filter, const std::function<QVariant(const QString &fieldName)> &fieldValue);

// A typed list as the memo gave it: blanks and line breaks become commas, empty items go; the
// quoted form wraps every item in single quotes ('12','15').
QString TypedList(const QString &text, bool quoted);
// The items of a typed list value, without their quotes.
QStringList TypedListItems(const QString &value);

// A comma list of whole numbers.
bool IsKeyList(const QString &text);
// A number made only of digits (check, transaction and payment numbers).
bool IsDigits(const QString &text);

// The yard condition of a list for a yard value ("0", "-11", "-22" or a yard id); any value
// that is not a whole number counts as 0 (all yards).
QString YardCondition(const QString &yardValue);

// ---- Saved filter files (INI files whose sections keep the order they were written in) ----

struct TSavedFilters
{
    QString AppName;
    QString Tab;
    QList<TFilterRec> Filters;
};
// The file name a save writes: "_" + the tab's caption before the extension (a.flt on the
// Locate tab becomes a_Locate.flt).
QString SavedFilterFileName(const QString &chosen, const QString &tabCaption);
bool WriteSavedFilters(const QString &path, const TSavedFilters &filters);
// False when the file cannot be read.
bool ReadSavedFilters(const QString &path, TSavedFilters &filters);

} // namespace CarFilter
