-- The journal read the money wrongly: every payment was signed by its direction over its absolute
-- amount, so a receipt's offset rows (stored negative, to cancel the vehicle payments they close)
-- were counted as more money paid, and a vendor paid through a receipt showed about three times
-- over; "Vehicle Sold" took the last bid instead of the sale price, and the buyer's purchase
-- held the buyer fee alone of the sale's twelve fees. Now:
--   - every amount is signed as it is stored: a payment received positive, one paid out
--     negative, a negative amount (an offset) keeping its own sign the other way;
--   - in a vendor company's entries, a receipt's vehicle payments and the offset rows that close
--     them are one figure (nothing when they cancel, as they do), so each vendor payment counts
--     once, by the check or transfer that carried it;
--   - "Vehicle Sold" is the sale price, the vehicle's buyer fees are one entry per fee of its
--     sale, and "Vehicle Bought" is what the buyer owes for it: the sale price and every fee;
--   - a check written from a vehicle's own payments and voided paid nothing and is left out.
--     (A receipt's voided check leaves its receipt standing, paid as it was, until the receipt is
--     undone; the journal follows the receipt.)
-- A vehicle's own vendor checks can now be cleared and voided like the receipts' (the check
-- registers), so the vendor payment gets the two dates the outgoing checks have.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_vendor_payment ADD COLUMN IF NOT EXISTS cleared_date timestamp;
ALTER TABLE pl_vendor_payment ADD COLUMN IF NOT EXISTS voided_date timestamp;

-- The sale a sold vehicle's buyer owes on: its sold sale line (the one its buyer's receipt paid,
-- else the latest auction's), as the buyer desk and the receivable reports take it.
CREATE FUNCTION pkg_pl_accounting.sale_line(iinventory_id integer, ireceipt_id integer) RETURNS pl_auction_inventory
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT X FROM pl_auction_inventory X
    WHERE X.inventory_id = iinventory_id AND nvl(X.is_sold, 0) > 0
    ORDER BY (nvl(X.receipt_id, 0) = nvl(ireceipt_id, 0)) DESC, X.auction_id DESC
    LIMIT 1
$$;

-- The buyer fees of a sold vehicle, one row per fee that is set: those of its sale line, or the
-- vehicle record's buyer fee where it was sold without one. Their sum and the sale price make
-- what the buyer owes (pl_sale_total_due).
CREATE FUNCTION pkg_pl_accounting.buyer_fees(i pl_inventory) RETURNS TABLE (code text, name text, amount numeric)
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT F.code, F.name, F.amount
    FROM pkg_pl_accounting.sale_line(i.id, i.receipt_id) S
    CROSS JOIN LATERAL (VALUES
        (1, 'CBFEE', 'Buyer Fee', CASE WHEN S.id IS NULL THEN i.buyer_fee ELSE S.buyer_fee END),
        (2, 'CBDRAFT', 'Draft Fee', S.draft_fee), (3, 'CBMISC', 'Misc Fee', S.misc_fee),
        (4, 'CBDELIVERY', 'Delivery Fee', S.delivery_fee), (5, 'CBINTERNET', 'Internet Fee', S.internet_fee),
        (6, 'CBTAX', 'Sales Tax', S.tax_fee), (7, 'CBLATE', 'Late Fee', S.late_fee), (8, 'CBGATE', 'Gate Fee', S.gate_fee),
        (9, 'CBLOAD', 'Load Fee', S.load_fee), (10, 'CBSTORAGE', 'Storage Fee', S.storage_fee),
        (11, 'CBRENEGE', 'Renege Fee', S.renege_fee), (12, 'CBTITLE', 'Title Fee', S.title_fee)
    ) AS F (n, code, name, amount)
    WHERE coalesce(F.amount, 0) <> 0
    ORDER BY F.n
$$;

-- The sale price: the vehicle's, else its sale line's sale amount.
CREATE FUNCTION pkg_pl_accounting.sale_price(i pl_inventory) RETURNS numeric
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT coalesce(i.bid_paid, (pkg_pl_accounting.sale_line(i.id, i.receipt_id)).sale_amount, 0) $$;

-- A vehicle's vendor payment as the money moved: received positive, paid out negative.
CREATE FUNCTION pkg_pl_accounting.vendor_payment_amount(v pl_vendor_payment) RETURNS numeric
LANGUAGE sql IMMUTABLE
AS $$ SELECT CASE WHEN coalesce(v.incoming, 0) <> 0 THEN coalesce(v.amount, 0) ELSE -coalesce(v.amount, 0) END $$;

-- A payment row as the money moved: received positive, paid out negative; an offset row's
-- negative amount turns the other way.
CREATE FUNCTION pkg_pl_accounting.payment_amount(p pl_buyer_payment) RETURNS numeric
LANGUAGE sql IMMUTABLE
AS $$ SELECT CASE WHEN coalesce(p.outgoing, 0) <> 0 THEN -coalesce(p.amount, 0) ELSE coalesce(p.amount, 0) END $$;

