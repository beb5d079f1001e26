// The new assignment wizard on the offscreen platform against the real schema: a clerk goes
// through the five steps (the step checks, going back, the VIN decode with its duplicate
// question, the address book, the stored vehicle with its stock number and RBA yards, the fee
// plan and the provider question on OK); cancelling before step 5 stores nothing; only pending
// vehicles count as duplicates.
#include "common/paramlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "intake/newcarwizard.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_newcarwizard_db {

namespace {

// Chooses the entry with that key as the user does (the lookup writes on activation).
void choose(QComboBox *combo, qint64 key)
{
    // A key that is not in the list gives index -1 and fails the test. QVERIFY2 then returns from
    // this helper only, so the caller carries on with its next statement.
    const int index = combo->findData(key);
    QVERIFY2(index >= 0, qPrintable(combo->objectName()));
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand. Without it the lookup would show the entry but not write
    // its key.
    Q_EMIT combo->activated(index);
}

} // namespace

// The tests share one database and one data module, filled once in initTestCase(), while each test
// builds its own wizard. Execute() returns only when the wizard has closed, so the clicks are
// handed to the ModalWatcher first and run while the wizard is open. What they see is kept in
// locals and compared after Execute().
class TestNewCarWizardDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Declared after m_db because it works on that connection: members are destroyed in reverse
    // order, so the data module goes first.
    std::unique_ptr<Dm> m_dm;
    // Keys of the rows inserted in initTestCase(). They stay 0 until then.
    qint64 m_pool = 0, m_domain = 0, m_company = 0, m_rep = 0, m_office = 0, m_yard = 0, m_iaaYard = 0, m_vfp = 0, m_globalVfp = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    // Runs an "INSERT ... RETURNING id" and hands back the new key. A statement that yields no
    // positive number prints its SQL with the database error and returns the number as it is, so
    // the test goes on and fails later, where the key is used.
    qint64 id(const QString &sql)
    {
        const qint64 result = value(sql).toLongLong();
        if (result <= 0)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return result;
    }

