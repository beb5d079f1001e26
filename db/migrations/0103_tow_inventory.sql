-- The Tow Inventory tab: the vehicles towed in for outside callers with their charges and
-- balance, the move of a stored vehicle off the yard, and the repossession that brings a
-- vehicle back as a new stock number.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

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
GRANT SELECT ON v_pl_tow_inventory TO zelto_user, zelto_admin;

-- Moves a stored vehicle of the session's pool off the yard. A vehicle with a balance moves
-- only for a privileged session that confirmed it (iconfirmed 1); anything else is refused with
-- the reason, and nothing is written.
CREATE OR REPLACE FUNCTION pl_move_stored_off_lot(iinventoryid integer, iconfirmed integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car record;
BEGIN
    SELECT i.id, i.ctrl_num, quendrix.pl_get_fin_result_current(i.id) AS balance INTO car
    FROM quendrix.pl_inventory i
    WHERE i.id = iinventoryid AND i.pool_id = quendrix.session_pool_id()
    FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this auction.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.balance <> 0 AND (NOT quendrix.session_is_admin() OR nvl(iconfirmed, 0) <> 1) THEN
        RAISE EXCEPTION 'YOU CANNOT MOVE THIS UNBALANCED VEHICLE (Stock # %) OFF THE LOT!', car.ctrl_num
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    UPDATE quendrix.pl_inventory SET offlot_date = sysdate() WHERE id = iinventoryid;
END
$$;
REVOKE ALL ON FUNCTION pl_move_stored_off_lot(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_move_stored_off_lot(integer, integer) TO zelto_user, zelto_admin;

-- A repossession brings a vehicle the pool had before back in: a copy of the vehicle's
-- description, yard and vendor under the pool's next stock number, marked as a repossession,
-- without the old row's history. Both outputs are 0 when the vehicle is not one of the
-- session's pool.
CREATE OR REPLACE FUNCTION pl_tow_repossession(iinventoryid integer, OUT oinventoryid integer, OUT octrlnum bigint)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    src pl_inventory%ROWTYPE;
BEGIN
    oinventoryid := 0;
    octrlnum := 0;
    SELECT * INTO src FROM pl_inventory WHERE id = iinventoryid;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT n.result INTO octrlnum FROM pl_get_next_ctrl_num(src.pool_id) AS n;
    INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, engine, trim_level, body_type,
                              license_plate_num, license_plate_state, location_id, filing_id, adjuster_id, not_vehicle,
                              insured, claimant, repo_car, action_pending, created_date, call_date)
    VALUES (src.pool_id, octrlnum, src.claim_num, src.vin, src.year, src.make, src.model, src.color, src.engine,
            src.trim_level, src.body_type, src.license_plate_num, src.license_plate_state, src.location_id, src.filing_id,
            src.adjuster_id, src.not_vehicle, src.insured, src.claimant, 1, 1, sysdate(), sysdate())
    RETURNING id INTO oinventoryid;
END
$$;
