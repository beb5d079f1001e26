// The fee plan lists against the schema, as an administrator of pool P1 sees them: the global
// assignments of the pool's levels ("Add Company Types" twice adds nothing), the VFP list's
// plan actions, the buyer and vendor plan windows, a new auto-fee set, and a schedule's brackets
// keyed to their schedule.
#include "common/zexception.h"
#include "frame/config/vfplist.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/ucl.h"
#include "modalwatcher.h"
#include "parties/buyerfeeplans.h"
#include "parties/feeplancharges.h"
#include "parties/feeplanlists.h"
#include "parties/vendorfeeplans.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAction>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using Dm = OfflineDataModule<SqlConnection>;
constexpr int kPool = 651;
constexpr int kDomain = 65;

} // namespace

class TestFeePlanWindowsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_admin;

    std::unique_ptr<Dm> dataModule()
    {
        auto dm = std::make_unique<Dm>(m_admin);
        dm->DataAccessEnabled = true;
        TSession session = dm->Session;
        session.PoolId = kPool;
        session.VendorDomainId = kDomain;
        session.BuyerDomainId = kDomain;
        session.IsAdmin = true;
        dm->SetSession(session);
        return dm;
    }

    // Shows the window modally, runs step while it is up, then presses OK.
    template<class Window>
    void run(Window &window, const std::function<void()> &show, const std::function<void()> &step,
             QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        ModalWatcher watcher(answer);
        bool done = false;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &window || done)
                return;
            done = true;
            QTimer::singleShot(0, &window, [&] {
                step();
                window.btnOk->click();
            });
        };
        show();
        QVERIFY(done);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (%1, 'D')").arg(kDomain),
                 QStringLiteral("INSERT INTO pl_pool (id, code, name, vendor_domain_id, buyer_domain_id) VALUES (%1, 'P1', 'Pool', %2, %2)")
                     .arg(kPool)
                     .arg(kDomain),
                 QStringLiteral("INSERT INTO pl_company_type (id, name) VALUES (1, 'Insurance'), (2, 'Rental')"),
                 QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, company_type_id, is_vendor) VALUES "
                                "(100, %1, 'A1', 'Alpha', 1, 1)")
                     .arg(kDomain),
                 QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active) VALUES "
                                "(10, 100, 'STD', 'Alpha Standard', 1), (11, -%1, 'GLB', 'Global Standard', 1)")
                     .arg(kDomain),
                 QStringLiteral("UPDATE pl_pool SET vfp_id = 11 WHERE id = %1").arg(kPool),
                 QStringLiteral("INSERT INTO pl_buyer_fee_schedule (id, pool_id, name) VALUES (40, %1, 'Buyer fees')").arg(kPool),
             })
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error() + QLatin1Char(' ') + sql));
        m_admin = m_db->openSession(QStringLiteral("admin"), QStringLiteral("zelto_session_admin"), kPool, true);
        QVERIFY(m_admin.isOpen());
    }

    void cleanupTestCase()
    {
        m_admin.close();
        m_admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        m_db.reset();
    }

    void globalAssignments()
    {
        auto dm = dataModule();
        TfrmEditGlobalFP window(nullptr, dm.get());
        int typeRows = -1;
        int typeRowsAgain = -1;
        QString poolPlan;
        run(window, [&] { window.Execute(kPool, false); }, [&] {
            poolPlan = window.adsMaster->FieldByName(QStringLiteral("vfp_name"))->AsString();
            QVERIFY(window.actAddTypes->isEnabled());
            window.actAddTypes->trigger();
            typeRows = window.adsTypes->RecordCount();
            window.actAddTypes->trigger();
            typeRowsAgain = window.adsTypes->RecordCount();
            // A plan assigned on the company type level is stored with OK.
            window.adsTypes->First();
            window.adsTypes->Edit();
            window.adsTypes->FieldByName(QStringLiteral("vfp_id"))->SetValue(11);
        });
        QCOMPARE(poolPlan, QStringLiteral("Global Standard"));
        QCOMPARE(typeRows, 2);
        QCOMPARE(typeRowsAgain, 2);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_company_type_fp WHERE pool_id = %1 AND vfp_id = 11").arg(kPool)).toInt(),
                 1);
    }

    // With no plan window bound, the list's plan actions stay disabled and say why; the
    // assignments open once bound.
    void vfpListActions()
    {
        auto dm = dataModule();
        TfrmEditVFP list(nullptr, dm.get());
        bool editEnabled = true;
        int assigned = 0;
        TfrmEditVFP::OpenGlobalAssignments = [&assigned](TdmMain *, QWidget *, int pool) { assigned = pool; };
        run(list, [&] { list.Execute(kDomain); }, [&] {
            editEnabled = list.actEditVFP->isEnabled() || list.actEditGlobalVFP->isEnabled();
            list.actAssignGlobalVFP->trigger();
        });
        TfrmEditVFP::OpenGlobalAssignments = nullptr;
        QVERIFY(!editEnabled);
        QVERIFY(list.actEditVFP->toolTip().startsWith(QStringLiteral("Not available yet")));
        QCOMPARE(assigned, kPool);
    }

    // The domain's first buyer plan is "DFLT" and the default, the next "NEW", each with the
    // five fees unused; the default is refused while another plan exists. A charge shows the
    // page of its formula type only; a misspelt type shows none.
    void buyerPlans()
    {
        auto dm = dataModule();
        TfrmBFP window(nullptr, dm.get());
        QStringList plans;
        QStringList fees;
        QString refusal;
        QStringList pages;
        QVariant buyback;
        run(window, [&] { window.Execute(kDomain, false); }, [&] {
            window.actAddBFP->trigger();
            window.actAddBFP->trigger();
            for (int row = 0; row < window.adsMaster->RecordCount(); ++row)
                plans << window.adsMaster->CellValue(row, window.adsMaster->FieldByName(QStringLiteral("plan_code"))->Index()).toString() +
                             window.adsMaster->CellValue(row, window.adsMaster->FieldByName(QStringLiteral("isdefault"))->Index()).toString();
            for (int row = 0; row < window.adsFees->RecordCount(); ++row)
                fees << window.adsFees->CellValue(row, window.adsFees->FieldByName(QStringLiteral("fee_name"))->Index()).toString() +
                            window.adsFees->CellValue(row, window.adsFees->FieldByName(QStringLiteral("not_calculated"))->Index()).toString();
            QVERIFY(window.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("DFLT")));
            window.actDeleteBFP->trigger();
            refusal = window.LastMessage;
            const QVariant plan = window.adsMaster->FieldByName(QStringLiteral("id"))->Value();
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_bfp_charge (bfp_id, formula_type, chargename) VALUES "
                                              "(%1, 'Sliding', 'Slide'), (%1, 'SLIDNG', 'Typo'), (%1, 'FIXED', 'Flat')")
                                   .arg(plan.toInt())));
            window.actRefreshBFPExecute();
            for (const QString &charge : {QStringLiteral("Slide"), QStringLiteral("Typo"), QStringLiteral("Flat")}) {
                QVERIFY(window.lstCharges->Charges->Locate(QStringLiteral("chargename"), charge));
                pages << charge + QLatin1Char(':') + window.lstCharges->ShownFormulaPage();
            }
            // A buyer charge switched from "Buyback Purchased" keeps its program.
            TAstaClientDataSet *charges = window.lstCharges->Charges;
            charges->Edit();
            charges->FieldByName(QStringLiteral("event_trigger"))->SetValue(QStringLiteral("Buyback Purchased"));
            charges->FieldByName(QStringLiteral("buyback_program"))->SetValue(5);
            charges->FieldByName(QStringLiteral("event_trigger"))->SetValue(QStringLiteral("Sold"));
            buyback = charges->FieldByName(QStringLiteral("buyback_program"))->Value();
            charges->Post();
        });
        QCOMPARE(plans, QStringList({QStringLiteral("DFLT1"), QStringLiteral("NEW0")}));
        QCOMPARE(fees, QStringList({QStringLiteral("Storage Fee1"), QStringLiteral("Late Fee1"), QStringLiteral("Misc Fee1"),
                                    QStringLiteral("Gate Fee1"), QStringLiteral("Load Fee1")}));
        QCOMPARE(refusal, QStringLiteral("You cannot DELETE DEFAULT Buyer Fee Plan!!!"));
        QCOMPARE(pages, QStringList({QStringLiteral("Slide:SLIDING"), QStringLiteral("Typo:"), QStringLiteral("Flat:FIXED")}));
        QCOMPARE(buyback.toInt(), 5);
    }

    // A vendor's plans: each charge in its own list; a trigger switched from "Buyback Purchased"
    // empties the vendor charge's buyback program; a plan a vehicle uses stays; a company type
    // that is no whole number of 0 or more runs nothing, 0 copies the plan to the other vendor.
    void vendorPlans()
    {
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, company_type_id, is_vendor) VALUES "
                                "(101, %1, 'B1', 'Beta', 2, 1)").arg(kDomain),
                 QStringLiteral("INSERT INTO pl_vfp (id, vendor_id, plan_code, plan_name, active) VALUES (12, 100, 'FREE', 'Unused', 1)"),
                 QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, formula_type, event_trigger, chargename, buyback_program) VALUES "
                                "(12, 'FIXED', 'Buyback Purchased', 'Buyback', 5), (12, 'NO SHOW', 'Close Sale Line', 'No Show', NULL)"),
                 QStringLiteral("INSERT INTO pl_inventory (id, pool_id, vfp_id) VALUES (9001, %1, 10)").arg(kPool),
             })
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        auto dm = dataModule();
        TfrmVFP window(nullptr, dm.get());
        QStringList typed;
        window.PromptText = [&typed](QWidget *, const QString &, const QString &, QString &text) {
            text = typed.isEmpty() ? QString() : typed.takeFirst();
            return true;
        };
        QStringList lists;
        QVariant program;
        QString refusal;
        QStringList copies;
        run(window, [&] { window.Execute(100, false); }, [&] {
            QVERIFY(window.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("FREE")));
            for (TFeePlanChargeList *list : {window.lstVehicleCharges, window.lstPerformanceCharges})
                lists << list->Charges->FieldByName(QStringLiteral("chargename"))->AsString() +
                             QStringLiteral(" %1").arg(list->Charges->RecordCount());
            TAstaClientDataSet *charges = window.lstVehicleCharges->Charges;
            charges->Edit();
            charges->FieldByName(QStringLiteral("event_trigger"))->SetValue(QStringLiteral("Sold"));
            program = charges->FieldByName(QStringLiteral("buyback_program"))->Value();
            charges->Post();

            QVERIFY(window.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("STD")));
            window.actDeleteVFP->trigger();
            refusal = window.LastMessage;

            for (const QString &type : {QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("0")}) {
                typed = {type};
                window.actCopyToAllVendors->trigger();
                copies << type + QLatin1Char('=') + m_db->value(QStringLiteral("SELECT count(*) FROM pl_vfp WHERE vendor_id = 101")).toString();
            }
        });
        QCOMPARE(lists, QStringList({QStringLiteral("Buyback 1"), QStringLiteral("No Show 1")}));
        QVERIFY(program.isNull());
        QCOMPARE(refusal, QStringLiteral("You cannot DELETE this Vendor Fee Plan. It assigned to several Vehicles!!!"));
        QCOMPARE(copies, QStringList({QStringLiteral("abc=0"), QStringLiteral("-1=0"), QStringLiteral("0=1")}));
        QCOMPARE(m_db->value(QStringLiteral("SELECT buyback_program IS NULL FROM pl_vfp_charge WHERE chargename = 'Buyback'")).toBool(), true);
    }

    // A new auto-fee set belongs to the session's pool and keeps its fees and schedules.
    void newBuyerAutoFee()
    {
        auto dm = dataModule();
        TfrmEditBuyerAutoFee window(nullptr, dm.get());
        int schedules = -1;
        run(window, [&] { window.Execute(QVariant(), true); }, [&] {
            schedules = window.adsSchedules->RecordCount();
            if (window.adsMaster->IsEmpty())
                return;
            window.adsMaster->Edit();
            window.adsMaster->FieldByName(QStringLiteral("auto_gate_fee"))->SetValue(25);
            window.adsMaster->FieldByName(QStringLiteral("buyer_non_fee_schedule_id"))->SetValue(40);
        });
        QCOMPARE(schedules, 1);
        QCOMPARE(m_db->value(QStringLiteral("SELECT pool_id || ':' || auto_gate_fee || ':' || buyer_non_fee_schedule_id "
                                            "FROM pl_buyer_auto_fee")).toString(),
                 QStringLiteral("%1:25.00:40").arg(kPool));
    }

    // A new bracket belongs to the schedule the window was opened for.
    void scheduleBracketsBelongToTheirSchedule()
    {
        auto dm = dataModule();
        TfrmEditBuyerFeeSchedule window(nullptr, dm.get());
        run(window, [&] { window.Execute(40); }, [&] {
            QVERIFY(window.InsertRow());
            window.adsMaster->FieldByName(QStringLiteral("min_amount"))->SetValue(0);
            window.adsMaster->FieldByName(QStringLiteral("max_amount"))->SetValue(999.99);
            window.adsMaster->FieldByName(QStringLiteral("fee"))->SetValue(35);
            QVERIFY(window.PostRow());
        });
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(schedule_id || ':' || fee, ',') FROM pl_buyer_fee_schedule_details")).toString(),
                 QStringLiteral("40:35.000"));
    }
};

QTEST_MAIN(TestFeePlanWindowsDb)
#include "tst_feeplanwindows_db.moc"
