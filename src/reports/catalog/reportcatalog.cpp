/*
 * Turns rows of the report catalogue and the user's answers into what a run needs: dialog inputs,
 * bound parameters, a title and memos. ReportCatalogEntryOf reads a row into an entry and
 * ReportFilterInputs turns that entry into a filter state. After the dialog, RejectedReportParam
 * has to pass before BuildReportParams binds the state, because the latter empties a text of
 * unexpected form without a word. AppendReportExtraParam then adds the entry's own parameters, and
 * the result of ReportTitle goes into ReportMemos. The functions keep no state between calls
 * except constant patterns and names.
 */
#include "reports/catalog/reportcatalog.h"

#include "printing/host/reporttext.h"
#include "printing/documents/documentflow.h"

#include <QLocale>
#include <QRegularExpression>

// A text that fails the first pattern leaves param untouched, but an unknown source returns false
// after param has been filled, so a caller must drop the result on false. A fixed value cannot
// begin with "@", since that mark selects a source.
bool TReportExtraParam::Parse(const QString &text, TReportExtraParam &param)
{
    static const QRegularExpression form(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*):(string|integer|number)=(.*)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    param = TReportExtraParam();
    param.Name = match.captured(1);
    param.Integer = match.captured(2) == QLatin1String("integer");
    param.Number = match.captured(2) == QLatin1String("number");
    const QString value = match.captured(3);
    if (!value.startsWith(u'@')) {
        param.Value = value;
        return true;
    }
    // In "@pool.id|5" the bar is at 8, so mid(1, 7) takes "pool.id" and the default is "5". Only
    // the first bar separates, so a default may contain further ones. Without a bar the length -1
    // takes everything to the end.
    const qsizetype bar = value.indexOf(u'|');
    param.Source = value.mid(1, bar < 0 ? -1 : bar - 1);
    param.Default = bar < 0 ? QString() : value.mid(bar + 1);
    // These sources match the branches of TfrmReports::appendExtraParams. One added only here
    // would find no value there and be bound as its default.
    static const QRegularExpression sources(QStringLiteral("^(pool\\.[a-z_][a-z0-9_]*|user\\.buyer_domain_id|sort)$"));
    return sources.match(param.Source).hasMatch();
}

QString ReportNumberText(const QString &value, const QString &fallback)
{
    // At least one digit is required, so "5." and ".5" pass while "." and an empty text take the
    // fallback. The text is returned as typed, not converted, so no digits are lost to rounding.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString text = value.trimmed();
    return decimal.match(text).hasMatch() ? text : fallback;
}

void AppendReportExtraParam(ParamList &params, const TReportExtraParam &extra, const QString &sourceValue)
{
    // For a fixed value sourceValue is ignored, and a blank fixed string stays blank: the default
    // replaces a blank only when a source is named.
    QString value = extra.Source.isEmpty() ? extra.Value : sourceValue;
    if (!extra.Source.isEmpty() && value.trimmed().isEmpty())
        value = extra.Default;
    if (extra.Number) {
        // The inner call makes the default numeric too: value "abc" with default "x" ends as "0".
        // A number parameter is therefore never bound as NULL, unlike an integer one.
        params.add(extra.Name, ReportNumberText(value, ReportNumberText(extra.Default)));
        return;
    }
    if (!extra.Integer) {
        params.add(extra.Name, value);
        return;
    }
    bool ok = false;
    qint64 number = value.trimmed().toLongLong(&ok);
    // The second conversion overwrites ok, which then tells whether either text gave a number.
    // Value "x" with default "7" binds 7; with an empty default ok stays false and NULL is bound.
    if (!ok)
        number = extra.Default.toLongLong(&ok);
    if (ok)
        params.add(extra.Name, number);
    else
        params.addNull(extra.Name, ParamType::Integer);
}

const QStringList &WindowActionNames()
{
    static const QStringList names = {QStringLiteral("actExportCarfaxData"), QStringLiteral("actExportAspaData"),
                                      QStringLiteral("actExportNicbData"), QStringLiteral("actExportIsoData"),
                                      QStringLiteral("actExportQueryFileToText"), QStringLiteral("actExportWholesaleReport")};
    return names;
}

