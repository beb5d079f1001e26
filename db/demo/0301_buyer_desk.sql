-- Demo: what the buyer payment desk of pool DEMO settles. The dealer Harbor City Motors (both its
-- bidders), the public buyer Walter Walkin and the check-refusing dealer 5005 each have a vehicle
-- of the sale five weeks ago still unpaid; Harbor City has two open A/R charges on its vehicle and a
-- check prepaid split in two, Walter an open storage charge and a cash prepaid. Harbor City's
-- earlier A/R charge was paid at the company A/R desk on its own receipt. The floor plan company
-- is one of type 9, as the receipt editor offers them.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company_type (id, name) VALUES (9, 'Floor Plan Company') ON CONFLICT (id) DO NOTHING;
UPDATE pl_company SET company_type_id = 9
WHERE code = 'FP1' AND name = 'Sunbelt Floor Plan Finance' AND EXISTS (SELECT 1 FROM pl_company_type WHERE id = 9 AND name = 'Floor Plan Company');

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_buyer, address, city, state, zip, phone)
SELECT d.id, '5010', 'Harbor City Motors', (SELECT min(id) FROM pl_company_type WHERE name = 'Dealer'), 1, '410 Channelside Dr',
       'Tampa', 'FL', '33602', '(813) 555-0136'
FROM pl_domain d
WHERE d.name = 'Demo Buyers';

INSERT INTO pl_orgbox (company_id, type, name, address1, city, state, zip, phone, email, is_company_owner, active)
SELECT c.id, 6, v.name, c.address, c.city, c.state, c.zip, c.phone, v.email, v.owner, 1
FROM (VALUES ('Hank Harbor', 'hank@harborcity.example.com', 1), ('Hilda Harbor', 'hilda@harborcity.example.com', 0))
    AS v (name, email, owner)
JOIN pl_company c ON c.code = '5010' AND c.is_buyer = 1;

-- Stocks 1091 to 1094, sold five weeks ago on lane B and not paid.
INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, moved_to_lot_date, readyforsale, not_vehicle, web_created)
SELECT p.id, v.ctrl_num, v.claim_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1),
       trunc(sysdate()) - interval '30 days', trunc(sysdate()) - interval '26 days', 1, 0, 0
FROM (VALUES
    (1091, 'GC-87811', '1HGCV1F34JA012345', 2018, 'HONDA', 'ACCORD', 'SILVER'),
    (1092, 'GC-87830', '5NPE24AF4KH765432', 2019, 'HYUNDAI', 'SONATA', 'RED'),
    (1093, 'GC-87852', '1N4BL4BV3KC198765', 2019, 'NISSAN', 'ALTIMA', 'GRAY'),
    (1094, 'GC-87877', '3VWC57BU1KM054321', 2019, 'VOLKSWAGEN', 'JETTA', 'WHITE')
) AS v (ctrl_num, claim_num, vin, year, make, model, color)
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall, buyer_id,
                                  bid_amount, is_sold, sale_amount, buyer_fee, entered_date)
SELECT a.id, i.id, sl.id, v.seq_order, 'B' || lpad(v.seq_order::text, 3, '0'), 'No', b.id, v.amount, 1, v.amount, v.fee,
       a.the_date + v.seq_order * interval '10 minutes'
FROM (VALUES (1091, 11, 'Hank Harbor', 4200, 325), (1092, 12, 'Hilda Harbor', 2900, 250),
             (1093, 13, 'Walter Walkin', 1000, 175), (1094, 14, NULL, 1500, 175))
    AS v (ctrl_num, seq_order, bidder, amount, fee)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) - interval '35 days'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'B'
JOIN pl_orgbox b ON b.type = 6 AND ((v.bidder IS NOT NULL AND b.name = v.bidder)
                                    OR (v.bidder IS NULL AND b.id = (SELECT min(o.id) FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
                                                                     WHERE c.code = '5005' AND c.is_buyer = 1 AND o.type = 6)));

UPDATE pl_inventory i
SET auction_id = ai.auction_id, sale_date = ai.entered_date, buyer_id = ai.buyer_id, bid_amt = ai.bid_amount,
    bid_paid = ai.sale_amount, buyer_fee = ai.buyer_fee
