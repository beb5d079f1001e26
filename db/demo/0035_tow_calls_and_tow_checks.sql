-- Demo: a tow call of Gulf Coast Auto Insurance nine days ago, one flatbed towing two cars: the
-- insured's Malibu, kept on the Plant City yard as stock 1004 and billed for its storage, and a
-- Civic taken to the owner's body shop, partly paid at the scene. The tows of the pool's own
-- vehicles were paid two days ago to two towing companies (checks 5001 and 5002), and the
-- Plant City yard was reimbursed yesterday for the tow in of stock 1001 (check 5003); one tow
-- delivered two days ago waits for the next run.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_tow_call (pool_id, vendor_id, call_type, call_desc, requested_by, contact_phone, received_by,
                         received_date, created_date_local, cleared_date)
SELECT p.id, c.id, 'Accident', 'Two-car collision on I-4 eastbound at exit 21, both cars not drivable',
       'Owen Castellanos', '(305) 555-0102', 'clerk',
       trunc(sysdate()) - interval '9 days' + interval '7 hours 40 minutes',
       trunc(sysdate()) - interval '9 days' + interval '7 hours 40 minutes',
       trunc(sysdate()) - interval '9 days' + interval '11 hours 5 minutes'
FROM pl_pool p
JOIN pl_company c ON c.code = 'GCA' AND c.is_vendor = 1
WHERE p.code = 'DEMO';

INSERT INTO pl_tow_call_trucks (tow_call_id, dispatch_truck, dispatch_driver, dispatch_date, enroute_date,
                                onscene_date, cleared_date)
SELECT t.id, 'Flatbed 2', 'Ray Jennings', t.received_date + interval '5 minutes',
       t.received_date + interval '10 minutes', t.received_date + interval '45 minutes',
       t.received_date + interval '3 hours 20 minutes'
FROM pl_tow_call t
JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO';

INSERT INTO pl_tow_call_details (tow_call_id, inventory_id, year, make, model, color, body_type, vin,
                                 license_plate_num, license_plate_state, tow_position,
                                 pickup_name, pickup_address_1, pickup_city, pickup_state, pickup_zip, pickup_mileage,
                                 pickup_tow_call_truck_id, delivery_name, delivery_address1, delivery_city,
                                 delivery_state, delivery_zip, delivery_mileage, intow_date, arrived_date,
                                 cleared_date, tow_miles, tow_time_hours, tow_time_mins, owner_name, owner_phone,
                                 owner_claim_num, owner_dol, invoice_orgbox_id, payee_name, payee_address, payee_city,
                                 payee_state, payee_zip, invoice_num, invoice_date)
SELECT t.id, (SELECT i.id FROM pl_inventory i WHERE i.pool_id = p.id AND i.ctrl_num = v.stock),
       v.year, v.make, v.model, v.color, v.body, v.vin, v.plate, 'FL', v.position,
       'I-4 eastbound, exit 21', 'I-4 at County Line Rd', 'Lakeland', 'FL', '33811', v.odometer, k.id,
       v.delivery_name, v.delivery_address, v.delivery_city, 'FL', v.delivery_zip, v.odometer + v.miles,
       t.received_date + interval '1 hour', t.received_date + interval '2 hours' + v.later * interval '1 minute',
       t.received_date + interval '3 hours', v.miles, NULL, NULL, v.owner, v.owner_phone, v.claim,
       trunc(sysdate()) - interval '9 days',
       CASE WHEN v.billed THEN o.id END, CASE WHEN v.billed THEN o.name END, CASE WHEN v.billed THEN o.address1 END,
       CASE WHEN v.billed THEN o.city END, CASE WHEN v.billed THEN o.state END, CASE WHEN v.billed THEN o.zip END,
       v.invoice_num, t.received_date + interval '1 day'
