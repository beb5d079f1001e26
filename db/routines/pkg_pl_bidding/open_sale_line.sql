-- after: 0068_live_bidding
-- ---- Opening a sale line for live bidding ----------------------------------------------------
-- The console's opening of a sale line: it takes the line for the calling session (status 9).
-- A line that another live session holds is taken over only when the clerk asked for it
-- (ITAKEOVER 1, after the "ALREADY ACTIVATED" questions): two clients that both read the line
-- as closed (two auto-auctioneers started at once) cannot both become its auctioneer; the second
-- is told who holds it. A lease whose session ended is free.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.open_sale_line(nauctionid bigint, nslid bigint, itakeover integer)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    PERFORM pkg_pl_bidding.setsalelinestatus(nauctionid, nslid, 0, 9, nvl(itakeover, 0));
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.open_sale_line(nauctionid bigint, nslid bigint, itakeover integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.open_sale_line(nauctionid bigint, nslid bigint, itakeover integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.open_sale_line(nauctionid bigint, nslid bigint, itakeover integer) TO zelto_user;
