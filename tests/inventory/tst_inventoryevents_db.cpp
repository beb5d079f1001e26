// The events of a vehicle against the schema, as a clerk's session of the vehicle's pool: a new
// event is stored as its editor opens and goes again on Cancel; the default events of the
// vendor's and the buyer's company are added once each, finished where the group says so, and
// refused with a reason when there is no group or no buyer; a session of another pool adds
// nothing to the vehicle, whichever function it calls.
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "inventory/inventoryevents.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_inventoryevents_db {

class TestInventoryEventsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    qint64 count(const QString &where)
    {
        return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_event WHERE ") + where).toLongLong();
    }
    // Runs the statement on a session of the pool; the database's refusal, or empty.
    QString asSession(int pool, const QString &sql)
    {
        QString error;
        {
            QSqlDatabase session = m_db->openSession(QStringLiteral("events_session"), QStringLiteral("zelto_session_user"), pool, false);
            QSqlQuery q(session);
            if (!session.isOpen())
                error = QStringLiteral("no session");
            else if (!q.exec(sql))
                error = q.lastError().databaseText();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("events_session"));
        return error;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        for (const char *sql : {
                 "INSERT INTO pl_domain (id, name) VALUES (801, 'Vendors')",
                 "INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id) VALUES (3, 'P3', 'Pool three', 801, 801), "
                 "(4, 'P4', 'Pool four', 801, 801)",
                 "INSERT INTO pl_company (id, domain_id, code, name) VALUES (901, 801, 'V1', 'Acme Insurance'), "
                 "(903, 801, 'B1', 'Best Autos'), (905, 801, 'V2', 'No Group Mutual')",
                 "INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (902, 901, 1, 'Claims'), (904, 903, 6, 'Owner'), "
                 "(906, 905, 1, 'Claims')",
                 "INSERT INTO qx_string (id, stringtype, skey, sdesc, svalue, svalue1) VALUES "
                 "(90071, 42, '*', 'Keys Copied', 'KEYS', 'VENDOR'), (90072, 42, '*', 'Buyer Delivery', 'DLVR', 'BUYER'), "
                 "(90073, 42, '*', 'Vehicle Received', 'RCV', 'VENDOR')",
                 "INSERT INTO pl_event_group (id, pool_id, name, type) VALUES (9081, 3, 'Intake', 'VENDOR'), (9082, 3, 'Release', 'BUYER')",
                 "INSERT INTO pl_event_group_detail (group_id, event_id, finished) VALUES (9081, 90071, 0), (9081, 90073, 1), (9082, 90072, 0)",
                 "UPDATE pl_company SET vendor_event_group_id = 9081 WHERE id = 901",
                 "UPDATE pl_company SET buyer_event_group_id = 9082 WHERE id = 903",
                 "INSERT INTO pl_inventory (id, pool_id, ctrl_num, filing_id, buyer_id) VALUES "
                 "(501, 3, 1001, 902, 904), (502, 3, 1002, 902, NULL), (503, 3, 1003, 906, 904), (601, 4, 2001, 902, 904)"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));
    }
    void init()
    {
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM pl_inventory_event")));
    }

    // What each default-event call adds for the pool's clerk, and what it refuses.
    void defaultEvents_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("finished");
        QTest::newRow("vendor") << QStringLiteral("create_vendor_events(501)") << QString() << QStringLiteral("90071")
                                << QStringLiteral("90073");
        QTest::newRow("buyer") << QStringLiteral("create_buyer_events(501)") << QString() << QStringLiteral("90072") << QString();
        QTest::newRow("no buyer") << QStringLiteral("create_buyer_events(502)") << QStringLiteral("This vehicle has no buyer")
                                  << QString() << QString();
        QTest::newRow("vendor without a group") << QStringLiteral("create_vendor_events(503)")
                                                << QStringLiteral("has no vendor event group") << QString() << QString();
        QTest::newRow("another pool's vehicle") << QStringLiteral("create_vendor_events(601)")
                                                << QStringLiteral("not a vehicle of this pool") << QString() << QString();
    }
    void defaultEvents()
    {
        QFETCH(QString, call);
        QFETCH(QString, refusal);
        QFETCH(QString, open);
        QFETCH(QString, finished);
        const QString sql = QStringLiteral("SELECT pkg_pl_events.") + call;
        const QString error = asSession(3, sql);
        if (!refusal.isEmpty()) {
            QVERIFY2(error.contains(refusal), qPrintable(error));
            QCOMPARE(count(QStringLiteral("true")), qint64(0));
            return;
        }
        QCOMPARE(error, QString());
        const auto ids = [this](const char *condition) {
            return m_db->value(QStringLiteral("SELECT coalesce(string_agg(event_id::text, ',' ORDER BY event_id), '') "
                                              "FROM quendrix.pl_inventory_event WHERE inventory_id = 501 AND ")
                               + QLatin1String(condition))
                .toString();
        };
        QCOMPARE(ids("date_finished IS NULL"), open);
        QCOMPARE(ids("date_finished IS NOT NULL"), finished);
        // Asked again, nothing the vehicle holds is added twice.
        const qint64 before = count(QStringLiteral("true"));
        QCOMPARE(asSession(3, sql), QString());
        QCOMPARE(count(QStringLiteral("true")), before);
    }

    // A session of another pool adds nothing to the vehicle, neither through the package's
    // entry points nor its inner step, and cannot write its events directly.
    void anotherPoolAddsNothing()
    {
        QVERIFY(asSession(4, QStringLiteral("SELECT pkg_pl_events.create_vendor_events(501)")).contains(QLatin1String("not a vehicle of this pool")));
        QVERIFY(asSession(4, QStringLiteral("SELECT pkg_pl_events.create_buyer_events(501)")).contains(QLatin1String("not a vehicle of this pool")));
        QCOMPARE(asSession(4, QStringLiteral("SELECT pkg_pl_events.add_group_events(501, 9081, 'VENDOR')")), QString());
        QVERIFY(!asSession(4, QStringLiteral("INSERT INTO pl_inventory_event (inventory_id, event_id) VALUES (501, 90071)")).isEmpty());
        QCOMPARE(count(QStringLiteral("true")), qint64(0));
        // Its own vehicle does not take the other pool's group either.
        QCOMPARE(asSession(4, QStringLiteral("SELECT pkg_pl_events.add_group_events(601, 9081, 'VENDOR')")), QString());
        QCOMPARE(count(QStringLiteral("true")), qint64(0));
    }

    // The window as the pool's clerk: "Add" stores the event as its editor opens, Cancel takes it
    // away, OK keeps it with the chosen event and the list moves to it; the vendor defaults come
    // from the server.
    void windowAddsCancelsAndKeeps()
    {
        {
            Dm dm(m_db->openSession(QStringLiteral("events_window"), QStringLiteral("zelto_session_user"), 3, false));
            dm.DataAccessEnabled = true;
            TSession session = dm.Session;
            session.PoolId = 3;
            session.LoginDomain = QStringLiteral("P3");
            dm.SetSession(session);
            TfrmEditEvents window(nullptr, &dm);
            window.Id = 501;
            window.show();
            QVERIFY(window.adsMaster->Active());
            QCOMPARE(window.adsMaster->RecordCount(), 0);

            ModalWatcher watcher;
            qint64 storedWhileOpen = -1;
            bool keep = false;
            watcher.onDialog = [&](QWidget *dialog) {
                if (dialog != window.frmEditEvent)
                    return;
                storedWhileOpen = count(QStringLiteral("inventory_id = 501"));
                TfrmEditEvent &editor = *window.frmEditEvent;
                if (!keep) {
                    editor.btnCancel->click();
                    return;
                }
                int item = -1;
                for (int i = 0; i < editor.cmbEventName->count(); ++i)
                    item = editor.cmbEventName->itemData(i).toLongLong() == 90073 ? i : item;
                editor.cmbEventName->setCurrentIndex(item);
                Q_EMIT editor.cmbEventName->activated(item);
                editor.btnOk->click();
            };
            window.actAddEvent->trigger();
            QCOMPARE(storedWhileOpen, qint64(1));
            QCOMPARE(count(QStringLiteral("inventory_id = 501")), qint64(0));

            keep = true;
            window.actAddEvent->trigger();
            QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(QLatin1Char('\n'))));
            QCOMPARE(count(QStringLiteral("inventory_id = 501 AND event_id = 90073 AND date_requested = trunc(sysdate())")), qint64(1));
            QCOMPARE(window.adsMaster->RecordCount(), 1);
            QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("event_code"))->AsString(), QStringLiteral("RCV"));
            QVERIFY(window.actMarkFinished->isEnabled());

            watcher.setAnswer(QMessageBox::Yes);
            window.actAddVendorEvents->trigger();
            QVERIFY2(watcher.texts.size() == 1, qPrintable(watcher.texts.join(QLatin1Char('\n'))));
            // 90073 was there already; 90071 joins it.
            QCOMPARE(window.adsMaster->RecordCount(), 2);
            window.actAddBuyerEvents->trigger();
            QCOMPARE(window.adsMaster->RecordCount(), 3);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("events_window"));
    }
};

} // namespace tst_inventoryevents_db

QTEST_MAIN(tst_inventoryevents_db::TestInventoryEventsDb)
#include "tst_inventoryevents_db.moc"
