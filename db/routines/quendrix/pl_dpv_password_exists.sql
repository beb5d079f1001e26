-- after: 0002_users_and_roles
-- Whether the session's pool has a DPV password (the settings page says so; it never shows it).
CREATE OR REPLACE FUNCTION quendrix.pl_dpv_password_exists(OUT result integer)
 RETURNS integer
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'public', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT count(*)::integer FROM pl_pool_secret s
    WHERE s.pool_id = session_pool_id() AND s.dpv_password_hash IS NOT NULL
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_dpv_password_exists(OUT result integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_dpv_password_exists(OUT result integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_dpv_password_exists(OUT result integer) TO zelto_user;
