-- after: 0087_vendor_accounting_periods
-- Vendor company entries (class VENDOR) of a month, for one vendor company or all of the pool's
-- vendor domain: its vehicles sold, the vendor payments of its vehicles, its A/R charges and
-- the payment rows of its receipts. A receipt's vehicle payments and its offset rows are summed
-- into one entry of the receipt, written only where they do not cancel. A vendor receipt that
-- takes A/R charges (less A/R prepaids) off its check pays them with the vendor's proceeds: a pair
-- of entries that cancel, the A/R paid (VARPAYNET) and the proceeds kept for it (VPAYNET), so that
-- the receivable and the payable each see it. The network kinds of a vehicle's payments (the
-- network pool's proceeds check, its advance charges, its loss) settle the vehicle's network sale
-- with the network pool, not with the vendor: they are no payment to or from the vendor, yet money
-- that moved (a PAYMENT entry, VNETPAY and the kind, which no payable or receivable counts). The
-- checks of the towing and yard reimbursement runs are money paid out as well (VTOWPAY and
-- VYARDPAY, of the towing company or of no company). A check voided went out on its day all the
-- same, and its void is an entry of the void's own day (VOID / VCHKVOID, the check's amount back),
-- so that each day's cash journals stay as the day went: a receipt's voided check stands with its
-- receipt (VARPAYVOID), paid as before until the receipt is undone; a vehicle's own voided check,
-- and a receipt's once the receipt is deleted, paid no vendor (PAYMENT / VPAYVOID, which no payable
-- counts).
CREATE OR REPLACE FUNCTION pkg_pl_accounting.write_vendor_rows(ivendorid bigint, ipoolid integer, imonth timestamp without time zone)
 RETURNS void
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    WITH vendors AS (
        SELECT c.id FROM pl_company c JOIN pl_pool p ON p.id = ipoolid AND c.domain_id = p.vendor_domain_id
        WHERE ivendorid IS NULL OR c.id = ivendorid
    ), vehicle_payments AS (
        SELECT i.id AS inventory_id, i.ctrl_num, i.location_id, o.company_id, v.the_date, v.type, v.description, v.num, v.id,
               nvl(v.receipt_id, 0) AS receipt_id, pkg_pl_accounting.vendor_payment_amount(v) AS amount,
               nvl(v.type, 0) IN (11, 12, 13) AS network, v.voided_date IS NOT NULL AS voided
        FROM pl_vendor_payment v
        JOIN pl_inventory i ON i.id = v.inventory_id AND i.pool_id = ipoolid
        JOIN pl_orgbox o ON o.id = i.filing_id JOIN vendors ON vendors.id = o.company_id
        WHERE v.pool_id = ipoolid AND v.the_date >= imonth AND v.the_date < imonth + interval '1 month'
          AND coalesce(v.amount, 0) <> 0
    ), receipt_payments AS (
        SELECT bp.*, pkg_pl_accounting.payment_amount(bp) AS signed_amount, pkg_pl_accounting.is_offset(bp) AS closes_vehicles
        FROM pl_buyer_payment bp JOIN vendors ON vendors.id = bp.company_id
        WHERE bp.pool_id = ipoolid AND upper(bp.vendor_or_buyer) = 'VENDOR'
          AND bp.the_date >= imonth AND bp.the_date < imonth + interval '1 month' AND coalesce(bp.amount, 0) <> 0
          AND pkg_pl_accounting.payment_stands(bp.receipt_id)
    ), voids AS (
        -- The checks voided in the month, on the day of their void: a vehicle's own and the
        -- payment rows' (a receipt's, one left on no receipt, a tow or yard run's).
        SELECT i.id AS inventory_id, i.ctrl_num, i.location_id, o.company_id, v.voided_date, v.amount,
               coalesce(v.num, v.id::text) AS doc
        FROM pl_vendor_payment v
        JOIN pl_inventory i ON i.id = v.inventory_id AND i.pool_id = ipoolid
        JOIN pl_orgbox o ON o.id = i.filing_id JOIN vendors ON vendors.id = o.company_id
        WHERE v.pool_id = ipoolid AND v.voided_date >= imonth AND v.voided_date < imonth + interval '1 month'
          AND coalesce(v.amount, 0) <> 0 AND nvl(v.incoming, 0) = 0 AND nvl(v.receipt_id, 0) = 0 AND v.migration_id IS NULL
        UNION ALL
        SELECT NULL, NULL, NULL, nullif(bp.company_id, 0), bp.voided_date, bp.amount,
               coalesce(nullif(bp.doc_number, ''), bp.num::text, bp.id::text)
        FROM pl_buyer_payment bp
        WHERE bp.pool_id = ipoolid AND bp.voided_date >= imonth AND bp.voided_date < imonth + interval '1 month'
          AND coalesce(bp.amount, 0) <> 0 AND nvl(bp.outgoing, 0) <> 0 AND NOT pkg_pl_accounting.is_offset(bp)
          AND pkg_pl_accounting.payment_stands(bp.receipt_id)
          AND CASE WHEN upper(bp.vendor_or_buyer) = 'VENDOR' THEN bp.company_id IN (SELECT id FROM vendors)
                   ELSE upper(bp.vendor_or_buyer) IN ('TOWER', 'YARD') AND (ivendorid IS NULL OR bp.company_id = ivendorid) END
    ), netted AS (
        -- What a vendor receipt of the month took off its check: its A/R charges less the A/R
        -- payments put on it (neither its offsets nor its own check).
        SELECT r.id AS receipt_id, r.the_date, r.vendor_company_id AS company_id,
               coalesce((SELECT sum(ch.amount) FROM pl_company_charges ch WHERE ch.receipt_id = r.id), 0)
             - coalesce((SELECT sum(pkg_pl_accounting.payment_amount(bp)) FROM pl_buyer_payment bp
                         WHERE bp.receipt_id = r.id AND NOT pkg_pl_accounting.is_offset(bp)
                           AND NOT (nvl(bp.complex, 0) = 2 AND nvl(bp.auto, 0) = 2)), 0) AS amount
        FROM pl_buyer_payment_receipt r JOIN vendors ON vendors.id = r.vendor_company_id
        WHERE r.pool_id = ipoolid AND nvl(r.complex, 0) = 2
          AND r.the_date >= imonth AND r.the_date < imonth + interval '1 month'
    ), entries AS (
        SELECT i.id AS inventory_id, i.ctrl_num, i.sale_date AS trans_date, 'SALE' AS trans_type, 'VSALE' AS trans_code,
               'Vehicle Sold'::varchar AS trans_name, coalesce(i.amount_to_vendor, pkg_pl_accounting.sale_price(i)) AS amount,
               i.ctrl_num::text AS doc, i.location_id, o.company_id AS vendor_id, b.company_id AS buyer_id
        FROM pl_inventory i
        JOIN pl_orgbox o ON o.id = i.filing_id JOIN vendors ON vendors.id = o.company_id
        LEFT JOIN pl_orgbox b ON b.id = i.buyer_id
        WHERE i.pool_id = ipoolid AND i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month'
        UNION ALL
        -- A vehicle's payment outside any receipt: its own entry.
        SELECT vp.inventory_id, vp.ctrl_num, vp.the_date, 'VPAY', 'VPAY' || coalesce(vp.type, 0),
               coalesce(nullif(vp.description, ''), 'Vendor Payment'), vp.amount, coalesce(vp.num, vp.id::text), vp.location_id,
               vp.company_id, NULL
        FROM vehicle_payments vp
        WHERE vp.receipt_id = 0 AND NOT vp.network AND NOT vp.voided
        UNION ALL
        SELECT vp.inventory_id, vp.ctrl_num, vp.the_date, 'PAYMENT', CASE WHEN vp.network THEN 'VNETPAY' || vp.type ELSE 'VPAYVOID' END,
               coalesce(nullif(vp.description, ''), CASE WHEN vp.network THEN 'Network Payment' ELSE 'Voided check' END), vp.amount,
               coalesce(vp.num, vp.id::text), vp.location_id, vp.company_id, NULL
        FROM vehicle_payments vp
        WHERE vp.receipt_id = 0 AND (vp.network OR vp.voided) AND NOT (vp.voided AND vp.amount >= 0)
        UNION ALL
        SELECT NULL, NULL, bp.the_date, 'PAYMENT', CASE upper(bp.vendor_or_buyer) WHEN 'TOWER' THEN 'VTOWPAY' ELSE 'VYARDPAY' END,
               coalesce(nullif(bp.description, ''), 'Run Payment'), pkg_pl_accounting.payment_amount(bp),
               coalesce(nullif(bp.doc_number, ''), bp.num::text, bp.id::text), NULL, nullif(bp.company_id, 0), NULL
        FROM pl_buyer_payment bp
        WHERE bp.pool_id = ipoolid AND upper(bp.vendor_or_buyer) IN ('TOWER', 'YARD')
          AND bp.the_date >= imonth AND bp.the_date < imonth + interval '1 month' AND coalesce(bp.amount, 0) <> 0
          AND (ivendorid IS NULL OR bp.company_id = ivendorid)
        UNION ALL
        -- A receipt's vehicle payments with the offsets that close them: what is left, if anything.
        SELECT NULL, NULL, max(r.the_date), 'VPAY', 'VPAYRECEIPT', 'Receipt payments not offset', sum(r.amount),
               r.receipt_id::text, NULL, min(r.company_id), NULL
        FROM (SELECT vp.receipt_id, vp.the_date, vp.amount, vp.company_id FROM vehicle_payments vp
              WHERE vp.receipt_id > 0 AND NOT vp.network AND NOT vp.voided
              UNION ALL
              SELECT rp.receipt_id, rp.the_date, rp.signed_amount, rp.company_id FROM receipt_payments rp WHERE rp.closes_vehicles) r
        GROUP BY r.receipt_id
        HAVING sum(r.amount) <> 0
        UNION ALL
        SELECT ch.inventory_id, NULL, ch.date_time, 'ARCHG', 'VARCHG', ch.charge_name, ch.amount, ch.id::text, ch.location_id,
               ch.company_id, NULL
        FROM pl_company_charges ch JOIN vendors ON vendors.id = ch.company_id
        WHERE ch.pool_id = ipoolid AND upper(ch.vendor_or_buyer) = 'VENDOR'
          AND ch.date_time >= imonth AND ch.date_time < imonth + interval '1 month' AND coalesce(ch.amount, 0) <> 0
        UNION ALL
        SELECT rp.inventory_id, NULL, rp.the_date, 'ARPAY',
               CASE WHEN rp.voided_date IS NOT NULL THEN 'VARPAYVOID' ELSE 'VARPAY' || coalesce(rp.payment_type_id, 0) END,
               CASE WHEN rp.voided_date IS NOT NULL THEN 'Voided check' ELSE coalesce(t.name, 'Payment') END, rp.signed_amount, coalesce(nullif(rp.doc_number, ''), rp.num::text, rp.id::text),
               NULL, rp.company_id, NULL
        FROM receipt_payments rp
        LEFT JOIN pl_payment_type t ON t.id = rp.payment_type_id
        WHERE NOT rp.closes_vehicles AND NOT (rp.voided_date IS NOT NULL AND rp.receipt_id IS NULL)
        UNION ALL
        SELECT rp.inventory_id, NULL, rp.the_date, 'PAYMENT', 'VPAYVOID', 'Voided check', rp.signed_amount,
               coalesce(nullif(rp.doc_number, ''), rp.num::text, rp.id::text), NULL, rp.company_id, NULL
        FROM receipt_payments rp
        WHERE rp.voided_date IS NOT NULL AND rp.receipt_id IS NULL
        UNION ALL
        SELECT vo.inventory_id, vo.ctrl_num, vo.voided_date, 'VOID', 'VCHKVOID', 'Check voided', vo.amount, vo.doc, vo.location_id,
               vo.company_id, NULL
        FROM voids vo
        UNION ALL
        SELECT NULL, NULL, n.the_date, x.trans_type, x.trans_code, x.trans_name, x.sign * n.amount, n.receipt_id::text, NULL,
               n.company_id, NULL
        FROM netted n
        CROSS JOIN (VALUES ('ARPAY', 'VARPAYNET', 'A/R paid from proceeds', 1),
                           ('VPAY', 'VPAYNET', 'Proceeds kept for A/R', -1)) AS x (trans_type, trans_code, trans_name, sign)
        WHERE n.amount <> 0
    )
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT ipoolid, e.inventory_id, e.ctrl_num, e.trans_date, e.trans_type, e.trans_code, e.trans_name,
           CASE WHEN e.amount < 0 THEN -1 ELSE 1 END, e.amount, imonth, left(e.doc, 30), sysdate(), e.location_id, e.vendor_id,
           e.buyer_id, 'VENDOR'
    FROM entries e
$function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.write_vendor_rows(ivendorid bigint, ipoolid integer, imonth timestamp without time zone) FROM PUBLIC;
