-- after: 0002_users_and_roles
-- The plan of a stored vehicle, by its own facts, yard and latest sale line.
CREATE OR REPLACE FUNCTION quendrix.pl_vehicle_vfp(iinventory_id bigint)
 RETURNS bigint
 LANGUAGE sql
 STABLE
AS $function$
    SELECT quendrix.pl_choose_vfp(I.filing_id, I.call_date::pg_catalog.date, I.year, I.acv, quendrix.pl_nicb_type_name(I.nicb_type),
                                  I.location_state, I.not_vehicle, I.pool_id, I.location_id,
                                  (SELECT A.sale_line_id FROM quendrix.pl_auction_inventory A
                                   WHERE A.inventory_id = I.id ORDER BY A.id DESC LIMIT 1))
    FROM quendrix.pl_inventory I WHERE I.id = iinventory_id
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vehicle_vfp(iinventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vehicle_vfp(iinventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vehicle_vfp(iinventory_id bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_vehicle_vfp(iinventory_id bigint) TO zelto_user;
