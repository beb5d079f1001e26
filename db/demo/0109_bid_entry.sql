-- Demo: today's regular sale as a sale day in progress. Its on-line bidders are added, both
-- lanes hold vehicles (stocks 1201 to 1206 join 1002 and 1003), four internet bidders are
-- registered on-line, two vehicles carry on-line bids, and one vehicle was not sold so far. The pool prints its sale documents automatically. scripts/run moves
-- the demo's sale dates so that this sale is always today (it finds it by its calendar text).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_pool
SET auto_print_block_ticket = 1, auto_print_buyer_invoice = 1, auto_print_gate_pass = 1, auto_print_misc_doc = 1
WHERE code = 'DEMO';

UPDATE pl_auction a
SET date_online_bidders_added = a.the_date - interval '1 hour', calendar_text = 'Demo sale day'
FROM pl_pool p
WHERE p.id = a.pool_id AND p.code = 'DEMO' AND trunc(a.the_date) = trunc(sysdate()) AND a.type = 'Regular';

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
       trunc(sysdate()) - interval '30 days', trunc(sysdate()) - interval '30 days', trunc(sysdate()) - interval '36 days',
       trunc(sysdate()) - interval '28 days', trunc(sysdate()) - interval '26 days', trunc(sysdate()) - interval '26 days',
       trunc(sysdate()) - interval '26 days', trunc(sysdate()) - interval '14 days', trunc(sysdate()) - interval '14 days',
       1, v.acv, v.minimum_bid, v.lot_row, v.lot_slot, 0, 0
FROM (VALUES
    (1201, 'SM-24-112201', '2HGFC2F59KH512201', 2019, 'HONDA', 'CIVIC', 'BLUE', 'SMI', 12500, 3000, 'F', '01'),
    (1202, 'GC-89202', '1FMCU9GD5KUA12202', 2019, 'FORD', 'ESCAPE', 'WHITE', 'GCA', 10400, 2500, 'F', '02'),
    (1203, 'SM-24-112203', '3N1AB7AP4KY212203', 2019, 'NISSAN', 'SENTRA', 'GRAY', 'SMI', 8900, 2000, 'F', '03'),
    (1204, 'GC-89204', '5YJ3E1EA7KF312204', 2019, 'TESLA', 'MODEL 3', 'BLACK', 'GCA', 31000, 9000, 'G', '01'),
    (1205, 'SM-24-112205', 'JTDKARFU2K3012205', 2019, 'TOYOTA', 'PRIUS', 'SILVER', 'SMI', 14800, 3500, 'G', '02'),
    (1206, 'GC-89206', '1GCVKREC8JZ412206', 2018, 'CHEVROLET', 'SILVERADO', 'RED', 'GCA', 22600, 6000, 'G', '03')
) AS v (ctrl_num, claim_num, vin, year, make, model, color, vendor, acv, minimum_bid, lot_row, lot_slot)
JOIN pl_pool p ON p.code = 'DEMO';

UPDATE pl_pool p
SET ctrl_num = (SELECT max(i.ctrl_num) FROM pl_inventory i WHERE i.pool_id = p.id)
WHERE p.code = 'DEMO';

-- The internet bidders of the demo domain's dealers, on-line for today's sale.
INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder)
SELECT a.id, o.id, v.paddle, 1
FROM (VALUES ('6001', 301), ('6002', 302), ('6003', 303), ('6004', 304)) AS v (company, paddle)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) AND a.type = 'Regular'
JOIN pl_company c ON c.code = v.company AND c.is_buyer = 1
JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 6 AND o.is_company_owner = 1;

-- Lane A goes on after 1002 and 1003; lane B starts.
INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall)
SELECT a.id, i.id, sl.id, v.seq_order, v.prefix || lpad(v.seq_order::text, 3, '0'), 'No'
FROM (VALUES (1201, 'A', 3), (1202, 'A', 4), (1203, 'A', 5), (1204, 'B', 1), (1205, 'B', 2), (1206, 'B', 3))
    AS v (ctrl_num, prefix, seq_order)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) AND a.type = 'Regular'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = v.prefix;

UPDATE pl_inventory i
SET auction_id = ai.auction_id
FROM pl_auction_inventory ai
JOIN pl_auction a ON a.id = ai.auction_id
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
WHERE ai.inventory_id = i.id AND i.pool_id = p.id AND i.ctrl_num BETWEEN 1201 AND 1206
  AND trunc(a.the_date) = trunc(sysdate());

-- The result so far: 1203 not sold. (No sale or will call yet: the documents of the demo's
-- buyers and vendors stay those of last week's sale.)
UPDATE pl_auction_inventory ai
SET bid_amount = 1500, no_sale_date = a.the_date, entered_nosale_date = a.the_date + interval '45 minutes'
FROM pl_pool p
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1203
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) AND a.type = 'Regular'
WHERE p.code = 'DEMO' AND ai.auction_id = a.id AND ai.inventory_id = i.id;

-- On-line bids standing on lane B: 1204 led by a proxy up to $4,600.00, 1205 at its maximum.
UPDATE pl_auction_inventory ai
SET biduserid = ab.buyer_id, bidaliasid = ab.buyer_id, bidcurbid = v.current, bidmaxbid = v.maximum,
    biddatetime = a.the_date - interval '2 hours', bidwasvirtual = 1
FROM (VALUES (1204, 301, 4200, 4600), (1205, 302, 2750, 2750)) AS v (ctrl_num, paddle, current, maximum)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_auction a ON a.pool_id = p.id AND trunc(a.the_date) = trunc(sysdate()) AND a.type = 'Regular'
JOIN pl_auction_buyers ab ON ab.auction_id = a.id AND ab.paddle_num = v.paddle
WHERE ai.auction_id = a.id AND ai.inventory_id = i.id;
