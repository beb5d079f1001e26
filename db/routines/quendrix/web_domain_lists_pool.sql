-- after: 0002_users_and_roles
-- Whether a web domain's pool list (a comma list of pool ids) holds the pool as a whole item, as
-- web_domain_of and the file store read it.
CREATE OR REPLACE FUNCTION quendrix.web_domain_lists_pool(ilist character varying, ipool_id integer)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT coalesce(strpos(',' || replace(ilist, ' ', '') || ',', ',' || ipool_id || ',') > 0, false)
$function$;
REVOKE ALL ON FUNCTION quendrix.web_domain_lists_pool(ilist character varying, ipool_id integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.web_domain_lists_pool(ilist character varying, ipool_id integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.web_domain_lists_pool(ilist character varying, ipool_id integer) TO zelto_user;
