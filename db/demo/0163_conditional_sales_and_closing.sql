-- Demo: the weekly sale six weeks before the sale day, bought by the internet dealers and ready
-- to close (not closed, its sale lines open): its will calls / IF sales at each stage - three
-- waiting for the seller (one of them won on-line), one called with a counter offer, one with a
-- price to negotiate, one accepted, one declined - beside a no sale and a vehicle that never
-- ran. Lane A's performance plan makes a seller office with more than two vehicles that never
-- ran pay twice the no-show fee. Today's on-line bids have their bid history, and the internet
-- bidders' logins to both sales are recorded.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_auction (pool_id, code, the_date, type, web_text, calendar_text, auction_is_ready, allow_vb, location_id)
SELECT p.id, 'DEMO-' || to_char(trunc(sysdate()) - interval '42 days', 'YYMMDD'),
       trunc(sysdate()) - interval '42 days' + interval '10 hours', 'Regular', 'Weekly sale', 'Demo sale to close', 1, 1, 0
FROM pl_pool p WHERE p.code = 'DEMO';

INSERT INTO pl_auction_sale_line (auction_id, sale_line_id, sale_line_label)
SELECT a.id, sl.id, NULL
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_sale_line sl ON sl.pool_id = p.id
WHERE a.calendar_text = 'Demo sale to close';

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id, adjuster_id,
                          created_date, call_date, loss_date, release_date, dispatch_date, pickup_date, moved_to_lot_date,
                          title_vendor_received_date, title_state_received_date, readyforsale, acv, minimum_bid,
                          lot_row, lot_slot, not_vehicle, web_created)
SELECT p.id, v.ctrl_num, v.claim_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 1),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 3),
       trunc(sysdate()) - interval '72 days', trunc(sysdate()) - interval '72 days', trunc(sysdate()) - interval '78 days',
       trunc(sysdate()) - interval '70 days', trunc(sysdate()) - interval '68 days', trunc(sysdate()) - interval '68 days',
       trunc(sysdate()) - interval '68 days', trunc(sysdate()) - interval '56 days', trunc(sysdate()) - interval '56 days',
       1, v.acv, v.minimum_bid, v.lot_row, v.lot_slot, 0, 0
FROM (VALUES
    (1301, 'SM-24-113301', '1HGCV1F30JA013301', 2018, 'HONDA', 'ACCORD', 'GRAY', 'SMI', 9600, 2500, 'H', '01'),
    (1302, 'GC-89302', '1FA6P8TH4J5113302', 2018, 'FORD', 'MUSTANG', 'RED', 'GCA', 15800, 4000, 'H', '02'),
    (1303, 'SM-24-113303', '2T1BURHE5JC013303', 2018, 'TOYOTA', 'COROLLA', 'WHITE', 'SMI', 7900, 2500, 'H', '03'),
    (1304, 'GC-89304', '3VWDB7AJ1JM213304', 2018, 'VOLKSWAGEN', 'JETTA', 'SILVER', 'GCA', 8200, 3000, 'H', '04'),
    (1305, 'SM-24-113305', '1C4PJMDX6JD013305', 2018, 'JEEP', 'CHEROKEE', 'BLACK', 'SMI', 12400, 3200, 'H', '05'),
    (1306, 'GC-89306', 'KNDPM3AC7J7313306', 2018, 'KIA', 'SPORTAGE', 'BLUE', 'GCA', 6800, 2000, 'J', '01'),
    (1307, 'SM-24-113307', '5NPE34AF2JH013307', 2018, 'HYUNDAI', 'SONATA', 'WHITE', 'SMI', 9100, 2200, 'J', '02'),
    (1308, 'GC-89308', '1G1BE5SM3J7113308', 2018, 'CHEVROLET', 'CRUZE', 'GRAY', 'GCA', 5600, 1500, 'J', '03'),
    (1309, 'SM-24-113309', 'JM1BN1V71J1013309', 2018, 'MAZDA', 'MAZDA3', 'RED', 'SMI', 7400, 2000, 'J', '04')
) AS v (ctrl_num, claim_num, vin, year, make, model, color, vendor, acv, minimum_bid, lot_row, lot_slot)
JOIN pl_pool p ON p.code = 'DEMO';

UPDATE pl_pool p SET ctrl_num = greatest(nvl(p.ctrl_num, 0), 1309) WHERE p.code = 'DEMO';

-- Sunshine Mutual's vehicles carry its "Every Formula" plan, whose no-show fee the closing of a
-- sale line charges.
UPDATE pl_inventory i
SET vfp_id = v.id
FROM pl_pool p, pl_company c, pl_orgbox o, pl_vfp v
WHERE p.code = 'DEMO' AND i.pool_id = p.id AND i.ctrl_num BETWEEN 1301 AND 1309 AND c.code = 'SMI' AND c.is_vendor = 1
  AND o.company_id = c.id AND i.filing_id = o.id AND v.vendor_id = c.id AND v.plan_code = 'ALL';

