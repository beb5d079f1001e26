-- after: 0002_users_and_roles
-- Database sessions of this database's clients. Reading other roles' backends needs rights no
-- session has, so a definer function hands out only the program, the machine and the start.
CREATE OR REPLACE FUNCTION quendrix.db_sessions()
 RETURNS TABLE(pid integer, program text, machine text, terminal text, backend_start timestamp without time zone)
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT a.pid, nullif(a.application_name, ''), a.client_hostname,
           coalesce(host(a.client_addr), 'local'), a.backend_start::timestamp
    FROM pg_stat_activity a
    WHERE a.datname = current_database() AND a.backend_type = 'client backend'
$function$;
REVOKE ALL ON FUNCTION quendrix.db_sessions() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.db_sessions() TO zelto_admin;
