-- Demo: money taken at pool DEMO today and what it settled. Three tills (buyers, floor plans,
-- vendors); the dismantler's bidder pays for two vehicles bought last week with a check and cash;
-- the exporter's bidder pays a third by floor plan, and has its prepaid wire applied to two A/R
-- charges with the rest paid back by check; the Gulf Coast office is paid the proceeds of stocks
-- 1010 and 1011 less an A/R charge by check and pays an A/R invoice into the vendor till; the
-- dealer has an open A/R charge and a cash prepaid for its statement; the dealer and its owner have on-account histories.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_company (domain_id, code, name, is_vendor, is_buyer, address, city, state, zip, phone)
SELECT d.id, 'FP1', 'Sunbelt Floor Plan Finance', 0, 0, '900 Kennedy Blvd', 'Tampa', 'FL', '33606', '(813) 555-0177'
FROM pl_domain d
WHERE d.name = 'Demo Vendors';

INSERT INTO pl_till (pool_id, user_id, the_date, closed, close_date, type)
SELECT p.id, u.id, trunc(sysdate()) + v.opened * interval '1 hour', v.closed,
       CASE WHEN v.closed = 1 THEN trunc(sysdate()) + interval '17 hours' END, v.type
FROM (VALUES ('clerk', 'BUYER', 8, 1), ('clerk', 'FLOOR PLAN', 8, 0), ('admin', 'VENDOR', 9, 0)) AS v (username, type, opened, closed)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN app_users u ON u.username = v.username AND u.logindomain = 'DEMO';

-- Stocks 1010 to 1012, sold at last week's sale, taken to lane B.
INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, moved_to_lot_date, readyforsale, not_vehicle, web_created)
SELECT p.id, v.ctrl_num, v.claim_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = 'GCA' AND c.is_vendor = 1 AND o.type = 1),
       trunc(sysdate()) - interval '30 days', trunc(sysdate()) - interval '26 days', 1, 0, 0
FROM (VALUES
    (1010, 'GC-87702', '2T1BURHE5JC190123', 2018, 'TOYOTA', 'COROLLA', 'WHITE'),
    (1011, 'GC-87745', '1FMCU9GD7JUA01234', 2018, 'FORD', 'ESCAPE', 'BLUE'),
    (1012, 'GC-87790', '3GNAXUEV1KL212345', 2019, 'CHEVROLET', 'EQUINOX', 'BLACK')
) AS v (ctrl_num, claim_num, vin, year, make, model, color)
JOIN pl_pool p ON p.code = 'DEMO';

UPDATE pl_pool p
SET ctrl_num = (SELECT max(i.ctrl_num) FROM pl_inventory i WHERE i.pool_id = p.id)
WHERE p.code = 'DEMO';

INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder, checkin_date)
SELECT a.id, o.id, v.paddle, 0, a.the_date - interval '1 hour'
FROM (VALUES ('5002', 102), ('5003', 103)) AS v (company, paddle)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) - interval '7 days'
JOIN pl_company c ON c.code = v.company AND c.is_buyer = 1
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 6 AND o.is_company_owner = 1;

INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall, buyer_id,
                                  buyer_auction_id, bid_amount, is_sold, is_paid, sale_amount, buyer_fee, entered_date)
SELECT a.id, i.id, sl.id, v.seq_order, 'B' || lpad(v.seq_order::text, 3, '0'), 'No', ab.buyer_id, ab.paddle_num,
       v.amount, 1, 1, v.amount, v.fee, a.the_date + v.seq_order * interval '10 minutes'
FROM (VALUES (1010, 1, 102, 1800, 175), (1011, 2, 102, 2600, 250), (1012, 3, 103, 3400, 250))
    AS v (ctrl_num, seq_order, paddle, amount, fee)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) - interval '7 days'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'B'
JOIN pl_auction_buyers ab ON ab.auction_id = a.id AND ab.paddle_num = v.paddle;

UPDATE pl_inventory i
SET auction_id = ai.auction_id, sale_date = ai.entered_date, buyer_id = ai.buyer_id, bid_amt = ai.bid_amount,
    bid_paid = ai.sale_amount, buyer_fee = ai.buyer_fee, paid_date = trunc(sysdate()) + interval '10 hours'
