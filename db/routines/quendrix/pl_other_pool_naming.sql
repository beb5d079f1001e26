-- after: 0001_base
-- The code of a pool other than the session's whose rows name the company (ikind 'company') or
-- the entity ('orgbox') iid, or null (pl_pool_naming).
CREATE OR REPLACE FUNCTION quendrix.pl_other_pool_naming(ikind text, iid bigint)
 RETURNS character varying
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF session_pool_id() IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN pl_pool_naming(ikind, iid, session_pool_id());
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_other_pool_naming(ikind text, iid bigint) FROM PUBLIC;
