// A vehicle's floor plan payment and accounting journal against the database in sessions of
// the pool: the floor plan editor presets and stores the payment with the saving user, refuses
// an empty amount, and has nothing to record for a vehicle without floor plan data; the car
// accounting window posts and removes a vehicle's month, shows what still stands of the
// journal by vehicle and by yard, and lets only a privileged user correct an entry. The
// Accounting tab creates and deletes the whole pool's period from settled money of every kind;
// creating twice leaves the same rows. A session of another pool can neither post for the
// pool's vehicles nor see or change their entries.
#include "accounting/accountingtab.h"
#include "accounting/caraccountingdata.h"
#include "accounting/carfloorplan.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "scriptedinteraction.h"
#include "scriptedkinds.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <array>

#include <QGroupBox>
#include <QHeaderView>
#include <QMap>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace tst_vehicleaccounting_db {

namespace {

QStringList column(TAstaClientDataSet *dataSet, const char *name)
{
    QStringList values;
    const int index = dataSet->FieldByName(QLatin1String(name))->Index();
    for (int row = 0; row < dataSet->RecordCount(); ++row)
        values << dataSet->CellValue(row, index).toString();
    return values;
}

} // namespace

class TestVehicleAccountingDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_session;
    int m_domain = 0;
    int m_pool = 0;
    int m_otherPool = 0;
    qint64 m_floorCompany = 0;

    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // The data module of a session of the pool (an administrator's when asked), pool row read.
    std::unique_ptr<Dm> dataModule(bool admin)
    {
        m_session = m_db->openSession(QStringLiteral("vehicle_accounting_%1").arg(admin),
                                      admin ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"), m_pool,
                                      admin);
        auto dm = std::make_unique<Dm>(m_session);
        TSession s = dm->Session;
        s.PoolId = m_pool;
        s.BuyerDomainId = m_domain;
        s.VendorDomainId = m_domain;
        s.IsAdmin = admin;
        dm->SetSession(s);
        dm->DataAccessEnabled = true;
        return dm;
    }

    void closeSession()
    {
        const QString name = m_session.connectionName();
        m_session = QSqlDatabase();
        if (!name.isEmpty())
            QSqlDatabase::removeDatabase(name);
    }

    // Runs the floor plan editor on the vehicle: work inside it, then the editor ends as the
    // work leaves it (the work clicks OK or Cancel). Message box texts go to *texts.
    int runFloorPlan(qint64 car, const std::function<void(TfrmEditCarFloorPlan &)> &work, QStringList *texts = nullptr)
    {
        auto dm = dataModule(false);
        int result = -1;
        {
            TfrmEditCarFloorPlan editor(nullptr, dm.get());
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, editor, [&] { work(editor); });
            result = editor.Execute(car, false);
            if (texts)
                *texts = watcher.texts;
        }
        dm.reset();
        closeSession();
        return result;
    }

    QString row(const QString &sql) { return m_db->value(sql).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Vehicle Accounting')")));
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id, "
                                           "floor_plan_payment) VALUES ('VA', 'Vehicle Accounting Pool', %1, %1, 1)")
                                .arg(m_domain)));
        m_otherPool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                                "VALUES ('VX', 'Other Pool', %1, %1)")
                                     .arg(m_domain)));
        m_floorCompany = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, address, city, state, zip) "
                                               "VALUES (%1, 'FP1', 'First Floor Credit', '1 Credit Way', 'Tulsa', 'OK', '74101')")
                                   .arg(m_domain));
        QVERIFY2(m_floorCompany > 0, qPrintable(m_db->error()));
    }

    void cleanup() { closeSession(); }

    // A financed vehicle without a payment: today and the financed amount are proposed; OK
    // stores them with the saving user; a second save that changes only the notes records the
    // user again; Cancel leaves the vehicle as it was.
    void floorPlanPresetsAndStores()
    {
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, vin, fp_company_id, fp_amount, "
                                                 "fp_user_id) VALUES (%1, 7001, '1FTFW1', %2, 9500.50, 0)")
                                      .arg(m_pool)
                                      .arg(m_floorCompany));
        bool enabled = false;
        QString company;
        QString state;
        const int saved = runFloorPlan(car, [&](TfrmEditCarFloorPlan &editor) {
            enabled = editor.grpPayment->isEnabled();
            state = QStringLiteral("%1 %2 %3").arg(editor.adsMaster->Active()).arg(editor.adsMaster->RecordCount())
                        .arg(editor.adsMaster->Active() && editor.adsMaster->FindField(QStringLiteral("fp_company_id"))
                                 ? editor.adsMaster->FindField(QStringLiteral("fp_company_id"))->AsString() : QStringLiteral("-"));
            company = editor.findChild<TDBText *>(QStringLiteral("txtfloor_company_name"))->text();
            SaveWindowShot(editor, "carfloorplan");
            editor.edtDocumentNum->setText(QStringLiteral("CHK-88"));
            editor.edtDocumentNum->editingFinished();
            editor.btnOk->click();
        });
        QVERIFY2(enabled, qPrintable(state));
        QCOMPARE(saved, int(ModalResult::Ok));
        QCOMPARE(company, QStringLiteral("First Floor Credit"));
        QCOMPARE(row(QStringLiteral("SELECT fp_paid_amount || ' ' || to_char(fp_paid_date, 'YYYY-MM-DD') || ' ' || fp_document_num "
                                    "|| ' ' || fp_user_id FROM quendrix.pl_inventory WHERE id = %1")
                         .arg(car)),
                 QStringLiteral("9500.50 %1 CHK-88 12").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET fp_user_id = 5 WHERE id = %1").arg(car)));
        runFloorPlan(car, [](TfrmEditCarFloorPlan &editor) {
            // The notes box writes when it loses the focus; here it is written straight away.
            editor.adsMaster->FieldByName(QStringLiteral("fp_paid_comment"))->SetValue(QStringLiteral("paid in two parts"));
            editor.btnOk->click();
        });
        QCOMPARE(row(QStringLiteral("SELECT fp_user_id || ' ' || fp_paid_comment FROM quendrix.pl_inventory WHERE id = %1").arg(car)),
                 QStringLiteral("12 paid in two parts"));

        runFloorPlan(car, [](TfrmEditCarFloorPlan &editor) {
            editor.edtDocumentNum->setText(QStringLiteral("NOT-KEPT"));
            editor.edtDocumentNum->editingFinished();
            editor.btnCancel->click();
        });
        QCOMPARE(row(QStringLiteral("SELECT fp_document_num FROM quendrix.pl_inventory WHERE id = %1").arg(car)), QStringLiteral("CHK-88"));
    }

    // The paid amount reads what is typed as an amount: text it cannot read is refused, naming
    // the field, and changes nothing; "1,150.25" is stored exactly.
    void floorPlanReadsTypedAmounts()
    {
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, fp_company_id, fp_amount) "
                                                 "VALUES (%1, 7004, %2, 1200)")
                                      .arg(m_pool)
                                      .arg(m_floorCompany));
        QStringList texts;
        QStringList kept;
        runFloorPlan(car,
                     [&](TfrmEditCarFloorPlan &editor) {
                         for (const char *typed : {"12a", "1.2.3", "1,150.25"}) {
                             editor.edtPaidAmount->setText(QLatin1String(typed));
                             editor.edtPaidAmount->editingFinished();
                             kept << editor.adsMaster->FieldByName(QStringLiteral("fp_paid_amount"))->AsDecimalText();
                         }
                         editor.btnOk->click();
                     },
                     &texts);
        QCOMPARE(texts, (QStringList{QStringLiteral("Paid Amount: \"12a\" is not an amount."),
                                     QStringLiteral("Paid Amount: \"1.2.3\" is not an amount.")}));
        QCOMPARE(kept, (QStringList{QStringLiteral("1200.00"), QStringLiteral("1200.00"), QStringLiteral("1150.25")}));
        QCOMPARE(row(QStringLiteral("SELECT fp_paid_amount::text FROM quendrix.pl_inventory WHERE id = %1").arg(car)),
                 QStringLiteral("1150.25"));
    }

    // An emptied amount keeps the editor open with the reason; a vehicle without floor plan
    // data has nothing to record, and OK writes nothing.
    void floorPlanRefusesAndHasNothingToRecord()
    {
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, fp_company_id, fp_amount) "
                                                 "VALUES (%1, 7002, %2, 1200)")
                                      .arg(m_pool)
                                      .arg(m_floorCompany));
        QStringList texts;
        bool stillOpen = false;
        runFloorPlan(car,
                     [&](TfrmEditCarFloorPlan &editor) {
                         editor.edtPaidAmount->clear();
                         editor.edtPaidAmount->editingFinished();
                         editor.btnOk->click();
                         stillOpen = editor.isVisible();
                         editor.btnCancel->click();
                     },
                     &texts);
        QVERIFY(stillOpen);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.constFirst().contains(QLatin1String("Record Not Validated Because: ")), qPrintable(texts.constFirst()));
        QVERIFY2(texts.constFirst().contains(QLatin1String(" - PAID AMOUNT must be set!")), qPrintable(texts.constFirst()));
        QVERIFY(m_db->value(QStringLiteral("SELECT fp_paid_amount FROM quendrix.pl_inventory WHERE id = %1").arg(car)).isNull());

        const qint64 plain = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num) VALUES (%1, 7003)").arg(m_pool));
        bool enabled = true;
        runFloorPlan(plain, [&](TfrmEditCarFloorPlan &editor) {
            enabled = editor.grpPayment->isEnabled();
            editor.btnOk->click();
        });
        QVERIFY(!enabled);
        QCOMPARE(row(QStringLiteral("SELECT coalesce(fp_user_id, -1) || ' ' || coalesce(fp_paid_date::text, 'none') "
                                    "FROM quendrix.pl_inventory WHERE id = %1")
                         .arg(plain)),
                 QStringLiteral("-1 none"));
    }

    // A privileged user posts the vehicle's month (its sale and buyer fee), posts it again
    // (replaced, not doubled), and removes it on the date alone; the summaries show what stands,
    // by vehicle and by yard.
    void carAccountingPostsAndSummarises()
    {
        const qint64 yard = insert(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) VALUES (%1, 'North Yard', "
                                                  "'NTH')")
                                       .arg(m_pool));
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, vin, location_id, sale_date, bid_paid, "
                                                 "buyer_fee) VALUES (%1, 7101, '2HGES1', %2, timestamp '2026-10-12', 2000, 250)")
                                      .arg(m_pool)
                                      .arg(yard));
        auto dm = dataModule(true);
        TfrmAccountingData window(nullptr, dm.get());
        ScriptedInteraction user;
        QStringList errors;
        user.answer(QStringLiteral("Select Accounting Period Date ..."), QDate(2026, 10, 20));
        // The dates the period prompt proposed (the script's own list is cleared in between).
        QList<QDate> proposed;
        user.whileAsked = [&](const QString &line) {
            if (line.startsWith(QLatin1String("date")))
                proposed << user.offeredDates.last();
        };
        QStringList names, again, standing, standingCodes, byYard, afterDelete, titles, asked;
        QString vin;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, window, [&] {
            vin = window.findChild<TDBText *>(QStringLiteral("txtVin"))->text();
            window.actCreateInvData->trigger();
            names = column(window.adsMaster, "trans_name");
            window.actCreateInvData->trigger();
            again = column(window.adsMaster, "trans_name");
            // An entry and its exact reversal net out of the summaries but stay in the journal.
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_accounting (pool_id, inventory_id, ctrl_num, trans_type, trans_code, "
                                              "trans_name, trans_sign, trans_amount, period, location_id, trans_class) VALUES "
                                              "(%1, %2, 7101, 'ADJ', 'CADJ', 'Correction', 1, 40, timestamp '2026-11-01', %3, 'CAR'), "
                                              "(%1, %2, 7101, 'ADJ', 'CADJ', 'Correction', 1, -40, timestamp '2026-11-01', %3, 'CAR')")
                                   .arg(m_pool)
                                   .arg(car)
                                   .arg(yard)));
            window.actRefreshGrid->trigger();
            standing = column(window.adsCarData, "trans_name");
            standingCodes = column(window.adsCarData, "trans_code") + column(window.adsMaster, "trans_code");
            byYard = column(window.adsYardCarData, "yard_name");
            for (int v = 0; v < window.Grid->model()->columnCount(); ++v) {
                const int c = window.Grid->horizontalHeader()->logicalIndex(v);
                if (!window.Grid->isColumnHidden(c))
                    titles << window.Grid->model()->headerData(c, Qt::Horizontal).toString();
            }
            SaveWindowShot(window, "caraccountingdata");
            // The date is the only question before a delete.
            errors << ShownOf(user, {QStringLiteral("error")});
            user.clear();
            window.actDeleteInvData->trigger();
            asked = ShownOf(user, {QStringLiteral("ask"), QStringLiteral("inform"), QStringLiteral("warn")});
            errors << ShownOf(user, {QStringLiteral("error")});
            afterDelete = column(window.adsMaster, "trans_name");
            window.btnOk->click();
        });
        window.Execute(int(car));
        QCOMPARE(vin, QStringLiteral("2HGES1"));
        QCOMPARE(names, (QStringList{QStringLiteral("Vehicle Sold"), QStringLiteral("Buyer Fee")}));
        // Creating the month again replaces it: the same entries, once.
        QCOMPARE(again, names);
        QCOMPARE(errors, QStringList());
        QCOMPARE(asked, QStringList());
        QCOMPARE(titles, (QStringList{"Trans.Date", "Trans.Doc #", "Trans.Type", "Trans.Code", "Trans.Name", "Undo", "Trans.Amount", "A/C Date",
                                      "Yard", "Yard Code", "Buyer Id", "Vendor Id"}));
        QCOMPARE(standing, (QStringList{QStringLiteral("Buyer Fee"), QStringLiteral("Vehicle Sold")}));
        QCOMPARE(byYard, (QStringList{QStringLiteral("NTH"), QStringLiteral("NTH")}));
        QCOMPARE(standingCodes, (QStringList{"CBFEE", "CSALE", "CSALE", "CBFEE", "CADJ", "CADJ"}));
        // Only the posted month goes; the pair of November stays.
        QCOMPARE(afterDelete, (QStringList{QStringLiteral("Correction"), QStringLiteral("Correction")}));
        // An empty journal and the removal propose today.
        QCOMPARE(proposed.size(), 3);
        QCOMPARE(proposed.at(0), QDate::currentDate());
        QCOMPARE(proposed.at(2), QDate::currentDate());
    }

    // A clerk's window has its period actions disabled and the database refuses its corrections;
    // a privileged session corrects an amount; another pool's privileged session can neither
    // post for the vehicle nor see or change its entries.
    void correctionsAndOtherPools()
    {
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, sale_date, bid_amt) "
                                                 "VALUES (%1, 7201, timestamp '2026-09-03', 900)")
                                      .arg(m_pool));
        const qint64 entry = insert(QStringLiteral("INSERT INTO quendrix.pl_accounting (pool_id, inventory_id, ctrl_num, trans_type, "
                                                   "trans_name, trans_sign, trans_amount, period, trans_class) VALUES (%1, %2, 7201, "
                                                   "'SALE', 'Vehicle Sold', 1, 900, timestamp '2026-09-01', 'CAR')")
                                        .arg(m_pool)
                                        .arg(car));
        {
            auto clerk = dataModule(false);
            TfrmAccountingData window(nullptr, clerk.get());
            bool anyEnabled = true;
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, window, [&] {
                anyEnabled = false;
                for (QAction *a : {window.actCreateInvData, window.actDeleteInvData, window.actCreatePeriod, window.actDeletePeriod})
                    anyEnabled = anyEnabled || a->isEnabled();
                window.btnOk->click();
            });
            window.Execute(int(car));
            QVERIFY(!anyEnabled);
        }
        closeSession();
        const QString update = QStringLiteral("UPDATE quendrix.pl_accounting SET trans_amount = 1 WHERE id = %1").arg(entry);
        QVERIFY(!m_db->execAsSession(m_pool, 12, QStringLiteral("clerk"), false, update).isEmpty());
        QVERIFY2(m_db->execAsSession(m_pool, 12, QStringLiteral("boss"), true,
                                     QStringLiteral("UPDATE quendrix.pl_accounting SET trans_amount = 850 WHERE id = %1").arg(entry))
                     .isEmpty(),
                 "a privileged session corrects an amount");
        QVERIFY(!m_db->execAsSession(m_pool, 12, QStringLiteral("boss"), true,
                                     QStringLiteral("UPDATE quendrix.pl_accounting SET trans_name = 'Forged' WHERE id = %1").arg(entry))
                     .isEmpty());
        QCOMPARE(row(QStringLiteral("SELECT trans_amount || ' ' || trans_name FROM quendrix.pl_accounting WHERE id = %1").arg(entry)),
                 QStringLiteral("850.00 Vehicle Sold"));
        // The correction is in the exception log; a vendor of another domain is refused.
        QCOMPARE(row(QStringLiteral("SELECT string_agg(old_value || ' ' || new_value, ',') FROM quendrix.pl_exception_event "
                                    "WHERE event_type = 'CHANGE_ACCOUNTING' AND object_id = %1")
                         .arg(entry)),
                 QStringLiteral("900.00 850.00"));
        const qint64 otherDomain = insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Elsewhere')"));
        const qint64 stranger = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'X1', 'Stranger')")
                                           .arg(otherDomain));
        QVERIFY(!m_db->execAsSession(m_pool, 12, QStringLiteral("boss"), true,
                                     QStringLiteral("UPDATE quendrix.pl_accounting SET vendor_id = %1 WHERE id = %2").arg(stranger).arg(entry))
                     .isEmpty());

        // Another pool's administrator.
        const auto other = [&](const QString &sql) { return m_db->execAsSession(m_otherPool, 12, QStringLiteral("intruder"), true, sql); };
        QCOMPARE(other(QStringLiteral("DO $$ BEGIN IF (SELECT oresult FROM pkg_pl_accounting.create_inventory_data(%1, "
                                      "timestamp '2026-09-10')) <> 'No such vehicle.' THEN RAISE EXCEPTION 'posted'; END IF; END $$")
                           .arg(car)),
                 QString());
        QCOMPARE(other(QStringLiteral("DO $$ BEGIN IF (SELECT oresult FROM pkg_pl_accounting.delete_period(%1, "
                                      "timestamp '2026-09-10')) <> 'Accounting data is kept for the login pool only.' THEN "
                                      "RAISE EXCEPTION 'removed'; END IF; END $$")
                           .arg(m_pool)),
                 QString());
        QCOMPARE(other(QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM quendrix.pl_accounting WHERE id = %1) THEN "
                                      "RAISE EXCEPTION 'seen'; END IF; END $$")
                           .arg(entry)),
                 QString());
        other(QStringLiteral("UPDATE quendrix.pl_accounting SET trans_amount = 1 WHERE id = %1").arg(entry));
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM quendrix.pl_accounting WHERE id = %1 AND trans_amount = 850").arg(entry)),
                 QStringLiteral("1"));
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM quendrix.pl_accounting WHERE inventory_id = %1").arg(car)), QStringLiteral("1"));
    }

    // A privileged user corrects an entry where it stands, typing the amount into its cell; OK
    // stores it. A clerk's typing only searches the list and changes nothing.
    void correctionTypedIntoTheJournal_data()
    {
        QTest::addColumn<bool>("privileged");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown"); // the amount standing in the summary, as read
        QTest::newRow("privileged") << true << QStringLiteral("875.50") << QStringLiteral("875.5");
        QTest::newRow("clerk") << false << QStringLiteral("900.00") << QStringLiteral("900");
    }
    void correctionTypedIntoTheJournal()
    {
        QFETCH(bool, privileged);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, sale_date, bid_amt) "
                                                 "VALUES (%1, %2, timestamp '2026-09-03', 900)")
                                      .arg(m_pool)
                                      .arg(privileged ? 7401 : 7402));
        const qint64 entry = insert(QStringLiteral("INSERT INTO quendrix.pl_accounting (pool_id, inventory_id, ctrl_num, trans_type, "
                                                   "trans_name, trans_sign, trans_amount, period, trans_class, reversed) SELECT pool_id, id, "
                                                   "ctrl_num, 'SALE', 'Vehicle Sold', 1, 900, timestamp '2026-09-01', 'CAR', 1 "
                                                   "FROM quendrix.pl_inventory WHERE id = %1")
                                        .arg(car));
        auto dm = dataModule(privileged);
        TfrmAccountingData window(nullptr, dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        bool editable = false;
        QStringList standing;
        QVariant undo; // the reversed entry's "Undo" cell
        RunWhenShown(watcher, window, [&] {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), entry));
            undo = window.Grid->model()
                       ->index(window.adsMaster->RecNo() - 1, window.Grid->ColumnOfField(QStringLiteral("reversed")))
                       .data(Qt::CheckStateRole);
            editable = typeOverGridCell(window.Grid, QStringLiteral("trans_amount"), QStringLiteral("875.50"));
            // Posted, the correction shows in what stands of the vehicle's journal.
            window.nbPost->trigger();
            standing = column(window.adsCarData, "trans_amount");
            window.btnOk->click();
        });
        window.Execute(int(car));
        const QString amount = row(QStringLiteral("SELECT trans_amount::text FROM quendrix.pl_accounting WHERE id = %1").arg(entry));
        // The pool's journal is the Accounting tab's below: the entry and its vehicle go again.
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_accounting WHERE inventory_id = %1").arg(car));
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_inventory WHERE id = %1").arg(car));
        QCOMPARE(amount, stored);
        QCOMPARE(editable, privileged);
        QCOMPARE(standing, QStringList{shown});
        QCOMPARE(undo, QVariant(int(Qt::Checked)));
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // The Accounting tab opens on no rows; "Create ALL Data..." writes the month's vehicle,
    // vendor and buyer entries from the money settled in it, and writing it again gives the
    // same rows; "Delete ALL Data..." removes them on the date alone; each run is in the
    // exception log. Another pool's administrator can do neither for the pool.
    void accountingTabCreatesAndDeletesAll()
    {
        const qint64 vendor = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'V31', 'Vendor Thirty')")
                                         .arg(m_domain));
        const qint64 office = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Claims')").arg(vendor));
        const qint64 buyer = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'B31', 'Buyer Thirty')")
                                        .arg(m_domain));
        const qint64 bidder = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Bo Bidder')").arg(buyer));
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id, buyer_id, sale_date, bid_amt, "
                                                 "bid_paid, buyer_fee, amount_to_vendor) VALUES (%1, 7301, %2, %3, timestamp '2026-08-10', 2900, "
                                                 "3000, 300, 2500)")
                                      .arg(m_pool)
                                      .arg(office)
                                      .arg(bidder));
        const QStringList money = {
            QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date) "
                           "VALUES (%1, 50, 'Tow', 150, timestamp '2026-08-12')")
                .arg(car),
            QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, amount, the_date, type, num) "
                           "VALUES (%1, %2, 2350, timestamp '2026-08-20', 1, '5501')")
                .arg(car)
                .arg(m_pool),
            QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (amount, the_date, payment_type_id, company_id, orgbox_id, vendor_or_buyer, "
                           "pool_id, doc_number) VALUES (3300, timestamp '2026-08-15', 2, %1, %2, 'BUYER', %3, '881')")
                .arg(buyer)
                .arg(bidder)
                .arg(m_pool),
            QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, date_time, charge_name, amount, pool_id, vendor_or_buyer) "
                           "VALUES (%1, timestamp '2026-08-18', 'Storage', 75, %3, 'BUYER'), "
                           "(%2, timestamp '2026-08-19', 'Title Search', 40, %3, 'VENDOR'), "
                           "(%2, timestamp '2026-09-01', 'Next Month', 99, %3, 'VENDOR')")
                .arg(buyer)
                .arg(vendor)
                .arg(m_pool)};
        for (const QString &sql : money)
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        const QString journal = QStringLiteral(
            "SELECT string_agg(concat_ws(' ', trans_class, trans_type, trans_code, trans_name, trans_sign, trans_amount, "
            "to_char(trans_date, 'MM/DD'), to_char(period, 'MM/DD/YYYY'), trans_doc_number, vendor_id, buyer_id, inventory_id), ' | ' "
            "ORDER BY trans_class, trans_type, trans_code, trans_amount) FROM quendrix.pl_accounting WHERE pool_id = %1 "
            "AND period = timestamp '2026-08-01'")
                                    .arg(m_pool);

        auto dm = dataModule(true);
        TfrmAccounting tab;
        tab.SetDataModule(dm.get());
        // The period date is answered; any other box would fail the test: a create says nothing
        // on success and a delete asks nothing after the date.
        ScriptedInteraction user;
        user.answer(QStringLiteral("Select Accounting Period Date"), QDate(2026, 8, 25));
        tab.resize(1100, 500);
        tab.FormActivate();
        QCOMPARE(tab.btnSubFilter->text(), QStringLiteral("No Data Selected"));
        QCOMPARE(tab.adsMaster->RecordCount(), 0);

        QVERIFY(tab.RunPeriodAction(QStringLiteral("PKG_PL_ACCOUNTING.CREATE_PERIOD_ALL_DATA")));
        const QString first = row(journal);
        QVERIFY(tab.RunPeriodAction(QStringLiteral("PKG_PL_ACCOUNTING.CREATE_PERIOD_ALL_DATA")));
        QCOMPARE(row(journal), first);
        const QString v = QString::number(vendor), b = QString::number(buyer), c = QString::number(car);
        const auto id = [this](const char *table, const char *name) {
            return row(QStringLiteral("SELECT id FROM quendrix.%1 WHERE charge_name = '%2'").arg(QLatin1String(table), QLatin1String(name)));
        };
        QCOMPARE(first.split(QStringLiteral(" | ")),
                 (QStringList{
                     "BUYER ARCHG BARCHG Storage 1 75.00 08/18 08/01/2026 " + id("pl_company_charges", "Storage") + " " + b,
                     "BUYER PAYMENT BPAY2 Check 1 3300.00 08/15 08/01/2026 881 " + b,
                     "BUYER PURCHASE BSALE Vehicle Bought 1 3300.00 08/10 08/01/2026 7301 " + b + " " + c,
                     "CAR CHARGE CCHG50 Tow 1 150.00 08/12 08/01/2026 " + id("pl_inventory_charges", "Tow") + " " + v + " " + b + " " + c,
                     "CAR FEE CBFEE Buyer Fee 1 300.00 08/10 08/01/2026 7301 " + v + " " + b + " " + c,
                     "CAR SALE CSALE Vehicle Sold 1 3000.00 08/10 08/01/2026 7301 " + v + " " + b + " " + c,
                     "CAR VPAY CVPAY1 Vendor Payment -1 -2350.00 08/20 08/01/2026 5501 " + v + " " + b + " " + c,
                     "VENDOR ARCHG VARCHG Title Search 1 40.00 08/19 08/01/2026 " + id("pl_company_charges", "Title Search") + " " + v,
                     "VENDOR SALE VSALE Vehicle Sold 1 2500.00 08/10 08/01/2026 7301 " + v + " " + b + " " + c,
                     "VENDOR VPAY VPAY1 Vendor Payment -1 -2350.00 08/20 08/01/2026 5501 " + v + " " + c}));
        QCOMPARE(user.boxes(), QStringList());

        // The period sub-filters exist after the first open: the latest year present holds every
        // entry of the pool, the one before none.
        QStringList captions;
        QMap<QString, TSubFilterMenuItem *> items;
        for (QAction *a : tab.popSubFilter->actions()) {
            captions << a->text();
            items[a->text()] = qobject_cast<TSubFilterMenuItem *>(a);
        }
        QCOMPARE(captions, (QStringList{"No Data Selected", "Current Date Data", "Current Month Data", "Current Year Data",
                                        "Previous Date Data", "Previous Month Data", "Previous Year Data"}));
        items.value(QStringLiteral("Previous Year Data"))->trigger();
        QCOMPARE(tab.adsMaster->RecordCount(), 0);
        items.value(QStringLiteral("Current Year Data"))->trigger();
        // "Reversed" is a check box, clear on these entries.
        QCOMPARE(tab.gridMain->model()->index(0, tab.gridMain->ColumnOfField(QStringLiteral("REVERSED"))).data(Qt::CheckStateRole),
                 QVariant(int(Qt::Unchecked)));
        QCOMPARE(QString::number(tab.adsMaster->RecordCount()),
                 row(QStringLiteral("SELECT count(*) FROM quendrix.pl_accounting WHERE pool_id = %1").arg(m_pool)));
        QVERIFY(tab.adsMaster->Locate(QStringLiteral("trans_code"), QStringLiteral("VARCHG")));
        QCOMPARE(tab.adsMaster->FieldByName(QStringLiteral("vendor_name"))->AsString(), QStringLiteral("Vendor Thirty"));
        // The list shows the journal's source, type and code as they are.
        const auto shown = [&tab](const char *field) {
            const int column = tab.gridMain->ColumnOfField(QLatin1String(field));
            if (column < 0 || tab.gridMain->isColumnHidden(column))
                return QStringLiteral("(hidden)");
            return tab.gridMain->model()->index(tab.adsMaster->RecNo() - 1, column).data().toString();
        };
        QCOMPARE(QStringList({shown("trans_class"), shown("trans_type"), shown("trans_code")}),
                 (QStringList{QStringLiteral("VENDOR"), QStringLiteral("ARCHG"), QStringLiteral("VARCHG")}));
        QVERIFY(tab.adsMaster->Locate(QStringLiteral("trans_code"), QStringLiteral("VARCHG")));

        // A period of many entries is read whole (more than a screenful, more than a thousand):
        // the status line says the list is loading while it reads and is blank again after; a
        // title sort orders every entry, so the period's largest payment comes first.
        const QString copies = QStringLiteral(
            "INSERT INTO quendrix.pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, "
            "trans_sign, trans_amount, period, accounting_date, trans_class) SELECT pool_id, inventory_id, ctrl_num, trans_date, "
            "trans_type, 'COPY', trans_name, trans_sign, 1, period, accounting_date, trans_class FROM quendrix.pl_accounting, "
            "generate_series(1, 120) WHERE pool_id = %1");
        const int shownBefore = tab.adsMaster->RecordCount();
        QVERIFY2(m_db->exec(copies.arg(m_pool)), qPrintable(m_db->error()));
        const int all = row(QStringLiteral("SELECT count(*) FROM quendrix.pl_accounting WHERE pool_id = %1").arg(m_pool)).toInt();
        QVERIFY(all > 1001);
        QStringList status;
        connect(&tab, &TfrmMDIChildBase::statusPanelText, &tab, [&status, &tab](int panel, const QString &text) {
            if (panel == 0)
                status << QStringLiteral("%1: %2").arg(text).arg(tab.adsMaster->Active() ? tab.adsMaster->RecordCount() : -1);
        });
        items.value(QStringLiteral("Current Year Data"))->trigger();
        // "Reversed" is a check box, clear on these entries.
        QCOMPARE(tab.gridMain->model()->index(0, tab.gridMain->ColumnOfField(QStringLiteral("REVERSED"))).data(Qt::CheckStateRole),
                 QVariant(int(Qt::Unchecked)));
        QCOMPARE(tab.adsMaster->RecordCount(), all);
        QCOMPARE(status, (QStringList{QStringLiteral("Please Wait! Loading Data from the Database...: %1").arg(shownBefore), QStringLiteral(": %1").arg(all)}));
        QVERIFY(tab.SetFieldFilter(QStringLiteral("TRANS_CODE"), QStringLiteral("VARCHG"), QString(), 1));
        QCOMPARE(tab.FilteredCount, 1);
        QVERIFY(tab.SetFieldFilter(QString(), QString(), QString(), 0));
        tab.gridMain->TitleButtonClick(tab.gridMain->ColumnOfField(QStringLiteral("TRANS_AMOUNT")), Qt::NoModifier);
        tab.adsMaster->First();
        QCOMPARE(tab.adsMaster->FieldByName(QStringLiteral("trans_amount"))->AsMoney(), Money::parse(QStringLiteral("-2350")).value());
        tab.show();
        SaveWindowShot(tab, "accountingtab");
        tab.hide();
        tab.gridMain->ClearSort();
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_accounting WHERE pool_id = %1 AND trans_code = 'COPY'").arg(m_pool)));

        QVERIFY(tab.RunPeriodAction(QStringLiteral("PKG_PL_ACCOUNTING.DELETE_ALL_PERIOD")));
        QCOMPARE(user.boxes(), QStringList());
        QCOMPARE(row(journal), QString());
        QVERIFY(!tab.adsMaster->Locate(QStringLiteral("trans_code"), QStringLiteral("VARCHG")));
        QCOMPARE(row(QStringLiteral("SELECT string_agg(event_type || ' ' || fee_name, ', ' ORDER BY id) FROM quendrix.pl_exception_event "
                                    "WHERE pool_id = %1 AND event_type LIKE '%ACCOUNTING_PERIOD' AND fee_name LIKE 'ALL %'")
                         .arg(m_pool)),
                 QStringLiteral("CREATE_ACCOUNTING_PERIOD ALL 08/2026, CREATE_ACCOUNTING_PERIOD ALL 08/2026, "
                                "DELETE_ACCOUNTING_PERIOD ALL 08/2026"));

        // Another pool's administrator.
        QVERIFY(tab.RunPeriodAction(QStringLiteral("PKG_PL_ACCOUNTING.CREATE_PERIOD_ALL_DATA")));
        tab.FormCloseQuery();
        dm.reset();
        closeSession();
        for (const char *procedure : {"create_period_all_data", "delete_all_period"})
            QCOMPARE(m_db->execAsSession(m_otherPool, 12, QStringLiteral("intruder"), true,
                                         QStringLiteral("DO $$ BEGIN IF (SELECT oresult FROM pkg_pl_accounting.%1(%2, timestamp '2026-08-02')) "
                                                        "<> 'Accounting data is kept for the login pool only.' THEN RAISE EXCEPTION 'ran'; "
                                                        "END IF; END $$")
                                             .arg(QLatin1String(procedure))
                                             .arg(m_pool)),
                     QString());
        QCOMPARE(row(journal), first);
    }

    // The tab offers the period actions to the privileged users the server lets change the
    // journal; a clerk finds them disabled, and the privileged user's action asks for the date.
    void tabPeriodActionsFollowTheRight_data()
    {
        QTest::addColumn<bool>("privileged");
        QTest::newRow("privileged") << true;
        QTest::newRow("clerk") << false;
    }
    void tabPeriodActionsFollowTheRight()
    {
        QFETCH(bool, privileged);
        auto dm = dataModule(privileged);
        TfrmAccounting tab;
        tab.SetDataModule(dm.get());
        ScriptedInteraction user;
        user.answer(QStringLiteral("Select Accounting Period Date"), QVariant());
        tab.FormActivate();
        tab.UpdateActions();
        QStringList enabled;
        for (QAction *a : {tab.actCreateCData, tab.actDeleteCData, tab.actCreateVData, tab.actDeleteVData, tab.actCreateBData,
                           tab.actDeleteBData, tab.actCreateAData, tab.actDeleteAData})
            if (a->isEnabled())
                enabled << a->text();
        tab.actCreateAData->trigger();
        QCOMPARE(enabled.size(), privileged ? 8 : 0);
        QCOMPARE(user.asked,
                 privileged ? QStringList{QStringLiteral("date [Select Accounting Period Date ...]")} : QStringList());
    }

    // A period call that fails on the way is the application handler's to show and report: the
    // tab shows no box of its own and does not read its list again.
    void periodCallFailureGoesToTheApplication()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        const QString procedure = QStringLiteral("PKG_PL_ACCOUNTING.DELETE_ALL_PERIOD");
        dm.connection.procErrors.insert(procedure, QStringLiteral("ERROR: canceling statement due to statement timeout"));
        TfrmAccounting tab;
        tab.SetDataModule(&dm);
        ScriptedInteraction user;
        user.answer(QStringLiteral("Select Accounting Period Date"), QDate(2026, 8, 25));
        tab.FormActivate();
        QVERIFY_THROWS_EXCEPTION(std::exception, tab.RunPeriodAction(procedure));
        QCOMPARE(user.boxes(), QStringList());
        QCOMPARE(dm.connection.log.last(), QStringLiteral("CALL ") + procedure);
    }
};

} // namespace tst_vehicleaccounting_db

QTEST_MAIN(tst_vehicleaccounting_db::TestVehicleAccountingDb)
#include "tst_vehicleaccounting_db.moc"
