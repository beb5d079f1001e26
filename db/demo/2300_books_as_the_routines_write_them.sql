-- Demo: the books as the routines write them.
-- - Each check of an advance run is a vendor receipt of the run, with the check and the offset
--   that closes its vehicles' payments, as the advance run posts it: the runs of the demo had the
--   vehicles' payments alone, so their checks (10501, 10502, 8201) could never be cleared or voided
--   and were in no Cash Disbursements Journal.
-- - A sold vehicle is open until it is settled: the sold vehicles never marked open or closed are
--   open (the vendor's complex payment and the Deficits tab offer what the pool owes their
--   vendors); the DPV second steps of the history, closed ten days after their buyer paid, had
--   their vendor paid by a vendor receipt the day before they closed.
-- - Bayside Auto Sales' credit limit went from 2,500.00 to 5,000.00 as its history now says.
-- - The pool's journal is written again from the money as it now stands (the finance company's
--   payment of today came after it).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TEMP TABLE demo_run_checks ON COMMIT DROP AS
SELECT nextval('seq_pl_buyer_payment_receipt')::integer AS receipt_id, c.*
FROM (SELECT v.pool_id, v.migration_id, v.num, trunc(min(v.the_date)) AS the_date, o.company_id, min(i.filing_id) AS filing_id,
             sum(CASE WHEN nvl(v.incoming, 0) = 1 THEN -v.amount ELSE v.amount END) AS amount, min(v.user_id) AS user_id
      FROM pl_vendor_payment v
      JOIN pl_adv_vendor_payment a ON a.id = v.migration_id AND a.pool_id = v.pool_id AND nvl(a.advance, 0) = 1
      JOIN pl_inventory i ON i.id = v.inventory_id
      JOIN pl_orgbox o ON o.id = i.filing_id
      WHERE v.receipt_id IS NULL AND nvl(v.num, '00') <> '00' AND v.voided_date IS NULL
      GROUP BY v.pool_id, v.migration_id, v.num, o.company_id
      HAVING sum(CASE WHEN nvl(v.incoming, 0) = 1 THEN -v.amount ELSE v.amount END) > 0) c;

INSERT INTO pl_buyer_payment_receipt (id, buyer_id, name, is_draft, the_date, pool_id, user_id, till_number, migration_id,
                                      buyer_company_id, filing_id, vendor_company_id, complex)
SELECT r.receipt_id, 0, left(nvl(t.name, '') || ' #' || r.num, 20), 0, r.the_date, r.pool_id, r.user_id, 0, r.migration_id, 0,
       r.filing_id, r.company_id, 2
FROM demo_run_checks r
JOIN pl_company vc ON vc.id = r.company_id
LEFT JOIN pl_payment_type t ON t.id = nvl(vc.paid_payment_type, 2);

INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id, company_id,
                              orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto, payee, migration_id)
SELECT 1, CASE k.auto WHEN 2 THEN r.amount ELSE -r.amount END,
       CASE k.auto WHEN 2 THEN left('Net Check/EFT to ' || vc.name, 100) ELSE 'Offset Proceeds closed by the receipt' END,
       r.the_date, CASE k.auto WHEN 2 THEN nvl(vc.paid_payment_type, 2) ELSE 11 END, cast(r.num AS numeric), r.receipt_id, 0,
       r.company_id, r.filing_id, 'VENDOR', 1, r.num, r.pool_id, r.user_id, 2, k.auto,
       CASE k.auto WHEN 2 THEN left(nvl(o.company_name, o.name), 100) END, r.migration_id
FROM demo_run_checks r
JOIN pl_company vc ON vc.id = r.company_id
JOIN pl_orgbox o ON o.id = r.filing_id
CROSS JOIN (VALUES (2), (1)) AS k (auto);

UPDATE pl_vendor_payment v SET receipt_id = r.receipt_id
FROM demo_run_checks r
WHERE v.migration_id = r.migration_id AND v.pool_id = r.pool_id AND v.num = r.num AND v.receipt_id IS NULL
  AND EXISTS (SELECT 1 FROM pl_inventory i JOIN pl_orgbox o ON o.id = i.filing_id WHERE i.id = v.inventory_id AND o.company_id = r.company_id);

-- Sold vehicles that are neither open nor closed are open.
UPDATE pl_inventory i SET action_pending = 1
WHERE i.action_pending IS NULL AND i.sale_date IS NOT NULL AND i.closed_date IS NULL;

