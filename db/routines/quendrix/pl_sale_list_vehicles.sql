-- after: 2900_routines_take_64_bit_keys
-- pl_sale_line_vehicle_of for every stock number of a list at once, in the list's order.
CREATE OR REPLACE FUNCTION quendrix.pl_sale_list_vehicles(istocks bigint[])
 RETURNS TABLE(ord integer, stock bigint, car_id bigint, car_stock bigint)
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    WITH S AS (
        SELECT W.ord::integer AS ord, W.stock,
               CASE WHEN W.stock BETWEEN 1 AND 999999999999999 THEN ('100' || W.stock::text)::bigint END AS copy_stock
        FROM unnest(istocks) WITH ORDINALITY AS W(stock, ord)
    ), OWN AS (
        SELECT DISTINCT ON (I.ctrl_num) I.ctrl_num, I.id, I.dpv_paid_date
        FROM pl_inventory I WHERE I.ctrl_num = ANY (istocks) ORDER BY I.ctrl_num, I.id
    ), COPY AS (
        SELECT DISTINCT ON (I.ctrl_num) I.ctrl_num, I.id
        FROM pl_inventory I WHERE I.ctrl_num IN (SELECT S.copy_stock FROM S) ORDER BY I.ctrl_num, I.id
    )
    SELECT S.ord, S.stock,
           CASE WHEN (O.id IS NOT NULL AND O.dpv_paid_date IS NULL) OR S.copy_stock IS NULL OR C.id IS NULL THEN O.id
                ELSE C.id END,
           CASE WHEN (O.id IS NOT NULL AND O.dpv_paid_date IS NULL) OR S.copy_stock IS NULL OR C.id IS NULL THEN O.ctrl_num
                ELSE C.ctrl_num END
    FROM S
    LEFT JOIN OWN O ON O.ctrl_num = S.stock
    LEFT JOIN COPY C ON C.ctrl_num = S.copy_stock
    ORDER BY S.ord
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_sale_list_vehicles(istocks bigint[]) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_list_vehicles(istocks bigint[]) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_list_vehicles(istocks bigint[]) TO zelto_user;