FROM pl_auction_inventory ai
JOIN pl_pool p ON p.code = 'DEMO'
WHERE ai.inventory_id = i.id AND i.pool_id = p.id AND i.ctrl_num IN (1010, 1011, 1012);

-- The receipts, named as the receipt editor and the posting blocks name them (the names are
-- their keys below).
INSERT INTO pl_buyer_payment_receipt (name, the_date, pool_id, user_id, buyer_id, buyer_company_id, vendor_company_id,
                                      filing_id, is_draft, receipt_done, complex, till_number)
SELECT v.name, trunc(sysdate()), p.id, u.id, b.id, b.company_id, vc.id, vo.id, 0, 1, v.complex,
       (SELECT t.id FROM pl_till t WHERE t.pool_id = p.id AND t.type = v.till)
FROM (VALUES
    ('Check # 4471', 'clerk', '5002', NULL, 0, 'BUYER'),
    ('Floor Plan', 'clerk', '5003', NULL, 0, 'FLOOR PLAN'),
    ('A/R Payment #7001', 'clerk', '5003', NULL, 2, NULL),
    ('Check #7002', 'admin', NULL, 'GCA', 2, NULL)
) AS v (name, username, buyer, vendor, complex, till)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN app_users u ON u.username = v.username AND u.logindomain = 'DEMO'
LEFT JOIN pl_company bc ON bc.code = v.buyer AND bc.is_buyer = 1
LEFT JOIN pl_orgbox b ON b.company_id = bc.id AND b.type = 6 AND b.is_company_owner = 1
LEFT JOIN pl_company vc ON vc.code = v.vendor AND vc.is_vendor = 1
LEFT JOIN pl_orgbox vo ON vo.company_id = vc.id AND vo.type = 1;

UPDATE pl_auction_inventory ai
SET receipt_id = r.id
FROM pl_inventory i, pl_buyer_payment_receipt r, pl_pool p
WHERE ai.inventory_id = i.id AND i.pool_id = p.id AND p.code = 'DEMO' AND r.pool_id = p.id
  AND ((i.ctrl_num IN (1010, 1011) AND r.name = 'Check # 4471') OR (i.ctrl_num = 1012 AND r.name = 'Floor Plan'));
-- The vehicle names the receipt that paid it, as the posting leaves it.
UPDATE pl_inventory i
SET receipt_id = ai.receipt_id
FROM pl_auction_inventory ai, pl_pool p
WHERE ai.inventory_id = i.id AND ai.auction_id = i.auction_id AND i.pool_id = p.id AND p.code = 'DEMO'
  AND i.ctrl_num IN (1010, 1011, 1012);

-- A/R charges: two of the exporter's closed by its complex receipt, one of Gulf Coast's closed by
-- its check, and one of the dealer's still open.
INSERT INTO pl_company_charges (company_id, filing_id, inventory_id, date_time, charge_name, amount, migration_id,
                                receipt_id, pool_id, vendor_or_buyer)
SELECT c.id, 0, i.id, trunc(sysdate()) - v.days * interval '1 day', v.charge_name, v.amount, 10007, r.id, p.id, v.side
FROM (VALUES
    ('5003', 'BUYER', 'Export documentation', 150.00, 6, NULL, 'A/R Payment #7001'),
    ('5003', 'BUYER', 'Late storage', 90.00, 4, 1012, 'A/R Payment #7001'),
    ('GCA', 'VENDOR', 'Title processing', 60.00, 5, NULL, 'Check #7002'),
    ('5001', 'BUYER', 'Late storage', 60.00, 3, 1001, NULL)
) AS v (company, side, charge_name, amount, days, ctrl_num, receipt)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = v.company AND ((v.side = 'BUYER' AND c.is_buyer = 1) OR (v.side = 'VENDOR' AND c.is_vendor = 1))
LEFT JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
LEFT JOIN pl_buyer_payment_receipt r ON r.pool_id = p.id AND r.name = v.receipt;