// The order of the tests decides for a row that fills several columns: one with a layout and an
// action name is a Report, and addEntry lets it define that action for others. The window's own
// actions must be tested before the plain ActionName, or they would be taken for items that only
// follow another entry.
TReportCatalogEntry::Kind TReportCatalogEntry::kind() const
{
    if (!ReportFile.isEmpty())
        return Kind::Report;
    if (!ClickTarget.isEmpty())
        return Kind::ClickThrough;
    if (WindowActionNames().contains(ActionName))
        return Kind::WindowAction;
    if (!ActionName.isEmpty())
        return Kind::ActionItem;
    return Kind::SubMenu;
}

QDate ReportDefaultDate(const QString &key, const QDate &today, const QDate &nextAuction, const QDate &lastAuction)
{
    // Counting from the first of the month lets month lengths and year ends work out by
    // themselves. For 15 February 2024 month_last goes to 1 March and back one day to 29 February;
    // for 10 January 2024 prev_month_first is 1 December 2023.
    const QDate monthFirst(today.year(), today.month(), 1);
    if (key == u"next_auction")
        return nextAuction;
    if (key == u"last_auction")
        return lastAuction;
    if (key == u"today")
        return today;
    if (key == u"prev_month_first")
        return monthFirst.addMonths(-1);
    if (key == u"prev_month_last")
        return monthFirst.addDays(-1);
    if (key == u"month_first")
        return monthFirst;
    if (key == u"month_last")
        return monthFirst.addMonths(1).addDays(-1);
    if (key == u"year_first")
        return QDate(today.year(), 1, 1);
    return QDate();
}

QString ReportShortDate(const QDate &date)
{
    // The C locale and the fixed pattern give the same text under any regional setting: 3 May 2024
    // becomes "05/03/2024".
    return QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy"));
}

TReportFilterState ReportFilterInputs(const TReportCatalogEntry &entry, const QString &poolId, const QDate &today,
                                      const QDate &nextAuction, const QDate &lastAuction)
{
    TReportFilterState state;
    // The selection is question and answer in one: the values set here tell the dialog what to
    // ask, and BuildReportParams later reads the same fields as the results.
    TVendorDateSelection &in = state.Selection;
    in.Caption = entry.DialogCaption.isEmpty() ? QStringLiteral("Select Vendor and Date Range") : entry.DialogCaption;
    in.VendorId = entry.VendorChoice;
    // A date the pool does not have yet (no next auction) is still asked: the dialog offers today.
    if (!entry.StartDateKey.isEmpty()) {
        state.StartDateValue = ReportDefaultDate(entry.StartDateKey, today, nextAuction, lastAuction);
        // The single blank marks a date that is asked but not known, as opposed to an empty text
        // for one that is not asked. BuildReportParams trims it, so a blank that stays is bound as
        // an empty text.
        in.StartDate = state.StartDateValue.isValid() ? ReportShortDate(state.StartDateValue) : QStringLiteral(" ");
    }
    if (!entry.EndDateKey.isEmpty()) {
        state.EndDateValue = ReportDefaultDate(entry.EndDateKey, today, nextAuction, lastAuction);
        in.EndDate = state.EndDateValue.isValid() ? ReportShortDate(state.EndDateValue) : QStringLiteral(" ");
    }
    in.SaleLineId = entry.SaleLine ? 1 : 0;
    in.AuctionId = entry.Auction ? 1 : 0;
    in.ItemCodes = entry.Items ? QStringLiteral("1") : QString();
    in.PartyCodes = entry.Parties ? QStringLiteral("0,1") : QString();
    in.CompanyTypeId = entry.CompanyType ? 1 : 0;
    in.YardId = entry.Yard ? 1 : 0;
    in.OutputKind = entry.Output;
    in.TotalsOnly = entry.TotalsOnly;
    in.SortEntries = entry.Sorts;
    if (!entry.SortLabel.isEmpty())
        in.SortLabel = entry.SortLabel;
    state.PoolId = poolId;
    return state;
}

namespace {

bool isSortValue(const QStringList &entries, const QString &value)
{
    // The match is exact and covers only the part after the tab: with caption "By name", a tab and
    // "name", only "name" is accepted. An entry without a tab is its own value.
    for (const QString &entry : entries) {
        const qsizetype tab = entry.indexOf(u'\t');
        if ((tab < 0 ? entry : entry.mid(tab + 1)) == value)
            return true;
    }
    return false;
}

void addInteger(ParamList &params, const QString &name, const QString &text)
{
    // A blank or non-numeric text becomes NULL rather than 0, so a missing pool cannot be mistaken
    // for a pool numbered 0.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (ok)
        params.add(name, value);
    else
        params.addNull(name, ParamType::Integer);
}

} // namespace

