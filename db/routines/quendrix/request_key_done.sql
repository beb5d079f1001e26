-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.request_key_done(ikey character varying, irows bigint)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    UPDATE quendrix.app_request_keys SET rows_affected = irows
    WHERE user_id = quendrix.session_user_id() AND request_key = ikey
$function$;
REVOKE ALL ON FUNCTION quendrix.request_key_done(ikey character varying, irows bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.request_key_done(ikey character varying, irows bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.request_key_done(ikey character varying, irows bigint) TO zelto_user;
