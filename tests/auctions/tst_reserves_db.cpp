// Run-number slots as a clerk's session keeps them: default layouts grown within 1 to 999, the
// set and clear actions on a fixed list of columns, holders given only to free unblocked slots,
// layouts laid onto an auction (the any-line layout where a lane has none), the run numbers
// offered to a vehicle, and what a session of another pool reaches.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace tst_reserves_db {

// The tests call the database functions directly, without windows, over three connections: the
// test database's own for setup and for reading results, the clerk's for pool 3 and the stranger's
// for pool 4. A default layout is stored with auction_id 0, and the any-line layout with
// sale_line_id 0 as well; the rows of a real auction carry its id.
class TestReservesDb : public QObject
{
    Q_OBJECT

private:
    // Its own connection sees the slots whatever session changed them, which is why ids() and
    // slots() read through it.
    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_clerk;
    QSqlDatabase m_stranger;

    // For setup statements. The failing SQL and the database's message go to the log, because the
    // QVERIFY around the call would show neither.
    bool exec(const QString &sql)
    {
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }
    // Every row of the statement, columns joined by "|" and rows by " "; "error: ..." when it raised.
    static QString rows(QSqlDatabase db, const QString &sql)
    {
        // An error becomes part of the returned text, so a refusal can be checked with the same
        // string comparison as a result.
        QSqlQuery q(db);
        if (!q.exec(sql))
            return QStringLiteral("error: ") + q.lastError().databaseText();
        // Null turns into an empty text. No rows and one row holding '' both give an empty string,
        // so for the "SELECT ''" calls an expected QString() means that the statement raised no
        // error.
        QStringList all;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? QString() : q.value(i).toString());
            all << values.join(u'|');
        }
        return all.join(u' ');
    }
    QString clerk(const QString &sql) { return rows(m_clerk, sql); }
    // The ids of the layout's slots at these positions, as the actions take them: "4,5".
    QString ids(int auction, int line, const QList<int> &positions)
    {
        // One query for each position keeps the ids in the order asked for. Pool 3 is fixed in the
        // query, and reading over the database's own connection lets a test hand these ids to the
        // stranger's session too.
        QStringList list;
        for (int position : positions)
            list << rows(m_db->connection(), QStringLiteral("SELECT id FROM pl_auction_reserves WHERE pool_id = 3 AND auction_id = %1 "
                                                            "AND sale_line_id = %2 AND seq_order = %3")
                                                 .arg(auction).arg(line).arg(position));
        return list.join(u',');
    }
    // The slots of one layout: "position:blocked/prime/fee/holder" in order.
    QString slots(int auction, int line)
    {
        // The holder is the dealer's id, else "t" and the type's id, else "-". In SQL 't' joined
        // to null is null, so coalesce moves on to the "-". A prime slot 3 with a fee of 12.5 held
        // for type 62 reads "3:0/1/12.50/t62".
        return rows(m_db->connection(),
                    QStringLiteral("SELECT seq_order || ':' || blocked || '/' || prime || '/' || reserve_fee || '/' || "
                                   "coalesce(company_id::text, 't' || company_type_id::text, '-') FROM pl_auction_reserves "
                                   "WHERE pool_id = 3 AND auction_id = %1 AND sale_line_id = %2 ORDER BY seq_order")
                        .arg(auction).arg(line));
    }

