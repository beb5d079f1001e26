-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_auction_closed()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    IF NEW.closed_date IS NOT NULL THEN
        PERFORM pl_performance_charges(NEW.id, NULL, 'CLOSE AUCTION');
    ELSE
        PERFORM pl_remove_performance_charges(NEW.id, NULL);
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_closed() FROM PUBLIC;
