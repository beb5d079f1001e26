-- Demo: what an advance vendor payment run of pool DEMO pays. Three vendors, one of each check
-- grouping and pay rule, each with three vehicles of the sale five weeks ago whose proceeds are
-- -50, 0 and 200 after their tows and fees: Pelican Bay Insurance (one check per vehicle, due 10
-- days after the sale; its fourth vehicle was billed by hand already), Keystone Fleet Leasing (one
-- check per payee for the vehicles with proceeds, due once the buyer paid, no day count) and
-- Marlin Credit Union (one net check per payee, due when the buyer paid, paid by wire; its
-- vehicles stand in the network yard). The yards the run pays from get their income and expense
-- accounts, as the pool has.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_location l SET debit_account = 'Checking', credit_account = 'Cost of Goods Sold'
FROM pl_pool p
WHERE p.code = 'DEMO' AND l.pool_id = p.id AND l.short_name IN ('LKM', 'ORL') AND l.debit_account IS NULL;
UPDATE pl_pool SET debit_account = nvl(debit_account, 'Checking'), credit_account = nvl(credit_account, 'Cost of Goods Sold')
WHERE code = 'DEMO';

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_vendor, address, city, state, zip, phone,
                        vendor_check_grouping, adv_vendor_pay_type, adv_vendor_pay_days, paid_sale_amount,
                        paid_if_final_title_in, paid_payment_type)
SELECT d.id, v.code, v.name, (SELECT c.company_type_id FROM pl_company c WHERE c.code = 'SMI' AND c.is_vendor = 1),
       1, v.address, v.city, 'FL', v.zip, v.phone, v.grouping, v.pay_type, v.pay_days, 0, 0, v.payment_type
FROM (VALUES
    ('PBI', 'Pelican Bay Insurance', '200 Bayshore Blvd', 'Tampa', '33606', '(813) 555-0181', 0, 0, 10, 2),
    ('KFL', 'Keystone Fleet Leasing', '75 Fleet Way', 'Lakeland', '33801', '(863) 555-0142', 1, 1, NULL, 2),
    ('MCU', 'Marlin Credit Union', '9 Harbor Pl', 'Orlando', '32801', '(407) 555-0177', 2, 2, 0, 9)
) AS v (code, name, address, city, zip, phone, grouping, pay_type, pay_days, payment_type)
JOIN pl_domain d ON d.name = 'Demo Vendors';

INSERT INTO pl_orgbox (company_id, type, name, company_name, address1, city, state, zip, phone, active)
SELECT c.id, 1, v.office, v.payee, c.address, c.city, c.state, c.zip, c.phone, 1
FROM (VALUES ('PBI', 'Pelican Bay - Claims', 'Pelican Bay Insurance Claims'),
             ('KFL', 'Keystone - Remarketing', NULL),
             ('MCU', 'Marlin - Recovery', 'Marlin Credit Union Recovery')) AS v (code, office, payee)
JOIN pl_company c ON c.code = v.code AND c.is_vendor = 1;

-- Stocks 3301 to 3310.
INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, moved_to_lot_date, readyforsale, not_vehicle, web_created, action_pending)
SELECT p.id, v.ctrl_num, v.claim_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = v.yard),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 1),
       trunc(sysdate()) - interval '45 days', trunc(sysdate()) - interval '42 days', 1, 0, 0, 1
