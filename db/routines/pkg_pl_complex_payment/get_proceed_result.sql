-- after: 0117_company_ar_payments
-- The vehicle's current proceeds result; null for a vehicle the session does not see.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.get_proceed_result(iinventory_id bigint)
 RETURNS numeric
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT R.proceed_result FROM vw_pl_proceed_result R WHERE R.id = iinventory_id AND R.pool_id = session_pool_id()
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.get_proceed_result(iinventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.get_proceed_result(iinventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.get_proceed_result(iinventory_id bigint) TO zelto_user;
