-- Demo: enough vehicles for the lists to show a yard's life: open assignments still to be
-- accepted, vehicles on the lots of both pools, sold and unpaid, sold and closed, a direct
-- purchase (DPV) pair and a vehicle with its network twin in the west pool, with comments.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_location (pool_id, name, short_name, network_pool, default_location)
SELECT p.id, 'Orlando Network Yard', 'ORL', p2.id, 0
FROM pl_pool p, pl_pool p2
WHERE p.code = 'DEMO' AND p2.code = 'DEMOW';

-- The vehicles the earlier demo files made: give them the flags the lists colour by. Those the
-- buyer paid for keep their pending flag as the sale-day demo set it.
UPDATE pl_inventory SET accepted = 1, accepted_date = created_date,
                        action_pending = nvl(action_pending, CASE WHEN paid_date IS NULL THEN 1 END),
                        needs_attention = 0
WHERE pool_id IN (SELECT id FROM pl_pool WHERE code IN ('DEMO', 'DEMOW'));
UPDATE pl_inventory SET needs_attention = 1, internal_status = 'Waiting Title'
WHERE ctrl_num = 1004 AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO');
UPDATE pl_inventory SET legal_hold = 1, internal_status = 'Hold'
WHERE ctrl_num = 1006 AND pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO');

