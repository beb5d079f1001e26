-- Demo: vendors and buyers, sale lines with a buyer fee schedule, auctions (today's regular sale
-- and a direct sale today, so that the regular one becomes active at login), vehicles in every
-- stage, one of them sold, and bidders registered for today.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Vendors of the vendor domain with an office and a representative each.
INSERT INTO pl_company (domain_id, code, name, company_type_id, is_vendor, address, city, state, zip, phone)
SELECT d.id, v.code, v.name, (SELECT id FROM pl_company_type WHERE name = 'Insurance Company'), 1,
       v.address, v.city, 'FL', v.zip, v.phone
FROM (VALUES
    ('SMI', 'Sunshine Mutual Insurance', '200 Central Ave', 'Tampa', '33602', '(813) 555-0101'),
    ('GCA', 'Gulf Coast Auto Insurance', '55 Biscayne Plaza', 'Miami', '33101', '(305) 555-0102')
) AS v (code, name, address, city, zip, phone)
CROSS JOIN pl_domain d
WHERE d.name = 'Demo Vendors';

INSERT INTO pl_orgbox (company_id, type, name, address1, city, state, zip, phone, email)
SELECT c.id, v.type, v.name, c.address, c.city, c.state, c.zip, c.phone, v.email
FROM (VALUES
    ('SMI', 1, 'Sunshine Mutual - Tampa Claims Office', 'claims.tampa@sunshine.example.com'),
    ('SMI', 3, 'Priya Raman', 'priya.raman@sunshine.example.com'),
    ('GCA', 1, 'Gulf Coast - Miami Office', 'claims@gulfcoast.example.com'),
    ('GCA', 3, 'Owen Castellanos', 'owen.castellanos@gulfcoast.example.com')
) AS v (company, type, name, email)
JOIN pl_company c ON c.code = v.company AND c.is_vendor = 1;

-- Buyers of the buyer domain; a company's code is its buyer number.
INSERT INTO pl_company (domain_id, code, name, company_type_id, is_buyer, address, city, state, zip, phone)
SELECT d.id, v.code, v.name, (SELECT id FROM pl_company_type WHERE name = v.type), 1,
       v.address, v.city, v.state, v.zip, v.phone
FROM (VALUES
    ('5001', 'Bayside Auto Sales', 'Dealer', '3100 Gandy Blvd', 'Tampa', 'FL', '33602', '(813) 555-0131'),
    ('5002', 'Ridgeline Parts & Salvage', 'Dismantler', '88 County Line Rd', 'Lakeland', 'FL', '33801', '(863) 555-0132'),
    ('5003', 'Atlantic Export Motors', 'Exporter', '14 Harbor Dr', 'Jacksonville', 'FL', '32202', '(904) 555-0133')
) AS v (code, name, type, address, city, state, zip, phone)
CROSS JOIN pl_domain d
WHERE d.name = 'Demo Buyers';

INSERT INTO pl_orgbox (company_id, type, name, address1, city, state, zip, phone, email, is_company_owner)
SELECT c.id, 6, v.name, c.address, c.city, c.state, c.zip, c.phone, v.email, v.owner
FROM (VALUES
    ('5001', 'Carl Benson', 'carl@bayside.example.com', 1),
    ('5001', 'Amy Benson', 'amy@bayside.example.com', 0),
    ('5002', 'Luis Ortega', 'luis@ridgeline.example.com', 1),
    ('5003', 'Grace Okafor', 'grace@atlanticexport.example.com', 1)
) AS v (company, name, email, owner)
JOIN pl_company c ON c.code = v.company AND c.is_buyer = 1;

-- Licences: the dealer's company holds a dealer licence, the dismantler's bidder a dismantler
-- licence; the exporter's has run out.
INSERT INTO pl_license (object_id, object_type, license_num, license_type, expiration_date, active)
SELECT v.object_id, v.object_type, v.num,
       (SELECT id FROM qx_string WHERE stringtype = 22 AND sdesc = v.license_type),
       trunc(sysdate()) + v.days * interval '1 day', 1
FROM (VALUES
    ((SELECT id FROM pl_company WHERE code = '5001' AND is_buyer = 1), 1, 'VI-1048821', 'Dealer License', 365),
    ((SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
      WHERE c.code = '5002' AND o.type = 6), 2, 'DL-207733', 'Dismantler License', 180),
    ((SELECT id FROM pl_company WHERE code = '5003' AND is_buyer = 1), 1, 'EX-55120', 'Export License', -10)
) AS v (object_id, object_type, num, license_type, days);

