-- Demo: stock 1002 of today's sale inspected (three problems, six photos), offered last week
-- without a sale (a rerun), and bid on online today by two bidders: Luis Ortega holds the high
-- bid of $8,750.00 over Grace Okafor.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_inventory i
SET cr_inspector = 'Marta Alvarez', general_condition = 'Fair',
    adjuster_comments = 'Front-end collision, airbags deployed. Runs and drives; keys present.',
    picture1 = 'picture1.jpg', picture2 = 'picture2.jpg', picture3 = 'picture3.jpg',
    picture4 = 'picture4.jpg', picture5 = 'picture5.jpg', picture6 = 'picture6.jpg'
FROM pl_pool p
WHERE p.code = 'DEMO' AND i.pool_id = p.id AND i.ctrl_num = 1002;

INSERT INTO pl_inventory_cr (inventory_id, inspection_date, cr_code, cr_description, condition, severity,
                             paint_hours, labor_hours, labor_amount, parts_amount, picture1)
SELECT i.id, trunc(sysdate()) - 12 * interval '1 day' + v.minutes * interval '1 minute', v.code, v.description,
       v.condition, v.severity, v.paint, v.labor, v.labor_amount, v.parts_amount, v.picture
FROM (VALUES
    (600, 'FB', 'Front bumper', 'Cracked', 'Major', 3.0, 2.5, 212.50, 640.00, 'picture2.jpg'),
    (610, 'HD', 'Hood', 'Dented', 'Moderate', 4.5, 3.0, 255.00, 0.00, NULL),
    (620, 'WS', 'Windshield', 'Chipped', 'Minor', 0.0, 1.0, 85.00, 310.00, NULL)
) AS v (minutes, code, description, condition, severity, paint, labor, labor_amount, parts_amount, picture)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1002;

-- Last week's run of stock 1002: a floor bid of $7,800.00 did not meet the reserve.
INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall,
                                  bid_amount, is_sold, no_sale_date, entered_date)
SELECT a.id, i.id, sl.id, 2, 'A002', 'No', 7800, 0, a.the_date + interval '2 hours', a.the_date + interval '2 hours'
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1002
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'A'
WHERE trunc(a.the_date) = trunc(sysdate()) - interval '7 days';

-- Grace Okafor registers online for today's sale; Luis Ortega is registered online already.
INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder)
SELECT a.id, o.id, 103, 1
FROM pl_pool p
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) AND a.type = 'Regular'
JOIN pl_company c ON c.code = '5003' AND c.is_buyer = 1
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 6 AND o.is_company_owner = 1
WHERE p.code = 'DEMO';

INSERT INTO pl_bid_history (auction_id, inventory_id, bid_datetime, bid_amt, bid_max, bidder_id, bidder_alias_id, log_msg)
SELECT a.id, i.id, t.bid_time, v.amount, v.ceiling,
       CASE WHEN v.company IS NULL THEN 1 ELSE
           (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
            WHERE c.code = v.company AND c.is_buyer = 1 AND o.type = 6 AND o.is_company_owner = 1) END,
       0, v.message
FROM (VALUES
    (-7, NULL, 7800.00, NULL, 'Floor bid', 0),
    (0, '5002', 8000.00, 9000.00, 'Pre-bid placed', -900),
    (0, '5003', 8250.00, 8500.00, 'Pre-bid placed', -600),
    (0, '5002', 8750.00, 9000.00, 'Raised by proxy over 5003', -599)
) AS v (days, company, amount, ceiling, message, minutes)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1002
JOIN pl_auction a ON a.pool_id = p.id AND a.type = 'Regular'
 AND trunc(a.the_date) = trunc(sysdate()) + v.days * interval '1 day'
CROSS JOIN LATERAL (SELECT trunc(a.the_date) + interval '10 hours' + v.minutes * interval '1 minute') t (bid_time)
ORDER BY v.days, v.minutes;

-- The vehicle's standing in today's sale: Luis Ortega's bid leads.
UPDATE pl_auction_inventory ai
SET biduserid = h.bidder_id, bidaliasid = h.bidder_alias_id, bidcurbid = h.bid_amt, bidmaxbid = h.bid_max,
    biddatetime = h.bid_datetime, bidwasvirtual = 1
FROM (SELECT DISTINCT ON (auction_id, inventory_id) *
      FROM pl_bid_history
      WHERE bidder_id <> 1
      ORDER BY auction_id, inventory_id, bid_amt DESC, id DESC) h
WHERE ai.auction_id = h.auction_id AND ai.inventory_id = h.inventory_id;

-- A note for the condition report's readers.
INSERT INTO pl_inventory_comment (assignment_id, user_id, added_date, username, cmts, private)
SELECT i.id, u.id, trunc(sysdate()) - 12 * interval '1 day' + interval '11 hours', upper(u.username),
       'Keys with the yard office; battery replaced at check-in.', 0
FROM pl_pool p
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1002
JOIN app_users u ON u.username = 'clerk' AND u.logindomain = 'DEMO'
WHERE p.code = 'DEMO';
