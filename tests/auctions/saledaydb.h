#pragma once

// The database of a sale-day test: its own TestDb, statements that report their failure, one row
// read as text (values joined by ",", null as "null", "<none>" without a row), and the sale day
// both pools' tests start from: buyer domain 8, pool 3 selling by paddle with every sale document
// printed automatically, pool 4 as the stranger, Lane A (911) priced by a two-step buyer fee
// schedule (75 below 1,000, else 150) in today's auction 901.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>

#include <memory>
#include <utility>

class SaleDayDb
{
public:
    std::unique_ptr<TestDb> m_db;

    bool exec(const QString &sql)
    {
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }
    QString row(const QString &sql)
    {
        QSqlQuery q(m_db->connection());
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<none>");
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        return values.join(u',');
    }
    // A clerk's connection: the pool's session role, registered as the server does, on a backend
    // of its own (so the lease of a console of its own).
    QSqlDatabase clerkSession(int poolId = 3)
    {
        static int opened = 0;
        return m_db->openSession(QStringLiteral("clerk%1").arg(++opened), QStringLiteral("zelto_session_user"), poolId, false);
    }
    // The session's console holds lane 911 of auction 901 with the vehicle on the block and its
    // bidding stopped (Gone, then settling): the vehicle's settlement may follow. It takes the lane
    // as a clerk who answered the questions does, from whichever earlier console still holds it.
    bool gone(QSqlDatabase session, int vehicle, int lastStatus = 3)
    {
        QSqlQuery q(session);
        for (const auto &[car, status] : {std::pair{0, 9}, std::pair{vehicle, 1}, std::pair{vehicle, 2}, std::pair{vehicle, 8},
                                          std::pair{vehicle, lastStatus}}) {
            if (status == 3 && lastStatus == 8)
                continue;
            if (!q.exec(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(901, 911, %1, %2%3)")
                            .arg(car)
                            .arg(status)
                            .arg(status == 9 ? QStringLiteral(", 1") : QString()))) {
                qWarning("status %d: %s", status, qPrintable(q.lastError().text()));
                return false;
            }
        }
        return true;
    }
    bool seed()
    {
        return exec(QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (8, 'Buyers')"))
            && exec(QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (4, 'P4', 'Pool four')"))
            && exec(QStringLiteral("INSERT INTO pl_pool (id, code, name, buyer_domain_id, use_buyer_num_at_checkout, "
                                   "auto_print_block_ticket, auto_print_buyer_invoice, auto_print_gate_pass, auto_print_misc_doc) "
                                   "VALUES (3, 'P3', 'Pool three', 8, 0, 1, 1, 1, 1)"))
            && exec(QStringLiteral("INSERT INTO pl_buyer_fee_schedule (id, pool_id, name) VALUES (921, 3, 'Standard')"))
            && exec(QStringLiteral("INSERT INTO pl_buyer_fee_schedule_details (schedule_id, min_amount, max_amount, fee) "
                                   "VALUES (921, 0, 999.99, 75), (921, 1000, NULL, 150)"))
            && exec(QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix, buyer_fee_schedule_id, percent_acv, "
                                   "percent_minimum_bid) VALUES (911, 3, 'Lane A', 'A', 921, 50, 20)"))
            && exec(QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date) VALUES (901, 3, 'TODAY', trunc(sysdate()))"))
            && exec(QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id) VALUES (901, 911)"));
    }
};
