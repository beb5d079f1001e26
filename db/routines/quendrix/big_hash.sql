-- after: 0002_users_and_roles
-- The server test's anonymous block: a stable hash of a text, the same on every installation.
CREATE OR REPLACE FUNCTION quendrix.big_hash(itext character varying)
 RETURNS integer
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT ('x' || substr(md5(coalesce(itext, '')), 1, 4))::bit(16)::integer
$function$;
REVOKE ALL ON FUNCTION quendrix.big_hash(itext character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.big_hash(itext character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.big_hash(itext character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.big_hash(itext character varying) TO zelto_user;
