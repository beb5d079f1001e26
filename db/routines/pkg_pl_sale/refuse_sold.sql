-- after: 0230_one_sale_per_vehicle
-- Refuses a vehicle already sold here or in another auction, with the sale's own words.
CREATE OR REPLACE FUNCTION pkg_pl_sale.refuse_sold(iauction bigint, iinventory bigint)
 RETURNS void
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    sold varchar := pkg_pl_sale.sold_text(iauction, iinventory);
BEGIN
    IF sold IS NOT NULL THEN
        RAISE EXCEPTION '%', sold USING ERRCODE = 'check_violation';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.refuse_sold(iauction bigint, iinventory bigint) FROM PUBLIC;
