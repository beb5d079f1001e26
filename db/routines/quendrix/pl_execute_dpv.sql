-- after: 2900_routines_take_64_bit_keys
-- The pool-wide run: every vehicle of the pool ready to pay. Those without a DPV price count in
-- the total but stay; the id lists pair each first step with its new vehicle, comma separated.
CREATE OR REPLACE FUNCTION quendrix.pl_execute_dpv(poolid integer, OUT auctionid bigint, OUT carstotal integer, OUT carsprocessed integer, OUT idsin character varying, OUT idsout character varying)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
    made bigint;
    ins text[] := '{}';
    outs text[] := '{}';
BEGIN
    IF poolid IS DISTINCT FROM session_pool_id() THEN
        RAISE EXCEPTION 'The DPV process runs only for the pool of the session' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF nvl((SELECT p.dpv FROM pl_pool p WHERE p.id = poolid), 0) <= 0 THEN
        RAISE EXCEPTION 'The pool does not run the DPV process';
    END IF;
    PERFORM pl_dpv_take_grant();
    auctionid := 0;
    carstotal := 0;
    carsprocessed := 0;
    FOR car IN SELECT * FROM pl_inventory i
               WHERE i.pool_id = poolid AND i.dpv_ready_to_pay = 1 AND i.dpv_new_id IS NULL AND i.dpv_paid_date IS NULL
               ORDER BY i.ctrl_num FOR UPDATE
    LOOP
        carstotal := carstotal + 1;
        CONTINUE WHEN nvl(car.dpv_pool_price, 0) = 0;
        made := pl_dpv_make_second_step(car);
        CONTINUE WHEN made = 0;
        carsprocessed := carsprocessed + 1;
        auctionid := nvl(car.auction_id, 0);
        ins := ins || car.id::text;
        outs := outs || made::text;
    END LOOP;
    idsin := array_to_string(ins, ',');
    idsout := array_to_string(outs, ',');
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_execute_dpv(poolid integer, OUT auctionid bigint, OUT carstotal integer, OUT carsprocessed integer, OUT idsin character varying, OUT idsout character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_execute_dpv(poolid integer, OUT auctionid bigint, OUT carstotal integer, OUT carsprocessed integer, OUT idsin character varying, OUT idsout character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_execute_dpv(poolid integer, OUT auctionid bigint, OUT carstotal integer, OUT carsprocessed integer, OUT idsin character varying, OUT idsout character varying) TO zelto_user;
