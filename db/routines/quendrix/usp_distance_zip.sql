-- after: 0002_users_and_roles
-- The great-circle distance in miles between the centres of two ZIP codes (the first five
-- characters count); NULL when either is unknown, so that a caller never takes a made-up 0.
CREATE OR REPLACE FUNCTION quendrix.usp_distance_zip(zip1 text, zip2 text, OUT result numeric)
 RETURNS numeric
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT round((3958.8 * 2 * asin(sqrt(
               power(sin(radians(b.latitude - a.latitude) / 2), 2)
               + cos(radians(a.latitude)) * cos(radians(b.latitude))
                 * power(sin(radians(b.longitude - a.longitude) / 2), 2))))::numeric, 2)
    FROM zip_codes a, zip_codes b
    WHERE a.zip = left(trim(zip1), 5) AND b.zip = left(trim(zip2), 5)
      AND a.latitude IS NOT NULL AND b.latitude IS NOT NULL
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_distance_zip(zip1 text, zip2 text, OUT result numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_distance_zip(zip1 text, zip2 text, OUT result numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_distance_zip(zip1 text, zip2 text, OUT result numeric) TO zelto_user;
