// 64-bit keys: no key a sequence gives (the trigger _key_from_sequence's or a default's) and no
// column naming one is 32-bit, but for the tables kept below; no routine takes or gives such an
// id as integer; and a pool whose sequences passed 2^31 stores a vehicle, its charges and a buyer
// receipt paying them through the statements and routines the client uses.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_keys64_db {

namespace {

// The tables whose keys stay 32-bit: their ids are the session's own identity (pool, domain,
// user, role) that every row policy and most routines take, and no session spends their
// sequences to the end: the pools, domains and applications are added by the operator alone,
// and what a pool spends of the users' and roles' keys is counted against a budget of its own.
const QStringList kKept = {QStringLiteral("pl_pool"),   QStringLiteral("pl_domain"),    QStringLiteral("app_users"),
                           QStringLiteral("app_roles"), QStringLiteral("app_subroles"), QStringLiteral("apps")};

// The keys a sequence gives, and the columns naming one: a foreign key, or a name the column
// carries without one (column name | the table whose key it holds).
const char kKeyColumns[] = R"(
WITH seqkey AS (
    SELECT t.tgrelid::regclass AS tbl, m[1]::name AS col
    FROM pg_trigger t, regexp_match(pg_get_triggerdef(t.oid), $r$key_from_sequence\('([^']+)', '([^']+)'\)$r$) AS m
    WHERE t.tgname = '_key_from_sequence'
    UNION
    SELECT d.adrelid::regclass, a.attname FROM pg_attrdef d JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum
    JOIN pg_class c ON c.oid = d.adrelid
    WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind = 'r' AND pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%'
    UNION
    SELECT 'quendrix.pl_badge'::regclass, 'id'),
naming (col, tbl) AS (VALUES %1),
keycols AS (
    SELECT s.tbl AS of_table, s.tbl::oid AS rel, s.col FROM seqkey s
    UNION
    SELECT c.confrelid::regclass, c.conrelid, a.attname
    FROM pg_constraint c JOIN seqkey s ON s.tbl = c.confrelid
    JOIN pg_attribute k ON k.attrelid = c.confrelid AND k.attnum = c.confkey[1] AND k.attname = s.col
    JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
    WHERE c.contype = 'f' AND cardinality(c.conkey) = 1
    UNION
    SELECT n.tbl::regclass, a.attrelid, a.attname
    FROM naming n JOIN pg_attribute a ON a.attname = n.col AND a.attnum > 0 AND NOT a.attisdropped
    JOIN pg_class r ON r.oid = a.attrelid AND r.relkind IN ('r', 'p') AND r.relnamespace = 'quendrix'::regnamespace)
SELECT k.rel::regclass::text || '.' || k.col || ' (' || string_agg(DISTINCT k.of_table::text, ', ') || ')'
FROM keycols k JOIN pg_attribute a ON a.attrelid = k.rel AND a.attname = k.col
WHERE a.atttypid = 'int4'::regtype AND k.of_table::text NOT IN (%2)
GROUP BY k.rel, k.col ORDER BY 1
)";