FROM pl_auction_inventory ai
JOIN pl_pool p ON p.code = 'DEMO'
WHERE ai.inventory_id = i.id AND i.pool_id = p.id AND i.ctrl_num IN (1091, 1092, 1093, 1094);

-- Harbor City's A/R payment receipt of last month, made at the company A/R desk.
INSERT INTO pl_buyer_payment_receipt (name, the_date, pool_id, user_id, buyer_id, buyer_company_id, vendor_company_id,
                                      filing_id, is_draft, receipt_done, complex, till_number)
SELECT 'Cash #A/R 7010', trunc(sysdate()) - interval '20 days', p.id, u.id, 0, c.id, 0, 0, 0, NULL, 1, 0
FROM pl_pool p
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO'
JOIN pl_company c ON c.code = '5010' AND c.is_buyer = 1
WHERE p.code = 'DEMO';

INSERT INTO pl_company_charges (company_id, filing_id, inventory_id, date_time, charge_name, amount, receipt_id, pool_id,
                                vendor_or_buyer)
SELECT c.id, coalesce(b.id, 0), i.id, trunc(sysdate()) - v.days * interval '1 day', v.charge_name, v.amount, r.id, p.id, 'BUYER'
FROM (VALUES
    ('5010', NULL, 'Gate fee', 35.00, 2, 1091, NULL),
    ('5010', NULL, 'Title courier', 25.00, 2, 1091, NULL),
    ('5010', NULL, 'Late storage', 45.00, 25, NULL, 'Cash #A/R 7010'),
    ('55000', 'Walter Walkin', 'Storage', 40.00, 1, 1093, NULL)
) AS v (company, bidder, charge_name, amount, days, ctrl_num, receipt)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = v.company AND c.is_buyer = 1
LEFT JOIN pl_orgbox b ON b.company_id = c.id AND b.name = v.bidder
LEFT JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
LEFT JOIN pl_buyer_payment_receipt r ON r.pool_id = p.id AND r.name = v.receipt;

-- The payments: the A/R receipt's cash; Harbor City's check of 300.00 split into 200.00 (open) and
-- 100.00; Walter's cash prepaid.
INSERT INTO pl_buyer_payment (receipt_id, the_date, payment_type_id, amount, outgoing, num, doc_number, description,
                              company_id, orgbox_id, vendor_or_buyer, type, complex, auto, inventory_id, amount_original,
                              pool_id, user_id)
SELECT r.id, trunc(sysdate()) - v.days * interval '1 day', v.payment_type_id, v.amount, 0, v.num, v.num::text, v.description,
       c.id, coalesce(b.id, 0), 'BUYER', 4, v.complex, 0, i.id, v.original, p.id,
       (SELECT u.id FROM app_users u WHERE u.username = 'clerk' AND u.logindomain = 'DEMO')
FROM (VALUES
    ('Cash #A/R 7010', '5010', NULL, 1, 45.00, NULL, 'A/R Charges Payment', 1, 20, NULL, NULL),
    (NULL, '5010', 'Hank Harbor', 2, 200.00, 6120, 'Deposit for stock 1091', 2, 3, 1091, 300.00),
    (NULL, '5010', 'Hank Harbor', 2, 100.00, 6120, 'Deposit for stock 1091', 2, 3, 1091, 300.00),
    (NULL, '55000', 'Walter Walkin', 1, 100.00, NULL, 'Cash toward stock 1093', 2, 1, 1093, NULL)
) AS v (receipt, company, bidder, payment_type_id, amount, num, description, complex, days, ctrl_num, original)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = v.company AND c.is_buyer = 1
LEFT JOIN pl_orgbox b ON b.company_id = c.id AND b.name = v.bidder
LEFT JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
LEFT JOIN pl_buyer_payment_receipt r ON r.pool_id = p.id AND r.name = v.receipt;

-- The two pieces of the split check name the 200.00 row as their original.
UPDATE pl_buyer_payment x
SET id_original = (SELECT min(y.id) FROM pl_buyer_payment y WHERE y.doc_number = '6120' AND y.pool_id = x.pool_id)
WHERE x.doc_number = '6120' AND x.pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO');
