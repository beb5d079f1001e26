-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_check_dpv_password(ipassword character varying, OUT result integer)
 RETURNS integer
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'public', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pl_check_dpv_password_of(session_pool_id(), ipassword)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_check_dpv_password(ipassword character varying, OUT result integer) FROM PUBLIC;