ParamList BuildReportParams(const TReportFilterState &state)
{
    const TVendorDateSelection &s = state.Selection;
    // Twelve parameters are added on each call, whether or not the entry asked for them; item_code
    // is a thirteenth that depends on the item codes.
    ParamList params;
    addInteger(params, QStringLiteral("pool_id"), state.PoolId);
    params.add(QStringLiteral("vendor_type"), qint64(s.CompanyTypeId));
    params.add(QStringLiteral("yard_id"), qint64(s.YardId));
    params.add(QStringLiteral("predicate"), IsReportPredicate(s.OfficeQuery) ? s.OfficeQuery : QString());
    params.add(QStringLiteral("items"), IsReportCodeList(s.ItemCodes) ? s.ItemCodes : QString());
    params.add(QStringLiteral("parties"), IsReportCodeList(s.PartyCodes) ? s.PartyCodes : QString());
    params.add(QStringLiteral("start_date"), s.StartDate.trimmed());
    params.add(QStringLiteral("end_date"), s.EndDate.trimmed());
    params.add(QStringLiteral("sort_order"), isSortValue(s.SortEntries, s.SortValue) ? s.SortValue : QString());
    params.add(QStringLiteral("saleline_id"), qint64(s.SaleLineId));
    params.add(QStringLiteral("auction_id"), qint64(s.AuctionId));
    params.add(QStringLiteral("vendor_id"), qint64(s.VendorId));
    // item_code restates the items text as one number: "0,1" gives 0, "0" gives 1 and "1" gives 2.
    // The single codes are shifted up by one because 0 stands for both. With any other text the
    // parameter is left out altogether.
    if (s.ItemCodes == u"0,1")
        params.add(QStringLiteral("item_code"), qint64(0));
    else if (s.ItemCodes == u"0")
        params.add(QStringLiteral("item_code"), qint64(1));
    else if (s.ItemCodes == u"1")
        params.add(QStringLiteral("item_code"), qint64(2));
    return params;
}

// An empty text passes, since it means that no such filter was chosen. The conditions must stay in
// step with BuildReportParams: a text emptied there but not reported here would let the run go on
// without its filter.
QString RejectedReportParam(const TReportFilterState &state)
{
    const TVendorDateSelection &s = state.Selection;
    if (!s.OfficeQuery.isEmpty() && !IsReportPredicate(s.OfficeQuery))
        return QStringLiteral("predicate");
    if (!s.ItemCodes.isEmpty() && !IsReportCodeList(s.ItemCodes))
        return QStringLiteral("items");
    if (!s.PartyCodes.isEmpty() && !IsReportCodeList(s.PartyCodes))
        return QStringLiteral("parties");
    if (!s.SortValue.isEmpty() && !isSortValue(s.SortEntries, s.SortValue))
        return QStringLiteral("sort_order");
    return QString();
}

QString SortCaptionFor(const QStringList &sortEntries, const QString &value)
{
    QString caption;
    for (const QString &entry : sortEntries) {
        // The empty value is excluded because contains() finds an empty text in every entry. An
        // entry without a tab gives its whole text, as left(-1) returns the full string.
        if (!value.isEmpty() && entry.contains(value))
            caption = entry.left(entry.indexOf(u'\t'));
    }
    return caption;
}

QString ReportTitle(const TReportCatalogEntry &entry, const TReportFilterState &state)
{
    const TVendorDateSelection &s = state.Selection;
    QStringList args;
    // An unknown key still adds an empty argument, so that the arguments after it keep their
    // places in the format.
    for (const QString &key : entry.TitleArgs) {
        if (key == u"start_date")
            args << s.StartDate;
        else if (key == u"end_date")
            args << s.EndDate;
        else if (key == u"vendor")
            args << s.VendorText;
        else if (key == u"items")
            args << s.ItemText;
        else if (key == u"parties")
            args << s.PartyText;
        else if (key == u"yard")
            args << s.YardText;
        else if (key == u"company_type")
            args << s.CompanyTypeText;
        else if (key == u"sale_line")
            args << s.SaleLineText;
        else if (key == u"auction")
            args << s.AuctionText;
        else if (key == u"sort_caption")
            args << SortCaptionFor(s.SortEntries, s.SortValue);
        else
            args << QString();
    }
    // One pass, so that a "%s" inside a filled-in text stays as it is.
    const QString &format = entry.TitleFormat;
    QString title;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // At the last character this is a null QChar, so a lone "%" or backslash at the end forms
        // no pair and is copied as it stands.
        const QChar after = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (c == u'%' && after == u's') {
            // value() gives an empty text when the format has more %s than there are arguments:
            // "Sales %s - %s" with only "05/01/2024" becomes "Sales 05/01/2024 - ".
            title += args.value(next++);
            ++i;
        } else if (c == u'%' && after == u'%') {
            title += u'%';
            ++i;
        } else if (c == u'\\' && after == u'r') {
            title += u'\r';
            ++i;
        } else if (c == u'\\' && after == u'n') {
            title += u'\n';
            ++i;
        } else {
            title += c;
        }
    }
    return title;
}

