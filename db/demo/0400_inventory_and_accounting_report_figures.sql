-- Demo: the money and the yard work that the inventory, accounting, internal-charge and tow-call
-- reports print with their default answers, dated from the load day. Today: a second buyer, floor
-- plan and vendor till each accepted, with a card, cash and vendor payment in them (the floor
-- plan till takes a finance company's payment of a vehicle, recorded on the vehicle); an
-- advance run paying Gulf Coast's proceeds. Last month: a proceeds check, and the month's
-- accounting journal.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_till (pool_id, user_id, the_date, closed, close_date, accepted_date, type)
SELECT p.id, u.id, trunc(sysdate()) + interval '7 hours', 1, trunc(sysdate()) + interval '16 hours',
       trunc(sysdate()) + interval '17 hours', v.type
FROM (VALUES ('BUYER'), ('FLOOR PLAN'), ('VENDOR')) AS v (type)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO';

-- Payments into the accepted tills (prepaids: no receipt), and a card payment into the open one.
INSERT INTO pl_buyer_payment (the_date, payment_type_id, amount, outgoing, num, doc_number, description, company_id,
                              orgbox_id, vendor_or_buyer, type, complex, auto, fp_company_id, till_number, pool_id, user_id)
SELECT trunc(sysdate()) + v.hours * interval '1 hour', v.payment_type_id, v.amount, 0, v.num, v.num::text, v.description,
       c.id, (SELECT o.id FROM pl_orgbox o WHERE o.company_id = c.id AND o.type = CASE v.side WHEN 'BUYER' THEN 6 ELSE 1 END
              ORDER BY o.id LIMIT 1),
       v.side, 0, 2, 0, (SELECT f.id FROM pl_company f WHERE f.code = 'FP1' AND v.payment_type_id = 10),
       (SELECT t.id FROM pl_till t WHERE t.pool_id = p.id AND t.type = v.till
        AND (t.accepted_date IS NOT NULL) = v.accepted ORDER BY t.id DESC LIMIT 1),
       p.id, (SELECT u.id FROM app_users u WHERE u.username = 'clerk' AND u.logindomain = 'DEMO')
FROM (VALUES
    ('5001', 'BUYER', 8, 1275.50, 90411, 'Card toward next sale', 'BUYER', false, 9),
    ('5002', 'BUYER', 1, 640.00, NULL, 'Cash toward next sale', 'BUYER', true, 13),
    ('GCA', 'VENDOR', 2, 310.25, 3412, 'A/R invoice 2302', 'VENDOR', true, 15)
) AS v (company, side, payment_type_id, amount, num, description, till, accepted, hours)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = v.company AND ((v.side = 'BUYER' AND c.is_buyer = 1) OR (v.side = 'VENDOR' AND c.is_vendor = 1));

-- Checks to Gulf Coast: last month one proceeds check for its first two vehicles sold then; today
-- an advance run paying the next one (a vehicle sold to the network is billed by hand, no run
-- pays it). Each vehicle is paid its result (sale price less charges).
INSERT INTO pl_adv_vendor_payment (pool_id, the_date, starting_check_num, user_id, advance, regular)
SELECT p.id, trunc(sysdate()) + interval '9 hours', 8201, u.id, 1, 1
FROM pl_pool p JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO'
WHERE p.code = 'DEMO';

WITH sold AS (
    SELECT i.id, r.proceed_result, row_number() OVER (ORDER BY i.sale_date, i.ctrl_num) AS n
    FROM pl_inventory i
    JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
    JOIN pl_orgbox o ON o.id = i.filing_id
    JOIN pl_company c ON c.id = o.company_id AND c.code = 'GCA' AND c.is_vendor = 1
    JOIN vw_pl_proceed_result r ON r.id = i.id
    WHERE i.sale_date >= date_trunc('month', sysdate()) - interval '1 month' AND i.sale_date < date_trunc('month', sysdate())
      AND nvl(i.not_vehicle, 0) = 0 AND i.bid_paid > 0 AND r.proceed_result > 0 AND i.manually_billed IS NULL
      AND NOT EXISTS (SELECT 1 FROM pl_vendor_payment v WHERE v.inventory_id = i.id)
)
INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, type, num, user_id,
                               payment_type_id, migration_id)
