// The routines that build sale lines, run as the sessions of the application server run them:
// placing at the end or at a position with and without renumbering, moving, swapping, changing
// and removing, what they refuse (sold vehicles, past auctions for a clerk, other pools' rows),
// the run numbers the database keeps in step, and two sessions at one position.
#include "testdb.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <memory>

namespace tst_salelines_db {

namespace {

constexpr int kAuction = 801;     // pool 3, in two days
constexpr int kPastAuction = 802; // pool 3, yesterday
constexpr int kOtherAuction = 803; // pool 4
constexpr int kLineA = 811;
constexpr int kLineB1 = 812;

} // namespace

class TestSaleLinesDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_sessions = 0;

    bool exec(const QString &sql)
    {
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }
    QSqlDatabase session(int pool, bool admin = false)
    {
        const QString name = QStringLiteral("session%1").arg(++m_sessions);
        return m_db->openSession(name, admin ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"),
                                 pool, admin);
    }
    // The routine's refusal: its error_message, or the exception's text; empty when it ran.
    static QString run(QSqlDatabase db, const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            return q.lastError().databaseText();
        if (q.next() && q.record().indexOf(QStringLiteral("error_message")) >= 0)
            return q.value(QStringLiteral("error_message")).toString();
        return {};
    }
    static QString add(QSqlDatabase db, int auction, int line, int vehicle, int position, int renumbering)
    {
        return run(db, QStringLiteral("SELECT * FROM usp_pl_addcar_to_sale_line(auctionid => %1, salelineid => %2, "
                                      "inventoryid => %3, seqorder => %4, renumbering => %5)")
                           .arg(auction).arg(line).arg(vehicle).arg(position).arg(renumbering));
    }
    // The line as run numbers with their vehicles, in run order: "A001=501 A002=502".
    QString layout(int auction = kAuction, int line = kLineA)
    {
        QSqlQuery q(m_db->connection());
        q.exec(QStringLiteral("SELECT run_number || '=' || inventory_id FROM pl_auction_inventory "
                              "WHERE auction_id = %1 AND sale_line_id = %2 ORDER BY seq_order").arg(auction).arg(line));
        QStringList cars;
        while (q.next())
            cars << q.value(0).toString();
        return cars.join(u' ');
    }
    // Vehicles 501.. at positions 1.. of line A of the auction.
    void fill(int count, int auction = kAuction)
    {
        for (int i = 0; i < count; ++i)
            QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                        "VALUES (%1, %2, %3, %4)").arg(auction).arg(501 + i).arg(kLineA).arg(i + 1)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (3, 'P3', 'Pool three'), (4, 'P4', 'Pool four')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) "
                                    "SELECT g, 3, g + 500, 'FORD' FROM generate_series(501, 512) g")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES (601, 4, 2001, 'KIA')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES "
                                    "(801, 3, 'NEXT', trunc(sysdate()) + 2), (802, 3, 'GONE', trunc(sysdate()) - interval '1 minute'), "
                                    "(803, 4, 'THEIRS', trunc(sysdate()) + 2)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES "
                                    "(811, 3, 'Lane A', 'A'), (812, 3, 'Lane B1', 'B1'), (813, 4, 'Theirs', 'T'), (814, 3, 'Spare', 'S')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES "
                                    "(801, 811), (801, 812), (802, 811), (803, 813)")));
    }
    void init()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_auction_inventory")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET auction_id = NULL, sale_date = NULL")));
    }

    // Each case starts from vehicles 501..503 at A001..A003 (504 at A999 in the last case).
    void placements_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("after");
        const auto addCall = [](int vehicle, int position, int renumbering) {
            return QStringLiteral("SELECT * FROM usp_pl_addcar_to_sale_line(801, 811, %1, %2, %3)").arg(vehicle).arg(position).arg(renumbering);
        };
        QTest::newRow("end") << addCall(505, -1, 1) << QString() << "A001=501 A002=502 A003=503 A004=505";
        QTest::newRow("at 2, renumbering") << addCall(505, 2, 1) << QString() << "A001=501 A002=505 A003=502 A004=503";
        QTest::newRow("at 2, no renumbering") << addCall(505, 2, 0) << "Run #2 is taken" << "A001=501 A002=502 A003=503";
        QTest::newRow("free 12, no renumbering") << addCall(505, 12, 0) << QString() << "A001=501 A002=502 A003=503 A012=505";
        QTest::newRow("already there: moves") << addCall(503, 1, 1) << QString() << "A001=503 A002=501 A003=502";
        QTest::newRow("position 1000") << addCall(505, 1000, 1) << "not a run number" << "A001=501 A002=502 A003=503";
        QTest::newRow("move 1 to 3") << QStringLiteral("SELECT usp_pl_movecar_in_sale_line(801, 811, 501, 503)") << QString()
                                     << "A001=502 A002=503 A003=501";
        QTest::newRow("move 3 to 1") << QStringLiteral("SELECT usp_pl_movecar_in_sale_line(801, 811, 503, 501)") << QString()
                                     << "A001=503 A002=501 A003=502";
        QTest::newRow("swap") << QStringLiteral("SELECT usp_pl_swapcar_in_sale_line(801, 501, 503)") << QString()
                              << "A001=503 A002=502 A003=501";
        QTest::newRow("run # 9") << QStringLiteral("SELECT * FROM usp_pl_setcar_seq_in_sale_line(801, 811, 502, 9)") << QString()
                                 << "A001=501 A003=503 A009=502";
        QTest::newRow("run # taken") << QStringLiteral("SELECT * FROM usp_pl_setcar_seq_in_sale_line(801, 811, 502, 3)")
                                     << "RUN #3 Already EXISTS!!!" << "A001=501 A002=502 A003=503";
        QTest::newRow("run # 0") << QStringLiteral("SELECT * FROM usp_pl_setcar_seq_in_sale_line(801, 811, 502, 0)")
                                 << "You Cannot Enter RUN #" << "A001=501 A002=502 A003=503";
        QTest::newRow("remove, renumbering") << QStringLiteral("SELECT usp_pl_delcar_from_sale_line(801, 501, 811, 1)") << QString()
                                             << "A001=502 A002=503";
        QTest::newRow("remove, no renumbering") << QStringLiteral("SELECT usp_pl_delcar_from_sale_line(801, 501, 811, 0)") << QString()
                                                << "A002=502 A003=503";
        QTest::newRow("remove all") << QStringLiteral("SELECT usp_pl_delcars_from_sale_line(801, 811)") << QString() << "";
        QTest::newRow("full line") << addCall(505, -1, 1) << "The sale line is full" << "A001=501 A002=502 A003=503 A999=504";
    }
    void placements()
    {
        QFETCH(QString, call);
        QFETCH(QString, refusal);
        QFETCH(QString, after);
        fill(3);
        if (QByteArray(QTest::currentDataTag()) == "full line")
            QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                        "VALUES (801, 504, 811, 999)")));
        const QString answer = run(session(3), call);
        QVERIFY2(refusal.isEmpty() ? answer.isEmpty() : answer.contains(refusal), qPrintable(answer));
        QCOMPARE(layout(), after);
    }

    // The run number is the line's prefix and the position in three digits.
    void runNumbers()
    {
        QSqlDatabase clerk = session(3);
        QCOMPARE(add(clerk, kAuction, kLineA, 501, 7, 0), QString());
        QCOMPARE(add(clerk, kAuction, kLineA, 502, 999, 0), QString());
        QCOMPARE(add(clerk, kAuction, kLineB1, 503, 12, 0), QString());
        QCOMPARE(layout(), QStringLiteral("A007=501 A999=502"));
        QCOMPARE(layout(kAuction, kLineB1), QStringLiteral("B1012=503"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT auction_id FROM pl_inventory WHERE id = 503")).toInt(), kAuction);
        // Moving to another line of the auction keeps one row for the vehicle.
        QCOMPARE(add(clerk, kAuction, kLineB1, 501, -1, 1), QString());
        QCOMPARE(layout(kAuction, kLineB1), QStringLiteral("B1012=503 B1013=501"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_auction_inventory WHERE inventory_id = 501")).toInt(), 1);
    }

    // A sold vehicle keeps its run number: it is not moved, swapped, removed, nor pushed down.
    void soldVehicleKeepsItsPlace()
    {
        fill(3);
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1 WHERE inventory_id = 502")));
        QSqlDatabase clerk = session(3);
        QVERIFY(add(clerk, kAuction, kLineA, 505, 1, 1).contains(QStringLiteral("Stock #1002")));
        QVERIFY(add(clerk, kAuction, kLineA, 502, -1, 1).contains(QStringLiteral("sold")));
        QVERIFY(!run(clerk, QStringLiteral("SELECT usp_pl_swapcar_in_sale_line(801, 502, 503)")).isEmpty());
        QVERIFY(!run(clerk, QStringLiteral("SELECT usp_pl_movecar_in_sale_line(801, 811, 501, 503)")).isEmpty());
        QVERIFY(!run(clerk, QStringLiteral("SELECT usp_pl_delcar_from_sale_line(801, 502, 811, 0)")).isEmpty());
        QVERIFY(!run(clerk, QStringLiteral("SELECT * FROM usp_pl_setcar_seq_in_sale_line(801, 811, 502, 9)")).isEmpty());
        QCOMPARE(run(clerk, QStringLiteral("SELECT usp_pl_delcars_from_sale_line(801, 811)")), QString());
        QCOMPARE(layout(), QStringLiteral("A002=502"));
    }

    // A vehicle sold in another auction is not placed again (a scan or a drop of it by mistake
    // would take it off the auction its sale belongs to); the list's check refuses it alike.
    void vehicleSoldElsewhereStaysOut()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                    "VALUES (802, 506, 811, 1)")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, bid_amount = 300, sale_amount = 300 "
                                    "WHERE auction_id = 802 AND inventory_id = 506")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET auction_id = 802, sale_date = trunc(sysdate()) - 1 WHERE id = 506")));
        QSqlDatabase clerk = session(3);
        const QString refusal = add(clerk, kAuction, kLineA, 506, -1, 1);
        QVERIFY2(refusal.contains(QStringLiteral("Stock #1006 is sold")), qPrintable(refusal));
        QCOMPARE(run(clerk, QStringLiteral("SELECT test_desc AS error_message FROM usp_pl_test_addcar_to_sale(801, 811, 1006)")),
                 QStringLiteral("Stock #1006 is sold."));
        QCOMPARE(layout(), QString());
        QCOMPARE(m_db->value(QStringLiteral("SELECT auction_id FROM pl_inventory WHERE id = 506")).toInt(), kPastAuction);
    }

    // A past auction (yesterday 23:59) is the administrator tier's only; another pool's
    // vehicle, auction or line is refused and left as it was.
    void pastAuctionAndOtherPools()
    {
        fill(1, kPastAuction);
        const QString past = add(session(3), kPastAuction, kLineA, 502, -1, 1);
        QVERIFY2(past.contains(QStringLiteral("as its date is in the past")), qPrintable(past));
        QVERIFY(run(session(3), QStringLiteral("SELECT usp_pl_delcar_from_sale_line(802, 501, 811, 0)")).contains(QStringLiteral("past")));
        QCOMPARE(layout(kPastAuction), QStringLiteral("A001=501"));
        QCOMPARE(add(session(3, true), kPastAuction, kLineA, 502, -1, 1), QString());
        QCOMPARE(layout(kPastAuction), QStringLiteral("A001=501 A002=502"));

        QVERIFY(add(session(3), kAuction, kLineA, 601, -1, 1).contains(QStringLiteral("not a vehicle of this pool")));
        QVERIFY(add(session(4), kAuction, kLineA, 601, -1, 1).contains(QStringLiteral("not an auction of this pool")));
        QVERIFY(add(session(3), kOtherAuction, 813, 503, -1, 1).contains(QStringLiteral("not an auction of this pool")));
        QVERIFY(add(session(3), kAuction, 813, 503, -1, 1).contains(QStringLiteral("not a sale line")));
        // Pool 4 cannot take pool 3's vehicles off or shuffle them.
        QSqlDatabase stranger = session(4);
        run(stranger, QStringLiteral("SELECT usp_pl_delcars_from_sale_line(802, 811)"));
        run(stranger, QStringLiteral("SELECT usp_pl_swapcar_in_sale_line(802, 501, 502)"));
        QCOMPARE(layout(kPastAuction), QStringLiteral("A001=501 A002=502"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_auction_inventory WHERE inventory_id = 601")).toInt(), 0);
    }

    // A vehicle on a line the auction does not list (as check-in and the car editor place it)
    // still comes off, as the car editor asks without naming the line.
    void unlistedLineRemoval()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, run_number) "
                                    "VALUES (801, 507, 814, '1')")));
        QCOMPARE(run(session(3), QStringLiteral("SELECT usp_pl_delcar_from_sale_line(801, 507, NULL, 0)")), QString());
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_auction_inventory WHERE inventory_id = 507")).toInt(), 0);
    }

    // A vehicle taken off the line of its current auction points to the other auction it stays
    // placed in; one left in none has no current auction; a removal from another auction than
    // the current one leaves the current one. Vehicles 508 and 509 run in both auctions, 510
    // in the later one only, which is the current auction of all three.
    void removalKeepsTheOtherAuction_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("current");
        QTest::newRow("off the current auction") << QStringLiteral("SELECT usp_pl_delcar_from_sale_line(804, 508, 811, 0)")
                                                 << QStringLiteral("508:801 509:804 510:804");
        QTest::newRow("off the other auction") << QStringLiteral("SELECT usp_pl_delcar_from_sale_line(801, 508, NULL, 0)")
                                               << QStringLiteral("508:804 509:804 510:804");
        QTest::newRow("the whole line") << QStringLiteral("SELECT usp_pl_delcars_from_sale_line(804, 811)")
                                        << QStringLiteral("508:801 509:801 510:-");
    }
    void removalKeepsTheOtherAuction()
    {
        QFETCH(QString, call);
        QFETCH(QString, current);
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (804, 3, 'LATER', trunc(sysdate()) + 9) "
                                    "ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (804, 811) ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) VALUES "
                                    "(801, 508, 811, 1), (801, 509, 811, 2), (804, 508, 811, 1), (804, 509, 811, 2), (804, 510, 811, 3)")));
        QVERIFY(exec(QStringLiteral("UPDATE pl_inventory SET auction_id = 804 WHERE id IN (508, 509, 510)")));
        QCOMPARE(run(session(3), call), QString());
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(id || ':' || coalesce(auction_id::text, '-'), ' ' ORDER BY id) "
                                            "FROM pl_inventory WHERE id IN (508, 509, 510)"))
                     .toString(),
                 current);
    }

    // Two clerks placing at one free position at the same time: the second waits for the
    // line's lock, then finds the position taken; no position holds two vehicles.
    void twoSessionsAtOnePosition()
    {
        fill(3);
        QSqlDatabase first = session(3);
        QVERIFY(first.transaction());
        QCOMPARE(add(first, kAuction, kLineA, 505, 5, 0), QString());

        const QSqlDatabase admin = m_db->connection();
        const QString host = admin.hostName(), database = admin.databaseName(), superuser = admin.userName();
        const int port = admin.port();
        QString secondAnswer = QStringLiteral("not run");
        QThread *second = QThread::create([&] {
            {
                QSqlDatabase owner = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("second-owner"));
                QSqlDatabase clerk = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("second-clerk"));
                for (QSqlDatabase *c : {&owner, &clerk}) {
                    c->setHostName(host);
                    c->setPort(port);
                    c->setDatabaseName(database);
                    c->setConnectOptions(QStringLiteral("options='-c search_path=quendrix,oracle,pg_catalog,public'"));
                }
                owner.setUserName(superuser);
                clerk.setUserName(QStringLiteral("zelto_session_user"));
                if (owner.open() && clerk.open()) {
                    QSqlQuery pid(clerk);
                    QSqlQuery registered(owner);
                    if (pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next()
                        && registered.exec(QStringLiteral("SELECT register_session(%1, 1, 'u', 3, 'P3', 1, false)")
                                               .arg(pid.value(0).toInt())))
                        secondAnswer = add(clerk, kAuction, kLineA, 506, 5, 0);
                    else
                        secondAnswer = pid.lastError().text() + registered.lastError().text();
                } else {
                    secondAnswer = owner.lastError().text() + clerk.lastError().text();
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("second-owner"));
            QSqlDatabase::removeDatabase(QStringLiteral("second-clerk"));
        });
        second->start();
        // The second session is seen waiting on the first one's lock before the first commits.
        QDeadlineTimer limit(60000);
        bool waiting = false;
        while (!waiting && !limit.hasExpired() && second->isRunning()) {
            waiting = m_db->value(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")).toInt() > 0;
            QThread::msleep(20);
        }
        QVERIFY(first.commit());
        const bool ended = second->wait(60000);
        if (ended)
            delete second;
        QVERIFY(ended);
        QVERIFY2(waiting, qPrintable(secondAnswer));
        QCOMPARE(secondAnswer, QStringLiteral("Run #5 is taken"));
        QCOMPARE(layout(), QStringLiteral("A001=501 A002=502 A003=503 A005=505"));
    }
};

} // namespace tst_salelines_db

QTEST_GUILESS_MAIN(tst_salelines_db::TestSaleLinesDb)
#include "tst_salelines_db.moc"
