-- after: 0043_car_editor
CREATE OR REPLACE VIEW v_pl_auctions WITH (security_invoker = true) AS
SELECT A.code, A.the_date, AI.auction_id, AI.sale_line_id, SL.name AS sale_line_name, AI.seq_order, AI.run_number,
       AI.sale_row, AI.sale_slot, AI.sale_pos,
       I.id, I.pool_id, I.ctrl_num, I.alt_stock_num, I.claim_num, I.stripped_claim_num, I.insured, I.claimant, I.vin, I.year,
       I.make, I.model, I.color, I.license_plate_num, I.license_plate_state, I.primary_damage, I.secondary_damage, I.operable,
       I.picture1, I.mileage_title, I.mileage_actual, I.mileage_exempt, I.mileage_exceeds, I.mileage_current, I.lot_row,
       I.lot_slot, L.short_name AS yard_name, I.acv, I.acvdeduct, I.authcharge, I.repair_estimate, I.minimum_bid, I.keys,
       I.keys_exempt, I.drivable, I.dealer_car, I.legal_hold, I.new_notes, I.action_pending, I.needs_attention, I.nicb_include,
       I.title_num, I.title_vendor_received_date, I.title_state_sent_date, I.title_state_received_date, I.title_buyer_sent_date,
       I.title_code, TC.sdesc AS title_type,
       I.created_date, I.loss_date, I.call_date, I.recovery_date, I.release_date, I.pickup_date, I.moved_to_lot_date,
       I.sale_date, I.paid_date, I.closed_date, I.offlot_date,
       I.adjuster_id, I.filing_id, R.name AS adjuster_name, R.email AS adjuster_email, R.phone AS adjuster_phone,
       R.fax AS adjuster_fax, F.name AS filing_entity_name, F.city AS filing_entity_city, F.state AS filing_entity_state,
       F.address1 AS filing_entity_address, F.zip AS filing_entity_zip, F.phone AS filing_entity_phone, VC.name AS vendor_name,
       AI.willcall, AI.willcall_choice, AI.willcall_talked_to, AI.bid_amount, AI.buyer_id AS bidder_id, AI.counter_offer_amount,
       AI.is_sold, AI.is_paid, AI.receipt_id, AI.sale_amount, AI.buyer_fee, AI.draft_fee, AI.misc_fee, AI.tax_fee,
       AI.delivery_fee, AI.internet_fee, AI.late_fee,
       pl_sale_total_due(AI) AS total_amount,
       AI.buyer_id::varchar(25) AS buyer_id, I.bid_amt, I.bid_paid, B.name AS buyer_name, BC.name AS buyer_company,
       BC.code AS buyer_num
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id
JOIN pl_inventory I ON I.id = AI.inventory_id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox R ON R.id = I.adjuster_id
LEFT JOIN pl_orgbox B ON B.id = AI.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN qx_string TC ON TC.id = I.title_code_id;
ALTER VIEW quendrix.v_pl_auctions SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_auctions FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_auctions TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_auctions TO zelto_user;