-- The payment rows. type: buyer rows 0 received, 1 the net paid back; vendor rows 1 proceeds.
INSERT INTO pl_buyer_payment (receipt_id, the_date, payment_type_id, amount, outgoing, num, doc_number, description,
                              company_id, orgbox_id, vendor_or_buyer, type, complex, auto, fp_company_id, payee,
                              till_number, pool_id, user_id)
SELECT r.id, trunc(sysdate()) + v.hours * interval '1 hour', v.payment_type_id, v.amount, v.outgoing, v.num,
       v.num::text, v.description, c.id,
       CASE WHEN v.side = 'BUYER' THEN (SELECT o.id FROM pl_orgbox o WHERE o.company_id = c.id AND o.type = 6
                                        AND o.is_company_owner = 1)
            ELSE (SELECT o.id FROM pl_orgbox o WHERE o.company_id = c.id AND o.type = 1) END,
       v.side, v.type, v.complex, v.auto, (SELECT f.id FROM pl_company f WHERE f.code = 'FP1' AND f.name = 'Sunbelt Floor Plan Finance'
                                           AND v.payment_type_id = 10),
       v.payee, (SELECT t.id FROM pl_till t WHERE t.pool_id = p.id AND t.type = v.till), p.id,
       (SELECT u.id FROM app_users u WHERE u.username = 'clerk' AND u.logindomain = 'DEMO')
FROM (VALUES
    ('Check # 4471', '5002', 'BUYER', 2, 3000.00, 0, 4471, 'Payment for stocks 1010 and 1011', 0, 0, 0, NULL, 'BUYER', 10),
    ('Check # 4471', '5002', 'BUYER', 1, 1825.00, 0, NULL, 'Payment for stocks 1010 and 1011', 0, 0, 0, NULL, 'BUYER', 10),
    ('Floor Plan', '5003', 'BUYER', 10, 3650.00, 0, 5513, 'Floor plan for stock 1012', 0, 0, 0, NULL, 'FLOOR PLAN', 11),
    ('A/R Payment #7001', '5003', 'BUYER', 9, 1000.00, 0, 88120, 'Prepaid for next sale', 0, 2, 0, NULL, NULL, -240),
    ('A/R Payment #7001', '5003', 'BUYER', 2, 760.00, 1, 7001, 'Net Check/EFT to Atlantic Export Motors', 1, 2, 2,
     'Atlantic Export Motors', NULL, 12),
    ('Check #7002', 'GCA', 'VENDOR', 11, -4400.00, 1, 7002, 'Offset Proceeds closed by the receipt', 1, 2, 1, NULL, NULL, 12),
    ('Check #7002', 'GCA', 'VENDOR', 2, 4340.00, 1, 7002, 'Net Check/EFT to Gulf Coast Auto Insurance', 1, 2, 2,
     'Gulf Coast Auto Insurance', NULL, 12),
    (NULL, 'GCA', 'VENDOR', 2, 450.00, 0, 3390, 'A/R invoice 2291', 4, 2, 0, NULL, 'VENDOR', 14),
    (NULL, '5001', 'BUYER', 1, 500.00, 0, NULL, 'Cash toward stock 1001', 0, 2, 0, NULL, NULL, -48)
) AS v (receipt, company, side, payment_type_id, amount, outgoing, num, description, type, complex, auto, payee, till, hours)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_company c ON c.code = v.company AND ((v.side = 'BUYER' AND c.is_buyer = 1) OR (v.side = 'VENDOR' AND c.is_vendor = 1))
LEFT JOIN pl_buyer_payment_receipt r ON r.pool_id = p.id AND r.name = v.receipt;

-- The dealer's on-account history, and the money behind each change of its balance: the 500.00
-- it paid in at the counter is a cash row on a completed receipt of its own ("Paid On Account"),
-- and the storage of stock 1001 is an A/R charge a receipt paid On Account, drawing the balance
-- to 374.50. (Its owner, a dealer's bidder, has no account of his own: the company pays for him.)
INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text)
SELECT c.id, trunc(sysdate()) - v.days * interval '1 day' + interval '11 hours', u.id, v.amount, v.text
FROM (VALUES
    (20, 500.00, 'Add On Buyer OnAccount: deposit for the next sales'),
    (15, 0.00, 'Changing Credit Limit from $0.00 to $2,500.00'),
    (6, -125.50, 'Storage of stock 1001 taken from the account')
) AS v (days, amount, text)
JOIN pl_company c ON c.code = '5001' AND c.is_buyer = 1
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO';

