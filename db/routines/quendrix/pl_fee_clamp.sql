-- after: 0002_users_and_roles
-- The minimum, then the maximum (0 or empty: none; greatest and least pass over nulls).
CREATE OR REPLACE FUNCTION quendrix.pl_fee_clamp(amount numeric, minimum numeric, maximum numeric)
 RETURNS numeric
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT round(least(greatest(amount, nullif(minimum, 0)), nullif(maximum, 0)), 2)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_fee_clamp(amount numeric, minimum numeric, maximum numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_clamp(amount numeric, minimum numeric, maximum numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_clamp(amount numeric, minimum numeric, maximum numeric) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_clamp(amount numeric, minimum numeric, maximum numeric) TO zelto_user;
