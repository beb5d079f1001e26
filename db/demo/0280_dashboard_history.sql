-- The Summary tab's history of pool DEMO: thirteen months of vehicles entered by hand, from the
-- web and by DPV steps, most of them sold with their seller (auction) and buyer fees, the DPV
-- steps' results and the company A/R charges of each month. Dated back from the day the demo
-- is loaded; the vehicles are settled and closed (stock numbers 7001 to 7360, their DPV steps
-- 400 above), so the working lists of today stay as they were. Today's new lots are 7801 to 7804.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- The buyer of the history and of today's first sales: a salvage yard that buys every week.
INSERT INTO pl_company (domain_id, code, name, company_type_id, is_buyer, address, city, state, zip, phone,
                        contact_method, send_sale_list_method, auto_delivery, active)
SELECT p.buyer_domain_id, '5006', 'Lakeside Salvage', (SELECT id FROM pl_company_type WHERE name = 'Dismantler'), 1,
       '4100 Lakeland Hills Blvd', 'Lakeland', 'FL', '33805', '(863) 555-0161', 'EMail', 'EMail', 0, 1
FROM pl_pool p WHERE p.code = 'DEMO';
INSERT INTO pl_orgbox (company_id, type, name, address1, city, state, zip, phone, email, is_company_owner, active)
SELECT c.id, 6, 'Omar Haddad', c.address, c.city, c.state, c.zip, c.phone, 'omar@lakeside.example.com', 1, 1
FROM pl_company c WHERE c.code = '5006' AND c.is_buyer = 1;

CREATE TEMP TABLE demo_history ON COMMIT DROP AS
WITH P AS (SELECT id, vendor_domain_id, buyer_domain_id FROM pl_pool WHERE code = 'DEMO'),
O AS (SELECT array_agg(o.id ORDER BY c.code) AS ids
      FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id, P
      WHERE c.domain_id = P.vendor_domain_id AND c.is_vendor = 1 AND o.type = 1 AND c.code IN ('BSM', 'GCA', 'SMI')
        AND o.id = (SELECT min(x.id) FROM pl_orgbox x WHERE x.company_id = c.id AND x.type = 1)),
Y AS (SELECT array_agg(l.id ORDER BY l.id) AS ids FROM pl_location l, P WHERE l.pool_id = P.id),
B AS (SELECT array_agg(o.id ORDER BY o.id) AS ids
      FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id, P
      WHERE c.domain_id = P.buyer_domain_id AND o.type = 6 AND c.code = '5006')
SELECT g, P.id AS pool_id,
       -- Most vehicles come from the two insurers; the dealer files only now and then, so the
       -- vendors' pie has a slice under 3 %.
       O.ids[CASE WHEN g % 40 = 0 THEN 1 ELSE 2 + (g * 7) % (cardinality(O.ids) - 1) END] AS filing_id,
       Y.ids[1 + (g % 5) % cardinality(Y.ids)] AS location_id,
       B.ids[1 + g % cardinality(B.ids)] AS buyer_id,
       -- Every step of a vehicle's history (its sale, the buyer's payment, the vendor's check, the
       -- closing, a DPV step's sale) lies before the load day: a yard's books hold no money that
       -- has yet to come, so the newest vehicles were entered early enough to be closed by now.
       trunc(sysdate()) - greatest((g * 395) / 360 + 8, (g % 6) * 5 + 14 + 21) * interval '1 day' + interval '9 hours'
           AS created_date,
       CASE WHEN g % 10 < 6 THEN 0 ELSE 1 END AS web_created,
       g % 6 <> 0 AS sold,
       (g % 6) * 5 + 14 AS days_to_sale
FROM generate_series(1, 360) AS g, P, O, Y, B;

INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, call_date, release_date, pickup_date, moved_to_lot_date,
                          title_vendor_received_date, title_state_received_date, readyforsale, sale_date,
                          buyer_id, bid_amt, bid_paid, buyer_fee, paid_date, offlot_date, vendor_paid_date,
                          closed_date, action_pending, not_vehicle, web_created, acv, fin_result)