SELECT s.id, p.id, 0, s.proceed_result, 'Proceeds',
       CASE WHEN s.n <= 2 THEN date_trunc('month', sysdate()) - interval '1 month' + interval '19 days'
            ELSE trunc(sysdate()) + interval '9 hours' END,
       1, CASE WHEN s.n <= 2 THEN '8101' ELSE '8201' END,
       (SELECT u.id FROM app_users u WHERE u.username = 'clerk' AND u.logindomain = 'DEMO'), 2,
       CASE WHEN s.n > 2 THEN (SELECT max(a.id) FROM pl_adv_vendor_payment a WHERE a.pool_id = p.id) END
FROM sold s
JOIN pl_pool p ON p.code = 'DEMO'
WHERE s.n <= 3;

-- Open receivables of known ages: five vehicles sold 10, 40, 70, 100 and 130 days ago and not
-- paid by the exporter, open A/R charges of the exporter and of Gulf Coast as old, and charges of
-- as old on Gulf Coast's vehicles still unsold.
INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, moved_to_lot_date, sale_date, buyer_id, bid_amt, bid_paid, buyer_fee, not_vehicle,
                          web_created)
SELECT p.id, 4400 + v.days, 'AG-' || v.days, NULL, 2017, 'HONDA', 'CIVIC', 'GRAY',
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1 ORDER BY o.id LIMIT 1),
       trunc(sysdate()) - (v.days + 20) * interval '1 day', trunc(sysdate()) - (v.days + 15) * interval '1 day',
       trunc(sysdate()) - v.days * interval '1 day' + interval '10 hours',
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = '5003' AND c.is_buyer = 1 AND o.type = 6 AND o.is_company_owner = 1),
       v.amount, v.amount, 200, 0, 0
FROM (VALUES (10, 1100.00), (40, 1400.00), (70, 1700.00), (100, 2000.00), (130, 2300.00)) AS v (days, amount)
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, year, make, model, color, location_id, filing_id, created_date,
                          moved_to_lot_date, readyforsale, not_vehicle, web_created)
SELECT p.id, 4600 + v.days, 'UN-' || v.days, 2016, 'NISSAN', 'ALTIMA', 'SILVER',
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1 ORDER BY o.id LIMIT 1),
       trunc(sysdate()) - (v.days + 2) * interval '1 day', trunc(sysdate()) - v.days * interval '1 day', 1, 0, 0
FROM (VALUES (10), (40), (70), (100), (130)) AS v (days)
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, v.type, v.name, v.amount, trunc(sysdate()) - (i.ctrl_num - 4600) * interval '1 day'
FROM pl_inventory i
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
CROSS JOIN (VALUES (50, 'Tow Charge', 125.00), (6, 'Storage', 45.50)) AS v (type, name, amount)
WHERE i.ctrl_num BETWEEN 4610 AND 4730;

INSERT INTO pl_company_charges (company_id, filing_id, date_time, charge_name, amount, migration_id, pool_id,
                                vendor_or_buyer)
SELECT c.id, 0, trunc(sysdate()) - v.days * interval '1 day' + interval '11 hours', v.name, v.amount, 10400, p.id, v.side
FROM (VALUES ('5003', 'BUYER', 10, 'Late storage', 35.00), ('5003', 'BUYER', 40, 'Export documentation', 150.00),
             ('5003', 'BUYER', 70, 'Gate fee', 25.00), ('5003', 'BUYER', 100, 'Late storage', 90.00),
             ('5003', 'BUYER', 130, 'Relist fee', 75.00), ('GCA', 'VENDOR', 40, 'Title processing', 60.00))
    AS v (company, side, days, name, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = v.company AND ((v.side = 'BUYER' AND c.is_buyer = 1) OR (v.side = 'VENDOR' AND c.is_vendor = 1));

-- On the last auction day: an item other than a vehicle sold with a charge, a cash prepaid and a
-- proceeds check of its result.
INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, year, make, model, location_id, filing_id, created_date,
                          sale_date, buyer_id, bid_amt, bid_paid, buyer_fee, paid_date, not_vehicle, web_created)
SELECT p.id, 4801, 'NC-4801', 2015, 'TOYOTA', 'FORKLIFT',
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1 ORDER BY o.id LIMIT 1),
       trunc(p.last_auction_date) - interval '20 days', trunc(p.last_auction_date) + interval '11 hours',
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = '5002' AND c.is_buyer = 1 AND o.type = 6 AND o.is_company_owner = 1),
       3200, 3200, 150, trunc(p.last_auction_date) + interval '12 hours', 1, 0
