// The buyer side against the database: the sign-in check of a bidder, badges that keep their
// check number with one valid badge per person, logins that go with their last person, the
// Buyers list's finds and sub-filters, and the sign-in desk.
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "accounting/buyerpayments.h"
#include "accounting/companyaccounts.h"
#include "parties/buyereditor.h"
#include "parties/buyerpages.h"
#include "parties/buyers.h"
#include "parties/buyersignin.h"
#include "parties/buyerorgbox.h"
#include "printing/dialogs/selectdialogs.h"
#include "frame/dialogs/mruprompt.h"
#include "printing/dialogs/filterdialog.h"
#include "clicktab.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "shownmenu.h"
#include "documenthost.h"
#include "scriptedkinds.h"
#include "badgeprintrecorder.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include "common/messages.h"
#include "accountingrecorder.h"
#include "frame/datamodule/filestore.h"
#include "printing/dialogs/fieldchooser.h"
#include "printing/routing/usagesetting.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabWidget>
#include <QScopeGuard>
#include <QDialog>
#include <QGroupBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <set>

namespace tst_buyers_db {

namespace {

// Runs the editor on the key and the step once it shows; the step closes it.
template<class Editor>
void runOnce(Editor &editor, const QVariant &key, const std::function<void()> &step)
{
    // The watcher is told of dialogs as they come up while Execute runs modally. Comparing against
    // the address of the editor keeps the step from being started by some other dialog. There is
    // no once guard as in entityEditorAndBadges, so a step should not open a real message box that
    // brings the editor back; the tests using this helper script the user's answers with
    // ScriptedInteraction instead.
    ModalWatcher watcher;
    watcher.onDialog = [&](QWidget *dialog) {
        // The step is queued with a zero timer instead of being called here, so it runs from the
        // editor's own event loop after the showing is finished. The editor is the timer's context
        // object, so a pending step is dropped if the editor is destroyed first.
        if (dialog == &editor)
            QTimer::singleShot(0, &editor, step);
    };
    // Execute blocks until the step closes the editor; a step that leaves it open would hang the
    // test. An existing key goes with false here, while the tests that create a record pass an
    // empty QVariant and true.
    editor.Execute(key, false);
}

// Finds a sub-filter entry by its exact caption, case included, among the children of the popup.
// The first match is returned and a missing caption gives nullptr, so a caption changed in the
// menu has to be changed in the tests as well.
TSubFilterMenuItem *subFilter(TfrmBuyers &list, const QString &caption)
{
    const QList<TSubFilterMenuItem *> items = list.popSubFilter->findChildren<TSubFilterMenuItem *>();
    for (TSubFilterMenuItem *item : items) {
        if (item->text() == caption)
            return item;
    }
    return nullptr;
}

// The ids of the rows the list shows (loaded and not filtered out).
std::set<qint64> shownIds(TfrmBuyers &list)
{
    // A set makes the result independent of the list's sort order and lets a test compare it with
    // a literal set of expected bidders.
    std::set<qint64> ids;
    // The column is looked up once, before the loop, because CellValue reads by row and column
    // index. Reading this way leaves the current record of the dataset where it was.
    const int id = list.adsMaster->FieldByName(QStringLiteral("ID"))->Index();
    // RecordCount covers the loaded rows, also those the client filter hides, so each row still
    // has to be put to RowPassesFilter. buyersListFinds relies on the difference: after a client
    // find RecordCount is unchanged while this set shrinks to one id.
    for (int row = 0; row < list.adsMaster->RecordCount(); ++row) {
        if (list.RowPassesFilter(row))
            ids.insert(list.adsMaster->CellValue(row, id).toLongLong());
    }
    return ids;
}

} // namespace

// Drives the real forms on a real database and reads the outcome back by SQL. Qt Test runs the
// slots in declaration order after initTestCase, and they share the domain, pool, auction and
// bidders made there, so a test sees what earlier ones left behind. Tests therefore either make
// rows of their own, put changed fixture values back, or clear what they depend on. The forms'
// dialogs run modally: a watcher callback or a scripted answer must be in place before the call
// that opens them.
class TestBuyersDb : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and kept for the whole run. The tests take their direct SQL, the
    // shared connection and the extra clerk sessions from it, so nothing here may be used before
    // initTestCase has filled it.
    std::unique_ptr<TestDb> m_db;
    // The ids stay 0 until initTestCase has inserted the rows. The pool and the two companies of
    // the main domain hang on this one, and session() makes it the buyer domain of the signed-in
    // user.
    int m_domain = 0;
    // Holds the foreign company and its bidder, which the finds of the main domain must not list
    // and the sign-in desk must turn away.
    int m_otherDomain = 0;
    int m_pool = 0;
    // An auction of today at ten o'clock. The time matters to todaysPaddlesNameTheirAuction, where
    // it has to sort before an auction at eighteen o'clock.
    int m_auction = 0;
    qint64 m_acme = 0;     // company of the domain, with auto delivery
    qint64 m_best = 0;     // company of the domain, an alarm message
    qint64 m_foreign = 0;  // company of the other domain
    // Bidder ids by name, filled by bidder(). A name inserted twice keeps the later id, and
    // value() gives 0 for a name that is not there, so a misspelt name turns into a query for id 0
    // and not into an error.
    QHash<QString, qint64> m_bidders;

    // Appends RETURNING id to the statement, so the text must be one INSERT into a table with an
    // id column, with no RETURNING of its own and no closing semicolon. The id the database really
    // stored comes back, which the badge test uses to see that a sent id was replaced.
    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // Adds a person of type 6 to the company and remembers the id under the name. The name is
    // pasted between quotes, so it must not contain an apostrophe, nor a marker such as %3, which
    // the later arg() would fill in.
    qint64 bidder(const QString &name, qint64 company, int active = 1)
    {
        const qint64 id = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, active) "
                                                "VALUES (%1, 6, '%2', %3)")
                                     .arg(company)
                                     .arg(name)
                                     .arg(active));
        m_bidders.insert(name, id);
        return id;
    }

    // Gives a data module the identity the forms work under. It has to run before a form is handed
    // the module, because the forms take the pool, the buyer domain and the active auction from
    // the session.
    void session(Dm &dm) const
    {
        // The session is copied, changed and set back as a whole, so the members not named here
        // keep their values. Tests that need another pool name or printer usage repeat the same
        // three steps afterwards.
        TSession s = dm.Session;
        s.PoolId = m_pool;
        s.BuyerDomainId = m_domain;
        s.ActiveAuctionId = m_auction;
        dm.SetSession(s);
        dm.DataAccessEnabled = true;
    }

    // The desk on the test auction with its register list read.
    void openRegister(TfrmBuyerSignIn &desk, Dm &dm) const
    {
        // The auction and the connection come first, since the refresh reads the register of that
        // auction over that connection. Tests that also process bidders connect further datasets
        // and write these steps out themselves.
        desk.SetAuctionId(m_auction);
        desk.adsRegister->SetConnection(dm.DataConnection());
        desk.RefreshRegister();
    }

    // The column text is pasted into the SELECT, so it may be any SQL expression over the bidder's
    // row in the shared auction: a plain column, nvl(guests, 0), or a whole condition as in
    // signInDesk. With count(*) the answer is 0 for an unregistered bidder, where a plain column
    // would find no row.
    QVariant registerValue(const QString &name, const QString &column)
    {
        return m_db->value(QStringLiteral("SELECT %1 FROM quendrix.pl_auction_buyers WHERE auction_id = %2 AND buyer_id = %3")
                               .arg(column)
                               .arg(m_auction)
                               .arg(m_bidders.value(name)));
    }

