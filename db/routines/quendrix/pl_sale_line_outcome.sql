-- after: 0006_auctions
-- How a vehicle of the sale line ended: 1 sold, 2 not sold, 3 not auctioned.
CREATE OR REPLACE FUNCTION quendrix.pl_sale_line_outcome(e pl_auction_inventory)
 RETURNS integer
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT CASE WHEN nvl(e.is_sold, 0) <> 0 THEN 1
                WHEN e.no_sale_date IS NOT NULL OR e.entered_nosale_date IS NOT NULL THEN 2
                ELSE 3 END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_sale_line_outcome(e pl_auction_inventory) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_line_outcome(e pl_auction_inventory) TO zelto_auth;
