-- The follow-up desks of conditional sales (will call, IF) read every auction vehicle with its
-- result, its seller office and representative and its buyer; the call editor also reads the
-- fees and the auction's code. Columns are added after the ones the lists already read.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE VIEW vw_pl_auction_inventory WITH (security_invoker = true) AS
SELECT AI.inventory_id AS id, AI.auction_id, A.the_date, A.code AS auction_code,
       A.code, A.pool_id, AI.sale_line_id, SL.name AS sale_line_name, AI.seq_order, AI.run_number,
       I.ctrl_num, I.claim_num, I.vin, I.year, I.make, I.model, I.acv, I.minimum_bid, I.sale_date, I.bid_paid,
       AI.buyer_id AS bidder_id, B.name AS buyer_name, AI.bid_amount, AI.sale_amount, AI.bidcurbid,
       AI.willcall, AI.willcall_choice, AI.counter_offer_amount, AI.willcall_talked_to,
       AI.is_sold, AI.is_paid, AI.receipt_id, AI.no_sale_date,
       AI.buyer_fee, AI.draft_fee, AI.misc_fee, AI.delivery_fee, AI.tax_fee, AI.internet_fee, AI.late_fee,
       AI.gate_fee, AI.load_fee, AI.storage_fee, AI.renege_fee, AI.title_fee,
       F.company_id AS vendor_id, VC.code AS vendor_code, VC.name AS vendor_name,
       I.filing_id, F.name AS filing_entity_name, F.phone AS filing_entity_phone,
       I.adjuster_id, R.name AS adjuster_name, R.phone AS adjuster_phone, R.email AS adjuster_email
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
LEFT JOIN pl_orgbox B ON B.id = AI.buyer_id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox R ON R.id = I.adjuster_id;

-- The bidder's own phone for the desks' buyer lists.
CREATE OR REPLACE VIEW vw_pl_auction_buyers WITH (security_invoker = true) AS
SELECT ab.auction_id, ab.buyer_id, ab.paddle_num, ab.checkin_date, ab.checkout_date, ab.guests,
       ab.registered_date,
       CASE WHEN nvl(ab.online_bidder, 0) = 0 THEN 0 ELSE 1 END AS online_bidder,
       o.name, c.code AS num, c.name AS company_name, c.id AS company_id,
       (SELECT count(1) FROM pl_auction_buyers ab2
        JOIN pl_orgbox o2 ON o2.id = ab2.buyer_id
        JOIN pl_company c2 ON c2.id = o2.company_id
        WHERE ab2.auction_id = ab.auction_id AND c2.code IS NOT DISTINCT FROM c.code) AS num_number,
       (SELECT count(1) FROM pl_auction_inventory ai
        WHERE ai.auction_id = ab.auction_id AND ai.buyer_id = ab.buyer_id
          AND (nvl(ai.is_sold, 0) > 0 OR ai.willcall = 'Yes')) AS car_num_bought,
       (SELECT count(1) FROM pl_auction_inventory ai
        WHERE ai.auction_id = ab.auction_id AND ai.buyer_id = ab.buyer_id AND ai.willcall = 'Yes') AS car_num_willcall,
       (SELECT nvl(sum(nvl(ai.sale_amount, 0) + nvl(ai.buyer_fee, 0) + nvl(ai.draft_fee, 0) + nvl(ai.misc_fee, 0)
                       + nvl(ai.gate_fee, 0) + nvl(ai.load_fee, 0) + nvl(ai.title_fee, 0) + nvl(ai.delivery_fee, 0)
                       + nvl(ai.internet_fee, 0) + nvl(ai.tax_fee, 0) + nvl(ai.late_fee, 0)
                       + nvl(ai.storage_fee, 0)), 0)
        FROM pl_auction_inventory ai
        WHERE ai.auction_id = ab.auction_id AND ai.buyer_id = ab.buyer_id AND nvl(ai.is_sold, 0) > 0) AS car_amount,
       o.phone
FROM pl_auction_buyers ab
LEFT JOIN pl_orgbox o ON o.id = ab.buyer_id
LEFT JOIN pl_company c ON c.id = o.company_id;
