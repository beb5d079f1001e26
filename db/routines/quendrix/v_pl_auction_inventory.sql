-- after: 0043_car_editor
-- A vehicle of an auction as the live bidding console lists it: the auction row's id is the
-- vehicle's (id), with its run, result, seller and photo, and the auction's code and date.
-- The view runs with the caller's rights, so the row policies of its tables decide what it shows.
CREATE OR REPLACE VIEW v_pl_auction_inventory WITH (security_invoker = true) AS
SELECT AI.auction_id, AI.sale_line_id, I.id, AI.id AS auction_inventory_id, AI.seq_order, I.ctrl_num,
       AI.no_sale_date, I.acv, I.year, I.make, I.model, I.color, I.vin, I.picture1, AI.run_number,
       AI.buyer_id AS bidder_id, I.minimum_bid, VC.name AS vendor_name, F.name AS filing_entity_name,
       I.mileage_current, AI.is_paid, AI.is_sold, AI.willcall, I.sale_date, A.the_date, A.code,
       SL.name AS sale_line_name, AI.bidcurbid, AI.bidmaxbid, AI.sale_amount, A.pool_id
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id;
ALTER VIEW quendrix.v_pl_auction_inventory SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_auction_inventory FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_auction_inventory TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_auction_inventory TO zelto_user;
