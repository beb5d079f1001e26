-- after: 0002_users_and_roles
-- Why the vehicle cannot go into a sale line at all, empty when it can: it is sold, or it is
-- closed (which only the administrator tier may change).
CREATE OR REPLACE FUNCTION quendrix.pl_sale_list_refusal(iinventory bigint, ictrl_num bigint)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE
        WHEN EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.inventory_id = iinventory AND nvl(AI.is_sold, 0) = 1)
            THEN format('Stock #%s is sold.', ictrl_num)
        WHEN EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = iinventory AND nvl(I.action_pending, 1) = 0)
             AND NOT session_is_admin()
            THEN format('Stock #%s is closed.', ictrl_num)
        ELSE '' END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_sale_list_refusal(iinventory bigint, ictrl_num bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_list_refusal(iinventory bigint, ictrl_num bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_list_refusal(iinventory bigint, ictrl_num bigint) TO zelto_user;
