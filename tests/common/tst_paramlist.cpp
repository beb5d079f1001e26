/*
 * Checks a parameter list's storage, lookup and value conversions, its byte encoding and the
 * conversion between date-times and day counts. Most checks build a small list and read it back,
 * either directly or after an encode and decode. One helper list of mixed types feeds both the
 * full round trip and the truncation check. Slots whose names end in _data fill a table of rows,
 * and Qt Test runs the slot of the same name once for each row. Each slot builds its own lists, so
 * no order between tests matters.
 */
#include "common/decimal.h"
#include "common/money.h"
#include "common/paramlist.h"
#include "common/protocolerror.h"
#include "common/wirebuffer.h"

#include <QTest>

#include <cmath>

namespace tst_common_paramlist {

class TestParamList : public QObject
{
    Q_OBJECT

private:
    // Positions count here as well as names: the round trip reads index 1 as the empty string and
    // index 13 as the last item. An item inserted before the end shifts both, renames the fastAdd
    // entry and changes the expected count of 14.
    static ParamList everyType()
    {
        ParamList list;
        list.add(QStringLiteral("Text"), QStringLiteral("Grüße, \"quoted\"\n"));
        // A null QString still has to arrive as a String item that is not null, unlike the invalid
        // QVariant added further down.
        list.add(QStringLiteral("Empty"), QString());
        list.add(QStringLiteral("Big"), qint64(-9'000'000'000'000'000'000));
        list.add(QStringLiteral("Small"), 42);
        list.add(QStringLiteral("Yes"), true);
        list.add(QStringLiteral("No"), false);
        list.add(QStringLiteral("Price"), 1234.5678);
        list.add(QStringLiteral("When"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 999)));
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end: three raw bytes, a space and six letters make 10.
        list.add(QStringLiteral("Stream"), QByteArray("\x00\x01\xff binary", 10));
        list.add(QStringLiteral("Nothing"), QVariant());
        list.addNull(QStringLiteral("OutId"), ParamType::Integer, ParamDirection::Output);
        list.add(QStringLiteral("Both"), QStringLiteral("x"), ParamDirection::InputOutput);
        // Goes in as Money and comes back as Decimal: -123456 cents must read as the text -1234.56
        // and convert back to the same Money.
        list.add(QStringLiteral("Amount"), QVariant::fromValue(Money::fromCents(-123456)));
        list.fastAdd(7);
        return list;
    }

private Q_SLOTS:
    void roundTripKeepsEveryTypeAndDirection()
    {
        const ParamList list = everyType();
        const ParamList decoded = ParamList::decode(list.encode());
        // Equality alone would also hold if both lists were wrong in the same way, so the values
        // are then checked one by one against literals.
        QCOMPARE(decoded, list);
        QCOMPARE(decoded.count(), 14);

        QCOMPARE(decoded.asString("Text"), QStringLiteral("Grüße, \"quoted\"\n"));
        QCOMPARE(decoded.at(1).type(), ParamType::String);
        QVERIFY(!decoded.at(1).isNull());
        QCOMPARE(decoded.asInteger("Big"), qint64(-9'000'000'000'000'000'000));
        QCOMPARE(decoded.asInteger("Small"), qint64(42));
        QCOMPARE(decoded.asBoolean("Yes"), true);
        // The default is the opposite of the stored value, so an entry lost on the way would show
        // up as true.
        QCOMPARE(decoded.asBoolean("No", true), false);
        QCOMPARE(decoded.asFloat("Price"), 1234.5678);
        QCOMPARE(decoded.asDateTime("When"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 999)));
        QCOMPARE(decoded.asBytes("Stream"), QByteArray("\x00\x01\xff binary", 10));
        QCOMPARE(decoded.find("Nothing")->type(), ParamType::Null);

