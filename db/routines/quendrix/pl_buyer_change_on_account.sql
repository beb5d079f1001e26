-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_buyer_change_on_account(icompany_id bigint, iamount numeric, itake integer, stext character varying, OUT iresult integer)
 RETURNS integer
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$ SELECT quendrix.pl_change_on_account('company', icompany_id, iamount, itake, stext) $function$;
REVOKE ALL ON FUNCTION quendrix.pl_buyer_change_on_account(icompany_id bigint, iamount numeric, itake integer, stext character varying, OUT iresult integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_buyer_change_on_account(icompany_id bigint, iamount numeric, itake integer, stext character varying, OUT iresult integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_buyer_change_on_account(icompany_id bigint, iamount numeric, itake integer, stext character varying, OUT iresult integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_buyer_change_on_account(icompany_id bigint, iamount numeric, itake integer, stext character varying, OUT iresult integer) TO zelto_user;