-- The closed history vehicles whose vendor was not paid: paid the day before they closed, one
-- vendor receipt per vendor and day with an EFT for their proceeds.
CREATE TEMP TABLE demo_closed_unpaid ON COMMIT DROP AS
SELECT i.id AS inventory_id, i.pool_id, o.company_id, trunc(i.closed_date) - 1 AS paid_day, r.proceed_result AS result
FROM pl_inventory i
JOIN pl_orgbox o ON o.id = i.filing_id
JOIN vw_pl_proceed_result r ON r.id = i.id
WHERE i.closed_date IS NOT NULL AND i.sale_date IS NOT NULL AND i.vendor_paid_date IS NULL AND nvl(r.proceed_result, 0) > 0
  AND NOT EXISTS (SELECT 1 FROM pl_vendor_payment v WHERE v.inventory_id = i.id AND v.voided_date IS NULL AND v.type IN (1, 3));

CREATE TEMP TABLE demo_closed_receipts ON COMMIT DROP AS
SELECT nextval('seq_pl_buyer_payment_receipt')::integer AS receipt_id, u.pool_id, u.company_id, u.paid_day, sum(u.result) AS proceeds,
       (SELECT min(x.id) FROM app_users x JOIN pl_pool p ON p.id = u.pool_id AND x.logindomain = p.code) AS user_id,
       (SELECT c.name FROM pl_company c WHERE c.id = u.company_id) AS company_name
FROM demo_closed_unpaid u
GROUP BY u.pool_id, u.company_id, u.paid_day;

INSERT INTO pl_buyer_payment_receipt (id, complex, vendor_company_id, filing_id, buyer_id, buyer_company_id, user_id, is_draft,
                                      the_date, pool_id, name)
SELECT r.receipt_id, 2, r.company_id, 0, 0, 0, r.user_id, 0, r.paid_day, r.pool_id, 'EFT #' || (80000 + r.receipt_id)
FROM demo_closed_receipts r;

INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, description, the_date, type, num, pool_id, user_id, payment_type_id,
                               receipt_id)
SELECT u.inventory_id, 0, u.result, left('Vendor Complex Payment: Payee: ' || r.company_name, 100), u.paid_day, 1,
       (80000 + r.receipt_id)::text, u.pool_id, r.user_id, 9, r.receipt_id
FROM demo_closed_unpaid u
JOIN demo_closed_receipts r ON r.pool_id = u.pool_id AND r.company_id = u.company_id AND r.paid_day = u.paid_day;

INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id, company_id,
                              orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto, payee)
SELECT 1, x.amount, x.description, r.paid_day, x.payment_type_id, 80000 + r.receipt_id, r.receipt_id, 0, r.company_id, 0, 'VENDOR', 1,
       (80000 + r.receipt_id)::text, r.pool_id, r.user_id, 2, x.auto, x.payee
FROM demo_closed_receipts r
CROSS JOIN LATERAL (VALUES (r.proceeds, left('Net Check/EFT to ' || r.company_name, 100), 9, 2, left(r.company_name, 100)),
                           (-r.proceeds, 'Offset Proceeds closed by the receipt', 11, 1, NULL))
    AS x (amount, description, payment_type_id, auto, payee);

UPDATE pl_inventory i SET vendor_paid_date = u.paid_day + interval '11 hours'
FROM demo_closed_unpaid u
WHERE i.id = u.inventory_id;

-- The limit as its history says it went.
INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text, pool_id)
SELECT c.id, trunc(sysdate()) - 9 * interval '1 day' + interval '11 hours', u.id, 0.00,
       'Changing Credit Limit from $2,500.00 to $' || pl_limit_text(c.credit_limit), c.account_pool_id
FROM pl_company c
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO'
WHERE c.code = '5001' AND c.is_buyer = 1 AND c.credit_limit = 5000;

-- The journal of every month of the pool's money, from the money as it now stands.
CREATE TEMP TABLE demo_journal_months ON COMMIT DROP AS
SELECT p.id AS pool_id, m.period
FROM pl_pool p
CROSS JOIN LATERAL (SELECT min(a.period) AS first_month, greatest(max(a.period), date_trunc('month', sysdate())) AS last_month
                    FROM pl_accounting a WHERE a.pool_id = p.id) R
CROSS JOIN LATERAL generate_series(R.first_month, R.last_month, interval '1 month') AS m (period)
WHERE p.code = 'DEMO';
DELETE FROM pl_accounting a USING pl_pool p WHERE p.id = a.pool_id AND p.code = 'DEMO';
SELECT pkg_pl_accounting.write_car_rows(NULL, d.pool_id, d.period), pkg_pl_accounting.write_vendor_rows(NULL, d.pool_id, d.period),
       pkg_pl_accounting.write_buyer_rows(NULL, d.pool_id, d.period)
FROM demo_journal_months d;
