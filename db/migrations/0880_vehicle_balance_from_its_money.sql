-- A vehicle's balance was read from pl_inventory.fin_result, a column nothing in the accounting
-- writes: on real data every vehicle read as balanced, so an unbalanced one closed without a word
-- and the Deficits tab's balance filters stayed empty. The balance is now worked out from the
-- vehicle's own money each time it is read: what the sale brings the vendor less the charges not
-- yet covered by the vendor's advance prepaids, as the vendor receipts count it (a vendor paid on
-- the sale price alone carries neither charges nor prepaids), and nothing once the vendor is
-- settled. Positive is owed to the vendor, negative owed by the vendor. It reads through the row
-- policies, so another pool's vehicle answers 0 as a missing one does.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_get_fin_result_current(iid numeric) RETURNS numeric
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT nvl((
        SELECT CASE WHEN I.vendor_paid_date IS NOT NULL THEN 0.00
                    ELSE nvl(I.bid_paid, 0.00)
                         - CASE WHEN nvl(VC.paid_sale_amount, 0) = 0
                                THEN (SELECT nvl(sum(C.amount), 0.00) FROM pl_inventory_charges C WHERE C.inventory_id = I.id)
                                     - (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) <> 0 THEN P.amount ELSE -P.amount END), 0.00)
                                        FROM pl_vendor_payment P
                                        WHERE P.inventory_id = I.id AND P.pool_id = I.pool_id AND P.type = 2)
                                ELSE 0.00 END
               END
        FROM pl_inventory I
        LEFT JOIN pl_orgbox F ON F.id = I.filing_id
        LEFT JOIN pl_company VC ON VC.id = F.company_id
        WHERE I.id = iid), 0.00)
$$;
GRANT EXECUTE ON FUNCTION pl_get_fin_result_current(numeric) TO zelto_user, zelto_admin;

-- Closing an unbalanced vehicle stays the administrator tier's decision, now on the balance as
-- it stands.
CREATE OR REPLACE FUNCTION pl_inventory_close_balanced() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF quendrix.session_is_clerk() AND quendrix.pl_get_fin_result_current(OLD.id) <> 0
       AND NOT (nvl(NEW.never_pickedup, 0) <> 0 AND nvl(OLD.never_pickedup, 0) = 0 AND NEW.pickup_date IS NULL) THEN
        RAISE EXCEPTION 'You CANNOT Close this UnBalanced Vehicle (Stock # %)!', NEW.ctrl_num
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;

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
GRANT SELECT ON v_pl_deficit TO zelto_user, zelto_admin;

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
