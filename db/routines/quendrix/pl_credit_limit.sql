-- after: 2203_credit_limits_of_each_pool
-- The credit limit the session's pool gives a buyer company ('company') or a walk-in bidder
-- ('orgbox'): 0 where it gives none. Another pool's limit is that pool's alone.
CREATE OR REPLACE FUNCTION quendrix.pl_credit_limit(kind text, iid bigint)
 RETURNS numeric
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT coalesce((SELECT L.credit_limit FROM pl_account_limit L
                     WHERE L.pool_id = session_pool_id()
                       AND CASE kind WHEN 'orgbox' THEN L.orgbox_id ELSE L.company_id END = iid), 0)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_credit_limit(kind text, iid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_credit_limit(kind text, iid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_credit_limit(kind text, iid bigint) TO zelto_user;
