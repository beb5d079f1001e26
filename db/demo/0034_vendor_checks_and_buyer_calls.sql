-- Demo: how the two vendors are paid; a sale five weeks ago whose two vehicles (stocks 1007 and
-- 1008, Gulf Coast) an advance run paid with checks 10501 and 10502; stock 1001 (Sunshine
-- Mutual, sold last week) due to be paid; and stock 1009, offered last week, waiting on a
-- counter offer to Bayside Auto Sales.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_company c
SET vendor_check_grouping = v.grouping, adv_vendor_pay_type = v.pay_type, adv_vendor_pay_days = v.pay_days,
    paid_sale_amount = 0, paid_if_final_title_in = 0, paid_payment_type = 2
FROM (VALUES ('SMI', 0, 0, 5), ('GCA', 0, 1, 3)) AS v (code, grouping, pay_type, pay_days)
WHERE c.code = v.code AND c.is_vendor = 1;

UPDATE pl_inventory i SET action_pending = 1
FROM pl_pool p
WHERE p.id = i.pool_id AND p.code = 'DEMO' AND i.ctrl_num = 1001;

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          adjuster_id, created_date, pickup_date, title_state_received_date, readyforsale, acv,
                          minimum_bid, not_vehicle, web_created)
SELECT p.id, v.ctrl_num, v.claim_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 1),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 3),
       trunc(sysdate()) - v.entered * interval '1 day', trunc(sysdate()) - (v.entered - 2) * interval '1 day',
       trunc(sysdate()) - (v.entered - 6) * interval '1 day', 1, v.acv, v.minimum_bid, 0, 0
FROM (VALUES
    (1007, 'GC-87412', '2T1BURHE5FC189012', 2015, 'TOYOTA', 'COROLLA', 'WHITE', 'GCA', 60, 6400, 2200),
    (1008, 'GC-87466', '1FADP3F28EL190123', 2014, 'FORD', 'FOCUS', 'BLUE', 'GCA', 58, 4100, 1200),
    (1009, 'SM-24-109955', 'JM1BM1V78E1201234', 2014, 'MAZDA', 'MAZDA3', 'RED', 'SMI', 30, 5900, 3000)
) AS v (ctrl_num, claim_num, vin, year, make, model, color, vendor, entered, acv, minimum_bid)
JOIN pl_pool p ON p.code = 'DEMO';

UPDATE pl_pool p
SET ctrl_num = (SELECT max(i.ctrl_num) FROM pl_inventory i WHERE i.pool_id = p.id)
WHERE p.code = 'DEMO';

-- The sale five weeks ago: the exporter bought both Gulf Coast vehicles and paid for them.
INSERT INTO pl_auction (pool_id, code, the_date, type, web_text, auction_is_ready, allow_vb, location_id)
SELECT p.id, 'DEMO-' || to_char(trunc(sysdate()) - interval '35 days', 'YYMMDD'),
       trunc(sysdate()) - interval '35 days' + interval '10 hours', 'Regular', 'Weekly sale', 1, 0, 0
FROM pl_pool p WHERE p.code = 'DEMO';

INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder, checkin_date)
SELECT a.id, o.id, 103, 0, a.the_date - interval '1 hour'
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_company c ON c.code = '5003' AND c.is_buyer = 1
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 6 AND o.is_company_owner = 1
WHERE trunc(a.the_date) = trunc(sysdate()) - interval '35 days';

INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall,
                                  buyer_id, buyer_auction_id, bid_amount, is_sold, is_paid, sale_amount, buyer_fee,
                                  entered_date)
SELECT a.id, i.id, sl.id, v.seq_order, 'A' || lpad(v.seq_order::text, 3, '0'), 'No', ab.buyer_id, ab.paddle_num,
       v.amount, 1, 1, v.amount, v.fee, a.the_date + v.seq_order * interval '10 minutes'
FROM (VALUES (1007, 1, 2900, 250), (1008, 2, 1650, 175)) AS v (ctrl_num, seq_order, amount, fee)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) - interval '35 days'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'A'
JOIN pl_auction_buyers ab ON ab.auction_id = a.id AND ab.paddle_num = 103;

UPDATE pl_inventory i
SET auction_id = ai.auction_id, sale_date = ai.entered_date, buyer_id = ai.buyer_id, bid_amt = ai.bid_amount,
    bid_paid = ai.sale_amount, buyer_fee = ai.buyer_fee, paid_date = ai.entered_date + interval '1 day',
    action_pending = 1
FROM pl_auction_inventory ai
JOIN pl_auction a ON a.id = ai.auction_id
WHERE ai.inventory_id = i.id AND trunc(a.the_date) = trunc(sysdate()) - interval '35 days';

INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, 5, 'Advance tow', 185.00, trunc(sysdate()) - interval '56 days'
FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
WHERE i.ctrl_num = 1008;

-- The advance run a month ago that paid them, one check each (Gulf Coast is paid per vehicle).
INSERT INTO pl_adv_vendor_payment (pool_id, the_date, starting_check_num, user_id, advance)
SELECT p.id, trunc(sysdate()) - interval '30 days' + interval '15 hours', 10501,
       (SELECT u.id FROM app_users u WHERE u.logindomain = 'DEMO' AND u.username = 'admin'), 1
FROM pl_pool p WHERE p.code = 'DEMO';

INSERT INTO pl_vendor_payment (inventory_id, pool_id, incoming, amount, description, the_date, type, num,
                               migration_id, till_number, user_id, payment_type_id)
SELECT i.id, p.id, 0, v.amount, 'Payee: Gulf Coast - Miami Office', trunc(r.the_date), 1, v.num, r.id, 0,
       r.user_id, 2
FROM (VALUES (1007, 2900.00, '10501'), (1008, 1465.00, '10502')) AS v (ctrl_num, amount, num)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_adv_vendor_payment r ON r.pool_id = p.id AND r.starting_check_num = 10501;

UPDATE pl_inventory i
SET vendor_billed_date = trunc(r.the_date), vendor_paid_date = trunc(r.the_date), adv_vendor_payment_id = r.id
FROM pl_vendor_payment vp
JOIN pl_adv_vendor_payment r ON r.id = vp.migration_id
WHERE vp.inventory_id = i.id AND r.starting_check_num = 10501;

-- Last week's sale: stock 1009 bid to $2,600.00 by the dealer under its floor; the seller
-- countered with $3,100.00 and the buyer has not answered yet.
INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall,
                                  buyer_id, buyer_auction_id, bid_amount, willcall_choice, counter_offer_amount,
                                  willcall_talked_to)
SELECT a.id, i.id, sl.id, 2, 'A002', 'Called', ab.buyer_id, ab.paddle_num, 2600, 'Counter', 3100, 'Priya Raman'
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1009
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'A'
JOIN pl_auction_buyers ab ON ab.auction_id = a.id AND ab.paddle_num = 101
WHERE trunc(a.the_date) = trunc(sysdate()) - interval '7 days';

UPDATE pl_inventory i SET auction_id = ai.auction_id
FROM pl_auction_inventory ai
WHERE ai.inventory_id = i.id AND i.ctrl_num = 1009
  AND i.pool_id = (SELECT id FROM pl_pool WHERE code = 'DEMO');
