// The database objects behind the data module and the session: the procedures' behaviour, the
// texts the client runs against them, what a session's role may read, and the demo data set.
#include "frame/datamodule/catalogsql.h"
#include "common/sqlparams.h"
#include "testdb.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace tst_schema {

namespace {

// Pool 1001 (code P1) of vendor domain 1001 and buyer domain 1002, its yard, sale lines with a
// buyer fee schedule, today's auction 1001, buyers (companies 5001, 5002, 5004 of domain 1002,
// 5003 of another domain) with their bidders, a vendor with office and representative, and
// three vehicles: 1001 and 1002 in today's auction, 1003 in none.
const char *const kSeed = R"sql(
INSERT INTO pl_domain (id, name) VALUES (1001, 'Vendors'), (1002, 'Buyers'), (1003, 'Other buyers');
INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id, ctrl_num, check_num, wire_num)
VALUES (1001, 'P1', 'Pool one', 1001, 1002, 500, 7000, 20),
       (1002, 'P2', 'Pool two', 1001, 1003, 0, 0, 0);
INSERT INTO pl_location (id, pool_id, name, short_name) VALUES (1001, 1001, 'Main yard', 'MN');
INSERT INTO pl_company (id, domain_id, code, name, is_buyer, is_vendor) VALUES
    (1001, 1002, '5001', 'Buyer one', 1, NULL),
    (1002, 1002, '5002', 'Buyer two', 1, NULL),
    (1003, 1003, '5003', 'Buyer elsewhere', 1, NULL),
    (1004, 1001, 'V1', 'Vendor one', NULL, 1),
    (1005, 1002, '5004', 'Buyer without bidders', 1, NULL);
INSERT INTO pl_orgbox (id, company_id, type, name, is_company_owner, active) VALUES
    (1001, 1001, 6, 'Second bidder of one', 0, 1),
    (1002, 1001, 6, 'Owner of one', 1, 1),
    (1003, 1002, 6, 'Owner of two', 1, 1),
    (1004, 1003, 6, 'Bidder elsewhere', 1, 1),
    (1005, 1004, 1, 'Vendor office', NULL, 1),
    (1006, 1004, 3, 'Vendor representative', NULL, 1);
INSERT INTO pl_buyer_fee_schedule (id, pool_id, name) VALUES (1001, 1001, 'Standard');
INSERT INTO pl_buyer_fee_schedule_details (schedule_id, min_amount, max_amount, fee) VALUES
    (1001, 0, 499.99, 50), (1001, 500, 999.99, 100), (1001, 1000, 4999.99, 200), (1001, 5000, NULL, 350);
INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix, buyer_fee_schedule_id) VALUES
    (1001, 1001, 'Lane A', 'A', 1001), (1002, 1001, 'Lane Z', 'Z', NULL);
INSERT INTO pl_auction (id, pool_id, code, the_date, type)
VALUES (1001, 1001, 'TODAY', trunc(sysdate()) + interval '10 hours', 'Regular');
INSERT INTO pl_inventory (id, pool_id, ctrl_num, claim_num, vin, year, make, model, color,
                          license_plate_num, location_id, filing_id, adjuster_id, auction_id,
                          created_date, pickup_date, title_state_received_date, not_vehicle)
VALUES (1001, 1001, 400, 'CL-1', '1HGCR2F35HA012345', 2017, 'HONDA', 'ACCORD', 'SILVER', 'ABC123',
        1001, 1005, 1006, 1001, trunc(sysdate()) - 40, trunc(sysdate()) - 30, trunc(sysdate()) - 20, 0),
       (1002, 1001, 401, 'CL-2', '4T1BF1FK3GU123456', 2016, 'TOYOTA', 'CAMRY', 'BLUE', NULL,
        1001, 1005, 1006, 1001, trunc(sysdate()) - 20, trunc(sysdate()) - 10, NULL, 0),
       (1003, 1001, 402, 'CL-3', '1N4AL3AP8FC145678', 2015, 'NISSAN', 'ALTIMA', 'GRAY', NULL,
        1001, 1005, 1006, NULL, trunc(sysdate()) - 2, NULL, NULL, 0);
INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number) VALUES
    (1001, 1001, 1001, 1, 'A001'), (1001, 1002, 1001, 2, 'A002');
)sql";

// A statement of the client's catalogue with its ":name" parameters filled in as SQL text
// (names in any case; text values come already quoted).
QString bound(const QString &sql, const QMap<QString, QString> &values)
{
    // The lambda's result replaces a parameter in the text, so the map must hold SQL text, quotes
    // included. The name is lowered before the lookup, so map keys must be lower case: ":POOL_ID"
    // finds the key "pool_id". A name without an entry becomes the word NULL, so a misspelt key
    // gives a statement that still runs but compares with NULL.
    return ReplaceSqlParams(sql, [&values](const SqlParamRef &ref) {
        return values.value(ref.name.toLower(), QStringLiteral("NULL"));
    });
}

// The quotes are put on here by plain concatenation, so a user or domain with an apostrophe in it
// would break the statement. The application id 4 is the one initTestCase uses for the clerk's
// role and access rows.
QString userInfo(const QString &user, const QString &domain)
{
    return bound(CatalogSql::UserInfo(),
                 {{"appid", "4"}, {"username", "'" + user + "'"}, {"logindomain", "'" + domain + "'"}});
}

// The pool goes in as SQL text, not as a number, so a caller may pass "1" as currentAuction does
// or a whole bracketed subselect as demoData_data does.
QString currentAuctionSql(const QString &poolId)
{
    return bound(CatalogSql::CurrentAuction(), {{"pool_id", poolId}});
}

// Takes SQL text as well; demoData_data hands it the subselect that bidderOf builds, so the entity
// is looked up inside the same statement.
QString badgeColor(const QString &entity)
{
    return bound(CatalogSql::BadgeColor(), {{"entity_id", entity}});
}

// Application and domain are fixed to ZELTO and DEMO, so this reads settings of the demo data
// only. User and name are quoted here and must come without quotes.
QString userSetting(const QString &user, const QString &name)
{
    return bound(CatalogSql::UserSetting(), {{"app_name", "'ZELTO'"},
                                             {"user_name", "'" + user + "'"},
                                             {"domain_name", "'DEMO'"},
                                             {"value_name", "'" + name + "'"}});
}

// Gives a bracketed scalar subselect, not an id, to be placed where a value is expected. It must
// match at most one row, since PostgreSQL refuses a scalar subselect that returns more. With owner
// false it looks for is_company_owner = 0, so a bidder whose flag is NULL is found by neither
// form.
QString bidderOf(const QString &companyCode, bool owner = true)
{
    return QStringLiteral("(select o.id from pl_orgbox o join pl_company c on c.id = o.company_id "
                          "where c.code = '%1' and o.type = 6 and o.is_company_owner = %2)")
        .arg(companyCode)
        .arg(owner ? 1 : 0);
}

} // namespace

// Qt Test runs the slots in order and calls a function once per row of its "_data" partner.
// Functions keep their changes apart in two ways: those with many small cases work on a shared
// clone inside a transaction that is rolled back, and those that must commit or open a second
// connection take a clone of their own from m_seeded. A new function has to pick one of the two,
// and in the first case be listed in cleanup().
class TestSchema : public QObject
{
    Q_OBJECT

private:
    // A database with the demo data set, shared by the tests that only read it.
    std::unique_ptr<TestDb> m_demo;
    // The seed with a clerk's login (user 1001 of pool P1, role Clerk), and one clone of it that
    // the session privilege cases share: each runs in a transaction rolled back.
    std::unique_ptr<TestDb> m_withClerk;
    std::unique_ptr<SharedReadOnlyDb> m_clerkShared;
    // One clone of the bare schema that the current auction cases share, each in a transaction
    // rolled back.
    SharedReadOnlyDb m_bareShared{TestDb::schemaTemplate()};
    // The seed with the buyer fee schedules, and one clone of it that the buyer fee cases share:
    // each case's own rows go in a transaction rolled back.
    std::unique_ptr<TestDb> m_withFees;
    std::unique_ptr<SharedReadOnlyDb> m_feesShared;
    // The seed with the rows the exception events name, and one clone of it that the event cases
    // share: each case's event is written in a transaction rolled back.
    std::unique_ptr<TestDb> m_withEventRows;
    std::unique_ptr<SharedReadOnlyDb> m_eventsShared;
    // The seed alone: a function that needs a database of its own with the seed clones it (the
    // seed as if run there, at the cost of a clone), and the number, bidder and paddle
    // registration and repossession cases share one clone of it, each in a transaction rolled
    // back. The prepared databases above are clones of it too.
    std::unique_ptr<TestDb> m_seeded;
    std::unique_ptr<SharedReadOnlyDb> m_seededShared;

    // Runs the statements in db and closes it, so that it can be cloned; the error of the first
    // that failed, empty when none did or there is no database (REQUIRE_TESTDB tells that where
    // the database is used).
    static QString prepare(TestDb &db, const QStringList &statements)
    {
        if (!db.isValid())
            return {};
        // Stops at the first failure, because later statements usually need the earlier rows. The
        // label is the statement's first 60 characters. The seed comes as one long string, so a
        // failure anywhere in it carries the same label and the database's own message has to tell
        // which insert it was.
        for (const QString &sql : statements) {
            if (!db.exec(sql))
                return sql.left(60) + QStringLiteral(": ") + db.error();
        }
        // PostgreSQL does not copy a database while another session is connected to it, so the
        // connection that ran the statements has to go before a clone is taken.
        db.release();
        return {};
    }

    // Fails the current function when it changed the shared clone (its name and what changed);
    // the next one then gets a fresh clone.
    static void leftUnchanged(SharedReadOnlyDb &shared)
    {
        // check() gives the names of what differs, and an empty list when nothing does. QVERIFY2
        // returns from this helper only, but it marks the running test function as failed, which
        // is enough because cleanup() does nothing after the call.
        const QStringList changes = shared.check();
        QVERIFY2(changes.isEmpty(), qPrintable(QStringLiteral("%1 was to change nothing, but it changed: %2")
                                                   .arg(QLatin1String(QTest::currentTestFunction()), changes.join(QStringLiteral(", ")))));
    }

    // The rows of a query, each as its fields (by name, NULL as empty) joined by ",", rows
    // joined by ";"; "(none)" without rows, "ERROR: ..." when it fails.
    static QString rows(QSqlDatabase db, const QString &sql, const QStringList &fields)
    {
        QSqlQuery q(db);
        // A failed query is returned as text instead of ending the test here, so the caller's
        // QCOMPARE prints the database's message beside the expected rows.
        if (!q.exec(sql))
            return QStringLiteral("ERROR: ") + q.lastError().databaseText();
        QStringList out;
        while (q.next()) {
            QStringList values;
            for (const QString &field : fields) {
                // The position is looked up by name, so the order of fields in the result is that
                // of the list and not that of the SELECT. A name the query does not return yields
                // a visible marker; without it a misspelt column would look like a NULL.
                const int index = q.record().indexOf(field);
                if (index < 0)
                    values << QStringLiteral("<no field %1>").arg(field);
                else
                    values << (q.isNull(index) ? QString() : q.value(index).toString());
            }
            out << values.join(QLatin1Char(','));
        }
        // No row and one row of NULL must stay distinct: a single NULL field gives an empty
        // string, no row gives "(none)". registerBidder and the clear-bid check in demoData_data
        // rely on that. Values are not escaped, so a value that holds commas, such as a role's
        // list of tabs, looks like several fields in the expected text.
        return out.isEmpty() ? QStringLiteral("(none)") : out.join(QLatin1Char(';'));
    }

    // Runs the statement over a connection logged in as the role, in a transaction rolled back
    // afterwards; gives the database's error text, empty when it was allowed.
    // The identity the server would write for a session of user 17 in pool P1 (1001), for the
    // backend with that pid.
    static bool registerSession(TestDb &db, int pid)
    {
        // Runs over the test database's own connection, not over the session's, and names the
        // session by its backend pid. User 17 and pool 1001 are what logEvents later expects in
        // the written row, so the two must change together.
        return db.exec(QStringLiteral("SELECT register_session(%1, 17, 'U', 1001, 'P1', 1001, false)").arg(pid));
    }

