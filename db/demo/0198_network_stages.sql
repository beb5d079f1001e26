-- Demo: network vehicles at every stage. The west pool hands four more vehicles to the lakeland
-- pool: accepted, released, dispatched, and picked up with its local copy in the lakeland pool
-- (beside the one not accepted yet and the one picked up without a copy that the first network
-- demo hands over). The lakeland pool has sold three of its Orlando network-yard vehicles to the
-- network in a past network sale: one whose proceeds check came with the sale (settled), one
-- whose proceeds are still due, and one sold at a loss that it still has to pay.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Stock numbers follow each pool's counter. Each row: pool, yard, claim, VIN, year, make, model, colour, days since the call, stage
-- (A accepted, R released, D dispatched, P picked up, L the local copy of NW-24-300104,
-- S sold to the network), to pool.
WITH v (pool, yard, claim, vin, yr, make, model, color, age, st, dest) AS (VALUES
    ('DEMOW', 'TPA', 'NW-24-300101', '1FA6P8TH5J5300101', 2018, 'FORD', 'MUSTANG', 'RED', 2, 'A', 'DEMO'),
    ('DEMOW', 'TPA', 'NW-24-300102', '2T1BURHE1JC300102', 2018, 'TOYOTA', 'COROLLA', 'WHITE', 4, 'R', 'DEMO'),
    ('DEMOW', 'BRN', 'NW-24-300103', '3KPFK4A73JE300103', 2018, 'KIA', 'FORTE', 'SILVER', 6, 'D', 'DEMO'),
    ('DEMOW', 'BRN', 'NW-24-300104', '1N4AL3AP9JC300104', 2018, 'NISSAN', 'ALTIMA', 'BLUE', 9, 'P', 'DEMO'),
    ('DEMO', 'LKM', 'NW-24-300104', '1N4AL3AP9JC300104', 2018, 'NISSAN', 'ALTIMA', 'BLUE', 5, 'L', NULL),
    ('DEMO', 'ORL', 'NW-24-300201', '1G1ZD5ST4JF300201', 2018, 'CHEVROLET', 'MALIBU', 'GRAY', 50, 'S', 'DEMOW'),
    ('DEMO', 'ORL', 'NW-24-300202', '5NPD84LF6JH300202', 2018, 'HYUNDAI', 'ELANTRA', 'BLACK', 53, 'S', 'DEMOW'),
    ('DEMO', 'ORL', 'NW-24-300203', 'JM1BN1V77J1300203', 2018, 'MAZDA', 'MAZDA3', 'RED', 57, 'S', 'DEMOW')
), numbered AS (
    SELECT v.*, p.id AS pool_id, l.id AS location_id, d.id AS dest_id,
           nvl(p.ctrl_num, 0) + row_number() OVER (PARTITION BY v.pool ORDER BY v.claim, v.st) AS ctrl_num
    FROM v
    JOIN pl_pool p ON p.code = v.pool
    JOIN pl_location l ON l.pool_id = p.id AND l.short_name = v.yard
    LEFT JOIN pl_pool d ON d.code = v.dest
)
INSERT INTO pl_inventory (pool_id, ctrl_num, alt_stock_num, claim_num, vin, year, make, model, color, location_id,
                          filing_id, adjuster_id, created_date, call_date, loss_date, accepted, accepted_date,
                          release_date, dispatch_date, dispatch_driver, pickup_date, moved_to_lot_date, action_pending,
                          needs_attention, internal_status, insured, location_city, location_state, location_zip,
                          dovrel_pool_id, dovrel_locked, network_vehicle, readyforsale, mileage_current, acv, minimum_bid)
SELECT n.pool_id, n.ctrl_num, 'N' || n.ctrl_num, n.claim, n.vin, n.yr, n.make, n.model, n.color, n.location_id,
       CASE WHEN n.st = 'S' THEN 3 ELSE 1 END, CASE WHEN n.st = 'S' THEN 4 ELSE 2 END,
       trunc(sysdate()) - n.age + interval '9 hours', trunc(sysdate()) - n.age + interval '9 hours',
       trunc(sysdate()) - n.age - 2, 1, trunc(sysdate()) - n.age + interval '11 hours',
       CASE WHEN n.st <> 'A' THEN trunc(sysdate()) - n.age + 1 END,
       CASE WHEN n.st NOT IN ('A', 'R') THEN trunc(sysdate()) - n.age + 1 + interval '13 hours' END,
       CASE WHEN n.st NOT IN ('A', 'R') THEN 'Bay Area Towing' END,
       CASE WHEN n.st IN ('P', 'L', 'S') THEN trunc(sysdate()) - n.age + 2 + interval '10 hours' END,
       CASE WHEN n.st IN ('P', 'L', 'S') THEN trunc(sysdate()) - n.age + 2 + interval '12 hours' END,
       1, 0,
       CASE n.st WHEN 'A' THEN 'Network - Accepted' WHEN 'R' THEN 'Network - Released' WHEN 'D' THEN 'Network - Dispatched'
                 WHEN 'P' THEN 'Network - Picked Up' WHEN 'L' THEN 'Network - Local Copy' ELSE 'Network - Sold' END,
       'Network Demo ' || n.st, CASE WHEN n.pool = 'DEMO' THEN 'Lakeland' ELSE 'Tampa' END, 'FL',
       CASE WHEN n.pool = 'DEMO' THEN '33801' ELSE '33602' END,
       n.dest_id, CASE WHEN n.dest_id IS NOT NULL THEN 1 END, CASE WHEN n.dest_id IS NOT NULL OR n.st = 'L' THEN 1 ELSE 0 END,
       CASE WHEN n.st IN ('P', 'L') THEN 1 ELSE 0 END, (40000 + n.age * 1000)::text, 6000 + n.age * 100, 1500
