-- after: 0002_users_and_roles
-- Whether the vehicle of that stock number may go into the sale line, without placing it.
CREATE OR REPLACE FUNCTION quendrix.usp_pl_test_addcar_to_sale(auctionid bigint, salelineid bigint, ctrlnum bigint, OUT ready_set numeric, OUT new_ctrl_num numeric, OUT test_desc text)
 RETURNS record
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car record;
    refusal text;
BEGIN
    ready_set := 0;
    refusal := pl_sale_line_guard(auctionid, salelineid);
    IF refusal <> '' THEN
        test_desc := refusal;
        RETURN;
    END IF;
    SELECT * INTO car FROM pl_sale_line_vehicle_of(ctrlnum);
    IF car.inventory_id IS NULL THEN
        test_desc := format('There is no Stock #%s in this pool.', ctrlnum);
        RETURN;
    END IF;
    new_ctrl_num := car.ctrl_num;
    test_desc := pl_sale_list_refusal(car.inventory_id, car.ctrl_num);
    IF test_desc <> '' THEN
        RETURN;
    END IF;
    test_desc := pl_sale_line_elsewhere(car.inventory_id, auctionid);
    IF test_desc <> '' THEN
        RETURN;
    END IF;
    ready_set := 1;
    test_desc := CASE WHEN car.ctrl_num <> ctrlnum THEN format('OK. Stock #%s (the DPV copy) will be placed.', car.ctrl_num)
                      ELSE 'OK.' END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_test_addcar_to_sale(auctionid bigint, salelineid bigint, ctrlnum bigint, OUT ready_set numeric, OUT new_ctrl_num numeric, OUT test_desc text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_test_addcar_to_sale(auctionid bigint, salelineid bigint, ctrlnum bigint, OUT ready_set numeric, OUT new_ctrl_num numeric, OUT test_desc text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_test_addcar_to_sale(auctionid bigint, salelineid bigint, ctrlnum bigint, OUT ready_set numeric, OUT new_ctrl_num numeric, OUT test_desc text) TO zelto_user;
