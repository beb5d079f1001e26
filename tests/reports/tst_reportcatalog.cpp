// The report catalogue's plain routines: the common parameters built from the dialog's answers,
// titles and memos of each style, the filters a database-defined export's text asks for, the
// names made for menu items from database texts, and the dashboard's totals and labels.
#include "reports/catalog/reportcatalog.h"
#include "reports/dashboard/dashboardtexts.h"
#include "printing/host/reporttext.h"

#include <QTest>

namespace tst_reportcatalog {

namespace {

// The values of a list as "name=value" texts (a null item as "name=<null>").
QStringList listed(const ParamList &params)
{
    QStringList items;
    for (const ParamItem &item : params)
        items << item.name() + u'=' + (item.isNull() ? QStringLiteral("<null>") : item.toString());
    return items;
}

// The answers that commonParametersInOrder and titles start from. The parties, sort value, sale
// line, auction and company type are left unset: that is why "parties=" and "sort_order=" are
// expected empty and the sale line and auction ids 0, and why a title naming company_type gets an
// empty text in its place.
TReportFilterState answered()
{
    TReportFilterState state;
    state.PoolId = QStringLiteral("3");
    TVendorDateSelection &s = state.Selection;
    s.VendorId = 41;
    s.VendorText = QStringLiteral("V: Sunshine Mutual");
    // The blank at the end belongs to the form: the predicate parameter is expected with it,
    // character for character.
    s.OfficeQuery = QStringLiteral("select id from pl_orgbox where type=1 and company_id=41 ");
    s.StartDate = QStringLiteral("01-NOV-2026");
    s.EndDate = QStringLiteral("30-NOV-2026");
    s.YardId = -11;
    s.YardText = QStringLiteral("@ALL Non-Network Yards");
    s.ItemCodes = QStringLiteral("0,1");
    s.ItemText = QStringLiteral("All Items");
    return state;
}

} // namespace

// Each case builds its own state and needs neither database nor files, so the cases can run alone
// or in any order.
class TestReportCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commonParametersInOrder()
    {
        // The whole list is compared at once, so a parameter added, dropped or moved fails just as
        // a wrong value does. item_code, the last one, is derived from the item answer: "0,1",
        // both kinds, gives 0.
        QCOMPARE(listed(BuildReportParams(answered())),
                 (QStringList{QStringLiteral("pool_id=3"), QStringLiteral("vendor_type=0"), QStringLiteral("yard_id=-11"),
                              QStringLiteral("predicate=select id from pl_orgbox where type=1 and company_id=41 "),
                              QStringLiteral("items=0,1"), QStringLiteral("parties="),
                              QStringLiteral("start_date=01-NOV-2026"), QStringLiteral("end_date=30-NOV-2026"),
                              QStringLiteral("sort_order="), QStringLiteral("saleline_id=0"), QStringLiteral("auction_id=0"),
                              QStringLiteral("vendor_id=41"), QStringLiteral("item_code=0")}));
    }