SELECT h.pool_id, 7000 + h.g, 'HIST-' || lpad(h.g::text, 4, '0'), 'HIST' || lpad(h.g::text, 13, '0'),
       2010 + h.g % 12, (ARRAY['FORD', 'TOYOTA', 'HONDA', 'CHEVROLET', 'NISSAN', 'DODGE'])[1 + h.g % 6],
       (ARRAY['F-150', 'CAMRY', 'CIVIC', 'MALIBU', 'ALTIMA', 'RAM 1500'])[1 + h.g % 6],
       (ARRAY['WHITE', 'BLACK', 'SILVER', 'RED', 'BLUE', 'GRAY', 'GREEN'])[1 + h.g % 7],
       h.location_id, h.filing_id, h.created_date, h.created_date,
       h.created_date + interval '1 day', h.created_date + interval '3 days', h.created_date + interval '3 days',
       h.created_date + interval '7 days', h.created_date + interval '9 days', 1,
       CASE WHEN h.sold THEN trunc(h.created_date) + h.days_to_sale * interval '1 day' + interval '10 hours' END,
       CASE WHEN h.sold THEN h.buyer_id END,
       CASE WHEN h.sold THEN 1500 + (h.g % 23) * 250 END,
       CASE WHEN h.sold THEN 1500 + (h.g % 23) * 250 END,
       CASE WHEN h.sold THEN 225 + (h.g % 4) * 25 END,
       CASE WHEN h.sold THEN trunc(h.created_date) + (h.days_to_sale + 2) * interval '1 day' END,
       CASE WHEN h.sold THEN trunc(h.created_date) + (h.days_to_sale + 4) * interval '1 day' END,
       CASE WHEN h.sold THEN trunc(h.created_date) + (h.days_to_sale + 10) * interval '1 day' END,
       trunc(h.created_date) + (h.days_to_sale + 12) * interval '1 day',
       0, CASE WHEN h.g % 25 = 0 THEN 1 ELSE 0 END, h.web_created, 3000 + (h.g % 17) * 500, 0
FROM demo_history h;

-- The seller (auction) fee of every sold vehicle.
INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, 6, 'Auction Fee', 150 + (i.ctrl_num % 4) * 25, i.sale_date
FROM pl_inventory i JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
WHERE i.ctrl_num BETWEEN 7001 AND 7360 AND i.sale_date IS NOT NULL;

-- DPV steps: every twelfth sold vehicle came back to the pool as a new vehicle, sold again.
INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, call_date, pickup_date, readyforsale, sale_date, buyer_id, bid_amt, bid_paid,
                          buyer_fee, paid_date, offlot_date, closed_date, action_pending, not_vehicle, web_created,
                          dpv_original_id, acv, fin_result)
SELECT o.pool_id, o.ctrl_num + 400, o.claim_num || '-D', 'DPV' || substr(o.vin, 4), o.year, o.make, o.model, o.color,
       o.location_id, o.filing_id, o.sale_date + interval '2 days', o.sale_date + interval '2 days',
       o.sale_date + interval '2 days', 1, o.sale_date + interval '9 days', o.buyer_id, o.bid_paid + 400,
       o.bid_paid + 400 - (o.ctrl_num % 3) * 300, o.buyer_fee, o.sale_date + interval '10 days',
       o.sale_date + interval '12 days', o.sale_date + interval '20 days', 0, 0, 2, o.id, o.acv, 0
FROM pl_inventory o JOIN pl_pool p ON p.id = o.pool_id AND p.code = 'DEMO'
WHERE o.ctrl_num BETWEEN 7001 AND 7360 AND o.sale_date IS NOT NULL AND o.ctrl_num % 12 = 1
  AND o.sale_date + interval '9 days' < trunc(sysdate());
UPDATE pl_inventory o SET dpv_new_id = n.id
FROM pl_inventory n
WHERE n.dpv_original_id = o.id AND n.ctrl_num BETWEEN 7401 AND 7799 AND o.pool_id = n.pool_id;

-- Company A/R charges: a vendor and a buyer charge in every month of the year gone by.
INSERT INTO pl_company_charges (company_id, filing_id, date_time, charge_name, amount, pool_id, vendor_or_buyer, location_id)
SELECT o.company_id, o.id, trunc(sysdate()) - (m * 30 + 5) * interval '1 day',
       v.charge_name, v.amount + m * 10, p.id, v.side,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = v.yard)
FROM pl_pool p
CROSS JOIN generate_series(0, 12) AS m
CROSS JOIN (VALUES ('BSM', 'VENDOR', 'Storage billing', 220, 'LKM'),
                   ('5006', 'BUYER', 'Relist fee', 95, 'PCY')) AS v (code, side, charge_name, amount, yard)
