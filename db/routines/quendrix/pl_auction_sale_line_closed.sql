-- after: 0001_base
-- Closing writes, reopening takes back; both are the pool's own work, whatever rights the
-- closing session has on charges.
CREATE OR REPLACE FUNCTION quendrix.pl_auction_sale_line_closed()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    IF NEW.closed_date IS NOT NULL THEN
        PERFORM pl_performance_charges(NEW.auction_id, NEW.sale_line_id, 'CLOSE SALE LINE');
    ELSE
        PERFORM pl_remove_performance_charges(NEW.auction_id, NEW.sale_line_id);
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_sale_line_closed() FROM PUBLIC;
