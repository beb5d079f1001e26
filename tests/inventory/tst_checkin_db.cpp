// The check-in's event recording held by the database, tried by SQL sent the way the
// application server runs a session: the events ticked at check-in land on a vehicle of the
// session's pool only, only events of the catalogue, all of them or none; another pool's
// session neither records events on the vehicle nor sees them.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_checkin_db {

// One database serves all the slots: initTestCase fills it once, and init then clears only the
// recorded events, so vehicles placed by one data row of saleLineAssignment are still placed for
// the next. A slot takes the restricted role through becomeSession, acts, and goes back with RESET
// ROLE, directly or inside eventCount, before it checks the tables. The role belongs to the
// connection and not to a query object, so a slot that wants to act as the session again has to
// call becomeSession again.
class TestCheckInDb : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase, so it is null until then; conn() and exec() dereference it without
    // a check.
    std::unique_ptr<TestDb> m_db;

    // The false keeps Qt from opening a closed connection as a side effect. Each call hands out
    // the same named connection, which is why a role set through one QSqlQuery still holds for the
    // next.
    QSqlDatabase conn() const { return QSqlDatabase::database(m_db->name(), false); }
    bool exec(const QString &sql)
    {
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }
    // Registers this connection's backend as a session of the given pool, then drops to the
    // restricted role. The order matters: an earlier call may have left that role set, so it is
    // reset before the registration runs.
    bool becomeSession(int pool)
    {
        QSqlQuery q(conn());
        // Both %1 marks take the pool, so pool 3 is registered as 3 and 'P3'. The chain stops at
        // the first failing statement, and since all three run on the same query object,
        // lastError() below is that statement's error.
        const bool ok = q.exec(QStringLiteral("RESET ROLE"))
                        && q.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 12, 'jsmith', %1, 'P%1', 0, false)").arg(pool))
                        && q.exec(QStringLiteral("SET ROLE zelto_session_user"));
        if (!ok)
            qWarning("%s", qPrintable(q.lastError().text()));
        return ok;
    }
    // The database's refusal of the statement as the current session; empty when it ran.
    QString refusal(const QString &sql)
    {
        QSqlQuery q(conn());
        // databaseText() gives the server's message without the driver's own text, so tests can
        // look for the wording raised in SQL.
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }
    // Counts under the connection's own role, since the session's role would hide another pool's
    // rows. It leaves that role set.
    int eventCount(int vehicle)
    {
        QSqlQuery(conn()).exec(QStringLiteral("RESET ROLE"));
        return m_db->value(QStringLiteral("SELECT count(*) FROM pl_inventory_event WHERE inventory_id = %1").arg(vehicle)).toInt();
    }
    // Calls the recording function with the two lists as quoted literals and returns its refusal,
    // empty on success. A null QString becomes '', not SQL NULL. Nothing is escaped here, so a
    // list holding a quote would end the literal early; badListsRecordNothing binds its values
    // instead.
    QString record(int vehicle, const QString &open, const QString &finished)
    {
        // The id goes in first; the two-argument arg() then fills %2 and %3 in one pass, so a
        // percent mark in the first list is not taken for a place to put the second.
        return refusal(QStringLiteral("SELECT pl_inventory_checkin_events(%1, '%2', '%3')").arg(vehicle).arg(open, finished));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // Ids are fixed because the tests name them: pool 3 owns vehicles 501 to 505, pool 4 owns
        // 601.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three'), (4, 'P4', 'Pool four')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES (501, 3, 1001, 'FORD'), (601, 4, 2001, 'KIA')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES (502, 3, 1002, 'HONDA'), (503, 3, 1003, 'JEEP')")));
        // Dates count from today, so these auctions stay two days ahead whenever the test runs and
        // are not refused as past.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (801, 3, 'A3', trunc(sysdate()) + 2), "
                                    "(802, 4, 'A4', trunc(sysdate()) + 2)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (811, 3, 'Lane A', 'A'), "
                                    "(812, 4, 'Lane B', 'B'), (813, 3, 'Lane C', 'C'), (814, 3, 'Lane D', 'D')")));
        // Auction 801 runs lanes A and D; lane C is the pool's but not the auction's. Lane D
        // already runs a vehicle as D020.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (801, 811), (801, 814), "
                                    "(802, 812)")));
        // Position 20 on lane D makes the "next run of the line" row tell: lane A must go on with
        // 8 after 7, where a count over the whole auction would give 21.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES (505, 3, 1005, 'FIAT')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                    "VALUES (801, 505, 814, 20)")));
        // Vehicle 504 was sold at last week's auction.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES (504, 3, 1004, 'MAZDA')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (803, 3, 'A3 LAST', trunc(sysdate()) - 7)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (803, 811)")));
        // No run number is given here, yet the test reads A001 back: the database makes it from
        // the line's prefix A and position 1.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, is_sold, "
                                    "bid_amount, sale_amount) VALUES (803, 504, 811, 1, 1, 900, 900)")));
        // The first two rows are the events the tests may record. The third lies in the same table
        // under another stringtype, so its id exists but must still be refused as an event.
        QVERIFY(exec(QStringLiteral("INSERT INTO qx_string (id, stringtype, skey, sdesc, svalue, svalue1) VALUES "
                                    "(70001, 42, '*', 'Vendor Inspection', 'INSP', 'VENDOR'), "
                                    "(70002, 42, '*', 'Keys Copied', 'KEYS', 'VENDOR'), "
                                    "(70003, 15, 'P3', 'Clean', NULL, NULL)")));
    }
    // Runs before each slot and each data row. The role is reset first so that the DELETE clears
    // the events of both pools.
    void init()
    {
        QSqlQuery(conn()).exec(QStringLiteral("RESET ROLE"));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_inventory_event")));
    }
    // A failed check leaves its slot at once, perhaps with the session's role still set. cleanup
    // runs even then and puts the connection back for whatever comes next.
    void cleanup()
    {
        if (m_db && m_db->isValid())
            QSqlQuery(conn()).exec(QStringLiteral("RESET ROLE"));
    }

    void ownVehicleGetsTheTickedEvents()
    {
        QVERIFY(becomeSession(3));
        QCOMPARE(record(501, QStringLiteral("70001, 70002"), QStringLiteral("70002")), QString());
        // One row for each list entry: 70001 and 70002 open plus 70002 finished make three, so an
        // event in both lists is stored twice.
        QCOMPARE(eventCount(501), 3);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_inventory_event WHERE inventory_id = 501 AND "
                                            "date_finished IS NOT NULL AND event_id = 70002")).toInt(), 1);
        // Nothing ticked records nothing and is no error.
        QVERIFY(becomeSession(3));
        QCOMPARE(record(501, QString(), QString()), QString());
        // Still the three rows from above, as init does not run inside a slot: empty lists neither
        // add nor remove.
        QCOMPARE(eventCount(501), 3);
    }

    void anotherPoolsVehicleRefused()
    {
        QVERIFY(becomeSession(3));
        const QString error = record(601, QStringLiteral("70001"), QString());
        QVERIFY2(error.contains(QStringLiteral("not a vehicle of this pool")), qPrintable(error));
        QCOMPARE(eventCount(601), 0);
        // Past the function as well: the table's rows belong to the vehicle's pool.
        QVERIFY(becomeSession(3));
        QVERIFY(!refusal(QStringLiteral("INSERT INTO pl_inventory_event (inventory_id, event_id, date_requested) "
                                        "VALUES (601, 70001, sysdate())")).isEmpty());
        QCOMPARE(eventCount(601), 0);
        // eventCount has just reset the role, so this insert is not held to pool 3. It has to
        // succeed, or the zero below would only show an empty table.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory_event (inventory_id, event_id) VALUES (601, 70001)")));
        QVERIFY(becomeSession(3));
        // Counted by hand rather than with eventCount, which would leave the session's role and
        // find the row.
        QSqlQuery seen(conn());
        QVERIFY(seen.exec(QStringLiteral("SELECT count(*) FROM pl_inventory_event WHERE inventory_id = 601")) && seen.next());
        QCOMPARE(seen.value(0).toInt(), 0);
    }

    // The sale-line assignment after check-in (and from the vehicle lists and the car editor):
    // the typed number is the position in the line, stored under the line's prefix; no number
    // takes the place after the last vehicle of that line, whatever other lines of the auction
    // hold; a vehicle placed again moves. Refused: a taken place, a vehicle sold in another
    // auction, another pool's vehicle, auction or line, a line the auction does not run, a past
    // auction, and a run number that is no number.
    void saleLineAssignment_data()
    {
        QTest::addColumn<int>("vehicle");
        QTest::addColumn<int>("auction");
        QTest::addColumn<int>("saleLine");
        QTest::addColumn<QString>("run");
        // The function's message, a bar, then the run number: "|7" is a placement at 7, while text
        // before the bar is a refusal.
        QTest::addColumn<QString>("answer");
        // The vehicle's places after the call, each as auction:run number@position; empty when it
        // has none.
        QTest::addColumn<QString>("places");
        // The rows build on each other and must run in this order: 501 takes 7, so 502 is refused
        // 7, 503 gets 8 as the next free place, and 501 then moves to 9. Run alone, the later ones
        // would meet another state.
        QTest::newRow("own, run 7") << 501 << 801 << 811 << QStringLiteral("7") << QStringLiteral("|7") << QStringLiteral("801:A007@7");
        QTest::newRow("run 7 taken") << 502 << 801 << 811 << QStringLiteral("7") << QStringLiteral("Run #7 is taken|") << QString();
        QTest::newRow("next run of the line") << 503 << 801 << 811 << QString() << QStringLiteral("|8") << QStringLiteral("801:A008@8");
        // A single place is expected, so the move must also give up position 7.
        QTest::newRow("placed again moves") << 501 << 801 << 811 << QStringLiteral("9") << QStringLiteral("|9")
                                            << QStringLiteral("801:A009@9");
        QTest::newRow("sold elsewhere") << 504 << 801 << 811 << QString() << QStringLiteral("Stock #1004 is sold.|")
                                        << QStringLiteral("803:A001@1");
        // Text that is no number is quoted back as "Run #A10"; a number out of range, as in the
        // next row, is reported as a position.
        QTest::newRow("not a number") << 502 << 801 << 811 << QStringLiteral("A10")
                                      << QStringLiteral("Run #A10 is not a run number (1 to 999)|") << QString();
        QTest::newRow("past 999") << 502 << 801 << 811 << QStringLiteral("1000")
                                  << QStringLiteral("Position 1000 is not a run number (1 to 999)|") << QString();
        QTest::newRow("another pool's vehicle") << 601 << 801 << 811 << QStringLiteral("10")
                                                << QStringLiteral("Vehicle 601 is not a vehicle of this pool|") << QString();
        QTest::newRow("another pool's auction") << 502 << 802 << 812 << QStringLiteral("10")
                                                << QStringLiteral("Auction 802 is not an auction of this pool|") << QString();
        QTest::newRow("another pool's sale line") << 502 << 801 << 812 << QStringLiteral("10")
                                                  << QStringLiteral("Sale line 812 is not a sale line of auction \"A3\"|") << QString();
        QTest::newRow("a line the auction does not run") << 502 << 801 << 813 << QString()
                                                         << QStringLiteral("Sale line 813 is not a sale line of auction \"A3\"|") << QString();
        QTest::newRow("past auction") << 502 << 803 << 811 << QString()
                                      << QStringLiteral("You cannot edit Sale \"A3 LAST\", as its date is in the past.|") << QString();
    }
    void saleLineAssignment()
    {
        QFETCH(int, vehicle);
        QFETCH(int, auction);
        QFETCH(int, saleLine);
        QFETCH(QString, run);
        QFETCH(QString, answer);
        QFETCH(QString, places);
        QVERIFY(becomeSession(3));
        QSqlQuery q(conn());
        // In SQL, joining text with NULL gives NULL; without coalesce a refusal that carries no
        // run number would lose its message too.
        q.prepare(QStringLiteral("SELECT error_message || '|' || coalesce(run_number, '') FROM usp_pl_addcar_to_sale_line(?, ?, ?, ?)"));
        q.addBindValue(vehicle);
        q.addBindValue(auction);
        q.addBindValue(saleLine);
        q.addBindValue(run);
        // Refusals come back as a row and not as an SQL error, so the statement must succeed for
        // refused rows as well.
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toString(), answer);
        QSqlQuery(conn()).exec(QStringLiteral("RESET ROLE"));
        // string_agg over no rows is NULL, which reads as an empty string and so matches the empty
        // places of an unplaced vehicle. The ORDER BY keeps the text stable should there be
        // several.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(auction_id || ':' || run_number || '@' || seq_order, ',' ORDER BY auction_id) "
                                            "FROM pl_auction_inventory WHERE inventory_id = %1").arg(vehicle))
                     .toString(),
                 places);
        // A leading bar means an empty message. The part of places before the first colon is the
        // auction, 801 in "801:A007@7".
        if (answer.startsWith(QLatin1Char('|'))) // placed: the auction is the vehicle's current one
            QCOMPARE(m_db->value(QStringLiteral("SELECT auction_id FROM pl_inventory WHERE id = %1").arg(vehicle)).toString(),
                     places.section(QLatin1Char(':'), 0, 0));
        // Asked after every data row: whatever the call was, nothing may land in the other pool's
        // auction.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_auction_inventory WHERE auction_id = 802")).toInt(), 0);
    }

    void badListsRecordNothing_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("finished");
        QTest::addColumn<QString>("refused");
        // 70001 alone would be accepted. With the count of zero checked at the end, this row shows
        // that one bad id keeps the good one out too.
        QTest::newRow("not in the catalogue") << QStringLiteral("70001,70003") << QString() << QStringLiteral("not in the event list");
        // Here the bad id is in the second list, and the open event of the first must not stay
        // behind either.
        QTest::newRow("unknown finished") << QStringLiteral("70001") << QStringLiteral("99999") << QStringLiteral("not in the event list");
        QTest::newRow("not a list") << QStringLiteral("70001); DELETE FROM pl_inventory_event; --") << QString()
                                    << QStringLiteral("comma lists");
    }
    void badListsRecordNothing()
    {
        QFETCH(QString, open);
        QFETCH(QString, finished);
        QFETCH(QString, refused);
        QVERIFY(becomeSession(3));
        QSqlQuery q(conn());
        // The lists are bound, so even the text with a quote-free statement in it arrives whole as
        // one argument, and it is the function's check of the list's form that has to refuse it.
        q.prepare(QStringLiteral("SELECT pl_inventory_checkin_events(501, ?, ?)"));
        q.addBindValue(open);
        q.addBindValue(finished);
        // Unlike the sale-line function, this one refuses by raising an error, so the statement
        // itself must fail.
        QVERIFY(!q.exec());
        QVERIFY2(q.lastError().databaseText().contains(refused), qPrintable(q.lastError().databaseText()));
        QCOMPARE(eventCount(501), 0);
    }
};

} // namespace tst_checkin_db

// The SQL drivers are plugins and need an application object, but no window system; the GUI-less
// main gives just that.
QTEST_GUILESS_MAIN(tst_checkin_db::TestCheckInDb)
#include "tst_checkin_db.moc"
