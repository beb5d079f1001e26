-- after: 0006_auctions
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
ALTER VIEW quendrix.vw_pl_auction_buyers SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_auction_buyers FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_auction_buyers TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_auction_buyers TO zelto_user;
