-- Demo: invoices waiting for the accounting package (the "QuickBooks Sync..." of the tow tabs):
-- three settled vehicles that left the lot today and are closed, towed in on one call (one with three charges,
-- one naming no account, and a vendor payment out besides the one in; one with a single charge;
-- one sent before), a cleared tow-call item of no vehicle, and the data source and money account
-- the administrator and the clerk send with.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id, adjuster_id,
                          created_date, call_date, pickup_date, moved_to_lot_date, offlot_date, closed_date, fin_result, license_plate_num,
                          license_plate_state, action_pending, not_vehicle, web_created)
SELECT p.id, p.ctrl_num + v.n, v.claim_num, v.vin, v.year, v.make, v.model, v.color, l.id,
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 3),
       trunc(sysdate()) - interval '20 days', trunc(sysdate()) - interval '20 days', trunc(sysdate()) - interval '19 days',
       trunc(sysdate()) - interval '19 days', trunc(sysdate()) + interval '9 hours', trunc(sysdate()) + interval '9 hours', 0,
       v.plate, 'FL', 0, 0, 0
FROM (VALUES
    (1, 'QB-6101', '2T1BURHE5FC701234', 2015, 'TOYOTA', 'COROLLA', 'SILVER', 'QBA101'),
    (2, 'QB-6102', '1FADP3F20FL702345', 2015, 'FORD', 'FOCUS', 'BLUE', 'QBA102'),
    (3, 'QB-6103', '3N1AB7AP6FY703456', 2015, 'NISSAN', 'SENTRA', 'WHITE', 'QBA103')
) AS v (n, claim_num, vin, year, make, model, color, plate)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_location l ON l.pool_id = p.id AND l.short_name = 'LKM';

-- The pool's last stock number is the third of them (other demo vehicles carry numbers of
-- their own far above it).
UPDATE pl_pool p SET ctrl_num = ctrl_num + 3 WHERE p.code = 'DEMO';

INSERT INTO pl_tow_call (pool_id, vendor_id, call_type, call_desc, requested_by, received_by, received_date,
                         created_date_local, cleared_date)
SELECT p.id, c.id, 'Impound', 'Accounting exchange', 'Gulf Coast Auto Insurance', 'storage', trunc(sysdate()) - 20,
       trunc(sysdate()) - 20, trunc(sysdate()) + interval '8 hours'
FROM pl_pool p
JOIN pl_company c ON c.code = 'GCA' AND c.is_vendor = 1
WHERE p.code = 'DEMO';

-- The vehicles' items; the third went to the package before.
INSERT INTO pl_tow_call_details (tow_call_id, inventory_id, year, make, model, color, vin, invoice_date, payee_name, qb_invoice_id)
SELECT t.id, i.id, i.year, i.make, i.model, i.color, i.vin, trunc(sysdate()), 'Gulf Coast Auto Insurance',
       CASE WHEN i.claim_num = 'QB-6103' THEN 'INV-DEMO-0901' END
FROM pl_inventory i
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
JOIN pl_tow_call t ON t.pool_id = p.id AND t.call_desc = 'Accounting exchange'
WHERE i.claim_num LIKE 'QB-61__';

-- An item of the call without a vehicle: a winch-out paid on the spot.
INSERT INTO pl_tow_call_details (tow_call_id, inventory_id, year, make, model, color, vin, cleared_date, invoice_num, payee_name)
SELECT t.id, NULL, 2012, 'DODGE', 'RAM 1500', 'BLACK', '1C6RD7KT4CS704567', trunc(sysdate()) + interval '8 hours',
       'WINCH-2201', 'Gulf Coast Auto Insurance'
FROM pl_tow_call t
JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO'
WHERE t.call_desc = 'Accounting exchange';

INSERT INTO pl_tow_call_charges (tow_call_detail_id, charge_name, notes, the_date, amount)
SELECT d.id, v.name, v.notes, trunc(sysdate()) + interval '8 hours', v.amount
FROM (VALUES ('Winch', 'Ditch recovery', 45.00), ('Labor', NULL, 30.00)) AS v (name, notes, amount)
JOIN pl_tow_call_details d ON d.invoice_num = 'WINCH-2201'
JOIN pl_tow_call t ON t.id = d.tow_call_id AND t.call_desc = 'Accounting exchange'
JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO';

INSERT INTO pl_tow_call_payments (tow_call_detail_id, the_date, payment_type_id, num, amount, description, pool_id)
SELECT d.id, trunc(sysdate()) + interval '8 hours', 1, '', 75.00, 'Paid at the scene', p.id
FROM pl_tow_call_details d
JOIN pl_tow_call t ON t.id = d.tow_call_id AND t.call_desc = 'Accounting exchange'
JOIN pl_pool p ON p.id = t.pool_id AND p.code = 'DEMO'
WHERE d.invoice_num = 'WINCH-2201';

-- The vehicles' charges: an income account, a charge name only, and neither.
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, income_acct, comments, amount, charge_date)
SELECT i.id, v.type, v.name, v.acct, v.comments, v.amount, trunc(sysdate()) - interval '19 days' + v.hour * interval '1 hour'
FROM (VALUES
    ('QB-6101', 50, 'Towing', '4010 Tow Income', 'Tow to yard', 125.00, 1),
    ('QB-6101', 6, 'Storage', NULL, '19 days', 60.00, 2),
    ('QB-6101', 6, ' ', NULL, NULL, 15.00, 3),
    ('QB-6102', 6, 'Storage', NULL, NULL, 80.00, 1),
    ('QB-6103', 6, 'Storage', NULL, NULL, 40.00, 1)
) AS v (claim_num, type, name, acct, comments, amount, hour)
JOIN pl_inventory i ON i.claim_num = v.claim_num
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO';

-- The vendor's advance prepaids, paid in cash at the release (so the check registers keep their
-- own demo checks); on the first vehicle a refund by check besides.
INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, type, num, payment_type_id)
SELECT i.id, p.id, v.incoming, v.amount, v.description, trunc(sysdate()) - interval '2 days', 2, v.num, v.kind
FROM (VALUES
    ('QB-6101', 1, 250.00, 'Release fee', '5521', 1),
    ('QB-6101', 0, 50.00, 'Overpayment refund', '5522', 2),
    ('QB-6102', 1, 80.00, 'Release fee', '5530', 1),
    ('QB-6103', 1, 40.00, 'Release fee', '5540', 1)
) AS v (claim_num, incoming, amount, description, num, kind)
JOIN pl_inventory i ON i.claim_num = v.claim_num
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO';

INSERT INTO app_user_settings (app_name, user_name, domain_name, tab_name, value_name, value) VALUES
    ('ZELTO', 'ADMIN', 'DEMO', NULL, 'QB_ODBC_DATABASE', 'QB'),
    ('ZELTO', 'ADMIN', 'DEMO', NULL, 'QB_MONEY_ACCOUNT', 'CASH & CASH EQUIVALENTS'),
    ('ZELTO', 'CLERK', 'DEMO', NULL, 'QB_ODBC_DATABASE', 'QB'),
    ('ZELTO', 'CLERK', 'DEMO', NULL, 'QB_MONEY_ACCOUNT', 'CASH & CASH EQUIVALENTS');
