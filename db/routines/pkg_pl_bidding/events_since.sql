-- after: 0068_live_bidding
-- The events of an auction after the one a reader has seen, and the auction's last number.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.events_since(iauction bigint, iseq bigint)
 RETURNS TABLE(event_seq bigint, params jsonb)
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
    SELECT e.event_seq, e.params FROM pl_vb_event e
    WHERE e.auction_id = iauction AND e.event_seq > iseq
    ORDER BY e.event_seq
    LIMIT 10000
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.events_since(iauction bigint, iseq bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.events_since(iauction bigint, iseq bigint) TO zelto_auth;
