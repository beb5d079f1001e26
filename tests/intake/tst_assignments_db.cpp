// The Assignments tab against the schema with the demo data: every sub-filter runs as
// PostgreSQL, "Not Dispatched" leaves out a release dated tomorrow, clearing a dispatch clears
// its date and driver, a release is marked and unmarked with its comment, and moving an
// assignment to a sister pool is the server's: refused to an ordinary session and outside the
// vendor domain, done with the target pool's next stock number for a privileged one.
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "intake/newassignment.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "inventoryrecorder.h"
#include "testdb.h"

#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_assignments_db {

namespace {

QList<qint64> listedIds(const TfrmChildCarData &list)
{
    QList<qint64> ids;
    const int column = list.adsMaster->FieldByName(QStringLiteral("id"))->Index();
    for (int row = 0; row < list.adsMaster->RecordCount(); ++row)
        ids << list.adsMaster->CellValue(row, column).toLongLong();
    return ids;
}

} // namespace

class TestAssignmentsDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    int m_demo = 0, m_west = 0, m_domain = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }

    // Runs a statement as a session of the pool (privileged or not) on its own connection;
    // the error text, or empty.
    QString asSession(int poolId, bool admin, const QString &sql)
    {
        return m_db->execAsSession(poolId, 1, QStringLiteral("clerk"), admin, sql);
    }

    std::unique_ptr<Dm> dataModule()
    {
        auto dm = std::make_unique<Dm>(m_db->connection());
        dm->DataAccessEnabled = true;
        TSession session = dm->Session;
        session.PoolId = m_demo;
        session.LoginDomain = QStringLiteral("DEMO");
        session.VendorDomainId = m_domain;
        dm->SetSession(session);
        return dm;
    }

    qint64 assignment(const QString &columns = QString(), const QString &values = QString())
    {
        return value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending, claim_num%1) VALUES "
                                    "(%2, (SELECT n.result FROM quendrix.pl_get_next_ctrl_num(%2) n), 1, 'CL-77'%3) RETURNING id")
                         .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns)
                         .arg(m_demo)
                         .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values))
            .toLongLong();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_demo = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_west = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMOW'")).toInt();
        m_domain = value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_demo)).toInt();
    }

    void subFiltersRunAndNotDispatchedWaitsForTheRelease()
    {
        const qint64 today = assignment(QStringLiteral("release_date"), QStringLiteral("trunc(sysdate())"));
        const qint64 tomorrow = assignment(QStringLiteral("release_date"), QStringLiteral("trunc(sysdate()) + 1"));
        const qint64 dispatched = assignment(QStringLiteral("release_date, dispatch_date"), QStringLiteral("trunc(sysdate()), sysdate()"));
        auto dm = dataModule();
        TfrmNewAssignment list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        const int waiting = value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE pool_id = %1 AND action_pending = 1 "
                                                 "AND pickup_date IS NULL").arg(m_demo)).toInt();
        list.SelectSubFilter(QStringLiteral("All"));
        QCOMPARE(list.adsMaster->RecordCount(), waiting);
        for (const char *caption : {"All Items", "Vehicle Items", "Non-Vehicle Items", "Not Released", "Released",
                                    "Not Scheduled Items", "Scheduled Items", "Scheduled Not Dispatched", "Scheduled and Dispatched",
                                    "Dispatched", "Early Towing", "Has New Notes", "Needs Attention", "Missing Vendor Fee Plan",
                                    "Missing Representative Or Office", "Wrong VFP except manually set", "Wrong VFP manually set",
                                    "Wrong VFP ALL"}) {
            list.SelectSubFilter(QLatin1String(caption));
            QVERIFY2(list.adsMaster->Active(), caption);
            QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'\n')));
        }
        list.SelectSubFilter(QStringLiteral("Not Dispatched"));
        const QList<qint64> listed = listedIds(list);
        QVERIFY(listed.contains(today));
        QVERIFY(!listed.contains(tomorrow));
        QVERIFY(!listed.contains(dispatched));
        list.SelectSubFilter(QStringLiteral("Missing Representative Or Office"));
        QVERIFY(listedIds(list).contains(today));
    }

    // The intake entries of the "Action" menu come after the list's add and edit items, the
    // sister pools after "Clear Grid Layout...", the status submenus after the arbitration
    // items, each once; the "Do" popup offers no bids.
    void actionMenuHoldsTheIntakeEntries()
    {
        auto dm = dataModule();
        TfrmNewAssignment list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        QStringList captions;
        for (QAction *entry : list.MainMenu1->actions())
            captions << (entry->isSeparator() ? QStringLiteral("-") : QString(entry->text()).remove(u'&'));
        const auto after = [&captions](const QString &caption, qsizetype count) {
            const qsizetype at = captions.indexOf(caption);
            return at < 0 ? QStringList() : captions.mid(at + 1, count);
        };
        QCOMPARE(after(QStringLiteral("Add..."), 10),
                 QStringList({"New Assignment Wizard...", "Create Empty Assignments...", "-", "Pickup Schedule...",
                              "Pickup Schedule Settings...", "-", "Accept Assignment...", "Mark Car Released...",
                              "Mark Car Dispatched", "Mark Car Picked Up..."}));
        QCOMPARE(after(QStringLiteral("Clear Grid Layout..."), 1), QStringList{"Transfer To"});
        QCOMPARE(after(QStringLiteral("Arbitration"), 5),
                 QStringList({"Never Picked Ups", "Returns", "Abandonments", "Set Internal Status...", "-"}));
        for (const char *caption : {"Mark Car Dispatched", "Never Picked Ups", "Returns", "Abandonments", "Transfer To",
                                    "Set Internal Status...", "Accept Assignment..."})
            QVERIFY2(captions.count(QLatin1String(caption)) == 1, caption);
        for (QAction *entry : list.MainMenu1->actions()) {
            if (entry->menu() && entry->text() == QLatin1String("Abandonments")) {
                QStringList inside;
                for (QAction *item : entry->menu()->actions())
                    inside << (item->isSeparator() ? QStringLiteral("-") : item->text());
                QCOMPARE(inside, QStringList({"Set Abandonment Date...", "Clear Abandonment Date...", "-", "Set Application Date...",
                                              "Clear Application Date..."}));
            }
        }
        Q_EMIT list.popDo->aboutToShow();
        bool placeBid = false;
        for (QAction *entry : list.popDo->actions()) {
            if (entry->menu() && entry->text() == QLatin1String("Place Bid")) {
                placeBid = true;
                QVERIFY(!entry->isEnabled());
            }
        }
        QVERIFY(placeBid);
    }

    // Found by its stock number and picked up, the vehicle leaves the list: the list then has
    // no current vehicle, so F2 opens nothing and the panel shows nothing, rather than the
    // vehicle on legal hold the list's rows still hold out of sight.
    void pickedUpVehicleLeavesNoCurrentVehicle()
    {
        const qint64 held = assignment(QStringLiteral("legal_hold"), QStringLiteral("1"));
        const qint64 picked = assignment();
        auto dm = dataModule();
        TfrmNewAssignment list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher;
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("All"));
        QVERIFY(listedIds(list).contains(held));
        list.ApplyMenuFilter(101, value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(picked)).toString());
        QCOMPARE(list.CurrentId().value_or(0), picked);
        list.MarkPickedUp = [](qint64) { return int(ModalResult::Ok); };
        InventoryRecorder windows;
        list.UpdateActions();
        list.actMarkPickedUp->trigger();
        list.actEdit->trigger();
        QVERIFY(!listedIds(list).contains(picked));
        QVERIFY(!list.CurrentId());
        QVERIFY(!list.actEdit->isEnabled());
        QCOMPARE(windows.asked, QStringList{});
        QVERIFY(!list.adsDetail->Active());
    }

    void clearDispatchAndReleaseBothWays()
    {
        const qint64 id = assignment(QStringLiteral("dispatch_date, dispatch_driver"), QStringLiteral("sysdate(), 'Ray Castillo'"));
        auto dm = dataModule();
        TfrmNewAssignment list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("All"));
        QVERIFY(list.LocateCar(id));
        list.ClearDispatch();
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1 AND dispatch_date IS NULL AND "
                                      "dispatch_driver IS NULL").arg(id)).toInt(), 1);
        // Again: the vehicle is no longer dispatched, which is said.
        list.ClearDispatch();
        QCOMPARE(watcher.texts.last(), QStringLiteral("The Vehicle is not Marked As Dispatched!!!"));

        ScriptedInteraction user;
        user.answer(QStringLiteral("Please enter comment"), QStringLiteral("vendor called"));
        list.MarkReleased();
        QVERIFY(!value(QStringLiteral("SELECT release_date FROM quendrix.pl_inventory WHERE id = %1").arg(id)).isNull());
        QVERIFY(!list.adsMaster->FieldByName(QStringLiteral("release_date"))->IsNull());
        list.MarkReleased();
        QVERIFY(value(QStringLiteral("SELECT release_date FROM quendrix.pl_inventory WHERE id = %1").arg(id)).isNull());
        QCOMPARE(user.titles, (QStringList{QStringLiteral("Mark Car As Released"), QStringLiteral("UnMark Car As Released")}));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_comment WHERE assignment_id = %1 AND "
                                      "cmts = 'Car Released : vendor called'").arg(id)).toInt(), 2);
        // A cancelled prompt changes nothing.
        ScriptedInteraction cancelling;
        cancelling.answer(QStringLiteral("Please enter comment"), QVariant());
        list.MarkReleased();
        QVERIFY(value(QStringLiteral("SELECT release_date FROM quendrix.pl_inventory WHERE id = %1").arg(id)).isNull());
    }

    void transferIsTheServersAndChecked()
    {
        const qint64 id = assignment();
        const QString transfer = QStringLiteral("SELECT octrlnum FROM pl_transfer_assignment(%1, %2)").arg(id);
        // A pool of other vendors and the own pool are refused, for an ordinary session as for
        // an administrator.
        const int stranger = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) SELECT 'XFER', "
                                                  "'Other vendors', id FROM quendrix.pl_domain WHERE name = 'Demo Buyers' RETURNING id"))
                                 .toInt();
        QVERIFY(stranger > 0);
        for (const bool admin : {false, true}) {
            QVERIFY(asSession(m_demo, admin, transfer.arg(stranger)).contains(QLatin1String("same vendors")));
            QVERIFY(asSession(m_demo, admin, transfer.arg(m_demo)).contains(QLatin1String("same vendors")));
        }
        // Another pool's session cannot move this pool's vehicle back and forth.
        QVERIFY(asSession(m_west, true, QStringLiteral("SELECT octrlnum FROM pl_transfer_assignment(%1, %2)").arg(id).arg(m_demo))
                    .contains(QLatin1String("not one of this auction")));
        QCOMPARE(value(QStringLiteral("SELECT pool_id FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(), m_demo);

        // Through the tab, as any user of the pool (the menu is every user's): the row leaves the
        // list, the vehicle keeps its id and takes the sister pool's next stock number.
        const qint64 next = value(QStringLiteral("SELECT ctrl_num + 1 FROM quendrix.pl_pool WHERE id = %1").arg(m_west)).toLongLong();
        auto dm = dataModule();
        TfrmNewAssignment list;
        list.SetDataModule(dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("All"));
        QVERIFY(list.mnuTransferTo);
        // The sister pools of the vendor domain by name: the west pool and the whole-car pool.
        QCOMPARE(list.mnuTransferTo->actions().size(), 2);
        QCOMPARE(list.mnuTransferTo->actions().first()->data().toInt(), m_west);
        QVERIFY(list.LocateCar(id));
        QVERIFY(m_db->exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'clerk', %1, 'X', 1, false)").arg(m_demo)));
        list.TransferToPool(m_west, QStringLiteral("Demo Auto Pool West"));
        QVERIFY(!listedIds(list).contains(id));
        QCOMPARE(value(QStringLiteral("SELECT pool_id FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(), m_west);
        QCOMPARE(value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toLongLong(), next);
        QVERIFY(watcher.texts.last().contains(QStringLiteral("New auction Stock # is %1.").arg(next)));

        // A refused transfer is shown and the row stays.
        const qint64 kept = assignment();
        list.RefreshList(false);
        QVERIFY(list.LocateCar(kept));
        list.TransferToPool(stranger, QStringLiteral("Other vendors"));
        QVERIFY(listedIds(list).contains(kept));
        QVERIFY(watcher.texts.last().contains(QLatin1String("same vendors")));
    }
};

} // namespace tst_assignments_db

QTEST_MAIN(tst_assignments_db::TestAssignmentsDb)
#include "tst_assignments_db.moc"
