// The buyer and vendor windows that call server functions, against the database in a session
// of the pool: the bidder editor's On Account page that only a public-buyers bidder may change
// (payments, takes and credit limits through the server) and its virtual-bidding approval that
// always ends in the comment box; the buyer company list; the company editor's bidder tools;
// the vendor and buyer accounting periods.
#include "accounting/companyaccountingdata.h"
#include "accountingrecorder.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/gridlookup.h"
#include "frame/ucl/ucl.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/startup/startupsettings.h"
#include "parties/buyercompanyeditor.h"
#include "parties/buyereditor.h"
#include "parties/buyerorgbox.h"
#include "parties/buyerpages.h"
#include "parties/buyersignin.h"
#include "parties/driverlicense.h"
#include "parties/onaccountpanel.h"
#include "parties/vendoreditor.h"
#include "parties/vendororgbox.h"
#include "gridcells.h"
#include "clicktab.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "scriptedkinds.h"
#include "badgeprintrecorder.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_partysessions_db {

// The text a key-lookup cell shows is its delegate's: this opens the delegate's own step to a test.
struct ShownCellText : TDBGridKeyLookupDelegate
{
    using TDBGridKeyLookupDelegate::initStyleOption;
};

// Qt Test runs the slots in the order they are declared, and they share one database, one domain
// and one pool that initTestCase makes. Rows a test adds stay for the tests after it, so most
// tests insert their own company or bidders and check by those ids instead of counting whole
// tables. Windows run on a session of the pool opened by dataModule, while m_db sets rows up and
// reads results outside that session.
class TestPartySessionsDb : public QObject
{
    Q_OBJECT

private:
    // Besides the setup, this connection plays the other desk: tests write through it while a
    // window is open and then look at what the window shows. It is declared before m_session, so
    // it is destroyed after it.
    std::unique_ptr<TestDb> m_db;
    // The session dataModule opened last. Tests run direct statements on it to meet the server's
    // rules without a window, and cleanup takes the connection's name from it, so a second
    // dataModule call replaces what cleanup will close.
    QSqlDatabase m_session;
    int m_pool = 0;
    int m_domain = 0;
    qint64 m_public = 0;  // the public-buyers company
    qint64 m_dealer = 0;  // an ordinary buyer company

    // Stays 0 until asStranger is first called; the pool is then kept for the later calls.
    int m_strangerPool = 0; // a pool of another domain

