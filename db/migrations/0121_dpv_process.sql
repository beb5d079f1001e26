-- The DPV process: a sold vehicle whose DPV price the pool pays its vendor is moved into a second
-- step, a new vehicle of the pool (stock number "100" followed by the first one's) that the
-- pool's DPV representative and office hold, linked both ways through dpv_original_id and
-- dpv_new_id. The pool-wide run takes every vehicle ready to pay with a price; the forced run
-- one sold vehicle with a price; Un-DPV takes a second step back while it has nothing of its own.
--
-- Who may run it is decided here, not by the client: the session must hold the DPV right (the
-- pool's DPV users by exact login name, or a role whose security rules do not hide the right),
-- and a run needs the pool's DPV password checked by the server for this very session a short
-- while before. The server's password check leaves that mark; a run uses it up. The two runs
-- work with the owner's rights (the sessions cannot call their helpers), so they keep to the
-- session's pool themselves.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Whether the login name is one of the names of the list (separated by commas, semicolons or
-- blanks), in any case: "BOB" is not listed by "BOBBY".
CREATE FUNCTION pl_dpv_user_listed(ilist text, iname text) RETURNS boolean
LANGUAGE sql IMMUTABLE
AS $$
    SELECT btrim(coalesce(iname, '')) <> ''
       AND upper(btrim(iname)) = ANY (regexp_split_to_array(upper(btrim(coalesce(ilist, ''))), '[\s,;]+'))
$$;

-- The DPV right of the session. The right is hidden from a role by a rule on "actDPVProcedure"
-- that hides it (value bit 2); a rule of the user's own, or of another role the user holds,
-- exempts the user from it, as on the client.
CREATE FUNCTION pl_session_dpv_right() RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    me app_session_identity := session_identity();
    hidden boolean;
BEGIN
    IF me.user_id IS NULL THEN
        RETURN false;
    END IF;
    IF pl_dpv_user_listed((SELECT p.dpv_users FROM pl_pool p WHERE p.id = me.pool_id), me.user_name) THEN
        RETURN true;
    END IF;
    SELECT EXISTS (SELECT 1 FROM app_security s
                   WHERE s.userid = me.role_id AND upper(s.control) = 'ACTDPVPROCEDURE' AND (s.value & 2) <> 0
                     AND NOT EXISTS (SELECT 1 FROM app_security x
                                     WHERE upper(x.control) = 'ACTDPVPROCEDURE' AND upper(x.form) = upper(s.form)
                                       AND (x.userid = me.user_id
                                            OR (x.userid <> me.role_id
                                                AND x.userid IN (SELECT a.roleid FROM app_access a WHERE a.userid = me.user_id)))))
    INTO hidden;
    RETURN NOT hidden;
END
$$;

-- The mark of a DPV password the server found right for a session's backend.
CREATE TABLE app_dpv_grant (
    pid integer PRIMARY KEY,
    backend_start timestamptz NOT NULL,
    granted_at timestamptz NOT NULL DEFAULT now()
);
REVOKE ALL ON app_dpv_grant FROM PUBLIC, zelto_user, zelto_admin;
SELECT public.declare_owner('app_dpv_grant', 'server');

-- Called by the server's own connection after each check of a password for the session's
-- backend: a right one leaves the mark, a wrong one takes any earlier mark away.
CREATE FUNCTION pl_grant_dpv_run(ipid integer, iright boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, pg_catalog, pg_temp
AS $$
DECLARE
    started timestamptz;
BEGIN
    SELECT a.backend_start INTO started FROM pg_stat_get_activity(ipid) a;
    IF started IS NULL OR NOT iright THEN
        DELETE FROM app_dpv_grant WHERE pid = ipid;
        RETURN;
    END IF;
    INSERT INTO app_dpv_grant (pid, backend_start, granted_at) VALUES (ipid, started, now())
    ON CONFLICT (pid) DO UPDATE SET backend_start = EXCLUDED.backend_start, granted_at = EXCLUDED.granted_at;
END
$$;
REVOKE ALL ON FUNCTION pl_grant_dpv_run(integer, boolean) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_grant_dpv_run(integer, boolean) TO zelto_auth;

-- Uses up the session's mark; refuses the run without a fresh one or without the right.
CREATE FUNCTION pl_dpv_take_grant() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, pg_catalog, pg_temp
AS $$
DECLARE
    taken integer;
BEGIN
    IF NOT pl_session_dpv_right() THEN
        RAISE EXCEPTION 'You have no right to run the DPV process' USING ERRCODE = 'insufficient_privilege';
    END IF;
    DELETE FROM app_dpv_grant g
    WHERE g.pid = pg_backend_pid()
      AND g.backend_start = (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a)
      AND g.granted_at > now() - interval '10 minutes'
    RETURNING 1 INTO taken;
    IF taken IS NULL THEN
        RAISE EXCEPTION 'The DPV password must be entered before the DPV process runs'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$$;
REVOKE ALL ON FUNCTION pl_dpv_take_grant() FROM PUBLIC;

-- Makes the second step of one vehicle (a row of the session's pool, locked by the caller);
-- 0 when its stock number is taken or it already has one.
CREATE FUNCTION pl_dpv_make_second_step(src pl_inventory) RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    pool pl_pool%ROWTYPE;
    stock bigint;
    made integer;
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
$$;
REVOKE ALL ON FUNCTION pl_dpv_make_second_step(pl_inventory) FROM PUBLIC;

-- The pool-wide run: every vehicle of the pool ready to pay. Those without a DPV price count in
-- the total but stay; the id lists pair each first step with its new vehicle, comma separated.
CREATE FUNCTION pl_execute_dpv(poolid integer, OUT auctionid integer, OUT carstotal integer, OUT carsprocessed integer,
                               OUT idsin varchar, OUT idsout varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
    made integer;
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
$$;

-- The forced run of one sold vehicle with a DPV price, not yet paid, whatever its DPV state; the
-- pool's DPV representative's own vehicles are not forced. NEWINVENTORYID 0: nothing was made.
CREATE FUNCTION pl_execute_forced_dpv(inventoryid integer, OUT auctionid integer, OUT newinventoryid integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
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
$$;

-- Takes the DPV step of a vehicle back (the first step or its second step given): the second
-- step goes while nothing was sold, charged or paid on it, and the first step is ready to pay
-- again. Administrators only. The answer says what happened.
CREATE FUNCTION pl_undpv_inventory(iinventoryid integer, OUT omsg varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    car pl_inventory%ROWTYPE;
    first_id integer;
    second pl_inventory%ROWTYPE;
BEGIN
    IF NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator may Un-DPV a vehicle' USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT * INTO car FROM pl_inventory i WHERE i.id = iinventoryid AND i.pool_id = session_pool_id();
    IF NOT FOUND THEN
        omsg := 'The vehicle was not found.';
        RETURN;
    END IF;
    first_id := CASE WHEN car.dpv_original_id IS NOT NULL THEN car.dpv_original_id ELSE car.id END;
    SELECT * INTO second FROM pl_inventory i
    WHERE i.pool_id = car.pool_id AND i.dpv_original_id = first_id
      AND i.id = (SELECT f.dpv_new_id FROM pl_inventory f WHERE f.id = first_id)
    FOR UPDATE;
    IF NOT FOUND THEN
        omsg := format('Stock # %s is not a DPV vehicle.', car.ctrl_num);
        RETURN;
    END IF;
    IF second.sale_date IS NOT NULL OR nvl(second.auction_id, 0) <> 0
       OR EXISTS (SELECT 1 FROM pl_inventory_charges c WHERE c.inventory_id = second.id)
       OR EXISTS (SELECT 1 FROM pl_vendor_payment v WHERE v.inventory_id = second.id) THEN
        omsg := format('Stock # %s is in a sale or has charges or payments: it cannot be Un-DPV''ed.', second.ctrl_num);
        RETURN;
    END IF;
    UPDATE pl_inventory SET dpv_new_id = NULL, dpv_paid_date = NULL, dpv_ready_to_pay = 1 WHERE id = first_id;
    BEGIN
        DELETE FROM pl_inventory WHERE id = second.id;
    EXCEPTION WHEN foreign_key_violation THEN
        RAISE EXCEPTION 'Stock # % has records of its own and cannot be removed', second.ctrl_num;
    END;
    omsg := format('Stock # %s was removed; Stock # %s is ready to pay again.', second.ctrl_num,
                   (SELECT f.ctrl_num FROM pl_inventory f WHERE f.id = first_id));
END
$$;

REVOKE ALL ON FUNCTION pl_execute_dpv(integer), pl_execute_forced_dpv(integer), pl_undpv_inventory(integer),
                       pl_session_dpv_right(), pl_dpv_user_listed(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_execute_dpv(integer), pl_execute_forced_dpv(integer), pl_undpv_inventory(integer),
                          pl_session_dpv_right(), pl_dpv_user_listed(text, text) TO zelto_user, zelto_admin;
