// The filter rules of the non-vehicle lists without a window: captions, server conditions with
// their bound values, the local row test and the helpers around them.
#include "frame/bases/listfilter.h"

#include <QTest>

namespace tst_listfilter {

// The functions under test take the kind, field and values as plain arguments and keep no window
// state, so each row stands alone. The kind numbers are those of the non-vehicle lists and differ
// from CarFilter's from 20 on.
class TestListFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverCondition_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<QString>("sql");
        // Sql and Params are compared together: a value that moved from the parameters into the
        // text, or a parameter left over without its placeholder, makes the row fail.
        QTest::addColumn<QVariantMap>("params");
        const QString f = QStringLiteral("name");
        QTest::newRow("equals") << 1 << "O'Brien" << "" << " Where name=:FilterValue"
                                << QVariantMap{{"FilterValue", "O'Brien"}};
        // The value is raised to capitals before it is bound, although the condition applies Upper
        // again. The expected parameter is therefore "O'BRIEN", not the typed spelling.
        QTest::newRow("no case") << 2 << "O'Brien" << "" << " Where Upper(name)=Upper(:FilterValue)"
                                 << QVariantMap{{"FilterValue", "O'BRIEN"}};
        // The "%" signs are part of the bound value and the text holds just the placeholder, so
        // o'b is sent as %O'B%.
        QTest::newRow("contains") << 3 << "o'b" << "" << " Where Upper(name) Like :FilterValue"
                                  << QVariantMap{{"FilterValue", "%O'B%"}};
        QTest::newRow("contains a typed wildcard") << 3 << "50%_a\\b" << "" << " Where Upper(name) Like :FilterValue"
                                                   << QVariantMap{{"FilterValue", "%50\\%\\_A\\\\B%"}};
        QTest::newRow("between") << 4 << "a'" << "m" << " Where (Upper(name) >= :FilterValue and Upper(name) <= :FilterValue2)"
                                 << QVariantMap{{"FilterValue", "A'"}, {"FilterValue2", "M"}};
        QTest::newRow("not contains") << 7 << "smith" << "" << " Where Upper(name) Not Like :FilterValue"
                                      << QVariantMap{{"FilterValue", "%SMITH%"}};
        // "Differs" compares without Upper, so the value is bound as typed and its case counts.
        QTest::newRow("differs") << 8 << "1) or (1=1" << "" << " Where name <> (:FilterValue)"
                                 << QVariantMap{{"FilterValue", "1) or (1=1"}};
        // Kind 9 gives no server condition, since it is applied to the loaded rows only. The empty
        // Sql is the expected answer here and not a failure.
        QTest::newRow("wild: local only") << 9 << "code" << "name" << "" << QVariantMap{};
        // Key lists go into the text without parameters. That is allowed only for lists that pass
        // IsIdList; the blanks are dropped on the way, so "1, 2,3" becomes (1,2,3).
        QTest::newRow("selected") << 13 << "1, 2,3" << "" << " Where name IN (1,2,3)" << QVariantMap{};
        QTest::newRow("saved") << 14 << "7" << "" << " Where name IN (7)" << QVariantMap{};
        QTest::newRow("non selected") << 15 << "1,2" << "" << " Where name NOT IN (1,2)" << QVariantMap{};
        // A refused list gives the same empty Sql and Params as kind 0. Sent on like that it would
        // mean "no filter", so the refusal has to be noticed separately, for example with
        // IsIdList.
        QTest::newRow("id list with text refused") << 14 << "1) or (1=1" << "" << "" << QVariantMap{};
        // Dates are bound as typed and read by the server as YYYY/MM/DD, where CarFilter turns
        // them into DD-MON-YYYY. Trunc on the column drops the time, so rows from the last day are
        // still taken.
        QTest::newRow("dates") << 19 << "2026/01/01" << "2026/12'31" << " Where Trunc(name) between to_date(:FilterValue,'YYYY/MM/DD') and to_date(:FilterValue2,'YYYY/MM/DD')"
                               << QVariantMap{{"FilterValue", "2026/01/01"}, {"FilterValue2", "2026/12'31"}};
        QTest::newRow("empty") << 20 << "" << "" << " Where name is null" << QVariantMap{};
        QTest::newRow("not empty") << 21 << "" << "" << " Where name is not null" << QVariantMap{};
        QTest::newRow("all") << 0 << "x" << "" << "" << QVariantMap{};
        Q_UNUSED(f)
    }

    void serverCondition()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        const ListFilter::TServerCondition c = ListFilter::ServerCondition(kind, QStringLiteral("name"), value, value2);
        QCOMPARE(c.Sql, sql);
        QCOMPARE(c.Params, params);
    }

    void yearMakeModelBindsEachItem()
    {
        // Kind 11 packs year, make, model and pending state into one value, separated by commas,
        // and needs no field name. Each part gets its own parameter, so the quote in Fo'rd stays
        // out of the text and a "%" reaches the model as it is.
        const ListFilter::TServerCondition c =
            ListFilter::ServerCondition(11, QString(), QStringLiteral("2020,Fo'rd,%,1"), QString());
        QVERIFY(!c.Sql.contains(QLatin1String("Fo'rd")));
        QCOMPARE(c.Params.value(QStringLiteral("FilterYear")).toString(), QStringLiteral("2020"));
        QCOMPARE(c.Params.value(QStringLiteral("FilterMake")).toString(), QStringLiteral("Fo'rd"));
        QCOMPARE(c.Params.value(QStringLiteral("FilterModel")).toString(), QStringLiteral("%"));
        QCOMPARE(c.Params.value(QStringLiteral("FilterPending")).toString(), QStringLiteral("1"));
        // The caption takes its list from the last argument, not from the value the condition
        // uses. That list is already in readable form: "Open" stands where the condition is given
        // "1".
        QCOMPARE(ListFilter::Caption(11, QString(), QString(), QStringLiteral("2020,Ford,F150,Open")),
                 QStringLiteral("Year=2020, Make=Ford, Model=F150, Open"));
    }

    void caption_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("0") << 0 << "All";
        QTest::newRow("1") << 1 << "name = a";
        QTest::newRow("2") << 2 << "name ~ a";
        QTest::newRow("3") << 3 << "a in name";
        QTest::newRow("4") << 4 << "name between a and b";
        QTest::newRow("7") << 7 << "a in name";
        QTest::newRow("8") << 8 << "name <> a";
        // For kind 9 the first argument is the searched text and the other two are column names,
        // so the caption reads "text =Wild Filter= column and column".
        QTest::newRow("9") << 9 << "name =Wild Filter= a and b";
        QTest::newRow("13") << 13 << "Selected Rows";
        QTest::newRow("14") << 14 << "Saved Stock #'s";
        QTest::newRow("15") << 15 << "Non Selected Rows";
        QTest::newRow("19") << 19 << "name between a and b";
        QTest::newRow("20") << 20 << "name is empty";
        QTest::newRow("21") << 21 << "name is not empty";
        // Kind 22 has no caption of its own and falls back to "All", the same text as for no
        // filter.
        QTest::newRow("22") << 22 << "All";
    }

    void caption()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QCOMPARE(ListFilter::Caption(kind, QStringLiteral("name"), QStringLiteral("a"), QStringLiteral("b")), caption);
    }

    void localMatch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<bool>("matches");
        // The row: id 12, name "O'Brien Motors", code empty, added 2026-03-04.
        QTest::newRow("equals exact") << 1 << "name" << "O'Brien Motors" << "" << true;
        QTest::newRow("equals is case-sensitive") << 1 << "name" << "o'brien motors" << "" << false;
        QTest::newRow("no case") << 2 << "name" << "o'brien motors" << "" << true;
        QTest::newRow("contains") << 3 << "name" << "brien" << "" << true;
        QTest::newRow("contains, no") << 3 << "name" << "smith" << "" << false;
        QTest::newRow("not contains") << 7 << "name" << "smith" << "" << true;
        QTest::newRow("between") << 4 << "name" << "N" << "P" << true;
        QTest::newRow("differs") << 8 << "name" << "x" << "" << true;
        // The first argument is again the searched text. The column "code" is null in this row,
        // and "motor" is found in "O'Brien Motors" without regard to case, so one matching column
        // is enough.
        QTest::newRow("wild in second field") << 9 << "motor" << "code" << "name" << true;
        QTest::newRow("wild nowhere") << 9 << "zzz" << "code" << "name" << false;
        QTest::newRow("selected") << 13 << "id" << "3,12,40" << "" << true;
        // The id is compared with whole items: 12 is neither 1 nor 120, although its text starts
        // with one and begins the other.
        QTest::newRow("selected, not a prefix") << 13 << "id" << "1,120" << "" << false;
        QTest::newRow("saved") << 14 << "id" << "12" << "" << true;
        QTest::newRow("non selected") << 15 << "id" << "12" << "" << false;
        QTest::newRow("dates") << 19 << "added" << "2026/03/01" << "2026/03/31" << true;
        QTest::newRow("dates, out") << 19 << "added" << "2026/04/01" << "2026/04/30" << false;
        // The row's code is null, not an empty text, and counts as empty.
        QTest::newRow("empty") << 20 << "code" << "" << "" << true;
        QTest::newRow("not empty") << 21 << "code" << "" << "" << false;
        // Kind 22 is a condition for the server. The client cannot work it out, so even "1=0" lets
        // the row pass.
        QTest::newRow("condition: every row") << 22 << "1=0" << "" << "" << true;
    }

    void localMatch()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        QFETCH(bool, matches);
        // The id is a number and the date has a time, as a dataset would deliver them. The id must
        // match the text lists "3,12,40" and "12", and 09:15 must not disturb the comparison of
        // days.
        const QVariantMap row{{"id", qint64(12)},
                              {"name", QStringLiteral("O'Brien Motors")},
                              {"code", QVariant()},
                              {"added", QDateTime(QDate(2026, 3, 4), QTime(9, 15))}};
        QCOMPARE(ListFilter::LocalMatch(kind, field, value, value2, [&](const QString &name) { return row.value(name); }),
                 matches);
    }

    void idList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("one") << "5" << true;
        // Blanks around the items are allowed, which fits ServerCondition dropping them when it
        // builds the list.
        QTest::newRow("several, blanks") << " 1, 2 ,3" << true;
        QTest::newRow("empty") << "" << false;
        // A trailing comma leaves an empty last item, and IN (1,2,) is not valid SQL. The empty
        // text is refused for the same reason, since it would give IN ().
        QTest::newRow("trailing comma") << "1,2," << false;
        QTest::newRow("injection") << "1) or (1=1" << false;
        QTest::newRow("quote") << "1,'2'" << false;
    }

    void idList()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(ListFilter::IsIdList(text), ok);
    }

    void promptPlaceholder()
    {
        // With two macros in the text the first one is returned. A text with several has to be
        // searched again after each replacement, because Start and Length belong to the text they
        // were found in.
        const QString text = QStringLiteral("(added_date >= ?PROMPT_4_From Date? and x = ?PROMPT_1_Other?)");
        const ListFilter::TPromptPlaceholder p = ListFilter::FindPromptPlaceholder(text);
        QVERIFY(p.Found);
        QCOMPARE(p.Kind, 4);
        QCOMPARE(p.Caption, QStringLiteral("From Date"));
        QCOMPARE(text.mid(p.Start, p.Length), QStringLiteral("?PROMPT_4_From Date?"));
        QVERIFY(!ListFilter::FindPromptPlaceholder(QStringLiteral("(1=1)")).Found);
    }

    void sqlBeforeWhere_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("base");
        QTest::newRow("line break where") << "select * from pl_company c\nWHERE :Security and x" << "select * from pl_company c";
        // The cut is made at the last "where", so the one inside the subquery stays. The blank
        // before the cut is kept here, while the line break before WHERE in the row above is
        // dropped.
        QTest::newRow("last where") << "select * from (select id from t where a=1) q where :Security"
                                    << "select * from (select id from t where a=1) q ";
        // Without a "where" the whole statement comes back unchanged.
        QTest::newRow("none") << "select * from t" << "select * from t";
    }

    void sqlBeforeWhere()
    {
        QFETCH(QString, sql);
        QFETCH(QString, base);
        QCOMPARE(ListFilter::SqlBeforeWhere(sql), base);
    }
};

} // namespace tst_listfilter

// No widget is used, so a QCoreApplication is enough. The .moc include below belongs to the
// Q_OBJECT class in this .cpp file.
QTEST_GUILESS_MAIN(tst_listfilter::TestListFilter)
#include "tst_listfilter.moc"
