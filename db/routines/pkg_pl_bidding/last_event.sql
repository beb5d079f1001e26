-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.last_event(iauction bigint)
 RETURNS bigint
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$ SELECT coalesce((SELECT s.last_seq FROM pl_vb_event_seq s WHERE s.auction_id = iauction), 0) $function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.last_event(iauction bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.last_event(iauction bigint) TO zelto_auth;
