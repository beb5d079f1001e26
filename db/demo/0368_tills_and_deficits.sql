-- Demo: the tills of pool DEMO in every state and a vehicle for each kind of deficit. Besides the
-- buyer till closed and the floor plan and vendor tills open that the receipts use, the block
-- clerk's buyer till of today is closed and accepted, and the clerk's buyer till of yesterday too.
-- Stocks 3680 to 3686 of the Gulf Coast office: a return requested, a never-picked-up vehicle, an
-- abandonment with its application, a loss on sale the vendor has not paid, a floor plan sale the
-- finance company has not paid, a sale whose proceeds are still owed to the vendor, and a vehicle
-- whose vendor owes its towing.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_till (pool_id, user_id, the_date, closed, close_date, accepted_date, type)
SELECT p.id, u.id, trunc(sysdate()) + v.day * interval '1 day' + interval '10 hours', 1,
       trunc(sysdate()) + v.day * interval '1 day' + interval '16 hours',
       trunc(sysdate()) + v.day * interval '1 day' + interval '17 hours', 'BUYER'
FROM (VALUES ('blockclerk', 0), ('clerk', -1)) AS v (username, day)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN app_users u ON u.username = v.username AND u.logindomain = 'DEMO';

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, call_date, release_date, pickup_date, moved_to_lot_date, action_pending,
                          not_vehicle, web_created, return_request_date, never_pickedup, aband_vendor_date,
                          aband_application_date, fin_result, internal_status)
SELECT p.id, v.ctrl_num, v.claim_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1),
       trunc(sysdate()) - interval '60 days', trunc(sysdate()) - interval '60 days', trunc(sysdate()) - interval '58 days',
       CASE WHEN v.picked THEN trunc(sysdate()) - interval '55 days' END,
       CASE WHEN v.picked THEN trunc(sysdate()) - interval '55 days' END, 1, 0, 0,
       CASE WHEN v.kind = 'return' THEN trunc(sysdate()) - interval '20 days' END,
       CASE WHEN v.kind = 'npu' THEN 1 END,
       CASE WHEN v.kind = 'abandonment' THEN trunc(sysdate()) - interval '40 days' END,
       CASE WHEN v.kind = 'abandonment' THEN trunc(sysdate()) - interval '10 days' END,
       v.balance, v.status
FROM (VALUES
    (3680, 'GC-93680', '1HGCM82633A368001', 2012, 'HONDA', 'ACCORD', 'SILVER', 'return', true, -240.00, 'RETURN REQUESTED'),
    (3681, 'GC-93681', '1N4AL3AP8FC368102', 2015, 'NISSAN', 'ALTIMA', 'GRAY', 'npu', false, -95.00, 'NEVER PICKED UP'),
    (3682, 'GC-93682', '2FMDK3GC4BB368203', 2011, 'FORD', 'EDGE', 'RED', 'abandonment', true, -410.00, 'ABANDONED'),
    (3683, 'GC-93683', '5NPEB4AC1CH368304', 2012, 'HYUNDAI', 'SONATA', 'BLUE', 'los', true, -150.00, NULL),
    (3684, 'GC-93684', '1G1ZD5ST0JF368405', 2018, 'CHEVROLET', 'MALIBU', 'WHITE', 'floor plan', true, 0, NULL),
    (3685, 'GC-93685', 'JTDKN3DU6A0368506', 2010, 'TOYOTA', 'PRIUS', 'GREEN', 'owed', true, 620.00, NULL),
    (3686, 'GC-93686', '3VWDP7AJ5DM368607', 2013, 'VOLKSWAGEN', 'JETTA', 'BLACK', 'tow owed', true, -185.00, NULL)
) AS v (ctrl_num, claim_num, vin, year, make, model, color, kind, picked, balance, status)
JOIN pl_pool p ON p.code = 'DEMO';

-- Their tow and storage charges; the sold ones were sold a fortnight ago to the dismantler.
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, v.type, v.name, v.amount, trunc(sysdate()) - interval '50 days'
FROM (VALUES (3680, 5, 'Tow', 240.00), (3681, 5, 'Dry Run', 95.00), (3682, 5, 'Tow', 160.00), (3682, 6, 'Storage', 250.00),
             (3683, 5, 'Tow', 300.00), (3683, 6, 'Auction Fee', 150.00), (3684, 5, 'Tow', 180.00), (3685, 5, 'Tow', 180.00),
             (3686, 5, 'Tow', 185.00)) AS v (ctrl_num, type, name, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num;

UPDATE pl_inventory i
SET sale_date = trunc(sysdate()) - interval '14 days' + interval '11 hours', bid_amt = v.bid, bid_paid = v.bid,
    buyer_fee = v.fee, paid_date = trunc(sysdate()) - interval '13 days',
    buyer_id = (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
                WHERE c.code = '5002' AND c.is_buyer = 1 AND o.type = 6 AND o.is_company_owner = 1),
    fp_company_id = CASE WHEN v.ctrl_num = 3684 THEN (SELECT c.id FROM pl_company c WHERE c.code = 'FP1') END,
    fp_amount = CASE WHEN v.ctrl_num = 3684 THEN v.bid + v.fee END
FROM (VALUES (3683, 300.00, 75.00), (3684, 2400.00, 250.00), (3685, 800.00, 100.00)) AS v (ctrl_num, bid, fee)
JOIN pl_pool p ON p.code = 'DEMO'
WHERE i.pool_id = p.id AND i.ctrl_num = v.ctrl_num;

