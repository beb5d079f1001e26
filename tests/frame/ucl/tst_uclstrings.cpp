/*
 * Checks the text, number and switch routines, mostly with tables: a _data slot adds named rows,
 * and its partner fetches one row, calls the routine and compares the result. The formatting tests
 * build on each other: doubles, then exact decimal texts, then mixed variants go through the same
 * mask language, and a last test holds the masks against the money type's own texts. Rows that
 * look alike in two tables often differ on purpose, because doubles are first taken to 15 digits
 * and decimals are not. Refused arguments are expected to raise EAssertionFailed.
 */
#include "frame/ucl/commatext.h"
#include "frame/ucl/formatfloat.h"
#include "frame/ucl/formatvalue.h"
#include "frame/ucl/ucl.h"
#include "common/decimal.h"
#include "common/money.h"
#include "common/zexception.h"

#include <QTest>

namespace test_ucl_strings {

// The string, number and switch routines: pure functions, checked against tables of cases.
class TestUclStrings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs each slot with the one of the same name ending in _data, so the two have to be
    // renamed together.
    void stringHash_data();
    void stringHash();
    void stringHashStaysInRange();
    void commandLineSwitch_data();
    void commandLineSwitch();
    void isIPAddress_data();
    void isIPAddress();
    void wildcardMatch_data();
    void wildcardMatch();
    void quoteString_data();
    void quoteString();
    void posFrom_data();
    void posFrom();
    void expandTemplate_data();
    void expandTemplate();
    void expandTemplateWithMap();
    void expandTemplateRefusals();
    void formatFloat_data();
    void formatFloat();
    void formatDecimal_data();
    void formatDecimal();
    void formatValue_data();
    void formatValue();
    void amountMasksAgreeWithMoney();
    void formatNumberText_data();
    void formatNumberText();
    void strToFloatDefault_data();
    void strToFloatDefault();
    void keepAlphaNumeric_data();
    void keepAlphaNumeric();
    void maxValue();
    void commaText_data();
    void commaText();
    void parseCommaText_data();
    void parseCommaText();
    void memoToken_data();
    void memoToken();
};

void TestUclStrings::stringHash_data()
{
    // The short rows follow 7217 plus 39 times the sum of the bytes: "a" is 7217 + 97 * 39 =
    // 11000, and "abc" is 7217 + 294 * 39 = 18683.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("hash");
    QTest::newRow("empty") << QByteArray() << 7217;
    QTest::newRow("a") << QByteArray("a") << 11000;
    QTest::newRow("abc") << QByteArray("abc") << 18683;
    // Bytes above 127 count unsigned: 7217 + 255 * 39.
    QTest::newRow("high byte") << QByteArray("\xff") << 17162;
}

void TestUclStrings::stringHash()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, hash);
    QCOMPARE(StringHash(bytes), hash);
}

void TestUclStrings::stringHashStaysInRange()
{
    // The plain sum would be 300000 * 255 * 39, about 2.98 billion, more than a signed 32-bit
    // integer holds. The hash has to be brought back into 0 to 10000000 without ever turning
    // negative.
    const QByteArray big(300000, '\xff');
    const int hash = StringHash(big);
    QVERIFY(hash >= 0);
    QVERIFY(hash < 10000001);
    // Texts are hashed as their UTF-8 bytes: "é" is C3 A9.
    QCOMPARE(StringHash(QStringLiteral("\u00e9")), 7217 + 0xC3 * 39 + 0xA9 * 39);
    // The text overload must agree with the byte overload, which gives the same 18683 for "abc".
    QCOMPARE(StringHash(QStringLiteral("abc")), 18683);
}

void TestUclStrings::commandLineSwitch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<QString>("expected");

    // Stands in the first place of the lists, which the routine skips as the program's own name.
    const QString prog = QStringLiteral("zelto");
    QTest::newRow("dash and equals") << "HOST" << QStringList{prog, "-host=x"} << true << "x";
    QTest::newRow("slash and colon") << "HOST" << QStringList{prog, "/HOST:x"} << true << "x";
    QTest::newRow("no leading sign") << "HOST" << QStringList{prog, "HOST=x"} << true << "default";
    // The name is matched as a prefix and the one character after it is dropped, whatever it is.
    // Here that is the "N", so "AME=x" remains. A switch name that begins another one will
    // therefore pick up the longer switch too.
    QTest::newRow("longer switch") << "HOST" << QStringList{prog, "-HOSTNAME=x"} << true << "AME=x";
    // A switch without a value gives an empty text, not the default, so callers can tell it from a
    // missing switch.
    QTest::newRow("switch alone") << "HOST" << QStringList{prog, "-HOST"} << true << "";
    QTest::newRow("case kept") << "HOST" << QStringList{prog, "-host=x"} << false << "default";
    QTest::newRow("first match wins") << "PORT" << QStringList{prog, "/PORT:1", "/PORT:2"} << true << "1";
    // An empty argument and a switch of another name are passed over, and the search goes on
    // behind them.
    QTest::newRow("others skipped") << "PORT" << QStringList{prog, "", "/HOST:a", "-PORT=9201"} << true << "9201";
    // The only match is in the first place, which is never searched, so the default comes back.
    QTest::newRow("program skipped") << "HOST" << QStringList{"-HOST=prog"} << true << "default";
    QTest::newRow("shorter argument") << "HOST" << QStringList{prog, "-HO"} << true << "default";
}

