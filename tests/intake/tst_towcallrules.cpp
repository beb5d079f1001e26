// The tow-call board's rules without a window: what each find makes of the typed text (too
// short, "~", quotes, a "%" typed into an item find widening it, call numbers digits only), the colours by
// call status and by truck and vehicle progress, and the step statements.
#include "intake/towcallrules.h"

#include <QTest>

// Qt's meta-type system carries the enum between addColumn and QFETCH below. The macro specialises
// a Qt template, so it has to stand here, outside the namespaces.
Q_DECLARE_METATYPE(TowCallRules::Find)

namespace tst_towcallrules {

using namespace TowCallRules;

// Qt Test runs each "_data" slot first and then calls the slot of the same name once per row. The
// slots share no members, so they can be added, moved or removed without touching each other.
class TestTowCallRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per typed text. Rows that end ignored or refused leave condition, value and caption
    // blank, because finds() stops before it compares them.
    void finds_data()
    {
        QTest::addColumn<Find>("find");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("caption");

        // The outcomes travel as plain int, so the column needs no meta-type of its own; finds()
        // casts the result the same way.
        const int ign = TFindResult::Ignored, ref = TFindResult::Refused, acc = TFindResult::Accepted;
        // Blanks around the number are dropped, and the value is bound as a number: " 42 " becomes
        // qint64 42 and the caption "ID = 42".
        QTest::newRow("call number") << Find::CallNumber << QStringLiteral(" 42 ") << acc << QStringLiteral("ID = :FindValue")
                                     << QVariant(qint64(42)) << QStringLiteral("ID = 42");
        QTest::newRow("call number with letters") << Find::CallNumber << QStringLiteral("12a") << ref << QString() << QVariant()
                                                  << QString();
        // Digits only: the blanks, letters and "=" make the whole text refused, and nothing is cut
        // down to the leading 1.
        QTest::newRow("call number as SQL") << Find::CallNumber << QStringLiteral("1 or 1=1") << ref << QString()
                                            << QVariant() << QString();
        QTest::newRow("call number signed") << Find::CallNumber << QStringLiteral("-3") << ref << QString() << QVariant()
                                            << QString();
        // An empty call number is refused with a message, while a blank call type further down is
        // quietly ignored.
        QTest::newRow("call number empty") << Find::CallNumber << QString() << ref << QString() << QVariant() << QString();
        // The call type must match as a whole, with no "%" added. The value is bound in upper
        // case, while the caption keeps what was typed.
        QTest::newRow("call type") << Find::CallType << QStringLiteral("Accident") << acc
                                   << QStringLiteral("Upper(CALL_TYPE) = Upper(:FindValue)") << QVariant(QStringLiteral("ACCIDENT"))
                                   << QStringLiteral("CALL_TYPE ~ Accident");
        QTest::newRow("call type blank") << Find::CallType << QStringLiteral("  ") << ign << QString() << QVariant() << QString();
        QTest::newRow("vendor contains") << Find::CallerVendor << QStringLiteral("club") << acc
                                         << QStringLiteral("Upper(VENDOR_NAME) Like :FindValue")
                                         << QVariant(QStringLiteral("%CLUB%")) << QStringLiteral("club in VENDOR_NAME");
        // The leading "~" turns Like into Not Like and is taken off before the value is built, so
        // "~club" binds the same "%CLUB%" as "club". The caption does not show the difference.
        QTest::newRow("vendor not containing") << Find::CallerVendor << QStringLiteral("~club") << acc
                                               << QStringLiteral("Upper(VENDOR_NAME) Not Like :FindValue")
                                               << QVariant(QStringLiteral("%CLUB%")) << QStringLiteral("club in VENDOR_NAME");
        QTest::newRow("vendor too short") << Find::CallerVendor << QStringLiteral("ab") << ref << QString() << QVariant()
                                          << QString();
        // Here a typed "%" or "_" stands for itself and gets a backslash: "50%_off" becomes
        // %50\%\_OFF% between the two added wildcards. The invoice row below shows the other
        // behaviour.
        QTest::newRow("description wildcards literal")
            << Find::CallDescription << QStringLiteral("50%_off") << acc << QStringLiteral("Upper(CALL_DESC) Like :FindValue")
            << QVariant(QStringLiteral("%50\\%\\_OFF%")) << QStringLiteral("50%_off in CALL_DESC");
        // The value keeps the typed case, since the statement itself applies upper() to both
        // sides.
        QTest::newRow("vin") << Find::Vin << QStringLiteral("1hg") << acc
                             << QStringLiteral("(id in (select tow_call_id from pl_tow_call_details where upper(vin) like "
                                               "upper(:FindValue)))")
                             << QVariant(QStringLiteral("%1hg%")) << QStringLiteral("VIN has '%1hg%'");
        // The bound value keeps the single quote as typed; only the caption, written like an SQL
        // literal, doubles it.
        QTest::newRow("plate with quote") << Find::LicensePlate << QStringLiteral("O'B1") << acc
                                          << QStringLiteral("(id in (select tow_call_id from pl_tow_call_details where "
                                                            "upper(license_plate_num) like upper(:FindValue)))")
                                          << QVariant(QStringLiteral("%O'B1%")) << QStringLiteral("Lic.Plate has '%O''B1%'");
        // Two characters are refused even with a "%" among them, whereas the blank claim number in
        // the last row is ignored.
        QTest::newRow("claim with percent") << Find::ClaimNumber << QStringLiteral("7%") << ref << QString() << QVariant()
                                            << QString();
        // The inner "%" is left unescaped and works as a wildcard, so %IN%9% also matches an
        // invoice number such as IN-2019.
        QTest::newRow("invoice percent widens") << Find::InvoiceNumber << QStringLiteral("IN%9") << acc
                                                 << QStringLiteral("(id in (select tow_call_id from pl_tow_call_details where "
                                                                   "upper(invoice_num) like upper(:FindValue)))")
                                                 << QVariant(QStringLiteral("%IN%9%")) << QStringLiteral("Invoice # has '%IN%9%'");
        QTest::newRow("claim blank does nothing") << Find::ClaimNumber << QString() << ign << QString() << QVariant() << QString();
    }

