-- after: 0001_base
-- Refuses, naming the pool, when a setting or a row of a pool other than the session's names
-- the company or entity a combine would remove.
CREATE OR REPLACE FUNCTION quendrix.pl_combine_other_pools_refusal(ikind text, igone bigint)
 RETURNS void
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    other varchar;
BEGIN
    IF session_pool_id() IS NULL THEN
        RETURN;
    END IF;
    PERFORM pl_combine_settings_refusal(ikind, igone);
    other := pl_other_pool_naming(ikind, igone);
    IF other IS NOT NULL THEN
        RAISE EXCEPTION 'The % to be combined away is named by rows of pool %: its administrator changes them first',
            CASE ikind WHEN 'company' THEN 'company' ELSE 'entity' END, other
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_combine_other_pools_refusal(ikind text, igone bigint) FROM PUBLIC;