void TestUclStrings::commandLineSwitch()
{
    QFETCH(QString, name);
    QFETCH(QStringList, args);
    QFETCH(bool, caseInsensitive);
    QFETCH(QString, expected);
    // The text "default" has to match the one in the rows above that expect no match.
    QCOMPARE(GetCommandLineSwitch(name, QStringLiteral("default"), caseInsensitive, args), expected);
}

void TestUclStrings::isIPAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("plain") << "1.2.3.4" << true;
    QTest::newRow("no range check") << "999.1.1.1" << true;
    QTest::newRow("trailing dot") << "1.2.3.4." << true;
    QTest::newRow("three parts") << "1.2.3" << false;
    // The trailing dot closes the third group and doesn't count as a fourth one.
    QTest::newRow("three parts, dot") << "1.2.3." << false;
    QTest::newRow("five parts") << "1.2.3.4.5" << false;
    QTest::newRow("empty inner part") << "1..2.3" << false;
    QTest::newRow("leading dot") << ".1.2.3" << false;
    QTest::newRow("two trailing dots") << "1.2.3.4.." << false;
    QTest::newRow("letters") << "1.2.3.a" << false;
    QTest::newRow("host name") << "server" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUclStrings::isIPAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsIPAddress(text), expected);
}

void TestUclStrings::wildcardMatch_data()
{
    // In a pattern "*" stands for any run of characters, also an empty one, "?" for exactly one,
    // "\c" for a letter and "\d" for a digit. The backslashes are doubled here only because of
    // C++.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");
    QTest::newRow("star needs a tail") << "a" << "a*b" << false;
    QTest::newRow("trailing star") << "ab" << "a*" << true;
    QTest::newRow("trailing star, empty rest") << "a" << "a*" << true;
    QTest::newRow("letter and digit") << "A1" << "\\c\\d" << true;
    // The bracket lies just after "Z" in ASCII, so a letter test with a range that is one too wide
    // would let it in.
    QTest::newRow("bracket is no letter") << "[1" << "\\c\\d" << false;
    QTest::newRow("digit is no letter") << "11" << "\\c\\d" << false;
    QTest::newRow("question mark") << "abc" << "a?c" << true;
    QTest::newRow("question needs a char") << "ac" << "a?c" << false;
    // The star first tries the shortest run, "X", but that leaves "Yb" over. It has to go back and
    // take "XbY" so that the last "b" ends the text.
    QTest::newRow("inner star, shortest first") << "aXbYb" << "a*b" << true;
    QTest::newRow("leading star") << "xyz.JPG" << "*.JPG" << true;
    QTest::newRow("case sensitive") << "abc" << "ABC" << false;
    // The whole text has to be used up; a pattern that fits only the beginning is no match.
    QTest::newRow("text left over") << "abc" << "ab" << false;
    QTest::newRow("pattern left over") << "ab" << "abc" << false;
    QTest::newRow("escaped star") << "a*" << "a\\*" << true;
    QTest::newRow("escaped star is literal") << "ab" << "a\\*" << false;
    QTest::newRow("escaped question") << "?" << "\\?" << true;
    QTest::newRow("escaped backslash") << "a\\b" << "a\\\\b" << true;
    // A backslash before any other character than the known ones makes the match fail; it is not
    // read as that character itself.
    QTest::newRow("unknown escape") << "ax" << "a\\x" << false;
    QTest::newRow("lone backslash") << "a" << "a\\" << false;
    // Twelve "\d" need twelve digits, and the parentheses stand for themselves. The next row has
    // eleven digits, so its twelfth "\d" meets the "(" and fails.
    QTest::newRow("photo name") << "123456789012(3)_FRONT.JPG"
                                << "\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d(\\d)_*.JPG" << true;
    QTest::newRow("photo name, short") << "12345678901(3)_FRONT.JPG"
                                       << "\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d(\\d)_*.JPG" << false;
    QTest::newRow("star alone") << "" << "*" << true;
    QTest::newRow("both empty") << "" << "" << true;
}