private Q_SLOTS:
    // Builds two pools in separate domains, so that each session has an auction of its own and one
    // it must not reach. These rows stay for all tests; init() clears just what the tests write.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (801, 'Three'), (802, 'Four')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id) VALUES "
                                    "(3, 'P3', 'Pool three', 801, 801), (4, 'P4', 'Pool four', 802, 802)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company_type (id, name) VALUES (61, 'Dealer'), (62, 'Wholesale')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, company_type_id, is_vendor) VALUES "
                                    "(71, 801, 'BSM', 'Bayside Motors', 61, 1), (72, 801, 'ACE', 'Ace Cars', 61, 1), "
                                    "(73, 801, 'WHL', 'Wholesalers', 62, 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (710, 71, 1, 'Bayside Lot'), "
                                    "(730, 73, 1, 'Wholesale Office')")));
        // The filing office leads to the dealer and its type: 501 to office 710, dealer 71, type
        // 61; 502 to office 730, dealer 73, type 62. 503 has no office and therefore no dealer.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, filing_id) VALUES "
                                    "(501, 3, 1001, 710), (502, 3, 1002, 730), (503, 3, 1003, NULL), (504, 3, 1004, 710)")));
        // Both auctions lie two days ahead, which the date checks in availableRunNumbers rely on.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date, type) VALUES "
                                    "(801, 3, 'NEXT', trunc(sysdate()) + 2, 'Regular'), (803, 4, 'THEIRS', trunc(sysdate()) + 2, 'Regular')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES "
                                    "(811, 3, 'Lane A', 'A'), (812, 3, 'Lane B', 'B')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (801, 811), (801, 812)")));
        // Both sessions use the same role and differ in the pool they are opened for, 3 and 4, so
        // a difference in what they reach comes from the pool.
        m_clerk = m_db->openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), 3, false);
        m_stranger = m_db->openSession(QStringLiteral("stranger"), QStringLiteral("zelto_session_user"), 4, false);
        QVERIFY(m_clerk.isOpen() && m_stranger.isOpen());
    }
    // Runs before each test, so every layout starts empty. Vehicles on auctions go too, since a
    // vehicle left on a slot would change the run numbers offered.
    void init()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_reserves")));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_inventory")));
    }

    void layoutLength()
    {
        // 999 slots on an empty layout is the longest that is accepted.
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_add_slots(811, 999)")), QString());
        QCOMPARE(clerk(QStringLiteral("SELECT count(*) || '/' || max(seq_order) FROM pl_auction_reserves WHERE sale_line_id = 811")),
                 QStringLiteral("999/999"));
        // Leaves 990 slots, so the 10 asked for next would make 1000, one too many.
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_reserves WHERE seq_order > 990")));
        QVERIFY(clerk(QStringLiteral("SELECT '' FROM pl_reserves_add_slots(811, 10)")).contains(QLatin1String("Your Total Length is 1000")));
        // 990 - 5 = 985 is within the range, so no error is raised, but no slot is taken away
        // either: the next call still counts from 990, as 990 - 990 = 0 in its message shows.
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_add_slots(811, -5)")), QString());
        QVERIFY(clerk(QStringLiteral("SELECT '' FROM pl_reserves_add_slots(811, -990)")).contains(QLatin1String("Your Total Length is 0")));
        // The refused calls added nothing: 990 + 9 reaches 999 exactly.
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_add_slots(811, 9)")), QString());
        QCOMPARE(clerk(QStringLiteral("SELECT count(*) FROM pl_auction_reserves WHERE sale_line_id = 811")), QStringLiteral("999"));
        // A slot deleted in the middle leaves a gap; adding goes on after the last one.
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_add_slots(0, 3)")), QString());
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_delete('%1')").arg(ids(0, 0, {2}))), QString());
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_add_slots(0, 1)")), QString());
        // Number 2 stays unused; the new slot gets 4, one more than the highest position, not one
        // more than the count of two.
        QCOMPARE(slots(0, 0), QStringLiteral("1:0/0/0.00/- 3:0/0/0.00/- 4:0/0/0.00/-"));
    }

    void setAndClear()
    {
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_add_slots(811, 4)")), QString());
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_set('%1', 'blocked', 1)").arg(ids(0, 811, {2}))), QString());
        // The column name is accepted in capitals as well.
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_set('%1', 'PRIME', 1)").arg(ids(0, 811, {2, 3}))), QString());
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_set('%1', 'reserve_fee', 12.5)").arg(ids(0, 811, {1, 3}))), QString());
        // Slot 2 was in both the blocked and the prime list and slot 3 in both the prime and the
        // fee list, so each call changed its own column and left the others as they were.
        QCOMPARE(slots(0, 811), QStringLiteral("1:0/0/12.50/- 2:1/1/0.00/- 3:0/1/12.50/- 4:0/0/0.00/-"));
        // Only the listed columns with their values, and only a list of ids.
        const QString one = ids(0, 811, {1});
        // Each call breaks one rule: a holder set as a plain column, a blocked value other than 0
        // or 1, a negative fee, a column name with more SQL behind it, an id list with more SQL
        // behind it, and a column that may not be cleared. All must raise an error.
        for (const QString &call : {QStringLiteral("pl_reserves_set('%1', 'company_id', 72)"), QStringLiteral("pl_reserves_set('%1', 'blocked', 2)"),
                                    QStringLiteral("pl_reserves_set('%1', 'reserve_fee', -1)"),
                                    QStringLiteral("pl_reserves_set('%1', 'prime = 1, pool_id', 4)"),
                                    QStringLiteral("pl_reserves_set('%1) OR (true', 'blocked', 1)"),
                                    QStringLiteral("pl_reserves_clear('%1', 'pool_id')")})
            QVERIFY2(clerk(QStringLiteral("SELECT ") + call.arg(one)).startsWith(u"error:"), qPrintable(call));
        // The same text as before the loop, so a refused call left no partial change behind.
        QCOMPARE(slots(0, 811), QStringLiteral("1:0/0/12.50/- 2:1/1/0.00/- 3:0/1/12.50/- 4:0/0/0.00/-"));

        // A dealer goes only to free, unblocked slots; a type only where neither is held.
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_set('%1', 'blocked', 0)").arg(ids(0, 811, {2}))), QString());
        // Sets the scene for the hold: slot 2 has just been opened again, slot 4 is now blocked.
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_set('%1', 'blocked', 1)").arg(ids(0, 811, {4}))), QString());
        // The arguments are the ids, the dealer and the type, with null for the one not meant. The
        // result is the number of slots that took the holder.
        QCOMPARE(clerk(QStringLiteral("SELECT pl_reserves_hold('%1', NULL, 62)").arg(ids(0, 811, {3}))), QStringLiteral("1"));
        // Four slots are asked for and two take the dealer: slot 3 is already held for type 62 and
        // slot 4 is blocked. The others are passed over without an error.
        QCOMPARE(clerk(QStringLiteral("SELECT pl_reserves_hold('%1', 71, NULL)").arg(ids(0, 811, {1, 2, 3, 4}))), QStringLiteral("2"));
        QCOMPARE(slots(0, 811), QStringLiteral("1:0/0/12.50/71 2:0/1/0.00/71 3:0/1/12.50/t62 4:1/0/0.00/-"));
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_clear('%1', 'company_id')").arg(ids(0, 811, {1, 3}))), QString());
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_clear('%1', 'all')").arg(ids(0, 811, {2, 3}))), QString());
        // Clearing "all" took the dealer off slot 2 but left it prime, and slot 3 keeps both its
        // prime mark and its 12.50 fee. Slot 4 was in neither list and stays blocked.
        QCOMPARE(slots(0, 811), QStringLiteral("1:0/0/12.50/- 2:0/1/0.00/- 3:0/1/12.50/- 4:1/0/0.00/-"));

        // Another pool's session changes none of these slots and sees none of them.
        QCOMPARE(rows(m_stranger, QStringLiteral("SELECT '' FROM pl_reserves_set('%1', 'blocked', 1)").arg(ids(0, 811, {1, 2}))), QString());
        // Real ids of pool 3 are passed here. The call raises no error and simply finds nothing to
        // change, so the proof is the unchanged layout read below.
        QCOMPARE(rows(m_stranger, QStringLiteral("SELECT '' FROM pl_reserves_delete('%1')").arg(ids(0, 811, {1, 2}))), QString());
        QCOMPARE(rows(m_stranger, QStringLiteral("SELECT count(*) FROM pl_auction_reserves")), QStringLiteral("0"));
        QCOMPARE(slots(0, 811), QStringLiteral("1:0/0/12.50/- 2:0/1/0.00/- 3:0/1/12.50/- 4:1/0/0.00/-"));
    }

    void defaultLayouts()
    {
        // No layout at all: nothing to lay down.
        QCOMPARE(clerk(QStringLiteral("SELECT pl_reserves_add_default_layout(801)")), QStringLiteral("0"));
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_add_slots(811, 2)")), QString());
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_add_slots(0, 3)")), QString());
        QCOMPARE(clerk(QStringLiteral("SELECT '' FROM pl_reserves_set('%1', 'prime', 1)").arg(ids(0, 0, {2}))), QString());
        // Puts a dealer on a slot of the default layout itself, to see whether a holder is carried
        // over to the auction.
        QCOMPARE(clerk(QStringLiteral("SELECT pl_reserves_hold('%1', 72, NULL)").arg(ids(0, 811, {1}))), QStringLiteral("1"));
        // Lane A brings its own 2 slots and lane B, having no layout, takes the 3 of the any-line
        // layout: 2 + 3 = 5.
        QCOMPARE(clerk(QStringLiteral("SELECT pl_reserves_add_default_layout(801)")), QStringLiteral("5"));
        // Slot 1 arrives without dealer 72, so holders stay behind in the default layout.
        QCOMPARE(slots(801, 811), QStringLiteral("1:0/0/0.00/- 2:0/0/0.00/-"));
        // The prime mark of slot 2, unlike a holder, is copied along.
        QCOMPARE(slots(801, 812), QStringLiteral("1:0/0/0.00/- 2:0/1/0.00/- 3:0/0/0.00/-"));
        // Once laid down, again adds nothing; another pool's auction is refused.
        QCOMPARE(clerk(QStringLiteral("SELECT pl_reserves_add_default_layout(801)")), QStringLiteral("0"));
        // Auction 803 belongs to pool 4, and the next line tries the opposite way, pool 4's
        // session on 801. Both raise an error instead of returning 0, which would look like a
        // layout already in place.
        QVERIFY(clerk(QStringLiteral("SELECT pl_reserves_add_default_layout(803)")).startsWith(u"error:"));
        QVERIFY(rows(m_stranger, QStringLiteral("SELECT pl_reserves_add_default_layout(801)")).startsWith(u"error:"));
    }

    void availableRunNumbers()
    {
        // Written straight into the table to get the mix at once. On lane A, slot 1 is held for
        // type 61, slots 2 and 3 for dealer 71, and slots 4 and 5 for nobody.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, pool_id, company_id, "
                                    "company_type_id, blocked) VALUES "
                                    "(801, 811, 1, 3, NULL, 61, 0), (801, 811, 2, 3, 71, NULL, 0), (801, 811, 3, 3, 71, NULL, 0), "
                                    "(801, 811, 4, 3, NULL, NULL, 0), (801, 811, 5, 3, NULL, NULL, 0), "
                                    "(801, 812, 1, 3, NULL, NULL, 1), (801, 812, 2, 3, NULL, NULL, 0), (801, 812, 3, 3, 72, NULL, 0)")));
        // A vehicle sits on A003 and on A004: those slots are not offered.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES "
                                    "(801, 504, 811, 3), (801, 503, 811, 4)")));
        // Zero for the auction and the lane and null for the date leave the search open. Each
        // entry is the lane's prefix with the position padded to three digits, then 1 for a slot
        // held for the vehicle's own dealer, else 0: "A002:1".
        const auto offered = [this](int vehicle) {
            return clerk(QStringLiteral("SELECT run_number || ':' || reserved FROM pl_available_run_numbers(%1, 0, 0, NULL)").arg(vehicle));
        };
        // Bayside's vehicle: its own slot, its type's slot, then the lowest free slot per lane.
        QCOMPARE(offered(501), QStringLiteral("A002:1 A001:0 A005:0 B001:0"));
        // The wholesaler's vehicle and one without a dealer: the lowest free slots only.
        QCOMPARE(offered(502), QStringLiteral("A005:0 B001:0"));
        // Vehicle 503 itself stands on A004, and that slot is still not offered to it.
        QCOMPARE(offered(503), QStringLiteral("A005:0 B001:0"));
        // Auction, lane and day are given together here, and the day is that of auction 801.
        QCOMPARE(clerk(QStringLiteral("SELECT run_number FROM pl_available_run_numbers(501, 801, 812, (trunc(sysdate()) + 2)::date)")),
                 QStringLiteral("B001"));
        // The auction is right but the day is today, two days before it takes place, so nothing
        // matches.
        QCOMPARE(clerk(QStringLiteral("SELECT count(*) FROM pl_available_run_numbers(501, 801, 0, trunc(sysdate())::date)")), QStringLiteral("0"));
        // The vehicle and the slots belong to pool 3, so pool 4's session gets an empty list, not
        // an error.
        QCOMPARE(rows(m_stranger, QStringLiteral("SELECT count(*) FROM pl_available_run_numbers(501, 0, 0, NULL)")), QStringLiteral("0"));
    }
};

} // namespace tst_reserves_db

// No widgets are used, so a plain QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(tst_reserves_db::TestReservesDb)
#include "tst_reserves_db.moc"
