-- Demo: every vehicle the demo shows paid by its buyer is paid by a receipt, as the buyer
-- payments window leaves it. The history, the lists' and the runs' vehicles were written with a
-- paid date alone; here each buyer's vehicles paid on one day get one completed receipt with one
-- wire for what they owed (the sale line's total due, or for a sale without a sale line the sale
-- price and buyer fee of the vehicle), the sale line is marked paid on it and the vehicle names
-- it. A vehicle sold and paid without a buyer was bought by the pool's first buyer. The vendors'
-- side follows (below). The demo pool's journal is then written again from the money, for every
-- month the money covers.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_inventory i
SET buyer_id = (SELECT min(o.id) FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
                WHERE c.domain_id = p.buyer_domain_id AND c.is_buyer = 1 AND o.type = 6 AND o.is_company_owner = 1)
FROM pl_pool p
WHERE p.id = i.pool_id AND i.paid_date IS NOT NULL AND i.sale_date IS NOT NULL AND i.buyer_id IS NULL;

CREATE TEMP TABLE demo_unreceipted ON COMMIT DROP AS
SELECT i.id AS inventory_id, i.pool_id, i.buyer_id, o.company_id AS buyer_company_id, trunc(i.paid_date) AS paid_day,
       ai.auction_id, coalesce(pl_sale_total_due(ai), nvl(i.bid_paid, 0) + nvl(i.buyer_fee, 0)) AS due
FROM pl_inventory i
JOIN pl_orgbox o ON o.id = i.buyer_id
LEFT JOIN pl_auction_inventory ai ON ai.inventory_id = i.id AND ai.auction_id = i.auction_id AND nvl(ai.is_sold, 0) = 1
WHERE i.paid_date IS NOT NULL AND i.sale_date IS NOT NULL AND nvl(i.receipt_id, 0) = 0
  AND NOT EXISTS (SELECT 1 FROM pl_auction_inventory x WHERE x.inventory_id = i.id AND nvl(x.receipt_id, 0) > 0);

CREATE TEMP TABLE demo_receipts ON COMMIT DROP AS
SELECT nextval('seq_pl_buyer_payment_receipt') AS receipt_id, u.pool_id, u.buyer_id, u.buyer_company_id, u.paid_day,
       sum(u.due) AS due
FROM demo_unreceipted u
GROUP BY u.pool_id, u.buyer_id, u.buyer_company_id, u.paid_day;

INSERT INTO pl_buyer_payment_receipt (id, name, the_date, pool_id, user_id, buyer_id, buyer_company_id, is_draft, receipt_done,
                                      complex)
SELECT r.receipt_id, 'Wire', r.paid_day + interval '11 hours', r.pool_id,
       (SELECT min(x.id) FROM app_users x JOIN pl_pool p ON p.id = r.pool_id AND x.logindomain = p.code), r.buyer_id,
       r.buyer_company_id, 0, 1, 0
FROM demo_receipts r;

INSERT INTO pl_buyer_payment (receipt_id, the_date, payment_type_id, amount, outgoing, num, doc_number, description, company_id,
                              orgbox_id, vendor_or_buyer, type, complex, auto, pool_id, user_id)
SELECT r.receipt_id, r.paid_day + interval '11 hours', 9, r.due, 0, 90000 + r.receipt_id, (90000 + r.receipt_id)::text,
       'Wire for the vehicles bought', r.buyer_company_id, r.buyer_id, 'BUYER', 0, 0, 0, r.pool_id,
       (SELECT min(x.id) FROM app_users x JOIN pl_pool p ON p.id = r.pool_id AND x.logindomain = p.code)
FROM demo_receipts r
WHERE r.due > 0;

UPDATE pl_auction_inventory ai
SET is_paid = 1, receipt_id = r.receipt_id
FROM demo_unreceipted u
JOIN demo_receipts r ON r.pool_id = u.pool_id AND r.buyer_id = u.buyer_id AND r.paid_day = u.paid_day
WHERE ai.inventory_id = u.inventory_id AND ai.auction_id = u.auction_id;

UPDATE pl_inventory i
SET receipt_id = r.receipt_id
FROM demo_unreceipted u
JOIN demo_receipts r ON r.pool_id = u.pool_id AND r.buyer_id = u.buyer_id AND r.paid_day = u.paid_day
WHERE i.id = u.inventory_id;

-- The vendor side the same way: a vehicle shown paid to its vendor without a payment that paid
-- it is paid as a vendor receipt pays it. Its vendor's vehicles of a positive result paid on one
-- day go on one receipt (each vehicle's proceeds, the offset that closes them, one EFT for
-- their sum); a vehicle whose charges left a loss had it paid in by its vendor.
CREATE TEMP TABLE demo_vendor_unpaid ON COMMIT DROP AS
SELECT i.id AS inventory_id, i.pool_id, o.company_id, trunc(i.vendor_paid_date) AS paid_day, r.proceed_result AS result
FROM pl_inventory i
JOIN pl_orgbox o ON o.id = i.filing_id
JOIN vw_pl_proceed_result r ON r.id = i.id
WHERE i.vendor_paid_date IS NOT NULL AND i.sale_date IS NOT NULL AND nvl(r.proceed_result, 0) <> 0
  AND NOT EXISTS (SELECT 1 FROM pl_vendor_payment v WHERE v.inventory_id = i.id AND v.voided_date IS NULL AND v.type IN (1, 3));

