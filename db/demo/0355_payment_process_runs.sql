-- Demo: two advance runs of pool DEMO with their receipts and checks, for the undo and
-- check-printing windows. Coral Reef Insurance (one check per vehicle) had four vehicles in last
-- week's sale, bought and paid by Walter Walkin. The run five days ago paid stocks 3351 and 3352
-- (checks 7201 and 7202; 7201 has cleared the bank since, so that run can no longer be undone);
-- yesterday's run paid stocks 3353 and 3354 (checks 7203 and 7204) and can be undone.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_vendor, address, city, state, zip, phone,
                        vendor_check_grouping, adv_vendor_pay_type, adv_vendor_pay_days, paid_sale_amount,
                        paid_if_final_title_in, paid_payment_type)
SELECT d.id, 'CRI', 'Coral Reef Insurance', (SELECT c.company_type_id FROM pl_company c WHERE c.code = 'SMI' AND c.is_vendor = 1),
       1, '1400 Brickell Ave', 'Miami', 'FL', '33131', '(305) 555-0164', 0, 0, 0, 0, 0, 2
FROM pl_domain d
WHERE d.name = 'Demo Vendors';

INSERT INTO pl_orgbox (company_id, type, name, company_name, address1, city, state, zip, phone, active)
SELECT c.id, 1, 'Coral Reef - Total Loss', 'Coral Reef Insurance Total Loss', c.address, c.city, c.state, c.zip, c.phone, 1
FROM pl_company c
WHERE c.code = 'CRI' AND c.is_vendor = 1;

-- Stocks 3351 to 3354.
INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, moved_to_lot_date, readyforsale, not_vehicle, web_created, action_pending)
SELECT p.id, v.ctrl_num, v.claim_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'CRI' AND c.is_vendor = 1 AND o.type = 1),
       trunc(sysdate()) - interval '30 days', trunc(sysdate()) - interval '27 days', 1, 0, 0, 1
FROM (VALUES
    (3351, 'CR-40111', '1HGCV1F34KA203351', 2019, 'HONDA', 'ACCORD', 'SILVER'),
    (3352, 'CR-40112', '5NPD84LF9KH203352', 2019, 'HYUNDAI', 'ELANTRA', 'WHITE'),
    (3353, 'CR-40113', '1FM5K8D84KG203353', 2019, 'FORD', 'EXPLORER', 'BLACK'),
    (3354, 'CR-40114', '3VWC57BU2KM203354', 2019, 'VOLKSWAGEN', 'JETTA', 'BLUE')
) AS v (ctrl_num, claim_num, vin, year, make, model, color)
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall, buyer_id,
                                  bid_amount, is_sold, is_paid, sale_amount, buyer_fee, entered_date)
SELECT a.id, i.id, sl.id, v.seq_order, 'A' || lpad(v.seq_order::text, 3, '0'), 'No', b.id, v.amount, 1, 1, v.amount, v.fee,
       a.the_date + v.seq_order * interval '2 minutes'
FROM (VALUES (3351, 51, 1200, 175), (3352, 52, 900, 125), (3353, 53, 1500, 175), (3354, 54, 700, 125)) AS v (ctrl_num, seq_order, amount, fee)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) - interval '7 days'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'A'
JOIN pl_orgbox b ON b.type = 6 AND b.name = 'Walter Walkin';

UPDATE pl_inventory i
SET auction_id = ai.auction_id, sale_date = ai.entered_date, buyer_id = ai.buyer_id, bid_amt = ai.bid_amount,
    bid_paid = ai.sale_amount, buyer_fee = ai.buyer_fee, paid_date = ai.entered_date + interval '1 day'
FROM pl_auction_inventory ai
JOIN pl_pool p ON p.code = 'DEMO'
WHERE ai.inventory_id = i.id AND i.pool_id = p.id AND i.ctrl_num BETWEEN 3351 AND 3354;