    // Adds RETURNING id itself, so the statement must be an INSERT without a RETURNING clause,
    // into a table with an id column. It is meant for one row, since a single value is read back.
    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // Runs one statement as an ordinary session of a pool of another domain; the rows it touched,
    // -1 when it was refused.
    int asStranger(const QString &sql)
    {
        // Made on first use and then shared. The new domain is both the buyer and the vendor
        // domain of its pool, as %1 stands twice in the statement, so neither side overlaps with
        // the domain of m_pool.
        if (m_strangerPool == 0) {
            const qint64 domain = insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Stranger Domain')"));
            m_strangerPool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                                       "VALUES ('SX', 'Stranger Pool', %1, %1)")
                                            .arg(domain)));
        }
        // The two results mean different things to the callers. An UPDATE on rows the stranger
        // cannot reach succeeds and touches nothing, which gives 0; a statement or function call
        // that raises an error leaves the -1. The tests expect 0 for their updates and -1 for
        // their server function calls.
        int rows = -1;
        {
            // The inner block ends the life of the query and of the connection handle before
            // removeDatabase runs. Qt requires that no copy of a connection is in use when it is
            // removed, and the same name is opened again by the next call.
            QSqlDatabase stranger = m_db->openSession(QStringLiteral("stranger"), QStringLiteral("zelto_session_user"), m_strangerPool, false);
            QSqlQuery query(stranger);
            if (query.exec(sql))
                rows = query.numRowsAffected();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("stranger"));
        return rows;
    }

    // Gives a bidder as the tests expect one: type 6 and a credit limit of 500, which is where the
    // limit tests start. on_account is left unset, so its page shows an empty balance, not 0.00.
    // The name goes into the SQL text as it is, so it must hold no apostrophe.
    qint64 bidder(qint64 company, const QString &name)
    {
        return insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, credit_limit) VALUES (%1, 6, '%2', 500)")
                          .arg(company)
                          .arg(name));
    }

    // A virtual-bidding registration of the bidder that asks for approval, with a comment.
    qint64 askingVBItem(qint64 bidderId, const QString &first, const QString &last)
    {
        // The billing row carries the name and the item links it to the bidder, so the billing row
        // has to come first. The item starts with approval_status 1; the tests later find 3 after
        // a refusal and 2 on an entry that CreateVBEntry made.
        const qint64 billing = insert(QStringLiteral("INSERT INTO quendrix.vb_billing (firstname, lastname) VALUES ('%1', '%2')")
                                          .arg(first, last));
        return insert(QStringLiteral("INSERT INTO quendrix.vb_billing_item (billing_id, pl_orgbox_id, approval_status, "
                                     "approval_comments) VALUES (%1, %2, 1, 'asked by phone')")
                          .arg(billing)
                          .arg(bidderId));
    }

    // The data module of an administrator's session of the pool, its pool row read.
    std::unique_ptr<Dm> dataModule(bool admin)
    {
        // The flag decides the database role, the last argument of openSession and the
        // connection's name, which ends in 1 or 0. An administrator's and a clerk's session can
        // therefore be open side by side, as buyerCompanyList needs.
        m_session = m_db->openSession(QStringLiteral("bidder_editor_%1").arg(admin), admin ? QStringLiteral("zelto_session_admin")
                                                                                          : QStringLiteral("zelto_session_user"),
                                      m_pool, admin);
        auto dm = std::make_unique<Dm>(m_session);
        // This is a copy of the module's session, so the changes reach the module only with the
        // SetSession call below. Both domain ids get the one domain of the pool.
        TSession s = dm->Session;
        s.PoolId = m_pool;
        s.BuyerDomainId = m_domain;
        s.VendorDomainId = m_domain;
        s.IsAdmin = admin;
        dm->SetSession(s);
        dm->DataAccessEnabled = true;
        // BO is the code initTestCase gave the pool. The parameter has to be set before Open,
        // which runs the query with the values it finds then.
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("BO"));
        dm->qryPool->Open();
        return dm;
    }

    // Runs work inside the editor's run on bidder id, then cancels the run.
    void runEditor(TfrmEditBuyerOrgbox &editor, qint64 id, const std::function<void()> &work)
    {
        // The watcher is built with Yes as its button for message boxes met during the run. It is
        // a local declared before Execute is called, so it lives as long as the editor's modal
        // run.
        ModalWatcher watcher(QMessageBox::Yes);
        // The steps are handed over before Execute, because Execute does not return until the
        // editor closes. A QVERIFY that fails in work returns from work alone, so the click on
        // Cancel still ends the run and the test cannot hang there.
        RunWhenShown(watcher, editor, [&] {
            work();
            editor.btnCancel->click();
        });
        // The domain is given before Execute, which loads the bidder. The callers read what they
        // need inside work, while the editor is still open.
        editor.SetDomainId(m_domain);
        editor.Execute(id, false);
    }

    // Runs the company editor on the dealer, offered the switch, and switches while a default
    // fee plan the domain does not have fails OK's check; then Cancel, or OK once the plan is
    // cleared. True when the editor stayed open after the switch and ended as the user chose.
    bool switchWithoutSaving(TfrmEditBase &editor, QAction *switchAction, const char *planField, bool cancel)
    {
        // The function serves the buyer and the vendor editor through their common base, so the
        // dataset is found by object name. If it is missing the result is false, which fails the
        // caller's QVERIFY.
        auto *master = editor.findChild<TAstaClientDataSet *>(QStringLiteral("adsMaster"));
        if (!master)
            return false;
        bool stayedOpen = false;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, editor, [&] {
            master->Edit();
            // 999999 stands for a plan id the domain has no row for. It makes the save that the
            // switch starts fail its check, so the editor should still be visible when the trigger
            // returns.
            master->FieldByName(QLatin1String(planField))->SetValue(999999);
            switchAction->trigger();
            stayedOpen = editor.isVisible();
            if (!cancel) {
                // With the wrong plan cleared the record can be saved, so this click should close
                // the editor with OK's result. If the switch request had survived the failed save,
                // it would show in SwitchFlag afterwards.
                master->FieldByName(QLatin1String(planField))->Clear();
                editor.btnOk->click();
            }
            // Ends the run in the cancel case, and also when OK was refused, so Execute returns in
            // either case. A refused OK then gives 2 where 1 is expected, and the function returns
            // false.
            if (editor.isVisible())
                editor.btnCancel->click();
        });
        // SwitchFlag belongs to the two concrete editors and not to their base, hence the casts.
        // It must be 1 before Execute for the switch to be offered; the caller checks that it is
        // back to 0 at the end.
        if (auto *buyer = qobject_cast<TfrmEditBuyer *>(&editor))
            buyer->SwitchFlag = 1;
        else if (auto *vendor = qobject_cast<TfrmEditVendor *>(&editor))
            vendor->SwitchFlag = 1;
        const int result = editor.Execute(m_dealer, false);
        // Execute gives 1 for OK and 2 for Cancel. Both conditions are needed: an editor that
        // closed at once on the switch could also have returned 1.
        return stayedOpen && result == (cancel ? 2 : 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard paths to Qt's test locations, so that settings or files written by
        // the windows do not mix with those of the user running the tests.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Bidder Editor')")));
        // Buyers and vendors share one domain here, which the switch between the buyer and vendor
        // editors relies on, and virtual bidding is allowed, which the approval tests use.
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id, "
                                           "allow_virtual_bidding) VALUES ('BO', 'Bidder Editor Pool', %1, %1, 1)")
                                .arg(m_domain)));
        // company_type_id 12 is what makes this the public-buyers company. walkInBidderSaysWhyNone
        // clears it for a moment, and the server then reports that the domain has no such company.
        // The code 55000 appears in the sign-in message of the walk-in test.
        m_public = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, company_type_id) "
                                         "VALUES (%1, '55000', 'Public Buyers', 1, 12)")
                              .arg(m_domain));
        // Has no company_type_id, so its bidders count as a dealer's: their account page is
        // read-only in the bidder editor. Several tests share this company, so a test that adds
        // bidders here must look for them by id.
        m_dealer = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                         "VALUES (%1, '5100', 'Dealer Row', 1)")
                              .arg(m_domain));
    }

    // Qt Test calls this after each test function, when the test's windows and data module are
    // already destroyed. The name is read first, then the member's handle is dropped, and only
    // then is the connection removed, since Qt wants no handle left at that point.
    // vendorAccountingPeriods also calls it by hand between two sessions.
    void cleanup()
    {
        const QString name = m_session.connectionName();
        m_session = QSqlDatabase();
        if (!name.isEmpty())
            QSqlDatabase::removeDatabase(name);
    }

    // The balance of a dealer's bidder is its company's business: shown, never changed here.
    void onAccountChangesOnlyForPublicBuyers()
    {
        const qint64 walkIn = bidder(m_public, QStringLiteral("Wanda Walkin"));
        const qint64 dealerBidder = bidder(m_dealer, QStringLiteral("Dan Dealer"));
        // The dealer's bidder gets a balance so the test can tell a page that is shown but locked
        // from one that is not filled at all. The walk-in keeps a null balance.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET on_account = 75 WHERE id = %1").arg(dealerBidder)));
        auto dm = dataModule(true);
        // The same administrator session opens both bidders, so the difference in what is enabled
        // comes from the bidder's company and not from the user's rights.
        for (const auto &[id, changeable] : {std::pair{walkIn, true}, std::pair{dealerBidder, false}}) {
            TfrmEditBuyerOrgbox editor(nullptr, dm.get());
            // The flags start at the opposite of what is expected. If the steps in the editor did
            // not run, the comparisons below would fail instead of passing on the starting values.
            bool grp = !changeable;
            bool add = !changeable;
            bool take = !changeable;
            bool limit = !changeable;
            QString balance;
            runEditor(editor, id, [&] {
                editor.pgTabs->setCurrentWidget(editor.tshOnAccount);
                grp = editor.OnAccount->grpSettings->isEnabled();
                add = editor.OnAccount->actAddOnAccount->isEnabled();
                take = editor.OnAccount->actDelFromAccount->isEnabled();
                limit = editor.OnAccount->actCreditLimit->isEnabled();
                balance = editor.OnAccount->edtOnAccount->text();
            });
            QCOMPARE(grp, changeable);
            QCOMPARE(add, changeable);
            QCOMPARE(take, changeable);
            QCOMPARE(limit, changeable);
            // The walk-in's on_account was not set, which shows as empty text; the dealer's 75
            // shows with two decimals.
            QCOMPARE(balance, changeable ? QString() : QStringLiteral("75.00"));
        }
    }

    // Money taken and paid goes through the server: the balance and the history follow; an
    // empty comment or a zero amount writes nothing; a typed limit that is no number is refused
    // and offered again, the same limit is ignored, a new one is stored once.
    void onAccountThroughTheServer()
    {
        const qint64 id = bidder(m_public, QStringLiteral("Pat Public"));
        auto dm = dataModule(true);
        TfrmEditBuyerOrgbox editor(nullptr, dm.get());
        ScriptedInteraction user;
        QStringList balances;
        QStringList menu; // the panel's context menu
        QStringList offered; // what the credit limit prompts started with
        int rows = -1;
        runEditor(editor, id, [&] {
            TOnAccountPanel *panel = editor.OnAccount;
            editor.pgTabs->setCurrentWidget(editor.tshOnAccount);
            // Replaces the panel's prompt for amount and comment, and returning true is the same
            // as pressing OK. The inner lambda copies amount and comment because the panel calls
            // it later, after this call has returned.
            const auto answer = [panel](double amount, const QString &comment) {
                panel->AskAmountAndComment = [amount, comment](const QString &, Money &a, QString &c) {
                    a = *Money::fromDouble(amount);
                    c = comment;
                    return true;
                };
            };
            // Taking money lowers the balance: with nothing on account, 100 taken gives -100.00.
            // The prompt hands over a positive amount in both directions, and the action chosen
            // decides the sign.
            answer(100, QStringLiteral("refund"));
            panel->actDelFromAccount->trigger();
            balances << panel->edtOnAccount->text();
            // A comment of two spaces counts as empty. It is refused with the message checked
            // below, and the 30 does not reach the balance.
            answer(30, QStringLiteral("  "));
            panel->actAddOnAccount->trigger();
            // A zero amount has a comment and still writes nothing. No message comes with it, as
            // the error list below has no entry for it.
            answer(0, QStringLiteral("nothing"));
            panel->actAddOnAccount->trigger();
            // Paid on top of the -100.00 this gives -100 + 40.25 = -59.75, the second balance
            // recorded. The 30 and the 0 tried before would have changed that figure had they been
            // stored.
            answer(40.25, QStringLiteral("paid in"));
            panel->actAddOnAccount->trigger();
            balances << panel->edtOnAccount->text();
            // The refused text comes back in the prompt to be corrected; a cancel there leaves it.
            user.answerOnce(QStringLiteral("Credit Limit"), QStringLiteral("abc"));
            user.answerOnce(QStringLiteral("Credit Limit"), QVariant());
            panel->actCreditLimit->trigger();
            // Copied now, before the loop below opens the prompt twice more. That is why exactly
            // two entries are expected later: the text the first prompt started with, and the
            // refused abc it came back with.
            offered = user.offered;
            // 500.00 is the limit the bidder already has, so it must leave no history row. The
            // second text shows that a dollar sign and a thousands separator are accepted: it is
            // stored as 1750 and shown as 1,750.00.
            for (const QString &typed : {QStringLiteral("500.00"), QStringLiteral("$1,750")}) {
                user.answerOnce(QStringLiteral("Credit Limit"), typed);
                panel->actCreditLimit->trigger();
            }
            balances << panel->edtCreditLimit->text();
            // Three rows are expected: the 100 taken, the 40.25 paid in, and the one real change
            // of the limit. Refused, zero and unchanged entries must not add to it.
            rows = panel->adsOnAccount->RecordCount();
            for (const QAction *item : panel->actions())
                menu << (item->isSeparator() ? QStringLiteral("-") : item->text());
        });
        // A limit that is no amount is refused, naming the field; nothing changes.
        QCOMPARE(ShownOf(user, {QStringLiteral("error")}),
                 (QStringList{QStringLiteral("The Comment must be filled in!!!"),
                              QStringLiteral("Credit Limit: \"abc\" is not an amount.")}));
        QCOMPARE(offered.value(1), QStringLiteral("abc"));
        QCOMPARE(offered.size(), 2);
        QCOMPARE(menu, (QStringList{QStringLiteral("Print Buyer Receipt"), QStringLiteral("-"), QStringLiteral("Change Credit Limit..."),
                                    QStringLiteral("Buyer Makes Payment On Account..."), QStringLiteral("Buyer Takes Money From Account..."),
                                    QStringLiteral("-"), QStringLiteral("Refresh")}));
        QCOMPARE(balances, (QStringList{QStringLiteral("-100.00"), QStringLiteral("-59.75"), QStringLiteral("1,750.00")}));
        QCOMPARE(rows, 3);
        // Reads the stored history in the order it was written. A change of limit is kept in the
        // same table with amount 0.00, so it leaves a trace without moving the balance.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(amount::text || ' ' || text, '|' ORDER BY id) FROM "
                                            "quendrix.pl_orgbox_onaccount WHERE orgbox_id = %1")
                                 .arg(id))
                     .toString(),
                 QStringLiteral("-100.00 refund|40.25 paid in|0.00 Changing Credit Limit from $500.00 to $1,750.00"));
    }

    // A clerk sees the limit but cannot change it.
    void clerkCannotChangeTheLimit()
    {
        const qint64 id = bidder(m_public, QStringLiteral("Cleo Clerk"));
        auto dm = dataModule(false);
        TfrmEditBuyerOrgbox editor(nullptr, dm.get());
        // Again the opposite of the expected result. The bidder belongs to the public-buyers
        // company, so only the missing administrator right can lock the limit.
        bool limit = true;
        bool take = false;
        runEditor(editor, id, [&] {
            editor.pgTabs->setCurrentWidget(editor.tshOnAccount);
            limit = editor.OnAccount->actCreditLimit->isEnabled();
            take = editor.OnAccount->actDelFromAccount->isEnabled();
        });
        QVERIFY(!limit);
        // The clerk is kept from the limit alone: taking money from a public bidder's account
        // stays possible.
        QVERIFY(take);
    }

    // A buyer company's limit is every user's to set: a clerk changes it from the company
    // editor and the history names both limits.
    void clerkChangesTheCompanyLimit()
    {
        // The starting limit is given here because the history text must name it as the old one.
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, credit_limit) "
                                                     "VALUES (%1, 'LIM1', 'Limited Motors', 1, 500)")
                                          .arg(m_domain));
        auto dm = dataModule(false);
        TfrmEditBuyerOrganization editor(nullptr, dm.get());
        bool enabled = false;
        QString shown;
        ScriptedInteraction user;
        user.answer(QString(), true);
        // The separator in the typed text is accepted: 2,500 is shown as 2,500.00.
        user.answer(QStringLiteral("Credit Limit"), QStringLiteral("2,500"));
        ModalWatcher watcher;
        RunWhenShown(watcher, editor, [&] {
            editor.pgTabs->setCurrentWidget(editor.tshOnAccount);
            TOnAccountPanel *panel = editor.OnAccount;
            enabled = panel->actCreditLimit->isEnabled();
            panel->actCreditLimit->trigger();
            shown = panel->edtCreditLimit->text();
            editor.btnCancel->click();
        });
        editor.DomainId = m_domain;
        editor.Execute(company, false);
        QVERIFY(enabled);
        QCOMPARE(shown, QStringLiteral("2,500.00"));
        // A company's history has its own table, apart from the bidders' pl_orgbox_onaccount. The
        // balance does not move, so the amount is 0.00 and the text holds both limits.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(amount::text || ' ' || text, '|') FROM quendrix.pl_company_onaccount "
                                            "WHERE company_id = %1")
                                 .arg(company))
                     .toString(),
                 QStringLiteral("0.00 Changing Credit Limit from $500.00 to $2,500.00"));
    }

    // General shows the company's limit and balance as the On Account page reads them (the
    // pool's own limit), and again after money is paid on account there.
    void generalShowsTheCompanyAccount()
    {
        // Both figures are set and differ, so a mix-up of the two fields on the General page would
        // show.
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, credit_limit, "
                                                     "on_account) VALUES (%1, 'LIM2', 'General Motors Lot', 1, 500, 25)")
                                          .arg(m_domain));
        auto dm = dataModule(true);
        TfrmEditBuyerOrganization editor(nullptr, dm.get());
        QStringList shown;
        ModalWatcher watcher;
        RunWhenShown(watcher, editor, [&] {
            // Takes limit and balance as one text, called once before and once after the payment,
            // so the final comparison covers both fields at both moments.
            const auto general = [&] {
                shown << editor.edtGeneralCreditLimit->text() + QLatin1Char('/') + editor.edtGeneralOnAccount->text();
            };
            general();
            ClickTab(editor.pgTabs, editor.tshOnAccount);
            // Stands in for the prompt: 100 paid on a balance of 25 must give 125.00, while the
            // limit of 500.00 stays as it was.
            editor.OnAccount->AskAmountAndComment = [](const QString &, Money &amount, QString &comment) {
                amount = Money::fromWhole(100);
                comment = QStringLiteral("paid at the counter");
                return true;
            };
            editor.OnAccount->actAddOnAccount->trigger();
            // The General page is read after going back to it by its tab, as a user would, since
            // that is when the new balance has to be there.
            ClickTab(editor.pgTabs, editor.tshGeneral);
            general();
            editor.btnCancel->click();
        });
        editor.DomainId = m_domain;
        editor.Execute(company, false);
        QCOMPARE(shown, (QStringList{QStringLiteral("500.00/25.00"), QStringLiteral("500.00/125.00")}));
    }

    // The licences of a bidder and of a company are edited in their grid: the number typed, the
    // type chosen from the domain's licence types (its name shows at once), stored with OK; the
    // default plan drop-downs list each plan with its code and flags.
    void licencesInTheGridAndPlansWithTheirColumns_data()
    {
        // One column picks the editor; the same steps then run for a bidder and for a company,
        // which keep their licences in the same table.
        QTest::addColumn<bool>("company");
        QTest::newRow("bidder editor") << false;
        QTest::newRow("company editor") << true;
    }
    void licencesInTheGridAndPlansWithTheirColumns()
    {
        QFETCH(bool, company);
        // Both data rows run in the same domain and leave their licence type and plan behind. The
        // tag keeps the names apart, so choosing by name in the grid cannot hit the other row's
        // type.
        const QString tag = company ? QStringLiteral("C") : QStringLiteral("B");
        // The licence types are strings of type 22 whose skey is the domain, so this one is
        // offered in the drop-down of this domain. Its id is what the licence row must hold in the
        // end.
        const qint64 type = insert(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (22, '%1', 'Grid Lic %2')")
                                       .arg(m_domain)
                                       .arg(tag));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_bfp (buyer_domain_id, plan_code, plan_name, isdefault, not_vehicle_flag) "
                                          "VALUES (%1, 'G%2', 'Grid Plan %2', 1, 0)")
                               .arg(m_domain)
                               .arg(tag)));
        const qint64 holder = company ? insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                              "VALUES (%1, '5400', 'Licensed Co', 1)")
                                                   .arg(m_domain))
                                      : bidder(m_public, QStringLiteral("Lena Licensed"));
        auto dm = dataModule(true);
        // The two editors take their domain differently, one through a member and one through a
        // setter, so it is set on the concrete type before the pointer is moved to the base.
        std::unique_ptr<TfrmEditBase> editor;
        if (company) {
            auto companyEditor = std::make_unique<TfrmEditBuyerOrganization>(nullptr, dm.get());
            companyEditor->DomainId = m_domain;
            editor = std::move(companyEditor);
        } else {
            auto bidderEditor = std::make_unique<TfrmEditBuyerOrgbox>(nullptr, dm.get());
            bidderEditor->SetDomainId(m_domain);
            editor = std::move(bidderEditor);
        }
        // From here on the code knows only the base editor, so page, tabs and drop-down are found
        // by object name. The QVERIFY below stops the test before a missing one is used.
        auto *page = editor->findChild<TLicensePage *>(QStringLiteral("tshLicenses"));
        auto *tabs = editor->findChild<QTabWidget *>(QStringLiteral("pgTabs"));
        auto *plans = editor->findChild<TDBLookupCombo *>(QStringLiteral("cmbDefaultBFP"));
        QVERIFY(page && tabs && plans);
        // The page with the default plans has a different object name in the two editors; the rest
        // of the steps are the same.
        auto *plansPage = editor->findChild<QWidget *>(company ? QStringLiteral("tshBFP") : QStringLiteral("tshBFPSettings"));
        QVERIFY(plansPage);
        QString shownType;
        QString planColumns;
        ModalWatcher watcher;
        RunWhenShown(watcher, *editor, [&] {
            ClickTab(tabs, page);
            page->navLicense->nbInsert->trigger();
            QVERIFY(typeInGridCell(page->gridLicense, QStringLiteral("license_num"), QStringLiteral("L-%1").arg(tag)));
            QVERIFY(chooseInGridCell(page->gridLicense, QStringLiteral("license_name"), QStringLiteral("Grid Lic %1").arg(tag)));
            // What the cell shows: its delegate's text (the row's own name is read with the rows).
            const int column = page->gridLicense->ColumnOfField(QStringLiteral("license_name"));
            auto *cell = qobject_cast<TDBGridKeyLookupDelegate *>(page->gridLicense->itemDelegateForColumn(column));
            QVERIFY(cell);
            QStyleOptionViewItem option;
            // The using declaration in ShownCellText makes this protected method reachable, but
            // the pointer's type still belongs to TDBGridKeyLookupDelegate. It can therefore be
            // called on the grid's own delegate without a cast. The row is RecNo() - 1 because
            // records count from 1 and model rows from 0.
            const auto shownText = &ShownCellText::initStyleOption;
            (cell->*shownText)(&option, page->gridLicense->model()->index(page->adsLicense->RecNo() - 1, column));
            shownType = option.text;
            ClickTab(tabs, plansPage);
            planColumns = dropDownTitles(plans);
            // OK is clicked with the new licence row not posted by hand, so storing it is part of
            // what OK must do. If OK is refused, the Cancel below ends the run and Execute does
            // not return 1.
            QTest::mouseClick(editor->btnOk, Qt::LeftButton);
            if (editor->isVisible())
                editor->btnCancel->click();
        });
        QCOMPARE(editor->Execute(holder, false), 1);
        QCOMPARE(shownType, QStringLiteral("Grid Lic %1").arg(tag));
        QCOMPARE(planColumns, QStringLiteral("Plan Name|Plan Code|Default|Non-Vehicle"));
        // object_type tells the two kinds of holder apart, 1 for a company and 2 for a bidder,
        // because an id alone could belong to either. The licence keeps the id of its type, not
        // the name shown in the grid.
        QCOMPARE(m_db->value(QStringLiteral("SELECT license_num || '/' || license_type FROM quendrix.pl_license WHERE object_id = %1 "
                                            "AND object_type = %2")
                                 .arg(holder)
                                 .arg(company ? 1 : 2))
                     .toString(),
                 QStringLiteral("L-%1/%2").arg(tag).arg(type));
    }

    // "Print Now..." prints the card from the record as stored: a licence typed and not yet
    // posted is stored first, and stays when the editor is then left with Cancel.
    void printNowStoresThePendingEdits()
    {
        const qint64 id = bidder(m_public, QStringLiteral("Carl Card"));
        // The bidder is given a valid badge row before the editor opens, so there is a card to
        // print.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_badge (orgbox_id, valid) VALUES (%1, 1)").arg(id)));
        auto dm = dataModule(true);
        // Records the print jobs for the check on prints.cards, and must exist before the print
        // action is triggered.
        BadgePrintRecorder prints;
        TfrmEditBuyerOrgbox editor(nullptr, dm.get());
        auto *page = editor.findChild<TLicensePage *>(QStringLiteral("tshLicenses"));
        QVERIFY(page);
        runEditor(editor, id, [&] {
            ClickTab(editor.pgTabs, page);
            // The row is inserted and its number typed, and nothing posts it. Going to the photo
            // card page and printing must do that, because runEditor ends with Cancel: a licence
            // found afterwards can only come from the print step.
            page->navLicense->nbInsert->trigger();
            QVERIFY(typeInGridCell(page->gridLicense, QStringLiteral("license_num"), QStringLiteral("CARD-1")));
            ClickTab(editor.pgTabs, editor.tshPhotoCard);
            editor.findChild<QAction *>(QStringLiteral("btnPrint"))->trigger();
        });
        QCOMPARE(prints.cards.size(), 1);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_license WHERE object_id = %1 AND object_type = 2 "
                                            "AND license_num = 'CARD-1'")
                                 .arg(id))
                     .toInt(),
                 1);
    }

    // Refusing a registration asks for the reason at once; approving does not.
    void notApprovedEndsInTheCommentBox()
    {
        // A dealer's bidder and a clerk's session are enough here: approving and refusing need
        // neither a public buyer nor an administrator.
        const qint64 id = bidder(m_dealer, QStringLiteral("Vic Virtual"));
        const qint64 item = askingVBItem(id, QStringLiteral("Vic"), QStringLiteral("Virtual"));
        auto dm = dataModule(false);
        TfrmEditBuyerOrgbox editor(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        user.answer(QStringLiteral("Please enter you comment"), QStringLiteral("no dealer's licence"));
        bool tabShown = false;
        bool approveEnabled = false;
        runEditor(editor, id, [&] {
            tabShown = editor.pgTabs->isTabVisible(editor.pgTabs->indexOf(editor.tshVBBidders));
            editor.pgTabs->setCurrentWidget(editor.tshVBBidders);
            // Approving first and refusing after it shows two things: the approve action is
            // disabled once it has been used, and an approved registration can still be turned
            // down.
            editor.actApproved->trigger();
            approveEnabled = editor.actApproved->isEnabled();
            editor.actNotApproved->trigger();
        });
        QVERIFY(tabShown);
        QVERIFY(!approveEnabled);
        // There is exactly one prompt, the one for the refusal, and it starts with the stored
        // comment. Had approving asked as well, the list would hold two entries.
        QCOMPARE(user.offered, QStringList{QStringLiteral("asked by phone")});
        // Status 3 is the refused one, and it is stored together with the typed reason although
        // the editor itself is left with Cancel.
        QCOMPARE(m_db->value(QStringLiteral("SELECT approval_status || ' ' || approval_comments FROM quendrix.vb_billing_item "
                                            "WHERE id = %1")
                                 .arg(item))
                     .toString(),
                 QStringLiteral("3 no dealer's licence"));
    }

    // "Edit Comments" starts from the comment as stored now, not as the list read it: another
    // desk may have written it since. What is typed is stored and shown in the details.
    void editCommentsStartsFromTheStoredComment()
    {
        const qint64 id = bidder(m_dealer, QStringLiteral("Cora Comment"));
        const qint64 item = askingVBItem(id, QStringLiteral("Cora"), QStringLiteral("Comment"));
        auto dm = dataModule(false);
        TfrmEditBuyerOrgbox editor(nullptr, dm.get());
        // Button and field are found by object name, and both are checked before the editor runs,
        // since the steps below use them directly.
        auto *button = editor.findChild<QPushButton *>(QStringLiteral("btnComments"));
        auto *shown = editor.findChild<QLineEdit *>(QStringLiteral("edtVB_approval_comments"));
        QVERIFY(button && shown);
        QString caption, prompt, offered, listed, shownAfter;
        ModalWatcher watcher;
        // The first function drives the editor; the second is handed the modal box that opens over
        // it. The click on the button does not return until that box closes, so the answer has to
        // be in place beforehand.
        RunWhenShown(
            watcher, editor,
            [&] {
                ClickTab(editor.pgTabs, editor.tshVBBidders);
                listed = shown->text();
                // Written past the editor after its list was read: the field still shows the old
                // comment while the database holds the new one. The prompt must offer the second.
                QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.vb_billing_item SET approval_comments = 'called back twice' "
                                                  "WHERE id = %1")
                                       .arg(item)));
                QTest::mouseClick(button, Qt::LeftButton);
                shownAfter = shown->text();
                editor.btnCancel->click();
            },
            [&](QWidget *modal) {
                auto *box = qobject_cast<QInputDialog *>(modal);
                QVERIFY(box);
                caption = box->windowTitle();
                prompt = box->labelText();
                offered = box->textValue();
                auto *line = box->findChild<QLineEdit *>();
                QVERIFY(line);
                // The box opens with the stored comment in it. Selecting it first makes the typed
                // text replace it, where it would otherwise be mixed with the old one.
                line->selectAll();
                QTest::keyClicks(line, QStringLiteral("licence on file"));
                QTest::keyClick(line, Qt::Key_Return);
            });
        editor.SetDomainId(m_domain);
        editor.Execute(id, false);
        QCOMPARE(listed, QStringLiteral("asked by phone"));
        QCOMPARE(caption, QStringLiteral("Comment"));
        QCOMPARE(prompt, QStringLiteral("Please enter you comment"));
        QCOMPARE(offered, QStringLiteral("called back twice"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT approval_comments FROM quendrix.vb_billing_item WHERE id = %1").arg(item)).toString(),
                 QStringLiteral("licence on file"));
        // The field in the editor follows the stored comment without the editor being opened
        // again; it was read right after the box closed.
        QCOMPARE(shownAfter, QStringLiteral("licence on file"));
    }

    // The list opens on the active companies and "All" shows every company of the domain;
    // a company with one person is kept with that count, an empty one is deleted by an
    // administrator only.
    void buyerCompanyList()
    {
        const auto company = [this](const char *code, int active) {
            return insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, active) "
                                         "VALUES (%1, '%2', 'List %2', 1, %3)")
                              .arg(m_domain)
                              .arg(QLatin1String(code))
                              .arg(active));
        };
        // Three companies cover the cases: one inactive, one with a single bidder, and one active
        // and empty. The last is the one only an administrator may delete.
        const qint64 retired = company("L1", 0);
        const qint64 staffed = company("L2", 1);
        const qint64 empty = company("L3", 1);
        bidder(staffed, QStringLiteral("Only One"));
        auto dm = dataModule(false);
        TfrmBuyerOrganizations list(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        // Walks the whole dataset and leaves the cursor at its end, so the steps after it place
        // the cursor again with Locate or the search box. A set is used because the order of the
        // list does not matter here.
        const auto shown = [&list] {
            QSet<qint64> ids;
            for (list.adsMaster->First(); !list.adsMaster->Eof(); list.adsMaster->Next())
                ids.insert(list.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger());
            return ids;
        };
        QSet<qint64> active;
        QSet<qint64> all;
        bool staffedDeleted = true;
        bool emptyDeleted = false;
        qint64 foundByName = 0;
        ModalWatcher watcher;
        RunWhenShown(watcher, list, [&] {
            active = shown();
            // Index 1 is the All entry. The handler is then called directly, so the list has been
            // read again by the time shown() walks it.
            list.cmbFilter->setCurrentIndex(1);
            list.cmbFilterChange();
            all = shown();
            // The search box finds a company by the start of its name.
            QTest::keyClicks(list.edtSearch, QStringLiteral("list l2"));
            foundByName = list.adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
            // DeleteCompany acts on the current row, so each company is located first. The search
            // box left the cursor on the same company, but the test does not depend on that.
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), staffed));
            staffedDeleted = list.DeleteCompany();
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), empty));
            emptyDeleted = list.DeleteCompany();
            list.btnOk->click();
        });
        list.Execute(m_domain);
        // The list as it opened must hold the active companies and not the retired one; the second
        // reading must add it, along with the two companies from initTestCase.
        QVERIFY(active.contains(staffed) && active.contains(empty) && !active.contains(retired));
        QCOMPARE(foundByName, staffed);
        QVERIFY(all.contains(retired) && all.contains(m_public) && all.contains(m_dealer));
        QVERIFY(!staffedDeleted);
        // The pools of the domain share the company: a clerk's delete is refused, and said.
        QVERIFY(!emptyDeleted);
        const QStringList told = user.told();
        // One message for each refused delete, in the order they were tried: first the count of
        // bidders, then the missing right.
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.at(0), QStringLiteral("Selected Buyer Company has 1 bidder(s). Deleting is canceled!!!"));
        QVERIFY2(told.at(1).contains(QLatin1String("Only an administrator")), qPrintable(told.at(1)));
        // Both companies are still stored, so the refusals were not just messages.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company WHERE id IN (%1, %2)").arg(staffed).arg(empty)).toInt(),
                 2);
        // An administrator deletes the company nothing names.
        auto adminDm = dataModule(true);
        TfrmBuyerOrganizations adminList(nullptr, adminDm.get());
        // Drops what was recorded for the clerk, so a failure below prints the messages of the
        // administrator's run only.
        user.clear();
        RunWhenShown(watcher, adminList, [&] {
            adminList.cmbFilter->setCurrentIndex(1);
            adminList.cmbFilterChange();
            QVERIFY(adminList.adsMaster->Locate(QStringLiteral("id"), empty));
            emptyDeleted = adminList.DeleteCompany();
            adminList.btnOk->click();
        });
        adminList.Execute(m_domain);
        QVERIFY2(emptyDeleted, qPrintable(user.told().join(u'\n')));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company WHERE id IN (%1, %2)").arg(staffed).arg(empty)).toInt(),
                 1);
    }

    // F5 in the company editor with bidders reads again what the page shown lists: the bidders
    // beside the company's tabs, or the account while the On Account page shows.
    void f5RefreshesThePageShown_data()
    {
        QTest::addColumn<bool>("onAccountPage");
        QTest::newRow("general page: the bidders") << false;
        QTest::newRow("on account page: the account") << true;
    }
    void f5RefreshesThePageShown()
    {
        QFETCH(bool, onAccountPage);
        // The account starts at 10 with one bidder, and both are changed while the editor is open.
        // Old and new values differ for each, so the test sees which of the two F5 read again.
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, on_account) "
                                                     "VALUES (%1, '5300', 'Key Five Co', 1, 10)")
                                          .arg(m_domain));
        bidder(company, QStringLiteral("Fay Five"));
        auto dm = dataModule(true);
        TfrmEditBuyer editor(nullptr, dm.get());
        int bidders = -1;
        QString balance;
        ModalWatcher watcher;
        RunWhenShown(watcher, editor, [&] {
            // Key events go to the widget with the focus, which an inactive window may not have,
            // so the test waits until the editor is active.
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            if (onAccountPage) {
                ClickTab(editor.pgTabs, editor.tshOnAccount);
            }
            // Changed meanwhile by another desk.
            bidder(company, QStringLiteral("Sam Six"));
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET on_account = 60 WHERE id = %1").arg(company)));
            // Sent to the widget that has the focus, as a real key press would be, and to the
            // editor itself if none has it. The key must work wherever the focus sits on the page.
            QTest::keyClick(editor.focusWidget() ? editor.focusWidget() : &editor, Qt::Key_F5);
            bidders = editor.adsBidders->RecordCount();
            balance = editor.OnAccount->edtOnAccount->text();
            editor.btnCancel->click();
        });
        editor.Execute(company, false);
        // Only the part shown is read again. On the General page the bidders go from 1 to 2 and
        // the account stays at 10.00; on the On Account page the account goes to 60.00 and the
        // bidder count stays 1.
        QCOMPARE(bidders, onAccountPage ? 1 : 2);
        QCOMPARE(balance, onAccountPage ? QStringLiteral("60.00") : QStringLiteral("10.00"));
    }

    // The bidder tools of the company editor: a bidder with a purchase stays, the others move
    // under one "DELETED BUYERS" company; owners are set one by one; a VB login is made once;
    // a bidder is not combined with itself, and a combine keeps the chosen bidder with the
    // removed one's balance.
    void bidderTools()
    {
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                     "VALUES (%1, '5200', 'Tools Co', 1)")
                                          .arg(m_domain));
        const qint64 buyer = bidder(company, QStringLiteral("Bea Buyer"));
        const qint64 first = bidder(company, QStringLiteral("Fay First"));
        const qint64 second = bidder(company, QStringLiteral("Sid Second"));
        const qint64 keep = bidder(company, QStringLiteral("Kim Keep"));
        const qint64 gone = bidder(company, QStringLiteral("Gus Gone"));
        // One purchase is enough to keep this bidder from being deleted; the refusal below names
        // the count of 1.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, buyer_id) VALUES (%1, %2)").arg(m_pool).arg(buyer)));
        // The bidder to be kept gets 10 and the other three get 5, and the owner flag is cleared
        // so setting it can be seen. The buyer is left out, so its balance stays null and reads as
        // a dash in the final check.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET on_account = CASE id WHEN %1 THEN 10 ELSE 5 END, "
                                          "is_company_owner = 0 WHERE id IN (%1, %2, %3, %4)")
                               .arg(keep)
                               .arg(gone)
                               .arg(first)
                               .arg(second)));
        auto dm = dataModule(false);
        TfrmEditBuyer editor(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        // Stands in for the dialog that picks the other bidder. It answers with the one to keep
        // only if the query handed to it mentions the one to be removed, so an action that started
        // from the wrong bidder would get 0.
        editor.SelectBidder = [&](const QString &, const QString &sql) { return sql.contains(QString::number(gone)) ? keep : 0; };
        // The second bidder is asked for, not the first one inserted, so the editor has to move to
        // it by itself. The current id is read before the steps below move the cursor.
        editor.FocusBidderId = second;
        qint64 focused = 0;
        bool switchable = true;
        ModalWatcher watcher;
        RunWhenShown(watcher, editor, [&] {
            focused = editor.CurrentBidderId();
            switchable = editor.actSwitchToVendor->isEnabled();
            // The tools act on the current bidder, so each step first places the cursor. The ids
            // are located anew after each move or combine, as those change what the list holds.
            const auto on = [&](qint64 id) { QVERIFY(editor.adsBidders->Locate(QStringLiteral("id"), id)); };
            on(buyer);
            QVERIFY(!editor.DeleteBidder());
            on(first);
            QVERIFY(editor.DeleteBidder());
            on(second);
            // The caption follows the current bidder's flag: it offers to set the owner, and after
            // the trigger to clear it.
            QCOMPARE(editor.actSetOwner->text(), QStringLiteral("Set Owner"));
            editor.actSetOwner->trigger();
            QCOMPARE(editor.actSetOwner->text(), QStringLiteral("Clear Owner"));
            on(keep);
            // A second owner is set without clearing the first. Both rows must show the flag at
            // the end, so the flag belongs to each bidder and is not moved from one to the other.
            editor.actSetOwner->trigger();
            QVERIFY(editor.CreateVBEntry());
            // The first call made the entry, so the same call again must be refused with a message
            // and return false.
            QVERIFY(!editor.CreateVBEntry());
            // Both ids are made equal on purpose. The refusal must come before anything is
            // removed, since this bidder is used again in the real combine below.
            editor.CombineRemoveId = editor.CombineKeepId = keep;
            QVERIFY(!editor.CombineOrgboxes());
            on(gone);
            // Uses the faked choice from SelectBidder. After it the removed bidder is no longer
            // there, and the editor must stand on the one that was kept.
            editor.actCombineOrgbox->trigger();
            QCOMPARE(editor.CurrentBidderId(), keep);
            on(second);
            // This second delete must reuse the DELETED BUYERS company the first one made, which
            // the count of 1 at the end proves. The bidder is an owner at this point and keeps
            // that flag in the move.
            QVERIFY(editor.DeleteBidder());
            editor.btnCancel->click();
        });
        editor.Execute(company, false);
        QCOMPARE(focused, second);
        // SwitchFlag was not set for this editor, so the switch to the vendor side must not be
        // offered.
        QVERIFY(!switchable);
        // The server's refusal comes as the connection words it (here with the database's context).
        const QStringList errors = ShownOf(user, {QStringLiteral("error")});
        QCOMPARE(errors.size(), 3);
        QVERIFY2(errors.at(0).contains(QStringLiteral("Selected Bidder has bought 1 vehicle(s). Deleting is canceled!!!")),
                 qPrintable(errors.at(0)));
        QCOMPARE(errors.mid(1), (QStringList{QStringLiteral("VB Entry already exists!!! "),
                                             QStringLiteral("You cannot combine Bidder with itself!!!")}));
        QCOMPARE(ShownOf(user, {QStringLiteral("inform")}),
                 QStringList{QStringLiteral("VB Entry has been created and approved!!! ")});
        // Puts company, active flag, owner flag and balance into one text for each bidder, with 0
        // for a missing flag and a dash for a missing balance. An id that no longer exists gives
        // an empty text.
        const auto row = [this](qint64 id) {
            return m_db->value(QStringLiteral("SELECT c.name || '/' || o.active || '/' || nvl(o.is_company_owner, 0) || '/' || "
                                              "nvl(o.on_account::text, '-') FROM quendrix.pl_orgbox o JOIN quendrix.pl_company c "
                                              "ON c.id = o.company_id WHERE o.id = %1")
                                   .arg(id))
                .toString();
        };
        QCOMPARE(row(buyer), QStringLiteral("Tools Co/1/0/-"));
        QCOMPARE(row(first), QStringLiteral("DELETED BUYERS/0/0/5.00"));
        QCOMPARE(row(second), QStringLiteral("DELETED BUYERS/0/1/5.00"));
        // The balance of the removed bidder is added: 10 + 5 = 15.00. The removed row itself is
        // gone, as the next check shows, and was not moved to the deleted company.
        QCOMPARE(row(keep), QStringLiteral("Tools Co/1/1/15.00"));
        QCOMPARE(row(gone), QString());
        // The collecting company is itself inactive and has its own company type, 10, so it is not
        // mistaken for one of the domain's working buyers.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company WHERE domain_id = %1 AND name = 'DELETED BUYERS' "
                                            "AND company_type_id = 10 AND active = 0")
                                 .arg(m_domain))
                     .toInt(),
                 1);
        QCOMPARE(m_db->value(QStringLiteral("SELECT approval_status FROM quendrix.vb_billing_item WHERE pl_orgbox_id = %1").arg(keep)).toInt(),
                 2);
    }

    // Accounting periods: a clerk cannot post; a privileged user posts a month once (the
    // second time the server says why), and removes it again.
    void vendorAccountingPeriods()
    {
        const qint64 vendor = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) "
                                                    "VALUES (%1, 'V9', 'Vendor Nine', 1)")
                                         .arg(m_domain));
        const qint64 office = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Office')")
                                         .arg(vendor));
        // Vehicles belong to a vendor through the office in filing_id. Two fall at either end of
        // November and one on 1 December, so a period taken as anything but the calendar month
        // would change the expected count of 2.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, filing_id, sale_date, amount_to_vendor) VALUES "
                                          "(%1, %2, timestamp '2026-11-05', 1200), (%1, %2, timestamp '2026-11-28', 800), "
                                          "(%1, %2, timestamp '2026-12-01', 500)")
                               .arg(m_pool)
                               .arg(office)));
        {
            // The block ends the clerk's window and data module before cleanup removes their
            // connection.
            auto clerk = dataModule(false);
            TfrmVendorAccountingData window(nullptr, clerk.get());
            // Starts true and is reset inside the steps, so QVERIFY fails if the window's steps
            // did not run. The loop then turns it true again if one of the four actions is
            // enabled.
            bool anyEnabled = true;
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, window, [&] {
                anyEnabled = false;
                for (QAction *a : {window.actCreateVData, window.actDeleteVData, window.actCreateVPeriod, window.actDeleteVPeriod})
                    anyEnabled = anyEnabled || a->isEnabled();
                window.btnOk->click();
            });
            window.Execute(int(vendor));
            QVERIFY(!anyEnabled);
        }
        // Closes the clerk's session now, since m_session holds one session at a time and the next
        // line puts the administrator's in its place.
        cleanup();
        auto dm = dataModule(true);
        TfrmVendorAccountingData window(nullptr, dm.get());
        ScriptedInteraction user;
        // The day picked lies between the two November sales. Both the earlier and the later one
        // must be taken, so the date stands for its whole month.
        user.answer(QStringLiteral("Select Accounting Period Date ..."), QDate(2026, 11, 15));
        QList<int> rows;
        QString lastDate;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, window, [&] {
            QVERIFY(window.RunPeriodAction(QStringLiteral("PKG_PL_ACCOUNTING.CREATE_VENDOR_DATA"), true));
            rows << window.adsMaster->RecordCount();
            lastDate = window.edtLastDate->text();
            // Creating the period again replaces it with the same rows.
            QVERIFY(window.RunPeriodAction(QStringLiteral("PKG_PL_ACCOUNTING.CREATE_VENDOR_DATA"), true));
            rows << window.adsMaster->RecordCount();
            // A delete goes through on the date alone: no Yes/No is asked.
            QVERIFY(window.RunPeriodAction(QStringLiteral("PKG_PL_ACCOUNTING.DELETE_V_PERIOD"), false));
            rows << window.adsMaster->RecordCount();
            window.btnOk->click();
        });
        window.Execute(int(vendor));
        // Two rows after the first creation, still two after creating the same month again, and
        // none after the delete. A second creation that added to the first would give 4.
        QCOMPARE(rows, (QList<int>{2, 2, 0}));
        QVERIFY(!lastDate.isEmpty());
        QCOMPARE(user.boxes(), QStringList());
    }

    // An office keeps its type while a sister pool of the domain files a vehicle under it, which
    // the session itself cannot see: refused in the editor with the count, and by the row.
    void officeTypeKeptForASisterPoolsVehicles()
    {
        // The second pool shares the domain, so it can file vehicles under the same offices. The
        // session is opened for the first pool and has no view of what is filed in this one.
        const qint64 sister = insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                                    "VALUES ('BO2', 'Sister Pool', %1, %1)")
                                         .arg(m_domain));
        const qint64 vendor = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) "
                                                    "VALUES (%1, 'V8', 'Vendor Eight', 1)")
                                         .arg(m_domain));
        const qint64 office = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Shared Office')")
                                         .arg(vendor));
        // The counterpart with no vehicle filed under it: the same change must go through here, so
        // the refusal of the other is due to the vehicle.
        const qint64 free = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Empty Office')")
                                       .arg(vendor));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, filing_id) VALUES (%1, %2)").arg(sister).arg(office)));
        auto dm = dataModule(false);
        // Reads the stored type through m_db, independent of what the session or the editor still
        // holds.
        const auto typeOf = [this](qint64 id) {
            return m_db->value(QStringLiteral("SELECT type FROM quendrix.pl_orgbox WHERE id = %1").arg(id)).toInt();
        };
        // Changes the office into a region with OK; true when the editor closed.
        const auto makeRegion = [&](qint64 id, QStringList &shown) {
            TfrmEditVendorOffice editor(nullptr, dm.get());
            bool closed = false;
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, editor, [&] {
                editor.adsMaster->Edit();
                // Type 1 is an office and 2 a region. The field is changed in the dataset
                // directly, and OK then has to run the check that counts the vehicles.
                editor.adsMaster->FieldByName(QStringLiteral("type"))->SetValue(2);
                editor.btnOk->click();
                // A refused save leaves the editor open, and Cancel is then needed to let Execute
                // return. The messages are copied out because the watcher ends with this function.
                closed = !editor.isVisible();
                if (!closed)
                    editor.btnCancel->click();
            });
            editor.SetDomainId(m_domain);
            editor.Execute(id, false);
            shown = watcher.texts;
            return closed;
        };
        QStringList shown;
        QVERIFY(!makeRegion(office, shown));
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("there is/are 1 vehicles")), qPrintable(shown.first()));
        QCOMPARE(typeOf(office), 1);
        QVERIFY(makeRegion(free, shown));
        QCOMPARE(typeOf(free), 2);

        // The session's own statement meets the same guard.
        QSqlQuery direct(m_session);
        // Goes round the editor, on the same session, so the refusal has to come from the database
        // itself and carry the same count in its text.
        QVERIFY(!direct.exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET type = 2 WHERE id = %1").arg(office)));
        QVERIFY(direct.lastError().text().contains(QStringLiteral("there is/are 1 vehicles")));
        QCOMPARE(typeOf(office), 1);
    }

    // The buyer side: a company's bidders' purchases of the month, sale price and buyer fee, under
    // the company; another company's purchases stay out of its window and posting.
    void buyerAccountingPeriods()
    {
        const qint64 buyer = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                   "VALUES (%1, '5900', 'Buyer Nine', 1)")
                                        .arg(m_domain));
        const qint64 mine = bidder(buyer, QStringLiteral("Nina Nine"));
        const qint64 theirs = bidder(m_dealer, QStringLiteral("Derek Dealer"));
        // An entry is sale price plus buyer fee. November gives this buyer 1000 + 150.25 = 1150.25
        // and the dealer 700 + 70 = 770.00; the December purchase of 550 must not appear in
        // either.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, buyer_id, sale_date, bid_amt, bid_paid, buyer_fee) VALUES "
                                          "(%1, %2, timestamp '2026-11-05', 1000, 1000, 150.25), (%1, %2, timestamp '2026-12-02', 500, 500, 50), "
                                          "(%1, %3, timestamp '2026-11-09', 700, 700, 70)")
                               .arg(m_pool)
                               .arg(mine)
                               .arg(theirs)));
        auto dm = dataModule(true);
        TfrmBuyerAccountingData window(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QStringLiteral("Select Accounting Period Date ..."), QDate(2026, 11, 30));
        QList<int> rows;
        QStringList amounts;
        QVariant undo; // "Undo" of the posted entry
        ModalWatcher watcher(QMessageBox::Ok);
        // The order matters for the counts: first this buyer's data, then that of all buyers, then
        // the delete of this buyer's. The first two must both show one row, since the window lists
        // its own company only.
        RunWhenShown(watcher, window, [&] {
            window.actCreateVData->trigger();
            rows << window.adsMaster->RecordCount();
            // The check state is read while the entry still exists; the delete below empties the
            // journal. A new entry must come up not reversed.
            undo = window.Grid->model()->index(0, window.Grid->ColumnOfField(QStringLiteral("reversed"))).data(Qt::CheckStateRole);
            // Values are taken by row and field index and written with two decimals, so the
            // comparison is made on text and not on floating point numbers.
            for (int row = 0; row < window.adsMaster->RecordCount(); ++row)
                amounts << QString::number(window.adsMaster->CellValue(row, window.adsMaster->FieldByName(QStringLiteral("trans_amount"))->Index())
                                               .toDouble(),
                                           'f', 2);
            // Creates the month for every buyer of the pool. This buyer's entry already exists and
            // must not be doubled, while the dealer's is added out of sight of this window.
            window.actCreateVPeriod->trigger();
            rows << window.adsMaster->RecordCount();
            window.actDeleteVData->trigger();
            rows << window.adsMaster->RecordCount();
            window.btnOk->click();
        });
        window.Execute(int(buyer));
        QCOMPARE(window.windowTitle(), QStringLiteral("Buyer Accounting Data"));
        // The buyer window uses the same V-named actions as the vendor one, with texts of its own.
        QCOMPARE(window.actCreateVPeriod->text(), QStringLiteral("Create All Buyers Data..."));
        QCOMPARE(window.actDeleteVData->toolTip(), QStringLiteral("Deletes This Buyer accounting data for specific accounting period..."));
        // This buyer's pair above the journal, the pool-wide pair below it.
        auto *top = window.findChild<QWidget *>(QStringLiteral("pnlTopActions"));
        // The two pairs must sit in different places: the actions for one buyer in the top panel,
        // those for the whole pool in the bottom one. The last check makes sure the pool-wide
        // button is not in the top panel as well.
        QVERIFY(top && top->findChild<QPushButton *>(QStringLiteral("btnCreateVData")) && top->findChild<QPushButton *>(QStringLiteral("btnDeleteVData")));
        QVERIFY(window.pnlBottom->findChild<QPushButton *>(QStringLiteral("btnCreateVPeriod")));
        QVERIFY(!top->findChild<QPushButton *>(QStringLiteral("btnCreateVPeriod")));
        QCOMPARE(rows, (QList<int>{1, 1, 0}));
        QCOMPARE(ShownOf(user, {QStringLiteral("ask"), QStringLiteral("inform"), QStringLiteral("warn")}), QStringList());
        QCOMPARE(amounts, QStringList{QStringLiteral("1150.25")});
        QCOMPARE(undo, QVariant(int(Qt::Unchecked)));
        QCOMPARE(ShownOf(user, {QStringLiteral("error")}), QStringList());
        // Creating for all buyers posted the other company's purchase, which deleting this
        // company's data left alone.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(buyer_id || ':' || trans_amount, ',') FROM quendrix.pl_accounting "
                                            "WHERE trans_class = 'BUYER' AND pool_id = %1")
                                 .arg(m_pool))
                     .toString(),
                 QStringLiteral("%1:770.00").arg(m_dealer));
    }

    // The parser's address is the desk user's setting, else the one of all users; an address
    // that is not https is none (the scan carries a person's licence data).
    void licenceParserAddressOfTheUserElseAllUsers()
    {
        // Settings are keyed by the program's name, which the client sets at start.
        const QString program = GetAppName();
        SetAppName(QStringLiteral("ZELTO"));
        // Puts the name back however the test ends, also when a failed QVERIFY returns early, so
        // later tests do not run under the changed name.
        const auto restore = qScopeGuard([&program] { SetAppName(program); });
        auto dm = dataModule(false);
        TSession s = dm->Session;
        // The login name and domain are what the user's own setting is looked up by, so they are
        // put into the session before the address is read.
        s.LoginName = QStringLiteral("DESKCLERK");
        s.LoginDomain = QStringLiteral("BO");
        dm->SetSession(s);
        // Removes the setting for every user before storing the new one, so each step of the loop
        // has at most one row. An empty value stores nothing and leaves the case with no setting.
        const auto setting = [this](const char *user, const QString &value) {
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.app_user_settings WHERE value_name = 'DR_LIC_PARSER_URL'")));
            if (!value.isEmpty())
                QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.app_user_settings (app_name, user_name, domain_name, tab_name, "
                                                  "value_name, value) VALUES ('ZELTO', '%1', 'BO', NULL, 'DR_LIC_PARSER_URL', '%2')")
                                       .arg(QLatin1String(user), value)));
        };
        QStringList read;
        // Five cases in turn: a setting for all users is taken, the desk user's own is taken,
        // another user's is not, the desk user's without https is not, and with none stored the
        // result is empty as well.
        for (const auto &[user, value] : {std::pair{"*", "https://all.test/parse"}, std::pair{"DESKCLERK", "https://mine.test/parse"},
                                          std::pair{"OTHERCLERK", "https://theirs.test/parse"}, std::pair{"DESKCLERK", "http://mine.test/parse"},
                                          std::pair{"*", ""}}) {
            setting(user, QLatin1String(value));
            read << LicenseParserUrl(dm.get()).toString();
        }
        QCOMPARE(read, (QStringList{QStringLiteral("https://all.test/parse"), QStringLiteral("https://mine.test/parse"), QString(),
                                    QString(), QString()}));
    }

    // A walk-in bidder from a licence scan: the parser's reply makes a bidder of the public-buyers
    // company (found again by its licence the next time) and signs it in; a refused or failed
    // exchange shows why and keeps the scan; an empty scan goes nowhere.
    void walkInBidderByLicense()
    {
        // Set to ten in the morning of the current day of the database, so the auction is today's
        // whenever the test runs.
        const qint64 auction = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                     "VALUES (%1, 'BO-TODAY', trunc(sysdate()) + interval '10 hours')")
                                          .arg(m_pool));
        auto dm = dataModule(false);
        BadgePrintRecorder prints;
        TfrmBuyerSignIn desk(nullptr, dm.get());
        QList<QByteArray> sent;
        // Answers are taken from the front, one for each request sent. A scan that should lead to
        // a request must therefore have its answer queued first, which run() does.
        QList<TLicenseAnswer> answers;
        // Tells a cancelled prompt from an empty scan: no value gives an invalid QVariant, while
        // an empty string is a scan that was confirmed with nothing in it.
        std::optional<QString> scan;
        ScriptedInteraction user;
        user.answer(QString(), true);
        // The function is asked each time the prompt opens and reads scan then, so run() can
        // change the text between two clicks.
        user.answerWith(QStringLiteral("Scan Driver License Barcode"), [&scan] { return scan ? QVariant(*scan) : QVariant(); });
        desk.Beep = [] {};
        desk.LicenseParserUrl = [] { return QUrl(QStringLiteral("https://parser.test/parse")); };
        desk.SendLicense = [&](const QUrl &, const QByteArray &body) {
            sent << body;
            return answers.takeFirst();
        };
        QTemporaryDir replies;
        // The folder ends with a slash because the file name is put straight behind it. A
        // temporary folder keeps the replies out of the user's own files and is removed with the
        // test.
        desk.LicenseReplyFolder = [&replies]() -> QString { return replies.path() + QLatin1Char('/'); };
        desk.SetAuctionId(auction);
        // The datasets need the session's connection before RefreshRegister reads them.
        for (TAstaClientDataSet *rows : {desk.adsMaster, desk.adsRegister, desk.adsCheckBidderBadge, desk.adsAllBuyers})
            rows->SetConnection(dm->DataConnection());
        desk.RefreshRegister();
        // Holds a null second address line on purpose; the check on the stored bidder below
        // expects it to end up as null in the database too.
        const QByteArray reply = R"({"driversLicense":"W123-456-78","firstName":"Walt","lastName":"Walker","address":"12 Pine St.",)"
                                 R"("address2":null,"city":"Orlando","state":"FL","zip":"32801","issued":"2020-01-01"})";
        // The clerk presses the button on the Sign In page; whatever the scan led to, the focus
        // ends on the photo, ready for the next scan.
        desk.show();
        desk.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&desk));
        QVERIFY(desk.btnFindPublicBidderByLicense->isEnabled());
        QStringList focusAfter;
        // One press of the button with a given scan and, if a request should follow, its answer.
        // The focus is put on the button first, so finding it on the photo afterwards is the work
        // of the sign-in and not left over from the press before.
        const auto run = [&](std::optional<QString> scanned, std::optional<TLicenseAnswer> answer) {
            scan = scanned;
            if (answer)
                answers << *answer;
            desk.btnFindPublicBidderByLicense->setFocus();
            QTest::mouseClick(desk.btnFindPublicBidderByLicense, Qt::LeftButton);
            focusAfter << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        };
        // This scan contains quotes, to show that the text is escaped when it is put into the JSON
        // body.
        run(QStringLiteral("@ANSI \"636020\" DAQW123"), TLicenseAnswer{200, QStringLiteral("OK"), reply, QString()});
        // A different scan text with the same reply. It must find the bidder by the licence number
        // in the reply, so one bidder and one registration are expected at the end.
        run(QStringLiteral("@ANSI again"), TLicenseAnswer{200, QStringLiteral("OK"), reply, QString()});
        // Two kinds of failure: a reply with an error status, and no reply at all, with status 0
        // and an error text. They lead to different messages, and the scan is kept in both cases.
        run(QStringLiteral("garbled"), TLicenseAnswer{422, QStringLiteral("Unprocessable Entity"), QByteArray(), QString()});
        run(QStringLiteral("lost"), TLicenseAnswer{0, QString(), QByteArray(), QStringLiteral("Connection refused")});
        run(QString(), std::nullopt);
        run(std::nullopt, std::nullopt); // the prompt cancelled
        QCOMPARE(focusAfter, QStringList(6, QStringLiteral("imgPhoto")));
        // Six presses and four requests: the empty scan and the cancelled prompt send nothing.
        // They also differ from each other, as only the empty scan brings a warning.
        QCOMPARE(sent.size(), 4);
        // The scan with its quotes went as one JSON string.
        QCOMPARE(QJsonDocument::fromJson(sent.first()).object().value(QStringLiteral("BarcodeString")).toString(),
                 QStringLiteral("@ANSI \"636020\" DAQW123"));
        QCOMPARE(ShownOf(user, {QStringLiteral("error"), QStringLiteral("warn")}),
                 (QStringList{QStringLiteral("Driver License Parsing Error:\n[HTTP Result:422] Unprocessable Entity"),
                              QStringLiteral("Driver License Parsing Exception:\nConnection refused"),
                              QStringLiteral("Driver License Barcode string is empty")}));
        const QStringList infos = ShownOf(user, {QStringLiteral("inform")});
        QCOMPARE(infos.size(), 2);
        QCOMPARE(infos.first(), QStringLiteral("Bidder 55000: Walt Walker is created/found and registered for the auction"));
        // The walk-in's paper badge is printed when the first scan signs him in; the second scan
        // finds him in already and prints none.
        QStringList badges;
        for (const TPaperBadge &badge : std::as_const(prints.badges))
            badges << badge.Name;
        QCOMPARE(badges, QStringList{QStringLiteral("Walt Walker")});
        const qint64 walt = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_orgbox WHERE driver_license = 'W123-456-78'")).toLongLong();
        // Reads as one bidder, in the public-buyers company, with the address from the reply. The
        // final 0 is count(address2), which skips nulls, so the missing line was not stored as
        // some text.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) || '/' || min(company_id) || '/' || min(address1) || '/' || "
                                            "count(address2) FROM quendrix.pl_orgbox WHERE driver_license = 'W123-456-78'"))
                     .toString(),
                 QStringLiteral("1/%1/12 Pine St./0").arg(m_public));
        // Two successful scans leave one registration for the auction.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2")
                                 .arg(auction)
                                 .arg(walt))
                     .toInt(),
                 1);
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(driver_license_barcode, '|' ORDER BY id) FROM quendrix.pl_buyer_bad_dr_lics "
                                            "WHERE pool_id = %1")
                                 .arg(m_pool))
                     .toString(),
                 QStringLiteral("garbled|lost"));
    }

    // "Switch To Vendor" is offered only when the caller set SwitchFlag (in a pool whose buyers
    // and vendors are one domain); it closes the editor like OK and leaves the request set.
    void switchToVendorOnlyWhenOffered()
    {
        auto dm = dataModule(false);
        for (const int offered : {0, 1}) {
            TfrmEditBuyer editor(nullptr, dm.get());
            editor.SwitchFlag = offered;
            // Starts at the opposite of the expected value, so the comparison below fails if the
            // steps did not run.
            bool enabled = offered == 0;
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, editor, [&] {
                enabled = editor.actSwitchToVendor->isEnabled();
                // Triggering a disabled QAction does nothing, so in the first round the editor
                // stays open and Cancel ends it with 2. In the second round the switch closes it
                // and Execute returns 1, as with OK.
                editor.actSwitchToVendor->trigger();
                if (editor.isVisible())
                    editor.btnCancel->click();
            });
            const int result = editor.Execute(m_dealer, false);
            QCOMPARE(enabled, offered == 1);
            QCOMPARE(result, offered == 1 ? 1 : 2);
            // After an accepted switch the flag is still 1, and that is how the caller learns it
            // has to open the vendor editor.
            QCOMPARE(editor.SwitchFlag, offered);
            QCOMPARE(editor.SwitchAllowed, 0);
        }
    }

    // Back from the vendor editor, the buyer company editor shows again the bidder it was first
    // opened on.
    void switchBackShowsTheFocusedBidder()
    {
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, is_vendor) "
                                                     "VALUES (%1, '5500', 'Switching Co', 1, 1)")
                                          .arg(m_domain));
        bidder(company, QStringLiteral("Abe Switch"));
        // The second bidder comes after the first both by name and by id, so a list that just
        // opened on its first row would not be on this one.
        const qint64 second = bidder(company, QStringLiteral("Zoe Switch"));
        auto dm = dataModule(false);
        TfrmEditBuyer buyer(nullptr, dm.get());
        TfrmEditVendor vendor(nullptr, dm.get());
        buyer.FocusBidderId = second;
        buyer.SwitchFlag = 1;
        int buyerRuns = 0;
        QList<qint64> shown;
        ModalWatcher watcher(QMessageBox::No);
        // Called for each dialog that opens, since two editors follow each other here and a step
        // list for one window would not do.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &buyer) {
                // The zero timer puts the steps off until the dialog's own event loop runs; this
                // hook must return first. Using the editor as context object drops the call if the
                // editor is destroyed before.
                QTimer::singleShot(0, &buyer, [&] {
                    shown << buyer.CurrentBidderId();
                    // The editor switches on its first run only. On the second it is closed with
                    // Cancel, otherwise the two editors would go on calling each other.
                    if (++buyerRuns == 1)
                        QTest::mouseClick(buyer.findChild<QPushButton *>(QStringLiteral("btnSwitchToVendor")), Qt::LeftButton);
                    if (buyer.isVisible())
                        buyer.btnCancel->click();
                });
            } else if (dialog == &vendor) {
                QTimer::singleShot(0, &vendor, [&] {
                    vendor.actSwitchToBuyer->trigger();
                    if (vendor.isVisible())
                        vendor.btnCancel->click();
                });
            } else {
                // An unexpected dialog is turned away so it cannot block the run.
                qobject_cast<QDialog *>(dialog)->reject();
            }
        };
        // The first run ends with the switch request set. RunCompanySwitches then goes on from the
        // flags, to the vendor editor and back to the buyer editor, until one is closed without a
        // request.
        buyer.Execute(company, false);
        RunCompanySwitches(buyer, vendor, company);
        QCOMPARE(shown, (QList<qint64>{second, second}));
    }

    // A switch whose company does not save leaves the editor open and asks for no switch: the
    // user's later Cancel or OK closes it without one, so the caller opens no other editor.
    void switchThatDoesNotSaveIsNoSwitch()
    {
        auto dm = dataModule(false);
        // Both ways of leaving the editor after the failed switch are tried. The second one saves
        // the company with OK, and even then the request must not come to life again.
        for (const bool cancel : {true, false}) {
            TfrmEditBuyer buyer(nullptr, dm.get());
            // The two editors keep their default fee plan in different fields, so the field to be
            // spoilt is passed by name. Each editor is new for each round, so no flag is carried
            // over.
            QVERIFY(switchWithoutSaving(buyer, buyer.actSwitchToVendor, "bfp_id", cancel));
            QCOMPARE(buyer.SwitchFlag, 0);
            TfrmEditVendor vendor(nullptr, dm.get());
            QVERIFY(switchWithoutSaving(vendor, vendor.actSwitchToBuyer, "vfp_id", cancel));
            QCOMPARE(vendor.SwitchFlag, 0);
        }
    }
    // The representative's electronic assignment code is typed in its editor and kept with OK,
    // an edit no other entity editor shows; the office editor opens the company's vendor A/R
    // charges of that office. A session of another domain changes neither entity.
    void representativeCodeAndOfficeCharges()
    {
        const qint64 vendor = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) "
                                                    "VALUES (%1, 'V9', 'Vendor Nine', 1)")
                                         .arg(m_domain));
        const qint64 office = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Nine Office')")
                                         .arg(vendor));
        // Type 3 is a representative, where the office above is type 1; both belong to the same
        // vendor.
        const qint64 rep = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Nina Rep')")
                                      .arg(vendor));
        auto dm = dataModule(false);
        bool editable = false;
        {
            TfrmEditVendorAdjuster editor(nullptr, dm.get());
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, editor, [&] {
                // isVisibleTo asks whether the field would show with the editor, so it does not
                // depend on the window being on screen at that moment.
                editable = editor.edtInterchangeId->isVisibleTo(&editor) && !editor.edtInterchangeId->isReadOnly();
                editor.edtInterchangeId->setText(QStringLiteral("NINA_EA_7"));
                // setText does not emit editingFinished, which a user leaving the field would
                // cause. It is emitted by hand so that the typed code is taken over before OK.
                Q_EMIT editor.edtInterchangeId->editingFinished();
                editor.btnOk->click();
            });
            editor.SetDomainId(m_domain);
            QCOMPARE(editor.Execute(rep, false), 1);
        }
        QVERIFY(editable);
        QCOMPARE(m_db->value(QStringLiteral("SELECT interchange_id FROM quendrix.pl_orgbox WHERE id = %1").arg(rep)).toString(),
                 QStringLiteral("NINA_EA_7"));

        using D = TAccountingContract;
        // Records which accounting window is asked for instead of opening it, so it must exist
        // before the button is clicked.
        AccountingRecorder doors;
        bool enabled = false;
        {
            TfrmEditVendorOffice editor(nullptr, dm.get());
            bool noCode = false;
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, editor, [&] {
                noCode = !editor.findChild<QWidget *>(QStringLiteral("edtInterchangeId"));
                enabled = editor.actOfficeARCharges->isEnabled() && editor.btnOfficeARCharges->isEnabled();
                editor.btnOfficeARCharges->click();
                editor.btnCancel->click();
            });
            editor.SetDomainId(m_domain);
            editor.Execute(office, false);
            QVERIFY(noCode);
        }
        QVERIFY(enabled);
        // Exactly one call is expected, for the vendor's charges, with the company first and the
        // office second.
        QCOMPARE(doors.accounts, (QList<QList<qint64>>{{D::VendorCharges, vendor, office, 0}}));

        // The result is 0 and not -1: the statement is allowed but finds no row of this domain.
        // The check after it confirms the code is unchanged.
        QCOMPARE(asStranger(QStringLiteral("UPDATE quendrix.pl_orgbox SET interchange_id = 'TAKEN' WHERE id = %1").arg(rep)), 0);
        QCOMPARE(m_db->value(QStringLiteral("SELECT interchange_id FROM quendrix.pl_orgbox WHERE id = %1").arg(rep)).toString(),
                 QStringLiteral("NINA_EA_7"));
    }

    // "Disable Selected Login" unlinks the selected entity, and the login goes with its last
    // entity; a write the database refuses, or one that finds the entity gone, is said and the
    // list shows what is stored. A session of another domain unlinks nothing.
    void disableLoginSaysWhenTheWriteFails()
    {
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                     "VALUES (%1, '5300', 'Login Co', 1)")
                                          .arg(m_domain));
        const qint64 login = insert(QStringLiteral("INSERT INTO quendrix.pl_login_info (login_name) VALUES ('shared.login')"));
        const qint64 owner = bidder(company, QStringLiteral("Olga Owner"));
        const qint64 locked = bidder(company, QStringLiteral("Lars Locked"));
        const qint64 gone = bidder(company, QStringLiteral("Gina Gone"));
        const qint64 plain = bidder(company, QStringLiteral("Paul Plain"));
        // All four bidders share one login, so the list on the login page has four entries
        // whichever of them the editor is opened on.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET login_info_id = %1 WHERE id IN (%2, %3, %4, %5)")
                               .arg(login)
                               .arg(owner)
                               .arg(locked)
                               .arg(gone)
                               .arg(plain)));
        QCOMPARE(asStranger(QStringLiteral("UPDATE quendrix.pl_orgbox SET login_info_id = NULL WHERE id = %1").arg(plain)), 0);
        // Together with the trigger below this makes the database refuse one particular row, which
        // gives the test a write failure with a known text.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE FUNCTION quendrix.test_keep_login() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'This entity keeps its login'; END $$")));
        // Limited to updates of the login column on a single bidder, so the other bidders and
        // other changes are not disturbed.
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER test_keep_login BEFORE UPDATE OF login_info_id ON quendrix.pl_orgbox "
                                          "FOR EACH ROW WHEN (OLD.id = %1) EXECUTE FUNCTION quendrix.test_keep_login()")
                               .arg(locked)));
        auto dm = dataModule(false);
        // True while the bidder exists and still has this login. A deleted bidder gives false,
        // just like an unlinked one.
        const auto linked = [&](qint64 id) {
            return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox WHERE id = %1 AND login_info_id = %2").arg(id).arg(login))
                       .toInt()
                == 1;
        };
        struct Case
        {
            qint64 entity;
            QString said; // what the message holds, empty for none
        };
        // The cases build on each other, as each one changes the list the next one opens. Their
        // order therefore fixes the counts checked at the end of the loop.
        for (const Case &c : {Case{locked, QStringLiteral("This entity keeps its login")},
                              Case{gone, QStringLiteral("was not found or cannot be changed by you")}, Case{plain, QString()}}) {
            TfrmEditBuyerOrgbox editor(nullptr, dm.get());
            ScriptedInteraction user;
            user.answer(QString(), true);
            int listed = 0;
            // The editor is opened on the owner in each round, while the entity to be unlinked is
            // another one, chosen in the list.
            runEditor(editor, owner, [&] {
                editor.pgTabs->setCurrentWidget(editor.tshLoginInfo);
                QVERIFY(editor.adsLoginUmbrella->Locate(QStringLiteral("id"), c.entity));
                // Deleted after the list was read, so the entry can still be selected although the
                // row behind it no longer exists.
                if (c.entity == gone)
                    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_orgbox WHERE id = %1").arg(gone)));
                editor.btnDisableSelectedLogin->click();
                listed = editor.adsLoginUmbrella->RecordCount();
            });
            const QStringList said = ShownOf(user, {QStringLiteral("warn")});
            QCOMPARE(said.size(), c.said.isEmpty() ? 0 : 1);
            if (!c.said.isEmpty())
                QVERIFY2(said.first().startsWith(QStringLiteral("The login could not be disabled")) && said.first().contains(c.said),
                         qPrintable(said.first()));
            QCOMPARE(linked(c.entity), c.entity == locked);
            // Four entries share the login at the start. The refused write leaves 4, the deleted
            // bidder is gone from the list and leaves 3, and the last one unlinked leaves 2.
            QCOMPARE(listed, c.entity == locked ? 4 : c.entity == gone ? 3 : 2);
        }
        // Removes the refusal again, as the trigger would otherwise stay on the table for the
        // tests after this one.
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER test_keep_login ON quendrix.pl_orgbox")));
        // The owner was not selected in any round and must still have the login.
        QVERIFY(linked(owner));
    }

    // A VB login the server cannot make for another reason than an existing one says that
    // reason: the bidder is no longer one of the domain's when the office asks. A session of
    // another domain makes none.
    void vbLoginFailureSaysWhatFailed()
    {
        // Checked without a window: the prefix of the server's error is cut off and the message
        // keeps its trailing space.
        QCOMPARE(TfrmEditBuyer::VBLoginFailureText(QStringLiteral("ERROR: VB Entry already exists!!! ")),
                 QStringLiteral("VB Entry already exists!!! "));
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                     "VALUES (%1, '5400', 'VB Co', 1)")
                                          .arg(m_domain));
        const qint64 moved = bidder(company, QStringLiteral("Mo Moved"));
        const qint64 other = bidder(company, QStringLiteral("Otto Other"));
        // Here the stranger calls a server function, which answers with an error, so -1 is
        // expected and not 0 rows.
        QCOMPARE(asStranger(QStringLiteral("SELECT quendrix.usp_bc_create_from_id_approved(%1)").arg(other)), -1);
        auto dm = dataModule(false);
        TfrmEditBuyer editor(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        bool made = true;
        ModalWatcher watcher;
        RunWhenShown(watcher, editor, [&] {
            QVERIFY(editor.adsBidders->Locate(QStringLiteral("id"), moved));
            // The type is changed after the list was read, from the 6 of a bidder to 4. The editor
            // still shows the row, so the refusal has to come from the server.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET type = 4 WHERE id = %1").arg(moved)));
            made = editor.CreateVBEntry();
            editor.btnCancel->click();
        });
        editor.Execute(company, false);
        QVERIFY(!made);
        const QStringList errors = ShownOf(user, {QStringLiteral("error")});
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral("The VB login could not be created:"))
                     && errors.first().contains(QStringLiteral("No such bidder")),
                 qPrintable(errors.first()));
        // Covers both attempts, the stranger's and the clerk's: neither may leave an item behind.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.vb_billing_item WHERE pl_orgbox_id IN (%1, %2)")
                                 .arg(moved)
                                 .arg(other))
                     .toInt(),
                 0);
    }

    // Each reply of the licence parser is kept in its own file of the reply folder; a reply
    // without a licence number, and a domain without a public-buyers company, are said and make
    // no bidder (the first keeps the scan like an unread one). The server adds bidders to the
    // session's own buyer domain only.
    void walkInBidderSaysWhyNone()
    {
        const qint64 auction = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                     "VALUES (%1, 'BO-WHY', trunc(sysdate()) + interval '11 hours')")
                                          .arg(m_pool));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        auto dm = dataModule(false);
        TfrmBuyerSignIn desk(nullptr, dm.get());
        // The request function below holds a reference to this variable, so replacing Body is
        // enough to change the next reply.
        TLicenseAnswer answer{200, QStringLiteral("OK"), QByteArray(), QString()};
        ScriptedInteraction user;
        user.answer(QString(), true);
        user.answer(QStringLiteral("Scan Driver License Barcode"), QStringLiteral("why scan"));
        desk.Beep = [] {};
        desk.LicenseParserUrl = [] { return QUrl(QStringLiteral("https://parser.test/parse")); };
        desk.SendLicense = [&answer](const QUrl &, const QByteArray &) { return answer; };
        desk.LicenseReplyFolder = [&folder]() -> QString { return folder.path() + QLatin1Char('/'); };
        desk.SetAuctionId(auction);
        for (TAstaClientDataSet *rows : {desk.adsMaster, desk.adsRegister, desk.adsCheckBidderBadge, desk.adsAllBuyers})
            rows->SetConnection(dm->DataConnection());
        desk.RefreshRegister();
        // Counts by the licence number of the second reply, the one complete enough to make a
        // bidder.
        const auto bidders = [this] {
            return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox WHERE driver_license = 'Z900-1'")).toInt();
        };

        // The reply is well formed and has a name, but its licence number is null. This must be
        // reported as a parsing error, and the reply is stored in a file all the same.
        answer.Body = R"({"driversLicense":null,"firstName":"Nora","lastName":"Nolicence","address":"1 Elm St"})";
        desk.SignInPublicBidderByLicense();
        QVERIFY2(desk.LastLicenseReplyFile.startsWith(folder.path() + QStringLiteral("/drlicparser_")), qPrintable(desk.LastLicenseReplyFile));
        QVERIFY(desk.LastLicenseReplyFile.endsWith(QStringLiteral(".txt")));
        QCOMPARE(LoadTextFile(desk.LastLicenseReplyFile).toUtf8(), answer.Body);

        // Takes away the mark of the public-buyers company for one sign-in. It is put back right
        // after the call and before the next check, so a failed comparison cannot leave the shared
        // company changed.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET company_type_id = NULL WHERE id = %1").arg(m_public)));
        answer.Body = R"({"driversLicense":"Z900-1","firstName":"Pia","lastName":"Public","address":"2 Elm St"})";
        desk.SignInPublicBidderByLicense();
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET company_type_id = 12 WHERE id = %1").arg(m_public)));
        // LastLicenseReplyFile now gives the second reply, so the second sign-in has stored its
        // own answer.
        QCOMPARE(LoadTextFile(desk.LastLicenseReplyFile).toUtf8(), answer.Body);

        const QStringList errors = ShownOf(user, {QStringLiteral("error"), QStringLiteral("warn")});
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors.at(0), QStringLiteral("Driver License Parsing Error:\nThe reply holds no driver license number."));
        QVERIFY2(errors.at(1).contains(QStringLiteral("no public buyers company")), qPrintable(errors.at(1)));
        QCOMPARE(ShownOf(user, {QStringLiteral("inform")}), QStringList());
        QCOMPARE(bidders(), 0);
        // Both sign-ins used the same scan text, so a count of 1 means that just one was kept: the
        // reply without a number counts as unread, the one without a company does not.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_bad_dr_lics WHERE driver_license_barcode = 'why scan'"))
                     .toInt(),
                 1);

        // The server's own word on both, and on another domain.
        QSqlQuery direct(m_session);
        // The licence goes in with its own quotes and the domain as a number, so one text serves
        // the blank licence, the stranger and the valid call.
        const QString call = QStringLiteral("SELECT iorgboxid FROM quendrix.pl_add_public_bidder('Pia Public', '', '', '', '', '', %1, %2)");
        // Two spaces count as an empty licence number for the server.
        QVERIFY(!direct.exec(call.arg(QStringLiteral("'  '")).arg(m_domain)));
        QVERIFY2(direct.lastError().text().contains(QStringLiteral("driver license number is empty")), qPrintable(direct.lastError().text()));
        // The stranger names this domain in the call and is refused, so the server does not go by
        // the domain it is handed alone.
        QCOMPARE(asStranger(call.arg(QStringLiteral("'Z900-1'")).arg(m_domain)), -1);
        QCOMPARE(bidders(), 0);
        // The same call from a session of the domain itself succeeds and gives the new id, which
        // shows that the refusals before it were not due to the other arguments.
        QVERIFY(direct.exec(call.arg(QStringLiteral("'Z900-1'")).arg(m_domain)) && direct.next());
        QVERIFY(direct.value(0).toLongLong() > 0);
        QCOMPARE(bidders(), 1);
    }
};

} // namespace tst_partysessions_db

// Supplies main with the application object the windows need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_partysessions_db::TestPartySessionsDb)
#include "tst_partysessions_db.moc"
