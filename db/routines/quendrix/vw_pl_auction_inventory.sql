-- after: 0006_auctions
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
       I.adjuster_id, R.name AS adjuster_name, R.phone AS adjuster_phone, R.email AS adjuster_email,
       BC.code AS buyer_num, BC.name AS buyer_company, B.name AS buyer_bidder, BC.address AS buyer_address,
       BC.city AS buyer_city, BC.state AS buyer_state, BC.zip AS buyer_zip, BC.phone AS buyer_phone, BC.fax AS buyer_fax,
       B.email AS bidder_email, B.phone AS bidder_phone, pl_sale_total_due(AI) AS total_amount
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
LEFT JOIN pl_orgbox B ON B.id = AI.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox R ON R.id = I.adjuster_id;
ALTER VIEW quendrix.vw_pl_auction_inventory SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_auction_inventory FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_auction_inventory TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_auction_inventory TO zelto_user;
