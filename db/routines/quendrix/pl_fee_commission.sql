-- after: 0002_users_and_roles
-- Commission: a flat amount ("$") or a percentage of the amount, then the minimum and maximum
-- (0 or empty: none).
CREATE OR REPLACE FUNCTION quendrix.pl_fee_commission(iamount numeric, irate numeric, idollarpct text, iminimum numeric, imaximum numeric)
 RETURNS numeric
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT quendrix.pl_fee_clamp(CASE WHEN btrim(coalesce(idollarpct, '')) = '$' THEN coalesce(irate, 0)
                                      ELSE coalesce(iamount, 0) * coalesce(irate, 0) / 100 END,
                                 iminimum, imaximum)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_fee_commission(iamount numeric, irate numeric, idollarpct text, iminimum numeric, imaximum numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_commission(iamount numeric, irate numeric, idollarpct text, iminimum numeric, imaximum numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_commission(iamount numeric, irate numeric, idollarpct text, iminimum numeric, imaximum numeric) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_fee_commission(iamount numeric, irate numeric, idollarpct text, iminimum numeric, imaximum numeric) TO zelto_user;
