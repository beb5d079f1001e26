-- after: 0170_network_tab
-- The network vehicles the session's pool receives or has handed over. It runs with its owner's
-- rights, since it must reach the other pool's rows, and so keeps itself to the session's pool.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.network_rows()
 RETURNS SETOF v_pl_dovrel_all
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT v.* FROM quendrix.v_pl_dovrel_all v
    WHERE v.dovrel_pool_id = (SELECT quendrix.session_pool_id()) OR v.pool_id = (SELECT quendrix.session_pool_id())
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.network_rows() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_rows() TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_rows() TO zelto_user;
