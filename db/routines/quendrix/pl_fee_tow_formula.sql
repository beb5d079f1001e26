-- after: 0002_users_and_roles
-- Tow by formula: base + miles * (per mile + fuel surcharge).
CREATE OR REPLACE FUNCTION quendrix.pl_fee_tow_formula(ibase numeric, imiles numeric, iper_mile numeric, ifuel numeric DEFAULT 0)
 RETURNS numeric
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT round(coalesce(ibase, 0) + coalesce(imiles, 0) * (coalesce(iper_mile, 0) + coalesce(ifuel, 0)), 2)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_fee_tow_formula(ibase numeric, imiles numeric, iper_mile numeric, ifuel numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_tow_formula(ibase numeric, imiles numeric, iper_mile numeric, ifuel numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_tow_formula(ibase numeric, imiles numeric, iper_mile numeric, ifuel numeric) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_tow_formula(ibase numeric, imiles numeric, iper_mile numeric, ifuel numeric) TO zelto_user;