void TestUclStrings::wildcardMatch()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    QCOMPARE(WildcardMatch(text, pattern), expected);
}

void TestUclStrings::quoteString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quote");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "abc" << "'" << "'abc'";
    QTest::newRow("inner quote") << "it's" << "'" << "'it''s'";
    // Each of the two inner quotes is doubled, which makes four, and the outer pair makes six.
    QTest::newRow("only quotes") << "''" << "'" << "''''''";
    QTest::newRow("double quote") << "a\"b" << "\"" << "\"a\"\"b\"";
    QTest::newRow("other quote kept") << "a\"b" << "'" << "'a\"b'";
    QTest::newRow("empty") << "" << "'" << "''";
}

void TestUclStrings::quoteString()
{
    QFETCH(QString, text);
    QFETCH(QString, quote);
    QFETCH(QString, expected);
    QCOMPARE(QuoteString(text, quote), expected);
    // The quote must be exactly one character: none and two are both refused. This is repeated for
    // each row, since the text makes no difference.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, QuoteString(text, QString()));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, QuoteString(text, QStringLiteral("''")));
}

void TestUclStrings::posFrom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sub");
    // Positions count from 1, and 0 means not found. The search includes the start position
    // itself: "bc" stands at 2 and is found when starting at 2, but from 3 the next one is at 5.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    QTest::newRow("from the start") << "abcabc" << "bc" << 1 << 2;
    QTest::newRow("at the start") << "abcabc" << "bc" << 2 << 2;
    QTest::newRow("second one") << "abcabc" << "bc" << 3 << 5;
    QTest::newRow("none after") << "abcabc" << "bc" << 6 << 0;
    QTest::newRow("missing") << "abc" << "x" << 1 << 0;
    // A start behind the end of the text is allowed and simply finds nothing, unlike a start below
    // 1.
    QTest::newRow("start beyond") << "abc" << "a" << 10 << 0;
    QTest::newRow("empty sub") << "abc" << "" << 1 << 0;
}

void TestUclStrings::posFrom()
{
    QFETCH(QString, text);
    QFETCH(QString, sub);
    QFETCH(int, start);
    QFETCH(int, expected);
    QCOMPARE(PosFrom(text, sub, start), expected);
    // A start below 1 is a caller's mistake and raises, even for rows where the text would not be
    // found anyway.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, PosFrom(text, sub, 0));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, PosFrom(text, sub, -1));
}

void TestUclStrings::expandTemplate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("delimiters");
    QTest::addColumn<QString>("expected");
    // Entries have the form name=value and are split at the first "=", so the value of Password is
    // "a=b".
    const QStringList login{"Name=Bob", "Login_Name=bob1", "Password=a=b", "Phone="};
    QTest::newRow("one") << "Hello {Name}!" << login << "{}" << "Hello Bob!";
    QTest::newRow("several") << "{Name}/{Login_Name}" << login << "{}" << "Bob/bob1";
    QTest::newRow("value holds =") << "[{Password}]" << login << "{}" << "[a=b]";
    QTest::newRow("names ignore case") << "{name}" << login << "{}" << "Bob";
    // An unknown name disappears along with its delimiters, the same result as a known name with
    // an empty value in the next row.
    QTest::newRow("missing name") << "x{Nope}y" << login << "{}" << "xy";
    QTest::newRow("empty value") << "x{Phone}y" << login << "{}" << "xy";
    // Without a closing delimiter the rest of the text is kept as it stands.
    QTest::newRow("no closing") << "a {Name" << login << "{}" << "a {Name";
    QTest::newRow("closing first") << "a } {Name}" << login << "{}" << "a } Bob";
    // An inserted value is scanned again: "<A>" becomes "<B>!", and then "<B>" becomes "x", giving
    // "x!". Values that contain the delimiters are thus expanded too.
    QTest::newRow("value expanded in turn") << "<A>" << QStringList{"A=<B>!", "B=x"} << "<>" << "x!";
    // Opening and closing may be the same character; the marks are then taken in pairs from left
    // to right.
    QTest::newRow("same delimiters") << "%x% and %y%" << QStringList{"x=1", "y=2"} << "%%" << "1 and 2";
    // Both entries match when case is ignored, so the order of the list decides.
    QTest::newRow("first name wins") << "{a}" << QStringList{"a=1", "A=2"} << "{}" << "1";
    QTest::newRow("nothing to do") << "plain" << QStringList() << "{}" << "plain";
}

void TestUclStrings::expandTemplate()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QFETCH(QString, delimiters);
    QFETCH(QString, expected);
    QCOMPARE(ExpandTemplate(text, values, delimiters), expected);
}

