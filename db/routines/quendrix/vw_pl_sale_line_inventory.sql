-- after: 0006_auctions
-- The vehicles of the sale lines with what the sale-line screens show of each.
CREATE OR REPLACE VIEW vw_pl_sale_line_inventory WITH (security_invoker = true) AS
SELECT AI.seq_order, AI.sale_line_id, SL.name AS sale_line_name, AI.auction_id, AI.inventory_id,
       AI.sale_row, AI.sale_slot, AI.sale_pos, I.year, I.make, I.model, I.claim_num, I.ctrl_num, I.lot_row,
       I.lot_slot, I.color, I.vin, I.license_plate_num, nvl(AI.is_sold, 0) AS is_sold, AI.run_number,
       AI.no_sale_date, AI.bid_amount, AI.buyer_fee, AI.draft_fee, AI.misc_fee, AI.tax_fee, AI.delivery_fee,
       AI.internet_fee, AI.late_fee, AI.gate_fee, AI.load_fee, AI.storage_fee, AI.renege_fee, AI.title_fee,
       AI.willcall, AI.willcall_choice, AI.willcall_talked_to, AI.buyer_id, AI.buyer_auction_id, AI.is_paid,
       AI.sale_amount, AI.counter_offer_amount, AI.biduserid, AI.bidcurbid, AI.bidmaxbid, AI.bidaliasid,
       AI.quendrix_sale_event, nvl(AI.online_sale, 0) AS is_online
FROM pl_auction_inventory AI
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id;
ALTER VIEW quendrix.vw_pl_sale_line_inventory SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_sale_line_inventory FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_sale_line_inventory TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_sale_line_inventory TO zelto_user;
