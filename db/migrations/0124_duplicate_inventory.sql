-- Duplicating a vehicle: a new vehicle of the same pool with the next stock number. It starts as
-- a repossession does (the first one's vehicle, yard and vendor data, none of its history: title
-- steps, sale, auction, payments, closing, DPV or network links) and also keeps the values, the
-- loss and the people of the first one, open and called in today. Row-level security keeps the
-- session to its pool: another pool's vehicle is not found and nothing is made (both outputs 0).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pl_duplicate_inventory(iinventoryid integer, OUT oinventoryid integer, OUT octrlnum bigint)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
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
$$;
REVOKE ALL ON FUNCTION pl_duplicate_inventory(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_duplicate_inventory(integer) TO zelto_user, zelto_admin;
