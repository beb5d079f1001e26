// A dealer's empty assignments on the offscreen platform against the real schema: which of the
// dealer's vehicles the window lists, what "Create More" accepts, deleting selected rows (a row
// filled in meanwhile is kept and reported, another pool's rows are never touched), the edit
// actions' enabling and the "Selected" title.
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "intake/emptyassignments.h"
#include "accountingrecorder.h"
#include "gridcells.h"
#include "inventoryrecorder.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <optional>

namespace tst_emptyassignments_db {

// Drives the empty assignments window through its actions, prompts and grid clicks, and checks the
// outcome both in the window and in the database tables. One test database, two pools and one data
// module logged in to the first pool are set up once and shared, while each test makes its own
// dealer company and office, so vehicles left by earlier tests stay out of its results. The window
// is modal: a test hands its steps to runOpen, copies what it sees into locals and compares them
// once the window has closed. One test skips the window and calls the server's delete function
// directly.
class TestEmptyAssignmentsDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Works on the connection of m_db, so it is made after it and released before it.
    std::unique_ptr<Dm> m_dm;
    // Ids the database gives in initTestCase, 0 until then. The session belongs to m_pool;
    // m_otherPool only holds rows that the session's work must leave alone.
    qint64 m_pool = 0, m_otherPool = 0, m_domain = 0;
    // Raised before use, so the first vehicle gets 5001. Both pools draw on it, so a stock number
    // tells one addVehicle row from another even across pools.
    int m_nextStock = 5000;

    // Also runs the INSERT ... RETURNING statements, whose new id comes back as the value.
    QVariant value(const QString &sql) { return m_db->value(sql); }

