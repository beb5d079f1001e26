-- Demo: dealers of pool DEMO. Seaside Auto Traders (D100) sells through the pool and buys at its
-- sales: it sold stock 3701 at a sale a month ago and bought it back itself, unpaid (proceeds 1,700.00 open
-- on the seller side, 1,975.00 due on the buyer side), owes a 75.00 seller A/R charge and has a
-- 250.00 buyer prepaid on file. Today its vendor receipt paid stock 3702's proceeds by a check
-- and a wire, and its buyer receipt paid back the rest of a prepaid in cash. Gator Motor Sales
-- (D200) only sells; Bayfront Cars (D300) is marked as a buyer but has no bidder yet.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_vendor, is_buyer, address, city, state, zip, phone, fax,
                        vendor_check_grouping, paid_payment_type)
SELECT d.id, v.code, v.name, (SELECT t.id FROM pl_company_type t WHERE upper(t.name) = 'DEALER'), v.is_vendor, v.is_buyer,
       v.address, 'Tampa', 'FL', '33602', v.phone, v.fax, 2, 2
FROM (VALUES
    ('D100', 'Seaside Auto Traders', 1, 1, '1800 Bayshore Blvd', '(813) 555-0181', '(813) 555-0182'),
    ('D200', 'Gator Motor Sales', 1, 0, '77 Causeway Blvd', '(813) 555-0191', NULL),
    ('D300', 'Bayfront Cars', 0, 1, '12 Channelside Dr', '(813) 555-0193', NULL)
) AS v (code, name, is_vendor, is_buyer, address, phone, fax)
CROSS JOIN pl_domain d
WHERE d.name = 'Demo Vendors';

-- The sellers' offices, and the two-sided dealer's bidder.
INSERT INTO pl_orgbox (company_id, type, name, company_name, address1, city, state, zip, phone, active, is_company_owner)
SELECT c.id, v.type, v.name, c.name, c.address, c.city, c.state, c.zip, c.phone, 1, v.owner
FROM (VALUES ('D100', 1, 'Seaside Auto Traders - Lot', NULL), ('D200', 1, 'Gator Motor Sales - Lot', NULL),
             ('D100', 6, 'Sam Seaside', 1)) AS v (code, type, name, owner)
JOIN pl_company c ON c.code = v.code AND c.name IN ('Seaside Auto Traders', 'Gator Motor Sales');

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, moved_to_lot_date, readyforsale, not_vehicle, web_created, action_pending)
SELECT p.id, v.ctrl_num, v.claim_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id WHERE c.code = 'D100' AND o.type = 1),
       trunc(sysdate()) - interval '40 days', trunc(sysdate()) - interval '38 days', 1, 0, 0, v.pending
FROM (VALUES
    (3701, 'SAT-3701', '1N4AL3AP8JC370101', 2018, 'NISSAN', 'ALTIMA', 'GRAY', 1),
    (3702, 'SAT-3702', '5NPD84LF1KH370202', 2019, 'HYUNDAI', 'ELANTRA', 'RED', 1)
) AS v (ctrl_num, claim_num, vin, year, make, model, color, pending)
JOIN pl_pool p ON p.code = 'DEMO';

-- Both sold at the sale of a month ago: 3701 to the dealer's own bidder (not paid yet), 3702 to the
-- dismantler, who paid; 3702 is settled on both sides.
INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall, buyer_id,
                                  bid_amount, is_sold, is_paid, sale_amount, buyer_fee, entered_date)
SELECT a.id, i.id, sl.id, v.seq_order, 'B' || lpad(v.seq_order::text, 3, '0'), 'No', b.id, v.amount, 1, v.paid, v.amount, v.fee,
       a.the_date + v.seq_order * interval '10 minutes'
FROM (VALUES (3701, 71, 'D100', 1800, 175, 0), (3702, 72, '5002', 1400, 175, 1)) AS v (ctrl_num, seq_order, buyer, amount, fee, paid)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) - interval '32 days'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'B'
JOIN pl_company bc ON bc.code = v.buyer AND bc.is_buyer = 1
JOIN pl_orgbox b ON b.company_id = bc.id AND b.type = 6 AND b.is_company_owner = 1;

UPDATE pl_inventory i
SET auction_id = ai.auction_id, sale_date = ai.entered_date, buyer_id = ai.buyer_id, bid_amt = ai.bid_amount,
    bid_paid = ai.sale_amount, buyer_fee = ai.buyer_fee,
    paid_date = CASE WHEN i.ctrl_num = 3702 THEN ai.entered_date + interval '1 day' END,
    vendor_billed_date = CASE WHEN i.ctrl_num = 3702 THEN trunc(sysdate()) END,
    vendor_paid_date = CASE WHEN i.ctrl_num = 3702 THEN trunc(sysdate()) END
