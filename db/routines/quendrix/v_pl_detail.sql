-- after: 1020_sale_day_routines
-- The detail panel's balance hint reads the same balance.
CREATE OR REPLACE VIEW v_pl_detail WITH (security_invoker = true) AS
SELECT I.id, I.pool_id, I.ctrl_num, I.alt_stock_num, I.claim_num, I.vin, I.year, I.make, I.model, I.color,
       I.license_plate_num, I.lot_row, I.lot_slot, I.internal_status,
       nvl(I.action_pending, 0) AS action_pending, I.closed_date, nvl(I.needs_attention, 0) AS needs_attention,
       I.owner_name, I.location_address, I.location_city, I.location_state, I.location_zip,
       nvl(I.business_location, 0) AS business_location, I.phone_business, I.phone_home,
       I.claimant, I.insured,
       VC.name AS vendor_name, F.name AS filing_entity_name, F.phone AS filing_phone,
       A.name AS adjuster_name, A.phone AS adjuster_phone, A.email AS adjuster_email,
       L.name AS yard_name,
       I.created_date, I.call_date, I.loss_date, I.release_date, I.dispatch_date, I.pickup_date,
       I.moved_to_lot_date, I.title_vendor_received_date, I.title_state_received_date, I.sale_date,
       I.paid_date, I.offlot_date, I.vendor_billed_date, I.vendor_paid_date, I.title_buyer_sent_date,
       nvl(I.auction_id, 0) AS auction_id, AU.the_date AS last_auction_date, AU.code AS auction_code,
       SL.name AS sale_line_name, AI.run_number,
       nvl(I.network_vehicle, 0) AS network_vehicle, nvl(I.dovrel_inventory_id, 0) AS dovrel_inventory_id,
       nvl(I.dovrel_pool_charges, 0) AS dovrel_pool_charges, nvl(I.dovrel_adv_charges, 0) AS dovrel_adv_charges,
       nvl(I.dovrel_adv_prepaids, 0) AS dovrel_adv_prepaids, nvl(I.bid_paid, 0) AS bid_paid,
       pl_get_fin_result_current(I.id) AS fin_result, I.dpv_original_id, I.dpv_new_id,
       nvl(I.legal_hold, 0) AS legal_hold, nvl(I.arbitration_flag, 0) AS arbitration_flag, I.return_request_date,
       I.never_pickedup, I.aband_vendor_date, I.aband_application_date, nvl(I.new_notes, 0) AS new_notes,
       I.engine, I.trim_level, I.mileage_current, I.license_plate_state, I.primary_damage, I.acv,
       I.minimum_bid, I.accepted_date, I.delivery_date, I.non_exec_title_in_date, I.final_title_approval_req_date,
       I.final_title_approved_date, I.date_marked_readyforsale, I.recovery_date, I.location_name, I.location_contact,
       I.location_county, I.location_id, L.name AS pool_location, A.fax AS adjuster_fax,
       A.cell_phone AS adjuster_cellphone, BC.code AS buyer_code, BC.name AS company_name, B.name AS buyer_name,
       B.phone AS buyer_phone, B.cell_phone AS buyer_cellphone, B.fax AS buyer_fax, B.email AS buyer_email,
       F.company_id AS vendor_id, I.filing_id, I.adjuster_id, I.buyer_id, B.company_id AS buyer_company_id,
       CH.total_charges, CH.pool_charges, CH.adv_charges, PP.adv_charges_paid,
       coalesce(R.proceed_result, nvl(I.bid_paid, 0) - CH.total_charges + PP.adv_charges_paid) AS proceed_result,
       I.title_state_sent_date, ZN.name AS zone_name, RT.name AS route_name
FROM pl_inventory I
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN pl_auction AU ON AU.id = I.auction_id
LEFT JOIN pl_auction_inventory AI ON AI.auction_id = I.auction_id AND AI.inventory_id = I.id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
CROSS JOIN LATERAL (SELECT coalesce(sum(C.amount), 0) AS total_charges,
                           coalesce(sum(C.amount) FILTER (WHERE C.charge_type_id = 6), 0) AS pool_charges,
                           coalesce(sum(C.amount) FILTER (WHERE C.charge_type_id = 5), 0) AS adv_charges
                    FROM pl_inventory_charges C WHERE C.inventory_id = I.id) CH
CROSS JOIN LATERAL (SELECT coalesce(sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN -P.amount ELSE P.amount END), 0) AS adv_charges_paid
                    FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type = 2) PP
LEFT JOIN vw_pl_proceed_result R ON R.id = I.id
LEFT JOIN pl_zone ZN ON ZN.id = I.zone_id
LEFT JOIN pl_route RT ON RT.id = I.route_id;
ALTER VIEW quendrix.v_pl_detail SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_detail FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_detail TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_detail TO zelto_user;