    // A dealer company with one office; its id and the office's.
    std::pair<qint64, qint64> makeDealer(const QString &name)
    {
        // The name goes between the SQL quotes as it stands, so it must hold no apostrophe; this
        // goes for the data tags that tests build into it as well.
        const qint64 company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor) VALUES "
                                                    "(%1, '%2', 1) RETURNING id").arg(m_domain).arg(name)).toLongLong();
        // Vehicles hang on the office through filing_id, while the window is opened with the
        // company's id, so tests need both.
        const qint64 office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES "
                                                   "(%1, 1, 'Office') RETURNING id").arg(company)).toLongLong();
        return {company, office};
    }

    // A vehicle of the dealer's office; extra is a list of further "column = value" pairs.
    int addVehicle(qint64 pool, qint64 office, const QString &columns = QString(), const QString &values = QString())
    {
        const int stock = ++m_nextStock;
        // Columns and values must match in number and order: "vin" with "'1FTEX1EP5JKF00001'" ends
        // the two lists with "created_date, vin" and "sysdate(), '1FTEX1EP5JKF00001'". A column
        // already in the fixed list can't be passed, as PostgreSQL refuses one named twice.
        const bool ok = m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id, "
                                                  "action_pending, created_date%4) VALUES (%1, %2, %3, 1, sysdate()%5)")
                                       .arg(pool).arg(stock).arg(office)
                                       .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns)
                                       .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values));
        // Stock numbers start above 5000, so 0 can only mean that the insert failed.
        return ok ? stock : 0;
    }

    // Stock numbers in the data set's row order. selectedTitleClick relies on that order to tell
    // that nothing was sorted.
    static QStringList listedStocks(TfrmCreateEmptyAssignments &window)
    {
        QStringList stocks;
        const int column = window.adsMaster->FieldByName(QStringLiteral("ctrl_num"))->Index();
        for (int row = 0; row < window.adsMaster->RecordCount(); ++row)
            stocks << window.adsMaster->CellValue(row, column).toString();
        return stocks;
    }

    // Opens the window for the dealer, runs work inside it and closes it with Ok.
    void runOpen(TfrmCreateEmptyAssignments &window, ModalWatcher &watcher, qint64 dealer,
                 const std::function<void()> &work)
    {
        // Has to be arranged before Execute, which returns only when the window closes. The Ok
        // click stands outside work, so a work that returns early still gets the window closed.
        RunWhenShown(watcher, window, [&window, work] {
            work();
            window.btnOk->click();
        });
        window.Execute(int(dealer));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Dealers') RETURNING id")).toLongLong();
        m_pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num) VALUES "
                                      "('EMPT', 'Empty pool', %1, 800) RETURNING id").arg(m_domain)).toLongLong();
        m_otherPool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num) VALUES "
                                           "('EMPO', 'Other pool', %1, 900) RETURNING id").arg(m_domain)).toLongLong();
        // A failed INSERT gives no id and reads as 0, which stops the run here rather than in
        // every later test.
        QVERIFY(m_pool > 0 && m_otherPool > 0);
        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // The fields are set on a local session that SetSession then hands over whole; id and code
        // must name the same pool row made above.
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("EMPT");
        session.LoginDomain = QStringLiteral("EMPT");
        session.VendorDomainId = int(m_domain);
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
    }

    // Each row departs from the first, listed one in a single respect, so a wrong result points at
    // one condition. The values are SQL expressions and not plain text, hence the inner quotes
    // around the VIN. A typed VIN alone still counts as empty, while any one of the dates takes
    // the vehicle off the list.
    void onlyTheDaysPendingEmptyOnesAreListed_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("otherPool");
        QTest::addColumn<bool>("listed");
        QTest::newRow("made today, pending") << "" << "" << false << true;
        QTest::newRow("a VIN typed in") << "vin" << "'1FTEX1EP5JKF00001'" << false << true;
        QTest::newRow("made on an earlier day") << "created_date" << "sysdate() - 1" << false << false;
        QTest::newRow("loss date") << "loss_date" << "sysdate()" << false << false;
        QTest::newRow("call date") << "call_date" << "sysdate()" << false << false;
        QTest::newRow("release date") << "release_date" << "sysdate()" << false << false;
        QTest::newRow("dispatch date") << "dispatch_date" << "sysdate()" << false << false;
        QTest::newRow("pickup date") << "pickup_date" << "sysdate()" << false << false;
        QTest::newRow("no longer pending") << "action_pending" << "0" << false << false;
        QTest::newRow("another pool") << "" << "" << true << false;
    }

    void onlyTheDaysPendingEmptyOnesAreListed()
    {
        QFETCH(QString, columns);
        QFETCH(QString, values);
        QFETCH(bool, otherPool);
        QFETCH(bool, listed);
        // A new dealer for each data row, so the only vehicle added for it is the one under test.
        const auto [dealer, office] = makeDealer(QStringLiteral("Lister ") + QString::fromLatin1(QTest::currentDataTag()));
        // "action_pending" and "created_date" are given twice otherwise; the row's own value wins.
        int stock = 0;
        if (columns == QLatin1String("action_pending") || columns == QLatin1String("created_date")) {
            stock = addVehicle(m_pool, office);
            // The vehicle is first made as a listed one, then changed: for the earlier day this
            // reads SET created_date = sysdate() - 1.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET %1 = %2 WHERE pool_id = %3 AND ctrl_num = %4")
                                   .arg(columns, values).arg(m_pool).arg(stock)));
        } else {
            // The other pool's vehicle keeps the same office, so the pool alone can keep it off
            // the list.
            stock = addVehicle(otherPool ? m_otherPool : m_pool, office, columns, values);
        }
        // Without this check, the rows that expect no listing would pass when the insert failed
        // and there was no vehicle at all.
        QVERIFY(stock > 0);
        TfrmCreateEmptyAssignments window(m_dm.get());
        window.DealerName = QStringLiteral("Lister");
        ModalWatcher watcher;
        QStringList stocks;
        runOpen(window, watcher, dealer, [&] { stocks = listedStocks(window); });
        QCOMPARE(stocks.contains(QString::number(stock)), listed);
        // The title takes the DealerName property and not the company's name, which here also
        // carries the data tag.
        QCOMPARE(window.windowTitle(), QStringLiteral("Create Empty Assignment(s) For Lister"));
    }

    // Blanks around a number are accepted, and a fraction is refused, not rounded. The cancelled
    // row carries a valid "2", so only the cancelling can explain that nothing is made.
    void createMoreTakesWholeNumbersAboveZero_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<int>("made");
        QTest::newRow("two") << " 2 " << false << 2;
        QTest::newRow("zero") << "0" << false << 0;
        QTest::newRow("negative") << "-3" << false << 0;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("text") << "many" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("cancelled") << "2" << true << 0;
    }

    void createMoreTakesWholeNumbersAboveZero()
    {
        QFETCH(QString, answer);
        QFETCH(bool, cancelled);
        QFETCH(int, made);
        const auto [dealer, office] = makeDealer(QStringLiteral("More ") + QString::fromLatin1(QTest::currentDataTag()));
        Q_UNUSED(office);
        TfrmCreateEmptyAssignments window(m_dm.get());
        window.DealerName = QStringLiteral("Dealer More");
        // The window opens with this many new rows, which the check of before confirms.
        window.AssignmentCount = 1;
        ScriptedInteraction user;
        // An invalid QVariant stands for cancelling; an empty text is an answer in its own right
        // and has its own row.
        user.answer(QStringLiteral("Enter # of assignments to create"), cancelled ? QVariant() : QVariant(answer));
        user.answer(QStringLiteral("Are You Sure You Want To Create"), true);
        ModalWatcher watcher;
        // Counts that no list can have, so the checks fail if the steps never ran.
        int before = -1, after = -1;
        runOpen(window, watcher, dealer, [&] {
            before = window.adsMaster->RecordCount();
            window.actCreateMore->trigger();
            after = window.adsMaster->RecordCount();
        });
        QCOMPARE(user.titles.value(0), QStringLiteral("Dealer: Dealer More"));
        QCOMPARE(before, 1);
        // For "two" this is 1 + 2 = 3 rows; for the others the opening row stays alone.
        QCOMPARE(after, 1 + made);
        // A refused or cancelled answer brings up no confirmation and no message. The expected
        // text holds a fixed 2, so another accepted number in the data needs it changed.
        QCOMPARE(user.boxes(),
                 made > 0 ? QStringList{QStringLiteral("Are You Sure You Want To Create 2 New Assignment(s)?")} : QStringList());
    }

    void deletingKeepsFilledInRowsAndReportsThem()
    {
        const auto [dealer, office] = makeDealer(QStringLiteral("Deleter"));
        TfrmCreateEmptyAssignments window(m_dm.get());
        window.DealerName = QStringLiteral("Deleter");
        window.AssignmentCount = 3;
        ScriptedInteraction user;
        user.answer(QStringLiteral("Are You Sure You Want To Delete"), true);
        ModalWatcher watcher;
        QStringList listed, left;
        runOpen(window, watcher, dealer, [&] {
            // Read before the deletion, as the second stock number is needed for the update and
            // the checks below.
            listed = listedStocks(window);
            clickGridTitle(window.Grid, QStringLiteral("selected"));
            // Another workstation fills the second one in while it is on screen.
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET call_date = sysdate() WHERE pool_id = %1 AND "
                                      "ctrl_num = %2").arg(m_pool).arg(listed.value(1)));
            window.actDeleteSelected->trigger();
            left = listedStocks(window);
        });
        QCOMPARE(listed.size(), 3);
        // The kept row is gone from the window too: its call date means it no longer counts as
        // empty.
        QCOMPARE(left, QStringList());
        // The question counts all selected rows, including the one filled in meanwhile, which only
        // shows up in the box after the deletion.
        QCOMPARE(user.boxes().value(0), QStringLiteral("Are You Sure You Want To Delete 3 Selected Assignment(s)?"));
        QVERIFY2(user.boxes().value(1).endsWith(QStringLiteral("Stock # ") + listed.value(1)),
                 qPrintable(user.boxes().join('|')));
        // The table has the last word: of the three rows filed under the office, only the second
        // remains.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(ctrl_num::text, ',') FROM quendrix.pl_inventory WHERE filing_id = %1")
                           .arg(office)).toString(),
                 listed.value(1));
    }

    void deleteDeclinedKeepsEverything()
    {
        const auto [dealer, office] = makeDealer(QStringLiteral("Decliner"));
        TfrmCreateEmptyAssignments window(m_dm.get());
        window.AssignmentCount = 2;
        ScriptedInteraction user;
        user.answer(QStringLiteral("Are You Sure You Want To Delete"), false);
        ModalWatcher watcher;
        runOpen(window, watcher, dealer, [&] {
            clickGridTitle(window.Grid, QStringLiteral("selected"));
            window.actDeleteSelected->trigger();
        });
        // Comparing the whole list also shows that no further box follows the refusal.
        QCOMPARE(user.boxes(), QStringList{QStringLiteral("Are You Sure You Want To Delete 2 Selected Assignment(s)?")});
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE filing_id = %1").arg(office)).toInt(), 2);
    }

    // The server function itself: rows of another pool stay whoever asks, and a session may not
    // name another pool.
    void theDeleteStaysInItsPool()
    {
        const auto [dealer, office] = makeDealer(QStringLiteral("Pools"));
        Q_UNUSED(dealer);
        // Both vehicles hang on one office, so the subquery in ids yields the two pools' rows
        // together.
        const int own = addVehicle(m_pool, office);
        const int foreign = addVehicle(m_otherPool, office);
        const QString ids = QStringLiteral("(SELECT array_agg(id) FROM quendrix.pl_inventory WHERE filing_id = %1)").arg(office);
        // Sorted so that the text can be compared; own is made first and has the lower number, as
        // in "5011,5012".
        const QString remaining = QStringLiteral("SELECT string_agg(ctrl_num::text, ',' ORDER BY ctrl_num) FROM "
                                                 "quendrix.pl_inventory WHERE filing_id = %1").arg(office);
        const QString all = QStringLiteral("%1,%2").arg(own).arg(foreign);

        // A session of the other pool: naming this pool is refused, naming its own reaches
        // only its own row.
        QSqlDatabase session = m_db->openSession(QStringLiteral("empties"), QStringLiteral("zelto_session_user"),
                                                 int(m_otherPool), false);
        QVERIFY(session.isOpen());
        {
            // The block ends the query's life before the session is closed, as Qt asks for.
            QSqlQuery q(session);
            QVERIFY(!q.exec(QStringLiteral("SELECT quendrix.pl_delete_empty_assignments(%1, %2)").arg(m_pool).arg(ids)));
            QCOMPARE(value(remaining).toString(), all);
            // The id is looked up over the main connection and passed as a literal, so it doesn't
            // depend on what this session can read. The call succeeds yet deletes nothing: an id
            // from another pool is passed over, not refused.
            QVERIFY2(q.exec(QStringLiteral("SELECT quendrix.pl_delete_empty_assignments(%1, ARRAY[%2]::integer[])")
                                .arg(m_otherPool)
                                .arg(value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE ctrl_num = %1 AND "
                                                          "pool_id = %2").arg(own).arg(m_pool)).toLongLong())),
                     qPrintable(q.lastError().text()));
            QCOMPARE(value(remaining).toString(), all);
        }
        session.close();
        // Given this pool, the other pool's row stays.
        QVERIFY(m_db->exec(QStringLiteral("SELECT quendrix.pl_delete_empty_assignments(%1, %2)").arg(m_pool).arg(ids)));
        // Both ids were passed, and only the row of the named pool went.
        QCOMPARE(value(remaining).toString(), QString::number(foreign));
    }

    // A click on the "Selected" title selects every row when none is selected and clears the
    // selection otherwise; it sorts nothing.
    void selectedTitleClick_data()
    {
        // Row indexes counted from 0, in a list of three. One ticked row is enough for the title
        // click to clear rather than complete the selection.
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("none selected") << QList<int>{} << 3;
        QTest::newRow("one selected") << QList<int>{1} << 0;
        QTest::newRow("all selected") << QList<int>{0, 1, 2} << 0;
    }

    void selectedTitleClick()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(int, selectedAfter);
        const auto [dealer, office] = makeDealer(QStringLiteral("Ticker"));
        Q_UNUSED(office);
        TfrmCreateEmptyAssignments window(m_dm.get());
        window.AssignmentCount = 3;
        ModalWatcher watcher;
        int selected = -1;
        QStringList before, after;
        runOpen(window, watcher, dealer, [&] {
            // Rows are ticked in their check boxes.
            for (const int row : std::as_const(ticked))
                clickGridRow(window.Grid, row, QStringLiteral("selected"));
            // Taken after the ticking, so a change of order can only come from the title click.
            before = listedStocks(window);
            clickGridTitle(window.Grid, QStringLiteral("selected"));
            selected = int(window.Grid->selectionModel()->selectedRows().size());
            after = listedStocks(window);
        });
        QCOMPARE(selected, selectedAfter);
        QCOMPARE(after, before);
    }

    void editActionsFollowTheSelection()
    {
        const auto [dealer, office] = makeDealer(QStringLiteral("Editor"));
        Q_UNUSED(office);
        // The recorders note which windows are asked for and with which vehicle, and must exist
        // before the actions are triggered.
        InventoryRecorder opened;
        AccountingRecorder accounting;
        TfrmCreateEmptyAssignments window(m_dm.get());
        window.AssignmentCount = 2;
        ModalWatcher watcher;
        // Each flag starts as the opposite of what is expected, so steps that never ran can't
        // pass.
        bool twoEnabled = true, oneEnabled = false, eventsEnabled = false, chargesEnabled = false, deleteOnNone = true;
        int allSelected = 0, afterClear = -1;
        qint64 currentId = 0;
        runOpen(window, watcher, dealer, [&] {
            TDBGrid *grid = window.Grid;
            clickGridTitle(window.Grid, QStringLiteral("selected"));
            allSelected = int(grid->selectionModel()->selectedRows().size());
            twoEnabled = window.actEditVehicle->isEnabled();
            clickGridTitle(window.Grid, QStringLiteral("selected"));
            afterClear = int(grid->selectionModel()->selectedRows().size());
            deleteOnNone = window.actDeleteSelected->isEnabled();
            // Picks the second row, so an action that went to the first vehicle would show a
            // different id.
            clickGridRow(grid, 1, QStringLiteral("ctrl_num"));
            oneEnabled = window.actEditVehicle->isEnabled();
            eventsEnabled = window.actEditEvents->isEnabled();
            chargesEnabled = window.actEditCharges->isEnabled();
            currentId = window.adsMaster->FieldByName(QStringLiteral("id"))->Value().toLongLong();
            window.actEditVehicle->trigger();
            window.actEditEvents->trigger();
            window.actEditCharges->trigger();
        });
        QCOMPARE(allSelected, 2);
        QVERIFY(!twoEnabled);
        QCOMPARE(afterClear, 0);
        QVERIFY(!deleteOnNone);
        QVERIFY(oneEnabled);
        QVERIFY(eventsEnabled);
        QVERIFY(chargesEnabled);
        // Each opens its window on the current vehicle.
        QCOMPARE(opened.asked + accounting.asked,
                 (QStringList{QStringLiteral("car %1 mode 0").arg(currentId), QStringLiteral("events %1").arg(currentId),
                              QStringLiteral("charges %1").arg(currentId)}));
    }
};

} // namespace tst_emptyassignments_db

QTEST_MAIN(tst_emptyassignments_db::TestEmptyAssignmentsDb)
#include "tst_emptyassignments_db.moc"
