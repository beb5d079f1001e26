-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_duplicate_inventory(iinventoryid bigint, OUT oinventoryid bigint, OUT octrlnum bigint)
 RETURNS record
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
BEGIN
    SELECT r.oinventoryid, r.octrlnum INTO oinventoryid, octrlnum FROM pl_tow_repossession(iinventoryid) r;
    IF nvl(oinventoryid, 0) = 0 THEN
        RETURN;
    END IF;
    UPDATE pl_inventory d
    SET acv = s.acv, minimum_bid = s.minimum_bid, loss_date = s.loss_date, claimant = s.claimant, insured = s.insured,
        location_address = s.location_address, location_city = s.location_city, location_state = s.location_state,
        location_zip = s.location_zip, vfp_id = s.vfp_id, call_date = sysdate(), action_pending = 1,
        -- the repossession copy marks its vehicle as one; a duplicate is what the first one was
        repo_car = s.repo_car
    FROM pl_inventory s
    WHERE d.id = oinventoryid AND s.id = iinventoryid;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_duplicate_inventory(iinventoryid bigint, OUT oinventoryid bigint, OUT octrlnum bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_duplicate_inventory(iinventoryid bigint, OUT oinventoryid bigint, OUT octrlnum bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_duplicate_inventory(iinventoryid bigint, OUT oinventoryid bigint, OUT octrlnum bigint) TO zelto_user;