FROM (VALUES
    (3301, 'PBI', 'LKM', 'PB-5101', '1FADP3F21JL201101', 2018, 'FORD', 'FOCUS', 'BLUE'),
    (3302, 'PBI', 'LKM', 'PB-5102', '2T1BURHE5JC201102', 2018, 'TOYOTA', 'COROLLA', 'WHITE'),
    (3303, 'PBI', 'LKM', 'PB-5103', '1G1ZD5ST8JF201103', 2018, 'CHEVROLET', 'MALIBU', 'BLACK'),
    (3304, 'PBI', 'LKM', 'PB-5104', '3N1AB7AP6JY201104', 2018, 'NISSAN', 'SENTRA', 'GRAY'),
    (3305, 'KFL', 'LKM', 'KF-7201', '1C4RJFAG3JC201105', 2018, 'JEEP', 'GRAND CHEROKEE', 'SILVER'),
    (3306, 'KFL', 'LKM', 'KF-7202', '1FTEW1EP6JF201106', 2018, 'FORD', 'F-150', 'RED'),
    (3307, 'KFL', 'LKM', 'KF-7203', '5XYPG4A31JG201107', 2018, 'KIA', 'SORENTO', 'WHITE'),
    (3308, 'MCU', 'ORL', 'MC-9301', '1HGCR2F34HA201108', 2017, 'HONDA', 'ACCORD', 'BLUE'),
    (3309, 'MCU', 'ORL', 'MC-9302', '4T1BF1FK5HU201109', 2017, 'TOYOTA', 'CAMRY', 'GRAY'),
    (3310, 'MCU', 'ORL', 'MC-9303', '1N4AL3AP5HC201110', 2017, 'NISSAN', 'ALTIMA', 'BLACK')
) AS v (ctrl_num, vendor, yard, claim_num, vin, year, make, model, color)
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall, buyer_id,
                                  bid_amount, is_sold, sale_amount, buyer_fee, entered_date)
SELECT a.id, i.id, sl.id, v.seq_order, 'B' || lpad(v.seq_order::text, 3, '0'), 'No', b.id, v.amount, 1, v.amount,
       CASE WHEN v.amount < 500 THEN 75 ELSE 125 END,
       a.the_date + v.seq_order * interval '5 minutes'
FROM (VALUES (3301, 31, 300), (3302, 32, 250), (3303, 33, 500), (3304, 34, 900), (3305, 35, 300), (3306, 36, 250),
             (3307, 37, 500), (3308, 38, 300), (3309, 39, 250), (3310, 40, 500)) AS v (ctrl_num, seq_order, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) - interval '35 days'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'B'
JOIN pl_orgbox b ON b.type = 6 AND b.name = 'Walter Walkin';

-- Sold; the buyers paid all but Pelican Bay's vehicles; the fourth was billed by hand.
UPDATE pl_inventory i
SET auction_id = ai.auction_id, sale_date = ai.entered_date, buyer_id = ai.buyer_id, bid_amt = ai.bid_amount,
    bid_paid = ai.sale_amount, buyer_fee = ai.buyer_fee,
    paid_date = CASE WHEN i.ctrl_num >= 3305 THEN ai.entered_date + interval '2 days' END,
    vendor_billed_date = CASE WHEN i.ctrl_num = 3304 THEN trunc(sysdate()) - interval '3 days' END,
    vendor_paid_date = CASE WHEN i.ctrl_num = 3304 THEN trunc(sysdate()) - interval '3 days' END,
    manually_billed = CASE WHEN i.ctrl_num = 3304 THEN 1 END
FROM pl_auction_inventory ai
JOIN pl_pool p ON p.code = 'DEMO'
WHERE ai.inventory_id = i.id AND i.pool_id = p.id AND i.ctrl_num BETWEEN 3301 AND 3310;

-- Tows and fees: each vendor's vehicles come to -50, 0 and 200.
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, v.charge_type, v.charge_name, v.amount, trunc(sysdate()) - interval '40 days'
FROM (VALUES (1, 50, 'Tow', 150.00), (1, 5, 'Storage', 200.00), (2, 50, 'Tow', 100.00), (2, 6, 'Seller Fee', 150.00),
             (3, 50, 'Tow', 125.00), (3, 6, 'Seller Fee', 175.00)) AS v (slot, charge_type, charge_name, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num IN (3301, 3302, 3303, 3305, 3306, 3307, 3308, 3309, 3310)
 AND (i.ctrl_num - 3300 - CASE WHEN i.ctrl_num >= 3305 THEN 1 ELSE 0 END - 1) % 3 + 1 = v.slot;
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, 6, 'Seller Fee', 175.00, trunc(sysdate()) - interval '40 days'
FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO' WHERE i.ctrl_num = 3304;
