-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.get_proceed_result(iinventory_id bigint)
 RETURNS numeric
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pkg_pl_complex_payment.get_proceed_result(iinventory_id)
$function$;
REVOKE ALL ON FUNCTION quendrix.get_proceed_result(iinventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.get_proceed_result(iinventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.get_proceed_result(iinventory_id bigint) TO zelto_user;
