-- after: 0043_car_editor
CREATE OR REPLACE VIEW v_pl_deficit WITH (security_invoker = true) AS
WITH money AS (
    SELECT I.id,
           (SELECT nvl(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id AND C.charge_type_id = 5) AS adv_charges,
           (SELECT nvl(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id AND C.charge_type_id = 6) AS pool_charges,
           (SELECT nvl(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id) AS all_charges,
           (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN -P.amount ELSE P.amount END), 0)
            FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type = 2) AS adv_charges_prepaid,
           (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN -P.amount ELSE P.amount END), 0)
            FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type = 12) AS network_charges_prepaid,
           (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN -P.amount ELSE P.amount END), 0)
            FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type IN (11, 13)) AS network_settled,
           EXISTS (SELECT 1 FROM pl_auction A WHERE A.id = I.auction_id AND upper(A.type) = 'NETWORK SALE') AS network_sale
    FROM pl_inventory I
)
SELECT I.pool_id, I.id, I.ctrl_num, I.alt_stock_num, I.year, I.make, I.model, I.vin, I.claim_num, I.stripped_claim_num,
       I.claimant, I.insured, VC.id AS vendor_id, VC.code AS vendor_code, VC.name AS vendor_name,
       I.filing_id, F.name AS filing_entity_name, I.filing_id AS office_id, F.name AS office_name,
       I.adjuster_id, A.name AS adjuster_name,
       M.adv_charges, M.pool_charges, M.all_charges, M.adv_charges_prepaid, M.network_charges_prepaid,
       nvl(I.bid_paid, 0) AS bid_paid, I.buyer_fee,
       I.call_date, I.release_date, I.pickup_date, I.sale_date, I.vendor_billed_date, I.vendor_paid_date,
       I.paid_date AS buyer_paid_date, I.internal_status, L.short_name AS yard_name, I.location_id,
       CASE WHEN M.network_sale AND I.sale_date IS NOT NULL
            THEN nvl(I.bid_paid, 0) + M.network_charges_prepaid - M.adv_charges - M.network_settled END AS network_proceed_result,
       CASE WHEN M.network_sale AND I.sale_date IS NOT NULL
            THEN nvl(I.bid_paid, 0) + M.network_charges_prepaid - M.adv_charges - M.network_settled END AS network_final_result,
       I.buyer_id::varchar(25) AS buyer_id, I.buyer_id::varchar(25) AS bidder_id, B.name AS bidder_name,
       BC.id AS buyer_company_id, BC.code AS buyer_company_code, BC.name AS buyer_company_name,
       I.draft_fee, I.misc_fee, I.delivery_fee, I.internet_fee, I.tax_fee, I.late_fee,
       D.npu, D.unpaid_los, D.abandonment, D.return_vehicle, D.unpaid_floor_plan,
       I.return_request_date, I.aband_vendor_date, I.aband_application_date,
       R.proceed_result, R.final_result, I.fp_company_id, I.fp_paid_date
FROM pl_inventory I
JOIN money M ON M.id = I.id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
-- The vendor's result as the receipts count it (a vendor paid on the sale price alone carries
-- neither charges nor prepaids), and the vehicle's current balance with the vendor: that result
-- until the vendor is settled, as pl_get_fin_result_current works it out from the figures the
-- list has already summed.
CROSS JOIN LATERAL (
    SELECT nvl(I.bid_paid, 0.00)
               - CASE WHEN nvl(VC.paid_sale_amount, 0) = 0 THEN M.all_charges - M.adv_charges_prepaid ELSE 0 END AS proceed_result
) PR
CROSS JOIN LATERAL (
    SELECT PR.proceed_result, CASE WHEN I.vendor_paid_date IS NOT NULL THEN 0.00 ELSE PR.proceed_result END AS final_result
) R
CROSS JOIN LATERAL (
    SELECT CASE WHEN nvl(I.never_pickedup, 0) = 1 AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS npu,
           CASE WHEN I.sale_date IS NOT NULL AND R.proceed_result < 0 AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS unpaid_los,
           CASE WHEN I.aband_vendor_date IS NOT NULL AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS abandonment,
           CASE WHEN I.return_request_date IS NOT NULL AND I.sale_date IS NULL AND I.vendor_paid_date IS NULL
                THEN 1 ELSE 0 END AS return_vehicle,
           CASE WHEN nvl(I.fp_company_id, 0) > 0 AND I.fp_paid_date IS NULL THEN 1 ELSE 0 END AS unpaid_floor_plan
) D
WHERE M.network_sale
   OR (nvl(I.action_pending, 0) = 1
       AND (D.npu + D.unpaid_los + D.abandonment + D.return_vehicle + D.unpaid_floor_plan > 0 OR R.final_result <> 0));
ALTER VIEW quendrix.v_pl_deficit SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_deficit FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_deficit TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_deficit TO zelto_user;