// A style other than NONE, FOUR and DAYS reaches the last return, so an unknown one gets the same
// two pairs as TWO.
QString ReportMemos(const QString &style, const TReportPoolTexts &pool, const QString &title, const QString &sortValue)
{
    const QString header = DocumentPair(QStringLiteral("Header_Center"), pool.Name);
    const QString report = DocumentPair(QStringLiteral("Report_title"), title);
    if (style == u"NONE")
        return QString();
    if (style == u"FOUR") {
        return DocumentPair(QStringLiteral("Header_Left"), QStringLiteral("Phone/Fax: ") + pool.Phone + QStringLiteral(" / ") + pool.Fax)
            + u',' + header + u',' + DocumentPair(QStringLiteral("Header_Right"), pool.WebSite) + u',' + report;
    }
    if (style == u"DAYS")
        return header + u',' + report + u',' + DocumentPair(QStringLiteral("MemoDays"), sortValue);
    return header + u',' + report;
}

void DetectQueryFilters(const QString &queryText, const QString &poolId, const QDate &today, TReportFilterState &state)
{
    const QString sql = queryText.toUpper();
    // Both sides are upper-cased, so ":Start_Date" is found too. The colon belongs to the search:
    // a column called yard_id does not count, only the parameter :yard_id.
    const auto names = [&sql](const char *name) { return sql.contains(u':' + QString::fromLatin1(name).toUpper()); };
    TVendorDateSelection &in = state.Selection;
    // Without :pool_id the id is emptied, which BuildReportParams then binds as NULL.
    state.PoolId = names("pool_id") ? poolId : QString();
    in.CompanyTypeId = names("vendor_type") ? 1 : 0;
    in.YardId = names("yard_id") ? 1 : 0;
    // The predicate wins when a query names both, because it needs the full vendor choice 1;
    // vendor_id alone needs only -1, all or one vendor.
    in.VendorId = names("predicate") ? 1 : names("vendor_id") ? -1 : 0;
    in.ItemCodes = names("items") || names("item_code") ? QStringLiteral("1") : QString();
    // The dates offered span the whole month before today: on 15 March 2024 they are 02/01/2024
    // and 02/29/2024.
    const QDate monthFirst(today.year(), today.month(), 1);
    state.StartDateValue = names("start_date") ? monthFirst.addMonths(-1) : QDate();
    state.EndDateValue = names("end_date") ? monthFirst.addDays(-1) : QDate();
    in.StartDate = state.StartDateValue.isValid() ? ReportShortDate(state.StartDateValue) : QString();
    in.EndDate = state.EndDateValue.isValid() ? ReportShortDate(state.EndDateValue) : QString();
    in.SaleLineId = names("saleline_id") ? 1 : 0;
    in.AuctionId = names("auction_id") ? 1 : 0;
    // The state may come from an earlier run, whose sort value would still pass isSortValue
    // against its own entries. With both cleared, sort_order is bound empty.
    in.SortEntries.clear();
    in.SortValue.clear();
    in.OutputKind = -1;
    in.TotalsOnly = false;
}

QString UniqueComponentName(const QString &text, const QStringList &taken)
{
    QString name;
    // The ranges are written out because QChar::isLetter would also let accented letters through.
    // "Sales by Yard" becomes "SalesbyYard" and "2024 List" becomes "_2024List".
    for (const QChar c : text) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_')
            name += c;
    }
    if (name.isEmpty())
        name = QStringLiteral("itmXLS");
    else if (name.at(0).isDigit())
        name.prepend(u'_');
    // Each try starts from the base, so the suffixes do not pile up: with "itmA" and "itmA_2"
    // taken the result is "itmA_3". Names that differ only in case count as taken.
    const QString base = name;
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n)
        name = base + u'_' + QString::number(n);
    return name;
}

