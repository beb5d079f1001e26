// Closing an unbalanced vehicle against the running application server: a clerk's statement is
// refused by the server whatever the client checked, so is clearing the balance first, an
// administrator of another pool does not reach the vehicle, and the pool's administrator
// closes it. The Inventory tab's "Mark Completed" tells the clerk and keeps the vehicle.
#include "appserverprocess.h"
#include "loginsession.h"
#include "common/money.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/inventorytab.h"
#include "modalwatcher.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QItemSelectionModel>
#include <QStandardPaths>
#include <QTest>

namespace tst_inventorytab_e2e {

namespace {

// The vehicles belong to the first pool. The second is there only to give the stranger an
// administrator's login somewhere else.
const QString kDomain = QStringLiteral("INVE2E");
const QString kOther = QStringLiteral("INVE2EX");
} // namespace

// Two ways lead to the same data: the three logins send their statements through the application
// server, while m_db writes the test's vehicles and reads the results directly. What a client is
// told is therefore checked against what is really stored.
class TestInventoryTabE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Declared after the database and before the logins. Members are destroyed in reverse order,
    // so the logins go first and the database last, as in cleanupTestCase().
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_clerk;
    std::unique_ptr<ConnectionDm> m_admin;
    std::unique_ptr<ConnectionDm> m_stranger;
    qint64 m_pool = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }

    // A vehicle in stock with charges its vendor has not paid (none for a balanced one).
    qint64 vehicle(const QString &charges)
    {
        // The stock number is one above the highest in the table, or 501 when the table is empty,
        // so repeated calls do not collide. A pending action and a pickup three days ago put the
        // vehicle in stock. RETURNING hands back the id in the same step.
        const qint64 id = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, action_pending, pickup_date) "
                                               "VALUES (%1, (SELECT nvl(max(ctrl_num), 500) + 1 FROM quendrix.pl_inventory), 'Ford', 1, "
                                               "sysdate() - 3) RETURNING id")
                                    .arg(m_pool))
                              .toLongLong();
        // Money only decides whether a charge is needed; the text itself goes into the SQL.
        // "310.25" adds one Tow charge of that amount, while "0" adds no row and leaves the
        // vehicle balanced.
        if (!Money::fromDecimalText(charges).value_or(Money()).isZero())
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                      "VALUES (%1, 5, 'Tow', %2)")
                           .arg(id)
                           .arg(charges));
        return id;
    }

    // Reads past the server, so the answer does not depend on what any login may see.
    int pending(qint64 id) { return value(QStringLiteral("SELECT action_pending FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(); }

    // The administrator flag is passed separately and has to fit the role the user was created
    // with: false for the Clerk, true for both Pool Admins. An empty result is caught by the
    // QVERIFY after each call.
    std::unique_ptr<ConnectionDm> login(const QString &domain, const QString &user, int userId, bool admin)
    {
        const int pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = '%1'").arg(domain)).toInt();
        return LoginSession(*m_server, domain, user, kPassword, userId, pool, admin);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Starts without the demo template, since each test makes the vehicles it needs with
        // vehicle().
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        const int clerkId = AppServerProcess::createUser(*m_db, kDomain, QStringLiteral("ivy"), kPassword, QStringLiteral("Clerk"),
                                                         true, &error);
        QVERIFY2(clerkId > 0, qPrintable(error));
        const int adminId = AppServerProcess::createUser(*m_db, kDomain, QStringLiteral("ida"), kPassword,
                                                         QStringLiteral("Pool Admin"), true, &error);
        QVERIFY2(adminId > 0, qPrintable(error));
        const int strangerId = AppServerProcess::createUser(*m_db, kOther, QStringLiteral("xena"), kPassword,
                                                            QStringLiteral("Pool Admin"), true, &error);
        QVERIFY2(strangerId > 0, qPrintable(error));
        // vehicle() writes this id into each row it makes, which ties the vehicles to the pool of
        // the clerk and its administrator.
        m_pool = value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = '%1'").arg(kDomain)).toLongLong();

        // The server gets the same database that m_db reads, and the users are already in it when
        // the logins begin.
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        // Has its place between the start of the server and the first login. ForgetTestServer()
        // takes it back in cleanupTestCase().
        TrustTestServer(*m_server);
        SetAppName(QStringLiteral("Zelto"));
        m_clerk = login(kDomain, QStringLiteral("ivy"), clerkId, false);
        QVERIFY(m_clerk);
        m_admin = login(kDomain, QStringLiteral("ida"), adminId, true);
        QVERIFY(m_admin);
        m_stranger = login(kOther, QStringLiteral("xena"), strangerId, true);
        QVERIFY(m_stranger);
    }

    void cleanupTestCase()
    {
        // The logins go before the server they talk to, and the server before its database.
        // Resetting an empty pointer does nothing, so this also works when initTestCase() stopped
        // halfway.
        m_clerk.reset();
        m_admin.reset();
        m_stranger.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    void unbalancedCloseIsRefusedByTheServer()
    {
        const qint64 id = vehicle(QStringLiteral("310.25"));
        ParamList params;
        params.add(QStringLiteral("id"), id);
        // nvl() keeps a closing date that is already there and otherwise sets today without a time
        // of day.
        const QString close = QStringLiteral("update pl_inventory set action_pending=0, closed_date=nvl(closed_date,trunc(sysdate())) "
                                             "where id=:id");
        QVERIFY(!m_clerk->ExecSQL(close, params));
        QVERIFY2(m_clerk->LastSQLError().contains(QStringLiteral("You CANNOT Close this UnBalanced Vehicle")),
                 qPrintable(m_clerk->LastSQLError()));
        // Clearing the balance on the way is the accounting's, not the session's.
        QVERIFY(!m_clerk->ExecSQL(QStringLiteral("update pl_inventory set fin_result=0, action_pending=0 where id=:id"), params));
        QVERIFY(!m_clerk->ExecSQL(QStringLiteral("update pl_inventory set fin_result=0 where id=:id"), params));
        QCOMPARE(pending(id), 1);
        // Another pool's administrator does not reach the vehicle at all.
        m_stranger->ExecSQL(close, params);
        // The stranger's ExecSQL() result is left unchecked on purpose of this line: a statement
        // that matches no row need not fail, so only the stored state tells.
        QCOMPARE(pending(id), 1);
        // The pool's administrator tier closes it.
        QVERIFY2(m_admin->ExecSQL(close, params), qPrintable(m_admin->LastSQLError()));
        QCOMPARE(pending(id), 0);
        // A balanced vehicle is the clerk's to close.
        const qint64 balanced = vehicle(QStringLiteral("0"));
        // Puts the second vehicle's id in place of the first, so the very same statement is sent
        // again.
        params.set(QStringLiteral("id"), balanced);
        // The clerk was refused with this statement above; now only the vehicle's balance differs.
        QVERIFY2(m_clerk->ExecSQL(close, params), qPrintable(m_clerk->LastSQLError()));
        QCOMPARE(pending(balanced), 0);
    }

    // The same action as a user would trigger it, with the clerk's server login as the list's data
    // module. The form's behaviour and the stored result are both checked.
    void markCompletedThroughTheServer()
    {
        const qint64 unbalanced = vehicle(QStringLiteral("12.50"));
        const qint64 balanced = vehicle(QStringLiteral("0"));
        TfrmActive list;
        list.SetDataModule(m_clerk.get());
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("All"));
        // A lower bound, because a vehicle left open by an earlier slot would be listed too.
        QVERIFY(list.adsMaster->RecordCount() >= 2);
        list.gridMain->clearSelection();
        // The rows are matched by id, as vehicle() returns ids and the test never learns the stock
        // numbers.
        const int idColumn = list.adsMaster->FieldByName(QStringLiteral("id"))->Index();
        for (int row = 0; row < list.adsMaster->RecordCount(); ++row) {
            const qint64 id = list.adsMaster->CellValue(row, idColumn).toLongLong();
            if (id == unbalanced || id == balanced) {
                // Rows count from 0 and records from 1, hence the added 1.
                list.adsMaster->SetRecNo(row + 1);
                list.gridMain->selectionModel()->select(list.gridMain->model()->index(row, 0),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
        list.UpdateActions();
        ModalWatcher watcher(QMessageBox::Yes);
        list.actMarkComplete->trigger();
        // One confirmation and one refusal; the balanced vehicle adds no text.
        QCOMPARE(watcher.texts.size(), 2);
        QVERIFY(watcher.texts.last().startsWith(QLatin1String("You CANNOT Close this UnBalanced Vehicle")));
        QCOMPARE(pending(unbalanced), 1);
        QCOMPARE(pending(balanced), 0);
        // The event must carry the vehicle's pool as well as its id.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'CLOSE_CAR' AND object_id = %1 "
                                      "AND pool_id = %2").arg(balanced).arg(m_pool)).toInt(),
                 1);
    }
};

} // namespace tst_inventorytab_e2e

// Provides main() with the application object that the form and its grid need.
QTEST_MAIN(tst_inventorytab_e2e::TestInventoryTabE2e)
#include "tst_inventorytab_e2e.moc"