void TestUclStrings::expandTemplateWithMap()
{
    // The keys differ only in case, which a map allows. An exact match goes first, so {Name} and
    // {name} get their own values; {PHONE} has no exact match and falls back to ignoring case. The
    // unknown {x} becomes empty.
    const QMap<QString, QString> values{{QStringLiteral("Name"), QStringLiteral("Bob")},
                                        {QStringLiteral("name"), QStringLiteral("bob")},
                                        {QStringLiteral("Phone"), QStringLiteral("555")}};
    QCOMPARE(ExpandTemplate(QStringLiteral("{Name} {name} {PHONE} {x}."), values, QStringLiteral("{}")),
             QStringLiteral("Bob bob 555 ."));
}

void TestUclStrings::expandTemplateRefusals()
{
    // The delimiters must be exactly two characters, an opening and a closing one; one and three
    // are refused.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, ExpandTemplate(QStringLiteral("{a}"), QStringList(), QStringLiteral("{")));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                             ExpandTemplate(QStringLiteral("{a}"), QStringList(), QStringLiteral("{}}")));
    // A value that names itself would expand for ever.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                             ExpandTemplate(QStringLiteral("{a}"), QStringList{"a={a}"}, QStringLiteral("{}")));
    // Here the text would also grow by an "x" on each round, so a check that only looks for an
    // unchanged text would not stop it.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                             ExpandTemplate(QStringLiteral("{a}"), QStringList{"a=x{a}"}, QStringLiteral("{}")));
}

void TestUclStrings::formatFloat_data()
{
    // A mask has up to three sections split by semicolons, for positive, negative and zero. "0"
    // forces a digit, "#" shows one only if needed, and a comma asks for thousands groups.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two decimals") << "0.00" << 1234.567 << "1234.57";
    QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1,234,567.89";
    QTest::newRow("thousands, small") << "#,##0.00" << 12.5 << "12.50";
    QTest::newRow("thousands, zero") << "#,##0.00" << 0.0 << "0.00";
    QTest::newRow("negative, one section") << "#,##0.00" << -1234.5 << "-1,234.50";
    // With a section of its own, a negative number loses its minus sign; the section's parentheses
    // show it instead.
    QTest::newRow("negative section") << "#,##0.00;(#,##0.00)" << -1234.5 << "(1,234.50)";
    QTest::newRow("positive of three") << "0.0;(0.0);\"nil\"" << 3.25 << "3.3";
    QTest::newRow("zero section") << "#,##0.00;(#,##0.00);\"nil\"" << 0.0 << "nil";
    // An empty negative section falls back to the first one, and the minus sign comes back with
    // it.
    QTest::newRow("empty negative section") << "0.0;;\"nil\"" << -2.0 << "-2.0";
    // The section is chosen again after rounding: -0.001 becomes 0.00 at two decimals, so the
    // third section applies, not the empty second one.
    QTest::newRow("rounds to zero section") << "0.00;;\"zero\"" << -0.001 << "zero";
    QTest::newRow("rounded zero has no sign") << "0.0" << -0.04 << "0.0";
    QTest::newRow("optional digits, zero") << "#.##" << 0.0 << "";
    // "#" before the point leaves out a zero, so 0.5 gives ".5", whereas "0.##" would write "0.5".
    QTest::newRow("optional digits, half") << "#.##" << 0.5 << ".5";
    QTest::newRow("no point without decimals") << "0.##" << 1.0 << "1";
    QTest::newRow("optional decimals") << "0.##" << 1.25 << "1.25";
    QTest::newRow("optional decimals rounded") << "0.##" << 1.256 << "1.26";
    QTest::newRow("leading zeros") << "000" << 7.0 << "007";
    // Extra integer digits are never cut off; the places are a minimum. The decimals are still
    // rounded, so 123.45 becomes 123.5.
    QTest::newRow("more digits than places") << "00.0" << 123.45 << "123.5";
    // The double nearest to 2.675 lies slightly below it, so rounding its exact value would give
    // 2.67. Taking it to 15 digits first restores 2.675, which then rounds up to 2.68.
    QTest::newRow("15 digits: 2.675") << "0.00" << 2.675 << "2.68";
    QTest::newRow("15 digits: 1.005") << "0.00" << 1.005 << "1.01";
    QTest::newRow("half up 0.5") << "0" << 0.5 << "1";
    QTest::newRow("half up 2.5") << "0" << 2.5 << "3";
    // Halves go away from zero, so -2.5 becomes -3 and not -2.
    QTest::newRow("half up -2.5") << "0" << -2.5 << "-3";
    // Rounding comes before grouping: 999.5 becomes 1000 and only then gets its comma.
    QTest::newRow("carry into thousands") << "#,##0" << 999.5 << "1,000";
    QTest::newRow("carry past all nines") << "0.00" << 9.999 << "10.00";
    QTest::newRow("currency sign") << "$#,##0.00" << 1234.5 << "$1,234.50";
    // The minus sign goes before the whole text, ahead of a literal such as "$".
    QTest::newRow("minus leads") << "$#,##0.00" << -5.0 << "-$5.00";
    QTest::newRow("quoted text") << "'Total: '0" << 42.0 << "Total: 42";
    // A semicolon in quotes is text and doesn't split the mask into sections.
    QTest::newRow("semicolon quoted") << "\"a;b\"0" << 5.0 << "a;b5";
    // Literals between places stay where they are while the ten digits fill the zeros from the
    // right.
    QTest::newRow("phone literals") << "(000) 000-0000" << 5551234567.0 << "(555) 123-4567";
    QTest::newRow("hash thousands, zero") << "#,###" << 0.0 << "";
    QTest::newRow("no integer places") << ".00" << 12.5 << "12.50";
    QTest::newRow("no integer places, below 1") << ".00" << 0.5 << ".50";
    QTest::newRow("small rounds up") << "0.000" << 0.0005 << "0.001";
    QTest::newRow("small rounds away") << "0.00" << 0.004 << "0.00";
    // The percent sign is plain text here: the value is not multiplied by 100.
    QTest::newRow("percent literal") << "0%" << 5.0 << "5%";
    QTest::newRow("large") << "#,##0" << 1e15 << "1,000,000,000,000,000";
    // A mask with only literal text still shows the number, written behind the text.
    QTest::newRow("no placeholders") << "'n='" << 12.0 << "n=12";
    QTest::newRow("general") << "" << 1234.5 << "1234.5";
    // The sum is 0.30000000000000004 as a double; limiting it to 15 digits gives 0.3.
    QTest::newRow("general, 15 digits") << "" << 0.1 + 0.2 << "0.3";
    QTest::newRow("general, negative") << "" << -2.0 << "-2";
    // An empty first section counts as no mask, so the number is written in the general form.
    QTest::newRow("empty first section") << ";(0)" << 5.0 << "5";
    // Values that are not finite ignore the mask and give fixed words, with a minus sign for
    // negative infinity.
    QTest::newRow("not a number") << "0.00" << qQNaN() << "NAN";
    QTest::newRow("infinite") << "0.00" << -qInf() << "-INF";
}

