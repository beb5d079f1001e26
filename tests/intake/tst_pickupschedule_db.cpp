// The pickup schedule against the real schema: the slot capacity the server works out, the
// board's hour marks and labels, the hour moves at the day's bounds, the footer totals that
// agree with the board, the driver filters, the dispatch clear, pick mode, and the settings
// editors' slot choices.
#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "gridcells.h"
#include "intake/pickupschedule.h"
#include "intake/pickupschedulesettings.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "printingrecorder.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace tst_pickupschedule_db {

namespace {

// The hours as they are stored on the vehicle. The end is the last hour booked, not the hour after
// it, so 3 to 6 covers four hours; an end of -1 stands for an empty one.
struct Booking
{
    int start = 0;
    int end = 0;
};

} // namespace

// The cases share one pool, its yards and one database, and leave their rows in place. They are
// kept apart by the day they book on: fixed days below 100, or the next number from m_day. A new
// case needs a day no other case uses, or its counts and row order will include foreign vehicles.
class TestPickupScheduleDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Runs on the connection of m_db, so it is made after it and released before it.
    std::unique_ptr<Dm> m_dm;
    // Ids filled by initTestCase. The boards are opened for m_yard; m_plainYard serves where a
    // second yard is needed.
    qint64 m_pool = 0, m_office = 0, m_yard = 0, m_plainYard = 0;
    // Raised before each use, so the first vehicle gets 5001 and no two vehicles booked here share
    // a control number.
    qint64 m_ctrl = 5000;
    // Each case books on a day of its own.
    int m_day = 100;

    QVariant value(const QString &sql) { return m_db->value(sql); }

    // A vehicle of the yard booked on the day (days from today) for the hours; end < 0 leaves
    // the end empty.
    qint64 book(int days, int start, int end, const QString &more = QString(), const QString &moreValues = QString())
    {
        // The optional columns and their values are spliced in as SQL text, so both lists need the
        // same order and length, and texts bring their own quotes: "location_zip" goes with
        // "'33101'". Each arg call fills the lowest marker left, which is why the column list
        // comes first and the value list last.
        return value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, location_id, filing_id, year, make, "
                                    "model, sched_pickup_date, sched_pickup_start_time, sched_pickup_end_time%1) VALUES "
                                    "(%2, %3, %4, %5, 2018, 'FORD', 'FOCUS', trunc(sysdate()) + %6, %7, %8%9) RETURNING id")
                         .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more)
                         .arg(m_pool)
                         .arg(++m_ctrl)
                         .arg(m_yard)
                         .arg(m_office)
                         .arg(days)
                         .arg(start)
                         .arg(end < 0 ? QStringLiteral("NULL") : QString::number(end))
                         .arg(moreValues.isEmpty() ? QString() : QStringLiteral(", ") + moreValues))
            .toLongLong();
    }

    Booking booking(qint64 id)
    {
        // An empty end is turned into -1 in the query, because toInt would make a null 0 and that
        // is midnight. The start needs no such care, as book always writes one.
        return {value(QStringLiteral("SELECT sched_pickup_start_time FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(),
                value(QStringLiteral("SELECT coalesce(sched_pickup_end_time, -1) FROM quendrix.pl_inventory WHERE id = %1").arg(id))
                    .toInt()};
    }

    // Shows the board of the yard on the day (days from today) and runs work while it is up; the
    // texts of the message boxes it showed.
    QStringList onBoard(int days, const std::function<void(TfrmPickupSchedule &)> &work, QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        TfrmPickupSchedule board(m_dm.get());
        // The day is set before Execute, so the board already opens on it.
        board.SetDay(QDate::currentDate().addDays(days));
        ModalWatcher watcher(answer);
        QString failure;
        // Execute holds this function until the board closes, so the work is handed over
        // beforehand and runs while the board is up.
        RunWhenShown(watcher, board, [&] {
            // An exception must not travel through Qt's event loop, so its text is kept and
            // reported once the board has closed.
            try {
                work(board);
            } catch (const ZException &error) {
                failure = error.message();
            }
            // Reached after an exception too, and after a failed QVERIFY in work, which returns
            // from the work lambda alone. Without it the board would stay open and the test would
            // hang.
            board.reject();
        });
        board.Execute(int(m_yard));
        // qFail records the failure but does not leave the calling test, which goes on with the
        // texts returned below.
        if (!failure.isEmpty())
            QTest::qFail(qPrintable(failure), __FILE__, __LINE__);
        // Callers compare these texts with an exact list, so a message box that nobody expected
        // fails the case.
        return watcher.texts;
    }

    int capacity(const char *what, qint64 yard, qint64 slot, int days)
    {
        // The word given in what completes the name of the server function: "open" calls
        // pl_get_schedule_slot_open. The pool is the test's own in every call.
        return value(QStringLiteral("SELECT pkg_pl_schedule_pickup.pl_get_schedule_slot_%1(%2, %3, %4, trunc(sysdate()) + %5)")
                         .arg(QLatin1String(what))
                         .arg(m_pool)
                         .arg(yard)
                         .arg(slot)
                         .arg(days))
            .toInt();
    }

    // Adds a slot and answers its id. A yard of 0 makes it a slot for any yard. The name is placed
    // between quotes as it stands, so it must not contain a quote itself.
    qint64 slot(qint64 yard, const QString &name, int start, int end, int max)
    {
        return value(QStringLiteral("INSERT INTO quendrix.pl_schedule_slot (pool_id, location_id, slot_name, start_time, end_time, "
                                    "max_positions) VALUES (%1, %2, '%3', %4, %5, %6) RETURNING id")
                         .arg(m_pool)
                         .arg(yard)
                         .arg(name)
                         .arg(start)
                         .arg(end)
                         .arg(max))
            .toLongLong();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        const qint64 domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Schedule vendors') RETURNING id")).toLongLong();
        // The ids build on each other: the domain is needed for the pool and the company, the
        // company for the office, the pool for both yards.
        m_pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num) VALUES "
                                      "('SCHD', 'Schedule pool', %1, 5000) RETURNING id").arg(domain)).toLongLong();
        const qint64 company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) VALUES "
                                                    "(%1, 'Lakeside Mutual', 'LSM', 1) RETURNING id").arg(domain)).toLongLong();
        m_office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Claims') RETURNING id")
                             .arg(company)).toLongLong();
        m_yard = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) VALUES (%1, 'East Yard', 'EST') "
                                      "RETURNING id").arg(m_pool)).toLongLong();
        m_plainYard = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) VALUES (%1, 'West Yard', "
                                           "'WST') RETURNING id").arg(m_pool)).toLongLong();
        // Two drivers are filed under this pool's code and one under another code. The third must
        // not turn up among the board's driver filters, which footerTotalsCountTheBoardsRows
        // compares as a full list.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (13, 'SCHD', 'Ray Castillo'), "
                                          "(13, 'SCHD', 'Tom Becker'), (13, 'OTHER', 'Not Ours')")));
        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // The session takes the ids and the code of the rows just added, so the forms work on this
        // pool. The changes are handed back through SetSession at the end.
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("SCHD");
        session.LoginDomain = QStringLiteral("schd");
        session.VendorDomainId = int(domain);
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
    }

    void slotCapacityFollowsTheDaysExceptions()
    {
        // The own slot covers hours 6 to 11 with 3 places, the one for any yard hours 8 to 12 with
        // 4. The different sizes show below which slot an answer came from.
        const qint64 own = slot(m_yard, QStringLiteral("Morning"), 6, 11, 3);
        const qint64 any = slot(0, QStringLiteral("Any Morning"), 8, 12, 4);
        // Bookings of day 20: two overlap the own slot (one ends in it, one starts in it), one
        // is picked up, one is marked never to be picked up, one lies outside the hours.
        book(20, 4, 6);
        // Both end hours count. The booking 4 to 6 shares hour 6 with the slot and this one, with
        // an empty end, takes hour 11 alone; 12 to 13 begins after the slot's last hour.
        book(20, 11, -1);
        book(20, 8, 9, QStringLiteral("pickup_date"), QStringLiteral("sysdate()"));
        book(20, 8, 9, QStringLiteral("never_pickedup"), QStringLiteral("1"));
        book(20, 12, 13);
        QCOMPARE(capacity("max", m_yard, own, 20), 3);
        QCOMPARE(capacity("cur", m_yard, own, 20), 2);
        // Open places are the maximum less the current bookings, here 3 - 2 = 1.
        QCOMPARE(capacity("open", m_yard, own, 20), 1);
        // A day's capacity for the yard and slot overrides the slot's; one for every yard and
        // slot yields to it; below the bookings the open places stay at 0.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_schedule_date (pool_id, location_id, slot_id, schedule_date, "
                                          "disabled, max_positions) VALUES (%1, %2, %3, trunc(sysdate()) + 20, 0, 1), "
                                          "(%1, 0, 0, trunc(sysdate()) + 20, 0, 9)").arg(m_pool).arg(m_yard).arg(own)));
        // Both new rows cover this slot, and the exact one wins with 1 over 9. With two bookings
        // the difference would be 1 - 2 = -1, which is answered as 0.
        QCOMPARE(capacity("max", m_yard, own, 20), 1);
        QCOMPARE(capacity("open", m_yard, own, 20), 0);
        // No exact row exists for this yard and slot, so the general one applies and its 9
        // replaces the slot's own 4.
        QCOMPARE(capacity("max", m_plainYard, any, 20), 9);
        // A disabled day closes every slot it covers.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_schedule_date (pool_id, location_id, slot_id, schedule_date, "
                                          "disabled, max_positions) VALUES (%1, 0, 0, trunc(sysdate()) + 21, 1, NULL)").arg(m_pool)));
        QCOMPARE(capacity("max", m_yard, own, 21), 0);
        QCOMPARE(capacity("max", m_plainYard, any, 21), 0);
        // Day 22 has no exception, so the slot's own maximum is back: the closing of day 21 does
        // not spill over.
        QCOMPARE(capacity("max", m_yard, own, 22), 3);
        QCOMPARE(capacity("max", m_yard, 999999, 22), 0);
    }

    // The label ends with the hour after the last one booked, so 3 to 6 reads 03-07 and 23 reads
    // 23-24. Besides one s column per booked hour, a booking can mark a band column: those
    // starting at 0 and 3 mark t05, those at 19 and 23 mark t20, and the one at 9 marks neither.
    void boardMarksTheBookedHours_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("three to six") << 3 << 6 << "03-07" << QStringList{"t05", "s03", "s04", "s05", "s06"};
        QTest::newRow("empty end is one hour") << 9 << -1 << "09-10" << QStringList{"s09"};
        QTest::newRow("midnight") << 0 << 0 << "00-01" << QStringList{"t05", "s00"};
        QTest::newRow("last hour") << 23 << 23 << "23-24" << QStringList{"t20", "s23"};
        QTest::newRow("evening band") << 19 << 20 << "19-21" << QStringList{"t20", "s19", "s20"};
    }

    void boardMarksTheBookedHours()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, label);
        QFETCH(QStringList, marked);
        // Every data row runs the case again, so each takes a fresh day and finds its own vehicle
        // alone on the board.
        const int day = ++m_day;
        const qint64 id = book(day, start, end);
        const QStringList shown = onBoard(day, [&](TfrmPickupSchedule &board) {
            QVERIFY(board.adsMaster->Locate(QStringLiteral("id"), id));
            QCOMPARE(board.adsMaster->FieldByName(QStringLiteral("time_label"))->AsString(), label);
            // Goes over all hour columns, not just the expected ones, so a mark too many fails as
            // well as a missing one. A mark is a value that is not null.
            for (const QString &column : TfrmPickupSchedule::HourColumns())
                QCOMPARE(!board.adsMaster->FieldByName(column)->IsNull(), marked.contains(column));
        });
        QCOMPARE(shown, QStringList());
    }

    // A booked vehicle's label keeps what it has when a part of year, make and model is missing.
    void carLabelKeepsThePartsItHas()
    {
        const int day = ++m_day;
        const qint64 full = book(day, 8, 9);
        const qint64 noModel = book(day, 10, 11, QStringLiteral("location_zip"), QStringLiteral("'33101'"));
        // book always writes a model, so it is emptied afterwards.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET model = NULL WHERE id = %1").arg(noModel)));
        const QStringList shown = onBoard(day, [&](TfrmPickupSchedule &board) {
            // Answers a telling text when the vehicle is missing, so the comparison fails on that
            // rather than on the label of whichever row is current.
            const auto label = [&board](qint64 id) {
                return board.adsMaster->Locate(QStringLiteral("id"), id)
                           ? board.adsMaster->FieldByName(QStringLiteral("car_label"))->AsString()
                           : QStringLiteral("(not on the board)");
            };
            // Without a zip the label starts with 00000.
            QCOMPARE(label(full), QStringLiteral("00000: 2018 FORD FOCUS"));
            // The missing model leaves no trailing space behind.
            QCOMPARE(label(noModel), QStringLiteral("33101: 2018 FORD"));
        });
        QCOMPARE(shown, QStringList());
    }

    // A move shifts both ends and keeps the length, so at hour 0 or 23 nothing changes at all
    // rather than one end being squeezed. An empty end counts as the start hour: moving 4 with no
    // end to the left writes 3 and 3, and adding to the right of 5 writes 5 and 6. A booking of
    // one hour cannot shrink, and there an empty end stays empty, shown as -1.
    void movesStayWithinTheDay_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("newStart");
        QTest::addColumn<int>("newEnd");
        QTest::newRow("move left at midnight") << "actMoveLeft" << 0 << 2 << 0 << 2;
        QTest::newRow("move left") << "actMoveLeft" << 4 << -1 << 3 << 3;
        QTest::newRow("move right at the last hour") << "actMoveRight" << 21 << 23 << 21 << 23;
        QTest::newRow("move right") << "actMoveRight" << 0 << 2 << 1 << 3;
        QTest::newRow("add left at midnight") << "actAddLeft" << 0 << 0 << 0 << 0;
        QTest::newRow("add right of an empty end") << "actAddRight" << 5 << -1 << 5 << 6;
        QTest::newRow("add right at the last hour") << "actAddRight" << 23 << 23 << 23 << 23;
        QTest::newRow("shrink from the left") << "actDelLeft" << 4 << 6 << 5 << 6;
        QTest::newRow("shrink one hour from the left") << "actDelLeft" << 4 << 4 << 4 << 4;
        QTest::newRow("shrink from the right") << "actDelRight" << 4 << 6 << 4 << 5;
        QTest::newRow("shrink one hour from the right") << "actDelRight" << 7 << -1 << 7 << -1;
    }

    void movesStayWithinTheDay()
    {
        QFETCH(QString, action);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, newStart);
        QFETCH(int, newEnd);
        const int day = ++m_day;
        const qint64 id = book(day, start, end);
        QString shownLabel;
        const QStringList shown = onBoard(day, [&](TfrmPickupSchedule &board) {
            QVERIFY(board.adsMaster->Locate(QStringLiteral("id"), id));
            // The data rows name the actions by object name, so renaming an action in the form
            // breaks its rows here.
            auto *act = board.findChild<QAction *>(action);
            QVERIFY(act && act->isEnabled());
            act->trigger();
            // The board is read again and stays on the vehicle.
            QCOMPARE(board.adsMaster->FieldByName(QStringLiteral("id"))->Value().toLongLong(), id);
            // Read after the trigger, so this is the label of the reread row, not the one the
            // board opened with.
            shownLabel = board.adsMaster->FieldByName(QStringLiteral("time_label"))->AsString();
        });
        QCOMPARE(shown, QStringList());
        // Taken from the table after the board has closed, which shows the new hours were written
        // and not merely displayed.
        const Booking after = booking(id);
        QCOMPARE(after.start, newStart);
        QCOMPARE(after.end, newEnd);
        // Builds the label from the expected hours, two digits each: 21 to 23 gives 21-24, and 7
        // with an empty end gives 07-08.
        QCOMPARE(shownLabel, QStringLiteral("%1-%2").arg(newStart, 2, 10, QLatin1Char('0'))
                                 .arg((newEnd < 0 ? newStart : newEnd) + 1, 2, 10, QLatin1Char('0')));
    }

    void footerTotalsCountTheBoardsRows()
    {
        const int day = 50;
        book(day, 1, 3);
        // The spaces around the name are deliberate input: the driver's filter must still find
        // this vehicle.
        book(day, 2, -1, QStringLiteral("dispatch_driver, dispatch_date"), QStringLiteral("'  Ray Castillo  ', sysdate()"));
        book(day, 8, 9, QStringLiteral("dispatch_driver, dispatch_date"), QStringLiteral("'Tom Becker', sysdate()"));
        // Neither a vehicle marked never to be picked up nor one without an office is on the
        // board, so neither is counted.
        book(day, 2, 4, QStringLiteral("never_pickedup"), QStringLiteral("1"));
        // The inner book call runs first and supplies the id, since book itself always fills the
        // office.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET filing_id = NULL WHERE id = %1").arg(book(day, 2, 4)));
        const QStringList shown = onBoard(day, [&](TfrmPickupSchedule &board) {
            const QStringList filters{QStringLiteral("All"), QStringLiteral("Not Dispatched"), QStringLiteral("Dispatched"),
                                      QStringLiteral("Driver: Ray Castillo"), QStringLiteral("Driver: Tom Becker")};
            QCOMPARE(board.FilterCaptions, filters);
            // Each triple holds the total, the vehicles in hour 2 and those in hour 8. Under "All"
            // that is 3 vehicles, of which 1 to 3 and 2 cover hour 2 and 8 to 9 covers hour 8.
            // Dispatched leaves the last two, so 2, 1, 1.
            const QList<QStringList> expected{{"3", "2", "1"}, {"1", "1", "0"}, {"2", "1", "1"}, {"1", "1", "0"}, {"1", "0", "1"}};
            for (int i = 0; i < filters.size(); ++i) {
                board.cmbFilter->setCurrentIndex(i);
                // A combo box sends no change signal when its index stays the same, as it may in
                // the first round, so the handler is called directly.
                board.cmbFilterChange();
                QCOMPARE(board.FooterText(QStringLiteral("car_label")), QString::number(board.adsMaster->RecordCount()));
                QCOMPARE((QStringList{board.FooterText(QStringLiteral("car_label")), board.FooterText(QStringLiteral("s02")),
                                      board.FooterText(QStringLiteral("s08"))}),
                         expected.at(i));
            }
            // Within the same hours the undispatched vehicle comes first.
            board.cmbFilter->setCurrentIndex(0);
            board.cmbFilterChange();
            board.adsMaster->First();
            QVERIFY(board.adsMaster->FieldByName(QStringLiteral("dispatch_driver"))->IsNull());
            // The mark is the number 1, and the vehicles of the early band stand ahead of the one
            // at 8.
            QCOMPARE(board.adsMaster->FieldByName(QStringLiteral("t05"))->Value().toInt(), 1);
        });
        QCOMPARE(shown, QStringList());
    }

    void everyBookedDayWithoutADay()
    {
        // The earlier day has the later hours, so sorting by hour alone would put these two the
        // wrong way round.
        const qint64 early = book(60, 10, 11);
        const qint64 late = book(61, 1, 2);
        const QStringList shown = onBoard(60, [&](TfrmPickupSchedule &board) {
            // An invalid date, set while the board is open, takes away the limit to one day.
            board.SetDay(QDate());
            QVERIFY(board.adsMaster->Locate(QStringLiteral("id"), early));
            // Kept before the next Locate, which moves the dataset to the other vehicle.
            const int earlyRow = board.adsMaster->RecNo();
            QVERIFY(board.adsMaster->Locate(QStringLiteral("id"), late));
            QVERIFY(board.adsMaster->RecNo() > earlyRow);
            // Slot capacity belongs to a day, so without one the slot list is closed.
            QVERIFY(!board.adsSlots->Active());
            // Other cases' bookings are on this board too, so the total is compared with the row
            // count and not with a fixed number.
            QCOMPARE(board.FooterText(QStringLiteral("car_label")), QString::number(board.adsMaster->RecordCount()));
        });
        QCOMPARE(shown, QStringList());
    }

    void clearingADispatchClearsDateAndDriver()
    {
        const qint64 id = book(70, 9, 10, QStringLiteral("dispatch_driver, dispatch_date"), QStringLiteral("'Tom Becker', sysdate()"));
        // The tool bar's buttons show their whole captions and are pressed as the user presses them.
        const auto button = [](TfrmPickupSchedule &board, QAction *action) {
            // The tool bar makes the button for an action itself, so it has to be asked for it.
            return qobject_cast<QToolButton *>(board.tbActions->widgetForAction(action));
        };
        QStringList captions;
        QStringList shown = onBoard(70, [&](TfrmPickupSchedule &board) {
            QVERIFY(board.adsMaster->Locate(QStringLiteral("id"), id));
            for (QAction *action : {board.actDeleteFromSchedule, board.actAssignDispatchDriver, board.actClearDispatchDriver, board.actEditCar})
                captions << button(board, action)->text();
            // The two actions exclude each other: a dispatched vehicle can be cleared but not
            // assigned, and after the clear it is the other way round.
            QVERIFY(!board.actAssignDispatchDriver->isEnabled());
            QVERIFY(board.actClearDispatchDriver->isEnabled());
            // The click returns after the question has been answered with Yes, onBoard's default,
            // so the next check sees the cleared state.
            QTest::mouseClick(button(board, board.actClearDispatchDriver), Qt::LeftButton);
            QVERIFY(board.actAssignDispatchDriver->isEnabled());
        });
        QCOMPARE(captions, (QStringList{QStringLiteral("Delete From Schedule..."), QStringLiteral("Mark Car Dispatch..."),
                                        QStringLiteral("Clear Car Dispatch..."), QStringLiteral("Edit Car...")}));
        QCOMPARE(shown, QStringList{QStringLiteral("Do you want to Clear Car Dispatch?")});
        // One count tests both columns, so clearing just the date or just the driver gives 0.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1 AND dispatch_date IS NULL AND "
                                      "dispatch_driver IS NULL").arg(id)).toInt(), 1);
        // Taken off the schedule, the vehicle leaves the board.
        shown = onBoard(70, [&](TfrmPickupSchedule &board) {
            QVERIFY(board.adsMaster->Locate(QStringLiteral("id"), id));
            QTest::mouseClick(button(board, board.actDeleteFromSchedule), Qt::LeftButton);
            QVERIFY(!board.adsMaster->Locate(QStringLiteral("id"), id));
        });
        QCOMPARE(shown, QStringList{QStringLiteral("Do You Want To Delete This Car From Pickup Schedule?")});
        QVERIFY(value(QStringLiteral("SELECT sched_pickup_date FROM quendrix.pl_inventory WHERE id = %1").arg(id)).isNull());
    }

    // The board's prints are of the current vehicle: its sticker set, its pickup order with the
    // second copy, its internal condition report printed.
    void printsAreOfTheCurrentVehicle()
    {
        // A second vehicle on the board, so that a print of the wrong row would show up by its id.
        book(71, 8, 9);
        const qint64 id = book(71, 9, 10);
        PrintingRecorder documents;
        const QStringList shown = onBoard(71, [&](TfrmPickupSchedule &board) {
            QVERIFY(board.adsMaster->Locate(QStringLiteral("id"), id));
            for (QAction *print : {board.actPrintSticker, board.actPrintPickupOrder, board.actPrintCR_Internal}) {
                // Triggering a disabled action does nothing, so this check names the culprit
                // before the list of prints comes up short.
                QVERIFY2(print->isEnabled(), qPrintable(print->objectName()));
                print->trigger();
            }
        });
        QCOMPARE(shown, QStringList());
        QCOMPARE(documents.asked,
                 (QStringList{QStringLiteral("stickers %1 print").arg(id), QStringLiteral("pickup %1 print both copies").arg(id),
                              QStringLiteral("cr internal %1 1").arg(id)}));
    }

    void pickModeAnswersTheChosenSlot()
    {
        const qint64 night = slot(m_yard, QStringLiteral("Night"), 0, 5, 2);
        // One form serves all three calls, so each call must also start clean after the one
        // before.
        TfrmPickupSchedule schedule(m_dm.get());
        ModalWatcher watcher;
        bool actionsOff = false;
        qint64 wanted = night;
        bool clearDay = false;
        // Runs anew for each call. wanted and clearDay are captured by reference, so changing them
        // between the calls steers what is chosen.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &schedule)
                return;
            actionsOff = !schedule.actMoveLeft->isEnabled() && !schedule.actEditCar->isEnabled();
            if (clearDay)
                schedule.SetDay(QDate());
            else
                QVERIFY(schedule.adsSlots->Locate(QStringLiteral("id"), wanted));
            schedule.btnOk->click();
        };
        const QDate day = QDate::currentDate().addDays(80);
        // With a vehicle on the board, the actions being off cannot be put down to an empty list.
        book(80, 1, 2);
        QDate date = day;
        // Started at -1, so the sum of 0 below shows that both hours were written.
        int start = -1, end = -1;
        // A slot that starts at hour 0 is no choice: nothing comes back.
        QCOMPARE(schedule.FindPickupTime(int(m_yard), date, start, end), 0);
        QVERIFY(actionsOff);
        QVERIFY(!date.isValid());
        QCOMPARE(start + end, 0);
        wanted = slot(m_yard, QStringLiteral("Late Morning"), 8, 10, 2);
        // The call before emptied the date through its reference, so it has to be set again.
        date = day;
        QCOMPARE(schedule.FindPickupTime(int(m_yard), date, start, end), 1);
        QCOMPARE(date, day);
        QCOMPARE(start, 8);
        QCOMPARE(end, 10);
        // Without a day there is nothing to choose.
        clearDay = true;
        // date still holds the day and the hours still hold 8 and 10 from the last call; all three
        // must be cleared, not left as they were.
        QCOMPARE(schedule.FindPickupTime(int(m_yard), date, start, end), 0);
        QVERIFY(!date.isValid());
        QCOMPARE(start + end, 0);
        // Back on the board, the actions work again.
        QVERIFY(!schedule.PickMode);
    }

    // Yard and slot are chosen in the grid's own cells, from drop-downs of their lists; the
    // names show from the row's yard and slot, which are what is written.
    void settingsOfferTheYardsSlots()
    {
        // A new yard has no slots of its own, so it is offered those for any yard.
        const qint64 yard = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) VALUES (%1, 'North "
                                                 "Yard', 'NTH') RETURNING id").arg(m_pool)).toLongLong();
        slot(0, QStringLiteral("Any Noon"), 12, 13, 5);
        TfrmPickupScheduleConfig config(m_dm.get());
        const QString yardCell = QStringLiteral("yard_code"), slotCell = QStringLiteral("slot_name");
        const auto field = [&config](const char *name) { return config.adsMaster->FieldByName(QLatin1String(name))->Value(); };
        ModalWatcher watcher;
        RunWhenShown(watcher, config, [&] {
            QVERIFY(config.nbInsert->isEnabled());
            config.nbInsert->trigger();
            // Choosing the code in the cell must set location_id, the column that is stored.
            QVERIFY(chooseInGridCell(config.Grid, yardCell, QStringLiteral("NTH")));
            QCOMPARE(field("location_id").toLongLong(), yard);
            const QStringList offered = gridCellChoices(config.Grid, slotCell);
            QVERIFY(offered.contains(QStringLiteral("Any Noon")));
            QCOMPARE(offered.first(), QStringLiteral("<Any Slot>"));
            QVERIFY(chooseInGridCell(config.Grid, slotCell, QStringLiteral("Any Noon")));
            // The 5 comes from the chosen slot's own maximum.
            QCOMPARE(field("max_positions").toInt(), 5);
            // Another yard takes the row back to "<Any Slot>" and offers that yard's slots; the
            // row keeps its capacity, which only a slot chosen by name brings.
            QVERIFY(chooseInGridCell(config.Grid, yardCell, QStringLiteral("EST")));
            QCOMPARE(field("location_id").toLongLong(), m_yard);
            QCOMPARE(field("slot_id").toInt(), 0);
            QCOMPARE(field("max_positions").toInt(), 5);
            // This yard is offered its own slots alone. It has them from
            // slotCapacityFollowsTheDaysExceptions and pickModeAnswersTheChosenSlot, so one of
            // these has to run earlier.
            QVERIFY(!gridCellChoices(config.Grid, slotCell).contains(QStringLiteral("Any Noon")));
            QVERIFY(chooseInGridCell(config.Grid, yardCell, QStringLiteral("NTH")));
            // The names may be reread a little after the post, hence the retrying comparison that
            // follows.
            QVERIFY(config.PostRow());
            // The names shown are read again from what was written.
            QTRY_COMPARE(config.adsMaster->FieldByName(yardCell)->AsString(), QStringLiteral("NTH"));
            QCOMPARE(config.adsMaster->FieldByName(slotCell)->AsString(), QStringLiteral("<Any Slot>"));
            // Both drop-downs are tables: the yard's code and name, the slot's name, hours and size.
            QCOMPARE(gridCellDropDownRow(config.Grid, yardCell, QStringLiteral("NTH")), QStringLiteral("Yard Code|Yard Name|NTH|North Yard"));
            // The helper's text joins the column headings and then the row's values with bars.
            QCOMPARE(gridCellDropDownRow(config.Grid, slotCell, QStringLiteral("Any Noon")),
                     QStringLiteral("Slot Name|Start Period|End Period|Max Cars/Pos.|Any Noon|12|13|5"));
            config.reject();
        });
        config.Execute(int(m_pool));
        // Exactly one row, with slot 0 for any slot: the changes of yard before the post left no
        // rows behind.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_schedule_date WHERE pool_id = %1 AND location_id = %2 AND "
                                      "slot_id = 0").arg(m_pool).arg(yard)).toInt(), 1);
        // Once the yard has a slot of its own, only its own are offered.
        slot(yard, QStringLiteral("North Dawn"), 5, 6, 1);
        // Called directly on the closed form to read the list again with the new slot in it.
        config.ReadSlotList(yard);
        QStringList names;
        // CellValue reads by row number, so the dataset's current row need not move.
        for (int row = 0; row < config.adsSlotList->RecordCount(); ++row)
            names << config.adsSlotList->CellValue(row, config.adsSlotList->FieldByName(QStringLiteral("slot_name"))->Index()).toString();
        QCOMPARE(names, (QStringList{QStringLiteral("<Any Slot>"), QStringLiteral("North Dawn")}));
    }

    // A slot's yard is chosen in its grid cell too.
    void slotsTakeTheirYardInTheGrid()
    {
        TfrmPickupScheduleSlots slots(m_dm.get());
        ModalWatcher watcher;
        RunWhenShown(watcher, slots, [&] {
            slots.nbInsert->trigger();
            // The name is plain data and is set on the dataset; the yard goes through the cell, as
            // that is what is tested.
            slots.adsMaster->FieldByName(QStringLiteral("slot_name"))->SetValue(QStringLiteral("West Early"));
            QVERIFY(chooseInGridCell(slots.Grid, QStringLiteral("yard_code"), QStringLiteral("WST")));
            QVERIFY(slots.PostRow());
            slots.reject();
        });
        slots.Execute(int(m_pool));
        // The id of the new slot is not known here, so it is found by its name, which no other
        // case may use.
        QCOMPARE(value(QStringLiteral("SELECT location_id FROM quendrix.pl_schedule_slot WHERE slot_name = 'West Early'")).toLongLong(),
                 m_plainYard);
    }
};

} // namespace tst_pickupschedule_db

// Supplies main with the application object that the forms need. The moc include below belongs
// with it, because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_pickupschedule_db::TestPickupScheduleDb)
#include "tst_pickupschedule_db.moc"
