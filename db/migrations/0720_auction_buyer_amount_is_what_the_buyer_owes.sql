-- The sign-in desk's "$ Amount" of a registered bidder is the total of the vehicles its "# Cars"
-- counts (bought or held as will-calls), each at what the buyer payment desk asks for it: the
-- sale amount and every buyer fee, the renege fee among them. It summed sold vehicles only and
-- left the renege fee out, so the desk showed less than the buyer owed.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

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
       (SELECT nvl(sum(pl_sale_total_due(ai)), 0)
        FROM pl_auction_inventory ai
        WHERE ai.auction_id = ab.auction_id AND ai.buyer_id = ab.buyer_id
          AND (nvl(ai.is_sold, 0) > 0 OR ai.willcall = 'Yes')) AS car_amount,
       o.phone
FROM pl_auction_buyers ab
LEFT JOIN pl_orgbox o ON o.id = ab.buyer_id
LEFT JOIN pl_company c ON c.id = o.company_id;
