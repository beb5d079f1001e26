// A vehicle taken in today goes the whole sale day against the running application server and
// the demo data, as a clerk works the windows: the new assignment wizard, opened from the
// Assignments tab, offers the vendor's own fee plan and opens on its default; the tab then
// selects the new vehicle. Build Sale Lines says why the typed stock number is not in its list
// and puts it on the lane once the list holds it; Bid Enter sells it; closing the lane charges
// it the plan's sale fee.
#include "appserverprocess.h"
#include "auctions/bidenter.h"
#include "auctions/buildsalelines.h"
#include "auctions/conditionalsaledesk.h"
#include "auctions/editauctions.h"
#include "common/zexception.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/frameregistry.h"
#include "intake/intakewindows.h"
#include "intake/newassignment.h"
#include "intake/newcarwizard.h"
#include "loginsession.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "testdb.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace tst_newcarsaleday_e2e {

namespace {

// Chooses the entry with that key from the drop-down as the user does.
void choose(QComboBox *combo, const QVariant &key)
{
    // findData gives -1 for a key that is not listed. setCurrentIndex alone does not emit
    // activated, which Qt keeps for a choice made by the user, so the signal is emitted by hand
    // for the code that listens to it. The check on failure leaves just this helper; the caller
    // runs on with the test already marked failed.
    const int index = combo->findData(key);
    QVERIFY2(index >= 0, qPrintable(combo->objectName() + QLatin1Char(' ') + key.toString()));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Picks an entry whose text begins with the given text, so an auction code is enough where the
// entry goes on with more columns of text. The first match wins.
void chooseText(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text, Qt::MatchStartsWith);
    QVERIFY2(index >= 0, qPrintable(combo->objectName() + QLatin1Char(' ') + text));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Types into the field as the user does and leaves it.
void type(QLineEdit *field, const QString &text)
{
    // Selecting the old text first lets the typed keys replace it instead of adding to it. The
    // closing Tab takes the focus away, so the field finishes its edit as it would for a user.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace

// One test slot carries a single vehicle through four windows, and each stage needs the rows the
// stage before it stored. The windows work through m_clerk, while the ids and results are read
// straight from the database, so a check does not depend on what a window happens to show.
class TestNewCarSaleDayE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Started on the database of m_db and used by m_clerk. Members are destroyed in reverse order
    // of declaration, so the connection goes first, then the server, then the database.
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_clerk;
    // Id of the DEMO pool, 0 until initTestCase has read it.
    int m_pool = 0;

    // Reads through the test database, not through the application server the windows use.
    QVariant value(const QString &sql) { return m_db->value(sql); }

private Q_SLOTS:
    // The order matters: the user has to exist before the login, the server has to run before a
    // session can be opened on it, and the pool id is needed both for the login and for the domain
    // lookups after it.
    void initTestCase()
    {
        // Sends the standard paths to Qt's test locations, so the run neither reads nor changes
        // the settings of the person running it. It has to come before code that asks for such a
        // path.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        QString error;
        const int clerkId = AppServerProcess::createUser(*m_db, QStringLiteral("DEMO"), QStringLiteral("newcomer"), kPassword,
                                                         QStringLiteral("Clerk"), true, &error);
        QVERIFY2(clerkId > 0, qPrintable(error));
        m_pool = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        // Set up before the login that talks to this server, and undone by ForgetTestServer in
        // cleanupTestCase.
        TrustTestServer(*m_server);
        SetAppName(QStringLiteral("Zelto"));
        m_clerk = LoginSession(*m_server, QStringLiteral("DEMO"), QStringLiteral("newcomer"), kPassword, clerkId, m_pool, false);
        QVERIFY(m_clerk);
        // The session is copied, given the two domain ids of the pool and handed back whole
        // through SetSession; changing the copy alone would leave the data module with its old
        // values.
        TSession session = m_clerk->Session;
        session.VendorDomainId = value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)).toInt();
        session.BuyerDomainId = value(QStringLiteral("SELECT buyer_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)).toInt();
        m_clerk->SetSession(session);
        // The parameter is set before Open, because Open runs the query with the values it has at
        // that moment.
        m_clerk->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        m_clerk->qryPool->Open();
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of the setup: the client connection before its server,
        // and the server before the database it works on.
        m_clerk.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    void takenInSoldAndChargedAtClosing()
    {
        // The demo rows are found by code and name instead of by fixed ids. A row that is not
        // found leaves 0, which the check below the lookups catches.
        const qint64 rep = value(QStringLiteral("SELECT o.id FROM quendrix.pl_orgbox o JOIN quendrix.pl_company c ON c.id = o.company_id "
                                                "WHERE c.code = 'CSI' AND o.type = 3 AND o.name = 'Elena Ortiz'"))
                               .toLongLong();
        const qint64 office = value(QStringLiteral("SELECT o.id FROM quendrix.pl_orgbox o WHERE o.type = 1 AND "
                                                   "o.name = 'Coastal Shield - Tampa Claims'"))
                                  .toLongLong();
        const qint64 plan = value(QStringLiteral("SELECT v.id FROM quendrix.pl_vfp v JOIN quendrix.pl_company c ON c.id = v.vendor_id "
                                                 "WHERE c.code = 'CSI' AND v.plan_code = 'SALE'"))
                                .toLongLong();
        // trunc on both sides drops the time of day, so an auction that starts at any hour today
        // matches.
        const qint64 auction = value(QStringLiteral("SELECT id FROM quendrix.pl_auction WHERE pool_id = %1 AND "
                                                    "trunc(the_date) = trunc(sysdate()) AND upper(type) = 'REGULAR'").arg(m_pool))
                                   .toLongLong();
        const QString auctionCode = value(QStringLiteral("SELECT code FROM quendrix.pl_auction WHERE id = %1").arg(auction)).toString();
        // min picks the same lane on each run where the auction has several, and yields null, read
        // here as 0, where it has none.
        const qint64 lane = value(QStringLiteral("SELECT min(sale_line_id) FROM quendrix.pl_auction_sale_line WHERE auction_id = %1")
                                      .arg(auction))
                                .toLongLong();
        // A null online_bidder counts as 0, so a buyer without that mark is taken as one on the
        // floor.
        const QString paddle = value(QStringLiteral("SELECT min(paddle_num) FROM quendrix.pl_auction_buyers WHERE auction_id = %1 "
                                                    "AND nvl(online_bidder, 0) = 0").arg(auction))
                                   .toString();
        // Stops here when the demo data lacks one of the rows, instead of failing later inside a
        // modal window where the cause is harder to see.
        QVERIFY(rep > 0 && office > 0 && plan > 0 && auction > 0 && lane > 0 && !paddle.isEmpty());

        // The wizard from the Assignments tab's action.
        TFrameRegistry intake;
        ProvideIntakeContract(intake);
        TfrmNewAssignment assignments;
        assignments.SetDataModule(m_clerk.get());
        assignments.FormActivate();
        auto *wizardAction = assignments.findChild<QAction *>(QStringLiteral("actAddNewCarWizard"));
        QVERIFY(wizardAction);
        // The enabled state is brought up to date by hand before it is read and before the action
        // is triggered, since triggering a disabled action does nothing.
        assignments.UpdateActions();
        QVERIFY(wizardAction->isEnabled());

        ScriptedInteraction user;
        user.answer(QStringLiteral("Provider System"), false);
        ModalWatcher watcher(QMessageBox::Yes);
        // Declared outside the callback because the wizard's fields are read while it is open and
        // checked after it has closed.
        QString offeredPlan, stock;
        bool vendorPlanOffered = false;
        // Called for whatever dialog comes up; the cast lets those that are not the wizard pass
        // untouched.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *wizard = qobject_cast<TfrmNewCarWizard *>(dialog);
            if (!wizard)
                return;
            // The steps are queued, so they run from the event loop after this callback has
            // returned. With the wizard as context object, Qt drops the call if the wizard is
            // destroyed first.
            QTimer::singleShot(0, wizard, [&, wizard] {
                // A failed QCOMPARE below returns from this lambda with the wizard still open, and
                // trigger() would then wait on it without end. The guard rejects it in that case;
                // after a successful OK it is no longer visible and nothing happens.
                const auto close = qScopeGuard([wizard] {
                    if (wizard->isVisible())
                        wizard->reject();
                });
                choose(wizard->cmbRepresentative, rep);
                // Choosing the representative may already have set the office, so it is chosen by
                // hand only when it differs.
                if (wizard->cmbOffice->currentData().toLongLong() != office)
                    choose(wizard->cmbOffice, office);
                type(wizard->txtClaimNum, QStringLiteral("CS-26-NEW1"));
                type(wizard->txtInsurancePolicy, QStringLiteral("POL-7001"));
                wizard->btnNext->click();
                QCOMPARE(wizard->CurrentStep, 2);
                type(wizard->txtYear, QStringLiteral("2019"));
                type(wizard->txtMake, QStringLiteral("MAZDA"));
                type(wizard->txtModel, QStringLiteral("CX-5"));
                // Two clicks lead from step 2 to step 4; step 3 is passed with its fields as they
                // stand.
                wizard->btnNext->click();
                wizard->btnNext->click();
                QCOMPARE(wizard->CurrentStep, 4);
                type(wizard->txtLocationName, QStringLiteral("Body Shop"));
                type(wizard->txtLocationAddress, QStringLiteral("5 Dale Mabry Hwy"));
                type(wizard->txtLocationCity, QStringLiteral("Tampa"));
                type(wizard->txtLocationState, QStringLiteral("FL"));
                wizard->btnNext->click();
                QCOMPARE(wizard->CurrentStep, 5);
                // Two separate facts are kept: that the vendor's plan is in the list at all, and
                // which entry is current before anyone has touched the box, which is the default.
                vendorPlanOffered = wizard->cmbVfp->findData(plan) >= 0;
                offeredPlan = wizard->cmbVfp->currentText();
                stock = wizard->txtCtrlNum->text();
                wizard->btnOk->click();
            });
        };
        // The values checked next are filled in while the wizard is open, so this call has to last
        // until it is closed.
        wizardAction->trigger();
        QVERIFY2(vendorPlanOffered, qPrintable(watcher.texts.join(u'|') + user.asked.join(u'|')));
        QCOMPARE(offeredPlan, QStringLiteral("Coastal Shield Sale Fees"));
        QVERIFY(!stock.isEmpty());
        const qint64 car = value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND ctrl_num = %2")
                                     .arg(m_pool)
                                     .arg(stock))
                               .toLongLong();
        QVERIFY(car > 0);
        // The script never chose a plan, so the stored id shows that the default shown in the
        // wizard was saved with the vehicle.
        QCOMPARE(value(QStringLiteral("SELECT vfp_id FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toLongLong(), plan);
        // The tab the wizard was opened from shows the new assignment, selected.
        QCOMPARE(assignments.adsMaster->FieldByName(QStringLiteral("ID"))->AsInteger(), car);

        // Build Sale Lines: the typed number is not in the list it opens on, and the window says so.
        {
            TfrmBuildSaleLines window(nullptr, m_clerk.get());
            ModalWatcher lanes(QMessageBox::Yes);
            // Used twice, so the field is emptied first; otherwise the second number would be
            // typed behind the first. Return starts the search.
            const auto typeStock = [&window, &stock] {
                window.schCtrl_Num->setFocus();
                window.schCtrl_Num->clear();
                QTest::keyClicks(window.schCtrl_Num, stock);
                QTest::keyClick(window.schCtrl_Num, Qt::Key_Return);
            };
            // The script is registered before Execute, which shows the window and stays in it
            // until the script clicks Close.
            RunWhenShown(lanes, window, [&] {
                chooseText(window.cmbAuction, auctionCode);
                choose(window.cmbSaleLines, lane);
                typeStock();
                QCOMPARE(user.told().size(), 1);
                QCOMPARE(user.told().constLast(),
                         QStringLiteral("Stock #%1 is not in the list \"Final Title In Not Sold\" (Yard: ALL). Choose \"All Inventory\", "
                                        "or the yard \"ALL\", to see it.")
                             .arg(stock));
                // Only the status list is changed between the two tries. The second one leaves its
                // proof in the database: the count after the window has closed.
                chooseText(window.cmbInventoryStatus, QStringLiteral("All Inventory"));
                typeStock();
                window.btnClose->click();
            });
            window.Execute(m_pool, false);
        }
        // Exactly 1 is expected: 0 would mean the vehicle was not put on the lane, 2 that it was
        // put there twice.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_inventory WHERE auction_id = %1 AND "
                                      "sale_line_id = %2 AND inventory_id = %3")
                           .arg(auction)
                           .arg(lane)
                           .arg(car))
                     .toInt(),
                 1);

        // Asks the database anew on each call, so it can tell the state both inside the window's
        // script and after it. A vehicle without a row on the auction reads as not sold.
        const auto isSold = [&] {
            return value(QStringLiteral("SELECT nvl(is_sold, 0) FROM quendrix.pl_auction_inventory WHERE auction_id = %1 AND "
                                        "inventory_id = %2")
                             .arg(auction)
                             .arg(car))
                       .toInt()
                == 1;
        };
        // Bid Enter sells it to a buyer of the floor.
        {
            // Created before the window and checked in the same block, so it is in place for the
            // whole sale and records the print requests.
            PrintingRecorder documents;
            TfrmBidEnter window(m_clerk.get());
            ModalWatcher bids(QMessageBox::Yes);
            RunWhenShown(bids, window, [&] {
                QCOMPARE(window.adsMaster->FieldByName(QStringLiteral("INVENTORY_ID"))->AsInteger(), car);
                // The amount goes in first, then the paddle, each confirmed with Return. Both
                // pairs need the same type for the braced list to be deduced, which is why the
                // amount is a QString like the paddle.
                for (auto [field, text] : {std::pair{window.txtAmount, QStringLiteral("2000")}, std::pair{window.txtBuyerID, paddle}}) {
                    field->setFocus();
                    field->selectAll();
                    QTest::keyClicks(field, text);
                    QTest::keyClick(field, Qt::Key_Return);
                }
                window.btnSave->click();
                // A sale left incomplete keeps the window open: its entry is given up first.
                if (!isSold())
                    window.btnCancel->click();
                window.done(1);
            });
            window.OpenAuction(auction);
            window.ExecuteAuction(auction, car);
            QVERIFY2(bids.texts.isEmpty(), qPrintable(bids.texts.join(u'|')));
            // A sale prints its papers as the pool's flags say.
            QVERIFY2(documents.asked.contains(QStringLiteral("block %1 %2 print").arg(auction).arg(car)), qPrintable(documents.asked.join(u'|')));
        }
        QVERIFY2(isSold(), qPrintable(user.asked.join(u'|')));

        // Closing the lane charges the sale fee of the vendor's plan: 5% of 2,000.
        {
            TfrmEditAuctions window(m_clerk.get());
            ScriptedInteraction closer;
            closer.answer(QString(), true);
            ModalWatcher closing(QMessageBox::Ok);
            RunWhenShown(closing, window, [&] {
                // The action works on the current rows, so the auction is located first and then
                // the lane among that auction's sale lines.
                QVERIFY(window.adsMaster->Locate(QStringLiteral("ID"), auction));
                QVERIFY(window.SelectedSaleLines->DataSet->Locate(QStringLiteral("SALE_LINE_ID"), lane));
                window.actCloseSaleLine->trigger();
                window.done(ModalResult::Cancel);
            });
            window.Execute(m_pool);
            // Messages may arrive through the scripted interaction or as a message box, so both
            // lists are joined and must hold one message between them.
            const QStringList told = closer.told() + closing.texts;
            QVERIFY2(told.size() == 1 && told.constFirst().startsWith(QStringLiteral("The sale line is closed")),
                     qPrintable(told.join(u'|')));
            QVERIFY2(!told.constFirst().contains(QStringLiteral("no vendor fee plan")), qPrintable(told.constFirst()));
        }
        // string_agg joins all charges of the vehicle from this closing, so the comparison also
        // fails on an extra one. The bid of 2000 at 5% gives 100, and the cast to two decimals
        // makes it read 100.00.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(charge_name || '=' || amount::numeric(12, 2), ',') FROM "
                                      "quendrix.pl_inventory_charges WHERE inventory_id = %1 AND closed_id = %2")
                           .arg(car)
                           .arg(auction))
                     .toString(),
                 QStringLiteral("Sale Fee=100.00"));
    }
};

} // namespace tst_newcarsaleday_e2e

// The windows are widgets, so this main creates a full QApplication.
QTEST_MAIN(tst_newcarsaleday_e2e::TestNewCarSaleDayE2e)
#include "tst_newcarsaleday_e2e.moc"
