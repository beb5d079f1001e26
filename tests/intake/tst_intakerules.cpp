// The intake rules without a window: the phone search key, the order of the wizard's step checks
// (only the last failing one is reported), what a VIN decode writes, the dates statement, and the
// findings of an assignment's acceptance (the ACV test, the order of the lines, the only plan).
#include "intake/intakerules.h"

#include <QTest>

namespace tst_intakerules {

// Slots that end in _data fill a table, and Qt Test then runs the slot of the same name once per
// row. The names and types in QFETCH must match the addColumn calls, so change both together.
// Slots without a table run once and build their input in place.
class TestIntakeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Digits stay and so does the decimal separator; blanks, letters, brackets, dashes and the
    // plus sign go. So "555-CALL-NOW 12" leaves 555 and 12, joined to 55512, and a text of blanks
    // alone leaves an empty key.
    void phoneSearchKeepsTheDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("search");
        QTest::newRow("parentheses, blanks, dash") << "(555) 123-4567" << "5551234567";
        QTest::newRow("plus and blanks around") << "  +1 555 123 4567 " << "15551234567";
        QTest::newRow("letters dropped") << "555-CALL-NOW 12" << "55512";
        QTest::newRow("decimal separator kept") << "555.123.4567" << "555.123.4567";
        QTest::newRow("nothing") << "   " << "";
    }

    void phoneSearchKeepsTheDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, search);
        // The separator is an argument, given here as a dot, which is why the row "555.123.4567"
        // comes back unchanged.
        QCOMPARE(PhoneSearchText(typed, QLatin1Char('.')), search);
    }

    // The rows with two or more failing fields fix the order of the checks, because a later
    // failure replaces an earlier one. Step 1 goes office, representative, policy; step 4 ends
    // with the name and has the city after the state. Reordering the checks changes which message
    // the user sees.
    void stepChecksReportTheLastFailing_data()
    {
        QTest::addColumn<int>("step");
        // The ids in the rows are wrapped in qint64 because Qt Test matches the type of each value
        // to its column, and a bare 0 would be an int.
        QTest::addColumn<qint64>("office");
        QTest::addColumn<qint64>("representative");
        QTest::addColumn<int>("requirePolicy");
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QStringList>("location"); // state, city, address, name
        QTest::addColumn<QString>("message");
        // A location that passes every check. The order matters, since the test reads the entries
        // by index: state, city, address, name.
        const QStringList full{"FL", "Tampa", "1 Main St", "Ace Body"};
        QTest::newRow("no ids: both, no policy test") << 1 << qint64(0) << qint64(0) << 1 << "" << full
                                                      << "REPRESENTATIVE must be selected!";
        QTest::newRow("no office: no policy test") << 1 << qint64(0) << qint64(5) << 1 << "" << full
                                                   << "OFFICE must be selected!";
        QTest::newRow("policy required and empty") << 1 << qint64(7) << qint64(5) << 1 << "" << full
                                                   << "INSURANCE POLICY # must be set!";
        QTest::newRow("policy required and set") << 1 << qint64(7) << qint64(5) << 1 << "P-1" << full << "";
        QTest::newRow("policy not required") << 1 << qint64(7) << qint64(5) << 0 << "" << full << "";
        QTest::newRow("steps 2 and 3 have no checks") << 2 << qint64(0) << qint64(0) << 1 << "" << QStringList{"", "", "", ""}
                                                      << "";
        QTest::newRow("no office, policy required, representative set: office")
            << 1 << qint64(0) << qint64(5) << 1 << "" << full << "OFFICE must be selected!";
        // The representative fails here too, but the policy test runs after it, so the policy
        // message is the one left.
        QTest::newRow("policy required and empty, no representative: policy wins")
            << 1 << qint64(7) << qint64(0) << 1 << "" << full << "INSURANCE POLICY # must be set!";
        QTest::newRow("location: all four empty, the name is reported")
            << 4 << qint64(0) << qint64(0) << 0 << "" << QStringList{"", "", "", ""} << "Location Name must be set!";
        QTest::newRow("location: state and city empty, the city is reported")
            << 4 << qint64(0) << qint64(0) << 0 << "" << QStringList{"", "", "1 Main St", "Ace Body"}
            << "Location City must be set!";
        QTest::newRow("location: state only missing") << 4 << qint64(0) << qint64(0) << 0 << ""
                                                      << QStringList{"", "Tampa", "1 Main St", "Ace Body"}
                                                      << "Location State must be set!";
        QTest::newRow("location complete") << 4 << qint64(0) << qint64(0) << 0 << "" << full << "";
    }

    void stepChecksReportTheLastFailing()
    {
        QFETCH(int, step);
        QFETCH(qint64, office);
        QFETCH(qint64, representative);
        QFETCH(int, requirePolicy);
        QFETCH(QString, policy);
        QFETCH(QStringList, location);
        QFETCH(QString, message);
        TWizardStepValues values;
        values.Step = step;
        values.OfficeId = office;
        values.RepresentativeId = representative;
        int asked = 0;
        // The requirement is given as a function and not as a value, so the test can count how
        // often the rules ask for it.
        values.RequirePolicy = [&] {
            ++asked;
            return requirePolicy;
        };
        values.PolicyNum = policy;
        values.State = location.at(0);
        values.City = location.at(1);
        values.Address = location.at(2);
        values.Name = location.at(3);
        // This call is what runs the function above, so it must come before the count is compared.
        // The expected count of 1 also rules out asking twice on one step.
        QCOMPARE(WizardStepMessage(values), message);
        // The office's company is asked only on step 1 with an office.
        QCOMPARE(asked, step == 1 && office != 0 ? 1 : 0);
    }

    // One set of values is filled bit by bit, so the order of the steps matters. With both fields
    // missing the stock number is reported, and only once it is set does the missing plan show.
    void stockStepNeedsPlanAndNumber()
    {
        TWizardStepValues values;
        values.Step = 5;
        QCOMPARE(WizardStepMessage(values), QStringLiteral("Stock # must be set!"));
        values.StockNum = 701;
        QCOMPARE(WizardStepMessage(values), QStringLiteral("Vendor Fee Plan must be set!"));
        values.VfpId = 3;
        QCOMPARE(WizardStepMessage(values), QString());
    }

    // The marker for an unknown year is recognised in either case and with blanks around it. The
    // year column is then left out of the result altogether, not handed over as an empty value.
    void vinDecodeLeavesAnUnknownYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("written");
        QTest::newRow("a year") << "2018" << true;
        QTest::newRow("N/A") << "N/A" << false;
        QTest::newRow("n/a with blanks") << "  n/a " << false;
        QTest::newRow("N/a") << "N/a" << false;
    }

    void vinDecodeLeavesAnUnknownYear()
    {
        QFETCH(QString, year);
        QFETCH(bool, written);
        const QHash<QString, QString> decoded{{"Model Year", year}, {"Make", "FORD"}, {"Vehicle Type", "Vehicle"},
                                              {"Vehicle Class", "Sedan"}};
        // The rules fetch decoded values by name through this function. A name that is not in the
        // hash gives an empty string.
        const auto columns = WizardVinColumns([&](const QString &name) { return decoded.value(name); });
        QHash<QString, QString> written_;
        for (const auto &[column, value] : columns)
            written_.insert(column, value);
        QCOMPARE(written_.contains(QStringLiteral("year")), written);
        QCOMPARE(written_.value(QStringLiteral("make")), QStringLiteral("FORD"));
        // The decoded "Vehicle Type" goes into two columns, type and vin_type, so both are
        // checked.
        QCOMPARE(written_.value(QStringLiteral("type")), QStringLiteral("Vehicle"));
        QCOMPARE(written_.value(QStringLiteral("vin_type")), QStringLiteral("Vehicle"));
        QCOMPARE(written_.value(QStringLiteral("vin_class")), QStringLiteral("Sedan"));
    }

    // Without a usable date column the result is an empty string, not a statement without
    // assignments; loss_date alone does not count. Names match in any case and come out in lower
    // case, with call_date first although pickup_date is listed first here. Each column is set to
    // itself, and the two numbers become the pool and the vehicle id in the where clause.
    void datesStatementListsThePresentDates()
    {
        QCOMPARE(WizardDatesStatement({}, 3, 90), QString());
        QCOMPARE(WizardDatesStatement({"loss_date"}, 3, 90), QString());
        QCOMPARE(WizardDatesStatement({"pickup_date", "CALL_DATE"}, 3, 90),
                 QStringLiteral("update pl_inventory set call_date=call_date,pickup_date=pickup_date where pool_id=3 and id=90"));
    }

    // These checks differ from the other wizard's: step 1 has no policy test, step 3 accepts an
    // empty location, and the plan is asked for on step 4 instead of 5.
    void wholeCarStepChecks_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<qint64>("office");
        QTest::addColumn<qint64>("representative");
        QTest::addColumn<qint64>("plan");
        QTest::addColumn<QString>("message");
        QTest::newRow("step 1, no office") << 1 << qint64(0) << qint64(5) << qint64(0) << "OFFICE must be selected!";
        QTest::newRow("step 1, complete without a policy") << 1 << qint64(4) << qint64(5) << qint64(0) << "";
        QTest::newRow("step 3, no location at all") << 3 << qint64(0) << qint64(0) << qint64(0) << "";
        QTest::newRow("step 4, no plan") << 4 << qint64(4) << qint64(5) << qint64(0) << "Vendor Fee Plan must be set!";
        QTest::newRow("step 4, plan and stock") << 4 << qint64(4) << qint64(5) << qint64(9) << "";
    }

    void wholeCarStepChecks()
    {
        QFETCH(int, step);
        QFETCH(qint64, office);
        QFETCH(qint64, representative);
        QFETCH(qint64, plan);
        QFETCH(QString, message);
        TWizardStepValues values;
        values.Step = step;
        values.OfficeId = office;
        values.RepresentativeId = representative;
        // The policy is reported as required while PolicyNum stays empty, so the complete step 1
        // row passes only because this check ignores the policy.
        values.RequirePolicy = [] { return 1; };
        values.VfpId = plan;
        // A fixed stock number leaves the plan as the only thing that can fail on step 4.
        values.StockNum = 501;
        QCOMPARE(WholeCarStepMessage(values), message);
    }

    // A value counts as set when it rounds to something other than 0, with halves going to the
    // even neighbour. So 0.5 and -0.5 round to 0 and are not set, while 0.6 rounds to 1 and is.
    // Rounding halves away from zero would turn 0.5 into 1 and break the first row. Empty or
    // unreadable text is not set, and blanks around a number do no harm.
    void acvCountsByItsNearestWholeNumber_data()
    {
        QTest::addColumn<QString>("acv");
        QTest::addColumn<bool>("set");
        QTest::newRow("half rounds to even 0") << "0.5" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a number") << "abc" << false;
        QTest::newRow("minus a half") << "-0.5" << false;
        QTest::newRow("just above a half") << "0.6" << true;
        QTest::newRow("one and a half rounds to 2") << "1.5" << true;
        QTest::newRow("two and a half rounds to 2") << "2.5" << true;
        QTest::newRow("a real value") << " 12500.00 " << true;
    }

    void acvCountsByItsNearestWholeNumber()
    {
        QFETCH(QString, acv);
        QFETCH(bool, set);
        QCOMPARE(AcvIsSet(acv), set);
    }

    // The cases below start from copies of one complete record, apart from the empty one, so each
    // expected line can be traced to the few fields changed before it.
    void acceptFindingsInOrder()
    {
        TAcceptFacts complete;
        complete.VendorShown = complete.RepresentativeShown = complete.OfficeShown = complete.YardShown = true;
        complete.Vin = QStringLiteral("1FTEX1EP5JKF00001");
        complete.Year = QStringLiteral("2018");
        complete.Make = QStringLiteral("FORD");
        complete.Model = QStringLiteral("F150");
        // A type of "0" is a valid choice and gives no line; only an empty text counts as missing.
        complete.NicbType = QStringLiteral("0");
        complete.NicbMake = QStringLiteral("FORD");
        complete.Acv = QStringLiteral("9000");
        complete.Zip = QStringLiteral("33602");
        complete.City = QStringLiteral("Tampa");
        complete.State = QStringLiteral("FL");
        complete.County = QStringLiteral("Hillsborough");
        complete.PlanShown = true;
        complete.PlanId = 7;
        complete.PlanCount = 2;
        // The suggested plan equals the chosen one, which keeps the "has default value" line away.
        complete.SuggestedPlanId = 7;
        complete.SuggestedPlanName = QStringLiteral("Standard");
        QCOMPARE(AcceptFindings(complete).Lines, QStringList());

        // Everything missing: the lines come in check order, and a vehicle without a VIN gets
        // only the VIN line of the vehicle checks.
        TAcceptFacts empty;
        empty.DuplicateStock = QStringLiteral("1044");
        empty.SuggestedPlanId = 3;
        empty.SuggestedPlanName = QStringLiteral("Dealer");
        // The place behaves like the VIN: without a ZIP only the ZIP line appears, although city,
        // county and state are empty too. Both plan lines appear, since no plan is chosen and that
        // also differs from suggested plan 3.
        QCOMPARE(AcceptFindings(empty).Lines,
                 (QStringList{"VENDOR COMPANY must be selected...", "REPRESENTATIVE must be selected...",
                              "VENDOR OFFICE must be selected...", "AUCTION YARD must be selected...", "VIN must be filled in...",
                              "Duplicate Claim # Found: Stock #1044...", "ACV must be set...",
                              "LOCATION ZIP should be filled in...", "VENDOR FEE PLAN must be selected...",
                              "VENDOR FEE PLAN has default value Dealer..."}));

        // A VIN without the decode's values, and a ZIP without its place.
        TAcceptFacts undecoded = complete;
        undecoded.Year.clear();
        undecoded.NicbMake.clear();
        undecoded.County.clear();
        QCOMPARE(AcceptFindings(undecoded).Lines,
                 (QStringList{"YEAR must be filled in or VIN DECODE Button must be pressed...", "NICB MAKE must be selected...",
                              "COUNTY must be selected or ZIP DECODE Button must be pressed..."}));

        // A non-vehicle item has no vehicle lines at all.
        TAcceptFacts item = complete;
        // The VIN, make and type are cleared to show that the flag switches their checks off; the
        // ACV, location and plan remain filled.
        item.NotVehicle = true;
        item.Vin.clear();
        item.Make.clear();
        item.NicbType.clear();
        QCOMPARE(AcceptFindings(item).Lines, QStringList());

        // No plan chosen: the only plan of the list is taken without a line (and then counts
        // for the suggestion); with two, the line asks for one.
        TAcceptFacts onePlan = complete;
        onePlan.PlanShown = false;
        onePlan.PlanId = 0;
        onePlan.PlanCount = 1;
        onePlan.OnlyPlanId = 7;
        const TAcceptFindings taken = AcceptFindings(onePlan);
        // The plan to take is handed back in TakePlanId, next to the lines. Plan 7 is also the
        // suggested one, so no line is left.
        QCOMPARE(taken.TakePlanId, qint64(7));
        QCOMPARE(taken.Lines, QStringList());
        // Now the only plan is 8 while 7 is suggested: it is still taken without being asked for,
        // but the difference from the default is reported.
        onePlan.OnlyPlanId = 8;
        QCOMPARE(AcceptFindings(onePlan).Lines, QStringList{"VENDOR FEE PLAN has default value Standard..."});
        TAcceptFacts twoPlans = onePlan;
        twoPlans.PlanCount = 2;
        twoPlans.OnlyPlanId = 0;
        const TAcceptFindings asked = AcceptFindings(twoPlans);
        // Zero means that no plan was taken. The chosen plan then stays 0, which differs from
        // suggested plan 7, so the default line follows the request to select one.
        QCOMPARE(asked.TakePlanId, qint64(0));
        QCOMPARE(asked.Lines, (QStringList{"VENDOR FEE PLAN must be selected...", "VENDOR FEE PLAN has default value Standard..."}));
    }

    // The prefix brings its own trailing underscore. The claim part, with its "_Claim_" label, is
    // added only when there is a claim number.
    void dispatchDocumentNames()
    {
        QCOMPARE(DispatchDocumentName(QStringLiteral("Pickup_Order_"), QStringLiteral("1004"), QString()),
                 QStringLiteral("Pickup_Order_1004"));
        QCOMPARE(DispatchDocumentName(QStringLiteral("Sticker_Set_"), QStringLiteral("1004"), QStringLiteral("CL-9")),
                 QStringLiteral("Sticker_Set_1004_Claim_CL-9"));
    }
};

} // namespace tst_intakerules

// This main creates no application object, so tests added here must not need widgets or an event
// loop.
QTEST_APPLESS_MAIN(tst_intakerules::TestIntakeRules)
#include "tst_intakerules.moc"
