-- after: 1020_sale_day_routines
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.network_detail(iid bigint)
 RETURNS SETOF v_pl_detail
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT d.* FROM quendrix.v_pl_detail d
    JOIN quendrix.pl_inventory i ON i.id = d.id
    WHERE d.id = iid AND nvl(i.dovrel_pool_id, 0) > 0
      AND (i.dovrel_pool_id = (SELECT quendrix.session_pool_id()) OR i.pool_id = (SELECT quendrix.session_pool_id()))
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.network_detail(iid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_detail(iid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_detail(iid bigint) TO zelto_user;
