-- after: 0002_users_and_roles
-- The key as the client looks it up.
CREATE OR REPLACE FUNCTION quendrix.qx_string_key_as_looked_up(key text)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$ SELECT upper(regexp_replace(coalesce(key, ''), '^\s+|\s+$', '', 'g')) $function$;
REVOKE ALL ON FUNCTION quendrix.qx_string_key_as_looked_up(key text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.qx_string_key_as_looked_up(key text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.qx_string_key_as_looked_up(key text) TO zelto_user;
