-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.request_key_committed(ikey character varying)
 RETURNS boolean
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT EXISTS (SELECT 1 FROM quendrix.app_request_keys k
                   WHERE k.user_id = quendrix.session_user_id() AND k.request_key = ikey)
$function$;
REVOKE ALL ON FUNCTION quendrix.request_key_committed(ikey character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.request_key_committed(ikey character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.request_key_committed(ikey character varying) TO zelto_user;