    // Runs sql as the role, as a session of user 17 in pool P1, and rolls it back.
    static QString runAs(TestDb &db, const QString &role, const QString &sql)
    {
        // Qt keeps connections by name and replaces one that is added again under the same name,
        // so the name is made from the role and the database.
        const QString name = QStringLiteral("schema_") + role + db.name();
        QString error;
        {
            // The handle and the query live in an inner block because Qt requires every
            // QSqlDatabase and QSqlQuery of a connection to be gone before removeDatabase() is
            // called on its name.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            c.setHostName(db.host());
            c.setPort(db.port());
            c.setDatabaseName(db.name());
            c.setUserName(role);
            // Unqualified table names have to resolve in quendrix and functions such as sysdate()
            // in oracle. PostgreSQL searches pg_catalog first unless the path names it, so it is
            // listed explicitly after oracle to let the oracle schema's functions win.
            c.setConnectOptions(QStringLiteral("options='-c search_path=quendrix,oracle,pg_catalog,public'"));
            if (!c.open()) {
                error = QStringLiteral("cannot connect: ") + c.lastError().text();
            } else {
                // The pid is asked on the role's connection and registered over the other one. The
                // registration is therefore committed on its own before the transaction below
                // starts, provided db has no transaction open, and the rollback of the statement
                // does not touch it.
                QSqlQuery q(c);
                if (!q.exec(QStringLiteral("SELECT pg_backend_pid()")) || !q.next() || !registerSession(db, q.value(0).toInt()))
                    return QStringLiteral("cannot register the session: ") + db.error();
                // The transaction starts after the pid has been read and registered, so it holds
                // nothing but the statement under test.
                c.transaction();
                if (!q.exec(sql))
                    error = q.lastError().databaseText();
                // Needed in the failing case too: after an error PostgreSQL refuses further
                // statements of that transaction, so the pid query below could not run without it.
                c.rollback();
                // The pid has to be read before close(), as a closed connection can no longer tell
                // it. If the query fails the pid is 0, and the delete below is skipped.
                const int pid = q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
                c.close();
                // The session has ended: its identity goes, as the server drops a session's.
                if (pid > 0)
                    db.exec(QStringLiteral("DELETE FROM app_session_identity WHERE pid = %1").arg(pid));
            }
        }
        // Stands outside the block so that the handle and the query are already destroyed.
        QSqlDatabase::removeDatabase(name);
        return error;
    }

private Q_SLOTS:
    // Builds the prepared databases in dependency order: the seed first, then the clones of it
    // with the clerk, the fee schedules and the event rows, and for each a SharedReadOnlyDb that
    // clones it by name. A failed check here makes Qt Test skip the test functions, so a broken
    // seed shows up once and not as many unrelated failures.
    void initTestCase()
    {
        m_demo = std::make_unique<TestDb>(TestDb::demoTemplate());
        m_seeded = std::make_unique<TestDb>();
        QString failed = prepare(*m_seeded, {QString::fromUtf8(kSeed)});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_seededShared = std::make_unique<SharedReadOnlyDb>(m_seeded->name());
        // Cloning works here because prepare() has closed the seed's connection. Nothing may open
        // m_seeded again and leave it connected, since later functions clone it too.
        m_withClerk = TestDb::cloneOf(*m_seeded);
        if (m_withClerk->isValid()) {
            // The three rows form a chain under application 4: the role, the user and the access
            // row that joins them. The user "u" in login domain "P1" is the pair that
            // sessionPrivileges_data passes to userInfo, so these names must match the ones there.
            QVERIFY2(m_withClerk->exec(QStringLiteral(
                         "INSERT INTO app_roles (id, appid, role, tabs) VALUES (1001, 4, 'Clerk', 'Locate');"
                         "INSERT INTO app_users (id, username, logindomain, password_hash, pool_id) VALUES (1001, 'u', 'P1', 'h', 1001);"
                         "INSERT INTO app_access (appid, userid, roleid) VALUES (4, 1001, 1001);")),
                     qPrintable(m_withClerk->error()));
            // Closed for the same reason as in prepare(): the shared clone on the next line is
            // made from this database.
            m_withClerk->release();
        }
        m_clerkShared = std::make_unique<SharedReadOnlyDb>(m_withClerk->name());
        m_withFees = TestDb::cloneOf(*m_seeded);
        // Each added schedule has one bracket from 0 upwards, so its fee does not depend on the
        // amount and the result alone tells which schedule was used: 75, 33, 999 or 60. Schedule
        // 1004 belongs to pool 1002, and its 999 would stand out if a case of pool 1001 picked it
        // up.
        failed = prepare(*m_withFees, {QStringLiteral(
            "INSERT INTO pl_buyer_fee_schedule (id, pool_id, name) VALUES "
            "(1002, 1001, 'Company'), (1003, 1001, 'Non-vehicle'), (1004, 1002, 'Elsewhere'), (1005, 1001, 'Set');"
            "INSERT INTO pl_buyer_fee_schedule_details (schedule_id, min_amount, max_amount, fee) VALUES "
            "(1002, 0, NULL, 75), (1003, 0, NULL, 33), (1004, 0, NULL, 999), (1005, 0, NULL, 60);"
            "INSERT INTO pl_buyer_auto_fee (id, pool_id, name, buyer_fee_schedule_id, buyer_non_fee_schedule_id) VALUES "
            "(1001, 1001, 'Auto', 1005, 1003), (1002, 1001, 'Auto without schedule', NULL, NULL);")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_feesShared = std::make_unique<SharedReadOnlyDb>(m_withFees->name());
        // The rows the events name, of the session's pool: a session logs only its own pool's.
        m_withEventRows = TestDb::cloneOf(*m_seeded);
        // The ids are the iid arguments of logEvents_data: vehicles 11 and 14 to 18, receipts 13,
        // 19, 20, 21 and 24, vendor payment 12, charge 22 and payment 23. A new event case needs
        // its object here. The stock numbers are 600 plus the id, for example 611 for vehicle 11,
        // clear of the seed's 400 to 402.
        failed = prepare(*m_withEventRows, {
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num) SELECT i, 1001, 600 + i FROM unnest(ARRAY[11, 14, 15, 16, 17, 18]) i"),
            QStringLiteral("INSERT INTO pl_buyer_payment_receipt (id, pool_id) SELECT i, 1001 FROM unnest(ARRAY[13, 19, 20, 21, 24]) i"),
            QStringLiteral("INSERT INTO pl_vendor_payment (id, pool_id, inventory_id, amount) VALUES (12, 1001, 1001, 10)"),
            QStringLiteral("INSERT INTO pl_company_charges (id, pool_id, company_id, amount, vendor_or_buyer) VALUES (22, 1001, 1001, 10, 'BUYER')"),
            QStringLiteral("INSERT INTO pl_buyer_payment (id, pool_id, amount, vendor_or_buyer) VALUES (23, 1001, 10, 'BUYER')")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_eventsShared = std::make_unique<SharedReadOnlyDb>(m_withEventRows->name());
    }

    // The functions that share a clone leave it as they found it.
    void cleanup()
    {
        // Qt Test calls cleanup() after each data row, so a leftover is reported at the row that
        // made it. The list goes by function name: a new function that uses a shared clone has to
        // be added here, or what it leaves behind reaches the next one unnoticed.
        const QLatin1String function(QTest::currentTestFunction());
        if (function == QLatin1String("sessionPrivileges"))
            leftUnchanged(*m_clerkShared);
        else if (function == QLatin1String("currentAuction"))
            leftUnchanged(m_bareShared);
        else if (function == QLatin1String("buyerFee"))
            leftUnchanged(*m_feesShared);
        else if (function == QLatin1String("logEvents"))
            leftUnchanged(*m_eventsShared);
        else if (function == QLatin1String("registerBidder") || function == QLatin1String("registerPaddle")
                 || function == QLatin1String("nextNumber") || function == QLatin1String("repossession"))
            leftUnchanged(*m_seededShared);
    }

    void cleanupTestCase()
    {
        // Each shared clone goes before the database it was made from. Resetting an empty pointer
        // does nothing, so this also works when initTestCase stopped half way. m_bareShared is a
        // plain member and ends with the test object.
        m_seededShared.reset();
        m_seeded.reset();
        m_eventsShared.reset();
        m_withEventRows.reset();
        m_feesShared.reset();
        m_withFees.reset();
        m_clerkShared.reset();
        m_withClerk.reset();
        m_demo.reset();
    }

    // Each generator hands out consecutive numbers of the pool's own counter and leaves the
    // other pools alone; an unknown pool is an error, not a number.
    void nextNumber_data()
    {
        // The last column holds the counter's value in the seed, which is the last number already
        // given out: 500, 7000 and 20 for pool 1001. A change of the seed's pool row must be
        // repeated here and in the tests that expect stock number 501.
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<qlonglong>("last");

        QTest::newRow("stock number") << QStringLiteral("pl_get_next_ctrl_num") << QStringLiteral("ctrl_num") << 500LL;
        QTest::newRow("check number") << QStringLiteral("pl_get_next_check_num") << QStringLiteral("check_num") << 7000LL;
        QTest::newRow("wire number") << QStringLiteral("pl_get_next_wire_num") << QStringLiteral("wire_num") << 20LL;
    }

    // Works on the shared clone in a transaction. Each row uses a different counter, and because
    // of the rollback the next row, as well as the other functions on this clone, finds the seed's
    // values again.
    void nextNumber()
    {
        QFETCH(QString, function);
        QFETCH(QString, counter);
        QFETCH(qlonglong, last);
        // The source database is checked before its shared clone is asked for, and the clone is
        // checked again on its own. The other functions with a shared clone follow the same order.
        REQUIRE_TESTDB(*m_seeded);
        TestDb &db = m_seededShared->get();
        REQUIRE_TESTDB(db);
        QSqlDatabase c = db.connection();
        QVERIFY(c.transaction());
        // The guard runs on every way out, and QCOMPARE and QVERIFY leave the function at once
        // when they fail. Without it a failed case would leave its transaction open on the
        // connection that the next case uses.
        const auto rollback = qScopeGuard([&c] { c.rollback(); });

        // The string is filled in two steps. This arg() replaces %1 with the function's name and
        // leaves %2, which is then the lowest marker, so call.arg(1001) later puts the pool there.
        const QString call = QStringLiteral("SELECT result FROM quendrix.%1(pool_id => %2)").arg(function);
        // Three calls in a row show that the numbers are consecutive: with a last number of 500
        // they must be 501, 502 and 503.
        for (qlonglong expected = last + 1; expected <= last + 3; ++expected)
            QCOMPARE(db.value(call.arg(1001)).toLongLong(), expected);
        // The counter column holds the last number handed out, not the next free one, so after
        // three calls it stands at last + 3.
        QCOMPARE(db.value(QStringLiteral("SELECT %1 FROM pl_pool WHERE id = 1001").arg(counter)).toLongLong(), last + 3);
        // Pool 1002 starts at 0 in the seed for all three counters, so one expected value serves
        // every row.
        QCOMPARE(db.value(QStringLiteral("SELECT %1 FROM pl_pool WHERE id = 1002").arg(counter)).toLongLong(), 0LL);

        // This case has to come last. The error aborts the PostgreSQL transaction, and any further
        // statement would be refused until the guard rolls it back.
        QVERIFY(!db.value(call.arg(424242)).isValid());
        QVERIFY2(db.error().contains(QLatin1String("Pool 424242 does not exist")), qPrintable(db.error()));
    }

    // A second caller waits for the first one's transaction instead of reading the same counter.
    void nextNumberWaitsForConcurrentCaller()
    {
        // The test commits, so it cannot use the shared clone and takes one of its own.
        const auto seeded = TestDb::cloneOf(*m_seeded);
        TestDb &db = *seeded;
        REQUIRE_TESTDB(db);
        const QString secondName = db.name() + QStringLiteral("_second");
        {
            QSqlDatabase first = db.connection();
            // cloneDatabase() copies the connection's settings but does not open the new
            // connection, hence the open() below. Two connections are needed because locks are
            // held per session.
            QSqlDatabase second = QSqlDatabase::cloneDatabase(first, secondName);
            QVERIFY2(second.open(), qPrintable(second.lastError().text()));

            const QString call = QStringLiteral("SELECT result FROM pl_get_next_ctrl_num(pool_id => 1001)");
            // The first caller takes 501 and keeps its transaction open until the commit further
            // down, so the pool's counter stays locked for the second caller meanwhile.
            QVERIFY(first.transaction());
            QSqlQuery a(first);
            QVERIFY2(a.exec(call) && a.next(), qPrintable(a.lastError().text()));
            QCOMPARE(a.value(0).toLongLong(), 501LL);

            QSqlQuery b(second);
            // Both connections are used from this one thread, so an unlimited wait would hang the
            // test: the commit that ends it could never be reached. The timeout turns the wait
            // into an error that can be checked.
            QVERIFY(b.exec(QStringLiteral("SET lock_timeout = '300ms'")));
            // The call must fail and must name the lock timeout. Success would mean that the
            // second caller had read the counter without waiting, and would have got 501 as well.
            // No transaction was opened on this connection, so the failure leaves nothing to roll
            // back.
            QVERIFY(!b.exec(call));
            QVERIFY2(b.lastError().databaseText().contains(QLatin1String("lock timeout")),
                     qPrintable(b.lastError().databaseText()));

            // After the commit the same call goes through and gives 502: it sees the first
            // caller's number, and its own refused attempt has used none up.
            QVERIFY(first.commit());
            QVERIFY2(b.exec(call) && b.next(), qPrintable(b.lastError().text()));
            QCOMPARE(b.value(0).toLongLong(), 502LL);
            second.close();
        }
        // Comes after the block, when the handles and queries of the second connection are gone.
        QSqlDatabase::removeDatabase(secondName);
    }

    // Amounts and given fees are text because they are pasted into the call. The first group walks
    // through the sale line's own schedule, the second through the schedules that may take its
    // place.
    void buyerFee_data()
    {
        QTest::addColumn<int>("saleLine");
        QTest::addColumn<int>("inventory");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("givenFee"); // empty: FEE not sent
        QTest::addColumn<double>("fee");
        QTest::addColumn<QString>("setup");    // statements run before the call

        // The seed's brackets are 0 to 499.99 for 50, 500 to 999.99 for 100, 1000 to 4999.99 for
        // 200, and from 5000 without upper limit for 350. Both ends belong to a bracket, so 499.99
        // still costs 50 and 500 already costs 100.
        QTest::newRow("lowest bracket") << 1001 << 1001 << "0" << "" << 50.0 << QString();
        QTest::newRow("top of a bracket") << 1001 << 1001 << "499.99" << "" << 50.0 << QString();
        QTest::newRow("bottom of the next") << 1001 << 1001 << "500" << "" << 100.0 << QString();
        QTest::newRow("middle bracket") << 1001 << 1001 << "2500" << "" << 200.0 << QString();
        QTest::newRow("open top bracket") << 1001 << 1001 << "5000" << "" << 350.0 << QString();
        QTest::newRow("far above") << 1001 << 1001 << "250000" << "" << 350.0 << QString();
        // The amount 750 falls into the bracket for 100, and the 12.5 sent along is discarded. A
        // fee passed in counts only when no schedule applies, as the cases that keep it show.
        QTest::newRow("given fee replaced") << 1001 << 1001 << "750" << "12.5" << 100.0 << QString();
        QTest::newRow("sale line of the auction row") << 0 << 1002 << "750" << "" << 100.0 << QString();
        QTest::newRow("sale line without schedule keeps the fee") << 1002 << 1001 << "750" << "12.5" << 12.5 << QString();
        // Vehicle 1003 is in no auction, so there is no auction row to take a line from either,
        // and the fee of 7 comes back unchanged.
        QTest::newRow("no sale line at all keeps the fee") << 0 << 1003 << "750" << "7" << 7.0 << QString();
        // With neither a schedule nor a given fee the result must read as 0.
        QTest::newRow("no schedule and no fee given") << 1002 << 1001 << "750" << "" << 0.0 << QString();

        // Schedules that override the sale line's (the test adds schedules 1002 "Company" = 75,
        // 1003 "Non-vehicle" = 33, 1005 "Set" = 60 of the pool, 1004 = 999 of pool two; auto-fee
        // set 1001 names 1005 and 1003, set 1002 names none). Bidder 1002 is of company 1001.
        const QString company = QStringLiteral("UPDATE pl_company SET buyer_fee_schedule_id = %1 WHERE id = 1001;");
        // Marks vehicle 1001 as something other than a vehicle. The cases below use that to switch
        // from the vehicle schedule to the non-vehicle one.
        const QString item = QStringLiteral("UPDATE pl_inventory SET not_vehicle = 1 WHERE id = 1001;");
        // Set 1001 holds a pair: schedule 1005 with fee 60 for vehicles and 1003 with fee 33 for
        // other items.
        const QString poolSet = QStringLiteral("UPDATE pl_pool SET buyer_auto_fee_id = 1001 WHERE id = 1001;");
        QTest::newRow("company's schedule") << 1001 << 1001 << "750" << "" << 75.0 << company.arg(1002);
        // The company has both schedules here, 75 for vehicles and 33 for items. The result of 33
        // shows that the kind of item chooses between them.
        QTest::newRow("company's non-vehicle schedule for an item")
            << 1001 << 1001 << "750" << "" << 33.0
            << company.arg(1002) + item + QStringLiteral("UPDATE pl_company SET buyer_non_fee_schedule_id = 1003 WHERE id = 1001;");
        // With just the vehicle schedule set, an item does not borrow it. The choice falls through
        // to the sale line, where 750 costs 100.
        QTest::newRow("company's vehicle schedule is not an item's") << 1001 << 1001 << "750" << "" << 100.0 << company.arg(1002) + item;
        // Schedule 1004 belongs to pool two. It is passed over, and the result is the sale line's
        // 100 instead of 999.
        QTest::newRow("company's schedule of another pool") << 1001 << 1001 << "750" << "" << 100.0 << company.arg(1004);
        // Company and pool both offer a schedule, 75 and 60. The company's wins.
        QTest::newRow("company's schedule before the sets") << 1001 << 1001 << "750" << "" << 75.0 << company.arg(1002) + poolSet;
        QTest::newRow("pool's set") << 1001 << 1001 << "750" << "" << 60.0 << poolSet;
        QTest::newRow("pool's set for an item") << 1001 << 1001 << "750" << "" << 33.0 << poolSet + item;
        QTest::newRow("pool's set where the line has none") << 1002 << 1001 << "750" << "12.5" << 60.0 << poolSet;
        // Location 1001 is where the seed puts vehicle 1001, so the set is reached through the
        // vehicle and not through the auction.
        QTest::newRow("yard's set") << 1001 << 1001 << "750" << "" << 60.0
                                    << QStringLiteral("UPDATE pl_location SET buyer_auto_fee_id = 1001 WHERE id = 1001;");
        // The set hangs on the pair of pool and company type in pl_company_type_fp. Both
        // statements are needed: the first gives the bidder's company the type 12, the second ties
        // that type to a set within pool 1001.
        QTest::newRow("company type's set")
            << 1001 << 1001 << "750" << "" << 60.0
            << QStringLiteral("UPDATE pl_company SET company_type_id = 12 WHERE id = 1001;"
                              "INSERT INTO pl_company_type_fp (pool_id, type_id, buyer_auto_fee_id) VALUES (1001, 12, 1001);");
        // The line's set 1002 names no schedule, and the pool's set would give 60. The result is
        // 100, so the line's set is chosen first, and being empty it leads back to the line's own
        // schedule and not on to the pool's set.
        QTest::newRow("the line's set without a schedule comes first")
            << 1001 << 1001 << "750" << "" << 100.0 << poolSet + QStringLiteral("UPDATE pl_sale_line SET buyer_auto_fee_id = 1002 WHERE id = 1001;");
    }

    // Applies the row's setup, calls the fee routine as the owner of the database and then once
    // more as a session of another pool. Setup and calls share one transaction, so the updates to
    // company, pool, yard and line are gone before the next row.
    void buyerFee()
    {
        QFETCH(int, saleLine);
        QFETCH(int, inventory);
        QFETCH(QString, amount);
        QFETCH(QString, givenFee);
        QFETCH(double, fee);
        QFETCH(QString, setup);
        REQUIRE_TESTDB(*m_withFees);
        TestDb &db = m_feesShared->get();
        REQUIRE_TESTDB(db);
        QSqlDatabase c = db.connection();
        QVERIFY(c.transaction());
        const auto rollback = qScopeGuard([&c] { c.rollback(); });
        if (!setup.isEmpty())
            QVERIFY2(db.exec(setup), qPrintable(db.error()));

        // The bidder is fixed to 1002, who belongs to company 1001. The setups that change that
        // company take effect through this bidder.
        QString call = QStringLiteral("SELECT fee FROM usp_pl_calculate_buyer_fee(auctionid => 1001, salelineid => %1, "
                                      "inventoryid => %2, bidderid => 1002, saleamount => %3")
                           .arg(saleLine)
                           .arg(inventory)
                           .arg(amount);
        // The argument is left out altogether when no fee is given, so the routine's default
        // applies and not an explicit NULL.
        if (!givenFee.isEmpty())
            call += QStringLiteral(", fee => ") + givenFee;
        call += QLatin1Char(')');
        const QVariant result = db.value(call);
        QVERIFY2(result.isValid(), qPrintable(db.error()));
        QCOMPARE(result.toDouble(), fee);

        // A session of pool two reaches none of pool one's schedules: the fee given stays.
        QCOMPARE(db.execAsSession(1002, 1, QStringLiteral("OTHER"), false,
                                  QStringLiteral("SELECT 1 / (CASE WHEN fee = 3 THEN 1 ELSE 0 END) FROM usp_pl_calculate_buyer_fee("
                                                 "1001, %1, %2, 1002, %3, 3)").arg(saleLine).arg(inventory).arg(amount)),
                 QString());
    }

    // Clearing a bid empties the sale result of that vehicle in that auction and the sale the
    // vehicle row carries, and touches neither the on-line bidding state nor other vehicles.
    void clearBid()
    {
        // Setup and clearing are committed one after the other here, so the function has a clone
        // of its own.
        const auto seeded = TestDb::cloneOf(*m_seeded);
        TestDb &db = *seeded;
        REQUIRE_TESTDB(db);
        // Both vehicles of the auction get the same sale, so vehicle 1002 can show afterwards that
        // clearing 1001 left it alone. The three bid columns are filled as well, as they must
        // survive on the cleared row.
        QVERIFY2(db.exec(QStringLiteral(
                     "UPDATE pl_auction_inventory SET is_sold = 1, buyer_id = 1002, buyer_auction_id = 101, "
                     "bid_amount = 4000, sale_amount = 4000, buyer_fee = 200, draft_fee = 10, tax_fee = 5, "
                     "willcall = 'Called', willcall_choice = 'Confirm', counter_offer_amount = 3900, "
                     "entered_date = sysdate(), biduserid = 1003, bidmaxbid = 4100, bidcurbid = 3950 "
                     "WHERE auction_id = 1001;"
                     "UPDATE pl_inventory SET sale_date = sysdate(), buyer_id = 1002, bid_amt = 4000, "
                     "bid_paid = 4000, buyer_fee = 200, vendor_billed_date = sysdate() WHERE id IN (1001, 1002);")),
                 qPrintable(db.error()));

        // The client's check before clearing sees the billed vehicle, and nothing afterwards.
        const QString confirm = QStringLiteral(
            "select vendor_billed_date from pl_inventory I, pl_auction_inventory AI where I.id=1001 and "
            "I.auction_id=1001 and AI.inventory_id=I.id and AI.auction_id=I.auction_id and nvl(AI.is_sold,0)>0");
        // Makes sure that the check finds the row before the clearing. Otherwise the "(none)" at
        // the end would prove nothing.
        QVERIFY(db.value(confirm).isValid());

        // A clerk of the pool clears it (the routine serves sessions of the vehicle's pool only).
        QCOMPARE(db.execAsSession(1001, 1, QStringLiteral("CLERK"), false,
                                  QStringLiteral("SELECT usp_pl_clear_bid(auctionid => 1001, inventoryid => 1001)")),
                 QString());

        const QStringList saleFields = {QStringLiteral("is_sold"), QStringLiteral("buyer_id"),
                                        QStringLiteral("buyer_auction_id"), QStringLiteral("bid_amount"),
                                        QStringLiteral("sale_amount"), QStringLiteral("buyer_fee"),
                                        QStringLiteral("draft_fee"), QStringLiteral("tax_fee"),
                                        QStringLiteral("willcall"), QStringLiteral("willcall_choice"),
                                        QStringLiteral("counter_offer_amount"), QStringLiteral("entered_date")};
        const QStringList bidFields = {QStringLiteral("biduserid"), QStringLiteral("bidmaxbid"), QStringLiteral("bidcurbid")};
        const QString row = QStringLiteral("SELECT * FROM pl_auction_inventory WHERE auction_id = 1001 AND inventory_id = %1");
        // The twelve columns come in the order of saleFields. Eleven are emptied, but willcall
        // goes back to the text "No" and not to NULL, which is why the ninth field is filled.
        QCOMPARE(rows(db.connection(), row.arg(1001), saleFields), QStringLiteral(",,,,,,,,No,,,"));
        QCOMPARE(rows(db.connection(), row.arg(1001), bidFields), QStringLiteral("1003,4100,3950"));
        // The first six columns are enough to show that the other vehicle's sale is still there
        // with the values set above.
        QCOMPARE(rows(db.connection(), row.arg(1002), saleFields.mid(0, 6)),
                 QStringLiteral("1,1002,101,4000,4000,200"));

        const QStringList vehicleFields = {QStringLiteral("sale_date"), QStringLiteral("buyer_id"),
                                           QStringLiteral("bid_amt"), QStringLiteral("bid_paid"),
                                           QStringLiteral("buyer_fee")};
        const QString vehicle = QStringLiteral("SELECT * FROM pl_inventory WHERE id = %1");
        QCOMPARE(rows(db.connection(), vehicle.arg(1001), vehicleFields), QStringLiteral(",,,,"));
        // The first column, sale_date, is skipped with mid(1) because it holds the time of the run
        // and has no fixed text to compare with.
        QCOMPARE(rows(db.connection(), vehicle.arg(1002), vehicleFields.mid(1)), QStringLiteral("1002,4000,4000,200"));

        // The query asks for is_sold above 0, and that column is now NULL and counts as 0, so the
        // vehicle no longer passes.
        QCOMPARE(rows(db.connection(), confirm, {QStringLiteral("vendor_billed_date")}), QStringLiteral("(none)"));
    }

    // Each case names an auction and a bidder and says whether the registration must take place.
    // The on-line flag is passed on, and is expected back in the stored row.
    void registerBidder_data()
    {
        QTest::addColumn<int>("auction");
        QTest::addColumn<int>("bidder");
        QTest::addColumn<int>("online");
        QTest::addColumn<bool>("registered");

        QTest::newRow("bidder of the buyer domain") << 1001 << 1002 << 0 << true;
        QTest::newRow("on-line bidder") << 1001 << 1003 << 1 << true;
        QTest::newRow("unknown bidder") << 1001 << 424242 << 0 << false;
        QTest::newRow("unknown auction") << 424242 << 1002 << 0 << false;
        // Two different reasons for a refusal: 1005 is an entity of the vendor with a type other
        // than a bidder's, and 1004 is a true bidder whose company belongs to domain 1003, while
        // pool 1001 sells to domain 1002.
        QTest::newRow("vendor office is no bidder") << 1001 << 1005 << 0 << false;
        QTest::newRow("bidder of another buyer domain") << 1001 << 1004 << 0 << false;
    }

    // Checks a registration from both sides: the paddle the routine reports and the row it stores.
    // The rollback empties pl_auction_buyers again, so each accepted case is the first
    // registration of the auction and gets paddle 101.
    void registerBidder()
    {
        QFETCH(int, auction);
        QFETCH(int, bidder);
        QFETCH(int, online);
        QFETCH(bool, registered);
        REQUIRE_TESTDB(*m_seeded);
        TestDb &db = m_seededShared->get();
        REQUIRE_TESTDB(db);
        QSqlDatabase c = db.connection();
        QVERIFY(c.transaction());
        const auto rollback = qScopeGuard([&c] { c.rollback(); });

        const QString result = rows(db.connection(),
                                    QStringLiteral("SELECT sresult FROM pl_auction_register_bidder(iauctionid => %1, "
                                                   "ibidderid => %2, ionline => %3)")
                                        .arg(auction)
                                        .arg(bidder)
                                        .arg(online),
                                    {QStringLiteral("sresult")});
        // A refusal is a row with an empty result and not a database error, so an error here is a
        // failure in the refused cases too.
        QVERIFY(!result.startsWith(QLatin1String("ERROR")));
        // An empty text means refused. Had the routine returned no row at all, rows() would give
        // "(none)", which is not empty and would fail the refused cases.
        QCOMPARE(!result.isEmpty(), registered);
        const QString stored = rows(db.connection(),
                                    QStringLiteral("SELECT * FROM pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2")
                                        .arg(auction)
                                        .arg(bidder),
                                    {QStringLiteral("paddle_num"), QStringLiteral("online_bidder")});
        QCOMPARE(stored, registered ? QStringLiteral("101,%1").arg(online) : QStringLiteral("(none)"));
        if (registered)
            QCOMPARE(result, QStringLiteral("101"));
    }

    // Paddles count up from 101; a second registration keeps the bidder's paddle; a pool that
    // hands out random bidder numbers gets them within 101..999.
    void registerBidderNumbers()
    {
        // The calls build on each other, and each is committed by itself, so this runs on a clone
        // of its own.
        const auto seeded = TestDb::cloneOf(*m_seeded);
        TestDb &db = *seeded;
        REQUIRE_TESTDB(db);
        const QString call = QStringLiteral("SELECT sresult FROM pl_auction_register_bidder(iauctionid => 1001, "
                                            "ibidderid => %1, ionline => 0)");
        // The first bidder gets 101 and the second 102. The third call repeats the first bidder,
        // gets 101 again and adds no row, so the count below stays at 2.
        QCOMPARE(db.value(call.arg(1002)).toString(), QStringLiteral("101"));
        QCOMPARE(db.value(call.arg(1003)).toString(), QStringLiteral("102"));
        QCOMPARE(db.value(call.arg(1002)).toString(), QStringLiteral("101"));
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM pl_auction_buyers")).toInt(), 2);

        // The table is emptied first, because a bidder who is already registered would keep the
        // old paddle and no random number would be drawn.
        QVERIFY(db.exec(QStringLiteral("DELETE FROM pl_auction_buyers; UPDATE pl_pool SET use_buyer_num_at_checkout = -1")));
        // The number is random, so only its range can be checked. A failed call would turn into 0
        // and miss the range as well.
        const int paddle = db.value(call.arg(1001)).toInt();
        QVERIFY2(paddle >= 101 && paddle <= 999, qPrintable(QString::number(paddle)));
    }

    // The number typed in may be a paddle already in use or a buyer's company code. The bidder
    // column tells who must hold it afterwards, and 0 stands for a refusal.
    void registerPaddle_data()
    {
        QTest::addColumn<int>("paddle");
        QTest::addColumn<int>("bidder"); // 0: refused

        // Company 5001 has two bidders, 1001 and the owner 1002. The owner is the one registered,
        // and the buyer number itself becomes the paddle.
        QTest::newRow("buyer number: the owner is registered") << 5001 << 1002;
        QTest::newRow("paddle already registered") << 102 << 1003;
        // The owner of company 5002 is bidder 1003, whom the test has put on paddle 102
        // beforehand. A second paddle for the same bidder is refused.
        QTest::newRow("bidder already on another paddle") << 5002 << 0;
        QTest::newRow("unknown buyer number") << 4242 << 0;
        QTest::newRow("company without bidders") << 5004 << 0;
        QTest::newRow("buyer number of another domain") << 5003 << 0;
        QTest::newRow("no number") << 0 << 0;
    }

    // Starts with one registration, bidder 1003 on paddle 102, calls the routine with the case's
    // number, and then compares its answer, the bidder found under that paddle and the number of
    // rows.
    void registerPaddle()
    {
        QFETCH(int, paddle);
        QFETCH(int, bidder);
        REQUIRE_TESTDB(*m_seeded);
        TestDb &db = m_seededShared->get();
        REQUIRE_TESTDB(db);
        QSqlDatabase c = db.connection();
        QVERIFY(c.transaction());
        const auto rollback = qScopeGuard([&c] { c.rollback(); });
        QVERIFY(db.exec(QStringLiteral("INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num) VALUES (1001, 1003, 102)")));

        const QString result = rows(db.connection(),
                                    QStringLiteral("SELECT sresult FROM pl_auction_register_paddle(iauctionid => 1001, "
                                                   "ipaddlenum => %1, ionline => 0)")
                                        .arg(paddle),
                                    {QStringLiteral("sresult")});
        // An accepted number comes back as it was sent. A refused one gives a row with an empty
        // result, hence the empty string and not "(none)".
        QCOMPARE(result, bidder ? QString::number(paddle) : QString());
        // What the bid entry looks up after registering.
        const QString found = rows(db.connection(),
                                   QStringLiteral("select buyer_id from pl_auction_buyers where auction_id=1001 and paddle_num=%1")
                                       .arg(paddle),
                                   {QStringLiteral("buyer_id")});
        QCOMPARE(found, bidder ? QString::number(bidder) : QStringLiteral("(none)"));
        // The prepared row counts as 1. Only buyer number 5001 adds another: paddle 102 is merely
        // found again, and the refused cases must leave no trace.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM pl_auction_buyers")).toInt(), paddle == 5001 ? 2 : 1);
    }

    // The unknown vehicle is there to show that a refusal neither makes a row nor uses up a stock
    // number.
    void repossession_data()
    {
        QTest::addColumn<int>("inventory");
        QTest::addColumn<bool>("copied");

        QTest::newRow("vehicle sold and billed") << 1001 << true;
        QTest::newRow("unknown vehicle") << 424242 << false;
    }

    // Calls the routine on a vehicle that has been sold and billed, then sorts the new row's
    // columns into those carried over and those that start empty.
    void repossession()
    {
        QFETCH(int, inventory);
        QFETCH(bool, copied);
        REQUIRE_TESTDB(*m_seeded);
        TestDb &db = m_seededShared->get();
        REQUIRE_TESTDB(db);
        QSqlDatabase c = db.connection();
        QVERIFY(c.transaction());
        const auto rollback = qScopeGuard([&c] { c.rollback(); });
        // Fills the sale and billing columns of the original, which the seed leaves empty. If they
        // were empty there too, finding them empty in the copy would prove nothing.
        QVERIFY(db.exec(QStringLiteral("UPDATE pl_inventory SET sale_date = sysdate(), bid_paid = 900, buyer_id = 1002, "
                                       "vendor_billed_date = sysdate() WHERE id = 1001")));

        QSqlQuery q(db.connection());
        QVERIFY2(q.exec(QStringLiteral("SELECT oinventoryid, octrlnum FROM pl_tow_repossession(iinventoryid => %1)").arg(inventory))
                     && q.next(),
                 qPrintable(q.lastError().text()));
        // The routine returns a row for an unknown vehicle as well, so next() succeeds in both
        // cases. A missing id or number reads as 0.
        const int newId = q.value(0).toInt();
        const qlonglong ctrlNum = q.value(1).toLongLong();
        QCOMPARE(newId > 0, copied);
        QCOMPARE(ctrlNum, copied ? 501LL : 0LL);
        // The new number comes from the pool's own counter, which moves from the seed's 500 to
        // 501. Without a copy it must still be at 500.
        QCOMPARE(db.value(QStringLiteral("SELECT ctrl_num FROM pl_pool WHERE id = 1001")).toLongLong(), copied ? 501LL : 500LL);
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM pl_inventory")).toInt(), copied ? 4 : 3);
        if (!copied)
            return;

        const QStringList same = {QStringLiteral("pool_id"), QStringLiteral("claim_num"), QStringLiteral("vin"),
                                  QStringLiteral("year"), QStringLiteral("make"), QStringLiteral("model"),
                                  QStringLiteral("color"), QStringLiteral("license_plate_num"),
                                  QStringLiteral("location_id"), QStringLiteral("filing_id"),
                                  QStringLiteral("adjuster_id"), QStringLiteral("not_vehicle")};
        const QString vehicle = QStringLiteral("SELECT * FROM pl_inventory WHERE id = %1");
        // Original and copy are read with the same query and the same fields, so the test names no
        // values and stays right when the seed's vehicle changes.
        QCOMPARE(rows(db.connection(), vehicle.arg(newId), same), rows(db.connection(), vehicle.arg(1001), same));
        const QStringList fresh = {QStringLiteral("ctrl_num"), QStringLiteral("auction_id"), QStringLiteral("sale_date"),
                                   QStringLiteral("bid_paid"), QStringLiteral("buyer_id"),
                                   QStringLiteral("vendor_billed_date"), QStringLiteral("pickup_date"),
                                   QStringLiteral("title_state_received_date")};
        // Only the stock number is filled, with seven empty fields after it. Auction, pickup date
        // and title date are set on the original by the seed, the sale and billing columns by the
        // update above, so their absence shows that they are not copied.
        QCOMPARE(rows(db.connection(), vehicle.arg(newId), fresh), QStringLiteral("501,,,,,,,"));
        // The original was created 40 days ago in the seed, so today's date cannot have been
        // copied from it.
        QVERIFY(db.value(QStringLiteral("SELECT trunc(created_date) = trunc(sysdate()) FROM pl_inventory WHERE id = %1")
                             .arg(newId))
                    .toBool());
    }

    // Every LOG_ procedure of the package writes one row with its event, ids and texts, the
    // session's application user and pool, and the time; sessions may run them.
    void logEvents_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("expected"); // event, object, inventory, fee name, old, new, rate, report code, name, params

        // Shortens the table below: the row's name is the procedure's, followed by its call and
        // the ten expected fields joined by commas as rows() gives them.
        const auto row = [](const char *name, const char *call, const char *expected) {
            QTest::newRow(name) << QString::fromLatin1(call) << QString::fromLatin1(expected);
        };
        // Most events carry just their object's id, so eight empty fields follow it. The ids must
        // be those that initTestCase has put into the matching tables.
        row("LOG_DELETE_CAR", "log_delete_car(iid => 11)", "DELETE_CAR,11,,,,,,,,");
        row("LOG_DELETE_CHECK", "log_delete_check(iid => 12)", "DELETE_CHECK,12,,,,,,,,");
        row("LOG_DELETE_BUYERPAYMENT", "log_delete_buyerpayment(iid => 13)", "DELETE_BUYERPAYMENT,13,,,,,,,,");
        row("LOG_CHANGE_BUYERFEES", "log_change_buyerfees(iid => 14, ifee_name => 'BUYER FEE', iold => 125.5, inew => 150)",
            "CHANGE_BUYERFEES,14,,BUYER FEE,125.5,150,,,,");
        // A report has no object, so the id stays empty and the last three fields carry its code,
        // name and parameters.
        row("LOG_REPORT_RUN", "log_report_run(ireport_code => 'SaleList.frf', ireport_name => 'Sale List', "
                              "ireport_params => 'auction_id=7')",
            "REPORT_RUN,,,,,,,SaleList.frf,Sale List,auction_id=7");
        // Texts longer than the columns take are cut, not refused: 60 and 70 characters are sent
        // and the call must still succeed and store their beginnings.
        row("LOG_REPORT_RUN with long texts",
            "log_report_run(ireport_code => 'C', ireport_name => repeat('n', 60), ireport_params => repeat('p', 70))",
            "REPORT_RUN,,,,,,,C,nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn,"
            "pppppppppppppppppppppppppppppppppppppppppppppppppp");
        row("LOG_CLOSE_CAR", "log_close_car(iid => 15)", "CLOSE_CAR,15,,,,,,,,");
        row("LOG_UNCLOSE_CAR", "log_unclose_car(iid => 16)", "UNCLOSE_CAR,16,,,,,,,,");
        row("LOG_MOVEOFFLOT_CAR", "log_moveofflot_car(iid => 17)", "MOVEOFFLOT_CAR,17,,,,,,,,");
        row("LOG_DOWNLOAD_CARDOCS", "log_download_cardocs(iid => 18)", "DOWNLOAD_CARDOCS,18,,,,,,,,");
        row("LOG_CLEAR_BUYERPAYMENT", "log_clear_buyerpayment(iid => 19)", "CLEAR_BUYERPAYMENT,19,,,,,,,,");
        // The second id goes into the inventory field, next to the payment's own id. The vehicles
        // named in these calls are those of the seed.
        row("LOG_REMOVECAR_OA_BUYERPAYMENT", "log_removecar_oa_buyerpayment(iid => 20, iinventory_id => 1001)",
            "REMOVECAR_OA_BUYERPAYMENT,20,1001,,,,,,,");
        row("LOG_REMOVECAR_AR_BUYERPAYMENT", "log_removecar_ar_buyerpayment(iid => 21, iinventory_id => 1002)",
            "REMOVECAR_AR_BUYERPAYMENT,21,1002,,,,,,,");
        row("LOG_DELETE_AR_CHARGE", "log_delete_ar_charge(iid => 22)", "DELETE_AR_CHARGE,22,,,,,,,,");
        row("LOG_DELETE_AR_PAYMENT", "log_delete_ar_payment(iid => 23)", "DELETE_AR_PAYMENT,23,,,,,,,,");
        row("LOG_REJECTFEE_BUYERPAYMENT", "log_rejectfee_buyerpayment(iid => 24, iinventory_id => 1003, sfeerate => '25%')",
            "REJECTFEE_BUYERPAYMENT,24,1003,,,,25%,,,");
    }

    // Runs each call twice: first as the session role, to show that it may, and then as the owner,
    // to read what was written. The first run cannot serve for both, because runAs() rolls its row
    // back.
    void logEvents()
    {
        QFETCH(QString, call);
        QFETCH(QString, expected);
        REQUIRE_TESTDB(*m_withEventRows);
        TestDb &db = m_eventsShared->get();
        REQUIRE_TESTDB(db);

        // Has to come before the transaction below. runAs() registers its session over this same
        // shared connection, and while a transaction is open there the other session would not see
        // the identity.
        const QString error = runAs(db, QStringLiteral("zelto_session_user"), QStringLiteral("SELECT pkg_pl_except_event.") + call);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // runAs rolls back: run it again as the owner, with the identity of a session, and read
        // what it wrote, in one transaction of the shared connection that is rolled back too.
        QSqlDatabase c = db.connection();
        QVERIFY(c.transaction());
        const auto rollback = qScopeGuard([&c] { c.rollback(); });
        QSqlQuery owner(c);
        // The identity is registered for the connection's own backend and inside the transaction,
        // so the rollback removes it together with the event.
        QVERIFY2(owner.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 17, 'U', 1001, 'P1', 1001, false)")),
                 qPrintable(owner.lastError().text()));
        QVERIFY2(owner.exec(QStringLiteral("SELECT pkg_pl_except_event.") + call), qPrintable(owner.lastError().text()));
        // The table is read without a condition, so a second row would show up after a ";" and
        // fail the comparison.
        QCOMPARE(rows(db.connection(), QStringLiteral("SELECT * FROM pl_exception_event"),
                      {QStringLiteral("event_type"), QStringLiteral("object_id"), QStringLiteral("inventory_id"),
                       QStringLiteral("fee_name"), QStringLiteral("old_value"), QStringLiteral("new_value"),
                       QStringLiteral("fee_rate"), QStringLiteral("report_code"), QStringLiteral("report_name"),
                       QStringLiteral("report_params")}),
                 expected);
        // The call does not pass the user or the pool. They must come from the identity registered
        // above, user 17 in pool 1001.
        QCOMPARE(rows(db.connection(),
                      QStringLiteral("SELECT user_id, pool_id, trunc(event_date) = trunc(sysdate()) AS today "
                                     "FROM pl_exception_event"),
                      {QStringLiteral("user_id"), QStringLiteral("pool_id"), QStringLiteral("today")}),
                 QStringLiteral("17,1001,true"));
    }

    // One vehicle of every state in the pools of the vendor domain, fresh and stale by each
    // pool's thresholds; closed, paid and foreign vehicles do not count.
    void dashboardCounts()
    {
        // Uses a bare database of its own, since the counts run over whole pools and any vehicle
        // of the seed would have to be reckoned with.
        TestDb db;
        REQUIRE_TESTDB(db);
        // The temporary table gives each date as a number of days before today, and the INSERT
        // turns it into a date. A NULL stays NULL in the subtraction, so an event that has not
        // happened has no date. Sold 9 days ago is stale against the pool's limit of 7, sold 2
        // days ago is not.
        QVERIFY2(db.exec(QStringLiteral(R"sql(
INSERT INTO pl_domain (id, name) VALUES (1, 'Vendors'), (2, 'Other vendors');
INSERT INTO pl_pool (id, code, vendor_domain_id, stale_sold_but_unpaid, stale_ready_for_pickup,
                     stale_not_released, stale_ready_for_sale, stale_titles)
VALUES (1, 'P1', 1, 7, 3, 5, 10, 20), (2, 'P2', 1, NULL, NULL, NULL, NULL, NULL),
       (3, 'P3', 2, 1, 1, 1, 1, 1);
INSERT INTO pl_auction (id, pool_id, code, the_date, type) VALUES
    (1, 1, 'PAST', trunc(sysdate()) - 3 + interval '10 hours', 'Regular'),
    (2, 1, 'TODAY', trunc(sysdate()) + interval '10 hours', 'Regular');
CREATE TEMP TABLE v (id int, pool int, created int, released int, dispatched int, picked int,
                     title int, sold int, paid int, closed int, auction int);
INSERT INTO v VALUES
    (1, 1, 40, 38, 37, 36, 30, 9, NULL, NULL, NULL),    -- unpaid, stale
    (2, 1, 40, 38, 37, 36, 30, 2, NULL, NULL, NULL),    -- unpaid
    (3, 1, 40, 38, 37, 36, 30, 5, 4, NULL, NULL),       -- sold and paid
    (4, 1, 10, 6, 5, NULL, NULL, NULL, NULL, NULL, NULL), -- in transit, stale
    (5, 1, 2, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL), -- need transport
    (6, 1, 8, 4, NULL, NULL, NULL, NULL, NULL, NULL, NULL), -- need transport, stale
    (7, 1, 6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), -- incomplete, stale
    (8, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), -- incomplete
    (9, 1, 30, 25, 22, 20, 15, NULL, NULL, NULL, 1),    -- unawarded
    (10, 1, 30, 28, 27, 25, NULL, NULL, NULL, NULL, NULL), -- awaiting title, stale
    (11, 1, 40, 35, 32, 30, 12, NULL, NULL, NULL, NULL), -- presale, stale
    (12, 1, 10, 8, 6, 5, 2, NULL, NULL, NULL, 2),       -- presale, in today's auction
    (13, 1, 40, 35, 32, 30, NULL, NULL, NULL, 3, NULL), -- closed
    (14, 2, 200, 190, 185, 180, 100, NULL, NULL, NULL, NULL), -- presale, pool without thresholds
    (15, 3, 200, 190, 185, 180, 100, NULL, NULL, NULL, NULL); -- other vendor domain
INSERT INTO pl_inventory (id, pool_id, ctrl_num, created_date, release_date, dispatch_date, pickup_date,
                          title_state_received_date, sale_date, paid_date, closed_date, auction_id)
SELECT id, pool, id, trunc(sysdate()) - created, trunc(sysdate()) - released, trunc(sysdate()) - dispatched,
       trunc(sysdate()) - picked, trunc(sysdate()) - title, trunc(sysdate()) - sold, trunc(sysdate()) - paid,
       trunc(sysdate()) - closed, auction
FROM v;
)sql")),
                 qPrintable(db.error()));

        const QStringList names = {QStringLiteral("rpresale"), QStringLiteral("runawarded"), QStringLiteral("runpaid"),
                                   QStringLiteral("rneedtransport"), QStringLiteral("rintransit"),
                                   QStringLiteral("rawaitingtitle"), QStringLiteral("rincomplete")};
        // Builds the column list from the seven names, then the same names with "_stale", so the
        // expected text has the seven counts first and their stale parts after them in the same
        // order.
        QStringList fields = names;
        for (const QString &name : names)
            fields << name + QStringLiteral("_stale");
        // The counts are presale 3 (vehicles 11, 12, 14), unawarded 1 (9), unpaid 2 (1, 2),
        // transport 2 (5, 6), transit 1 (4), title 1 (10) and incomplete 2 (7, 8). The stale ones
        // are 11, none, 1, 6, 4, 10 and 7. Vehicle 14 waits longest but its pool has no limits, so
        // it is never stale.
        QCOMPARE(rows(db.connection(), QStringLiteral("SELECT * FROM quendrix.tn_stats(idomainid => 1)"), fields),
                 QStringLiteral("3,1,2,2,1,1,2,1,0,1,1,1,1,1"));
        // A domain without pools still gives one row of zeros, so the caller need not deal with an
        // empty result.
        QCOMPARE(rows(db.connection(), QStringLiteral("SELECT * FROM quendrix.tn_stats(idomainid => 42)"), fields),
                 QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
    }

    // The login's query of today's auctions, run as the client runs it: exactly one row makes
    // the active auction.
    void currentAuction_data()
    {
        QTest::addColumn<QStringList>("auctions"); // pool:hours after today's midnight:type
        QTest::addColumn<QString>("found");        // codes of the rows (A1 = the first auction)

        QTest::newRow("none") << QStringList() << "(none)";
        QTest::newRow("one ordinary") << QStringList{"1:10:Regular"} << "A1";
        QTest::newRow("two ordinary") << QStringList{"1:9:Regular", "1:14:Dealer Only"} << "A1;A2";
        // The excluded direct sale comes first in the list, so the auction found is A2: the code
        // follows the position in the list, not in the result.
        QTest::newRow("ordinary and direct sale") << QStringList{"1:9:DIRECT SALE", "1:10:Regular"} << "A2";
        // The type is written in lower case with a blank on each side and must still be recognised
        // as a network sale and left out.
        QTest::newRow("network sale in any spelling") << QStringList{"1:10: network sale "} << "(none)";
        // The day includes its midnight and ends before the next one. An hour of 23.99 is 23:59:24
        // and still counts, while 24 in the following case is already tomorrow.
        QTest::newRow("at midnight and just before the next") << QStringList{"1:0:Regular", "1:23.99:Regular"} << "A1;A2";
        QTest::newRow("yesterday night and tomorrow") << QStringList{"1:-1:Regular", "1:24:Regular"} << "(none)";
        QTest::newRow("other pool's auction") << QStringList{"2:10:Regular"} << "(none)";
        QTest::newRow("auction without type") << QStringList{"1:10:"} << "(none)";
    }

    // Creates the pools and the listed auctions in the otherwise bare schema and asks for the
    // auctions of pool 1. The rows go with the rollback, so each case sees its own auctions alone.
    void currentAuction()
    {
        QFETCH(QStringList, auctions);
        QFETCH(QString, found);
        TestDb &db = m_bareShared.get();
        REQUIRE_TESTDB(db);
        QSqlDatabase c = db.connection();
        QVERIFY(c.transaction());
        const auto rollback = qScopeGuard([&c] { c.rollback(); });
        QVERIFY(db.exec(QStringLiteral("INSERT INTO pl_pool (id, code) VALUES (1, 'P1'), (2, 'P2')")));
        for (int i = 0; i < auctions.size(); ++i) {
            // The text "1:10:" splits into three parts of which the last is empty, as split()
            // keeps empty parts. The insert turns that empty type into NULL with nullif.
            const QStringList parts = auctions.at(i).split(QLatin1Char(':'));
            // The code is "A" with the position counted from 1. The hours are multiplied with an
            // interval and so may be negative or fractional.
            QVERIFY2(db.exec(QStringLiteral("INSERT INTO pl_auction (pool_id, code, the_date, type) VALUES "
                                            "(%1, 'A%2', trunc(sysdate()) + %3 * interval '1 hour', nullif('%4', ''))")
                                 .arg(parts.at(0))
                                 .arg(i + 1)
                                 .arg(parts.at(1), parts.at(2))),
                     qPrintable(db.error()));
        }
        // The order is appended to the client's text to make the result repeatable. That works as
        // long as the text ends in neither an ORDER BY nor a LIMIT of its own.
        QCOMPARE(rows(db.connection(), currentAuctionSql(QStringLiteral("1")) + QStringLiteral(" order by code"), {QStringLiteral("code")}),
                 found);
    }

    // What an ordinary session may read and write of the objects added here.
    void sessionPrivileges_data()
    {
        // The statements are run for their permission alone. An allowed one must merely succeed,
        // and what it returns is not looked at.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("password hashes") << "SELECT password_hash FROM app_users" << false;
        QTest::newRow("every user row") << "SELECT * FROM app_users" << false;
        // Names its columns one by one without password_hash and is allowed, while the star form
        // above, which includes that column, is refused. A text of the client that reads this
        // table must list its columns.
        QTest::newRow("user columns") << "SELECT id, username, logindomain, qx_userid, fullname, email, enabled, "
                                         "external, restrictdomain, restrictuser, pool_id, location_id FROM app_users"
                                      << true;
        QTest::newRow("users of the application") << "SELECT * FROM vw_tn_application_users" << true;
        QTest::newRow("login's user and role") << userInfo(QStringLiteral("u"), QStringLiteral("P1")) << true;
        QTest::newRow("pool row") << "SELECT * FROM pl_pool" << true;
        QTest::newRow("DPV password hash") << "SELECT * FROM pl_pool_secret" << false;
        // A session can read the log but has to write through the package. The direct insert and
        // delete are refused, and so is the package's internal writer, which would let a caller
        // choose the event's name.
        QTest::newRow("exception log read") << "SELECT * FROM pl_exception_event" << true;
        QTest::newRow("exception log written directly") << "INSERT INTO pl_exception_event (event_type) VALUES ('X')" << false;
        QTest::newRow("exception log changed") << "DELETE FROM pl_exception_event" << false;
        QTest::newRow("exception log through the package") << "SELECT pkg_pl_except_event.log_close_car(1001)" << true;
        QTest::newRow("package's private writer") << "SELECT pkg_pl_except_event.write_event('X', 1)" << false;
        QTest::newRow("stock number") << "SELECT * FROM pl_get_next_ctrl_num(pool_id => 1001)" << true;
        QTest::newRow("repossession") << "SELECT * FROM pl_tow_repossession(iinventoryid => 1001)" << true;
        QTest::newRow("bidder registration") << "SELECT * FROM pl_auction_register_bidder(1001, 1002, 0)" << true;
        QTest::newRow("clear bid") << "SELECT usp_pl_clear_bid(1001, 1001)" << true;
        QTest::newRow("dashboard counts") << "SELECT * FROM tn_stats(1001)" << true;
        QTest::newRow("user setting") << "insert into app_user_settings  (app_name,user_name,domain_name,tab_name,"
                                         "value_name,value) values  ('ZELTO','U','P1',null,'VBSCREEN','1')"
                                      << true;
        QTest::newRow("vehicle comment") << "insert into pl_inventory_comment   (assignment_id, user_id, added_date, "
                                            "username, cmts, private) values (1001, 1, sysdate(), 'U', 'Hi', 0)"
                                         << true;
    }

    // Sends each statement through runAs(), so even the allowed writes are undone, and the clone
    // stays as it was for the check in cleanup().
    void sessionPrivileges()
    {
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        REQUIRE_TESTDB(*m_withClerk);
        TestDb &db = m_clerkShared->get();
        REQUIRE_TESTDB(db);

        const QString error = runAs(db, QStringLiteral("zelto_session_user"), sql);
        // A refusal must say "permission denied". A statement that fails for another reason, such
        // as a missing table or a syntax error, would otherwise pass as a refusal.
        if (allowed)
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.contains(QLatin1String("permission denied")), qPrintable(error));
    }

    // A statement run as a session leaves the shared test connection as it found it: its own
    // rights, and the identity it had (none, or one the test registered), whether the statement
    // ran, failed, or failed inside a transaction it opened.
    void execAsSessionRestores_data()
    {
        // Crosses the three statements with a connection that had an identity before and one that
        // had none, which gives six rows.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("registered");
        // The last statement opens a transaction itself and fails in it. The connection is then in
        // an aborted transaction, and this case shows that it can be used again afterwards.
        const QList<std::pair<const char *, QString>> statements = {
            {"runs", QStringLiteral("SELECT 1")},
            {"fails", QStringLiteral("SELECT 1 / 0")},
            {"fails in its transaction", QStringLiteral("BEGIN; SELECT 1 / 0")},
        };
        for (const auto &[name, sql] : statements) {
            QTest::addRow("%s, no identity before", name) << sql << false;
            QTest::addRow("%s, an identity before", name) << sql << true;
        }
    }

    // Reads the connection's role and identity, runs the statement as a session of another pool,
    // and reads them again. The identity is registered outside a transaction and would stay, hence
    // the clone of its own.
    void execAsSessionRestores()
    {
        QFETCH(QString, sql);
        QFETCH(bool, registered);
        const auto seeded = TestDb::cloneOf(*m_seeded);
        TestDb &db = *seeded;
        REQUIRE_TESTDB(db);
        if (registered)
            QVERIFY2(db.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 17, 'OWN', 1001, 'P1', 0, false)")),
                     qPrintable(db.error()));
        // Joins the role, the pool and the user of the identity into one text, with "-" where
        // there is none, so a single comparison covers all three.
        const QString identity = QStringLiteral("SELECT current_user || ' ' || coalesce(session_pool_id()::text, '-') || ' ' "
                                                "|| coalesce(session_user_id()::text, '-')");
        const QString expected = registered ? QStringLiteral("postgres 1001 17") : QStringLiteral("postgres - -");
        QCOMPARE(db.value(identity).toString(), expected);

        // The session uses pool 1002, which is in neither expected text, so an identity left
        // behind would be seen in the second reading.
        const QString error = db.execAsSession(1002, 1, QStringLiteral("OTHER"), false, sql);
        // Only the plain SELECT 1 may come back without an error. This makes sure that the two
        // failing statements do fail and their cases are not passed by accident.
        QCOMPARE(error.isEmpty(), sql == QLatin1String("SELECT 1"));
        QCOMPARE(db.value(identity).toString(), expected);
    }

    // What a test database holds tells every change of a row or a routine, trigger or policy
    // from what leaves it as it was (a statement refused after writing its row, a transaction
    // rolled back, a temporary table); a shared clone that a function changed is named and the
    // next function gets a fresh one.
    void contentsTellChanges()
    {
        const auto seeded = TestDb::cloneOf(*m_seeded);
        TestDb &db = *seeded;
        REQUIRE_TESTDB(db);
        // The cases run in this order on one database, and nothing is undone in between. The
        // function redefined in one case is the one added just before it, and the table emptied
        // has already lost and regained its rows in the first.
        const struct
        {
            const char *what;
            const char *sql;
            const char *changed; // empty: nothing
        } cases[] = {
            {"rows deleted and put back as they were", "CREATE TEMP TABLE kept AS SELECT * FROM pl_buyer_fee_schedule_details; "
                                                      "DELETE FROM pl_buyer_fee_schedule_details; INSERT INTO pl_buyer_fee_schedule_details SELECT * FROM kept",
             ""},
            {"a row in a table without pages", "INSERT INTO pl_buyer_auto_fee (id, pool_id, name) VALUES (1009, 1001, 'New')", "pl_buyer_auto_fee"},
            {"one column of one row", "UPDATE pl_buyer_fee_schedule_details SET fee = 51 WHERE min_amount = 0", "pl_buyer_fee_schedule_details"},
            {"a row deleted", "DELETE FROM pl_auction_inventory WHERE inventory_id = 1002", "pl_auction_inventory"},
            {"a table emptied", "DELETE FROM pl_buyer_fee_schedule_details", "pl_buyer_fee_schedule_details"},
            {"a routine added", "CREATE FUNCTION quendrix.t_contents() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
             "(routines, triggers and row policies)"},
            {"a routine redefined", "CREATE OR REPLACE FUNCTION quendrix.t_contents() RETURNS integer LANGUAGE sql AS 'SELECT 2'",
             "(routines, triggers and row policies)"},
            {"a row policy changed",
             "DO $$ DECLARE p record; BEGIN SELECT polname, polrelid::regclass::text AS t INTO p "
             "FROM pg_policy WHERE polcmd <> 'a' ORDER BY oid LIMIT 1; " // an INSERT policy has no USING
             "EXECUTE format('ALTER POLICY %I ON %s USING (false)', p.polname, p.t); END $$",
             "(routines, triggers and row policies)"},
            {"the triggers of a table disabled", "ALTER TABLE pl_inventory DISABLE TRIGGER USER", "(routines, triggers and row policies)"},
            {"a row refused after it was written", "INSERT INTO pl_pool (id, code, name) VALUES (1001, 'P9', 'Twice')", ""},
            {"a transaction rolled back", "BEGIN; UPDATE pl_pool SET name = 'Renamed'; INSERT INTO pl_domain (id, name) VALUES (1009, 'New'); ROLLBACK", ""},
            {"a temporary table", "CREATE TEMP TABLE scratch AS SELECT * FROM pl_pool", ""},
        };
        QMap<QString, QString> before = db.contents();
        QVERIFY2(!before.isEmpty(), qPrintable(db.error()));
        for (const auto &c : cases) {
            // The result is ignored on purpose, because one case must fail. The comparison below
            // is what decides.
            db.exec(QString::fromLatin1(c.sql)); // the refused one fails, as meant
            const QMap<QString, QString> after = db.contents();
            QVERIFY2(!after.isEmpty(), qPrintable(db.error()));
            // The changed names are joined into one text, so a case that touched more than the one
            // expected name fails too.
            const QString changed = TestDb::changed(before, after).join(QLatin1Char(','));
            QVERIFY2(changed == QLatin1String(c.changed),
                     qPrintable(QStringLiteral("%1: \"%2\" changed, not \"%3\"").arg(QLatin1String(c.what), changed, QLatin1String(c.changed))));
            // The next case is compared with the state this one left, so each reports its own
            // change only and not those of the cases before.
            before = after;
        }

        SharedReadOnlyDb shared(TestDb::schemaTemplate());
        // Keeps the address, to tell below whether get() hands out the same database again. It is
        // not used any more once a change has been reported.
        TestDb *first = &shared.get();
        REQUIRE_TESTDB(*first);
        QVERIFY(shared.check().isEmpty());
        // After a check that found nothing the same clone is handed out again. That is what makes
        // sharing cheap.
        QCOMPARE(&shared.get(), first);
        // Plays a careless test: the row is written outside a transaction and stays. check() must
        // name its table.
        QVERIFY(first->exec(QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (1009, 'Left behind')")));
        QCOMPARE(shared.check(), QStringList{QStringLiteral("pl_domain")});
        TestDb &fresh = shared.get();
        REQUIRE_TESTDB(fresh);
        // The next database handed out no longer has the row, so it is a new clone and not the old
        // one.
        QCOMPARE(fresh.value(QStringLiteral("SELECT count(*) FROM pl_domain WHERE id = 1009")).toInt(), 0);
        QVERIFY(shared.check().isEmpty());
    }

    // The data module's writes in their PostgreSQL form: comments, and a user setting added,
    // changed, nulled, found again and removed.
    void clientWrites()
    {
        // The statements are committed one by one as the client would do it, so they get a clone
        // of their own.
        const auto seeded = TestDb::cloneOf(*m_seeded);
        TestDb &db = *seeded;
        REQUIRE_TESTDB(db);
        QSqlDatabase c = db.connection();

        QVERIFY2(db.exec(QStringLiteral("insert into pl_inventory_comment   (assignment_id, user_id, added_date, username, "
                                        "cmts, private) values (1001, 7, sysdate(), 'CLERK', 'Keys in the office', 1)")),
                 qPrintable(db.error()));
        // A tow call's comment belongs to a call that exists.
        QVERIFY2(db.exec(QStringLiteral("INSERT INTO pl_tow_call (id, pool_id) SELECT 55, min(id) FROM pl_pool")),
                 qPrintable(db.error()));
        QVERIFY2(db.exec(QStringLiteral("insert into pl_tow_call_comment   (assignment_id, user_id, added_date, username, "
                                        "cmts, private) values (55, 7, sysdate(), 'CLERK', 'Caller waits at the gate', 0)")),
                 qPrintable(db.error()));
        // Reads both comment tables in one result ordered by the assignment: the tow call's 55
        // comes before the vehicle's 1001. The added date is compared with today inside the query,
        // since its time of day cannot be predicted.
        QCOMPARE(rows(c, QStringLiteral("select assignment_id, username, cmts, private, trunc(added_date) = trunc(sysdate()) as today "
                                        "from pl_inventory_comment union all select assignment_id, username, cmts, private, "
                                        "trunc(added_date) = trunc(sysdate()) from pl_tow_call_comment order by 1"),
                      {QStringLiteral("assignment_id"), QStringLiteral("cmts"), QStringLiteral("private"), QStringLiteral("today")}),
                 QStringLiteral("55,Caller waits at the gate,0,true;1001,Keys in the office,1,true"));

        // Lookup, update and delete share this condition, so they speak of the same row. The tab
        // is tested with "is null", because a comparison with = does not match NULL.
        const QString where = QStringLiteral("where app_name='ZELTO' and user_name='CLERK' and domain_name='P1' "
                                             "and value_name='VBSCREEN' and tab_name is null");
        // The substitute text tells a setting that exists with a NULL value from one that does not
        // exist: the first gives ZELTO_BLANK, the second no row.
        const QString lookup = QStringLiteral("select nvl(value,'ZELTO_BLANK') as value from app_user_settings ") + where
            + QStringLiteral(" limit 1");
        // The value is filled in later as SQL text, quotes included, so the same string can also
        // take the word null.
        const QString insert = QStringLiteral("insert into app_user_settings  (app_name,user_name,domain_name,tab_name,"
                                              "value_name,value) values  ('ZELTO','CLERK','P1',null,'VBSCREEN',%1)");
        const QString update = QStringLiteral("update app_user_settings set value=%1 ") + where;
        const QStringList value = {QStringLiteral("value")};

        QCOMPARE(rows(c, lookup, value), QStringLiteral("(none)"));
        QVERIFY2(db.exec(insert.arg(QStringLiteral("'1'"))), qPrintable(db.error()));
        QCOMPARE(rows(c, lookup, value), QStringLiteral("1"));
        QVERIFY2(db.exec(update.arg(QStringLiteral("'2'"))), qPrintable(db.error()));
        QCOMPARE(rows(c, lookup, value), QStringLiteral("2"));
        // Nulling the value keeps the row, and the lookup must still find it. Deleting it further
        // down gives "(none)" instead.
        QVERIFY2(db.exec(update.arg(QStringLiteral("null"))), qPrintable(db.error()));
        QCOMPARE(rows(c, lookup, value), QStringLiteral("ZELTO_BLANK"));
        // A second row for the same name and place is refused, so the lookup above stays exact.
        QVERIFY(!db.exec(insert.arg(QStringLiteral("'3'"))));
        // After the delete nothing is found, which also shows that the refused insert above has
        // not left a second row.
        QVERIFY2(db.exec(QStringLiteral("delete from app_user_settings ") + where), qPrintable(db.error()));
        QCOMPARE(rows(c, lookup, value), QStringLiteral("(none)"));
    }

    // The demo data set applies on top of the migrations (the fixture's demo template is made
    // so), and once only.
    void demoApplies()
    {
        REQUIRE_TESTDB(*m_demo);
        int code = 0;
        // m_demo already holds the demo data, so this second run must end with exit code 0 and
        // report no new file.
        const QString again = m_demo->applyDemoData(&code);
        QCOMPARE(code, 0);
        QVERIFY2(again.contains(QLatin1String("demo: 0 new")), qPrintable(again));
        // Every demo file counts, so a new one cannot be forgotten here.
        const int demoFiles = QDir(qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/db/demo"))
                                  .entryList({QStringLiteral("[0-9][0-9][0-9][0-9]_*.sql")}, QDir::Files)
                                  .size();
        // With ZELTO_SOURCE_DIR unset the path would be "/db/demo" and the list empty. The check
        // gives that a clear failure ahead of the comparison of counts.
        QVERIFY(demoFiles > 0);
        QCOMPARE(m_demo->value(QStringLiteral("SELECT count(*) FROM public.schema_migrations WHERE version LIKE 'demo/%'")).toInt(),
                 demoFiles);
    }

    // A test that clones the demo on a later day than the fixture loaded it (a run across
    // midnight) gets the demo loaded anew, dated from its own day: today's auction is today's.
    void demoOfAnotherDayIsLoadedAnew()
    {
        // Taken before the database is made, as the lower limit for the time at which its demo
        // files were applied.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        // Makes the fixture take its loaded demo for one of a long past day. The variable is set
        // around the constructor only, and removed before REQUIRE_TESTDB can leave the function,
        // so later tests do not load the demo anew.
        qputenv("ZELTO_TEST_DEMO_LOADED_ON", "2000-01-01");
        TestDb own(TestDb::demoTemplate());
        qunsetenv("ZELTO_TEST_DEMO_LOADED_ON");
        REQUIRE_TESTDB(own);
        const QString demoRows = QStringLiteral("FROM public.schema_migrations WHERE version LIKE 'demo/%'");
        // The earliest entry is compared, so a single demo file left over from the earlier load
        // would fail. The second of slack covers the rounding of the time to whole seconds.
        QVERIFY(own.value(QStringLiteral("SELECT extract(epoch FROM min(applied_at))::bigint ") + demoRows).toLongLong() >= before - 1);
        // The new load must be as complete as the one in m_demo.
        QCOMPARE(own.value(QStringLiteral("SELECT count(*) ") + demoRows).toInt(),
                 m_demo->value(QStringLiteral("SELECT count(*) ") + demoRows).toInt());
        // The casts name pg_catalog.date in full, so that both sides lose their time of day and
        // are compared as plain days, whatever else the search path offers under the name date.
        QVERIFY(own.value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction a JOIN quendrix.pl_pool p ON p.id = a.pool_id "
                                         "WHERE p.code = 'DEMO' AND a.the_date::pg_catalog.date = oracle.sysdate()::pg_catalog.date"))
                    .toInt()
                > 0);
    }

    // The demo set as the client's texts see it (PostgreSQL forms, parameters of pool DEMO).
    void demoData_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("expected");

        // The ids of the demo's pool and domain are looked up and not written down, as they are
        // given out when the data is loaded. Both are bracketed subselects that fit wherever a
        // query expects an id.
        const QString demo = QStringLiteral("(select id from pl_pool where code = 'DEMO')");
        const QString buyerDomain = QStringLiteral("(select buyer_domain_id from pl_pool where code = 'DEMO')");

        QTest::newRow("users: one hash for all, from the variable")
            << "select username, enabled, password_hash from app_users where logindomain = 'DEMO' order by username"
            << QStringList{"username", "enabled", "password_hash"}
            << "admin,1,pbkdf2-sha256$1$c2FsdA==$aGFzaA==;blockclerk,1,pbkdf2-sha256$1$c2FsdA==$aGFzaA==;"
               "clerk,1,pbkdf2-sha256$1$c2FsdA==$aGFzaA==;"
               "notabs,1,pbkdf2-sha256$1$c2FsdA==$aGFzaA==;olduser,0,pbkdf2-sha256$1$c2FsdA==$aGFzaA==";
        // The user and the domain are given in the opposite case to the stored "admin" and "DEMO",
        // so the login must ignore case. The tabs are one field whose own commas appear in the
        // expected text.
        QTest::newRow("login of the administrator") << userInfo(QStringLiteral("ADMIN"), QStringLiteral("demo"))
                                                    << QStringList{"username", "role", "tabs"}
                                                    << "admin,Administrator,Summary,Locate,Inventory,Titles,\"User Items\","
                                                       "Assignments,\"Tow Inventory\",\"Tow Calls\",Network,Auctions,"
                                                       "Deficits,Accounting,Buyers,Vendors,Dealers,Reports";
        QTest::newRow("login of the clerk") << userInfo(QStringLiteral("clerk"), QStringLiteral("DEMO"))
                                            << QStringList{"username", "role", "tabs"}
                                            << "clerk,Yard Clerk,Locate,Inventory,Titles,Assignments,Auctions,Buyers";
        // The field after the comma is empty: the user is found and has a role, but the role opens
        // no tab. That is a different result from a failed login, which would give no row.
        QTest::newRow("login without tabs") << userInfo(QStringLiteral("notabs"), QStringLiteral("DEMO"))
                                            << QStringList{"role", "tabs"} << "No Tabs,";
        // Four names for the five users of the first case, because the disabled one must not be
        // offered.
        QTest::newRow("enabled users of the pool")
            << "Select * from vw_tn_application_users where appid = 4 and enabled = 1 and upper(logindomain) = upper('demo') "
               "order by fullname"
            << QStringList{"fullname"} << "Evelyn Hartsfield;Marcus Delgado;Nora Tabor;Rita Okafor";
        // A login's name on a printed document must not be taken for a buyer's or a vendor's person.
        QTest::newRow("users named like no person of the demo")
            << "select u.username from app_users u where u.logindomain like 'DEMO%' "
               "and exists (select 1 from pl_orgbox o where o.name = u.fullname) order by u.username"
            << QStringList{"username"} << "(none)";
        // The panel under a vehicle list shows body and engine beside the make and model: one
        // model has one of each, and no sedan or pickup has the other's.
        QTest::newRow("one body and engine per model")
            << "select upper(make) || ' ' || upper(model) as model from pl_inventory where body_type is not null or engine is not null "
               "group by upper(make), upper(model) having count(distinct coalesce(body_type, '') || coalesce(engine, '')) > 1 order by 1"
            << QStringList{"model"} << "(none)";
        // The yard's usual models are pinned down exactly. Distinct keeps one line per
        // combination, so another vehicle of the same model changes nothing unless its body or
        // engine differs.
        QTest::newRow("bodies and engines fit the model")
            << "select distinct upper(make) || ' ' || upper(model) || ' ' || body_type || ' ' || engine as vehicle from pl_inventory "
               "where upper(model) in ('ACCORD', 'CAMRY', 'ALTIMA', 'F-150', 'GRAND CHEROKEE') and engine is not null order by 1"
            << QStringList{"vehicle"}
            << "FORD F-150 PK 3.5L V6;HONDA ACCORD 4D 2.4L I4;JEEP GRAND CHEROKEE UT 3.6L V6;NISSAN ALTIMA 4D 2.5L I4;TOYOTA CAMRY 4D 2.5L I4";
        QTest::newRow("pool row") << "select * from pl_pool where code = upper( 'demo')" << QStringList{"name", "city", "state"}
                                  << "Demo Auto Pool,Lakeland,FL";
        // The pools are those that share the vendor domain, without the pool itself. They are
        // sorted by name, which is why DEMOW stands before DEMOC.
        QTest::newRow("related pools")
            << QStringLiteral("select id, code, name from pl_pool where vendor_domain_id = (select vendor_domain_id from pl_pool "
                              "where code = 'DEMO') and id <> %1 order by name")
                   .arg(demo)
            << QStringList{"code"} << "DEMOW;DEMOC";
        // The whole-car pool's user works the whole-car console, and its pool opens the whole-car wizard.
        QTest::newRow("whole-car pool") << QStringLiteral("select u.username, p.code, p.whole_car_auction, s.value as vbscreen "
                                                          "from app_users u join pl_pool p on p.id = u.pool_id "
                                                          "join app_user_settings s on s.user_name = upper(u.username) "
                                                          "and s.domain_name = u.logindomain and s.value_name = 'VBSCREEN' "
                                                          "where p.whole_car_auction <> 0")
                                        << QStringList{"username", "code", "whole_car_auction", "vbscreen"}
                                        << "wholecar,DEMOC,1,2";
        QTest::newRow("login of the whole-car pool") << userInfo(QStringLiteral("wholecar"), QStringLiteral("democ"))
                                                     << QStringList{"username", "role"} << "wholecar,Administrator";
        QTest::newRow("today's auctions") << QStringLiteral("select count(*) as n from pl_auction where pool_id = %1 and "
                                                            "trunc(the_date) = trunc(sysdate())")
                                                 .arg(demo)
                                          << QStringList{"n"} << "2";
        // Two auctions are held today, as the case above counts, but the login's query must find
        // exactly one, since only a single row makes it the active auction.
        QTest::newRow("active auction") << currentAuctionSql(demo) << QStringList{"type", "allow_vb"} << "Regular,1";
        QTest::newRow("yards") << QStringLiteral("select * from pl_location where pool_id = %1 order by name").arg(demo)
                               << QStringList{"short_name", "name"}
                               << "LKM,Lakeland Main Yard;ORL,Orlando Network Yard;IAA ORL,Partner Auction Orlando;PCY,Plant City Yard";
        QTest::newRow("buyer domain") << QStringLiteral("select * from pl_domain where id = %1").arg(buyerDomain)
                                      << QStringList{"name"} << "Demo Buyers";
        QTest::newRow("organisation entity types") << "select id, upper(name) name from pl_orgbox_type order by id"
                                                   << QStringList{"name"}
                                                   << "OFFICE;REGION;REPRESENTATIVE;OTHER;MANAGER;BIDDER;REGIONAL MANAGER";
        QTest::newRow("company types") << "select id, name from pl_company_type order by name" << QStringList{"name"}
                                       << "Dealer;Deleted Buyers;Dismantler;Exporter;Floor Plan Company;Individual;Insurance Company;Lienholder;Public Buyers;Rebuilder;Tow Company;"
                                          "Towing & Recovery";
        QTest::newRow("PDF forms")
            << QStringLiteral("select pl_form_type.formdesc,pl_form.formname,pl_form.filename, pl_pool_form.support_level,"
                              "pl_form.formhint from pl_pool_form,pl_form,pl_form_type where pl_form.id = pl_pool_form.form_id "
                              "and pl_form_type.id = pl_form.form_type_id and pl_pool_form.pool_id = %1 order by "
                              "pl_form_type.sort_order,pl_pool_form.sort_order")
                   .arg(demo)
            << QStringList{"filename"} << "TITLE_APP;POA;BILL_OF_SALE;ODOMETER;RESALE_CERT";
        QTest::newRow("label forms without buyer labels")
            << QStringLiteral("select id, name, macro, skip_blank_lines, query_text, number_of_copies from vw_pl_label "
                              "where pool_id = %1 and upper(name) not like '%BUYER%' order by name")
                   .arg(demo)
            << QStringList{"name", "number_of_copies"} << "File Label,1;Windshield Label,2";
        // The group and the shown name come from the joined row. BuyerList has none, so it falls
        // back on its own name and has no group, and PostgreSQL sorts the NULL group to the end.
        QTest::newRow("spreadsheet exports")
            << "select Q.*,nvl(N.sdesc,Q.sdesc) as report_name, N.svalue as report_hint,N.svalue2 as report_group "
               "from qx_string Q left join qx_string N on N.skey=Q.id::text and N.stringtype=29 "
               "where ((upper(Q.skey)=upper('DEMO')) or (upper(Q.skey)=upper('DEMO')) or (upper(Q.skey)=upper('*'))) "
               "and Q.stringtype=28 order by N.svalue2,N.sdesc,Q.sdesc"
            << QStringList{"report_name", "report_group"}
            << "Vehicles Picked Up,Inventory;Yard Counts,Inventory;BuyerList,";
        QTest::newRow("title types") << QStringLiteral("select id,sdesc from qx_string where stringtype=21 and "
                                                       "skey=cast(%1 as varchar) order by sdesc")
                                            .arg(buyerDomain)
                                     << QStringList{"sdesc"} << "Certificate Of Destruction;Clear;Salvage";
        QTest::newRow("picture sizes") << "select * from PL_Picture_Size where width <= 1024 and height <= 768 and "
                                          "jpeg_quality <= 80"
                                       << QStringList{"width"} << "640;1024";
        // The three badge cases differ in who holds the licence. The bidder of 5001 asked for here
        // is not the company's owner and still gets a colour through the company, 5002 has one
        // through the bidder, and an expired licence gives no row at all.
        QTest::newRow("badge: company licence") << badgeColor(bidderOf(QStringLiteral("5001"), false))
                                                << QStringList{"badge_color"} << "GREEN";
        QTest::newRow("badge: bidder licence") << badgeColor(bidderOf(QStringLiteral("5002")))
                                               << QStringList{"badge_color"} << "YELLOW";
        QTest::newRow("badge: expired licence") << badgeColor(bidderOf(QStringLiteral("5003")))
                                                << QStringList{"badge_color"} << "(none)";
        QTest::newRow("setting for every user") << userSetting(QStringLiteral("CLERK"), QStringLiteral("PROMPTONEXIT"))
                                                << QStringList{"value"} << "1";
        // This setting is stored for one user. The next case asks for the same name as another
        // user and must find nothing, whereas the setting above is found without belonging to the
        // user asked for.
        QTest::newRow("setting of one user") << userSetting(QStringLiteral("ADMIN"), QStringLiteral("CHARTONLOGIN"))
                                             << QStringList{"value"} << "1";
        QTest::newRow("setting of another user") << userSetting(QStringLiteral("CLERK"), QStringLiteral("CHARTONLOGIN"))
                                                 << QStringList{"value"} << "(none)";
        // Lists every sold vehicle of the demo, so a demo file that adds a sale has to extend this
        // text, the fees in the next case and probably the dashboard's counts. The second field is
        // empty where the buyer has no paddle number on the sale.
        QTest::newRow("sold vehicle")
            << "select I.ctrl_num, AI.buyer_auction_id, AI.sale_amount, AI.buyer_fee, I.bid_paid, O.name from pl_inventory I "
               "join pl_auction_inventory AI on AI.inventory_id = I.id and AI.auction_id = I.auction_id "
               "join pl_orgbox O on O.id = AI.buyer_id where nvl(AI.is_sold,0)>0 order by I.ctrl_num"
            << QStringList{"ctrl_num", "buyer_auction_id", "sale_amount", "buyer_fee", "bid_paid", "name"}
            << "1001,101,4250,325,4250,Carl Benson;1007,103,2900,250,2900,Grace Okafor;1008,103,1650,175,1650,Grace Okafor;"
               "1010,102,1800,175,1800,Luis Ortega;1011,102,2600,250,2600,Luis Ortega;1012,103,3400,250,3400,Grace Okafor;"
               "1091,,4200,325,4200,Hank Harbor;1092,,2900,250,2900,Hilda Harbor;1093,,1000,175,1000,Walter Walkin;"
               "1094,,1500,175,1500,Ray Closed;"
               "1304,302,2750,250,2750,Hank Moreau;1311,,2400,0,2400,Luis Ortega;1312,,1800,0,1800,Luis Ortega;"
               "1313,,300,0,300,Luis Ortega;3051,,1500,175,1500,Walter Walkin;3052,,600,125,600,Walter Walkin;"
               "3301,,300,75,300,Walter Walkin;3302,,250,75,250,Walter Walkin;"
               "3303,,500,125,500,Walter Walkin;3304,,900,125,900,Walter Walkin;3305,,300,75,300,Walter Walkin;"
               "3306,,250,75,250,Walter Walkin;3307,,500,125,500,Walter Walkin;3308,,300,75,300,Walter Walkin;"
               "3309,,250,75,250,Walter Walkin;3310,,500,125,500,Walter Walkin;3351,,1200,175,1200,Walter Walkin;"
               "3352,,900,125,900,Walter Walkin;3353,,1500,175,1500,Walter Walkin;3354,,700,125,700,Walter Walkin;"
               "3701,,1800,175,1800,Sam Seaside;3702,,1400,175,1400,Luis Ortega;"
               "7801,,3100,250,3100,Dana Whitmore;7802,,4650,325,4650,Omar Haddad";
        // The fee is worked out anew from the sale amount and not read from the row. The list has
        // as many entries as there are sold vehicles above, 34, and is sorted by amount. Vehicles
        // 1311 to 1313 carry a stored fee of 0, and count here with 250, 175 and 75.
        QTest::newRow("its fee follows the schedule")
            << "select F.fee from pl_auction_inventory AI, usp_pl_calculate_buyer_fee(AI.auction_id, AI.sale_line_id, "
               "AI.inventory_id, AI.buyer_id, AI.sale_amount) F where AI.is_sold = 1 order by AI.sale_amount"
            << QStringList{"fee"}
            << "75;75;75;75;75;75;75;125;125;125;125;125;125;125;175;175;175;175;175;175;175;175;175;175;250;250;250;250;250;250;250;"
               "325;325;325";
        // The expected text is empty but not "(none)": the vehicle is found as sold, and its
        // vendor has not been billed yet.
        QTest::newRow("clear-bid check of the sold vehicle")
            << "select vendor_billed_date from pl_inventory I, pl_auction_inventory AI where I.id=(select id from pl_inventory "
               "where ctrl_num = 1001) and I.auction_id=(select auction_id from pl_inventory where ctrl_num = 1001) and "
               "AI.inventory_id=I.id and AI.auction_id=I.auction_id and nvl(AI.is_sold,0)>0"
            << QStringList{"vendor_billed_date"} << "";
        QTest::newRow("today's sale") << "select AI.run_number, I.make from pl_auction_inventory AI join pl_inventory I on "
                                         "I.id = AI.inventory_id join pl_auction A on A.id = AI.auction_id where "
                                         "trunc(A.the_date) = trunc(sysdate()) order by AI.run_number"
                                      << QStringList{"run_number", "make"}
                                      << "A001,FORD;A002,TOYOTA;A003,HONDA;A004,FORD;A005,NISSAN;A020,FORD;A021,HONDA;"
                                         "A022,HYUNDAI;A023,TOYOTA;B001,TESLA;B002,TOYOTA;B003,CHEVROLET";
        QTest::newRow("registered for today") << "select paddle_num, online_bidder from pl_auction_buyers AB join pl_auction A on "
                                                 "A.id = AB.auction_id where trunc(A.the_date) = trunc(sysdate()) order by 1"
                                              << QStringList{"paddle_num", "online_bidder"}
                                              << "101,0;102,1;103,1;201,0;301,1;302,1;303,1;304,1";
        // The counter holds the last number given out, so the next vehicle of DEMO would get 1317.
        // A demo file that adds vehicles by fixed numbers has to move the counter along.
        QTest::newRow("stock numbers follow the vehicles") << "select code, ctrl_num from pl_pool order by code"
                                                           << QStringList{"code", "ctrl_num"} << "DEMO,1316;DEMOC,0;DEMOW,2016";
        QTest::newRow("dashboard of the vendor domain")
            << "select S.* from pl_pool P, tn_stats(P.vendor_domain_id) S where P.code = 'DEMO'"
            << QStringList{"rpresale", "runawarded", "runpaid", "rneedtransport", "rintransit", "rawaitingtitle", "rincomplete"}
            // With the report figures' vehicles: five sold and unpaid, five unsold on the lot, one
            // given to a driver today; and the two-sided dealer's vehicle its buyer paid.
            << "11,9,22,8,5,35,24";
        // The old sale still open, with a vehicle for each desk: will calls waiting for the
        // seller, IF sales called since, and the sold, declined and unsold ones on neither.
        QTest::newRow("the sale to close at the call desks")
            << "select I.ctrl_num, case when AI.willcall = 'Yes' and nvl(AI.willcall_choice, ' ') <> 'Declined' then 'willcall' "
               "when nvl(AI.is_sold, 0) = 0 and AI.willcall in ('Yes', 'Called') and nvl(AI.willcall_choice, ' ') <> 'Declined' "
               "then 'if' else '-' end as desk, nvl(AI.willcall_choice, '-') as choice from pl_auction_inventory AI "
               "join pl_auction A on A.id = AI.auction_id and A.closed_date is null join pl_inventory I on I.id = AI.inventory_id "
               "where A.calendar_text = 'Demo sale to close' order by I.ctrl_num"
            << QStringList{"ctrl_num", "desk", "choice"}
            << "1301,willcall,-;1302,willcall,-;1303,if,Counter;1304,-,Accepted;1305,if,Negotiate;1306,-,Declined;"
               "1307,willcall,-;1308,-,-;1309,-,-";
        // The last bid of each vehicle's history is the on-line bid standing on it.
        QTest::newRow("today's bid history ends at the standing bid")
            << "select I.ctrl_num, H.bid_amt, case when H.bidder_id = AI.biduserid then 'leader' else 'other' end as bidder "
               "from pl_auction_inventory AI join pl_auction A on A.id = AI.auction_id join pl_inventory I on I.id = AI.inventory_id "
               "left join lateral (select * from pl_bid_history B where B.auction_id = AI.auction_id and "
               "B.inventory_id = AI.inventory_id order by B.bid_datetime desc, B.id desc limit 1) H on true "
               "where A.calendar_text = 'Demo sale day' and AI.bidcurbid > 0 and H.bid_amt = AI.bidcurbid order by I.ctrl_num"
            << QStringList{"ctrl_num", "bid_amt", "bidder"} << "1002,8750,leader;1204,4200,leader;1205,2750,leader";
        // The first three characters of the number, here "1HG", are the key of the table.
        QTest::newRow("VIN make") << "select make from vin_wmi where wmi = substr('1HGCR2F35HA012345', 1, 3)"
                                  << QStringList{"make"} << "Honda";
        QTest::newRow("ZIP code") << "select city, county, state from zip_codes where zip = '33801'"
                                  << QStringList{"city", "county", "state"} << "Lakeland,Polk,FL";
    }

    // Runs on m_demo itself without a transaction, and cleanup() does not check that database. The
    // statements in the table must therefore only read, or the later cases would see their
    // changes.
    void demoData()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, fields);
        QFETCH(QString, expected);
        REQUIRE_TESTDB(*m_demo);
        QCOMPARE(rows(m_demo->connection(), sql, fields), expected);
    }
};

} // namespace tst_schema

// Supplies main() with a QCoreApplication, which the database classes need, and without any window
// system. The moc file has to be included below because the class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_GUILESS_MAIN(tst_schema::TestSchema)
#include "tst_schema.moc"