-- A tow and the seller fee on each: proceeds 950, 650, 1,250 and 450.
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, v.charge_type, v.charge_name, v.amount, trunc(sysdate()) - interval '25 days'
FROM (VALUES (50, 'Tow', 150.00), (6, 'Seller Fee', 100.00)) AS v (charge_type, charge_name, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num BETWEEN 3351 AND 3354;

-- The two runs, as the run posts them: the process, a proceeds payment per vehicle numbered with
-- its check, the vehicles billed and paid, and per check a vendor receipt with the check and its
-- offset.
INSERT INTO pl_adv_vendor_payment (pool_id, the_date, starting_check_num, user_id, advance)
SELECT p.id, trunc(sysdate()) - v.days * interval '1 day' + interval '16 hours', v.first_check,
       (SELECT u.id FROM app_users u WHERE u.logindomain = 'DEMO' AND u.username = v.username), 1
FROM (VALUES (5, 7201, 'admin'), (1, 7203, 'clerk')) AS v (days, first_check, username)
JOIN pl_pool p ON p.code = 'DEMO';

CREATE TEMPORARY TABLE demo_run_checks ON COMMIT DROP AS
SELECT i.id AS inventory_id, i.filing_id, r.id AS process_id, r.user_id, trunc(r.the_date) AS paid_on, p.id AS pool_id,
       c.id AS vendor_id, v.num, v.amount
FROM (VALUES (3351, 7201, 950.00), (3352, 7202, 650.00), (3353, 7203, 1250.00), (3354, 7204, 450.00)) AS v (ctrl_num, num, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_company c ON c.code = 'CRI' AND c.is_vendor = 1
JOIN pl_adv_vendor_payment r ON r.pool_id = p.id AND r.starting_check_num = CASE WHEN v.num < 7203 THEN 7201 ELSE 7203 END;

INSERT INTO pl_buyer_payment_receipt (buyer_id, name, is_draft, the_date, pool_id, user_id, till_number, migration_id,
                                      buyer_company_id, filing_id, vendor_company_id, complex)
SELECT 0, 'Check #' || k.num, 0, k.paid_on, k.pool_id, k.user_id, 0, k.process_id, 0, k.filing_id, k.vendor_id, 2
FROM demo_run_checks k;

INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id,
                              company_id, orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto,
                              payee, migration_id)
SELECT 1, CASE x.auto WHEN 2 THEN k.amount ELSE -k.amount END,
       CASE x.auto WHEN 2 THEN 'Net Check/EFT to Coral Reef Insurance' ELSE 'Offset Proceeds closed by the receipt' END,
       k.paid_on, CASE x.auto WHEN 2 THEN 2 ELSE 11 END, k.num, r.id, 0, k.vendor_id, k.filing_id, 'VENDOR', 1, k.num::text,
       k.pool_id, k.user_id, 2, x.auto, CASE x.auto WHEN 2 THEN 'Coral Reef Insurance Total Loss' END, k.process_id
FROM demo_run_checks k
JOIN pl_buyer_payment_receipt r ON r.migration_id = k.process_id AND r.name = 'Check #' || k.num
CROSS JOIN (VALUES (2), (1)) AS x (auto);

INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, the_date, num, type, description, migration_id, pool_id,
                               user_id, till_number, payment_type_id, receipt_id)
SELECT k.inventory_id, 0, k.amount, k.paid_on, k.num::text, 1, 'Payee: Coral Reef Insurance Total Loss', k.process_id,
       k.pool_id, k.user_id, 0, 2, r.id
FROM demo_run_checks k
JOIN pl_buyer_payment_receipt r ON r.migration_id = k.process_id AND r.name = 'Check #' || k.num;

UPDATE pl_inventory i
SET vendor_billed_date = k.paid_on, vendor_paid_date = k.paid_on, adv_vendor_payment_id = k.process_id
FROM demo_run_checks k
WHERE k.inventory_id = i.id;

-- The bank paid check 7201 two days ago.
UPDATE pl_buyer_payment b
SET cleared_date = trunc(sysdate()) - interval '2 days' + interval '11 hours'
FROM demo_run_checks k
WHERE b.migration_id = k.process_id AND b.doc_number = '7201' AND b.auto = 2;
