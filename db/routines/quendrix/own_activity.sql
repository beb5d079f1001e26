-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.own_activity()
 RETURNS SETOF pg_catalog.pg_stat_activity
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT * FROM pg_catalog.pg_stat_activity WHERE pid = pg_catalog.pg_backend_pid()
$function$;
REVOKE ALL ON FUNCTION quendrix.own_activity() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.own_activity() TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.own_activity() TO zelto_user;