-- The internet dealers: three on the floor, one on-line.
INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder, checkin_date)
SELECT a.id, o.id, v.paddle, v.online, CASE WHEN v.online = 0 THEN a.the_date - interval '40 minutes' END
FROM (VALUES ('6001', 301, 1), ('6002', 302, 0), ('6003', 303, 0), ('6004', 304, 0)) AS v (company, paddle, online)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND a.calendar_text = 'Demo sale to close'
JOIN pl_company c ON c.code = v.company AND c.is_buyer = 1
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 6 AND o.is_company_owner = 1;

-- Every vehicle ran on lane A or B and took its high bid; the results follow below.
INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall, buyer_id,
                                  buyer_auction_id, bid_amount, entered_date)
SELECT a.id, i.id, sl.id, v.seq_order, v.prefix || lpad(v.seq_order::text, 3, '0'), 'No', ab.buyer_id, ab.paddle_num,
       v.bid, CASE WHEN v.bid IS NOT NULL THEN a.the_date + v.seq_order * interval '3 minutes' END
FROM (VALUES (1301, 'A', 1, 302, 2100), (1302, 'A', 2, 303, 3300), (1303, 'A', 3, 304, 1800), (1304, 'A', 4, 302, 2600),
             (1305, 'A', 5, 302, 2900), (1306, 'B', 1, 303, 1200), (1307, 'B', 2, 301, 2300), (1308, 'B', 3, 304, 1750),
             (1309, 'A', 6, NULL, NULL))
    AS v (ctrl_num, prefix, seq_order, paddle, bid)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND a.calendar_text = 'Demo sale to close'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = v.prefix
LEFT JOIN pl_auction_buyers ab ON ab.auction_id = a.id AND ab.paddle_num = v.paddle;

UPDATE pl_inventory i
SET auction_id = ai.auction_id
FROM pl_auction_inventory ai
JOIN pl_auction a ON a.id = ai.auction_id AND a.calendar_text = 'Demo sale to close'
WHERE ai.inventory_id = i.id;

-- The results, as bid entry and the call desks leave them: 1301, 1302 and 1307 (won on-line)
-- wait for the seller's answer, the seller of 1303 countered with 2,500.00, the seller of 1305
-- wants to get close to 3,100.00, the buyer of 1304 accepted the counter of 2,750.00 (sold, through
-- the sale trigger), the buyer of 1306 declined the counter of 1,600.00, 1308 got no sale and
-- 1309 never ran.
UPDATE pl_auction_inventory ai
SET willcall = r.willcall, willcall_choice = r.choice, counter_offer_amount = r.counter, willcall_talked_to = r.talked_to,
    is_sold = r.sold, sale_amount = r.sale, buyer_fee = r.fee,
    no_sale_date = CASE WHEN r.no_sale THEN a.the_date END,
    entered_nosale_date = CASE WHEN r.no_sale THEN a.the_date + interval '40 minutes' END
FROM (VALUES (1301, 'Yes', NULL, NULL::numeric, NULL, NULL::integer, NULL::numeric, NULL::numeric, false),
             (1302, 'Yes', NULL, NULL, NULL, NULL, NULL, NULL, false),
             (1303, 'Called', 'Counter', 2500, 'claims desk', NULL, NULL, NULL, false),
             (1304, 'Called', 'Accepted', 2750, 'Owen Castellanos', 1, 2750, 250, false),
             (1305, 'Called', 'Negotiate', 3100, 'Priya Raman', NULL, NULL, NULL, false),
             (1306, 'Called', 'Declined', 1600, 'Owen Castellanos', NULL, NULL, NULL, false),
             (1307, 'Yes', NULL, NULL, NULL, NULL, NULL, NULL, false),
             (1308, 'No', NULL, NULL, NULL, NULL, NULL, NULL, true))
    AS r (ctrl_num, willcall, choice, counter, talked_to, sold, sale, fee, no_sale)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = r.ctrl_num
JOIN pl_auction a ON a.pool_id = p.id AND a.calendar_text = 'Demo sale to close'
WHERE ai.auction_id = a.id AND ai.inventory_id = i.id;

-- The clerk's notes of the calls.
INSERT INTO pl_inventory_comment (assignment_id, user_id, added_date, username, cmts, private)
SELECT i.id, u.id, a.the_date + v.after, upper(u.username),
       'Auction: ' || to_char(a.the_date, 'YYYY-Mon-DD') || '-' || a.code || ', WillCall Talked To: ' || v.talked_to
       || ', WillCall Choice: ' || v.choice || ', Bid Amount: ' || v.bid, 0
FROM (VALUES (1303, 'claims desk', 'Counter', 1800, interval '3 hours'),
             (1304, 'Owen Castellanos', 'Counter', 2600, interval '3 hours 20 minutes'),
             (1305, 'Priya Raman', 'Negotiate', 2900, interval '3 hours 30 minutes'),
             (1306, 'Owen Castellanos', 'Counter', 1200, interval '4 hours'))
    AS v (ctrl_num, talked_to, choice, bid, after)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_auction a ON a.pool_id = p.id AND a.calendar_text = 'Demo sale to close'
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO';