FROM pl_pool p WHERE p.code = 'DEMO';

INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, 50, 'Tow Charge', 180.00, trunc(p.last_auction_date) - interval '18 days'
FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO' WHERE i.ctrl_num = 4801;

INSERT INTO pl_buyer_payment (the_date, payment_type_id, amount, outgoing, description, company_id, orgbox_id,
                              vendor_or_buyer, type, complex, auto, pool_id, user_id)
SELECT trunc(p.last_auction_date) + interval '13 hours', 1, 900.00, 0, 'Cash toward stock 4801', c.id,
       (SELECT o.id FROM pl_orgbox o WHERE o.company_id = c.id AND o.type = 6 AND o.is_company_owner = 1), 'BUYER', 0, 2, 0,
       p.id, (SELECT u.id FROM app_users u WHERE u.username = 'clerk' AND u.logindomain = 'DEMO')
FROM pl_pool p JOIN pl_company c ON c.code = '5002' AND c.is_buyer = 1
WHERE p.code = 'DEMO';

INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, type, num, payment_type_id)
SELECT i.id, p.id, 0, r.proceed_result, 'Proceeds', trunc(p.last_auction_date) + interval '15 hours', 1, '8150', 2
FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO' JOIN vw_pl_proceed_result r ON r.id = i.id
WHERE i.ctrl_num = 4801;

-- Last month's journal, as the Accounting tab's "Create ALL Data..." makes it.
SELECT pkg_pl_accounting.write_car_rows(NULL, p.id, date_trunc('month', sysdate()) - interval '1 month'),
       pkg_pl_accounting.write_vendor_rows(NULL, p.id, date_trunc('month', sysdate()) - interval '1 month'),
       pkg_pl_accounting.write_buyer_rows(NULL, p.id, date_trunc('month', sysdate()) - interval '1 month')
FROM pl_pool p
WHERE p.code = 'DEMO'
  AND NOT EXISTS (SELECT 1 FROM pl_accounting a WHERE a.pool_id = p.id
                  AND a.period = date_trunc('month', sysdate()) - interval '1 month');

-- Yard work: a vehicle called in yesterday, booked for today and given to a driver; an internal
-- tow in still on its way; last month's tow in, relocation and tow out, paid and reimbursed.
INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, year, make, model, color, location_id, filing_id, created_date,
                          call_date, sched_pickup_date, sched_pickup_start_time, sched_pickup_end_time, dispatch_date,
                          dispatch_driver, location_city, location_state, not_vehicle, web_created)
SELECT p.id, 4901, 'GC-90117', 2020, 'KIA', 'SORENTO', 'RED',
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1 ORDER BY o.id LIMIT 1),
       trunc(sysdate()) - interval '1 day', trunc(sysdate()) - interval '1 day' + interval '9 hours', trunc(sysdate()),
       8, 11, trunc(sysdate()) + interval '7 hours', 'Ray Castillo', 'Winter Haven', 'FL', 0, 0
FROM pl_pool p WHERE p.code = 'DEMO';

-- Last month's towing and reimbursement runs that paid them (so that no later run pays them again).
INSERT INTO pl_adv_vendor_payment (pool_id, the_date, starting_check_num, user_id, towing, reimburse)
SELECT p.id, date_trunc('month', sysdate()) - interval '1 month' + v.day * interval '1 day' + interval '16 hours',
       v.first_check, u.id, v.towing, v.reimburse
FROM (VALUES (20, 7702, 1, NULL), (24, 7712, NULL, 1)) AS v (day, first_check, towing, reimburse)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO';

INSERT INTO pl_inventory_internal (inventory_id, type_id, request_date, pickup_date, delivery_date, source_yard_id,
                                   dest_yard_id, tower_id, comments, paid_date, paid_document, paid_payment_id,
                                   reimbursment_date, reimbursment_document, reimbursment_payment_id)
