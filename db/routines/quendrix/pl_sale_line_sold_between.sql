-- after: 0002_users_and_roles
-- The first sold vehicle (stock number) of the line among the positions from ifrom to ito.
CREATE OR REPLACE FUNCTION quendrix.pl_sale_line_sold_between(iauction bigint, isale_line bigint, ifrom integer, ito integer)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT I.ctrl_num::text
    FROM pl_auction_inventory AI JOIN pl_inventory I ON I.id = AI.inventory_id
    WHERE AI.auction_id = iauction AND AI.sale_line_id = isale_line AND nvl(AI.is_sold, 0) = 1
      AND AI.seq_order BETWEEN ifrom AND ito
    ORDER BY AI.seq_order LIMIT 1
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_sale_line_sold_between(iauction bigint, isale_line bigint, ifrom integer, ito integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_line_sold_between(iauction bigint, isale_line bigint, ifrom integer, ito integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_line_sold_between(iauction bigint, isale_line bigint, ifrom integer, ito integer) TO zelto_user;
