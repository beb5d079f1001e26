-- after: 0037_condition_reports_and_online_bids
-- A vehicle of an auction with what the sale documents print about it: the auction, its sale
-- line and run, the vehicle, its seller and photo names, the online high bid and its bidder.
CREATE OR REPLACE VIEW vw_pl_auction_vehicle WITH (security_invoker = true) AS
SELECT A.pool_id, A.id AS auction_id, A.code AS auction_code, A.the_date AS auction_date,
       AI.id AS auction_inventory_id, AI.sale_line_id, SL.name AS sale_line_name, AI.seq_order, AI.run_number,
       I.id AS inventory_id, I.ctrl_num, I.vin, I.year, I.make, I.model, I.color, I.claim_num,
       nvl(I.not_vehicle, 0) AS not_vehicle, I.acv, I.minimum_bid, I.lot_row, I.lot_slot,
       I.general_condition, I.picture1,
       VC.name AS vendor_name, LOC.name AS yard_name,
       AI.bidcurbid AS online_bid, AI.bidmaxbid AS online_max_bid, AI.biddatetime AS online_bid_date,
       HB.name AS online_bidder_name, HC.code AS online_buyer_num,
       AI.is_sold, AI.sale_amount, AI.bid_amount, AI.no_sale_date, AI.entered_date
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
LEFT JOIN pl_location LOC ON LOC.id = I.location_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
LEFT JOIN pl_orgbox HB ON HB.id = AI.biduserid
LEFT JOIN pl_company HC ON HC.id = HB.company_id;
ALTER VIEW quendrix.vw_pl_auction_vehicle SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_auction_vehicle FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_auction_vehicle TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_auction_vehicle TO zelto_user;
