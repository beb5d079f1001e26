-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.ufn_string_strip(s character varying)
 RETURNS character varying
 LANGUAGE sql
 IMMUTABLE PARALLEL SAFE
AS $function$ SELECT nullif(upper(regexp_replace(coalesce(s, ''), '[^A-Za-z0-9]', '', 'g')), '') $function$;
REVOKE ALL ON FUNCTION quendrix.ufn_string_strip(s character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.ufn_string_strip(s character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.ufn_string_strip(s character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.ufn_string_strip(s character varying) TO zelto_user;
