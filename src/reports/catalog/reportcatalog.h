#pragma once

#include "common/paramlist.h"
#include "printing/dialogs/selectdialogs.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The report catalogue as data: one entry per item of the Reports window's two menus, read
// from app_report_catalog (docs/reports.md explains every column), and the plain routines that
// turn an entry and the user's answers into the parameters, memos and title of a run. Nothing
// here opens a window or reads the database.

// A parameter an entry adds after the common ones: a fixed value, or a value of the pool row,
// the session or the chosen sort, with a default for a blank (or, for integers and numbers, not
// numeric) one.
struct TReportExtraParam
{
    QString Name;
    bool Integer = false;
    bool Number = false; // a decimal number bound as its text ("12.5"), never another text
    QString Value;   // the fixed value; empty when Source is set
    QString Source;  // "pool.<column>", "user.buyer_domain_id", "sort"; empty for a fixed value
    QString Default; // for a blank source value

    // "name:type=value" or "name:type=@source|default"; false when the text has another form.
    static bool Parse(const QString &text, TReportExtraParam &param);
};

struct TReportCatalogEntry
{
    enum class Kind {
        Report,       // runs its layout through the parameter dialog
        ClickThrough, // clicks another item (ClickTarget) and does nothing else
        ActionItem,   // an item bound to an action that another entry defines
        WindowAction, // an item bound to an action of the window's own code (WindowActionNames)
        SubMenu,      // sets the enabled state, hint and name of the submenu of its path
    };

    QString Menu; // "REGULAR" or "WHOLECAR"
    int Position = 0;
    QStringList Path; // the captions below the top item, the item's own last
    QString ComponentName;
    bool Enabled = true;
    QString Hint;
    QString ActionName;
    QString ClickTarget;
    QString ReportFile;
    QString TitleFormat; // as the catalogue writes it: "\r\n" for a line break, "%%" for "%"
    QStringList TitleArgs;
    QString DialogCaption;
    int VendorChoice = 0; // 0 none, 1 all four choices, -1 all or one vendor
    QString StartDateKey;  // empty: not asked
    QString EndDateKey;
    bool SaleLine = false;
    bool Auction = false;
    bool Items = false;
    bool Parties = false;
    bool CompanyType = false;
    bool Yard = false;
    bool TotalsOnly = false;
    int Output = 1; // 1 report or a file, -1 a file only, 0 no choice
    QString SortLabel;
    QStringList Sorts; // each "caption" + tab + "value"
    QList<TReportExtraParam> ExtraParams;
    QString MemoStyle = QStringLiteral("TWO"); // TWO, FOUR, NONE or DAYS
    bool DetailQuery = false;

    Kind kind() const;
    QString Caption() const { return Path.isEmpty() ? QString() : Path.last(); }
};

// The actions that the Reports window's own code defines: the partner data files, one writer
// each. A row naming one of them runs it, with the row's dialog caption and date defaults.
const QStringList &WindowActionNames();

// An entry from a row of the catalogue as the Reports window selects it (arrays joined: title
// arguments by commas, sorts and extra parameters by line breaks; flags as 0 or 1), each column
// read by its name.
TReportCatalogEntry ReportCatalogEntryOf(const std::function<QString(const char *column)> &text);
// The catalogue as the window reads it.
QString ReportCatalogSql();

// The keys of a date default: next_auction, last_auction, today, prev_month_first,
// prev_month_last, month_first, month_last, year_first. An unknown key or a missing pool date
// gives an invalid date.
QDate ReportDefaultDate(const QString &key, const QDate &today, const QDate &nextAuction, const QDate &lastAuction);
// A date as the dialog takes its defaults: the workstation's short date.
QString ReportShortDate(const QDate &date);

// What the window holds for one run: the dialog's inputs and results, and the pool.
struct TReportFilterState
{
    TVendorDateSelection Selection;
    QString PoolId;
    QDate StartDateValue;
    QDate EndDateValue;
};

// The dialog's inputs as an entry sets them; the pool dates give the date defaults.
TReportFilterState ReportFilterInputs(const TReportCatalogEntry &entry, const QString &poolId, const QDate &today,
                                      const QDate &nextAuction, const QDate &lastAuction);

// The common parameters of every run, in their fixed order. The wide texts (predicate, items,
// parties, sort_order) go only in their fixed forms: a predicate the dialog did not build, item
// or party codes other than "0", "1", "0,1", or a sort value not in the sort entries, become empty.
ParamList BuildReportParams(const TReportFilterState &state);

// A stored or typed value used as a number: its decimal text ("12.5", "-3", "0.75"), or
// fallback when it is blank or not a plain decimal number ("abc", "1e5", "12,5").
QString ReportNumberText(const QString &value, const QString &fallback = QStringLiteral("0"));

// Adds an entry's own parameter with the value of its source (the fixed value when it has none):
// a blank value takes the default; an integer or number that is not one takes the default, and
// an integer without a usable default is bound as NULL.
void AppendReportExtraParam(ParamList &params, const TReportExtraParam &extra, const QString &sourceValue);

// The first of the wide texts (predicate, items, parties, sort_order) whose value is not one of
// its fixed forms, by its parameter name; empty when every one is. A run stops on such a value
// rather than run with a filter the user did not choose.
QString RejectedReportParam(const TReportFilterState &state);

// The caption of the last sort entry whose text contains the value; empty for none.
QString SortCaptionFor(const QStringList &sortEntries, const QString &value);

// The title: the entry's format with its "\r\n" and "%%" written out and each %s filled with the
// argument of that position (dates, vendor, items, parties, yard, company type, sale line,
// auction texts, or the chosen sort entry's caption).
QString ReportTitle(const TReportCatalogEntry &entry, const TReportFilterState &state);

// The pool row's values that memos show.
struct TReportPoolTexts
{
    QString Name;
    QString Phone;
    QString Fax;
    QString WebSite;
};

// The memos text of the entry's style: TWO (Header_Center, Report_title), FOUR (Header_Left
// "Phone/Fax: ...", Header_Center, Header_Right, Report_title), DAYS (TWO and MemoDays with the
// sort value), NONE (empty).
QString ReportMemos(const QString &style, const TReportPoolTexts &pool, const QString &title, const QString &sortValue);

// The filter inputs that a database-defined export's query text asks for by the parameters it
// names; the parties code is kept as it was.
void DetectQueryFilters(const QString &queryText, const QString &poolId, const QDate &today, TReportFilterState &state);

// A name for a menu item built from a database text: letters, digits and "_" only (a leading
// digit gets an "_" in front), "itmXLS" when nothing is left; taken names get "_2", "_3", ...
QString UniqueComponentName(const QString &text, const QStringList &taken);

// A menu caption without its accelerator mark, trimmed ("&Reports" -> "Reports", "&&" -> "&").
QString PlainCaption(const QString &caption);
