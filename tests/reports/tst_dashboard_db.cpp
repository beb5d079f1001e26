// The dashboard's queries in the database, each run as a session of the pool: how today's lots
// are counted by status and which auctions count, the vendors' shares with their 'Less than 3%'
// slice, the yard choices, the pipeline's stale counts, the chart window, the fees of A/R charges
// by yard and vendor, and that no pool reads another's figures.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace tst_dashboard_db {

namespace {

// A pool of its own (and a second one) with yards of every kind, two vendors and a buyer.
const char *const kFixture = R"sql(
INSERT INTO pl_domain (id, name) VALUES (9101, 'Dash Vendors'), (9102, 'Dash Buyers');
INSERT INTO pl_pool (id, code, name, domain_shortname, vendor_domain_id, buyer_domain_id)
VALUES (9001, 'DASH', 'Dashboard Pool', 'DASH', 9101, 9102), (9002, 'OTHER', 'Other Pool', 'OTHER', 9101, 9102);
INSERT INTO pl_location (id, pool_id, name, network_pool, dovrel_pool_id) VALUES
    (9201, 9001, 'Home Yard', 0, NULL), (9202, 9001, 'Second Yard', NULL, NULL),
    (9203, 9001, 'Partner Yard', 3, NULL), (9204, 9001, 'Zelto Yard', 4, 9002), (9205, 9002, 'Other Yard', 0, NULL);
INSERT INTO pl_company (id, name, code, domain_id, is_vendor) VALUES
    (9301, 'Alpha Insurance', 'ALP', 9101, 1), (9302, 'Beta Mutual', 'BET', 9101, 1), (9303, 'Gamma Auto', 'GAM', 9101, 1);
INSERT INTO pl_orgbox (id, company_id, type, name) VALUES
    (9401, 9301, 1, 'Alpha Office'), (9402, 9302, 1, 'Beta Office'), (9403, 9303, 1, 'Gamma Office');
)sql";

} // namespace

class TestDashboardDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    // The pool's session, opened when first asked for and kept for the later cases: each case's
    // query reads what the owner committed for it, and a case leaves nothing in the session.
    QSqlDatabase session(int poolId)
    {
        return m_db->keptSession(QStringLiteral("dash_%1").arg(poolId), QStringLiteral("zelto_session_user"), poolId, false);
    }

    // The statements run as the owner, then the query as a session of the pool, all in one
    // transaction that is rolled back; the rows as "a|b|c" texts, or the error as "ERROR ...".
    QStringList run(const QStringList &setup, const QString &query, int poolId = 9001)
    {
        QSqlQuery owner(m_db->connection());
        owner.exec(QStringLiteral("BEGIN"));
        for (const QString &statement : setup) {
            if (!owner.exec(statement)) {
                const QString error = owner.lastError().text();
                owner.exec(QStringLiteral("ROLLBACK"));
                return {QStringLiteral("SETUP ") + error};
            }
        }
        owner.exec(QStringLiteral("COMMIT"));
        QStringList rows;
        {
            QSqlDatabase db = session(poolId);
            QSqlQuery q(db);
            if (!q.exec(query)) {
                rows << QStringLiteral("ERROR ") + q.lastError().databaseText();
            } else {
                while (q.next()) {
                    QStringList cells;
                    for (int c = 0; c < q.record().count(); ++c)
                        cells << q.value(c).toString();
                    rows << cells.join(u'|');
                }
            }
        }
        // What the setup added goes again for the next case.
        owner.exec(QStringLiteral("DELETE FROM pl_auction_inventory WHERE inventory_id >= 95000"));
        owner.exec(QStringLiteral("DELETE FROM pl_auction WHERE id >= 96000"));
        owner.exec(QStringLiteral("DELETE FROM pl_company_charges WHERE pool_id IN (9001, 9002)"));
        owner.exec(QStringLiteral("DELETE FROM pl_inventory WHERE id >= 95000"));
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        if (m_db->isValid())
            QVERIFY2(m_db->exec(QString::fromLatin1(kFixture)), qPrintable(m_db->error()));
    }

    void lotStatuses_data()
    {
        QTest::addColumn<QString>("auctionType");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("status");
        const QString sold = QStringLiteral("1, 'No', NULL, NULL");
        QTest::newRow("sold on the block") << "'Regular'" << sold << "Sold";
        QTest::newRow("sold after a will call") << "'Regular'" << "1, 'Called', 'Accepted', NULL" << "Sold After Neg.";
        QTest::newRow("sold, lower case") << "'Regular'" << "1, 'no', NULL, NULL" << "Sold";
        QTest::newRow("declined") << "'Regular'" << "0, 'YES', 'declined', NULL" << "Declined";
        QTest::newRow("waiting for its will call") << "'Regular'" << "NULL, 'Yes', NULL, NULL" << "Willcall";
        QTest::newRow("not auctioned") << "'Regular'" << "0, 'No', NULL, NULL" << "Not Auctioned";
        QTest::newRow("no sale") << "'Regular'" << "0, 'Yes', 'Declined', sysdate()" << "No Sale";
        QTest::newRow("an auction without a type counts") << "NULL" << sold << "Sold";
        QTest::newRow("direct sale") << "'Direct Sale'" << sold << "";
        QTest::newRow("DPV auction") << "' DPV Auction '" << sold << "";
        QTest::newRow("quick sale") << "'QSALE Sale'" << sold << "";
        QTest::newRow("network sale") << "'NETWORK SALE'" << sold << "";
    }
    void lotStatuses()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, auctionType);
        QFETCH(QString, lot);
        QFETCH(QString, status);
        const QStringList rows = run(
            {QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, filing_id) VALUES (95001, 9001, 1, 9201, 9401)"),
             QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date, type) VALUES (96001, 9001, 'T', trunc(sysdate()) + "
                            "interval '10 hours', %1)").arg(auctionType),
             // A lot of yesterday's sale never counts.
             QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date, type) VALUES (96002, 9001, 'Y', trunc(sysdate()) - 1, 'Regular')"),
             QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, is_sold, willcall, willcall_choice, no_sale_date) "
                            "VALUES (96001, 95001, %1), (96002, 95001, 1, 'No', NULL, NULL)").arg(lot)},
            QStringLiteral("SELECT * FROM pkg_pl_qry.auction_performance(9001, 0, 0, 0)"));
        QCOMPARE(rows, status.isEmpty() ? QStringList{} : QStringList{status + QStringLiteral("|1")});
    }

    // 29 of 1,000 vehicles (2.9 %) join the others under 3 %; 30 (3 %) keep their own slice.
    // Each slice's value is its part of all the pool's vehicles of the period.
    void vendorShares()
    {
        REQUIRE_TESTDB(*m_db);
        const QString vehicles = QStringLiteral(
            "INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, filing_id, created_date) "
            "SELECT 95000 + g, 9001, g, 9201, CASE WHEN g <= 29 THEN 9401 WHEN g <= 59 THEN 9402 ELSE 9403 END, "
            "date_trunc('month', current_date) + interval '2 hours' FROM generate_series(1, 1000) g");
        const QString month = QDate::currentDate().toString(QStringLiteral("yy/MM"));
        const QString shares = QStringLiteral("SELECT name, value::numeric(6, 4)::text FROM pkg_pl_qry.vendor_share(9001, 0, %1, 0, 0, '%2')");
        QCOMPARE(run({vehicles}, shares.arg(0).arg(month)),
                 (QStringList{"Gamma Auto|0.9410", "Beta Mutual|0.0300", "Less than 3%|0.0290"}));
        // The share is of all the pool's vehicles: one vendor chosen keeps its small share.
        QCOMPARE(run({vehicles}, shares.arg(9302).arg(QString())), QStringList{"Beta Mutual|0.0300"});
        QCOMPARE(run({vehicles}, shares.arg(9301).arg(QString())), QStringList{"Less than 3%|0.0290"});
        // A period without vehicles divides by one.
        QCOMPARE(run({}, shares.arg(0).arg(month)), QStringList{});
        // The month is a bound value in its fixed form.
        QVERIFY(run({}, QStringLiteral("SELECT * FROM pkg_pl_qry.vendor_share(9001, 0, 0, 0, 1, '26/13'' or ''1')")).first()
                    .startsWith(QStringLiteral("ERROR")));
    }

    void yardChoices_data()
    {
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("count");
        QTest::newRow("all") << 0 << 5;
        QTest::newRow("one yard") << 9202 << 1;
        QTest::newRow("non-network yards") << -11 << 2;
        QTest::newRow("network yards") << -22 << 2;
        QTest::newRow("network yards of no Zelto pool") << -33 << 1;
        QTest::newRow("Zelto network yards") << -44 << 1;
    }
    void yardChoices()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(int, location);
        QFETCH(int, count);
        // One vehicle on each yard of the pool and one without a yard, entered today.
        const QStringList rows = run(
            {QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, created_date) "
                            "SELECT 95000 + n, 9001, n, y, sysdate() FROM (VALUES (1, 9201), (2, 9202), (3, 9203), (4, 9204), "
                            "(5, NULL)) AS v (n, y)")},
            QStringLiteral("SELECT ttl FROM pkg_pl_qry.cars_entered(9001, %1, 0, 0) WHERE pos = 1").arg(location));
        QCOMPARE(rows, QStringList{QString::number(count)});
    }

    void itemChoices_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("count");
        QTest::newRow("all items") << 0 << 3;
        QTest::newRow("vehicles") << 1 << 2;
        QTest::newRow("other items") << 2 << 1;
    }
    void itemChoices()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(int, item);
        QFETCH(int, count);
        const QStringList rows = run(
            {QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, created_date, not_vehicle) "
                            "VALUES (95001, 9001, 1, 9201, sysdate(), 0), (95002, 9001, 2, 9201, sysdate(), NULL), "
                            "(95003, 9001, 3, 9201, sysdate(), 1), (95004, 9001, 4, 9201, sysdate(), 2)")},
            QStringLiteral("SELECT ttl FROM pkg_pl_qry.cars_entered(9001, 0, 0, %1) WHERE pos = 1").arg(item));
        QCOMPARE(rows, QStringList{QString::number(count)});
    }

    // Stale: longer in the stage than the threshold; a threshold of 0 makes none stale.
    void pipelineStaleCounts()
    {
        REQUIRE_TESTDB(*m_db);
        const QStringList rows = run(
            {QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, created_date, release_date, pickup_date, "
                            "moved_to_lot_date, readyforsale, sale_date, offlot_date, paid_date, closed_date) VALUES "
                            "(95001, 9001, 1, 9201, trunc(sysdate()) - 10, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL), "
                            "(95002, 9001, 2, 9201, trunc(sysdate()) - 2, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL), "
                            "(95003, 9001, 3, 9201, trunc(sysdate()) - 9, trunc(sysdate()) - 6, NULL, NULL, 0, NULL, NULL, NULL, NULL), "
                            "(95004, 9001, 4, 9201, trunc(sysdate()) - 40, trunc(sysdate()) - 39, trunc(sysdate()) - 38, NULL, 0, NULL, NULL, NULL, NULL), "
                            "(95005, 9001, 5, 9201, trunc(sysdate()) - 40, trunc(sysdate()) - 39, trunc(sysdate()) - 38, "
                            "trunc(sysdate()) - 37, 1, trunc(sysdate()) - 3, NULL, NULL, NULL), "
                            "(95006, 9001, 6, 9201, trunc(sysdate()) - 90, NULL, NULL, NULL, 0, NULL, NULL, NULL, trunc(sysdate()) - 1)")},
            QStringLiteral("SELECT pos, sdesc, ttl, stale FROM pkg_pl_qry.zelto_summary_tab(9001, 0, 0, 0, 5, 5, 30, 0, 30, 5, 2, 7) "
                           "ORDER BY pos"));
        QCOMPARE(rows, (QStringList{"1|Not Released|2|1", "2|Ready For Pickup|1|1", "3|Total Inventory|1|1", "4|Drop Zone|1|0",
                                    "5|Titles|1|1", "6|Ready For Sale|0|0", "7|Sold Still On Lot|1|1", "8|Sold But Unpaid|1|0"}));
    }

    // The twelve-month charts count 396 days back; the legend's pie, the last twelve months, 365.
    void chartWindow_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("window");
        QTest::newRow("charts, 15 March 2024") << "chart_window" << "2024-03-15" << "2023-03-01|2024-03-31";
        QTest::newRow("charts, 31 March 2024") << "chart_window" << "2024-03-31" << "2023-04-01|2024-03-31";
        QTest::newRow("charts, 29 February 2024") << "chart_window" << "2024-02-29" << "2023-02-01|2024-02-29";
        QTest::newRow("legend, 15 March 2024") << "share_window" << "2024-03-15" << "2023-04-01|2024-03-31";
        QTest::newRow("legend, 31 March 2024") << "share_window" << "2024-03-31" << "2023-05-01|2024-03-31";
        QTest::newRow("legend, 1 January 2025") << "share_window" << "2025-01-01" << "2024-02-01|2025-01-31";
    }
    void chartWindow()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, function);
        QFETCH(QString, today);
        QFETCH(QString, window);
        QCOMPARE(run({}, QStringLiteral("SELECT first_day::text, last_day::text FROM pkg_pl_qry.%1('%2')").arg(function, today)),
                 QStringList{window});
    }

    // A vehicle entered twelve months before this month lies outside the legend's pie; one of ten
    // months back is in it.
    void legendShareLeavesOutTheThirteenthMonth()
    {
        REQUIRE_TESTDB(*m_db);
        const QString vehicles = QStringLiteral(
            "INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, filing_id, created_date, sale_date) VALUES "
            "(95001, 9001, 1, 9201, 9401, date_trunc('month', current_date) - interval '12 months' + interval '2 hours', "
            "date_trunc('month', current_date) - interval '12 months' + interval '3 hours'), "
            "(95002, 9001, 2, 9201, 9402, date_trunc('month', current_date) - interval '10 months' + interval '2 hours', "
            "date_trunc('month', current_date) - interval '10 months' + interval '3 hours')");
        QCOMPARE(run({vehicles}, QStringLiteral("SELECT name, value::numeric(6, 4)::text FROM pkg_pl_qry.vendor_share(9001, 0, 0, 0, 0, '')")),
                 QStringList{"Beta Mutual|1.0000"});
        QCOMPARE(run({vehicles}, QStringLiteral("SELECT name, value::numeric(6, 4)::text FROM pkg_pl_qry.vendor_share(9001, 0, 0, 0, 1, '')")),
                 QStringList{"Beta Mutual|1.0000"});
    }

    // A/R charges follow the yard and the vendor chosen (by the charge's own yard and company),
    // not the kind of item; the amounts of a month are summed exactly, then rounded once. A
    // charge booked at no yard counts under every yard only, even when its vehicle came to a
    // yard later.
    void arFeesOfTheMonth()
    {
        REQUIRE_TESTDB(*m_db);
        const QStringList setup{
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, filing_id) VALUES (95009, 9001, 9, 9402)"),
            QStringLiteral(
                "INSERT INTO pl_company_charges (company_id, pool_id, location_id, inventory_id, date_time, charge_name, amount, "
                "vendor_or_buyer) VALUES (9301, 9001, 9201, NULL, trunc(sysdate()), 'a', 100.25, 'VENDOR'), "
                "(9301, 9001, 9201, NULL, trunc(sysdate()), 'b', 100.25, 'VENDOR'), "
                "(9302, 9001, 9203, NULL, trunc(sysdate()), 'c', 50.00, 'VENDOR'), "
                "(9302, 9001, NULL, 95009, trunc(sysdate()), 'no yard', 30.00, 'VENDOR'), "
                "(9301, 9002, 9205, NULL, trunc(sysdate()), 'other pool', 900, 'VENDOR')"),
            QStringLiteral("UPDATE pl_inventory SET location_id = 9203 WHERE id = 95009")};
        const QString month = QDate::currentDate().toString(QStringLiteral("yy/MM"));
        const auto fees = [&](int location, int vendor, int item) {
            return run(setup, QStringLiteral("SELECT ar_fees FROM pkg_pl_qry.fee_performance(9001, %1, %2, %3) WHERE month = '%4'")
                                  .arg(location).arg(vendor).arg(item).arg(month));
        };
        QCOMPARE(fees(0, 0, 0), QStringList{"281"});
        QCOMPARE(fees(0, 0, 2), QStringList{"281"});
        QCOMPARE(fees(-22, 0, 0), QStringList{"50"});
        QCOMPARE(fees(9203, 0, 0), QStringList{"50"});
        QCOMPARE(fees(0, 9301, 0), QStringList{"201"});
        QCOMPARE(run(setup, QStringLiteral("SELECT ar_fees FROM pkg_pl_qry.pool_revenue(9001, 0, 0, 0) WHERE order_num = 1")),
                 QStringList{"281"});
        QCOMPARE(run(setup, QStringLiteral("SELECT ar_fees FROM pkg_pl_qry.pool_revenue(9001, -22, 0, 0) WHERE order_num = 1")),
                 QStringList{"50"});
    }

    // The income of the vehicles sold today: the auction charges (type 6 only), the buyer's fees
    // and a DPV step's price less its original's, each summed exactly and rounded once, in the
    // month's bar and in today's revenue alike.
    void vehicleIncomeOfTheMonth()
    {
        REQUIRE_TESTDB(*m_db);
        const QString today = QStringLiteral("date_trunc('day', sysdate()) + interval '1 hour'");
        const QStringList setup{
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, filing_id, sale_date, bid_paid, buyer_fee, "
                           "dpv_original_id, dpv_new_id) VALUES "
                           "(95001, 9001, 1, 9201, 9401, %1, 2000, 125.50, NULL, NULL), "
                           "(95002, 9001, 2, 9201, 9401, sysdate() - interval '3 years', 1000, NULL, NULL, 95003), "
                           "(95003, 9001, 3, 9201, 9401, %1, 1300, NULL, 95002, NULL)").arg(today),
            QStringLiteral("INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) VALUES "
                           "(95001, 6, 'Auction', 100.40), (95001, 6, 'Gate', 50.35), (95001, 5, 'Advance', 400), "
                           "(95003, 6, 'Auction', 20.10)")};
        const QString month = QDate::currentDate().toString(QStringLiteral("yy/MM"));
        QCOMPARE(run(setup, QStringLiteral("SELECT ar_fees, seller_fees, buyer_fees, dpv_results FROM pkg_pl_qry.fee_performance(9001, 0, 0, 0) "
                                           "WHERE month = '%1'").arg(month)),
                 QStringList{"0|171|126|300"});
        QCOMPARE(run(setup, QStringLiteral("SELECT ar_fees, seller_fees, buyer_fees, dpv_results FROM pkg_pl_qry.pool_revenue(9001, 0, 0, 0) "
                                           "WHERE order_num = 1")),
                 QStringList{"0|171|126|300"});
        // The vendor chosen filters the vehicles' income too.
        QCOMPARE(run(setup, QStringLiteral("SELECT seller_fees, buyer_fees, dpv_results FROM pkg_pl_qry.pool_revenue(9001, 0, 9302, 0) "
                                           "WHERE order_num = 1")),
                 QStringList{"0|0|0"});
    }

    // The twelve-month charts have a row only for a month that had something: a vehicle
    // entered this month and one sold three months ago make two months of vehicles; the sale
    // (of no fee) and an A/R charge of this month make two months of fees, none between them.
    void monthsWithoutFiguresHaveNoRow()
    {
        REQUIRE_TESTDB(*m_db);
        const QStringList setup{
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, filing_id, created_date, sale_date) VALUES "
                           "(95001, 9001, 1, 9201, 9401, date_trunc('month', current_date) + interval '2 hours', NULL), "
                           "(95002, 9001, 2, 9201, 9401, NULL, date_trunc('month', current_date) - interval '3 months' "
                           "+ interval '2 hours')"),
            QStringLiteral("INSERT INTO pl_company_charges (company_id, pool_id, location_id, date_time, charge_name, amount, "
                           "vendor_or_buyer) VALUES (9301, 9001, 9201, trunc(sysdate()), 'a', 10, 'VENDOR')")};
        const QDate today = QDate::currentDate();
        const QString now = today.toString(QStringLiteral("yy/MM"));
        const QString sold = today.addMonths(-3).toString(QStringLiteral("yy/MM"));
        QCOMPARE(run(setup, QStringLiteral("SELECT month, cars_entered, cars_sold FROM pkg_pl_qry.pool_performance(9001, 0, 0, 0)")),
                 (QStringList{sold + QStringLiteral("|0|1"), now + QStringLiteral("|1|0")}));
        QCOMPARE(run(setup, QStringLiteral("SELECT month, ar_fees FROM pkg_pl_qry.fee_performance(9001, 0, 0, 0)")),
                 (QStringList{sold + QStringLiteral("|0"), now + QStringLiteral("|10")}));
    }

    // Today's vehicles by how they came: by hand (no mark or 0), from the web (1), by a DPV step (2).
    void vehiclesEnteredByHowTheyCame()
    {
        REQUIRE_TESTDB(*m_db);
        const QStringList setup{QStringLiteral(
            "INSERT INTO pl_inventory (id, pool_id, ctrl_num, location_id, filing_id, created_date, web_created) "
            "SELECT 95000 + g, 9001, g, 9201, 9401, date_trunc('day', sysdate()), "
            "(ARRAY[NULL, 0, 1, 1, 2])[g] FROM generate_series(1, 5) g")};
        QCOMPARE(run(setup, QStringLiteral("SELECT ttl, ttl_manual, ttl_web, ttl_dpv FROM pkg_pl_qry.cars_entered(9001, 0, 0, 0) "
                                           "WHERE pos = 1")),
                 QStringList{"5|2|2|1"});
    }

    void noOtherPoolsFigures_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("pipeline") << "SELECT * FROM pkg_pl_qry.zelto_summary_tab(9001,0,0,0,0,0,0,0,0,0,0,0)";
        QTest::newRow("vehicles entered") << "SELECT * FROM pkg_pl_qry.cars_entered(9001, 0, 0, 0)";
        QTest::newRow("twelve months") << "SELECT * FROM pkg_pl_qry.pool_performance(9001, 0, 0, 0)";
        QTest::newRow("fees") << "SELECT * FROM pkg_pl_qry.fee_performance(9001, 0, 0, 0)";
        QTest::newRow("revenue") << "SELECT * FROM pkg_pl_qry.pool_revenue(9001, 0, 0, 0)";
        QTest::newRow("today's sale") << "SELECT * FROM pkg_pl_qry.auction_performance(9001, 0, 0, 0)";
        QTest::newRow("vendors' shares") << "SELECT * FROM pkg_pl_qry.vendor_share(9001, 0, 0, 0, 0, '')";
    }
    void noOtherPoolsFigures()
    {
        REQUIRE_TESTDB(*m_db);
        QFETCH(QString, query);
        const QStringList rows = run({}, query, 9002);
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.first().startsWith(QStringLiteral("ERROR ")), qPrintable(rows.first()));
        QVERIFY2(rows.first().contains(QStringLiteral("The dashboard shows only the pool of the login")), qPrintable(rows.first()));
    }

    void proceedsOfAnotherPoolStayHidden()
    {
        REQUIRE_TESTDB(*m_db);
        const QStringList setup{QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, sale_date, bid_paid, buyer_fee) "
                                               "VALUES (95001, 9001, 1, sysdate(), 1000, 125.50)")};
        QCOMPARE(run(setup, QStringLiteral("SELECT buyer_fees, result FROM vw_pl_proceed_result")), QStringList{"125.5|1000"});
        QCOMPARE(run(setup, QStringLiteral("SELECT count(*) FROM vw_pl_proceed_result"), 9002), QStringList{"0"});
    }
};

} // namespace tst_dashboard_db

QTEST_MAIN(tst_dashboard_db::TestDashboardDb)
#include "tst_dashboard_db.moc"
