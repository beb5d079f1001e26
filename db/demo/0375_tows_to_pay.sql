-- Demo: open tows of pool DEMO for the next towing-company payment and yard reimbursement runs
-- (no run of its own: the runs of the earlier demo stay the newest). Polk County Towing brought
-- stocks 1021 and 1041 in, the last one only today, so that a run with the default end date
-- (yesterday) leaves it for the next one, and moved stock 1039 to the Orlando network yard for a
-- dealer preview and back; Bay Towing & Recovery brought stock 1022 in yesterday. Stock 1039 was
-- sold from Lakeland, so its relocation to Orlando is Lakeland's to reimburse.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_inventory_internal (inventory_id, type_id, request_date, pickup_date, delivery_date, source_yard_id,
                                   dest_yard_id, tower_id, comments)
SELECT i.id, v.type_id, trunc(sysdate()) - (v.days + 1) * interval '1 day',
       trunc(sysdate()) - v.days * interval '1 day' + interval '8 hours',
       trunc(sysdate()) - v.days * interval '1 day' + interval '11 hours',
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = v.source),
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = v.dest),
       (SELECT c.id FROM pl_company c WHERE c.code = v.tower AND c.name = v.tower_name), v.comments
FROM (VALUES
    (1021, 1, 4, NULL, 'LKM', 'T01', 'Polk County Towing', 'Tow in from the insured''s office'),
    (1039, 2, 5, 'LKM', 'ORL', 'T01', 'Polk County Towing', 'Move to Orlando for the network dealer preview'),
    (1022, 1, 1, NULL, 'LKM', 'BTR', 'Bay Towing & Recovery', 'Tow in from the collision center'),
    (1041, 1, 0, NULL, 'LKM', 'T01', 'Polk County Towing', 'Tow in from the claimant''s street')
) AS v (ctrl_num, type_id, days, source, dest, tower, tower_name, comments)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num;

INSERT INTO pl_inventory_internal_charges (internal_id, charge_name, amount, internal_account, internal_account_class)
SELECT r.id, v.charge_name, v.amount, 'Towing Expense', 'Yard Operations'
FROM (VALUES
    (1021, 'Tow in', 85.00),
    (1039, 'Relocation', 60.00),
    (1022, 'Tow in', 110.00),
    (1022, 'Waiting time', 20.00),
    (1041, 'Tow in', 95.00)
) AS v (ctrl_num, charge_name, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_inventory_internal r ON r.inventory_id = i.id AND r.paid_payment_id IS NULL AND r.reimbursment_payment_id IS NULL;
