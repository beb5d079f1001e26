-- after: 0170_network_tab
-- The yards the network vehicle iid may be moved to by the session's pool: the yards of the
-- vehicle's pool that stand for the session's pool, and the yard it stands on now (shown, not
-- offered: choosing it is no change). Nothing for a vehicle not handed to the session's pool.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.network_yards(icarid bigint)
 RETURNS TABLE(id bigint, name character varying, short_name character varying, offered integer)
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT Y.id, Y.name, Y.short_name,
           CASE WHEN Y.pool_id = I.pool_id AND Y.dovrel_pool_id = I.dovrel_pool_id THEN 1 ELSE 0 END
    FROM quendrix.pl_inventory I
    JOIN quendrix.pl_location Y
      ON (Y.pool_id = I.pool_id AND Y.dovrel_pool_id = I.dovrel_pool_id) OR Y.id = I.location_id
    WHERE I.id = icarid AND nvl(I.dovrel_pool_id, 0) > 0
      AND I.dovrel_pool_id = (SELECT quendrix.session_pool_id())
    ORDER BY upper(Y.name), Y.id
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.network_yards(icarid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_yards(icarid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_yards(icarid bigint) TO zelto_user;
