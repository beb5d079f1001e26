-- after: 0068_live_bidding
-- ---- Opening a sale line for live bidding ----------------------------------------------------
-- The console's opening of a sale line: it takes the line for the calling session (status 9).
-- A line that another live session holds is taken over only when the clerk asked for it
-- (ITAKEOVER 1, after the "ALREADY ACTIVATED" questions): two clients that both read the line
-- as closed (two auto-auctioneers started at once) cannot both become its auctioneer; the second
-- is told who holds it. A lease whose session ended is free.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.open_sale_line(nauctionid integer, nslid integer, itakeover integer)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_bidding.lock_sale_line(nauctionid, nslid);
    holder varchar;
BEGIN
    IF nvl(itakeover, 0) = 0 AND nvl(line.virbid_status, 0) <> 0 AND line.lease_pid IS NOT NULL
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
    PERFORM pkg_pl_bidding.setsalelinestatus(nauctionid, nslid, 0, 9);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.open_sale_line(nauctionid integer, nslid integer, itakeover integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.open_sale_line(nauctionid integer, nslid integer, itakeover integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.open_sale_line(nauctionid integer, nslid integer, itakeover integer) TO zelto_user;
