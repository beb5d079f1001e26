// "Building Sale Lines" against the running application server, as a clerk: the window's own
// statements pass the server and read the pool's auctions, lines and vehicles; vehicles dropped
// on the line, swapped, given a run number and removed end up so in the database; the yard
// scope narrows the list and its saved view is stored.
#include "appserverprocess.h"
#include "common/zexception.h"
#include "auctions/buildsalelines.h"
#include "frame/datamodule/astaclientdataset.h"
#include "loginsession.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace tst_buildsalelines_e2e {

namespace {

// Serves both as the clerk's login domain and as the code by which initTestCase() looks up the
// pool, so one constant has to feed both.
const QString kDomain = QStringLiteral("SLE2E");
} // namespace

// The tests share one database, one server process and one clerk session, all made in
// initTestCase(). Qt Test runs the slots in the order declared, and that matters here:
// buildALine() counts two auctions and three listed vehicles, while oneOpenLineAtATime() adds a
// third auction and another vehicle to the same pool. Each test drives the window from a lambda
// handed to RunWhenShown() before Execute() opens it, and checks the outcome mostly by SQL through
// m_db and not through the window.
class TestBuildSaleLinesE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Constructed with *m_db, so it is declared after m_db and goes before it.
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_clerk;
    qint64 m_pool = 0;
    // Ids of the three listed vehicles, in the order of their stock numbers 88001, 88002 and
    // 88003.
    QList<qint64> m_vehicles;
    qint64 m_paid = 0;
    // The copy's stock number is that of the paid vehicle plus 10,000,000: 88010 becomes 10088010.
    qint64 m_copy = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    // Reads the lines of NEXT-SALE from the database in seq_order, as "A001=<vehicle id>
    // A002=<vehicle id>". Rows of all its sale lines are taken together. A row whose run number is
    // NULL drops out of string_agg, and an auction without rows gives an empty string.
    QString layout()
    {
        return value(QStringLiteral("SELECT string_agg(run_number || '=' || inventory_id, ' ' ORDER BY seq_order) "
                                    "FROM quendrix.pl_auction_inventory WHERE auction_id = 8801")).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard paths to Qt's test locations, so a run does not touch the settings of
        // the person running it.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        const int clerkId = AppServerProcess::createUser(*m_db, kDomain, QStringLiteral("sam"), kPassword, QStringLiteral("Clerk"),
                                                         true, &error);
        QVERIFY2(clerkId > 0, qPrintable(error));
        m_pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = '%1'").arg(kDomain)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_location (id, pool_id, name, short_name) VALUES (8811, %1, 'Yard One', 'YARD1')")
                               .arg(m_pool)));
        // One sale lies three days ahead and can be built; the other is 30 days past and serves
        // the check that a clerk cannot edit it. Both dates are relative to today, so the fixture
        // does not age.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction (id, pool_id, code, type, the_date) VALUES "
                                          "(8801, %1, 'NEXT-SALE', 'Regular', trunc(sysdate()) + 3), "
                                          "(8802, %1, 'OLD-SALE', 'Regular', trunc(sysdate()) - 30)").arg(m_pool)));
        // The prefix becomes the letter of the run numbers: A001 on Lane A, B004 on Lane B.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_sale_line (id, pool_id, name, sale_line_prefix, order_pos) VALUES "
                                          "(8821, %1, 'Lane A', 'A', 1), (8822, %1, 'Lane B', 'B', 2)").arg(m_pool)));
        // NEXT-SALE has both lanes, OLD-SALE just Lane A.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES "
                                          "(8801, 8821), (8801, 8822), (8802, 8821)")));
        // These three carry a location and a title date and are the ones expected in the vehicle
        // list. The two vehicles inserted after them have neither, and the list counts of 3 leave
        // them out.
        for (int i = 0; i < 3; ++i)
            m_vehicles << value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, location_id, "
                                               "title_state_received_date) VALUES (%1, %2, 'Ford', 8811, sysdate()) RETURNING id")
                                    .arg(m_pool)
                                    .arg(88001 + i))
                              .toLongLong();
        // A vehicle whose DPV was paid, and its copy that is sold in its place.
        m_paid = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, dpv_paid_date) VALUES "
                                      "(%1, 88010, 'Kia', sysdate()) RETURNING id").arg(m_pool)).toLongLong();
        m_copy = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make) VALUES (%1, 10088010, 'Kia') "
                                      "RETURNING id").arg(m_pool)).toLongLong();
        m_server = std::make_unique<AppServerProcess>(*m_db);
        // The login below needs a running server, so a failed start ends the setup here with the
        // server's own error text.
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        SetAppName(QStringLiteral("Zelto"));
        m_clerk = LoginSession(*m_server, kDomain, QStringLiteral("sam"), kPassword, clerkId, int(m_pool), false);
        QVERIFY(m_clerk);
    }

    void cleanupTestCase()
    {
        // The reverse of the setup: the session goes before the server it talks to, and the server
        // before the database it was given.
        m_clerk.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    // One run through the window in which each step starts from the layout the step before it
    // left. A failing QCOMPARE in the lambda returns from the lambda only, not from this method.
    void buildALine()
    {
        TfrmBuildSaleLines window(nullptr, m_clerk.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        // The digits alone are typed; the window turns 7 into A007.
        user.answer(QStringLiteral("Run # (Only Digits):"), QStringLiteral("7"));
        ModalWatcher watcher;
        RunWhenShown(watcher, window, [&] {
            QCOMPARE(window.cmbAuction->count(), 2);
            QCOMPARE(window.cmbSaleLines->count(), 2);
            QCOMPARE(window.cmbSaleLines->currentText(), QStringLiteral("Lane A"));
            QCOMPARE(window.adsInventory->RecordCount(), 3);
            QCOMPARE(window.lblLocation->text(), QStringLiteral("Yard: ALL"));

            // An empty line takes the vehicles in the order given and numbers them from 001.
            window.DropVehicles({m_vehicles.at(0), m_vehicles.at(1), m_vehicles.at(2)}, -1, false);
            QCOMPARE(layout(), QStringLiteral("A001=%1 A002=%2 A003=%3").arg(m_vehicles.at(0)).arg(m_vehicles.at(1)).arg(m_vehicles.at(2)));
            QCOMPARE(window.adsSaleLineInventory->RecordCount(), 3);
            // The vehicle list stays as read until the filter or the yard changes: the status
            // filter says which auctions its vehicles may be in.
            QCOMPARE(window.adsInventory->RecordCount(), 3);
            // Record numbers start at 1. The swap exchanges the vehicles of rows 1 and 2 while the
            // run numbers stay in place: A001 now holds the second vehicle and A002 the first. Row
            // 3 then goes from A003 to A007.
            window.adsSaleLineInventory->SetRecNo(1);
            window.btnSwapDown->click();
            window.adsSaleLineInventory->SetRecNo(3);
            window.ChangeRunNumber();
            QCOMPARE(layout(), QStringLiteral("A001=%1 A002=%2 A007=%3").arg(m_vehicles.at(1)).arg(m_vehicles.at(0)).arg(m_vehicles.at(2)));
            // Taking out A001 closes no gap: A002 and A007 keep their numbers.
            window.adsSaleLineInventory->SetRecNo(1);
            window.btnDelete->click();
            QCOMPARE(layout(), QStringLiteral("A002=%1 A007=%2").arg(m_vehicles.at(0)).arg(m_vehicles.at(2)));
            QCOMPARE(window.adsInventory->RecordCount(), 3);
            // A vehicle of the auction again: asked first, then moved to the end; also when its
            // sale line has no name.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_sale_line SET name = NULL WHERE id = 8821")));
            // The vehicle leaves A002 and gets the number after the highest one, 7 + 1, so A008.
            window.DropVehicles({m_vehicles.at(0)}, -1, false);
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_sale_line SET name = 'Lane A' WHERE id = 8821")));
            QCOMPARE(layout(), QStringLiteral("A007=%1 A008=%2").arg(m_vehicles.at(2)).arg(m_vehicles.at(0)));
            // Only the beginning and the end of the question are compared, since the sale date
            // between them changes with the day of the run. The missing line name leaves nothing
            // between the dash and the comma.
            QVERIFY(std::any_of(user.texts.cbegin(), user.texts.cend(), [](const QString &text) {
                return text.startsWith(QStringLiteral("Stock #88001 is in Auction: NEXT-SALE"))
                    && text.endsWith(QStringLiteral(") - , Run #A002\r\n\r\nDo You Wish To Insert It In This SALE Anyway?"));
            }));

            // A scanned vehicle whose DPV was paid goes on as its copy.
            window.AddVehicleToSaleLine(m_paid, -1);
            QCOMPARE(layout(), QStringLiteral("A007=%1 A008=%2 A009=%3").arg(m_vehicles.at(2)).arg(m_vehicles.at(0)).arg(m_copy));

            // The click is stored at once, without a save step.
            window.txtAuction_Is_Ready->click();
            QCOMPARE(value(QStringLiteral("SELECT auction_is_ready FROM quendrix.pl_auction WHERE id = 8801")).toInt(), 1);
            // A switch the database refuses is told, and the box shows what the auction holds.
            QVERIFY(m_db->exec(QStringLiteral(
                "CREATE FUNCTION quendrix.t_keep_ready() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'bids are on'; END $$; "
                "CREATE TRIGGER t_keep_ready BEFORE UPDATE OF auction_is_ready ON quendrix.pl_auction FOR EACH ROW "
                "EXECUTE FUNCTION quendrix.t_keep_ready()")));
            // This click would clear the box; the trigger makes the update fail.
            window.txtAuction_Is_Ready->click();
            // Dropped before the checks, so that a failing one does not leave the trigger on the
            // table for the next test.
            QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER t_keep_ready ON quendrix.pl_auction; DROP FUNCTION quendrix.t_keep_ready()")));
            QCOMPARE(user.boxes().filter(QStringLiteral("bids are on")).size(), 1);
            QVERIFY(window.txtAuction_Is_Ready->isChecked());
            QCOMPARE(value(QStringLiteral("SELECT auction_is_ready FROM quendrix.pl_auction WHERE id = 8801")).toInt(), 1);

            // No vehicle falls under this scope, so the list empties; 8811 is the id of Yard One
            // and brings the three back.
            window.SetYardScope(-22);
            QCOMPARE(window.adsInventory->RecordCount(), 0);
            window.SetYardScope(8811);
            QCOMPARE(window.lblLocation->text(), QStringLiteral("Yard: YARD1"));
            QCOMPARE(window.adsInventory->RecordCount(), 3);
            window.SaveCurrentView();

            // The old sale is shut for a clerk.
            window.ChooseAuction(1);
            QVERIFY(window.PastAuction());
            // Another auction chosen: the vehicle list stays as read.
            QCOMPARE(window.adsInventory->RecordCount(), 3);
            // The past sale can be looked at, but its rows cannot be removed.
            QVERIFY(!window.btnDelete->isEnabled());
            window.btnClose->click();
        });
        // An exception from the window is turned into a test failure with its message instead of
        // leaving the test method.
        try {
            window.Execute(m_pool, false);
        } catch (const ZException &e) {
            QFAIL(qPrintable(e.message()));
        }
        // Read after the window has closed: SaveCurrentView() ran while the scope was 8811, and
        // that id is stored as text.
        QCOMPARE(value(QStringLiteral("SELECT value FROM quendrix.app_user_settings WHERE value_name = 'SUBLOCATION' "
                                      "AND tab_name = 'BUILDING SALE LINES'")).toString(), QStringLiteral("8811"));
        QVERIFY(
            user.boxes().contains(QStringLiteral("You cannot edit this Sale \"OLD-SALE\" as auction date is in the past!!!")));
    }

    // A vehicle waiting on an open line of another sale of today or later is not put on a second
    // line: the clerk is told where it stands (its sale named, the date as a date); once it has
    // a result there, or that line is closed, it goes on.
    void oneOpenLineAtATime()
    {
        // The same moment as the SQL date below, built on the client to write the expected
        // message. Client and database must therefore agree on the current day.
        const QDateTime dayTime(QDate::currentDate(), QTime(10, 45));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction (id, pool_id, code, type, the_date) VALUES "
                                          "(8803, %1, 'DAY-SALE', 'Regular', trunc(sysdate()) + interval '10 hours 45 minutes')")
                               .arg(m_pool)));
        // Without a closed_date the line counts as open.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES (8803, 8822)")));
        const qint64 car = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, location_id, "
                                                "title_state_received_date) VALUES (%1, 88020, 'Audi', 8811, sysdate()) RETURNING id")
                                     .arg(m_pool))
                               .toLongLong();
        // No run number is given here, yet the refusal has to name B004: the prefix of Lane B and
        // seq_order 4 in three digits.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order) "
                                          "VALUES (8803, %1, 8822, 4)").arg(car)));
        const auto placedInNext = [&] {
            return value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE auction_id = 8801 AND inventory_id = %1")
                             .arg(car))
                .toInt();
        };
        // Enters the number by key presses, as a clerk or a scanner would. The field is cleared
        // first because the test enters the same number several times.
        const auto addByStock = [](TfrmBuildSaleLines &window) {
            window.schCtrl_Num->setFocus();
            window.schCtrl_Num->clear();
            QTest::keyClicks(window.schCtrl_Num, QStringLiteral("88020"));
            QTest::keyClick(window.schCtrl_Num, Qt::Key_Return);
        };
        TfrmBuildSaleLines window(nullptr, m_clerk.get());
        // No ScriptedInteraction here: the texts the watcher collects are where the refusal is
        // looked for.
        ModalWatcher watcher(QMessageBox::Yes);
        RunWhenShown(watcher, window, [&] {
            // Searched by the start of the entry, because the new auction of today may shift the
            // positions.
            const int next = window.cmbAuction->findText(QStringLiteral("NEXT-SALE"), Qt::MatchStartsWith);
            QVERIFY(next >= 0);
            // Setting the index from code does not emit activated(), so ChooseAuction() is called
            // as well.
            window.cmbAuction->setCurrentIndex(next);
            window.ChooseAuction(next);
            QCOMPARE(window.cmbSaleLines->currentText(), QStringLiteral("Lane A"));
            addByStock(window);
            QCOMPARE(placedInNext(), 0);
            const QString refusal = QStringLiteral("Stock #88020 stands in Auction: DAY-SALE (%1) - Lane B, Run #B004.")
                                        .arg(dayTime.toString(QStringLiteral("MM/dd/yyyy HH:mm")));
            QVERIFY2(std::any_of(watcher.texts.cbegin(), watcher.texts.cend(),
                                 [&](const QString &text) { return text.contains(refusal); }),
                     qPrintable(watcher.texts.join(QStringLiteral(" | "))));
            // Its line closed, the vehicle stands there no longer.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_sale_line SET closed_date = sysdate() "
                                              "WHERE auction_id = 8803 AND sale_line_id = 8822")));
            addByStock(window);
            QCOMPARE(placedInNext(), 1);
            // Back on the open line of the day and given no sale there: placed again.
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE auction_id = 8801 AND inventory_id = %1; "
                                              "UPDATE quendrix.pl_auction_sale_line SET closed_date = NULL WHERE auction_id = 8803")
                                   .arg(car)));
            // The rows were changed behind the window's back; a change of yard makes it read the
            // vehicle list again.
            window.SetYardScope(8811);
            addByStock(window);
            QCOMPARE(placedInNext(), 0);
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET no_sale_date = trunc(sysdate()) "
                                              "WHERE auction_id = 8803 AND inventory_id = %1").arg(car)));
            // The row in DAY-SALE is still there and its line is still open, so it is the no-sale
            // date alone that lets the vehicle on.
            addByStock(window);
            QCOMPARE(placedInNext(), 1);
            window.btnClose->click();
        });
        try {
            window.Execute(m_pool, false);
        } catch (const ZException &e) {
            QFAIL(qPrintable(e.message()));
        }
    }
};

} // namespace tst_buildsalelines_e2e

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included below
// it.
QTEST_MAIN(tst_buildsalelines_e2e::TestBuildSaleLinesE2e)
#include "tst_buildsalelines_e2e.moc"
