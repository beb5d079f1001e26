-- after: 0002_users_and_roles
-- ---- Buyer plan fees ----
-- Where a buyer fee starts counting, before its added periods.
CREATE OR REPLACE FUNCTION quendrix.pl_bfp_start_date(isale pg_catalog.date, irule text)
 RETURNS pg_catalog.date
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT CASE
        WHEN irule = '1st of Next Month' THEN (date_trunc('month', isale) + interval '1 month')::pg_catalog.date
        WHEN irule LIKE '%day After the Sale' THEN
            -- the next such weekday strictly after the sale day
            isale + 1 + ((array_position(ARRAY['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'],
                                         split_part(irule, ' ', 1)) - 1 - extract(dow FROM isale + 1)::integer + 7) % 7)
        ELSE isale END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_bfp_start_date(isale pg_catalog.date, irule text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_start_date(isale pg_catalog.date, irule text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_start_date(isale pg_catalog.date, irule text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_start_date(isale pg_catalog.date, irule text) TO zelto_user;
