-- after: 0002_users_and_roles
-- Where the vehicle stands waiting for its sale in another auction, as a refusal, empty when it
-- stands nowhere else: an open sale line of an auction of today or later that holds it with no
-- result yet. A vehicle on two such lines would be counted, run and sold twice; it goes on a
-- second line only after it was taken off the first, or once it has a result there.
CREATE OR REPLACE FUNCTION quendrix.pl_sale_line_elsewhere(iinventory bigint, iauction bigint)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT coalesce((
        SELECT format('Stock #%s stands in Auction: %s (%s) - %s, Run #%s. Take it off that sale line first.',
                      I.ctrl_num, A.code, to_char(A.the_date, 'MM/DD/YYYY HH24:MI'), coalesce(S.name, ''), AI.run_number)
        FROM pl_auction_inventory AI
        JOIN pl_auction A ON A.id = AI.auction_id
        JOIN pl_inventory I ON I.id = AI.inventory_id
        JOIN pl_auction_sale_line ASL ON ASL.auction_id = AI.auction_id AND ASL.sale_line_id = AI.sale_line_id
        LEFT JOIN pl_sale_line S ON S.id = AI.sale_line_id
        WHERE AI.inventory_id = iinventory AND AI.auction_id <> iauction
          AND ASL.closed_date IS NULL
          AND A.the_date >= trunc(sysdate())
          AND nvl(AI.is_sold, 0) = 0 AND AI.no_sale_date IS NULL
        ORDER BY A.the_date, A.id
        LIMIT 1), '')
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_sale_line_elsewhere(iinventory bigint, iauction bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_line_elsewhere(iinventory bigint, iauction bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_line_elsewhere(iinventory bigint, iauction bigint) TO zelto_user;
