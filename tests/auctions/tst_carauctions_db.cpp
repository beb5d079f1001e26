// A vehicle's auctions against the database: the rows and the bid history with the floor bidder
// named, the filters, taking the vehicle out of an auction it did not sell in (decided and logged
// by the server), and the hand-corrected bid amounts, also as sessions without the right and of
// another pool.
#include "auctions/carauctions.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "printingrecorder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_carauctions_db {

// Two ways lead to the database. m_db is the test's own access, used to set up rows, to change
// them behind an open window and to check results; m_user is a session of the pool, through which
// the window under test works. The last two tests skip the window and call the server's rules
// through execAsSession(). One vehicle in two auctions, one unsold and one sold, serves most
// tests, and init() restores its rows before each of them.
class TestCarAuctionsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_pool = 0;
    int m_otherPool = 0;
    qint64 m_car = 0;
    // Has no row in any auction, for the empty list.
    qint64 m_neverOffered = 0;
    qint64 m_unsold = 0; // the auction the vehicle did not sell in
    qint64 m_sold = 0;   // the auction it sold in
    QSqlDatabase m_user;

    // Appends RETURNING id, so the text passed must be a single INSERT without a RETURNING clause
    // or a closing semicolon.
    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // Puts the vehicle back into the unsold auction with a floor high bid, history cleared.
    void resetRows()
    {
        // The log entries of every vehicle go, not just those of m_car, so logNotes() afterwards
        // holds only what the running case caused.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_translog WHERE fk_type = 'PL_AUCTION_INVENTORY'")));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(m_car)));
        // The starting point the expected values rest on: run A101 unsold at 1500 and run A007
        // sold at 2000. Bidder 1 is the one shown as "Floor Bidder"; the sold row has no high
        // bidder.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, run_number, is_sold, "
                                          "biduserid, bidcurbid, bid_amount) VALUES (%1, %3, 'A101', 0, 1, 1500, 1500), "
                                          "(%2, %3, 'A007', 1, NULL, 2000, 2000)")
                               .arg(m_unsold)
                               .arg(m_sold)
                               .arg(m_car)));
    }

    // The log entries of m_car, oldest first, each with its edit type in front, such as "DEL
    // Removed from auction ...".
    QStringList logNotes()
    {
        QSqlQuery q(m_db->connection());
        q.exec(QStringLiteral("SELECT edittype || ' ' || notes FROM quendrix.pl_translog WHERE fk_type = 'PL_AUCTION_INVENTORY' "
                              "AND inventory_id = %1 ORDER BY id")
                   .arg(m_car));
        QStringList notes;
        while (q.next())
            notes << q.value(0).toString();
        return notes;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('CAU', 'Car Auctions Pool')")));
        m_otherPool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('OTH', 'Other Pool')")));
        m_car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num) VALUES (%1, 5001)").arg(m_pool));
        m_neverOffered = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num) VALUES (%1, 5002)").arg(m_pool));
        // A123 is dated before B200, which is why the lists are expected as "A123,B200". The log
        // writes this date as 2024-Mar-05.
        m_unsold = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, the_date, code, type) "
                                         "VALUES (%1, DATE '2024-03-05', 'A123', 'ORDINARY')").arg(m_pool));
        m_sold = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, the_date, code, type) "
                                       "VALUES (%1, DATE '2024-04-02', 'B200', 'ORDINARY')").arg(m_pool));
        // Two bids of the floor bidder in the unsold auction. The window is expected to show 1500
        // before 1400, the reverse of the order inserted here.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_bid_history (auction_id, inventory_id, bid_amt, bidder_id, log_msg) "
                                          "VALUES (%1, %2, 1400, 1, 'Bid 1400'), (%1, %2, 1500, 1, 'Bid 1500')")
                               .arg(m_unsold)
                               .arg(m_car)));
        resetRows();
        // Opened for m_pool; the windows in the tests below read and write through it, while m_db
        // stays apart for the test's own statements.
        m_user = m_db->openSession(QStringLiteral("user"), QStringLiteral("zelto_session_user"), m_pool, false);
        QVERIFY(m_user.isOpen());
    }

    // Qt Test calls this before each test function and also before each data row, so a row removed
    // or a bid changed by one case is back for the next.
    void init() { resetRows(); }

    // The rows in date order with the floor bidder named in both grids, the filters, the
    // caption, and the vehicle taken out of the auction it did not sell in.
    void listFiltersAndDelete()
    {
        OfflineDataModule<SqlConnection> dm(m_user);
        dm.DataAccessEnabled = true;
        TfrmCarAuctions window(&dm);
        ScriptedInteraction user;
        // The question is matched by its beginning; its full text is compared after the window has
        // closed.
        user.answer(QStringLiteral("Remove/Delete This Car"), true);
        QStringList seen;
        QString caption, bidders;
        QStringList bidTitles;
        // Both start with the wrong answer, so the checks fail if the lambda never gets as far as
        // setting them. The results are gathered inside and compared after Execute(), so a
        // mismatch does not leave the lambda before btnOk is clicked.
        bool deleteOnSold = true, deleteOnUnsold = false;
        ModalWatcher watcher;
        RunWhenShown(watcher, window, [&] {
            caption = window.windowTitle();
            // Walks the whole list and leaves it at the end, so a caller that needs a certain row
            // has to Locate() it afterwards.
            const auto codes = [&window] {
                QStringList list;
                for (window.adsMaster->First(); !window.adsMaster->Eof(); window.adsMaster->Next())
                    list << window.adsMaster->FieldByName(QStringLiteral("auction_code"))->AsString();
                return list.join(QLatin1Char(','));
            };
            // Notes each filter with the auctions it leaves, for example "Sold Auction=B200". The
            // handler is called directly after the index is set.
            for (int filter = 0; filter < window.cmbFilter->count(); ++filter) {
                window.cmbFilter->setCurrentIndex(filter);
                window.cmbFilterChange();
                seen << window.cmbFilter->currentText() + QLatin1Char('=') + codes();
            }
            // Back to "All", since both auctions have to be found below.
            window.cmbFilter->setCurrentIndex(0);
            window.cmbFilterChange();
            QVERIFY(window.adsMaster->Locate(QStringLiteral("auction_code"), QStringLiteral("B200")));
            // Read straight after Locate(), so the action must follow the current row without
            // waiting for the event loop.
            deleteOnSold = window.actDeleteFromAuction->isEnabled();
            QVERIFY(window.adsMaster->Locate(QStringLiteral("auction_code"), QStringLiteral("A123")));
            // The high bidder of the auction row comes first, then name, buyer code and amount of
            // each bid. The bids are those of A123, because that is the current row of adsMaster.
            bidders = window.adsMaster->FieldByName(QStringLiteral("high_bidder_name"))->AsString() + QLatin1Char('/')
                + window.adsMaster->FieldByName(QStringLiteral("high_bidder_code"))->AsString();
            for (window.adsBids->First(); !window.adsBids->Eof(); window.adsBids->Next())
                bidders += QLatin1Char(' ') + window.adsBids->FieldByName(QStringLiteral("bidder_name"))->AsString() + QLatin1Char('/')
                    + window.adsBids->FieldByName(QStringLiteral("buyer_code"))->AsString() + QLatin1Char('/')
                    + window.adsBids->FieldByName(QStringLiteral("bid_amt"))->AsString();
            // Takes the titles in model order and skips hidden columns, so a column shown by
            // mistake or put elsewhere in the model changes the list.
            for (int column = 0; column < window.grdBids->model()->columnCount(); ++column)
                if (!window.grdBids->isColumnHidden(column))
                    bidTitles << window.grdBids->model()->headerData(column, Qt::Horizontal).toString();
            // Walking through the bids did not move adsMaster, so A123 is still current here and
            // is the row the next line removes.
            deleteOnUnsold = window.actDeleteFromAuction->isEnabled();
            window.actDeleteFromAuction->trigger();
            // The window has read its list again by now, and only the sold auction is left.
            seen << QStringLiteral("after delete=") + codes();
            window.btnOk->click();
        });
        window.Execute(int(m_car));
        QCOMPARE(caption, QStringLiteral("Stock # 5001 Auctions"));
        QCOMPARE(seen, (QStringList{QStringLiteral("All=A123,B200"), QStringLiteral("No sale Auction(s)=A123"),
                                    QStringLiteral("Sold Auction=B200"), QStringLiteral("after delete=B200")}));
        QCOMPARE(bidders, QStringLiteral("Floor Bidder/Local Floor Bidder/Local/1500 Floor Bidder/Local/1400"));
        QCOMPARE(bidTitles, (QStringList{QStringLiteral("Bid Date"), QStringLiteral("Bid Amount"), QStringLiteral("Bid Watch"),
                                         QStringLiteral("Bidder ID"), QStringLiteral("Alias ID"), QStringLiteral("Buyer #"),
                                         QStringLiteral("Bidder Name"), QStringLiteral("Buyer Name"), QStringLiteral("Bid Message")}));
        QVERIFY(!deleteOnSold);
        QVERIFY(deleteOnUnsold);
        // A single box for the whole run: the question, and no message after it.
        QCOMPARE(user.boxes(), QStringList{QStringLiteral("Are You Sure You Want To Remove/Delete This Car From This Auction?")});
        const QStringList notes = logNotes();
        // One removal writes one log entry, with the auction's id, date and code and the run
        // number.
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().startsWith(QStringLiteral("DEL Removed from auction %1 (2024-Mar-05 A123), run # A101").arg(m_unsold)),
                 qPrintable(notes.first()));
    }

    // Bid Amt and High Bid are corrected by typing into the grid (F2, the amount, Enter, then
    // another row posts it); every other column takes no editor.
    void bidsCorrectedInTheGrid_data()
    {
        // The same 1750 is typed in every case. A column that can be edited changes its own value
        // and leaves the other amount alone; a locked one leaves 1500/1500. The empty place
        // between the slashes is the sale amount, which is NULL.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("stored"); // bid_amount/bidcurbid/sale_amount/run_number afterwards
        QTest::newRow("Bid Amt") << "BID_AMOUNT" << true << "1750/1500//A101";
        QTest::newRow("High Bid") << "BIDCURBID" << true << "1500/1750//A101";
        QTest::newRow("Sale Amt") << "SALE_AMOUNT" << false << "1500/1500//A101";
        QTest::newRow("Run #") << "RUN_NUMBER" << false << "1500/1500//A101";
    }
    void bidsCorrectedInTheGrid()
    {
        QFETCH(QString, field);
        QFETCH(bool, editable);
        QFETCH(QString, stored);
        OfflineDataModule<SqlConnection> dm(m_user);
        dm.DataAccessEnabled = true;
        TfrmCarAuctions window(&dm);
        // Starts as the opposite of what is expected, so the comparison fails if the lambda does
        // not reach the editor step.
        bool opened = !editable;
        ModalWatcher watcher;
        RunWhenShown(watcher, window, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("auction_code"), QStringLiteral("A123")));
            // RecNo() counts from 1 and model rows from 0, so the first record is row 0.
            const QModelIndex cell = window.Grid->model()->index(window.adsMaster->RecNo() - 1, window.Grid->ColumnOfField(field));
            window.Grid->setFocus();
            window.Grid->setCurrentIndex(cell);
            QTest::keyClick(window.Grid, Qt::Key_F2);
            // Null when F2 opened no editor, which is the expected outcome for the locked columns.
            auto *editor = qobject_cast<QLineEdit *>(window.Grid->indexWidget(cell));
            opened = editor != nullptr;
            if (editor) {
                // Without the selection the typed digits would be added to the amount already
                // there instead of replacing it.
                editor->selectAll();
                QTest::keyClicks(editor, QStringLiteral("1750"));
                QTest::keyClick(editor, Qt::Key_Return);
                // Qt's item delegate commits and closes the editor through a queued call after
                // Return, so the events must run before the row is left.
                QCoreApplication::processEvents();
            }
            // Another row: the corrected one is posted.
            QVERIFY(window.adsMaster->Locate(QStringLiteral("auction_code"), QStringLiteral("B200")));
            window.btnOk->click();
        });
        window.Execute(int(m_car));
        // Neither the correction nor the locked column may bring up a message.
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(opened, editable);
        // The casts to int drop the decimals. The coalesce is needed because concat_ws leaves out
        // NULL arguments: without it the result would be "1500/1500/A101", with one slash fewer.
        QCOMPARE(m_db->value(QStringLiteral("SELECT concat_ws('/', bid_amount::int, bidcurbid::int, coalesce(sale_amount::int::text, ''), "
                                            "run_number) FROM quendrix.pl_auction_inventory WHERE auction_id = %1 AND inventory_id = %2")
                                 .arg(m_unsold)
                                 .arg(m_car))
                     .toString(),
                 stored);
    }

    // A vehicle that sold after the list was read stays; the re-read list shows it sold.
    void soldMeanwhileStays()
    {
        OfflineDataModule<SqlConnection> dm(m_user);
        dm.DataAccessEnabled = true;
        TfrmCarAuctions window(&dm);
        ScriptedInteraction user;
        user.answer(QStringLiteral("Remove/Delete This Car"), true);
        ModalWatcher watcher;
        int soldShown = -1;
        RunWhenShown(watcher, window, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("auction_code"), QStringLiteral("A123")));
            // Changed through the test's own connection, so the window still holds the row as
            // unsold and still offers to remove it.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET is_sold = 1 WHERE auction_id = %1 "
                                              "AND inventory_id = %2").arg(m_unsold).arg(m_car)));
            window.actDeleteFromAuction->trigger();
            // The row is looked up again because the list was read anew. If it were gone,
            // soldShown would stay at -1 and the comparison would fail.
            if (window.adsMaster->Locate(QStringLiteral("auction_code"), QStringLiteral("A123")))
                soldShown = int(window.adsMaster->FieldByName(QStringLiteral("is_sold"))->AsInteger());
            window.btnOk->click();
        });
        window.Execute(int(m_car));
        // The refusal is silent: the user is told nothing, and the re-read row is the only sign of
        // it.
        QVERIFY(user.told().isEmpty());
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(soldShown, 1);
        // Both auction rows are still there, and the missing log entry below shows that nothing
        // was recorded as removed.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(m_car))
                     .toInt(),
                 2);
        QVERIFY(logNotes().isEmpty());
    }

    // A vehicle never offered: no rows, and the caption still names it.
    void neverOffered()
    {
        OfflineDataModule<SqlConnection> dm(m_user);
        dm.DataAccessEnabled = true;
        TfrmCarAuctions window(&dm);
        QString caption;
        // Starts at -1, so that a 0 afterwards was really read from the window.
        int rows = -1;
        ModalWatcher watcher;
        RunWhenShown(watcher, window, [&] {
            // There is no auction row to take the stock number from, so the caption must get it
            // from the vehicle.
            caption = window.windowTitle();
            rows = window.adsMaster->RecordCount();
            window.btnOk->click();
        });
        window.Execute(int(m_neverOffered));
        QCOMPARE(caption, QStringLiteral("Stock # 5002 Auctions"));
        QCOMPARE(rows, 0);
    }

    // The rerun report and the bidding history are of the vehicle, whichever auction row is
    // current, and are asked of the print engine under their own titles.
    void reportsAreOfTheVehicle()
    {
        OfflineDataModule<SqlConnection> dm(m_user);
        dm.DataAccessEnabled = true;
        TfrmCarAuctions window(&dm);
        // Must exist before the reports are triggered; it keeps what was asked for in the order
        // asked.
        PrintingRecorder documents;
        bool offered = false;
        ModalWatcher watcher;
        RunWhenShown(watcher, window, [&] {
            // The sold auction is made current on purpose: the reports must still carry the
            // vehicle's id and nothing of the auction.
            QVERIFY(window.adsMaster->Locate(QStringLiteral("auction_code"), QStringLiteral("B200")));
            // Brings the actions up to date at once, so their state can be read on the next line.
            window.UpdateActions();
            offered = window.actRerunReport->isEnabled() && window.actBiddingHistory->isEnabled();
            window.actRerunReport->trigger();
            window.actBiddingHistory->trigger();
            window.btnOk->click();
        });
        window.Execute(int(m_car));
        QVERIFY(offered);
        // Exactly two requests, the rerun report first, each with the vehicle's id and its own
        // title.
        QCOMPARE(documents.asked,
                 (QStringList{QStringLiteral("rerun %1 'Rerun Report'").arg(m_car),
                              QStringLiteral("bids %1 'Bidding History Report'").arg(m_car)}));
    }

    // A vehicle taken out of the auction its record names as current points to the latest auction
    // it is still placed in, then to none; taken out of another one, it keeps its current one.
    void removedFromItsCurrentAuction()
    {
        // An entry that hides the removal, like the one serverRules() inserts, would make the
        // server refuse the calls below.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.app_security WHERE form = 'frmCarAuctions'")));
        // A vehicle of its own, because the test changes which auction the record names as
        // current, and resetRows() does not restore that.
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num) VALUES (%1, 5003)").arg(m_pool));
        const qint64 later = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, the_date, code, type) "
                                                   "VALUES (%1, DATE '2024-05-07', 'C300', 'ORDINARY')").arg(m_pool));
        // Puts the vehicle unsold into both auctions and names the later one as current. It
        // deletes the old rows first, so it can be called again after a removal.
        const auto place = [&] {
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE inventory_id = %1; "
                                              "INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, run_number, is_sold) "
                                              "VALUES (%2, %1, 'A102', 0), (%3, %1, 'C001', 0); "
                                              "UPDATE quendrix.pl_inventory SET auction_id = %3 WHERE id = %1")
                                   .arg(car)
                                   .arg(m_unsold)
                                   .arg(later)));
        };
        // Calls the server function as an ordinary user's session, as serverRules() does. A
        // refusal would come back as error text.
        const auto remove = [&](qint64 auction) {
            const QString error = m_db->execAsSession(m_pool, 12, QStringLiteral("JSMITH"), false,
                                                      QStringLiteral("SELECT pl_delete_car_from_auction(%1, %2)").arg(auction).arg(car));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        };
        // No current auction is NULL in the record and comes back as 0.
        const auto current = [&] {
            return m_db->value(QStringLiteral("SELECT coalesce(auction_id, 0) FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toLongLong();
        };
        // With C300 current, its removal falls back to A123, the one auction left; removing that
        // too leaves 0. After the second place() A123 is removed while C300 is current, and the
        // record keeps C300.
        place();
        remove(later);
        QCOMPARE(current(), m_unsold);
        remove(m_unsold);
        QCOMPARE(current(), qint64(0));
        place();
        remove(m_unsold);
        QCOMPARE(current(), later);
    }

    // What the server decides, whatever the client does: sessions of user 12 (role 1) of the
    // pool, or of another pool, speaking SQL directly.
    void serverRules_data()
    {
        QTest::addColumn<int>("pool");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("sql");
        // Part of the expected error text; empty means the statement must pass without an error,
        // even where it changes nothing.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("rowsLeft");
        // The high bid expected in the unsold auction. It counts only while both rows are left;
        // after a removal the check expects 0 instead.
        QTest::addColumn<int>("highBid");
        const QString remove = QStringLiteral("SELECT pl_delete_car_from_auction(%1, %2)").arg(m_unsold).arg(m_car);
        const QString removeSold = QStringLiteral("SELECT pl_delete_car_from_auction(%1, %2)").arg(m_sold).arg(m_car);
        // Builds an update of the unsold row from the SET part alone. The table name carries no
        // schema, as in the removal calls.
        const auto update = [this](const char *set) {
            return QStringLiteral("UPDATE pl_auction_inventory SET %1 WHERE auction_id = %2 AND inventory_id = %3")
                .arg(QLatin1String(set))
                .arg(m_unsold)
                .arg(m_car);
        };
        const QString removed = QStringLiteral("DEL Removed from auction %1 (2024-Mar-05 A123), run # A101").arg(m_unsold);
        QTest::newRow("user removes") << m_pool << false << false << remove << "" << removed << 1 << 1500;
        // The refusal comes from the server function, so it also holds for a client that does not
        // disable the action.
        QTest::newRow("right hidden") << m_pool << false << true << remove << "You have no right to remove vehicles from auctions"
                                      << "" << 2 << 1500;
        // The same hidden right does not bind an administrator.
        QTest::newRow("admin, right hidden") << m_pool << true << true << remove << "" << removed << 1 << 1500;
        // Neither a vehicle of another pool nor a sold row raises an error: the call passes,
        // removes nothing and logs nothing.
        QTest::newRow("another pool's session") << m_otherPool << false << false << remove << "" << "" << 2 << 1500;
        QTest::newRow("sold row") << m_pool << false << false << removeSold << "" << "" << 2 << 1500;
        // The log gives the old and the new amount with two decimals.
        QTest::newRow("high bid corrected") << m_pool << false << false << update("bidcurbid = 1700") << ""
                                            << QStringLiteral("UPD Auction %1: High Bid: 1500.00 -> 1700.00").arg(m_unsold) << 2
                                            << 1700;
        // An update to the value already stored passes but leaves no log entry.
        QTest::newRow("same high bid") << m_pool << false << false << update("bidcurbid = 1500") << "" << "" << 2 << 1500;
        QTest::newRow("negative bid amount") << m_pool << false << false << update("bid_amount = -1")
                                             << "A bid amount cannot be negative" << "" << 2 << 1500;
        // The statement succeeds without reaching the row: the high bid stays 1500 and not 1.
        QTest::newRow("another pool's update") << m_otherPool << false << false << update("bidcurbid = 1") << "" << "" << 2 << 1500;
    }
    void serverRules()
    {
        QFETCH(int, pool);
        QFETCH(bool, admin);
        QFETCH(bool, hidden);
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        QFETCH(QString, log);
        QFETCH(int, rowsLeft);
        QFETCH(int, highBid);
        // Cleared for every data row, since init() does not touch this table and an entry from the
        // row before would otherwise still apply.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.app_security WHERE form = 'frmCarAuctions'")));
        // The entry names the control by the window's action, actDeleteFromAuction, and it is the
        // one the server function goes by when it refuses.
        if (hidden)
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_security (appid, userid, form, control, value) "
                                              "VALUES (4, 1, 'frmCarAuctions', 'actDeleteFromAuction', 2)")));
        const QString error = m_db->execAsSession(pool, 12, QStringLiteral("JSMITH"), admin, sql);
        if (refused.isEmpty())
            QCOMPARE(error, QString());
        else
            QVERIFY2(error.contains(refused), qPrintable(error));
        // The whole log is compared, so an additional entry fails the case as well as a missing
        // one.
        QCOMPARE(logNotes(), log.isEmpty() ? QStringList() : QStringList{log});
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE inventory_id = %1").arg(m_car))
                     .toInt(),
                 rowsLeft);
        // After a removal no row matches, max() gives NULL and the coalesce turns it into 0. For
        // example, "user removes" leaves 1 row, so 0 is expected and its 1500 is not used.
        QCOMPARE(m_db->value(QStringLiteral("SELECT coalesce(max(bidcurbid), 0)::int FROM quendrix.pl_auction_inventory WHERE "
                                            "auction_id = %1 AND inventory_id = %2").arg(m_unsold).arg(m_car))
                     .toInt(),
                 rowsLeft == 2 ? highBid : 0);
    }
};

} // namespace tst_carauctions_db

QTEST_MAIN(tst_carauctions_db::TestCarAuctionsDb)
#include "tst_carauctions_db.moc"
