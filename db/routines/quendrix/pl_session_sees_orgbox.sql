-- after: 0001_base
-- Whether the session may combine this entity (one of its domains; any for the server).
CREATE OR REPLACE FUNCTION quendrix.pl_session_sees_orgbox(ioid bigint)
 RETURNS boolean
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT EXISTS (SELECT 1 FROM quendrix.pl_orgbox o JOIN quendrix.pl_company c ON c.id = o.company_id
                   WHERE o.id = ioid
                     AND (quendrix.session_pool_id() IS NULL OR c.domain_id = ANY (quendrix.session_domain_ids())))
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_session_sees_orgbox(ioid bigint) FROM PUBLIC;