void TestUclStrings::formatFloat()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(mask, value), expected);
}

// Exact decimals through the same masks: every digit counts, also past fifteen.
void TestUclStrings::formatDecimal_data()
{
    // The number arrives as text, so it never passes through a double on its way into the test.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("thousands") << "#,##0.00" << "1234567.891" << "1,234,567.89";
    QTest::newRow("negative") << "#,##0.00" << "-1234.5" << "-1,234.50";
    QTest::newRow("negative section") << "#,##0.00;(#,##0.00)" << "-1234.5" << "(1,234.50)";
    QTest::newRow("rounds to zero section") << "0.00;;\"zero\"" << "-0.001" << "zero";
    // A zero written with a minus sign shows none, as with a value that rounds to zero.
    QTest::newRow("negative zero") << "0.00" << "-0.00" << "0.00";
    QTest::newRow("half away, up") << "0.00" << "2.675" << "2.68";
    QTest::newRow("half away, odd") << "0.00" << "2.665" << "2.67";
    QTest::newRow("half away, negative") << "0.00" << "-2.665" << "-2.67";
    // Stays below the half because every digit is looked at. Taken to 15 digits it would become
    // 2.665 and wrongly round up to 2.67.
    QTest::newRow("below half") << "0.00" << "2.66499999999999999999" << "2.66";
    QTest::newRow("past fifteen digits") << "#,##0.00" << "12345678901234567.89" << "12,345,678,901,234,567.89";
    QTest::newRow("carry") << "#,##0" << "999.5" << "1,000";
    QTest::newRow("leading zeros in text") << "0.00" << "007.10" << "7.10";
    QTest::newRow("currency") << "$#,##0.00" << "-5" << "-$5.00";
    QTest::newRow("optional digits, zero") << "#.##" << "0.00" << "";
    // The same number that the general form of FormatFloat() shortens to 0.3 keeps its 17 decimals
    // here.
    QTest::newRow("general keeps digits") << "" << "0.30000000000000004" << "0.30000000000000004";
    // The general form drops trailing zeros after the point, and the point itself if nothing is
    // left behind it, but not the zeros of a whole number: -1200.00 gives "-1200".
    QTest::newRow("general drops zeros") << "" << "1234.5000" << "1234.5";
    QTest::newRow("general, whole") << "" << "-1200.00" << "-1200";
    QTest::newRow("general, zero") << "" << "-0.00" << "0";
    QTest::newRow("not a number") << "0.00" << "NaN" << "NAN";
    QTest::newRow("infinite") << "0.00" << "-Infinity" << "-INF";
}

