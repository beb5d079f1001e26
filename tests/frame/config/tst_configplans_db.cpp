// The pricing and web pages of the configuration editor against the schema: each list adds,
// edits and refuses to delete a row in use; a plan copied from another is written together with
// its copied rows or not at all; web pages belong to the pools their domain lists; the vendor
// fee plan list shows its domain's plans; ordinary sessions and other domains write no plans.
#include "frame/config/configlist.h"
#include "frame/config/configuration.h"
#include "frame/config/vfplist.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/seam.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "partiesrecorder.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace tst_configplans_db {

namespace {

// The three keys that configuration rows hang on: fee and tow plans belong to the vendor domain,
// buyer fee plans to the buyer domain, and tow agreements, sale lines and locations to the pool
// itself.
struct Pool
{
    qint64 id = 0;
    qint64 vendorDomain = 0;
    qint64 buyerDomain = 0;
};

} // namespace

// The cases share one database and leave their rows in it. They stay apart because each makes
// pools with new domains and counts by those ids, or compares a whole table with a count taken
// beforehand.
class TestConfigPlansDb : public QObject
{
    Q_OBJECT

private:
    // Opened in initTestCase and used for seeding and checking. Its connection bypasses the
    // row-level policies, so it sees what was really stored whichever session wrote it.
    std::unique_ptr<TestDb> m_db;
    // Counts up over the whole run and is not reset between cases, which keeps the pool codes PL1,
    // PL2 and so on distinct.
    int m_pools = 0;