struct Naming
{
    const char *column;
    const char *table;
};
const Naming kNaming[] = {
    {"receipt_id", "pl_buyer_payment_receipt"}, {"credit_from_receipt_id", "pl_buyer_payment_receipt"},
    {"inventory_id", "pl_inventory"}, {"dovrel_inventory_id", "pl_inventory"}, {"virbid_inventory_id", "pl_inventory"},
    {"dpv_new_id", "pl_inventory"}, {"dpv_original_id", "pl_inventory"}, {"car_id", "pl_inventory"},
    {"auction_id", "pl_auction"}, {"buyer_auction_id", "pl_auction"},
    {"sale_line_id", "pl_sale_line"}, {"saleline_id", "pl_sale_line"}, {"closed_sale_line_id", "pl_sale_line"},
    {"moved_closed_sale_line_id", "pl_sale_line"}, {"vfp_saleline_id", "pl_vfp_sale_line"},
    {"company_id", "pl_company"}, {"vendor_id", "pl_company"}, {"buyer_company_id", "pl_company"}, {"vendor_company_id", "pl_company"},
    {"fp_company_id", "pl_company"}, {"tow_company_id", "pl_company"},
    {"orgbox_id", "pl_orgbox"}, {"buyer_id", "pl_orgbox"}, {"filing_id", "pl_orgbox"}, {"invoice_orgbox_id", "pl_orgbox"},
    {"bidder_id", "pl_orgbox"}, {"dpv_adjuster_id", "pl_orgbox"}, {"dpv_buyer_id", "pl_orgbox"}, {"dpv_filing_id", "pl_orgbox"},
    {"location_id", "pl_location"}, {"hack_location_id", "pl_location"}, {"destination_location_id", "pl_location"}, {"yard_id", "pl_location"},
    {"vfp_id", "pl_vfp"}, {"non_vehicle_vfp_id", "pl_vfp"}, {"default_vfp_id", "pl_vfp"}, {"vfp_charge_id", "pl_vfp_charge"},
    {"fp_charge_id", "pl_fp_charge"}, {"tow_plan_id", "pl_tow_plan"}, {"towout_plan_id", "pl_tow_plan"}, {"tfp_id", "pl_tow_call_tfp"},
    {"network_id", "pl_network"}, {"route_id", "pl_route"}, {"zone_id", "pl_zone"},
    {"paid_payment_id", "pl_vendor_payment"}, {"reimbursment_payment_id", "pl_vendor_payment"},
    {"adv_vendor_payment_id", "pl_adv_vendor_payment"}, {"moved_inventory_charge_id", "pl_inventory_charges"},
    {"id_original", "pl_buyer_payment"}, {"event_id", "qx_string"}, {"billing_id", "vb_billing"}, {"slot_id", "pl_schedule_slot"},
    {"dealer_group_id", "pl_event_group"}, {"individual_group_id", "pl_event_group"}, {"nonauto_group_id", "pl_event_group"},
    {"vendor_event_group_id", "pl_event_group"}, {"vendor_fee_schedule_id", "pl_vendor_fee_schedule"},
    {"vendor_non_fee_schedule_id", "pl_vendor_fee_schedule"}, {"img_default_size_id", "pl_picture_size"},
    {"img_max_size_id", "pl_picture_size"},
    // the key of the row a change log line is about, of whichever table
    {"fk_id", "pl_inventory"},
};

// The arguments (and OUT or TABLE columns) of 32 bits that carry such an id, by their names:
// the id ("iid", "icompany_id", "nauctionid", "icharge_ids") or the row they name ("iinventory",
// "isale_line", and the lists a few routines name by what they hold); the ids of the kept tables,
// payment types and bid aliases are not. A run's process id is its advance payment's key.
const char kIdArguments[] = R"(
SELECT DISTINCT p.oid::regprocedure::text || ' ' || u.name
FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace,
     unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]), p.proargnames) AS u (typ, name)
WHERE (n.nspname IN ('quendrix', 'public') OR n.nspname LIKE 'pkg\_%')
  AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
  AND u.typ IN ('int4'::regtype, '_int4'::regtype)
  AND ((lower(u.name) ~ '(^|_|[a-z])ids?[0-9]?$' AND lower(u.name) !~ 'paids?$')
       OR lower(u.name) IN ('iauction', 'iauctions', 'auction', 'ibidder', 'ibidders', 'ibuyer', 'icharge', 'icompany', 'iinventory',
                            'iitem', 'iitems', 'ilocation', 'ireceipt', 'isale_line', 'saleline', 'ivendors', 'yard', 'icall',
                            'idetail', 'iplans', 'ibadge', 'ischedule', 'igone')
       OR (p.proname = 'close_buyer_items' AND u.name IN ('cars', 'auctions', 'charges', 'prepaids'))
       OR (p.proname IN ('pl_copy_vfp', 'pl_copy_vfp_charges') AND u.name IN ('isource', 'itargets'))
       OR (p.proname IN ('runs_undo_refusal', 'undo_runs') AND u.name IN ('iruns', 'iextra'))
       OR (p.proname = 'pl_bfp_fee_amount' AND u.name = 'ifee'))
  AND lower(u.name) !~ '(pool|domain|user|role|pid|payment_type|pay_type|offset_type|seq|alias|paddle|^itype_id$)'
