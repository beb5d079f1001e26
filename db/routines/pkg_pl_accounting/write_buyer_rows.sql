-- after: 0087_vendor_accounting_periods
-- Buyer company entries (class BUYER) of a month, for one buyer company or all of the pool's
-- buyer domain and the dealers of its vendor domain that also buy (a two-sided dealer's
-- purchases are as much a sale's buyer side as anyone's): what its bidders bought (what they owe
-- for it: the sale price and every fee), its payments (the money it paid: On Account rows are
-- owed) and its A/R charges. A vehicle paid with a Floor Plan row is the finance company's to pay:
-- the buyer's Floor Plan row settles the buyer (a payment that brings no money), the finance
-- company owes the amount from the vehicle's paid day (FLOORPLAN / BFPOWED) until its payment,
-- recorded on the vehicle, comes in on its own day (PAYMENT / BFPPAY, money in). A receipt's
-- voided check stands with its receipt (BPAYVOID): it went out on its day, and its void is an
-- entry of the void's own day (VOID / BCHKVOID, the check's amount back), so that each day's cash
-- journals stay as the day went.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.write_buyer_rows(ibuyerid bigint, ipoolid integer, imonth timestamp without time zone)
 RETURNS void
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    WITH buyers AS (
        SELECT c.id FROM pl_company c JOIN pl_pool p ON p.id = ipoolid
         AND (c.domain_id = p.buyer_domain_id OR (c.domain_id = p.vendor_domain_id AND nvl(c.is_buyer, 0) = 1))
        WHERE ibuyerid IS NULL OR c.id = ibuyerid
    ), entries AS (
        SELECT i.id AS inventory_id, i.ctrl_num, i.sale_date AS trans_date, 'PURCHASE' AS trans_type, 'BSALE' AS trans_code,
               'Vehicle Bought'::varchar AS trans_name,
               pkg_pl_accounting.sale_price(i) + (SELECT coalesce(sum(f.amount), 0) FROM pkg_pl_accounting.buyer_fees(i) f) AS amount,
               i.ctrl_num::text AS doc, i.location_id, b.company_id AS buyer_id
        FROM pl_inventory i
        JOIN pl_orgbox b ON b.id = i.buyer_id JOIN buyers ON buyers.id = b.company_id
        WHERE i.pool_id = ipoolid AND i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month'
        UNION ALL
        SELECT bp.inventory_id, NULL, bp.the_date, 'PAYMENT',
               CASE WHEN bp.voided_date IS NOT NULL THEN 'BPAYVOID' ELSE 'BPAY' || coalesce(bp.payment_type_id, 0) END,
               CASE WHEN bp.voided_date IS NOT NULL THEN 'Voided check' ELSE coalesce(t.name, 'Payment') END, pkg_pl_accounting.payment_amount(bp),
               coalesce(nullif(bp.doc_number, ''), bp.num::text, bp.id::text), NULL, bp.company_id
        FROM pl_buyer_payment bp JOIN buyers ON buyers.id = bp.company_id
        LEFT JOIN pl_payment_type t ON t.id = bp.payment_type_id
        WHERE bp.pool_id = ipoolid AND upper(bp.vendor_or_buyer) = 'BUYER'
          AND bp.the_date >= imonth AND bp.the_date < imonth + interval '1 month' AND coalesce(bp.amount, 0) <> 0
          AND pkg_pl_accounting.payment_stands(bp.receipt_id)
          -- Paid On Account is owed, not paid: the buyer still owes it, on the account. A vehicle's
          -- removal to A/R moved a receipt's money (its Offset row and the A/R credit): no payment.
          AND coalesce(bp.payment_type_id, 0) NOT IN (6, 11) AND bp.credit_from_receipt_id IS NULL
        UNION ALL
        SELECT bp.inventory_id, NULL, bp.voided_date, 'VOID', 'BCHKVOID', 'Check voided', -pkg_pl_accounting.payment_amount(bp),
               coalesce(nullif(bp.doc_number, ''), bp.num::text, bp.id::text), NULL, bp.company_id
        FROM pl_buyer_payment bp JOIN buyers ON buyers.id = bp.company_id
        WHERE bp.pool_id = ipoolid AND upper(bp.vendor_or_buyer) = 'BUYER' AND nvl(bp.outgoing, 0) <> 0
          AND bp.voided_date >= imonth AND bp.voided_date < imonth + interval '1 month' AND coalesce(bp.amount, 0) <> 0
          AND pkg_pl_accounting.payment_stands(bp.receipt_id)
        UNION ALL
        SELECT ch.inventory_id, NULL, ch.date_time, 'ARCHG', 'BARCHG', ch.charge_name, ch.amount, ch.id::text, ch.location_id,
               ch.company_id
        FROM pl_company_charges ch JOIN buyers ON buyers.id = ch.company_id
        WHERE ch.pool_id = ipoolid AND upper(ch.vendor_or_buyer) = 'BUYER'
          AND ch.date_time >= imonth AND ch.date_time < imonth + interval '1 month' AND coalesce(ch.amount, 0) <> 0
        UNION ALL
        SELECT i.id, i.ctrl_num, i.paid_date, 'FLOORPLAN', 'BFPOWED', 'Owed by the floor plan', i.fp_amount, i.ctrl_num::text,
               i.location_id, i.fp_company_id
        FROM pl_inventory i
        WHERE i.pool_id = ipoolid AND nvl(i.fp_company_id, 0) <> 0 AND coalesce(i.fp_amount, 0) <> 0 AND i.receipt_id IS NOT NULL
          AND i.paid_date >= imonth AND i.paid_date < imonth + interval '1 month' AND (ibuyerid IS NULL OR i.fp_company_id = ibuyerid)
        UNION ALL
        SELECT i.id, i.ctrl_num, i.fp_paid_date, 'PAYMENT', 'BFPPAY', 'Floor Plan Payment', i.fp_paid_amount,
               coalesce(nullif(i.fp_document_num, ''), i.ctrl_num::text), i.location_id, i.fp_company_id
        FROM pl_inventory i
        WHERE i.pool_id = ipoolid AND nvl(i.fp_company_id, 0) <> 0 AND coalesce(i.fp_paid_amount, 0) <> 0
          AND i.fp_paid_date >= imonth AND i.fp_paid_date < imonth + interval '1 month' AND (ibuyerid IS NULL OR i.fp_company_id = ibuyerid)
    )
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT ipoolid, e.inventory_id, e.ctrl_num, e.trans_date, e.trans_type, e.trans_code, e.trans_name,
           CASE WHEN e.amount < 0 THEN -1 ELSE 1 END, e.amount, imonth, left(e.doc, 30), sysdate(), e.location_id, NULL,
           e.buyer_id, 'BUYER'
    FROM entries e
$function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.write_buyer_rows(ibuyerid bigint, ipoolid integer, imonth timestamp without time zone) FROM PUBLIC;
