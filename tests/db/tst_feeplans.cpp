// Fee plans against the real schema: the fees the plans compute (charges by formula type, buyer
// fees over periods, schedule brackets), the plan a vehicle falls under, and the plan procedures
// as an administrator's and a clerk's session of pool P1 run them (pool P2 of another domain
// owns plans of its own).
#include "testdb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace tst_feeplans {

namespace {

// P1 and P2 are the two pools that initTestCase() seeds. Both ids are fixed, so statements here
// can name a pool without asking the database for it; kPool is the pool of the admin and clerk
// sessions, and kOtherPool is used for sessions that must reach nothing of P1.
constexpr int kPool = 601;
constexpr int kOtherPool = 602;
// One id serves as both the vendor and the buyer domain of P1. Its negative is used as well:
// vehiclePlanChoice() stores the plans that belong to no single vendor under vendor_id -61, so
// changing this number moves those rows too.
constexpr int kDomain = 61;      // vendor and buyer domain of P1
constexpr int kOtherDomain = 62; // of P2

} // namespace

// The test functions share one database and run in the order they are declared, and later ones
// build on rows of earlier ones: renameDeactivateAndCopyBetweenVendors() needs plans 7200 and 7201
// from copyToAllVendors() and plan 7102 from vehiclePlanChoice(). Moving a function, or running
// one of these by its name alone, takes away the rows it expects. Ids in the statements are
// literal for the same reason, so a new test needs numbers of its own.
class TestFeePlans : public QObject
{
    Q_OBJECT

private:
    // Seeds rows for both pools and reads results back, so a check of what was written does not
    // depend on what a session may see. The sessions below are opened through it and must be gone
    // before it is reset.
    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_admin;
    QSqlDatabase m_clerk;

    // Runs one statement and returns an empty string when it succeeds, else the database's
    // message. Tests of a permitted statement therefore compare with QString(), and tests of a
    // refused one look for words in the result.
    static QString run(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery q(session);
        // databaseText() leaves out the driver's own part of the error, so the text holds what the
        // server said, such as the refusal raised by a procedure.
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }

    // Returns the first column of the first row as the given session sees it. An error and an
    // empty result both give an invalid QVariant, which toInt() turns into 0, toString() into an
    // empty string and toBool() into false; the warning in the log tells the error case apart.
    static QVariant value(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery q(session);
        if (!q.exec(sql) || !q.next()) {
            qWarning() << q.lastError().text();
            return QVariant();
        }
        return q.value(0);
    }

    // Runs the statements in list order, so rows that others refer to come first. QVERIFY2 marks
    // the running test failed and leaves this helper at the first statement that does not run; by
    // default the calling test still goes on from there, so its later checks may fail as a
    // consequence.
    void seed(const QStringList &sql)
    {
        // The message joins the database error and the statement itself, because the lists hold
        // many statements and the error alone would not tell which one failed.
        for (const QString &s : sql)
            QVERIFY2(m_db->exec(s), qPrintable(m_db->error() + QLatin1Char(' ') + s));
    }

    // A vendor plan charge of plan 7000 with its formula and calculation rows; its id.
    int vendorCharge(const QString &columns, const QString &values, const QStringList &calcRows = {},
                     const QString &calcColumns = {})
    {
        // Columns and values are put into the statement as written: they pair up by position, and
        // text values bring their own SQL quotes. Both go in with one arg() call, so a percent
        // sign inside the values, as in the commission's '%', is not scanned again for place
        // markers.
        const int id = m_db->value(QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, %1) VALUES (7000, %2) RETURNING id")
                                       .arg(columns, values))
                           .toInt();
        // Every row must follow the order of calcColumns. The row is filled in last, after the id,
        // so nothing in it is read as a place marker. With the default empty list the loop does
        // nothing and the charge has no calculation rows, as with the commission and fixed
        // charges.
        for (const QString &row : calcRows)
            m_db->exec(QStringLiteral("INSERT INTO pl_vfp_charge_calc (vfp_charge_id, %1) VALUES (%2, %3)").arg(calcColumns).arg(id).arg(row));
        return id;
    }

    // A buyer fee of a new plan (the columns of pl_bfp_fee after bfp_id and fee_name) with its rate
    // rows, priced for a sale of 2,000 on the day sale whose fee ends on the day end.
    QString buyerFeeAmount(const QString &fee, const QString &rates, const QString &sale, const QString &end)
    {
        // Each call makes a plan of its own, so the fees of different data rows cannot mix. The
        // plans stay in the database afterwards; buyerPlans() empties the three tables before it
        // counts anything.
        const int bfp = m_db->value(QStringLiteral("INSERT INTO pl_bfp (buyer_domain_id, plan_code) VALUES (%1, 'T') RETURNING id")
                                        .arg(kDomain))
                            .toInt();
        // The fee text supplies nine values in the order of the columns from date_start to
        // fixed_amount. For example 'Sale Date', 2, 'Day(s)', 'Off Lot Date', 1, 0, NULL, 30, NULL
        // starts two days after the sale, counts the last date, is in use, and has a maximum of 30
        // but no minimum and no fixed amount.
        const int id = m_db->value(QStringLiteral("INSERT INTO pl_bfp_fee (bfp_id, fee_name, date_start, date_start_plus_periods, "
                                                  "period_name, date_end, include_last_date, not_calculated, min_amount, max_amount, "
                                                  "fixed_amount) VALUES (%1, 'Fee', %2) RETURNING id")
                                       .arg(bfp)
                                       .arg(fee))
                           .toInt();
        // Failures come back as text in place of an amount, so the comparison in the calling test
        // prints the database error beside the expected price.
        if (id <= 0)
            return QStringLiteral("no fee: ") + m_db->error();
        // An empty rates string means a fee without rate rows, as in the fixed fee case. It has to
        // skip the insert, because VALUES with nothing after it is no valid SQL. Otherwise the
        // string may hold one or more rows of four values, which r.* spreads over the four columns
        // after the id.
        if (!rates.isEmpty()
            && !m_db->exec(QStringLiteral("INSERT INTO pl_bfp_fee_calc (bfp_fee_id, period_name, free_periods, unit_amount, unit_name) "
                                          "SELECT %1, r.* FROM (VALUES %2) r")
                               .arg(id)
                               .arg(rates)))
            return QStringLiteral("no rates: ") + m_db->error();
        // The cast to two decimals and then to text gives a form such as "50.00", so amounts are
        // compared exactly as strings, without floating point. The 2000 is what percent rates work
        // on: a unit of 1 % is 20.
        return m_db->value(QStringLiteral("SELECT pl_bfp_fee_amount(%1, '%2', '%3', 2000)::numeric(12,2)::text").arg(id).arg(sale, end))
            .toString();
    }

