-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_bid_log()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user IN ('zelto_session_user', 'zelto_session_admin') THEN
        PERFORM quendrix.pl_log_bid_edit(OLD, NEW);
    END IF;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_bid_log() FROM PUBLIC;
