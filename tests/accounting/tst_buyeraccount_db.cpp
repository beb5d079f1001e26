// A buyer's on-account balance through the routines the desk and the buyer editors call: On
// Account is owed, so a posted receipt's On Account rows draw the balance and the credit limit
// binds on what is owed across receipts; a vehicle's removal credits one account, and a credit
// spent is gone; undoing a receipt (deleted, or cleared keeping its payments) gives back what
// its On Account rows drew and keeps as prepaids only money that came in; the buyer journal and
// the Buyer On Account Report count each thing once; credit moved between a buyer's items is no
// deposit. The pools of a domain share the buyer, not its account: another pool's clerk neither
// sets nor spends this pool's balance and limit.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <future>
#include <memory>
#include <thread>

namespace tst_buyeraccount_db {

class TestBuyerAccountDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_clerk, m_admin, m_otherClerk, m_foreignClerk;
    int m_pool = 0, m_otherPool = 0;
    qint64 m_domain = 0, m_auction = 0, m_otherAuction = 0, m_floorPlan = 0;
    int m_stock = 7000;

    static constexpr int kCash = 1, kOnAccount = 6, kFloorPlan = 10;

    struct Buyer
    {
        qint64 company = 0;
        qint64 bidder = 0;
    };

    qint64 id(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }
    QString text(const QString &sql) { return m_db->value(sql).toString(); }

    // The first value a session's statement answers, or "error: ..." .
    static QString answer(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery q(session);
        if (!q.exec(sql))
            return QStringLiteral("error: ") + q.lastError().databaseText();
        return q.next() ? q.value(0).toString() : QString();
    }

