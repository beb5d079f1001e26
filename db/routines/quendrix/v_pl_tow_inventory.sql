-- after: 0044_vehicle_lists
-- Vehicles that came in through a tow call. The storage charges are the vehicle's own charges,
-- the towing charges those of its tow-call detail, the advanced charges and prepaids those laid
-- out for it; the balance is the server's current one.
CREATE OR REPLACE VIEW v_pl_tow_inventory WITH (security_invoker = true) AS
SELECT I.id, I.pool_id, I.ctrl_num, I.alt_stock_num, I.claim_num, I.vin, I.year, I.make, I.model, I.color, I.engine,
       I.trim_level, I.mileage_current, I.license_plate_num, I.license_plate_state, I.claimant, I.insured, I.lot_row,
       I.lot_slot, I.primary_damage, I.created_date, I.pickup_date, I.offlot_date, I.loss_date, I.closed_date,
       nvl(I.new_notes, 0) AS new_notes, nvl(I.needs_attention, 0) AS needs_attention, I.vendor_billed_date,
       I.vendor_paid_date, I.internal_status, nvl(I.legal_hold, 0) AS legal_hold, nvl(I.arbitration_flag, 0) AS arbitration_flag,
       nvl(I.repo_car, 0) AS repo_car, nvl(I.dealer_car, 0) AS dealer_car, I.lien_start_date, I.lien_clear_date,
       I.location_id, I.location_name, I.location_address, I.location_county, I.location_contact,
       trim(nvl(I.location_city, '') || ', ' || nvl(I.location_state, '') || ' ' || nvl(I.location_zip, '')) AS location_city_state_zip,
       nvl(I.action_pending, 0) AS action_pending, I.vfp_id,
       CASE WHEN nvl(I.action_pending, 0) = 0 THEN 'CLOSED' ELSE 'OPEN' END AS closed_label,
       (trunc(sysdate())::date - trunc(nvl(I.pickup_date, I.created_date))::date) AS age,
       pl_get_fin_result_current(I.id) AS final_result,
       A.name AS adjuster_name, A.phone AS adjuster_phone, A.fax AS adjuster_fax,
       F.name AS filing_entity_name, F.phone AS filing_entity_phone, F.address1 AS filing_entity_address1,
       F.city AS filing_entity_city,
       VC.id AS vendor_id, VC.name AS vendor_name,
       L.short_name AS yard_name, L.name AS pool_location,
       P.plan_code AS vfp_code, P.plan_name AS vfp_name,
       CH.pool_charges + CH.tow_charges + nvl(I.dovrel_adv_charges, 0) AS total_charges,
       CH.pool_charges, CH.tow_charges,
       nvl(I.dovrel_adv_charges, 0) AS adv_charges, nvl(I.dovrel_adv_prepaids, 0) AS adv_charges_paid,
       pl_get_fin_result_current(I.id) AS proceed_result,
       D.id AS tow_call_detail_id, D.tow_call_id
FROM pl_inventory I
JOIN LATERAL (SELECT min(TD.id) AS id, min(TD.tow_call_id) AS tow_call_id
              FROM pl_tow_call_details TD WHERE TD.inventory_id = I.id) D ON D.id IS NOT NULL
CROSS JOIN LATERAL (SELECT nvl((SELECT sum(C.amount) FROM pl_inventory_charges C WHERE C.inventory_id = I.id), 0) AS pool_charges,
                           nvl((SELECT sum(TC.amount) FROM pl_tow_call_charges TC
                                JOIN pl_tow_call_details TD ON TD.id = TC.tow_call_detail_id
                                WHERE TD.inventory_id = I.id), 0) AS tow_charges) CH
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_vfp P ON P.id = I.vfp_id;
ALTER VIEW quendrix.v_pl_tow_inventory SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_tow_inventory FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_tow_inventory TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_tow_inventory TO zelto_user;
