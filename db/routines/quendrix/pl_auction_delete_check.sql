-- after: 0001_base
-- An auction that holds vehicles is not deleted; its sale-line rows go with it.
CREATE OR REPLACE FUNCTION quendrix.pl_auction_delete_check()
 RETURNS trigger
 LANGUAGE plpgsql
AS $function$
DECLARE
    cars integer;
BEGIN
    SELECT count(*) INTO cars FROM pl_auction_inventory WHERE auction_id = OLD.id;
    IF cars > 0 THEN
        RAISE EXCEPTION 'You cannot Delete this Auction. The Auction contains % Vehicles.', cars;
    END IF;
    RETURN OLD;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_delete_check() FROM PUBLIC;
