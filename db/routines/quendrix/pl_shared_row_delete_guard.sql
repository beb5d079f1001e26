-- after: 0001_base
-- A company or entity is shared by every pool of its domain, while what names it (vehicles,
-- payments, charges, a pool's settings) is each pool's own, and a foreign key stops only some of
-- those deletes (others it cascades or sets to null, and many columns have none). A session's own
-- delete is judged as the combines judge the row they remove: the administrators' work, refused,
-- naming the pool, while a row or a setting of another pool names it. A delete moves nothing, so
-- the session's own pool's rows and settings refuse it too: they would name a row that exists
-- nowhere. The trigger fires only for the session roles' own statements (its WHEN); the
-- combines judge for themselves.
CREATE OR REPLACE FUNCTION quendrix.pl_shared_row_delete_guard()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    kind constant text := CASE TG_TABLE_NAME WHEN 'pl_company' THEN 'company' ELSE 'orgbox' END;
    what constant text := CASE kind WHEN 'company' THEN 'company' ELSE 'entity' END;
    other varchar;
BEGIN
    IF NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator may delete a % that the pools of its domain share', what
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT p.code INTO other
    FROM pl_pool p
    WHERE CASE kind
          WHEN 'company' THEN OLD.id IN (p.dealer_group_id, p.individual_group_id, p.nonauto_group_id, p.vfp_model_vendor_id)
          ELSE OLD.id IN (p.dpv_adjuster_id, p.dpv_filing_id, p.dpv_buyer_id) END
    ORDER BY p.code
    LIMIT 1;
    IF other IS NULL THEN
        other := pl_pool_naming(kind, OLD.id, NULL);
    END IF;
    IF other IS NOT NULL THEN
        RAISE EXCEPTION 'The % is named by rows or settings of pool %: it cannot be deleted', what, other
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN OLD;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_shared_row_delete_guard() FROM PUBLIC;
