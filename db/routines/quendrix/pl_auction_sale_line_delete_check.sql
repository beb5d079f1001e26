-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_auction_sale_line_delete_check()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    cars integer;
BEGIN
    SELECT count(*) INTO cars FROM pl_auction_inventory
    WHERE auction_id = OLD.auction_id AND sale_line_id = OLD.sale_line_id;
    IF cars > 0 THEN
        RAISE EXCEPTION 'You cannot Delete this Auction Sale Line. It contains % Vehicles.', cars;
    END IF;
    RETURN OLD;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_sale_line_delete_check() FROM PUBLIC;
