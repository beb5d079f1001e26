// The whole-car wizard on the offscreen platform against the real schema: four steps, a vehicle
// stored on the way into step 4 with the pool's next stock number, no location needed, the
// announcements appended from the pool's list, the internal status picked on step 2 kept over
// the default, and "Find By Phone" looking for the text as typed.
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/frameregistry.h"
#include "intake/intakewindows.h"
#include "intake/newassignment.h"
#include "intake/wholecarwizard.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace tst_wholecarwizard_db {

namespace {

// Setting the index in code does not make a QComboBox emit activated, which Qt keeps for a user's
// pick, so it is emitted by hand for handlers that listen to it. The key is the item's data, such
// as a row id or a status text, not its label. A missing key gives index -1 and fails with the
// combo's object name; that failure returns from this function only, not from the caller.
void choose(QComboBox *combo, const QVariant &key)
{
    const int index = combo->findData(key);
    QVERIFY2(index >= 0, qPrintable(combo->objectName()));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

} // namespace

// The slots share one database, one data module and the ids of the rows seeded in initTestCase. Qt
// Test runs them in declaration order, so a slot that changes the pool's lists has to put them
// back for the ones after it.
class TestWholeCarWizardDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Built on the connection of m_db, so it is declared after it: members are destroyed in
    // reverse order and the module goes first.
    std::unique_ptr<Dm> m_dm;
    qint64 m_pool = 0, m_domain = 0, m_company = 0, m_rep = 0, m_office = 0, m_vfp = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }

    // Runs the wizard with steps driven from inside its own loop; a failed check closes it.
    int run(TfrmNewWholeCarWizard &wizard, ModalWatcher &watcher, const std::function<void()> &steps)
    {
        // The steps must be handed over before Execute, which returns only once the wizard has
        // been closed.
        RunWhenShown(watcher, wizard, [&wizard, steps] {
            // QVERIFY and QCOMPARE return from the steps at the first failure, which would leave
            // the wizard open and Execute waiting. The guard runs on that path too. A wizard
            // already closed by OK or Cancel is no longer visible and keeps its own result.
            const auto close = qScopeGuard([&wizard] {
                if (wizard.isVisible())
                    wizard.reject();
            });
            steps();
        });
        return wizard.Execute(0, false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // The rows go in from parent to child, because each RETURNING id is written into the
        // statements that follow: domain, then pool and company, then the company's office,
        // representative and plan.
        m_domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Whole-car sellers') RETURNING id")).toLongLong();
        m_pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num, whole_car_auction) "
                                      "VALUES ('WCA', 'Whole-car pool', %1, 500, 1) RETURNING id").arg(m_domain)).toLongLong();
        // The company is flagged as requiring a policy number, so getting past step 1 without one
        // shows that this wizard does not ask for it.
        m_company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, is_vendor, active, "
                                         "require_policy_number) VALUES (%1, 'Metro Fleet', 1, 1, 1) RETURNING id")
                              .arg(m_domain)).toLongLong();
        m_rep = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, active) VALUES (%1, 3, 'Fay Fleet', 1) "
                                     "RETURNING id").arg(m_company)).toLongLong();
        m_office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, active) VALUES (%1, 1, 'Fleet "
                                        "Office', 1) RETURNING id").arg(m_company)).toLongLong();
        // No column names are given, so the values follow the table's column order: the office
        // first, then the representative.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(m_office).arg(m_rep)));
        m_vfp = value(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, matching_order, active) VALUES (%1, "
                                     "'Fleet Plan', 1, 1) RETURNING id").arg(m_company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)").arg(m_vfp).arg(m_office)));
        // The pool does have a location to offer, so an empty one in the stored vehicle is a
        // choice left open and not a lack of choices.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, 'Lane Yard')").arg(m_pool)));
        // The pool's lists: internal statuses (20) and announcement texts (41).
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue) VALUES "
                                          "(20, 'WCA', 'Confirm with Seller', NULL), (20, 'WCA', 'Hold for Title', NULL), "
                                          "(41, 'WCA', 'Frame', 'FRAME DAMAGE'), (41, 'WCA', 'Keys', 'NO KEYS'), "
                                          "(41, 'OTHER', 'Flood', 'FLOOD')")));
        // The phone is written with dashes here, yet the tests expect the dashed form to find
        // nothing and the bare digits to find this entry.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, address, "
                                          "city, state, phone_business) VALUES (%1, 1, 'Fleet Depot', '9 Depot Rd', 'Tampa', "
                                          "'FL', '813-555-0199')").arg(m_pool)));
        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // This is a local copy; the changed fields reach the module only through SetSession below.
        // The pool code has to equal the skey of the seeded strings, or the status and
        // announcement lists would come up empty.
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("WCA");
        session.LoginDomain = QStringLiteral("WCA");
        session.VendorDomainId = int(m_domain);
        session.WholeCarAuction = true;
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        // The module goes before the database whose connection it was given.
        m_dm.reset();
        m_db.reset();
    }

    void aSellersVehicleInFourSteps()
    {
        TfrmNewWholeCarWizard wizard(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        // Writes straight into the wizard's dataset, past the edit controls, so no typing or focus
        // handling is involved.
        const auto set = [&wizard](const char *column, const QVariant &v) {
            wizard.adsMaster->FieldByName(QLatin1String(column))->SetValue(v);
        };
        // Read before the wizard runs, since storing the vehicle is expected to use up the number.
        // With the seeded counter of 500 this gives 501.
        const qint64 stock = value(QStringLiteral("SELECT ctrl_num + 1 FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)).toLongLong();
        QString stepLine, foundDashed, stored;
        QStringList menu;
        bool storedAtFour = false;
        const int result = run(wizard, watcher, [&] {
            stepLine = wizard.lblStep->text();
            // Step 1: the office and representative are required, no policy number.
            choose(wizard.cmbRepresentative, m_rep);
            choose(wizard.cmbOffice, m_office);
            set("claim_num", QStringLiteral("cl-77/1"));
            wizard.btnNext->click();
            QCOMPARE(wizard.CurrentStep, 2);
            // Step 2: the vehicle, two announcements and a status of the pool's list.
            set("vin", QStringLiteral("1FA6P8TH5J5100001"));
            set("year", 2018);
            set("make", QStringLiteral("FORD"));
            // The menu is filled when it is about to show. Emitting the signal fills it without
            // opening a popup, which would wait for a user.
            Q_EMIT wizard.popAnnouncements->aboutToShow();
            for (QAction *item : wizard.popAnnouncements->actions())
                menu << item->text();
            wizard.popAnnouncements->actions().value(0)->trigger();
            wizard.popAnnouncements->actions().value(1)->trigger();
            // Not the default, which is "Confirm with Seller", so the stored value tells a kept
            // choice from a default written over it.
            choose(wizard.cmbInternalStatus, QStringLiteral("Hold for Title"));
            wizard.btnNext->click();
            QCOMPARE(wizard.CurrentStep, 3);
            // Step 3: the phone is looked for as typed; the location may stay empty.
            wizard.txtFindByPhone->setText(QStringLiteral(" 813-555-0199 "));
            wizard.FindByPhone();
            foundDashed = wizard.adsMaster->FieldByName(QStringLiteral("location_name"))->AsString();
            wizard.btnNext->click();
            QCOMPARE(wizard.CurrentStep, 4);
            // Asked before OK is clicked, so a match proves that the row was stored by the Next
            // that led into step 4.
            storedAtFour = value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1")
                                     .arg(wizard.NewInventoryId)).toLongLong() == stock;
            // The first OK is refused for want of a fee plan and the wizard stays open; the
            // second, with the plan chosen, closes it with result 1.
            wizard.btnOk->click();
            QCOMPARE(watcher.texts.value(watcher.texts.size() - 1), QStringLiteral("Vendor Fee Plan must be set!"));
            choose(wizard.cmbVfp, m_vfp);
            wizard.btnOk->click();
        });
        QCOMPARE(result, 1);
        QCOMPARE(stepLine, QStringLiteral("Step 1 of 4...    You cannot Undo/Cancel Step 4..."));
        QCOMPARE(menu, (QStringList{"Frame", "Keys"}));
        // QString compares null and empty as equal, so this holds for a field that is either.
        QCOMPARE(foundDashed, QString());
        QVERIFY(storedAtFour);
        // concat_ws skips NULL arguments, so an unset column would shorten the string and fail the
        // comparison. The location is expected to be NULL and gets a "-" to stay visible. The
        // claim number typed as "cl-77/1" is expected as CL771.
        stored = value(QStringLiteral("SELECT concat_ws(':', ctrl_num, filing_id, adjuster_id, stripped_claim_num, vin, year, make, "
                                      "action_pending, readyforsale, internal_status, vfp_id, coalesce(location_name, '-')) "
                                      "FROM quendrix.pl_inventory WHERE id = %1").arg(wizard.NewInventoryId)).toString();
        QCOMPARE(stored, QStringLiteral("%1:%2:%3:CL771:1FA6P8TH5J5100001:2018:FORD:1:1:Hold for Title:%4:-")
                             .arg(stock).arg(m_office).arg(m_rep).arg(m_vfp));
        // The stored texts are the svalue of each string, not the sdesc shown in the menu, joined
        // in the order triggered by a space and a line break.
        QCOMPARE(value(QStringLiteral("SELECT announcement FROM quendrix.pl_inventory WHERE id = %1").arg(wizard.NewInventoryId))
                     .toString(),
                 QStringLiteral("FRAME DAMAGE \nNO KEYS"));
    }

    // The vehicle lists' "New Assignment Wizard..." runs one whole-car wizard for the run: the
    // same window each time, with the announcement menu it read the first time.
    // Leaving "Insured" after typing copies the trimmed name into a blank claimant.
    void insuredCopiedToClaimant()
    {
        TfrmNewWholeCarWizard wizard(m_dm.get());
        ModalWatcher watcher;
        QString copied;
        run(wizard, watcher, [&] {
            // Focus events reach a field only in an active window, and the copy hangs on leaving
            // the field, so the test waits for activation before it types.
            wizard.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&wizard));
            wizard.txtInsured->setFocus();
            QTest::keyClicks(wizard.txtInsured, QStringLiteral(" Metro Fleet Leasing "));
            QTest::keyClick(wizard.txtInsured, Qt::Key_Tab);
            copied = wizard.adsMaster->FieldByName(QStringLiteral("claimant"))->AsString();
            wizard.btnCancel->click();
        });
        QCOMPARE(copied, QStringLiteral("Metro Fleet Leasing"));
    }

    void oneWizardServesTheRun()
    {
        TFrameRegistry registry;
        RegisterIntakeWindows(registry);
        TfrmNewAssignment list;
        list.SetDataModule(m_dm.get());
        ModalWatcher watcher;
        QList<QWidget *> shown;
        QList<int> announcements;
        // Called for each dialog shown. It notes the window and the size of its menu, then rejects
        // it so that the blocking call below can return 0.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *wizard = qobject_cast<TfrmNewWholeCarWizard *>(dialog);
            if (!wizard)
                return;
            shown << wizard;
            Q_EMIT wizard->popAnnouncements->aboutToShow();
            announcements << int(wizard->popAnnouncements->actions().size());
            wizard->reject();
        };
        QCOMPARE(RunNewAssignmentWizard(m_dm.get(), list.window()), 0);
        // Added between the two runs: a menu read again would hold three items, so the second
        // count of 2 shows that the first reading is kept.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue) VALUES "
                                          "(41, 'WCA', 'Later', 'ADDED LATER')")));
        QCOMPARE(RunNewAssignmentWizard(m_dm.get(), list.window()), 0);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.qx_string WHERE stringtype = 41 AND sdesc = 'Later'")));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.first(), shown.last());
        QCOMPARE(announcements, (QList<int>{2, 2}));
        // Without a damage step it reads neither damage list.
        auto *wizard = qobject_cast<TfrmNewWholeCarWizard *>(shown.first());
        // The window is still there after both runs, so its datasets can be examined. The open
        // yards list shows that the closed damage lists are not just the result of closing the
        // wizard.
        QVERIFY(!wizard->adsDamages->Active() && !wizard->adsCauses->Active());
        QVERIFY(wizard->adsYards->Active());
    }

    void theDefaultsAndTheStepChecks()
    {
        TfrmNewWholeCarWizard wizard(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        QStringList status;
        QString firstCheck, found;
        run(wizard, watcher, [&] {
            wizard.btnNext->click();
            firstCheck = watcher.texts.value(0);
            // Read after the refused Next, while the wizard is still on step 1, so these are
            // defaults that nobody picked.
            status << wizard.adsMaster->FieldByName(QStringLiteral("internal_status"))->AsString()
                   << wizard.adsMaster->FieldByName(QStringLiteral("readyforsale"))->AsString();
            // The address book keeps the digits of its phones: typed so, the entry is found.
            choose(wizard.cmbRepresentative, m_rep);
            choose(wizard.cmbOffice, m_office);
            wizard.btnNext->click();
            // Leaves step 2 with no vehicle data entered; reaching step 3 shows that nothing there
            // is required.
            wizard.btnNext->click();
            QCOMPARE(wizard.CurrentStep, 3);
            wizard.txtFindByPhone->setText(QStringLiteral(" 8135550199"));
            wizard.FindByPhone();
            // The steps end here with the wizard open on step 3; the guard in run rejects it, and
            // no vehicle is stored.
            found = wizard.adsMaster->FieldByName(QStringLiteral("location_name"))->AsString();
        });
        // Nothing chosen: only the last failing check is reported.
        QCOMPARE(firstCheck, QStringLiteral("REPRESENTATIVE must be selected!"));
        QCOMPARE(status, (QStringList{"Confirm with Seller", "1"}));
        QCOMPARE(found, QStringLiteral("Fleet Depot"));
    }
};

} // namespace tst_wholecarwizard_db

QTEST_MAIN(tst_wholecarwizard_db::TestWholeCarWizardDb)
#include "tst_wholecarwizard_db.moc"
