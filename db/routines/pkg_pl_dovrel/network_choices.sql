-- after: 0170_network_tab
-- The zones ('ZONE', named with their distances, and their fee) and routes ('ROUTE', with their fee
-- and preferred driver) of the pool of a network vehicle handed to the session's pool: the choices
-- its editor offers for the pickup. Nothing for any other vehicle.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.network_choices(icarid bigint)
 RETURNS TABLE(list character varying, id bigint, name character varying, fee numeric, driver character varying)
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool integer;
BEGIN
    SELECT I.pool_id INTO pool FROM pl_inventory I
    WHERE I.id = icarid AND nvl(I.dovrel_pool_id, 0) > 0 AND I.dovrel_pool_id = (SELECT session_pool_id());
    IF pool IS NULL THEN
        RETURN;
    END IF;
    RETURN QUERY
    SELECT 'ZONE'::varchar, Z.id::bigint,
           concat(Z.name, ' ( ', Z.min_distance, '  -  ', Z.max_distance, '  miles )')::varchar, Z.fee, NULL::varchar
    FROM pl_zone Z WHERE Z.pool_id = pool
    UNION ALL
    SELECT 'ROUTE'::varchar, R.id::bigint, R.name::varchar, R.tow_fee, R.preferred_driver::varchar
    FROM pl_route R WHERE R.pool_id = pool
    ORDER BY 1, 3, 2;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.network_choices(icarid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_choices(icarid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_choices(icarid bigint) TO zelto_user;