    // Checks one row in stages: the outcome for every row, the message for refused ones, and
    // condition, value and caption for accepted ones.
    void finds()
    {
        QFETCH(Find, find);
        QFETCH(QString, input);
        QFETCH(int, outcome);
        QFETCH(QString, condition);
        QFETCH(QVariant, value);
        QFETCH(QString, caption);
        const TFindResult r = BuildFind(find, input, 7);
        QCOMPARE(int(r.Outcome), outcome);
        // A refusal has to tell the user why. An ignored input makes no such promise, so its
        // message is not looked at.
        if (outcome == TFindResult::Refused)
            QVERIFY(!r.Message.isEmpty());
        if (outcome != TFindResult::Accepted)
            return;
        QCOMPARE(r.Condition, condition);
        // The typed text reaches the statement only as this parameter, which is why it is compared
        // apart from the condition.
        QCOMPARE(r.Params.value(ValueParam), value);
        QCOMPARE(r.Caption, caption);
        // Typed text never enters the condition.
        QVERIFY(!r.Condition.contains(input.trimmed(), Qt::CaseInsensitive) || input.trimmed().size() < 3);
    }

    // The minimum named in the message depends on the find: 3 characters for vendor and VIN, 1 for
    // the call number.
    void shortInputsNameTheirMinimum()
    {
        QCOMPARE(BuildFind(Find::CallerVendor, QStringLiteral("ab"), 1).Message,
                 QStringLiteral("Filter String Too Short!  Minimum Size is 3"));
        QCOMPARE(BuildFind(Find::CallNumber, QString(), 1).Message, QStringLiteral("Filter String Too Short!  Minimum Size is 1"));
        QCOMPARE(BuildFind(Find::Vin, QStringLiteral("1H"), 1).Message, QStringLiteral("Filter String Too Short!  Minimum Size is 3"));
    }

