-- after: 0002_users_and_roles
-- "<Any>" is stored as an empty text or id 0.
CREATE OR REPLACE FUNCTION quendrix.pl_fee_any(v text)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT nullif(btrim(coalesce(v, '')), '') IS NULL OR btrim(v) = '<Any>' $function$;
REVOKE ALL ON FUNCTION quendrix.pl_fee_any(v text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_any(v text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_any(v text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_any(v text) TO zelto_user;
