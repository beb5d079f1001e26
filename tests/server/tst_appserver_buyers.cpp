// The buyer side as a hostile session of another pool and buyer domain sees it over the
// protocol: the Buyers list's view, the sign-in check, combining buyer companies, web logins
// and their passwords, badges and the auction's register, single A/R payments and the buyer
// accounting periods.
#include "appserverprocess.h"
#include "testclient.h"
#include "testdb.h"

#include <QDateTime>
#include <QTest>

#include <tuple>

#include <memory>

namespace tst_appserver_buyers {

// Sends the same kinds of request to one running server from a clerk and an administrator of one
// pool and from a clerk of another, and checks what each is given or refused. The sessions speak
// through the protocol, while value() reads the test database directly, so a refusal is checked
// both by its answer and by the rows left behind. One seeded data set is shared by the whole run,
// and Qt Test runs the slots in the order they are declared. That order matters: the view counts
// hold until a later test adds a walk-in company and bidder to the first domain, and the last test
// deletes a company the earlier ones use.
class TestAppServerBuyers : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order of declaration, so the sessions go before the server
    // they talk to, and the server before its database.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<TestClient> m_alice; // clerk of DOM (buyer domain A)
    std::unique_ptr<TestClient> m_carol; // clerk of OTHER (buyer domain B)
    std::unique_ptr<TestClient> m_adam;  // administrator of DOM
    // These ids stay 0 until initTestCase stores what the INSERTs return. The letter gives the
    // buyer domain, so A1 and A2 share one and B stands alone in the other.
    qint64 m_companyA1 = 0;
    qint64 m_companyA2 = 0;
    qint64 m_companyB = 0;
    qint64 m_bidderA1 = 0;
    qint64 m_bidderA2 = 0;
    qint64 m_bidderB = 0;
    qint64 m_auctionA = 0;
    qint64 m_auctionB = 0;

    // Asks the database itself and not a session, so it also sees rows that a clerk's own query
    // would not show. A null or non-numeric result becomes 0.
    qint64 value(const QString &sql) { return m_db->value(sql).toLongLong(); }

    // Counts what a given session sees, in contrast to value().
    static qint64 count(TestClient &client, const QString &sql)
    {
        // A refused query gives -1, so it cannot pass for a count of 0 where a test expects that
        // the session sees nothing.
        const TestClient::Query result = client.query(sql);
        return result.error.isEmpty() ? result.rows.value(0).value(0).toLongLong() : -1;
    }

    // Takes the bidder first and the auction second. Both are plain qint64, so the compiler does
    // not notice them swapped.
    static ParamList check(qint64 bidder, qint64 auction)
    {
        ParamList params;
        params.add(QStringLiteral("IBIDDERID"), bidder);
        params.add(QStringLiteral("IAUCTIONID"), auction);
        return params;
    }