void TestUclStrings::formatDecimal()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FormatDecimal(mask, text), expected);
}

namespace {

// Wraps an exact decimal for the rows below. The parsed result is dereferenced at once, so the
// text has to be a valid number.
QVariant decimal(const char *text)
{
    return QVariant::fromValue(*Decimal::fromText(QByteArrayView(text)));
}

} // namespace

// A cell's value through a field's display format: every kind of value a grid holds.
void TestUclStrings::formatValue_data()
{
    // The kind of the variant decides: numbers go through the number mask, dates through the date
    // mask, and text is formatted only if all of it reads as a number.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    const QString money = QStringLiteral("#,##0.00");
    const QString total = QStringLiteral("$#,##0.00");
    QTest::newRow("amount") << money << decimal("1234567.891") << "1,234,567.89";
    QTest::newRow("amount, negative") << money << decimal("-1234.5") << "-1,234.50";
    QTest::newRow("amount, zero") << money << decimal("0") << "0.00";
    QTest::newRow("amount, below a cent") << money << decimal("-0.004") << "0.00";
    QTest::newRow("amount, half cent up") << money << decimal("0.005") << "0.01";
    QTest::newRow("amount, half cent negative") << money << decimal("-2.665") << "-2.67";
    QTest::newRow("amount, largest") << money << decimal("922337203685477.58") << "922,337,203,685,477.58";
    QTest::newRow("amount, past the money range") << money << decimal("12345678901234567.891") << "12,345,678,901,234,567.89";
    // Sixteen digits ending in half a cent: a path through a 15-digit double would lose the last 5
    // before the rounding to cents.
    QTest::newRow("amount, past 15 digits") << money << decimal("1234567890123.455") << "1,234,567,890,123.46";
    QTest::newRow("amount, money value") << money << QVariant::fromValue(Money::fromCents(-125050)) << "-1,250.50";
    QTest::newRow("amount, integer") << money << QVariant(qlonglong(12)) << "12.00";
    // A double keeps the 15-digit rule of FormatFloat(), so 2.675 gives 2.68 here as well.
    QTest::newRow("amount, float") << money << QVariant(2.675) << "2.68";
    QTest::newRow("total") << total << decimal("1234.5") << "$1,234.50";
    QTest::newRow("total, negative") << total << decimal("-12") << "-$12.00";
    QTest::newRow("total, zero") << total << decimal("0.00") << "$0.00";
    QTest::newRow("sections, negative") << "#,##0.00;(#,##0.00);\"nil\"" << decimal("-5") << "(5.00)";
    // The value is not zero but rounds to 0.00, so it gets the zero section.
    QTest::newRow("sections, zero") << "#,##0.00;(#,##0.00);\"nil\"" << decimal("0.001") << "nil";
    QTest::newRow("count") << "#,##0" << QVariant(qlonglong(1234567)) << "1,234,567";
    QTest::newRow("count, zero") << "#,##0" << QVariant(0) << "0";
    // A blank in the mask is a literal and comes out before the number.
    QTest::newRow("count, leading blank") << " #,##0" << QVariant(qlonglong(1234)) << " 1,234";
    QTest::newRow("count of a decimal rounds") << "#,##0" << decimal("999.5") << "1,000";
    QTest::newRow("four decimals") << "#,##0.0000" << decimal("1.23456") << "1.2346";
    QTest::newRow("percent literal") << "#,##0.0%" << QVariant(45.0) << "45.0%";
    QTest::newRow("percent rounded") << "0.00%" << decimal("7.255") << "7.26%";
    QTest::newRow("null") << money << QVariant() << "";
    // A null that has a numeric type must also give an empty text, not "0.00".
    QTest::newRow("typed null") << money << QVariant(QMetaType::fromType<double>()) << "";
    QTest::newRow("text stays") << money << QVariant(QStringLiteral("n/a")) << "n/a";
    // Blanks around the number are ignored, but a group separator, as in the next row, makes it
    // ordinary text that is returned unchanged.
    QTest::newRow("number as text") << money << QVariant(QStringLiteral(" -1234.5 ")) << "-1,234.50";
    QTest::newRow("grouped text stays") << money << QVariant(QStringLiteral("1,234")) << "1,234";
    QTest::newRow("no mask") << QString() << QVariant(qlonglong(1234)) << "1234";

    const QVariant day = QDate(2026, 3, 5);
    const QVariant evening = QDateTime(QDate(2026, 12, 31), QTime(14, 7, 9));
    QTest::newRow("date") << "mm/dd/yyyy" << day << "03/05/2026";
    QTest::newRow("date, short") << "m/d/yy" << day << "3/5/26";
    QTest::newRow("date, upper case") << "MM/DD/YYYY hh:nn:ss" << evening << "12/31/2026 14:07:09";
    QTest::newRow("date and minutes") << "mm/dd/yyyy hh:nn" << evening << "12/31/2026 14:07";
    // "mm" means the month, except after an hour, where it means minutes. One mask here uses it
    // both ways: 12 for the month and 07 for the minutes.
    QTest::newRow("m after hour is minutes") << "MM/dd/yyyy hh:mm:ss" << evening << "12/31/2026 14:07:09";
    QTest::newRow("twelve hours") << "h:nn am/pm" << evening << "2:07 pm";
    // On the twelve-hour clock, half past midnight is 12:30, not 0:30. The marker's case follows
    // the mask: "AM/PM" gives "AM", "am/pm" in the row before gives "pm".
    QTest::newRow("midnight, twelve hours") << "hh:nn AM/PM" << QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 30))) << "12:30 AM";
    QTest::newRow("names") << "dddd, mmmm d, yyyy" << evening << "Thursday, December 31, 2026";
    QTest::newRow("short names") << "ddd dd-mmm-yyyy" << day << "Thu 05-Mar-2026";
    QTest::newRow("quoted text") << "'Due 'mm/dd" << evening << "Due 12/31";
    QTest::newRow("date of a date-time") << "mm/dd/yyyy" << evening << "12/31/2026";
    // An invalid date-time gives an empty text, as a null does.
    QTest::newRow("invalid date") << "mm/dd/yyyy" << QVariant(QDateTime()) << "";
}

