-- after: 0068_live_bidding
-- The sale lines of each auction with the names the pickers show.
CREATE OR REPLACE VIEW vw_pl_auction_sale_line WITH (security_invoker = true) AS
SELECT A.pool_id, ASL.auction_id, A.code AS auction_code, ASL.sale_line_id, SL.name AS sale_line_name,
       SL.sale_line_prefix, SL.order_pos, ASL.sale_line_label, ASL.closed_date
FROM pl_auction_sale_line ASL
JOIN pl_auction A ON A.id = ASL.auction_id
JOIN pl_sale_line SL ON SL.id = ASL.sale_line_id;
ALTER VIEW quendrix.vw_pl_auction_sale_line SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_auction_sale_line FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_auction_sale_line TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_auction_sale_line TO zelto_user;
