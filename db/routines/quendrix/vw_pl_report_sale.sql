-- after: 0043_car_editor
-- One row per vehicle offered at an auction, with what the catalogue's reports filter and show:
-- the auction and sale line, the vehicle, its vendor office and company, yard, buyer and result.
-- Read as the session (the row policies of the tables apply).
CREATE OR REPLACE VIEW vw_pl_report_sale WITH (security_invoker = true) AS
SELECT A.pool_id, A.id AS auction_id, A.code AS auction_code, A.the_date AS auction_date,
       trunc(A.the_date) AS auction_day, A.code || ' (' || to_char(A.the_date, 'MM/DD/YYYY') || ')' AS auction_name,
       AI.id AS auction_inventory_id, AI.sale_line_id, coalesce(SL.name, '(No Sale Line)') AS sale_line_name,
       AI.seq_order, AI.run_number, AI.sale_row, AI.sale_slot,
       I.id AS inventory_id, I.ctrl_num, I.claim_num, I.vin, I.year, I.make, I.model, I.color, I.license_plate_num,
       nvl(I.not_vehicle, 0) AS not_vehicle, nvl(I.third_party_loss, 0) AS third_party, I.acv, I.minimum_bid,
       I.lot_row, I.lot_slot, I.keys, I.title_code, I.title_state, I.title_num, I.dealer_car, I.picture1,
       I.call_date, I.pickup_date, I.moved_to_lot_date, I.sale_date, I.paid_date, I.offlot_date,
       I.title_vendor_received_date, I.title_state_received_date, I.location_city, I.location_state,
       I.location_zip, I.location_county, I.dpv_ready_to_pay,
       I.filing_id, VO.name AS office_name, VC.id AS vendor_id, VC.name AS vendor_name, VC.code AS vendor_code,
       VC.company_type_id, CT.name AS company_type_name,
       I.location_id, LOC.name AS yard_name, LOC.network_pool,
       nvl(AI.is_sold, 0) AS is_sold, AI.sale_amount, AI.bid_amount, AI.buyer_fee, AI.misc_fee,
       AI.willcall, AI.willcall_choice, AI.no_sale_date,
       AI.bidcurbid AS online_bid, AI.bidmaxbid AS proxy_bid, HB.name AS online_bidder_name,
       AI.buyer_id, BC.code AS buyer_num, BC.name AS buyer_name,
       CASE WHEN nvl(AI.is_sold, 0) > 0 THEN 'Sold'
            WHEN AI.willcall IN ('Yes', 'Called') AND nvl(AI.willcall_choice, ' ') = 'Declined' THEN 'Declined'
            WHEN AI.willcall IN ('Yes', 'Called') THEN 'Will Call'
            WHEN AI.no_sale_date IS NOT NULL THEN 'No Sale'
            ELSE 'Not Run' END AS sale_status
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
LEFT JOIN pl_location LOC ON LOC.id = I.location_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
LEFT JOIN pl_company_type CT ON CT.id = VC.company_type_id
LEFT JOIN pl_orgbox HB ON HB.id = AI.biduserid
LEFT JOIN pl_orgbox BO ON BO.id = AI.buyer_id
LEFT JOIN pl_company BC ON BC.id = BO.company_id;
ALTER VIEW quendrix.vw_pl_report_sale SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_report_sale FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_sale TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_sale TO zelto_user;
