-- after: 0002_users_and_roles
-- A repossession brings a vehicle the pool had before back in: a copy of the vehicle's
-- description, yard and vendor under the pool's next stock number, marked as a repossession,
-- without the old row's history. Both outputs are 0 when the vehicle is not one of the
-- session's pool.
CREATE OR REPLACE FUNCTION quendrix.pl_tow_repossession(iinventoryid bigint, OUT oinventoryid bigint, OUT octrlnum bigint)
 RETURNS record
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_tow_repossession(iinventoryid bigint, OUT oinventoryid bigint, OUT octrlnum bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_tow_repossession(iinventoryid bigint, OUT oinventoryid bigint, OUT octrlnum bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_tow_repossession(iinventoryid bigint, OUT oinventoryid bigint, OUT octrlnum bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_tow_repossession(iinventoryid bigint, OUT oinventoryid bigint, OUT octrlnum bigint) TO zelto_user;