private Q_SLOTS:
    // Qt Test calls this once before the other slots. The inserts follow the references between
    // the tables: domains, then the pool, its auction, the companies, their bidders and at last
    // the register rows, each using ids the earlier inserts returned.
    void initTestCase()
    {
        // Redirects Qt's standard paths to test locations, so files and settings stored through
        // them do not land among the user's own. It must come before anything asks for such a
        // path.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Buyers Test')")));
        m_otherDomain = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Other Buyers')")));
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id) "
                                           "VALUES ('BT', 'Buyers Test Pool', %1)")
                                .arg(m_domain)));
        // trunc(sysdate()) is midnight of the database's current day, so the auction is at 10:00
        // today whenever the tests run.
        m_auction = int(insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                              "VALUES (%1, 'BT-TODAY', trunc(sysdate()) + interval '10 hours')")
                                   .arg(m_pool)));
        // This company has auto delivery and no alarm, so a sign-in of its active bidders raises
        // no warning. autoDeliveryFindsSplitTheList expects its bidders on the side that has auto
        // delivery.
        m_acme = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, auto_delivery) "
                                       "VALUES (%1, '7001', 'Acme Salvage', 1, 1)")
                            .arg(m_domain));
        // The alarm text makes the sign-in check of this company's bidder answer with a warning,
        // which signInDesk needs for its question. Auto delivery is left out, which puts the
        // bidder on the other side of the auto delivery finds.
        m_best = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, manual_alarm) "
                                       "VALUES (%1, '7002', 'Best Autos', 1, 'Call the office')")
                            .arg(m_domain));
        // The name also contains "Acme", so a find for that word would hit it too. What keeps it
        // out of the result is the domain alone.
        m_foreign = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, auto_delivery) "
                                          "VALUES (%1, '7003', 'Acme Abroad', 1, 1)")
                               .arg(m_otherDomain));
        // Two of these names are used for special states: the second bidder is inactive and gets
        // refused at sign-in, and the one of the foreign company belongs to another domain. The
        // three whose names speak of online, yesterday and today get register rows below; the
        // others start unregistered.
        bidder(QStringLiteral("Ann Acme"), m_acme);
        bidder(QStringLiteral("Ivan Idle"), m_acme, 0);
        bidder(QStringLiteral("Bob Best"), m_best);
        bidder(QStringLiteral("Olga Online"), m_acme);
        bidder(QStringLiteral("Yuri Yesterday"), m_acme);
        bidder(QStringLiteral("Tina Today"), m_acme);
        bidder(QStringLiteral("Fred Foreign"), m_foreign);
        // Three ways of being registered: online without a check-in, checked in yesterday, and
        // checked in a minute ago. The minute gives signInDesk room to tell an untouched check-in
        // from a new one, since it asks for a time more than thirty seconds back. The paddles 301
        // to 303 are fixed because other tests expect 301 and 303 in printed or shown text.
        QVERIFY(m_db->exec(QStringLiteral(
                               "INSERT INTO quendrix.pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder, checkin_date) "
                               "VALUES (%1, %2, 301, 1, NULL), (%1, %3, 302, 0, trunc(sysdate()) - interval '1 day'), "
                               "(%1, %4, 303, 0, sysdate() - interval '1 minute')")
                               .arg(m_auction)
                               .arg(m_bidders.value(QStringLiteral("Olga Online")))
                               .arg(m_bidders.value(QStringLiteral("Yuri Yesterday")))
                               .arg(m_bidders.value(QStringLiteral("Tina Today")))));
    }

    // The sign-in check by the bidder's state: 2 refuses, 1 warns, 0 lets in.
    void bidderBadgeCheck_data()
    {
        // The setup holds the markers {b} and {c} because the bidder and company exist only once
        // the row runs; the test puts their ids in.
        QTest::addColumn<QString>("setup"); // statements on bidder {b} of company {c}
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing to say") << "" << 0 << "OK";
        QTest::newRow("alarm message") << "UPDATE quendrix.pl_company SET manual_alarm = 'Stop' WHERE id = {c}" << 1 << "Alarm: Stop";
        // The licence rows use object type 1 with the company's id and object type 2 with the
        // bidder's. An expired licence of either one gives the same warning, and the two days'
        // distance keeps the result clear of the change of day.
        QTest::newRow("company licence expired")
            << "INSERT INTO quendrix.pl_license (object_id, object_type, expiration_date) VALUES ({c}, 1, sysdate() - interval '2 days')"
            << 1 << "License expired";
        QTest::newRow("bidder licence expired")
            << "INSERT INTO quendrix.pl_license (object_id, object_type, expiration_date) VALUES ({b}, 2, sysdate() - interval '2 days')"
            << 1 << "License expired";
        QTest::newRow("licence still valid")
            << "INSERT INTO quendrix.pl_license (object_id, object_type, expiration_date) VALUES ({b}, 2, sysdate() + interval '2 days')"
            << 0 << "OK";
        // A passed paid_thru date warns only together with a paid amount. The row after this one
        // sets the same date without an amount and expects 0 and OK, so both columns matter to the
        // check.
        QTest::newRow("dues expired") << "UPDATE quendrix.pl_orgbox SET paid_amount = 100, paid_thru = sysdate() - interval '1 day' WHERE id = {b}"
                                      << 1 << "Registration dues expired";
        QTest::newRow("no dues paid at all") << "UPDATE quendrix.pl_orgbox SET paid_thru = sysdate() - interval '1 day' WHERE id = {b}"
                                             << 0 << "OK";
        // The pool is found by its code inside the statement, since the setup has markers for the
        // bidder and the company but none for the pool.
        QTest::newRow("unpaid purchase")
            << "INSERT INTO quendrix.pl_inventory (pool_id, buyer_id, sale_date) SELECT id, {b}, sysdate() FROM quendrix.pl_pool WHERE code = 'BT'"
            << 1 << "Has unpaid purchases";
        QTest::newRow("bidder inactive") << "UPDATE quendrix.pl_orgbox SET active = 0 WHERE id = {b}" << 2 << "Bidder is not active";
        // Two findings at once: the alarm alone would be a warning with status 1, the inactive
        // company refuses with 2. The refusal must win, and the reason must be the refusal's and
        // not the alarm's.
        QTest::newRow("company inactive, with an alarm")
            << "UPDATE quendrix.pl_company SET active = 0, manual_alarm = 'Stop' WHERE id = {c}" << 2 << "Buyer company is not active";
    }

    void bidderBadgeCheck()
    {
        QFETCH(QString, setup);
        QFETCH(int, status);
        QFETCH(QString, reason);
        // Each data row gets a fresh company and person, so what one setup changes cannot
        // influence the next row. They are not put into m_bidders.
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) "
                                                     "VALUES (%1, 'CHK', 'Check Co')")
                                          .arg(m_domain));
        const qint64 person = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Chuck')")
                                         .arg(company));
        // An empty setup means the untouched company and person are checked, so no statement is
        // run. The markers are replaced on a copy, and both may occur several times in a setup.
        if (!setup.isEmpty())
            QVERIFY2(m_db->exec(QString(setup).replace(QStringLiteral("{b}"), QString::number(person))
                                    .replace(QStringLiteral("{c}"), QString::number(company))),
                     qPrintable(m_db->error()));
        // The function answers one row with a status and a description. The common part of the
        // query is kept here, and the two columns are then read with a call each.
        const QString call = QStringLiteral("FROM quendrix.pl_check_bidder_badge(%1, %2)").arg(person).arg(m_auction);
        QCOMPARE(m_db->value(QStringLiteral("SELECT iregstatus ") + call).toInt(), status);
        QCOMPARE(m_db->value(QStringLiteral("SELECT sregdesc ") + call).toString(), reason);
    }

    void unknownBidderOrAuctionIsRefused()
    {
        // The id -5 stands for a bidder that does not exist while the auction is real; the next
        // call turns it around. Testing the sides apart shows that either one missing is enough
        // for the refusal with status 2.
        QCOMPARE(m_db->value(QStringLiteral("SELECT iregstatus FROM quendrix.pl_check_bidder_badge(-5, %1)").arg(m_auction)).toInt(), 2);
        QCOMPARE(m_db->value(QStringLiteral("SELECT iregstatus FROM quendrix.pl_check_bidder_badge(%1, -5)")
                                 .arg(m_bidders.value(QStringLiteral("Ann Acme"))))
                     .toInt(),
                 2);
    }

    // Whatever the client sends, the database gives the id and check number, keeps the check
    // number, and leaves one valid badge per person after any badge action.
    void badgesKeepTheirCheckAndOneIsValid()
    {
        // A person made for this test, so that the badges of the shared bidders are left alone.
        const qint64 person = bidder(QStringLiteral("Bea Badge"), m_acme);
        // The id and the check number sent here are meant to be ignored. RETURNING id reports the
        // id that was really stored, which is why the next line can compare it with the one sent.
        const qint64 first = insert(QStringLiteral("INSERT INTO quendrix.pl_badge (id, orgbox_id, valid, hash) "
                                                   "VALUES (999999, %1, 1, 12345)")
                                        .arg(person));
        QVERIFY(first != 999999);
        const qint64 check = m_db->value(QStringLiteral("SELECT hash FROM quendrix.pl_badge WHERE id = %1").arg(first)).toLongLong();
        // The changed number stays within five digits and is sure to differ: 12345 becomes 12346
        // and 99999 wraps to 0. The statement itself has to succeed; it is the stored value that
        // must not move.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_badge SET hash = %1 WHERE id = %2").arg((check + 1) % 100000).arg(first)));
        QCOMPARE(m_db->value(QStringLiteral("SELECT hash FROM quendrix.pl_badge WHERE id = %1").arg(first)).toLongLong(), check);

        // Joins the ids of the valid badges into one text. Comparing it with a single id proves
        // two things together: which badge is valid and that no second one is, for two valid
        // badges would read like "12,13".
        const auto valid = [this, person] {
            return m_db->value(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM quendrix.pl_badge "
                                              "WHERE orgbox_id = %1 AND valid = 1")
                                   .arg(person))
                .toString();
        };
        // New Card: the new badge alone is valid, even without the statement that voids the others.
        const qint64 second = insert(QStringLiteral("INSERT INTO quendrix.pl_badge (orgbox_id, valid) VALUES (%1, 1)").arg(person));
        QCOMPARE(valid(), QString::number(second));
        // Enable: the chosen badge becomes the only valid one.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_badge SET valid = decode(id, %1::bigint, 1, 0) WHERE orgbox_id = %2")
                               .arg(first)
                               .arg(person)));
        // The statement before touches both badges at once, writing 1 to the chosen one and 0 to
        // the other. The rule of one valid badge must hold for the end result and not trip over
        // the rows in between.
        QCOMPARE(valid(), QString::number(first));
        // Here the second badge is enabled with nothing said about the first, so it is the
        // database that has to take the validity from the first one.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_badge SET valid = 1 WHERE id = %1").arg(second)));
        QCOMPARE(valid(), QString::number(second));
    }

    // A login goes with the last person who uses it, however the link goes.
    void loginGoesWithItsLastPerson()
    {
        // One login shared by two people. The test takes the people away in different ways, the
        // first by clearing the link and the second by deleting the person.
        const qint64 login = insert(QStringLiteral("INSERT INTO quendrix.pl_login_info (domain_id, login_name) VALUES (%1, 'shared')")
                                        .arg(m_domain));
        const qint64 one = bidder(QStringLiteral("Lou One"), m_acme);
        const qint64 two = bidder(QStringLiteral("Lou Two"), m_acme);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET login_info_id = %1 WHERE id IN (%2, %3)")
                               .arg(login)
                               .arg(one)
                               .arg(two)));
        // Counts by id, so the answer does not depend on the login's name, which another login
        // could carry.
        const auto exists = [this, login] {
            return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_login_info WHERE id = %1").arg(login)).toInt() == 1;
        };
        // After this the second person still uses the login, so it has to survive; a rule that
        // removed it on the first unlinking would fail here.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET login_info_id = NULL WHERE id = %1").arg(one)));
        QVERIFY(exists());
        // Deleting the person, with no update of the link before it, must also take the login
        // along, because nobody is left who uses it.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_orgbox WHERE id = %1").arg(two)));
        QVERIFY(!exists());
        // The name check: a name is free once its login is gone, taken while another has it.
        const qint64 other = insert(QStringLiteral("INSERT INTO quendrix.pl_login_info (domain_id, login_name) VALUES (%1, 'taken')")
                                        .arg(m_domain));
        // The id is not needed; the row is there so that the name "taken" belongs to a login.
        Q_UNUSED(other)
        QCOMPARE(m_db->value(QStringLiteral("SELECT iresult FROM quendrix.pl_check_login_info(%1, 'shared', 'x')").arg(one)).toInt(), 1);
        // The result is 1 for a free name and 0 for one in use. Blanks around the name and
        // capitals make no difference, so " TAKEN " collides with the stored "taken".
        QCOMPARE(m_db->value(QStringLiteral("SELECT iresult FROM quendrix.pl_check_login_info(%1, ' TAKEN ', 'x')").arg(one)).toInt(), 0);
    }

    // The tab opens empty; a find then spans the whole buyer domain (and a typed wildcard is
    // a plain character); under "Active Buyers" the same find filters the loaded rows, and
    // "Find Buyers..." empties the list again.
    void buyersListFinds()
    {
        // The data module with its session comes before the list, because the list's finds are
        // limited to the buyer domain the session names.
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyers list;
        list.SetDataModule(&dm);
        list.FormActivate();
        QVERIFY(list.adsMaster->Active());
        QCOMPARE(list.adsMaster->RecordCount(), 0);
        QCOMPARE(list.btnSubFilter->text(), QStringLiteral("Find Buyers..."));
        QVERIFY(list.ServerFindMode());

        // Find 201 looks at the company name: Ivan Idle is found although his own name has no
        // "acme" in it. He is inactive as well, so this find does not restrict itself to active
        // bidders.
        list.ApplyMenuFilter(201, QStringLiteral("acme"));
        const std::set<qint64> acme = shownIds(list);
        QVERIFY(acme.count(m_bidders.value(QStringLiteral("Ann Acme"))));
        QVERIFY(acme.count(m_bidders.value(QStringLiteral("Ivan Idle"))));
        QVERIFY(!acme.count(m_bidders.value(QStringLiteral("Bob Best"))));
        QVERIFY(!acme.count(m_bidders.value(QStringLiteral("Fred Foreign")))); // another domain
        // As a wildcard the percent sign would match every bidder of the domain. Zero rows show
        // that it was searched for as a character.
        list.ApplyMenuFilter(202, QStringLiteral("%"));
        QCOMPARE(list.adsMaster->RecordCount(), 0);

        TSubFilterMenuItem *active = subFilter(list, QStringLiteral("Active Buyers"));
        QVERIFY(active);
        // Choosing a sub-filter leaves the server-find mode, and from then on the same menu finds
        // work on the rows already loaded.
        list.SubFilterClick(active);
        QVERIFY(!list.ServerFindMode());
        // Remembered to show below that the client find loads nothing new. The fixture alone has
        // five active bidders in the domain, which is where the lower limit in the next line comes
        // from.
        const int loaded = list.adsMaster->RecordCount();
        QVERIFY(loaded >= 5);
        // The flags show as check boxes, not as 1 and 0.
        for (const char *flag : {"COMPANY_ACTIVE", "ACTIVE", "HAS_WEB_LOGIN", "OWNER"}) {
            // The grid column is found by field name, since its place depends on the layout. A
            // flag counts as a check box when the cell has a check state and an empty text.
            const QModelIndex cell = list.gridMain->model()->index(0, list.gridMain->ColumnOfField(QLatin1String(flag)));
            QVERIFY2(cell.data(Qt::CheckStateRole).isValid(), flag);
            QVERIFY2(cell.data(Qt::DisplayRole).toString().isEmpty(), flag);
        }
        list.ApplyMenuFilter(201, QStringLiteral("best"));
        // An unchanged record count together with a single shown id tells a client filter from a
        // new query, which would have loaded fewer rows.
        QCOMPARE(list.adsMaster->RecordCount(), loaded); // filtered on the client
        QCOMPARE(shownIds(list), std::set<qint64>{m_bidders.value(QStringLiteral("Bob Best"))});

        // "Find Buyers..." asks nothing: it empties the list, and the next find goes to the
        // server, over the whole buyer domain.
        ScriptedInteraction user;
        // The scripted user records questions in its asked list, so the empty list in the next
        // line shows that the entry opened no prompt.
        list.SubFilterClick(subFilter(list, QStringLiteral("Find Buyers...")));
        QCOMPARE(user.asked, QStringList());
        QVERIFY(list.ServerFindMode());
        QCOMPARE(list.adsMaster->RecordCount(), 0);
        list.ApplyMenuFilter(201, QStringLiteral("best"));
        QCOMPARE(shownIds(list), std::set<qint64>{m_bidders.value(QStringLiteral("Bob Best"))});
    }

    // "Contact Method..." offers the methods sorted and also takes one typed in.
    void contactMethodFindTakesAPickOrATypedValue()
    {
        // The contact method belongs to the company, so the company is reached through this bidder
        // with a subselect that the statements below share.
        const qint64 ann = m_bidders.value(QStringLiteral("Ann Acme"));
        const QString company = QStringLiteral("(SELECT company_id FROM quendrix.pl_orgbox WHERE id = %1)").arg(ann);
        // Kept to be put back at the end. An empty text is restored as NULL, so a company without
        // a method does not end up with an empty one.
        const QString before = m_db->value(QStringLiteral("SELECT contact_method FROM quendrix.pl_company WHERE id = ") + company).toString();
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET contact_method = 'Phone' WHERE id = ") + company));
        // QVERIFY and QCOMPARE leave the function when they fail. The guard restores the shared
        // company on those ways out too.
        const auto restore = qScopeGuard([&] {
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET contact_method = %1 WHERE id = %2")
                           .arg(before.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(before), company));
        });
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyers list;
        list.SetDataModule(&dm);
        list.FormActivate();
        QStringList offered;
        bool editable = false;
        ModalWatcher watcher;
        // Runs while the find is waiting in its prompt: it notes what is offered, types a value
        // and presses OK. A failed QVERIFY in here leaves only this callback and not the test,
        // though the failure is still recorded.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *prompt = qobject_cast<TdlgMRUPrompt *>(dialog);
            QVERIFY(prompt);
            for (int i = 0; i < prompt->cboLookup->count(); ++i)
                offered << prompt->cboLookup->itemText(i);
            editable = prompt->cboLookup->isEditable();
            // Whatever the prompt starts with is removed, so the search text consists of the typed
            // keys alone. The blanks around "Phone" must not keep the find from matching the
            // stored value.
            prompt->cboLookup->lineEdit()->clear();
            QTest::keyClicks(prompt->cboLookup->lineEdit(), QStringLiteral(" Phone "));
            QTest::mouseClick(prompt->btnOk, Qt::LeftButton);
        };
        auto *find = list.findChild<QAction *>(QStringLiteral("itmFind204"));
        QVERIFY(find);
        // The trigger returns after the prompt was closed and the find was made, so the variables
        // the callback filled can be checked right after it.
        find->trigger();
        // "Phone" is not among the offered methods. The find below therefore works on a value that
        // could not have been picked from the list.
        QCOMPARE(offered, (QStringList{"EMail", "FAX", "Mail", "None"}));
        QVERIFY(editable);
        // The buyers of the company with that method, and no other.
        const std::set<qint64> found = shownIds(list);
        QVERIFY(found.count(ann));
        // The bidder being found is not enough: the loop goes through the shown rows and wants the
        // searched method in each of them, which catches a find that returns too much.
        const int method = list.adsMaster->FieldByName(QStringLiteral("CONTACT_METHOD"))->Index();
        const int id = list.adsMaster->FieldByName(QStringLiteral("ID"))->Index();
        for (int row = 0; row < list.adsMaster->RecordCount(); ++row)
            if (found.count(list.adsMaster->CellValue(row, id).toLongLong()))
                QCOMPARE(list.adsMaster->CellValue(row, method).toString(), QStringLiteral("Phone"));
    }

    // Each date find of the "Dates" menu asks a date range in the filter dialog, both dates
    // starting at today; the rows whose date lies between the two chosen dates, both included,
    // are listed, from the whole buyer domain.
    void dateFindsListTheRangeChosen_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("from"); // days from today
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("shown");
        // The expected names are written in alphabetical order, because the test sorts the shown
        // names before it compares. A bidder's own dates concern one person, the company's dates
        // both people of the company.
        const QStringList dina{QStringLiteral("Dina Dates")};
        const QStringList company{QStringLiteral("Dina Dates"), QStringLiteral("Dirk Dates")};
        // The bidder's payment date is ten days back at nine o'clock, inside the range from twelve
        // to eight days back. The rows after it narrow that range down to its edges.
        QTest::newRow("bidder paid on") << "Bidder Paid On Date" << -12 << -8 << dina;
        // From and to are the same day. The stored time of nine o'clock lies after midnight of
        // that day, so the end of the range has to cover the whole day for the row to be found.
        QTest::newRow("bidder paid on, both ends the date") << "Bidder Paid On Date" << -10 << -10 << dina;
        // The range starts nine days back and the payment was made ten days back, so the day
        // before the range must be left out.
        QTest::newRow("bidder paid on, a day too late") << "Bidder Paid On Date" << -9 << 0 << QStringList();
        // The paid-until date is midnight ten days ahead, exactly the start of the range, which
        // shows that the first day is included.
        QTest::newRow("bidder paid until") << "Bidder Paid Until Date" << 10 << 12 << dina;
        // The company paid twenty days back, and that is the last day of the range. Both bidders
        // of the company are expected, as the date is the company's.
        QTest::newRow("company paid on") << "Buyer Paid On Date" << -25 << -20 << company;
        // The company's date is twenty days ahead with fifteen hours added, and the range ends on
        // that twentieth day. Comparing with the bare end date would lose the row because of its
        // time of day.
        QTest::newRow("company paid until") << "Buyer Paid Until Date" << 19 << 20 << company;
    }
    void dateFindsListTheRangeChosen()
    {
        QFETCH(QString, item);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, shown);
        // The rows are made by whichever data row runs first and reused by the later ones. Finding
        // the name in m_bidders is the sign that they exist.
        if (!m_bidders.contains(QStringLiteral("Dina Dates"))) {
            const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, paid_date, "
                                                         "paid_thru) VALUES (%1, '7009', 'Dates Co', 1, trunc(sysdate()) - 20, "
                                                         "trunc(sysdate()) + 20 + interval '15 hours')")
                                              .arg(m_domain));
            const qint64 dina = bidder(QStringLiteral("Dina Dates"), company);
            bidder(QStringLiteral("Dirk Dates"), company);
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET paid_date = trunc(sysdate()) - 10 + interval '9 hours', "
                                              "paid_thru = trunc(sysdate()) + 10 WHERE id = %1")
                                   .arg(dina)));
        }
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyers list;
        list.SetDataModule(&dm);
        list.FormActivate();
        // Looks for the entry inside the "Dates" submenu by its text, so an entry of the same name
        // elsewhere in the menu is not taken. It stays null when nothing matches, which the check
        // after the loop reports.
        QAction *find = nullptr;
        for (QAction *entry : list.PopMenu->actions()) {
            if (entry->menu() && entry->text() == QLatin1String("Dates")) {
                for (QAction *date : entry->menu()->actions())
                    find = date->text() == item ? date : find;
            }
        }
        QVERIFY(find);
        // The ranges are counted from the client's date while the stored dates were counted from
        // the database's sysdate(), so the two clocks have to agree on the day.
        const QDate today = QDate::currentDate();
        QString caption;
        int page = -1;
        QList<QDate> preset;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *shownDialog) {
            auto *dialog = qobject_cast<TdlgFilter *>(shownDialog);
            QVERIFY(dialog);
            caption = dialog->windowTitle();
            page = dialog->PageControl->currentIndex();
            // The dates are read before they are overwritten below; the order matters because the
            // test also checks what the dialog proposes.
            preset = {dialog->dtpFrom5->date(), dialog->dtpTo5->date()};
            dialog->dtpFrom5->setDate(today.addDays(from));
            dialog->dtpTo5->setDate(today.addDays(to));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        };
        find->trigger();
        // No message box may have come up on the way, for instance to complain about the range,
        // before the dialog's caption, page and dates are looked at.
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(caption, QStringLiteral("Filter Dialog"));
        QCOMPARE(page, int(TdlgFilter::fkDateRange));
        QCOMPARE(preset, (QList<QDate>{today, today}));
        QStringList names;
        const int name = list.adsMaster->FieldByName(QStringLiteral("NAME"))->Index();
        // The names are taken from the rows that pass the list's filter and sorted, so the test
        // says who is listed and nothing about the order.
        for (int row = 0; row < list.adsMaster->RecordCount(); ++row) {
            if (list.RowPassesFilter(row))
                names << list.adsMaster->CellValue(row, name).toString();
        }
        names.sort();
        QCOMPARE(names, shown);
    }

    // Clicks through the whole sub-filter menu and collects the failures, so one run names every
    // entry that does not work. Afterwards the two on-account entries are checked for their sign.
    void everySubFilterRunsAndOnAccountSplitsBySign()
    {
        const qint64 ivan = m_bidders.value(QStringLiteral("Ivan Idle"));
        // The positive amount is on a company and the negative one on a person. The two filters
        // below must therefore look at both places to find one bidder each.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET on_account = 50 WHERE id = %1").arg(m_best)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET on_account = -20 WHERE id = %1").arg(ivan)));
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyers list;
        list.SetDataModule(&dm);
        // A date prompt is answered with the date it offers.
        list.PromptSubFilter = [](int, const QString &, const QString &start, const QString &) {
            // An entry that offers no start value is answered with "1", so a number prompt also
            // gets something that can be put into its query.
            return std::optional<QString>(start.isEmpty() ? QStringLiteral("1") : start);
        };
        list.FormActivate();
        QStringList failed;
        const QList<TSubFilterMenuItem *> items = list.popSubFilter->findChildren<TSubFilterMenuItem *>();
        int run = 0;
        for (TSubFilterMenuItem *item : items) {
            // Separators and entries without a filter text run no query of their own, so they are
            // neither clicked nor counted.
            if (item->isSeparator() || item->FilterText.isEmpty())
                continue;
            ++run;
            // A new watcher for each entry keeps the texts of its message boxes apart, so a
            // failure is reported with the message that belongs to it.
            ModalWatcher watcher;
            // An exception is noted and the loop goes on, so a single bad entry does not hide the
            // ones behind it.
            try {
                list.SubFilterClick(item);
            } catch (const std::exception &e) {
                failed << item->text() + QStringLiteral(": ") + QString::fromUtf8(e.what());
            }
            // A query that fails leaves the dataset closed. It is opened again with a condition
            // that holds for every row, so that the next entry starts from a working list and is
            // not blamed for this one.
            if (!list.adsMaster->Active()) {
                failed << item->text() + QStringLiteral(": ") + watcher.texts.join(u' ');
                list.adsMaster->SetMacro(QStringLiteral("SubFilter"), QStringLiteral("(1=1)"));
                list.adsMaster->Open();
            }
        }
        // Guards against an empty success: if the menu could not be read, no entry would fail
        // either.
        QVERIFY(run > 20);
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));

        list.SubFilterClick(subFilter(list, QStringLiteral("Has On Account > 0")));
        const std::set<qint64> positive = shownIds(list);
        list.SubFilterClick(subFilter(list, QStringLiteral("Has On Account < 0")));
        const std::set<qint64> negative = shownIds(list);
        // The amounts are cleared before the results are compared, because a failing comparison
        // leaves the function and later tests use the same company and bidder.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET on_account = NULL WHERE id = %1").arg(m_best)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET on_account = NULL WHERE id = %1").arg(ivan)));
        QCOMPARE(positive, std::set<qint64>{m_bidders.value(QStringLiteral("Bob Best"))});
        QCOMPARE(negative, std::set<qint64>{ivan});
    }

    // The Buyers toolbar's green "$" and "BFP" buttons and the grid's "A/R" popup; "Has A/R
    // Payments" lists bidders of companies with an open buyer payment, never a vendor one; a
    // company picked for a combine is combined without another question.
    void buyersButtonsPopupPaymentsAndCombine()
    {
        const qint64 pool = m_pool;
        // One open payment on the buyer side and one on the vendor side, for different companies.
        // The filter must list the first company's bidder and pass over the second company's.
        for (const auto &[company, side] : {std::pair{m_best, "BUYER"}, std::pair{m_acme, "VENDOR"}})
            QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (amount, company_id, vendor_or_buyer, pool_id) "
                                               "VALUES (10, %1, '%2', %3)")
                                    .arg(company)
                                    .arg(QLatin1String(side))
                                    .arg(pool)),
                     qPrintable(m_db->error()));
        // Two companies made for the combine, since it moves people from one into the other and
        // the shared companies must keep theirs.
        const qint64 gone = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                  "VALUES (%1, '7091', 'Gone Garage', 1)").arg(m_domain));
        const qint64 kept = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                  "VALUES (%1, '7092', 'Kept Garage', 1)").arg(m_domain));
        const qint64 gus = bidder(QStringLiteral("Gus Gone"), gone);
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyers list;
        list.SetDataModule(&dm);
        list.FormActivate();
        QStringList buttons;
        for (const char *name : {"btnBuyerPayment", "btnBFP"})
            buttons << list.findChild<QToolButton *>(QLatin1String(name))->text();
        QCOMPARE(buttons, (QStringList{QStringLiteral("$"), QStringLiteral("BFP")}));
        QStringList popup;
        const QList<QAction *> items = list.popGrid->actions();
        // The top entries of the popup are submenus, so the loop writes each title followed by its
        // contents, with a dash for a separator. An entry without a submenu would need another
        // branch here.
        for (const QAction *item : items) {
            popup << item->text();
            for (const QAction *inner : item->menu()->actions())
                popup << (inner->isSeparator() ? QStringLiteral("-") : inner->text());
        }
        QCOMPARE(popup, (QStringList{QStringLiteral("A/R"), QStringLiteral("Buyer A/R Charges..."), QStringLiteral("Buyer A/R Payments..."),
                                     QStringLiteral("-"), QStringLiteral("Buyer Payment..."), QStringLiteral("Add Buyer A/R Payment...")}));

        list.SubFilterClick(subFilter(list, QStringLiteral("Has A/R Payments")));
        QCOMPARE(shownIds(list), std::set<qint64>{m_bidders.value(QStringLiteral("Bob Best"))});
        // The payments go again, as the filter for open payments and the companies are shared with
        // the other tests.
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_buyer_payment WHERE company_id IN (%1, %2)").arg(m_best).arg(m_acme));

        list.SubFilterClick(subFilter(list, QStringLiteral("Active Buyers")));
        // The combine starts from the current row, so the list has to stand on the bidder whose
        // company is to disappear.
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), gus));
        // The watcher collects the text of message boxes. The list has to be empty after the
        // combine, which shows that choosing the company was the one thing asked.
        ModalWatcher watcher(QMessageBox::No);
        // The company picked in the select dialog is the one the bidder's company goes into.
        watcher.onDialog = [kept](QWidget *dialog) {
            auto *select = qobject_cast<TfrmIDSelect *>(dialog);
            QVERIFY(select);
            // The choice is found by the company id stored with each entry and not by its text,
            // since the texts carry more than the name.
            for (int row = 0; row < select->cmbID->count(); ++row)
                if (select->cmbID->itemData(row).toString() == QString::number(kept))
                    select->cmbID->setCurrentIndex(row);
            select->btnOk->click();
        };
        list.actCombineBuyerCompanyExecute();
        QCOMPARE(watcher.texts, QStringList());
        // The bidder now belongs to the kept company, read from the database and not from the
        // list.
        QCOMPARE(m_db->value(QStringLiteral("SELECT company_id FROM quendrix.pl_orgbox WHERE id = %1").arg(gus)).toLongLong(), kept);
    }

    // The desk's lookups list Buyer #, Bidder Name, Company Name, Active and Bidder Notes, the
    // column they are sorted by first; "Edit Buyer Info" has a button on both pages, offered on
    // the Sign In page once a bidder is shown.
    // "Edit Buyer Company..." closed with OK re-reads the company's rows one by one while the
    // company has ten people or fewer (the other rows stay as loaded); with eleven or more it
    // reads the whole list again.
    void editBuyerCompanyReadsItsRows_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<bool>("wholeList");
        // The limit lies between these two rows: ten people are still read one by one, the
        // eleventh makes the list read everything.
        QTest::newRow("ten people") << 10 << false;
        QTest::newRow("eleven people") << 11 << true;
    }
    void editBuyerCompanyReadsItsRows()
    {
        QFETCH(int, people);
        QFETCH(bool, wholeList);
        // The number of people goes into the names, giving "Reread10" and "Reread11", and into the
        // company codes. The rows of one run are thus not found by the other.
        const QString tag = QStringLiteral("Reread%1").arg(people);
        const qint64 edited = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                    "VALUES (%1, '8%2', '%3 Edited', 1)")
                                         .arg(m_domain)
                                         .arg(people)
                                         .arg(tag));
        const qint64 other = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                   "VALUES (%1, '9%2', '%3 Other', 1)")
                                        .arg(m_domain)
                                        .arg(people)
                                        .arg(tag));
        // Keeps the id of the first person added; the expression in the loop leaves it alone once
        // it is set.
        qint64 first = 0;
        for (int i = 1; i <= people; ++i) {
            const qint64 id = bidder(QStringLiteral("%1 Person %2").arg(tag).arg(i), edited);
            first = first ? first : id;
        }
        // A person of a company that is not edited but whose name carries the same tag, so the
        // find loads this row as well. It is the witness: its name tells whether the list read
        // more than the edited company.
        const qint64 stranger = bidder(QStringLiteral("%1 Stranger").arg(tag), other);
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyers list;
        list.SetDataModule(&dm);
        list.FormActivate();
        list.ApplyMenuFilter(201, tag);
        // All people of the edited company and the stranger, so 11 rows in the first run and 12 in
        // the second.
        QCOMPARE(list.adsMaster->RecordCount(), people + 1);
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), first));
        // The edit works on the selection and the current record. The record number counts from
        // one and the grid's rows from zero, hence the minus one.
        list.gridMain->clearSelection();
        list.gridMain->selectRow(list.adsMaster->RecNo() - 1);
        // Renamed meanwhile, at another desk.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET name = name || ' New' WHERE id IN (%1, %2)").arg(first).arg(stranger)));
        ModalWatcher watcher;
        // The company editor is closed with OK without a change, since OK alone has to cause the
        // reading. Any other dialog is rejected so that the test cannot hang on it.
        watcher.onDialog = [](QWidget *dialog) {
            if (auto *editor = qobject_cast<TfrmEditBuyer *>(dialog))
                QTimer::singleShot(0, editor, [editor] { QTest::mouseClick(editor->btnOk, Qt::LeftButton); });
            else
                qobject_cast<QDialog *>(dialog)->reject();
        };
        // The enabled state of the actions is worked out here by a direct call, before the test
        // asks whether editing is offered.
        list.UpdateActions();
        QVERIFY(list.actEdit->isEnabled());
        list.actEdit->trigger();
        // Locating moves the current record, which does no harm here as the edit is over. A row
        // that is gone gives an empty name and fails the comparison.
        const auto shownName = [&list](qint64 id) {
            return list.adsMaster->Locate(QStringLiteral("ID"), id) ? list.adsMaster->FieldByName(QStringLiteral("NAME"))->AsString()
                                                                   : QString();
        };
        QCOMPARE(shownName(first), QStringLiteral("%1 Person 1 New").arg(tag));
        // With ten people the stranger keeps the old name, although the database has the new one:
        // the row was not read again. With eleven the whole list was read and the name ends in "
        // New".
        QCOMPARE(shownName(stranger), QStringLiteral("%1 Stranger%2").arg(tag, wholeList ? QStringLiteral(" New") : QString()));
    }

    // The Buyers tab's Action menu: its own entries first (the combine in its submenu, the
    // managers after it), then the list's with the bidder's Add among them.
    void buyersActionMenuOrder()
    {
        // No data module is set: the menu has to be complete as soon as the list is constructed.
        TfrmBuyers list;
        // The expected order is written as one text and split at the bars, a dash standing for a
        // separator. Submenus appear by their title alone.
        QCOMPARE(ShownMenu(list.MainMenu1),
                 QStringLiteral("Edit Bidder...|Edit/Move Bidder ...|Add Buyer Company...|-|Buyer A/R Charges...|"
                                "Buyer A/R Payments...|-|Buyer Payment...|Add Buyer A/R Payment...|-|Buyer Fee Plans (BFP)...|-|"
                                "Combine|Document Manager...|Comment Manager...|-|Edit Buyer Company...|Add Bidder...|-|Refresh|"
                                "Clear Grid Layout...|Select All|Unselect All|-|Reports|-|Download Documents|-|"
                                "Buyer Organizations...")
                     .split(u'|'));
    }

    void signInLookupsAndBuyerInfo_data()
    {
        // Each button expects its own search column in front; the remaining columns keep the same
        // order behind it.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("by number") << "btnFindByNumber"
                                   << QStringList{"Buyer #", "Bidder Name", "Company Name", "Active", "Bidder Notes"};
        QTest::newRow("by bidder") << "btnFindByBidder"
                                   << QStringList{"Bidder Name", "Buyer #", "Company Name", "Active", "Bidder Notes"};
        QTest::newRow("by company") << "btnFindByCompany"
                                    << QStringList{"Company Name", "Buyer #", "Bidder Name", "Active", "Bidder Notes"};
    }

    void signInLookupsAndBuyerInfo()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, columns);
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyerSignIn desk(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        // The desk's sound is a replaceable function. An empty one keeps the test silent, where
        // signInDesk puts in one that notes the call.
        desk.Beep = [] {};
        // Takes the badge prints for as long as it lives, so it has to be made before the desk
        // processes a bidder.
        BadgePrintRecorder prints;
        desk.SetAuctionId(m_auction);
        // The lookups and the processing of a bidder use different datasets, so all four get the
        // connection before the first of them is opened.
        for (TAstaClientDataSet *rows : {desk.adsMaster, desk.adsRegister, desk.adsCheckBidderBadge, desk.adsAllBuyers})
            rows->SetConnection(dm.DataConnection());
        desk.RefreshRegister();
        QStringList shown;
        ModalWatcher watcher;
        // Walks the columns by their place on the screen. logicalIndex() translates the place into
        // the model's column, which is what the header text and the hidden state are asked by;
        // model order alone would miss a moved column.
        watcher.onDialog = [&shown](QWidget *dialog) {
            // A dialog without a grid is not the lookup and is passed over.
            auto *grid = dialog->findChild<TDBGrid *>();
            if (!grid)
                return;
            for (int place = 0; place < grid->model()->columnCount(); ++place) {
                const int column = grid->horizontalHeader()->logicalIndex(place);
                if (!grid->isColumnHidden(column))
                    shown << grid->model()->headerData(column, Qt::Horizontal).toString();
            }
            // The dialog is closed by a queued call, once its own event loop runs. Rejecting means
            // no bidder is chosen, so the button on the Sign In page is still disabled when it is
            // checked below.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->reject(); });
        };
        desk.findChild<QPushButton *>(button)->click();
        QCOMPARE(shown, columns);

        auto *signInButton = desk.findChild<QPushButton *>(QStringLiteral("btnEditBuyerInfo"));
        auto *registerButton = desk.findChild<QPushButton *>(QStringLiteral("btnRegisterEditBuyerInfo"));
        QVERIFY(signInButton && registerButton);
        QCOMPARE(signInButton->text(), QStringLiteral("Edit Buyer Info"));
        QCOMPARE(registerButton->text(), QStringLiteral("Edit Buyer Info"));
        QVERIFY(!signInButton->isEnabled());
        // This bidder is already signed in today, so showing him changes nothing in the shared
        // register, unless an earlier test has changed his row.
        desk.ProcessBuyer(m_bidders.value(QStringLiteral("Tina Today")));
        QVERIFY(signInButton->isEnabled());
    }

    // Checks that the two finds divide the list: nobody is in both, and together they have as many
    // bidders as the full list.
    void autoDeliveryFindsSplitTheList()
    {
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyers list;
        list.SetDataModule(&dm);
        list.FormActivate();
        list.SubFilterClick(subFilter(list, QStringLiteral("All")));
        const std::set<qint64> all = shownIds(list);
        // The two finds are applied to the loaded rows of the sub-filter "All", which makes their
        // results comparable with the full set taken just before.
        list.ApplyMenuFilter(301, QString());
        const std::set<qint64> with = shownIds(list);
        list.ApplyMenuFilter(312, QString());
        const std::set<qint64> without = shownIds(list);
        QVERIFY(with.count(m_bidders.value(QStringLiteral("Ann Acme"))));
        QVERIFY(without.count(m_bidders.value(QStringLiteral("Bob Best"))));
        for (const qint64 id : with)
            QVERIFY(!without.count(id));
        // No id in common and sizes that add up mean nobody was left out, also a bidder whose
        // company has no value for auto delivery.
        QCOMPARE(with.size() + without.size(), all.size());
    }

    // The desk: what a processed bidder ends as, by its state.
    void signInDesk_data()
    {
        // The rows change the shared register and run in this order. The error text is a part to
        // look for, and the check is an SQL condition on the bidder's register row; an empty one
        // means the registration must neither appear nor vanish.
        QTest::addColumn<QString>("bidder");
        QTest::addColumn<bool>("signOut");
        QTest::addColumn<QString>("error");   // part of the error shown; empty: none
        QTest::addColumn<bool>("asked");      // the warning question
        QTest::addColumn<bool>("beeped");
        QTest::addColumn<QString>("check");   // SQL over the bidder's register row that must be true
        QTest::addColumn<QString>("said");    // what the status says of the paddle ("Signed In: Paddle # n"); empty: nothing
        QTest::newRow("status 0, no photo: in, unasked") << "Ann Acme" << false << "" << false << false
                                                         << "checkin_date IS NOT NULL AND online_bidder = 0" << "Signed In";
        // The alarm message of this bidder's company is what makes the check answer 1. The desk
        // beeps and asks, and the scripted user says yes, so the sign-in goes through.
        QTest::newRow("status 1: asked, then in") << "Bob Best" << false << "" << true << true << "checkin_date IS NOT NULL"
                                                  << "Signed In";
        // The refusal shows no error box, asks nothing and does not beep; what it leaves is that
        // no register row was made and no paddle is named.
        QTest::newRow("status 2: not in") << "Ivan Idle" << false << "" << false << false << "" << "";
        // The bidder was registered online without a check-in. Coming to the desk clears the
        // online mark and sets the time in the same row.
        QTest::newRow("online: to the floor") << "Olga Online" << false << "" << false << false
                                              << "online_bidder = 0 AND checkin_date IS NOT NULL" << "Signed In";
        // A check-in of yesterday does not count as signed in; it is replaced by today's.
        QTest::newRow("earlier day: today") << "Yuri Yesterday" << false << "" << false << false
                                            << "trunc(checkin_date) = trunc(sysdate())" << "Signed In";
        // The fixture's check-in is a minute old. If the desk had written a new time, it would be
        // younger than thirty seconds and the condition would fail.
        QTest::newRow("today: beep, unchanged") << "Tina Today" << false << "" << false << true
                                                << "checkin_date < sysdate() - interval '30 seconds'" << "Already Signed In";
        QTest::newRow("other domain: error") << "Fred Foreign" << false << "another auction" << false << false << "" << "";
        // Has to come after the row before that uses the same bidder, since it gives that bidder a
        // check-out.
        QTest::newRow("filtered-out bidder signs out") << "Tina Today" << true << "" << false << false
                                                       << "checkout_date IS NOT NULL" << "";
    }

    void signInDesk()
    {
        QFETCH(QString, bidder);
        QFETCH(bool, signOut);
        QFETCH(QString, error);
        QFETCH(bool, asked);
        QFETCH(bool, beeped);
        QFETCH(QString, check);
        QFETCH(QString, said);
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyerSignIn desk(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        bool didBeep = false;
        // Notes the beep instead of sounding it, so the test can tell the rows that warn from the
        // silent ones.
        desk.Beep = [&didBeep] { didBeep = true; };
        BadgePrintRecorder prints;
        AccountingRecorder accounting;
        desk.SetAuctionId(m_auction);
        desk.adsMaster->SetConnection(dm.DataConnection());
        desk.adsRegister->SetConnection(dm.DataConnection());
        desk.adsCheckBidderBadge->SetConnection(dm.DataConnection());
        desk.adsAllBuyers->SetConnection(dm.DataConnection());
        desk.RefreshRegister();
        // The desk is switched to signing out, and the filter then hides the bidder's row. A card
        // held to the desk must still work for a bidder the register does not show at the moment.
        if (signOut) {
            desk.btnToggleModeClick();
            desk.cmbFilter->setCurrentIndex(1); // Purchased Cars: this bidder bought nothing
            QVERIFY(desk.RegisterRowHidden(m_bidders.value(bidder)));
        }
        // Taken before the bidder is processed, so that a row without a check can compare the
        // state before and after.
        const bool registered = registerValue(bidder, QStringLiteral("count(*)")).toInt() > 0;
        desk.ProcessBuyer(m_bidders.value(bidder));
        // The scripted user keeps what was shown by kind; errors and warnings are picked out here
        // and questions are counted separately below.
        const QStringList errors = ShownOf(user, {QStringLiteral("error"), QStringLiteral("warn")});
        if (error.isEmpty())
            QCOMPARE(errors, QStringList());
        else
            QVERIFY2(errors.join(u'|').contains(error), qPrintable(errors.join(u'|')));
        QCOMPARE(!ShownOf(user, {QStringLiteral("ask")}).isEmpty(), asked);
        QCOMPARE(didBeep, beeped);
        // A bidder signed in now gets the paper badge at once (the desk prints on sign-in by
        // default), without the print dialog; nobody else gets one.
        QStringList badges;
        for (const TPaperBadge &badge : std::as_const(prints.badges))
            badges << badge.Name;
        // One badge with the bidder's name for a fresh sign-in. Someone already signed in, refused
        // or signing out gets none, because their expected status text is not exactly "Signed In".
        QCOMPARE(badges, said == u"Signed In" ? QStringList{bidder} : QStringList());
        QVERIFY2(!prints.asked.join(u'|').contains(QStringLiteral("(dialog)")), qPrintable(prints.asked.join(u'|')));
        if (check.isEmpty()) {
            // Covers the refused bidder and the one of the other domain: no registration before,
            // and none made by the attempt.
            QCOMPARE(registerValue(bidder, QStringLiteral("count(*)")).toInt() > 0, registered);
        } else {
            // The whole condition is handed over as the selected column, so the database evaluates
            // it with its own clock and gives back true or false.
            QVERIFY2(registerValue(bidder, check).toBool(), qPrintable(check));
            QVERIFY(desk.adsRegister->Locate(QStringLiteral("buyer_id"), m_bidders.value(bidder)));
        }
        // The paddle the bidder holds, said on the desk (a new registration's as the server gave it).
        const QString status = desk.lblActive1->text();
        if (said.isEmpty()) {
            QVERIFY2(!status.contains(QStringLiteral("Paddle #")), qPrintable(status));
        } else {
            // The paddle is read back and not fixed in the test, because a new registration gets
            // its number from the server.
            const QString paddle = registerValue(bidder, QStringLiteral("paddle_num")).toString();
            QVERIFY(!paddle.isEmpty());
            // The paddle is the last line of the status; what stands above it, such as the
            // bidder's state, is left open by comparing the end.
            QVERIFY2(status.endsWith(QStringLiteral("\n%1: Paddle # %2").arg(said, paddle)), qPrintable(status));
            if (bidder == u"Ann Acme") {
                desk.show();
                SaveWindowShot(desk, "signin_paddle_given");
            }
        }
    }

    // A bidder who holds a paddle in each of the day's two auctions: the Buyers list says which
    // auction each paddle belongs to, in the order of the sales (another day's auction is not
    // today's, another pool's is not shown).
    void todaysPaddlesNameTheirAuction()
    {
        const qint64 evening = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                     "VALUES (%1, 'BT-EVENING', trunc(sysdate()) + interval '18 hours')").arg(m_pool));
        // 34 hours after midnight is ten o'clock tomorrow, so this auction must fall out although
        // it belongs to the same pool.
        const qint64 tomorrow = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                      "VALUES (%1, 'BT-NEXT', trunc(sysdate()) + interval '34 hours')").arg(m_pool));
        // The pool belongs to the same buyer domain, so the pool alone keeps its auction out.
        const qint64 otherPool = insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id) VALUES ('BT2', 'Other', %1)")
                                            .arg(m_domain));
        // Eleven o'clock today would sort between the two expected auctions if this one were shown
        // by mistake.
        const qint64 elsewhere = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                       "VALUES (%1, 'BT2-TODAY', trunc(sysdate()) + interval '11 hours')").arg(otherPool));
        const qint64 tina = m_bidders.value(QStringLiteral("Tina Today"));
        // The bidder gets paddles 404, 505 and 606 for the evening, tomorrow and the other pool,
        // in addition to 303 from the fixture. Two of the four are expected in the list.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_buyers (auction_id, buyer_id, paddle_num) "
                                          "VALUES (%1, %4, 404), (%2, %4, 505), (%3, %4, 606)")
                               .arg(evening).arg(tomorrow).arg(elsewhere).arg(tina)));
        // Runs on every way out, also after a failed check. The register rows go first, then the
        // auctions they name, then the pool.
        const auto cleanUp = qScopeGuard([&] {
            m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_buyers WHERE auction_id IN (%1, %2, %3); "
                                      "DELETE FROM quendrix.pl_auction WHERE id IN (%1, %2, %3); DELETE FROM quendrix.pl_pool WHERE id = %4")
                           .arg(evening).arg(tomorrow).arg(elsewhere).arg(otherPool));
        });
        // A session of the pool, as the server registers it: the paddles are its pool's.
        QSqlDatabase clerk = m_db->openSession(QStringLiteral("paddles"), QStringLiteral("zelto_session_user"), m_pool, false);
        QVERIFY(clerk.isOpen());
        Dm dm(clerk);
        session(dm);
        TfrmBuyers list;
        list.SetDataModule(&dm);
        list.FormActivate();
        list.ApplyMenuFilter(202, QStringLiteral("tina"));
        // Exactly one row is shown, which is why the cell can be read from row 0 further down.
        QCOMPARE(shownIds(list), std::set<qint64>{tina});
        const int column = list.gridMain->ColumnOfField(QStringLiteral("TODAYS_PADDLES"));
        QVERIFY(column >= 0);
        QCOMPARE(list.gridMain->model()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("Today's Paddles"));
        // The text joins the code of the auction and the paddle, by the time of the sale: 10:00
        // before 18:00. The paddles 505 and 606 are absent.
        QCOMPARE(list.gridMain->model()->index(0, column).data().toString(), QStringLiteral("BT-TODAY #303, BT-EVENING #404"));
        list.resize(1280, 800);
        list.show();
        SaveWindowShot(list, "buyers_todays_paddles");
        // The list's query is closed before the connection it runs on.
        list.adsMaster->Close();
        clerk.close();
    }

    // OK refuses an entity without a name; a stored one without a type is an "Other" (4). The
    // badge page then makes cards: each new card is the only valid one, an invalid badge does
    // not print, and the card's barcode carries the bidder prefix and the stored check.
    void entityEditorAndBadges()
    {
        Dm dm(m_db->connection());
        session(dm);
        // This is the general entity editor; the bidder editor used in the second half is opened
        // on the entity that this one creates.
        TfrmEditOrgbox editor(nullptr, &dm);
        editor.SetDomainId(m_domain);
        editor.CompanyId = m_acme;
        ModalWatcher watcher;
        bool once = false;
        editor.PresetNameForTitle = QStringLiteral("Acme Title");
        bool refusedAtName = false;
        bool refusedAtType = false;
        QString startName;
        watcher.onDialog = [&](QWidget *dialog) {
            // The editor comes back after each message box; the steps run once.
            if (dialog != &editor || std::exchange(once, true))
                return;
            QTimer::singleShot(0, &editor, [&] {
                // A new entity starts without a name and a type: OK stays open on the General
                // tab with the name focused, then with the type focused.
                startName = editor.edtName->text() + QLatin1Char('/') + editor.cmbType->currentText();
                // The login tab is brought to the front so that the refusal has to switch back.
                // Without this the General tab would be current anyway and the check would prove
                // little.
                editor.pgTabs->setCurrentWidget(editor.tshLoginInfo);
                editor.btnOk->click();
                // Three signs of the refusal at once: the editor is still open, the General tab is
                // in front and the cursor is in the empty name field.
                refusedAtName = editor.isVisible() && editor.pgTabs->currentWidget() == editor.tshGeneral
                                && editor.focusWidget() == editor.edtName;
                // Typing into the field gives the name the way a user does, so it passes through
                // the edit and its data binding.
                QTest::keyClicks(editor.edtName, QStringLiteral("Olive Other"));
                editor.btnOk->setFocus(); // as the click on OK takes it
                editor.btnOk->click();
                refusedAtType = editor.isVisible() && editor.focusWidget() == editor.cmbType;
                // Choosing an entry from code does not emit activated, which a combo box sends for
                // a user's pick. The signal is therefore sent by hand, so that what hangs on it
                // runs.
                const int other = editor.cmbType->findText(QStringLiteral("OTHER"));
                editor.cmbType->setCurrentIndex(other);
                Q_EMIT editor.cmbType->activated(other);
                editor.btnOk->click();
            });
        };
        // Execute gives 1 for an editor closed with OK and 2 for one that was cancelled, here and
        // in the other editor tests.
        QCOMPARE(editor.Execute(QVariant(), true), 1);
        // The name and the type are joined with a slash, so a bare slash says that both were empty
        // at the start.
        QCOMPARE(startName, QStringLiteral("/"));
        QVERIFY(refusedAtName);
        QVERIFY(refusedAtType);
        // The refusal is silent: the empty field is the answer.
        QVERIFY2(!watcher.texts.join(u'|').contains(QStringLiteral("blank")), qPrintable(watcher.texts.join(u'|')));
        const qint64 id = editor.NewOrgboxId;
        QVERIFY(id > 0);
        // Reads type, name and title name in one text. The type OTHER is stored as 4, and the
        // title name is the one set before the editor opened.
        QCOMPARE(m_db->value(QStringLiteral("SELECT type || '/' || name || '/' || name_for_title FROM quendrix.pl_orgbox WHERE id = %1")
                                 .arg(id))
                     .toString(),
                 QStringLiteral("4/Olive Other/Acme Title"));

        TfrmEditBuyerOrgbox bidderEditor(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        BadgePrintRecorder prints;
        QStringList badgeColumns;
        QString badgeShown;
        // The flag is used again for the second editor, so it has to be put back before that
        // editor opens.
        once = false;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &bidderEditor || std::exchange(once, true))
                return;
            QTimer::singleShot(0, &bidderEditor, [&] {
                bidderEditor.pgTabs->setCurrentWidget(bidderEditor.tshPhotoCard);
                // Two cards in a row: the second takes the validity from the first, which leaves
                // one invalid badge to try printing and one valid badge.
                bidderEditor.NewCard();
                bidderEditor.NewCard();
                bidderEditor.adsBadge->First(); // the first card, now invalid
                QVERIFY(!bidderEditor.PrintCard());
                bidderEditor.adsBadge->Last();
                QVERIFY(bidderEditor.PrintCard());
                // The badge list names its columns and shows the number in the card's nine digits.
                QAbstractItemModel *badges = bidderEditor.gridBadge->model();
                // Hidden columns are skipped and the rest is read in the order on the screen,
                // which is the order the expected titles are written in.
                for (int place = 0; place < badges->columnCount(); ++place) {
                    const int column = bidderEditor.gridBadge->horizontalHeader()->logicalIndex(place);
                    if (!bidderEditor.gridBadge->isColumnHidden(column))
                        badgeColumns << badges->headerData(column, Qt::Horizontal).toString();
                }
                badgeShown = badges->index(badges->rowCount() - 1, 0).data().toString();
                bidderEditor.btnOk->click();
            });
        };
        QCOMPARE(bidderEditor.Execute(id, false), 1);
        QCOMPARE(ShownOf(user, {QStringLiteral("warn")}), QStringList{QStringLiteral("CANNOT PRINT Invalid Badge")});
        // Of the two attempts one card reached the printer; the refused one left the warning
        // checked above.
        QCOMPARE(prints.cards.size(), 1);
        // The valid badges and all badges of the person as one text, so "1/2" is one valid card of
        // two.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FILTER (WHERE valid = 1) || '/' || count(*) FROM quendrix.pl_badge "
                                            "WHERE orgbox_id = %1").arg(id)).toString(),
                 QStringLiteral("1/2"));
        // The barcode is built here independently of the program: 22, the badge id filled up to
        // nine digits and the check number filled up to five. An id of 57 with the check 1234
        // gives 2200000005701234.
        const QString expected = m_db->value(QStringLiteral("SELECT '22' || lpad(id::text, 9, '0') || lpad(hash::text, 5, '0') "
                                                            "FROM quendrix.pl_badge WHERE orgbox_id = %1 AND valid = 1").arg(id))
                                     .toString();
        QCOMPARE(prints.cards.constFirst().BarcodeValue, expected);
        QCOMPARE(badgeColumns, (QStringList{QStringLiteral("Badge #"), QStringLiteral("Valid"), QStringLiteral("Created On")}));
        // Leaves out the two digits in front and the five of the check, so the list shows the nine
        // digits of the id as they stand in the barcode.
        QCOMPARE(badgeShown, expected.mid(2, 9));
    }

    // The payment desk a processed bidder opens lists the bidder's unpaid vehicles of the pool.
    void paymentDeskListsUnpaidVehicles()
    {
        const qint64 bidder = m_bidders.value(QStringLiteral("Tina Today"));
        // The car that must be listed. A second one with the make PAID is sold to the same bidder
        // and marked as paid below.
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, buyer_id, sale_date, make) "
                                                 "VALUES (%1, %2, sysdate(), 'FORD')").arg(m_pool).arg(bidder));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, "
                                          "sale_amount) VALUES (%1, %2, %3, 1, 900), (%1, %4, %3, 1, 100)")
                               .arg(m_auction)
                               .arg(car)
                               .arg(bidder)
                               .arg(insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, buyer_id, make) VALUES "
                                                          "(%1, %2, 'PAID')").arg(m_pool).arg(bidder)))));
        // Marks the bidder's other lots as paid, leaving the one car as the only one that is still
        // owed.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_auction_inventory SET is_paid = 1 WHERE inventory_id <> %1 AND buyer_id = %2")
                               .arg(car)
                               .arg(bidder)));
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyerPayments payments(nullptr, &dm);
        ModalWatcher watcher;
        QStringList makes;
        watcher.onDialog = [&payments, &makes](QWidget *dialog) {
            if (dialog != &payments)
                return;
            // The rows are read while the window is being shown, before the queued click closes it
            // and its data may be gone.
            for (payments.adsUnpaid->First(); !payments.adsUnpaid->Eof(); payments.adsUnpaid->Next())
                makes << payments.adsUnpaid->FieldByName(QStringLiteral("make"))->AsString();
            QTimer::singleShot(0, &payments, [&payments] { payments.btnOk->click(); });
        };
        payments.Execute(bidder, false);
        QCOMPARE(makes, QStringList{QStringLiteral("FORD")});
    }

    // The company account windows list the company's rows of the login pool on their side only,
    // limited to one bidder when the key names one. The Buyers list keys a public buyer's
    // windows to the bidder and any other company's to all of its bidders.
    void companyAccountWindowsListTheCompanysRows()
    {
        const qint64 ann = m_bidders.value(QStringLiteral("Ann Acme"));
        const qint64 ivan = m_bidders.value(QStringLiteral("Ivan Idle"));
        const qint64 bob = m_bidders.value(QStringLiteral("Bob Best"));
        // A pool the session is not signed in to. A charge booked there must not appear, although
        // company, bidder and side all fit.
        const qint64 elsewhere = insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('BT2', 'Other Pool')"));
        // Two charges belong in the buyer window. The other two differ from them in one point
        // each, the side or the pool, so a missing condition in the query shows up as one extra
        // name.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.pl_company_charges (company_id, filing_id, charge_name, amount, pool_id, vendor_or_buyer) VALUES "
            "(%1, %2, 'Ann storage', 10, %4, 'BUYER'), (%1, %3, 'Ivan gate', 20, %4, 'BUYER'), "
            "(%1, %2, 'Vendor fee', 30, %4, 'VENDOR'), (%1, %2, 'Other pool', 40, %5, 'BUYER')")
                               .arg(m_acme).arg(ann).arg(ivan).arg(m_pool).arg(elsewhere)));
        // The two vendor payments differ in the complex column, and the cases below expect the one
        // with 1 and not the one with 0. The buyer payments carry 2.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, description, amount, pool_id, vendor_or_buyer, complex) "
            "VALUES (%1, %2, 'Ann cash', 15, %4, 'BUYER', 2), (%1, %3, 'Ivan check', 25, %4, 'BUYER', 2), "
            "(%1, %2, 'Vendor complex', 35, %4, 'VENDOR', 1), (%1, %2, 'Vendor plain', 5, %4, 'VENDOR', 0)")
                               .arg(m_acme).arg(ann).arg(ivan).arg(m_pool)));
        using D = TAccountingContract;
        const struct
        {
            D::AccountWindow window;
            // The bidder the window is limited to, or 0 for all bidders of the company.
            qint64 subject;
            QString caption;
            QStringList rows;
        } cases[] = {
            // A day's charges by name.
            {D::BuyerCharges, 0, QStringLiteral("Buyer Company A/R Charges"), {QStringLiteral("Ann storage"), QStringLiteral("Ivan gate")}},
            {D::BuyerCharges, ann, QStringLiteral("Buyer Company A/R Charges"), {QStringLiteral("Ann storage")}},
            {D::VendorCharges, 0, QStringLiteral("Vendor Company A/R Charges"), {QStringLiteral("Vendor fee")}},
            {D::BuyerPayments, ivan, QStringLiteral("Buyer Company A/R Payments"), {QStringLiteral("Ivan check")}},
            {D::VendorPayments, 0, QStringLiteral("Vendor Company A/R Payments"), {QStringLiteral("Vendor complex")}},
        };
        Dm dm(m_db->connection());
        session(dm);
        for (const auto &c : cases) {
            ModalWatcher watcher;
            QString caption;
            QStringList rows;
            // Called while the window is open: it takes the caption and the rows and then rejects
            // the window, so that the opening call returns.
            watcher.onDialog = [&](QWidget *dialog) {
                auto *window = qobject_cast<TfrmCompanyAccountRows *>(dialog);
                QVERIFY(window);
                caption = window->windowTitle();
                // Every row, paid or not: "All" is the last filter.
                window->cmbFilter->setCurrentIndex(window->cmbFilter->count() - 1);
                // The filter was changed from code, which is no pick by a user, so the handler is
                // called directly to load the rows of the new filter.
                window->cmbFilterChange();
                TAstaClientDataSet *data = window->adsMaster;
                // The charge windows name their rows in charge_name and the payment windows in
                // description. Looking for the first and falling back on the second lets one loop
                // read both kinds.
                const TField *label = data->FindField(QStringLiteral("charge_name"));
                if (!label)
                    label = data->FindField(QStringLiteral("description"));
                for (int row = 0; label && row < data->RecordCount(); ++row)
                    rows << data->CellValue(row, label->Index()).toString();
                window->reject();
            };
            OpenCompanyAccountWindow(&dm, nullptr, c.window, m_acme, c.subject, 0);
            QCOMPARE(caption, c.caption);
            QCOMPARE(rows, c.rows);
        }

        // The type may already be in the database, so a conflict on its id is accepted and the
        // existing row is used.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_type (id, name) VALUES (12, 'Public Buyers') "
                                          "ON CONFLICT (id) DO NOTHING")));
        // Turns one company into a public buyer for the second half of the test. This is what
        // makes the list name the bidder in the key.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET company_type_id = 12 WHERE id = %1").arg(m_best)));
        // From here on the calls to open account windows are recorded with their arguments instead
        // of being followed into the windows.
        AccountingRecorder doors;
        {
            TfrmBuyers list;
            list.SetDataModule(&dm);
            list.FormActivate();
            list.SubFilterClick(subFilter(list, QStringLiteral("All")));
            auto *charges = list.findChild<QAction *>(QStringLiteral("actBuyerARCharges"));
            auto *payments = list.findChild<QAction *>(QStringLiteral("actBuyerARPayments"));
            QVERIFY(charges && payments);
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), bob));
            // The actions depend on the current row, so their state is worked out again after the
            // list has moved.
            list.UpdateActions();
            QVERIFY(charges->isEnabled());
            charges->trigger();
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), ann));
            payments->trigger();
            // A new payment's company is chosen in its editor, whatever row is current.
            auto *addPayment = list.findChild<QAction *>(QStringLiteral("actAddBuyerARPayment"));
            QVERIFY(addPayment && addPayment->isEnabled());
            addPayment->trigger();
            // The row's company's accounting journal.
            list.findChild<QAction *>(QStringLiteral("actBuyerAccountingData"))->trigger();
            QCOMPARE(doors.asked.constLast(), QStringLiteral("buyer journal %1").arg(m_acme));
        }
        // Put back before the comparison, because a failed comparison would leave the function
        // with the shared company still a public buyer.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET company_type_id = NULL WHERE id = %1").arg(m_best)));
        // Each entry is the window, the company, the bidder and a last value. The public buyer's
        // call names the bidder, the other company's has 0 there, and a new payment has neither
        // company nor bidder.
        QCOMPARE(doors.accounts,
                 (QList<QList<qint64>>{
                     {D::BuyerCharges, m_best, bob, 0}, {D::BuyerPayments, m_acme, 0, 0}, {D::AddBuyerPayment, 0, 0, 0}}));
    }

    // A bidder who bought or holds a will-call in an auction, or bids online in it, keeps the
    // registration also against a clerk's own delete statement; one who only bid or did nothing
    // may be taken off the list.
    void registrationOfABuyerStaysAgainstPlainSql()
    {
        // An auction of its own, so that the registrations and lots of the shared auction stay out
        // of the deletes.
        const int auction = int(insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                      "VALUES (%1, 'BT-KEEP', trunc(sysdate()))").arg(m_pool)));
        // The lot text holds the values for is_sold and willcall as they go into the SQL; an empty
        // one means the bidder has no lot. kept says whether the delete has to be refused.
        struct Case { QString bidder; QString lot; int online; bool kept; };
        // Covers a purchase, a will-call, an online registration without a lot, a bid without
        // success, and a bidder who did nothing. The first three have to stay.
        const QList<Case> cases = {{QStringLiteral("Ann Acme"), QStringLiteral("1, 'No'"), 0, true},
                                   {QStringLiteral("Bob Best"), QStringLiteral("0, 'Yes'"), 0, true},
                                   {QStringLiteral("Olga Online"), QString(), 1, true},
                                   {QStringLiteral("Tina Today"), QStringLiteral("0, 'No'"), 0, false},
                                   {QStringLiteral("Yuri Yesterday"), QString(), 0, false}};
        int paddle = 500;
        for (const Case &c : cases) {
            const qint64 id = m_bidders.value(c.bidder);
            // The paddle number is raised before use, so the bidders get 501 onwards and no number
            // twice.
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) "
                                              "VALUES (%1, %2, %3, %4)").arg(auction).arg(id).arg(++paddle).arg(c.online)));
            if (c.lot.isEmpty())
                continue;
            const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, make) VALUES (%1, 'KEEP')").arg(m_pool));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, "
                                              "willcall) VALUES (%1, %2, %3, %4)").arg(auction).arg(car).arg(id).arg(c.lot)));
        }
        {
            // The clerk's connection lives in a block of its own. Qt wants all copies of a
            // connection and its queries gone before removeDatabase is called, which happens after
            // the closing brace.
            QSqlDatabase clerk = m_db->openSession(QStringLiteral("keepRegistration"), QStringLiteral("zelto_session_user"), m_pool, false);
            QVERIFY(clerk.isOpen());
            for (const Case &c : cases) {
                QSqlQuery q(clerk);
                const bool ran = q.exec(QStringLiteral("DELETE FROM quendrix.pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2")
                                            .arg(auction).arg(m_bidders.value(c.bidder)));
                // The delete has to succeed exactly when the registration is not protected, so the
                // two flags must differ.
                QVERIFY2(ran != c.kept, qPrintable(c.bidder + QLatin1Char(' ') + q.lastError().databaseText()));
                if (c.kept)
                    QVERIFY2(q.lastError().databaseText().contains(QLatin1String("stays on the Auction List")), qPrintable(c.bidder));
                // Counted over the main connection and not the clerk's, so the result is what was
                // really stored and not what the clerk can see.
                QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2")
                                         .arg(auction).arg(m_bidders.value(c.bidder))).toInt(),
                         c.kept ? 1 : 0);
            }
            clerk.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("keepRegistration"));
        // The lots are removed before the auction they belong to.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE auction_id = %1").arg(auction)));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction WHERE id = %1").arg(auction)));
    }

    // A kept registration cannot be freed first and deleted after: it is not moved to another
    // bidder or auction, and the online mark is cleared only as the desk signs the bidder in.
    // A bidder with a standing online bid stays once signed in; one who only registered online
    // goes as the desk lets him; a row the sale does not hold moves freely. Another pool's
    // session reaches none of them.
    void registrationStaysThroughUpdates()
    {
        const auto auctionNamed = [this](const char *code) {
            return int(insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, '%2', trunc(sysdate()))")
                                  .arg(m_pool).arg(QLatin1String(code))));
        };
        // Two auctions of the same pool and day, so that a move from one to the other is possible
        // and it is the registration's own state that decides.
        const int auction = auctionNamed("BT-MOVE");
        const int later = auctionNamed("BT-LATER");
        const auto id = [this](const char *name) { return m_bidders.value(QLatin1String(name)); };
        // Four starting states: a bidder on the floor, two online bidders and another one on the
        // floor. The lots below turn the first into a buyer and give the second online bidder a
        // standing bid.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) "
                                          "VALUES (%1, %2, 601, 0), (%1, %3, 602, 1), (%1, %4, 603, 1), (%1, %5, 604, 0)")
                               .arg(auction).arg(id("Ann Acme")).arg(id("Olga Online")).arg(id("Bob Best")).arg(id("Tina Today"))));
        // Columns and values are passed as text and have to match in number and order. Each call
        // makes a new vehicle in the pool for its lot.
        const auto lot = [&](const QString &columns, const QString &values) {
            const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, make) VALUES (%1, 'MOVE')").arg(m_pool));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, %1) VALUES (%2, %3, %4)")
                                   .arg(columns).arg(auction).arg(car).arg(values)));
        };
        lot(QStringLiteral("buyer_id, is_sold, sale_amount"), QStringLiteral("%1, 1, 900").arg(id("Ann Acme")));
        // A bid that stands but has not led to a sale: the bidder is in biduserid with a current
        // bid of 500 and is_sold is 0.
        lot(QStringLiteral("biduserid, bidcurbid, is_sold"), QStringLiteral("%1, 500, 0").arg(id("Bob Best")));

        // Builds the update of one registration. The changed part is free text, so the same helper
        // moves a row and clears its online mark.
        const auto move = [](const QString &set, int auctionId, qint64 buyer) {
            return QStringLiteral("UPDATE quendrix.pl_auction_buyers SET %1 WHERE auction_id = %2 AND buyer_id = %3").arg(set).arg(auctionId).arg(buyer);
        };
        const auto remove = [](int auctionId, qint64 buyer) {
            return QStringLiteral("DELETE FROM quendrix.pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2").arg(auctionId).arg(buyer);
        };
        // The desk's statement for an internet bidder who comes to the floor.
        const QString signIn = QStringLiteral("online_bidder = 0, checkin_date = sysdate()");
        const QString toLater = QStringLiteral("auction_id = %1").arg(later);
        const QString toIvan = QStringLiteral("buyer_id = %1").arg(id("Ivan Idle"));
        // A statement and whether the database has to let it run. Steps that run change the
        // registrations, so the later ones build on them.
        struct Step { QString sql; bool runs; };
        // The buyer cannot be moved to another bidder or auction. The online bidder loses the
        // online mark only together with a check-in; after that sign-in the one with a standing
        // bid still cannot be removed or moved, while the other can be deleted. The last
        // registration is moved to the later auction and is then deleted there, under its new
        // auction id.
        const QList<Step> steps = {
            {move(toIvan, auction, id("Ann Acme")), false},
            {move(toLater, auction, id("Ann Acme")), false},
            {move(QStringLiteral("online_bidder = 0"), auction, id("Olga Online")), false},
            {move(toLater, auction, id("Olga Online")), false},
            {move(signIn, auction, id("Olga Online")), true},
            {move(signIn, auction, id("Bob Best")), true},
            {remove(auction, id("Bob Best")), false},
            {move(toIvan, auction, id("Bob Best")), false},
            {remove(auction, id("Olga Online")), true},
            {move(toLater, auction, id("Tina Today")), true},
            {remove(later, id("Tina Today")), true},
        };
        // A picture of both auctions in one text, with auction, name and online mark, sorted by
        // name. It shows at a glance which rows were moved, changed or removed.
        const auto registered = [&] {
            return m_db->value(QStringLiteral("SELECT string_agg(B.auction_id || ':' || O.name || ':' || B.online_bidder, ', ' ORDER BY O.name) "
                                              "FROM quendrix.pl_auction_buyers B JOIN quendrix.pl_orgbox O ON O.id = B.buyer_id "
                                              "WHERE B.auction_id IN (%1, %2)").arg(auction).arg(later)).toString();
        };
        {
            // Another pool's administrator finds no row to move or delete.
            const int other = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id) VALUES ('BTX', 'Elsewhere', %1)")
                                             .arg(m_domain)));
            // This session has the administrator's role, so the test shows that even the higher
            // role reaches no further than its own pool.
            QSqlDatabase intruder = m_db->openSession(QStringLiteral("moveOther"), QStringLiteral("zelto_session_admin"), other, true);
            QVERIFY(intruder.isOpen());
            QSqlQuery q(intruder);
            for (const QString &sql : {move(toLater, auction, id("Tina Today")), move(signIn, auction, id("Olga Online")),
                                       remove(auction, id("Tina Today"))}) {
                // The statements must run without an error and touch no row: the registrations of
                // the other pool are not there for this session, as opposed to being refused.
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().databaseText()));
                QCOMPARE(q.numRowsAffected(), 0);
            }
            intruder.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("moveOther"));
        // The single arg() fills the marker at all four places. The text is the starting state, so
        // it also proves that the other pool's statements left nothing behind.
        const QString all = QStringLiteral("%1:Ann Acme:0, %1:Bob Best:1, %1:Olga Online:1, %1:Tina Today:0").arg(auction);
        QCOMPARE(registered(), all);
        {
            QSqlDatabase clerk = m_db->openSession(QStringLiteral("moveRegistration"), QStringLiteral("zelto_session_user"), m_pool, false);
            QVERIFY(clerk.isOpen());
            // The order of the steps must stay: a sign-in comes before the deletes that depend on
            // the cleared online mark.
            for (const Step &step : steps) {
                QSqlQuery q(clerk);
                const bool ran = q.exec(step.sql);
                QVERIFY2(ran == step.runs, qPrintable(step.sql + QLatin1Char(' ') + q.lastError().databaseText()));
                // A statement whose condition finds nothing also succeeds, so a step that may run
                // has to change exactly one row to count.
                if (ran)
                    QVERIFY2(q.numRowsAffected() == 1, qPrintable(step.sql));
            }
            clerk.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("moveRegistration"));
        // What is left: the buyer, untouched, and the bidder with the standing bid, now without
        // the online mark. The other two were deleted on the way.
        QCOMPARE(registered(), QStringLiteral("%1:Ann Acme:0, %1:Bob Best:0").arg(auction));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE auction_id = %1").arg(auction)));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction WHERE id IN (%1, %2)").arg(auction).arg(later)));
    }

    void cancelledGuestLabelKeepsTheCount()
    {
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyerSignIn desk(nullptr, &dm);
        openRegister(desk, dm);
        const QString name = QStringLiteral("Olga Online");
        QVERIFY(desk.adsRegister->Locate(QStringLiteral("buyer_id"), m_bidders.value(name)));
        // The count may still be NULL, which nvl turns into 0. The test works with the difference,
        // so it does not matter what earlier tests printed.
        const int before = registerValue(name, QStringLiteral("nvl(guests, 0)")).toInt();
        BadgePrintRecorder prints;
        // Makes the recorder answer like a print the user cancelled. It still records the label,
        // which is why two labels are compared at the end.
        prints.printed = false;
        QVERIFY(!desk.PrintGuestLabel());
        QCOMPARE(registerValue(name, QStringLiteral("nvl(guests, 0)")).toInt(), before);
        prints.printed = true;
        QVERIFY(desk.PrintGuestLabel());
        // The count is raised by the label that was printed; the cancelled one before it left it
        // alone.
        QCOMPARE(registerValue(name, QStringLiteral("nvl(guests, 0)")).toInt(), before + 1);
        QStringList types;
        for (const TPaperBadge &badge : std::as_const(prints.badges))
            types << badge.Type + QLatin1Char('/') + badge.BarcodeValue;
        // Both labels carry the same guest number, since the cancelled one did not use it up.
        // Starting from 0 guests both read "GUEST # 1", and the barcode is the host's paddle 301.
        QCOMPARE(types, (QStringList{QStringLiteral("GUEST # %1/301").arg(before + 1), QStringLiteral("GUEST # %1/301").arg(before + 1)}));
    }

    // The register's "$ Amount" is what the buyer owes for the vehicles its "# Cars" counts: a
    // sold vehicle with every fee (the renege fee too) and a will-call; a bid that did not sell
    // owes nothing.
    void registerAmountIsWhatTheBuyerOwes()
    {
        const int auction = int(insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                      "VALUES (%1, 'BT-OWES', trunc(sysdate()))").arg(m_pool)));
        const qint64 ann = m_bidders.value(QStringLiteral("Ann Acme"));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_buyers (auction_id, buyer_id, paddle_num) VALUES (%1, %2, 701)")
                               .arg(auction).arg(ann)));
        // Adds a lot of the bidder with the given columns; the vehicle behind it is new each time.
        const auto lot = [&](const QString &columns, const QString &values) {
            const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, make) VALUES (%1, 'OWES')").arg(m_pool));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, %1) "
                                              "VALUES (%2, %3, %4, %5)").arg(columns).arg(auction).arg(car).arg(ann).arg(values)));
        };
        // Worth 1000.10 + 100 + 15 + 25.50 = 1140.60 with its fees. The will-call after it adds
        // 400 + 40 = 440, and the unsold lot of 999 adds nothing.
        lot(QStringLiteral("is_sold, willcall, sale_amount, buyer_fee, gate_fee, renege_fee"), QStringLiteral("1, 'No', 1000.10, 100, 15, 25.50"));
        lot(QStringLiteral("is_sold, willcall, sale_amount, buyer_fee"), QStringLiteral("0, 'Yes', 400, 40"));
        lot(QStringLiteral("is_sold, willcall, sale_amount"), QStringLiteral("0, 'No', 999"));

        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyerSignIn desk(nullptr, &dm);
        desk.SetAuctionId(auction);
        desk.adsRegister->SetConnection(dm.DataConnection());
        desk.RefreshRegister();
        QVERIFY(desk.adsRegister->Locate(QStringLiteral("buyer_id"), ann));
        // The sold vehicle and the will-call are counted, the lot that was only bid on is not.
        QCOMPARE(desk.adsRegister->FieldByName(QStringLiteral("car_num_bought"))->AsInteger(), 2);
        // 1140.60 and 440.00 make 1580.60, given in cents so that the comparison is exact.
        QCOMPARE(desk.adsRegister->FieldByName(QStringLiteral("car_amount"))->AsMoney(), Money::fromCents(158060));
        // Shown in the money format, as every other window shows an amount.
        const int amount = desk.gridRegister->ColumnOfField(QStringLiteral("car_amount"));
        // The grid may be sorted differently from the dataset, so the amounts of all its rows are
        // collected and the formatted one is looked for among them.
        QStringList shown;
        for (int row = 0; row < desk.gridRegister->model()->rowCount(); ++row)
            shown << desk.gridRegister->model()->index(row, amount).data().toString();
        QVERIFY2(shown.contains(QStringLiteral("1,580.60")), qPrintable(shown.join(u'|')));
        desk.adsRegister->Close();
        {
            // A clerk's session reads the same amount.
            QSqlDatabase clerk = m_db->openSession(QStringLiteral("owesClerk"), QStringLiteral("zelto_session_user"), m_pool, false);
            QVERIFY(clerk.isOpen());
            QSqlQuery q(clerk);
            // Reads the view directly as the clerk. The cast to text keeps the two decimals and
            // avoids a conversion to a floating number on the way.
            QVERIFY2(q.exec(QStringLiteral("SELECT car_amount::text FROM quendrix.vw_pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2")
                                .arg(auction).arg(ann)) && q.next(),
                     qPrintable(q.lastError().databaseText()));
            QCOMPARE(q.value(0).toString(), QStringLiteral("1580.60"));
            // Ends the query before its connection is closed; the block then lets go of the
            // connection object so that it can be removed by name.
            q.finish();
            clerk.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("owesClerk"));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE auction_id = %1").arg(auction)));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_buyers WHERE auction_id = %1").arg(auction)));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction WHERE id = %1").arg(auction)));
    }

    // The register's Delete: a bidder the button allows but the database keeps (a standing online
    // bid) gets the database's refusal shown; a plain registration goes.
    void registerDeleteShowsTheRefusal()
    {
        const int auction = int(insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                      "VALUES (%1, 'BT-DELETE', trunc(sysdate()))").arg(m_pool)));
        const qint64 bob = m_bidders.value(QStringLiteral("Bob Best"));
        const qint64 ivan = m_bidders.value(QStringLiteral("Ivan Idle"));
        // Both are registered on the floor, without the online mark, so nothing in their register
        // rows tells them apart.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder) "
                                          "VALUES (%1, %2, 801, 0), (%1, %3, 802, 0)").arg(auction).arg(bob).arg(ivan)));
        const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, make) VALUES (%1, 'DELETE')").arg(m_pool));
        // The standing online bid that protects the first bidder. It sits in the lot and not in
        // the register row.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, biduserid, bidcurbid, is_sold) "
                                          "VALUES (%1, %2, %3, 500, 0)").arg(auction).arg(car).arg(bob)));
        const auto registered = [&](qint64 buyer) {
            return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_auction_buyers WHERE auction_id = %1 AND buyer_id = %2")
                                   .arg(auction).arg(buyer)).toInt();
        };
        {
            // The desk works over a clerk's session here, and the block ends before the connection
            // is removed, so that the module, the desk and their queries are gone by then.
            Dm dm(m_db->openSession(QStringLiteral("registerDelete"), QStringLiteral("zelto_session_user"), m_pool, false));
            session(dm);
            TfrmBuyerSignIn desk(nullptr, &dm);
            ScriptedInteraction user;
            user.answer(QString(), true);
            // Asks the recorder anew at each call, so the count can be compared after every step.
            const auto errors = [&user] { return ShownOf(user, {QStringLiteral("error")}); };
            desk.SetAuctionId(auction);
            desk.adsRegister->SetConnection(dm.DataConnection());
            desk.RefreshRegister();
            QVERIFY(desk.adsRegister->Locate(QStringLiteral("buyer_id"), bob));
            // The button being enabled is part of the test: the refusal has to come from the
            // database and reach the user.
            QVERIFY(desk.actRegisterDelete->isEnabled());
            desk.actRegisterDelete->trigger();
            QCOMPARE(errors().size(), 1);
            QVERIFY2(errors().first().contains(QStringLiteral("stays on the Auction List")), qPrintable(errors().first()));
            QCOMPARE(registered(bob), 1);

            QVERIFY(desk.adsRegister->Locate(QStringLiteral("buyer_id"), ivan));
            desk.actRegisterDelete->trigger();
            // Still one error, the one from the first delete, so the second went through without a
            // message of failure.
            QCOMPARE(errors().size(), 1);
            QCOMPARE(registered(ivan), 0);
            // Two deletes and two other messages in all, one for each, with no further box after
            // the refusal or the success.
            QCOMPARE(ShownOf(user, {QStringLiteral("ask"), QStringLiteral("inform"), QStringLiteral("warn")}).size(), 2);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("registerDelete"));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE auction_id = %1").arg(auction)));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_buyers WHERE auction_id = %1").arg(auction)));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction WHERE id = %1").arg(auction)));
    }

    // "Edit Buyer Info" from the Sign In page: what the company editor saved shows in the finds'
    // pick list at once.
    void editBuyerInfoShowsInTheFinds()
    {
        const qint64 ann = m_bidders.value(QStringLiteral("Ann Acme"));
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyerSignIn desk(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        desk.SetAuctionId(m_auction);
        for (TAstaClientDataSet *data : {desk.adsMaster, desk.adsRegister, desk.adsCheckBidderBadge, desk.adsAllBuyers})
            data->SetConnection(dm.DataConnection());
        QString picked;
        // Replaces the pick list. It notes the company name the list holds for the bidder and
        // gives back 0, so nobody is chosen and the desk is left as it was.
        desk.ChooseBuyer = [&picked, ann](const QString &, TAstaClientDataSet *rows, const QList<int> &) -> qint64 {
            picked = rows->Locate(QStringLiteral("id"), ann) ? rows->FieldByName(QStringLiteral("company_name"))->AsString()
                                                             : QStringLiteral("(not listed)");
            return 0;
        };
        // The first find loads the list with the old name. Without it the second find would read
        // fresh data anyway and would not show that a list already loaded is renewed.
        desk.FindBuyer(QStringLiteral("NAME"));
        QCOMPARE(picked, QStringLiteral("Acme Salvage"));
        desk.Beep = [] {};
        BadgePrintRecorder prints;
        // The edit action works on the bidder shown on the Sign In page, so one has to be shown
        // first.
        desk.ProcessBuyer(ann);
        QCOMPARE(desk.ShownBuyerId(), ann);

        ModalWatcher watcher(QMessageBox::Ok);
        watcher.onDialog = [](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmEditBuyer *>(dialog);
            if (!editor) {
                qobject_cast<QDialog *>(dialog)->reject();
                return;
            }
            QTimer::singleShot(0, editor, [editor] {
                // The dataset is put into edit mode before the field is changed; OK then stores
                // the new name.
                editor->adsMaster->Edit();
                editor->adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("Acme Salvage Two"));
                editor->btnOk->click();
                // If OK did not close the editor, it is cancelled here, so the test fails at a
                // comparison and does not wait forever.
                if (editor->isVisible())
                    editor->btnCancel->click();
            });
        };
        desk.actEditBuyerInfo->trigger();
        QCOMPARE(m_db->value(QStringLiteral("SELECT name FROM quendrix.pl_company WHERE id = %1").arg(m_acme)).toString(),
                 QStringLiteral("Acme Salvage Two"));
        desk.FindBuyer(QStringLiteral("NAME"));
        // The shared company gets its old name back before the comparison, which might leave the
        // function.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET name = 'Acme Salvage' WHERE id = %1").arg(m_acme)));
        QCOMPARE(picked, QStringLiteral("Acme Salvage Two"));
        // The desk showed no error on the way.
        QCOMPARE(ShownOf(user, {QStringLiteral("error")}), QStringList());
    }

    // The pick lists of the combines name every choice, also one without a city or state: the
    // user has to see which company or bidder stays.
    void combinePickersNameEveryChoice()
    {
        Dm dm(m_db->connection());
        session(dm);
        // Runs a pick list's query on a dataset of its own and reads the name column, which is the
        // text the user chooses by.
        const auto names = [&dm](const QString &sql) {
            TAstaClientDataSet rows(nullptr, dm.DataConnection());
            rows.SetSQL(sql);
            rows.Open();
            QStringList texts;
            for (rows.First(); !rows.Eof(); rows.Next())
                texts << rows.FieldByName(QStringLiteral("name"))->AsString();
            return texts;
        };
        TfrmBuyers list;
        list.SetDataModule(&dm);
        list.FormActivate();
        list.SubFilterClick(subFilter(list, QStringLiteral("Active Buyers")));
        QVERIFY(list.adsMaster->Locate(QStringLiteral("ID"), m_bidders.value(QStringLiteral("Ann Acme"))));
        QStringList selects;
        QStringList offered;
        {
            // This watcher ends with the block, before the second half sets up another one for the
            // company editor.
            ModalWatcher watcher;
            watcher.onDialog = [&selects, &offered](QWidget *dialog) {
                auto *select = qobject_cast<TfrmIDSelect *>(dialog);
                QVERIFY(select);
                selects << select->windowTitle();
                for (int row = 0; row < select->cmbID->count(); ++row)
                    offered << select->cmbID->itemText(row);
                // Rejecting means that nothing is combined; the test looks at what is offered and
                // leaves the companies as they are.
                select->reject();
            };
            list.actCombineBuyerCompanyExecute();
        }
        QCOMPARE(selects, QStringList{QStringLiteral("Select Buyer Company")});
        // The company has no city and no state at this point, as a later test fills them in. The
        // text keeps the name and shows the separators with nothing between them.
        QVERIFY2(offered.contains(QStringLiteral("Best Autos  ---  ,")), qPrintable(offered.join(u'|')));

        // The company editor's "Combine Bidders..." over Acme's other bidders.
        TfrmEditBuyer editor(nullptr, &dm);
        editor.FocusBidderId = m_bidders.value(QStringLiteral("Ann Acme"));
        QString sql;
        // Catches the query the editor would let the user pick from, and answers 0 for no pick.
        // The query is then run outside the editor.
        editor.SelectBidder = [&sql](const QString &, const QString &text) -> qint64 {
            sql = text;
            return 0;
        };
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, editor, [&editor] {
            // The combine has to be triggered while the editor is open on the company; the cancel
            // after it lets Execute return.
            editor.actCombineOrgbox->trigger();
            editor.btnCancel->click();
        });
        editor.Execute(m_acme, false);
        const QStringList bidders = names(sql);
        QVERIFY(bidders.contains(QStringLiteral("Ivan Idle  ---  ,")));
        // An empty text would be a choice without a name, which is what a missing city or state
        // must not lead to.
        QVERIFY(!bidders.contains(QString()));
    }

    // A scanned card must carry its badge's check number.
    void cardWithAWrongCheckIsRefused()
    {
        const qint64 person = m_bidders.value(QStringLiteral("Ann Acme"));
        // The new badge is the person's valid one from now on, whatever badges the bidder had
        // before.
        const qint64 badge = insert(QStringLiteral("INSERT INTO quendrix.pl_badge (orgbox_id, valid) VALUES (%1, 1)").arg(person));
        const int check = m_db->value(QStringLiteral("SELECT hash FROM quendrix.pl_badge WHERE id = %1").arg(badge)).toInt();
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyerSignIn desk(nullptr, &dm);
        ScriptedInteraction user;
        const auto errors = [&user] { return ShownOf(user, {QStringLiteral("error")}); };
        desk.SetAuctionId(m_auction);
        desk.adsMaster->SetConnection(dm.DataConnection());
        desk.adsCheckBidderBadge->SetConnection(dm.DataConnection());
        desk.adsRegister->SetConnection(dm.DataConnection());
        // A number that is off by one and still within five digits; 99999 would become 0. The
        // badge id is right, so the check number alone decides.
        desk.ProcessBadgeCard(badge, (check + 1) % 100000);
        QCOMPARE(errors().size(), 1);
        // The refused card must not bring the bidder onto the page either, and 0 stands for nobody
        // shown.
        QCOMPARE(desk.ShownBuyerId(), qint64(0));
        desk.ProcessBadgeCard(badge, check);
        // The count has not grown, so the right number was accepted without an error.
        QCOMPARE(errors().size(), 1);
        QCOMPARE(desk.ShownBuyerId(), person);
    }

    // The report actions hand the documents the active auction and ids only: the current
    // row's bidder, or the bidders who bought (unpaid ones for the unpaid list) or bid there.
    void signInDeskReportsGetIdLists()
    {
        const qint64 tina = m_bidders.value(QStringLiteral("Tina Today"));
        const qint64 bob = m_bidders.value(QStringLiteral("Bob Best"));
        const qint64 olga = m_bidders.value(QStringLiteral("Olga Online"));
        // Adds a lot of the shared auction for a bidder, with the two flags that the report
        // actions choose by.
        const auto vehicle = [this](qint64 buyer, int sold, int paid) {
            const qint64 car = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, make) VALUES (%1, 'REPORT')").arg(m_pool));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, "
                                              "is_sold, is_paid) VALUES (%1, %2, %3, %4, %5)")
                                   .arg(m_auction)
                                   .arg(car)
                                   .arg(buyer)
                                   .arg(sold)
                                   .arg(paid)));
        };
        // Earlier tests leave lots in the shared auction, and the lists below would contain their
        // buyers. The auction is emptied first so that the three lots made here are all there is.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE auction_id = %1").arg(m_auction)));
        // One bidder who paid, one who did not and one who did not win. The three lists below
        // differ by exactly these states.
        vehicle(tina, 1, 1);
        vehicle(bob, 1, 0);
        vehicle(olga, 0, 0); // bid, not sold
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyerSignIn desk(nullptr, &dm);
        openRegister(desk, dm);
        QVERIFY(desk.adsRegister->Locate(QStringLiteral("buyer_id"), tina));
        // The register shows its columns under their captions, in order; its keys stay hidden.
        QStringList titles;
        const QHeaderView *header = desk.gridRegister->horizontalHeader();
        // Goes through the header by its places on the screen and leaves out hidden columns, so
        // the titles come in the order the user sees.
        for (int visual = 0; visual < header->count(); ++visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                titles << desk.gridRegister->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"Name", "Bidder #", "Bidders", "Guests", "Code", "Company Name", "Check In", "Check Out",
                                      "# Cars", "# WillCalls", "$ Amount", "Online"}));
        desk.resize(1280, 760);
        desk.show();
        desk.pgMain->setCurrentWidget(desk.tshBuyers);
        SaveWindowShot(desk, "signin-register");
        QStringList printed;
        // Replaces the printing and writes down the name of the action and its arguments, joined
        // with bars.
        desk.PrintReport = [&printed](const QString &action, const QVariantList &args) {
            QStringList texts;
            for (const QVariant &arg : args)
                texts << arg.toString();
            printed << action + QLatin1Char(':') + texts.join(u'|');
        };
        // Sorts the ids as numbers before joining them; as texts 10 would come before 9. The
        // expected lists thus do not depend on the order in which the bidders were created.
        const auto ids = [](std::initializer_list<qint64> list) {
            std::vector<qint64> sorted(list);
            std::sort(sorted.begin(), sorted.end());
            QStringList texts;
            for (qint64 id : sorted)
                texts << QString::number(id);
            return texts.join(u',');
        };
        const QString auction = QString::number(m_auction);
        // The first and the last line concern the current row's bidder. The purchases name the two
        // buyers, the unpaid list the one who owes, and the reconciliation also the bidder without
        // a purchase. The last one gets no auction at all.
        const QStringList expected{
            QStringLiteral("actBuyerCarList:%1|%2|ALL").arg(auction).arg(tina),
            QStringLiteral("actBuyersBoughtCarsCarList:%1|%2|ALL").arg(auction, ids({tina, bob})),
            QStringLiteral("actBuyersBoughtCarsUnpaidCarList:%1|%2|UNPAID").arg(auction).arg(bob),
            QStringLiteral("actAllBuyerReconciliation:%1|%2").arg(auction, ids({tina, bob, olga})),
            QStringLiteral("actCompanyStatementOld:%1").arg(tina)};
        // The part before the colon is the action's object name, so the expected text itself says
        // which action to trigger.
        for (const QString &line : expected)
            desk.findChild<QAction *>(line.section(u':', 0, 0))->trigger();
        QCOMPARE(printed, expected);

        // The dealer statement is of the bidder shown on the Sign In page: none shown, none printed.
        printed.clear();
        desk.findChild<QAction *>(QStringLiteral("actCompanyStatement"))->trigger();
        QCOMPARE(printed, QStringList());

        // The grid print offers the register's columns titled with the window's caption, the
        // user's name as the footer (the field chooser is left with Cancel).
        ModalWatcher chooser;
        QString title;
        QString footer;
        QStringList fields;
        // Notes the title, the footer and the fields when the chooser comes up. Whatever dialog it
        // is, it is rejected, so nothing is printed.
        chooser.onDialog = [&](QWidget *dialog) {
            if (auto *fieldChooser = qobject_cast<TfrmCheckList *>(dialog)) {
                title = fieldChooser->cmbTitle->currentText();
                footer = fieldChooser->cmbFooter->currentText();
                for (int row = 0; row < fieldChooser->lstFields->count(); ++row)
                    fields << fieldChooser->lstFields->item(row)->text();
            }
            qobject_cast<QDialog *>(dialog)->reject();
        };
        desk.btnPrintGrid->click();
        QCOMPARE(title, desk.windowTitle());
        QCOMPARE(footer, dm.Session.FullName);
        // The chooser lists the columns by their field names.
        QStringList shown;
        // The grid has a column for marking rows, which is no field to print. It is left out of
        // the comparison by its name, without regard to case.
        const QString mark = desk.gridRegister->Model()->RowChecksField();
        for (int column = 0; column < desk.gridRegister->model()->columnCount(); ++column) {
            const QString field = desk.gridRegister->FieldNameAt(column);
            if (!desk.gridRegister->isColumnHidden(column) && field.compare(mark, Qt::CaseInsensitive) != 0)
                shown << field;
        }
        // Both lists are sorted, so the test compares which fields are offered and leaves their
        // order open.
        fields.sort();
        shown.sort();
        QCOMPARE(fields, shown);
    }

    // The desk's all-buyers reports of an auction nobody bought at (nor bid at) preview their
    // documents with no buyers, saying nothing.
    void signInDeskAllBuyersReportsOfAnEmptyAuction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        // The first two actions lead to the same document and so expect the same title; they
        // differ in the action that is triggered.
        QTest::newRow("all purchased") << "actBuyersBoughtCarsCarList" << "Buyer All Purchased Vehicles List";
        QTest::newRow("all, all purchased") << "actBuyersBoughtCarsAllCarList" << "Buyer All Purchased Vehicles List";
        QTest::newRow("all, unpaid purchased") << "actBuyersBoughtCarsUnpaidCarList" << "Buyer Unpaid Purchased Vehicles List";
        QTest::newRow("all reconciliation") << "actAllBuyerReconciliation" << "Buyer Reconciliation Report";
    }
    void signInDeskAllBuyersReportsOfAnEmptyAuction()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        // Clears what the test before left in the shared auction. The bidders stay registered, so
        // the auction has a register but no purchases and no bids.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_auction_inventory WHERE auction_id = %1").arg(m_auction)));
        Dm dm(m_db->connection());
        session(dm);
        // Makes the listed layouts available to the reports of this module, so that a preview can
        // really be opened. Ready() is checked first, since otherwise a missing layout would look
        // like a fault of the report.
        const TestDocumentHost documents(&dm, QString::fromUtf8(ZELTO_SHARED_LAYOUTS),
                                         {QStringLiteral("BuyerCarList.frf"), QStringLiteral("BuyerSoldCars.frf"),
                                          QStringLiteral("BuyerBidList.frf")});
        QVERIFY(documents.Ready());
        QStringList errors;
        ScriptedInteraction told;
        // Collects the messages in the list, which has to stay empty: an auction without buyers is
        // no reason for a message.
        told.tellInto(errors);
        TfrmBuyerSignIn desk(nullptr, &dm);
        openRegister(desk, dm);
        QString previewed;
        ModalWatcher watcher;
        // The caption of the preview is taken before it is closed. If no dialog comes up, the text
        // stays empty and the last comparison fails.
        watcher.onDialog = [&previewed](QWidget *dialog) {
            previewed = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        };
        QAction *report = desk.findChild<QAction *>(action);
        QVERIFY(report);
        report->trigger();
        QCOMPARE(errors, QStringList());
        QCOMPARE(previewed, title);
    }

    // The entity editor's photo goes to the people store and comes back on the next visit of the
    // page; "Erase Photo" takes it from the store.
    void entityPhotoIsStoredAndErased()
    {
        Dm dm(m_db->connection());
        session(dm);
        QHash<QString, QByteArray> store;
        // The file store is given a function in place of a server. It answers the requests from
        // the map above, so the test can look into the store directly.
        dm.FileStore() = TFileStore(
            [&store](int number, const ParamList &request) {
                // The key joins the kind of object, its id and the file name. The test builds the
                // same key by hand further down to find the photo.
                const QString key = request.asString("ObjectType") + QLatin1Char('/') + request.asString("CARID")
                                  + QLatin1Char('/') + request.asString("FileName");
                ParamList answer;
                if (number == Msg::AddStoredFile) {
                    store.insert(key, request.asBytes("FileStream"));
                    answer.add(QStringLiteral("Result"), true);
                } else if (number == Msg::GetStoredFiles) {
                    // Whether the file is there is answered separately from its content, so a
                    // missing photo is told by the result and not by an empty stream.
                    answer.add(QStringLiteral("Result"), store.contains(key));
                    answer.add(QStringLiteral("FileStream"), store.value(key));
                } else {
                    // Any other request is taken as a removal, which is the one that "Erase Photo"
                    // sends. It reports success only if there was something to remove.
                    answer.add(QStringLiteral("Result"), store.remove(key) > 0);
                }
                return answer;
            },
            {});
        const qint64 person = m_bidders.value(QStringLiteral("Ann Acme"));
        const QString key = QStringLiteral("Zelto.People/%1/photo.jpg").arg(person);
        TfrmEditBuyerOrgbox editor(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        QSize asked;
        // Stands in for the camera: it notes the size asked for and writes a plain picture of that
        // size to the given file. Its answer says whether the file could be written.
        editor.AcquirePhoto = [&asked](const QString &file, int width, int height) {
            asked = QSize(width, height);
            QImage picture(width, height, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            return picture.save(file, "JPG");
        };
        ModalWatcher watcher;
        bool shownAgain = false;
        bool clearedAfterErase = false;
        // Counts the openings, because the same callback serves both visits: the first takes the
        // photo, the second looks at it and erases it.
        int runs = 0;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            QTimer::singleShot(0, &editor, [&] {
                ++runs;
                editor.pgTabs->setCurrentWidget(editor.tshPhotoCard);
                if (runs == 1) {
                    editor.btnNewPhoto->click();
                } else {
                    shownAgain = !editor.imgPhoto->pixmap().isNull();
                    editor.btnErasePhoto->click();
                    clearedAfterErase = editor.imgPhoto->pixmap().isNull();
                }
                // Both visits end with Cancel. The photo must be stored and erased all the same,
                // so it does not wait for the editor's OK.
                editor.btnCancel->click();
            });
        };
        editor.Execute(person, false);
        // The photo is asked for in the size of the picture field it will be shown in.
        QCOMPARE(asked, editor.imgPhoto->size());
        QVERIFY(store.contains(key));
        // Opening the editor again shows that the picture comes from the store and is not left
        // over from taking it; erasing then has to clear both the field and the store.
        editor.Execute(person, false);
        QVERIFY(shownAgain);
        QVERIFY(clearedAfterErase);
        QVERIFY(!store.contains(key));
    }

    // The login mail is the pool's web page for the role with the person's values filled in,
    // the one-time password among them, to the person's address only.
    void loginMailUsesThePoolsPage()
    {
        // The pool is the second entry of the web domain's list, after a blank, so the lookup has
        // to take the list apart and not compare it as a whole.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.domain (domainid, pool_ids) VALUES (9137, '1, %1') "
                                          "ON CONFLICT (domainid) DO UPDATE SET pool_ids = excluded.pool_ids").arg(m_pool)));
        // The page for the buyer role with markers in braces. A page already there is left as it
        // is by the conflict clause.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.web_content (domainid, pagename, contentstring) VALUES "
                                          "(9137, 'EMAIL_PASSWORD_BUYER', 'Dear {Name}: {Login_Name} / {Password}. Call {Phone}.') "
                                          "ON CONFLICT DO NOTHING")));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET phone = '555-0142' WHERE id = %1").arg(m_pool)));
        // The address contains a question mark and a bcc part, which in a mailto link would start
        // the header fields if it were put in unescaped.
        const qint64 person = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, email) VALUES "
                                                    "(%1, 6, 'Mia Mail', 'mia@example.com?bcc=x@example.com')").arg(m_acme));
        // The login is made by the server for a session of the pool.
        Dm dm(m_db->openSession(QStringLiteral("loginMail"), QStringLiteral("zelto_session_user"), m_pool, false));
        session(dm);
        // The pool name gets a blank at its end. The subject expected below has a single blank
        // after the name, so the name must be trimmed on the way.
        TSession named = dm.Session;
        named.PoolName = QStringLiteral("Buyers Test Pool ");
        dm.SetSession(named);
        TfrmEditBuyerOrgbox editor(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        const QList<QUrl> &mails = user.opened;
        runOnce(editor, person, [&] {
            editor.pgTabs->setCurrentWidget(editor.tshLoginInfo);
            // The mail is sent only if the login could be made. The id in the login name keeps it
            // from meeting a login of another run.
            if (editor.CreateLogin(QStringLiteral("mia.mail.%1").arg(person)))
                editor.SendLoginMail();
            editor.btnCancel->click();
        });
        QCOMPARE(ShownOf(user, {QStringLiteral("warn")}), QStringList());
        // The scripted user records the links that would be opened, so no mail program is started;
        // exactly one link is expected.
        QCOMPARE(mails.size(), 1);
        const QUrl mail = mails.first();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        // The stored address is the recipient as it stands, never a header of the mail.
        QCOMPARE(mail.path(QUrl::FullyDecoded), QStringLiteral("mia@example.com?bcc=x@example.com"));
        const QUrlQuery query(mail);
        // The bcc part must have stayed inside the address and not become a field of the link.
        QVERIFY(!query.hasQueryItem(QStringLiteral("bcc")));
        const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
        // The markers have to be replaced by the person's values. The group catches what stands
        // for the password, which is random and can only be checked by its form.
        const QRegularExpression filled(QStringLiteral("^Dear Mia Mail: mia\\.mail\\.\\d+ / (\\S+)\\. Call 555-0142\\."));
        const QRegularExpressionMatch match = filled.match(body);
        QVERIFY2(match.hasMatch(), qPrintable(body));
        // The caught password has to have at least eight characters; a marker left empty would
        // already fail the pattern.
        QVERIFY(match.captured(1).size() >= 8);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Buyers Test Pool BUYER Online Registration Complete"));
    }

    // "E-Mail Login Info" is offered whatever the entity has and says what is missing; the login's
    // name and the list of its entities are usable only once there is a login.
    void loginMailSaysWhatIsMissing_data()
    {
        QTest::addColumn<bool>("withLogin");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("told");
        QTest::newRow("no login") << false << QStringLiteral("nina@example.com")
                                  << QStringLiteral("Web-site Login Info is Empty!!!");
        // The address consists of two blanks, which has to count as empty.
        QTest::newRow("no address") << true << QStringLiteral("  ") << QStringLiteral("E-Mail Field is Empty!!!");
    }

    void loginMailSaysWhatIsMissing()
    {
        QFETCH(bool, withLogin);
        QFETCH(QString, email);
        QFETCH(QString, told);
        const qint64 person = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, email) VALUES "
                                                    "(%1, 6, 'Nina Nomail', '%2')").arg(m_acme).arg(email));
        Dm dm(m_db->openSession(QStringLiteral("loginMissing"), QStringLiteral("zelto_session_user"), m_pool, false));
        session(dm);
        TfrmEditBuyerOrgbox editor(nullptr, &dm);
        ScriptedInteraction user;
        // Answers the prompt that mentions the user name with a name that contains the person's
        // id, so it is free in the domain.
        user.answer(QStringLiteral("Username"), QStringLiteral("nina.%1").arg(person));
        QString before;
        QString after;
        runOnce(editor, person, [&] {
            editor.pgTabs->setCurrentWidget(editor.tshLoginInfo);
            // Four digits for the enabled state of the mail button, the login name, the list of
            // its entities and the button that creates a login, in this order.
            const auto offered = [&editor] {
                return QStringList{QString::number(editor.btnSendConfirmEMail->isEnabled()),
                                   QString::number(editor.edtLoginName->isEnabled()),
                                   QString::number(editor.gridUmbrella->isEnabled()),
                                   QString::number(editor.btnCreateNew->isEnabled())}
                    .join(QString());
            };
            before = offered();
            if (withLogin)
                QTest::mouseClick(editor.btnCreateNew, Qt::LeftButton);
            after = offered();
            // Drops what was recorded while the login was made, so the warning compared at the end
            // comes from the mail button.
            user.clear();
            QTest::mouseClick(editor.btnSendConfirmEMail, Qt::LeftButton);
            editor.btnCancel->click();
        });
        // The login's controls are the group "Web-Login" of the page.
        auto *group = qobject_cast<QGroupBox *>(editor.btnSendConfirmEMail->parentWidget());
        QVERIFY(group && group->title() == QStringLiteral("Web-Login") && group->isAncestorOf(editor.gridUmbrella));
        // Without a login the mail button and the create button are offered: "1001". Once there is
        // one, the create button gives way to the name and the list: "1110".
        QCOMPARE(before, QStringLiteral("1001"));
        QCOMPARE(after, withLogin ? QStringLiteral("1110") : QStringLiteral("1001"));
        QCOMPARE(ShownOf(user, {QStringLiteral("warn")}), QStringList{told});
        // A warning takes the place of the mail; no link may have been opened in either case.
        QVERIFY(user.opened.isEmpty());
    }

    // An existing login is renamed on the login page: Save and Cancel are offered once the name
    // is edited; a name another login of the domain has is refused, a free one stored trimmed.
    void existingLoginIsRenamed()
    {
        const qint64 renamed = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Rene Rename')")
                                          .arg(m_acme));
        // The second person belongs to another company of the same domain, so the refusal below
        // shows that a login name is compared over the whole domain.
        const qint64 other = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Tom Taken')")
                                        .arg(m_best));
        Dm dm(m_db->openSession(QStringLiteral("loginRename"), QStringLiteral("zelto_session_user"), m_pool, false));
        session(dm);
        TfrmEditBuyerOrgbox editor(nullptr, &dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        // Opens the editor on a person, makes a login and leaves with Cancel. The logins are there
        // afterwards, so making one does not wait for the editor's OK.
        const auto makeLogin = [&](qint64 person, const QString &name) {
            runOnce(editor, person, [&] {
                editor.pgTabs->setCurrentWidget(editor.tshLoginInfo);
                QVERIFY(editor.CreateLogin(name));
                editor.btnCancel->click();
            });
        };
        makeLogin(other, QStringLiteral("tom.taken"));
        makeLogin(renamed, QStringLiteral("rene.old"));
        QString offered;
        runOnce(editor, renamed, [&] {
            editor.pgTabs->setCurrentWidget(editor.tshLoginInfo);
            // The first two digits: the name can be edited, and Save is not offered while nothing
            // has been changed.
            offered = QString::number(editor.edtLoginName->isEnabled()) + QString::number(editor.btnSaveLoginInfo->isEnabled());
            editor.edtLoginName->selectAll();
            // The other person's login in capitals, so the comparison must not depend on case.
            QTest::keyClicks(editor.edtLoginName, QStringLiteral("TOM.TAKEN"));
            offered += QString::number(editor.btnSaveLoginInfo->isEnabled()) + QString::number(editor.btnCancelLoginInfo->isEnabled());
            editor.btnSaveLoginInfo->click();
            // The refused name is still in the field and has to be selected, so that the next keys
            // replace it.
            editor.edtLoginName->selectAll();
            QTest::keyClicks(editor.edtLoginName, QStringLiteral("  rene.new "));
            editor.btnSaveLoginInfo->click();
            offered += QString::number(editor.btnSaveLoginInfo->isEnabled());
            editor.btnCancel->click();
        });
        // Read from the left: name editable, Save off before the edit, Save and Cancel on after
        // it, Save off again once the free name is stored.
        QCOMPARE(offered, QStringLiteral("10110"));
        // One warning for the name in use and none for the second attempt.
        QCOMPARE(ShownOf(user, {QStringLiteral("warn")}),
                 QStringList{QStringLiteral("Username and Password combination already exists in Your Company Domain!")});
        QCOMPARE(m_db->value(QStringLiteral("SELECT li.login_name FROM quendrix.pl_login_info li JOIN quendrix.pl_orgbox o "
                                            "ON o.login_info_id = li.id WHERE o.id = %1").arg(renamed)).toString(),
                 QStringLiteral("rene.new"));
    }

    // A login name typed on the login page and not saved there goes with the bidder's OK, on
    // the terms of Save (trimmed, not blank, no other login of the domain's); a refused one
    // keeps the editor open with the reason; Cancel drops it.
    void typedLoginNameGoesWithOk_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("stored");
        // %1: the row's own number, so that each row's logins are names of their own.
        QTest::newRow("OK stores it trimmed") << "  lou.new%1 " << true << 1 << "" << "lou.new%1";
        // The result is 2 because the refused editor stays open and the test then cancels it; the
        // stored name is the old one. The name is typed in capitals and still collides.
        QTest::newRow("OK with a name taken") << "TIM.TAKEN%1" << true << 2
                                              << "Username and Password combination already exists in Your Company Domain!"
                                              << "lou.old%1";
        QTest::newRow("OK with no name") << "   " << true << 2 << "Username and password can not be blank" << "lou.old%1";
        QTest::newRow("Cancel drops it") << "lou.never%1" << false << 2 << "" << "lou.old%1";
    }
    void typedLoginNameGoesWithOk()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(int, result);
        QFETCH(QString, told);
        QFETCH(QString, stored);
        // Counts the data rows over the whole test, since the logins of earlier rows stay in the
        // database and would otherwise be in the way.
        static int round = 0;
        ++round;
        // arg() complains about a text without a marker, and the row with blanks has none. The
        // stored names all have one, so they need no such check.
        typed = typed.contains(u'%') ? typed.arg(round) : typed;
        stored = stored.arg(round);
        const qint64 lou = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Lou Login')")
                                      .arg(m_acme));
        const qint64 tim = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Tim Taken')")
                                      .arg(m_best));
        // The connection is named after the data row, without blanks and commas. The variable
        // hides the method of the same name, which is why the call below goes through this.
        const QString session = QStringLiteral("loginAtOk_%1").arg(QTest::currentDataTag()).remove(u' ').remove(u',');
        {
            Dm dm(m_db->openSession(session, QStringLiteral("zelto_session_user"), m_pool, false));
            this->session(dm);
            TfrmEditBuyerOrgbox editor(nullptr, &dm);
            ScriptedInteraction user;
            user.answer(QString(), true);
            bool made = true;
            // The other person's login is made first, then the one that will be renamed. The
            // loop's name is formatted into the callback's own copy before the editor runs.
            for (const auto &[person, name] : {std::pair{tim, "tim.taken%1"}, std::pair{lou, "lou.old%1"}}) {
                runOnce(editor, person, [&editor, &made, name = QString::fromLatin1(name).arg(round)] {
                    editor.pgTabs->setCurrentWidget(editor.tshLoginInfo);
                    // The call stands before the && so that the second login is made even if the
                    // first failed; made stays false after any failure.
                    made = editor.CreateLogin(name) && made;
                    editor.btnCancel->click();
                });
            }
            QVERIFY(made);
            // The messages from making the logins are dropped and the general answer is set again,
            // so that the boxes checked below belong to the edit alone.
            user.clear();
            user.answer(QString(), true);
            bool stayedOpen = false;
            ModalWatcher watcher;
            RunWhenShown(watcher, editor, [&] {
                ClickTab(editor.pgTabs, editor.tshLoginInfo);
                // The name is replaced and nothing is saved on the page; the editor's own buttons
                // then decide what happens to it.
                editor.edtLoginName->setFocus();
                editor.edtLoginName->selectAll();
                QTest::keyClicks(editor.edtLoginName, typed);
                QTest::mouseClick(ok ? editor.btnOk : editor.btnCancel, Qt::LeftButton);
                // An editor still open after the click was refused. It is cancelled, which gives
                // the result 2 expected for the refused rows.
                stayedOpen = editor.isVisible();
                if (stayedOpen)
                    editor.btnCancel->click();
            });
            editor.SetDomainId(m_domain);
            QCOMPARE(editor.Execute(lou, false), result);
            // Only a click on OK that was refused leaves the editor open; an accepted OK and
            // Cancel both close it.
            QCOMPARE(stayedOpen, ok && result != 1);
            const QString shown = user.boxes().join(u'\n');
            // Where nothing is to be said no box may have appeared at all; otherwise the reason
            // must be part of what was shown.
            QVERIFY2(told.isEmpty() ? shown.isEmpty() : shown.contains(told), qPrintable(shown));
        }
        QSqlDatabase::removeDatabase(session);
        QCOMPARE(m_db->value(QStringLiteral("SELECT li.login_name FROM quendrix.pl_login_info li JOIN quendrix.pl_orgbox o "
                                            "ON o.login_info_id = li.id WHERE o.id = %1").arg(lou)).toString(),
                 stored);
    }

    // A new bidder named like another bidder of its company is saved with OK only after the
    // question; No keeps the editor open with nothing more said; Cancel asks nothing.
    void duplicateBidderNameAsksOnOk_data()
    {
        // The question is answered only in the rows where it has to come up; the Cancel row has no
        // answer prepared.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("asked");
        QTest::newRow("OK, Yes") << "btnOk" << QVariant(true) << 1 << 1;
        QTest::newRow("OK, No") << "btnOk" << QVariant(false) << 2 << 1;
        QTest::newRow("Cancel") << "btnCancel" << QVariant() << 2 << 0;
    }
    void duplicateBidderNameAsksOnOk()
    {
        QFETCH(QString, button);
        QFETCH(QVariant, answer);
        QFETCH(int, result);
        QFETCH(int, asked);
        // The name contains the data row's tag, so the bidder stored by one row is no duplicate
        // for the next.
        const QString name = QStringLiteral("Dora Double %1").arg(QTest::currentDataTag());
        bidder(name, m_acme);
        // Compares in capitals, because the new bidder is typed in small letters. With the
        // existing bidder the count starts at 1.
        const auto count = [&] {
            return m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox WHERE upper(name) = upper('%1')").arg(name)).toInt();
        };
        Dm dm(m_db->connection());
        session(dm);
        TfrmEditBuyerOrgbox editor(nullptr, &dm);
        ScriptedInteraction user;
        if (answer.isValid())
            user.answer(QStringLiteral("same name"), answer);
        bool stayedOpen = false;
        ModalWatcher watcher;
        RunWhenShown(watcher, editor, [&] {
            editor.edtName->setFocus();
            // The name is typed in small letters, so the duplicate has to be noticed whatever the
            // case.
            QTest::keyClicks(editor.edtName, name.toLower());
            QTest::mouseClick(editor.findChild<QPushButton *>(button), Qt::LeftButton);
            stayedOpen = editor.isVisible();
            if (stayedOpen)
                editor.btnCancel->click();
        });
        editor.SetDomainId(m_domain);
        // The company is given before the run, so no choice of a company comes in between; the
        // duplicate is looked for among its bidders.
        editor.SetCompanyId(m_acme);
        QCOMPARE(editor.Execute(QVariant(), true), result);
        QCOMPARE(stayedOpen, button == QLatin1String("btnOk") && result != 1);
        // The boxes and the questions are counted separately and must agree: the question is the
        // only thing shown, also after No.
        QCOMPARE(user.boxes().size(), asked);
        QCOMPARE(user.questions().size(), asked);
        // Two bidders of that name after Yes, and just the one from before after No or Cancel.
        QCOMPARE(count(), result == 1 ? 2 : 1);
    }

    // A protected card goes to the pool's card printer, or to the workstation's when the user
    // has the card printer usage, on the editor's card colour.
    void protectedCardPrintsOnTheNamedPrinter()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET card_printer = 'Vault Card Printer' WHERE id = %1").arg(m_pool)));
        const qint64 person = m_bidders.value(QStringLiteral("Bob Best"));
        // The card needs a valid badge; this one takes over from whatever badges the bidder had.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_badge (orgbox_id, valid) VALUES (%1, 1)").arg(person)));
        Dm dm(m_db->connection());
        session(dm);
        TfrmEditBuyerOrgbox editor(nullptr, &dm);
        editor.CardColor = QColor(Qt::green);
        BadgePrintRecorder prints;
        const QList<TBadgeCard> &cards = prints.cards;
        const QString location = LocationRegistryKey(QStringLiteral("H37Test"));
        // The workstation's printer is stored under the location and the usage name. It has no
        // effect until the session names both, which happens between the two protected prints.
        TPrinterUsageSetting desk;
        desk.PrinterName = QStringLiteral("Desk Card Printer");
        desk.write(location, QStringLiteral("Card_Printer"));
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            QTimer::singleShot(0, &editor, [&] {
                editor.pgTabs->setCurrentWidget(editor.tshPhotoCard);
                // At this point the session knows no printer usage, so the card goes to the
                // printer named at the pool.
                editor.PrintCard(true);
                TSession s = dm.Session;
                // The location says where the workstation's settings are kept and the list says
                // which usages it has. Both are needed for the second card to go to the desk's
                // printer.
                s.PrinterKey = location;
                s.PrinterUsages = QStringList{QStringLiteral("Card_Printer")};
                dm.SetSession(s);
                editor.PrintCard(true);
                editor.PrintCard(false);
                editor.btnCancel->click();
            });
        };
        editor.Execute(person, false);
        // The order of the cards follows the calls above: protected by the pool, protected by the
        // workstation, plain.
        QCOMPARE(cards.size(), 3);
        QVERIFY(cards[0].Protected && cards[1].Protected && !cards[2].Protected);
        QCOMPARE(cards[0].PrinterName, QStringLiteral("Vault Card Printer"));
        QCOMPARE(cards[1].PrinterName, QStringLiteral("Desk Card Printer"));
        QCOMPARE(cards[0].Background, QColor(Qt::green));
        QVERIFY(cards[2].BarcodeValue.startsWith(QStringLiteral("22")));
    }

    // A company picked for a new bidder fills the bidder's empty address fields (never the
    // e-mail, never a field already given), and the pick lasts one run.
    void chosenCompanyFillsTheEmptyAddressOnce()
    {
        // Gives the company a full address and an e-mail. The e-mail is there to show that it is
        // not copied.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET address = '1 Main St', city = 'Tampa', state = 'FL', "
                                          "zip = '33601', phone = '555-0101', email = 'office@best.example' WHERE id = %1")
                               .arg(m_best)));
        Dm dm(m_db->connection());
        session(dm);
        TfrmEditBuyerOrgbox editor(nullptr, &dm);
        editor.SetDomainId(m_domain);
        // Stands for the company the user picked for the new bidder. It is set once and must be
        // used up by the run.
        editor.ChosenCompanyId = m_best;
        // The third value is the city, which the bidder already has. It must stay Lakeland
        // although the company is in Tampa.
        editor.PresetAddress = {QString(), QString(), QStringLiteral("Lakeland")};
        ModalWatcher watcher;
        watcher.onDialog = [&editor](QWidget *dialog) {
            if (dialog != &editor)
                return;
            QTimer::singleShot(0, &editor, [&editor] {
                editor.adsMaster->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Nina New"));
                editor.btnOk->click();
            });
        };
        QCOMPARE(editor.Execute(QVariant(), true), 1);
        // Checked right after the run, since a pick that stayed would put the next new bidder into
        // the same company without asking.
        QCOMPARE(editor.ChosenCompanyId, qint64(0));
        // concat_ws leaves out NULL values, so a text that ends with the phone says that the
        // e-mail was not filled. Street, state, zip and phone are the company's, the city is the
        // bidder's own.
        QCOMPARE(m_db->value(QStringLiteral("SELECT concat_ws('|', company_id, address1, city, state, zip, phone, email) "
                                            "FROM quendrix.pl_orgbox WHERE id = %1").arg(editor.NewOrgboxId)).toString(),
                 QStringLiteral("%1|1 Main St|Lakeland|FL|33601|555-0101").arg(m_best));

        // Without any company the user picks one before anything is stored; no pick, no entity.
        QStringList offered;
        // 0 stands for no pick. The variable is captured by reference, so the second run can
        // answer differently with the same function.
        int pick = 0;
        editor.SelectId = [&offered, &pick](const QString &caption, const QString &) {
            offered << caption;
            return pick;
        };
        // The number of all entities, to show that the run without a pick stores nothing, not even
        // an unfinished one.
        const qint64 before = m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox")).toLongLong();
        editor.SetDomainId(m_domain);
        QCOMPARE(editor.Execute(QVariant(), true), 2);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox")).toLongLong(), before);
        pick = int(m_acme);
        // The domain is set again before each run of the editor, as before the first one.
        editor.SetDomainId(m_domain);
        QCOMPARE(editor.Execute(QVariant(), true), 1);
        // The question came once in each of the two runs, so the first company picked had really
        // been forgotten.
        QCOMPARE(offered, (QStringList{QStringLiteral("Select Company"), QStringLiteral("Select Company")}));
        // The new entity belongs to the picked company and has the type 6, the same that bidder()
        // gives.
        QCOMPARE(m_db->value(QStringLiteral("SELECT company_id || '/' || type FROM quendrix.pl_orgbox WHERE id = %1")
                                 .arg(editor.NewOrgboxId)).toString(),
                 QStringLiteral("%1/6").arg(m_acme));
    }

    // A licence shows the title types its type allows, by name ("Can Purchase Titles").
    void licenceShowsTheTitlesItsTypeAllows()
    {
        const qint64 salvage = insert(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (21, '%1', 'Salvage')")
                                          .arg(m_domain));
        const qint64 clean = insert(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (21, '%1', 'Clean')")
                                        .arg(m_domain));
        // The licence type keeps its title types as a list of ids in round brackets, separated by
        // commas. The names have to be looked up from these ids.
        const qint64 dealer = insert(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue) "
                                                    "VALUES (22, '%1', 'Dealer', '(%2),(%3)')")
                                         .arg(m_domain)
                                         .arg(salvage)
                                         .arg(clean));
        const qint64 bidderId = m_bidders.value(QStringLiteral("Ann Acme"));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_license (object_id, object_type, license_num, license_type, active) "
                                          "VALUES (%1, 2, 'D-1', %2, 1)")
                               .arg(bidderId)
                               .arg(dealer)));
        Dm dm(m_db->connection());
        session(dm);
        // The page is made for object type 2, the same value the licence row above carries
        // together with the bidder's id.
        TLicensePage page(2);
        // Prepare sets the bidder the licences belong to and comes before Load, which reads them
        // and needs the domain for the names of the types.
        page.Prepare(&dm, bidderId);
        page.Load(&dm, m_domain);
        QVERIFY(page.adsLicense->Locate(QStringLiteral("license_num"), QStringLiteral("D-1")));
        const int column = page.gridLicense->ColumnOfField(QStringLiteral("title_types"));
        QCOMPARE(page.gridLicense->model()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("Can Purchase Titles"));
        // The cell holds ids, so the column needs a delegate of its own to show names.
        QVERIFY(page.gridLicense->itemDelegateForColumn(column));
        // Each name gets a colon in front and the order is that of the stored list: Salvage, then
        // Clean.
        QCOMPARE(page.TitleTypesText(int(dealer)), QStringLiteral(":Salvage,:Clean"));
    }

    // Badge cards of the selected bidders: every bidder with a photo gets one, with the barcode
    // of a valid badge or none, and is no longer pending; the bidder without a photo keeps
    // waiting for the card.
    void badgeCardsNeedAPhoto()
    {
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                     "VALUES (%1, '7090', 'Badge Cards Co', 1)")
                                          .arg(m_domain));
        const qint64 valid = bidder(QStringLiteral("Vera Valid"), company);
        const qint64 invalid = bidder(QStringLiteral("Ina Invalid"), company);
        const qint64 faceless = bidder(QStringLiteral("Fay Faceless"), company);
        // The first and the third bidder have a valid badge, the second an invalid one. Together
        // with the photos this gives a card with a barcode, a card without one and no card.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_badge (orgbox_id, valid) VALUES (%1, 1), (%2, 0), (%3, 1)")
                               .arg(valid)
                               .arg(invalid)
                               .arg(faceless)));
        // All three wait for a card, so the flag shows afterwards who got one.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET badge_pending = 1 WHERE company_id = %1").arg(company)));
        Dm dm(m_db->connection());
        session(dm);
        dm.FileStore() = TFileStore(
            [&](int number, const ParamList &request) {
                ParamList answer;
                // A photo is there for everyone but the one bidder. The bytes are no real picture;
                // for this test it is enough that the store has something.
                const bool photo = number == Msg::GetStoredFiles && request.asInteger("CARID") != faceless;
                answer.add(QStringLiteral("Result"), photo);
                answer.add(QStringLiteral("FileStream"), photo ? QByteArray("jpeg bytes") : QByteArray());
                return answer;
            },
            {});
        BadgePrintRecorder prints;
        const QList<TBadgeCard> &cards = prints.cards;
        TfrmBuyers list;
        list.SetDataModule(&dm);
        list.FormActivate();
        list.ApplyMenuFilter(201, QStringLiteral("Badge Cards"));
        // The find has reduced the list to the company's three bidders, so selecting everything
        // selects exactly these.
        list.gridMain->selectAll();
        QStringList status;
        // Records the texts for the status bar in the order they come, the empty one that clears
        // it included.
        connect(&list, &TfrmBuyers::statusPanelText, this, [&status](int, const QString &text) { status << text; });
        ModalWatcher watcher(QMessageBox::Yes);
        // The print action depends on the selection, so its state is renewed before it is
        // triggered.
        list.UpdateActions();
        list.findChild<QAction *>(QStringLiteral("actPrintBuyerBadge"))->trigger();
        const int printed = int(cards.size());
        // Each card goes to its printer at once, without the card dialog.
        QVERIFY(std::all_of(cards.cbegin(), cards.cend(), [](const TBadgeCard &card) { return card.PrintNow; }));
        // The status bar counts the selected bidders through and is cleared after.
        QCOMPARE(status, (QStringList{QStringLiteral("Printing Buyers Badges 1 of 3"), QStringLiteral("Printing Buyers Badges 2 of 3"),
                                      QStringLiteral("Printing Buyers Badges 3 of 3"), QString()}));
        // Two cards for three selected bidders, while the status bar counted all three: the one
        // without a photo is passed over and the loop goes on.
        QCOMPARE(printed, 2);
        // Builds the barcode from the stored badge in the same way as entityEditorAndBadges does,
        // as the number to compare with.
        const QString badge = m_db->value(QStringLiteral("SELECT '22' || lpad(id::text, 9, '0') || lpad(hash::text, 5, '0') "
                                                         "FROM quendrix.pl_badge WHERE orgbox_id = %1").arg(valid)).toString();
        QStringList printedCards;
        for (const TBadgeCard &card : std::as_const(cards))
            printedCards << card.Name + QLatin1Char('/') + card.ID + QLatin1Char('/') + card.BarcodeValue;
        printedCards.sort();
        // The card shows the company's code as its ID. The bidder with the invalid badge gets a
        // card whose barcode is empty, so the line ends with the slash.
        QCOMPARE(printedCards, (QStringList{QStringLiteral("Ina Invalid/7090/"), QStringLiteral("Vera Valid/7090/") + badge}));
        // The flag is cleared for the two printed cards and stays for the bidder without a photo,
        // who will come up again in the next run.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(name || '=' || badge_pending, ',' ORDER BY name) FROM quendrix.pl_orgbox "
                                            "WHERE company_id = %1").arg(company)).toString(),
                 QStringLiteral("Fay Faceless=1,Ina Invalid=0,Vera Valid=0"));
    }
};

} // namespace tst_buyers_db

// Provides main() with an application object for the widgets and runs the class's slots. The class
// with Q_OBJECT is defined in this source and not in a header, so moc's output has to be included
// after it.
QTEST_MAIN(tst_buyers_db::TestBuyersDb)
#include "tst_buyers_db.moc"