-- A receipt's offset row: written by the posting to cancel, in the company's money, the vehicle
-- payments the receipt closes.
CREATE FUNCTION pkg_pl_accounting.is_offset(p pl_buyer_payment) RETURNS boolean
LANGUAGE sql IMMUTABLE
AS $$ SELECT nvl(p.receipt_id, 0) > 0 AND nvl(p.complex, 0) = 2 AND nvl(p.auto, 0) = 1 $$;

CREATE OR REPLACE FUNCTION pkg_pl_accounting.write_car_rows(iinventoryid integer, ipoolid integer, imonth timestamp) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT i.pool_id, i.id, i.ctrl_num, e.trans_date, e.trans_type, e.trans_code, e.trans_name,
           CASE WHEN e.amount < 0 THEN -1 ELSE 1 END, e.amount, imonth, left(e.doc, 30), sysdate(), i.location_id, o.company_id,
           b.company_id, 'CAR'
    FROM pl_inventory i
    LEFT JOIN pl_orgbox o ON o.id = i.filing_id
    LEFT JOIN pl_orgbox b ON b.id = i.buyer_id
    CROSS JOIN LATERAL (
        SELECT i.sale_date, 'SALE', 'CSALE', 'Vehicle Sold', pkg_pl_accounting.sale_price(i), i.ctrl_num::text
        WHERE i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month'
        UNION ALL
        SELECT i.sale_date, 'FEE', f.code, f.name, f.amount, i.ctrl_num::text
        FROM pkg_pl_accounting.buyer_fees(i) f
        WHERE i.sale_date >= imonth AND i.sale_date < imonth + interval '1 month'
        UNION ALL
        SELECT c.charge_date, 'CHARGE', 'CCHG' || c.charge_type_id, c.charge_name, c.amount, c.id::text
        FROM pl_inventory_charges c
        WHERE c.inventory_id = i.id AND c.charge_date >= imonth AND c.charge_date < imonth + interval '1 month'
          AND coalesce(c.amount, 0) <> 0
        UNION ALL
        SELECT v.the_date, 'VPAY', 'CVPAY' || coalesce(v.type, 0), coalesce(nullif(v.description, ''), 'Vendor Payment'),
               pkg_pl_accounting.vendor_payment_amount(v), coalesce(v.num, v.id::text)
        FROM pl_vendor_payment v
        WHERE v.inventory_id = i.id AND v.the_date >= imonth AND v.the_date < imonth + interval '1 month'
          AND coalesce(v.amount, 0) <> 0 AND v.voided_date IS NULL
    ) AS e(trans_date, trans_type, trans_code, trans_name, amount, doc)
    WHERE i.pool_id = ipoolid
      AND (iinventoryid IS NULL OR i.id = iinventoryid)
$$;

