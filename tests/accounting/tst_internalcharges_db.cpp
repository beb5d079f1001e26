// A vehicle's internal charges against the database: a tow in added from the charges window
// with the vehicle's tow fee and advance charges copied into its lines; scanned pickup and
// delivery labels that fill only the next empty date and then offer to move the vehicle; the
// charge-line names of the record's kind with their accounts; paid records read only and kept,
// by the database too; and a session of another pool that can neither see nor touch the pool's
// records.
#include "accounting/internalchargeeditors.h"
#include "accounting/internalcharges.h"
#include "common/money.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/controls/dbnavigator.h"
#include "frame/datamodule/astaclientdataset.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_internalcharges_db {

class TestInternalChargesDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_pool = 0;
    int m_domain = 0;
    qint64 m_yardA = 0, m_yardB = 0, m_tower = 0, m_office = 0;

    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }
    QString text(const QString &sql) { return m_db->value(sql).toString(); }

    qint64 vehicle(qint64 yard, const QString &towFee = QStringLiteral("NULL"))
    {
        return insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, location_id, filing_id, tow_fee, dispatch_driver, "
                                     "dispatch_date, pickup_date, lot_row, lot_slot) VALUES (%1, %2, %3, %4, 'Acme Towing', "
                                     "'2026-03-02 08:30', '2026-03-03 10:00', 'A', '7')")
                          .arg(m_pool)
                          .arg(yard)
                          .arg(m_office)
                          .arg(towFee));
    }

    qint64 record(qint64 car, int kind, const QString &pickup = QStringLiteral("NULL"), const QString &delivery = QStringLiteral("NULL"),
                  const QString &paid = QStringLiteral("NULL, NULL"))
    {
        return insert(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal (inventory_id, type_id, request_date, pickup_date, "
                                     "delivery_date, source_yard_id, dest_yard_id, tower_id, paid_date, paid_payment_id) "
                                     "VALUES (%1, %2, '2026-03-01', %3, %4, %5, %6, %7, %8)")
                          .arg(car)
                          .arg(kind)
                          .arg(pickup, delivery)
                          .arg(m_yardA)
                          .arg(m_yardB)
                          .arg(m_tower)
                          .arg(paid));
    }

    // The records of the vehicle as "kind: line amount, ..." in the order they were made.
    QStringList records(qint64 car)
    {
        QSqlQuery q(m_db->connection());
        q.exec(QStringLiteral("SELECT R.type_id || ':' || coalesce((SELECT string_agg(C.charge_name || ' ' || C.amount || "
                              "coalesce(' ' || C.internal_account, ''), ', ' ORDER BY C.id) FROM quendrix.pl_inventory_internal_charges C "
                              "WHERE C.internal_id = R.id), '') FROM quendrix.pl_inventory_internal R WHERE R.inventory_id = %1 "
                              "ORDER BY R.id")
                   .arg(car));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }

    // Runs the list on the vehicle: work inside it (unless the list works by itself), editors
    // through edit; questions answered by answer, messages recorded in *said.
    void runList(qint64 car, const std::function<void(TfrmEditInternalCharges &)> &setUp,
                 const std::function<void(TfrmEditInternalCharges &)> &work,
                 const std::function<int(TfrmEditInternalChargeBase &, const QVariant &, bool)> &edit, bool answer, QStringList *said)
    {
        OfflineDataModule<SqlConnection> dm(m_db->connection());
        dm.DataAccessEnabled = true;
        TSession session = dm.Session;
        session.PoolId = m_pool;
        session.VendorDomainId = m_domain;
        dm.SetSession(session);
        TfrmEditInternalCharges window(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QString(), answer);
        window.RunEditor = edit;
        setUp(window);
        ModalWatcher watcher;
        if (work) {
            RunWhenShown(watcher, window, [&] {
                work(window);
                window.btnOk->click();
            }, [](QWidget *) {});
        } else {
            watcher.onDialog = [](QWidget *) {};
        }
        window.Execute(int(car));
        QVERIFY(!window.isVisible());
        for (qsizetype i = 0; i < user.asked.size(); ++i)
            *said << (user.asked.at(i).startsWith(QLatin1String("error")) ? QStringLiteral("error: ") : QString()) +
                    user.texts.at(i);
    }

    // Runs the editor once it shows: fill, then OK (or Cancel when fill says no).
    static int inEditor(TfrmEditInternalChargeBase &editor, const QVariant &key, bool insert,
                        const std::function<bool(TfrmEditInternalChargeBase &)> &fill)
    {
        QTimer::singleShot(0, &editor, [&editor, fill] {
            if (fill(editor))
                editor.btnOk->click();
            else
                editor.btnCancel->click();
        });
        return editor.Execute(key, insert);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('ICH', 'Internal Charges Pool')")));
        m_domain = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Internal Domain')")));
        m_yardA = insert(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name, pay_tower_adv_charges) "
                                        "VALUES (%1, 'North Yard', 'N', 1)").arg(m_pool));
        m_yardB = insert(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) VALUES (%1, 'South Yard', 'S')")
                             .arg(m_pool));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_type (id, name) VALUES (13, 'Towing') ON CONFLICT (id) DO NOTHING")));
        m_tower = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, company_type_id) "
                                        "VALUES (%1, 'ACM', 'Acme Towing', 13)").arg(m_domain));
        const qint64 vendor = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'VND', 'Vendor')")
                                         .arg(m_domain));
        m_office = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Office')").arg(vendor));
        // The login domain's line names: one for every kind, one for tow ins, one for relocations.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue, svalue1, svalue2) VALUES "
            "(26, 'DEMO', 'Tow Fee', '0', 'A5100', 'Cost'), (26, 'DEMO', 'Winch', '1', 'A5130', 'Cost'), "
            "(26, 'DEMO', 'Yard Transfer', '2', 'A5200', 'OpEx'), (26, 'OTHER', 'Foreign', '2', 'X', 'X')")));
    }

    // "Add Tow In..." at the opening: the tow company the dispatch named, the dispatch and
    // pickup dates, and the tow fee and (where the yard pays them on) the advance charges as
    // lines; the list closes after the editor. A second tow in is said to exist, and cancelling
    // it takes its copied lines along. A yard that does not pay advance charges and a vehicle
    // without a tow fee give a record without lines.
    void towInCopiesTheVehicle()
    {
        const qint64 car = vehicle(m_yardA, QStringLiteral("75"));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 5, 'Storage', 30), (%1, 5, 'Tow', 10.5), (%1, 6, 'Seller Fee', 99)")
                               .arg(car)));
        QStringList said;
        QStringList seen;
        const auto setUp = [](TfrmEditInternalCharges &window) { window.AddTowInOnOpen = true; };
        runList(car, setUp, {}, [&](TfrmEditInternalChargeBase &editor, const QVariant &key, bool insert) {
            return inEditor(editor, key, insert, [&](TfrmEditInternalChargeBase &shown) {
                seen << shown.windowTitle() << shown.cmbTower->currentText() << shown.edRequestDate->dateTime().toString(Qt::ISODate)
                     << shown.edDeliveryDate->dateTime().toString(Qt::ISODate) << QString::number(shown.adsLines->RecordCount());
                SaveWindowShot(shown, "internaltowin");
                return true;
            });
        }, true, &said);
        QCOMPARE(seen, (QStringList{QStringLiteral("Edit Internal Tow In Charge"), QStringLiteral("Acme Towing"),
                                    QStringLiteral("2026-03-02T08:30:00"), QStringLiteral("2026-03-03T10:00:00"), QStringLiteral("2")}));
        QCOMPARE(records(car), QStringList{QStringLiteral("1:Tow Fee 75.00, Advanced Charges 40.50")});
        QCOMPARE(said, QStringList());

        runList(car, setUp, {}, [&](TfrmEditInternalChargeBase &editor, const QVariant &key, bool insert) {
            return inEditor(editor, key, insert, [](TfrmEditInternalChargeBase &) { return false; });
        }, true, &said);
        QCOMPARE(said, QStringList{QStringLiteral("At Least One Tow In Charge Already Exists!!!")});
        QCOMPARE(records(car), QStringList{QStringLiteral("1:Tow Fee 75.00, Advanced Charges 40.50")});
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_internal_charges")).toInt(), 2);

        const qint64 plain = vehicle(m_yardB);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 5, 'Storage', 30)").arg(plain)));
        runList(plain, setUp, {}, [&](TfrmEditInternalChargeBase &editor, const QVariant &key, bool insert) {
            return inEditor(editor, key, insert, [](TfrmEditInternalChargeBase &) { return true; });
        }, true, &said);
        QCOMPARE(records(plain), QStringList{QStringLiteral("1:")});
    }

    // A pickup label presets only an empty pickup date and offers the transfer row; a delivery
    // label then delivers and offers the destination yard. A pickup label of a delivered record
    // and a delivery label of a record not picked up are refused and change nothing.
    void scansFillDatesInOrder()
    {
        const qint64 car = vehicle(m_yardA);
        const qint64 relocation = record(car, 2);
        const QDateTime picked(QDate(2026, 3, 5), QTime(9, 15));
        const QDateTime delivered(QDate(2026, 3, 6), QTime(14, 0));
        const auto okEditor = [](TfrmEditInternalChargeBase &editor, const QVariant &key, bool insert) {
            return inEditor(editor, key, insert, [](TfrmEditInternalChargeBase &) { return true; });
        };
        const auto scan = [&](qint64 id, const QDateTime &pickup, const QDateTime &delivery, QStringList *said) {
            runList(car, [&](TfrmEditInternalCharges &window) {
                window.OpenChargeId = id;
                window.PresetPickupDate = pickup;
                window.PresetDeliveryDate = delivery;
            }, {}, okEditor, true, said);
        };
        const auto state = [&](qint64 id) {
            return text(QStringLiteral("SELECT to_char(pickup_date, 'MM-DD HH24:MI') || '/' || coalesce(to_char(delivery_date, 'MM-DD HH24:MI'), '') "
                                       "|| ' car ' || (SELECT coalesce(lot_row, '-') || coalesce(lot_slot, '-') || (location_id = %2)::text FROM "
                                       "quendrix.pl_inventory WHERE id = %3) FROM quendrix.pl_inventory_internal WHERE id = %1")
                            .arg(id)
                            .arg(m_yardB)
                            .arg(car));
        };
        QStringList said;
        scan(relocation, picked, QDateTime(), &said);
        QCOMPARE(state(relocation), QStringLiteral("03-05 09:15/ car XFR-false"));
        scan(relocation, picked.addDays(1), QDateTime(), &said); // the pickup is set: kept
        QCOMPARE(state(relocation), QStringLiteral("03-05 09:15/ car XFR-false"));
        scan(relocation, QDateTime(), delivered, &said);
        QCOMPARE(state(relocation), QStringLiteral("03-05 09:15/03-06 14:00 car --true"));
        QCOMPARE(said.size(), 3);
        QVERIFY(said.at(0).startsWith(QStringLiteral("Vehicle PICK UP Is Done")));
        QVERIFY(said.at(1).startsWith(QStringLiteral("Vehicle PICK UP Is Done")));
        QVERIFY(said.at(2).startsWith(QStringLiteral("Vehicle DELIVERY Is Done")));

        said.clear();
        scan(relocation, picked.addDays(3), QDateTime(), &said);
        const qint64 waiting = record(car, 3);
        scan(waiting, QDateTime(), delivered, &said);
        QCOMPARE(said, (QStringList{QStringLiteral("error: Vehicle Is DELIVERED!!! It is too late to set PICKUP Date."),
                                    QStringLiteral("error: Vehicle Is NOT PICKED UP!!! It is too early to set DELIVERY Date.")}));
        QCOMPARE(state(relocation), QStringLiteral("03-05 09:15/03-06 14:00 car --true"));
        QVERIFY(m_db->value(QStringLiteral("SELECT delivery_date IS NULL FROM quendrix.pl_inventory_internal WHERE id = %1").arg(waiting))
                    .toBool());
    }

    // A relocation offers the names of its kind and of every kind, each line booked to its
    // name's accounts; OK waits for the tow company. The footer counts and sums the records.
    void relocationLinesAndAccounts()
    {
        const qint64 car = vehicle(m_yardA);
        QStringList said;
        QStringList names;
        QStringList dropDowns;
        QString footer;
        runList(car, [](TfrmEditInternalCharges &) {}, [&](TfrmEditInternalCharges &window) {
            window.actAddRelocationCharge->trigger();
            footer = gridFooterCell(window.grdFooter, window.Grid, QStringLiteral("type_name")) + u'|'
                     + gridFooterCell(window.grdFooter, window.Grid, QStringLiteral("amount"));
            SaveWindowShot(window, "internalcharges");
        }, [&](TfrmEditInternalChargeBase &editor, const QVariant &key, bool insert) {
            return inEditor(editor, key, insert, [&](TfrmEditInternalChargeBase &shown) {
                for (int row = 0; row < shown.adsLineNames->RecordCount(); ++row)
                    names << shown.adsLineNames->CellValue(row, 0).toString();
                // The yard and tow company drop-downs show their details under titles.
                for (const QComboBox *box : std::initializer_list<const QComboBox *>{shown.cmbDestYard, shown.cmbTower}) {
                    QStringList titles;
                    for (int c = 0; c < box->model()->columnCount(); ++c)
                        titles << box->model()->headerData(c, Qt::Horizontal).toString();
                    dropDowns << titles.join(u',');
                }
                shown.adsMaster->Edit();
                shown.adsMaster->FieldByName(QStringLiteral("tower_id"))->SetValue(QVariant());
                shown.btnOk->click(); // no tow company
                if (!shown.isVisible())
                    return false;
                shown.adsMaster->FieldByName(QStringLiteral("tower_id"))->SetValue(m_tower);
                // The line is typed into the grid: its name picked by its first letter, its amount.
                shown.activateWindow();
                if (!QTest::qWaitForWindowActive(&shown))
                    return false;
                shown.navLines->nbInsert->trigger();
                if (!typeOverGridCell(shown.gridLines, QStringLiteral("charge_name"), QStringLiteral("Y"))
                    || !typeOverGridCell(shown.gridLines, QStringLiteral("amount"), QStringLiteral("120.25")))
                    return false;
                SaveWindowShot(shown, "internalrelocation");
                return true;
            });
        }, true, &said);
        QCOMPARE(names, (QStringList{QStringLiteral("Tow Fee"), QStringLiteral("Yard Transfer")}));
        QCOMPARE(dropDowns, (QStringList{QStringLiteral("Yard Name,Short Name,City,Network,Default"), QStringLiteral("Name,City,State,ZIP")}));
        QCOMPARE(records(car), QStringList{QStringLiteral("2:Yard Transfer 120.25 A5200")});
        QCOMPARE(footer, QStringLiteral(" 1|$120.25"));
        QCOMPARE(text(QStringLiteral("SELECT source_yard_id || '>' || dest_yard_id FROM quendrix.pl_inventory_internal WHERE inventory_id = %1")
                          .arg(car)),
                 QStringLiteral("%1>%1").arg(m_yardA));
    }

    // Paid and reimbursed records open read only and stay; a record the run marked -1 and an
    // unpaid one go with their lines. A reimbursed record that is not paid cannot be confirmed
    // in its read-only editor.
    void paidRecordsStay()
    {
        const qint64 car = vehicle(m_yardA);
        const qint64 open = record(car, 1);
        const qint64 paid = record(car, 2, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("'2026-03-09', 7"));
        const qint64 undone = record(car, 3, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("'2026-03-09', -1"));
        const qint64 reimbursed = record(car, 2);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal_charges (internal_id, charge_name, amount) "
                                          "VALUES (%1, 'Tow Fee', 50), (%2, 'Tow Fee', 60)").arg(open).arg(paid)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory_internal SET reimbursment_date = '2026-03-10', "
                                          "reimbursment_payment_id = 4 WHERE id = %1").arg(reimbursed)));
        QStringList said;
        QStringList editors;
        runList(car, [](TfrmEditInternalCharges &) {}, [&](TfrmEditInternalCharges &window) {
            const auto at = [&](qint64 id) { return window.adsMaster->Locate(QStringLiteral("id"), id); };
            QVERIFY(at(paid));
            QVERIFY(!window.actDeleteCharge->isEnabled());
            QVERIFY(window.actSetPaymentDate->isEnabled());
            window.DeleteCharge();
            window.actEditCharge->trigger();
            QVERIFY(at(reimbursed));
            QVERIFY(!window.actSetPaymentDate->isEnabled() && window.actSetReimbursmentDate->isEnabled());
            window.actEditCharge->trigger();
            for (qint64 id : {undone, open}) {
                QVERIFY(at(id));
                QVERIFY(window.actDeleteCharge->isEnabled());
                window.actDeleteCharge->trigger();
            }
        }, [&](TfrmEditInternalChargeBase &editor, const QVariant &key, bool insert) {
            return inEditor(editor, key, insert, [&](TfrmEditInternalChargeBase &shown) {
                shown.btnOk->click();
                editors << shown.windowTitle() + (shown.isVisible() ? QStringLiteral(" refused") : QString());
                return shown.isVisible() ? false : true;
            });
        }, true, &said);
        QCOMPARE(editors, (QStringList{QStringLiteral("View Internal Charge"), QStringLiteral("View Internal Charge refused")}));
        QCOMPARE(said, QStringList(2, QStringLiteral(" Do you really want to delete this charge?")));
        QCOMPARE(records(car), (QStringList{QStringLiteral("2:Tow Fee 60.00"), QStringLiteral("2:")}));
    }

    // The pool's own sessions, clerk or administrator, speaking SQL directly: a paid or reimbursed
    // tow keeps its lines, vehicle and tow company and is not deleted, while its dates and
    // payment notes may still be corrected; a record the run marked -1 goes with its lines, and
    // an open record's lines change freely.
    void settledRecordsKeptByTheDatabase()
    {
        const qint64 car = vehicle(m_yardA);
        const qint64 other = vehicle(m_yardB);
        const qint64 paid = record(car, 1, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("'2026-03-09', 7"));
        const qint64 reimbursed = record(car, 2);
        const qint64 undone = record(car, 3, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("'2026-03-09', -1"));
        const qint64 open = record(car, 2);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory_internal SET reimbursment_date = '2026-03-10', "
                                          "reimbursment_payment_id = 4 WHERE id = %1").arg(reimbursed)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal_charges (internal_id, charge_name, amount) "
                                          "VALUES (%1, 'Tow Fee', 50), (%2, 'Tow Fee', 60), (%3, 'Tow Fee', 70), (%4, 'Tow Fee', 80)")
                               .arg(paid)
                               .arg(reimbursed)
                               .arg(undone)
                               .arg(open)));
        for (const bool admin : {false, true}) {
            const auto session = [&](const QString &sql) { return m_db->execAsSession(m_pool, 1, QStringLiteral("clerk"), admin, sql); };
            for (const qint64 id : {paid, reimbursed}) {
                const QString refusals[] = {
                    session(QStringLiteral("UPDATE quendrix.pl_inventory_internal_charges SET amount = 1 WHERE internal_id = %1").arg(id)),
                    session(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal_charges (internal_id, charge_name, amount) "
                                           "VALUES (%1, 'Extra', 5)").arg(id)),
                    session(QStringLiteral("DELETE FROM quendrix.pl_inventory_internal_charges WHERE internal_id = %1").arg(id)),
                    session(QStringLiteral("UPDATE quendrix.pl_inventory_internal_charges SET internal_id = %1 WHERE internal_id = %2")
                                .arg(open)
                                .arg(id)),
                    session(QStringLiteral("UPDATE quendrix.pl_inventory_internal SET tower_id = NULL WHERE id = %1").arg(id)),
                    session(QStringLiteral("UPDATE quendrix.pl_inventory_internal SET inventory_id = %1 WHERE id = %2").arg(other).arg(id)),
                    session(QStringLiteral("DELETE FROM quendrix.pl_inventory_internal WHERE id = %1").arg(id)),
                    // Its payment marked -1 by the session, it is settled all the same.
                    session(QStringLiteral("UPDATE quendrix.pl_inventory_internal SET paid_payment_id = -1 WHERE id = %1").arg(id)),
                };
                for (const QString &refusal : refusals)
                    QVERIFY2(refusal.contains(QStringLiteral("paid or reimbursed")), qPrintable(refusal));
                QCOMPARE(session(QStringLiteral("UPDATE quendrix.pl_inventory_internal SET delivery_date = '2026-03-05', "
                                                "paid_comments = 'corrected', reimbursment_comment = 'corrected' WHERE id = %1")
                                     .arg(id)),
                         QString());
                // Its dates blanked (a correction the session may make), the run's payment still
                // settles it: the clerk's second round finds it so.
                QCOMPARE(session(QStringLiteral("UPDATE quendrix.pl_inventory_internal SET paid_date = NULL, reimbursment_date = NULL "
                                                "WHERE id = %1").arg(id)),
                         QString());
                const QString deleted = session(QStringLiteral("DELETE FROM quendrix.pl_inventory_internal WHERE id = %1").arg(id));
                QVERIFY2(deleted.contains(QStringLiteral("paid or reimbursed")), qPrintable(deleted));
            }
        }
        const auto session = [&](const QString &sql) { return m_db->execAsSession(m_pool, 1, QStringLiteral("clerk"), false, sql); };
        QCOMPARE(session(QStringLiteral("UPDATE quendrix.pl_inventory_internal_charges SET amount = 85 WHERE internal_id = %1").arg(open)),
                 QString());
        QCOMPARE(session(QStringLiteral("DELETE FROM quendrix.pl_inventory_internal WHERE id = %1").arg(undone)), QString());
        QCOMPARE(records(car), (QStringList{QStringLiteral("1:Tow Fee 50.00"), QStringLiteral("2:Tow Fee 60.00"),
                                            QStringLiteral("2:Tow Fee 85.00")}));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_internal WHERE id IN (%1, %2) "
                                     "AND delivery_date = '2026-03-05' AND tower_id = %3").arg(paid).arg(reimbursed).arg(m_tower)),
                 QStringLiteral("2"));
    }

    // A session of another pool sees none of the pool's records and lines, and can neither add
    // a record to the pool's vehicle, nor a line to its record, nor change or delete either.
    void otherPoolRefused()
    {
        const qint64 car = vehicle(m_yardA);
        const qint64 id = record(car, 1);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal_charges (internal_id, charge_name, amount) "
                                          "VALUES (%1, 'Tow Fee', 50)").arg(id)));
        const int other = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('ICX', 'Other Pool')")));
        QSqlDatabase session = m_db->openSession(QStringLiteral("internal_other"), QStringLiteral("zelto_session_user"), other, false);
        QSqlQuery q(session);
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT count(*) FROM quendrix.pl_inventory_internal WHERE inventory_id = %1) + "
                                      "(SELECT count(*) FROM quendrix.pl_inventory_internal_charges WHERE internal_id = %2)")
                           .arg(car)
                           .arg(id)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        const auto intruder = [&](const QString &sql) { return m_db->execAsSession(other, 1, QStringLiteral("intruder"), false, sql); };
        QVERIFY(!intruder(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal (inventory_id, type_id, request_date) "
                                         "VALUES (%1, 1, now())").arg(car)).isEmpty());
        QVERIFY(!intruder(QStringLiteral("INSERT INTO quendrix.pl_inventory_internal_charges (internal_id, charge_name, amount) "
                                         "VALUES (%1, 'Stolen', 1)").arg(id)).isEmpty());
        intruder(QStringLiteral("UPDATE quendrix.pl_inventory_internal_charges SET amount = 0 WHERE internal_id = %1").arg(id));
        intruder(QStringLiteral("UPDATE quendrix.pl_inventory_internal SET paid_date = now() WHERE id = %1").arg(id));
        intruder(QStringLiteral("DELETE FROM quendrix.pl_inventory_internal WHERE id = %1").arg(id));
        QCOMPARE(records(car), QStringList{QStringLiteral("1:Tow Fee 50.00")});
        QVERIFY(m_db->value(QStringLiteral("SELECT paid_date IS NULL FROM quendrix.pl_inventory_internal WHERE id = %1").arg(id)).toBool());
    }
};

} // namespace tst_internalcharges_db

QTEST_MAIN(tst_internalcharges_db::TestInternalChargesDb)
#include "tst_internalcharges_db.moc"
