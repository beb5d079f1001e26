// Sale lines filled and renumbered from lists, as a clerk's session runs the routines: the check
// of a stock number (the DPV copy, a sold vehicle, another pool's), the move of a list that
// hands back the refused stock numbers, and the renumbering that is all or nothing.
#include "testdb.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace tst_salelist_db {

namespace {

const QString kStandsElsewhere =
    QStringLiteral("0|1040|Stock #1040 stands in Auction: DAY (%1) - Lane B, Run #B003. Take it off that sale line first.");
// Today's sale at 10:45 as the refusal writes its date.
QString dayOfSale()
{
    return QDateTime(QDate::currentDate(), QTime(10, 45)).toString(QStringLiteral("MM/dd/yyyy HH:mm"));
}

} // namespace

class TestSaleListDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_clerk;
    QSqlDatabase m_stranger;
    QString m_result; // the key of the last move's result

    bool exec(const QString &sql)
    {
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }
    // The first row of the statement as "a|b|c", or "error: ..." when it raised.
    static QString row(QSqlDatabase db, const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            return QStringLiteral("error: ") + q.lastError().databaseText();
        if (!q.next())
            return {};
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QString() : q.value(i).toString());
        return values.join(u'|');
    }
    // Line A of auction 801 in run order: "A001=501 A002=502".
    QString layout(int line = 811)
    {
        QSqlQuery q(m_db->connection());
        q.exec(QStringLiteral("SELECT run_number || '=' || inventory_id FROM pl_auction_inventory "
                              "WHERE auction_id = 801 AND sale_line_id = %1 ORDER BY seq_order").arg(line));
        QStringList cars;
        while (q.next())
            cars << q.value(0).toString();
        return cars.join(u' ');
    }
    // As the window moves a list: the result's key drawn first, the list moved under it.
    QString move(QSqlDatabase db, const QString &pairs)
    {
        m_result = row(db, QStringLiteral("SELECT draw_key('seq_app_result')"));
        return row(db, QStringLiteral("SELECT pl_addcars_to_sale_line(%1, 801, 811, '%2')").arg(m_result, pairs));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three'), (4, 'P4', 'Pool four')")));
        // Stock numbers 1001..1006 are vehicles 501..506; 1234 had its DPV paid and lives on as 1001234.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) "
                                    "SELECT g, 3, g + 500, 'FORD' FROM generate_series(501, 506) g")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make, dpv_paid_date) VALUES "
                                    "(520, 3, 1234, 'KIA', sysdate()), (521, 3, 1001234, 'KIA', NULL), (601, 4, 2001, 'KIA', NULL)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make, action_pending) VALUES (530, 3, 1030, 'VW', 0)")));
        // 1040 waits on Lane B of today's sale.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES (540, 3, 1040, 'VW')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES "
                                    "(801, 3, 'NEXT', trunc(sysdate()) + 2), (802, 3, 'OLD', trunc(sysdate()) - 5), "
                                    "(803, 3, 'DAY', trunc(sysdate()) + interval '10 hours 45 minutes')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES "
                                    "(811, 3, 'Lane A', 'A'), (812, 3, 'Lane B', 'B')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (801, 811), (801, 812), (802, 811), "
                                    "(803, 812)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, is_sold) "
                                    "VALUES (802, 506, 811, 1, 1), (803, 540, 812, 3, 0)")));
        m_clerk = m_db->openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), 3, false);
        m_stranger = m_db->openSession(QStringLiteral("stranger"), QStringLiteral("zelto_session_user"), 4, false);
        QVERIFY(m_clerk.isOpen() && m_stranger.isOpen());
    }
    void init()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_inventory WHERE auction_id = 801")));
        QVERIFY(exec(QStringLiteral("DELETE FROM app_result")));
    }

    void check_data()
    {
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<QString>("answer");
        QTest::newRow("free vehicle") << qint64(1001) << "1|1001|OK.";
        QTest::newRow("paid DPV: its copy") << qint64(1234) << "1|1001234|OK. Stock #1001234 (the DPV copy) will be placed.";
        QTest::newRow("sold elsewhere") << qint64(1006) << "0|1006|Stock #1006 is sold.";
        QTest::newRow("closed") << qint64(1030) << "0|1030|Stock #1030 is closed.";
        QTest::newRow("waiting on another sale's open line") << qint64(1040) << kStandsElsewhere.arg(dayOfSale());
        QTest::newRow("unknown") << qint64(9999) << "0||There is no Stock #9999 in this pool.";
        QTest::newRow("another pool's") << qint64(2001) << "0||There is no Stock #2001 in this pool.";
    }
    void check()
    {
        QFETCH(qint64, stock);
        QFETCH(QString, answer);
        QCOMPARE(row(m_clerk, QStringLiteral("SELECT ready_set, new_ctrl_num, test_desc FROM usp_pl_test_addcar_to_sale(801, 811, %1)")
                                  .arg(stock)),
                 answer);
    }

    // The list 1001, blank, 1002 from run 5 comes as the pairs (1001, 5), (1002, 7); a refused
    // vehicle is named in the result, kept in app_result, and the others are placed.
    void moveReportsRefusals()
    {
        QCOMPARE(move(m_clerk, QStringLiteral("1001\t5\n1002\t7")), QStringLiteral(","));
        QCOMPARE(layout(), QStringLiteral("A005=501 A007=502"));
        QCOMPARE(move(m_clerk, QStringLiteral("1003\t5\n1006\t6\n9999\t8\n1234\t9\n1030\t10")), QStringLiteral(",1003,1006,9999,1030,"));
        QCOMPARE(layout(), QStringLiteral("A005=501 A007=502 A009=521"));
        QCOMPARE(row(m_clerk, QStringLiteral("SELECT result FROM app_result WHERE id = %1").arg(m_result)), QStringLiteral(",1003,1006,9999,1030,"));
        // A vehicle waiting on another sale's open line stays there, in a list as alone.
        QCOMPARE(move(m_clerk, QStringLiteral("1040\t12")), QStringLiteral(",1040,"));
        QCOMPARE(row(m_clerk, QStringLiteral("SELECT string_agg(auction_id || ':' || run_number, ' ') FROM pl_auction_inventory "
                                             "WHERE inventory_id = 540")),
                 QStringLiteral("803:B003"));
        // Another pool's session neither reads the result nor moves into the line.
        QCOMPARE(row(m_stranger, QStringLiteral("SELECT count(*) FROM app_result")), QStringLiteral("0"));
        QVERIFY(move(m_stranger, QStringLiteral("2001\t1")).startsWith(QLatin1String("error:")));
        QVERIFY(move(m_clerk, QStringLiteral("1004\t1; DROP TABLE x")).startsWith(QLatin1String("error:")));
        QCOMPARE(layout(), QStringLiteral("A005=501 A007=502 A009=521"));
    }

    // The whole list's check answers as the single check does, row by row in the list's order.
    void checkList()
    {
        QSqlQuery q(m_clerk);
        QVERIFY(q.exec(QStringLiteral("SELECT ctrl_num, ready_set, new_ctrl_num, test_desc "
                                      "FROM pl_test_addcars_to_sale(801, 811, '1234,1006,1030,9999,2001,1001,1001')")));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                      q.isNull(2) ? QString() : q.value(2).toString(), q.value(3).toString());
        QCOMPARE(rows, QStringList({QStringLiteral("1234|1|1001234|OK. Stock #1001234 (the DPV copy) will be placed."),
                                    QStringLiteral("1006|0|1006|Stock #1006 is sold."), QStringLiteral("1030|0|1030|Stock #1030 is closed."),
                                    QStringLiteral("9999|0||There is no Stock #9999 in this pool."),
                                    QStringLiteral("2001|0||There is no Stock #2001 in this pool."), QStringLiteral("1001|1|1001|OK."),
                                    QStringLiteral("1001|1|1001|OK.")}));
        QCOMPARE(row(m_clerk, QStringLiteral("SELECT ready_set, new_ctrl_num, test_desc FROM pl_test_addcars_to_sale(801, 811, '1040')")),
                 kStandsElsewhere.arg(dayOfSale()));
        // A line of a past auction refuses every row with the line's reason.
        QCOMPARE(row(m_clerk, QStringLiteral("SELECT string_agg(test_desc, '/') FROM pl_test_addcars_to_sale(802, 811, '1001,1002')")),
                 QStringLiteral("You cannot edit Sale \"OLD\", as its date is in the past./"
                                "You cannot edit Sale \"OLD\", as its date is in the past."));
        // Another pool's session finds none of these vehicles, neither through the list's check
        // nor by asking for the vehicles of the stock numbers.
        QCOMPARE(row(m_stranger, QStringLiteral("SELECT count(car_id) FROM pl_sale_list_vehicles('{1001,1234}')")), QStringLiteral("0"));
        QCOMPARE(row(m_stranger, QStringLiteral("SELECT string_agg(test_desc, '/') FROM pl_test_addcars_to_sale(801, 811, '1001')")),
                 QStringLiteral("Auction 801 is not an auction of this pool"));
    }

    // Lines that cannot be placed together keep their one-by-one meaning in the list's order: a
    // run number named twice goes to the first, a vehicle named twice ends at its last place, a
    // vehicle on another line of the auction moves over, and a run number 0 is refused.
    void moveMixedList()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES (801, 503, 812, 1)")));
        QCOMPARE(move(m_clerk, QStringLiteral("1001\t1\n1002\t2\n1004\t2\n1003\t3\n1005\t4\n1005\t6\n1234\t0")),
                 QStringLiteral(",1004,1234,"));
        QCOMPARE(layout(), QStringLiteral("A001=501 A002=502 A003=503 A006=505"));
        QCOMPARE(layout(812), QString());
        QCOMPARE(row(m_clerk, QStringLiteral("SELECT count(*) FROM pl_inventory WHERE id IN (501, 502, 503, 505) AND auction_id = 801")), QStringLiteral("4"));
        // A run number already taken in the line is refused, also for a vehicle new to the auction.
        QCOMPARE(move(m_clerk, QStringLiteral("1004\t6")), QStringLiteral(",1004,"));
    }

    void renumber()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES "
                                    "(801, 501, 811, 2), (801, 502, 811, 4), (801, 503, 811, 9)")));
        QCOMPARE(row(m_clerk, QStringLiteral("SELECT '' FROM pl_renumber_sale_line(801, 811, E'503\\t811\\t1\\n501\\t811\\t2\\n502\\t812\\t1')")),
                 QString());
        QCOMPARE(layout(), QStringLiteral("A001=503 A002=501"));
        QCOMPARE(layout(812), QStringLiteral("B001=502"));

        // Each refusal leaves the line as it was: nothing stays raised by 10000.
        const QStringList refused = {QStringLiteral("503\\t811\\t1\\n501\\t811\\t1"), QStringLiteral("503\\t811\\t1\\n501\\t811\\t1000"),
                                     QStringLiteral("503\\t811\\t1"), QStringLiteral("503\\t811\\t1\\n501\\t811\\tx"),
                                     QStringLiteral("503\\t811\\t1\\n501\\t811\\t2\\n502\\t811\\t3")};
        for (const QString &positions : refused) {
            QVERIFY2(row(m_clerk, QStringLiteral("SELECT '' FROM pl_renumber_sale_line(801, 811, E'%1')").arg(positions)).startsWith(u"error:"),
                     qPrintable(positions));
            QCOMPARE(layout(), QStringLiteral("A001=503 A002=501"));
        }
        QVERIFY(row(m_stranger, QStringLiteral("SELECT '' FROM pl_renumber_sale_line(801, 811, E'503\\t811\\t2\\n501\\t811\\t1')"))
                    .startsWith(u"error:"));
        QCOMPARE(layout(), QStringLiteral("A001=503 A002=501"));
    }
};

} // namespace tst_salelist_db

QTEST_GUILESS_MAIN(tst_salelist_db::TestSaleListDb)
#include "tst_salelist_db.moc"
