-- after: 0002_users_and_roles
-- The web domain of a pool: the first domain whose list holds the pool id as a whole item;
-- 0 when none does.
CREATE OR REPLACE FUNCTION quendrix.web_domain_of(ipool_id integer)
 RETURNS integer
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT coalesce((SELECT min(d.domainid) FROM domain d
                     WHERE strpos(',' || replace(d.pool_ids, ' ', '') || ',', ',' || ipool_id || ',') > 0), 0)
$function$;
REVOKE ALL ON FUNCTION quendrix.web_domain_of(ipool_id integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.web_domain_of(ipool_id integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.web_domain_of(ipool_id integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.web_domain_of(ipool_id integer) TO zelto_user;
