// The check-in's event recording held by the database, tried by SQL sent the way the
// application server runs a session: the events ticked at check-in land on a vehicle of the
// session's pool only, only events of the catalogue, all of them or none; another pool's
// session neither records events on the vehicle nor sees them.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

class TestCheckInDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    QSqlDatabase conn() const { return QSqlDatabase::database(m_db->name(), false); }
    bool exec(const QString &sql)
    {
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }
    bool becomeSession(int pool)
    {
        QSqlQuery q(conn());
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
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }
    int eventCount(int vehicle)
    {
        QSqlQuery(conn()).exec(QStringLiteral("RESET ROLE"));
        return m_db->value(QStringLiteral("SELECT count(*) FROM pl_inventory_event WHERE inventory_id = %1").arg(vehicle)).toInt();
    }
    QString record(int vehicle, const QString &open, const QString &finished)
    {
        return refusal(QStringLiteral("SELECT pl_inventory_checkin_events(%1, '%2', '%3')").arg(vehicle).arg(open, finished));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three'), (4, 'P4', 'Pool four')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES (501, 3, 1001, 'FORD'), (601, 4, 2001, 'KIA')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES (502, 3, 1002, 'HONDA'), (503, 3, 1003, 'JEEP')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (801, 3, 'A3', trunc(sysdate()) + 2), "
                                    "(802, 4, 'A4', trunc(sysdate()) + 2)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name) VALUES (811, 3, 'Lane A'), (812, 4, 'Lane B')")));
        // Vehicle 504 was sold at last week's auction.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES (504, 3, 1004, 'MAZDA')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (803, 3, 'A3 LAST', trunc(sysdate()) - 7)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, is_sold, "
                                    "bid_amount, sale_amount) VALUES (803, 504, 811, 1, 1, 900, 900)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO qx_string (id, stringtype, skey, sdesc, svalue, svalue1) VALUES "
                                    "(70001, 42, '*', 'Vendor Inspection', 'INSP', 'VENDOR'), "
                                    "(70002, 42, '*', 'Keys Copied', 'KEYS', 'VENDOR'), "
                                    "(70003, 15, 'P3', 'Clean', NULL, NULL)")));
    }
    void init()
    {
        QSqlQuery(conn()).exec(QStringLiteral("RESET ROLE"));
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_inventory_event")));
    }
    void cleanup()
    {
        if (m_db && m_db->isValid())
            QSqlQuery(conn()).exec(QStringLiteral("RESET ROLE"));
    }

    void ownVehicleGetsTheTickedEvents()
    {
        QVERIFY(becomeSession(3));
        QCOMPARE(record(501, QStringLiteral("70001, 70002"), QStringLiteral("70002")), QString());
        QCOMPARE(eventCount(501), 3);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_inventory_event WHERE inventory_id = 501 AND "
                                            "date_finished IS NOT NULL AND event_id = 70002")).toInt(), 1);
        // Nothing ticked records nothing and is no error.
        QVERIFY(becomeSession(3));
        QCOMPARE(record(501, QString(), QString()), QString());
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
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory_event (inventory_id, event_id) VALUES (601, 70001)")));
        QVERIFY(becomeSession(3));
        QSqlQuery seen(conn());
        QVERIFY(seen.exec(QStringLiteral("SELECT count(*) FROM pl_inventory_event WHERE inventory_id = 601")) && seen.next());
        QCOMPARE(seen.value(0).toInt(), 0);
    }

    // The sale-line assignment after check-in: the session's own vehicle, auction and sale line
    // only; a taken run number is refused, and so is a vehicle sold in another auction; no number
    // takes the next one.
    void saleLineAssignment_data()
    {
        QTest::addColumn<int>("vehicle");
        QTest::addColumn<int>("auction");
        QTest::addColumn<int>("saleLine");
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("answer");
        QTest::newRow("own, run 7") << 501 << 801 << 811 << QStringLiteral("7") << QStringLiteral("|7");
        QTest::newRow("run 7 taken") << 502 << 801 << 811 << QStringLiteral("7") << QStringLiteral("Run #7 is taken|");
        QTest::newRow("next run") << 503 << 801 << 811 << QString() << QStringLiteral("|8");
        QTest::newRow("twice") << 501 << 801 << 811 << QStringLiteral("9") << QStringLiteral("The vehicle is in this auction already|");
        QTest::newRow("sold elsewhere") << 504 << 801 << 811 << QString() << QStringLiteral("Stock #1004 is sold.|");
        QTest::newRow("another pool's vehicle") << 601 << 801 << 811 << QStringLiteral("10")
                                                << QStringLiteral("Vehicle 601 is not a vehicle of this pool|");
        QTest::newRow("another pool's auction") << 502 << 802 << 811 << QStringLiteral("10")
                                                << QStringLiteral("The auction or sale line is not one of this pool|");
        QTest::newRow("another pool's sale line") << 502 << 801 << 812 << QStringLiteral("10")
                                                  << QStringLiteral("The auction or sale line is not one of this pool|");
    }
    void saleLineAssignment()
    {
        QFETCH(int, vehicle);
        QFETCH(int, auction);
        QFETCH(int, saleLine);
        QFETCH(QString, run);
        QFETCH(QString, answer);
        QVERIFY(becomeSession(3));
        QSqlQuery q(conn());
        q.prepare(QStringLiteral("SELECT error_message || '|' || coalesce(run_number, '') FROM usp_pl_addcar_to_sale_line(?, ?, ?, ?)"));
        q.addBindValue(vehicle);
        q.addBindValue(auction);
        q.addBindValue(saleLine);
        q.addBindValue(run);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toString(), answer);
        QSqlQuery(conn()).exec(QStringLiteral("RESET ROLE"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_auction_inventory WHERE auction_id = 802")).toInt(), 0);
    }

    void badListsRecordNothing_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("finished");
        QTest::addColumn<QString>("refused");
        QTest::newRow("not in the catalogue") << QStringLiteral("70001,70003") << QString() << QStringLiteral("not in the event list");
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
        q.prepare(QStringLiteral("SELECT pl_inventory_checkin_events(501, ?, ?)"));
        q.addBindValue(open);
        q.addBindValue(finished);
        QVERIFY(!q.exec());
        QVERIFY2(q.lastError().databaseText().contains(refused), qPrintable(q.lastError().databaseText()));
        QCOMPARE(eventCount(501), 0);
    }
};

QTEST_GUILESS_MAIN(TestCheckInDb)
#include "tst_checkin_db.moc"