FROM pl_auction_inventory ai
JOIN pl_pool p ON p.code = 'DEMO'
WHERE ai.inventory_id = i.id AND i.pool_id = p.id AND i.ctrl_num IN (3701, 3702);

-- Tow and seller fee of each: 1,800 - 100 = 1,700 and 1,400 - 100 = 1,300.
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, v.charge_type, v.charge_name, v.amount, trunc(sysdate()) - interval '35 days'
FROM (VALUES (3701, 50, 'Tow', 60.00), (3701, 6, 'Seller Fee', 40.00), (3702, 50, 'Tow', 60.00), (3702, 6, 'Seller Fee', 40.00))
    AS v (ctrl_num, charge_type, charge_name, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num;

-- Today's receipts of the dealer: the vendor receipt of stock 3702 and a buyer receipt.
INSERT INTO pl_buyer_payment_receipt (complex, vendor_company_id, filing_id, buyer_id, buyer_company_id, user_id, is_draft,
                                      receipt_done, the_date, pool_id, name)
SELECT 2, CASE WHEN v.side = 'VENDOR' THEN c.id ELSE 0 END, CASE WHEN v.side = 'VENDOR' THEN o.id ELSE 0 END,
       CASE WHEN v.side = 'BUYER' THEN b.id ELSE 0 END, CASE WHEN v.side = 'BUYER' THEN c.id ELSE 0 END, 0, 0, 1,
       trunc(sysdate()), p.id, v.name
FROM (VALUES ('VENDOR', 'Check #7301'), ('BUYER', 'A/R Payment #7302')) AS v (side, name)
JOIN pl_company c ON c.code = 'D100' AND c.name = 'Seaside Auto Traders'
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 1
JOIN pl_orgbox b ON b.company_id = c.id AND b.type = 6
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, description, the_date, type, num, pool_id, user_id,
                               payment_type_id, receipt_id)
SELECT i.id, 0, 1300.00, 'Vendor Complex Payment: Payee: Seaside Auto Traders', r.the_date, 1, '7301', p.id, 0, 2, r.id
FROM pl_pool p
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 3702
JOIN pl_buyer_payment_receipt r ON r.pool_id = p.id AND r.name = 'Check #7301'
WHERE p.code = 'DEMO';

-- Open A/R: a seller charge, and the buyer prepaid; the buyer receipt closed an older prepaid of
-- 100.00 and paid it back in cash.
INSERT INTO pl_company_charges (company_id, filing_id, pool_id, amount, vendor_or_buyer, charge_name, comments, date_time)
SELECT c.id, o.id, p.id, 75.00, 'VENDOR', 'Title processing', 'Duplicate title', trunc(sysdate()) - interval '3 days'
FROM pl_company c JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 1 JOIN pl_pool p ON p.code = 'DEMO'
WHERE c.code = 'D100';

INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id, company_id,
                              orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto, payee)
SELECT v.outgoing, v.amount, v.description, trunc(sysdate()) + v.hours * interval '1 hour', v.payment_type, v.num,
       r.id, 0, c.id, CASE WHEN v.side = 'VENDOR' THEN o.id ELSE b.id END, v.side, v.type, v.num::text, p.id, 0, 2, v.auto, v.payee
FROM (VALUES
    ('Check #7301', 'VENDOR', 1, 1000.00, 'Net Check/EFT to Seaside Auto Traders', 2, 7301, 1, 2, 'Seaside Auto Traders', 11),
    ('Check #7301', 'VENDOR', 1, 300.00, 'Net Check/EFT to Seaside Auto Traders', 9, 88301, 1, 2, 'Seaside Auto Traders', 11),
    ('Check #7301', 'VENDOR', 1, -1300.00, 'Offset Proceeds closed by the receipt', 11, 7301, 1, 1, NULL, 11),
    ('A/R Payment #7302', 'BUYER', 0, 100.00, 'Prepaid for the last sale', 1, NULL, 0, 0, NULL, -72),
    ('A/R Payment #7302', 'BUYER', 1, 100.00, 'Net Check/EFT to Seaside Auto Traders', 1, 7302, 1, 2, 'Seaside Auto Traders', 12),
    (NULL, 'BUYER', 0, 250.00, 'Prepaid for the next sale', 1, NULL, 0, 0, NULL, -24)
) AS v (receipt, side, outgoing, amount, description, payment_type, num, type, auto, payee, hours)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = 'D100' AND c.name = 'Seaside Auto Traders'
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 1
JOIN pl_orgbox b ON b.company_id = c.id AND b.type = 6
LEFT JOIN pl_buyer_payment_receipt r ON r.pool_id = p.id AND r.name = v.receipt;