JOIN pl_company c ON c.code = v.code AND c.domain_id IN (p.vendor_domain_id, p.buyer_domain_id)
JOIN LATERAL (SELECT x.id, x.company_id FROM pl_orgbox x WHERE x.company_id = c.id ORDER BY x.id LIMIT 1) o ON true
WHERE p.code = 'DEMO';

-- Today's sale holds a lot in every status the Summary tab tells apart: besides the lots not yet
-- auctioned and the one of no sale, one sold and one sold after a will call (both still to be
-- paid), one declined and one waiting for its will call.
INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, location_id, filing_id,
                          created_date, call_date, release_date, pickup_date, moved_to_lot_date,
                          title_vendor_received_date, title_state_received_date, readyforsale, acv, minimum_bid,
                          lot_row, lot_slot, not_vehicle, web_created)
SELECT p.id, v.ctrl_num, 'SALE-' || v.ctrl_num, v.vin, v.year, v.make, v.model, v.color,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM'),
       (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        WHERE c.code = v.vendor AND c.is_vendor = 1 AND o.type = 1 ORDER BY o.id LIMIT 1),
       trunc(sysdate()) - interval '40 days', trunc(sysdate()) - interval '40 days',
       trunc(sysdate()) - interval '38 days', trunc(sysdate()) - interval '36 days', trunc(sysdate()) - interval '36 days',
       trunc(sysdate()) - interval '20 days', trunc(sysdate()) - interval '18 days', 1, v.acv, v.acv / 4,
       'H', lpad((v.ctrl_num - 7800)::text, 2, '0'), 0, 0
FROM pl_pool p
CROSS JOIN (VALUES (7801, '1FADP3F27GL600001', 2016, 'FORD', 'FOCUS', 'BLUE', 'BSM', 7400),
                   (7802, '1HGCR2F53GA600002', 2016, 'HONDA', 'ACCORD', 'BLACK', 'BSM', 11200),
                   (7803, '5NPE24AF4GH600003', 2016, 'HYUNDAI', 'SONATA', 'WHITE', 'BSM', 8600),
                   (7804, '2T1BURHE1GC600004', 2016, 'TOYOTA', 'COROLLA', 'SILVER', 'BSM', 9300))
    AS v (ctrl_num, vin, year, make, model, color, vendor, acv)
WHERE p.code = 'DEMO';

INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order, run_number, willcall,
                                  willcall_choice, is_sold, sale_amount, bid_amount, buyer_id, buyer_fee, entered_date)
SELECT a.id, i.id, sl.id, v.seq_order, 'A' || lpad(v.seq_order::text, 3, '0'), v.willcall, v.choice, v.sold,
       CASE WHEN v.sold = 1 THEN v.amount END, v.amount,
       CASE WHEN v.sold = 1 THEN (SELECT o.id FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
                                  WHERE c.code = '5006' AND o.type = 6 ORDER BY o.id LIMIT 1) END,
       CASE WHEN v.sold = 1 THEN v.fee END,
       CASE WHEN v.sold = 1 THEN a.the_date + interval '40 minutes' END
FROM (VALUES (7801, 20, 'No', NULL, 1, 3100, 250), (7802, 21, 'Called', 'Accepted', 1, 4650, 325),
             (7803, 22, 'Yes', 'Declined', NULL, 2200, NULL), (7804, 23, 'Yes', NULL, NULL, 3900, NULL))
    AS v (ctrl_num, seq_order, willcall, choice, sold, amount, fee)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_auction a ON a.pool_id = p.id AND a.calendar_text = 'Demo sale day'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = v.ctrl_num
JOIN pl_sale_line sl ON sl.pool_id = p.id AND sl.sale_line_prefix = 'A';

UPDATE pl_inventory i
SET auction_id = ai.auction_id,
    sale_date = CASE WHEN ai.is_sold = 1 THEN a.the_date + interval '40 minutes' END,
    buyer_id = ai.buyer_id, bid_amt = ai.sale_amount, bid_paid = ai.sale_amount,
    buyer_fee = ai.buyer_fee
FROM pl_auction_inventory ai JOIN pl_auction a ON a.id = ai.auction_id
WHERE ai.inventory_id = i.id AND i.ctrl_num BETWEEN 7801 AND 7804;