-- Forty-six more, numbered on from each pool's last stock number. Each row: pool, yard short
-- name, office, representative, claim, VIN, year, make, model, colour, plate, days since the
-- call, state (N new assignment, L on the lot, S sold unpaid, P sold and paid, C closed),
-- claimant, insured.
WITH v (pool, yard, office, rep, claim, vin, yr, make, model, color, plate, age, st, claimant, insured) AS (VALUES
    ('DEMO', 'LKM', 1, 2, 'SM-24-112001', '1FTFW1ET5DFA11001', 2013, 'FORD', 'F-150', 'WHITE', 'JKT-4410', 2, 'N', 'Dana Whitfield', 'Marcus Lee'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112014', '2HGFC2F59KH512014', 2019, 'HONDA', 'CIVIC', 'SILVER', 'LMB-2231', 3, 'N', NULL, 'Ana Torres'),
    ('DEMO', 'PCY', 3, 4, 'GC-89011', '5YJ3E1EA7KF389011', 2019, 'TESLA', 'MODEL 3', 'RED', 'EV-77120', 1, 'N', 'Kevin Marsh', 'Lydia Chen'),
    ('DEMO', 'LKM', 3, 4, 'GC-89022', '1C6RR7LT0ES389022', 2014, 'RAM', '1500', 'BLACK', 'QRT-9001', 4, 'N', NULL, 'Paul Novak'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112030', 'JTDKN3DU0A0112030', 2010, 'TOYOTA', 'PRIUS', 'BLUE', 'HYB-1010', 9, 'L', 'Rita Gomez', 'Samuel Ortiz'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112031', '1G1BE5SM1H7112031', 2017, 'CHEVROLET', 'CRUZE', 'GRAY', 'CRZ-5521', 11, 'L', NULL, 'Helen Brooks'),
    ('DEMO', 'PCY', 3, 4, 'GC-89040', '3FA6P0H72GR389040', 2016, 'FORD', 'FUSION', 'WHITE', 'FSN-3320', 12, 'L', 'Tom Riley', 'Grace Kim'),
    ('DEMO', 'PCY', 3, 4, 'GC-89041', '1N4BL4BV4LC389041', 2020, 'NISSAN', 'ALTIMA', 'SILVER', 'ALT-8812', 14, 'L', NULL, 'Omar Haddad'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112050', 'KMHD84LF7HU112050', 2017, 'HYUNDAI', 'ELANTRA', 'RED', 'ELN-4471', 15, 'L', 'Nina Patel', 'Victor Cruz'),
    ('DEMO', 'LKM', 3, 4, 'GC-89055', '1FMCU0GD3HUA89055', 2017, 'FORD', 'ESCAPE', 'BLUE', 'ESC-2207', 17, 'L', NULL, 'Irene Walsh'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112061', '5NPE24AF5FH112061', 2015, 'HYUNDAI', 'SONATA', 'BLACK', 'SON-9903', 18, 'L', NULL, 'Derek Young'),
    ('DEMO', 'PCY', 1, 2, 'SM-24-112066', '3N1AB7AP6HY112066', 2017, 'NISSAN', 'SENTRA', 'WHITE', 'SEN-1166', 20, 'L', 'Lisa Monroe', 'Carl Jensen'),
    ('DEMO', 'LKM', 3, 4, 'GC-89070', '2C4RDGCG1GR389070', 2016, 'DODGE', 'GRAND CARAVAN', 'SILVER', 'DGC-7070', 21, 'L', NULL, 'Fatima Noor'),
    ('DEMO', 'LKM', 3, 4, 'GC-89071', 'WBA8E9G51GNU89071', 2016, 'BMW', '328I', 'BLACK', 'BMW-3281', 23, 'L', NULL, 'George Adams'),
    ('DEMO', 'ORL', 1, 2, 'SM-24-112080', '1GNSKBKC8FR112080', 2015, 'CHEVROLET', 'TAHOE', 'BLACK', 'THO-8080', 25, 'L', NULL, 'Yvonne Park'),
    ('DEMO', 'ORL', 3, 4, 'GC-89081', '4S4BSANC5H3389081', 2017, 'SUBARU', 'OUTBACK', 'GREEN', 'OBK-1081', 26, 'L', 'Ben Carter', 'Hugo Diaz'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112090', '1HGCV1F34JA112090', 2018, 'HONDA', 'ACCORD', 'BLUE', 'ACC-9090', 30, 'S', NULL, 'Julia Ross'),
    ('DEMO', 'LKM', 3, 4, 'GC-89091', '1FM5K8D83HGA89091', 2017, 'FORD', 'EXPLORER', 'WHITE', 'EXP-9191', 32, 'S', NULL, 'Ian Moore'),
    ('DEMO', 'PCY', 1, 2, 'SM-24-112095', '2T3ZFREV5JW112095', 2018, 'TOYOTA', 'RAV4', 'SILVER', 'RAV-9595', 34, 'S', 'Paula Reed', 'Sean Hill'),
    ('DEMO', 'LKM', 3, 4, 'GC-89096', '1G1ZE5ST0HF389096', 2017, 'CHEVROLET', 'MALIBU', 'RED', 'MAL-9696', 36, 'P', NULL, 'Tara Quinn'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112100', 'JM3KFBCM1J0112100', 2018, 'MAZDA', 'CX-5', 'GRAY', 'CX5-1100', 40, 'P', NULL, 'Leo Grant'),
    ('DEMO', 'PCY', 3, 4, 'GC-89101', '1C4PJMCS5HW389101', 2017, 'JEEP', 'CHEROKEE', 'BLACK', 'CHK-1101', 45, 'P', NULL, 'Mia Foster'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112110', '3VWD17AJ5EM112110', 2014, 'VOLKSWAGEN', 'JETTA', 'WHITE', 'JET-1110', 60, 'C', NULL, 'Noah Bell'),
    ('DEMO', 'LKM', 3, 4, 'GC-89111', '1FADP3K27DL389111', 2013, 'FORD', 'FOCUS', 'BLUE', 'FOC-1111', 75, 'C', 'Ella Price', 'Owen Ward'),
    ('DEMO', 'PCY', 1, 2, 'SM-24-112120', '4T1BF1FK6EU112120', 2014, 'TOYOTA', 'CAMRY', 'SILVER', 'CAM-1120', 90, 'C', NULL, 'Zoe Hart'),
    ('DEMO', 'LKM', 3, 4, 'GC-89121', '1N4AL3AP1DN389121', 2013, 'NISSAN', 'ALTIMA', 'BLACK', 'ALT-1121', 120, 'C', NULL, 'Adam Shaw'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112130', '2G1WB5E37D1112130', 2013, 'CHEVROLET', 'IMPALA', 'RED', 'IMP-1130', 150, 'C', NULL, 'Ruth Lane'),
    ('DEMO', 'PCY', 3, 4, 'GC-89131', '5XYKT3A69DG389131', 2013, 'KIA', 'SORENTO', 'WHITE', 'SOR-1131', 200, 'C', NULL, 'Eli Stone'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112140', '1FTEX1CM5EK112140', 2014, 'FORD', 'F-150', 'GRAY', 'F15-1140', 260, 'C', 'Cora Mills', 'Dan Ruiz'),
    ('DEMO', 'LKM', 3, 4, 'GC-89141', 'JHMGE8H59DC389141', 2013, 'HONDA', 'FIT', 'BLUE', 'FIT-1141', 330, 'C', NULL, 'Ivy Cole'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112150', '1GCVKREC3EZ112150', 2014, 'CHEVROLET', 'SILVERADO', 'BLACK', 'SIL-1150', 7, 'L', NULL, 'Max Ford'),
    ('DEMO', 'PCY', 3, 4, 'GC-89151', '3GCUKREC0EG389151', 2014, 'CHEVROLET', 'SILVERADO', 'WHITE', 'SIL-1151', 8, 'L', NULL, 'Amy Diaz'),
    ('DEMO', 'LKM', 1, 2, 'SM-24-112160', '1G1PC5SB1E7112160', 2014, 'CHEVROLET', 'CRUZE', 'SILVER', 'CRZ-1160', 10, 'L', NULL, 'Jon Pratt'),
    ('DEMO', 'LKM', 3, 4, 'GC-89161', '2HKRM4H75EH389161', 2014, 'HONDA', 'CR-V', 'GRAY', 'CRV-1161', 13, 'L', NULL, 'Kay Lopez'),
    ('DEMO', 'PCY', 1, 2, 'SM-24-112170', '1FMCU9J97EUC12170', 2014, 'FORD', 'ESCAPE', 'RED', 'ESC-1170', 16, 'L', NULL, 'Ray Nash'),
    ('DEMO', 'LKM', 3, 4, 'GC-89171', '5N1AR2MM8EC389171', 2014, 'NISSAN', 'PATHFINDER', 'BLACK', 'PTH-1171', 19, 'L', NULL, 'Sue Olsen'),
    ('DEMOW', 'TPA', 1, 2, 'SM-24-112200', '1HGCR2F30EA112200', 2014, 'HONDA', 'ACCORD', 'WHITE', 'WAC-1200', 5, 'L', NULL, 'Will Tran'),
    ('DEMOW', 'TPA', 3, 4, 'GC-89201', '4T1BF1FK0FU389201', 2015, 'TOYOTA', 'CAMRY', 'BLUE', 'WCM-1201', 9, 'L', NULL, 'Gina Ross'),
    ('DEMOW', 'BRN', 1, 2, 'SM-24-112210', '1FADP3F2XFL112210', 2015, 'FORD', 'FOCUS', 'SILVER', 'WFC-1210', 14, 'L', 'Hal Burke', 'Nora Vance'),
    ('DEMOW', 'BRN', 3, 4, 'GC-89211', '2T1BURHE8FC389211', 2015, 'TOYOTA', 'COROLLA', 'RED', 'WCR-1211', 22, 'S', NULL, 'Pete Lam'),
    ('DEMOW', 'TPA', 1, 2, 'SM-24-112220', 'KNDJN2A24F7112220', 2015, 'KIA', 'SOUL', 'GREEN', 'WSL-1220', 40, 'P', NULL, 'Quin Hale'),
    ('DEMOW', 'TPA', 3, 4, 'GC-89221', '1G1JC5SH5F4389221', 2015, 'CHEVROLET', 'SONIC', 'BLUE', 'WSN-1221', 95, 'C', NULL, 'Rosa Vega'),
    ('DEMOW', 'BRN', 1, 2, 'SM-24-112230', '3N1CN7AP4FL112230', 2015, 'NISSAN', 'VERSA', 'WHITE', 'WVR-1230', 130, 'C', NULL, 'Stan Ito'),
    ('DEMOW', 'TPA', 3, 4, 'GC-89231', 'KM8J33A49FU389231', 2015, 'HYUNDAI', 'TUCSON', 'GRAY', 'WTC-1231', 6, 'N', NULL, 'Tess Ames'),
    ('DEMOW', 'BRN', 1, 2, 'SM-24-112240', '1C4RJFAG2FC112240', 2015, 'JEEP', 'GRAND CHEROKEE', 'BLACK', 'WGC-1240', 12, 'L', NULL, 'Uma Dey'),
    ('DEMOW', 'TPA', 3, 4, 'GC-89241', 'JM1BM1U79F1389241', 2015, 'MAZDA', 'MAZDA3', 'RED', 'WM3-1241', 18, 'L', NULL, 'Vic Soto')
), numbered AS (
    SELECT v.*, p.id AS pool_id, l.id AS location_id,
           (SELECT max(i.ctrl_num) FROM pl_inventory i WHERE i.pool_id = p.id)
             + row_number() OVER (PARTITION BY v.pool ORDER BY v.claim) AS ctrl_num
    FROM v
    JOIN pl_pool p ON p.code = v.pool
    JOIN pl_location l ON l.pool_id = p.id AND l.short_name = v.yard
)
INSERT INTO pl_inventory (pool_id, ctrl_num, alt_stock_num, claim_num, vin, year, make, model, color,
                          license_plate_num, location_id, filing_id, adjuster_id, created_date, call_date,
                          loss_date, accepted, accepted_date, release_date, dispatch_date, pickup_date,
                          moved_to_lot_date, sale_date, paid_date, vendor_billed_date, vendor_paid_date,
                          closed_date, action_pending, needs_attention, lot_row, lot_slot, internal_status,
                          claimant, insured, owner_name, location_address, location_city, location_state,
                          location_zip, business_location, phone_business, phone_home, bid_amt, bid_paid,
                          title_vendor_received_date, network_vehicle)
SELECT n.pool_id, n.ctrl_num, 'A' || n.ctrl_num, n.claim, n.vin, n.yr, n.make, n.model, n.color, n.plate,
       n.location_id, n.office, n.rep,
       trunc(sysdate()) - n.age + interval '9 hours', trunc(sysdate()) - n.age + interval '9 hours',
       trunc(sysdate()) - n.age - 2,
       CASE WHEN n.st = 'N' THEN 0 ELSE 1 END,
       CASE WHEN n.st <> 'N' THEN trunc(sysdate()) - n.age + interval '11 hours' END,
       CASE WHEN n.st <> 'N' THEN trunc(sysdate()) - n.age + 1 END,
       CASE WHEN n.st <> 'N' THEN trunc(sysdate()) - n.age + 1 END,
       CASE WHEN n.st <> 'N' THEN trunc(sysdate()) - n.age + 2 + interval '14 hours' END,
       CASE WHEN n.st <> 'N' THEN trunc(sysdate()) - n.age + 2 + interval '16 hours' END,
       CASE WHEN n.st IN ('S', 'P', 'C') THEN trunc(sysdate()) - n.age + 21 + interval '10 hours' END,
       CASE WHEN n.st IN ('P', 'C') THEN trunc(sysdate()) - n.age + 23 END,
       CASE WHEN n.st = 'C' THEN trunc(sysdate()) - n.age + 26 END,
       CASE WHEN n.st = 'C' THEN trunc(sysdate()) - n.age + 30 END,
       CASE WHEN n.st = 'C' THEN trunc(sysdate()) - n.age + 31 END,
       CASE WHEN n.st = 'C' THEN 0 ELSE 1 END,
       CASE WHEN n.claim IN ('GC-89041', 'SM-24-112061') THEN 1 ELSE 0 END,
       CASE WHEN n.st IN ('L', 'S') THEN chr(65 + (n.ctrl_num % 6)::integer) END,
       CASE WHEN n.st IN ('L', 'S') THEN lpad((n.ctrl_num % 40)::text, 3, '0') END,
       CASE n.st WHEN 'N' THEN 'Awaiting Pickup' WHEN 'L' THEN 'On Lot' WHEN 'S' THEN 'Sold - Unpaid'
                 WHEN 'P' THEN 'Paid - Awaiting Pickup' ELSE 'Closed' END,
       n.claimant, n.insured, n.insured,
       (100 + n.ctrl_num % 900) || ' ' || (ARRAY['Palm Ave', 'Lake Dr', 'Orange St', 'Bay Blvd'])[1 + (n.ctrl_num % 4)::integer],
       CASE WHEN n.pool = 'DEMO' THEN 'Lakeland' ELSE 'Tampa' END, 'FL',
       CASE WHEN n.pool = 'DEMO' THEN '33801' ELSE '33602' END,
       (n.ctrl_num % 2)::integer, '(863) 555-' || lpad((n.ctrl_num % 10000)::text, 4, '0'),
       '(863) 555-' || lpad(((n.ctrl_num * 7) % 10000)::text, 4, '0'),
       CASE WHEN n.st IN ('S', 'P', 'C') THEN 1500 + (n.ctrl_num % 40) * 125 END,
       CASE WHEN n.st IN ('P', 'C') THEN 1500 + (n.ctrl_num % 40) * 125 END,
       CASE WHEN n.st IN ('S', 'P', 'C') THEN trunc(sysdate()) - n.age + 7 END,
       CASE WHEN n.yard = 'ORL' THEN 1 ELSE 0 END
FROM numbered n;

-- Accepted-but-unaccepted rows and the arbitration flag give the list its other colours.
UPDATE pl_inventory SET accepted = 0 WHERE claim_num IN ('SM-24-112001', 'GC-89011');
UPDATE pl_inventory SET arbitration_flag = 1, internal_status = 'Arbitration' WHERE claim_num = 'GC-89091';
UPDATE pl_inventory SET title_buyer_sent_date = sale_date + 5 WHERE claim_num = 'GC-89096';

-- The direct purchase pair: the vendor's vehicle closed into the pool's own purchase.
UPDATE pl_inventory o SET dpv_new_id = n.id, dpv_paid_date = o.closed_date
FROM pl_inventory n
WHERE o.claim_num = 'SM-24-112110' AND n.claim_num = 'SM-24-112150';
UPDATE pl_inventory n SET dpv_original_id = o.id, dpv_entered = o.closed_date, dpv_ready_to_pay = 1
FROM pl_inventory o
WHERE o.claim_num = 'SM-24-112110' AND n.claim_num = 'SM-24-112150';

-- The network twin: a vehicle on the Orlando network yard and its row in the west pool.
UPDATE pl_inventory a SET dovrel_inventory_id = b.id, network_vehicle = 1,
                          dovrel_pool_charges = 185, dovrel_adv_charges = 240, dovrel_adv_prepaids = 0
FROM pl_inventory b
WHERE a.claim_num = 'SM-24-112080' AND b.claim_num = 'SM-24-112240';
UPDATE pl_inventory b SET dovrel_inventory_id = a.id, network_vehicle = 1
FROM pl_inventory a
WHERE a.claim_num = 'SM-24-112080' AND b.claim_num = 'SM-24-112240';

INSERT INTO pl_inventory_comment (assignment_id, user_id, added_date, username, cmts, private)
SELECT i.id, NULL, i.created_date + c.after, c.author, c.txt, c.priv
FROM pl_inventory i
JOIN (VALUES
    ('SM-24-112001', interval '1 hour', 'clerk', 'Assignment received by phone; insured will call with the gate code.', 0),
    ('SM-24-112001', interval '3 hours', 'admin', 'Tow company asked to hold until Monday.', 1),
    ('GC-89041', interval '2 days', 'clerk', 'ATTENTION : airbags deployed, keys missing', 0),
    ('SM-24-112061', interval '4 days', 'clerk', 'ATTENTION : title shows a lien' || chr(13) || chr(10) || 'lien holder contacted', 0),
    ('SM-24-112110', interval '20 days', 'admin', 'Vendor accepted the pool''s direct purchase offer.', 0),
    ('SM-24-112150', interval '1 hour', 'admin', 'Bought from the vendor under DPV; title in the pool''s name.', 0),
    ('SM-24-112080', interval '2 days', 'clerk', 'Stored for the west pool on the Orlando yard.', 0),
    ('SM-24-112240', interval '2 days', 'clerk', 'Network vehicle: pickup from Orlando after the sale.', 0),
    ('GC-89091', interval '25 days', 'admin', 'Buyer disputes the mileage; arbitration opened.', 0)
) AS c (claim, after, author, txt, priv) ON c.claim = i.claim_num;

UPDATE pl_pool p SET ctrl_num = (SELECT max(i.ctrl_num) FROM pl_inventory i WHERE i.pool_id = p.id)
WHERE p.code IN ('DEMO', 'DEMOW');