    // Each row names only the parameters it is about, and itemsAndVendorChoices looks for them in
    // the full list. item_code is one more than the single code chosen: items "0" gives 1 and "1"
    // gives 2, while both together give 0 and no choice leaves the parameter out.
    void itemsAndVendorChoices_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("office");
        QTest::addColumn<QString>("sortValue");
        QTest::addColumn<QStringList>("expected");
        const QString allVendors = QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from "
                                                  "pl_company where domain_id=7 and is_vendor=1) ");
        QTest::newRow("both kinds of item") << "0,1" << QString() << QString() << QStringList{"items=0,1", "item_code=0"};
        QTest::newRow("vehicles") << "0" << QString() << QString() << QStringList{"items=0", "item_code=1"};
        QTest::newRow("other items") << "1" << QString() << QString() << QStringList{"items=1", "item_code=2"};
        QTest::newRow("neither: no item_code") << "" << QString() << QString() << QStringList{"items="};
        // Text that is not a list of the known codes is dropped as a whole: items comes out empty
        // and item_code is left out, as if nothing had been chosen.
        QTest::newRow("codes not in their form") << "0) or (1=1" << QString() << QString() << QStringList{"items="};
        QTest::newRow("all vendors") << "" << allVendors << QString() << QStringList{"items=", "predicate=" + allVendors};
        // A bare office id is the short form of the vendor choice; the blanks around it are kept
        // as they came.
        QTest::newRow("one office") << "" << " 118 " << QString() << QStringList{"items=", "predicate= 118 "};
        // This select lacks the conditions of the dialog's forms, so the predicate comes out empty
        // instead of being passed on.
        QTest::newRow("a predicate the dialog did not build")
            << "" << "select id from pl_orgbox" << QString() << QStringList{"items=", "predicate="};
        QTest::newRow("sort value of the entries") << "" << QString() << "AI.ctrl_num"
                                                   << QStringList{"items=", "sort_order=AI.ctrl_num"};
        // A sort value has to be the column of one of SortEntries; any other text gives an empty
        // sort_order.
        QTest::newRow("sort value of no entry") << "" << QString() << "1; drop table x"
                                                << QStringList{"items=", "sort_order="};
    }
    void itemsAndVendorChoices()
    {
        QFETCH(QString, items);
        QFETCH(QString, office);
        QFETCH(QString, sortValue);
        QFETCH(QStringList, expected);
        TReportFilterState state;
        state.Selection.ItemCodes = items;
        state.Selection.OfficeQuery = office;
        // An entry is a caption and a column parted by a tab. Only the part after the tab,
        // AI.ctrl_num, counts as a sort value for the rows above.
        state.Selection.SortEntries = {QStringLiteral("Stock #\tAI.ctrl_num")};
        state.Selection.SortValue = sortValue;
        const QStringList got = listed(BuildReportParams(state));
        for (const QString &item : expected)
            QVERIFY2(got.contains(item), qPrintable(item + QStringLiteral(" not in ") + got.join(u' ')));
        // contains() cannot notice an item_code that should not be there, so their number is
        // compared too: 0 for a row that names none, 1 for the others.
        QCOMPARE(got.filter(QStringLiteral("item_code=")).size(), expected.filter(QStringLiteral("item_code=")).size());
        // Without a vendor choice the predicate is still sent, as an empty text and not as null,
        // which listed would have written as "<null>".
        if (office.isEmpty())
            QVERIFY(got.contains(QStringLiteral("predicate=")));
    }

    void emptyDatesAndPoolStayEmpty()
    {
        const ParamList params = BuildReportParams(TReportFilterState());
        QCOMPARE(params.asString("start_date"), QString());
        QCOMPARE(params.asString("end_date"), QString());
        // Without a pool the parameter stays in the list as a null item; it is neither left out
        // nor turned into 0.
        QVERIFY(params.find("pool_id")->isNull());
        // The -5 handed in differs from the value expected, so the 0 has to come from the
        // parameter itself.
        QCOMPARE(params.asInteger("vendor_id", -5), qint64(0));
    }

    void inputsOfAnEntry()
    {
        TReportCatalogEntry entry;
        entry.DialogCaption = QStringLiteral("Clerk List");
        entry.StartDateKey = QStringLiteral("next_auction");
        entry.EndDateKey = QStringLiteral("prev_month_last");
        entry.SaleLine = true;
        entry.Items = true;
        entry.Parties = true;
        entry.Sorts = {QStringLiteral("more than 30 days\t30")};
        // Today is 15 March 2026, the next auction the 20th and the last one the 10th.
        // next_auction therefore gives 03/20/2026, and prev_month_last steps back to the end of
        // February, 02/28/2026. The dates are in the dialog's month/day/year form, not the
        // dd-MMM-yyyy of the parameters.
        const TReportFilterState state =
            ReportFilterInputs(entry, QStringLiteral("3"), QDate(2026, 3, 15), QDate(2026, 3, 20), QDate(2026, 3, 10));
        QCOMPARE(state.Selection.Caption, QStringLiteral("Clerk List"));
        QCOMPARE(state.Selection.StartDate, QStringLiteral("03/20/2026"));
        QCOMPARE(state.Selection.EndDate, QStringLiteral("02/28/2026"));
        // At this stage the fields say what the dialog is to ask and not what was answered: 1 for
        // the sale line the entry wants, 0 for the yard it does not mention.
        QCOMPARE(state.Selection.SaleLineId, 1);
        QCOMPARE(state.Selection.ItemCodes, QStringLiteral("1"));
        QCOMPARE(state.Selection.PartyCodes, QStringLiteral("0,1"));
        QCOMPARE(state.Selection.YardId, 0);
        QCOMPARE(state.Selection.OutputKind, 1);
        QCOMPARE(state.Selection.SortEntries, entry.Sorts);
        // A pool without a next auction still gets the date asked (the dialog offers today).
        const TReportFilterState noDate = ReportFilterInputs(entry, QStringLiteral("3"), QDate(2026, 3, 15), QDate(), QDate());
        QVERIFY(!noDate.Selection.StartDate.isEmpty());
    }

    void dateDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("expected");
        const QDate march15(2024, 3, 15);
        QTest::newRow("today") << "today" << march15 << march15;
        QTest::newRow("first of last month") << "prev_month_first" << march15 << QDate(2024, 2, 1);
        QTest::newRow("last of last month, leap year") << "prev_month_last" << march15 << QDate(2024, 2, 29);
        QTest::newRow("first of this month") << "month_first" << march15 << QDate(2024, 3, 1);
        QTest::newRow("last of this month") << "month_last" << march15 << QDate(2024, 3, 31);
        QTest::newRow("first of the year") << "year_first" << march15 << QDate(2024, 1, 1);
        QTest::newRow("January: last month is December") << "prev_month_first" << QDate(2025, 1, 9) << QDate(2024, 12, 1);
        QTest::newRow("next auction") << "next_auction" << march15 << QDate(2024, 3, 18);
        // A key that is not known gives an invalid date and no guess; the caller has to choose
        // what to do then.
        QTest::newRow("unknown key") << "tomorrow" << march15 << QDate();
    }
    void dateDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QDate, today);
        QFETCH(QDate, expected);
        // The next auction (18 March) and the last one (11 March) are the same for every row. They
        // differ, so taking one for the other in the next_auction row would show as the 11th.
        QCOMPARE(ReportDefaultDate(key, today, QDate(2024, 3, 18), QDate(2024, 3, 11)), expected);
    }

    // The arguments are names of answers, put in for each %s from left to right.
    void titles_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("expected");
        const QString v = QStringLiteral("V: Sunshine Mutual");
        QTest::newRow("one date") << "Clerks List for Auctions on %s" << QStringList{"start_date"} << v
                                  << "Clerks List for Auctions on 01-NOV-2026";
        // The format holds the line break as the written characters \r\n, since the backslashes
        // are doubled here; the title has to come out with a real carriage return and line feed.
        QTest::newRow("line break and vendor") << "Seller List for Auctions on %s for Insurance Company\\r\\n%s"
                                               << QStringList{"start_date", "vendor"} << v
                                               << "Seller List for Auctions on 01-NOV-2026 for Insurance Company\r\nV: Sunshine Mutual";
        // "%%" prints one percent sign and uses up no argument, so the three names still meet the
        // three %s.
        QTest::newRow("percent signs") << "%% Vehicles With Keys from %s to %s, %s" << QStringList{"start_date", "end_date", "yard"} << v
                                       << "% Vehicles With Keys from 01-NOV-2026 to 30-NOV-2026, @ALL Non-Network Yards";
        QTest::newRow("an argument not asked is empty") << "Inventory Pending Report for Insurance Company\\r\\n%s, Yard: %s"
                                                        << QStringList{"vendor", "company_type"} << v
                                                        << "Inventory Pending Report for Insurance Company\r\nV: Sunshine Mutual, Yard: ";
        // The filled text must not be searched for placeholders again. Replacing one %s after the
        // other in the same string would give "V: %s and %s" first and then "V: All Items and %s".
        QTest::newRow("a %s in a filled text stays") << "%s and %s" << QStringList{"vendor", "items"} << "V: %s"
                                                     << "V: %s and All Items";
        QTest::newRow("no placeholder") << "Items Stored More Than XX days" << QStringList{} << v
                                        << "Items Stored More Than XX days";
    }
    void titles()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, args);
        QFETCH(QString, vendor);
        QFETCH(QString, expected);
        TReportCatalogEntry entry;
        entry.TitleFormat = format;
        entry.TitleArgs = args;
        TReportFilterState state = answered();
        state.Selection.VendorText = vendor;
        QCOMPARE(ReportTitle(entry, state), expected);
    }

    void sortCaptionInTheTitle()
    {
        TReportCatalogEntry entry;
        entry.TitleFormat = QStringLiteral("%% Vehicles With Keys, %s");
        entry.TitleArgs = {QStringLiteral("sort_caption")};
        TReportFilterState state;
        // sort_caption is found by way of the value: I.call_date is looked up among the entries,
        // and the caption before its tab, "Call Date", goes into the title.
        state.Selection.SortEntries = {QStringLiteral("Pickup Date\tI.pickup_date"), QStringLiteral("Call Date\tI.call_date")};
        state.Selection.SortValue = QStringLiteral("I.call_date");
        QCOMPARE(ReportTitle(entry, state), QStringLiteral("% Vehicles With Keys, Call Date"));
        // The parameter still carries the column.
        QCOMPARE(BuildReportParams(state).asString("sort_order"), QStringLiteral("I.call_date"));
    }

    // TWO is the base, the pool's name and the title; FOUR adds the phone numbers and the web
    // address at the sides, DAYS the number of days, and NONE gives no memo at all. The quotes in
    // the pool's name and the comma in the title are there to strain the quoting.
    void memoStyles_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("two") << "TWO" << QStringList{"Header_Center=Demo \"Auto\" Pool", "Report_title=Sale List, today"};
        QTest::newRow("four") << "FOUR"
                              << QStringList{"Header_Left=Phone/Fax: (863) 555-0100 / (863) 555-0101",
                                             "Header_Center=Demo \"Auto\" Pool", "Header_Right=www.demo.test",
                                             "Report_title=Sale List, today"};
        QTest::newRow("days") << "DAYS" << QStringList{"Header_Center=Demo \"Auto\" Pool", "Report_title=Sale List, today",
                                                       "MemoDays=60"};
        QTest::newRow("none") << "NONE" << QStringList{};
    }
    void memoStyles()
    {
        QFETCH(QString, style);
        QFETCH(QStringList, items);
        const TReportPoolTexts pool{QStringLiteral("Demo \"Auto\" Pool"), QStringLiteral("(863) 555-0100"),
                                    QStringLiteral("(863) 555-0101"), QStringLiteral("www.demo.test")};
        // The 60 is passed for every style, and only DAYS may show it.
        const QString memos = ReportMemos(style, pool, QStringLiteral("Sale List, today"), QStringLiteral("60"));
        // The host takes the text apart again: commas and quotes inside values survive.
        QCOMPARE(SplitCommaText(memos), items);
    }

    void queryFilters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("vendor");
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<int>("yard");
        QTest::addColumn<bool>("pool");
        // The expected vendor value says which question the query's text leads to: 1 the full
        // vendor choice, -1 all or one vendor, 0 no question. The placeholder is found in capitals
        // too, as :PREDICATE shows.
        QTest::newRow("predicate: four vendor choices")
            << "select * from x where filing_id in (:PREDICATE) and pool_id = :pool_id" << 1 << "" << false << 0 << true;
        QTest::newRow("vendor id only: all or one") << "select * from x where :vendor_id in (0, v)" << -1 << "" << false << 0 << false;
        QTest::newRow("item_code asks the items") << "select * from x where k = :item_code" << 0 << "1" << false << 0 << false;
        QTest::newRow("items asks the items") << "select * from x where k in (:items)" << 0 << "1" << false << 0 << false;
        QTest::newRow("dates and yard") << "select * from x where d between :start_date and :end_date and l = :yard_id" << 0 << ""
                                        << true << 1 << false;
        QTest::newRow("nothing asked") << "select * from pl_pool" << 0 << "" << false << 0 << false;
    }
    void queryFilters()
    {
        QFETCH(QString, sql);
        QFETCH(int, vendor);
        QFETCH(QString, items);
        QFETCH(bool, dates);
        QFETCH(int, yard);
        QFETCH(bool, pool);
        TReportFilterState state;
        // These answers are set beforehand to see what DetectQueryFilters does with a state
        // already in use: the sort entries and totals only have to be cleared, the party codes
        // kept.
        state.Selection.PartyCodes = QStringLiteral("0,1");
        state.Selection.SortEntries = {QStringLiteral("a\tb")};
        state.Selection.TotalsOnly = true;
        // With 14 December 2026 as today, a query that names both dates is offered the month
        // before, 11/01/2026 to 11/30/2026; one that names none gets empty dates.
        DetectQueryFilters(sql, QStringLiteral("3"), QDate(2026, 12, 14), state);
        QCOMPARE(state.Selection.VendorId, vendor);
        QCOMPARE(state.Selection.ItemCodes, items);
        QCOMPARE(state.Selection.StartDate, dates ? QStringLiteral("11/01/2026") : QString());
        QCOMPARE(state.Selection.EndDate, dates ? QStringLiteral("11/30/2026") : QString());
        QCOMPARE(state.Selection.YardId, yard);
        QCOMPARE(state.PoolId, pool ? QStringLiteral("3") : QString());
        QCOMPARE(state.Selection.OutputKind, -1);
        QVERIFY(state.Selection.SortEntries.isEmpty());
        QVERIFY(!state.Selection.TotalsOnly);
        QCOMPARE(state.Selection.PartyCodes, QStringLiteral("0,1"));
    }

    void componentNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "BuyerList" << QStringList{} << "BuyerList";
        QTest::newRow("blanks and signs go") << "Yard Counts (2026)" << QStringList{} << "YardCounts2026";
        QTest::newRow("a leading digit") << "30 Days" << QStringList{} << "_30Days";
        // When no character of the text can be kept, a fixed name takes its place, since a
        // component needs one.
        QTest::newRow("nothing left") << "%%%" << QStringList{} << "itmXLS";
        QTest::newRow("taken, any case") << "BuyerList" << QStringList{"buyerlist"} << "BuyerList_2";
        // The text is cleaned first and compared after that: "West Only" becomes WestOnly, which
        // is taken, as is WestOnly_2, so the count goes on to 3. Names that differ only in case
        // count as the same, as the row above shows.
        QTest::newRow("taken twice") << "West Only" << QStringList{"WestOnly", "WestOnly_2"} << "WestOnly_3";
    }
    void componentNames()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        QCOMPARE(UniqueComponentName(text, taken), expected);
    }

    // The form is name:type=value. A value that begins with @ names a source, and what follows "|"
    // is the default for it; any other value is a fixed text and leaves both source and default
    // empty.
    void extraParameters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("fallback");
        QTest::newRow("fixed text") << "str11:string=LIEN" << true << "" << "";
        QTest::newRow("pool column with default") << "avg_fee:string=@pool.avg_buyer_fee|0" << true << "pool.avg_buyer_fee" << "0";
        QTest::newRow("sort as days") << "days:integer=@sort|30" << true << "sort" << "30";
        QTest::newRow("session domain") << "domain_id:integer=@user.buyer_domain_id" << true << "user.buyer_domain_id" << "";
        QTest::newRow("pool column as a number") << "avg_fee:number=@pool.avg_buyer_fee|0" << true << "pool.avg_buyer_fee" << "0";
        // Only sources from a known set are accepted; a well-formed name outside it makes the
        // whole text invalid.
        QTest::newRow("unknown source") << "x:string=@session.password" << false << "" << "";
        QTest::newRow("unknown type") << "x:float=1" << false << "" << "";
    }
    void extraParameters()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, source);
        QFETCH(QString, fallback);
        TReportExtraParam param;
        QCOMPARE(TReportExtraParam::Parse(text, param), valid);
        // The fields are compared only for a text that parses; what a refused text leaves in param
        // is not laid down here.
        if (valid) {
            QCOMPARE(param.Source, source);
            QCOMPARE(param.Default, fallback);
        }
    }

    // The pool's average buyer fee reaches the report only as a number, bound as its decimal
    // text: a blank or any other text (a formula, a list, a second statement) is sent as 0.
    void numberParameter_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("blanks") << "  " << "0";
        QTest::newRow("decimal") << "12.5" << "12.5";
        QTest::newRow("blanks around") << " 210.00 " << "210.00";
        QTest::newRow("negative") << "-3" << "-3";
        QTest::newRow("words") << "abc" << "0";
        // This would convert to a floating-point number, yet it is sent as 0: only a sign, the
        // digits 0 to 9 and a decimal point get through.
        QTest::newRow("exponent") << "1e5" << "0";
        QTest::newRow("comma decimal") << "12,5" << "0";
        QTest::newRow("statement") << "0); delete from pl_pool; --" << "0";
        // Digits of another script count as digits in Unicode but not here.
        QTest::newRow("other digits") << QStringLiteral("\u0661\u0662") << "0";
    }
    void numberParameter()
    {
        QFETCH(QString, stored);
        QFETCH(QString, sent);
        TReportExtraParam param;
        QVERIFY(TReportExtraParam::Parse(QStringLiteral("avg_fee:number=@pool.avg_buyer_fee|0"), param));
        ParamList params;
        AppendReportExtraParam(params, param, stored);
        QCOMPARE(params.asString("avg_fee"), sent);
        // The routine is checked on its own as well as through the parameter, so both ways to the
        // same text have to agree.
        QCOMPARE(ReportNumberText(stored), sent);
    }

    void plainCaptions()
    {
        // A single & marks the hot key and goes, && stands for one printed &, and the blanks at
        // both ends are cut off.
        QCOMPARE(PlainCaption(QStringLiteral("  &Clerk's List ")), QStringLiteral("Clerk's List"));
        QCOMPARE(PlainCaption(QStringLiteral("Save && &Close")), QStringLiteral("Save & Close"));
    }

    // Unchecking a kind takes its amount out of every label's total.
    void incomeLabels()
    {
        TIncomeRow row;
        row.Period = QStringLiteral("26/11");
        row.Amounts[0] = 335;
        row.Amounts[1] = 4150;
        row.Amounts[2] = 6975;
        row.Amounts[3] = -200;
        // All four kinds add up: 335 + 4150 + 6975 - 200 = 11,260. In the next check the third
        // flag is off, which takes out 6,975 and leaves 4,285.
        QCOMPARE(IncomeLabel(row.Period, IncomeTotal(row)), QStringLiteral("26/11\n($11,260)"));
        QCOMPARE(IncomeLabel(row.Period, IncomeTotal(row, {true, true, false, true})), QStringLiteral("26/11\n($4,285)"));
        QCOMPARE(WholeDollars(-1234567), QStringLiteral("-$1,234,567"));
    }

    void pipelineText()
    {
        TStaleThresholds stale;
        // Eight different values, 1 to 8, so that two thresholds swapped in the call's text would
        // show.
        for (int i = 0; i < 8; ++i)
            stale.Values[i] = i + 1;
        QCOMPARE(PipelineSql(3, 1, -22, 41, stale),
                 QStringLiteral("SELECT * FROM pkg_pl_qry.zelto_summary_tab(3,1,-22,41,1,2,3,4,5,6,7,8) ORDER BY pos"));
        // Only the auction's code is put in capitals, "demo" to DEMO; yard and vendor go in as
        // they are given.
        QCOMPARE(ChartTitle(DashboardChart::FeePerformance, QStringLiteral("demo"), QStringLiteral("@ALL"), QStringLiteral("@ALL")),
                 QStringLiteral("Last 12 months Auction Fees Performance. Auction: DEMO, Yard: @ALL, Vendor: @ALL ..."));
    }
};

} // namespace tst_reportcatalog

// Plain text and date routines need no GUI application, so the test also runs where there is no
// display.
QTEST_GUILESS_MAIN(tst_reportcatalog::TestReportCatalog)
#include "tst_reportcatalog.moc"