FROM numbered n;

-- The pools' stock-number counters move past the new vehicles.
UPDATE pl_pool p SET ctrl_num = nvl(p.ctrl_num, 0) + (SELECT count(*) FROM pl_inventory i
                                                      WHERE i.pool_id = p.id AND i.claim_num LIKE 'NW-24-3%')
WHERE p.code IN ('DEMO', 'DEMOW');

-- The picked-up vehicle and its local copy in the lakeland pool, linked both ways.
UPDATE pl_inventory o SET dovrel_inventory_id = c.id
FROM pl_inventory c
WHERE o.claim_num = 'NW-24-300104' AND c.claim_num = 'NW-24-300104' AND o.dovrel_pool_id = c.pool_id;
UPDATE pl_inventory c SET dovrel_inventory_id = o.id
FROM pl_inventory o
WHERE o.claim_num = 'NW-24-300104' AND c.claim_num = 'NW-24-300104' AND o.dovrel_pool_id = c.pool_id;

-- The vehicles sold to the network carry their advance charges; one had network advance
-- charges prepaid.
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, 5, 'Advance Tow', v.amount, i.pickup_date
FROM (VALUES ('NW-24-300201', 350.00), ('NW-24-300202', 400.00), ('NW-24-300203', 525.50)) AS v (claim, amount)
JOIN pl_inventory i ON i.claim_num = v.claim AND i.dovrel_pool_id IS NOT NULL;
INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, type, manually_entered,
                               payment_type_id)
SELECT i.id, i.pool_id, 1, 75.00, 'Network Advance Charges Prepaid', trunc(i.pickup_date), 12, i.pickup_date, 2
FROM pl_inventory i WHERE i.claim_num = 'NW-24-300202' AND i.dovrel_pool_id IS NOT NULL;

-- The past network sale of the lakeland pool and the three sales in it, as selling to the
-- network records them: the vehicle joins the sale line, then is sold to the network buyer at
-- what the network pool paid (the auction vehicle's trigger puts the sale on the vehicle). The
-- network pool paid on the day; the vendor's side of these sales is billed by hand, as the
-- network results are settled through the network payments.
INSERT INTO pl_auction (pool_id, code, the_date, type, location_id)
SELECT p.id, 'NET-' || to_char(trunc(sysdate()) - 40, 'MMDD'), trunc(sysdate()) - 40, 'NETWORK SALE', -22
FROM pl_pool p WHERE p.code = 'DEMO';
INSERT INTO pl_auction_sale_line (auction_id, sale_line_id)
SELECT a.id, (SELECT min(s.id) FROM pl_sale_line s WHERE s.pool_id = p.id)
FROM pl_auction a JOIN pl_pool p ON p.id = a.pool_id
WHERE p.code = 'DEMO' AND a.type = 'NETWORK SALE' AND a.the_date = trunc(sysdate()) - 40;
INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order)
SELECT asl.auction_id, i.id, asl.sale_line_id, row_number() OVER (ORDER BY i.ctrl_num)
FROM pl_inventory i
JOIN pl_auction a ON a.pool_id = i.pool_id AND a.type = 'NETWORK SALE' AND a.the_date = trunc(sysdate()) - 40
JOIN pl_auction_sale_line asl ON asl.auction_id = a.id
WHERE i.claim_num IN ('NW-24-300201', 'NW-24-300202', 'NW-24-300203') AND i.dovrel_pool_id IS NOT NULL;
UPDATE pl_inventory i SET auction_id = ai.auction_id
FROM pl_auction_inventory ai JOIN pl_auction a ON a.id = ai.auction_id AND a.type = 'NETWORK SALE'
WHERE ai.inventory_id = i.id AND i.claim_num IN ('NW-24-300201', 'NW-24-300202', 'NW-24-300203');
UPDATE pl_auction_inventory ai
SET is_sold = 1, is_paid = 1, bid_amount = v.paid, sale_amount = v.paid, buyer_fee = 0,
    entered_date = a.the_date + interval '15 hours',
    buyer_id = (SELECT o.id FROM vw_pl_buyer_orgbox o WHERE o.domain_id = p.buyer_domain_id AND o.company_type_id = 2
                ORDER BY o.id LIMIT 1)
FROM (VALUES ('NW-24-300201', 2400.00), ('NW-24-300202', 1800.00), ('NW-24-300203', 300.00)) AS v (claim, paid),
     pl_inventory i, pl_auction a, pl_pool p
WHERE i.claim_num = v.claim AND i.dovrel_pool_id IS NOT NULL AND ai.inventory_id = i.id AND a.id = ai.auction_id
  AND p.id = a.pool_id;

UPDATE pl_inventory i SET paid_date = i.sale_date + interval '16 hours', manually_billed = 1
WHERE i.claim_num IN ('NW-24-300201', 'NW-24-300202', 'NW-24-300203') AND i.dovrel_pool_id IS NOT NULL;

-- The proceeds check that came with the first sale: 2,400 less 350 of advance charges.
INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, the_date, num, type, description, manually_entered,
                               pool_id, user_id)
SELECT i.id, 1, 2050.00, trunc(i.sale_date), 70411, 11, 'Proceed Check From Network Pool', i.sale_date + interval '16 hours',
       i.pool_id, 1
FROM pl_inventory i WHERE i.claim_num = 'NW-24-300201' AND i.dovrel_pool_id IS NOT NULL;