    Buyer buyer(int companyType = 0)
    {
        Buyer b;
        b.company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, company_type_id, is_buyer) "
                                      "VALUES (%1, 'A' || nextval('quendrix.seq_pl_company'), 'Account Buyer', nullif(%2, 0), 1)")
                           .arg(m_domain)
                           .arg(companyType));
        b.bidder = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Bidder')").arg(b.company));
        return b;
    }

    // A vehicle the bidder bought for this sale amount (no fees), in this pool or the other one.
    qint64 sold(const Buyer &b, int sale, bool otherPool = false)
    {
        const qint64 auction = otherPool ? m_otherAuction : m_auction;
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, sale_date, auction_id, buyer_id) "
                                             "VALUES (%1, %2, sysdate(), %3, %4)")
                                  .arg(otherPool ? m_otherPool : m_pool)
                                  .arg(++m_stock)
                                  .arg(auction)
                                  .arg(b.bidder));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, sale_amount, bid_amount, "
                                  "buyer_fee) VALUES (%1, %2, %3, 1, %4, %4, 0)")
                       .arg(auction)
                       .arg(car)
                       .arg(b.bidder)
                       .arg(sale));
        return car;
    }

    // The desk's posting: the receipt and its one payment of the kind written and posted in one
    // transaction, committed only when the posting answers 0. The answer, and the receipt.
    QString post(const Buyer &b, const QList<qint64> &cars, int total, int type, qint64 *receipt = nullptr, bool otherPool = false)
    {
        QSqlDatabase &clerk = otherPool ? m_otherClerk : m_clerk;
        const int pool = otherPool ? m_otherPool : m_pool;
        QStringList carIds, auctions;
        for (const qint64 car : cars) {
            carIds << QString::number(car);
            auctions << QString::number(otherPool ? m_otherAuction : m_auction);
        }
        clerk.transaction();
        const QString r = answer(clerk, QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, complex, "
                                                         "user_id, filing_id, vendor_company_id, till_number) VALUES (%1, %2, %3, 0, 0, 0, 0, 0) "
                                                         "RETURNING id")
                                              .arg(pool)
                                              .arg(b.bidder)
                                              .arg(b.company));
        const qint64 floorPlan = type == kFloorPlan ? m_floorPlan : 0;
        QString result = answer(clerk, QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, company_id, orgbox_id, vendor_or_buyer, "
                                                        "payment_type_id, amount, complex, outgoing, type, till_number, fp_company_id, user_id, "
                                                        "description) VALUES (%1, %2, %3, %4, 'BUYER', %5, %6, 0, 0, 0, 0, %7, 0, 'terms') RETURNING id")
                                             .arg(r)
                                             .arg(pool)
                                             .arg(b.company)
                                             .arg(b.bidder)
                                             .arg(type)
                                             .arg(total)
                                             .arg(floorPlan));
        if (!result.startsWith(QLatin1String("error")))
            result = answer(clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_buyer_receipt(%1, '{%2}', '{%3}', '{}', '{}', %4, 0, 0, %5)")
                                         .arg(r, carIds.join(QLatin1Char(',')), auctions.join(QLatin1Char(',')))
                                         .arg(total)
                                         .arg(floorPlan));
        if (result == QLatin1String("0"))
            clerk.commit();
        else
            clerk.rollback();
        if (receipt)
            *receipt = r.toLongLong();
        return result;
    }

    QString balance(const Buyer &b)
    {
        return text(QStringLiteral("SELECT nvl(c.on_account, 0) || ' ' || nvl(o.on_account, 0) FROM quendrix.pl_company c, quendrix.pl_orgbox o "
                                   "WHERE c.id = %1 AND o.id = %2")
                        .arg(b.company)
                        .arg(b.bidder));
    }
    // The buyer's open prepaids, "type amount" each.
    QString prepaids(const Buyer &b)
    {
        return text(QStringLiteral("SELECT coalesce(string_agg(payment_type_id || ' ' || amount, ', ' ORDER BY id), '') FROM quendrix.pl_buyer_payment "
                                   "WHERE company_id = %1 AND nvl(receipt_id, 0) = 0")
                        .arg(b.company));
    }

    // The Buyer On Account Report as a pool's clerk runs it for yesterday and today: the buyer's
    // amounts, in order.
    QString onAccountReport(QSqlDatabase &session, const Buyer &b)
    {
        QString report = text(QStringLiteral("SELECT svalue || ' ' || coalesce(svalue1, '') || ' ' || coalesce(svalue2, '') || ' ' || coalesce(svalue3, '') "
                                             "FROM quendrix.qx_string WHERE stringtype = 18 AND sdesc = 'BUYERONACCOUNTREPORT.FRF'"));
        report.replace(QLatin1String(":domain_id"), QString::number(m_domain))
            .replace(QLatin1String(":start_date"), QStringLiteral("to_char(sysdate() - 1, 'DD-MON-YYYY')"))
            .replace(QLatin1String(":end_date"), QStringLiteral("to_char(sysdate(), 'DD-MON-YYYY')"));
        return answer(session, QStringLiteral("SELECT coalesce(string_agg(R.amount::text, ' ' ORDER BY R.amount), '') FROM (%1) R "
                                              "WHERE R.buyer_num = (SELECT code FROM quendrix.pl_company WHERE id = %2)")
                                   .arg(report)
                                   .arg(b.company));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Accounts')"));
        m_pool = int(id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) VALUES ('ACC', 'Accounts', %1, %1)")
                            .arg(m_domain)));
        m_auction = id(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'AC1', trunc(sysdate()))").arg(m_pool));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_type (id, name) VALUES (9, 'Floor Plan') ON CONFLICT (id) DO NOTHING"));
        m_floorPlan = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, company_type_id) VALUES (%1, 'FIN', 'Finance', 9)")
                             .arg(m_domain));
        m_otherPool = int(id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                            "VALUES ('ACO', 'Accounts Too', %1, %1)")
                                 .arg(m_domain)));
        m_otherAuction = id(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'AO1', trunc(sysdate()))").arg(m_otherPool));
        m_clerk = m_db->openSession(QStringLiteral("clerk"), QStringLiteral("zelto_session_user"), m_pool, false);
        m_admin = m_db->openSession(QStringLiteral("admin"), QStringLiteral("zelto_session_admin"), m_pool, true);
        m_otherClerk = m_db->openSession(QStringLiteral("other"), QStringLiteral("zelto_session_user"), m_otherPool, false);
        // A pool of another domain shares nothing with these.
        const qint64 foreignDomain = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Elsewhere')"));
        const int foreignPool = int(id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                                      "VALUES ('ELS', 'Elsewhere', %1, %1)")
                                           .arg(foreignDomain)));
        m_foreignClerk = m_db->openSession(QStringLiteral("foreign"), QStringLiteral("zelto_session_user"), foreignPool, false);
        QVERIFY(m_clerk.isOpen() && m_admin.isOpen() && m_otherClerk.isOpen() && m_foreignClerk.isOpen());
    }

    // A company with a 5,000.00 limit owes 3,000.00 after one receipt On Account; the next
    // receipt finds 2,000.00 of credit left, not the whole limit again.
    void limitBindsOnWhatIsOwed()
    {
        const Buyer b = buyer();
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT quendrix.pl_buyer_set_credit_limit(%1, 5000)").arg(b.company)), QStringLiteral("1"));
        QCOMPARE(post(b, {sold(b, 3000)}, 3000, kOnAccount), QStringLiteral("0"));
        QCOMPARE(balance(b), QStringLiteral("-3000.00 0"));
        const qint64 second = sold(b, 2500);
        const QString refused = post(b, {second}, 2500, kOnAccount);
        QVERIFY2(refused.contains(QLatin1String("You are exceeding Buyer Company Credit Limit more than $500.00!")), qPrintable(refused));
        QCOMPARE(balance(b), QStringLiteral("-3000.00 0"));
        QCOMPARE(post(b, {sold(b, 2000)}, 2000, kOnAccount), QStringLiteral("0"));
        QCOMPARE(balance(b), QStringLiteral("-5000.00 0"));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_onaccount WHERE company_id = %1 AND receipt_id IS NOT NULL "
                                     "AND text LIKE 'Receipt # % paid on account'")
                          .arg(b.company)),
                 QStringLiteral("2"));
        // Cash still pays.
        QCOMPARE(post(b, {second}, 2500, kCash), QStringLiteral("0"));
    }

    // Two desks drawing on one account are judged in turn: the second desk's posting, started
    // while the first desk's is written but not committed, waits for it and then finds the credit
    // spent (judged before waiting, it would have taken the whole limit again). The first desk
    // runs on a thread of its own and commits only once the second is seen waiting for a lock.
    void twoDesksAreJudgedInTurn()
    {
        const Buyer b = buyer();
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT quendrix.pl_buyer_set_credit_limit(%1, 1000)").arg(b.company)), QStringLiteral("1"));
        const qint64 first = sold(b, 800), second = sold(b, 700);
        const int pool = m_pool;
        const qint64 auction = m_auction;
        const auto write = [b, pool, auction](QSqlDatabase &session, qint64 car, int total) {
            const QString r = answer(session, QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, "
                                                             "complex, user_id, filing_id, vendor_company_id, till_number) "
                                                             "VALUES (%1, %2, %3, 0, 0, 0, 0, 0) RETURNING id")
                                                  .arg(pool)
                                                  .arg(b.bidder)
                                                  .arg(b.company));
            answer(session, QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, company_id, orgbox_id, vendor_or_buyer, "
                                           "payment_type_id, amount, complex, outgoing, type, till_number, user_id, description) "
                                           "VALUES (%1, %2, %3, %4, 'BUYER', 6, %5, 0, 0, 0, 0, 0, 'terms') RETURNING id")
                                .arg(r)
                                .arg(pool)
                                .arg(b.company)
                                .arg(b.bidder)
                                .arg(total));
            return answer(session, QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_buyer_receipt(%1, '{%2}', '{%3}', '{}', '{}', %4, 0, 0, 0)")
                                       .arg(r)
                                       .arg(car)
                                       .arg(auction)
                                       .arg(total));
        };
        QSqlDatabase desk = m_db->openSession(QStringLiteral("second desk"), QStringLiteral("zelto_session_user"), m_pool, false);
        QVERIFY(desk.isOpen());
        const QString deskPid = answer(desk, QStringLiteral("SELECT pg_backend_pid()"));

        std::promise<QString> posted;
        std::thread firstDesk([&, host = m_db->host(), port = m_db->port(), name = m_db->name()] {
            {
                const auto connect = [&](const QString &connection, const QString &user) {
                    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
                    c.setHostName(host);
                    c.setPort(port);
                    c.setDatabaseName(name);
                    c.setUserName(user);
                    c.setConnectOptions(QStringLiteral("options='-c search_path=quendrix,oracle,pg_catalog,public'"));
                    c.open();
                    return c;
                };
                QSqlDatabase watch = connect(QStringLiteral("first desk watch"), QStringLiteral("postgres"));
                QSqlDatabase clerk = connect(QStringLiteral("first desk"), QStringLiteral("zelto_session_user"));
                answer(watch, QStringLiteral("SELECT register_session(%1, 1, 'u', %2, (SELECT code FROM quendrix.pl_pool WHERE id = %2), 1, false)")
                                  .arg(answer(clerk, QStringLiteral("SELECT pg_backend_pid()")))
                                  .arg(pool));
                clerk.transaction();
                posted.set_value(write(clerk, first, 800));
                // Up to a minute for the second desk to reach its lock; it gets there at once.
                for (int i = 0; i < 600 && answer(watch, QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = %1 AND NOT granted").arg(deskPid))
                                                 == QLatin1String("0");
                     ++i)
                    QThread::msleep(100);
                clerk.commit();
                clerk.close();
                watch.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("first desk"));
            QSqlDatabase::removeDatabase(QStringLiteral("first desk watch"));
        });
        const QString firstAnswer = posted.get_future().get();
        const QString secondAnswer = firstAnswer == QLatin1String("0") ? write(desk, second, 700) : QString();
        firstDesk.join();
        QCOMPARE(firstAnswer, QStringLiteral("0"));
        QVERIFY2(secondAnswer.contains(QLatin1String("more than $500.00")), qPrintable(secondAnswer));
        QCOMPARE(balance(b), QStringLiteral("-800.00 0"));
    }

    // A vehicle taken off a receipt leaves its money as credit on the one account; paying On
    // Account spends it, and then it is gone: the next On Account payment finds no credit.
    void removalCreditIsSpentOnce()
    {
        const Buyer b = buyer();
        const qint64 first = sold(b, 1100), second = sold(b, 900);
        qint64 receipt = 0;
        QCOMPARE(post(b, {first, second}, 2000, kCash, &receipt), QStringLiteral("0"));
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, false, null)")
                                     .arg(receipt)
                                     .arg(first)),
                 QString());
        QCOMPARE(balance(b), QStringLiteral("1100.00 0"));
        QCOMPARE(post(b, {first}, 1100, kOnAccount), QStringLiteral("0"));
        QCOMPARE(balance(b), QStringLiteral("0.00 0"));
        const QString refused = post(b, {sold(b, 100)}, 100, kOnAccount);
        QVERIFY2(refused.contains(QLatin1String("more than $100.00")), qPrintable(refused));
        // The spent credit cannot be taken back by deleting its receipt: the company would owe
        // it beyond its limit (0).
        const QString kept = answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(receipt));
        QVERIFY2(kept.contains(QLatin1String("is spent")), qPrintable(kept));
        QCOMPARE(balance(b), QStringLiteral("0.00 0"));
    }

    // Undoing a receipt with its payments kept (clear) or not (delete): On Account rows give the
    // balance back instead of becoming prepaids, a floor plan the finance company has not paid
    // leaves no prepaid either, and the vehicles are open again and no longer financed.
    void undoGivesBackWhatWasOwed_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("prepaidsAfter");
        QTest::newRow("on account, cleared") << kOnAccount << true << QString();
        QTest::newRow("on account, deleted") << kOnAccount << false << QString();
        QTest::newRow("floor plan, cleared") << kFloorPlan << true << QString();
        QTest::newRow("floor plan, deleted") << kFloorPlan << false << QString();
        QTest::newRow("cash, cleared") << kCash << true << QStringLiteral("1 700.00");
    }
    void undoGivesBackWhatWasOwed()
    {
        QFETCH(int, type);
        QFETCH(bool, keep);
        QFETCH(QString, prepaidsAfter);
        const Buyer b = buyer();
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT quendrix.pl_buyer_set_credit_limit(%1, 1000)").arg(b.company)), QStringLiteral("1"));
        const qint64 car = sold(b, 700);
        qint64 receipt = 0;
        QCOMPARE(post(b, {car}, 700, type, &receipt), QStringLiteral("0"));
        QCOMPARE(balance(b), type == kOnAccount ? QStringLiteral("-700.00 0") : QStringLiteral("0 0"));
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.%1(%2)")
                                     .arg(keep ? QStringLiteral("clear_buyer_payment_type_2") : QStringLiteral("delete_buyer_payment_type_2"))
                                     .arg(receipt)),
                 QString());
        QCOMPARE(prepaids(b), prepaidsAfter);
        QCOMPARE(balance(b), type == kOnAccount ? QStringLiteral("0.00 0") : QStringLiteral("0 0"));
        QCOMPARE(text(QStringLiteral("SELECT nvl(AI.is_paid, 0) || ' ' || nvl(I.fp_company_id, 0) FROM quendrix.pl_auction_inventory AI "
                                     "JOIN quendrix.pl_inventory I ON I.id = AI.inventory_id WHERE AI.inventory_id = %1")
                          .arg(car)),
                 QStringLiteral("0 0"));
    }

    // Cleared with its payments kept, a receipt from which a vehicle went to the account takes
    // that credit back (the vehicle is no longer paid by the receipt's money), and one from which
    // a vehicle went to A/R takes the A/R credit and its Offset row back: only the check stays.
    void clearTakesBackRemovalCredit_data()
    {
        QTest::addColumn<bool>("toAr");
        QTest::newRow("to the account") << false;
        QTest::newRow("to A/R") << true;
    }
    void clearTakesBackRemovalCredit()
    {
        QFETCH(bool, toAr);
        const Buyer b = buyer();
        const qint64 first = sold(b, 400), second = sold(b, 600);
        qint64 receipt = 0;
        QCOMPARE(post(b, {first, second}, 1000, kCash, &receipt), QStringLiteral("0"));
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, %3, 1)")
                                     .arg(receipt)
                                     .arg(first)
                                     .arg(toAr ? "true" : "false")),
                 QString());
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.clear_buyer_payment_type_2(%1)").arg(receipt)), QString());
        QCOMPARE(prepaids(b), QStringLiteral("1 1000.00"));
        QCOMPARE(balance(b), toAr ? QStringLiteral("0 0") : QStringLiteral("0.00 0"));
    }

    // What brings no money is refused where it would become spendable credit: a buyer A/R
    // payment On Account, and taking a vehicle a floor plan pays for off its receipt.
    void noCreditWithoutMoney()
    {
        const Buyer b = buyer();
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.save_company_payment(0, 'BUYER', %1, %2, 6, 500, "
                                                "'terms', '', 0)")
                                     .arg(b.company)
                                     .arg(b.bidder)),
                 QStringLiteral("Payment Type must be selected!"));
        const qint64 first = sold(b, 300), second = sold(b, 200);
        qint64 receipt = 0;
        QCOMPARE(post(b, {first, second}, 500, kFloorPlan, &receipt), QStringLiteral("0"));
        for (const char *toAr : {"false", "true"})
            QVERIFY(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, %3, 1)")
                                        .arg(receipt)
                                        .arg(first)
                                        .arg(QLatin1String(toAr)))
                        .startsWith(QLatin1String("A vehicle a floor plan pays for")));
        QCOMPARE(prepaids(b), QString());
        QCOMPARE(balance(b), QStringLiteral("0 0"));
    }

    // The month's buyer journal counts money paid, not what went on the account; the Buyer On
    // Account Report lists a dealer's removal credit once (its company's row).
    void journalAndReportCountOnce()
    {
        const Buyer b = buyer();
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT quendrix.pl_buyer_set_credit_limit(%1, 1000)").arg(b.company)), QStringLiteral("1"));
        const qint64 first = sold(b, 250), second = sold(b, 750);
        qint64 receipt = 0;
        QCOMPARE(post(b, {first, second}, 1000, kCash, &receipt), QStringLiteral("0"));
        QCOMPARE(post(b, {sold(b, 300)}, 300, kOnAccount), QStringLiteral("0"));
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, false, null)")
                                     .arg(receipt)
                                     .arg(first)),
                 QString());
        QCOMPARE(answer(m_admin, QStringLiteral("SELECT oresult FROM pkg_pl_accounting.create_buyer_data(%1, %2, sysdate())").arg(b.company).arg(m_pool)),
                 QString());
        // Bought 1,300.00, paid 1,000.00 in cash: it owes the 300.00 it put on the account.
        QCOMPARE(text(QStringLiteral("SELECT trans_type || ' ' || sum(trans_amount) FROM quendrix.pl_accounting WHERE buyer_id = %1 "
                                     "AND trans_class = 'BUYER' AND trans_type = 'PAYMENT' GROUP BY trans_type")
                          .arg(b.company)),
                 QStringLiteral("PAYMENT 1000.00"));

        QCOMPARE(onAccountReport(m_clerk, b), QStringLiteral("-300.00 0.00 250.00"));
    }

    // A vehicle taken off a receipt to A/R as a check leaves an A/R credit of the receipt's own
    // money: the deposit, the cash receipts journal, the registers' incoming payments and the
    // buyer journal count the receipt's cash once, not the credit (nor its split parts) beside
    // it, and the register does not take the credit to the bank.
    void movedCreditIsNoDeposit()
    {
        const Buyer b = buyer();
        const qint64 first = sold(b, 400), second = sold(b, 600);
        qint64 receipt = 0;
        QCOMPARE(post(b, {first, second}, 1000, kCash, &receipt), QStringLiteral("0"));
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.remove_car_from_receipt(%1, %2, true, 2)")
                                     .arg(receipt)
                                     .arg(first)),
                 QString());
        const QString credit = text(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE credit_from_receipt_id = %1").arg(receipt));
        // The credit is the receipt's money moved: its amount is not the clerk's to raise, by the
        // A/R payment editor's routine or by a statement of its own, nor the desk's to delete.
        QVERIFY(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.save_company_payment(%1, 'BUYER', %2, %3, 2, 4000, "
                                               "'more', '', 0)")
                                    .arg(credit)
                                    .arg(b.company)
                                    .arg(b.bidder))
                    .contains(QLatin1String("You cannot change it!")));
        QVERIFY(answer(m_clerk, QStringLiteral("UPDATE quendrix.pl_buyer_payment SET amount = 4000 WHERE id = %1 RETURNING id").arg(credit))
                    .startsWith(QLatin1String("error")));
        QVERIFY(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_company_payment(%1)").arg(credit))
                    .contains(QLatin1String("it goes with that receipt")));
        QCOMPARE(prepaids(b), QStringLiteral("2 400.00"));
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.split_buyer_payment(%1, 150)").arg(credit)), QString());
        QCOMPARE(prepaids(b), QStringLiteral("2 150.00, 2 250.00"));

        const QString ofBuyer = QStringLiteral("IN (SELECT id FROM quendrix.pl_buyer_payment WHERE company_id = %1)").arg(b.company);
        QCOMPARE(text(QStringLiteral("SELECT coalesce(sum(amount), 0)::numeric(14, 2)::text FROM quendrix.vw_pl_report_deposit WHERE payment_id %1").arg(ofBuyer)),
                 QStringLiteral("1000.00"));
        QCOMPARE(text(QStringLiteral("SELECT coalesce(sum(amount), 0)::numeric(14, 2)::text FROM quendrix.v_pl_in_payment WHERE id %1 AND payment_type_id NOT IN (6, 11)")
                          .arg(ofBuyer)),
                 QStringLiteral("1000.00"));
        QVERIFY(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.mark_checks('deposit', ARRAY[%1])").arg(credit))
                    .startsWith(QLatin1String("Check 1 of 1 is not a check of this pool that can take this step")));
        QCOMPARE(answer(m_admin, QStringLiteral("SELECT oresult FROM pkg_pl_accounting.create_buyer_data(%1, %2, sysdate())").arg(b.company).arg(m_pool)),
                 QString());
        QCOMPARE(text(QStringLiteral("SELECT string_agg(trans_code || ' ' || trans_amount, ', ' ORDER BY trans_code) FROM quendrix.pl_accounting "
                                     "WHERE buyer_id = %1 AND trans_class = 'BUYER' AND trans_type = 'PAYMENT'")
                          .arg(b.company)),
                 QStringLiteral("BPAY1 1000.00"));
    }

    // A clerk of another pool of the same domains reaches the shared buyer but not this pool's
    // money: changing the balance and paying On Account from it are refused, and so is naming the
    // account's pool by a statement of its own. A credit limit is each pool's own: the other pool
    // sets its own without touching this pool's. Once this pool's balance is empty, the other pool
    // may put money on the account, which this pool then leaves alone.
    void anotherPoolNeitherSetsNorSpends()
    {
        const Buyer b = buyer();
        const Buyer walkIn = buyer(12);
        const QString limitOf = QStringLiteral("SELECT quendrix.pl_buyer_set_credit_limit(%1, %2)");
        const QString change = QStringLiteral("SELECT quendrix.pl_buyer_change_on_account(%1, %2, %3, 'counter')");
        QCOMPARE(answer(m_clerk, limitOf.arg(b.company).arg(5000)), QStringLiteral("1"));
        QCOMPARE(answer(m_clerk, change.arg(b.company).arg(300).arg(0)), QStringLiteral("1"));
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT quendrix.pl_bidder_change_on_account(%1, 200, 0, 'counter')").arg(walkIn.bidder)),
                 QStringLiteral("1"));

        const QString refused = QStringLiteral("another pool's money");
        struct
        {
            const char *what;
            QString sql;
        } const attempts[] = {
            {"add to the balance", change.arg(b.company).arg(100).arg(0)},
            {"take from the balance", change.arg(b.company).arg(300).arg(1)},
            {"change a walk-in's balance", QStringLiteral("SELECT quendrix.pl_bidder_change_on_account(%1, 200, 1, 'counter')").arg(walkIn.bidder)},
        };
        for (const auto &attempt : attempts)
            QVERIFY2(answer(m_otherClerk, attempt.sql).contains(refused), attempt.what);
        const QString spent = post(b, {sold(b, 250, true)}, 250, kOnAccount, nullptr, true);
        QVERIFY2(spent.contains(refused), qPrintable(spent));
        const QString walkInSpent = post(walkIn, {sold(walkIn, 150, true)}, 150, kOnAccount, nullptr, true);
        QVERIFY2(walkInSpent.contains(refused), qPrintable(walkInSpent));
        for (const QString &sql : {QStringLiteral("UPDATE quendrix.pl_company SET account_pool_id = %1 WHERE id = %2").arg(m_otherPool).arg(b.company),
                                   QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, account_pool_id) VALUES (%1, 'X1', 'X', %2) "
                                                  "RETURNING id")
                                       .arg(m_domain)
                                       .arg(m_pool)})
            QVERIFY2(answer(m_otherClerk, sql).contains(QLatin1String("set only by its own actions")), qPrintable(sql));
        QCOMPARE(balance(b), QStringLiteral("300.00 0"));
        QCOMPARE(balance(walkIn), QStringLiteral("0 200.00"));
        QCOMPARE(answer(m_otherClerk, limitOf.arg(b.company).arg(9000)), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(pool_id || ' ' || credit_limit, ', ' ORDER BY credit_limit) || ' / ' || "
                                     "(SELECT account_pool_id FROM quendrix.pl_company WHERE id = %1) FROM quendrix.pl_account_limit WHERE company_id = %1")
                          .arg(b.company)),
                 QStringLiteral("%1 5000.00, %2 9000.00 / %1").arg(m_pool).arg(m_otherPool));

        // The desk and the Buyers list of each pool show its own account: the other pool's none.
        for (const char *view : {"vw_pl_buyer_orgbox", "v_pl_buyers"}) {
            const QString shown = QStringLiteral("SELECT coalesce(company_credit_limit::text, '-') || ' ' || coalesce(company_on_account::text, '-') "
                                                 "FROM quendrix.%1 WHERE id = %2")
                                      .arg(QLatin1String(view))
                                      .arg(b.bidder);
            QCOMPARE(answer(m_clerk, shown), QStringLiteral("5000.00 300.00"));
            QCOMPARE(answer(m_otherClerk, shown), QStringLiteral("9000.00 -"));
        }
        QCOMPARE(answer(m_otherClerk, QStringLiteral("SELECT coalesce(bidder_on_account::text, '-') FROM quendrix.vw_pl_buyer_orgbox WHERE id = %1")
                                          .arg(walkIn.bidder)),
                 QStringLiteral("-"));

        // This pool spends its own account.
        QCOMPARE(post(b, {sold(b, 250)}, 250, kOnAccount), QStringLiteral("0"));
        QCOMPARE(balance(b), QStringLiteral("50.00 0"));
        // Emptied, the account is no pool's, whatever limits the pools give: the other pool puts
        // its money on it, and this pool's change of the balance is refused (its limit stays its own).
        QCOMPARE(answer(m_clerk, change.arg(b.company).arg(50).arg(1)), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("SELECT coalesce(account_pool_id, 0) FROM quendrix.pl_company WHERE id = %1").arg(b.company)), QStringLiteral("0"));
        QCOMPARE(answer(m_otherClerk, change.arg(b.company).arg(80).arg(0)), QStringLiteral("1"));
        QVERIFY(answer(m_clerk, change.arg(b.company).arg(10).arg(0)).contains(refused));
        QCOMPARE(answer(m_clerk, limitOf.arg(b.company).arg(900)), QStringLiteral("1"));
    }

    // An account's history is the pool's whose money moved: once this pool's account of a shared
    // buyer is empty and another pool of the domain opens its own, each pool's Buyer On Account
    // Report and each pool's reading of the history list its own changes only.
    void historyIsThePoolsOwn()
    {
        const Buyer b = buyer();
        const QString change = QStringLiteral("SELECT quendrix.pl_buyer_change_on_account(%1, %2, %3, 'counter')");
        QCOMPARE(answer(m_clerk, change.arg(b.company).arg(300).arg(0)), QStringLiteral("1"));
        QCOMPARE(answer(m_clerk, change.arg(b.company).arg(300).arg(1)), QStringLiteral("1"));
        QCOMPARE(answer(m_otherClerk, QStringLiteral("SELECT quendrix.pl_buyer_set_credit_limit(%1, 800)").arg(b.company)), QStringLiteral("1"));
        QCOMPARE(post(b, {sold(b, 120, true)}, 120, kOnAccount, nullptr, true), QStringLiteral("0"));

        QCOMPARE(onAccountReport(m_clerk, b), QStringLiteral("-300.00 300.00"));
        QCOMPARE(onAccountReport(m_otherClerk, b), QStringLiteral("-120.00 0.00"));
        const QString history = QStringLiteral("SELECT count(*) FROM quendrix.pl_company_onaccount WHERE company_id = %1").arg(b.company);
        QCOMPARE(answer(m_clerk, history), QStringLiteral("2"));
        QCOMPARE(answer(m_otherClerk, history), QStringLiteral("2"));
    }

    // Money the buyer pays in at the counter ("Buyer Makes Payment On Account...") is money taken:
    // a cash row on a receipt of its own, in the day's deposit, the cashier's till and the buyer
    // journal, and no open prepaid to spend beside the balance it raised. Money taken out is paid
    // out, never beyond the credit limit (the server refuses it, whoever asks); deleting its
    // receipt at the desk gives it back. Another pool's clerk neither sees nor undoes it.
    void counterMoneyIsMoneyIn()
    {
        const Buyer b = buyer();
        const QString change = QStringLiteral("SELECT quendrix.pl_buyer_change_on_account(%1, %2, %3, 'counter')");
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT quendrix.pl_buyer_set_credit_limit(%1, 500)").arg(b.company)), QStringLiteral("1"));
        const QString till = answer(m_clerk, QStringLiteral("INSERT INTO quendrix.pl_till (pool_id, user_id, type) VALUES (%1, 1, 'BUYER') "
                                                            "RETURNING id").arg(m_pool));
        QCOMPARE(answer(m_clerk, change.arg(b.company).arg(300).arg(0)), QStringLiteral("1"));
        QCOMPARE(balance(b), QStringLiteral("300.00 0"));
        QCOMPARE(prepaids(b), QString());
        const QString ofBuyer = QStringLiteral("IN (SELECT id FROM quendrix.pl_buyer_payment WHERE company_id = %1)").arg(b.company);
        const QString deposit = QStringLiteral("SELECT coalesce(sum(amount), 0)::numeric(14, 2)::text FROM quendrix.vw_pl_report_deposit "
                                               "WHERE payment_id %1").arg(ofBuyer);
        QCOMPARE(text(deposit), QStringLiteral("300.00"));
        QCOMPARE(text(QStringLiteral("SELECT coalesce(sum(amount), 0)::numeric(14, 2)::text FROM quendrix.vw_pl_till_deposit WHERE till_number = %1")
                          .arg(till)),
                 QStringLiteral("300.00"));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_onaccount H JOIN quendrix.pl_buyer_payment P "
                                     "ON P.receipt_id = H.receipt_id WHERE H.company_id = %1").arg(b.company)),
                 QStringLiteral("1"));

        const QString refused = answer(m_clerk, change.arg(b.company).arg(801).arg(1));
        QVERIFY2(refused.contains(QLatin1String("can take at most $800.00")), qPrintable(refused));
        QCOMPARE(balance(b), QStringLiteral("300.00 0"));
        QCOMPARE(answer(m_clerk, change.arg(b.company).arg(800).arg(1)), QStringLiteral("1"));
        QCOMPARE(balance(b), QStringLiteral("-500.00 0"));
        QCOMPARE(text(QStringLiteral("SELECT coalesce(sum(amount), 0)::numeric(14, 2)::text FROM quendrix.v_pl_out_payment WHERE id %1").arg(ofBuyer)),
                 QStringLiteral("800.00"));
        QCOMPARE(text(deposit), QStringLiteral("300.00"));
        QCOMPARE(answer(m_admin, QStringLiteral("SELECT oresult FROM pkg_pl_accounting.create_buyer_data(%1, %2, sysdate())").arg(b.company).arg(m_pool)),
                 QString());
        QCOMPARE(text(QStringLiteral("SELECT sum(trans_amount)::text FROM quendrix.pl_accounting WHERE buyer_id = %1 AND trans_class = 'BUYER' "
                                     "AND trans_type = 'PAYMENT'").arg(b.company)),
                 QStringLiteral("-500.00"));

        const QString taken = text(QStringLiteral("SELECT max(receipt_id) FROM quendrix.pl_company_onaccount WHERE company_id = %1").arg(b.company));
        QCOMPARE(answer(m_otherClerk, QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE company_id = %1").arg(b.company)),
                 QStringLiteral("0"));
        QVERIFY(!answer(m_otherClerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(taken)).isEmpty());
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_buyer_payment_type_2(%1)").arg(taken)), QString());
        QCOMPARE(balance(b), QStringLiteral("300.00 0"));
        QCOMPARE(text(QStringLiteral("SELECT coalesce(sum(amount), 0)::numeric(14, 2)::text FROM quendrix.v_pl_out_payment WHERE id %1").arg(ofBuyer)),
                 QStringLiteral("0.00"));
        // Cleared, the paid-in receipt keeps the money as the buyer's prepaid and takes the balance back.
        const QString paidIn = text(QStringLiteral("SELECT min(receipt_id) FROM quendrix.pl_company_onaccount WHERE company_id = %1").arg(b.company));
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.clear_buyer_payment_type_2(%1)").arg(paidIn)), QString());
        QCOMPARE(balance(b), QStringLiteral("0.00 0"));
        QCOMPARE(prepaids(b), QStringLiteral("1 300.00"));
        QCOMPARE(text(deposit), QStringLiteral("300.00"));
    }

    // "Delete A/R Payment" and an edit of an open prepaid correct an entry whose deposit is not
    // made yet; money in a deposit made (cash taken on an earlier day, a check marked deposited,
    // money counted in a closed or accepted till) stays as it went to the bank, so the routines
    // (and the session's own delete statement) refuse to delete it or to change its amount or
    // kind of money (it is paid back instead) and the deposit of that day keeps it; its texts stay
    // correctable. A check of an earlier day still waiting to be deposited is corrected as on its
    // day. Another pool's clerk, of the same domain or of another, finds no such payment to change.
    void earlierPrepaidStaysInItsDeposit_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("kind"); // cash, check, deposited check, accepted till (cash)
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("action"); // %1 the prepaid, %2 its company, %3 its bidder
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("afterwards"); // the prepaid's "type amount" and that day's deposit of it
        const QString remove = QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_company_payment(%1)");
        const QString save = QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.save_company_payment(%1, 'BUYER', %2, %3, %4, %5, '%6', '', 0)");
        const QString newAmount = save.arg(QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3"), QStringLiteral("1"), QStringLiteral("300"),
                                           QStringLiteral("prepaid"));
        const QString check = save.arg(QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3"), QStringLiteral("2"), QStringLiteral("250"),
                                       QStringLiteral("prepaid"));
        const QString newText = save.arg(QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3"), QStringLiteral("1"), QStringLiteral("250.00"),
                                         QStringLiteral("cash for stock 12"));
        const QString dayDeposit = QStringLiteral("This Payment is in the deposit of ");
        const QString cannotDelete = QStringLiteral("You cannot delete it: pay it back instead.");
        const QString kept = QStringLiteral("1 250.00 / 250.00");
        const QString cash = QStringLiteral("cash");
        QTest::newRow("delete, taken today") << 0 << cash << "clerk" << remove << QString() << QStringLiteral(" / 0.00");
        QTest::newRow("delete, taken yesterday") << 1 << cash << "clerk" << remove << cannotDelete << kept;
        QTest::newRow("delete, taken last month") << 40 << cash << "clerk" << remove << dayDeposit << kept;
        QTest::newRow("new amount, taken today") << 0 << cash << "clerk" << newAmount << QString() << QStringLiteral("1 300.00 / 300.00");
        QTest::newRow("new amount, taken yesterday") << 1 << cash << "clerk" << newAmount << dayDeposit << kept;
        QTest::newRow("new amount, taken last month") << 40 << cash << "clerk" << newAmount << dayDeposit << kept;
        QTest::newRow("a check now, taken yesterday") << 1 << cash << "clerk" << check << dayDeposit << kept;
        QTest::newRow("new text, taken yesterday") << 1 << cash << "clerk" << newText << QString() << kept;
        // A check is in a deposit once the register marks it deposited, money of a till once the
        // till is counted, whatever the day.
        QTest::newRow("delete, yesterday's check not deposited yet") << 1 << "check" << "clerk" << remove << QString() << QStringLiteral(" / 0.00");
        QTest::newRow("new amount, yesterday's check not deposited yet")
            << 1 << "check" << "clerk" << newAmount << QString() << QStringLiteral("1 300.00 / 300.00");
        QTest::newRow("delete, today's check deposited") << 0 << "deposited check" << "clerk" << remove << dayDeposit
                                                         << QStringLiteral("2 250.00 / 250.00");
        QTest::newRow("new amount, today's cash in an accepted till") << 0 << "accepted till" << "clerk" << newAmount << QStringLiteral(" is accepted)")
                                                                      << kept;
        // The session's own statement meets the same rule as the routine.
        const QString statement = QStringLiteral("DELETE FROM quendrix.pl_buyer_payment WHERE id = %1");
        QTest::newRow("plain delete statement, taken today") << 0 << cash << "clerk" << statement << QString() << QStringLiteral(" / 0.00");
        QTest::newRow("plain delete statement, taken yesterday") << 1 << cash << "clerk" << statement << dayDeposit << kept;
        QTest::newRow("plain delete statement, yesterday's check not deposited yet")
            << 1 << "check" << "clerk" << statement << QString() << QStringLiteral(" / 0.00");
        QTest::newRow("new amount by another pool's clerk") << 0 << cash << "other pool" << newAmount << QStringLiteral("There is no such") << kept;
        QTest::newRow("delete by another pool's clerk") << 0 << cash << "other pool" << remove << QStringLiteral("There is no such payment.") << kept;
        QTest::newRow("new amount from another domain") << 0 << cash << "other domain" << newAmount << QStringLiteral("There is no such") << kept;
        QTest::newRow("delete from another domain") << 0 << cash << "other domain" << remove << QStringLiteral("There is no such payment.") << kept;
    }
    void earlierPrepaidStaysInItsDeposit()
    {
        QFETCH(int, daysAgo);
        QFETCH(QString, kind);
        QFETCH(QString, who);
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        QFETCH(QString, afterwards);
        const Buyer b = buyer();
        QCOMPARE(answer(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.save_company_payment(0, 'BUYER', %1, %2, 1, 250, "
                                                "'prepaid', '', 0)")
                                     .arg(b.company)
                                     .arg(b.bidder)),
                 QString());
        const QString prepaid = text(QStringLiteral("SELECT id FROM quendrix.pl_buyer_payment WHERE company_id = %1").arg(b.company));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET the_date = trunc(sysdate()) - %1 WHERE id = %2").arg(daysAgo).arg(prepaid));
        if (kind.contains(QLatin1String("check")))
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET payment_type_id = 2, deposited_date = %1 WHERE id = %2")
                           .arg(kind.startsWith(QLatin1String("deposited")) ? QStringLiteral("sysdate()") : QStringLiteral("NULL"))
                           .arg(prepaid));
        if (kind == QLatin1String("accepted till"))
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET till_number = %1 WHERE id = %2")
                           .arg(m_db->value(QStringLiteral("INSERT INTO quendrix.pl_till (pool_id, user_id, type, closed, accepted_date) "
                                                           "VALUES (%1, 1, 'BUYER', 1, sysdate()) RETURNING id").arg(m_pool)).toLongLong())
                           .arg(prepaid));
        const QString deposit = QStringLiteral("SELECT coalesce(sum(amount), 0)::numeric(14, 2)::text FROM quendrix.vw_pl_report_deposit "
                                               "WHERE payment_id = %1 AND deposit_date = trunc(sysdate()) - %2").arg(prepaid).arg(daysAgo);
        QCOMPARE(text(deposit), QStringLiteral("250.00"));
        QSqlDatabase &session = who == QLatin1String("clerk") ? m_clerk : who == QLatin1String("other pool") ? m_otherClerk : m_foreignClerk;
        const QString answered = answer(session, action.arg(prepaid).arg(b.company).arg(b.bidder));
        QVERIFY2(refusal.isEmpty() ? answered.isEmpty() : answered.contains(refusal), qPrintable(answered));
        QCOMPARE(text(QStringLiteral("SELECT coalesce((SELECT payment_type_id || ' ' || amount FROM quendrix.pl_buyer_payment WHERE id = %1), '')")
                          .arg(prepaid))
                     + QStringLiteral(" / ") + text(deposit),
                 afterwards);
    }
};

} // namespace tst_buyeraccount_db

QTEST_GUILESS_MAIN(tst_buyeraccount_db::TestBuyerAccountDb)
#include "tst_buyeraccount_db.moc"
