// On-account balances and credit limits of bidders and buyer companies against the database:
// what the server functions write (balance, history row and audit entry together, or nothing),
// who may change a limit, and that a session can reach neither another domain's accounts nor
// the two columns by a plain update.
#include "testdb.h"

#include <QSqlError>
#include <QTest>

#include <memory>

namespace tst_buyeraccounts_db {

class TestBuyerAccountsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_pool = 0;
    int m_domain = 0;
    int m_otherDomain = 0;

    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // A new account holder of the domain: a bidder ("orgbox") in a public-buyers company, or a
    // buyer company ("company"); its credit limit as given (null for none).
    qint64 holder(const QString &kind, const QString &limit = QStringLiteral("NULL"), int domain = 0)
    {
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, company_type_id, "
                                                     "credit_limit) VALUES (%1, '55000', 'Public', 1, 12, %2)")
                                          .arg(domain ? domain : m_domain)
                                          .arg(kind == QLatin1String("company") ? limit : QStringLiteral("NULL")));
        if (kind == QLatin1String("company"))
            return company;
        return insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, credit_limit) VALUES (%1, 6, 'Walk In', %2)")
                          .arg(company)
                          .arg(limit));
    }

    // Runs sql in a session of the pool (an administrator's or a clerk's); the database's
    // error, empty when it ran. Each kind's session is opened when first used and kept: every
    // statement is one of its own, and none leaves anything in the session for the next.
    QString runAs(bool admin, const QString &sql)
    {
        const QString name = admin ? QStringLiteral("accounts_admin") : QStringLiteral("accounts_clerk");
        if (!QSqlDatabase::contains(name) || !QSqlDatabase::database(name, false).isOpen()) {
            if (QSqlDatabase::contains(name))
                QSqlDatabase::removeDatabase(name);
            if (!m_db->openSession(name, admin ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"), m_pool, admin)
                     .isOpen())
                return QStringLiteral("no session");
        }
        QSqlQuery q(QSqlDatabase::database(name, false));
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }

    static QString table(const QString &kind) { return kind == QLatin1String("company") ? QStringLiteral("pl_company") : QStringLiteral("pl_orgbox"); }
    static QString prefix(const QString &kind) { return kind == QLatin1String("company") ? QStringLiteral("pl_buyer") : QStringLiteral("pl_bidder"); }

    QString history(const QString &kind, qint64 id, const QString &column)
    {
        return m_db->value(QStringLiteral("SELECT string_agg(%1::text, '|' ORDER BY id) FROM quendrix.%2_onaccount WHERE %3 = %4")
                               .arg(column, table(kind), kind == QLatin1String("company") ? QStringLiteral("company_id")
                                                                                         : QStringLiteral("orgbox_id"))
                               .arg(id))
            .toString();
    }

    QString audit(const QString &kind, qint64 id)
    {
        return m_db->value(QStringLiteral("SELECT string_agg(new_value::text || ' ' || fee_name, '|' ORDER BY id) "
                                          "FROM quendrix.pl_exception_event WHERE event_type = '%1' AND object_id = %2")
                               .arg(kind == QLatin1String("company") ? QStringLiteral("CHANGE_BUYERONACCOUNT")
                                                                     : QStringLiteral("CHANGE_BIDDERONACCOUNT"))
                               .arg(id))
            .toString();
    }

    // A column of the holder; its credit limit is the limits the pools give it (pl_account_limit).
    QString column(const QString &kind, qint64 id, const QString &name)
    {
        if (name == QLatin1String("credit_limit"))
            return m_db->value(QStringLiteral("SELECT string_agg(credit_limit::text, ',') FROM quendrix.pl_account_limit WHERE %1 = %2")
                                   .arg(kind == QLatin1String("company") ? QStringLiteral("company_id") : QStringLiteral("orgbox_id"))
                                   .arg(id))
                .toString();
        return m_db->value(QStringLiteral("SELECT %1::text FROM quendrix.%2 WHERE id = %3").arg(name, table(kind)).arg(id)).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Accounts')")));
        m_otherDomain = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Elsewhere')")));
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                           "VALUES ('BA', 'Accounts Pool', %1, %1)")
                                .arg(m_domain)));
    }

    // A payment raises the balance, a take lowers it (an account of a credit limit of 100.00: never
    // below -100.00); the history has the signed change, the audit entry the amount as typed.
    // Nothing at all for a zero amount, an empty comment or a take beyond the limit.
    void onAccountChanges_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("take");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("rows");  // amount|text of the history
        QTest::addColumn<QString>("logged");

        QTest::newRow("bidder takes 100") << "orgbox" << 1 << "100" << "refund" << false << "-100.00" << "-100.00 refund"
                                          << "100 Delete From Bidder OnAccount";
        QTest::newRow("bidder pays 250.5") << "orgbox" << 0 << "250.5" << "cash" << false << "250.50" << "250.50 cash"
                                           << "250.5 Add On Bidder OnAccount";
        QTest::newRow("company takes 40") << "company" << 1 << "40" << "to a car" << false << "-40.00" << "-40.00 to a car"
                                          << "40 Delete From Buyer OnAccount";
        QTest::newRow("bidder takes beyond its limit") << "orgbox" << 1 << "100.01" << "refund" << true << "" << "" << "";
        QTest::newRow("company takes beyond its limit") << "company" << 1 << "150" << "to a car" << true << "" << "" << "";
        QTest::newRow("company pays 10") << "company" << 0 << "10" << "wire" << false << "10.00" << "10.00 wire"
                                         << "10 Add On Buyer OnAccount";
        QTest::newRow("comment kept as typed, quotes and all")
            << "orgbox" << 0 << "5" << " O'Brien's ');drop table x;-- " << false << "5.00"
            << "5.00  O'Brien's ');drop table x;-- " << "5 Add On Bidder OnAccount";
        QTest::newRow("zero writes nothing") << "orgbox" << 0 << "0" << "cash" << false << "" << "" << "";
        QTest::newRow("blank comment refused") << "company" << 0 << "10" << "   " << true << "" << "" << "";
        QTest::newRow("failed update writes no history") << "orgbox" << 0 << "10000000000000" << "too much" << true << "" << ""
                                                         << "";
        // The direction is the take flag's: an amount below 0, NaN or half a cent is no payment.
        QTest::newRow("negative amount refused") << "company" << 0 << "-10" << "wire" << true << "" << "" << "";
        QTest::newRow("NaN refused") << "company" << 1 << "'NaN'" << "wire" << true << "" << "" << "";
        QTest::newRow("half a cent refused") << "orgbox" << 0 << "0.005" << "cash" << true << "" << "" << "";
    }

    void onAccountChanges()
    {
        QFETCH(QString, kind);
        QFETCH(int, take);
        QFETCH(QString, amount);
        QFETCH(QString, comment);
        QFETCH(bool, refused);
        QFETCH(QString, balance);
        QFETCH(QString, rows);
        QFETCH(QString, logged);
        const qint64 id = holder(kind, QStringLiteral("100"));
        const QString error = runAs(false, QStringLiteral("SELECT * FROM %1_change_on_account(%2, %3, %4, '%5')")
                                               .arg(prefix(kind))
                                               .arg(id)
                                               .arg(amount)
                                               .arg(take)
                                               .arg(QString(comment).replace(QLatin1Char('\''), QStringLiteral("''"))));
        QCOMPARE(error.isEmpty(), !refused);
        QCOMPARE(column(kind, id, QStringLiteral("on_account")), balance);
        const QString written = history(kind, id, QStringLiteral("amount::text || ' ' || text"));
        QCOMPARE(written, rows);
        QCOMPARE(audit(kind, id), logged);
        if (!rows.isEmpty())
            QCOMPARE(history(kind, id, QStringLiteral("user_id")), QStringLiteral("1"));
    }

    // A bidder's limit is changed by privileged users only, a company's by every user; the same limit
    // writes nothing; a change leaves one history row of amount 0 naming both limits.
    void creditLimits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("rows");

        QTest::newRow("bidder 500 to 750") << "orgbox" << true << "500" << "750" << false << "750.00"
                                           << "0.00 Changing Credit Limit from $500.00 to $750.00";
        QTest::newRow("bidder 500 to 500") << "orgbox" << true << "500" << "500" << false << "500.00" << "";
        QTest::newRow("company none to 1234.5") << "company" << true << "NULL" << "1234.5" << false << "1234.50"
                                                << "0.00 Changing Credit Limit from $ to $1,234.50";
        QTest::newRow("company 100 to 0") << "company" << true << "100" << "0" << false << "0.00"
                                          << "0.00 Changing Credit Limit from $100.00 to $0.00";
        QTest::newRow("clerk, bidder") << "orgbox" << false << "500" << "750" << true << "500.00" << "";
        QTest::newRow("clerk, company") << "company" << false << "500" << "750" << false << "750.00"
                                        << "0.00 Changing Credit Limit from $500.00 to $750.00";
        QTest::newRow("not a number") << "orgbox" << true << "500" << "'abc'" << true << "500.00" << "";
        QTest::newRow("below 0") << "company" << true << "500" << "-1" << true << "500.00" << "";
        QTest::newRow("NaN") << "company" << false << "500" << "'NaN'" << true << "500.00" << "";
        QTest::newRow("half a cent") << "company" << false << "500" << "12.345" << true << "500.00" << "";
    }

    void creditLimits()
    {
        QFETCH(QString, kind);
        QFETCH(bool, admin);
        QFETCH(QString, start);
        QFETCH(QString, limit);
        QFETCH(bool, refused);
        QFETCH(QString, result);
        QFETCH(QString, rows);
        const qint64 id = holder(kind, start);
        const QString error = runAs(admin, QStringLiteral("SELECT * FROM %1_set_credit_limit(%2, %3)").arg(prefix(kind)).arg(id).arg(limit));
        QCOMPARE(error.isEmpty(), !refused);
        QCOMPARE(column(kind, id, QStringLiteral("credit_limit")), result);
        QCOMPARE(history(kind, id, QStringLiteral("amount::text || ' ' || text")), rows);
    }

    // A dealer's bidder is paid for through its company: even an administrator's session
    // changes neither its balance nor its limit, and no history or audit entry is written.
    void dealersBiddersKeepNoAccountOfTheirOwn()
    {
        const qint64 dealer = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                    "VALUES (%1, 'D1', 'Dealer', 1)")
                                         .arg(m_domain));
        const qint64 id = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, on_account, credit_limit) "
                                                "VALUES (%1, 6, 'Dan Dealer', 75, 500)")
                                     .arg(dealer));
        for (const QString &sql : {QStringLiteral("SELECT * FROM pl_bidder_change_on_account(%1, 50, 0, 'cash')"),
                                   QStringLiteral("SELECT * FROM pl_bidder_change_on_account(%1, 50, 1, 'refund')"),
                                   QStringLiteral("SELECT * FROM pl_bidder_set_credit_limit(%1, 900)")})
            QVERIFY2(!runAs(true, sql.arg(id)).isEmpty(), qPrintable(sql));
        QCOMPARE(column(QStringLiteral("orgbox"), id, QStringLiteral("on_account")), QStringLiteral("75.00"));
        QCOMPARE(column(QStringLiteral("orgbox"), id, QStringLiteral("credit_limit")), QStringLiteral("500.00"));
        QCOMPARE(history(QStringLiteral("orgbox"), id, QStringLiteral("amount")), QString());
        QCOMPARE(audit(QStringLiteral("orgbox"), id), QString());
    }

    // A plain update of the balance or the limit is refused to every session; the record's
    // other columns stay editable, and the owner's maintenance is not hindered.
    void accountColumnsOnlyThroughTheFunctions()
    {
        for (const QString &kind : {QStringLiteral("orgbox"), QStringLiteral("company")}) {
            const qint64 id = holder(kind, QStringLiteral("500"));
            for (bool admin : {false, true}) {
                for (const QString &set : {QStringLiteral("on_account = 1000"), QStringLiteral("credit_limit = 99999")})
                    QVERIFY2(!runAs(admin, QStringLiteral("UPDATE %1 SET %2 WHERE id = %3").arg(table(kind), set).arg(id)).isEmpty(),
                             qPrintable(set));
                QCOMPARE(runAs(admin, QStringLiteral("UPDATE %1 SET name = 'Renamed', credit_limit = credit_limit WHERE id = %2")
                                          .arg(table(kind))
                                          .arg(id)),
                         QString());
            }
            QCOMPARE(column(kind, id, QStringLiteral("credit_limit")), QStringLiteral("500.00"));
            QCOMPARE(column(kind, id, QStringLiteral("on_account")), QString());
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.%1 SET on_account = 7 WHERE id = %2").arg(table(kind)).arg(id)));
        }
    }

    // Another domain's bidder or company is unknown to the functions: nothing is written.
    void otherDomainsAccountsAreUnknown()
    {
        for (const QString &kind : {QStringLiteral("orgbox"), QStringLiteral("company")}) {
            const qint64 id = holder(kind, QStringLiteral("500"), m_otherDomain);
            QVERIFY(!runAs(true, QStringLiteral("SELECT * FROM %1_change_on_account(%2, 50, 0, 'x')").arg(prefix(kind)).arg(id)).isEmpty());
            QVERIFY(!runAs(true, QStringLiteral("SELECT * FROM %1_set_credit_limit(%2, 900)").arg(prefix(kind)).arg(id)).isEmpty());
            QCOMPARE(column(kind, id, QStringLiteral("on_account")), QString());
            // No pool uses that domain: the limit its row was given is no pool's, and none is set.
            QCOMPARE(column(kind, id, QStringLiteral("credit_limit")), QString());
            QCOMPARE(history(kind, id, QStringLiteral("id")), QString());
            // The inner functions are not for sessions at all.
            QVERIFY(!runAs(true, QStringLiteral("SELECT pl_change_on_account('%1', %2, 50, 0, 'x')").arg(kind).arg(id)).isEmpty());
        }
    }

    // Combining two companies, as buyers or as vendors (a dealer's two companies; either combine is
    // an administrator's), carries the old one's on-account balance over to the one that stays, with
    // its history rows, so the balance stays the sum of the history; the kept company's credit
    // limit stays. Two companies without a balance stay without one.
    void combiningCompaniesKeepsTheirBalances_data()
    {
        QTest::addColumn<QString>("combine");
        QTest::addColumn<QString>("keptPays");
        QTest::addColumn<QString>("gonePays");
        QTest::addColumn<QString>("balance");
        QTest::newRow("buyers") << "usp_pl_combine_buyers" << "20" << "55.25" << "75.25";
        QTest::newRow("vendors") << "usp_pl_combine_vendors" << "-12.5" << "40" << "27.50";
    }

    void combiningCompaniesKeepsTheirBalances()
    {
        QFETCH(QString, combine);
        QFETCH(QString, keptPays);
        QFETCH(QString, gonePays);
        QFETCH(QString, balance);
        const auto company = [this](const QString &limit = QStringLiteral("NULL")) {
            const qint64 id = holder(QStringLiteral("company"), limit);
            // Both sides of the business, so that either combine takes it.
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET is_vendor = 1, is_buyer = 1 WHERE id = %1").arg(id));
            return id;
        };
        const qint64 kept = company(QStringLiteral("300"));
        const qint64 gone = company(QStringLiteral("900"));
        for (const auto &[id, amount] : {std::pair{kept, keptPays}, std::pair{gone, gonePays}})
            QCOMPARE(runAs(false, QStringLiteral("SELECT * FROM pl_buyer_change_on_account(%1, abs(%2), CASE WHEN %2 < 0 THEN 1 ELSE 0 END, "
                                                 "'wire')")
                                      .arg(id)
                                      .arg(amount)),
                     QString());
        QCOMPARE(runAs(true, QStringLiteral("SELECT %1(%2, %3)").arg(combine).arg(kept).arg(gone)), QString());
        QCOMPARE(column(QStringLiteral("company"), kept, QStringLiteral("on_account")), balance);
        QCOMPARE(m_db->value(QStringLiteral("SELECT sum(amount)::text FROM quendrix.pl_company_onaccount WHERE company_id = %1").arg(kept))
                     .toString(),
                 balance);
        QCOMPARE(column(QStringLiteral("company"), kept, QStringLiteral("credit_limit")), QStringLiteral("300.00"));

        const qint64 plain = company();
        const qint64 plainGone = company();
        QCOMPARE(runAs(true, QStringLiteral("SELECT %1(%2, %3)").arg(combine).arg(plain).arg(plainGone)), QString());
        QCOMPARE(column(QStringLiteral("company"), plain, QStringLiteral("on_account")), QString());
    }

    // Of a company's history row staff edit only the GL account; amounts and texts stay the
    // server's, and no session adds or removes rows.
    void historyRowsGiveOnlyTheirGlAccount()
    {
        const qint64 id = holder(QStringLiteral("company"));
        QCOMPARE(runAs(false, QStringLiteral("SELECT * FROM pl_buyer_change_on_account(%1, 20, 0, 'wire')").arg(id)), QString());
        const QString row = QStringLiteral("company_id = %1").arg(id);
        QCOMPARE(runAs(false, QStringLiteral("UPDATE pl_company_onaccount SET gl_account = '4000-10' WHERE %1").arg(row)), QString());
        for (const QString &statement : {QStringLiteral("UPDATE pl_company_onaccount SET amount = 1 WHERE %1"),
                                         QStringLiteral("DELETE FROM pl_company_onaccount WHERE %1"),
                                         QStringLiteral("INSERT INTO pl_company_onaccount (company_id, amount) SELECT company_id, 5 "
                                                        "FROM pl_company_onaccount WHERE %1")})
            QVERIFY2(!runAs(false, statement.arg(row)).isEmpty(), qPrintable(statement));
        QCOMPARE(history(QStringLiteral("company"), id, QStringLiteral("amount::text || ' ' || gl_account")), QStringLiteral("20.00 4000-10"));
    }
};

} // namespace tst_buyeraccounts_db

QTEST_MAIN(tst_buyeraccounts_db::TestBuyerAccountsDb)
#include "tst_buyeraccounts_db.moc"
