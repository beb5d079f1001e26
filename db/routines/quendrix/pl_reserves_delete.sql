-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_reserves_delete(iids text)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    DELETE FROM pl_auction_reserves WHERE id IN (SELECT pl_reserves_of(iids));
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_reserves_delete(iids text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_delete(iids text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_delete(iids text) TO zelto_user;
