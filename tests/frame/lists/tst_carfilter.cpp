// The find filters of the vehicle lists apart from any window: each kind's readable text, the
// condition a server find sends (values bound, never pasted), the client test of a row, typed
// lists, saved filter files and the sub-filter prompt macro.
#include "frame/bases/carfilter.h"
#include "frame/bases/listfilter.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace tst_carfilter {

using CarFilter::TFilterRec;

namespace {

// A row of a vehicle list: field name (any case) to value.
std::function<QVariant(const QString &)> row(const QVariantMap &values)
{
    // The map is captured by value, so the returned function stays usable after the braced map at
    // the call site is gone. Keys are compared without case because a filter may hold "Legal_Hold"
    // where a row spells the field another way.
    return [values](const QString &name) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        // A field the row lacks gives an invalid QVariant, the same as a field stored as null, so
        // the filter code cannot tell the two apart.
        return QVariant();
    };
}

} // namespace

// The kind numbers here belong to the vehicle lists and do not carry over to ListFilter: 20 is
// "Not Selected Rows" here but "is empty" there, and 21 is a raw condition here but "is not empty"
// there.
class TestCarFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs kinds() once per row below. The values are streamed in the order the columns
    // are added, and QFETCH in kinds() finds them by name and type, so a new or moved column must
    // be changed in both places.
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        // A QVariant column lets a row hold a number, text, a date or null. The number 1004 must
        // match the typed text "1004", so the client test has to compare across types.
        QTest::addColumn<QVariant>("rowValue");
        QTest::addColumn<bool>("accepted");

        // The time of day is there on purpose: the date kinds compare whole days. Kind 12 with
        // 2026/03/09 must accept 10:30 on that day, just as Trunc drops the time on both sides of
        // the server condition.
        const QDateTime sold(QDate(2026, 3, 9), QTime(10, 30));
        QTest::newRow("1 equals") << 1 << "CTRL_NUM" << "1004" << "" << "CTRL_NUM = 1004" << "CTRL_NUM=:VALUE1"
                                  << QVariant(1004) << true;
        QTest::newRow("1 equals is exact") << 1 << "MAKE" << "ford" << "" << "MAKE = ford" << "MAKE=:VALUE1"
                                           << QVariant("FORD") << false;
        QTest::newRow("2 any case") << 2 << "CLAIM_NUM" << "gc-1" << "" << "CLAIM_NUM ~ gc-1"
                                    << "Upper(CLAIM_NUM::text)=Upper(:VALUE1)" << QVariant("GC-1") << true;
        QTest::newRow("3 contains") << 3 << "VENDOR_NAME" << "mutual" << "" << "mutual in VENDOR_NAME"
                                    << "Upper(VENDOR_NAME::text) Like ('%'|| Upper(:VALUE1) ||'%')"
                                    << QVariant("Sunshine Mutual") << true;
        // A text range compares characters: "10" lies between "1" and "2", "9" does not.
        QTest::newRow("4 range takes 10") << 4 << "CTRL_NUM" << "1" << "2" << "CTRL_NUM between 1 and 2"
                                          << "( Upper(:VALUE1) <= Upper(CTRL_NUM::text) and Upper(CTRL_NUM::text) <= Upper(:VALUE2) )"
                                          << QVariant(10) << true;
        QTest::newRow("4 range refuses 9") << 4 << "CTRL_NUM" << "1" << "2" << "CTRL_NUM between 1 and 2"
                                           << "( Upper(:VALUE1) <= Upper(CTRL_NUM::text) and Upper(CTRL_NUM::text) <= Upper(:VALUE2) )"
                                           << QVariant(9) << false;
        // Kind 7 turns the case-blind "contains" around: "FORD" holds "for" once case is ignored,
        // so the row is refused. Both the column and the bound value pass through Upper on the
        // server to the same effect.
        QTest::newRow("7 not contains") << 7 << "MAKE" << "for" << "" << "for not in MAKE"
                                        << "Upper(MAKE::text) Not Like ('%'|| Upper(:VALUE1) ||'%')" << QVariant("FORD")
                                        << false;
        // The value of "differs" is bound like every other value.
        QTest::newRow("8 differs") << 8 << "Legal_Hold" << "1" << "" << "Legal_Hold <> 1" << "Legal_Hold <> (:VALUE1)"
                                   << QVariant(0) << true;
        // The readable text keeps the date as typed, while the condition asks for DD-MON-YYYY. The
        // change of form happens in the bound value, which boundValues() checks.
        QTest::newRow("12 date") << 12 << "SALE_DATE" << "2026/03/09" << "" << "SALE_DATE=2026/03/09"
                                 << "Trunc(SALE_DATE)=Trunc(To_Date(:VALUE1,'DD-MON-YYYY'))" << QVariant(sold) << true;
        // Key lists stand in the condition itself instead of being bound, which is why kinds()
        // leaves them out of its search for typed text. The caption does not list the keys, since
        // a selection can be long.
        QTest::newRow("13 selected") << 13 << "ID" << "12,112" << "" << "Selected Rows" << "ID IN (12,112)"
                                     << QVariant(112) << true;
        // Kind 16 differs from kind 3 by leaving out Upper on both sides, so on the server the
        // case of the typed text counts.
        QTest::newRow("16 contains") << 16 << "VIN" << "ABC" << "" << "ABC in VIN"
                                     << "VIN::text Like ('%'|| :VALUE1 ||'%')" << QVariant("1ABC2") << true;
        QTest::newRow("17 not empty") << 17 << "ABAND_VENDOR_DATE" << "" << "" << "ABAND_VENDOR_DATE is Not Empty"
                                      << "ABAND_VENDOR_DATE IS Not Null" << QVariant() << false;
        QTest::newRow("18 empty") << 18 << "PICTURE1" << "" << "" << "PICTURE1 is Empty" << "PICTURE1 IS Null"
                                  << QVariant() << true;
        QTest::newRow("19 dates") << 19 << "SALE_DATE" << "2026/03/01" << "2026/03/31"
                                  << "SALE_DATE between 2026/03/01 and 2026/03/31"
                                  << "Trunc(SALE_DATE) between Trunc(To_Date(:VALUE1,'DD-MON-YYYY')) and Trunc(To_Date(:VALUE2,'DD-MON-YYYY'))"
                                  << QVariant(sold) << true;
        // Dates in the server's form (a filter file saved on the Locate tab) are read as dates.
        QTest::newRow("19 server dates, inside") << 19 << "SALE_DATE" << "09-MAR-2026" << "31-mar-2026"
                                                 << "SALE_DATE between 09-MAR-2026 and 31-mar-2026"
                                                 << "Trunc(SALE_DATE) between Trunc(To_Date(:VALUE1,'DD-MON-YYYY')) and Trunc(To_Date(:VALUE2,'DD-MON-YYYY'))"
                                                 << QVariant(sold) << true;
        // The range starts one day after the sale, so this row pins the lower edge: 9 March lies
        // outside 10 to 31 March, while the row before it shows that a range starting on 9 March
        // takes the day in.
        QTest::newRow("19 server dates, outside") << 19 << "SALE_DATE" << "10-MAR-2026" << "31-MAR-2026"
                                                  << "SALE_DATE between 10-MAR-2026 and 31-MAR-2026"
                                                  << "Trunc(SALE_DATE) between Trunc(To_Date(:VALUE1,'DD-MON-YYYY')) and Trunc(To_Date(:VALUE2,'DD-MON-YYYY'))"
                                                  << QVariant(sold) << false;
        QTest::newRow("12 server date") << 12 << "SALE_DATE" << "09-MAR-2026" << "" << "SALE_DATE=09-MAR-2026"
                                        << "Trunc(SALE_DATE)=Trunc(To_Date(:VALUE1,'DD-MON-YYYY'))" << QVariant(sold) << true;
        // The rows not selected: 12 is not taken for a part of 112.
        QTest::newRow("20 not selected, 12") << 20 << "ID" << "12" << "" << "Not Selected Rows" << "ID IN (12)"
                                             << QVariant(12) << true;
        // The value of kind 20 lists the keys that stay, so its condition is IN, as for kind 13,
        // and the difference lies in the caption. The key 112 is not an item of the list "12" and
        // is refused.
        QTest::newRow("20 not selected, 112") << 20 << "ID" << "12" << "" << "Not Selected Rows" << "ID IN (12)"
                                              << QVariant(112) << false;
        // A raw kind carries a finished SQL condition in its value, and its field serves only as
        // the caption. The client cannot evaluate SQL, so it lets the row through and leaves the
        // choice to the server.
        QTest::newRow("21 raw") << 21 << "Dealer Items" << "(dealer_car<>0)" << "" << "Dealer Items" << "(dealer_car<>0)"
                                << QVariant() << true;
        QTest::newRow("22 zero") << 22 << "BID_AMT" << "" << "" << "BID_AMT is Zero" << "BID_AMT = 0" << QVariant(0.0)
                                 << true;
        // Each list item becomes a parameter of its own, numbered from 1, so two items give :LIST1
        // and :LIST2. The quotes around the items are list syntax and are not part of the bound
        // values.
        QTest::newRow("23 quoted list") << 23 << "ALT_STOCK_NUM" << "'A1','B2'" << "" << "ALT_STOCK_NUM in list"
                                        << "ALT_STOCK_NUM in (:LIST1,:LIST2)" << QVariant("B2") << true;
        QTest::newRow("24 exclude") << 24 << "Ctrl_Num" << "5,7" << "" << "Ctrl_Num not in list"
                                    << "Ctrl_Num not in (:LIST1,:LIST2)" << QVariant(7) << false;
        // Kind 25 compares as numbers where kind 4 compares as text. As text nothing could lie
        // between "9" and "12", because "9" sorts after "12"; as numbers 10 is inside the range.
        QTest::newRow("25 numbers") << 25 << "CTRL_NUM" << "9" << "12" << "CTRL_NUM between 9 and 12"
                                    << "( CTRL_NUM between :VALUE1 and :VALUE2 )" << QVariant(10) << true;
        // A kind without a rule gives no caption, no condition and no error, and it lets rows
        // through: "b" is accepted although the value is "a".
        QTest::newRow("5 has no test") << 5 << "X" << "a" << "" << "" << "" << QVariant("b") << true;
    }

    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QFETCH(QVariant, rowValue);
        QFETCH(bool, accepted);
        const TFilterRec f{kind, field, value, value2};
        QCOMPARE(CarFilter::FilterText(f), text);
        const CarFilter::TServerCondition condition = CarFilter::FilterSQL(f);
        QCOMPARE(condition.Sql, sql);
        // An error is a separate answer from an empty condition. Kind 5 has an empty Sql and no
        // Error, while a refused key list in boundValues() has an empty Sql and an Error.
        QCOMPARE(condition.Error, QString());
        // What the user typed never stands in the text of a value-taking condition.
        if (!CarFilter::IsRawKind(kind) && !CarFilter::IsKeyListKind(kind) && !value.isEmpty()) {
            // The placeholders are taken out first, since the value "1" of the kind 4 rows would
            // otherwise be found in ":VALUE1". The pattern wants a capital letter after the colon,
            // so the "::text" casts stay in the searched text.
            const QString bare = QString(condition.Sql).remove(QRegularExpression(QStringLiteral(":[A-Z]+\\d*")));
            QVERIFY2(!bare.contains(value), qPrintable(condition.Sql));
        }
        QCOMPARE(CarFilter::Accepts(f, row({{field, rowValue}})), accepted);
    }

    void boundValues()
    {
        const CarFilter::TServerCondition contains = CarFilter::FilterSQL({3, QStringLiteral("MAKE"), QStringLiteral("x' or '1'='1"), {}});
        // The text is bound exactly as typed, quotes included. The "%" signs of kind 3 stand in
        // the condition around :VALUE1, so the parameter holds none, unlike ListFilter, which puts
        // them into the bound value.
        QCOMPARE(contains.Params.value(QStringLiteral("VALUE1")).toString(), QStringLiteral("x' or '1'='1"));
        const CarFilter::TServerCondition list = CarFilter::FilterSQL({23, QStringLiteral("VIN"), QStringLiteral("'A1','B''2'"), {}});
        QCOMPARE(list.Params.value(QStringLiteral("LIST1")).toString(), QStringLiteral("A1"));
        QCOMPARE(list.Params.value(QStringLiteral("LIST2")).toString(), QStringLiteral("B''2"));
        // The server reads its dates as DD-MON-YYYY, whichever form the find holds.
        const CarFilter::TServerCondition dates = CarFilter::FilterSQL({19, QStringLiteral("SALE_DATE"), QStringLiteral("2026/03/01"),
                                                                        QStringLiteral("31-mar-2026")});
        // Both forms end up the same: 2026/03/01 becomes 01-MAR-2026, and 31-mar-2026 only has its
        // month raised to capitals.
        QCOMPARE(dates.Params.value(QStringLiteral("VALUE1")).toString(), QStringLiteral("01-MAR-2026"));
        QCOMPARE(dates.Params.value(QStringLiteral("VALUE2")).toString(), QStringLiteral("31-MAR-2026"));
        // Key lists reach the text only as numbers.
        QVERIFY(!CarFilter::FilterSQL({13, QStringLiteral("ID"), QStringLiteral("1,2) or (1=1"), {}}).Error.isEmpty());
        // One bad item refuses the whole list: "1" is a number, but "2) or (1=1" is not. The
        // condition comes back empty along with the error, so no half-built text can be sent.
        QVERIFY(CarFilter::FilterSQL({13, QStringLiteral("ID"), QStringLiteral("1,2) or (1=1"), {}}).Sql.isEmpty());
        QVERIFY(CarFilter::IsDigits(QStringLiteral("7001")));
        QVERIFY(!CarFilter::IsDigits(QStringLiteral("7001)")));
        // An empty string is not a number, so an empty item cannot pass as a key.
        QVERIFY(!CarFilter::IsDigits(QString()));
    }

    void eitherColumn()
    {
        // Kind 9 uses the record differently: the field holds the searched text, and the two
        // values name the columns to look in. One hit is enough, so "Ann Smith" in INSURED passes
        // although CLAIMANT is empty.
        const TFilterRec f{9, QStringLiteral("smith"), QStringLiteral("CLAIMANT"), QStringLiteral("INSURED")};
        QVERIFY(CarFilter::Accepts(f, row({{QStringLiteral("CLAIMANT"), QString()}, {QStringLiteral("INSURED"), QStringLiteral("Ann Smith")}})));
        QVERIFY(!CarFilter::Accepts(f, row({{QStringLiteral("CLAIMANT"), QStringLiteral("Bo")}, {QStringLiteral("INSURED"), QString()}})));
        // There is no server condition for this kind. The filter works on the rows already loaded,
        // through Accepts.
        QCOMPARE(CarFilter::FilterSQL(f).Sql, QString());
    }

    void typedLists()
    {
        // The blanks, the empty line and the \r\n all count as separators, and a run of them
        // counts once, so three items come out and no empty ones.
        const QString typed = QStringLiteral("  12\n\n15   18\r\n");
        QCOMPARE(CarFilter::TypedList(typed, false), QStringLiteral("12,15,18"));
        QCOMPARE(CarFilter::TypedList(typed, true), QStringLiteral("'12','15','18'"));
        // Input without any item gives an empty string even when quoting is asked for, not a pair
        // of quotes that would look like one empty item.
        QCOMPARE(CarFilter::TypedList(QStringLiteral("\n"), true), QString());
        QCOMPARE(CarFilter::TypedListItems(QStringLiteral("'12','15','18'")), (QStringList{"12", "15", "18"}));
        // A quoted list accepts the plain and the quoted value.
        const TFilterRec quoted{23, QStringLiteral("VIN"), QStringLiteral("'A1','B2'"), {}};
        QVERIFY(CarFilter::Accepts(quoted, row({{QStringLiteral("VIN"), QStringLiteral("A1")}})));
        QVERIFY(!CarFilter::Accepts(quoted, row({{QStringLiteral("VIN"), QStringLiteral("A")}})));
        const TFilterRec exclude{24, QStringLiteral("Ctrl_Num"), QStringLiteral("5,7"), {}};
        // 57 is made of the digits of "5,7" but is neither item, so it is not excluded. The test
        // goes item by item, not by searching the list's text.
        QVERIFY(CarFilter::Accepts(exclude, row({{QStringLiteral("Ctrl_Num"), 57}})));
        QVERIFY(!CarFilter::Accepts(exclude, row({{QStringLiteral("Ctrl_Num"), 5}})));
    }

    void savedFilterFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The tab name is trimmed and goes between the base name and the extension, so each tab
        // gets a file of its own beside the chosen one.
        QCOMPARE(CarFilter::SavedFilterFileName(dir.filePath(QStringLiteral("a.flt")), QStringLiteral(" Locate ")),
                 dir.filePath(QStringLiteral("a_Locate.flt")));
        CarFilter::TSavedFilters saved;
        saved.AppName = QStringLiteral("zelto");
        saved.Tab = QStringLiteral("Locate");
        // Eleven filters: section "10" must come back after "9", not after "1".
        for (int i = 1; i <= 11; ++i)
            saved.Filters << TFilterRec{i == 11 ? 19 : 1, QStringLiteral("F%1").arg(i), QStringLiteral("v%1").arg(i),
                                        i == 11 ? QStringLiteral("2026/01/31") : QString()};
        const QString path = dir.filePath(QStringLiteral("a_Locate.flt"));
        QVERIFY(CarFilter::WriteSavedFilters(path, saved));
        CarFilter::TSavedFilters read;
        QVERIFY(CarFilter::ReadSavedFilters(path, read));
        QCOMPARE(read.AppName, saved.AppName);
        QCOMPARE(read.Tab, saved.Tab);
        // The order of the filters counts in this comparison as well as their content. The
        // eleventh also carries a second value, so value2 has to survive the trip through the
        // file.
        QCOMPARE(read.Filters, saved.Filters);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        // The raw text is searched as well, because reading back alone does not show how the
        // sections lie in the file. The closing bracket keeps "[1]" from matching inside "[10]".
        QVERIFY(content.indexOf(QLatin1String("[General]")) < content.indexOf(QLatin1String("[1]")));
        QVERIFY(content.indexOf(QLatin1String("[9]")) < content.indexOf(QLatin1String("[10]")));
        // A file that cannot be found is reported as false, so the caller can tell it from a file
        // that holds no filters.
        QVERIFY(!CarFilter::ReadSavedFilters(dir.filePath(QStringLiteral("missing.flt")), read));
    }

    void yardConditions()
    {
        // The yard number goes into the text twice. With -11 the first test (-11=0) fails and
        // location_id decides; with 0 the first test (0=0) holds for all rows, which is how "all
        // yards" is expressed.
        QVERIFY(CarFilter::YardCondition(QStringLiteral("-11")).startsWith(QStringLiteral("( (-11=0) or   (-11=location_id)")));
        // Anything but a whole number means all yards.
        QVERIFY(CarFilter::YardCondition(QStringLiteral("1) or (1=1")).startsWith(QStringLiteral("( (0=0)")));
    }

    void promptMacro_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("around");
        // Start and Length span the macro with both question marks. Cutting that span out leaves
        // "to_date(,'DD-MON-YYYY')", the place where an answer is put in.
        QTest::newRow("date") << "(trunc(sale_date)=to_date(?PROMPT_4_Sale Date?,'DD-MON-YYYY'))" << true << 4 << "Sale Date"
                              << "(trunc(sale_date)=to_date(,'DD-MON-YYYY'))";
        // Without the second question mark there is no telling where the caption ends, so nothing
        // is reported as found and the text is left as it is.
        QTest::newRow("no closing mark") << "x=?PROMPT_4_Date" << false << 0 << "" << "";
        QTest::newRow("none") << "(1=1)" << false << 0 << "" << "";
    }

    void promptMacro()
    {
        QFETCH(QString, condition);
        QFETCH(bool, found);
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, around);
        const ListFilter::TPromptPlaceholder macro = ListFilter::FindPromptPlaceholder(condition);
        QCOMPARE(macro.Found, found);
        // For a text without a macro only Found is checked; the other members carry no promise and
        // should not be read.
        if (!found)
            return;
        QCOMPARE(macro.Kind, kind);
        QCOMPARE(macro.Caption, caption);
        QCOMPARE(QString(condition).remove(macro.Start, macro.Length), around);
    }
};

} // namespace tst_carfilter

// The guiless main creates a QCoreApplication, which is enough for values and files, but a widget
// cannot be created in this test. The .moc include after it is needed because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_carfilter::TestCarFilter)
#include "tst_carfilter.moc"