FROM (VALUES
    (1004, 2019, 'CHEVROLET', 'MALIBU', 'BLACK', 'Sedan', '1G1ZD5ST6KF134567', 'JKT 4412', 'Deck',
     'Plant City Yard', '410 Industrial Park Rd', 'Plant City', '33563', 12, 58233, 'Alicia Moreno', '(863) 555-0187',
     'GC-88391', true, 'TC-1004', 0),
    (NULL, 2014, 'HONDA', 'CIVIC', 'GRAY', 'Coupe', '2HGFG3B54EH512345', 'LPX 2208', 'Wheel lift',
     'Ridge Collision Center', '3520 US Hwy 98 N', 'Lakeland', '33809', 7, 131072, 'Terrence Boyd', '(863) 555-0163',
     'GC-88392', false, NULL, 25)
) AS v (stock, year, make, model, color, body, vin, plate, position, delivery_name, delivery_address,
        delivery_city, delivery_zip, miles, odometer, owner, owner_phone, claim, billed, invoice_num, later)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_tow_call t ON t.pool_id = p.id
JOIN pl_tow_call_trucks k ON k.tow_call_id = t.id
JOIN pl_company c ON c.code = 'GCA' AND c.is_vendor = 1
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 1
ORDER BY v.stock NULLS LAST;

-- The Malibu's charges count as paid since it moved into the inventory; the Civic's owner paid
-- part at the scene.
INSERT INTO pl_tow_call_charges (tow_call_detail_id, tow_call_truck_id, charge_name, charge_type, the_date, amount,
                                 fixed_amount, step_unit, step_size, rate, rate_unit, koeff, delta_miles, delta_hours,
                                 delta_mins, paid, payment_type, paid_date)
SELECT d.id, d.pickup_tow_call_truck_id, v.name, v.kind, d.cleared_date, v.amount, v.fixed, v.unit, v.step, v.rate,
       v.unit, 1, v.miles, v.hours, v.mins,
       CASE WHEN d.inventory_id IS NOT NULL THEN 1 ELSE 0 END,
       CASE WHEN d.inventory_id IS NOT NULL THEN 'Moved To Inventory' END,
       CASE WHEN d.inventory_id IS NOT NULL THEN d.cleared_date END
FROM (VALUES
    ('MALIBU', 'Hook-up', 'Flat Rate', 95.00, 95.00, NULL, NULL, NULL, NULL, NULL, NULL),
    ('MALIBU', 'Mileage', 'Distance', 48.00, 0, 'Miles', 1, 4, 12, NULL, NULL),
    ('CIVIC', 'Hook-up', 'Flat Rate', 95.00, 95.00, NULL, NULL, NULL, NULL, NULL, NULL),
    ('CIVIC', 'Winching', 'Time', 62.50, 0, 'Minutes', 15, 125, NULL, 0, 30)
) AS v (model, name, kind, amount, fixed, unit, step, rate, miles, hours, mins)
JOIN pl_tow_call_details d ON d.model = v.model
JOIN pl_tow_call t ON t.id = d.tow_call_id
JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO';

INSERT INTO pl_tow_call_payments (tow_call_detail_id, the_date, payment_type_id, num, amount, description, pool_id,
                                  user_id)
SELECT d.id, trunc(d.cleared_date), 2, '1187', 50.00, 'Paid by the owner at the scene', p.id, u.id
FROM pl_tow_call_details d
JOIN pl_tow_call t ON t.id = d.tow_call_id
JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO'
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO'
WHERE d.model = 'CIVIC';

-- Stock 1004 on the Plant City yard: its storage and its tow in, and the owner's deposit.
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, v.charge_type_id, v.charge_name, v.amount, trunc(sysdate()) - v.days * interval '1 day'
FROM (VALUES
    (5, 'Tow in (tow call)', 143.00, 8),
    (6, 'Storage, 8 days at $25.00', 200.00, 0)
) AS v (charge_type_id, charge_name, amount, days)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1004;

INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, num, manually_entered,
                               user_id, payment_type_id)
SELECT i.id, p.id, 1, 100.00, 'Deposit from the owner', trunc(sysdate()) - interval '3 days', 'R-2210',
       trunc(sysdate()) - interval '3 days', u.id, 2
FROM pl_pool p
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1004
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO'
WHERE p.code = 'DEMO';

