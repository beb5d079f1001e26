-- after: 0068_live_bidding
-- Every status change of a sale line in virtual bidding (codes: 0 closed, 9 open without a
-- vehicle, 1 vehicle on the block, 2 bidding open, 8 gone, 3 sold, 4 not sold). Status 9 takes
-- the sale line for the calling session; from another client that still holds it only with
-- ITAKEOVER 1 (the clerk answered the "ALREADY ACTIVATED" questions), and that client is refused
-- from then on. A hold whose session ended is free. Every other status only comes from the
-- session that holds the line. The vehicle must be in the sale line.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.setsalelinestatus(nauctionid bigint, nslid bigint, ninventoryid bigint, nstatus integer, itakeover integer DEFAULT 0)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
    vehicle bigint := coalesce(ninventoryid, 0);
    allowed integer[];
    msg varchar;
    sold varchar;
    holder varchar;
    state jsonb := '{}';
BEGIN
    IF nstatus NOT IN (0, 1, 2, 3, 4, 8, 9) THEN
        RAISE EXCEPTION 'Unknown virtual bidding status %', nstatus;
    END IF;
    IF nstatus = 9 AND nvl(itakeover, 0) = 0 AND nvl(line.virbid_status, 0) <> 0 AND line.lease_pid IS NOT NULL
       AND NOT coalesce(pkg_pl_bidding.holds_lease(line), false)
       -- A backend of that number still running, started when the lease was taken (a start
       -- hidden from this role counts as the same).
       AND EXISTS (SELECT 1 FROM pg_stat_get_activity(line.lease_pid) a
                   WHERE a.pid = line.lease_pid AND (a.backend_start IS NULL OR a.backend_start = line.lease_backend_start)) THEN
        SELECT coalesce((SELECT s.user_name FROM app_session_identity s
                         WHERE s.pid = line.lease_pid AND s.backend_start = line.lease_backend_start),
                        (SELECT u.username FROM app_users u WHERE u.id = line.lease_user_id))
        INTO holder;
        RAISE EXCEPTION 'The sale line is ALREADY ACTIVATED for virtual bidding by % since %: it is not taken over without asking.',
            coalesce(holder, 'user ' || line.lease_user_id, 'another client'),
            coalesce(to_char(line.lease_date, 'MM/DD/YYYY HH24:MI:SS'), '?')
            USING ERRCODE = 'lock_not_available';
    END IF;
    IF nstatus <> 9 AND NOT coalesce(pkg_pl_bidding.holds_lease(line), false) THEN
        RAISE EXCEPTION 'Another console runs virtual bidding on this sale line';
    END IF;
    allowed := CASE nstatus
        WHEN 1 THEN ARRAY[9, 1, 3, 4, 8]
        WHEN 2 THEN ARRAY[1, 2, 3, 8]
        WHEN 8 THEN ARRAY[2, 8]
        WHEN 3 THEN ARRAY[2, 8]
        WHEN 4 THEN ARRAY[1, 2, 3, 8]
        ELSE NULL END;
    IF allowed IS NOT NULL AND NOT line.virbid_status = ANY (allowed) THEN
        RAISE EXCEPTION 'The sale line cannot go from status % to %', line.virbid_status, nstatus;
    END IF;
    IF nstatus IN (9, 0) THEN
        vehicle := 0;
    ELSIF nstatus = 1 THEN
        PERFORM 1 FROM pl_auction_inventory ai
        WHERE ai.auction_id = nauctionid AND ai.sale_line_id = nslid AND ai.inventory_id = vehicle;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Vehicle % is not in this sale line', vehicle;
        END IF;
    ELSIF vehicle = 0 OR vehicle <> line.virbid_inventory_id THEN
        RAISE EXCEPTION 'Vehicle % is not on the block', vehicle;
    END IF;
    -- Nothing goes on the block, opens or ends without a sale on a vehicle sold meanwhile.
    IF nstatus IN (1, 2, 4) THEN
        sold := pkg_pl_sale.sold_text(nauctionid, vehicle);
        IF sold IS NOT NULL THEN
            RAISE EXCEPTION '%', sold USING ERRCODE = 'check_violation';
        END IF;
    END IF;

    UPDATE pl_auction_sale_line asl
    SET virbid_status = nstatus, virbid_inventory_id = vehicle,
        lease_user_id = CASE nstatus WHEN 9 THEN session_user_id() WHEN 0 THEN NULL ELSE asl.lease_user_id END,
        lease_pid = CASE nstatus WHEN 9 THEN pg_backend_pid() WHEN 0 THEN NULL ELSE asl.lease_pid END,
        lease_backend_start = CASE nstatus
            WHEN 9 THEN (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a)
            WHEN 0 THEN NULL ELSE asl.lease_backend_start END,
        lease_date = CASE nstatus WHEN 9 THEN sysdate() WHEN 0 THEN NULL ELSE asl.lease_date END
    WHERE asl.auction_id = nauctionid AND asl.sale_line_id = nslid;
    IF nstatus = 9 AND line.lease_pid IS NOT NULL AND NOT coalesce(pkg_pl_bidding.holds_lease(line), false) THEN
        INSERT INTO pl_exception_event (event_type, object_id, new_value, report_name, user_id, pool_id)
        VALUES ('VB_REACTIVATE', nauctionid, nslid, left('taken from user ' || line.lease_user_id, 50),
                session_user_id(), session_pool_id());
    END IF;

    msg := CASE nstatus WHEN 9 THEN 'SALE_LINE_OPEN' WHEN 0 THEN 'SALE_LINE_CLOSED' WHEN 1 THEN 'PENDING_CAR'
                        WHEN 8 THEN 'SALE_LINE_PAUSED' WHEN 4 THEN 'NO_SALE' WHEN 2 THEN 'BIDDING_OPEN'
                        ELSE 'SOLD' END;
    IF vehicle <> 0 THEN
        state := coalesce(pkg_pl_bidding.bid_state(nauctionid, vehicle), '{}');
    END IF;
    PERFORM pkg_pl_bidding.write_event(nauctionid, nslid, msg,
        state || jsonb_build_object('status', nstatus, 'inventory_id', vehicle));
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.setsalelinestatus(nauctionid bigint, nslid bigint, ninventoryid bigint, nstatus integer, itakeover integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.setsalelinestatus(nauctionid bigint, nslid bigint, ninventoryid bigint, nstatus integer, itakeover integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.setsalelinestatus(nauctionid bigint, nslid bigint, ninventoryid bigint, nstatus integer, itakeover integer) TO zelto_user;
