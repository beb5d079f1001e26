-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.console_may_follow(ipool integer, iauction bigint)
 RETURNS boolean
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$ SELECT EXISTS (SELECT 1 FROM pl_auction a WHERE a.id = iauction AND a.pool_id = ipool) $function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.console_may_follow(ipool integer, iauction bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.console_may_follow(ipool integer, iauction bigint) TO zelto_auth;
