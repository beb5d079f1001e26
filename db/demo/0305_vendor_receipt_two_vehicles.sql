-- Demo: a vendor receipt of pool DEMO that paid two vehicles by one check. Heron Point Mutual
-- (fax "(555) 123-45.67", so its mails go to the fax gateway) sold stocks 3051 and 3052 in a
-- sale of their own a month ago (not the sale of the advance run's vendors, whose billing is
-- undone whole); their proceeds of 1,200.00 and 300.00, less an A/R storage charge of
-- 50.00, went out two days ago as Check #40512 for 1,450.00 to the office's payee.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company (domain_id, code, name, company_type_id, is_vendor, address, city, state, zip, phone, fax,
                        vendor_check_grouping, paid_payment_type)
SELECT d.id, 'HPM', 'Heron Point Mutual', (SELECT c.company_type_id FROM pl_company c WHERE c.code = 'SMI' AND c.is_vendor = 1),
       1, '410 Heron Point Rd', 'Sarasota', 'FL', '34236', '(941) 555-0163', '(555) 123-45.67', 2, 2
FROM pl_domain d WHERE d.name = 'Demo Vendors';

INSERT INTO pl_orgbox (company_id, type, name, company_name, address1, city, state, zip, phone, active)
SELECT c.id, 1, 'Heron Point - Salvage', 'Heron Point Mutual Salvage', c.address, c.city, c.state, c.zip, c.phone, 1
FROM pl_company c WHERE c.code = 'HPM' AND c.is_vendor = 1;

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, moved_to_lot_date, readyforsale, not_vehicle, web_created, action_pending)
SELECT p.id, v.ctrl_num, v.claim_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id WHERE c.code = 'HPM' AND o.type = 1),
       trunc(sysdate()) - interval '45 days', trunc(sysdate()) - interval '42 days', 1, 0, 0, 1
FROM (VALUES
    (3051, 'HP-2201', '1HGCV1F39KA305101', 2019, 'HONDA', 'ACCORD', 'SILVER'),
    (3052, 'HP-2202', '3FA6P0H73KR305102', 2019, 'FORD', 'FUSION', 'BLUE')
) AS v (ctrl_num, claim_num, vin, year, make, model, color)
JOIN pl_pool p ON p.code = 'DEMO';

INSERT INTO pl_auction (pool_id, code, the_date, type, web_text, auction_is_ready, allow_vb, location_id)
SELECT p.id, 'DEMO-' || to_char(trunc(sysdate()) - interval '32 days', 'YYMMDD'),
       trunc(sysdate()) - interval '32 days' + interval '10 hours', 'Regular', 'Weekly sale', 1, 0, 0
FROM pl_pool p WHERE p.code = 'DEMO';
INSERT INTO pl_auction_sale_line (auction_id, sale_line_id, sale_line_label)
SELECT a.id, sl.id, NULL
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'B'
WHERE trunc(a.the_date) = trunc(sysdate()) - interval '32 days';

INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall, buyer_id,
                                  bid_amount, is_sold, sale_amount, buyer_fee, entered_date)
SELECT a.id, i.id, sl.id, v.seq_order, 'B' || lpad(v.seq_order::text, 3, '0'), 'No', b.id, v.amount, 1, v.amount, v.fee,
       a.the_date + v.seq_order * interval '5 minutes'
FROM (VALUES (3051, 51, 1500, 175), (3052, 52, 600, 125)) AS v (ctrl_num, seq_order, amount, fee)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) - interval '32 days'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'B'
JOIN pl_orgbox b ON b.type = 6 AND b.name = 'Walter Walkin';

UPDATE pl_inventory i
SET auction_id = ai.auction_id, sale_date = ai.entered_date, buyer_id = ai.buyer_id, bid_amt = ai.bid_amount,
    bid_paid = ai.sale_amount, buyer_fee = ai.buyer_fee, paid_date = ai.entered_date + interval '2 days',
    vendor_billed_date = trunc(sysdate()) - interval '2 days', vendor_paid_date = trunc(sysdate()) - interval '2 days'
FROM pl_auction_inventory ai
JOIN pl_pool p ON p.code = 'DEMO'
WHERE ai.inventory_id = i.id AND i.pool_id = p.id AND i.ctrl_num IN (3051, 3052);

-- Tow and seller fee: 1,500 - 300 = 1,200 and 600 - 300 = 300.
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, v.charge_type, v.charge_name, v.amount, trunc(sysdate()) - interval '40 days'
FROM (VALUES (3051, 50, 'Tow', 150.00), (3051, 6, 'Seller Fee', 150.00), (3052, 50, 'Tow', 100.00), (3052, 6, 'Seller Fee', 200.00))
    AS v (ctrl_num, charge_type, charge_name, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num;

INSERT INTO pl_buyer_payment_receipt (complex, vendor_company_id, filing_id, buyer_id, buyer_company_id, user_id, is_draft,
                                      receipt_done, the_date, pool_id, name)
SELECT 2, c.id, o.id, 0, 0, 0, 0, 1, trunc(sysdate()) - interval '2 days', p.id, 'Check #40512'
FROM pl_company c JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 1 JOIN pl_pool p ON p.code = 'DEMO'
WHERE c.code = 'HPM';

INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, description, the_date, type, num, pool_id, user_id,
                               payment_type_id, receipt_id)
SELECT i.id, 0, v.amount, 'Vendor Complex Payment: Payee: Heron Point Mutual', r.the_date, 1, '40512', p.id, 0, 2, r.id
FROM (VALUES (3051, 1200.00), (3052, 300.00)) AS v (ctrl_num, amount)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_buyer_payment_receipt r ON r.pool_id = p.id AND r.name = 'Check #40512';

INSERT INTO pl_company_charges (company_id, filing_id, pool_id, amount, vendor_or_buyer, charge_name, comments, date_time, receipt_id)
SELECT r.vendor_company_id, r.filing_id, r.pool_id, 50.00, 'VENDOR', 'Storage', 'Storage past the free days', r.the_date - interval '6 days', r.id
FROM pl_buyer_payment_receipt r JOIN pl_pool p ON p.id = r.pool_id AND p.code = 'DEMO' WHERE r.name = 'Check #40512';

-- The check to the payee and the offset of the proceeds it closed.
INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, num, receipt_id, fp_company_id, company_id,
                              orgbox_id, vendor_or_buyer, type, doc_number, pool_id, user_id, complex, auto, payee)
SELECT 1, v.amount, v.description, r.the_date, v.payment_type, 40512, r.id, 0, r.vendor_company_id, r.filing_id, 'VENDOR', 1,
       '40512', r.pool_id, 0, 2, v.auto, v.payee
FROM (VALUES (2, 1450.00, 'Net Check/EFT to Heron Point Mutual', 2, 'Heron Point Mutual Salvage'),
             (1, -1500.00, 'Offset Proceeds closed by the receipt', 11, NULL)) AS v (auto, amount, description, payment_type, payee)
CROSS JOIN pl_buyer_payment_receipt r JOIN pl_pool p ON p.id = r.pool_id AND p.code = 'DEMO'
WHERE r.name = 'Check #40512';