-- Vendor company entries (class VENDOR) of a month, for one vendor company or all of the pool's
-- vendor domain: its vehicles sold, the vendor payments of its vehicles, its A/R charges and
-- the payment rows of its receipts. A receipt's vehicle payments and its offset rows are summed
-- into one entry of the receipt, written only where they do not cancel.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.write_vendor_rows(ivendorid integer, ipoolid integer, imonth timestamp) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    WITH vendors AS (
        SELECT c.id FROM pl_company c JOIN pl_pool p ON p.id = ipoolid AND c.domain_id = p.vendor_domain_id
        WHERE ivendorid IS NULL OR c.id = ivendorid
    ), vehicle_payments AS (
        SELECT i.id AS inventory_id, i.ctrl_num, i.location_id, o.company_id, v.the_date, v.type, v.description, v.num, v.id,
               nvl(v.receipt_id, 0) AS receipt_id, pkg_pl_accounting.vendor_payment_amount(v) AS amount
        FROM pl_vendor_payment v
        JOIN pl_inventory i ON i.id = v.inventory_id AND i.pool_id = ipoolid
        JOIN pl_orgbox o ON o.id = i.filing_id JOIN vendors ON vendors.id = o.company_id
        WHERE v.pool_id = ipoolid AND v.the_date >= imonth AND v.the_date < imonth + interval '1 month'
          AND coalesce(v.amount, 0) <> 0 AND v.voided_date IS NULL
    ), receipt_payments AS (
        SELECT bp.*, pkg_pl_accounting.payment_amount(bp) AS signed_amount, pkg_pl_accounting.is_offset(bp) AS closes_vehicles
        FROM pl_buyer_payment bp JOIN vendors ON vendors.id = bp.company_id
        WHERE bp.pool_id = ipoolid AND upper(bp.vendor_or_buyer) = 'VENDOR'
          AND bp.the_date >= imonth AND bp.the_date < imonth + interval '1 month' AND coalesce(bp.amount, 0) <> 0
          AND pkg_pl_accounting.payment_stands(bp.receipt_id)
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
        WHERE vp.receipt_id = 0
        UNION ALL
        -- A receipt's vehicle payments with the offsets that close them: what is left, if anything.
        SELECT NULL, NULL, max(r.the_date), 'VPAY', 'VPAYRECEIPT', 'Receipt payments not offset', sum(r.amount),
               r.receipt_id::text, NULL, min(r.company_id), NULL
        FROM (SELECT vp.receipt_id, vp.the_date, vp.amount, vp.company_id FROM vehicle_payments vp WHERE vp.receipt_id > 0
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
        SELECT rp.inventory_id, NULL, rp.the_date, 'ARPAY', 'VARPAY' || coalesce(rp.payment_type_id, 0),
               coalesce(t.name, 'Payment'), rp.signed_amount, coalesce(nullif(rp.doc_number, ''), rp.num::text, rp.id::text),
               NULL, rp.company_id, NULL
        FROM receipt_payments rp
        LEFT JOIN pl_payment_type t ON t.id = rp.payment_type_id
        WHERE NOT rp.closes_vehicles
    )
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT ipoolid, e.inventory_id, e.ctrl_num, e.trans_date, e.trans_type, e.trans_code, e.trans_name,
           CASE WHEN e.amount < 0 THEN -1 ELSE 1 END, e.amount, imonth, left(e.doc, 30), sysdate(), e.location_id, e.vendor_id,
           e.buyer_id, 'VENDOR'
    FROM entries e
$$;

-- Buyer company entries (class BUYER) of a month, for one buyer company or all of the pool's
-- buyer domain: what its bidders bought (what they owe for it: the sale price and every fee),
-- its payments and its A/R charges.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.write_buyer_rows(ibuyerid integer, ipoolid integer, imonth timestamp) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    WITH buyers AS (
        SELECT c.id FROM pl_company c JOIN pl_pool p ON p.id = ipoolid AND c.domain_id = p.buyer_domain_id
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
        SELECT bp.inventory_id, NULL, bp.the_date, 'PAYMENT', 'BPAY' || coalesce(bp.payment_type_id, 0),
               coalesce(t.name, 'Payment'), pkg_pl_accounting.payment_amount(bp),
               coalesce(nullif(bp.doc_number, ''), bp.num::text, bp.id::text), NULL, bp.company_id
        FROM pl_buyer_payment bp JOIN buyers ON buyers.id = bp.company_id
        LEFT JOIN pl_payment_type t ON t.id = bp.payment_type_id
        WHERE bp.pool_id = ipoolid AND upper(bp.vendor_or_buyer) = 'BUYER'
          AND bp.the_date >= imonth AND bp.the_date < imonth + interval '1 month' AND coalesce(bp.amount, 0) <> 0
          AND pkg_pl_accounting.payment_stands(bp.receipt_id)
        UNION ALL
        SELECT ch.inventory_id, NULL, ch.date_time, 'ARCHG', 'BARCHG', ch.charge_name, ch.amount, ch.id::text, ch.location_id,
               ch.company_id
        FROM pl_company_charges ch JOIN buyers ON buyers.id = ch.company_id
        WHERE ch.pool_id = ipoolid AND upper(ch.vendor_or_buyer) = 'BUYER'
          AND ch.date_time >= imonth AND ch.date_time < imonth + interval '1 month' AND coalesce(ch.amount, 0) <> 0
    )
    INSERT INTO pl_accounting (pool_id, inventory_id, ctrl_num, trans_date, trans_type, trans_code, trans_name, trans_sign,
                               trans_amount, period, trans_doc_number, accounting_date, location_id, vendor_id, buyer_id,
                               trans_class)
    SELECT ipoolid, e.inventory_id, e.ctrl_num, e.trans_date, e.trans_type, e.trans_code, e.trans_name,
           CASE WHEN e.amount < 0 THEN -1 ELSE 1 END, e.amount, imonth, left(e.doc, 30), sysdate(), e.location_id, NULL,
           e.buyer_id, 'BUYER'
    FROM entries e
$$;

-- The helper that signed by direction over the absolute amount is gone with its callers.
DROP FUNCTION pkg_pl_accounting.signed(numeric, boolean);

REVOKE ALL ON FUNCTION pkg_pl_accounting.sale_line(integer, integer), pkg_pl_accounting.buyer_fees(pl_inventory),
    pkg_pl_accounting.sale_price(pl_inventory), pkg_pl_accounting.vendor_payment_amount(pl_vendor_payment),
    pkg_pl_accounting.payment_amount(pl_buyer_payment), pkg_pl_accounting.is_offset(pl_buyer_payment),
    pkg_pl_accounting.write_car_rows(integer, integer, timestamp), pkg_pl_accounting.write_vendor_rows(integer, integer, timestamp),
    pkg_pl_accounting.write_buyer_rows(integer, integer, timestamp) FROM PUBLIC;