private Q_SLOTS:
    // Runs once before the tests. The database must exist before the seeding, and the seeding
    // comes before the sessions open, as they log on to a pool that the seed creates.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // Three vendors share P1's domain: Alpha (100) and Beta (101) of company type 1, and Rent
        // Co (102) of type 2. Vendor 200 is in the other domain. The copy tests rest on this
        // split: type 1 reaches Beta alone beside Alpha, type 0 reaches Beta and Rent Co, and 200
        // must stay out of reach. Charge 500 with its 95 is the parent amount that charges without
        // an amount of their own fall back to.
        seed({
            QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (%1, 'D1'), (%2, 'D2')").arg(kDomain).arg(kOtherDomain),
            QStringLiteral("INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id) VALUES "
                           "(%1, 'P1', 'Pool one', %3, %3), (%2, 'P2', 'Pool two', %4, %4)")
                .arg(kPool)
                .arg(kOtherPool)
                .arg(kDomain)
                .arg(kOtherDomain),
            QStringLiteral("INSERT INTO pl_company_type (id, name) VALUES (1, 'Insurance'), (2, 'Rental')"),
            QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, company_type_id, is_vendor) VALUES "
                           "(100, %1, 'A', 'Alpha Mutual', 1, 1), (101, %1, 'B', 'Beta Mutual', 1, 1), "
                           "(102, %1, 'R', 'Rent Co', 2, 1), (200, %2, 'Z', 'Other Domain Co', 1, 1)")
                .arg(kDomain)
                .arg(kOtherDomain),
            QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (1000, 100, 1, 'Alpha Tampa'), "
                           "(1001, 100, 1, 'Alpha Miami'), (1002, 101, 1, 'Beta Office'), (1003, 102, 1, 'Rent Office')"),
            QStringLiteral("INSERT INTO pl_fp (id, vendor_domain_id, plan_code, plan_name) VALUES (50, %1, 'STD', 'Standard')")
                .arg(kDomain),
            QStringLiteral("INSERT INTO pl_fp_charge (id, fp_id, chargename, chargeamt) VALUES (500, 50, 'Tow Fee', 95)"),
            // The plan the formula cases hang on (inactive: it is never chosen).
            QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active) VALUES "
                           "(7000, 50, 100, 'CALC', 'Formulas', 0)"),
            QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active) VALUES "
                           "(7900, 50, 200, 'STD', 'Other domain plan', 1)"),
        });
        // The first argument is the connection's name, and cleanupTestCase() has to remove the
        // same two names. Both sessions belong to P1 and differ in the last argument, which makes
        // the one an administrator's and the other a clerk's.
        m_admin = m_db->openSession(QStringLiteral("zelto_session_admin"), QStringLiteral("zelto_session_admin"), kPool, true);
        m_clerk = m_db->openSession(QStringLiteral("zelto_session_user"), QStringLiteral("zelto_session_user"), kPool, false);
        QVERIFY(m_admin.isOpen() && m_clerk.isOpen());
    }

    // Takes things down in the reverse order of initTestCase(): first the sessions, then their
    // registered connections, and last the database they were opened on.
    void cleanupTestCase()
    {
        m_admin.close();
        m_clerk.close();
        // Qt counts a connection as in use while a QSqlDatabase handle to it exists. Assigning
        // empty handles drops the two members' copies, so removeDatabase() below does not warn of
        // a connection still in use.
        m_admin = m_clerk = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("zelto_session_admin"));
        QSqlDatabase::removeDatabase(QStringLiteral("zelto_session_user"));
        m_db.reset();
    }

    // Each charge priced by its formula type and table, for the facts given.
    void chargeFormulas_data()
    {
        // The column holds the id of a charge that this data function inserts while it builds the
        // table. Qt Test calls the function once before the first data row, so the charges and tow
        // tables are all in place when chargeFormulas() starts.
        QTest::addColumn<int>("charge");
        QTest::addColumn<QString>("facts"); // the pl_fee_facts fields set, as "field := value" pairs
        QTest::addColumn<QString>("expected");

        // The commission is 10 % of the amount, held between 50 and 400. An amount of 300 gives 30
        // and is raised to 50, 2000 gives 200 and stays, and 9000 gives 900 and is cut to 400.
        const int commission = vendorCharge(QStringLiteral("formula_type, simple_amt, simple_dollarpct, simple_mindollar, simple_maxdollar"),
                                            QStringLiteral("'Commission', 10, '%', 50, 400"));
        QTest::newRow("commission below its minimum") << commission << "amount := 300" << "50.00";
        QTest::newRow("commission in range") << commission << "amount := 2000" << "200.00";
        QTest::newRow("commission above its maximum") << commission << "amount := 9000" << "400.00";

        const QString sliding = QStringLiteral("maxbid, fee, feetype");
        // The rows are inserted out of order on purpose of the check: the row that applies is the
        // one with the lowest maxbid that still covers the amount, and the row without a maxbid
        // takes what lies above all the others. Each row has its own fee type, so one charge can
        // mix flat and percent fees.
        const int slide = vendorCharge(QStringLiteral("formula_type"), QStringLiteral("'SLIDING'"),
                                       {QStringLiteral("5000, 5, '%'"), QStringLiteral("1000, 75, '$'"), QStringLiteral("NULL, 400, '$'")},
                                       sliding);
        // A row's maxbid belongs to the row, so 1000 pays the flat 75. At 1000.01 the 5000 row
        // takes over with 5 %, which is 50.0005 and rounds to 50.00; 7500 is beyond 5000 and pays
        // the flat 400.
        QTest::newRow("sliding at a row's Max.Bid") << slide << "amount := 1000" << "75.00";
        QTest::newRow("sliding a cent above it") << slide << "amount := 1000.01" << "50.00";
        QTest::newRow("sliding above every Max.Bid") << slide << "amount := 7500" << "400.00";

        // With the value 3 the tow is priced by distance: the base of 50 plus 1.50 a mile, so 12
        // miles give 50 + 18 = 68. The fuel surcharge is added for each mile too: 10 miles at 1.50
        // + 0.25 give 50 + 17.50 = 67.50.
        const int tow = vendorCharge(QStringLiteral("formula_type, simple_use_tow_amount, chargeamt, simple_amt"),
                                     QStringLiteral("'TOW', 3, 50, 1.50"));
        QTest::newRow("tow formula") << tow << "miles := 12" << "68.00";
        QTest::newRow("tow formula with fuel surcharge") << tow << "miles := 10, fuel := 0.25" << "67.50";
        // With the value 0 the charge amount is the whole fee, and the 12 miles in the facts
        // change nothing.
        const int fixedTow = vendorCharge(QStringLiteral("formula_type, simple_use_tow_amount, chargeamt"), QStringLiteral("'TOW', 0, 85"));
        QTest::newRow("tow fixed fee") << fixedTow << "miles := 12" << "85.00";
        // With the value 1 the fee comes from a table by area. The rows belong to plan 7000 and
        // not to this charge, so another table-priced tow charge of that plan reads them as well;
        // pricesASetOfChargesAtOnce() adds its own row to the same table.
        const int towTable = vendorCharge(QStringLiteral("formula_type, simple_use_tow_amount"), QStringLiteral("'TOW', 1"));
        m_db->exec(QStringLiteral("INSERT INTO pl_vfp_tow_detail (vfp_id, statecode, county, zip, fee, destination_location_id) VALUES "
                                  "(7000, 'FL', 'Polk', NULL, 80, 0), (7000, 'FL', NULL, NULL, 100, 0), (7000, NULL, NULL, NULL, 150, 0)"));
        // The most exact row wins: state and county, then the state with no county, then the row
        // with neither. Polk in Georgia shows that a county counts only within its state: it
        // matches the Florida row's county but pays the general 150, not 80.
        QTest::newRow("plan's tow table: exact county") << towTable << "state := 'FL', county := 'Polk'" << "80.00";
        QTest::newRow("plan's tow table: the state's other counties") << towTable << "state := 'FL', county := 'Lee'" << "100.00";
        QTest::newRow("plan's tow table: any state") << towTable << "state := 'GA', county := 'Polk'" << "150.00";
        // A plan that names a tow plan takes its pickup tows from that plan's table.
        m_db->exec(QStringLiteral("INSERT INTO pl_tow_plan (id, vendor_domain_id, towname) VALUES (640, %1, 'County tows')").arg(kDomain));
        // The amounts 65 and 110 differ from those in plan 7000's own table, so the expected
        // prices show which table was read.
        m_db->exec(QStringLiteral("INSERT INTO pl_tow_plan_detail (tow_plan_id, statecode, county, fee, destination_location_id) VALUES "
                                  "(640, 'FL', 'Polk', 65, 0), (640, NULL, NULL, 110, 0)"));
        m_db->exec(QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active, tow_plan_id) VALUES "
                                  "(7001, 50, 100, 'TOWP', 'Tow plan named', 0, 640)"));
        // This charge is inserted directly because vendorCharge() writes to plan 7000, and the
        // case needs plan 7001, which names tow plan 640.
        const int namedTowPlan = m_db->value(QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, formula_type, simple_use_tow_amount) "
                                                            "VALUES (7001, 'TOW', 1) RETURNING id")).toInt();
        QTest::newRow("named tow plan: exact county") << namedTowPlan << "state := 'FL', county := 'Polk'" << "65.00";
        QTest::newRow("named tow plan: any area") << namedTowPlan << "state := 'GA', county := 'Cobb'" << "110.00";

        // Run-number fees by the run's kind; a vehicle without a run number pays neither.
        const int prime = vendorCharge(QStringLiteral("formula_type, chargeamt"), QStringLiteral("'PRIME RUN #', 120"));
        // The fact prime_run has three states: true, false and not set. The 120 is due for true
        // alone.
        QTest::newRow("prime run fee on a prime run") << prime << "prime_run := true" << "120.00";
        QTest::newRow("prime run fee on a regular run") << prime << "prime_run := false" << "0.00";
        // The facts must set at least one field, because the statement built in chargeFormulas()
        // starts with an assignment. The amount is a filler here; what matters is that prime_run
        // stays NULL, as for a vehicle without a run number, and that NULL is not taken for a
        // regular run.
        QTest::newRow("prime run fee without a run") << prime << "amount := 1" << "0.00";
        // The formula name is in mixed case here and in capitals for the next charge, and both
        // must price.
        const int regular = vendorCharge(QStringLiteral("formula_type, chargeamt"), QStringLiteral("'Regular Run #', 60"));
        QTest::newRow("regular run fee on a regular run") << regular << "prime_run := false" << "60.00";
        QTest::newRow("regular run fee on a prime run") << regular << "prime_run := true" << "0.00";
        QTest::newRow("regular run fee without a run") << regular << "amount := 1" << "0.00";
        // The charge has no amount of its own but names parent charge 500, so the fee is the
        // parent's 95 from the seed in initTestCase().
        const int regularDefault = vendorCharge(QStringLiteral("formula_type, fp_charge_id"), QStringLiteral("'REGULAR RUN #', 500"));
        QTest::newRow("empty run fee takes its parent's amount") << regularDefault << "prime_run := false" << "95.00";
        // For this formula the two limits are not bounds but the two prices: the maximum column is
        // the fee on a prime run (90) and the minimum column the fee on a regular one (40).
        const int noShow = vendorCharge(QStringLiteral("formula_type, simple_mindollar, simple_maxdollar"), QStringLiteral("'NO SHOW', 40, 90"));
        QTest::newRow("no show on a prime run") << noShow << "prime_run := true" << "90.00";
        QTest::newRow("no show on a regular run") << noShow << "prime_run := false" << "40.00";

        // Three days are free and each later one costs 10, up to 150 in all. Two days cost
        // nothing, 5 days cost 2 x 10 = 20, and 30 days would come to 27 x 10 = 270 and are cut to
        // 150.
        const int storage = vendorCharge(QStringLiteral("formula_type, simple_maxdollar"), QStringLiteral("'STORAGE', 150"),
                                         {QStringLiteral("'3', 10")}, QStringLiteral("free_days, additional_feeperday"));
        QTest::newRow("storage within the free days") << storage << "steps := 2" << "0.00";
        QTest::newRow("storage after them") << storage << "steps := 5" << "20.00";
        QTest::newRow("storage up to its maximum") << storage << "steps := 30" << "150.00";
        // A tier's rate holds from the day after its free days until the next tier begins, and the
        // next rate replaces it. Seven days give 3 x 10 + 2 x 20 = 70; if the rates added up, the
        // last two days would cost 30 each and the total would be 90.
        const int tiers = vendorCharge(QStringLiteral("formula_type"), QStringLiteral("'STORAGE'"),
                                       {QStringLiteral("'2', 10"), QStringLiteral("'5', 20")}, QStringLiteral("free_days, additional_feeperday"));
        QTest::newRow("storage over two tiers") << tiers << "steps := 7" << "70.00"; // days 3-5 at 10, 6-7 at 20

        // The rows run from general to particular: one that names nothing, one for Florida, one
        // for Florida salvage titles, and one for boats in Georgia. The cases check that the row
        // with the most matching names is taken, whatever the order of insertion.
        const int title = vendorCharge(QStringLiteral("formula_type"), QStringLiteral("'TITLE'"),
                                       {QStringLiteral("'', '', '', 20"), QStringLiteral("'FL', '', '', 30"),
                                        QStringLiteral("'FL', 'SALVAGE', '', 45"), QStringLiteral("'GA', '', 'Boat', 60")},
                                       QStringLiteral("statecode, titlecode, nicb_type, fee"));
        QTest::newRow("title: exact state and type first") << title << "state := 'FL', title_type := 'SALVAGE'" << "45.00";
        QTest::newRow("title: exact state before any") << title << "state := 'FL', title_type := 'CLEAR'" << "30.00";
        QTest::newRow("title: any state") << title << "state := 'TX'" << "20.00";
        // Georgia has a row of its own at 60, but it is for boats. A vehicle there does not get it
        // merely because the state matches; it falls back to the general 20.
        QTest::newRow("title: a row naming another NICB type is skipped") << title << "state := 'GA', nicb_type := 'Vehicle'"
                                                                           << "20.00";

        const int fixed = vendorCharge(QStringLiteral("formula_type, chargeamt"), QStringLiteral("'fixed', 45"));
        QTest::newRow("formula type in any case") << fixed << "amount := 1" << "45.00";
        // An unknown formula type is no error: the charge prices to 0 even though it has an amount
        // of 45, so one wrong plan entry does not stop the pricing of a vehicle.
        const int misspelt = vendorCharge(QStringLiteral("formula_type, chargeamt"), QStringLiteral("'FIXXED', 45"));
        QTest::newRow("misspelt formula type prices nothing") << misspelt << "amount := 1" << "0.00";

        const int saleLine = vendorCharge(QStringLiteral("formula_type"), QStringLiteral("'SALELINE'"),
                                          {QStringLiteral("0, 0, 0, 25"), QStringLiteral("7, 0, 0, 40"), QStringLiteral("7, 0, 1000, 60")},
                                          QStringLiteral("saleline_id, yard_id, startingbid, fee"));
        QTest::newRow("sale line: its own rows, highest start reached") << saleLine << "sale_line_id := 7, amount := 1500" << "60.00";
        QTest::newRow("sale line: below the higher start") << saleLine << "sale_line_id := 7, amount := 999" << "40.00";
        QTest::newRow("sale line: any sale line") << saleLine << "sale_line_id := 8, amount := 1500" << "25.00";
        const int saleLine2 = vendorCharge(QStringLiteral("formula_type"), QStringLiteral("'SALELINE2'"),
                                           {QStringLiteral("7, 0, 0, 40"), QStringLiteral("7, 0, 1000, 60")},
                                           QStringLiteral("saleline_id, yard_id, startingbid, fee"));
        // The amount is exactly the start of the second row, so this pins the lower bound as part
        // of its bracket.
        QTest::newRow("sale line 2: the highest sale amount reached") << saleLine2 << "sale_line_id := 7, amount := 1000" << "60.00";
    }

    // Prices one charge from a set of named facts and compares the result as text with two
    // decimals.
    void chargeFormulas()
    {
        QFETCH(int, charge);
        QFETCH(QString, facts);
        QFETCH(QString, expected);
        // Each pair of facts becomes an assignment to the record f: "miles := 10, fuel := 0.25"
        // turns into "f.miles := 10; f.fuel := 0.25", and fields not named stay NULL. Because the
        // split is made at a comma followed by a blank, a value must not contain one. A DO block
        // returns no rows, so the price leaves it through the setting test.fee; the final false
        // keeps that setting for the session, where a local one would be gone once the block's
        // transaction ends.
        const QString sql = QStringLiteral("DO $$ DECLARE f quendrix.pl_fee_facts; BEGIN f.%1; "
                                           "PERFORM set_config('test.fee', quendrix.pl_price_charge('VENDOR', %2, f)::text, false); END $$")
                                .arg(QString(facts).replace(QStringLiteral(", "), QStringLiteral("; f.")))
                                .arg(charge);
        // Both statements must use this one connection, since the setting written by the first is
        // visible to its own session alone.
        QSqlDatabase db = m_db->connection();
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        // Rounding before the text form gives zero as "0.00" and brings 50.0005 to "50.00", which
        // is the form the expected column uses.
        QVERIFY(q.exec(QStringLiteral("SELECT round(current_setting('test.fee')::numeric, 2)::text")) && q.next());
        QCOMPARE(q.value(0).toString(), expected);
    }

    // Many charges priced in one statement, each item by its position: the same prices as one at
    // a time, a charge repeated with other facts, an unknown charge and a vendor charge asked for
    // as a buyer's price 0. Another pool's session sees none of P1's charges and prices nothing.
    void pricesASetOfChargesAtOnce()
    {
        // These charges go into plan 7000 beside those of the formula cases, but they are
        // addressed by their own new ids, so the two tests do not disturb each other.
        const int commission = vendorCharge(QStringLiteral("formula_type, simple_amt, simple_dollarpct, simple_mindollar, simple_maxdollar"),
                                            QStringLiteral("'COMMISSION', 10, '%', 50, 400"));
        // Up to 1000 the fee is a flat 75 and above that 5 %. The list below prices this charge
        // twice, at 2000 for 100 and at 900 for 75, to show that facts belong to an item and not
        // to its charge.
        const int slide = vendorCharge(QStringLiteral("formula_type"), QStringLiteral("'SLIDING'"),
                                       {QStringLiteral("1000, 75, '$'"), QStringLiteral("NULL, 5, '%'")},
                                       QStringLiteral("maxbid, fee, feetype"));
        const int storage = vendorCharge(QStringLiteral("formula_type"), QStringLiteral("'STORAGE'"), {QStringLiteral("'3', 10")},
                                         QStringLiteral("free_days, additional_feeperday"));
        const int tow = vendorCharge(QStringLiteral("formula_type, simple_use_tow_amount"), QStringLiteral("'TOW', 1"));
        // The county is stored as Mobile and asked for as MOBILE, so the expected 77 also shows
        // that counties match in any case.
        m_db->exec(QStringLiteral("INSERT INTO pl_vfp_tow_detail (vfp_id, statecode, county, fee, destination_location_id) "
                                  "VALUES (7000, 'AL', 'Mobile', 77, 0)"));
        // amount, steps, state, county of each item's facts.
        const auto item = [](int charge, const QString &amount, const QString &steps, const QString &place = QStringLiteral("NULL, NULL")) {
            // The facts are given by position, not by name, so the row must have a value for each
            // field of pl_fee_facts in the type's own order; a field added to the type or moved in
            // it has to be followed here. The last marker fills two fields at once, state and
            // county, which is why its default is two NULLs.
            return QStringLiteral("ROW(%1, ROW(%2, NULL, NULL, NULL, %3, %4, NULL, NULL, NULL, NULL, NULL, false)::pl_fee_facts)::pl_charge_item")
                .arg(charge)
                .arg(amount, steps, place);
        };
        // The seven expected prices in turn: 10 % of 2000 is 200; 5 % of 2000 is 100; 5 days less
        // 3 free at 10 is 20; charge 999999 does not exist and is 0; 10 % of 300 is 30, raised to
        // 50; the Mobile row is 77; and 900 is within the flat 75. An unknown charge keeps its
        // place, so later items do not shift.
        const QStringList items = {item(commission, QStringLiteral("2000"), QStringLiteral("NULL")),
                                   item(slide, QStringLiteral("2000"), QStringLiteral("NULL")),
                                   item(storage, QStringLiteral("NULL"), QStringLiteral("5")),
                                   item(999999, QStringLiteral("2000"), QStringLiteral("NULL")),
                                   item(commission, QStringLiteral("300"), QStringLiteral("NULL")),
                                   item(tow, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("'AL', 'MOBILE'")),
                                   item(slide, QStringLiteral("900"), QStringLiteral("NULL"))};
        // The prices are joined in order of the item number, so the result does not depend on the
        // order in which the function returns its rows. They are not rounded here, which is why
        // nothing due reads "0" and not "0.00".
        const QString priced = QStringLiteral("SELECT string_agg(item || ':' || price, ' ' ORDER BY item) "
                                              "FROM pl_price_charges('%1', ARRAY[%2])");
        const QString all = items.join(QStringLiteral(", "));
        QCOMPARE(value(m_admin, priced.arg(QStringLiteral("VENDOR"), all)).toString(),
                 QStringLiteral("1:200.00 2:100.00 3:20.00 4:0 5:50.00 6:77.00 7:75.00"));
        QCOMPARE(value(m_admin, priced.arg(QStringLiteral("BUYER"), all)).toString(), QStringLiteral("1:0 2:0 3:0 4:0 5:0 6:0 7:0"));

        // This session is also an administrator's, but of P2: being an administrator does not
        // carry over to another pool's charges. The call still succeeds and returns all seven
        // items, each with a price of 0.
        QSqlDatabase other = m_db->openSession(QStringLiteral("other_pool_prices"), QStringLiteral("zelto_session_admin"), kOtherPool, true);
        QVERIFY(other.isOpen());
        QCOMPARE(value(other, priced.arg(QStringLiteral("VENDOR"), all)).toString(), QStringLiteral("1:0 2:0 3:0 4:0 5:0 6:0 7:0"));
        // The handle is closed and emptied before the connection is removed, for the reason given
        // in cleanupTestCase(). The other tests that open a session for P2 end it the same way.
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_pool_prices"));
    }

    // Buyer fees over periods: a vehicle sold on Friday 2026-12-11.
    void buyerFees_data()
    {
        QTest::addColumn<QString>("fee");   // columns of pl_bfp_fee after bfp_id
        QTest::addColumn<QString>("rates"); // rows of (period_name, free_periods, unit_amount, unit_name)
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");

        // The single marker is include_last_date. The fee starts on the Monday after the sale,
        // 2026-12-14, and runs until the paid date.
        const QString late = QStringLiteral("'Monday After the Sale', 0, 'Business Day(s)', 'Buyer Paid Date', %1, 0, NULL, NULL, NULL");
        const QString lateRate = QStringLiteral("('Business Day(s)', 1, 25, '$')");
        // From Monday the 14th to Wednesday the 16th there are 3 business days with the last one
        // counted; less the free one, 2 x 25 = 50. Without the last day it is 2 less 1, so 25.
        QTest::newRow("late fee with the last day") << late.arg(1) << lateRate << "2026-12-16" << "50.00";
        QTest::newRow("late fee without it") << late.arg(0) << lateRate << "2026-12-16" << "25.00";
        // Paid on the day of the sale, three days before the fee starts: the span is negative and
        // must give 0, not a credit.
        QTest::newRow("paid before the fee starts") << late.arg(1) << lateRate << "2026-12-11" << "0.00";
        QTest::newRow("a weekend in between counts no business day")
            << late.arg(1) << lateRate << "2026-12-21" << "125.00"; // Mon..Fri, Mon: 6 days, 1 free

        // The two markers are the minimum and the maximum; NULL means there is no such limit.
        const QString storage = QStringLiteral("'Sale Date', 2, 'Day(s)', 'Off Lot Date', 1, 0, %1, %2, NULL");
        const QString daily = QStringLiteral("('Day(s)', 3, 10, '$')");
        // Starts 2 days after the sale (12-13); off lot 12-20 is 8 days in, 3 free.
        QTest::newRow("storage days after free ones") << storage.arg(QStringLiteral("NULL"), QStringLiteral("NULL")) << daily
                                                      << "2026-12-20" << "50.00";
        // The same 8 days as above, worth 50, are cut to the maximum of 30, and in the next case
        // raised to the minimum of 75.
        QTest::newRow("storage up to its maximum") << storage.arg(QStringLiteral("NULL"), QStringLiteral("30")) << daily << "2026-12-20"
                                                   << "30.00";
        QTest::newRow("storage minimum once it charges") << storage.arg(QStringLiteral("75"), QStringLiteral("NULL")) << daily
                                                         << "2026-12-20" << "75.00";
        // The 14th is the second day of storage and within the 3 free ones, so nothing is due. The
        // minimum of 75 must not turn that into a charge: it applies to a fee that came to
        // something.
        QTest::newRow("no minimum for a fee that came to nothing")
            << storage.arg(QStringLiteral("75"), QStringLiteral("NULL")) << daily << "2026-12-14" << "0.00";
        QTest::newRow("percent units of the amount")
            << storage.arg(QStringLiteral("NULL"), QStringLiteral("NULL")) << QStringLiteral("('Day(s)', 0, 1, '%')") << "2026-12-14"
            << "40.00"; // 2 days of 1 % of 2,000
        // The start is 2027-01-01, and up to the 9th that makes 9 days: one full week and one
        // begun, so 2 x 15 = 30. The fee's own period name is the unit of the start offset, while
        // the rate row names the unit that is counted; here they differ.
        QTest::newRow("weeks begun count whole")
            << QStringLiteral("'1st of Next Month', 0, 'Day(s)', 'Off Lot Date', 1, 0, NULL, NULL, NULL")
            << QStringLiteral("('Week(s)', 0, 15, '$')") << "2027-01-09" << "30.00";
        // With an empty rate list the fixed amount is the whole fee.
        QTest::newRow("fixed fee alone")
            << QStringLiteral("'Sale Date', 0, 'Day(s)', 'Off Lot Date', 1, 0, NULL, NULL, 35") << QString() << "2026-12-11" << "35.00";
        // The flag not_calculated is 1 here, so neither the fixed 35 nor the daily rate is
        // charged, although the vehicle stays 20 days after the sale.
        QTest::newRow("unused fee")
            << QStringLiteral("'Sale Date', 0, 'Day(s)', 'Off Lot Date', 1, 1, NULL, NULL, 35") << daily << "2026-12-31" << "0.00";
    }

    void buyerFees()
    {
        QFETCH(QString, fee);
        QFETCH(QString, rates);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        // The sale day is the same Friday for all data rows, which the day counts in the data rely
        // on.
        QCOMPARE(buyerFeeAmount(fee, rates, QStringLiteral("2026-12-11"), end), expected);
    }

    // Months and years begun are counted on the calendar from the start day: a month that starts
    // on the 31st begins its second month on the last day of a shorter month and its third on the
    // 31st again, not on the shorter month's day ever after.
    void monthlyFeesFollowTheCalendar_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        // The second month begins on 2027-02-28 and the third on 03-31, so 03-29 is still in the
        // second: 2 x 100. Counting on from the 28th would begin the third month on 03-28 and give
        // 300.
        QTest::newRow("second month from the 31st") << "Month(s)" << "2027-01-31" << "2027-03-29" << "200.00";
        QTest::newRow("third month from the 31st") << "Month(s)" << "2027-01-31" << "2027-03-31" << "300.00";
        // The 14th of February is the last day of the month that began on 15 January, so one month
        // is charged; the 15th, counted as the last date, begins the second.
        QTest::newRow("a day before the next month") << "Month(s)" << "2027-01-15" << "2027-02-14" << "100.00";
        QTest::newRow("on the next month's day") << "Month(s)" << "2027-01-15" << "2027-02-15" << "200.00";
        // Years after a leap day begin on 28 February until the next leap year, and there on the
        // 29th again. On 2032-02-28 four years have begun (2028 to 2031), which is 400; the fifth
        // begins a day later and makes it 500.
        QTest::newRow("years from a leap day") << "Year(s)" << "2028-02-29" << "2032-02-28" << "400.00";
        QTest::newRow("the leap day four years on") << "Year(s)" << "2028-02-29" << "2032-02-29" << "500.00";
    }

    void monthlyFeesFollowTheCalendar()
    {
        QFETCH(QString, period);
        QFETCH(QString, sale);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        // The period name is used twice, as the unit of the start offset and as the unit of the
        // rate. The offset is 0 periods, so the fee starts on the sale day itself and the name
        // matters for the rate alone.
        const QString fee = QStringLiteral("'Sale Date', 0, '%1', 'Off Lot Date', 1, 0, NULL, NULL, NULL").arg(period);
        QCOMPARE(buyerFeeAmount(fee, QStringLiteral("('%1', 0, 100, '$')").arg(period), sale, end), expected);
    }

    // Brackets include both bounds; where two meet, the higher one takes the amount.
    void scheduleBrackets_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        // A fee found prints with the three decimals of the stored value, while no matching
        // bracket gives a plain "0". The two forms keep "no bracket" apart from a bracket whose
        // fee is zero.
        QTest::newRow("lowest bound") << "0" << "10.000";
        QTest::newRow("first bracket's top") << "999.99" << "10.000";
        // The first bracket ends at 999.99 and the second starts at 1000, so this amount lies in
        // neither. It is not rounded into one of them.
        QTest::newRow("in the gap between brackets") << "999.995" << "0";
        QTest::newRow("second bracket's bottom") << "1000" << "25.000";
        // Here 5000 satisfies both 1000 to 5000 (25) and 5000 and up (40), and the bracket that
        // starts higher wins.
        QTest::newRow("where brackets meet") << "5000" << "40.000";
        QTest::newRow("open top bracket") << "1000000" << "40.000";
        QTest::newRow("below every bracket") << "-1" << "0";
    }

    void scheduleBrackets()
    {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        // The schedule is inserted by the first data row and its id kept for the rest, so all of
        // them look at the same three brackets.
        static int schedule = 0;
        if (!schedule) {
            schedule = m_db->value(QStringLiteral("INSERT INTO pl_vendor_fee_schedule (pool_id, name) VALUES (%1, 'S') RETURNING id")
                                       .arg(kPool))
                           .toInt();
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_vendor_fee_schedule_details (schedule_id, min_amount, max_amount, fee) "
                                              "VALUES (%1, 0, 999.99, 10), (%1, 1000, 5000, 25), (%1, 5000, NULL, 40)")
                                   .arg(schedule)));
        }
        // The amount goes into the statement as its text, so 999.995 reaches the database as
        // written and not through a binary floating point number.
        QCOMPARE(m_db->value(QStringLiteral("SELECT pl_fee_schedule_fee('VENDOR', %1, %2)::text").arg(schedule).arg(amount)).toString(),
                 expected);
    }

    // The plan a vehicle of Alpha Mutual's Tampa office falls under.
    void vehiclePlanChoice_data()
    {
        QTest::addColumn<QString>("vehicle"); // call date, year, acv, nicb, state, non-vehicle, office
        QTest::addColumn<QString>("expected");
        // The plans compared are those seeded in vehiclePlanChoice(). FL-LOW has matching order 1
        // and ANY has 5, so FL-LOW wins where both fit. MANUAL and GONE have order 0 and would
        // come before it, but the one may only be picked by hand and the other is inactive.
        QTest::newRow("first by matching order") << "'2026-06-01', 2020, 5000, 'Vehicle', 'FL', 0, 1000" << "FL-LOW";
        // Georgia is in FL-LOW's list of states and also in its list of excluded ones. The
        // exclusion wins, so the vehicle goes on to ANY.
        QTest::newRow("not its state") << "'2026-06-01', 2020, 5000, 'Vehicle', 'GA', 0, 1000" << "ANY";
        QTest::newRow("ACV above the first plan's") << "'2026-06-01', 2020, 50000, 'Vehicle', 'FL', 0, 1000" << "ANY";
        // A vehicle of 2000 is 26 years old at the call date, over the limit of 10 that FL-LOW and
        // ANY set. BOATS has no age limit but is for another NICB type, so no plan of the vendor
        // is left and the pool's own applies.
        QTest::newRow("too old for the first two: the pool's plan") << "'2026-06-01', 2000, 5000, 'Vehicle', 'FL', 0, 1000" << "GLOBAL";
        // BOATS is limited to office 1000 by its row in pl_vfp_office. The same boat from office
        // 1001 in the next case finds no plan of the vendor and gets the pool's.
        QTest::newRow("office the office plan lists") << "'2026-06-01', 2000, 5000, 'Boat', 'FL', 0, 1000" << "BOATS";
        QTest::newRow("office it does not list") << "'2026-06-01', 2000, 5000, 'Boat', 'FL', 0, 1001" << "GLOBAL";
        // FL-LOW starts on 2026-01-01, and the call date, not the day the test runs, is held
        // against it.
        QTest::newRow("before the dated plan starts") << "'2025-01-01', 2020, 5000, 'Vehicle', 'FL', 0, 1000" << "ANY";
        QTest::newRow("non-vehicle item") << "'2026-06-01', 2020, 5000, 'Vehicle', 'FL', 1, 1000" << "GLOBNV";
        // Office 1003 is Rent Co's, which has no plans but is of company type 2, and that type has
        // plan 7108 in P1. The type's plan comes before the pool's.
        QTest::newRow("other vendor: the company type level before the pool")
            << "'2026-06-01', 2020, 5000, 'Vehicle', 'FL', 0, 1003" << "GLOBT";
        // Office 1002 is Beta's. Its type 1 has no row in pl_company_type_fp at this point, so the
        // search ends at the pool's plan.
        QTest::newRow("vendor of another type without plans: the pool") << "'2026-06-01', 2020, 5000, 'Vehicle', 'FL', 0, 1002"
                                                                        << "GLOBAL";
    }

    void vehiclePlanChoice()
    {
        QFETCH(QString, vehicle);
        QFETCH(QString, expected);
        // The plans have fixed ids and can be inserted once only, so the first data row does it
        // for all. The flag is set before the seeding, so a failed seed is reported once and not
        // tried again by each row.
        static bool seeded = false;
        if (!seeded) {
            seeded = true;
            // Plans of the pool and type levels have the negative domain id as their vendor, here
            // -61, and are reached through the pool's two plan columns or the company type row. At
            // this stage Alpha has no other active plans; the ones that later tests add would
            // otherwise compete in the matching.
            seed({
                QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, active, matching_order, startdate, acvmax, agemax, "
                               "instate_list, nicb_list, only_manual, not_vehicle_flag) VALUES "
                               "(7101, 100, 'FL-LOW', 1, 1, '2026-01-01', 10000, 10, 'FL,GA', 'Vehicle', 0, 0), "
                               "(7102, 100, 'ANY', 1, 5, NULL, NULL, 10, NULL, NULL, 0, 0), "
                               "(7103, 100, 'MANUAL', 1, 0, NULL, NULL, NULL, NULL, NULL, 1, 0), "
                               "(7104, 100, 'BOATS', 1, 2, NULL, NULL, NULL, NULL, 'Boat', 0, 0), "
                               "(7105, 100, 'GONE', 0, 0, NULL, NULL, NULL, NULL, NULL, 0, 0), "
                               "(7106, -%1, 'GLOBAL', 1, 0, NULL, NULL, NULL, NULL, NULL, 0, 0), "
                               "(7107, -%1, 'GLOBNV', 1, 0, NULL, NULL, NULL, NULL, NULL, 0, 1), "
                               "(7108, -%1, 'GLOBT', 1, 0, NULL, NULL, NULL, NULL, NULL, 0, 0)")
                    .arg(kDomain),
                QStringLiteral("UPDATE pl_vfp SET notinstate_list = 'GA' WHERE id = 7101"),
                QStringLiteral("INSERT INTO pl_vfp_office (vfp_id, office_id) VALUES (7104, 1000)"),
                QStringLiteral("UPDATE pl_pool SET vfp_id = 7106, non_vehicle_vfp_id = 7107 WHERE id = %1").arg(kPool),
                QStringLiteral("INSERT INTO pl_company_type_fp (pool_id, type_id, vfp_id) VALUES (%1, 2, 7108)").arg(kPool),
            });
        }
        // The text is cut at its commas: the seventh part, the office, goes first in the call,
        // then the six facts, then the pool. The first data row becomes pl_choose_vfp(1000,
        // '2026-06-01', 2020, 5000, 'Vehicle', 'FL', 0, 601). A fact with a comma in it would
        // shift the parts.
        const QString choice = QStringLiteral("SELECT plan_code FROM pl_vfp WHERE id = pl_choose_vfp(%1, %2)")
                                   .arg(vehicle.section(QLatin1Char(','), 6).trimmed())
                                   .arg(vehicle.section(QLatin1Char(','), 0, 5) + QStringLiteral(", %1").arg(kPool));
        QCOMPARE(m_db->value(choice).toString(), expected);
        // A clerk of the pool, under the row policies, gets the same plan.
        QCOMPARE(value(m_clerk, choice).toString(), expected);
    }

    // A session of another pool and domain asking for this vendor's office gets none of its
    // plans, nor this pool's levels.
    void planChoiceOfAnotherPoolSeesNothing()
    {
        QSqlDatabase other = m_db->openSession(QStringLiteral("other_pool"), QStringLiteral("zelto_session_user"), kOtherPool, false);
        QVERIFY(other.isOpen());
        // The call passes P1's id, so P2's session names the pool outright and still gets no plan.
        // The question is put as IS NULL so that a true value is needed: a failing statement would
        // give an invalid value, hence false, and the test would fail.
        QVERIFY(value(other, QStringLiteral("SELECT pl_choose_vfp(1000, '2026-06-01', 2020, 5000, 'Vehicle', 'FL', 0, %1) IS NULL")
                                 .arg(kPool))
                    .toBool());
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_pool"));
    }
    // The plan procedures are an administrator's: a clerk's call is refused before it writes.
    void clerkCannotRunThePlanProcedures_data()
    {
        // The arguments name plans and vendors that exist by now, plan 7101 from
        // vehiclePlanChoice() among them, so a refusal is due to the user and not to a missing
        // row.
        QTest::addColumn<QString>("call");
        QTest::newRow("copy to all") << "SELECT * FROM usp_pl_copy_vfp_to_all(7000, 0)";
        QTest::newRow("copy to all with code") << "SELECT * FROM usp_pl_copy_vfp_to_all_code(7000, 'CALC', 0)";
        QTest::newRow("copy charges from") << "SELECT * FROM usp_pl_copy_vfp_from(7000, 7101)";
        QTest::newRow("copy the model vendor's plans") << "SELECT * FROM usp_pl_copy_vfp_to_one(100, 101)";
        QTest::newRow("rename for all") << "SELECT * FROM usp_pl_rename_vfp_for_all(7000, 'X', 0)";
        QTest::newRow("deactivate for all") << "SELECT * FROM usp_pl_deactivate_vfp_for_all(7000, 0)";
        QTest::newRow("delete a vendor plan") << "SELECT * FROM pl_delete_vfp(7000)";
        QTest::newRow("add a buyer plan") << "SELECT * FROM pl_add_bfp()";
        QTest::newRow("add company types") << "SELECT * FROM pl_add_company_types()";
    }

    void clerkCannotRunThePlanProcedures()
    {
        QFETCH(QString, call);
        // The number of plans and the number of active ones are taken before and after the call.
        // Copies and deletions would change the first, a deactivation the second.
        const QVariant plans = m_db->value(QStringLiteral("SELECT count(*) || '/' || sum(nvl(active, 0)) FROM pl_vfp"));
        QVERIFY(run(m_clerk, call).contains(QStringLiteral("Only an administrator")));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) || '/' || sum(nvl(active, 0)) FROM pl_vfp")), plans);
    }

    // Copy To ALL Vendors: a vendor's plan with the code is replaced in place (vehicles keep
    // it), a vendor without one gets a copy; offices stay with their own vendor; another
    // domain's vendors are out of reach; a bad company type runs nothing.
    void copyToAllVendors()
    {
        // Beta's plan has the code in small letters, so it is found only if codes are compared in
        // any case. It also differs in its name, limit and charge, which lets the checks below see
        // each part replaced, and vehicle 8001 is already assigned to it.
        seed({
            QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active, acvmax) VALUES "
                           "(7200, 50, 100, 'CPY', 'To copy', 1, 9000), (7201, 50, 101, 'cpy', 'Beta old', 1, 100)"),
            QStringLiteral("INSERT INTO pl_vfp_charge (id, vfp_id, fp_charge_id, formula_type, chargename) VALUES "
                           "(7210, 7200, 500, 'SLIDING', 'Slide'), (7211, 7200, 500, 'FIXED', 'Flat'), (7212, 7201, 500, 'FIXED', 'Old')"),
            QStringLiteral("INSERT INTO pl_vfp_charge_calc (vfp_charge_id, maxbid, fee) VALUES (7210, 100, 1), (7210, NULL, 2)"),
            QStringLiteral("INSERT INTO pl_vfp_tow_detail (vfp_id, statecode, fee) VALUES (7200, 'FL', 80)"),
            QStringLiteral("INSERT INTO pl_vfp_office (vfp_id, office_id) VALUES (7200, 1000)"),
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, vfp_id) VALUES (8001, %1, 7201)").arg(kPool),
        });
        // A company type below 0 is an error, and the count after it shows that the two plans are
        // still the only ones with the code.
        QVERIFY(run(m_admin, QStringLiteral("SELECT * FROM usp_pl_copy_vfp_to_all(7200, -1)")).contains(QStringLiteral("0 or more")));
        QCOMPARE(value(m_admin, QStringLiteral("SELECT count(*) FROM pl_vfp WHERE upper(plan_code) = 'CPY'")).toInt(), 2);

        // Type 1 covers Alpha and Beta, but the source's own vendor is not copied to, so one plan
        // is written.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT result FROM usp_pl_copy_vfp_to_all(7200, 1)")).toInt(), 1); // Beta only
        // The plan is looked up by its old id 7201: it holds the source's name and limit now, so
        // it was overwritten and not deleted and made anew. That is what keeps vehicle 8001,
        // checked further down, on its plan.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT plan_name || ' ' || acvmax FROM pl_vfp WHERE id = 7201")).toString(),
                 QStringLiteral("To copy 9000"));
        // Beta's charge 'Old' is gone and the source's two have taken its place; charges are
        // replaced as a set, not merged.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT string_agg(chargename, ',' ORDER BY chargename) FROM pl_vfp_charge "
                                               "WHERE vfp_id = 7201")).toString(),
                 QStringLiteral("Flat,Slide"));
        // The join goes through the plan's new charges, so the two sliding rows count only if they
        // were attached to the copied charge and not left at the source's.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT count(*) FROM pl_vfp_charge_calc K JOIN pl_vfp_charge C ON C.id = K.vfp_charge_id "
                                               "WHERE C.vfp_id = 7201")).toInt(), 2);
        QCOMPARE(value(m_admin, QStringLiteral("SELECT count(*) FROM pl_vfp_tow_detail WHERE vfp_id = 7201")).toInt(), 1);
        // The source is limited to office 1000, which is Alpha's, so the limit must not be carried
        // to a plan of Beta.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT count(*) FROM pl_vfp_office WHERE vfp_id = 7201")).toInt(), 0);
        QCOMPARE(m_db->value(QStringLiteral("SELECT vfp_id FROM pl_inventory WHERE id = 8001")).toInt(), 7201);

        // Type 0 means all company types. Beta's plan is overwritten a second time and Rent Co,
        // which had none with this code, gets a new one; the vendor list after it shows one plan
        // each and no duplicate for Beta.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT result FROM usp_pl_copy_vfp_to_all(7200, 0)")).toInt(), 2); // Beta and Rent Co
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(vendor_id::text, ',' ORDER BY vendor_id) FROM pl_vfp "
                                            "WHERE upper(plan_code) = 'CPY'")).toString(),
                 QStringLiteral("100,101,102"));
        // Another domain's plan is not there to copy.
        QVERIFY(!run(m_admin, QStringLiteral("SELECT * FROM usp_pl_copy_vfp_to_all(7900, 0)")).isEmpty());
        // The only plan with this code is still vendor 200's own, so the refused call left no copy
        // behind.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_vfp WHERE plan_code = 'STD'")).toInt(), 1);
    }

    // A plan of the source's own vendor made a copy in place takes the source's offices instead
    // of its own: the copy is limited to the offices the source is limited to.
    void copyWithCodeAtTheSameVendorTakesTheOffices()
    {
        // Both plans are Alpha's and limited to different offices, Tampa for the source and Miami
        // for the target, so the result shows whose limit was kept.
        seed({
            QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active) VALUES "
                           "(7202, 50, 100, 'OFX', 'Tampa only', 1), (7203, 50, 100, 'OLDX', 'Miami only', 1)"),
            QStringLiteral("INSERT INTO pl_vfp_office (vfp_id, office_id) VALUES (7202, 1000), (7203, 1001)"),
        });
        // One plan is written although Beta and Rent Co are in reach too: the copy with a code
        // overwrites plans that have that code, and adds none to vendors without it.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT result FROM usp_pl_copy_vfp_to_all_code(7202, 'OLDX', 0)")).toInt(), 1);
        QCOMPARE(value(m_admin, QStringLiteral("SELECT string_agg(office_id::text, ',' ORDER BY office_id) FROM pl_vfp_office "
                                               "WHERE vfp_id = 7203")).toString(),
                 QStringLiteral("1000"));
    }

    // Works on the state copyToAllVendors() left: Alpha, Beta and Rent Co have one plan each with
    // the copied code.
    void renameDeactivateAndCopyBetweenVendors()
    {
        // The source plan is renamed whatever the type given; type 2 adds Rent Co, and Beta's plan
        // keeps its code.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT result FROM usp_pl_rename_vfp_for_all(7200, 'CPY2', 2)")).toInt(), 2); // own + Rent Co
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(vendor_id::text, ',' ORDER BY vendor_id) FROM pl_vfp "
                                            "WHERE plan_code = 'CPY2'")).toString(),
                 QStringLiteral("100,102"));
        // Beta's plan is now the last with its code, since the other two were renamed just above,
        // so exactly one is deactivated.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT result FROM usp_pl_deactivate_vfp_for_all(7201, 0)")).toInt(), 1);
        QCOMPARE(m_db->value(QStringLiteral("SELECT active FROM pl_vfp WHERE id = 7201")).toInt(), 0);

        // The model's plans are counted without regard to active, and the copy is expected to
        // bring them all. They are added to the vendor's own plans and replace none, hence the sum
        // of the two counts.
        const int before = m_db->value(QStringLiteral("SELECT count(*) FROM pl_vfp WHERE vendor_id = 101")).toInt();
        const int model = m_db->value(QStringLiteral("SELECT count(*) FROM pl_vfp WHERE vendor_id = 100")).toInt();
        QCOMPARE(value(m_admin, QStringLiteral("SELECT result FROM usp_pl_copy_vfp_to_one(100, 101)")).toInt(), model);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_vfp WHERE vendor_id = 101")).toInt(), before + model);
        QVERIFY(!run(m_admin, QStringLiteral("SELECT * FROM usp_pl_copy_vfp_to_one(100, 200)")).isEmpty()); // other domain

        // Plan 7200 is the source and 7102 the target, which had no charges before. Both the
        // result and the target's count are the two charges, Slide and Flat.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT result FROM usp_pl_copy_vfp_from(7200, 7102)")).toInt(), 2);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_vfp_charge WHERE vfp_id = 7102")).toInt(), 2);
    }

    // The plan procedures of the plans window also need the user's right to the window's action:
    // a rule of the session's role that hides or disables it refuses even an administrator, before
    // anything is written; another pool's administrator reaches none of these plans.
    void planProceduresFollowTheActionRight_data()
    {
        // The name of the control that the rule is written for; each call is paired with the
        // action in the plans window that runs it.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("call");
        QTest::newRow("copy to all") << "actCopyToAllVendors" << "SELECT * FROM usp_pl_copy_vfp_to_all(7200, 0)";
        QTest::newRow("copy to all with code") << "actCopyToAllWithCode" << "SELECT * FROM usp_pl_copy_vfp_to_all_code(7200, 'CPY2', 0)";
        QTest::newRow("copy charges from") << "actCopyFrom" << "SELECT * FROM usp_pl_copy_vfp_from(7200, 7102)";
        QTest::newRow("copy the model vendor's plans") << "actCopyFromModel" << "SELECT * FROM usp_pl_copy_vfp_to_one(100, 101)";
        QTest::newRow("rename for all") << "actRenameVFPs" << "SELECT * FROM usp_pl_rename_vfp_for_all(7200, 'CPY3', 0)";
        QTest::newRow("deactivate for all") << "actDeactivateVFPs" << "SELECT * FROM usp_pl_deactivate_vfp_for_all(7200, 0)";
    }
    void planProceduresFollowTheActionRight()
    {
        QFETCH(QString, action);
        QFETCH(QString, call);
        // Beside the counts this takes the plan codes in order of id and the number of charges, so
        // a rename shows here too, which counts of plans alone would miss.
        const QString plans = QStringLiteral("SELECT count(*) || '/' || sum(nvl(active, 0)) || '/' || string_agg(plan_code, ',' ORDER BY id) "
                                             "|| '/' || (SELECT count(*) FROM pl_vfp_charge) FROM pl_vfp");
        // The administrator is user 5 of role 20, so that the role's rules are not the user's own.
        seed({QStringLiteral("SELECT register_session(%1, 5, 'admin', %2, 'P1', 20, true)")
                  .arg(value(m_admin, QStringLiteral("SELECT pg_backend_pid()")).toInt())
                  .arg(kPool)});
        const QVariant before = m_db->value(plans);
        // Both values of a rule must refuse: a control that is merely disabled is as much out of
        // use as one that is hidden.
        for (const int rule : {1, 2}) { // disabled, hidden
            // The rule is written for id 20, the role, while the session is registered as user 5.
            // It can therefore take effect only through the role.
            seed({QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES (4, 20, 'frmVFP', '%1', %2)")
                      .arg(action)
                      .arg(rule)});
            const QString refused = run(m_admin, call);
            // The rule is removed before the result is checked. A failing check leaves the
            // function at once, and a rule still in the table would refuse the calls of the tests
            // after it.
            seed({QStringLiteral("DELETE FROM app_security WHERE control = '%1'").arg(action)});
            QVERIFY2(refused.contains(QStringLiteral("not allowed")), qPrintable(refused));
            QCOMPARE(m_db->value(plans), before);
        }
        // No rule is left by now, so this refusal comes from the pool alone. The wording is not
        // checked, as the procedures may put it differently; what counts is that there is an error
        // and that the plans are unchanged.
        QSqlDatabase other = m_db->openSession(QStringLiteral("other_pool_plans"), QStringLiteral("zelto_session_admin"), kOtherPool, true);
        QVERIFY(other.isOpen());
        const QString refused = run(other, call);
        QVERIFY2(!refused.isEmpty(), qPrintable(call));
        QCOMPARE(m_db->value(plans), before);
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_pool_plans"));
    }

    // A plan goes only when nothing refers to it; then with its charges, their rows, offices and tow rows.
    void deleteVendorPlan_data()
    {
        // One statement that makes something refer to the plan. Some of the references are made in
        // P2: they must hold the plan as well, although the administrator who deletes it belongs
        // to P1.
        QTest::addColumn<QString>("reference"); // makes plan 7300 referenced
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a vehicle") << QStringLiteral("INSERT INTO pl_inventory (id, pool_id, vfp_id) VALUES (8301, %1, 7300)").arg(kPool)
                                   << "It assigned to several Vehicles!!!";
        QTest::newRow("a vehicle of another pool")
            << QStringLiteral("INSERT INTO pl_inventory (id, pool_id, vfp_id) VALUES (8302, %1, 7300)").arg(kOtherPool)
            << "It assigned to several Vehicles!!!";
        QTest::newRow("the auction level") << QStringLiteral("UPDATE pl_pool SET non_vehicle_vfp_id = 7300 WHERE id = %1").arg(kOtherPool)
                                           << "the Auction Level";
        QTest::newRow("a yard") << QStringLiteral("INSERT INTO pl_location (id, pool_id, name, vfp_id) VALUES (8303, %1, 'Y', 7300)").arg(kPool)
                                << "the Yard Level";
        QTest::newRow("a sale line")
            << QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, vfp_id) VALUES (8304, %1, 'S', 7300)").arg(kPool)
            << "the Sale Line Level";
        QTest::newRow("a company type") << QStringLiteral("INSERT INTO pl_company_type_fp (pool_id, type_id, vfp_id) VALUES (%1, 1, 7300)")
                                               .arg(kOtherPool)
                                        << "the Company Type Level";
        // Without a reference the expected refusal is empty too, which tells the test to expect
        // the deletion.
        QTest::newRow("nothing") << QString() << QString();
    }

    void deleteVendorPlan()
    {
        QFETCH(QString, reference);
        QFETCH(QString, refusal);
        // Puts the data back before each row: the references of earlier rows go, and the plan and
        // its charge are added unless a refused deletion left them there. The first statement
        // removes every vehicle with an id above 8300, so tests with higher ids, such as
        // performanceChargesAtClose(), must seed theirs afterwards.
        seed({QStringLiteral("DELETE FROM pl_inventory WHERE id > 8300"), QStringLiteral("DELETE FROM pl_location WHERE id = 8303"),
              QStringLiteral("DELETE FROM pl_sale_line WHERE id = 8304"), QStringLiteral("DELETE FROM pl_company_type_fp WHERE vfp_id = 7300"),
              QStringLiteral("UPDATE pl_pool SET non_vehicle_vfp_id = NULL WHERE non_vehicle_vfp_id = 7300"),
              QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code) VALUES (7300, 100, 'DEL') ON CONFLICT DO NOTHING"),
              QStringLiteral("INSERT INTO pl_vfp_charge (id, vfp_id, formula_type) VALUES (7310, 7300, 'SLIDING') ON CONFLICT DO NOTHING"),
              QStringLiteral("INSERT INTO pl_vfp_charge_calc (vfp_charge_id, fee) VALUES (7310, 1)"),
              QStringLiteral("INSERT INTO pl_vfp_office (vfp_id, office_id) VALUES (7300, 1000)"),
              QStringLiteral("INSERT INTO pl_vfp_tow_detail (vfp_id, fee) VALUES (7300, 50)")});
        if (!reference.isEmpty())
            seed({reference});
        // A plan in use is reported as a message in the result row, not raised as an error, so it
        // is read with value() and not with run(). A NULL message reads as an empty string.
        const QString message = value(m_admin, QStringLiteral("SELECT error_message FROM pl_delete_vfp(7300)")).toString();
        // Adds up what is left of the plan over five tables: the plan, its charges, offices, tow
        // rows and the charge's calculation rows. The calculation rows are found by charge id
        // 7310, as they would not show through a charge that was deleted before them.
        const QString left = QStringLiteral("SELECT (SELECT count(*) FROM pl_vfp WHERE id = 7300) + (SELECT count(*) FROM pl_vfp_charge "
                                            "WHERE vfp_id = 7300) + (SELECT count(*) FROM pl_vfp_office WHERE vfp_id = 7300) + "
                                            "(SELECT count(*) FROM pl_vfp_tow_detail WHERE vfp_id = 7300) + "
                                            "(SELECT count(*) FROM pl_vfp_charge_calc WHERE vfp_charge_id = 7310)");
        if (refusal.isEmpty()) {
            QCOMPARE(message, QString());
            // An empty message alone would also come from a statement that failed, so the deletion
            // is proved by nothing being left.
            QCOMPARE(m_db->value(left).toInt(), 0);
        } else {
            QVERIFY2(message.contains(refusal), qPrintable(message));
            // One row in each of the five tables makes 5. After a refusal the calculation, office
            // and tow rows stay and the next data row adds more, so the sum is at least 5 and not
            // exactly that.
            QVERIFY(m_db->value(left).toInt() >= 5);
        }
    }

    // The first buyer plan is "DFLT" and the default, later ones "NEW"; each with the five
    // fees unused. The default goes only as the last plan, and no plan while a company uses it.
    void buyerPlans()
    {
        // Removes the plans that buyerFeeAmount() left, from the rates up to the plans. The first
        // plan added is the default one only when there is no other.
        seed({QStringLiteral("DELETE FROM pl_bfp_fee_calc"), QStringLiteral("DELETE FROM pl_bfp_fee"), QStringLiteral("DELETE FROM pl_bfp")});
        const int first = value(m_admin, QStringLiteral("SELECT new_id FROM pl_add_bfp()")).toInt();
        const int second = value(m_admin, QStringLiteral("SELECT new_id FROM pl_add_bfp()")).toInt();
        // Code and default flag are printed together: "DFLT1" is the code DFLT with the flag 1,
        // "NEW0" the code NEW with the flag 0.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(plan_code || isdefault, ',' ORDER BY id) FROM pl_bfp")).toString(),
                 QStringLiteral("DFLT1,NEW0"));
        // The 1 after each name is not_calculated: a new plan has its fees but charges nothing
        // until they are set up. Ordering by id also pins the order in which they are created.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(fee_name || not_calculated, ',' ORDER BY id) FROM pl_bfp_fee "
                                            "WHERE bfp_id = %1").arg(second)).toString(),
                 QStringLiteral("Storage Fee1,Late Fee1,Misc Fee1,Gate Fee1,Load Fee1"));
        // Refused while the second plan exists. The same call succeeds at the end of the test,
        // when the default is the last plan left.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT error_message FROM pl_delete_bfp(%1)").arg(first)).toString(),
                 QStringLiteral("You cannot DELETE DEFAULT Buyer Fee Plan!!!"));
        seed({QStringLiteral("UPDATE pl_company SET bfp_id = %1 WHERE id = 100").arg(second)});
        QCOMPARE(value(m_admin, QStringLiteral("SELECT error_message FROM pl_delete_bfp(%1)").arg(second)).toString(),
                 QStringLiteral("You cannot DELETE this Buyer Fee Plan. It assigned to several Buyer Companies!!!"));
        // A company's plan for non-vehicle items holds the plan as well.
        seed({QStringLiteral("UPDATE pl_company SET bfp_id = NULL, non_vehicle_bfp_id = %1 WHERE id = 100").arg(second)});
        QCOMPARE(value(m_admin, QStringLiteral("SELECT error_message FROM pl_delete_bfp(%1)").arg(second)).toString(),
                 QStringLiteral("You cannot DELETE this Buyer Fee Plan. It assigned to several Buyer Companies!!!"));
        // The company must let go of the plan first; then the second plan is deleted before the
        // default one, since the other way round would be refused.
        seed({QStringLiteral("UPDATE pl_company SET non_vehicle_bfp_id = NULL WHERE id = 100")});
        QCOMPARE(value(m_admin, QStringLiteral("SELECT coalesce(error_message, '') FROM pl_delete_bfp(%1)").arg(second)).toString(), QString());
        QCOMPARE(value(m_admin, QStringLiteral("SELECT coalesce(error_message, '') FROM pl_delete_bfp(%1)").arg(first)).toString(), QString());
        // No fees are left, so deleting a plan takes its fees with it.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_bfp_fee")).toInt(), 0);
    }

    void addCompanyTypesTwiceAddsNothing()
    {
        // Other tests have given P1 a company type row already, type 2 in vehiclePlanChoice().
        // Without this deletion the first call would add fewer rows than there are types.
        seed({QStringLiteral("DELETE FROM pl_company_type_fp WHERE pool_id = %1").arg(kPool)});
        const int types = m_db->value(QStringLiteral("SELECT count(*) FROM pl_company_type")).toInt();
        QVERIFY(types >= 2);
        QCOMPARE(value(m_admin, QStringLiteral("SELECT added FROM pl_add_company_types()")).toInt(), types);
        // The second call finds a row for each type and adds none, and the count after it equals
        // the number of types, so there are no duplicates.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT added FROM pl_add_company_types()")).toInt(), 0);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_company_type_fp WHERE pool_id = %1").arg(kPool)).toInt(), types);
    }

    // Closing a sale line charges its vehicles the "Close Sale Line" charges of their plans: a
    // no-show fee only to the vehicle that was not auctioned, each charge scaled by the sale
    // line's coefficient for its parent (three items of one company are above the threshold of
    // two, the other company's one below it). Closing it again adds nothing; another pool's
    // session cannot close it.
    void performanceChargesAtClose()
    {
        // Alpha has three vehicles on the line, from two of its offices, and Rent Co has one. The
        // coefficient row gives 1 below or at the threshold of 2 and 0.5 above it, and names its
        // parent in small letters. Of the vehicles, 9191 and 9194 are sold, 9192 has a no-sale
        // date and so was run, and 9193 has neither. The charge triggered by 'Sold' must not
        // appear at all.
        seed({
            QStringLiteral("INSERT INTO pl_fp_charge (id, fp_id, chargename, chargeamt) VALUES (591, 50, 'Volume Fee', 100)"),
            QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active) VALUES (7290, 50, 100, 'PERF', 'Perf', 0)"),
            QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt, "
                           "simple_mindollar, simple_maxdollar) VALUES "
                           "(7290, 591, 'FIXED', 'Close Sale Line', 'Volume Fee', 100, NULL, NULL), "
                           "(7290, 500, 'NO SHOW', 'close sale line', 'No Show', NULL, 40, 90), "
                           "(7290, 500, 'FIXED', 'Sold', 'Seller Fee', 75, NULL, NULL)"),
            QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (890, %1, 'Lane A', 'A')").arg(kPool),
            QStringLiteral("INSERT INTO pl_vfp_sale_line (sale_line_id, parent_name, threshold_type_1, threshold_type_2, threshold, "
                           "if_less_flag, if_equal_flag, if_greater_flag) VALUES (890, 'volume fee', 0, 0, 2, 1, 1, 0.5)"),
            QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (990, %1, 'PERF', now())").arg(kPool),
            QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (990, 890)"),
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, vfp_id, filing_id) VALUES "
                           "(9191, %1, 7290, 1000), (9192, %1, 7290, 1000), (9193, %1, 7290, 1001), (9194, %1, 7290, 1002)").arg(kPool),
            QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, is_sold, no_sale_date) VALUES "
                           "(990, 9191, 890, 1, NULL), (990, 9192, 890, 0, now()), (990, 9193, 890, 0, NULL), (990, 9194, 890, 1, NULL)"),
        });
        // Joins the charges into one text in a fixed order, limited to this test's vehicles. The
        // coalesce makes it an empty string when there are none, which is compared as such below.
        const QString charges = QStringLiteral("SELECT coalesce(string_agg(inventory_id || ' ' || charge_name || ' ' || amount, ', ' "
                                               "ORDER BY inventory_id, charge_name), '') FROM pl_inventory_charges "
                                               "WHERE inventory_id BETWEEN 9191 AND 9194");
        QSqlDatabase other = m_db->openSession(QStringLiteral("other_pool_close"), QStringLiteral("zelto_session_user"), kOtherPool, false);
        QVERIFY(other.isOpen());
        // The update is no error for the other pool's session; it just finds no row that it may
        // change. That is why the proof is the empty list of charges and not a message.
        QCOMPARE(run(other, QStringLiteral("UPDATE pl_auction_sale_line SET closed_date = now() WHERE auction_id = 990")), QString());
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_pool_close"));
        QCOMPARE(m_db->value(charges).toString(), QString());

        // Setting closed_date is all it takes: the charges are written as an effect of this
        // update, not by a call from the test. The same text is used again after the reopening.
        const QString close = QStringLiteral("UPDATE pl_auction_sale_line SET closed_date = now() WHERE auction_id = 990");
        QCOMPARE(run(m_clerk, close), QString());
        // Alpha's count of 3 is above 2, so its three volume fees are 100 x 0.5 = 50; Rent Co's
        // count of 1 leaves the full 100. The no-show fee has parent 500, for which the line has
        // no coefficient, so it stays at 40, and it goes to 9193 alone.
        const QString expected = QStringLiteral("9191 Volume Fee 50.00, 9192 Volume Fee 50.00, 9193 No Show 40.00, "
                                                "9193 Volume Fee 50.00, 9194 Volume Fee 100.00");
        QCOMPARE(m_db->value(charges).toString(), expected);
        // Reopening takes back what the closing wrote, except from a vehicle whose vendor is
        // billed; closing again writes the same.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory SET vendor_billed_date = now() WHERE id = 9194")));
        // The charge of 9194 stays because its vendor was billed just before, while the charges of
        // the three others are removed.
        QCOMPARE(run(m_clerk, QStringLiteral("UPDATE pl_auction_sale_line SET closed_date = NULL WHERE auction_id = 990")), QString());
        QCOMPARE(m_db->value(charges).toString(), QStringLiteral("9194 Volume Fee 100.00"));
        QCOMPARE(run(m_clerk, close), QString());
        // The list equals the first one, so the charge that had stayed on 9194 was not written a
        // second time.
        QCOMPARE(m_db->value(charges).toString(), expected);
        // Nobody calls the writer directly.
        QVERIFY(!run(m_clerk, QStringLiteral("SELECT pl_performance_charges(990, 890)")).isEmpty());
    }

    // A vehicle's run number is prime or regular by its slot: the auction's own, else the sale
    // line's default layout. The vendor fee recalculation charges the run fee of that kind (none
    // to a vehicle without a run), and closing the sale line the no-show fee of that kind.
    void runNumberFeesFollowTheSlot()
    {
        // Slot 1 is prime and slot 2 regular by the default layout, stored under auction 0. Slot 3
        // is regular there but prime in auction 992, whose own row must win, so vehicle 9393
        // counts as prime. Vehicle 9394 is not in the auction and has no run. The regular run
        // charge has no amount and takes the 35 of its parent 593.
        seed({
            QStringLiteral("INSERT INTO pl_fp_charge (id, fp_id, chargename, chargeamt) VALUES (593, 50, 'Run Fee', 35)"),
            QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active) VALUES (7292, 50, 100, 'RUN', 'Run', 0)"),
            QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt, "
                           "simple_mindollar, simple_maxdollar) VALUES "
                           "(7292, 593, 'PRIME RUN #', NULL, 'Prime Run', 120, NULL, NULL), "
                           "(7292, 593, 'REGULAR RUN #', NULL, 'Regular Run', NULL, NULL, NULL), "
                           "(7292, 500, 'NO SHOW', 'Close Sale Line', 'No Show', NULL, 40, 90)"),
            QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (893, %1, 'Lane D', 'D')").arg(kPool),
            QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (992, %1, 'RUNS', now())").arg(kPool),
            QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (992, 893)"),
            // Run 3 is regular in the default layout and prime in this auction.
            QStringLiteral("INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, prime, pool_id) VALUES "
                           "(0, 893, 1, 1, %1), (0, 893, 2, 0, %1), (0, 893, 3, 0, %1), (992, 893, 3, 1, %1)").arg(kPool),
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, vfp_id, filing_id) VALUES "
                           "(9391, %1, 7292, 1000), (9392, %1, 7292, 1000), (9393, %1, 7292, 1000), (9394, %1, 7292, 1000)")
                .arg(kPool),
            QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, is_sold) VALUES "
                           "(992, 9391, 893, 1, 0), (992, 9392, 893, 2, 0), (992, 9393, 893, 3, 1)"),
        });
        // The recalculation works on one vehicle at a time, and is run by a clerk, who needs no
        // administrator's rights for it.
        for (int id = 9391; id <= 9394; ++id)
            QCOMPARE(run(m_clerk, QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_vendor_fees(%1)").arg(id)), QString());
        const QString charges = QStringLiteral("SELECT coalesce(string_agg(inventory_id || ' ' || charge_name || ' ' || amount, ', ' "
                                               "ORDER BY inventory_id, charge_name), '') FROM pl_inventory_charges "
                                               "WHERE inventory_id BETWEEN 9391 AND 9394");
        // The no-show fee is missing although 9391 and 9392 are unsold: it is triggered by the
        // closing of the line, which has not happened yet. Vehicle 9394 has no charges.
        QCOMPARE(m_db->value(charges).toString(),
                 QStringLiteral("9391 Prime Run 120.00, 9392 Regular Run 35.00, 9393 Prime Run 120.00"));
        // The closing adds the no-show fee of the slot's kind, 90 for the prime slot of 9391 and
        // 40 for the regular one of 9392. Vehicle 9393 is sold and gets none, and the run fees
        // stay as they were.
        QCOMPARE(run(m_clerk, QStringLiteral("UPDATE pl_auction_sale_line SET closed_date = now() WHERE auction_id = 992")), QString());
        QCOMPARE(m_db->value(charges).toString(),
                 QStringLiteral("9391 No Show 90.00, 9391 Prime Run 120.00, 9392 No Show 40.00, 9392 Regular Run 35.00, "
                                "9393 Prime Run 120.00"));
    }

    // A plan charge triggered by "Auction No Sale" is due once the vehicle was run and not sold
    // in an auction (its entry's no-sale date), and only then; one triggered by "Auction
    // Entered" once the vehicle is entered in an auction.
    void auctionChargesAfterTheirEvents()
    {
        // The three vehicles are at three stages: 9395 was run and not sold, 9396 is entered but
        // has no no-sale date, and 9397 is in no auction.
        seed({
            QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active) VALUES (7293, 50, 100, 'NS', 'No sale', 0)"),
            QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt) VALUES "
                           "(7293, 500, 'FIXED', 'Auction No Sale', 'No Sale Fee', 45), "
                           "(7293, 500, 'FIXED', 'Auction Entered', 'Entry Fee', 15)"),
            QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (993, %1, 'NOSALE', now())").arg(kPool),
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, vfp_id, filing_id) VALUES "
                           "(9395, %1, 7293, 1000), (9396, %1, 7293, 1000), (9397, %1, 7293, 1000)")
                .arg(kPool),
            QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, no_sale_date) VALUES "
                           "(993, 9395, now()), (993, 9396, NULL)"),
        });
        // All three are recalculated, including the one that should get nothing, so that its
        // missing charge is a result and not an omission.
        for (int id = 9395; id <= 9397; ++id)
            QCOMPARE(run(m_clerk, QStringLiteral("SELECT pkg_pl_sched.pl_calculate_car_vendor_fees(%1)").arg(id)), QString());
        // Vehicle 9395 has both fees, as it was entered before it was run; 9396 has the entry fee
        // alone, and 9397 does not appear.
        QCOMPARE(m_db->value(QStringLiteral("SELECT coalesce(string_agg(inventory_id || ' ' || charge_name || ' ' || amount, ', ' "
                                            "ORDER BY inventory_id, charge_name), '') FROM pl_inventory_charges "
                                            "WHERE inventory_id BETWEEN 9395 AND 9397"))
                     .toString(),
                 QStringLiteral("9395 Entry Fee 15.00, 9395 No Sale Fee 45.00, 9396 Entry Fee 15.00"));
    }

    // Closing an auction charges the vehicles of all its sale lines the "Close Auction" charges
    // of their plans, each scaled by its own sale line's row (the company's three items of the
    // auction are above the threshold of two); a sale line's closing writes none of them, and
    // reopening the auction takes them back. Another pool's session closes nothing.
    void auctionCloseCharges()
    {
        seed({
            QStringLiteral("INSERT INTO pl_fp_charge (id, fp_id, chargename, chargeamt) VALUES (592, 50, 'Auction Volume', 80)"),
            QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active) VALUES (7291, 50, 100, 'PERFA', 'PerfA', 0)"),
            QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt) VALUES "
                           "(7291, 592, 'FIXED', 'Close Auction', 'Auction Volume', 80), "
                           "(7291, 592, 'FIXED', 'Close Sale Line', 'Line Fee', 10)"),
            QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (891, %1, 'Lane B', 'B'), "
                           "(892, %1, 'Lane C', 'C')").arg(kPool),
            QStringLiteral("INSERT INTO pl_vfp_sale_line (sale_line_id, parent_name, threshold_type_1, threshold_type_2, threshold, "
                           "if_less_flag, if_equal_flag, if_greater_flag) VALUES (891, 'Auction Volume', 0, 0, 2, 1, 1, 0.5)"),
            QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (991, %1, 'PERFA', now())").arg(kPool),
            QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (991, 891), (991, 892)"),
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, vfp_id, filing_id) VALUES "
                           "(9291, %1, 7291, 1000), (9292, %1, 7291, 1000), (9293, %1, 7291, 1000)").arg(kPool),
            QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, is_sold) VALUES "
                           "(991, 9291, 891, 1), (991, 9292, 891, 1), (991, 9293, 892, 1)"),
        });
        const QString charges = QStringLiteral("SELECT coalesce(string_agg(inventory_id || ' ' || charge_name || ' ' || amount, ', ' "
                                               "ORDER BY inventory_id, charge_name), '') FROM pl_inventory_charges "
                                               "WHERE inventory_id BETWEEN 9291 AND 9293");
        const QString closeAuction = QStringLiteral("UPDATE pl_auction SET closed_date = now() WHERE id = 991");
        QSqlDatabase other = m_db->openSession(QStringLiteral("other_pool_auction"), QStringLiteral("zelto_session_user"), kOtherPool, false);
        QVERIFY(other.isOpen());
        // As with the sale line, the update runs without an error and changes nothing that this
        // session cannot see.
        QCOMPARE(run(other, closeAuction), QString());
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_pool_auction"));
        QCOMPARE(m_db->value(charges).toString(), QString());

        QCOMPARE(run(m_clerk, QStringLiteral("UPDATE pl_auction_sale_line SET closed_date = now() WHERE auction_id = 991 "
                                             "AND sale_line_id = 892")),
                 QString());
        QCOMPARE(m_db->value(charges).toString(), QStringLiteral("9293 Line Fee 10.00"));
        QCOMPARE(run(m_clerk, closeAuction), QString());
        QCOMPARE(m_db->value(charges).toString(), QStringLiteral("9291 Auction Volume 40.00, 9292 Auction Volume 40.00, "
                                                                 "9293 Auction Volume 80.00, 9293 Line Fee 10.00"));
        QCOMPARE(run(m_clerk, QStringLiteral("UPDATE pl_auction SET closed_date = NULL WHERE id = 991")), QString());
        QCOMPARE(m_db->value(charges).toString(), QStringLiteral("9293 Line Fee 10.00"));
        // The form of the writer that takes the event's name must be out of a clerk's reach just
        // as the form with two arguments is in performanceChargesAtClose().
        QVERIFY(!run(m_clerk, QStringLiteral("SELECT pl_performance_charges(991, NULL, 'CLOSE AUCTION')")).isEmpty());
    }
};

} // namespace tst_feeplans

QTEST_GUILESS_MAIN(tst_feeplans::TestFeePlans)
#include "tst_feeplans.moc"