-- The second towing company.
INSERT INTO pl_company (domain_id, code, name, company_type_id, is_vendor, is_buyer, address, city, state, zip, phone)
SELECT d.id, 'T02', 'Bay Area Wreckers', (SELECT min(id) FROM pl_company_type WHERE upper(name) LIKE '%TOW%'), 0, 0,
       '5110 E Adamo Dr', 'Tampa', 'FL', '33619', '(813) 555-0166'
FROM pl_domain d
WHERE d.name = 'Demo Vendors';

-- The two runs: towing companies paid two days ago, the Plant City yard reimbursed yesterday.
INSERT INTO pl_adv_vendor_payment (pool_id, the_date, starting_check_num, user_id, towing, reimburse)
SELECT p.id, trunc(sysdate()) - v.days * interval '1 day' + interval '16 hours', v.first_check, u.id, v.towing,
       v.reimburse
FROM (VALUES (2, 5001, 1, NULL), (1, 5003, NULL, 1)) AS v (days, first_check, towing, reimburse)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO';

-- The pool's own tows in: each delivered, paid to its towing company by the towing run with the
-- check of that company, and stock 1001's (which came in at Plant City and was sold from
-- Lakeland) reimbursed to the Plant City yard. Stock 1005's waits for the next run.
INSERT INTO pl_inventory_internal (inventory_id, type_id, request_date, pickup_date, delivery_date, source_yard_id,
                                   dest_yard_id, tower_id, comments, paid_date, paid_document, paid_comments,
                                   paid_payment_id, reimbursment_date, reimbursment_document, reimbursment_comment,
                                   reimbursment_payment_id)
SELECT i.id, 1, trunc(sysdate()) - (v.days + 1) * interval '1 day', trunc(sysdate()) - v.days * interval '1 day',
       trunc(sysdate()) - v.days * interval '1 day' + interval '15 hours', NULL,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = v.yard),
       (SELECT c.id FROM pl_company c WHERE c.code = v.tower AND c.name = v.tower_name), v.comments,
       CASE WHEN v.check_num IS NOT NULL THEN tp.the_date END, v.check_num,
       CASE WHEN v.check_num IS NOT NULL THEN 'Paid by auto payment # ' || tp.id END,
       CASE WHEN v.check_num IS NOT NULL THEN tp.id END,
       CASE WHEN v.reimbursed IS NOT NULL THEN rp.the_date END, v.reimbursed,
       CASE WHEN v.reimbursed IS NOT NULL THEN 'Reimbursed by auto payment # ' || rp.id END,
       CASE WHEN v.reimbursed IS NOT NULL THEN rp.id END
FROM (VALUES
    (1001, 36, 'PCY', 'T01', 'Polk County Towing', 'Tow in from the insured''s driveway', '5001', '5003'),
    (1003, 18, 'LKM', 'T01', 'Polk County Towing', 'Tow in from the repair shop', '5001', NULL),
    (1002, 21, 'LKM', 'T02', 'Bay Area Wreckers', 'Tow in from the body shop', '5002', NULL),
    (1005, 2, 'LKM', 'T02', 'Bay Area Wreckers', 'Tow in from the claimant''s home', NULL, NULL)
) AS v (ctrl_num, days, yard, tower, tower_name, comments, check_num, reimbursed)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_adv_vendor_payment tp ON tp.pool_id = p.id AND tp.towing = 1
JOIN pl_adv_vendor_payment rp ON rp.pool_id = p.id AND rp.reimburse = 1;

INSERT INTO pl_inventory_internal_charges (internal_id, charge_name, amount, comments, internal_account,
                                           internal_account_class)
SELECT r.id, v.charge_name, v.amount, NULL, 'Towing Expense', 'Yard Operations'
FROM (VALUES
    (1001, 'Tow in', 95.00),
    (1003, 'Tow in', 135.00),
    (1003, 'Fuel surcharge', 15.00),
    (1002, 'Tow in', 165.00),
    (1005, 'Tow in', 120.00)
) AS v (ctrl_num, charge_name, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_inventory_internal r ON r.inventory_id = i.id AND r.type_id = 1;