-- Lane A's own performance plan: the no-show fee counts a seller office's vehicles that never
-- ran; one or two pay it as it is, none nothing, more than two twice.
UPDATE pl_vfp_sale_line s
SET threshold_type_1 = 3, threshold_type_2 = 1, threshold = 2, if_less_flag = 1, if_equal_flag = 1, if_greater_flag = 2
FROM pl_sale_line l
JOIN pl_pool p ON p.id = l.pool_id AND p.code = 'DEMO'
WHERE s.sale_line_id = l.id AND l.sale_line_prefix = 'A' AND s.parent_name = 'No Show';

-- The bids the bid server took on today's vehicles: the floor's bids on 1203 (not sold at
-- 1,500.00), the duel on 1204 that left paddle 301's proxy of 4,600.00 ahead at 4,200.00, and
-- 1205 bid up to paddle 302's maximum of 2,750.00.
INSERT INTO pl_bid_history (auction_id, inventory_id, bid_datetime, bid_amt, bid_max, bidder_id, bidder_alias_id, log_msg)
SELECT a.id, i.id, a.the_date + v.after, v.amount, v.maximum, nvl(ab.buyer_id, 1), nvl(ab.buyer_id, 1), v.msg
FROM (VALUES (1203, NULL::integer, 1000, NULL::numeric, interval '-40 minutes', 'Floor bid'),
             (1203, NULL, 1500, NULL, interval '-39 minutes', 'Floor bid'),
             (1204, 302, 3000, 3000, interval '-3 hours', 'Internet bid'),
             (1204, 301, 3100, 4600, interval '-2 hours -30 minutes', 'Proxy bid'),
             (1204, 303, 3500, 3500, interval '-2 hours -20 minutes', 'Internet bid'),
             (1204, 301, 3600, 4600, interval '-2 hours -20 minutes', 'Proxy raised'),
             (1204, 303, 4100, 4100, interval '-2 hours -5 minutes', 'Internet bid'),
             (1204, 301, 4200, 4600, interval '-2 hours', 'Proxy raised'),
             (1205, 304, 2250, 2250, interval '-2 hours -40 minutes', 'Internet bid'),
             (1205, 302, 2500, 2750, interval '-2 hours -30 minutes', 'Proxy bid'),
             (1205, 304, 2750, 2750, interval '-2 hours -10 minutes', 'Internet bid'),
             (1205, 302, 2750, 2750, interval '-2 hours', 'Proxy at its maximum'))
    AS v (ctrl_num, paddle, amount, maximum, after, msg)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) AND a.type = 'Regular'
LEFT JOIN pl_auction_buyers ab ON ab.auction_id = a.id AND ab.paddle_num = v.paddle
ORDER BY a.the_date + v.after, v.amount;

-- The old sale's on-line high bid on 1307, bid by bid.
INSERT INTO pl_bid_history (auction_id, inventory_id, bid_datetime, bid_amt, bid_max, bidder_id, bidder_alias_id, log_msg)
SELECT a.id, i.id, a.the_date + v.after, v.amount, v.maximum, nvl(ab.buyer_id, 1), nvl(ab.buyer_id, 1), v.msg
FROM (VALUES (NULL::integer, 1800, NULL::numeric, interval '5 minutes', 'Floor bid'),
             (301, 2000, 2500, interval '5 minutes 20 seconds', 'Internet bid'),
             (NULL, 2200, NULL, interval '5 minutes 40 seconds', 'Floor bid'),
             (301, 2300, 2500, interval '5 minutes 41 seconds', 'Proxy raised'))
    AS v (paddle, amount, maximum, after, msg)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1307
JOIN pl_auction a ON a.pool_id = p.id AND a.calendar_text = 'Demo sale to close'
LEFT JOIN pl_auction_buyers ab ON ab.auction_id = a.id AND ab.paddle_num = v.paddle
ORDER BY v.after;

-- Logins: paddle 304 joins today's sale and is still connected; paddle 301 followed the
-- old sale to its end.
INSERT INTO bc_auction_login (auction_id, user_id, alias_id, username, connect_attempts, connectdate, disconnectdate)
SELECT ab.auction_id, ab.buyer_id, ab.buyer_id, lower(o.name), v.attempts, a.the_date + v.login_after, a.the_date + v.logout_after
FROM (VALUES ('Demo sale day', 304, 2, interval '-3 hours', NULL::interval),
             ('Demo sale to close', 301, 1, interval '-20 minutes', interval '1 hour 10 minutes')) AS v (calendar, paddle, attempts,
                                                                                                      login_after, logout_after)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND a.calendar_text = v.calendar
JOIN pl_auction_buyers ab ON ab.auction_id = a.id AND ab.paddle_num = v.paddle
JOIN pl_orgbox o ON o.id = ab.buyer_id;
