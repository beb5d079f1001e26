-- after: 2900_routines_take_64_bit_keys
-- Makes the second step of one vehicle (a row of the session's pool, locked by the caller);
-- 0 when its stock number is taken or it already has one.
CREATE OR REPLACE FUNCTION quendrix.pl_dpv_make_second_step(src pl_inventory)
 RETURNS bigint
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    pool pl_pool%ROWTYPE;
    stock bigint;
    made bigint;
BEGIN
    IF src.dpv_new_id IS NOT NULL OR src.ctrl_num IS NULL THEN
        RETURN 0;
    END IF;
    stock := ('100' || src.ctrl_num::text)::bigint;
    IF EXISTS (SELECT 1 FROM pl_inventory i WHERE i.pool_id = src.pool_id AND i.ctrl_num = stock) THEN
        RETURN 0;
    END IF;
    SELECT * INTO pool FROM pl_pool p WHERE p.id = src.pool_id;
    INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, license_plate_num,
                              location_id, filing_id, adjuster_id, not_vehicle, acv, call_date, pickup_date,
                              moved_to_lot_date, action_pending, dpv_original_id, dpv_entered)
    VALUES (src.pool_id, stock, src.claim_num, src.vin, src.year, src.make, src.model, src.color, src.license_plate_num,
            src.location_id, coalesce(pool.dpv_filing_id, src.filing_id), coalesce(pool.dpv_adjuster_id, src.adjuster_id),
            src.not_vehicle, src.acv, sysdate(), src.pickup_date, src.moved_to_lot_date, 1, src.id, sysdate())
    RETURNING id INTO made;
    UPDATE pl_inventory SET dpv_new_id = made, dpv_paid_date = sysdate(), dpv_ready_to_pay = 2 WHERE id = src.id;
    RETURN made;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_dpv_make_second_step(src pl_inventory) FROM PUBLIC;
