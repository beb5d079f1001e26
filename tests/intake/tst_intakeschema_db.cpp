// The intake schema on the real database: which assignment plan a vehicle falls under (active,
// dates, the vendor's plans before the domain's, matching order, the "in" and "not in" lists of
// location and vehicle rules, the ranges), the address book's phone search key, a tow call's
// status from its event dates, and a removed call taking its trucks, items, charges and payments.
#include "testdb.h"

#include <QDate>
#include <QTest>

#include <memory>

namespace tst_intakeschema_db {

// Qt Test runs the private slots in the order they are declared: initTestCase first, then the
// tests, with cleanupTestCase last. The plan and tow call status tests are driven by tables of SQL
// text: the _data slot names the rows, and the slot without the suffix runs once for each row,
// fills in the ids, executes the statements and compares one value read back. The tests share one
// database, pool and vehicle, so a test either clears what it needs empty or works on rows it has
// just inserted.
class TestIntakeSchemaDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Set once in initTestCase and then only read. A plan row stores a vendor's id as it stands,
    // while a plan for the whole domain stores the domain's id negated.
    qint64 m_domain = 0, m_pool = 0, m_vendor = 0, m_otherVendor = 0, m_vehicle = 0;

    // Runs an INSERT ... RETURNING id as a query for a single value. A result that is not a number
    // converts to 0, so a failed insert gives a warning with the SQL and the database's error. The
    // test itself goes on, and the caller has to check the id where it matters.
    qint64 id(const QString &sql)
    {
        const qint64 result = m_db->value(sql).toLongLong();
        if (result <= 0)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Plan vendors') RETURNING id"));
        m_pool = id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) VALUES ('RBA', 'Plan pool', "
                                   "%1) RETURNING id").arg(m_domain));
        m_vendor = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name) VALUES (%1, 'Vendor') RETURNING id")
                          .arg(m_domain));
        m_otherVendor = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name) VALUES (%1, 'Other') RETURNING id")
                               .arg(m_domain));
        // The vehicle is tied to its vendor only through this office: filing_id on the vehicle
        // names the office, and the office's company_id names the vendor.
        const qint64 office = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, "
                                                "'Office') RETURNING id").arg(m_vendor));
        // These values are the ones the rule rows below are written against: FL, Tampa, 33602, an
        // acv of 4000, a mileage held as the text '52000', and FORD F-150. The year is counted
        // back from today, so the vehicle is 5 years old whenever the test runs.
        m_vehicle = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, filing_id, location_state, location_county, "
                                      "location_city, location_zip, year, acv, mileage_current, vin_type, make, model) VALUES "
                                      "(%1, %2, 'FL', 'HIL', 'Tampa', '33602', %3, 4000, '52000', 'Vehicle', 'FORD', 'F-150') "
                                      "RETURNING id").arg(m_pool).arg(office).arg(QDate::currentDate().year() - 5));
        // An earlier insert that failed shows up as a warning from id(); the check here is on the
        // vehicle, which the plan rows depend on directly.
        QVERIFY(m_vehicle > 0);
    }

    void cleanupTestCase() { m_db.reset(); }

    // Each row: the plans (statements, {V} the vehicle's vendor, {O} another vendor, {D} the
    // vendor domain), and the code of the plan chosen ("" for none).
    void planOfTheVehicle_data()
    {
        // Holds several statements separated by semicolons. The ids are not written into the rows
        // but left as placeholders for the test to fill in.
        QTest::addColumn<QString>("plans");
        QTest::addColumn<QString>("chosen");
        // Ends at VALUES, so that a row appends as many plans as it needs in one statement. A NULL
        // start or end date leaves that side of the period open.
        const QString plan = QStringLiteral("INSERT INTO quendrix.pl_rba (vendor_id, matching_order, active, plan_code, "
                                            "startdate, enddate) VALUES ");
        // The leading semicolon closes the plan insert before it, which is what splits the text
        // into two statements later. The plan's id is not known when the rows are built, so p
        // looks it up by its code, and the rule insert appended after it selects from p.
        const QString rule = QStringLiteral(";WITH p AS (SELECT id FROM quendrix.pl_rba WHERE plan_code = '%1') ");
        QTest::newRow("no plans") << "" << "";
        // The domain's plan has the better matching order, 0 against 5, so getting V shows that
        // the vendor is weighed before the order is.
        QTest::newRow("the vendor's plan before the domain's") << plan + "(-{D}, 0, 1, 'A', NULL, NULL), ({V}, 5, 1, 'V', NULL, NULL)" << "V";
        // B drops out with order 3. C and D tie on 1, and C, listed first in the insert, is
        // expected.
        QTest::newRow("matching order, then the older") << plan + "({V}, 3, 1, 'B', NULL, NULL), ({V}, 1, 1, 'C', NULL, NULL), "
                                                                  "({V}, 1, 1, 'D', NULL, NULL)" << "C";
        QTest::newRow("inactive left out") << plan + "({V}, 0, 0, 'I', NULL, NULL), (-{D}, 9, 1, 'A', NULL, NULL)" << "A";
        // E ended yesterday and F starts tomorrow. T starts and ends today, so both bounds of the
        // period count as inside it, and T wins although its order 1 is behind the 0 of the other
        // two.
        QTest::newRow("ended or not started left out")
            << plan + "({V}, 0, 1, 'E', NULL, current_date - 1), ({V}, 0, 1, 'F', current_date + 1, NULL), "
                      "({V}, 1, 1, 'T', current_date, current_date)" << "T";
        QTest::newRow("another vendor's plan never") << plan + "({O}, 0, 1, 'O', NULL, NULL)" << "";
        // The vehicle's state is 'FL' and the entry is ' fl ', so the match has to ignore both
        // case and the blanks around an entry.
        QTest::newRow("state in the list, any case and blanks")
            << plan + "({V}, 0, 1, 'L', NULL, NULL)" + rule.arg("L")
                   + "INSERT INTO quendrix.pl_rba_location (pl_rba_id, instate_list) SELECT id, ' fl ,GA' FROM p" << "L";
        // Tampa is in the excluding list, in capitals, so the vendor's plan L does not apply and
        // the domain's plan A is taken instead of none.
        QTest::newRow("city in the not-in list")
            << plan + "({V}, 0, 1, 'L', NULL, NULL), (-{D}, 0, 1, 'A', NULL, NULL)" + rule.arg("L")
                   + "INSERT INTO quendrix.pl_rba_location (pl_rba_id, not_incity_list) SELECT id, 'Orlando,TAMPA' FROM p" << "A";
        // The first rule asks for GA and fails; the second has no state list and holds on ZIP
        // 33602. One rule that holds is enough, and a NULL list sets no condition.
        QTest::newRow("one of two location rules holds")
            << plan + "({V}, 0, 1, 'L', NULL, NULL)" + rule.arg("L")
                   + "INSERT INTO quendrix.pl_rba_location (pl_rba_id, instate_list, inzip_list) SELECT id, 'GA', NULL FROM p "
                     "UNION ALL SELECT id, NULL, '33601,33602' FROM p" << "L";
        // The vehicle is 5 years old and the maximum is 4, so its one plan is ruled out and no
        // code is expected.
        QTest::newRow("age above the maximum")
            << plan + "({V}, 0, 1, 'G', NULL, NULL)" + rule.arg("G")
                   + "INSERT INTO quendrix.pl_rba_vehicle (pl_rba_id, agemax) SELECT id, 4 FROM p" << "";
        // Age 5 lies on both bounds and the acv of 4000 on its maximum, so the bounds are
        // inclusive. The mileage is stored as text and has to be compared as a number: 50000 <=
        // 52000 <= 60000.
        QTest::newRow("age on the bound, mileage read from its text")
            << plan + "({V}, 0, 1, 'H', NULL, NULL)" + rule.arg("H")
                   + "INSERT INTO quendrix.pl_rba_vehicle (pl_rba_id, agemin, agemax, mileage_min, mileage_max, acvmax) "
                     "SELECT id, 5, 5, 50000, 60000, 4000 FROM p" << "H";
        // The entry ' ford' has a leading blank and small letters and still excludes the FORD.
        QTest::newRow("make in the not-in list")
            << plan + "({V}, 0, 1, 'K', NULL, NULL)" + rule.arg("K")
                   + "INSERT INTO quendrix.pl_rba_vehicle (pl_rba_id, not_make_list) SELECT id, 'chevy, ford' FROM p" << "";
        // Both lists sit in one rule, and the vehicle satisfies both: its vin_type is 'Vehicle'
        // and its model 'F-150'.
        QTest::newRow("NICB type and model lists")
            << plan + "({V}, 0, 1, 'N', NULL, NULL)" + rule.arg("N")
                   + "INSERT INTO quendrix.pl_rba_vehicle (pl_rba_id, nicb_list, model_list) SELECT id, 'Vehicle,Boat', 'F-150' FROM p"
            << "N";
    }

    void planOfTheVehicle()
    {
        QFETCH(QString, plans);
        QFETCH(QString, chosen);
        // Data rows reuse plan codes, for example L in three of them. A plan left from the row
        // before could be chosen, and the lookup by code would find it as well.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_rba")));
        // Only the braces and the letter are replaced, so the minus sign in front of {D} stays:
        // with domain id 7, -{D} becomes -7.
        plans.replace(QLatin1String("{V}"), QString::number(m_vendor))
            .replace(QLatin1String("{O}"), QString::number(m_otherVendor))
            .replace(QLatin1String("{D}"), QString::number(m_domain));
        // The split is purely textual, so a semicolon inside a quoted value would cut a statement
        // in two. Skipping empty parts lets the row without plans run nothing.
        for (const QString &statement : plans.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            QVERIFY2(m_db->exec(statement), qPrintable(m_db->error()));
        // The function returns a plan id, which differs from run to run, so it is turned back into
        // the plan's code. When no plan is found the inner select yields NULL, and coalesce makes
        // that the empty string the rows expect.
        QCOMPARE(m_db->value(QStringLiteral("SELECT coalesce((SELECT plan_code FROM quendrix.pl_rba WHERE id = "
                                            "pkg_pl_rba.get_rba_plan(%1)), '')").arg(m_vehicle)).toString(),
                 chosen);
    }

    void addressBookKeepsThePhoneDigits()
    {
        // Both phones are filled in. With business_location 1 the key comes from the business
        // phone, reduced to its digits.
        const qint64 business = id(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, "
                                                  "phone_business, phone_home) VALUES (%1, 1, 'Shop', '(555) 123-4567', "
                                                  "'555-999-0000') RETURNING id").arg(m_pool));
        // With business_location 0 the home phone is used although a business phone exists. The
        // plus sign goes, but the country digit stays: '+1 555-000-1111' gives 15550001111.
        const qint64 home = id(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, "
                                              "phone_business, phone_home) VALUES (%1, 0, 'Home', '999', '+1 555-000-1111') "
                                              "RETURNING id").arg(m_pool));
        // There is no phone, but phone_search is given a value by hand. That value must not
        // survive, since the key is derived from the phones alone.
        const qint64 none = id(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, "
                                              "phone_search) VALUES (%1, 0, 'None', 'typed') RETURNING id").arg(m_pool));
        // NULL is shown as '-', so a key that is missing can be told from one that is an empty
        // string.
        const auto search = [this](qint64 row) {
            return m_db->value(QStringLiteral("SELECT coalesce(phone_search, '-') FROM quendrix.pl_address_book WHERE id = %1")
                                   .arg(row)).toString();
        };
        QCOMPARE(search(business), QStringLiteral("5551234567"));
        QCOMPARE(search(home), QStringLiteral("15550001111"));
        QCOMPARE(search(none), QStringLiteral("-"));
        // An edit follows the phone; a residence without a home phone is found by the other.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_address_book SET phone_home = NULL WHERE id = %1").arg(home)));
        QCOMPARE(search(home), QStringLiteral("999"));
    }

    // Each row: statements on the call {C} (a truck or item added with its dates), the status.
    void towCallStatusFollowsTheDates_data()
    {
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("status");
        // The columns after the truck's name are the dispatch, en route and on scene dates; the
        // rows fill them from left to right to move the call forward.
        const QString truck = QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, "
                                             "dispatch_date, enroute_date, onscene_date) VALUES ");
        // Starts with a semicolon so that it can follow the truck insert as a second statement.
        const QString item = QStringLiteral(";INSERT INTO quendrix.pl_tow_call_details (tow_call_id, intow_date, arrived_date) "
                                            "VALUES ");
        QTest::newRow("no trucks") << "" << "CALL_NO_TRUCKS_REQUESTED";
        QTest::newRow("truck not dispatched") << truck + "({C}, 'T1', NULL, NULL, NULL)" << "CALL_HOLDING";
        // T2 has not been dispatched, yet the call counts as dispatched: one truck is enough.
        QTest::newRow("dispatched") << truck + "({C}, 'T1', sysdate(), NULL, NULL), ({C}, 'T2', NULL, NULL, NULL)"
                                    << "TRUCK_DISPATCHED";
        QTest::newRow("en route") << truck + "({C}, 'T1', sysdate(), sysdate(), NULL)" << "TRUCK_ENROUTE";
        QTest::newRow("on scene") << truck + "({C}, 'T1', sysdate(), sysdate(), sysdate())" << "TRUCK_ONSCENE";
        // The truck has no en route or on scene date, but the item's intow_date puts the call at
        // CAR_INTOW, ahead of what the truck says.
        QTest::newRow("in tow") << truck + "({C}, 'T1', sysdate(), NULL, NULL)" + item + "({C}, sysdate(), NULL)"
                                << "CAR_INTOW";
        QTest::newRow("arrived") << truck + "({C}, 'T1', sysdate(), NULL, NULL)" + item + "({C}, sysdate(), sysdate())"
                                 << "CAR_ARRIVED";
        // The item has both of its dates, as in the row above, but without a dispatched truck they
        // do not count and the call stays on hold.
        QTest::newRow("items without a dispatched truck") << truck + "({C}, 'T1', NULL, NULL, NULL)" + item
                                                                 + "({C}, sysdate(), sysdate())" << "CALL_HOLDING";
        // The same truck and item as in "arrived", with the cancel date added by a third
        // statement. Only that date differs, so it has to override everything before it.
        QTest::newRow("cancelled wins") << truck + "({C}, 'T1', sysdate(), NULL, NULL)" + item + "({C}, sysdate(), sysdate())"
                                                 + ";UPDATE quendrix.pl_tow_call SET cancel_date = sysdate() WHERE id = {C}"
                                        << "CALL_CANCELED";
    }

    void towCallStatusFollowsTheDates()
    {
        QFETCH(QString, marks);
        QFETCH(QString, status);
        // A new call for each data row keeps the trucks and items of earlier rows out of this one,
        // so nothing needs deleting in between.
        const qint64 call = id(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id, received_date) VALUES (%1, sysdate()) "
                                              "RETURNING id").arg(m_pool));
        marks.replace(QLatin1String("{C}"), QString::number(call));
        for (const QString &statement : marks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            QVERIFY2(m_db->exec(statement), qPrintable(m_db->error()));
        // The status is read from the view, not from the table the call was inserted into.
        QCOMPARE(m_db->value(QStringLiteral("SELECT tow_call_status FROM quendrix.v_pl_tow_call WHERE id = %1").arg(call)).toString(),
                 status);
    }

    // The list's "1st Truck" is the call's first truck, whichever was dispatched last; "Cleared"
    // is 1 once the call has a cleared date.
    void towCallFirstTruckAndClearedFlag()
    {
        const qint64 call = id(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id) VALUES (%1) RETURNING id").arg(m_pool));
        // 'First' was dispatched a day before 'Second', so a view that took the latest dispatch
        // would show Second:Bob.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id, dispatch_truck, dispatch_driver, "
                                          "dispatch_date) VALUES (%1, 'First', 'Ann', sysdate() - 1), (%1, 'Second', 'Bob', sysdate())")
                               .arg(call)));
        // concat_ws leaves out NULLs, so a missing truck, driver or flag would shorten the text
        // and fail the comparison. The query is kept in a variable because it is run again after
        // the update.
        const QString row = QStringLiteral("SELECT concat_ws(':', dispatch_truck, dispatch_driver, call_cleared) FROM "
                                           "quendrix.v_pl_tow_call WHERE id = %1").arg(call);
        QCOMPARE(m_db->value(row).toString(), QStringLiteral("First:Ann:0"));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_tow_call SET cleared_date = sysdate() WHERE id = %1").arg(call)));
        QCOMPARE(m_db->value(row).toString(), QStringLiteral("First:Ann:1"));
    }

    void towCallTotalsAndRemoval()
    {
        const qint64 call = id(QStringLiteral("INSERT INTO quendrix.pl_tow_call (pool_id) VALUES (%1) RETURNING id").arg(m_pool));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_trucks (tow_call_id) VALUES (%1)").arg(call)));
        const qint64 item = id(QStringLiteral("INSERT INTO quendrix.pl_tow_call_details (tow_call_id, pickup_city) VALUES (%1, "
                                              "'Tampa') RETURNING id").arg(call));
        // Charges and payments hang on the item, not on the call, so the view has to sum through
        // the items: 150 + 25.50 = 175.50, less the 100 paid below leaves 75.50.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_charges (tow_call_detail_id, amount) VALUES "
                                          "(%1, 150), (%1, 25.50)").arg(item)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_call_payments (tow_call_detail_id, amount) VALUES "
                                          "(%1, 100)").arg(item)));
        QCOMPARE(m_db->value(QStringLiteral("SELECT concat_ws(':', total_amount, total_paid_amount, total_unpaid_amount, "
                                            "tow_trucks_requested, tow_cars_to_tow, pickup_city) FROM quendrix.v_pl_tow_call "
                                            "WHERE id = %1").arg(call)).toString(),
                 QStringLiteral("175.50:100.00:75.50:1:1:Tampa"));
        // Only the call is deleted here; its trucks and items, and the charges and payments under
        // the items, have to follow from the schema itself.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_tow_call WHERE id = %1").arg(call)));
        // Counts cannot be negative, so a sum of 0 means that each of the four is 0. The charges
        // and payments are counted by the item id kept from before, since the item can no longer
        // be looked up.
        QCOMPARE(m_db->value(QStringLiteral("SELECT (SELECT count(*) FROM quendrix.pl_tow_call_trucks WHERE tow_call_id = %1) + "
                                            "(SELECT count(*) FROM quendrix.pl_tow_call_details WHERE tow_call_id = %1) + "
                                            "(SELECT count(*) FROM quendrix.pl_tow_call_charges WHERE tow_call_detail_id = %2) + "
                                            "(SELECT count(*) FROM quendrix.pl_tow_call_payments WHERE tow_call_detail_id = %2)")
                                 .arg(call).arg(item)).toInt(),
                 0);
    }
};

} // namespace tst_intakeschema_db

// Supplies main() for the test class. The .moc include after it is needed because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_intakeschema_db::TestIntakeSchemaDb)
#include "tst_intakeschema_db.moc"
