// A vehicle's charges window against the database: the vehicle's charges by type with the
// server's count and sum of the chosen type; a vehicle without a fee plan is refused.
#include "accounting/vehiclecharges.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

class TestVehicleChargesDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_pool = 0;

    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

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