QString PlainCaption(const QString &caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            // Of a doubled mark one "&" is kept and the index steps over the second, which would
            // otherwise be read as the start of a new mark.
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                plain += u'&';
                ++i;
            }
            continue;
        }
        plain += caption.at(i);
    }
    return plain.trimmed();
}

TReportCatalogEntry ReportCatalogEntryOf(const std::function<QString(const char *column)> &text)
{
    // toInt gives 0 for a text that is not a number, so a flag sent as "true" would read as off.
    // ReportCatalogSql casts the flags to integer for this reason.
    const auto flag = [&](const char *name) { return text(name).toInt() != 0; };
    TReportCatalogEntry entry;
    entry.Menu = text("menu");
    entry.Position = text("position").toInt();
    // split keeps empty parts, so an empty menu_path gives one empty caption rather than an empty
    // Path; TfrmReports::addEntry passes over such a row.
    for (const QString &caption : text("menu_path").split(QStringLiteral(" > ")))
        entry.Path << caption.trimmed();
    // The item's own caption keeps a blank at its end as the catalogue writes it ("E-mail Data
    // to Carfax ").
    if (!entry.Path.isEmpty() && text("menu_path").endsWith(u' '))
        entry.Path.last() += u' ';
    entry.ComponentName = text("component_name");
    entry.Enabled = flag("enabled");
    entry.Hint = text("hint");
    entry.ActionName = text("action_name");
    entry.ClickTarget = text("click_target");
    entry.ReportFile = text("report_file");
    entry.TitleFormat = text("title_format");
    entry.TitleArgs = text("title_args").split(u',', Qt::SkipEmptyParts);
    entry.DialogCaption = text("dialog_caption");
    entry.VendorChoice = text("vendor_choice").toInt();
    entry.StartDateKey = text("start_date");
    entry.EndDateKey = text("end_date");
    entry.SaleLine = flag("sale_line");
    entry.Auction = flag("auction");
    entry.Items = flag("items");
    entry.Parties = flag("parties");
    entry.CompanyType = flag("company_type");
    entry.Yard = flag("yard");
    entry.TotalsOnly = flag("totals_only");
    // An empty text overrides the member's default: it gives 0, no choice, and not the 1 of a
    // fresh entry.
    entry.Output = text("output").toInt();
    entry.SortLabel = text("sort_label");
    for (const QString &sort : text("sorts").split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = sort.indexOf(u'=');
        // "By Name=name" is stored as caption, tab and value, the form that isSortValue and
        // SortCaptionFor split again. Only the first "=" separates, so a value may contain one but
        // a caption may not.
        entry.Sorts << (equals < 0 ? sort : sort.left(equals) + u'\t' + sort.mid(equals + 1));
    }
    // The table's checks admit only the forms Parse reads.
    for (const QString &param : text("extra_params").split(u'\n', Qt::SkipEmptyParts)) {
        TReportExtraParam extra;
        // A refused text is left out while the entry keeps its other parameters. A fresh object
        // for each text keeps a half-filled one from leaking into the next.
        if (TReportExtraParam::Parse(param, extra))
            entry.ExtraParams << extra;
    }
    entry.MemoStyle = text("memo_style");
    entry.DetailQuery = flag("detail_query");
    return entry;
}

QString ReportCatalogSql()
{
    // The result names must equal those ReportCatalogEntryOf asks for, since LoadCatalog hands it
    // an empty text for a column it cannot find. Sorts and extra parameters are joined by line
    // breaks, so their texts may contain commas.
    return QStringLiteral(
        "select menu, position, menu_path, component_name, enabled::integer as enabled, hint, action_name, click_target, "
        "report_file, title_format, array_to_string(title_args, ',') as title_args, dialog_caption, vendor_choice, "
        "start_date, end_date, sale_line::integer as sale_line, auction::integer as auction, items::integer as items, "
        "parties::integer as parties, company_type::integer as company_type, yard::integer as yard, "
        "totals_only::integer as totals_only, output, sort_label, array_to_string(sorts, chr(10)) as sorts, "
        "array_to_string(extra_params, chr(10)) as extra_params, memo_style, detail_query::integer as detail_query "
        "from app_report_catalog order by menu, position");
}