void TestUclStrings::formatValue()
{
    QFETCH(QString, mask);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatValue(mask, value), expected);
}

// Amounts show alike wherever they appear: the money type's own texts and the number masks
// round and group the same way.
void TestUclStrings::amountMasksAgreeWithMoney()
{
    // Chosen around the half cent, where two rounding rules would part: "-0.0049" has to lose its
    // sign, "-0.005" has to become -0.01, and "999999.995" has to carry into a new group,
    // 1,000,000.00. The last one has more digits than a double can keep.
    for (const char *text : {"0", "-0.0049", "0.005", "-0.005", "2.675", "-1234.5", "999999.995", "922337203685477.5807"}) {
        const Money amount = *Money::fromDecimalText(QString::fromLatin1(text));
        QCOMPARE(FormatDecimal(QStringLiteral("#,##0.00"), QString::fromLatin1(text)), amount.format());
        QCOMPARE(FormatDecimal(QStringLiteral("$#,##0.00"), QString::fromLatin1(text)), amount.formatCurrency());
    }
}

void TestUclStrings::formatNumberText_data()
{
    // Text that isn't a number comes back as it was, so the routine can be used on mixed columns.
    // Text that is one is reformatted even with an empty mask, where "007" becomes "7".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "12.5" << "0.00" << "12.50";
    QTest::newRow("blanks around") << " 3 " << "000" << "003";
    QTest::newRow("word") << "abc" << "0.00" << "abc";
    QTest::newRow("empty") << "" << "0.00" << "";
    QTest::newRow("group separator is no number") << "1,234" << "0.00" << "1,234";
    QTest::newRow("empty mask") << "007" << "" << "7";
}

void TestUclStrings::formatNumberText()
{
    QFETCH(QString, text);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumberText(text, mask), expected);
}

void TestUclStrings::strToFloatDefault_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal") << "1.5" << 1.5;
    QTest::newRow("negative") << "-0.25" << -0.25;
    QTest::newRow("blanks") << " 2 " << 2.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // The odd value is the default that strToFloatDefault() passes in, and marks the refused
    // texts. The two places have to be changed together.
    QTest::newRow("word") << "abc" << -1234.5678;
    QTest::newRow("empty") << "" << -1234.5678;
    QTest::newRow("group separator") << "1,234" << -1234.5678;
    // The whole text has to be a number; a valid beginning such as "12" is not enough.
    QTest::newRow("trailing junk") << "12abc" << -1234.5678;
    QTest::newRow("nan") << "nan" << -1234.5678;
    QTest::newRow("inf") << "inf" << -1234.5678;
}

void TestUclStrings::strToFloatDefault()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(StrToFloatDefault(text, -1234.5678), expected);
}