-- Buyer fees of pool DEMO by sale amount, and its two sale lines priced with them.
INSERT INTO pl_buyer_fee_schedule (pool_id, name)
SELECT id, 'Standard Buyer Fees' FROM pl_pool WHERE code = 'DEMO';
INSERT INTO pl_buyer_fee_schedule_details (schedule_id, min_amount, max_amount, fee)
SELECT s.id, v.min_amount, v.max_amount, v.fee
FROM (VALUES
    (0.00, 99.99, 25),
    (100.00, 499.99, 75),
    (500.00, 999.99, 125),
    (1000.00, 1999.99, 175),
    (2000.00, 3999.99, 250),
    (4000.00, 5999.99, 325),
    (6000.00, 9999.99, 400),
    (10000.00, NULL, 500)
) AS v (min_amount, max_amount, fee)
CROSS JOIN pl_buyer_fee_schedule s
WHERE s.name = 'Standard Buyer Fees';

INSERT INTO pl_sale_line (pool_id, name, sale_line_prefix, order_pos, buyer_fee_schedule_id, allow_override)
SELECT p.id, v.name, v.prefix, v.pos, s.id, 1
FROM (VALUES ('Lane A', 'A', 1), ('Lane B', 'B', 2)) AS v (name, prefix, pos)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_buyer_fee_schedule s ON s.pool_id = p.id;

-- Auctions, dated relative to the day the demo is loaded (09:00 or 10:00 of that day).
INSERT INTO pl_auction (pool_id, code, the_date, type, web_text, auction_is_ready, allow_vb, location_id)
SELECT p.id, v.prefix || to_char(trunc(sysdate()) + v.days * interval '1 day', 'YYMMDD'),
       trunc(sysdate()) + v.days * interval '1 day' + v.hour * interval '1 hour',
       v.type, v.web_text, 1, v.allow_vb, 0
FROM (VALUES
    ('DEMO', 'DEMO-', -7, 10, 'Regular', 'Weekly sale', 1),
    ('DEMO', 'DEMO-', 0, 10, 'Regular', 'Weekly sale', 1),
    ('DEMO', 'DS-', 0, 9, 'DIRECT SALE', 'Direct sales of the day', 0),
    ('DEMO', 'DEMO-', 7, 10, 'Regular', 'Weekly sale', 1),
    ('DEMOW', 'WEST-', 3, 10, 'Regular', 'Weekly sale, Tampa', 0)
) AS v (pool, prefix, days, hour, type, web_text, allow_vb)
JOIN pl_pool p ON p.code = v.pool;

UPDATE pl_pool p
SET last_auction_date = (SELECT max(a.the_date) FROM pl_auction a
                         WHERE a.pool_id = p.id AND a.the_date < trunc(sysdate())),
    next_auction_date = (SELECT min(a.the_date) FROM pl_auction a
                         WHERE a.pool_id = p.id AND a.the_date >= trunc(sysdate())
                           AND upper(trim(a.type)) NOT IN ('DIRECT SALE', 'NETWORK SALE'))
WHERE p.code IN ('DEMO', 'DEMOW');

-- Vehicles in each stage: a new assignment, one released and waiting for the tow truck, one on
-- the lot without its title, two in today's sale and one sold last week and not yet paid.
INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color,
                          location_id, filing_id, adjuster_id, created_date, call_date, loss_date,
                          release_date, dispatch_date, pickup_date, moved_to_lot_date,
                          title_vendor_received_date, title_state_received_date, readyforsale,
                          acv, minimum_bid, lot_row, lot_slot, not_vehicle, web_created)
SELECT p.id, v.ctrl_num, v.claim_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = v.yard),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 1),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 3),
       trunc(sysdate()) - v.entered * interval '1 day',
       trunc(sysdate()) - v.entered * interval '1 day',
       trunc(sysdate()) - (v.entered + 6) * interval '1 day',
       trunc(sysdate()) - v.released * interval '1 day',
       trunc(sysdate()) - v.picked_up * interval '1 day',
       trunc(sysdate()) - v.picked_up * interval '1 day',
       trunc(sysdate()) - v.picked_up * interval '1 day',
       trunc(sysdate()) - v.title_in * interval '1 day',
       trunc(sysdate()) - v.title_in * interval '1 day',
       CASE WHEN v.title_in IS NOT NULL THEN 1 ELSE 0 END,
       v.acv, v.minimum_bid, v.lot_row, v.lot_slot, 0, 0