SELECT i.id, v.type_id, m.first + v.day * interval '1 day', m.first + (v.day + 1) * interval '1 day',
       m.first + (v.day + 1) * interval '1 day' + interval '5 hours',
       CASE WHEN v.type_id IN (2, 3) THEN l1.id END, CASE WHEN v.type_id IN (1, 2) THEN l2.id END, t.id, v.comments,
       m.first + (v.day + 5) * interval '1 day', 'INV-' || (7700 + v.day),
       (SELECT r.id FROM pl_adv_vendor_payment r WHERE r.pool_id = p.id AND r.towing = 1 AND r.starting_check_num = 7702),
       m.first + (v.day + 12) * interval '1 day', 'RB-' || (7700 + v.day),
       (SELECT r.id FROM pl_adv_vendor_payment r WHERE r.pool_id = p.id AND r.reimburse = 1 AND r.starting_check_num = 7712)
FROM (VALUES (4410, 1, 2, 'Tow in from the body shop'), (4440, 2, 6, 'Move to Plant City for the dealer sale'),
             (4470, 3, 9, 'Deliver to the buyer''s lot')) AS v (ctrl_num, type_id, day, comments)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
CROSS JOIN (SELECT date_trunc('month', sysdate()) - interval '1 month' AS first) m
JOIN pl_location l1 ON l1.pool_id = p.id AND l1.short_name = 'LKM'
JOIN pl_location l2 ON l2.pool_id = p.id AND l2.short_name = 'PCY'
JOIN pl_company t ON t.id = (SELECT x.tower_id FROM pl_inventory_internal x WHERE x.tower_id IS NOT NULL ORDER BY x.id LIMIT 1);

INSERT INTO pl_inventory_internal (inventory_id, type_id, request_date, dest_yard_id, tower_id, comments)
SELECT i.id, 1, trunc(sysdate()) - interval '1 day' + interval '15 hours', l.id, x.tower_id, 'Tow in from the claimant''s work'
FROM pl_pool p
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 4901
JOIN pl_location l ON l.pool_id = p.id AND l.short_name = 'LKM'
JOIN LATERAL (SELECT y.tower_id FROM pl_inventory_internal y WHERE y.tower_id IS NOT NULL ORDER BY y.id LIMIT 1) x ON true
WHERE p.code = 'DEMO';

INSERT INTO pl_inventory_internal_charges (internal_id, charge_name, amount)
SELECT t.id, v.name, v.amount
FROM pl_inventory_internal t
JOIN pl_inventory i ON i.id = t.inventory_id AND i.ctrl_num IN (4410, 4440, 4470, 4901)
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
CROSS JOIN (VALUES ('Tow', 95.00), ('Fuel surcharge', 12.50)) AS v (name, amount);

-- Tow calls: one of last month, cleared, its tow and storage paid; storage still owed on one of
-- this month's.
INSERT INTO pl_tow_call (pool_id, vendor_id, call_type, call_desc, requested_by, received_by, received_date,
                         created_date, cleared_date, closed_date)
SELECT p.id, c.id, 'Tow', 'Private property tow', 'Front desk', 'clerk', m.first + interval '10 days 8 hours',
       m.first + interval '10 days 8 hours', m.first + interval '10 days 12 hours', m.first + interval '14 days'
FROM pl_pool p
JOIN pl_company c ON c.code = 'GCA' AND c.is_vendor = 1
CROSS JOIN (SELECT date_trunc('month', sysdate()) - interval '1 month' AS first) m
WHERE p.code = 'DEMO';

INSERT INTO pl_tow_call_details (tow_call_id, created_date, year, make, model, color, pickup_city, pickup_state,
                                 intow_date, arrived_date, cleared_date, invoice_num, invoice_date)
SELECT t.id, t.received_date, 2014, 'JEEP', 'CHEROKEE', 'GREEN', 'Bartow', 'FL', t.received_date + interval '30 minutes',
       t.received_date + interval '75 minutes', t.received_date + interval '3 hours', 'TC-5101', t.received_date
FROM pl_tow_call t JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO'
WHERE t.call_desc = 'Private property tow';

INSERT INTO pl_tow_call_charges (tow_call_detail_id, charge_name, charge_type, the_date, amount, paid, paid_date)
SELECT d.id, v.name, v.type, t.received_date + interval '3 hours', v.amount, v.paid,
       CASE WHEN v.paid = 1 THEN t.received_date + interval '4 days' END
