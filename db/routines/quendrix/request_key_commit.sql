-- after: 0002_users_and_roles
-- Records the key of a transaction in that transaction; a key used before fails (and with it
-- the commit).
CREATE OR REPLACE FUNCTION quendrix.request_key_commit(ikey character varying)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    INSERT INTO quendrix.app_request_keys (user_id, request_key, rows_affected)
    VALUES (quendrix.request_key_user(), ikey, 0)
$function$;
REVOKE ALL ON FUNCTION quendrix.request_key_commit(ikey character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.request_key_commit(ikey character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.request_key_commit(ikey character varying) TO zelto_user;