FROM (VALUES
    ('DEMO', 1001, 'SM-24-110342', '1HGCR2F35HA012345', 2017, 'HONDA', 'ACCORD', 'SILVER', 'LKM', 'SMI', 40, 38, 36, 30, 9800, 3500, 'A', '12'),
    ('DEMO', 1002, 'SM-24-110517', '1FTEW1EP5JKA23456', 2018, 'FORD', 'F-150', 'WHITE', 'LKM', 'SMI', 25, 23, 21, 12, 21500, 9000, 'B', '03'),
    ('DEMO', 1003, 'GC-88213', '4T1BF1FK3GU123456', 2016, 'TOYOTA', 'CAMRY', 'BLUE', 'LKM', 'GCA', 22, 20, 18, 10, 8700, 3000, 'B', '07'),
    ('DEMO', 1004, 'GC-88391', '1G1ZD5ST6KF134567', 2019, 'CHEVROLET', 'MALIBU', 'BLACK', 'PCY', 'GCA', 12, 10, 8, NULL, 11200, 4200, 'C', '01'),
    ('DEMO', 1005, 'SM-24-111020', '1N4AL3AP8FC145678', 2015, 'NISSAN', 'ALTIMA', 'GRAY', 'LKM', 'SMI', 4, 2, NULL, NULL, 5400, 1800, NULL, NULL),
    ('DEMO', 1006, 'GC-88502', '1C4RJFAG6LC156789', 2020, 'JEEP', 'GRAND CHEROKEE', 'RED', 'LKM', 'GCA', 1, NULL, NULL, NULL, 24800, 10500, NULL, NULL),
    ('DEMOW', 2001, 'SM-24-109877', '5NPD84LF3HH167890', 2017, 'HYUNDAI', 'ELANTRA', 'WHITE', 'TPA', 'SMI', 15, 13, 11, 6, 7300, 2500, 'D', '04'),
    ('DEMOW', 2002, 'GC-87950', '5XYPG4A37JG178901', 2018, 'KIA', 'SORENTO', 'SILVER', 'BRN', 'GCA', 9, 7, 5, NULL, 13900, 5200, 'E', '02')
) AS v (pool, ctrl_num, claim_num, vin, year, make, model, color, yard, vendor,
        entered, released, picked_up, title_in, acv, minimum_bid, lot_row, lot_slot)
JOIN pl_pool p ON p.code = v.pool;

UPDATE pl_pool p
SET ctrl_num = (SELECT max(i.ctrl_num) FROM pl_inventory i WHERE i.pool_id = p.id)
WHERE p.code IN ('DEMO', 'DEMOW');

-- Last week's sale: stock 1001 sold to the dealer's owner on paddle 101.
INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder, checkin_date)
SELECT a.id, o.id, 101, 0, a.the_date - interval '1 hour'
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_company c ON c.code = '5001' AND c.is_buyer = 1
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 6 AND o.is_company_owner = 1
WHERE a.the_date < trunc(sysdate());

INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number,
                                  willcall, buyer_id, buyer_auction_id, bid_amount, is_sold,
                                  sale_amount, buyer_fee, entered_date)
SELECT a.id, i.id, sl.id, 1, 'A001', 'No', ab.buyer_id, ab.paddle_num, 4250, 1, 4250, 325,
       a.the_date + interval '2 hours'
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1001
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'A'
JOIN pl_auction_buyers ab ON ab.auction_id = a.id AND ab.paddle_num = 101
WHERE a.the_date < trunc(sysdate());

UPDATE pl_inventory i
SET auction_id = ai.auction_id, sale_date = ai.entered_date, buyer_id = ai.buyer_id,
    bid_amt = ai.bid_amount, bid_paid = ai.sale_amount, buyer_fee = ai.buyer_fee
FROM pl_auction_inventory ai
WHERE ai.inventory_id = i.id AND ai.is_sold = 1;

-- Today's regular sale: stocks 1002 and 1003 in lane A, two bidders registered.
INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall)
SELECT a.id, i.id, sl.id, v.seq_order, 'A' || lpad(v.seq_order::text, 3, '0'), 'No'
FROM (VALUES (1002, 1), (1003, 2)) AS v (ctrl_num, seq_order)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) AND a.type = 'Regular'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'A';

UPDATE pl_inventory i
SET auction_id = ai.auction_id
FROM pl_auction_inventory ai
JOIN pl_auction a ON a.id = ai.auction_id
WHERE ai.inventory_id = i.id AND trunc(a.the_date) = trunc(sysdate());

INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder, checkin_date)
SELECT a.id, o.id, v.paddle, v.online, CASE WHEN v.online = 0 THEN a.the_date - interval '30 minutes' END
FROM (VALUES ('5001', 101, 0), ('5002', 102, 1)) AS v (company, paddle, online)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) AND a.type = 'Regular'
JOIN pl_company c ON c.code = v.company AND c.is_buyer = 1
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 6 AND o.is_company_owner = 1;

INSERT INTO pl_inventory_comment (assignment_id, user_id, added_date, username, cmts, private)
SELECT i.id, u.id, trunc(sysdate()) - v.days * interval '1 day' + interval '11 hours', upper(u.username),
       v.cmts, v.private
FROM (VALUES
    (1001, 'clerk', 7, 'Buyer called, will pick up on Friday.', 0),
    (1004, 'clerk', 8, 'Title requested from the vendor.', 0),
    (1004, 'admin', 2, 'Vendor asked to hold the vehicle until the title arrives.', 1)
) AS v (ctrl_num, username, days, cmts, private)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN app_users u ON u.username = v.username AND u.logindomain = 'DEMO';
