-- after: 0065_assignment_intake
-- A value lies within the range; an empty bound is open, an unknown value passes only an open
-- range.
CREATE OR REPLACE FUNCTION pkg_pl_rba.within(val numeric, lo numeric, hi numeric)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT coalesce((lo IS NULL OR val >= lo) AND (hi IS NULL OR val <= hi), false)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_rba.within(val numeric, lo numeric, hi numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.within(val numeric, lo numeric, hi numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_rba.within(val numeric, lo numeric, hi numeric) TO zelto_user;