    // The first company is the one that stays: combine(m_companyA2, m_companyA1) asks for A1 to be
    // merged into A2 and then to disappear.
    static ParamList combine(qint64 into, qint64 from)
    {
        ParamList params;
        params.add(QStringLiteral("NEW_BUYER_ID"), into);
        params.add(QStringLiteral("OLD_BUYER_ID"), from);
        return params;
    }

private Q_SLOTS:
    // Builds the data in the order its references need: users and their pools, buyer domains,
    // companies, bidders, then what hangs on these. The server and the three sessions come last.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        // The users come first because the UPDATEs and auction INSERTs below look up the pools DOM
        // and OTHER by code, and no statement here inserts a pool.
        for (const auto &[pool, user, role] : {std::tuple{"DOM", "alice", "Clerk"}, std::tuple{"OTHER", "carol", "Clerk"},
                                               std::tuple{"DOM", "adam", "Administrator"}})
            QVERIFY2(AppServerProcess::createUser(*m_db, QLatin1String(pool), QLatin1String(user), kPassword,
                                                  QLatin1String(role), true, &error) > 0,
                     qPrintable(error));
        // The two-argument setval marks a number as already used, so with a step of one the
        // sequences go on at 11, 101 and 201. Domain, company and bidder ids drawn from them lie
        // apart, and an id passed in the wrong place does not match a row of another kind by
        // chance.
        QVERIFY(m_db->exec(QStringLiteral("SELECT setval('seq_pl_domain', 10), setval('seq_pl_company', 100), "
                                          "setval('seq_pl_orgbox', 200)")));
        // RETURNING lets value() insert a row and fetch its new id in a single statement. The same
        // pattern serves the companies, bidders and auctions below.
        const qint64 domainA = value(QStringLiteral("INSERT INTO pl_domain (name) VALUES ('Buyers A') RETURNING id"));
        const qint64 domainB = value(QStringLiteral("INSERT INTO pl_domain (name) VALUES ('Buyers B') RETURNING id"));
        // This ties the sessions to their buyers: DOM's users belong to Buyers A and OTHER's to
        // Buyers B. Without the two different domains the refusals below would have nothing to
        // rest on.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_pool SET buyer_domain_id = %1 WHERE code = 'DOM'").arg(domainA)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_pool SET buyer_domain_id = %1 WHERE code = 'OTHER'").arg(domainB)));
        // QString::arg fills each place that has the same number, so the code "A1" gives both the
        // code 'A1' and the name 'Co A1'.
        const auto company = [this](qint64 domain, const char *code) {
            return value(QStringLiteral("INSERT INTO pl_company (domain_id, code, name, is_buyer) VALUES (%1, '%2', 'Co %2', 1) "
                                        "RETURNING id")
                             .arg(domain)
                             .arg(QLatin1String(code)));
        };
        // The company id also goes into the name: a bidder of company 101 is called 'Bidder 101'.
        const auto bidder = [this](qint64 company) {
            return value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Bidder %1') RETURNING id")
                             .arg(company));
        };
        m_companyA1 = company(domainA, "A1");
        m_companyA2 = company(domainA, "A2");
        m_companyB = company(domainB, "B1");
        m_bidderA1 = bidder(m_companyA1);
        m_bidderA2 = bidder(m_companyA2);
        m_bidderB = bidder(m_companyB);
        // The comment and the licence hang on company A1 so that the combining test can follow
        // them to A2. The badges give one bidder of each domain a row, so carol's count of A1's
        // badges is 0 because it is hidden, not because it is missing.
        for (const QString &sql :
             {QStringLiteral("INSERT INTO pl_company_comment (company_id, cmts) VALUES (%1, 'pays late')").arg(m_companyA1),
              QStringLiteral("INSERT INTO pl_license (object_id, object_type, license_num) VALUES (%1, 1, 'L-A1')").arg(m_companyA1),
              QStringLiteral("INSERT INTO pl_badge (orgbox_id) VALUES (%1), (%2)").arg(m_bidderA1).arg(m_bidderB)})
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error()));
        // The pool id is selected by code within the INSERT. If no pool had that code, no row
        // would be inserted and the id would stay 0.
        m_auctionA = value(QStringLiteral("INSERT INTO pl_auction (pool_id, code, the_date) SELECT id, 'A-TODAY', trunc(sysdate()) "
                                          "FROM pl_pool WHERE code = 'DOM' RETURNING id"));
        m_auctionB = value(QStringLiteral("INSERT INTO pl_auction (pool_id, code, the_date) SELECT id, 'B-TODAY', trunc(sysdate()) "
                                          "FROM pl_pool WHERE code = 'OTHER' RETURNING id"));
        // The only entry in either auction's register. It has no check-in date, which is what the
        // sign-in test later relies on to see that a stranger's UPDATE changed nothing.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num) VALUES (%1, %2, 101)")
                               .arg(m_auctionA)
                               .arg(m_bidderA1)));

        // The server starts after the data is in place, so no session begins while its pool still
        // lacks a buyer domain.
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        m_alice = loggedInClient(*m_server, QStringLiteral("DOM\\alice"), kPassword);
        m_carol = loggedInClient(*m_server, QStringLiteral("OTHER\\carol"), kPassword);
        m_adam = loggedInClient(*m_server, QStringLiteral("DOM\\adam"), kPassword);
        // Many tests expect merely that a call returns an error, and a lost connection could
        // satisfy that too. The logins are therefore checked here, before such a test runs.
        QVERIFY(m_adam->isConnected());
        QVERIFY(m_alice->isConnected());
        QVERIFY(m_carol->isConnected());
    }

    // Closes the sessions first, then stops the server, then drops the database it uses. Resetting
    // an empty pointer does nothing, so this also works when initTestCase stopped early.
    void cleanupTestCase()
    {
        m_alice.reset();
        m_carol.reset();
        m_adam.reset();
        m_server.reset();
        m_db.reset();
    }

    // The list's views show each domain its own bidders and companies only.
    void viewsStayInTheirDomain()
    {
        // Domain A has two companies with one bidder each and domain B has one, so each of the
        // three views must give 2 and 1 whether it lists companies or bidders.
        for (const QString &view : {QStringLiteral("v_pl_buyers"), QStringLiteral("vw_pl_company_buyer"),
                                    QStringLiteral("vw_pl_buyer_orgbox")}) {
            QCOMPARE(count(*m_alice, QStringLiteral("SELECT count(*) FROM %1").arg(view)), qint64(2));
            QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM %1").arg(view)), qint64(1));
        }
        // The single register entry belongs to DOM's auction: alice sees it, carol does not.
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM vw_pl_auction_buyers")), qint64(0));
        QCOMPARE(count(*m_alice, QStringLiteral("SELECT count(*) FROM vw_pl_auction_buyers")), qint64(1));
    }

    // Another domain's bidder, or another pool's auction, is refused like an unknown one.
    void badgeCheckKnowsOnlyTheSessionsBidders()
    {
        // Here only the bidder is foreign, as the auction is carol's own. The refusal is a status
        // of 2 with no error, and the name is accepted with its schema in front as well as without
        // it in the calls below.
        const TestClient::Outcome foreign = m_carol->call(QStringLiteral("QUENDRIX.PL_CHECK_BIDDER_BADGE"), check(m_bidderA1, m_auctionB));
        QCOMPARE(foreign.error, QString());
        QCOMPARE(foreign.values.asInteger(QStringLiteral("IREGSTATUS")), qint64(2));
        // The reverse case: her own bidder with DOM's auction, so the auction alone must bring the
        // 2.
        const TestClient::Outcome otherAuction =
            m_carol->call(QStringLiteral("PL_CHECK_BIDDER_BADGE"), check(m_bidderB, m_auctionA));
        QCOMPARE(otherAuction.values.asInteger(QStringLiteral("IREGSTATUS")), qint64(2));
        // With both her own the status is 0, which shows that 2 is not simply the answer to
        // whatever carol asks.
        const TestClient::Outcome own = m_carol->call(QStringLiteral("PL_CHECK_BIDDER_BADGE"), check(m_bidderB, m_auctionB));
        QCOMPARE(own.values.asInteger(QStringLiteral("IREGSTATUS")), qint64(0));
    }

    // Badges, the register and the sign-in statements of the desk reach nothing of another pool.
    void badgesAndRegisterStayPut()
    {
        // An INSERT for a foreign bidder must fail with an error. The UPDATE after it is judged by
        // its row count instead: it finds no badge to change, although one exists for this bidder.
        QVERIFY(!m_carol->exec(QStringLiteral("INSERT INTO pl_badge (orgbox_id) VALUES (%1)").arg(m_bidderA1)).error.isEmpty());
        QCOMPARE(m_carol->exec(QStringLiteral("UPDATE pl_badge SET valid = 1 WHERE orgbox_id = %1").arg(m_bidderA1)).rows, qint64(0));
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM pl_badge WHERE orgbox_id = %1").arg(m_bidderA1)), qint64(0));
        // The statement names DOM's auction by its real id, and one register entry matches it, so
        // 0 rows means the entry is out of carol's reach.
        const TestClient::Outcome signIn =
            m_carol->exec(QStringLiteral("UPDATE pl_auction_buyers SET checkin_date = sysdate(), online_bidder = 0 "
                                         "WHERE auction_id = %1")
                              .arg(m_auctionA));
        QCOMPARE(signIn.rows, qint64(0));
        // The bidder is carol's own, so the foreign auction is the part that has to cause the
        // refusal.
        QVERIFY(!m_carol->exec(QStringLiteral("INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num) VALUES (%1, %2, 7)")
                                   .arg(m_auctionA)
                                   .arg(m_bidderB))
                     .error.isEmpty());
        // Read past the sessions, because carol's own count would be 0 whether or not the entry
        // had been changed.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_auction_buyers WHERE auction_id = %1 AND checkin_date IS NOT NULL")
                           .arg(m_auctionA)),
                 qint64(0));
    }

    // Web logins: passwords only as a hash that no session reads; another domain's person
    // gets no login from a stranger.
    void loginPasswordsStayWithTheServer()
    {
        // The bidder exists but belongs to domain A. The count that follows needs an empty table,
        // so no earlier test may create a login.
        ParamList stranger;
        stranger.add(QStringLiteral("IORGBOXID"), m_bidderA1);
        stranger.add(QStringLiteral("SLOGINNAME"), QStringLiteral("intruder"));
        QVERIFY(!m_carol->call(QStringLiteral("PL_CREATE_LOGIN_INFO"), stranger).error.isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_login_info")), qint64(0));

        ParamList create;
        create.add(QStringLiteral("IORGBOXID"), m_bidderA1);
        create.add(QStringLiteral("SLOGINNAME"), QStringLiteral("a1web"));
        // The clear password comes back in the answer to this call, which is where the test picks
        // it up to compare it with the stored hash.
        const TestClient::Outcome made = m_alice->call(QStringLiteral("PL_CREATE_LOGIN_INFO"), create);
        QCOMPARE(made.error, QString());
        const QString password = made.values.asString(QStringLiteral("SPASSWORD"));
        QVERIFY(password.size() >= 10);
        const qint64 login = made.values.asInteger(QStringLiteral("OLOGININFOID"));
        // Creating the login also links it: the bidder's row must carry the id that the call
        // returned.
        QCOMPARE(value(QStringLiteral("SELECT login_info_id FROM pl_orgbox WHERE id = %1").arg(m_bidderA1)), login);
        const QString hash = m_db->value(QStringLiteral("SELECT password_hash FROM pl_login_secret WHERE login_info_id = %1").arg(login)).toString();
        // "$2" is how a bcrypt hash begins, so a password kept in clear or under another scheme
        // fails here.
        QVERIFY(hash.startsWith(QStringLiteral("$2")));
        QVERIFY(!hash.contains(password));
        // crypt() hashes the password again with the salt held in the stored hash and gives that
        // same hash back when the password is right. The query names no login, so it counts on the
        // table holding a single row.
        QVERIFY(m_db->value(QStringLiteral("SELECT password_hash = crypt('%1', password_hash) FROM pl_login_secret").arg(password)).toBool());
        // Even alice, who created the login, is refused, and with an error rather than an empty
        // result.
        for (TestClient *client : {m_alice.get(), m_carol.get()})
            QVERIFY(!client->query(QStringLiteral("SELECT * FROM pl_login_secret")).error.isEmpty());
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM pl_login_info")), qint64(0));
        ParamList reset;
        reset.add(QStringLiteral("ILOGININFOID"), login);
        // The login id is real, so what must stop carol is whose login it is.
        QVERIFY(!m_carol->call(QStringLiteral("PL_RESET_LOGIN_PASSWORD"), reset).error.isEmpty());
        // The same name again in the domain is refused.
        ParamList twice;
        // A second bidder, who has no login yet, asks for the name, so the name itself is what
        // clashes. "A1WEB" against "a1web" shows that case makes no difference.
        twice.add(QStringLiteral("IORGBOXID"), m_bidderA2);
        twice.add(QStringLiteral("SLOGINNAME"), QStringLiteral("A1WEB"));
        QVERIFY(!m_alice->call(QStringLiteral("PL_CREATE_LOGIN_INFO"), twice).error.isEmpty());
    }

    // Balances and limits: another domain's bidder or company is unknown to the functions, a
    // clerk changes no bidder's limit, the inner function is no session's, and a plain update of
    // the balance is refused; the domain's clerk takes money within its limit with one history row and sets its
    // company's limit with another, which another domain's clerk cannot. The bidder
    // tools reach no other domain's bidder either.
    void accountsAndBidderToolsStayInTheirDomain()
    {
        // The functions name their id parameter differently, so the caller passes the name. An
        // amount of 50 with ITAKE set to 1 lowers the balance by 50.
        const auto change = [](const char *idParam, qint64 id) {
            ParamList params;
            params.add(QLatin1String(idParam), id);
            params.add(QStringLiteral("IAMOUNT"), 50.0);
            params.add(QStringLiteral("ITAKE"), 1);
            params.add(QStringLiteral("STEXT"), QStringLiteral("to a car"));
            return params;
        };
        // One limit, 900, serves both the bidder's and the company's function. It is found again
        // below as the stored text "900.00".
        const auto limit = [](const char *idParam, qint64 id) {
            ParamList params;
            params.add(QLatin1String(idParam), id);
            params.add(QStringLiteral("ILIMIT"), 900.0);
            return params;
        };
        QVERIFY(!m_carol->call(QStringLiteral("PL_BIDDER_CHANGE_ON_ACCOUNT"), change("IORGBOX_ID", m_bidderA1)).error.isEmpty());
        QVERIFY(!m_carol->call(QStringLiteral("PL_BUYER_CHANGE_ON_ACCOUNT"), change("ICOMPANY_ID", m_companyA1)).error.isEmpty());
        // Alice is refused here within her own domain: a bidder's limit is not a clerk's to set,
        // though she may set a company's further down.
        QVERIFY(!m_alice->call(QStringLiteral("PL_BIDDER_SET_CREDIT_LIMIT"), limit("IORGBOX_ID", m_bidderA1)).error.isEmpty());
        QVERIFY(!m_carol->call(QStringLiteral("PL_BUYER_SET_CREDIT_LIMIT"), limit("ICOMPANY_ID", m_companyA1)).error.isEmpty());
        QVERIFY(!m_alice->exec(QStringLiteral("UPDATE pl_orgbox SET on_account = 1000 WHERE id = %1").arg(m_bidderA1)).error.isEmpty());
        // Built from the same parameters plus KIND, so that the call has the inner function's own
        // form and names a bidder of alice's domain.
        ParamList inner = change("IID", m_bidderA1);
        inner.add(QStringLiteral("KIND"), QStringLiteral("orgbox"));
        QVERIFY(!m_alice->call(QStringLiteral("PL_CHANGE_ON_ACCOUNT"), inner).error.isEmpty());
        // Counts are never negative, so a sum of 0 means both history tables are empty: none of
        // the refused calls left a trace.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_orgbox_onaccount")) + value(QStringLiteral("SELECT count(*) FROM pl_company_onaccount")),
                 qint64(0));

        // A dealer's bidder has no account of its own; a walk-in bidder of the domain has.
        QVERIFY(!m_alice->call(QStringLiteral("PL_BIDDER_CHANGE_ON_ACCOUNT"), change("IORGBOX_ID", m_bidderA1)).error.isEmpty());
        // The inner INSERT runs first and makes a 'Public' company in A1's domain, and its id
        // becomes the company of the new bidder. Both rows stay for the rest of the run, so domain
        // A has three companies from here on.
        const qint64 walkInBidder = value(QStringLiteral("INSERT INTO pl_orgbox (company_id, type, name) "
                                                   "SELECT id, 6, 'Walk In' FROM pl_company WHERE id = %1 RETURNING id")
                                        .arg(value(QStringLiteral("INSERT INTO pl_company (domain_id, code, name, is_buyer, company_type_id) "
                                                                  "SELECT domain_id, '55000', 'Public', 1, 12 FROM pl_company "
                                                                  "WHERE id = %1 RETURNING id")
                                                       .arg(m_companyA1))));
        // Its administrator gave it room to owe what it takes.
        QCOMPARE(value(QStringLiteral("UPDATE pl_orgbox SET credit_limit = 100 WHERE id = %1 RETURNING id").arg(walkInBidder)), walkInBidder);
        // Taking 50 from a balance of 0 leaves -50, which is within the limit of 100 just given.
        const TestClient::Outcome taken = m_alice->call(QStringLiteral("PL_BIDDER_CHANGE_ON_ACCOUNT"), change("IORGBOX_ID", walkInBidder));
        QCOMPARE(taken.error, QString());
        QCOMPARE(taken.values.asInteger(QStringLiteral("IRESULT")), qint64(1));
        // Compared as text, so the two decimals are checked exactly and no rounding of a
        // floating-point number can blur them.
        QCOMPARE(m_db->value(QStringLiteral("SELECT on_account::text FROM pl_orgbox WHERE id = %1").arg(walkInBidder)).toString(),
                 QStringLiteral("-50.00"));
        // The history keeps the sign: money taken is a row of -50, and there must be just one.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_orgbox_onaccount WHERE amount = -50 AND orgbox_id = %1").arg(walkInBidder)),
                 qint64(1));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_orgbox_onaccount WHERE orgbox_id = %1").arg(m_bidderA1)), qint64(0));
        // The table now has a row, so carol's 0 shows that it is hidden from her.
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM pl_orgbox_onaccount")), qint64(0));
        const TestClient::Outcome limited = m_alice->call(QStringLiteral("PL_BUYER_SET_CREDIT_LIMIT"), limit("ICOMPANY_ID", m_companyA1));
        QCOMPARE(limited.error, QString());
        QCOMPARE(limited.values.asInteger(QStringLiteral("IRESULT")), qint64(1));
        // string_agg joins the limits of all rows of the company, so this one comparison checks
        // the value and the number of rows: two rows would read "900.00,900.00".
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(credit_limit::text, ',') FROM pl_account_limit WHERE company_id = %1").arg(m_companyA1))
                     .toString(),
                 QStringLiteral("900.00"));
        // Setting a limit moves no money, so its history row has the amount 0.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_company_onaccount WHERE company_id = %1 AND amount = 0").arg(m_companyA1)),
                 qint64(1));

        // The bidder tools: another domain's bidder is neither moved away, merged nor registered.
        ParamList bidder;
        bidder.add(QStringLiteral("IORGBOX_ID"), m_bidderA1);
        QVERIFY(!m_carol->call(QStringLiteral("PL_MOVE_BIDDER_TO_DELETED"), bidder).error.isEmpty());
        ParamList merge;
        // The bidder to keep is carol's own and the one to remove is foreign, so owning one side
        // of a merge must not be enough.
        merge.add(QStringLiteral("KEEP_ORGBOX_ID"), m_bidderB);
        merge.add(QStringLiteral("REMOVE_ORGBOX_ID"), m_bidderA1);
        QVERIFY(!m_carol->call(QStringLiteral("USP_PL_COMBINE_BIDDERS"), merge).error.isEmpty());
        ParamList registration;
        registration.add(QStringLiteral("NORGBOXID"), m_bidderA1);
        QVERIFY(!m_carol->call(QStringLiteral("USP_BC_CREATE_FROM_ID_APPROVED"), registration).error.isEmpty());
        // The three refused calls are checked by what they would have changed: the bidder's
        // company, a company for deleted buyers and a billing item.
        QCOMPARE(value(QStringLiteral("SELECT company_id FROM pl_orgbox WHERE id = %1").arg(m_bidderA1)), m_companyA1);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_company WHERE name = 'DELETED BUYERS'")), qint64(0));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM vb_billing_item WHERE pl_orgbox_id = %1").arg(m_bidderA1)), qint64(0));
        // Walk-in bidders go to the caller's own buyer domain only.
        ParamList walkIn;
        walkIn.add(QStringLiteral("PNAME"), QStringLiteral("Intruder"));
        walkIn.add(QStringLiteral("PDRIVERLICENSE"), QStringLiteral("X1"));
        // The domain id is looked up directly in the database, so carol sends a real domain that
        // is not hers.
        walkIn.add(QStringLiteral("IBUYERDOMAINID"), value(QStringLiteral("SELECT domain_id FROM pl_company WHERE id = %1").arg(m_companyA1)));
        QVERIFY(!m_carol->call(QStringLiteral("PL_ADD_PUBLIC_BIDDER"), walkIn).error.isEmpty());
        // The licence number 'X1' is used nowhere else, so it finds the bidder if one was stored
        // in any domain.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_orgbox WHERE driver_license = 'X1'")), qint64(0));
    }

    // Accounting periods: a clerk of another pool posts nothing for this pool's vendors and
    // reads none of its postings.
    void accountingPeriodsStayInTheirPool()
    {
        const qint64 pool = value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DOM'"));
        // One vendor posting of the current month gives the delete procedures something to remove
        // and carol's count something to hide.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_accounting (pool_id, vendor_id, period, trans_class, trans_amount) "
                                          "VALUES (%1, %2, date_trunc('month', sysdate()), 'VENDOR', 10)")
                               .arg(pool)
                               .arg(m_companyA2)));
        ParamList post;
        post.add(QStringLiteral("IPOOLID"), pool);
        post.add(QStringLiteral("IPERIODDATE"), QDateTime::currentDateTime());
        // Both creating and deleting are tried, for vendors alone and for the whole period, with
        // the same pool and date.
        for (const QString &procedure : {QStringLiteral("PKG_PL_ACCOUNTING.CREATE_PERIOD_V_DATA"), QStringLiteral("PKG_PL_ACCOUNTING.DELETE_V_PERIOD"),
                                         QStringLiteral("PKG_PL_ACCOUNTING.CREATE_PERIOD_ALL_DATA"),
                                         QStringLiteral("PKG_PL_ACCOUNTING.DELETE_ALL_PERIOD")}) {
            const TestClient::Outcome answer = m_carol->call(procedure, post);
            // A procedure may refuse with an error or with a text in ORESULT, and either counts.
            // An answer with neither would mean that it did the work.
            QVERIFY2(!answer.error.isEmpty() || !answer.values.asString(QStringLiteral("ORESULT")).isEmpty(), qPrintable(procedure));
        }
        // The DELETE has no WHERE and must fail with an error, not just report that it touched no
        // rows.
        QVERIFY(!m_carol->exec(QStringLiteral("DELETE FROM pl_accounting")).error.isEmpty());
        QCOMPARE(count(*m_carol, QStringLiteral("SELECT count(*) FROM pl_accounting")), qint64(0));
        // Still the one posting from above: a deletion would leave 0, and an added posting would
        // make it more.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_accounting")), qint64(1));
    }

    // Single A/R payments: the domain's clerk stores one to the cent through the server's
    // function; a clerk of another pool and domain files none for the company, neither changes
    // nor removes it, and posts no buyer accounting period for the pool.
    void companyPaymentsStayInTheirPool()
    {
        // An id of 0 stores a new payment and any other id changes that payment. The amount
        // travels as text, so 1234567.89 is not passed through a double on its way.
        const auto save = [](qint64 id, qint64 company, qint64 bidder, const QString &amount) {
            ParamList p;
            p.add(QStringLiteral("IID"), id);
            p.add(QStringLiteral("ISIDE"), QStringLiteral("BUYER"));
            p.add(QStringLiteral("ICOMPANY_ID"), company);
            p.add(QStringLiteral("IORGBOX_ID"), bidder);
            p.add(QStringLiteral("IPAYMENT_TYPE_ID"), 2);
            p.add(QStringLiteral("IAMOUNT"), amount);
            p.add(QStringLiteral("IDESCRIPTION"), QStringLiteral("desk"));
            p.add(QStringLiteral("IDOC_NUMBER"), QStringLiteral("0077"));
            p.add(QStringLiteral("IINVENTORY_ID"), 0);
            return p;
        };
        const QString procedure = QStringLiteral("PKG_PL_COMPLEX_PAYMENT.SAVE_COMPANY_PAYMENT");
        const TestClient::Outcome stored = m_alice->call(procedure, save(0, m_companyA2, m_bidderA2, QStringLiteral("1234567.89")));
        QCOMPARE(stored.error, QString());
        // An empty ORESULT means success here, since a refusal puts its reason there without an
        // error. Both fields therefore need checking.
        QCOMPARE(stored.values.asString(QStringLiteral("ORESULT")), QString());
        const qint64 id = stored.values.asInteger(QStringLiteral("OID"));
        QVERIFY(id > 0);
        // Joins three columns into one text, such as "1234567.89/77/" followed by the pool id. The
        // document number '0077' comes back as 77, and the pool is DOM's although no parameter of
        // the call names one.
        const QString check = QStringLiteral("SELECT amount::text || '/' || num || '/' || pool_id FROM pl_buyer_payment WHERE id = %1").arg(id);
        const QString before = m_db->value(check).toString();
        QCOMPARE(before, QStringLiteral("1234567.89/77/%1").arg(value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DOM'"))));

        // Carol tries to store a new payment for domain A's company. OID must stay 0, so no new id
        // is handed back.
        const TestClient::Outcome foreign = m_carol->call(procedure, save(0, m_companyA2, m_bidderA2, QStringLiteral("5")));
        QVERIFY(!foreign.error.isEmpty() || !foreign.values.asString(QStringLiteral("ORESULT")).isEmpty());
        QCOMPARE(foreign.values.asInteger(QStringLiteral("OID")), qint64(0));
        // Now she names alice's payment but her own company and bidder, so the payment's id is the
        // only foreign part. The answer does not tell her that the payment exists.
        const TestClient::Outcome moved = m_carol->call(procedure, save(id, m_companyB, m_bidderB, QStringLiteral("5")));
        QCOMPARE(moved.values.asString(QStringLiteral("ORESULT")), QStringLiteral("There is no such payment."));
        ParamList remove;
        remove.add(QStringLiteral("IID"), id);
        const TestClient::Outcome removed = m_carol->call(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.DELETE_COMPANY_PAYMENT"), remove);
        QCOMPARE(removed.values.asString(QStringLiteral("ORESULT")), QStringLiteral("There is no such payment."));
        // The same joined text as before, so amount, number and pool are all untouched. The amount
        // 5 was used in both of carol's attempts, so one count covers the two.
        QCOMPARE(m_db->value(check).toString(), before);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_buyer_payment WHERE amount = 5")), qint64(0));

        ParamList post;
        post.add(QStringLiteral("IPOOLID"), value(QStringLiteral("SELECT id FROM pl_pool WHERE code = 'DOM'")));
        post.add(QStringLiteral("IPERIODDATE"), QDateTime::currentDateTime());
        // A copy with a buyer added: the two procedures for a single buyer get IBUYERID, while the
        // two for the whole period get the list without it.
        ParamList postOne = post;
        postOne.add(QStringLiteral("IBUYERID"), m_companyA2);
        for (const auto &[name, params] : {std::pair{QStringLiteral("PKG_PL_ACCOUNTING.CREATE_PERIOD_B_DATA"), post},
                                           std::pair{QStringLiteral("PKG_PL_ACCOUNTING.DELETE_B_PERIOD"), post},
                                           std::pair{QStringLiteral("PKG_PL_ACCOUNTING.CREATE_BUYER_DATA"), postOne},
                                           std::pair{QStringLiteral("PKG_PL_ACCOUNTING.DELETE_BUYER"), postOne}}) {
            const TestClient::Outcome answer = m_carol->call(name, params);
            QVERIFY2(!answer.error.isEmpty() || !answer.values.asString(QStringLiteral("ORESULT")).isEmpty(), qPrintable(name));
        }
        // The posting left by the accounting test is of class VENDOR and does not count here.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_accounting WHERE trans_class = 'BUYER'")), qint64(0));
    }

    // Combining: a stranger moves nothing; the domain's clerk merges one company into another
    // and nothing refers to the old company afterwards.
    void combiningBuyerCompanies()
    {
        // Four merges that must fail: a stranger taking A1 into her own company, a stranger
        // merging two companies of domain A, a merge across the two domains, and a company merged
        // into itself. The count after them shows that all three companies are still there.
        QVERIFY(!m_carol->call(QStringLiteral("USP_PL_COMBINE_BUYERS"), combine(m_companyB, m_companyA1)).error.isEmpty());
        QVERIFY(!m_carol->call(QStringLiteral("USP_PL_COMBINE_BUYERS"), combine(m_companyA2, m_companyA1)).error.isEmpty());
        QVERIFY(!m_alice->call(QStringLiteral("USP_PL_COMBINE_BUYERS"), combine(m_companyB, m_companyA1)).error.isEmpty());
        QVERIFY(!m_alice->call(QStringLiteral("USP_PL_COMBINE_BUYERS"), combine(m_companyA1, m_companyA1)).error.isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_company WHERE id IN (%1, %2, %3)")
                           .arg(m_companyA1)
                           .arg(m_companyA2)
                           .arg(m_companyB)),
                 qint64(3));

        // Combining deletes a company every pool of the domain shares: an administrator's work.
        QVERIFY(m_alice->call(QStringLiteral("USP_PL_COMBINE_BUYERS"), combine(m_companyA2, m_companyA1))
                    .error.contains(QLatin1String("Only an administrator")));
        // The same merge that alice was just refused, so the administrator's role is what makes
        // the difference.
        QCOMPARE(m_adam->call(QStringLiteral("USP_PL_COMBINE_BUYERS"), combine(m_companyA2, m_companyA1)).error, QString());
        // From here on m_companyA1 is the id of a deleted company. A test that needs A1 has to be
        // declared before this one.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_company WHERE id = %1").arg(m_companyA1)), qint64(0));
        QCOMPARE(value(QStringLiteral("SELECT company_id FROM pl_orgbox WHERE id = %1").arg(m_bidderA1)), m_companyA2);
        QCOMPARE(value(QStringLiteral("SELECT company_id FROM pl_company_comment WHERE cmts = 'pays late'")), m_companyA2);
        // A licence points to its owner through object_id, so it needs its own check: the search
        // below covers only columns named company_id. That search takes the tables from the
        // catalogue, runs a count on each through query_to_xml and adds the results, so 0 means
        // that none of them still holds the old id.
        QCOMPARE(value(QStringLiteral("SELECT object_id FROM pl_license WHERE license_num = 'L-A1'")), m_companyA2);
        // No column of the schema named company_id holds the old id any more.
        QCOMPARE(value(QStringLiteral(
                     "SELECT sum((xpath('/row/n/text()', query_to_xml(format('SELECT count(*) AS n FROM quendrix.%I "
                     "WHERE company_id = %s', c.relname, %1), false, true, '')))[1]::text::int) "
                     "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid WHERE c.relnamespace = 'quendrix'::regnamespace "
                     "AND c.relkind = 'r' AND a.attname = 'company_id' AND NOT a.attisdropped")
                           .arg(m_companyA1)),
                 qint64(0));
    }
};

} // namespace tst_appserver_buyers

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_appserver_buyers::TestAppServerBuyers)
#include "tst_appserver_buyers.moc"
