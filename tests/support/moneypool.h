#pragma once

// A pool of a money test's own and the clerk's ways into its money: vehicles sold at today's
// auction, buyer receipts posted as the desk posts them, proceeds checks, the month's journal and
// the catalogue's reports run as the clerk. A db test derives its class from MoneyPoolTest and
// builds its pool with makePool.
#include "testdb.h"

#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <memory>
#include <utility>

class MoneyPoolTest : public QObject
{
protected:
    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_clerk, m_admin;
    int m_pool = 0;
    qint64 m_domain = 0, m_vendor = 0, m_office = 0, m_other = 0, m_otherOffice = 0, m_buyer = 0, m_bidder = 0, m_auction = 0;
    int m_stock = 8100;

    QVariant value(const QString &sql) { return m_db->value(sql); }
    QString text(const QString &sql) { return value(sql).toString(); }
    qint64 id(const QString &sql)
    {
        const qint64 made = value(sql + QStringLiteral(" RETURNING id")).toLongLong();
        if (made <= 0)
            qWarning() << sql << m_db->error();
        return made;
    }

    // The first value of a statement in a session, or "error: " and the database's text.
    static QString call(QSqlDatabase session, const QString &sql)
    {
        QSqlQuery q(session);
        if (!q.exec(sql))
            return QStringLiteral("error: ") + q.lastError().databaseText();
        return q.next() ? q.value(0).toString() : QString();
    }