        // A null output parameter must keep its declared type, so it comes back as Integer and not
        // as Null.
        const ParamItem *out = decoded.find("OutId");
        QVERIFY(out);
        QVERIFY(out->isNull());
        QCOMPARE(out->type(), ParamType::Integer);
        QCOMPARE(out->direction(), ParamDirection::Output);
        QCOMPARE(decoded.find("Both")->direction(), ParamDirection::InputOutput);
        // An amount crosses as its decimal text, never as a double.
        QCOMPARE(decoded.find("Amount")->type(), ParamType::Decimal);
        QCOMPARE(decoded.asString("Amount"), QStringLiteral("-1234.56"));
        QCOMPARE(decoded.value("Amount").value<Decimal>().toMoney(), std::optional<Money>(Money::fromCents(-123456)));
        QCOMPARE(decoded.at(13).name(), QStringLiteral("FastAdd13"));
    }

    void dateTimeKeepsTheExactDayCount()
    {
        // The session keys hash the raw double, so it must cross unchanged, not via QDateTime.
        const double raw = 45000.572998715283;
        ParamList list;
        // The item starts as an untyped null; setDayCount gives it both the value and the DateTime
        // type. The raw number lies about 0.00045 ms past 13:45:07.089, so a detour through
        // QDateTime, which holds whole milliseconds, would change it.
        list.add(QStringLiteral("CONNECTTIME"), QVariant()).setDayCount(raw);
        const ParamList decoded = ParamList::decode(list.encode());
        QCOMPARE(decoded.at(0).type(), ParamType::DateTime);
        const double back = decoded.at(0).toDayCount();
        // Compares the bytes because QCOMPARE on doubles accepts tiny differences, and a single
        // changed bit would already change a hash.
        QCOMPARE(std::memcmp(&back, &raw, sizeof raw), 0);
    }

    // The number in a generated name is the item's index, not a count of unnamed items: with Named
    // at index 1, the next fastAdd gives FastAdd2. A null value takes up a position like any
    // other.
    void fastAddNamesByPosition()
    {
        ParamList list;
        list.fastAdd(QStringLiteral("first"));
        list.add(QStringLiteral("Named"), 1);
        list.fastAdd(QStringLiteral("third"));
        list.fastAdd(QVariant());
        QCOMPARE(list.at(0).name(), QStringLiteral("FastAdd0"));
        QCOMPARE(list.at(1).name(), QStringLiteral("Named"));
        QCOMPARE(list.at(2).name(), QStringLiteral("FastAdd2"));
        QCOMPARE(list.at(3).name(), QStringLiteral("FastAdd3"));
        QCOMPARE(list.asString("fastadd2"), QStringLiteral("third"));
    }

    // Adding a name twice keeps both items. A lookup by name stops at the first, so CARID reads
    // 10, and the 20 can be reached by index.
    void lookupIgnoresCaseAndFirstWins()
    {
        ParamList list;
        list.add(QStringLiteral("CarId"), 10);
        list.add(QStringLiteral("CARID"), 20);
        list.add(QStringLiteral("Straße"), QStringLiteral("x"));
        QCOMPARE(list.indexOf("carid"), 0);
        QCOMPARE(list.asInteger("CARID"), qint64(10));
        // Case is matched character by character: ß is not expanded to SS, so STRASSE misses while
        // STRAßE finds index 2.
        QCOMPARE(list.indexOf(QStringLiteral("STRASSE")), -1);
        QCOMPARE(list.indexOf(QStringLiteral("STRAßE")), 2);
        QCOMPARE(list.indexOf("missing"), -1);
        QCOMPARE(list.asInteger("missing", -1), qint64(-1));
        // An index past the end, here 5 in a list of three, yields the default just as a missing
        // name does.
        QCOMPARE(list.asString(5, QStringLiteral("dflt")), QStringLiteral("dflt"));
        QCOMPARE(list.asInteger(1), qint64(20));

        // Overwrites the first match instead of appending, so the count stays 3 and index 0
        // changes from 10 to 30.
        list.set(QStringLiteral("carID"), 30);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.asInteger(0), qint64(30));
    }

    // Each row gives a value and what the four getters must return for it. A null, or a value that
    // has no reading in the requested type, falls back to the caller's default.
    void getterConversions_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<qint64>("asInteger");
        QTest::addColumn<bool>("asBoolean");
        QTest::addColumn<double>("asFloat");

        // Defaults in the getters below: "D", -1, true, -1.5.
        QTest::newRow("integer") << QVariant(qint64(12)) << "12" << qint64(12) << true << 12.0;
        QTest::newRow("zero") << QVariant(0) << "0" << qint64(0) << false << 0.0;
        // Numeric parsing ignores the surrounding spaces, while the string getter returns them
        // untouched.
        QTest::newRow("numeric text") << QVariant(QStringLiteral(" 17 ")) << " 17 " << qint64(17) << true << 17.0;
        QTest::newRow("text true") << QVariant(QStringLiteral("TRUE")) << "TRUE" << qint64(-1) << true << -1.5;
        QTest::newRow("text false") << QVariant(QStringLiteral("false")) << "false" << qint64(-1) << false << -1.5;
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << "abc" << qint64(-1) << true << -1.5;
        QTest::newRow("boolean") << QVariant(false) << "False" << qint64(0) << false << 0.0;
        // Halves round up: 2.5 gives 3, and 12.50 further down gives 13, where rounding to even
        // would give 2 and 12.
        QTest::newRow("float") << QVariant(2.5) << "2.5" << qint64(3) << true << 2.5;
        // Far outside the range of qint64, so the integer getter returns its default instead of a
        // wrapped or clamped number.
        QTest::newRow("huge float") << QVariant(1e300) << "1e+300" << qint64(-1) << true << 1e300;
        QTest::newRow("null") << QVariant() << "D" << qint64(-1) << true << -1.5;
        QTest::newRow("typed null") << QVariant(QMetaType(QMetaType::Int)) << "D" << qint64(-1) << true << -1.5;
        // Bytes read as text but are not parsed as a number, even when they hold digits.
        QTest::newRow("bytes") << QVariant(QByteArray("42")) << "42" << qint64(-1) << true << -1.5;
        QTest::newRow("decimal") << QVariant::fromValue(*Decimal::fromText("12.50")) << "12.50" << qint64(13) << true << 12.5;
        // The text keeps its sign and both decimals, yet the value counts as zero and therefore as
        // false, although the default is true.
        QTest::newRow("decimal zero") << QVariant::fromValue(*Decimal::fromText("-0.00")) << "-0.00" << qint64(0) << false << 0.0;
    }

    void getterConversions()
    {
        QFETCH(QVariant, value);
        ParamList list;
        list.add(QStringLiteral("V"), value);
        QTEST(list.asString("V", QStringLiteral("D")), "asString");
        QTEST(list.asInteger("V", -1), "asInteger");
        QTEST(list.asBoolean("V", true), "asBoolean");
        QTEST(list.asFloat("V", -1.5), "asFloat");
    }

    // The type comes from the variant's own type, so a typed null keeps it and only an invalid
    // variant becomes Null.
    void typeFromVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ParamType>("type");
        QTest::addColumn<bool>("isNull");

        QTest::newRow("int") << QVariant(1) << ParamType::Integer << false;
        QTest::newRow("uint") << QVariant(1u) << ParamType::Integer << false;
        QTest::newRow("qlonglong") << QVariant(qlonglong(1)) << ParamType::Integer << false;
        QTest::newRow("double") << QVariant(1.0) << ParamType::Float << false;
        QTest::newRow("float") << QVariant(1.0f) << ParamType::Float << false;
        QTest::newRow("bool") << QVariant(true) << ParamType::Boolean << false;
        QTest::newRow("string") << QVariant(QStringLiteral("s")) << ParamType::String << false;
        QTest::newRow("date") << QVariant(QDate(2020, 1, 1)) << ParamType::DateTime << false;
        QTest::newRow("datetime") << QVariant(QDateTime::currentDateTime()) << ParamType::DateTime << false;
        QTest::newRow("bytes") << QVariant(QByteArray("b")) << ParamType::Bytes << false;
        QTest::newRow("decimal") << QVariant::fromValue(Decimal()) << ParamType::Decimal << false;
        QTest::newRow("money") << QVariant::fromValue(Money::fromCents(5)) << ParamType::Decimal << false;
        QTest::newRow("invalid") << QVariant() << ParamType::Null << true;
        QTest::newRow("typed null string") << QVariant(QMetaType(QMetaType::QString)) << ParamType::String << true;
        QTest::newRow("typed null date") << QVariant(QMetaType(QMetaType::QDateTime)) << ParamType::DateTime << true;
        // Unlike a null QString, which counts as empty text, an invalid QDateTime counts as a null
        // value.
        QTest::newRow("invalid datetime") << QVariant(QDateTime()) << ParamType::DateTime << true;
    }

    void typeFromVariant()
    {
        QFETCH(QVariant, value);
        const ParamItem item(QStringLiteral("x"), value);
        QTEST(item.type(), "type");
        QTEST(item.isNull(), "isNull");
        // Repeats both checks after a round trip, since type and null flag have to survive the
        // wire too.
        const ParamList decoded = ParamList::decode([&] { ParamList l; l.add(QStringLiteral("x"), value); return l.encode(); }());
        QTEST(decoded.at(0).type(), "type");
        QTEST(decoded.at(0).isNull(), "isNull");
    }

    // A day count is the number of days since 30 December 1899, with the time of day as the
    // fraction.
    void dayCount_data()
    {
        QTest::addColumn<double>("dayCount");
        QTest::addColumn<QDateTime>("dateTime");

        QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("noon next day") << 1.5 << QDateTime(QDate(1899, 12, 31), QTime(12, 0));
        // The fraction runs forward from midnight even below zero: the whole part -1 gives 29
        // December and 0.25 gives 06:00. Plain subtraction would end at 18:00 on the 28th.
        QTest::newRow("before epoch") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        QTest::newRow("leap day") << 45351.75 << QDateTime(QDate(2024, 2, 29), QTime(18, 0));
        QTest::newRow("millisecond") << 45000.0 + 1.0 / 86400000.0 << QDateTime(QDate(2023, 3, 15), QTime(0, 0, 0, 1));
        // One millisecond short of midnight; sloppy rounding would tip it into the next day.
        QTest::newRow("last ms of day") << 45000.0 + 86399999.0 / 86400000.0 << QDateTime(QDate(2023, 3, 15), QTime(23, 59, 59, 999));
        QTest::newRow("first year") << -693593.0 << QDateTime(QDate(1, 1, 1), QTime(0, 0));
        QTest::newRow("last year") << 2958465.5 << QDateTime(QDate(9999, 12, 31), QTime(12, 0));
    }

    void dayCount()
    {
        QFETCH(double, dayCount);
        QFETCH(QDateTime, dateTime);
        QCOMPARE(fromDayCount(dayCount), dateTime);
        QCOMPARE(toDayCount(dateTime), dayCount);
    }

    // The two finite values lie exactly one day outside the accepted range, which ends at 2958465
    // and starts at -693593.
    void dayCountRejectsWhatNoDateIs_data()
    {
        QTest::addColumn<double>("dayCount");
        QTest::newRow("nan") << qQNaN();
        QTest::newRow("infinity") << qInf();
        QTest::newRow("year 10000") << 2958466.0;
        QTest::newRow("year 0") << -693594.0;
    }

    void dayCountRejectsWhatNoDateIs()
    {
        QFETCH(double, dayCount);
        QVERIFY(!fromDayCount(dayCount).isValid());
        QVERIFY(!isValidDayCount(dayCount));
    }

    void decodeRejects_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Builds a list of one item named n: a 32-bit count, the type byte, the flags byte, the
        // name and then the raw value. With the frame well formed, the row's own fault is what
        // decode has to catch.
        const auto item = [](quint8 type, quint8 flags, QByteArrayView value) {
            QByteArray out;
            WireWriter writer(out);
            writer.u32(1);
            writer.u8(type);
            writer.u8(flags);
            writer.text(u"n");
            out.append(value);
            return out;
        };
        QByteArray nanBytes;
        WireWriter(nanBytes).f64(qQNaN());

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short count") << QByteArray("\x01\x00", 2);
        // Claims 16,777,215 items with six bytes left, which must fail before anything is reserved
        // on the strength of the count.
        QTest::newRow("count beyond the bytes") << QByteArray("\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00", 10);
        QTest::newRow("count beyond the cap") << QByteArray("\xff\xff\xff\xff", 4);
        QTest::newRow("unknown type") << item(7, 0, "");
        QTest::newRow("type past the last") << item(9, 0, "");
        // The literal is split so that the digit is not read as part of the hex escape before it.
        // Four length bytes and five characters make 9.
        QTest::newRow("decimal that is no number") << item(8, 0, QByteArray("\x05\x00\x00\x00" "1,000", 9));
        QTest::newRow("decimal in float notation") << item(8, 0, QByteArray("\x03\x00\x00\x00" "1e5", 7));
        // Eight zero bytes are a well-formed integer, which leaves the flags as the reason for
        // refusal.
        QTest::newRow("unknown direction") << item(2, 3, QByteArray(8, '\0'));
        QTest::newRow("unknown flag") << item(2, 0x40, QByteArray(8, '\0'));
        QTest::newRow("null type with a value") << item(0, 0, "");
        QTest::newRow("Boolean 2") << item(3, 0, "\x02");
        QTest::newRow("NaN date-time") << item(5, 0, nanBytes);
        QTest::newRow("string longer than the buffer") << item(1, 0, QByteArray("\xff\xff\xff\x7f", 4));
        // Flag 0x80 goes with the null type, as the row without it is refused; here it leaves the
        // extra byte as the fault.
        QTest::newRow("trailing byte") << item(0, 0x80, "x");
        QTest::newRow("name length lies") << QByteArray("\x01\x00\x00\x00\x01\x00\xff\xff\xff\xff", 10);
    }

    void decodeRejects()
    {
        QFETCH(QByteArray, data);
        QVERIFY_THROWS_EXCEPTION(ProtocolError, ParamList::decode(data));
    }

    // Cuts the encoding at each length from zero to one byte short of the whole. The view still
    // points into the full buffer, so decode has to respect the view's length and not what lies
    // behind it.
    void everyTruncationIsAnError()
    {
        const QByteArray data = everyType().encode();
        for (qsizetype length = 0; length < data.size(); ++length) {
            try {
                ParamList::decode(QByteArrayView(data).first(length));
                QFAIL(qPrintable(QStringLiteral("a prefix of %1 bytes decoded").arg(length)));
            } catch (const ProtocolError &) {
            }
        }
    }
};

} // namespace tst_common_paramlist

// Runs the tests under a QCoreApplication, with no display needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_common_paramlist::TestParamList)
#include "tst_paramlist.moc"
