-- after: 0044_vehicle_lists
-- The vehicles in stock: open and picked up. auction_id is the vehicle's auction, or -1 for a
-- vehicle ready for sale that no auction holds yet (the list paints those rows).
CREATE OR REPLACE VIEW v_pl_inventory WITH (security_invoker = true) AS
SELECT I.id, I.pool_id, I.ctrl_num, I.alt_stock_num, I.claim_num, I.stripped_claim_num, I.vin, I.year, I.make,
       I.model, I.color, I.acv, I.book_value, I.minimum_bid, I.drivable, I.option_run_drives, I.keys, I.keys_exempt,
       I.early_towing, I.call_date, I.pickup_date, I.moved_to_lot_date, I.title_state_received_date, I.sale_date,
       I.delivery_needed, I.lot_row, I.lot_slot, I.new_notes, I.name_for_title, I.icn, I.internal_status, I.vfp_id,
       I.paid_date, I.type, I.class, I.salvage_quote, I.primary_damage AS damage_code, I.loss_date,
       I.title_vendor_received_date, I.title_state_sent_date, I.final_title_approved_date, I.recovery_date,
       I.auction_date, I.vendor_billed_date, I.vendor_paid_date, nvl(I.legal_hold, 0) AS legal_hold,
       I.missing_parts, nvl(I.arbitration_flag, 0) AS arbitration_flag, I.mileage_current, I.insurance_ctrl_num,
       I.third_party_loss, I.dispatch_driver, I.readyforsale, I.date_marked_readyforsale, I.offlot_date,
       I.dpv_original_id, I.location_id, I.license_plate_num, I.action_pending, I.closed_date,
       nvl(I.needs_attention, 0) AS needs_attention, nvl(I.accepted, 1) AS accepted, I.picture1,
       I.dealer_car, I.repo_car, I.never_pickedup, I.return_request_date, I.aband_vendor_date,
       I.aband_application_date, I.created_date,
       CASE WHEN I.auction_id IS NOT NULL AND I.auction_id > 0 THEN I.auction_id
            WHEN nvl(I.readyforsale, 0) = 1 AND I.sale_date IS NULL THEN -1
            ELSE 0 END AS auction_id,
       L.short_name AS yard_name,
       VC.name AS vendor_name,
       F.name AS filing_entity_name,
       A.name AS adjuster_name, A.email AS adjuster_email, A.phone AS adjuster_phone,
       BC.code AS buyer_code, B.name AS buyer_name,
       P.plan_name AS vfp_name,
       trunc(sysdate()) - trunc(nvl(I.pickup_date, I.created_date)) AS age,
       CASE WHEN I.adjuster_id IS NOT NULL AND I.filing_id IS NOT NULL
                 AND NOT EXISTS (SELECT 1 FROM pl_orgbox_relationship R
                                 WHERE R.child_orgbox_id = I.adjuster_id AND R.parent_orgbox_id = I.filing_id)
            THEN 1 ELSE 0 END AS bad_office
FROM pl_inventory I
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN pl_vfp P ON P.id = I.vfp_id
WHERE nvl(I.action_pending, 0) = 1 AND I.pickup_date IS NOT NULL;
ALTER VIEW quendrix.v_pl_inventory SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_inventory FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_inventory TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_inventory TO zelto_user;