void TestUclStrings::keepAlphaNumeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("claim number") << "AB-12 c/d" << "AB12cd";
    // Letters are judged by Unicode and not by ASCII: "ö" and "ß" stay, while the blank and the
    // euro sign go.
    QTest::newRow("accents kept") << QStringLiteral("Gr\u00f6\u00dfe 5\u20ac") << QStringLiteral("Gr\u00f6\u00dfe5");
    QTest::newRow("nothing left") << " -/. " << "";
    QTest::newRow("empty") << "" << "";
}

void TestUclStrings::keepAlphaNumeric()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(KeepAlphaNumeric(text), expected);
}

void TestUclStrings::maxValue()
{
    QCOMPARE(MaxValue({1.0, 5.0, 3.0}), 5.0);
    // With only negative numbers, a search that started from 0 would wrongly return 0.
    QCOMPARE(MaxValue({-2.0, -1.0}), -1.0);
    QCOMPARE(MaxValue({7.5}), 7.5);
    // An empty list has no largest value, so it is refused and not answered with some number.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, MaxValue({}));
}

void TestUclStrings::commaText_data()
{
    // These rows are checked in both directions, so only texts in the exact form that
    // MakeCommaText() writes belong here. Other readable spellings go to parseCommaText_data().
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("plain") << QStringList{"a", "b"} << "a,b";
    // A blank forces quotes because the parser also separates at blanks; unquoted, "Front Desk"
    // would come back as two items.
    QTest::newRow("blank") << QStringList{"Front Desk", "Yard"} << "\"Front Desk\",Yard";
    // Inner quotes are doubled, and the item gets an outer pair.
    QTest::newRow("quotes") << QStringList{"say \"hi\""} << "\"say \"\"hi\"\"\"";
    QTest::newRow("comma") << QStringList{"a,b"} << "\"a,b\"";
    QTest::newRow("empty item") << QStringList{"", "x"} << "\"\",x";
}

void TestUclStrings::commaText()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QCOMPARE(MakeCommaText(items), text);
    QCOMPARE(ParseCommaText(text), items);
}

void TestUclStrings::parseCommaText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    // These texts are only read, since writing the items again would give a different text: "a b"
    // would come back as "a,b".
    QTest::newRow("blank separates") << "a b" << QStringList{"a", "b"};
    QTest::newRow("blanks around") << " a , b " << QStringList{"a", "b"};
    // A comma announces another item even if nothing follows, so "a," has two items. Blanks beside
    // a comma, as in the row before, add none.
    QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
    QTest::newRow("empty between") << "a,,b" << QStringList{"a", "", "b"};
    // A missing closing quote is tolerated: the item runs to the end of the text, blanks included.
    QTest::newRow("unclosed quote") << "\"a b" << QStringList{"a b"};
}

void TestUclStrings::parseCommaText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(ParseCommaText(text), items);
}

void TestUclStrings::memoToken_data()
{
    // A token begins after the last comma or line feed before the caret, less one blank, and ends
    // at the caret. Positions count from 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("token");
    QTest::newRow("whole text") << "abc" << 3 << 0 << "abc";
    QTest::newRow("after comma and blank") << "a, bc" << 5 << 3 << "bc";
    QTest::newRow("after comma") << "a,bc" << 4 << 2 << "bc";
    QTest::newRow("after line feed") << "a\nbc" << 4 << 2 << "bc";
    // The line feed at 2 is the separator, so the carriage return before it needs no care of its
    // own.
    QTest::newRow("after CR LF") << "a\r\nbc" << 5 << 3 << "bc";
    // Just one blank after the comma is skipped; the second at position 3 belongs to the token.
    QTest::newRow("one blank skipped only") << "x,  y" << 5 << 3 << " y";
    QTest::newRow("caret inside token") << "ab,cd" << 4 << 3 << "c";
    // The blank lies behind the caret and must not be skipped, or the start at 3 would pass the
    // caret at 2.
    QTest::newRow("caret right after comma") << "a, " << 2 << 2 << "";
    QTest::newRow("caret after the blank") << "a, b" << 3 << 3 << "";
    QTest::newRow("empty") << "" << 0 << 0 << "";
}

void TestUclStrings::memoToken()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, start);
    QFETCH(QString, token);
    QCOMPARE(GetMemoTokenStart(text, caret), start);
    QCOMPARE(GetMemoCurrentToken(text, caret), token);
}

} // namespace test_ucl_strings

// Creates only a core application, so the tests run without a display; nothing here may use
// widgets.
QTEST_GUILESS_MAIN(test_ucl_strings::TestUclStrings)
#include "tst_uclstrings.moc"