ORDER BY 1
)";

} // namespace

class TestKeys64Db : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;

    QStringList rows(const QString &sql)
    {
        QStringList out;
        QSqlQuery q(m_db->connection());
        if (!q.exec(sql)) {
            out << QStringLiteral("error: ") + q.lastError().text();
            return out;
        }
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    qint64 id(const QString &sql)
    {
        const qint64 made = m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong();
        if (made <= 0)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return made;
    }
    static QString quotedList(const QStringList &names)
    {
        QStringList quoted;
        for (const QString &n : names)
            quoted << QLatin1Char('\'') + n + QLatin1Char('\'');
        return quoted.join(QStringLiteral(", "));
    }
    // The first value a session's statement answers, or "error: ...".
    static QString answer(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery q(session);
        if (!q.exec(sql))
            return QStringLiteral("error: ") + q.lastError().databaseText();
        return q.next() ? q.value(0).toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
    }

    // Every key a sequence gives, and every column that names one, is 64-bit but for the kept
    // tables; a kept table is one no clerk's session inserts into, and whose keys an
    // administrator's session spends only from its pool's budget; every named column is still
    // somewhere.
    void keyColumnsAre64Bit()
    {
        QStringList naming, namedColumns;
        for (const Naming &n : kNaming) {
            naming << QStringLiteral("('%1', 'quendrix.%2')").arg(QLatin1String(n.column), QLatin1String(n.table));
            namedColumns << QLatin1String(n.column);
        }
        const QStringList narrow = rows(QString::fromLatin1(kKeyColumns).arg(naming.join(QStringLiteral(", ")), quotedList(kKept)));
        QVERIFY2(narrow.isEmpty(), qPrintable(QStringLiteral("32-bit: ") + narrow.join(QStringLiteral("; "))));

        const QStringList insertable = rows(QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relnamespace = 'quendrix'::regnamespace "
                                                           "AND c.relname IN (%1) AND (has_table_privilege('zelto_user', c.oid, 'INSERT') "
                                                           "OR has_any_column_privilege('zelto_user', c.oid, 'INSERT')) ORDER BY 1")
                                                 .arg(quotedList(kKept)));
        QVERIFY2(insertable.isEmpty(), qPrintable(QStringLiteral("kept 32-bit, yet a clerk inserts into: ") + insertable.join(QStringLiteral(", "))));
        // An administrator's session spends a kept table's sequence only from its pool's budget.
        const QStringList unbounded = rows(
            QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relname IN (%1) "
                           "AND has_any_column_privilege('zelto_admin', c.oid, 'INSERT') AND NOT EXISTS (SELECT 1 FROM "
                           "quendrix.app_key_sequence k, regexp_split_to_table(k.key_of, ', ') AS t (key_of) "
                           "WHERE k.counted_per_pool AND split_part(t.key_of, '.', 1) = c.relname) ORDER BY 1")
                .arg(quotedList(kKept)));
        QVERIFY2(unbounded.isEmpty(), qPrintable(QStringLiteral("kept 32-bit, an administrator inserts, no pool budget: ") + unbounded.join(QStringLiteral(", "))));
        const QStringList gone = rows(QStringLiteral("SELECT n FROM unnest(ARRAY[%1]) AS n WHERE NOT EXISTS (SELECT 1 FROM pg_attribute a "
                                                     "JOIN pg_class c ON c.oid = a.attrelid AND c.relnamespace = 'quendrix'::regnamespace "
                                                     "WHERE a.attname = n AND a.attnum > 0 AND NOT a.attisdropped) ORDER BY 1")
                                          .arg(quotedList(namedColumns)));
        QVERIFY2(gone.isEmpty(), qPrintable(QStringLiteral("no column is named ") + gone.join(QStringLiteral(", "))));
        const QStringList sequences = rows(QStringLiteral("SELECT sequencename FROM pg_sequences WHERE schemaname = 'quendrix' "
                                                          "AND max_value <= 2147483647 ORDER BY 1"));
        QVERIFY2(sequences.isEmpty(), qPrintable(QStringLiteral("32-bit sequences: ") + sequences.join(QStringLiteral(", "))));
    }

    // A routine that takes or gives such an id takes and gives bigint: a 64-bit value finds no
    // routine of integer arguments (no implicit cast narrows), and a 32-bit result or OUT column
    // breaks a RETURN QUERY of a 64-bit column.
    void routinesTakeBigint()
    {
        const QStringList narrow = rows(QString::fromLatin1(kIdArguments));
        QVERIFY2(narrow.isEmpty(), qPrintable(QStringLiteral("32-bit id arguments: ") + narrow.join(QStringLiteral("; "))));
        const QStringList results = rows(QStringLiteral(
            "SELECT p.oid::regprocedure::text FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
            "WHERE n.nspname || '.' || p.proname IN ('quendrix.pl_choose_vfp', 'quendrix.pl_towcall_to_inventory', 'quendrix.pl_vehicle_bfp', "
            "'quendrix.pl_vehicle_vfp', 'quendrix.pl_inventory_latest_auction', 'pkg_pl_rba.get_rba_plan', "
            "'pkg_pl_complex_payment.receipt_buyer_company', 'quendrix.pl_reserves_of', 'quendrix.pl_report_offices', "
            "'quendrix.pl_vfps_with_code_of', 'quendrix.pl_domain_vendors', 'quendrix.pl_report_result_offices', "
            "'quendrix.pl_dpv_make_second_step') AND p.prorettype <> 'int8'::regtype ORDER BY 1"));
        QVERIFY2(results.isEmpty(), qPrintable(QStringLiteral("an id given as integer: ") + results.join(QStringLiteral("; "))));
    }

    // A pool whose sequences all passed 2^31: a clerk's vehicle, its charge and an A/R charge,
    // sold and paid on a buyer receipt through the desk's posting, and the A/R charge paid by the
    // charges routine; every key the database gave is past 2^31 and names the right rows.
    void idsPastTwoToThe31()
    {
        const QString past = QStringLiteral("3000000000");
        QVERIFY2(m_db->exec(QStringLiteral("SELECT setval(c.oid, %1) FROM pg_class c WHERE c.relkind = 'S' "
                                           "AND c.relnamespace = 'quendrix'::regnamespace AND c.relname NOT IN "
                                           "('seq_pl_pool', 'seq_pl_domain', 'seq_app_users', 'seq_app_roles', 'seq_apps')")
                                 .arg(past)),
                 qPrintable(m_db->error()));
        const qint64 domain = id(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Wide')"));
        const int pool = int(id(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                               "VALUES ('WID', 'Wide Pool', %1, %1)")
                                    .arg(domain)));
        const qint64 company = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer, credit_limit, on_account) "
                                                 "VALUES (%1, 'WB', 'Wide Buyers', 1, 100, 0)")
                                      .arg(domain));
        const qint64 bidder = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, credit_limit, on_account) "
                                                "VALUES (%1, 6, 'Wes', 5000, 0)")
                                     .arg(company));
        const qint64 vendor = id(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) VALUES (%1, 'WV', 'Wide Vendor', 1)")
                                     .arg(domain));
        const qint64 office = id(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Office')").arg(vendor));
        const qint64 auction = id(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) VALUES (%1, 'W1', trunc(sysdate()) - 2)")
                                      .arg(pool));
        for (const qint64 made : {company, bidder, vendor, office, auction})
            QVERIFY2(made > past.toLongLong(), qPrintable(QString::number(made)));

        QSqlDatabase clerk = m_db->openSession(QStringLiteral("wide"), QStringLiteral("zelto_session_user"), pool, false);
        QVERIFY(clerk.isOpen());
        const QString car = answer(clerk, QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, sale_date, auction_id, bid_paid, "
                                                         "action_pending, filing_id) VALUES (%1, 1, trunc(sysdate()) - 2, %2, 100, 1, %3) RETURNING id")
                                              .arg(pool)
                                              .arg(auction)
                                              .arg(office));
        QVERIFY2(car.toLongLong() > past.toLongLong(), qPrintable(car));
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_inventory (auction_id, inventory_id, buyer_id, is_sold, sale_amount, "
                                           "bid_amount, buyer_fee) VALUES (%1, %2, %3, 1, 100, 100, 0)")
                                .arg(auction)
                                .arg(car)
                                .arg(bidder)),
                 qPrintable(m_db->error()));
        const QString vehicleCharge = answer(clerk, QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, "
                                                                   "charge_name, amount) VALUES (%1, 1, 'Tow', 25) RETURNING id")
                                                        .arg(car));
        QVERIFY2(vehicleCharge.toLongLong() > past.toLongLong(), qPrintable(vehicleCharge));
        const QString arCharge = answer(clerk, QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, "
                                                              "charge_name, amount) VALUES (%1, %2, 'BUYER', 'Storage', 40) RETURNING id")
                                                   .arg(company)
                                                   .arg(pool));
        QVERIFY2(arCharge.toLongLong() > past.toLongLong(), qPrintable(arCharge));

        // The desk's posting: the receipt and its payment written and posted in one transaction.
        QVERIFY(clerk.transaction());
        const QString receipt = answer(clerk, QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, buyer_id, buyer_company_id, "
                                                             "complex) VALUES (%1, %2, %3, 0) RETURNING id")
                                                  .arg(pool)
                                                  .arg(bidder)
                                                  .arg(company));
        const QString payment = answer(clerk, QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, company_id, orgbox_id, "
                                                             "vendor_or_buyer, payment_type_id, amount, complex, outgoing, fp_company_id, description) "
                                                             "VALUES (%1, %2, %3, %4, 'BUYER', 1, 100, 0, 0, 0, 'cash') RETURNING id")
                                                  .arg(receipt)
                                                  .arg(pool)
                                                  .arg(company)
                                                  .arg(bidder));
        QVERIFY2(payment.toLongLong() > past.toLongLong(), qPrintable(receipt + QLatin1Char(' ') + payment));
        const QString posted = answer(clerk, QStringLiteral("SELECT pkg_pl_complex_payment.pl_post_buyer_receipt(%1, ARRAY[%2], ARRAY[%3], '{}', "
                                                            "'{}', 100, 0, 0, 0)")
                                                 .arg(receipt, car)
                                                 .arg(auction));
        QCOMPARE(posted, QStringLiteral("0"));
        QVERIFY(clerk.commit());
        QCOMPARE(m_db->value(QStringLiteral("SELECT receipt_id FROM quendrix.pl_inventory WHERE id = %1").arg(car)).toString(), receipt);
        QCOMPARE(m_db->value(QStringLiteral("SELECT receipt_done FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(receipt)).toInt(), 1);

        const QString paid = answer(clerk, QStringLiteral("SELECT format('%s|%s', oresult, ocode) FROM pkg_pl_complex_payment.pl_pay_company_charges("
                                                          "'BUYER', %1, 0, 1, '77', ARRAY[%2], 40)")
                                               .arg(company)
                                               .arg(arCharge));
        QCOMPARE(paid, QStringLiteral("|0")); // no refusal, code 0
        const QString chargeReceipt = m_db->value(QStringLiteral("SELECT receipt_id FROM quendrix.pl_company_charges WHERE id = %1").arg(arCharge)).toString();
        QVERIFY2(chargeReceipt.toLongLong() > past.toLongLong(), qPrintable(chargeReceipt));
        clerk.close();
    }
};

} // namespace tst_keys64_db

QTEST_MAIN(tst_keys64_db::TestKeys64Db)
#include "tst_keys64_db.moc"
