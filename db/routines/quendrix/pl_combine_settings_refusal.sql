-- after: 0001_base
-- Refuses when a pool other than the session's names the row in one of its settings.
CREATE OR REPLACE FUNCTION quendrix.pl_combine_settings_refusal(ikind text, igone bigint)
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
    SELECT p.code INTO other
    FROM pl_pool p
    WHERE p.id IS DISTINCT FROM session_pool_id()
      AND CASE ikind
          WHEN 'company' THEN igone IN (p.dealer_group_id, p.individual_group_id, p.nonauto_group_id, p.vfp_model_vendor_id)
          ELSE igone IN (p.dpv_adjuster_id, p.dpv_filing_id, p.dpv_buyer_id) END
    ORDER BY p.code
    LIMIT 1;
    IF other IS NOT NULL THEN
        RAISE EXCEPTION 'The % to be combined away is a setting of pool %: its administrator changes that setting first',
            CASE ikind WHEN 'company' THEN 'vendor' ELSE 'entity' END, other
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_combine_settings_refusal(ikind text, igone bigint) FROM PUBLIC;