CREATE TEMP TABLE demo_vendor_receipts ON COMMIT DROP AS
SELECT nextval('seq_pl_buyer_payment_receipt') AS receipt_id, u.pool_id, u.company_id, u.paid_day, sum(u.result) AS proceeds,
       (SELECT min(x.id) FROM app_users x JOIN pl_pool p ON p.id = u.pool_id AND x.logindomain = p.code) AS user_id,
       (SELECT c.name FROM pl_company c WHERE c.id = u.company_id) AS company_name
FROM demo_vendor_unpaid u
WHERE u.result > 0
GROUP BY u.pool_id, u.company_id, u.paid_day;

INSERT INTO pl_buyer_payment_receipt (id, complex, vendor_company_id, filing_id, buyer_id, buyer_company_id, user_id, is_draft,
                                      the_date, pool_id, name)
SELECT r.receipt_id, 2, r.company_id, 0, 0, 0, r.user_id, 0, r.paid_day, r.pool_id, 'EFT #' || (80000 + r.receipt_id)
FROM demo_vendor_receipts r;

INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, description, the_date, type, num, pool_id, user_id, payment_type_id,
                               receipt_id)
SELECT u.inventory_id, 0, u.result, left('Vendor Complex Payment: Payee: ' || r.company_name, 100), u.paid_day, 1,
       (80000 + r.receipt_id)::text, u.pool_id, r.user_id, 9, r.receipt_id
FROM demo_vendor_unpaid u
JOIN demo_vendor_receipts r ON r.pool_id = u.pool_id AND r.company_id = u.company_id AND r.paid_day = u.paid_day
WHERE u.result > 0;

INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id, company_id,
                              orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto, payee)
SELECT 1, x.amount, x.description, r.paid_day, x.payment_type_id, 80000 + r.receipt_id, r.receipt_id, 0, r.company_id, 0, 'VENDOR', 1,
       (80000 + r.receipt_id)::text, r.pool_id, r.user_id, 2, x.auto, x.payee
FROM demo_vendor_receipts r
CROSS JOIN LATERAL (VALUES (r.proceeds, left('Net Check/EFT to ' || r.company_name, 100), 9, 2, left(r.company_name, 100)),
                           (-r.proceeds, 'Offset Proceeds closed by the receipt', 11, 1, NULL))
    AS x (amount, description, payment_type_id, auto, payee);

INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, description, the_date, type, num, pool_id, user_id, payment_type_id)
SELECT u.inventory_id, 1, -u.result, 'Loss on sale paid by the vendor', u.paid_day, 3, 'W' || u.inventory_id, u.pool_id,
       (SELECT min(x.id) FROM app_users x JOIN pl_pool p ON p.id = u.pool_id AND x.logindomain = p.code), 9
FROM demo_vendor_unpaid u
WHERE u.result < 0;

-- The demo pool's journal of every month of its money, from the money as it now stands, so that
-- what the journal leaves owed is what the money leaves owed.
CREATE TEMP TABLE demo_periods ON COMMIT DROP AS
SELECT p.id AS pool_id, m.period
FROM pl_pool p
CROSS JOIN LATERAL (SELECT least((SELECT min(i.sale_date) FROM pl_inventory i WHERE i.pool_id = p.id),
                                 (SELECT min(c.charge_date) FROM pl_inventory_charges c JOIN pl_inventory i ON i.id = c.inventory_id
                                  WHERE i.pool_id = p.id),
                                 (SELECT min(v.the_date) FROM pl_vendor_payment v WHERE v.pool_id = p.id),
                                 (SELECT min(b.the_date) FROM pl_buyer_payment b WHERE b.pool_id = p.id),
                                 (SELECT min(c.date_time) FROM pl_company_charges c WHERE c.pool_id = p.id)) AS first_day,
                           greatest((SELECT max(a.period) FROM pl_accounting a WHERE a.pool_id = p.id),
                                    date_trunc('month', sysdate())) AS last_month) R
CROSS JOIN LATERAL generate_series(date_trunc('month', R.first_day), R.last_month, interval '1 month') AS m (period)
WHERE p.code = 'DEMO';
DELETE FROM pl_accounting a USING pl_pool p WHERE p.id = a.pool_id AND p.code = 'DEMO';
SELECT pkg_pl_accounting.write_car_rows(NULL, d.pool_id, d.period), pkg_pl_accounting.write_vendor_rows(NULL, d.pool_id, d.period),
       pkg_pl_accounting.write_buyer_rows(NULL, d.pool_id, d.period)
FROM demo_periods d;
