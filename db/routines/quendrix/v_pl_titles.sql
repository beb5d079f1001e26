-- after: 0059_vendor_companies
CREATE OR REPLACE VIEW v_pl_titles WITH (security_invoker = true) AS
SELECT I.id, I.pool_id, I.ctrl_num, I.claim_num, I.alt_stock_num, I.year, I.make, I.model, I.color, I.vin,
       I.mileage_current, I.keys, I.call_date, I.pickup_date, I.acv, I.title_num, I.title_code, I.title_state,
       I.non_exec_title_in_date, I.title_vendor_received_date, I.title_state_sent_date, I.title_state_received_date,
       I.final_title_approval_req_date, I.final_title_approved_date, I.title_buyer_sent_date, I.name_for_title,
       I.primary_damage, I.internal_status, nvl(I.new_notes, 0) AS new_notes, nvl(I.legal_hold, 0) AS legal_hold,
       I.missing_parts, nvl(I.readyforsale, 0) AS readyfordsale, I.date_marked_readyforsale, I.auction_date,
       I.offlot_date, I.title_sent_to, I.sale_date, I.paid_date, nvl(I.auction_id, 0) AS auction_id,
       nvl(I.dpv_ready_to_pay, 0) AS dpv_ready_to_pay, nvl(I.needs_attention, 0) AS needs_attention,
       I.location_id, I.action_pending, I.mileage_actual, I.mileage_exceeds, I.mileage_exempt, I.fin_result,
       nvl(VC.require_final_title_approval, 0) AS require_final_title_approval,
       L.short_name AS yard_name,
       VC.name AS vendor_name,
       F.name AS filing_entity_name,
       A.name AS adjuster_name, A.email AS adjuster_email, A.phone AS adjuster_phone, A.fax AS adjuster_fax,
       FP.name AS floor_plan_company,
       BC.code AS buyer_code, BC.name AS buyer_name, B.name AS bidder_name
FROM pl_inventory I
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN pl_company FP ON FP.id = nullif(I.fp_company_id, 0)
WHERE nvl(I.action_pending, 0) = 1 AND I.title_buyer_sent_date IS NULL;
ALTER VIEW quendrix.v_pl_titles SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_titles FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_titles TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_titles TO zelto_user;
