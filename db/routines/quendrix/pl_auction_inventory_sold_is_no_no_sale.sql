-- after: 0001_base
-- A sale recorded by bid entry or a console ends a no sale entered before it (a declined will
-- call marked no sale, then sold after all): a sold vehicle is never also unsold.
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_sold_is_no_no_sale()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF nvl(NEW.is_sold, 0) = 1 AND nvl(OLD.is_sold, 0) <> 1 THEN
        NEW.no_sale_date := NULL;
        NEW.entered_nosale_date := NULL;
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_sold_is_no_no_sale() FROM PUBLIC;
