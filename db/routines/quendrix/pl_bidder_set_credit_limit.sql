-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_bidder_set_credit_limit(iorgbox_id bigint, ilimit numeric, OUT iresult integer)
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    PERFORM quendrix.pl_require_public_bidder(iorgbox_id);
    iresult := quendrix.pl_set_credit_limit('orgbox', iorgbox_id, ilimit);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_bidder_set_credit_limit(iorgbox_id bigint, ilimit numeric, OUT iresult integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_bidder_set_credit_limit(iorgbox_id bigint, ilimit numeric, OUT iresult integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_bidder_set_credit_limit(iorgbox_id bigint, ilimit numeric, OUT iresult integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_bidder_set_credit_limit(iorgbox_id bigint, ilimit numeric, OUT iresult integer) TO zelto_user;
