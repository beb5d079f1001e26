-- after: 0002_users_and_roles
-- The auction the vehicle is placed in with the latest date; empty when it is in none.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_latest_auction(iinventory bigint)
 RETURNS bigint
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT AI.auction_id
    FROM pl_auction_inventory AI JOIN pl_auction A ON A.id = AI.auction_id
    WHERE AI.inventory_id = iinventory
    ORDER BY A.the_date DESC, AI.auction_id DESC
    LIMIT 1
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_latest_auction(iinventory bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_inventory_latest_auction(iinventory bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_inventory_latest_auction(iinventory bigint) TO zelto_user;