CREATE TEMP TABLE demo_dealer_account ON COMMIT DROP AS
SELECT h.id AS history_id, nextval('seq_pl_buyer_payment_receipt') AS receipt_id, h.company_id, h.the_date, h.amount, h.text,
       h.user_id, p.id AS pool_id,
       (SELECT o.id FROM pl_orgbox o WHERE o.company_id = h.company_id AND o.type = 6 AND o.is_company_owner = 1) AS bidder_id,
       (SELECT i.id FROM pl_inventory i WHERE i.pool_id = p.id AND i.ctrl_num = 1001) AS inventory_id
FROM pl_company_onaccount h
JOIN pl_company c ON c.id = h.company_id AND c.code = '5001' AND c.is_buyer = 1
JOIN pl_pool p ON p.code = 'DEMO'
WHERE h.amount <> 0;

INSERT INTO pl_buyer_payment_receipt (id, filing_id, name, is_draft, the_date, pool_id, user_id, vendor_company_id, buyer_id,
                                      buyer_company_id, complex, till_number, receipt_done)
SELECT a.receipt_id, 0, CASE WHEN a.amount > 0 THEN 'Paid On Account' ELSE 'A/R On Account' END, 0, trunc(a.the_date), a.pool_id,
       a.user_id, 0, a.bidder_id, a.company_id, 2, 0, 1
FROM demo_dealer_account a;

INSERT INTO pl_company_charges (company_id, filing_id, date_time, charge_name, amount, pool_id, vendor_or_buyer, inventory_id, receipt_id)
SELECT a.company_id, a.bidder_id, a.the_date, 'Storage of stock 1001', -a.amount, a.pool_id, 'BUYER', a.inventory_id, a.receipt_id
FROM demo_dealer_account a WHERE a.amount < 0;

INSERT INTO pl_buyer_payment (outgoing, amount, description, the_date, payment_type_id, receipt_id, fp_company_id, company_id,
                              orgbox_id, vendor_or_buyer, type, pool_id, user_id, complex, auto, till_number)
SELECT 0, abs(a.amount), CASE WHEN a.amount > 0 THEN a.text ELSE 'terms' END, trunc(a.the_date), CASE WHEN a.amount > 0 THEN 1 ELSE 6 END,
       a.receipt_id, 0, a.company_id, a.bidder_id, 'BUYER', 0, a.pool_id, a.user_id, 0, 0, 0
FROM demo_dealer_account a;

UPDATE pl_company_onaccount h SET receipt_id = a.receipt_id, pool_id = a.pool_id
FROM demo_dealer_account a WHERE h.id = a.history_id;

UPDATE pl_company c SET on_account = (SELECT sum(h.amount) FROM pl_company_onaccount h WHERE h.company_id = c.id)
WHERE c.code = '5001' AND c.is_buyer = 1;

-- The vehicles' payments of Check #7002, as the vendor receipt's posting writes them: each
-- vehicle's proceeds (sale price, no charges) on the receipt, its vendor billed and paid.
INSERT INTO pl_vendor_payment (inventory_id, incoming, amount, description, the_date, type, num, pool_id, user_id,
                               payment_type_id, receipt_id)
SELECT i.id, 0, i.bid_paid, 'Vendor Complex Payment: Payee: Gulf Coast Auto Insurance', trunc(sysdate()), 1, '7002', p.id,
       (SELECT u.id FROM app_users u WHERE u.username = 'admin' AND u.logindomain = 'DEMO'), 2, r.id
FROM pl_pool p
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num IN (1010, 1011)
JOIN pl_buyer_payment_receipt r ON r.pool_id = p.id AND r.name = 'Check #7002'
WHERE p.code = 'DEMO';
UPDATE pl_inventory i
SET vendor_billed_date = trunc(sysdate()) + interval '12 hours', vendor_paid_date = trunc(sysdate()) + interval '12 hours'
FROM pl_pool p
WHERE i.pool_id = p.id AND p.code = 'DEMO' AND i.ctrl_num IN (1010, 1011);