    // A pool of its own domains, so each case starts from empty plan lists.
    Pool makePool()
    {
        Pool p;
        const QString code = QStringLiteral("PL%1").arg(++m_pools);
        // RETURNING makes the insert answer with the new row's id, so no second query is needed to
        // find it.
        p.vendorDomain = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('%1 vendors') RETURNING id").arg(code)).toLongLong();
        p.buyerDomain = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('%1 buyers') RETURNING id").arg(code)).toLongLong();
        // The first arg() fills both places of %1, the code and the name. The next two fill the
        // vendor and buyer domains, so the order of the calls matters.
        p.id = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, buyer_domain_id) "
                                          "VALUES ('%1', '%1 pool', %2, %3) RETURNING id")
                               .arg(code)
                               .arg(p.vendorDomain)
                               .arg(p.buyerDomain))
                   .toLongLong();
        return p;
    }

    // A connection of an administrator's session of the pool: the session role, so that the
    // row-level policies apply as they do to every real session (the superuser skips them).
    QSqlDatabase adminSession(const Pool &pool)
    {
        // A clone is a separate connection that starts closed. Its name carries the pool's id, and
        // the caller must remove it under that same name once nothing uses it any more.
        QSqlDatabase c = QSqlDatabase::cloneDatabase(m_db->connection(), QStringLiteral("admin_session_%1").arg(pool.id));
        if (!c.open())
            return c;
        QSqlQuery q(c);
        // The session is registered for this connection's own backend process, then the role is
        // switched. If either step fails the connection is closed, so callers need to test
        // isOpen() alone.
        if (!q.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', %1, 'PL', 0, true)").arg(pool.id))
            || !q.exec(QStringLiteral("SET ROLE zelto_session_admin")))
            c.close();
        return c;
    }

    // Without a connection of its own the module works on the shared test connection, where the
    // policies do not apply. Pass the result of adminSession to have them enforced.
    std::unique_ptr<Dm> dataModule(const Pool &pool, const QSqlDatabase &db = {})
    {
        auto dm = std::make_unique<Dm>(db.isValid() ? db : m_db->connection());
        dm->DataAccessEnabled = true;
        // The session is filled in as a local value and handed over in one piece through
        // SetSession, so the module is given the pool, both domains and the administrator flag
        // together.
        TSession session = dm->Session;
        session.PoolId = int(pool.id);
        session.VendorDomainId = int(pool.vendorDomain);
        session.BuyerDomainId = int(pool.buyerDomain);
        session.LoginDomain = QStringLiteral("PL");
        session.IsAdmin = true;
        dm->SetSession(session);
        return dm;
    }

    // Brings a page to the front and runs the page change handler explicitly, then looks up one of
    // the editor's lists. An unknown list name gives null. The list name has no influence on which
    // page opens.
    static TConfigList *show(TfrmConfiguration &editor, const char *page, const char *list)
    {
        editor.PageControl->setCurrentWidget(editor.Page(QLatin1String(page)));
        editor.PageControlChange();
        return editor.Lists.value(QLatin1String(list));
    }

    // Reads the first value of any query as a number, so it also serves for a single column such
    // as a plan's `active` flag.
    qint64 count(const QString &sql) { return m_db->value(sql).toLongLong(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends Qt's standard locations to test folders before any editor is created, so the
        // settings of the person running the tests stay untouched.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
    }

    // An empty domain gets its two default plans instead of an empty row; protected plans are
    // never copied from, and their edits are refused when posted.
    void feePlansStartWithTheirDefaults()
    {
        // A new pool has no fee plans, which is the state in which the defaults are created.
        const Pool pool = makePool();
        auto dm = dataModule(pool);
        TfrmConfiguration editor(nullptr, dm.get());
        TConfigList *plans = show(editor, "tshFP", "FeePlans");
        QVERIFY(plans->Data->IsEmpty());
        ModalWatcher watcher(QMessageBox::Yes);
        // False although rows were written: the two default plans were stored directly, and no new
        // row is left open for the caller to fill in.
        QVERIFY(!plans->InsertRow());
        QCOMPARE(plans->Data->RecordCount(), 2);
        QVERIFY(!plans->Data->isEditing());
        // Checked in the table as well, since the record count above speaks just for the list on
        // screen.
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_fp where vendor_domain_id = %1 and isdefault = 1 "
                                      "and plan_code in ('DFLT', 'ADV')").arg(pool.vendorDomain)),
                 2);

        // A new plan while "ADV" is current: no copy question.
        QVERIFY(plans->Data->Locate(QStringLiteral("plan_code"), QStringLiteral("ADV")));
        // Forgets the messages of the first insert, so the check below sees what this insert alone
        // asks.
        watcher.texts.clear();
        QVERIFY(plans->InsertRow());
        QVERIFY(watcher.texts.isEmpty());
        // Zero means that nothing will be copied when the new plan is posted.
        QCOMPARE(editor.FeePlanCopySource, 0);
        plans->Data->FieldByName(QStringLiteral("plan_code"))->SetValue(QStringLiteral("CUST"));
        plans->Data->FieldByName(QStringLiteral("plan_name"))->SetValue(QStringLiteral("Custom"));
        // Posted under an ordinary code, so there is a plan that may be edited further down.
        QVERIFY(plans->PostRow());

        // The default plan cannot be changed; renaming another plan to a protected code can.
        QVERIFY(plans->Data->Locate(QStringLiteral("plan_code"), QStringLiteral("DFLT")));
        // Opening the protected row for editing is allowed; the refusal comes at the post.
        plans->Data->Edit();
        plans->Data->FieldByName(QStringLiteral("plan_name"))->SetValue(QStringLiteral("Renamed"));
        QVERIFY(!plans->PostRow());
        QCOMPARE(plans->LastMessage(), QStringLiteral("You cannot change Default Fee Plan, or Advance Charges, or Buyer A/R charges!"));
        // A refused post leaves the edit open, so it has to be cancelled before moving to another
        // plan.
        plans->Data->Cancel();
        QVERIFY(plans->Data->Locate(QStringLiteral("plan_code"), QStringLiteral("CUST")));
        plans->Data->Edit();
        // The check goes by the code the row has in the database, not by the one being typed. CUST
        // to BUYER therefore passes, and the next edit of the same row is refused.
        plans->Data->FieldByName(QStringLiteral("plan_code"))->SetValue(QStringLiteral("BUYER"));
        QVERIFY(plans->PostRow());
        // Now stored as "BUYER", it is protected too.
        plans->Data->Edit();
        plans->Data->FieldByName(QStringLiteral("plan_name"))->SetValue(QStringLiteral("Again"));
        QVERIFY(!plans->PostRow());
        plans->Data->Cancel();
        // Neither refused name reached the table, so the refusals did not stop at a message after
        // writing.
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_fp where vendor_domain_id = %1 and plan_name in ('Renamed', 'Again')")
                           .arg(pool.vendorDomain)),
                 0);
    }

    // A plan copied from another gets the charges when it is written, in the same transaction:
    // cancelled or refused, it leaves no charge behind.
    void copiedPlanIsWrittenWithItsCharges()
    {
        const Pool pool = makePool();
        // SRC is not one of the protected codes, so this plan can be offered as the source of a
        // copy.
        const qint64 source = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code, plan_name) "
                                                         "VALUES (%1, 'SRC', 'Source') RETURNING id").arg(pool.vendorDomain)).toLongLong();
        // Each charge uses its number in the name and as the amount, from "Charge 1" at 1 to
        // "Charge 5" at 5.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, groupingname, chargename, chargeamt) "
                                              "VALUES (%1, 'G', 'Charge %2', %2)").arg(source).arg(i)));
        // Counts the charges of all plans, which also catches copies written under a wrong plan
        // id. Other cases may have left charges of their own, hence the comparison with `before`.
        const QString allCharges = QStringLiteral("select count(*) from quendrix.pl_fp_charge");
        const qint64 before = count(allCharges);
        auto dm = dataModule(pool);
        TfrmConfiguration editor(nullptr, dm.get());
        TConfigList *plans = show(editor, "tshFP", "FeePlans");
        TConfigList *charges = editor.Lists.value(QStringLiteral("FeePlanCharges"));
        // The charge list follows the current plan, here the source as the domain's sole plan.
        QCOMPARE(charges->Data->RecordCount(), 5);
        ModalWatcher watcher(QMessageBox::Yes);

        // Cancelled: nothing was written.
        QVERIFY(plans->InsertRow());
        // The question is put when the row is opened. Saying yes merely notes the source plan; the
        // charges are written with the post.
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Do you want to insert All charges from Selected Plan into your New Charges Plan?")});
        QCOMPARE(editor.FeePlanCopySource, source);
        // A new row has its id before it is posted, so the tables can be searched for that id
        // after the cancel.
        const qint64 cancelled = plans->Data->FieldByName(QStringLiteral("id"))->AsInteger();
        plans->Data->Cancel();
        // Cancelling clears the noted source as well, otherwise the next new plan would inherit a
        // copy nobody asked for.
        QCOMPARE(editor.FeePlanCopySource, 0);
        QCOMPARE(count(allCharges), before);
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_fp_charge where fp_id = %1").arg(cancelled)), 0);

        // Refused by the database (a code longer than the column): neither plan nor charges.
        QVERIFY(plans->Data->Locate(QStringLiteral("id"), source));
        // Asks again with the source plan current, since the cancelled insert left nothing to
        // continue from.
        QVERIFY(plans->InsertRow());
        const qint64 refused = plans->Data->FieldByName(QStringLiteral("id"))->AsInteger();
        // Eleven characters, more than the column takes, so the error comes from the database in
        // the middle of the write and not from a check in the editor.
        plans->Data->FieldByName(QStringLiteral("plan_code"))->SetValue(QStringLiteral("TOOLONGCODE"));
        QVERIFY(!plans->PostRow());
        // The row stays open after the refusal with its values and id, which lets the user correct
        // the code and post again.
        QVERIFY(plans->Data->isEditing());
        // The failed post took any charges back along with the plan.
        QCOMPARE(count(allCharges), before);
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_fp where id = %1").arg(refused)), 0);

        // Mended and posted: the plan and its five charges together.
        plans->Data->FieldByName(QStringLiteral("plan_code"))->SetValue(QStringLiteral("COPY"));
        // This is the same row and id as in the refused attempt, and the source plan is still
        // remembered, so the retry copies the charges too.
        QVERIFY(plans->PostRow());
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_fp_charge where fp_id = %1").arg(refused)), 5);
        // Exactly five more than at the start: the failed attempt did not leave a second set.
        QCOMPARE(count(allCharges), before + 5);
        QVERIFY(plans->Data->Locate(QStringLiteral("id"), refused));
        // The charge list shows the copied rows once their plan is current, without the page being
        // reopened.
        QCOMPARE(charges->Data->RecordCount(), 5);

        // A charge added to a new plan writes the plan first.
        QVERIFY(plans->InsertRow());
        plans->Data->FieldByName(QStringLiteral("plan_code"))->SetValue(QStringLiteral("NEXT"));
        // Kept now because the plan is still unposted and its charges are looked up by this id
        // afterwards.
        const qint64 next = plans->Data->FieldByName(QStringLiteral("id"))->AsInteger();
        // A charge needs a stored plan to refer to, so opening one posts the pending plan first,
        // together with its copied charges.
        QVERIFY(charges->InsertRow());
        charges->Data->FieldByName(QStringLiteral("chargename"))->SetValue(QStringLiteral("Gate Fee"));
        QVERIFY(charges->PostRow());
        // Five charges copied from the plan that was current, and the Gate Fee added by hand, make
        // six.
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_fp_charge where fp_id = %1").arg(next)), 6);
    }

    // Copied by an administrator's own session: the copied rows go in after their new plan, which
    // the policies require (a row may only be added to an existing plan of the session's domain).
    void copiesPassTheSessionPolicies_data()
    {
        // `source` takes the vendor domain as %1 and answers with the new plan's id. `rows` and
        // `copied` take a plan id as %1. `nameField` is the field that is filled in before the
        // post.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("copied");
        QTest::newRow("fee plan with its charges")
            << "tshFP" << "FeePlans" << "plan_code"
            << "INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code, plan_name) VALUES (%1, 'SRC', 'Source') RETURNING id"
            << "INSERT INTO quendrix.pl_fp_charge (fp_id, chargename, chargeamt) VALUES (%1, 'Gate', 10), (%1, 'Tow', 85)"
            << "select count(*) from quendrix.pl_fp_charge where fp_id = %1";
        // The second detail has no state, so a copy has to carry a NULL over as well.
        QTest::newRow("tow plan with its details")
            << "tshTP" << "TowPlans" << "towname"
            << "INSERT INTO quendrix.pl_tow_plan (vendor_domain_id, towname) VALUES (%1, 'Base') RETURNING id"
            << "INSERT INTO quendrix.pl_tow_plan_detail (tow_plan_id, fee, statecode) VALUES (%1, 85, 'FL'), (%1, 150, NULL)"
            << "select count(*) from quendrix.pl_tow_plan_detail where tow_plan_id = %1";
    }

    void copiesPassTheSessionPolicies()
    {
        QFETCH(QString, page);
        QFETCH(QString, list);
        QFETCH(QString, nameField);
        QFETCH(QString, source);
        QFETCH(QString, rows);
        QFETCH(QString, copied);
        const Pool pool = makePool();
        // The source plan and its rows are written through the shared connection, outside the
        // policies, so only the copying is put to the test.
        const qint64 from = m_db->value(source.arg(pool.vendorDomain)).toLongLong();
        QVERIFY(m_db->exec(rows.arg(from)));
        {
            // The block ends the data module, the editor and this handle before the connection is
            // removed. Qt requires that a connection is no longer in use when removeDatabase is
            // called.
            const QSqlDatabase session = adminSession(pool);
            QVERIFY2(session.isOpen(), qPrintable(session.lastError().text()));
            // The whole editor works on the administrator's connection, so reading the source and
            // writing the copy both go through the policies.
            auto dm = dataModule(pool, session);
            TfrmConfiguration editor(nullptr, dm.get());
            TConfigList *plans = show(editor, page.toLatin1().constData(), list.toLatin1().constData());
            ModalWatcher watcher(QMessageBox::Yes);
            QVERIFY(plans->Data->Locate(QStringLiteral("id"), from));
            QVERIFY(plans->InsertRow());
            const qint64 copy = plans->Data->FieldByName(QStringLiteral("id"))->AsInteger();
            plans->Data->FieldByName(nameField)->SetValue(QStringLiteral("COPY"));
            // On a refusal the message of the list is printed, which shows the reason the write
            // was turned down.
            QVERIFY2(plans->PostRow(), qPrintable(plans->LastMessage()));
            // Counted over the other connection, which sees committed rows only, so the plan's
            // transaction must be finished by now.
            QCOMPARE(count(copied.arg(copy)), 2);
            // The source keeps its two rows: they were copied, not moved to the new plan.
            QCOMPARE(count(copied.arg(from)), 2);
        }
        // Must use the name built in adminSession, and must come after the block above.
        QSqlDatabase::removeDatabase(QStringLiteral("admin_session_%1").arg(pool.id));
    }

    // Deletes the fee plans page refuses, in its order of checks.
    void feePlanDeletesInUseAreRefused()
    {
        const Pool pool = makePool();
        // Inserts a plan whose code doubles as its name and returns the id; the second argument
        // sets the isdefault flag.
        const auto plan = [&](const char *code, int isDefault) {
            return m_db->value(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code, plan_name, isdefault) "
                                              "VALUES (%1, '%2', '%2', %3) RETURNING id").arg(pool.vendorDomain).arg(QLatin1String(code)).arg(isDefault))
                .toLongLong();
        };
        // One plan for each outcome: the default, one used by a vendor fee plan, one with charges,
        // and one that nothing refers to and that may go.
        const qint64 dflt = plan("DFLT", 1);
        const qint64 used = plan("USED", 0);
        const qint64 full = plan("FULL", 0);
        const qint64 free = plan("FREE", 0);
        // Both charges belong to FULL. This one gets a reference from a vendor fee plan below,
        // while the other stays free for deletion.
        const qint64 usedCharge = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename) VALUES (%1, 'Tow') RETURNING id")
                                                  .arg(full)).toLongLong();
        const qint64 freeCharge = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename) VALUES (%1, 'Misc') RETURNING id")
                                                  .arg(full)).toLongLong();
        // A negative vendor id marks a global plan of that domain: domain 12 is stored as vendor
        // -12.
        const qint64 vfp = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_vfp (fp_id, vendor_id, plan_code) VALUES (%1, -%2, 'USED') RETURNING id")
                                           .arg(used).arg(pool.vendorDomain)).toLongLong();
        // This reference is what keeps the "Tow" charge from being deleted.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_charge (vfp_id, fp_charge_id) VALUES (%1, %2)").arg(vfp).arg(usedCharge)));

        auto dm = dataModule(pool);
        TfrmConfiguration editor(nullptr, dm.get());
        TConfigList *plans = show(editor, "tshFP", "FeePlans");
        TConfigList *charges = editor.Lists.value(QStringLiteral("FeePlanCharges"));
        // The default plan's refusal states a rule (an information box); the others are errors.
        {
            // Records the kind of each box beside its text, which the comparison needs to tell an
            // information box from an error.
            ScriptedInteraction user;
            const QList<std::pair<qint64, QString>> refusals = {
                {dflt, QStringLiteral("inform You cannot delete Default Fee Plan!!!")},
                {used, QStringLiteral("error You cannot delete this Fee Plan, as it is used by several Vendor Fee Plans!!!")},
                {full, QStringLiteral("error You cannot delete this Fee Plan, as it has the charges!!!")},
            };
            for (const auto &[id, message] : refusals) {
                QVERIFY(plans->Data->Locate(QStringLiteral("id"), id));
                // Cleared for each plan, so the size check below counts the boxes of this one
                // click.
                user.clear();
                // Goes through the toolbar button instead of calling DeleteRow, so the box is the
                // one a user would get.
                QTest::mouseClick(plans->Navigator->widgetForAction(plans->nbDelete), Qt::LeftButton);
                QCOMPARE(user.asked.size(), 1);
                // The first word of the record is the kind of box. Joined with the text it gives,
                // for example, "inform You cannot delete Default Fee Plan!!!".
                QCOMPARE(user.asked.first().section(u' ', 0, 0) + u' ' + user.texts.first(), message);
                // The row can still be found, so the refusal also left the list as it was.
                QVERIFY(plans->Data->Locate(QStringLiteral("id"), id));
            }
        }
        ModalWatcher watcher;
        // The plan has to be current before its charge is sought, as the charge list holds the
        // rows of the current plan.
        QVERIFY(plans->Data->Locate(QStringLiteral("id"), full));
        QVERIFY(charges->Data->Locate(QStringLiteral("id"), usedCharge));
        QVERIFY(!charges->DeleteRow());
        QCOMPARE(charges->LastMessage(), QStringLiteral("You cannot delete this Charge, as it is used by several Vendor Fee Plans!!!"));
        QVERIFY(charges->Data->Locate(QStringLiteral("id"), freeCharge));
        // Having charges protects the plan, but the charge itself may go as long as no vendor fee
        // plan uses it.
        QVERIFY(charges->DeleteRow());
        QVERIFY(plans->Data->Locate(QStringLiteral("id"), free));
        QVERIFY(plans->DeleteRow());
        // Of the four plans just FREE is gone, and of the two charges of FULL the used one
        // remains.
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_fp where vendor_domain_id = %1").arg(pool.vendorDomain)), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_fp_charge where fp_id = %1").arg(full)), 1);
    }

    // Tow plans: a copy lands with the new plan; a plan with details stays; new details start
    // from the area of the current one; details for a named yard and state stay.
    void towPlans()
    {
        const Pool pool = makePool();
        // A real location, because a detail that names a yard is treated differently from one with
        // yard 0.
        const qint64 yard = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) VALUES (%1, 'North Yard', 'N') RETURNING id")
                                            .arg(pool.id)).toLongLong();
        const qint64 source = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_tow_plan (vendor_domain_id, towname) VALUES (%1, 'Base') RETURNING id")
                                              .arg(pool.vendorDomain)).toLongLong();
        // One detail names a yard, state and county at a fee of 85; the other leaves the area open
        // at 150. The fees serve as the keys to find them by.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_plan_detail (tow_plan_id, fee, statecode, county, destination_location_id) "
                                          "VALUES (%1, 85, 'FL', 'Polk', %2), (%1, 150, NULL, NULL, 0)").arg(source).arg(yard)));
        auto dm = dataModule(pool);
        TfrmConfiguration editor(nullptr, dm.get());
        TConfigList *plans = show(editor, "tshTP", "TowPlans");
        TConfigList *details = editor.Lists.value(QStringLiteral("TowPlanDetails"));
        QCOMPARE(details->Data->RecordCount(), 2);

        ModalWatcher watcher(QMessageBox::Yes);
        QVERIFY(plans->InsertRow());
        // Tow plans have a copy source of their own, separate from the one for fee plans.
        QCOMPARE(editor.TowPlanCopySource, source);
        const qint64 copy = plans->Data->FieldByName(QStringLiteral("id"))->AsInteger();
        plans->Data->Cancel();
        // Searched by the id of the cancelled row: no detail was written ahead of the plan.
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_tow_plan_detail where tow_plan_id = %1").arg(copy)), 0);
        // After the cancel the source is made current again, since the current plan is the one
        // offered for copying.
        QVERIFY(plans->Data->Locate(QStringLiteral("id"), source));
        QVERIFY(plans->InsertRow());
        plans->Data->FieldByName(QStringLiteral("towname"))->SetValue(QStringLiteral("Copy"));
        const qint64 posted = plans->Data->FieldByName(QStringLiteral("id"))->AsInteger();
        QVERIFY(plans->PostRow());
        // Both details arrived with the plan, the one without a state included.
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_tow_plan_detail where tow_plan_id = %1").arg(posted)), 2);
        // Reads the flag itself, not a number of rows. The test did not set it, so a new tow plan
        // starts as active.
        QCOMPARE(count(QStringLiteral("select active from quendrix.pl_tow_plan where id = %1").arg(posted)), 1);

        // Back to the source plan, whose details are used in the rest of the case.
        QVERIFY(plans->Data->Locate(QStringLiteral("id"), source));
        QVERIFY(!plans->DeleteRow());
        QCOMPARE(plans->LastMessage(), QStringLiteral("You cannot delete this Tow Plan, as it has the details!!!"));

        // The detail with a named yard and state, which is the kind that may not be deleted.
        QVERIFY(details->Data->Locate(QStringLiteral("fee"), 85));
        {
            // The rule is told in an information box.
            ScriptedInteraction user;
            // Clicked on the toolbar, as calling DeleteRow alone would not show which kind of box
            // the user sees.
            QTest::mouseClick(details->Navigator->widgetForAction(details->nbDelete), Qt::LeftButton);
            QCOMPARE(user.asked.size(), 1);
            QVERIFY2(user.asked.first().startsWith(QLatin1String("inform")), qPrintable(user.asked.first()));
        }
        QCOMPARE(details->LastMessage(), QStringLiteral("You cannot delete this Tow plan detail!!!"));
        // The insert takes its starting values from the detail that is current at that moment, so
        // the 85 row must still be selected here.
        QVERIFY(details->InsertRow());
        // Yard, state and county are carried over from the 85 row. The ZIP and the fee are entered
        // afterwards.
        QCOMPARE(details->Data->FieldByName(QStringLiteral("destination_location_id"))->AsInteger(), yard);
        QCOMPARE(details->Data->FieldByName(QStringLiteral("statecode"))->AsString(), QStringLiteral("FL"));
        QCOMPARE(details->Data->FieldByName(QStringLiteral("county"))->AsString(), QStringLiteral("Polk"));
        details->Data->FieldByName(QStringLiteral("zip"))->SetValue(QStringLiteral("33801"));
        details->Data->FieldByName(QStringLiteral("fee"))->SetValue(70);
        QVERIFY(details->PostRow());
        // The detail without a state and with yard 0 is not held back by the rule.
        QVERIFY(details->Data->Locate(QStringLiteral("fee"), 150));
        QVERIFY(details->DeleteRow());
        // Two to begin with, one added at 70 and one removed at 150, which leaves two.
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_tow_plan_detail where tow_plan_id = %1").arg(source)), 2);
    }

    // Tow agreements: the pool's own; a detail for a named yard, company and state stays, one for
    // any company may go.
    void towAgreements()
    {
        const Pool pool = makePool();
        const qint64 yard = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) VALUES (%1, 'South Yard', 'S') RETURNING id")
                                            .arg(pool.id)).toLongLong();
        // Created in the vendor domain without a company type; the detail refers to it by id
        // alone.
        const qint64 tower = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, company_type_id) "
                                                        "VALUES (%1, 'TOW', 'Tower', NULL) RETURNING id").arg(pool.vendorDomain)).toLongLong();
        auto dm = dataModule(pool);
        TfrmConfiguration editor(nullptr, dm.get());
        TConfigList *agreements = show(editor, "tshTA", "TowAgreements");
        TConfigList *details = editor.Lists.value(QStringLiteral("TowAgreementDetails"));
        ModalWatcher watcher(QMessageBox::Yes);
        // Unlike a fee or tow plan, an agreement opens without a question about copying.
        QVERIFY(agreements->InsertRow());
        QVERIFY(watcher.texts.isEmpty());
        agreements->Data->FieldByName(QStringLiteral("agreementname"))->SetValue(QStringLiteral("Rates"));
        QVERIFY(agreements->PostRow());
        // The test never enters a pool, so finding the row under this pool shows that the list
        // filled it in from the session.
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_tow_agreement where pool_id = %1 and agreementname = 'Rates'").arg(pool.id)), 1);
        // Two details that differ in the company: the tower at a payment of 65, and 0 for any
        // company at 80. The payments are used to find them again.
        for (int companyId : {int(tower), 0}) {
            QVERIFY(details->InsertRow());
            details->Data->FieldByName(QStringLiteral("destination_location_id"))->SetValue(yard);
            details->Data->FieldByName(QStringLiteral("tow_company_id"))->SetValue(companyId);
            details->Data->FieldByName(QStringLiteral("statecode"))->SetValue(QStringLiteral("FL"));
            details->Data->FieldByName(QStringLiteral("towerpayment"))->SetValue(companyId ? 65 : 80);
            QVERIFY(details->PostRow());
        }
        QVERIFY(details->Data->Locate(QStringLiteral("towerpayment"), 65));
        // Yard, company and state are all named in this row, so it is refused.
        QVERIFY(!details->DeleteRow());
        QCOMPARE(details->LastMessage(), QStringLiteral("You cannot delete this Tow agreement detail!!!"));
        // An agreement stays as long as it has details, whatever those details contain.
        QVERIFY(!agreements->DeleteRow());
        QCOMPARE(agreements->LastMessage(), QStringLiteral("You cannot delete this Tow Agreement, as it has the details!!!"));
        QVERIFY(details->Data->Locate(QStringLiteral("towerpayment"), 80));
        // Yard and state are the same as in the refused row; company 0 alone makes the difference.
        QVERIFY(details->DeleteRow());
        QCOMPARE(details->Data->RecordCount(), 1);
    }

    // Sale lines start with Override checked and stay while any auction ever held a vehicle on
    // them; a schedule a sale line uses stays too.
    void saleLinesAndSchedules()
    {
        const Pool pool = makePool();
        auto dm = dataModule(pool);
        TfrmConfiguration editor(nullptr, dm.get());
        ModalWatcher watcher;
        // Schedules come first, because the sale line made below refers to one.
        TConfigList *schedules = show(editor, "tshVendorFeeSchedules", "pl_vendor_fee_schedule");
        QVERIFY(schedules->InsertRow());
        schedules->Data->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("Seller Std"));
        QVERIFY(schedules->PostRow());
        // Read after the post and used as the reference in the sale line and for the final check.
        const qint64 schedule = schedules->Data->FieldByName(QStringLiteral("id"))->AsInteger();
        // The schedule's rows are edited in its "Details" window, not on the page.
        QVERIFY(!editor.Lists.contains(QStringLiteral("pl_vendor_fee_schedule_details")));

        TConfigList *lines = show(editor, "tshSaleLines", "SaleLines");
        QVERIFY(lines->InsertRow());
        // Looked at before any field is filled in, so the 1 comes from opening the row and not
        // from the test.
        QCOMPARE(lines->Data->FieldByName(QStringLiteral("allow_override"))->AsInteger(), 1);
        lines->Data->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("QSALE"));
        lines->Data->FieldByName(QStringLiteral("vendor_fee_schedule_id"))->SetValue(schedule);
        QVERIFY(lines->PostRow());
        const qint64 line = lines->Data->FieldByName(QStringLiteral("id"))->AsInteger();
        // Confirms that the preset flag was stored and that the row went to the session's pool.
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_sale_line where id = %1 and allow_override = 1 and pool_id = %2")
                           .arg(line).arg(pool.id)),
                 1);

        // A closed auction's vehicle still counts.
        const qint64 auction = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                          "VALUES (%1, 'OLD', now() - interval '2 years') RETURNING id").arg(pool.id)).toLongLong();
        // The car and the auction are just enough to create an auction entry that points to the
        // sale line.
        const qint64 car = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id) VALUES (%1) RETURNING id").arg(pool.id)).toLongLong();
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, sale_line_id) VALUES (%1, %2, %3)")
                                .arg(auction).arg(car).arg(line)),
                 qPrintable(m_db->error()));
        // The auction lies two years back, so the count behind the refusal cannot be limited to
        // current ones.
        QVERIFY(!lines->DeleteRow());
        // The message gives the line's name and the number of vehicles, here the one inserted
        // above.
        QCOMPARE(lines->LastMessage(), QStringLiteral("You cannot Delete This SALE LINE \"QSALE\" as it has 1 vehicle(s) assigned to it!!!"));

        // Opens the schedules page again, since the sale lines page was the last one shown.
        schedules = show(editor, "tshVendorFeeSchedules", "pl_vendor_fee_schedule");
        QVERIFY(schedules->Data->Locate(QStringLiteral("id"), schedule));
        // The sale line QSALE still refers to this schedule, so it has to stay as well.
        QVERIFY(!schedules->DeleteRow());
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_vendor_fee_schedule where id = %1").arg(schedule)), 1);
    }

    // The names a list shows for the ids it keeps follow a post at once, for a row changed
    // through its drop-down and for a new one; a missing county or ZIP reads "<Any>".
    void namesFollowAPost_data()
    {
        // `combo` is the object name of the drop-down, `nameField` the field that shows a name for
        // the stored id, and `chosen` the entry to pick.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("newRow");
        const QList<QStringList> cases{
            {"tshSaleLines", "SaleLines", "cmb_vendor_fee_schedule_id", "vendor_fee_schedule", "Seller Std"},
            {"tshTP", "TowPlanDetails", "TowPlanDetailsYard", "yard_name", "North Yard"},
            {"tshTA", "TowAgreementDetails", "TowAgreementDetailsCompany", "tow_company_name", "Tower"},
        };
        // Three lists, each with a changed row and a new one, give six data rows.
        for (const QStringList &c : cases) {
            for (bool newRow : {false, true})
                QTest::addRow("%s, %s", qPrintable(c.at(1)), newRow ? "new row" : "changed row")
                    << c.at(0) << c.at(1) << c.at(2) << c.at(3) << c.at(4) << newRow;
        }
    }

    void namesFollowAPost()
    {
        QFETCH(QString, page);
        QFETCH(QString, list);
        QFETCH(QString, combo);
        QFETCH(QString, nameField);
        QFETCH(QString, chosen);
        QFETCH(bool, newRow);
        const Pool pool = makePool();
        // The rows for all three lists are created whatever list is under test, each list getting
        // a single row that does not have the chosen name yet.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) VALUES (%1, 'North Yard', 'N')")
                               .arg(pool.id)));
        // The type has a fixed id and this runs for every data row, so a type that is already
        // there is accepted.
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_type (id, name) VALUES (13, 'Tow Company') ON CONFLICT DO NOTHING")),
                 qPrintable(m_db->error()));
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, company_type_id) "
                                           "VALUES (%1, 'TOW', 'Tower', 13)").arg(pool.vendorDomain)),
                 qPrintable(m_db->error()));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_fee_schedule (pool_id, name) VALUES (%1, 'Seller Std')").arg(pool.id)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_sale_line (pool_id, name) VALUES (%1, 'CARS')").arg(pool.id)));
        const qint64 plan = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_tow_plan (vendor_domain_id, towname) VALUES (%1, 'Base') RETURNING id")
                                            .arg(pool.vendorDomain)).toLongLong();
        // Neither the county nor the ZIP is given, which is what the check for "<Any>" relies on.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_plan_detail (tow_plan_id, fee, statecode) VALUES (%1, 85, 'FL')").arg(plan)));
        const qint64 agreement = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_tow_agreement (pool_id, agreementname) VALUES (%1, 'Rates') "
                                                            "RETURNING id").arg(pool.id)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_agreement_detail (tow_agreement_id, towerpayment, statecode) "
                                          "VALUES (%1, 65, 'FL')").arg(agreement)));
        auto dm = dataModule(pool);
        TfrmConfiguration editor(nullptr, dm.get());
        ModalWatcher watcher(QMessageBox::No);
        // Just the page matters here, as the returned list is not used. The list under test is
        // taken from the editor afterwards, which also reaches the detail lists.
        show(editor, page.toLatin1().constData(), list == QLatin1String("SaleLines") ? "SaleLines" : "TowPlans");
        TConfigList *target = editor.Lists.value(list);
        QVERIFY(target);
        QCOMPARE(target->Data->RecordCount(), 1);
        // The sale lines have no county, so they are left out of this check.
        if (list != QLatin1String("SaleLines"))
            QCOMPARE(target->Data->FieldByName(QStringLiteral("county"))->AsString(), QStringLiteral("<Any>"));
        if (newRow) {
            QVERIFY2(target->InsertRow(), qPrintable(target->LastMessage()));
            // A sale line gets a name before it is posted; the detail lists need nothing beyond
            // the choice in the drop-down.
            if (list == QLatin1String("SaleLines"))
                target->Data->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("TRUCKS"));
        }
        auto *box = editor.findChild<QComboBox *>(combo);
        QVERIFY(box);
        const int item = box->findText(chosen);
        // findText gives -1 if the entry is not offered, so this also shows that the drop-down was
        // filled with the pool's own data.
        QVERIFY(item >= 0);
        box->setCurrentIndex(item);
        // Setting the index from code does not raise `activated`, which Qt keeps for a choice made
        // by the user, so the signal is sent by hand.
        Q_EMIT box->activated(item);
        // Posts through the toolbar action, the way a user would.
        target->nbPost->trigger();
        // Any complaint or question during the insert or the post would be listed here.
        QCOMPARE(watcher.texts, QStringList());
        QVERIFY(!target->Data->isEditing());
        // Read straight after the post and without reopening the page: the name must belong to the
        // id just chosen.
        QCOMPARE(target->Data->FieldByName(nameField)->AsString(), chosen);
        QCOMPARE(target->Data->RecordCount(), newRow ? 2 : 1);
    }

    // Web pages of the domains that list the pool as a whole item; page texts are edited, not
    // added; "Get Data" reads a domain by its number (0 for anything else).
    void webContent()
    {
        const Pool pool = makePool();
        const QString id = QString::number(pool.id);
        // With pool 7 the three lists read "7", "17,27" and "5, 7". The second contains the digit
        // but not the item, and the third has a space before it, so a plain text search would get
        // one of them wrong.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.domain (domainid, pool_ids, meta_title) VALUES "
                                          "(9001, '%1', 'Mine'), (9002, '1%1,2%1', 'Not mine'), (9003, '5, %1', 'Also mine')")
                               .arg(id)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.web_content (domainid, pagename, contentstring) VALUES "
                                          "(9001, 'About', 'old'), (9002, 'Other', 'x'), (9003, 'Terms', 't')")));
        auto dm = dataModule(pool);
        TfrmConfiguration editor(nullptr, dm.get());
        TConfigList *pages = show(editor, "tshWEBContent", "WebContent");
        // "About" and "Terms" are listed, the pages of domains 9001 and 9003; "Other" belongs to
        // 9002.
        QCOMPARE(pages->Data->RecordCount(), 2);
        QVERIFY(!pages->nbInsert->isVisible());
        QVERIFY(pages->Data->Locate(QStringLiteral("pagename"), QStringLiteral("About")));
        // Existing texts may still be changed although the button for a new row is hidden.
        pages->Data->Edit();
        pages->Data->FieldByName(QStringLiteral("contentstring"))->SetValue(QStringLiteral("new text"));
        QVERIFY(pages->PostRow());
        QCOMPARE(m_db->value(QStringLiteral("select contentstring from quendrix.web_content where domainid = 9001 and pagename = 'About'")).toString(),
                 QStringLiteral("new text"));

        TConfigList *tags = show(editor, "tshMetaTags", "MetaTags");
        // Shorter than the list of pages: domain 9001 appears, whose list is this pool alone,
        // while 9003 also names another pool and does not.
        QCOMPARE(tags->Data->RecordCount(), 1);
        QCOMPARE(tags->Data->FieldByName(QStringLiteral("meta_title"))->AsString(), QStringLiteral("Mine"));
        tags->Data->Edit();
        tags->Data->FieldByName(QStringLiteral("meta_keywords"))->SetValue(QStringLiteral("cars, salvage"));
        QVERIFY(tags->PostRow());
        QCOMPARE(m_db->value(QStringLiteral("select meta_keywords from quendrix.domain where domainid = 9001")).toString(),
                 QStringLiteral("cars, salvage"));

        // This list goes by the domain number that is typed in, not by the session's pool, which
        // is why 9002 can be read below.
        TConfigList *any = editor.Lists.value(QStringLiteral("WebEditor"));
        editor.edtDomainId->setText(QStringLiteral("9002"));
        editor.btnGetDataClick();
        QCOMPARE(any->Data->RecordCount(), 1);
        // Not a number as a whole, so the parameter becomes 0 and not 90, and no row is found.
        editor.edtDomainId->setText(QStringLiteral("90x2"));
        editor.btnGetDataClick();
        QCOMPARE(any->Data->ParamByName(QStringLiteral("domain_id"))->Value().toInt(), 0);
        QCOMPARE(any->Data->RecordCount(), 0);
    }

    // The vendor fee plan list: the domain's company plans and global plans, none of another
    // domain; global plans under "@GLOBAL VFPs" with minus the domain id as their code.
    void vendorFeePlanList()
    {
        const Pool pool = makePool();
        // A second domain with a company plan and a global plan of its own, neither of which may
        // show up in the list.
        const Pool other = makePool();
        const qint64 vendor = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'V1', 'Vendor One') RETURNING id")
                                              .arg(pool.vendorDomain)).toLongLong();
        const qint64 stranger = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'V2', 'Elsewhere') RETURNING id")
                                                .arg(other.vendorDomain)).toLongLong();
        // Five plans: A and B of the vendor, G global for this domain, X and Y of the other one.
        // Some flags are left NULL on purpose, because the filters must put those rows somewhere
        // too.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_code, plan_name, active, only_manual) VALUES "
                                          "(%1, 'A', 'Own active', 1, NULL), (%1, 'B', 'Own inactive', 0, 1), "
                                          "(-%2, 'G', 'Global', NULL, 0), (%3, 'X', 'Other domain', 1, 0), (-%4, 'Y', 'Other global', 1, 0)")
                               .arg(vendor).arg(pool.vendorDomain).arg(stranger).arg(other.vendorDomain)));
        auto dm = dataModule(pool);
        TfrmEditVFP list(nullptr, dm.get());
        // The domain is set before the window is shown, and the list is read right after that.
        list.Id = int(pool.vendorDomain);
        list.show();
        // A, B and G; the company plan and the global plan of the other domain are left out.
        QCOMPARE(list.adsMaster->RecordCount(), 3);
        QVERIFY(list.adsMaster->Locate(QStringLiteral("plan_code"), QStringLiteral("G")));
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("company_name"))->AsString(), QStringLiteral("@GLOBAL VFPs"));
        // The code shown for a global plan is the negative domain id itself, as there is no
        // company to take a code from.
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("company_code"))->AsString(), QStringLiteral("-%1").arg(pool.vendorDomain));
        QVERIFY(!list.nbInsert->isVisible());
        // The flags show as check boxes, not as 1 and 0.
        for (const char *flag : {"active", "only_manual", "dpv_suggest_flag"}) {
            // RecNo counts from 1 and the rows of the model from 0. The current row is still G,
            // found above.
            const QModelIndex cell = list.Grid->model()->index(list.adsMaster->RecNo() - 1, list.Grid->ColumnOfField(QLatin1String(flag)));
            // Only a 1 is checked. G has no value for `active`, so its box is expected to be
            // unchecked.
            QCOMPARE(cell.data(Qt::CheckStateRole).toInt(), int(list.adsMaster->FieldByName(QLatin1String(flag))->AsInteger() == 1 ? Qt::Checked : Qt::Unchecked));
            // The cell must have no text, or a number would stand beside the check box.
            QVERIFY2(cell.data(Qt::DisplayRole).toString().isEmpty(), flag);
        }
        // The filter hides rows in the grid while the dataset keeps all of them, so the codes are
        // gathered from the rows that are not hidden. Sorting makes the result independent of the
        // list's order.
        const auto shown = [&list] {
            QStringList codes;
            for (int row = 0; row < list.adsMaster->RecordCount(); ++row)
                if (!list.Grid->isRowHidden(row))
                    codes << list.adsMaster->CellValue(row, list.adsMaster->FieldByName(QStringLiteral("plan_code"))->Index()).toString();
            codes.sort();
            return codes;
        };
        // A missing flag counts as "not": G has no `active` value and falls under "Not Active
        // VFPs", and A has no `only_manual` value and falls under "Not Manual Only VFPs". Each
        // pair of filters thus covers all three plans.
        const QList<std::pair<QString, QStringList>> filters = {{QStringLiteral("Active VFPs"), {"A"}},
                                                                {QStringLiteral("Not Active VFPs"), {"B", "G"}},
                                                                {QStringLiteral("Manual Only VFPs"), {"B"}},
                                                                {QStringLiteral("Not Manual Only VFPs"), {"A", "G"}}};
        for (const auto &[caption, codes] : filters) {
            const int index = list.cmbFilter->findText(caption);
            // Above 0 rules out both a missing caption, which gives -1, and the first entry of the
            // box.
            QVERIFY2(index > 0, qPrintable(caption));
            list.cmbFilter->setCurrentIndex(index);
            // The change handler is called directly after the index is set, so the rows are
            // filtered by the time they are read.
            list.cmbFilterChange();
            QCOMPARE(shown(), codes);
        }
        list.reject();
    }

    // The fee plan doors: the plan buttons open with the session's keys; "Details" (or a double
    // click) opens the current schedule's or auto-fee set's window, and with an empty list only beeps.
    void feePlanDoors()
    {
        const Pool pool = makePool();
        // Notes which windows are asked for and with which key; the list is compared at the end.
        // It is created before the editor and so outlives it.
        PartiesRecorder doors;
        auto dm = dataModule(pool);
        // Declared outside the block because the id is needed after the editor is gone.
        qint64 schedule = 0;
        {
            TfrmConfiguration editor(nullptr, dm.get());
            ModalWatcher watcher;
            // Stops before the click if the button is missing or disabled. QVERIFY2 leaves just
            // this lambda, so the test is marked as failed while the case runs on.
            const auto click = [&editor](const char *name) {
                auto *button = editor.findChild<QPushButton *>(QLatin1String(name));
                QVERIFY2(button && button->isEnabled(), name);
                button->click();
            };
            show(editor, "tshBuyerAuto", "BuyerAutoFees");
            // The auto-fee list is empty here, so this click must not leave an entry in the
            // recorder.
            click("btnBuyerAutoDetails");
            TConfigList *schedules = show(editor, "tshBuyerFeeSchedules", "pl_buyer_fee_schedule");
            QVERIFY(schedules->InsertRow());
            schedules->Data->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("Buyer Std"));
            // The new schedule is still being edited at this point. Its window needs a stored row,
            // so the click has to post it first.
            click("btnBuyerFeeSchedulesDetails");
            // Read once the row is stored, and expected in the first two entries of the recorder.
            schedule = schedules->Data->FieldByName(QStringLiteral("id"))->AsInteger();
            // A double click on the row opens the same window.
            Q_EMIT schedules->Grid->doubleClicked(schedules->Grid->model()->index(0, 0));
            // The buyer fee plans open from the buyer fee schedules' page.
            QVERIFY(editor.Page(QStringLiteral("tshBuyerFeeSchedules"))
                        ->isAncestorOf(editor.findChild<QPushButton *>(QStringLiteral("btnBuyerFeePlans"))));
            click("btnBuyerFeePlans");
            // The buttons for the global plans and their assignment are on the fee plans page, so
            // that page is opened first.
            show(editor, "tshFP", "FeePlans");
            click("btnGlobalVFPs");
            click("btnAssignGlobalFPs");
        }
        // Five entries in the order of the clicks, with the schedule twice for the button and the
        // double click. Buyer plans open by the buyer domain, global plans by minus the vendor
        // domain, and the assignments by the pool.
        QCOMPARE(doors.asked, QStringList({QStringLiteral("buyer schedule %1").arg(schedule), QStringLiteral("buyer schedule %1").arg(schedule),
                                      QStringLiteral("buyer plans %1").arg(pool.buyerDomain), QStringLiteral("plans -%1").arg(pool.vendorDomain),
                                      QStringLiteral("assignments %1").arg(pool.id)}));
        // The new schedule was stored before its window opened.
        QCOMPARE(count(QStringLiteral("select count(*) from quendrix.pl_buyer_fee_schedule where id = %1").arg(schedule)), 1);
    }

    // Hostile sessions: an ordinary session reads its plans but writes none; an administrator
    // writes only its own domain's and pool's.
    void sessionsWriteOnlyWhatTheirTierAndDomainAllow_data()
    {
        // `own` chooses whose ids go into the statement, those of the session's pool or of another
        // one. The session itself is registered for its own pool in every row.
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("allowed");
        // In the statements %1 stands for the vendor domain, %2 for the buyer domain and %3 for
        // the pool of the chosen target.
        const QString fp = QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code) VALUES (%1, 'X')");
        QTest::newRow("clerk reads fee plans") << false << true << "SELECT count(*) FROM quendrix.pl_fp" << true;
        QTest::newRow("clerk adds a fee plan") << false << true << fp << false;
        // Takes its plan ids from existing plans, so the test needs at least one plan; an empty
        // selection would insert nothing whatever the policies say.
        QTest::newRow("clerk adds a charge")
            << false << true << "INSERT INTO quendrix.pl_fp_charge (fp_id, chargename) SELECT id, 'x' FROM quendrix.pl_fp" << false;
        QTest::newRow("clerk changes a charge") << false << true << "UPDATE quendrix.pl_fp_charge SET chargeamt = 0" << false;
        QTest::newRow("clerk adds a tow plan")
            << false << true << "INSERT INTO quendrix.pl_tow_plan (vendor_domain_id, towname) VALUES (%1, 'x')" << false;
        QTest::newRow("clerk adds a vendor fee plan")
            << false << true << "INSERT INTO quendrix.pl_vfp (vendor_id, plan_code) VALUES (-%1, 'x')" << false;
        QTest::newRow("clerk rewrites a web page") << false << true << "UPDATE quendrix.web_content SET contentstring = 'x'" << false;
        QTest::newRow("clerk adds a buyer fee plan")
            << false << true << "INSERT INTO quendrix.pl_bfp (buyer_domain_id, plan_code) VALUES (%2, 'x')" << false;
        // The counterpart to the refusals: the same statement that a clerk may not run succeeds
        // for an administrator in the own domain and fails in another one.
        QTest::newRow("admin adds a fee plan") << true << true << fp << true;
        QTest::newRow("admin adds a fee plan to another domain") << true << false << fp << false;
        QTest::newRow("admin adds a tow agreement to another pool")
            << true << false << "INSERT INTO quendrix.pl_tow_agreement (pool_id, agreementname) VALUES (%3, 'x')" << false;
    }

    void sessionsWriteOnlyWhatTheirTierAndDomainAllow()
    {
        QFETCH(bool, admin);
        QFETCH(bool, own);
        QFETCH(QString, statement);
        QFETCH(bool, allowed);
        // Static, so the two pools are made for the first data row and shared by all that follow.
        static const Pool mine = makePool();
        static const Pool other = makePool();
        const Pool &target = own ? mine : other;
        // Seeded outside the transaction and before the role is switched, so that the statements
        // on charges and plans have rows to act on.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code) VALUES (%1, 'SEED')").arg(mine.vendorDomain)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename) SELECT id, 'Seed' FROM quendrix.pl_fp "
                                          "WHERE vendor_domain_id = %1").arg(mine.vendorDomain)));
        QSqlQuery q(m_db->connection());
        // Everything from here to the ROLLBACK is undone, including the registration of the
        // session, so one data row does not affect the next.
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        QVERIFY(q.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', %1, 'PL', 0, %2)")
                           .arg(mine.id)
                           .arg(admin ? QStringLiteral("true") : QStringLiteral("false"))));
        // SET LOCAL ends with the transaction, which gives the shared connection its own role back
        // for the following cases.
        QVERIFY(q.exec(admin ? QStringLiteral("SET LOCAL ROLE zelto_session_admin") : QStringLiteral("SET LOCAL ROLE zelto_session_user")));
        // Replaced by name because arg() fills the lowest number present: a statement with %3
        // alone would get the vendor domain in place of the pool.
        const bool ran = q.exec(QString(statement)
                                    .replace(QLatin1String("%1"), QString::number(target.vendorDomain))
                                    .replace(QLatin1String("%2"), QString::number(target.buyerDomain))
                                    .replace(QLatin1String("%3"), QString::number(target.id)));
        // Saved at once, as the ROLLBACK below uses the same query object and would overwrite the
        // error.
        const QString error = q.lastError().text();
        // An update that policies narrow to no row is a refusal too.
        const bool changed = ran && (q.numRowsAffected() != 0 || statement.startsWith(QLatin1String("SELECT")));
        // Comes before the verdict, because a failing check leaves the function and would keep the
        // transaction and the role open on the shared connection.
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        QVERIFY2(changed == allowed, qPrintable(error));
    }
};

} // namespace tst_configplans_db

// The editor consists of widgets, so this test needs the full application object.
QTEST_MAIN(tst_configplans_db::TestConfigPlansDb)
#include "tst_configplans_db.moc"
