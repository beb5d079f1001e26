// Closing auctions and sale lines against the schema, as a clerk of pool 701: the auction's
// waiting sales marked no sale, the interim auction with the unsold vehicles, performance
// charges and the Car-A/R move for one sale line and for 0 (every line), reopening that takes
// both back, the right to each action, and a clerk of another pool who changes nothing.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace tst_auctionclosing_db {

namespace {

constexpr int kClosePool = 701;
constexpr int kCloseOtherPool = 702;

} // namespace

class TestAuctionClosingDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_clerk;
    QSqlDatabase m_other;

    void seed(const QStringList &statements)
    {
        for (const QString &sql : statements)
            QVERIFY2(m_db->exec(sql), qPrintable(sql + QStringLiteral(": ") + m_db->error()));
    }
    static QString run(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery q(session);
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }
    static QString first(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery q(session);
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<error> ") + q.lastError().databaseText();
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        return values.join(u',');
    }
    QString all(const QString &sql) { return m_db->value(sql).toString(); }
    QString vehicleCharges()
    {
        return all(QStringLiteral("SELECT coalesce(string_agg(inventory_id || ' ' || charge_name || ' ' || amount, ', ' "
                                  "ORDER BY inventory_id, charge_name), '') FROM pl_inventory_charges"));
    }
    QString arCharges()
    {
        return all(QStringLiteral("SELECT coalesce(string_agg(company_id || ' ' || inventory_id || ' ' || charge_name || ' ' || amount "
                                  "|| ' ' || sale_line_id, ', ' ORDER BY inventory_id, charge_name), '') FROM pl_company_charges"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        seed({
            QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (71, 'V1'), (72, 'V2')"),
            QStringLiteral("INSERT INTO pl_pool (id, code, name, vendor_domain_id) VALUES (701, 'P1', 'Pool one', 71), "
                           "(702, 'P2', 'Pool two', 72)"),
            QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name, is_vendor) VALUES (710, 71, 'A', 'Alpha Mutual', 1)"),
            QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (711, 710, 1, 'Alpha Tampa')"),
            QStringLiteral("INSERT INTO pl_fp (id, vendor_domain_id, plan_code, plan_name) VALUES (720, 71, 'STD', 'Standard')"),
            QStringLiteral("INSERT INTO pl_fp_charge (id, fp_id, chargename, chargeamt) VALUES (721, 720, 'Volume Fee', 100), "
                           "(722, 720, 'Yard Fee', 30)"),
            QStringLiteral("INSERT INTO pl_vfp (id, fp_id, vendor_id, plan_code, plan_name, active) VALUES (730, 720, 710, 'PERF', 'Perf', 0)"),
            // The volume fee stays on the vehicle; the yard fee is a Car-A/R charge.
            QStringLiteral("INSERT INTO pl_vfp_charge (vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt, ar_charge) "
                           "VALUES (730, 721, 'FIXED', 'Close Sale Line', 'Volume Fee', 100, 0), "
                           "(730, 722, 'FIXED', 'Close Sale Line', 'Yard Fee', 30, 2)"),
            QStringLiteral("INSERT INTO pl_sale_line (id, pool_id, name, sale_line_prefix) VALUES (741, 701, 'Lane A', 'A'), "
                           "(742, 701, 'Lane B', 'B')"),
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, vfp_id, filing_id) "
                           "SELECT g, 701, g, 730, 711 FROM generate_series(7501, 7504) g"),
        });
        m_clerk = m_db->openSession(QStringLiteral("closing_clerk"), QStringLiteral("zelto_session_user"), kClosePool, false);
        m_other = m_db->openSession(QStringLiteral("closing_other"), QStringLiteral("zelto_session_user"), kCloseOtherPool, false);
        QVERIFY(m_clerk.isOpen() && m_other.isOpen());
        // The clerk is user 5 of role 20, so that rules of the role and of the user differ.
        seed({QStringLiteral("SELECT register_session(%1, 5, 'clerk', 701, 'P1', 20, false)")
                  .arg(first(m_clerk, QStringLiteral("SELECT pg_backend_pid()")))});
    }
    // Auction 750 on 5 March 2024 with lanes A (7501 sold, 7502 on will call) and B (7503 not
    // sold, 7504 declined).
    void init()
    {
        seed({
            QStringLiteral("DELETE FROM app_security"),
            QStringLiteral("DELETE FROM pl_company_charges"),
            QStringLiteral("DELETE FROM pl_inventory_charges"),
            QStringLiteral("UPDATE pl_inventory SET auction_id = NULL, sale_date = NULL"),
            QStringLiteral("DELETE FROM pl_auction_inventory"),
            QStringLiteral("DELETE FROM pl_auction_sale_line"),
            QStringLiteral("DELETE FROM pl_auction"),
            QStringLiteral("INSERT INTO pl_auction (id, pool_id, code, the_date, type) VALUES (750, 701, 'A123', "
                           "TIMESTAMP '2024-03-05 09:00', 'SALVAGE')"),
            QStringLiteral("INSERT INTO pl_auction_sale_line (auction_id, sale_line_id, sale_line_label) VALUES (750, 741, 'North'), "
                           "(750, 742, NULL)"),
            QStringLiteral("INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, "
                           "willcall, willcall_choice) VALUES "
                           "(750, 7501, 741, 1, 'A001', 'No', NULL), (750, 7502, 741, 2, 'A002', 'Yes', NULL), "
                           "(750, 7503, 742, 1, 'B001', 'No', NULL), (750, 7504, 742, 2, 'B002', 'Called', 'Declined')"),
            QStringLiteral("UPDATE pl_inventory SET auction_id = 750"),
            QStringLiteral("UPDATE pl_auction_inventory SET is_sold = 1, sale_amount = 900 WHERE inventory_id = 7501"),
        });
    }

    // Closing marks only the waiting conditional sale as no sale; a second close is refused.
    void closeAuction()
    {
        QCOMPARE(first(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_interim_auction.close_auction(750)")), QString());
        QCOMPARE(all(QStringLiteral("SELECT string_agg(inventory_id::text, ',' ORDER BY inventory_id) FROM pl_auction_inventory "
                                    "WHERE trunc(no_sale_date) = DATE '2024-03-05'")),
                 QStringLiteral("7502"));
        QVERIFY(!all(QStringLiteral("SELECT closed_date FROM pl_auction WHERE id = 750")).isEmpty());
        QCOMPARE(first(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_interim_auction.close_auction(750)")),
                 QStringLiteral("The auction is closed already."));
    }

    // The interim auction: same type and lanes, code + "-I", the next day, the unsold vehicles
    // at their positions (and now theirs); every unsold one of the old auction is a no sale.
    void createInterimAuction()
    {
        const QString answer = first(m_clerk, QStringLiteral("SELECT oauctionid, oresult FROM pkg_pl_interim_auction.create_interim_auction(750)"));
        const QString id = answer.section(u',', 0, 0);
        QVERIFY2(id.toInt() > 0 && answer.section(u',', 1).isEmpty(), qPrintable(answer));
        QCOMPARE(all(QStringLiteral("SELECT code || ' ' || the_date || ' ' || type || ' ' || pool_id || ' ' || (closed_date IS NULL) "
                                    "FROM pl_auction WHERE id = %1").arg(id)),
                 QStringLiteral("A123-I 2024-03-06 09:00:00 SALVAGE 701 true"));
        QCOMPARE(all(QStringLiteral("SELECT string_agg(sale_line_id || ':' || coalesce(sale_line_label, '-'), ' ' ORDER BY sale_line_id) "
                                    "FROM pl_auction_sale_line WHERE auction_id = %1").arg(id)),
                 QStringLiteral("741:North 742:-"));
        QCOMPARE(all(QStringLiteral("SELECT string_agg(inventory_id || '@' || sale_line_id || '/' || seq_order || '/' || run_number, ' ' "
                                    "ORDER BY inventory_id) FROM pl_auction_inventory WHERE auction_id = %1").arg(id)),
                 QStringLiteral("7502@741/2/A002 7503@742/1/B001 7504@742/2/B002"));
        QCOMPARE(all(QStringLiteral("SELECT string_agg(id || '=' || auction_id, ' ' ORDER BY id) FROM pl_inventory")),
                 QStringLiteral("7501=750 7502=%1 7503=%1 7504=%1").arg(id));
        QCOMPARE(all(QStringLiteral("SELECT string_agg(inventory_id::text, ',' ORDER BY inventory_id) FROM pl_auction_inventory "
                                    "WHERE auction_id = 750 AND no_sale_date IS NOT NULL")),
                 QStringLiteral("7502,7503,7504"));
        QCOMPARE(first(m_clerk, QStringLiteral("SELECT oauctionid, oresult FROM pkg_pl_interim_auction.create_interim_auction(750)")),
                 QStringLiteral("-1,The auction is closed already."));
    }

    // One sale line closed with the A/R move: its vehicles get the volume fee, their yard fee
    // goes to the vendor's A/R; the other lane is untouched. Reopening takes both back.
    void closeOneSaleLineWithAr()
    {
        QCOMPARE(run(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_close_sale_line(750, 741, 1)")), QString());
        QCOMPARE(vehicleCharges(), QStringLiteral("7501 Volume Fee 100.00, 7502 Volume Fee 100.00"));
        QCOMPARE(arCharges(), QStringLiteral("710 7501 Yard Fee 30.00 741, 710 7502 Yard Fee 30.00 741"));
        QCOMPARE(all(QStringLiteral("SELECT string_agg(sale_line_id || ':' || (closed_date IS NOT NULL), ' ' ORDER BY sale_line_id) "
                                    "FROM pl_auction_sale_line WHERE auction_id = 750")),
                 QStringLiteral("741:true 742:false"));
        QCOMPARE(run(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_open_sale_line(750, 741)")), QString());
        QCOMPARE(vehicleCharges(), QString());
        QCOMPARE(arCharges(), QString());
        QCOMPARE(all(QStringLiteral("SELECT count(*) FROM pl_auction_sale_line WHERE closed_date IS NOT NULL")), QStringLiteral("0"));
    }

    // Sale line 0 is every line: closing without the move leaves the yard fees on the vehicles,
    // the A/R move of all lines then takes them, and opening all lines takes everything back.
    void closeEveryLineThenMoveAr()
    {
        QCOMPARE(run(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_close_sale_line(750, 0, 0)")), QString());
        QCOMPARE(vehicleCharges(), QStringLiteral("7501 Volume Fee 100.00, 7501 Yard Fee 30.00, 7502 Volume Fee 100.00, "
                                                  "7502 Yard Fee 30.00, 7503 Volume Fee 100.00, 7503 Yard Fee 30.00, "
                                                  "7504 Volume Fee 100.00, 7504 Yard Fee 30.00"));
        QCOMPARE(arCharges(), QString());
        QCOMPARE(run(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_close_sale_line_ar(750, 0)")), QString());
        QCOMPARE(vehicleCharges(), QStringLiteral("7501 Volume Fee 100.00, 7502 Volume Fee 100.00, 7503 Volume Fee 100.00, "
                                                  "7504 Volume Fee 100.00"));
        QCOMPARE(arCharges(), QStringLiteral("710 7501 Yard Fee 30.00 741, 710 7502 Yard Fee 30.00 741, "
                                             "710 7503 Yard Fee 30.00 742, 710 7504 Yard Fee 30.00 742"));
        // Reopening one line brings back only its charges.
        QCOMPARE(run(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_open_sale_line(750, 742)")), QString());
        QCOMPARE(vehicleCharges(), QStringLiteral("7501 Volume Fee 100.00, 7502 Volume Fee 100.00"));
        QCOMPARE(arCharges(), QStringLiteral("710 7501 Yard Fee 30.00 741, 710 7502 Yard Fee 30.00 741"));
        QCOMPARE(run(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_open_sale_line(750, 0)")), QString());
        QCOMPARE(vehicleCharges(), QString());
        QCOMPARE(arCharges(), QString());
    }

    // A role whose rule disables or hides an action may not run its routine on the server; a
    // rule of the user's own exempts the user.
    void rightsCheckedOnTheServer()
    {
        seed({QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES "
                             "(4, 20, 'frmEditAuctions', 'actCloseSaleLines', 1), (4, 20, 'frmEditAuctions', 'actCloseAuction', 2)")});
        QVERIFY(run(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_close_sale_line(750, 0, 0)"))
                    .contains(QLatin1String("not allowed")));
        QCOMPARE(first(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_interim_auction.close_auction(750)")),
                 QStringLiteral("You are not allowed to close auctions."));
        // One line is another action.
        QCOMPARE(run(m_clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_close_sale_line(750, 742, 0)")), QString());
        QCOMPARE(all(QStringLiteral("SELECT string_agg(sale_line_id::text, ',') FROM pl_auction_sale_line WHERE closed_date IS NOT NULL")),
                 QStringLiteral("742"));
        seed({QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES "
                             "(4, 5, 'frmEditAuctions', 'actCloseAuction', 3)")});
        QCOMPARE(first(m_clerk, QStringLiteral("SELECT oresult FROM pkg_pl_interim_auction.close_auction(750)")), QString());
    }

    // An auction that holds vehicles is not deleted; an empty one goes with its sale lines.
    void deleteRefusedWhileHoldingVehicles()
    {
        QVERIFY(run(m_clerk, QStringLiteral("DELETE FROM pl_auction WHERE id = 750"))
                    .contains(QLatin1String("The Auction contains 4 Vehicles.")));
        seed({QStringLiteral("UPDATE pl_inventory SET auction_id = NULL"), QStringLiteral("DELETE FROM pl_auction_inventory")});
        QCOMPARE(run(m_clerk, QStringLiteral("DELETE FROM pl_auction WHERE id = 750")), QString());
        QCOMPARE(all(QStringLiteral("SELECT count(*) FROM pl_auction_sale_line WHERE auction_id = 750")), QStringLiteral("0"));
    }

    // Another pool's clerk closes, moves, reopens and deletes nothing of this pool.
    void otherPoolChangesNothing()
    {
        QCOMPARE(first(m_other, QStringLiteral("SELECT oresult FROM pkg_pl_interim_auction.close_auction(750)")),
                 QStringLiteral("The auction was not found."));
        QCOMPARE(first(m_other, QStringLiteral("SELECT oauctionid, oresult FROM pkg_pl_interim_auction.create_interim_auction(750)")),
                 QStringLiteral("-1,The auction was not found."));
        for (const char *call : {"pl_close_sale_line(750, 0, 1)", "pl_close_sale_line_ar(750, 0)", "pl_open_sale_line(750, 0)"})
            QVERIFY(run(m_other, QStringLiteral("SELECT pkg_pl_complex_payment.%1").arg(QLatin1String(call)))
                        .contains(QLatin1String("The auction was not found.")));
        QCOMPARE(run(m_other, QStringLiteral("DELETE FROM pl_auction WHERE id = 750")), QString());
        QCOMPARE(all(QStringLiteral("SELECT count(*) || ' ' || count(closed_date) FROM pl_auction")), QStringLiteral("1 0"));
        QCOMPARE(all(QStringLiteral("SELECT count(*) FROM pl_auction_inventory WHERE no_sale_date IS NOT NULL")), QStringLiteral("0"));
    }
};

} // namespace tst_auctionclosing_db

QTEST_MAIN(tst_auctionclosing_db::TestAuctionClosingDb)
#include "tst_auctionclosing_db.moc"
