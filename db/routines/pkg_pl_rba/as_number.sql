-- after: 0065_assignment_intake
-- A typed number (the mileage is text); NULL for anything else.
CREATE OR REPLACE FUNCTION pkg_pl_rba.as_number(val text)
 RETURNS numeric
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT CASE WHEN trim(val) ~ '^[0-9]{1,12}(\.[0-9]{1,4})?$' THEN trim(val)::numeric END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_rba.as_number(val text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.as_number(val text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.as_number(val text) TO zelto_user;
