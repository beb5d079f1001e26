-- Demo: vehicles towed in through the pool's tow calls and kept in storage: one balanced and
-- picked up long ago (ready for a lien), one with a balance, one held for the police, one with
-- its lien started and one cleared and moved off the yard.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id, adjuster_id,
                          created_date, call_date, pickup_date, moved_to_lot_date, offlot_date, fin_result, lien_start_date,
                          lien_clear_date, police_report_num, police_officer, police_hold_reason, license_plate_num,
                          license_plate_state, action_pending, not_vehicle, web_created)
SELECT p.id, p.ctrl_num + v.n, v.claim_num, v.vin, v.year, v.make, v.model, v.color, l.id,
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 3),
       trunc(sysdate()) - v.days * interval '1 day', trunc(sysdate()) - v.days * interval '1 day',
       trunc(sysdate()) - v.days * interval '1 day', trunc(sysdate()) - v.days * interval '1 day',
       CASE WHEN v.off THEN trunc(sysdate()) - interval '1 day' END, v.balance,
       CASE WHEN v.lien >= 1 THEN trunc(sysdate()) - interval '20 days' END,
       CASE WHEN v.lien = 2 THEN trunc(sysdate()) - interval '2 days' END,
       v.report, v.officer, v.reason, v.plate, 'FL', 1, 0, 0
FROM (VALUES
    (1, 'TC-5101', '1G1PC5SB2E7645678', 2014, 'CHEVROLET', 'CRUZE', 'RED', 45, 0.00, 0, false, NULL, NULL, NULL, 'JKL123'),
    (2, 'TC-5102', '5FNRL5H61FB656789', 2015, 'HONDA', 'ODYSSEY', 'GRAY', 12, 385.00, 0, false, NULL, NULL, NULL, 'MNP456'),
    (3, 'TC-5103', '1C4PJMCS3EW667890', 2014, 'JEEP', 'CHEROKEE', 'GREEN', 5, 0.00, 0, false, 'PD-26-3381', 'Sgt. Ellis',
     'Evidence', 'QRS789'),
    (4, 'TC-5104', 'WBA3A5C51DF678901', 2013, 'BMW', '328I', 'BLACK', 70, 910.00, 1, false, NULL, NULL, NULL, 'TUV012'),
    (5, 'TC-5105', 'KMHD84LF7HU689012', 2017, 'HYUNDAI', 'ELANTRA', 'WHITE', 90, 0.00, 2, true, NULL, NULL, NULL, 'WXY345')
) AS v (n, claim_num, vin, year, make, model, color, days, balance, lien, off, report, officer, reason, plate)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_location l ON l.pool_id = p.id AND l.short_name = 'LKM';

-- The stored vehicles came in on a call of their own, so the calls of the towing desk's demo
-- keep their items.
INSERT INTO pl_tow_call (pool_id, vendor_id, call_type, call_desc, requested_by, received_by, received_date,
                         created_date_local, cleared_date)
SELECT p.id, c.id, 'Impound', 'Stored vehicles', 'Gulf Coast Auto Insurance', 'storage', sysdate() - 90, sysdate() - 90,
       sysdate() - 89
FROM pl_pool p
JOIN pl_company c ON c.code = 'GCA' AND c.is_vendor = 1
WHERE p.code = 'DEMO';

INSERT INTO pl_tow_call_details (tow_call_id, inventory_id, year, make, model, vin, police_require_release, invoice_num,
                                 invoice_date, payee_name)
SELECT (SELECT max(t.id) FROM pl_tow_call t WHERE t.pool_id = i.pool_id AND t.call_desc = 'Stored vehicles'), i.id, i.year, i.make, i.model, i.vin,
       CASE WHEN i.police_report_num IS NOT NULL THEN 1 ELSE 0 END, 'INV-' || i.ctrl_num, trunc(sysdate()),
       'Gulf Coast Auto Insurance'
FROM pl_inventory i
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
WHERE i.claim_num LIKE 'TC-51__';

INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount)
SELECT i.id, 0, 'Storage', i.fin_result
FROM pl_inventory i
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
WHERE i.claim_num LIKE 'TC-51__' AND i.fin_result <> 0;

UPDATE pl_pool p
SET ctrl_num = (SELECT max(i.ctrl_num) FROM pl_inventory i WHERE i.pool_id = p.id)
WHERE p.code = 'DEMO';
