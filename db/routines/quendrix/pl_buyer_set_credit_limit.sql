-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_buyer_set_credit_limit(icompany_id bigint, ilimit numeric, OUT iresult integer)
 RETURNS integer
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$ SELECT quendrix.pl_set_credit_limit('company', icompany_id, ilimit) $function$;
REVOKE ALL ON FUNCTION quendrix.pl_buyer_set_credit_limit(icompany_id bigint, ilimit numeric, OUT iresult integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_buyer_set_credit_limit(icompany_id bigint, ilimit numeric, OUT iresult integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_buyer_set_credit_limit(icompany_id bigint, ilimit numeric, OUT iresult integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_buyer_set_credit_limit(icompany_id bigint, ilimit numeric, OUT iresult integer) TO zelto_user;
