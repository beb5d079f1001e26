// The Inventory tab and the vehicle actions against the schema with the demo data: the tab opens
// empty, every sub-filter runs as PostgreSQL, "Mark Completed" closes the balanced vehicles of
// a selection and keeps the unbalanced one, the legal hold waits for an auction ahead, and the
// database itself refuses an unbalanced close to an ordinary session, whoever sends it.
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "inventory/inventorytab.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_inventorytab_db {

namespace {

// Rebuilds the grid's selection from nothing, so that exactly the listed vehicles of the given
// stock numbers are selected. A number that is not in the list is passed over without a word, so a
// test that needs them all has to check the size of the selection itself.
void selectStockNumbers(TfrmChildCarData &list, const QList<qint64> &stock)
{
    list.gridMain->clearSelection();
    const int column = list.adsMaster->FieldByName(QStringLiteral("ctrl_num"))->Index();
    for (int row = 0; row < list.adsMaster->RecordCount(); ++row) {
        if (stock.contains(list.adsMaster->CellValue(row, column).toLongLong())) {
            // Records count from 1 while CellValue() and the model count rows from 0, so row 0 is
            // record 1. The current record moves along with the selection and ends on the last
            // match.
            list.adsMaster->SetRecNo(row + 1);
            // Select without a Clear flag adds to what is already selected, so earlier matches
            // stay. Rows widens the single index in column 0 to the whole row.
            list.gridMain->selectionModel()->select(list.gridMain->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Run by hand, so that a test can read isEnabled() or trigger an action straight after the
    // selection, without a turn of the event loop.
    list.UpdateActions();
}

// Reads the stock numbers by row and column, in list order, without stepping the current record.
// An empty list gives an empty result.
QList<qint64> listedStockNumbers(const TfrmChildCarData &list)
{
    QList<qint64> stock;
    const int column = list.adsMaster->FieldByName(QStringLiteral("ctrl_num"))->Index();
    for (int row = 0; row < list.adsMaster->RecordCount(); ++row)
        stock << list.adsMaster->CellValue(row, column).toLongLong();
    return stock;
}

} // namespace

// Qt Test runs the slots in the order they are declared, initTestCase() first. Each slot makes its
// own data module and list, so only the database and the two pool ids carry over.
class TestInventoryTabDb : public QObject
{
    Q_OBJECT

private:
    // One database for all slots, and no slot takes its changes back. The slots that write
    // therefore keep to stock numbers of their own: 1015 to 1017, then 1018 and 1019, then 1020
    // and 1028. A new test should pick others.
    std::unique_ptr<TestDb> m_db;
    int m_demo = 0;
    int m_west = 0;

    // The pool is part of the lookup, so a vehicle of another pool with the same stock number
    // cannot be picked up by mistake.
    qint64 idOf(int pool, qint64 stock)
    {
        return m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = %2").arg(pool).arg(stock))
            .toLongLong();
    }

    // Runs a statement as a session of the pool (an administrator or not) on its own connection;
    // the error text, or empty.
    QString asSession(int poolId, bool admin, const QString &sql)
    {
        // User id and name are the same for every call. Only the pool and the administrator flag
        // vary, so a different outcome for the same statement comes from those two.
        return m_db->execAsSession(poolId, 1, QStringLiteral("clerk"), admin, sql);
    }

    // Gives a data module signed in to the DEMO pool. The session is copied out, changed and
    // handed back through SetSession(). The caller owns the result and declares it before the
    // form, so that the form, which holds a bare pointer to it, is destroyed first.
    std::unique_ptr<Dm> dataModule()
    {
        auto dm = std::make_unique<Dm>(m_db->connection());
        dm->DataAccessEnabled = true;
        TSession session = dm->Session;
        session.PoolId = m_demo;
        session.LoginDomain = QStringLiteral("DEMO");
        dm->SetSession(session);
        return dm;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Points the standard paths at Qt's test locations, so nothing the forms keep there
        // touches the settings of the user who runs the test.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_demo = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_west = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMOW'")).toInt();
    }

    // The count under "All", taken by direct SQL, is the yardstick: a sub-filter may narrow the
    // list but not go beyond it. Two captions are then checked more closely.
    void opensEmptyAndEverySubFilterRuns()
    {
        REQUIRE_TESTDB(*m_db);
        auto dm = dataModule();
        TfrmActive list;
        list.SetDataModule(dm.get());
        // Stands in for the user's prompt: kind 14 gets the text "Title" and any other kind gets
        // no answer, so no caption in the loop waits for input.
        list.PromptSubFilter = [](int kind, const QString &, const QString &, const QString &) -> std::optional<QString> {
            return kind == 14 ? std::optional<QString>(QStringLiteral("Title")) : std::nullopt;
        };
        // Set up before the tab opens, so that a message box from any later step is caught and its
        // text kept.
        ModalWatcher watcher;
        list.FormActivate();
        QCOMPARE(list.adsMaster->RecordCount(), 0);
        list.SelectSubFilter(QStringLiteral("All"));
        const int stock = m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 "
                                                     "AND action_pending = 1 AND pickup_date IS NOT NULL").arg(m_demo)).toInt();
        // Keeps the test from passing on an empty pool, where 0 rows would equal 0 and every later
        // upper bound would hold by itself.
        QVERIFY(stock > 10);
        QCOMPARE(list.adsMaster->RecordCount(), stock);
        const QStringList captions{QStringLiteral("Waiting In Drop Zone"), QStringLiteral("No Title From Vendor or State"),
                                   QStringLiteral("Final Title In Not Sold"), QStringLiteral("Ready For Sale Not Sold"),
                                   QStringLiteral("Ready For Sale Not Next Auction"), QStringLiteral("Ready For Sale Not Any Future Auction"),
                                   QStringLiteral("Not In Any Auction"), QStringLiteral("Not In Any Future Auction"),
                                   QStringLiteral("Sold, Still On Lot"), QStringLiteral("Sold, Buyer Not Paid"),
                                   QStringLiteral("Missing Vendor Fee Plan"), QStringLiteral("Missing Representative Or Office"),
                                   QStringLiteral("Wrong VFP except manually set"), QStringLiteral("Wrong VFP manually set"),
                                   QStringLiteral("Wrong VFP ALL"), QStringLiteral("DPV 2nd Step Cars (100xxxxxx)"),
                                   QStringLiteral("Items have Scanned Document..."), QStringLiteral("Items have NO Scanned Document...")};
        for (const QString &caption : captions) {
            list.SelectSubFilter(caption);
            // The texts are not cleared between captions and need not be: a failed QVERIFY2 leaves
            // the slot, so the first message stops the loop and is reported with the caption that
            // caused it.
            QVERIFY2(watcher.texts.isEmpty(), qPrintable(caption + QStringLiteral(": ") + watcher.texts.join(QLatin1Char('\n'))));
            QVERIFY2(list.adsMaster->Active(), qPrintable(caption));
            // Only an upper bound, because this loop is about each condition running as SQL; a
            // caption may rightly list nothing.
            QVERIFY2(list.adsMaster->RecordCount() <= stock, qPrintable(caption));
        }
        // Sold vehicles still on the lot: the view's rows that the condition describes.
        list.SelectSubFilter(QStringLiteral("Sold, Still On Lot"));
        QCOMPARE(list.adsMaster->RecordCount(),
                 m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.v_pl_inventory WHERE pool_id = %1 AND sale_date IS NOT NULL "
                                            "AND offlot_date IS NULL").arg(m_demo)).toInt());
        // Not in the pool's next auction (today's in the demo): the vehicles of that auction drop out.
        list.SelectSubFilter(QStringLiteral("Ready For Sale Not Next Auction"));
        // This and the next check belong together. Vehicle 1002 is missing here but listed under
        // "Ready For Sale Not Sold", so it is the auction that takes it out and not a vehicle that
        // fails to be ready for sale.
        QVERIFY(!listedStockNumbers(list).contains(1002));
        list.SelectSubFilter(QStringLiteral("Ready For Sale Not Sold"));
        QVERIFY(listedStockNumbers(list).contains(1002));
    }

    // Two passes over the same list: first an ordinary session closes three selected vehicles, of
    // which one owes 125.50, then the same session with the administrator flag closes the one that
    // was kept.
    void markCompletedClosesTheBalancedAndKeepsTheUnbalanced()
    {
        REQUIRE_TESTDB(*m_db);
        const QList<qint64> stock{1015, 1016, 1017};
        // Storage the vendor has not paid leaves 1016 unbalanced.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 6, 'Storage', 125.50)")
                               .arg(idOf(m_demo, 1016))));
        auto dm = dataModule();
        TfrmActive list;
        list.SetDataModule(dm.get());
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("All"));
        selectStockNumbers(list, stock);
        // All three must be selected, as selectStockNumbers() skips numbers it does not find and
        // the counts below rely on three.
        QCOMPARE(list.gridMain->SelectedRows().size(), 3);
        QVERIFY(list.actMarkComplete->isEnabled());
        const int before = list.adsMaster->RecordCount();
        // Answers Yes to the question and also dismisses the refusal that follows, so trigger()
        // returns without a user.
        ModalWatcher watcher(QMessageBox::Yes);
        list.actMarkComplete->trigger();
        // The order and number of texts matter: one question for the whole selection, then one
        // refusal that names 1016. The two balanced vehicles close without a message of their own.
        QCOMPARE(watcher.texts, (QStringList{QStringLiteral("PREVENT selected car(s) from showing up in other tabs (Close car(s))?"),
                                             QStringLiteral("You CANNOT Close this UnBalanced Vehicle (Stock # 1016)!")}));
        // The test does not choose the sub-filter again, so the action itself has taken the two
        // closed rows out of the list.
        QCOMPARE(list.adsMaster->RecordCount(), before - 2);
        const QList<qint64> listed = listedStockNumbers(list);
        QVERIFY(listed.contains(1016));
        QVERIFY(!listed.contains(1015));
        QVERIFY(!listed.contains(1017));
        // Of the three selected rows one is still selected once the closed two are gone.
        QCOMPARE(list.gridMain->SelectedRows().size(), 1);
        // A closed vehicle needs both marks, action_pending at 0 and a closing date. The query
        // covers all three numbers and must find two, so the refused one has not been half closed.
        const QString closed = QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num IN (1015, 1016, 1017) "
                                              "AND action_pending = 0 AND closed_date IS NOT NULL").arg(m_demo);
        QCOMPARE(m_db->value(closed).toInt(), 2);
        // Each close also leaves a CLOSE_CAR event, one for 1015 and one for 1017.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'CLOSE_CAR' "
                                            "AND object_id IN (%1, %2)").arg(idOf(m_demo, 1015)).arg(idOf(m_demo, 1017))).toInt(),
                 2);

        // The administrator tier closes it all the same.
        dm->Session.IsAdmin = true;
        // The flag was changed on the data module the open list already uses, so no new form is
        // needed. Selecting again also runs UpdateActions() under the new tier.
        selectStockNumbers(list, {1016});
        // The texts add up over the watcher's life. Without clearing them the two from the first
        // pass would still count and the size below would be 3.
        watcher.texts.clear();
        list.actMarkComplete->trigger();
        // One text means that the question was asked and no refusal followed it.
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(!listedStockNumbers(list).contains(1016));
    }

    // Vehicle 1018 is put in an auction five days ahead and 1019 in one five days back. The same
    // action with the same reason must fail for the first and work for the second.
    void legalHoldWaitsForAnAuctionAhead()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 ahead = idOf(m_demo, 1018);
        const qint64 past = idOf(m_demo, 1019);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, the_date) VALUES (%1, sysdate() + 5), (%1, sysdate() - 5)")
                               .arg(m_demo)));
        // The auctions are found again by date: later than four days ahead catches the one at +5,
        // and between six and four days back catches the one at -5. Should the demo data hold
        // another auction in those ranges, max(id) settles on a single one.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id) "
                                          "SELECT max(id), %1 FROM quendrix.pl_auction WHERE pool_id = %3 AND the_date > sysdate() + 4 "
                                          "UNION ALL SELECT max(id), %2 FROM quendrix.pl_auction WHERE pool_id = %3 "
                                          "AND the_date < sysdate() - 4 AND the_date > sysdate() - 6")
                               .arg(ahead).arg(past).arg(m_demo)));
        auto dm = dataModule();
        TfrmActive list;
        list.SetDataModule(dm.get());
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("All"));
        ScriptedInteraction user;
        // Scripts the reason for the hold. It comes back further down in the vehicle's comment as
        // "LEGAL HOLD : court order".
        user.answer(QString(), QStringLiteral("court order"));
        selectStockNumbers(list, {1018});
        QVERIFY(list.actSetLegalHold->isEnabled());
        list.actSetLegalHold->trigger();
        QCOMPARE(user.told().size(), 1);
        // Only the fixed start is compared, since the auction's date moves with the day the test
        // runs.
        QVERIFY2(user.told().first().startsWith(QLatin1String("You cannot Set Legal Hold as this Vehicle is in Auction on ")),
                 qPrintable(user.told().first()));
        // A vehicle that never had a hold may store NULL here, so nvl() lets NULL and 0 both count
        // as no hold.
        QCOMPARE(m_db->value(QStringLiteral("SELECT nvl(legal_hold, 0) FROM quendrix.pl_inventory WHERE id = %1").arg(ahead)).toInt(), 0);

        // Drops the refusal told for 1018, so that an empty list below speaks for 1019 alone. The
        // scripted reason still serves after this call, as the stored comment shows.
        user.clear();
        selectStockNumbers(list, {1019});
        list.actSetLegalHold->trigger();
        QCOMPARE(user.told(), QStringList());
        QCOMPARE(m_db->value(QStringLiteral("SELECT legal_hold FROM quendrix.pl_inventory WHERE id = %1").arg(past)).toInt(), 1);
        QCOMPARE(m_db->value(QStringLiteral("SELECT private FROM quendrix.pl_inventory_comment WHERE assignment_id = %1 "
                                            "AND cmts = 'LEGAL HOLD : court order'").arg(past)).toInt(),
                 0);
        // The list shows the hold at once, and the action turns to clearing it.
        QVERIFY(list.actClearLegalHold->isEnabled());
        // The test does not call UpdateActions() after the trigger, so the two actions must
        // already have changed places when trigger() returns.
        QVERIFY(!list.actSetLegalHold->isEnabled());
    }

    // No form takes part here. The statements go to the database as plain SQL, so a refusal cannot
    // come from a check in the client.
    void theDatabaseRefusesAnUnbalancedClose()
    {
        REQUIRE_TESTDB(*m_db);
        const qint64 unbalanced = idOf(m_demo, 1020);
        const qint64 balanced = idOf(m_demo, 1028);
        // A tow the vendor has not paid: the balance comes from the vehicle's money, not from a
        // stored figure a session could leave at 0.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 5, 'Tow', 40)")
                               .arg(unbalanced)));
        // One statement for every session below, with only the id filled in. What differs from
        // call to call is the pool, the tier or the vehicle.
        const QString close = QStringLiteral("UPDATE quendrix.pl_inventory SET action_pending = 0, closed_date = sysdate() WHERE id = %1");
        // Reads the state over the test's own connection and not as the session under test: 1 is
        // still open, 0 is closed.
        const auto open = [this](qint64 id) {
            return m_db->value(QStringLiteral("SELECT action_pending FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt();
        };

        // An ordinary session of the pool: refused, however the statement is written.
        QVERIFY(asSession(m_demo, false, close.arg(unbalanced)).contains(QLatin1String("You CANNOT Close this UnBalanced Vehicle")));
        // Sets the balance to 0 and closes in a single statement. Any error text will do, as the
        // test does not fix which of the two changes is turned down first.
        QVERIFY(!asSession(m_demo, false, QStringLiteral("UPDATE quendrix.pl_inventory SET fin_result = 0, action_pending = 0 WHERE id = %1")
                                              .arg(unbalanced))
                     .isEmpty());
        // Clearing the balance alone must fail as well, otherwise two statements in a row could do
        // what one may not.
        QVERIFY(asSession(m_demo, false, QStringLiteral("UPDATE quendrix.pl_inventory SET fin_result = 0 WHERE id = %1").arg(unbalanced))
                    .contains(QLatin1String("balance")));
        QCOMPARE(open(unbalanced), 1);
        // A balanced vehicle closes.
        QCOMPARE(asSession(m_demo, false, close.arg(balanced)), QString());
        QCOMPARE(open(balanced), 0);
        // A hostile session of another pool does not even reach the vehicle.
        QCOMPARE(asSession(m_west, true, close.arg(unbalanced)), QString());
        // An UPDATE that matches no row is not an error in SQL, so the empty error text proves
        // nothing by itself. The state has to be read to see that the other pool's administrator
        // changed nothing.
        QCOMPARE(open(unbalanced), 1);
        // The pool's administrator tier may close it.
        QCOMPARE(asSession(m_demo, true, close.arg(unbalanced)), QString());
        // The same statement on the same vehicle was refused at the start of this test; only the
        // administrator flag is different now.
        QCOMPARE(open(unbalanced), 0);
    }
};

} // namespace tst_inventorytab_db

// The Q_OBJECT class is declared in this .cpp, so its meta-object code has to be included below;
// without it the program does not link.
QTEST_MAIN(tst_inventorytab_db::TestInventoryTabDb)
#include "tst_inventorytab_db.moc"
