// A vehicle's charges window against the database: the vehicle's charges by type with the
// server's count and sum of the chosen type; adding, changing and deleting a charge, with the
// question for a billed vehicle; the action set of each vehicle state; default and advance
// charges from the charge list; the tow fee, the lock and the plan recalculation; a vehicle
// without a fee plan is refused, and a session of another pool can neither see nor touch the
// pool's charges.
#include "accounting/accountingwindows.h"
#include "accounting/addallcharges.h"
#include "accounting/vehiclecharges.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridfooter.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/frameregistry.h"
#include "frame/tabs/seam.h"
#include "contracts/accounting.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/printingservices.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "windowshot.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "printingrecorder.h"
#include "configurationrecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QDateEdit>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <memory>

namespace tst_vehiclecharges_db {

// The footer as the clerk reads it: the count under "Charge Name", the sum under "Amount".
[[maybe_unused]] static QString footerOf(TfrmEditCharges &window)
{
    return gridFooterCell(window.grdFooter, window.Grid, QStringLiteral("charge_name")) + u'|'
         + gridFooterCell(window.grdFooter, window.Grid, QStringLiteral("amount"));
}

// The filter prompts a printing recorder was asked, as "kind|caption|label|label2|sql|sql2".
[[maybe_unused]] static QStringList filterPages(const PrintingRecorder &recorder)
{
    QStringList pages;
    for (const PrintingRecorder::FilterAsk &ask : recorder.filters)
        pages << ask.page;
    return pages;
}


class TestVehicleChargesDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_pool = 0;
    int m_domain = 0;
    // The messages the last inWindow or runWindow told.
    QStringList m_told;

    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // A vehicle of the pool with a valid plan (in *plan when asked); billed when asked, sold
    // when billed or asked.
    qint64 vehicle(bool billed, bool sold = false, qint64 *plan = nullptr)
    {
        const qint64 planId = insert(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, active) "
                                                    "VALUES (-1, 'CHE', 'Charges Edit', 1)"));
        if (plan)
            *plan = planId;
        // The plan is the user's choice: a recalculation keeps it.
        return insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, vfp_id, vfp_id_manually_set, sale_date, "
                                     "vendor_billed_date) VALUES (%1, %2, 1, %3, %4)")
                          .arg(m_pool)
                          .arg(planId)
                          .arg(billed || sold ? QStringLiteral("'2026-01-20'") : QStringLiteral("NULL"))
                          .arg(billed ? QStringLiteral("'2026-02-01'") : QStringLiteral("NULL")));
    }

    // The user acts once the window is up and the warning of its activation (a billed vehicle's)
    // was shown: no box of the work's comes before it.
    static void settle(QWidget &window)
    {
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();
    }

    // A question's answer as the button a box would get.
    static bool accepting(QMessageBox::StandardButton answer) { return answer == QMessageBox::Yes || answer == QMessageBox::Ok; }

    // Runs work in the window on the vehicle with a data module of the charge list's domain;
    // questions get answer, every box's text goes to *texts and the messages to m_told.
    void inWindow(qint64 car, QMessageBox::StandardButton answer, const std::function<void(TfrmEditCharges &)> &work,
                  QStringList *texts = nullptr, const std::function<void(QWidget *)> &dialogs = {})
    {
        OfflineDataModule<SqlConnection> dm(m_db->connection());
        dm.DataAccessEnabled = true;
        TSession session = dm.Session;
        session.VendorDomainId = m_domain;
        dm.SetSession(session);
        TfrmEditCharges window(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QString(), accepting(answer));
        ModalWatcher watcher;
        RunWhenShown(
            watcher, window,
            [&] {
                settle(window);
                work(window);
                window.btnOk->click();
            },
            dialogs);
        window.Execute(int(car));
        if (texts)
            *texts = user.boxes();
        m_told = user.told();
    }

    // The vehicle's charges as "type name amount", by name (rows dated today: no test may
    // depend on the day it runs).
    QStringList undated(qint64 car)
    {
        QStringList rows = charges(car);
        for (QString &row : rows)
            row = row.section(QLatin1Char(' '), 0, -2);
        return rows;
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

    // Picks a charge of the editor's list by name, as a click in its drop-down does.
    static void pick(TfrmEditCharge &editor, const QString &name)
    {
        const int index = editor.cmbChargeName->findText(name);
        QVERIFY2(index >= 0, qPrintable(name));
        editor.cmbChargeName->setCurrentIndex(index);
        editor.cmbChargeName->activated(index);
    }

    static void chooseType(TfrmEditCharge &editor, int type)
    {
        editor.cmbChargeType->setCurrentIndex(editor.cmbChargeType->findData(type));
        editor.cmbChargeType->activated(editor.cmbChargeType->currentIndex());
    }

    // Runs the window on the vehicle: work inside it, then OK. Each "Edit Charge" the work
    // opens takes the next of fills; questions get answer, every box's text is recorded in
    // *texts and the messages in m_told.
    void runWindow(qint64 car, QMessageBox::StandardButton answer, std::deque<std::function<void(TfrmEditCharge &)>> fills,
                   const std::function<void(TfrmEditCharges &)> &work, QStringList *texts = nullptr, bool privileged = false)
    {
        OfflineDataModule<SqlConnection> dm(m_db->connection());
        dm.DataAccessEnabled = true;
        TSession session = dm.Session;
        session.IsAdmin = privileged;
        session.VendorDomainId = m_domain;
        dm.SetSession(session);
        TfrmEditCharges window(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QString(), accepting(answer));
        ModalWatcher watcher;
        RunWhenShown(
            watcher, window,
            [&] {
                settle(window);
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
            *texts = user.boxes();
        m_told = user.told();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('CHG', 'Charges Pool')")));
        // The domain's charge catalogue: two defaults and an advance charge to type in.
        m_domain = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Charges Domain')")));
        const qint64 plans = insert(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code) VALUES (%1, 'CAT')").arg(m_domain));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename, chargeamt, olddefaultfeeflag, groupingname) "
                                          "VALUES (%1, 'Admin Fee', 25, 1, 'Fees'), (%1, 'Gate Fee', 15, 1, NULL), "
                                          "(%1, 'Tow Yard''s Fee', NULL, 0, NULL), (%1, 'Storage', 0, 0, NULL)")
                               .arg(plans)));
    }

    // The filters narrow the rows and the footer to one type; a performance charge says so.
    void chargesByType()
    {
        const qint64 plan = insert(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, active) "
                                                  "VALUES (-1, 'CHG', 'Charges', 1)"));
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, vfp_id) VALUES (%1, %2)").arg(m_pool).arg(plan));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, "
                                          "closed_id, migration_id) VALUES (%1, 5, 'Tow In', 120.50, NULL, NULL), (%1, 5, 'Storage', 30, NULL, 10007), "
                                          "(%1, 6, 'Seller Fee', 75, NULL, 10002), (%1, 6, 'Volume Fee', 50, 9, 10006)")
                               .arg(car)));
        // A performance charge is named by its plan like any other: one of the vehicle's plan.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, "
                                          "closed_id, vfp_id) VALUES (%1, 6, 'Lane Fee', 10, 9, %2)")
                               .arg(car)
                               .arg(plan)));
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
                            + footerOf(window);
            }
            window.btnOk->click();
        });
        window.Execute(int(car));
        QCOMPARE(window.PlanId, plan);
        QCOMPARE(seen, (QStringList{QStringLiteral("All=StorageManual,Tow InManual,Lane FeePerf:VFP,Seller FeeFP-Company,Volume FeePerf:FP-Auction/ 5|$285.50"),
                                    QStringLiteral("Advance Charges=StorageManual,Tow InManual/ 2|$150.50"),
                                    QStringLiteral("Tow Charges=/ 0|$0.00"),
                                    QStringLiteral("Auction Charges=Lane FeePerf:VFP,Seller FeeFP-Company,Volume FeePerf:FP-Auction/ 3|$135.00")}));
    }

    // A vehicle's charges open in one window for the run: opened again, for another vehicle,
    // it is the same window on the sort the user chose by clicking a title.
    void chargesWindowIsKeptBetweenVehicles()
    {
        const qint64 plan = insert(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, active) "
                                                  "VALUES (-1, 'KPT', 'Kept', 1)"));
        QList<qint64> cars;
        for (int i = 0; i < 2; ++i) {
            cars << insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, vfp_id) VALUES (%1, %2)").arg(m_pool).arg(plan));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, "
                                              "amount) VALUES (%1, 5, 'Admin Fee', 25), (%1, 5, 'Tow In', 80), (%1, 5, 'Storage', 30)")
                                   .arg(cars.last())));
        }
        TFrameRegistry registry;
        RegisterAccountingWindows(registry);
        OfflineDataModule<SqlConnection> dm(m_db->connection());
        dm.DataAccessEnabled = true;
        QList<QWidget *> shown;
        QList<QStringList> names;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *charges = qobject_cast<TfrmEditCharges *>(dialog);
            QVERIFY(charges);
            QTimer::singleShot(0, charges, [&, charges] {
                if (shown.isEmpty()) {
                    // Twice: the first click sorts up, the second down.
                    clickGridTitle(charges->Grid, QStringLiteral("charge_name"));
                    clickGridTitle(charges->Grid, QStringLiteral("charge_name"));
                }
                shown << charges;
                names << gridColumnValues(charges->Grid, QStringLiteral("charge_name"));
                charges->btnOk->click();
            });
        };
        for (const qint64 car : std::as_const(cars))
            TSeam<TAccountingContract>::Get().Charges({dm, nullptr}, car);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), shown.at(1));
        const QStringList descending{QStringLiteral("Tow In"), QStringLiteral("Storage"), QStringLiteral("Admin Fee")};
        QCOMPARE(names.at(0), descending);
        QCOMPARE(names.at(1), descending);
    }

    // Every button of the window shows its whole caption even at the least size the window
    // takes, and that size leaves room on a 1280 x 800 screen (for a larger font than the
    // test's too).
    void buttonsShowTheirCaptions()
    {
        const qint64 car = vehicle(false);
        QStringList clipped;
        QSize size, least;
        inWindow(car, QMessageBox::Ok, [&](TfrmEditCharges &window) {
            least = window.minimumSizeHint();
            window.resize(least);
            QApplication::processEvents();
            SaveWindowShot(window, "chargesbuttons");
            size = window.size();
            const QList<QAbstractButton *> buttons = window.findChildren<QAbstractButton *>();
            for (const QAbstractButton *button : buttons) {
                if (button->isVisibleTo(&window) && !button->text().isEmpty() && button->width() < button->sizeHint().width())
                    clipped << QStringLiteral("%1 (%2 of %3)").arg(button->text()).arg(button->width()).arg(button->sizeHint().width());
            }
        });
        QVERIFY(least.isValid());
        QVERIFY2(least.width() <= 1280 * 3 / 4, qPrintable(QString::number(least.width())));
        QVERIFY(size.width() <= 1280 * 3 / 4 && size.height() <= 800);
        QCOMPARE(clipped, QStringList());
    }

    // "OK and Print" asks the print engine for the chosen document of the vehicle and closes; a
    // mailed letter goes to the vendor's address (none here: the vehicle has no vendor).
    void okAndPrintAsksForTheDocument_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("asked");
        QTest::newRow("confirmation letter")
            << QStringLiteral("SavePrintConfirmation1") << QStringLiteral("confirmation %1 'Confirmation Letter' 1");
        QTest::newRow("all charges") << QStringLiteral("SavePrintAll1") << QStringLiteral("charges %1 5,6,50 print");
        QTest::newRow("advance charges") << QStringLiteral("SavePrintAdv1") << QStringLiteral("charges %1 5,50 print");
        QTest::newRow("pool charges") << QStringLiteral("SavePrintPool1") << QStringLiteral("charges %1 6 print");
        QTest::newRow("mailed confirmation letter")
            << QStringLiteral("SaveMailConfirmation1") << QStringLiteral("confirmation %1 'Confirmation Letter' 3");
    }
    void okAndPrintAsksForTheDocument()
    {
        QFETCH(QString, item);
        QFETCH(QString, asked);
        const qint64 car = vehicle(false);
        PrintingRecorder documents;
        bool offered = false, closed = false;
        inWindow(car, QMessageBox::Ok, [&](TfrmEditCharges &window) {
            auto *document = window.popOKandPrint->findChild<QAction *>(item);
            QVERIFY(document);
            offered = document->isEnabled();
            document->trigger();
            closed = !window.isVisible();
        });
        QVERIFY(offered);
        QVERIFY(closed);
        QCOMPARE(documents.asked, QStringList{asked.arg(car)});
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
            editor.btnOk->click(); // no type yet
            QVERIFY(editor.isVisible());
            chooseType(editor, 5);
            pick(editor, QStringLiteral("Admin Fee"));
            chooseType(editor, 6); // a new type clears the name; the plan offers no pool charge
            QCOMPARE(editor.cmbChargeName->currentText(), QString());
            QCOMPARE(editor.cmbChargeName->count(), 0);
            editor.btnOk->click(); // no name
            QVERIFY(editor.isVisible());
            chooseType(editor, 5);
            pick(editor, QStringLiteral("Gate Fee"));
            QCOMPARE(editor.edAmount->text(), QStringLiteral("15.00")); // the list's default
            editor.edAmount->setText(QStringLiteral("40"));
            editor.edDate->setDate(QDate(2026, 3, 1));
            editor.btnOk->click();
            QVERIFY(!editor.isVisible());
        });
        fills.push_back([](TfrmEditCharge &editor) { editor.btnCancel->click(); });
        fills.push_back([](TfrmEditCharge &editor) {
            QCOMPARE(editor.ChargeTypeId(), 5);
            QCOMPARE(editor.cmbChargeName->currentText(), QStringLiteral("Gate Fee"));
            QCOMPARE(editor.edAmount->text(), QStringLiteral("40.00"));
            QCOMPARE(editor.edDate->date(), QDate(2026, 3, 1));
            pick(editor, QStringLiteral("Storage"));
            editor.edAmount->setText(QStringLiteral("-12.5"));
            editor.btnOk->click();
        });
        QStringList seen;
        runWindow(car, QMessageBox::Yes, fills, [&](TfrmEditCharges &window) {
            QVERIFY(!window.actEditCharge->isEnabled());
            window.actAddCharge->trigger();
            seen << charges(car).join(QLatin1Char(',')) << footerOf(window);
            QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("charge_name"))->AsString(), QStringLiteral("Gate Fee"));
            window.actAddCharge->trigger(); // cancelled
            seen << charges(car).join(QLatin1Char(','));
            window.actEditCharge->trigger();
            seen << charges(car).join(QLatin1Char(','));
            window.actDeleteCharge->trigger();
            seen << charges(car).join(QLatin1Char(',')) << QString::number(window.adsMaster->RecordCount());
        }, &texts);
        QCOMPARE(seen, (QStringList{QStringLiteral("5 Gate Fee 40.00 2026-03-01"), QStringLiteral(" 1|$40.00"),
                                    QStringLiteral("5 Gate Fee 40.00 2026-03-01"), QStringLiteral("5 Storage -12.50 2026-03-01"),
                                    QString(), QStringLiteral("0")}));
        QCOMPARE(texts, QStringList{QStringLiteral(" Do you really want to delete this charge?")});
    }

    // "Edit Charges List" of the charge editor opens the fee plans page of the configuration at
    // the vehicle's plan, and at the pool's own charges (plan 0) for an advance charge.
    void editChargesListOpensTheFeePlans_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ownPlan");
        QTest::newRow("advance charge") << 5 << false;
        QTest::newRow("pool charge") << 6 << true;
    }

    void editChargesListOpensTheFeePlans()
    {
        QFETCH(int, type);
        QFETCH(bool, ownPlan);
        qint64 plan = 0;
        const qint64 car = vehicle(false, false, &plan);
        ConfigurationRecorder configuration;
        std::deque<std::function<void(TfrmEditCharge &)>> fills;
        fills.push_back([type](TfrmEditCharge &editor) {
            chooseType(editor, type);
            QCOMPARE(editor.btnEditChargesList->text(), QStringLiteral("Edit Charges List"));
            QTest::mouseClick(editor.btnEditChargesList, Qt::LeftButton);
            editor.btnCancel->click();
        });
        runWindow(car, QMessageBox::Yes, fills, [](TfrmEditCharges &window) { window.actAddCharge->trigger(); });
        QCOMPARE(configuration.asked, QStringList{QStringLiteral("charges list %1").arg(ownPlan ? plan : 0)});
    }

    // A charge the fee calculation made keeps its type, name and amount in "Edit Charge"; only a
    // privileged user may move its date. A manual charge stays open to every change.
    void automaticChargeKeepsItsAmount_data()
    {
        QTest::addColumn<bool>("privileged");
        QTest::addColumn<QString>("stored");
        QTest::newRow("clerk") << false << "6 Seller Fee 75.00 2026-03-01";
        QTest::newRow("privileged") << true << "6 Seller Fee 75.00 2026-03-05";
    }
    void automaticChargeKeepsItsAmount()
    {
        QFETCH(bool, privileged);
        QFETCH(QString, stored);
        const qint64 car = vehicle(false);
        insert(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date, "
                              "was_automatic) VALUES (%1, 6, 'Seller Fee', 75, '2026-03-01 14:30', 1)")
                   .arg(car));
        QList<bool> enabled;
        std::deque<std::function<void(TfrmEditCharge &)>> fills;
        fills.push_back([&](TfrmEditCharge &editor) {
            enabled = {editor.edDate->isEnabled(), editor.cmbChargeType->isEnabled(), editor.cmbChargeName->isEnabled(),
                       editor.edAmount->isEnabled()};
            if (editor.edDate->isEnabled())
                editor.edDate->setDate(QDate(2026, 3, 5));
            // Whatever reaches the locked boxes is not stored.
            editor.edAmount->setText(QStringLiteral("1"));
            editor.btnOk->click();
        });
        runWindow(car, QMessageBox::Yes, fills, [](TfrmEditCharges &window) { window.actEditCharge->trigger(); }, nullptr, privileged);
        QCOMPARE(enabled, (QList<bool>{privileged, false, false, false}));
        QCOMPARE(charges(car), QStringList{stored});
        // A date left as it was keeps its time of day.
        QCOMPARE(m_db->value(QStringLiteral("SELECT to_char(charge_date, 'HH24:MI') FROM quendrix.pl_inventory_charges WHERE inventory_id = %1")
                                 .arg(car)).toString(),
                 privileged ? QStringLiteral("00:00") : QStringLiteral("14:30"));
    }

    // A charge picked from the plan's list is stored with the plan, parent and plan charge that
    // priced it and with the parent's reporting group, column, accounts and cost amount; a clerk
    // may change the comments and the cost amount but not the reporting data, an administrator
    // may. Editing the charge again shows where it came from.
    void pickedChargeKeepsItsAccounts_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("stored");
        QTest::newRow("clerk") << false << "6 Volume Fee 60.50 per unit plan parent plan-charge Volumes 3 4100 5100 8.00";
        QTest::newRow("administrator") << true << "6 Volume Fee 60.50 per unit plan parent plan-charge Volumes 3 41009 5100 8.00";
    }
    void pickedChargeKeepsItsAccounts()
    {
        QFETCH(bool, administrator);
        QFETCH(QString, stored);
        // The parent charge stands in a catalogue of its own, so that the domain's stays as the
        // other cases expect it; another plan's charges are never offered.
        const qint64 parentDomain = insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Parent Domain')"));
        const qint64 fees = insert(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code) VALUES (%1, 'VOL')").arg(parentDomain));
        const qint64 parent = insert(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename, chargeamt, groupingname, "
                                                    "reportingcolumn, income_acct, cost_acct, cost_amt) "
                                                    "VALUES (%1, 'Volume Parent', 1, 'Volumes', 3, '4100', '5100', 7.25)")
                                         .arg(fees));
        const qint64 plan = insert(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, active) "
                                                  "VALUES (-%1, 'PLN', 'Picked Plan', 1)").arg(m_domain));
        const qint64 other = insert(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, active) "
                                                   "VALUES (-%1, 'OTH', 'Other Plan', 1)").arg(m_domain));
        const qint64 planCharge = insert(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, fp_charge_id, chargename, chargeamt, "
                                                        "charge_comment, event_trigger) VALUES (%1, %2, 'Volume Fee', 60.5, 'per unit', 'SOLD')")
                                             .arg(plan).arg(parent));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, chargename, chargeamt) VALUES (%1, 'Other Fee', 9)")
                               .arg(other)));
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, vfp_id, vfp_id_manually_set) VALUES (%1, %2, 1)")
                                      .arg(m_pool).arg(plan));
        QStringList offered;
        QList<bool> readOnly;
        QStringList source;
        std::deque<std::function<void(TfrmEditCharge &)>> fills;
        fills.push_back([&](TfrmEditCharge &editor) {
            chooseType(editor, 6);
            for (int row = 0; row < editor.cmbChargeName->count(); ++row)
                offered << editor.cmbChargeName->itemText(row);
            pick(editor, QStringLiteral("Volume Fee"));
            QCOMPARE(editor.edAmount->text(), QStringLiteral("60.50"));
            QCOMPARE(editor.edCostAmount->text(), QStringLiteral("7.25"));
            for (QLineEdit *box : {editor.edGroupingName, editor.edReportingColumn, editor.edIncomeAccount, editor.edCostAccount,
                                   static_cast<QLineEdit *>(editor.edCostAmount), editor.edComments})
                readOnly << box->isReadOnly();
            // Typed as a person types: a read-only box takes nothing.
            QTest::keyClick(editor.edIncomeAccount, Qt::Key_End);
            QTest::keyClicks(editor.edIncomeAccount, QStringLiteral("9"));
            editor.edCostAmount->setText(QStringLiteral("8"));
            if (administrator)
                SaveWindowShot(editor, "editcharge-picked");
            editor.btnOk->click();
        });
        fills.push_back([&](TfrmEditCharge &editor) {
            for (const char *caption : {"Created By", "VFP Code", "Trigger Event", "Parent Name", "Auction Id", "FP Charge Id", "VFP Id"}) {
                const auto labels = editor.gbSourceData->findChildren<QLabel *>();
                for (QLabel *label : labels) {
                    if (label->accessibleName() == QLatin1String(caption))
                        source << label->text();
                }
            }
            if (administrator)
                SaveWindowShot(editor, "editcharge-source");
            editor.btnOk->click();
        });
        runWindow(car, QMessageBox::Yes, fills, [](TfrmEditCharges &window) {
            window.actAddCharge->trigger();
            window.actEditCharge->trigger();
        }, nullptr, administrator);
        QCOMPARE(offered, QStringList{QStringLiteral("Volume Fee")});
        QCOMPARE(readOnly, (QList<bool>{!administrator, !administrator, !administrator, !administrator, false, false}));
        QCOMPARE(source, (QStringList{QStringLiteral("VFP"), QStringLiteral("PLN"), QStringLiteral("SOLD"), QStringLiteral("Volume Parent"),
                                      QString(), QString::number(parent), QString::number(plan)}));
        const QString row = m_db->value(QStringLiteral(
            "SELECT concat_ws(' ', charge_type_id, charge_name, amount, comments, CASE WHEN vfp_id = %2 THEN 'plan' END, "
            "CASE WHEN fp_charge_id = %3 THEN 'parent' END, CASE WHEN vfp_charge_id = %4 THEN 'plan-charge' END, groupingname, "
            "reportingcolumn, income_acct, cost_acct, cost_amt) FROM quendrix.pl_inventory_charges WHERE inventory_id = %1")
                                            .arg(car).arg(plan).arg(parent).arg(planCharge)).toString();
        QCOMPARE(row, stored);
    }

    // The amount is read as the workstation writes it, or as the program shows it; what cannot
    // be read, or would be rounded by the column, is refused naming the field and stores nothing.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<QString>("message");
        QTest::newRow("grouped") << "en_US" << "1,234.56" << "1234.56" << "";
        QTest::newRow("German workstation") << "de_DE" << "1.234,56" << "1234.56" << "";
        QTest::newRow("German workstation, shown notation") << "de_DE" << "1,234.56" << "1234.56" << "";
        QTest::newRow("dollar and minus") << "en_US" << "-$7.5" << "-7.50" << "";
        QTest::newRow("letters") << "en_US" << "12a" << "" << "Amount: \"12a\" is not an amount.";
        QTest::newRow("broken group") << "en_US" << "1,23.00" << "" << "Amount: \"1,23.00\" is not an amount.";
        QTest::newRow("a third decimal") << "en_US" << "12.345" << "" << "Amount: \"12.345\" has more than 2 decimals.";
        QTest::newRow("beyond the column") << "en_US" << "10,000,000,000" << ""
                                           << "Amount: \"10,000,000,000\" is larger than 9,999,999,999.99.";
    }

    void typedAmounts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        const QLocale workstation;
        QLocale::setDefault(QLocale(locale));
        const qint64 car = vehicle(false);
        std::deque<std::function<void(TfrmEditCharge &)>> fills;
        fills.push_back([&](TfrmEditCharge &editor) {
            chooseType(editor, 5);
            pick(editor, QStringLiteral("Storage"));
            editor.edAmount->setText(typed);
            if (qstrcmp(QTest::currentDataTag(), "German workstation") == 0)
                SaveWindowShot(editor, "editcharge-german");
            editor.btnOk->click();
            // Refused: the editor stays open with the text for the user to mend.
            if (editor.isVisible()) {
                QCOMPARE(editor.edAmount->text(), typed);
                editor.btnCancel->click();
            }
        });
        runWindow(car, QMessageBox::Yes, fills, [](TfrmEditCharges &window) { window.actAddCharge->trigger(); });
        QLocale::setDefault(workstation);
        QCOMPARE(undated(car), stored.isEmpty() ? QStringList() : QStringList{QStringLiteral("5 Storage ") + stored});
        QCOMPARE(m_told, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The tow fee reads a grouped amount as the program shows it, and shows it so; a text that
    // is no amount changes nothing.
    void towFeeReadsWhatItShows()
    {
        const qint64 car = vehicle(false);
        QStringList shown;
        PrintingRecorder filter;
        for (const char *typed : {"1,250.00", "abc", "12.345"}) {
            TFilterAnswer answer;
            answer.Value = QLatin1String(typed);
            filter.answers << answer;
        }
        inWindow(car, QMessageBox::Ok, [&](TfrmEditCharges &window) {
            for (int i = 0; i < 3; ++i) {
                window.actEditTowFee->trigger();
                shown << window.edTowFee->text();
            }
        });
        QCOMPARE(shown, (QStringList{QStringLiteral("1,250.00"), QStringLiteral("1,250.00"), QStringLiteral("1,250.00")}));
        QCOMPARE(m_told, QStringList(2, QStringLiteral("Zelto cannot recognize this value as a Tow Fee!!!")));
        // Each time the fee is asked on the value page with the one shown.
        QCOMPARE(filterPages(filter), QStringList(3, QStringLiteral("2|Filter Dialog|Tow Fee|||")));
        QCOMPARE(m_db->value(QStringLiteral("SELECT tow_fee::text FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toString(),
                 QStringLiteral("1250.00"));
    }

    // "Edit Tow Fee" as the user clicks it: the filter dialog's text page, preset to the fee
    // shown; an amount is stored and shown, a text that is none is refused and changes nothing.
    void towFeeThroughTheDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("told");
        QTest::newRow("an amount") << "87.5" << "87.50" << "";
        QTest::newRow("no amount") << "abc" << "40.00" << "Zelto cannot recognize this value as a Tow Fee!!!";
    }
    void towFeeThroughTheDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        const qint64 car = vehicle(false);
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET tow_fee = 40 WHERE id = %1").arg(car));
        TFrameRegistry registry; // the real filter dialog
        ProvidePrinting(registry);
        QString page;
        QString shown;
        inWindow(
            car, QMessageBox::Ok,
            [&](TfrmEditCharges &window) {
                auto *button = window.findChild<QToolButton *>(QStringLiteral("btnEditTowFee"));
                QVERIFY(button && button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
                shown = window.edTowFee->text();
            },
            nullptr,
            [&](QWidget *dialog) {
                auto *prompt = qobject_cast<TdlgFilter *>(dialog);
                if (!prompt)
                    return qobject_cast<QDialog *>(dialog)->reject();
                QTimer::singleShot(0, prompt, [&, prompt] {
                    page = QStringList{prompt->windowTitle(), prompt->lblValue2->text(), prompt->cboValue2->currentText()}.join(u'|');
                    prompt->cboValue2->lineEdit()->selectAll();
                    QTest::keyClicks(prompt->cboValue2, typed);
                    QTest::mouseClick(prompt->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
                });
            });
        QCOMPARE(page, QStringLiteral("Filter Dialog|Tow Fee|40.00"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT tow_fee::text FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toString(), stored);
        QCOMPARE(shown, Money::fromDecimalText(stored)->format());
        QCOMPARE(m_told, told.isEmpty() ? QStringList() : QStringList{told});
    }

    // An advance charge whose amount cannot be read keeps the window open on it, naming the
    // charge; once mended, grouped amounts are stored exactly.
    void advanceChargeAmountsAreRead()
    {
        const qint64 car = vehicle(false);
        inWindow(car, QMessageBox::Yes, [&](TfrmEditCharges &window) {
            TfrmAddAllCharges editor(&window, window.DataModule());
            editor.PlanId = window.PlanId;
            QTimer::singleShot(0, &editor, [&editor] {
                for (int row = 0; row < editor.gridCharges->rowCount(); ++row) {
                    const QString name = editor.gridCharges->item(row, 0)->text();
                    editor.gridCharges->item(row, 2)->setText(name == QLatin1String("Tow Yard's Fee") ? QStringLiteral("1,000.50")
                                                              : name == QLatin1String("Storage") ? QStringLiteral("12a") : QString());
                }
                editor.btnOk->click();
                QVERIFY(editor.isVisible());
                QCOMPARE(editor.gridCharges->item(editor.gridCharges->currentRow(), 0)->text(), QStringLiteral("Storage"));
                editor.gridCharges->item(editor.gridCharges->currentRow(), 2)->setText(QString());
                editor.btnOk->click();
            });
            QCOMPARE(editor.Execute(int(car)), 1);
        }, nullptr, [](QWidget *) {});
        QCOMPARE(m_told, QStringList{QStringLiteral("Storage: \"12a\" is not an amount.")});
        QCOMPARE(undated(car), QStringList{QStringLiteral("5 Tow Yard's Fee 1000.50")});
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
        // The warning as the window opens, then the question of each.
        QCOMPARE(texts.size(), 4);
        for (const QString &text : texts)
            QVERIFY(text.startsWith(QStringLiteral("The Vehicle IS SOLD and VENDOR IS BILLED!")));
        QCOMPARE(charges(car), QStringList{QStringLiteral("5 Tow In 100.00 2026-01-05")});

        std::deque<std::function<void(TfrmEditCharge &)>> fills;
        fills.push_back([](TfrmEditCharge &editor) {
            editor.edAmount->setText(QStringLiteral("110"));
            editor.btnOk->click();
        });
        runWindow(car, QMessageBox::Yes, fills, [](TfrmEditCharges &window) { window.actEditCharge->trigger(); }, &texts);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(charges(car), QStringList{QStringLiteral("5 Tow In 110.00 2026-01-05")});
    }

    // The buttons and the list's menu run the charge actions of the vehicle's state, so that
    // each state's can be restricted on its own; a billed vehicle's charges cannot move to A/R;
    // a charge row enables edit, delete and lock.
    void actionSetsByState_data()
    {
        QTest::addColumn<bool>("sold");
        QTest::addColumn<bool>("billed");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("moveToAR");
        QTest::newRow("not sold") << false << false << QString() << true;
        QTest::newRow("sold") << true << false << QStringLiteral("Sold") << true;
        QTest::newRow("billed") << true << true << QStringLiteral("Billed") << false;
    }
    void actionSetsByState()
    {
        QFETCH(bool, sold);
        QFETCH(bool, billed);
        QFETCH(QString, suffix);
        QFETCH(bool, moveToAR);
        const qint64 car = vehicle(billed, sold);
        QStringList seen;
        inWindow(car, QMessageBox::Ok, [&](TfrmEditCharges &window) {
            for (auto kind : {TfrmEditCharges::AddAction, TfrmEditCharges::EditAction, TfrmEditCharges::DeleteAction,
                              TfrmEditCharges::DefaultAction})
                seen << window.StateAction(kind)->objectName();
            QVERIFY(window.btnAddCharge->isEnabled());
            QVERIFY(!window.btnEditCharge->isEnabled());
            QVERIFY(!window.actVFP_LockCharge->isEnabled());
            QCOMPARE(window.actMoveToCompanyAR->isEnabled(), moveToAR);
            // A hidden action (a restricted user) is not enabled, whatever the row says.
            window.StateAction(TfrmEditCharges::AddAction)->setVisible(false);
            window.actRefreshGrid->trigger();
            QVERIFY(!window.btnAddCharge->isEnabled());
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                      "VALUES (%1, 5, 'Tow In', 10)")
                           .arg(car));
            window.actRefreshGrid->trigger();
            QVERIFY(window.btnEditCharge->isEnabled() && window.btnDeleteCharge->isEnabled());
            QVERIFY(window.actVFP_LockCharge->isEnabled());
            if (suffix.isEmpty())
                SaveWindowShotsAtScreenSizes(window, "vehiclecharges");
        });
        QCOMPARE(seen, (QStringList{QStringLiteral("actAddCharge") + suffix, QStringLiteral("actEditCharge") + suffix,
                                    QStringLiteral("actDeleteCharge") + suffix, QStringLiteral("actDefaultCharges") + suffix}));
    }

    // A billed vehicle: default charges and both recalculations ask first, and No changes
    // nothing; the tow fee does not ask; the move to A/R, if reached, refuses with its message.
    void billedVehicleNoStops()
    {
        qint64 plan = 0;
        const qint64 car = vehicle(true, true, &plan);
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt) "
                                  "VALUES (%1, 'FIXED', 'Plan Fee', 30)").arg(plan));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, "
                                  "charge_date) VALUES (%1, 5, 'Tow In', 100, '2026-01-05')").arg(car));
        QStringList texts;
        PrintingRecorder filter;
        TFilterAnswer fee;
        fee.Value = QStringLiteral("12.50");
        filter.answers << fee;
        inWindow(car, QMessageBox::No, [&](TfrmEditCharges &window) {
            window.actDefaultChargesBilled->trigger();
            window.actVFP_Recalc->trigger();
            window.actVFP_Est_Recalc->trigger();
            window.actEditTowFee->trigger();
            QCOMPARE(window.edTowFee->text(), QStringLiteral("12.50"));
            window.MoveChargesToAR();
        }, &texts);
        QCOMPARE(texts.size(), 5);
        for (int i = 0; i < 4; ++i)
            QVERIFY(texts.at(i).startsWith(QStringLiteral("The Vehicle IS SOLD and VENDOR IS BILLED!")));
        QVERIFY(texts.at(4).startsWith(QStringLiteral("This Car Has Vendor Billed Date Set.")));
        QCOMPARE(charges(car), QStringList{QStringLiteral("5 Tow In 100.00 2026-01-05")});
    }

    // "Add Default Charges..." adds the domain's defaults at their amounts, and a second run
    // adds none of those present again (and says so); "Add All Adv.Charges..." adds the advance
    // charges given an amount other than 0, a quote in a name stored as it is; OK with no
    // amounts adds nothing and still returns 1.
    void defaultAndAdvanceCharges()
    {
        const qint64 car = vehicle(false);
        int addAllResult = -1;
        QStringList texts;
        inWindow(car, QMessageBox::Yes, [&](TfrmEditCharges &window) {
            window.actDefaultCharges->trigger();
            window.actDefaultCharges->trigger();
            QCOMPARE(footerOf(window), QStringLiteral(" 2|$40.00"));
            TfrmAddAllCharges editor(&window, window.DataModule());
            editor.PlanId = window.PlanId;
            QTimer::singleShot(0, &editor, [&editor] {
                QCOMPARE(editor.gridCharges->rowCount(), 4);
                for (int row = 0; row < editor.gridCharges->rowCount(); ++row) {
                    const QString name = editor.gridCharges->item(row, 0)->text();
                    editor.gridCharges->item(row, 2)->setText(name == QLatin1String("Tow Yard's Fee") ? QStringLiteral("42.5")
                                                              : name == QLatin1String("Storage") ? QStringLiteral("0") : QString());
                }
                SaveWindowShot(editor, "addallcharges");
                editor.btnOk->click();
            });
            addAllResult = editor.Execute(int(car));
            TfrmAddAllCharges empty(&window, window.DataModule());
            empty.PlanId = window.PlanId;
            QTimer::singleShot(0, &empty, [&empty] { empty.btnOk->click(); });
            QCOMPARE(empty.Execute(int(car)), 1);
        }, &texts, [](QWidget *) {});
        QCOMPARE(addAllResult, 1);
        QCOMPARE(texts.filter(QStringLiteral("every default charge")), QStringList{QStringLiteral("The vehicle has every default charge already.")});
        QCOMPARE(undated(car), (QStringList{QStringLiteral("5 Admin Fee 25.00"), QStringLiteral("5 Gate Fee 15.00"),
                                            QStringLiteral("5 Tow Yard's Fee 42.50")}));
    }

    // F2 and a double click run the edit of the vehicle's state, and only while it is enabled:
    // a billed vehicle's edit asks the billed question; a restricted (hidden) edit runs neither.
    void shortcutsRunTheStateSet()
    {
        const qint64 car = vehicle(true);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 5, 'Tow In', 100)").arg(car)));
        QStringList texts;
        QStringList shortcuts;
        inWindow(car, QMessageBox::No, [&](TfrmEditCharges &window) {
            for (QAction *action : {window.actEditCharge, window.actEditChargeSold, window.actEditChargeBilled, window.actAddChargeBilled,
                                    window.actDeleteChargeBilled})
                shortcuts << action->shortcut().toString();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTest::keyClick(window.Grid, Qt::Key_F2);
            window.Grid->doubleClicked(window.Grid->model()->index(0, 0));
            window.actEditChargeBilled->setVisible(false);
            window.actRefreshGrid->trigger();
            QTest::keyClick(window.Grid, Qt::Key_F2);
            window.Grid->doubleClicked(window.Grid->model()->index(0, 0));
        }, &texts);
        QCOMPARE(shortcuts, (QStringList{QString(), QString(), QStringLiteral("F2"), QStringLiteral("Ctrl+Ins"), QStringLiteral("Ctrl+Del")}));
        // The warning as the window opens, then the question of F2 and of the double click.
        QCOMPARE(texts.size(), 3);
        for (const QString &text : texts)
            QVERIFY(text.startsWith(QStringLiteral("The Vehicle IS SOLD and VENDOR IS BILLED!")));
    }

    // A billed vehicle's warning comes whenever the user comes back to the window from another
    // one, not after the answer to a box of the window's own; an unbilled vehicle's never.
    void billedWarningOnEveryActivation_data()
    {
        QTest::addColumn<bool>("billed");
        QTest::addColumn<int>("warnings");
        QTest::newRow("billed: on opening and on coming back") << true << 2;
        QTest::newRow("not billed") << false << 0;
    }
    void billedWarningOnEveryActivation()
    {
        QFETCH(bool, billed);
        QFETCH(int, warnings);
        const qint64 car = vehicle(billed);
        QStringList texts;
        inWindow(car, QMessageBox::Ok, [&](TfrmEditCharges &window) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QCoreApplication::processEvents();
            QWidget elsewhere;
            elsewhere.show();
            elsewhere.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QCoreApplication::processEvents();
        }, &texts);
        QCOMPARE(texts.size(), warnings);
        for (const QString &text : texts)
            QVERIFY(text.startsWith(QStringLiteral("The Vehicle IS SOLD and VENDOR IS BILLED!")));
    }

    // A charge another session deleted meanwhile: its delete and its lock say it is gone.
    void vanishedChargeReported()
    {
        const qint64 car = vehicle(false);
        QStringList texts;
        inWindow(car, QMessageBox::Yes, [&](TfrmEditCharges &window) {
            for (QAction *action : {window.actDeleteCharge, window.actVFP_LockCharge}) {
                m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 5, 'Tow In', 10)").arg(car));
                window.actRefreshGrid->trigger();
                m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_inventory_charges WHERE inventory_id = %1").arg(car));
                action->trigger();
            }
        }, &texts);
        QCOMPARE(texts, (QStringList{QStringLiteral(" Do you really want to delete this charge?"),
                                     QStringLiteral("The charge was not deleted: it is no longer there."),
                                     QStringLiteral(" Do you really want to LOCK this VFP charge?"),
                                     QStringLiteral("The charge was not changed: it is no longer there.")}));
    }

    // The lock keeps a plan charge through the recalculation, which replaces the plan's other
    // charges; the action's caption follows the row.
    void lockAndRecalculate()
    {
        qint64 plan = 0;
        const qint64 car = vehicle(false, false, &plan);
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt) "
                                  "VALUES (%1, 'FIXED', 'Plan Fee', 30), (%1, 'FIXED', 'Sale Fee', 20)").arg(plan));
        QStringList captions;
        inWindow(car, QMessageBox::Yes, [&](TfrmEditCharges &window) {
            window.actVFP_Recalc->trigger();
            QCOMPARE(window.adsMaster->RecordCount(), 2);
            window.adsMaster->Locate(QStringLiteral("charge_name"), QStringLiteral("Plan Fee"));
            captions << window.actVFP_LockCharge->text();
            window.actVFP_LockCharge->trigger();
            window.adsMaster->Locate(QStringLiteral("charge_name"), QStringLiteral("Plan Fee"));
            captions << window.actVFP_LockCharge->text();
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_vfp_charge SET chargeamt = chargeamt * 2 WHERE vfp_id = %1").arg(plan));
            window.actVFP_Recalc->trigger();
        });
        QCOMPARE(captions, (QStringList{QStringLiteral("Lock VFP Charge"), QStringLiteral("Unlock VFP Charge")}));
        QCOMPARE(undated(car), (QStringList{QStringLiteral("6 Plan Fee 30.00"), QStringLiteral("6 Sale Fee 40.00")}));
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
            ScriptedInteraction user;
            QCOMPARE(window.Execute(int(car)), ModalResult::Cancel);
            QCOMPARE(user.told().size(), 1);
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

    // What "Edit Charge" leaves to the higher tier holds against a session's own statements: a
    // clerk writes reporting data only as the plan charge named has them, an administrator any;
    // an automatic charge keeps its type, name, amount and mark for both, and only the
    // administrator moves its date. The fee calculation a clerk runs still writes its charges,
    // and a session of another pool changes nothing.
    void chargeTiersAgainstPlainSql()
    {
        const int pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) "
                                                   "VALUES ('CHT', 'Charge Tiers', %1)").arg(m_domain)));
        const qint64 plan = insert(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, active) "
                                                  "VALUES (-%1, 'TIR', 'Tiers Plan', 1)").arg(m_domain));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, formula_type, chargename, chargeamt) "
                                          "VALUES (%1, 'FIXED', 'Plan Fee', 30)").arg(plan)));
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, vfp_id, vfp_id_manually_set) "
                                                 "VALUES (%1, %2, 1)").arg(pool).arg(plan));
        const qint64 fee = m_db->value(QStringLiteral("SELECT C.id FROM quendrix.pl_fp_charge C JOIN quendrix.pl_fp F ON F.id = C.fp_id "
                                                      "WHERE F.vendor_domain_id = %1 AND C.chargename = 'Admin Fee'").arg(m_domain)).toLongLong();
        const qint64 manual = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, "
                                                    "amount, fp_charge_id, groupingname) VALUES (%1, 5, 'Admin Fee', 25, %2, 'Fees')")
                                         .arg(car).arg(fee));
        const qint64 automatic = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, "
                                                       "charge_name, amount, charge_date, was_automatic) "
                                                       "VALUES (%1, 6, 'Seller Fee', 75, '2026-03-01 14:30', 1)").arg(car));
        const QString add = QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, "
                                           "fp_charge_id, groupingname, income_acct) VALUES (%1, 5, 'Admin Fee', 25, %2)").arg(car);
        const QString change = QStringLiteral("UPDATE quendrix.pl_inventory_charges SET %2 WHERE id = %1");
        struct Case { QString name; QString sql; bool clerk; bool administrator; };
        const QList<Case> cases = {
            {QStringLiteral("plan's reporting data"), add.arg(QStringLiteral("%1, ' Fees', NULL").arg(fee)), true, true},
            {QStringLiteral("no reporting data"), add.arg(QStringLiteral("NULL, NULL, NULL")), true, true},
            {QStringLiteral("own grouping"), add.arg(QStringLiteral("%1, 'Mine', NULL").arg(fee)), false, true},
            {QStringLiteral("account without a plan charge"), add.arg(QStringLiteral("NULL, NULL, '4100'")), false, true},
            {QStringLiteral("manual: comments and amount"), change.arg(manual).arg(QStringLiteral("comments = 'x', amount = 30")), true, true},
            {QStringLiteral("manual: account"), change.arg(manual).arg(QStringLiteral("income_acct = '9999'")), false, true},
            {QStringLiteral("manual: grouping cleared"), change.arg(manual).arg(QStringLiteral("groupingname = NULL")), false, true},
            {QStringLiteral("automatic: comments"), change.arg(automatic).arg(QStringLiteral("comments = 'note'")), true, true},
            {QStringLiteral("automatic: date"), change.arg(automatic).arg(QStringLiteral("charge_date = '2026-03-05'")), false, true},
            {QStringLiteral("automatic: amount"), change.arg(automatic).arg(QStringLiteral("amount = 1")), false, false},
            {QStringLiteral("automatic: name"), change.arg(automatic).arg(QStringLiteral("charge_name = 'Other Fee'")), false, false},
            {QStringLiteral("automatic: type"), change.arg(automatic).arg(QStringLiteral("charge_type_id = 5")), false, false},
            {QStringLiteral("automatic: mark cleared"), change.arg(automatic).arg(QStringLiteral("was_automatic = 0")), false, false},
        };
        const QStringList before = charges(car);
        for (const bool administrator : {false, true}) {
            const QString name = administrator ? QStringLiteral("tiersAdmin") : QStringLiteral("tiersClerk");
            {
                QSqlDatabase session = m_db->openSession(name, administrator ? QStringLiteral("zelto_session_admin")
                                                                             : QStringLiteral("zelto_session_user"),
                                                         pool, administrator);
                QVERIFY(session.isOpen());
                for (const Case &c : cases) {
                    const bool allowed = administrator ? c.administrator : c.clerk;
                    QVERIFY(session.transaction());
                    QSqlQuery q(session);
                    const bool ran = q.exec(c.sql);
                    const QString what = name + QLatin1Char(' ') + c.name + QLatin1Char(' ') + q.lastError().databaseText();
                    QVERIFY2(ran == allowed, qPrintable(what));
                    if (ran)
                        QVERIFY2(q.numRowsAffected() == 1, qPrintable(what));
                    QVERIFY(session.rollback());
                }
                // The recalculation replaces the plan's automatic charge with the plan's.
                QSqlQuery recalc(session);
                QVERIFY2(recalc.exec(QStringLiteral("SELECT pkg_pl_vfp.recalc_vfp(%1)").arg(car)), qPrintable(recalc.lastError().databaseText()));
                session.close();
            }
            QSqlDatabase::removeDatabase(name);
            QCOMPARE(undated(car), (QStringList{QStringLiteral("5 Admin Fee 25.00"), QStringLiteral("6 Plan Fee 30.00")}));
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_inventory_charges WHERE inventory_id = %1 AND id <> %2").arg(car).arg(manual)));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (id, inventory_id, charge_type_id, charge_name, amount, "
                                              "charge_date, was_automatic) VALUES (%2, %1, 6, 'Seller Fee', 75, '2026-03-01 14:30', 1)")
                                   .arg(car).arg(automatic)));
            QCOMPARE(charges(car), before);
        }
        // Another pool's sessions see no charge of the vehicle to change, of either tier.
        const int other = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) "
                                                    "VALUES ('CHY', 'Other Tiers', %1)").arg(m_domain)));
        {
            QSqlDatabase intruder = m_db->openSession(QStringLiteral("tiersOther"), QStringLiteral("zelto_session_admin"), other, true);
            QVERIFY(intruder.isOpen());
            QSqlQuery q(intruder);
            QVERIFY(q.exec(change.arg(manual).arg(QStringLiteral("income_acct = '9999'"))));
            QCOMPARE(q.numRowsAffected(), 0);
            QVERIFY(q.exec(change.arg(automatic).arg(QStringLiteral("charge_date = '2026-03-05'"))));
            QCOMPARE(q.numRowsAffected(), 0);
            intruder.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tiersOther"));
        QCOMPARE(charges(car), before);
    }

    // A vehicle without a plan: the error, and the window does not open.
    void vehicleWithoutPlan()
    {
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id) VALUES (%1)").arg(m_pool));
        OfflineDataModule<SqlConnection> dm(m_db->connection());
        dm.DataAccessEnabled = true;
        TfrmEditCharges window(nullptr, &dm);
        ScriptedInteraction user;
        bool shown = false;
        ModalWatcher watcher;
        watcher.onDialog = [&shown](QWidget *dialog) {
            shown = true;
            qobject_cast<QDialog *>(dialog)->reject();
        };
        QCOMPARE(window.Execute(int(car)), ModalResult::Cancel);
        QVERIFY(!shown);
        QCOMPARE(user.told(),
                 QStringList{QStringLiteral("The Vehicle DOES NOT HAVE Correct Vendor Fee Plan SET!\r\nPlease, Check Vendor Fee "
                                            "Plan TAB on Car Edit Screen.")});
    }
};

} // namespace tst_vehiclecharges_db

QTEST_MAIN(tst_vehiclecharges_db::TestVehicleChargesDb)
#include "tst_vehiclecharges_db.moc"
