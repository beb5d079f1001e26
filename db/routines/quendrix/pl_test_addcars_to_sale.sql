-- after: 0002_users_and_roles
-- The check of a whole list: the sale line is checked (and locked) once, the vehicles in one
-- query; the same rows and texts as usp_pl_test_addcar_to_sale for each stock number.
CREATE OR REPLACE FUNCTION quendrix.pl_test_addcars_to_sale(iauction bigint, isale_line bigint, istocks text)
 RETURNS TABLE(ctrl_num bigint, ready_set numeric, new_ctrl_num numeric, test_desc text)
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    stocks bigint[];
    refusal text;
    admin boolean := session_is_admin();
BEGIN
    IF coalesce(istocks, '') !~ '^\d{1,18}(,\d{1,18})*$' THEN
        RAISE EXCEPTION 'Bad list of stock numbers';
    END IF;
    stocks := string_to_array(istocks, ',')::bigint[];
    refusal := pl_sale_line_guard(iauction, isale_line);
    IF refusal <> '' THEN
        RETURN QUERY SELECT W.stock, 0::numeric, NULL::numeric, refusal
                     FROM unnest(stocks) WITH ORDINALITY AS W(stock, ord) ORDER BY W.ord;
        RETURN;
    END IF;
    RETURN QUERY
    SELECT V.stock,
           CASE WHEN V.car_id IS NULL OR R.why <> '' THEN 0 ELSE 1 END::numeric,
           V.car_stock::numeric,
           CASE WHEN V.car_id IS NULL THEN format('There is no Stock #%s in this pool.', V.stock)
                WHEN R.why <> '' THEN R.why
                WHEN V.car_stock <> V.stock THEN format('OK. Stock #%s (the DPV copy) will be placed.', V.car_stock)
                ELSE 'OK.' END
    FROM pl_sale_list_vehicles(stocks) V
    CROSS JOIN LATERAL (
        SELECT CASE
            WHEN V.car_id IS NULL THEN ''
            WHEN EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.inventory_id = V.car_id AND nvl(AI.is_sold, 0) = 1)
                THEN format('Stock #%s is sold.', V.car_stock)
            WHEN NOT admin AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = V.car_id AND nvl(I.action_pending, 1) = 0)
                THEN format('Stock #%s is closed.', V.car_stock)
            ELSE pl_sale_line_elsewhere(V.car_id, iauction) END AS why
    ) R
    ORDER BY V.ord;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_test_addcars_to_sale(iauction bigint, isale_line bigint, istocks text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_test_addcars_to_sale(iauction bigint, isale_line bigint, istocks text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_test_addcars_to_sale(iauction bigint, isale_line bigint, istocks text) TO zelto_user;
