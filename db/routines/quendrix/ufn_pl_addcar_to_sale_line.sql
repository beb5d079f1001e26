-- after: 0002_users_and_roles
-- Places the vehicle of that stock number at that position of the sale line (a taken position is
-- refused); empty when placed, the refusal otherwise. The fifth and sixth values are not used.
CREATE OR REPLACE FUNCTION quendrix.ufn_pl_addcar_to_sale_line(iauction bigint, isale_line bigint, ictrl_num bigint, iposition integer, iflag integer, icounter integer)
 RETURNS text
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car bigint;
    refusal text;
BEGIN
    SELECT inventory_id INTO car FROM pl_sale_line_vehicle_of(ictrl_num);
    IF car IS NULL THEN
        RETURN format('There is no Stock #%s in this pool.', ictrl_num);
    END IF;
    refusal := pl_sale_list_refusal(car, ictrl_num);
    IF refusal <> '' THEN
        RETURN refusal;
    END IF;
    -- The placing routine reports its refusals; anything it raises ends the whole move, so a
    -- list of hundreds takes no subtransaction per vehicle.
    SELECT error_message INTO refusal FROM usp_pl_addcar_to_sale_line(iauction, isale_line, car, iposition, 0);
    RETURN coalesce(refusal, '');
END
$function$;
REVOKE ALL ON FUNCTION quendrix.ufn_pl_addcar_to_sale_line(iauction bigint, isale_line bigint, ictrl_num bigint, iposition integer, iflag integer, icounter integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.ufn_pl_addcar_to_sale_line(iauction bigint, isale_line bigint, ictrl_num bigint, iposition integer, iflag integer, icounter integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.ufn_pl_addcar_to_sale_line(iauction bigint, isale_line bigint, ictrl_num bigint, iposition integer, iflag integer, icounter integer) TO zelto_user;
