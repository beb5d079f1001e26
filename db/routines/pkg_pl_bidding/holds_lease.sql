-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.holds_lease(line pl_auction_sale_line)
 RETURNS boolean
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT line.lease_pid = pg_backend_pid()
       AND line.lease_backend_start = (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.holds_lease(line pl_auction_sale_line) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.holds_lease(line pl_auction_sale_line) TO zelto_auth;