FROM pl_tow_call t
JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO'
JOIN pl_tow_call_details d ON d.tow_call_id = t.id
CROSS JOIN (VALUES ('Tow', 'Flat Rate', 145.00, 1), ('Storage 4 days', 'Storage', 100.00, 1)) AS v (name, type, amount, paid)
WHERE t.call_desc = 'Private property tow';

INSERT INTO pl_tow_call_payments (tow_call_detail_id, the_date, payment_type_id, num, amount, description, pool_id)
SELECT d.id, t.received_date + interval '4 days', 2, '6120', 245.00, 'Tow and storage', p.id
FROM pl_tow_call t
JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO'
JOIN pl_tow_call_details d ON d.tow_call_id = t.id
WHERE t.call_desc = 'Private property tow';

-- A call of this month (received today, whatever the day of the month), cleared, its storage owed.
INSERT INTO pl_tow_call (pool_id, vendor_id, call_type, call_desc, requested_by, received_by, received_date,
                         created_date, cleared_date)
SELECT p.id, c.id, 'Tow', 'Impound from the lot', 'Front desk', 'clerk', trunc(sysdate()), trunc(sysdate()),
       trunc(sysdate()) + interval '1 minute'
FROM pl_pool p
JOIN pl_company c ON c.code = 'GCA' AND c.is_vendor = 1
WHERE p.code = 'DEMO';

INSERT INTO pl_tow_call_details (tow_call_id, created_date, year, make, model, color, pickup_city, pickup_state,
                                 intow_date, arrived_date, cleared_date)
SELECT t.id, t.received_date, 2016, 'NISSAN', 'ALTIMA', 'SILVER', 'Lakeland', 'FL', t.received_date, t.received_date,
       t.cleared_date
FROM pl_tow_call t JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO'
WHERE t.call_desc = 'Impound from the lot';

INSERT INTO pl_tow_call_charges (tow_call_detail_id, charge_name, charge_type, the_date, amount, paid)
SELECT d.id, 'Storage 2 days', 'Storage', t.received_date, 50.00, 0
FROM pl_tow_call t
JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO'
JOIN pl_tow_call_details d ON d.tow_call_id = t.id
WHERE t.call_desc = 'Impound from the lot';

-- On-account changes of last month: Ridgeline paid 400.00 in at the counter, a cash row on a
-- completed receipt of its own ("Paid On Account"), and its balance holds it.
CREATE TEMP TABLE demo_paid_in ON COMMIT DROP AS
SELECT nextval('seq_pl_buyer_payment_receipt') AS receipt_id, c.id AS company_id, p.id AS pool_id,
       date_trunc('month', sysdate()) - interval '1 month' + interval '15 days 11 hours' AS the_date,
       (SELECT u.id FROM app_users u WHERE u.username = 'clerk' AND u.logindomain = 'DEMO') AS user_id,
       (SELECT o.id FROM pl_orgbox o WHERE o.company_id = c.id AND o.type = 6 ORDER BY o.id LIMIT 1) AS bidder_id,
       400.00 AS amount, 'Deposit for the next sale' AS text
FROM pl_company c JOIN pl_pool p ON p.code = 'DEMO' WHERE c.code = '5002' AND c.is_buyer = 1;

INSERT INTO pl_buyer_payment_receipt (id, filing_id, name, is_draft, the_date, pool_id, user_id, vendor_company_id, buyer_id,
                                      buyer_company_id, complex, till_number, receipt_done)
SELECT d.receipt_id, 0, 'Paid On Account', 0, trunc(d.the_date), d.pool_id, d.user_id, 0, d.bidder_id, d.company_id, 2, 0, 1
FROM demo_paid_in d;

INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, receipt_id, fp_company_id, company_id,
                              orgbox_id, vendor_or_buyer, type, pool_id, user_id, complex, auto, till_number)
SELECT 0, d.amount, d.text, trunc(d.the_date), 1, d.receipt_id, 0, d.company_id, d.bidder_id, 'BUYER', 0, d.pool_id, d.user_id, 0, 0, 0
FROM demo_paid_in d;

INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text, receipt_id, pool_id)
SELECT d.company_id, d.the_date, d.user_id, d.amount, d.text, d.receipt_id, d.pool_id FROM demo_paid_in d;

UPDATE pl_company c SET on_account = nvl(c.on_account, 0) + d.amount FROM demo_paid_in d WHERE c.id = d.company_id;
