// A vehicle's charges window against the database: the vehicle's charges by type with the
// server's count and sum of the chosen type; adding, changing and deleting a charge, with the
// question for a billed vehicle; a vehicle without a fee plan is refused, and a session of
// another pool can neither see nor touch the pool's charges.
#include "accounting/vehiclecharges.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <deque>
#include <memory>

class TestVehicleChargesDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_pool = 0;

    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // A vehicle of the pool with a valid plan; billed when asked.
    qint64 vehicle(bool billed)
    {
        const qint64 plan = insert(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, active) "
                                                  "VALUES (-1, 'CHE', 'Charges Edit', 1)"));
        return insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, vfp_id, sale_date, vendor_billed_date) "
                                     "VALUES (%1, %2, %3, %3)")
                          .arg(m_pool)
                          .arg(plan)
                          .arg(billed ? QStringLiteral("'2026-02-01'") : QStringLiteral("NULL")));
    }

    // The vehicle's charges as "type name amount date", by name.
    QStringList charges(qint64 car)
    {
        QSqlQuery q(m_db->connection());
        q.exec(QStringLiteral("SELECT charge_type_id || ' ' || charge_name || ' ' || amount || ' ' || to_char(charge_date, 'YYYY-MM-DD') "
                              "FROM quendrix.pl_inventory_charges WHERE inventory_id = %1 ORDER BY charge_name")
                   .arg(car));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }

    // Runs the window on the vehicle: work inside it, then OK. Each "Edit Charge" the work
    // opens takes the next of fills; message boxes get answer and are recorded in *texts.
    void runWindow(qint64 car, QMessageBox::StandardButton answer, std::deque<std::function<void(TfrmEditCharge &)>> fills,
                   const std::function<void(TfrmEditCharges &)> &work, QStringList *texts = nullptr)
    {
        OfflineDataModule<SqlConnection> dm(m_db->connection());
        dm.DataAccessEnabled = true;
        TfrmEditCharges window(nullptr, &dm);
        ModalWatcher watcher(answer);
        RunWhenShown(
            watcher, window,
            [&] {
                work(window);
                window.btnOk->click();
            },
            [&fills](QWidget *dialog) {
                auto *editor = qobject_cast<TfrmEditCharge *>(dialog);
                if (!editor || fills.empty())
                    return qobject_cast<QDialog *>(dialog)->reject();
                auto fill = fills.front();
                fills.pop_front();
                fill(*editor);
            });
        window.Execute(int(car));
        QVERIFY(fills.empty());
        if (texts)
            *texts = watcher.texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('CHG', 'Charges Pool')")));
    }

    // The filters narrow the rows and the footer to one type; a performance charge says so.
    void chargesByType()
    {
        const qint64 plan = insert(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, active) "
                                                  "VALUES (-1, 'CHG', 'Charges', 1)"));
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, vfp_id) VALUES (%1, %2)").arg(m_pool).arg(plan));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, "
                                          "closed_id) VALUES (%1, 5, 'Tow In', 120.50, NULL), (%1, 5, 'Storage', 30, NULL), "
                                          "(%1, 6, 'Seller Fee', 75, NULL), (%1, 6, 'Volume Fee', 50, 9)")
                               .arg(car)));
        OfflineDataModule<SqlConnection> dm(m_db->connection());
        dm.DataAccessEnabled = true;
        TfrmEditCharges window(nullptr, &dm);
        QStringList seen;
        ModalWatcher watcher;
        RunWhenShown(watcher, window, [&] {
            for (int filter = 0; filter < window.cmbFilter->count(); ++filter) {
                window.cmbFilter->setCurrentIndex(filter);
                window.cmbFilter->activated(filter);
                QStringList names;
                for (int row = 0; row < window.adsMaster->RecordCount(); ++row) {
                    if (window.RowPassesLocalFilter(row, window.FilterTexts.value(filter)))
                        names << window.adsMaster->CellValue(row, window.adsMaster->FieldByName(QStringLiteral("charge_name"))->Index())
                                     .toString()
                                     + window.adsMaster->CellValue(row, window.adsMaster->FieldByName(QStringLiteral("auto_type"))->Index())
                                           .toString();
                }
                seen << window.cmbFilter->currentText() + QLatin1Char('=') + names.join(QLatin1Char(',')) + QLatin1Char('/')
                            + window.lblFooter->text();
            }
            window.btnOk->click();
        });
        window.Execute(int(car));
        QCOMPARE(window.PlanId, plan);
        QCOMPARE(seen, (QStringList{QStringLiteral("All=Storage,Tow In,Seller Fee,Volume FeePerf:VFP/Charges: 4, Amount: $275.50"),
                                    QStringLiteral("Advance Charges=Storage,Tow In/Charges: 2, Amount: $150.50"),
                                    QStringLiteral("Tow Charges=/Charges: 0, Amount: $0.00"),
                                    QStringLiteral("Auction Charges=Seller Fee,Volume FeePerf:VFP/Charges: 2, Amount: $125.00")}));
    }

    // Add, change and delete a charge of a vehicle that is not billed: no question but the
    // delete's; OK waits for a type and a name; a cancelled add stores nothing.
    void addEditDelete()
    {
        const qint64 car = vehicle(false);
        QStringList texts;
        std::deque<std::function<void(TfrmEditCharge &)>> fills;
        fills.push_back([](TfrmEditCharge &editor) {
            QCOMPARE(editor.ChargeTypeId(), 0);
            editor.edChargeName->setText(QStringLiteral("Gate Fee"));
            editor.btnOk->click(); // no type yet
            QVERIFY(editor.isVisible());
            editor.cmbChargeType->setCurrentIndex(editor.cmbChargeType->findData(6));
            editor.cmbChargeType->activated(editor.cmbChargeType->currentIndex()); // a new type clears the name
            QVERIFY(editor.edChargeName->text().isEmpty());
            editor.btnOk->click(); // no name
            QVERIFY(editor.isVisible());
            editor.edChargeName->setText(QStringLiteral("Gate Fee"));
            editor.edAmount->setValue(40);
            editor.edDate->setDate(QDate(2026, 3, 1));
            editor.btnOk->click();
            QVERIFY(!editor.isVisible());
        });
        fills.push_back([](TfrmEditCharge &editor) { editor.btnCancel->click(); });
        fills.push_back([](TfrmEditCharge &editor) {
            QCOMPARE(editor.ChargeTypeId(), 6);
            QCOMPARE(editor.edChargeName->text(), QStringLiteral("Gate Fee"));
            QCOMPARE(editor.edAmount->value(), 40.0);
            QCOMPARE(editor.edDate->date(), QDate(2026, 3, 1));
            editor.cmbChargeType->setCurrentIndex(editor.cmbChargeType->findData(5));
            editor.edChargeName->setText(QStringLiteral("Storage"));
            editor.edAmount->setValue(-12.5);
            editor.btnOk->click();
        });
        QStringList seen;
        runWindow(car, QMessageBox::Yes, fills, [&](TfrmEditCharges &window) {
            QVERIFY(!window.actEditCharge->isEnabled());
            window.actAddCharge->trigger();
            seen << charges(car).join(QLatin1Char(',')) << window.lblFooter->text();
            QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("charge_name"))->AsString(), QStringLiteral("Gate Fee"));
            window.actAddCharge->trigger(); // cancelled
            seen << charges(car).join(QLatin1Char(','));
            window.actEditCharge->trigger();
            seen << charges(car).join(QLatin1Char(','));
            window.actDeleteCharge->trigger();
            seen << charges(car).join(QLatin1Char(',')) << QString::number(window.adsMaster->RecordCount());
        }, &texts);
        QCOMPARE(seen, (QStringList{QStringLiteral("6 Gate Fee 40.00 2026-03-01"), QStringLiteral("Charges: 1, Amount: $40.00"),
                                    QStringLiteral("6 Gate Fee 40.00 2026-03-01"), QStringLiteral("5 Storage -12.50 2026-03-01"),
                                    QString(), QStringLiteral("0")}));
        QCOMPARE(texts, QStringList{QStringLiteral(" Do you really want to delete this charge?")});
    }

    // A billed vehicle: add, edit and delete ask first; No leaves the charges as they are.
    void billedVehicleAsks()
    {
        const qint64 car = vehicle(true);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, "
                                          "charge_date) VALUES (%1, 5, 'Tow In', 100, '2026-01-05')")
                               .arg(car)));
        QStringList texts;
        runWindow(car, QMessageBox::No, {}, [](TfrmEditCharges &window) {
            QVERIFY(!window.VendorNotBilled);
            window.actAddCharge->trigger();
            window.actEditCharge->trigger();
            window.actDeleteCharge->trigger();
        }, &texts);
        QCOMPARE(texts.size(), 3);
        for (const QString &text : texts)
            QVERIFY(text.startsWith(QStringLiteral("The Vehicle IS SOLD and VENDOR IS BILLED!")));
        QCOMPARE(charges(car), QStringList{QStringLiteral("5 Tow In 100.00 2026-01-05")});

        std::deque<std::function<void(TfrmEditCharge &)>> fills;
        fills.push_back([](TfrmEditCharge &editor) {
            editor.edAmount->setValue(110);
            editor.btnOk->click();
        });
        runWindow(car, QMessageBox::Yes, fills, [](TfrmEditCharges &window) { window.actEditCharge->trigger(); }, &texts);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(charges(car), QStringList{QStringLiteral("5 Tow In 110.00 2026-01-05")});
    }

    // A session of another pool: the window refuses the vehicle it cannot see, and statements
    // can neither add to, change nor delete the vehicle's charges.
    void otherPoolRefused()
    {
        const qint64 car = vehicle(false);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, "
                                          "charge_date) VALUES (%1, 6, 'Seller Fee', 75, '2026-01-05')")
                               .arg(car)));
        const int other = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('CHX', 'Other Pool')")));
        {
            OfflineDataModule<SqlConnection> dm(m_db->openSession(QStringLiteral("charges_other"), QStringLiteral("zelto_session_user"),
                                                                  other, false));
            dm.DataAccessEnabled = true;
            TfrmEditCharges window(nullptr, &dm);
            QStringList errors;
            window.ShowError = [&errors](const QString &text) { errors << text; };
            QCOMPARE(window.Execute(int(car)), ModalResult::Cancel);
            QCOMPARE(errors.size(), 1);
        }
        QVERIFY(!m_db->execAsSession(other, 1, QStringLiteral("intruder"), false,
                                     QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, "
                                                    "amount) VALUES (%1, 5, 'Stolen', 1)")
                                         .arg(car))
                         .isEmpty());
        m_db->execAsSession(other, 1, QStringLiteral("intruder"), false,
                            QStringLiteral("UPDATE quendrix.pl_inventory_charges SET amount = 0 WHERE inventory_id = %1").arg(car));
        m_db->execAsSession(other, 1, QStringLiteral("intruder"), false,
                            QStringLiteral("DELETE FROM quendrix.pl_inventory_charges WHERE inventory_id = %1").arg(car));
        QCOMPARE(charges(car), QStringList{QStringLiteral("6 Seller Fee 75.00 2026-01-05")});
    }

    // A vehicle without a plan: the error, and the window does not open.
    void vehicleWithoutPlan()
    {
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id) VALUES (%1)").arg(m_pool));
        OfflineDataModule<SqlConnection> dm(m_db->connection());
        dm.DataAccessEnabled = true;
        TfrmEditCharges window(nullptr, &dm);
        QStringList errors;
        window.ShowError = [&errors](const QString &text) { errors << text; };
        bool shown = false;
        ModalWatcher watcher;
        watcher.onDialog = [&shown](QWidget *dialog) {
            shown = true;
            qobject_cast<QDialog *>(dialog)->reject();
        };
        QCOMPARE(window.Execute(int(car)), ModalResult::Cancel);
        QVERIFY(!shown);
        QCOMPARE(errors, QStringList{QStringLiteral("The Vehicle DOES NOT HAVE Correct Vendor Fee Plan SET!\r\nPlease, Check Vendor Fee "
                                                    "Plan TAB on Car Edit Screen.")});
    }
};

QTEST_MAIN(TestVehicleChargesDb)
#include "tst_vehiclecharges_db.moc"
