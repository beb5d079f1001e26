-- after: 0002_users_and_roles
-- The forced run of one sold vehicle with a DPV price, not yet paid, whatever its DPV state; the
-- pool's DPV representative's own vehicles are not forced. NEWINVENTORYID 0: nothing was made.
CREATE OR REPLACE FUNCTION quendrix.pl_execute_forced_dpv(inventoryid bigint, OUT auctionid bigint, OUT newinventoryid bigint)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
    pool pl_pool%ROWTYPE;
BEGIN
    SELECT * INTO pool FROM pl_pool p WHERE p.id = session_pool_id();
    IF nvl(pool.dpv, 0) <> 1 THEN
        RAISE EXCEPTION 'The pool does not run the forced DPV process';
    END IF;
    PERFORM pl_dpv_take_grant();
    auctionid := 0;
    newinventoryid := 0;
    SELECT * INTO car FROM pl_inventory i WHERE i.id = inventoryid AND i.pool_id = pool.id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No vehicle % in the pool', inventoryid;
    END IF;
    IF car.sale_date IS NULL OR car.dpv_paid_date IS NOT NULL OR nvl(car.dpv_pool_price, 0) = 0
       OR car.adjuster_id IS NOT DISTINCT FROM pool.dpv_adjuster_id THEN
        RAISE EXCEPTION 'Stock # % cannot go through the forced DPV process: it must be sold, have a DPV price and not be paid',
            car.ctrl_num;
    END IF;
    newinventoryid := pl_dpv_make_second_step(car);
    auctionid := nvl(car.auction_id, 0);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_execute_forced_dpv(inventoryid bigint, OUT auctionid bigint, OUT newinventoryid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_execute_forced_dpv(inventoryid bigint, OUT auctionid bigint, OUT newinventoryid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_execute_forced_dpv(inventoryid bigint, OUT auctionid bigint, OUT newinventoryid bigint) TO zelto_user;