    // A pool of its own (code) with two vendors (VEE, DUB) and an office each, a buyer company
    // (BUY) and its bidder, today's auction and the clerk's and the administrator's sessions: the
    // members name them from then on.
    void makePool(const QString &code)
    {
        m_domain = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Domain %1')").arg(code));
        m_pool = int(id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                       "VALUES ('%2', '%2 Pool', %1, %1)").arg(m_domain).arg(code)));
        const auto vendor = [&](const QString &code, qint64 *office) {
            const qint64 company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor, vendor_check_grouping, "
                                                     "adv_vendor_pay_type, adv_vendor_pay_days, paid_payment_type) "
                                                     "VALUES (%1, '%2', '%2 Insurance', 1, 0, 0, 0, 2)")
                                          .arg(m_domain)
                                          .arg(code));
            *office = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, company_name) VALUES (%1, 1, '%2 Claims', '%2 Payee')")
                             .arg(company)
                             .arg(code));
            return company;
        };
        m_vendor = vendor(QStringLiteral("VEE"), &m_office);
        m_other = vendor(QStringLiteral("DUB"), &m_otherOffice);
        m_buyer = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) VALUES (%1, 'BUY', 'Buyers Inc', 1)")
                         .arg(m_domain));
        m_bidder = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Bea Bidder')").arg(m_buyer));
        m_auction = id(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'R1', trunc(sysdate()))").arg(m_pool));
        m_clerk = m_db->openSession(QStringLiteral("clerk") + code, QStringLiteral("zelto_session_user"), m_pool, false);
        m_admin = m_db->openSession(QStringLiteral("admin") + code, QStringLiteral("zelto_session_admin"), m_pool, true);
    }

    // A vehicle of the office sold today to the bidder at the price (its last bid was lower: it
    // sold above it), with the sale's fees (name = amount, columns of the sale line) and its
    // vehicle charges (type = amount).
    qint64 sold(qint64 office, int price, const QList<std::pair<const char *, int>> &fees, const QList<std::pair<int, int>> &charges = {})
    {
        const qint64 car = id(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id, buyer_id, auction_id, sale_date, "
                                             "bid_paid, bid_amt, action_pending) VALUES (%1, %2, %3, %4, %5, trunc(sysdate()), %6, %6 - 25, 1)")
                                  .arg(m_pool)
                                  .arg(++m_stock)
                                  .arg(office)
                                  .arg(m_bidder)
                                  .arg(m_auction)
                                  .arg(price));
        QStringList columns, amounts;
        for (const auto &[column, amount] : fees) {
            columns << QLatin1String(column);
            amounts << QString::number(amount);
        }
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, sale_amount, "
                                  "bid_amount%1) VALUES (%2, %3, %4, 1, %5, %5%6)")
                       .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", ")))
                       .arg(m_auction)
                       .arg(car)
                       .arg(m_bidder)
                       .arg(price)
                       .arg(amounts.isEmpty() ? QString() : QStringLiteral(", ") + amounts.join(QStringLiteral(", "))));
        for (const auto &[type, amount] : charges)
            m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date) "
                                      "VALUES (%1, %2, 'Charge %2', %3, sysdate())")
                           .arg(car)
                           .arg(type)
                           .arg(amount));
        return car;
    }

    // One payment row of a receipt as the receipt editor leaves it.
    struct Tendered
    {
        int type = 1;
        QString amount;
        QString number = QString();
        qint64 till = 0;
        qint64 floorPlan = 0;
    };

    // A buyer receipt as the desk posts it: the receipt and its payments written and posted for
    // the vehicles and the buyer's A/R charges in one transaction of the clerk's, committed only
    // when the posting answers 0. The posting's answer; the receipt's id when it stands.
    QString postReceipt(const QList<qint64> &cars, const QList<qint64> &charges, const QString &carsTotal, const QString &chargesTotal,
                        const QList<Tendered> &payments, qint64 *receipt = nullptr)
    {
        m_clerk.transaction();
        const QString r = call(m_clerk, QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, complex, "
                                                       "user_id, filing_id, vendor_company_id, till_number, the_date) "
                                                       "VALUES (%1, %2, %3, 0, 0, 0, 0, 0, trunc(sysdate())) RETURNING id")
                                            .arg(m_pool)
                                            .arg(m_bidder)
                                            .arg(m_buyer));
        QString result = r.toLongLong() > 0 ? QString() : r;
        qint64 floorPlan = 0;
        for (const Tendered &p : payments) {
            if (!result.isEmpty())
                break;
            floorPlan = p.floorPlan;
            const QString number = p.number.isEmpty() ? r : p.number;
            const QString row = call(m_clerk, QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, payment_type_id, amount, "
                                                             "complex, outgoing, doc_number, num, company_id, orgbox_id, vendor_or_buyer, type, "
                                                             "till_number, fp_company_id, user_id, the_date) VALUES (%1, %2, %3, %4, 0, 0, '%5', %5, "
                                                             "%6, %7, 'BUYER', 0, %8, %9, 0, trunc(sysdate())) RETURNING id")
                                                  .arg(r)
                                                  .arg(m_pool)
                                                  .arg(p.type)
                                                  .arg(p.amount, number)
                                                  .arg(m_buyer)
                                                  .arg(m_bidder)
                                                  .arg(p.till)
                                                  .arg(p.floorPlan));
            if (row.toLongLong() <= 0)
                result = row;
        }
        if (result.isEmpty()) {
            QStringList carIds, auctions, chargeIds;
            for (const qint64 car : cars) {
                carIds << QString::number(car);
                auctions << QString::number(m_auction);
            }
            for (const qint64 charge : charges)
                chargeIds << QString::number(charge);
            result = call(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_buyer_receipt(%1, '{%2}', '{%3}', '{%4}', '{}', '%5', '%6', "
                                                  "'0', %7)")
                                       .arg(r)
                                       .arg(carIds.join(QLatin1Char(',')), auctions.join(QLatin1Char(',')), chargeIds.join(QLatin1Char(',')),
                                            carsTotal, chargesTotal)
                                       .arg(floorPlan));
        }
        if (result == QLatin1String("0")) {
            m_clerk.commit();
            if (receipt)
                *receipt = r.toLongLong();
        } else {
            m_clerk.rollback();
        }
        return result;
    }

    // A proceeds check the clerk writes from the vehicle's payments ("Add Proceed Check..."):
    // the vendor payment's id.
    qint64 proceedsCheck(qint64 car, const QString &amount, const QString &number)
    {
        QSqlQuery q(m_clerk);
        if (!q.exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, incoming, amount, the_date, num, type, description, "
                                   "manually_entered, pool_id, user_id, payment_type_id) VALUES (%1, 0, %2, trunc(sysdate()), '%3', 1, "
                                   "'Proceeds From Sale', sysdate(), %4, 1, 2) RETURNING id")
                        .arg(car)
                        .arg(amount, number)
                        .arg(m_pool))
            || !q.next()) {
            qWarning() << q.lastError().text();
            return 0;
        }
        return q.value(0).toLongLong();
    }

    // The journal's sum of the month for a class and kind(s).
    QString journal(const char *trans_class, const QString &types, const QString &extra = QString())
    {
        return text(QStringLiteral("SELECT cast(coalesce(sum(trans_amount), 0) AS numeric(14, 2))::text FROM quendrix.pl_accounting WHERE pool_id = %1 "
                                   "AND period = date_trunc('month', sysdate()) AND trans_class = '%2' AND trans_type IN (%3)%4")
                        .arg(m_pool)
                        .arg(QLatin1String(trans_class), types, extra));
    }

    // A report of the catalogue as the clerk runs it for today over every yard, item and kind of
    // vendor: its SQL with the parameters filled in.
    QString reportSql(const char *file)
    {
        QString sql = text(QStringLiteral("SELECT concat_ws(' ', svalue, svalue1, svalue2, svalue3) FROM quendrix.qx_string "
                                          "WHERE stringtype = 18 AND skey = '*' AND sdesc = upper('%1')")
                               .arg(QLatin1String(file)));
        sql.replace(QStringLiteral(":pool_id"), QString::number(m_pool))
            .replace(QStringLiteral(":domain_id"), QString::number(m_domain))
            .replace(QStringLiteral(":start_date"), QStringLiteral("to_char(sysdate(), 'DD-MON-YYYY')"))
            .replace(QStringLiteral(":end_date"), QStringLiteral("to_char(sysdate(), 'DD-MON-YYYY')"))
            .replace(QStringLiteral(":items"), QStringLiteral("'0,1'"))
            .replace(QStringLiteral(":yard_id"), QStringLiteral("0"))
            .replace(QStringLiteral(":vendor_type"), QStringLiteral("0"))
            .replace(QStringLiteral(":predicate"), QStringLiteral("NULL"))
            .replace(QStringLiteral(":till"), QStringLiteral("0"));
        return sql;
    }

    // Rows of a query as the clerk, each "first second" (the first two columns).
    QStringList clerkRows(const QString &sql)
    {
        QSqlQuery q(m_clerk);
        if (!q.exec(sql))
            return {QStringLiteral("error: ") + q.lastError().databaseText()};
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return rows;
    }

    // A journal report of the catalogue: "code balance" per company, in the report's order, or
    // "total sum" of a column of its rows.
    QStringList journalReport(const char *file, const QString &sumOf = QString())
    {
        const QString sql = reportSql(file);
        return clerkRows(sumOf.isEmpty() ? QStringLiteral("SELECT R.company_code, R.balance::text FROM (%1) R").arg(sql)
                                         : QStringLiteral("SELECT 'total', coalesce(sum(R.%1), 0)::text FROM (%2) R").arg(sumOf, sql));
    }

    // Per company of the pool, what the money itself leaves open: owed to a vendor, the proceeds
    // of its sold vehicles whose vendor is not paid (sale price less charges, plus what it paid in
    // for them, less what it was paid for them); owed by a vendor, its A/R charges on no receipt
    // less its A/R payments on none. "code amount" by company name.
    QStringList vendorsFromTheMoney(bool payables)
    {
        const QString owed = payables
            ? QStringLiteral("SELECT O.company_id, I.bid_paid - coalesce((SELECT sum(C.amount) FROM quendrix.pl_inventory_charges C "
                             "WHERE C.inventory_id = I.id), 0) + coalesce((SELECT sum(CASE WHEN V.incoming = 1 THEN V.amount ELSE -V.amount END) "
                             "FROM quendrix.pl_vendor_payment V WHERE V.inventory_id = I.id AND V.voided_date IS NULL), 0) "
                             "FROM quendrix.pl_inventory I JOIN quendrix.pl_orgbox O ON O.id = I.filing_id "
                             "WHERE I.pool_id = %1 AND I.sale_date IS NOT NULL AND I.vendor_paid_date IS NULL")
            : QStringLiteral("SELECT C.company_id, C.amount FROM quendrix.pl_company_charges C WHERE C.pool_id = %1 "
                             "AND C.vendor_or_buyer = 'VENDOR' AND C.receipt_id IS NULL "
                             "UNION ALL SELECT P.company_id, -P.amount FROM quendrix.pl_buyer_payment P WHERE P.pool_id = %1 "
                             "AND P.vendor_or_buyer = 'VENDOR' AND P.receipt_id IS NULL AND P.outgoing = 0");
        QSqlQuery q(m_db->connection());
        if (!q.exec(QStringLiteral("SELECT C.code, sum(X.amount)::text FROM (%1) X (company_id, amount) JOIN quendrix.pl_company C "
                                   "ON C.id = X.company_id GROUP BY C.code, C.name HAVING sum(X.amount) <> 0 ORDER BY C.name")
                        .arg(owed.arg(m_pool))))
            return {QStringLiteral("error: ") + q.lastError().databaseText()};
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return rows;
    }
};