private Q_SLOTS:
    // The rows are inserted parents first, since each statement builds the keys returned by the
    // earlier ones into its SQL.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Wizard vendors') RETURNING id"));
        // The pool's counter starts at 500. The clerk test expects the next stock number to be the
        // counter plus one, which is 501 while no vehicle has been stored.
        m_pool = id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num) VALUES "
                                   "('WIZ', 'Wizard pool', %1, 500) RETURNING id").arg(m_domain));
        // require_policy_number is 1 here, and the clerk test expects step 1 to insist on the
        // policy number for this company.
        m_company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor, active, "
                                      "require_policy_number) VALUES (%1, 'Shield Insurance', 'SHI', 1, 1, 1) RETURNING id")
                           .arg(m_domain));
        m_rep = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, active) VALUES (%1, 3, "
                                  "'Rita Rep', 1) RETURNING id").arg(m_company));
        m_office = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, active) VALUES (%1, 1, "
                                     "'Claims Office', 1) RETURNING id").arg(m_company));
        // No columns are named, so the values go by position: the office first, then the
        // representative.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(m_office).arg(m_rep)));
        m_yard = id(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) VALUES (%1, 'North Yard', "
                                   "'NORTH') RETURNING id").arg(m_pool));
        m_iaaYard = id(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name, network_pool) VALUES "
                                      "(%1, 'Partner Reno', 'iaa rno', 1) RETURNING id").arg(m_pool));
        // This plan is tied to the office through pl_vfp_office below. Its comment text is what
        // the clerk test expects to read beside the plan on step 5.
        m_vfp = id(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, matching_order, active, "
                                  "vfp_comments) VALUES (%1, 'STD', 'Standard', 1, 1, 'towing included') RETURNING id")
                       .arg(m_company));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)")
                               .arg(m_vfp).arg(m_office)));
        // The vendor_id is the negated domain key, so domain 7 would give -7, and the plan belongs
        // to no single company. It also gives closingOnStepFiveKeepsTheStoredVehicle() a second
        // plan to switch to.
        m_globalVfp = id(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, matching_order, "
                                        "active) VALUES (-%1, 'GLB', 'Global', 5, 1) RETURNING id").arg(m_domain));
        // The vendor's plan sends its vehicles to the partner yard ("<Any>" is never offered).
        const qint64 plan = id(QStringLiteral("INSERT INTO quendrix.pl_rba (vendor_id, matching_order, active, plan_code) "
                                              "VALUES (%1, 0, 1, 'R1') RETURNING id").arg(m_company));
        // The first arg() fills both places marked %1, so the two rows belong to the same plan.
        // The second row has yard 0, the "<Any>" entry, which leaves one yard to be offered.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_rba_yard (pl_rba_id, seq_order, yard_id) VALUES "
                                          "(%1, 1, %2), (%1, 2, 0)").arg(plan).arg(m_iaaYard)));
        // The phone is stored with its punctuation. The clerk test types it with a blank in front,
        // and both come down to the digits 8135550101.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.pl_address_book (pool_id, business_location, name, contact, address, city, state, zip, "
            "phone_business) VALUES (%1, 1, 'Ace Body', 'Al', '1 Main St', 'Tampa', 'FL', '33602', '(813) 555-0101')")
                               .arg(m_pool)));
        // One pending and one settled vehicle. Both stock numbers begin with 40, which
        // vinDuplicates() uses to check either of them with one prefix.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, vin, action_pending) VALUES "
                                          "(%1, 401, 'DUPVIN00000000001', 1), (%1, 402, 'OLDVIN00000000001', 0)")
                               .arg(m_pool)));
        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // The session is changed in a local variable and handed back whole through SetSession().
        // The pool and vendor domain must be the ones inserted above, or the wizard would look for
        // its rows elsewhere.
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("WIZ");
        session.LoginDomain = QStringLiteral("WIZ");
        session.VendorDomainId = int(m_domain);
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        // The data module is released before the database whose connection it was given.
        m_dm.reset();
        m_db.reset();
    }

    // Nothing is driven from here directly: the steps sit in the drive lambda, which starts once
    // the wizard is shown and ends with OK. The checks after Execute() then compare the stored
    // row, the event and the printing requests with what was entered.
    void clerkTakesAnAssignmentInFiveSteps()
    {
        TfrmNewCarWizard wizard(m_dm.get());
        // A fixed answer replaces the decoding, so the result does not depend on any outside
        // service. The year comes as " n/a ", in lower case and with blanks around it, to show
        // that such a value leaves the entered 2015 alone while FORD and F-150 are taken over.
        wizard.DecodeVin = [](const QString &) {
            ParamList decoded;
            decoded.add(QStringLiteral("code"), 0);
            decoded.add(QStringLiteral("Model Year"), QStringLiteral(" n/a "));
            decoded.add(QStringLiteral("Make"), QStringLiteral("FORD"));
            decoded.add(QStringLiteral("Model"), QStringLiteral("F-150"));
            decoded.add(QStringLiteral("Vehicle Type"), QStringLiteral("Vehicle"));
            return decoded;
        };
        // Yes is the answer to both questions of this run, the duplicate one on step 2 and the
        // provider one on OK.
        ModalWatcher watcher(QMessageBox::Yes);
        // Text of the latest message box, or an empty string while there was none, because last()
        // must not be called on an empty list.
        const auto lastText = [&watcher] { return watcher.texts.isEmpty() ? QString() : watcher.texts.last(); };
        // Writes straight into the wizard's dataset instead of typing into a control, so no focus
        // change is needed before the next click.
        const auto set = [&wizard](const char *column, const QVariant &v) {
            wizard.adsMaster->FieldByName(QLatin1String(column))->SetValue(v);
        };
        // Read before the wizard runs, because storing the vehicle is expected to move the counter
        // on.
        const qint64 stock = value(QStringLiteral("SELECT ctrl_num + 1 FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)).toLongLong();
        // Each start value is the opposite of what is expected at the end. If the steps never run
        // or stop early, the comparisons after Execute() fail instead of passing on a default.
        int rbaYards = -1;
        QString stepLine;
        bool storedAtFive = false, previousOnFive = true, nextOnFive = true, cancelOnFive = true, okBeforeFive = true;
        // The watcher answers the wizard's message boxes while the steps run from the wizard's
        // own loop.
        bool started = false;
        PrintingRecorder prints;
        // Taken from the table so that the test does not depend on the wording of the damage list.
        const QString damage = value(QStringLiteral("SELECT name FROM quendrix.cardamage ORDER BY damageid LIMIT 1")).toString();
        QVERIFY(!damage.isEmpty());
        const auto drive = [&] {
            // A failed check ends the run instead of leaving the wizard open.
            const auto close = qScopeGuard([&wizard] {
                // After a full run OK has already closed the wizard and nothing is left to do.
                // After a failed check, which returns from the lambda only, Execute() would
                // otherwise wait forever.
                if (wizard.isVisible())
                    wizard.reject();
            });
            // Step 1: with nothing chosen only the last failing check is reported.
            okBeforeFive = wizard.btnOk->isEnabled();
            wizard.btnNext->click();
            QCOMPARE(lastText(), QStringLiteral("REPRESENTATIVE must be selected!"));
            QCOMPARE(wizard.CurrentStep, 1);
            choose(wizard.cmbRepresentative, m_rep);
            choose(wizard.cmbOffice, m_office);
            // The same representative chosen again keeps the office chosen for it.
            choose(wizard.cmbRepresentative, m_rep);
            // The office key is kept in filing_id. The representative's key goes to adjuster_id,
            // as the stored row shows at the end.
            QCOMPARE(wizard.adsMaster->FieldByName(QStringLiteral("filing_id"))->Value().toLongLong(), m_office);
            wizard.btnNext->click();
            QCOMPARE(lastText(), QStringLiteral("INSURANCE POLICY # must be set!"));
            QCOMPARE(wizard.CurrentStep, 1);
            set("insurance_ctrl_num", QStringLiteral("POL-9"));
            set("claim_num", QStringLiteral("CL-100"));
            wizard.btnNext->click();
            QCOMPARE(wizard.CurrentStep, 2);
            // The decode buttons sit beside the VIN and the ZIP.
            QCOMPARE(wizard.btnDecodeVin->parentWidget(), wizard.txtVIN->parentWidget());
            QCOMPARE(wizard.btnDecodeZip->parentWidget(), wizard.txtLocationZip->parentWidget());
            // Step 2: a pending vehicle with the VIN raises the question; "N/A" keeps the year.
            set("vin", QStringLiteral("dupvin00000000001"));
            set("year", 2015);
            // The VIN was entered in lower case and the stored one is in upper case, so the search
            // has to ignore case to find stock number 401. The year is set before the decode so
            // that an overwritten value would show.
            wizard.btnDecodeVin->click();
            QVERIFY(lastText().startsWith(QStringLiteral("Duplicate Found:\r\n\r\nStock #   \t: 401")));
            // Steps 2 and 3 go back and forth without checks; step 4 does not let go empty.
            wizard.btnNext->click();
            wizard.btnPrevious->click();
            QCOMPARE(wizard.CurrentStep, 2);
            wizard.btnNext->click();
            // Step 3: the primary damage is chosen by name from the damage list.
            const int damageIndex = wizard.cmbPrimaryDamage->findText(damage);
            QVERIFY(damageIndex >= 0);
            wizard.cmbPrimaryDamage->setCurrentIndex(damageIndex);
            // As in choose(), the signal has to be emitted by hand; here the entry was found by
            // its text because the damage is stored by name.
            Q_EMIT wizard.cmbPrimaryDamage->activated(damageIndex);
            wizard.btnNext->click();
            QCOMPARE(wizard.CurrentStep, 4);
            // Going back is refused here too, so the wizard stays on step 4 until the location is
            // filled in.
            wizard.btnPrevious->click();
            QCOMPARE(lastText(), QStringLiteral("Location Name must be set!"));
            QCOMPARE(wizard.CurrentStep, 4);
            // The phone as typed finds the entry by its digits.
            wizard.txtFindByPhone->setText(QStringLiteral(" (813) 555-0101"));
            wizard.FindByPhone();
            QCOMPARE(wizard.adsMaster->FieldByName(QStringLiteral("location_name"))->AsString(), QStringLiteral("Ace Body"));
            // Adding the same place twice (in any case) stores it once.
            set("location_name", QStringLiteral("Bay Tow Lot"));
            wizard.btnAddToAddressBook->click();
            set("location_name", QStringLiteral("BAY tow lot"));
            wizard.btnAddToAddressBook->click();
            // The refusal concerns the address book only. The vehicle keeps "BAY tow lot", the
            // spelling entered last, and the stored row is compared with that.
            QCOMPARE(lastText(), QStringLiteral("Address Book has the same Address you tried to add. This Location was not added."));
            // Step 5: stored now, with its stock number, and offered the RBA yards.
            wizard.btnNext->click();
            QCOMPARE(wizard.CurrentStep, 5);
            // Asked from the database while the wizard is still open and before OK, which proves
            // that entering step 5 stores the vehicle.
            storedAtFive = value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(wizard.NewInventoryId))
                               .toLongLong() == stock;
            rbaYards = wizard.cmbRbaYard->count();
            stepLine = wizard.lblStep->text();
            previousOnFive = wizard.btnPrevious->isEnabled();
            nextOnFive = wizard.btnNext->isEnabled();
            cancelOnFive = wizard.btnCancel->isEnabled();
            // OK without a plan is refused before anything is handed on.
            wizard.btnOk->click();
            QCOMPARE(lastText(), QStringLiteral("Vendor Fee Plan must be set!"));
            // The refused OK must leave the wizard open, otherwise the choices below would come
            // too late.
            QVERIFY(wizard.isVisible());
            choose(wizard.cmbVfp, m_vfp);
            QCOMPARE(wizard.txtVfpComments->text(), QStringLiteral("towing included"));
            choose(wizard.cmbYard, m_iaaYard);
            // The reporting choices (shown at None and not offered) are carried out on OK.
            for (const auto &[name, index] : {std::pair{"cmbPickupOrder", 3}, std::pair{"cmbCarStickers", 1}, std::pair{"cmbFileLabel", 1}})
                wizard.grpReporting->findChild<QComboBox *>(QLatin1String(name))->setCurrentIndex(index);
            wizard.btnOk->click();
        };
        // The watcher reports other dialogs as well, so everything except the wizard is ignored.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &wizard || started)
                return;
            // Set before the timer is started, so a second report of the wizard cannot run the
            // steps twice.
            started = true;
            QTimer::singleShot(0, &wizard, drive);
        };
        // The result is 1 after OK. The tests that cancel or close the wizard expect 2.
        QCOMPARE(wizard.Execute(0, false), 1);
        QVERIFY(storedAtFive);
        QCOMPARE(prints.asked, (QStringList{QStringLiteral("pickup %1 print both copies").arg(wizard.NewInventoryId),
                                            QStringLiteral("stickers %1 preview").arg(wizard.NewInventoryId),
                                            QStringLiteral("file label %1 on the label printer").arg(wizard.NewInventoryId)}));
        // The column holds the name of the damage, not its damageid.
        QCOMPARE(value(QStringLiteral("SELECT primary_damage FROM quendrix.pl_inventory WHERE id = %1").arg(wizard.NewInventoryId))
                     .toString(),
                 damage);
        QVERIFY(!okBeforeFive);
        QCOMPARE(rbaYards, 1);
        QCOMPARE(stepLine, QStringLiteral("Step 5 of 5...    You cannot Undo/Cancel Step 5..."));
        QVERIFY(!previousOnFive && !nextOnFive && !cancelOnFive);
        // OK was clicked twice but the question may come only once, because the first click was
        // refused for the missing plan before anything was asked.
        QCOMPARE(watcher.texts.count(QStringLiteral("Are you sure you want to CREATE this vehicle in Provider System?")), 1);
        // concat_ws() leaves out null columns, so a missing value would shorten the text and fail
        // the comparison. The row brings the steps together: 2015 from step 2, FORD and F-150 from
        // the decode, the location from step 4, and the plan and yard from step 5.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(':', pool_id, ctrl_num, adjuster_id, filing_id, year, make, model, "
                                      "location_name, vfp_id, vfp_id_manually_set, location_id, action_pending, "
                                      "mileage_actual, (accepted_date IS NOT NULL)::text) FROM quendrix.pl_inventory WHERE id = %1")
                           .arg(wizard.NewInventoryId)).toString(),
                 QStringLiteral("%1:%2:%3:%4:2015:FORD:F-150:BAY tow lot:%5:1:%6:1:1:true")
                     .arg(m_pool).arg(stock).arg(m_rep).arg(m_office).arg(m_vfp).arg(m_iaaYard));
        // Answering Yes to the provider question must leave exactly one CREATE event for the
        // vehicle.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_integration_event WHERE object_id = %1 AND "
                                      "table_name = 'PL_INVENTORY' AND action_name = 'CREATE'").arg(wizard.NewInventoryId)).toInt(),
                 1);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_address_book WHERE upper(name) = 'BAY TOW LOT'")).toInt(), 1);
    }

    // Past step 4 the vehicle is stored: Cancel is disabled, and closing the window keeps the
    // vehicle as it was stored while the plan chosen afterwards is dropped.
    void closingOnStepFiveKeepsTheStoredVehicle()
    {
        TfrmNewCarWizard wizard(m_dm.get());
        ModalWatcher watcher;
        bool cancelOnFive = true;
        QVariant stock;
        qint64 storedPlan = -1;
        // Unlike the clerk test, the steps run inside the watcher's callback itself, and the
        // wizard is closed again before the callback returns.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &wizard)
                return;
            const auto set = [&wizard](const char *column, const QVariant &v) {
                wizard.adsMaster->FieldByName(QLatin1String(column))->SetValue(v);
            };
            choose(wizard.cmbRepresentative, m_rep);
            choose(wizard.cmbOffice, m_office);
            set("insurance_ctrl_num", QStringLiteral("POL-10"));
            // Three clicks lead from step 1 to step 4. Steps 2 and 3 have no checks, so the
            // vehicle needs no VIN.
            for (int i = 0; i < 3; ++i)
                wizard.btnNext->click();
            set("location_name", QStringLiteral("Curb"));
            set("location_address", QStringLiteral("2 Side St"));
            set("location_city", QStringLiteral("Tampa"));
            set("location_state", QStringLiteral("FL"));
            // This click stores the vehicle, so the stock number and the plan are read from the
            // dataset right after it, before the plan is changed.
            wizard.btnNext->click();
            QCOMPARE(wizard.CurrentStep, 5);
            cancelOnFive = wizard.btnCancel->isEnabled();
            stock = wizard.adsMaster->FieldByName(QStringLiteral("ctrl_num"))->Value();
            storedPlan = wizard.adsMaster->FieldByName(QStringLiteral("vfp_id"))->AsInteger();
            // A plan other than the stored one, chosen and then given up with the window.
            const qint64 plan = storedPlan == m_vfp ? m_globalVfp : m_vfp;
            choose(wizard.cmbVfp, plan);
            // Makes sure the other plan really reached the dataset. Otherwise the last comparison
            // would pass without anything having been dropped.
            QCOMPARE(wizard.adsMaster->FieldByName(QStringLiteral("vfp_id"))->AsInteger(), plan);
            QTest::keyClick(&wizard, Qt::Key_Escape);
        };
        ScriptedInteraction user;
        // The answer must be in place before Execute(), because the question comes up while the
        // wizard is running.
        user.answer(QStringLiteral("Do you want to close it and lose it?"), true);
        QCOMPARE(wizard.Execute(0, false), 2);
        QCOMPARE(user.asked.size(), 1);
        QVERIFY(!cancelOnFive);
        QVERIFY(!stock.isNull());
        // A vehicle stored without a plan has a null vfp_id, which is compared as 0. The text must
        // show the plan read on entering step 5, not the one chosen after it.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(':', ctrl_num, location_name, coalesce(vfp_id, 0)) FROM "
                                      "quendrix.pl_inventory WHERE id = %1").arg(wizard.NewInventoryId)).toString(),
                 QStringLiteral("%1:Curb:%2").arg(stock.toString()).arg(storedPlan));
    }

    // Esc after typing asks before it drops the typing, the text still in the focused box
    // included: No keeps the wizard with the text, Yes closes it and stores nothing. Untouched,
    // Esc closes at once.
    void escapeAsksBeforeDroppingTheTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("typed, no Tab") << "Jane Doe";
        QTest::newRow("nothing typed") << "";
    }
    void escapeAsksBeforeDroppingTheTyping()
    {
        QFETCH(QString, typed);
        TfrmNewCarWizard wizard(m_dm.get());
        ModalWatcher watcher;
        bool answer = false;
        ScriptedInteraction user;
        // The lambda is called for each question and reads the variable at that moment, so the
        // first Esc gets No and the second, after the variable has been switched, gets Yes.
        user.answerWith(QStringLiteral("Do you want to close it and lose it?"), [&] { return answer; });
        bool openAfterNo = false;
        QString kept;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &wizard)
                return;
            QTimer::singleShot(0, &wizard, [&] {
                wizard.activateWindow();
                // Key presses and focus depend on an active window, so the test waits for it
                // before typing.
                QVERIFY(QTest::qWaitForWindowActive(&wizard));
                wizard.txtInsured->setFocus();
                QTest::keyClicks(wizard.txtInsured, typed);
                QTest::keyClick(wizard.txtInsured, Qt::Key_Escape);
                openAfterNo = wizard.isVisible();
                kept = wizard.txtInsured->text();
                answer = true;
                // With nothing typed the first Esc has already closed the wizard, and the second
                // one is left out.
                if (wizard.isVisible())
                    QTest::keyClick(wizard.txtInsured, Qt::Key_Escape);
            });
        };
        QCOMPARE(wizard.Execute(0, false), 2);
        if (typed.isEmpty()) {
            QVERIFY(user.asked.isEmpty());
            QVERIFY(!openAfterNo);
        } else {
            // One question for each Esc, the first answered No and the second Yes.
            QCOMPARE(user.asked.size(), 2);
            QVERIFY(openAfterNo);
            QCOMPARE(kept, typed);
        }
        // The wizard has a key for the vehicle even when nothing is stored, so the query looks for
        // exactly the row that must not exist.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(wizard.NewInventoryId)).toInt(), 0);
    }

    // Leaving "Insured" after typing copies the trimmed name into a blank claimant and selects
    // it there; a claimant already typed stays, and passing through without typing copies nothing.
    void insuredCopiedToClaimant_data()
    {
        QTest::addColumn<QString>("claimant");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The blanks around the name show that the copy is trimmed: "  Jane Doe " has to arrive as
        // "Jane Doe".
        QTest::newRow("blank claimant") << "" << "  Jane Doe " << "Jane Doe";
        QTest::newRow("claimant typed before") << "Carl Claimant" << "Jane Doe" << "Carl Claimant";
        QTest::newRow("nothing typed") << "" << "" << "";
    }

    void insuredCopiedToClaimant()
    {
        QFETCH(QString, claimant);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        TfrmNewCarWizard wizard(m_dm.get());
        ModalWatcher watcher;
        QString copied, selected;
        RunWhenShown(watcher, wizard, [&] {
            wizard.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&wizard));
            // The claimant has to be entered first, since the copy happens on leaving "Insured"
            // and depends on what the claimant holds at that moment.
            if (!claimant.isEmpty()) {
                wizard.txtClaimant->setFocus();
                QTest::keyClicks(wizard.txtClaimant, claimant);
            }
            wizard.txtInsured->setFocus();
            // An empty string sends no keys, so in that row the focus only passes through the box.
            QTest::keyClicks(wizard.txtInsured, typed);
            // The focus moves on, out of the box, as Tab takes it.
            wizard.txtClaimNum->setFocus(Qt::TabFocusReason);
            // Read from the dataset, which shows that the name reached the record and not just the
            // box.
            copied = wizard.adsMaster->FieldByName(QStringLiteral("claimant"))->AsString();
            selected = wizard.txtClaimant->selectedText();
            wizard.btnCancel->click();
        });
        wizard.Execute(0, false);
        QCOMPARE(copied, expected);
        // Only the row in which a name was copied promises a selection.
        if (claimant.isEmpty() && !expected.isEmpty())
            QCOMPARE(selected, expected);
    }

    // The bottom buttons stand in one line, from the right Cancel, OK, "Next >>", "<< Previous",
    // none covering another.
    void bottomButtonsInOneLine()
    {
        TfrmNewCarWizard wizard(m_dm.get());
        ModalWatcher watcher;
        QList<QRect> places;
        RunWhenShown(watcher, wizard, [&] {
            // Listed from left to right, so that each button can be compared with its neighbour
            // below. The positions are read while the wizard is shown, when the layout has placed
            // the buttons.
            for (QPushButton *button : {wizard.btnPrevious, wizard.btnNext, wizard.btnOk, wizard.btnCancel})
                places << button->geometry();
            wizard.btnCancel->click();
        });
        wizard.Execute(0, false);
        // Without this check an empty list would skip the loop and the test would pass without
        // having compared anything.
        QCOMPARE(places.size(), 4);
        for (int i = 0; i + 1 < places.size(); ++i) {
            QCOMPARE(places.at(i).top(), places.at(i + 1).top());
            // QRect::right() is the last column inside the rectangle. A button at 0 with a width
            // of 80 ends at 79, so a neighbour starting at 80 passes and one starting at 79 fails.
            QVERIFY2(places.at(i).right() < places.at(i + 1).left(), qPrintable(QString::number(i)));
        }
    }

    void cancelBeforeStepFiveStoresNothing()
    {
        TfrmNewCarWizard wizard(m_dm.get());
        ModalWatcher watcher;
        // Kept to show that a cancelled wizard uses up no stock number.
        const qint64 stockBefore = value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)).toLongLong();
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &wizard)
                return;
            choose(wizard.cmbRepresentative, m_rep);
            wizard.btnCancel->click();
        };
        QCOMPARE(wizard.Execute(0, false), 2);
        // The key is given out before anything is stored. The check also keeps the count below
        // honest, since a search for id 0 would find nothing in any case.
        QVERIFY(wizard.NewInventoryId > 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(wizard.NewInventoryId)).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)).toLongLong(), stockBefore);
    }

    // The wizard asks only about pending vehicles with the VIN; accepting an assignment asks
    // about any vehicle of the pool.
    void vinDuplicates_data()
    {
        QTest::addColumn<QString>("vin");
        QTest::addColumn<bool>("pendingOnly");
        QTest::addColumn<bool>("asked");
        QTest::newRow("pending, wizard") << "dupvin00000000001" << true << true;
        QTest::newRow("not pending, wizard") << "OLDVIN00000000001" << true << false;
        QTest::newRow("not pending, acceptance") << "OLDVIN00000000001" << false << true;
        // A VIN with a quote is a value, not SQL.
        QTest::newRow("quote, wizard") << "X' OR '1'='1" << true << false;
        // Placed unescaped between quotes, this text would read vin = 'X' OR '1'='1', which is
        // true for every vehicle, and the question would come up. No question means it was
        // compared as plain text.
        QTest::newRow("quote, acceptance") << "X' OR '1'='1" << false << false;
    }

    void vinDuplicates()
    {
        QFETCH(QString, vin);
        QFETCH(bool, pendingOnly);
        QFETCH(bool, asked);
        TfrmNewCarWizard wizard(m_dm.get());
        // The question is built without showing the wizard, so neither Execute() nor a watcher is
        // needed.
        const QString question = wizard.VinDuplicateQuestion(vin, 0, pendingOnly, QStringLiteral("Duplicate Found"));
        QCOMPARE(!question.isEmpty(), asked);
        // The prefix ends after 40 so that it fits both stock numbers, 401 for the pending vehicle
        // and 402 for the other one.
        if (asked)
            QVERIFY(question.startsWith(QStringLiteral("Duplicate Found:\r\n\r\nStock #   \t: 40")));
    }

    // The drop-downs show their rows' columns.
    void dropDownColumns_data()
    {
        QTest::addColumn<QString>("box");
        // The column titles in their order, joined by "|". A renamed, moved or added column
        // changes the text and fails the row.
        QTest::addColumn<QString>("titles");
        QTest::newRow("representative") << "cmbRepresentative" << "Adjuster|Vendor Name|City|State|ZIP|Phone|Defaul Office";
        QTest::newRow("yard") << "cmbYard" << "Pool Yard Name|Short Name|City|Network|Default";
        QTest::newRow("RBA yard") << "cmbRbaYard" << "Pool Yard Name|Order|Short Name|City|Network|Default";
        QTest::newRow("fee plan") << "cmbVfp" << "Name|Code|Order|Active|Manual|Non-Vehicle|Start Date|End Date|Notes";
    }

    void dropDownColumns()
    {
        QFETCH(QString, box);
        QFETCH(QString, titles);
        TfrmNewCarWizard wizard(m_dm.get());
        // The box is looked up by its object name, and its titles are read without the wizard
        // being shown.
        QCOMPARE(dropDownTitles(wizard.findChild<QComboBox *>(box)), titles);
    }
};

} // namespace tst_newcarwizard_db

// Supplies main() with an application object and runs the private slots in the order they are
// declared. The moc file is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(tst_newcarwizard_db::TestNewCarWizardDb)
#include "tst_newcarwizard_db.moc"