    // This find binds the pool as a second parameter next to the typed value, so the pool handed
    // to BuildFind, here 7, has to come back out in Params.
    void policeReportStaysInThePool()
    {
        const TFindResult r = BuildFind(Find::PoliceReport, QStringLiteral("PR-77"), 7);
        QCOMPARE(r.Params.value(PoolParam).toInt(), 7);
        QVERIFY(r.Condition.contains(QStringLiteral("pool_id=:FindPool")));
        QCOMPARE(r.Caption, QStringLiteral("Police Report has '%PR-77%'"));
    }

    // Calls holding for their trucks are left out of a find by name of status, and calls that ask
    // for no truck must not be caught by the same condition.
    void findStatementLeavesOutOnlyHoldingCalls()
    {
        QVERIFY(ServerFindSql().contains(QStringLiteral("upper(tow_call_status)<>'CALL_HOLDING'")));
        QVERIFY(!ServerFindSql().contains(QStringLiteral("CALL_NO_TRUCKS_REQUESTED")));
        QCOMPARE(ClosedCondition(false), QStringLiteral("closed_date is null"));
        QCOMPARE(ClosedCondition(true), QStringLiteral("closed_date is not null"));
    }

    void statusColours_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("font");
        QTest::newRow("holding") << QStringLiteral("CALL_HOLDING") << QColor(255, 183, 183) << QColor(0, 0, 128);
        // The status is matched without regard to case or surrounding blanks.
        QTest::newRow("dispatched, lower case, blanks") << QStringLiteral(" truck_dispatched ") << QColor(223, 0, 0)
                                                        << QColor(255, 255, 255);
        QTest::newRow("en route") << QStringLiteral("TRUCK_ENROUTE") << QColor(255, 255, 183) << QColor(0, 0, 128);
        QTest::newRow("on scene") << QStringLiteral("TRUCK_ONSCENE") << QColor(168, 211, 255) << QColor(0, 0, 128);
        QTest::newRow("in tow") << QStringLiteral("CAR_INTOW") << QColor(164, 249, 206) << QColor(0, 0, 128);
        QTest::newRow("arrived") << QStringLiteral("CAR_ARRIVED") << QColor(234, 0, 234) << QColor(255, 255, 255);
    }

    void statusColours()
    {
        QFETCH(QString, status);
        QFETCH(QColor, back);
        QFETCH(QColor, font);
        const TStatusColour *c = StatusColour(status);
        // StatusColour answers a pointer that is null for a status without colours. QVERIFY leaves
        // the slot in that case, before the pointer is read.
        QVERIFY(c);
        QCOMPARE(c->Back, back);
        QCOMPARE(c->Font, font);
        // The background of a selected row is the same navy for every status listed, so it needs
        // no column.
        QCOMPARE(c->SelectedBack, QColor(0, 0, 128));
    }

    void statusesWithoutColour()
    {
        QVERIFY(!StatusColour(QStringLiteral("CALL_CANCELED")));
        QVERIFY(!StatusColour(QStringLiteral("CALL_NO_TRUCKS_REQUESTED")));
        QVERIFY(!StatusColour(QString()));
    }

    void truckProgress_data()
    {
        QTest::addColumn<QList<bool>>("flags"); // dispatched, en route, on scene, cleared, cars in tow, arrived, cleared
        QTest::addColumn<int>("progress");
        // The numbers run from 1, nothing yet, to 6, cars arrived; 0 is kept for rows that show no
        // progress.
        QTest::newRow("nothing yet") << QList<bool>{0, 0, 0, 0, 0, 0, 0} << 1;
        QTest::newRow("dispatched only") << QList<bool>{1, 0, 0, 0, 0, 0, 0} << 2;
        QTest::newRow("en route") << QList<bool>{1, 1, 0, 0, 0, 0, 0} << 3;
        QTest::newRow("on scene") << QList<bool>{1, 1, 1, 0, 0, 0, 0} << 4;
        QTest::newRow("cars in tow") << QList<bool>{1, 1, 1, 0, 1, 0, 0} << 5;
        QTest::newRow("cars arrived") << QList<bool>{1, 1, 1, 0, 1, 1, 0} << 6;
        // Either clearing, the truck's or the cars', ends the progress at 0 whatever the other
        // flags say.
        QTest::newRow("truck cleared") << QList<bool>{1, 1, 1, 1, 1, 1, 0} << 0;
        QTest::newRow("cars cleared") << QList<bool>{1, 1, 1, 0, 1, 1, 1} << 0;
        // A later step without the earlier one fits no stage, so it gives 0 and not 3.
        QTest::newRow("en route without dispatch") << QList<bool>{0, 1, 0, 0, 0, 0, 0} << 0;
    }

    void truckProgress()
    {
        QFETCH(QList<bool>, flags);
        QFETCH(int, progress);
        QCOMPARE(TruckProgress(flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], flags[6]), progress);
    }

    // VehicleProgress takes in tow, arrived and cleared, and its number feeds ProgressColour. Both
    // helpers share one scale with TruckProgress, so in tow has the colour of CAR_INTOW and 2 the
    // red of TRUCK_DISPATCHED.
    void progressColours()
    {
        QCOMPARE(ProgressColour(VehicleProgress(true, false, false)), QColor(164, 249, 206));
        QCOMPARE(ProgressColour(VehicleProgress(true, true, false)), QColor(234, 0, 234));
        QVERIFY(ProgressWhiteFont(VehicleProgress(true, true, false)));
        // An invalid QColor means "no colour": it is the answer for a cleared vehicle as well as
        // for one not yet in tow.
        QVERIFY(!ProgressColour(VehicleProgress(true, true, true)).isValid());
        QVERIFY(!ProgressColour(VehicleProgress(false, false, false)).isValid());
        QCOMPARE(ProgressColour(2), QColor(223, 0, 0));
        QVERIFY(ProgressWhiteFont(2));
        QVERIFY(!ProgressWhiteFont(4));
    }

    // The flag tells whether the step is already done: false gives "Set" and writes the stamp,
    // true gives "Clear" and writes null.
    void steps()
    {
        QCOMPARE(StepCaption(false, QStringLiteral("En-Route")), QStringLiteral("Set En-Route"));
        QCOMPARE(StepCaption(true, QStringLiteral("En-Route")), QStringLiteral("Clear En-Route"));
        QCOMPARE(StepSql(QStringLiteral("pl_tow_call_trucks"), QStringLiteral("enroute_date"), false),
                 QStringLiteral("update pl_tow_call_trucks set enroute_date = :stamp where id = :id"));
        QCOMPARE(StepSql(QStringLiteral("pl_tow_call_details"), QStringLiteral("arrived_date"), true),
                 QStringLiteral("update pl_tow_call_details set arrived_date = null where id = :id"));
        // StepSql answers an empty statement for a table and column that are no step, so a caller
        // has to check for empty before running it.
        QVERIFY(StepSql(QStringLiteral("pl_tow_call_details"), QStringLiteral("dispatch_date"), false).isEmpty());
        QVERIFY(StepSql(QStringLiteral("pl_tow_call"), QStringLiteral("closed_date"), false).isEmpty());
    }
};

} // namespace tst_towcallrules

// QColor needs no application object, so the rules run without one. The moc include has to follow
// because the Q_OBJECT class is declared in a .cpp.
QTEST_APPLESS_MAIN(tst_towcallrules::TestTowCallRules)
#include "tst_towcallrules.moc"
