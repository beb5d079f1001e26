-- after: 0154_vendor_fee_recalculation
-- The sold, unpaid vehicle of the session's pool, locked; refused otherwise with the reason the
-- desk shows.
CREATE OR REPLACE FUNCTION pkg_pl_sched.pl_sold_unpaid_car(iinventoryid bigint, inot_sold text, ipaid text)
 RETURNS pl_inventory
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
BEGIN
    SELECT * INTO car FROM pl_inventory WHERE id = iinventoryid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    ELSIF car.sale_date IS NULL THEN
        RAISE EXCEPTION '%', inot_sold USING ERRCODE = 'check_violation';
    ELSIF car.paid_date IS NOT NULL THEN
        RAISE EXCEPTION '%', ipaid USING ERRCODE = 'check_violation';
    END IF;
    RETURN car;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_sold_unpaid_car(iinventoryid bigint, inot_sold text, ipaid text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_sold_unpaid_car(iinventoryid bigint, inot_sold text, ipaid text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_sold_unpaid_car(iinventoryid bigint, inot_sold text, ipaid text) TO zelto_user;
